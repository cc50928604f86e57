// The block templates that ship in the kit: they load, and they hold what the
// ladder editor, the screens, the build and the about box rely on.
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/defines.h"
#include "qelmo/project/ihmblocks.h"

#include "fixtures.h"
#include "platform/text.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace qelmo {
namespace {

// The folder comes from a macro set at compile time, and the tests add a slash and the file name
// to it, so they read the files the build has put there.
const std::string kBin = QELMO_BIN_DIR;

// The version as the about box reads it: the rest of the first line that holds
// the key, after one separating character; the first character, a dot and the
// rest (less `dropAtEnd` characters).
std::string AboutVersion(const std::string& file, const std::string& key, size_t dropAtEnd) {
    std::vector<std::string> lines;
    std::string error;
    // Each way of failing returns its own text, so a failed comparison in a test shows which step
    // went wrong: "unreadable" here, "short" for too few characters, and "." when no line holds
    // the key.
    if (!platform::text::readLines(file, lines, error)) return "unreadable";
    for (const std::string& line : lines) {
        size_t p = line.find(key);
        if (p == std::string::npos) continue;
        // The extra 1 skips the separator. When the key ends the line, the sum passes the end and
        // substr would throw; the minimum gives an empty value instead.
        std::string value = line.substr(std::min(line.size(), p + key.size() + 1));
        // Guards the unsigned subtraction below, which would wrap on a shorter value. With nothing
        // to drop, "100" becomes "1.00".
        if (value.size() < 1 + dropAtEnd) return "short";
        return value.substr(0, 1) + "." + value.substr(1, value.size() - 1 - dropAtEnd);
    }
    return ".";
}

TEST(KitTemplates, CodeBlocksLoadWithDefaultsAndTransitions) {
    CodeBlockTable table;
    std::optional<TemplateError> error = ParseCodeBlocksFile(kBin + "/CodeBlocks.sml", table);
    // The error is dereferenced only when the assertion fails, which is exactly when it holds a
    // value.
    ASSERT_FALSE(error) << FormatTemplateError(*error);

    for (int kind : {DefaultGlobal, DefaultMain, DefaultSubroutine}) EXPECT_GE(table.FindDefaultBlock(kind), 0) << kind;
    EXPECT_NE(table.GetCodeBlockSection(DefaultGlobal, codetype::Declare).find("#define _CodeBlocks_Version"),
              std::string::npos);
    for (int section : {codetype::Declare, codetype::FirstRun, codetype::CicleIni, codetype::CicleEnd})
        EXPECT_NE(table.GetCodeBlockSection(DefaultMain, section), "") << section;
    for (int section : {codetype::CicleIni, codetype::CicleEnd})
        EXPECT_NE(table.GetCodeBlockSection(DefaultSubroutine, section), "") << section;

    struct Transition {
        const char* name;
        int key;
        std::uint8_t type;
    };
    const Transition transitions[] = {{TransitionOutDown, 4200, BlockTypeAction},
                                      {TransitionOutUp, 4100, BlockTypeAction},
                                      {TransitionFallingTrigger, 2400, BlockTypeTest},
                                      {TransitionRisingTrigger, 2300, BlockTypeTest}};
    for (const Transition& t : transitions) {
        int at = table.FindByName(t.name);
        // Stops the test here, because a negative result would index outside the entries below.
        ASSERT_GE(at, 0) << t.name;
        EXPECT_EQ(table.entries[at].key, t.key);
        EXPECT_EQ(table.entries[at].type, t.type);
        // Looking up by key must lead back to the same entry, so a different block found under
        // that key fails here.
        EXPECT_EQ(table.FindCodeBlockByKey(t.key), at);
        EXPECT_TRUE(table.entries[at].visible);
        EXPECT_TRUE(table.entries[at].description.has_value());
    }
    // Every command offers at least one box to the editor, with a description.
    for (const BLOCK_CMD& b : table.entries) {
        // Default blocks are exempt from the box and description checks.
        if (b.type == BlockTypeDefault) continue;
        EXPECT_GE(b.argCount, 1) << b.name;
        EXPECT_TRUE(b.description.has_value()) << b.name;
    }
    EXPECT_EQ(AboutVersion(kBin + "/CodeBlocks.sml", "#define _CodeBlocks_Version", 0), "1.00");
}

TEST(KitTemplates, IHMBlocksLoadWithHardwareAndFieldForms) {
    IHMTemplates t;
    std::optional<TemplateError> error = ParseIHMBlocksFile(kBin + "/IHMBlocks.sml", t);
    ASSERT_FALSE(error) << FormatTemplateError(*error);

    const std::vector<std::string>& hardware = t.HardwareNames();
    ASSERT_FALSE(hardware.empty());
    // Each hardware has its model, display size and picture size.
    for (const char* name : {"IHM_MODEL", "IHM_LINES", "IHM_COLUMNS", "IHM_PXLINES", "IHM_PXCOLUMNS"}) {
        const ATTRIB_IHM* attribute = nullptr;
        for (const ATTRIB_IHM& a : t.IHMGlobalAttributes())
            if (a.name == name) attribute = &a;
        ASSERT_NE(attribute, nullptr) << name;
        EXPECT_EQ(attribute->types[0], defkind::Switch) << name;
        for (const std::string& h : hardware) {
            int cases = 0;
            // Each comparison adds 0 or 1. The total must be exactly one: zero leaves a hardware
            // without a value, and two would make the choice ambiguous.
            for (const BlockItem& option : attribute->items) cases += option.second == h;
            EXPECT_EQ(cases, 1) << name << " " << h;
        }
    }
    // The models the screen window draws.
    for (const std::string& model : t.IHMOptionsForm.models)
        EXPECT_TRUE(model == "LCD" || model == "VorlanA" || model == "VorlanB" || model == "VorlanC") << model;

    for (const char* name : {"SCREEN", "TEXT", "READVAR", "WRITEVAR", "NOTICE", "BARGRAPH", "PASSWORD"}) {
        int at = t.FindForm(name);
        ASSERT_GE(at, 0) << name;
        EXPECT_FALSE(t.IHMTypeTable[at].attributes.empty()) << name;
        EXPECT_FALSE(t.IHMTypeTable[at].description.empty()) << name;
    }
    // Position matters here: F1_GO has to be the first attribute of the form, not merely present.
    EXPECT_EQ(t.IHMTypeTable[t.FindForm("SCREEN")].attributes[0].name, "F1_GO");
    EXPECT_GE(t.FindFormClass(IHMClassLastField), 0);
    for (const char* type : {"DECLARE", "START", "DRAW", "REFRESH", "END"}) EXPECT_GE(t.CodeTypePosition(type), 0) << type;
    EXPECT_NE(t.GetIHMOptionsCode(t.CodeTypePosition("DECLARE")).find("MACHINE(IHM_SCREENS)"), std::string::npos);
    // Compared whole, so the leading space counts too.
    EXPECT_EQ(t.GetIHMOptionsCode(t.CodeTypePosition("END")), " ENDMACHINE");
    // Two trailing characters are dropped here, so a five-character value that starts with 100
    // gives "1.00".
    EXPECT_EQ(AboutVersion(kBin + "/IHMBlocks.sml", "#define _IHMBlocks_Version", 2), "1.00");
}

// Cut and damaged copies of the shipped files: every read ends with the table
// or with a message, never with a crash (the sanitizer build runs this too).
TEST(KitTemplates, DamagedCopiesGiveMessagesNotCrashes) {
    std::string code, ihm, error;
    ASSERT_TRUE(platform::text::readFile(kBin + "/CodeBlocks.sml", code, error));
    ASSERT_TRUE(platform::text::readFile(kBin + "/IHMBlocks.sml", ihm, error));
    testing_support::TempDir dir;
    // A fixed seed makes every run damage the same places, so a failing round can be repeated.
    unsigned seed = 12345;
    // Unsigned arithmetic wraps by definition. The seed is captured by reference, so every call
    // moves the one shared sequence on, and adding a call changes all later damage.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    int errors = 0;
    // Two files in each round make 240 reads, half of them cut short and half with overwritten
    // bytes.
    for (int round = 0; round < 120; ++round) {
        for (const std::string* source : {&code, &ihm}) {
            std::string bytes = *source;
            if (round % 2 == 0) {
                // The remainder is below the size, so at least one byte is lost and the copy may
                // even be empty. The source itself must not be empty, or the remainder would
                // divide by zero.
                bytes.resize(next() % bytes.size());
            } else {
                // The shift takes the new byte from higher bits, since the low bits of such a
                // generator repeat after short periods. Positions may coincide, so at most four
                // bytes change.
                for (int k = 0; k < 4; ++k) bytes[next() % bytes.size()] = static_cast<char>(next() >> 16);
            }
            std::string file = dir.write("damaged.sml", bytes);
            // Compares addresses, not contents, to pick the parser that belongs to the source.
            // Each read starts with a fresh table, so nothing carries over from an earlier copy.
            if (source == &code) {
                CodeBlockTable table;
                std::optional<TemplateError> e = ParseCodeBlocksFile(file, table);
                errors += e.has_value();
                if (e) {
                    EXPECT_FALSE(e->message.empty());
                }
            } else {
                IHMTemplates t;
                std::optional<TemplateError> e = ParseIHMBlocksFile(file, t);
                errors += e.has_value();
                if (e) {
                    EXPECT_FALSE(e->message.empty());
                }
            }
        }
    }
    // Without this floor, a parser that accepted every damaged copy would pass. It stays well
    // under 240 because some damage can leave a file that still loads.
    EXPECT_GT(errors, 100);
}

}  // namespace
}  // namespace qelmo

/*
 * Checks how operand references, given as a kind number and a 1-based position, turn into names,
 * address texts, tags and comments. A fixture ties one DefineLookups to a project and a code block
 * table; the tests change those two and then ask the lookups, so each result reflects the current
 * tables. The kind picks the source: define tables for 0 to 6, code blocks for 8 and 9, a label
 * callback for 10. Most tests call ClearDefines first, because the tables have no positions until
 * then. The last test covers the reverse direction, building an entry text from its parts.
 */
#include "qelmo/project/operandnames.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

BLOCK_CMD Block(const std::string& name, std::uint8_t type, int key) {
    BLOCK_CMD b;
    b.name = name;
    b.type = type;
    b.key = key;
    return b;
}

class OperandNames : public ::testing::Test {
protected:
    OperandNames() : lookups(project, &blocks) {
        // A default of kind 1 stands before a command with key 1 in table order.
        blocks.entries = {Block("", BlockTypeDefault, 1), Block("AND", BlockTypeTest, 1), Block("SET", BlockTypeAction, 9)};
    }
    // Positions count from 1 but entries from 0, so position 3 lands in entries[2]. Nothing checks
    // the range here: ClearDefines must have sized the table first.
    void Set(int kind, int index, const char* text) { project.Defines[kind].entries[index - 1] = text; }

    VeskProject project;
    CodeBlockTable blocks;
    // Declared last because its constructor takes the project and the address of blocks; members
    // are built in declaration order, so both exist by then and outlive it.
    DefineLookups lookups;
};

TEST_F(OperandNames, BeforeAnyProjectEverythingIsOutOfRange) {
    EXPECT_EQ(lookups.GetOperandName(0, 1, false), "?");
    DefineTable* table = nullptr;
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int count = -1;
    std::string prefix;
    EXPECT_TRUE(lookups.GetDefineTable(0, 0, table, count, prefix));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(prefix, "$I:");
    EXPECT_FALSE(lookups.GetDefineTable(7, 0, table, count, prefix));
    EXPECT_EQ(count, 0);
}

TEST_F(OperandNames, TableSizesAndAddressTexts) {
    project.ClearDefines();
    EXPECT_EQ(project.HMIModelName, "0");
    // Indexed by kind. The size is also the last valid position: kind 4 holds 255 entries, so 255
    // gives an address text and 256 gives "?".
    const int sizes[] = {256, 256, 128, 64, 255, 1024, 512};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(project.Defines[k].Length(), sizes[k]);
    EXPECT_EQ(lookups.GetOperandName(2, 5, false), "$IW:5");
    EXPECT_EQ(lookups.GetOperandName(6, 5, false), "?");  // a free constant has no value
    EXPECT_EQ(lookups.GetOperandAddressText(4, 255), "$P:255");
    EXPECT_EQ(lookups.GetOperandAddressText(4, 256), "?");
    EXPECT_EQ(lookups.GetOperandAddressText(3, 0), "?");
    EXPECT_EQ(lookups.GetOperandAddressText(8, 1), "?");
    struct Prefix {
        int kind;
        const char* letters;
    };
    const Prefix prefixes[] = {{0, "I"}, {1, "O"}, {2, "IW"}, {3, "OW"}, {4, "P"}, {5, "M"},
                               {6, "K"}, {10, "L"}, {8, "F"}, {9, "F"}, {11, "?"}, {19, "?"}};
    for (const Prefix& p : prefixes)
        EXPECT_EQ(DefineLookups::GetOperandPrefix({static_cast<DefKind>(p.kind), 1}), p.letters) << p.kind;
}

TEST_F(OperandNames, RaiseComesBeforeTheRangeCheck) {
    project.ClearDefines();
    // Position 300 lies beyond the 256 inputs, so the name is "?", yet the true flag still raises
    // maxUsed to 300.
    EXPECT_EQ(lookups.GetOperandName(0, 300, true), "?");
    EXPECT_EQ(project.Defines[0].maxUsed, 300);
    EXPECT_EQ(lookups.GetOperandName(0, 5, true), "$I:5");
    EXPECT_EQ(project.Defines[0].maxUsed, 300);  // only raised, never lowered
    lookups.GetOperandNameOf({1, 12}, false);
    EXPECT_EQ(project.Defines[1].maxUsed, 0);
    lookups.GetOperandNameOf({1, 12}, true);
    EXPECT_EQ(project.Defines[1].maxUsed, 12);
}

TEST_F(OperandNames, EntryPartsByCase) {
    project.ClearDefines();
    struct Case {
        int kind;
        const char* entry;
        const char* operandName;
        const char* entryName;
        const char* tag;
        const char* comment;
    };
    // An entry reads "[tag]name,comment" and splits at its first comma, so "PUMP,,spare" keeps
    // ",spare" as its comment. Without a name, the operand name falls back to the address: "[7]"
    // at position 3 of kind 6 gives "$K:3". The entry name drops one bracket pair, the operand
    // name drops both in "[5][6]VALVE". A bracket that never closes makes the tag and the operand
    // name "?".
    const Case cases[] = {
        {0, "START_BUTTON,green button", "START_BUTTON", "START_BUTTON", "", "green button"},
        {6, "[100]MAXTEMP,upper limit", "MAXTEMP", "MAXTEMP", "100", "upper limit"},
        {6, "[7]", "$K:3", "", "7", ""},
        {0, "[12", "?", "[12", "?", ""},
        {0, "[]X", "X", "X", "", ""},
        {0, "PUMP,,spare", "PUMP", "PUMP", "", ",spare"},
        {1, ",only a comment", "$O:3", "", "", "only a comment"},
        {0, "[5][6]VALVE", "VALVE", "[6]VALVE", "5", ""},
        {5, "LEVEL,line one%0D%0Aline two 50%25", "LEVEL", "LEVEL", "", "line one\r\nline two 50%"},
        {6, "[?],odd", "?", "", "?", "odd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case overwrites position 3 of its kind, so no case depends on an earlier one.
        Set(c.kind, 3, c.entry);
        const DefineTable& t = project.Defines[c.kind];
        EXPECT_EQ(lookups.GetOperandName(c.kind, 3, false), c.operandName);
        EXPECT_EQ(DefineLookups::GetDefineEntryName(t, 3), c.entryName);
        EXPECT_EQ(DefineLookups::GetDefineTag(t, 3), c.tag);
        EXPECT_EQ(DefineLookups::GetDefineComment(t, 3), c.comment);
        EXPECT_EQ(lookups.GetOperandComment(c.kind, 3), c.comment);
    }
}

TEST_F(OperandNames, FreeAndOutOfRangePositions) {
    project.ClearDefines();
    const DefineTable& inputs = project.Defines[0];
    // A free position within the table gives an empty text, while 0 or 257 gives "?", so callers
    // can tell the two apart.
    EXPECT_EQ(DefineLookups::GetDefineEntryName(inputs, 4), "");
    EXPECT_EQ(DefineLookups::GetDefineTag(inputs, 4), "");
    EXPECT_EQ(DefineLookups::GetDefineComment(inputs, 4), "");
    EXPECT_EQ(DefineLookups::GetDefineTag(inputs, 0), "?");
    EXPECT_EQ(DefineLookups::GetDefineComment(inputs, 257), "?");
    EXPECT_EQ(lookups.GetOperandComment(0, 257), "?");
    EXPECT_EQ(lookups.GetOperandComment(12, 1), "?");

    Set(6, 2, "[250]LIMIT");
    EXPECT_EQ(lookups.GetConstantValueText(6, 2), "250");
    EXPECT_EQ(lookups.GetConstantValueText(6, 3), "");
    // Past the end of the 512 constants the value text is empty, not "?"; here "?" marks a kind
    // that is not the constants.
    EXPECT_EQ(lookups.GetConstantValueText(6, 513), "");
    EXPECT_EQ(lookups.GetConstantValueText(5, 2), "?");
}

TEST_F(OperandNames, LabelsAndCodeBlocks) {
    EXPECT_EQ(lookups.GetOperandName(10, 4, false), "?");  // no Ladder tab
    EXPECT_EQ(lookups.GetOperandComment(10, 4), "LABEL ?");
    // The source answers "?" for ids other than 4, which is how label 5 becomes "LABEL ?" below.
    lookups.SetLabelNameSource([](std::int32_t id) { return id == 4 ? std::string("LOOP") : std::string("?"); });
    EXPECT_EQ(lookups.GetOperandName(10, 4, false), "LOOP");
    EXPECT_EQ(lookups.GetOperandCommentOf({10, 4}), "LABEL LOOP");
    EXPECT_EQ(lookups.GetOperandComment(10, 5), "LABEL ?");

    // Code blocks are named by key; a default of the same number is skipped.
    EXPECT_EQ(lookups.GetOperandName(8, 1, false), "AND");
    // Key 9 finds SET although it is the third entry, and key 2 finds nothing although a second
    // entry exists: position plays no part.
    EXPECT_EQ(lookups.GetOperandName(9, 9, false), "SET");
    EXPECT_EQ(lookups.GetOperandName(8, 2, false), "?");
    lookups.SetCodeBlockTable(nullptr);
    EXPECT_EQ(lookups.GetOperandName(8, 1, false), "?");
    EXPECT_EQ(lookups.GetOperandName(11, 1, false), "?");
    EXPECT_EQ(lookups.GetOperandName(200, 1, false), "?");
}

TEST(DefineEntries, MadeFromTheirParts) {
    // The comma inside the comment stays as it is, since only the first comma separates; line
    // breaks are escaped as %0D%0A, which keeps an entry on one line.
    EXPECT_EQ(MakeDefineEntry("100", "MAXTEMP", "upper, limit", true), "[100]MAXTEMP,upper, limit");
    EXPECT_EQ(MakeDefineEntry("", "START", "", false), "START");
    EXPECT_EQ(MakeDefineEntry("", "LEVEL", "a\r\nb", false), "LEVEL,a%0D%0Ab");
    EXPECT_EQ(DefineEntryComment(MakeDefineEntry("", "LEVEL", "a\r\nb", false)), "a\r\nb");
    EXPECT_STREQ(DefKindName(2), "Analogic Input");
    // 19 is a kind with a name of its own, "None"; 20 falls outside the names and gives "?".
    EXPECT_STREQ(DefKindName(19), "None");
    EXPECT_STREQ(DefKindName(20), "?");
}

}  // namespace
}  // namespace qelmo

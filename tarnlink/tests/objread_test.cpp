// The object module reader on fixtures: names, symbols, pieces, call pairs,
// the relocation pre-scan, and corrupt modules that must end with a fatal
// message instead of a read outside the data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/link.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"

namespace tarnlink::test {
namespace {

// Walks the list in link order and compares the display name, which is the name given on the
// command line. A module's name can differ from it, because a .file symbol replaces it. The result
// is null when no module matches, so a caller checks it before use.
LnkModule* moduleNamed(Linker& lk, const char* displayName) {
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (std::strcmp(m->displayName, displayName) == 0) return m;
    }
    return nullptr;
}

// Interns the text first, because the symbol table is looked up by interned name. A name that has
// no global gives null.
LnkSymbol* global(Linker& lk, const char* name) { return lnk_symbol_lookup(tarnrt::intern_name(name), lk.globals); }

// With no .file symbol the module takes its file's name, and with no section symbol the fragment's
// size comes from the three data bytes. An ASSERT inside the callback leaves only the callback, so
// the checks after the run are what fail if it stopped early: errors starts at 9 and name starts
// empty.
TEST(LinkObjectReader, ModuleWithoutSymbolsOrStringTable) {
    TempDir dir;
    ObjectWriter o;
    int c = o.section("cseg", 8, "\x01\x02\x03");
    (void)c;
    o.writeStringTable = false;
    dir.write("m1.obj", o.bytes());
    std::string name;
    uint32_t size = 0, errors = 9;
    RunResult r = run_linker({"-q", "m1.obj"}, [&](Linker& lk) {
        LnkModule* m = moduleNamed(lk, "m1.obj");
        ASSERT_NE(m, nullptr);
        name = m->name;
        EXPECT_EQ(m->stringTable, nullptr);
        LnkSection* s = lnk_section_find(lk, "cseg");
        ASSERT_NE(s, nullptr);
        size = s->fragments->size;
        EXPECT_EQ(std::string(s->space->name), "ROM");
        errors = lk.run.errors;
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(name, "m1.obj");
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(errors, 0u);
}

// Both names are longer than the eight characters that fit in a header or symbol entry, so each
// entry holds an offset into the string table. When that table is absent the reader must not
// follow the offset. It substitutes the name blanksym and the link goes on.
TEST(LinkObjectReader, LongNamesWithoutStringTableReadBlanksym) {
    TempDir dir;
    ObjectWriter o;
    int c = o.section("bank1_data", 8, "\x01");
    o.sectionSymbol(c, 1);
    o.global("long_global_name", c, 0);
    o.writeStringTable = false;
    dir.write("m.o", o.bytes());
    bool section = false, symbol = false;
    run_linker({"-q", "m.o"}, [&](Linker& lk) {
        section = lnk_section_find(lk, "blanksym") != nullptr;
        // The lookup is tested for null before the flags are read, so a missing name fails the
        // expectation below instead of crashing the test.
        symbol = global(lk, "blanksym") && (global(lk, "blanksym")->flags & SYM_DEFINED);
    });
    EXPECT_TRUE(section);
    EXPECT_TRUE(symbol);
}

// The same kind of long names, now with their table. The section is written as bank1_data and
// found as BANK1_DATA, so section lookup ignores case. The symbol lies at offset 1 of a section
// placed at 0, which gives the value 1.
TEST(LinkObjectReader, LongNamesFromTheStringTable) {
    TempDir dir;
    ObjectWriter o;
    int c = o.section("bank1_data", 8, "\x01\x02");
    o.sectionSymbol(c, 2);
    o.global("long_global_name", c, 1);
    dir.write("m.o", o.bytes());
    uint32_t value = 0;
    std::string space;
    run_linker({"-q", "m.o"}, [&](Linker& lk) {
        LnkSection* s = lnk_section_find(lk, "BANK1_DATA");
        ASSERT_NE(s, nullptr);
        space = s->space->name;
        ASSERT_NE(global(lk, "long_global_name"), nullptr);
        value = global(lk, "long_global_name")->value;
    });
    EXPECT_EQ(space, "ROM");
    EXPECT_EQ(value, 1u);
}

// Both linked modules define start, a.o at 4 and b.o at 8. The first definition must keep its
// value and its module, and the second must leave only the error message behind.
TEST(LinkObjectReader, DuplicateGlobalKeepsTheFirstAndIsReportedOnce) {
    TempDir dir;
    for (auto [file, value] : {std::pair{"a.o", 4u}, std::pair{"b.o", 8u}, std::pair{"c.o", 12u}}) {
        ObjectWriter o;
        int c = o.section("cseg", 8, std::string(16, '\0'));
        o.sectionSymbol(c, 16);
        o.global("start", c, value);
        dir.write(file, o.bytes());
    }
    uint32_t value = 0;
    std::string module;
    int references = 0;
    RunResult r = run_linker({"-q", "-mx", "a.o", "b.o"}, [&](Linker& lk) {
        LnkSymbol* s = global(lk, "start");
        value = s->value;
        module = s->module->displayName;
        // This list holds uses, not definitions. Nothing refers to start, so the count must stay 0
        // even though a second module tried to define it.
        for (LnkXref* x = s->xref; x; x = x->next) ++references;
    });
    EXPECT_EQ(r.diagnostics(),
              (std::vector<std::string>{"TARNLINK-E0003 Error: Symbol 'start' is already defined"}));
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(module, "a.o");
    EXPECT_EQ(references, 0);
    // The map's cross reference names the one definition, by the first module.
    std::ifstream map("x.map");
    // The map pads the module name to a column of 12 characters that begins at position 33, so a.o
    // is expected with nine blanks after it. One entry in the vector means that the rejected
    // definition from b.o is not listed.
    std::vector<std::string> uses;
    for (std::string line; std::getline(map, line);) {
        if (line.rfind("start ", 0) == 0 && line.find("Definition") != std::string::npos) uses.push_back(line.substr(33, 12));
    }
    EXPECT_EQ(uses, std::vector<std::string>{"a.o         "});
}

// A file named twice is not merged or skipped. Its section gets two fragments, and its global then
// collides with itself, which is the ordinary duplicate definition error.
TEST(LinkObjectReader, SameObjectNamedTwiceIsReadTwice) {
    TempDir dir;
    ObjectWriter o;
    int c = o.section("cseg", 8, "\x01");
    o.sectionSymbol(c, 1);
    o.global("start", c, 0);
    dir.write("a.o", o.bytes());
    int fragments = 0;
    RunResult r = run_linker({"-q", "a.o", "a.o"}, [&](Linker& lk) {
        for (LnkFragment* f = lnk_section_find(lk, "cseg")->fragments; f; f = f->nextInSection) ++fragments;
    });
    EXPECT_EQ(fragments, 2);
    EXPECT_TRUE(r.hasLine("TARNLINK-E0003 Error: Symbol 'start' is already defined"));
}

// A section symbol names how many pairs of $Pad belong to its section and the index of the first
// one. Each pair is a start and a length, and the section's data holds the runs packed together
// without the gaps between them.
TEST(LinkObjectReader, PadPairsBecomePiecesAndGiveTheSize) {
    TempDir dir;
    ObjectWriter o;
    // A relocatable section with runs at 0 (2 units) and 10 (3 units), and an
    // absolute one with runs at 0x100 (2 units) and 0x110 (1 unit).
    int code = o.section("code", 8, "\x01\x02\x03\x04\x05");
    int tab = o.section("tab", 8, "\x06\x07\x08", 0x10000, 0x100);
    int pad = o.section("$Pad", 128, pairs({{0, 2}, {10, 3}, {0x100, 2}, {0x110, 1}}));
    // Takes pairs 0 and 1. Their lengths 2 and 3 use up the five data bytes, and the last run ends
    // at 10 + 3 = 13, which is the size.
    o.sectionSymbol(code, 13, 2, 0);
    // Takes pairs 2 and 3, whose starts are addresses and not offsets. The size is therefore 0x110
    // + 1 - 0x100 = 0x11.
    o.sectionSymbol(tab, 0x11, 2, 2);
    o.sectionSymbol(pad, 16);
    dir.write("m.o", o.bytes());
    struct Seen {
        uint32_t size = 0, count = 0;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
        int flags = -1;
    } code_, tab_;
    run_linker(
        {"-q", "m.o"},
        [&](Linker& lk) {
            for (auto [name, seen] : {std::pair{"code", &code_}, std::pair{"tab", &tab_}}) {
                LnkFragment* f = lnk_section_find(lk, name)->fragments;
                seen->size = f->size;
                seen->count = f->pieceCount;
                for (uint32_t k = 0; k < f->pieceCount; ++k)
                    seen->pieces.emplace_back(f->pieces[k].start, f->pieces[k].length);
                // A value of -1 marks a fragment without pieces, so it can't be mistaken for a
                // piece whose flags are 0.
                seen->flags = f->pieceCount ? f->pieces[0].flags : -1;
            }
        },
        Inspect::AfterCommands);
    EXPECT_EQ(code_.size, 13u);
    EXPECT_EQ(code_.pieces, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {10, 3}}));
    EXPECT_EQ(code_.flags, 0);
    EXPECT_EQ(tab_.size, 0x11u) << "end of the last piece minus the address";
    EXPECT_EQ(tab_.pieces, (std::vector<std::pair<uint32_t, uint32_t>>{{0x100, 2}, {0x110, 1}}));
    EXPECT_EQ(tab_.flags, PIECE_RELATIVE);
}

// The source name stands in the auxiliary entry of the .file symbol, either as text or, when it is
// too long, as a zero word followed by a string table offset. The third module has such an offset
// but no table, and gets blanksym like any other long name.
TEST(LinkObjectReader, FileNamesShortAndLong) {
    TempDir dir;
    ObjectWriter a;
    a.file("main.asm");
    a.section("cseg", 8, "\x01");
    dir.write("a.o", a.bytes());
    ObjectWriter b;
    uint32_t offset = b.addString("a_source_file_name.asm");
    b.symbol(".file", 0, -2, 0, 103, {u32(0) + u32(offset)});
    dir.write("b.o", b.bytes());
    ObjectWriter c;  // a long name without a string table
    c.symbol(".file", 0, -2, 0, 103, {u32(0) + u32(4)});
    c.writeStringTable = false;
    dir.write("c.o", c.bytes());
    std::vector<std::string> names;
    run_linker({"-q", "a.o", "b.o", "c.o"}, [&](Linker& lk) {
        for (LnkModule* m = lk.run.modules; m; m = m->next) names.push_back(m->name);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"main.asm", "a_source_file_name.asm", "blanksym"}));
}

TEST(LinkObjectReader, XrefPairsDropTheBankDigitOfFrameNames) {
    TempDir dir;
    ObjectWriter o;
    int f1 = o.section(".0_main", 2, std::string(4, '\0'), 0x04);
    int f2 = o.section("._sub", 2, std::string(2, '\0'), 0x04);
    o.section("$XRef", 128, "");  // data filled below
    // The pair data refers to symbols by their index, which is known only once the symbols have
    // been added. This first writer serves to learn those indices.
    uint32_t mainSym = o.sectionSymbol(f1, 4);
    uint32_t subSym = o.sectionSymbol(f2, 2);
    uint32_t other = o.external(".1helper");
    ObjectWriter full = o;
    // Rebuild with the pair data now that the indices are known.
    ObjectWriter w;
    // Sections and symbols must be added in the same order as in the first writer, or the indices
    // stored in the pairs would name other symbols. Section numbers count from 1, hence the 1 and
    // 2 passed below.
    w.section(".0_main", 2, std::string(4, '\0'), 0x04);
    w.section("._sub", 2, std::string(2, '\0'), 0x04);
    w.section("$XRef", 128, pairs({{mainSym, subSym}, {mainSym, other}}));
    w.sectionSymbol(1, 4);
    w.sectionSymbol(2, 2);
    w.external(".1helper");
    dir.write("m.o", w.bytes());
    std::vector<std::pair<std::string, std::string>> got;
    run_linker({"-q", "m.o"}, [&](Linker& lk) {
        for (LnkXrefPair* p = lk.run.modules->xrefPairs; p; p = p->next) got.emplace_back(p->caller, p->callee);
    });
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"._main", ".helper"}, {"._main", "._sub"}}))
        << "newest first";
}

// A name counts as referenced because a relocation uses it, not because the module declares it
// external. That is why unused must not appear in the list.
TEST(LinkObjectReader, RelocationsRegisterTheNamesTheyUse) {
    TempDir dir;
    ObjectWriter o;
    int c = o.section("cseg", 8, std::string(8, '\0'));
    uint32_t self = o.sectionSymbol(c, 8);
    uint32_t used = o.external("used");
    uint32_t onlyAddend = o.external("addend_only");
    o.external("unused");
    o.reloc(c, {0, used, 2, 16});
    o.reloc(c, {2, self, 0, 16});           // its own section: not a reference
    // The second number here happens to be a valid symbol index. If the reader took it for one,
    // addend_only would turn up in the list.
    o.reloc(c, {4, onlyAddend, 5, 16});     // an addend, not a symbol index
    // A second use of the same name, which must not add a second entry.
    o.reloc(c, {4, used, 6, 8});
    dir.write("m.o", o.bytes());
    std::vector<std::string> noted;
    run_linker({"-q", "m.o"}, [&](Linker& lk) {
        for (LnkSymbol* s = lk.referenced.all; s; s = s->nextAll) noted.push_back(s->name);
    });
    EXPECT_EQ(noted, std::vector<std::string>{"used"});
}

// Thousands of names: the tables grow as they fill, and every definition is
// found again and every reference resolved to it.
TEST(LinkObjectReader, ThousandsOfNamesAreEachFoundAfterTheTablesGrow) {
    // Each reference is a field of 16 bits, so the using section needs 2 * kNames bytes and
    // reference i sits at offset 2 * i.
    constexpr int kNames = 3000;
    TempDir dir;
    ObjectWriter defs, uses;
    int d = defs.section("dseg", 8, std::string(kNames, '\0'));
    defs.sectionSymbol(d, kNames);
    int c = uses.section("cseg", 8, std::string(2 * kNames, '\0'));
    uses.sectionSymbol(c, 2 * kNames);
    for (int i = 0; i < kNames; ++i) {
        defs.global("name" + std::to_string(i), d, uint32_t(i));
        uses.reloc(c, {uint32_t(2 * i), uses.external("name" + std::to_string(i)), 2, 16});
    }
    dir.write("defs.o", defs.bytes());
    dir.write("uses.o", uses.bytes());
    int found = 0, referenced = 0;
    RunResult r = run_linker({"-q", "defs.o", "uses.o"}, [&](Linker& lk) {
        for (int i = 0; i < kNames; ++i) {
            LnkSymbol* s = global(lk, ("name" + std::to_string(i)).c_str());
            // The defining section is placed at 0, so the value of name i is i itself. Comparing
            // value and module shows that the lookup returned the right symbol and not just some
            // symbol.
            if (s && s->value == uint32_t(i) && std::strcmp(s->module->name, "defs.o") == 0) ++found;
        }
        for (LnkSymbol* s = lk.referenced.all; s; s = s->nextAll) ++referenced;
        // One past the last name, since they run from name0 to name2999. A lookup in the grown
        // table must still end for a name that is absent, and give null.
        EXPECT_EQ(lnk_symbol_lookup(tarnrt::intern_name("name3000"), lk.globals), nullptr);
    });
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(found, kNames);
    EXPECT_EQ(referenced, kNames);
}

// Checks the numbers that symbols get in the linked object, where each auxiliary entry takes a
// number of its own. Both inputs have the same bytes, so func is defined twice, yet the second
// module still counts its full share of entries.
TEST(LinkObjectReader, KeptSymbolsNumberTheLinkedObject) {
    TempDir dir;
    ObjectWriter o;
    o.file("f.asm");
    int c = o.section("cseg", 8, std::string(8, '\0'));
    o.sectionSymbol(c, 8);
    o.symbol("func", 0, int16_t(c), 0x20, 2, {std::string(18, '\0')});
    o.symbol(".bf", 0, int16_t(c), 0, 101, {auxFunction(10)});
    o.symbol("local", 0, -1, 0, 2);  // absolute inside the function: ignored
    o.symbol("n", 2, 0, 4, 1);       // automatic: a debug record of func
    o.symbol(".ef", 6, int16_t(c), 0, 101, {auxFunction(14)});
    o.symbol("table", 4, int16_t(c), 4, 3);  // static with a type
    // Stands last in the module but is numbered before func, because debug records made outside
    // functions are listed first. That moves func to index 4: two entries for .file and two for
    // the tag come before it.
    o.symbol("tag", 0, -2, 8, 10, {std::string(18, '\0')});  // tag outside functions
    dir.write("a.o", o.bytes());
    dir.write("b.o", o.bytes());
    uint32_t count = 0, secondBase = 0, total = 0, funcIndex = 0;
    uint16_t begin = 0, end = 0;
    // Starts as true so that the check for false fails if the callback never runs.
    bool localDefined = true;
    int debugOutside = 0, statics = 0;
    run_linker({"-q", "a.o", "b.o"}, [&](Linker& lk) {
        LnkModule* a = lk.run.modules;
        count = a->symbolCount;
        secondBase = a->next->symbolBase;
        total = lk.run.symbolTotal;
        funcIndex = a->kept->linkedIndex;
        begin = a->kept->beginLine;
        end = a->kept->endLine;
        localDefined = global(lk, "local") != nullptr;
        for (LnkDebugSymbol* d = a->debug; d; d = d->next) ++debugOutside;
        for (LnkSymbol* s = lk.statics; s; s = s->nextStatic) ++statics;
    });
    // As the linked object lists them: ".file" and its aux entry, the tag
    // made outside functions (with its aux entry), then func (and aux), .bf
    // (and aux), the automatic n, .ef (and aux) and the static symbol.
    EXPECT_EQ(count, 10u);
    // 10 kept symbols and the two .file entries make 12 for each module, so the second starts at
    // 12 and the total is 24.
    EXPECT_EQ(secondBase, 12u) << "a module's symbols plus its .file entry and aux entry";
    EXPECT_EQ(total, 24u);
    EXPECT_EQ(funcIndex, 4u);
    EXPECT_EQ(begin, 10);
    EXPECT_EQ(end, 14);
    EXPECT_FALSE(localDefined);
    EXPECT_EQ(debugOutside, 1);
    // One table from each module: static symbols of the same name stay separate and do not
    // collide.
    EXPECT_EQ(statics, 2);
}

// An entry point given by option wins over a module's $Entry section. The section is then ignored
// with a warning that names the file, and no module is recorded as the source of the entry point.
TEST(LinkObjectReader, EntrySectionAfterTheEntryOptionIsIgnored) {
    TempDir dir;
    ObjectWriter o;
    int e = o.section("$Entry", 128, u16(0x1234));
    o.sectionSymbol(e, 1);
    dir.write("a.o", o.bytes());
    // An impossible pointer that is never followed. It makes the null expected below
    // distinguishable from a callback that did not run.
    LnkModule* entryModule = reinterpret_cast<LnkModule*>(1);
    RunResult r = run_linker({"-q", "-e", "100H", "a.o"}, [&](Linker& lk) { entryModule = lk.run.entryModule; });
    EXPECT_EQ(r.diagnostics(),
              (std::vector<std::string>{"TARNLINK-W0002 Warning: Entry point from file 'a.o' ignored"}));
    EXPECT_EQ(entryModule, nullptr);
}

// ---- corrupt modules ---------------------------------------------------------------
// A module with a bit of everything the reader follows; it links cleanly.
ObjectWriter richModule() {
    // The corrupt cases patch this module at fixed places, so its layout matters. The code section
    // must stay first and keep a name longer than eight characters, because one case overwrites
    // the string table offset in the first section header.
    ObjectWriter o;
    o.file("a_rather_long_file_name.asm");
    int code = o.section("code_section", 8, "\x01\x02\x03\x04\x05\x06");
    int frame = o.section(".0_main", 2, std::string(2, '\0'), 0x04);
    int sub = o.section(".0sub", 2, std::string(1, '\0'), 0x04);
    // Pairs 0 and 1 belong to the code section: 2 + 4 units match its six data bytes, and 4 + 4 =
    // 8 is its size. Pairs 2 and 3 belong to the two frames. A change to any section's data needs
    // its pair and its section symbol changed too.
    int pad = o.section("$Pad", 128, pairs({{0, 2}, {4, 4}, {0, 2}, {0, 1}}));
    uint32_t codeSym = o.sectionSymbol(code, 8, 2, 0);
    uint32_t frameSym = o.sectionSymbol(frame, 2, 1, 2);
    uint32_t subSym = o.sectionSymbol(sub, 1, 1, 3);
    o.sectionSymbol(pad, 16);
    o.global("entry_point_name", code, 2);
    uint32_t routine = o.global("external_routine", code, 5);
    // Added after the symbols because its data is made of their indices.
    int xref = o.section("$XRef", 128, pairs({{frameSym, subSym}}));
    o.sectionSymbol(xref, 4);
    o.reloc(code, {0, routine, 2, 16});
    // Offset 4 is the start of the second run. Offsets 2 and 3 lie in the gap, where a relocation
    // is refused.
    o.reloc(code, {4, codeSym, 3, 8});
    o.lineno(code, 0, 12);
    return o;
}

// The baseline for the corrupt cases built from this module: as long as it links without a
// message, their fatal error comes from the damage and not from the fixture.
TEST(LinkObjectReader, RichModuleReadsCleanly) {
    TempDir dir;
    dir.write("m.o", richModule().bytes());
    RunResult r = run_linker({"-q", "m.o"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
}

// The bytes come from a function so that each module is built when its test runs, not when the
// table is registered. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct CorruptCase {
    const char* name;
    std::function<std::string()> bytes;
};

// Lets GoogleTest show the case by name; otherwise it would print the raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class LinkCorruptObject : public testing::TestWithParam<CorruptCase> {};

// Demands exactly one message. A reader that reported the damage and then went on to other errors
// would fail here, as would one that linked the module.
TEST_P(LinkCorruptObject, EndsWithFatal10) {
    TempDir dir;
    dir.write("bad.o", GetParam().bytes());
    RunResult r = run_linker({"-q", "bad.o"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{"TARNLINK-F0010 Fatal: Error reading from file 'bad.o'"});
}

// Overwrites in place, so the length and the offsets stored elsewhere in the module stay valid.
// The replaced range must lie wholly inside the bytes, since a range running past the end would
// make the string longer.
std::string patched(std::string bytes, size_t at, const std::string& with) { return bytes.replace(at, with.size(), with); }
// Reads the file offset of the symbol table from the header, low byte first. It takes only the
// lower 16 bits, which is enough while the table of a fixture starts below 0x10000.
size_t symbolTable(const std::string& b) { return size_t(uint8_t(b[8])) | size_t(uint8_t(b[9])) << 8; }

INSTANTIATE_TEST_SUITE_P(
    Table, LinkCorruptObject,
    testing::Values(
        CorruptCase{"HeaderOnly", [] { return richModule().bytes().substr(0, 20); }},
        CorruptCase{"MoreSectionsThanHeaders",
                    [] {
                        ObjectWriter o = richModule();
                        // The header now claims 200 sections where five headers exist.
                        o.sectionCountOverride = 200;
                        return o.bytes();
                    }},
        CorruptCase{"DataBeyondTheEnd",
                    [] {
                        ObjectWriter o = richModule();
                        o.sectionSize(1, 0x100000);
                        return o.bytes();
                    }},
        CorruptCase{"TruncatedSymbolTable",
                    [] {
                        std::string b = richModule().bytes();
                        // A symbol entry has 18 bytes, so 30 bytes keep one whole entry and cut
                        // the second after 12.
                        return b.substr(0, symbolTable(b) + 30);
                    }},
        CorruptCase{"StringTableLongerThanTheFile",
                    [] {
                        std::string b = richModule().bytes();
                        // The string table ends the file and its length word is left alone, so it
                        // now promises three bytes more than there are.
                        b.resize(b.size() - 3);
                        return b;
                    }},
        CorruptCase{"NameOffsetOutsideTheStringTable",
                    [] { return patched(richModule().bytes(), 20 + 4, u32(0x7000)); }},
        CorruptCase{"SymbolInSectionThatDoesNotExist",
                    [] {
                        ObjectWriter o;
                        o.section("cseg", 8, "\x01");
                        o.global("x", 7, 0);
                        return o.bytes();
                    }},
        CorruptCase{"AuxiliaryEntriesPastTheEnd",
                    [] {
                        ObjectWriter o;
                        o.section("cseg", 8, "\x01");
                        o.global("x", 1, 0);
                        std::string b = o.bytes();
                        // Byte 17 is the last of the first symbol entry and holds its number of
                        // auxiliary entries. It claims three although no entry follows.
                        return patched(b, symbolTable(b) + 17, std::string(1, '\x03'));
                    }},
        CorruptCase{"RelocationSymbolIndexOutOfRange",
                    [] {
                        ObjectWriter o;
                        int c = o.section("cseg", 8, "\x01\x02");
                        o.reloc(c, {0, 99, 2, 16});
                        return o.bytes();
                    }},
        CorruptCase{"PadIndexOutOfRange",
                    [] {
                        ObjectWriter o;
                        int c = o.section("cseg", 8, "\x01\x02");
                        int p = o.section("$Pad", 128, pairs({{0, 2}}));
                        // Asks for one pair from index 5, while $Pad holds only the pair with
                        // index 0.
                        o.sectionSymbol(c, 2, 1, 5);
                        o.sectionSymbol(p, 4);
                        return o.bytes();
                    }},
        CorruptCase{"PadWithoutPadSection",
                    [] {
                        ObjectWriter o;
                        int c = o.section("cseg", 8, "\x01\x02");
                        o.sectionSymbol(c, 2, 1, 0);
                        return o.bytes();
                    }},
        CorruptCase{"PiecesLongerThanTheData",
                    [] {
                        ObjectWriter o;
                        int c = o.section("cseg", 8, "\x01\x02");
                        int p = o.section("$Pad", 128, pairs({{0, 200}}));
                        // The size agrees with the pair's length of 200, so only a comparison with
                        // the two bytes of data can find the fault.
                        o.sectionSymbol(c, 200, 1, 0);
                        o.sectionSymbol(p, 4);
                        return o.bytes();
                    }},
        CorruptCase{"AbsolutePieceBelowTheSection",
                    [] {
                        ObjectWriter o;
                        // The section starts at address 0x100 but its run starts at 0. Subtracting
                        // the one from the other would give an offset below the start of the data.
                        int c = o.section("cseg", 8, "\x01\x02", 0x10000, 0x100);
                        int p = o.section("$Pad", 128, pairs({{0, 2}}));
                        o.sectionSymbol(c, 2, 1, 0);
                        o.sectionSymbol(p, 4);
                        return o.bytes();
                    }},
        CorruptCase{"XrefIndexOutOfRange",
                    [] {
                        ObjectWriter o;
                        o.section("$XRef", 128, pairs({{0, 77}}));
                        o.external("x");
                        return o.bytes();
                    }},
        CorruptCase{"AlignmentExponentTooLarge",
                    [] {
                        ObjectWriter o;
                        // The top byte of the flags holds the exponent. An alignment of 2 to the
                        // power 40 does not fit in 32 bits.
                        o.section("cseg", 8, "\x01", 0x20000 | (40u << 24));
                        return o.bytes();
                    }},
        CorruptCase{"RelocationsBeyondTheEnd",
                    [] {
                        ObjectWriter o;
                        int c = o.section("cseg", 8, "\x01");
                        o.reloc(c, {0, 0, 2, 8});
                        std::string b = o.bytes();
                        // The relocation count stands 32 bytes into the section header, which
                        // itself follows the 20 bytes of the file header. It claims 5000 records
                        // where one was written.
                        return patched(b, 20 + 32, u16(5000));
                    }},
        // Flags of a section outside the real spaces are only for the special
        // sections ($Entry, $Pad, $XRef).
        CorruptCase{"OrdinarySectionFlaggedSpecial",
                    [] {
                        ObjectWriter o;
                        o.section("text", 0, "\x01\x02");
                        return o.bytes();
                    }},
        CorruptCase{"RelocationInAReservedGap",
                    [] {
                        // Runs at 0 (2 units) and 4 (2 units); a field at 2 lies in the gap.
                        ObjectWriter o;
                        int code = o.section("cseg", 8, std::string(4, '\0'));
                        int pad = o.section("$Pad", 128, pairs({{0, 2}, {4, 2}}));
                        uint32_t self = o.sectionSymbol(code, 6, 2, 0);
                        o.sectionSymbol(pad, 8);
                        // Offset 2 is below both the size 6 and the data length 4, so a plain
                        // bounds check would accept it. The reader has to look for the run that
                        // contains the field.
                        o.reloc(code, {2, self, 2, 8});
                        return o.bytes();
                    }},
        CorruptCase{"RelocationPastItsFragment",
                    [] {
                        ObjectWriter o;
                        int code = o.section("cseg", 8, std::string(4, '\0'));
                        uint32_t self = o.sectionSymbol(code, 4);
                        // The field starts inside the fragment, at its last byte, but its 16 bits
                        // cover offsets 3 and 4. The check must use the end of the field and not
                        // only its start.
                        o.reloc(code, {3, self, 2, 16});
                        return o.bytes();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkObjectReader, NoTruncationOrDamageCrashesTheReader) {
    TempDir dir;
    const std::string good = richModule().bytes();
    // A damaged module may be refused or may still link, with or without
    // errors; every run ends with its exit code and its messages.
    auto check = [&](const std::string& bytes) {
        dir.write("m.o", bytes);
        RunResult r = run_linker({"-q", "-a", "-g", "-m", "m.map", "m.o"});
        // A failed ASSERT leaves only this lambda, so the loops below still try the remaining
        // inputs.
        ASSERT_TRUE(r.exit == 0 || r.exit == 1 || r.exit == 15) << r.output;
        bool fatal = false, error = false;
        for (const std::string& d : r.diagnostics()) {
            fatal = fatal || d.rfind("TARNLINK-F", 0) == 0;
            error = error || d.rfind("TARNLINK-E", 0) == 0;
        }
        // The exit code must follow from the worst message printed: 15 if there is a fatal one,
        // else 1 if there is an error, else 0. Warnings alone leave it at 0.
        ASSERT_EQ(r.exit, fatal ? 15 : error ? 1 : 0) << r.output;
    };
    // Starts at 20, the length of the file header, so each shortened file still has its whole
    // header. The complete module is left out.
    for (size_t n = 20; n < good.size(); ++n) check(good.substr(0, n));
    // The fixed seed gives the same sequence of damage on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        // Leaves the first two bytes alone, because they mark the file as an object and without
        // them it would not reach this reader. With the remainder taken over size - 2, the index
        // runs from 2 to the last byte. Two of the three changes may hit the same byte.
        for (int k = 0; k < 3; ++k) bytes[2 + random() % (bytes.size() - 2)] = char(random());
        check(bytes);
    }
}

}  // namespace
}  // namespace tarnlink::test

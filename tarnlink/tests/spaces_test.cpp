// Address spaces per processor, fragments merging into sections, groups,
// copies and the free-block operations.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/driver.h"
#include "tarnlink/link.h"
#include "tarnlink/spaces.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"

namespace tarnlink::test {
namespace {

// One expected row: the space that a processor magic and a space code must give. `low` and `high`
// are both inside the space, so 256 to 511 is 256 units. `width` is what lnk_unit_width must
// return; at width 2, six bytes of section data are three units.
struct SpaceCase {
    uint16_t magic;
    uint8_t code;
    const char* name;
    uint32_t low;
    uint32_t high;
    uint8_t width;
};

// gtest calls this to describe the parameter when a case fails. The cast to int keeps the uint8_t
// code from being written as a character, and std::hex still holds for it, so code 16 under magic
// 0x8000 shows as "8000/10".
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << std::hex << c.magic << "/" << int(c.code); }

class LinkSpaceTable : public testing::TestWithParam<SpaceCase> {
protected:
    void SetUp() override {
        // The magic goes in between the two calls: after the run is started, and before
        // lnk_sections_reset, which so already works with the processor of this case.
        lnk_run_start(lk);
        lk.run.magic = GetParam().magic;
        lnk_sections_reset(lk);
    }
    void TearDown() override { tarnrt::pool_release(POOL_MODULE); }
    Linker lk;
};

// The same code means different spaces on different processors: code 8 is Z8ROM from 0 to 0x7FFF
// for magic 0x808C, but DATA from 1024 to 0xFBFF for 0x8462. A new space must also start out with
// its whole range free.
TEST_P(LinkSpaceTable, SpaceMadeForACode) {
    const SpaceCase& c = GetParam();
    LnkSpace* s = lnk_space_new(lk, c.code);
    EXPECT_STREQ(s->name, c.name);
    EXPECT_EQ(s->low, c.low);
    EXPECT_EQ(s->high, c.high);
    EXPECT_EQ(lnk_unit_width(c.code, c.magic), c.width);
    ASSERT_NE(s->freeBlocks, nullptr);
    EXPECT_EQ(s->freeBlocks->start, c.low);
    // Both ends count, hence the + 1: RAM1 of 0x808C gives 511 - 256 + 1 = 256. The sum is done in
    // 64 bits because a range over all 32-bit addresses would have a length of 2^32, which wraps
    // to 0 in 32 bits.
    EXPECT_EQ(s->freeBlocks->length, uint64_t(c.high) - c.low + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkSpaceTable,
    testing::Values(SpaceCase{0x808C, 1, "DSPROM", 0, 4095, 2}, SpaceCase{0x808C, 4, "RAM1", 256, 511, 2},
                    SpaceCase{0x808C, 8, "Z8ROM", 0, 0x7FFF, 1}, SpaceCase{0x8180, 2, "INTIO", 0, 255, 1},
                    SpaceCase{0x8180, 4, "EXTIO", 0, 0xFFFF, 1}, SpaceCase{0x8180, 8, "ROM", 0, 0xFFFF, 1},
                    SpaceCase{0x8188, 8, "ROM", 0, 0xFFFF, 1}, SpaceCase{0x8380, 2, "INTIO", 0, 255, 1},
                    SpaceCase{0x8462, 1, "PROG", 0, 0xFFFF, 2}, SpaceCase{0x8462, 2, "RAM0", 0, 511, 2},
                    SpaceCase{0x8462, 4, "RAM1", 512, 1023, 2}, SpaceCase{0x8462, 8, "DATA", 1024, 0xFBFF, 2},
                    SpaceCase{0x8C00, 1, "ROM", 0, 4095, 2}, SpaceCase{0x8C00, 2, "RAM0", 0, 255, 2},
                    SpaceCase{0x8C00, 8, "ROM", 0, 0x7FFF, 1}, SpaceCase{0x8C25, 8, "DATA", 0, 4095, 2},
                    SpaceCase{0x8C50, 1, "PROG", 0, 0xFFFF, 2}, SpaceCase{0x8CE0, 2, "DATA", 0, 0xFFFF, 4},
                    SpaceCase{0x8CE0, 4, "PROG", 0, 0xFFFF, 4}, SpaceCase{0x8CE0, 8, "ROM", 0, 0x7FFF, 2},
                    SpaceCase{0x8000, 16, "XDATA", 0x8000, 0x8FFF, 1}, SpaceCase{0x8000, 32, "RFILE", 16, 251, 1},
                    SpaceCase{0x8001, 2, "RAM0", 0, 255, 2}, SpaceCase{0x8E00, 32, "RFILE", 0, 127, 1}),
    [](const auto& info) {
        // gtest needs a unique name of letters, digits and underscores for each case. Magic and
        // code together are unique in the table, so the first row becomes Magic808C_Code1.
        char name[32];
        std::snprintf(name, sizeof name, "Magic%04X_Code%d", info.param.magic, info.param.code);
        return std::string(name);
    });

TEST(LinkSpaceNames, ProcessorNamesAreFoundWithoutRegardToCase) {
    struct Case {
        uint16_t magic;
        const char* name;
        int code;  // -1: not a name of that processor
    };
    // Magic 0x8C00 has two spaces called ROM, codes 1 and 8, and the lookup by name must give code
    // 1. XDATA and RFILE are names of other processors, so they must not be found for 0x8180 and
    // 0x8C00.
    for (const Case& c : {Case{0x8180, "rom", 8}, Case{0x8180, "IntIo", 2}, Case{0x8180, "EXTIO", 4},
                          Case{0x8180, "XDATA", -1}, Case{0x808C, "dsprom", 1}, Case{0x808C, "Z8ROM", 8},
                          Case{0x8462, "data", 8}, Case{0x8C00, "ROM", 1}, Case{0x8C00, "RFILE", -1},
                          Case{0x8C50, "PROG", 1}, Case{0x8CE0, "PROG", 4}, Case{0x8000, "RFILE", 32}}) {
        Linker lk;
        lnk_run_start(lk);
        lk.run.magic = c.magic;
        const LnkSpaceName* row = lnk_space_name_find(lk, c.name);
        EXPECT_EQ(row ? row->code : -1, c.code) << c.name << " for " << std::hex << c.magic;
        // EXPECT_EQ does not leave the loop body when it fails, so each round gets here and
        // releases the pool before the next Linker is started.
        tarnrt::pool_release(POOL_MODULE);
    }
}

// Returns the names as strings of its own, in list order, because the tests compare them after
// run_linker has returned.
std::vector<std::string> spaceNames(Linker& lk) {
    std::vector<std::string> names;
    for (LnkSpace* s = lk.spaces; s; s = s->next) names.push_back(s->name);
    return names;
}

TEST(LinkSections, SpacesInCodeOrderAndFragmentsInInputOrder) {
    TempDir dir;
    ObjectWriter a;
    // The sections are given with codes 8, 4, 2, the reverse of the order expected of the spaces:
    // INTIO (2), EXTIO (4), ROM (8). A list kept in input order would fail.
    a.section("cseg", 8, "\x01\x02");
    a.section("ports", 4, "\x03");
    a.section("regs", 2, "\x04");
    dir.write("a.o", a.bytes());
    ObjectWriter b;
    b.section("cseg", 8, "\x05\x06\x07");
    dir.write("b.o", b.bytes());
    std::vector<std::string> spaces;
    std::vector<std::string> owners;
    run_linker({"-q", "a.o", "b.o"}, [&](Linker& lk) {
        spaces = spaceNames(lk);
        // Each entry is the module's name and the fragment's size, so "a.o:2" before "b.o:3" shows
        // that the two cseg fragments are chained as the files were named.
        for (LnkFragment* f = lnk_section_find(lk, "cseg")->fragments; f; f = f->nextInSection) {
            owners.push_back(std::string(f->module->displayName) + ":" + std::to_string(f->size));
        }
    });
    EXPECT_EQ(spaces, (std::vector<std::string>{"INTIO", "EXTIO", "ROM", "$Debug"}));
    EXPECT_EQ(owners, (std::vector<std::string>{"a.o:2", "b.o:3"}));
}

TEST(LinkSections, NamesMergeExactlyAndAreFoundWithoutRegardToCase) {
    TempDir dir;
    ObjectWriter a;
    a.section("data", 8, "\x01");
    // The sizes differ so that the lookup of "DATA" tells which section it found: 1 is "data", 2
    // would be "Data". By name the order is that of the character codes, capitals first: B, Data,
    // data. The placement order is that of the input.
    a.section("Data", 8, "\x02\x03");
    a.section("B", 8, "\x04");
    dir.write("a.o", a.bytes());
    std::vector<std::string> byName, placed;
    uint32_t foundSize = 0;
    run_linker({"-q", "a.o"}, [&](Linker& lk) {
        LnkSpace* rom = lnk_space_find(lk, "rom");
        for (LnkSection* s = rom->sections; s; s = s->nextByName) byName.push_back(s->name);
        for (LnkSection* s = rom->placed; s; s = s->nextPlaced) placed.push_back(s->name);
        foundSize = lnk_section_find(lk, "DATA")->fragments->size;
    });
    EXPECT_EQ(byName, (std::vector<std::string>{"B", "Data", "data"}));
    EXPECT_EQ(placed, (std::vector<std::string>{"data", "Data", "B"}));
    EXPECT_EQ(foundSize, 1u) << "the first in placement order";
}

TEST(LinkSections, AlignmentUnitsAndMixedFragments) {
    TempDir dir;
    ObjectWriter a(0x8462, 0);
    // Code 1 of magic 0x8462 has a unit width of 2, so these 6 bytes must count as a size of 3.
    a.section("code", 1, std::string(6, '\x01'));             // 16-bit words
    a.section("al0", 8, "\x01", 0x20000);                      // exponent 0
    // The exponent sits from bit 24 up: 3 gives an alignment of 1 << 3 = 8. Exponent 0 above is
    // the special case, which gives 128 and not 1.
    a.section("al3", 8, "\x01", 0x20000 | (3u << 24));
    a.section("mix", 8, "\x01");
    dir.write("a.o", a.bytes());
    ObjectWriter b(0x8462, 0);
    // This fragment has the flag 0x10000 and the one in a.o has not. They still merge into one
    // section, which is marked SECT_MIXED and reported as E0034.
    b.section("mix", 8, "\x02\x03", 0x10000, 0x40);
    dir.write("b.o", b.bytes());
    uint32_t units = 0, align0 = 0, align3 = 0;
    bool mixed = false;
    RunResult r = run_linker({"-q", "a.o", "b.o"}, [&](Linker& lk) {
        units = lnk_section_find(lk, "code")->fragments->size;
        align0 = lnk_section_find(lk, "al0")->fragments->alignment;
        align3 = lnk_section_find(lk, "al3")->fragments->alignment;
        mixed = lnk_section_find(lk, "mix")->flags & SECT_MIXED;
    });
    EXPECT_EQ(units, 3u);
    EXPECT_EQ(align0, 128u);
    EXPECT_EQ(align3, 8u);
    EXPECT_TRUE(mixed);
    EXPECT_TRUE(r.hasLine("TARNLINK-E0034 Error: Section 'mix' has both absolute and relocatable fragments"));
}

TEST(LinkSections, AssignedSectionsAndTheEmptyPadSection) {
    TempDir dir;
    ObjectWriter a;
    a.section("vars", 64, "\x01");
    a.section("other", 64, "\x02");
    dir.write("a.o", a.bytes());
    // A section of code 64 gets its space from an assign command. `vars` has one, matched without
    // regard to case, while `other` has none: it is reported as E0031 and cannot be found
    // afterwards.
    dir.write("x.lk", "a.o\nassign VARS intio\n");
    std::string space;
    bool otherExists = true, pad = false;
    RunResult r = run_linker(
        {"-q", "x.lk"},
        [&](Linker& lk) {
            space = lnk_section_find(lk, "vars")->space->name;
            otherExists = lnk_section_find(lk, "other") != nullptr;
            LnkSection* p = lnk_section_find(lk, "$Pad");
            // The test of `p` comes first, so a section that was not found gives false and is not
            // dereferenced. The pad fragment belongs to no module, so code that walks fragments
            // can meet a null `module`.
            pad = p && p->space->code == 128 && p->fragments->size == 0 && !p->fragments->module;
        },
        Inspect::AfterCommands);
    EXPECT_EQ(space, "INTIO");
    EXPECT_FALSE(otherExists);
    EXPECT_TRUE(pad);
    EXPECT_EQ(r.diagnostics(), (std::vector<std::string>{
                                   "TARNLINK-E0031 Error: 'other' has not been assigned to an address space"}));
}

TEST(LinkSections, GroupContainersAndCopies) {
    TempDir dir;
    ObjectWriter a;
    a.section("g1", 8, "\x01\x02");
    a.section("g2", 8, "\x03");
    a.section("io", 2, "\x04");
    dir.write("a.o", a.bytes());
    // Three groups, three outcomes: `grp` is made although `nothere` does not exist, `ROM` is
    // refused because a space has that name, and `none`, without a single existing section, adds
    // no space.
    dir.write("x.lk", "a.o\ngroup grp = nothere, g1, g2\ngroup ROM = g1\ngroup none = zz\n");
    std::vector<std::string> spaces;
    std::string copyName;
    // `low` and `high` start out as values the checks reject, so the test also fails if the
    // inspection does not run.
    uint32_t copySize = 0, low = 1, high = 0;
    bool marked = false;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        spaces = spaceNames(lk);
        LnkSpace* c = lnk_space_find(lk, "GRP");
        low = c->low;
        high = c->high;
        LnkSpace* rom = lnk_space_find(lk, "ROM");
        LnkCopyRequest req{};
        req.section = lnk_section_find(lk, "g1");
        LnkSection* copy = lnk_copy_section_new(lk, rom, req);
        copyName = copy->name;
        copySize = copy->fragments->size;
        // Original and copy are tied together: the original is flagged SECT_COPIED and points to
        // its copy, and the copy is flagged SECT_COPY.
        marked = (req.section->flags & SECT_COPIED) && req.section->copy == copy && (copy->flags & SECT_COPY);
    });
    EXPECT_EQ(spaces, (std::vector<std::string>{"INTIO", "ROM", "$Debug", "grp"}));
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 0xFFFFu);
    EXPECT_TRUE(r.hasLine("TARNLINK-E0043 Error: Invalid section grouping for 'ROM'"));
    EXPECT_EQ(copyName, "$Copy1.g1");
    EXPECT_EQ(copySize, 2u);
    EXPECT_TRUE(marked);
}

// ---- free blocks -------------------------------------------------------------------
class LinkBlocks : public testing::Test {
protected:
    void SetUp() override { lnk_run_start(lk); }
    void TearDown() override { tarnrt::pool_release(POOL_MODULE); }
    Linker lk;
    // "start+length" for each block.
    static std::string show(const LnkBlock* b) {
        // An empty list gives an empty string.
        std::string s;
        for (; b; b = b->next) s += (s.empty() ? "" : " ") + std::to_string(b->start) + "+" + std::to_string(b->length);
        return s;
    }
    // Builds the list in the order given, without sorting or merging, so a test must pass blocks
    // that ascend and do not overlap.
    LnkBlock* blocks(std::initializer_list<std::pair<uint32_t, uint64_t>> list) {
        LnkBlock* first = nullptr;
        LnkBlock** tail = &first;
        for (auto [start, length] : list) {
            // Nothing here sets `next`, so the end of the list rests on pool_new giving a block
            // whose `next` is null. The blocks are released with the pool in TearDown.
            auto* b = tarnrt::pool_new<LnkBlock>(POOL_MODULE);
            b->start = start;
            b->length = length;
            *tail = b;
            tail = &b->next;
        }
        return first;
    }
};

TEST_F(LinkBlocks, ReserveTakesOnlyWhollyFreeRanges) {
    LnkBlock* list = blocks({{0, 100}, {200, 100}});
    // Taking 10 to 29 out of 0+100 splits it into 0+10 and 30+70. The exact fit that follows
    // removes its block altogether.
    EXPECT_TRUE(lnk_block_reserve(&list, 10, 20));
    EXPECT_EQ(show(list), "0+10 30+70 200+100");
    EXPECT_TRUE(lnk_block_reserve(&list, 200, 100));
    EXPECT_EQ(show(list), "0+10 30+70");
    // The range 90 to 109 starts in 30+70 but runs past its end at 99, so it is refused and the
    // list stays as it was.
    EXPECT_FALSE(lnk_block_reserve(&list, 90, 20));
    EXPECT_EQ(show(list), "0+10 30+70");
}

TEST_F(LinkBlocks, CutKeepsBlocksThatBeginBeforeTheRange) {
    LnkBlock* list = blocks({{0, 100}, {150, 100}, {300, 10}});
    // The range is 50 to 199. 0+100 overlaps it but begins before 50, so it stays whole; 150+100
    // begins inside and keeps only what follows, 200+50.
    lnk_block_cut(&list, 50, 150);
    EXPECT_EQ(show(list), "0+100 200+50 300+10");
}

TEST_F(LinkBlocks, SubtractSplitsAndTrims) {
    LnkBlock* list = blocks({{0, 100}, {150, 100}});
    // Unlike the cut, this also trims the block that begins before the range: taking 50 to 169
    // leaves 0+50 and 170+80. The second call lies inside 170+80 and splits it.
    lnk_block_subtract(&list, 50, 120, POOL_MODULE);
    EXPECT_EQ(show(list), "0+50 170+80");
    lnk_block_subtract(&list, 180, 10, POOL_MODULE);
    EXPECT_EQ(show(list), "0+50 170+10 190+60");
}

TEST_F(LinkBlocks, RangesStayInOrderMergeWhenTheyTouchAndMustNotOverlap) {
    LnkBlock* list = nullptr;
    // The arguments are the first and the last address, both included, so 100 to 199 shows as
    // 100+100. The result is 0 when the range went in and 9 when it overlaps one already there,
    // which leaves the list unchanged.
    EXPECT_EQ(lnk_range_insert(&list, 100, 199, POOL_MODULE), 0);
    EXPECT_EQ(lnk_range_insert(&list, 0, 49, POOL_MODULE), 0);
    EXPECT_EQ(show(list), "0+50 100+100");
    EXPECT_EQ(lnk_range_insert(&list, 50, 99, POOL_MODULE), 0);
    EXPECT_EQ(show(list), "0+200") << "touching on both sides";
    // The list holds 0 to 199, so the single shared address 199 is enough for a refusal. The range
    // to 0xFFFFFFFF below overlaps by enclosing the whole list.
    EXPECT_EQ(lnk_range_insert(&list, 199, 300, POOL_MODULE), 9);
    EXPECT_EQ(lnk_range_insert(&list, 0, 0, POOL_MODULE), 9);
    EXPECT_EQ(lnk_range_insert(&list, 0, 0xFFFFFFFFu, POOL_MODULE), 9);
    EXPECT_EQ(show(list), "0+200");
    // The end is the last 32-bit address, where end + 1 would wrap to 0 in 32 bits. The length
    // must come out as 2^32 - 65536 = 4294901760.
    EXPECT_EQ(lnk_range_insert(&list, 0x10000, 0xFFFFFFFFu, POOL_MODULE), 0);
    EXPECT_EQ(show(list), "0+200 65536+4294901760");
}

}  // namespace
}  // namespace tarnlink::test

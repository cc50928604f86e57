// Allocation: packing of aligned fragments, free, ordered and ranged
// placement, absolute fragments and their collisions, groups, copies, the
// frame overlay, final symbol values and define commands.
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/link.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"

namespace tarnlink::test {
namespace {

// Searches the modules in link order and returns the first fragment whose section name matches, or
// null. The module name is the object's file name, such as m0.o, unless the object carries a
// source file name: a test below that writes one looks up m0.asm instead.
LnkFragment* fragmentOf(Linker& lk, const char* module, const char* section) {
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        // A module may have no name, and building a std::string from null is undefined, so the
        // null test must come first.
        if (!m->name || std::string(m->name) != module) continue;
        for (LnkFragment* f = m->fragments; f; f = f->nextInModule) {
            if (std::string(f->symbol->name) == section) return f;
        }
    }
    return nullptr;
}

// The value for a missing symbol is one that no test here expects, so an undefined name shows up
// as a mismatch and not as a plausible address such as 0.
uint32_t valueOf(Linker& lk, const char* name) {
    LnkSymbol* s = lnk_symbol_lookup(tarnrt::intern_name(name), lk.globals);
    return s ? s->value : 0xDEADBEEF;
}

// Builds section flags: the aligned flag with the exponent in the bits from 24 up. aligned(3) is
// 0x03020000 and asks for a multiple of 8.
uint32_t aligned(uint8_t exponent) { return 0x20000u | (uint32_t(exponent) << 24); }

// ---- packing ------------------------------------------------------------------------
struct Piece {
    uint32_t size;
    int exponent;  // alignment exponent; -1 without the aligned flag
};
// The offsets stand in the order of the input fragments, not of their addresses: {130, 0} means
// that the first fragment lies 130 units above the second, which leads the section.
struct PackCase {
    const char* name;
    std::vector<Piece> fragments;  // one module m0.o, m1.o, ... each
    std::vector<uint32_t> offsets; // each fragment's address minus the base
    uint32_t length;
    uint32_t base;                 // a 10-unit section occupies 0..9 before
};
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class LinkPacking : public testing::TestWithParam<PackCase> {};

// Links one module per fragment behind low.o and compares the layout of the merged cseg. Since low
// takes 0 to 9, the base shows the alignment of the whole section: 10 without alignment, 16 for
// exponent 3 and 128 for exponent 7.
TEST_P(LinkPacking, OrdersAlignedFragmentsAndFillsTheirGaps) {
    const PackCase& c = GetParam();
    TempDir dir;
    ObjectWriter low;
    low.section("low", 8, std::string(10, '\0'));
    dir.write("low.o", low.bytes());
    std::vector<std::string> args{"-q", "low.o"};
    for (size_t i = 0; i < c.fragments.size(); ++i) {
        ObjectWriter o;
        const Piece& p = c.fragments[i];
        // An exponent of -1 leaves the flags at 0, while exponent 0 still sets the aligned flag.
        // The two are different cases: the first asks for no alignment, the second is expected to
        // give 128.
        o.section("cseg", 8, std::string(p.size, '\x5A'), p.exponent < 0 ? 0 : aligned(uint8_t(p.exponent)));
        std::string name = "m" + std::to_string(i) + ".o";
        dir.write(name, o.bytes());
        args.push_back(name);
    }
    std::vector<uint32_t> offsets;
    uint32_t length = 0, base = 0;
    RunResult r = run_linker(args, [&](Linker& lk) {
        LnkSection* s = lnk_section_find(lk, "cseg");
        // The base is read before the loop because each offset is the fragment's final address
        // minus it.
        base = s->base;
        length = s->length;
        for (size_t i = 0; i < c.fragments.size(); ++i) {
            offsets.push_back(fragmentOf(lk, ("m" + std::to_string(i) + ".o").c_str(), "cseg")->address - base);
        }
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(base, c.base);
}

// The lengths include the gaps that stay open. In NegativeGapIsNotFilled the 12-unit fragment
// takes 0 to 11, the next multiple of 8 is 16, and 16 + 3 gives 19. In
// LaterSmallGoesRightAfterTheEntry nothing is left open: 130 + 3 + 5 is 138, and the second small
// fragment goes in front of the first.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkPacking,
    testing::Values(
        PackCase{"InputOrderWithoutAlignment", {{3, -1}, {5, -1}}, {0, 3}, 8, 10},
        // The 130-unit fragment (gap 126) leads; the 3-unit one fills its gap.
        PackCase{"SmallFillsTheGap", {{3, 7}, {130, 7}}, {130, 0}, 133, 128},
        // The gap is 8 - 12: nothing fills it; the 3-unit one is appended aligned.
        PackCase{"NegativeGapIsNotFilled", {{3, 3}, {12, 3}}, {16, 0}, 19, 16},
        // Each small fragment goes right after the entry whose gap takes it.
        PackCase{"LaterSmallGoesRightAfterTheEntry", {{5, 7}, {3, 7}, {130, 7}}, {133, 130, 0}, 138, 128},
        PackCase{"ExponentZeroMeans128", {{1, 0}}, {0}, 1, 128},
        // An unaligned fragment counts as aligned to 1 and sorts behind the
        // one that needs more.
        PackCase{"UnalignedSortsBehind", {{3, -1}, {12, 3}}, {12, 0}, 15, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- free and ordered placement --------------------------------------------------------
// ROM with an absolute section at 10H-1FH (a hole of 16 below it) and the
// sections a (20H units) and b (4 units).
RunResult holeLink(TempDir& dir, const std::string& commands, uint32_t& a, uint32_t& b) {
    ObjectWriter o;
    // The flag 0x10000 makes the section absolute, and the last argument is its address. Its 16
    // units leave a hole that is too small for a but takes b.
    o.section("abs", 8, std::string(16, '\0'), 0x10000, 0x10);
    o.section("a", 8, std::string(0x20, '\0'));
    o.section("b", 8, std::string(4, '\0'));
    dir.write("m.o", o.bytes());
    // The commands follow the object's name in the link command file, so a caller passes complete
    // lines, each with its newline, or an empty string for the default placement.
    dir.write("x.lk", "m.o\n" + commands);
    // The bases reach the caller through the reference parameters, while the diagnostics and the
    // exit code come back in the result.
    return run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        a = lnk_section_find(lk, "a")->base;
        b = lnk_section_find(lk, "b")->base;
    });
}

// Section a needs 20H units, so it skips the hole and takes 20H to 3FH in both links. Only b
// differs: it drops back to 0 when placed freely, and starts at 40H when the order command ties it
// to the end of a.
TEST(LinkPlacement, FirstFitFillsHolesButOrderedSectionsFollowEachOther) {
    TempDir dir;
    uint32_t a = 0, b = 0;
    EXPECT_EQ(holeLink(dir, "", a, b).diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(a, 0x20u);
    EXPECT_EQ(b, 0u) << "the hole before abs holds b";
    EXPECT_EQ(holeLink(dir, "order a, b\n", a, b).diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(a, 0x20u);
    EXPECT_EQ(b, 0x40u) << "b at the end of a even though the hole is large enough";
}

TEST(LinkPlacement, ASectionThatFitsNowhereIsError5AtBase0) {
    TempDir dir;
    // The bases start at 9 so that the expected 0 can only come from the link.
    uint32_t a = 9, b = 9;
    // The range leaves 0 to 0FH and 20H to 2FH around abs. That is 32 units in total, as many as a
    // needs, but in two pieces of 16, and a section is not split.
    RunResult r = holeLink(dir, "range ROM 0:2FH\n", a, b);
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{"TARNLINK-E0005 Error: Not enough space in 'ROM' for 'a'"});
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(r.exit, 1);
    // The directory holds just the two input files, so the failed link has written neither an
    // image nor a map.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"m.o", "x.lk"})) << "no output";
}

TEST(LinkPlacement, RangedSectionsSpanTheirRangeAndPackWithoutAlignment) {
    TempDir dir;
    // The sizes 3 and 12 repeat an aligned packing case from the table above, so the difference in
    // the result comes from the range; the third fragment is empty.
    for (auto [name, size] : {std::pair{"m0.o", 3u}, std::pair{"m1.o", 12u}, std::pair{"m2.o", 0u}}) {
        ObjectWriter o;
        o.section("cseg", 8, std::string(size, '\0'), aligned(3));
        dir.write(name, o.bytes());
    }
    dir.write("x.lk", "m0.o\nm1.o\nm2.o\nrange cseg 8000H:0FFFFH\n");
    uint32_t base = 0, length = 0, m0 = 0, m1 = 0, m2 = 0;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        LnkSection* s = lnk_section_find(lk, "cseg");
        base = s->base;
        length = s->length;
        m0 = fragmentOf(lk, "m0.o", "cseg")->address;
        m1 = fragmentOf(lk, "m1.o", "cseg")->address;
        m2 = fragmentOf(lk, "m2.o", "cseg")->address;
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(base, 0x8000u);
    // The length is that of the range, 8000H to 0FFFFH, not of the 15 units in it.
    EXPECT_EQ(length, 0x8000u);
    EXPECT_EQ(m1, 0x8000u);
    // Fragment m1 leads and ends at 800BH. Alignment to 8 would have moved m0 on to 8010H.
    EXPECT_EQ(m0, 0x800Cu) << "no alignment inside a range";
    EXPECT_EQ(m2, 0x8000u) << "an empty fragment gets the lower bound";
}

TEST(LinkPlacement, FragmentsGoIntoTheFirstRangeThatHoldsThemElseError6) {
    TempDir dir;
    for (auto [name, size] : {std::pair{"m0.o", 6u}, std::pair{"m1.o", 3u}, std::pair{"m2.o", 9u}}) {
        ObjectWriter o;
        // The source name replaces the object's name as the module name, so the lookups and the
        // expected message below say m2.asm, not m2.o.
        o.file(std::string(name, 2) + ".asm");
        o.section("cseg", 8, std::string(size, '\0'));
        dir.write(name, o.bytes());
    }
    // The two ranges hold 8 and 4 units. m0 takes 10H to 15H, which leaves 2 units, so m1 with 3
    // goes to the second range. m2 with 9 fits neither, although ROM itself has plenty of room.
    dir.write("x.lk", "m0.o\nm1.o\nm2.o\nrange ROM 0:0FFH\nrange cseg 10H:17H, 20H:23H\n");
    uint32_t m0 = 0, m1 = 0, m2 = 0, base = 0, length = 0;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        m0 = fragmentOf(lk, "m0.asm", "cseg")->address;
        m1 = fragmentOf(lk, "m1.asm", "cseg")->address;
        m2 = fragmentOf(lk, "m2.asm", "cseg")->address;
        base = lnk_section_find(lk, "cseg")->base;
        length = lnk_section_find(lk, "cseg")->length;
    });
    EXPECT_EQ(r.diagnostics(),
              std::vector<std::string>{"TARNLINK-E0006 Error: Not enough space for 'cseg' from module 'm2.asm'"});
    EXPECT_EQ(m0, 0x10u);
    EXPECT_EQ(m1, 0x20u) << "the rest of the first range is too small";
    EXPECT_EQ(m2, 0x100u) << "behind the highest address of the space";
    EXPECT_EQ(base, 0x10u);
    // A fragment placed after the error still counts: the section reaches from 10H to the end of
    // m2 at 100H + 9.
    EXPECT_EQ(length, 0x109u - 0x10u);
}

TEST(LinkPlacement, AbsoluteCollisionsAreWarnings3And4AndListed) {
    TempDir dir;
    ObjectWriter o;
    // This section takes 0F0H to 0FFH, the last 16 addresses of the space, so both of the
    // following sections collide with it.
    o.section("first", 8, std::string(0x10, '\0'), 0x10000, 0xF0);
    o.section("inside", 8, std::string(8, '\0'), 0x10000, 0xF8);  // ends at 0FFH, the highest address
    o.section("beyond", 8, std::string(8, '\0'), 0x10000, 0xFC);  // ends at 103H
    dir.write("m.o", o.bytes());
    dir.write("x.lk", "m.o\nrange ROM 0:0FFH\n");
    std::vector<std::string> overlaps;
    bool flag = false;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        // The list keeps the order in which the collisions were found. Section beyond is on it
        // too, although its only message is the range warning.
        for (LnkFragment* f = lnk_space_find(lk, "ROM")->overlaps; f; f = f->nextOverlap)
            overlaps.push_back(f->symbol->name);
        flag = lnk_opt(lk, LNK_OPT_OVERLAP);
    });
    EXPECT_EQ(r.diagnostics(), (std::vector<std::string>{
                                   "TARNLINK-W0003 Warning: Absolute section 'inside' overlaps allocation in 'ROM'",
                                   "TARNLINK-W0004 Warning: Absolute section 'beyond' outside range of 'ROM'"}));
    EXPECT_EQ(overlaps, (std::vector<std::string>{"inside", "beyond"}));
    EXPECT_TRUE(flag);
    EXPECT_EQ(r.exit, 0) << "the placement asked for stays";
}

// The group's members take 1000H to 1004H and 1005H to 1007H. The value of "top of" is the last
// address in use, not the one after it, so gt is 1007H. Section c itself goes freely to 0 to 0FH,
// which is why the second copy starts at 10H.
TEST(LinkPlacement, LocatedGroupsAndCopies) {
    TempDir dir;
    ObjectWriter o;
    o.section("a", 8, std::string(5, '\0'));
    o.section("b", 8, std::string(3, '\0'));
    o.section("c", 8, std::string(0x10, '\0'));
    dir.write("m.o", o.bytes());
    dir.write("x.lk",
              "m.o\ngroup g = a, b\nlocate g 1000H\ncopy c ROM at 2000H\ncopy c ROM\n"
              "define gb = base of g\ndefine gt = top of g\ndefine cb = copy base c\n");
    uint32_t a = 0, b = 0, c1 = 0, c2 = 0, gb = 0, gt = 0, cb = 0;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        a = lnk_section_find(lk, "a")->base;
        b = lnk_section_find(lk, "b")->base;
        // The copies are sections of their own, named by a running number and the section they
        // copy. With two copies of c, "copy base" is expected to give the address of the first.
        c1 = lnk_section_find(lk, "$Copy1.c")->base;
        c2 = lnk_section_find(lk, "$Copy2.c")->base;
        gb = valueOf(lk, "gb");
        gt = valueOf(lk, "gt");
        cb = valueOf(lk, "cb");
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(a, 0x1000u);
    EXPECT_EQ(b, 0x1005u) << "members one after another";
    EXPECT_EQ(c1, 0x2000u);
    EXPECT_EQ(c2, 0x10u) << "an unlocated copy goes where it fits, after c";
    EXPECT_EQ(gb, 0x1000u);
    EXPECT_EQ(gt, 0x1007u);
    EXPECT_EQ(cb, 0x2000u);
}

// A group that no locate or range command places is one block of its
// members, one after another, in the first free memory of its space that
// holds it; the sections placed freely afterwards go around it.
TEST(LinkPlacement, AGroupWithoutLocateOrRangeIsOneBlockOfItsMembers) {
    {
        TempDir dir;
        ObjectWriter a, b;
        a.section(".text", 8, std::string(6, '\0'));
        a.section(".data", 8, std::string(2, '\0'));
        b.section(".text", 8, std::string(1, '\0'));
        b.section(".data", 8, std::string(3, '\0'));
        dir.write("a.o", a.bytes());
        dir.write("b.o", b.bytes());
        dir.write("x.lk", "a.o\nb.o\ngroup g1 = .data\ndefine gb = base of g1\ndefine gt = top of g1\n");
        // The values expected to be 0 start at 9, so that a link that never sets them fails the
        // test.
        uint32_t data = 9, dataLength = 0, text = 0, bText = 0, gb = 9, gt = 0;
        RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
            data = lnk_section_find(lk, ".data")->base;
            dataLength = lnk_section_find(lk, ".data")->length;
            text = lnk_section_find(lk, ".text")->base;
            bText = fragmentOf(lk, "b.o", ".text")->address;
            gb = valueOf(lk, "gb");
            gt = valueOf(lk, "gt");
        });
        EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(data, 0u);
        EXPECT_EQ(dataLength, 5u);
        EXPECT_EQ(text, 5u) << ".text follows the group";
        // The group takes 0 to 4, the .text of a.o 5 to 10, and that of b.o follows at 11.
        EXPECT_EQ(bText, 11u);
        EXPECT_EQ(gb, 0u);
        EXPECT_EQ(gt, 4u);
    }
    // Around an absolute section at 0, two groups and the alignment of a
    // member: g takes 8 to 14, h (aligned to 16) 16 to 31, and the one-unit
    // section d fills the hole at 15.
    TempDir dir;
    ObjectWriter o;
    o.section("abs", 8, std::string(8, '\0'), 0x10000, 0);
    o.section("a", 8, std::string(5, '\0'));
    o.section("b", 8, std::string(2, '\0'));
    // Exponent 4 asks for a multiple of 16. The group g ends at 14, so h cannot start at 15, and
    // that one unit is left for d.
    o.section("c", 8, std::string(0x10, '\0'), aligned(4));
    o.section("d", 8, std::string(1, '\0'));
    dir.write("m.o", o.bytes());
    dir.write("x.lk", "m.o\ngroup g = a, b\ngroup h = c\n");
    std::map<std::string, uint32_t> bases;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        for (const char* name : {"a", "b", "c", "d"}) bases[name] = lnk_section_find(lk, name)->base;
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(bases, (std::map<std::string, uint32_t>{{"a", 8}, {"b", 13}, {"c", 16}, {"d", 15}}));
}

TEST(LinkPlacement, SymbolValuesAndDefines) {
    TempDir dir;
    ObjectWriter o;
    // Takes 0 to 2FH, so that cseg starts at 30H and a value that was not relocated differs from
    // the expected one.
    int pre = o.section("pre", 8, std::string(0x30, '\0'));
    int code = o.section("cseg", 8, std::string(8, '\0'));
    (void)pre;
    o.global("start", code, 4);
    o.absolute("fixed", 0x1234);
    // The value 6 is an offset in cseg, so the static must end up at 30H + 6 = 36H.
    o.symbol("local", 6, int16_t(code), 4, 3);  // a static with a type
    dir.write("m.o", o.bytes());
    // The defines are evaluated in the order of the commands, so late meets early before it has a
    // value. That is the one error, and early still gets start + 2 = 36H afterwards.
    dir.write("x.lk", "m.o\ndefine late = early + 1\ndefine early = start + 2\ndefine last = top of cseg\n");
    uint32_t start = 0, fixed = 0, early = 0, top = 0, local = 0;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        start = valueOf(lk, "start");
        fixed = valueOf(lk, "fixed");
        early = valueOf(lk, "early");
        top = valueOf(lk, "last");
        // Leaves the value of the last static in the list. The check relies on local being that
        // one, so adding statics to this object needs a search by name.
        for (LnkSymbol* s = lk.statics; s; s = s->nextStatic) local = s->value;
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{"TARNLINK-E0040 Error: Symbol 'early' is forward referenced"});
    EXPECT_EQ(start, 0x34u);
    EXPECT_EQ(fixed, 0x1234u);
    EXPECT_EQ(early, 0x36u);
    EXPECT_EQ(top, 0x37u);
    EXPECT_EQ(local, 0x36u);
}

// ---- frame overlay --------------------------------------------------------------------
struct Frame {
    std::string name;
    uint32_t size;
};
// One call graph and the layout expected of it. Callers, and the names in shared and alone, must
// be listed in frames; a callee need not be, which is how a call to an undefined frame is made.
struct OverlayCase {
    const char* name;
    uint16_t magic;
    uint8_t code;
    std::vector<Frame> frames;
    std::vector<std::pair<std::string, std::string>> calls;  // caller, callee
    std::vector<std::pair<std::string, std::string>> shared;  // frames with the same base
    std::vector<std::string> alone;                           // frames that share with nothing
    std::vector<std::string> diagnostics;
};
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class LinkFrameOverlay : public testing::TestWithParam<OverlayCase> {};

// Builds one object with a section per frame and a $XRef section that lists the calls, links it
// and compares the bases. Only equal bases and separate memory are checked, not exact addresses,
// so the cases do not depend on where the overlay starts.
TEST_P(LinkFrameOverlay, FramesAtOneCallDepthShareMemory) {
    const OverlayCase& c = GetParam();
    TempDir dir;
    ObjectWriter o(c.magic, c.magic == 0x8C00 ? 0 : 0x80);
    std::map<std::string, uint32_t> symbols;
    std::vector<int> sections;
    for (const Frame& f : c.frames) {
        // Frame sizes are in units. With magic 0x8C00 a unit is two bytes, so the section data
        // doubles while the size given to the section symbol stays in units.
        uint8_t width = c.magic == 0x8C00 ? 2 : 1;
        uint8_t code = c.code;
        // The prefix .1 marks the frames of the second bank, which need a section code of their
        // own; the others keep the code of the case.
        if (c.magic == 0x8C00 && f.name.rfind(".1", 0) == 0) code = 4;
        sections.push_back(o.section(f.name, code, std::string(f.size * width, '\0'), 0x04));
    }
    for (size_t i = 0; i < c.frames.size(); ++i) {
        symbols[c.frames[i].name] = o.sectionSymbol(sections[i], c.frames[i].size);
    }
    std::vector<std::pair<uint32_t, uint32_t>> list;
    for (const auto& [from, to] : c.calls) {
        // A callee without a frame becomes an external symbol, created once however many calls
        // name it. Callers get no such treatment: an unlisted one would silently become symbol 0
        // in the next line.
        if (!symbols.count(to)) symbols[to] = o.external(to);
        list.emplace_back(symbols[from], symbols[to]);
    }
    int xref = o.section("$XRef", 128, pairs(list));
    // The size counts four bytes for each call, so a case with three calls gives 12.
    o.sectionSymbol(xref, uint32_t(list.size() * 4));
    dir.write("f.o", o.bytes());
    std::map<std::string, std::pair<uint32_t, uint32_t>> placed;  // base, length
    RunResult r = run_linker({"-q", "f.o"}, [&](Linker& lk) {
        for (const Frame& f : c.frames) {
            LnkSection* s = lnk_section_find(lk, f.name.c_str());
            placed[f.name] = {s->base, s->length};
        }
    });
    EXPECT_EQ(r.diagnostics(), c.diagnostics);
    for (const auto& [x, y] : c.shared) EXPECT_EQ(placed[x].first, placed[y].first) << x << " and " << y;
    for (const std::string& x : c.alone) {
        for (const auto& [y, at] : placed) {
            if (x == y) continue;
            // Two frames are apart when one ends at or before the start of the other, so adjacent
            // frames pass. The comparison sees only addresses, not the space they belong to.
            bool apart = placed[x].first + placed[x].second <= at.first || at.first + at.second <= placed[x].first;
            EXPECT_TRUE(apart) << x << " overlaps " << y;
        }
    }
}

// Frames share a base when their longest call paths from the main frame are equally long. In
// LongestPathDecidesTheDepth, ._g is called by ._main and by ._f; the longer path puts it below
// ._f, so only ._f and ._h share. In the cases that expect an error no frames share, even ._f and
// ._g at the same depth in CallingItself. An unreferenced frame is just a warning and does not
// stop the others from sharing.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkFrameOverlay,
    testing::Values(
        OverlayCase{"SameDepthSharesDeeperDoesNot",
                    0x8180, 2,
                    {{"._main", 2}, {"._f", 6}, {"._g", 10}, {"._h", 4}},
                    {{"._main", "._f"}, {"._main", "._g"}, {"._f", "._h"}},
                    {{"._f", "._g"}},
                    {"._main", "._h"},
                    {}},
        OverlayCase{"LongestPathDecidesTheDepth",
                    0x8180, 2,
                    {{"._main", 2}, {"._f", 6}, {"._g", 4}, {"._h", 3}},
                    {{"._main", "._f"}, {"._main", "._g"}, {"._f", "._g"}, {"._main", "._h"}},
                    {{"._f", "._h"}},
                    {"._main", "._g"},
                    {}},
        OverlayCase{"RecursionThroughAnotherFrame",
                    0x8180, 2,
                    {{"._main", 2}, {"._f", 6}, {"._g", 10}},
                    {{"._main", "._f"}, {"._f", "._g"}, {"._g", "._f"}},
                    {},
                    {"._main", "._f", "._g"},
                    {"TARNLINK-E0038 Error: frame '._g' called recursively by frame '._f'"}},
        OverlayCase{"CallingItself",
                    0x8180, 2,
                    {{"._main", 2}, {"._f", 6}, {"._g", 10}},
                    {{"._main", "._f"}, {"._main", "._g"}, {"._f", "._f"}},
                    {},
                    {"._main", "._f", "._g"},
                    {"TARNLINK-E0038 Error: frame '._f' called recursively by frame '._f'"}},
        OverlayCase{"UnreferencedFrameStandsAlone",
                    0x8180, 2,
                    {{"._main", 2}, {"._f", 6}, {"._g", 10}, {"._u", 5}},
                    {{"._main", "._f"}, {"._main", "._g"}},
                    {{"._f", "._g"}},
                    {"._u", "._main"},
                    {"TARNLINK-W0009 Warning: Frame '._u' is unreferenced"}},
        OverlayCase{"NoMainFrame",
                    0x8180, 2,
                    {{"._start", 2}, {"._f", 6}, {"._g", 10}},
                    {{"._start", "._f"}, {"._start", "._g"}},
                    {},
                    {"._f", "._g"},
                    {"TARNLINK-E0037 Error: '._main' frame definition not found"}},
        OverlayCase{"CalleeWithoutFrame",
                    0x8180, 2,
                    {{"._main", 2}, {"._f", 6}},
                    {{"._main", "._nowhere"}},
                    {},
                    {"._main", "._f"},
                    {"TARNLINK-E0037 Error: '._nowhere' frame definition not found"}},
        // Z89C00: the frames of each bank (".0" in RAM0, ".1" in RAM1) are
        // overlaid among themselves.
        OverlayCase{"TwoBanksOfZ89C00",
                    0x8C00, 2,
                    {{".0_main", 2}, {".0a", 4}, {".0b", 2}, {".1a", 3}, {".1b", 5}},
                    {{".0_main", ".0a"}, {".0_main", ".0b"}, {".0_main", ".1a"}, {".0_main", ".1b"}},
                    {{".0a", ".0b"}, {".1a", ".1b"}},
                    {".0_main"},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnlink::test

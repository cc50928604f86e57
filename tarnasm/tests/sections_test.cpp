// Sections, runs and emission in both passes, branch relaxation, layout,
// relocations, line numbers and call pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnrt/search.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/directives.h"
#include "tarnasm/driver.h"
#include "tarnasm/expr.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

class Sections : public ::testing::Test {};

std::string nops(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += " NOP\n";
    return s;
}

TEST_F(Sections, ATargetOutOfReachOfDjnzAndJr) {
    // "far" lies 130 bytes after the branch.
    std::string body = nops(64) + "mid:\n" + nops(64) + "far: NOP\nlater: NOP\n";
    AssemblyImage djnz = assemble_image(" DJNZ far\n" + body, {"-pZ180"});
    EXPECT_EQ(diagnostics(djnz.run.output),
              std::vector<std::string>{"t.asm: line 0001: TARNASM-E0074 Error: Effective address operand out of range"});
    AssemblyImage jr = assemble_image(" JR far\n" + body, {"-pZ180"});
    EXPECT_EQ(diagnostics(jr.run.output),
              std::vector<std::string>{"t.asm: line 0001: TARNASM-E0073 Error: Operand out of range"});
    EXPECT_EQ(jr.text().size(), 132u);
}

TEST_F(Sections, UnderRelaxationAFarJrBecomesAJumpAndLaterLabelsMove) {
    // The loads use two equates before pass 2 defines them: they carry the
    // values that the relaxation gave them.
    std::string source = "start: JR far\n JR start\n LD HL,next\n LD DE,span\n" + nops(56) + "mid:\n" + nops(64) +
                         "far: NOP\nlater: NOP\nspan .equ later-mid\nnext .equ far+1\n";
    uint32_t mid = 0, far = 0, later = 0;
    bool sorted = true, tailIsLast = false;
    AssemblyImage image = assemble_image(source, {"-pZ180", "-J"}, [&](Assembler& a) {
        mid = label_value(a, "mid");
        far = label_value(a, "far");
        later = label_value(a, "later");
        AsmSection* text = asm_section_find(a, ".text", false)->section;
        AsmSymbol* last = nullptr;
        for (AsmSymbol* l = text->labels; l; l = l->next_label) {
            if (last && last->value.u > l->value.u) sorted = false;
            last = l;
        }
        tailIsLast = text->labels_tail == last;
    });
    EXPECT_EQ(image.run.exit, 0) << image.run.output;
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    EXPECT_EQ(mid, 67u);
    EXPECT_EQ(far, 131u);
    EXPECT_EQ(later, 132u);
    EXPECT_TRUE(sorted);
    EXPECT_TRUE(tailIsLast);
    std::vector<uint8_t> text = image.text();
    ASSERT_EQ(text.size(), 133u);
    EXPECT_EQ(hex({text.begin(), text.begin() + 11}), "C3 83 00 18 FB 21 84 00 11 41 00");
    ASSERT_NE(image.section(".text"), nullptr);
    EXPECT_EQ(image.section(".text")->relocations,
              (std::vector<RelocationImage>{{1, 2, 16, ".text", 0}, {6, 2, 16, ".text", 0}}));
}

TEST_F(Sections, AGrowthThatPushesAnotherBranchOutOfReachGrowsItToo) {
    // The first jump reaches "target" exactly until the second one grows.
    std::string tail = nops(125) + "target: NOP\n";
    AssemblyImage grown = assemble_image(" JR target\n JR ext##\n" + tail, {"-pZ180", "-J", "-P"});
    EXPECT_EQ(diagnostics(grown.run.output), std::vector<std::string>{});
    std::vector<uint8_t> text = grown.text();
    ASSERT_EQ(text.size(), 132u);
    EXPECT_EQ(hex({text.begin(), text.begin() + 6}), "C3 83 00 C3 00 00");
    AssemblyImage near = assemble_image(" JR target\n JR target\n" + tail, {"-pZ180", "-J"});
    std::vector<uint8_t> nearText = near.text();
    ASSERT_GE(nearText.size(), 4u);
    EXPECT_EQ(hex({nearText.begin(), nearText.begin() + 4}), "18 7F 18 7D");
}

TEST_F(Sections, EveryRelaxedJumpReachesItsLabel) {
    // Many jumps to labels before and after them, in Z80 and ADL mode: each
    // comes out short when it reaches and long otherwise, and both passes
    // agree on every location.
    for (bool adl : {false, true}) {
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        const int count = 120;
        std::string source = adl ? " .ASSUME ADL=1\n" : "";
        std::vector<int> targets;
        for (int i = 0; i < count; ++i) {
            int target = int(next(count));
            targets.push_back(target);
            static const char* const kConditions[] = {"", "NZ,", "Z,", "NC,", "C,"};
            source += "l" + std::to_string(i) + ": NOP\nj" + std::to_string(i) + ": JR " + kConditions[next(5)] + "l" +
                      std::to_string(target) + "\n" + nops(int(next(9)));
        }
        std::vector<uint32_t> labels, jumps;
        AssemblyImage image = assemble_image(source, {"-peZ80", "-J"}, [&](Assembler& a) {
            for (int i = 0; i < count; ++i) {
                labels.push_back(label_value(a, ("l" + std::to_string(i)).c_str()));
                jumps.push_back(label_value(a, ("j" + std::to_string(i)).c_str()));
            }
        });
        ASSERT_EQ(image.run.exit, 0) << image.run.output;
        std::vector<uint8_t> text = image.text();
        int longForms = 0;
        for (int i = 0; i < count; ++i) {
            uint32_t at = jumps[i];
            ASSERT_LT(at + 4, text.size() + 1);
            uint8_t op = text[at];
            uint32_t reached;
            if (op == 0x18 || (op & 0xE7) == 0x20) {
                reached = at + 2 + uint32_t(int32_t(int8_t(text[at + 1])));
            } else {
                ASSERT_TRUE(op == 0xC3 || (op & 0xE7) == 0xC2) << i;
                reached = text[at + 1] | (text[at + 2] << 8) | (adl ? text[at + 3] << 16 : 0);
                int32_t distance = int32_t(labels[targets[i]] - (at + 2));
                EXPECT_TRUE(distance < -128 || distance > 127) << "needlessly long: " << i;
                ++longForms;
            }
            EXPECT_EQ(reached, labels[targets[i]]) << "jump " << i << (adl ? " (ADL)" : "");
        }
        EXPECT_GT(longForms, 10);
        EXPECT_LT(longForms, count);
    }
}

TEST_F(Sections, AnAlignedRunAbsorbsGrowthInItsGap) {
    // The jumps end at 6, "aligned" starts at 8 after a gap of 2 bytes.
    auto alignedAt = [](int jumps, std::vector<std::string> options) {
        std::string source;
        for (int i = 0; i < jumps; ++i) source += " JR ext##\n";
        source += nops(6 - 2 * jumps) + " .align 4\naligned: NOP\nafter: NOP\n";
        uint32_t aligned = 0, after = 0;
        options.insert(options.end(), {"-pZ180", "-J", "-P"});
        AssemblyImage image = assemble_image(source, options, [&](Assembler& a) {
            aligned = label_value(a, "aligned");
            after = label_value(a, "after");
        });
        EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{}) << jumps;
        EXPECT_EQ(after, aligned + 1);
        return aligned;
    };
    EXPECT_EQ(alignedAt(0, {}), 8u);
    EXPECT_EQ(alignedAt(1, {}), 8u);  // grows by 1 into the gap of 2
    EXPECT_EQ(alignedAt(2, {}), 8u);  // grows by 2: the gap is used up
    EXPECT_EQ(alignedAt(3, {}), 12u);  // grows by 3: the run moves by 4
}

TEST_F(Sections, ARunFixedByOrgNeverMoves) {
    std::string source = " JR ext##\nbefore: NOP\n .org 100h\nfixed: NOP\n JR fixed\n";
    uint32_t before = 0, fixed = 0;
    AssemblyImage image = assemble_image(source, {"-pZ180", "-J", "-P"}, [&](Assembler& a) {
        before = label_value(a, "before");
        fixed = label_value(a, "fixed");
    });
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    EXPECT_EQ(before, 3u);
    EXPECT_EQ(fixed, 0x100u);
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, 5);
    EXPECT_EQ(hex(text->bytes), "C3 00 00 00 00 18 FD");
    EXPECT_EQ(text->pieces, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 4}, {0x100, 3}}));
}

// The runs of a section that `.org` made overlap: a branch grows in the run
// it was emitted in, each of two branches at one location keeps its own
// size, and a label of the first run stays when a branch of another run
// grows.
TEST_F(Sections, BranchesGrowInTheirOwnRunWhereRunsOverlap) {
    // The second JR needs 4 bytes and writes over the first; the first keeps 2.
    AssemblyImage two = assemble_image(" JR aa\n .org 0\n JR bb\n .blkb 300\nbb: NOP\naa .equ 0\n", {"-pZ380"});
    EXPECT_EQ(diagnostics(two.run.output), std::vector<std::string>{});
    std::vector<uint8_t> text = two.text();
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(hex({text.begin(), text.begin() + 4}), "DD 18 2C 01");
    // The first run (at 100h, before any .org) does not move for the JR at 0.
    uint32_t first = 0;
    AssemblyImage runs = assemble_image(
        " .define abs,org=100h\n .sect abs\nfirst: NOP\n .org 0\n JR 1234h\n .org 50h\n NOP\n", {"-pZ380"},
        [&](Assembler& a) { first = label_value(a, "first"); });
    EXPECT_EQ(diagnostics(runs.run.output), std::vector<std::string>{});
    EXPECT_EQ(first, 0x100u);
    const SectionImage* abs = runs.section("abs");
    ASSERT_NE(abs, nullptr);
    EXPECT_EQ(abs->pieces, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 4}, {0x50, 1}, {0x100, 1}}));
}

// A section that a section operand makes is like the section .text stands
// for; the Z8 with the Z89C00 has none, and the section is like "code",
// where that target starts.
TEST_F(Sections, ANewSectionWithoutDotTextIsLikeTheStartSection) {
    AssemblyImage image = assemble_image(" .sect other\n NOP\n .word 1234h\n", {"-pZ89C65"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    const SectionImage* other = image.section("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(hex(other->bytes), "FF 12 34");
}

// Pass 2 starts in the section pass 1 started in, also when nothing was
// emitted there and the layout leaves it out: what pass 1 reserved there
// before switching, pass 2 reserves there too.
TEST_F(Sections, PassTwoStartsWherePassOneDid) {
    struct Case {
        const char* name;
        const char* source;
        const char* processor;
        const char* section;
        const char* bytes;
    };
    const Case cases[] = {
        {"space, then a section that a section operand makes", " ds 4\n .sect s\n NOP\n", "-pZ8", "s", "FF"},
        {"the same on the Z180", " ds 4\n .sect s\n NOP\n", "-pZ180", "s", "00"},
        {"space in \"code\", then .text", " blkb 2\n .text\n .byte 1\n", "-pZ8", ".text", "01"},
    };
    for (const Case& c : cases) {
        AssemblyImage image = assemble_image(c.source, {c.processor});
        EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{}) << c.name;
        const SectionImage* s = image.section(c.section);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(hex(s->bytes), c.bytes) << c.name;
    }
}

// Section names are found without regard to case, among many sections
// and after the layout reordered them; a name that differs from a
// section's only in case is that section's (once two sections, and pass 2
// found the other one: the internal error).
TEST_F(Sections, SectionNamesAreFoundWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> messages;
        std::vector<std::pair<std::string, std::string>> sections;  // name, bytes
    };
    const Case cases[] = {
        {"a section operand in other case", " .sect abc\n nop\n .sect ABC\n .byte 1\n .sect Abc\n .byte 2\n", {},
         {{"abc", "00 01 02"}}},
        {"a predefined section in other case", " .sect TEXT\n .byte 3\n .sect .DATA\n .byte 4\n", {},
         {{"text", "03"}, {".data", "04"}}},
        {"a .define in other case, the first one in another space",
         " .define abc, space=intio\n .define ABC\n .sect abc\n nop\n nop\n .sect ABC\n .byte 1\n .sect abc\n"
         " .byte 2\n",
         {at(2, "TARNASM-E0011 Error: Label 'ABC' is already defined")}, {{"abc", "00 00 01 02"}}},
        {"a .frame in other case", " .sect fr1\n .byte 5\n .frame fa,FR1,rom\n .byte 6\n",
         {at(3, "TARNASM-E0011 Error: Label 'FR1' is already defined")}, {{"fr1", "05 06"}}},
    };
    for (const Case& c : cases) {
        AssemblyImage image = assemble_image(c.source, {"-pZ180"});
        EXPECT_EQ(diagnostics(image.run.output), c.messages) << c.name;
        EXPECT_EQ(image.run.exit, c.messages.empty() ? 0 : 1) << c.name;
        size_t named = 0;
        for (const SectionImage& s : image.sections) {
            for (const auto& [name, bytes] : c.sections) {
                if (!tarnrt::equal_nocase(s.name.c_str(), name.c_str())) continue;
                ++named;
                EXPECT_EQ(s.name, name) << c.name;
                EXPECT_EQ(hex(s.bytes), bytes) << c.name << ": " << name;
            }
        }
        EXPECT_EQ(named, c.sections.size()) << c.name << ": one section of each name";
    }
    // Many sections, each found again after the others were made.
    std::string many;
    for (int i = 0; i < 300; ++i) many += " .sect s" + std::to_string(i) + "\n .byte " + std::to_string(i % 256) + "\n";
    for (int i = 0; i < 300; i += 7) many += " .sect S" + std::to_string(i) + "\n .byte 255\n";
    AssemblyImage image = assemble_image(many, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    for (int i = 0; i < 300; ++i) {
        const SectionImage* s = image.section("s" + std::to_string(i));
        ASSERT_NE(s, nullptr) << i;
        std::vector<uint8_t> bytes{uint8_t(i % 256)};
        if (i % 7 == 0) bytes.push_back(255);
        EXPECT_EQ(s->bytes, bytes) << i;
    }
}

TEST_F(Sections, ReservedSpaceTakesNoRoomInTheBuffer) {
    std::string source = " NOP\ngap .space 16\n NOP\n .sect bss1\nonly .space 8\n";
    uint32_t gap = 0, only = 0;
    AssemblyImage image = assemble_image(source, {"-pZ180"}, [&](Assembler& a) {
        gap = label_value(a, "gap");
        only = label_value(a, "only");
    });
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    EXPECT_EQ(gap, 1u);
    EXPECT_EQ(only, 0u);
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(hex(text->bytes), "00 00");
    EXPECT_EQ(text->pieces, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {3, 0}, {3, 1}}));
    const SectionImage* bss = image.section("bss1");
    ASSERT_NE(bss, nullptr);
    EXPECT_EQ(bss->size, 0u);
    EXPECT_EQ(bss->space, SPACE_ANY);
    EXPECT_EQ(bss->pieces, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}}));
    // One address/length pair (4 units) for each of the four pieces.
    const SectionImage* pad = image.section("$Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->size, 16u);
}

// `.org` back over earlier data, with a reserved block in between: the later
// bytes overwrite the earlier ones at the same addresses (once ended in the
// internal error, or gave each address two places and a second, zero HEX
// record).
TEST_F(Sections, DataPlacedAgainOverEarlierDataSharesItsBytesAcrossAReservedBlock) {
    struct Case {
        const char* name;
        const char* source;
        const char* processor;
        const char* section;
        const char* bytes;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    };
    const Case cases[] = {
        {"a byte over the first of two", " .byte 1,2\n .org 0\n blkb 2\n .org 0\n .byte 5\n", "-pZ180", ".text",
         "05 02", {{0, 2}, {0, 0}}},
        {"code after the block, then over the start", " .word 1234h\n .org 0\n blkb 2\n inc a\n .org 0\n dec a\n",
         "-pZ180", ".text", "3D 12 3C", {{0, 2}, {0, 0}, {2, 1}}},
        {"the same on the Z8, words high byte first", " .word 1234h\n .org 0\n blkb 2\n nop\n .org 0\n nop\n",
         "-pZ86C95", "code", "FF 34 FF", {{0, 2}, {0, 0}, {2, 1}}},
        {"a longer run over a shorter one", " .byte 1\n .org 0\n blkb 1\n .org 0\n .byte 7,8,9\n", "-pZ180", ".text",
         "07 08 09", {{0, 3}, {0, 0}}},
    };
    for (const Case& c : cases) {
        AssemblyImage image = assemble_image(c.source, {c.processor});
        EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(image.run.exit, 0) << c.name;
        const SectionImage* s = image.section(c.section);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(hex(s->bytes), c.bytes) << c.name;
        EXPECT_EQ(s->pieces, c.pieces) << c.name;
    }
}

TEST_F(Sections, LayoutDropsUnusedPredefinedSectionsAndGroupsBySpace) {
    // Nothing goes into EXTIO or .data; INTIO and a new section are used.
    std::string source = " NOP\n .sect mine\n .byte 1\n .sect INTIO\n .byte 2,3\n .sect \".text\"\n NOP\n";
    AssemblyImage image = assemble_image(source, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    std::vector<std::string> names;
    for (const SectionImage& s : image.sections) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"INTIO", ".text", "mine"}));
    EXPECT_EQ(hex(image.section(".text")->bytes), "00 00");
    EXPECT_EQ(hex(image.section("INTIO")->bytes), "02 03");
}

TEST_F(Sections, ASectionSwitchStartsTheEz80InZ80Mode) {
    AssemblyImage image = assemble_image(" .ASSUME ADL=1\n LD HL,0\n .sect \".text\"\n LD HL,0\n", {"-peZ80"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    EXPECT_EQ(hex(image.text()), "21 00 00 00 21 00 00");
}

TEST_F(Sections, RelocationsAreKeptInAddressOrder) {
    std::string source = " .org 10h\n LD HL,x\n .org 0\n LD HL,x\nx: NOP\n";
    AssemblyImage image = assemble_image(source, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->relocations.size(), 0u) << "labels of an absolute section need none";
    AssemblyImage relocated = assemble_image(" .sect two\n .org 10h\n LD HL,ext##\n .org 0\n LD HL,ext##\n", {"-pZ180", "-P"});
    const SectionImage* two = relocated.section("two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->relocations, (std::vector<RelocationImage>{{1, 2, 16, "ext", 0}, {0x11, 2, 16, "ext", 0}}));
}

TEST_F(Sections, AlignmentFillPadsToTheNextMultipleOf128) {
    std::string source = nops(130) + " .align\nend:\n";
    uint32_t end = 0;
    AssemblyImage image = assemble_image(source, {"-pZ180"}, [&](Assembler& a) { end = label_value(a, "end"); });
    EXPECT_EQ(end, 256u);
    EXPECT_EQ(image.text().size(), 256u);
}

TEST_F(Sections, LineNumbersWithG) {
    AssemblyImage image = assemble_image(" NOP\n\n LD A,1\nlab:\n NOP\n", {"-pZ180", "-g"});
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lines, (std::vector<std::pair<uint32_t, int32_t>>{{0, 0}, {0, 1}, {1, 3}, {3, 5}}));
}

TEST_F(Sections, CallPairsFillTheXRefSection) {
    // The default target has "$XRef": 8 bytes, 4 units, per pair.
    AssemblyImage image = assemble_image(" .extern fa, fb\n .fcall fa\n .fcall fb\n", {});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    const SectionImage* xref = image.section("$XRef");
    ASSERT_NE(xref, nullptr);
    EXPECT_EQ(xref->size, 8u);
    EXPECT_EQ(xref->bytes.size(), 16u);
    // A target without it records nothing.
    AssemblyImage z180 = assemble_image(" .extern fa\n .fcall fa\n", {"-pZ180"});
    EXPECT_EQ(z180.section("$XRef"), nullptr);
}

// Direct checks of the interface, outside a whole run.
class SectionInterface : public ::testing::Test {
protected:
    void SetUp() override {
        asm_run_start(a);
        a.targets.chosen = builtin_target_find(a, "Z180");
        pass_begin(a, 1);
    }
    TestAssembler a;
    std::string& output_ = a.output;
};

TEST_F(SectionInterface, LineNumberRules) {
    a.pass = 2;
    AsmSection* s = a.sections.current;
    line_number_record(a, 7, 4);
    line_number_record(a, 7, 6);  // the same line: nothing
    line_number_record(a, 9, 8);
    line_number_record(a, 8, 5);  // an earlier address: inserted in order
    std::vector<std::pair<uint32_t, int32_t>> lines;
    for (LineNumberEntry* e = s->lines_head; e; e = e->next) lines.emplace_back(e->address, e->line);
    EXPECT_EQ(lines, (std::vector<std::pair<uint32_t, int32_t>>{{0, 0}, {4, 7}, {5, 8}, {8, 9}}));
    EXPECT_EQ(s->line_count, 4u);
}

int32_t swingingRelax(BackendContext&, DeferredBranch* branch, const AsmExprValue&, int32_t*) {
    return branch->grown > 0 ? -1 : 1;
}

TEST_F(SectionInterface, RelaxationThatNeverSettlesEndsTheRunNamingTheBranch) {
    auto* leaf = pool_new<AsmExprNode>(POOL_PASS);
    leaf->value = pool_new<AsmExprValue>(POOL_PASS);
    leaf->value->cls = CLASS_ABSOLUTE;
    leaf->value->type = TYPE_INT;
    emit_byte(a, 0x18);
    emit_byte(a, 0);
    a.sections.current->location -= 2;
    a.streams.current->display_name = "t.asm";
    a.streams.current->line = 7;
    branch_defer(a, leaf);
    a.streams.current->line = 40;  // the end of the source
    a.sections.current->location += 2;
    a.processor.relax_fn = swingingRelax;
    pieces_close(a);
    int code = 0;
    try {
        relax_until_stable(a);
    } catch (const RunExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 15);
    EXPECT_EQ(output_, "t.asm: line 0007: TARNASM-F0002 Fatal: The sizes of the relative branches do not settle: this "
                       "branch changes size in every round of the layout\n");
}

TEST_F(SectionInterface, EmissionOutsideTheBufferIsAFatalError) {
    emit_byte(a, 0);
    pieces_close(a);
    relax_until_stable(a);
    section_layout(a);
    section_buffers_allocate(a);
    a.pass = 2;
    emit_byte(a, 0);
    int code = 0;
    try {
        emit_byte(a, 0);  // one unit more than pass 1 emitted
    } catch (const RunExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 15);
}

TEST_F(SectionInterface, ABackEndTypeOutsideTheTableIsAFatalError) {
    for (int32_t type : {0, 14}) {
        int code = 0;
        try {
            select_backend(a, type);
        } catch (const RunExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 15) << type;
    }
}

}  // namespace
}  // namespace tarnasm::test

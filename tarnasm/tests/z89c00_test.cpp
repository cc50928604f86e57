// The Z89C00 back-end: example encodings, the other shapes of its
// forms, banks and post-modifiers, the default target, relocatable fields,
// and its messages with their numbers and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "wordcheck.h"

namespace tarnasm::test {
namespace {

// Instructions go to the section "code" that the target makes current.
void check(const std::vector<WordCase>& cases) { check_words("Z89C00", "code", cases); }

TEST(Z89C00, EncodingExamples) {
    // A two-pointer MPYA without a bank switch has bit 0100h set (9701), and OFF clears it (9601).
    // The one-pointer form is the other way round: MLD without a switch gives A410, and the bit
    // appears only with ON, as in A530 further down.
    check({
        {" INC A\n", "9004"},
        {" INC nc, A\n", "9044"},
        {" INC X\n", "9004", {"E0095"}},
        {" JP 1234h\n", "4C00 1234"},
        {" CALL z, 10h\n", "4950 0010"},
        {" ADD A, #5\n", "9805"},
        {" ADD A, #300\n", "8800 012C"},
        {" ADD A, #n\nn .equ 5\n", "8800 0005"},
        {" ADD A, #0.5\n", "8800 4000"},
        {" ADD A, #1.0\n", "8800 0000", {"E0083"}},
        {" ADD A, D1\n", "8207"},
        {" ADD A, D1:1\n", "8307"},
        {" ADD A, P1\n", "9201", {"E0098"}},
        {" ADD A, @P2:0+LOOP\n", "820E"},
        {" ADD A, @P2:0-\n", "8202", {"E0106"}},
        {" LD X, X\n", "0011", {"E0127"}},
        {" LD EXT1, EXT2\n", "009A", {"E0125"}},
        {" LD A, 100h\n", "0700"},
        {" LD 20h, A\n", "0E20"},
        {" LD P1:1, #300\n", "1D2C"},
        {" LD P1:0, #300\n", "1900", {"E0074"}},
        {" MLD X, @P0:0\n", "A410", {"E0121"}},
        {" MPYA @P0:1, @P1:0, OFF\n", "9601"},
        {" MPYA @P0:0, @P1:0\n", "9701", {"E0123"}},
        {" PUSH X\n", "0051"},
        {" POP X\n", "0015"},
        {" PUSH #1\n", "0850 0001"},
        {" POP #1\n", "0050", {"E0067"}},
        // A register and a symbol equated to it encode alike.
        {"R .equ X\n PUSH R\n LD R, Y\n", "0051 0012"},
    });
}

TEST(Z89C00, AccumulatorBranchAndArithmeticForms) {
    // The direct address has nine bits: 1FFh goes into 8600 as 87FF, and 200h is refused with the
    // field left at zero. #255 still fits one word, while #-1 takes the long form as FFFFh. A bank
    // that does not exist falls back to bank 0, so D1:2 gives 8207 with E0066.
    check({
        {" NEG A\n", "9006"},
        {" RL ie, A\n", "9111"},
        {" JP nc, 5\n", "4C40 0005"},
        {" CALL ~0\n", "4800 FFFF"},
        {" SUB A, X\n", "2001"},
        {" AND A, #255\n", "B8FF"},
        {" OR A, #-1\n", "C800 FFFF"},
        {" XOR A, @D2:1\n", "EB0B"},
        {" CP A, @@P1:1+\n", "6B05"},
        {" ADD A, 1FFh\n", "87FF"},
        {" ADD A, 200h\n", "8600", {"E0073"}},
        {" ADD A, P2:1\n", "9302"},
        {" ADD A, @A\n", "8000", {"E0096"}},
        {" ADD A, #70000\n", "8800 0000", {"E0073"}},
        {" ADD A, D1:2\n", "8207", {"E0066"}},
    });
}

// The low digit joins a modifier to the pointer number: none adds 0, + adds 4, -LOOP adds 8 and
// +LOOP adds 12. @P1:0+LOOP is therefore 12 + 1 = D in 242D, and MPYA packs two such digits, A and
// 4 in 97A4. A D register adds 3 to four times its number, so D2 is B.
TEST(Z89C00, MultiplyLoadAndStackForms) {
    // PUSH and POP encode as loads in which register code 5 is the stack, destination digit first:
    // PUSH D1 is 0257 and LD Y, D2 is 022B. LD A, #1 takes two words even for a small constant,
    // but LD P0:0, #255 fits in one.
    check({
        {" MPYS Y, @P1:0+LOOP\n", "242D"},
        {" MLD A, @P0:0, ON\n", "A530"},
        {" MPYA @P2:1-LOOP, @P0:0+\n", "97A4"},
        {" LD Y, D2\n", "022B"},
        {" LD Y, P0:1\n", "1320"},
        {" LD X, #-1\n", "0810 FFFF"},
        {" LD X, @D1:0\n", "0A17"},
        {" LD X, @P0:1+\n", "0314"},
        {" LD X, @A\n", "4A10"},
        {" LD X, @@P2:0+LOOP\n", "0A1E"},
        {" LD D1:1, X\n", "0517"},
        {" LD D0:0, #5\n", "0C03 0005"},
        {" LD P2:0, Y\n", "1422"},
        {" LD P0:0, #255\n", "18FF"},
        {" LD @P1:1+, Y\n", "0525"},
        {" LD @P1:0, #5\n", "0C01 0005"},
        {" LD A, #1\n", "0830 0001"},
        {" PUSH D1\n", "0257"},
        {" POP D1:1\n", "0557"},
        {" PUSH P1:0\n", "1251"},
        {" POP P2:1\n", "1552"},
        {" PUSH @P0:0+\n", "0254"},
        {" POP @P0:1\n", "0550"},
        {" PUSH @D0:0\n", "0A53"},
        {" PUSH @A\n", "4A50"},
        {" PUSH @@P1:0\n", "0A51"},
    });
}

TEST(Z89C00, ErrorsOfEachKind) {
    // The words matter as much as the codes, since they fix how encoding goes on after an error: a
    // missing comma or an unknown bank switch still gives 9701, and POP P1 continues as bank 0
    // with 1451.
    check({
        {" LD X, 5\n", "0010", {"E0058"}},
        {" LD @P1:0, D0:0\n", "0001", {"E0058"}},
        {" POP @A\n", "4A50", {"E0067"}},
        {" POP @D0:0\n", "0A53", {"E0067"}},
        {" POP @@P1:0\n", "0A51", {"E0067"}},
        {" PUSH 5\n", "0050", {"E0067"}},
        {" POP P1\n", "1451", {"E0098"}},
        // A multiply refusing its first operand takes no word, so the
        // instruction after it stays where it is.
        {" MPYA D0, @P1:0\n", "", {"E0087"}},
        {" MPYA @D0:1, @P1:0\n", "", {"E0096"}},
        {" MLD D1:0,@P1:0\n NOP\n", "0000", {"E0087"}},
        {" MLD @D1:0,@P1:0\n NOP\n", "0000", {"E0096"}},
        {" MLD P1:0,@P1:0\nafter: NOP\n .word after\n", "0000 0000", {"E0087"}},
        {" LD D0:0, @P0:0\n", "0000", {"E0087"}},
        {" MPYA @P0:1 @P1:0\n", "9701", {"E0099"}},
        {" MPYA @P0:1, @P1:0, MAYBE\n", "9701", {"E0107"}},
        {" MPYA X, P0:0\n", "8410", {"E0121"}},
        {" MLD Y, P0:0\n", "A420", {"E0058"}},
        {" LD A, @A\n", "4A30", {"E0118"}},
        {" LD P, X\n", "0071", {"E0119"}},
        {" MPYA A, @P0:0\n", "8430", {"E0120"}},
        {" MPYA Y, @P0:1\n", "8420", {"E0124"}},
        {" LD SR, SR\n", "0044", {"E0126"}},
        {" LD @X, A\n", "0000", {"E0096"}},
        {" NOP 5\n", "0000", {"W0004"}},
    });
}

TEST(Z89C00, MessagesNameTheirLine) {
    RunResult r = assemble(" ADD A, @P2:0-\n NOP\n MPYA @P0:1, @P1:0, MAYBE\n INC A, X\n", {"-pZ89C00"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(diagnostics(r.output),
              (std::vector<std::string>{
                  at(1, "TARNASM-E0106 Error: Expected a LOOP modifier"),
                  at(3, "TARNASM-E0107 Error: Expected a bank switch modifier (ON or OFF)"),
                  at(4, "TARNASM-W0004 Warning: Extra characters on source statement"),
              }));
}

// Without -p the Z89C00 assembles.
TEST(Z89C00, TheDefaultTarget) {
    AssemblyImage image = assemble_image(" INC A\n JP 1234h\n", {});
    EXPECT_EQ(image.run.exit, 0) << image.run.output;
    const SectionImage* code = image.section("code");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(words(code->bytes), "9004 4C00 1234");
}

TEST(Z89C00, RelocatableFieldsBecomeRelocations) {
    // The value of ext is unknown, so ADD A, #ext takes the long form.
    AssemblyImage image =
        assemble_image(" .extern ext\n JP ext\n ADD A, #ext\n ADD A, ext\n LD P0:0, #ext\n", {"-pZ89C00"});
    const SectionImage* code = image.section("code");
    ASSERT_NE(code, nullptr) << image.run.output;
    EXPECT_EQ(words(code->bytes), "4C00 0000 8800 0000 8600 1800");
    // The first number is the word offset of the field and the third its width in bits: 16 for the
    // two full words at 1 and 3, 9 for the direct address inside word 4, 8 for the pointer
    // constant inside word 5.
    EXPECT_EQ(code->relocations, (std::vector<RelocationImage>{
                                     {1, 2, 16, "ext", 0}, {3, 2, 16, "ext", 0}, {4, 2, 9, "ext", 0}, {5, 2, 8, "ext", 0}}));
}

// Structured assembly composes ">" from "==" and "<" (ult), since the
// branch table has no single condition for it.
TEST(Z89C00, StructuredTests) {
    // The jumps skip the body, so they test the opposite condition. For A > #5 the compare is word
    // 0, a jump on z fills 1 and 2, a jump on nc fills 3 and 4, the nop is word 5, and both jumps
    // go to 6.
    check({
        {" .$if A < #5\n nop\n .$endif\n", "7805 4D40 0004 0000"},
        {" .$if A > #5\n nop\n .$endif\n", "7805 4D50 0006 4C40 0006 0000"},
        // A rendered compare line the processor cannot encode whole is an
        // error; the same text written by hand keeps the warning.
        {" .$if A == X+1\n nop\n .$endif\n", "6001 4C50 0004 0000", {"E0058"}},
        {" CP A, X+1\n", "6001", {"W0004"}},
    });
}

}  // namespace
}  // namespace tarnasm::test

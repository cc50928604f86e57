// The Z89462 back-end: example encodings, the other shapes of its
// forms, the option bits that refuse a shape (error 67), suffixes and the
// decoder modifiers they leave, relocatable fields, and its messages with
// their numbers and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "wordcheck.h"

namespace tarnasm::test {
namespace {

// Fixes the processor and the section, so a table row holds just the source, the expected words in
// hex and, where some are due, the message numbers. A row without a third field expects no
// messages. Tests that compare full message text or relocations call the assembler directly
// instead.
void check(const std::vector<WordCase>& cases) { check_words("Z89462", ".text", cases); }

// The size of an immediate depends on its value and on when that is known. ADD X, #16 fits one
// word, with 16 stored as 0 in the low four bits (9810), while #100 needs a second word. A symbol
// defined after its use takes the two-word form even when its value, 5, would have fitted, so the
// size does not change once the value is known.
TEST(Z89462, EncodingExamples) {
    // RLIMSK packs its three counts into the second word at bits 0, 5 and 10: 1 + (2 << 5) + (3 <<
    // 10) = 0C41h. SRLI and SLLI share its first word, 6901, and derive the counts from the shift:
    // a right shift by 4 gives 28, 0, 27 (6C1C), a left shift by 4 gives 4, 4, 31 (7C84).
    check({
        {" NOP\n", "0000"},
        {" TRAP\n", "4F01"},
        {" INC A\n", "910C"},
        {" INC AH\n", "9104"},
        {" JP 1234h\n", "4D00 1234"},
        {" JP.N eq, 1234h\n", "4D58 1234"},
        {" CALL.W 10h\n", "4900 0010", {"W0012"}},
        {" REP\n", "5900"},
        {" REP #10\n", "580A"},
        {" REP #256\n", "5800", {"E0073"}},
        {" REP #~0\n", "5800", {"E0073"}},
        {" LD A, P\n", "0137"},
        {" LD P, A\n", "0173"},
        {" LD A, A\n", "0000", {"E0058"}},
        {" ADD X, #16\n", "9810"},
        {" ADD AH, #5\n", "9835"},
        {" ADD AH, #100\n", "8800 0064"},
        {" ADC AH, #5\n", "8840 0005"},
        {" ADD AH, #n\nn .equ 5\n", "8800 0005"},
        {" ADD.W AH, X\n", "8011"},
        {" LEA SP, #-2\n", "2CFE"},
        {" LEA SP, #128\n", "2C00", {"E0073"}},
        {" MPYA D0:1, D2:0\n", "973B"},
        {" MPYA D0:0, D2:0\n", "973B", {"E0066"}},
        {" MPYA.S D0:1, D2:0\n", "963B"},
        {" LDXS X, #-1(FP)\n", "DF1F"},
        {" SLL.WZ AH, X\n", "6051", {"W0012"}},
        {" RLIMSK A, X, #1, #2, #3\n", "6901 0C41"},
        {" SRLI A, X, #4\n", "6901 6C1C"},
        {" SLLI A, X, #4\n", "6901 7C84"},
        // A suffix on a mnemonic that takes none: no mnemonic at all.
        {" INC.W A\n", "", {"E0057"}},
    });
}

// An operand that is out of range or absent leaves its field zero but keeps the word: IMSK #7
// fills its field (9507), #8 is refused and gives 9500, and DREG alone gives 9508. CLR may omit
// its A, so both spellings must give A187.
TEST(Z89462, ConditionsBranchesAndFields) {
    check({
        {" RETD\n", "0165"},
        {" HLTSW nz\n", "4E50"},
        {" ABS ge, A\n", "908F"},
        {" PBMV 5\n", "4801 0005"},
        {" DBC.N 7\n", "4D09 0007"},
        {" DREG #3\n", "950B"},
        {" IMSK #7\n", "9507"},
        {" IMSK #8\n", "9500", {"E0073"}},
        {" DREG\n", "9508", {"E0097"}},
        {" LDCC X\n", "D501"},
        {" LDUCC nz, P\n", "D657"},
        {" LEA MAR, #1\n", "2D01"},
        {" LEA PT1, #-128\n", "ED80"},
        {" LEA P2:1, #0\n", "CD00"},
        {" LDCR X\n", "5B21"},
        {" LDCR #5\n", "5A05"},
        {" LDAE D1:1\n", "9B67"},
        {" RDAE @P1:0\n", "BA61"},
        {" LDRC STACK\n", "DA25"},
        {" CLR\n", "A187"},
        {" CLR A\n", "A187"},
        {" EXP X\n", "6E01"},
        {" EXP.W PS1\n", "7F14"},
        {" EXP D1:1\n", "6F47"},
        {" EXP @P2:1\n", "6F42"},
    });
}

// In these words the number after the colon goes into bit 8, and a pointer operand uses bits 3-2
// for its modifier: 3 for "+" and 2 for "-". So @P1:0+ ends in D (3 << 2, plus pointer 1) and
// @P0:1- ends in 8. A pointer register takes #5 in one word (1D05), but #300 moves to a second
// word as 012C.
TEST(Z89462, Loads) {
    check({
        {" LD X, Y\n", "0012"},
        {" LD X, PS0\n", "1214"},
        {" LD X, PT1\n", "1315"},
        {" LD X, D1:1\n", "0317"},
        {" LD X, P2:1\n", "1312"},
        {" LD X, #1234h\n", "0810 1234"},
        {" LD X, @P1:0+\n", "021D"},
        {" LD AH, 20h\n", "0620"},
        {" LD PT0, X\n", "1415"},
        {" LD PS PT1, X\n", "151D"},
        {" LD PS P1:1, X\n", "1519"},
        {" LD PS0, #5\n", "0841 0005"},
        {" LD PS PT0, #5\n", "08D1 0005"},
        {" LD D0:1, X\n", "0513"},
        {" LD D2:0, #-1\n", "0C0B FFFF"},
        {" LD P1:0, X\n", "1411"},
        {" LD P1:1, #5\n", "1D05"},
        {" LD P1:0, #300\n", "0811 012C"},
        {" LD @P0:1-, X\n", "0518"},
        {" LD @P2:0, #7\n", "0C02 0007"},
        {" LDD PC, X\n", "0161"},
    });
}

// A suffix can change the size: ADD.P AH, #3 stays in one word, but ADD.C AH, #3 takes two and has
// the first word of ADC AH, #5, 8840. Indexed loads and stores place their registers differently:
// with base Y (2) and register X (1), LDXI ends in 12 and STXI in 21.
TEST(Z89462, ArithmeticRotatesShiftsMultipliesAndIndexedTransfers) {
    check({
        {" ADD.P X, #3\n", "9913"},
        {" SUB AH, PS0\n", "3204"},
        {" AND AH, D1:1\n", "A307"},
        {" OR AH, P1:0\n", "D201"},
        {" XOR AH, @P1:1+\n", "E30D"},
        {" ADD AH, 20h\n", "8620"},
        {" ADD AH, #16\n", "9830"},
        {" ADD.P AH, #3\n", "9933"},
        {" ADD.C AH, #3\n", "8840 0003"},
        {" CP AH, #5\n", "7805"},
        {" CP AH, #300\n", "2810 012C"},
        {" CP AH, X\n", "2011"},
        {" CP AH, D0:0\n", "2213"},
        {" CP AH, @P0:0\n", "2210"},
        {" CP A, P\n", "2117"},
        {" DIV A, X\n", "2E01"},
        {" DIV.P A, D0:1\n", "2F63"},
        {" DIV A, @P1:1\n", "2F41"},
        {" NEG AH, #1\n", "2880 0001"},
        {" ADD A, P\n", "8107"},
        {" RLMRG X, Y\n", "7012"},
        {" RLMSK A, D1:0\n", "6207"},
        {" RLIMSK A, @P1:0, #0, #0, #0\n", "6C01 0000"},
        {" RLMRG X, D1:0\n", "7217"},
        {" SRA AH, X\n", "6081"},
        {" SRL A, P\n", "61C7"},
        {" SLL A, D0:0\n", "6243"},
        {" SRAI A, @P1:0, #5\n", "6C81 0005"},
        {" SRAI AH, X, #31\n", "6881 001F"},
        {" MUL Y, D1:0\n", "E527"},
        {" MPYS @P1:1+, @P2:0-\n", "37DA"},
        {" LDXI X, #100h(Y)\n", "1612 0100"},
        {" LDXI X, 100h\n", "1710 0100"},
        {" LDXS Y, #5(MAR)\n", "DC25"},
        {" STXI #10h(Y), X\n", "1021 0010"},
        {" STXI 10h, X\n", "1101 0010"},
        // The stored register of STXS falls into the offset's bits 3-0.
        {" STXS #3(FP), Y\n", "FD03"},
    });
}

// A shape that the row's option bits do not allow: error 67, one row for
// each bit of the dense forms that some row lacks, the words still taken.
TEST(Z89462, MissingOptionBitsAreError67) {
    // The refused word still carries the row's own opcode bits: LDD X, Y gives 0112, which is LD
    // X, Y (0012) with bit 8 set. For LDD PC, NOT and TST with #1 both words are kept, but the
    // second is zero rather than 1; keeping the size means later code does not move.
    check({
        // Loads: LDD takes only PC, a general register after it.
        {" LDD X, Y\n", "0112", {"E0067"}},
        {" LDD PC, PS0\n", "1364", {"E0067"}},
        {" LDD PC, D0:0\n", "0363", {"E0067"}},
        {" LDD PC, P0:0\n", "1360", {"E0067"}},
        {" LDD PC, #1\n", "0960 0000", {"E0067"}},
        {" LDD PC, @P0:0\n", "0360", {"E0067"}},
        {" LDD A, P\n", "0137", {"E0067"}},
        {" LDD PS0, X\n", "1514", {"E0067"}},
        {" LDD D0:0, X\n", "0513", {"E0067"}},
        {" LDD P0:0, X\n", "1510", {"E0067"}},
        {" LDD @P0:0, X\n", "0510", {"E0067"}},
        // Arithmetic and logic.
        {" ADC X, #1\n", "9850", {"E0067"}},
        {" DIV X, #1\n", "3E10", {"E0067"}},
        {" DIV AH, X\n", "2E00", {"E0067"}},
        {" CP AH, PS0\n", "7204", {"E0067"}},
        {" ADC AH, 20h\n", "8640", {"E0067"}},
        {" NOT AH, #1\n", "C8C0 0000", {"E0067"}},
        {" TST AH, #1\n", "C890 0000", {"E0067"}},
        {" DIV AH, #1\n", "2E00", {"E0067"}},
        {" ADD A, X\n", "8001", {"E0067"}},
        {" DIV A, P\n", "2F07", {"E0067"}},
        {" ADD A, D0:0\n", "8043", {"E0067"}},
        {" ADD A, @P1:0\n", "8241", {"E0067"}},
        // Rotates: a general register first only for the merges (58), a
        // register of another class 67.
        {" RLMSK X, Y\n", "6002", {"E0058"}},
        {" RLMSK PS0, X\n", "6001", {"E0067"}},
        // Shifts: SLL takes no count; another class first is 67.
        {" SLL PS0, X\n", "6041", {"E0067"}},
        {" SLL X, Y\n", "6042", {"E0058"}},
        {" SLL AH, X, #3\n", "6041", {"W0004"}},
        // Elsewhere.
        {" CLR X\n", "A187", {"E0067"}},
        {" LDCC AH\n", "D503", {"E0067"}},
        {" LEA X, #0\n", "0C00", {"E0067"}},
        {" LDAE PC\n", "9A26", {"E0067"}},
        {" LDAE #5\n", "9A20", {"E0067"}},
    });
}

TEST(Z89462, SuffixesAndLeftoverModifiers) {
    check({
        {" ADD.WZ AH, X\n", "8091"},
        {" add.zw AH, X\n", "8091"},
        {" ADD.WW AH, X\n", "", {"E0057"}},
        {" JP.NS 5\n", "", {"E0057"}},
        {" JP.S 5\n", "4D00 0005", {"W0012"}},
        {" MUL.S X, D0:0\n", "E413", {"E0058"}},
    });
}

TEST(Z89462, ErrorsOfEachKind) {
    // An error does not drop the instruction; the part that could not be read falls back to zero.
    // Both D0 and D0:2 encode as D0:0 (0213), and an undefined jump target keeps its second word.
    // Fractions are scaled by 32768: 0.5 becomes 4000h and -1.0, the lowest value allowed, becomes
    // 8000h.
    check({
        {" INC X\n", "9104", {"E0095"}},
        {" LD X, @X\n", "0210", {"E0096"}},
        {" LDXS X, 5(FP)\n", "DC10", {"E0097"}},
        {" LD X, D0\n", "0213", {"E0098"}},
        {" INC eq A\n", "915C", {"E0099"}},
        {" LDXS X, #1 FP\n", "DC11", {"E0103"}},
        {" LDXS X, #1(FP\n", "DD11", {"E0104"}},
        {" LD X, D0:2\n", "0213", {"E0066"}},
        {" ADD AH, #1.5\n", "8800 0000", {"E0083"}},
        {" ADD AH, #0.5\n", "8800 4000"},
        {" ADD AH, #-1.0\n", "8800 8000"},
        {" NOP 5\n", "0000", {"W0004"}},
        {" JP undefined\n", "4D00 0000", {"E0012"}},
    });
}

// This compares whole messages, which the numbers in the tables above cannot cover: the line, the
// letter and the printed value.
TEST(Z89462, MessagesNameTheirLineAndLetter) {
    RunResult r = assemble(" CALL.WPCZ 10h\n ADD AH, #1.5\n NOP 5\n LDXS X, #1(FP\n", {"-pZ89462"});
    EXPECT_EQ(r.exit, 1);
    const std::string w12 = " modifier has no effect on this instruction";
    // Leftover letters are reported in the fixed order Z, C, P, W, not in the order written
    // (WPCZ), and each gets a warning of its own. The number in the source, 1.5, is printed with
    // six decimals.
    EXPECT_EQ(diagnostics(r.output),
              (std::vector<std::string>{
                  at(1, "TARNASM-W0012 Warning: Decoder Z" + w12),
                  at(1, "TARNASM-W0012 Warning: Decoder C" + w12),
                  at(1, "TARNASM-W0012 Warning: Decoder P" + w12),
                  at(1, "TARNASM-W0012 Warning: Decoder W" + w12),
                  at(2, "TARNASM-E0083 Error: Fixed-point number '1.500000' is out of range [-1.0,1.0)"),
                  at(3, "TARNASM-W0004 Warning: Extra characters on source statement"),
                  at(4, "TARNASM-E0104 Error: Expected a right parenthesis"),
              }));
}

TEST(Z89462, RelocatableFieldsBecomeRelocations) {
    // The value of ext is unknown here, so LD P1:0 must use its two-word form. REP and ADD with a
    // direct address have their field inside the single word.
    AssemblyImage image =
        assemble_image(" .extern ext\n JP ext\n LD P1:0, #ext\n ADD AH, ext\n REP #ext\n", {"-pZ89462"});
    const SectionImage* text = image.section(".text");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(text, nullptr) << image.run.output;
    EXPECT_EQ(words(text->bytes), "4D00 0000 0811 0000 8600 5800");
    // The first number is the field's position counted in words: 1 and 3 are the second words of
    // JP and LD, 4 and 5 the words of ADD and REP. The third is the field's width in bits, which
    // is 16 for a full word, 9 for the direct address and 8 for the repeat count.
    EXPECT_EQ(text->relocations, (std::vector<RelocationImage>{
                                     {1, 2, 16, "ext", 0}, {3, 2, 16, "ext", 0}, {4, 2, 9, "ext", 0}, {5, 2, 8, "ext", 0}}));
}

// The branch table names no condition for "<" and ">=" on this processor:
// structured assembly refuses those tests at their line and branches on c
// and nc for ">" and "<=".
TEST(Z89462, StructuredTestsWithoutASingleCondition) {
    // In the accepted cases CP is word 0, the jump words 1 and 2, and NOP word 3, so the jump over
    // the body goes to 0004. A refused test emits neither compare nor jump; the body remains, and
    // .$endif adds no second error.
    check({
        {" .$if AH < #5\n nop\n .$endif\n", "0000", {"E0005"}},
        {" .$if AH >= #5\n nop\n .$endif\n", "0000", {"E0005"}},
        {" .$if AH > #5\n nop\n .$endif\n", "7805 4C40 0004 0000"},
        {" .$if AH == #5\n nop\n .$endif\n", "7805 4C50 0004 0000"},
    });
}

}  // namespace
}  // namespace tarnasm::test

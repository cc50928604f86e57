// The MOSquito back-end: example encodings, the other shapes of its
// forms with their prefix words, relocatable fields, and its messages with
// their numbers and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "wordcheck.h"

namespace tarnasm::test {
namespace {

// Instructions go to the section "code" that the target makes current.
void check(const std::vector<WordCase>& cases) { check_words("MOSquito", "code", cases); }

// Two rows here serve the table in messages_test.cpp as well: LD PH, X prints E0133 and the MOVE
// within one bank prints E0134, and both messages are credited to this test by name.
TEST(Mosquito, EncodingExamples) {
    // Each row starts at address 0. A jump holds its distance from the word after it: JP pl, 10h
    // takes two words, so the second is 10h - 2 = 000E. A refused operand still gives its word, as
    // SLL A, 2 gives 2000 with E0073. A condition takes the low bits, so ADD A, #5 is the single
    // word 4205 but ADD eq, A, #5 needs a second word.
    check({
        {" INC A\n", "4C00 0100"},
        {" INC eq, A\n", "4C01 0100"},
        {" SLL A, 4\n", "2010"},
        {" SLL A, 2\n", "2000", {"E0073"}},
        {" ADD A, X\n", "4050"},
        {" TEST A, X\n", "1E14"},
        {" ADD AL, X\n", "4850"},
        {" CP AL, X\n", "1C14", {"E0058"}},
        {" ADD A, #5\n", "4205"},
        {" ADD eq, A, #5\n", "4401 0005"},
        {" ADD A, @D1:1\n", "CD4B 4638"},
        {" LD X, Y\n", "C586"},
        {" LD X, #1\n", "C5A0 0001"},
        {" LD PH, X\n", "C000", {"E0133"}},
        {" LD X, @IOP 9\n", "C540", {"E0073"}},
        {" LD @FP -1, X\n", "D97F"},
        {" JP pl, 10h\n", "080C 000E"},
        {" PUSH #3\n", "1943"},
        {" PUSH #100\n", "1900 0064"},
        {" POP #3\n", "1A00", {"E0067"}},
        {" POP @A\n", "CD80 1BB8"},
        {" MOVE @P0:0, @P1:0\n", "3002", {"E0134"}},
    });
    // This bypasses check(), which looks in "code", because the source selects the section abs
    // itself. The distance is again counted from after the two words: 1234h - 2 = 1232h.
    check_words("MOSquito", "abs", {{" .sect abs\n .org 0\n JP 1234h\n", "0800 1232"}});
}

TEST(Mosquito, AccumulatorArithmeticAndMultiplyForms) {
    // The CP rows stand on both sides of the short form's limit: 63 is 3Fh and fits into 1CBF,
    // while 64 needs the long form 1D00 with 0040 behind it.
    check({
        {" NOP1\n", "FFFF"},
        {" SIEF\n", "0E08"},
        {" NORM A\n", "1600"},
        {" SRA pl, A, 1\n", "260C"},
        {" DEC A\n", "5C00 0100"},
        {" NEG AH\n", "2E00"},
        {" SUB A, P1:1\n", "5130"},
        {" AND A, D2:1\n", "660D"},
        {" OR A, 12h\n", "7500 0012"},
        {" XOR A, @P2:0+LOOP\n", "8614"},
        {" ADD A, @IOP 3\n", "4643"},
        {" ADD A, @PAR1+\n", "4639"},
        {" ADD A, @@P3:1-\n", "CD2F 4638"},
        {" CP A, #63\n", "1CBF"},
        {" CP A, #64\n", "1D00 0040"},
        {" TEST A, @P0:0\n", "1F80"},
        // A condition before a memory source moves to bit 7 upward.
        {" ADD eq, A, D1:0\n", "468A"},
        {" ADD A, @FP 1\n", "4000", {"E0096"}},
        {" MLD SR, D1:0\n", "9ACA"},
        {" MPYA P1:1, @P2:0+\n", "ACE4"},
        {" MPYS D1:1, D2:0, OFF\n", "B14C"},
        {" MPYS @P1:1, D0:0, ON\n", "B049"},
    });
}

TEST(Mosquito, Loads) {
    // Offsets from FP are six bits in two's complement, so -32 appears as 20h in D420. With LD
    // 10h, @D0:1 the prefix word CD49 comes first and the address 0010 last, after the
    // instruction's own word.
    check({
        {" LD A, D1:1\n", "C00B"},
        {" LD X, P1:1\n", "C593"},
        {" LD Y, 1234h\n", "C6B0 1234"},
        {" LD X, @P1:0+R\n", "C532"},
        {" LD X, @FP 5\n", "C5C5"},
        {" LD X, @PAR1+\n", "C539"},
        {" LD X, @A\n", "CD80 C538"},
        {" LD X, @@P0:1\n", "CD01 C538"},
        {" LD D1:1, #5\n", "F08B 0005"},
        {" LD D0:0, P\n", "FA08"},
        {" LD D0:0, FP\n", "F808"},
        {" LD P1:0, X\n", "EA14"},
        {" LD P1:1, P2:0\n", "EB50"},
        {" LD P0:0, #7\n", "E880 0007"},
        {" LD P0:0, 10h\n", "E8C0 0010"},
        {" LD @D1:1, X\n", "CD4B F538"},
        {" LD @P0:0-, #3\n", "F0A8 0003"},
        {" LD @FP 2, P1:0\n", "DC82"},
        {" LD @FP 2, #9\n", "D002 0009"},
        {" LD @FP -32, 5\n", "D420 0005"},
        {" LD @IOP 7, X\n", "F547"},
        {" LD @PAR0+, 5\n", "F8B8 0005"},
        {" LD 10h, X\n", "E050 0010"},
        {" LD 10h, P2:1\n", "E150 0010"},
        {" LD 10h, D3:1\n", "E60F 0010"},
        {" LD 10h, @P1:0\n", "E602 0010"},
        {" LD 10h, @FP 1\n", "E401 0010"},
        {" LD 10h, @IOP 2\n", "E642 0010"},
        {" LD 10h, @PAR1+\n", "E639 0010"},
        {" LD 10h, @D0:1\n", "CD49 E638 0010"},
    });
}

TEST(Mosquito, ControlReturnJumpMoveAndStackForms) {
    // An indirect operand through a data pointer is a prefix word plus the word of the @PAR0+
    // form: REP @D1:0 gives CD4A 05B8, and REP @PAR0+ gives 05B8 alone. PUSH changes to its long
    // form between 31 and 32, but REP #64 is refused with E0073. LOOP $ holds -2, which is FFFE.
    check({
        {" CLR X\n", "1250"},
        {" CLR eq, X\n", "1251"},
        {" CLR PL\n", "1390"},
        {" CLR D1:1\n", "138B"},
        {" REP P1:1\n", "044C"},
        {" REP #63\n", "04BF"},
        {" REP #64\n", "0480", {"E0073"}},
        {" CLRF #255\n", "10FF"},
        {" SETF #3\n", "0E03"},
        {" REP @D1:0\n", "CD4A 05B8"},
        {" REP @P1:1+\n", "05A3"},
        {" REP @IOP 1\n", "05C1"},
        {" REP @PAR0+\n", "05B8"},
        // The Z89C00's encoding of @@P:b, whose fields overlap.
        {" REP @@P1:1+LOOP\n", "0F1E"},
        {" BRANCH 1234h\n", "C4A0 1234"},
        {" CLR #1\n", "1200", {"E0067"}},
        {" CLR @FP 1\n", "1200", {"E0096"}},
        {" RET\n", "0C00"},
        {" RETI nz\n", "0D02"},
        {" CLAMP pl\n", "2A0C"},
        {" LOOP $\n", "1400 FFFE"},
        {" CALL c, $+2\n", "0A04 0000"},
        {" JP eq 5\n", "0801 0003", {"E0099"}},
        {" MOVE D1:1, @P2:0+\n", "32E4"},
        {" MOVE @PAR1+, D0:0\n", "3E48"},
        {" MOVE @P0:0, @P1:1\n", "3003"},
        {" MOVE X, D0:0\n", "3008", {"E0058"}},
        {" MOVE 5, D0:0\n", "3000", {"E0005"}},
        {" PUSH X\n", "1814"},
        {" POP D1:1\n", "1B8B"},
        {" PUSH P1:0\n", "1848"},
        {" PUSH @D1:1\n", "CD4B 19B8"},
        {" PUSH @@P1:0+LOOP\n", "CD12 19B8"},
        {" POP @P0:0+\n", "1BA0"},
        {" PUSH @FP -1\n", "18BF"},
        {" POP @IOP 4\n", "1BC4"},
        {" PUSH @PAR1+\n", "19B9"},
        {" PUSH 10h\n", "1920 0010"},
        {" POP 10h\n", "1B40 0010"},
        {" PUSH #31\n", "195F"},
        {" PUSH #32\n", "1900 0020"},
    });
}

TEST(Mosquito, ErrorsOfEachKind) {
    // The words are compared for the refused rows too, so an error must not change how much code a
    // statement takes. Both MPYA rows give A109, though one is refused for its first operand and
    // the other for its second. The last row is a warning and keeps the plain NOP word. E0005,
    // E0122 and E0132 are credited to this test in messages_test.cpp.
    check({
        {" LD X, @PAR0\n", "C538", {"E0005"}},
        {" MLD X, D0:0\n", "9948", {"E0121"}},
        {" MLD Y, D0:0\n", "9988", {"E0122"}},
        {" MPYA D0:0, D0:0\n", "A109", {"E0123"}},
        {" MPYA D0:1, D0:1\n", "A109", {"E0124"}},
        {" ADD pl, A, @P0:0\n", "4600", {"E0132"}},
        {" LD D0:0, PH\n", "F808", {"E0133"}},
        {" ADD X, A\n", "4000", {"E0058"}},
        {" ADD P0, A\n", "4000", {"E0095"}},
        {" LD X, D1\n", "C50A", {"E0098"}},
        {" LD X, @X\n", "C500", {"E0096"}},
        {" INC X\n", "4C00 0100", {"E0095"}},
        {" NOP 5\n", "0000", {"W0004"}},
    });
}

TEST(Mosquito, MessagesNameTheirLineAndOperand) {
    RunResult r = assemble(" ADD plus, A, @P0:0\n NOP\n LD PL, X\n MOVE @P0:1, @P1:1\n", {"-pMOSquito"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(diagnostics(r.output),
              (std::vector<std::string>{
                  at(1, "TARNASM-E0132 Error: Condition code 'plus' not legal in this context"),
                  at(3, "TARNASM-E0133 Error: Register 'PL' not legal in this context"),
                  at(4, "TARNASM-E0134 Error: Source and destination cannot be the same bank"),
              }));
}

TEST(Mosquito, RelocatableFieldsBecomeRelocations) {
    // No value of ext is known here, so PUSH #ext takes the long form with a whole word to fill,
    // although small constants fit into one word.
    AssemblyImage image = assemble_image(
        " .extern ext\n JP ext\n LD X, #ext\n ADD A, ext\n LD ext, @D0:1\n PUSH #ext\n REP #ext\n", {"-pMOSquito"});
    const SectionImage* code = image.section("code");
    // ASSERT is needed here, since the lines below dereference the pointer; the run's output in
    // the failure text tells why the section is absent.
    ASSERT_NE(code, nullptr) << image.run.output;
    // The jump's field is not zero like the others: with ext counted as 0, the distance from
    // address 2 is -2, or FFFE.
    EXPECT_EQ(words(code->bytes), "0800 FFFE C5A0 0000 4500 0000 CD49 E638 0000 1900 0000 0480");
    // The first number is the index of the word to be filled, counted from 0. For LD ext, @D0:1 it
    // is 8, as its prefix is word 6 and its own word is 7. For REP #ext it is 11, the instruction
    // word itself.
    EXPECT_EQ(code->relocations, (std::vector<RelocationImage>{{1, 3, 16, "ext", 0},
                                                               {3, 2, 16, "ext", 0},
                                                               {5, 2, 16, "ext", 0},
                                                               {8, 2, 16, "ext", 0},
                                                               {10, 2, 16, "ext", 0},
                                                               {11, 2, 7, "ext", 0}}));
}

}  // namespace
}  // namespace tarnasm::test

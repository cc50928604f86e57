// Programs made of random pieces of QV text: whatever they hold, the first
// pass ends with its messages and an exit code, never with a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "compile_support.h"

namespace {

const char* const kPieces[] = {
    "MACHINE(1)", "MACHINE(2)", "MACHINE(NAMED)", "MACHINE $FN(WORD P, MATRIX Q, BMATRIX R, STRING S)",
    "MACHINE $INTERRUPT0()", ": LADDER", ": NATIVE", "ENDMACHINE", "STATE 0:", "STATE 1:", "STATE IDLE:", "STATE",
    "GOTO 0", "GOTO IDLE", "GOTO", "IF", "THEN", "ELSE", "ELSIF", "BEGIN", "END", "AND", "OR", "SET", "RESET",
    "SLEEP", "WAKEUP 1", "RETURN", "LADDER ON", "LADDER OFF", "LOCAL", "GLOBAL", "WORD A, B", "MATRIX M(3)",
    "BMATRIX BM(4)", "XMATRIX XM(2)", "STRING S1 = \"AB;C\"", "CBMATRIX CB(2) = (1, 2)", "DEFINE CONSTANT:",
    "DEFINE DIGITAL OUTPUT:", "DEFINE DISPLAY LCD:", "DEFINE KEYBOARD:", "DEFINE PROTOCOL REGISTERS:", "1 O1",
    "2 ROWS", "0 MODEL", "A", "B", "M(2)", "BM(A)", "M(A+1)", "O1", "DELAY", "STATE(1)", "DISPLAY(1)", "TRUE",
    "IDLE", "5", "65535", "0", ":=", "=", "+", "-", "*", "/", "%", "&", "|", "^", "#", "<", ">", "<=", ">=",
    "++", "--", "(", ")", ",", ";", "@", "$", "$LED(1, A)", "$WVAR(A, \"ZZ9\")", "$MEMCPY(BM, \"ABC\")",
    "$ASC_PUTS(ASC_RS232, S1)", "$PID3(2, @A)", "$CLOCK(CLK_GETH, BM, 1)", "$FN(A, M, BM, S1)", "$EXTRA(A, B)",
    "$SIZE(S1)", "$DIGOUT(3)", "$PCOUNT()", "#ASM\n nop\n#ENDASM", "#INLINE \tI_RUNG 1",
    "#RUNGFILE \"D.QLD\"", "#RUNGLINE 3", "\"text\"", "\n", "\n", "\n", "\n",
};

TEST(Robustness, RandomProgramsEndWithMessagesOnly) {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(1, 60);
    for (int n = 0; n < 150; ++n) {
        std::string source = qvtest::kDisplay + "MACHINE(1)\nSTATE 0:\n";
        int count = length(random);
        for (int i = 0; i < count; ++i) source += std::string(kPieces[piece(random)]) + " ";
        source += "\nENDMACHINE\n";
        qvtest::Compiled r = qvtest::CompileSource(source);
        EXPECT_TRUE(r.code == 0 || r.code == 1) << source;
        bool ended = r.messages.find("  --") != std::string::npos || r.messages.find("[Fatal") != std::string::npos;
        EXPECT_TRUE(ended) << source << "\n" << r.messages;
    }
}

}  // namespace

namespace {

std::string Repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// Nesting that would run the compiler out of stack ends with a message and
// exit code 1 instead; as deep as real programs go still compiles, and a
// long ELSIF chain is no nesting at all.
TEST(Robustness, DeepNestingEndsWithAMessage) {
    const std::string state = qvtest::kCodePrelude + "MACHINE(1)\nSTATE 0:\n";
    const std::string end = "\nGOTO 0\nENDMACHINE\n";
    struct Case {
        std::string source;
        int code;
        const char* message;  // an error line that holds this text, or none
    } cases[] = {
        {state + Repeated("IF A = 1 THEN\n", 12000) + "A := 2" + end, 1,
         "DEMO.QV(268): Syntax error - statements nested too deeply"},
        {state + Repeated("BEGIN\n", 12000) + "A := 2\n" + Repeated("END\n", 12000) + end, 1,
         "statements nested too deeply"},
        {"#IF " + std::string(40000, '(') + "\n#ENDIF\n" + state + end, 1,
         "too much nested parenthesis in expression of #IF directive"},
        {state + Repeated("IF A = 1 THEN\n", 100) + "A := 2" + end, 0, nullptr},
        {"#IF " + std::string(64, '(') + "1" + std::string(64, ')') + "\n#ENDIF\n" + state + end, 0, nullptr},
        {state + "IF A = 0 THEN B := 0\n" + Repeated("ELSIF A = 1 THEN B := 1\n", 12000) + "ELSE B := 2" + end, 0,
         nullptr},
    };
    for (const Case& k : cases) {
        qvtest::Compiled r = qvtest::CompileSource(k.source);
        EXPECT_EQ(r.code, k.code) << r.messages.substr(0, 2000);
        if (k.message) EXPECT_NE(qvtest::Errors(r).find(k.message), std::string::npos) << r.messages.substr(0, 2000);
        else EXPECT_EQ(qvtest::Errors(r), "");
    }
}

}  // namespace

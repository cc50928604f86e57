// What the generated code of expressions and statements does, checked apart
// from the code generator's own golden texts: the lines of a state are run on
// the model of the runtime entries (runtime_model.h), and the variables must
// end with the values worked out by hand from the QV text; the optimised code
// must end with the same values. Two small statements are also worked out by hand line by line,
// through the reduction and the optimiser's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compile_support.h"
#include "runtime_model.h"

namespace {

const std::string& kPrelude = qvtest::kCodePrelude;

struct Meaning {
    const char* name;
    const char* statements;
    // What the variables end with, worked out by hand from the starting
    // values A 1, B 2, C 3, D 7, E 4, W 50, 20, 30, M1 3, 1, 2, 1, inputs I1
    // and I2 on.
    std::map<std::string, uint16_t> words;  // "A" to "E", "W1" to "W3", "M1_1" to "M1_4"
    std::vector<int> outputsOn;
};

// A function machine of a matrix and a word: GM(GW) + GW.
const std::string kCallee = "MACHINE $G(MATRIX GM, WORD GW)\nSTATE 0:\n RETURN GM(GW) + GW\nENDMACHINE\n";

constexpr int kW = 61;   // the address of W
constexpr int kM1 = 52;  // of M1

qvtest::RuntimeModel Start() {
    qvtest::RuntimeModel c;
    const int addresses[] = {42, 44, 46, 48, 50};
    const uint16_t values[] = {1, 2, 3, 7, 4};
    for (int i = 0; i < 5; ++i) c.words[std::to_string(addresses[i])] = values[i];
    c.matrices[kW].elements = {50, 20, 30};
    c.matrices[kM1] = {{3, 1, 2, 1}, true};
    c.inputs[0] = 0x03;
    return c;
}

std::map<std::string, uint16_t> Ended(const qvtest::RuntimeModel& c) {
    std::map<std::string, uint16_t> out;
    const char* names[] = {"A", "B", "C", "D", "E"};
    const int addresses[] = {42, 44, 46, 48, 50};
    for (int i = 0; i < 5; ++i) out[names[i]] = c.words.at(std::to_string(addresses[i]));
    for (size_t i = 0; i < 3; ++i) out["W" + std::to_string(i + 1)] = c.matrices.at(kW).elements.at(i);
    for (size_t i = 0; i < 4; ++i) out["M1_" + std::to_string(i + 1)] = c.matrices.at(kM1).elements.at(i);
    return out;
}

// The run of state 0 of machine 1 from the start above; the function
// machine after it (module 2, second in the machine table) is there for its
// calls.
qvtest::RuntimeModel RunMachineOne(const qvtest::Compiled& r) {
    qvtest::RuntimeModel c = Start();
    auto callee = std::make_shared<qvtest::StateCode>(qvtest::FirstStateCode(r, 2));
    c.functions = [callee](int place) { return place == 1 ? callee.get() : nullptr; };
    c.RunCycle(qvtest::FirstStateCode(r, 1).lines, "_s0000_l");
    return c;
}

TEST(CodeMeaning, TheGeneratedCodeComputesWhatTheTextSays) {
    const Meaning cases[] = {
        // No precedence: (2 + 3) * 7.
        {"chain", " A = B + C * D\n", {{"A", 35}}, {}},
        // (2 + 3) * (7 - 4).
        {"groups", " A := (B + C) * (D - E)\n", {{"A", 15}}, {}},
        // Left to right: (7 - 3) - 2 and 7 / 2 * 3 % 4 = 9 % 4.
        {"left to right", " A := D - C - B\n B := D / B * C % E\n", {{"A", 2}, {"B", 1}}, {}},
        {"a move, and a variable into itself", " A := B\n A := A\n", {{"A", 2}}, {}},
        // 1 + 2 = 3 is not greater than 3; 7 >= 7.
        {"comparisons as values", " A := 1 + 2 > 3\n B := D >= D\n", {{"A", 0}, {"B", 1}}, {}},
        // (2 > 1 AND 3 > 2) OR 7 is true; (2 > 5 OR 3 = 4) AND 1 is false.
        {"logical values", " A := (B > 1 AND C > 2) OR D\n E := (B > 5 OR C = 4) AND 1\n", {{"A", 1}, {"E", 0}}, {}},
        {"a digital output as a value", " LAMP := 1\n A := LAMP\n", {{"A", 1}}, {10}},
        // W(2) := 2 * 3 + 1.
        {"constant index", " W(1 + 1) := 2 * 3 + A\n", {{"W2", 7}}, {}},
        // 10 - (2 + 2), and W(2); the optimiser folds the first through a
        // work variable and turns the index into a constant one.
        {"constants through work variables", " A := 10 - (2 + 2)\n B := W(1 + 1)\n", {{"A", 6}, {"B", 20}}, {}},
        // A is 1: W(2) := W(1) - W(3) = 50 - 30.
        {"elements as operands", " W(2) := W(A) - W(3)\n", {{"W2", 20}}, {}},
        // W(1) := W(2); M1(M1(2)) is M1(1), which takes M1(3); W(3) takes
        // the new M1(1). Each move has the source's index beside the target's.
        {"an element into another", " W(1) := W(2)\n M1(M1(2)) := M1(3)\n W(3) := (M1(1))\n",
         {{"W1", 20}, {"M1_1", 2}, {"W3", 2}},
         {}},
        // (2 + 1) * W(M1(3)) = 3 * W(2): the move of M1(3) that gives the
        // index replaces the group's value in the accumulator.
        {"a nested index after a group", " A := (B + 1) * W(M1(3))\n", {{"A", 60}}, {}},
        // (3 * 7) / W(2) = 1.
        {"a nested index after a group in a condition", " IF (C * D) / W(M1(3)) = 1 THEN A := 5 ELSE A := 6\n",
         {{"A", 5}},
         {}},
        // A := 2 + 4 (B read before its increment, C after); D 8, E 3.
        {"unary operations", " A := B++ + ++C\n D++\n --E\n", {{"A", 6}, {"B", 3}, {"C", 4}, {"D", 8}, {"E", 3}}, {}},
        // Outputs 1, 2 and 9 set, 9 and 10 reset, then output A = 1 set again.
        {"SET and RESET", " LAMP := 1\n SET O1, O2, O9\n RESET O9, $DIGOUT(10)\n SET $DIGOUT(A)\n", {}, {1, 2}},
        // I1 and I2 are on, I3 off: the AND fails, the OR holds.
        {"IF with AND and OR terms",
         " IF I1 AND I3 THEN A := 5\n IF I3 OR I2 THEN B := 6\n IF A + 1 > B THEN C := 7 ELSE C := 8\n",
         {{"A", 1}, {"B", 6}, {"C", 8}},
         {}},
        // 1 + 1 = 2 is not above 2: the ELSIF holds.
        {"IF, ELSIF and ELSE", " IF A + 1 > B THEN\n D := 1\n ELSIF B = 2 THEN\n D := 2\n ELSE\n D := 3\n E := 9\n",
         {{"D", 2}, {"E", 9}},
         {}},
        // Two results compared: I1 is on, I3 off; then I1 compared with A, 1.
        {"function results compared", " IF $DIGIN(1) = $DIGIN(3) THEN A := 5 ELSE A := 6\n IF $DIGIN(1) = B - 1 THEN C := 5\n",
         {{"A", 6}, {"C", 5}},
         {}},
        // $G(W, 2) is W(2) + 2 = 22: 7 + 22, whatever the call left in the
        // accumulator; W(3) = 30 against $G(W, 1) = 51, each element by an
        // index loaded after the call; 51 > 22 from the two slots.
        {"calls with a matrix argument in chains and compares",
         " A := D + $G(W, 2)\n IF W(C) = $G(W, 1) THEN B := 1 ELSE B := 2\n E := $G(W, 1) > $G(W, B)\n",
         {{"A", 29}, {"B", 2}, {"E", 1}},
         {}},
    };
    for (const Meaning& k : cases) {
        std::string source = kPrelude + "MACHINE(1)\nSTATE 0:\n" + k.statements + "ENDMACHINE\n" + kCallee;
        for (bool optimise : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (optimise ? " (optimised)" : " (without the optimiser)"));
            qvtest::Compiled r = qvtest::CompileSource(source, optimise);
            ASSERT_EQ(qvtest::Errors(r), "");
            qvtest::RuntimeModel c = RunMachineOne(r);
            ASSERT_EQ(c.fault, "") << r.Code(1);
            std::map<std::string, uint16_t> expected = Ended(Start());
            for (const auto& [name, value] : k.words) expected[name] = value;
            EXPECT_EQ(Ended(c), expected) << r.Code(1);
            std::vector<int> on;
            for (int n = 1; n <= 16; ++n)
                if (c.Output(n)) on.push_back(n);
            EXPECT_EQ(on, k.outputsOn) << r.Code(1);
        }
    }
}

// A LADDER machine and the LADDER function it calls: their work variables
// are not the same words, so that what the caller keeps in one across the
// call stays there. $L(W, 2) is 3 * 4 + W(2) = 32, A 8 + 32.
TEST(CodeMeaning, ALadderFunctionKeepsOffItsCallersWorkVariables) {
    const std::string source = kPrelude + "MACHINE(1) : LADDER\nSTATE 0:\n A := (D + 1) + $L(W, 2)\nENDMACHINE\n"
                               "MACHINE $L(MATRIX LM, WORD LW) : LADDER\nSTATE 0:\n"
                               " RETURN (LW + 1) * (LW + 2) + LM(LW)\nENDMACHINE\n";
    for (bool optimise : {false, true}) {
        qvtest::Compiled r = qvtest::CompileSource(source, optimise);
        ASSERT_EQ(qvtest::Errors(r), "");
        qvtest::RuntimeModel c = RunMachineOne(r);
        ASSERT_EQ(c.fault, "") << r.Code(1);
        EXPECT_EQ(Ended(c).at("A"), 40) << r.Code(1) << r.Code(2);
    }
}

// The text of two statements worked out by hand. The operand text is
// "\t<macro>\t\t<type>,<value>,0<bank as %02x>H"; the cyclic label stands
// before the first command.
//
// A := (2 + 3) * B: the group holds a chain and becomes work variable 1
// (load 2, add 3, store); the rest, _WORKVAR1_1 * B, is a chain and becomes
// work variable 2, whose load of _WORKVAR1_1 is left out because the
// accumulator still holds it; A takes the stored value with a store. The
// optimiser then folds the load of 2 and the addition of 3 into a load of 5
// (rule 1) and turns that load and the store into _WORKVAR1_1 into one move
// (rule 3); each rewritten region ends in one comment line.
//
// A := B * (C + 1): the group becomes work variable 1 (load C, add 1,
// store); B * _WORKVAR1_1 becomes work variable 2 (load B, multiply). The
// store of _WORKVAR1_1, the load of B and the multiplication by
// _WORKVAR1_1 become a multiplication by B (rule 4: the product takes its
// operands either way round).
TEST(CodeMeaning, TwoStatementsWorkedOutByHand) {
    struct Hand {
        const char* statement;
        const char* plain;
        const char* optimised;
    };
    const Hand cases[] = {
        {" A := (2 + 3) * B\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_CONSTANTE,2,000H\n"
         "\tI_ADD\t\tT_CONSTANTE,3,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_MUL\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         "_s0000_l:\n"
         "\tI_MOVE\t\tT_CONSTANTE,5,000H,T_VSIMPLES,_WORKVAR1_1,0b8H\n"
         ";\n"
         "\tI_MUL\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n"},
        {" A := B * (C + 1)\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_ADD\t\tT_CONSTANTE,1,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_MUL\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_ADD\t\tT_CONSTANTE,1,000H\n"
         "\tI_MUL\t\tT_VSIMPLES,44,0b8H\n"
         ";\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n"},
    };
    for (const Hand& k : cases) {
        std::string source = kPrelude + "MACHINE(1)\nSTATE 0:\n" + k.statement + "ENDMACHINE\n";
        for (bool optimise : {false, true}) {
            qvtest::Compiled r = qvtest::CompileSource(source, optimise);
            std::string code;
            for (const std::string& line : qvtest::FirstStateCode(r, 1).lines) {
                bool fill = line.size() > 1 && line.find_first_not_of(';') == std::string::npos;
                code += (fill ? std::string(";") : line) + "\n";
            }
            EXPECT_EQ(code, optimise ? k.optimised : k.plain) << k.statement;
        }
    }
}

}  // namespace

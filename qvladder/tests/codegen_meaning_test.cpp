// What the generated code of expressions and statements does, checked apart
// from the code generator's own golden texts: the lines of a state are run on
// a model of the kernel's instruction macros, as kit/QvCompQV.inc and
// kit/QV_Def.inc describe them, and the variables must end with the values
// worked out by hand from the QV text; the optimised code must end with the
// same values. Two small statements are also worked out by hand line by line,
// through the reduction and the optimiser's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compile_support.h"

namespace {

const std::string& kPrelude = qvtest::kCodePrelude;

// The model of the controller: one accumulator, 16-bit words by address (or
// by work-variable name), the elements of W, and the input and output bytes.
struct Controller {
    std::map<std::string, uint16_t> words;
    std::map<int, uint16_t> w;  // W(1) is w[0]
    uint8_t inputs[32] = {};
    uint8_t outputs[32] = {};
    uint16_t acc = 0;
    int index[3] = {};     // the element index of slots 1 and 2
    int flagOutput = 0;    // the output the last DIGOUT argument named
    std::string nextState; // the state a GONEST entered, if any
    std::string fault;     // a line the model cannot run

    static std::vector<std::string> Split(const std::string& text, char sep) {
        std::vector<std::string> out;
        size_t pos = 0;
        while (true) {
            size_t end = text.find(sep, pos);
            out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
            if (end == std::string::npos) return out;
            pos = end + 1;
        }
    }
    static std::string Upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // The value of the operand "type,value,bank" in operand slot `slot`.
    uint16_t Read(const std::string& type, const std::string& value, int slot) {
        if (type == "T_CONSTANTE") return static_cast<uint16_t>(std::stol(value));
        if (type == "T_VSIMPLES") return words[Upper(value)];
        if (type == "T_VMATRIZ") return w[index[slot]];
        if (type == "T_DIGIN" || type == "T_DIGOUT") {
            int mask = std::stoi(value);
            const uint8_t* bytes = type == "T_DIGIN" ? inputs : outputs;
            return (bytes[mask >> 8] & (mask & 0xFF)) ? 1 : 0;
        }
        fault = "no value for " + type;
        return 0;
    }
    void Write(const std::string& type, const std::string& value, int slot, uint16_t v) {
        if (type == "T_VSIMPLES") words[Upper(value)] = v;
        else if (type == "T_VMATRIZ") w[index[slot]] = v;
        else if (type == "T_DIGOUT") {
            int mask = std::stoi(value);
            if (v) outputs[mask >> 8] |= static_cast<uint8_t>(mask & 0xFF);
            else outputs[mask >> 8] &= static_cast<uint8_t>(~mask & 0xFF);
        } else fault = "cannot write " + type;
    }
    void SetOutput(int n, bool on) {
        uint8_t mask = static_cast<uint8_t>(1 << ((n - 1) % 8));
        if (on) outputs[(n - 1) / 8] |= mask;
        else outputs[(n - 1) / 8] &= static_cast<uint8_t>(~mask);
    }
    bool Output(int n) const { return outputs[(n - 1) / 8] & (1 << ((n - 1) % 8)); }

    static inline const std::set<std::string> kOperators{"ADD", "SUB", "MUL", "DIV", "MOD", "OR",
                                                         "AND", "XOR", "EQ",  "NE",  "LT",  "GT",
                                                         "GE",  "LE",  "AND_L", "OR_L"};

    // The accumulator after an operation with `b`; the comparisons and the
    // logical operations give 1 or 0.
    static uint16_t Apply(const std::string& op, uint16_t a, uint16_t b) {
        if (op == "ADD") return static_cast<uint16_t>(a + b);
        if (op == "SUB") return static_cast<uint16_t>(a - b);
        if (op == "MUL") return static_cast<uint16_t>(a * b);
        if (op == "DIV") return b ? static_cast<uint16_t>(a / b) : 0;
        if (op == "MOD") return b ? static_cast<uint16_t>(a % b) : 0;
        if (op == "OR") return a | b;
        if (op == "AND") return a & b;
        if (op == "XOR") return a ^ b;
        if (op == "EQ") return a == b;
        if (op == "NE") return a != b;
        if (op == "LT") return a < b;
        if (op == "GT") return a > b;
        if (op == "GE") return a >= b;
        if (op == "LE") return a <= b;
        if (op == "AND_L") return a && b;
        if (op == "OR_L") return a || b;
        return 0;
    }
    static bool Holds(const std::string& condition, uint16_t a, uint16_t b) {
        static const std::map<std::string, std::string> ops{{"C_EQ", "EQ"}, {"C_NE", "NE"}, {"C_LT", "LT"},
                                                            {"C_GT", "GT"}, {"C_GE", "GE"}, {"C_LE", "LE"}};
        auto it = ops.find(condition);
        return it != ops.end() && Apply(it->second, a, b) == 1;
    }

    // Runs one cycle of the state whose code is `lines`, from its first line
    // until the code goes back to the cyclic label `cyclic` or enters
    // another state.
    void RunCycle(const std::vector<std::string>& lines, const std::string& cyclic) {
        std::map<std::string, size_t> labels;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i].back() == ':') labels[lines[i].substr(0, lines[i].size() - 1)] = i;
        auto jump = [&](const std::string& label, size_t& pc) {
            if (label == cyclic) return false;
            auto it = labels.find(label);
            if (it == labels.end()) {
                fault = "no label " + label;
                return false;
            }
            pc = it->second;
            return true;
        };
        for (size_t pc = 0, steps = 0; pc < lines.size() && fault.empty(); ++pc) {
            if (++steps > 1000) {
                fault = "no end of the cycle";
                return;
            }
            const std::string& line = lines[pc];
            if (line.empty() || line[0] != '\t' || line.rfind("\tI_", 0) != 0) continue;  // labels, comments
            size_t tab = line.find('\t', 1);
            std::string op = line.substr(3, tab == std::string::npos ? std::string::npos : tab - 3);
            std::string rest = tab == std::string::npos ? "" : line.substr(line.find_first_not_of('\t', tab));
            std::vector<std::string> f = Split(rest, ',');
            auto arg = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
            auto trim = [](std::string s) { return s.substr(s.find_first_not_of(' ')); };
            if (op == "LOAD") acc = Read(arg(0), arg(1), 1);
            else if (op == "STORE") Write(arg(0), arg(1), 1, acc);
            else if (op == "MOVE") {
                acc = Read(arg(0), arg(1), 1);
                Write(arg(3), arg(4), 1, acc);
            } else if (op == "INC" || op == "DEC") {
                uint16_t v = Read(arg(0), arg(1), 1);
                Write(arg(0), arg(1), 1, static_cast<uint16_t>(op == "INC" ? v + 1 : v - 1));
            } else if (op == "LD1CIDX" || op == "LD2CIDX") index[op[2] - '0'] = std::stoi(arg(0));
            else if (op == "LD1VIDX" || op == "LD2VIDX") index[op[2] - '0'] = Read("T_VSIMPLES", arg(0), 1) - 1;
            else if (op == "LD1ARG" && arg(3) == "F_DIGOUT") flagOutput = Read(arg(0), arg(1), 1);
            else if (op == "SETF" || op == "RESF") SetOutput(flagOutput, op == "SETF");
            else if (op == "SET" || op == "RESET") {
                int byte = std::stoi(arg(0));
                int mask = std::stoi(trim(arg(1)), nullptr, 16);
                for (int bit = 0; bit < 8; ++bit)
                    if (mask & (1 << bit)) SetOutput(byte * 8 + bit + 1, op == "SET");
            } else if (op == "COMP" || op == "COMPEST") {
                if (Holds(arg(0), Read(arg(2), arg(3), 1), Read(arg(5), arg(6), 2)) && !jump(arg(1), pc)) return;
            } else if (op == "JUMP") {
                if (!jump(arg(0), pc)) return;
            } else if (op == "GOEST") {
                return;
            } else if (op == "GONEST") {
                nextState = trim(arg(1));
                return;
            } else if (kOperators.count(op)) {
                acc = Apply(op, acc, Read(arg(0), arg(1), 2));
            } else {
                fault = "no meaning for " + line;
            }
        }
    }
};

// The lines of state 0 of machine 1, from after its label to its separator.
std::vector<std::string> StateZeroLines(const qvtest::Compiled& r) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : platform::text::splitLines(r.Code(1))) {
        if (line == "_s0000:") {
            in = true;
            continue;
        }
        if (line.rfind(";====", 0) == 0) break;
        if (in) out.push_back(line);
    }
    return out;
}

struct Meaning {
    const char* name;
    const char* statements;
    // What the variables end with, worked out by hand from the starting
    // values A 1, B 2, C 3, D 7, E 4, W 50, 20, 30, inputs I1 and I2 on.
    std::map<std::string, uint16_t> words;  // "A" to "E", "W1" to "W3"
    std::vector<int> outputsOn;
};

Controller Start() {
    Controller c;
    const int addresses[] = {42, 44, 46, 48, 50};
    const uint16_t values[] = {1, 2, 3, 7, 4};
    for (int i = 0; i < 5; ++i) c.words[std::to_string(addresses[i])] = values[i];
    c.w = {{0, 50}, {1, 20}, {2, 30}};
    c.inputs[0] = 0x03;
    return c;
}

std::map<std::string, uint16_t> Ended(const Controller& c) {
    std::map<std::string, uint16_t> out;
    const char* names[] = {"A", "B", "C", "D", "E"};
    const int addresses[] = {42, 44, 46, 48, 50};
    for (int i = 0; i < 5; ++i) out[names[i]] = c.words.at(std::to_string(addresses[i]));
    for (int i = 0; i < 3; ++i) out["W" + std::to_string(i + 1)] = c.w.at(i);
    return out;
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
    };
    for (const Meaning& k : cases) {
        std::string source = kPrelude + "MACHINE(1)\nSTATE 0:\n" + k.statements + "ENDMACHINE\n";
        for (bool optimise : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (optimise ? " (optimised)" : " (without the optimiser)"));
            qvtest::Compiled r = qvtest::CompileSource(source, optimise);
            ASSERT_EQ(qvtest::Errors(r), "");
            Controller c = Start();
            c.RunCycle(StateZeroLines(r), "_s0000_l");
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
            for (const std::string& line : StateZeroLines(r)) {
                bool fill = line.size() > 1 && line.find_first_not_of(';') == std::string::npos;
                code += (fill ? std::string(";") : line) + "\n";
            }
            EXPECT_EQ(code, optimise ? k.optimised : k.plain) << k.statement;
        }
    }
}

}  // namespace

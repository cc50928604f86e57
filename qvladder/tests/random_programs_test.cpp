// Random programs: assignments and conditions made of every operator,
// constants, variables, MATRIX and BMATRIX elements with constant, variable
// and element indices, nested parentheses, increments and the parameters of
// a function machine (every third program is one). Each program is compiled
// by qvladder, its state's code is run on the model of the runtime entries
// (runtime_model.h), and every variable, element and returned value must be
// what the source gives when it is worked out directly, statement by
// statement, in the controller's 16-bit unsigned arithmetic: arithmetic from
// left to right without precedence, comparisons after the arithmetic around
// them, AND and OR last.
//
// A second set of programs also calls functions: $DIGIN of an input, and
// two function machines of a word and a matrix, $G(matrix, word) and
// $H(word, byte matrix), whose arguments are any operand and, in a function
// machine, its own matrix parameters (pointers); the calls stand in chains,
// on one or both sides of comparisons, in conditions, indexes, arguments
// and RETURN values. The model runs the called machines' code; the direct
// evaluation works out what they return from their source text.
//
// The seeds are fixed; a failing program is named by its number and shown
// with its code, and runs alone with QVLADDER_RANDOM_PROGRAM=<number>.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compile_support.h"
#include "runtime_model.h"

namespace {

constexpr uint64_t kSeed = 0x51DE5EEDu;
constexpr int kPrograms = 3000;
constexpr uint64_t kCallSeed = 0xCA11ED5Eu;
constexpr int kCallPrograms = 300;
constexpr int kElements = 5;  // of every matrix

// splitmix64: the same numbers on every platform.
struct Rng {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    const std::string& Pick(const std::vector<std::string>& v) { return v[static_cast<size_t>(Below(static_cast<int>(v.size())))]; }
    uint16_t Word() {
        switch (Below(4)) {
            case 0: return static_cast<uint16_t>(Below(10));
            case 1: return static_cast<uint16_t>(Below(1000));
            case 2: {
                static const uint16_t kEdges[] = {0, 1, 2, 255, 256, 32767, 32768, 65534, 65535};
                return kEdges[Below(9)];
            }
            default: return static_cast<uint16_t>(Next());
        }
    }
};

// What a program may name. The index variables and IX hold 1 to 5 and are
// never assigned; U and V appear only with "++" or "--", each at most once
// in a statement, so that no order of evaluation inside a statement matters.
// A function machine's program also names its parameters: a word Pn, a
// MATRIX PMn and a BMATRIX PBn.
struct Names {
    std::vector<std::string> data{"A", "B", "C", "D", "E"};
    std::vector<std::string> indexes{"I", "J", "K"};
    std::vector<std::string> unary{"U", "V"};
    std::vector<std::string> matrices{"M", "BM"};  // targets and operands
    std::string function;                          // the function machine's number n, if any
    bool calls = false;                            // programs with calls
    std::vector<std::string> wordArguments{"M", "IX"};  // the matrices $G takes
    std::vector<std::string> byteArguments{"BM"};       // and $H

    void MakeFunction(int n) {
        function = std::to_string(n);
        data.push_back("P" + function);
        matrices.insert(matrices.end(), {"PM" + function, "PB" + function});
        wordArguments.push_back("PM" + function);
        byteArguments.push_back("PB" + function);
    }
};

// The function machines the programs with calls call: their text, and what
// they return worked out in 16-bit words (m holds the five elements).
const std::string kCallees =
    "MACHINE $G(MATRIX GM, WORD GW)\nSTATE 0:\n RETURN GM(GW % 5 + 1) + GW\nENDMACHINE\n"
    "MACHINE $H(WORD HW, BMATRIX HB)\nSTATE 0:\n RETURN HB(HW % 5 + 1) * 3 - HW\nENDMACHINE\n";
uint16_t G(const std::vector<uint16_t>& m, uint16_t w) { return static_cast<uint16_t>(m[w % 5] + w); }
uint16_t H(uint16_t w, const std::vector<uint16_t>& b) { return static_cast<uint16_t>(b[w % 5] * 3 - w); }
bool IsByteMatrix(const std::string& name) { return name == "BM" || name.rfind("PB", 0) == 0; }
bool IsParameterMatrix(const std::string& name) { return name.rfind("PM", 0) == 0 || name.rfind("PB", 0) == 0; }

struct Expr {
    enum Kind { Constant, Variable, Element, Group, Unary, Call, Arithmetic, Comparison, Logical } kind = Constant;
    uint16_t value = 0;
    std::string name;              // variable, matrix, incremented variable or called function
    std::string op;                // "++" or "--"
    bool prefix = false;
    std::vector<Expr> parts;       // the index, the group's inside, or a chain's operands
    std::vector<std::string> ops;  // between the operands of a chain
};

std::string Text(const Expr& e) {
    switch (e.kind) {
        case Expr::Constant: return std::to_string(e.value);
        case Expr::Variable: return e.name;
        case Expr::Element: return e.name + "(" + Text(e.parts[0]) + ")";
        case Expr::Group: return "(" + Text(e.parts[0]) + ")";
        case Expr::Unary: return e.prefix ? e.op + e.name : e.name + e.op;
        case Expr::Call: {
            std::string out = "$" + e.name + "(";
            for (size_t i = 0; i < e.parts.size(); ++i) out += (i ? ", " : "") + Text(e.parts[i]);
            return out + ")";
        }
        default: {
            std::string out = Text(e.parts[0]);
            for (size_t i = 1; i < e.parts.size(); ++i) out += " " + e.ops[i - 1] + " " + Text(e.parts[i]);
            return out;
        }
    }
}

struct Statement {
    Expr target;                    // a variable or an element
    Expr value;                     // an assignment's value, an IF's condition or RETURN's value
    std::vector<Statement> branches;  // IF: the THEN assignment and maybe the ELSE one
    bool isIf = false;
    bool isReturn = false;
    bool initial = false;           // "=" rather than ":="
};

std::string Text(const Statement& s) {
    if (s.isReturn) return " RETURN " + Text(s.value) + "\n";
    if (s.isIf) {
        std::string out = " IF " + Text(s.value) + " THEN" + Text(s.branches[0]);
        if (s.branches.size() > 1) {
            out.pop_back();  // the ELSE on the same line
            out += " ELSE" + Text(s.branches[1]);
        }
        return out;
    }
    return " " + Text(s.target) + (s.initial ? " = " : " := ") + Text(s.value) + "\n";
}

class Generator {
public:
    Generator(Rng& rng, const Names& names) : rng_(rng), names_(names) {}

    std::vector<Statement> Statements() {
        std::vector<Statement> out;
        const int count = 3 + rng_.Below(5);
        for (int i = 0; i < count; ++i) {
            unaryLeft_ = names_.unary;
            Statement s;
            if (rng_.Chance(30)) {
                s.isIf = true;
                s.value = Top(0);
                s.branches.push_back(Assignment());
                if (rng_.Chance(50)) s.branches.push_back(Assignment());
            } else {
                s = Assignment();
                s.initial = i == 0 && rng_.Chance(30);
            }
            out.push_back(std::move(s));
        }
        if (!names_.function.empty()) {
            unaryLeft_ = names_.unary;
            Statement r;
            r.isReturn = true;
            r.value = Top(0);
            out.push_back(std::move(r));
        }
        return out;
    }

private:
    Statement Assignment() {
        Statement s;
        s.target = Target();
        s.value = Top(0);
        return s;
    }

    Expr Target() {
        if (rng_.Chance(45)) return Variable(rng_.Pick(names_.data));
        return ElementOf(rng_.Pick(names_.matrices), 1);
    }

    static Expr Variable(const std::string& name) {
        Expr e;
        e.kind = Expr::Variable;
        e.name = name;
        return e;
    }

    static Expr Chain(Expr::Kind kind, std::vector<Expr> parts, std::vector<std::string> ops) {
        if (parts.size() == 1) return std::move(parts[0]);
        Expr e;
        e.kind = kind;
        e.parts = std::move(parts);
        e.ops = std::move(ops);
        return e;
    }

    // Operands joined by one connective, each a comparison chain or less.
    Expr Top(int depth) {
        std::vector<Expr> parts;
        parts.push_back(Compare(depth));
        std::vector<std::string> ops;
        if (rng_.Chance(20)) {
            const std::string connective = rng_.Chance(50) ? "AND" : "OR";
            for (int n = 1 + rng_.Below(2); n > 0; --n) {
                parts.push_back(Compare(depth));
                ops.push_back(connective);
            }
        }
        return Chain(Expr::Logical, std::move(parts), std::move(ops));
    }

    Expr Compare(int depth) {
        static const std::vector<std::string> kComparisons{"=", "#", "!=", "<", ">", ">=", "<="};
        if (names_.calls && rng_.Chance(25)) {
            // A result against a result, an element or any operand, either
            // way round.
            const int other = rng_.Below(100);
            std::vector<Expr> parts{Call(depth), other < 40   ? Call(depth)
                                                 : other < 70 ? ElementOf(rng_.Pick(names_.matrices), depth + 1)
                                                              : Primary(depth)};
            if (rng_.Chance(50)) std::swap(parts[0], parts[1]);
            return Chain(Expr::Comparison, std::move(parts), {rng_.Pick(kComparisons)});
        }
        std::vector<Expr> parts;
        parts.push_back(Arithmetic(depth));
        std::vector<std::string> ops;
        for (int n = rng_.Chance(35) ? (rng_.Chance(75) ? 1 : 2) : 0; n > 0; --n) {
            ops.push_back(rng_.Pick(kComparisons));
            parts.push_back(Arithmetic(depth));
        }
        return Chain(Expr::Comparison, std::move(parts), std::move(ops));
    }

    Expr Arithmetic(int depth) {
        static const std::vector<std::string> kOperators{"+", "-", "*", "/", "%", "|", "^", "&"};
        std::vector<Expr> parts;
        parts.push_back(Primary(depth));
        std::vector<std::string> ops;
        for (int n = rng_.Below(depth == 0 ? 4 : 3); n > 0; --n) {
            ops.push_back(rng_.Pick(kOperators));
            parts.push_back(Primary(depth));
        }
        return Chain(Expr::Arithmetic, std::move(parts), std::move(ops));
    }

    Expr Primary(int depth) {
        if (names_.calls && depth < 3 && rng_.Chance(25)) return Call(depth);
        const int pick = rng_.Below(100);
        if (pick < 20) {
            Expr e;
            e.value = rng_.Word();
            return e;
        }
        if (pick < 45) {
            std::vector<std::string> vars = names_.data;
            vars.insert(vars.end(), names_.indexes.begin(), names_.indexes.end());
            return Variable(rng_.Pick(vars));
        }
        if (pick < 72) {
            std::vector<std::string> m = names_.matrices;
            m.push_back("IX");
            return ElementOf(rng_.Pick(m), depth + 1);
        }
        if (pick < 87 && depth < 2) {
            Expr e;
            e.kind = Expr::Group;
            e.parts.push_back(Top(depth + 1));
            return e;
        }
        if (pick >= 87 && pick < 95 && !unaryLeft_.empty()) {
            size_t which = static_cast<size_t>(rng_.Below(static_cast<int>(unaryLeft_.size())));
            Expr e;
            e.kind = Expr::Unary;
            e.name = unaryLeft_[which];
            unaryLeft_.erase(unaryLeft_.begin() + static_cast<std::ptrdiff_t>(which));
            e.op = rng_.Chance(50) ? "++" : "--";
            e.prefix = rng_.Chance(50);
            return e;
        }
        return Variable(rng_.Pick(names_.data));
    }

    // $DIGIN of a constant input or an index variable (no "++" or "--" in
    // the arguments of a kernel function), or $G or $H of a matrix and any
    // operand.
    Expr Call(int depth) {
        Expr e;
        e.kind = Expr::Call;
        const int pick = rng_.Below(100);
        if (pick < 30) {
            e.name = "DIGIN";
            if (rng_.Chance(50)) e.parts.emplace_back().value = static_cast<uint16_t>(1 + rng_.Below(8));
            else e.parts.push_back(Variable(rng_.Pick(names_.indexes)));
            return e;
        }
        Expr word = depth < 2 ? Primary(depth + 1) : Variable(rng_.Pick(names_.data));
        if (pick < 65) {
            e.name = "G";
            e.parts.push_back(Variable(rng_.Pick(names_.wordArguments)));
            e.parts.push_back(std::move(word));
        } else {
            e.name = "H";
            e.parts.push_back(std::move(word));
            e.parts.push_back(Variable(rng_.Pick(names_.byteArguments)));
        }
        return e;
    }

    // An element whose index is always 1 to 5: a constant, an index
    // variable, an element of IX, or any operand "% 5 + 1".
    Expr ElementOf(const std::string& matrix, int depth) {
        Expr e;
        e.kind = Expr::Element;
        e.name = matrix;
        const int pick = rng_.Below(100);
        if (pick < 30) {
            e.parts.emplace_back().value = static_cast<uint16_t>(1 + rng_.Below(kElements));
        } else if (pick < 55) {
            e.parts.push_back(Variable(rng_.Pick(names_.indexes)));
        } else if (pick < 75 && depth < 3) {
            e.parts.push_back(ElementOf("IX", depth + 1));
        } else {
            std::vector<Expr> parts;
            parts.push_back(depth < 3 ? Primary(depth + 1) : Variable(rng_.Pick(names_.data)));
            parts.emplace_back().value = kElements;
            parts.emplace_back().value = 1;
            e.parts.push_back(Chain(Expr::Arithmetic, std::move(parts), {"%", "+"}));
        }
        return e;
    }

    Rng& rng_;
    const Names& names_;
    std::vector<std::string> unaryLeft_;
};

// The variables and matrices of a program, by name.
struct State {
    std::map<std::string, uint16_t> words;
    std::map<std::string, std::vector<uint16_t>> matrices;
    std::optional<uint16_t> returned;
    uint8_t inputs = 0;      // inputs 1 to 8, which nothing changes
    bool undefined = false;  // a division by zero: the program shows nothing

    bool operator==(const State& o) const {
        return words == o.words && matrices == o.matrices && returned == o.returned;
    }
};

std::string Show(const State& s) {
    std::ostringstream out;
    for (const auto& [name, value] : s.words) out << name << "=" << value << " ";
    for (const auto& [name, values] : s.matrices) {
        out << name << "=(";
        for (size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
        out << ") ";
    }
    if (s.returned) out << "returned=" << *s.returned << " ";
    out << "inputs=" << int{s.inputs};
    return out.str();
}

// The source worked out directly.
class Direct {
public:
    explicit Direct(State& s) : s_(s) {}

    void Run(const std::vector<Statement>& statements) {
        for (const Statement& st : statements) {
            if (s_.undefined || s_.returned) return;
            Run(st);
        }
    }

private:
    void Run(const Statement& st) {
        if (st.isReturn) {
            s_.returned = Value(st.value);
        } else if (st.isIf) {
            if (Value(st.value) != 0) Run(st.branches[0]);
            else if (st.branches.size() > 1) Run(st.branches[1]);
        } else if (st.target.kind == Expr::Element) {
            size_t i = Index(st.target);
            uint16_t v = Value(st.value);
            s_.matrices[st.target.name][i] = IsByteMatrix(st.target.name) ? v & 0xFF : v;
        } else {
            s_.words[st.target.name] = Value(st.value);
        }
    }

    size_t Index(const Expr& element) {
        uint16_t i = Value(element.parts[0]);
        if (i < 1 || i > kElements) ADD_FAILURE() << "an index outside 1 to 5: " << Text(element);
        return static_cast<size_t>((i - 1) % kElements);
    }

    static uint16_t Arithmetic(const std::string& op, uint16_t a, uint16_t b, bool& undefined) {
        if ((op == "/" || op == "%") && b == 0) {
            undefined = true;
            return 0;
        }
        if (op == "+") return static_cast<uint16_t>(a + b);
        if (op == "-") return static_cast<uint16_t>(a - b);
        // In 32 bits: two 16-bit words promoted to int may overflow it.
        if (op == "*") return static_cast<uint16_t>(uint32_t{a} * b);
        if (op == "/") return static_cast<uint16_t>(a / b);
        if (op == "%") return static_cast<uint16_t>(a % b);
        if (op == "|") return a | b;
        if (op == "^") return a ^ b;
        return a & b;
    }
    static bool Compare(const std::string& op, uint16_t a, uint16_t b) {
        if (op == "=") return a == b;
        if (op == "#" || op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == ">") return a > b;
        if (op == ">=") return a >= b;
        return a <= b;
    }

    uint16_t Value(const Expr& e) {
        switch (e.kind) {
            case Expr::Constant: return e.value;
            case Expr::Variable: return s_.words[e.name];
            case Expr::Element: return s_.matrices[e.name][Index(e)];
            case Expr::Group: return Value(e.parts[0]);
            case Expr::Unary: {
                uint16_t& v = s_.words[e.name];
                const uint16_t before = v;
                v = static_cast<uint16_t>(e.op == "++" ? v + 1 : v - 1);
                return e.prefix ? v : before;
            }
            case Expr::Call: {
                if (e.name == "DIGIN") {
                    const uint16_t n = Value(e.parts[0]);
                    return n >= 1 && n <= 8 && (s_.inputs & (1 << (n - 1)));
                }
                if (e.name == "G") return G(s_.matrices[e.parts[0].name], Value(e.parts[1]));
                return H(Value(e.parts[0]), s_.matrices[e.parts[1].name]);
            }
            case Expr::Arithmetic: {
                uint16_t acc = Value(e.parts[0]);
                for (size_t i = 1; i < e.parts.size(); ++i) acc = Arithmetic(e.ops[i - 1], acc, Value(e.parts[i]), s_.undefined);
                return acc;
            }
            case Expr::Comparison: {
                uint16_t acc = Value(e.parts[0]);
                for (size_t i = 1; i < e.parts.size(); ++i) acc = Compare(e.ops[i - 1], acc, Value(e.parts[i]));
                return acc;
            }
            case Expr::Logical: {
                bool all = true, any = false;
                for (const Expr& part : e.parts) {
                    bool on = Value(part) != 0;
                    all = all && on;
                    any = any || on;
                }
                return e.ops[0] == "AND" ? all : any;
            }
        }
        return 0;
    }

    State& s_;
};

struct Program {
    Names names;
    std::vector<Statement> statements;
    State start;
    std::string machine;  // the machine's text
    std::string label;    // its label in the code, "MAC_<name>:"
};

// Parentheses nested deeper than the compiler takes (its own error, not a
// fault of the code).
int Nesting(const std::string& text) {
    int depth = 0, most = 0;
    for (char ch : text) {
        if (ch == '(') most = std::max(most, ++depth);
        if (ch == ')') --depth;
    }
    return most;
}

// Program `n` as machine `slot` (1 and up) of its source: a numbered machine,
// or every third program a function machine.
Program Make(int n, int slot, bool calls) {
    Rng rng{(calls ? kCallSeed : kSeed) + static_cast<uint64_t>(n)};
    Program p;
    p.names.calls = calls;
    if (n % 3 == 2) p.names.MakeFunction(slot);
    while (true) {
        p.statements = Generator(rng, p.names).Statements();
        bool deep = false;
        for (const Statement& s : p.statements) deep = deep || Nesting(Text(s)) > 8;
        State s;
        for (const std::string& v : p.names.data) s.words[v] = rng.Word();
        for (const std::string& v : p.names.indexes) s.words[v] = static_cast<uint16_t>(1 + rng.Below(kElements));
        for (const std::string& v : p.names.unary) s.words[v] = rng.Word();
        for (const std::string& m : p.names.matrices)
            for (int i = 0; i < kElements; ++i)
                s.matrices[m].push_back(IsByteMatrix(m) ? static_cast<uint16_t>(rng.Below(256)) : rng.Word());
        for (int i = 0; i < kElements; ++i) s.matrices["IX"].push_back(static_cast<uint16_t>(1 + rng.Below(kElements)));
        if (calls) s.inputs = static_cast<uint8_t>(rng.Below(256));
        State worked = s;
        Direct(worked).Run(p.statements);
        if (deep || worked.undefined) continue;
        p.start = s;
        break;
    }
    const std::string& f = p.names.function;
    p.machine = f.empty() ? "MACHINE(" + std::to_string(slot) + ")\n"
                          : "MACHINE $F" + f + "(WORD P" + f + ", MATRIX PM" + f + ", BMATRIX PB" + f + ")\n";
    p.label = "MAC_" + (f.empty() ? std::to_string(slot) : "F" + f) + ":";
    p.machine += "STATE 0:\n";
    for (const Statement& s : p.statements) p.machine += Text(s);
    p.machine += "ENDMACHINE\n";
    return p;
}

// The addresses of the variables, matrices and parameters from the symbol
// listing: "NAME size (address,bank) kind", parameters as "@PARAM@NAME".
std::map<std::string, int> Addresses(const std::string& listing) {
    std::map<std::string, int> out;
    for (const std::string& line : platform::text::splitLines(listing)) {
        std::istringstream in(line);
        std::string name, size, place;
        if (!(in >> name >> size >> place) || place.size() < 3 || place[0] != '(') continue;
        if (name.rfind("@PARAM@", 0) == 0) name = name.substr(7);
        out[name] = std::atoi(place.c_str() + 1);
    }
    return out;
}

// The module that holds a machine's code.
int ModuleOf(const qvtest::Compiled& r, const std::string& label) {
    for (const auto& [number, text] : r.modules)
        if (text.find("\n" + label + "\n") != std::string::npos) return number;
    return -1;
}

// The first state's code of the function machines by their place in the
// machine table of module 0 (";machine <name>" in order), as the runtime
// finds a called machine.
std::map<int, qvtest::StateCode> Functions(const qvtest::Compiled& r) {
    std::map<int, qvtest::StateCode> out;
    auto header = r.modules.find(0);
    if (header == r.modules.end()) return out;
    int place = 0;
    for (const std::string& line : platform::text::splitLines(header->second)) {
        size_t at = line.find(";machine ");
        if (at == std::string::npos) continue;
        const std::string name = line.substr(at + 9);
        if (name == "G" || name == "H") out[place] = qvtest::FirstStateCode(r, ModuleOf(r, "MAC_" + name + ":"));
        ++place;
    }
    return out;
}

// The start of the program in the model, the run of its state, and what the
// model ends with.
State RunOnModel(const Program& p, const qvtest::Compiled& r, const std::map<std::string, int>& at,
                 const std::map<int, qvtest::StateCode>& functions, std::string& fault, std::string& code) {
    qvtest::RuntimeModel model;
    model.inputs[0] = p.start.inputs;
    model.functions = [&](int place) {
        auto it = functions.find(place);
        return it == functions.end() ? nullptr : &it->second;
    };
    auto address = [&](const std::string& name) {
        auto it = at.find(name);
        if (it == at.end()) fault = "no address for " + name + " in the listing";
        return it == at.end() ? 0 : it->second;
    };
    // Where the model keeps the matrix a pointer parameter names.
    constexpr int kPointed = 100000;
    auto matrixAddress = [&](const std::string& name) {
        return address(name) + (IsParameterMatrix(name) ? kPointed : 0);
    };
    for (const auto& [name, value] : p.start.words) model.words[std::to_string(address(name))] = value;
    for (const auto& [name, values] : p.start.matrices) {
        if (IsParameterMatrix(name)) {
            model.pointers[address(name)] = matrixAddress(name);
            model.words[std::to_string(address(name) + 2)] = kElements;  // the length word the call leaves
        }
        model.matrices[matrixAddress(name)] = {values, IsByteMatrix(name)};
    }
    qvtest::StateCode state = qvtest::FirstStateCode(r, ModuleOf(r, p.label));
    for (const std::string& line : state.lines) code += line + "\n";
    if (fault.empty()) model.RunCycle(state.lines, state.cyclic);
    if (fault.empty()) fault = model.fault;
    State out;
    for (const auto& [name, value] : p.start.words) out.words[name] = model.words[std::to_string(address(name))];
    for (const auto& [name, values] : p.start.matrices) out.matrices[name] = model.matrices[matrixAddress(name)].elements;
    out.returned = model.returned;
    out.inputs = p.start.inputs;
    return out;
}

// Programs 0 to `count` - 1, twenty to a source, one machine each (and the
// called machines after them); every other source is compiled without the
// peephole optimiser.
void RunPrograms(int count, bool calls) {
    constexpr int kBatch = 20;
    int first = 0, last = count;
    if (const char* one = std::getenv("QVLADDER_RANDOM_PROGRAM")) first = std::atoi(one), last = first + 1;
    int failures = 0;
    for (int n = first; n < last && failures < 3; n += kBatch) {
        std::vector<Program> batch;
        std::string source = qvtest::kDisplay + "WORD A, B, C, D, E, I, J, K, U, V\nMATRIX M(5), IX(5)\nBMATRIX BM(5)\n";
        for (int k = n; k < std::min(n + kBatch, last); ++k) {
            batch.push_back(Make(k, k - n + 1, calls));
            source += batch.back().machine;
        }
        if (calls) source += kCallees;
        const bool optimise = (n / kBatch) % 2 == 0;
        qvtest::Compiled r = qvtest::CompileSource(source, optimise);
        const std::map<std::string, int> addresses = Addresses(r.listing);
        const std::map<int, qvtest::StateCode> functions = Functions(r);
        for (size_t k = 0; k < batch.size() && failures < 3; ++k) {
            const Program& p = batch[k];
            State expected = p.start;
            Direct(expected).Run(p.statements);
            std::string fault, code;
            State got;
            if (qvtest::Errors(r).empty()) got = RunOnModel(p, r, addresses, functions, fault, code);
            if (qvtest::Errors(r).empty() && fault.empty() && got == expected) continue;
            ++failures;
            ADD_FAILURE() << "program " << n + static_cast<int>(k) << (optimise ? "" : " (without the optimiser)")
                          << ":\n" << p.machine << "starting with " << Show(p.start) << "\n" << qvtest::Errors(r)
                          << (fault.empty() ? "" : "model: " + fault + "\n") << "code:\n" << code << "expected "
                          << Show(expected) << "\ngot      " << Show(got);
        }
    }
}

TEST(RandomPrograms, TheCodeComputesWhatTheSourceSays) { RunPrograms(kPrograms, false); }

TEST(RandomPrograms, CallsComputeWhatTheSourceSays) { RunPrograms(kCallPrograms, true); }

}  // namespace

// A model of the controller's runtime entries, written from the kit's
// description of them (kit/QV_Def.inc, kit/QvCompQV.inc) and not from the
// code generator's tables: it runs the instruction lines of one state and
// keeps the words, matrices, index slots and outputs they change.
//
// What the model takes each entry to do, in the controller's 16-bit unsigned
// arithmetic (words hold 0 to 65535):
// - I_LOAD, I_STORE, I_INC, I_DEC and I_RET name their operand in slot 1;
//   an operator and the right operand of a compare in slot 2, the left
//   operand of a compare in slot 1; I_MOVE reads its source in slot 2 and
//   writes its target in slot 1, and leaves the value in the accumulator.
// - An index load (I_LD1CIDX ... I_LD2VIDXP) serves the next operand of its
//   slot that names an element, and only that one; an element operand with
//   no index waiting in its slot, or with one outside the matrix, is a fault.
// - Byte matrices keep the low byte of what is stored.
// - A division or remainder by zero is a fault: the kit does not say what
//   the runtime gives.
// - A call: the argument loads fill the arguments by number (I_LD1ARG
//   starts a new set), I_LDnARGLEN their lengths, which INTERNALVAR,ARGnLEN
//   names. I_FUN1 / I_FUN2 F_DIGIN put whether the input numbered by
//   argument 1 is on into the result of slot 1 / 2, which T_FUN1 / T_FUN2
//   read; other kernel functions are not modelled. I_FUNQVn runs the
//   function machine at that place of the machine table (`functions`): the
//   GERA_OP lines after it name its parameters, which receive the arguments
//   in order (a pointer parameter the matrix that T_VARADDR or T_POINTER
//   names, any other the value), and its I_RET value becomes the result of
//   slot n. The called machine runs on the same accumulator and index slots
//   but has results of its own. After every call line (and I_SETF, I_RESF)
//   the accumulator holds nothing and no index waits: code that reads them
//   before loading them again is a fault.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compile_support.h"
#include "platform/text.h"

namespace qvtest {

// The lines of the first state of a machine module, from after its public
// label to its separator line, and that state's cyclic label.
struct StateCode {
    std::vector<std::string> lines;
    std::string cyclic;
};

struct RuntimeModel {
    struct Matrix {
        std::vector<uint16_t> elements;
        bool bytes = false;
    };

    std::map<std::string, uint16_t> words;  // by address in decimal, or by work-variable name
    std::map<int, Matrix> matrices;         // by address
    std::map<int, int> pointers;            // a pointer parameter's address -> the matrix it names
    uint8_t inputs[32] = {};
    uint8_t outputs[32] = {};
    std::optional<uint16_t> acc;            // nothing before a load, and after a call
    std::optional<int> index[3];            // the element index waiting in slots 1 and 2
    uint16_t result[3] = {};                // the results of the calls of slots 1 and 2
    struct Argument {
        std::string type;
        uint16_t value = 0;                 // a value argument's value
        int matrix = -1;                    // the matrix an address argument names
    };
    std::map<int, Argument> arguments;      // of the call being loaded, by number
    std::map<int, uint16_t> lengths;        // ARGnLEN
    // The first state's code of the function machine at a place of the
    // machine table, or nullptr.
    std::function<const StateCode*(int)> functions;
    int depth = 0;                          // of function calls
    int flagOutput = 0;                     // the output the last DIGOUT argument named
    std::string nextState;                  // the state a GONEST entered, if any
    std::optional<uint16_t> returned;       // the value of an I_RET
    std::string fault;                      // what the model could not run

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
    static std::string Trim(const std::string& s) {
        size_t first = s.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
    static int Number(const std::string& s) { return std::stoi(Trim(s)); }
    // A number written in decimal or, ending in H, in hexadecimal.
    static int AnyNumber(const std::string& s) {
        std::string t = Upper(Trim(s));
        if (!t.empty() && t.back() == 'H') return std::stoi(t.substr(0, t.size() - 1), nullptr, 16);
        return std::stoi(t);
    }

    uint16_t& Word(const std::string& value) { return words[Upper(Trim(value))]; }

    // The element that an operand of a matrix type names, through the index
    // of its slot, which it uses up.
    uint16_t* Element(const std::string& type, const std::string& value, int slot, bool& bytes) {
        int address = Number(value);
        if (type == "T_PTRWORD" || type == "T_PTRBYTE") {
            auto p = pointers.find(address);
            if (p == pointers.end()) {
                fault = "no matrix for the pointer at " + value;
                return nullptr;
            }
            address = p->second;
        }
        auto m = matrices.find(address);
        if (m == matrices.end()) {
            fault = "no matrix at " + value;
            return nullptr;
        }
        if (!index[slot]) {
            fault = "no index in slot " + std::to_string(slot) + " for " + type + "," + value;
            return nullptr;
        }
        int i = *index[slot];
        index[slot].reset();
        if (i < 0 || static_cast<size_t>(i) >= m->second.elements.size()) {
            fault = "index " + std::to_string(i) + " outside the matrix at " + value;
            return nullptr;
        }
        bytes = m->second.bytes;
        return &m->second.elements[static_cast<size_t>(i)];
    }

    static bool IsMatrixType(const std::string& type) {
        static const std::set<std::string> kTypes{"T_VMATRIZ", "T_BMATRIZ", "T_XMATRIZ", "T_XBMATRIZ",
                                                  "T_XVMATRIZ", "T_XVBMATRIZ", "T_PTRWORD", "T_PTRBYTE"};
        return kTypes.count(type) != 0;
    }

    // The value of the operand "type,value,bank" in operand slot `slot`.
    uint16_t Read(const std::string& type, const std::string& value, int slot) {
        if (type == "T_CONSTANTE") return static_cast<uint16_t>(std::stol(Trim(value)));
        if (type == "T_VSIMPLES") return Word(value);
        if (IsMatrixType(type)) {
            bool bytes = false;
            uint16_t* e = Element(type, value, slot, bytes);
            return e ? *e : 0;
        }
        if (type == "T_DIGIN" || type == "T_DIGOUT") {
            int mask = Number(value);
            const uint8_t* bytes = type == "T_DIGIN" ? inputs : outputs;
            return (bytes[mask >> 8] & (mask & 0xFF)) ? 1 : 0;
        }
        if (type == "T_FUN1") return result[1];
        if (type == "T_FUN2") return result[2];
        if (type == "INTERNALVAR" && Upper(Trim(value)).rfind("ARG", 0) == 0) {
            auto it = lengths.find(std::atoi(Trim(value).c_str() + 3));
            if (it != lengths.end()) return it->second;
            fault = "no length loaded for " + value;
            return 0;
        }
        fault = "no value for " + type;
        return 0;
    }
    void Write(const std::string& type, const std::string& value, int slot, uint16_t v) {
        if (type == "T_VSIMPLES") {
            Word(value) = v;
        } else if (IsMatrixType(type)) {
            bool bytes = false;
            if (uint16_t* e = Element(type, value, slot, bytes)) *e = bytes ? v & 0xFF : v;
        } else if (type == "T_DIGOUT") {
            int mask = Number(value);
            if (v) outputs[mask >> 8] |= static_cast<uint8_t>(mask & 0xFF);
            else outputs[mask >> 8] &= static_cast<uint8_t>(~mask & 0xFF);
        } else {
            fault = "cannot write " + type;
        }
    }
    void SetOutput(int n, bool on) {
        uint8_t mask = static_cast<uint8_t>(1 << ((n - 1) % 8));
        if (on) outputs[(n - 1) / 8] |= mask;
        else outputs[(n - 1) / 8] &= static_cast<uint8_t>(~mask);
    }
    bool Output(int n) const { return outputs[(n - 1) / 8] & (1 << ((n - 1) % 8)); }
    bool Input(int n) const { return n >= 1 && n <= 256 && (inputs[(n - 1) / 8] & (1 << ((n - 1) % 8))); }

    // The accumulator, which must hold something.
    uint16_t Acc() {
        if (!acc) fault = "the accumulator holds nothing (after a call or before a load)";
        return acc.value_or(0);
    }

    // An argument "type,value,bank" as the call receives it.
    Argument LoadArgument(const std::string& type, const std::string& value) {
        Argument a;
        a.type = type;
        if (type == "T_VARADDR") {
            a.matrix = AnyNumber(value);
        } else if (type == "T_POINTER") {
            auto p = pointers.find(AnyNumber(value));
            if (p == pointers.end()) fault = "no matrix for the pointer argument " + value;
            else a.matrix = p->second;
        } else {
            a.value = Read(type, value, 1);
        }
        return a;
    }

    // What every call line leaves: no accumulator, no index waiting.
    void AfterCall() {
        acc.reset();
        index[1].reset();
        index[2].reset();
    }

    // I_FUNQV at `pc`: the parameters from the GERA_OP lines after it, the
    // run of the machine, its value in the result of `slot`. Returns the
    // number of GERA_OP lines.
    size_t CallMachine(const std::vector<std::string>& lines, size_t pc, int slot, int machine, int count) {
        const StateCode* code = functions ? functions(machine) : nullptr;
        if (!code) {
            fault = "no function machine at place " + std::to_string(machine);
            return 0;
        }
        for (int n = 1; n <= count; ++n) {
            const std::string& line = pc + static_cast<size_t>(n) < lines.size() ? lines[pc + static_cast<size_t>(n)] : "";
            if (line.rfind("\tGERA_OP\t", 0) != 0) {
                fault = "parameter " + std::to_string(n) + " of the call has no GERA_OP line";
                return 0;
            }
            std::vector<std::string> f = Split(line.substr(line.find_first_not_of('\t', 8)), ',');
            auto it = arguments.find(n);
            if (it == arguments.end() || f.size() < 2) {
                fault = "no argument " + std::to_string(n) + " for the call";
                return 0;
            }
            int address = Number(f[1]);
            if (Trim(f[0]) == "T_POINTER") {
                if (it->second.matrix < 0) fault = "a value argument for the pointer parameter at " + f[1];
                pointers[address] = it->second.matrix;
            } else if (it->second.matrix >= 0) {
                fault = "an address argument for the parameter at " + f[1];
            } else {
                words[std::to_string(address)] = it->second.value;
            }
        }
        if (!fault.empty()) return 0;
        if (++depth > 8) {
            fault = "calls nested too deeply";
            return 0;
        }
        uint16_t kept[3] = {result[0], result[1], result[2]};
        std::optional<uint16_t> returnedBefore = returned;
        returned.reset();
        result[1] = result[2] = 0;
        RunCycle(code->lines, code->cyclic);
        --depth;
        if (fault.empty() && !returned) fault = "the function machine at place " + std::to_string(machine) + " returned nothing";
        std::copy(kept, kept + 3, result);
        result[slot] = returned.value_or(0);
        returned = returnedBefore;
        nextState.clear();
        return static_cast<size_t>(count);
    }

    // An index into a matrix of `count` elements: the 1-based value of a
    // variable, or a 0-based constant.
    void LoadIndex(int slot, int zeroBased, int count) {
        if (zeroBased < 0 || zeroBased >= count) {
            fault = "index " + std::to_string(zeroBased) + " outside " + std::to_string(count) + " elements";
            return;
        }
        index[slot] = zeroBased;
    }

    static inline const std::set<std::string> kOperators{"ADD", "SUB", "MUL", "DIV", "MOD", "OR",
                                                         "AND", "XOR", "EQ",  "NE",  "LT",  "GT",
                                                         "GE",  "LE",  "AND_L", "OR_L"};

    // The accumulator after an operation with `b`; the comparisons and the
    // logical operations give 1 or 0.
    uint16_t Apply(const std::string& op, uint16_t a, uint16_t b) {
        if ((op == "DIV" || op == "MOD") && b == 0) {
            fault = "division by zero";
            return 0;
        }
        if (op == "ADD") return static_cast<uint16_t>(a + b);
        if (op == "SUB") return static_cast<uint16_t>(a - b);
        if (op == "MUL") return static_cast<uint16_t>(uint32_t{a} * b);  // not in int, which may overflow
        if (op == "DIV") return static_cast<uint16_t>(a / b);
        if (op == "MOD") return static_cast<uint16_t>(a % b);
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
    bool Holds(const std::string& condition, uint16_t a, uint16_t b) {
        static const std::map<std::string, std::string> ops{{"C_EQ", "EQ"}, {"C_NE", "NE"}, {"C_LT", "LT"},
                                                            {"C_GT", "GT"}, {"C_GE", "GE"}, {"C_LE", "LE"}};
        auto it = ops.find(condition);
        if (it == ops.end()) fault = "no condition " + condition;
        return it != ops.end() && Apply(it->second, a, b) == 1;
    }

    // Runs one cycle of the state whose code is `lines`, from its first line
    // until the code goes back to the cyclic label `cyclic`, enters another
    // state or returns.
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
            if (++steps > 10000) {
                fault = "no end of the cycle";
                return;
            }
            const std::string& line = lines[pc];
            if (line.empty() || line[0] != '\t' || line.rfind("\tI_", 0) != 0) continue;  // labels, comments
            size_t tab = line.find('\t', 1);
            std::string op = line.substr(3, tab == std::string::npos ? std::string::npos : tab - 3);
            std::string rest = tab == std::string::npos ? "" : line.substr(line.find_first_not_of('\t', tab));
            std::vector<std::string> f = Split(rest, ',');
            auto arg = [&](size_t i) { return i < f.size() ? Trim(f[i]) : std::string(); };
            if (op == "LOAD") {
                acc = Read(arg(0), arg(1), 1);
            } else if (op == "STORE") {
                Write(arg(0), arg(1), 1, Acc());
            } else if (op == "MOVE") {
                uint16_t v = Read(arg(0), arg(1), 2);
                Write(arg(3), arg(4), 1, v);
                acc = v;
            } else if (op == "INC" || op == "DEC") {
                uint16_t v = Read(arg(0), arg(1), 1);
                Write(arg(0), arg(1), 1, static_cast<uint16_t>(op == "INC" ? v + 1 : v - 1));
            } else if (op == "LD1CIDX" || op == "LD2CIDX") {
                index[op[2] - '0'] = Number(arg(0));
            } else if (op == "LD1VIDX" || op == "LD2VIDX") {
                LoadIndex(op[2] - '0', Read("T_VSIMPLES", arg(0), 1) - 1, Number(arg(1)));
            } else if (op == "LD1CIDXP" || op == "LD2CIDXP") {
                LoadIndex(op[2] - '0', Number(arg(0)), Word(arg(1)));
            } else if (op == "LD1VIDXP" || op == "LD2VIDXP") {
                LoadIndex(op[2] - '0', Read("T_VSIMPLES", arg(0), 1) - 1, Word(arg(1)));
            } else if (op == "LD1ARG") {
                arguments.clear();
                arguments[1] = LoadArgument(arg(0), arg(1));
                if (arg(3) == "F_DIGOUT") flagOutput = arguments[1].value;
            } else if (op.size() > 5 && op.rfind("LD", 0) == 0 && op.compare(op.size() - 3, 3, "ARG") == 0) {
                arguments[std::atoi(op.c_str() + 2)] = LoadArgument(arg(0), arg(1));
            } else if (op.size() > 8 && op.rfind("LD", 0) == 0 && op.compare(op.size() - 6, 6, "ARGLEN") == 0) {
                lengths[std::atoi(op.c_str() + 2)] = Read(arg(0), arg(1), 1);
            } else if (op == "FUN1" || op == "FUN2") {
                if (arg(0) != "F_DIGIN") fault = "no model of " + arg(0);
                const int slot = op[3] - '0';
                AfterCall();
                result[slot] = Input(arguments[1].value);
            } else if (op == "FUNQV1" || op == "FUNQV2") {
                const int slot = op[5] - '0';
                AfterCall();
                pc += CallMachine(lines, pc, slot, Number(arg(0)), Number(arg(1)));
                AfterCall();
            } else if (op == "SETF" || op == "RESF") {
                SetOutput(flagOutput, op == "SETF");
                AfterCall();
            } else if (op == "SET" || op == "RESET") {
                int byte = Number(arg(0));
                int mask = std::stoi(arg(1), nullptr, 16);
                for (int bit = 0; bit < 8; ++bit)
                    if (mask & (1 << bit)) SetOutput(byte * 8 + bit + 1, op == "SET");
            } else if (op == "COMP" || op == "COMPEST") {
                uint16_t left = Read(arg(2), arg(3), 1);
                uint16_t right = Read(arg(5), arg(6), 2);
                if (Holds(arg(0), left, right) && !jump(arg(1), pc)) return;
            } else if (op == "JUMP") {
                if (!jump(arg(0), pc)) return;
            } else if (op == "GOEST") {
                return;
            } else if (op == "GONEST") {
                nextState = arg(1);
                return;
            } else if (op == "RET") {
                returned = Read(arg(0), arg(1), 1);
                return;
            } else if (kOperators.count(op)) {
                uint16_t a = Acc();
                acc = Apply(op, a, Read(arg(0), arg(1), 2));
            } else {
                fault = "no meaning for " + line;
            }
        }
    }
};

inline StateCode FirstStateCode(const Compiled& r, int module) {
    StateCode out;
    bool in = false;
    for (const std::string& line : platform::text::splitLines(r.Code(module))) {
        if (!in && line.size() == 7 && line.rfind("_s", 0) == 0 && line.back() == ':') {
            in = true;
            out.cyclic = line.substr(0, 6) + "_l";
            continue;
        }
        if (!in) continue;
        if (line.rfind(";====", 0) == 0) break;
        out.lines.push_back(line);
    }
    return out;
}

}  // namespace qvtest

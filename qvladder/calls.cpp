/*
 * Compiles a "$NAME(arguments)" call into macro lines of the assembly text and returns an operand
 * that stands for its result. CompileCall splits the call into token lists, folds $SIZE to a
 * constant, then picks a path by the function symbol's value: external function, machine function,
 * PID or built-in function. On those paths Classify turns tokens into an Arg, Fits checks it where
 * a rule or parameter asks for a kind, and one Loader per call writes the numbered argument lines.
 * The order of loading is therefore the order of the arguments, and the call line must follow the
 * last of them. Errors leave through ReportError and do not come back, so the checks need no
 * return after them.
 */
#include "qvladder/calls.h"

#include <cstdlib>
#include <optional>

#include "qvladder/compiler.h"
#include "qvladder/declarations.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"
#include "qvladder/workvars.h"

namespace qvladder {

namespace {

// A function symbol with this value or more stands for a machine; the value less this base is the
// machine's counter, so 16387 means counter 2.
constexpr int32_t kMachineFunctionBase = 16385;
// Given to the port names that RegisterCalledName adds. It lies below kMachineFunctionBase, so a
// later direct call of such a name is not taken for a machine.
constexpr int32_t kSerialFunctionValue = 0x2000;

// What an argument is, as far as the argument loaders and the argument rules
// of the functions care.
enum class Cls { Const, Word, AnaIn, Addr, AnaAddr, Str, ConstWords, PtrStr, PtrByte, PtrWord, Bytes, Words, Image, Other };

// Which fields count depends on cls: value for constants and images, sym for named arguments,
// literal when isLiteral is set. A fresh Arg is the constant 0, which fits no address letter;
// CallPid relies on that when no argument follows the command.
struct Arg {
    Cls cls = Cls::Const;
    int32_t value = 0;            // constants; images: their index
    SymbolEntry* sym = nullptr;   // named arguments
    std::string literal;          // a string written in the call
    bool isLiteral = false;
    // Set only for the second argument of SFA; Load then passes the variable's value where an Addr
    // would otherwise pass its address.
    bool wordValue = false;       // "@" given where a value is loaded (SFA)
    std::string text;             // for messages
};

// Callers go on as if the argument were good, so this must never return.
[[noreturn]] void BadArgument(Compiler& c, const Arg& a) { ReportError(c, kMsgInvalidArgument, a.text); }

// An argument as messages show it: a string in double quotes, cut at 30
// characters.
std::string ArgumentText(const TokList& t) {
    if (t.size() == 1 && t[0].code == tok::String) {
        const std::string& s = t[0].text;
        if (s.size() > 30) return Format("\"%.*s...\"", 30, s.c_str());
        return "\"" + s + "\"";
    }
    return TokText(t);
}

// The position in the image list is what the call passes, so the order of that list is part of the
// generated code.
int32_t ImageIndex(Compiler& c, const std::string& name) {
    const auto& images = c.symbols.images;
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].name == name) return static_cast<int32_t>(i);
    return 0;
}

// The size of a string or matrix argument, -1 when it is not known here.
int32_t ArgSize(const Arg& a) {
    // One more than the characters, the same size Load gives to AddStringConstant: "ABC" counts 4.
    if (a.isLiteral) return static_cast<int32_t>(a.literal.size() + 1);
    switch (a.cls) {
        case Cls::Str: case Cls::ConstWords: case Cls::Bytes: case Cls::Words: return a.sym ? a.sym->size : -1;
        // Pointers end here as well: the length of what they point to is held in a variable at run
        // time, which Loader::Length reads instead.
        default: return -1;
    }
}

// Declared ahead because the two call each other: $SIZE(x) may stand as an argument, and its own x
// is classified in turn.
std::optional<int32_t> SizeCall(Compiler& c, const TokList& t);

// Decides from the shape of the tokens first (constant, $SIZE call, string, "@" name, name) and
// from the symbol's kind after that. It writes no argument line, so callers may classify an
// argument to choose a rule and let LoadByRule classify it again.
Arg Classify(Compiler& c, const TokList& t) {
    Arg a;
    a.text = ArgumentText(t);
    if (t.size() == 1 && t[0].code == tok::Constant) {
        a.value = EvalConstantToken(c, t[0].text);
        return a;
    }
    // Must come before the shape test below, which takes at most two tokens and would refuse
    // "$SIZE(X)".
    if (std::optional<int32_t> size = SizeCall(c, t)) {
        a.value = *size;
        return a;
    }
    if (t.size() == 1 && t[0].code == tok::String) {
        a.cls = Cls::Str;
        a.isLiteral = true;
        a.literal = t[0].text;
        return a;
    }
    bool address = t.size() == 2 && t[0].code == '@' && t[1].code == tok::Identifier;
    if (!address && !(t.size() == 1 && t[0].code == tok::Identifier)) BadArgument(c, a);
    // The name is the last token in both accepted shapes, "X" and "@X".
    SymbolEntry* e = FindOrDeclareVariable(c, t.back().text);
    a.sym = e;
    const uint16_t k = e->kind;
    // An address can be taken of simple variables and analog inputs; "@" before a matrix, string
    // or pointer is refused.
    if (address) {
        if (IsSimpleVariableKind(k))
            a.cls = Cls::Addr;
        else if (k == kind::AnalogInput)
            a.cls = Cls::AnaAddr;
        else
            BadArgument(c, a);
        return a;
    }
    if (k & kind::FunctionFlag) ReportError(c, kMsgInvalidType, t[0].text);
    if (k & kind::PointerFlag) {
        // Bits 80H and 08H together mark a string pointer and are tested first, so bit 0 tells
        // bytes from words only among the remaining pointers.
        a.cls = (k & 0x88) == 0x88 ? Cls::PtrStr : (k & 1) ? Cls::PtrByte : Cls::PtrWord;
    } else if (IsSimpleVariableKind(k)) {
        a.cls = Cls::Word;
    } else {
        switch (k) {
            case kind::AnalogInput: a.cls = Cls::AnaIn; break;
            // A constant byte matrix is handled as a string: it fits the letter S but not B, so it
            // cannot be the first argument of STRCPY.
            case kind::String: case kind::ConstByteMatrix: a.cls = Cls::Str; break;
            case kind::ConstWordMatrix: a.cls = Cls::ConstWords; break;
            case kind::ByteMatrix: case kind::ExtByteMatrix: case kind::CheckedByteMatrix: a.cls = Cls::Bytes; break;
            case kind::WordMatrix: case kind::ExtWordMatrix: case kind::CheckedWordMatrix: a.cls = Cls::Words; break;
            case kind::Image:
                a.cls = Cls::Image;
                a.value = ImageIndex(c, e->name);
                break;
            // Kinds not named above that still have a value become Other; they fit W, and Load
            // copies them to a work variable.
            default:
                if (IsNonValueKind(k)) BadArgument(c, a);
                a.cls = Cls::Other;
        }
    }
    return a;
}

// $SIZE(x): the size of a string or byte matrix, at least 1.
std::optional<int32_t> SizeCall(Compiler& c, const TokList& t) {
    // No value means that this is not a $SIZE call and the caller goes on with its other cases; a
    // wrong argument inside $SIZE is an error instead. The shortest form, "$", name, "(" and ")",
    // has four tokens, and the arguments lie between the third and the last.
    if (t.size() < 4 || t[0].code != '$' || t[1].code != tok::Identifier || Upper(t[1].text) != "SIZE") return std::nullopt;
    std::vector<TokList> args = SplitArguments(TokList(t.begin() + 3, t.end() - 1));
    if (args.size() != 1) ReportError(c, kMsgInvalidArgument, TokText(t));
    Arg a = Classify(c, args[0]);
    // Word matrices and pointers are refused although ArgSize knows the size of the former. For a
    // literal, $SIZE("AB") gives 3.
    if (a.cls != Cls::Str && a.cls != Cls::Bytes) BadArgument(c, a);
    return std::max(ArgSize(a), 1);
}

// Whether the argument fits an argument letter of the rules: W word value,
// A address, S string or byte matrix, P display picture, B byte matrix, M
// word matrix, X byte or word matrix, I image, K constant, Q S or W, R W or
// A, * anything.
bool Fits(char letter, const Arg& a) {
    // The letters test the class alone; ranges and picture text are checked by the callers. An
    // analog input counts as a word value, and so does Other.
    switch (letter) {
        case 'W': return a.cls == Cls::Const || a.cls == Cls::Word || a.cls == Cls::AnaIn || a.cls == Cls::Other;
        case 'A': return a.cls == Cls::Addr || a.cls == Cls::AnaAddr;
        case 'S':
        case 'P': return a.cls == Cls::Str || a.cls == Cls::PtrStr || a.cls == Cls::Bytes || a.cls == Cls::PtrByte;
        case 'B': return a.cls == Cls::Bytes || a.cls == Cls::PtrByte;
        case 'M': return a.cls == Cls::Words || a.cls == Cls::PtrWord || a.cls == Cls::ConstWords;
        case 'X': return Fits('B', a) || Fits('M', a);
        case 'I': return a.cls == Cls::Image;
        case 'K': return a.cls == Cls::Const;
        case 'Q': return Fits('S', a) || Fits('W', a);
        case 'R': return Fits('W', a) || Fits('A', a);
        // A letter not listed here fits anything, as "*" does, so a mistyped letter in a rule
        // switches the check off without a message.
        default: return true;
    }
}

// A display picture: digit positions 9 and Z (no Z after a 9), at most five
// of them, and literal characters other than "_", "*", blank, 0 to 8 and
// the escape character.
void CheckPicture(Compiler& c, const Arg& a) {
    // The text can be checked only when it is known now: a literal, or a string constant found
    // through its index in extra. Byte matrices and pointers pass unchecked.
    std::string text;
    if (a.isLiteral)
        text = a.literal;
    else if (a.sym && a.sym->kind == kind::String && a.sym->extra < c.symbols.strings.size())
        text = c.symbols.strings[a.sym->extra].text;
    else
        return;
    // "ZZ9.99" has five digit positions and passes; "Z9Z" fails for the Z after a 9, "ZZZ999" for
    // its six digits, and "--" for having none.
    int digits = 0;
    bool nine = false;
    bool bad = false;
    for (char ch : text) {
        if (ch == '9') {
            ++digits;
            nine = true;
        } else if (ch == 'Z') {
            ++digits;
            if (nine) bad = true;
        } else if (ch == '_' || ch == '*' || ch == ' ' || (ch >= '0' && ch <= '8') || ch == 27) {
            bad = true;
        }
    }
    if (bad || digits == 0 || digits > 5) ReportError(c, kMsgInvalidPicture, text);
}

// Writes the argument lines of one call.
class Loader {
public:
    // The suffix names the function and is appended to the first argument line alone. One loader
    // must therefore serve the whole call, also when a command constant is loaded ahead of a rule.
    Loader(Compiler& c, std::string suffix) : c_(c), suffix_(std::move(suffix)) {}

    int count() const { return n_; }

    // The count goes up before the text is built, because both the line number and Suffix use the
    // new value. With the suffix ",F_WCLRA" the first constant 0 gives "I_LD1ARG
    // T_CONSTANTE,0,0,F_WCLRA". A negative value is written as its unsigned 32-bit equivalent, -1
    // as 4294967295.
    void Constant(int32_t value) {
        ++n_;
        EmitCode(c_, Format("\tI_LD%dARG\tT_CONSTANTE,%u,0%s", n_, static_cast<unsigned>(value), Suffix()));
    }

    // Writes one argument line; Other also needs a move before it. Rules are checked by the
    // caller, so a class that does not suit the function would be loaded here without complaint.
    void Load(const Arg& a) {
        switch (a.cls) {
            case Cls::Const:
            case Cls::Image:
                Constant(a.value);
                return;
            case Cls::Word:
                Line(Format("T_VSIMPLES,%s,0%02xH", Value(*a.sym).c_str(), kVariablesBank));
                return;
            case Cls::Other: {
                // A value of another kind is moved into a work variable first.
                std::string name = NewWorkVar(c_);
                // The work variable must exist as a symbol before SymbolOperand can describe it,
                // and the move must be written before the argument line that reads the variable.
                SymbolEntry* w = FindOrDeclareVariable(c_, name);
                Operand src = SymbolOperand(c_, *a.sym);
                EmitCode(c_, "\tI_MOVE\t\t" + OperandText(src) + "," + OperandText(SymbolOperand(c_, *w)));
                Line(Format("T_VSIMPLES,%s,0%02xH", name.c_str(), kVariablesBank));
                return;
            }
            case Cls::AnaIn:
                // Inputs count from 1 and are passed as even offsets from 0: address 1 gives 0,
                // address 3 gives 4.
                Line(Format("T_ANAIN,%d,0", 2 * std::abs(a.sym->address) - 2));
                return;
            case Cls::Addr:
                if (a.wordValue)
                    Line(Format("T_VSIMPLES,%s,0%02xH", Value(*a.sym).c_str(), kVariablesBank));
                else
                    Line(Format("T_VARADDR,%d,0%02xH", std::abs(a.sym->address), kVariablesBank));
                return;
            case Cls::AnaAddr:
                Line(Format("T_ANAADDR,%d,0", 2 * std::abs(a.sym->address) - 2));
                return;
            case Cls::Str:
            case Cls::ConstWords: {
                int32_t offset;
                // A literal enters the string constants here and not in Classify, so classifying
                // it more than once adds nothing to them.
                if (a.isLiteral) {
                    SymbolEntry* s = AddStringConstant(c_, kind::String, "", a.literal,
                                                       static_cast<uint16_t>(a.literal.size() + 1), kGlobalScope);
                    offset = std::abs(s->address);
                } else {
                    offset = std::abs(a.sym->address);
                }
                Line(Format("T_STRADDR,0%04xH,0", offset));
                return;
            }
            case Cls::PtrStr:
                Line(Format("T_POINTERSTR,0%04xH,0%02xH", std::abs(a.sym->address), kVariablesBank));
                return;
            case Cls::PtrByte:
            case Cls::PtrWord:
                Line(Format("T_POINTER,0%04xH,0%02xH", std::abs(a.sym->address), kVariablesBank));
                return;
            // The bank comes from the symbol, since these kinds include the external matrices;
            // simple variables and pointers are loaded with the fixed variables bank.
            case Cls::Bytes:
            case Cls::Words:
                Line(Format("T_VARADDR,%d,0%02xH", std::abs(a.sym->address), a.sym->bank));
                return;
        }
    }

    // The length line of argument n.
    void Length(int n, const Arg& a) {
        // A pointer variable keeps the length two bytes after its own address: a pointer at 100
        // has its length at 102. CallMachineFunction fills that place for pointer parameters.
        if (a.cls == Cls::PtrStr || a.cls == Cls::PtrByte || a.cls == Cls::PtrWord) {
            EmitCode(c_, Format("\tI_LD%dARGLEN\tT_VSIMPLES,%d,0%02xH", n, std::abs(a.sym->address) + 2, kVariablesBank));
            return;
        }
        // An argument with no known size, such as a word value, is given the length 1.
        int32_t size = ArgSize(a);
        EmitCode(c_, Format("\tI_LD%dARGLEN\tT_CONSTANTE,%d,0", n, size < 0 ? 1 : size));
    }

private:
    // Tests the count after it was raised, so 1 means the first argument line. A call that loads
    // nothing, such as BEEP, never writes the suffix.
    const char* Suffix() { return n_ == 1 ? suffix_.c_str() : ""; }

    void Line(const std::string& operand) {
        ++n_;
        EmitCode(c_, Format("\tI_LD%dARG\t%s%s", n_, operand.c_str(), Suffix()));
    }

    // Work variables are written by name, other variables by the number of their address.
    std::string Value(const SymbolEntry& e) {
        return e.kind == kind::WorkVar ? e.name : std::to_string(std::abs(e.address));
    }

    Compiler& c_;
    std::string suffix_;
    int n_ = 0;
};

// The arguments stay as tokens here and are classified by whoever loads them, because the rule may
// depend on the first one.
struct CallSite {
    std::string name;            // the function's name
    SymbolEntry* fn = nullptr;
    std::vector<TokList> args;
    // Becomes the number in the name of the call macro (I_FUN1, I_FUNX1, I_FUNQV1) and is returned
    // in the result operand.
    int slot = 1;
};

// The arguments of a function whose rule is written as letters (see Fits):
// "[W=2]" an optional argument with its default constant, "[W]" one without,
// "*4R" up to four; a digit passes that constant without an argument.
void LoadByRule(Compiler& c, const CallSite& call, std::string_view rule, Loader& loader) {
    std::vector<Arg> args;
    // Every argument is classified before the first is loaded, so one that cannot be classified is
    // reported before this rule writes a line.
    for (const TokList& t : call.args) args.push_back(Classify(c, t));
    size_t next = 0;
    size_t i = 0;
    // Consumes the next argument. The caller must make sure there is one, as args is indexed
    // without a check.
    auto take = [&](char letter) {
        const Arg& a = args[next++];
        if (!Fits(letter, a)) BadArgument(c, a);
        if (letter == 'P') CheckPicture(c, a);
        loader.Load(a);
    };
    while (i < rule.size()) {
        char ch = rule[i];
        if (ch == ' ') {
            ++i;
        } else if (ch >= '0' && ch <= '9') {
            loader.Constant(ch - '0');
            ++i;
        } else if (ch == '[') {
            size_t close = rule.find(']', i);
            char letter = rule[i + 1];
            // RVAR has the rule "A P [W=2]": with two arguments the third line carries the
            // constant 2. For "[W]" without an argument no line is written at all. An optional
            // letter therefore belongs after the required ones.
            if (next < args.size())
                take(letter);
            else if (rule[i + 2] == '=')
                loader.Constant(std::atoi(std::string(rule.substr(i + 3, close - i - 3)).c_str()));
            i = close + 1;
        } else if (ch == '*') {
            // The count is a single digit, so a repeat takes nine arguments at most, and the group
            // is always three characters long.
            int most = rule[i + 1] - '0';
            char letter = rule[i + 2];
            for (int k = 0; k < most && next < args.size(); ++k) take(letter);
            i += 3;
        } else {
            if (next >= args.size()) ReportError(c, kMsgInvalidArgument, call.name);
            take(ch);
            ++i;
        }
    }
    // Whatever the rule did not consume is an extra argument; an empty rule thus means that none
    // may be given.
    if (next < args.size()) ReportError(c, kMsgTooManyArguments, call.name);
}

// One built-in function and the letters LoadByRule reads for it.
struct RuleRow {
    const char* name;
    const char* rule;
    // The call is refused unless the program has a graphic display.
    bool graphic = false;
};
// Names are compared exactly with the upper-case name of the call, so their spelling is part of
// the language. A function left out of the table is not refused: it falls back to "*9*", up to
// nine unchecked arguments. Functions handled by LoadSpecial do not reach it.
constexpr RuleRow kRules[] = {
    {"DIGIN", "W"}, {"DIGOUT", "W"}, {"LED", "W W"}, {"WPOS", "W W"}, {"ANAOUT", "W W"}, {"WSTR", "S"},
    {"STRUPPER", "B"}, {"WCHAR", "W"}, {"RKEY", "W"}, {"WCTRL", "W"}, {"RKEY2", "W"}, {"RCHAR", "W"},
    {"PLENGHT", "W"}, {"WVAR", "W P"}, {"RVAR", "A P [W=2]"}, {"RVAR2", "A P A P [W=2]"}, {"BEEP", ""},
    {"WCLRA", "0"}, {"WCLRB", "0"}, {"HKEY", "0"}, {"HKEY2", "0"}, {"DEBUG", "W *4R"}, {"STRCMP", "S S"},
    {"STRCPY", "B S"}, {"STRCAT", "B S"}, {"STRVAR", "B W P"}, {"STRVAL", "S W [W=1]"},
    {"MEMSET", "X W W [W=1]"}, {"MEMCHR", "S W W [W=1]"}, {"STRLEN", "S [W=1]"}, {"ANAIN", "W [W]"},
    {"INTCTRL", "K *2W"}, {"RCLOK", "A W"}, {"WTOUCH", "W *5R"}, {"RKEYXY", "W A A"},
    {"DIGOUT_BLOCK", "W W W"}, {"PCOUNT", ""},
    {"WSIZEA", "W", true}, {"WFLASHALL", "W", true}, {"WCOLORG", "W", true}, {"WVIEWPAGEG", "W", true},
    {"WDRAWPAGEG", "W", true}, {"WCURSOR", "W", true}, {"WCLRG", "0", true}, {"WPIXELG", "W W", true},
    {"WBLOCKG", "W W W W", true}, {"WIMAGEG", "W W I", true},
};

// Returns the command without loading it; the caller passes it to the loader. $SIZE counts as a
// constant here too. Both bounds are included.
int32_t ConstantArgument(Compiler& c, const CallSite& call, size_t n, int32_t low, int32_t high) {
    if (n >= call.args.size()) ReportError(c, kMsgInvalidArgument, call.name);
    Arg a = Classify(c, call.args[n]);
    if (a.cls != Cls::Const || a.value < low || a.value > high) BadArgument(c, a);
    return a.value;
}

// Copies the call without its first arguments but keeps name, function and slot, so that messages
// still name the call. Asking for more than there are leaves an empty list.
CallSite Rest(const CallSite& call, size_t from) {
    CallSite rest = call;
    rest.args.erase(rest.args.begin(), rest.args.begin() + static_cast<std::ptrdiff_t>(std::min(from, rest.args.size())));
    return rest;
}

// The functions whose rule depends on a command constant or on sizes.
bool LoadSpecial(Compiler& c, const CallSite& call, Loader& loader) {
    // Returns false before anything is loaded when the name is not one of these, so the caller can
    // still use the table with the same loader.
    const std::string& n = call.name;
    if (n == "CLOCK") {
        // The range lets 5 to 8 through, and the last branch below refuses them.
        int32_t command = ConstantArgument(c, call, 0, 0, 9);
        loader.Constant(command);
        if (command == 1 || command == 2 || command == 3 || command == 4)
            LoadByRule(c, Rest(call, 1), "B W", loader);
        else if (command == 0 || command == 9)
            LoadByRule(c, Rest(call, 1), "", loader);
        else
            BadArgument(c, Classify(c, call.args[0]));
    } else if (n == "COUNTER0" || n == "COUNTER1") {
        int32_t command = ConstantArgument(c, call, 0, 0, 3);
        loader.Constant(command);
        LoadByRule(c, Rest(call, 1), command == 1 ? "" : "W", loader);
    } else if (n == "ADDRESS") {
        if (call.args.empty()) ReportError(c, kMsgInvalidArgument, n);
        Arg first = Classify(c, call.args[0]);
        // The address of a variable is followed by a fixed 1 and takes no second argument; a
        // string may be followed by a word, 1 when left out.
        LoadByRule(c, call, Fits('A', first) ? "A 1" : "S [W=1]", loader);
    } else if (n == "SFA") {
        if (call.args.size() != 2) ReportError(c, call.args.size() > 2 ? kMsgTooManyArguments : kMsgInvalidArgument, n);
        // The first argument is loaded as a call of its own, since the rule "W" would report the
        // second as one too many.
        LoadByRule(c, CallSite{n, call.fn, {call.args[0]}, call.slot}, "W", loader);
        // "@" and a word variable, whose value is loaded.
        Arg value = Classify(c, call.args[1]);
        if (value.cls != Cls::Addr) BadArgument(c, value);
        value.wordValue = true;
        loader.Load(value);
    } else if (n == "GENERIC") {
        loader.Constant(ConstantArgument(c, call, 0, 1, 255));
        LoadByRule(c, Rest(call, 1), "*9Q", loader);
    } else if (n == "DMATH") {
        int32_t command = ConstantArgument(c, call, 0, 0, 19);
        loader.Constant(command);
        // The first argument must be a byte matrix or pointer except for commands 0 and 2 to 7,
        // which also accept constant strings. Command 1 gives "B W", 5 gives "S S", 8 gives "B S"
        // and 12 gives "B S Q".
        std::string rule = (command == 0 || (command >= 2 && command <= 7)) ? "S" : "B";
        if (command == 1) rule += " W";
        if (command >= 2) rule += " S";
        if (command >= 10) rule += " Q";
        LoadByRule(c, Rest(call, 1), rule, loader);
    } else if (n == "SCALE") {
        int32_t command = ConstantArgument(c, call, 0, 0, 1);
        loader.Constant(command);
        LoadByRule(c, Rest(call, 1), command == 1 ? "M W" : "M", loader);
    } else if (n == "MEMCMP" || n == "MEMCPY") {
        const char* rule = n == "MEMCMP" ? "S S" : "B S";
        // A given length is passed as it stands and the sizes are not compared; a fourth argument
        // is refused by the rule.
        if (call.args.size() >= 3) {
            LoadByRule(c, call, n == "MEMCMP" ? "S S W" : "B S W", loader);
            return true;
        }
        // Without a length both sizes must be known and equal; the size is passed.
        if (call.args.size() < 2) ReportError(c, kMsgInvalidArgument, n);
        Arg a = Classify(c, call.args[0]);
        Arg b = Classify(c, call.args[1]);
        if (!Fits(rule[0], a)) BadArgument(c, a);
        if (!Fits('S', b)) BadArgument(c, b);
        int32_t size = ArgSize(a);
        // Two matrices of 10 bytes pass here and get the length 10. A pointer has no known size
        // (-1), so calls with one need the third argument.
        if (size < 0 || size != ArgSize(b)) ReportError(c, kMsgInvalidArgument, "size of arguments are not equal");
        LoadByRule(c, call, rule, loader);
        // Loaded after the two arguments so that it becomes the third line, where a written length
        // would stand.
        loader.Constant(size);
    } else {
        return false;
    }
    return true;
}

void CheckPcount(Compiler& c) {
    // $PCOUNT is accepted only while the current machine is marked as a function.
    if (c.code.m.function != 1) ReportError(c, kMsgCommandNotRecognized, "$PCOUNT (only in functions)");
}

// The ASC_ and NET_ functions. The serial ones name their port (and the
// direction of the functions that take one) in the called name: ASC_FREE on
// port 0 for the transmit side calls C0FREETX. Returns the called name and
// the arguments that follow the port and the direction.
std::string SerialName(Compiler& c, const CallSite& call, CallSite& rest) {
    const std::string& n = call.name;
    // The NET_ functions have no port: they keep their name and all their arguments.
    rest = call;
    if (n.compare(0, 4, "NET_") == 0) return n;
    std::string base = n.substr(4);
    if (call.args.empty()) ReportError(c, kMsgInvalidArgument, n);
    Arg port = Classify(c, call.args[0]);
    if (port.cls != Cls::Const || port.value > 1) ReportError(c, kMsgSyntax, "choose ASC_RS232 or ASC_RS485");
    std::string called = "C" + std::to_string(port.value) + base;
    size_t next = 1;
    // These functions take the direction as a second argument: ASC_COUNT with port 1 and direction
    // 0 becomes C1COUNTRX.
    bool directed = base == "FREE" || base == "COUNT" || base == "EMPTY" || base == "ISFULL" || base == "ISEMPTY" ||
                    base == "ENABLE" || base == "BUFFER";
    if (directed) {
        if (call.args.size() < 2) ReportError(c, kMsgInvalidArgument, n);
        Arg d = Classify(c, call.args[1]);
        if (d.cls != Cls::Const || d.value > 1) ReportError(c, kMsgSyntax, "choose ASC_TX or ASC_RX");
        called += d.value == 1 ? "TX" : "RX";
        next = 2;
    }
    // Port and direction are now part of the name, so they must not be loaded as arguments as
    // well.
    rest = Rest(call, next);
    return called;
}

// Expects the name as written in the program, not the called name: the rule is chosen by what
// follows the four characters of "ASC_" or "NET_".
void LoadSerial(Compiler& c, const std::string& name, const CallSite& rest, Loader& loader) {
    if (name.compare(0, 4, "NET_") == 0) {
        std::string base = name.substr(4);
        LoadByRule(c, rest, base == "START" ? "K W" : base == "STOP" ? "0" : "W", loader);
        return;
    }
    std::string base = name.substr(4);
    if (base == "OPEN" || base == "GETC" || base == "PEEKRX" || base == "CLOSE" || base == "FREE" || base == "COUNT" ||
        base == "EMPTY" || base == "ISFULL" || base == "ISEMPTY") {
        // The constant 0 gives these calls an argument line, and with it a place for the suffix
        // that names the function.
        LoadByRule(c, rest, "0", loader);
    } else if (base == "PUTS") {
        if (rest.args.size() == 1) {
            Arg s = Classify(c, rest.args[0]);
            LoadByRule(c, rest, "S", loader);
            // Without a length the size of the string is passed, the extra byte included: "OK"
            // passes 3.
            loader.Constant(std::max(ArgSize(s), 1));
        } else {
            LoadByRule(c, rest, "S W", loader);
        }
    } else if (base == "BUFFER") {
        LoadByRule(c, rest, "B [W]", loader);
    } else if (base == "CHKRX") {
        LoadByRule(c, rest, "W W", loader);
    } else {
        LoadByRule(c, rest, "W", loader);
    }
}

// Makes the port name a function symbol once; later calls find it and leave it alone. A variable
// or other symbol already using the name stops the call.
void RegisterCalledName(Compiler& c, const std::string& name) {
    SymbolEntry* e = FindSymbol(c, c.symbols.main, name);
    if (!e)
        AddSymbol(c, name, kind::Function, kSerialFunctionValue, kGlobalScope);
    else if (!(e->kind & kind::FunctionFlag))
        ReportError(c, kMsgSyntax, Format("reserved word '%s' used", name.c_str()));
}

// Returns a pointer into the machine table, null when no machine has the counter. It holds only as
// long as the table is not resized.
MachineEntry* MachineOfFunction(Compiler& c, const SymbolEntry& fn) {
    int32_t counter = fn.address - kMachineFunctionBase;
    for (MachineEntry& m : c.symbols.machines)
        if (m.counter == counter) return &m;
    return nullptr;
}

// The order of the output matters: argument lines, length lines, moves of the lengths into pointer
// parameters, the call, then one GERA_OP line per parameter.
void CallMachineFunction(Compiler& c, const CallSite& call) {
    MachineEntry* m = MachineOfFunction(c, *call.fn);
    if (!m || m->endState < std::abs(m->firstState)) ReportError(c, kMsgInvalidFunctionName, call.name);
    // The calling machine is no function to call: a call names it by its
    // name (a call by its number would be a recursive one, and no call
    // names a machine by number).
    if (m == c.code.m.machine) ReportError(c, kMsgInvalidFunctionName, call.name);
    if (m->interrupt) ReportError(c, kMsgSyntax, "invalid reserved function call");
    if (c.code.m.ladder && !m->ladder) ReportError(c, kMsgSyntax, "Ladder machine/function can't call normal function");
    if (!c.code.m.ladder && m->ladder) ReportError(c, kMsgSyntax, "Normal machine/function can't call ladder function");
    if (call.args.size() > 10 || call.args.size() > m->parameters.size())
        ReportError(c, kMsgTooManyArguments, call.name);
    // Together with the check above this makes the counts equal, which the loops below rely on
    // when they index both lists by parameter.
    if (call.args.size() < m->parameters.size()) ReportError(c, kMsgInvalidArgument, call.name);
    Loader loader(c, ",F_USER_QV");
    std::vector<Arg> args;
    bool pointers = false;
    for (size_t i = 0; i < m->parameters.size(); ++i) {
        const SymbolEntry& p = *m->parameters[i];
        Arg a = Classify(c, call.args[i]);
        // Parameter kinds 0x240 and 0x642 take a word value and a word matrix; any other parameter
        // takes a string or byte matrix.
        char letter = p.kind == 0x240 ? 'W' : p.kind == 0x642 ? 'M' : 'S';
        if (!Fits(letter, a)) BadArgument(c, a);
        loader.Load(a);
        args.push_back(a);
        pointers = pointers || (p.kind & kind::PointerFlag);
    }
    // Lengths go out after all the arguments, for every argument once one is needed. A single
    // argument to a parameter that is no pointer needs none.
    if (pointers || args.size() > 1)
        for (size_t i = 0; i < args.size(); ++i) loader.Length(static_cast<int>(i + 1), args[i]);
    for (size_t i = 0; i < m->parameters.size(); ++i) {
        const SymbolEntry& p = *m->parameters[i];
        // Stores the passed length two bytes after the parameter's own address, where
        // Loader::Length looks when the called function passes the pointer on.
        if (p.kind & kind::PointerFlag)
            EmitCode(c, Format("\tI_MOVE\t\tINTERNALVAR,ARG%dLEN, 0%02xH, %s, %d, 0%02xH", static_cast<int>(i + 1),
                               kVariablesBank, "T_VSIMPLES", std::abs(p.address) + 2, kVariablesBank));
    }
    // The call names the machine by its position in the table, which is not its counter; this
    // needs m to point into that same table.
    auto index = static_cast<int>(m - c.symbols.machines.data());
    EmitCode(c, Format("\tI_FUNQV%d\t%d,%d", call.slot, index, static_cast<int>(call.args.size())));
    for (const SymbolEntry* p : m->parameters) {
        if (p->kind & kind::PointerFlag)
            EmitCode(c, Format("\tGERA_OP\t\tT_POINTER,%d,0%02xH", std::abs(p->address), p->bank));
        else
            EmitCode(c, Format("\tGERA_OP\t\t%s,%d,0%02xH", OperandTypeName(p->kind), std::abs(p->address), p->bank));
    }
}

// Nothing is declared about the parameters, so any argument that can be classified is accepted, up
// to ten.
void CallExternal(Compiler& c, const CallSite& call, int32_t offset) {
    if (call.args.size() > 10) ReportError(c, kMsgTooManyArguments, call.name);
    c.symbols.externalFunctionsUsed = true;
    Loader loader(c, ",F_USER_EXTRN");
    std::vector<Arg> args;
    for (const TokList& t : call.args) {
        Arg a = Classify(c, t);
        loader.Load(a);
        args.push_back(a);
    }
    // A call without arguments still needs a first line to carry the suffix.
    if (args.empty()) loader.Constant(0);
    if (args.size() > 1)
        for (size_t i = 0; i < args.size(); ++i) loader.Length(static_cast<int>(i + 1), args[i]);
    EmitCode(c, Format("\tI_FUNX%d\t\t_EXTFUNC+0%04XH", call.slot, offset));
}

// PIDn: a command constant 0 to 21 and its arguments.
void CallPid(Compiler& c, const CallSite& call, int number) {
    Loader loader(c, ",F_USER_EXTRN");
    // The command selects the rule: 0 takes nothing, 2 and 3 an address or a word matrix with a
    // word, 11 to 21 up to nine arguments, the others one word.
    int32_t command = ConstantArgument(c, call, 0, 0, 21);
    loader.Constant(command);
    CallSite rest = Rest(call, 1);
    if (command == 0) {
        LoadByRule(c, rest, "", loader);
    } else if (command == 2 || command == 3) {
        Arg first = rest.args.empty() ? Arg{} : Classify(c, rest.args[0]);
        LoadByRule(c, rest, Fits('A', first) ? "A 1" : "M W", loader);
    } else if (command > 10) {
        LoadByRule(c, rest, "*9Q", loader);
    } else {
        LoadByRule(c, rest, "W", loader);
    }
    // Indexed by the PID number itself, 1 to 64, so the array needs 65 entries.
    c.code.pidUsed[static_cast<size_t>(number)] = true;
    // Entries are three bytes apart: PID1 gives 3 * (56 + 1 - 57) = 0 and PID64 gives 189.
    // External functions start at entry 64, offset 192, right behind them.
    EmitCode(c, Format("\tI_FUNX%d\t\t_EXTFUNC+0%04XH", call.slot, 3 * (0x38 + number - 57)));
}

// Returns 0 for anything that is not a PID function. The name alone is not enough: the symbol must
// also hold the matching value, 57 for PID1, so another function with such a name is compiled by
// the later cases.
int PidNumber(const std::string& name, const SymbolEntry& fn) {
    if (name.size() < 4 || name.compare(0, 3, "PID") != 0) return 0;
    int n = std::atoi(name.c_str() + 3);
    return n >= 1 && n <= 64 && fn.address == 0x38 + n ? n : 0;
}

}  // namespace

// False for an unknown name, for a symbol that is no function, and for functions whose value is
// ExternalFunctionValue or higher.
bool IsReservedFunction(Compiler& c, std::string_view name) {
    SymbolEntry* e = FindSymbol(c, c.symbols.main, name);
    return e && (e->kind & kind::FunctionFlag) && e->address < kind::ExternalFunctionValue;
}

// Expects pos at the "$" and leaves it just after the closing parenthesis, so the caller can go on
// with the rest of the expression. With emitCall false a built-in function gets its argument lines
// but no call line; external, machine and PID calls write theirs in any case.
Operand CompileCall(Compiler& c, const TokList& t, size_t& pos, int slot, bool emitCall) {
    // "$" name "(" arguments ")"
    if (pos + 2 >= t.size() || t[pos].code != '$' || t[pos + 1].code != tok::Identifier || t[pos + 2].code != '(')
        ReportError(c, kMsgSyntax, "invalid function call");
    size_t close = MatchingParen(t, pos + 2);
    if (close == std::string::npos) ReportError(c, kMsgSyntax, "invalid function call");
    CallSite call;
    call.name = Upper(t[pos + 1].text);
    call.args = SplitArguments(TokList(t.begin() + static_cast<std::ptrdiff_t>(pos + 3),
                                       t.begin() + static_cast<std::ptrdiff_t>(close)));
    call.slot = slot;
    TokList whole(t.begin() + static_cast<std::ptrdiff_t>(pos), t.begin() + static_cast<std::ptrdiff_t>(close + 1));
    pos = close + 1;
    for (const TokList& a : call.args)
        if (a.empty()) ReportError(c, kMsgSyntax, "invalid function call");

    // Settled before the symbol lookup: the result is a plain constant and no code is written.
    if (std::optional<int32_t> size = SizeCall(c, whole)) {
        Operand op;
        op.kind = kind::ConstantText;
        op.address = *size;
        return op;
    }
    SymbolEntry* fn = FindSymbol(c, c.symbols.main, call.name);
    if (!fn) {
        // An unknown name is taken for an external function and added as one, which is why its
        // length is limited to 8 characters here.
        if (call.name.size() > 8) ReportError(c, kMsgInvalidFunctionName, call.name);
        fn = AddSymbol(c, call.name, kind::Function, kind::ExternalFunctionValue, kGlobalScope);
    }
    if (!(fn->kind & kind::FunctionFlag)) ReportError(c, kMsgInvalidType, call.name);
    call.fn = fn;
    // Keeps the name and value of the function as written; for a serial call the port name appears
    // only in the emitted lines.
    Operand result;
    result.kind = fn->kind;
    result.address = fn->address;
    result.name = fn->name;
    result.slot = slot;

    // Comes before the first argument line on every path that writes code.
    ClearCache(c);
    // The test for this one value must precede the range tests that follow.
    if (fn->address == kind::ExternalFunctionValue) {
        CallExternal(c, call, 3 * (fn->size + 64));
        return result;
    }
    if (fn->address >= kMachineFunctionBase) {
        CallMachineFunction(c, call);
        return result;
    }
    // Caught before the table, where a PID function would pass with unchecked arguments.
    if (int pid = PidNumber(call.name, *fn)) {
        CallPid(c, call, pid);
        return result;
    }
    std::string called = call.name;
    CallSite rest = call;
    bool serial = call.name.compare(0, 4, "ASC_") == 0 || call.name.compare(0, 4, "NET_") == 0;
    if (serial) {
        called = SerialName(c, call, rest);
        RegisterCalledName(c, called);
    }
    // For ASC_FREE on port 0, transmit side, the suffix is ",F_C0FREETX", the same label the call
    // line uses below.
    Loader loader(c, ",F_" + called);
    if (serial) {
        LoadSerial(c, call.name, rest, loader);
    } else if (call.name == "PCOUNT") {
        CheckPcount(c);
        LoadByRule(c, call, "", loader);
    } else if (!LoadSpecial(c, call, loader)) {
        const RuleRow* row = nullptr;
        for (const RuleRow& r : kRules)
            if (call.name == r.name) row = &r;
        if (row && row->graphic && !IsGraphicDisplay(c)) ReportError(c, kMsgNotDeclared, "Graphical display");
        // A constant channel must be 1 to 256; a channel held in a variable cannot be checked
        // here.
        if (row && (call.name == "DIGIN" || call.name == "DIGOUT") && call.args.size() == 1) {
            Arg a = Classify(c, call.args[0]);
            if (a.cls == Cls::Const && (a.value < 1 || a.value > 256)) BadArgument(c, a);
        }
        // A function without rules of its own (a port function named directly)
        // takes its arguments as they are given.
        LoadByRule(c, call, row ? row->rule : "*9*", loader);
    }
    if (emitCall) {
        std::string label = "F_" + called;
        EmitCode(c, Format("\tI_FUN%d\t\t%s", slot, label.c_str()));
        // Recorded together with the call line, so arguments loaded without a call add no label.
        AddExternalCall(c, label);
    }
    return result;
}

}  // namespace qvladder

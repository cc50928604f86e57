// The machine pre-pass and the machine header.
#include <algorithm>
#include <map>
#include <set>

#include "qvladder/asmout.h"
#include "qvladder/codegen.h"
#include "qvladder/compiler.h"
#include "qvladder/declarations.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/statements.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"

namespace qvladder {

// Walks the whole token buffer twice before code is generated, then reads each MACHINE header
// again when its module is opened. The first walk declares names and collects the state numbers in
// use, the named states are numbered between the walks, and the second fills the machine and state
// tables. Names become constant tokens in the buffer itself, which is why CollectMachinesAndStates
// has to run before CompileMachineHeader: the header reader expects a constant and looks its
// machine up by number. SkipMachineBody moves past the lines of a body without compiling them.
const InterruptKind kInterruptKinds[7] = {
    {"INTERRUPT", 0x01},      {"INTERRUPT0", 0x01},   {"INTERRUPT1", 0x02}, {"INTERRUPT2", 0x04},
    {"INTERRUPTDMA", 0x10},   {"INTERRUPTTIMER", 0x08}, {"RUNERROR", 0x80},
};

// Compares case-sensitively, so callers pass the upper-case name. Zero means the name is no
// interrupt machine.
int InterruptBit(std::string_view name) {
    for (const InterruptKind& k : kInterruptKinds)
        if (name == k.name) return k.bit;
    return 0;
}

namespace {

// Machines declared by name are numbered from here in source order, above the range up to 999 in
// which CompileMachineHeader demands a STATE 0.
constexpr int32_t kFirstAutomaticMachine = 1001;
// Added to a machine's counter to form the address of its function symbol; a counter of 3 gives
// 16388.
constexpr int32_t kMachineFunctionBase = 16385;

// Looks at the first character alone, which is enough to tell a written number from a constant's
// name.
bool IsDigitText(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// What the pre-pass walks over and must leave as it was.
struct WalkSnapshot {
    size_t cursor;
    std::vector<std::string> chain;
    int32_t line;
    int32_t statementLine;
    bool ladder;
    std::string rungFile;
    int32_t rungLine;
};

WalkSnapshot Save(Compiler& c) {
    return WalkSnapshot{c.tokens.cursor, c.diag.sourceChain, c.diag.currentLine, c.diag.statementLine,
                        c.diag.ladderMode, c.diag.rungFile, c.diag.rungLine};
}

// Puts back the reading position and the diagnostic context. Replaced tokens and declared symbols
// stay, since they are the result of the pre-pass.
void Restore(Compiler& c, const WalkSnapshot& s) {
    c.tokens.cursor = s.cursor;
    c.diag.sourceChain = s.chain;
    c.diag.currentLine = s.line;
    c.diag.statementLine = s.statementLine;
    c.diag.ladderMode = s.ladder;
    c.diag.rungFile = s.rungFile;
    c.diag.rungLine = s.rungLine;
}

// One MACHINE of the program as the first walk found it.
struct FoundMachine {
    // Stays false when the header could not be read; the second walk then makes no table entry for
    // the machine.
    bool valid = false;
    bool function = false;
    int32_t number = 0;
    std::string name;
    std::vector<SymbolEntry*> parameters;
};

SymbolEntry* ConstantNamed(Compiler& c, std::string_view name, int32_t scope) {
    return LookupInTable(c, c.symbols.statesAndConstants, Upper(name), static_cast<int16_t>(scope), LookupMode::Use)
        .entry;
}

// Asks both tables at global scope, so a state name may not repeat a global symbol or constant
// either.
bool NameExists(Compiler& c, std::string_view name) {
    std::string upper = Upper(name);
    return LookupInTable(c, c.symbols.statesAndConstants, upper, kGlobalScope, LookupMode::Use).found ||
           LookupInTable(c, c.symbols.main, upper, kGlobalScope, LookupMode::Use).found;
}

// Turns the identifier at the cursor into a constant token when it names a
// constant of the scope (a machine name right after "$" stays a name).
void MarkIdentifier(Compiler& c, int32_t scope, unsigned char previous) {
    SymbolEntry* e = ConstantNamed(c, CurrentTokenText(c), scope);
    // The exception is for uses of a machine function. In its declaration the name after "$" does
    // become a constant, through DeclareMachineName.
    if (e && !(e->kind == kind::MachineName && previous == '$')) ReplaceCurrentToken(c, tok::Constant);
}

class PrePass {
public:
    explicit PrePass(Compiler& c) : c_(c) {}

    void Run() {
        WalkSnapshot saved = Save(c_);
        SetSourceFile(c_, "");
        c_.diag.ladderMode = false;
        Walk(true);
        // Must stand between the walks: a free number can be chosen once all written state numbers
        // are known, and the second walk already evaluates the named states.
        NumberNamedStates();
        SetSourceFile(c_, "");
        c_.diag.ladderMode = false;
        Walk(false);
        SortMachines(c_);
        SortStates(c_);
        Restore(c_, saved);
    }

private:
    // The first walk declares the machine names, the parameters and the state
    // names; the second, with every state number known, fills the machine and
    // state tables.
    void Walk(bool first) {
        c_.tokens.cursor = 0;
        scope_ = kGlobalScope;
        machine_ = nullptr;
        unsigned char previous = 0;
        while (true) {
            ConsumeLineTokens(c_, ::qvladder::Walk::PrePass);
            unsigned char code = CurrentToken(c_);
            if (code == tok::EndOfInput) break;
            // Recovery is set up for each statement, so a fault in one does not end the walk.
            WithRecovery([&] {
                if (code == tok::Machine) {
                    // A MACHINE token also ends the machine before it, even if no END_MACHINE was
                    // seen.
                    CloseMachine();
                    first ? FirstMachine() : SecondMachine();
                } else if (code == tok::State) {
                    AdvanceToken(c_, false);
                    first ? FirstState() : SecondState();
                } else if (code == tok::EndMachine) {
                    CloseMachine();
                    scope_ = kGlobalScope;
                    AdvanceToken(c_, false);
                } else {
                    // Done in both walks: a name used ahead of its declaration is still an
                    // identifier in the first and is turned into a constant in the second.
                    if (code == tok::Identifier) MarkIdentifier(c_, scope_, previous);
                    AdvanceToken(c_, false);
                }
            });
            previous = LastToken(c_);
        }
        CloseMachine();
    }

    void FirstMachine() {
        // The position of the MACHINE token, past any empty tokens, is the key SecondMachine uses
        // to find this entry again. Replacing a token must therefore not move those that follow.
        size_t at = SkipEmpty(c_.tokens.buffer, c_.tokens.cursor);
        // Tested before the insertion, so 255 entries fit and the 256th is fatal. Headers that
        // turn out faulty count too.
        if (found_.size() > 254) ReportFatal(c_, kMsgTableFull, "TOO MANY MACHINES");
        FoundMachine& m = found_[at];
        AdvanceToken(c_, false);
        if (AcceptToken(c_, '(')) {
            std::string text(CurrentTokenText(c_));
            // A name that is already a constant supplies its value as the machine number; an
            // unknown name is declared as a new machine name.
            SymbolEntry* constant = CurrentToken(c_) == tok::Identifier ? ConstantNamed(c_, text, kGlobalScope) : nullptr;
            if (CurrentToken(c_) == tok::Identifier && !constant) {
                // The declaration stores next_ as the constant's value, so the counter may advance
                // only afterwards. A rejected name uses up no number.
                m.name = DeclareMachineName(text);
                m.number = next_++;
            } else {
                if (constant) ReplaceCurrentToken(c_, tok::Constant);
                ExpectToken(c_, tok::Constant);
                m.number = EvalConstantToken(c_, text);
                m.name = text;
                if (m.number < 1) ReportError(c_, kMsgSyntax, "Invalid machine number");
            }
            ExpectToken(c_, ')');
        } else if (AcceptToken(c_, '$')) {
            if (CurrentToken(c_) != tok::Identifier) ReportError(c_, kMsgMissing, "identifier");
            m.name = DeclareMachineName(std::string(CurrentTokenText(c_)));
            m.number = next_++;
            m.function = true;
            // A fault in the parameter list leaves the machine itself known.
            m.valid = true;
            // The real table entry is made in the second walk, so the parameters are gathered in a
            // temporary one.
            MachineEntry scratch;
            scratch.number = static_cast<uint16_t>(m.number);
            // Set before the parameters are read, so that after a fault in the list the states of
            // the body still go to this machine.
            scope_ = m.number;
            // The destructor also runs when an error leaves CompileParameters early, which keeps
            // the parameters declared up to then.
            struct Keep {
                FoundMachine& m;
                MachineEntry& scratch;
                ~Keep() { m.parameters = scratch.parameters; }
            } keep{m, scratch};
            CompileParameters(c_, scratch);
        } else {
            // The parenthesis was already found absent above, so this call is here to report it.
            ExpectToken(c_, '(');
        }
        scope_ = m.number;
        m.valid = true;
    }

    // A machine name becomes a constant token and a machine-name constant.
    std::string DeclareMachineName(const std::string& name) {
        // Checked before the token is replaced, so a rejected name remains an identifier. On
        // success the cursor ends up behind the name.
        if (NameExists(c_, name)) ReportError(c_, kMsgRedeclared, name);
        ReplaceCurrentToken(c_, tok::Constant);
        AdvanceToken(c_, false);
        AddStateOrConstant(c_, name, kind::MachineName, next_, "", kGlobalScope);
        return Upper(name);
    }

    void FirstState() {
        unsigned char code = CurrentToken(c_);
        std::string text(CurrentTokenText(c_));
        if (code == tok::Identifier) {
            if (NameExists(c_, text)) ReportError(c_, kMsgRedeclared, text);
            // The address 0 is a placeholder until NumberNamedStates sets the real number.
            SymbolEntry* e = AddStateOrConstant(c_, text, kind::State, 0, "", static_cast<int16_t>(scope_));
            ReplaceCurrentToken(c_, tok::Constant);
            AdvanceToken(c_, false);
            if (e && PeekToken(c_, ':')) named_.push_back(e);
        } else if (code == tok::Constant && IsDigitText(text)) {
            AdvanceToken(c_, false);
            if (PeekToken(c_, ':')) numbers_[scope_].insert(EvalConstantToken(c_, text));
        }
    }

    // Each named state gets the smallest number from 1 up that no state of its
    // machine has, in the order of the names.
    void NumberNamedStates() {
        for (SymbolEntry* e : c_.symbols.statesAndConstants.byName) {
            if (std::find(named_.begin(), named_.end(), e) == named_.end()) continue;
            std::set<int32_t>& used = numbers_[e->scope];
            // With 0, 1 and 3 written in the machine and the names A and B, A gets 2 and B gets 4,
            // because each number given is added to the used set.
            int32_t n = 1;
            while (used.count(n)) ++n;
            used.insert(n);
            e->address = n;
        }
    }

    void SecondMachine() {
        size_t at = SkipEmpty(c_.tokens.buffer, c_.tokens.cursor);
        auto it = found_.find(at);
        SkipToNextLine(c_);
        // machine_ is still null here, so SecondState passes over the states of a machine whose
        // header failed.
        if (it == found_.end() || !it->second.valid) return;
        FoundMachine& f = it->second;
        scope_ = f.number;
        // Catches a repeated number and also a repeated name: the second MACHINE(NAME) finds the
        // name as a constant and takes the same number. Machine functions are checked by name in
        // DeclareMachineName.
        if (!f.function && MachineByNumber(c_, f.number))
            ReportError(c_, kMsgRedeclared, f.name);
        machine_ = AddMachine(c_, f.name, f.number, f.function);
        machine_->function = f.function;
        machine_->interrupt = f.function && InterruptBit(f.name) != 0;
        machine_->parameters = f.parameters;
        // Needs machine_ to be set, as the flags are written straight into the entry.
        ReadExtension(at);
        if (f.function)
            AddSymbol(c_, f.name, kind::Function, kMachineFunctionBase + machine_->counter, kGlobalScope);
    }

    // ": LADDER" or ": NATIVE" after the header that starts at `at`.
    void ReadExtension(size_t at) {
        // Reads the buffer by position, because the cursor has already moved to the next line.
        const std::string& b = c_.tokens.buffer;
        size_t pos = at;
        int depth = 0;
        while (pos < b.size()) {
            auto code = static_cast<unsigned char>(b[pos]);
            if (code == tok::EndOfLine || code == tok::EndOfInput) return;
            if (code == '(') ++depth;
            // The header ends at the parenthesis that brings the depth back to 0; in "(A(3))" the
            // depth runs 1, 2, 1, 0.
            if (code == ')' && --depth == 0) break;
            pos = SkipEmpty(b, TokenEnd(b, pos));
        }
        pos = SkipEmpty(b, TokenEnd(b, pos));
        if (pos >= b.size() || b[pos] != ':') return;
        pos = SkipEmpty(b, TokenEnd(b, pos));
        if (pos >= b.size()) return;
        // Any other word leaves both flags false; ReadHeader reports it later.
        machine_->ladder = static_cast<unsigned char>(b[pos]) == tok::Ladder;
        machine_->native = static_cast<unsigned char>(b[pos]) == tok::Native;
    }

    void SecondState() {
        unsigned char code = CurrentToken(c_);
        // By now a declared state name is a constant token as well, so written and named states
        // take the same path.
        if (code != tok::Constant) return;
        std::string text(CurrentTokenText(c_));
        AdvanceToken(c_, false);
        // Without an open machine there is no entry to which the state could belong.
        if (!machine_ || !PeekToken(c_, ':')) return;
        int32_t number = EvalConstantToken(c_, text);
        // The key is the number in decimal even for a named state, whose source spelling goes into
        // text. Labels count on across machines, so no two states share one.
        SymbolEntry* e = AddState(c_, std::to_string(number), scope_, label_++);
        e->text = text;
    }

    void CloseMachine() {
        // Records the size of the state table at this moment, so it has to happen before a state
        // of the next machine is added. In the first walk machine_ is null and nothing is
        // recorded.
        if (machine_) machine_->endState = static_cast<uint16_t>(c_.symbols.states.size());
        machine_ = nullptr;
    }

    Compiler& c_;
    std::map<size_t, FoundMachine> found_;  // by the position of their MACHINE token
    std::vector<SymbolEntry*> named_;        // the named states declared
    std::map<int32_t, std::set<int32_t>> numbers_;  // state numbers in use, by machine
    int32_t next_ = kFirstAutomaticMachine;
    int32_t scope_ = kGlobalScope;
    int32_t label_ = 0;
    MachineEntry* machine_ = nullptr;
};

// What the header says.
struct Header {
    int32_t number = 0;
    std::string name;
    bool function = false;
    bool interrupt = false;
    // Handed to OpenAsmModule: 1 for both NATIVE and LADDER, while snapshot is 1 for LADDER alone.
    int codeMode = 0;
    int snapshot = 0;
    bool ladder = false;
    bool hasParameters = false;
    MachineEntry* machine = nullptr;
};

// Reads the header at the cursor; with `check` its messages are reported.
Header ReadHeader(Compiler& c, bool check, int machineIndex) {
    Header h;
    ExpectToken(c, tok::Machine);
    if (AcceptToken(c, '$')) {
        h.function = true;
    } else {
        ExpectToken(c, '(');
    }
    std::string text(CurrentTokenText(c));
    // Holds for named machines too, since the pre-pass replaced their names by constant tokens.
    ExpectToken(c, tok::Constant);
    h.number = EvalConstantToken(c, text);
    h.name = Upper(text);
    // The pre-pass has already reported such a number. The machine pointer stays null, which makes
    // the caller treat the header as failed.
    if (h.number < 1) return h;
    if (h.function) {
        h.interrupt = InterruptBit(h.name) != 0;
        // An interrupt machine may not be the first machine of the program.
        if (check && h.interrupt && machineIndex == 0) ReportError(c, kMsgMisplaced, h.name);
        // The parameters were declared by the pre-pass.
        if (CurrentToken(c) == '(') {
            int depth = 0;
            do {
                // Carries the loop over line ends, so the parameter list may span several lines.
                ConsumeLineTokens(c, Walk::Statements);
                unsigned char code = NextToken(c);
                if (code == '(') ++depth;
                if (code == ')') --depth;
                // Anything besides parentheses counts, so "()" is a list without parameters.
                if (code != '(' && code != ')') h.hasParameters = true;
                if (code == tok::EndOfInput) break;
            } while (depth > 0);
        }
        if (check && h.interrupt && h.hasParameters) ReportError(c, kMsgSyntax, "Interruption machine hasn't parameter");
    } else {
        ExpectToken(c, ')');
    }
    if (AcceptToken(c, ':')) {
        if (AcceptToken(c, tok::Ladder)) {
            if (check && h.interrupt) ReportError(c, kMsgSyntax, "invalid machine extension for Interruption machine");
            h.codeMode = 1;
            h.snapshot = 1;
            h.ladder = true;
        } else if (AcceptToken(c, tok::Native)) {
            h.codeMode = 1;
        } else if (check) {
            ReportError(c, kMsgSyntax, "invalid machine extension: NATIVE or LADDER expected");
        }
    }
    h.machine = MachineByNumber(c, h.number);
    if (check && !h.machine) ReportError(c, kMsgLabelDefined, text);
    return h;
}

}  // namespace

void CollectMachinesAndStates(Compiler& c) { PrePass(c).Run(); }

// Reads the header once for its facts and, after the module is open, again to move past it. The
// module and its prologue are written even when the header fails; the result is then false and the
// scope is global.
bool CompileMachineHeader(Compiler& c, int machineIndex) {
    size_t start = c.tokens.cursor;
    Header h;
    bool ok = WithRecovery([&] { h = ReadHeader(c, true, machineIndex); });
    ok = ok && h.machine != nullptr;
    MachineState& m = c.code.m;
    m = MachineState{};
    if (ok) {
        m.machine = h.machine;
        m.number = h.number;
        // -1 marks an interrupt machine, 1 another machine function and 0 an ordinary machine.
        m.function = h.interrupt ? -1 : h.function ? 1 : 0;
        m.ladder = h.ladder;
    }
    c.currentScope = ok ? h.number : kGlobalScope;
    c.currentMachineLadder = m.ladder;
    OpenAsmModule(c, h.codeMode, h.snapshot);
    WriteModulePrologue(c, false);
    c.code.codeLines = c.code.markedLines = 0;
    ClearCache(c);
    if (!ok) return false;
    WriteAsmLine(c, "MAC_" + h.machine->name + ":");
    c.tokens.cursor = start;
    WithRecovery([&] {
        // Reads without checks, so the faults tested under check are not reported twice.
        ReadHeader(c, false, machineIndex);
        // MACHINE(5) needs a STATE 0, whereas a machine declared by name gets 1001 or more and is
        // exempt, as are functions. A fault here is reported, but the result is still true.
        if (!h.function && h.number <= 999 && !StateByNumber(c, h.number, 0))
            ReportError(c, kMsgMissing, Format("STATE 0 for machine %s", h.machine->name.c_str()));
        ExpectEndOfLine(c, true);
    });
    return true;
}

void SkipMachineBody(Compiler& c) {
    while (true) {
        ConsumeLineTokens(c, Walk::Statements);
        unsigned char code = CurrentToken(c);
        // Leaves the cursor on the token that ended the body, for the caller to handle.
        if (code == tok::EndMachine || code == tok::Machine || code == tok::EndOfInput) return;
        SkipToNextLine(c);
    }
}

}  // namespace qvladder

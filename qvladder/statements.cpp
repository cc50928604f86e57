/*
 * Compiles the states of one machine or function from the token buffer into assembler lines.
 * CompileStates reads a header with StateHeader, then lets StatementCompiler work through the
 * body, where List, Statement, If and Body call one another for nested code. Each state has a part
 * that runs on entry and a cyclic part that starts at a label written before the first command;
 * unless the state ends in a GOTO or RETURN, a jump back to that label closes it. The token
 * cursor, the flags of the current state and the cache are shared through Compiler, so the order
 * of reading and emitting matters.
 */
#include "qvladder/statements.h"

#include <map>

#include "qvladder/asmout.h"
#include "qvladder/calls.h"
#include "qvladder/codegen.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/expressions.h"
#include "qvladder/optimizer.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"
#include "qvladder/workvars.h"

namespace qvladder {

namespace {

// The header of state 8193 is the first one refused.
constexpr int kMaxStatesPerMachine = 8192;
// Statements nest through IF and BEGIN ... END by recursion; deeper nesting
// than this ends the run with a message rather than exhausting the stack.
constexpr int kMaxStatementNesting = 256;

// How a statement ended its state's code: after a GOTO or RETURN the state
// needs no jump back to its cyclic part.
enum class Ends { Other, Goto };

// The statement-list modes.
enum Mode { kStateBody = 0, kSingle = 1, kBlock = 2 };

// Control does not come back: it goes to the nearest WithRecovery, which then gives false. That is
// why the cases below that call it need no break or return.
[[noreturn]] void Syntax(Compiler& c, std::string_view what) { ReportError(c, kMsgSyntax, what); }

// STATE followed by a parenthesis is the state of a machine used as a variable, as in STATE(2),
// and begins no new state.
bool IsStateHeader(Compiler& c) { return CurrentToken(c) == tok::State && PeekAhead(c, 1) != '('; }

// True at a state header as well, so it marks the end of the current state's statements and not
// only the end of the machine.
bool EndsMachine(Compiler& c) {
    unsigned char code = CurrentToken(c);
    return code == tok::EndMachine || code == tok::Machine || code == tok::EndOfInput || IsStateHeader(c);
}

// The letter tells the use: t for the branch taken, f for the way on when the condition fails, e
// for the end of the whole chain. Number 7 gives _i0007t, _i0007f and _i0007e.
std::string IfLabel(int k, char which) { return Format("_i%04d%c", k, which); }

void LineMarker(Compiler& c) {
    EmitLineMarker(c, c.diag.currentLine);
    c.code.markedLines = c.code.codeLines;
}

// A statement that changes something: the cyclic part starts before it.
void Command(Compiler& c) {
    // The label has to come out before the command's own code, or the jump back would miss that
    // code. Setting commandEmitted also ends the part of the state where "=" assignments are
    // accepted.
    EmitStateLabelOnce(c);
    c.code.m.commandEmitted = true;
}

// Besides THEN this stops at tokens that begin a statement or end a branch, so that a forgotten
// THEN is reported by IfParts before the condition takes in what follows. STATE with a parenthesis
// is an operand and does not stop it.
bool ThenOrStop(Compiler& c, unsigned char code) {
    switch (code) {
        case tok::Then: case tok::EndMachine: case tok::Machine: case tok::Else: case tok::ElseIf: case tok::End:
        case tok::Begin: case tok::Goto: case tok::If: case tok::Set: case tok::Reset: case tok::Separator:
        case tok::Assign:
            return true;
        case tok::State:
            return PeekAhead(c, 1) != '(';
        default:
            return false;
    }
}

// With negate the result is the code of the opposite comparison: "<" gives C_LT, or C_GE when
// negated. A token outside the list gives C_NE whatever negate says; Compares therefore puts in
// tok::NotEqual itself for a term without comparison.
const char* ConditionCode(unsigned char cmp, bool negate) {
    switch (cmp) {
        case '=': return negate ? "C_NE" : "C_EQ";
        case tok::NotEqual: return negate ? "C_EQ" : "C_NE";
        case '<': return negate ? "C_GE" : "C_LT";
        case tok::GreaterEqual: return negate ? "C_LT" : "C_GE";
        case '>': return negate ? "C_LE" : "C_GT";
        case tok::LessEqual: return negate ? "C_GT" : "C_LE";
        default: return "C_NE";
    }
}

// The tokens of the parenthesised group at the cursor (consumed), without
// the parentheses.
TokList CopyGroup(Compiler& c) {
    TokList group;
    // Without a parenthesis the result is an empty list, the same as for "()", so callers cannot
    // tell the two apart.
    if (!AcceptToken(c, '(')) return group;
    int depth = 1;
    while (true) {
        unsigned char code = CurrentToken(c);
        if (code == tok::EndOfLine || code == tok::EndOfInput) Syntax(c, "bad left parenthesis");
        if (code == '(') ++depth;
        // Only the parenthesis that brings the depth back to 0 is dropped; inner ones stay in the
        // group. "(A(1)+2)" gives A ( 1 ) + 2.
        if (code == ')' && --depth == 0) {
            AdvanceToken(c, false);
            return group;
        }
        group.push_back(Tok{code, std::string(CurrentTokenText(c))});
        AdvanceToken(c, false);
    }
}

// One object serves all the states of a CompileStates call. It holds only the nesting depth
// itself; whatever is learnt about the state goes into the Compiler it refers to.
class StatementCompiler {
public:
    explicit StatementCompiler(Compiler& c) : c_(c) {}

    // Statements up to the end of the state (kStateBody) or up to END
    // (kBlock, END left at the cursor). False when a block was cut short.
    bool List(int mode, Ends& last) {
        last = Ends::Other;
        while (true) {
            // Line ends are passed here, so the checks below see the first token of a statement or
            // of a header.
            ConsumeLineTokens(c_, Walk::Statements);
            unsigned char code = CurrentToken(c_);
            if (code == tok::Separator) {
                EmitCommentMarker(c_, CurrentTokenText(c_));
                AdvanceToken(c_, false);
                continue;
            }
            // Only a block may meet END here. In a state body END goes on to Simple, which reports
            // it as misplaced.
            if (mode == kBlock && code == tok::End) return true;
            if (EndsMachine(c_)) {
                if (mode == kStateBody) return true;
                // The block has run into the next state or the end of the machine. The error is
                // reported here, and false tells the caller not to ask for END a second time.
                Misplaced();
                return false;
            }
            Ends ends = Ends::Other;
            // A statement that fails leaves the value of the one before it. CompileStates decides
            // by this value whether the state still needs its jump back.
            if (WithRecovery([&] { ends = Statement(mode); })) last = ends;
        }
    }

    // Compiles one statement from the cursor on. A plain statement gets a work variable scope and
    // an optimizer run of its own; an IF gets them in IfParts, for its condition only, since the
    // statements in its branches come through here themselves.
    Ends Statement(int mode) {
        // The guard lowers the count again on each of the returns below, so none of them has to.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        // An IF takes one level and the statement in its branch the next, while BEGIN right after
        // THEN takes none, because Body reads it. The 257th open level ends the run.
        if (depth_ > kMaxStatementNesting) ReportFatal(c_, kMsgSyntax, "statements nested too deeply");
        c_.diag.statementLine = 0;
        ClearCache(c_);
        // A branch without BEGIN needs a statement of its own. Without this check the header of
        // the next state would be taken for one.
        if (mode == kSingle && EndsMachine(c_)) {
            Misplaced();
            return Ends::Other;
        }
        unsigned char code = CurrentToken(c_);
        // Raw text goes out as it stands, before the optimizer's start is taken. It is no command,
        // so it does not start the cyclic part of the state.
        if (code == tok::RawAsm || code == tok::InlineText) {
            EmitRawLine(c_, CurrentTokenText(c_));
            AdvanceToken(c_, false);
            return Ends::Other;
        }
        if (code == tok::If) return If();
        WorkVarScope scope(c_, c_.code.m.number);
        // The position has to be taken before any code is emitted, because the optimizer works on
        // what was added since.
        long start = ModulePosition(c_);
        Ends ends = Simple(code);
        OptimizeSince(c_, start);
        return ends;
    }

private:
    // Reports without leaving the function, so the callers return by themselves and choose their
    // own result.
    void Misplaced() {
        ReportErrorNoUnwind(c_, kMsgSyntax,
                            CurrentToken(c_) == tok::EndOfInput ? "EARLY End Of File" : "misplaced STATE definition",
                            false);
    }

    void End(const char* what = "INVALID CHARACTERS") {
        if (!CheckStatementEnd(c_, true)) Syntax(c_, what);
    }

    // Chooses by the first token of the statement. The methods called start with the cursor still
    // on that token and take it themselves.
    Ends Simple(unsigned char code) {
        switch (code) {
            case tok::Identifier: return IdentifierStatement();
            case tok::Increment:
            case tok::Decrement: return UnaryStatement();
            case '$': return CallStatement();
            case tok::State:
            // STATE reaches this point only with a parenthesis after it or in error; without one
            // it is a header and was caught before.
            case tok::Display: return Assignment();
            case tok::Goto: return Goto();
            case tok::Set:
            case tok::Reset: return SetReset(code == tok::Set);
            case tok::Sleep:
                AdvanceToken(c_, false);
                Command(c_);
                EmitCode(c_, "\tI_SLEEP");
                End();
                return Ends::Other;
            case tok::Wakeup: return Wakeup();
            case tok::Return: return Return();
            case tok::Ladder: return Ladder();
            case tok::Begin: {
                AdvanceToken(c_, false);
                Ends last;
                // When List gives true the cursor stands on END, which is taken here. False means
                // the block was cut short and the message is already out.
                if (List(kBlock, last)) ExpectToken(c_, tok::End);
                return last;
            }
            case tok::Constant: {
                // A constant cannot begin a statement. The symbol is looked up only to word the
                // message: a state or machine name is called a label, anything else a constant.
                SymbolEntry* e = FindSymbol(c_, c_.symbols.statesAndConstants, CurrentTokenText(c_));
                bool label = e && (e->kind == kind::State || e->kind == kind::MachineName);
                Syntax(c_, label ? "invalid label use" : "invalid constant use");
            }
            case tok::ElseIf: Syntax(c_, "misplaced ELSIF");
            case tok::Else: Syntax(c_, "misplaced ELSE");
            case tok::End: Syntax(c_, "misplaced END");
            default: ReportError(c_, kMsgCommandNotRecognized, TokenKindName(code));
        }
    }

    // One token of lookahead separates X++ from an assignment to X; a leading ++ or -- goes to
    // UnaryStatement directly from Simple.
    Ends IdentifierStatement() {
        unsigned char after = PeekAhead(c_, 1);
        if (IsUnaryToken(after)) return UnaryStatement();
        return Assignment();
    }

    // X++, ++X (and --).
    Ends UnaryStatement() {
        bool prefix = IsUnaryToken(CurrentToken(c_));
        // A leading operator is taken here, a trailing one after the name. In ++X++ the first is
        // used and the second is still at the cursor when End looks, which gives "unary operation
        // misplaced".
        unsigned char op = prefix ? NextToken(c_) : 0;
        if (CurrentToken(c_) != tok::Identifier) Syntax(c_, "unary operation only valid in simple variable");
        std::string name(CurrentTokenText(c_));
        AdvanceToken(c_, false);
        if (!prefix) op = NextToken(c_);
        SymbolEntry* e = FindOrDeclareVariable(c_, name);
        if (!IsSimpleVariableKind(e->kind)) Syntax(c_, "unary operation only valid in simple variable");
        // The end is checked before Command, so a bad line leaves neither the label nor an
        // instruction behind.
        End("unary operation misplaced");
        Command(c_);
        EmitInstruction(c_, op == tok::Increment ? "I_INC" : "I_DEC", SymbolOperand(c_, *e));
        return Ends::Other;
    }

    Ends CallStatement() {
        Command(c_);
        TokList call = CopyExpression(c_, IsStatementEndToken, false);
        // The shortest call is the four tokens $ name ( ). The parenthesis at index 2 must be
        // closed by the last token, so $F(1)+2 is refused: it closes at index 4 while the last
        // index is 6.
        if (call.size() < 4 || call[0].code != '$' || MatchingParen(call, 2) != call.size() - 1)
            Syntax(c_, "bad function call");
        int what = 0;
        TokList flat = ReduceExpression(c_, call, kModeValue, what);
        // A null target means that the result of the call is not stored.
        CompileFlatChain(c_, flat, nullptr);
        ClearCache(c_);
        End();
        return Ends::Other;
    }

    // The target of an assignment: a variable or an element, an output, a
    // machine's state or a display.
    Ends Assignment() {
        unsigned char code = NextToken(c_);
        std::string name(LastTokenText(c_));
        TokList group;
        // Depending on the target, the group is an array index, a machine number or a display
        // number.
        if (CurrentToken(c_) == '(') group = CopyGroup(c_);
        unsigned char op = CurrentToken(c_);
        if (op != '=' && op != tok::Assign) Syntax(c_, "invalid expression");
        // "=" gives an initial value: its code stands before the cyclic label, so the jump back
        // does not repeat it. After the first command that place has gone by, hence the error. An
        // assignment with tok::Assign is a command and starts the cyclic part.
        if (op == '=' && c_.code.m.commandEmitted) ReportError(c_, kMsgInitialAssignment, "");
        if (op == tok::Assign) Command(c_);
        AdvanceToken(c_, false);
        TokList value = CopyExpression(c_, IsStatementEndToken, false);
        if (value.empty()) Syntax(c_, "invalid expression");

        Operand target;
        std::vector<std::string> index;
        if (code == tok::State) {
            target = StateTarget(group);
        } else if (code == tok::Display) {
            target = DisplayTarget(group);
        } else {
            SymbolEntry* e = FindOrDeclareVariable(c_, name);
            if (!IsTargetKind(e->kind)) ReportError(c_, kMsgInvalidType, name);
            target = SymbolOperand(c_, *e);
            if (IsIndexedKind(e->kind)) {
                if (group.empty()) Syntax(c_, "invalid array reference");
                // The index is worked out apart from the value and handed to CompileFlatChain
                // together with the target.
                index = CompileArrayIndex(c_, *e, 1, group);
                target.indexed = true;
            } else if (!group.empty() || code != tok::Identifier) {
                Syntax(c_, "variable isn't a array");
            }
        }
        int what = 0;
        TokList flat = ReduceExpression(c_, value, kModeValue, what);
        CompileFlatChain(c_, flat, &target, index);
        End();
        return Ends::Other;
    }

    // The order of the tests matters: a function is refused first, even when its kind also carries
    // the pointer flag. Work variables count as simple variables but are no target for a
    // statement.
    static bool IsTargetKind(uint16_t k) {
        if (k & kind::FunctionFlag) return false;
        if (IsSimpleVariableKind(k) && k != kind::WorkVar) return true;
        if (k & kind::PointerFlag) return true;
        switch (k) {
            case kind::DigitalOutput: case kind::AnalogOutput: case kind::WordMatrix: case kind::ByteMatrix:
            case kind::ExtWordMatrix: case kind::ExtByteMatrix: case kind::CheckedWordMatrix:
            case kind::CheckedByteMatrix:
                return true;
            default:
                return false;
        }
    }

    // Gives the operand for STATE(n) as a target. In m.function, 0 stands for a machine, 1 for a
    // function and -1 for an interrupt function; the checks go from the place of the statement to
    // the machine aimed at.
    Operand StateTarget(const TokList& group) {
        const MachineState& m = c_.code.m;
        if (m.function == -1) ReportError(c_, kMsgCommandNotRecognized, "STATE in interrupt function");
        if (m.ladder)
            ReportError(c_, kMsgCommandNotRecognized, m.function ? "STATE in ladder function" : "STATE in ladder machine");
        if (group.size() != 1 || group[0].code != tok::Constant) ReportError(c_, kMsgMissing, "machine identification");
        MachineEntry* target = MachineByNumber(c_, EvalConstantToken(c_, group[0].text));
        if (!target) ReportError(c_, kMsgCommandNotRecognized, "STATE in inexistent machine");
        if (target->function) ReportError(c_, kMsgCommandNotRecognized, "STATE with function as target");
        if (target->ladder) ReportError(c_, kMsgCommandNotRecognized, "STATE with LADDER machine as target");
        // A function may change the state of only the machine in m.machine.
        if (m.function == 1 && target != m.machine) ReportError(c_, kMsgStateNotCurrent, "");
        // The tokens are put together again as STATE ( n ), the form StateOperand reads, since
        // CopyGroup has dropped the parentheses.
        TokList reference{Tok{tok::State, {}}, Tok{'(', {}}, group[0], Tok{')', {}}};
        size_t pos = 0;
        return StateOperand(c_, reference, pos);
    }

    Operand DisplayTarget(const TokList& group) {
        if (group.size() != 1 || group[0].code != tok::Constant) Syntax(c_, "invalid expression");
        int32_t n = EvalConstantToken(c_, group[0].text);
        // Displays are numbered from 1 to 255, and the number itself becomes the operand's
        // address.
        if (n < 1 || n > 255) ReportError(c_, kMsgInvalidDisplay, group[0].text);
        Operand op;
        op.kind = kind::Display;
        op.address = n;
        op.name = "DISPLAY";
        return op;
    }

    Ends Goto() {
        AdvanceToken(c_, false);
        Command(c_);
        unsigned char code = CurrentToken(c_);
        std::string text(CurrentTokenText(c_));
        if (code == tok::Identifier) ReportError(c_, kMsgMissing, "state identifier - " + text);
        if (code != tok::Constant) ReportError(c_, kMsgMissing, "state identifier");
        AdvanceToken(c_, false);
        int32_t number = EvalConstantToken(c_, text);
        // The target may be written as a number or as a name, and both come down to a number.
        // Another machine's state name may have the same number as a state of this one, so the
        // name's scope is checked as well.
        SymbolEntry* named = FindSymbol(c_, c_.symbols.statesAndConstants, text);
        SymbolEntry* state = StateByNumber(c_, c_.code.m.number, number);
        // A state name of another machine is no state of this one.
        if (named && named->kind == kind::State && named->scope != c_.code.m.number) state = nullptr;
        if (!state) ReportError(c_, kMsgLabelNotFound, text);
        unsigned char next = CurrentToken(c_);
        // The next token is only looked at and stays for the caller. ELSE and ELSIF are allowed so
        // that a GOTO can be the whole branch of an IF on one line.
        if (next != tok::Separator && next != tok::End && next != tok::EndOfLine && next != tok::EndOfInput &&
            next != tok::Else && next != tok::ElseIf)
            Syntax(c_, "INVALID CHARACTERS AFTER GOTO");
        // The label is built from the state's address, as StateHeader builds it, and the second
        // operand is the number from the source. Address 12 and number 3 give "_s0012, 3".
        EmitCode(c_, Format("\tI_GONEST\t_s%04d, %u", state->address, static_cast<unsigned>(number)));
        LineMarker(c_);
        ClearCache(c_);
        // Tells the callers that control never runs past this point, so no jump is needed after
        // it.
        return Ends::Goto;
    }

    Ends SetReset(bool set) {
        AdvanceToken(c_, false);
        Command(c_);
        // One mask per output byte: outputs that share a byte are set or reset by a single
        // instruction, in ascending order of bytes. Naming an output twice changes nothing.
        std::map<int32_t, int> bytes;
        while (true) {
            if (CurrentToken(c_) == '$') {
                TokList call{Tok{'$', {}}};
                AdvanceToken(c_, false);
                if (CurrentToken(c_) != tok::Identifier || Upper(CurrentTokenText(c_)) != "DIGOUT")
                    ReportError(c_, kMsgInvalidType, CurrentTokenText(c_));
                call.push_back(Tok{tok::Identifier, std::string(CurrentTokenText(c_))});
                AdvanceToken(c_, false);
                call.push_back(Tok{'(', {}});
                // CopyGroup removes the outer parentheses, so they are put back around the
                // arguments for CompileCall.
                TokList args = CopyGroup(c_);
                call.insert(call.end(), args.begin(), args.end());
                call.push_back(Tok{')', {}});
                size_t pos = 0;
                CompileCall(c_, call, pos, 1, false);
                // An output chosen by DIGOUT is known only at run time and cannot join a mask. Its
                // code comes out at once, before that of the plain outputs in the same list.
                EmitCode(c_, set ? "\tI_SETF" : "\tI_RESF");
            } else {
                std::string name(CurrentTokenText(c_));
                if (CurrentToken(c_) != tok::Identifier) ReportError(c_, kMsgInvalidType, TokenKindName(CurrentToken(c_)));
                AdvanceToken(c_, false);
                SymbolEntry* e = FindOrDeclareVariable(c_, name);
                if (e->kind != kind::DigitalOutput) ReportError(c_, kMsgInvalidType, name);
                // Outputs count from 1. Output 10 gives n = 9, which is byte 1 and mask 2; with
                // output 9 in the list too the mask is 3.
                int32_t n = e->address - 1;
                bytes[n / 8] |= 1 << (n % 8);
            }
            if (!AcceptToken(c_, ',')) break;
        }
        End();
        // The leading 0 keeps a mask such as F0H from starting with a letter.
        for (const auto& [byte, mask] : bytes)
            EmitCode(c_, Format("\t%s\t%d, 0%xH", set ? "I_SET\t" : "I_RESET\t", byte, mask));
        return Ends::Other;
    }

    Ends Wakeup() {
        AdvanceToken(c_, false);
        Command(c_);
        if (CurrentToken(c_) != tok::Constant) ReportError(c_, kMsgMissing, "machine identification");
        std::string text(CurrentTokenText(c_));
        AdvanceToken(c_, false);
        MachineEntry* m = MachineByNumber(c_, EvalConstantToken(c_, text));
        if (!m) ReportError(c_, kMsgNotDeclared, "machine " + text);
        End();
        // The operand is the machine's index in the table, not its number in the source, so the
        // entry must point into symbols.machines.
        EmitCode(c_, Format("\tI_WAKEUP\t%d", static_cast<int>(m - c_.symbols.machines.data())));
        return Ends::Other;
    }

    Ends Return() {
        AdvanceToken(c_, false);
        // The value 0 means a machine, where there is nothing to return to. Functions and
        // interrupt functions pass.
        if (c_.code.m.function == 0) Syntax(c_, "INVALID RETURN USAGE");
        // A RETURN with an error in its value is a RETURN all the same: its
        // own message says what is wrong, "Missing return" would not be so.
        ++c_.code.m.returnCount;
        Command(c_);
        TokList value = CopyExpression(c_, IsStatementEndToken, false);
        // A RETURN without a value returns the constant 0.
        if (value.empty()) value.push_back(Tok{tok::Constant, "0"});
        TokList flat = ReduceToOperand(c_, value);
        size_t pos = 0;
        Operand op = CompileOperand(c_, flat, pos, 1);
        End();
        EmitInstruction(c_, c_.code.m.function == -1 ? "I_RETINT" : "I_RET", op);
        ClearCache(c_);
        return Ends::Goto;
    }

    Ends Ladder() {
        AdvanceToken(c_, false);
        std::string word = Upper(CurrentTokenText(c_));
        unsigned char code = CurrentToken(c_);
        // Both token kinds are accepted because ON and OFF may be defined as constants; it is the
        // text that counts.
        if ((code != tok::Constant && code != tok::Identifier) || (word != "ON" && word != "OFF"))
            Syntax(c_, "ON or OFF expected");
        AdvanceToken(c_, false);
        End();
        // Written without Command, so LADDER ON or OFF does not start the cyclic part of the
        // state.
        WriteAsmLine(c_, SnapShotLine(word == "ON" ? 1 : 0));
        return Ends::Other;
    }

    // IF and its ELSIF chain, one after the other (a long chain nests no
    // deeper than one IF). Each ELSIF has a recovery point of its own; an
    // error in one ends the chain.
    Ends If() {
        // The position of the IF itself, kept because IfParts looks ahead from it and
        // SkipIfRemainder counts the blocks from it after an error.
        size_t start = SkipEmpty(c_.tokens.buffer, c_.tokens.cursor);
        Ends result = Ends::Other;
        int elsif = 0;
        if (!WithRecovery([&] { result = IfParts(0, start, elsif); })) {
            SkipIfRemainder(start);
            return Ends::Other;
        }
        // IfParts sets elsif when another part follows. An IF with number 5 and two ELSIF parts,
        // with no IF inside, uses 5, 6 and 7 for its t and f labels, while the branches all leave
        // through _i0005e.
        while (elsif != 0) {
            const int endLabel = elsif;
            elsif = 0;
            size_t at = SkipEmpty(c_.tokens.buffer, c_.tokens.cursor);
            if (!WithRecovery([&] { IfParts(endLabel, at, elsif); })) return Ends::Other;
        }
        return result;
    }

    // One IF or ELSIF. `endLabel` is the number whose end label closes the
    // chain (0 for an IF, which owns its own); when an ELSIF follows,
    // `nextElsif` is set to that number and the caller compiles it.
    Ends IfParts(int endLabel, size_t start, int& nextElsif) {
        const bool elsif = endLabel != 0;
        // Has to be found out before the tokens are consumed, since the search starts at the IF
        // and runs along its line.
        const bool last = !elsif && IsLastIfOfState(start);
        if (!elsif) Command(c_);
        AdvanceToken(c_, false);
        WriteAsmLine(c_, elsif ? ";<ELSEIF>" : ";<IF>");
        c_.diag.statementLine = c_.diag.currentLine;
        WorkVarScope scope(c_, c_.code.m.number);
        long codeStart = ModulePosition(c_);
        // The stop test ends the condition at more than THEN, so the token reached still has to be
        // checked.
        TokList condition = CopyExpression(c_, ThenOrStop, true);
        if (CurrentToken(c_) != tok::Then) Syntax(c_, "THEN expected");
        if (condition.empty()) Syntax(c_, "bad condition format");
        Condition cond = CompileCondition(c_, condition);
        // Counted only after the condition has compiled, so a bad condition uses up no number. IFs
        // in the branch take later numbers, which is why k is kept in a local.
        const int k = ++c_.code.ifCounter;
        const int e = elsif ? endLabel : k;
        Compares(cond, k, last);
        // Done before the t label is written, so this run covers the compare lines and nothing of
        // the branch.
        OptimizeSince(c_, codeStart);
        // The text of the THEN token goes into the comment marker and must be copied before the
        // cursor moves on.
        std::string column(CurrentTokenText(c_));
        AdvanceToken(c_, false);
        LineMarker(c_);
        EmitCommentMarker(c_, column);
        WriteAsmLine(c_, IfLabel(k, 't') + ":");
        ClearCache(c_);
        c_.diag.statementLine = 0;

        Ends body = Body();
        ClearCache(c_);
        // ELSE and ELSIF may stand on a later line than the branch, so the line ends are passed
        // before looking for them.
        if (CurrentToken(c_) == tok::EndOfLine) ConsumeLineTokens(c_, Walk::Statements);
        if (CurrentToken(c_) == tok::ElseIf) {
            // A branch that ends in GOTO or RETURN never reaches this point and needs no jump over
            // the remaining branches.
            if (body != Ends::Goto) EmitJump(c_, IfLabel(e, 'e'));
            WriteAsmLine(c_, IfLabel(k, 'f') + ":");
            ClearCache(c_);
            nextElsif = e;
            return Ends::Other;
        }
        if (AcceptToken(c_, tok::Else)) {
            if (body != Ends::Goto) EmitJump(c_, IfLabel(e, 'e'));
            WriteAsmLine(c_, ";<ELSE>");
            WriteAsmLine(c_, IfLabel(k, 'f') + ":");
            ClearCache(c_);
            Body();
            WriteAsmLine(c_, IfLabel(e, 'e') + ":");
            ClearCache(c_);
            return Ends::Other;
        }
        WriteAsmLine(c_, IfLabel(k, 'f') + ":");
        // An ELSIF that ends the chain also writes the end label the earlier branches jump to. A
        // lone IF has no jump to such a label and writes none.
        if (elsif) WriteAsmLine(c_, IfLabel(e, 'e') + ":");
        ClearCache(c_);
        // With last set, a failed condition has already gone back to the cyclic part. If the
        // branch leaves as well, nothing runs on from here and CompileStates can drop its jump
        // back. In the other cases the code goes on behind the f label.
        return last && body == Ends::Goto ? Ends::Goto : Ends::Other;
    }

    // One compare line per term: a term followed by AND (and the last one)
    // jumps to the false label when it fails, a term followed by OR to the
    // true label when it holds. The last IF of a state returns straight to
    // the cyclic part instead of jumping to its false label.
    void Compares(const Condition& cond, int k, bool last) {
        // For A=1 OR B=2 in IF 7 the first line jumps to _i0007t on C_EQ and the second to _i0007f
        // on C_NE. With AND both lines jump to _i0007f on C_NE.
        for (size_t i = 0; i < cond.terms.size(); ++i) {
            const ConditionTerm& term = cond.terms[i];
            auto operand = [&](const TokList& text, int slot) {
                size_t pos = 0;
                Operand op = CompileOperand(c_, text, pos, slot);
                // The whole side must be used up as one operand; anything left over means that a
                // connective or THEN is missing.
                if (pos != text.size()) Syntax(c_, "logical operator or THEN expected");
                return op;
            };
            Operand left, right;
            right.kind = kind::ConstantText;
            // A term without a comparison is tested as not equal to the constant operand set up
            // above.
            unsigned char cmp = term.comparison ? term.comparison : tok::NotEqual;
            // A call keeps no index slot: a call on the right runs before the
            // left operand's index load.
            const bool rightFirst = term.comparison && IsCallOperand(term.right) && !IsCallOperand(term.left);
            if (rightFirst) right = operand(term.right, 2);
            left = operand(term.left, 1);
            if (term.comparison && !rightFirst) right = operand(term.right, 2);
            // A delay on the left compared with "=" is tested as greater or equal, so the term
            // also holds once the value has gone past the number.
            if (left.kind == kind::Delay && cmp == '=') cmp = tok::GreaterEqual;
            // The last term never counts as an OR term: when it fails no other term is left to
            // try, so it jumps on failure as with AND.
            bool orTerm = cond.connective == tok::Or && i + 1 < cond.terms.size();
            std::string macro = "I_COMP\t";
            std::string label;
            const char* code;
            if (orTerm) {
                code = ConditionCode(cmp, false);
                label = IfLabel(k, 't');
            } else {
                code = ConditionCode(cmp, true);
                if (last) {
                    macro = "I_COMPEST";
                    label = StateLabelName(c_);
                } else {
                    label = IfLabel(k, 'f');
                }
            }
            EmitCode(c_, "\t" + macro + "\t" + code + "," + label + "," + OperandText(left) + "," + OperandText(right));
            ClearCache(c_);
        }
    }

    // The body of a branch: BEGIN ... END, or one statement on the same or
    // the next line.
    Ends Body() {
        if (CurrentToken(c_) == tok::EndOfLine) {
            // An empty line after THEN (or ELSE) without BEGIN holds no command.
            const std::string& b = c_.tokens.buffer;
            // Looks ahead in the buffer without moving the cursor: past this line end and any
            // source line tokens, to see whether the next line is empty.
            size_t pos = SkipEmpty(b, TokenEnd(b, SkipEmpty(b, c_.tokens.cursor)));
            while (pos < b.size() && static_cast<unsigned char>(b[pos]) == tok::SourceLine)
                pos = SkipEmpty(b, TokenEnd(b, pos));
            bool emptyLine = pos < b.size() && static_cast<unsigned char>(b[pos]) == tok::EndOfLine;
            while (pos < b.size() && (static_cast<unsigned char>(b[pos]) == tok::EndOfLine ||
                                      static_cast<unsigned char>(b[pos]) == tok::SourceLine))
                pos = SkipEmpty(b, TokenEnd(b, pos));
            bool begin = pos < b.size() && static_cast<unsigned char>(b[pos]) == tok::Begin;
            // Empty lines before BEGIN are accepted, since it shows where the branch starts.
            // Without BEGIN an empty line after THEN is an error, and the statement below it is
            // not taken as the branch.
            if (emptyLine && !begin) Syntax(c_, "COMMAND EXPECTED");
            ConsumeLineTokens(c_, Walk::Statements);
        }
        Ends last = Ends::Other;
        if (AcceptToken(c_, tok::Begin)) {
            // List gives true only with END at the cursor, so the message stands for a fault in
            // the compiler itself and not in the source.
            if (List(kBlock, last) && !AcceptToken(c_, tok::End)) ReportError(c_, kMsgInternal, "END expected");
            return last;
        }
        // The branch has a recovery point of its own: after an error in it the IF goes on and
        // still writes its labels, and last stays Other.
        WithRecovery([&] { last = Statement(kSingle); });
        return last;
    }

    // When the line after the IF's line starts with ENDMACHINE or a state
    // header, the IF is the last statement of its state (unless an ELSE or
    // ELSIF follows it on its line).
    bool IsLastIfOfState(size_t start) {
        // Reads the buffer directly and leaves the cursor alone. If a branch goes on to another
        // line, that line begins with something else than a header and the answer is false, so the
        // short form serves an IF written on one line.
        const std::string& b = c_.tokens.buffer;
        size_t pos = start;
        while (pos < b.size()) {
            auto code = static_cast<unsigned char>(b[pos]);
            if (code == tok::EndOfLine || code == tok::EndOfInput) break;
            if (code == tok::Else || code == tok::ElseIf) return false;
            pos = SkipEmpty(b, TokenEnd(b, pos));
        }
        while (pos < b.size()) {
            auto code = static_cast<unsigned char>(b[pos]);
            if (code != tok::EndOfLine && code != tok::SourceLine) break;
            pos = SkipEmpty(b, TokenEnd(b, pos));
        }
        if (pos >= b.size()) return true;
        auto code = static_cast<unsigned char>(b[pos]);
        if (code == tok::EndMachine || code == tok::Machine || code == tok::EndOfInput) return true;
        if (code != tok::State) return false;
        size_t next = SkipEmpty(b, TokenEnd(b, pos));
        // As in IsStateHeader, a parenthesis after STATE means an assignment that still belongs to
        // this state.
        return next >= b.size() || b[next] != '(';
    }

    // After an error in an IF: its BEGIN ... END block (begun on the lines
    // passed over, or following them) is passed over too.
    void SkipIfRemainder(size_t start) {
        const std::string& b = c_.tokens.buffer;
        int depth = 0;
        // Counts the blocks opened and not closed between the IF and the cursor, where recovery
        // has left it. An END without BEGIN is not counted, so the depth stays at 0 or above.
        for (size_t pos = start; pos < c_.tokens.cursor && pos < b.size(); pos = SkipEmpty(b, TokenEnd(b, pos))) {
            auto code = static_cast<unsigned char>(b[pos]);
            if (code == tok::Begin) ++depth;
            if (code == tok::End && depth > 0) --depth;
            if (code == tok::EndOfInput) break;
        }
        ConsumeLineTokens(c_, Walk::Statements);
        // With no block open, a BEGIN that comes next still belongs to the failed IF. Passing over
        // it with its statements keeps its END from being reported as misplaced.
        if (depth == 0 && AcceptToken(c_, tok::Begin)) depth = 1;
        while (depth > 0) {
            ConsumeLineTokens(c_, Walk::Statements);
            unsigned char code = CurrentToken(c_);
            // The end of the state stops the skipping even with blocks still open, so a missing
            // END does not cost the following states.
            if (code == tok::EndMachine || code == tok::Machine || code == tok::EndOfInput || IsStateHeader(c_)) return;
            if (code == tok::Begin) ++depth;
            if (code == tok::End) --depth;
            AdvanceToken(c_, false);
        }
    }

    Compiler& c_;
    // The number of Statement calls now open.
    int depth_ = 0;
};

// "STATE" n ":" and the end of the line: the state's label and its equate.
bool StateHeader(Compiler& c) {
    bool ok = WithRecovery([&] {
        if (!AcceptToken(c, tok::State)) ReportError(c, kMsgSyntax, "state expected");
        // The text is copied before ExpectToken moves the cursor past it.
        std::string text(CurrentTokenText(c));
        ExpectToken(c, tok::Constant);
        int32_t number = EvalConstantToken(c, text);
        ExpectToken(c, ':');
        MachineState& m = c.code.m;
        SymbolEntry* state = StateByNumber(c, m.number, number);
        if (!state) ReportError(c, kMsgLabelNotFound, text);
        // The insertion fails when the state is already in the set, so a second header for the
        // same state is an error and its statements are passed over.
        if (!m.statesSeen.insert(state->address).second) ReportError(c, kMsgLabelDefined, text);
        if (++m.stateCount > kMaxStatesPerMachine) ReportError(c, kMsgTooManyStates, "");
        m.labelNumber = state->address;
        // Both flags start afresh for each state: "=" assignments are accepted again and the
        // cyclic label is still to be written. They must be cleared before the first statement is
        // compiled.
        m.commandEmitted = false;
        m.cyclicLabelWritten = false;
        ClearCache(c);
        std::string label = Format("_s%04d", m.labelNumber);
        WriteAsmLine(c, "\n;--- STATE " + text + ":");
        WriteEquate(c, label, 0, c.asmOut.moduleCounter);
        WriteAsmLine(c, " PUBLIC " + label + "\n" + label + ":");
        ExpectEndOfLine(c, false);
    });
    return ok;
}

}  // namespace

// Writes the label of the cyclic part where the code now stands, once for each state. Command
// calls it before a command, and CompileStates at the end for a state that had none. A negative
// label number means that no state has begun, and nothing is written.
void EmitStateLabelOnce(Compiler& c) {
    MachineState& m = c.code.m;
    if (m.cyclicLabelWritten || m.labelNumber < 0) return;
    WriteAsmLine(c, StateLabelName(c) + ":");
    m.cyclicLabelWritten = true;
    // The code behind the label is reached by the jump back as well as from above, so nothing
    // cached from the lines before may be used there.
    ClearCache(c);
}

void EmitCommentMarker(Compiler& c, std::string_view text) { WriteAsmLine(c, ";<C" + std::string(text) + ">"); }

void EmitRawLine(Compiler& c, std::string_view text) {
    if (text.empty()) return;
    EmitCode(c, text);
    // Raw assembler can change registers and memory unseen, so the cache is given up after it.
    ClearCache(c);
}

void EmitJump(Compiler& c, std::string_view label) {
    EmitCode(c, "\tI_JUMP\t\t" + std::string(label));
    ClearCache(c);
}

// Works through the states until ENDMACHINE, the next MACHINE or the end of the input, which is
// left at the cursor. Errors in a statement or a header are caught further down, so one bad state
// does not keep the others from being compiled.
void CompileStates(Compiler& c) {
    StatementCompiler sc(c);
    bool any = false;
    while (true) {
        ConsumeLineTokens(c, Walk::Statements);
        unsigned char code = CurrentToken(c);
        if (code == tok::EndMachine || code == tok::Machine || code == tok::EndOfInput) break;
        // Raw lines between states are copied to the output without counting as a state.
        if (code == tok::RawAsm || code == tok::InlineText) {
            EmitRawLine(c, CurrentTokenText(c));
            AdvanceToken(c, false);
            continue;
        }
        // Set even if the header then fails, so that a bad header does not bring the message about
        // a missing STATE as well.
        any = true;
        if (!StateHeader(c)) {
            // The statements of a state without a header are passed over.
            while (true) {
                ConsumeLineTokens(c, Walk::Statements);
                if (EndsMachine(c)) break;
                SkipToNextLine(c);
            }
            continue;
        }
        Ends last;
        sc.List(kStateBody, last);
        if (last != Ends::Goto) {
            // A state with no command has no cyclic label yet. It is written here, after the
            // initial assignments, so the jump below has a target and does not repeat them.
            EmitStateLabelOnce(c);
            EmitCode(c, "\tI_GOEST\t\t" + StateLabelName(c));
            LineMarker(c);
        }
        WriteAsmLine(c, ";=================================================");
    }
    if (!any) ReportErrorNoUnwind(c, kMsgMissing, "STATE", false);
}

}  // namespace qvladder

/*
 * Translates the tokens of an expression into assembly macro lines. CopyExpression takes the
 * tokens from the cursor, and Reducer flattens them, emitting code that computes inner parts into
 * work variables and putting the variable's name in their place. CompileFlatChain emits the load,
 * operate and store lines for a flat chain, strictly from left to right, while CompileCondition
 * splits the flat text into terms for its caller. Reducer and CompileFlatChain work together: the
 * first calls the second for each part it folds, so inner code is emitted before the code that
 * uses its result.
 */
#include "qvladder/expressions.h"

#include <cstdlib>
#include <optional>

#include "qvladder/calls.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"
#include "qvladder/workvars.h"

namespace qvladder {

namespace {

// Counts the parentheses of indexes and calls as well as those of groups; the ninth open one is an
// error.
constexpr int kMaxNesting = 8;

Tok Identifier(std::string name) { return Tok{tok::Identifier, std::move(name)}; }

[[noreturn]] void Syntax(Compiler& c, std::string_view what) { ReportError(c, kMsgSyntax, what); }

// Covers comparisons and connectives too, so their results can be computed as values. Null means
// that the token is no binary operator, which SplitChain uses as its test.
const char* ArithmeticMacro(unsigned char code) {
    switch (code) {
        case '+': return "I_ADD";
        case '-': return "I_SUB";
        case '*': return "I_MUL";
        case '/': return "I_DIV";
        case '%': return "I_MOD";
        case '|': return "I_OR";
        case '^': return "I_XOR";
        case '&': return "I_AND";
        case '=': return "I_EQ";
        case tok::NotEqual: return "I_NE";
        case '<': return "I_LT";
        case '>': return "I_GT";
        case tok::GreaterEqual: return "I_GE";
        case tok::LessEqual: return "I_LE";
        case tok::And: return "I_AND_L";
        case tok::Or: return "I_OR_L";
        default: return nullptr;
    }
}

bool IsLogicToken(unsigned char code) { return code == tok::And || code == tok::Or; }

// Connectives inside groups, indexes or arguments do not count: "(A AND B) < C" gives false, "A <
// B AND C" gives true.
bool HasTopLevelLogic(const TokList& t) {
    int depth = 0;
    for (const Tok& k : t) {
        if (k.code == '(') ++depth;
        if (k.code == ')') --depth;
        if (depth == 0 && IsLogicToken(k.code)) return true;
    }
    return false;
}

// Looks at all depths, so a "++" inside an index or an argument counts as well.
bool HasUnary(const TokList& t) {
    for (const Tok& k : t)
        if (IsUnaryToken(k.code)) return true;
    return false;
}

// Copies the half-open range [from, to); the caller must keep from <= to <= t.size().
TokList Slice(const TokList& t, size_t from, size_t to) {
    return TokList(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to));
}

// Drops parentheses that enclose the whole text.
TokList StripParens(TokList t) {
    while (t.size() >= 2 && t.front().code == '(' && MatchingParen(t, 0) == t.size() - 1) t = Slice(t, 1, t.size() - 1);
    return t;
}

bool IsNameToken(const Tok& k) { return k.code == tok::Identifier; }

// An index that the index load takes as it is: a constant or a name, with
// "++" or "--" around a name.
bool IsSimpleIndex(const TokList& t) {
    if (t.size() == 1) return t[0].code == tok::Constant || IsNameToken(t[0]);
    if (t.size() == 2) return (IsUnaryToken(t[0].code) && IsNameToken(t[1])) || (IsNameToken(t[0]) && IsUnaryToken(t[1].code));
    return false;
}

// An argument that the argument loaders take as it is.
bool IsSimpleArgument(const TokList& t) {
    if (t.size() == 1) return t[0].code == tok::Constant || t[0].code == tok::String || IsNameToken(t[0]);
    if (t.size() == 2) return t[0].code == '@' && IsNameToken(t[1]);
    // The closing parenthesis must be the last token, so "$SIZE(A)" passes as it is while
    // "$SIZE(A)+1" has to be computed first.
    return t.size() >= 4 && t[0].code == '$' && t[1].code == tok::Identifier && Upper(t[1].text) == "SIZE" &&
           t[2].code == '(' && MatchingParen(t, 2) == t.size() - 1;
}

// The compilation of one level of an expression text.
class Reducer {
public:
    Reducer(Compiler& c, int mode) : c_(c), mode_(mode) {}

    // The members carry the state of one level and are not reset, so an object serves for one
    // call, and a nested group gets a Reducer of its own. Arithmetic binds tighter than
    // comparisons, and those tighter than AND and OR; within arithmetic there is no precedence, so
    // A+B*C means (A+B)*C.
    TokList Reduce(const TokList& in, int& what) {
        size_t i = 0;
        while (i < in.size()) {
            unsigned char code = in[i].code;
            if (IsArithmeticToken(code)) {
                NeedOperand();
                // Marks the chain's start at its first operator only. In "A < B + C" the chain
                // starts at B, so just B + C is folded and the comparison stays in front of it.
                if (state_ != 1) chainStart_ = lastOperand_;
                Operator(in[i++], 1);
            } else if (IsComparisonToken(code)) {
                NeedOperand();
                // The arithmetic on the right has to be folded before the earlier comparison that
                // uses it. Both folds move lastOperand_ to the new work variable, which then
                // starts this comparison: A<B<C becomes W<C, with W holding A<B.
                if (state_ == 1) CompileInto(chainStart_);
                if (comparisonPending_) CompileInto(comparisonStart_);
                comparisonStart_ = lastOperand_;
                comparisonPending_ = true;
                Operator(in[i++], 2);
            } else if (IsLogicToken(code)) {
                NeedOperand();
                // One level holds a single kind of connective; CompileCondition depends on this,
                // since it keeps one connective for the whole condition.
                if (logic_ != 0 && logic_ != code) Syntax(c_, "combined use of OR/AND is invalid (parenthesis required)");
                logic_ = code;
                if (state_ == 1) CompileInto(chainStart_);
                // In condition mode the comparison stays in the text, so that CompileCondition can
                // make a term of it; as a value it must become one operand.
                if (comparisonPending_ && mode_ == kModeValue) CompileInto(comparisonStart_);
                comparisonPending_ = false;
                Operator(in[i++], 3);
            } else {
                if (!expectOperand_) Syntax(c_, "aritmetic or logical operator expected");
                lastOperand_ = out_.size();
                i = ParseOperand(in, i);
                expectOperand_ = false;
            }
        }
        // Catches an operator at the end of the text. An empty input passes and is reported as
        // kExprEmpty.
        if (expectOperand_ && !out_.empty()) Syntax(c_, "invalid expression");
        // The last chain is folded as well, so even a plain A+B comes back as one work variable
        // whose code is already emitted.
        if (state_ == 1) CompileInto(chainStart_);
        if (comparisonPending_ && mode_ == kModeValue) CompileInto(comparisonStart_);
        what = out_.empty() ? kExprEmpty : logic_ ? kExprLogical : kExprArithmetic;
        return out_;
    }

private:
    void NeedOperand() {
        if (expectOperand_) Syntax(c_, "invalid expression");
    }

    void Operator(const Tok& t, int state) {
        out_.push_back(t);
        state_ = state;
        expectOperand_ = true;
    }

    // Compiles out_[start..] into a new work variable that takes its place.
    void CompileInto(size_t start) {
        TokList part = Slice(out_, start, out_.size());
        std::string name = NewWorkVar(c_);
        Operand target = SymbolOperand(c_, *FindOrDeclareVariable(c_, name));
        CompileFlatChain(c_, part, &target);
        out_.resize(start);
        out_.push_back(Identifier(name));
        lastOperand_ = start;
        state_ = 0;
    }

    // Whether the group at in[open..close] stands as a term of its own: after
    // the start or a connective, and before the end or a connective.
    bool Standalone(const TokList& in, size_t open, size_t close) const {
        bool before = out_.empty() || IsLogicToken(out_.back().code);
        bool after = close + 1 >= in.size() || IsLogicToken(in[close + 1].code);
        return before && after && (open == 0 || !IsUnaryToken(in[open - 1].code));
    }

    void Append(const TokList& t) { out_.insert(out_.end(), t.begin(), t.end()); }

    size_t Group(const TokList& in, size_t open) {
        size_t close = MatchingParen(in, open);
        if (close == std::string::npos) Syntax(c_, "bad left parenthesis");
        TokList inner = StripParens(Slice(in, open + 1, close));
        if (inner.empty()) Syntax(c_, "invalid expression");
        int what = 0;
        // A group with its own connective is not opened, because "(A AND B) OR C" would then mix
        // both kinds on one level. It is computed as a value instead.
        if (mode_ == kModeCondition && Standalone(in, open, close) && !HasTopLevelLogic(inner)) {
            Append(Reducer(c_, kModeCondition).Reduce(inner, what));
        } else {
            TokList r = Reducer(c_, kModeValue).Reduce(inner, what);
            // Value mode has already folded arithmetic and comparisons to one operand, but a
            // logical chain such as A AND B comes back flat and needs its own work variable here.
            if (what == kExprLogical) {
                if (r.empty()) ReportError(c_, kMsgInternal, "bad logical operation");
                std::string name = NewWorkVar(c_);
                Operand target = SymbolOperand(c_, *FindOrDeclareVariable(c_, name));
                CompileFlatChain(c_, r, &target);
                r = {Identifier(name)};
            }
            Append(r);
        }
        return close + 1;
    }

    // A name followed by its index or a "$" call: each complex index or
    // argument is computed into a work variable first.
    size_t WithArguments(const TokList& in, size_t open, bool call, bool reserved) {
        size_t close = MatchingParen(in, open);
        if (close == std::string::npos) Syntax(c_, call ? "invalid function call" : "invalid array reference");
        TokList inner = Slice(in, open + 1, close);
        if (reserved && HasUnary(inner)) ReportError(c_, kMsgInvalidArgument, "forbidden unary operator (++ or --)");
        out_.push_back(in[open]);
        std::vector<TokList> parts = SplitArguments(inner);
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k > 0) out_.push_back(Tok{',', {}});
            const TokList& part = parts[k];
            if (part.empty()) Syntax(c_, call ? "invalid function call" : "invalid array reference");
            bool simple = call ? IsSimpleArgument(part) : IsSimpleIndex(part);
            Append(simple ? part : ReduceToOperand(c_, part));
        }
        out_.push_back(in[close]);
        return close + 1;
    }

    // Appends one operand, with a "++" or "--" before or after it, and returns the position behind
    // it. Whether the unary operator fits the operand is decided later, in ItemOperand.
    size_t ParseOperand(const TokList& in, size_t i) {
        if (IsUnaryToken(in[i].code)) {
            out_.push_back(in[i++]);
            if (i >= in.size()) Syntax(c_, "invalid expression");
        }
        const Tok& t = in[i];
        switch (t.code) {
            case '(':
                i = Group(in, i);
                break;
            case tok::Identifier:
                out_.push_back(t);
                ++i;
                if (i < in.size() && in[i].code == '(') i = WithArguments(in, i, false, false);
                break;
            case tok::Constant:
            case tok::Delay:
                out_.push_back(t);
                ++i;
                break;
            case '$': {
                if (i + 2 >= in.size() || in[i + 1].code != tok::Identifier || in[i + 2].code != '(')
                    Syntax(c_, "invalid function call");
                out_.push_back(t);
                out_.push_back(in[i + 1]);
                i = WithArguments(in, i + 2, true, IsReservedFunction(c_, in[i + 1].text));
                break;
            }
            case tok::State: {
                if (i + 1 >= in.size() || in[i + 1].code != '(') Syntax(c_, "invalid STATE");
                size_t close = MatchingParen(in, i + 1);
                if (close == std::string::npos) Syntax(c_, "invalid STATE");
                // Copied as it stands; StateOperand checks what is inside the parentheses.
                Append(Slice(in, i, close + 1));
                i = close + 1;
                break;
            }
            case tok::String:
                Syntax(c_, "no recognized");
            case ')':
                Syntax(c_, "unbalanced parenthesis");
            default:
                Syntax(c_, "invalid expression");
        }
        if (i < in.size() && IsUnaryToken(in[i].code)) out_.push_back(in[i++]);
        return i;
    }

    Compiler& c_;
    int mode_;
    TokList out_;
    int state_ = 0;  // 0 nothing, 1 in a chain, 2 after a comparison, 3 after AND or OR
    // Positions in out_, not in the input. They stay valid because CompileInto cuts off and
    // replaces just the end of out_.
    size_t chainStart_ = 0;
    size_t comparisonStart_ = 0;
    bool comparisonPending_ = false;
    // The connective token of this level, 0 until one is met.
    unsigned char logic_ = 0;
    size_t lastOperand_ = 0;
    bool expectOperand_ = true;
};

}  // namespace

bool IsArithmeticToken(unsigned char code) {
    switch (code) {
        case '+': case '-': case '*': case '/': case '%': case '|': case '^': case '&': return true;
        default: return false;
    }
}

bool IsComparisonToken(unsigned char code) {
    switch (code) {
        case '=': case tok::NotEqual: case '<': case '>': case tok::GreaterEqual: case tok::LessEqual: return true;
        default: return false;
    }
}

bool IsUnaryToken(unsigned char code) { return code == tok::Increment || code == tok::Decrement; }

bool IsStatementEndToken(Compiler& c, unsigned char code) {
    return code == tok::Machine || CheckStatementEnd(c, true);
}

// Leaves the cursor on the token that ended the expression. Without spanLines a line or file token
// ends it too; with it, those tokens are consumed and the expression goes on. Parentheses around
// the whole text are removed from the result.
TokList CopyExpression(Compiler& c, EndTest isEnd, bool spanLines) {
    TokList out;
    int depth = 0;
    while (true) {
        unsigned char code = CurrentToken(c);
        // An end token also ends an expression whose parentheses are still
        // open: none of them can stand inside parentheses.
        if (code == tok::EndOfInput || isEnd(c, code)) break;
        if (code == tok::EndOfLine || code == tok::SourceLine || code == tok::FileStart || code == tok::FileEnd ||
            code == tok::RungFile || code == tok::RungLine) {
            if (!spanLines) break;
            ConsumeLineTokens(c, Walk::Statements);
            continue;
        }
        if (code == '(' && ++depth > kMaxNesting) Syntax(c, "too much nested parenthesis");
        if (code == ')' && --depth < 0) Syntax(c, "bad right parenthesis");
        // Each token gets its own copy of the text, made before the cursor moves on.
        out.push_back(Tok{code, std::string(CurrentTokenText(c))});
        AdvanceToken(c, false);
    }
    if (depth > 0) Syntax(c, "bad left parenthesis");
    return StripParens(std::move(out));
}

// Emits the code of the folded parts as it goes. In condition mode comparisons may remain in the
// result, in value mode they do not; a top-level AND or OR chain stays flat in both, and what then
// says kExprLogical.
TokList ReduceExpression(Compiler& c, const TokList& expr, int mode, int& what) {
    return Reducer(c, mode).Reduce(StripParens(expr), what);
}

// The result is one token, either the simple operand itself or a new work variable. An array
// element or a call takes several tokens, so it is computed into a work variable too.
TokList ReduceToOperand(Compiler& c, const TokList& part) {
    int what = 0;
    TokList r = Reducer(c, kModeValue).Reduce(StripParens(part), what);
    if (r.size() == 1 && r[0].code != tok::String) return r;
    if (r.empty()) Syntax(c, "invalid expression");
    std::string name = NewWorkVar(c);
    Operand target = SymbolOperand(c, *FindOrDeclareVariable(c, name));
    CompileFlatChain(c, r, &target);
    return {Identifier(name)};
}

// Returns the position behind the operand at pos, including its prefix, its parentheses and its
// suffix: for "A(I)++ + B" from 0 it returns 5. With no matching parenthesis the operand runs to
// the end of the text.
size_t OperandEnd(const TokList& t, size_t pos) {
    if (pos < t.size() && IsUnaryToken(t[pos].code)) ++pos;
    if (pos >= t.size()) return pos;
    unsigned char code = t[pos].code;
    size_t end = pos + 1;
    if (code == '$') {
        end = pos + 2;
        if (end < t.size() && t[end].code == '(') {
            size_t close = MatchingParen(t, end);
            end = close == std::string::npos ? t.size() : close + 1;
        }
    } else if ((code == tok::Identifier || code == tok::State) && end < t.size() && t[end].code == '(') {
        size_t close = MatchingParen(t, end);
        end = close == std::string::npos ? t.size() : close + 1;
    }
    if (end < t.size() && IsUnaryToken(t[end].code)) ++end;
    return end;
}

// $SIZE is left out, so a chain does not save its running value for it as it does for a call.
bool IsCallOperand(const TokList& operand) {
    size_t at = !operand.empty() && IsUnaryToken(operand[0].code) ? 1 : 0;
    return operand.size() > at + 1 && operand[at].code == '$' && operand[at + 1].code == tok::Identifier &&
           Upper(operand[at + 1].text) != "SIZE";
}

// Expects pos on the STATE token and moves it behind the closing parenthesis. The machine must be
// given as a constant, not as a name.
Operand StateOperand(Compiler& c, const TokList& t, size_t& pos) {
    // STATE ( machine )
    if (pos + 1 >= t.size() || t[pos + 1].code != '(') Syntax(c, "invalid STATE");
    if (pos + 3 >= t.size() || t[pos + 2].code != tok::Constant || t[pos + 3].code != ')')
        ReportError(c, kMsgMissing, "machine identification");
    int32_t number = EvalConstantToken(c, t[pos + 2].text);
    pos += 4;
    MachineEntry* m = MachineByNumber(c, number);
    // pos has already moved by four, so pos - 2 is the machine number.
    if (!m) ReportError(c, kMsgNotDeclared, "machine " + t[pos - 2].text);
    Operand op;
    op.kind = kind::State;
    // The address is the machine's position in the machine table, not its number.
    op.address = static_cast<int32_t>(m - c.symbols.machines.data());
    op.bank = m->bank;
    op.name = m->name;
    return op;
}

// Returns the index load lines instead of emitting them, so that a caller can place a target's
// index just before the store. Code that computes a complex index is still emitted at once, ahead
// of those lines.
std::vector<std::string> CompileArrayIndex(Compiler& c, const SymbolEntry& matrix, int slot, const TokList& rawIndex) {
    WorkVarScope scope(c, c.code.m.number);
    if (rawIndex.empty()) Syntax(c, "invalid array reference");
    TokList index = IsSimpleIndex(rawIndex) ? rawIndex : ReduceToOperand(c, rawIndex);
    std::vector<std::string> lines;
    const bool pointer = (matrix.kind & kind::PointerFlag) != 0;
    const int32_t lengthWord = std::abs(matrix.address) + 2;
    size_t at = 0;
    unsigned char prefix = 0, suffix = 0;
    if (IsUnaryToken(index[at].code)) prefix = index[at++].code;
    const Tok& k = index[at];
    if (at + 1 < index.size()) suffix = index[at + 1].code;
    if (k.code == tok::Constant) {
        if (prefix || suffix) Syntax(c, "unary operation only valid in simple variable");
        int32_t value = EvalConstantToken(c, k.text);
        // Indexes start at 1 in the source and at 0 in the macros: constant 3 in slot 1 gives
        // I_LD1CIDX with 2. For a pointer only the lower bound is checked here, and the macro
        // receives lengthWord.
        if (value < 1 || (!pointer && value > matrix.size)) ReportError(c, kMsgInvalidIndex, k.text);
        lines.push_back(pointer ? Format("\tI_LD%dCIDXP\t%d,%d", slot, value - 1, lengthWord)
                                : Format("\tI_LD%dCIDX\t%d", slot, value - 1));
        return lines;
    }
    SymbolEntry* var = FindOrDeclareVariable(c, k.text);
    if (!IsSimpleVariableKind(var->kind)) ReportError(c, kMsgInvalidType, k.text);
    Operand op = SymbolOperand(c, *var);
    const char* unary = nullptr;
    if (prefix && suffix) Syntax(c, "twice unary operation in the same variable");
    if (prefix || suffix) unary = (prefix ? prefix : suffix) == tok::Increment ? "I_INC" : "I_DEC";
    if (prefix) lines.push_back("\t" + std::string(unary) + "\t\t" + OperandText(op));
    std::string value = OperandValueText(op);
    lines.push_back(pointer ? Format("\tI_LD%dVIDXP\t%s,%d", slot, value.c_str(), lengthWord)
                            : Format("\tI_LD%dVIDX\t%s,%d", slot, value.c_str(), matrix.size));
    if (suffix) lines.push_back("\t" + std::string(unary) + "\t\t" + OperandText(op));
    // The variable gets a new value, so a remembered copy of it must not stand in for a later
    // load.
    if (prefix || suffix) ForgetInCache(c, op);
    return lines;
}

// Moves pos behind the operand and returns its description without loading its value. An index
// load or a call is emitted here, so the caller has to emit the instruction that uses the operand
// afterwards. An indexSlot of 0 means the same slot as the operand.
Operand CompileOperand(Compiler& c, const TokList& t, size_t& pos, int slot, int indexSlot) {
    if (indexSlot == 0) indexSlot = slot;
    if (pos >= t.size()) Syntax(c, "invalid expression");
    const Tok& k = t[pos];
    switch (k.code) {
        case tok::Constant: {
            ++pos;
            Operand op;
            op.kind = kind::ConstantText;
            op.address = EvalConstantToken(c, k.text);
            op.name = k.text;
            return op;
        }
        case tok::Delay: {
            ++pos;
            Operand op;
            op.kind = kind::Delay;
            op.name = "DELAY";
            return op;
        }
        case '$':
            return CompileCall(c, t, pos, slot, true);
        case tok::State:
            return StateOperand(c, t, pos);
        case tok::Identifier:
            break;
        case tok::String:
            Syntax(c, "no recognized");
        default:
            Syntax(c, "invalid expression");
    }
    ++pos;
    SymbolEntry* e = FindOrDeclareVariable(c, k.text);
    if (IsNonValueKind(e->kind)) ReportError(c, kMsgInvalidType, k.text);
    Operand op = SymbolOperand(c, *e);
    bool hasIndex = pos < t.size() && t[pos].code == '(';
    if (IsIndexedKind(e->kind)) {
        if (!hasIndex) Syntax(c, "invalid array reference");
        size_t close = MatchingParen(t, pos);
        if (close == std::string::npos) Syntax(c, "invalid array reference");
        TokList index = Slice(t, pos + 1, close);
        // Exactly one index is accepted; an empty one or a comma list is an error.
        if (index.empty() || SplitArguments(index).size() != 1) Syntax(c, "invalid array reference");
        pos = close + 1;
        for (const std::string& line : CompileArrayIndex(c, *e, indexSlot, index)) EmitCode(c, line);
        op.indexed = true;
    } else if (hasIndex) {
        Syntax(c, "variable isn't a array");
    }
    return op;
}

namespace {

// The unary codes are 0 when absent and are not part of operand.
struct ChainItem {
    unsigned char op = 0;  // the operator before it (0 for the first)
    unsigned char prefix = 0;
    unsigned char suffix = 0;
    TokList operand;
};

const char* UnaryMacro(unsigned char code) { return code == tok::Increment ? "I_INC" : "I_DEC"; }

// Cuts "A + B * C" into A, + B and * C without any precedence; grouping was settled by the Reducer
// before.
std::vector<ChainItem> SplitChain(Compiler& c, const TokList& flat) {
    std::vector<ChainItem> items;
    size_t i = 0;
    while (i < flat.size()) {
        ChainItem item;
        if (!items.empty()) {
            if (!ArithmeticMacro(flat[i].code)) Syntax(c, "aritmetic or logical operator expected");
            item.op = flat[i++].code;
            if (i >= flat.size()) Syntax(c, "invalid expression");
        }
        if (IsUnaryToken(flat[i].code)) item.prefix = flat[i++].code;
        if (i >= flat.size()) Syntax(c, "invalid expression");
        size_t end = OperandEnd(flat, i);
        // The last test keeps a lone unary token from being stripped to an empty operand; it stays
        // in place and CompileOperand reports it.
        if (end > i && IsUnaryToken(flat[end - 1].code) && end - 1 > i) {
            item.suffix = flat[end - 1].code;
            item.operand = Slice(flat, i, end - 1);
        } else {
            item.operand = Slice(flat, i, end);
        }
        if (item.prefix && item.suffix) Syntax(c, "twice unary operation in the same variable");
        i = end;
        items.push_back(std::move(item));
    }
    return items;
}

Operand ItemOperand(Compiler& c, const ChainItem& item, int slot, int indexSlot = 0) {
    size_t pos = 0;
    Operand op = CompileOperand(c, item.operand, pos, slot, indexSlot);
    // CompileOperand stops behind one operand, so tokens left over mean that an operator is
    // missing.
    if (pos != item.operand.size()) Syntax(c, "aritmetic or logical operator expected");
    if ((item.prefix || item.suffix) && (op.indexed || !IsSimpleVariableKind(op.kind)))
        Syntax(c, "unary operation only valid in simple variable");
    return op;
}

// Does nothing for code 0. The operand changes in memory, so the cache has to forget it.
void Unary(Compiler& c, unsigned char code, const Operand& op) {
    if (!code) return;
    EmitInstruction(c, UnaryMacro(code), op);
    ForgetInCache(c, op);
}

// The target's index is loaded right before the store, after the operands are done, because the
// first operand of a chain may have used the same slot.
void EmitStore(Compiler& c, const Operand& target, const std::vector<std::string>& targetIndex) {
    for (const std::string& line : targetIndex) EmitCode(c, line);
    EmitInstruction(c, "I_STORE", target);
    NoteStored(c, target);
}

}  // namespace

// For "A + B" into W this emits I_LOAD A, I_ADD B and I_STORE W. The target may be null: then
// nothing is stored, and a single operand such as I++ yields just its unary instruction.
// targetIndex holds the lines from CompileArrayIndex for an indexed target.
void CompileFlatChain(Compiler& c, const TokList& flat, const Operand* target,
                      const std::vector<std::string>& targetIndex) {
    std::vector<ChainItem> items = SplitChain(c, flat);
    if (items.empty()) Syntax(c, "invalid expression");
    const ChainItem& first = items[0];
    // A move reads its source in slot 2, an element by the index of slot 2
    // and a result from the call of slot 2: slot 1 holds the target's index,
    // loaded just before the move.
    const bool move = items.size() == 1 && target;
    // A call keeps no accumulator: the value so far waits for it in a work
    // variable and is loaded again before the operation. Before a call
    // second in the chain the first operand is moved there at once (a move
    // reads it in slot 2).
    const bool callSecond = items.size() > 1 && IsCallOperand(items[1].operand);
    Operand op = ItemOperand(c, first, move || callSecond ? 2 : 1);
    Unary(c, first.prefix, op);
    if (items.size() == 1) {
        if (target) {
            // A plain variable moved onto itself needs no code. With an index, a pointer or a
            // unary operator the move is made as written.
            bool self = SameOperand(op, *target) && !op.indexed && !target->indexed &&
                        !(op.kind & kind::PointerFlag) && !first.prefix && !first.suffix;
            if (!self) {
                // The accumulator already has the value, so a store does the work of the move.
                if (CacheHolds(c, op)) {
                    EmitStore(c, *target, targetIndex);
                } else {
                    for (const std::string& line : targetIndex) EmitCode(c, line);
                    std::string targetText = OperandText(*target);
                    // The first six characters of the text are replaced and the rest is kept, so
                    // this relies on OperandText starting such a target with a prefix of that
                    // length.
                    if (target->kind & kind::FunctionFlag) targetText.replace(0, 6, "T_FUN1");
                    EmitCode(c, "\tI_MOVE\t\t" + OperandText(op) + "," + targetText);
                    NoteMoved(c, op, *target);
                }
            }
        }
        // Comes after the move, so the target gets the value from before the "++" or "--".
        Unary(c, first.suffix, op);
        return;
    }
    auto workVar = [&] { return SymbolOperand(c, *FindOrDeclareVariable(c, NewWorkVar(c))); };
    std::optional<Operand> kept;
    if (callSecond) {
        kept = workVar();
        EmitCode(c, "\tI_MOVE\t\t" + OperandText(op) + "," + OperandText(*kept));
        ClearCache(c);
    } else if (!CacheHolds(c, op)) {
        EmitInstruction(c, "I_LOAD", op);
        NoteLoaded(c, op);
    }
    Unary(c, first.suffix, op);
    for (size_t k = 1; k < items.size(); ++k) {
        const ChainItem& item = items[k];
        // For "A + B + $F(X)" the sum A + B is stored in W, the call is compiled, W is loaded
        // again and the call's result is added. When the call is second, kept was already filled
        // above.
        if (IsCallOperand(item.operand) && !kept) {
            kept = workVar();
            EmitInstruction(c, "I_STORE", *kept);
        }
        // The operand has to be compiled before the reload, since the code of a call would destroy
        // the reloaded value.
        Operand operand = ItemOperand(c, item, 2);
        if (kept) {
            EmitInstruction(c, "I_LOAD", *kept);
            NoteLoaded(c, *kept);
            // Emptied so that a later call in the same chain saves the newer value in a work
            // variable of its own.
            kept.reset();
        }
        Unary(c, item.prefix, operand);
        EmitInstruction(c, ArithmeticMacro(item.op), operand);
        // The accumulator now holds an intermediate result that matches no variable the cache may
        // remember.
        ClearCache(c);
        Unary(c, item.suffix, operand);
    }
    if (target) EmitStore(c, *target, targetIndex);
}

// Emits the code that the terms need but not the tests themselves. "A+B > 3 AND C" becomes the
// terms W > 3 and C with the connective AND. A term without a comparison has an empty right side.
Condition CompileCondition(Compiler& c, const TokList& expr) {
    Condition cond;
    int what = 0;
    TokList flat;
    if (HasUnary(expr)) {
        // With a "++" or "--" anywhere, the whole condition is computed into one operand, so the
        // terms carry no unary operator and the condition has a single term.
        flat = ReduceToOperand(c, expr);
    } else {
        flat = ReduceExpression(c, expr, kModeCondition, what);
    }
    if (flat.empty()) Syntax(c, "bad condition format");
    size_t i = 0;
    while (i < flat.size()) {
        ConditionTerm term;
        size_t end = OperandEnd(flat, i);
        term.left = Slice(flat, i, end);
        i = end;
        if (i < flat.size() && IsComparisonToken(flat[i].code)) {
            term.comparison = flat[i++].code;
            if (i >= flat.size()) Syntax(c, "bad condition format");
            end = OperandEnd(flat, i);
            term.right = Slice(flat, i, end);
            i = end;
        }
        cond.terms.push_back(std::move(term));
        if (i >= flat.size()) break;
        if (!IsLogicToken(flat[i].code)) Syntax(c, "logical operator or THEN expected");
        // Overwritten at each connective; they are all the same, because the Reducer refuses a
        // mix.
        cond.connective = flat[i++].code;
        if (i >= flat.size()) Syntax(c, "bad condition format");
    }
    return cond;
}

}  // namespace qvladder

#include "qvladder/optimizer.h"

#include <cstdio>
#include <deque>
#include <optional>
#include <string_view>

#include "qvladder/codegen.h"
#include "qvladder/compiler.h"
#include "qvladder/consteval.h"

namespace qvladder {

namespace {

constexpr size_t kMaxLine = 511;

// An instruction line: where it stands, its mnemonic (up to and including the
// first tab after its first character) and its operands (the rest, line end
// included).
struct Line {
    size_t start = 0;
    size_t end = 0;  // just after its line end
    std::string mnemonic;
    std::string operands;
};

struct ArithOp {
    const char* name;
    const char* symbol;
};
// Operators whose operation on two constants can be folded.
constexpr ArithOp kFoldable[] = {
    {"\tI_ADD\t", "+"}, {"\tI_SUB\t", "-"}, {"\tI_MUL\t", "*"},   {"\tI_DIV\t", "/"},    {"\tI_MOD\t", "%"},
    {"\tI_OR\t", "|"},  {"\tI_AND\t", "&"}, {"\tI_XOR\t", "^"}, {"\tI_OR_L\t", "||"}, {"\tI_AND_L\t", "&&"},
};
// Operators that give the same result with their operands swapped.
constexpr const char* kSwappable[] = {"\tI_ADD\t", "\tI_MUL\t", "\tI_EQ\t",   "\tI_NE\t",   "\tI_OR\t",
                                      "\tI_AND\t", "\tI_XOR\t", "\tI_OR_L\t", "\tI_AND_L\t"};

const ArithOp* Foldable(std::string_view mnemonic) {
    for (const ArithOp& op : kFoldable)
        if (mnemonic == op.name) return &op;
    return nullptr;
}

bool Swappable(std::string_view mnemonic) {
    for (const char* name : kSwappable)
        if (mnemonic == name) return true;
    return false;
}

bool StartsNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && EqualNoCase(text.substr(0, head.size()), head);
}

bool Starts(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The operands without their leading tabs and their line end.
std::string Bare(std::string_view operands) {
    size_t b = 0;
    while (b < operands.size() && operands[b] == '\t') ++b;
    size_t e = operands.size();
    while (e > b && (operands[e - 1] == '\n' || operands[e - 1] == '\r')) --e;
    return std::string(operands.substr(b, e - b));
}

// The value text of a constant operand ("T_CONSTANTE," value ","...).
std::optional<std::string> ConstantValue(std::string_view bare) {
    constexpr std::string_view head = "T_CONSTANTE,";
    if (!Starts(bare, head)) return std::nullopt;
    std::string_view rest = bare.substr(head.size());
    return std::string(rest.substr(0, rest.find(',')));
}

// The position of the n-th comma (1-based), npos when there are fewer.
size_t NthComma(std::string_view text, int n) {
    size_t pos = std::string_view::npos;
    for (int i = 0; i < n; ++i) {
        pos = text.find(',', pos == std::string_view::npos ? 0 : pos + 1);
        if (pos == std::string_view::npos) return pos;
    }
    return pos;
}

bool IsNegative(std::string_view value) { return !value.empty() && value[0] == '-'; }

// Folds "a op b" into the 16-bit value the accumulator would hold. A division
// or remainder with a negative operand is left to the controller, whose
// arithmetic on such words is its own.
std::optional<std::string> Fold(std::string_view a, const ArithOp& op, std::string_view b) {
    std::string_view symbol = op.symbol;
    if ((symbol == "/" || symbol == "%") && (IsNegative(a) || IsNegative(b))) return std::nullopt;
    EvalResult r =
        EvaluateConstantExpression("(" + std::string(a) + std::string(symbol) + std::string(b) + ")");
    if (r.status != kEvalOk) return std::nullopt;
    auto word = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(r.value)));
    return "\tI_LOAD\t\tT_CONSTANTE," + std::to_string(word) + ",000H\r\n";
}

// A rule: given the window (the last instruction lines, oldest first), the
// replacement of its last `count` lines, or none.
struct Match {
    int count = 0;
    std::string replacement;
};
using Window = std::deque<Line>;
using Rule = std::optional<Match> (*)(const Window&);

const Line& Back(const Window& w, int k) { return w[w.size() - 1 - static_cast<size_t>(k)]; }

// 1: a load of a constant and an operation with a constant become one load.
std::optional<Match> FoldLoad(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& load = Back(w, 1);
    const Line& op = Back(w, 0);
    const ArithOp* arith = Foldable(op.mnemonic);
    if (load.mnemonic != "\tI_LOAD\t" || !arith) return std::nullopt;
    auto a = ConstantValue(Bare(load.operands));
    auto b = ConstantValue(Bare(op.operands));
    if (!a || !b) return std::nullopt;
    auto folded = Fold(*a, *arith, *b);
    if (!folded) return std::nullopt;
    return Match{2, *folded};
}

// 2: a load of what was just stored goes; a store into a work variable too.
std::optional<Match> StoreLoad(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& store = Back(w, 1);
    const Line& load = Back(w, 0);
    if (store.mnemonic != "\tI_STORE\t" || load.mnemonic != "\tI_LOAD\t") return std::nullopt;
    std::string x = Bare(store.operands);
    if (!EqualNoCase(x, Bare(load.operands))) return std::nullopt;
    size_t comma = x.find(',');
    bool work = comma != std::string::npos && Starts(std::string_view(x).substr(comma), ",_WORKVAR");
    return Match{2, work ? std::string() : "\tI_STORE\t\t" + x + "\r\n"};
}

// 3: a load and a store become one move.
std::optional<Match> LoadStore(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& load = Back(w, 1);
    const Line& store = Back(w, 0);
    if (load.mnemonic != "\tI_LOAD\t" || store.mnemonic != "\tI_STORE\t") return std::nullopt;
    return Match{2, "\tI_MOVE\t\t" + Bare(load.operands) + "," + Bare(store.operands) + "\r\n"};
}

// 4: store x, load y, op x: with a commutative op, the store and the load go.
std::optional<Match> SwapOperands(const Window& w) {
    if (w.size() < 3) return std::nullopt;
    const Line& store = Back(w, 2);
    const Line& load = Back(w, 1);
    const Line& op = Back(w, 0);
    if (store.mnemonic != "\tI_STORE\t" || load.mnemonic != "\tI_LOAD\t" || !Swappable(op.mnemonic))
        return std::nullopt;
    if (Bare(op.operands) != Bare(store.operands)) return std::nullopt;
    return Match{3, op.mnemonic + "\t" + Bare(load.operands) + "\r\n"};
}

// 5: what follows a jump to another state is never reached.
std::optional<Match> DeadJump(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& go = Back(w, 1);
    const Line& next = Back(w, 0);
    if (go.mnemonic != "\tI_GONEST\t") return std::nullopt;
    if (next.mnemonic != "\tI_JUMP\t" && next.mnemonic != "\tI_GONEST\t") return std::nullopt;
    return Match{2, go.mnemonic + go.operands.substr(0, go.operands.size())};
}

// The destination of a move (the operands after the third comma) when it is a
// work variable.
std::optional<std::string> MoveIntoWorkVar(const Line& move) {
    if (move.mnemonic != "\tI_MOVE\t") return std::nullopt;
    std::string bare = Bare(move.operands);
    size_t third = NthComma(bare, 3);
    if (third == std::string::npos || !Starts(std::string_view(bare).substr(third), ",T_VSIMPLES,_WORKVAR"))
        return std::nullopt;
    return bare.substr(third + 1);
}

// The source of a move (the operands up to the third comma).
std::string MoveSource(const Line& move) {
    std::string bare = Bare(move.operands);
    return bare.substr(0, NthComma(bare, 3));
}

// 6: a constant moved into w, a constant loaded, an operation with w: one load.
std::optional<Match> FoldMove(const Window& w) {
    if (w.size() < 3) return std::nullopt;
    const Line& move = Back(w, 2);
    const Line& load = Back(w, 1);
    const Line& op = Back(w, 0);
    const ArithOp* arith = Foldable(op.mnemonic);
    auto dest = MoveIntoWorkVar(move);
    if (!dest || load.mnemonic != "\tI_LOAD\t" || !arith) return std::nullopt;
    std::string operand = Bare(op.operands);
    if (!Starts(operand, "T_VSIMPLES,_WORKVAR") || !EqualNoCase(operand, *dest)) return std::nullopt;
    auto a = ConstantValue(MoveSource(move));
    auto b = ConstantValue(Bare(load.operands));
    if (!a || !b) return std::nullopt;
    auto folded = Fold(*b, *arith, *a);
    if (!folded) return std::nullopt;
    return Match{3, *folded};
}

// 7: a constant index moved into w and loaded from w: a constant index load.
std::optional<Match> ConstantIndex(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& move = Back(w, 1);
    const Line& index = Back(w, 0);
    auto dest = MoveIntoWorkVar(move);
    if (!dest) return std::nullopt;
    char slot;
    if (index.mnemonic == "\tI_LD1VIDX\t")
        slot = '1';
    else if (index.mnemonic == "\tI_LD2VIDX\t")
        slot = '2';
    else
        return std::nullopt;
    std::string operands = Bare(index.operands);
    if (!Starts(operands, "_WORKVAR")) return std::nullopt;
    size_t comma = operands.find(',');
    if (comma == std::string::npos) return std::nullopt;
    std::string var = operands.substr(0, comma);
    std::string destVar = dest->substr(std::string_view("T_VSIMPLES,").size());
    destVar = destVar.substr(0, destVar.find(','));
    if (!EqualNoCase(var, destVar)) return std::nullopt;
    auto k = ConstantValue(MoveSource(move));
    if (!k) return std::nullopt;
    EvalResult kv = EvaluateConstantExpression(*k);
    EvalResult n = EvaluateConstantExpression(operands.substr(comma + 1));
    if (kv.status != kEvalOk || n.status != kEvalOk || kv.value <= 0 || kv.value >= n.value) return std::nullopt;
    return Match{2, std::string("\tI_LD") + slot + "CIDX\t" + std::to_string(kv.value - 1) + "\r\n"};
}

// 8: a store into x followed by a move from x stores straight into the move's
// destination.
std::optional<Match> StoreMove(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& store = Back(w, 1);
    const Line& move = Back(w, 0);
    if (store.mnemonic != "\tI_STORE\t" || move.mnemonic != "\tI_MOVE\t") return std::nullopt;
    std::string x = Bare(store.operands);
    std::string operands = Bare(move.operands);
    if (operands.size() <= x.size() || operands[x.size()] != ',' || !StartsNoCase(operands, x)) return std::nullopt;
    return Match{2, "\tI_STORE\t\t" + operands.substr(x.size() + 1) + "\r\n"};
}

// 9: a flag number loaded as a constant and set or reset: the bit directly.
std::optional<Match> SetFlag(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& load = Back(w, 1);
    const Line& flag = Back(w, 0);
    if (load.mnemonic != "\tI_LD1ARG\t") return std::nullopt;
    std::string_view f = flag.mnemonic;
    while (!f.empty() && (f.back() == '\n' || f.back() == '\r')) f.remove_suffix(1);
    const char* op;
    if (f == "\tI_SETF")
        op = "\tI_SET\t\t";
    else if (f == "\tI_RESF")
        op = "\tI_RESET\t\t";
    else
        return std::nullopt;
    auto a = ConstantValue(Bare(load.operands));
    if (!a) return std::nullopt;
    EvalResult v = EvaluateConstantExpression(*a);
    if (v.status != kEvalOk || v.value < 1) return std::nullopt;
    return Match{2, std::string(op) + Format("%d, %02XH\r\n", (v.value - 1) / 8, 1 << ((v.value - 1) % 8))};
}

// 10: a move into w followed by a move out of w is one move.
std::optional<Match> MoveMove(const Window& w) {
    if (w.size() < 2) return std::nullopt;
    const Line& first = Back(w, 1);
    const Line& second = Back(w, 0);
    auto dest = MoveIntoWorkVar(first);
    if (!dest || second.mnemonic != "\tI_MOVE\t") return std::nullopt;
    std::string operands = Bare(second.operands);
    if (!StartsNoCase(operands, *dest)) return std::nullopt;
    size_t third = NthComma(operands, 3);
    if (third == std::string::npos) return std::nullopt;
    return Match{2, "\tI_MOVE\t\t" + MoveSource(first) + "," + operands.substr(third + 1) + "\r\n"};
}

// 11: x moved into w, y loaded, an operation with w: the operation takes x.
std::optional<Match> MoveOperand(const Window& w) {
    if (w.size() < 3) return std::nullopt;
    const Line& move = Back(w, 2);
    const Line& load = Back(w, 1);
    const Line& op = Back(w, 0);
    auto dest = MoveIntoWorkVar(move);
    if (!dest || load.mnemonic != "\tI_LOAD\t" || !Foldable(op.mnemonic)) return std::nullopt;
    std::string operand = Bare(op.operands);
    if (!Starts(operand, "T_VSIMPLES,_WORKVAR") || !EqualNoCase(operand, *dest)) return std::nullopt;
    return Match{3, load.mnemonic + load.operands + op.mnemonic + "\t" + MoveSource(move) + "\r\n"};
}

struct Pass {
    Rule rule;
    bool takesBareLines;  // a line without operands is an instruction too
    bool once;            // the pass ends after its first rewrite
};
constexpr Pass kPasses[] = {
    {FoldLoad, false, false},   {StoreLoad, false, false},     {LoadStore, false, false},
    {SwapOperands, false, false}, {DeadJump, false, false},    {FoldMove, false, false},
    {ConstantIndex, false, false}, {StoreMove, false, false},  {SetFlag, true, false},
    {MoveMove, false, true},    {MoveOperand, false, false},
};

// Overwrites the matched region with the replacement and a comment line of
// ";" that keeps its length. False when the replacement does not fit.
bool Rewrite(std::string& text, size_t start, size_t end, const std::string& replacement) {
    size_t region = end - start;
    if (replacement.size() > region) return false;
    size_t rest = region - replacement.size();
    if (rest == 1) return false;
    std::string fill = replacement;
    if (rest >= 2) fill += std::string(rest - 2, ';') + "\r\n";
    text.replace(start, region, fill);
    return true;
}

bool RunPass(std::string& text, const Pass& pass) {
    bool changed = false;
    bool seenInstruction = false;
    Window window;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t newline = text.find('\n', pos);
        size_t end = newline == std::string::npos ? text.size() : newline + 1;
        std::string_view raw = std::string_view(text).substr(pos, end - pos);
        std::string_view content = raw;
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.remove_suffix(1);
        if (content.size() > kMaxLine) content = content.substr(0, kMaxLine);
        if (content.empty() || content[0] == ';' ||
            (!seenInstruction && content[0] == '_' && content.back() == ':')) {
            pos = end;
            continue;
        }
        Line line;
        line.start = pos;
        line.end = end;
        size_t tab = content.find('\t', 1);
        if (tab == std::string_view::npos) {
            if (!pass.takesBareLines) break;
            line.mnemonic = std::string(raw);
        } else {
            line.mnemonic = std::string(raw.substr(0, tab + 1));
            line.operands = std::string(raw.substr(tab + 1));
        }
        seenInstruction = true;
        window.push_back(std::move(line));
        if (window.size() > 3) window.pop_front();
        std::optional<Match> match = pass.rule(window);
        if (match) {
            size_t start = Back(window, match->count - 1).start;
            if (Rewrite(text, start, end, match->replacement)) {
                changed = true;
                if (pass.once) return true;
                window.clear();
                pos = start;
                continue;
            }
        }
        pos = end;
    }
    return changed;
}

}  // namespace

bool OptimizeText(std::string& text) {
    bool any = false;
    bool changed = true;
    while (changed) {
        changed = false;
        for (const Pass& pass : kPasses) changed = RunPass(text, pass) || changed;
        any = any || changed;
    }
    return any;
}

namespace {

// Code that began before the module's last write-out is optimized in the
// file: the written part is read back and the whole is written again.
void OptimizeInFile(Compiler& c, long start) {
    FlushAsmModule(c);
    std::FILE* f = c.asmOut.module.get();
    long end = c.asmOut.written;
    std::string text(static_cast<size_t>(end - start), '\0');
    std::fseek(f, start, SEEK_SET);
    size_t got = std::fread(text.data(), 1, text.size(), f);
    text.resize(got);
    std::string before = text;
    if (OptimizeText(text) && text.size() == before.size()) {
        std::fseek(f, start, SEEK_SET);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fflush(f);
    }
    std::fseek(f, 0, SEEK_END);
}

}  // namespace

// The optimizer rewrites a statement's code only where it keeps its length,
// as the code may already lie in the module file.
void OptimizeSince(Compiler& c, long start) {
    AsmOutput& out = c.asmOut;
    if (!out.module || start < 0 || !c.code.optimize) return;
    if (ModulePosition(c) <= start) return;
    if (start < out.written) {
        OptimizeInFile(c, start);
        return;
    }
    const size_t from = static_cast<size_t>(start - out.written);
    std::string text = out.pending.substr(from);
    if (OptimizeText(text) && text.size() == out.pending.size() - from) out.pending.replace(from, text.size(), text);
}

}  // namespace qvladder

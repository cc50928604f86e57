// Structured assembly: .$if, .$while, .$repeat and their companions turn
// conditions into compare, branch and label lines in the processor's own
// syntax (its branch table), which the statement reader then reads as if
// they were source lines, marked '*' in the listing.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/macro.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;
namespace {


// The kind is stored as a plain byte in the construct record. Only CONSTRUCT_IF has to be told
// apart by loopControl; both loop kinds carry a continue and an end label for it.
enum ConstructKind : uint8_t { CONSTRUCT_IF = 0, CONSTRUCT_REPEAT = 1, CONSTRUCT_WHILE = 2 };

enum LineKind : uint8_t { LINE_COMPARE = 0, LINE_BRANCH = 1, LINE_CODE_BRANCH = 2, LINE_LABEL = 3 };

// A line kept in symbolic form until emitLines turns it into text, so that cleanUp can compare
// label numbers and swap relations without parsing. The push_back calls fill it by position, so
// the order of the fields matters.
struct GeneratedLine {
    LineKind kind;
    const AsmExprNode* relation = nullptr;  // compare
    int slot = 0;                           // branch: SLOT_ALWAYS, or a relation OP_EQ ... OP_GE
    const ConditionEntry* code = nullptr;   // branch on a condition code
    // The target of a branch or the number a LINE_LABEL defines; a compare leaves it 0.
    long label = 0;
};

// Must run after each change of the construct list. asm_read_statement looks at this flag before
// it releases POOL_CONSTRUCT, where the constructs live; a stale false would free constructs that
// are still open.
void publishStructuredOpen(Assembler& a) { a.state.structured_open = a.structured.constructs != nullptr; }

long newLabel(Assembler& a) { return next_generated_label_number(a); }

// A missing table or entry gives an empty string, not null, so callers test the first character to
// learn whether the processor has the branch.
const char* branchName(Assembler& a, int slot) {
    const char* const* table = a.processor.branch_table;
    return table && table[slot] ? table[slot] : "";
}

// The slots of the back-end's branch table: the unconditional jump, then
// one for each relation, numbered as its operator (OP_EQ ... OP_GE).
constexpr int SLOT_ALWAYS = 0;

// The relation slot of the opposite operator.
int inverseSlot(int slot) {
    switch (slot) {
    case OP_EQ: return OP_NE;
    case OP_NE: return OP_EQ;
    case OP_LT: return OP_GE;
    case OP_GE: return OP_LT;
    case OP_GT: return OP_LE;
    case OP_LE: return OP_GT;
    // Zero also tells cleanUp that the slot has no opposite.
    default: return SLOT_ALWAYS;
    }
}

// Collects the lines of one directive. The caller adds labels, branches and conditions in program
// order, checks error, and only then passes the object to emitLines.
class Generator {
public:
    explicit Generator(Assembler& run) : a(run) {}
    Assembler& a;
    std::vector<GeneratedLine> lines;
    int error = 0;

    void label(long l) { lines.push_back({LINE_LABEL, nullptr, 0, nullptr, l}); }
    void branch(int slot, long l) { lines.push_back({LINE_BRANCH, nullptr, slot, nullptr, l}); }

    // A condition with its true and false labels.
    void condition(const AsmExprNode* n, long t, long f) {
        // An error sticks: once it is set, the rest of the tree adds no further branches.
        if (!n || error) {
            error = ERR_SYNTAX;
            return;
        }
        switch (n->op) {
        case OP_PARENS: condition(n->left, t, f); return;
        // Negation costs no code; the two targets change places.
        case OP_NOT: condition(n->left, f, t); return;
        case OP_LAND: {
            // The right side is tested only when the left side holds: true on the left leads to
            // the middle label, where the right test starts, and false goes straight to f.
            long middle = newLabel(a);
            condition(n->left, middle, f);
            label(middle);
            condition(n->right, t, f);
            return;
        }
        case OP_LOR: {
            // The mirror image of the case above: true on the left goes straight to t, and only
            // false reaches the right test.
            long middle = newLabel(a);
            condition(n->left, t, middle);
            label(middle);
            condition(n->right, t, f);
            return;
        }
        case OP_EQ: case OP_NE: case OP_LT: case OP_GT: case OP_LE: case OP_GE: relation(n, t, f); return;
        case OP_CONSTANT:
            // The only constant accepted is a condition code of the processor, which needs no
            // compare. A number used as a condition falls through to the syntax error.
            if (n->value && n->value->type == TYPE_CONDITION) {
                lines.push_back({LINE_CODE_BRANCH, nullptr, 0, n->value->value.cond, t});
                branch(SLOT_ALWAYS, f);
                return;
            }
            break;
        default: break;
        }
        error = ERR_SYNTAX;
    }

    // Drops what the branches make superfluous, down the list.
    void cleanUp() {
        // For a single a = b with true label 1 and false label 2 the list is: compare, branch EQ
        // to 1, jump to 2, label 1. The first rule makes it: compare, branch NE to 2, label 1. The
        // second rule removes a branch whose target is the very next line.
        size_t i = 0;
        while (i < lines.size()) {
            GeneratedLine& line = lines[i];
            bool conditional = (line.kind == LINE_BRANCH && line.slot != SLOT_ALWAYS) || line.kind == LINE_CODE_BRANCH;
            if (conditional && i + 2 < lines.size()) {
                const GeneratedLine& b = lines[i + 1];
                const GeneratedLine& c = lines[i + 2];
                if (b.kind == LINE_BRANCH && b.slot == SLOT_ALWAYS && c.kind == LINE_LABEL && c.label == line.label) {
                    bool folded = false;
                    if (line.kind == LINE_BRANCH) {
                        int inverse = inverseSlot(line.slot);
                        // The opposite relation is used only if the processor names a branch for
                        // it; otherwise the branch and the jump both stay.
                        if (inverse && *branchName(a, inverse)) {
                            line.slot = inverse;
                            folded = true;
                        }
                    } else if (const ConditionEntry* inverse =
                                   line.code->inverse[0] ? condition_find(a, line.code->inverse) : nullptr) {
                        line.code = inverse;
                        folded = true;
                    }
                    if (folded) {
                        // The jump's target has to be copied before the erase, because b refers to
                        // the element being removed. The index stays put, so the changed branch is
                        // examined again against its new neighbours.
                        line.label = b.label;
                        lines.erase(lines.begin() + long(i) + 1);
                        continue;
                    }
                }
            }
            // Taken or not, such a branch ends up at the same place, so dropping it is harmless
            // even when it is conditional. Branches on a condition code are not covered here.
            if (line.kind == LINE_BRANCH && i + 1 < lines.size() && lines[i + 1].kind == LINE_LABEL &&
                lines[i + 1].label == line.label) {
                lines.erase(lines.begin() + long(i));
                // Step back, since the line before now has a new successor and may itself have
                // become superfluous.
                if (i > 0) --i;
                continue;
            }
            ++i;
        }
    }

private:
    void relation(const AsmExprNode* n, long t, long f) {
        int slot = int(n->op);
        // The compare comes first, and all the branches below test its one result.
        lines.push_back({LINE_COMPARE, n, 0, nullptr, 0});
        if (*branchName(a, slot)) {
            branch(slot, t);
            branch(SLOT_ALWAYS, f);
        } else if (slot == OP_GT) {
            // Without a greater-than branch, equal and less both go to f, and what remains is
            // greater.
            branch(OP_EQ, f);
            branch(OP_LT, f);
            branch(SLOT_ALWAYS, t);
        } else if (slot == OP_LE) {
            // Without a less-or-equal branch, less and equal are tested one after the other, both
            // leading to t.
            branch(OP_LT, t);
            branch(OP_EQ, t);
            branch(SLOT_ALWAYS, f);
        } else {
            error = ERR_SYNTAX;
        }
    }
};

// An operand printed back from its tree.
void printOperand(const AsmExprNode* n, std::string& out) {
    if (!n) return;
    char buf[64];
    switch (n->op) {
    case OP_CONSTANT: {
        const AsmExprValue& v = *n->value;
        switch (v.type) {
        case TYPE_INT: std::snprintf(buf, sizeof buf, "%d", v.value.i); break;
        case TYPE_INT6: case TYPE_INT_NOT:
            // Values above 10 are written in hexadecimal with a leading zero, so the text starts
            // with a digit: 255 becomes 0FFh, while 10 stays 10.
            if (v.value.u > 10) std::snprintf(buf, sizeof buf, "0%Xh", v.value.u);
            else std::snprintf(buf, sizeof buf, "%u", v.value.u);
            break;
        // Names and strings are appended directly, as their length is not bounded by buf.
        case TYPE_REGISTER: out += v.value.reg->name; return;
        case TYPE_CONDITION: out += v.value.cond->name; return;
        case TYPE_STRING: out += std::string("\"") + (v.value.text ? v.value.text : "") + "\""; return;
        case TYPE_FLOAT: std::snprintf(buf, sizeof buf, "%g", v.value.d); break;
        default: std::snprintf(buf, sizeof buf, "%d", v.value.i); break;
        }
        out += buf;
        return;
    }
    case OP_SYMBOL: out += n->value && n->value->symbol ? n->value->symbol->name : ""; return;
    case OP_LOCATION: out += "$"; return;
    case OP_PARENS:
        out += "(";
        printOperand(n->left, out);
        out += ")";
        return;
    case OP_NEGATE: out += "-"; printOperand(n->left, out); return;
    case OP_PLUS: out += "+"; printOperand(n->left, out); return;
    case OP_NOT: out += "!"; printOperand(n->left, out); return;
    case OP_OPERAND_FORM:
        // The prefix is written first and the operand follows after the switch; only the colon
        // form has two operands and returns by itself.
        switch (n->token) {
        case TOK_COLON:
            printOperand(n->left, out);
            out += ":";
            printOperand(n->right, out);
            return;
        case TOK_HASH: out += "#"; break;
        case TOK_AT: out += "@"; break;
        case TOK_ATAT: out += "@@"; break;
        case TOK_PLUS: out += "+"; break;
        case TOK_MINUS: out += "-"; break;
        default: break;
        }
        printOperand(n->left, out);
        return;
    default: break;
    }
    const char* symbol = "";
    switch (n->op) {
    case OP_EQ: symbol = "="; break;
    case OP_LT: symbol = "<"; break;
    case OP_GT: symbol = ">"; break;
    case OP_ADD: symbol = "+"; break;
    case OP_SUB: symbol = "-"; break;
    case OP_MUL: symbol = "*"; break;
    case OP_DIV: symbol = "/"; break;
    case OP_LAND: symbol = "&&"; break;
    default: break;
    }
    // No parentheses are added here: those of the source are nodes of their own (OP_PARENS) and
    // print themselves, which keeps the grouping.
    printOperand(n->left, out);
    out += symbol;
    printOperand(n->right, out);
}

// Branches and label definitions both get their text here, so they always agree. Number 12 gives
// $L000012; six digits is a minimum, and larger numbers simply grow longer.
std::string labelText(long l) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$L%06ld", l);
    return buf;
}

// Renders the lines and hands them to the statement reader.
void emitLines(Assembler& a, Generator& g) {
    g.cleanUp();
    // Conditional branches use the same mnemonic as the jump; the relation or condition code is an
    // extra operand.
    const char* mnemonic = branchName(a, 0);
    // Some targets want the label before the condition code. This affects only branches on a code,
    // not those on a relation.
    bool labelFirst = a.targets.installed && a.targets.installed->kind->code_branch_label_first;
    for (const GeneratedLine& l : g.lines) {
        std::string text;
        switch (l.kind) {
        case LINE_COMPARE:
            text = "\tcp\t";
            printOperand(l.relation->left, text);
            text += ",";
            printOperand(l.relation->right, text);
            break;
        case LINE_BRANCH:
            text = std::string("\t") + mnemonic + "\t";
            if (l.slot) text += std::string(branchName(a, l.slot)) + ",";
            text += labelText(l.label);
            break;
        case LINE_CODE_BRANCH:
            text = std::string("\t") + mnemonic + "\t";
            if (labelFirst) text += labelText(l.label) + "," + l.code->name;
            else text += std::string(l.code->name) + "," + labelText(l.label);
            break;
        case LINE_LABEL: text = labelText(l.label) + ":"; break;
        }
        a.structured.pending.push_back(text);
    }
    // From now on fetchLine takes these lines ahead of any macro or file line, until
    // structured_next_line returns -1 and the flag is cleared there.
    a.state.structured_generating = !a.structured.pending.empty();
}

// Links a new innermost construct; the caller fills in its labels.
StructuredConstruct* pushConstruct(Assembler& a, uint8_t kind) {
    auto* c = pool_new<StructuredConstruct>(POOL_CONSTRUCT);
    c->outer = a.structured.constructs;
    c->kind = kind;
    a.structured.constructs = c;
    publishStructuredOpen(a);
    return c;
}

// Only unlinks the record; its memory goes when the pool is released. An empty list is left as it
// is.
void popConstruct(Assembler& a) {
    if (a.structured.constructs) a.structured.constructs = a.structured.constructs->outer;
    publishStructuredOpen(a);
}

// On failure the result is -1 and tree is not touched.
int readCondition(Assembler& a, const AsmExprNode*& tree) {
    AsmCondition c;
    if (expr_parse_condition(a, c)) return -1;
    tree = c.tree;
    return 0;
}

// .$break and .$continue with an optional ".$if condition".
int loopControl(Assembler& a, bool isBreak) {
    StructuredConstruct* c = a.structured.constructs;
    // Only the innermost construct counts, so a plain .$if block inside the loop hides the loop.
    // The conditional form on the same line opens no construct and avoids this.
    if (!c || c->kind == CONSTRUCT_IF) {
        skip_to_statement_end(a);
        return ERR_STRUCTURED_LOOP_CONTROL;
    }
    // In a .$while the continue label is the top, where the condition is tested; in a .$repeat it
    // stands just before the test of .$until.
    long target = isBreak ? c->end : c->cont;
    next_token_no_lookup(a);
    Generator g(a);
    if (a.token.code == TOK_EOL) {
        g.branch(SLOT_ALWAYS, target);
    } else {
        if (a.token.code != TOK_IDENT || !equal_nocase(a.token.text(), ".$if")) return ERR_SYNTAX;
        const AsmExprNode* tree = nullptr;
        if (readCondition(a, tree)) return -1;
        // When the condition is false, control goes on behind the directive. The jump to f
        // directly precedes label f, so cleanUp removes it.
        long f = newLabel(a);
        g.condition(tree, target, f);
        g.label(f);
    }
    if (g.error) return g.error;
    emitLines(a, g);
    return 0;
}

}  // namespace

void structured_pass_reset(Assembler& a) {
    // Constructs still open are dropped without a message, and so are lines not yet read.
    a.structured.constructs = nullptr;
    a.structured.pending.clear();
    a.state.structured_generating = false;
    publishStructuredOpen(a);
}

int structured_next_line(Assembler& a, char* buf) {
    // The -1 is what makes fetchLine leave generating mode.
    if (a.structured.pending.empty()) return -1;
    std::string text = a.structured.pending.front();
    a.structured.pending.pop_front();
    // A generated line that is too long is refused whole, as one read from
    // a file.
    if (text.size() > size_t(kLineMax)) {
        // asm_read_statement reports the error from this flag. A text of exactly kLineMax
        // characters still passes, and with its line feed and zero byte it just fills the
        // statement buffer.
        a.streams.line_too_long = true;
        text.clear();
    }
    text.push_back('\n');
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return int(text.size());
}

int dir_structured(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    // The innermost construct before this directive takes effect; the opening directives replace
    // it with their own.
    StructuredConstruct* c = a.structured.constructs;
    Generator g(a);
    const AsmExprNode* tree = nullptr;
    switch (entry->id) {
    case DIR_SA_IF: {
        // The construct opens even when its condition fails, so that its
        // .$endif still matches.
        bool failed = readCondition(a, tree) != 0;
        c = pushConstruct(a, CONSTRUCT_IF);
        if (failed) return -1;
        long t = newLabel(a), f = newLabel(a);
        // Equal labels mean that no separate end label exists yet. With numbers from 1, .$if takes
        // 1 and 2 (next_alt and end are 2); .$elseif makes end 3, jumps there, defines 2 and takes
        // 4 and 5 (next_alt is 5); .$else jumps to 3 and defines 5; .$endif defines 3.
        c->next_alt = c->end = f;
        g.condition(tree, t, f);
        g.label(t);
        break;
    }
    case DIR_SA_ELSEIF: {
        if (!c || c->kind != CONSTRUCT_IF) {
            skip_to_statement_end(a);
            return ERR_STRUCTURED_ALTERNATE;
        }
        if (c->else_seen) {
            skip_to_statement_end(a);
            return ERR_STRUCTURED_ALTERNATE_LATE;
        }
        // A bad condition returns before the labels change, so the next alternative or .$endif
        // still finds a consistent chain.
        if (readCondition(a, tree)) return -1;
        // The first alternative needs an end label apart from the false label, which is about to
        // be defined here. Later alternatives reuse it.
        if (c->end == c->next_alt) c->end = newLabel(a);
        g.branch(SLOT_ALWAYS, c->end);
        g.label(c->next_alt);
        long t = newLabel(a), f = newLabel(a);
        g.condition(tree, t, f);
        g.label(t);
        c->next_alt = f;
        break;
    }
    case DIR_SA_ELSE:
        next_token(a);
        if (!c) return ERR_STRUCTURED_DEFAULT;
        if (c->else_seen) return ERR_STRUCTURED_SECOND_DEFAULT;
        if (c->kind != CONSTRUCT_IF) return ERR_STRUCTURED_DEFAULT;
        c->else_seen = true;
        if (c->end == c->next_alt) c->end = newLabel(a);
        g.branch(SLOT_ALWAYS, c->end);
        g.label(c->next_alt);
        // The last alternative has no false label, and making the two equal keeps .$endif from
        // defining one twice.
        c->next_alt = c->end;
        break;
    case DIR_SA_ENDIF:
        next_token(a);
        if (!c || c->kind != CONSTRUCT_IF) return ERR_STRUCTURED_ENDIF;
        g.label(c->end);
        // Without an .$else, the false label of the last .$elseif is still undefined and lands
        // here too.
        if (c->next_alt != c->end) g.label(c->next_alt);
        popConstruct(a);
        break;
    case DIR_SA_WHILE: {
        bool failed = readCondition(a, tree) != 0;
        // As with .$if, the loop opens even when its condition fails, so that .$wend still
        // matches.
        c = pushConstruct(a, CONSTRUCT_WHILE);
        if (failed) return -1;
        // Continuing means testing again, so both names share one label at the top of the loop.
        c->top = c->cont = newLabel(a);
        c->end = newLabel(a);
        g.label(c->top);
        long t = newLabel(a);
        g.condition(tree, t, c->end);
        g.label(t);
        break;
    }
    case DIR_SA_WEND:
        next_token(a);
        if (!c || c->kind != CONSTRUCT_WHILE) return ERR_STRUCTURED_WEND;
        g.branch(SLOT_ALWAYS, c->top);
        g.label(c->end);
        popConstruct(a);
        break;
    case DIR_SA_REPEAT:
        next_token(a);
        c = pushConstruct(a, CONSTRUCT_REPEAT);
        c->top = newLabel(a);
        // Unlike in .$while, the test is at the bottom, so continuing needs a label of its own,
        // which .$until defines.
        c->cont = newLabel(a);
        c->end = newLabel(a);
        g.label(c->top);
        break;
    case DIR_SA_UNTIL:
        if (!c || c->kind != CONSTRUCT_REPEAT) {
            skip_to_statement_end(a);
            return ERR_STRUCTURED_UNTIL;
        }
        if (readCondition(a, tree)) {
            // The loop is closed even when its condition is bad, so that an enclosing construct
            // becomes the innermost again.
            popConstruct(a);
            return -1;
        }
        g.label(c->cont);
        // True leaves the loop and false repeats it. As the end label follows directly, cleanUp
        // can reduce a simple test to one inverted branch to the top.
        g.condition(tree, c->end, c->top);
        g.label(c->end);
        popConstruct(a);
        break;
    case DIR_SA_BREAK: return loopControl(a, true);
    case DIR_SA_CONTINUE: return loopControl(a, false);
    default: asm_internal_error(a, "tarnasminst", __LINE__);
    }
    // Nothing is queued after an error, but the construct opened, changed or closed above stays
    // that way.
    if (g.error) return g.error;
    emitLines(a, g);
    return 0;
}

}  // namespace tarnasm

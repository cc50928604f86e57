// The tree form of expressions, evaluated when asked (equates that refer
// forward, structured-assembly conditions, branch targets that the
// relaxation evaluates again). The trees are built by the one grammar in
// expr.cpp.
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/expr.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"

namespace tarnasm {

namespace {

int evaluate(Assembler& a, const AsmExprNode* n, AsmExprValue& out);

// A symbol's value as an operand. Between the passes a label may stand
// elsewhere than its value says yet (its section is moved lazily).
inline void symbolValue(Assembler& a, const AsmSymbol* s, AsmExprValue& out) {
    expr_set_symbol_value(a, s, out);
    if (a.relax.lazy_reading) out.value.u = relax_label_value(a, s);
}

// An operand of an operator: a constant or a symbol, most often, is taken
// here rather than by a call of its own.
inline int operand(Assembler& a, const AsmExprNode* n, AsmExprValue& out) {
    if (n && n->op == OP_CONSTANT) {
        out = *n->value;
        return 0;
    }
    if (n && n->op == OP_SYMBOL) {
        symbolValue(a, n->value->symbol, out);
        return 0;
    }
    return evaluate(a, n, out);
}

int evaluate(Assembler& a, const AsmExprNode* n, AsmExprValue& out) {
    while (n && n->op == OP_PARENS) n = n->left;
    if (!n) return ERR_SYNTAX;
    switch (n->op) {
    case OP_CONSTANT: out = *n->value; return 0;
    case OP_LOCATION:
        out = *n->value;
        if (a.sections.current) out.value.u = a.sections.current->location;
        return 0;
    case OP_SYMBOL: symbolValue(a, n->value->symbol, out); return 0;
    case OP_OPERAND_FORM: return ERR_SYNTAX;
    case OP_COMPLEMENT:
    case OP_NOT:
    case OP_NEGATE:
    case OP_PLUS:
    case OP_HIGH:
    case OP_HIGH16:
    case OP_LOW:
    case OP_LOW16:
        if (int e = operand(a, n->left, out)) return e;
        return expr_unary(n->op, out);
    case OP_EQ:
    case OP_NE:
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_OR:
    case OP_XOR:
    case OP_AND:
    case OP_ADD:
    case OP_SUB:
    case OP_POWER:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
    case OP_SHR:
    case OP_SHL:
    case OP_LAND:
    case OP_LOR:
    case OP_LXOR: {
        if (int e = operand(a, n->left, out)) return e;
        AsmExprValue right;
        if (int e = operand(a, n->right, right)) return e;
        return expr_binary(a, n->op, out, right);
    }
    default: asm_internal_error(a, "tarnasmexpr", __LINE__);
    }
}

// The operators that take one operand: evaluate's cases of them.
bool isUnary(uint32_t op) {
    switch (op) {
    case OP_COMPLEMENT:
    case OP_NOT:
    case OP_NEGATE:
    case OP_PLUS:
    case OP_HIGH:
    case OP_HIGH16:
    case OP_LOW:
    case OP_LOW16: return true;
    default: return false;
    }
}

}  // namespace

int expr_evaluate_flat(Assembler& a, AsmExprValue& out, const FlatItem* items, size_t count) {
    a.expr.parentheses = 0;
    out = AsmExprValue{};
    // The values of the operands not yet taken by their operator, the
    // innermost last; each set before it is read (not cleared in advance,
    // which cost more than the whole evaluation).
    union Slot {
        Slot() {}
        AsmExprValue v;
    } stack[kFlatLargest];
    size_t depth = 0;
    int e = 0;
    for (size_t i = 0; i < count && !e; ++i) {
        const FlatItem& item = items[i];
        switch (item.op) {
        case kFlatMissing: e = ERR_SYNTAX; break;
        case OP_CONSTANT: {
            AsmExprValue& v = stack[depth++].v;
            v = AsmExprValue{};
            v.cls = item.cls;
            v.type = item.type;
            v.value = item.value;
            break;
        }
        case OP_SYMBOL: symbolValue(a, static_cast<const AsmSymbol*>(item.value.ptr), stack[depth++].v); break;
        default:
            if (isUnary(item.op)) {
                e = expr_unary(item.op, stack[depth - 1].v);
            } else {
                --depth;
                e = expr_binary(a, item.op, stack[depth - 1].v, stack[depth].v);
            }
            break;
        }
    }
    if (e) {
        asm_report_operand_error(a, e);
        return -1;
    }
    out = stack[0].v;
    return 0;
}

int expr_tree_value(Assembler& a, AsmExprValue& out, const AsmExprNode* tree) {
    auto parentheses = a.expr.parentheses;
    out = AsmExprValue{};
    int e = evaluate(a, tree, out);
    a.expr.parentheses = parentheses;
    return e;
}

int expr_evaluate_tree(Assembler& a, AsmExprValue& out, const AsmExprNode* tree) {
    a.expr.parentheses = 0;
    out = AsmExprValue{};
    if (int e = evaluate(a, tree, out)) {
        asm_report_operand_error(a, e);
        return -1;
    }
    return 0;
}

}  // namespace tarnasm

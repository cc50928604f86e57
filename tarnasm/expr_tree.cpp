// The tree form of expressions: built once, evaluated later (equates that
// refer forward, structured-assembly conditions, branch targets that the
// relaxation evaluates again).
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/expr.h"
#include "tarnasm/expr_internal.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

AsmExprNode* node(Assembler& a, uint32_t op, uint16_t token = 0) {
    AsmExprNode* n = pool_new<AsmExprNode>(a.expr.tree_pool);
    n->op = op;
    n->token = token;
    return n;
}

AsmExprNode* leaf(Assembler& a, uint32_t op, const AsmExprValue& v) {
    AsmExprNode* n = node(a, op);
    n->value = pool_new<AsmExprValue>(a.expr.tree_pool);
    *n->value = v;
    return n;
}

void attach(AsmExprNode* parent, AsmExprNode* left, AsmExprNode* right) {
    parent->left = left;
    parent->right = right;
    if (left) left->parent = parent;
    if (right) right->parent = parent;
}

AsmExprValue absoluteInt(uint32_t value) {
    AsmExprValue v;
    v.cls = CLASS_ABSOLUTE;
    v.type = TYPE_INT;
    v.value.u = value;
    return v;
}

int buildBinary(Assembler& a, int level, AsmExprNode*& out);

// A symbol leaf, with the checks of the direct form made now.
int symbolLeaf(Assembler& a, AsmSymbol* s, AsmExprNode*& out) {
    if (a.pass == 2 && s->cls == CLASS_UNDEFINED) asm_report_error(a, ERR_UNDEFINED, s->name);
    expr_note_dependency(a, s);
    if (a.scan.no_forward && !symbol_defined_this_pass(a, s)) {
        asm_report_error(a, ERR_FORWARD, s->name);
        out = leaf(a, OP_CONSTANT, absoluteInt(0));
        next_token(a);
        return 0;
    }
    AsmExprValue v;
    v.symbol = s;
    out = leaf(a, OP_SYMBOL, v);
    a.scan.after_symbol = true;
    next_token(a);
    a.scan.after_symbol = false;
    if (a.token.code == TOK_DOT && (s->structure || s->struct_type)) {
        int32_t offset = 0;
        if (int e = expr_member_chain(a, s, offset)) return e;
        AsmExprNode* sum = node(a, OP_ADD);
        attach(sum, out, leaf(a, OP_CONSTANT, absoluteInt(uint32_t(offset))));
        out = sum;
    }
    expr_space_check(a, s->section, s->name);
    return 0;
}

int buildPrimary(Assembler& a, AsmExprNode*& out) {
    out = nullptr;
    AsmExprValue v;
    switch (a.token.code) {
    case TOK_BANG: {
        next_token(a);
        AsmExprNode* inner = nullptr;
        if (int e = buildBinary(a, 0, inner)) return e;
        out = node(a, OP_NOT, TOK_BANG);
        attach(out, inner, nullptr);
        return 0;
    }
    case TOK_LPAREN: {
        if (++a.expr.parentheses > kMaxParentheses) return ERR_EXPR_OVERFLOW;
        next_token(a);
        AsmExprNode* inner = nullptr;
        if (int e = buildBinary(a, 0, inner)) return e;
        if (a.token.code != TOK_RPAREN) return ERR_EXPECTED_RPAREN;
        next_token(a);
        out = node(a, OP_PARENS, TOK_LPAREN);
        attach(out, inner, nullptr);
        return 0;
    }
    case TOK_REGISTER: {
        AsmExprNode* reg = leaf(a, OP_CONSTANT, expr_constant_value(a.token));
        next_token(a);
        if (a.token.code != TOK_COLON) {
            out = reg;
            return 0;
        }
        next_token(a);
        AsmExprNode* operand = nullptr;
        if (int e = buildPrimary(a, operand)) return e;
        if (a.token.code == TOK_PLUS || a.token.code == TOK_MINUS) {
            uint32_t op = a.token.code == TOK_PLUS ? OP_ADD : OP_SUB;
            next_token(a);
            AsmExprNode* name = nullptr;
            if (a.token.code != TOK_SYMBOL && !is_unresolved_identifier(a.token.code)) return ERR_SYNTAX;
            if (int e = buildPrimary(a, name)) return e;
            AsmExprNode* sum = node(a, op);
            attach(sum, operand, name);
            operand = sum;
        }
        out = node(a, OP_OPERAND_FORM, TOK_COLON);
        attach(out, reg, operand);
        return 0;
    }
    case TOK_CONDITION:
    case TOK_INTEGER:
    case TOK_FLOAT:
    case TOK_STRING:
        out = leaf(a, OP_CONSTANT, expr_constant_value(a.token));
        next_token(a);
        return 0;
    case TOK_PERCENT: {
        uint32_t number = 0;
        if (int e = expr_radix_number(a, number)) return e;
        out = leaf(a, OP_CONSTANT, absoluteInt(number));
        return 0;
    }
    case TOK_DOLLAR: {
        AsmSymbol* equate = a.symbols.equate_being_defined;
        if (equate && a.pass != 2 && !(equate->flags & SYM_DEFINED1)) {
            // The location of an equate's '$' must follow the code when
            // labels move, so it becomes a label of its own.
            v.symbol = new_generated_label(a);
            out = leaf(a, OP_SYMBOL, v);
            next_token(a);
            return 0;
        }
        v = expr_location_value(a);
        out = leaf(a, v.cls == CLASS_ABSOLUTE ? OP_CONSTANT : OP_LOCATION, v);
        next_token(a);
        return 0;
    }
    case TOK_SYMBOL: return symbolLeaf(a, a.token.symbol(), out);
    case TOK_ERROR: return -1;
    default: break;
    }
    if (is_unresolved_identifier(a.token.code)) {
        const char* name = a.token.text();
        if (expr_formal_value(a, name, v)) {
            out = leaf(a, OP_CONSTANT, v);
            next_token(a);
            return 0;
        }
        return symbolLeaf(a, asm_symbol_reference(a, identifier_name_space(a.token.code), name), out);
    }
    return ERR_SYNTAX;
}

uint32_t unaryOperator(int code) {
    switch (code) {
    case TOK_MINUS: return OP_NEGATE;
    case TOK_PLUS: return OP_PLUS;
    case TOK_TILDE: return OP_COMPLEMENT;
    case TOK_HIGH: return OP_HIGH;
    case TOK_HIGH16: return OP_HIGH16;
    case TOK_LOW: return OP_LOW;
    case TOK_LOW16: return OP_LOW16;
    case TOK_HASH:
    case TOK_AT:
    case TOK_ATAT: return OP_OPERAND_FORM;
    default: return 0;
    }
}

int buildUnary(Assembler& a, AsmExprNode*& out) {
    int code = a.token.code;
    // Equates and conditions take what operands of instructions take: a
    // built-in function is a constant, and '<' and '>' before an operand
    // (where no relation can stand) take its low and high byte.
    if (code >= TOK_ISDEFED && code <= TOK_SYMSUB) {
        AsmExprValue v;
        if (int e = expr_parse_builtin(a, v)) return e;
        out = leaf(a, OP_CONSTANT, v);
        return 0;
    }
    if (code == TOK_LT || code == TOK_GT) {
        next_token(a);
        AsmExprNode* operand = nullptr;
        if (int e = buildUnary(a, operand)) return e;
        out = node(a, code == TOK_LT ? OP_LOW : OP_HIGH, uint16_t(code));
        attach(out, operand, nullptr);
        return 0;
    }
    if (uint32_t op = unaryOperator(code)) {
        next_token(a);
        AsmExprNode* operand = nullptr;
        if (int e = buildUnary(a, operand)) return e;
        out = node(a, op, uint16_t(code));
        attach(out, operand, nullptr);
        return 0;
    }
    return buildPrimary(a, out);
}

int buildBinary(Assembler& a, int level, AsmExprNode*& out) {
    if (level > 5) return buildUnary(a, out);
    if (int e = buildBinary(a, level + 1, out)) return e;
    for (;;) {
        uint32_t op = expr_binary_operator(level, a.token.code, true);
        if (!op) return 0;
        int code = a.token.code;
        next_token(a);
        AsmExprNode* right = nullptr;
        if (!(op == OP_ADD && a.token.code == TOK_EOL)) {
            if (int e = buildBinary(a, level + 1, right)) return e;
        }
        AsmExprNode* n = node(a, op, uint16_t(code));
        attach(n, out, right);
        out = n;
    }
}

int evaluate(Assembler& a, const AsmExprNode* n, AsmExprValue& out) {
    if (!n) return ERR_SYNTAX;
    switch (n->op) {
    case OP_CONSTANT: out = *n->value; return 0;
    case OP_LOCATION:
        out = *n->value;
        if (a.sections.current) out.value.u = a.sections.current->location;
        return 0;
    case OP_SYMBOL: out = expr_value_of_symbol(a, n->value->symbol); return 0;
    case OP_OPERAND_FORM: return ERR_SYNTAX;
    case OP_PARENS: return evaluate(a, n->left, out);
    case OP_COMPLEMENT:
    case OP_NOT:
    case OP_NEGATE:
    case OP_PLUS:
    case OP_HIGH:
    case OP_HIGH16:
    case OP_LOW:
    case OP_LOW16:
        if (int e = evaluate(a, n->left, out)) return e;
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
        if (int e = evaluate(a, n->left, out)) return e;
        AsmExprValue right;
        if (int e = evaluate(a, n->right, right)) return e;
        return expr_binary(a, n->op, out, right);
    }
    default: asm_internal_error(a, "tarnasmexpr", __LINE__);
    }
}

}  // namespace

AsmExprNode* expr_build_tree(Assembler& a, int pool) {
    a.expr.tree_pool = pool;
    a.expr.parentheses = 0;
    AsmExprNode* tree = nullptr;
    if (int e = buildBinary(a, 0, tree)) {
        asm_report_error(a, e);
        return nullptr;
    }
    return tree;
}

int expr_evaluate_tree(Assembler& a, AsmExprValue& out, const AsmExprNode* tree) {
    a.expr.parentheses = 0;
    out = AsmExprValue{};
    if (int e = evaluate(a, tree, out)) {
        asm_report_error(a, e);
        return -1;
    }
    return 0;
}

}  // namespace tarnasm

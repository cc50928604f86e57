// Expressions over typed values: integers, floats, strings, logical values,
// registers and condition codes, each absolute or tied to a section or a
// symbol the linker resolves. The direct evaluator computes a value from the
// tokens at once; the tree form stores the expression for later evaluation.
// Arithmetic is 32-bit two's complement with wrap-around.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnasm/symbols.h"

namespace tarnasm {

struct Assembler;

struct AsmExprValue {
    AsmSection* section = nullptr;
    AsmSymbol* symbol = nullptr;
    AsmValueBits value{};
    AsmSymbol* symbol2 = nullptr;  // the symbol subtracted in a difference
    uint8_t reloc_op = 0;          // 1 for a difference
    bool forward = false;          // a symbol is not yet defined in this pass
    uint8_t cls = CLASS_UNDEFINED;
    uint8_t type = TYPE_NONE;
};

// Operator numbers, also the operation of a tree node.
enum ExprOp : uint32_t {
    OP_CONSTANT = 0,
    OP_EQ = 1,
    OP_NE = 2,
    OP_LT = 3,
    OP_GT = 4,
    OP_LE = 5,
    OP_GE = 6,
    OP_LOCATION = 7,
    OP_COMPLEMENT = 9,
    OP_OR = 10,
    OP_XOR = 11,
    OP_AND = 12,
    OP_ADD = 13,
    OP_SUB = 14,
    OP_POWER = 15,
    OP_MUL = 16,
    OP_DIV = 17,
    OP_MOD = 18,
    OP_SHR = 19,
    OP_SHL = 20,
    OP_NOT = 21,
    OP_LAND = 22,
    OP_LOR = 23,
    OP_LXOR = 24,
    OP_NEGATE = 26,
    OP_PLUS = 27,
    OP_HIGH = 28,
    OP_HIGH16 = 29,
    OP_LOW = 30,
    OP_LOW16 = 31,
    OP_SYMBOL = 32,
    OP_OPERAND_FORM = 33,
    OP_PARENS = 34,
};

struct AsmExprNode {
    uint32_t op = OP_CONSTANT;
    uint16_t token = 0;  // the token of a unary or operand-form node
    AsmExprNode* left = nullptr;
    AsmExprNode* right = nullptr;
    AsmExprValue* value = nullptr;  // leaves (a symbol leaf's symbol in value->symbol)
};

// Evaluates the expression at the current token; reports a failure and
// returns -1, else 0. The current token is then the one after the expression.
int asm_expr_evaluate(Assembler& a, AsmExprValue& out);
int expr_evaluate_in_space(Assembler& a, AsmExprValue& out, uint32_t space_mask);

// A tree in postfix order, one item a node (parentheses have none), as pass
// 1 keeps an equate's for pass 2: 16 bytes a node, where the tree takes 32
// to 72.
struct FlatItem {
    uint8_t op = OP_CONSTANT;       // an ExprOp, or kFlatMissing
    uint8_t cls = CLASS_UNDEFINED;  // a constant's
    uint8_t type = TYPE_NONE;       // a constant's
    AsmValueBits value{};           // a constant's value, a symbol's symbol
};
constexpr uint8_t kFlatMissing = 255;  // an operand the tree lacks ('x +' at the line's end)
// The most items of a flat tree.
constexpr size_t kFlatLargest = 64;

// Builds the tree of the expression at the current token in `pool`; null
// after an error it has reported. With `flat`, also appends the tree's
// items to it where reading the same tokens again (the records of pass 1
// in pass 2) is sure to build the same tree with no other message than
// expr_replay_flat's: the expression runs to the end of the line, and none
// of its items depends on the state of the pass ('$', a built-in function,
// a macro parameter, a member access, a name looked up while reading, a
// constant of several tokens); else `flat` stays as it was.
AsmExprNode* expr_build_tree(Assembler& a, int pool, std::vector<FlatItem>* flat = nullptr);
int expr_evaluate_tree(Assembler& a, AsmExprValue& out, const AsmExprNode* tree);
// The same within another evaluation: nothing reported, the error number
// returned (0 for none), the state of the evaluation around it kept.
int expr_tree_value(Assembler& a, AsmExprValue& out, const AsmExprNode* tree);
// A copy of `tree` in `pool` (null for null).
AsmExprNode* expr_copy_tree(const AsmExprNode* tree, int pool);
// In place of expr_build_tree, for the tokens a tree was built from whose
// items it appended, with the operand's address spaces unchecked
// (SPACE_ANY) and forward references allowed: reports what reading them
// would report and passes over them to the end of the line.
void expr_replay_flat(Assembler& a, const FlatItem* items, size_t count);
// expr_evaluate_tree of the tree that `count` items from `items` hold: the
// same operator rules applied in the same order, the same report.
int expr_evaluate_flat(Assembler& a, AsmExprValue& out, const FlatItem* items, size_t count);

// The operator rules shared by both forms: 0, or an error number.
int expr_unary(uint32_t op, AsmExprValue& v);
int expr_binary(Assembler& a, uint32_t op, AsmExprValue& left, const AsmExprValue& right);
// A symbol's class, type, section and value as an operand, into `out`, the
// operand's own place (inline: every symbol of an expression comes here).
inline void expr_set_symbol_value(Assembler& a, const AsmSymbol* s, AsmExprValue& out) {
    // All read before `out` is written, which the compiler must otherwise
    // assume may be the symbol.
    uint8_t cls = s->cls, type = s->type;
    AsmValueBits value = s->value;
    AsmSection* section = cls != CLASS_ABSOLUTE ? s->section : nullptr;
    AsmSymbol* symbol = cls != CLASS_ABSOLUTE ? const_cast<AsmSymbol*>(s) : nullptr;
    bool forward = !symbol_defined_this_pass(a, s) || (s->flags & SYM_FORWARD_VALUE);
    out = AsmExprValue{};
    out.section = section;
    out.symbol = symbol;
    out.value = value;
    out.forward = forward;
    out.cls = cls;
    out.type = type;
}
inline AsmExprValue expr_value_of_symbol(Assembler& a, const AsmSymbol* s) {
    AsmExprValue v;
    expr_set_symbol_value(a, s, v);
    return v;
}

// Parenthesis count of the current expression (limit 64).
constexpr int kMaxParentheses = 64;

// An equate's tree that pass 1 kept for pass 2 (equates.cpp), found by the
// place of its expression's first record; in the run's pool, its items
// right after it.
struct KeptTree {
    KeptTree* next = nullptr;  // the next place
    uint64_t place = 0;
    const FlatItem* items = nullptr;
    uint32_t count = 0;
};

struct ExprState {
    uint32_t space_mask = 64;  // of the operand being read: 64 = any space
    int parentheses = 0;       // opened in the current expression
    int tree_pool = 3;         // the pool of the tree being built
    KeptTree* kept_last = nullptr;  // pass 1: the last kept
    // The first kept whose place pass 2 has not yet passed.
    KeptTree* kept_next = nullptr;
    size_t kept_items = 0;             // in all the trees kept
    std::vector<FlatItem> flat_items;  // of the tree being built
};

}  // namespace tarnasm

// Link expressions and address ranges.
#include "tarnlink/cmdexpr.h"

#include "tarnlink/cmdscan.h"
#include "tarnlink/linker.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intarith.h"
#include "tarnrt/search.h"

namespace tarnlink {

namespace {

// Parses and evaluates link command expressions in one pass, without building a tree. Every
// precedence level reads its left operand from the next tighter level, then folds further
// operators into the same LnkValue. The shared state is the scanner's current token in the Linker:
// parsing starts on it and, on success, leaves the first unused token current. Failure travels up
// as -1, while the apply functions return an error number that level() reports. The entry points
// at the end check the class and type of the result, and the range parser builds on them.
enum Op { OP_NONE, OP_LT, OP_GT, OP_LE, OP_GE, OP_EQ, OP_AND, OP_XOR, OP_OR, OP_ADD, OP_SUB, OP_MUL, OP_DIV,
          OP_MOD, OP_SHL, OP_SHR };

Op comparison(Linker& lk) {
    switch (lk.token.kind) {
    case TOK_LE: return OP_LE;
    case TOK_GE: return OP_GE;
    // A plain "<" or ">" arrives here only when the scanner did not join it into "<=", ">=", "<<"
    // or ">>". Equality is a single "=".
    case TOK_CHAR: return lnk_token_is(lk, '<') ? OP_LT : lnk_token_is(lk, '>') ? OP_GT : lnk_token_is(lk, '=') ? OP_EQ : OP_NONE;
    default: return OP_NONE;
    }
}
Op bitwise(Linker& lk) {
    // The three operators share one level, so 1 | 2 & 2 is (1 | 2) & 2 = 2, where C would give 3.
    // They also bind tighter than comparisons, again unlike C.
    return lnk_token_is(lk, '&') ? OP_AND : lnk_token_is(lk, '^') ? OP_XOR : lnk_token_is(lk, '|') ? OP_OR : OP_NONE;
}
Op additive(Linker& lk) { return lnk_token_is(lk, '+') ? OP_ADD : lnk_token_is(lk, '-') ? OP_SUB : OP_NONE; }
// Shifts bind as tightly as "*": 1 + 2 << 3 is 1 + 16 = 17, not 24 as in C.
Op multiplicative(Linker& lk) {
    if (lk.token.kind == TOK_SHL) return OP_SHL;
    if (lk.token.kind == TOK_SHR) return OP_SHR;
    return lnk_token_is(lk, '*') ? OP_MUL : lnk_token_is(lk, '/') ? OP_DIV : lnk_token_is(lk, '%') ? OP_MOD : OP_NONE;
}

// Integers are stored unsigned but count as signed when mixed with floating point: FFFFFFFFh
// becomes -1.0.
int32_t sgn(uint32_t v) { return static_cast<int32_t>(v); }

// The shared integer operator of an operator.
tarnrt::IntOp integerOperator(Op op) {
    switch (op) {
    case OP_LT: return tarnrt::INT_LT;
    case OP_GT: return tarnrt::INT_GT;
    case OP_LE: return tarnrt::INT_LE;
    case OP_GE: return tarnrt::INT_GE;
    case OP_EQ: return tarnrt::INT_EQ;
    case OP_AND: return tarnrt::INT_AND;
    case OP_XOR: return tarnrt::INT_XOR;
    case OP_ADD: return tarnrt::INT_ADD;
    case OP_SUB: return tarnrt::INT_SUB;
    case OP_MUL: return tarnrt::INT_MUL;
    case OP_DIV: return tarnrt::INT_DIV;
    case OP_MOD: return tarnrt::INT_MOD;
    case OP_SHL: return tarnrt::INT_SHL;
    case OP_SHR: return tarnrt::INT_SHR;
    case OP_OR:
    case OP_NONE: break;  // (OP_NONE is never applied)
    }
    return tarnrt::INT_OR;
}

// Integer with integer.
int applyInt(Op op, LnkValue& l, const LnkValue& r) {
    tarnrt::IntOp iop = integerOperator(op);
    uint32_t result = 0;
    // The result goes to a local first, so the left value is unchanged when the operation fails.
    switch (tarnrt::int_apply(iop, l.i, r.i, result)) {
    case tarnrt::INT_DIVISION_BY_ZERO: return LERR_DIV_ZERO;
    case tarnrt::INT_SHIFT_RANGE: return LERR_SHIFT_RANGE;
    case tarnrt::INT_OK: break;
    }
    // Arithmetic replaces only the number. Class and base stay, so a relocatable symbol plus 4 is
    // still relative to that symbol.
    if (!tarnrt::int_is_relation(iop)) {
        l.i = result;
        return 0;
    }
    // A relation yields a plain truth value, so the reset drops the base and class of the left
    // operand.
    l = LnkValue{};
    l.i = result;
    l.type = TYPE_TRUTH;
    return 0;
}

int applyFloat(Op op, double a, double b, LnkValue& l) {
    switch (op) {
    case OP_ADD: l.d = a + b; break;
    case OP_SUB: l.d = a - b; break;
    case OP_MUL: l.d = a * b; break;
    case OP_DIV:
        // Tested here because IEEE division would quietly produce an infinity or NaN instead of an
        // error.
        if (b == 0.0) return LERR_DIV_ZERO;
        l.d = a / b;
        break;
    default: return -2;  // not a floating-point operator
    }
    l.type = TYPE_FLOAT;
    return 0;
}

int apply(Op op, LnkValue& l, const LnkValue& r) {
    // A truth value cannot be an operand again: in 1 < 2 < 3 the first comparison succeeds and the
    // second is a type mismatch.
    if (l.type == TYPE_TRUTH || r.type == TYPE_TRUTH) return LERR_TYPE_MISMATCH;
    if (l.type == TYPE_INT && r.type == TYPE_INT) return applyInt(op, l, r);
    if (l.type == TYPE_INT && r.type == TYPE_FLOAT) {
        if (op == OP_MOD) return LERR_MODULUS;
        int e = applyFloat(op, double(sgn(l.i)), r.d, l);
        // Operators without a floating-point form, such as the comparison in 1 < 2.5, come back as
        // -2 and are turned into a type mismatch here.
        return e == -2 ? LERR_TYPE_MISMATCH : e;
    }
    if (l.type == TYPE_FLOAT && (r.type == TYPE_INT || r.type == TYPE_FLOAT)) {
        double b = r.type == TYPE_INT ? double(sgn(r.i)) : r.d;
        int e = applyFloat(op, l.d, b, l);
        return e == -2 ? 0 : e;  // other operators leave the left value
    }
    return LERR_TYPE_MISMATCH;
}

// Declared ahead because operand() re-enters the loosest level for a parenthesis.
int expression(Linker& lk, LnkValue& out);

// base, top, lowaddr, highaddr, length, freemem; "copy base", "copy top".
enum Fn { FN_NONE, FN_BASE, FN_TOP, FN_LOWADDR, FN_HIGHADDR, FN_LENGTH, FN_FREEMEM, FN_COPY };

// operand() asks this before it looks for a symbol, so a symbol with one of these names, even a
// quoted one, cannot be used in an expression.
Fn functionOf(const char* name) {
    using tarnrt::equal_nocase;
    if (equal_nocase(name, "base")) return FN_BASE;
    if (equal_nocase(name, "top")) return FN_TOP;
    if (equal_nocase(name, "lowaddr")) return FN_LOWADDR;
    if (equal_nocase(name, "highaddr")) return FN_HIGHADDR;
    if (equal_nocase(name, "length")) return FN_LENGTH;
    if (equal_nocase(name, "freemem")) return FN_FREEMEM;
    if (equal_nocase(name, "copy")) return FN_COPY;
    return FN_NONE;
}

// The top is inclusive: base 100h with length 10h gives 10Fh. An empty section answers its base,
// which avoids wrapping below 0 when the base is 0.
uint32_t sectionTop(const LnkSection* s) { return s->length ? s->base + s->length - 1 : s->base; }

// Entered with the function word current; on success the token after the space or section name is
// current. The accepted form is the function, an optional "of", then the name, as in "length of X"
// or "copy base of X".
int function(Linker& lk, Fn fn, LnkValue& out) {
    lnk_scan_token(lk);
    Fn copyOf = FN_NONE;
    if (fn == FN_COPY) {
        Fn next = lk.token.kind == TOK_NAME ? functionOf(lk.token.name) : FN_NONE;
        if (next != FN_BASE && next != FN_TOP) return lnk_fail(lk, LERR_SYNTAX);
        copyOf = next;
        lnk_scan_token(lk);
    }
    if (lk.token.kind == TOK_NAME && tarnrt::equal_nocase(lk.token.name, "of")) lnk_scan_token(lk);
    if (lk.token.kind != TOK_NAME) return lnk_fail(lk, LERR_EXPECTED_NAME);
    // The name is taken out before the next scan overwrites the token.
    const char* name = lk.token.name;
    lnk_scan_token(lk);
    out = LnkValue{};
    // Spaces are searched first, so a space hides a section of the same name.
    if (LnkSpace* sp = lnk_space_find(lk, name)) {
        switch (fn) {
        case FN_BASE: out.i = sp->usedLow; break;
        case FN_TOP: out.i = sp->usedHigh; break;
        case FN_LOWADDR: out.i = sp->low; break;
        case FN_HIGHADDR: out.i = sp->high; break;
        // usedHigh is inclusive, hence the + 1: 20h to 2Fh gives 10h.
        case FN_LENGTH: out.i = sp->span ? sp->usedHigh - sp->usedLow + 1 : 0; break;
        // Answers the start of the first free block, and 0 when there is none; the two cannot be
        // told apart if that block starts at 0.
        case FN_FREEMEM: out.i = sp->freeBlocks ? sp->freeBlocks->start : 0; break;
        default: return lnk_fail(lk, LERR_NOT_SECTION, name);
        }
        return 0;
    }
    LnkSection* s = lnk_section_find(lk, name);
    if (!s) return lnk_fail(lk, LERR_NOT_SPACE_OR_SECTION, name);
    bool bounds = (s->flags & SECT_BOUNDS) != 0;
    switch (fn) {
    case FN_BASE: out.i = s->base; break;
    case FN_TOP: out.i = sectionTop(s); break;
    case FN_LOWADDR: out.i = bounds ? s->lower : s->space->low; break;
    case FN_HIGHADDR: out.i = bounds ? s->upper : s->space->high; break;
    case FN_LENGTH: out.i = s->length; break;
    case FN_FREEMEM: out.i = s->ranges ? s->ranges->start : 0; break;
    default:
        // Only "copy base" and "copy top" get here. Both the flag and the pointer must be set
        // before the copy is read.
        if (!(s->flags & SECT_COPIED) || !s->copy) return lnk_fail(lk, LERR_NOT_COPIED, name);
        out.i = copyOf == FN_BASE ? s->copy->base : sectionTop(s->copy);
        break;
    }
    return 0;
}

int operand(Linker& lk, LnkValue& out) {
    out = LnkValue{};
    switch (lk.token.kind) {
    case TOK_INT:
        out.i = lk.token.value;
        lnk_scan_token(lk);
        return 0;
    case TOK_FLOAT:
        out.d = lk.token.real;
        out.type = TYPE_FLOAT;
        lnk_scan_token(lk);
        return 0;
    // The scanner reported this error when it made the token, so no second message is given.
    case TOK_ERROR: return -1;
    case TOK_NAME: {
        if (Fn fn = functionOf(lk.token.name); fn != FN_NONE) return function(lk, fn, out);
        const char* name = lk.token.name;
        lnk_scan_token(lk);
        LnkSymbol* s = lnk_symbol_reference(lk, nullptr, name);
        // A symbol that is undefined, or whose definition is still pending, has no value to
        // calculate with yet.
        if (!(s->flags & SYM_DEFINED) || (s->flags & SYM_DEFINE_PENDING)) return -1;
        out.i = s->value;
        // A symbol inside a fragment is relocatable, so the value remembers which symbol it is
        // relative to.
        if (s->fragment) {
            out.cls = SYMCLASS_RELOCATABLE;
            out.base = s;
        }
        return 0;
    }
    case TOK_CHAR:
        if (lk.token.ch == '(') {
            // The count is not lowered at ")", so it limits the parentheses of the whole
            // expression rather than their depth: 65 pairs side by side fail too.
            if (++lk.expr_parentheses > kMaxParentheses) return lnk_fail(lk, LERR_EXPR_OVERFLOW);
            lnk_scan_token(lk);
            if (expression(lk, out) != 0) return -1;
            if (!lnk_token_is(lk, ')')) return lnk_fail(lk, LERR_EXPECTED_RPAREN);
            lnk_scan_token(lk);
            return 0;
        }
        // Where an operand is expected, "%" directly followed by a hex digit starts a hex number:
        // %1F is 31. After an operand the same character is the modulus, taken by
        // multiplicative().
        if (lk.token.ch == '%' && lnk_scan_at_hex_digit(lk)) {
            lnk_scan_percent(lk);
            return operand(lk, out);
        }
        break;
    default: break;
    }
    return lnk_fail(lk, LERR_SYNTAX);
}

// Signs nest to the right and the innermost applies first: -~0 is -(FFFFFFFFh) = 1. Even "+" is
// refused on a relocatable value.
int unary(Linker& lk, LnkValue& out) {
    if (lk.token.kind == TOK_CHAR && (lnk_token_is(lk, '+') || lnk_token_is(lk, '-') || lnk_token_is(lk, '~') || lnk_token_is(lk, '!'))) {
        char op = lk.token.ch;
        lnk_scan_token(lk);
        if (unary(lk, out) != 0) return -1;
        if (out.cls != SYMCLASS_ABSOLUTE) return lnk_fail(lk, LERR_TYPE_MISMATCH);
        if (op == '-') {
            // Unsigned subtraction wraps by definition, so -1 becomes FFFFFFFFh without signed
            // overflow.
            if (out.type == TYPE_INT) out.i = 0u - out.i;
            else if (out.type == TYPE_FLOAT) out.d = -out.d;
        } else if (op == '~') {
            if (out.type == TYPE_FLOAT) return lnk_fail(lk, LERR_TYPE_MISMATCH);
            if (out.type == TYPE_INT) out.i = ~out.i;
        } else if (op == '!') {
            if (out.type == TYPE_TRUTH) out.i = out.i ? 0 : 1;
        }
        return 0;
    }
    return operand(lk, out);
}

// Folding in a loop makes operators of one level group to the left: 10 - 4 - 3 is 3, not 9.
template <class Next, class Ops>
int level(Linker& lk, LnkValue& out, Next next, Ops ops) {
    if (next(lk, out) != 0) return -1;
    for (Op op = ops(lk); op != OP_NONE; op = ops(lk)) {
        lnk_scan_token(lk);
        LnkValue right;
        if (next(lk, right) != 0) return -1;
        if (int e = apply(op, out, right); e != 0) return lnk_fail(lk, e);
    }
    return 0;
}

// From here down the levels go from tightest to loosest. In 1 + 2 * 3 < 8, term makes 6, sum makes
// 7, and expression compares 7 with 8.
int term(Linker& lk, LnkValue& out) { return level(lk, out, unary, multiplicative); }
int sum(Linker& lk, LnkValue& out) { return level(lk, out, term, additive); }
int bits(Linker& lk, LnkValue& out) { return level(lk, out, sum, bitwise); }
int expression(Linker& lk, LnkValue& out) { return level(lk, out, bits, comparison); }

}  // namespace

int lnk_expr_evaluate(Linker& lk, LnkValue& out) {
    // Reset here and not in expression(), which also runs for nested parentheses and would lose
    // the count.
    lk.expr_parentheses = 0;
    return expression(lk, out);
}

int lnk_get_address(Linker& lk, LnkValue& out) {
    if (lnk_expr_evaluate(lk, out) != 0) return -1;
    // A relocatable symbol plus 4 passes here but fails in lnk_get_absolute; floating-point and
    // truth values fail in both.
    if ((out.cls != SYMCLASS_ABSOLUTE && out.cls != SYMCLASS_RELOCATABLE) || out.type != TYPE_INT) {
        return lnk_fail(lk, LERR_EXPECTED_ADDRESS);
    }
    return 0;
}

int lnk_get_absolute(Linker& lk, LnkValue& out) {
    if (lnk_expr_evaluate(lk, out) != 0) return -1;
    if (out.cls != SYMCLASS_ABSOLUTE || out.type != TYPE_INT) return lnk_fail(lk, LERR_EXPECTED_ABSOLUTE);
    return 0;
}

int lnk_get_range(Linker& lk, uint32_t& start, uint32_t& end) {
    LnkValue v;
    start = 0;
    if (!lnk_token_is(lk, ',') && !lnk_token_is(lk, ':')) {
        if (lnk_get_absolute(lk, v) != 0) return -1;
        start = v.i;
    }
    if (lnk_token_is(lk, ',')) {
        lnk_scan_token(lk);
        if (lnk_get_absolute(lk, v) != 0) return -1;
        // The sum needs 64 bits: FFFFFFF0h with length 10h ends exactly at FFFFFFFFh and is valid,
        // while length 11h must be refused instead of wrapping to 0.
        uint64_t last = uint64_t(start) + v.i;
        // A length of 0, or one that runs past the last address, ends below the start.
        if (v.i == 0 || last - 1 > 0xFFFFFFFFu) return lnk_fail(lk, LERR_END_BELOW_START);
        end = uint32_t(last - 1);
        return 0;
    }
    if (!lnk_token_is(lk, ':')) return lnk_fail(lk, LERR_SYNTAX);
    lnk_scan_token(lk);
    if (lnk_get_absolute(lk, v) != 0) return -1;
    end = v.i;
    // The end is inclusive, so 5:5 is a valid range of one address.
    if (end < start) return lnk_fail(lk, LERR_END_BELOW_START);
    return 0;
}

}  // namespace tarnlink

// The operator rules of expressions: values by the operands' types, then the
// relocation class of the result. All integer arithmetic is done on unsigned
// 32-bit values, so overflow wraps and nothing is undefined.
#include <string>

#include "tarnasm/context.h"
#include "tarnasm/expr.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnrt/intarith.h"
#include "tarnrt/intern.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

bool isRelational(uint32_t op) { return op >= OP_EQ && op <= OP_GE; }

void setLogical(AsmExprValue& v, bool b) {
    v.type = TYPE_LOGICAL;
    v.value.raw = 0;
    v.value.i = b ? 1 : 0;
}

template <class T>
bool compare(uint32_t op, T a, T b) {
    switch (op) {
    case OP_EQ: return a == b;
    case OP_NE: return a != b;
    case OP_LT: return a < b;
    case OP_GT: return a > b;
    case OP_LE: return a <= b;
    default: return a >= b;
    }
}

int32_t wrap(uint32_t u) { return static_cast<int32_t>(u); }

uint32_t power(uint32_t base, uint32_t exponent) {
    uint32_t result = 1;
    while (exponent) {
        if (exponent & 1) result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

// An operator of the shared integer arithmetic on `l` and `ub`: the
// relations give a logical value. Inline, with each operator of
// integerRule's its own constant, so that one dispatch picks the operation.
[[gnu::always_inline]] inline int sharedRule(IntOp iop, AsmExprValue& l, uint32_t ua, uint32_t ub) {
    uint32_t u = 0;
    if (int_apply(iop, ua, ub, u) == INT_DIVISION_BY_ZERO) return ERR_DIV_ZERO;
    if (int_is_relation(iop)) {
        setLogical(l, u != 0);
        return 0;
    }
    l.value.raw = 0;
    l.value.i = wrap(u);
    return 0;
}

// Integer (or logical) right operand with an integer left operand.
[[gnu::always_inline]] inline int integerRule(uint32_t op, AsmExprValue& l, const AsmExprValue& r) {
    int32_t a = l.value.i, b = r.value.i;
    uint32_t ua = l.value.u, ub = r.value.u;
    switch (op) {
    case OP_POWER:
        if (b < 0) return ERR_NEG_POWER;
        l.value.raw = 0;
        l.value.i = wrap(power(ua, ub));
        return 0;
    case OP_LAND: setLogical(l, a != 0 && b != 0); return 0;
    case OP_LOR: setLogical(l, a != 0 || b != 0); return 0;
    case OP_LXOR: setLogical(l, (a != 0) != (b != 0)); return 0;
    case OP_SHR:
    case OP_SHL:
        // A count above 31 is out of range; a negative one is taken modulo 32.
        if (b > 31) return ERR_SHIFT_RANGE;
        return sharedRule(op == OP_SHL ? INT_SHL : INT_SHR, l, ua, ub & 31);
    case OP_EQ: return sharedRule(INT_EQ, l, ua, ub);
    case OP_NE: return sharedRule(INT_NE, l, ua, ub);
    case OP_LT: return sharedRule(INT_LT, l, ua, ub);
    case OP_GT: return sharedRule(INT_GT, l, ua, ub);
    case OP_LE: return sharedRule(INT_LE, l, ua, ub);
    case OP_GE: return sharedRule(INT_GE, l, ua, ub);
    case OP_OR: return sharedRule(INT_OR, l, ua, ub);
    case OP_XOR: return sharedRule(INT_XOR, l, ua, ub);
    case OP_AND: return sharedRule(INT_AND, l, ua, ub);
    case OP_ADD: return sharedRule(INT_ADD, l, ua, ub);
    case OP_SUB: return sharedRule(INT_SUB, l, ua, ub);
    case OP_MUL: return sharedRule(INT_MUL, l, ua, ub);
    case OP_DIV: return sharedRule(INT_DIV, l, ua, ub);
    case OP_MOD: return sharedRule(INT_MOD, l, ua, ub);
    default: return ERR_TYPE_MISMATCH;
    }
}

// Floating-point arithmetic; `rightValue` already converted.
int floatRule(uint32_t op, AsmExprValue& l, double a, double b, bool relationalAllowed) {
    double result;
    switch (op) {
    case OP_ADD: result = a + b; break;
    case OP_SUB: result = a - b; break;
    case OP_MUL: result = a * b; break;
    case OP_DIV:
        if (b == 0.0) return ERR_DIV_ZERO;
        result = a / b;
        break;
    case OP_MOD: return ERR_MODULUS;
    default:
        if (relationalAllowed && isRelational(op)) {
            setLogical(l, compare(op, a, b));
            return 0;
        }
        return ERR_TYPE_MISMATCH;
    }
    l.type = TYPE_FLOAT;
    l.value.d = result;
    return 0;
}

int stringRule(uint32_t op, AsmExprValue& l, const AsmExprValue& r) {
    const char* a = l.value.text ? l.value.text : "";
    if (r.type == TYPE_INT) {
        if (a[0] == 0 || a[1] != 0 || (op != OP_ADD && op != OP_SUB)) return ERR_TYPE_MISMATCH;
        uint32_t c = static_cast<unsigned char>(a[0]);
        l.type = TYPE_INT;
        l.value.raw = 0;
        l.value.i = wrap(op == OP_ADD ? c + r.value.u : c - r.value.u);
        return 0;
    }
    const char* b = r.value.text ? r.value.text : "";
    switch (op) {
    case OP_EQ: setLogical(l, a == b || std::string(a) == b); return 0;
    case OP_NE: setLogical(l, !(a == b || std::string(a) == b)); return 0;
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE: {
        int c = 0;
        for (const unsigned char *p = reinterpret_cast<const unsigned char*>(a), *q = reinterpret_cast<const unsigned char*>(b);;
             ++p, ++q) {
            if (*p != *q) {
                c = *p < *q ? -1 : 1;
                break;
            }
            if (!*p) break;
        }
        setLogical(l, compare(op, c, 0));
        return 0;
    }
    case OP_ADD:
        l.value.text = intern_name(std::string(a) + b);
        return 0;
    case OP_SUB:
        if (a[0] == 0 || a[1] != 0 || b[0] == 0 || b[1] != 0) return ERR_TYPE_MISMATCH;
        l.type = TYPE_INT;
        l.value.raw = 0;
        l.value.i = int32_t(static_cast<unsigned char>(a[0])) - int32_t(static_cast<unsigned char>(b[0]));
        return 0;
    default: return ERR_TYPE_MISMATCH;
    }
}

int valueRule(Assembler& a, uint32_t op, AsmExprValue& l, const AsmExprValue& r) {
    uint8_t lt = l.type, rt = r.type;
    if (is_integer_type(lt)) {
        if (is_integer_type(rt) || rt == TYPE_SHORT || rt == TYPE_LOGICAL) return integerRule(op, l, r);
        if (rt == TYPE_FLOAT) return floatRule(op, l, double(l.value.i), r.value.d, false);
        if (rt == TYPE_NONE) {
            asm_report_operand_error(a, ERR_TYPE_MISMATCH);
            return 0;
        }
        return ERR_TYPE_MISMATCH;
    }
    if (lt == TYPE_SHORT) {
        if (is_integer_type(rt) || rt == TYPE_SHORT) {
            if (op == OP_ADD || op == OP_SUB) {
                uint32_t low = (op == OP_ADD ? l.value.u + r.value.u : l.value.u - r.value.u) & 0xFFFFu;
                l.value.u = (l.value.u & 0xFFFF0000u) | low;
            }
            return 0;
        }
        if (rt == TYPE_NONE) {
            asm_report_operand_error(a, ERR_TYPE_MISMATCH);
            return 0;
        }
        return ERR_TYPE_MISMATCH;
    }
    if (lt == TYPE_FLOAT) {
        if (is_integer_type(rt)) return floatRule(op, l, l.value.d, double(r.value.i), false);
        if (rt == TYPE_FLOAT) return floatRule(op, l, l.value.d, r.value.d, true);
        return ERR_TYPE_MISMATCH;
    }
    if (lt == TYPE_STRING) {
        if (rt == TYPE_INT || rt == TYPE_STRING) return stringRule(op, l, r);
        if (rt == TYPE_NONE) {
            asm_report_operand_error(a, ERR_TYPE_MISMATCH);
            return 0;
        }
        return ERR_TYPE_MISMATCH;
    }
    if (lt == TYPE_LOGICAL) {
        if (rt != TYPE_INT && rt != TYPE_LOGICAL) return ERR_TYPE_MISMATCH;
        bool a = l.value.i != 0, b = r.value.i != 0;
        switch (op) {
        case OP_OR: l.value.u |= r.value.u; return 0;
        case OP_AND: l.value.u &= r.value.u; return 0;
        case OP_XOR:
        case OP_LXOR: setLogical(l, a != b); return 0;
        case OP_LAND: setLogical(l, a && b); return 0;
        case OP_LOR: setLogical(l, a || b); return 0;
        default: return ERR_TYPE_MISMATCH;
        }
    }
    // Undefined operands, parts of relocatable values, registers and
    // condition codes: reported here, and the expression goes on.
    asm_report_operand_error(a, ERR_TYPE_MISMATCH);
    return 0;
}

uint8_t subtractClass(uint8_t lc, uint8_t rc) {
    if (lc == CLASS_UNDEFINED || rc == CLASS_UNDEFINED) return CLASS_UNDEFINED;
    switch (lc) {
    case CLASS_ABSOLUTE:
        if (rc == CLASS_ABSOLUTE) return CLASS_ABSOLUTE;
        if (rc == CLASS_RELOCATABLE || rc == CLASS_EXTERNAL || rc == CLASS_NEGATED) return CLASS_NEGATED;
        if (rc == CLASS_DIFFERENCE) return CLASS_DIFFERENCE;
        return CLASS_ILLEGAL;
    case CLASS_RELOCATABLE:
    case CLASS_EXTERNAL:
        if (rc == CLASS_ABSOLUTE) return lc;
        if (rc == CLASS_RELOCATABLE || rc == CLASS_EXTERNAL) return CLASS_DIFFERENCE;
        return CLASS_ILLEGAL;
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED: return rc == CLASS_ABSOLUTE ? lc : uint8_t(CLASS_ILLEGAL);
    default: return CLASS_ILLEGAL;
    }
}

// An absolute value minus a value that itself subtracts a symbol adds that
// symbol back: c - (d - x) is x plus a constant, relocatable in x's section
// or external as x was; c - (x - y) is the difference y - x plus a constant.
// Kept as the class table has them (a negated relocatable, a difference
// that subtracts the same symbol it adds), the linker would fill the field
// with x subtracted. The value rule has made the constant already.
void subtractSubtraction(AsmExprValue& l, const AsmExprValue& r) {
    l.forward = l.forward || r.forward;
    l.section = r.section;
    if (r.cls == CLASS_NEGATED) {
        l.cls = r.section ? CLASS_RELOCATABLE : CLASS_EXTERNAL;
        l.symbol = r.symbol;
        return;
    }
    l.cls = CLASS_DIFFERENCE;
    l.symbol = r.symbol2;
    l.symbol2 = r.symbol;
    l.reloc_op = 1;
}

// What `l`, of class `result` already, keeps or takes from `r` as its left
// operand: the symbols, section and forward reference. Without takeClass's
// report, the plain integers' path needs no frame for a call.
[[gnu::always_inline]] inline void keepClass(AsmExprValue& l, const AsmExprValue& r, uint8_t result) {
    if (result == CLASS_ABSOLUTE) l.section = nullptr;
    else if (!l.section) l.section = r.section;
    if (!l.symbol) l.symbol = r.symbol;
    if (result == CLASS_EXTERNAL && r.symbol && r.symbol->cls == CLASS_EXTERNAL) l.symbol = r.symbol;
    l.forward = l.forward | r.forward;  // (both 0 or 1: no branch)
}

// `l` becomes of class `result` as the left operand of `r`: the symbols,
// section and forward reference it keeps or takes from `r`.
[[gnu::always_inline]] inline void takeClass(Assembler& a, AsmExprValue& l, const AsmExprValue& r, uint8_t result) {
    if (result == CLASS_DIFFERENCE && l.cls != CLASS_DIFFERENCE) {
        l.symbol2 = r.symbol;
        l.reloc_op = 1;
    }
    l.cls = result;
    keepClass(l, r, result);
    if (result == CLASS_ILLEGAL) asm_report_operand_error(a, ERR_RELOC_OPERATION);
}

void classRule(Assembler& a, uint32_t op, AsmExprValue& l, const AsmExprValue& r) {
    uint8_t lc = l.cls, rc = r.cls, result;
    if (op == OP_ADD) {
        if (lc == CLASS_UNDEFINED || rc == CLASS_UNDEFINED) result = CLASS_UNDEFINED;
        else if (lc == CLASS_ABSOLUTE) result = rc;
        else if (rc == CLASS_ABSOLUTE) result = lc;
        else result = CLASS_ILLEGAL;
    } else if (op == OP_SUB) {
        bool sameSection = l.section && l.section == r.section && (lc == CLASS_RELOCATABLE || lc == CLASS_EXTERNAL) &&
                           (rc == CLASS_RELOCATABLE || rc == CLASS_EXTERNAL);
        if (sameSection) {
            uint32_t start = l.section->start;
            if (lc == CLASS_EXTERNAL && rc == CLASS_RELOCATABLE) l.value.u -= start;
            else if (lc == CLASS_RELOCATABLE && rc == CLASS_EXTERNAL) l.value.u += start;
            result = CLASS_ABSOLUTE;
        } else if (lc == CLASS_ABSOLUTE && (rc == CLASS_NEGATED || rc == CLASS_DIFFERENCE)) {
            subtractSubtraction(l, r);
            return;
        } else {
            result = subtractClass(lc, rc);
        }
    } else {
        if (lc == CLASS_ABSOLUTE && rc == CLASS_ABSOLUTE) result = CLASS_ABSOLUTE;
        else if (lc == CLASS_UNDEFINED || rc == CLASS_UNDEFINED) result = CLASS_UNDEFINED;
        else result = CLASS_ILLEGAL;
    }
    takeClass(a, l, r, result);
}

// Integers where the class rule is plain: two absolute ones, or an
// address plus or minus an absolute one, the bulk of all operands. The
// class stays the left operand's.
bool plainIntegers(uint32_t op, const AsmExprValue& l, const AsmExprValue& r) {
    // is_integer_type of both at once.
    if (!((kIntegerTypeBits >> (l.type & 63)) & (kIntegerTypeBits >> (r.type & 63)) & 1) || r.cls != CLASS_ABSOLUTE)
        return false;
    if (l.cls == CLASS_ABSOLUTE) return true;
    return (l.cls == CLASS_RELOCATABLE || l.cls == CLASS_EXTERNAL) && (op == OP_ADD || op == OP_SUB);
}

// Kept out of the line of plain integers, whose callers then need no frame
// for all the other rules.
[[gnu::noinline]] int otherOperands(Assembler& a, uint32_t op, AsmExprValue& l, const AsmExprValue& r) {
    if (int e = valueRule(a, op, l, r)) return e;
    classRule(a, op, l, r);
    return 0;
}

}  // namespace

int expr_unary(uint32_t op, AsmExprValue& v) {
    if (v.cls == CLASS_UNDEFINED) return 0;
    if (v.cls == CLASS_ABSOLUTE) {
        if (is_integer_type(v.type)) {
            uint32_t u = v.value.u;
            switch (op) {
            case OP_COMPLEMENT: u = ~u; v.type = TYPE_INT_NOT; break;
            case OP_NOT: u = (u == 0) ? 1 : 0; break;
            case OP_NEGATE: u = 0u - u; v.type = TYPE_INT; break;
            case OP_PLUS: break;
            case OP_HIGH: u = (u >> 8) & 0xFF; break;
            case OP_HIGH16: u = (u >> 16) & 0xFFFF; break;
            case OP_LOW: u &= 0xFF; break;
            case OP_LOW16: u &= 0xFFFF; break;
            default: return ERR_TYPE_MISMATCH;
            }
            v.value.raw = 0;
            v.value.u = u;
            return 0;
        }
        if (v.type == TYPE_FLOAT) {
            if (op == OP_NEGATE) v.value.d = -v.value.d;
            else if (op != OP_PLUS) return ERR_TYPE_MISMATCH;
            return 0;
        }
        if (v.type == TYPE_LOGICAL && op == OP_NOT) {
            v.value.u = v.value.u == 0 ? 1 : 0;
            return 0;
        }
        return ERR_TYPE_MISMATCH;
    }
    if ((v.cls == CLASS_RELOCATABLE || v.cls == CLASS_EXTERNAL) && v.type == TYPE_INT) {
        switch (op) {
        case OP_PLUS: return 0;
        case OP_HIGH: v.type = TYPE_HIGH; return 0;
        case OP_HIGH16: v.type = TYPE_HIGH16; return 0;
        case OP_LOW: v.type = TYPE_LOW; return 0;
        case OP_LOW16: v.type = TYPE_LOW16; return 0;
        default: break;
        }
    }
    return ERR_TYPE_MISMATCH;
}

int expr_binary(Assembler& a, uint32_t op, AsmExprValue& l, const AsmExprValue& r) {
    if (!plainIntegers(op, l, r)) return otherOperands(a, op, l, r);
    // What the value and class rules make of them, without the walk through
    // every type and class.
    if (int e = integerRule(op, l, r)) return e;
    keepClass(l, r, l.cls);
    return 0;
}

}  // namespace tarnasm

// The integer arithmetic of the tools' expressions, written once: the
// assembler's expressions and the linker's command-file expressions
// follow the same rules for two 32-bit integers.
// Values are two's complement: '+', '-', '*' and '<<' wrap; '/' and '%'
// are signed and truncate toward zero, the lowest value divided by -1 is
// itself and its remainder 0; '>>' is an arithmetic shift; a shift count
// of 32 or more is out of range; the relations compare signed values and
// give 1 or 0. What the tools do not share (their types and relocation
// classes, their message numbers, the assembler's negative shift counts
// and powers) stays with them.
#pragma once

#include <cstdint>

namespace tarnrt {

enum IntOp : uint8_t {
    INT_OR,
    INT_XOR,
    INT_AND,
    INT_ADD,
    INT_SUB,
    INT_MUL,
    INT_DIV,
    INT_MOD,
    INT_SHL,
    INT_SHR,
    INT_EQ,
    INT_NE,
    INT_LT,
    INT_GT,
    INT_LE,
    INT_GE,
};

enum IntFault : uint8_t { INT_OK, INT_DIVISION_BY_ZERO, INT_SHIFT_RANGE };

constexpr bool int_is_relation(IntOp op) { return op >= INT_EQ; }

// a op b into `out` (left as it was on a fault).
constexpr IntFault int_apply(IntOp op, uint32_t a, uint32_t b, uint32_t& out) {
    const int32_t sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
    switch (op) {
    case INT_OR: out = a | b; return INT_OK;
    case INT_XOR: out = a ^ b; return INT_OK;
    case INT_AND: out = a & b; return INT_OK;
    case INT_ADD: out = a + b; return INT_OK;
    case INT_SUB: out = a - b; return INT_OK;
    case INT_MUL: out = a * b; return INT_OK;
    case INT_DIV:
    case INT_MOD:
        if (b == 0) return INT_DIVISION_BY_ZERO;
        if (sb == -1) out = op == INT_DIV ? 0u - a : 0u;  // the lowest value over -1 would overflow
        else out = static_cast<uint32_t>(op == INT_DIV ? sa / sb : sa % sb);
        return INT_OK;
    case INT_SHL:
    case INT_SHR:
        if (b >= 32) return INT_SHIFT_RANGE;
        out = op == INT_SHL ? a << b : static_cast<uint32_t>(sa >> b);
        return INT_OK;
    case INT_EQ: out = a == b; return INT_OK;
    case INT_NE: out = a != b; return INT_OK;
    case INT_LT: out = sa < sb; return INT_OK;
    case INT_GT: out = sa > sb; return INT_OK;
    case INT_LE: out = sa <= sb; return INT_OK;
    case INT_GE: out = sa >= sb; return INT_OK;
    }
    return INT_OK;
}

}  // namespace tarnrt

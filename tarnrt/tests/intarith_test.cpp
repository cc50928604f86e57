// The integer arithmetic that tarnasm and tarnlink share: a table of cases
// from the rules both tools follow (wrap-around, signed division and its
// edges, shift range, arithmetic right shift, signed relations).
#include <gtest/gtest.h>

#include <cstdint>

#include "tarnrt/intarith.h"

namespace {

using namespace tarnrt;

// The bit pattern of the most negative int32_t. Its negation does not fit in 32 bits, so dividing
// it by kMinusOne must wrap back to kLowest with remainder 0; plain signed division in C++ is
// undefined there.
constexpr uint32_t kLowest = 0x80000000u;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// Operands and results are raw 32-bit patterns, read as signed where the operator needs it:
// kMinusOne is less than 1 here, though larger as unsigned.
struct Case {
    IntOp op;
    uint32_t a, b;
    IntFault fault;
    uint32_t result;  // when no fault
};

TEST(IntegerArithmetic, TheRulesBothToolsGive) {
    // Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2 gives -3,
    // remainder -1. Shift counts 32 and kMinusOne fault, while 31 is accepted.
    const Case cases[] = {
        {INT_OR, 0xF0, 0x0F, INT_OK, 0xFF},
        {INT_XOR, 0xFF, 0x0F, INT_OK, 0xF0},
        {INT_AND, 0xF0, 0x3C, INT_OK, 0x30},
        {INT_ADD, 0xFFFFFFFFu, 2, INT_OK, 1},
        {INT_SUB, 0, 1, INT_OK, kMinusOne},
        {INT_MUL, 0x10000, 0x10000, INT_OK, 0},
        {INT_DIV, 7, 2, INT_OK, 3},
        {INT_DIV, uint32_t(-7), 2, INT_OK, uint32_t(-3)},
        {INT_MOD, uint32_t(-7), 2, INT_OK, uint32_t(-1)},
        {INT_MOD, 7, uint32_t(-2), INT_OK, 1},
        {INT_DIV, kLowest, kMinusOne, INT_OK, kLowest},
        {INT_MOD, kLowest, kMinusOne, INT_OK, 0},
        {INT_DIV, 5, kMinusOne, INT_OK, uint32_t(-5)},
        {INT_DIV, 1, 0, INT_DIVISION_BY_ZERO, 0},
        {INT_MOD, 1, 0, INT_DIVISION_BY_ZERO, 0},
        {INT_SHL, 1, 31, INT_OK, kLowest},
        {INT_SHL, 1, 32, INT_SHIFT_RANGE, 0},
        {INT_SHR, kLowest, 31, INT_OK, kMinusOne},
        {INT_SHR, 0x40, 4, INT_OK, 4},
        {INT_SHR, 1, kMinusOne, INT_SHIFT_RANGE, 0},
        {INT_EQ, 3, 3, INT_OK, 1},
        {INT_NE, 3, 3, INT_OK, 0},
        {INT_LT, kMinusOne, 1, INT_OK, 1},
        {INT_GT, kMinusOne, 1, INT_OK, 0},
        {INT_LE, 2, 2, INT_OK, 1},
        {INT_GE, kLowest, 0, INT_OK, 0},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so a stale result cannot pass for a new one.
        uint32_t out = 0xDEADBEEF;
        IntFault fault = int_apply(c.op, c.a, c.b, out);
        EXPECT_EQ(fault, c.fault) << int(c.op) << " " << c.a << " " << c.b;
        // After a fault the marker must still be there: int_apply leaves out untouched, and the
        // row's result is ignored.
        EXPECT_EQ(out, c.fault == INT_OK ? c.result : 0xDEADBEEF) << int(c.op) << " " << c.a << " " << c.b;
    }
}

TEST(IntegerArithmetic, RelationsAreTheLastOperators) {
    EXPECT_FALSE(int_is_relation(INT_SHR));
    // These operators answer 0 or 1, unlike INT_SHR, which yields a shifted value.
    for (IntOp op : {INT_EQ, INT_NE, INT_LT, INT_GT, INT_LE, INT_GE}) EXPECT_TRUE(int_is_relation(op));
}

}  // namespace

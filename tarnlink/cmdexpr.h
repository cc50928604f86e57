// Link expressions: recursive descent over the scanner's tokens with
// integers, floating-point values and truth values, symbols and the
// functions of spaces, groups and sections; and address ranges.
#pragma once

#include <cstdint>

#include "tarnlink/link.h"

namespace tarnlink {

struct Linker;

struct LnkValue {
    LnkSymbol* base = nullptr;  // what a relocatable value is relative to
    uint32_t i = 0;
    double d = 0.0;
    uint8_t cls = SYMCLASS_ABSOLUTE;  // 1 absolute, 2 relocatable
    uint8_t type = TYPE_INT;          // integer, floating point or truth value
};

// The most "(" one expression may hold.
constexpr int kMaxParentheses = 64;

// Evaluates the expression at the current token; 0, or -1 after its error
// was reported. The token after the expression is current afterwards.
int lnk_expr_evaluate(Linker& lk, LnkValue& out);
// An absolute or relocatable integer (else error 20).
int lnk_get_address(Linker& lk, LnkValue& out);
// An absolute integer (else error 21).
int lnk_get_absolute(Linker& lk, LnkValue& out);
// "start,length" or "start:end" (a range beginning with "," or ":" starts
// at 0); error 10 when the end lies below the start.
int lnk_get_range(Linker& lk, uint32_t& start, uint32_t& end);

}  // namespace tarnlink

// Pieces shared by the direct expression evaluator and the tree form.
#pragma once

#include <cstdint>
#include <string>

#include "tarnasm/expr.h"

namespace tarnasm {

struct Assembler;

struct AsmToken;

// The operator of a binary level (0 logical ... 5 power) for a token, or 0.
// The tree form has no '^^' at the logical level.
uint32_t expr_binary_operator(int level, int code, bool tree);
bool is_unresolved_identifier(int code);
// A macro parameter or local name of the innermost expansion as a value.
bool expr_formal_value(Assembler& a, const char* name, AsmExprValue& v);
// Warning 15 when `section` lies outside the operand's address spaces.
void expr_space_check(Assembler& a, const AsmSection* section, const char* name);
// The absolute value of a register, condition, integer, float or string
// token (any other token gives an undefined value).
AsmExprValue expr_constant_value(const AsmToken& token);
// The value of '$': the location of the statement, relocatable in a
// relocatable section; checked against the operand's address spaces.
AsmExprValue expr_location_value(Assembler& a);
// The radix number after a '%' token, read and passed over. 0, an error
// number, or -1 when reported.
int expr_radix_number(Assembler& a, uint32_t& value);
// Collects a label into the dependency list of the equate being defined.
void expr_note_dependency(Assembler& a, AsmSymbol* s);
// Reads ". member" pairs after a structure or a symbol declared with one;
// the offset they add. 0, an error number, or -1 when reported.
int expr_member_chain(Assembler& a, AsmSymbol* s, int32_t& offset);
// `length` characters from character `start` (counted from 1); a start
// outside the text starts at its end, a length below 1 is 0.
std::string expr_substring(const char* text, int32_t start, int32_t length);
// A built-in function call at the current token ($ISDEFED and its kin):
// its absolute value. 0, an error number, or -1 when reported.
int expr_parse_builtin(Assembler& a, AsmExprValue& v);

}  // namespace tarnasm

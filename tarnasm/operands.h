// Operand helpers for back-ends and directives: typed expression getters,
// punctuation checks, keyword operands, and the field encoders that turn an
// expression value into the bits of an instruction field together with the
// relocations the linker applies later. Each helper returns 0, an error
// number for the caller to report, or -1 when it has reported already.
#pragma once

#include <cstdint>
#include <string>

#include "tarnasm/expr.h"
#include "tarnasm/sections.h"

namespace tarnasm {

struct Assembler;

// Typed getters: evaluate the expression at the current token.
int get_absolute_int(Assembler& a, int32_t& out);
// An absolute integer that decides a size, a location or what is assembled
// (a count, an origin, an alignment): its symbols must be defined before it,
// in each pass (error 13 and the value 0 otherwise), so that pass 2 takes the
// value pass 1 laid out.
int get_defined_int(Assembler& a, int32_t& out);
int get_fixed(Assembler& a, double& out);
int get_float(Assembler& a, double& out);
int get_string(Assembler& a, const char*& out);
int get_logical(Assembler& a, int32_t& out);
// Called with the directive's token current: a raw word or a quoted string.
int get_string_or_symbol(Assembler& a, const char*& out);

// A structured-assembly condition kept as a tree.
struct AsmCondition {
    AsmExprNode* tree = nullptr;
    uint32_t second = 0;
};
int expr_parse_condition(Assembler& a, AsmCondition& out);

// Punctuation: the current token must be the character; it is stepped over.
int expect_comma(Assembler& a);  // a missing comma is accepted under -P
// After an item of a list (data values, names) or an operand that an
// optional one may follow: `more` tells whether another follows. Its comma is stepped over with `step`; the end of the
// statement ends the list; an item without its comma is error 99, except
// under -P, where the comma is optional and the item is read as the next.
int list_separator(Assembler& a, bool& more, void (*step)(Assembler&));
int expect_colon(Assembler& a);
int expect_immediate(Assembler& a);
int expect_equals(Assembler& a);
int expect_rparen(Assembler& a);
int expect_lparen(Assembler& a);

// Tokens left after an instruction's operands: warning 4 "Extra characters
// on source statement"; on a line that structured assembly rendered (a
// compare or a branch) error 58 "Invalid operand" instead, since
// the processor cannot encode that line whole and what it did encode would
// be wrong code.
void report_extra_operands(Assembler& a);

// Optional ON or OFF after the current token: 1 or 0 into `out`.
int parse_on_off(Assembler& a, int32_t& out);
// The current name among `names` (compared upper-cased); an empty name in
// the list is the default when no name follows. `index` receives the row.
int parse_keyword(Assembler& a, const char* const* names, int count, int32_t& index);
// An optional "[count]": 1 without it.
int parse_repeat_count(Assembler& a, int32_t& out);
// The hardware-register operand at the current token (a register, or a
// symbol equated to one): 0 with `out` set and the token consumed, 87 when
// the token names no register, -1 after error 13 for a register symbol not
// yet defined in this pass.
struct RegisterEntry;
int parse_register_operand(Assembler& a, const RegisterEntry*& out);
// The next token names a section; the section-name symbol, created with a
// new section in pass 1 when the name is new.
int parse_section_operand(Assembler& a, AsmSymbol*& out);
// The current token names a structure tag.
int parse_symbol_operand(Assembler& a, AsmSymbol*& out);

// Field encoders: the value's integer receives the field bits; relocations
// are recorded in pass 2 at the current location plus `offset` units.
int operand_field(Assembler& a, AsmExprValue& value, int width, int offset);
int operand_field_in_page(Assembler& a, AsmExprValue& value, int width, int offset, uint8_t operation);
int operand_field_high_bits(Assembler& a, AsmExprValue& value, int width, int offset, uint8_t operation);
// A distance from the end of the instruction (offset + length units after
// the current location).
int operand_relative(Assembler& a, AsmExprValue& value, int width, int offset, int length);
// For data directives: no offset and no pending relocations.
int operand_relocate_plain(Assembler& a, AsmExprValue& value, int width);
int operand_field_by_width(Assembler& a, AsmExprValue& value, int width_code, int offset, int nibble_position);
int operand_field_paged(Assembler& a, AsmExprValue& value, int width_code, int offset);

// The relaxation's question for one branch: its size change, or 0.
int32_t branch_reevaluate(Assembler& a, DeferredBranch* branch, int32_t* settled);
// Pads the current section with the fill unit to the next multiple of
// `units` (location_fill records the fill for the relaxation).
void fill_to_alignment(Assembler& a, uint32_t units);

}  // namespace tarnasm

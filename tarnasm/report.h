// tarnasm's diagnostics: errors and warnings are printed in pass 2 only,
// fatal errors in either pass; every line carries the current stream's name
// and line number. Routines that can fail return 0, an error number for the
// caller to report, or -1 when they have reported already (the reporter
// ignores -1).
#pragma once

#include <cstdarg>
#include <string>

#include "tarnrt/diag.h"

namespace tarnasm {

extern const tarnrt::MessageTable kAsmErrors;    // 135 entries
extern const tarnrt::MessageTable kAsmWarnings;  // 19 entries
extern const tarnrt::MessageTable kAsmFatals;    // 16 entries

extern tarnrt::DiagCounts g_diag;

// Formatted output on standard output (banner, usage and every diagnostic).
void asm_console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// When set, console output is appended here instead (tests run the
// assembler inside their own process).
extern std::string* g_console_capture;

void asm_report_error(int number, ...);
void asm_report_warning(int number, ...);
[[noreturn]] void asm_report_fatal(int number, ...);

// Frequently used error numbers.
enum AsmError : int {
    ERR_INTERNAL = 0,
    ERR_TEXT = 1,
    ERR_TOO_MANY = 2,
    ERR_WARNING_AS_ERROR = 3,
    ERR_PHASE = 4,
    ERR_SYNTAX = 5,
    ERR_TOKEN_TOO_LONG = 6,
    ERR_UNSUPPORTED = 7,
    ERR_PROCESSOR_CONFLICT = 8,
    ERR_LABEL_REQUIRED = 9,
    ERR_MULTIPLE_LABELS = 10,
    ERR_LABEL_DEFINED = 11,
    ERR_UNDEFINED = 12,
    ERR_FORWARD = 13,
    ERR_EXTERNAL_USE = 15,
    ERR_ILLEGAL_SYMBOL = 17,
    ERR_UNBALANCED_FUNC = 27,
    ERR_UNBALANCED_TAG = 31,
    ERR_UNBALANCED_STRUCT = 33,
    ERR_UNBALANCED_MACRO = 35,
    ERR_UNBALANCED_STRUCTURED = 38,
    ERR_UNBALANCED_COND = 45,
    ERR_ILLEGAL_STRUCT_DEF = 56,
    ERR_UNKNOWN_MNEMONIC = 57,
    ERR_INVALID_OPERAND = 58,
    ERR_BAD_ESCAPE = 59,
    ERR_BAD_RADIX = 72,
    ERR_DIV_ZERO = 78,
    ERR_SHIFT_RANGE = 79,
    ERR_NEG_POWER = 80,
    ERR_MODULUS = 81,
    ERR_NULL_IN_STRING = 82,
    ERR_FLOAT_OVERFLOW = 84,
    ERR_INT_OVERFLOW = 85,
    ERR_EXPECTED_STATEMENT = 86,
    ERR_EXPECTED_COMMA = 99,
    ERR_EXPECTED_SQUOTE = 101,
    ERR_EXPECTED_DQUOTE = 102,
    ERR_EXPECTED_LPAREN = 103,
    ERR_EXPECTED_RPAREN = 104,
    ERR_EXPECTED_STRING_OR_SYMBOL = 115,
    ERR_TYPE_MISMATCH = 128,
    ERR_EXPR_OVERFLOW = 129,
    ERR_SCANNER_OVERFLOW = 130,
    ERR_RELOC_OPERATION = 70,
};

enum AsmWarning : int {
    WARN_TEXT = 1,
    WARN_TOO_MANY = 2,
    WARN_NOT_IMPLEMENTED = 3,
    WARN_EXTRA_CHARACTERS = 4,
    WARN_EXTRA_LABEL = 5,
    WARN_END_IN_MACRO = 6,
    WARN_ADDRESS_SPACE = 15,
};

enum AsmFatal : int {
    FATAL_TEXT = 2,
    FATAL_INTERNAL_AT = 3,
    FATAL_OUT_OF_MEMORY = 4,
    FATAL_OPEN_INTERMEDIATE = 6,
    FATAL_READ_INTERMEDIATE = 7,
    FATAL_WRITE_INTERMEDIATE = 8,
    FATAL_READ_SOURCE = 13,
    FATAL_NON_ASCII = 14,
};

// Fatal 3 "Internal assembler error detected (%s,%d)" naming a module such as
// "tarnasmexpr" and a line within it.
[[noreturn]] void asm_internal_error(const char* module, int line);

}  // namespace tarnasm

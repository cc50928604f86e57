// Every text tarnlink prints, defined once: the numbered errors, warnings
// and fatal errors of its diagnostics, the usage texts, the banner lines and
// the command-file syntax errors (printed as fatal 2). Code names a message
// by its constant; the reporters (report.h) look the text up in
// kLnkMessages.
#pragma once

#include "tarnrt/diag.h"

namespace tarnlink {

enum LnkError : int {
    LERR_INTERNAL = 0,
    LERR_WARNING_AS_ERROR = 1,
    LERR_SYNTAX = 2,
    LERR_ALREADY_DEFINED = 3,
    LERR_UNDEFINED = 4,
    LERR_NO_SPACE_IN = 5,
    LERR_NO_SPACE_FOR = 6,
    LERR_RANGE = 7,
    LERR_RADIX = 8,
    LERR_RANGES_OVERLAP = 9,
    LERR_END_BELOW_START = 10,
    LERR_ENTRY_EXPRESSION = 11,
    LERR_EXPR_OVERFLOW = 12,
    LERR_TYPE_MISMATCH = 13,
    LERR_DIV_ZERO = 14,
    LERR_SHIFT_RANGE = 15,
    LERR_NEG_POWER = 16,
    LERR_MODULUS = 17,
    LERR_FLOAT_OVERFLOW = 18,
    LERR_INT_OVERFLOW = 19,
    LERR_EXPECTED_ADDRESS = 20,
    LERR_EXPECTED_ABSOLUTE = 21,
    LERR_EXPECTED_RPAREN = 22,
    LERR_EXPECTED_SECTION = 23,
    LERR_EXPECTED_SPACE_OR_SECTION = 24,
    LERR_EXPECTED_NAME = 25,
    LERR_EXPECTED_ASSIGN = 26,
    LERR_NOT_SPACE = 27,
    LERR_NOT_SECTION = 28,
    LERR_NOT_SPACE_OR_SECTION = 29,
    LERR_NOT_COPIED = 30,
    LERR_NOT_ASSIGNED = 31,
    LERR_MULTIPLE_SPACES = 32,
    LERR_ORDER_SPACES = 33,
    LERR_MIXED = 34,
    LERR_NOT_BANK_AREA = 35,
    LERR_EVEN_ADDRESS = 36,
    LERR_FRAME_NOT_FOUND = 37,
    LERR_FRAME_RECURSION = 38,
    LERR_LOCATE_ABSOLUTE = 39,
    LERR_FORWARD = 40,
    LERR_BANK_VECTOR = 41,
    LERR_BANK_ALIGNMENT = 42,
    LERR_GROUPING = 43,
};

enum LnkWarning : int {
    LWARN_INTERNAL = 0,
    LWARN_EXTRA_CHARACTERS = 1,
    LWARN_ENTRY_IGNORED = 2,
    LWARN_ABSOLUTE_OVERLAPS = 3,
    LWARN_ABSOLUTE_OUTSIDE = 4,
    LWARN_OUTSIDE_RANGE = 5,
    LWARN_RANGE_OVERRIDES_ORDER = 6,
    LWARN_ORDER_OVERRIDES_RANGE = 7,
    LWARN_DUPLICATE = 8,
    LWARN_FRAME_UNREFERENCED = 9,
};

enum LnkFatal : int {
    LFATAL_INTERNAL = 0,
    LFATAL_CANCELLED = 1,
    LFATAL_TEXT = 2,
    LFATAL_INTERNAL_AT = 3,
    LFATAL_OUT_OF_MEMORY = 4,
    LFATAL_UNKNOWN_TYPE = 5,
    LFATAL_INCOMPATIBLE = 6,
    LFATAL_NON_ASCII = 7,
    LFATAL_ALREADY_SPECIFIED = 8,
    LFATAL_OPEN = 9,
    LFATAL_READ = 10,
    LFATAL_SEEK = 11,
    LFATAL_MAP_OPEN = 12,
    LFATAL_MAP_WRITE = 13,
    LFATAL_OUTPUT_OPEN = 14,
    LFATAL_OBJECT_WRITE = 15,
    LFATAL_TEMP_OPEN = 16,
    LFATAL_TEMP_READ = 17,
    LFATAL_TEMP_WRITE = 18,
    LFATAL_LIBRARY_OPEN = 19,
    LFATAL_LIBRARY_READ = 20,
    LFATAL_LIBRARY_SEEK = 21,
    LFATAL_LIBRARY_CORRUPT = 22,
};

enum LnkUsage : int {
    LUSAGE_LINE = 0,
    LUSAGE_NEEDS_PARAMETER = 1,
    LUSAGE_REPEATED = 2,
    LUSAGE_INVALID_OPTION = 3,
    LUSAGE_NO_INPUT = 4,
    LUSAGE_CANNOT_OPEN = 5,
};

enum LnkBanner : int {
    LBANNER_VERSION = 0,
    LBANNER_TOOL_SET = 1,
    LBANNER_WARRANTY = 2,
};

enum LnkCommandFile : int {
    LCMD_PLACE = 0,
    LCMD_SYNTAX = 1,
    LCMD_EXTRA_CHARACTERS = 2,
    LCMD_MISSING_MAP_NAME = 3,
    LCMD_MISSING_OBJECT_NAME = 4,
    LCMD_INVALID_MAP_NAME = 5,
    LCMD_INVALID_OBJECT_NAME = 6,
};

// The one table: rows {kind, number, text}, each kind numbered from 0.
extern const tarnrt::MessageTable kLnkMessages;

// The text of a message.
const char* lnk_message(tarnrt::MessageKind kind, int number);

}  // namespace tarnlink

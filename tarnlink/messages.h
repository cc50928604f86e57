// Every text tarnlink prints, defined once: the numbered errors, warnings
// and fatal errors of its diagnostics, the usage texts and the command-file
// syntax errors (printed as fatal 2); the banner lines are the tool set's,
// in tarnrt. Code names a message by its constant, whose type carries the C
// types of the values its text takes (tarnrt/diag.h); the table in
// messages.cpp gives the texts and does not compile when a text's
// conversions disagree with those types. The reporters (report.h) take the
// values as those types.
#pragma once

#include "tarnrt/diag.h"

namespace tarnlink {

inline constexpr tarnrt::Error<> LERR_INTERNAL{0};
inline constexpr tarnrt::Error<> LERR_WARNING_AS_ERROR{1};
inline constexpr tarnrt::Error<> LERR_SYNTAX{2};
inline constexpr tarnrt::Error<const char*> LERR_ALREADY_DEFINED{3};
inline constexpr tarnrt::Error<const char*> LERR_UNDEFINED{4};
inline constexpr tarnrt::Error<const char*, const char*> LERR_NO_SPACE_IN{5};
inline constexpr tarnrt::Error<const char*, const char*> LERR_NO_SPACE_FOR{6};
inline constexpr tarnrt::Error<const char*, unsigned long, const char*> LERR_RANGE{7};
inline constexpr tarnrt::Error<> LERR_RADIX{8};
inline constexpr tarnrt::Error<const char*> LERR_RANGES_OVERLAP{9};
inline constexpr tarnrt::Error<> LERR_END_BELOW_START{10};
inline constexpr tarnrt::Error<> LERR_ENTRY_EXPRESSION{11};
inline constexpr tarnrt::Error<> LERR_EXPR_OVERFLOW{12};
inline constexpr tarnrt::Error<> LERR_TYPE_MISMATCH{13};
inline constexpr tarnrt::Error<> LERR_DIV_ZERO{14};
inline constexpr tarnrt::Error<> LERR_SHIFT_RANGE{15};
inline constexpr tarnrt::Error<> LERR_NEG_POWER{16};
inline constexpr tarnrt::Error<> LERR_MODULUS{17};
inline constexpr tarnrt::Error<> LERR_FLOAT_OVERFLOW{18};
inline constexpr tarnrt::Error<> LERR_INT_OVERFLOW{19};
inline constexpr tarnrt::Error<> LERR_EXPECTED_ADDRESS{20};
inline constexpr tarnrt::Error<> LERR_EXPECTED_ABSOLUTE{21};
inline constexpr tarnrt::Error<> LERR_EXPECTED_RPAREN{22};
inline constexpr tarnrt::Error<> LERR_EXPECTED_SECTION{23};
inline constexpr tarnrt::Error<> LERR_EXPECTED_SPACE_OR_SECTION{24};
inline constexpr tarnrt::Error<> LERR_EXPECTED_NAME{25};
inline constexpr tarnrt::Error<> LERR_EXPECTED_ASSIGN{26};
inline constexpr tarnrt::Error<const char*> LERR_NOT_SPACE{27};
inline constexpr tarnrt::Error<const char*> LERR_NOT_SECTION{28};
inline constexpr tarnrt::Error<const char*> LERR_NOT_SPACE_OR_SECTION{29};
inline constexpr tarnrt::Error<const char*> LERR_NOT_COPIED{30};
inline constexpr tarnrt::Error<const char*> LERR_NOT_ASSIGNED{31};
inline constexpr tarnrt::Error<const char*> LERR_MULTIPLE_SPACES{32};
inline constexpr tarnrt::Error<> LERR_ORDER_SPACES{33};
inline constexpr tarnrt::Error<const char*> LERR_MIXED{34};
inline constexpr tarnrt::Error<const char*> LERR_NOT_BANK_AREA{35};
inline constexpr tarnrt::Error<const char*, unsigned long, const char*> LERR_EVEN_ADDRESS{36};
inline constexpr tarnrt::Error<const char*> LERR_FRAME_NOT_FOUND{37};
inline constexpr tarnrt::Error<const char*, const char*> LERR_FRAME_RECURSION{38};
inline constexpr tarnrt::Error<const char*> LERR_LOCATE_ABSOLUTE{39};
inline constexpr tarnrt::Error<const char*> LERR_FORWARD{40};
inline constexpr tarnrt::Error<> LERR_BANK_VECTOR{41};
inline constexpr tarnrt::Error<> LERR_BANK_ALIGNMENT{42};
inline constexpr tarnrt::Error<const char*> LERR_GROUPING{43};

inline constexpr tarnrt::Warning<> LWARN_INTERNAL{0};
inline constexpr tarnrt::Warning<> LWARN_EXTRA_CHARACTERS{1};
inline constexpr tarnrt::Warning<const char*> LWARN_ENTRY_IGNORED{2};
inline constexpr tarnrt::Warning<const char*, const char*> LWARN_ABSOLUTE_OVERLAPS{3};
inline constexpr tarnrt::Warning<const char*, const char*> LWARN_ABSOLUTE_OUTSIDE{4};
inline constexpr tarnrt::Warning<const char*, const char*> LWARN_OUTSIDE_RANGE{5};
inline constexpr tarnrt::Warning<const char*> LWARN_RANGE_OVERRIDES_ORDER{6};
inline constexpr tarnrt::Warning<const char*> LWARN_ORDER_OVERRIDES_RANGE{7};
inline constexpr tarnrt::Warning<const char*> LWARN_DUPLICATE{8};
inline constexpr tarnrt::Warning<const char*> LWARN_FRAME_UNREFERENCED{9};

inline constexpr tarnrt::Fatal<> LFATAL_INTERNAL{0};
inline constexpr tarnrt::Fatal<> LFATAL_CANCELLED{1};
inline constexpr tarnrt::Fatal<const char*> LFATAL_TEXT{2};
inline constexpr tarnrt::Fatal<const char*, int> LFATAL_INTERNAL_AT{3};
inline constexpr tarnrt::Fatal<const char*> LFATAL_OUT_OF_MEMORY{4};
inline constexpr tarnrt::Fatal<const char*> LFATAL_UNKNOWN_TYPE{5};
inline constexpr tarnrt::Fatal<const char*> LFATAL_INCOMPATIBLE{6};
inline constexpr tarnrt::Fatal<const char*> LFATAL_NON_ASCII{7};
inline constexpr tarnrt::Fatal<const char*> LFATAL_ALREADY_SPECIFIED{8};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_OPEN{9};
inline constexpr tarnrt::Fatal<const char*> LFATAL_READ{10};
inline constexpr tarnrt::Fatal<const char*> LFATAL_SEEK{11};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_MAP_OPEN{12};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_MAP_WRITE{13};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_OUTPUT_OPEN{14};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_OBJECT_WRITE{15};
inline constexpr tarnrt::Fatal<const char*> LFATAL_TEMP_OPEN{16};
inline constexpr tarnrt::Fatal<const char*> LFATAL_TEMP_READ{17};
inline constexpr tarnrt::Fatal<const char*> LFATAL_TEMP_WRITE{18};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_LIBRARY_OPEN{19};
inline constexpr tarnrt::Fatal<const char*> LFATAL_LIBRARY_READ{20};
inline constexpr tarnrt::Fatal<const char*> LFATAL_LIBRARY_SEEK{21};
inline constexpr tarnrt::Fatal<const char*> LFATAL_LIBRARY_CORRUPT{22};
inline constexpr tarnrt::Fatal<const char*, const char*> LFATAL_OUTPUT_IS_INPUT{23};

inline constexpr tarnrt::Usage<const char*> LUSAGE_LINE{0};
inline constexpr tarnrt::Usage<char> LUSAGE_NEEDS_PARAMETER{1};
inline constexpr tarnrt::Usage<char> LUSAGE_REPEATED{2};
inline constexpr tarnrt::Usage<char> LUSAGE_INVALID_OPTION{3};
inline constexpr tarnrt::Usage<> LUSAGE_NO_INPUT{4};
inline constexpr tarnrt::Usage<const char*> LUSAGE_CANNOT_OPEN{5};
inline constexpr tarnrt::Usage<const char*> LUSAGE_NOT_REGULAR{6};

inline constexpr tarnrt::CommandFile<const char*, int> LCMD_PLACE{0};
inline constexpr tarnrt::CommandFile<> LCMD_SYNTAX{1};
inline constexpr tarnrt::CommandFile<> LCMD_EXTRA_CHARACTERS{2};
inline constexpr tarnrt::CommandFile<> LCMD_MISSING_MAP_NAME{3};
inline constexpr tarnrt::CommandFile<> LCMD_MISSING_OBJECT_NAME{4};
inline constexpr tarnrt::CommandFile<> LCMD_INVALID_MAP_NAME{5};
inline constexpr tarnrt::CommandFile<> LCMD_INVALID_OBJECT_NAME{6};
inline constexpr tarnrt::CommandFile<int> LCMD_LINE_TOO_LONG{7};

// The one table: rows {kind, number, text}, each kind numbered from 0.
extern const tarnrt::MessageTable kLnkMessages;

}  // namespace tarnlink

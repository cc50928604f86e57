// Every text tarnasm prints, defined once: the numbered errors, warnings
// and fatal errors of its diagnostics, the usage texts and the texts that a
// "%s" message carries (the banner lines are the tool set's, in tarnrt).
// Code names a message by its constant, whose type carries the C types of
// the values its text takes (tarnrt/diag.h); the table in messages.cpp gives
// the texts and does not compile when a text's conversions disagree with
// those types. The reporters (report.h) take the values as those types.
#pragma once

#include "tarnrt/diag.h"

namespace tarnasm {

// The number in braces picks the table row of this kind, and the errors run from 0 to 138 without
// a gap. An error inserted in the middle would shift the number of each one after it and of its
// row, so a new one fits best at the end.
inline constexpr tarnrt::Error<> ERR_INTERNAL{0};
// Takes a finished text as its one value. The warnings and fatal errors have such a message too,
// but at their own numbers: WARN_TEXT is 1 and FATAL_TEXT is 2.
inline constexpr tarnrt::Error<const char*> ERR_TEXT{1};
inline constexpr tarnrt::Error<> ERR_TOO_MANY{2};
inline constexpr tarnrt::Error<> ERR_WARNING_AS_ERROR{3};
// Both values are unsigned long, so the text needs a conversion such as "%lu" for each. A narrower
// unsigned value, such as a uint32_t offset, widens without loss when it is passed as this type.
inline constexpr tarnrt::Error<unsigned long, unsigned long> ERR_PHASE{4};
inline constexpr tarnrt::Error<> ERR_SYNTAX{5};
inline constexpr tarnrt::Error<> ERR_TOKEN_TOO_LONG{6};
inline constexpr tarnrt::Error<> ERR_UNSUPPORTED{7};
inline constexpr tarnrt::Error<> ERR_PROCESSOR_CONFLICT{8};
inline constexpr tarnrt::Error<> ERR_LABEL_REQUIRED{9};
inline constexpr tarnrt::Error<> ERR_MULTIPLE_LABELS{10};
// The value is a plain C string that must end in a zero byte. A string_view does not convert to
// it; code that holds an AsmSymbol can pass the symbol's name field.
inline constexpr tarnrt::Error<const char*> ERR_LABEL_DEFINED{11};
inline constexpr tarnrt::Error<const char*> ERR_UNDEFINED{12};
inline constexpr tarnrt::Error<const char*> ERR_FORWARD{13};
inline constexpr tarnrt::Error<> ERR_FORWARD_EQUATE{14};
inline constexpr tarnrt::Error<> ERR_EXTERNAL_USE{15};
inline constexpr tarnrt::Error<> ERR_EXTERNAL_USE_16{16};
// The comment on isPublic in objwriter.cpp speaks of this message as error 17, so a change of
// number here makes that comment wrong as well.
inline constexpr tarnrt::Error<const char*> ERR_ILLEGAL_SYMBOL{17};
inline constexpr tarnrt::Error<> ERR_NO_FUNCTION{18};
inline constexpr tarnrt::Error<> ERR_NESTED_FUNCTION{19};
inline constexpr tarnrt::Error<> ERR_NESTED_TAG{20};
inline constexpr tarnrt::Error<const char*> ERR_ALREADY_EXTERNAL{21};
inline constexpr tarnrt::Error<const char*> ERR_LOCAL_PUBLIC{22};
inline constexpr tarnrt::Error<const char*> ERR_NOT_FORMAL{23};
inline constexpr tarnrt::Error<const char*> ERR_PARAMETER_TWICE{24};
inline constexpr tarnrt::Error<const char*> ERR_MEMBER_TWICE{25};
inline constexpr tarnrt::Error<const char*> ERR_NOT_MEMBER{26};
inline constexpr tarnrt::Error<> ERR_UNBALANCED_FUNC{27};
inline constexpr tarnrt::Error<> ERR_FUNC_TRAILER{28};
inline constexpr tarnrt::Error<> ERR_BLOCK_HEADER{29};
inline constexpr tarnrt::Error<> ERR_BLOCK_TRAILER{30};
inline constexpr tarnrt::Error<> ERR_UNBALANCED_TAG{31};
inline constexpr tarnrt::Error<> ERR_TAG_TRAILER{32};
inline constexpr tarnrt::Error<> ERR_UNBALANCED_STRUCT{33};
inline constexpr tarnrt::Error<> ERR_STRUCT_TRAILER{34};
inline constexpr tarnrt::Error<> ERR_UNBALANCED_MACRO{35};
inline constexpr tarnrt::Error<> ERR_MACRO_TRAILER{36};
// Both values have the same type, so the compiler cannot notice two names passed in the wrong
// order. The order has to follow the two conversions of the text in the table.
inline constexpr tarnrt::Error<const char*, const char*> ERR_TRAILER_NAME{37};
inline constexpr tarnrt::Error<> ERR_UNBALANCED_STRUCTURED{38};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_ALTERNATE{39};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_DEFAULT{40};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_LOOP_CONTROL{41};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_ENDIF{42};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_WEND{43};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_UNTIL{44};
inline constexpr tarnrt::Error<> ERR_UNBALANCED_COND{45};
inline constexpr tarnrt::Error<> ERR_COND_ALTERNATE{46};
inline constexpr tarnrt::Error<> ERR_COND_DEFAULT{47};
inline constexpr tarnrt::Error<> ERR_COND_END{48};
inline constexpr tarnrt::Error<> ERR_COND_ALTERNATE_LATE{49};
// The conditional and the structured errors are separate families whose numbers interleave: 49 and
// 51 are conditional, 50 and 52 structured. A number next to another therefore does not mean the
// same family; choose by the constant.
inline constexpr tarnrt::Error<> ERR_STRUCTURED_ALTERNATE_LATE{50};
inline constexpr tarnrt::Error<> ERR_COND_SECOND_DEFAULT{51};
inline constexpr tarnrt::Error<> ERR_STRUCTURED_SECOND_DEFAULT{52};
inline constexpr tarnrt::Error<> ERR_TOO_MANY_ARGUMENTS{53};
inline constexpr tarnrt::Error<> ERR_RECURSION{54};
inline constexpr tarnrt::Error<> ERR_OPEN_CODE{55};
inline constexpr tarnrt::Error<> ERR_ILLEGAL_STRUCT_DEF{56};
inline constexpr tarnrt::Error<> ERR_UNKNOWN_MNEMONIC{57};
inline constexpr tarnrt::Error<> ERR_INVALID_OPERAND{58};
inline constexpr tarnrt::Error<> ERR_BAD_ESCAPE{59};
inline constexpr tarnrt::Error<> ERR_INCLUDE_DEPTH{60};
inline constexpr tarnrt::Error<const char*> ERR_RECURSIVE_INCLUDE{61};
inline constexpr tarnrt::Error<> ERR_FILE_NAME_TOO_LONG{62};
inline constexpr tarnrt::Error<const char*> ERR_CANNOT_OPEN{63};
inline constexpr tarnrt::Error<const char*> ERR_UNKNOWN_PROCESSOR{64};
inline constexpr tarnrt::Error<const char*> ERR_UNKNOWN_TARGET{65};
inline constexpr tarnrt::Error<> ERR_BANK{66};
inline constexpr tarnrt::Error<> ERR_ADDRESSING_MODE{67};
inline constexpr tarnrt::Error<> ERR_ADDRESS_TYPE{68};
inline constexpr tarnrt::Error<> ERR_ADDRESS_RANGE{69};
inline constexpr tarnrt::Error<> ERR_RELOC_OPERATION{70};
inline constexpr tarnrt::Error<const char*> ERR_ADDRESS_SPACE{71};
inline constexpr tarnrt::Error<> ERR_BAD_RADIX{72};
inline constexpr tarnrt::Error<> ERR_OUT_OF_RANGE{73};
inline constexpr tarnrt::Error<> ERR_EA_OUT_OF_RANGE{74};
inline constexpr tarnrt::Error<> ERR_ODD_PAIR{75};
inline constexpr tarnrt::Error<> ERR_ONCE_ONLY{76};
inline constexpr tarnrt::Error<> ERR_AFTER_VECTOR{77};
inline constexpr tarnrt::Error<> ERR_DIV_ZERO{78};
inline constexpr tarnrt::Error<> ERR_SHIFT_RANGE{79};
inline constexpr tarnrt::Error<> ERR_NEG_POWER{80};
inline constexpr tarnrt::Error<> ERR_MODULUS{81};
inline constexpr tarnrt::Error<> ERR_NULL_IN_STRING{82};
// The one message that takes a double, so its text needs a floating conversion such as "%g". An
// integer argument would be converted to double on the way, not printed as an integer.
inline constexpr tarnrt::Error<double> ERR_FIXED_RANGE{83};
inline constexpr tarnrt::Error<> ERR_FLOAT_OVERFLOW{84};
inline constexpr tarnrt::Error<> ERR_INT_OVERFLOW{85};
// The run of ERR_EXPECTED_ messages from here to 116 takes no values: each thing that can be
// expected has a constant of its own, and the caller picks the constant instead of passing a word.
// A new expectation needs a new constant and a new row.
inline constexpr tarnrt::Error<> ERR_EXPECTED_STATEMENT{86};
inline constexpr tarnrt::Error<> ERR_EXPECTED_REGISTER{87};
inline constexpr tarnrt::Error<> ERR_EXPECTED_REGISTER_OR_CONDITION{88};
inline constexpr tarnrt::Error<> ERR_EXPECTED_PAIR{89};
inline constexpr tarnrt::Error<> ERR_EXPECTED_WORKING_PAIR{90};
inline constexpr tarnrt::Error<> ERR_EXPECTED_INDIRECT_WORKING_PAIR{91};
inline constexpr tarnrt::Error<> ERR_EXPECTED_REGISTER_SPEC{92};
inline constexpr tarnrt::Error<> ERR_EXPECTED_WORKING_REGISTER{93};
inline constexpr tarnrt::Error<> ERR_EXPECTED_INDIRECT_WORKING_REGISTER{94};
inline constexpr tarnrt::Error<> ERR_EXPECTED_A{95};
inline constexpr tarnrt::Error<> ERR_EXPECTED_POINTER{96};
inline constexpr tarnrt::Error<> ERR_EXPECTED_IMMEDIATE{97};
inline constexpr tarnrt::Error<> ERR_EXPECTED_COLON{98};
inline constexpr tarnrt::Error<> ERR_EXPECTED_COMMA{99};
inline constexpr tarnrt::Error<> ERR_EXPECTED_ASSIGNMENT{100};
inline constexpr tarnrt::Error<> ERR_EXPECTED_SQUOTE{101};
inline constexpr tarnrt::Error<> ERR_EXPECTED_DQUOTE{102};
inline constexpr tarnrt::Error<> ERR_EXPECTED_LPAREN{103};
inline constexpr tarnrt::Error<> ERR_EXPECTED_RPAREN{104};
inline constexpr tarnrt::Error<> ERR_EXPECTED_RBRACKET{105};
inline constexpr tarnrt::Error<> ERR_EXPECTED_LOOP{106};
inline constexpr tarnrt::Error<> ERR_EXPECTED_ON_OFF{107};
inline constexpr tarnrt::Error<> ERR_EXPECTED_FIXED{108};
inline constexpr tarnrt::Error<> ERR_EXPECTED_FLOAT{109};
inline constexpr tarnrt::Error<> ERR_EXPECTED_ABSOLUTE{110};
inline constexpr tarnrt::Error<> ERR_EXPECTED_STRING{111};
inline constexpr tarnrt::Error<> ERR_EXPECTED_LOGICAL{112};
inline constexpr tarnrt::Error<> ERR_EXPECTED_RELATION{113};
inline constexpr tarnrt::Error<> ERR_EXPECTED_LABEL{114};
inline constexpr tarnrt::Error<> ERR_EXPECTED_STRING_OR_SYMBOL{115};
inline constexpr tarnrt::Error<> ERR_EXPECTED_STRUCTURE{116};
// Unlike the ERR_EXPECTED_ messages before it, this one carries a string, so the call has to
// supply what the text shows.
inline constexpr tarnrt::Error<const char*> ERR_NOT_SECTION{117};
inline constexpr tarnrt::Error<> ERR_DEST_A{118};
inline constexpr tarnrt::Error<> ERR_DEST_P{119};
inline constexpr tarnrt::Error<> ERR_FIRST_A{120};
inline constexpr tarnrt::Error<> ERR_FIRST_X{121};
inline constexpr tarnrt::Error<> ERR_FIRST_Y{122};
inline constexpr tarnrt::Error<> ERR_FIRST_BANK1{123};
inline constexpr tarnrt::Error<> ERR_SECOND_BANK0{124};
inline constexpr tarnrt::Error<> ERR_BOTH_EXT{125};
inline constexpr tarnrt::Error<> ERR_BOTH_SR{126};
inline constexpr tarnrt::Error<> ERR_BOTH_X{127};
inline constexpr tarnrt::Error<> ERR_TYPE_MISMATCH{128};
inline constexpr tarnrt::Error<> ERR_EXPR_OVERFLOW{129};
inline constexpr tarnrt::Error<> ERR_SCANNER_OVERFLOW{130};
inline constexpr tarnrt::Error<> ERR_POWER_OF_TWO{131};
// This message and the next each take one string and have the same shape, so the compiler accepts
// either in place of the other; the choice rests on the caller.
inline constexpr tarnrt::Error<const char*> ERR_CONDITION_CONTEXT{132};
inline constexpr tarnrt::Error<const char*> ERR_REGISTER_CONTEXT{133};
inline constexpr tarnrt::Error<> ERR_SAME_BANK{134};
inline constexpr tarnrt::Error<> ERR_LOCATION_OVERFLOW{135};
inline constexpr tarnrt::Error<> ERR_NESTING{136};
inline constexpr tarnrt::Error<> ERR_EXPANSION_LIMIT{137};
// The highest error number in use, so the next free one is 139. The value is an int, and a size_t
// length has to be narrowed to it before the call.
inline constexpr tarnrt::Error<int> ERR_LINE_TOO_LONG{138};

// Counting starts again at 0 for each kind, and a row is found by kind and number together:
// warning 0 and error 0 are two rows with two texts.
inline constexpr tarnrt::Warning<> WARN_INTERNAL{0};
inline constexpr tarnrt::Warning<const char*> WARN_TEXT{1};
inline constexpr tarnrt::Warning<> WARN_TOO_MANY{2};
inline constexpr tarnrt::Warning<const char*> WARN_NOT_IMPLEMENTED{3};
inline constexpr tarnrt::Warning<> WARN_EXTRA_CHARACTERS{4};
inline constexpr tarnrt::Warning<> WARN_EXTRA_LABEL{5};
inline constexpr tarnrt::Warning<> WARN_END_IN_MACRO{6};
inline constexpr tarnrt::Warning<> WARN_EMPTY_STRING{7};
// Equal names in two kinds do not mean equal numbers: this is warning 8, while ERR_OUT_OF_RANGE is
// error 73. Turning a warning into an error by its number alone would reach another message.
inline constexpr tarnrt::Warning<> WARN_OUT_OF_RANGE{8};
inline constexpr tarnrt::Warning<> WARN_DECODER_I{9};
inline constexpr tarnrt::Warning<> WARN_DECODER_L{10};
inline constexpr tarnrt::Warning<> WARN_DISTANCE{11};
// The value is a single char, to be shown with "%c". A one-letter string does not fit, because a
// pointer does not convert to char.
inline constexpr tarnrt::Warning<char> WARN_DECODER_MODIFIER{12};
inline constexpr tarnrt::Warning<> WARN_DECODER_PLACE{13};
inline constexpr tarnrt::Warning<> WARN_DECODER_MULTIPLE{14};
inline constexpr tarnrt::Warning<const char*> WARN_ADDRESS_SPACE{15};
inline constexpr tarnrt::Warning<> WARN_UNSUPPORTED{16};
// This warning and the next differ in the order of the two operand forms. Neither takes values, so
// the caller has to tell the two orders apart and pick the constant.
inline constexpr tarnrt::Warning<> WARN_IRET_AFTER_LDX_IR_IRR{17};
inline constexpr tarnrt::Warning<> WARN_IRET_AFTER_LDX_IRR_IR{18};

// Fatal errors count from 0 to 16 on their own. Several of them name files, and those need the
// strings alive until the message has been formatted.
inline constexpr tarnrt::Fatal<> FATAL_INTERNAL{0};
inline constexpr tarnrt::Fatal<> FATAL_CANCELLED{1};
inline constexpr tarnrt::Fatal<const char*> FATAL_TEXT{2};
// The same shape as the arguments asm_internal_error gets in objwriter.cpp: a string that marks
// the place and the int from __LINE__.
inline constexpr tarnrt::Fatal<const char*, int> FATAL_INTERNAL_AT{3};
inline constexpr tarnrt::Fatal<const char*> FATAL_OUT_OF_MEMORY{4};
inline constexpr tarnrt::Fatal<> FATAL_TOO_MANY{5};
// Opening takes two strings, while the read and write failures of the intermediate file after it
// take none, so a call cannot be copied from one to the others unchanged.
inline constexpr tarnrt::Fatal<const char*, const char*> FATAL_OPEN_INTERMEDIATE{6};
inline constexpr tarnrt::Fatal<> FATAL_READ_INTERMEDIATE{7};
inline constexpr tarnrt::Fatal<> FATAL_WRITE_INTERMEDIATE{8};
// The open and write messages for object and listing all take two strings. Swapped arguments
// compile, so the order in the table's text decides which comes first.
inline constexpr tarnrt::Fatal<const char*, const char*> FATAL_OPEN_OBJECT{9};
inline constexpr tarnrt::Fatal<const char*, const char*> FATAL_WRITE_OBJECT{10};
inline constexpr tarnrt::Fatal<const char*, const char*> FATAL_OPEN_LISTING{11};
inline constexpr tarnrt::Fatal<const char*, const char*> FATAL_WRITE_LISTING{12};
inline constexpr tarnrt::Fatal<> FATAL_READ_SOURCE{13};
inline constexpr tarnrt::Fatal<> FATAL_NON_ASCII{14};
inline constexpr tarnrt::Fatal<const char*> FATAL_LIBRARY{15};
inline constexpr tarnrt::Fatal<const char*, const char*> FATAL_OUTPUT_IS_INPUT{16};

// Usage texts have their own numbers, 0 to 13, and are no diagnostics of a source line.
inline constexpr tarnrt::Usage<const char*> USAGE_LINE{0};
inline constexpr tarnrt::Usage<> USAGE_NO_SOURCE{1};
// Here the char is passed by itself; USAGE_INVALID_PARAMETER and its like add a string after it.
// In those mixed pairs a swapped order does not compile, unlike in the messages with two strings.
inline constexpr tarnrt::Usage<char> USAGE_REPEATED{2};
inline constexpr tarnrt::Usage<char> USAGE_NEEDS_PARAMETER{3};
inline constexpr tarnrt::Usage<char> USAGE_INVALID_OPTION{4};
inline constexpr tarnrt::Usage<const char*> USAGE_CANNOT_OPEN{5};
inline constexpr tarnrt::Usage<const char*> USAGE_EXTRA_SOURCE{6};
inline constexpr tarnrt::Usage<char, const char*> USAGE_INVALID_PARAMETER{7};
inline constexpr tarnrt::Usage<char> USAGE_SYNTAX{8};
inline constexpr tarnrt::Usage<char, const char*> USAGE_INVALID_SYMBOL{9};
inline constexpr tarnrt::Usage<char> USAGE_MISSING_QUOTE{10};
inline constexpr tarnrt::Usage<char, const char*> USAGE_INVALID_VALUE{11};
inline constexpr tarnrt::Usage<char, const char*> USAGE_ALREADY_DEFINED{12};
inline constexpr tarnrt::Usage<const char*> USAGE_NOT_REGULAR{13};

// These are formatted first, and the result then fills the "%s" of another message, as ERR_TEXT or
// FATAL_TEXT can take it. This one needs a string of its own, so two formatting steps follow each
// other.
inline constexpr tarnrt::Text<const char*> TEXT_PROCESSOR_NOT_BUILT{0};
inline constexpr tarnrt::Text<> TEXT_DEBUG_SEQUENCE{1};
inline constexpr tarnrt::Text<> TEXT_BRANCHES_UNSETTLED{2};
// The last text, number 3; the next free number is 4. It takes no values and can serve as a string
// argument as it stands.
inline constexpr tarnrt::Text<> TEXT_BRANCH_INTO_ORG{3};

// The one table: rows {kind, number, text}, each kind numbered from 0.
extern const tarnrt::MessageTable kAsmMessages;

}  // namespace tarnasm

// tarnasm's one message table, checked for what a table can get wrong. Each
// kind numbered once from 0 without a gap, and each text's conversions
// against the argument types its constant names, are checked when the table
// compiles (tarnrt::message_table, tarnrt::list_row); each call against its
// constant when the call compiles. Here: every message has a test of the
// behaviour that prints it, or the reason no input reaches it, and each
// listed test does print its message (tarnrt/tests/messagecoverage.h). The
// exact line forms that the IDE's build window reads are pinned in
// report_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/messages.h"
#include "tarnrt/tests/messagecoverage.h"

namespace tarnasm::test {
namespace {

using tarnrt::test::MessageCoverage;
using namespace tarnrt::test::why_untested;

// Why no input reaches these messages of the assembler's table.
constexpr const char* kNoPath = "the table keeps the number, but no statement of the assembler reports it";
// This stands in the row of ERR_EXTERNAL_USE_16 only. Number 15 has a row of its own,
// ERR_EXTERNAL_USE, with a real test, so the shared text is still seen in print. If a statement
// ever reports number 16 itself, this reason becomes false and the row needs a test name instead.
constexpr const char* kSecondRow = "a second row of error 15's text: an external symbol where none may be is error 15";
// The argument is plain arithmetic: a token is a part of its line, so it has at most 664
// characters, two short of 666. It holds only while the line limit stays below the token limit.
// That line limit is itself tested, by the test that the row of ERR_LINE_TOO_LONG names. Raise the
// limit to 666 or more and this row needs a real test.
constexpr const char* kLineHoldsTheToken =
    "a source line holds at most 664 characters, so no string on it reaches the 666 that error 6 needs";
// This rests on the same line limit as the reason above: a name written in the source cannot be
// longer than the line that holds it. A change to either the line limit or the longest accepted
// name means looking at this reason again.
constexpr const char* kNameIsAToken = "a file name is a string on one source line, and no name of one line is too long";
// This explains the row of WARN_END_IN_MACRO. The reason depends on how .end is read inside an
// expansion: what follows it there becomes comment, so the expansion runs out first and the
// condition of the warning is never met. A change to that reading would make the warning
// reachable.
constexpr const char* kEndEndsTheExpansion =
    "an expansion ends before its source does: .end in an expansion reads the rest of the expansion as comment";
// This excuses the error row ERR_ADDRESS_SPACE. The condition itself is not left untested: the
// warning of the same text has its own row, WARN_ADDRESS_SPACE, which names a test in the
// Expressions group. Should the condition become an error again, the two rows have to change
// together.
constexpr const char* kSpaceIsAWarning = "an operand in the wrong address space is warning 15, of the same text";
// Two rows of the table carry a "too many" text for errors. ERR_TOO_MANY, number 2 counted from 0,
// is the one that gets printed and has a Reporter test; FATAL_TOO_MANY is the one excused here,
// because reaching the limit drops later errors and does not raise the fatal message.
constexpr const char* kLimitIsError2 = "the error limit is reported as error 2, and later errors are dropped";
// This is for FATAL_LIBRARY, whose text has a place for a library's name. With no library ever
// read, no access to one can fail.
constexpr const char* kNoLibrary = "the assembler reads no library";

// For each message, the test of the behaviour that prints it.
const std::vector<MessageCoverage> kCoverage = {
    {ERR_INTERNAL, nullptr, kProgramFault},  // "Internal assembler error detected"
    {ERR_TEXT, "Directives.MessagesOfTheirRules"},
    {ERR_TOO_MANY, "Reporter.TheFiveHundredthErrorIsFollowedByTooMany"},
    {ERR_WARNING_AS_ERROR, "Statements.SourcesGiveTheirMessagesInPassTwo"},
    {ERR_PHASE, "Symbols.ALabelThatMovedBetweenThePassesIsAPhaseError"},
    {ERR_SYNTAX, "Mosquito.ErrorsOfEachKind"},
    {ERR_TOKEN_TOO_LONG, nullptr, kLineHoldsTheToken},  // "Token contains too many characters"
    {ERR_UNSUPPORTED, "Z8.EncodingExamples"},
    {ERR_PROCESSOR_CONFLICT, "Directives.MessagesOfTheirRules"},
    {ERR_LABEL_REQUIRED, "Macros.DefinitionMessages"},
    {ERR_MULTIPLE_LABELS, "Statements.SourcesGiveTheirMessagesInPassTwo"},
    {ERR_LABEL_DEFINED, "Macros.DefinitionMessages"},
    {ERR_UNDEFINED, "Z89462.ErrorsOfEachKind"},
    {ERR_FORWARD, "Z180.RegisterSymbols"},
    {ERR_FORWARD_EQUATE, nullptr, kNoPath},  // "Forward referenced equate must be an absolute expression"
    {ERR_EXTERNAL_USE, "Directives.MessagesOfTheirRules"},
    {ERR_EXTERNAL_USE_16, nullptr, kSecondRow},  // "Illegal use of external symbol"
    {ERR_ILLEGAL_SYMBOL, "Directives.MessagesOfTheirRules"},
    {ERR_NO_FUNCTION, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_NESTED_FUNCTION, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_NESTED_TAG, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_ALREADY_EXTERNAL, "Directives.MessagesOfTheirRules"},
    {ERR_LOCAL_PUBLIC, "Directives.MessagesOfTheirRules"},
    {ERR_NOT_FORMAL, "Macros.DefinitionMessages"},
    {ERR_PARAMETER_TWICE, "Macros.DefinitionMessages"},
    {ERR_MEMBER_TWICE, "Structures.MessagesOfTheirRules"},
    {ERR_NOT_MEMBER, "Structures.MessagesOfTheirRules"},
    {ERR_UNBALANCED_FUNC, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_FUNC_TRAILER, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_BLOCK_HEADER, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_BLOCK_TRAILER, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_UNBALANCED_TAG, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_TAG_TRAILER, "DebuggingDirectives.MessagesOfTheirRules"},
    {ERR_UNBALANCED_STRUCT, "Structures.MessagesOfTheirRules"},
    {ERR_STRUCT_TRAILER, "Structures.MessagesOfTheirRules"},
    {ERR_UNBALANCED_MACRO, "Macros.DefinitionMessages"},
    {ERR_MACRO_TRAILER, "Macros.DefinitionMessages"},
    {ERR_TRAILER_NAME, "Macros.DefinitionMessages"},
    {ERR_UNBALANCED_STRUCTURED, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_STRUCTURED_ALTERNATE, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_STRUCTURED_DEFAULT, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_STRUCTURED_LOOP_CONTROL, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_STRUCTURED_ENDIF, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_STRUCTURED_WEND, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_STRUCTURED_UNTIL, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_UNBALANCED_COND, "Conditionals.UnbalancedDirectives"},
    {ERR_COND_ALTERNATE, "Conditionals.UnbalancedDirectives"},
    {ERR_COND_DEFAULT, "Conditionals.UnbalancedDirectives"},
    {ERR_COND_END, "Conditionals.UnbalancedDirectives"},
    {ERR_COND_ALTERNATE_LATE, "Conditionals.UnbalancedDirectives"},
    {ERR_STRUCTURED_ALTERNATE_LATE, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_COND_SECOND_DEFAULT, "Conditionals.UnbalancedDirectives"},
    {ERR_STRUCTURED_SECOND_DEFAULT, "StructuredAssembly.UnbalancedConstructs"},
    {ERR_TOO_MANY_ARGUMENTS, "Macros.DefinitionMessages"},
    {ERR_RECURSION, "Macros.ExpansionsAndParameters"},
    {ERR_OPEN_CODE, "Macros.DefinitionMessages"},
    {ERR_ILLEGAL_STRUCT_DEF, "Structures.MessagesOfTheirRules"},
    {ERR_UNKNOWN_MNEMONIC, "Ez80.ModesAndSuffixes"},
    {ERR_INVALID_OPERAND, "Ez80.ModesAndSuffixes"},
    {ERR_BAD_ESCAPE, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_INCLUDE_DEPTH, "Directives.IncludeFilesAndTheirErrors"},
    {ERR_RECURSIVE_INCLUDE, "Directives.IncludeFilesAndTheirErrors"},
    {ERR_FILE_NAME_TOO_LONG, nullptr, kNameIsAToken},  // "File name contains too many characters"
    {ERR_CANNOT_OPEN, "Directives.IncludeFilesAndTheirErrors"},
    {ERR_UNKNOWN_PROCESSOR, "Directives.MessagesOfTheirRules"},
    {ERR_UNKNOWN_TARGET, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_BANK, "Z89462.EncodingExamples"},
    {ERR_ADDRESSING_MODE, "Zcep.EncodingExamples"},
    {ERR_ADDRESS_TYPE, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_ADDRESS_RANGE, "FieldEncoders.PlainFieldsCheckTheirWidth"},
    {ERR_RELOC_OPERATION, "Expressions.LabelsInARelocatableSectionGiveRelocationClasses"},
    {ERR_ADDRESS_SPACE, nullptr, kSpaceIsAWarning},  // "'%s' address space illegal for this instruction"
    {ERR_BAD_RADIX, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_OUT_OF_RANGE, "Ez80.ModesAndSuffixes"},
    {ERR_EA_OUT_OF_RANGE, "Z89C00.EncodingExamples"},
    {ERR_ODD_PAIR, "Z8.EncodingExamples"},
    {ERR_ONCE_ONLY, "Directives.MessagesOfTheirRules"},
    {ERR_AFTER_VECTOR, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_DIV_ZERO, "TokenFile.PassTwoReplaysWhatPassOneScanned"},
    {ERR_SHIFT_RANGE, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_NEG_POWER, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_MODULUS, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_NULL_IN_STRING, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_FIXED_RANGE, "Z89462.ErrorsOfEachKind"},
    {ERR_FLOAT_OVERFLOW, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_INT_OVERFLOW, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_EXPECTED_STATEMENT, "Statements.SourcesGiveTheirMessagesInPassTwo"},
    {ERR_EXPECTED_REGISTER, "Z89C00.ErrorsOfEachKind"},
    {ERR_EXPECTED_REGISTER_OR_CONDITION, nullptr, kNoPath},  // "Expected a hardware register or condition code"
    {ERR_EXPECTED_PAIR, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_WORKING_PAIR, "Z8.BadOperandsAreReportedAndKeepTheirSize"},
    {ERR_EXPECTED_INDIRECT_WORKING_PAIR, "Z8.BadOperandsAreReportedAndKeepTheirSize"},
    {ERR_EXPECTED_REGISTER_SPEC, "Z8.BadOperandsAreReportedAndKeepTheirSize"},
    {ERR_EXPECTED_WORKING_REGISTER, "Z8.BadOperandsAreReportedAndKeepTheirSize"},
    {ERR_EXPECTED_INDIRECT_WORKING_REGISTER, "Z8.BadOperandsAreReportedAndKeepTheirSize"},
    {ERR_EXPECTED_A, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_POINTER, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_IMMEDIATE, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_COLON, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_COMMA, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_ASSIGNMENT, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_SQUOTE, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_DQUOTE, "Statements.SourcesGiveTheirMessagesInPassTwo"},
    {ERR_EXPECTED_LPAREN, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_RPAREN, "Z89462.ErrorsOfEachKind"},
    {ERR_EXPECTED_RBRACKET, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_LOOP, "Z89C00.EncodingExamples"},
    {ERR_EXPECTED_ON_OFF, "Z89C00.ErrorsOfEachKind"},
    {ERR_EXPECTED_FIXED, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_FLOAT, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_ABSOLUTE, "Z180.BadOperandsAreReportedAndKeepTheirSize"},
    {ERR_EXPECTED_STRING, "Messages.SmallSourcesPrintTheirMessageAndEndWithItsExitCode"},
    {ERR_EXPECTED_LOGICAL, "Conditionals.UnbalancedDirectives"},
    {ERR_EXPECTED_RELATION, nullptr, kNoPath},  // "Expected a relational operator"
    {ERR_EXPECTED_LABEL, "Conditionals.UnbalancedDirectives"},
    {ERR_EXPECTED_STRING_OR_SYMBOL, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_EXPECTED_STRUCTURE, "Structures.MessagesOfTheirRules"},
    {ERR_NOT_SECTION, "Directives.MessagesOfTheirRules"},
    {ERR_DEST_A, "Z89C00.ErrorsOfEachKind"},
    {ERR_DEST_P, "Z89C00.ErrorsOfEachKind"},
    {ERR_FIRST_A, "Z89C00.ErrorsOfEachKind"},
    {ERR_FIRST_X, "Z89C00.EncodingExamples"},
    {ERR_FIRST_Y, "Mosquito.ErrorsOfEachKind"},
    {ERR_FIRST_BANK1, "Z89C00.EncodingExamples"},
    {ERR_SECOND_BANK0, "Z89C00.ErrorsOfEachKind"},
    {ERR_BOTH_EXT, "Z89C00.EncodingExamples"},
    {ERR_BOTH_SR, "Z89C00.ErrorsOfEachKind"},
    {ERR_BOTH_X, "Z89C00.EncodingExamples"},
    {ERR_TYPE_MISMATCH, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_EXPR_OVERFLOW, "Expressions.ErrorsOfTheOperatorsAndOperands"},
    {ERR_SCANNER_OVERFLOW, "Macros.ExpansionsAndParameters"},
    {ERR_POWER_OF_TWO, "Directives.MessagesOfTheirRules"},
    {ERR_CONDITION_CONTEXT, "Mosquito.ErrorsOfEachKind"},
    {ERR_REGISTER_CONTEXT, "Mosquito.EncodingExamples"},
    {ERR_SAME_BANK, "Mosquito.EncodingExamples"},
    {ERR_LOCATION_OVERFLOW, "Macros.TheLocationCounterStopsAtTheEndOfTheAddressSpace"},
    {ERR_NESTING, "Macros.RepeatLimits"},
    {ERR_EXPANSION_LIMIT, "Macros.RepeatLimits"},
    {ERR_LINE_TOO_LONG, "Statements.ALineLongerThan664CharactersIsRefusedWhole"},
    {WARN_INTERNAL, nullptr, kProgramFault},  // "Internal assembler error detected"
    {WARN_TEXT, "Directives.MessagesOfTheirRules"},
    {WARN_TOO_MANY, "Reporter.WarningsStopAfterTheTooManyWarning"},
    {WARN_NOT_IMPLEMENTED, "Reporter.LineFormsCarryStreamLineProgramAndNumber"},
    {WARN_EXTRA_CHARACTERS, "Z89C00.StructuredTests"},
    {WARN_EXTRA_LABEL, "Directives.MessagesOfTheirRules"},
    {WARN_END_IN_MACRO, nullptr, kEndEndsTheExpansion},  // "End encountered in macro expansion"
    {WARN_EMPTY_STRING, "DataDirectives.UnitsByDirectiveAndSectionWidth"},
    {WARN_OUT_OF_RANGE, "DataDirectives.UnitsByDirectiveAndSectionWidth"},
    {WARN_DECODER_I, "Ez80.ModesAndSuffixes"},
    {WARN_DECODER_L, "Ez80.ModesAndSuffixes"},
    {WARN_DISTANCE, "Z380.DecoderDirectivesAndTheirWarnings"},
    {WARN_DECODER_MODIFIER, "Z89462.EncodingExamples"},
    {WARN_DECODER_PLACE, "Z380.DecoderDirectivesAndTheirWarnings"},
    {WARN_DECODER_MULTIPLE, "Z380.DecoderDirectivesAndTheirWarnings"},
    {WARN_ADDRESS_SPACE, "Expressions.AddressSpaceOfTheOperandIsChecked"},
    {WARN_UNSUPPORTED, "Z180.TheEz80LoadsOfPairsNeedTheirDisplacement"},
    {WARN_IRET_AFTER_LDX_IR_IRR, "Z8.IretRightAfterAnIndirectLdxIsWarned"},
    {WARN_IRET_AFTER_LDX_IRR_IR, "Z8.IretRightAfterAnIndirectLdxIsWarned"},
    {FATAL_INTERNAL, "Reporter.FatalErrorsPrintInEitherPassAndUnwindWithCode15"},
    {FATAL_CANCELLED, nullptr, kNoCancel},  // "Assembly cancelled by user"
    {FATAL_TEXT, "Directives.ExitEndsTheRunInPassTwo"},
    {FATAL_INTERNAL_AT, "SectionInterface.EmissionOutsideTheBufferIsAFatalError"},
    {FATAL_OUT_OF_MEMORY, nullptr, kMemory},  // "Out of memory (%s)"
    {FATAL_TOO_MANY, nullptr, kLimitIsError2},  // "Too many assembly errors"
    {FATAL_OPEN_INTERMEDIATE, "Options.TemporaryFilesLeaveNothingAndAreNotStoppedByOldOnes"},
    {FATAL_READ_INTERMEDIATE, "TokenFile.AShortTokenFileIsFatal"},
    {FATAL_WRITE_INTERMEDIATE, nullptr, kDiskFailure},  // "Error writing intermediate file"
    {FATAL_OPEN_OBJECT, "HexImage.TheOutputNameOfMinusO"},
    {FATAL_WRITE_OBJECT, "Outputs.AFullDiskLeavesThePreviousOutputsAsTheyWere"},
    {FATAL_OPEN_LISTING, "Listing.TheNameOfMinusLAndAFolderThatTakesNoFile"},
    {FATAL_WRITE_LISTING, "Outputs.AFullDiskLeavesThePreviousOutputsAsTheyWere"},
    {FATAL_READ_SOURCE, nullptr, kDiskFailure},  // "Error reading source file"
    {FATAL_NON_ASCII, "Scanner.RefusedBytesAreFatal"},
    {FATAL_LIBRARY, nullptr, kNoLibrary},  // "Cannot access library '%s'"
    {FATAL_OUTPUT_IS_INPUT, "Outputs.AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten"},
    {FATAL_SAME_OUTPUT, "Outputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {TEXT_WAITING, "Outputs.ARunWaitsForAnotherThatWritesTheSameOutputs"},
    {TEXT_ROLE_OBJECT, "Outputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {TEXT_ROLE_HEX, "Outputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {TEXT_ROLE_SYMBOLS, "Outputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {TEXT_ROLE_LISTING, "Outputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {TEXT_NOT_REGULAR, "Directives.IncludeFilesAndTheirErrors"},
    {USAGE_LINE, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_NO_SOURCE, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_REPEATED, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_NEEDS_PARAMETER, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_INVALID_OPTION, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_CANNOT_OPEN, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_EXTRA_SOURCE, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_INVALID_PARAMETER, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_SYNTAX, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_INVALID_SYMBOL, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_MISSING_QUOTE, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_INVALID_VALUE, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_ALREADY_DEFINED, "Options.UsageErrorsPrintBannerMessageAndUsageWithExitCode2"},
    {USAGE_NOT_REGULAR, "Options.ASourceThatIsNotARegularFileIsRefused"},
    {TEXT_PROCESSOR_NOT_BUILT, "Options.AProcessorWithoutItsBackEndEndsTheRunWithOneError"},
    {TEXT_DEBUG_SEQUENCE, "DebuggingRecords.APassTwoThatMeetsOtherDirectivesIsAnError"},
    {TEXT_BRANCHES_UNSETTLED, "SectionInterface.RelaxationThatNeverSettlesEndsTheRunNamingTheBranch"},
    {TEXT_BRANCH_INTO_ORG, "PassAgreement.TheErrorsThatTakeThePlaceOfTheInternalError"},
};

// The call stands in the initializer of a namespace-scope constant so that it runs during static
// initialization, before main starts the tests; called from inside a test, it would come too late
// for the tests that ran earlier. It must stay below kCoverage: objects of one source file are
// initialized in the order of their definitions, and above it the call would be handed a vector
// that is not yet constructed. The result is kept so that the last test can check it.
const bool kWatched = tarnrt::test::install_message_coverage(kAsmMessages, kCoverage);

// Inputs that print the messages no other behaviour's test reaches: each
// source gives exactly these diagnostics and this exit code.
TEST(Messages, SmallSourcesPrintTheirMessageAndEndWithItsExitCode) {
    // One row is one complete run: what goes in, and everything that must come out. The rows are
    // filled by position, so a new field belongs at the end or every row has to be changed.
    struct Case {
        const char* name;
        // The text is written through C++ escapes, so a doubled backslash reaches the assembler as
        // one. In the zero-byte row "a\\0b" hands over a backslash and the digit 0, not a real
        // zero byte; the zero comes into being only when the assembler reads the escape. A single
        // backslash here would test something else.
        std::string source;
        // The list may be empty: the row that puts .romsize after .vector passes no option at all,
        // so it names no processor. The other rows choose theirs with -p, since what a statement
        // accepts depends on the processor.
        std::vector<std::string> options;
        // These are the whole lines in the order of printing, not fragments to search for. An
        // additional diagnostic, such as a follow-on error on the same line, fails the case just
        // as a missing one does.
        std::vector<std::string> messages;
        // The code is 1 in each row below, as each source ends with an ordinary error. It is still
        // given per row, so that a source with another outcome can be added without changing the
        // loop.
        int exit;
    };
    // The rows that only need some processor share this one. A row whose statement depends on the
    // processor names its own, as incw does with -pZ8 and ldp with -pZ89C50.
    const std::vector<std::string> z180{"-pZ180"};
    // The values sit just past a limit where there is one: octal 400 is 256, one above 255; 9 is
    // no octal digit, so 19o contradicts its suffix; 1.0e999 is far above the largest double,
    // about 1.8e308. The number given to at() is the source line, so it is 2 where a first line
    // only prepares the error. Most messages here are credited to this test in kCoverage; dropping
    // the only row that prints one, such as the .target row for ERR_UNKNOWN_TARGET, makes that
    // entry untrue. E0070 is credited to an Expressions test instead.
    const Case cases[] = {
        {"a hexadecimal escape without digits", " .byte \"a\\xg\"\n", z180,
         {at(1, "TARNASM-E0059 Error: Invalid character escape sequence")}, 1},
        {"an escape above 255", " .byte '\\400'\n", z180,
         {at(1, "TARNASM-E0059 Error: Invalid character escape sequence")}, 1},
        {"a target word no processor has", " .target nothing\n", {"-pZ86C95"},
         {at(1, "TARNASM-E0065 Error: 'nothing' is not a known target name")}, 1},
        {"an octal suffix after a digit 9", " .byte 19o\n", z180,
         {at(1, "TARNASM-E0072 Error: Radix suffix conflicts with preceding digits")}, 1},
        {"the ROM size after a vector", " .vector reset=0\n .romsize 16\n", {},
         {at(2, "TARNASM-E0077 Error: This instruction may not appear after a VECTOR instruction")}, 1},
        {"a zero byte in a string", " .byte \"a\\0b\"\n", z180, {at(1, "TARNASM-E0082 Error: Null in string")}, 1},
        {"a floating-point constant beyond the largest double", " .float 1.0e999\n", z180,
         {at(1, "TARNASM-E0084 Error: Floating-point constant overflow")}, 1},
        {"a working register where a pair must be", " incw r1\n", {"-pZ8"},
         {at(1, "TARNASM-E0089 Error: Expected a register pair specification")}, 1},
        {"a section keyword without its =", " .define one, align 4\n", z180,
         {at(1, "TARNASM-E0100 Error: Expected an assignment (=)")}, 1},
        {"a vector without its =", " .vector reset 0\n", {"-pZ8"},
         {at(1, "TARNASM-E0100 Error: Expected an assignment (=)")}, 1},
        {"a character constant without its closing quote", " .byte 'ab\n", z180,
         {at(1, "TARNASM-E0101 Error: Expected a single quote (')")}, 1},
        {"a repeat count without its bracket", " .byte [3 7\n", z180,
         {at(1, "TARNASM-E0105 Error: Expected a right bracket")}, 1},
        {"a string as a fixed-point number", " .fixed \"x\"\n", z180,
         {at(1, "TARNASM-E0108 Error: Expected a fixed-point expression")}, 1},
        {"a string as a floating-point number", " .float \"x\"\n", z180,
         {at(1, "TARNASM-E0109 Error: Expected a floating-point expression")}, 1},
        {"a listing note that is no string", " .mmsg 5\n", z180,
         {at(1, "TARNASM-E0111 Error: Expected a string expression")}, 1},
        {"two externals added in a vector's address", " .extern e1, e2\n .vector reset=e1+e2\n", {"-pZ8"},
         {at(2, "TARNASM-E0070 Error: Illegal relocatable expression operation")}, 1},
        {"a negated external as a page", " .extern e\n ldp #5-e\n", {"-pZ89C50"},
         {at(2, "TARNASM-E0068 Error: Illegal expression type for address operand")}, 1},
    };
    // The checks in the loop are EXPECT and not ASSERT, so a failing row does not hide the rows
    // after it. As all rows share one test, the row's name in the failure text is what tells them
    // apart.
    for (const Case& c : cases) {
        // Each row gets a run of its own, which is why its line numbers count from 1 whatever its
        // place in the list.
        RunResult r = assemble(c.source, c.options);
        // The comparison sees only what diagnostics() takes out of the output. The full output is
        // therefore added to the failure text, where it shows what else the run printed when an
        // expected line is absent.
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name << "\n" << r.output;
        // This is checked apart from the messages because the right text with the wrong exit code
        // would still mislead a build that looks only at the code.
        EXPECT_EQ(r.exit, c.exit) << c.name;
    }
}

// The table and the tests it names are tied by strings, which the compiler cannot check. Renaming
// a test anywhere in the suite therefore means changing its rows in kCoverage too.
TEST(Messages, EveryMessageHasATestThatPrintsIt) {
    // Without the installation the result below would rest on nothing that was watched, so this is
    // checked first. It does not stop the test, and the faults are listed either way.
    EXPECT_TRUE(kWatched);
    // The faults are gathered into one string, one to a line, so that a single failure shows them
    // all. It stays empty when there are none.
    std::string faults;
    // The two arguments have to be the same as those given to install_message_coverage; with
    // another list, the check would judge rows that were not the ones being watched.
    for (const std::string& f : tarnrt::test::message_coverage_faults(kAsmMessages, kCoverage)) faults += f + "\n";
    // Comparing with an empty string, and not merely testing for emptiness, makes the failure
    // print the text of the faults.
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace tarnasm::test

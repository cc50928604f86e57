// tarnlink's one message table, checked for what a table can get wrong. Each
// kind numbered once from 0 without a gap, and each text's conversions
// against the argument types its constant names, are checked when the table
// compiles (tarnrt::message_table, tarnrt::list_row); each call against its
// constant when the call compiles. Here: every message has a test of the
// behaviour that prints it, or the reason no input reaches it, and each
// listed test does print its message (tarnrt/tests/messagecoverage.h). The
// exact line forms that the IDE's build window reads ("TARNLINK-E0004
// Error: ", "TARNLINK-F0002 Fatal: file x.lk: line 0003: ") are pinned by the
// tests of the behaviours that print them (commands_test.cpp and others).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/driver.h"
#include "tarnlink/linker.h"
#include "tarnlink/messages.h"
#include "tarnlink/report.h"
#include "tarnrt/runexit.h"
#include "tarnrt/tests/messagecoverage.h"

namespace tarnlink::test {
namespace {

using tarnrt::test::MessageCoverage;
using namespace tarnrt::test::why_untested;

// Why no input reaches these messages of the linker's table.
constexpr const char* kNoPower = "the link expressions have no exponentiation operator";
constexpr const char* kEveryTypeKnown =
    "an input that is neither an object nor a library is read as a command file, so no input has an unknown type";
constexpr const char* kVanished =
    "the input was opened when it was classified: printed only when it goes away while the link runs";
constexpr const char* kNoTemporaryFiles = "the linker keeps its state in memory and writes no temporary file";

// For each message, the test of the behaviour that prints it.
const std::vector<MessageCoverage> kCoverage = {
    {LERR_INTERNAL, nullptr, kProgramFault},  // "Internal linker error detected"
    {LERR_WARNING_AS_ERROR, "LinkOptions.WarningSwitches"},
    {LERR_SYNTAX, "LinkExpr.AddressRanges"},
    {LERR_ALREADY_DEFINED, "LinkObjectReader.SameObjectNamedTwiceIsReadTwice"},
    {LERR_UNDEFINED, "LinkExpr.FunctionsOfSpacesAndSections"},
    {LERR_NO_SPACE_IN, "LinkPlacement.ASectionThatFitsNowhereIsError5AtBase0"},
    {LERR_NO_SPACE_FOR, "LinkPlacement.FragmentsGoIntoTheFirstRangeThatHoldsThemElseError6"},
    {LERR_RANGE, "LinkRelocationRecords.FieldsOfLaterFragmentsUseTheirOwnAddress"},
    {LERR_RADIX, "Table/LinkExprError.ReportsOnceAndFails/0"},
    {LERR_RANGES_OVERLAP, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/RangesOverlap"},
    {LERR_END_BELOW_START, "LinkExpr.AddressRanges"},
    {LERR_ENTRY_EXPRESSION, "LinkPass1.OptionLinesQuotedPathsAndCrLf"},
    {LERR_EXPR_OVERFLOW, "Table/LinkExprError.ReportsOnceAndFails/23"},
    {LERR_TYPE_MISMATCH, "LinkExpr.FunctionsOfSpacesAndSections"},
    {LERR_DIV_ZERO, "Table/LinkExprError.ReportsOnceAndFails/7"},
    {LERR_SHIFT_RANGE, "Table/LinkExprError.ReportsOnceAndFails/6"},
    {LERR_NEG_POWER, nullptr, kNoPower},  // "Exponentiation requires a positive power"
    {LERR_MODULUS, "Table/LinkExprError.ReportsOnceAndFails/10"},
    {LERR_FLOAT_OVERFLOW, "Table/LinkExprError.ReportsOnceAndFails/5"},
    {LERR_INT_OVERFLOW, "Table/LinkExprError.ReportsOnceAndFails/2"},
    {LERR_EXPECTED_ADDRESS, "LinkEntryPoint.FromTheOptionOrTheFirstEntrySection"},
    {LERR_EXPECTED_ABSOLUTE, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/BankVectorNotAbsolute"},
    {LERR_EXPECTED_RPAREN, "Table/LinkExprError.ReportsOnceAndFails/18"},
    {LERR_EXPECTED_SECTION, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/OrderNothing"},
    {LERR_EXPECTED_SPACE_OR_SECTION, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/RangeWithoutName"},
    {LERR_EXPECTED_NAME, "Table/LinkExprError.ReportsOnceAndFails/21"},
    {LERR_EXPECTED_ASSIGN, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/DefineWithoutEquals"},
    {LERR_NOT_SPACE, "LinkMap.DiagnosticsOverlapsDefinesAndTheEntryPoint"},
    {LERR_NOT_SECTION, "LinkExpr.FunctionsOfSpacesAndSections"},
    {LERR_NOT_SPACE_OR_SECTION, "Table/LinkExprError.ReportsOnceAndFails/20"},
    {LERR_NOT_COPIED, "LinkExpr.FunctionsOfSpacesAndSections"},
    {LERR_NOT_ASSIGNED, "LinkSections.AssignedSectionsAndTheEmptyPadSection"},
    {LERR_MULTIPLE_SPACES, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/AssignTwice"},
    {LERR_ORDER_SPACES, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/OrderAcrossSpaces"},
    {LERR_MIXED, "LinkSections.AlignmentUnitsAndMixedFragments"},
    {LERR_NOT_BANK_AREA, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/BankUnknownArea"},
    {LERR_EVEN_ADDRESS, "Bytes/LinkRelocation.StoresTheFieldAndChecksItsRange/Even8Odd"},
    {LERR_FRAME_NOT_FOUND, "LinkObjectReader.NoTruncationOrDamageCrashesTheReader"},
    {LERR_FRAME_RECURSION, "Table/LinkFrameOverlay.FramesAtOneCallDepthShareMemory/CallingItself"},
    {LERR_LOCATE_ABSOLUTE, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/LocateAbsolute"},
    {LERR_FORWARD, "LinkPlacement.SymbolValuesAndDefines"},
    {LERR_BANK_VECTOR, "LinkMap.DiagnosticsOverlapsDefinesAndTheEntryPoint"},
    {LERR_BANK_ALIGNMENT, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/BankMisaligned"},
    {LERR_GROUPING, "LinkSections.GroupContainersAndCopies"},
    {LWARN_INTERNAL, nullptr, kProgramFault},  // "Internal linker error detected"
    {LWARN_EXTRA_CHARACTERS, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/ExtraCharacters"},
    {LWARN_ENTRY_IGNORED, "LinkOptions.WarningSwitches"},
    {LWARN_ABSOLUTE_OVERLAPS, "LinkPlacement.AbsoluteCollisionsAreWarnings3And4AndListed"},
    {LWARN_ABSOLUTE_OUTSIDE, "LinkSections.AlignmentUnitsAndMixedFragments"},
    {LWARN_OUTSIDE_RANGE, "LinkCommands.RangesOfSpacesAndSections"},
    {LWARN_RANGE_OVERRIDES_ORDER, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/RangeAfterOrder"},
    {LWARN_ORDER_OVERRIDES_RANGE, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/Accepted"},
    {LWARN_DUPLICATE, "Table/LinkCommandMessages.AreReportedAndTheLinkGoesOn/OrderTwice"},
    {LWARN_FRAME_UNREFERENCED, "LinkObjectReader.NoTruncationOrDamageCrashesTheReader"},
    {LFATAL_INTERNAL, nullptr, kProgramFault},  // "Internal linker error detected"
    {LFATAL_CANCELLED, nullptr, kNoCancel},  // "Link cancelled by user"
    {LFATAL_TEXT, "LinkInputs.LongPathsAreShownByTheirLast28Characters"},
    {LFATAL_INTERNAL_AT, nullptr, kProgramFault},  // "Internal linker error detected (%s,%d)"
    {LFATAL_OUT_OF_MEMORY, nullptr, kMemory},  // "Out of memory (%s)"
    {LFATAL_UNKNOWN_TYPE, nullptr, kEveryTypeKnown},  // "File '%s': unknown type"
    {LFATAL_INCOMPATIBLE, "LinkInputs.ObjectsOfAnotherProcessorAreRefused"},
    {LFATAL_NON_ASCII, "LinkInputs.ClassifiedByTheirFirstBytes"},
    {LFATAL_ALREADY_SPECIFIED, "LinkInputs.ACommandFileNamedTwiceEndsTheLink"},
    {LFATAL_OPEN, nullptr, kVanished},  // "Error opening file '%s'"
    {LFATAL_READ, "LinkInputs.ClassifiedByTheirFirstBytes"},
    {LFATAL_SEEK, nullptr, kDiskFailure},  // "Error positioning file '%s'"
    {LFATAL_MAP_OPEN, "LinkMessages.SmallLinksPrintTheirMessageAndEndWithItsExitCode"},
    {LFATAL_MAP_WRITE, "LinkOutputs.AFullDiskLeavesThePreviousOutputsAsTheyWere"},
    {LFATAL_OUTPUT_OPEN, "LinkOutputs.AnOutputThatCannotBeWrittenIsFatal14"},
    {LFATAL_OBJECT_WRITE, "LinkOutputs.AFullDiskLeavesThePreviousOutputsAsTheyWere"},
    {LFATAL_TEMP_OPEN, nullptr, kNoTemporaryFiles},  // "Error opening temporary file '%s'"
    {LFATAL_TEMP_READ, nullptr, kNoTemporaryFiles},  // "Error reading from temporary file '%s'"
    {LFATAL_TEMP_WRITE, nullptr, kNoTemporaryFiles},  // "Error writing to temporary file '%s'"
    {LFATAL_LIBRARY_OPEN, nullptr, kVanished},  // "Error opening library file '%s'"
    {LFATAL_LIBRARY_READ, nullptr, kDiskFailure},  // "Error reading from library file '%s'"
    {LFATAL_LIBRARY_SEEK, nullptr, kDiskFailure},  // "Error positioning library file '%s'"
    {LFATAL_LIBRARY_CORRUPT, "Table/LinkCorruptLibrary.EndsWithFatal22/NoHeaderEnd"},
    {LFATAL_OUTPUT_IS_INPUT, "LinkOutputs.AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten"},
    {LFATAL_SAME_OUTPUT, "LinkOutputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {LFATAL_SYMBOLS_WRITE, "LinkOutputs.AFullDiskLeavesThePreviousOutputsAsTheyWere"},
    {LTEXT_WAITING, "LinkOutputs.ALinkWaitsForAnotherThatWritesTheSameOutputs"},
    {LTEXT_ROLE_HEX, "LinkOutputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {LTEXT_ROLE_SYMBOLS, "LinkOutputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {LTEXT_ROLE_LINKED, "LinkOutputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {LTEXT_ROLE_MAP, "LinkOutputs.TwoOutputsOfOneFileAreRefusedNamingBoth"},
    {LUSAGE_LINE, "Table/LinkUsageErrors.PrintBannerMessageAndUsageAndExitWith2/DashAlone"},
    {LUSAGE_NEEDS_PARAMETER, "Table/LinkPass1Error.IsFatalWithFileAndLine/EntryMissing"},
    {LUSAGE_REPEATED, "Table/LinkPass1Error.IsFatalWithFileAndLine/OptionRepeated"},
    {LUSAGE_INVALID_OPTION, "Table/LinkPass1Error.IsFatalWithFileAndLine/InvalidOption"},
    {LUSAGE_NO_INPUT, "Table/LinkUsageErrors.PrintBannerMessageAndUsageAndExitWith2/NoArguments"},
    {LUSAGE_CANNOT_OPEN, "LinkInputs.LongPathsAreShownByTheirLast28Characters"},
    {LUSAGE_NOT_REGULAR, "LinkInputs.WhatIsNotARegularFileIsRefused"},
    {LCMD_PLACE, "LinkInputs.LongPathsAreShownByTheirLast28Characters"},
    {LCMD_SYNTAX, "Table/LinkPass1Error.IsFatalWithFileAndLine/GroupWithoutEquals"},
    {LCMD_EXTRA_CHARACTERS, "Table/LinkPass1Error.IsFatalWithFileAndLine/TwoFilesOnALine"},
    {LCMD_MISSING_MAP_NAME, "Table/LinkPass1Error.IsFatalWithFileAndLine/MapNameMissing"},
    {LCMD_MISSING_OBJECT_NAME, "Table/LinkPass1Error.IsFatalWithFileAndLine/ObjectNameMissing"},
    {LCMD_INVALID_MAP_NAME, "Table/LinkPass1Error.IsFatalWithFileAndLine/MapNameInvalid"},
    {LCMD_INVALID_OBJECT_NAME, "Table/LinkPass1Error.IsFatalWithFileAndLine/ObjectNameInvalid"},
    {LCMD_LINE_TOO_LONG, "Table/LinkPass1Error.IsFatalWithFileAndLine/ALineTooLongIsRefusedWhole"},
};

const bool kWatched = tarnrt::test::install_message_coverage(kLnkMessages, kCoverage);

// Inputs that print the messages no other behaviour's test reaches: each
// link gives exactly these diagnostics and this exit code, and leaves no
// unfinished map in the folder.
TEST(LinkMessages, SmallLinksPrintTheirMessageAndEndWithItsExitCode) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> messages;
        int exit;
        std::vector<std::string> files;  // in the folder afterwards
    };
    const Case cases[] = {
        {"a map in a folder that does not exist",
         {"-q", "-a", "-m", "missing/x.map", "-o", "x.hex", "m.o"},
         {"TARNLINK-F0012 Fatal: Error opening map file 'missing/x.map': No such file or directory"},
         15,
         {"m.o", "taken.d"}},
        {"a map whose name is a folder's",
         {"-q", "-a", "-m", "taken.d", "-o", "x.hex", "m.o"},
         {"TARNLINK-F0012 Fatal: Error opening map file 'taken.d': Is a directory"},
         15,
         {"m.o", "taken.d"}},  // refused before anything is written
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("m.o", simpleModule({"m"}, {}));
        std::filesystem::create_directory("taken.d");
        RunResult r = run_linker(c.args);
        EXPECT_EQ(r.diagnostics(), c.messages) << c.name << "\n" << r.output;
        EXPECT_EQ(r.exit, c.exit) << c.name;
        EXPECT_EQ(dir.files(), c.files) << c.name;
    }
}

// A routine's bare number is printed only from a row of its own that takes
// no values: one without a row (never message 0's text in its place) or
// whose text takes values is an internal error.
TEST(LinkMessages, ABareNumberWithoutARowOrWithValuesIsAnInternalError) {
    for (int number : {999, -2, LERR_ALREADY_DEFINED.number()}) {
        std::string output;
        Linker lk;
        lk.console_capture = &output;
        lnk_run_start(lk);
        EXPECT_THROW(lnk_report_error(lk, number), tarnrt::RunExit);
        EXPECT_EQ(output, "TARNLINK-F0003 Fatal: Internal linker error detected (tarnlinkmsg," +
                              std::to_string(number) + ")\n");
    }
}

TEST(LinkMessages, EveryMessageHasATestThatPrintsIt) {
    EXPECT_TRUE(kWatched);
    std::string faults;
    for (const std::string& f : tarnrt::test::message_coverage_faults(kLnkMessages, kCoverage)) faults += f + "\n";
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace tarnlink::test

// For every message of qvladder's table, the test of the behaviour that
// prints it, or the reason no input reaches it (tarnrt/tests/messagecoverage.h):
// every row has its entry, and each listed test does print its message. The
// list is one for both test programs: each watches the tests it runs, and a
// message another program's test prints is listed here as printed there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvladder/messages.h"
#include "tarnrt/tests/messagecoverage.h"

#ifndef QV_MESSAGE_PROGRAM
#error "QV_MESSAGE_PROGRAM names the test program: 0 qvladder_tests, 1 qvladder_e2e_tests"
#endif

namespace qvladder {
namespace {

using tarnrt::test::MessageCoverage;
using namespace tarnrt::test::why_untested;

// The test programs: the compiler's units, and whole builds with the kit's
// tools.
enum Program { kUnit = 0, kWhole = 1 };
constexpr Program kThisProgram = Program(QV_MESSAGE_PROGRAM);
constexpr const char* kProgramNames[] = {"qvladder_tests", "qvladder_e2e_tests"};

// Why no test reaches these messages.
constexpr const char* kNoPath = "the table keeps the number, but no statement of the compiler reports it";
constexpr const char* kStatesFillFirst =
    "a machine may hold 8192 states, as many as the program's table: the table is full first (Symbol Table Full)";
constexpr const char* kCalledByName =
    "a call names a function machine, never its number: the calling machine called by its name is "
    "Invalid function name";
constexpr const char* kChildRun =
    "printed by a build that BuildGuard's tests run as a program of its own, whose messages no observer here sees";
constexpr const char* kDriverRun =
    "printed by a build that Driver's tests run as a program of its own, whose messages no observer here sees";
constexpr const char* kFarewell =
    "written by the clean-up of a build that BuildGuard's tests interrupt (the line is ready before any signal "
    "comes and is no printed message); those tests read it";

struct Entry {
    template <tarnrt::MessageKind K, typename... A>
    Entry(tarnrt::Message<K, A...> m, Program program_, const char* test, const char* reason = nullptr)
        : coverage(m, test, reason), program(program_) {}
    MessageCoverage coverage;
    Program program;
};

const std::vector<Entry> kEntries = {
    {kMsgNone, kUnit, "Modules.TheCounterStopsInsteadOfWrapping"},
    {kMsgEndOfFile, kUnit, "Preprocessor.FatalErrors"},
    {kMsgNotRecognized, kUnit, "Preprocessor.AMacroOfAValuelessNameAtTheStartOfAToken"},
    {kMsgRedeclared, kUnit, "SymbolScope.LocalsHideGlobalsAndIoIsVisibleEverywhere"},
    {kMsgTableFull, kUnit, "SymbolLimits.FullTablesEndTheRun"},
    {kMsgHeapOverflow, kUnit, nullptr, kMemory},  // "Heap overflow for"
    {kMsgNotDeclared, kUnit, "Variables.UndeclaredNamesAndUse"},
    {kMsgSyntax, kUnit, "MessageLines.LongLinesAreCutAt1023"},
    {kMsgInvalidDisplay, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgInvalidIndex, kUnit, "Declarations.MessagesOfBadDefinitions"},
    {kMsgMissing, kUnit, "TokenReader.ExpectTokenMessages"},
    {kMsgStateNotCurrent, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgInitialAssignment, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgInvalidType, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgCommandNotRecognized, kUnit, "Declarations.MessagesOfBadDefinitions"},
    {kMsgTokenBufferFull, kUnit, nullptr, kNoPath},  // "Token buffer full"
    {kMsgLabelDefined, kUnit, "Robustness.RandomProgramsEndWithMessagesOnly"},
    {kMsgFileNotFound, kUnit, "Modules.AModuleThatCannotBeCreatedEndsTheRun"},
    {kMsgLabelNotFound, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgTooManyStates, kUnit, nullptr, kStatesFillFirst},  // "Too many states in current machine"
    {kMsgNoMemory, kUnit, "SymbolAllocation.ImagesFillBanksAndShareFiles"},
    {kMsgInvalidFunctionName, kUnit, "Robustness.RandomProgramsEndWithMessagesOnly"},
    {kMsgOutOfRange, kUnit, "States.NumbersDuplicatesAndOrder"},
    {kMsgTooManyArguments, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgInvalidArgument, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgRedeclaredDefinition, kUnit, "Declarations.MessagesOfBadDefinitions"},
    {kMsgInvalidMask, kUnit, nullptr, kNoPath},  // "Invalid display mask -"
    {kMsgStringTableFull, kUnit, "SymbolLimits.FullTablesEndTheRun"},
    {kMsgStringAreaOverflow, kUnit, "SymbolLimits.FullTablesEndTheRun"},
    {kMsgDefineTableFull, kUnit, nullptr, kNoPath},  // "Internal define table full"
    {kMsgInvalidPicture, kUnit, "Tables.APictureThatCannotBeReadEndsTheImages"},
    {kMsgInternal, kUnit, "SourceChain.PushAndPop"},
    {kMsgMisplaced, kUnit, "Statements.MessagesOfFaultyStatements"},
    {kMsgInvalidInitialization, kUnit, "Declarations.MessagesOfBadDefinitions"},
    {kMsgRecursiveCall, kUnit, nullptr, kCalledByName},  // "Invalid recursive call -"
    {kMsgRedeclaredState, kUnit, "States.NumbersDuplicatesAndOrder"},
    {kMsgDirective, kUnit, "Preprocessor.ErrorDirectiveShowsAtMost254Characters"},
    {kMsgBuild, kWhole, "LinkPasses.TheExternalsModuleLinksItsObjects"},
    {kMsgInvalidName, kUnit, "SymbolScope.SymbolNames"},
    {kMsgInvalidProtocolType, kUnit, "Declarations.SectionsFillTheTables"},
    {kMsgCorruptTable, kUnit, nullptr, kProgramFault},  // "[Error] %s(%d): internal string/const table corrupted\n"
    {kMsgUsedNotDefined, kUnit, "Declarations.LocalAndGlobalDeclarationsOfAMachine"},
    {kMsgBanner, kUnit, "Options.UsageAndInvalidParameters"},
    {kMsgCopyright, kUnit, "Options.UsageAndInvalidParameters"},
    {kMsgUsage, kUnit, "Options.UsageAndInvalidParameters"},
    {kMsgInvalidParameter, kUnit, "Options.UsageAndInvalidParameters"},
    {kMsgSourceFile, kUnit, "Machines.LadderMachinesWithTheirMarkers"},
    {kMsgPass1, kUnit, "Machines.LadderMachinesWithTheirMarkers"},
    {kMsgNoErrors, kUnit, "Summary.CountsAndPlurals"},
    {kMsgErrorCounts, kUnit, "Summary.CountsAndPlurals"},
    {kMsgPass2, kWhole, "LinkPasses.AFailedBuildMakesNoImage"},
    {kMsgAborted, kUnit, nullptr, kProgramFault},  // "  -- Aborted: internal error --\n"
    {kMsgDirectiveText, kUnit, "Preprocessor.MsgPrintsItsText"},
    {kMsgSizesHeading, kWhole, "LinkPasses.KeepingTheIntermediatesAndListingTheSizes"},
    {kMsgModuleSize, kWhole, "LinkPasses.KeepingTheIntermediatesAndListingTheSizes"},
    {kMsgModuleGap, kWhole, "LinkPasses.KeepingTheIntermediatesAndListingTheSizes"},
    {kMsgModuleName, kWhole, "LinkPasses.KeepingTheIntermediatesAndListingTheSizes"},
    {kMsgRamOverflow, kWhole, "LinkPasses.ImagesNamedAfterTheSourceAndOptionsOfTheAssembler"},
    {kMsgEpromUsed, kWhole, "LinkPasses.ARunLeavesTheImagesAndTheListing"},
    {kMsgFlashUsed, kWhole, "LinkPasses.ARunLeavesTheImagesAndTheListing"},
    {kMsgRamUsed, kWhole, "LinkPasses.ARunLeavesTheImagesAndTheListing"},
    {kMsgCannotExecute, kUnit, "RunProcess.ExitCodesAndFailures"},
    {kMsgSystemError, kUnit, "RunProcess.ExitCodesAndFailures"},
    {kMsgWaitingForBuild, kUnit, nullptr, kChildRun},  // "Waiting: another build of this project is running in %s\n"
    {kMsgInterrupted, kUnit, nullptr, kFarewell},  // "  -- Aborted: interrupted --\n"
    {kMsgToolEndedBySignal, kUnit, "RunProcess.ExitCodesAndFailures"},
    {kMsgFileAndReason, kWhole, "LinkPasses.AFailedBuildMakesNoImage"},
    {kMsgNotAsciiName, kUnit, nullptr, kChildRun},  // "%s: a name with non-ASCII characters, which tarnasm and tarnlink do not take"
    {kMsgNotRegularFile, kUnit, nullptr, kDriverRun},  // "%s (not a regular file)"
    {kMsgSourceIsBuildFile, kUnit, nullptr, kDriverRun},  // "%s, a file the build writes, is the source file %s"
    {kMsgPictureIsBuildFile, kUnit, nullptr, kDriverRun},  // "%s, a file the build writes, is the picture file %s"
    {kMsgOutOfMemory, kWhole, "BuildGuard.ABuildOutOfMemorySaysSoAndLeavesNoWorkFiles"},
    {kMsgBaseNameTooLong, kUnit, nullptr, kChildRun},  // "%s: a name of %d characters before its extension, ..."
};

std::vector<MessageCoverage> ListOfThisProgram() {
    static const std::string elsewhere[] = {std::string("printed by a test of ") + kProgramNames[kUnit],
                                            std::string("printed by a test of ") + kProgramNames[kWhole]};
    std::vector<MessageCoverage> list;
    for (const Entry& e : kEntries) {
        MessageCoverage c = e.coverage;
        if (c.test && e.program != kThisProgram) {
            c.test = nullptr;
            c.reason = elsewhere[e.program].c_str();
        }
        list.push_back(c);
    }
    return list;
}

const std::vector<MessageCoverage> kCoverage = ListOfThisProgram();
const bool kWatched = tarnrt::test::install_message_coverage(kQvMessages, kCoverage);

TEST(Messages, EveryMessageHasATestThatPrintsIt) {
    EXPECT_TRUE(kWatched);
    std::string faults;
    for (const std::string& f : tarnrt::test::message_coverage_faults(kQvMessages, kCoverage)) faults += f + "\n";
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace qvladder

// Every text qvladder prints as a message, defined once: the numbered texts
// of the compiler message lines, the error lines the tables module prints in
// that form itself, and the lines of the run (usage, progress, memory
// summary, a child that cannot start). Code names a message by its constant;
// the formatting of a message line lives with the reporters (diagnostics.h).
#pragma once

#include <cstddef>

#include "qvladder/console.h"

namespace qvladder {

// The numbers 0 to 38 are those of the compiler message lines: a
// diagnostic's number is its place in the table the reporters take. The lines
// printed as they stand are numbered from 100 on; those numbers are never
// shown.
enum Msg : int {
    kMsgNone = 0,
    kMsgEndOfFile = 1,
    kMsgNotRecognized = 2,
    kMsgRedeclared = 3,
    kMsgTableFull = 4,
    kMsgHeapOverflow = 5,
    kMsgNotDeclared = 6,
    kMsgSyntax = 7,
    kMsgInvalidDisplay = 8,
    kMsgInvalidIndex = 9,
    kMsgMissing = 10,
    kMsgStateNotCurrent = 11,
    kMsgInitialAssignment = 12,
    kMsgInvalidType = 13,
    kMsgCommandNotRecognized = 14,
    kMsgTokenBufferFull = 15,
    kMsgLabelDefined = 16,
    kMsgFileNotFound = 17,
    kMsgLabelNotFound = 18,
    kMsgTooManyStates = 19,
    kMsgNoMemory = 20,
    kMsgInvalidFunctionName = 21,
    kMsgOutOfRange = 22,
    kMsgTooManyArguments = 23,
    kMsgInvalidArgument = 24,
    kMsgRedeclaredDefinition = 25,
    kMsgInvalidMask = 26,
    kMsgStringTableFull = 27,
    kMsgStringAreaOverflow = 28,
    kMsgDefineTableFull = 29,
    kMsgInvalidPicture = 30,
    kMsgInternal = 31,
    kMsgMisplaced = 32,
    kMsgInvalidInitialization = 33,
    kMsgRecursiveCall = 34,
    kMsgRedeclaredState = 35,
    kMsgDirective = 36,
    kMsgBuild = 37,
    kMsgInvalidName = 38,

    // Error lines of the tables module: file, line and name are filled in.
    kMsgInvalidProtocolType = 100,
    kMsgCorruptTable,
    kMsgUsedNotDefined,

    // Usage.
    kMsgBanner,
    kMsgCopyright,
    kMsgUsage,
    kMsgInvalidParameter,

    // Progress of a run.
    kMsgSourceFile,
    kMsgPass1,
    kMsgNoErrors,
    kMsgErrorCounts,
    kMsgPass2,
    kMsgAborted,
    kMsgDirectiveText,

    // Module sizes and the memory summary.
    kMsgSizesHeading,
    kMsgModuleSize,
    kMsgModuleGap,
    kMsgModuleName,
    kMsgRamOverflow,
    kMsgEpromUsed,
    kMsgFlashUsed,
    kMsgRamUsed,

    // A child program that cannot be started.
    kMsgCannotExecute,
    kMsgSystemError,

    // The build of a project folder and the names its tools take.
    kMsgWaitingForBuild,
    kMsgNotAsciiName,
};

// How a message reaches the output.
enum class MessageKind {
    Diagnostic,  // a numbered text in a compiler message line, through the reporters
    ErrorLine,   // a whole error line, printed and counted as an error
    Usage,       // banner, usage and invalid parameters
    Progress,    // the run's progress and summary lines
    Memory,      // module sizes and memory use
    Child,       // a child program that cannot be started
    Build,       // the build of the folder, and names the tools cannot take
};

struct MessageRow {
    Msg number;
    MessageKind kind;
    const char* text;  // as printed; the placeholders are filled in order
};

constexpr int kDiagnosticCount = 39;
extern const MessageRow MessageTable[];
extern const size_t kMessageTableSize;

// The text of a message; the empty text for a number not in the table.
const char* MessageText(Msg number);

// Prints a message that is not a compiler message line, its placeholders
// filled in order.
template <class... Args>
void PrintMessage(const Console& out, Msg message, Args... args) {
    if constexpr (sizeof...(Args) == 0)
        out.print(MessageText(message));
    else
        out.print(Format(MessageText(message), args...));
}

}  // namespace qvladder

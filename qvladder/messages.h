// Every text qvladder prints as a message, defined once: the numbered texts
// of the compiler message lines, the error lines the tables module prints in
// that form itself, and the lines of the run (usage, progress, memory
// summary, a child that cannot start). Code names a message by its constant;
// the formatting of a message line lives with the reporters (diagnostics.h).
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "qvladder/console.h"
#include "tarnrt/diag.h"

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
};

// A message whose text takes values of the types A..., in order (a compiler
// message line takes none: the reporters add its argument). The calls take
// the values as those types, and the table row of its number refuses at
// compile time a text whose conversions do not take them.
template <typename... A>
struct Message {
    Msg number;
    constexpr operator Msg() const
        requires(sizeof...(A) == 0)
    {
        return number;
    }
};

// Error lines of the tables module: file, line and (where it says one) name
// are filled in.
inline constexpr Message<const char*, int, const char*> kMsgInvalidProtocolType{Msg(100)};
inline constexpr Message<const char*, int> kMsgCorruptTable{Msg(101)};
inline constexpr Message<const char*, int, const char*> kMsgUsedNotDefined{Msg(102)};

// Usage.
inline constexpr Message<> kMsgBanner{Msg(103)};
inline constexpr Message<> kMsgCopyright{Msg(104)};
inline constexpr Message<> kMsgUsage{Msg(105)};
inline constexpr Message<const char*> kMsgInvalidParameter{Msg(106)};

// Progress of a run.
inline constexpr Message<const char*> kMsgSourceFile{Msg(107)};
inline constexpr Message<> kMsgPass1{Msg(108)};
inline constexpr Message<> kMsgNoErrors{Msg(109)};
inline constexpr Message<const char*, const char*, const char*, const char*> kMsgErrorCounts{Msg(110)};
inline constexpr Message<> kMsgPass2{Msg(111)};
inline constexpr Message<> kMsgAborted{Msg(112)};
inline constexpr Message<const char*> kMsgDirectiveText{Msg(113)};

// Module sizes and the memory summary.
inline constexpr Message<> kMsgSizesHeading{Msg(114)};
inline constexpr Message<int, int> kMsgModuleSize{Msg(115)};
inline constexpr Message<int> kMsgModuleGap{Msg(116)};
inline constexpr Message<const char*> kMsgModuleName{Msg(117)};
inline constexpr Message<int, long> kMsgRamOverflow{Msg(118)};
inline constexpr Message<long> kMsgEpromUsed{Msg(119)};
inline constexpr Message<long> kMsgFlashUsed{Msg(120)};
inline constexpr Message<int, long> kMsgRamUsed{Msg(121)};

// A child program that cannot be started.
inline constexpr Message<const char*> kMsgCannotExecute{Msg(122)};
inline constexpr Message<int, const char*> kMsgSystemError{Msg(123)};

// The argument of a compiler message line that names a file and the system's
// reason why it could not be written.
inline constexpr Message<const char*, const char*> kMsgFileAndReason{Msg(124)};
inline constexpr Message<const char*> kMsgNotRegularFile{Msg(128)};
// What an interrupted build says as it ends.
inline constexpr Message<> kMsgInterrupted{Msg(129)};

// The build of a project folder and the names its tools take.
inline constexpr Message<const char*> kMsgWaitingForBuild{Msg(125)};
inline constexpr Message<const char*> kMsgNotAsciiName{Msg(126)};
inline constexpr Message<const char*, const char*> kMsgSourceIsBuildFile{Msg(127)};

// How a message reaches the output.
enum class MessageKind {
    Diagnostic,  // a numbered text in a compiler message line, through the reporters
    ErrorLine,   // a whole error line, printed and counted as an error
    Usage,       // banner, usage and invalid parameters
    Progress,    // the run's progress and summary lines
    Memory,      // module sizes and memory use
    Child,       // a child program that cannot be started
    Argument,    // the text a compiler message line carries, with its values filled in
    Build,       // the build of the project folder
};

struct MessageRow {
    Msg number;
    MessageKind kind;
    const char* text;  // as printed; the placeholders are filled in order
    int arguments;     // how many values the text takes
};

// The table row of message `m`; a text whose printf conversions do not take
// the message's value types does not compile (tarnrt::format_takes).
template <typename... A>
consteval MessageRow Row(Message<A...> m, MessageKind kind, const char* text) {
    if (!tarnrt::format_takes<A...>(text)) throw "the text's conversions do not take the message's value types";
    return MessageRow{m.number, kind, text, int(sizeof...(A))};
}
consteval MessageRow Row(Msg number, MessageKind kind, const char* text) { return Row(Message<>{number}, kind, text); }

constexpr int kDiagnosticCount = 39;
extern const MessageRow MessageTable[];
extern const size_t kMessageTableSize;

// The text of a message; the empty text for a number not in the table.
const char* MessageText(Msg number);

// The text of a message with its values filled in.
template <typename... A>
std::string MessageString(Message<A...> message, std::type_identity_t<A>... args) {
    if constexpr (sizeof...(A) == 0)
        return MessageText(message.number);
    else
        return Format(MessageText(message.number), args...);
}

// Prints a message that is not a compiler message line.
template <typename... A>
void PrintMessage(const Console& out, Message<A...> message, std::type_identity_t<A>... args) {
    out.print(MessageString(message, args...));
}

}  // namespace qvladder

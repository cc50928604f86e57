// Every diagnostic of qvladder: a number into one message table with an
// argument text, printed as one compiler message line. The line forms are the
// contract with the IDE's output classifier, which counts the lines and jumps
// to the named file and line (or ladder diagram and rung).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

struct Compiler;

constexpr int kMessageCount = 39;
extern const std::array<const char*, kMessageCount> MessageTable;

// Message numbers used by name in the code.
enum Msg : int {
    kMsgNone = 0,
    kMsgEndOfFile = 1,
    kMsgNotRecognized = 2,
    kMsgRedeclared = 3,
    kMsgTableFull = 4,
    kMsgHeapOverflow = 5,
    kMsgNotDeclared = 6,
    kMsgSyntax = 7,
    kMsgInvalidIndex = 9,
    kMsgMissing = 10,
    kMsgCommandNotRecognized = 14,
    kMsgTokenBufferFull = 15,
    kMsgFileNotFound = 17,
    kMsgNoMemory = 20,
    kMsgOutOfRange = 22,
    kMsgStringTableFull = 27,
    kMsgStringAreaOverflow = 28,
    kMsgInvalidPicture = 30,
    kMsgInternal = 31,
    kMsgRedeclaredState = 35,
    kMsgDirective = 36,
    kMsgBuild = 37,
    kMsgInvalidName = 38,
};

// Token codes that the argument preparation knows about.
constexpr unsigned char kCodeEndOfLine = 0xAB;
constexpr unsigned char kCodeSeparator = 0xA1;

struct Diagnostics {
    int32_t errors = 0;
    int32_t warnings = 0;
    // The source-position chain: the current file's name first, then each
    // include point ("NAME(line)"), the innermost first.
    std::vector<std::string> sourceChain;
    int32_t currentLine = 0;
    // Line of the IF or ELSIF whose condition is being compiled; 0 when unset.
    int32_t statementLine = 0;
    bool ladderMode = false;
    std::string rungFile;
    int32_t rungLine = 0;
};

// A recoverable error: prints and counts the line, copies it into the current
// module, skips the token cursor to the next line and unwinds to the
// innermost recovery point.
[[noreturn]] void ReportError(Compiler& c, int message, std::string_view argument);
// A fatal error at the current position, with the include chain.
[[noreturn]] void ReportFatal(Compiler& c, int message, std::string_view argument);
// A fatal error while tokenising, opening files or building: the line shown is
// the current line plus one; no include chain.
[[noreturn]] void ReportFatalAtNextLine(Compiler& c, int message, std::string_view argument);
// Prints and counts an error line and returns; with nextLine the line shown is
// the current line plus one.
void ReportErrorNoUnwind(Compiler& c, int message, std::string_view argument, bool nextLine);
// Prints and counts a warning naming the given file and line.
void ReportWarning(Compiler& c, std::string_view file, int line, int message, std::string_view argument);

// The source-position chain, kept by the token consumers at the file-start and
// file-end tokens.
void PushSourceFile(Compiler& c, std::string_view name);
void PopSourceFile(Compiler& c);
// The current file name; with printChain the include chain is printed first
// when there is one.
std::string CurrentSourceFile(Compiler& c, bool printChain);
// Makes `name` the only entry of the chain (empty name: an empty chain).
void SetSourceFile(Compiler& c, std::string_view name);

// Ladder mode: messages name the diagram and rung instead of the file.
void EnterLadderMode(Compiler& c, std::string_view rungFile);
void LeaveLadderMode(Compiler& c);

// The end-of-pass summary ("  -- No errors --" or the counts).
std::string SummaryLine(int32_t errors, int32_t warnings);

}  // namespace qvladder

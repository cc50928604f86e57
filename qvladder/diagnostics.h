// Every diagnostic of qvladder: a message of the one message table
// (messages.h) with an argument text, printed as one compiler message line. The line forms are the
// contract with the IDE's output classifier, which counts the lines and jumps
// to the named file and line (or ladder diagram and rung).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qvladder/messages.h"

namespace qvladder {

struct Compiler;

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
[[noreturn]] void ReportError(Compiler& c, Diagnostic message, std::string_view argument);
// A fatal error at the current position, with the include chain.
[[noreturn]] void ReportFatal(Compiler& c, Diagnostic message, std::string_view argument);
// A fatal error while tokenising, opening files or building: the line shown is
// the current line plus one; no include chain.
[[noreturn]] void ReportFatalAtNextLine(Compiler& c, Diagnostic message, std::string_view argument);
// Prints and counts an error line and returns; with nextLine the line shown is
// the current line plus one.
void ReportErrorNoUnwind(Compiler& c, Diagnostic message, std::string_view argument, bool nextLine);
// Prints and counts a warning naming the given file and line.
void ReportWarning(Compiler& c, std::string_view file, int line, Diagnostic message, std::string_view argument);
// Prints and counts one of the error lines that name a symbol's file and line
// themselves (MessageKind::ErrorLine), and its name where the text says it.
void ReportErrorLine(Compiler& c, tarnrt::ErrorLine<const char*, int, const char*> message, const std::string& file, int line,
                     const std::string& name);
void ReportErrorLine(Compiler& c, tarnrt::ErrorLine<const char*, int> message, const std::string& file, int line);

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

/*
 * Builds the compiler's messages, prints them on its console and keeps the error and warning
 * counts. The reporters differ in how they leave: ReportError throws RecoverableError, the fatal
 * ones throw ExitRequest, and the others return to the caller. CurrentParts takes the position
 * from the ladder state or from the source chain, which PushSourceFile and PopSourceFile maintain
 * with the current file in front.
 */
#include "qvladder/diagnostics.h"

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/errors.h"
#include "qvladder/tokens.h"
#include "platform/path.h"

namespace qvladder {

namespace {

// Applies to ReportError and the fatal messages, before the line break is added.
constexpr size_t kLineLimit = 1023;

// The argument as shown: an argument taken straight from the token buffer
// shows the token's text (its code byte skipped), and the text ends at the end
// of its line or statement.
std::string PrepareArgument(std::string_view arg, bool skipCode, bool cutAtSeparator) {
    if (skipCode && !arg.empty()) {
        auto first = static_cast<unsigned char>(arg[0]);
        // A first byte of 0x80 or above is taken as a token code and dropped. An end-of-line code
        // stays, so that the loop below stops at once and the argument comes out empty.
        if ((first & 0x80) && first != kCodeEndOfLine) arg.remove_prefix(1);
    }
    size_t end = 0;
    while (end < arg.size()) {
        auto ch = static_cast<unsigned char>(arg[end]);
        if (ch == 0 || ch == kCodeEndOfLine || (cutAtSeparator && ch == kCodeSeparator)) break;
        ++end;
    }
    return std::string(arg.substr(0, end));
}

std::string Limit(std::string text) {
    if (text.size() > kLineLimit) text.resize(kLineLimit);
    return text;
}

struct LineParts {
    std::string label;
    std::string file;
    int line = 0;
    std::string suffix;
};

// Label, file, line and suffix of a message at the current position.
LineParts CurrentParts(Compiler& c, bool printChain, bool plusOne) {
    LineParts p;
    Diagnostics& d = c.diag;
    // In ladder mode the rung's file and line lead the message, and the current line follows it in
    // brackets.
    if (d.ladderMode) {
        p.label = "Ladder";
        p.file = d.rungFile;
        p.line = d.rungLine;
        p.suffix = Format(" (%d)", d.currentLine);
        return p;
    }
    p.label = "Error";
    // May print the include chain as a side effect, so this must run before the message itself is
    // printed.
    p.file = CurrentSourceFile(c, printChain);
    // Prefers the line recorded for the statement, when there is one, over the line reached so
    // far.
    p.line = d.statementLine > 0 ? d.statementLine : d.currentLine;
    if (plusOne) ++p.line;
    return p;
}

std::string Body(Diagnostic message, const std::string& argument) {
    std::string text = tarnrt::message_text(kQvMessages, message);
    if (message != kMsgNone) text += ' ';
    return text + argument;
}

[[noreturn]] void Fatal(Compiler& c, Diagnostic message, const std::string& argument, bool atNextLine) {
    // The variant for the next line leaves out the include chain.
    LineParts p = CurrentParts(c, !atNextLine, atNextLine);
    if (p.line == 0) p.line = 1;
    std::string line = Limit(Format("[Fatal %s] %s(%d): ", p.label.c_str(), p.file.c_str(), p.line) +
                             Body(message, argument) + p.suffix);
    c.console.print("\n" + line + "\n");
    // The message also goes out through EmitErrorComment, and the console is flushed before the
    // exception ends the run.
    EmitErrorComment(c, line);
    c.console.flush();
    throw ExitRequest{1};
}

}  // namespace

void ReportError(Compiler& c, Diagnostic message, std::string_view argument) {
    LineParts p = CurrentParts(c, true, false);
    // The argument may point into the token buffer, so its text is copied into the line before the
    // cursor moves.
    std::string line = Limit(Format("[%s] %s(%d): ", p.label.c_str(), p.file.c_str(), p.line) +
                             Body(message, PrepareArgument(argument, true, true)) + p.suffix);
    c.console.print(line + "\n");
    EmitErrorComment(c, line);
    // Done before the throw, so that whoever catches the exception resumes at the next line.
    SkipToNextLine(c);
    ++c.diag.errors;
    throw RecoverableError{};
}

void ReportFatal(Compiler& c, Diagnostic message, std::string_view argument) {
    Fatal(c, message, PrepareArgument(argument, true, true), false);
}

void ReportFatalAtNextLine(Compiler& c, Diagnostic message, std::string_view argument) {
    Fatal(c, message, PrepareArgument(argument, false, true), true);
}

void ReportErrorNoUnwind(Compiler& c, Diagnostic message, std::string_view argument, bool nextLine) {
    // Ladder mode ignores nextLine, since its position comes from the rung.
    LineParts p = c.diag.ladderMode ? CurrentParts(c, false, false) : CurrentParts(c, true, nextLine);
    // Unlike in ReportError, the line is not shortened, the argument keeps its first byte and
    // separators, and no error comment is emitted.
    std::string line = Format("[%s] %s(%d): ", p.label.c_str(), p.file.c_str(), p.line) +
                       Body(message, PrepareArgument(argument, false, false)) + p.suffix;
    c.console.print(line + "\n");
    ++c.diag.errors;
}

// The caller supplies file and line, so a warning can point away from the current position.
void ReportWarning(Compiler& c, std::string_view file, int line, Diagnostic message, std::string_view argument) {
    std::string text = tarnrt::message_text(kQvMessages, message);
    std::string sep = message == kMsgNone ? "" : " ";
    c.console.print(Format("[Warning] %.*s(%d): ", static_cast<int>(file.size()), file.data(), line) + text +
                    sep + PrepareArgument(argument, true, true) + " \n");
    ++c.diag.warnings;
}

void ReportErrorLine(Compiler& c, tarnrt::ErrorLine<const char*, int, const char*> message, const std::string& file, int line,
                     const std::string& name) {
    // The message's own format lays out the whole line; nothing is added around it.
    c.console.print(MessageString(message, file.c_str(), line, name.c_str()));
    ++c.diag.errors;
}

void ReportErrorLine(Compiler& c, tarnrt::ErrorLine<const char*, int> message, const std::string& file, int line) {
    c.console.print(MessageString(message, file.c_str(), line));
    ++c.diag.errors;
}

void PushSourceFile(Compiler& c, std::string_view name) {
    auto& chain = c.diag.sourceChain;
    if (!name.empty() && static_cast<unsigned char>(name[0]) == 0x83)
        ReportFatalAtNextLine(c, kMsgInternal, "inv addsource");
    if (chain.empty()) {
        chain.emplace_back(name);
        return;
    }
    if (platform::path::equalNoCase(chain.front(), name)) return;
    std::string point = Format("%s(%d)", chain.front().c_str(), c.diag.currentLine);
    chain.front() = point;
    chain.insert(chain.begin(), std::string(name));
}

void PopSourceFile(Compiler& c) {
    auto& chain = c.diag.sourceChain;
    if (chain.empty()) ReportFatalAtNextLine(c, kMsgInternal, "inv endsource");
    chain.erase(chain.begin());
    if (!chain.empty()) {
        std::string& point = chain.front();
        // Removes the line number that PushSourceFile appended. Searching from the end keeps
        // brackets that belong to the file name itself.
        size_t paren = point.rfind('(');
        if (paren != std::string::npos) point.resize(paren);
    }
}

std::string CurrentSourceFile(Compiler& c, bool printChain) {
    const auto& chain = c.diag.sourceChain;
    if (chain.empty()) return {};
    // Entries from 1 on already hold "file(line)", the nearest includer first.
    if (printChain && chain.size() > 1) {
        std::string text = "In file included from " + chain[1];
        for (size_t i = 2; i < chain.size(); ++i) text += ",\n                 from " + chain[i];
        c.console.print(text + ":\n");
    }
    return chain.front();
}

void SetSourceFile(Compiler& c, std::string_view name) {
    // Drops the whole include chain; an empty name leaves no current file.
    c.diag.sourceChain.clear();
    if (!name.empty()) c.diag.sourceChain.emplace_back(name);
}

void EnterLadderMode(Compiler& c, std::string_view rungFile) {
    c.diag.ladderMode = true;
    c.diag.rungFile = std::string(rungFile);
}

void LeaveLadderMode(Compiler& c) { c.diag.ladderMode = false; }

std::string SummaryLine(int32_t errors, int32_t warnings) {
    if (errors == 0 && warnings == 0) return MessageString(kMsgNoErrors);
    std::string e = errors == 0 ? "No" : std::to_string(errors);
    std::string w = warnings == 0 ? "no" : std::to_string(warnings);
    // The plural "s" starts at 2: 2 errors and no warnings pass "2", "s", "no" and an empty text.
    return MessageString(kMsgErrorCounts, e.c_str(), errors >= 2 ? "s" : "", w.c_str(), warnings >= 2 ? "s" : "");
}

}  // namespace qvladder

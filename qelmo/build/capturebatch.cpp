/*
 * Writes the lines of a capture batch file and carries such lines out again through the callbacks
 * of `BatchActions`. The two halves must agree: the commands written need an entry in the command
 * table, and the quoting of the command line must be undone by the splitting. A line whose first
 * word is not in the table is run as a program.
 */
#include "qelmo/build/capturebatch.h"

#include "platform/path.h"
#include "platform/process.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

constexpr const char* kRule = "@echo ----------------";

// The commands a batch file of ours holds, by their word (compared without
// regard to case, as the command interpreter does).
struct BatchCommand {
    const char* word;
    void (*carryOut)(const std::string& rest, const BatchActions& actions);
};

// The lambdas capture nothing, so they convert to plain function pointers; what they act on comes
// in through `BatchActions`.
constexpr BatchCommand kBatchCommands[] = {
    {"@echo", [](const std::string& rest, const BatchActions& a) { a.Print(rest); }},
    {"@pause", [](const std::string&, const BatchActions& a) { a.Pause(); }},
    {"@set", [](const std::string& rest, const BatchActions& a) {
         // Splits at the first "=": "path=" gives the name "path" and an empty value. A line
         // without "=" sets nothing.
         const size_t eq = rest.find('=');
         if (eq != std::string::npos) a.SetVariable(rest.substr(0, eq), rest.substr(eq + 1));
     }},
};

}  // namespace

std::string CaptureBatchPath(const std::string& captureFile) {
    const std::string ext = platform::path::extension(captureFile);
    // The extension includes its dot, so "prog.txt" loses four characters and becomes "prog.bat";
    // a name without one just gains ".bat".
    return captureFile.substr(0, captureFile.size() - ext.size()) + ".bat";
}

std::vector<std::string> CaptureBatchLines(const std::vector<std::string>& argv, const std::string& captureFile,
                                           bool stayOpen) {
    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + platform::quoteWindowsArgument(a);
    std::vector<std::string> lines = {"@echo Compiling QV410 program...", "@set path=",
                                      command + " > " + platform::quoteWindowsArgument(
                                                            platform::path::fileName(captureFile))};
    if (stayOpen) {
        lines.push_back(kRule);
        lines.push_back("@pause");
    }
    lines.push_back(kRule);
    lines.push_back("@echo Verify the MS-DOS properties to close this window automaticaly.");
    lines.push_back("@echo You must close this window for return to Qelmo.");
    return lines;
}

bool RunBatchLines(const std::vector<std::string>& lines, const BatchActions& actions) {
    for (const std::string& raw : lines) {
        const std::string line = Trimmed(raw);
        if (line.empty()) continue;
        const size_t space = line.find(' ');
        // Without a space `substr` takes the whole line, so "@pause" is all word and no rest.
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        bool known = false;
        for (const BatchCommand& c : kBatchCommands) {
            if (!EqualNoCase(word, c.word)) continue;
            c.carryOut(rest, actions);
            known = true;
            break;
        }
        if (known) continue;
        // A command line: the program and its arguments, then "> file".
        std::vector<std::string> argv = platform::splitWindowsCommandLine(line);
        std::string output;
        // Only a ">" standing alone as an argument redirects. "prog a > out.txt" runs "prog" with
        // "a" into "out.txt"; the file name is read before `resize` cuts it off.
        for (size_t i = 0; i < argv.size(); ++i) {
            if (argv[i] != ">") continue;
            if (i + 1 < argv.size()) output = argv[i + 1];
            argv.resize(i);
            break;
        }
        if (argv.empty()) continue;
        std::string error;
        // A program that cannot start ends the batch, so a later "@pause" and the closing lines
        // are not carried out.
        if (!actions.Run(argv, output, error)) {
            actions.Print(kBatchCannotRun + error);
            return false;
        }
    }
    return true;
}

}  // namespace qelmo

// The batch file of the runner's capture mode and the stand-in that runs it.
//
// Capture mode runs a compiler through a generated batch file in a console
// window of its own, its output going into a capture file that the runner
// reads afterwards. The batch file keeps the lines the QV410 compiler's run
// has always had; here `qelmo-batch` (beside the programs) carries them out:
// "@echo" prints, "@set path=" empties the search path, "@pause" waits for a
// key, and the one command line runs its program from an argument vector,
// never through a shell, with its output sent to the file after " > ". The
// console window is an xterm when the display has one; without it the
// stand-in runs unseen (and "@pause" finds no key to wait for).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qelmo {

// The texts of `qelmo-batch`.
inline constexpr const char* kBatchPause = "Press any key to continue . . .";
inline constexpr const char* kBatchUsage = "usage: qelmo-batch <file.bat>";
inline constexpr const char* kBatchCannotRead = "qelmo-batch: cannot read ";
inline constexpr const char* kBatchCannotRun = "qelmo-batch: ";

// The batch file's name: the capture file's with the extension ".bat".
std::string CaptureBatchPath(const std::string& captureFile);

// The batch file's lines (written with CR LF): the greeting, "@set path=",
// the command line (`argv` quoted as a command line, " > " and the capture
// file's name without its folder, which is current when the batch runs),
// with `stayOpen` a pause, and the closing lines.
std::vector<std::string> CaptureBatchLines(const std::vector<std::string>& argv, const std::string& captureFile,
                                           bool stayOpen);

// What carrying out a batch file does to the world.
struct BatchActions {
    std::function<void(const std::string& text)> Print;
    std::function<void()> Pause;
    std::function<void(const std::string& name, const std::string& value)> SetVariable;
    // Runs argv with its output into `outputFile` ("" keeps it on the
    // console); false with `error` when it cannot start.
    std::function<bool(const std::vector<std::string>& argv, const std::string& outputFile, std::string& error)> Run;
};

// Carries out the lines of a batch file: "@echo", "@set", "@pause" (any
// case) and command lines; an empty line does nothing. Returns false after
// reporting (through Print) a command that could not start.
bool RunBatchLines(const std::vector<std::string>& lines, const BatchActions& actions);

}  // namespace qelmo

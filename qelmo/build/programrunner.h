// The program runner: starts one program on a worker thread, collects what
// it prints, lets the user cancel it and tells whether it ran to its end.
// The caller waits on the user-interface thread, handling its pending events
// every 10 ms, so that the build dialog's timer and Cancel button keep
// working. Three ways of running:
//  - pipe mode: standard output and error through one pipe (qvladder);
//  - capture mode: a batch file (capturebatch.h) carried out in a console
//    window of its own, the program's output going into a capture file that
//    is read after the end (the QV410 compiler);
//  - console mode without a capture file: a detached start that nobody
//    waits for (the download tool).
// Programs are started from argument vectors (never through a shell), with
// standard input closed and in a process group of their own, so that a
// cancel ends the program together with everything it started.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qelmo/project/messagebox.h"

namespace qelmo {

// What the waiting side needs of the user interface.
class RunnerHost {
public:
    virtual ~RunnerHost() = default;
    // Handles pending window events (timers, clicks) while a run waits.
    virtual void ProcessMessages() {}
    // The boxes of the run: an error box when the program cannot be started.
    virtual MessageBoxService& Messages() { return SilentMessageBoxes(); }
    // Capture mode: the stand-in that carries out the batch file
    // (`qelmo-batch` beside the programs) ...
    virtual std::string BatchRunner() const;
    // ... and the console window it is shown in: the words that start a
    // terminal on the command that follows them (an xterm when the display
    // has one), none to run it unseen.
    virtual std::vector<std::string> ConsoleWindow() const;
};

// The block shared by the waiting side and the worker of one run. Every run
// has its own block, so a worker that was abandoned after a cancel never
// writes into the next run's block.
struct RunProgramParams {
    std::atomic<bool> Cancel{false};  // written by the waiting side, polled by the worker
    std::atomic<bool> Done{false};    // written last by the worker
    // Written by the worker; read by the waiting side after Done.
    std::string Output;
    bool Success = false;
    std::string StartError;  // why the program could not be started; "" when it was
    int EndSignal = 0;       // pipe mode: the signal that ended the program, 0 for none

    std::vector<std::string> Argv;  // the program's path first
    std::string WorkFolder;         // "" for the caller's current folder
    bool Console = false;
    std::string CaptureFile;  // not empty: capture mode
    bool StayOpen = false;    // capture mode: the console window waits for a key before it closes
    std::string BatchRunner;                // capture mode: the batch file's stand-in
    std::vector<std::string> ConsoleWindow;  // capture mode: the terminal, or none

    // The started child. The worker starts it; every later access (poll,
    // termination, reaping) holds the lock, so the waiting side can end it
    // while the worker reads its output.
    std::mutex ProcessLock;
    platform::ChildProcess Child;
    bool Started = false;
};

// The milliseconds of the runner's waits.
inline constexpr int kRunnerPollMs = 10;
// After a cancel the waiting side gives the worker this long before it ends
// the program itself and returns.
inline constexpr int kRunnerAbandonMs = 2000;
// A program that has ended but whose output pipe stays open (held by
// something it left behind) is given this long before its group is ended.
inline constexpr int kRunnerLingerMs = 2000;

// `RunProgram`: runs argv (argv[0] the program's path; a trailing ".exe" is
// dropped) and returns whether it ran to its end: started, nothing failed,
// not cancelled. The program's exit code is never read. `output` receives
// what it printed (pipe mode) or what the capture file held. `cancel` is
// polled while the run waits. A program that cannot be started gets the
// host's error box and an empty output. In pipe mode `endSignal`, when
// given, receives the signal that ended the program (0 when it ended by
// itself): a program ended so has run to its end too.
bool RunProgram(const std::vector<std::string>& argv, const std::string& workFolder, std::string& output,
                bool console, const std::string& captureFile, const std::atomic<bool>& cancel, bool stayOpen,
                RunnerHost& host, int* endSignal = nullptr);

// `RunProgramThread`: the worker, run on its own thread with the block.
void RunProgramThread(const std::shared_ptr<RunProgramParams>& params);

}  // namespace qelmo

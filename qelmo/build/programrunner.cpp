/*
 * Runs an outside program on a worker thread while the calling thread keeps the window alive.
 * RunProgram fills a shared RunProgramParams, starts the worker, then polls Done, passes a cancel
 * on and lets the host process its messages. The worker takes one of three ways: it reads the
 * output through a pipe, runs a batch file whose output lands in a capture file, or starts the
 * program detached and leaves it. Both threads may end the child, so starting, polling and ending
 * it happen under ProcessLock.
 */
#include "qelmo/build/programrunner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/build/capturebatch.h"

namespace qelmo {

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program's path as it is started: native separators, no ".exe".
std::string ProgramPath(const std::string& path) {
    return platform::path::withoutExe(platform::path::toNative(path));
}

// True when the child has ended (it is reaped then).
bool ChildEnded(RunProgramParams& p) {
    // Without the lock the child could be reaped here while the other thread is ending its process
    // group.
    std::lock_guard<std::mutex> lock(p.ProcessLock);
    int code = 0;
    return p.Child.poll(code);
}

void EndChild(RunProgramParams& p, int graceMs) {
    std::lock_guard<std::mutex> lock(p.ProcessLock);
    p.Child.terminateGroup(graceMs);
}

// Pipe mode: reads until the pipe closes; false when the run was cancelled.
bool ReadPipe(RunProgramParams& p) {
    std::string block;
    bool ended = false;
    Clock::time_point endedAt;
    while (true) {
        if (p.Cancel) {
            EndChild(p, 200);
            return false;
        }
        bool eof = false;
        block.clear();
        p.Child.readOutput(block, 20, eof);
        p.Output += block;
        if (eof) break;
        // The end is noted once, to start the linger time. Reading goes on, since output may still
        // be in the pipe after the program has ended.
        if (!ended && ChildEnded(p)) {
            ended = true;
            endedAt = Clock::now();
        }
        // Something the program left behind keeps the pipe open.
        if (ended && block.empty() && MsSince(endedAt) > kRunnerLingerMs) {
            // The group is ended first, then what is already in the pipe is drained with no
            // waiting time, so output written before this point is not lost.
            EndChild(p, 0);
            bool eofAfter = false;
            do {
                block.clear();
                p.Child.readOutput(block, 0, eofAfter);
                p.Output += block;
            } while (!block.empty() && !eofAfter);
            break;
        }
    }
    // A program can close its output before it exits, so the end is waited for here; the end
    // signal is read only after that.
    std::lock_guard<std::mutex> lock(p.ProcessLock);
    p.Child.wait();
    p.EndSignal = p.Child.endSignal();
    return true;
}

// Capture mode: waits for the end, then reads the capture file; false when
// cancelled or the file cannot be read.
bool ReadCapture(RunProgramParams& p, bool& cancelled) {
    // A cancel leaves the loop instead of returning, so what was captured up to then still reaches
    // Output and the file is removed.
    while (!ChildEnded(p)) {
        if (p.Cancel) {
            EndChild(p, 200);
            cancelled = true;
            break;
        }
        Sleep(kRunnerPollMs);
    }
    std::string bytes, error;
    bool ok = platform::text::readFile(p.CaptureFile, bytes, error);
    if (ok) p.Output += bytes;
    platform::tempfile::remove(p.CaptureFile);
    return ok;
}

// Creates a file of capture mode (the capture file, empty, or the batch
// file) anew and private; false when it cannot be made.
bool MakePrivateFile(const std::string& name, const std::string& bytes = {}) {
    // A file left by an earlier run would make the exclusive creation fail, so it is removed
    // first.
    std::remove(platform::path::toNative(name).c_str());
    std::string error;
    std::FILE* f = platform::tempfile::createExclusive(name, error);
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is called first, so the file is closed even after a short write. Its result counts
    // because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && written;
}

}  // namespace

std::string RunnerHost::BatchRunner() const { return platform::path::join(platform::path::programDir(), "qelmo-batch"); }

// The result is put in front of the batch runner's command. Without a display or xterm it is
// empty, and the runner is then started without a window.
std::vector<std::string> RunnerHost::ConsoleWindow() const {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return {};
    auto xterm = platform::findProgram("xterm");
    if (!xterm) return {};
    return {*xterm, "-T", "Qelmo", "-e"};
}

void RunProgramThread(const std::shared_ptr<RunProgramParams>& params) {
    RunProgramParams& p = *params;
    p.Output.clear();
    bool failed = false;
    bool cancelled = false;
    std::vector<std::string> argv = p.Argv;
    if (!argv.empty()) argv[0] = ProgramPath(argv[0]);

    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.workdir = p.WorkFolder.empty() ? std::string() : platform::path::toNative(p.WorkFolder);
    bool console = p.Console;
    std::string batch;
    if (!p.CaptureFile.empty()) {
        // The batch file runs in the capture file's folder, in a console
        // window; the program's output goes into the capture file.
        std::string folder = platform::path::directory(platform::path::toNative(p.CaptureFile));
        // An empty folder is accepted: the capture file was then named without one.
        if (!folder.empty() && !platform::path::isDirectory(folder)) failed = true;
        if (!failed && !MakePrivateFile(p.CaptureFile)) failed = true;
        batch = CaptureBatchPath(platform::path::toNative(p.CaptureFile));
        if (!failed &&
            !MakePrivateFile(batch, platform::text::joinLinesCrLf(CaptureBatchLines(argv, p.CaptureFile, p.StayOpen))))
            failed = true;
        // With xterm the command becomes: xterm -T Qelmo -e, the batch runner, the batch file. The
        // program's own arguments are only inside the batch file.
        setup.argv = p.ConsoleWindow;
        setup.argv.push_back(p.BatchRunner);
        setup.argv.push_back(batch);
        setup.workdir = folder;
        setup.output = platform::OutputMode::File;  // what the window shows is not kept
        setup.outputFile = "/dev/null";
        console = true;
    }

    // A cancel that came before this point means nothing is started at all.
    if (p.Cancel) {
        cancelled = true;
    } else if (!failed) {
        std::string error;
        // Held over the whole start, so RunProgram, which takes the same lock before ending the
        // child, finds Started and Child in agreement.
        std::lock_guard<std::mutex> lock(p.ProcessLock);
        if (console && p.CaptureFile.empty())
            p.Started = platform::startDetached(setup.argv, setup.workdir, error);  // left to run
        else
            p.Started = p.Child.start(setup, error);
        if (!p.Started) p.StartError = error;
    }

    // A detached run takes none of these branches: there is no child to wait for, and its success
    // is just that it started.
    if (p.Started && p.CaptureFile.empty() && !console) {
        if (!ReadPipe(p)) cancelled = true;
    } else if (p.Started && !p.CaptureFile.empty()) {
        if (!ReadCapture(p, cancelled)) failed = true;
    } else if (!p.CaptureFile.empty()) {
        platform::tempfile::remove(p.CaptureFile);
    }
    // The batch file may go only now, after ReadCapture has waited for the runner that uses it.
    if (!batch.empty()) platform::tempfile::remove(batch);

    // Cancel is tested again, so one that arrives during the last read still makes the run fail.
    // The exit code plays no part: a program that ran and ended with code 1 counts as success
    // here.
    p.Success = p.Started && !failed && !cancelled && !p.Cancel;
    // Set last, because RunProgram stops polling as soon as it sees it and the results must be
    // complete by then.
    p.Done = true;
}

bool RunProgram(const std::vector<std::string>& argv, const std::string& workFolder, std::string& output,
                bool console, const std::string& captureFile, const std::atomic<bool>& cancel, bool stayOpen,
                RunnerHost& host, int* endSignal) {
    if (endSignal) *endSignal = 0;
    // Shared with the worker, because an abandoned worker can outlive this call and still needs
    // the block.
    auto params = std::make_shared<RunProgramParams>();
    // Copied before the thread starts, so a cancel already set keeps the program from starting.
    params->Cancel = cancel.load();
    params->Argv = argv;
    params->WorkFolder = workFolder;
    params->Console = console;
    params->CaptureFile = captureFile;
    params->StayOpen = stayOpen;
    // The worker is given only the block, so the host is asked for these here, on the calling
    // thread.
    if (!captureFile.empty()) {
        params->BatchRunner = host.BatchRunner();
        params->ConsoleWindow = host.ConsoleWindow();
    }

    std::thread worker;
    try {
        worker = std::thread(RunProgramThread, params);
    } catch (const std::system_error&) {
        // No box is shown for this failure; the text is handed back in output.
        output = buildtext::kCreateThreadFailed;
        return false;
    }

    bool cancelNoted = false;
    Clock::time_point cancelledAt;
    while (!params->Done) {
        Sleep(kRunnerPollMs);
        host.ProcessMessages();
        if (cancel) {
            params->Cancel = true;
            // Only the first sight of the cancel sets the clock; setting it in each round would
            // keep the abandon time from ever running out.
            if (!cancelNoted) {
                cancelNoted = true;
                cancelledAt = Clock::now();
            }
        }
        if (cancelNoted && MsSince(cancelledAt) > kRunnerAbandonMs) {
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(params->ProcessLock);
                // When no running child is found and the worker is not done, nothing is abandoned:
                // the loop goes on and tries again in the next round.
                if (params->Started && params->Child.running()) {
                    params->Child.terminateGroup(0);
                    known = true;
                }
            }
            if (known || params->Done) {
                // The worker ends by itself; it owns its block.
                if (params->Done)
                    worker.join();
                else
                    worker.detach();
                // The output parameter is left untouched and the end signal stays 0, since a
                // detached worker may still be writing to its block.
                return false;
            }
        }
    }
    worker.join();
    // The results are read after the join, when the worker can no longer change them.
    output = params->Output;
    if (endSignal) *endSignal = params->EndSignal;
    if (!params->StartError.empty())
        host.Messages().Show(params->StartError, buildtext::kErrorCaption, DialogIcon::Error);
    return params->Success;
}

}  // namespace qelmo

// Starting tarnasm and tarnlink from an argument vector, sharing qvladder's
// standard output and error, and the share of the system's processes that
// the build's tool runs take at once.
#pragma once

#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"

namespace qvladder {

struct Compiler;

// The tool runs of one build that go at the same time. The system gives a
// user only so many processes (threads count as well): a run in its turn
// that cannot start for lack of one (EAGAIN) waits until another run of the
// build has ended and tries again, and from then on the runs ahead of their
// turn leave it that one; with no other run of the build going, the runs
// ahead are given up (their workers end) and, at worst, one tool runs at a
// time. Only when even that is refused, after a few pauses, does the start
// fail.
class ToolStarts {
public:
    // How a child is started: 0, or the system's error number. Tests put a
    // start of their own here (a process limit that as root they cannot
    // set), and a pause that does not wait.
    using Start = int (*)(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error);
    using Pause = void (*)(int attempt);
    static int StartChild(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error);
    static void Sleep(int attempt);
    Start start = StartChild;
    Pause pause = Sleep;
    // How many refused starts in a row, with nothing else of the build to
    // wait for, a run in its turn takes before it fails.
    static constexpr int kTries = 5;
    // Ends the runs ahead of their turn and their workers (set while there
    // are any; called on the build's own thread).
    std::function<void()> endRunsAhead;

    // A run in its turn: 0 once started, else the system's error number.
    int StartInTurn(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error);
    // A run ahead of its turn: false when it did not start (refused, or no
    // process to spare), and the run in its turn follows.
    bool StartAhead(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error);
    // A child started by either has been waited for.
    void Ended();

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;      // started or starting, not yet waited for
    int limit_ = INT_MAX;  // the runs at once the system gave, once it refused one
};

// Runs the program argv[0] with its arguments in the current folder and
// returns its exit code. A program that cannot be started prints
// "Can't execute: ..." and "Error %d - ..." and gives 127.
int RunProcess(Compiler& c, const std::vector<std::string>& argv);

}  // namespace qvladder

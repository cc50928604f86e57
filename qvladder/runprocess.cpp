#include "qvladder/runprocess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <time.h>

#include "platform/path.h"
#include "qvladder/compiler.h"

namespace qvladder {

int ToolStarts::StartChild(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error) {
    return child.start(setup, error) ? 0 : child.startError();
}

void ToolStarts::Sleep(int attempt) {
    // Processes that others hold may end meanwhile: 0.1 s, 0.2 s ... 0.5 s.
    const timespec pause{0, 100'000'000L * std::min(attempt, 5)};
    ::nanosleep(&pause, nullptr);
}

int ToolStarts::StartInTurn(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (int attempt = 1;; ) {
        // Counted from before the start, so that no run ahead takes the
        // process meanwhile.
        ++running_;
        lock.unlock();
        const int failure = start(child, setup, error);
        lock.lock();
        if (failure == 0) return 0;
        --running_;
        if (failure != EAGAIN) return failure;
        if (running_ > 0) {
            // As many as run now is what the system gives: the runs ahead
            // leave one of them to the runs in their turn.
            limit_ = running_;
            const int before = running_;
            ended_.wait(lock, [&] { return running_ < before; });
            continue;
        }
        limit_ = 1;
        if (endRunsAhead) {
            // Their workers hold processes too.
            std::function<void()> end = std::move(endRunsAhead);
            endRunsAhead = nullptr;
            lock.unlock();
            end();
            lock.lock();
            continue;
        }
        if (attempt >= kTries) return failure;
        lock.unlock();
        pause(attempt++);
        lock.lock();
    }
}

bool ToolStarts::StartAhead(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (running_ + 1 >= limit_) return false;
    ++running_;
    lock.unlock();
    const int failure = start(child, setup, error);
    lock.lock();
    if (failure == 0) return true;
    --running_;
    if (failure == EAGAIN) limit_ = std::max(1, running_);
    // The run in its turn may be waiting for one of the runs counted to go,
    // and this one never started.
    ended_.notify_all();
    return false;
}

void ToolStarts::Ended() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
    }
    ended_.notify_all();
}

int RunProcess(Compiler& c, const std::vector<std::string>& argv) {
    // The child writes into the same standard output: what qvladder printed
    // so far must come first.
    c.console.flush();
    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.output = platform::OutputMode::Inherit;
    // The assembler and linker stay in qvladder's process group, so that a
    // cancelled build (which ends that group) ends them too.
    setup.ownProcessGroup = false;
    // A signal that ends qvladder ends the tool first.
    setup.endedWithCaller = true;
    std::string error;
    platform::ChildProcess child;
    if (const int number = c.tools.StartInTurn(child, setup, error); number != 0) {
        std::string line;
        for (const std::string& a : argv) line += (line.empty() ? "" : " ") + platform::quoteWindowsArgument(a);
        PrintMessage(c.console, kMsgCannotExecute, line.c_str());
        PrintMessage(c.console, kMsgSystemError, number, std::strerror(number));
        c.console.flush();
        return 127;
    }
    const int code = child.wait();
    c.tools.Ended();
    if (const int signal = child.endSignal(); signal != 0) {
        PrintMessage(c.console, kMsgToolEndedBySignal, platform::path::fileName(argv.front()).c_str(), signal,
                     ::strsignal(signal));
        c.console.flush();
    }
    return code;
}

}  // namespace qvladder

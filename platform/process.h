// Child processes started from argument vectors, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Where a child's standard output and standard error go.
enum class OutputMode {
    Pipe,     // both into one pipe that the parent reads
    Inherit,  // the parent's own standard output and error
    File,     // both into a file (created or truncated)
};

struct ProcessSetup {
    std::vector<std::string> argv;  // argv[0] is the program; a name without '/' is searched in PATH
    std::string workdir;            // empty: the parent's current folder
    OutputMode output = OutputMode::Pipe;
    std::string outputFile;         // for OutputMode::File
    // A child in a group of its own can be ended with everything it started.
    // A compiler's tool children stay in the compiler's group instead, so that
    // ending the compiler's group ends them too.
    bool ownProcessGroup = true;
    // A child that the caller's clean-up on a signal (platform/tempfile) ends
    // and waits for before it removes the caller's files.
    bool endedWithCaller = false;
};

// One started child. The child runs in its own process group (unless the setup
// says otherwise) with standard input closed (it reads /dev/null). Not copyable; destroying a running child
// terminates its whole group and reaps it.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // Starts the child. On failure (program missing or not executable, folder
    // missing, pipe or fork failure) returns false and sets `error` to a text
    // such as "cannot run 'x': No such file or directory".
    bool start(const ProcessSetup& setup, std::string& error);
    // The system's error number of the last start that failed (0 after one
    // that succeeded): EAGAIN when no process could be made, ENOENT for a
    // missing program, and so on.
    int startError() const { return startError_; }

    bool running() const { return pid_ > 0 && !exited_; }
    pid_t pid() const { return pid_; }

    // Reads what the child wrote to the pipe, waiting at most timeoutMs
    // (0: do not wait, -1: until data or end). Appends to `out`. Returns the
    // number of bytes appended; sets `eof` once the pipe is closed by every
    // writer (the child and any grandchild that inherited it).
    size_t readOutput(std::string& out, int timeoutMs, bool& eof);

    // Reads the pipe until it closes and then waits for the exit code.
    int readAllAndWait(std::string& out);

    // True when the child has ended; `exitCode` receives its code (128 + signal
    // number for a child ended by a signal).
    bool poll(int& exitCode);
    int wait();
    // The signal that ended the child, once it has ended; 0 when it exited
    // by itself (whatever its exit code).
    int endSignal() const { return endSignal_; }

    // Ends the child's whole process group (only the child when it shares the
    // caller's group): SIGTERM, then SIGKILL after graceMs. Reaps the child.
    void terminateGroup(int graceMs = 200);
    // Lets the child go: it runs on, and this object neither waits for it
    // nor ends it any more (for a program that may outlive its starter).
    void release();

private:
    void closePipe();
    pid_t pid_ = -1;
    int pipeFd_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int endSignal_ = 0;
    int startError_ = 0;
    bool ownGroup_ = true;
    bool endedWithCaller_ = false;
};

// Starts a program that outlives the caller (its own session, no pipe, output
// to /dev/null); nobody waits for it.
bool startDetached(const std::vector<std::string>& argv, const std::string& workdir, std::string& error);

// The file a start would run for `name` (argv[0]): a name with '/' when it is
// an executable file, a bare name searched in PATH; nullopt when there is none.
std::optional<std::string> findProgram(const std::string& name);

// Runs a program to its end with its output inherited; returns its exit code,
// or -1 with `error` set when it could not be started.
int runAndWait(const ProcessSetup& setup, std::string& error);

// Splits a command line written the Windows way into arguments by the rules of
// the Windows C runtime: blanks and tabs separate arguments; "..." groups;
// 2n backslashes before a quote give n backslashes and the quote toggles;
// 2n+1 backslashes before a quote give n backslashes and a literal quote;
// backslashes not before a quote are literal; "" inside a quoted part gives a
// literal quote; a quoted empty text is an empty argument.
std::vector<std::string> splitWindowsCommandLine(std::string_view line);

// Quotes one argument so that splitWindowsCommandLine gives it back unchanged.
std::string quoteWindowsArgument(std::string_view arg);

}  // namespace platform

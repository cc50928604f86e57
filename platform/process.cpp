/*
 * Starts programs from argument vectors and follows them to their end, and also splits and quotes
 * command lines by the Windows rules. Both ways of starting first turn argv[0] into a path.
 * ChildProcess then goes through spawnChild and keeps the pid and the read end of the pipe, while
 * startDetached forks twice and learns the outcome over a status pipe. In ChildProcess, poll and
 * wait both store the decoded status once the child is reaped, so later calls answer from the
 * stored fields. With piped output, read to the end before waiting, as readAllAndWait does.
 */
#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <optional>
#include <unistd.h>

#include "platform/tempfile.h"

extern char** environ;

namespace platform {
namespace {

// Folds a wait status into one number: an exit code stays as it is, and death by signal 9 gives
// 128 + 9 = 137. A program can itself exit with 137, so signalOf is what tells the two apart.
int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int signalOf(int status) { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }

bool isExecutableFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The signals a started program gets with their default actions, whatever
// this process does with them (its clean-up handlers, the file size signal
// it ignores so that a write fails instead).
constexpr int kDefaultInChild[] = {SIGINT, SIGTERM, SIGPIPE, SIGQUIT, SIGHUP, SIGABRT, SIGXFSZ};

// Resolves argv[0] before fork, so the child only calls async-signal-safe functions.
// On failure `number` is the system's reason.
bool resolveProgram(const std::string& name, const std::string& workdir, std::string& resolved, std::string& error,
                    int& number) {
    // Stays the answer for an empty name and for a PATH search that finds nothing; only the branch
    // for names with a slash replaces it.
    number = ENOENT;
    if (name.empty()) {
        error = "no program named";
        return false;
    }
    if (name.find('/') != std::string::npos) {
        resolved = name;
        if (name[0] != '/' && !workdir.empty()) {
            // A relative name is relative to the parent's folder, as execve sees it before chdir.
            char cwd[4096];
            if (::getcwd(cwd, sizeof cwd)) resolved = std::string(cwd) + "/" + name;
        }
        // Cleared because a stat that succeeds on a folder leaves errno alone. Zero after the
        // check therefore means the path exists but is no regular file, and the fallback below
        // relies on that.
        errno = 0;
        if (!isExecutableFile(resolved)) {
            // A file that is no regular file is one that cannot be run.
            number = errno ? errno : EACCES;
            error = "cannot run '" + name + "': " + std::strerror(number);
            return false;
        }
        return true;
    }
    const char* path = std::getenv("PATH");
    // Only an unset PATH gets this list. One that is set but empty stays empty and gives a single
    // pass over the current folder.
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so that an empty entry at the end still counts: "/bin:" has size 5, the
    // second pass starts at 5, finds an empty entry and searches ".". After the last entry start
    // is size + 1, which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate)) {
            resolved = candidate;
            return true;
        }
        start = end + 1;
    }
    error = "cannot run '" + name + "': program not found";
    return false;
}

// Writes errno into the status pipe and leaves; used only in the forked child.
[[noreturn]] void childFail(int statusFd) {
    // Copied first, since the write below may change errno.
    int e = errno;
    ssize_t ignored = ::write(statusFd, &e, sizeof e);
    (void)ignored;
    ::_exit(127);
}

// Waits for the exec status pipe: true when the child reached exec.
bool awaitExec(int statusRead, std::string& error, const std::string& program) {
    // Takes over statusRead and closes it. The caller must have closed its own copy of the write
    // end before, or the read would not see the end of the pipe.
    int childErrno = 0;
    ssize_t n;
    do {
        n = ::read(statusRead, &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    ::close(statusRead);
    // A whole int is the errno sent by childFail. A successful exec closes the close-on-exec write
    // end without sending anything, so the read returns 0 and the start counts as done.
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        error = "cannot run '" + program + "': " + std::strerror(childErrno);
        return false;
    }
    return true;
}

// Starts the program with standard input from devnull, standard output and error
// on outFd (left as they are when it is negative), in workdir when given, with the
// usual signal dispositions and an empty signal mask. Returns 0 and the child's id,
// or the errno of what failed (the child never ran the program then).
int spawnChild(const std::string& program, const std::vector<char*>& argv, int devnull, int outFd,
               const std::string& workdir, bool ownGroup, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    int failure = posix_spawn_file_actions_init(&actions);
    if (failure != 0) return failure;
    failure = posix_spawnattr_init(&attr);
    if (failure != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return failure;
    }
    // Exec turns caught signals back to their defaults but leaves ignored ones ignored, and the
    // signal mask is inherited too. Both are therefore set explicitly.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : kDefaultInChild) sigaddset(&defaults, sig);
    sigemptyset(&none);
    // The process group attribute set below takes effect only with POSIX_SPAWN_SETPGROUP, so it
    // can be set in either case.
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | (ownGroup ? POSIX_SPAWN_SETPGROUP : 0);
    // The initialisers run from left to right, and the child carries out the file actions in the
    // order they were added. The change of folder happens before the exec, which is why
    // resolveProgram makes a relative name with a slash absolute when a workdir is given.
    const int steps[] = {
        posix_spawnattr_setflags(&attr, flags),
        posix_spawnattr_setsigdefault(&attr, &defaults),
        posix_spawnattr_setsigmask(&attr, &none),
        posix_spawnattr_setpgroup(&attr, 0),  // 0: a group named after the child
        posix_spawn_file_actions_adddup2(&actions, devnull, 0),
        outFd >= 0 ? posix_spawn_file_actions_adddup2(&actions, outFd, 1) : 0,
        outFd >= 0 ? posix_spawn_file_actions_adddup2(&actions, outFd, 2) : 0,
        workdir.empty() ? 0 : posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str()),
    };
    for (int step : steps) {
        // Keeps the first error; any error here means that nothing is spawned.
        if (step != 0 && failure == 0) failure = step;
    }
    if (failure == 0) failure = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return failure;
}

}  // namespace

ChildProcess::~ChildProcess() {
    // A grace of 0 still sends SIGTERM and polls once before SIGKILL follows.
    if (running()) terminateGroup(0);
    closePipe();
}

// The member defaults are in place before the assignment runs, so it finds no child to end and no
// pipe to close.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child held so far is ended and reaped before its pid is overwritten; afterwards
        // nothing here could reach it.
        if (running()) terminateGroup(0);
        closePipe();
        pid_ = other.pid_;
        pipeFd_ = other.pipeFd_;
        exited_ = other.exited_;
        exitCode_ = other.exitCode_;
        endSignal_ = other.endSignal_;
        startError_ = other.startError_;
        ownGroup_ = other.ownGroup_;
        endedWithCaller_ = other.endedWithCaller_;
        // Leaves the source without a child or a pipe, so its destructor neither signals the moved
        // child nor closes the moved descriptor.
        other.pid_ = -1;
        other.pipeFd_ = -1;
        other.exited_ = false;
    }
    return *this;
}

void ChildProcess::closePipe() {
    if (pipeFd_ >= 0) ::close(pipeFd_);
    pipeFd_ = -1;
}

bool ChildProcess::start(const ProcessSetup& setup, std::string& error) {
    startError_ = 0;
    auto refuse = [&](int number, std::string text) {
        startError_ = number;
        error = std::move(text);
        return false;
    };
    // pid_ keeps its value after the child has been reaped, so an object that has run one child
    // needs release() or a move from it before it can start another.
    if (pid_ > 0) return refuse(EBUSY, "a process is already running");
    if (setup.argv.empty()) return refuse(ENOENT, "no program named");
    std::string program;
    if (int number = 0; !resolveProgram(setup.argv[0], setup.workdir, program, error, number)) return refuse(number, error);
    if (!setup.workdir.empty()) {
        struct stat st{};
        // Checked ahead of the spawn so that the message can name the folder; an errno from the
        // spawn alone would not tell a missing folder from a missing program.
        const int found = ::stat(setup.workdir.c_str(), &st) == 0 ? 0 : errno;
        if (found != 0 || !S_ISDIR(st.st_mode))
            return refuse(found ? found : ENOTDIR,
                          "cannot run '" + setup.argv[0] + "': folder '" + setup.workdir + "' does not exist");
    }

    std::vector<char*> argv;
    argv.reserve(setup.argv.size() + 1);
    // The pointers refer to the strings in setup.argv, which must stay unchanged until the spawn
    // has returned.
    for (const auto& a : setup.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devnull < 0) return refuse(errno, std::string("cannot open /dev/null: ") + std::strerror(errno));
    // -1 marks an end that is not there. With Inherit both stay -1, so spawnChild leaves
    // descriptors 1 and 2 alone; with File only the write end is set, so pipeFd_ becomes -1 and
    // readOutput reports the end at once.
    int outFds[2] = {-1, -1};
    if (setup.output == OutputMode::Pipe) {
        if (::pipe2(outFds, O_CLOEXEC) != 0) {
            // Saved before close, which may overwrite errno.
            const int number = errno;
            ::close(devnull);
            return refuse(number, std::string("cannot create a pipe: ") + std::strerror(number));
        }
    } else if (setup.output == OutputMode::File) {
        outFds[1] = ::open(setup.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (outFds[1] < 0) {
            const int number = errno;
            ::close(devnull);
            return refuse(number, "cannot create '" + setup.outputFile + "': " + std::strerror(number));
        }
    }
    // posix_spawn rather than fork: the child shares the parent's memory until it
    // execs, so starting a tool costs no copy of the page tables, and the error of
    // a failed dup2, chdir or exec comes back as its return value.
    pid_t pid = -1;
    // An optional, so that it is made only for children ended with the caller and can be dropped
    // by reset() as soon as the child is registered, ahead of the end of the function.
    std::optional<tempfile::CleanupSignalsHeld> held;
    if (setup.endedWithCaller) held.emplace();
    // A clean-up under way on another thread ends the run: no child now.
    const bool counted = setup.endedWithCaller && tempfile::beginChildStart();
    int failure = setup.endedWithCaller && !counted
                      ? ECANCELED
                      : spawnChild(program, argv, devnull, outFds[1], setup.workdir, setup.ownProcessGroup, pid);
    if (counted) {
        if (failure == 0) {
            // Registered before endChildStart, so the start is not reported as over while the new
            // child is still absent from the table.
            tempfile::registerChild(pid);
            // A clean-up under way may have passed the table by already.
            if (tempfile::ending()) ::kill(pid, SIGKILL);
        }
        tempfile::endChildStart();
    }
    held.reset();
    ::close(devnull);
    // The parent's copy of the write end has to go, or the pipe would keep a writer and readOutput
    // would not see its end.
    if (outFds[1] >= 0) ::close(outFds[1]);
    if (failure != 0) {
        if (outFds[0] >= 0) ::close(outFds[0]);
        return refuse(failure, "cannot run '" + setup.argv[0] + "': " + std::strerror(failure));
    }
    // The members change only now that the child exists; a refused start alters nothing but
    // startError_.
    pid_ = pid;
    pipeFd_ = outFds[0];
    ownGroup_ = setup.ownProcessGroup;
    endedWithCaller_ = setup.endedWithCaller;
    exited_ = false;
    exitCode_ = -1;
    endSignal_ = 0;
    return true;
}

size_t ChildProcess::readOutput(std::string& out, int timeoutMs, bool& eof) {
    eof = false;
    if (pipeFd_ < 0) {
        eof = true;
        return 0;
    }
    struct pollfd pfd{pipeFd_, POLLIN, 0};
    int r;
    do {
        r = ::poll(&pfd, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A timeout returns 0 with eof still false, so callers must look at eof, not at the count, to
    // know whether to go on.
    if (r <= 0) return 0;
    char buf[65536];
    ssize_t n;
    do {
        n = ::read(pipeFd_, buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    // A hang-up wakes poll as well, but read hands out the bytes still in the pipe before it
    // returns 0, so no output is lost. A read error is treated as the end too.
    if (n <= 0) {
        eof = true;
        closePipe();
        return 0;
    }
    out.append(buf, static_cast<size_t>(n));
    return static_cast<size_t>(n);
}

int ChildProcess::readAllAndWait(std::string& out) {
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
    // waiting for it first would hang both sides.
    bool eof = false;
    while (!eof) readOutput(out, -1, eof);
    return wait();
}

void ChildProcess::release() {
    // Once the read end is closed, a child that still writes to the pipe gets SIGPIPE or EPIPE.
    // Clearing pid_ then makes running() false, so the destructor signals nothing.
    closePipe();
    pid_ = -1;
    exited_ = false;
}

bool ChildProcess::poll(int& exitCode) {
    if (pid_ <= 0) return false;
    // After the child is reaped its pid may be given to another process, so waitpid is not asked
    // again.
    if (!exited_) {
        int st = 0;
        pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            exitCode_ = decodeStatus(st);
            endSignal_ = signalOf(st);
        } else if (r < 0 && errno == ECHILD) {
            // ECHILD means there is no such child left to wait for, so its status is unknown: it
            // counts as ended, with code -1.
            exited_ = true;
            exitCode_ = -1;
        }
        // Taken off the clean-up's table as soon as the child is reaped, because the number may be
        // used again.
        if (exited_ && endedWithCaller_) tempfile::forgetChild(pid_);
    }
    if (exited_) exitCode = exitCode_;
    return exited_;
}

int ChildProcess::wait() {
    // With no child, after a failed first start or a release, the answer is -1 at once.
    if (pid_ <= 0) return -1;
    if (!exited_) {
        int st = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &st, 0);
        } while (r < 0 && errno == EINTR);
        exited_ = true;
        exitCode_ = r == pid_ ? decodeStatus(st) : -1;
        endSignal_ = r == pid_ ? signalOf(st) : 0;
        if (endedWithCaller_) tempfile::forgetChild(pid_);
    }
    return exitCode_;
}

void ChildProcess::terminateGroup(int graceMs) {
    if (pid_ <= 0) return;
    // kill takes a negative number as a process group, and the group bears the child's pid because
    // it was set up with group 0.
    const pid_t target = ownGroup_ ? -pid_ : pid_;
    ::kill(target, SIGTERM);
    int code;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    // poll comes before the clock, so even a grace of 0 notices a child that has already ended. It
    // also reaps the child, which wait() below then answers from the stored code.
    while (!poll(code) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Grandchildren may ignore SIGTERM or hold the pipe after the child is gone.
    if (ownGroup_ || !exited_) ::kill(target, SIGKILL);
    wait();
}

std::optional<std::string> findProgram(const std::string& name) {
    std::string resolved, error;
    // With no workdir, a relative name that contains a slash is checked against the current folder
    // and returned as given.
    if (int number = 0; !resolveProgram(name, "", resolved, error, number)) return std::nullopt;
    return resolved;
}

bool startDetached(const std::vector<std::string>& argv, const std::string& workdir, std::string& error) {
    if (argv.empty()) {
        error = "no program named";
        return false;
    }
    std::string program;
    if (int number = 0; !resolveProgram(argv[0], workdir, program, error, number)) return false;
    // Built before the fork, because the child of a process with several threads may call only
    // async-signal-safe functions, and allocating memory is not one of them.
    std::vector<char*> cargv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    // Opened for reading and writing, as one descriptor serves as standard input, output and
    // error.
    int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devnull < 0) {
        error = std::string("cannot open /dev/null: ") + std::strerror(errno);
        return false;
    }
    // Carries the errno of a failed second fork, dup2, chdir or exec back to the caller;
    // close-on-exec makes a successful exec show as the end of the pipe.
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(devnull);
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start a process: ") + std::strerror(errno);
        ::close(devnull);
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (pid == 0) {
        ::setsid();
        // The second fork leaves the program with a parent that exits at once, so it is handed to
        // the system's reaper and the caller has no zombie to collect. Not being the session
        // leader, it also does not gain a controlling terminal by opening one.
        pid_t grandchild = ::fork();
        if (grandchild < 0) childFail(status[1]);
        if (grandchild > 0) ::_exit(0);
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        for (int sig : kDefaultInChild) ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::dup2(devnull, 0) < 0 || ::dup2(devnull, 1) < 0 || ::dup2(devnull, 2) < 0) childFail(status[1]);
        if (!workdir.empty() && ::chdir(workdir.c_str()) != 0) childFail(status[1]);
        ::execve(program.c_str(), cargv.data(), environ);
        childFail(status[1]);
    }
    ::close(devnull);
    ::close(status[1]);
    int st;
    // Reaps only the short-lived middle process. Its exit code says nothing about the program;
    // awaitExec gets that from the pipe.
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return awaitExec(status[0], error, argv[0]);
}

int runAndWait(const ProcessSetup& setup, std::string& error) {
    ChildProcess child;
    if (!child.start(setup, error)) return -1;
    if (setup.output == OutputMode::Pipe) {
        // Piped output is read and thrown away, so that a child writing a lot does not block on a
        // full pipe.
        std::string ignored;
        return child.readAllAndWait(ignored);
    }
    return child.wait();
}

std::vector<std::string> splitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (true) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        // An argument begins at a character that is not blank, even a quote, and is stored even if
        // it stays empty; that is how "" yields an empty argument. A quote left open runs to the
        // end of the line, blanks included.
        std::string cur;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            if (!quoted && blank(c)) break;
            if (c == '\\') {
                size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    // Three backslashes and a quote give 3 / 2 = 1 backslash and a literal quote;
                    // four give two backslashes, and the quote then toggles. In c:\dir no quote
                    // follows the run, so it is kept whole.
                    cur.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        cur.push_back('"');
                        ++i;
                    }
                    // with an even count the quote is handled as a delimiter next round
                } else {
                    cur.append(count, '\\');
                }
            } else if (c == '"') {
                // Both quotes are consumed and the quoted part goes on, so "a""b" reads as a"b.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    cur.push_back('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                cur.push_back(c);
                ++i;
            }
        }
        args.push_back(std::move(cur));
    }
    return args;
}

std::string quoteWindowsArgument(std::string_view arg) {
    // Backslashes alone need no quoting, since the splitter takes them literally unless a quote
    // follows. An empty argument must go on to become "", or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(" \t\n\r\"") == std::string_view::npos) return std::string(arg);
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            // For a\"b one backslash is already out and 1 + 1 more are added, so three stand
            // before the quote; the splitter reads them as one backslash and a literal quote.
            out.append(backslashes + 1, '\\');  // the run is already out once
            out.push_back('"');
            backslashes = 0;
            continue;
        } else {
            backslashes = 0;
        }
        if (c != '"') out.push_back(c);
    }
    out.append(backslashes, '\\');  // double the trailing run before the closing quote
    out.push_back('"');
    return out;
}

}  // namespace platform

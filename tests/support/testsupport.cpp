/*
 * Gives tests scratch folders, child programs and failing writes, with results they can compare
 * directly. Programs are started through platform::ChildProcess, while in-process runs are forked
 * here so that a changed limit, hook or signal ends with the child. Failing writes come from the
 * process's file-size limit with SIGXFSZ ignored. The lock helpers work together: a forked run
 * holds an output set, its record's inode is looked up, and the system's lock table tells when
 * another run waits for it.
 */
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/process.h"
#include "platform/outputset.h"
#include "platform/tempfile.h"
#include "platform/text.h"

namespace testsupport {

TempDir::TempDir(const std::string& prefix, bool enter) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder from " + tmpl);
    path_ = name.data();
    if (!enter) return;
    std::error_code ec;
    // Stays empty without `enter`, which is how the destructor knows there is no folder to go back
    // to.
    previous_ = std::filesystem::current_path(ec).string();
    std::filesystem::current_path(path_, ec);
    if (ec) throw std::runtime_error("cannot enter " + path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Leaves the folder before removing it, so that the process is not left in a current folder
    // that no longer exists.
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name), error;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    if (!platform::text::writeFileAtomic(full, bytes, error)) throw std::runtime_error(error);
    return full;
}

std::string TempDir::read(const std::string& name) const { return read_file(file(name)); }

bool TempDir::exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(file(name), ec);
}

std::string read_file(const std::string& path) {
    std::string bytes, error;
    if (!platform::text::readFile(path, bytes, error)) bytes.clear();
    return bytes;
}

std::vector<std::string> TempDir::files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

ProgramRun run_program(const std::vector<std::string>& argv, const std::string& workdir) {
    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.workdir = workdir;
    platform::ChildProcess child;
    ProgramRun run;
    std::string error;
    if (!child.start(setup, error)) {
        run.output = error;
        return run;
    }
    run.exit = child.readAllAndWait(run.output);
    return run;
}

ProgramRun run_program_or_end(const std::vector<std::string>& argv, const std::string& workdir) {
    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.workdir = workdir;
    platform::ChildProcess child;
    std::string error;
    if (!child.start(setup, error)) return {-1, error};
    ProgramRun run;
    bool eof = false;
    // The deadline is looked at only between reads. What was read before it passed stays in the
    // output, ahead of "(hangs)".
    const bool ended = wait_until([&] {
        child.readOutput(run.output, 10, eof);
        return eof;
    });
    if (!ended) {
        child.terminateGroup();
        return {-1, run.output + "(hangs)"};
    }
    run.exit = child.wait();
    return run;
}

ProgramRun run_program_on_full_disk(const std::vector<std::string>& argv, const std::string& workdir,
                                    long maxBytes) {
    // The limit is the shell's file-size limit in 512-byte blocks; with the
    // signal ignored a write past it fails instead of ending the program.
    std::vector<std::string> shell{"/bin/sh", "-c",
                                   "trap '' XFSZ; ulimit -f " + std::to_string(maxBytes / 512) + "; exec \"$0\" \"$@\""};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return run_program(shell, workdir);
}

FullDisk::FullDisk(long maxBytes) {
    struct rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    savedCurrent_ = long(saved.rlim_cur);
    savedMaximum_ = long(saved.rlim_max);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered: a process may raise that again up to its hard limit, which
    // the destructor relies on.
    small.rlim_cur = rlim_t(maxBytes);
    ::setrlimit(RLIMIT_FSIZE, &small);
}

FullDisk::~FullDisk() {
    struct rlimit saved{rlim_t(savedCurrent_), rlim_t(savedMaximum_)};
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler_);
}

namespace {

// Filled in only in the forked child, so the test process keeps its empty fault.
OutputFault g_fault;

void faultHook(platform::OutputStep step, const std::string& path) {
    // The length check comes first because the subtraction would wrap for a path shorter than the
    // suffix. With "out.bin" and ".bin" the comparison starts at 7 - 4 = 3.
    if (step != g_fault.step || path.size() < g_fault.suffix.size() ||
        path.compare(path.size() - g_fault.suffix.size(), g_fault.suffix.size(), g_fault.suffix) != 0)
        return;
    if (g_fault.signal != 0) {
        ::raise(g_fault.signal);
        return;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

}  // namespace

int run_with_output_fault(const OutputFault& fault, const std::function<int()>& run) {
    // Empties the stdio buffers before the fork; otherwise the child would inherit pending text
    // and print it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        g_fault = fault;
        platform::setOutputHook(faultHook);
        const int code = run();
        // _exit skips the parent's exit handlers and also the stdio flush, so the run's output is
        // flushed by hand.
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    // A signal handled in the parent can interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child ended by SIGKILL (9) gives 137, as a shell would report it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> staging_files(const std::vector<std::string>& names) {
    std::vector<std::string> staging;
    for (const std::string& name : names)
        if (platform::isOutputWorkName(name)) staging.push_back(name);
    return staging;
}

bool someone_waits_for_lock(unsigned long long inode) {
    const std::string locks = read_file("/proc/locks");
    // A lock's line names its file as major:minor:inode and then a space. The colon and space keep
    // inode 123 from matching 51234.
    const std::string tail = ":" + std::to_string(inode) + " ";
    for (size_t at = 0; (at = locks.find("->", at)) != std::string::npos; ++at) {
        const size_t end = locks.find('\n', at);
        if (locks.substr(at, end - at).find(tail) != std::string::npos) return true;
    }
    return false;
}

// Two pipes keep the runs in step. The child sends a byte on ready_ once it has claimed and
// staged, so the record is looked up only after that. It then blocks on hold_ until the parent
// closes its write end: the read gives 0, which is not an error, and the child commits. Exit codes
// 99, 98 and 97 tell a failed claim or stage, a failed pipe and a failed commit apart.
OtherRunHolding::OtherRunHolding(const std::vector<std::string>& outputs, const std::string& staged) {
    if (::pipe(hold_) != 0 || ::pipe(ready_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(hold_[1]);
        platform::OutputSet set;
        if (!set.claim(outputs) || !set.stage(outputs.front(), staged)) _exit(99);
        char c = 1;
        if (::write(ready_[1], &c, 1) != 1 || ::read(hold_[0], &c, 1) < 0) _exit(98);
        _exit(set.commit() ? 0 : 97);
    }
    ::close(hold_[0]);
    hold_[0] = -1;
    char c;
    if (pid_ > 0 && ::read(ready_[0], &c, 1) == 1) record_ = inode_of_first(".", ".qelmo-set-");
}

OtherRunHolding::~OtherRunHolding() {
    if (pid_ > 0) finish();
    for (int fd : {hold_[0], hold_[1], ready_[0], ready_[1]})
        if (fd >= 0) ::close(fd);
}

void OtherRunHolding::letGoOnceWaitedFor() {
    release_ = std::thread([this] {
        // The result is not looked at: when nobody waits before the deadline, the other run is let
        // go all the same.
        wait_until([this] { return someone_waits_for_lock(record_); });
        ::close(hold_[1]);
        hold_[1] = -1;
    });
}

int OtherRunHolding::finish() {
    // Joining first means hold_[1] is read only after the thread has finished with it; -1 there
    // means already closed.
    if (release_.joinable()) release_.join();
    if (hold_[1] >= 0) {
        ::close(hold_[1]);
        hold_[1] = -1;
    }
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
        // Marks the child as collected, so the destructor does not call finish again and a second
        // call gives -1.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_ = -1;
    return -1;
}

unsigned long long inode_of_first(const std::string& folder, const std::string& prefix) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    unsigned long long inode = 0;
    while (const dirent* e = ::readdir(d)) {
        struct stat st{};
        const std::string name = e->d_name;
        // rfind from position 0 can match only at the start, making this a prefix test. "First"
        // means first in readdir's order, not by name.
        if (name.rfind(prefix, 0) == 0 && ::stat((folder + "/" + name).c_str(), &st) == 0) {
            inode = st.st_ino;
            break;
        }
    }
    ::closedir(d);
    return inode;
}

std::vector<std::string> output_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // "a\nb" gives "a" and "b". A final line end adds no empty line, but an empty line in
        // between is kept.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

}  // namespace testsupport

namespace testsupport {

bool wait_until(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is checked before the clock, so it is tried at least once even with a timeout
    // of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testsupport

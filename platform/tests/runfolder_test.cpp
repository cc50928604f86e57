// Run folders that carry their owner's life (a lock held while the process
// lives), the sweeping of those whose owner is gone, and what a clean-up
// signal ends and removes besides the registered files: the children that
// were asked to go with the caller, and the entries of a folder the run owns.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/tempfile.h"
#include "tests/support/testsupport.h"

namespace path = platform::path;
namespace tempfile = platform::tempfile;

namespace {

// A process that makes a run folder in `parent`, says its name through a
// pipe and lives until it is told to end.
class OtherRun {
public:
    explicit OtherRun(const std::string& parent) {
        int named[2], hold[2];
        if (::pipe(named) != 0 || ::pipe(hold) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(named[0]);
            ::close(hold[1]);
            std::string error;
            const std::optional<std::string> folder = path::makeRunFolder(parent, error);
            const std::string text = folder ? *folder : std::string();
            if (::write(named[1], text.c_str(), text.size() + 1) < 0) _exit(2);
            char byte;
            if (::read(hold[0], &byte, 1) < 0) _exit(3);
            _exit(0);
        }
        ::close(named[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char buffer[4096];
        ssize_t n = 0, got;
        while (n < ssize_t(sizeof buffer) && (got = ::read(named[0], buffer + n, sizeof buffer - size_t(n))) > 0) {
            n += got;
            if (buffer[n - 1] == '\0') break;
        }
        ::close(named[0]);
        if (n > 0) folder_.assign(buffer);
    }
    ~OtherRun() { End(); }
    // Ends the process (as a kill would: it removes nothing).
    void End() {
        if (pid_ <= 0) return;
        ::close(hold_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    const std::string& folder() const { return folder_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    std::string folder_;
};

// The clean-up in a child process: `body` runs with the handlers installed
// (exit code 15) and raises the signal itself. Returns the exit code.
template <class Body>
int codeOfCleanupInChild(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        tempfile::installSignalCleanup(15);
        body();
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunFolder, AFolderWhoseRunIsGoneIsSweptAndALivingRunsStays) {
    testsupport::TempDir parent("platform-runs");
    OtherRun living(parent.path()), dead(parent.path());
    ASSERT_FALSE(living.folder().empty());
    ASSERT_FALSE(dead.folder().empty());
    dead.End();
    std::string error;
    const std::string inside = dead.folder() + "/untitled1.qld";
    ASSERT_EQ(::mkdir((dead.folder() + "/sub").c_str(), 0700), 0);
    {
        std::FILE* f = std::fopen(inside.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // Making a folder sweeps the ones whose run is gone, with what is in them.
    const std::optional<std::string> mine = path::makeRunFolder(parent.path(), error);
    ASSERT_TRUE(mine) << error;
    EXPECT_FALSE(path::exists(dead.folder())) << "the folder of a run that is gone";
    EXPECT_TRUE(path::isDirectory(living.folder()));
    EXPECT_TRUE(path::isDirectory(*mine));
    // The folder itself stays free to lock: a build of a project that lies
    // in a run folder locks it as its build's.
    const int folderLock = ::open(mine->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(::flock(folderLock, LOCK_EX | LOCK_NB), 0);
    ::close(folderLock);
    // This run's own folder is held as well: another sweep leaves it.
    path::sweepDeadRunFolders(parent.path());
    EXPECT_TRUE(path::isDirectory(*mine));
    living.End();
    path::sweepDeadRunFolders(parent.path());
    EXPECT_FALSE(path::exists(living.folder()));
    // Removed with its lock let go, and the parent with it once empty.
    EXPECT_TRUE(path::removeRunFolder(*mine, error, parent.path())) << error;
    EXPECT_FALSE(path::exists(*mine));
    EXPECT_FALSE(path::exists(parent.path()));
}

// A parent that a sibling run removed as it emptied it is made again.
TEST(RunFolder, AParentRemovedMeanwhileIsMadeAgain) {
    testsupport::TempDir root("platform-runs");
    const std::string parent = root.file("qelmo-1");
    std::string error;
    const std::optional<std::string> folder = path::makeRunFolder(parent, error);
    ASSERT_TRUE(folder) << error;
    EXPECT_TRUE(path::isPrivateFolder(parent));
    EXPECT_TRUE(path::removeRunFolder(*folder, error, parent)) << error;
    EXPECT_FALSE(path::exists(parent));
}

// A signal ends the children started to go with the caller (and waits for
// them) before it removes anything, and removes the entries of the owned
// folder that the run's filter accepts, and only those.
TEST(RunFolder, ASignalEndsTheChildrenAndRemovesTheOwnedEntries) {
    testsupport::TempDir dir("platform-owned");
    for (const char* name : {"DEMO.S000", "DEMO.I1", "EPROM.LK", "DEMO.QV", "notes.txt"}) dir.write(name, "x");
    const std::string pidFile = dir.file("child.pid");
    const int code = codeOfCleanupInChild([&] {
        static const auto owned = +[](const char* name) {
            return std::strcmp(name, "DEMO.S000") == 0 || std::strcmp(name, "DEMO.I1") == 0 ||
                   std::strcmp(name, "EPROM.LK") == 0;
        };
        if (!tempfile::registerOwnedEntries(dir.path(), owned)) _exit(99);
        platform::ProcessSetup setup;
        setup.argv = {TEST_CHILD, "noterm", "sleep", "600000"};
        setup.ownProcessGroup = false;
        setup.endedWithCaller = true;
        setup.output = platform::OutputMode::Inherit;
        platform::ChildProcess child;
        std::string error;
        if (!child.start(setup, error)) _exit(98);
        std::FILE* f = std::fopen(pidFile.c_str(), "w");
        if (!f) _exit(97);
        std::fprintf(f, "%d", int(child.pid()));
        std::fclose(f);
        child.release();
        ::raise(SIGTERM);
        _exit(96);
    });
    EXPECT_EQ(code, 15);
    const std::string pidText = dir.read("child.pid");
    ASSERT_FALSE(pidText.empty());
    // Reaped by the clean-up (it ignored SIGTERM and got SIGKILL): gone.
    EXPECT_NE(::kill(std::stoi(pidText), 0), 0);
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"DEMO.QV", "child.pid", "notes.txt"}));
}

// With a negative code the process ends with 128 + the signal's number.
TEST(RunFolder, ANegativeExitCodeGivesTheSignalsCode) {
    pid_t pid = ::fork();
    if (pid == 0) {
        tempfile::installSignalCleanup(-1);
        ::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace

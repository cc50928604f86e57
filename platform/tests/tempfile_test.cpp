#include "platform/tempfile.h"

#include <csignal>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/outputset.h"
#include "platform/process.h"
#include "platform/path.h"
#include "platform/text.h"
#include "tests/support/testsupport.h"

namespace tempfile = platform::tempfile;

namespace {

std::string tempName(const char* stem) {
    return testing::TempDir() + "/" + stem + std::to_string(getpid());
}

// Runs `body` in a child process that has the clean-up installed (exit code
// 15 on a signal) and ends with exit(0) unless `body` ends it first; returns
// the child's exit code, or -1 when it did not exit.
template <class Body>
int exitCodeInChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        tempfile::installSignalCleanup(15);
        body();
        exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool writeFile(const std::string& name, const char* text) {
    std::FILE* f = std::fopen(name.c_str(), "w");
    if (!f) return false;
    std::fputs(text, f);
    return std::fclose(f) == 0;
}

TEST(TempFile, CreatedExclusivelyWithOwnerOnlyMode) {
    std::string name = tempName("tok");
    std::string error;
    std::FILE* f = tempfile::createExclusive(name, error);
    ASSERT_NE(f, nullptr) << error;
    struct stat st{};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second creation under the same name is refused: nobody can plant the file first.
    EXPECT_EQ(tempfile::createExclusive(name, error), nullptr);
    EXPECT_FALSE(error.empty());
    std::fclose(f);
    tempfile::remove(name);
    EXPECT_FALSE(platform::path::exists(name));
}

TEST(TempFile, ALinkPlantedUnderTheNameIsNotFollowed) {
    std::string target = tempName("target");
    std::string name = tempName("planted");
    FILE* t = fopen(target.c_str(), "w");
    fputs("keep", t);
    fclose(t);
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
    std::string error;
    EXPECT_EQ(tempfile::createExclusive(name, error), nullptr);
    struct stat st{};
    stat(target.c_str(), &st);
    EXPECT_EQ(st.st_size, 4);
    unlink(name.c_str());
    unlink(target.c_str());
}

TEST(TempFile, RemovedOnSignalWithTheGivenExitCode) {
    std::string name = tempName("sig");
    EXPECT_EQ(exitCodeInChild([&] {
                  std::string error;
                  if (!tempfile::createExclusive(name, error)) _exit(99);
                  raise(SIGINT);
                  _exit(98);
              }),
              15);
    EXPECT_FALSE(platform::path::exists(name));
}

TEST(TempFile, RemovedAtNormalExit) {
    std::string name = tempName("exit");
    exitCodeInChild([&] {
        std::string error;
        if (!tempfile::createExclusive(name, error)) _exit(99);
    });
    EXPECT_FALSE(platform::path::exists(name));
}

// A file made from a pattern gets a name of its own, owner-only mode, and is
// registered: an interrupt removes it.
TEST(TempFile, MadeFromAPatternAndRemovedOnSignal) {
    std::string error;
    const std::optional<std::string> folder = platform::path::makeRunFolder(testing::TempDir(), error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(exitCodeInChild([&] {
                  std::string one = *folder + "/.x.map.XXXXXX", two = one;
                  const int a = tempfile::createUnique(one), b = tempfile::createUnique(two);
                  struct stat st{};
                  if (a < 0 || b < 0 || one == two || one.find("XXXXXX") != std::string::npos) _exit(99);
                  if (fstat(a, &st) != 0 || (st.st_mode & 0777) != 0600) _exit(98);
                  raise(SIGTERM);
                  _exit(97);
              }),
              15);
    // Nothing is left but the folder's owner file.
    EXPECT_EQ(::unlink((*folder + "/.owner").c_str()), 0);
    EXPECT_EQ(::rmdir(folder->c_str()), 0) << "the folder still holds the files";
}

// A folder of work files, registered as a whole, goes with everything in it
// on a signal and at exit; a link inside is removed, not followed.
TEST(TempFile, RegisteredFolderGoesWithItsTreeOnSignalAndAtExit) {
    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "signal" : "exit");
        std::string error;
        const std::string outside = tempName(bySignal ? "outside-sig" : "outside-exit");
        ASSERT_TRUE(writeFile(outside, "keep"));
        const std::optional<std::string> folder = platform::path::makeRunFolder(testing::TempDir(), error);
        ASSERT_TRUE(folder) << error;
        EXPECT_EQ(exitCodeInChild([&] {
                      if (!tempfile::registerFolderForRemoval(*folder)) _exit(99);
                      std::string deep = *folder;
                      for (const char* sub : {"/p0m1", "/inner", "/deeper"}) {
                          deep += sub;
                          if (::mkdir(deep.c_str(), 0700) != 0) _exit(97);
                          for (int i = 0; i < 40; ++i)
                              if (!writeFile(deep + "/file" + std::to_string(i) + ".o", "x")) _exit(96);
                      }
                      if (::symlink(outside.c_str(), (*folder + "/link").c_str()) != 0) _exit(95);
                      if (bySignal) raise(SIGTERM);
                  }),
                  bySignal ? 15 : 0);
        EXPECT_FALSE(platform::path::exists(*folder));
        EXPECT_TRUE(platform::path::exists(outside));
        std::string ignored;
        platform::path::removeTree(*folder, ignored);
        ::unlink(outside.c_str());
    }
}

// A folder the run removed and forgot is not looked for again.
TEST(TempFile, ForgottenFolderStays) {
    std::string error;
    const std::optional<std::string> folder = platform::path::makeRunFolder(testing::TempDir(), error);
    ASSERT_TRUE(folder) << error;
    exitCodeInChild([&] {
        if (!tempfile::registerFolderForRemoval(*folder)) _exit(99);
        // Forgotten by its name in either form, with or without a final '/'.
        tempfile::forgetFolder(*folder + "/");
    });
    EXPECT_TRUE(platform::path::exists(*folder));
    platform::path::removeTree(*folder, error);
}

// How a child with the clean-up installed ended: its exit code (-1 when it
// did not exit) and what it wrote to its standard output.
struct ChildEnd {
    int exit = -1;
    std::string output;
};

// As exitCodeInChild, with `farewell` given to the clean-up and the child's
// standard output caught.
template <class Body>
ChildEnd endOfChild(const std::string& farewell, Body body) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        tempfile::installSignalCleanup(15, farewell);
        body();
        exit(0);
    }
    ::close(out[1]);
    ChildEnd end;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) end.output.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    end.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

// Every ending signal, a reader that went away (SIGPIPE) among them, removes
// the run's files and says the farewell; once the run is done the same
// signal still cleans up but ends the run as done, without a farewell.
TEST(TempFile, EveryEndingSignalCleansUpAndSaysSoUnlessTheRunIsDone) {
    struct Case {
        int signal;
        bool done;
        int exit;
        const char* output;
    };
    const Case cases[] = {
        {SIGINT, false, 15, "interrupted\n"},  {SIGTERM, false, 15, "interrupted\n"},
        {SIGHUP, false, 15, "interrupted\n"},  {SIGPIPE, false, 15, "interrupted\n"},
        {SIGTERM, true, 0, ""},                 {SIGPIPE, true, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string name = tempName("ending");
        const ChildEnd end = endOfChild("interrupted\n", [&] {
            std::string error;
            if (!tempfile::createExclusive(name, error)) _exit(99);
            if (c.done) tempfile::runDone(0);
            raise(c.signal);
            _exit(98);
        });
        EXPECT_EQ(end.exit, c.exit) << strsignal(c.signal) << (c.done ? " after the run" : "");
        EXPECT_EQ(end.output, c.output) << strsignal(c.signal);
        EXPECT_FALSE(platform::path::exists(name)) << strsignal(c.signal);
    }
}

// A write past the file size limit fails with its reason instead of ending
// the run where nothing would clean up: the staged output goes, the old one
// stays.
TEST(TempFile, AWritePastTheFileSizeLimitFailsAndLeavesNothing) {
    testsupport::TempDir dir("tempfile-fsize");
    dir.write("x.hex", "old");
    EXPECT_EQ(exitCodeInChild([&] {
                  const struct rlimit limit{16, 16};
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
                  platform::OutputSet set;
                  if (set.stage(dir.file("x.hex"), std::string(4096, 'x'))) _exit(98);
                  _exit(set.failedError() == EFBIG ? 0 : 97);
              }),
              0);
    EXPECT_EQ(dir.files(), std::vector<std::string>{"x.hex"});
    EXPECT_EQ(dir.read("x.hex"), "old");
}

int stagingFilesIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += platform::isOutputWorkName(entry.path().filename().string());
    return count;
}

// Any name the file system takes can be an output: one whose staging name
// would be too long, by itself or with its folder, is staged under a short
// one in the same folder.
TEST(TempFile, AnOutputNamedNearTheLongestNameOrPathIsStagedUnderAShortName) {
    testsupport::TempDir dir("tempfile-long");
    const size_t longest = platform::path::maxNameLength(dir.path());
    std::string deep = dir.path();
    while (deep.size() + 2 * 200 < size_t(PATH_MAX)) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep.size();
    }
    const size_t room = size_t(PATH_MAX) - 1 - deep.size() - 1;  // the longest name in `deep`
    // A folder whose path leaves room for a short name only, a few
    // characters short of the longest path: the staging file is named from
    // its folder, so the output's whole path may be the longest.
    std::string deeper = deep;
    const std::string shortName = "p.hex";
    // The last folder's name, that leaves the output's path one short of PATH_MAX.
    auto lastFolder = [&] { return size_t(PATH_MAX) - 1 - shortName.size() - 1 - deeper.size() - 1; };
    while (lastFolder() > 200) {
        deeper += "/" + std::string(200, 'e');
        ASSERT_EQ(::mkdir(deeper.c_str(), 0700), 0) << deeper.size();
    }
    deeper += "/" + std::string(lastFolder(), 'e');
    ASSERT_EQ(::mkdir(deeper.c_str(), 0700), 0) << deeper.size();
    const std::string outputs[] = {
        dir.file(std::string(longest, 'n')),
        dir.file(std::string(longest - 4, 'n') + ".hex"),
        deep + "/" + std::string(std::min(room, longest), 'p'),
        deeper + "/" + shortName,
    };
    for (const std::string& output : outputs) {
        platform::OutputSet set;
        ASSERT_TRUE(set.stage(output, "new")) << output.size() << ": " << std::strerror(set.failedError());
        ASSERT_TRUE(set.commit()) << output.size();
        EXPECT_EQ(testsupport::read_file(output), "new") << output.size();
        EXPECT_EQ(stagingFilesIn(platform::path::directory(output)), 0) << output.size();
    }
}

// A folder registered with its parent takes the parent along when that is
// left empty (the per-user folder that runs share), and only then.
TEST(TempFile, AFolderTakesItsParentAlongOnlyWhenThatIsLeftEmpty) {
    for (const bool sibling : {false, true}) {
        testsupport::TempDir dir("tempfile-parent");
        const std::string parent = dir.file("qelmo-user");
        ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
        std::string error;
        const std::optional<std::string> folder = platform::path::makeRunFolder(parent, error);
        ASSERT_TRUE(folder) << error;
        if (sibling) dir.write("qelmo-user/other-run", "");
        EXPECT_EQ(exitCodeInChild([&] {
                      if (!tempfile::registerFolderForRemoval(*folder, true)) _exit(99);
                      raise(SIGTERM);
                  }),
                  15);
        EXPECT_FALSE(platform::path::exists(*folder));
        EXPECT_EQ(platform::path::exists(parent), sibling) << (sibling ? "another run's entry" : "empty");
    }
}

// Other threads of a run may make entries in a registered folder while the
// clean-up removes it (a build's workers starting their next jobs): one made
// just after the folder was emptied goes too, on a signal and at exit, and
// the parent left empty with it.
char g_late[4096];
int g_lateRounds = 0;
void MakeLateEntry(const char*) {
    // Twice: the folder is emptied again as often as it takes.
    if (++g_lateRounds > 2) return;
    ::mkdir(g_late, 0700);
    char file[sizeof g_late + 8];
    std::snprintf(file, sizeof file, "%s/DEMO.S", g_late);
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

TEST(TempFile, AnEntryMadeWhileTheFolderGoesGoesWithIt) {
    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "signal" : "exit");
        testsupport::TempDir dir("tempfile-late");
        const std::string parent = dir.file("qelmo-user");
        ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
        std::string error;
        const std::optional<std::string> folder = platform::path::makeRunFolder(parent, error);
        ASSERT_TRUE(folder) << error;
        EXPECT_EQ(exitCodeInChild([&] {
                      if (!tempfile::registerFolderForRemoval(*folder, true)) _exit(99);
                      std::snprintf(g_late, sizeof g_late, "%s/p0m0", folder->c_str());
                      tempfile::setFolderEmptiedHook(MakeLateEntry);
                      if (bySignal) raise(SIGTERM);
                  }),
                  bySignal ? 15 : 0);
        EXPECT_FALSE(platform::path::exists(*folder));
        EXPECT_FALSE(platform::path::exists(parent));
    }
}

// A child that another thread (holding the clean-up signals, as a build's
// workers do) is starting when the signal comes is not passed by: the
// handler waits until it is registered, then ends it with the others, and
// the process does not end before. A start asked for from then on is refused.
TEST(TempFile, AChildStartedOnAnotherThreadDuringTheCleanUpIsEndedWithTheRest) {
    testsupport::TempDir dir("tempfile-start");
    const std::string notes = dir.file("notes");
    EXPECT_EQ(exitCodeInChild([&] {
                  std::thread worker;
                  {
                      tempfile::CleanupSignalsHeld held;  // for the worker's life
                      worker = std::thread([&] {
                          if (!tempfile::beginChildStart()) _exit(98);
                          ::kill(::getpid(), SIGTERM);  // taken by the first thread
                          while (!tempfile::ending()) ::sched_yield();
                          platform::ProcessSetup setup;
                          setup.argv = {"/bin/sleep", "600"};
                          platform::ChildProcess child;
                          std::string error;
                          if (!child.start(setup, error)) _exit(97);
                          tempfile::registerChild(child.pid());
                          std::string text = std::to_string(child.pid()) + "\n";
                          platform::ProcessSetup later = setup;
                          later.endedWithCaller = true;
                          platform::ChildProcess refused;
                          text += refused.start(later, error) ? "started\n" : "refused\n";
                          if (!platform::text::writeFileAtomic(notes, text, error)) _exit(96);
                          tempfile::endChildStart();
                          for (;;) ::pause();
                      });
                  }
                  for (;;) ::pause();
              }),
              15);
    const std::vector<std::string> lines = platform::text::splitLines(dir.read("notes"));
    ASSERT_EQ(lines.size(), 2u) << "the handler ended the process before the start";
    EXPECT_NE(::kill(std::stoi(lines[0]), 0), 0) << "the child still runs";
    EXPECT_EQ(lines[1], "refused");
}

// A file made unnamed leaves nothing in its folder however its run ends.
TEST(TempFile, AnUnnamedFileLeavesNothingEvenAfterSIGKILL) {
    testsupport::TempDir dir("tempfile-unnamed");
    const pid_t pid = fork();
    if (pid == 0) {
        std::string pattern = dir.file("tarnasmI0001XXXXXX");
        const int fd = tempfile::createUnnamed(dir.path(), pattern);
        if (fd < 0 || ::write(fd, "tokens", 6) != 6) _exit(99);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.files(), std::vector<std::string>{});
}

}  // namespace

// A program that answers termination signals itself gets their notice in its
// pipe and ends when it has done its work; the signals that follow while it
// answers leave it its turn; a program that does not end within its grace
// ends as the clean-up does, its files removed.
TEST(TempFile, AnsweredSignalsGiveNoticeAndEndWhenTheProgramIsDone) {
    enum class Then { Ends, SecondSignals, Nothing };
    for (const Then then : {Then::Ends, Then::SecondSignals, Then::Nothing}) {
        SCOPED_TRACE(static_cast<int>(then));
        const std::string registered = tempName("answered");
        const std::string work = registered + ".work";
        ::unlink(work.c_str());
        EXPECT_EQ(exitCodeInChild([&] {
                      int notice[2];
                      if (::pipe(notice) != 0 || !writeFile(registered.c_str(), "x") ||
                          !tempfile::registerForRemoval(registered))
                          _exit(99);
                      tempfile::answerTerminationSignals(notice[1], 1);
                      raise(SIGTERM);
                      // A burst: a closing terminal and a logout.
                      if (then == Then::SecondSignals && (raise(SIGHUP) != 0 || raise(SIGTERM) != 0)) _exit(96);
                      unsigned char sig = 0;
                      if (::read(notice[0], &sig, 1) != 1 || sig != SIGTERM) _exit(98);
                      if (!writeFile(work.c_str(), "done")) _exit(97);
                      if (then != Then::Nothing) tempfile::endBySignal(sig);
                      for (;;) ::pause();
                  }),
                  15);
        EXPECT_TRUE(platform::path::exists(work)) << "the program had its turn first";
        EXPECT_FALSE(platform::path::exists(registered));
        ::unlink(work.c_str());
    }
}

// While a signal is answered, every file put in place starts the grace
// again (the alarm's time left tells it, no clock waited on); before a
// signal, a file put in place sets no alarm.
TEST(TempFile, AFilePutInPlaceWhileASignalIsAnsweredStartsTheGraceAgain) {
    const std::string file = tempName("progress");
    EXPECT_EQ(exitCodeInChild([&] {
                  int notice[2];
                  if (::pipe(notice) != 0) _exit(99);
                  tempfile::answerTerminationSignals(notice[1], 30);
                  std::string error;
                  if (!platform::text::writeFileAtomic(file, "before", error) || ::alarm(0) != 0) _exit(98);
                  raise(SIGTERM);
                  if (tempfile::answering() != SIGTERM) _exit(97);
                  ::alarm(1000);  // as if the grace had long gone by
                  if (!platform::text::writeFileAtomic(file, "during", error)) _exit(96);
                  const unsigned left = ::alarm(0);
                  if (left == 0 || left > 30) _exit(95);
                  _exit(0);
              }),
              0);
    ::unlink(file.c_str());
}

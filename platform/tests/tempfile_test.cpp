#include "platform/tempfile.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/path.h"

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

}  // namespace

// A program that answers termination signals itself gets their notice in its
// pipe and ends when it has done its work; a second signal, or a program that
// does not end within its grace, ends it as the clean-up does, its files removed.
TEST(TempFile, AnsweredSignalsGiveNoticeAndEndWhenTheProgramIsDone) {
    enum class Then { Ends, SecondSignal, Nothing };
    for (const Then then : {Then::Ends, Then::SecondSignal, Then::Nothing}) {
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
                      unsigned char sig = 0;
                      if (::read(notice[0], &sig, 1) != 1 || sig != SIGTERM) _exit(98);
                      if (!writeFile(work.c_str(), "done")) _exit(97);
                      if (then == Then::Ends) tempfile::endBySignal(sig);
                      if (then == Then::SecondSignal) raise(SIGHUP);
                      for (;;) ::pause();
                  }),
                  15);
        EXPECT_TRUE(platform::path::exists(work)) << "the program had its turn first";
        EXPECT_FALSE(platform::path::exists(registered));
        ::unlink(work.c_str());
    }
}

#include "platform/tempfile.h"

#include <csignal>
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
    pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        tempfile::installSignalCleanup(15);
        if (!tempfile::createExclusive(name, error)) _exit(99);
        raise(SIGINT);
        _exit(98);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 15);
    EXPECT_FALSE(platform::path::exists(name));
}

TEST(TempFile, RemovedAtNormalExit) {
    std::string name = tempName("exit");
    pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        tempfile::installSignalCleanup(15);
        if (!tempfile::createExclusive(name, error)) _exit(99);
        exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(platform::path::exists(name));
}

}  // namespace

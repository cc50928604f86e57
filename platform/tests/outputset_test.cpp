// An output set changes its outputs together or not at all. The programs'
// tests show it under full disks and signals; here the set's own rules.
#include "platform/outputset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using platform::OutputSet;

struct Folder {
    testsupport::TempDir dir{"outputset-test"};
    Folder() {
        for (const char* name : {"a.out", "b.out"}) dir.write(name, std::string("old ") + name);
    }
    std::string file(const std::string& name) const { return dir.file(name); }
};

// What the folder holds when the set is done with: each case stages the
// outputs a.out and b.out and ends in another way.
TEST(OutputSet, TheOutputsChangeTogetherOrNotAtAll) {
    struct Case {
        const char* name;
        bool commit;
        const char* folderInTheWay;  // made after the outputs are staged, or null
        bool committed;
        std::vector<std::string> files;
        const char* a;  // a.out afterwards
    };
    const Case cases[] = {
        {"committed", true, nullptr, true, {"a.out", "b.out"}, "new a.out"},
        {"dropped without a commit", false, nullptr, false, {"a.out", "b.out"}, "old a.out"},
        {"a folder took an output's place", true, "c.out", false, {"a.out", "b.out", "c.out"}, "old a.out"},
    };
    for (const Case& c : cases) {
        Folder f;
        {
            OutputSet set;
            for (const char* name : {"a.out", "b.out", "c.out"})
                ASSERT_TRUE(set.stage(f.file(name), std::string("new ") + name)) << c.name;
            if (c.folderInTheWay) {
                ASSERT_EQ(::mkdir(f.file(c.folderInTheWay).c_str(), 0755), 0);
            }
            if (c.commit) {
                EXPECT_EQ(set.commit(), c.committed) << c.name;
                if (!c.committed) {
                    EXPECT_EQ(set.failedPath(), f.file(c.folderInTheWay)) << c.name;
                }
            }
        }
        std::vector<std::string> files = c.files;
        if (c.committed) files.push_back("c.out");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(f.dir.files(), files) << c.name << ": no staging file is left";
        EXPECT_EQ(f.dir.read("a.out"), c.a) << c.name;
        EXPECT_EQ(f.dir.read("b.out"), c.committed ? "new b.out" : "old b.out") << c.name;
    }
}

TEST(OutputSet, AnOutputThatCannotBeMadeIsNamedWithTheReason) {
    Folder f;
    OutputSet set;
    ASSERT_TRUE(set.stage(f.file("a.out"), "new"));
    ::mkdir(f.file("sub").c_str(), 0755);
    EXPECT_FALSE(set.stage(f.file("sub"), "x"));
    EXPECT_EQ(set.failedPath(), f.file("sub"));
    EXPECT_EQ(set.failedError(), EISDIR);
    EXPECT_TRUE(set.failedMaking());
    EXPECT_FALSE(set.stage(f.file("missing/x.out"), "x"));
    EXPECT_EQ(set.failedError(), ENOENT);
    // The outputs staged before stay staged.
    EXPECT_TRUE(set.commit());
    EXPECT_EQ(f.dir.read("a.out"), "new");
}

}  // namespace

namespace {

// A run killed between two renames of its commit (SIGKILL, nothing caught)
// leaves a mixed set, the first output's old file still under its staging
// name (it swapped names with its output); the next run that writes into
// the folder finishes that commit, so the set is whole again: both outputs
// new, the old file gone. A run killed before its commit leaves both old,
// its staging files removed.
TEST(OutputSet, AKillBetweenTheRenamesIsFinishedByTheNextRun) {
    for (const bool inCommit : {true, false}) {
        Folder f;
        const pid_t child = ::fork();
        if (child == 0) {
            platform::setOutputHook([](platform::OutputStep step, const std::string&) {
                if (step == platform::OutputStep::Renamed) ::raise(SIGKILL);
            });
            OutputSet set;
            if (!set.stage(f.file("a.out"), "new a.out") || !set.stage(f.file("b.out"), "new b.out")) _exit(99);
            if (!inCommit) ::raise(SIGKILL);
            set.commit();
            _exit(98);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << inCommit;
        EXPECT_EQ(f.dir.read("a.out"), inCommit ? "new a.out" : "old a.out") << "killed after the first rename";
        EXPECT_EQ(f.dir.read("b.out"), "old b.out");
        // The next run, with an output of its own in the folder.
        OutputSet next;
        ASSERT_TRUE(next.stage(f.file("c.out"), "c"));
        ASSERT_TRUE(next.commit());
        EXPECT_EQ(f.dir.read("a.out"), inCommit ? "new a.out" : "old a.out") << inCommit;
        EXPECT_EQ(f.dir.read("b.out"), inCommit ? "new b.out" : "old b.out") << inCommit;
        EXPECT_EQ(f.dir.files(), (std::vector<std::string>{"a.out", "b.out", "c.out"})) << inCommit;
    }
}

// A record that got shorter (an output staged and dropped again) is read
// whole by the next run: the killed run's staging file goes, nothing else.
TEST(OutputSet, ARecordThatGotShorterIsReadByTheNextRun) {
    Folder f;
    const pid_t child = ::fork();
    if (child == 0) {
        OutputSet set;
        const std::string longer = f.file("an-output-with-a-much-longer-name-than-the-others.out");
        if (!set.stage(f.file("a.out"), "new a.out") || !set.stage(longer, "x")) _exit(99);
        set.drop(longer);
        ::raise(SIGKILL);
        _exit(98);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    OutputSet next;
    ASSERT_TRUE(next.stage(f.file("c.out"), "c"));
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(f.dir.read("a.out"), "old a.out");
    EXPECT_EQ(f.dir.files(), (std::vector<std::string>{"a.out", "b.out", "c.out"}));
}

// The mode of an output: an old file's is kept whole; a new one's is what
// the process's umask leaves of 0666, which the set never changes (another
// thread's files meanwhile keep theirs).
TEST(OutputSet, ANewOutputTakesTheUmaskAndAnOldOneKeepsItsMode) {
    Folder f;
    // a.out's mode is what the umask leaves anyway, b.out's has bits it takes.
    ASSERT_EQ(::chmod(f.file("a.out").c_str(), 0640), 0);
    ASSERT_EQ(::chmod(f.file("b.out").c_str(), 0664), 0);
    const mode_t mask = ::umask(027);
    OutputSet set;
    for (const char* name : {"a.out", "b.out", "n.out"}) ASSERT_TRUE(set.stage(f.file(name), "new"));
    const mode_t during = ::umask(027);
    ASSERT_TRUE(set.commit());
    ::umask(mask);
    EXPECT_EQ(during, mode_t(027)) << "the umask is not touched";
    for (const auto& [name, mode] : {std::pair{"a.out", 0640}, std::pair{"b.out", 0664}, std::pair{"n.out", 0640}}) {
        struct stat st{};
        ASSERT_EQ(::stat(f.file(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(mode)) << name;
    }
}

}  // namespace

// An output set changes its outputs together or not at all. The programs'
// tests show it under full disks and signals; here the set's own rules.
#include "platform/outputset.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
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
// its staging files removed. A set of one output killed as it took its
// place leaves it new, and only the old file under the staging name, which
// the next run removes.
TEST(OutputSet, AKillBetweenTheRenamesIsFinishedByTheNextRun) {
    struct Case {
        bool twoOutputs;
        bool inCommit;
        const char* a;  // a.out, and then b.out, once the next run is done
        const char* b;
    };
    const Case cases[] = {
        {true, true, "new a.out", "new b.out"},
        {true, false, "old a.out", "old b.out"},
        {false, true, "new a.out", "old b.out"},
        {false, false, "old a.out", "old b.out"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.twoOutputs ? "two outputs" : "one output") +
                                  (c.inCommit ? ", killed in the commit" : ", killed before it");
        Folder f;
        const pid_t child = ::fork();
        if (child == 0) {
            platform::setOutputHook([](platform::OutputStep step, const std::string&) {
                if (step == platform::OutputStep::Renamed) ::raise(SIGKILL);
            });
            OutputSet set;
            if (!set.stage(f.file("a.out"), "new a.out")) _exit(99);
            if (c.twoOutputs && !set.stage(f.file("b.out"), "new b.out")) _exit(99);
            if (!c.inCommit) ::raise(SIGKILL);
            set.commit();
            _exit(98);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << label;
        EXPECT_EQ(f.dir.read("a.out"), c.inCommit ? "new a.out" : "old a.out") << label << ": after the first rename";
        EXPECT_EQ(f.dir.read("b.out"), "old b.out") << label;
        // The next run, with an output of its own in the folder.
        OutputSet next;
        ASSERT_TRUE(next.stage(f.file("c.out"), "c"));
        ASSERT_TRUE(next.commit());
        EXPECT_EQ(f.dir.read("a.out"), c.a) << label;
        EXPECT_EQ(f.dir.read("b.out"), c.b) << label;
        EXPECT_EQ(f.dir.files(), (std::vector<std::string>{"a.out", "b.out", "c.out"})) << label;
    }
}

// Of two runs that claim one output at the same moment, the later waits for
// the earlier: here the earlier (with a claim of another output already in
// its record) is held just after it has read the other runs' claims of the
// output and found none, and a run that claims the output then finds the
// earlier's claim and waits for it.
TEST(OutputSet, ARunThatClaimsAnOutputAsAnotherDoesWaitsForIt) {
    Folder f;
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    static int s_ready = -1, s_go = -1;
    const pid_t earlier = ::fork();
    if (earlier == 0) {
        s_ready = ready[1];
        s_go = go[0];
        platform::setOutputHook([](platform::OutputStep step, const std::string& path) {
            if (step != platform::OutputStep::Claimed || path.substr(path.size() - 6) != "/b.out") return;
            char c = 1;
            if (::write(s_ready, &c, 1) != 1 || ::read(s_go, &c, 1) != 1) _exit(90);
        });
        OutputSet set;
        if (!set.claim({f.file("a.out"), f.file("b.out")})) _exit(91);
        platform::setOutputHook(nullptr);
        _exit(set.stage(f.file("b.out"), "earlier") && set.commit() ? 0 : 92);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the earlier run has read the claims";
    const unsigned long long record = testsupport::inode_of_first(f.dir.path(), ".qelmo-set-");
    ASSERT_NE(record, 0u);
    const pid_t later = ::fork();
    if (later == 0) {
        OutputSet set;
        _exit(set.stage(f.file("b.out"), "later") && set.commit() ? 0 : 93);
    }
    EXPECT_TRUE(testsupport::wait_until([&] { return testsupport::someone_waits_for_lock(record); }))
        << "the later run waits for the earlier";
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    for (const pid_t child : {earlier, later}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (child == earlier ? "earlier" : "later");
    }
    EXPECT_EQ(f.dir.read("b.out"), "later");
    EXPECT_EQ(f.dir.read("a.out"), "old a.out");
    EXPECT_EQ(f.dir.files(), (std::vector<std::string>{"a.out", "b.out"}));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// The claim lock that a run killed while it held it leaves goes with the
// next run in the folder; a lock another run holds stays.
TEST(OutputSet, AClaimLockThatNoRunHoldsGoes) {
    for (const bool held : {false, true}) {
        Folder f;
        f.dir.write(".qelmo-lock", "");
        int fd = -1;
        if (held) {
            fd = ::open(f.file(".qelmo-lock").c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        }
        OutputSet set;
        ASSERT_TRUE(set.stage(f.file("a.out"), "new a.out"));
        ASSERT_TRUE(set.commit());
        EXPECT_EQ(f.dir.read("a.out"), "new a.out");
        const std::vector<std::string> left = held ? std::vector<std::string>{".qelmo-lock", "a.out", "b.out"}
                                                   : std::vector<std::string>{"a.out", "b.out"};
        EXPECT_EQ(f.dir.files(), left) << (held ? "held" : "left by a killed run");
        if (fd >= 0) ::close(fd);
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

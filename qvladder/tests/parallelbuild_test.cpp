// A build whose tool runs go ahead of their turn gives what the same build
// gives one run after the other: the same messages in the same order, the
// same files in the source folder, the same failure at the same module; and
// it leaves nothing behind in the temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "compile_support.h"
#include "qvladder/driver.h"
#include "qvladder/runprocess.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// Five machines: modules 0 (header) to 6 (strings), each machine naming
// its own states, a work variable and a string. With external functions,
// machine 4 calls one through the table of module 7, the externals module,
// and so names an equate of that module.
std::string FiveMachines(bool externals = false) {
    std::string text = "DEFINE DISPLAY LCD:\n 3224 MODEL, 30 ROWS, 40 COLS\nWORD W0, W1\n";
    if (externals) text += "EXTERNAL FUNCTIONS \"mylib\": $SCALE2\n";
    for (int m = 1; m <= 5; ++m) {
        if (externals && m == 4) text += "MACHINE(4)\nSTATE 0:\n W0 := $SCALE2(W1)\nENDMACHINE\n";
        if (externals && m == 4) continue;
        text += qvladder::Format("MACHINE(%d)\nSTATE 0:\n W%d := W%d * %d + 1\n", m, m % 2, (m + 1) % 2, m);
        text += qvladder::Format(" IF W0 > %d THEN BEGIN\n  $WVAR(W1, \"ZZZ9\")\n  GOTO 1\n END\n", m);
        text += "STATE 1:\n $WPOS(1, 1)\n GOTO 0\nENDMACHINE\n";
    }
    return text;
}

// What a build leaves: its exit code, everything it printed, and the files of
// the source folder by name.
struct Build {
    int exit = -1;
    std::string output;
    std::map<std::string, std::string> files;
};

class Builds {
public:
    // `kit`: the folder of the qvladder to run; with stand-in tools, a copy
    // of qvladder beside them (it finds its tools beside its real file).
    explicit Builds(bool standIns) {
        ::setenv("TMPDIR", temp_.path().c_str(), 1);
        ::setenv("QELMO_FIXED_TIME", "1700000000", 1);
        if (!standIns) {
            kit_ = QELMO_BIN_DIR;
            return;
        }
        kit_ = program_.path();
        fs::copy_file(std::string(QELMO_BIN_DIR) + "/qvladder", program_.file("qvladder"));
        std::string tool = qvtest::ReadText(std::string(QELMO_SOURCE_DIR) + "/qvladder/tests/data/faketool.py");
        for (const char* name : {"tarnasm", "tarnlink"}) program_.write(name, tool);
        for (const char* name : {"qvladder", "tarnasm", "tarnlink"}) ::chmod(program_.file(name).c_str(), 0755);
        for (const char* name : {"QvCompV.O", "QvCompJp.o", "QvCompJpDeb.o", "CLPMATH.O", "XGENERIC.O"})
            program_.write(name, "runtime");
        program_.write("QVK09HZ.BIN", std::string(0x1000, '\x5A'));
        ::setenv("FAKE_LOG", program_.file("log").c_str(), 1);
        ::setenv("FAKE_FOLDERS", program_.file("folders").c_str(), 1);
    }
    ~Builds() {
        for (const char* name : {"TMPDIR", "QELMO_FIXED_TIME", "QVLADDER_JOBS", "FAKE_LOG", "FAKE_FOLDERS"}) ::unsetenv(name);
    }

    // One build of the source in the same folder as every other build of
    // this object, so that the paths it prints are the same.
    Build Run(const std::string& source, const char* jobs, const char* option = "-q") {
        for (const std::string& name : source_.files()) std::remove(source_.file(name).c_str());
        std::remove(program_.file("log").c_str());
        std::remove(program_.file("folders").c_str());
        source_.write("DEMO.QV", source);
        source_.write("mylib.O", "external");
        ::setenv("QVLADDER_JOBS", jobs, 1);
        testsupport::ProgramRun run = qvtest::RunProgram(source_.path(), {kit_ + "/qvladder", "-q", option, "DEMO.QV"});
        Build b{run.exit, run.output, {}};
        for (const std::string& name : source_.files()) b.files[name] = source_.read(name);
        ExpectNothingLeft();
        return b;
    }

    // A build ended as the IDE's Stop ends it: its whole process group gets
    // SIGTERM while `runs` tool runs are under way (the stand-in assembler
    // waits to be ended). Returns the build's exit code.
    int Stopped(const std::string& source, const char* jobs, size_t runs) {
        source_.write("DEMO.QV", source);
        const std::string hang = program_.path() + "/hang";
        fs::create_directory(hang);
        ::setenv("FAKE_HANG", hang.c_str(), 1);
        ::setenv("QVLADDER_JOBS", jobs, 1);
        platform::ProcessSetup setup;
        setup.argv = {kit_ + "/qvladder", "-q", "DEMO.QV"};
        setup.workdir = source_.path();
        platform::ChildProcess build;
        std::string error;
        const bool started = build.start(setup, error);
        ::unsetenv("FAKE_HANG");
        if (!started) {
            ADD_FAILURE() << error;
            return -1;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        auto under_way = [&] {
            return static_cast<size_t>(std::distance(fs::directory_iterator(hang), fs::directory_iterator()));
        };
        while (under_way() < runs && build.running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(under_way(), runs) << "the tool runs never got under way";
        build.terminateGroup(5000);
        int exit = -1;
        build.poll(exit);
        ExpectNothingLeft();
        return exit;
    }

    std::string Log() const { return qvtest::ReadText(program_.file("log")); }
    // The working folders of the tool runs, one a line.
    std::string Folders() const { return qvtest::ReadText(program_.file("folders")); }
    std::string Temp() const { return temp_.path(); }
    // The tool runs of the last build in the source folder, not in a job's.
    size_t RunsInTurn() const {
        size_t runs = 0;
        for (const std::string& folder : platform::text::splitLines(Folders()))
            if (folder.find(Temp()) == std::string::npos) ++runs;
        return runs;
    }

private:
    // Nothing of a run stays in the temporary folder, finished or stopped:
    // not even the user's own temporary folder that it made there.
    void ExpectNothingLeft() {
        for (const auto& entry : fs::recursive_directory_iterator(temp_.path()))
            ADD_FAILURE() << "left behind: " << entry.path();
    }

    qvtest::ScratchFolder temp_, program_, source_;
    std::string kit_;
};

void ExpectSame(const Build& one, const Build& ahead, const std::string& what) {
    EXPECT_EQ(ahead.exit, one.exit) << what;
    EXPECT_EQ(ahead.output, one.output) << what;
    EXPECT_EQ(ahead.files.size(), one.files.size()) << what;
    for (const auto& [name, bytes] : one.files) {
        auto found = ahead.files.find(name);
        if (found == ahead.files.end())
            ADD_FAILURE() << what << ": " << name << " missing";
        else
            EXPECT_TRUE(found->second == bytes) << what << ": " << name << " differs";
    }
}

struct Case {
    const char* name;  // a setting of the stand-in tools, or "externals" for the externals module
    const char* value;
    int exit;
};

// Builds each case one run after the other and ahead, with the stand-in tools.
void ExpectSameBuilds(const std::vector<Case>& cases) {
    Builds builds(true);
    for (const Case& c : cases) {
        if (*c.value) ::setenv(c.name, c.value, 1);
        const std::string source = FiveMachines(std::string(c.name) == "externals");
        Build one = builds.Run(source, "1");
        Build ahead = builds.Run(source, "4");
        const std::string what = std::string(c.name) + "=" + c.value;
        EXPECT_EQ(one.exit, c.exit) << what << "\n" << one.output;
        // The equates a module names reach its image (see faketool.py).
        if (c.exit == 0) {
            EXPECT_NE(one.files["EPROM.HEX"].find(":0400000500008"), std::string::npos) << what;
            // No run went ahead of the links it waits on only to be made
            // again in its turn (machine 4 names an equate of the
            // externals module): the runs in the source folder are those of
            // the turns that have no job, the header module's in link pass 1
            // (it reads the banks of link pass 0 there) and the externals
            // module's in its two passes.
            const size_t headerRuns = 2, externalsRuns = c.name == std::string("externals") ? 4 : 0;
            EXPECT_EQ(builds.RunsInTurn(), headerRuns + externalsRuns) << what << "\n" << builds.Folders();
        }
        ExpectSame(one, ahead, what);
        // The runs went ahead indeed: the stand-ins ran in the jobs' folders.
        EXPECT_NE(builds.Folders().find(builds.Temp()), std::string::npos) << what;
        if (*c.value) ::unsetenv(c.name);
    }
}

TEST(ParallelBuild, ABuildAheadGivesTheImageOfARunAfterTheOther) {
    ExpectSameBuilds({{"", "", 0}, {"externals", "", 0}});
}

// Failures in a middle module of link pass 0 and of link pass 1, and the
// checks of a module's turn that end the run.
TEST(ParallelBuild, AFailingModuleEndsTheBuildAheadAsOneAfterTheOther) {
    ExpectSameBuilds({
        {"FAKE_ASM_FAIL", "4", 1},
        {"FAKE_LINK_FAIL", "3", 1},
        {"FAKE_NO_SYM", "5", 1},
        {"FAKE_BAD_SYM", "2", 1},
        {"FAKE_ASM_FAIL", "0", 1},  // the header module, whose turns go ahead in link passes 0, 2 and 3
        {"FAKE_LINK_FAIL", "0", 1},
    });
}

TEST(ParallelBuild, AModuleOverItsLimitsEndsTheBuildAheadAsOneAfterTheOther) {
    ExpectSameBuilds({{"FAKE_SIZES", "4=8000", 1}, {"FAKE_RAM", "3=4000", 1}, {"FAKE_SIZES", "0=8000", 1}});
}

// Stopped while its runs ahead are under way, a build takes the jobs'
// folders with it.
TEST(ParallelBuild, AStoppedBuildLeavesNoFolderBehind) {
    Builds builds(true);
    const int exit = builds.Stopped(FiveMachines(), "4", 4);
    EXPECT_NE(exit, 0);
}

// With the module sizes listed, which the header module's last turn prints.
TEST(ParallelBuild, TheKitBuildsTheSameImageAhead) {
    Builds builds(false);
    const std::string source = FiveMachines();
    Build one = builds.Run(source, "1", "-m");
    ASSERT_EQ(one.exit, 0) << one.output;
    ASSERT_EQ(one.files.count("EPROM.BIN"), 1u);
    ASSERT_NE(one.output.find("S006 = "), std::string::npos) << one.output;
    ExpectSame(one, builds.Run(source, "3", "-m"), "the kit");
}

}  // namespace

namespace {

// A process limit as the system keeps it for a user who runs nothing else
// (RLIMIT_NPROC, which root does not meet): the threads of this process and
// the children it started that are not yet waited for count; a start beyond
// the limit is refused with EAGAIN, as fork is.
struct ProcessLimit {
    std::mutex mutex;
    size_t limit = 0;
    std::vector<pid_t> children;
    int refused = 0;
    size_t most = 0;  // children at once

    static size_t Threads() {
        return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
    }
};
ProcessLimit g_limit;

int StartUnderLimit(platform::ChildProcess& child, const platform::ProcessSetup& setup, std::string& error) {
    std::lock_guard<std::mutex> lock(g_limit.mutex);
    // A child waited for is gone; one that ended and is not yet waited for
    // still counts.
    std::erase_if(g_limit.children, [](pid_t pid) { return ::kill(pid, 0) != 0; });
    if (ProcessLimit::Threads() + g_limit.children.size() >= g_limit.limit) {
        ++g_limit.refused;
        error = "refused";
        return EAGAIN;
    }
    if (!child.start(setup, error)) return child.startError();
    g_limit.children.push_back(child.pid());
    g_limit.most = std::max(g_limit.most, g_limit.children.size());
    return 0;
}

struct LimitedBuild {
    int exit = -1;
    std::string output;
    std::string hex, bin;
};

// A build of `source` with the kit, in this process, whose tool runs meet
// `limit` (0: none).
LimitedBuild BuildUnderLimit(const std::string& source, const char* jobs, size_t limit) {
    qvtest::ScratchFolder dir;
    dir.write("DEMO.QV", source);
    ::setenv("QVLADDER_JOBS", jobs, 1);
    g_limit.limit = limit;
    g_limit.refused = 0;
    g_limit.most = 0;
    LimitedBuild b;
    {
        qvtest::KeepCurrentFolder keep;
        qvtest::FixedClock clock;
        qvtest::Captured cap;
        cap.c.paths.programFolder = std::string(QELMO_BIN_DIR) + "/";
        if (limit) {
            cap.c.tools.start = StartUnderLimit;
            cap.c.tools.pause = [](int) {};
        }
        b.exit = qvladder::RunCompiler(cap.c, {"qvladder", "-q", dir.file("DEMO.QV")});
        b.output = cap.out;
    }
    b.hex = dir.read("EPROM.HEX");
    b.bin = dir.read("EPROM.BIN");
    return b;
}

// The moment that once left a build waiting for ever: a run ahead of its
// turn is still starting when the run in its turn is refused and waits for
// the runs counted to go; then the run ahead is refused too. Its giving up
// must wake the run in its turn, which then starts. Which of the two takes
// the count first is up to the threads, so the moment is tried many times.
struct Interleaving {
    std::mutex mutex;
    std::condition_variable changed;
    bool aheadStarting = false;
    bool inTurnRefused = false;
    int inTurnStarts = 0;
};
Interleaving g_mix;

int StartAheadRefusedLate(platform::ChildProcess&, const platform::ProcessSetup& setup, std::string&) {
    std::unique_lock<std::mutex> lock(g_mix.mutex);
    if (setup.argv.front() == "ahead") {
        g_mix.aheadStarting = true;
        g_mix.changed.notify_all();
        g_mix.changed.wait(lock, [] { return g_mix.inTurnRefused; });
        return EAGAIN;
    }
    if (g_mix.inTurnStarts++ > 0) return 0;
    g_mix.inTurnRefused = true;
    g_mix.changed.notify_all();
    return EAGAIN;
}

TEST(ToolStarts, ARunAheadRefusedWhileTheRunInItsTurnWaitsWakesIt) {
    for (int round = 0; round < 60; ++round) {
        {
            std::lock_guard<std::mutex> lock(g_mix.mutex);
            g_mix.aheadStarting = g_mix.inTurnRefused = false;
            g_mix.inTurnStarts = 0;
        }
        qvladder::ToolStarts tools;
        tools.start = StartAheadRefusedLate;
        tools.pause = [](int) {};
        platform::ProcessSetup ahead, inTurn;
        ahead.argv = {"ahead"};
        inTurn.argv = {"in turn"};
        std::thread aheadRun([&] {
            platform::ChildProcess child;
            std::string error;
            EXPECT_FALSE(tools.StartAhead(child, ahead, error));
        });
        {
            std::unique_lock<std::mutex> lock(g_mix.mutex);
            g_mix.changed.wait(lock, [] { return g_mix.aheadStarting; });
        }
        std::mutex doneMutex;
        std::condition_variable doneChanged;
        bool done = false;
        int started = -1;
        std::thread inTurnRun([&] {
            platform::ChildProcess child;
            std::string error;
            const int result = tools.StartInTurn(child, inTurn, error);
            if (result == 0) tools.Ended();
            std::lock_guard<std::mutex> lock(doneMutex);
            started = result;
            done = true;
            doneChanged.notify_all();
        });
        {
            std::unique_lock<std::mutex> lock(doneMutex);
            if (!doneChanged.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
                // Nothing would ever wake it: the threads cannot be joined.
                std::fprintf(stderr, "round %d: the run in its turn still waits for a run that never started\n", round);
                std::_Exit(1);
            }
        }
        inTurnRun.join();
        aheadRun.join();
        EXPECT_EQ(started, 0) << "round " << round;
    }
}

// Under a process limit a build waits for its own tool runs to end and
// tries again, and gives up its runs ahead (their workers count) when none
// of its runs is left to wait for, down to one tool at a time: it builds the
// image it builds without a limit. Only a limit that leaves not even one
// tool run fails the build, with the system's reason.
TEST(ToolStarts, AProcessLimitMakesTheBuildWaitNotFail) {
    qvtest::ScratchFolder temp;
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    ::setenv("QELMO_FIXED_TIME", "1700000000", 1);  // for the tools
    const std::string source = FiveMachines();
    const LimitedBuild free = BuildUnderLimit(source, "1", 0);
    ASSERT_EQ(free.exit, 0) << free.output;
    ASSERT_FALSE(free.bin.empty());
    struct Case {
        const char* jobs;
        size_t limit;
        bool refusedFirst;  // the workers alone reach the limit
        size_t most;        // 0: not fixed
    };
    const Case cases[] = {
        {"4", 2, true, 1},  // one tool at a time, once the workers are gone
        {"4", 3, true, 2},
        {"4", 8, false, 3},  // the workers and three tool runs
        {"6", 9, false, 0},
        {"1", 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("jobs ") + c.jobs + ", limit " + std::to_string(c.limit));
        const LimitedBuild b = BuildUnderLimit(source, c.jobs, c.limit);
        EXPECT_EQ(b.exit, 0) << b.output;
        EXPECT_EQ(b.output.find("Can't execute"), std::string::npos) << b.output;
        EXPECT_TRUE(b.hex == free.hex && b.bin == free.bin) << "the image of the build without a limit";
        if (c.refusedFirst) {
            EXPECT_GT(g_limit.refused, 0);
        }
        if (c.most) {
            EXPECT_LE(g_limit.most, c.most);
        }
    }
    // Not even one: the run in its turn tries a few times, then fails.
    const LimitedBuild none = BuildUnderLimit(source, "1", 1);
    EXPECT_EQ(none.exit, 1);
    EXPECT_NE(none.output.find("Error 11 - Resource temporarily unavailable \n"), std::string::npos) << none.output;
    EXPECT_EQ(g_limit.refused, qvladder::ToolStarts::kTries);
    ::unsetenv("QVLADDER_JOBS");
    ::unsetenv("QELMO_FIXED_TIME");
    ::unsetenv("TMPDIR");
}

}  // namespace

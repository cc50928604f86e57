#include "qelmo/build/programrunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "qelmo/build/buildtexts.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using buildtest::Exists;
using buildtest::RecordingHost;
using buildtest::ScratchFolder;
using buildtest::WriteText;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool RunChild(const std::vector<std::string>& args, std::string& output, RecordingHost& host,
         const std::atomic<bool>& cancel, const std::string& workFolder = "") {
    std::vector<std::string> argv = {TEST_CHILD};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, workFolder, output, false, "", cancel, false, host);
}

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
    std::string output;
};

class RunnerOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(RunnerOutput, IsCapturedWholeAndTheExitCodeIsNotRead) {
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output = "left from before";
    EXPECT_TRUE(RunChild(GetParam().args, output, host, cancel));
    EXPECT_EQ(output, GetParam().output);
    EXPECT_TRUE(host.boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerOutput,
    testing::Values(OutputCase{"final_newline", {"out", "one\ntwo\n"}, "one\ntwo\n"},
                    OutputCase{"no_final_newline", {"out", "one\ntwo"}, "one\ntwo"},
                    OutputCase{"standard_error_too", {"out", "a\n", "err", "b\n", "out", "c"}, "a\nb\nc"},
                    OutputCase{"nothing_printed", {}, ""},
                    OutputCase{"error_exit_code", {"out", "x", "exit", "3"}, "x"},
                    OutputCase{"standard_input_closed", {"stdin"}, "0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, RunsInTheWorkFolder) {
    ScratchFolder dir;
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    EXPECT_TRUE(RunChild({"pwd"}, output, host, cancel, dir.Path()));
    EXPECT_EQ(output, dir.Path() + "\n");
}

TEST(Runner, LongOutputArrivesWhole) {
    ScratchFolder dir;
    std::string source, expected;
    for (int i = 0; i < 20000; ++i) {
        std::string line = "line " + std::to_string(i) + " of a long compiler output";
        source += "!print " + line + "\n";
        expected += line + "\n";
    }
    WriteText(dir / "long.qv", source);
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    EXPECT_TRUE(RunProgram({FAKE_COMPILER, dir / "long.qv"}, "", output, false, "", cancel, false, host));
    EXPECT_EQ(output, expected);
}

TEST(Runner, MissingProgramShowsTheSystemTextAndFails) {
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output = "x";
    EXPECT_FALSE(RunProgram({"/nonexistent/qvladder.exe"}, "", output, false, "", cancel, false, host));
    EXPECT_EQ(output, "");
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_NE(host.boxes.Lines()[0].find("Error|"), std::string::npos);
    EXPECT_NE(host.boxes.Lines()[0].find("No such file or directory"), std::string::npos)
        << host.boxes.Lines()[0];
}

TEST(Runner, CancelSetBeforeTheRunStartsNothing) {
    ScratchFolder dir;
    WriteText(dir / "src.qv", "!make started.txt\n");
    RecordingHost host;
    std::atomic<bool> cancel{true};
    std::string output;
    EXPECT_FALSE(RunProgram({FAKE_COMPILER, dir / "src.qv"}, dir.Path(), output, false, "", cancel, false, host));
    EXPECT_FALSE(Exists(dir / "started.txt"));
    EXPECT_TRUE(host.boxes.shown.empty());
}

// The group of a cancelled run is gone once nothing of it is left to reap.
bool GroupGone(pid_t group) {
    return testsupport::wait_until([group] { return ::kill(-group, 0) != 0 && errno == ESRCH; });
}

struct CancelCase {
    const char* name;
    std::vector<std::string> args;  // the child's set-up before it says it is ready
};

class RunnerCancel : public testing::TestWithParam<CancelCase> {};

// The child would run for ten minutes: a run that returns has ended it.
TEST_P(RunnerCancel, EndsTheChildAndWhatItStarted) {
    ScratchFolder dir;
    RecordingHost host;
    std::atomic<bool> cancel{false};
    // The cancel comes once the child has started what it starts.
    const std::string ready = dir / "ready";
    host.onWait = [&] {
        if (!cancel && Exists(ready)) cancel = true;
    };
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"mark", ready, "sleep", "600000"});
    const auto start = Clock::now();
    std::string output;
    EXPECT_FALSE(RunChild(args, output, host, cancel));
    ASSERT_TRUE(cancel);
    EXPECT_LT(SecondsSince(start), 300.0);
    // The ready file holds the child's process group.
    const pid_t group = std::stoi(testsupport::read_file(ready));
    EXPECT_TRUE(GroupGone(group));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerCancel,
                         testing::Values(CancelCase{"grandchild", {"fork", "600000"}},
                                         CancelCase{"ignores_termination", {"noterm"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The child ends while a program it started holds its output open until the
// test lets it go (or two minutes pass): the run returns without waiting for
// that program, which has not got to its end then.
TEST(Runner, ChildThatEndsButLeavesItsOutputOpenIsNotWaitedFor) {
    ScratchFolder dir;
    const std::string release = dir / "release";
    WriteText(dir / "src.qv", "!print begin\n!holdfor " + release + "\n!print end\n");
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    EXPECT_TRUE(RunProgram({FAKE_COMPILER, dir / "src.qv"}, "", output, false, "", cancel, false, host));
    EXPECT_EQ(output, "begin\nstarted\nend\n");
    EXPECT_FALSE(Exists(release + ".gone")) << "the program holding the output was waited for";
    WriteText(release, "");  // lets it go, should it still run
}

// The tool waits for the test to let it go: the start has returned before.
TEST(Runner, DetachedStartReturnsAtOnceAndTheToolKeepsRunning) {
    ScratchFolder dir;
    WriteText(dir / "tool.qv", "!waitfor " + (dir / "go") + "\n!make done.txt\n");
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    EXPECT_TRUE(RunProgram({FAKE_COMPILER, dir / "tool.qv"}, dir.Path(), output, true, "", cancel, false, host));
    EXPECT_FALSE(Exists(dir / "done.txt"));
    WriteText(dir / "go", "");
    EXPECT_TRUE(testsupport::wait_until([&] { return Exists(dir / "done.txt"); }));
}

TEST(Runner, CaptureModeReadsTheCaptureFileAndRemovesIt) {
    ScratchFolder dir;
    WriteText(dir / "main.qv", "!print Compiling...\n!pwd\n!printraw Error (3): bad");
    WriteText(dir / "main.out", "stale capture");
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    // Through the batch file (with its pause, which finds no key to wait for
    // without a console window); neither it nor the capture file stays.
    EXPECT_TRUE(RunProgram({FAKE_COMPILER, dir / "main.qv"}, "", output, false, dir / "main.out", cancel, true, host));
    EXPECT_EQ(output, "Compiling...\n" + dir.Path() + "\nError (3): bad");
    EXPECT_FALSE(Exists(dir / "main.out"));
    EXPECT_FALSE(Exists(dir / "main.bat"));
}

TEST(Runner, CaptureModeInAMissingFolderFails) {
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    EXPECT_FALSE(RunProgram({TEST_CHILD}, "", output, false, "/nonexistent/folder/x.out", cancel, false, host));
}

}  // namespace
}  // namespace qelmo

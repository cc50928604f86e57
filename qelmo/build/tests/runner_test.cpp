#include "qelmo/build/programrunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "qelmo/build/buildtexts.h"
#include "qelmo/build/tests/buildfixtures.h"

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
    for (int i = 0; i < 200; ++i) {
        if (::kill(-group, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct CancelCase {
    const char* name;
    std::vector<std::string> args;
};

class RunnerCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(RunnerCancel, EndsTheChildAndWhatItStartedWithinThreeSeconds) {
    RecordingHost host;
    std::atomic<bool> cancel{false};
    // The cancel comes once the child has surely printed its group, also on
    // a loaded machine or under a sanitizer; the three seconds count from it.
    const auto start = Clock::now();
    Clock::time_point cancelledAt{};
    host.onWait = [&] {
        if (!cancel && SecondsSince(start) > 1.0) {
            cancelledAt = Clock::now();
            cancel = true;
        }
    };
    std::string output;
    EXPECT_FALSE(RunChild(GetParam().args, output, host, cancel));
    ASSERT_TRUE(cancel);
    EXPECT_LT(SecondsSince(cancelledAt), 3.0);
    // The first line is the child's process group.
    ASSERT_NE(output.find('\n'), std::string::npos) << output;
    pid_t group = std::stoi(output.substr(0, output.find('\n')));
    EXPECT_TRUE(GroupGone(group));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerCancel,
                         testing::Values(CancelCase{"grandchild", {"pgid", "grandchild", "30000"}},
                                         CancelCase{"ignores_termination", {"pgid", "ignore-term", "30000"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, ChildThatEndsButLeavesItsOutputOpenIsNotWaitedForever) {
    ScratchFolder dir;
    WriteText(dir / "src.qv", "!print begin\n!grandchild 30000\n!print end\n");
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    const auto start = Clock::now();
    EXPECT_TRUE(RunProgram({FAKE_COMPILER, dir / "src.qv"}, "", output, false, "", cancel, false, host));
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(output, "begin\nstarted\nend\n");
}

TEST(Runner, DetachedStartReturnsAtOnceAndTheToolKeepsRunning) {
    ScratchFolder dir;
    WriteText(dir / "tool.qv", "!sleep 400\n!make done.txt\n");
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::string output;
    const auto start = Clock::now();
    EXPECT_TRUE(RunProgram({FAKE_COMPILER, dir / "tool.qv"}, dir.Path(), output, true, "", cancel, false, host));
    EXPECT_LT(SecondsSince(start), 0.4);
    EXPECT_FALSE(Exists(dir / "done.txt"));
    for (int i = 0; i < 300 && !Exists(dir / "done.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Exists(dir / "done.txt"));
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

/*
 * Tests two things: splitting and quoting Windows command lines, and running child processes. One
 * table of command lines feeds two tests, one that splits each line and one that quotes the
 * arguments and splits them again. Most process tests run a helper program that carries out its
 * arguments as commands in order; childSetup builds that call, start launches it, and reading or
 * waiting then yields the output and exit code. Failed starts are reported by a false result and
 * an error text.
 */
#include "platform/process.h"

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/path.h"

using platform::ChildProcess;
using platform::OutputMode;
using platform::ProcessSetup;

namespace {

// A command line with the arguments expected from it. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct QuoteCase {
    const char* name;
    const char* line;
    std::vector<std::string> args;
};

class WindowsCommandLine : public testing::TestWithParam<QuoteCase> {};

TEST_P(WindowsCommandLine, SplitsAsTheRuntimeDoes) {
    EXPECT_EQ(platform::splitWindowsCommandLine(GetParam().line), GetParam().args);
}

TEST_P(WindowsCommandLine, QuotingRoundTrips) {
    // Every argument survives quoting and splitting again.
    std::string line;
    // The blank after the last argument must not produce an empty one when the line is split.
    for (const auto& a : GetParam().args) line += platform::quoteWindowsArgument(a) + " ";
    // Compares arguments and not lines, since different lines can mean the same: a"b c"d and "ab
    // cd" both give one argument.
    EXPECT_EQ(platform::splitWindowsCommandLine(line), GetParam().args);
}

// Backslashes are special only in front of a quote. There each pair gives one backslash, and an
// odd one left over makes the quote an ordinary character: three backslashes and a quote give one
// backslash and a quote. Inside quotes a doubled quote gives one quote, and a missing closing
// quote is accepted at the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsCommandLine,
    testing::Values(
        QuoteCase{"plain", "a b  c", {"a", "b", "c"}},
        QuoteCase{"tabs", "a\tb", {"a", "b"}},
        QuoteCase{"empty_line", "   ", {}},
        QuoteCase{"quoted_blank", "\"a b\" c", {"a b", "c"}},
        QuoteCase{"quote_inside_word", "a\"b c\"d", {"ab cd"}},
        QuoteCase{"empty_argument", "a \"\" b", {"a", "", "b"}},
        QuoteCase{"escaped_quote", "a\\\"b", {"a\"b"}},
        QuoteCase{"two_backslashes_then_quote", "a\\\\\"b c\"", {"a\\b c"}},
        QuoteCase{"three_backslashes_then_quote", "a\\\\\\\"b", {"a\\\"b"}},
        QuoteCase{"backslashes_not_before_quote", "c:\\dir\\file.qv", {"c:\\dir\\file.qv"}},
        QuoteCase{"trailing_backslash_in_quotes", "\"c:\\dir\\\\\" x", {"c:\\dir\\", "x"}},
        QuoteCase{"trailing_backslash_plain", "dir\\", {"dir\\"}},
        QuoteCase{"doubled_quote_inside_quotes", "\"a\"\"b\"", {"a\"b"}},
        QuoteCase{"unterminated_quote", "\"a b", {"a b"}},
        QuoteCase{"qvladder_line", "-w -x64 -v18 -q \"C:\\My Project\\main.qps\"",
                  {"-w", "-x64", "-v18", "-q", "C:\\My Project\\main.qps"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Puts the helper program in front of the commands and leaves the other settings at their
// defaults, so a test changes only what it is about.
ProcessSetup childSetup(std::vector<std::string> args) {
    ProcessSetup setup;
    setup.argv = {TEST_CHILD};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    return setup;
}

// The helper flushes after each write, so the text of both streams arrives in the order of the
// commands.
TEST(ChildProcess, CollectsOutputOfBothStreamsAndTheExitCode) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(childSetup({"out", "hello ", "err", "world", "exit", "3"}), error)) << error;
    std::string out;
    EXPECT_EQ(child.readAllAndWait(out), 3);
    EXPECT_EQ(out, "hello world");
}

// A shell would expand $HOME and split at the semicolon. The brackets make the empty last argument
// visible as [].
TEST(ChildProcess, PassesArgumentsUntouchedAndWithoutAShell) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(childSetup({"args", "a b", "$HOME", "; rm -rf x", ""}), error));
    std::string out;
    EXPECT_EQ(child.readAllAndWait(out), 0);
    EXPECT_EQ(out, "[a b]\n[$HOME]\n[; rm -rf x]\n[]\n");
}

// The helper prints what read returned. 0 means end of input at once; a descriptor that was really
// closed would give -1.
TEST(ChildProcess, RunsInTheGivenFolderWithStandardInputClosed) {
    ChildProcess child;
    std::string error;
    auto setup = childSetup({"pwd", "stdin"});
    setup.workdir = "/";
    ASSERT_TRUE(child.start(setup, error));
    std::string out;
    child.readAllAndWait(out);
    EXPECT_EQ(out, "/\n0\n");
}

TEST(ChildProcess, MissingProgramOrFolderIsAnErrorValue) {
    ChildProcess child;
    std::string error;
    ProcessSetup setup;
    setup.argv = {"/nonexistent/qvladder"};
    EXPECT_FALSE(child.start(setup, error));
    EXPECT_NE(error.find("/nonexistent/qvladder"), std::string::npos);
    // A name without a slash takes the other way to fail: it is searched for, and the error says
    // that it was not found.
    setup.argv = {"no-such-program-anywhere"};
    EXPECT_FALSE(child.start(setup, error));
    EXPECT_NE(error.find("not found"), std::string::npos);
    setup = childSetup({"exit", "0"});
    setup.workdir = "/nonexistent-folder";
    EXPECT_FALSE(child.start(setup, error));
    EXPECT_FALSE(child.running());
}

// A file that passes every check before the start but that the kernel refuses
// to run: the refusal comes back as the start's error, with the file's name.
TEST(ChildProcess, AnExecutableThatCannotRunIsAnErrorValue) {
    std::string file = testing::TempDir() + "/not-a-program-" + std::to_string(getpid());
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("\x01\x02 neither a program nor a script\n", f);
    fclose(f);
    // Without the execute bits the file would be turned down before the kernel ever saw it.
    ASSERT_EQ(chmod(file.c_str(), 0755), 0);
    ChildProcess child;
    std::string error;
    auto setup = childSetup({});
    setup.argv = {file};
    // The kernel's refusal happens in the new process, so it must reach the caller in both modes,
    // even when no output pipe exists.
    for (OutputMode mode : {OutputMode::Pipe, OutputMode::Inherit}) {
        setup.output = mode;
        EXPECT_FALSE(child.start(setup, error));
        EXPECT_EQ(error, "cannot run '" + file + "': " + std::strerror(ENOEXEC));
        EXPECT_FALSE(child.running());
    }
    // The failed starts leave the object free for one that works.
    ASSERT_TRUE(child.start(childSetup({"exit", "4"}), error)) << error;
    EXPECT_EQ(child.wait(), 4);
    std::remove(file.c_str());
}

TEST(ChildProcess, PollReportsRunningThenTheCode) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(childSetup({"sleep", "200", "exit", "7"}), error));
    int code = -1;
    // The child sleeps for 200 ms first, which leaves time to see it still running.
    EXPECT_FALSE(child.poll(code));
    EXPECT_EQ(child.wait(), 7);
    // The child has already been waited for, and the system hands out its status only once, so the
    // object must have kept the code.
    EXPECT_TRUE(child.poll(code));
    EXPECT_EQ(code, 7);
}

TEST(ChildProcess, TerminatingEndsTheGrandchildThatHoldsThePipe) {
    ChildProcess child;
    std::string error;
    // The grandchild would hold the pipe for an hour, far beyond the test's
    // deadline: a pipe that closes says the grandchild is gone.
    ASSERT_TRUE(child.start(childSetup({"grandchild", "3600000"}), error));
    std::string out;
    bool eof = false;
    while (out.find("started") == std::string::npos && !eof) child.readOutput(out, 5000, eof);
    // The grandchild holds a copy of the pipe's writing end, so the loop below sees the end of
    // output only when both processes are gone.
    child.terminateGroup();
    while (!eof) child.readOutput(out, 5000, eof);
    // A child ended by a signal reports 128 plus the signal's number, which for SIGTERM is 128 +
    // 15 = 143.
    EXPECT_EQ(child.wait(), 128 + SIGTERM);
}

TEST(ChildProcess, TerminatingKillsAChildThatIgnoresTerm) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start(childSetup({"ignore-term", "60000"}), error));
    std::string out;
    bool eof = false;
    while (out.find("ready") == std::string::npos && !eof) child.readOutput(out, 5000, eof);
    // The child must have printed "ready" before this, or SIGTERM could end it before it is
    // ignored. The 100 ms are the time it gets before SIGKILL follows.
    child.terminateGroup(100);
    EXPECT_EQ(child.wait(), 128 + SIGKILL);
}

TEST(ChildProcess, RunsInAGroupOfItsOwnUnlessToldToShareTheCallers) {
    std::string error, out;
    ChildProcess own;
    ASSERT_TRUE(own.start(childSetup({"pgid"}), error));
    own.readAllAndWait(out);
    // The leader of a process group has its own pid as the group's number, so equal numbers show a
    // new group.
    EXPECT_EQ(out, std::to_string(own.pid()) + "\n");

    auto setup = childSetup({"pgid"});
    setup.ownProcessGroup = false;
    ChildProcess shared;
    ASSERT_TRUE(shared.start(setup, error));
    out.clear();
    shared.readAllAndWait(out);
    EXPECT_EQ(out, std::to_string(getpgrp()) + "\n");
}

TEST(ChildProcess, OutputCanGoToAFile) {
    std::string file = testing::TempDir() + "/child-output-" + std::to_string(getpid()) + ".txt";
    auto setup = childSetup({"out", "captured", "err", "!"});
    setup.output = OutputMode::File;
    setup.outputFile = file;
    std::string error;
    EXPECT_EQ(platform::runAndWait(setup, error), 0);
    FILE* f = fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    EXPECT_EQ(std::string(buf, n), "captured!");
    std::remove(file.c_str());
}

TEST(StartDetached, StartsAndReportsAMissingProgram) {
    std::string file = testing::TempDir() + "/detached-marker-" + std::to_string(getpid());
    // A marker left by an earlier run with the same process id would let the test pass without any
    // start.
    std::remove(file.c_str());
    std::string error;
    // The shell sees the first argument after the script as $0, so the file name needs no quoting
    // inside the script.
    EXPECT_TRUE(platform::startDetached({"/bin/sh", "-c", "echo x > \"$0\"", file}, "", error)) << error;
    // A detached program gives no exit code to wait for, so the test looks for its file every 10
    // ms, for up to 60 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!platform::path::exists(file) && std::chrono::steady_clock::now() < deadline) usleep(10000);
    EXPECT_TRUE(platform::path::exists(file));
    EXPECT_FALSE(platform::startDetached({"/nonexistent/download"}, "", error));
    EXPECT_NE(error.find("download"), std::string::npos);
    std::remove(file.c_str());
}

}  // namespace

// Deletion of stale outputs, the process runner and the module counter.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <atomic>
#include <cerrno>
#include <thread>

#include "qvladder/asmout.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/runprocess.h"
#include "support.h"

namespace {

using namespace qvladder;

TEST(Outputs, FamiliesAreDeletedWithoutRegardToCase) {
    qvtest::ScratchFolder dir;
    for (const char* name : {"DEMO.S000", "demo.s012", "DEMO.S", "DEMO.SX", "DEMO.S1A", "OTHER.S000", "DEMO.H003",
                             "DEMO.H000R", "DEMO.HEX", "DEMO.LSYM", "DEMO.L001", "DEMO.I1", "demo.lst", "DEMO.O"})
        dir.write(name, "x");
    DeleteOutputFiles(dir.path(), "DEMO", 'S', "");
    DeleteOutputFiles(dir.path(), "demo", 'h', ".HEX");
    DeleteOutputFiles(dir.path(), "DEMO", 'L', ".L001");
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"DEMO.HEX", "DEMO.I1", "DEMO.L001", "DEMO.LSYM", "DEMO.O",
                                                             "DEMO.S1A", "DEMO.SX", "OTHER.S000", "demo.lst"}));
    DeleteToolOutputs(dir.path(), "DEMO");
    DeleteOutput(dir.path(), "demo", ".i1");
    DeleteOutput(dir.path(), "NONE", ".X");  // absent: no error
    EXPECT_EQ(dir.files(),
              (std::vector<std::string>{"DEMO.L001", "DEMO.LSYM", "DEMO.S1A", "DEMO.SX", "OTHER.S000"}));
}

TEST(Paths, ResolvePath) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"C:\\A\\B\\C\\", "..\\..\\LIB\\X.QV", "C:/A/LIB/X.QV"},
        {"C:\\A\\B\\C\\", ".\\X.QV", "C:/A/B/C/X.QV"},
        {"C:\\A\\B\\C\\", "\\X.QV", "C:/X.QV"},
        {"C:\\A\\B\\C\\", "D:X.QV", "D:X.QV"},
        {"/work/src/", "lib/x.qv", "/work/src/lib/x.qv"},
        {"/work/src/", "../x.qv", "/work/x.qv"},
        {"/work/src/", "/abs/x.qv", "/abs/x.qv"},
    };
    for (auto [base, name, full] : cases) EXPECT_EQ(ResolvePath(base, name), full) << name;
}

TEST(Paths, RealFileNameIgnoresCase) {
    qvtest::ScratchFolder dir;
    dir.write("Pump.qv", "x");
    EXPECT_EQ(RealFileName(dir.file("PUMP.QV")), dir.file("Pump.qv"));
    EXPECT_EQ(RealFileName(dir.file("NONE.QV")), dir.file("NONE.QV"));
}

TEST(RunProcess, ExitCodesAndFailures) {
    qvtest::Captured cap;
    EXPECT_EQ(RunProcess(cap.c, {"/bin/sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProcess(cap.c, {"/bin/sh", "-c", "exit 0"}), 0);
    EXPECT_EQ(cap.out, "");
    EXPECT_EQ(RunProcess(cap.c, {"/nonexistent/tarnasm", "-q", "a b.s"}), 127);
    EXPECT_EQ(cap.out,
              "Can't execute: /nonexistent/tarnasm -q \"a b.s\" \n"
              "Error 2 - No such file or directory \n");
    // A program that is there and may run, refused by the system at the
    // start (here its arguments; a process limit the same way): the
    // system's own number and text, not a guess from the program file.
    cap.out.clear();
    const std::string huge(256 * 1024, 'a');
    EXPECT_EQ(RunProcess(cap.c, {"/bin/sh", "-c", "exit 0", huge}), 127);
    EXPECT_TRUE(cap.out.ends_with("Error 7 - Argument list too long \n")) << cap.out.substr(cap.out.size() - 60);
    // A tool that a signal ends is said with the signal; one that exits with
    // the code a shell gives such an end is not.
    cap.out.clear();
    EXPECT_EQ(RunProcess(cap.c, {"/bin/sh", "-c", "kill -KILL $$"}), 128 + SIGKILL);
    EXPECT_EQ(cap.out, "sh was ended by the signal 9 (" + std::string(strsignal(SIGKILL)) + ")\n");
    cap.out.clear();
    EXPECT_EQ(RunProcess(cap.c, {"/bin/sh", "-c", "exit 137"}), 137);
    EXPECT_EQ(cap.out, "");
}

// A system that gives one process: the starts are counted, no child is made.
struct OneProcess {
    std::atomic<int> live{0}, refused{0}, pauses{0};
};
OneProcess g_one;

int StartOne(platform::ChildProcess&, const platform::ProcessSetup&, std::string&) {
    int expected = 0;
    if (g_one.live.compare_exchange_strong(expected, 1)) return 0;
    ++g_one.refused;
    return EAGAIN;
}

// A run in its turn refused for lack of a process while a run ahead holds
// the one there is waits for that run to end and then starts; meanwhile no
// run ahead takes the process it waits for. With none to wait for, it tries
// a few times, pausing between, and then fails with the system's reason.
TEST(ToolStarts, ARunInItsTurnWaitsForTheProcessThatARunAheadHolds) {
    ToolStarts tools;
    tools.start = StartOne;
    tools.pause = [](int) { ++g_one.pauses; };
    platform::ChildProcess child;
    platform::ProcessSetup setup;
    std::string error;
    ASSERT_TRUE(tools.StartAhead(child, setup, error));
    std::atomic<int> inTurn{-1};
    std::thread turn([&] {
        platform::ChildProcess own;
        std::string text;
        inTurn = tools.StartInTurn(own, setup, text);
    });
    ASSERT_TRUE(testsupport::wait_until([] { return g_one.refused == 1; }));
    EXPECT_EQ(inTurn, -1) << "it waits";
    EXPECT_FALSE(tools.StartAhead(child, setup, error)) << "no run ahead takes the process";
    g_one.live = 0;
    tools.Ended();
    turn.join();
    EXPECT_EQ(inTurn, 0);
    EXPECT_EQ(g_one.pauses, 0) << "it waited for the run ahead, not on the clock";

    // Nothing of the build runs (the run in its turn has ended), and the one
    // process stays taken by another program.
    tools.Ended();
    g_one.refused = 0;
    EXPECT_EQ(tools.StartInTurn(child, setup, error), EAGAIN);
    EXPECT_EQ(g_one.refused, ToolStarts::kTries);
    EXPECT_EQ(g_one.pauses, ToolStarts::kTries - 1);
}

TEST(Modules, TheCounterStopsInsteadOfWrapping) {
    qvtest::Captured cap;
    SetSourceFile(cap.c, "DEMO.QV");
    for (int n = 1; n <= kMaxModule; ++n) EXPECT_EQ(TakeModuleNumber(cap.c), n);
    EXPECT_THROW(TakeModuleNumber(cap.c), ExitRequest);
    EXPECT_EQ(cap.out,
              "\n[Fatal Error] DEMO.QV(1): Too many assembly modules: a program holds at most 127 (header, machines, "
              "images, strings and externals)\n");
}

TEST(Modules, LinesAreCutAt256) {
    qvtest::Captured cap;
    cap.c.asmOut.module.reset(std::tmpfile());
    std::string second;
    WriteAsmLine(cap.c, std::string(300, 'a'), &second);
    WriteAsmLine(cap.c, "\tEND");
    EXPECT_EQ(second, std::string(300, 'a') + "\n");
    FlushAsmModule(cap.c);
    std::FILE* f = cap.c.asmOut.module.get();
    std::rewind(f);
    char buf[600] = {};
    EXPECT_EQ(std::string(buf, std::fread(buf, 1, sizeof buf - 1, f)), std::string(252, 'a') + " ...\r\n\tEND\r\n");
    cap.c.asmOut.module.reset();
    WriteAsmLine(cap.c, "dropped");  // no module open: nothing happens
}

TEST(Equates, GuardsGroupTheEquatesOfAModule) {
    qvtest::ScratchFolder dir;
    qvtest::Captured cap;
    cap.c.paths.sourceFolder = dir.path() + "/";
    cap.c.paths.baseName = "DEMO";
    OpenEquateFile(cap.c, 1);
    WriteEquate(cap.c, "A", 1, 6);
    WriteEquate(cap.c, "B", 0x1A2B4, 6);
    WriteEquate(cap.c, "C", 3, 6);
    WriteEquate(cap.c, "X", 0, 7);
    WriteEquate(cap.c, "FREE", 0, -1);
    CloseEquateFile(cap.c);
    std::string text = dir.read("DEMO.I1");
    EXPECT_EQ(text,
              "  IF !(MACH_S=5)\r\nA EQU 00001H\r\nB EQU 1A2B4H\r\nC EQU 00003H\r\n ENDIF\r\n"
              "  IF !(MACH_S=6)\r\nX EQU 00000H\r\n ENDIF\r\nFREE EQU 00000H\r\n");
}

}  // namespace

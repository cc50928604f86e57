// The batch file of capture mode: its lines, and what carrying them out does.
#include "qelmo/build/capturebatch.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using V = std::vector<std::string>;

// The output path gives both names: the batch file takes its folder and base name, while the
// redirection uses only "main.out", without the folder. An argument is quoted only when it holds a
// blank, as "my job.qv" does.
TEST(CaptureBatch, TheFileAndItsLines) {
    EXPECT_EQ(CaptureBatchPath("/w/job/main.out"), "/w/job/main.bat");
    const V argv = {"/opt/qv410/qv", "-x32", "my job.qv"};
    const V closing = {"@echo ----------------", "@echo Verify the MS-DOS properties to close this window automaticaly.",
                       "@echo You must close this window for return to Qelmo."};
    V plain = {"@echo Compiling QV410 program...", "@set path=", "/opt/qv410/qv -x32 \"my job.qv\" > main.out"};
    // Copied before the closing lines are appended, since the pause and its ruler belong between
    // the command and those lines.
    V stayOpen = plain;
    stayOpen.insert(stayOpen.end(), {"@echo ----------------", "@pause"});
    plain.insert(plain.end(), closing.begin(), closing.end());
    stayOpen.insert(stayOpen.end(), closing.begin(), closing.end());
    EXPECT_EQ(CaptureBatchLines(argv, "/w/job/main.out", false), plain);
    EXPECT_EQ(CaptureBatchLines(argv, "/w/job/main.out", true), stayOpen);
}

// Lines written by CaptureBatchLines are read back here, so quoting has to survive the round trip:
// "a b.qv" and "x y.out" must each arrive as one argument.
TEST(CaptureBatch, CarryingOutTheLines) {
    V log;
    bool startable = true;
    BatchActions actions;
    actions.Print = [&](const std::string& t) { log.push_back("print " + t); };
    actions.Pause = [&] { log.push_back("pause"); };
    actions.SetVariable = [&](const std::string& n, const std::string& v) { log.push_back("set " + n + "=" + v); };
    actions.Run = [&](const V& argv, const std::string& out, std::string& error) {
        std::string line = "run";
        for (const std::string& a : argv) line += " [" + a + "]";
        log.push_back(line + " > [" + out + "]");
        // Set on success too; the first batch must not print it, because only a false return makes
        // it count.
        error = "cannot run 'x'";
        return startable;
    };
    EXPECT_TRUE(RunBatchLines(CaptureBatchLines({"/opt/qv410/qv", "a b.qv"}, "/w/x y.out", true), actions));
    EXPECT_EQ(log, (V{"print Compiling QV410 program...", "set path=", "run [/opt/qv410/qv] [a b.qv] > [x y.out]",
                      "print ----------------", "pause", "print ----------------",
                      "print Verify the MS-DOS properties to close this window automaticaly.",
                      "print You must close this window for return to Qelmo."}));

    // Case, blank lines and a command without an output file; a program that
    // cannot start ends the batch with its reason.
    log.clear();
    startable = false;
    // The blank line does nothing, "@ECHO" works like "@echo", and the failed start prints its
    // reason and skips the last line.
    EXPECT_FALSE(RunBatchLines({"", "@ECHO Hi", "tool \"-o x\"", "@echo never"}, actions));
    EXPECT_EQ(log, (V{"print Hi", "run [tool] [-o x] > []", "print qelmo-batch: cannot run 'x'"}));
}

}  // namespace
}  // namespace qelmo

// The tarnasm program against what other runs and the file system put in its
// way: inputs that are not files, and the files of runs that were killed.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/process.h"
#include "tests/support/testsupport.h"

namespace {

std::string tarnasm() { return std::string(QELMO_BIN_DIR) + "/tarnasm"; }

// A FIFO with no writer as the source or as an included file is refused at
// once with a message; the run does not wait for a writer.
TEST(SpecialFiles, AFifoIsRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        const char* source;  // written as t.asm unless it is the FIFO
        const char* fifo;
        int exit;
        const char* message;
    };
    const Case cases[] = {
        {"the source", nullptr, "f.asm", 2, "Cannot open 'f.asm': it is not a regular file\n"},
        {"an included file", " .include \"f.inc\"\n nop\n", "f.inc", 1,
         "t.asm: line 0001: TARNASM-E0063 Error: Cannot open file 'f.inc': it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir("tarnasm-inputs");
        ASSERT_EQ(::mkfifo(dir.file(c.fifo).c_str(), 0600), 0);
        if (c.source) dir.write("t.asm", c.source);
        testsupport::ProgramRun r = testsupport::run_program_or_end({tarnasm(), "-q", "-pZ180", "-o", c.source ? "t.asm" : c.fifo}, dir.path());
        EXPECT_EQ(r.exit, c.exit) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << "\n" << r.output;
        EXPECT_FALSE(dir.exists("t.o")) << c.name;
    }
    // A folder given as the source is refused the same way.
    testsupport::TempDir dir("tarnasm-inputs");
    ::mkdir(dir.file("d.asm").c_str(), 0700);
    testsupport::ProgramRun r = testsupport::run_program_or_end({tarnasm(), "-q", "d.asm"}, dir.path());
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.output.find("Cannot open 'd.asm': it is not a regular file\n"), std::string::npos) << r.output;
}

// A run killed where nothing can be caught leaves no temporary file: the
// token and macro files are unlinked as soon as they are made; the record
// of its outputs, which it holds from its second pass on, is removed by the
// next run that writes in the folder. The run is
// held in its second pass: it reports more errors than the pipe to this
// test holds, and the test reads only the first of them before the kill.
TEST(SpecialFiles, AKilledRunLeavesNoTemporaryFile) {
    testsupport::TempDir dir("tarnasm-killed");
    std::string source = "m .macro\n nop\n .endm\n m\n";
    // About 330 KB of messages: far more than the pipe and one read hold
    // (in lines the assembler reads whole).
    const std::string label(600, 'x');
    for (int i = 0; i < 500; ++i) source += label + ":\n";
    dir.write("t.asm", source);
    platform::ProcessSetup setup;
    setup.argv = {tarnasm(), "-q", "-pZ180", "-o", "t.asm"};
    setup.workdir = dir.path();
    platform::ChildProcess child;
    std::string error, output;
    ASSERT_TRUE(child.start(setup, error)) << error;
    bool eof = false;
    ASSERT_TRUE(testsupport::wait_until([&] { return child.readOutput(output, 10, eof) > 0 || eof; }));
    ASSERT_FALSE(eof) << "the run ended before it was killed";
    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    EXPECT_EQ(child.wait(), 128 + SIGKILL);
    for (const std::string& name : dir.files())
        EXPECT_TRUE(name == "t.asm" || name.rfind(".qelmo-set-", 0) == 0) << name;
    dir.write("u.asm", " nop\n");
    testsupport::ProgramRun next = testsupport::run_program_or_end({tarnasm(), "-q", "-pZ180", "-o", "u.asm"}, dir.path());
    EXPECT_EQ(next.exit, 0) << next.output;
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"t.asm", "u.asm", "u.o"}));
}

}  // namespace

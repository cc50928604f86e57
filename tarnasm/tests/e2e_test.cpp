// The tarnasm program itself: exit codes, output, the device file beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

struct Outcome {
    int exit = -1;
    std::string output;
};

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarnasm-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    void write(const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    Outcome run(std::vector<std::string> args) {
        platform::ProcessSpec spec;
        spec.argv = {std::string(QELMO_BIN_DIR) + "/tarnasm"};
        spec.argv.insert(spec.argv.end(), args.begin(), args.end());
        spec.workdir = dir_;
        platform::ChildProcess child;
        std::string error;
        Outcome r;
        if (!child.start(spec, error)) {
            ADD_FAILURE() << error;
            return r;
        }
        r.exit = child.readAllAndWait(r.output);
        return r;
    }
    std::string dir_;
};

TEST_F(Program, UsageErrorExitsWith2) {
    Outcome r = run({});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.output.find("Tarn Macro Assembler Version K2.14.\n"), std::string::npos);
    EXPECT_NE(r.output.find("No source file specified.\nUsage: TARNASM [-?] [-a]"), std::string::npos);
}

TEST_F(Program, ErrorsExitWith1AndAreListedInPassTwo) {
    write("prog.asm", "start:\nstart:\nX .equ 1/0\n");
    Outcome r = run({"-q", "prog.asm"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.output,
              "prog.asm: line 0002: TARNASM-E0011 Error: Label 'start' is already defined\n"
              "prog.asm: line 0003: TARNASM-E0078 Error: Division by zero\n");
}

TEST_F(Program, TheQvladderCommandLineIsAccepted) {
    write("MOD1.S", "; generated\nentry:\nSIZE .equ 2*OPT1+INCL_FILE\n");
    Outcome r = run({"-q", "-d", "OPT1", "-d", "INCL_FILE=2", "-g", "-t", "-o", "-pZ180", "MOD1.S"});
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST_F(Program, DevicesComeFromTheDeviceFileBesideTheProgram) {
    write("a.asm", "x:\n");
    EXPECT_EQ(run({"-q", "-pz8s180", "a.asm"}).exit, 0);
    EXPECT_EQ(run({"-q", "-p", "Z89321", "a.asm"}).exit, 0);
    Outcome r = run({"-q", "-pZ99", "a.asm"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.output.find("Option 'p': invalid parameter 'Z99'.\n"), std::string::npos);
}

TEST_F(Program, ADevicesExcludedMnemonicsAreRefused) {
    write("a.asm", " NOP\n SLP\n");
    EXPECT_EQ(run({"-q", "-pZ180", "a.asm"}).exit, 0);
    Outcome r = run({"-q", "-pZ80S180", "a.asm"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.output, "a.asm: line 0002: TARNASM-E0007 Error: Instruction unsupported by current processor\n");
}

TEST_F(Program, FatalErrorsExitWith15AndLeaveNoTemporaryFiles) {
    write("bad.asm", "ok:\n\x01\n");
    Outcome r = run({"-q", "bad.asm"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.output, "bad.asm: line 0002: TARNASM-F0014 Fatal: Source file contains non-ASCII characters\n");
    run({"-q", "bad.asm"});
    std::string listing;
    std::FILE* p = ::popen(("ls '" + dir_ + "'").c_str(), "r");
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) listing += buf;
    ::pclose(p);
    EXPECT_EQ(listing, "bad.asm\n");
}

}  // namespace

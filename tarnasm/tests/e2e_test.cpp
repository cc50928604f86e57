// The tarnasm program itself: exit codes, output, the device file beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using Outcome = testsupport::ProgramRun;

class Program : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { dir_.write(name, text); }
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(QELMO_BIN_DIR) + "/tarnasm");
        return testsupport::run_program(args, dir_.path());
    }
    testsupport::TempDir dir_{"tarnasm-e2e"};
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
    // Z89321 is a device of the file, a Z89C00 with its ROM range.
    write("dsp.asm", " .text\n .org 100h\nhere: jp here\n");
    Outcome dsp = run({"-q", "-a", "-p", "Z89321", "dsp.asm"});
    EXPECT_EQ(dsp.exit, 0) << dsp.output;
    EXPECT_EQ(dsp.output, "");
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
    EXPECT_EQ(dir_.files(), std::vector<std::string>{"bad.asm"});
}

// The outputs of a run are written together at its end: when one of them
// cannot be made or written, none of the set is left (and no temporary file).
TEST_F(Program, AnOutputThatCannotBeMadeLeavesNoneOfTheSet) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> options;
        const char* inTheWay;  // a folder of that name, or null
        bool smallFileLimit;   // run with a file size limit of a few KB
        std::string message;
    };
    // A symbol file of 5 KB beside an image of one byte: 120 external names
    // of 30 characters, ten to a line.
    std::string manySymbols = " .byte 1\n";
    for (int line = 0; line < 12; ++line) {
        manySymbols += " .extern ";
        for (int i = 0; i < 10; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "%sexternal_routine_number_%03d_x", i ? "," : "", line * 10 + i);
            manySymbols += name;
        }
        manySymbols += "\n";
    }
    const Case cases[] = {
        {"the symbol file after the image", " .def x\nx: nop\n", {"-a", "-o", "-g", "-pZ180"}, "t.sym", false,
         "TARNASM-F0009 Fatal: Error opening object file 't.sym': Is a directory\n"},
        {"an object in a missing folder", " nop\n", {"-onowhere/t.o", "-pZ180"}, nullptr, false,
         "TARNASM-F0009 Fatal: Error opening object file 'nowhere/t.o': No such file or directory\n"},
        {"the symbol file is too large to write", manySymbols, {"-a", "-o", "-g", "-pZ180"}, nullptr, true,
         "TARNASM-F0010 Fatal: Error writing object file 't.sym': File too large\n"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir("tarnasm-e2e");
        dir.write("t.asm", c.source);
        std::vector<std::string> expected{"t.asm"};
        if (c.inTheWay) {
            std::filesystem::create_directory(dir.file(c.inTheWay));
            expected.push_back(c.inTheWay);
        }
        std::vector<std::string> argv{std::string(QELMO_BIN_DIR) + "/tarnasm", "-q"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("t.asm");
        Outcome r = c.smallFileLimit ? testsupport::run_program_on_full_disk(argv, dir.path(), 2048)
                                     : testsupport::run_program(argv, dir.path());
        EXPECT_EQ(r.exit, 15) << c.name;
        EXPECT_EQ(r.output, c.message) << c.name;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected) << c.name;
    }
}

// A disk that fills up during a run leaves the outputs of the run before as
// they were, and nothing of the new ones.
TEST_F(Program, AFullDiskLeavesThePreviousOutputsAsTheyWere) {
    std::string source;
    for (int i = 0; i < 200; ++i) source += "label" + std::to_string(i) + ": ld hl, label" + std::to_string(i) + "\n";
    write("t.asm", source);
    for (const char* name : {"t.o", "t.lst"}) write(name, "previous");
    Outcome r = testsupport::run_program_on_full_disk(
        {std::string(QELMO_BIN_DIR) + "/tarnasm", "-q", "-pZ180", "-o", "-l", "-t", "t.asm"}, dir_.path(), 2048);
    EXPECT_EQ(r.exit, 15) << r.output;
    EXPECT_NE(r.output.find("Fatal"), std::string::npos) << r.output;
    EXPECT_EQ(dir_.files(), (std::vector<std::string>{"t.asm", "t.lst", "t.o"}));
    EXPECT_EQ(testsupport::read_file(dir_.file("t.o")), "previous");
    EXPECT_EQ(testsupport::read_file(dir_.file("t.lst")), "previous");
}

}  // namespace

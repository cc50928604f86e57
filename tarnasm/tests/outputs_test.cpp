// A run's outputs (object, HEX image, symbol file, listing) are all or
// nothing: a run that fails on a full disk, or that a signal stops before
// its outputs take their places, leaves the outputs of the run before byte
// for byte as they were and no staging file beside them; a signal that
// comes while they take their places waits until all have.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <thread>
#include <sys/wait.h>
#include <sys/stat.h>
#include <vector>

#include "harness.h"
#include "platform/outputset.h"

namespace tarnasm::test {
namespace {

using platform::OutputStep;

// 120 external names of 30 characters, ten to a line: a symbol file of
// 5 KB beside an image of one byte.
std::string manySymbols() {
    std::string source = " .byte 1\n";
    for (int line = 0; line < 12; ++line) {
        source += " .extern ";
        for (int i = 0; i < 10; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "%sexternal_routine_number_%03d_x", i ? "," : "", line * 10 + i);
            source += name;
        }
        source += "\n";
    }
    return source;
}

// 200 labels: a listing with its symbol table of 20 KB beside an object of 4 KB.
std::string manyLabels() {
    std::string source;
    for (int i = 0; i < 200; ++i) source += "label" + std::to_string(i) + ": ld hl, label" + std::to_string(i) + "\n";
    return source;
}

// 4,000 lines of 64 bytes in sections of 512 lines: an object of 250 KB,
// which goes to its file in many pieces.
std::string manyDataLines() {
    std::string source;
    for (int line = 0; line < 4000; ++line) {
        if (line % 512 == 0) source += " .sect d" + std::to_string(line / 512) + "\n";
        source += " .byte ";
        for (int i = 0; i < 64; ++i) source += (i ? "," : "") + std::to_string((line * 7 + i * 13) % 256);
        source += "\n";
    }
    return source;
}

struct OutputRun {
    const char* name;
    std::string source;
    std::vector<std::string> options;  // before the source name
    std::vector<std::string> outputs;  // the files the run writes
};

const OutputRun kImageAndSymbols{"-a -o -g", manySymbols(), {"-q", "-pZ180", "-a", "-o", "-g"}, {"t.hex", "t.sym"}};
const OutputRun kObjectAndListing{"-o -l -t", manyLabels(), {"-q", "-pZ180", "-o", "-l", "-t"}, {"t.lst", "t.o"}};
const OutputRun kLargeObject{"-o", manyDataLines(), {"-q", "-pZ180", "-o"}, {"t.o"}};

std::vector<std::string> argsOf(const OutputRun& run) {
    std::vector<std::string> args = run.options;
    args.push_back("t.asm");
    return args;
}

// The folder of a run, with the outputs of a run before in place.
void previousOutputs(const TempDir& dir, const OutputRun& run) {
    dir.write("t.asm", run.source);
    for (const std::string& name : run.outputs) dir.write(name, "previous " + name);
}

void expectPreviousOutputs(const TempDir& dir, const OutputRun& run, const std::string& label) {
    std::vector<std::string> expected = run.outputs;
    expected.push_back("t.asm");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.files(), expected) << label << ": no staging file is left";
    for (const std::string& name : run.outputs) EXPECT_EQ(dir.read(name), "previous " + name) << label;
}

TEST(Outputs, AFullDiskLeavesThePreviousOutputsAsTheyWere) {
    struct Case {
        const OutputRun& run;
        std::string message;
        long room = 2048;  // bytes a file may take
    };
    const Case cases[] = {
        // The image fits; the symbol file after it does not.
        {kImageAndSymbols, "TARNASM-F0010 Fatal: Error writing object file 't.sym': File too large\n"},
        // The listing is complete before the object: it fails first.
        {kObjectAndListing, "TARNASM-F0012 Fatal: Error writing listing file 't.lst': File too large\n"},
        // Half the object is written when the disk is full: the part
        // written goes with it.
        {kLargeObject, "TARNASM-F0010 Fatal: Error writing object file 't.o': File too large\n", 128 << 10},
    };
    for (const Case& c : cases) {
        TempDir dir;
        previousOutputs(dir, c.run);
        RunResult r;
        {
            testsupport::FullDisk full(c.room);
            r = run_assembler(argsOf(c.run));
        }
        EXPECT_EQ(r.exit, 15) << c.run.name;
        EXPECT_EQ(r.output, c.message) << c.run.name;
        expectPreviousOutputs(dir, c.run, c.run.name);
    }
}

TEST(Outputs, AStoppedRunLeavesThePreviousOutputsAsTheyWere) {
    struct Case {
        const OutputRun& run;
        testsupport::OutputFault fault;
    };
    const Case cases[] = {
        {kImageAndSymbols, {OutputStep::Staged, "t.hex", SIGINT}},
        {kImageAndSymbols, {OutputStep::Staged, "t.sym", SIGTERM}},
        {kImageAndSymbols, {OutputStep::Staged, "t.hex", 0}},  // the disk is full from the image on
        {kObjectAndListing, {OutputStep::Staged, "t.lst", SIGTERM}},
        {kObjectAndListing, {OutputStep::Staged, "t.o", SIGINT}},
        {kObjectAndListing, {OutputStep::Staged, "t.lst", 0}},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.run.name) + " at " + c.fault.suffix + " signal " +
                                  std::to_string(c.fault.signal);
        TempDir dir;
        previousOutputs(dir, c.run);
        const int exit = testsupport::run_with_output_fault(c.fault, [&] { return run_assembler(argsOf(c.run)).exit; });
        EXPECT_EQ(exit, 15) << label;
        expectPreviousOutputs(dir, c.run, label);
    }
}

// The outputs take their places with the signals held: an interrupt that
// comes after the first has taken its place ends the run once all have, as
// a run that is done (its outputs are the new ones).
TEST(Outputs, AnInterruptWhileTheOutputsTakeTheirPlacesWaitsForAll) {
    for (const OutputRun* run : {&kImageAndSymbols, &kObjectAndListing}) {
        TempDir dir;
        previousOutputs(dir, *run);
        const testsupport::OutputFault fault{OutputStep::Renamed, run->outputs.front(), SIGTERM};
        const int exit = testsupport::run_with_output_fault(fault, [&] { return run_assembler(argsOf(*run)).exit; });
        EXPECT_EQ(exit, 0) << run->name;
        std::vector<std::string> expected = run->outputs;
        expected.push_back("t.asm");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected) << run->name;
        for (const std::string& name : run->outputs) {
            EXPECT_NE(dir.read(name), "previous " + name) << run->name << ": every output is the new one";
            EXPECT_FALSE(dir.read(name).empty()) << run->name << " " << name;
        }
    }
}

// An output that is one of the run's inputs (the source or an included
// file, under its own name, a hard link or a symbolic link) ends the run
// before anything is written: the input and every other output stay as
// they were.
TEST(Outputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const std::string fatal = "TARNASM-F0016 Fatal: Output file ";
    const Case cases[] = {
        {"the object named as the source", {"-l", "-ogood.asm", "good.asm"}, "'good.asm' is the input file 'good.asm'"},
        {"the listing named as the source", {"-o", "-lgood.asm", "good.asm"}, "'good.asm' is the input file 'good.asm'"},
        {"the image named as an included file", {"-l", "-a", "-oinc.s", "main.asm"}, "'inc.s' is the input file 'inc.s'"},
        {"the object on a hard link of the source", {"-l", "-ohard.o", "good.asm"}, "'hard.o' is the input file 'good.asm'"},
        {"the object on a symbolic link of the source", {"-l", "-osym.o", "good.asm"}, "'sym.o' is the input file 'good.asm'"},
        {"the symbol file beside the image", {"-l", "-a", "-g", "-o", "good.asm"}, "'good.sym' is the input file 'good.sym'"},
    };
    const std::map<std::string, std::string> inputs = {
        {"good.asm", " .include \"good.sym\"\n nop\n .def x\nx:\n"},
        {"good.sym", " nop\n"},
        {"main.asm", " .include \"inc.s\"\n nop\n"},
        {"inc.s", " ld a,5\n"},
        {"good.lst", "previous listing"},
        {"good.o", "previous object"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& [name, bytes] : inputs) dir.write(name, bytes);
        ASSERT_EQ(::link("good.asm", "hard.o"), 0);
        ASSERT_EQ(::symlink("good.asm", "sym.o"), 0);
        std::vector<std::string> files = dir.files();
        std::vector<std::string> args{"-q", "-pZ180"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_assembler(args);
        EXPECT_EQ(r.exit, 15) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(fatal + c.message + ": nothing is written\n"), std::string::npos) << c.name << "\n"
                                                                                                 << r.output;
        EXPECT_EQ(dir.files(), files) << c.name << ": no file is added";
        for (const auto& [name, bytes] : inputs) EXPECT_EQ(dir.read(name), bytes) << c.name << ": " << name;
    }
}

// Two outputs of one run that are one file are refused before anything is
// written, naming both: by the name they have (new files), by the file
// they stand for (a link, a hard link).
TEST(Outputs, TwoOutputsOfOneFileAreRefusedNamingBoth) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::string fatal = "TARNASM-F0017 Fatal: The ";
    const Case cases[] = {
        {{"-ox.o", "-lx.o"}, "object file 'x.o' and the listing file 'x.o'"},
        {{"-ox.o", "-l./sub/../x.o"}, "object file 'x.o' and the listing file './sub/../x.o'"},
        {{"-a", "-ot.hex", "-lt.hex"}, "HEX file 't.hex' and the listing file 't.hex'"},
        {{"-a", "-g", "-o", "-lt.sym"}, "symbol file 't.sym' and the listing file 't.sym'"},
        {{"-oold.o", "-llink.lst"}, "object file 'old.o' and the listing file 'link.lst'"},
        {{"-odangling.o", "-lnew.lst"}, "object file 'dangling.o' and the listing file 'new.lst'"},
        {{"-ohard.o", "-lold.o"}, "object file 'hard.o' and the listing file 'old.o'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("t.asm", " .def x\nx: nop\n");
        dir.write("old.o", "previous object");
        ::mkdir("sub", 0755);
        ASSERT_EQ(::symlink("old.o", "link.lst"), 0);
        ASSERT_EQ(::symlink("new.lst", "dangling.o"), 0);
        ASSERT_EQ(::link("old.o", "hard.o"), 0);
        const std::vector<std::string> files = dir.files();
        std::vector<std::string> args{"-q", "-pZ180"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("t.asm");
        RunResult r = run_assembler(args);
        EXPECT_EQ(r.exit, 15) << c.message;
        EXPECT_EQ(r.output, fatal + c.message + " are one file: nothing is written\n");
        EXPECT_EQ(dir.files(), files) << c.message << ": no file is added";
        EXPECT_EQ(dir.read("old.o"), "previous object") << c.message;
    }
}

// A run whose outputs another living run is writing waits for it, and says
// so: the outputs are then all of the later run, none mixed.
TEST(Outputs, ARunWaitsForAnotherThatWritesTheSameOutputs) {
    TempDir dir;
    dir.write("t.asm", " nop\n");
    testsupport::OtherRunHolding other({"t.lst", "t.o"}, "the other run's");
    ASSERT_NE(other.record(), 0u) << "the other run's record";
    // The other run ends once this one waits for it.
    other.letGoOnceWaitedFor();
    RunResult r = run_assembler({"-q", "-pZ180", "-o", "-l", "t.asm"});
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(r.output, "Waiting: another build of this project is running in .\n");
    EXPECT_NE(dir.read("t.lst"), "the other run's") << "the listing of this run";
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"t.asm", "t.lst", "t.o"}));
}

}  // namespace
}  // namespace tarnasm::test

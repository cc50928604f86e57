// Runs of the assembler one after the other in one process give what separate
// runs of the program give: each run starts from a fresh Assembler, and
// nothing of one run (symbols, macros, the target, the eZ80 mode, the
// directives a target disabled, a fatal end) reaches the next.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/clock.h"

namespace tarnasm::test {
namespace {

struct Job {
    const char* name;
    std::map<std::string, std::string> sources;  // file name, text
    std::vector<std::string> args;               // the source name last
};

// What a run leaves: its exit code, what it printed, and every file of its
// folder.
struct Outputs {
    int exit = 0;
    std::string console;
    std::map<std::string, std::string> files;
    bool operator==(const Outputs&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outputs& o) {
    out << "exit " << o.exit << "\n" << o.console;
    for (const auto& [name, bytes] : o.files) out << name << ": " << bytes.size() << " bytes\n";
    return out;
}

constexpr const char* kFixedTime = "1700000000";

Outputs collect(const testsupport::TempDir& dir, int exit, const std::string& console) {
    Outputs o{exit, console, {}};
    for (const std::string& name : dir.files()) o.files[name] = dir.read(name);
    return o;
}

Outputs inProcess(const Job& job) {
    TempDir dir;
    for (const auto& [name, text] : job.sources) dir.write(name, text);
    RunResult r = run_assembler(job.args);
    return collect(dir, r.exit, r.output);
}

Outputs separately(const Job& job) {
    testsupport::TempDir dir("tarnasm-runs");
    for (const auto& [name, text] : job.sources) dir.write(name, text);
    std::vector<std::string> argv{"/usr/bin/env", std::string("QELMO_FIXED_TIME=") + kFixedTime,
                                  std::string(QELMO_BIN_DIR) + "/tarnasm"};
    argv.insert(argv.end(), job.args.begin(), job.args.end());
    testsupport::ProgramRun r = testsupport::run_program(argv, dir.path());
    return collect(dir, r.exit, r.output);
}

TEST(Runs, AssembliesOneAfterTheOtherInOneProcessGiveWhatSeparateRunsGive) {
    platform::clock::setFixed(std::stoll(kFixedTime));
    const Job jobs[] = {
        {"Z180 with macros, blocks, relaxed jumps and every listing table",
         {{"one.asm",
           " .extern far\nstep .macro n\nloop?: djnz loop?\n ld a,n\n .endm\n .if OPT == 3\n step 1\n .else\n step 2\n"
           " .endif\nstart: jr far\n .rept 3\n nop\n .endm\n .$if a == 3\n inc a\n .$endif\n .newblock\nv? .equ 4\n"
           " .def start\n .end start\n"}},
         {"-q", "-pZ180", "-J", "-dOPT=3", "-l", "-t", "-x", "-r", "-o", "one.asm"}},
        {"eZ80 in ADL mode: an image and its symbol file; labels of the first run's names",
         {{"two.asm", " .assume adl=1\nstart: ld hl,123456h\nloop?: call start\n .def start\n"}},
         {"-q", "-peZ80", "-a", "-o", "-g", "two.asm"}},
        {"a fatal end in the middle of the source",
         {{"bad.asm", "x:\n nop\n\x01\n"}},
         {"-q", "-pZ180", "-o", "bad.asm"}},
        {"errors, and a processor of another kind",
         {{"three.asm", " nop\nx .equ 1/0\n .cpu Z188\n"}},
         {"-q", "-pZ180", "-o", "three.asm"}},
        {"a run without -p: the default target, and the -d and -I of no earlier run",
         {{"four.asm", " .byte OPT\n .if $ISDEFED(start)\n .emsg \"start leaked\"\n .endif\n"}},
         {"-q", "-dOPT=7", "-o", "four.asm"}},
    };
    std::vector<Outputs> together;
    for (const Job& job : jobs) together.push_back(inProcess(job));
    together.push_back(inProcess(jobs[0]));  // the first again, after all the others
    platform::clock::setFixed(std::nullopt);
    for (size_t i = 0; i < together.size(); ++i) {
        const Job& job = jobs[i % std::size(jobs)];
        Outputs alone = separately(job);
        EXPECT_FALSE(alone.files.size() <= job.sources.size() && alone.exit == 0) << job.name << ": it wrote nothing";
        EXPECT_EQ(together[i], alone) << job.name;
    }
}

// A run keeps the notes on its names (which row of the installed tables a
// name is) with its own interned names, and numbers the generations of its
// tables from its own start: the same job gives the same count and the same
// outputs whatever ran before it in the process. (Runs at once in one
// folder are not possible: the temporary files are named by the process.)
TEST(Runs, ARunCountsItsTablesFromItsOwnStart) {
    struct Seen {
        RunResult run;
        uint32_t generations = 0;  // of the notes on the installed tables
        std::string object, listing;
    };
    const Job jobs[] = {
        {"Z180 and its register names", {{"a.asm", " ld a,(ix+3)\n .cpu Z80180\n ld hl,1234h\n djnz $\n"}},
         {"-q", "-pZ180", "-l", "-o", "a.asm"}},
        {"Z8 with DSP: the Z8, the DSP and the Z8 again",
         {{"b.asm", " ld r1,#5\n .target DSP\n LDI R2, 7Fh\n ADD (R1+)\n .target Z8\n incw rr2\n"}},
         {"-q", "-pZ86C95", "-l", "-o", "b.asm"}},
    };
    platform::clock::setFixed(std::stoll(kFixedTime));
    TempDir dir;
    for (const Job& job : jobs)
        for (const auto& [name, text] : job.sources) dir.write(name, text);
    auto run = [&](const Job& job) {
        Seen s;
        s.run = run_assembler(job.args, [&](Assembler& a) { s.generations = a.name_classes.last; });
        std::string base = job.sources.begin()->first.substr(0, 1);
        s.object = dir.read(base + ".o");
        s.listing = dir.read(base + ".lst");
        return s;
    };
    const Seen first = run(jobs[0]);
    const Seen other = run(jobs[1]);
    const Seen again = run(jobs[0]);
    platform::clock::setFixed(std::nullopt);
    for (const Seen* s : {&first, &other}) {
        EXPECT_EQ(s->run.exit, 0) << s->run.output;
        EXPECT_FALSE(s->object.empty());
        EXPECT_GT(s->generations, 0u) << "names were looked up in the tables";
    }
    EXPECT_GT(other.generations, first.generations) << "each change of the back-end gives new tables";
    EXPECT_EQ(again.generations, first.generations) << "a run after others counts from its own start";
    EXPECT_EQ(again.run.output, first.run.output);
    EXPECT_TRUE(again.object == first.object) << "the object differs";
    EXPECT_TRUE(again.listing == first.listing) << "the listing differs";
}

}  // namespace
}  // namespace tarnasm::test

// The command line: usage errors with their texts and exit codes, the -d
// definitions, the include paths and the processor choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/driver.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

const std::string kBanner =
    "Tarn Macro Assembler Version K2.14.\n"
    "Part of the Qelmo tool set for Zentrel QV controllers.\n"
    "Provided as is, without warranty of any kind.\n";
const std::string kUsage =
    "Usage: TARNASM [-?] [-a] [-d<symbol>[=<value>]] [-g] [-I <path>] [-J] [-l[<listfile>]] [-o[<objectfile>]] "
    "[-p[<processor>]] [-P] [-q] [-r] [-t] [-w] [-W] [-x] <source>\n";

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // null: usage line without a message
};

TEST(Options, UsageErrorsPrintBannerMessageAndUsageWithExitCode2) {
    const UsageCase cases[] = {
        {"no arguments", {}, "No source file specified."},
        {"only options", {"-q", "-t"}, "No source file specified."},
        {"help", {"-?", "t.asm"}, nullptr},
        {"repeated flag", {"-q", "-q", "t.asm"}, "Option 'q' repeated."},
        {"repeated listing", {"-l", "-lx.lst", "t.asm"}, "Option 'l' repeated."},
        {"repeated processor", {"-pZ180", "-pZ180", "t.asm"}, "Option 'p' repeated."},
        {"processor without parameter", {"t.asm", "-p"}, "Option 'p' required a parameter."},
        {"define without parameter", {"t.asm", "-d"}, "Option 'd' required a parameter."},
        {"include without parameter", {"t.asm", "-I   "}, "Option 'I' required a parameter."},
        {"unknown processor", {"-pFoo", "t.asm"}, "Option 'p': invalid parameter 'Foo'."},
        {"invalid letter", {"-k", "t.asm"}, "Invalid option 'k'"},
        {"unprintable letter", {"-\x01", "t.asm"}, "Invalid option ' '"},
        {"lone dash", {"-", "t.asm"}, "Invalid option ' '"},
        {"letters are case-sensitive", {"-Q", "t.asm"}, "Invalid option 'Q'"},
        {"missing source", {"nothere.asm"}, "Cannot open 'nothere.asm': No such file or directory"},
        {"second source", {"t.asm", "u.asm"}, "Extra source file 'u.asm'"},
        {"-o takes no separate name", {"-o", "u.asm", "t.asm"}, "Extra source file 't.asm'"},
        {"duplicate definition", {"-dA,A", "t.asm"}, "Option 'd': 'A' is already defined."},
        {"duplicate across options", {"-d", "A", "-dB,A=3", "t.asm"}, "Option 'd': 'A' is already defined."},
        {"value not a number", {"-dX=12Z", "t.asm"}, "Option 'd': '12Z' is not a valid symbol value."},
        {"hex without digits", {"-dX=%", "t.asm"}, "Option 'd': '%' is not a valid symbol value."},
        {"bad hex digit", {"-dX=%1G", "t.asm"}, "Option 'd': '%1G' is not a valid symbol value."},
        {"hex too large", {"-dX=%123456789", "t.asm"}, "Option 'd': '%123456789' is not a valid symbol value."},
        {"bad float", {"-dX=1.5.2", "t.asm"}, "Option 'd': '1.5.2' is not a valid symbol value."},
        {"decimal too large", {"-dX=99999999999", "t.asm"}, "Option 'd': '99999999999' is not a valid symbol value."},
        {"name begins with a digit", {"-d1X", "t.asm"}, "Option 'd': '1X' is not a valid symbol."},
        {"name begins with $", {"-d$X", "t.asm"}, "Option 'd': '$X' is not a valid symbol."},
        {"name with a dash", {"-dA-B", "t.asm"}, "Option 'd': 'A-B' is not a valid symbol."},
        {"name outside ASCII", {"-dA\xE9", "t.asm"}, "Option 'd': 'A\xE9' is not a valid symbol."},
        {"empty name", {"-d=5", "t.asm"}, "Option 'd' syntax error."},
        {"empty value", {"-dX=", "t.asm"}, "Option 'd' syntax error."},
        {"empty definition after a comma", {"-dA,", "t.asm"}, "Option 'd' syntax error."},
        {"text after a blank", {"-dA B", "t.asm"}, "Option 'd' syntax error."},
        {"unterminated quote", {"-dX=\"ab", "t.asm"}, "Option 'd' missing closing quote."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("t.asm", "");
        dir.write("u.asm", "");
        RunResult r = run_assembler(c.args);
        std::string expected = kBanner + (c.message ? std::string(c.message) + "\n" : "") + kUsage;
        EXPECT_EQ(r.exit, 2) << c.name;
        EXPECT_EQ(r.output, expected) << c.name;
    }
}

// The -d values as symbols of the first pass.
struct DefineCase {
    const char* option;
    const char* name;
    uint8_t type;
    int32_t integer;
    double real;
    const char* text;
};

TEST(Options, DefinitionsBecomeSymbolsOfTheirType) {
    const DefineCase cases[] = {
        {"-dRAMDEBUG", "RAMDEBUG", TYPE_INT, 0, 0, nullptr},
        {"-dINCL_FILE=2", "INCL_FILE", TYPE_INT, 2, 0, nullptr},
        {"-dX=%1F", "X", TYPE_INT, 31, 0, nullptr},
        {"-dX=%ffffffff", "X", TYPE_INT, -1, 0, nullptr},
        {"-dX=-7", "X", TYPE_INT, -7, 0, nullptr},
        {"-dX=1.5", "X", TYPE_FLOAT, 0, 1.5, nullptr},
        {"-dX=\"a b\"", "X", TYPE_STRING, 0, 0, "a b"},
        {"-dX=\"\"", "X", TYPE_STRING, 0, 0, ""},
        {"-d  A = 12 , B", "A", TYPE_INT, 12, 0, nullptr},
        {"-d?a.b_$1", "?a.b_$1", TYPE_INT, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        uint8_t type = 0, cls = 0;
        AsmValueBits value{};
        std::string text;  // a string value lives in the run's memory: copied while the run lasts
        bool found = false;
        RunResult r = assemble("", {c.option}, [&](Assembler& a) {
            if (AsmSymbol* s = asm_symbol_lookup(a, NS_ORDINARY, intern_name(c.name))) {
                found = true;
                type = s->type;
                cls = s->cls;
                value = s->value;
                if (s->type == TYPE_STRING && s->value.text) text = s->value.text;
            }
        });
        ASSERT_EQ(r.exit, 0) << c.option << r.output;
        ASSERT_TRUE(found) << c.option;
        EXPECT_EQ(cls, CLASS_ABSOLUTE) << c.option;
        EXPECT_EQ(type, c.type) << c.option;
        if (c.type == TYPE_INT) {
            EXPECT_EQ(value.i, c.integer) << c.option;
        }
        if (c.type == TYPE_FLOAT) {
            EXPECT_DOUBLE_EQ(value.d, c.real) << c.option;
        }
        if (c.type == TYPE_STRING) {
            EXPECT_EQ(text, c.text) << c.option;
        }
    }
}

TEST(Options, RepeatedDefinitionsAndIncludePathsAreKeptNewestFirst) {
    std::vector<std::string> names, paths;
    RunResult r = assemble("", {"-d", "A", "-dB", "-I", " one ; two/;;three\\ ", "-Ifour"}, [&](Assembler& a) {
        for (PredefinedSymbol* p = a.symbols.predefined; p; p = p->next) names.push_back(p->name);
        for (IncludePath* p = a.include_paths; p; p = p->next) paths.push_back(p->path);
    });
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"four\\", "three\\", "two/", "one\\"}));
}

TEST(Options, ProcessorAttachedOrSeparateSelectsTheSameTarget) {
    for (const auto& args : {std::vector<std::string>{"-pZ180"}, std::vector<std::string>{"-p", "Z180"},
                             std::vector<std::string>{"-p  z180"}}) {
        std::string name;
        bool z180Kind = false;
        RunResult r = assemble("", args, [&](Assembler& a) {
            name = a.targets.chosen ? a.targets.chosen->name : "";
            z180Kind = a.targets.installed && a.targets.installed->kind == builtin_target_find(a, "Z180")->kind;
        });
        EXPECT_EQ(r.exit, 0) << r.output;
        EXPECT_EQ(name, "Z180");
        EXPECT_TRUE(z180Kind);
    }
}

TEST(Options, WithoutProcessorTheDefaultTargetIsZ89C00) {
    bool z89c00Kind = false;
    RunResult r = assemble("", {}, [&](Assembler& a) {
        z89c00Kind = a.targets.installed && a.targets.installed->kind == builtin_target_find(a, "Z89C00")->kind;
    });
    EXPECT_EQ(r.exit, 0);
    EXPECT_TRUE(z89c00Kind);
}

// A processor whose back-end is not built is refused by name, whether -p or
// .cpu chose it: one error, exit code 1, and nothing written. The runs here
// have the Z180 back-end alone, so that the cases hold whichever back-ends
// the program is built with.
TEST(Options, AProcessorWithoutItsBackEndEndsTheRunWithOneError) {
    std::vector<BackendDesc> notBuilt;
    BackendTable z180Only = backends_with_select(
        kBackends, [](const BackendDesc& d) { return std::string(d.name) != "Z180"; }, nullptr, notBuilt);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string source;
        std::string output;
    };
    auto refused = [](const char* processor) {
        return std::string("TARNASM-E0001 Error: Processor '") + processor +
               "' is not supported: its instruction set is not built into this assembler\n";
    };
    const Case cases[] = {
        {"Z8", {"-pZ8"}, " nop\n", refused("Z8")},
        {"the row's name, whatever the case written", {"-pz380"}, " nop\n", refused("Z380")},
        {"a signal processor", {"-pZ89C25"}, " .word 1\n", refused("Z89C25")},
        {"the banner comes first", {"-pZCEP"}, "",
         "Tarn Macro Assembler Version K2.14.\nPart of the Qelmo tool set for Zentrel QV controllers.\n"
         "Provided as is, without warranty of any kind.\n" + refused("ZCEP")},
        {".cpu in the source, at its line", {"-pZ180"}, " nop\n .cpu Z380\n nop\n", "t.asm: line 0002: " + refused("Z380")},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("t.asm", c.source);
        std::vector<std::string> args = c.options;
        if (c.output.rfind("Tarn", 0) != 0) args.insert(args.begin(), "-q");
        args.insert(args.end(), {"-o", "t.asm"});
        RunResult r = run_assembler(args, {}, z180Only);
        EXPECT_EQ(r.exit, 1) << c.name;
        EXPECT_EQ(r.output, c.output) << c.name;
        EXPECT_EQ(dir.files(), std::vector<std::string>{"t.asm"}) << c.name;
    }
}

TEST(Options, FlagsAndAttachedNamesAreAccepted) {
    TempDir dir;
    dir.write("t.asm", " .nolist\n");
    RunResult r = run_assembler({"-a", "-g", "-J", "-lout.lst", "-oout.o", "-P", "-q", "-r", "-t", "-w", "-W", "-x", "t.asm"});
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST(Options, QuietSuppressesTheBanner) {
    TempDir dir;
    dir.write("t.asm", "");
    EXPECT_EQ(run_assembler({"t.asm"}).output, kBanner);
    EXPECT_EQ(run_assembler({"-q", "t.asm"}).output, "");
}

// The token file and the macro body file are made in the temporary folder
// under names of the run alone and unlinked at once: files under the names
// of this process's digits ("tarnasmI" and "tarnasmM" and four digits of the
// process number), as a killed run leaves them, neither stop the run nor
// are touched, and the run leaves no file of its own but its output.
TEST(Options, TemporaryFilesLeaveNothingAndAreNotStoppedByOldOnes) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", long(::getpid()) % 10000);
    TempDir dir;
    dir.write("t.asm", "m .macro\n nop\n .endm\n m\n");
    std::vector<std::string> expected{"t.asm", "t.o"};
    for (const char* prefix : {"tarnasmI", "tarnasmM"}) {
        dir.write(prefix + std::string(digits), "someone else's");
        expected.push_back(prefix + std::string(digits));
    }
    RunResult r = run_assembler({"-q", "-o", "-pZ180", "t.asm"});
    EXPECT_EQ(r.exit, 0) << r.output;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.files(), expected);
    EXPECT_EQ(dir.read(std::string("tarnasmI") + digits), "someone else's");

    // The work files go to the temporary folder: a current folder where no
    // file can be made (here one removed under the run) assembles an output
    // named elsewhere; a temporary folder where none can be made is fatal 6
    // once a work file is needed (here the macro's body), naming the file
    // tried and the system's reason. A source that needs none (no macro,
    // records that fit in memory) assembles all the same.
    {
        TempDir gone;
        ASSERT_EQ(::rmdir(gone.path().c_str()), 0);
        r = run_assembler({"-q", "-o" + dir.file("elsewhere.o"), "-pZ180", dir.file("t.asm")});
        EXPECT_EQ(r.exit, 0) << r.output;
        EXPECT_TRUE(dir.exists("elsewhere.o"));
    }
    TempDir tmp;
    const std::string missing = tmp.file("missing");
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    dir.write("plain.asm", " nop\n");
    ::setenv("TMPDIR", missing.c_str(), 1);
    r = run_assembler({"-q", "-o", "-pZ180", dir.file("t.asm")});
    RunResult plain = run_assembler({"-q", "-o", "-pZ180", dir.file("plain.asm")});
    if (saved) ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(plain.exit, 0) << plain.output;
    EXPECT_TRUE(dir.exists("plain.o"));
    EXPECT_EQ(r.exit, 15);
    const std::string opening =
        "TARNASM-F0006 Fatal: Error opening intermediate file '" + missing + "/tarnasmM" + digits;
    const size_t at = r.output.find(opening);
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.substr(at + opening.size() + 6, 30), "': No such file or directory\n") << r.output;
}

// What is not a regular file (here a folder; a FIFO in the program's own
// tests) is refused as the source.
TEST(Options, ASourceThatIsNotARegularFileIsRefused) {
    TempDir dir;
    ::mkdir("d.asm", 0700);
    RunResult r = run_assembler({"-q", "d.asm"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.output.find("Cannot open 'd.asm': it is not a regular file\n"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarnasm::test

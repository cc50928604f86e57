// The command line: options with attached and separate parameters, repeats,
// -a then -A, unknown letters, missing inputs; banner, texts and exit codes.
#include <gtest/gtest.h>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/link.h"

namespace tarnlink::test {
namespace {

// The last line that a refused command line prints. It is compared in full, so a new option letter
// has to be added here exactly as in the linker's own text.
const std::string kUsageLine =
    "Usage: TARNLINK [-?] [-A] [-a] [-e <entrypoint>] [-g] [-m <mapfile>] [-o <objectfile>] [-q] [-r] [-v] [-w] "
    "[-W] <filename1> ... <filenamen>";
// Kept without its line end: the usage test adds one to match a whole line, while the defaults
// test only asks whether the output starts with this text.
const std::string kBanner = "Tarn Linkage Editor Version C2.12.";

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // empty: the usage line follows the banner directly
};

class LinkUsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(LinkUsageErrors, PrintBannerMessageAndUsageAndExitWith2) {
    TempDir dir;
    // A command file with nothing but a blank line is a valid input, so the rows that name it fail
    // over their options and not over the file.
    dir.write("x.lk", "\n");
    const UsageCase& c = GetParam();
    RunResult r = run_linker(c.args);
    EXPECT_EQ(r.exit, 2);
    std::string expected = kBanner + "\n";
    // The banner must stand at offset 0, because the search below starts at its length to step
    // over two more line ends. ASSERT stops the test before that offset is used on other output.
    size_t banner = r.output.find(expected);
    ASSERT_EQ(banner, 0u) << r.output;
    // The two notice lines, then the message, then the usage line.
    std::string tail = r.output.substr(r.output.find('\n', r.output.find('\n', expected.size()) + 1) + 1);
    // An empty message adds no line at all, not a blank one. The whole rest of the output is
    // compared, so text after the usage line fails the test too.
    std::string want = (c.message.empty() ? "" : c.message + "\n") + kUsageLine + "\n";
    EXPECT_EQ(tail, want);
    EXPECT_EQ(dir.files(), std::vector<std::string>{"x.lk"}) << "temporary files are removed";
}

// An attached parameter counts as a repeat as well: "-o a" followed by "-ob" is refused. A lone
// dash gives the same blank as the control character. A missing input file is no option error, yet
// it ends the same way, with banner, usage and exit code 2. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkUsageErrors,
    testing::Values(UsageCase{"NoArguments", {}, "No input filenames specified."},
                    UsageCase{"OptionsOnly", {"-q", "-a"}, "No input filenames specified."},
                    UsageCase{"QuestionMark", {"-?", "x.lk"}, ""},
                    UsageCase{"UnknownLetter", {"-x", "x.lk"}, "Invalid option 'x'"},
                    UsageCase{"ControlCharacterShownAsBlank", {"-\x01", "x.lk"}, "Invalid option ' '"},
                    UsageCase{"DashAlone", {"-", "x.lk"}, "Invalid option ' '"},
                    UsageCase{"ParameterMissingAtEnd", {"x.lk", "-o"}, "Option 'o' requires a parameter."},
                    UsageCase{"MapParameterMissing", {"x.lk", "-m"}, "Option 'm' requires a parameter."},
                    UsageCase{"EntryParameterMissing", {"x.lk", "-e"}, "Option 'e' requires a parameter."},
                    UsageCase{"RepeatedSmallA", {"-a", "-a", "x.lk"}, "Option 'a' repeated."},
                    UsageCase{"RepeatedCapitalA", {"-A", "-A", "x.lk"}, "Option 'A' repeated."},
                    UsageCase{"RepeatedQuiet", {"-q", "-q", "x.lk"}, "Option 'q' repeated."},
                    UsageCase{"RepeatedOutput", {"-o", "a", "-ob", "x.lk"}, "Option 'o' repeated."},
                    UsageCase{"RepeatedW", {"-W", "-W", "x.lk"}, "Option 'W' repeated."},
                    UsageCase{"QuietDoesNotHideUsage", {"-q", "-z", "x.lk"}, "Invalid option 'z'"},
                    UsageCase{"MissingInput", {"nosuch.o"}, "Cannot open filename 'nosuch.o': No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlagCase {
    const char* name;
    std::vector<std::string> options;
    bool absolute;
    bool linked;
};

class LinkOutputChoice : public testing::TestWithParam<FlagCase> {};

// The flags are read in the callback, from the linker's own state. Both start as false and each
// row expects at least one true, so a run that does not reach the callback cannot pass.
TEST_P(LinkOutputChoice, TheLastOfAAndSmallADecides) {
    TempDir dir;
    dir.write("x.lk", "\n");
    std::vector<std::string> args = GetParam().options;
    args.push_back("-q");
    args.push_back("x.lk");
    bool absolute = false, linked = false;
    RunResult r = run_linker(args, [&](Linker& lk) {
        absolute = lnk_opt(lk, LNK_OPT_ABSOLUTE);
        linked = lnk_opt(lk, LNK_OPT_LINKED);
    });
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(absolute, GetParam().absolute);
    EXPECT_EQ(linked, GetParam().linked);
}

// -a sets absolute and clears linked, -A sets both, and with neither only linked is set. The last
// row also shows that a second -a is accepted once -A stands between, whereas -a -a is refused as
// a repeat.
INSTANTIATE_TEST_SUITE_P(Table, LinkOutputChoice,
                         testing::Values(FlagCase{"None", {}, false, true}, FlagCase{"SmallA", {"-a"}, true, false},
                                         FlagCase{"CapitalA", {"-A"}, true, true},
                                         FlagCase{"SmallThenCapital", {"-a", "-A"}, true, true},
                                         FlagCase{"CapitalThenSmall", {"-A", "-a"}, true, false},
                                         FlagCase{"SmallCapitalSmall", {"-a", "-A", "-a"}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkOptions, ParametersAttachedOrSeparateGiveTheSameValues) {
    TempDir dir;
    dir.write("x.lk", "\n");
    struct Case {
        std::vector<std::string> args;
    };
    // Separate, attached, and attached with blanks in front: spaces and tabs before the value are
    // dropped, so the third form still gives "out.hex".
    for (const Case& c : {Case{{"-o", "out.hex", "-m", "out.map", "-e", "start+1", "x.lk"}},
                          Case{{"-oout.hex", "-mout.map", "-estart+1", "x.lk"}},
                          Case{{"-o  out.hex", "-m\tout.map", "-e start+1", "x.lk"}}}) {
        std::string output, map, entry;
        uint32_t flags = 0;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-q");
        // Only the parsed values matter here; how the link itself ends is not checked. mapName and
        // entryText may be null, and a std::string must not be built from a null pointer, hence
        // the two tests.
        run_linker(args, [&](Linker& lk) {
            output = lk.run.outputName;
            map = lk.run.mapName ? lk.run.mapName : "";
            entry = lk.run.entryText ? lk.run.entryText : "";
            flags = lk.run.options;
        });
        EXPECT_EQ(output, "out.hex");
        EXPECT_EQ(map, "out.map");
        EXPECT_EQ(entry, "start+1");
        EXPECT_TRUE(flags & LNK_OPT_OUTPUT);
        EXPECT_TRUE(flags & LNK_OPT_MAP);
        EXPECT_TRUE(flags & LNK_OPT_ENTRY);
    }
}

TEST(LinkOptions, DefaultsAndTheWayQvladderCallsTheLinker) {
    TempDir dir;
    dir.write("EPROM.LK", "range ROM %0,%10000\n");
    std::string output;
    RunResult plain = run_linker({"EPROM.LK"}, [&](Linker& lk) { output = lk.run.outputName; });
    EXPECT_EQ(output, "a");
    EXPECT_EQ(plain.output.rfind(kBanner, 0), 0u) << "banner without -q";

    uint32_t flags = 0;
    RunResult r = run_linker({"-a", "-q", "-g", "-m", "EPROM.MAP", "-o", "MOD1.HEX", "EPROM.LK"},
                             [&](Linker& lk) { flags = lk.run.options; });
    EXPECT_EQ(r.output, "") << "no banner with -q";
    // The mask includes LNK_OPT_LINKED but the expected value does not, which proves that bit
    // clear. LNK_OPT_OUTPUT lies outside the mask, so it plays no part in the comparison.
    EXPECT_EQ(flags & (LNK_OPT_ABSOLUTE | LNK_OPT_LINKED | LNK_OPT_SYMBOLS | LNK_OPT_MAP | LNK_OPT_QUIET),
              uint32_t(LNK_OPT_ABSOLUTE | LNK_OPT_SYMBOLS | LNK_OPT_MAP | LNK_OPT_QUIET));
    // a.ld is left from the first run, which had no -o and so used the name "a"; the second run
    // adds the other outputs, with MOD1.sym named after the HEX file.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"EPROM.LK", "EPROM.MAP", "MOD1.HEX", "MOD1.sym", "a.ld"}))
        << "the HEX image, symbol file and map, no linked object; temporary files are removed";
}

TEST(LinkOptions, WarningSwitches) {
    TempDir dir;
    // Two modules each with an "$Entry" section: the second gives warning 2.
    auto entryObject = [] {
        ObjectWriter o;
        int e = o.section("$Entry", 128, u16(0x1234));
        o.sectionSymbol(e, 1);
        return o.bytes();
    };
    dir.write("a.o", entryObject());
    dir.write("b.o", entryObject());
    dir.write("c.o", entryObject());
    const std::string warning = "TARNLINK-W0002 Warning: Entry point from file 'b.o' ignored";
    const std::string error1 = "TARNLINK-E0001 Error: Warning treated as an error: no output file generated";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> diagnostics;
        uint32_t warnings;
        uint32_t errors;
    };
    // a.o supplies the entry point; b.o and c.o each lose theirs. With -W the error comes once,
    // after the first warning, and the second warning is still given: 2 warnings, 1 error. With -w
    // nothing is reported or counted, so -W finds no warning to turn into an error.
    for (const Case& c :
         {Case{{}, {warning, "TARNLINK-W0002 Warning: Entry point from file 'c.o' ignored"}, 2, 0},
          Case{{"-W"}, {warning, error1, "TARNLINK-W0002 Warning: Entry point from file 'c.o' ignored"}, 2, 1},
          Case{{"-w"}, {}, 0, 0},
          Case{{"-w", "-W"}, {}, 0, 0}}) {
        std::vector<std::string> args = c.options;
        for (const char* f : {"-q", "a.o", "b.o", "c.o"}) args.push_back(f);
        uint32_t warnings = 0, errors = 0;
        RunResult r = run_linker(args, [&](Linker& lk) {
            warnings = lk.run.warnings;
            errors = lk.run.errors;
        });
        EXPECT_EQ(r.diagnostics(), c.diagnostics);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(errors, c.errors);
    }
}

}  // namespace
}  // namespace tarnlink::test

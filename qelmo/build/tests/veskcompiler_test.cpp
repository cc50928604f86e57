#include "qelmo/build/veskcompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

using buildtest::Exists;
using buildtest::RecordingHost;
using buildtest::ScratchFolder;
using buildtest::WriteText;
using V = std::vector<std::string>;

// The same command is expected in two forms: arguments is the single text with its quotes, argv
// the list with one item for each argument. An empty capture means that no capture file is used.
struct CommandCase {
    const char* name;
    CompilerSettings settings;
    std::string source;
    std::string arguments;
    V argv;  // after the program
    std::string capture;
};

// Starts from a Kind 1 set-up, so that a case states just what differs. The change runs last and
// may replace the values above it, as the Kind 0 cases do.
CompilerSettings Ladder(auto&& change) {
    CompilerSettings s;
    s.Kind = 1;
    s.ProgramName = "qvladder";
    s.Folder = "/opt/qelmo/";
    change(s);
    return s;
}

class Command : public testing::TestWithParam<CommandCase> {};

TEST_P(Command, ArgumentsFollowTheSettings) {
    VeskCompiler c;
    c.Settings = GetParam().settings;
    // The output has another base name than the source, which shows where the capture name comes
    // from: /p/out.hex gives /p/out.out, not /p/a.out.
    CompileCommand cmd = c.MakeCommand(GetParam().source, "/p/out.hex");
    EXPECT_EQ(cmd.Arguments, GetParam().arguments);
    V argv = GetParam().argv;
    argv.insert(argv.begin(), cmd.Program);
    EXPECT_EQ(cmd.Argv, argv);
    EXPECT_EQ(cmd.CaptureFile, GetParam().capture);
}

// A RamSize or ClockMHz of 0 falls back to the values behind -x32 and -v9. For a source name with
// a blank, the text form just puts quotes around it and leaves inner quotes as they are, so
// splitting that text again would not give the name back; the list keeps it as one item.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command,
    testing::Values(
        CommandCase{"defaults", Ladder([](auto&) {}), "/p/a.qps", "-x32 -v9 -q /p/a.qps", {"-x32", "-v9", "-q", "/p/a.qps"}, ""},
        CommandCase{"switches_in_order", Ladder([](auto& s) {
                        // Set together to fix the order: the three switches, the extra parameters,
                        // then -x64 from RamSize, -v18 from ClockMHz, -q and the source. The extra
                        // text becomes two items in the list.
                        s.SwitchW = s.SwitchL = s.SwitchM = s.UseExtra = true;
                        s.ExtraParams = "-h -dLEVEL=2";
                        s.RamSize = 64;
                        s.ClockMHz = 18;
                    }),
                    "/p/a.qv", "-w -l -m -h -dLEVEL=2 -x64 -v18 -q /p/a.qv",
                    {"-w", "-l", "-m", "-h", "-dLEVEL=2", "-x64", "-v18", "-q", "/p/a.qv"}, ""},
        CommandCase{"extra_parameters_need_their_switch", Ladder([](auto& s) { s.ExtraParams = "-c"; }), "/p/a.qv",
                    "-x32 -v9 -q /p/a.qv", {"-x32", "-v9", "-q", "/p/a.qv"}, ""},
        CommandCase{"warnings_flag_is_not_read_for_qvladder", Ladder([](auto& s) { s.Warnings = false; }), "/p/a.qv",
                    "-x32 -v9 -q /p/a.qv", {"-x32", "-v9", "-q", "/p/a.qv"}, ""},
        CommandCase{"unset_ram_and_clock_take_the_defaults", Ladder([](auto& s) { s.RamSize = s.ClockMHz = 0; }),
                    "/p/a.qv", "-x32 -v9 -q /p/a.qv", {"-x32", "-v9", "-q", "/p/a.qv"}, ""},
        CommandCase{"quoted_extra_parameter", Ladder([](auto& s) {
                        // The quotes stay in the text form but are dropped in the list, where the
                        // blank no longer splits: -dNAME=a b is one argument.
                        s.UseExtra = true;
                        s.ExtraParams = "\"-dNAME=a b\"";
                    }),
                    "/p/a.qv", "\"-dNAME=a b\" -x32 -v9 -q /p/a.qv", {"-dNAME=a b", "-x32", "-v9", "-q", "/p/a.qv"}, ""},
        CommandCase{"source_with_blank_and_quote_stays_one_argument", Ladder([](auto&) {}), "/p/my \"job\"/a.qv",
                    "-x32 -v9 -q \"/p/my \"job\"/a.qv\"", {"-x32", "-v9", "-q", "/p/my \"job\"/a.qv"}, ""},
        CommandCase{"qv410_capture", Ladder([](auto& s) {
                        // Kind 0 takes ExtraParams without UseExtra being set here, and ignores
                        // SwitchW: no -w appears. The -x, -v and -q arguments are left out as
                        // well.
                        s.Kind = 0;
                        s.ExtraParams = "-o";
                        s.SwitchW = true;
                    }),
                    "/p/a.qv", "-o /p/a.qv", {"-o", "/p/a.qv"}, "/p/out.out"},
        CommandCase{"qv410_warnings_off", Ladder([](auto& s) {
                        // For this kind, -w comes from Warnings being off, the flag that a Kind 1
                        // command does not read.
                        s.Kind = 0;
                        s.Warnings = false;
                    }),
                    "/p/a.qv", "-w /p/a.qv", {"-w", "/p/a.qv"}, "/p/out.out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Command, ProgramIsTheFolderAndTheName) {
    VeskCompiler c;
    c.Settings.ProgramName = "qvladder";
    c.Settings.Folder = "/opt/qelmo";
    // The folder was given without a closing separator, so one has to be put in before the name.
    EXPECT_EQ(c.MakeCommand("/p/a.qv", "/p/a.hex").Program, "/opt/qelmo/qvladder");
    // Only the shortened folder is replaced, whatever its case; the rest of the path keeps its
    // spelling, and a path without such a part comes back unchanged.
    EXPECT_EQ(VeskCompiler::LongFolderName("C:\\PROGRA~1\\TOOLS\\"), "C:\\Program Files\\TOOLS\\");
    EXPECT_EQ(VeskCompiler::LongFolderName("c:\\arquiv~1\\Qelmo\\"), "c:\\Arquivos de programas\\Qelmo\\");
    EXPECT_EQ(VeskCompiler::LongFolderName("/opt/qelmo/"), "/opt/qelmo/");
}

// A compile of one source in a scratch folder with the stand-in compiler.
class Compile : public testing::Test {
protected:
    Compile() : compiler(&host) {
        compiler.Settings.Kind = 1;
        // FAKE_COMPILER is a full path. It is cut into name and folder because MakeCommand joins
        // the two again.
        compiler.Settings.ProgramName = platform::path::fileName(FAKE_COMPILER);
        compiler.Settings.Folder = platform::path::directoryWithSeparator(FAKE_COMPILER);
        compiler.MessageFiles = &files;
        compiler.SetOutputViews(&log, &log);
        compiler.StatusLabel = [this](const std::string& t) { status.push_back(t); };
    }
    bool Run(const std::string& source) {
        WriteText(dir / "demo.qv", source);
        return compiler.Compile(dir / "demo.qv", dir / "demo.hex", errors, warnings, cancelled);
    }
    // Joins line and message with a bar, so a row without a line number starts with "|".
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const MessageRow& r : log.Rows) out.push_back(r.Line + "|" + r.Message);
        return out;
    }

    ScratchFolder dir;
    RecordingHost host;
    MessageLog log;
    std::vector<std::string> files;
    std::vector<std::string> status;
    // Declared after the host, log and lists it is given pointers to, so it is built after them
    // and destroyed before them.
    VeskCompiler compiler;
    int errors = 0, warnings = 0;
    bool cancelled = false;
};

TEST_F(Compile, SuccessNeedsTheOutputFileAndNoError) {
    // The script ends with exit code 1 and the compile still succeeds: the verdict rests on the
    // output file and the error count.
    EXPECT_TRUE(Run("!print Zentrel Compiler\n!print   File " + UpperCase1252(dir / "DEMO.QV") +
                    ":\n!print   -- No errors --\n!make EPROM.HEX\n!exit 1\n"));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(status, (V{"Compiling demo.qv..", "EPROM.HEX generated. (9 MHz)"}));
    ASSERT_EQ(log.Rows.size(), 1u);
    EXPECT_EQ(log.Rows[0].Message, "In file " + UpperCase1252(dir / "DEMO.QV") + ":");
    // The file that the compiler named in upper case is the file on disk.
    EXPECT_EQ(files, (V{dir / "demo.qv"}));
    ASSERT_FALSE(log.Raw.empty());
    EXPECT_EQ(log.Raw[0], "[CMD] " + std::string(FAKE_COMPILER) + " -x32 -v9 -q " + dir / "demo.qv");
    EXPECT_EQ(log.Raw.back(), "  -- No errors --");
}

TEST_F(Compile, ErrorLineNamesFileAndLine) {
    // EPROM.HEX is made here, so the error line alone makes the compile fail. The warning is
    // counted apart, and its message keeps the trailing blank.
    EXPECT_FALSE(Run("!print   File " + UpperCase1252(dir / "DEMO.QV") + ":\n!print [Error] DEMO.QV(12): Missing - x\n"
                     "!print [Warning] DEMO.QV(3): Identifier not declared - t \n!make EPROM.HEX\n"));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Messages(), (V{"|In file " + UpperCase1252(dir / "DEMO.QV") + ":", "12|Missing - x",
                             "3|Identifier not declared - t "}));
    // Three rows give three entries, the heading included, so a row's index finds its file.
    EXPECT_EQ(files, (V{dir / "demo.qv", dir / "demo.qv", dir / "demo.qv"}));
}

TEST_F(Compile, MissingOutputFailsWithoutAMessageOfItsOwn) {
    // Results of an earlier compile lie ready under both names. The compile must not take them for
    // its own, and demo.hex has to be gone afterwards.
    WriteText(dir / "EPROM.HEX", "stale");
    WriteText(dir / "demo.hex", "stale");
    EXPECT_FALSE(Run("!print   -- No errors --\n"));
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(log.Rows.empty());
    EXPECT_FALSE(Exists(dir / "demo.hex"));
    EXPECT_EQ(status, (V{"Compiling demo.qv.."}));
}

struct OutputRuleCase {
    const char* name;
    std::string extra;
    std::string made;  // the file the compiler makes, "" none
    bool success;
    std::string status;
};

// Compile is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class OutputRule : public Compile, public testing::WithParamInterface<OutputRuleCase> {};

TEST_P(OutputRule, SwitchesNameTheExpectedFile) {
    compiler.Settings.UseExtra = true;
    compiler.Settings.ExtraParams = GetParam().extra;
    std::string source = GetParam().made.empty() ? "" : "!make " + GetParam().made + "\n";
    EXPECT_EQ(Run(source), GetParam().success);
    EXPECT_EQ(status.back(), GetParam().status);
}

// With -h the expected file is named after the source, otherwise it is EPROM.HEX. So -H fails
// although DEMO.HEX was made, while a lower-case eprom.hex is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputRule,
    testing::Values(OutputRuleCase{"compile_only_needs_no_file", "-c", "", true, "Compile only - no code generated."},
                    OutputRuleCase{"h_names_the_target", "-h", "DEMO.HEX", true, "DEMO.HEX generated. (9 MHz)"},
                    OutputRuleCase{"upper_case_h_is_not_read", "-H", "DEMO.HEX", false, "Compiling demo.qv.."},
                    OutputRuleCase{"eprom_hex_by_default", "", "eprom.hex", true, "EPROM.HEX generated. (9 MHz)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The capture file takes its name from the output, demo.hex giving demo.out, and is removed once
// read. The number in "Error (3)" becomes the row's line.
TEST_F(Compile, QvFourTenCompilerIsReadFromItsCaptureFile) {
    compiler.Settings.Kind = 0;
    EXPECT_FALSE(Run("!print File DEMO.QV:\n!print Error (3): Undefined - y\n!make EPROM.HEX\n"));
    EXPECT_EQ(Messages(), (V{"|In file DEMO.QV:", "3|Undefined - y"}));
    EXPECT_FALSE(Exists(dir / "demo.out"));
}

TEST_F(Compile, ArgumentsReachTheCompilerUnchanged) {
    ScratchFolder blank;
    std::string folder = blank / "my job";
    std::string error;
    ASSERT_TRUE(platform::path::makeDirectories(folder, error));
    WriteText(folder + "/a b.qv", "!args\n!pwd\n!make EPROM.HEX\n");
    EXPECT_TRUE(compiler.Compile(folder + "/a b.qv", folder + "/a b.hex", errors, warnings, cancelled));
    // The source path arrives as one argument despite its blanks. The last row shows that the
    // compiler runs in the source's folder.
    EXPECT_EQ(Messages(), (V{"|[-x32]", "|[-v9]", "|[-q]", "|[" + folder + "/a b.qv]", "|" + folder}));
}

struct FailureCase {
    const char* name;
    std::function<void(VeskCompiler&)> setup;
    std::string row;
    bool box;
};

class Failure : public Compile, public testing::WithParamInterface<FailureCase> {};

// The script would make EPROM.HEX, so its absence shows that the compiler did not run. A box is
// expected just for the missing program, where the start itself fails; the other cases end before
// that. The two flags are set before the call, so Compile must not clear them when it begins.
TEST_P(Failure, GivesOneErrorRow) {
    GetParam().setup(compiler);
    EXPECT_FALSE(Run("!print never\n!make EPROM.HEX\n"));
    EXPECT_EQ(Messages(), (V{"|" + GetParam().row}));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(host.boxes.shown.size(), GetParam().box ? 1u : 0u);
    EXPECT_FALSE(Exists(dir / "EPROM.HEX"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    testing::Values(
        FailureCase{"no_program_name", [](VeskCompiler& c) { c.Settings.ProgramName.clear(); },
                    "Error: No compiler selected: choose one in Tools->Options->Compilers", false},
        FailureCase{"no_folder", [](VeskCompiler& c) { c.Settings.Folder.clear(); }, "Error: Cannot execute compiler",
                    false},
        FailureCase{"unknown_kind", [](VeskCompiler& c) { c.Settings.Kind = 2; }, "Error: Cannot execute compiler",
                    false},
        FailureCase{"missing_program", [](VeskCompiler& c) { c.Settings.Folder = "/nonexistent/"; },
                    "Error: Cannot execute compiler", true},
        FailureCase{"stop_flag", [](VeskCompiler& c) { c.StopFlag = true; }, "Error: Compile stopped by user", false},
        FailureCase{"cancel_flag", [](VeskCompiler& c) { c.CancelFlag = true; }, "Error: User canceled", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Compile, CancelDuringTheRunLeavesTheSingleCancelRow) {
    // Sets the flag from inside the run, while the script is in its long sleep. The line already
    // printed must not turn up as a row.
    host.onWait = [this] {
        if (host.waits == 20) compiler.CancelFlag = true;
    };
    EXPECT_FALSE(Run("!print partial\n!sleep 30000\n!make EPROM.HEX\n"));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Messages(), (V{"|Error: User canceled"}));
}

TEST_F(Compile, SummaryRowHasNoImageAndNoFileEntry) {
    files = {"a"};
    // Warnings come first and errors second: (2, 1) reads "2 warnings, 1 error.", and two zeros
    // add no row. The file list stays as it was, so the summary row has no entry there.
    compiler.AddSummaryRow(0, 0);
    EXPECT_TRUE(log.Rows.empty());
    compiler.AddSummaryRow(2, 1);
    ASSERT_EQ(log.Rows.size(), 1u);
    EXPECT_EQ(log.Rows[0], (MessageRow{MessageImage::None, "", "2 warnings, 1 error.", ""}));
    EXPECT_EQ(files, V{"a"});
}

}  // namespace
}  // namespace qelmo

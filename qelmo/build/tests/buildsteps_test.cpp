// The build steps with the stand-in compiler: compile one file, make and
// build, their counts, status texts, message rows and failures.
#include "qelmo/build/buildsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/hmi/tests/hmifixtures.h"
#include "qelmo/project/codeblocks.h"

namespace qelmo {
namespace {

using buildtest::Exists;
using buildtest::WriteText;
using V = std::vector<std::string>;

// Each test writes source files whose "!" lines script the fake compiler, runs one step, and
// compares the message rows, status texts and files left behind. The host is declared before the
// steps, because members are built in declaration order and the steps take the host in their
// constructor.
class Steps : public ::testing::Test {
protected:
    Steps() : steps(host) {
        // This clock shows up as -v18 and "(18 MHz)" unless a test sets the project's own
        // ClockMHz.
        options.ClpMHz = 18;
        world.project.Options = &options;
        auto compiler = std::make_unique<VeskCompiler>(&host);
        world.project.SetCompilerObject(std::move(compiler));
        world.project.SetCompiler(1, platform::path::fileName(FAKE_COMPILER),
                                  platform::path::directoryWithSeparator(FAKE_COMPILER));
        world.project.OutputName = world.dir.file("Job.hex");
        steps.SetOutputViews(world.project, &log, &log);
        // Every status text is kept in order, including the empty one that clears the label at the
        // end of a step.
        steps.SetStatusLabel(world.project, [this](const std::string& t) { status.push_back(t); });
        host.screens = &world.window;
    }

    // The state decides what Make does with the entry: '0' is up to date, '1' is compiled, and '2'
    // and '3' are compiled only when the entry's flag asks for it.
    int AddSource(const std::string& name, const std::string& text, char state = '0') {
        int i = world.project.AddFile(world.dir.write(name, text), false);
        world.project.SetFileState(i, state);
        return i;
    }
    V Messages() const {
        V out;
        for (const MessageRow& r : log.Rows) out.push_back(r.Line + "|" + r.Message);
        return out;
    }
    // The global block's declarations reach the build file as they stand,
    // so they can tell the stand-in compiler what to do.
    void GlobalDeclarations(const V& lines) {
        BLOCK_CMD global;
        global.type = BlockTypeDefault;
        global.key = DefaultGlobal;
        std::vector<BlockCodeLine> code;
        for (const std::string& l : lines) code.push_back({l});
        global.code[codetype::Declare] = code;
        // Replaces the whole table, so a second call drops the lines of the first. The host keeps
        // a pointer to the fixture's table, which therefore must stay a member and not become a
        // local.
        blocks.entries = {global};
        host.blocks = &blocks;
    }

    testing_support::ScreenWorld world;
    CompilerOptions options;
    buildtest::RecordingHost host;
    CodeBlockTable blocks;
    MessageLog log;
    V status;
    BuildSteps steps;
    // Start at -1 so that a step which never sets its counts fails the comparisons with 0.
    int warnings = -1, errors = -1;
};

TEST_F(Steps, CompileFileUsesTheOptionsAndAddsTheSummary) {
    std::string file = world.dir.write("demo.qv", "!args\n!print [Warning] demo.qv(2): unused - t \n!make EPROM.HEX\n");
    // A row left by an earlier run; it is missing from the expected rows, which shows that the
    // step empties the list first.
    log.Rows.push_back({MessageImage::Error, "1", "from before", ""});
    EXPECT_TRUE(steps.CompileFile(world.project, file, "", warnings, errors));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 0);
    // "!args" makes the compiler print each argument in brackets, so these rows show the command
    // line in its order: memory switch, clock, quiet switch, file. The summary comes last.
    EXPECT_EQ(Messages(), (V{"|[-x32]", "|[-v18]", "|[-q]", "|[" + file + "]", "2|unused - t ", "|1 warning."}));
    EXPECT_EQ(status, (V{"Compiling demo.qv..", "EPROM.HEX generated. (18 MHz)", ""}));
    EXPECT_EQ(world.project.MessageFiles.size(), 5u);  // the summary row has no file
}

// The script would make EPROM.HEX if it ran, so the missing file shows that the compiler was not
// started for a .txt name.
TEST_F(Steps, CompileFileRefusesOtherKindsOfFile) {
    std::string file = world.dir.write("notes.txt", "!make EPROM.HEX\n");
    EXPECT_FALSE(steps.CompileFile(world.project, file, "", warnings, errors));
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(log.Rows.empty());
    EXPECT_FALSE(Exists(world.dir.file("EPROM.HEX")));
}

TEST_F(Steps, CompileEntryUsesTheProjectSettings) {
    world.project.ExtraCompileSwitches = "-c";
    world.project.ClockMHz = 33;
    int i = AddSource("a.qv", "!args\n", '1');
    world.project.Compiler->Settings.UseExtra = true;
    EXPECT_TRUE(steps.CompileEntry(world.project, i, warnings, errors));
    // The project's 33 MHz wins over the 18 of the options, and the extra switch comes first. A
    // run without warnings or errors adds no summary row.
    EXPECT_EQ(Messages(), (V{"|[-c]", "|[-x32]", "|[-v33]", "|[-q]", "|[" + world.project.GetFileName(i) + "]"}));
    // A successful compile moves the entry from '1' to '0', so the next Make leaves it alone.
    EXPECT_EQ(world.project.GetFileState(i), '0');
}

TEST_F(Steps, MakeWithNothingOutOfDateCompilesNothing) {
    int i = AddSource("a.qv", "!make EPROM.HEX\n");
    WriteText(world.dir.file("a.hex"), "up to date");
    // The date is changed before UpdateTimeStamp, so the project's stamp is taken with the date
    // that Make will find.
    testing_support::setModified(world.project.GetFileName(i), 1000);
    world.project.UpdateTimeStamp(i);
    EXPECT_TRUE(steps.Make(world.project, warnings, errors));
    EXPECT_TRUE(log.Rows.empty());
    EXPECT_EQ(warnings + errors, 0);
    EXPECT_FALSE(Exists(world.dir.file("EPROM.HEX")));
}

// The counts run over the whole step: one warning from a.qv plus one from b.qv gives 2, with
// b.qv's error 1. The failing file's own output is still listed in full, c.qv is never started,
// and one summary closes the list.
TEST_F(Steps, MakeStopsAtTheFirstFailingCompile) {
    AddSource("a.qv", "!print [Warning] a.qv(1): w \n!make EPROM.HEX\n", '1');
    AddSource("b.qv", "!print [Error] b.qv(4): bad\n!print [Warning] b.qv(5): w \n", '1');
    AddSource("c.qv", "!print never\n", '1');
    EXPECT_FALSE(steps.Make(world.project, warnings, errors));
    EXPECT_EQ(Messages(), (V{"1|w ", "4|bad", "5|w ", "|2 warnings, 1 error."}));
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(errors, 1);
}

TEST_F(Steps, MakeCompilesRequestedEntriesAndClearsTheirRequest) {
    int a = AddSource("a.qv", "!print a\n!make EPROM.HEX\n", '2');   // outside the folder: only on request
    int b = AddSource("b.qv", "!print b\n!make EPROM.HEX\n", '3');   // likewise, though marked
    int doc = AddSource("c.qv", "!print c\n", '1');
    // The category outweighs the state: this entry is marked '1' and would otherwise be compiled.
    world.project.SetFileCategory(doc, 'D');
    world.project.EntryFlags[a] = 1;
    EXPECT_TRUE(steps.Make(world.project, warnings, errors));
    EXPECT_EQ(Messages(), (V{"|a"}));
    // The request is used up by the compile; if it stayed set, each later Make would compile the
    // entry again.
    EXPECT_EQ(world.project.EntryFlags[a], 0);
    EXPECT_EQ(world.project.EntryFlags[b], 0);
}

TEST_F(Steps, BuildWritesTheFileAndCompilesIt) {
    GlobalDeclarations({"!print [Warning] JOB.QPS(3): unused - x ", "!make EPROM.HEX"});
    AddSource("a.qv", "");
    // The project entry and the open screen are both needed: Build compares their numbers and
    // refuses when they differ.
    world.AddScreenEntry("Main.qfm");
    world.AddScreen("Main.qfm");
    EXPECT_TRUE(steps.Build(world.project, warnings, errors));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Messages(), (V{"3|unused - x ", "|1 warning."}));
    EXPECT_EQ(status, (V{"Including QV files...", "Mounting Screens...", "Compiling Job.qps..",
                         "EPROM.HEX generated. (18 MHz)", ""}));
    // The source goes into the build file as an include with its full path and a CR LF line end,
    // not as copied text.
    EXPECT_NE(testsupport::read_file(world.dir.file("Job.qps")).find("#include \"" + world.dir.file("a.qv") + "\"\r\n"),
              std::string::npos);
    EXPECT_TRUE(host.boxes.shown.empty());
}

TEST_F(Steps, BuildWithLadderMessagesListsThemWithoutCompiling) {
    GlobalDeclarations({"!make EPROM.HEX"});
    // The text between the question marks becomes the row's position and the text after them its
    // message: "?1,2-3?Coil column empty" gives "1,2-3" and "Coil column empty". The second rung
    // holds ordinary code and gives no row.
    std::string pump = world.dir.write("pump.qld", "[LINE_0]\ncode=?1,2-3?Coil column empty%0A\xA8\n"
                                                   "[LINE_1]\ncode=\tX = 1;%0A\xA8\n");
    world.project.AddFile(pump, false);
    EXPECT_FALSE(steps.Build(world.project, warnings, errors));
    EXPECT_EQ(Messages(), (V{"1,2-3|Coil column empty", "|1 error."}));
    EXPECT_EQ(world.project.MessageFiles[0], pump);
    // The build file is written even though the ladder message stops the step; only the compiler
    // run is left out, as the missing EPROM.HEX and status text show.
    EXPECT_TRUE(Exists(world.dir.file("Job.qps")));
    EXPECT_FALSE(Exists(world.dir.file("EPROM.HEX")));
    EXPECT_EQ(std::count(status.begin(), status.end(), "Compiling Job.qps.."), 0);
}

TEST_F(Steps, BuildFailuresEndTheStepAfterTheirBox) {
    // An old build file that cannot be deleted: the previous rows stay.
    std::string error;
    // A folder with something inside it, under the build file's name, cannot be deleted as a file,
    // which forces the failure on any system.
    ASSERT_TRUE(platform::path::makeDirectories(world.dir.file("Job.qps/inside"), error));
    log.Rows.push_back({MessageImage::Error, "1", "from before", ""});
    EXPECT_FALSE(steps.Build(world.project, warnings, errors));
    EXPECT_EQ(host.boxes.Lines(), (V{"It was not possible to delete " + world.dir.file("Job.qps") +
                             "!\nPlease, delete it manually!"}));
    EXPECT_EQ(Messages(), (V{"1|from before"}));
}

TEST_F(Steps, BuildWithoutTheProjectsScreensShowsWhy) {
    host.screens = nullptr;
    world.AddScreenEntry("Main.qfm");
    EXPECT_FALSE(steps.Build(world.project, warnings, errors));
    // ASSERT, because the next line reads the first box by index.
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_EQ(host.boxes.Lines()[0],
              "Screen code: the project has 1 screen files, the Screen window holds 0 screens. Open "
              "the project's screens before building.");
    // The screens are checked before anything is written, so a refused build leaves no build file.
    EXPECT_FALSE(Exists(world.dir.file("Job.qps")));
}

// A diagram entry whose file is gone: said once in the message list, with
// no box; the rest of the project is still read (so its messages come too),
// nothing is compiled, and the entry keeps what it holds.
TEST_F(Steps, ADiagramWhoseFileIsGoneIsSaidAndNothingIsCompiled) {
    GlobalDeclarations({"!make EPROM.HEX"});
    const int gone = world.project.AddFile(world.dir.file("gone.qld"), true);
    // Gives the entry a stamp of its own, so the comparison with the held text at the end would
    // notice if the build cleared or renewed it.
    world.project.Entries[gone].Stamp = "20261217120000";
    const std::string held = world.project.Entries[gone].Text();
    AddSource("after.qv", "");
    world.AddScreenEntry("Main.qfm");
    world.AddScreen("Main.qfm");
    EXPECT_FALSE(steps.Build(world.project, warnings, errors));
    EXPECT_TRUE(host.boxes.shown.empty()) << ::testing::PrintToString(host.boxes.Lines());
    EXPECT_EQ(Messages(), (V{"0|Diagram gone.qld is missing: the project names it, but its file is gone", "|1 error."}));
    EXPECT_EQ(world.project.MessageFiles[0], world.dir.file("gone.qld"));
    EXPECT_EQ(errors, 1);
    // The entry after the missing diagram still reaches the build file, so reading went on past
    // the failure.
    EXPECT_NE(testsupport::read_file(world.dir.file("Job.qps")).find("after.qv"), std::string::npos);
    EXPECT_FALSE(Exists(world.dir.file("EPROM.HEX")));
    EXPECT_EQ(world.project.Entries[gone].Text(), held);
}

}  // namespace
}  // namespace qelmo

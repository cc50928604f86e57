// The project build file: the items of the define tables and the variable
// words, and whole files made by the build step compared with golden files
// (in tests/data, CR LF, "@DIR@" standing for the project folder) and with a
// file worked out by hand. Set QELMO_UPDATE_GOLDEN=1 to write the golden
// files from what the build makes.
#include "qelmo/build/buildfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qelmo/build/buildsteps.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/hmi/tests/hmifixtures.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

using V = std::vector<std::string>;

// A project whose tables are empty, with lookups over it.
struct Tables {
    Tables() : lookups(project, nullptr) { project.ClearDefines(); }
    void Name(DefKind kind, int index, const std::string& entry) {
        project.Defines[kind].entries[static_cast<size_t>(index - 1)] = entry;
    }
    VeskProject project;
    DefineLookups lookups;
};

TEST(BuildFileItems, EmptyTablesWriteNothing) {
    Tables t;
    V list;
    WriteDefinesSection(t.lookups, t.project, list);
    WriteVarWords(t.lookups, t.project, list);
    EXPECT_TRUE(list.empty());
}

TEST(BuildFileItems, InputsUpToTheLargerOfNamedAndUsed) {
    Tables t;
    t.Name(defkind::DigitalInput, 1, "START,push button");
    t.Name(defkind::DigitalInput, 2, ",only a comment");
    t.project.Defines[defkind::DigitalInput].lastNamed = 1;
    t.project.Defines[defkind::DigitalInput].maxUsed = 3;
    t.project.Defines[defkind::AnalogOutput].maxUsed = 65;  // beyond the 64 outputs
    t.project.Defines[defkind::AnalogOutput].lastNamed = 0;
    V list;
    WriteDefinesSection(t.lookups, t.project, list);
    ASSERT_EQ(list.size(), 5u + 67u);
    EXPECT_EQ(V(list.begin(), list.begin() + 5),
              (V{"DEFINE DIGITAL INPUT:\n", "\t1\tSTART\n", "\t2\t$I:2\n", "\t3\t$I:3\n", "\n"}));
    EXPECT_EQ(list[5], "DEFINE ANALOGIC OUTPUT:\n");
    EXPECT_EQ(list[6], "\t1\t$OW:1\n");
    EXPECT_EQ(list[70], "//\t65\t???\n");
    EXPECT_EQ(list[71], "\n");
}

TEST(BuildFileItems, ConstantsNeedANameAndAValue) {
    Tables t;
    t.Name(defkind::Constant, 1, "[100]MAXTEMP,upper limit");
    t.Name(defkind::Constant, 2, "NOVALUE");
    t.Name(defkind::Constant, 3, "[5]");
    t.Name(defkind::Constant, 5, "[7]BEYOND");
    t.project.Defines[defkind::Constant].maxUsed = 4;
    V list;
    WriteDefinesSection(t.lookups, t.project, list);
    EXPECT_EQ(list, (V{"DEFINE CONSTANTS:\n", "\t100\tMAXTEMP\n", "\t5\t$K:3\n", "\n"}));

    // A constant without a value still gives the header and the closing line.
    Tables u;
    u.Name(defkind::Constant, 1, "NOVALUE");
    u.project.Defines[defkind::Constant].maxUsed = 1;
    V only;
    WriteDefinesSection(u.lookups, u.project, only);
    EXPECT_EQ(only, (V{"DEFINE CONSTANTS:\n", "\n"}));
}

TEST(BuildFileItems, VariableWordsCommentTheUnnamed) {
    Tables t;
    t.Name(defkind::Variable, 1, "SPEED,rpm");
    t.Name(defkind::Variable, 3, ",no name");
    t.project.Defines[defkind::Variable].lastNamed = 1;
    t.project.Defines[defkind::Variable].maxUsed = 3;
    V list;
    WriteVarWords(t.lookups, t.project, list);
    EXPECT_EQ(list, (V{"word\tSPEED\n", "//word\t???\tVAR 2\n", "//word\t???\tVAR 3\n"}));
}

TEST(BuildFileItems, IncludeItemDoublesBackslashesAndClearsTheCompileMark) {
    VeskProject p;
    p.Entries = {MakeProjectEntry('T', "20260101000000", ' ', '1', "C:\\jobs\\b.qv"),
                 MakeProjectEntry('T', "20260101000000", ' ', '3', "/p/a.qv")};
    V list;
    EXPECT_TRUE(WriteIncludeLines(p, list, 0));
    EXPECT_TRUE(WriteIncludeLines(p, list, 1));
    EXPECT_FALSE(WriteIncludeLines(p, list, 2));
    EXPECT_EQ(list, (V{"\n#include \"C:\\\\jobs\\\\b.qv\"\n", "\n#include \"/p/a.qv\"\n"}));
    EXPECT_EQ(p.GetFileState(0), '0');
    EXPECT_EQ(p.GetFileState(1), '2');
}

TEST(BuildFileItems, MarkersAreReplacedAsWholeItems) {
    VeskProject p;
    p.BuildLines = {"a\n", kDeclareMarker, " [DECLARE]\n", kFirstRunMarker};
    p.DeclareLines = {"int x\n", "int y\n"};
    std::string text = BuildFileText(p);
    EXPECT_EQ(text.substr(0, 40), "a\nint x\nint y\n [DECLARE]\n\nSTATE 0:\n\n\t#if");
}

// ---- Whole files -------------------------------------------------------------------

class BuildFileGolden : public ::testing::Test {
protected:
    BuildFileGolden() {
        host.screens = &world.window;
        host.programFolder = "/kit";
        world.project.OutputName = world.dir.file("Job.hex");
    }

    // A code-block table whose global default block declares `lines`.
    void GlobalDeclarations(std::vector<BlockCodeLine> lines) {
        BLOCK_CMD global;
        global.type = BlockTypeDefault;
        global.key = DefaultGlobal;
        global.code[codetype::Declare] = std::move(lines);
        blocks.entries.push_back(global);
        host.blocks = &blocks;
    }

    int Add(const std::string& name, char category = ' ') {
        int i = world.project.AddFile(name, false);
        if (category != ' ') world.project.SetFileCategory(i, category);
        return i;
    }

    // A diagram of one rung with declarations, a code line and no first-run text.
    std::string Diagram(const std::string& name, const std::string& code) {
        return world.dir.write(name, "[LINE_0]\ndeclare=int " + name.substr(0, name.find('.')) + "%0A\xA8\ncode=" + code +
                                         "%0A\xA8\n");
    }

    bool Build() {
        BuildSteps steps(host);
        int warnings = 0, errors = 0;
        return steps.Build(world.project, warnings, errors);
    }

    void ExpectGolden(const std::string& golden) {
        std::string actual = testsupport::read_file(world.dir.file("Job.qps"));
        std::string expected = ReplaceAll(actual, world.dir.path(), "@DIR@");
        const std::string path = std::string(BUILD_TEST_DATA) + "/" + golden;
        if (std::getenv("QELMO_UPDATE_GOLDEN")) buildtest::WriteText(path, expected);
        EXPECT_EQ(expected, testsupport::read_file(path)) << golden;
    }

    testing_support::ScreenWorld world;
    buildtest::RecordingHost host;
    CodeBlockTable blocks;
};

TEST_F(BuildFileGolden, EmptyProject) {
    EXPECT_FALSE(Build());  // the project's compiler compiles nothing
    ExpectGolden("empty.qps");
    EXPECT_TRUE(host.boxes.shown.empty());
}

TEST_F(BuildFileGolden, DefineTablesAndGlobalDeclarations) {
    world.Define(defkind::DigitalInput, 1, "START");
    world.project.Defines[defkind::DigitalInput].maxUsed = 3;
    world.project.Defines[defkind::DigitalOutput].entries[1] = "[x]VALVE,outlet";
    world.project.Defines[defkind::DigitalOutput].lastNamed = 2;
    world.project.Defines[defkind::ProtocolRegister].maxUsed = 1;
    world.project.Defines[defkind::Constant].entries[0] = "[100]MAXTEMP";
    world.project.Defines[defkind::Constant].entries[1] = "NOVALUE";
    world.project.Defines[defkind::Constant].maxUsed = 2;
    world.Define(defkind::Variable, 2, "SPEED");
    world.project.Defines[defkind::Variable].lastNamed = 2;
    GlobalDeclarations({{"int _tick"}, {"int _scan"}});
    EXPECT_FALSE(Build());
    ExpectGolden("defines.qps");
}

TEST_F(BuildFileGolden, EntriesInProjectOrderScreensOnceAfterThem) {
    world.AddScreenEntry("First.qfm");
    world.AddScreen("First.qfm");
    Add(world.dir.write("a.qv", "STATE 0:\n"));
    Add(world.dir.write("readme.htm", "<p>"), 'D');
    Add(Diagram("pump.qld", "\tPUMP = 1;"));
    Add(world.dir.write("notes.txt", "x"));
    Add("C:\\jobs\\b.qv");
    Add(Diagram("fan.qld", "\tFAN = 0;"));
    world.AddScreenEntry("Second.qfm");
    world.AddScreen("Second.qfm");
    EXPECT_FALSE(Build());
    EXPECT_TRUE(host.boxes.shown.empty()) << host.boxes.Lines()[0];
    ExpectGolden("entries.qps");
}

TEST_F(BuildFileGolden, BuildAfterAFailedWriteHasItAllAgain) {
    world.AddScreenEntry("First.qfm");
    world.AddScreen("First.qfm");
    Add(Diagram("pump.qld", "\tPUMP = 1;"));
    world.project.OutputName = world.dir.file("missing/Job.hex");
    EXPECT_FALSE(Build());
    EXPECT_EQ(host.boxes.Lines(),
              (V{"It was not possible to open " + world.dir.file("missing/Job.qps") + " for writing!"}));
    world.project.OutputName = world.dir.file("Job.hex");
    EXPECT_FALSE(Build());
    ExpectGolden("again.qps");
}

// A small project whose build file is worked out by hand from the layout of
// the build file, the machine text of a diagram and the screen code of the
// test template, so that the golden files above are checked by something
// other than the program that wrote them. Written with CR LF for every line
// feed of the items (shown here as "\n").
TEST_F(BuildFileGolden, ASmallProjectWorkedOutByHand) {
    world.Define(defkind::DigitalInput, 1, "START");
    world.project.Defines[defkind::DigitalInput].maxUsed = 2;
    world.project.Defines[defkind::Constant].entries[0] = "[5]LIMIT";
    world.project.Defines[defkind::Constant].maxUsed = 1;
    world.Define(defkind::Variable, 1, "COUNT");
    world.project.Defines[defkind::Variable].lastNamed = 1;
    GlobalDeclarations({{"int _g"}});
    world.AddScreenEntry("Panel.qfm");
    world.AddScreen("Panel.qfm");
    Add(world.dir.write("a.qv", "STATE 0:\n"));
    Add(world.dir.write("notes.htm", "<p>"), 'D');
    Add(world.dir.write("Tank.qld", "[LINE_0]\ndeclare=int t%0A\xA8\nfirstrun=%09t := 0%0A\xA8\ncode=%09t := t + 1;%0A\xA8\n"));
    Add("C:\\x\\b.qv");
    EXPECT_FALSE(Build());
    EXPECT_TRUE(host.boxes.shown.empty()) << host.boxes.Lines()[0];

    const std::string dir = world.dir.path();
    const std::string expected =
        // The define tables: inputs up to the highest used index (2, the
        // second by its default name), constants with a value.
        "DEFINE DIGITAL INPUT:\n\t1\tSTART\n\t2\t$I:2\n\n"
        "DEFINE CONSTANTS:\n\t5\tLIMIT\n\n"
        // The variable words, then the global declarations (no line feed
        // after their last line) and the defines include.
        "word\tCOUNT\n"
        "int _g"
        "\n#include \"defines.qv\"\n"
        // The entries in project order: the screen entry waits for the
        // screens, the documentation entry is left out.
        "\n#include \"" + dir + "/a.qv\"\n"
        // The diagram: "[DECLARE]" becomes its declaration (a stored value
        // keeps its end mark as a blank and its line end), then a line feed
        // for the file's code keys, then "[FIRSTRUN]" becomes "\nSTATE 0:\n"
        // and the first-run text.
        "\n#RUNGFILE \"" + dir + "/Tank.qld\"\n\n"
        "MACHINE(Tank) : LADDER\n\n"
        "#RUNGLINE 1\nint t\n \n"
        "\n"
        "\nSTATE 0:\n#RUNGLINE 1\n\tt := 0\n \n"
        "\tGOTO CicleIni_Tank\n\n"
        "STATE CicleIni_Tank:\n\tGOTO Rung_Tank\n\n"
        "STATE Rung_Tank:\n#RUNGLINE 1\n\t#INLINE \tI_RUNG 1\n\t#INLINE \tI_RUNG TEST\n\tt := t + 1;\n \n"
        "\tGOTO CicleEnd_Tank\n\n"
        "STATE CicleEnd_Tank:\n\tGOTO CicleIni_Tank\n\n"
        "ENDMACHINE\n"
        // Backslashes doubled.
        "\n#include \"C:\\\\x\\\\b.qv\"\n"
        // The screen code once, after every entry: a leading blank, then for
        // each of the code types 0 to 16 the option block's code (its first
        // line after a blank), the screen field's code and the last-field
        // code, each followed by a line feed; HMI LCD 4x40 and beep 1 from
        // the configuration, screen 1, LIN 4, COL 40, F1_GO not set (0),
        // LIGHT's first option; types 9 to 16 have no code. The code is
        // marked with the set's file and, where it turns from the option
        // block's (0) to the screen's and back, the screen, for the
        // compiler's messages. The item ends with one more line end.
        " \n#RUNGFILE \"" + dir + "/Panel.qfm\"\n"
        "#RUNGLINE 0\n // HMI LCD 4x40\n#RUNGLINE 1\n // end 1\n"
        "#RUNGLINE 0\n // draw\n#RUNGLINE 1\n STATE 1: // 4x40 F1 0 ON\n GOTO 51\n"
        "#RUNGLINE 0\n // refresh beep 1\n // c3\n // c4\n // c5\n // c6\n // c7\n // keys\n"
        "\n\n\n\n\n\n\n\n"
        "\n"
        // The closing part.
        "\n\t#ifdef _Pids_State\n\t\t#include \"PIDS.QV\"\n\t#endif\n"
        "\n\t#ifndef _RunError_included\n\t\t#include \"RunError.qv\"\n\t#endif\n";
    EXPECT_EQ(testsupport::read_file(world.dir.file("Job.qps")), ReplaceAll(expected, "\n", "\r\n"));
}

}  // namespace
}  // namespace qelmo

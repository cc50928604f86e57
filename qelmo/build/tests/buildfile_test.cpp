// The project build file: the items of the define tables and the variable
// words, and whole files made by the build step compared with golden files
// (in tests/data, CR LF, "@DIR@" standing for the project folder). Set
// QELMO_UPDATE_GOLDEN=1 to write the golden files from what the build makes.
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

    testing::ScreenWorld world;
    buildtest::RecordingHost host;
};

TEST_F(BuildFileGolden, EmptyProject) {
    EXPECT_FALSE(Build());  // the project's compiler compiles nothing
    ExpectGolden("empty.qps");
    EXPECT_TRUE(host.boxes.empty());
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
    CodeBlockTable blocks;
    BLOCK_CMD global;
    global.type = BlockTypeDefault;
    global.key = DefaultGlobal;
    global.code[codetype::Declare] = std::vector<BlockCodeLine>{{"int _tick"}, {"int _scan"}};
    blocks.entries.push_back(global);
    host.blocks = &blocks;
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
    EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
    ExpectGolden("entries.qps");
}

TEST_F(BuildFileGolden, BuildAfterAFailedWriteHasItAllAgain) {
    world.AddScreenEntry("First.qfm");
    world.AddScreen("First.qfm");
    Add(Diagram("pump.qld", "\tPUMP = 1;"));
    world.project.OutputName = world.dir.file("missing/Job.hex");
    EXPECT_FALSE(Build());
    EXPECT_EQ(host.boxes, (V{"|It was not possible to open " + world.dir.file("missing/Job.qps") + " for writing!"}));
    world.project.OutputName = world.dir.file("Job.hex");
    EXPECT_FALSE(Build());
    ExpectGolden("again.qps");
}

}  // namespace
}  // namespace qelmo

// The user tools: the tools file, the path and editor macros, the start of a
// tool (arguments split before the macros are expanded, programs started
// without a shell, documents and addresses handed to xdg-open), the
// working-folder file and the settings of a project template.
#include "qelmo/build/usertools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "qelmo/build/buildcommands.h"
#include "qelmo/build/helplinks.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

using V = std::vector<std::string>;

TEST(ToolsFile, SectionsKeysAndTheDefaultTool) {
    const ToolsConfig c = ParseToolsFile({
        "Name=before any section",  // belongs to no tool
        "# [Tool 4]",
        "",
        "[Tools]",
        "DefaultTool=3",
        "[Tool 3]",
        "Name=Editor",
        "Cmd=$VESKPATH\\ed",
        "WorkDir=/first",
        "Path=/second",  // the later line wins
        "Params=\"$FILE\" -n",
        "KeywordSub=none",
        "name=lower case keys are other keys",
        "[Tool3]",  // no separating character: no number
        "Name=Unnumbered",
        "[Tool 10]",
        "Name=Ten",
        "[Tool 2]",
        "Cmd=no name, no tool",
        "[Tool x]",
        "Name=Not a number",
        "[Tool 11]",
        "Name=Out of range",
        "[Other]",
        "Name=Other section",
        "[Tool 5]",
        "Name=Last",
    });
    EXPECT_EQ(c.DefaultTool, 3);
    std::array<bool, kToolCount> loaded{};
    loaded[2] = loaded[4] = loaded[9] = true;
    EXPECT_EQ(c.Loaded, loaded);
    EXPECT_EQ(c.Tools[2], (ToolEntry{"Editor", "$VESKPATH\\ed", "/second", "\"$FILE\" -n", "none"}));
    EXPECT_EQ(c.Tools[9].ToolName, "Ten");
    EXPECT_EQ(c.Tools[4].ToolName, "Last");
    EXPECT_TRUE(c.AnyLoaded());

    EXPECT_EQ(ParseToolsFile({"DefaultTool=two"}).DefaultTool, 0);
    EXPECT_FALSE(ParseToolsFile({}).AnyLoaded());
    // A header without its closing bracket still names its tool by the seventh and eighth characters.
    EXPECT_TRUE(ParseToolsFile({"[Tool 7", "Name=x"}).Loaded[6]);
}

TEST(ToolsFile, MenuItemsOfTheTools) {
    EXPECT_EQ(ToolItemCaption(3, "Editor"), "&3 Editor");
}

TEST(PathMacros, Expansion) {
    const PathMacroValues v{"/opt/qelmo/", "/opt/qelmo/config/", "/tmp/qelmo-1/"};
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"$VESKINCPATH", "/opt/qelmo/include"},
        {"$VESKLIBPATH", "/opt/qelmo/lib"},
        {"$VESKCONFIGPATH/tools.ini", "/opt/qelmo/config/tools.ini"},
        {"$VESKTEMPPATH", "/tmp/qelmo-1"},
        {"$VESKPATH\\qvladder", "/opt/qelmo\\qvladder"},
        {"$VESKPATH $VESKPATH", "/opt/qelmo /opt/qelmo"},
        {"no macro here", "no macro here"},
        {"", ""},
        // "$$" keeps one "$" and stops: a later macro stays as it is.
        {"$$VESKPATH and $VESKINCPATH", "$VESKPATH and /opt/qelmo/include"},
        {"$$VESKPATH and $VESKPATH", "$VESKPATH and $VESKPATH"},
        {"$$VESKPATH then $VESKTEMPPATH", "$VESKPATH then /tmp/qelmo-1"},  // the table's order comes first
        {"$VESKPATH then $$VESKTEMPPATH and $VESKLIBPATH", "$VESKPATH then $VESKTEMPPATH and /opt/qelmo/lib"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandPathMacros(c.text, v), c.expanded) << c.text;
    // A folder given without its separator names the same files.
    EXPECT_EQ(ExpandPathMacros("$VESKINCPATH", {"/opt/qelmo", "", ""}), "/opt/qelmo/include");
    // A folder whose name holds a macro is inserted once.
    EXPECT_EQ(ExpandPathMacros("$VESKPATH", {"/x/$VESKPATH/", "", ""}), "/x/$VESKPATH");
}

TEST(ToolMacros, ValuesAndTheSubstitute) {
    const ToolMacroValues v{"sel text", "Word", "/src/Pump.qv", "Pump.qv"};
    const ToolMacroValues none{};
    struct Case {
        const char* text;
        const ToolMacroValues& values;
        const char* substitute;
        const char* expanded;
    } cases[] = {
        {"$SELECTION|$SELECTWORD|$FILE|$SHORTFILE", v, "", "sel text|Word|/src/Pump.qv|Pump.qv"},
        {"$FILE", none, "none", "none"},
        {"[$SELECTION][$SELECTWORD]", none, "?", "[?][?]"},
        {"$$FILE $SHORTFILE", v, "", "$FILE $SHORTFILE"},
        {"$SELECTION", none, "$SELECTION", "$SELECTION"},  // a substitute that names its own macro
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandToolMacros(c.text, c.values, c.substitute), c.expanded) << c.text;

    // A selection that holds its own macro is inserted once; other macros in it are expanded.
    const ToolMacroValues tricky{"a $SELECTION b $SHORTFILE", "", "/f", "f"};
    EXPECT_EQ(ExpandToolMacros("<$SELECTION>", tricky, ""), "<a $SELECTION b f>");
    // Macros that name each other end too.
    const ToolMacroValues loop{"$FILE", "", "$SELECTION", ""};
    EXPECT_EQ(ExpandToolMacros("$SELECTION", loop, ""), "$SELECTION");
}

TEST(ToolMacros, WordAtTheCaret) {
    struct Case {
        const char* line;
        int column;
        const char* word;
    } cases[] = {
        {"  $wstr(hello)", 5, "wstr"},   // inside the word
        {"  $wstr(hello)", 8, "wstr"},   // just after it
        {"  $wstr(hello)", 9, "hello"},  // at its start
        {"a + b", 3, ""},                // between words
        {"value_2", 1, "value_2"},
        {"", 1, ""},
        {"abc", 9, ""},  // beyond the end of the line
    };
    for (const Case& c : cases) EXPECT_EQ(WordAtColumn(c.line, c.column), c.word) << c.line << " @" << c.column;
}

class ToolStart : public ::testing::Test {
protected:
    buildtest::ScratchFolder dir;
    PathMacroValues folders{dir.Path(), dir / "config", dir / "temp"};
};

TEST_F(ToolStart, ParametersAreSplitBeforeTheMacrosAreExpanded) {
    buildtest::WriteText(dir / "tool.sh", "#!/bin/sh\n");
    ::chmod((dir / "tool.sh").c_str(), 0755);
    const ToolEntry tool{"T", "$VESKPATH/tool.sh", "", "-s \"$SELECTION\" $FILE \"a b\" $SELECTWORD", "-"};
    const ToolMacroValues editor{"x \"quoted\" y", "", dir / "My File.qv", "My File.qv"};
    const ToolLaunch launch = PlanTool(tool, folders, editor);
    EXPECT_EQ(launch.Command, dir / "tool.sh");
    EXPECT_EQ(launch.Argv, (V{dir / "tool.sh", "-s", "x \"quoted\" y", dir / "My File.qv", "a b", "-"}));
    EXPECT_EQ(launch.WorkFolder, dir.Path()) << "an empty working folder is the file's folder";
}

TEST_F(ToolStart, ProgramsDocumentsAndAddresses) {
    buildtest::WriteText(dir / "notes.txt", "notes");
    buildtest::WriteText(dir / "tool.sh", "#!/bin/sh\n");
    ::chmod((dir / "tool.sh").c_str(), 0755);
    struct Case {
        ToolEntry tool;
        V argv;
    } cases[] = {
        // A program found in PATH, started with its arguments.
        {{"T", "true", dir.Path(), "--version", ""}, {platform::findProgram("true").value_or("?"), "--version"}},
        // A document of the working folder, by a relative name: xdg-open.
        {{"T", "./notes.txt", dir.Path(), "-ignored", ""}, {"xdg-open", dir / "notes.txt"}},
        // A bare name is a program of PATH only: a file of the source's folder never runs.
        {{"T", "notes.txt", dir.Path(), "", ""}, {}},
        {{"T", "tool.sh", dir.Path(), "", ""}, {}},
        // A folder named by a path macro.
        {{"T", "$VESKPATH", "", "", ""}, {"xdg-open", dir.Path()}},
        // A web address as it stands.
        {{"T", "https://example.org/q?a=1", "", "", ""}, {"xdg-open", "https://example.org/q?a=1"}},
        // Nothing to start.
        {{"T", "", "", "", ""}, {}},
        {{"T", "no-such-program-here", dir.Path(), "", ""}, {}},
        {{"T", "sub/missing.txt", dir.Path(), "", ""}, {}},
    };
    for (const Case& c : cases) {
        const ToolLaunch launch = PlanTool(c.tool, folders, {});
        EXPECT_EQ(launch.Argv, c.argv) << c.tool.ToolCmd;
    }
}

// Each tool the kit ships starts a program that scripts/install-deps puts on
// the machine (xdg-open for documents, folders and addresses among them).
TEST_F(ToolStart, EveryShippedToolStartsAnInstalledProgram) {
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(platform::text::readLines(std::string(QELMO_SOURCE_DIR) + "/kit/config/tools.ini", lines, error))
        << error;
    const ToolsConfig shipped = ParseToolsFile(lines);
    ASSERT_TRUE(shipped.AnyLoaded());
    buildtest::WriteText(dir / "Main.qv", "x\r\n");
    const PathMacroValues paths{QELMO_BIN_DIR, std::string(QELMO_BIN_DIR) + "/config", dir.Path()};
    const ToolMacroValues editor{"x", "x", dir / "Main.qv", "Main.qv"};
    for (int i = 0; i < kToolCount; ++i) {
        if (!shipped.Loaded[size_t(i)]) continue;
        const ToolLaunch launch = PlanTool(shipped.Tools[size_t(i)], paths, editor);
        ASSERT_FALSE(launch.Argv.empty()) << "Unable to execute command (" << launch.Command << ")";
        EXPECT_TRUE(platform::findProgram(launch.Argv[0])) << launch.Argv[0];
    }
}

TEST(WorkingFolderFile, UseProjectWorkingDirectory) {
    struct Case {
        V lines;
        bool on;
    } cases[] = {
        {{"UseProjectWorkingDirectory=yes"}, true},
        {{"# comment", "", "UseProjectWorkingDirectory=yes"}, true},
        {{"UseProjectWorkingDirectory=Yes"}, false},
        {{"UseProjectWorkingDirectory=yes "}, false},
        {{"useprojectworkingdirectory=yes"}, false},
        {{"UseProjectWorkingDirectory=yes", "UseProjectWorkingDirectory=no"}, false},
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWorkingDirOption(c.lines), c.on) << ::testing::PrintToString(c.lines);
}

TEST(TemplateSettings, AppliedToTheNewProject) {
    buildtest::ScratchFolder dir;
    std::string error;
    ASSERT_TRUE(platform::path::makeDirectories(dir / "config/templates", error));
    buildtest::WriteText(dir / "config/templates/Basic.ini",
                         "ApplicationType=qls\r\nTurnOffWarnings=yes\r\nExtraCompileSwitches=-l -m \r\n"
                         "CodeHintFile=qvserial.hnt\r\nCodeHintFile=QVGRAPHICS.HNT\r\nOther=1\r\n");
    const V hints = {"qvfunctions.hnt", "qvserial.hnt", "qvgraphics.hnt", "qvserial.hnt"};

    VeskProject project;
    project.ApplicationType = 5;
    project.TurnOffWarnings = false;
    ReadTemplateSettings("Basic.ini", project, dir / "config/", hints);
    EXPECT_EQ(project.ApplicationType, 0);
    EXPECT_TRUE(project.TurnOffWarnings);
    EXPECT_EQ(project.ExtraCompileSwitches, "-l -m ");
    // Every line of the list equal to the value, and only those: the others are off.
    EXPECT_EQ(project.CodeHintOn[0] + project.CodeHintOn[1] + project.CodeHintOn[2] + project.CodeHintOn[3], 2);
    EXPECT_EQ(project.CodeHintOn[1], 1);
    EXPECT_EQ(project.CodeHintOn[3], 1);

    // A template without settings file changes nothing.
    VeskProject untouched;
    ReadTemplateSettings("Missing.ini", untouched, dir / "config/", hints);
    EXPECT_EQ(untouched.CodeHintOn[0], 1);
    EXPECT_TRUE(untouched.TurnOffWarnings);
}

// Lines and texts pieced together from the fragments that matter to the
// readers and the macro expansion, with odd bytes among them: nothing reads
// outside its text, every expansion ends, and what is made is well formed.
TEST(BadInput, ArbitraryLinesAndTexts) {
    const std::vector<std::string> pieces = {
        "[", "]", "[Tool", "[Tools]", " ", "1", "10", "x", "=", "Name=", "Cmd=", "Path=", "DefaultTool=", "Link=",
        "URL=", "$separator", "#", "$", "$$", "$VESKPATH", "$VESKINCPATH", "$VESKTEMPPATH", "$SELECTION", "$FILE",
        "$SHORTFILE", "$SELECTWORD", ",", "-", "99999999999", std::string("\0\xff\r", 3), "\"", "a_b",
    };
    std::mt19937 random(18);
    auto text = [&] {
        std::string t;
        for (int n = int(random() % 9); n > 0; --n) t += pieces[random() % pieces.size()];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        V lines;
        for (int n = int(random() % 12); n > 0; --n) lines.push_back(text());

        const ToolsConfig tools = ParseToolsFile(lines);
        for (int i = 0; i < kToolCount; ++i)
            if (tools.Loaded[size_t(i)]) {
                EXPECT_FALSE(tools.Tools[size_t(i)].ToolName.empty());
            }

        int tag = 0;
        for (const LinkItem& link : ParseHelpLinks(lines)) {
            if (link.Separator) continue;
            EXPECT_EQ(link.Tag, tag++);
            EXPECT_FALSE(link.Caption.empty());
        }

        const std::string t = text();
        // A value holding macros of its own kind, and the substitute too.
        const std::string expanded = ExpandToolMacros(
            ExpandPathMacros(t, {"/p$VESKPATH", "$$VESKTEMPPATH", "$VESKCONFIGPATH"}), {t, "$FILE", t, ""}, t);
        if (t.find('$') == std::string::npos) {
            EXPECT_EQ(expanded, t);
        }
        const std::string word = WordAtColumn(t, int(random() % 40) - 5);
        EXPECT_NE(t.find(word), std::string::npos);
        const MessagePosition at = ParseMessagePosition(t);
        if (t.find_first_of("0123456789") == std::string::npos) {
            EXPECT_EQ(at, (MessagePosition{-1, 1, 1}));
        }
    }
}

}  // namespace
}  // namespace qelmo

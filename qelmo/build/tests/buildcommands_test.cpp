// The build commands against a recording main window and build dialog: what
// Compile, Make, Rebuild and Run compile and in what order they save, the
// summary and the rule that shows the output panel, the compile-request
// flags, and the jump from a message row to its file, line or rung.
#include "qelmo/build/buildcommands.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>

#include "platform/path.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/build/buildoptions.h"

namespace qelmo {
namespace {

using V = std::vector<std::string>;

struct Tab {
    std::string file;
    std::string title;
    bool modified = false;
    bool wasModified = false;
};

// The main window and the build dialog in one fake; every call leaves a line in `log`.
class FakeWindow : public BuildCommandsWindow, public BuildDialogRunner {
public:
    VeskProject project;
    BuildOptions options;
    std::string temp = "/tmp/q/";
    std::vector<Tab> tabs;
    int active = -1;
    V log;
    testing_support::ScriptedMessageBoxes boxes;
    bool treeFocus = false;
    int treeNode = -1;
    bool panelVisible = false;
    int rows = 0;
    int selectedRow = -1;
    std::string selectedLine;
    bool ladderEditor = true;
    bool screenSet = true;  // the set a message names can be shown
    std::vector<std::pair<int, std::array<int, 2>>> cells;  // line -> rows, columns that exist
    bool writeFails = false;
    bool buildButton = false, compileButton = true;
    int dialogWarnings = 0, dialogErrors = 0;

    VeskProject& Project() override { return project; }
    BuildOptions& Options() override { return options; }
    std::string TempFolder() const override { return temp; }
    FakeWindow() {
        boxes.onShow = [this](const testing_support::ShownBox& b) { log.push_back("box " + b.caption + "|" + b.text); };
    }

    MessageBoxService& Messages() override { return boxes; }
    int CodeTabCount() const override { return int(tabs.size()); }
    int ActiveCodeTab() const override { return active; }
    std::string CodeTabFile(int t) const override { return tabs[size_t(t)].file; }
    std::string CodeTabTitle(int t) const override { return tabs[size_t(t)].title; }
    bool CodeTabModified(int t) const override { return tabs[size_t(t)].modified; }
    void SetCodeTabModified(int t, bool m) override {
        tabs[size_t(t)].modified = m;
        log.push_back("modified " + std::to_string(t) + " " + (m ? "on" : "off"));
    }
    bool CodeTabWasModified(int t) const override { return tabs[size_t(t)].wasModified; }
    int SaveCodeTab(int t) override {
        log.push_back("save tab " + std::to_string(t));
        tabs[size_t(t)].modified = false;
        return kAnswerYes;
    }
    bool WriteCodeTab(int t, const std::string& file, std::string& reason) override {
        log.push_back("write tab " + std::to_string(t) + " " + file);
        if (writeFails) reason = "cannot write '" + file + "': No space left on device";
        return !writeFails;
    }
    void SaveModifiedProjectFiles() override { log.push_back("save project sources"); }
    void OpenCodeFile(const std::string& file, int line) override {
        log.push_back("open " + file + " " + std::to_string(line));
    }
    void MarkErrorLine(int line, int column) override {
        log.push_back("error line " + std::to_string(line) + " column " + std::to_string(column));
    }
    void OpenLadder(const std::string& file) override { log.push_back("open ladder " + file); }
    bool HasActiveLadderEditor() const override { return ladderEditor; }
    bool SelectLadderPosition(int line, int row, int column) override {
        log.push_back("select " + std::to_string(line) + "," + std::to_string(row) + "," + std::to_string(column));
        for (const auto& [l, size] : cells)
            if (l == line && row >= 0 && row < size[0] && column >= 0 && column < size[1]) return true;
        return false;
    }
    void ScrollLadderToSelection() override { log.push_back("scroll"); }
    bool ShowScreen(const std::string& file, int screen) override {
        log.push_back("show screen " + std::to_string(screen) + " of " + file);
        return screenSet;
    }
    void SaveActiveFile() override { log.push_back("save active"); }
    void ResetProjectDefaults() override { log.push_back("defaults"); }
    bool ProjectTreeSelection(int& node) const override {
        node = treeNode;
        return treeFocus;
    }
    void RefreshProjectTree() override { log.push_back("tree"); }
    void SaveProjectIfNamed() override { log.push_back("save project"); }
    void SyncEditorEntryFlags() override { log.push_back("sync flags"); }
    void SaveAllFiles() override { log.push_back("save all"); }
    void SetBuildSummary(const std::string& text) override { log.push_back("summary '" + text + "'"); }
    bool OutputPanelVisible() const override { return panelVisible; }
    void ToggleOutputPanel() override {
        panelVisible = !panelVisible;
        log.push_back(panelVisible ? "panel shown" : "panel hidden");
    }
    int MessageRowCount() const override { return rows; }
    bool SelectedMessageRow(int& row, std::string& lineText) const override {
        row = selectedRow;
        lineText = selectedLine;
        return selectedRow >= 0;
    }
    bool BuildButtonVisible() const override { return buildButton; }
    bool CompileButtonVisible() const override { return compileButton; }
    void SelectView(Window window) override { log.push_back("view " + std::to_string(TabOfWindow(window))); }

    bool CompileFile(VeskProject&, const std::string& file, int clock, const std::string& target, int& w,
                     int& e) override {
        log.push_back("compile " + file + " -> '" + target + "' at " + std::to_string(clock));
        return Counts(w, e);
    }
    bool MakeProject(VeskProject&, int& w, int& e) override {
        log.push_back("make");
        return Counts(w, e);
    }
    bool BuildProject(VeskProject&, int& w, int& e) override {
        log.push_back("build");
        return Counts(w, e);
    }

private:
    bool Counts(int& w, int& e) {
        w = dialogWarnings;
        e = dialogErrors;
        return e == 0;
    }
};

class Commands : public ::testing::Test {
protected:
    Commands() { win.options.ShowCompilerOutputW = false; }
    int Entry(const std::string& name, char state = '0') {
        int i = win.project.AddFile(name, false);
        win.project.SetFileState(i, state);
        return i;
    }
    FakeWindow win;
    BuildCommands commands{win, win};
};

TEST(BuildSummary, StatusBarTexts) {
    struct Case {
        int warnings, errors;
        const char* text;
    } cases[] = {
        {1, 0, " 1 warning"}, {3, 0, " 3 warnings"}, {0, 1, " 1 error"}, {0, 2, " 2 errors"},
        {2, 2, " 2 warnings, 2 errors"}, {1, 1, " 1 warning, 1 error"}, {0, 0, ""}, {-1, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildSummaryText(c.warnings, c.errors), c.text);
}

TEST_F(Commands, SummaryShowsTheOutputPanelByTheOptions) {
    struct Case {
        bool optW, optE;
        int rows, errors;
        bool visibleBefore, shown;
    } cases[] = {
        {true, false, 1, 0, false, true},    // any message with W
        {false, true, 3, 0, false, false},   // warnings only, E alone
        {false, true, 3, 1, false, true},    // an error with E
        {false, true, 3, 1, true, true},     // a visible panel stays visible
        {true, true, 0, 0, false, false},    // an empty list never opens it
        {false, false, 5, 5, false, false},
    };
    for (const Case& c : cases) {
        win.options.ShowCompilerOutputW = c.optW;
        win.options.ShowCompilerOutputE = c.optE;
        win.rows = c.rows;
        win.panelVisible = c.visibleBefore;
        commands.ShowSummary(1, c.errors);
        EXPECT_EQ(win.panelVisible, c.shown) << c.optW << c.optE << c.rows << c.errors << c.visibleBefore;
    }
}

TEST_F(Commands, NothingToCompile) {
    commands.Compile();
    EXPECT_FALSE(commands.Make());
    commands.Rebuild();
    EXPECT_TRUE(win.log.empty()) << ::testing::PrintToString(win.log);

    // A project but no Code page: saved and reset, then no summary.
    Entry("/p/Main.qv");
    commands.Compile();
    EXPECT_EQ(win.log, (V{"save active", "defaults"}));
}

TEST_F(Commands, CompileTheSavedFileOnDisk) {
    win.tabs = {{"/p/Main.qv", "Main.qv"}};
    win.active = 0;
    win.options.ClpMHz = 18;
    win.dialogWarnings = 1;
    commands.Compile();
    EXPECT_EQ(win.log, (V{"save active", "defaults", "compile /p/Main.qv -> '' at 18", "tree", "save project",
                          "summary ' 1 warning'"}));
}

TEST_F(Commands, CompileModifiedProjectFiles) {
    // A project source: the page is saved and the entry compiled.
    Entry("/p/Main.qv");
    win.tabs = {{"/p/Main.qv", "Main.qv*", true}};
    win.active = 0;
    commands.Compile();
    EXPECT_EQ(win.log[2], "save tab 0");
    EXPECT_EQ(win.log[3], "compile /p/Main.qv -> '' at 9");

    // A file still outside the project folder: its file gets the text and the page stays modified.
    win.log.clear();
    Entry("/tmp/q/New.qv", '3');
    win.tabs = {{"/tmp/q/New.qv", "New.qv*", true}};
    win.writeFails = true;
    commands.Compile();
    EXPECT_EQ(win.log, (V{"save active", "defaults", "write tab 0 /tmp/q/New.qv", "box Error|Error saving New.qv.\n\nCannot write '/tmp/q/New.qv': No space left on device.",
                          "modified 0 on", "compile /tmp/q/New.qv -> '' at 9", "tree", "save project", "summary ''"}));
}

TEST_F(Commands, CompileACopyOfFilesOutsideTheProject) {
    // A modified file outside the project: a copy in the temporary folder, the output beside the file.
    win.tabs = {{"/work/Pump.qv", "Pump.qv*", true}};
    win.active = 0;
    commands.Compile();
    EXPECT_EQ(win.log[2], "write tab 0 /tmp/q/Pump.qv");
    EXPECT_EQ(win.log[3], "compile /tmp/q/Pump.qv -> '/work/Pump.qv' at 9");

    // An untitled page without extension: title + ".qv" in the temporary folder, output beside it.
    win.log.clear();
    win.tabs = {{"", "Untitled1*", true}};
    commands.Compile();
    EXPECT_EQ(win.log[2], "write tab 0 /tmp/q/Untitled1.qv");
    EXPECT_EQ(win.log[3], "compile /tmp/q/Untitled1.qv -> '' at 9");

    // A copy that cannot be written is not compiled: an old copy would stand for this text.
    win.log.clear();
    win.writeFails = true;
    commands.Compile();
    EXPECT_EQ(win.log, (V{"save active", "defaults", "write tab 0 /tmp/q/Untitled1.qv",
                          "box Error|Error saving Untitled1.qv.\n\nCannot write '/tmp/q/Untitled1.qv': No space left on device.",
                          "tree", "save project", "summary ''"}));
}

TEST_F(Commands, CompileWithTheFocusOnTheProjectTree) {
    Entry("/p/Main.qv");
    Entry("/p/Pump.qld");
    win.tabs = {{"/p/Main.qv", "Main.qv"}};
    win.active = 0;
    win.treeFocus = true;

    // A ladder node (or a group node): nothing is compiled, the summary is emptied.
    for (int node : {1, -1999}) {
        win.log.clear();
        win.treeNode = node;
        commands.Compile();
        EXPECT_EQ(win.log, (V{"save active", "defaults", "tree", "save project", "summary ''"})) << node;
    }

    // A text source: the whole project is built, its counts end the command.
    win.log.clear();
    win.treeNode = 0;
    win.dialogErrors = 2;
    commands.Compile();
    EXPECT_EQ(win.log, (V{"save active", "defaults", "save all", "save project sources", "build", "tree", "sync flags",
                          "save project", "summary ' 2 errors'", "tree", "save project", "summary ' 2 errors'"}));
}

TEST_F(Commands, MakeAndRebuild) {
    Entry("/p/Main.qv");
    win.dialogErrors = 1;
    EXPECT_FALSE(commands.Make());
    EXPECT_EQ(win.log, (V{"save project sources", "make", "sync flags", "tree", "save project", "summary ' 1 error'"}));
    win.dialogErrors = 0;
    EXPECT_TRUE(commands.Make());

    win.log.clear();
    commands.Rebuild();
    EXPECT_EQ(win.log,
              (V{"save all", "save project sources", "build", "tree", "sync flags", "save project", "summary ''"}));
}

TEST_F(Commands, RunFollowsTheVisibleButton) {
    Entry("/p/Main.qv");
    win.tabs = {{"/p/Main.qv", "Main.qv"}};
    win.active = 0;
    win.buildButton = true;
    commands.Run();
    EXPECT_EQ(win.log[2], "build");
    win.log.clear();
    win.buildButton = false;
    commands.Run();
    EXPECT_EQ(win.log[2], "compile /p/Main.qv -> '' at 9");
    win.log.clear();
    win.compileButton = false;
    commands.Run();
    EXPECT_TRUE(win.log.empty());
}

TEST_F(Commands, CompileRequestFlagsFromTheCodePages) {
    Entry("/p/A.qv");              // 0: modified page
    Entry("/p/B.qv");              // 1: saved page
    Entry("/tmp/q/C.qv", '2');     // 2: outside the folder, edited once
    Entry("/tmp/q/D.qv", '3');     // 3: outside the folder, never edited
    Entry("/p/E.qv");              // 4: no page
    win.project.EntryFlags[4] = 1;  // a request of an earlier build is cleared
    win.tabs = {{"/p/A.qv", "A.qv", true},
                {"/p/B.qv", "B.qv", false, true},
                {"/tmp/q/C.qv", "C.qv", false, true},
                {"/tmp/q/D.qv", "D.qv", true, false},
                {"", "Untitled1", true}};
    commands.PrepareBuild();
    EXPECT_EQ(win.log, V{"save project sources"});
    std::vector<int> flags(win.project.EntryFlags.begin(), win.project.EntryFlags.begin() + 5);
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 0, 0}));
}

TEST(MessagePosition, LineRowAndColumn) {
    struct Case {
        const char* text;
        MessagePosition at;
    } cases[] = {
        {"12", {12, 1, 1}},
        {"12,3-2", {12, 3, 2}},
        {"12,3", {12, 3, 1}},
        {"12-4", {12, 1, 4}},
        {"4,x-y", {4, 1, 1}},
        {"", {-1, 1, 1}},
        {"abc", {-1, 1, 1}},
        {"-5", {-1, 1, 5}},
        {"99999999999999999999", {-1, 1, 1}},
        {",2-", {-1, 2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMessagePosition(c.text), c.at) << c.text;
}

TEST_F(Commands, MessageFilesInTheProjectsOwnSpelling) {
    buildtest::ScratchFolder dir;
    std::string error;
    platform::path::makeDirectories(dir / "Sub", error);
    buildtest::WriteText(dir / "Sub/Lib.qv", "");
    const std::string upper = [&] {
        std::string s = dir / "Sub/Main.qv";
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    Entry(dir / "Sub/Main.qv");
    Entry("/elsewhere/Pump.qv");
    const V pages = {"/open/Pump.qv", "/open/Other.qv"};
    struct Case {
        std::string printed, file;
    } cases[] = {
        {upper, dir / "Sub/Main.qv"},                       // an entry printed upper-cased
        {"Pump.qv", "/open/Pump.qv"},                       // a bare name: the pages come first
        {"PUMP.QV", "PUMP.QV"},                             // two files match it: neither is taken
        {"MAIN.QV", dir / "Sub/Main.qv"},                   // one entry matches it
        {"/OPEN/OTHER.QV", "/open/Other.qv"},               // an open page
        {dir / "SUB/LIB.QV", dir / "Sub/Lib.qv"},          // a file on disk, any case
        {"/gone/File.qv", "/gone/File.qv"},                 // nothing found: as printed
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveMessageFile(c.printed, win.project, pages), c.file) << c.printed;
}

TEST_F(Commands, MessageJumpToATextLine) {
    buildtest::ScratchFolder dir;
    buildtest::WriteText(dir / "Main.qv", "x\n");
    win.project.MessageFiles = {"", dir / "MAIN.QV", dir / "MAIN.QV", "/gone/Old.qv"};
    struct Case {
        int row;
        const char* line;
        V log;
    } cases[] = {
        {0, "", {}},  // the summary row names no file
        {-1, "", {}},  // no row selected
        {1, "40", {"open " + dir / "Main.qv" + " 40", "error line 40 column 1", "view 0"}},
        {2, "", {"open " + dir / "Main.qv" + " -1", "view 0"}},  // no number: no line
        {3, "7", {"open /gone/Old.qv 7", "view 0"}},  // a file that is gone marks nothing
    };
    for (const Case& c : cases) {
        win.log.clear();
        win.selectedRow = c.row;
        win.selectedLine = c.line;
        commands.OpenMessage();
        EXPECT_EQ(win.log, c.log) << c.row;
    }
}

TEST_F(Commands, MessageJumpToARungOrAScreen) {
    win.project.MessageFiles = {"/p/PUMP.QLD", "/p/Screens.qfm"};
    win.cells = {{11, {3, 4}}, {4, {1, 2}}};
    struct Case {
        int row;
        const char* line;
        bool editor;
        V log;
    } cases[] = {
        {0, "12,3-2", true, {"open ladder /p/PUMP.QLD", "select 11,2,2", "view 1", "scroll"}},
        {0, "12", true, {"open ladder /p/PUMP.QLD", "select 11,0,1", "view 1", "scroll"}},
        // The cell is gone: the first cell of the line.
        {0, "5,3-9", true, {"open ladder /p/PUMP.QLD", "select 4,2,9", "select 4,0,1", "view 1", "scroll"}},
        // The line is gone: nothing selected, the view still switches.
        {0, "30,1-1", true, {"open ladder /p/PUMP.QLD", "select 29,0,1", "select 29,0,1", "view 1"}},
        {0, "12", false, {"open ladder /p/PUMP.QLD"}},  // the diagram did not open
        // A message of the screen code names the set and the screen.
        {1, "2", true, {"show screen 2 of /p/Screens.qfm", "view 2"}},
        {1, "0", true, {"show screen 0 of /p/Screens.qfm", "view 2"}},
        // A set that cannot be shown.
        {1, "3", false, {"show screen 3 of /p/Screens.qfm", "box INTERNAL|Error in form?"}},
    };
    for (const Case& c : cases) {
        win.log.clear();
        win.selectedRow = c.row;
        win.selectedLine = c.line;
        win.ladderEditor = c.editor;
        win.screenSet = c.editor;
        commands.OpenMessage();
        EXPECT_EQ(win.log, c.log) << c.line;
    }
}

}  // namespace
}  // namespace qelmo

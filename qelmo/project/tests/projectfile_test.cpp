#include "qelmo/project/projectfile.h"

#include "fixtures.h"
#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/testing/scriptedmessages.h"

#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace qelmo {
namespace {

using testing_support::TempDir;
using Lines = std::vector<std::string>;

// A workspace whose windows are lists: opening a file adds a tab (or
// activates the tab that shows it), and every call is logged.
class FakeWorkspace : public ProjectWorkspace {
public:
    struct CodeTab {
        std::string file;
        ClosedFileInfo state;
    };
    struct LadderTab {
        std::string file;
        int line = 0, row = 0, column = 0;
    };
    std::vector<CodeTab> code;
    std::vector<LadderTab> ladder;
    std::vector<std::string> screens;
    int activeCode = -1, activeLadder = -1, activeScreen = -1;
    Window selected = Window::Code;
    std::optional<int> reopen = 0;
    ProjectManagerPlacement placement{true, true, 10, 20, 200, 400};
    bool placementApplied = false;
    bool toolbar = true;
    int codeState = 2;
    int bounds[4] = {0, 0, 0, 0};
    std::vector<std::string> hints = {"qv.hnt", "kernel.hnt", "ladder.hnt", "extra.hnt"};
    std::vector<std::string> log;
    testing_support::ScriptedMessageBoxes boxes;
    std::string caption;
    int screenLoads = 0;

    Window SelectedWindow() const override { return selected; }
    void SelectWindow(Window w) override {
        selected = w;
        log.push_back("tab " + std::to_string(TabOfWindow(w)));
    }
    int TabCount(Window w) const override {
        return static_cast<int>(w == Window::Code     ? code.size()
                                : w == Window::Ladder ? ladder.size()
                                : w == Window::Screen ? screens.size()
                                                      : 0);
    }
    std::string TabFile(Window w, int t) const override {
        return w == Window::Code ? code[t].file : w == Window::Ladder ? ladder[t].file : screens[t];
    }
    bool PlaceOfTab(Window w, int t, TabPlace& place) const override {
        if (w == Window::Code) place = PlaceOfState(code[t].state);
        else if (w == Window::Ladder) place = {ladder[t].line, ladder[t].row, ladder[t].column};
        else place = {};
        return true;
    }
    int ActiveTab(Window w) const override {
        return w == Window::Code ? activeCode : w == Window::Ladder ? activeLadder : activeScreen;
    }
    void OpenAtPlace(Window w, const std::string& f, const TabPlace& place) override {
        if (w == Window::Code) {
            OpenCodeFile(f);
            if (activeCode >= 0) code[activeCode].state = StateOfPlace(place);
        } else if (w == Window::Ladder) {
            OpenLadder(f);
            if (activeLadder >= 0) ladder[activeLadder] = {ladder[activeLadder].file, place[0], place[1], place[2]};
        }
    }
    void ShowCurrentFile(Window w, const std::string& f) override {
        if (w == Window::Code) OpenCodeFile(f);
        else if (w == Window::Ladder) OpenLadder(f);
        else if (w == Window::Screen) log.push_back("show screens");
    }
    void OpenCodeFile(const std::string& f) override {
        log.push_back("code " + f);
        for (size_t i = 0; i < code.size(); ++i)
            if (code[i].file == f) {
                activeCode = static_cast<int>(i);
                return;
            }
        code.push_back({f, {}});
        activeCode = static_cast<int>(code.size()) - 1;
    }
    void OpenLadder(const std::string& f) {
        log.push_back("ladder " + f);
        for (size_t i = 0; i < ladder.size(); ++i)
            if (ladder[i].file == f) {
                activeLadder = static_cast<int>(i);
                return;
            }
        ladder.push_back({f});
        activeLadder = static_cast<int>(ladder.size()) - 1;
    }
    void LoadScreenSet(const std::string& f) override {
        log.push_back("screens " + f);
        ++screenLoads;
        screens = {f, f};  // one tab per screen of the set
        activeScreen = 0;
    }
    std::optional<int> ReopenFilesValue() const override { return reopen; }
    void SetReopenFiles(int v) override { reopen = v; }
    ProjectManagerPlacement GetProjectManagerPlacement() const override { return placement; }
    void ApplyProjectManagerPlacement(const ProjectManagerPlacement& p) override {
        placement = p;
        placementApplied = true;
    }
    void UndockedSize(int& w, int& h) const override {
        w = 150;
        h = 300;
    }
    bool ToolbarVisible() const override { return toolbar; }
    void SetToolbarVisible(bool v) override { toolbar = v; }
    int CodeWindowState() const override { return codeState; }
    void SetCodeWindowState(int s) override { codeState = s; }
    void CodeWindowBounds(int& l, int& t, int& w, int& h) const override {
        l = bounds[0];
        t = bounds[1];
        w = bounds[2];
        h = bounds[3];
    }
    void SetCodeWindowBounds(int l, int t, int w, int h) override {
        bounds[0] = l;
        bounds[1] = t;
        bounds[2] = w;
        bounds[3] = h;
    }
    std::vector<std::string> CodeHintFiles() const override { return hints; }
    void SetCaption(const std::string& c) override { caption = c; }
    FakeWorkspace() {
        boxes.otherwise = kAnswerCancel;
        boxes.onShow = [this](const testing_support::ShownBox& b) { log.push_back("box " + b.caption + "|" + b.text); };
    }
    MessageBoxService& Messages() override { return boxes; }
    void ApplyEditorOptions() override { log.push_back("editor options"); }
};

std::string FileText(const Lines& lines) { return platform::text::joinLinesCrLf(lines); }

// A project folder with a sibling library folder and some files.
struct Fixture {
    TempDir dir;
    std::string plant, lib;
    Fixture() {
        plant = dir.path() + "/Plant";
        lib = dir.path() + "/Lib";
        dir.write("Plant/Main.qv", "x");
        dir.write("Plant/sub/inc.qv", "x");
        dir.write("Plant/Line.qld", "x");
        dir.write("Plant/Panel.qfm", "x");
        dir.write("Plant/notes.txt", "x");
        dir.write("Lib/b.qv", "x");
    }
    std::string P(const std::string& name) const { return plant + "/" + name; }
};

// Reads `lines` as the project file P/plant.qpj.
struct Loaded {
    VeskProject project;
    ProjectFileState state;
    FakeWorkspace ws;
    bool ok = false;
};
void Load(Loaded& l, const Fixture& f, const Lines& lines) {
    std::string file = f.dir.write("Plant/plant.qpj", FileText(lines));
    l.state.DefaultOutput = "/tmp/Project1.hex";
    l.ok = OpenProject(l.project, l.state, l.ws, file);
}

TEST(ProjectFile, RoundTripsByteForByte) {
    Fixture f;
    VeskProject p;
    p.ClearDefines();
    ProjectFileState s;
    FakeWorkspace ws;
    p.AddFile(f.P("Main.qv"), true);
    p.AddFile(f.P("sub/inc.qv"), false);
    p.AddFile(f.lib + "/b.qv", false);
    p.AddFile(f.P("Line.qld"), false);
    p.AddFile(f.P("Panel.qfm"), false);
    p.AddFile(f.P("notes.txt"), false);
    p.SetFileCategory(3, 'S');
    p.ParentIndex[1] = 0;
    p.ParentIndex[2] = 0;
    p.OutputName = f.P("plant.hex");
    p.TurnOffWarnings = false;
    p.ExtraCompileSwitches = "-d DEBUG=1";
    p.OverrideTabSize = 4;
    p.CodeHintOn.fill(0);
    p.CodeHintOn[1] = p.CodeHintOn[3] = 1;
    p.RunParams = {"-a", "-b=2"};
    p.CurrentParams = "-b=2";
    p.RunWorkDir = "/tmp/run/";
    p.Defines[0].entries[0] = "START,green, front";
    p.Defines[0].entries[4] = "STOP";
    p.Defines[0].entries[6] = ",spare%0D%0Aline";
    p.Defines[0].entries[9] = "";
    p.Defines[6].entries[1] = "[100]MAXTEMP,limit";
    p.Defines[5].maxUsed = 77;
    s.InvisibleFiles = {f.P("Panel.qfm")};
    s.ClosedFileInfos = {{f.P("sub/inc.qv"), {{0, 12, 0, 0, 0, 0, 0, 0, 0, 3}, 5, 6, 1, 2}},
                         {f.P("Main.qv"), {}}};  // open in a tab: not written
    s.AlignProjManLeft = false;
    ws.code = {{f.P("Main.qv"), {{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 10, 2, 1}}};
    ws.activeCode = 0;
    ws.ladder = {{f.P("Line.qld"), 2, 1, 3}};
    ws.activeLadder = 0;
    ws.selected = Window::Ladder;
    ws.toolbar = false;

    std::string file = f.P("plant.qpj");
    // The first save of a new project already writes names relative to the
    // file's folder: a second save writes the same bytes.
    ASSERT_TRUE(SaveProject(p, s, ws, file));
    std::string first = testsupport::read_file(file);
    ASSERT_TRUE(SaveProject(p, s, ws, file));
    EXPECT_EQ(testsupport::read_file(file), first);
    EXPECT_EQ(ws.caption, "Qelmo - plant");

    Loaded l;
    l.ws.reopen = 1;  // the file's value comes back
    l.state.DefaultOutput = "/tmp/Project1.hex";
    ASSERT_TRUE(OpenProject(l.project, l.state, l.ws, file));
    ASSERT_TRUE(SaveProject(l.project, l.state, l.ws, file));
    EXPECT_EQ(testsupport::read_file(file), first);

    // What the file holds.
    Lines lines = platform::text::splitLines(first);
    const Lines head = {"[Qelmo Project 2.0]", "6"};
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), head);
    EXPECT_EQ(lines[2].substr(15), " 1Main.qv");
    EXPECT_EQ(lines[3].substr(17), "sub\\inc.qv");
    EXPECT_EQ(lines[4].substr(17), "..\\Lib\\b.qv");
    EXPECT_EQ(lines[5].substr(15), "S0Line.qld");
    EXPECT_EQ(lines[7], "-99999999999999 0notes.txt");
    EXPECT_EQ(Lines(lines.begin() + 8, lines.begin() + 14), (Lines{"-1", "0", "0", "-1", "-1", "-1"}));
    auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("RelativeFileName=2,..\\Lib\\b.qv"));
    EXPECT_FALSE(has("RelativeFileName=5,notes.txt"));  // '-' entries have none
    EXPECT_TRUE(has("Output=plant"));
    EXPECT_TRUE(has("TurnOffWarnings=no"));
    EXPECT_TRUE(has("SaveCurrentOpenFiles=0"));
    EXPECT_TRUE(has("OpenFile=3,10,2,1,4,0,0,0,0,0,0,0,0,0,Main.qv"));
    EXPECT_TRUE(has("OpenFile=2,1,3,0,0,0,0,0,0,0,0,0,0,0,Line.qld"));
    EXPECT_TRUE(has("CurrentOpenFile=Line.qld"));
    EXPECT_TRUE(has("ClosedFile=5,6,1,2,0,12,0,0,0,0,0,0,0,3,sub\\inc.qv"));
    EXPECT_FALSE(has("ClosedFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,Main.qv"));
    EXPECT_TRUE(has("ProjManPos=10,20,200,400"));
    EXPECT_TRUE(has("ProjManAlignLeft=no"));
    EXPECT_TRUE(has("Toolbar=no"));
    EXPECT_TRUE(has("CodeHintFile=kernel.hnt"));
    EXPECT_TRUE(has("CodeHintFile=extra.hnt"));
    EXPECT_TRUE(has("DefDigIn=7:,spare%0D%0Aline"));
    EXPECT_TRUE(has("DefDigIn=10:"));
    EXPECT_TRUE(has("MaxDigIn=5"));
    EXPECT_TRUE(has("CodeConst=2"));
    EXPECT_TRUE(has("CodeVar=77"));

    // What the load gives back.
    const VeskProject& q = l.project;
    EXPECT_EQ(q.EntryCount(), 6);
    EXPECT_EQ(q.GetFileName(2), f.lib + "/b.qv");
    EXPECT_EQ(q.GetFileName(1), f.P("sub/inc.qv"));
    EXPECT_EQ(q.ParentIndex[2], 0);
    EXPECT_EQ(q.OutputName, f.P("plant"));
    EXPECT_EQ(q.FileName, file);
    EXPECT_TRUE(q.ProjectOpen);
    EXPECT_EQ(*q.Defines[0].At(1), "START,green, front");
    EXPECT_EQ(l.state.ClosedFileInfos.size(), 1u);
    EXPECT_EQ(l.state.ClosedFileInfos[0].name, f.P("sub/inc.qv"));
    EXPECT_EQ(l.state.ClosedFileInfos[0].info.Bookmarks[9], 3);
    EXPECT_EQ(l.ws.selected, Window::Ladder);
    EXPECT_EQ(l.ws.code[0].state.CaretY, 10);
    EXPECT_EQ(l.ws.code[0].state.Bookmarks[0], 4);
    EXPECT_EQ(l.ws.ladder[0].column, 3);
}

TEST(ProjectFile, SaveRecomputesLastNamedAndConstants) {
    Fixture f;
    VeskProject p;
    p.ClearDefines();
    ProjectFileState s;
    FakeWorkspace ws;
    p.Defines[0].lastNamed = 99;
    p.Defines[6].maxUsed = 40;
    ASSERT_TRUE(SaveProject(p, s, ws, f.P("a.qpj")));
    EXPECT_EQ(p.Defines[0].lastNamed, 0);
    EXPECT_EQ(p.Defines[6].maxUsed, 40);  // no named constant: kept

    p.Defines[6].entries[1] = "[1]TWO";
    p.Defines[6].entries[8] = "[9]NINE";
    p.Defines[6].entries[20] = ",comment only";
    ASSERT_TRUE(SaveProject(p, s, ws, f.P("a.qpj")));
    EXPECT_EQ(p.Defines[6].maxUsed, 9);
}

// A save on a disk that fills up while the file is written (the process's
// file size limit stands in for it) says so and leaves the saved file as it
// was, with no partial copy beside it.
TEST(ProjectFile, AFullDiskLeavesTheSavedFileAsItWas) {
    Fixture f;
    VeskProject p;
    ProjectFileState s;
    FakeWorkspace ws;
    for (int i = 0; i < 40; ++i) p.AddFile(f.P("module" + std::to_string(i) + ".qv"), i == 0);
    const std::string file = f.P("plant.qpj");
    ASSERT_TRUE(SaveProject(p, s, ws, file));
    const std::string saved = testsupport::read_file(file);
    ASSERT_GT(saved.size(), 1024u);
    p.AddFile(f.P("late.qv"), false);

    struct rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool ok = SaveProject(p, s, ws, file);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(ok);
    // The reason the system gave is said with the failure.
    EXPECT_EQ(ws.boxes.Lines(),
              Lines{"Save Project Error|Error saving plant.qpj.\n\nCannot write '" + file + "': File too large."});
    EXPECT_EQ(testsupport::read_file(file), saved);
    for (const auto& entry : std::filesystem::directory_iterator(f.plant))
        EXPECT_NE(entry.path().filename().string().rfind(".plant", 0), 0u) << entry.path();
}

TEST(ProjectFile, SaveFailureKeepsNameAndCaption) {
    Fixture f;
    VeskProject p;
    ProjectFileState s;
    FakeWorkspace ws;
    p.FileName = f.P("plant.qpj");
    ws.caption = "Qelmo - plant";
    EXPECT_FALSE(SaveProject(p, s, ws, f.dir.path() + "/missing/folder/new.qpj"));
    EXPECT_EQ(ws.boxes.Lines(), Lines{"Save Project Error|Error saving new.qpj.\n\nCannot write '" + f.dir.path() +
                                      "/missing/folder/new.qpj': the folder it goes into is not there (No such file or directory)."});
    EXPECT_EQ(p.FileName, f.P("plant.qpj"));
    EXPECT_EQ(ws.caption, "Qelmo - plant");
    ws.reopen = std::nullopt;  // reading the reopen value failed: the line is left out
    ASSERT_TRUE(SaveProject(p, s, ws, f.P("plant.qpj")));
    EXPECT_EQ(testsupport::read_file(f.P("plant.qpj")).find("SaveCurrentOpenFiles"), std::string::npos);
}

// The project file also opens as text: what was written there after the
// project read it (its Code tab saved, another program) is not overwritten
// by a project save without the user's answer.
TEST(ProjectFile, AFileChangedSinceTheLoadIsNotOverwrittenSilently) {
    Fixture f;
    Loaded l;
    Load(l, f, {ProjectFileHeader, "1", "T00000000000000 3Main.qv", "-1", "ExtraCompileSwitches=-a"});
    ASSERT_TRUE(l.ok);
    l.ws.log.clear();
    const std::string file = f.P("plant.qpj");
    // Nothing changed: saved without a question.
    ASSERT_TRUE(SaveProject(l.project, l.state, l.ws, file));
    EXPECT_TRUE(l.ws.log.empty()) << l.ws.log.front();

    const std::string edited = FileText({ProjectFileHeader, "2", "T00000000000000 3Main.qv",
                                         "T00000000000000 3notes.txt", "-1", "-1", "ExtraCompileSwitches=-b",
                                         "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,notes.txt"});
    f.dir.write("Plant/plant.qpj", edited);
    // Cancel: neither the file nor the project changes.
    l.ws.boxes.answers = {kAnswerCancel};
    EXPECT_FALSE(SaveProjectIfNamed(l.project, l.state, l.ws));
    EXPECT_EQ(l.ws.log, Lines{"box Save Project|plant.qpj" + std::string(kProjectFileChanged)});
    EXPECT_EQ(testsupport::read_file(file), edited);
    EXPECT_EQ(l.project.ExtraCompileSwitches, "-a");
    // Yes: the project is read from the file, which stays as the user wrote
    // it; the windows are left alone (no tab opened for the file's OpenFile=).
    l.ws.log.clear();
    l.ws.boxes.answers = {kAnswerYes};
    EXPECT_TRUE(SaveProjectIfNamed(l.project, l.state, l.ws));
    EXPECT_EQ(l.ws.log, Lines{"box Save Project|plant.qpj" + std::string(kProjectFileChanged)});
    EXPECT_EQ(testsupport::read_file(file), edited);
    EXPECT_EQ(l.project.ExtraCompileSwitches, "-b");
    EXPECT_EQ(l.project.EntryCount(), 2);
    EXPECT_TRUE(l.ws.code.empty());
    // The reloaded file is the known one: the next save asks nothing.
    l.ws.log.clear();
    EXPECT_TRUE(SaveProjectIfNamed(l.project, l.state, l.ws));
    EXPECT_TRUE(l.ws.log.empty());
    // No: the project is written over the changed file.
    f.dir.write("Plant/plant.qpj", "changed again\r\n");
    l.ws.boxes.answers = {kAnswerNo};
    EXPECT_TRUE(SaveProjectIfNamed(l.project, l.state, l.ws));
    EXPECT_EQ(l.ws.log, Lines{"box Save Project|plant.qpj" + std::string(kProjectFileChanged)});
    EXPECT_NE(testsupport::read_file(file).find("ExtraCompileSwitches=-b"), std::string::npos);
    // A file whose name differs only in case is another file: saved over
    // without a question, and the project's own file is left as it is.
    const std::string other = f.dir.write("Plant/PLANT.qpj", "someone else's\r\n");
    const std::string own = testsupport::read_file(file);
    l.ws.log.clear();
    EXPECT_TRUE(SaveProject(l.project, l.state, l.ws, other));
    EXPECT_TRUE(l.ws.log.empty()) << l.ws.log.front();
    EXPECT_NE(testsupport::read_file(other).find("ExtraCompileSwitches=-b"), std::string::npos);
    EXPECT_EQ(testsupport::read_file(file), own);
}

TEST(ProjectFile, EmptyOrHeaderlessFilesLoad) {
    Fixture f;
    for (const Lines& lines : {Lines{}, Lines{"not the header", "0", "TurnOffWarnings=no"}}) {
        Loaded l;
        Load(l, f, lines);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.project.EntryCount(), 0);
        EXPECT_EQ(l.ws.caption, "Qelmo - plant");
        EXPECT_EQ(l.project.FileName, f.P("plant.qpj"));
        EXPECT_EQ(l.project.OutputName, "/tmp/Project1.hex");
        EXPECT_EQ(l.project.Defines[4].Length(), 255);
        EXPECT_EQ(l.project.TurnOffWarnings, lines.empty());
    }
}

TEST(ProjectFile, KeysInAnyCaseSectionAndOrder) {
    Fixture f;
    Loaded l;
    Load(l, f,
         {"[Qelmo Project 2.0]", "0", "[Whatever]", "no equals sign here", "turnoffwarnings=YES", "Unknown=1",
          "DefIHM=anything", "[Run Parameters]", "overridetabsize=abc", "RunParam=a=b", "Output=out.hex",
          "ExtraCompileSwitches= -x ", "CodeHintFile=LADDER.HNT", "ProjManPage=3", "CurrentParams=p"});
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.project.TurnOffWarnings);
    EXPECT_EQ(l.project.OverrideTabSize, 0);
    EXPECT_EQ(l.project.RunParams, Lines{"a=b"});
    EXPECT_EQ(l.project.OutputName, f.P("out.hex"));
    EXPECT_EQ(l.project.ExtraCompileSwitches, " -x ");
    EXPECT_EQ(l.project.CodeHintOn[2], 1);
    EXPECT_EQ(l.project.CodeHintOn[0], 0);  // the load starts with every hint off
    EXPECT_FALSE(l.ws.placementApplied);     // ProjManPage= alone changes nothing

    Loaded one;
    Load(one, f, {"h", "0", "TurnOffWarnings=1", "OverrideTabSize=-2"});
    EXPECT_FALSE(one.project.TurnOffWarnings);
    EXPECT_EQ(one.project.OverrideTabSize, -2);
    EXPECT_EQ(one.ws.log.front(), "editor options");
}

// What the project holds nothing for (a section of the user's, a key it does
// not know, a line of text) is written back in its section: a save of the
// project drops nothing the file held. An old "DefIHM=" line goes.
TEST(ProjectFile, LinesTheProjectDoesNotKnowAreWrittenBack) {
    Fixture f;
    Loaded l;
    Load(l, f,
         {ProjectFileHeader, "1", "T00000000000000 0Main.qv", "-1", "a note before the sections",
          "[Options]", "ExtraCompileSwitches=-a", "MyOption=1", "[User Notes]", "Note=keep me", "", "second line",
          "[Define Digital Input]", "DefDigIn=1:START", "DefIHM=old", "MaxDigIn=1", "CodeDigIn=0"});
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.project.ExtraCompileSwitches, "-a");
    const std::string file = f.P("plant.qpj");
    ASSERT_TRUE(SaveProject(l.project, l.state, l.ws, file));
    const Lines written = platform::text::splitLines(testsupport::read_file(file));
    auto at = [&written](const std::string& line) {
        return std::find(written.begin(), written.end(), line) - written.begin();
    };
    EXPECT_LT(at("a note before the sections"), at("[Relative Filenames]"));
    EXPECT_GT(at("MyOption=1"), at("[Options]"));
    EXPECT_LT(at("MyOption=1"), at("[Invisible Files]"));
    EXPECT_GT(at("[User Notes]"), at("CodeConst=0"));
    EXPECT_EQ(at("Note=keep me"), at("[User Notes]") + 1);
    EXPECT_EQ(at("second line"), at("[User Notes]") + 2);
    EXPECT_EQ(at("DefIHM=old"), static_cast<std::ptrdiff_t>(written.size()));
    // Read again and written again, twice: the kept lines stay where they are.
    Lines rounds[2];
    for (Lines& round : rounds) {
        Loaded again;
        again.state.DefaultOutput = "/tmp/Project1.hex";
        ASSERT_TRUE(OpenProject(again.project, again.state, again.ws, file));
        ASSERT_TRUE(SaveProject(again.project, again.state, again.ws, file));
        round = platform::text::splitLines(testsupport::read_file(file));
    }
    EXPECT_EQ(rounds[0], rounds[1]);
    for (const char* kept : {"a note before the sections", "MyOption=1", "[User Notes]", "Note=keep me", "second line"})
        EXPECT_EQ(std::count(rounds[1].begin(), rounds[1].end(), kept), 1) << kept;
}

TEST(ProjectFile, ApplicationTypeTakesTheProjectName) {
    Fixture f;
    Loaded l;
    Load(l, f, {"h", "0", "Output=other.hex", "ApplicationType=anything"});
    EXPECT_EQ(l.project.ApplicationType, 0);
    EXPECT_EQ(l.project.OutputName, f.P("plant"));
    Loaded before;
    Load(before, f, {"h", "0", "ApplicationType=qv", "Output=other.hex"});
    EXPECT_EQ(before.project.OutputName, f.P("other.hex"));
}

TEST(ProjectFile, CodeWindowPlacement) {
    Fixture f;
    struct Case {
        Lines keyed;
        int state;
        int left;
    };
    const Case cases[] = {
        {{"CodeWndState=2", "CodeWndPos=5,6,700,500"}, 2, 0},
        {{"CodeWndState=0", "CodeWndPos=5,6,700,500"}, 0, 5},
        {{"CodeWndState=0", "CodeWndPos=0,0,0,0"}, 0, 0},
        {{"CodeWndState=7", "CodeWndPos=5"}, 2, 0},
    };
    for (const Case& c : cases) {
        Loaded l;
        Lines lines = {"h", "0"};
        lines.insert(lines.end(), c.keyed.begin(), c.keyed.end());
        Load(l, f, lines);
        EXPECT_EQ(l.ws.codeState, c.state) << c.keyed[0];
        EXPECT_EQ(l.ws.bounds[0], c.left) << c.keyed[0];
    }
}

TEST(ProjectFile, ProjectManagerPlacement) {
    Fixture f;
    Loaded l;
    Load(l, f, {"h", "0", "ProjManDocked=no", "ProjManPos=30,40", "ProjManAlignLeft=YES"});
    ASSERT_TRUE(l.ws.placementApplied);
    EXPECT_FALSE(l.ws.placement.docked);
    EXPECT_TRUE(l.ws.placement.visible);
    EXPECT_EQ(l.ws.placement.x, 30);
    EXPECT_EQ(l.ws.placement.y, 40);
    EXPECT_EQ(l.ws.placement.w, 150);  // the undocked size stays where the line has no number
    EXPECT_EQ(l.ws.placement.h, 300);
    EXPECT_TRUE(l.state.AlignProjManLeft);
}

TEST(ProjectFile, ReopenValueAndOpenFiles) {
    Fixture f;
    const Lines open = {"OpenFile=1,2,1,1,0,0,0,0,0,0,0,0,0,0,Main.qv",
                        "OpenFile=4,0,2,0,0,0,0,0,0,0,0,0,0,0,Line.qld",
                        "OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0,notes.txt",
                        "OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0,Panel.qfm",
                        "OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0,Other.qfm",
                        "OpenFile=bare.qv",
                        "OpenFile=1,2,3",
                        "CurrentOpenFile=notes.txt"};
    {
        Loaded l;
        Lines lines = {"h", "0", "SaveCurrentOpenFiles=1"};
        lines.insert(lines.end(), open.begin(), open.end());
        Load(l, f, lines);
        EXPECT_EQ(l.ws.reopen, 1);
        EXPECT_EQ(l.ws.log, (Lines{"code " + f.P("bare.qv"), "code " + f.P("notes.txt"), "screens " + f.P("Panel.qfm"),
                                   "tab 0"}));
    }
    {
        Loaded l;
        Lines lines = {"h", "0", "SaveCurrentOpenFiles=0"};
        lines.insert(lines.end(), open.begin(), open.end());
        lines.push_back("CurrentOpenFile=Panel.qfm");
        Load(l, f, lines);
        EXPECT_EQ(l.ws.log, (Lines{"code " + f.P("Main.qv"), "ladder " + f.P("Line.qld"), "code " + f.P("bare.qv"),
                                   "code " + f.P("notes.txt"), "show screens", "screens " + f.P("Panel.qfm"), "tab 2"}));
        EXPECT_EQ(l.ws.code[0].state.CaretY, 2);
        EXPECT_EQ(l.ws.ladder[0].line, 4);
        EXPECT_EQ(l.ws.ladder[0].column, 2);
        EXPECT_EQ(l.ws.screenLoads, 1);
    }
    {
        Loaded l;
        Load(l, f, {"h", "0", "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,a,b.qv", "CurrentOpenFile=Line.qld"});
        EXPECT_EQ(l.ws.log, (Lines{"code " + f.P("a,b.qv"), "ladder " + f.P("Line.qld"), "tab 1"}));
    }
}

TEST(ProjectFile, DefineLines) {
    Fixture f;
    Loaded l;
    Load(l, f,
         {"h", "0", "DefDigIn=257:too far", "DefDigIn=0:too low", "DefDigIn=no colon", "DefDigIn= 5:PUMP,main",
          "DefDigIn=5:PUMP2", "defconst=512:[1]LAST", "DefProtReg=256:x", "MaxDigIn=12abc", "CodeDigIn=-3",
          "MaxAnaIn=", "CodeConst= +7"});
    const DefineTable& in = l.project.Defines[0];
    EXPECT_EQ(*in.At(5), "PUMP2");
    int used = 0;
    for (const auto& e : in.entries) used += e.has_value();
    EXPECT_EQ(used, 1);
    EXPECT_EQ(*l.project.Defines[6].At(512), "[1]LAST");
    EXPECT_EQ(l.project.Defines[4].At(255), nullptr);
    EXPECT_EQ(in.lastNamed, 12);
    EXPECT_EQ(in.maxUsed, -3);
    EXPECT_EQ(l.project.Defines[2].lastNamed, 0);
    EXPECT_EQ(l.project.Defines[6].maxUsed, 7);
}

TEST(ProjectFile, MalformedCountsAndLinks) {
    Fixture f;
    struct Case {
        const char* name;
        Lines lines;
        int entries;
    };
    const Case cases[] = {
        {"no count", {"h"}, 0},
        {"count not a number", {"h", "two", "TMain.qv", "-1"}, 0},
        {"negative count", {"h", "-5", "TurnOffWarnings=no"}, 0},
        {"huge count", {"h", "2147483647", "T00000000000000 0Main.qv", "-1"}, 0},
        {"beyond 64 bits", {"h", "99999999999999999999999", "T00000000000000 0Main.qv", "-1"}, 0},
        {"count larger than the file", {"h", "3", "T00000000000000 0Main.qv", "T00000000000000 0b.qv", "-1", "-1"}, 1},
        {"short entry texts", {"h", "2", "T", "", "x", "-1"}, 2},
        {"parent cycle", {"h", "2", "T00000000000000 0Main.qv", "T00000000000000 0sub\\inc.qv", "1", "0"}, 2},
        {"parents out of range", {"h", "1", "T00000000000000 0Main.qv", "123456789"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        Load(l, f, c.lines);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.project.EntryCount(), c.entries);
        std::vector<int> found;
        for (int i = 0; i < l.project.EntryCount(); ++i) {
            l.project.CollectDependants(i, found, 0);
            l.project.NeedsRebuild(i);
        }
        if (l.project.EntryCount() > 0) l.project.RemoveFileTree(0);
        l.project.PurgeRemovedFiles();
    }
    Loaded cycle;
    Load(cycle, f, {"h", "2", "T00000000000000 0Main.qv", "T00000000000000 0sub\\inc.qv", "1", "0"});
    EXPECT_EQ(cycle.project.GetFileName(1), f.P("sub/inc.qv"));
    cycle.project.RemoveFileTree(0);
    cycle.project.PurgeRemovedFiles();
    EXPECT_EQ(cycle.project.EntryCount(), 0);
}

// The project file never names a file in the IDE's temporary folders: new
// files born there are left out (the entries after them move up, and so do
// the indexes that name them), and so are their tabs and remembered states.
// A reload keeps them as entries, since the file does not name them.
TEST(ProjectFile, NoFileOfTheTemporaryFolderIsNamed) {
    Fixture f;
    const std::string temp = f.dir.path() + "/tmp/qelmo-1/run-abc/";
    f.dir.write("tmp/qelmo-1/run-abc/untitled1.qld", "");
    f.dir.write("tmp/qelmo-1/run-abc/New.qv", "");
    Loaded l;
    Load(l, f, {"h", "0"});
    VeskProject& p = l.project;
    l.state.TempFolders = {temp, f.dir.path() + "/tmp/qelmo-1/"};
    p.AddFileWithState(temp + "untitled1.qld", true);
    p.AddFile(f.P("Main.qv"), false);
    p.AddFileWithState(temp + "New.qv", true);
    p.AddFile(f.dir.path() + "/Lib/b.qv", false);
    p.AddFile(f.dir.path() + "/tmp/qelmo-1/stale.qv", false);  // an older run's, in the per-user folder
    p.ParentIndex[3] = 1;
    l.ws.code = {{f.P("Main.qv"), {}}, {temp + "New.qv", {}}};
    l.ws.activeCode = 1;
    l.ws.ladder = {{temp + "untitled1.qld"}};
    l.state.ClosedFileInfos = {{temp + "Old.qv", {}}};
    ASSERT_TRUE(SaveProjectIfNamed(p, l.state, l.ws));
    const std::string text = testsupport::read_file(f.P("plant.qpj"));
    EXPECT_EQ(text.find("tmp"), std::string::npos) << text;
    EXPECT_EQ(text.find("untitled1"), std::string::npos) << text;
    const Lines lines = platform::text::splitLines(text);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], "2");
    EXPECT_EQ(lines[2].substr(17), "Main.qv");
    EXPECT_EQ(lines[3].substr(17), "..\\Lib\\b.qv");
    EXPECT_EQ(lines[4], "-1");
    EXPECT_EQ(lines[5], "0") << "b.qv's parent, Main.qv, moved up to 0";
    EXPECT_NE(text.find("RelativeFileName=1,..\\Lib\\b.qv"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nCurrentOpenFile="), std::string::npos) << text;
    EXPECT_EQ(text.find("ClosedFile="), std::string::npos) << text;

    // The file read again: the new files stay entries of the project.
    ASSERT_TRUE(ReloadProject(p, l.state, l.ws));
    Lines names;
    for (int i = 0; i < p.EntryCount(); ++i) names.push_back(platform::path::fileName(p.GetFileName(i)));
    EXPECT_EQ(names, (Lines{"Main.qv", "b.qv", "untitled1.qld", "New.qv", "stale.qv"}));
    EXPECT_EQ(p.GetFileState(2), '3');
}

// A file shown in two Code tabs (a Save As over an open file), or a diagram
// shown as text and in the Ladder window, has one open-file line: the reader
// gives a file the state of its last line, so the one written is the newest.
TEST(ProjectFile, EachOpenFileHasOneLineWithItsNewestState) {
    struct Case {
        const char* name;
        int activeCode;
        std::string mainLine;
    };
    const ClosedFileInfo older{{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 2, 1, 1};
    const ClosedFileInfo newer{{7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 9, 2, 1};
    for (const Case& c : {Case{"the active tab's state", 2, "OpenFile=5,9,2,1,7,0,0,0,0,0,0,0,0,0,Main.qv"},
                          Case{"another file active: the last tab's", 1, "OpenFile=2,2,1,1,0,3,0,0,0,0,0,0,0,0,Main.qv"}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Loaded l;
        Load(l, f, {"h", "2", "T20260101000000 0Main.qv", "L20260101000000 0Line.qld", "-1", "-1"});
        ASSERT_TRUE(l.ok);
        l.ws.code = {{f.P("Main.qv"), c.activeCode == 2 ? newer : ClosedFileInfo{}},
                     {f.P("Line.qld"), newer},
                     {f.P("Main.qv"), c.activeCode == 2 ? ClosedFileInfo{} : older},
                     {f.P("notes.txt"), {}}};
        l.ws.activeCode = c.activeCode == 2 ? 0 : 3;
        l.ws.ladder = {{f.P("Line.qld"), 4, 0, 2}};
        ASSERT_TRUE(SaveProjectIfNamed(l.project, l.state, l.ws));
        Lines open;
        for (const std::string& line : platform::text::splitLines(testsupport::read_file(f.P("plant.qpj"))))
            if (line.rfind("OpenFile=", 0) == 0) open.push_back(line);
        EXPECT_EQ(open, (Lines{c.mainLine, "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,notes.txt",
                               "OpenFile=4,0,2,0,0,0,0,0,0,0,0,0,0,0,Line.qld"}));
    }
}

// A file shown in a window that is not its kind's is named by the window
// its kind opens it in, when that window shows it: a diagram shown only as
// text keeps its text state, one also in the Ladder window its cursor there;
// a screen set shown as text is never named by the Code window (the set is
// what the Screen window reads), and the Screen window names its screens by
// their file names alone.
TEST(ProjectFile, AFileIsNamedByTheWindowOfItsKind) {
    const ClosedFileInfo text{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 8, 1, 1};
    struct Case {
        const char* name;
        std::vector<std::string> code, ladder, screens;
        Window front;  // its first tab active
        Lines open;
    };
    const Case cases[] = {
        {"a diagram shown as text only", {"Line.qld"}, {}, {}, Window::Code,
         {"OpenFile=3,8,1,1,0,0,0,0,0,0,0,0,0,0,Line.qld", "CurrentOpenFile=Line.qld"}},
        {"a diagram also in the Ladder window", {"Line.qld"}, {"Line.qld"}, {}, Window::Ladder,
         {"OpenFile=4,0,2,0,0,0,0,0,0,0,0,0,0,0,Line.qld", "CurrentOpenFile=Line.qld"}},
        {"a set shown as text only", {"Panel.qfm", "Main.qv"}, {}, {}, Window::None,
         {"OpenFile=3,8,1,1,0,0,0,0,0,0,0,0,0,0,Main.qv"}},
        {"a set also in the Screen window", {"Panel.qfm"}, {}, {"Panel.qfm", "sub/Other.qfm"}, Window::Screen,
         {"OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0,Panel.qfm", "OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0,Other.qfm",
          "CurrentOpenFile=Panel.qfm"}},
        // A later screen of a set may be any file; one also in its own
        // window keeps that window's place, not a screen's zeros.
        {"a diagram shown as a screen and in the Ladder window", {}, {"Line.qld"}, {"Panel.qfm", "Line.qld"},
         Window::Ladder,
         {"OpenFile=4,0,2,0,0,0,0,0,0,0,0,0,0,0,Line.qld", "OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0,Panel.qfm",
          "CurrentOpenFile=Line.qld"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Loaded l;
        Load(l, f, {"h", "0"});
        ASSERT_TRUE(l.ok);
        for (const std::string& name : c.code) l.ws.code.push_back({f.P(name), text});
        for (const std::string& name : c.ladder) l.ws.ladder.push_back({f.P(name), 4, 0, 2});
        for (const std::string& name : c.screens) l.ws.screens.push_back(f.P(name));
        l.ws.selected = c.front;
        l.ws.activeCode = l.ws.activeLadder = l.ws.activeScreen = 0;
        ASSERT_TRUE(SaveProjectIfNamed(l.project, l.state, l.ws));
        Lines open;
        for (const std::string& line : platform::text::splitLines(testsupport::read_file(f.P("plant.qpj"))))
            if (line.rfind("OpenFile=", 0) == 0 || line.rfind("CurrentOpenFile=", 0) == 0) open.push_back(line);
        EXPECT_EQ(open, c.open);
    }
}

TEST(ProjectFile, EntriesResolveAndCollectNames) {
    Fixture f;
    Loaded l;
    // What a project open before had made is not this project's.
    l.state.InvisibleFiles = {f.P("untitled1.qfm")};
    l.state.NewFileNames = {"untitled1"};
    Load(l, f,
         {"h", "4", "T00000000000000 0Main.qv", "F00000000000000 0Panel.qfm", "-99999999999999 0" + f.P("notes.txt"),
          "T00000000000000 0" + f.P("Main.qv"), "-1", "-1", "-1", "-1"});
    // The first entry resolves to the name the fourth holds: it goes, as a
    // rename onto a held name does.
    ASSERT_EQ(l.project.EntryCount(), 3);
    EXPECT_EQ(l.project.GetFileName(0), f.P("Panel.qfm"));
    EXPECT_EQ(l.project.GetFileName(1), f.P("notes.txt"));
    EXPECT_EQ(l.project.GetFileName(2), f.P("Main.qv"));
    EXPECT_EQ(l.state.NewFileNames, (Lines{"Main", "Panel", f.P("notes"), f.P("Main")}));
    EXPECT_EQ(l.state.InvisibleFiles, (Lines{"Panel.qfm"}));
}

// Screen files are kept relative to the project folder, as the entries are:
// absolute lines of older files come back relative, once per file.
TEST(ProjectFile, ScreenFilesAreKeptRelative) {
    Fixture f;
    Loaded l;
    Load(l, f,
         {"h", "2", "F00000000000000 0Panel.qfm", "F00000000000000 0sub\\Other.qfm", "-1", "-1",
          "InvisibleFile=" + f.P("PANEL.qfm"), "InvisibleFile=" + f.P("sub/Other.qfm"),
          "InvisibleFile=" + f.lib + "/Shared.qfm", "InvisibleFile=New.qfm", "InvisibleFile=.\\new.QFM"});
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.state.InvisibleFiles, (Lines{"Panel.qfm", "sub\\Other.qfm", "..\\Lib\\Shared.qfm", "New.qfm"}));

    // Written relative, whatever form a name is held in.
    l.state.InvisibleFiles.push_back(f.P("Added.qfm"));
    ASSERT_TRUE(SaveProject(l.project, l.state, l.ws, l.project.FileName));
    const std::string text = testsupport::read_file(l.project.FileName);
    EXPECT_NE(text.find("[Invisible Files]\r\nInvisibleFile=Panel.qfm\r\nInvisibleFile=sub\\Other.qfm\r\n"
                        "InvisibleFile=..\\Lib\\Shared.qfm\r\nInvisibleFile=New.qfm\r\nInvisibleFile=Added.qfm\r\n["),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(f.dir.path()), std::string::npos) << text;
}

TEST(ProjectFile, RelativeFileNamesMapMovedFiles) {
    Fixture f;
    Loaded l;
    // An entry held with an absolute name from elsewhere; its relative name
    // finds the file in the project folder.
    Load(l, f,
         {"h", "1", "T00000000000000 0/old/place/Main.qv", "-1", "RelativeFileName=0,Main.qv",
          "RelativeFileName=x,ignored.qv", "ClosedFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,/old/place/Main.qv",
          "ClosedFile=no commas"});
    EXPECT_EQ(l.project.GetFileName(0), f.P("Main.qv"));
    ASSERT_EQ(l.state.ClosedFileInfos.size(), 1u);
    EXPECT_EQ(l.state.ClosedFileInfos[0].name, f.P("Main.qv"));
}

TEST(ProjectFile, AnUnreadableFileLoadsNothing) {
    Fixture f;
    Loaded l;
    l.project.AddFile("/keep/me.qv", false);
    l.project.FileName = "/keep/old.qpj";
    l.ws.caption = "Qelmo - old";
    EXPECT_FALSE(OpenProject(l.project, l.state, l.ws, f.P("missing.qpj")));
    EXPECT_EQ(l.ws.boxes.Lines(), Lines{"Open Project Error|Error opening missing.qpj."});
    EXPECT_EQ(l.project.EntryCount(), 1);
    EXPECT_EQ(l.project.FileName, "/keep/old.qpj");
    EXPECT_EQ(l.ws.caption, "Qelmo - old");
    EXPECT_FALSE(l.project.ProjectOpen);
}

TEST(ProjectFile, GarbageLoadsWithoutHarm) {
    Fixture f;
    unsigned seed = 99;
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        int n = 200 + round * 37;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Mostly the format's own characters, so that keys and counts occur.
            const char alphabet[] = "0123456789-,:=\r\n[]OpenFile=DefDigIn=ClosedFile=ProjManPos=X T";
            bytes.push_back((seed >> 24) % 5 == 0 ? static_cast<char>(seed >> 16) : alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
        }
        std::string file = f.dir.write("Plant/garbage.qpj", bytes);
        VeskProject p;
        ProjectFileState s;
        FakeWorkspace ws;
        EXPECT_TRUE(OpenProject(p, s, ws, file));
        EXPECT_TRUE(SaveProject(p, s, ws, file));
    }
}

TEST(ProjectFile, NumberLists) {
    std::int32_t n[4] = {9, 9, 9, 9};
    EXPECT_FALSE(ParseNumberList("1,x,-3", n, 4));
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[1], 0);
    EXPECT_EQ(n[2], -3);
    EXPECT_EQ(n[3], 9);
    std::int32_t m[2] = {};
    EXPECT_EQ(ParseNumberList("5,,name,with,commas", m, 2), "name,with,commas");
    EXPECT_EQ(m[1], 0);
    EXPECT_EQ(ParseNumberList("1,2,", m, 2), "");
}

}  // namespace
}  // namespace qelmo

namespace qelmo {
namespace {

// The sample projects, read into the model and written again: the entries,
// their links and the relative names the kinds keep come back byte for byte
// (the rest of a sample is written as the IDE writes it, which a hand-made
// sample need not be).
TEST(ProjectFile, TheSampleProjectsEntriesAreWrittenBackByteForByte) {
    for (const char* sample : {"Mixer", "Bottler"}) {
        SCOPED_TRACE(sample);
        testing_support::TempDir dir;
        const std::string from = std::string(QELMO_SOURCE_DIR) + "/examples/" + sample + "/";
        for (const auto& f : std::filesystem::directory_iterator(from))
            dir.write(std::string(sample) + "/" + f.path().filename().string(), testsupport::read_file(f.path().string()));
        const std::string file = dir.file(std::string(sample) + "/" + sample + ".qpj");
        // Through the options: the entry lines, the links, "[Relative Filenames]" and its lines.
        auto head = [](const std::string& bytes) { return bytes.substr(0, bytes.find("[Options]")); };
        const std::string original = head(testsupport::read_file(file));
        ASSERT_NE(original.find("RelativeFileName="), std::string::npos);
        Loaded l;
        l.state.DefaultOutput = "/tmp/Project1.hex";
        ASSERT_TRUE(OpenProject(l.project, l.state, l.ws, file));
        for (int i = 0; i < l.project.EntryCount(); ++i)
            EXPECT_EQ(l.project.GetFileKindAt(i), original[original.find(platform::path::fileName(l.project.GetFileName(i))) - 17]);
        ASSERT_TRUE(SaveProject(l.project, l.state, l.ws, file));
        EXPECT_EQ(head(testsupport::read_file(file)), original);
    }
}

}  // namespace
}  // namespace qelmo

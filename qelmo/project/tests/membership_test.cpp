// The project membership commands over fake windows and a fake main window:
// new files born empty in the temporary folder and opened untouched, the
// numbered names of diagrams and screen sets, added files and their
// categories, the removal's boxes and which tabs it closes, and the kinds of
// the New File and Add File menus.
#include "qelmo/project/membership.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <filesystem>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

#include "qelmo/project/projecttree.h"
#include "qelmo/project/tests/fixtures.h"
#include "qelmo/testing/faketabs.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedMessageBoxes;
using Log = std::vector<std::string>;

// A child window that logs the pages it shows.
class FakeWindow : public testing_support::FakeTabbedWindow<> {
public:
    void ActivateTab(int t) override {
        active = t;
        log.push_back("page " + std::to_string(t));
    }
};

class FakeHost : public MembershipHost {
public:
    explicit FakeHost(ScriptedMessageBoxes& boxes) : boxes_(boxes) {}
    std::deque<std::string> names;  // the naming dialog's answers; "" cancels
    Log asked;                      // caption|proposed|kind of each naming dialog
    std::deque<std::vector<std::string>> openChoices;
    Log openDialogs;                // title|filter of each open dialog
    Log log;
    FakeWindow* ladder = nullptr;
    std::string temp, current;

    MessageBoxService& Messages() override { return boxes_; }
    bool AskNewFileName(const std::string& caption, const std::string& proposed, int kind, const std::string& /*extension*/,
                        std::string& name) override {
        asked.push_back(caption + "|" + proposed + "|" + std::to_string(kind));
        if (names.empty()) return false;
        name = names.front();
        names.pop_front();
        return !name.empty();
    }
    bool OpenFilesDialog(const std::string& title, const std::string& filter, std::vector<std::string>& files) override {
        openDialogs.push_back(title + "|" + filter);
        if (openChoices.empty()) return false;
        files = openChoices.front();
        openChoices.pop_front();
        return !files.empty();
    }
    void ShowNodeTarget(bool switchTab, int code) override {
        log.push_back("target " + std::to_string(code) + (switchTab ? " switch" : ""));
    }
    void RefreshProjectTree() override { log.push_back("tree"); }
    void ExpandDocumentation() override { log.push_back("expand documentation"); }
    bool SaveProjectIfNamed() override {
        log.push_back("save project");
        return true;
    }
    void ProjectChanged() override { log.push_back("project changed"); }
    // The registry's question before documents close: `keepOpen` answers Cancel.
    bool keepOpen = false;
    bool CloseDocuments(const std::vector<Document*>& documents) override {
        for (Document* d : documents) log.push_back("close " + d->Caption());
        if (keepOpen) return false;
        for (Document* d : documents) d->Discard();
        return true;
    }
    void AddRecentFile(const std::string& p) override { log.push_back("recent " + fs::path(p).filename().string()); }
    std::string TempFolder() const override { return temp; }
    std::string CurrentFolder() const override { return current; }

private:
    ScriptedMessageBoxes& boxes_;
};

class Membership : public ::testing::Test {
protected:
    Membership() {
        fs::create_directories(dir.path() + "/temp");
        fs::permissions(dir.path() + "/temp", fs::perms::owner_all);
        fs::create_directories(dir.path() + "/project");
        host.temp = dir.path() + "/temp/";
        host.current = dir.path() + "/project";
        host.ladder = &ladder;
    }
    std::string Temp(const std::string& name) const { return dir.path() + "/temp/" + name; }
    std::string Entry(int i) const { return project.Entries.at(size_t(i)).Text(); }

    testing_support::TempDir dir;
    ScriptedMessageBoxes boxes;
    VeskProject project;
    ProjectFileState state;
    std::vector<std::string> kinds = {".qv", ".qld", ".qfm", ".txt", "", ".QLD"};
    std::string defaultExt = ".qv", defaultName = "untitled";
    FakeWindow code, ladder, screen;
    ChildWindows windows{{Window::Code, &code}, {Window::Ladder, &ladder}, {Window::Screen, &screen}};
    FakeHost host{boxes};
    ProjectMembership members{project, state, kinds, defaultExt, defaultName, windows, host};
};

// The list of the windows' operations takes each window once; a window left
// out or given twice is refused when the list is made, and None stands for
// the Code window.
TEST(ChildWindowList, EachWindowOnceAndNoneIsTheCodeWindow) {
    FakeWindow code, ladder, screen;
    const ChildWindows windows{{Window::Screen, &screen}, {Window::Code, &code}, {Window::Ladder, &ladder}};
    EXPECT_EQ(&windows.Of(Window::Code), &code);
    EXPECT_EQ(&windows.Of(Window::Ladder), &ladder);
    EXPECT_EQ(&windows.Of(Window::Screen), &screen);
    EXPECT_EQ(&windows.Of(Window::None), &code);
    EXPECT_THROW((ChildWindows{{Window::Code, &code}, {Window::Ladder, &ladder}}), std::logic_error);
    EXPECT_THROW((ChildWindows{{Window::Code, &code}, {Window::Code, &ladder}, {Window::Screen, &screen}}),
                 std::logic_error);
    // Save All takes the diagrams, then the Code pages, then the screen set.
    EXPECT_EQ(kSaveAllOrder, (std::array<Window, 3>{Window::Ladder, Window::Code, Window::Screen}));
}

// The operations each window does its own way (a tab's place, opening at
// it, the file in front) are each required: a window's operations that
// leave one out cannot be made, so a new window comes with all of them.
struct TabsOnly : ChildWindowOps {
    int TabCount() const override { return 0; }
    std::string GetFileName(int) const override { return {}; }
    int ActiveTab() const override { return -1; }
    void ActivateTab(int) override {}
    void OpenFile(const std::string&) override {}
    Document* TabDocument(int) override { return nullptr; }
    void RemoveTab(int) override {}
};
struct WithoutPlace : TabsOnly {
    void OpenAtPlace(const std::string&, const TabPlace&) override {}
    void ShowCurrentFile(const std::string&) override {}
};
struct WithoutReopening : TabsOnly {
    bool PlaceOfTab(int, TabPlace&) const override { return false; }
    void ShowCurrentFile(const std::string&) override {}
};
struct WithoutFileInFront : TabsOnly {
    bool PlaceOfTab(int, TabPlace&) const override { return false; }
    void OpenAtPlace(const std::string&, const TabPlace&) override {}
};
struct Whole : WithoutFileInFront {
    void ShowCurrentFile(const std::string&) override {}
};
static_assert(std::is_abstract_v<TabsOnly> && std::is_abstract_v<WithoutPlace> &&
              std::is_abstract_v<WithoutReopening> && std::is_abstract_v<WithoutFileInFront>);
static_assert(!std::is_abstract_v<Whole> && !std::is_abstract_v<FakeWindow>);

TEST(MembershipRules, TheRemovalBoxesFollowTheFilesKind) {
    const struct {
        const char* name;
        char category;
        const char* caption;
        const char* reminder;
    } rows[] = {
        {"Panel.qfm", ' ', "Remove Screen From Project", "Remember to remove the jump(s) to this screen in your form!"},
        {"Panel.qfm", 'D', "Remove Screen From Project", "Remember to remove the jump(s) to this screen in your form!"},
        {"Sub.qld", 'S', "Remove Diagram From Project", "Remember to remove the call(s) this subroutine in your diagram!"},
        {"Main.qv", ' ', "Remove File From Project", ""},
        {"Build.qps", ' ', "Remove File From Project", ""},
        {"Notes.qv", 'D', "Remove File From Project", ""},
        {"notes.txt", ' ', "Remove Documentation From Project", ""},
        {"Manual.htm", 'D', "Remove Documentation From Project", ""},
        {"README", ' ', "Remove Documentation From Project", ""},
    };
    for (const auto& r : rows) {
        const RemovalTexts t = RemovalTextsFor(r.name, FileKindOfName(r.name), r.category);
        EXPECT_EQ(t.Caption, r.caption) << r.name;
        EXPECT_EQ(t.Reminder, r.reminder) << r.name;
        EXPECT_EQ(t.Question, std::string("Remove \"") + r.name + "\" from your project?");
    }
}

TEST(MembershipRules, TheCaretOfTheHtmlPage) {
    const struct {
        int caretLine, lines;
        CaretPlace place;
    } rows[] = {
        {8, 8, {5, 4}},    // an empty page: inside the body
        {8, 9, {5, 4}},    // one line follows the caret's line
        {8, 10, {6, 4}},   // two or more follow: one line further
        {12, 20, {10, 4}},
        {2, 2, {1, 4}},    // never above the first line
    };
    for (const auto& r : rows) EXPECT_EQ(BasicHtmlCaret(r.caretLine, r.lines), r.place) << r.caretLine << "/" << r.lines;
}

TEST_F(Membership, ANewSourceIsAnEmptyFileInTheTemporaryFolderOpenedUntouched) {
    // A file of that name in the temporary folder, and a link there to a file elsewhere.
    const std::string outside = dir.write("outside.qv", "keep me");
    dir.write("temp/NewSource.qv", "old");
    ASSERT_EQ(::symlink(outside.c_str(), Temp("Linked.qv").c_str()), 0);
    host.names = {"NewSource", "Linked"};
    EXPECT_EQ(members.AskNewSourceFile(true, ".qv"), 0);
    EXPECT_EQ(members.AskNewSourceFile(false, ".qv"), 1);
    EXPECT_EQ(host.asked, (Log{"New Source File|NewSource|1", "New Source File|NewSource|1"}));
    EXPECT_EQ(dir.read("temp/NewSource.qv"), "");
    EXPECT_FALSE(fs::is_symlink(Temp("Linked.qv")));
    EXPECT_EQ(dir.read("outside.qv"), "keep me");
    EXPECT_EQ(fs::status(Temp("Linked.qv")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // State '3': to compile, and to copy into the project folder when saved.
    EXPECT_EQ(Entry(0).substr(15), " 3" + Temp("NewSource.qv"));
    EXPECT_EQ(code.Files(), (Log{"NewSource.qv", "Linked.qv"}));
    // Untouched: closed so, it goes without a question.
    EXPECT_FALSE(code.tabs[0].modified || code.tabs[1].modified);
    EXPECT_EQ(host.log, (Log{"save project", "tree", "target -1999 switch", "save project", "tree", "target -1999"}));
    EXPECT_TRUE(boxes.shown.empty());
    // Cancelled: nothing.
    host.log.clear();
    EXPECT_EQ(members.AskNewSourceFile(true, ".qv"), -1);
    EXPECT_EQ(project.EntryCount(), 2);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(Membership, ANameThatLeavesTheFolderIsRefused) {
    host.names = {".."};
    EXPECT_EQ(members.AskNewSourceFile(true, ""), -1);
    EXPECT_EQ(boxes.Lines(), Log{"Error|Error creating file: \"..\" is not a file name."});
    EXPECT_EQ(project.EntryCount(), 0);
}

TEST_F(Membership, ATemporaryFolderOpenToOthersIsNotUsed) {
    fs::permissions(dir.path() + "/temp", fs::perms::all);
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", (dir.path() + "/tmpdir").c_str(), 1);
    fs::create_directories(dir.path() + "/tmpdir");
    host.names = {"Private"};
    const int entry = members.AskNewSourceFile(true, ".qv");
    if (before) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    ASSERT_EQ(entry, 0);
    const std::string file = project.GetFileName(0);
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(dir.path() + "/tmpdir/qelmo-" + std::to_string(::getuid())));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(Temp("Private.qv")));
}

TEST_F(Membership, NewDiagramsAndScreenSetsTakeTheFirstFreeNumberedName) {
    // untitled1 is a project file's name, untitled2 a name given before,
    // untitled3.qld lies in the project folder: the diagram is untitled4. A
    // name counts without its extension, as in the naming dialog.
    project.AddFile(dir.path() + "/elsewhere/untitled1.qld", false);
    state.NewFileNames = {"untitled2"};
    dir.write("project/untitled3.qld", "x");
    EXPECT_EQ(members.CreateLadderFile(true, members.NewDiagramCategory()), 1);
    EXPECT_EQ(project.GetFileName(1), Temp("untitled4.qld"));
    EXPECT_EQ(project.GetFileCategory(1), 'S') << "the project holds a main diagram";
    EXPECT_EQ(project.GetFileState(1), '3');
    EXPECT_EQ(ladder.Files(), Log{"untitled4.qld"});
    EXPECT_FALSE(ladder.tabs[0].modified);
    EXPECT_EQ(host.log, (Log{"target -1998 switch", "save project", "tree"}));
    // The next one is untitled5; the screen set takes the first free name too.
    EXPECT_EQ(members.CreateLadderFile(false, 'S'), 2);
    EXPECT_EQ(project.GetFileName(2), Temp("untitled5.qld"));
    host.log.clear();
    EXPECT_EQ(members.CreateScreenFile(true), 3);
    EXPECT_EQ(project.GetFileName(3), Temp("untitled3.qfm"));
    EXPECT_EQ(screen.Files(), Log{"untitled3.qfm"});
    EXPECT_FALSE(screen.tabs[0].modified);
    EXPECT_EQ(host.log, (Log{"target -1997 switch", "tree"})) << "a screen set does not write the project";
    EXPECT_EQ(state.NewFileNames, (Log{"untitled2", "untitled4", "untitled5", "untitled3"}));
    EXPECT_EQ(state.InvisibleFiles, Log{"untitled3.qfm"});
}

TEST_F(Membership, WhenNoNameIsFreeTheDiagramIsNotMade) {
    for (int n = 1; n <= 99; ++n) state.NewFileNames.push_back("untitled" + std::to_string(n));
    EXPECT_EQ(members.CreateLadderFile(true, ' '), -1);
    EXPECT_EQ(boxes.Lines(), Log{"Delete files from temp at instalation dir and try again"});
    EXPECT_EQ(project.EntryCount(), 0);
}

TEST_F(Membership, NamedDiagramsAndScreenSetsComeFromTheNamingDialog) {
    host.names = {"Line", "Sub", "Panel"};
    members.NewLadderFile(true, members.NewDiagramCategory());
    members.NewLadderFile(true, members.NewDiagramCategory());
    members.NewScreenFile(true);
    EXPECT_EQ(host.asked, (Log{"New Ladder Main File|NewLadder|0", "New Ladder Subroutine File|NewSubLadder|0",
                               "New IHM Screen File|NewScreen|2"}));
    EXPECT_EQ(project.GetFileName(0), Temp("Line.qld"));
    EXPECT_EQ(project.GetFileCategory(0), ' ');
    EXPECT_EQ(project.GetFileName(1), Temp("Sub.qld"));
    EXPECT_EQ(project.GetFileCategory(1), 'S');
    EXPECT_EQ(project.GetFileName(2), Temp("Panel.qfm"));
}

TEST_F(Membership, TheMenusKindsChooseWhatIsMade) {
    // ".QLD" is not the diagram extension: a text file of that extension.
    host.names = {"Notes", "Blank", "Odd"};
    members.NewFileOfKind(3, true);
    members.NewFileOfKind(4, true);
    members.NewFileOfKind(1, true);
    members.NewFileOfKind(2, true);
    members.NewFileOfKind(5, true);
    const Log files = {Temp("Notes.txt"), Temp("Blank"), Temp("untitled1.qld"), Temp("untitled2.qfm"), Temp("Odd.QLD")};
    ASSERT_EQ(project.EntryCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(project.GetFileName(i), files[size_t(i)]);
    EXPECT_EQ(project.GetFileCategory(0), ' ') << "a text file made from the menu stays ordinary";
    // A tag that cannot be read, or names no kind.
    members.NewFileOfKind(std::nullopt, true);
    members.AddFileOfKind(6, true);
    EXPECT_EQ(boxes.Lines(), (Log{"Error|Error creating file - internal error [1]",
                                  "Error|Error adding file - internal error [1]"}));
    // The Add File kinds' dialogs.
    members.AddFileOfKind(0, true);
    members.AddFileOfKind(4, true);
    members.AddFileOfKind(1, true);
    members.AddFileOfKind(2, true);
    EXPECT_EQ(host.openDialogs,
              (Log{"Add File|Qelmo File (*.qv)|*.qv;*.qps", "Add File|All Files|*.*",
                   "Add Ladder Diagram|Ladder Diagram (*.qld)|*.qld|All Files|*.*",
                   "Add IHM Screen|IHM Form (*.qfm)|*.qfm|All Files|*.*"}));
}

TEST_F(Membership, TheNewFileButtonFollowsTheDefaultExtension) {
    const struct {
        const char* defaultExt;
        const char* made;
        char category;
    } rows[] = {
        {"default", "A.qv", ' '}, {".QV", "B.qv", ' '}, {".qld", "untitled1.qld", ' '},
        {".qfm", "untitled2.qfm", ' '}, {".Txt", "C.Txt", 'D'}, {".htm", "D.htm", 'D'}, {".c", "E.c", ' '},
    };
    host.names = {"A", "B", "C", "D", "E"};
    for (const auto& r : rows) {
        defaultExt = r.defaultExt;
        members.NewDefaultFile(true);
        const int last = project.EntryCount() - 1;
        EXPECT_EQ(fs::path(project.GetFileName(last)).filename(), r.made) << r.defaultExt;
        EXPECT_EQ(project.GetFileCategory(last), r.category) << r.defaultExt;
    }
}

TEST_F(Membership, AddedFilesStayWhereTheyAreAndDocumentsBecomeDocumentation) {
    host.openChoices = {{"/d/Main.qv", "/d/Guide.HTML", "/d/notes.txt", "/d/page.htm", "/d/Main.qv", "/d/Main.QV"}};
    members.AddFiles(true);
    EXPECT_EQ(host.openDialogs, Log{"Add File|" + std::string(kAddFilesFilter)});
    // A file already in the project is not added twice; a name in another
    // letter case is another file.
    ASSERT_EQ(project.EntryCount(), 5);
    EXPECT_EQ(project.GetFileName(4), "/d/Main.QV");
    const char categories[] = {' ', 'D', 'D', 'D', ' '};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(project.GetFileCategory(i), categories[i]) << project.GetFileName(i);
        EXPECT_EQ(project.GetFileState(i), '1');
    }
    EXPECT_EQ(host.log, (Log{"recent Main.qv", "expand documentation", "recent Guide.HTML", "expand documentation",
                             "recent notes.txt", "expand documentation", "recent page.htm", "recent Main.qv",
                             "recent Main.QV", "tree"}));
    // Documentation added as such is documentation whatever its extension.
    host.openChoices = {{"/d/wiring.qv"}};
    members.AddDocumentation();
    EXPECT_EQ(project.GetFileCategory(5), 'D');
    EXPECT_EQ(host.openDialogs.back(), "Add Documentation|" + std::string(kDocumentationFilter));
    // The Code window's Add To Project: only pages become documentation.
    EXPECT_EQ(project.GetFileCategory(members.AddDocumentationFile("/d/readme.txt")), ' ');
    EXPECT_EQ(project.GetFileCategory(members.AddDocumentationFile("/d/index.html")), 'D');
}

TEST_F(Membership, AddedDiagramsAreCheckedAndASameNameIsSaidButAdded) {
    project.AddFile("/a/Line.qld", false);
    host.openChoices = {{"/b/line.QLD", "/b/Panel.qfm", "/b/Sub.qld"}};
    members.AddLadderFiles(true, 'S');
    EXPECT_EQ(boxes.Lines(), (Log{"Already exists a file with this name!|/b/line.QLD",
                                  "Invalid Ladder file extension!|/b/Panel.qfm"}));
    ASSERT_EQ(project.EntryCount(), 3);
    EXPECT_EQ(project.GetFileName(1), "/b/line.QLD");
    EXPECT_EQ(project.GetFileCategory(1), 'S');
    EXPECT_EQ(project.GetFileName(2), "/b/Sub.qld");
    EXPECT_TRUE(ladder.tabs.empty()) << "added diagrams are not opened";
    EXPECT_EQ(host.log, (Log{"recent line.QLD", "recent Sub.qld", "target -1998 switch", "tree", "save project"}));
    boxes.Clear();
    host.openChoices = {{"/b/Main.qv", "/b/Panel.qfm"}};
    members.AddScreenFiles(false);
    EXPECT_EQ(boxes.Lines(), Log{"Invalid Screen file extension!|/b/Main.qv"});
    EXPECT_EQ(project.GetFileName(3), "/b/Panel.qfm");
}

// Only the removed file's own tab closes, through the one question before
// documents close (which offers to save it); files that share its name's
// stem keep theirs, changes and all. Cancel there keeps the tab and the
// entry. The removal is a change of the project.
TEST_F(Membership, RemovingAFileClosesOnlyItsOwnTabOfferingToSaveIt) {
    const std::string main = dir.write("project/Bottler.qv", ""), text = dir.write("project/Bottler.txt", "");
    const std::string other = dir.write("project/Filler.qv", ""), qpj = dir.write("project/Bottler.qpj", "");
    project.AddFile(main, false);
    project.AddFile(text, false);
    code.OpenFile(main);
    code.OpenFile(other);
    code.OpenFile(text);
    code.OpenFile(qpj);
    code.tabs[0].modified = code.tabs[2].modified = true;
    const std::string question = "Remove File From Project|Remove \"Bottler.qv\" from your project?";
    boxes.answers = {kAnswerNo};
    EXPECT_FALSE(members.RemoveEntry(0));
    EXPECT_EQ(boxes.Lines(), Log{question});
    EXPECT_EQ(project.EntryCount(), 2);
    EXPECT_TRUE(host.log.empty());

    // Yes, then Cancel where the tab is asked about: nothing goes.
    boxes.Clear();
    boxes.answers = {kAnswerYes};
    host.keepOpen = true;
    EXPECT_FALSE(members.RemoveEntry(0));
    EXPECT_EQ(host.log, Log{"close Bottler.qv"});
    EXPECT_EQ(project.EntryCount(), 2);
    EXPECT_EQ(code.Files(), (Log{"Bottler.qv", "Filler.qv", "Bottler.txt", "Bottler.qpj"}));

    boxes.Clear();
    host.log.clear();
    boxes.answers = {kAnswerYes};
    host.keepOpen = false;
    EXPECT_TRUE(members.RemoveEntry(0));
    EXPECT_EQ(boxes.Lines(), Log{question});
    EXPECT_EQ(host.log, (Log{"close Bottler.qv", "project changed", "tree"}));
    EXPECT_EQ(code.Files(), (Log{"Filler.qv", "Bottler.txt", "Bottler.qpj"}));
    EXPECT_TRUE(code.tabs[1].modified) << "Bottler.txt keeps its changes";
    ASSERT_EQ(project.EntryCount(), 1);
    EXPECT_EQ(project.GetFileName(0), text);
}

// Documentation closes no window; a new file still in the temporary folder
// goes with its entry, so its tab closes whatever its kind (offered to be
// saved like any tab).
TEST_F(Membership, RemovingDocumentationLeavesItsTabsButANewFileGoesWithItsTab) {
    const std::string readme = dir.write("project/README", ""), page = dir.write("project/manual.htm", "");
    project.AddFile(readme, false);
    project.AddFile(page, false);
    code.OpenFile(readme);
    code.OpenFile(page);
    boxes.answers = {kAnswerYes, kAnswerYes};
    EXPECT_TRUE(members.RemoveEntry(1));
    EXPECT_TRUE(members.RemoveEntry(0));
    EXPECT_EQ(boxes.Lines(), (Log{"Remove Documentation From Project|Remove \"manual.htm\" from your project?",
                                  "Remove Documentation From Project|Remove \"README\" from your project?"}));
    EXPECT_EQ(code.Files(), (Log{"README", "manual.htm"}));
    EXPECT_EQ(project.EntryCount(), 0);

    boxes.Clear();
    host.names = {"Notes", "Line"};
    members.AskNewSourceFile(true, ".txt");
    members.NewLadderFile(true, ' ');
    code.tabs.back().modified = ladder.tabs.back().modified = true;
    host.log.clear();
    boxes.answers = {kAnswerYes, kAnswerYes, kAnswerOk};
    EXPECT_TRUE(members.RemoveEntry(project.FindFile(Temp("Notes.txt"))));
    EXPECT_TRUE(members.RemoveEntry(project.FindFile(Temp("Line.qld"))));
    EXPECT_EQ(boxes.Lines(),
              (Log{"Remove Documentation From Project|Remove \"Notes.txt\" from your project?",
                   "Remove Diagram From Project|Remove \"Line.qld\" from your project?",
                   "Remove Diagram From Project|Remember to remove the call(s) this subroutine in your diagram!"}));
    EXPECT_EQ(boxes.shown[2].icon, DialogIcon::Information);
    EXPECT_EQ(host.log, (Log{"close Notes.txt", "project changed", "tree", "close Line.qld", "project changed", "tree"}));
    EXPECT_EQ(code.Files(), (Log{"README", "manual.htm"}));
    EXPECT_TRUE(ladder.tabs.empty());
    EXPECT_EQ(project.EntryCount(), 0);
}

// A set whose screens all go closes as one document; a screen that leaves a
// set with other screens changes the set, which is then to be saved.
TEST_F(Membership, RemovingAScreenClosesItAndChangesItsSet) {
    const std::string set = dir.write("project/Panel.qfm", "");
    const std::string later = dir.path() + "/project/Later.qfm";
    project.AddFile(set, false);
    project.AddFile(later, false);
    screen.tabs = {{set}, {later}};
    screen.active = 0;
    boxes.answers = {kAnswerYes, kAnswerOk};
    EXPECT_TRUE(members.RemoveEntry(1));
    EXPECT_EQ(screen.Files(), Log{"Panel.qfm"});
    EXPECT_TRUE(screen.tabs[0].modified);
    EXPECT_EQ(host.log, (Log{"project changed", "tree"}));

    host.log.clear();
    boxes.answers = {kAnswerYes, kAnswerOk};
    EXPECT_TRUE(members.RemoveEntry(0));
    EXPECT_EQ(host.log, (Log{"close Panel.qfm", "project changed", "tree"}));
    EXPECT_TRUE(screen.tabs.empty());
}

}  // namespace
}  // namespace qelmo

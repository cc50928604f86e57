// The file commands over stand-in windows: the close and exit trees for
// modified files of each window and every answer, closing a project with
// files still outside the project folder, Save All, Save As, Open, the copy
// into the project folder, Close All, the recent entries and the cleanup of
// a never-saved wizard project.
#include "qelmo/shell/filecommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "platform/text.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakewindows.h"

using namespace qelmo;
using qelmo::testing_support::FakeFilesHost;
using qelmo::testing_support::FakeWindow;

namespace {

namespace fs = std::filesystem;

// The project, its state, the three windows, the main window and the
// commands over them.
struct World {
    World() : code("code", host), ladder("ladder", host), screen("screen", host) {
        commands = std::make_unique<FileCommands>(project, state, wizard, code, ladder, screen, host);
        for (FakeWindow* w : {&code, &ladder, &screen}) w->commands = commands.get();
        state.DefaultOutput = "/tmp/qelmo/Project1.hex";
    }
    // A saved project with a source, a diagram and a screen set.
    void OpenSavedProject() {
        project.FileName = "/p/Mixer.qpj";
        project.OutputName = "/p/Mixer";
        project.ProjectOpen = true;
        project.AddFile("/p/pump.qv", false);
        project.AddFile("/p/Main.qld", false);
        project.AddFile("/p/Panel.qfm", false);
    }
    FakeWindow& Window(int w) { return w == 0 ? code : w == 1 ? ladder : screen; }

    FakeFilesHost host;
    FakeWindow code, ladder, screen;
    VeskProject project;
    ProjectFileState state;
    NewProjectInfo wizard;
    std::unique_ptr<FileCommands> commands;
};

class Files : public testing::Test {
protected:
    Files()
        : host(world.host), code(world.code), ladder(world.ladder), screen(world.screen), project(world.project),
          state(world.state), wizard(world.wizard), commands(world.commands) {}

    void OpenSavedProject() { world.OpenSavedProject(); }
    std::string Write(const std::string& name, const std::string& text) { return folder.write(name, text); }

    World world;
    FakeFilesHost& host;
    FakeWindow &code, &ladder, &screen;
    VeskProject& project;
    ProjectFileState& state;
    NewProjectInfo& wizard;
    std::unique_ptr<FileCommands>& commands;
    testsupport::TempDir folder{"qelmo-shell-files"};
    std::string dir = folder.path() + "/";
};

// For a modified project file in each window, each answer of TSaveWindow.
TEST_F(Files, CloseQueryAndExitTrees) {
    const char* files[] = {"/p/pump.qv", "/p/Main.qld", "/p/Panel.qfm"};
    struct Case {
        int answer;
        bool canClose;
        bool saved;
        bool projectClosed;
    };
    const Case answers[] = {
        {kAnswerOk, true, true, true},
        {kAnswerNo, true, false, false},
        {kAnswerCancel, false, false, false},
    };
    for (bool viaExit : {false, true}) {
        for (int w = 0; w < 3; ++w) {
            for (const Case& a : answers) {
                SCOPED_TRACE(std::string(viaExit ? "Exit, " : "close query, ") + files[w] + ", answer " +
                             std::to_string(a.answer));
                World x;
                x.OpenSavedProject();
                x.Window(w).Add(files[w], true);
                x.host.saveWindowAnswers = {a.answer};

                bool canClose = true;
                if (viaExit) x.commands->Exit();
                else canClose = x.commands->FormCloseQuery();

                ASSERT_EQ(x.host.saveWindows.size(), 1u);
                EXPECT_EQ(x.host.saveWindows[0].caption, "Save changes to these files?");
                EXPECT_EQ(x.host.saveWindows[0].projectLine, "Files on /p/Mixer.qpj");
                EXPECT_EQ(x.host.saveWindows[0].files, std::vector<std::string>{fs::path(files[w]).filename()});
                if (viaExit) {
                    EXPECT_EQ(x.host.terminated, a.canClose);
                } else {
                    EXPECT_EQ(canClose, a.canClose);
                }
                EXPECT_EQ(!x.Window(w).saved.empty(), a.saved);
                EXPECT_EQ(x.project.ProjectOpen, !a.projectClosed);
                EXPECT_EQ(x.Window(w).TabCount(), a.projectClosed ? 0 : 1);
                // The close query keeps ProjManOn except after Cancel; Exit never does.
                EXPECT_EQ(x.host.projManStored, !viaExit && a.answer != kAnswerCancel);
            }
        }
    }
}

TEST_F(Files, NothingModifiedClosesWithoutAQuestion) {
    code.Add("/p/pump.qv", false);
    EXPECT_TRUE(commands->FormCloseQuery());
    commands->Exit();
    EXPECT_TRUE(host.terminated);
    EXPECT_TRUE(host.saveWindows.empty());
}

TEST_F(Files, OnlyProjectFilesAreListedWhenTheProjectHasChanges) {
    OpenSavedProject();
    code.Add("/elsewhere/notes.qv", true);  // no project entry
    code.Add("/p/pump.qv", true);
    code.Add("/other/pump.qv", true);       // same name part: listed as well
    ladder.Add("/p/Main.qld", true);
    host.saveWindowAnswers = {kAnswerCancel};
    EXPECT_FALSE(commands->FormCloseQuery());
    EXPECT_EQ(host.saveWindows.at(0).files, (std::vector<std::string>{"pump.qv", "pump.qv", "Main.qld"}));
}

// Without project changes, every modified Code tab is asked about, whatever
// its position among the tabs.
TEST_F(Files, ModifiedCodeTabsOutsideAProject) {
    struct Case {
        int answer;
        bool canClose;
        size_t saved;
    };
    for (const Case& c : {Case{kAnswerOk, true, 2}, Case{kAnswerNo, true, 0}, Case{kAnswerCancel, false, 0}}) {
        SCOPED_TRACE(c.answer);
        World x;
        x.code.Add("/a/clean.qv", false);
        x.code.Add("/a/notes.qv", true);
        x.code.Add("/b/notes.qv", true);
        x.screen.Add("/p/Panel.qfm", false);  // the tab count of the Screen window plays no part
        x.host.saveWindowAnswers = {c.answer};
        EXPECT_EQ(x.commands->FormCloseQuery(), c.canClose);
        ASSERT_EQ(x.host.saveWindows.size(), 1u);
        EXPECT_EQ(x.host.saveWindows[0].caption, "Save changes to these files?");
        EXPECT_EQ(x.host.saveWindows[0].projectLine, "Files ");
        EXPECT_EQ(x.host.saveWindows[0].files, std::vector<std::string>{"notes.qv"});
        EXPECT_EQ(x.code.saved.size(), c.saved);
    }
}

// File > Exit asks about modified files outside a project as the close query does.
TEST_F(Files, ExitDoesNotDropModifiedCodeTabs) {
    code.Add("/a/notes.qv", true);
    host.saveWindowAnswers = {kAnswerCancel};
    commands->Exit();
    EXPECT_FALSE(host.terminated);
    host.saveWindowAnswers = {kAnswerNo};
    commands->Exit();
    EXPECT_TRUE(host.terminated);
    EXPECT_TRUE(code.saved.empty());
}

// No to saving a project the wizard made and nobody saved drops what the
// IDE made in its folder: the files its copies made there. What the user
// put there stays, and with it the folder, without a message.
TEST_F(Files, NeverSavedWizardProjectAnsweredNo) {
    const std::string folder = dir + "NewMixer";
    fs::create_directories(folder + "/sub");
    for (const char* f : {"Notes.txt", ".hidden"}) {
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(folder + "/" + f, "the user's", error));
    }
    const std::string outside = Write("outside.qv", "keep");
    fs::create_symlink(outside, folder + "/link.qv");
    // Two new files still in the temporary folder; the first was saved once
    // (copied into the folder), the second is copied by the exit pass.
    fs::create_directories(dir + "temp");
    const std::string saved = Write("temp/NewMixer.qv", "STATE 0:");
    const std::string unsaved = Write("temp/Main.qld", "");
    wizard.ProjectName = "NewMixer";
    wizard.ProjectFolder = folder;
    host.currentFolder = folder;
    project.ProjectOpen = true;
    project.OutputName = folder + "/NewMixer";
    project.AddFileWithState(saved, true);
    project.AddFileWithState(unsaved, true);
    code.Add(saved, true);
    ladder.Add(unsaved, false);
    ASSERT_EQ(commands->CopyFileIntoProjectFolder(saved), kAnswerYes);
    ASSERT_TRUE(fs::exists(folder + "/NewMixer.qv"));
    host.saveWindowAnswers = {kAnswerNo};

    EXPECT_TRUE(commands->FormCloseQuery());
    EXPECT_EQ(host.saveWindows.at(0).caption, "Do you want to save this project?");
    EXPECT_EQ(host.saveWindows.at(0).projectLine, "Files on NewMixer");
    EXPECT_TRUE(code.saved.empty()) << "the exit pass closes Code tabs without a question";
    EXPECT_EQ(code.TabCount(), 0);
    EXPECT_FALSE(fs::exists(folder + "/NewMixer.qv"));
    EXPECT_FALSE(fs::exists(folder + "/Main.qld"));
    for (const char* kept : {"/Notes.txt", "/.hidden", "/sub"}) EXPECT_TRUE(fs::exists(folder + kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(folder + "/link.qv"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(host.boxes.shown.empty());

    // A folder the IDE made nothing in keeps what it holds; an empty one goes.
    const std::string other = dir + "Other";
    fs::create_directories(other);
    Write("Other/a.qv", "a");
    commands->RemoveWizardFolder(other);
    EXPECT_TRUE(fs::exists(other + "/a.qv"));
    fs::remove(other + "/a.qv");
    commands->RemoveWizardFolder(other);
    EXPECT_FALSE(fs::exists(other));
    // The folder itself may not be a link.
    fs::create_directories(dir + "real");
    fs::create_directory_symlink(dir + "real", dir + "linked");
    commands->RemoveWizardFolder(dir + "linked");
    EXPECT_TRUE(fs::exists(dir + "real"));
}

TEST_F(Files, ClosingCopiesFilesStillOutsideTheProjectFolder) {
    const std::string projectDir = dir + "project";
    fs::create_directories(projectDir);
    host.currentFolder = projectDir;
    OpenSavedProject();
    const std::string temp = Write("NewSource.qv", "STATE 0:\r\n");
    project.SetFileState(project.AddFileWithState(temp, true), '3');
    code.Add(temp, true);
    code.Add("/p/pump.qv", false);
    host.boxes.answers = {};  // no question for the copied file
    state.NewFileNames = {"NewSource", "untitled1"};
    state.InvisibleFiles = {"untitled1.qfm"};

    EXPECT_TRUE(commands->CloseProject());
    EXPECT_TRUE(state.NewFileNames.empty()) << "nothing of the project closed is left for the next";
    EXPECT_TRUE(state.InvisibleFiles.empty());
    EXPECT_TRUE(fs::exists(projectDir + "/NewSource.qv"));
    EXPECT_EQ(code.saved, std::vector<std::string>{projectDir + "/NewSource.qv"});
    EXPECT_EQ(code.TabCount(), 0);
    EXPECT_FALSE(project.ProjectOpen);
    EXPECT_EQ(project.EntryCount(), 0);
    EXPECT_EQ(project.OutputName, state.DefaultOutput);
    EXPECT_EQ(host.caption, "Qelmo");
    EXPECT_EQ(host.log.front(), "monitor reset");
    EXPECT_EQ(host.log.back(), "no-project controls");
}

// A copy into the project folder that fails is said, and the close stops
// there: the tab, its edits and the project stay.
TEST_F(Files, AFailedCopyIsReportedAndStopsTheClose) {
    host.currentFolder = dir + "no/such/folder";
    OpenSavedProject();
    const std::string temp = Write("NewSource.qv", "x");
    project.SetFileState(project.AddFileWithState(temp, true), '3');
    code.Add(temp, true);
    host.boxes.answers = {kAnswerOk};
    EXPECT_FALSE(commands->CloseProject());
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Error|Could not save file."});
    EXPECT_TRUE(code.events.empty());
    EXPECT_EQ(code.TabCount(), 1);
    EXPECT_TRUE(code.IsModified(0));
    EXPECT_TRUE(code.saved.empty());
    EXPECT_TRUE(project.ProjectOpen);
}

// An unmodified file that waits to be copied into the project folder has
// something to save: a copy that fails is not counted as saved, so the
// project file is not written and Save All does not run again.
TEST_F(Files, SaveAllDoesNotCountAFailedCopyAsSaved) {
    host.currentFolder = dir + "no/such/folder";
    OpenSavedProject();
    const std::string temp = Write("NewSource.qv", "x");
    project.SetFileState(project.AddFileWithState(temp, true), '3');
    code.Add(temp, false);
    host.boxes.answers = {kAnswerOk};
    commands->SaveAllFiles(-1);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Error|Could not save file."});
    EXPECT_TRUE(host.savedProjects.empty());
    EXPECT_TRUE(code.saved.empty());
}

TEST_F(Files, CancelKeepsTheProject) {
    OpenSavedProject();
    code.Add("/p/a.qv", true);
    code.Add("/p/b.qv", true);
    host.boxes.answers = {kAnswerYes, kAnswerCancel};
    EXPECT_FALSE(commands->CloseProject());
    EXPECT_EQ(code.TabCount(), 1);
    EXPECT_TRUE(project.ProjectOpen);
    EXPECT_EQ(project.EntryCount(), 3);
    // The project is still open: its menu, tree and tab set stay.
    EXPECT_EQ(host.log.back(), "project controls");
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "no-project controls"), 0);

    // Without a project, a Cancel leaves the no-project state as it was.
    project.ProjectOpen = false;
    host.log.clear();
    host.boxes.answers = {kAnswerCancel};
    EXPECT_FALSE(commands->CloseProject());
    EXPECT_EQ(host.log.back(), "no-project controls");
}

TEST_F(Files, ClosingForExitAsksOnlyForLadderAndScreen) {
    OpenSavedProject();
    code.Add("/p/pump.qv", true);
    ladder.Add("/p/Main.qld", true);
    host.boxes.answers = {kAnswerNo};
    EXPECT_TRUE(commands->CloseProjectForExit());
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Save|Save changes to /p/Main.qld"});
    EXPECT_FALSE(code.closingForExit);
    EXPECT_EQ(code.TabCount() + ladder.TabCount(), 0);
}

TEST_F(Files, FirstSaveAllRunsTwice) {
    OpenSavedProject();
    ladder.Add("/p/Main.qld", true);
    code.Add("/p/pump.qv", true);
    screen.Add("/p/Panel.qfm", true);
    commands->SaveAllFiles(1);
    EXPECT_EQ(ladder.saved, std::vector<std::string>{"/p/Main.qld"});
    EXPECT_EQ(code.saved, std::vector<std::string>{"/p/pump.qv"});
    EXPECT_EQ(host.status2, " Saved.");
    // The set lives in the first screen's file.
    EXPECT_EQ(screen.screenSets, (std::vector<std::string>{"/p/Panel.qfm", "/p/Panel.qfm"}));
    EXPECT_EQ(host.savedProjects, (std::vector<std::string>{"(named)", "(named)"}));
    EXPECT_EQ(host.selectedTab, 1);
    commands->SaveAllFiles(-1);
    EXPECT_EQ(host.savedProjects.size(), 3u);
}

TEST_F(Files, SaveAllStopsBeforeCodeWhenADiagramWasNotSaved) {
    OpenSavedProject();
    ladder.Add("", true);  // unnamed diagram; its save dialog is cancelled
    code.Add("/p/pump.qv", true);
    host.saveNames = {"", ""};
    commands->SaveAllFiles(-1);
    EXPECT_TRUE(code.saved.empty());
    EXPECT_TRUE(host.savedProjects.empty());
}

// One pass over the windows' documents, diagrams first, then the Code
// window's pages, then the screens: the page that cannot be written stops it
// with its mark kept, the diagram before it is written, the screens after it
// and the project file are not.
TEST_F(Files, SaveAllWritesTheDocumentsBeforeTheOneThatFails) {
    OpenSavedProject();
    ladder.Add("/p/Main.qld", true);
    code.Add("/p/pump.qv", true);
    code.failWrites = true;
    screen.Add("/p/Panel.qfm", true);
    commands->SaveAllFiles(-1);
    EXPECT_EQ(ladder.saved, std::vector<std::string>{"/p/Main.qld"});
    EXPECT_FALSE(ladder.IsModified(0));
    EXPECT_TRUE(code.saved.empty());
    EXPECT_TRUE(code.IsModified(0));
    EXPECT_TRUE(screen.saved.empty());
    EXPECT_TRUE(screen.IsModified(0));
    EXPECT_TRUE(screen.screenSets.empty());
    EXPECT_TRUE(host.savedProjects.empty());
}

TEST_F(Files, SaveAllNamesANeverSavedProjectInTheWizardFolder) {
    project.ProjectOpen = true;
    project.OutputName = "/tmp/qelmo/Tank.hex";
    wizard.ProjectFolder = "/home/u/Tank";
    commands->SaveAllFiles(-1);
    EXPECT_EQ(host.savedProjects.at(0), "/home/u/Tank/Tank.qpj");
    EXPECT_EQ(host.recentProjects.at(0), "/home/u/Tank/Tank.qpj");
}

TEST_F(Files, SaveRoutesByTheSelectedTab) {
    code.Add("/p/pump.qv", true);
    ladder.Add("/p/Main.qld", true);
    host.tabTexts = {" Code - pump.qv* ", " Ladder", " Screen"};
    host.selectedTab = 1;
    commands->Save();
    EXPECT_EQ(ladder.saved.size(), 1u);
    EXPECT_TRUE(code.saved.empty());
    // No window named: a never-saved project is offered its output name.
    host.tabTexts = {"", "", ""};
    project.OutputName = "/tmp/qelmo/Tank.hex";
    host.saveNames = {"/home/u/Tank.qpj"};
    commands->Save();
    EXPECT_EQ(host.offeredNames.back(), "Tank.qpj");
    EXPECT_EQ(host.savedProjects, std::vector<std::string>{"/home/u/Tank.qpj"});
    EXPECT_EQ(host.recentProjects, std::vector<std::string>{"/home/u/Tank.qpj"});
}

TEST_F(Files, SaveAsOntoAFileOpenInAnotherTab) {
    OpenSavedProject();
    code.Add("/p/pump.qv", false);
    code.Add("/p/valve.qv", false);
    code.active = 0;
    host.saveNames = {"/p/valve.qv"};
    commands->SaveAs();
    EXPECT_EQ(host.offeredNames.back(), "pump.qv");
    EXPECT_EQ(code.saved, std::vector<std::string>{"/p/valve.qv"});
    EXPECT_EQ(project.FindFile("/p/pump.qv"), -1);
    EXPECT_EQ(host.recentFiles, std::vector<std::string>{"/p/valve.qv"});
    ASSERT_EQ(code.TabCount(), 1);  // the renamed tab closed, the other one shown
    EXPECT_EQ(code.active, 0);
    EXPECT_EQ(code.opened, std::vector<std::string>{"/p/valve.qv"});
    // ... showing what was just written.
    EXPECT_NE(std::find(code.events.begin(), code.events.end(), "reloaded /p/valve.qv"), code.events.end());
}

// The other tab has changes not saved: the user is asked before anything is
// written. No leaves everything as it was; Yes writes, and that tab drops
// its changes and shows the new text, so no later save writes over it.
TEST_F(Files, SaveAsOntoATabWithUnsavedChangesAsksFirst) {
    OpenSavedProject();
    for (int answer : {kAnswerNo, kAnswerYes}) {
        code.tabs.clear();
        code.saved.clear();
        code.Add("/p/pump.qv", true);
        code.Add("/p/valve.qv", true);
        code.active = 0;
        host.saveNames = {"/p/valve.qv"};
        host.boxes.answers = {answer};
        host.boxes.Clear();
        commands->SaveAs();
        ASSERT_EQ(host.boxes.Lines(), std::vector<std::string>{std::string("Save As|valve.qv") + kOpenWithChanges});
        if (answer == kAnswerNo) {
            EXPECT_TRUE(code.saved.empty());
            EXPECT_EQ(code.GetFileName(0), "/p/pump.qv");
            EXPECT_TRUE(code.IsModified(1));
            continue;
        }
        EXPECT_EQ(code.saved, std::vector<std::string>{"/p/valve.qv"});
        ASSERT_EQ(code.TabCount(), 1);
        EXPECT_FALSE(code.IsModified(0));
        commands->SaveAllFiles(-1);
        EXPECT_EQ(code.saved, std::vector<std::string>{"/p/valve.qv"}) << "Save All writes nothing over it";
    }
}

TEST_F(Files, SaveAsOfEachWindow) {
    OpenSavedProject();
    ladder.Add("/p/Main.qld", false);
    host.selectedTab = 1;
    host.saveNames = {"/p/Main2.qld"};
    commands->SaveAs();
    EXPECT_EQ(commands->OldLadderName(), "/p/Main.qld");
    EXPECT_EQ(ladder.GetFileName(0), "/p/Main2.qld");
    EXPECT_EQ(ladder.saved, std::vector<std::string>{"/p/Main2.qld"});
    EXPECT_NE(project.FindFile("/p/Main2.qld"), -1);

    // A screen's set is written under the new name before the screen and its
    // project entry take it; a set that cannot be written renames nothing.
    screen.Add("/p/Panel.qfm", false);
    host.selectedTab = 2;
    screen.failWrites = true;
    host.saveNames = {"/p/Panel2.qfm"};
    commands->SaveAs();
    EXPECT_TRUE(screen.saved.empty());
    EXPECT_EQ(screen.GetFileName(0), "/p/Panel.qfm");
    EXPECT_NE(project.FindFile("/p/Panel.qfm"), -1);
    screen.failWrites = false;
    host.saveNames = {"/p/Panel2.qfm"};
    commands->SaveAs();
    EXPECT_EQ(screen.saved, std::vector<std::string>{"/p/Panel2.qfm"});
    EXPECT_EQ(screen.GetFileName(0), "/p/Panel2.qfm");
    EXPECT_NE(project.FindFile("/p/Panel2.qfm"), -1);
    EXPECT_EQ(project.FindFile("/p/Panel.qfm"), -1);

    host.selectedTab = 0;  // no Code tab: nothing happens
    commands->SaveAs();
    EXPECT_TRUE(host.saveNames.empty());
}

// A window that writes no files (the stand-ins of the Ladder and Screen
// windows) is left out of Save, Save As and Save All: no tab or project entry
// is renamed, nothing is reported saved.
TEST_F(Files, AWindowThatWritesNoFilesIsNotSaved) {
    OpenSavedProject();
    ladder.writes = screen.writes = false;
    ladder.Add("/p/Main.qld", true);
    screen.Add("/p/Panel.qfm", true);
    for (int tab : {1, 2}) {
        host.selectedTab = tab;
        commands->Save();
        commands->SaveAs();  // no dialog is offered
    }
    EXPECT_TRUE(host.offeredNames.empty());
    EXPECT_EQ(ladder.GetFileName(0), "/p/Main.qld");
    EXPECT_NE(project.FindFile("/p/Main.qld"), -1);
    EXPECT_NE(project.FindFile("/p/Panel.qfm"), -1);
    code.Add("/p/pump.qv", true);
    commands->SaveAllFiles(-1);
    EXPECT_EQ(code.saved, std::vector<std::string>{"/p/pump.qv"});
    EXPECT_TRUE(ladder.saved.empty() && screen.saved.empty() && screen.screenSets.empty());
    EXPECT_EQ(host.status2, "") << "no diagram is reported saved";
    EXPECT_EQ(host.savedProjects, (std::vector<std::string>{"(named)", "(named)"}))  // the first Save All runs twice
        << "the project itself is saved";
}

TEST_F(Files, OpenFiles) {
    // Without a project file name the dialog starts with Qelmo files.
    host.openChoices = {{"/p/Main.qld", "/p/pump.qv"}};
    commands->Open();
    EXPECT_EQ(host.openFilterIndexes.back(), 1);
    EXPECT_EQ(ladder.opened, std::vector<std::string>{"/p/Main.qld"});
    EXPECT_EQ(code.opened, std::vector<std::string>{"/p/pump.qv"});
    EXPECT_EQ(host.recentFiles, (std::vector<std::string>{"/p/Main.qld", "/p/pump.qv"}));
    EXPECT_EQ(host.log.front(), "show save");

    // A project among the choice: the open project closes and the new one opens.
    OpenSavedProject();
    host.openChoices = {{"/p/pump.qv", "/q/Other.QPJ", "/q/Third.qpj"}};
    commands->Open();
    EXPECT_EQ(host.openFilterIndexes.back(), 2);
    EXPECT_EQ(host.openedProjects, std::vector<std::string>{"/q/Other.QPJ"});
    EXPECT_EQ(code.opened.size(), 1u);
    EXPECT_FALSE(project.ProjectOpen);  // the fake opener does not fill the project

    host.openChoices = {};
    commands->Open();  // cancelled: back to Qelmo files, nothing opened
    EXPECT_EQ(host.openFilterIndexes.back(), 1);
    EXPECT_EQ(host.openedProjects.size(), 1u);
}

TEST_F(Files, CopyIntoTheProjectFolder) {
    const std::string projectDir = dir + "project";
    fs::create_directories(projectDir);
    struct Case {
        char state;
        char after;
    };
    for (const Case& c : {Case{'2', '0'}, Case{'3', '1'}}) {
        World x;
        x.host.currentFolder = projectDir;
        const std::string temp = Write("a.qv", std::string("text ") + c.state);
        int e = x.project.AddFile(temp, false);
        x.project.SetFileState(e, c.state);
        x.code.Add(temp, true);
        x.ladder.Add("/p/Main.qld", false);
        EXPECT_TRUE(x.commands->IsFileToCopyIntoProject(temp));
        EXPECT_EQ(x.commands->CopyFileIntoProjectFolder(temp), kAnswerYes);
        const std::string target = projectDir + "/a.qv";
        std::string bytes, error;
        EXPECT_TRUE(platform::text::readFile(target, bytes, error));
        EXPECT_EQ(bytes, std::string("text ") + c.state);
        int moved = x.project.FindFile(target);
        ASSERT_GE(moved, 0);
        EXPECT_EQ(x.project.GetFileState(moved), c.after);
        EXPECT_EQ(x.code.GetFileName(0), target);
        EXPECT_EQ(x.ladder.GetFileName(0), "/p/Main.qld");
        EXPECT_FALSE(x.commands->IsFileToCopyIntoProject(target));
        EXPECT_TRUE(x.host.boxes.shown.empty());
    }
    EXPECT_EQ(commands->CopyFileIntoProjectFolder("/not/an/entry.qv"), kAnswerNo);
}

TEST_F(Files, CloseAll) {
    state.NewFileNames = {"NewLadder"};
    state.InvisibleFiles = {"Panel.qfm"};
    OpenSavedProject();
    code.Add("/p/pump.qv", true);
    host.saveWindowAnswers = {kAnswerNo};  // a saved project: nothing happens
    commands->CloseAll();
    EXPECT_TRUE(project.ProjectOpen);
    EXPECT_TRUE(state.NewFileNames.empty());
    EXPECT_TRUE(state.InvisibleFiles.empty());
    host.saveWindowAnswers = {kAnswerOk};
    commands->CloseAll();
    EXPECT_FALSE(project.ProjectOpen);
    EXPECT_EQ(code.saved, std::vector<std::string>{"/p/pump.qv"});
}

// Closing a project with nothing to save, Close All removes the folder the
// wizard made only when it is empty: never what it holds, never a folder a
// link leads to.
TEST_F(Files, CloseAllRemovesOnlyAnEmptyWizardFolder) {
    const std::string folder = dir + "Wizard";
    Write("Wizard/Main.qv", "keep");
    fs::create_directories(dir + "target");
    fs::create_directory_symlink(dir + "target", dir + "linked");
    for (const std::string& made : {folder, dir + "linked/", dir + "linked"}) {
        wizard.ProjectFolder = made;
        project.ProjectOpen = true;
        commands->CloseAll();
        EXPECT_FALSE(project.ProjectOpen);
    }
    EXPECT_EQ(testsupport::read_file(folder + "/Main.qv"), "keep");
    EXPECT_TRUE(fs::is_directory(dir + "target"));
    EXPECT_TRUE(fs::is_symlink(dir + "linked"));
    fs::remove(folder + "/Main.qv");
    wizard.ProjectFolder = folder;
    project.ProjectOpen = true;
    commands->CloseAll();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(Files, ReopenEntries) {
    OpenSavedProject();
    commands->ReopenProject("/q/Other.qpj");
    EXPECT_EQ(host.openedProjects, std::vector<std::string>{"/q/Other.qpj"});
    EXPECT_EQ(host.log.front(), "hide save");
    const std::string diagram = Write("Main.QLD", "");
    commands->ReopenFile(diagram);
    EXPECT_EQ(ladder.opened, std::vector<std::string>{diagram});
    EXPECT_EQ(host.recentFiles, std::vector<std::string>{diagram});
    commands->ReopenProject("");  // a free entry opens nothing
    EXPECT_EQ(host.openedProjects.size(), 1u);

    // A file deleted since: the load message; the entry moves to the top all the same.
    host.boxes.answers = {kAnswerOk};
    commands->ReopenFile(dir + "gone.qv");
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Load Error|Error loading gone.qv."});
    EXPECT_TRUE(code.opened.empty());
    EXPECT_EQ(host.recentFiles.back(), dir + "gone.qv");
}

}  // namespace

// The file commands over stand-in windows and the registry of open
// documents: the one question before anything closes (the window's close
// button, Exit, Close All, another project, File > Close) for modified files
// of each window and every answer, new files never changed, a project never
// saved, the project's own changes, Save All, Save, Save As, Open, the copy
// into the project folder, the recent entries and the cleanup of a
// never-saved wizard project.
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
using Names = std::vector<std::string>;

// The project, its state, the registry, the three windows, the main window
// and the commands over them.
struct World {
    World() {
        for (FakeWindow* w : {&code, &ladder, &screen}) w->UseDocuments(documents);
        commands = std::make_unique<FileCommands>(project, state, wizard, documents, windows, host);
        services.Bind(commands.get());
        state.DefaultOutput = "/tmp/qelmo/Project1.hex";
        state.TempFolders = {"/tmp/qelmo/"};
    }
    ~World() { services.Bind(nullptr); }
    // A saved project with a source, a diagram and a screen set.
    void OpenSavedProject() {
        project.FileName = "/p/Mixer.qpj";
        project.OutputName = "/p/Mixer";
        project.ProjectOpen = true;
        project.AddFile("/p/pump.qv", false);
        project.AddFile("/p/Main.qld", false);
        project.AddFile("/p/Panel.qfm", false);
        commands->ProjectOpened();
    }
    FakeWindow& In(Window w) { return w == Window::Code ? code : w == Window::Ladder ? ladder : screen; }

    FakeFilesHost host;
    FileServices services{host};
    DocumentRegistry documents{services};
    FakeWindow code{"code", Window::Code}, ladder{"ladder", Window::Ladder}, screen{"screen", Window::Screen};
    ChildWindows windows{{Window::Code, &code}, {Window::Ladder, &ladder}, {Window::Screen, &screen}};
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

// Every way out of everything, for a modified file of each window and each
// answer of the list of files: Save writes it and everything closes, No
// drops it and everything closes, Cancel keeps everything open.
TEST_F(Files, EveryWayOutAsksOnceAboutTheChangedFiles) {
    const char* files[] = {"/p/pump.qv", "/p/Main.qld", "/p/Panel.qfm"};
    enum class Way { CloseButton, Exit, CloseAll, CloseProject };
    for (Way way : {Way::CloseButton, Way::Exit, Way::CloseAll, Way::CloseProject}) {
        for (Window w : kChildWindows) {
            for (int answer : {kAnswerOk, kAnswerNo, kAnswerCancel}) {
                const char* file = files[TabOfWindow(w)];
                SCOPED_TRACE(std::to_string(int(way)) + ", " + file + ", answer " + std::to_string(answer));
                World x;
                x.OpenSavedProject();
                x.In(w).Add(file, true);
                x.host.saveWindowAnswers = {answer};

                bool went = false;
                switch (way) {
                    case Way::CloseButton: went = x.commands->FormCloseQuery(); break;
                    case Way::Exit:
                        x.commands->Exit();
                        went = x.host.terminated;
                        break;
                    case Way::CloseAll: x.commands->CloseAll(); went = !x.project.ProjectOpen; break;
                    case Way::CloseProject: went = x.commands->CloseProject(); break;
                }
                ASSERT_EQ(x.host.saveWindows.size(), 1u);
                EXPECT_EQ(x.host.saveWindows[0].caption, "Save changes to these files?");
                EXPECT_EQ(x.host.saveWindows[0].projectLine, "Files on /p/Mixer.qpj");
                EXPECT_EQ(x.host.saveWindows[0].files, Names{fs::path(file).filename()});
                EXPECT_EQ(went, answer != kAnswerCancel);
                EXPECT_EQ(x.In(w).saved, answer == kAnswerOk ? Names{file} : Names{});
                EXPECT_EQ(x.project.ProjectOpen, answer == kAnswerCancel);
                EXPECT_EQ(x.In(w).TabCount(), answer == kAnswerCancel ? 1 : 0);
                EXPECT_EQ(x.documents.Documents().size(), answer == kAnswerCancel ? 2u : 0u);
                // The close button keeps ProjManOn once the window may close.
                EXPECT_EQ(x.host.projManStored, way == Way::CloseButton && answer != kAnswerCancel);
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
    EXPECT_TRUE(world.documents.Documents().empty());
}

// Every changed file is listed, the project's and the others alike, each
// document once: two files of one name in two folders are two rows.
TEST_F(Files, EveryChangedFileIsListed) {
    OpenSavedProject();
    code.Add("/elsewhere/notes.qv", true);  // no project entry
    code.Add("/p/pump.qv", true);
    code.Add("/other/pump.qv", true);
    code.Add("/p/clean.qv", false);
    ladder.Add("/p/Main.qld", true);
    host.saveWindowAnswers = {kAnswerCancel};
    EXPECT_FALSE(commands->FormCloseQuery());
    EXPECT_EQ(host.saveWindows.at(0).files, (Names{"notes.qv", "pump.qv", "pump.qv", "Main.qld"}));
}

// Without a project, the modified files of every window are asked about.
TEST_F(Files, ModifiedFilesOutsideAProject) {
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
        x.ladder.Add("/a/outside2.qld", true);
        x.host.saveWindowAnswers = {c.answer};
        EXPECT_EQ(x.commands->FormCloseQuery(), c.canClose);
        ASSERT_EQ(x.host.saveWindows.size(), 1u);
        EXPECT_EQ(x.host.saveWindows[0].caption, "Save changes to these files?");
        EXPECT_EQ(x.host.saveWindows[0].projectLine, "Files ");
        EXPECT_EQ(x.host.saveWindows[0].files, (Names{"notes.qv", "notes.qv", "outside2.qld"}));
        EXPECT_EQ(x.code.saved.size(), c.saved);
        EXPECT_EQ(x.ladder.saved.size(), c.saved / 2);
    }
}

// A diagram opened from outside the project is listed with the project's
// changed files, and Save writes both.
TEST_F(Files, AFileFromOutsideTheProjectIsListedWithTheProjectsFiles) {
    OpenSavedProject();
    ladder.Add("/elsewhere/outside2.qld", true);
    screen.Add("/p/Panel.qfm", true);
    host.saveWindowAnswers = {kAnswerOk};
    commands->Exit();
    EXPECT_EQ(host.saveWindows.at(0).files, (Names{"outside2.qld", "Panel.qfm"}));
    EXPECT_EQ(ladder.saved, Names{"/elsewhere/outside2.qld"});
    EXPECT_EQ(screen.saved, Names{"/p/Panel.qfm"});
    EXPECT_TRUE(host.terminated);
}

// The project's own changes (its define tables) make it a changed file: it
// is listed, last, and Save writes the project file.
TEST_F(Files, TheProjectsOwnChangesAreAskedAbout) {
    for (int answer : {kAnswerOk, kAnswerNo}) {
        World x;
        x.OpenSavedProject();
        x.ladder.Add("/p/Main.qld", true);
        x.commands->Project().SetModified(true);
        x.host.saveWindowAnswers = {answer};
        EXPECT_TRUE(x.commands->CloseProject());
        EXPECT_EQ(x.host.saveWindows.at(0).files, (Names{"Main.qld", "Mixer.qpj"}));
        EXPECT_EQ(x.host.savedProjects, answer == kAnswerOk ? Names{"/p/Mixer.qpj"} : Names{});
        EXPECT_FALSE(x.project.ProjectOpen);
        EXPECT_FALSE(x.commands->Project().IsModified());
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

// A new file never changed goes without a question and without being
// written, whatever closes it; a changed one is asked about, and Save
// copies it into the project folder.
TEST_F(Files, ANewFileNeverChangedGoesUnasked) {
    const std::string projectDir = dir + "project";
    fs::create_directories(projectDir);
    host.currentFolder = projectDir;
    state.TempFolders = {dir + "temp/"};
    OpenSavedProject();
    const std::string fresh = Write("temp/untitled1.qld", ""), edited = Write("temp/untitled2.qld", "x");
    project.AddFileWithState(fresh, true);
    project.AddFileWithState(edited, true);
    ladder.Add(fresh, false);
    // File > Close in the Ladder window: the diagram goes, nothing asked or written.
    host.front = Window::Ladder;
    commands->Close();
    EXPECT_EQ(ladder.TabCount(), 0);
    EXPECT_TRUE(host.boxes.shown.empty());
    EXPECT_FALSE(fs::exists(projectDir + "/untitled1.qld"));
    EXPECT_TRUE(host.savedProjects.empty());

    // Closing the project: the untouched one is not listed, the changed one is.
    ladder.Add(fresh, false);
    ladder.Add(edited, true);
    host.saveWindowAnswers = {kAnswerOk};
    EXPECT_TRUE(commands->CloseProject());
    EXPECT_EQ(host.saveWindows.at(0).files, Names{"untitled2.qld"});
    EXPECT_FALSE(fs::exists(projectDir + "/untitled1.qld"));
    EXPECT_TRUE(fs::exists(projectDir + "/untitled2.qld"));
    EXPECT_EQ(ladder.saved, Names{projectDir + "/untitled2.qld"});
}

// File > Close closes the document in front, whichever window holds it, with
// its own question.
TEST_F(Files, CloseClosesTheDocumentInFront) {
    code.Add("/p/pump.qv", true);
    ladder.Add("/p/Main.qld", true);
    screen.Add("/p/Panel.qfm", false);
    host.front = Window::Ladder;
    host.boxes.answers = {kAnswerNo};
    commands->Close();
    EXPECT_EQ(host.boxes.Lines(), Names{"Save|Save changes to Main.qld?"});
    EXPECT_EQ(ladder.TabCount(), 0);
    EXPECT_EQ(code.TabCount(), 1);
    host.front = Window::Screen;
    commands->Close();
    EXPECT_EQ(screen.TabCount(), 0);
    host.front = Window::Code;
    host.boxes.answers = {kAnswerCancel};
    commands->Close();
    EXPECT_EQ(code.TabCount(), 1);
    host.front = Window::None;
    commands->Close();  // no window in front: nothing
    EXPECT_EQ(code.TabCount(), 1);
}

// No to saving a project the wizard made and nobody saved drops what was
// not saved, and removes the wizard's folder only when it is empty: a file
// the user saved there stays, and so do the files the user put there.
TEST_F(Files, NeverSavedWizardProjectAnsweredNo) {
    const std::string folder = dir + "NewMixer";
    fs::create_directories(folder);
    fs::create_directories(dir + "temp");
    state.TempFolders = {dir + "temp/"};
    const std::string saved = Write("temp/NewMixer.qv", "STATE 0:");
    const std::string unsaved = Write("temp/Main.qld", "");
    wizard.ProjectName = "NewMixer";
    wizard.ProjectFolder = folder;
    host.currentFolder = folder;
    project.ProjectOpen = true;
    project.OutputName = dir + "temp/NewMixer.hex";
    project.AddFileWithState(saved, true);
    project.AddFileWithState(unsaved, true);
    commands->ProjectOpened();
    code.Add(saved, false);
    ladder.Add(unsaved, false);
    // The user saves the source (Ctrl+S): it is copied into the folder.
    host.front = Window::Code;
    code.active = 0;
    commands->Save();
    ASSERT_TRUE(fs::exists(folder + "/NewMixer.qv"));
    host.saveWindowAnswers = {kAnswerNo};

    EXPECT_TRUE(commands->FormCloseQuery());
    EXPECT_EQ(host.saveWindows.at(0).caption, "Do you want to save this project?");
    EXPECT_EQ(host.saveWindows.at(0).projectLine, "Files on NewMixer");
    EXPECT_EQ(host.saveWindows.at(0).files, (Names{"Main.qld", "NewMixer.qpj"}));
    EXPECT_EQ(code.TabCount() + ladder.TabCount(), 0);
    EXPECT_TRUE(fs::exists(folder + "/NewMixer.qv")) << "the file the user saved stays";
    EXPECT_FALSE(fs::exists(folder + "/Main.qld"));
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(host.boxes.shown.empty());

    // An empty folder goes; one that holds anything, or a link, stays.
    const std::string other = dir + "Other";
    fs::create_directories(other);
    Write("Other/a.qv", "a");
    commands->RemoveWizardFolder(other);
    EXPECT_TRUE(fs::exists(other + "/a.qv"));
    fs::remove(other + "/a.qv");
    commands->RemoveWizardFolder(other);
    EXPECT_FALSE(fs::exists(other));
    fs::create_directories(dir + "real");
    fs::create_directory_symlink(dir + "real", dir + "linked");
    commands->RemoveWizardFolder(dir + "linked");
    EXPECT_TRUE(fs::exists(dir + "real"));
    EXPECT_TRUE(fs::is_symlink(dir + "linked"));
}

// Save for a project never saved writes its new files into its folder and
// the project file there; nothing is asked afterwards.
TEST_F(Files, SavingANeverSavedProjectWritesItsNewFiles) {
    const std::string folder = dir + "Tank";
    fs::create_directories(folder);
    fs::create_directories(dir + "temp");
    state.TempFolders = {dir + "temp/"};
    const std::string source = Write("temp/Tank.qv", "STATE 0:");
    wizard.ProjectName = "Tank";
    wizard.ProjectFolder = folder;
    host.currentFolder = folder;
    project.ProjectOpen = true;
    project.OutputName = dir + "temp/Tank.hex";
    project.AddFileWithState(source, true);
    commands->ProjectOpened();
    code.Add(source, false);
    host.saveWindowAnswers = {kAnswerOk};
    EXPECT_TRUE(commands->FormCloseQuery());
    EXPECT_EQ(host.saveWindows.at(0).files, (Names{"Tank.qv", "Tank.qpj"}));
    EXPECT_TRUE(fs::exists(folder + "/Tank.qv"));
    EXPECT_EQ(host.savedProjects, Names{folder + "/Tank.qpj"});
}

// The names of the new files of a project closed are not written into the
// next project's file.
TEST_F(Files, NothingOfAClosedProjectIsLeftForTheNext) {
    OpenSavedProject();
    state.NewFileNames = {"NewSource", "untitled1"};
    state.InvisibleFiles = {"untitled1.qfm"};
    EXPECT_TRUE(commands->CloseProject());
    EXPECT_TRUE(state.NewFileNames.empty());
    EXPECT_TRUE(state.InvisibleFiles.empty());
}

// A copy into the project folder that fails is said, and the close stops
// there: the tab, its edits and the project stay.
TEST_F(Files, AFailedCopyIsReportedAndStopsTheClose) {
    host.currentFolder = dir + "no/such/folder";
    OpenSavedProject();
    const std::string temp = Write("NewSource.qv", "x");
    project.SetFileState(project.AddFileWithState(temp, true), '3');
    code.Add(temp, true);
    host.saveWindowAnswers = {kAnswerOk};
    host.boxes.answers = {kAnswerOk};
    EXPECT_FALSE(commands->CloseProject());
    EXPECT_EQ(host.boxes.Lines(), Names{"Error|Could not save file.\n\nCannot write '" + dir +
                                        "no/such/folder/NewSource.qv': the folder it goes into is not there (No such file or directory)."});
    EXPECT_EQ(code.TabCount(), 1);
    EXPECT_TRUE(code.IsModified(0));
    EXPECT_TRUE(code.saved.empty());
    EXPECT_TRUE(project.ProjectOpen);
    EXPECT_EQ(host.log.back(), "project controls");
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
    commands->SaveAllFiles();
    EXPECT_EQ(host.boxes.Lines(), Names{"Error|Could not save file.\n\nCannot write '" + dir +
                                        "no/such/folder/NewSource.qv': the folder it goes into is not there (No such file or directory)."});
    EXPECT_TRUE(host.savedProjects.empty());
    EXPECT_TRUE(code.saved.empty());
}

TEST_F(Files, CancelKeepsTheProject) {
    OpenSavedProject();
    code.Add("/p/a.qv", true);
    code.Add("/p/b.qv", true);
    host.saveWindowAnswers = {kAnswerCancel};
    EXPECT_FALSE(commands->CloseProject());
    EXPECT_EQ(code.TabCount(), 2);
    EXPECT_TRUE(project.ProjectOpen);
    EXPECT_EQ(project.EntryCount(), 3);
    // The project is still open: its menu, tree and tab set stay.
    EXPECT_EQ(host.log.back(), "project controls");
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "no-project controls"), 0);

    // Without a project, a Cancel leaves the no-project state as it was.
    project.ProjectOpen = false;
    world.documents.Unregister(commands->Project());
    host.log.clear();
    host.saveWindowAnswers = {kAnswerCancel};
    EXPECT_FALSE(commands->CloseProject());
    EXPECT_EQ(host.log.back(), "no-project controls");
}

TEST_F(Files, FirstSaveAllRunsTwice) {
    OpenSavedProject();
    ladder.Add("/p/Main.qld", true);
    code.Add("/p/pump.qv", true);
    screen.Add("/p/Panel.qfm", true);
    commands->SaveAllFiles(Window::Ladder);
    EXPECT_EQ(ladder.saved, Names{"/p/Main.qld"});
    EXPECT_EQ(code.saved, Names{"/p/pump.qv"});
    EXPECT_EQ(screen.saved, Names{"/p/Panel.qfm"});
    EXPECT_EQ(host.status2, " Saved.");
    EXPECT_EQ(host.savedProjects, (Names{"/p/Mixer.qpj", "/p/Mixer.qpj"}));
    EXPECT_EQ(host.front, Window::Ladder);
    commands->SaveAllFiles();
    EXPECT_EQ(host.savedProjects.size(), 3u);
    EXPECT_FALSE(commands->Project().IsModified());
}

TEST_F(Files, SaveAllStopsBeforeCodeWhenADiagramWasNotSaved) {
    OpenSavedProject();
    ladder.Add("", true);  // unnamed diagram; its save dialog is cancelled
    code.Add("/p/pump.qv", true);
    host.saveNames = {"", ""};
    commands->SaveAllFiles();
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
    commands->SaveAllFiles();
    EXPECT_EQ(ladder.saved, Names{"/p/Main.qld"});
    EXPECT_FALSE(ladder.IsModified(0));
    EXPECT_TRUE(code.saved.empty());
    EXPECT_TRUE(code.IsModified(0));
    EXPECT_TRUE(screen.saved.empty());
    EXPECT_TRUE(screen.IsModified(0));
    EXPECT_TRUE(host.savedProjects.empty());
}

TEST_F(Files, SaveAllNamesANeverSavedProjectInTheWizardFolder) {
    project.ProjectOpen = true;
    project.OutputName = "/tmp/qelmo/Tank.hex";
    wizard.ProjectFolder = "/home/u/Tank";
    commands->ProjectOpened();
    commands->SaveAllFiles();
    EXPECT_EQ(host.savedProjects.at(0), "/home/u/Tank/Tank.qpj");
    EXPECT_EQ(host.recentProjects.at(0), "/home/u/Tank/Tank.qpj");
}

TEST_F(Files, SaveSavesTheDocumentInFront) {
    code.Add("/p/pump.qv", true);
    ladder.Add("/p/Main.qld", true);
    host.front = Window::Ladder;
    commands->Save();
    EXPECT_EQ(ladder.saved.size(), 1u);
    EXPECT_TRUE(code.saved.empty());
    // No window in front: a never-saved project is offered its output name.
    host.front = Window::None;
    project.OutputName = "/tmp/qelmo/Tank.hex";
    host.saveNames = {"/home/u/Tank.qpj"};
    commands->Save();
    EXPECT_EQ(host.offeredNames.back(), "Tank.qpj");
    EXPECT_EQ(host.savedProjects, Names{"/home/u/Tank.qpj"});
    EXPECT_EQ(host.recentProjects, Names{"/home/u/Tank.qpj"});
}

// A new file saved with Save As is a file of the project from then on, where
// it was saved: its entry names it, it is no longer one to copy, and the
// project file says so at once.
TEST_F(Files, SaveAsOfANewFileEntersTheProject) {
    OpenSavedProject();
    const std::string temp = "/tmp/qelmo/untitled1.qld";
    project.AddFileWithState(temp, true);
    ladder.Add(temp, true);
    host.front = Window::Ladder;
    host.saveNames = {"/p/Line2.qld"};
    commands->SaveAs();
    // Never saved: the dialog starts in the project's folder, not the temporary one.
    EXPECT_EQ(host.offeredNames.back(), "/p/untitled1.qld");
    EXPECT_EQ(ladder.saved, Names{"/p/Line2.qld"});
    const int entry = project.FindFile("/p/Line2.qld");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(project.GetFileState(entry), '1');
    EXPECT_FALSE(commands->IsFileToCopyIntoProject("/p/Line2.qld"));
    EXPECT_EQ(host.savedProjects, Names{"/p/Mixer.qpj"});
    // Nothing is left to ask about.
    commands->Exit();
    EXPECT_TRUE(host.saveWindows.empty());
    EXPECT_TRUE(host.terminated);
}

TEST_F(Files, SaveAsOntoAFileOpenInAnotherTab) {
    OpenSavedProject();
    code.Add("/p/pump.qv", false);
    code.Add("/p/valve.qv", false);
    code.active = 0;
    host.saveNames = {"/p/valve.qv"};
    commands->SaveAs();
    EXPECT_EQ(host.offeredNames.back(), "/p/pump.qv");  // in its own folder
    EXPECT_EQ(code.saved, std::vector<std::string>{"/p/valve.qv"});
    EXPECT_EQ(project.FindFile("/p/pump.qv"), -1);
    EXPECT_EQ(host.recentFiles, std::vector<std::string>{"/p/valve.qv"});
    ASSERT_EQ(code.TabCount(), 1);  // the renamed tab closed, the other one shown
    EXPECT_EQ(code.active, 0);
    EXPECT_EQ(code.opened, std::vector<std::string>{"/p/valve.qv"});
    // ... with nothing of its own left to write over it.
    EXPECT_FALSE(code.IsModified(0));
}

// The other tab has changes not saved: the user is asked before anything is
// written. No leaves everything as it was; Yes writes, and that tab drops
// its changes and shows the new text, so no later save writes over it.
TEST_F(Files, SaveAsOntoATabWithUnsavedChangesAsksFirst) {
    OpenSavedProject();
    for (int answer : {kAnswerNo, kAnswerYes}) {
        while (code.TabCount() > 0) code.RemoveTab(0);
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
        commands->SaveAllFiles();
        EXPECT_EQ(code.saved, std::vector<std::string>{"/p/valve.qv"}) << "Save All writes nothing over it";
    }
}

TEST_F(Files, SaveAsOfEachWindow) {
    OpenSavedProject();
    ladder.Add("/p/Main.qld", false);
    host.front = Window::Ladder;
    host.saveNames = {"/p/Main2.qld"};
    commands->SaveAs();
    EXPECT_EQ(commands->OldLadderName(), "/p/Main.qld");
    EXPECT_EQ(ladder.GetFileName(0), "/p/Main2.qld");
    EXPECT_EQ(ladder.saved, std::vector<std::string>{"/p/Main2.qld"});
    EXPECT_NE(project.FindFile("/p/Main2.qld"), -1);

    // A screen's set is written under the new name before the screen and its
    // project entry take it; a set that cannot be written renames nothing.
    screen.Add("/p/Panel.qfm", false);
    host.front = Window::Screen;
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

    host.front = Window::Code;  // no Code tab: nothing happens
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
    for (Window w : {Window::Ladder, Window::Screen}) {
        host.front = w;
        commands->Save();
        commands->SaveAs();  // no dialog is offered
    }
    EXPECT_TRUE(host.offeredNames.empty());
    EXPECT_EQ(ladder.GetFileName(0), "/p/Main.qld");
    EXPECT_NE(project.FindFile("/p/Main.qld"), -1);
    EXPECT_NE(project.FindFile("/p/Panel.qfm"), -1);
    code.Add("/p/pump.qv", true);
    commands->SaveAllFiles();
    EXPECT_EQ(code.saved, std::vector<std::string>{"/p/pump.qv"});
    EXPECT_TRUE(ladder.saved.empty() && screen.saved.empty());
    EXPECT_EQ(host.status2, "") << "no diagram is reported saved";
    EXPECT_EQ(host.savedProjects, (Names{"/p/Mixer.qpj", "/p/Mixer.qpj"}))  // the first Save All runs twice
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
    for (int answer : {kAnswerCancel, kAnswerNo, kAnswerOk}) {
        SCOPED_TRACE(answer);
        World x;
        x.state.NewFileNames = {"NewLadder"};
        x.state.InvisibleFiles = {"Panel.qfm"};
        x.OpenSavedProject();
        x.code.Add("/p/pump.qv", true);
        x.host.saveWindowAnswers = {answer};
        x.commands->CloseAll();
        EXPECT_EQ(x.project.ProjectOpen, answer == kAnswerCancel);
        EXPECT_EQ(x.state.NewFileNames.empty(), answer != kAnswerCancel);
        EXPECT_EQ(x.state.InvisibleFiles.empty(), answer != kAnswerCancel);
        EXPECT_EQ(x.code.saved, answer == kAnswerOk ? Names{"/p/pump.qv"} : Names{});
    }
}

// Close All of a project never saved, answered No, removes the folder the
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
        commands->ProjectOpened();
        host.saveWindowAnswers = {kAnswerNo};
        commands->CloseAll();
        EXPECT_FALSE(project.ProjectOpen);
        EXPECT_EQ(host.saveWindows.back().caption, "Do you want to save this project?");
    }
    EXPECT_EQ(testsupport::read_file(folder + "/Main.qv"), "keep");
    EXPECT_TRUE(fs::is_directory(dir + "target"));
    EXPECT_TRUE(fs::is_symlink(dir + "linked"));
    fs::remove(folder + "/Main.qv");
    wizard.ProjectFolder = folder;
    project.ProjectOpen = true;
    commands->ProjectOpened();
    host.saveWindowAnswers = {kAnswerNo};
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

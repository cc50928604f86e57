// The main window's file commands: Open, Save, Save As, Save Project As,
// Save All, Close, Close All, Exit, the close query with the list of
// modified files, closing a project, copying a file into the project folder,
// and reopening the recent entries. Plain logic over the project, the three
// child windows and a host that stands for the rest of the main window.
#pragma once

#include <string>
#include <vector>

#include "qelmo/project/projectfile.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/project/childwindow.h"

namespace qelmo {

// Save As onto a file that another tab shows with unsaved changes (after the file's name).
inline constexpr const char* kOpenWithChanges =
    " is open in another tab with changes that are not saved.\n"
    "Saving over it drops those changes. Save anyway?";

// What `TSaveWindow` shows.
struct SaveWindowContent {
    std::string caption;
    std::string projectLine;  // `Edit_ProjectName`
    std::vector<std::string> files;
};

// The new-project wizard's record of the project it last made.
struct NewProjectInfo {
    std::string ProjectName;
    std::string ProjectFolder;  // "" until the wizard created a folder
};

class FileCommandsHost {
public:
    virtual ~FileCommandsHost() = default;

    // Dialogs. Answers: 1 OK, 6 Yes, 7 No, 2 Cancel.
    virtual MessageBoxService& Messages() = 0;
    // `TSaveWindow` modally: 1 Save, 7 No, 2 Cancel.
    virtual int ShowSaveWindow(const SaveWindowContent& content) = 0;
    // Several existing files; `filterIndex` 1 Qelmo files, 2 projects.
    virtual bool OpenFilesDialog(int filterIndex, std::vector<std::string>& files) = 0;
    // The project save dialog offered `name`; true with the chosen name.
    virtual bool SaveProjectDialog(std::string& name) = 0;
    // The file save dialog offered `name`, its filter chosen by the name's extension.
    virtual bool SaveFileDialog(std::string& name) = 0;
    virtual std::string ApplicationTitle() const = 0;

    // The tab set `TabSet1`.
    virtual int SelectedTab() const = 0;  // -1 when none
    virtual std::string SelectedTabText() const = 0;
    virtual void SelectTab(int tab) = 0;

    // The rest of the main window.
    virtual void HideSaveButtons(bool hide) = 0;
    virtual bool CompileButtonVisible() const = 0;
    virtual void RefreshProjectTree() = 0;
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string GetCurrentFolder() const = 0;
    // Keeps whether the project manager is visible (`ProjManOn`).
    virtual void StoreProjManOn() = 0;
    // Closing a project, first steps: the project manager's pages, the
    // monitor grids reset and hidden, the watch list emptied.
    virtual void ResetMonitorView() = 0;
    // Closing a project, last steps: the Code window's page change, the
    // no-project controls, the active child maximised.
    virtual void ShowNoProjectControls() = 0;
    // A close cancelled with the project still open: its controls stay shown.
    virtual void ShowProjectControls() = 0;
    // Ends the program (File > Exit).
    virtual void Terminate() = 0;

    // The project file and the recent lists.
    virtual bool OpenProject(const std::string& fileName) = 0;
    virtual bool SaveProject(const std::string& fileName) = 0;
    virtual bool SaveProjectIfNamed() = 0;
    virtual void AddRecentProject(const std::string& path) = 0;
    virtual void AddRecentFile(const std::string& path) = 0;
};

class FileCommands {
public:
    FileCommands(VeskProject& project, ProjectFileState& state, const NewProjectInfo& wizard, ChildWindowOps& code,
                 ChildWindowOps& ladder, ChildWindowOps& screen, FileCommandsHost& host);

    void Open();                 // `SpeedButton2Click`
    void Save();                 // `Save1Click`
    void SaveAs();               // `SaveAs1Click`
    void SaveProjectAs();        // `SaveProjectAs1Click`
    void SaveAllButtonClick();
    void SaveAllFiles(int mode);
    void Close();                // `Close1Click`
    void CloseAll();             // `CloseAll1Click`
    void QuerySaveModified();    // the body of Close All with an open project
    bool CloseProject();
    bool CloseProjectForExit();
    // `FormCloseQuery`: true when the window may close.
    bool FormCloseQuery();
    void Exit();                 // `Exit1Click`
    void ReopenProject(const std::string& path);  // `reopenproj1Click`
    void ReopenFile(const std::string& path);     // `reopenfile1Click`
    // Opens a file in the window of its kind: a ladder diagram in the Ladder
    // window, a screen set in the Screen window, any other file in the Code
    // window. A screen set file that is not the Screen window's (another set
    // while one is open, or a file that is no screen entry of the open
    // project) opens as text in the Code window.
    void OpenByKind(const std::string& fileName);

    bool IsFileToCopyIntoProject(const std::string& fileName) const;
    // Also writes the project file (when the project has a name), so that
    // it names the copy from then on whatever the user answers later.
    int CopyFileIntoProjectFolder(const std::string& fileName);

    // The modified tabs of the three windows whose file-name part equals the
    // file-name part of a project entry, as the close query lists them.
    std::vector<std::string> ModifiedProjectFiles() const;
    // Drops what the IDE made in the folder the wizard made for a project
    // that was never saved: the files it copied there (none that was there
    // before), then the folder when nothing else is left in it. A file the
    // user put there stays, and with it the folder; no links are followed
    // and no sub-folders entered; a file that cannot be deleted is reported.
    void RemoveWizardFolder(const std::string& folder);

    // The ladder tab's name before the last Save As (`OldLadderName`).
    const std::string& OldLadderName() const { return oldLadderName_; }

private:
    enum class Window { Code, Ladder, Screen };
    class SaveServices;
    // Whether a screen set file opens in the Screen window (see `OpenByKind`).
    bool ScreenWindowTakes(const std::string& fileName) const;
    ChildWindowOps& W(Window w) const;
    int CloseProjectSteps(bool forExit);
    bool NeverSaved() const { return project_.FileName.empty(); }
    SaveWindowContent ProjectSaveWindow(std::vector<std::string> files) const;
    void CloseNeverSavedProject();
    // The step of the close queries for the modified files of an open
    // project: the answer of the project's save window. Ok saves them all and
    // closes the project (`closed`: whether it closed); No drops a project
    // that was never saved.
    int AskModifiedProjectFiles(const std::vector<std::string>& files, bool& closed);
    // The step of the close query and of Exit for modified tabs outside a
    // project (of the three windows): the answer of the dialog, or 7 when
    // nothing is modified.
    int AskModifiedCodeTabs(bool& closed);

    VeskProject& project_;
    ProjectFileState& state_;
    const NewProjectInfo& wizard_;
    ChildWindowOps& code_;
    ChildWindowOps& ladder_;
    ChildWindowOps& screen_;
    FileCommandsHost& host_;
    int openFilterIndex_ = 1;
    bool firstSaveAll_ = true;
    std::string oldLadderName_;
    // The files the copies into the project folder made (not replaced):
    // what a never-saved project's folder may lose.
    std::vector<std::string> madeFiles_;
};

}  // namespace qelmo

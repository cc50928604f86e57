// The main window's file commands: Open, Save, Save As, Save Project As,
// Save All, Close, Close All, Exit, the close query, closing a project,
// copying a file into the project folder, and reopening the recent entries.
// Plain logic over the project, the registry of open documents, the three
// child windows and a host that stands for the rest of the main window.
//
// Every command that closes anything closes documents through the
// registry's one question (`DocumentRegistry::Leave`): a tab, the document
// in front, or everything (another project, New Project, Close All, Exit,
// the window's close button). The project is a document too
// (`ProjectDocument`): its entries, options and define tables, written into
// the project file, listed while the project is open.
#pragma once

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "qelmo/project/childwindow.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/project/window.h"

namespace qelmo {

// Save As onto a file that another tab shows with unsaved changes (after the file's name).
inline constexpr const char* kOpenWithChanges =
    " is open in another tab with changes that are not saved.\n"
    "Saving over it drops those changes. Save anyway?";

// Save As of a later screen of a set onto the name of another screen of it (after the name).
inline constexpr const char* kScreenNameTaken = " is the name of another screen of this set.";

// What `TSaveWindow` shows.
struct SaveWindowContent {
    std::string caption;
    std::string projectLine;  // `Edit_ProjectName`
    std::vector<std::string> files;
    // Save is the default button; not when the list holds a file that was
    // damaged and repaired at load (saving would replace it): Cancel is then.
    bool saveIsDefault = true;
};

// The new-project wizard's record of the project it last made.
struct NewProjectInfo {
    std::string ProjectName;
    std::string ProjectFolder;  // "" until the wizard created a folder
};

// The folder a file dialog starts in when it saves or opens no file of its
// own (a file never saved, Open, Add File): the open project's; for a
// project never saved the folder the wizard made it in, and with none open
// that of the project opened or made last (`currentFolder`); "" before any.
std::string ProjectDialogFolder(const VeskProject& project, const std::string& currentFolder);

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

    // The child window in front (the one the tab set names), and bringing one in front.
    virtual Window FrontWindow() const = 0;
    virtual void SelectWindow(Window window) = 0;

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
    // Writes the project file `fileName` (the project takes that name); false
    // when it could not (said so).
    virtual bool SaveProject(const std::string& fileName) = 0;
    // Reads the project's own file again into the project (its text was written in a Code tab).
    virtual bool ReloadProject() = 0;
    // What a save of the project would write into its file now, made
    // without writing anything; false when there is none to give.
    virtual bool ProjectFileText(std::string& /*bytes*/) { return false; }
    virtual void AddRecentProject(const std::string& path) = 0;
    virtual void AddRecentFile(const std::string& path) = 0;
    // A termination signal that came meanwhile: `DocumentServices::AnswerSignal`.
    virtual bool AnswerPendingSignal() { return false; }
};

class FileCommands;

// The project as the registry lists it while it is open: its entries,
// options and define tables, written into the project file. It is modified
// once its define tables changed (or a save of the project is due), and
// always while the project was never saved; its file is then the one Save
// All makes in the wizard's folder. It depends on the project file as a
// Code tab may show it: what that tab writes, the project reads again.
class ProjectDocument : public Document {
public:
    explicit ProjectDocument(FileCommands& files) : files_(files) {}
    std::string FileName() const override;
    void SetFileName(const std::string&) override {}
    std::string Caption() const override;
    bool IsModified() const override;
    void SetModified(bool modified) override { modified_ = modified; }
    WriteResult Write(const std::string& fileName) override;
    bool Reload() override;
    std::string ChangedOnDiskQuestion() const override { return kProjectFileChanged; }
    std::string ChangedOnDiskCaption() const override { return "Save Project"; }
    // A project never saved has no file to come back to.
    bool CopyText(std::string& bytes) override;

private:
    FileCommands& files_;
    bool modified_ = false;
};

class FileCommands {
public:
    FileCommands(VeskProject& project, ProjectFileState& state, const NewProjectInfo& wizard,
                 DocumentRegistry& documents, const ChildWindows& windows, FileCommandsHost& host);

    void Open();                 // File > Open
    // Saves the document in front (with no window in front, a project never
    // saved gets its name).
    void Save();
    void SaveAs();
    // Save As with a later screen of a set in front: that screen takes the
    // chosen name (refused when another screen of the set has it), the set
    // is written, and the screen's project entry follows.
    void NameLaterScreen(ChildWindowOps& window, Document& set, int tab, const std::string& chosen);
    void SaveProjectAs();
    void SaveAllButtonClick();
    // Every document with something to save, then the project file; the
    // window `show` comes in front afterwards (None: the tab set stays).
    void SaveAllFiles(Window show = Window::None);
    // File > Close: the document in front, whichever window holds it.
    void Close();
    void CloseAll();
    // Closes every open document (asked about once) and the project; false
    // when the user kept them (everything is still open then).
    bool CloseProject();
    // The window's close button: true when the window may close.
    bool FormCloseQuery();
    void Exit();
    void ReopenProject(const std::string& path);  // an item of the recent projects
    void ReopenFile(const std::string& path);     // an item of the recent files
    // Opens a file in the window of its kind: a ladder diagram in the Ladder
    // window, a screen set in the Screen window, any other file in the Code
    // window. A screen set file that is not the Screen window's (another set
    // while one is open, or a file that is no screen entry of the open
    // project) opens as text in the Code window.
    void OpenByKind(const std::string& fileName);

    // The document in front: the active tab's of the window in front; null for none.
    Document* FrontDocument() const;

    // ---- The project's document ----
    // A project was opened or made: its document is listed.
    void ProjectOpened();
    // The project holds changes of its own (its define tables): a close asks about them.
    void ProjectChanged();
    ProjectDocument& Project() { return projectDocument_; }
    // The project file written through the registry (`SaveProjectIfNamed`;
    // with `namedOnly` false a project never saved is written into the
    // wizard's folder, as Save All does). True when written or nothing to write.
    bool WriteProject(bool namedOnly = true);
    // The file a project that was never saved gets at Save All.
    std::string NewProjectFile() const;
    // The name a save dialog is offered for `file` (`caption` for a document
    // without one): the file itself, so that the dialog starts in its
    // folder; a file never saved (untitled, or new in the temporary folder)
    // in the project's folder (`ProjectDialogFolder`).
    std::string SaveDialogName(const std::string& file, const std::string& caption) const;
    // The name the project save dialog is offered for a project never saved:
    // its file in the wizard's folder (`NewProjectFile`).
    std::string NewProjectDialogName() const;

    // ---- What the registry asks of the main window (`DocumentServices`) ----
    bool IsFileToCopyIntoProject(const std::string& fileName) const;
    // Also writes the project file (when the project has a name), so that
    // it names the copy from then on whatever the user answers later.
    int CopyFileIntoProjectFolder(const std::string& fileName);
    // The same without the copy: for a later screen of a set, which has no
    // file of its own (the set is written into its first screen's file).
    int MoveNameIntoProjectFolder(const std::string& fileName);
    // A file of the temporary folder, or the file of a project never saved.
    bool IsNewFile(const std::string& fileName) const;
    // `TSaveWindow` with the files about to close with changes.
    int AskToSaveList(const std::vector<ClosingFile>& files);

    // Removes the folder the wizard made for a project that was never saved,
    // once nothing is left in it: a file the user saved there, or put there,
    // stays, and with it the folder. No links are followed.
    void RemoveWizardFolder(const std::string& folder);

    // A window's document name before its last Save As ("" before any), and
    // that of the Ladder window's (`OldLadderName`).
    const std::string& OldName(Window window) const { return oldNames_[std::size_t(TabOfWindow(window))]; }
    const std::string& OldLadderName() const { return OldName(Window::Ladder); }

private:
    friend class ProjectDocument;
    // Whether a set's file opens in `window`, the window of sets (see `OpenByKind`).
    bool SetWindowTakes(Window window, const std::string& fileName) const;
    ChildWindowOps& W(Window w) const { return windows_.Of(w); }
    // The documents of a window's tabs, in tab order.
    std::vector<Document*> WindowDocuments(Window w) const;
    // Every open document leaves through the one question; then the project
    // closes (`forExit`: the resets a program that goes on needs are left out).
    bool CloseEverything(bool forExit);
    // A project with nothing to save still keeps, in its file, the tabs open
    // as it closes with their carets and bookmarks: the next session starts
    // where this one ends. Written unasked, only when the close asks nothing,
    // and only over the file as the project last read or wrote it (another
    // program's change, or a file that cannot be written, is left alone).
    void KeepWorkspace();
    bool NeverSaved() const { return project_.FileName.empty(); }
    int IntoProjectFolder(const std::string& fileName, bool copy);

    VeskProject& project_;
    ProjectFileState& state_;
    const NewProjectInfo& wizard_;
    DocumentRegistry& documents_;
    const ChildWindows& windows_;
    FileCommandsHost& host_;
    ProjectDocument projectDocument_;
    int openFilterIndex_ = 1;
    bool firstSaveAll_ = true;
    std::array<std::string, std::size(kChildWindowRows)> oldNames_;
};

// The registry's services as the main window gives them: its message boxes
// and save dialog, and the file commands' rules for the project folder, new
// files and the list of files to save. `Bind` names the file commands once
// they exist (null again before they go).
class FileServices : public DocumentServices {
public:
    explicit FileServices(FileCommandsHost& host) : host_(host) {}
    void Bind(FileCommands* files) { files_ = files; }
    MessageBoxService& Messages() override { return host_.Messages(); }
    bool NameDialog(std::string& fileName) override {
        std::string offered = files_ ? files_->SaveDialogName({}, fileName) : fileName;
        if (!host_.SaveFileDialog(offered)) return false;
        fileName = offered;
        return true;
    }
    bool IsFileToCopyIntoProject(const std::string& f) override { return files_ && files_->IsFileToCopyIntoProject(f); }
    int CopyFileIntoProjectFolder(const std::string& f) override {
        return files_ ? files_->CopyFileIntoProjectFolder(f) : kAnswerNo;
    }
    bool IsNewFile(const std::string& f) const override { return files_ && files_->IsNewFile(f); }
    int AskToSaveList(const std::vector<ClosingFile>& files) override {
        return files_ ? files_->AskToSaveList(files) : kAnswerCancel;
    }
    bool AnswerSignal() override { return host_.AnswerPendingSignal(); }

private:
    FileCommandsHost& host_;
    FileCommands* files_ = nullptr;
};

}  // namespace qelmo

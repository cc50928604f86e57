// The main window seen through the interfaces of its neighbours: the Code
// window's host, the search dialog's, the Code window as the file commands
// see it, the file commands' host, the project file's workspace, the
// membership commands' host, and the tool bar for the large/small button
// record. Each host is handed the frame (`ShellFrame`), the state, the
// registry, its own panels and the few of the window's services
// (mainservices.h) it asks when it is made, never the window.
#pragma once

#include <QString>
#include <string>

#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/childwindow.h"
#include "qelmo/project/membership.h"
#include "qelmo/shell/filecommands.h"
#include "qelmo/shell/forms/mainservices.h"
#include "qelmo/shell/toolbarinfo.h"

class QAction;
class QDockWidget;
class QMdiSubWindow;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace qelmo {

class DesktopOpener;
class LadderWindowService;
class ScreenWindowService;
class ShellFrame;
class TNewFile;
class TProjectOptionsForm;
class TTextEditForm;
struct IdeState;

// The main window's widgets the Code window's host works on.
struct CodeWindowPanels {
    QWidget* findPanel = nullptr;      // the tool bar's find box, shown while the Code window is in front
    QWidget* screenPalette = nullptr;  // the tool bar's palettes, hidden then
    QWidget* ladderPalette = nullptr;
    QLineEdit* cutText = nullptr;      // the hidden find box, which keeps the text cut last
    QMenu* languageMenu = nullptr;     // Syntax Highlighting, whose items' tags are their LanguageMenuItem
    std::string configFolder;          // the program's config folder, with its separator at the end
    ClosedFileList* closedFiles = nullptr;  // the project's record of the files closed
    // The main window's services the Code window asks.
    WindowLayout* layout = nullptr;
    ProjectSteps* project = nullptr;
    MainParts* parts = nullptr;
};

class CodeHostAdapter : public TextEditHost {
public:
    CodeHostAdapter(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents, const CodeWindowPanels& panels)
        : frame_(frame), ide_(ide), documents_(documents), p_(panels) {}
    MessageBoxService& Messages() override;
    DialogService& Dialogs() override;
    DocumentRegistry& Documents() override;
    QString StatusText(int panel) const override;
    void SetStatusText(int panel, const QString& text) override;
    void SetCodeTabText(const QString& text) override;
    void SelectCodeTab() override;
    void CodeWindowActivated() override;
    void RememberActiveEditor(TFifSynEdit* editor) override;
    void CheckLanguageMenu(LanguageMenuItem item) override;
    void StoreSidebarVisibility(bool visible) override;
    QString ApplicationTitle() const override;
    bool StartFailed() const override;
    const EditorOptions& Options() const override;
    int ProjectTabSizeOverride() const override;
    std::string TempFolder() const override;
    QString ShortenPath(const std::string& path, int limit) const override;
    bool IsFileToCopyIntoProject(const std::string& fileName) override;
    bool IsProjectSourceFile(const std::string& fileName) override;
    ClosedFileList* ClosedFileInfos() override;
    std::string ConfigFolder() const override;
    bool HintCategoryOn(int category) const override;
    void SetHintCategoryOn(int category, bool on) override;
    bool IsProjectFile(const std::string& fileName) const override;
    void AddFileToProject(const std::string& fileName) override;
    bool OpenWithDesktop(const std::string& fileName, std::string& error) override;
    QLineEdit* FocusedSearchField() const override;
    void KeepCutText(const std::string& text) override;

private:
    ShellFrame& frame_;
    const IdeState& ide_;
    DocumentRegistry& documents_;
    const CodeWindowPanels p_;
};

// The search-and-replace dialog's view of the main window.
class SearchHostAdapter : public SearchFormHost {
public:
    SearchHostAdapter(ShellFrame& frame, LadderWindowService& ladder, TTextEditForm& code)
        : frame_(frame), ladder_(ladder), code_(code) {}
    TFifSynEdit* ActiveCodeEditor() override;
    bool LadderTabActive() override;
    bool LadderPageOpen() override;
    LadderSearchLine LadderSearchNext(const std::string& text) override;
    void LadderClearSearchMarks() override;
    void SetSearchStatus(const std::string& text) override;
    void SetSearchLine(TFifSynEdit* editor, int line) override;
    const EditorOptions& Options() const override;
    MessageBoxService& Messages() override;

private:
    ShellFrame& frame_;
    LadderWindowService& ladder_;
    TTextEditForm& code_;
};

class CodeWindowOps : public ChildWindowOps {
public:
    explicit CodeWindowOps(TTextEditForm& code) : c_(code) {}
    int TabCount() const override;
    std::string GetFileName(int tab) const override;
    int ActiveTab() const override;
    void ActivateTab(int tab) override;
    void OpenFile(const std::string& fileName) override;
    Document* TabDocument(int tab) override;
    void RemoveTab(int tab) override;
    std::string CursorText() const override;
    void BeginTabBatch() override;
    void EndTabBatch() override;
    // A tab's place is its editor's state (caret, top line, left column,
    // bookmarks), put back on the active editor of a file opened again.
    bool PlaceOfTab(int tab, TabPlace& place) const override;
    void OpenAtPlace(const std::string& fileName, const TabPlace& place) override;
    void ShowCurrentFile(const std::string& fileName) override { OpenFile(fileName); }

private:
    TTextEditForm& c_;
};

// The main window's services the file commands ask.
struct FilesPanels {
    bool* projManOn = nullptr;  // the setting that keeps whether the project manager is shown
    ProjectSteps* project = nullptr;
    WindowLayout* layout = nullptr;
    MainParts* parts = nullptr;
    ProgramSession* session = nullptr;
};

class FilesHostAdapter : public FileCommandsHost {
public:
    FilesHostAdapter(ShellFrame& frame, const IdeState& ide, const FilesPanels& panels)
        : frame_(frame), ide_(ide), p_(panels) {}
    MessageBoxService& Messages() override;
    int ShowSaveWindow(const SaveWindowContent& content) override;
    bool OpenFilesDialog(int filterIndex, std::vector<std::string>& files) override;
    bool SaveProjectDialog(std::string& name) override;
    bool SaveFileDialog(std::string& name) override;
    Window FrontWindow() const override;
    void SelectWindow(Window window) override;
    void HideSaveButtons(bool hide) override;
    bool CompileButtonVisible() const override;
    void RefreshProjectTree() override;
    void SetStatusText(int panel, const std::string& text) override;
    void SetCaption(const std::string& caption) override;
    std::string GetCurrentFolder() const override;
    void StoreProjManOn() override;
    void ResetMonitorView() override;
    void ShowNoProjectControls() override;
    void ShowProjectControls() override;
    void Terminate() override;
    bool OpenProject(const std::string& fileName) override;
    bool SaveProject(const std::string& fileName) override;
    bool ReloadProject() override;
    bool ProjectFileText(std::string& bytes) override;
    void AddRecentProject(const std::string& path) override;
    void AddRecentFile(const std::string& path) override;
    bool AnswerPendingSignal() override;

private:
    ShellFrame& frame_;
    const IdeState& ide_;
    const FilesPanels p_;
};

// The main window's parts the project file's workspace reads and sets.
struct WorkspacePanels {
    TTextEditForm* code = nullptr;                  // the Code window
    QDockWidget* projectManager = nullptr;          // the docking panel of the pages
    QTabWidget* projectPages = nullptr;
    TProjectOptionsForm* projectOptions = nullptr;  // keeps the reopen value
    QAction* dockLeft = nullptr;                    // the menu's two sides of the project manager
    QAction* dockRight = nullptr;
    // The main window's services the project file asks.
    WindowLayout* layout = nullptr;
    ProjectSteps* project = nullptr;
};

class WorkspaceAdapter : public ProjectWorkspace {
public:
    WorkspaceAdapter(ShellFrame& frame, IdeState& ide, const ChildWindows& windows, ScreenWindowService& screen,
                     const WorkspacePanels& panels)
        : frame_(frame), ide_(ide), windows_(windows), screen_(screen), p_(panels) {}
    Window SelectedWindow() const override;
    void SelectWindow(Window window) override;
    int TabCount(Window window) const override;
    std::string TabFile(Window window, int tab) const override;
    bool PlaceOfTab(Window window, int tab, TabPlace& place) const override;
    int ActiveTab(Window window) const override;
    void OpenAtPlace(Window window, const std::string& fileName, const TabPlace& place) override;
    void ShowCurrentFile(Window window, const std::string& fileName) override;
    void OpenCodeFile(const std::string& fileName) override;
    void LoadScreenSet(const std::string& fileName) override;
    std::vector<std::string> CodeHintFiles() const override;
    ProjectManagerPlacement GetProjectManagerPlacement() const override;
    int ProjectManagerPage() const override;
    void ApplyProjectManagerPlacement(const ProjectManagerPlacement& p) override;
    void UndockedSize(int& w, int& h) const override;
    void SetAlignMenuChecks(bool left) override;
    void AlignProjectManager(bool left) override;
    bool ToolbarVisible() const override;
    void SetToolbarVisible(bool visible) override;
    int CodeWindowState() const override;
    void SetCodeWindowState(int state) override;
    void CodeWindowBounds(int& l, int& t, int& w, int& h) const override;
    void SetCodeWindowBounds(int l, int t, int w, int h) override;
    void AddRecentProject(const std::string& path) override;
    void SetCurrentFolder(const std::string& folder) override;
    void ApplyEditorOptions() override;
    void RefreshProjectTree() override;
    void ShowProjectControls() override;
    void SetCaption(const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    void SetBusyCursor(bool busy) override;
    std::optional<int> ReopenFilesValue() const override;
    void SetReopenFiles(int value) override;
    MessageBoxService& Messages() override;

private:
    TTextEditForm& Code() const { return *p_.code; }
    ShellFrame& frame_;
    IdeState& ide_;
    const ChildWindows& windows_;
    ScreenWindowService& screen_;
    const WorkspacePanels p_;
};

// The main window's parts and services the membership commands ask.
struct MembershipPanels {
    TNewFile* newFile = nullptr;  // the dialog that asks a new file's name
    ProjectSteps* project = nullptr;
    MainParts* parts = nullptr;
};

// (mainproject.cpp)
class MembershipHostAdapter : public MembershipHost {
public:
    MembershipHostAdapter(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                          const MembershipPanels& panels)
        : frame_(frame), ide_(ide), documents_(documents), p_(panels) {}
    MessageBoxService& Messages() override;
    bool AskNewFileName(const std::string& caption, const std::string& proposed, int kind, const std::string& extension,
                        std::string& name) override;
    bool OpenFilesDialog(const std::string& title, const std::string& filter, std::vector<std::string>& files) override;
    void ShowNodeTarget(bool switchTab, int code) override;
    void RefreshProjectTree() override;
    void ExpandDocumentation() override;
    bool SaveProjectIfNamed() override;
    void ProjectChanged() override;
    bool CloseDocuments(const std::vector<Document*>& documents) override;
    void AddRecentFile(const std::string& path) override;
    std::string TempFolder() const override;
    std::string CurrentFolder() const override;

private:
    ShellFrame& frame_;
    const IdeState& ide_;
    DocumentRegistry& documents_;
    const MembershipPanels p_;
};

class QtButtonAdapter : public ToolButtonLike {
public:
    explicit QtButtonAdapter(QToolButton* b) : b_(b) {}
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    int Width() const override;
    void SetWidth(int width) override;
    QToolButton* Button() const { return b_; }

private:
    QToolButton* b_;
};

class QtToolBarAdapter : public ToolBarLike {
public:
    QtToolBarAdapter(QWidget* bar, QWidget* panel) : bar_(bar), panel_(panel) {}
    int ButtonHeight() const override { return buttonHeight_; }
    void SetButtonHeight(int height) override;
    void SetHeight(int height) override;

private:
    QWidget* bar_;
    QWidget* panel_;
    int buttonHeight_ = 46;
};

}  // namespace qelmo

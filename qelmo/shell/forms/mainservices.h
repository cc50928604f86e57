// The main window's services as its hosts see them, besides the frame
// (`ShellFrame`): the open project, the window's bars and panels, the
// palettes' buttons and the Tools items, the parts made after the hosts, and
// the program's session. The window answers each; a host is handed the few
// it needs when it is made, so what it may ask for stays written here.
// Every call is made while the host runs, never while it is made: the parts
// a service reaches (the Code window, the file commands, the monitor) may be
// made after the host.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "qelmo/ladder/ladderhost.h"
#include "qelmo/project/window.h"

class QAction;
class QLineEdit;
class QMdiSubWindow;
class QPoint;
class QToolButton;

namespace qelmo {

class ChildWindowOps;
class DesktopOpener;
class FileCommands;
class TFifSynEdit;
class TTextEditForm;
struct SaveWindowContent;
struct ScreenFieldKind;

// The open project as the main window keeps it: its file, its entries, its
// tree and the recent lists.
class ProjectSteps {
public:
    virtual bool OpenProject(const std::string& fileName) = 0;
    virtual bool SaveProject(const std::string& fileName) = 0;
    // The project file read again from disk; false when it cannot be.
    virtual bool ReloadProject() = 0;
    // The project file written through the registry, when the project has a name.
    virtual bool SaveProjectIfNamed() = 0;
    // The text a save of the project would write into its file now (nothing is written).
    virtual std::string ProjectFileText() = 0;
    // The project's folders and output as a new project has them, the
    // compiler bound again and the tree rebuilt.
    virtual void ResetProjectDefaults() = 0;
    // Closing a project: the project manager's pages as they start, the
    // watch list emptied and the monitor closed.
    virtual void ResetMonitorView() = 0;
    // The Code tabs of project entries still to be copied into the project
    // folder take the modified flag the project keeps for them.
    virtual void SyncEditorEntryFlags() = 0;
    // Whether a file is one of the project's entries, any kind / a source file.
    virtual bool FindProjectFile(const std::string& name) const = 0;
    virtual bool FindProjectSourceFile(const std::string& name) const = 0;
    // Adds a file as the Code window's Add To Project does; its entry index.
    virtual int AddDocumentationFile(const std::string& file) = 0;
    // The project tree rebuilt from the project's entries.
    virtual void RefreshProjectTree() = 0;
    // The next rebuild of the project tree expands its Documentation group.
    virtual void ExpandDocumentation() = 0;
    // The project manager shows the tree node of a code; `switchTab` brings
    // its page in front.
    virtual void ShowNodeTarget(bool switchTab, int code) = 0;
    virtual void AddRecentProject(const std::string& path) = 0;
    virtual void AddRecentFile(const std::string& path) = 0;

protected:
    ~ProjectSteps() = default;
};

// The main window's title, tool bar, project manager, output panel and MDI
// area, as the commands that show and hide them leave them.
class WindowLayout {
public:
    // The window's own title (without the maximised child's caption).
    virtual void SetTitle(const std::string& title) = 0;
    // The tool bar, the menus and the tab set as an open project / no project has them.
    virtual void ShowProjectControls() = 0;
    virtual void ShowNoProjectControls() = 0;
    virtual void HideSaveButtons(bool hide) = 0;
    // Whether the tool bar shows the Compile button.
    virtual bool CompileButtonVisible() const = 0;
    // The tool bar's build buttons and the find and palette panels after them.
    virtual void LayOutToolBar() = 0;
    virtual bool ToolbarShown() const = 0;
    // Shows or hides the tool bar / the project manager / the compiler
    // output panel as its command does.
    virtual void ToggleToolbar() = 0;
    virtual bool ProjectManagerShown() const = 0;
    virtual void ToggleProjectManager() = 0;
    virtual void ToggleOutputPanel() = 0;
    // The project manager's width, docked or floating / docked only.
    virtual void ProjManDockWidthTo(int width) = 0;
    virtual void SetProjectManagerDockedWidth(int width) = 0;
    // The project manager on the side the state keeps (`force`: even when it is there).
    virtual void AlignProjectManager(bool force) = 0;
    // The project manager shows the Ladder window's page.
    virtual void ShowLadderPage() = 0;
    // The value column of the project manager's grids takes the width left.
    virtual void FitProjectManagerGrids() = 0;
    // The hint window over a property grid; an empty text hides it.
    virtual void ShowPropertyHint(const QString& name, const QString& text, const QPoint& at) = 0;
    // The menu's check and the setting follow the Code window's sidebar.
    virtual void CodeSidebarShown(bool visible) = 0;
    // The MDI area's sub-window that holds the Code window.
    virtual QMdiSubWindow* CodeSubWindow() const = 0;
    // Maximises a child window and leaves the one in front there.
    virtual void MaximizeBehind(QMdiSubWindow* sub) = 0;

protected:
    ~WindowLayout() = default;
};

// The buttons of the palettes and the Tools menu's items, as the window
// holds them now; null when there is none.
class ToolParts {
public:
    virtual QToolButton* PaletteButton(LadderTool tool) const = 0;
    virtual QToolButton* LadderPointerButton() const = 0;
    virtual QToolButton* FieldButton(const ScreenFieldKind& kind) const = 0;
    // The Tools menu's item n (1-based).
    virtual QAction* ToolsMenuItem(int n) const = 0;

protected:
    ~ToolParts() = default;
};

// The window's parts made after the hosts.
class MainParts {
public:
    // The Code window itself.
    virtual TTextEditForm& CodeWindow() = 0;
    virtual FileCommands& Files() = 0;
    // Opens files with the desktop's program and says so when there is none.
    virtual DesktopOpener& Desktop() = 0;
    // A child window's tabs (None: the Code window's).
    virtual ChildWindowOps& Child(Window window) = 0;
    // The search-and-replace dialog's field with the focus while the dialog
    // is open; null otherwise.
    virtual QLineEdit* FocusedSearchField() const = 0;
    // The editor the search commands work on; null when no page is open.
    virtual void RememberSearchEditor(TFifSynEdit* editor) = 0;
    // The monitor's value of an operand while it polls; none otherwise.
    virtual std::optional<std::string> LiveValue(const std::string& operand) const = 0;

protected:
    ~MainParts() = default;
};

// The program's run: the question before it ends and its end.
class ProgramSession {
public:
    // Asks which of the modified files to save: 1 Save, 7 No, 2 Cancel.
    virtual int ShowSaveWindow(const SaveWindowContent& content) = 0;
    // Ends the program (File > Exit); the settings are kept as the window closes.
    virtual void Terminate() = 0;
    // A termination signal that came meanwhile: the copies of the changes
    // are kept and the program ends; true then.
    virtual bool AnswerPendingSignal() = 0;

protected:
    ~ProgramSession() = default;
};

}  // namespace qelmo

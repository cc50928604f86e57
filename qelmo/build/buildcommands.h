// The main window's build commands: Compile, Make, Rebuild and Run, the
// preparation of the compile-request flags, the build summary in the status
// bar with the rule that shows the output panel, and the jump from a message
// row to the place it names (a line of a text file in the Code window, a
// rung cell of a diagram in the Ladder window, a screen of the set in the
// Screen window).
//
// The commands reach the main window through `BuildCommandsWindow` and the
// build dialog through `BuildDialogRunner`, so they are tested with fakes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qelmo/project/messagebox.h"
#include "qelmo/project/window.h"

namespace qelmo {

class VeskProject;
struct BuildOptions;

// What the commands need of the main window and its Code and Ladder windows.
class BuildCommandsWindow {
public:
    virtual ~BuildCommandsWindow() = default;

    virtual VeskProject& Project() = 0;
    virtual BuildOptions& Options() = 0;
    // The per-user temporary folder, ending in a separator.
    virtual std::string TempFolder() const = 0;
    virtual MessageBoxService& Messages() = 0;

    // The Code window's pages (indexes from 0).
    virtual int CodeTabCount() const { return 0; }
    virtual int ActiveCodeTab() const { return -1; }
    virtual std::string CodeTabFile(int /*tab*/) const { return {}; }
    // The page's title (`GetTabTitle`).
    virtual std::string CodeTabTitle(int /*tab*/) const { return {}; }
    virtual bool CodeTabModified(int /*tab*/) const { return false; }
    virtual void SetCodeTabModified(int /*tab*/, bool /*modified*/) {}
    // The editor's `WasModified` flag.
    virtual bool CodeTabWasModified(int /*tab*/) const { return false; }
    virtual int SaveCodeTab(int /*tab*/) { return kAnswerNo; }
    // Writes the page's text into `file`; false with the reason when that fails.
    virtual bool WriteCodeTab(int /*tab*/, const std::string& /*file*/, std::string& /*reason*/) { return false; }
    // Saves the modified pages whose files are project sources.
    virtual void SaveModifiedProjectFiles() {}
    // `TTextEditForm::OpenFile` with a line (-1 for none).
    virtual void OpenCodeFile(const std::string& /*file*/, int /*line*/) {}
    // The caret column of the active editor, then the window's error line.
    virtual void MarkErrorLine(int /*line*/, int /*column*/) {}

    // The Ladder window: `TLadderForm::OpenLadder` without a position; the
    // active diagram's `SelectPosition` (line and row from 0, keep flag set),
    // false when there is no such cell; `ScrollToControl` for it.
    virtual void OpenLadder(const std::string& /*file*/) {}
    virtual bool HasActiveLadderEditor() const { return false; }
    virtual bool SelectLadderPosition(int /*line*/, int /*row*/, int /*column*/) { return false; }
    virtual void ScrollLadderToSelection() {}
    // The Screen window: the set saved in `setFile` opened (when it is not
    // open) and its screen `screen` (from 1; 0 or a screen it does not have
    // keeps the one shown) brought up; false when the set is not shown.
    virtual bool ShowScreen(const std::string& /*setFile*/, int /*screen*/) { return false; }

    // The main window.
    // The File menu's Save item, as if clicked, when it is enabled.
    virtual void SaveActiveFile() {}
    virtual void ResetProjectDefaults() {}
    // True when the project tree has the keyboard focus and a node is
    // selected; `node` is the entry the node stands for (below 0 for others).
    virtual bool ProjectTreeSelection(int& /*node*/) const { return false; }
    virtual void RefreshProjectTree() {}
    virtual void SaveProjectIfNamed() {}
    // Copies the compile-request flags back into the Code pages.
    virtual void SyncEditorEntryFlags() {}
    // Saves every modified file of the three windows and the project.
    virtual void SaveAllFiles() {}
    virtual void SetBuildSummary(const std::string& /*text*/) {}
    virtual bool OutputPanelVisible() const { return false; }
    // Shows or hides the output panel (the View menu's Compiler Output).
    virtual void ToggleOutputPanel() {}
    virtual int MessageRowCount() const { return 0; }
    // The selected row of the message list and its "Line" text; false without one.
    virtual bool SelectedMessageRow(int& /*row*/, std::string& /*lineText*/) const { return false; }
    virtual bool BuildButtonVisible() const { return false; }
    virtual bool CompileButtonVisible() const { return true; }
    // Brings a child window in front, as its tab of the main window's tab set does.
    virtual void SelectView(Window /*window*/) {}
};

// The build dialog's entry calls.
class BuildDialogRunner {
public:
    virtual ~BuildDialogRunner() = default;
    virtual bool CompileFile(VeskProject& project, const std::string& fileName, int clock,
                             const std::string& targetName, int& warnings, int& errors) = 0;
    virtual bool MakeProject(VeskProject& project, int& warnings, int& errors) = 0;
    virtual bool BuildProject(VeskProject& project, int& warnings, int& errors) = 0;
};

// The text of the status bar's build panel: " 1 warning", " 2 errors",
// " 2 warnings, 1 error"; "" when both counts are 0.
std::string BuildSummaryText(int warnings, int errors);

// The place a message row's "Line" column names: "12" is line 12;
// "12,3-2" line 12, row 3, column 2 (a ladder rung cell). Without a number
// the line is -1; a missing row or column is 1.
struct MessagePosition {
    int Line = -1;
    int Row = 1;
    int Column = 1;
    bool operator==(const MessagePosition&) const = default;
};
MessagePosition ParseMessagePosition(std::string_view lineText);

// The file a message names, as it can be opened: a project entry's or an
// open page's own spelling of the name (qvladder prints names upper-cased),
// a bare name looked up among the open pages and then the project entries,
// and otherwise the file on disk found without regard to case.
std::string ResolveMessageFile(const std::string& file, const VeskProject& project,
                               const std::vector<std::string>& codeFiles);

class BuildCommands {
public:
    BuildCommands(BuildCommandsWindow& window, BuildDialogRunner& dialog) : w_(window), dialog_(dialog) {}

    // Project > Compile.
    void Compile();
    // `Make`: true when no error was counted.
    bool Make();
    // Project > Rebuild; the counts of the build go to `warnings` and `errors`.
    void Rebuild(int* warnings = nullptr, int* errors = nullptr);
    // Project > Run: the build, or the compile when only that is offered.
    void Run();
    // `PrepareBuild`.
    void PrepareBuild();
    // The summary and output rule that ends each build command.
    void ShowSummary(int warnings, int errors);
    // A message of the output list opened (its double click): the file at its line.
    void OpenMessage();

private:
    bool CompileActiveTab(int& warnings, int& errors);
    bool CodeFileAvailable(const std::string& file) const;
    std::vector<std::string> CodeFiles() const;

    BuildCommandsWindow& w_;
    BuildDialogRunner& dialog_;
};

}  // namespace qelmo

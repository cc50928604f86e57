// The project file (.qpj): the entries of a `VeskProject`, its settings, its
// seven define tables and a snapshot of the workspace (open tabs with their
// carets and bookmarks, remembered editor states of closed files, the project
// manager's and the Code window's placement).
//
// Layout: the header "[Qelmo Project 2.0]", the entry count N, N entry texts
// (file names relative to the project folder, with '\'), N parent indexes,
// then key=value lines under section headers. The reader compares keys
// without regard to case, so keys work in any section and order; what it does
// not know (another section, another key, a line of text) it keeps, and the
// writer puts it back in its section. Values are written as held, unescaped.
//
// `SaveProject` and `OpenProject` are the main window's operations of those
// names; they reach the windows only through `ProjectWorkspace`, which the
// main window implements, so that the format is tested without widgets.
#pragma once

#include "qelmo/project/childwindow.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/project/window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelmo {

inline constexpr const char* ProjectFileHeader = "[Qelmo Project 2.0]";
// The question of a save onto a project file changed since (after the file's name).
inline constexpr const char* kProjectFileChanged =
    " was changed after the project was loaded or saved.\n"
    "Reload the project from it?\n\nNo writes the project over it; Cancel leaves both as they are.";

// `ClosedFileInfo`: the remembered editor state of one file (also the state of
// an open Code tab as the project file stores it).
struct ClosedFileInfo {
    std::array<std::int32_t, 10> Bookmarks{};  // line of bookmark 0 to 9; 0 = not set
    std::int32_t CaretX = 1;
    std::int32_t CaretY = 1;
    std::int32_t TopLine = 1;
    std::int32_t LeftChar = 1;
    bool operator==(const ClosedFileInfo&) const = default;
};

// The state as the place of a Code tab (caret X and Y, top line, left
// column, the ten bookmark lines), and back.
TabPlace PlaceOfState(const ClosedFileInfo& state);
ClosedFileInfo StateOfPlace(const TabPlace& place);

// One entry of the main window's `ClosedFileInfos`: the file name and its state.
struct ClosedFileEntry {
    std::string name;
    ClosedFileInfo info;
};
using ClosedFileList = std::vector<ClosedFileEntry>;

// The main window's fields that the project file reads and writes.
struct ProjectFileState {
    std::vector<std::string> InvisibleFiles;
    // Those of InvisibleFiles that are there only because an entry of the
    // project file names the set (the reader finds them there again): not
    // written as lines of their own, so that a file read is written as it was.
    std::vector<std::string> InvisibleOfEntries;
    // The entries (by file name) that the file read gave a relative name
    // line: one whose file is gone keeps its line.
    std::vector<std::string> RelativeNamed;
    std::vector<std::string> NewFileNames;
    ClosedFileList ClosedFileInfos;
    std::string DefaultOutput;     // the output name of an empty project
    bool AlignProjManLeft = true;
    // The project file's bytes as the project last read or wrote them, so
    // that a save can tell that the file was changed since (in its Code tab
    // or by another program) and not overwrite that silently.
    std::string KnownFile;
    std::string KnownBytes;
    // The lines of the project file that the project holds nothing for (a
    // section or a key it does not know, text the user wrote in the file's
    // Code tab), each with the section it stood in: written back as they
    // were, so that a save of the project never drops them.
    struct KeptLine {
        std::string section;  // the section's header, "" before the first
        std::string line;
    };
    std::vector<KeptLine> KeptLines;
    // The IDE's temporary folders (the run's own and the per-user one it
    // lies in). New files are born there; the project file never names a
    // file in them: an entry, an open tab or a remembered editor state of
    // such a file is left out until saving has copied it into the project
    // folder.
    std::vector<std::string> TempFolders;
};

// True when `fileName` lies in one of the IDE's temporary folders.
bool InTempFolder(const ProjectFileState& state, const std::string& fileName);

// The placement of the project manager panel.
struct ProjectManagerPlacement {
    bool visible = true;
    bool docked = true;
    int x = 0, y = 0;  // screen position of the client area's top-left corner
    int w = 0, h = 0;  // written: the docked width (docked and visible) or the undocked one
};

// The windows as the project file sees them. Every operation has a neutral
// default, so a test implements only what it looks at. File names given to
// the workspace are full paths (relative names are resolved against the
// project folder first).
class ProjectWorkspace {
public:
    virtual ~ProjectWorkspace() = default;

    // The window in front, as the main window's tab set names it.
    virtual Window SelectedWindow() const { return Window::None; }
    // Brings a window in front (its tab of the tab set chosen).
    virtual void SelectWindow(Window) {}

    // The windows' tabs in order, each with its file and the place the
    // project file keeps of it (false for a tab the file does not name).
    virtual int TabCount(Window) const { return 0; }
    virtual std::string TabFile(Window, int) const { return {}; }
    virtual bool PlaceOfTab(Window, int, TabPlace&) const { return false; }
    virtual int ActiveTab(Window) const { return -1; }
    // Opens a file again in a window at the place the project file kept
    // (`ChildWindowOps::OpenAtPlace`).
    virtual void OpenAtPlace(Window, const std::string&, const TabPlace&) {}
    // The file that was in front when the project was saved, shown by its
    // window (`ChildWindowOps::ShowCurrentFile`).
    virtual void ShowCurrentFile(Window, const std::string&) {}
    // `TTextEditForm::OpenFile` without a line to show (an open file named
    // without a place).
    virtual void OpenCodeFile(const std::string&) {}
    // `LoadScreenSet` for the project and the file, then `CheckScreens`.
    virtual void LoadScreenSet(const std::string&) {}

    // The project options' reopen value (0 reopen the files of the last
    // session, 1 not); nullopt when reading it failed (the workspace has
    // shown the error).
    virtual std::optional<int> ReopenFilesValue() const { return 0; }
    virtual void SetReopenFiles(int) {}

    // Placement.
    virtual ProjectManagerPlacement GetProjectManagerPlacement() const { return {}; }
    virtual int ProjectManagerPage() const { return 0; }
    virtual void ApplyProjectManagerPlacement(const ProjectManagerPlacement&) {}
    // The undocked width and height of the panel (the wanted size before the file).
    virtual void UndockedSize(int& w, int& h) const { w = h = 0; }
    // The menu checks `Left1`/`Right1` for the value of ProjManAlignLeft=.
    virtual void SetAlignMenuChecks(bool) {}
    // `TMainForm::AlignProjectManager` with force false.
    virtual void AlignProjectManager(bool) {}
    virtual bool ToolbarVisible() const { return true; }
    virtual void SetToolbarVisible(bool) {}
    // 0 normal, 1 minimised, 2 maximised.
    virtual int CodeWindowState() const { return 2; }
    virtual void SetCodeWindowState(int) {}
    virtual void CodeWindowBounds(int& l, int& t, int& w, int& h) const { l = t = w = h = 0; }
    virtual void SetCodeWindowBounds(int, int, int, int) {}

    // The Code window's code-hint files (pairs with the project's CodeHintOn).
    virtual std::vector<std::string> CodeHintFiles() const { return {}; }

    // The rest of the main window.
    virtual void AddRecentProject(const std::string&) {}
    virtual void SetCurrentFolder(const std::string&) {}
    virtual void ApplyEditorOptions() {}
    virtual void RefreshProjectTree() {}
    virtual void ShowProjectControls() {}
    virtual void SetCaption(const std::string&) {}
    virtual void SetStatusText(const std::string&) {}
    virtual void SetBusyCursor(bool) {}
    // The message boxes: the read and write errors, and the question when
    // the project file changed since the project read or wrote it.
    virtual MessageBoxService& Messages() { return SilentMessageBoxes(); }
};

// `TMainForm::SaveProject`: writes the project file `target`; on success the
// project takes that name. Recomputes each table's lastNamed (and the
// constants' maxUsed) on the way.
bool SaveProject(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace,
                 const std::string& target);
// A project file that was changed since the project read or wrote it (its
// `KnownBytes`) is not overwritten without asking (`kProjectFileChanged`):
// Yes reloads it (true, nothing written), No overwrites it, Cancel leaves it
// (false).
//
// `TMainForm::SaveProjectIfNamed`.
bool SaveProjectIfNamed(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace);
// `TMainForm::OpenProject`: reads a project file into the project and the
// workspace. A file that cannot be read changes neither the project nor the
// caption and gives false.
bool OpenProject(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace,
                 const std::string& fileName);

// Reads the project's own file again into the project (entries, settings,
// define tables, remembered editor states) without touching the windows: no
// tab is opened, moved or closed and the screen set stays as loaded. Used
// when the project file's Code tab was saved. The new files still in the
// temporary folder, which the file does not name, stay entries.
bool ReloadProject(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace);

// The lines the writer produces (the file is these lines ended with CR LF).
std::vector<std::string> ProjectFileLines(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace);

// Up to `n` comma-separated numbers into
// `numbers` (a field that is not a number gives 0; a missing field leaves its
// slot); returns the text after the n-th comma, or nullopt when the value has
// fewer than n commas.
std::optional<std::string> ParseNumberList(const std::string& value, std::int32_t* numbers, int n);

}  // namespace qelmo

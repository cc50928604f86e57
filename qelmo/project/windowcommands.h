// The IDE's commands by id, and what a child window (Code, Ladder, Screen)
// tells the main window about the ones it serves.
//
// Every menu item and tool button of the main window carries a `CommandId`
// (qelmo/shell/commandtable.cpp). The main window runs most of them itself;
// the rest go to the child window in front, which lists in its
// `WindowCommands` the ids it serves, when each is enabled and what it does.
// An id the window in front does not serve is disabled while it is in front.
#pragma once

#include <functional>
#include <map>

namespace qelmo {

enum class CommandId {
    None,  // an item or button without work of its own (a menu, a palette's pointer)
    // ---- File ----
    New,
    Open,
    OpenRecents,  // the arrow beside Open: the recent projects and files
    OpenProject,
    Reload,
    SaveAll,
    Save,
    SaveAs,
    SaveProject,
    SaveProjectAs,
    Print,
    PrintPreview,
    PrintSetup,
    PageSetup,
    Close,
    CloseAll,
    ReopenProject,  // the item's tag is its place in the list
    ReopenFile,     // the item's tag is its place in the list
    Exit,
    // ---- Edit: served by the child windows ----
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    GotoLine,
    ToggleBookmark,
    NextBookmark,
    ClearBookmarks,
    SetBookmark,   // the item's tag is the bookmark's number
    GoToBookmark,  // the item's tag is the bookmark's number
    UpperCase,
    LowerCase,
    InvertCase,
    FileInformation,
    CommentCode,
    ShiftRight,
    ShiftLeft,
    DeleteField,
    BringFieldToFront,
    SendFieldToBack,
    // ---- View and Window ----
    ProjectManager,
    Toolbar,
    HideToolbar,
    CompilerOutput,
    TabBar,
    StatusBar,
    CodeSidebar,
    LargeButtons,
    SmallButtons,
    EditGroup,
    ShowScreenWindow,
    ShowCodeWindow,
    ShowLadderWindow,
    OutputWindow,
    Tile,
    Cascade,
    SwitchWindow,
    DockLeft,
    DockRight,
    AlignProjectManager,
    ErrorWarningView,
    RawOutputView,
    SwitchOutputView,
    // ---- Search ----
    Find,
    FindAgain,
    Replace,
    QuickFunctionSearch,
    // ---- Project ----
    Run,
    Parameters,
    ProjectInfo,
    Compile,
    Make,
    Rebuild,
    RebuildAll,  // the diagrams compiled first, then the project built
    NewSourceFile,
    AddSourceFile,
    RemoveFile,
    NewDocumentation,
    AddDocumentation,
    NewLadderFile,
    NewLadderSubroutine,
    NewScreenFile,
    NewFileOfKind,  // the item's tag is the file kind
    AddFileOfKind,  // the item's tag is the file kind
    OpenProjectFile,
    OpenExternal,
    ViewInWebBrowser,
    ProjectFileInfo,
    RefreshProjectTree,
    ProjectOptions,
    // ---- Tools, Monitor, Help ----
    Options,
    SyntaxHighlighting,  // the item's tag is its `LanguageMenuItem`
    BasicHTMLPage,
    Download,
    Tool,  // the item's tag is the tool's number from 0
    WatchList,
    Help,
    About,
    DebugForm,
    // ---- Palettes ----
    LadderPalette,  // the button's name says which cell it inserts
};

class WindowCommands {
public:
    // The window serves `id`: `enabled` says whether it has work for it in
    // the window's present state, `run` does it (with the item's tag).
    void Serve(CommandId id, std::function<bool()> enabled, std::function<void(int tag)> run);
    bool Serves(CommandId id) const { return served_.count(id) != 0; }
    // False for an id the window does not serve.
    bool Enabled(CommandId id) const;
    // Runs a served, enabled command; false when it ran nothing.
    bool Run(CommandId id, int tag = 0) const;

    // The main window listens: it is told whenever the state the commands'
    // enabled states follow may have changed (a tab opened, closed or chosen).
    void SetChangedListener(std::function<void()> listener) { changed_ = std::move(listener); }
    void Changed() const {
        if (changed_) changed_();
    }

private:
    struct Served {
        std::function<bool()> enabled;
        std::function<void(int)> run;
    };
    std::map<CommandId, Served> served_;
    std::function<void()> changed_;
};

}  // namespace qelmo

// The one command table of the main window: every menu, menu item, pop-up
// menu, tool button and palette button with its caption, shortcut, hint and
// command id. The main window builds its menus, tool bar and palettes from
// it and runs an item's id itself or hands it to the child window in front.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "qelmo/ladder/ladderhost.h"
#include "qelmo/project/handlearray.h"
#include "qelmo/project/windowcommands.h"

namespace qelmo {

enum CommandFlags : unsigned {
    kCmdNone = 0,
    kCmdHidden = 1u << 0,
    kCmdChecked = 1u << 1,
    kCmdRadio1 = 1u << 2,      // one of the radio group 1 items
    kCmdDisabled = 1u << 3,
    kCmdSubmenu = 1u << 4,     // the row is a menu that holds the rows naming it as parent
    kCmdSeparator = 1u << 5,   // the row is a separator line
    kCmdTopMenu = 1u << 6,     // a menu of the main menu bar
    kCmdPopup = 1u << 7,       // a pop-up menu (not on the menu bar)
    kCmdToggle = 1u << 8,      // an item that is checked and unchecked by its command
    // A hidden item the program never shows: the key it lists never acts (a
    // hidden item's key is off), so a shown item may hold the same key.
    kCmdKeyNeverLive = 1u << 9,
};

// The items, menus and buttons the program reaches by itself. A handle
// stands on its one row of the tables below, and the build fails when a
// handle stands on no row of its kind, or on two, or a row names one past
// its kind's `Count` (the last enumerator of each kind, which counts them).
enum class MenuItem {
    // View
    LargeButtons, SmallButtons, EditOptions, TabBar, StatusBar, CodeSidebar, ProjectManager,
    // The tool bar's and the status and tab bar's pop-up menus
    PopupLargeButtons, PopupSmallButtons, PopupEditOptions, PopupTabBar, PopupStatusBar,
    // Window
    ErrorWarningView, RawOutputView, DockLeft, DockRight,
    // File, Edit, Search, Tools, Help
    Save, SaveAs, Undo, Redo, Cut, Copy, Paste, SelectAll, PlaceBookmark, NextBookmark, UpperCase, LowerCase,
    CommentCode, FindAgain, QuickFunctionSearch, ToolsSeparator, Help,
    // The project tree's pop-up menu
    OpenProjectFile, OpenExternal, ViewInWebBrowser, OpenSeparator, ProjectFileInfo, PopupRemoveFile,
    NewLadderMain, NewLadderSubroutine, AddLadderMain, AddLadderSubroutine,
    // Items reached by the program, and those it keeps off
    SaveAll, LockControl, AddNonCompileFile, DefaultConsoleProgram, AddScreenFile, CheckForUpdates,
    Count,
};
inline constexpr std::size_t kMenuItemCount = kHandleCount<MenuItem>;

enum class MenuId {
    File, Edit, Search, Tools, Project, Bookmarks, SyntaxHighlighting, RecentProjects, RecentFiles, ProjectManager,
    Links, ToolbarPopup, StatusTabBarPopup, RecentsPopup, ProjectViewPopup, NewFilePopup, AddFilePopup,
    Case, Controls, View, Other, Toolbars, InsertCode, Window, CompilerOutputView, Monitor, Help, FontOptions,
    Count,
};
inline constexpr std::size_t kMenuIdCount = kHandleCount<MenuId>;
// The parent of the menu bar's menus and of the pop-up menus.
inline constexpr std::optional<MenuId> kNoParent = std::nullopt;

enum class ButtonId {
    New, Open, Recents, Save, SaveAll, Print, Download, Compile, Make, Build, Run,
    Cut, Copy, Paste, Search, Replace,
    NewFile, AddFile, RemoveFile, AlignProjectManager, RefreshProjectTree,
    ProjectManagerOnOff, ToolbarOnOff, OutputOnOff, ProjectOptions, Debug,
    SwitchOutputView,
    LadderPointer, ScreenPointer,
    Count,
};
inline constexpr std::size_t kButtonCount = kHandleCount<ButtonId>;

// One menu, menu item or separator, in menu order. `parent` is the menu
// that holds it (none for the menu bar's menus and the pop-up menus).
struct MenuCommand {
    std::optional<MenuId> parent;
    const char* name;
    const char* caption;   // "&" marks the access key
    const char* shortcut;  // key sequence text ("Ctrl+Shift+S"), "" none; one row of the window per key
    CommandId command;     // what the item does; None for none
    unsigned flags;
    int tag;               // which one of a numbered command (a recent file, a tool, a bookmark)
    const char* hint;
    std::optional<MenuItem> item = std::nullopt;  // the item's handle, where the program reaches it
    std::optional<MenuId> menu = std::nullopt;    // a menu's handle: every menu has one
};

// Where a tool button sits.
enum class ButtonPlace {
    ToolBar,       // ToolBar1, the large buttons
    EditGroup,     // FindTextPanel, the edit group of the tool bar
    ProjectBar,    // ToolBar2 on the project page
    MessagePanel,  // the message bar at the bottom
    OutputPanel,   // the compiler output panel
    LadderPalette, // ControlLadderScroller
    ScreenPalette, // ControlScroller
};

struct ScreenFieldKind;

struct ToolButtonCommand {
    ButtonPlace place;
    const char* name;
    const char* caption;
    const char* hint;
    CommandId command;     // None for none
    unsigned flags;        // kCmdHidden, kCmdDisabled, kCmdRadio1 (palette group 1), kCmdChecked (down)
    const char* sharesPlaceOf;  // palette buttons that take another button's place
    const char* glyph = "";     // the text drawn as the button's face; "" a stock icon
    std::optional<LadderTool> tool = std::nullopt;    // the ladder palette's tool the button picks
    const ScreenFieldKind* field = nullptr;           // the screen palette's kind the button picks
    // The key the button takes while it is shown (the one its hint names),
    // where no shown menu item holds that key; "" none.
    const char* key = "";
    std::optional<ButtonId> button = std::nullopt;  // the button's handle, where the program reaches it
};

std::span<const MenuCommand> MenuCommands();
// The fixed buttons, then the screen palette's button of each field kind
// (`kScreenFieldKinds`): hidden and pending for a kind the editor does not make.
std::span<const ToolButtonCommand> ToolButtonCommands();

// Why a row's command stays disabled for good (its item or button is there,
// but nothing in the program gives it work); null for a command that works.
// A menu item is kept off by its handle, a screen palette's button by its
// field kind.
const char* CommandOff(const MenuCommand& row);
const char* CommandOff(const ToolButtonCommand& row);

// The row of a button's handle.
const ToolButtonCommand& ButtonRow(ButtonId button);

}  // namespace qelmo

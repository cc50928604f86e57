// What the main window's construction and first showing follow as data: the
// splash steps with their texts and progress positions, the texts appended
// to menu captions, the twenty bookmark items, the shortcut of the comment
// command by keyboard layout, and which files of the command line open where.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "qelmo/shell/commandtable.h"

namespace qelmo {

// The steps of the construction, each announced on the splash. Every step
// sets the label, repaints, does its work and then moves the progress bar.
enum class StartStep {
    LoadSettings,
    LoadCodeBlocks,
    LoadIHMBlocks,
    FileHistory,
    ProjectManager,
    MonitorSettings,
    GuiSettings,
    Shortcuts,
    Toolbar,
    MdiChilds,
};

struct SplashStep {
    StartStep step;
    const char* text;
    int position;
};

std::span<const SplashStep> SplashSteps();
// The file-history step also moves the bar to 40 between its two menus.
inline constexpr int kFileHistoryMidPosition = 40;

// Texts appended to menu captions during construction (they only display
// the key names; the items' own shortcuts come from the command table).
struct CaptionSuffix {
    MenuItem item;
    const char* suffix;
};
std::span<const CaptionSuffix> ShortcutCaptionSuffixes();
// "\tCtrl+U" and "\tCtrl+L", appended after the bookmark items are made.
std::span<const CaptionSuffix> CaseCaptionSuffixes();

// One of the twenty items added to the Bookmarks menu, or the separator
// between the two groups (`separator` set).
struct BookmarkItem {
    std::string caption;
    int tag = 0;
    bool set = false;   // a "Set Bookmark" item (handler SetBookmarkAt), else "Go To" (GoToBookmarkNumber)
    bool separator = false;
};
// "Set Bookmark n\t\tCtrl+Shift+n" for n = 1..9, 0, a separator, then
// "Go To Bookmark n\tCtrl+n" in the same order; the tag is n.
std::vector<BookmarkItem> BookmarkItems();

// The key code (a Windows virtual key) of the comment command's shortcut
// with Ctrl: 0xC1 for the Brazilian layouts "00000416" and "d0010416"
// (compared exactly) and when the layout cannot be read (`readFailed`),
// 0xBF for anything else, an empty layout text included.
int CommentShortcutKey(const std::string& layoutText, bool readFailed);

// The files named on the command line as the first showing opens them: the
// first argument with the extension ".qpj" (without regard to case) is the
// project, opened when it exists, and only as the project (its text in a
// Code tab beside the open project would be a second copy of the project
// file to save over it); then every other argument that names an existing
// file opens by its kind.
struct CommandLineOpen {
    std::string project;                 // "" when none is opened as the project
    std::vector<std::string> files;      // the other files in order, each opened by its kind
};
CommandLineOpen PlanCommandLineFiles(const std::vector<std::string>& args,
                                     const std::function<bool(const std::string&)>& exists);

}  // namespace qelmo

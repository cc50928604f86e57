// The IDE's child windows, named once: the Code window (text files), the
// Ladder window (diagrams) and the Screen window (the screen set). The main
// window's tab set shows them in the order of `kChildWindows`;
// `TabOfWindow` and `WindowOfTab` are the only place where a tab's index
// stands for a window. A caption text never does.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>

#include "qelmo/project/projecttree.h"

namespace qelmo {

enum class Window { None, Code, Ladder, Screen };

// The tool page the main window shows beside a child window in front.
enum class WindowPalette { None, Ladder, Screen };

// How the project file names a file the window shows: by its name relative
// to the project folder, or by its file name alone (which the reader looks
// for in the project folder).
enum class ProjectFileName { Relative, FileNameOnly };

// What a build message names in a file the window shows: a line of text, a
// cell of a diagram (line, row and column), or a screen of the set (its
// "line").
enum class MessagePlace { TextLine, DiagramCell, ScreenOfSet };

// A child window, the name its caption and its tab begin with, where Save
// All takes its documents (the diagrams first, then the Code pages, then the
// screen set), and whether closing the window itself closes its documents (a
// Code window that is closed only goes out of the way).
struct ChildWindowRow {
    Window window;
    const char* name;
    int saveAllPass;
    bool closeClosesDocuments;
    // The tabs are the screens of one set, one document written into the
    // first screen's file: a later tab has no file of its own, and a tab
    // leaves with the set only when every tab leaves.
    bool holdsOneSet;
    // The group of the project tree that the window's tab shows.
    int treeNode;
    // The tool page beside it.
    WindowPalette palette;
    // A Save All that wrote everything says " Saved." while the window shows
    // a document (of which a diagram with nothing to save is saved as far as
    // the user is concerned).
    bool reportsSaveAll;
    // Adding existing files of the window's kind: the open dialog's caption
    // and the box for a file of another kind ("" for a window without its
    // own Add command).
    const char* addFilesCaption;
    const char* otherKindText;
    // The names the project file gives the window's open files.
    ProjectFileName projectFileName;
    // A double click on an entry of the window's kind shows this group of
    // the tree before the window's own (kNodeNone for none), so that the
    // window's own tab is the one that ends up in front.
    int groupShownFirst;
    // Where the jump from a build message puts the window.
    MessagePlace messagePlace;
};

// The child windows in the tab set's order: a new window is one row here.
inline constexpr ChildWindowRow kChildWindowRows[] = {
    {Window::Code, "Code", 1, false, false, kNodeFiles, WindowPalette::None, false, "", "", ProjectFileName::Relative,
     kNodeNone, MessagePlace::TextLine},
    {Window::Ladder, "Ladder", 0, true, false, kNodeLadder, WindowPalette::Ladder, true, "Add Ladder Diagram",
     "Invalid Ladder file extension!", ProjectFileName::Relative, kNodeFiles, MessagePlace::DiagramCell},
    {Window::Screen, "Screen", 2, true, true, kNodeScreens, WindowPalette::Screen, false, "Add IHM Screen",
     "Invalid Screen file extension!", ProjectFileName::FileNameOnly, kNodeNone, MessagePlace::ScreenOfSet},
};

// The windows alone, in the same order.
inline constexpr auto kChildWindows = [] {
    std::array<Window, std::size(kChildWindowRows)> windows{};
    for (std::size_t i = 0; i < windows.size(); ++i) windows[i] = kChildWindowRows[i].window;
    return windows;
}();

// The windows in the order Save All takes them.
inline constexpr auto kSaveAllOrder = [] {
    std::array<Window, std::size(kChildWindowRows)> windows{};
    for (const ChildWindowRow& row : kChildWindowRows) windows[std::size_t(row.saveAllPass)] = row.window;
    return windows;
}();

namespace detail {

// `order` holds every child window once, and nothing else.
template <std::size_t N>
constexpr bool IsPermutationOfWindows(const std::array<Window, N>& order) {
    if (N != std::size(kChildWindowRows)) return false;
    for (const ChildWindowRow& row : kChildWindowRows) {
        int seen = 0;
        for (Window w : order) seen += w == row.window;
        if (seen != 1) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::IsPermutationOfWindows(kSaveAllOrder), "Save All takes every child window once");

// The row of a window (that of the Code window for None).
constexpr const ChildWindowRow& RowOfWindow(Window w) {
    for (const ChildWindowRow& row : kChildWindowRows)
        if (row.window == w) return row;
    return kChildWindowRows[0];
}

// The window whose tab the tree group `node` shows; null for another node.
constexpr const ChildWindowRow* RowOfTreeNode(int node) {
    for (const ChildWindowRow& row : kChildWindowRows)
        if (row.treeNode == node) return &row;
    return nullptr;
}

namespace detail {

// Each window shows a group of its own, and the group a double click shows
// before it is another window's (or none): the window's own tab comes last.
constexpr bool TreeGroupsOfWindowsHold(std::span<const ChildWindowRow> rows) {
    auto windowsShowing = [&rows](int node) {
        int n = 0;
        for (const ChildWindowRow& row : rows) n += row.treeNode == node;
        return n;
    };
    for (const ChildWindowRow& row : rows) {
        if (row.treeNode == kNodeNone || windowsShowing(row.treeNode) != 1) return false;
        if (row.groupShownFirst == row.treeNode) return false;
        if (row.groupShownFirst != kNodeNone && windowsShowing(row.groupShownFirst) != 1) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::TreeGroupsOfWindowsHold(kChildWindowRows), "every window shows its own group of the tree, last");

// The tab set's tab of a window: its row; -1 for none.
constexpr int TabOfWindow(Window w) {
    for (std::size_t i = 0; i < std::size(kChildWindowRows); ++i)
        if (kChildWindowRows[i].window == w) return static_cast<int>(i);
    return -1;
}

// The window a tab of the tab set shows; None for no tab.
constexpr Window WindowOfTab(int tab) {
    return tab >= 0 && static_cast<std::size_t>(tab) < std::size(kChildWindowRows) ? kChildWindowRows[tab].window
                                                                                   : Window::None;
}

// The window's name as its caption and its tab begin ("Code", "Ladder", "Screen"); "" for none.
constexpr const char* WindowName(Window w) {
    const int tab = TabOfWindow(w);
    return tab < 0 ? "" : kChildWindowRows[tab].name;
}

static_assert(TabOfWindow(Window::None) == -1 && WindowOfTab(-1) == Window::None);
static_assert(WindowOfTab(TabOfWindow(Window::Screen)) == Window::Screen);

}  // namespace qelmo

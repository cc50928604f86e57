// The IDE's child windows, named once: the Code window (text files), the
// Ladder window (diagrams) and the Screen window (the screen set). The main
// window's tab set shows them in the order of `kChildWindows`;
// `TabOfWindow` and `WindowOfTab` are the only place where a tab's index
// stands for a window. A caption text never does.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

namespace qelmo {

enum class Window { None, Code, Ladder, Screen };

// A child window and the name its caption and its tab begin with.
struct ChildWindowRow {
    Window window;
    const char* name;
};

// The child windows in the tab set's order: a new window is one row here.
inline constexpr ChildWindowRow kChildWindowRows[] = {
    {Window::Code, "Code"},
    {Window::Ladder, "Ladder"},
    {Window::Screen, "Screen"},
};

// The windows alone, in the same order.
inline constexpr auto kChildWindows = [] {
    std::array<Window, std::size(kChildWindowRows)> windows{};
    for (std::size_t i = 0; i < windows.size(); ++i) windows[i] = kChildWindowRows[i].window;
    return windows;
}();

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

// The IDE's child windows, named once: the Code window (text files), the
// Ladder window (diagrams) and the Screen window (the screen set). The main
// window's tab set shows them in this order; `TabOfWindow` and
// `WindowOfTab` are the only place where a tab's index stands for a window.
// A caption text never does.
#pragma once

namespace qelmo {

enum class Window { None, Code, Ladder, Screen };

// The three windows in the tab set's order.
inline constexpr Window kChildWindows[] = {Window::Code, Window::Ladder, Window::Screen};

// The tab set's tab of a window: 0 Code, 1 Ladder, 2 Screen; -1 for none.
constexpr int TabOfWindow(Window w) {
    switch (w) {
        case Window::Code: return 0;
        case Window::Ladder: return 1;
        case Window::Screen: return 2;
        case Window::None: break;
    }
    return -1;
}

// The window a tab of the tab set shows; None for no tab.
constexpr Window WindowOfTab(int tab) {
    switch (tab) {
        case 0: return Window::Code;
        case 1: return Window::Ladder;
        case 2: return Window::Screen;
        default: return Window::None;
    }
}

// The window's name as its caption and its tab begin ("Code", "Ladder", "Screen"); "" for none.
constexpr const char* WindowName(Window w) {
    switch (w) {
        case Window::Code: return "Code";
        case Window::Ladder: return "Ladder";
        case Window::Screen: return "Screen";
        case Window::None: break;
    }
    return "";
}

}  // namespace qelmo

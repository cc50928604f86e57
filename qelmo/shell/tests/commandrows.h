// The command table's rows by the names of the items and buttons they make,
// as the tests name what a user sees, and the names of the handles' rows;
// the program reaches its rows by handle.
#pragma once

#include <string_view>

#include "qelmo/shell/commandtable.h"

namespace qelmo {

// The row of that name; null when there is none.
inline const MenuCommand* FindMenuCommand(std::string_view name) {
    for (const MenuCommand& c : MenuCommands())
        if (name == c.name) return &c;
    return nullptr;
}

inline const ToolButtonCommand* FindToolButtonCommand(std::string_view name) {
    for (const ToolButtonCommand& c : ToolButtonCommands())
        if (name == c.name) return &c;
    return nullptr;
}

// The name of a handle's row, for the tests' messages and the checks that
// each handle reaches the item, menu or button its row makes.
inline const char* MenuItemName(MenuItem item) {
    for (const MenuCommand& c : MenuCommands())
        if (c.item == item) return c.name;
    return "";
}
inline const char* MenuName(MenuId menu) {
    for (const MenuCommand& c : MenuCommands())
        if (c.menu == menu) return c.name;
    return "";
}
inline const char* ButtonName(ButtonId button) { return ButtonRow(button).name; }

}  // namespace qelmo

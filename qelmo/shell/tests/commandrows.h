// The command table's rows by the names of the items and buttons they make,
// as the tests name what a user sees; the program reaches its rows by handle.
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

}  // namespace qelmo

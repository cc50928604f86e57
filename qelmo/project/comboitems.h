// The entries of a drop-down list and the one chosen, as the models of the
// main window's property grids (ladder and screen) keep their choice lists.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

struct ComboItems {
    std::vector<std::string> items;
    int selected = -1;  // -1: none
    void Clear() {
        items.clear();
        selected = -1;
    }
};

// Chooses the first entry equal to the
// text without regard to case; false, with the choice unchanged, when none
// is (an empty text chooses nothing).
bool SelectComboItemByText(ComboItems& combo, const std::string& text);

}  // namespace qelmo

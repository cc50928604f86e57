/*
 * Selects a drop-down entry by its text; the search stops at the first match, so of duplicates the
 * lowest index wins.
 */
#include "qelmo/project/comboitems.h"

#include "qelmo/project/texthelpers.h"

namespace qelmo {

bool SelectComboItemByText(ComboItems& combo, const std::string& text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < combo.items.size(); ++i) {
        if (EqualNoCase(combo.items[i], text)) {
            combo.selected = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

}  // namespace qelmo

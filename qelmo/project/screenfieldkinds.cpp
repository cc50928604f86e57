/*
 * Finds rows of the constant field kind table by type name, palette button or trait; the first
 * match in table order wins.
 */
#include "qelmo/project/screenfieldkinds.h"

#include "qelmo/project/texthelpers.h"

namespace qelmo {

const ScreenFieldKind* FindScreenFieldKind(std::string_view type) {
    // Palette-only rows have "" as their type, so an empty name would otherwise match the SBSlider
    // row.
    if (type.empty()) return nullptr;
    for (const ScreenFieldKind& k : kScreenFieldKinds)
        if (EqualNoCase(type, k.type)) return &k;
    return nullptr;
}

const ScreenFieldKind* FindScreenFieldButton(std::string_view button) {
    for (const ScreenFieldKind& k : kScreenFieldKinds)
        if (button == k.button) return &k;
    return nullptr;
}

const ScreenFieldKind& TextEntryKind() {
    for (const ScreenFieldKind& k : kScreenFieldKinds)
        if (k.Has(kFieldTextEntry)) return k;
    return kScreenFieldKinds[0];
}

}  // namespace qelmo

/*
 * Links a field's property to the define picker: it finds the property, derives the opening kind
 * and the choices from its `Types`, then writes the pick back. The `TypeSlot` stored last steers
 * the next opening.
 */
#include "qelmo/hmi/screenpick.h"

#include "qelmo/project/texthelpers.h"

#include <algorithm>

namespace qelmo {

int ScreenPickKind(const CMD_ATTRIB& property) {
    const ATT_TYPE& v = property.Value;
    const int kind = v.SlotType();
    // With `Types` starting 19, 15 and slot 0, the picker opens with 15.
    if (kind == defkind::None && v.TypeSlot == 0) return v.Types[1];
    return kind;
}

CMD_ATTRIB* PropertyToPick(FCommand& field) {
    CMD_ATTRIB* p = field.FindProperty("SOURCE");
    if (!p || p->Value.FirstType() == defkind::String) return nullptr;
    return p;
}

std::vector<int> PickableDefineKinds(const CMD_ATTRIB& property) {
    std::vector<int> kinds;
    for (int kind : property.Value.Types)
        if (IsDefineKind(kind) && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    return kinds;
}

std::string StoreDefinePick(CMD_ATTRIB& property, const DefinePick& pick, DefineLookups& lookups) {
    ATT_TYPE& v = property.Value;
    std::string shown;
    if (pick.kind == defkind::Number) {
        v.Text = pick.number;
        shown = pick.number;
    } else if (pick.kind == defkind::None) {
        v.Text = "NONE";
        shown = "NONE";
    } else {
        // `Text` stays untouched; saving looks the name up again from this reference.
        v.Kind = pick.kind;
        v.Index = pick.index;
        shown = lookups.GetOperandName(pick.kind, pick.index, false);
    }
    // First match wins; a kind absent from `Types` leaves `TypeSlot` unchanged.
    for (int slot = 0; slot < MaxIHMAttributeTypes; ++slot) {
        if (v.Types[static_cast<size_t>(slot)] == pick.kind) {
            v.TypeSlot = slot;
            break;
        }
    }
    return shown;
}

}  // namespace qelmo

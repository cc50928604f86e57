// The screen side of the define picker (`PickDefineForScreenItem`):
// which property of a field takes a define, the kind the picker opens with,
// the kinds it may offer, and how the choice is stored in the property.
#pragma once

#include "qelmo/hmi/screenfield.h"
#include "qelmo/project/operandnames.h"

#include <string>
#include <vector>

namespace qelmo {

// The kind the picker opens with for a property: its allowed kind at its
// type position; when that is none (19) at position 0, the kind at position 1.
int ScreenPickKind(const CMD_ATTRIB& property);
// The property a field placed from the palette asks a define for: its
// "SOURCE" when that names a define. A field whose SOURCE is a text (a
// NOTICE) asks for none: null.
CMD_ATTRIB* PropertyToPick(FCommand& field);
// The define tables among a property's allowed kinds, in order, each once.
std::vector<int> PickableDefineKinds(const CMD_ATTRIB& property);

// What the picker chose: a kind and, for a define kind, the entry's index;
// for a number (15) the number typed.
struct DefinePick {
    int kind = defkind::None;
    int index = -1;
    std::string number;
};
// Stores the choice in the property (a number and none as its text, a define
// as its reference) and moves its type position to the chosen kind; returns
// the text the property grid shows for it.
std::string StoreDefinePick(CMD_ATTRIB& property, const DefinePick& pick, DefineLookups& lookups);

}  // namespace qelmo

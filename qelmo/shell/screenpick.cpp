/*
 * Fills one property of a screen field from the naming dialog: the grid row names the property,
 * the property supplies kind and value, and the stored choice is shown in column 1. A missing row,
 * property, lookup set or choice, or a kind that cannot be picked, ends with false before anything
 * is stored.
 */
#include "qelmo/shell/screenpick.h"

#include "qelmo/hmi/screenpick.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

bool PickDefineForScreenItem(ScreenPickHost& host, FCommand& field, int row) {
    // The property: the grid row's, or the "SOURCE" row's for a field just placed.
    std::string name;
    int current = -1;
    if (row != -1) {
        name = host.GridText(0, row);
    } else {
        name = "SOURCE";
        current = 1;
        // The search stops at the first match, since `row` is then no longer -1.
        for (int r = 0; r < host.GridRowCount() && row == -1; ++r)
            if (EqualNoCase(host.GridText(0, r), name)) row = r;
        if (row == -1) return false;
    }
    CMD_ATTRIB* property = field.FindProperty(name);
    DefineLookups* lookups = host.Lookups();
    if (!property || !lookups) return false;
    const int kind = ScreenPickKind(*property);
    if (!PickableKind(kind)) {
        host.Messages().Show(DefKindName(kind), kCaptionDefineInScreen);
        return false;
    }
    const ATT_TYPE& value = property->Value;
    const NamedAttribute attribute{property->Name, std::vector<int>(value.Types.begin(), value.Types.end())};
    const std::optional<ScreenNameChoice> choice = PickScreenName(host, attribute, kind, current, row);
    if (!choice) return false;
    host.SetGridText(1, row, StoreDefinePick(*property, {choice->kind, choice->index, choice->number}, *lookups));
    return true;
}

}  // namespace qelmo

// The define picker of the screen: the value of a screen field's
// property named through the ladder's naming dialog. The screen property
// grid says which property (its "SOURCE" row right after the field was
// placed); the screen's rules give the kind the dialog opens with and store
// the choice; the grid shows it.
#pragma once

#include "qelmo/hmi/screenfield.h"
#include "qelmo/ladder/ladderpickers.h"

namespace qelmo {

// `row`: the row of the screen property grid; -1 for the field's "SOURCE"
// row. True when a choice was written into the property and the grid.
bool PickDefineForScreenItem(ScreenPickHost& host, FCommand& field, int row);

}  // namespace qelmo

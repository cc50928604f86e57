// `TMainForm::PickDefineForScreenItem` on a screen field: the ladder's naming
// dialog names the value of one of the field's properties. The picker works
// on copies of the properties (it cannot see the screen model); this copies
// them in and the chosen value back.
#pragma once

#include "qelmo/hmi/screenfield.h"
#include "qelmo/ladder/ladderpickers.h"

namespace qelmo {

// `row`: the row of the screen property grid; -1 for the field's "SOURCE"
// row, right after the field was placed. True when a choice was written.
bool PickDefineForScreenItem(ScreenPickHost& host, FCommand& field, int row);

}  // namespace qelmo

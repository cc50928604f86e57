// The Ladder window wired into the main window: its message boxes, the
// project and its define tables, the code-block table, the save dialog, the
// copy into the project folder, the status bar and the tab set, the options,
// the monitor's live values and the message list for read reports.
#pragma once

#include <memory>

#include "qelmo/ladder/forms/ladderservice.h"

namespace qelmo {

class TMainForm;
struct IdeState;

std::unique_ptr<LadderWindowService> MakeMainLadder(TMainForm& form, const IdeState& ide);

}  // namespace qelmo

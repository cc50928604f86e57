// The controller monitor wired into the main window: its Monitor page,
// SerialTimer, status bar panels, ledShape, options, define tables and the
// open Code and Ladder tabs.
#pragma once

#include <memory>

#include "qelmo/shell/forms/services.h"

namespace qelmo {

class TMainForm;

std::unique_ptr<MonitorService> MakeMainMonitor(TMainForm& form);

}  // namespace qelmo

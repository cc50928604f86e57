// The controller monitor wired into the main window: its Monitor page,
// SerialTimer, status bar panels, ledShape, options, define tables and the
// open Code and Ladder tabs.
#pragma once

#include <memory>

#include "qelmo/monitor/forms/monitorservice.h"

namespace qelmo {

class TMainForm;

std::unique_ptr<MonitorService> MakeMainMonitor(TMainForm& form);

}  // namespace qelmo

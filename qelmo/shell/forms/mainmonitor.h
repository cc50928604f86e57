// The controller monitor wired into the main window: its Monitor page,
// SerialTimer, status bar panels, ledShape, options, define tables and the
// open Code and Ladder tabs.
#pragma once

#include <memory>

#include "qelmo/monitor/forms/monitorservice.h"

class QDockWidget;
class QFrame;
class QTabWidget;
class QTimer;
class QWidget;

namespace qelmo {

class TMainForm;
struct IdeState;

// The main window's widgets the monitor works on.
struct MonitorPanels {
    QDockWidget* projectManager = nullptr;  // the docking panel of the pages
    QTabWidget* pages = nullptr;
    QWidget* projectPage = nullptr;  // the project tree's page
    QWidget* screenPage = nullptr;
    QWidget* ladderPage = nullptr;
    QWidget* monitorPage = nullptr;  // the watch list's page
    QFrame* led = nullptr;           // lit while the controller answers
    QTimer* pollTimer = nullptr;
};

std::unique_ptr<MonitorService> MakeMainMonitor(TMainForm& form, const IdeState& ide, const MonitorPanels& panels);

}  // namespace qelmo

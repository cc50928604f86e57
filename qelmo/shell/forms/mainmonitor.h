// The controller monitor wired into the main window: its Monitor page,
// SerialTimer, status bar panels, ledShape, options, define tables and the
// open Code and Ladder tabs.
#pragma once

#include <memory>

#include "qelmo/monitor/forms/monitorservice.h"
#include "qelmo/shell/forms/mainservices.h"
#include "qelmo/project/window.h"

class QDockWidget;
class QFrame;
class QTabWidget;
class QTimer;
class QWidget;

namespace qelmo {

class ChildWindowOps;
class DialogService;
class LadderWindowService;
class ShellFrame;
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
    // The status bar's panel texts, the project manager's docked width and
    // the child windows' tabs (asked only while the monitor runs, once the
    // windows are made).
    ShellFrame* frame = nullptr;
    WindowLayout* layout = nullptr;
    MainParts* parts = nullptr;
};

// The Ladder window's cells show the watched values; the message boxes and
// the watch list's run are the main window's services.
std::unique_ptr<MonitorService> MakeMainMonitor(const IdeState& ide, const MonitorPanels& panels,
                                                LadderWindowService& ladder, MessageBoxService& messages,
                                                DialogService& dialogs);

}  // namespace qelmo

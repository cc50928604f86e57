// The controller monitor wired into the main window: its Monitor page,
// SerialTimer, status bar panels, ledShape, options, define tables and the
// open Code and Ladder tabs.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "qelmo/monitor/forms/monitorservice.h"
#include "qelmo/project/window.h"

class QDockWidget;
class QFrame;
class QTabWidget;
class QTimer;
class QWidget;

namespace qelmo {

class ChildWindowOps;
class LadderWindowService;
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
    // The status bar's panel texts.
    std::function<void(int panel, const QString& text)> setStatus;
    // The project manager's docked width.
    std::function<void(int width)> setProjectManagerWidth;
    // A child window's tabs; asked only while the monitor runs, once the
    // windows are made.
    std::function<ChildWindowOps&(Window window)> child;
};

// The Ladder window's cells show the watched values; the message boxes and
// dialogs are the main window's.
std::unique_ptr<MonitorService> MakeMainMonitor(const IdeState& ide, const MonitorPanels& panels,
                                                LadderWindowService& ladder, MonitorDialogs dialogs);

}  // namespace qelmo

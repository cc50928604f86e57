// The Screen window wired into the main window: the screen palette, the
// "Screen" tab of the tab set, the status bar, the project and its folder
// rules, the define picker and the dialogs.
#pragma once

#include <memory>
#include <string>

#include "qelmo/hmi/forms/screenservice.h"
#include "qelmo/shell/forms/mainservices.h"

class QToolButton;
class QWidget;

namespace qelmo {

class DocumentRegistry;
class ShellFrame;
struct IdeState;
struct ScreenFieldKind;

// The main window's parts and services the Screen window asks: the screen
// palette's buttons, the file commands (a screen set written outside the
// project folder moves into it) and the project tree.
struct ScreenPanels {
    QWidget* dialogParent = nullptr;  // the define picker's parent
    ToolParts* tools = nullptr;
    MainParts* parts = nullptr;
    ProjectSteps* project = nullptr;
};

std::unique_ptr<ScreenWindowService> MakeMainScreen(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                                                    const ScreenPanels& panels);

}  // namespace qelmo

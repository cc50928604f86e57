// The Screen window wired into the main window: the screen palette, the
// "Screen" tab of the tab set, the status bar, the project and its folder
// rules, the define picker and the dialogs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qelmo/hmi/forms/screenservice.h"

class QToolButton;
class QWidget;

namespace qelmo {

class DocumentRegistry;
class ShellFrame;
struct IdeState;
struct ScreenFieldKind;

// The main window's parts the Screen window reaches; those made after the
// window are asked for when they are used.
struct ScreenPanels {
    QWidget* dialogParent = nullptr;                                      // the define picker's parent
    std::function<QToolButton*(const ScreenFieldKind& kind)> fieldButton;  // the screen palette's buttons
    // A screen set written outside the project folder moves into it; its entry index.
    std::function<int(const std::string& file)> moveIntoProject;
    std::function<void()> refreshProjectTree;
};

std::unique_ptr<ScreenWindowService> MakeMainScreen(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                                                    const ScreenPanels& panels);

}  // namespace qelmo

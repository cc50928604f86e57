// The build wired into the main window: the compiler object bound to the
// message list and the raw-output memo, the build dialog, the compiler
// set-up of a first start (through the general information dialog) and the
// temporary folder.
#pragma once

#include <memory>

#include "qelmo/build/forms/buildservice.h"

class QPlainTextEdit;
class QTreeWidget;
class QWidget;

namespace qelmo {

class TMainForm;
struct IdeState;

// The main window's widgets the build works on.
struct BuildPanels {
    QWidget* outputPanel = nullptr;       // the compiler output panel
    QTreeWidget* messageList = nullptr;   // its list of errors and warnings
    QPlainTextEdit* rawOutput = nullptr;  // its raw output
    QTreeWidget* projectTree = nullptr;   // the project manager's tree, whose node Compile may build
};

std::unique_ptr<BuildService> MakeMainBuild(TMainForm& form, IdeState& ide, const BuildPanels& panels);

}  // namespace qelmo

// The build wired into the main window: the compiler object bound to the
// message list and the raw-output memo, the build dialog, the compiler
// set-up of a first start (through the general information dialog) and the
// temporary folder.
#pragma once

#include <memory>
#include <string>

#include "qelmo/build/forms/buildservice.h"
#include "qelmo/shell/forms/mainservices.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace qelmo {

class DesktopOpener;
class FileCommands;
class LadderWindowService;
class ScreenWindowService;
class ShellFrame;
class TTextEditForm;
struct IdeState;

// The main window's parts the build works on.
struct BuildPanels {
    QWidget* window = nullptr;            // the dialogs' parent
    QWidget* outputPanel = nullptr;       // the compiler output panel
    QTreeWidget* messageList = nullptr;   // its list of errors and warnings
    QPlainTextEdit* rawOutput = nullptr;  // its raw output
    QTreeWidget* projectTree = nullptr;   // the project manager's tree, whose node Compile may build
    std::string programDir;               // the program folder
    int* compilerType = nullptr;          // the settings' compiler choice
    // The menu items and buttons the tools and links are put among and read.
    QAction* toolsSeparator = nullptr;
    QAction* helpItem = nullptr;
    QAction* saveItem = nullptr;
    QMenu* linksMenu = nullptr;
    QToolButton* buildButton = nullptr;
    QToolButton* compileButton = nullptr;
    // The main window's services the build asks: the Tools menu's items,
    // the Code window, the file commands and the desktop's programs, the
    // project and the output panel.
    ToolParts* tools = nullptr;
    MainParts* parts = nullptr;
    ProjectSteps* project = nullptr;
    WindowLayout* layout = nullptr;
};

std::unique_ptr<BuildService> MakeMainBuild(ShellFrame& frame, IdeState& ide, LadderWindowService& ladder,
                                            ScreenWindowService& screen, const BuildPanels& panels);

}  // namespace qelmo

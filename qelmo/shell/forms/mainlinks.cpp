// What the main window hands each host when it makes it (mainform.cpp):
// the host's own panels and the few of the window's services
// (mainservices.h) it asks; a service that reaches a part made after the
// host asks for it when it runs.
#include <QAction>
#include <QDockWidget>
#include <QDialog>
#include <QMdiSubWindow>
#include <QToolButton>

#include "platform/path.h"
#include "qelmo/shell/forms/mainbuild.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/mainhosts.h"
#include "qelmo/shell/forms/mainladder.h"
#include "qelmo/shell/forms/mainmonitor.h"
#include "qelmo/shell/forms/mainscreen.h"
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {

// Fills one structure of panels and services for each host object of the main window. The window
// itself is handed over as several different services, each host seeing it only through the
// interface its structure names. Widgets and actions are read from the window when the function is
// called, so those a host needs must have been made by then. Settings and state are passed by
// address, which lets a host work on the window's own value and requires the window to outlive it.
bool TMainForm::CompileButtonVisible() const { return !ToolButton(ButtonId::Compile)->isHidden(); }
QToolButton* TMainForm::LadderPointerButton() const { return ToolButton(ButtonId::LadderPointer); }
// Callers count the tools from 1 and NumberedItem from 0, so tool 1 is asked for as 0.
QAction* TMainForm::ToolsMenuItem(int n) const { return NumberedItem(MenuId::Tools, CommandId::Tool, n - 1); }
// Unlike ProjManDockWidthTo, this handles the docked panel only and has no branch for a floating
// one.
void TMainForm::SetProjectManagerDockedWidth(int width) { resizeDocks({ProjInnerPanel}, {width}, Qt::Horizontal); }

FilesPanels TMainForm::FilesLinks() {
    FilesPanels p;
    p.projManOn = &settings_.ProjManOn;
    p.project = this;
    p.layout = this;
    p.parts = this;
    p.session = this;
    return p;
}

LadderPanels TMainForm::LadderLinks() {
    LadderPanels p;
    p.tools = this;
    p.layout = this;
    p.parts = this;
    return p;
}

ScreenPanels TMainForm::ScreenLinks() {
    ScreenPanels p;
    p.dialogParent = this;
    p.tools = this;
    p.parts = this;
    p.project = this;
    return p;
}

BuildPanels TMainForm::BuildLinks() {
    BuildPanels p;
    p.outputPanel = OutputPanel;
    p.messageList = OutputListView;
    p.rawOutput = OutputMemo;
    p.projectTree = ProjectTreeView;
    p.window = this;
    p.programDir = programDir_;
    p.compilerType = &settings_.CompilerType;
    p.toolsSeparator = Action(MenuItem::ToolsSeparator);
    p.helpItem = Action(MenuItem::Help);
    p.saveItem = Action(MenuItem::Save);
    p.linksMenu = Menu(MenuId::Links);
    p.buildButton = ToolButton(ButtonId::Build);
    p.compileButton = ToolButton(ButtonId::Compile);
    p.tools = this;
    p.parts = this;
    p.project = this;
    p.layout = this;
    return p;
}

CodeWindowPanels TMainForm::CodeLinks() {
    CodeWindowPanels p;
    p.findPanel = FindTextPanel;
    p.screenPalette = ControlScroller;
    p.ladderPalette = ControlLadderScroller;
    p.cutText = AuxFind;
    p.languageMenu = Menu(MenuId::SyntaxHighlighting);
    // The slash is added so that a file name can be appended directly: a program folder of
    // /opt/app gives /opt/app/config/.
    p.configFolder = platform::path::join(programDir_, "config") + "/";
    p.closedFiles = &state_.ClosedFileInfos;
    p.layout = this;
    p.project = this;
    p.parts = this;
    return p;
}

MonitorPanels TMainForm::MonitorLinks() {
    MonitorPanels p;
    p.projectManager = ProjInnerPanel;
    p.pages = PageControl1;
    p.projectPage = TabSheet3;
    p.screenPage = TabSheet1;
    p.ladderPage = TabSheet2;
    p.monitorPage = TabSheet4;
    p.led = ledShape;
    p.pollTimer = SerialTimer;
    p.frame = this;
    p.layout = this;
    p.parts = this;
    return p;
}

MembershipPanels TMainForm::MembershipLinks() {
    MembershipPanels p;
    p.newFile = NewFile;
    p.project = this;
    p.parts = this;
    return p;
}

WorkspacePanels TMainForm::WorkspaceLinks() {
    WorkspacePanels p;
    // The code window and, below, the options form are passed as they stand now, so both have to
    // be made before this is called.
    p.code = TextEditForm;
    p.projectManager = ProjInnerPanel;
    p.projectPages = PageControl1;
    p.projectOptions = ProjectOptionsForm;
    p.dockLeft = Action(MenuItem::DockLeft);
    p.dockRight = Action(MenuItem::DockRight);
    p.layout = this;
    p.project = this;
    return p;
}

}  // namespace qelmo

// What the main window hands each host when it makes it (mainform.cpp):
// the host's own panels and the window's steps it asks for, each a widget
// or a call of the window's own code. A step that reaches a part made after
// the host asks for it when it runs.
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

FilesPanels TMainForm::FilesLinks() {
    FilesPanels p;
    p.showSaveWindow = [this](const SaveWindowContent& content) { return ShowSaveWindow(content); };
    p.hideSaveButtons = [this](bool hide) { HideSaveButtons(hide); };
    p.compileButtonVisible = [this] { return !ToolButton(ButtonId::Compile)->isHidden(); };
    p.refreshProjectTree = [this] { RefreshProjectTree(); };
    p.setCaption = [this](const std::string& caption) { SetTitle(caption); };
    p.projectManagerShown = [this] { return ProjectManagerShown(); };
    p.projManOn = &settings_.ProjManOn;
    p.resetMonitorView = [this] { ResetMonitorView(); };
    p.code = [this]() -> TTextEditForm& { return *TextEditForm; };
    p.showNoProjectControls = [this] { ShowNoProjectControls(); };
    p.showProjectControls = [this] { ShowProjectControls(); };
    p.terminate = [this] { Terminate(); };
    p.openProject = [this](const std::string& fileName) { return OpenProject(fileName); };
    p.saveProject = [this](const std::string& fileName) { return SaveProject(fileName); };
    p.reloadProject = [this] { return ReloadProject(); };
    p.projectFileText = [this] { return ProjectFileText(); };
    p.answerPendingSignal = [this] { return AnswerPendingSignal(); };
    p.addRecentProject = [this](const std::string& path) { AddRecentProject(path); };
    p.addRecentFile = [this](const std::string& path) { AddRecentFile(path); };
    return p;
}

LadderPanels TMainForm::LadderLinks() {
    LadderPanels p;
    p.paletteButton = [this](LadderTool tool) { return PaletteButton(tool); };
    p.pointerButton = [this] { return ToolButton(ButtonId::LadderPointer); };
    p.showLadderPage = [this] { ShowLadderPage(); };
    p.fitProjectManagerGrids = [this] { FitProjectManagerGrids(); };
    p.showPropertyHint = [this](const QString& name, const QString& text, const QPoint& at) {
        ShowPropertyHint(name, text, at);
    };
    p.liveValue = [this](const std::string& operand) { return LiveValue(operand); };
    return p;
}

ScreenPanels TMainForm::ScreenLinks() {
    ScreenPanels p;
    p.dialogParent = this;
    p.fieldButton = [this](const ScreenFieldKind& kind) { return FieldButton(kind); };
    p.moveIntoProject = [this](const std::string& file) { return files_->MoveNameIntoProjectFolder(file); };
    p.refreshProjectTree = [this] { RefreshProjectTree(); };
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
    p.toolItem = [this](int n) { return NumberedItem(MenuId::Tools, CommandId::Tool, n - 1); };
    p.code = [this]() -> TTextEditForm& { return *TextEditForm; };
    p.files = [this]() -> FileCommands& { return *files_; };
    p.desktop = [this]() -> DesktopOpener& { return Desktop(); };
    p.resetProjectDefaults = [this] { ResetProjectDefaults(); };
    p.refreshProjectTree = [this] { RefreshProjectTree(); };
    p.saveProjectIfNamed = [this] { SaveProjectIfNamed(); };
    p.syncEditorEntryFlags = [this] { SyncEditorEntryFlags(); };
    p.toggleOutputPanel = [this] { ToggleOutputPanel(); };
    return p;
}

CodeWindowPanels TMainForm::CodeLinks() {
    CodeWindowPanels p;
    p.findPanel = FindTextPanel;
    p.screenPalette = ControlScroller;
    p.ladderPalette = ControlLadderScroller;
    p.cutText = AuxFind;
    p.languageMenu = Menu(MenuId::SyntaxHighlighting);
    p.configFolder = platform::path::join(programDir_, "config") + "/";
    p.closedFiles = &state_.ClosedFileInfos;
    p.layOutToolBar = [this] { LayOutToolBar(); };
    p.rememberSearchEditor = [this](TFifSynEdit* editor) { RememberSearchEditor(editor); };
    p.sidebarShown = [this](bool visible) { CodeSidebarShown(visible); };
    p.isFileToCopyIntoProject = [this](const std::string& f) { return files_->IsFileToCopyIntoProject(f); };
    p.isProjectSourceFile = [this](const std::string& f) { return FindProjectSourceFile(f); };
    p.isProjectFile = [this](const std::string& f) { return FindProjectFile(f); };
    p.addToProject = [this](const std::string& f) { AddDocumentationFile(f); };
    p.desktop = [this]() -> DesktopOpener& { return Desktop(); };
    p.focusedSearchField = [this] { return FocusedSearchField(); };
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
    p.setStatus = [this](int panel, const QString& text) { SetStatus(panel, text); };
    p.setProjectManagerWidth = [this](int width) { resizeDocks({ProjInnerPanel}, {width}, Qt::Horizontal); };
    p.child = [this](Window window) -> ChildWindowOps& { return Child(window); };
    return p;
}

MonitorDialogs TMainForm::MonitorBoxes() {
    MonitorDialogs p;
    p.messages = &Messages();
    p.exec = [this](QDialog& dialog) { return Dialogs().ExecDialog(dialog) == kAnswerOk; };
    return p;
}

MembershipPanels TMainForm::MembershipLinks() {
    MembershipPanels p;
    p.newFile = NewFile;
    p.showNodeTarget = [this](bool switchTab, int code) { ShowNodeTarget(switchTab, code); };
    p.refreshProjectTree = [this] { RefreshProjectTree(); };
    p.expandDocumentation = [this] { ExpandDocumentation(); };
    p.saveProjectIfNamed = [this] { return SaveProjectIfNamed(); };
    p.projectChanged = [this] { files_->ProjectChanged(); };
    p.addRecentFile = [this](const std::string& path) { AddRecentFile(path); };
    return p;
}

WorkspacePanels TMainForm::WorkspaceLinks() {
    WorkspacePanels p;
    p.code = TextEditForm;
    p.projectManager = ProjInnerPanel;
    p.projectPages = PageControl1;
    p.projectOptions = ProjectOptionsForm;
    p.dockLeft = Action(MenuItem::DockLeft);
    p.dockRight = Action(MenuItem::DockRight);
    p.toggleProjectManager = [this] { ToggleProjectManager(); };
    p.projectManagerWidth = [this](int width) { ProjManDockWidthTo(width); };
    p.alignProjectManager = [this] { AlignProjectManager(false); };
    p.toolbarShown = [this] { return ToolbarShown(); };
    p.toggleToolbar = [this] { ToggleToolbar(); };
    p.codeSubWindow = [this] { return CodeSubWindow(); };
    p.maximizeBehind = [this](QMdiSubWindow* sub) { MaximizeBehind(sub); };
    p.addRecentProject = [this](const std::string& path) { AddRecentProject(path); };
    p.refreshProjectTree = [this] { RefreshProjectTree(); };
    p.showProjectControls = [this] { ShowProjectControls(); };
    p.setCaption = [this](const std::string& caption) { SetTitle(caption); };
    return p;
}

}  // namespace qelmo

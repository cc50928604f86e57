// `TMainForm`: the IDE's main window. An MDI frame around the Code, Ladder
// and Screen windows, with the menus, tool bar and palettes built from the
// command table, the docking project manager, the message bar with the tab
// set, the compiler output panel and the status bar. Its construction runs
// the start steps on the splash; its first showing lays the children out and
// opens the command line's files; its destruction writes the settings.
//
// The rules live in the plain shell core (settings, file commands, recent
// lists, file names, command table); this class turns widgets into calls of
// them. The neighbouring subsystems are reached through the services they
// define (the Ladder and Screen windows, the build, the monitor).
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "qelmo/project/documents.h"
#include "qelmo/project/handlearray.h"
#include "qelmo/project/membership.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/window.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/project/windowcommands.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/filecommands.h"
#include "qelmo/shell/idestate.h"
#include "qelmo/shell/idesettings.h"
#include "qelmo/shell/options.h"
#include "qelmo/shell/recentfiles.h"
#include "qelmo/shell/forms/mainservices.h"
#include "qelmo/shell/forms/shellframe.h"
#include "qelmo/shell/toolbarinfo.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/hmi/forms/screenservice.h"
#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/monitor/forms/monitorservice.h"

class QAction;
class QFrame;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QShortcut;
class QLineEdit;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QSocketNotifier;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qelmo {

class ShellDialogService;
struct RecoveryCopy;
struct RecoveryExtras;
class TTextEditForm;
class TFifSynEdit;
class TSplashForm;
class TSaveWindow;
class TNewFile;
class TdebugForm;
class CodeHostAdapter;
class CodeWindowOps;
class FilesHostAdapter;
class WorkspaceAdapter;
class QtButtonAdapter;
class QtToolBarAdapter;
class MembershipHostAdapter;
class TProjectOptionsForm;
class TNewForm;
class NewProjectWizard;
class TSearchAndReplaceForm;
class SearchHostAdapter;
class DesktopOpener;
struct BuildPanels;
struct CodeWindowPanels;
struct FilesPanels;
struct LadderPanels;
struct MembershipPanels;
struct MonitorPanels;
struct ScreenPanels;
struct WorkspacePanels;

// What the program entry gives the main window.
struct MainFormSetup {
    std::string programDir;                 // the program folder (config/, templates, manual/)
    std::vector<std::string> args;          // files named on the command line
    ShellDialogService* dialogs = nullptr;  // null: Qt's own dialogs
    MessageBoxService* messages = nullptr;  // null: Qt's own message boxes
    bool showSplash = true;
    // Called after each move of the splash's progress bar with its label and position.
    std::function<void(const std::string&, int)> splashObserver;
    // The neighbours; null gives the shipped ones (the Ladder and Screen
    // windows, the build, the monitor), a test gives its own.
    std::unique_ptr<LadderWindowService> ladder;
    std::unique_ptr<ScreenWindowService> screen;
    std::unique_ptr<BuildService> build;
    std::unique_ptr<MonitorService> monitor;
    // How the program ends on a termination signal once the copies of its
    // changes are kept; null: as the signal's clean-up ends it. A test gives
    // its own, so that its process goes on.
    std::function<void(int)> endOnSignal;
    // How long the program may go without getting on once a termination
    // signal came (each file it puts in place starts it again); a test of
    // slow writes shortens it.
    unsigned signalGraceSeconds = 5;
};

// The gaps between the large tool buttons (empty spacers and bevel lines).
enum class ToolGap { None, Spacer01, Spacer02, Spacer03, Spacer04, Spacer05, Spacer06, Bevel01, Bevel02, Bevel03, Count };

// The state the hosts share (`IdeState`), the frame they reach
// (`ShellFrame`) and the services they ask (mainservices.h) are private
// bases: the window's own code names the state's fields directly, and each
// host is handed those bases it needs, the registry and its own panels,
// never the window.
class TMainForm : public QMainWindow,
                  private IdeState,
                  private ShellFrame,
                  private ProjectSteps,
                  private WindowLayout,
                  private ToolParts,
                  private MainParts,
                  private ProgramSession {
    Q_OBJECT
public:
    explicit TMainForm(MainFormSetup setup, QWidget* parent = nullptr);
    ~TMainForm() override;

    // A fatal template error ended the start: the window must not be shown
    // and the program ends with exit code 1.
    bool StartFailed() const override { return startFailed_; }
    // From here on SIGTERM, SIGHUP and SIGINT, which cannot ask, keep a copy
    // of every document with changes in the recovery folder before the
    // program ends (mainrecovery.cpp); the next opening of the project offers them.
    void AnswerTerminationSignals();

    // ---- State the program's entry and the tests read ----
    bool AlignProjManLeft() const { return state_.AlignProjManLeft; }
    std::string OldLadderName() const { return files_ ? files_->OldLadderName() : std::string(); }
    // The folder a file dialog starts in when it saves or opens no file of
    // its own (`ProjectDialogFolder`).
    std::string DialogFolder() const;

    // The model and the state as the window holds them now, for the
    // program's entry and the tests to read, never to change: they change
    // only through the window's commands, its dialogs and the files it reads.
    const VeskProject* ProjectModel() const { return Project.get(); }  // null before the start steps
    const TVeskOptions& OptionsModel() const { return *Options; }
    // What the new-project wizard made last.
    const NewProjectInfo& LastNewProject() const { return NewForm; }
    // The monitor's map of the controller's 65536 addresses, "-1" where none is mapped.
    const std::vector<std::string>& MonitorAddresses() const { return MonitorAddressMap; }
    // The run's temporary folder, where files of no project are written.
    const std::string& TemporaryFolder() const { return TempFolder; }
    // The settings mark a first start and no compiler list was loaded
    // since: the window looks for the compilers as it shows.
    bool IsFirstStart() const { return FirstStart; }
    // The index of the project tree's node the pop-up menu was last
    // prepared for; 0 for none (and after that node's entry is removed).
    int SelectedTreeNode() const { return SelectedNodeCode; }

    ShellSettings& Settings() { return settings_; }
    FileCommands& Files() override { return *files_; }
    // Every document open in the windows, and the project's: the one list
    // that saving, closing and the marks of the title, the tab set and the
    // status bar read.
    DocumentRegistry& Documents() { return *documents_; }
    ShellDialogService& Dialogs() override { return *dialogs_; }
    MessageBoxService& Messages() override { return *messages_; }
    const std::string& ProgramDir() const { return programDir_; }

    // ---- Commands, items and neighbours ----
    bool ToolbarShown() const override;

    QAction* Action(MenuItem item) const;
    QMenu* Menu(MenuId menu) const;
    QToolButton* ToolButton(ButtonId button) const;
    // The item of `menu` that runs `command` for `tag` (a recent file, a
    // tool); null when there is none.
    QAction* NumberedItem(MenuId menu, CommandId command, int tag) const;
    // The palettes' buttons of a ladder tool and of a screen field kind.
    QToolButton* PaletteButton(LadderTool tool) const override;
    QToolButton* FieldButton(const ScreenFieldKind& kind) const override;
    LadderWindowService& Ladder() { return *ladder_; }
    ScreenWindowService& Screen() { return *screen_; }
    BuildService& Build() { return *build_; }
    ChildWindowOps& CodeOps();

    // ---- Operations the program's entry and the tests call, as the window's commands do ----
    // Brings a child window in front as its tab in the tab set does.
    void SelectWindow(Window window) override;
    // The child window in front, as the tab set names it; None while no tab is chosen.
    Window FrontWindow() const override;
    void HideSaveButtons(bool hide) override;
    void MaximizeChildren();
    void RefreshProjectTree() override;
    // The define table editor for a define kind; kind 7 the HMI definition.
    void OpenDefineTable(int kind);
    void ShowProjectControls() override;
    // The tool bar, the menus and the tab set as no project has them.
    void ShowNoProjectControls() override;
    // Closing a project: the project manager's pages as they start, the
    // watch list emptied and the monitor closed.
    void ResetMonitorView() override;
    void ResetProjectDefaults() override;
    std::string GetCurrentFolder() const { return CurrentFolder; }
    // Adds a file as the Code window's Add To Project does; its entry index.
    int AddDocumentationFile(const std::string& file) override;
    bool FindProjectFile(const std::string& name) const override;
    void AddRecentProject(const std::string& path) override;
    void AddRecentFile(const std::string& path) override;
    bool OpenProject(const std::string& fileName) override;
    bool SaveProject(const std::string& fileName) override;
    bool ReloadProject() override;
    // The text a save of the project would write into its file now (nothing is written).
    std::string ProjectFileText() override;
    // Asks which of the modified files to save: 1 Save, 7 No, 2 Cancel.
    int ShowSaveWindow(const SaveWindowContent& content) override;
    // Ends the program (File > Exit); the settings are kept as the window closes.
    void Terminate() override;
    // The project file written through the registry, when the project has a name.
    bool SaveProjectIfNamed() override;
    void SetStatus(int panel, const QString& text) override;
    // The monitor's value of an operand while it polls; none otherwise.
    std::optional<std::string> LiveValue(const std::string& operand) const override;
    QString StatusText(int panel) const override;
    // The options' colour scheme and editor settings on the highlighters and
    // every open editor.
    void ApplyColourScheme();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    // Focus leaving a widget (Tab, or a value editor that closes) goes to the
    // next widget that is not in a child window behind the one in front.
    bool focusNextPrevChild(bool next) override;

private:
    // The buttons' keys, which work while their buttons are shown.
    std::vector<std::pair<QToolButton*, QShortcut*>> buttonKeys_;

    // ---- Operations of the window's own code; the hosts reach them through
    // the services they are handed when they are made ----
    std::string DefaultOutput() const { return state_.DefaultOutput; }
    ProjectFileState& FileState() { return state_; }
    // The Code window itself; made by the start steps.
    TTextEditForm& CodeWindow() override { return *TextEditForm; }
    // The MDI area's sub-window that holds the Code window.
    QMdiSubWindow* CodeSubWindow() const override;
    // Brings a child window in front as choosing its tab does; nothing while
    // it is there already, or before the tab set is made.
    void BringToFront(Window window) override;
    // The marks of the open documents, read from the registry: each window's
    // entry in the tab set, status panels 3 and 4 for the window in front,
    // and the title's project name with its mark.
    void ShowDocumentMarks() override;
    // A child window's status text: panel 4 (the modified mark) is the
    // registry's, and panel 3 (the cursor) shows only the window in front.
    void SetWindowStatus(Window from, int panel, const QString& text) override;
    // The project manager shows the Ladder window's page.
    void ShowLadderPage() override;
    // Shows or hides the compiler output panel.
    void ToggleOutputPanel() override;
    // Shows or hides the project manager as its command does.
    void ToggleProjectManager() override;
    // Shows or hides the tool bar as its command does.
    void ToggleToolbar() override;
    // The menu's check and the setting follow the Code window's sidebar
    // however it was shown or hidden.
    void CodeSidebarShown(bool visible) override;
    // The editor the search commands work on; null when no page is open.
    void RememberSearchEditor(TFifSynEdit* editor) override;
    // The search-and-replace dialog's field with the focus while the dialog
    // is open; null otherwise.
    QLineEdit* FocusedSearchField() const override;
    // The Code tabs of project entries still to be copied into the project
    // folder take the modified flag the project keeps for them.
    void SyncEditorEntryFlags() override;
    // The value column of the project manager's grids takes the width left.
    void FitProjectManagerGrids() override;
    // The tool bar's build buttons and the find and palette panels after them.
    void LayOutToolBar() override;
    // The arrow at the tool bar's right end, shown while the window is too
    // narrow for all of it; its menu holds what lies beyond the window's edge.
    void FitToolbarOverflow();
    void FillToolbarOverflowMenu();
    // Maximises a child window and leaves the one in front there.
    void MaximizeBehind(QMdiSubWindow* sub) override;
    void AlignProjectManager(bool force) override;
    // The project manager's width, docked or floating.
    void ProjManDockWidthTo(int width) override;
    void ApplyBuildWindowLayout();
    // The next rebuild of the project tree expands its Documentation group.
    void ExpandDocumentation() override { ExpandDocumentationGroup = true; }
    // The absolute index of the tree's group with this picture (no two groups
    // share one); -1 none.
    int FindTreeGroup(int image) const;
    void ShowNodeTarget(bool switchTab, int code) override;
    // The HMI definition dialog of the screen subsystem.
    void OpenHMIDefinition();
    // The keys of a menu's items work (true) or wait for the menu to be
    // shown; the buttons' keys work while their buttons are shown.
    void MenuKeysActive(MenuId id, bool active);
    // Whether the project manager is shown.
    bool ProjectManagerShown() const override;
    void SetCurrentFolder(const std::string& folder) { CurrentFolder = folder; }
    // Opens a project file with the desktop's handler, a tab's text written first
    // for a file still in the temporary folder.
    void OpenInShell(const std::string& fileName, int entry);
    ProjectMembership& Membership() { return *membership_; }
    bool FindProjectSourceFile(const std::string& name) const override;
    void RefreshRecentProjectsMenu();
    void RefreshRecentFilesMenu();
    void RefreshRecentHints(bool store);
    void SaveSettings();
    // The window's own title (without the maximised child's caption).
    void SetTitle(const std::string& title) override;
    // The hint window over a property grid: the text at a point of the screen
    // until the hint timer fires, and "name  text" in status panel 1; an empty
    // text hides it. Nothing while the option NoShowProjManHints is on.
    void ShowPropertyHint(const QString& name, const QString& text, const QPoint& at) override;
    // The editor settings the Code window reads, from the options.
    const EditorOptions& CodeEditorOptions() const override { return editorOptions_; }
    void UpdateEditorOptions();
    // Binds the project to the compiler that `CompilerType` selects.
    void SelectCompiler();
    // Opens files with the desktop's program and says so when there is none
    // (mainproject.cpp).
    DesktopOpener& Desktop() override;
    // The services' steps that name one widget of the window (mainlinks.cpp).
    bool CompileButtonVisible() const override;
    QToolButton* LadderPointerButton() const override;
    QAction* ToolsMenuItem(int n) const override;
    void SetProjectManagerDockedWidth(int width) override;

    // ---- State (names as the settings and the other subsystems use them) ----
    // The project, the options and the folders are the base's: what the hosts get.
    IdeState& Shared() { return *this; }
    ShellFrame& Frame() { return *this; }
    bool FirstStart = false;
    std::vector<std::string> HelpLinks;
    std::vector<std::string> MonitorAddressMap;
    std::array<int, 2000> NodeMap{};
    int SelectedNodeCode = 0;
    bool ExpandDocumentationGroup = false;  // the next tree refresh opens Documentation
    QLabel* HintWindow = nullptr;  // the project tree's path hint
    bool HintShown = false;
    NewProjectInfo NewForm;  // what the new-project wizard made last

    // ---- Components (object names as the command table gives them) ----
    QMdiArea* MDIClient = nullptr;
    QWidget* ToolbarPanel = nullptr;
    QWidget* FindTextPanel = nullptr;
    QWidget* ControlScroller = nullptr;
    QWidget* ControlLadderScroller = nullptr;
    QFrame* ledShape = nullptr;
    QDockWidget* ProjInnerPanel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTreeWidget* ProjectTreeView = nullptr;
    QTableWidget* LadderGrid = nullptr;
    QWidget* MessagePanel = nullptr;
    QTabBar* TabSet1 = nullptr;
    QWidget* OutputPanel = nullptr;
    QTreeWidget* OutputListView = nullptr;
    QPlainTextEdit* OutputMemo = nullptr;
    QLineEdit* AuxFind = nullptr;
    std::array<QLabel*, 7> StatusPanels{};
    QTimer* SplashTimer = nullptr;
    QTimer* SerialTimer = nullptr;
    TTextEditForm* TextEditForm = nullptr;
    TNewFile* NewFile = nullptr;
    TProjectOptionsForm* ProjectOptionsForm = nullptr;
    TSearchAndReplaceForm* SearchAndReplaceForm = nullptr;

    // ---- Commands (maincommands.cpp) ----
    // Every command id of the command table has its work here or in the
    // child window in front (`WindowCommands`); `RunCommand` does it.
    void BindCommands();
    void RunCommand(CommandId id, int tag);
    // The commands the child window in front serves; null while none is.
    const WindowCommands* FrontWindowCommands() const;
    // The items and buttons of the commands the child windows serve follow
    // whether the window in front has work for them.
    void UpdateWindowCommands();
    void ListenToWindowCommands();
    void ServeSearchCommands();
    std::map<CommandId, std::function<void(int)>> commands_;
    QObject* currentSender_ = nullptr;  // the item or button whose command runs
    // The items and buttons of the ids no handler here has: the child windows'.
    std::vector<std::pair<QAction*, CommandId>> routedItems_;
    std::vector<std::pair<QToolButton*, CommandId>> routedButtons_;
    // The submenus holding such items: enabled while one of their items is.
    std::vector<QMenu*> routedSubmenus_;

    // Start-up and life cycle.
    // The first showing lays the child windows out and opens the command line's files.
    void ArrangeOnFirstShow();
    // The splash timer ran out: the splash and the project tree's hint go.
    void HideSplashAndHint();
    void AppActivate();
    void AppDeactivate();
    // Layout (the project manager, tool bar, panels).
    // Another page of the project manager chosen.
    void RefitProjectPage();
    void HideToolbar();
    void FlipProjectManagerSide();
    void DockProjectManagerLeft();
    void DockProjectManagerRight();
    void ToggleTabBar();
    void ToggleStatusBar();
    void ToggleCodeSidebar();
    void UseLargeButtons();
    void UseSmallButtons();
    void ToggleEditGroup();
    // The tool bar's pop-up, as it opens.
    void PrepareToolbarMenu();
    void ShowErrorWarningView();
    void ShowRawOutputView();
    void FitStatusPanels();
    // Child windows.
    void ShowTabWindow(int index);
    // A child window in front, its tab chosen.
    void ShowWindow(Window window);
    void TileWindows();
    void CascadeWindows();
    void SwitchToNextWindow();
    void ShowRecentsMenu();
    void ShowManual();
    // File commands.
    void OpenFromDialog();
    void SaveFrontDocument();
    void SaveFrontDocumentAs();
    void SaveProjectAs();
    void SaveAllDocuments();
    void CloseFrontDocument();
    void CloseAllDocuments();
    void ExitProgram();
    void OpenProjectFromDialog();
    void SaveCurrentProject();
    void ReopenProject(int tag);
    void ReopenFile(int tag);
    void ShowAbout();
    void ShowDebugForm();
    // The project tree, its pop-up and the project's commands (mainproject.cpp).
    // The project tree's pop-up, as it opens on a node; its items act on that node.
    void PrepareProjectTreeMenu();
    void OpenPopupNode();
    void OpenNodeExternally();
    void ViewNodeInBrowser();
    void ShowNodeFileInfo();
    void ShowProjectInfo();
    void EditRunParameters();
    void EditProjectOptions();
    void NewSourceFile();
    void AddSourceFiles();
    void RemoveProjectFile();
    void NewLadderFile();
    void NewLadderSubroutine();
    void NewScreenFile();
    void NewDocumentation();
    void AddDocumentation();
    void InsertBasicHtmlPage();
    void NewFileOfKind(int kind);
    void AddFileOfKind(int kind);
    // Commands of the Code window's own subsystem.
    void ShowPrinterSetup();
    void ShowPageSetup();
    void SetCodeHighlighting(int item);
    // Commands of the build and tools.
    void Compile();
    // The make command; true when no error was counted.
    bool Make();
    void Rebuild();
    void RebuildAll();
    void RunProgram();
    void Download();
    void RunTool(int tag);
    void SwitchOutputView();
    void OpenOutputMessage();
    // The monitor.
    void ShowWatchList();
    // Tools > Options (mainoptions.cpp); the project option presets are its
    // Compilers page, where it opens.
    void EditOptions();
    // File > New and the New button: the new-project wizard (mainwizard.cpp).
    void RunNewWizard();

    // Construction (mainform.cpp).
    void BuildForm();
    void BuildMenus();
    void BuildToolBar();
    void BuildProjectManager();
    void BuildBottomPanels();
    void BuildStatusBar();
    bool RunStartSteps();
    void StartStep(int index);
    bool LoadCodeBlocks();
    bool LoadIHMBlocks();
    void FailStart(const std::string& text);
    void InitProjectManager();
    void InitMonitor();
    void InitGuiSettings();
    void InitShortcuts();
    void InitToolbar();
    void InitMdiChilds();
    void ApplyRememberedPanels(const RememberedPanels& p);
    // The project tree's wiring, the New File and Add File menus (mainproject.cpp).
    void WireProjectTree();
    void BuildNewFileMenu();
    void BuildAddFileMenu();
    void BuildFileKindMenu(bool isNew);
    void OpenSelectedNode(bool switchTab);
    void ShowNodeHintAt(const QPoint& at);
    void HideNodeHint();
    // A node past the first 2000, which the tree's commands cannot reach: said so.
    void SayNodeOutOfReach(const QString& text);
    void OpenCommandLineFiles();
    // The window's bounds at start: the form's size, or most of a larger screen.
    QRect StartBounds() const;
    void ConnectCommand(QAction* action, CommandId id, int tag);
    // A button of the tool bars and panels, by its handle; a palette's by its row's name.
    QToolButton* MakeButton(QWidget* parent, ButtonId button);
    QToolButton* MakeButton(QWidget* parent, const ToolButtonCommand& c);
    static QFrame* Separator(QWidget* parent, const char* name, bool bevel);
    QMdiSubWindow* SubWindowOf(QWidget* w) const;
    void ShowChild(QWidget* w);
    // The tab set names the child window in front, whatever brought it there
    // (mainlayout.cpp): `WireWindowTabs` connects the MDI area's activation
    // and the click on the tab already chosen.
    void WireWindowTabs();
    // The Ladder or Screen window asked to close: its document in front
    // closes through the one question (the Code window does so itself).
    void CloseWindowDocument(Window window);
    void FollowFrontWindow(QMdiSubWindow* sub);
    bool BehindFrontWindow(const QWidget* w) const;
    void KeepFocusInFront();
    bool followFront_ = true;
    void SetPageTabVisible(QWidget* page, bool visible);
    bool PageTabVisible(QWidget* page) const;
    void ApplyRecentMenu(const RecentMenu& menu, MenuId fileMenu, CommandId reopen);
    // A child window by its name in the one enumeration (None: the Code window).
    ChildWindowOps& Child(Window window) override;
    // A child window's widget (null for None), and the commands it serves
    // (None: the Code window's).
    QWidget* WindowWidget(Window window) const;
    WindowCommands& WindowServed(Window window) const;
    bool showingMarks_ = false;
    // Whether each window's entry of the tab set names a document now.
    std::array<bool, 3> tabNamesDocument_{};
    std::string title_;  // the window's own title, as last set
    // The edit group's bevel, and the "Screen" page's controls that take work
    // (and that stay off) while the Screen window is in front.
    QWidget* EditGroupBevel = nullptr;
    std::vector<QWidget*> screenPageOn_, screenPageOff_;
    // Save, Save As and the Save button follow whether the selected tab's
    // window writes its files.
    void UpdateSaveCommands();

    // The window's state and parts that only its own code reaches.
    std::vector<std::string> NewFileKinds;
    std::string NewFileDefaultExt;
    std::string NewFileDefaultName;
    std::vector<std::string> MonitorRequests;
    std::vector<int> MonitorReplyLengths;
    std::vector<std::string> MonitorRuns;
    std::vector<std::string> WatchList;
    bool MonitorConnected = false;
    bool MonitorWaiting = false;
    std::array<int, 3> MonitorCounters{};
    bool SearchStarted = false;
    int LadderGridMode = 1;
    std::unique_ptr<VeskToolbarInfo> ToolbarInfo;
    std::string EditorFontName;
    int EditorFontSize = 10;
    int EditorFontCharset = 0;
    std::array<std::array<std::string, 10>, 5> ToolSettings;
    bool UseProjectWorkingDirectory = false;
    int ForcedProjManWidth = -1;
    bool LadderInsertState = false;
    TNewForm* NewProjectForm = nullptr;  // the wizard's form, kept for the program's life
    QToolBar* CoolBar1 = nullptr;  // holds ToolbarPanel; shown and hidden with it
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel3 = nullptr;
    QToolButton* ToolbarOverflow = nullptr;
    QTableWidget* PropGrid = nullptr;
    TSaveWindow* SaveWindow = nullptr;

    std::string programDir_;
    std::vector<std::string> args_;
    std::unique_ptr<ShellDialogService> ownDialogs_;
    ShellDialogService* dialogs_ = nullptr;
    std::unique_ptr<MessageBoxService> ownMessages_;
    MessageBoxService* messages_ = nullptr;
    bool showSplash_ = true;
    std::function<void(const std::string&, int)> splashObserver_;
    bool startFailed_ = false;
    bool shown_ = false;
    bool terminated_ = false;
    ShellSettings settings_;
    ProjectFileState state_;
    EditorOptions editorOptions_;
    RecentMenu recentProjectsMenu_;
    RecentMenu recentFilesMenu_;
    int rememberedProjManWidth_ = 168;
    QPointer<TSplashForm> SplashForm;

    // The registry and its services outlive the windows, whose documents
    // leave it as they go.
    std::unique_ptr<FilesHostAdapter> filesHost_;
    std::unique_ptr<FileServices> documentServices_;
    std::unique_ptr<DocumentRegistry> documents_;
    std::unique_ptr<LadderWindowService> ladder_;
    std::unique_ptr<ScreenWindowService> screen_;
    std::unique_ptr<BuildService> build_;
    std::unique_ptr<MonitorService> monitor_;
    bool monitorInjected_ = false;  // a test gave its own monitor
    std::unique_ptr<CodeHostAdapter> codeHost_;
    std::unique_ptr<SearchHostAdapter> searchHost_;
    std::unique_ptr<CodeWindowOps> codeOps_;
    // One row per child window, in the tab set's order: its operations, its
    // widget and the commands it serves. The file and membership commands
    // are handed the operations as one list.
    struct ChildWindowParts {
        ChildWindowOps* ops = nullptr;
        QWidget* widget = nullptr;
        WindowCommands* served = nullptr;
    };
    std::array<ChildWindowParts, std::size(kChildWindowRows)> childParts_{};
    std::unique_ptr<ChildWindows> childWindows_;
    const ChildWindowParts& PartsOf(Window window) const;
    std::unique_ptr<WorkspaceAdapter> workspace_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<MembershipHostAdapter> membershipHost_;
    // What each host is handed when it is made: its panels and the window's
    // steps it asks for (mainlinks.cpp).
    FilesPanels FilesLinks();
    LadderPanels LadderLinks();
    ScreenPanels ScreenLinks();
    BuildPanels BuildLinks();
    CodeWindowPanels CodeLinks();
    MonitorPanels MonitorLinks();
    MembershipPanels MembershipLinks();
    WorkspacePanels WorkspaceLinks();
    std::unique_ptr<ProjectMembership> membership_;
    std::vector<QIcon> ImageList1;  // the project tree's pictures
    int lastHintedNode_ = -1;
    std::unique_ptr<QtToolBarAdapter> toolBarAdapter_;
    std::vector<std::unique_ptr<QtButtonAdapter>> buttonAdapters_;

    // The run's own temporary folder (mainfiles.cpp), made at the first
    // reset of the project defaults and removed with all it holds when the
    // window goes; `base` is the per-user folder it lies in, removed then
    // when empty ("" for the program's own "temp").
    struct RunTemp {
        std::string folder;
        std::string base;
        bool owned = false;
    };
    RunTemp runTemp_;
    std::string RunTempFolder();
    void RemoveRunTempFolder();

    // Termination signals (mainrecovery.cpp): their notice comes through a
    // pipe into the event loop, which keeps the copies and then ends.
    int signalNotice_[2] = {-1, -1};
    QSocketNotifier* signalNotifier_ = nullptr;
    std::function<void(int)> endOnSignal_;
    unsigned signalGraceSeconds_ = 5;
    void KeepCopiesAndEnd(int sig);
    // The copies of every document with changes, and what they need besides.
    std::vector<RecoveryCopy> CopiesOfChanges(RecoveryExtras& extras);
    bool AnswerPendingSignal() override;
    void StopAnsweringSignals();
    // While a dialog holds edits its document does not have yet: puts them
    // into it, or adds a note that says they were not kept.
    std::function<void(std::vector<std::string>& notes)> openEdits_;
    // The copies kept for the project ("" none) offered: the files they were
    // put in place of, each with whether it is a new file that opens
    // modified, and the file the copy was kept for.
    struct Recovered {
        std::string file;
        bool modified = false;
        std::string was;
    };
    // With the entries of the project's new files, which they need.
    struct RecoveredSet {
        std::vector<Recovered> files;
        std::vector<std::string> newEntries;
        std::string newFilesFolder;
    };
    RecoveredSet OfferRecoveryCopies(const std::string& project);
    void ShowRecoveryNotes(const std::vector<std::string>& notes);
    void OpenRecoveredFiles(const RecoveredSet& set);
    DesktopOpener* desktop_ = nullptr;  // made at the first use

    // The new-project wizard (mainwizard.cpp): opened with the lines of
    // templates.ini; true when confirmed. At Create, while the wizard is
    // still open, what it names is read and the project's folder made
    // (`PrepareWizardRun`: false when it cannot be, said why); the run then
    // makes the project or the file of it.
    bool ShowWizard();
    bool PrepareWizardRun();
    void NewProjectRun(const std::string& name);
    void NewFileRun(const std::string& name);
    void AbandonNewProject(const std::string& folder);
    std::string TemplatesFolder() const;
    std::unique_ptr<NewProjectWizard> newWizard_;
    struct WizardRun;
    std::shared_ptr<WizardRun> wizardRun_;

    // The items, menus, buttons and palette buttons by their handles, filled
    // as the menus and bars are built from the rows that carry them.
    HandleArray<MenuItem, QAction*> items_{};
    HandleArray<MenuId, QMenu*> menuOf_{};
    HandleArray<ButtonId, QToolButton*> buttonOf_{};
    std::map<std::tuple<QMenu*, CommandId, int>, QAction*> numbered_;
    HandleArray<LadderTool, QToolButton*> toolButtons_{};
    std::map<const ScreenFieldKind*, QToolButton*> fieldButtons_;
    // The tool bar's gaps between its buttons, by their handle.
    HandleArray<ToolGap, QWidget*> gaps_{};
    QWidget* Gap(ToolGap gap) const { return gaps_[gap]; }
};

}  // namespace qelmo

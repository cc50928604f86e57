// TMainForm: building the form, the start steps on the splash, the first
// showing, the splash timer, closing and destruction.
#include "qelmo/shell/forms/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

#include "platform/path.h"
#include "platform/qt/dialogframe.h"
#include "platform/qt/keyboardreturn.h"
#include "platform/qt/fontcheck.h"
#include "platform/qt/qtext.h"
#include "qelmo/build/forms/outputviews.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/project/newproject.h"
#include "qelmo/shell/forms/mainbuild.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/monitor/monitortexts.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/templatereader.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainhosts.h"
#include "qelmo/shell/forms/mainladder.h"
#include "qelmo/shell/forms/mainmonitor.h"
#include "qelmo/shell/forms/mainscreen.h"
#include "qelmo/shell/forms/projectoptionsform.h"
#include "qelmo/shell/forms/qtcolours.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/startup.h"
#include "qelmo/shell/version.h"

namespace qelmo {
// ---- Construction ----------------------------------------------------------------------

TMainForm::TMainForm(MainFormSetup setup, QWidget* parent) : QMainWindow(parent) {
    // An empty programDir means the folder of the running program. The default template files and
    // the program's own temporary folder are looked for under it.
    programDir_ = setup.programDir.empty() ? platform::path::programDir() : setup.programDir;
    args_ = std::move(setup.args);
    showSplash_ = setup.showSplash;
    splashObserver_ = std::move(setup.splashObserver);
    endOnSignal_ = std::move(setup.endOnSignal);
    signalGraceSeconds_ = setup.signalGraceSeconds;
    // A dialog service that is handed in stays the caller's and must outlive the form. Otherwise
    // the form makes one and owns it through ownDialogs_. The code below always goes through
    // dialogs_, whichever it is. The message boxes follow the same rule.
    if (setup.dialogs) {
        dialogs_ = setup.dialogs;
    } else {
        ownDialogs_ = std::make_unique<TQtShellDialogs>(this);
        dialogs_ = ownDialogs_.get();
    }
    if (setup.messages) {
        messages_ = setup.messages;
    } else {
        ownMessages_ = std::make_unique<TQtMessageBoxes>(this);
        messages_ = ownMessages_.get();
    }
    // Each object is built from the one before: the services from the host, the registry from the
    // services. The registry therefore exists before the file commands it will reach, and
    // InitMdiChilds closes the circle with Bind once files_ is made.
    filesHost_ = std::make_unique<FilesHostAdapter>(Frame(), Shared(), FilesLinks());
    documentServices_ = std::make_unique<FileServices>(*filesHost_);
    documents_ = std::make_unique<DocumentRegistry>(*documentServices_);
    if (setup.ladder) {
        ladder_ = std::move(setup.ladder);
    } else {
        ladder_ = MakeMainLadder(Frame(), Shared(), *documents_, LadderLinks());
    }
    if (setup.screen) {
        screen_ = std::move(setup.screen);
    } else {
        screen_ = MakeMainScreen(Frame(), Shared(), *documents_, ScreenLinks());
    }
    // Must be read before the move on the next line, which leaves setup.monitor null. The plain
    // MonitorService keeps monitor_ usable until InitMonitor puts the real one in its place; an
    // injected monitor is kept.
    monitorInjected_ = setup.monitor != nullptr;
    monitor_ = setup.monitor ? std::move(setup.monitor) : std::make_unique<MonitorService>();
    ladder_->UseDocuments(*documents_);
    screen_->UseDocuments(*documents_);

    // The form resource.
    setObjectName("MainForm");
    SetTitle(kApplicationTitle);
    QFont font("Tahoma");
    font.setPointSize(8);
    platform::EnsureFontAvailable(font);
    setFont(font);
    // Every form checks its own font; the check is made once for all of them
    // when each is first polished.
    platform::InstallFormFontCheck();
    // The dialogs' frames are of fixed size, as a dialog border is.
    platform::InstallDialogFrameRule();
    // A dialog closed gives the keyboard back to the window that had it.
    platform::InstallKeyboardReturnRule();
    BindCommands();
    // Needs ladder_ and screen_ from above, because BuildProjectManager asks both of them for
    // their property grids.
    BuildForm();
    // The build is made once the output panel it writes to is.
    if (setup.build) {
        build_ = std::move(setup.build);
    } else {
        build_ = MakeMainBuild(Frame(), Shared(), *ladder_, *screen_, BuildLinks());
    }
    codeHost_ = std::make_unique<CodeHostAdapter>(Frame(), Shared(), *documents_, CodeLinks());

    // FormCreate: the Code window compares file ages when the application
    // gets the focus back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // Both handlers do nothing while TextEditForm is null, so a change of focus during the
        // start steps has no effect. Other application states, such as hidden, are ignored.
        if (s == Qt::ApplicationActive) AppActivate();
        else if (s == Qt::ApplicationInactive) AppDeactivate();
    });

    // The constructor runs the whole start without returning to the event loop, so the splash has
    // to be painted at once by an explicit repaint.
    if (showSplash_) {
        SplashForm = new TSplashForm(this);
        SplashForm->show();
        SplashForm->repaint();
    }
    // These values hold until the LoadSettings step reads the stored ones. FirstStart and
    // AlignProjManLeft exist twice, here and in settings_, and that step copies them out of
    // settings_; SaveSettings copies them back.
    FirstStart = false;
    settings_.ShowCodeSidebar = true;
    SelectedNodeCode = 0;
    ExpandDocumentationGroup = false;
    settings_.ProjManOn = false;
    settings_.TextEditFormMax = true;
    UseProjectWorkingDirectory = false;
    // Lets the splash and the window system catch up, while clicks and keys wait: the form is only
    // half built and no command could be served properly yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    settings_.Maximized = false;
    settings_.CompilerType = 0;
    state_.AlignProjManLeft = true;
    Action(MenuItem::DockLeft)->setChecked(true);
    Action(MenuItem::DockRight)->setChecked(false);
    Action(MenuItem::ErrorWarningView)->setChecked(true);
    Action(MenuItem::RawOutputView)->setChecked(false);
    // Has to exist before RunStartSteps: the LoadSettings step writes into it, and InitGuiSettings
    // hands its address to the project. It must then live as long as the project does.
    Options = std::make_unique<TVeskOptions>();
    LadderGridMode = 1;
    settings_.BigIcons = false;
    settings_.EditOptionsOn = true;

    // A constructor cannot return a failure, so startFailed_ marks the form instead. showEvent,
    // closeEvent and the destructor test it, because the steps after the failed one never ran and
    // files_, among others, was not made.
    if (!RunStartSteps()) {
        startFailed_ = true;
        if (SplashForm) delete SplashForm;
        return;
    }
    SearchStarted = false;
    if (SplashForm) {
        SplashForm->hide();
        delete SplashForm;
    }
}

TMainForm::~TMainForm() {
    // After a failed start the panels and the toolbar were never fully set up, so their state is
    // not written over the stored settings.
    if (!startFailed_) {
        SaveSettings();
        state_.ClosedFileInfos.clear();
    }
    // The marks are shown no more; the file commands reach the windows, they
    // go first. The child windows reach the main window through their hosts,
    // so they go before the hosts.
    documents_->SetChangedListener(nullptr);
    // The services have pointed at files_ since InitMdiChilds. The pointer is taken back before
    // files_ is destroyed, because the services themselves live on until the members go.
    documentServices_->Bind(nullptr);
    membership_.reset();
    files_.reset();
    codeOps_.reset();
    // The windows going away activate one another: the tab set follows no more.
    if (MDIClient) MDIClient->disconnect(this);
    // The Ladder window is its own service: it goes with it, before its
    // sub-window would delete it a second time.
    ladder_.reset();
    if (MDIClient) {
        // subWindowList returns a list of its own, so deleting the sub-windows does not disturb
        // the loop. The Code window's widget goes with its sub-window, which is why TextEditForm
        // is cleared next.
        for (QMdiSubWindow* sub : MDIClient->subWindowList()) delete sub;
    }
    TextEditForm = nullptr;
    StopAnsweringSignals();
    // Comes after SaveSettings, which is given TempFolder. RemoveRunTempFolder itself does nothing
    // when this run did not make the folder.
    RemoveRunTempFolder();
}

// Runs the steps in the order of the SplashSteps table and stops at the first template file that
// cannot be read, returning false. The order is not free: settings come first since the template
// paths are in them, and the project must exist before InitMdiChilds builds the file commands from
// it.
bool TMainForm::RunStartSteps() {
    auto announce = [this](const SplashStep& s) {
        if (!SplashForm) return;
        SplashForm->msgLabel->setText(s.text);
        SplashForm->repaint();
    };
    // The observer is told only while there is a splash; without one the steps run the same but
    // report nothing.
    auto progress = [this](int position) {
        if (!SplashForm) return;
        SplashForm->splashProgressBar->setValue(position);
        if (splashObserver_)
            splashObserver_(platform::fromQString(SplashForm->msgLabel->text()), SplashForm->splashProgressBar->value());
    };
    for (const SplashStep& s : SplashSteps()) {
        announce(s);
        switch (s.step) {
            case StartStep::LoadSettings: {
                std::vector<std::string> problems;
                // Problems in the settings do not stop the start. They are joined into one
                // message, so that "a" and "b" show as two lines in a single box. Without
                // remembered panels the window keeps the layout BuildForm gave it.
                auto panels = LoadSettings(*Options, settings_, programDir_, &problems);
                std::string text;
                for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
                if (!text.empty()) messages_->Show(text, "Settings", DialogIcon::Warning);
                FirstStart = settings_.FirstStart;
                state_.AlignProjManLeft = settings_.AlignProjManLeft;
                UpdateEditorOptions();
                if (panels) ApplyRememberedPanels(*panels);
                break;
            }
            case StartStep::LoadCodeBlocks:
                if (!LoadCodeBlocks()) return false;
                break;
            case StartStep::LoadIHMBlocks:
                if (!LoadIHMBlocks()) return false;
                break;
            case StartStep::FileHistory:
                RefreshRecentProjectsMenu();
                // This step reports twice, once between the two lists and once at the end like the
                // others.
                progress(kFileHistoryMidPosition);
                RefreshRecentFilesMenu();
                break;
            case StartStep::ProjectManager: InitProjectManager(); break;
            case StartStep::MonitorSettings: InitMonitor(); break;
            case StartStep::GuiSettings: InitGuiSettings(); break;
            case StartStep::Shortcuts: InitShortcuts(); break;
            case StartStep::Toolbar: InitToolbar(); break;
            case StartStep::MdiChilds: InitMdiChilds(); break;
        }
        progress(s.position);
    }
    return true;
}

void TMainForm::FailStart(const std::string& text) {
    startFailed_ = true;
    messages_->Show(text, TemplateErrorCaption, DialogIcon::Error);
}

// The file is read into a local table that replaces the global one only on success, so an error
// leaves the global table as it was. An empty path is filled in within settings_, and the default
// is thus passed on to SaveSettings as well.
bool TMainForm::LoadCodeBlocks() {
    if (settings_.CodeBlocksFile.empty()) settings_.CodeBlocksFile = platform::path::join(programDir_, "CodeBlocks.sml");
    CodeBlockTable table;
    if (auto error = ParseCodeBlocksFile(settings_.CodeBlocksFile, table)) {
        FailStart(FormatTemplateError(*error));
        return false;
    }
    GlobalCodeBlockTable() = std::move(table);
    return true;
}

// Works like LoadCodeBlocks: a default path when none is set, a local result, and the global
// templates replaced only after the whole file was read without error.
bool TMainForm::LoadIHMBlocks() {
    if (settings_.IHMFormsFile.empty()) settings_.IHMFormsFile = platform::path::join(programDir_, "IHMBlocks.sml");
    IHMTemplates templates;
    if (auto error = ParseIHMBlocksFile(settings_.IHMFormsFile, templates)) {
        FailStart(FormatTemplateError(*error));
        return false;
    }
    GlobalIHMTemplates() = std::move(templates);
    return true;
}

// The panels have toggles and no setters, so this counts on the state BuildForm left: the output
// panel hidden, the others shown. Only a flag that differs from that state causes a toggle.
// Calling this a second time would turn the same panels back.
void TMainForm::ApplyRememberedPanels(const RememberedPanels& p) {
    if (!p.ToolbarOn) ToggleToolbar();
    if (!p.ProjManOn) ToggleProjectManager();
    if (p.CompOutputOn) ToggleOutputPanel();
    if (!p.TabBarOn) ToggleTabBar();
    if (!p.StatusBarOn) ToggleStatusBar();
    // Overrides what was loaded, so ArrangeOnFirstShow maximizes the child windows.
    settings_.TextEditFormMax = true;
}

// Puts the project parts out of sight, since no project is open at the start. Only the Project
// page keeps its tab here; ResetMonitorView later brings back the Screen and Ladder tabs and
// leaves the Monitor tab hidden.
void TMainForm::InitProjectManager() {
    FitProjectManagerGrids();
    ForcedProjManWidth = -1;
    // isHidden tells whether the panel itself was switched off. isVisible would be false for every
    // panel here, because the main window has not been shown yet, and the toggle would be skipped.
    if (!ProjInnerPanel->isHidden()) ToggleProjectManager();
    ToolButton(ButtonId::ProjectManagerOnOff)->hide();
    Menu(MenuId::Project)->menuAction()->setVisible(false);
    Menu(MenuId::ProjectManager)->menuAction()->setVisible(false);
    Action(MenuItem::ProjectManager)->setVisible(false);
    TabSet1->hide();
    SetPageTabVisible(TabSheet1, false);
    SetPageTabVisible(TabSheet2, false);
    SetPageTabVisible(TabSheet4, false);
}

// Replaces the plain service the constructor put in and sets the connection's state back to idle.
// The real monitor is made only now, as it needs the ladder window, the message boxes and the
// dialogs.
void TMainForm::InitMonitor() {
    if (!monitorInjected_) {
        monitor_ = MakeMainMonitor(Shared(), MonitorLinks(), *ladder_, Messages(), Dialogs());
    }
    MonitorConnected = false;
    MonitorWaiting = false;
    MonitorRequests.clear();
    MonitorReplyLengths.clear();
    MonitorCounters[0] = 0;
    // One entry for each index from 0 to 65535, so any 16-bit number can be used as an index
    // without a range check.
    MonitorAddressMap.assign(65536, "-1");
    WatchList.clear();
    MonitorRuns.clear();
}

void TMainForm::InitGuiSettings() {
    ToolButton(ButtonId::Build)->hide();
    QToolButton* compile = ToolButton(ButtonId::Compile);
    compile->show();
    QWidget* spacer = Gap(ToolGap::Spacer04);
    // The Compile button is placed directly after the gap: with the gap at x 40 and 8 pixels wide
    // it lands at 48. Its height in the bar stays the same.
    compile->move(spacer->x() + spacer->width(), compile->y());
    MenuKeysActive(MenuId::Project, false);
    // The build learns of the project before ResetProjectDefaults runs, because that method asks
    // the build for a temporary folder and then selects the compiler. Both need the project in
    // place.
    Project = std::make_unique<VeskProject>(Options.get());
    build_->ProjectCreated(*Project);
    ResetProjectDefaults();
    setGeometry(StartBounds());
    // Row -1 is no row, so neither grid starts with a current cell.
    PropGrid->setCurrentCell(-1, 1);
    LadderGrid->setCurrentCell(-1, 1);
    FitProjectManagerGrids();
}

namespace {

// A key a caption shows after its tab is that item's key too, so that every
// key the menus show does what the menu says. The key is read from the
// caption the program gives, never from what the item shows.
void AddCaptionKey(QAction* action, std::string_view caption) {
    // The last tab counts. A caption "Go to 3" followed by a tab and "Ctrl+3" yields the key
    // Ctrl+3; a caption without a tab adds nothing.
    const size_t tab = caption.rfind('\t');
    if (tab == std::string_view::npos) return;
    // Portable text uses the same English key names in every language, which suits captions that
    // are fixed in the program's tables.
    const QKeySequence shown =
        QKeySequence::fromString(platform::toQString(std::string(caption.substr(tab + 1))), QKeySequence::PortableText);
    // The new key goes to the end, since the first shortcut of an action is its main one and is
    // the one the toolkit shows. A key the action already has is not added twice.
    QList<QKeySequence> keys = action->shortcuts();
    if (shown.isEmpty() || keys.contains(shown)) return;
    keys.append(shown);
    action->setShortcuts(keys);
}

// Appends the suffix rows' key texts to their items' captions.
void AppendCaptionSuffixes(TMainForm& form, std::span<const CaptionSuffix> rows) {
    for (const CaptionSuffix& c : rows) {
        if (QAction* a = form.Action(c.item)) {
            a->setText(a->text() + c.suffix);
            AddCaptionKey(a, c.suffix);
        }
    }
}

}  // namespace

// Adds key texts to captions, and the keys along with them, then fills the Bookmarks menu from its
// table. The texts are appended to what the items already show, so a second run would double them;
// this belongs to the start only.
void TMainForm::InitShortcuts() {
    AppendCaptionSuffixes(*this, ShortcutCaptionSuffixes());
    QMenu* bookmarks = Menu(MenuId::Bookmarks);
    for (const BookmarkItem& item : BookmarkItems()) {
        if (item.separator) {
            bookmarks->addSeparator();
            continue;
        }
        QAction* a = bookmarks->addAction(platform::toQString(item.caption));
        a->setData(item.tag);
        // The number becomes part of the name: tag 3 gives SetBookmark3 or GoToBookmark3. Neither
        // command is in the tables of BindCommands, so RunCommand hands it, with the tag, to the
        // window in front.
        a->setObjectName(QString(item.set ? "SetBookmark" : "GoToBookmark") + QString::number(item.tag));
        ConnectCommand(a, item.set ? CommandId::SetBookmark : CommandId::GoToBookmark, item.tag);
        AddCaptionKey(a, item.caption);
    }
    AppendCaptionSuffixes(*this, CaseCaptionSuffixes());
    // The slash key of the keyboard in use: a Brazilian layout names it 0xC1,
    // others 0xBF. Here both are the key that types '/'.
    const QString locale = QGuiApplication::inputMethod()->locale().name();
    // The layout changes only the number stored in the property. The shortcut set below is Ctrl
    // with the slash key in both cases.
    const int vk = CommentShortcutKey(locale == "pt_BR" ? "00000416" : "00000409", false);
    QAction* comment = Action(MenuItem::CommentCode);
    comment->setProperty("vk", vk);
    comment->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
}

void TMainForm::InitToolbar() {
    // Quick Function Search has no visible item; its key works all the same.
    auto* quickSearch = new QShortcut(Action(MenuItem::QuickFunctionSearch)->shortcut(), this);
    // The action's key is read once, when the shortcut is made; changing the action's key later
    // does not change this one.
    connect(quickSearch, &QShortcut::activated, this, [this] { RunCommand(CommandId::QuickFunctionSearch, 0); });

    state_.ClosedFileInfos.clear();
    // ToolbarInfo works through bare pointers to these adapters. toolBarAdapter_ and
    // buttonAdapters_ own them and have to keep them for as long as ToolbarInfo is used.
    toolBarAdapter_ = std::make_unique<QtToolBarAdapter>(ToolBar1, ToolbarPanel);
    ToolbarInfo = std::make_unique<VeskToolbarInfo>(toolBarAdapter_.get());
    for (ButtonId button : {ButtonId::New, ButtonId::Open, ButtonId::Save, ButtonId::SaveAll, ButtonId::Print, ButtonId::Download,
                          ButtonId::Compile, ButtonId::Make, ButtonId::Build, ButtonId::Run}) {
        buttonAdapters_.push_back(std::make_unique<QtButtonAdapter>(ToolButton(button)));
        ToolbarInfo->AddButton(buttonAdapters_.back().get());
    }
    // The first call flips the group away from the state it was built in, and the second flips it
    // back if EditOptionsOn holds at that point. The group thus ends as built when the option is
    // on, and the other way round when it is off.
    ToggleEditGroup();
    if (settings_.EditOptionsOn) ToggleEditGroup();
    UseSmallButtons();
    if (settings_.BigIcons) UseLargeButtons();
    ToolbarPanel->repaint();
    BuildNewFileMenu();
    BuildAddFileMenu();
    build_->LoadHelpLinks();
    HintShown = false;
    // Emptied before LoadTools, so that an entry it does not fill is blank.
    for (int a = 0; a < 4; ++a) ToolSettings[size_t(a)].fill(std::string());
    build_->LoadTools();
}

// Makes the Code window, gathers the three child windows into the tables others use, and then
// builds what works on them: file commands, project membership, workspace and search. It needs
// codeHost_ from the constructor and Project from InitGuiSettings, so it has to come after both.
void TMainForm::InitMdiChilds() {
    TextEditForm = new TTextEditForm(*codeHost_);
    TextEditForm->setObjectName("TextEditForm");
    codeOps_ = std::make_unique<CodeWindowOps>(*TextEditForm);
    // Stored by tab number, but PartsOf finds an entry by the window's row in kChildWindowRows.
    // The tab order and the row order must therefore agree, or a window would be given another
    // one's parts.
    childParts_[std::size_t(TabOfWindow(Window::Code))] = {codeOps_.get(), TextEditForm, &TextEditForm->Served()};
    childParts_[std::size_t(TabOfWindow(Window::Ladder))] = {ladder_.get(), ladder_->Widget(), &ladder_->Served()};
    childParts_[std::size_t(TabOfWindow(Window::Screen))] = {screen_.get(), screen_->Widget(), &screen_->Served()};
    childWindows_ = std::make_unique<ChildWindows>(ChildWindows{{Window::Code, codeOps_.get()},
                                                                {Window::Ladder, ladder_.get()},
                                                                {Window::Screen, screen_.get()}});
    files_ = std::make_unique<FileCommands>(*Project, state_, NewForm, *documents_, *childWindows_, *filesHost_);
    // From here on the document registry, made in the constructor, can reach the file commands
    // through its services.
    documentServices_->Bind(files_.get());
    documents_->SetChangedListener([this] { ShowDocumentMarks(); });
    NewFile = new TNewFile(state_.NewFileNames, state_.InvisibleFiles, this);
    membershipHost_ = std::make_unique<MembershipHostAdapter>(Frame(), Shared(), *documents_, MembershipLinks());
    membership_ = std::make_unique<ProjectMembership>(*Project, state_, NewFileKinds, NewFileDefaultExt,
                                                      NewFileDefaultName, *childWindows_, *membershipHost_);
    UpdateSaveCommands();
    for (Window window : kChildWindows) {
        QWidget* w = WindowWidget(window);
        // The sub-window takes the widget as its own and would delete it. That is the reason the
        // destructor lets ladder_ go before it deletes the sub-windows.
        QMdiSubWindow* sub = MDIClient->addSubWindow(w);
        sub->setObjectName(w->objectName() + "Window");
        // A child window closes with Ctrl+F4; the toolkit's own Close key
        // (Ctrl+W here) belongs to Monitor > Watch List.
        if (QMenu* system = sub->systemMenu())
            for (QAction* a : system->actions())
                if (a->shortcuts().contains(QKeySequence(QKeySequence::Close))) a->setShortcut(Qt::CTRL | Qt::Key_F4);
        // A window without a title shows its object name, so no title bar is left blank.
        sub->setWindowTitle(w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle());
        sub->show();
    }
    SaveWindow = new TSaveWindow(this);
    ProjectOptionsForm = new TProjectOptionsForm(this);
    workspace_ = std::make_unique<WorkspaceAdapter>(Frame(), Shared(), *childWindows_, *screen_, WorkspaceLinks());
    searchHost_ = std::make_unique<SearchHostAdapter>(Frame(), *ladder_, *TextEditForm);
    SearchAndReplaceForm = new TSearchAndReplaceForm(*searchHost_, this);
    // Find Again's and the save commands' keys work while the search dialog
    // has the focus too.
    SearchAndReplaceForm->addAction(Action(MenuItem::FindAgain));
    SearchAndReplaceForm->addAction(Action(MenuItem::Save));
    SearchAndReplaceForm->addAction(Action(MenuItem::SaveAll));
    SearchAndReplaceForm->RememberActiveEditor(TextEditForm->GetActiveEditor());
    HintShown = false;
    // These two come last because they work on finished windows: the tabs follow the sub-windows,
    // and ListenToWindowCommands ends by setting every routed item for the window now in front.
    WireWindowTabs();
    ListenToWindowCommands();
}

// ---- First showing ---------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A show event comes each time the window is shown, yet the arranging must happen once. The
    // flag is set before the call, so a further show event raised while arranging does not start
    // it again.
    if (shown_ || startFailed_) return;
    shown_ = true;
    ArrangeOnFirstShow();
}

// Does what has to wait for a window on the screen: cascading and maximizing depend on the real
// size of the MDI area. The files of the command line are opened here too, once the build, the
// colours and the editor font are ready.
void TMainForm::ArrangeOnFirstShow() {
    TabSet1->setFont(font());
    MDIClient->cascadeSubWindows();
    TextEditForm->SideBarPanel()->setVisible(settings_.ShowCodeSidebar);
    CodeSidebarShown(!TextEditForm->SideBarPanel()->isHidden());
    for (Window window : kChildWindows)
        if (QMdiSubWindow* sub = SubWindowOf(WindowWidget(window))) sub->move(sub->x() + 10, sub->y() + 10);
    if (settings_.TextEditFormMax) {
        for (Window window : kChildWindows)
            if (QMdiSubWindow* sub = SubWindowOf(WindowWidget(window))) sub->showMaximized();
    }
    // Maximized also tells of the last run, while the window may already have been opened
    // maximized by whoever showed it; then nothing is left to do.
    if (settings_.Maximized && !isMaximized()) showMaximized();
    SplashTimer->start();
    ApplyBuildWindowLayout();
    TextEditForm->Commands().ApplyColourScheme();
    TextEditForm->ApplyEditorColours();
    // Once compilers are loaded the first start is over. If none load, detection runs and this
    // step leaves FirstStart set; SaveSettings writes the flag, so the next run can try again.
    if (FirstStart) {
        if (build_->LoadCompilers()) FirstStart = false;
        else build_->DetectCompilers();
    }
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EditorFontName = platform::fromQString(fixed.family());
    // A font given in pixels reports a point size of -1, and 10 is used in its place.
    EditorFontSize = fixed.pointSize() > 0 ? fixed.pointSize() : 10;
    EditorFontCharset = 0;
    OpenCommandLineFiles();
    // Changes a signal ended a run with, of no project: offered when none opens.
    if (!Project->ProjectOpen) OpenRecoveredFiles(OfferRecoveryCopies(""));
    AlignProjectManager(false);
    UseProjectWorkingDirectory = build_->LoadWorkingDirOption();
    FitProjectManagerGrids();
}

void TMainForm::OpenCommandLineFiles() {
    // The names are those of the folder the program started in, made whole
    // before anything opens.
    std::vector<std::string> args;
    for (const std::string& a : args_) args.push_back(platform::path::absolute(a));
    // The test for regular files is passed in, so the planning itself does not touch the disk. The
    // plan holds at most one project and a list of other files.
    CommandLineOpen plan =
        PlanCommandLineFiles(args, [](const std::string& f) { return platform::path::isRegularFile(f); });
    // Lasts until the end of the method, so it covers the project and all the files. OpenProject
    // starts a batch of its own within it, which means batches must be able to nest.
    const TabBatch batch(*codeOps_);
    if (!plan.project.empty()) OpenProject(plan.project);
    for (const std::string& file : plan.files) files_->OpenByKind(file);
    // Nothing opened: the Code window stands ready in front (the first tab of
    // the tab set), not whichever window was made last.
    if (!Project->ProjectOpen && codeOps_->TabCount() == 0 && ladder_->TabCount() == 0 &&
        screen_->TabCount() == 0)
        ShowChild(TextEditForm);
}

QRect TMainForm::StartBounds() const {
    // At least the form's designed bounds (755 x 534), and most of a larger
    // screen's free area, in its middle.
    const QSize least(755, 534);
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return QRect(QPoint(22, 8), least);
    const QRect area = s->availableGeometry();
    // The limits apply from left to right. A free area of 1920 x 1040 gives 1536 x 832. One of 800
    // x 500 gives 640 x 400, raised to 755 x 534 and then cut to 755 x 500, so the window never
    // exceeds the free area even if it gets smaller than designed.
    const QSize size = least.expandedTo(area.size() * 4 / 5).boundedTo(area.size());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area);
}

// Called when SplashTimer runs out, two seconds after the first showing. It can also be called
// sooner, and stopping the timer then keeps it from running a second time.
void TMainForm::HideSplashAndHint() {
    if (SplashForm) {
        SplashForm->hide();
        delete SplashForm;
        MaximizeChildren();
    }
    if (HintWindow) HintWindow->hide();
    HintShown = false;
    SplashTimer->stop();
}

void TMainForm::AppActivate() {
    if (TextEditForm) TextEditForm->Commands().AppActivate();
}

void TMainForm::AppDeactivate() {
    if (TextEditForm) TextEditForm->Commands().AppDeactivate();
}

// The hints of menu items and buttons show in the status bar's second panel.
bool TMainForm::event(QEvent* e) {
    // The window comes back (after a list, menu or dialog of its own): the
    // keyboard goes where the toolkit would give it, but never into a child
    // window behind the one in front.
    if (e->type() == QEvent::WindowActivate) KeepFocusInFront();
    // Returning true keeps the tip from QMainWindow, which would show it as a temporary message
    // over the panels. An empty tip clears the panel, as happens when the pointer leaves an item.
    if (e->type() == QEvent::StatusTip) {
        if (StatusPanels[1]) StatusPanels[1]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// ---- Closing ----------------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e) {
    // Nothing is asked when there are no file commands to ask, or when the end is already decided.
    // ExitProgram relies on this: it lets files_ do the asking, and once terminated_ is set its
    // close() passes straight through.
    if (startFailed_ || !files_ || terminated_) {
        e->accept();
        return;
    }
    if (!files_->FormCloseQuery()) {
        e->ignore();
        return;
    }
    // FormClose.
    settings_.ProjManOn = !ProjInnerPanel->isHidden();
    // ProjManOn is noted in settings_ here; the file is written by SaveSettings, which the
    // destructor calls.
    e->accept();
}

// Collects the present state from the widgets and hands it over with settings_ and the options. It
// also runs from the destructor, so it has to work before any part of the form is taken down. A
// failure to write is shown and does not stop the caller.
void TMainForm::SaveSettings() {
    WindowStateForSettings w;
    w.MaximizedNow = isMaximized();
    w.ToolbarOn = ToolbarShown();
    // The panels are asked with isHidden, which tells whether each one was switched off. When the
    // main window is closed isVisible is false for all of them, and every panel would be stored as
    // off.
    w.CompOutputOn = !OutputPanel->isHidden();
    w.TabBarOn = !MessagePanel->isHidden();
    w.StatusBarOn = !statusBar()->isHidden();
    // ToolbarInfo is made in the Toolbar step; before that the loaded value is passed on
    // unchanged.
    w.BigIcons = ToolbarInfo ? ToolbarInfo->BigIcons : settings_.BigIcons;
    if (QToolButton* cut = ToolButton(ButtonId::Cut)) w.EditOptionsVisible = !cut->isHidden();
    settings_.AlignProjManLeft = state_.AlignProjManLeft;
    settings_.FirstStart = FirstStart;
    if (auto error = qelmo::SaveSettings(*Options, settings_, w, TempFolder))
        messages_->Show(*error, "Error", DialogIcon::Error);
}

// Copies the options into the form the editors use. It is a copy, not a link: a change in *Options
// reaches editorOptions_ only when this is called again.
void TMainForm::UpdateEditorOptions() {
    const TVeskOptions& o = *Options;
    EditorOptions& e = editorOptions_;
    e.BGColour = QtColour(o.Colours.Background);
    e.MarginColour = QtColour(o.Colours.Gutter);
    // Bounded by the number of colour elements and by the size of Scheme, so neither array is read
    // or written past its end if their lengths differ.
    for (int i = 0; i < kColourElements && i < int(e.Scheme.size()); ++i) {
        e.Scheme[size_t(i)].Colour = QtColour(o.Colours.Colour[size_t(i)]);
        e.Scheme[size_t(i)].Bold = o.Colours.Bold[size_t(i)];
        e.Scheme[size_t(i)].Italic = o.Colours.Italic[size_t(i)];
        e.Scheme[size_t(i)].Underline = o.Colours.Underline[size_t(i)];
    }
    e.SmartTabs = o.SmartTabs;
    e.AutoIndent = o.AutoIndent;
    e.ScrollPastEOL = o.ScrollPastEOL;
    e.MagicHomeKey = o.MagicHomeKey;
    e.GroupUndo = o.GroupUndo;
    e.HideScrollbars = o.HideScrollbars;
    e.ShowSpecialChars = o.ShowSpecialChars;
    e.SmartTabDelete = o.SmartTabDelete;
    e.TabIndent = o.TabIndent;
    e.TabsToSpaces = o.TabsToSpaces;
    e.TrimTrailingSpaces = o.TrimTrailingSpaces;
    e.KeepXPos = o.KeepXPos;
    e.WrapSearches = o.WrapSearches;
    e.HideFindBox = o.HideFindBox;
    e.MarginVisible = o.MarginVisible;
    e.MarginLineNumbers = o.MarginLineNumbers;
    e.CodeWindowTitle = o.CodeWindowTitle;
    e.CtrlTabSwitch = o.CtrlTabSwitch;
    e.TabSize = o.TabSize;
    e.MarginWidth = o.MarginWidth;
    e.FontName = o.FontName;
    e.FontSize = o.FontSize;
    e.FontCharset = o.FontCharset;
}

// ---- Building the form ----------------------------------------------------------------------------

void TMainForm::BuildForm() {
    BuildMenus();
    BuildToolBar();
    BuildBottomPanels();
    BuildProjectManager();
    BuildStatusBar();
    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName("SplashTimer");
    SplashTimer->setInterval(2000);
    // Fires once for each start(), which ArrangeOnFirstShow calls; the splash and hint are cleared
    // a single time.
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &TMainForm::HideSplashAndHint);
    SerialTimer = new QTimer(this);
    SerialTimer->setObjectName("SerialTimer");
    // Four ticks a second once it runs; it is neither started nor connected here.
    SerialTimer->setInterval(250);
    AuxFind = new QLineEdit(this);
    AuxFind->setObjectName("AuxFind");
    AuxFind->hide();
}

// Builds the dock with its four pages. The Screen and Ladder pages borrow their grids from the
// child window services, and plain empty grids stand in when a service has none. PropGrid and
// LadderGrid are therefore set in either case, and InitGuiSettings uses both without a test.
void TMainForm::BuildProjectManager() {
    ProjInnerPanel = new QDockWidget("Project Manager", this);
    ProjInnerPanel->setObjectName("ProjInnerPanel");
    ProjInnerPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    ProjInnerPanel->setMinimumWidth(5);  // never narrower than 5 pixels
    PageControl1 = new QTabWidget(ProjInnerPanel);
    PageControl1->setObjectName("PageControl1");

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    auto* projectLayout = new QVBoxLayout(TabSheet3);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar2 = new QWidget(TabSheet3);
    toolBar2->setObjectName("ToolBar2");
    auto* tbLayout = new QHBoxLayout(toolBar2);
    tbLayout->setContentsMargins(2, 2, 2, 2);
    for (ButtonId b : {ButtonId::NewFile, ButtonId::AddFile, ButtonId::RemoveFile, ButtonId::AlignProjectManager,
                       ButtonId::RefreshProjectTree})
        tbLayout->addWidget(MakeButton(toolBar2, b));
    tbLayout->addStretch();
    projectLayout->addWidget(toolBar2);
    ProjectTreeView = new QTreeWidget(TabSheet3);
    ProjectTreeView->setObjectName("ProjectTreeView");
    ProjectTreeView->setHeaderHidden(true);
    ProjectTreeView->setIndentation(19);
    ProjectTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    projectLayout->addWidget(ProjectTreeView);
    WireProjectTree();

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* screenLayout = new QVBoxLayout(TabSheet1);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    // The field list and the property grid are the Screen window's; a window
    // without them leaves an empty grid.
    const ScreenWindowService::PropertyPageParts screenPage = screen_->PropertyPage();
    // The page, the list and the grid are taken together or not at all. If one is missing, both
    // widgets are made here under their usual object names.
    QComboBox* items = screenPage.items;
    PropGrid = screenPage.grid;
    if (screenPage.page && items && PropGrid) {
        screenPage.page->setParent(TabSheet1);
        screenLayout->addWidget(screenPage.page, 1);
    } else {
        items = new QComboBox(TabSheet1);
        items->setObjectName("ComboBoxItems");
        screenLayout->addWidget(items);
        PropGrid = new QTableWidget(0, 2, TabSheet1);
        PropGrid->setObjectName("PropGrid");
        PropGrid->horizontalHeader()->hide();
        PropGrid->verticalHeader()->hide();
        screenLayout->addWidget(PropGrid, 1);
    }
    auto* lower = new QWidget(TabSheet1);
    lower->setObjectName("Panel4");
    auto* lowerLayout = new QGridLayout(lower);
    lowerLayout->setContentsMargins(2, 2, 2, 2);
    auto* fontLabel = new QLabel("Font: WST_ENG, 9", lower);
    fontLabel->setObjectName("FontLabel");
    auto* change = new QPushButton("Change", lower);
    change->setObjectName("Button1");
    auto* fontMenu = new QToolButton(lower);
    fontMenu->setObjectName("SpeedButton1");
    auto* snap = new QCheckBox("Snap to Grid", lower);
    snap->setObjectName("CheckBoxSnap");
    snap->setChecked(true);
    auto* handles = new QCheckBox("Show Handles", lower);
    handles->setObjectName("CheckBoxHandles");
    handles->setChecked(true);
    auto* adv = new QPushButton("Advanced", lower);
    adv->setObjectName("AdvButton");
    // The two spin boxes are hidden and put in no layout. They exist for code that finds them by
    // name or through screenPageOn_.
    auto* grid = new QSpinBox(lower);
    grid->setObjectName("SpinGridSize");
    grid->hide();
    auto* margin = new QSpinBox(lower);
    margin->setObjectName("SpinMargin");
    margin->hide();
    lowerLayout->addWidget(fontLabel, 0, 0);
    lowerLayout->addWidget(change, 0, 1);
    lowerLayout->addWidget(fontMenu, 0, 2);
    lowerLayout->addWidget(snap, 1, 0);
    lowerLayout->addWidget(handles, 1, 1);
    lowerLayout->addWidget(adv, 2, 0);
    screenLayout->addWidget(lower);
    // Everything on the page starts disabled, as there is no Screen window in front yet.
    for (QWidget* w : std::initializer_list<QWidget*>{items, PropGrid, fontLabel, change, fontMenu, snap, handles, adv})
        w->setEnabled(false);
    // With the Screen window in front, these take work and those stay off.
    screenPageOn_ = {fontLabel, grid, margin, PropGrid, items};
    screenPageOff_ = {snap, handles, change, adv, fontMenu};

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    auto* ladderLayout = new QVBoxLayout(TabSheet2);
    ladderLayout->setContentsMargins(0, 0, 0, 0);
    // The property grid is the Ladder window's; a window without one leaves an empty grid.
    LadderGrid = ladder_->PropertyGrid();
    if (!LadderGrid) {
        LadderGrid = new QTableWidget(0, 2);
        LadderGrid->setObjectName("LadderGrid");
        LadderGrid->horizontalHeader()->hide();
        LadderGrid->verticalHeader()->hide();
    }
    // Done for a borrowed grid and for one made here alike, so from now on the grid belongs to the
    // page.
    LadderGrid->setParent(TabSheet2);
    ladderLayout->addWidget(LadderGrid, 1);
    // `Panel1` with its two buttons, hidden: the grid writes every edit at once.
    auto* panel1 = new QWidget(TabSheet2);
    panel1->setObjectName("Panel1");
    auto* buttonsRow = new QHBoxLayout(panel1);
    auto* ok = new QPushButton("OK", panel1);
    ok->setObjectName("btnOk");
    auto* cancel = new QPushButton("CANCEL", panel1);
    cancel->setObjectName("btnCancel");
    buttonsRow->addWidget(ok);
    buttonsRow->addWidget(cancel);
    panel1->hide();
    ladderLayout->addWidget(panel1);
    auto* debugBox = new QGroupBox(TabSheet2);
    debugBox->setObjectName("GroupBox1");
    debugBox->hide();

    TabSheet4 = new QWidget;
    TabSheet4->setObjectName("TabSheet4");
    auto* monitorLayout = new QVBoxLayout(TabSheet4);
    monitorLayout->setContentsMargins(0, 0, 0, 0);

    // The pages were made without a parent, and addTab gives them one. Their order here is only
    // what the user sees: SetPageTabVisible and PageTabVisible look a page up by its widget, not
    // by number.
    PageControl1->addTab(TabSheet3, "Project");
    PageControl1->addTab(TabSheet1, "Screen");
    PageControl1->addTab(TabSheet2, "Ladder");
    PageControl1->addTab(TabSheet4, "Monitor");
    // Connected after the tabs are added, because the first addTab already changes the current
    // page and would call RefitProjectPage on a dock that is not in place.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { RefitProjectPage(); });
    ProjInnerPanel->setWidget(PageControl1);
    addDockWidget(Qt::LeftDockWidgetArea, ProjInnerPanel);
    // Has an effect only once the dock is part of the window's layout, so it follows
    // addDockWidget.
    resizeDocks({ProjInnerPanel}, {rememberedProjManWidth_}, Qt::Horizontal);
}

// Makes the central area: a splitter with the MDI area above the output panel, and below it the
// row with the buttons and the window tabs. The output panel starts hidden, and
// ApplyRememberedPanels counts on that when it toggles.
void TMainForm::BuildBottomPanels() {
    auto* central = new QWidget(this);
    central->setObjectName("CentralPanel");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* splitter2 = new QSplitter(Qt::Vertical, central);
    splitter2->setObjectName("Splitter2");
    MDIClient = new QMdiArea(splitter2);
    MDIClient->setObjectName("MDIClient");
    MDIClient->setBackground(QApplication::palette().color(QPalette::Dark));
    splitter2->addWidget(MDIClient);

    OutputPanel = new QWidget(splitter2);
    OutputPanel->setObjectName("OutputPanel");
    auto* outputLayout = new QHBoxLayout(OutputPanel);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    // The close box on top of the strip, the view switch below it.
    auto* strip = new TOutputCloseBox(OutputPanel);
    strip->OnClose = [this] { ToggleOutputPanel(); };
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 14, 0, 0);
    stripLayout->addWidget(MakeButton(strip, ButtonId::SwitchOutputView));
    stripLayout->addStretch();
    outputLayout->addWidget(strip);
    OutputListView = new QTreeWidget(OutputPanel);
    OutputListView->setObjectName("OutputListView");
    OutputListView->setColumnCount(3);
    OutputListView->setHeaderLabels({"", "Line", "Message"});
    OutputListView->setHeaderHidden(true);
    OutputListView->setRootIsDecorated(false);
    OutputListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    OutputListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(OutputListView, &QTreeWidget::itemDoubleClicked, this, [this] { OpenOutputMessage(); });
    outputLayout->addWidget(OutputListView, 1);
    OutputMemo = new QPlainTextEdit(OutputPanel);
    OutputMemo->setObjectName("OutputMemo");
    OutputMemo->setReadOnly(true);
    OutputMemo->hide();
    outputLayout->addWidget(OutputMemo, 1);
    splitter2->addWidget(OutputPanel);
    // The panel keeps more than 40 pixels when the splitter is dragged.
    OutputPanel->setMinimumHeight(41);
    // The minimum height alone is not enough: a splitter may still fold a panel away completely
    // when it is dragged past that height. Index 1 is the output panel, the second widget added.
    splitter2->setCollapsible(1, false);
    splitter2->setStretchFactor(0, 1);
    // The 88 pixels are the output panel's share when it is first shown. The stretch factor above
    // gives added height to the MDI area, so the panel keeps its size when the window grows.
    splitter2->setSizes({400, 88});
    OutputPanel->hide();
    layout->addWidget(splitter2, 1);

    MessagePanel = new QWidget(central);
    MessagePanel->setObjectName("MessagePanel");
    MessagePanel->setFixedHeight(29);
    auto* msgLayout = new QHBoxLayout(MessagePanel);
    msgLayout->setContentsMargins(2, 1, 2, 1);
    msgLayout->setSpacing(1);
    for (ButtonId b : {ButtonId::ProjectManagerOnOff, ButtonId::ToolbarOnOff, ButtonId::OutputOnOff,
                       ButtonId::ProjectOptions, ButtonId::Debug})
        msgLayout->addWidget(MakeButton(MessagePanel, b));
    for (ButtonId b : {ButtonId::ProjectManagerOnOff, ButtonId::ToolbarOnOff, ButtonId::OutputOnOff})
        ToolButton(b)->setCheckable(false);
    auto* bevel3 = Separator(MessagePanel, "Bevel3", true);
    msgLayout->addWidget(bevel3);
    TabSet1 = new QTabBar(MessagePanel);
    TabSet1->setObjectName("TabSet1");
    TabSet1->setShape(QTabBar::TriangularSouth);
    TabSet1->setDrawBase(false);
    TabSet1->addTab(" Code ");
    TabSet1->addTab(" Ladder");
    TabSet1->addTab(" Screen");
    // Connected once all three tabs are there. The first addTab makes its tab the current one, and
    // ShowTabWindow would otherwise be called before any child window exists.
    connect(TabSet1, &QTabBar::currentChanged, this, &TMainForm::ShowTabWindow);
    msgLayout->addWidget(TabSet1, 1);
    // While the tab set is hidden the buttons keep their places at the left.
    msgLayout->addStretch(0);
    MessagePanel->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(MessagePanel);
    setCentralWidget(central);
}

void TMainForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& p) { Menu(MenuId::StatusTabBarPopup)->popup(bar->mapToGlobal(p)); });
    // The last width is only a least value: the loop below widens it to the longest text plus 12
    // pixels. If that text measures 130 pixels in the bar's font, the panel becomes 142 wide.
    int widths[7] = {50, 220, 150, 80, 40, 40, 50};
    // The communication panel holds the monitor's texts whole.
    for (const char* text : {"Comunication Status", kTextSerialDisconnected, kTextSendingData, kTextDataReceived,
                             "/dev/ttyUSB0 Connected"})
        widths[6] = std::max(widths[6], bar->fontMetrics().horizontalAdvance(text) + 12);
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QString("StatusPanel%1").arg(i));
        l->setFixedWidth(widths[i]);
        l->setFrameShape(QFrame::StyledPanel);
        if (i >= 3 && i <= 5) l->setAlignment(Qt::AlignCenter);
        bar->addWidget(l, i == 1 ? 1 : 0);
        StatusPanels[size_t(i)] = l;
    }
    StatusPanels[5]->setText("Ins");
    StatusPanels[6]->setText("Comunication Status");
}

// ---- Small accessors --------------------------------------------------------------------------------

QAction* TMainForm::Action(MenuItem item) const { return items_[item]; }
QMenu* TMainForm::Menu(MenuId menu) const { return menuOf_[menu]; }
QToolButton* TMainForm::ToolButton(ButtonId button) const { return buttonOf_[button]; }

// The menu is part of the key because the same command and tag can appear in two menus; a recent
// project has one item in its own menu and another in the popup. Null when there is no such item,
// which ApplyRecentMenu skips.
QAction* TMainForm::NumberedItem(MenuId menu, CommandId command, int tag) const {
    auto it = numbered_.find({Menu(menu), command, tag});
    return it != numbered_.end() ? it->second : nullptr;
}

QToolButton* TMainForm::PaletteButton(LadderTool tool) const { return toolButtons_[tool]; }

// Found by the address of the table row, not by its contents. The caller has to pass the row
// itself, since a copy with equal values gives null.
QToolButton* TMainForm::FieldButton(const ScreenFieldKind& kind) const {
    auto it = fieldButtons_.find(&kind);
    return it != fieldButtons_.end() ? it->second : nullptr;
}

ChildWindowOps& TMainForm::CodeOps() { return *codeOps_; }

// RowOfWindow returns a reference into kChildWindowRows, and its distance from the start of the
// table is the index; the second row gives 1. The entries are filled by InitMdiChilds, so Child
// and WindowServed must not be used earlier.
const TMainForm::ChildWindowParts& TMainForm::PartsOf(Window window) const {
    return childParts_[std::size_t(&RowOfWindow(window) - kChildWindowRows)];
}

ChildWindowOps& TMainForm::Child(Window window) { return *PartsOf(window).ops; }

// Window::None is answered here with null, before PartsOf would look for a row for it.
QWidget* TMainForm::WindowWidget(Window window) const {
    return window == Window::None ? nullptr : PartsOf(window).widget;
}

WindowCommands& TMainForm::WindowServed(Window window) const { return *PartsOf(window).served; }

bool TMainForm::ToolbarShown() const { return !CoolBar1->isHidden(); }

// Null for a widget that is in no sub-window; ArrangeOnFirstShow tests for that.
QMdiSubWindow* TMainForm::SubWindowOf(QWidget* w) const {
    for (QMdiSubWindow* sub : MDIClient->subWindowList())
        if (sub->widget() == w) return sub;
    return nullptr;
}

QMdiSubWindow* TMainForm::CodeSubWindow() const { return SubWindowOf(TextEditForm); }

// Panels are numbered 0 to 6. Any other number is ignored here, and StatusText answers it with an
// empty text.
void TMainForm::SetStatus(int panel, const QString& text) {
    if (panel >= 0 && panel < 7) StatusPanels[size_t(panel)]->setText(text);
}

std::optional<std::string> TMainForm::LiveValue(const std::string& operand) const {
    return monitor_ ? monitor_->LiveValue(operand) : std::nullopt;
}

QString TMainForm::StatusText(int panel) const {
    return panel >= 0 && panel < 7 ? StatusPanels[size_t(panel)]->text() : QString();
}

// indexOf gives -1 for a page that is not in the tab set, and the call then changes nothing.
// Hiding a tab leaves the page in place, so its index stays valid for showing it again.
void TMainForm::SetPageTabVisible(QWidget* page, bool visible) {
    int i = PageControl1->indexOf(page);
    if (i >= 0) PageControl1->setTabVisible(i, visible);
}

bool TMainForm::PageTabVisible(QWidget* page) const {
    int i = PageControl1->indexOf(page);
    return i >= 0 && PageControl1->isTabVisible(i);
}

std::string TMainForm::DialogFolder() const { return ProjectDialogFolder(*Project, CurrentFolder); }

}  // namespace qelmo

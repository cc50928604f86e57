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
#include "platform/qt/qtext.h"
#include "qelmo/build/forms/outputviews.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/shell/forms/mainbuild.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/templatereader.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainhosts.h"
#include "qelmo/shell/forms/mainmonitor.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/forms/stubwindows.h"
#include "qelmo/shell/startup.h"
#include "qelmo/shell/version.h"

namespace qelmo {
namespace {

// Places of the large tool buttons and the separators between them.
struct ToolPlace {
    const char* name;
    int x;
    int width;
};
constexpr ToolPlace kToolPlaces[] = {
    {"NewButton", 0, 50},       {"OpenButton", 50, 50},     {"SpeedButton3", 100, 13},
    {"ToolSpacer01", 113, 4},   {"SaveButton", 117, 50},    {"SaveAllButton", 167, 50},
    {"ToolBevel01", 217, 2},    {"ToolSpacer02", 219, 4},   {"PrintButton", 223, 50},
    {"ToolSpacer03", 273, 4},   {"ToolBevel02", 277, 2},    {"QelmomButton", 279, 50},
    {"ToolSpacer04", 329, 4},   {"CompileButton", 333, 50}, {"MakeButton", 333, 50},
    {"BuildButton", 333, 50},   {"RunButton", 333, 50},     {"ToolSpacer05", 383, 4},
    {"ToolBevel03", 387, 2},    {"ToolSpacer06", 389, 4},
};

// A small picture with a glyph, for buttons without a stock icon.
QIcon GlyphIcon(const QString& glyph, QColor colour = QColor(0x20, 0x30, 0x60)) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(glyph.size() > 2 ? 9 : 14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

QIcon IconFor(QStyle* s, const std::string& name) {
    static const std::map<std::string, QStyle::StandardPixmap> stock = {
        {"NewButton", QStyle::SP_FileIcon},          {"OpenButton", QStyle::SP_DialogOpenButton},
        {"SpeedButton3", QStyle::SP_ArrowDown},      {"SaveButton", QStyle::SP_DialogSaveButton},
        {"SaveAllButton", QStyle::SP_DriveFDIcon},   {"PrintButton", QStyle::SP_FileDialogContentsView},
        {"QelmomButton", QStyle::SP_ArrowUp},        {"CompileButton", QStyle::SP_MediaPlay},
        {"MakeButton", QStyle::SP_BrowserReload},    {"BuildButton", QStyle::SP_MediaPlay},
        {"RunButton", QStyle::SP_MediaSeekForward},  {"tbProjectNew", QStyle::SP_FileIcon},
        {"tbProjectAdd", QStyle::SP_FileDialogNewFolder}, {"tbProjectDel", QStyle::SP_TrashIcon},
        {"tbProjectAlign", QStyle::SP_ArrowRight},   {"tbProjectRefresh", QStyle::SP_BrowserReload},
        {"SBPropOnOff", QStyle::SP_FileDialogListView}, {"SBToolOnOff", QStyle::SP_TitleBarShadeButton},
        {"SBOutputOnOff", QStyle::SP_FileDialogDetailedView}, {"SpeedButton12", QStyle::SP_FileDialogInfoView},
        {"SpeedButton19", QStyle::SP_BrowserReload},
    };
    static const std::map<std::string, const char*> glyphs = {
        {"CutButton", "Cut"},     {"CopyButton", "Cpy"},   {"PasteButton", "Pst"},  {"NewFindTextButton", "Fnd"},
        {"ReplaceTextButton", "Rpl"}, {"SpeedButton4", "\xE2\x86\x96"}, {"SBcontact", "\xE2\x80\x94| |"},
        {"SBcontact_down", "|/|"}, {"SBfunction", "[F]"}, {"SBfunction_down", "[F]"}, {"SBcoil", "( )"},
        {"SBfunction_coil", "(F)"}, {"SBjump", ">>"}, {"SBlabel", "L:"}, {"SBcall", "CALL"}, {"SBreturn", "RET"},
        {"SBFunc_ContNT", "|N|"}, {"SBFunc_ContPT", "|P|"}, {"SBFunc_ContNT_Down", "|N|"},
        {"SBFunc_ContPT_Down", "|P|"}, {"SBFunc_CoilNT", "(N)"}, {"SBFunc_CoilPT", "(P)"},
        {"SBPointer", "\xE2\x86\x96"}, {"SBText", "Abc"}, {"SBFieldEdit", "[_]"}, {"SBFieldShow", "#"},
        {"SBNotice", "\xE2\x89\xA1"}, {"SBProgressBar", "\xE2\x96\xAE\xE2\x96\xAF"}, {"SBPass", "***"},
    };
    if (auto it = stock.find(name); it != stock.end()) return s->standardIcon(it->second);
    if (auto it = glyphs.find(name); it != glyphs.end()) return GlyphIcon(QString::fromUtf8(it->second));
    return GlyphIcon("?");
}

QFrame* Separator(QWidget* parent, const char* name, bool bevel) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    if (bevel) f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The editor pack's colours are Windows COLORREF values.
QColor ColourOf(ColorRef c) {
    if (c & 0x80000000u) return QApplication::palette().color(QPalette::Window);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

std::string& ApplicationTitle() {
    static std::string title;
    return title;
}

// ---- Construction ----------------------------------------------------------------------

TMainForm::TMainForm(MainFormSetup setup, QWidget* parent) : QMainWindow(parent) {
    ApplicationTitle() = kApplicationTitle;
    programDir_ = setup.programDir.empty() ? platform::path::programDir() : setup.programDir;
    args_ = std::move(setup.args);
    showSplash_ = setup.showSplash;
    splashObserver_ = std::move(setup.splashObserver);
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
    ladder_ = setup.ladder ? std::move(setup.ladder) : std::make_unique<TStubLadderWindow>();
    screen_ = setup.screen ? std::move(setup.screen) : std::make_unique<TStubScreenWindow>();
    build_ = setup.build ? std::move(setup.build) : MakeMainBuild(*this);
    monitorInjected_ = setup.monitor != nullptr;
    monitor_ = setup.monitor ? std::move(setup.monitor) : std::make_unique<MonitorService>();
    codeHost_ = std::make_unique<CodeHostAdapter>(*this);
    filesHost_ = std::make_unique<FilesHostAdapter>(*this);
    workspace_ = std::make_unique<WorkspaceAdapter>(*this);

    // The form resource.
    setObjectName("MainForm");
    setWindowTitle(kApplicationTitle);
    QFont font("Tahoma");
    font.setPointSize(8);
    setFont(font);
    BuildForm();

    // FormCreate: the Code window compares file ages when the application
    // gets the focus back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) AppActivate();
        else if (s == Qt::ApplicationInactive) AppDeactivate();
    });

    if (showSplash_) {
        SplashForm = new TSplashForm(this);
        SplashForm->show();
        SplashForm->repaint();
    }
    FirstStart = false;
    settings_.ShowCodeSidebar = true;
    SelectedNodeCode = 0;
    ProjectTreeFlags = {false, false};
    settings_.ProjManOn = false;
    settings_.TextEditFormMax = true;
    UseProjectWorkingDirectory = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    settings_.Maximized = false;
    settings_.CompilerType = 0;
    state_.AlignProjManLeft = true;
    Action("Left1")->setChecked(true);
    Action("Right1")->setChecked(false);
    Action("ErrorWarningView1")->setChecked(true);
    Action("RawOutputView1")->setChecked(false);
    Options = std::make_unique<TVeskOptions>();
    LadderGridMode = 1;
    settings_.BigIcons = false;
    settings_.EditOptionsOn = true;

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
    if (!ApplicationTitle().empty() && !startFailed_) {
        SaveSettings();
        state_.ClosedFileInfos.clear();
    }
    // The file commands reach the windows; they go first. The child windows
    // reach the main window through their hosts, so they go before the hosts.
    files_.reset();
    codeOps_.reset();
    if (MDIClient) {
        for (QMdiSubWindow* sub : MDIClient->subWindowList()) delete sub;
    }
    TextEditForm = nullptr;
}

bool TMainForm::RunStartSteps() {
    auto announce = [this](const SplashStep& s) {
        if (!SplashForm) return;
        SplashForm->msgLabel->setText(s.text);
        SplashForm->repaint();
    };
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
                auto panels = LoadSettings(*Options, settings_, programDir_);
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
    ApplicationTitle().clear();
    messages_->Show(text, TemplateErrorCaption, DialogIcon::Error);
}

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

void TMainForm::ApplyRememberedPanels(const RememberedPanels& p) {
    if (!p.ToolbarOn) SBToolOnOffClick();
    if (!p.ProjManOn) SBPropOnOffClick();
    if (p.CompOutputOn) Output1Click();
    if (!p.TabBarOn) TabBar1Click();
    if (!p.StatusBarOn) StatusBar1Click();
    settings_.TextEditFormMax = true;
}

void TMainForm::InitProjectManager() {
    ProjInnerPanelResize();
    ForcedProjManWidth = -1;
    if (!ProjInnerPanel->isHidden()) SBPropOnOffClick();
    ToolButton("SBPropOnOff")->hide();
    Menu("Project1")->menuAction()->setVisible(false);
    Menu("ProjectManager1")->menuAction()->setVisible(false);
    Action("ProjectManager2")->setVisible(false);
    TabSet1->hide();
    SetPageTabVisible(TabSheet1, false);
    SetPageTabVisible(TabSheet2, false);
    SetPageTabVisible(TabSheet4, false);
}

void TMainForm::InitMonitor() {
    if (!monitorInjected_) monitor_ = MakeMainMonitor(*this);
    MonitorConnected = false;
    MonitorWaiting = false;
    MonitorRequests.clear();
    MonitorReplyLengths.clear();
    MonitorCounters[0] = 0;
    MonitorAddressMap.assign(65536, "-1");
    WatchList.clear();
    MonitorRuns.clear();
}

void TMainForm::InitGuiSettings() {
    ToolButton("BuildButton")->hide();
    QToolButton* compile = ToolButton("CompileButton");
    compile->show();
    QWidget* spacer = spacers_["ToolSpacer04"];
    compile->move(spacer->x() + spacer->width(), compile->y());
    Project = std::make_unique<VeskProject>(Options.get());
    build_->ProjectCreated(*Project);
    ResetProjectDefaults();
    SearchEditor = nullptr;
    SearchFlags = {false, false};
    setGeometry(22, 8, 755, 534);
    PropGrid->setCurrentCell(-1, 1);
    LadderGrid->setCurrentCell(-1, 1);
    ProjInnerPanelResize();
}

void TMainForm::InitShortcuts() {
    for (const CaptionSuffix& c : ShortcutCaptionSuffixes())
        if (QAction* a = Action(c.item)) a->setText(a->text() + c.suffix);
    QMenu* bookmarks = Menu("Bookmarks1");
    for (const BookmarkItem& item : BookmarkItems()) {
        if (item.separator) {
            bookmarks->addSeparator();
            continue;
        }
        QAction* a = bookmarks->addAction(platform::toQString(item.caption));
        a->setData(item.tag);
        a->setObjectName(QString(item.set ? "SetBookmark" : "GoToBookmark") + QString::number(item.tag));
        actions_[a->objectName().toStdString()] = a;
        ConnectHandler(a, item.set ? "N12Click" : "N21Click");
    }
    for (const CaptionSuffix& c : CaseCaptionSuffixes())
        if (QAction* a = Action(c.item)) a->setText(a->text() + c.suffix);
    // The slash key of the keyboard in use: a Brazilian layout names it 0xC1,
    // others 0xBF. Here both are the key that types '/'.
    const QString locale = QGuiApplication::inputMethod()->locale().name();
    const int vk = CommentShortcutKey(locale == "pt_BR" ? "00000416" : "00000409", false);
    QAction* comment = Action("CommentCode1");
    comment->setProperty("vk", vk);
    comment->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    // A key a caption shows after its tab is that item's key too, so that
    // every key the menus show does what the menu says.
    for (auto& [name, action] : actions_) {
        const QString text = action->text();
        const qsizetype tab = text.lastIndexOf('\t');
        if (tab < 0) continue;
        const QKeySequence shown = QKeySequence::fromString(text.mid(tab + 1), QKeySequence::PortableText);
        QList<QKeySequence> keys = action->shortcuts();
        if (shown.isEmpty() || keys.contains(shown)) continue;
        keys.append(shown);
        action->setShortcuts(keys);
    }
}

void TMainForm::InitToolbar() {
    state_.ClosedFileInfos.clear();
    toolBarAdapter_ = std::make_unique<QtToolBarAdapter>(ToolBar1, ToolbarPanel);
    ToolbarInfo = std::make_unique<VeskToolbarInfo>(toolBarAdapter_.get());
    for (const char* name : {"NewButton", "OpenButton", "SaveButton", "SaveAllButton", "PrintButton", "QelmomButton",
                             "CompileButton", "MakeButton", "BuildButton", "RunButton"}) {
        buttonAdapters_.push_back(std::make_unique<QtButtonAdapter>(ToolButton(name)));
        ToolbarInfo->AddButton(buttonAdapters_.back().get());
    }
    EditOptions1Click();
    if (settings_.EditOptionsOn) EditOptions1Click();
    SmallIcons1Click();
    if (settings_.BigIcons) LargeIcons1Click();
    ToolbarPanel->repaint();
    build_->LoadHelpLinks();
    HintShown = false;
    for (int a = 0; a < 4; ++a) ToolSettings[size_t(a)].fill(std::string());
    build_->LoadTools();
}

void TMainForm::InitMdiChilds() {
    TextEditForm = new TTextEditForm(*codeHost_);
    TextEditForm->setObjectName("TextEditForm");
    codeOps_ = std::make_unique<CodeWindowOps>(*TextEditForm);
    files_ = std::make_unique<FileCommands>(*Project, state_, NewForm, *codeOps_, *ladder_, *screen_, *filesHost_);
    for (QWidget* w : {static_cast<QWidget*>(TextEditForm), ladder_->Widget(), screen_->Widget()}) {
        QMdiSubWindow* sub = MDIClient->addSubWindow(w);
        sub->setObjectName(w->objectName() + "Window");
        // A child window closes with Ctrl+F4; the toolkit's own Close key
        // (Ctrl+W here) belongs to Monitor > Watch List.
        if (QMenu* system = sub->systemMenu())
            for (QAction* a : system->actions())
                if (a->shortcuts().contains(QKeySequence(QKeySequence::Close))) a->setShortcut(Qt::CTRL | Qt::Key_F4);
        sub->setWindowTitle(w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle());
        sub->show();
    }
    SaveWindow = new TSaveWindow(this);
    NewFile = new TNewFile(state_.NewFileNames, state_.InvisibleFiles, this);
    HintShown = false;
}

// ---- First showing ---------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_ || startFailed_) return;
    shown_ = true;
    FormShow();
}

void TMainForm::FormShow() {
    TabSet1->setFont(font());
    MDIClient->cascadeSubWindows();
    TextEditForm->SideBarPanel()->setVisible(settings_.ShowCodeSidebar);
    Action("CodeWindowSidebar1")->setChecked(!TextEditForm->SideBarPanel()->isHidden());
    for (QWidget* w : {ladder_->Widget(), static_cast<QWidget*>(TextEditForm), screen_->Widget()})
        if (QMdiSubWindow* sub = SubWindowOf(w)) sub->move(sub->x() + 10, sub->y() + 10);
    if (settings_.TextEditFormMax) {
        for (QWidget* w : {static_cast<QWidget*>(TextEditForm), ladder_->Widget(), screen_->Widget()})
            if (QMdiSubWindow* sub = SubWindowOf(w)) sub->showMaximized();
    }
    if (settings_.Maximized && !isMaximized()) showMaximized();
    SplashTimer->start();
    ApplyBuildWindowLayout();
    TextEditForm->Commands().ApplyColourScheme();
    TextEditForm->ApplyEditorColours();
    if (FirstStart) {
        if (build_->LoadCompilers()) FirstStart = false;
        else build_->DetectCompilers();
    }
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EditorFontName = platform::fromQString(fixed.family());
    EditorFontSize = fixed.pointSize() > 0 ? fixed.pointSize() : 10;
    EditorFontCharset = 0;
    OpenCommandLineFiles();
    AlignProjectManager(false);
    UseProjectWorkingDirectory = build_->LoadWorkingDirOption();
    ProjInnerPanelResize();
}

void TMainForm::OpenCommandLineFiles() {
    CommandLineOpen plan =
        PlanCommandLineFiles(args_, [](const std::string& f) { return platform::path::isRegularFile(f); });
    if (!plan.project.empty()) OpenProject(plan.project);
    for (const auto& [file, ladder] : plan.files) {
        if (ladder) ladder_->OpenFile(file);
        else TextEditForm->OpenFile(file, -1);
    }
}

void TMainForm::SplashTimerTimer() {
    if (SplashForm) {
        SplashForm->hide();
        delete SplashForm;
        MaximizeChildren();
    }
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
    if (e->type() == QEvent::StatusTip) {
        if (StatusPanels[1]) StatusPanels[1]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// ---- Closing ----------------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e) {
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
    e->accept();
}

void TMainForm::SaveSettings() {
    WindowStateForSettings w;
    w.MaximizedNow = isMaximized();
    w.ToolbarOn = ToolbarShown();
    w.CompOutputOn = !OutputPanel->isHidden();
    w.TabBarOn = !MessagePanel->isHidden();
    w.StatusBarOn = !statusBar()->isHidden();
    w.BigIcons = ToolbarInfo ? ToolbarInfo->BigIcons : settings_.BigIcons;
    if (QToolButton* cut = ToolButton("CutButton")) w.EditOptionsVisible = !cut->isHidden();
    settings_.AlignProjManLeft = state_.AlignProjManLeft;
    settings_.FirstStart = FirstStart;
    if (auto error = qelmo::SaveSettings(*Options, settings_, w, TempFolder))
        messages_->Show(*error, "Error", DialogIcon::Error);
}

void TMainForm::UpdateEditorOptions() {
    const TVeskOptions& o = *Options;
    EditorOptions& e = editorOptions_;
    e.BGColour = ColourOf(o.Colours.Background);
    e.MarginColour = ColourOf(o.Colours.Gutter);
    for (int i = 0; i < kColourElements && i < int(e.Scheme.size()); ++i) {
        e.Scheme[size_t(i)].Colour = ColourOf(o.Colours.Colour[size_t(i)]);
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
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &TMainForm::SplashTimerTimer);
    SerialTimer = new QTimer(this);
    SerialTimer->setObjectName("SerialTimer");
    SerialTimer->setInterval(250);
    AuxFind = new QLineEdit(this);
    AuxFind->setObjectName("AuxFind");
    AuxFind->hide();
}

void TMainForm::ConnectHandler(QAction* action, const std::string& handler) {
    if (handler.empty()) return;
    QByteArray name = QByteArray::fromStdString(handler);
    connect(action, &QAction::triggered, this, [this, action, name] {
        currentSender_ = action;
        QMetaObject::invokeMethod(this, name.constData());
        currentSender_ = nullptr;
    });
}

void TMainForm::BuildMenus() {
    for (const MenuCommand& c : MenuCommands()) {
        const std::string name = c.name;
        if (c.flags & kCmdTopMenu) {
            QMenu* m = menuBar()->addMenu(c.caption);
            m->setObjectName(c.name);
            m->menuAction()->setObjectName(QString(c.name) + "Item");
            if (c.flags & kCmdHidden) m->menuAction()->setVisible(false);
            menus_[name] = m;
            continue;
        }
        if (c.flags & kCmdPopup) {
            auto* m = new QMenu(this);
            m->setObjectName(c.name);
            menus_[name] = m;
            continue;
        }
        QMenu* parentMenu = menus_.at(c.parent);
        if (c.flags & kCmdSeparator) {
            QAction* s = parentMenu->addSeparator();
            if (name != "-") {
                s->setObjectName(c.name);
                actions_[name] = s;
            }
            if (c.flags & kCmdHidden) s->setVisible(false);
            continue;
        }
        if (c.flags & kCmdSubmenu) {
            QMenu* m = parentMenu->addMenu(c.caption);
            m->setObjectName(c.name);
            m->menuAction()->setObjectName(QString(c.name) + "Item");
            if (c.flags & kCmdHidden) m->menuAction()->setVisible(false);
            menus_[name] = m;
            continue;
        }
        QAction* a = parentMenu->addAction(c.caption);
        a->setObjectName(c.name);
        a->setData(c.tag);
        if (*c.shortcut) a->setShortcut(QKeySequence(c.shortcut));
        if (*c.hint) a->setStatusTip(c.hint);
        static const std::set<std::string> toggles = {"CodeWindowSidebar1", "Right1",       "RawOutputView1",
                                                      "EditOptions1",       "EditOptions2", "SmallIcons2"};
        if ((c.flags & (kCmdChecked | kCmdRadio1)) || toggles.count(name) || std::string(c.parent) == "SyntaxHighlighting1")
            a->setCheckable(true);
        a->setChecked(c.flags & kCmdChecked);
        if (c.flags & kCmdHidden) a->setVisible(false);
        if (c.flags & kCmdDisabled) a->setEnabled(false);
        actions_[name] = a;
        // The Syntax Highlighting items share one handler that looks at the item.
        std::string handler = c.handler;
        if (std::string(c.parent) == "SyntaxHighlighting1") handler = "LanguageMenuClick";
        ConnectHandler(a, handler);
    }
}

QToolButton* TMainForm::MakeButton(QWidget* parent, const char* name) {
    const ToolButtonCommand* c = FindToolButtonCommand(name);
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(IconFor(style(), name));
    b->setIconSize(QSize(20, 20));
    if (c) {
        b->setText(c->caption);
        if (*c->hint) b->setToolTip(c->hint);
        if (*c->hint) b->setStatusTip(c->hint);
        if (c->flags & kCmdHidden) b->hide();
        if (c->flags & kCmdDisabled) b->setEnabled(false);
        if (c->flags & kCmdRadio1) b->setCheckable(true);
        if (c->flags & kCmdChecked) b->setChecked(true);
        if (c->place == ButtonPlace::LadderPalette && *c->handler) {
            // The ladder palette's handlers belong to the ladder editor.
            std::string button = name;
            connect(b, &QToolButton::clicked, this, [this, button] { ladder_->PaletteButtonClick(button); });
        } else if (*c->handler) {
            QByteArray slot(c->handler);
            connect(b, &QToolButton::clicked, this, [this, b, slot] {
                currentSender_ = b;
                QMetaObject::invokeMethod(this, slot.constData());
                currentSender_ = nullptr;
            });
        }
    }
    buttons_[name] = b;
    return b;
}

void TMainForm::BuildToolBar() {
    ToolbarPanel = new QWidget(this);
    ToolbarPanel->setObjectName("ToolbarPanel");
    ToolbarPanel->setFixedHeight(57);
    ToolbarPanel->setMinimumWidth(600);
    ToolbarPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ToolbarPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolbarPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ToolbarPopupPopup();
        Menu("ToolbarPopup")->popup(ToolbarPanel->mapToGlobal(p));
    });
    auto* host = CoolBar1 = new QToolBar(this);
    host->setObjectName("CoolBar1");
    host->setMovable(false);
    host->setFloatable(false);
    host->toggleViewAction()->setVisible(false);
    host->setContextMenuPolicy(Qt::PreventContextMenu);
    host->addWidget(ToolbarPanel);
    addToolBar(Qt::TopToolBarArea, host);

    ToolBar1 = new QWidget(ToolbarPanel);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setGeometry(0, 2, 1000, 50);
    for (const ToolPlace& p : kToolPlaces) {
        std::string name = p.name;
        QWidget* w;
        if (name.rfind("ToolSpacer", 0) == 0 || name.rfind("ToolBevel", 0) == 0) {
            w = Separator(ToolBar1, p.name, name.rfind("ToolBevel", 0) == 0);
            spacers_[name] = w;
        } else {
            w = MakeButton(ToolBar1, p.name);
        }
        w->setGeometry(p.x, 0, p.width, 46);
    }
    Panel3 = new QWidget(ToolBar1);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(393, 0, 400, 46);

    FindTextPanel = new QWidget(Panel3);
    FindTextPanel->setObjectName("FindTextPanel");
    FindTextPanel->setGeometry(0, 0, 400, 46);
    for (const char* n : {"CutButton", "CopyButton", "PasteButton", "NewFindTextButton", "ReplaceTextButton"})
        MakeButton(FindTextPanel, n);
    spacers_["ToolBevel04"] = Separator(FindTextPanel, "ToolBevel04", true);
    FindTextPanel->hide();

    ControlScroller = new QWidget(Panel3);
    ControlScroller->setObjectName("ControlScroller");
    ControlScroller->setGeometry(0, 0, 400, 46);
    ControlLadderScroller = new QWidget(Panel3);
    ControlLadderScroller->setObjectName("ControlLadderScroller");
    ControlLadderScroller->setGeometry(0, 0, 400, 46);
    std::map<std::string, int> xOf;
    int screenX = 0, ladderX = 0;
    for (const ToolButtonCommand& c : ToolButtonCommands()) {
        if (c.place != ButtonPlace::ScreenPalette && c.place != ButtonPlace::LadderPalette) continue;
        bool screen = c.place == ButtonPlace::ScreenPalette;
        QToolButton* b = MakeButton(screen ? ControlScroller : ControlLadderScroller, c.name);
        b->setAutoExclusive(c.flags & kCmdRadio1);
        int& x = screen ? screenX : ladderX;
        int at = x;
        if (*c.sharesPlaceOf && xOf.count(c.sharesPlaceOf)) at = xOf[c.sharesPlaceOf];
        else if (!(c.flags & kCmdHidden)) x += 26;
        xOf[c.name] = at;
        b->setGeometry(at, 10, 26, 26);
    }
    ledShape = new QFrame(ControlLadderScroller);
    ledShape->setObjectName("ledShape");
    ledShape->setGeometry(ladderX + 8, 15, 16, 16);
    ledShape->setStyleSheet("background-color: green; border-radius: 8px; border: 1px solid black;");
    ControlScroller->hide();
    ControlLadderScroller->hide();
}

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
    for (const char* n : {"tbProjectNew", "tbProjectAdd", "tbProjectDel", "tbProjectAlign", "tbProjectRefresh"})
        tbLayout->addWidget(MakeButton(toolBar2, n));
    tbLayout->addStretch();
    projectLayout->addWidget(toolBar2);
    ProjectTreeView = new QTreeWidget(TabSheet3);
    ProjectTreeView->setObjectName("ProjectTreeView");
    ProjectTreeView->setHeaderHidden(true);
    ProjectTreeView->setIndentation(19);
    ProjectTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ProjectTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { ProjectTreeViewDblClick(); });
    projectLayout->addWidget(ProjectTreeView);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* screenLayout = new QVBoxLayout(TabSheet1);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    auto* items = new QComboBox(TabSheet1);
    items->setObjectName("ComboBoxItems");
    screenLayout->addWidget(items);
    PropGrid = new QTableWidget(0, 2, TabSheet1);
    PropGrid->setObjectName("PropGrid");
    PropGrid->horizontalHeader()->hide();
    PropGrid->verticalHeader()->hide();
    PropGrid->verticalHeader()->setDefaultSectionSize(20);
    PropGrid->setColumnWidth(0, 80);
    PropGrid->setColumnWidth(1, 67);
    screenLayout->addWidget(PropGrid, 1);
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
    for (QWidget* w : std::initializer_list<QWidget*>{items, PropGrid, fontLabel, change, fontMenu, snap, handles, adv})
        w->setEnabled(false);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    auto* ladderLayout = new QVBoxLayout(TabSheet2);
    ladderLayout->setContentsMargins(0, 0, 0, 0);
    LadderGrid = new QTableWidget(0, 2, TabSheet2);
    LadderGrid->setObjectName("LadderGrid");
    LadderGrid->horizontalHeader()->hide();
    LadderGrid->verticalHeader()->hide();
    ladderLayout->addWidget(LadderGrid, 1);
    auto* buttonsRow = new QHBoxLayout;
    auto* ok = new QPushButton("Ok", TabSheet2);
    ok->setObjectName("btnOk");
    auto* cancel = new QPushButton("Cancel", TabSheet2);
    cancel->setObjectName("btnCancel");
    buttonsRow->addWidget(ok);
    buttonsRow->addWidget(cancel);
    ladderLayout->addLayout(buttonsRow);
    auto* debugBox = new QGroupBox(TabSheet2);
    debugBox->setObjectName("GroupBox1");
    debugBox->hide();

    TabSheet4 = new QWidget;
    TabSheet4->setObjectName("TabSheet4");
    auto* monitorLayout = new QVBoxLayout(TabSheet4);
    monitorLayout->setContentsMargins(0, 0, 0, 0);

    PageControl1->addTab(TabSheet3, "Project");
    PageControl1->addTab(TabSheet1, "Screen");
    PageControl1->addTab(TabSheet2, "Ladder");
    PageControl1->addTab(TabSheet4, "Monitor");
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    ProjInnerPanel->setWidget(PageControl1);
    addDockWidget(Qt::LeftDockWidgetArea, ProjInnerPanel);
    resizeDocks({ProjInnerPanel}, {rememberedProjManWidth_}, Qt::Horizontal);
}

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
    strip->OnClose = [this] { SBOutputOnOffClick(); };
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 14, 0, 0);
    stripLayout->addWidget(MakeButton(strip, "SpeedButton19"));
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
    connect(OutputListView, &QTreeWidget::itemDoubleClicked, this, [this] { OutputListViewDblClick(); });
    outputLayout->addWidget(OutputListView, 1);
    OutputMemo = new QPlainTextEdit(OutputPanel);
    OutputMemo->setObjectName("OutputMemo");
    OutputMemo->setReadOnly(true);
    OutputMemo->hide();
    outputLayout->addWidget(OutputMemo, 1);
    splitter2->addWidget(OutputPanel);
    // The panel keeps more than 40 pixels when the splitter is dragged.
    OutputPanel->setMinimumHeight(41);
    splitter2->setCollapsible(1, false);
    splitter2->setStretchFactor(0, 1);
    splitter2->setSizes({400, 88});
    OutputPanel->hide();
    layout->addWidget(splitter2, 1);

    MessagePanel = new QWidget(central);
    MessagePanel->setObjectName("MessagePanel");
    MessagePanel->setFixedHeight(29);
    auto* msgLayout = new QHBoxLayout(MessagePanel);
    msgLayout->setContentsMargins(2, 1, 2, 1);
    msgLayout->setSpacing(1);
    for (const char* n : {"SBPropOnOff", "SBToolOnOff", "SBOutputOnOff", "SpeedButton12", "but_debug"})
        msgLayout->addWidget(MakeButton(MessagePanel, n));
    for (const char* n : {"SBPropOnOff", "SBToolOnOff", "SBOutputOnOff"}) ToolButton(n)->setCheckable(false);
    auto* bevel3 = Separator(MessagePanel, "Bevel3", true);
    msgLayout->addWidget(bevel3);
    TabSet1 = new QTabBar(MessagePanel);
    TabSet1->setObjectName("TabSet1");
    TabSet1->setShape(QTabBar::TriangularSouth);
    TabSet1->setDrawBase(false);
    TabSet1->addTab(" Code ");
    TabSet1->addTab(" Ladder");
    TabSet1->addTab(" Screen");
    connect(TabSet1, &QTabBar::currentChanged, this, &TMainForm::TabSet1Change);
    msgLayout->addWidget(TabSet1, 1);
    MessagePanel->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(MessagePanel);
    setCentralWidget(central);
}

void TMainForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& p) { Menu("StatusTabBarPopup")->popup(bar->mapToGlobal(p)); });
    const int widths[7] = {50, 220, 150, 80, 40, 40, 50};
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

QAction* TMainForm::Action(const std::string& name) const {
    auto it = actions_.find(name);
    if (it != actions_.end()) return it->second;
    auto m = menus_.find(name);
    return m != menus_.end() ? m->second->menuAction() : nullptr;
}

QMenu* TMainForm::Menu(const std::string& name) const {
    auto it = menus_.find(name);
    return it != menus_.end() ? it->second : nullptr;
}

QToolButton* TMainForm::ToolButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() ? it->second : nullptr;
}

ChildWindowOps& TMainForm::CodeOps() { return *codeOps_; }

bool TMainForm::ToolbarShown() const { return !CoolBar1->isHidden(); }

QMdiSubWindow* TMainForm::SubWindowOf(QWidget* w) const {
    for (QMdiSubWindow* sub : MDIClient->subWindowList())
        if (sub->widget() == w) return sub;
    return nullptr;
}

void TMainForm::SetStatus(int panel, const QString& text) {
    if (panel >= 0 && panel < 7) StatusPanels[size_t(panel)]->setText(text);
}

QString TMainForm::StatusText(int panel) const {
    return panel >= 0 && panel < 7 ? StatusPanels[size_t(panel)]->text() : QString();
}

void TMainForm::SetPageTabVisible(QWidget* page, bool visible) {
    int i = PageControl1->indexOf(page);
    if (i >= 0) PageControl1->setTabVisible(i, visible);
}

bool TMainForm::PageTabVisible(QWidget* page) const {
    int i = PageControl1->indexOf(page);
    return i >= 0 && PageControl1->isTabVisible(i);
}

}  // namespace qelmo

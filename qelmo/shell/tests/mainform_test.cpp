// The main window under the offscreen platform with scripted dialogs: the
// start steps and their texts, the template error path, the settings across
// a restart, the layout and routing of commands, the close query through the
// window, and a screenshot of the window on the sample project.
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"

// The subsystems' headers all meet in the main window: they must compile together.
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/hmi/screenwindow.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/project/childwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/hmi/forms/defihmform.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/forms/projectoptionsform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/filecommands.h"
#include "qelmo/shell/filenames.h"
#include "qelmo/shell/forms/qelmoapp.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include <QScreen>
#include "qelmo/hmi/forms/screenservice.h"
#include "qelmo/testing/faketabs.h"
#include "qelmo/shell/idesettings.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/mainwidgets.h"

using namespace qelmo;
using qelmo::testing_support::Named;
using qelmo::testing_support::ConfigDir;
using qelmo::testing_support::FakeShellDialogs;
using qelmo::testing_support::ScriptedMessageBoxes;
namespace fs = std::filesystem;

namespace {


class Shell : public testing::Test {
protected:
    std::unique_ptr<TMainForm> Make(std::vector<std::string> args = {}, bool splash = false) {
        MainFormSetup setup;
        setup.programDir = programDir;
        setup.args = std::move(args);
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = splash;
        setup.splashObserver = [this](const std::string& text, int position) { steps.emplace_back(text, position); };
        return std::make_unique<TMainForm>(std::move(setup));
    }
    ConfigDir config;
    std::string programDir = config.ProgramFolder();
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::vector<std::pair<std::string, int>> steps;
};

TEST_F(Shell, StartStepsAndTheirTexts) {
    auto form = Make({}, true);
    ASSERT_FALSE(form->StartFailed());
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, int>>{
                         {"Loading Registry settings...", 10},
                         {"Loading CodeBlocks sml...", 20},
                         {"Loading IHMBlocks sml...", 30},
                         {"Initializing file history...", 40},
                         {"Initializing file history...", 50},
                         {"Initializing project manager...", 60},
                         {"Initializing monitor settings...", 70},
                         {"Initializing GUI settings...", 80},
                         {"Initializing shortcuts...", 90},
                         {"Initializing toolbar...", 95},
                         {"Initializing MDI Childs...", 100},
                     }));
    EXPECT_EQ(form->findChild<QDialog*>("SplashForm"), nullptr) << "the splash is gone after construction";
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form->windowTitle(), "Qelmo - Zentrel for Windows");
    // At least the form's size, in the middle of the screen's free area.
    const QRect area = form->screen()->availableGeometry();
    EXPECT_GE(form->width(), 755);
    EXPECT_GE(form->height(), 534);
    EXPECT_TRUE(area.contains(form->geometry())) << area.width() << "x" << area.height();
    EXPECT_LE(std::abs(form->geometry().center().x() - area.center().x()), 1);
    EXPECT_EQ(form->MonitorAddresses().size(), 65536u);
    EXPECT_EQ(form->MonitorAddresses().back(), "-1");
}

// A form whose face is not installed falls back to "MS Sans Serif" when it is
// first shown, without a call of its own; one whose face is installed keeps
// its font as it was.
TEST_F(Shell, EveryFormGetsTheFontCheck) {
    auto form = Make();
    ASSERT_FALSE(form->StartFailed());
    QDialog missing(form.get());
    QFont font("Qelmo No Such Face");
    missing.setFont(font);
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    QDialog installed(form.get());
    installed.setFont(QFont(families.first()));
    missing.show();
    installed.show();
    EXPECT_EQ(missing.font().family(), "MS Sans Serif");
    EXPECT_EQ(installed.font().family(), families.first());
}

// The IDE's dialogs have a dialog border: a fixed frame without minimise
// or maximise buttons; the toolkit's own dialogs keep theirs.
TEST_F(Shell, DialogsHaveFixedFramesWithoutMinimiseOrMaximise) {
    auto form = Make();
    ASSERT_FALSE(form->StartFailed());
    VeskProject project(&form->OptionsModel());
    TOptionsForm options(boxes, dialogs, form.get());
    TFileInfoForm info(form.get());
    TDefIHMForm hmi(GlobalIHMTemplates(), project, boxes, form.get());
    for (QDialog* d : std::initializer_list<QDialog*>{&options, &info, &hmi, Parts(*form).ProjectOptionsForm()}) {
        d->show();
        const std::string name = d->objectName().toStdString();
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << name;
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) << name;
        d->hide();
    }
    QFileDialog files(form.get());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    EXPECT_NE(files.minimumSize(), files.maximumSize());
}

TEST_F(Shell, StateAfterConstruction) {
    auto form = Make();
    QTabWidget* pages = Parts(*form).PageControl1();
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Parts(*form).TabSheet3())));
    for (QWidget* hidden : {Parts(*form).TabSheet1(), Parts(*form).TabSheet2(), Parts(*form).TabSheet4()})
        EXPECT_FALSE(pages->isTabVisible(pages->indexOf(hidden))) << hidden->objectName().toStdString();
    EXPECT_TRUE(Parts(*form).TabSet1()->isHidden());
    EXPECT_TRUE(form->ToolButton(ButtonId::ProjectManagerOnOff)->isHidden());
    EXPECT_TRUE(form->ToolButton(ButtonId::Build)->isHidden());
    EXPECT_FALSE(form->ToolButton(ButtonId::Compile)->isHidden());
    EXPECT_FALSE(form->Menu(MenuId::Project)->menuAction()->isVisible());
    EXPECT_EQ(Named<QAction>(*form, "Compile1")->shortcut(), QKeySequence("Alt+F9"));
    EXPECT_EQ(Named<QAction>(*form, "NewSourceFile1")->shortcut(), QKeySequence("Ctrl+Shift+N"));
    EXPECT_EQ(form->Action(MenuItem::Undo)->text(), "&Undo\t\tCtrl+Z");
    EXPECT_EQ(form->Action(MenuItem::UpperCase)->text(), "Upper\tCtrl+U");
    // The Bookmarks menu ends with ten Set items, a separator and ten Go To items.
    QList<QAction*> marks = form->Menu(MenuId::Bookmarks)->actions();
    ASSERT_GE(marks.size(), 21);
    QList<QAction*> tail = marks.mid(marks.size() - 21);
    EXPECT_EQ(tail[0]->text(), "Set Bookmark 1\t\tCtrl+Shift+1");
    EXPECT_EQ(tail[9]->data().toInt(), 0);
    EXPECT_TRUE(tail[10]->isSeparator());
    EXPECT_EQ(tail[20]->text(), "Go To Bookmark 0\tCtrl+0");
    // Recent menus as designed with no history.
    EXPECT_EQ(Named<QAction>(*form, "reopenproj1")->text(), "(Empty)");
    EXPECT_FALSE(Named<QAction>(*form, "reopenproj1")->isEnabled());
    EXPECT_EQ(Named<QAction>(*form, "Ereopenfile1")->text(), "(None)");
    EXPECT_FALSE(Named<QAction>(*form, "reopenfile2")->isVisible());
    // Small buttons unless the settings say large; the edit group shown.
    EXPECT_EQ(Parts(*form).ToolbarPanel()->height(), 50);
    EXPECT_FALSE(form->ToolButton(ButtonId::Cut)->isHidden());
    EXPECT_TRUE(form->IsFirstStart()) << "no compilers in the machine key";
    EXPECT_EQ(form->Action(MenuItem::CommentCode)->property("vk").toInt() == 0xBF ||
                  form->Action(MenuItem::CommentCode)->property("vk").toInt() == 0xC1,
              true);
}

TEST_F(Shell, BrokenTemplateEndsTheStartAndKeepsTheSettings) {
    const std::string broken = config.root + "Broken.sml";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(broken, "<CodeBlocks>\n<Command name=\n", error));
    {
        auto user = platform::settings::Key::create(platform::settings::Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
        ASSERT_TRUE(user);
        user->writeText("CodeBlocks File", broken);
        user->writeInt("TabSize", 5);
    }
    const std::string before = testsupport::read_file(config.userKey() + "values.reg");
    {
        auto form = Make({}, true);
        EXPECT_TRUE(form->StartFailed());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.Lines()[0].rfind("INTERNAL TEMPLATE ERROR|", 0), 0u) << boxes.Lines()[0];
        EXPECT_NE(boxes.Lines()[0].find("File: " + broken), std::string::npos) << boxes.Lines()[0];
        EXPECT_NE(boxes.Lines()[0].find("Line: "), std::string::npos);
    }
    EXPECT_EQ(testsupport::read_file(config.userKey() + "values.reg"), before);
    EXPECT_FALSE(fs::exists(config.userKey() + "Colours/values.reg"));
    EXPECT_FALSE(fs::exists(config.root + "config/machine/Kavrith/Qelmo2/values.reg"));
}

TEST_F(Shell, SettingsSurviveARestart) {
    {
        auto form = Make();
        testing_support::RunCommand(*form, "Right1");
        testing_support::RunCommand(*form, "LargeIcons1");
        testing_support::RunCommand(*form, "CodeWindowSidebar1");
        form->AddRecentProject("/home/u/plant/Mixer.qpj");
        testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.TabSizeEdit->setText("6"); });
    }
    auto form = Make();
    EXPECT_FALSE(form->AlignProjManLeft());
    EXPECT_EQ(form->Settings().ReopenProject[0], "/home/u/plant/Mixer.qpj");
    EXPECT_EQ(Named<QAction>(*form, "reopenproj1")->text(), "/home/u/plant/Mixer.qpj");
    EXPECT_TRUE(Named<QAction>(*form, "reopenproj1")->isEnabled());
    EXPECT_EQ(form->OptionsModel().TabSize, 6);
    EXPECT_EQ(Parts(*form).ToolbarPanel()->height(), 55);
    EXPECT_FALSE(form->Settings().ShowCodeSidebar);
    EXPECT_TRUE(fs::exists(config.root + "config/machine/Kavrith/Qelmo2/values.reg"));
    EXPECT_EQ(testsupport::read_file(config.userKey() + "compilers.ini"),
              "[Compiler Setup]\r\n# This file is created as a backup, settings are stored in the registry\r\n");
    EXPECT_FALSE(fs::exists(programDir + "/config/compilers.ini"));
}

// A first start on a fresh machine: the user's settings folder does not
// exist; the exit makes it and saves. Where it cannot be made, the exit
// says so.
TEST_F(Shell, TheFirstExitMakesTheSettingsFolderOrSaysWhyNot) {
    fs::remove_all(config.root + "config/user");
    {
        auto form = Make();
        testing_support::RunCommand(*form, "Right1");
    }
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(Make()->AlignProjManLeft());

    fs::remove_all(config.root + "config/user");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(config.root + "config/user", "a file where the folder goes", error));
    boxes.Clear();
    Make().reset();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.Lines()[0].rfind(std::string("Error|") + kSettingsNotSaved, 0), 0u) << boxes.Lines()[0];
}

// A settings value stored with another type (a hand-edited file): the start
// names it and the value used, the rest of the settings are read, and the
// exit writes them back whole.
TEST_F(Shell, ASettingOfAnotherTypeIsNamedAtTheStartAndTheRestKept) {
    {
        auto form = Make();
        form->AddRecentProject("/home/u/plant/Mixer.qpj");
        testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.FontSizeCombo->setEditText("14"); });
    }
    auto user = platform::settings::Key::open(platform::settings::Root::CurrentUser, kSettingsKeyPath);
    ASSERT_TRUE(user);
    ASSERT_TRUE(user->writeText("TabSize", "wide"));
    boxes.Clear();
    {
        auto form = Make();
        EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Settings|The setting \"TabSize\" in " + config.userKey() +
                                                          "values.reg is not stored as a number; 8 is used."});
        EXPECT_EQ(form->OptionsModel().TabSize, 8);
        EXPECT_EQ(form->OptionsModel().FontSize, 14);
        EXPECT_EQ(form->Settings().ReopenProject[0], "/home/u/plant/Mixer.qpj");
    }
    boxes.Clear();
    auto form = Make();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->OptionsModel().FontSize, 14);
    EXPECT_EQ(form->Settings().ReopenProject[0], "/home/u/plant/Mixer.qpj");
}

TEST_F(Shell, VersionSwitch) {
    EXPECT_TRUE(ShowVersionWhenAsked({"-version"}, boxes));
    EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Notice|Qelmo Project Manager, version 2.6"});
    EXPECT_FALSE(ShowVersionWhenAsked({"-V", "Mixer.qpj"}, boxes));
    EXPECT_FALSE(ShowVersionWhenAsked({}, boxes));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(QtMessageBoxes, ButtonsGiveTheAnswerCodes) {
    EXPECT_EQ(AnswerOfButton(QMessageBox::Yes), 6);
    EXPECT_EQ(AnswerOfButton(QMessageBox::No), 7);
    EXPECT_EQ(AnswerOfButton(QMessageBox::Cancel), 2);
    EXPECT_EQ(AnswerOfButton(QMessageBox::Ok), 1);
    EXPECT_EQ(AnswerOfButton(QMessageBox::NoButton), 2);  // closed with Escape
}

// The filters of the file dialogs show each name with its patterns once.
TEST(QtFileDialogs, FiltersShowTheirPatternsOnce) {
    QString selected;
    EXPECT_EQ(QtFileFilter("Colours (*.fdc)|*.fdc", 1, &selected), "Colours (*.fdc)");
    EXPECT_EQ(selected, "Colours (*.fdc)");
    EXPECT_EQ(QtFileFilter("Qelmo Files|*.qv;*.qld|Memory List files (*.mem)|*.mem|Ladder (main)|*.qld", 3, &selected),
              "Qelmo Files (*.qv *.qld);;Memory List files (*.mem);;Ladder (main) (*.qld)");
    EXPECT_EQ(selected, "Ladder (main) (*.qld)");
    // Patterns the name shows in the pipe form's way, with ";", shown once as Qt reads them.
    EXPECT_EQ(QtFileFilter("HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*", 1,
                           &selected),
              "HTML Files (*.htm *.html);;Text Files (*.txt);;All Files (*.*)");
    EXPECT_EQ(selected, "HTML Files (*.htm *.html)");
    // A name that shows fewer patterns than the filter has shows the filter's.
    EXPECT_EQ(QtFileFilter("Qelmo File (*.qv)|*.qv;*.qps|All Files|*.*", 1, &selected),
              "Qelmo File (*.qv *.qps);;All Files (*.*)");
    EXPECT_EQ(selected, "Qelmo File (*.qv *.qps)");
}

// Shows a box through the Qt service and lets `read` look at it as it
// stands on the screen, then clicks its OK.
void ReadShownBox(const std::string& text, const std::string& caption, const std::function<void(QMessageBox&)>& read) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&read, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        read(*box);
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(20);
    TQtMessageBoxes boxes(nullptr);
    EXPECT_EQ(boxes.MessageBox(text, caption, DialogButtons::Ok, DialogIcon::Error), kAnswerOk);
}

// A box's title is its caption alone (the application's title when it has
// none), and the box is wide enough to show it whole, though its text is short.
TEST(QtMessageBoxes, TheTitleIsTheCaptionShownWhole) {
    struct Case {
        std::string caption, title;
    } cases[] = {{"Invalid Ladder file extension!", "Invalid Ladder file extension!"},
                 {"", "Qelmo - Zentrel for Windows"}};
    for (const Case& c : cases) {
        QString title;
        int width = 0, needed = 0;
        ReadShownBox("/a/b.x", c.caption, [&](QMessageBox& box) {
            title = box.windowTitle();
            width = box.width();
            QFont bold = box.font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(title);
        });
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_GT(width, needed + 60) << c.title;
    }
}

// A box names a file as the user named it, whatever else its text holds:
// the name's bytes are those of the file system, the rest is code-page text.
TEST(QtMessageBoxes, NamesFilesInTheUsersCharacters) {
    struct Case {
        std::string text, caption;
        QString shownText, shownTitle;
    } cases[] = {
        {"Save changes to /home/Gr\xC3\xBC\xC3\x9F" "e/\xC5\x81\xC3\xB3" "d\xC5\xBA.qv?", "Save",
         QString::fromUtf8("Save changes to /home/Gr\xC3\xBC\xC3\x9F" "e/\xC5\x81\xC3\xB3" "d\xC5\xBA.qv?"),
         QStringLiteral("Save")},
        {"J\xC3\xBCrgen.qld file is locked for writing!", "A\xE7\xE3o",
         QString::fromUtf8("J\xC3\xBCrgen.qld file is locked for writing!"), QString::fromUtf8("A\xC3\xA7\xC3\xA3o")},
    };
    for (const Case& c : cases) {
        QString text, title;
        ReadShownBox(c.text, c.caption, [&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
        });
        EXPECT_EQ(text.toStdString(), c.shownText.toStdString());
        EXPECT_EQ(title.toStdString(), c.shownTitle.toStdString());
    }
}

// A box shown while the splash stays on top (a settings warning at the
// start) stays on top too, so that it is not hidden under the splash.
TEST(QtMessageBoxes, ABoxGoesAboveTheSplash) {
    for (const bool splash : {false, true}) {
        SCOPED_TRACE(splash);
        std::unique_ptr<TSplashForm> form;
        if (splash) {
            form = std::make_unique<TSplashForm>();
            form->show();
        }
        bool onTop = false;
        ReadShownBox("The setting \"TabSize\" is not stored as a number; 8 is used.", "Settings",
                     [&](QMessageBox& box) {
                         onTop = box.windowFlags() & Qt::WindowStaysOnTopHint;
                         // For a person to look at: the screen with both windows.
                         if (splash && form)
                             QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
                                 std::string(QELMO_BIN_DIR) + "/../tests/box_over_splash.png"));
                     });
        EXPECT_EQ(onTop, splash);
    }
}

// The first start without a file: the plain title, the Code window in
// front, the bottom bar's buttons together at its left.
TEST_F(Shell, TheFirstStartWithoutAFileIsReadyForWork) {
    std::filesystem::remove_all(config.root + "config/user");
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "Qelmo - Zentrel for Windows - [Code]");
    ASSERT_TRUE(Parts(*form).MDIClient()->activeSubWindow());
    EXPECT_EQ(Parts(*form).MDIClient()->activeSubWindow()->widget(), Parts(*form).TextEditForm());
    EXPECT_TRUE(Parts(*form).TabSet1()->isHidden());
    QToolButton* last = form->ToolButton(ButtonId::OutputOnOff);
    EXPECT_LT(last->geometry().right(), 4 * last->width() + 20) << "the buttons stand together";
    const std::string shot = std::string(QELMO_BIN_DIR) + "/../tests/qelmo_first_start.png";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(shot)));
    form->close();
}

TEST_F(Shell, SampleProjectAndScreenshot) {
    // A copy: closing the project keeps its open tabs in its file.
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    const std::string project = folder + "/Mixer.qpj";
    auto form = Make({project});
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    // The maximised child's caption follows in brackets, as MDI frames show it.
    EXPECT_TRUE(form->windowTitle().startsWith("Qelmo - Mixer")) << form->windowTitle().toStdString();
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    EXPECT_FALSE(Parts(*form).TabSet1()->isHidden());
    EXPECT_EQ(Parts(*form).TabSet1()->count(), 3);
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(1), " Ladder");
    EXPECT_FALSE(Parts(*form).ProjInnerPanel()->isHidden());
    EXPECT_TRUE(form->ToolbarShown());
    EXPECT_GE(form->menuBar()->actions().size(), 8);
    EXPECT_FALSE(form->ToolButton(ButtonId::Build)->isHidden());
    // The project's source; the project file named on the command line is
    // the project only.
    ASSERT_EQ(Parts(*form).TextEditForm()->PageCount(), 1);
    EXPECT_EQ(fs::path(Parts(*form).TextEditForm()->GetFileName(0)).filename(), "Mixer.qv");
    EXPECT_EQ(Parts(*form).TextEditForm()->ActivePageIndex(), 0);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    EXPECT_EQ(Parts(*form).MDIClient()->activeSubWindow()->widget(), Parts(*form).TextEditForm());
    QList<QTreeWidgetItem*> files = Parts(*form).ProjectTreeView()->findItems("Mixer.qv", Qt::MatchRecursive);
    EXPECT_EQ(files.size(), 1);
    EXPECT_EQ(form->Settings().ReopenProject[0], project);
    const std::string shot = std::string(QELMO_BIN_DIR) + "/../tests/qelmo_main_window.png";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(shot)));
    form->close();
}

// The open project's file opened as text: an edit saved in its tab becomes
// the project, and the next project save (Save All, or the one after a
// build) keeps it.
TEST_F(Shell, AnEditSavedInTheProjectFilesTabIsKept) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    const std::string project = folder + "/Mixer.qpj";
    auto form = Make({project});
    form->show();
    Parts(*form).TextEditForm()->OpenFile(project, -1);
    boxes.Clear();  // the first start's compiler question
    int tab = -1;
    for (int i = 0; i < Parts(*form).TextEditForm()->PageCount(); ++i)
        if (Parts(*form).TextEditForm()->GetFileName(i) == project) tab = i;
    ASSERT_GE(tab, 0);
    Parts(*form).TextEditForm()->SetActivePage(tab);
    TFifSynEdit* editor = Parts(*form).TextEditForm()->GetEditor(tab);
    std::string text = editor->Text();
    const size_t at = text.find("ExtraCompileSwitches=");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + std::string("ExtraCompileSwitches=").size(), "-w");
    editor->SetText(text);
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(form->ProjectModel()->ExtraCompileSwitches, "-w");
    testing_support::RunCommand(*form, "SaveAll1");
    form->SaveProjectIfNamed();
    EXPECT_NE(testsupport::read_file(project).find("ExtraCompileSwitches=-w\r\n"), std::string::npos);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());

    // Changed by another program: the save asks; Cancel writes nothing.
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(project, text + "ExtraCompileSwitches=-q\r\n", error));
    boxes.answers = {kAnswerCancel};
    EXPECT_FALSE(form->SaveProjectIfNamed());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.Lines()[0], std::string("Save Project|Mixer.qpj") + kProjectFileChanged);
    EXPECT_NE(testsupport::read_file(project).find("ExtraCompileSwitches=-q"), std::string::npos);
}

// The first project file on the command line, named bare, relative or
// absolute, opens as the project and as nothing else; the files after it
// open by their kind.
TEST_F(Shell, TheCommandLinesProjectOpensAsTheProjectOnly) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(folder + "/notes.txt", "n\r\n", error));
    struct Case {
        const char* name;
        std::string cwd;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"bare", folder, {"Mixer.qpj", "notes.txt"}},
        {"relative", config.root, {"Mixer/Mixer.qpj", "Mixer/notes.txt"}},
        {"absolute", "/", {folder + "/Mixer.qpj", folder + "/notes.txt"}},
    };
    std::error_code ec;
    fs::path before = fs::current_path(ec);  // an earlier test's project folder may be gone
    if (ec) before = config.root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(c.cwd);
        {
            auto form = Make(c.args);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
            EXPECT_EQ(fs::path(form->ProjectModel()->FileName), fs::path(folder + "/Mixer.qpj"));
            std::vector<std::string> tabs;
            for (int i = 0; i < Parts(*form).TextEditForm()->PageCount(); ++i)
                tabs.push_back(fs::path(Parts(*form).TextEditForm()->GetFileName(i)).filename().string());
            EXPECT_EQ(tabs, (std::vector<std::string>{"Mixer.qv", "notes.txt"}));
            form->close();
        }
        fs::current_path(before);
    }
}

// A recent project that is gone: the open fails with the reader's own
// message, and the entry, like every project opened, goes to the top and
// stays in the list.
TEST_F(Shell, ARecentProjectThatIsGoneFailsWithTheReadersMessageAndStays) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    const std::string gone = config.root + "Gone/Gone.qpj", mixer = folder + "/Mixer.qpj";
    auto form = Make();
    form->show();
    form->AddRecentProject(gone);
    form->AddRecentProject(mixer);
    boxes.Clear();
    testing_support::RunCommand(*form, "reopenproj2");
    EXPECT_FALSE(form->ProjectModel()->ProjectOpen);
    EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Open Project Error|Error opening Gone.qpj."});
    EXPECT_EQ(form->Settings().ReopenProject[0], gone);
    EXPECT_EQ(form->Settings().ReopenProject[1], mixer);
    form->close();
}

// Save As onto a file another tab shows with unsaved changes: after Yes,
// that tab shows what Save As wrote, and Save All keeps it.
TEST_F(Shell, SaveAsOverATabWithChangesKeepsWhatItWrote) {
    auto form = Make();
    const std::string a = config.root + "A.qv", b = config.root + "B.qv";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(a, "text of A\r\n", error));
    ASSERT_TRUE(platform::text::writeFileAtomic(b, "text of B\r\n", error));
    Parts(*form).TextEditForm()->OpenFile(b, -1);
    Parts(*form).TextEditForm()->GetActiveEditor()->SetText("unsaved B\r\n");
    Parts(*form).TextEditForm()->OpenFile(a, -1);
    boxes.Clear();
    dialogs.saveNames = {b};
    boxes.answers = {kAnswerYes};
    testing_support::RunCommand(*form, "SaveAs1");
    EXPECT_EQ(boxes.Lines(), std::vector<std::string>{std::string("Save As|B.qv") + kOpenWithChanges});
    ASSERT_EQ(Parts(*form).TextEditForm()->PageCount(), 1);
    EXPECT_EQ(Parts(*form).TextEditForm()->GetFileName(0), b);
    EXPECT_EQ(Parts(*form).TextEditForm()->GetEditor(0)->Text(), "text of A\r\n");
    testing_support::RunCommand(*form, "SaveAll1");
    EXPECT_EQ(testsupport::read_file(b), "text of A\r\n");
}

// Close All, then Cancel at the list of changed files: the project stays
// open and so do its menu, its tree and the bottom bar's tab set.
TEST_F(Shell, CloseAllCancelledKeepsTheProjectOnShow) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    auto form = Make({folder + "/Mixer.qpj"});
    form->show();
    ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
    const std::string notes = config.root + "notes.txt";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(notes, "x\r\n", error));
    Parts(*form).TextEditForm()->OpenFile(notes, -1);
    Parts(*form).TextEditForm()->GetActiveEditor()->SetText("changed\r\n");
    boxes.Clear();
    std::vector<std::string> listed;
    dialogs.onExec = [&listed](QDialog& d) {
        auto& save = dynamic_cast<TSaveWindow&>(d);
        for (int r = 0; r < save.SaveGrid->rowCount(); ++r) listed.push_back(save.SaveGrid->item(r, 0)->text().toStdString());
        return int(kAnswerCancel);
    };
    Named<QAction>(*form, "CloseAll1")->trigger();
    dialogs.onExec = nullptr;
    EXPECT_EQ(listed, std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    EXPECT_TRUE(form->Menu(MenuId::Project)->menuAction()->isVisible());
    EXPECT_FALSE(Parts(*form).TabSet1()->isHidden());
    EXPECT_FALSE(Parts(*form).ProjInnerPanel()->isHidden());
    EXPECT_TRUE(form->ToolButton(ButtonId::Build)->isVisibleTo(form.get()));
    EXPECT_FALSE(Parts(*form).ProjectTreeView()->findItems("Mixer.qv", Qt::MatchRecursive).isEmpty());
}

// A Ladder or Screen window that records what reaches it: fake tabs and an
// empty widget for the MDI area, which owns it once it sits there.
template <class Service>
class RoutingWindow : public testing_support::FakeTabbedWindow<Service> {
public:
    explicit RoutingWindow(std::vector<std::string>* l) : log(l), widget_(new QWidget) {}
    ~RoutingWindow() override {
        if (widget_ && !widget_->parentWidget()) delete widget_;
    }
    QWidget* Widget() override { return widget_; }
    bool HasActiveEditor() const override { return true; }
    std::vector<std::string>* log;

private:
    QPointer<QWidget> widget_;
};
// The Ladder window serves none of the Edit commands; this Screen window
// serves Undo while it has a tab.
class RoutingLadder : public RoutingWindow<LadderWindowService> {
public:
    using RoutingWindow::RoutingWindow;
};
class RoutingScreen : public RoutingWindow<ScreenWindowService> {
public:
    explicit RoutingScreen(std::vector<std::string>* l) : RoutingWindow(l) {
        served_.Serve(CommandId::Undo, [this] { return TabCount() > 0; }, [this](int) { log->push_back("screen undo"); });
    }
};

// The Edit commands go to the window in front and are disabled where it has
// no work for them: with a Code tab open and the Ladder window in front, Cut
// cannot reach the Code window's editor behind it.
TEST_F(Shell, EditCommandsGoToTheWindowInFront) {
    std::vector<std::string> log;
    MainFormSetup setup;
    setup.programDir = programDir;
    setup.dialogs = &dialogs;
    setup.messages = &boxes;
    setup.showSplash = false;
    setup.ladder = std::make_unique<RoutingLadder>(&log);
    setup.screen = std::make_unique<RoutingScreen>(&log);
    TMainForm form(std::move(setup));
    TFifSynEdit* e = Parts(form).TextEditForm()->OpenUntitled("notes.qv", "abc");
    ASSERT_NE(e, nullptr);
    e->SelectAllText();
    const auto enabled = [&form](MenuItem item) { return form.Action(item)->isEnabled(); };
    Parts(form).TabSet1()->setCurrentIndex(1);
    for (MenuItem item : {MenuItem::Undo, MenuItem::Redo, MenuItem::Cut, MenuItem::Copy, MenuItem::Paste, MenuItem::SelectAll})
        EXPECT_FALSE(enabled(item)) << MenuItemName(item);
    EXPECT_FALSE(form.ToolButton(ButtonId::Cut)->isEnabled());
    form.Action(MenuItem::Cut)->trigger();
    EXPECT_EQ(e->Text(), "abc");
    // The Screen window serves Undo once a screen is open; the item follows
    // when the Edit menu opens.
    Parts(form).TabSet1()->setCurrentIndex(2);
    EXPECT_FALSE(enabled(MenuItem::Undo));
    form.Screen().OpenFile("/p/Panel.qfm");
    emit form.Menu(MenuId::Edit)->aboutToShow();
    EXPECT_TRUE(enabled(MenuItem::Undo));
    EXPECT_FALSE(enabled(MenuItem::Cut));
    testing_support::RunCommand(form, "Undo1");
    EXPECT_EQ(log, std::vector<std::string>{"screen undo"});
    // Back in the Code window, Cut cuts and keeps the text in the hidden find box.
    Parts(form).TabSet1()->setCurrentIndex(0);
    testing_support::RunCommand(form, "Cut1");
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(Parts(form).AuxFind()->text(), "abc");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Shell, LayoutCommands) {
    auto form = Make();
    form->show();
    // Docking sides.
    testing_support::RunCommand(*form, "Right1");
    EXPECT_EQ(form->dockWidgetArea(Parts(*form).ProjInnerPanel()), Qt::RightDockWidgetArea);
    EXPECT_EQ(form->ToolButton(ButtonId::AlignProjectManager)->toolTip(), "Align Project Manager Left");
    EXPECT_TRUE(form->Action(MenuItem::DockRight)->isChecked());
    testing_support::RunCommand(*form, "tbProjectAlign");
    EXPECT_EQ(form->dockWidgetArea(Parts(*form).ProjInnerPanel()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(form->ToolButton(ButtonId::AlignProjectManager)->toolTip(), "Align Project Manager Right");
    // Large and small buttons; the edit group hidden puts Search at the left edge.
    testing_support::RunCommand(*form, "LargeIcons1");
    EXPECT_EQ(Parts(*form).ToolbarPanel()->height(), 55);
    EXPECT_EQ(form->ToolButton(ButtonId::SaveAll)->text(), "Save All");
    testing_support::RunCommand(*form, "EditOptions1");
    EXPECT_TRUE(form->ToolButton(ButtonId::Cut)->isHidden());
    EXPECT_EQ(form->ToolButton(ButtonId::Search)->x(), 0);
    EXPECT_FALSE(form->Action(MenuItem::EditOptions)->isChecked());
    testing_support::RunCommand(*form, "SmallIcons1");
    EXPECT_EQ(Parts(*form).ToolbarPanel()->height(), 50);
    EXPECT_EQ(form->ToolButton(ButtonId::SaveAll)->text(), "");
    // Save buttons.
    QToolButton* save = form->ToolButton(ButtonId::Save);
    form->HideSaveButtons(true);
    EXPECT_TRUE(save->isHidden());
    EXPECT_EQ(form->ToolButton(ButtonId::SaveAll)->x(), save->x());
    form->HideSaveButtons(false);
    EXPECT_EQ(form->ToolButton(ButtonId::SaveAll)->x(), save->x() + form->ToolButton(ButtonId::SaveAll)->width());
    // Panels.
    testing_support::RunCommand(*form, "StatusBar1");
    EXPECT_TRUE(form->statusBar()->isHidden());
    EXPECT_FALSE(form->Action(MenuItem::PopupStatusBar)->isChecked());
    testing_support::RunCommand(*form, "TabBar1");
    EXPECT_TRUE(Parts(*form).MessagePanel()->isHidden());
    testing_support::RunCommand(*form, "Output1");
    testing_support::RunCommand(*form, "TabBar1");
    EXPECT_FALSE(Parts(*form).OutputPanel()->isHidden()) << "showing the tab bar keeps the output panel";
    testing_support::RunCommand(*form, "RawOutputView1");
    EXPECT_TRUE(Parts(*form).OutputListView()->isHidden());
    EXPECT_FALSE(Parts(*form).OutputMemo()->isHidden());
    // The project manager comes back at its remembered width.
    testing_support::RunCommand(*form, "SBPropOnOff");
    EXPECT_FALSE(Parts(*form).ProjInnerPanel()->isHidden());
    EXPECT_GE(Parts(*form).ProjInnerPanel()->width(), 100);
    testing_support::RunCommand(*form, "SBPropOnOff");
    EXPECT_TRUE(Parts(*form).ProjInnerPanel()->isHidden());
    form->close();
}

TEST_F(Shell, CloseQueryThroughTheWindow) {
    auto form = Make();
    form->show();
    const std::string notes = config.root + "notes.qv";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(notes, "x", error));
    Parts(*form).TextEditForm()->OpenFile(notes, -1);
    TFifSynEdit* e = Parts(*form).TextEditForm()->GetActiveEditor();
    ASSERT_NE(e, nullptr);
    e->SetModified(true);
    std::vector<std::string> shown;
    dialogs.onExec = [&](QDialog& d) {
        auto* w = qobject_cast<TSaveWindow*>(&d);
        if (!w) return 2;
        shown.push_back(w->windowTitle().toStdString() + "|" + w->Edit_ProjectName->text().toStdString() + "|" +
                        w->SaveGrid->item(0, 0)->text().toStdString());
        return 2;  // Cancel
    };
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(shown, std::vector<std::string>{"Save changes to these files?|Files |notes.qv"});
    dialogs.onExec = [](QDialog&) { return 7; };  // No
    EXPECT_TRUE(form->close());
}

TEST_F(Shell, NamingDialog) {
    std::vector<std::string> names = {"NewLadder"}, invisible;
    TNewFile dialog(names, invisible);
    dialog.Kind = kNewScreenFile;
    dialog.Edit_FileName->setText("NewLadder");
    std::vector<std::string> seen;
    dialogs.onExec = [&](QDialog&) {
        // On showing, a name in use is refused at once.
        seen.push_back(dialog.LabelWarning->isHidden() ? "" : dialog.LabelWarning->text().toStdString());
        EXPECT_FALSE(dialog.Button_Create->isEnabled());
        dialog.Edit_FileName->clear();
        seen.push_back(dialog.LabelWarning->text().toStdString());
        dialog.Edit_FileName->setText("Panel 2");
        seen.push_back(dialog.LabelWarning->text().toStdString().substr(0, 38));
        dialog.Edit_FileName->setText("newladder");
        EXPECT_TRUE(dialog.LabelWarning->isHidden());
        EXPECT_TRUE(dialog.Button_Create->isEnabled());
        dialog.Button_Create->click();
        return dialog.result();
    };
    EXPECT_TRUE(dialog.Execute(dialogs));
    EXPECT_EQ(seen, (std::vector<std::string>{"Warning: Choose another name to your file!",
                                              "Warning: The name must not be empty!",
                                              "Warning: The name must not contain any"}));
    EXPECT_EQ(names, (std::vector<std::string>{"NewLadder", "newladder"}));
    EXPECT_EQ(invisible, std::vector<std::string>{"newladder.qfm"});
    // Closed by its frame: Cancel, nothing recorded.
    dialogs.onExec = [&](QDialog&) {
        dialog.show();
        dialog.close();  // the frame's close
        return dialog.result();
    };
    EXPECT_FALSE(dialog.Execute(dialogs));
    EXPECT_EQ(names.size(), 2u);
}

// Gives a template copy the version value `value` on its version line.
void SetTemplateVersion(const std::string& file, const std::string& key, const std::string& value) {
    std::string bytes, error;
    ASSERT_TRUE(platform::text::readFile(file, bytes, error));
    size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    size_t from = at + key.size() + 1, to = bytes.find_first_of("\r\n", from);
    bytes.replace(from, to - from, value);
    ASSERT_TRUE(platform::text::writeFileAtomic(file, bytes, error));
}

TEST_F(Shell, AboutBox) {
    auto form = Make();
    SetTemplateVersion(programDir + "/CodeBlocks.sml", "#define _CodeBlocks_Version", "105");
    SetTemplateVersion(programDir + "/IHMBlocks.sml", "#define _IHMBlocks_Version", "10599");
    form->Settings().AboutTexts = {"", "Kavrith controls", ""};
    std::vector<std::string> memo, grid;
    dialogs.onExec = [&](QDialog& d) {
        auto* about = qobject_cast<TAboutForm*>(&d);
        if (!about) return 2;
        about->FormShow();
        memo.push_back(about->Memo1->toPlainText().toStdString());
        for (int r = 0; r < 4; ++r)
            grid.push_back(about->versionStringGrid->item(r, 0)->text().toStdString() + "=" +
                           about->versionStringGrid->item(r, 1)->text().toStdString());
        QKeyEvent v(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, "v");
        QApplication::sendEvent(about, &v);
        return 1;
    };
    testing_support::RunCommand(*form, "About1");
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0], "\nKavrith controls\n");
    EXPECT_EQ(grid, (std::vector<std::string>{"Filename=Version", "Qelmo.exe=2.679-ee501ec",
                                              "CodeBlocks.sml=1.05", "IHMBlocks.sml=1.05"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.Lines()[0].find("Qelmo Project Manager, version 2.679-ee501ec"), std::string::npos);
    EXPECT_NE(boxes.Lines()[0].find("CodeBlocks.sml version 1.05"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Shell, MenuShortcutsWork) {
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ShowProjectControls();
    bool hidden = Parts(*form).ProjInnerPanel()->isHidden();
    QTest::keyClick(form.get(), Qt::Key_F11);
    EXPECT_NE(Parts(*form).ProjInnerPanel()->isHidden(), hidden);
}

}  // namespace

namespace {

TEST_F(Shell, RememberedPanelsAtStart) {
    {
        auto user = platform::settings::Key::create(platform::settings::Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
        for (const char* v : {"CodeWindowTitle", "ShowCompilerOutputW", "ShowCompilerOutputE"}) user->writeInt(v, 1);
        user->writeInt("RememberStuff", 1);
        user->writeInt("ToolbarOn", 1);
        user->writeInt("ProjManOn", 1);
        user->writeInt("CompOutputOn", 1);
        user->writeInt("TabBarOn", 0);
        user->writeInt("StatusBarOn", 1);
    }
    auto form = Make();
    EXPECT_FALSE(Parts(*form).OutputPanel()->isHidden());
    EXPECT_TRUE(Parts(*form).MessagePanel()->isHidden());
    EXPECT_FALSE(form->Action(MenuItem::TabBar)->isChecked());
    EXPECT_TRUE(form->ToolbarShown());
    EXPECT_FALSE(form->statusBar()->isHidden());
    EXPECT_TRUE(form->Settings().TextEditFormMax);
}

TEST_F(Shell, ExitThroughTheMenu) {
    auto form = Make();
    form->show();
    const std::string notes = config.root + "notes.qv";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(notes, "x", error));
    Parts(*form).TextEditForm()->OpenFile(notes, -1);
    Parts(*form).TextEditForm()->GetActiveEditor()->SetModified(true);
    dialogs.onExec = [](QDialog&) { return 2; };
    testing_support::RunCommand(*form, "Exit1");
    EXPECT_TRUE(form->isVisible());
    dialogs.onExec = [](QDialog&) { return 1; };  // Save
    testing_support::RunCommand(*form, "Exit1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(testsupport::read_file(notes), "x");
    EXPECT_EQ(Parts(*form).TextEditForm()->PageCount(), 0);
}

TEST_F(Shell, RunOptionsDialog) {
    TGenInfoForm info;
    info.SetRunOptionsMode();
    EXPECT_EQ(info.windowTitle(), "Run Options");
    EXPECT_TRUE(info.GroupBox1->isHidden());
    EXPECT_FALSE(info.GroupBox3->isHidden());
    EXPECT_TRUE(info.OkButton->isDefault());
    EXPECT_EQ(info.CloseButton->text(), "Cancel");
    info.CloseButton->click();
    EXPECT_EQ(info.result(), 2);
    info.OkButton->click();
    EXPECT_EQ(info.result(), 1);
    // The working folder: unchecking shows the default, checking brings back what was typed.
    info.DefaultWorkDir = "/p/";
    info.WorkDirEdit->setText("/mine/");
    info.WorkDirCB->setChecked(false);
    info.WorkDirCBClick();
    EXPECT_EQ(info.WorkDirEdit->text(), "/p/");
    EXPECT_FALSE(info.WorkDirEdit->isEnabled());
    info.WorkDirCB->setChecked(true);
    info.WorkDirCBClick();
    EXPECT_EQ(info.WorkDirEdit->text(), "/mine/");
    info.WorkDirCB->setChecked(false);
    info.browseFolder = [] { return std::string("/picked"); };
    info.ChooseWorkFolder();
    EXPECT_EQ(info.WorkDirEdit->text(), "/picked");
    EXPECT_TRUE(info.WorkDirCB->isChecked());
}

}  // namespace

namespace {

TEST_F(Shell, BookmarkCommandsReachTheCodeWindow) {
    auto form = Make();
    TFifSynEdit* e = Parts(*form).TextEditForm()->OpenUntitled("marks.qv", "a\r\nb\r\nc\r\nd\r\n");
    auto line = [&](int n) {
        int x = 0, y = 0;
        return e->GetBookMark(n, x, y) ? y : 0;
    };
    e->SetCaretXY({1, 2});
    testing_support::RunCommand(*form, "PlaceBookmark1");
    EXPECT_EQ(line(1), 2) << "the first free of 1..9, 0";
    testing_support::RunCommand(*form, "PlaceBookmark1");
    EXPECT_EQ(line(1), 0) << "placing again on the line clears it";
    Named<QAction>(*form, "SetBookmark7")->trigger();
    EXPECT_EQ(line(7), 2);
    e->SetCaretXY({1, 4});
    Named<QAction>(*form, "SetBookmark3")->trigger();
    e->SetCaretXY({1, 1});
    testing_support::RunCommand(*form, "GoToNextBookmark1");
    EXPECT_EQ(e->CaretY(), 2);
    testing_support::RunCommand(*form, "GoToNextBookmark1");
    EXPECT_EQ(e->CaretY(), 4);
    testing_support::RunCommand(*form, "GoToNextBookmark1");
    EXPECT_EQ(e->CaretY(), 2) << "past the last one: the topmost";
    Named<QAction>(*form, "GoToBookmark3")->trigger();
    EXPECT_EQ(e->CaretY(), 4);
    boxes.answers = {kAnswerNo};
    testing_support::RunCommand(*form, "ClearBookmarks1");
    EXPECT_EQ(line(3), 4) << "not without a Yes";
    boxes.answers = {kAnswerYes};
    testing_support::RunCommand(*form, "ClearBookmarks1");
    EXPECT_EQ(line(3) + line(7), 0);
}

TEST_F(Shell, RecentItemsReopen) {
    auto form = Make();
    const std::string a = config.root + "a.qv", b = config.root + "b.qv";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(a, "a", error));
    ASSERT_TRUE(platform::text::writeFileAtomic(b, "b", error));
    form->AddRecentFile(a);
    form->AddRecentFile(b);
    EXPECT_EQ(Named<QAction>(*form, "reopenfile1")->text().toStdString(), b);
    EXPECT_EQ(Named<QAction>(*form, "Ereopenfile2")->text().toStdString(), a);
    EXPECT_TRUE(Named<QAction>(*form, "Ereopenfile2")->isVisible());
    Named<QAction>(*form, "reopenfile2")->trigger();
    EXPECT_EQ(Parts(*form).TextEditForm()->GetFileName(Parts(*form).TextEditForm()->ActivePageIndex()), a);
    EXPECT_EQ(form->Settings().ReopenFile[0], a) << "the reopened file moves to the top";
    EXPECT_EQ(Named<QAction>(*form, "reopenfile1")->statusTip().toStdString(), a);

    // A file deleted since says so.
    fs::remove(b);
    boxes.Clear();
    Named<QAction>(*form, "reopenfile2")->trigger();
    EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Load Error|Error loading b.qv."});
}

}  // namespace

// The monitor in the main window: the Watch List command, the Monitor page
// on the project manager, SerialTimer, the status bar and ledShape, polling
// the simulated controller.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/monitor/frames.h"
#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/monitor/forms/monitorform.h"
#include "qelmo/monitor/forms/monitorpage.h"
#include "qelmo/monitor/monitortexts.h"
#include "tests/support/simcontroller.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/idesettings.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace {

using qelmo::testing_support::Named;

// The watch list: one memory region (selector 3, addresses 100 to 102), ticked.
int WatchLevel(QDialog& d) {
    auto* w = dynamic_cast<qelmo::TMonitorForm*>(&d);
    if (!w) return 2;
    w->nameEdit->setText("LEVEL");
    w->addrFirstMaskEdit->setText("100");
    w->addrLastMask->setText("102");
    w->xAddrMask->setText("3");
    w->addButton->click();
    w->CheckMEMORY->item(0)->setCheckState(Qt::Checked);
    return 1;
}

// Runs the event loop until `done` holds (a minute at most).
bool WaitUntil(const std::function<bool()>& done) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a generous deadline
    loop.exec();
    return done();
}

// Waits until the region's value shows `value`.
void WaitForMemoryValue(qelmo::MonitorPage& page, const QString& value) {
    WaitUntil([&] {
        auto* v = page.memoryGrid->item(0, 1);
        return v && v->text() == value;
    });
}

// The value of the region's row is drawn as a live one.
bool ShownLive(qelmo::MonitorPage& page) {
    auto* v = page.memoryGrid->item(0, 1);
    return v && !v->font().italic() && v->foreground().color() == page.palette().color(QPalette::Active, QPalette::Text);
}

// The controller runs PUMP.QV, with 1234h at display 3, register 100; the
// source of that name is written for the Code tab the monitor names.
std::string PumpController(const qelmo::testing_support::ConfigDir& config, qelmo::monitortest::SimController& sim) {
    sim.setProgramNames({"PUMP.QV"});
    sim.setMemory(3, 100, "\x34\x12");
    const std::string source = config.root + "PUMP.qv";
    std::string error;
    EXPECT_TRUE(platform::text::writeFileAtomic(source, "STATE 0:\r\n", error)) << error;
    return source;
}

// Options' controller, port and speed set to the simulated controller's
// (controller 1 at 9600 baud, the lists' first rows), as the user sets them.
void PointAtController(qelmo::TMainForm& form, const qelmo::monitortest::SimController& sim) {
    qelmo::testing_support::ChangeOptions(form, [&sim](qelmo::TOptionsForm& o) {
        o.ComboComm->setEditText(QString::fromStdString(sim.portName()));
        o.ComboRate->setCurrentIndex(0);
        o.ComboID->setCurrentIndex(0);
    });
    EXPECT_EQ(form.OptionsModel().Plc_ID, "1");
    EXPECT_EQ(form.OptionsModel().CommBaud, "9600");
}

// Each case has a settings folder of its own and the scripted dialogs and
// message boxes the window is made with.
class MainWindowMonitor : public ::testing::Test {
protected:
    qelmo::testing_support::ConfigDir config;
    qelmo::testing_support::FakeShellDialogs dialogs;
    qelmo::testing_support::ScriptedMessageBoxes boxes;
};

TEST_F(MainWindowMonitor, WatchListStartAndPollingThroughTheMainWindow) {
    qelmo::monitortest::SimController sim;
    const std::string source = PumpController(config, sim);

    qelmo::TMainForm form(qelmo::testing_support::TestWindowSetup(QELMO_BIN_DIR, dialogs, boxes));
    ASSERT_FALSE(form.StartFailed());
    PointAtController(form, sim);
    Parts(form).TextEditForm()->OpenFile(source, -1);

    dialogs.onExec = WatchLevel;
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    EXPECT_EQ(dialogs.execs, (std::vector<std::string>{"OptionsForm", "MonitorForm"}));
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    int monitorTab = Parts(form).PageControl1()->indexOf(Parts(form).TabSheet4());
    EXPECT_TRUE(Parts(form).PageControl1()->isTabVisible(monitorTab));
    EXPECT_FALSE(Parts(form).PageControl1()->isTabVisible(Parts(form).PageControl1()->indexOf(Parts(form).TabSheet3())));
    ASSERT_EQ(page->memoryGrid->rowCount(), 1);
    EXPECT_EQ(page->memoryGrid->item(0, 0)->text(), "3- 100- 102- LEVEL");

    page->startButton->click();
    EXPECT_TRUE(Parts(form).SerialTimer()->isActive());
    WaitForMemoryValue(*page, "4660");
    ASSERT_TRUE(page->memoryGrid->item(0, 1));
    EXPECT_EQ(page->memoryGrid->item(0, 1)->text(), "4660");
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    EXPECT_EQ(form.StatusText(1), " ");
    EXPECT_FALSE(form.StatusText(6).isEmpty());
    EXPECT_TRUE(ShownLive(*page));
    // The communication panel shows its texts whole.
    QLabel* comm = form.findChild<QLabel*>("StatusPanel6");
    ASSERT_TRUE(comm);
    for (const char* text : {qelmo::kTextSerialDisconnected, qelmo::kTextSendingData, qelmo::kTextDataReceived})
        EXPECT_LE(comm->fontMetrics().horizontalAdvance(text), comm->contentsRect().width()) << text;

    // The controller misses a reply: the value stays, drawn as an old one,
    // and the page says so; when it answers again its values are live.
    sim.queueFaults({qelmo::monitortest::Fault::NoReply});
    ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == qelmo::kTextNoReply; }));
    EXPECT_EQ(page->memoryGrid->item(0, 1)->text(), "4660");
    EXPECT_FALSE(ShownLive(*page));
    page->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/monitor_page_no_reply.png"));
    ASSERT_TRUE(WaitUntil([&] { return ShownLive(*page); }));
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    page->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/monitor_page_live.png"));

    page->stopButton->click();
    EXPECT_FALSE(Parts(form).SerialTimer()->isActive());
    EXPECT_NE(Parts(form).ledShape()->styleSheet().indexOf("green"), -1);
    EXPECT_EQ(page->progNameLabel->text(), "Disconnected!");
    EXPECT_FALSE(ShownLive(*page));

    // Closing the project empties the watch list and the grids.
    form.Files().CloseProject();
    EXPECT_TRUE(page->memoryGrid->item(0, 0) == nullptr || page->memoryGrid->item(0, 0)->text().isEmpty());
}

// The monitor's own message sends the user to Tools > Options > Monitor;
// the port, speed and controller chosen there are those the polling uses.
TEST_F(MainWindowMonitor, PortChosenInOptionsIsTheOneThePollingOpens) {
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    const std::string source = PumpController(config, sim);
    // The settings, written by a first run's exit, then edited by hand: a
    // controller number out of range, on the simulated controller's port.
    {
        qelmo::TMainForm first(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
        ASSERT_FALSE(first.StartFailed());
    }
    auto user = platform::settings::Key::open(platform::settings::Root::CurrentUser, qelmo::kSettingsKeyPath);
    ASSERT_TRUE(user);
    ASSERT_TRUE(user->writeText("Plc_ID", "300"));
    ASSERT_TRUE(user->writeText("CommPort", sim.portName()));
    boxes.Clear();
    qelmo::TMainForm form(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
    ASSERT_FALSE(form.StartFailed());
    Parts(form).TextEditForm()->OpenFile(source, -1);
    dialogs.onExec = WatchLevel;
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);

    // A refusal leaves the label saying what is true, not "Trying to
    // connect...": a controller number out of range (as the settings hold
    // it), a port that does not exist (as chosen in Options).
    const std::string missing = config.root + "no-such-port";
    struct Refusal {
        std::function<void()> setUp;
        std::string said;
    };
    const Refusal refusals[] = {
        {[] {}, "Controller Number Not Configured Yet!"},
        {[&] {
             qelmo::testing_support::ChangeOptions(form, [&missing](qelmo::TOptionsForm& o) {
                 o.ComboComm->setEditText(QString::fromStdString(missing));
                 o.ComboRate->setCurrentIndex(0);
                 o.ComboID->setCurrentIndex(0);
             });
         },
         "*** Error Connect serial port " + missing + " ***"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.said);
        r.setUp();
        boxes.Clear();
        page->startButton->click();
        ASSERT_TRUE(WaitUntil([&] { return !boxes.shown.empty(); }));
        EXPECT_EQ(boxes.shown[0].text.rfind(r.said, 0), 0u) << boxes.shown[0].text;
        EXPECT_EQ(page->progNameLabel->text(), qelmo::kTextDisconnected);
        EXPECT_FALSE(Parts(form).SerialTimer()->isActive());
    }
    boxes.Clear();

    dialogs.onExec = [&sim](QDialog& d) {
        auto& o = dynamic_cast<qelmo::TOptionsForm&>(d);
        o.PageControl1->setCurrentWidget(o.Pages[qelmo::OptionsPage::Monitor]);
        EXPECT_EQ(o.PageControl1->tabText(o.PageControl1->currentIndex()), "Monitor");
        o.ComboComm->setEditText(QString::fromStdString(sim.portName()));
        o.ComboRate->setCurrentIndex(0);
        o.ComboID->setCurrentIndex(0);
        o.OKButton->click();
        return o.result();
    };
    QAction* options = Named<QAction>(form, "Options1");
    ASSERT_TRUE(options->isEnabled());
    options->trigger();
    EXPECT_EQ(form.OptionsModel().CommPort, sim.portName());
    EXPECT_EQ(form.OptionsModel().CommBaud, "9600");
    EXPECT_EQ(form.OptionsModel().Plc_ID, "1");

    page->startButton->click();
    WaitForMemoryValue(*page, "4660");
    ASSERT_TRUE(page->memoryGrid->item(0, 1));
    EXPECT_EQ(page->memoryGrid->item(0, 1)->text(), "4660");
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    page->stopButton->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
}

// Options never opened since a first start: the monitor polls with the controller
// number and the speed the Options dialog shows selected (2 and 19200), once
// there is a port to open.
TEST_F(MainWindowMonitor, AFirstStartPollsWithTheValuesOptionsShows) {
    std::filesystem::remove_all(config.root + "config/user");
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    sim.setSlave(2);
    const std::string source = PumpController(config, sim);
    // The first run's exit writes the settings as the start made them; the
    // cable's port is then written into them by hand, nothing else chosen.
    {
        qelmo::TMainForm first(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
        ASSERT_FALSE(first.StartFailed());
    }
    auto user = platform::settings::Key::open(platform::settings::Root::CurrentUser, qelmo::kSettingsKeyPath);
    ASSERT_TRUE(user);
    ASSERT_TRUE(user->writeText("CommPort", sim.portName()));
    qelmo::TMainForm form(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
    ASSERT_FALSE(form.StartFailed());
    EXPECT_EQ(form.OptionsModel().Plc_ID, "");
    EXPECT_EQ(form.OptionsModel().CommBaud, "");
    EXPECT_EQ(form.OptionsModel().CommPort, sim.portName());
    Parts(form).TextEditForm()->OpenFile(source, -1);
    dialogs.onExec = WatchLevel;
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    page->startButton->click();
    WaitForMemoryValue(*page, "4660");
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
    ASSERT_FALSE(sim.frames().empty());
    EXPECT_EQ(sim.frames()[0].substr(0, 3), ":02") << "controller 2";
    page->stopButton->click();
}

// A new user's first start, from a home folder without any settings: Tools >
// Options shows the first-start values, OK with no change takes and saves
// them, and the monitor then polls the controller with the first start's
// controller number and speed once the user has picked the cable's port.
TEST_F(MainWindowMonitor, AFirstStartFromAnEmptyHomeTakesOptionsAndMonitors) {
    std::filesystem::remove_all(config.root + "config/user");
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    sim.setSlave(2);  // the second row of the PLC ID list, as a first start has it
    const std::string source = PumpController(config, sim);
    auto form = std::make_unique<qelmo::TMainForm>(
        qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
    ASSERT_FALSE(form->StartFailed());

    std::string shown;
    dialogs.onExec = [&shown](QDialog& d) {
        auto& o = dynamic_cast<qelmo::TOptionsForm&>(d);
        EXPECT_EQ(o.PageControl1->currentWidget(), o.Pages[qelmo::OptionsPage::Compilers]);
        shown = "tab " + o.TabSizeEdit->text().toStdString() + ", auto indent " +
                (o.Check("AutoIndentCB")->isChecked() ? "on" : "off") + ", 32 KB " +
                (o.RamButtons[0]->isChecked() ? "on" : "off") + ", other RAM \"" + o.edOtherRAM->text().toStdString() +
                "\"";
        o.OKButton->click();
        return o.result();
    };
    Named<QAction>(*form, "Options1")->trigger();
    EXPECT_EQ(shown, "tab 8, auto indent off, 32 KB on, other RAM \"0\"");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
    EXPECT_EQ(form->OptionsModel().OtherRam, "0");
    EXPECT_EQ(form->OptionsModel().Plc_ID, "2");
    EXPECT_EQ(form->OptionsModel().CommBaud, "19200");
    // OK saved the settings: a restart reads them back.
    qelmo::TVeskOptions stored;
    qelmo::ShellSettings fields;
    qelmo::LoadSettings(stored, fields, config.ProgramFolder());
    EXPECT_EQ(stored.OtherRam, "0");
    EXPECT_EQ(stored.TabSize, 8);
    EXPECT_EQ(stored.Plc_ID, "2");

    Parts(*form).TextEditForm()->OpenFile(source, -1);
    dialogs.onExec = WatchLevel;
    qelmo::testing_support::RunCommand(*form, "MonitorStart");
    dialogs.onExec = [&sim](QDialog& d) {
        auto& o = dynamic_cast<qelmo::TOptionsForm&>(d);
        o.ComboComm->setEditText(QString::fromStdString(sim.portName()));
        o.OKButton->click();
        return o.result();
    };
    Named<QAction>(*form, "Options1")->trigger();
    auto* page = Parts(*form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    page->startButton->click();
    WaitForMemoryValue(*page, "4660");
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
    page->stopButton->click();
    form->close();
}

// The setup of a main window on `name`.qpj in the test's folder: one Code
// tab (Main.qv) and the define lines `defines`.
qelmo::MainFormSetup OneTabProject(const qelmo::testing_support::ConfigDir& config,
                                   qelmo::testing_support::FakeShellDialogs& dialogs, const std::string& name,
                                   const std::string& defines) {
    std::string error;
    const std::string project = config.root + name + ".qpj";
    EXPECT_TRUE(platform::text::writeFileAtomic(config.root + "Main.qv", "STATE 0:\r\n", error)) << error;
    EXPECT_TRUE(platform::text::writeFileAtomic(
        project,
        "[Qelmo Project 2.0]\r\n1\r\nT00000000000000 3Main.qv\r\n-1\r\nSaveCurrentOpenFiles=0\r\n"
        "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,Main.qv\r\n" + defines,
        error))
        << error;
    qelmo::MainFormSetup setup;
    setup.programDir = QELMO_BIN_DIR;
    setup.dialogs = &dialogs;
    setup.showSplash = false;
    setup.args = {project};
    return setup;
}

// The grids of a long watch list fill the Monitor page: each shows as many
// rows as its share of the page holds, with no empty space below them.
TEST_F(MainWindowMonitor, TheGridsFillThePage) {
    std::string defines;
    for (int n = 1; n <= 12; ++n) defines += "DefDigIn=" + std::to_string(n) + ":IN" + std::to_string(n) + "\r\n";
    for (int n = 1; n <= 12; ++n) defines += "DefDigOut=" + std::to_string(n) + ":OUT" + std::to_string(n) + "\r\n";
    qelmo::TMainForm form(OneTabProject(config, dialogs, "Plant", defines));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    dialogs.onExec = [](QDialog& d) {
        auto* w = dynamic_cast<qelmo::TMonitorForm*>(&d);
        if (!w) return 2;
        for (QListWidget* list : {w->CheckSDI, w->CheckSDC})
            for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
        return 1;
    };
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    QApplication::processEvents();
    page->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/monitor_page_grids.png"));
    for (QTableWidget* grid : {page->GridSDI, page->GridSDC}) {
        ASSERT_EQ(grid->rowCount(), 12);
        // The last row drawn reaches the grid's bottom, or every row shows.
        const int last = grid->rowAt(grid->viewport()->height() - 1);
        EXPECT_TRUE(last >= 0 || grid->visualItemRect(grid->item(11, 0)).bottom() < grid->viewport()->height())
            << grid->objectName().toStdString();
        EXPECT_GE(grid->viewport()->height(), 4 * grid->rowHeight(0)) << grid->objectName().toStdString();
    }
    // The two panels share the page below the buttons.
    const int used = page->sdiPanel->height() + page->sdcPanel->height();
    EXPECT_GE(used, page->bottomSplitter->height() - 3 * page->bottomSplitter->handleWidth() - 4);
    form.close();
}

// A watch list that fits the page: each grid is as tall as its rows, so
// that the six inputs and six outputs all show, with no scroll bar, while
// the short grids take no more room than their rows.
TEST_F(MainWindowMonitor, EachGridShowsAllItsRowsWhenThePageHoldsThem) {
    std::string defines;
    for (int n = 1; n <= 6; ++n) defines += "DefDigIn=" + std::to_string(n) + ":MIXIN" + std::to_string(n) + "\r\n";
    for (int n = 1; n <= 6; ++n) defines += "DefDigOut=" + std::to_string(n) + ":VALVE" + std::to_string(n) + "\r\n";
    for (int n = 1; n <= 2; ++n) defines += "DefProtReg=" + std::to_string(n) + ":LEVEL" + std::to_string(n) + "\r\n";
    qelmo::TMainForm form(OneTabProject(config, dialogs, "Mixer", defines));
    form.resize(1000, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    dialogs.onExec = [](QDialog& d) {
        auto* w = dynamic_cast<qelmo::TMonitorForm*>(&d);
        if (!w) return 2;
        w->showAllPrCheckBox->click();  // no diagram uses the registers
        for (QListWidget* list : {w->CheckSDI, w->CheckSDC, w->CheckPROTREG})
            for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
        return 1;
    };
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    QApplication::processEvents();
    page->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/monitor_page_six_rows.png"));
    const std::pair<QTableWidget*, int> grids[] = {{page->GridSDI, 6}, {page->GridSDC, 6}, {page->GridPR, 2}};
    for (const auto& [grid, rows] : grids) {
        SCOPED_TRACE(grid->objectName().toStdString());
        ASSERT_EQ(grid->rowCount(), rows);
        EXPECT_LE(grid->visualItemRect(grid->item(rows - 1, 0)).bottom(), grid->viewport()->height());
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        // No empty rows' worth of space below the last row.
        EXPECT_LT(grid->viewport()->height() - grid->visualItemRect(grid->item(rows - 1, 0)).bottom(),
                  grid->rowHeight(0));
    }
    form.close();
}

// A project with a Code tab and no ladder diagram: the watch list shows the
// Monitor page alone. The chosen grids and Start stay reachable, and View >
// Project Manager always brings the project tree back.
TEST_F(MainWindowMonitor, TheProjectTreeComesBackAfterTheWatchList) {
    qelmo::TMainForm form(OneTabProject(config, dialogs, "Plant", "DefDigIn=1:START\r\n"));
    form.show();
    ASSERT_TRUE(form.ProjectModel()->ProjectOpen);
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    auto tabShown = [&](QWidget* sheet) { return Parts(form).PageControl1()->isTabVisible(Parts(form).PageControl1()->indexOf(sheet)); };
    QAction* projectManager = form.Action(qelmo::MenuItem::ProjectManager);
    ASSERT_TRUE(projectManager->isVisible());

    for (bool tick : {true, false}) {
        dialogs.onExec = [tick](QDialog& d) {
            auto* w = dynamic_cast<qelmo::TMonitorForm*>(&d);
            if (!w) return 2;
            w->CheckSDI->item(0)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
            return 1;
        };
        qelmo::testing_support::RunCommand(form, "MonitorStart");
        EXPECT_FALSE(Parts(form).ProjInnerPanel()->isHidden()) << tick;
        EXPECT_TRUE(tabShown(Parts(form).TabSheet4())) << tick;
        EXPECT_FALSE(tabShown(Parts(form).TabSheet3())) << tick;
        EXPECT_TRUE(page->startButton->isVisibleTo(Parts(form).TabSheet4())) << tick;
        EXPECT_EQ(page->GridSDI->isVisibleTo(Parts(form).TabSheet4()), tick);

        // View > Project Manager: the tree comes back on the visible panel.
        projectManager->trigger();
        EXPECT_FALSE(Parts(form).ProjInnerPanel()->isHidden());
        EXPECT_TRUE(tabShown(Parts(form).TabSheet3()));
        EXPECT_EQ(Parts(form).PageControl1()->currentWidget(), Parts(form).TabSheet3());
        EXPECT_TRUE(tabShown(Parts(form).TabSheet4()));
        // Then it hides and shows the panel, the tree with it.
        projectManager->trigger();
        EXPECT_TRUE(Parts(form).ProjInnerPanel()->isHidden());
        projectManager->trigger();
        EXPECT_FALSE(Parts(form).ProjInnerPanel()->isHidden());
        EXPECT_TRUE(tabShown(Parts(form).TabSheet3()));
    }

    // A cancelled watch list leaves the panel with its tree, not empty.
    dialogs.onExec = [](QDialog&) { return 2; };
    Parts(form).PageControl1()->setTabVisible(Parts(form).PageControl1()->indexOf(Parts(form).TabSheet4()), false);
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    EXPECT_FALSE(tabShown(Parts(form).TabSheet4()));
    EXPECT_TRUE(tabShown(Parts(form).TabSheet3()));
    form.close();
}

// A Code tab with nothing watched: the program's name goes on being read
// while "Program Found" shows; when the controller goes silent the label
// says so, and when it answers again the name is found again.
TEST_F(MainWindowMonitor, WithNothingWatchedTheProgramNameIsCheckedWhileShown) {
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    sim.setProgramNames({"MIXER.QV"});
    const std::string source = config.root + "MIXER.qv";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(source, "STATE 0:\r\n", error)) << error;
    qelmo::TMainForm form(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
    ASSERT_FALSE(form.StartFailed());
    PointAtController(form, sim);
    Parts(form).TextEditForm()->OpenFile(source, -1);
    dialogs.onExec = [](QDialog& d) { return dynamic_cast<qelmo::TMonitorForm*>(&d) ? 1 : 2; };
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    page->startButton->click();
    ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == "Program Found: MIXER"; }));
    // The check goes on after the program was found.
    const size_t found = sim.frames().size();
    ASSERT_TRUE(WaitUntil([&] { return sim.frames().size() >= found + 3; }));

    sim.setStandingFault(qelmo::monitortest::Fault::NoReply);
    ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == qelmo::kTextNoReply; }));
    // The circle is dark while the silent controller's port is closed.
    ASSERT_TRUE(WaitUntil([&] { return Parts(form).ledShape()->styleSheet().contains("green"); }));

    sim.setStandingFault(qelmo::monitortest::Fault::None);
    ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == "Program Found: MIXER"; }));
    // Another program in the controller: found no more.
    sim.setProgramNames({"PUMP.QV"});
    ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == qelmo::kTextProgramNotFound; }));
    page->stopButton->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
}

// With a project open, the program looked for is the one its build names,
// whatever Code tab is in front (here the project's defines.qv).
TEST_F(MainWindowMonitor, WithAProjectOpenItsProgramIsLookedFor) {
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    sim.setProgramNames({"MIXER.QV"});
    const std::string folder = config.root + "Mixer";
    std::filesystem::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    qelmo::TMainForm form(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
    ASSERT_FALSE(form.StartFailed());
    PointAtController(form, sim);
    ASSERT_TRUE(form.OpenProject(folder + "/Mixer.qpj"));
    Parts(form).TextEditForm()->OpenFile(folder + "/defines.qv", -1);
    ASSERT_EQ(platform::path::fileName(Parts(form).TextEditForm()->GetFileName(
                  Parts(form).TextEditForm()->ActivePageIndex())),
              "defines.qv");
    dialogs.onExec = [](QDialog& d) { return dynamic_cast<qelmo::TMonitorForm*>(&d) ? 1 : 2; };
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    page->startButton->click();
    EXPECT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == "Program Found: MIXER"; }))
        << page->progNameLabel->text().toStdString();
    page->stopButton->click();
}

// Replies that all fail their check byte, or are all exceptions, refresh
// nothing: the values look old and the label says so, whatever status
// panel 1 shows; good replies make them live again.
TEST_F(MainWindowMonitor, BadRepliesLeaveTheValuesLookingOld) {
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    const std::string source = PumpController(config, sim);
    qelmo::TMainForm form(qelmo::testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
    ASSERT_FALSE(form.StartFailed());
    PointAtController(form, sim);
    Parts(form).TextEditForm()->OpenFile(source, -1);
    dialogs.onExec = WatchLevel;
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    page->startButton->click();
    WaitForMemoryValue(*page, "4660");
    ASSERT_TRUE(WaitUntil([&] { return ShownLive(*page); }));

    struct Case {
        qelmo::monitortest::Fault fault;
        std::string status;
    };
    const Case cases[] = {
        {qelmo::monitortest::Fault::BadLrc, qelmo::kTextCrcFailed},
        {qelmo::monitortest::Fault::Exception, qelmo::ExceptionTextFor('2')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        sim.setStandingFault(c.fault);
        ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == qelmo::kTextBadReply; }));
        EXPECT_FALSE(ShownLive(*page));
        EXPECT_EQ(page->memoryGrid->item(0, 1)->text(), "4660");
        EXPECT_EQ(form.StatusText(1), platform::toQString(c.status));
        // It stays so while every reply is bad.
        const size_t sent = sim.frames().size();
        ASSERT_TRUE(WaitUntil([&] { return sim.frames().size() >= sent + 6; }));
        EXPECT_FALSE(ShownLive(*page));
        EXPECT_EQ(page->progNameLabel->text(), qelmo::kTextBadReply);
        if (c.fault == qelmo::monitortest::Fault::BadLrc)
            page->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/monitor_page_bad_replies.png"));

        sim.setStandingFault(qelmo::monitortest::Fault::None);
        ASSERT_TRUE(WaitUntil([&] { return ShownLive(*page); }));
        EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    }
    page->stopButton->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
}

// Records, at every paint of the diagram, whether the monitor gave the
// watched operand a live value then.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* target, std::function<bool()> live) : live_(std::move(live)) {
        target->installEventFilter(this);
    }
    std::vector<bool> paints;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) paints.push_back(live_());
        return false;
    }

private:
    std::function<bool()> live_;
};

// The diagram's live marks: gone while the controller is silent or polling
// stopped, and painted again from the values when replies return, though
// no value changed.
TEST_F(MainWindowMonitor, TheDiagramsLiveMarksComeBackWithTheReplies) {
    namespace fs = std::filesystem;
    const std::string dir = config.root + "conveyor";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
    qelmo::monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    sim.setProgramNames({"CONVEYOR.QV"});
    sim.setDiscreteInput(0, true);  // START
    qelmo::MainFormSetup setup;
    setup.programDir = config.ProgramFolder();
    setup.dialogs = &dialogs;
    setup.messages = &boxes;
    setup.showSplash = false;
    qelmo::TMainForm form(std::move(setup));
    form.resize(1000, 700);
    form.show();
    boxes.Clear();  // the first start's question about compilers
    ASSERT_TRUE(form.OpenProject(dir + "/Conveyor.qpj"));
    dialogs.openChoices = {{dir + "/conveyor.qld"}};
    Named<QAction>(form, "Open1")->trigger();
    auto* editor = dynamic_cast<qelmo::TLadderForm&>(form.Ladder()).GetActiveEditor();
    ASSERT_TRUE(editor);
    PointAtController(form, sim);
    dialogs.onExec = [](QDialog& d) {
        auto* w = dynamic_cast<qelmo::TMonitorForm*>(&d);
        if (!w || w->CheckSDI->count() < 1) return 2;
        w->CheckSDI->item(0)->setCheckState(Qt::Checked);
        return 1;
    };
    qelmo::testing_support::RunCommand(form, "MonitorStart");
    auto* page = Parts(form).TabSheet4()->findChild<qelmo::MonitorPage*>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GridSDI->item(0, 0)->text(), "1- START");
    PaintWatch watch(editor->viewport(), [&] { return form.LiveValue("START").has_value(); });
    auto lastPaintLive = [&](bool live) {
        const bool seen = WaitUntil([&] { return !watch.paints.empty() && watch.paints.back() == live; });
        if (!seen) ADD_FAILURE() << ::testing::PrintToString(watch.paints) << " label "
                                 << page->progNameLabel->text().toStdString();
        return seen;
    };

    page->startButton->click();
    ASSERT_TRUE(WaitUntil([&] { return form.LiveValue("START") == std::optional<std::string>("1"); }));
    ASSERT_TRUE(lastPaintLive(true));

    // A missed reply; then Stop and Start: each time the marks go, and come
    // back with the next replies.
    sim.queueFaults({qelmo::monitortest::Fault::NoReply});
    ASSERT_TRUE(WaitUntil([&] { return page->progNameLabel->text() == qelmo::kTextNoReply; }));
    ASSERT_TRUE(lastPaintLive(false));
    ASSERT_TRUE(lastPaintLive(true));
    EXPECT_EQ(form.LiveValue("START"), std::optional<std::string>("1"));

    page->stopButton->click();
    ASSERT_TRUE(lastPaintLive(false));
    page->startButton->click();
    ASSERT_TRUE(lastPaintLive(true));
    page->stopButton->click();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    form.close();
}

}  // namespace

// The watch-list dialog and the Monitor page: thin forms over the models.
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/text.h"
#include "qelmo/monitor/forms/monitorform.h"
#include "qelmo/monitor/forms/monitorpage.h"
#include "qelmo/monitor/forms/monitorview.h"
#include "tests/support/simcontroller.h"
#include "qelmo/monitor/watchlist.h"
#include "qelmo/testing/scriptedmessages.h"
#include "tests/support/testsupport.h"

using qelmo::TMonitorForm;
using qelmo::WatchList;

namespace {

// Twenty temperatures exceed the sixteen the dialog accepts, and the blank first register leaves
// SPEED with number 002, so the tests can check both the limit and the numbering.
qelmo::WatchListSources sources() {
    qelmo::WatchListSources s;
    s.digitalInputs = {"START", "STOP"};
    s.digitalOutputs = {"MOTOR"};
    for (int i = 1; i <= 20; ++i) s.analogInputs.push_back("T" + std::to_string(i));
    s.protocolRegisters = {"", "SPEED"};
    return s;
}

// Reads the widget instead of the model, so a comparison also covers what the form copied across.
std::vector<std::string> listTexts(QListWidget* list, bool tickedOnly = false) {
    std::vector<std::string> v;
    for (int i = 0; i < list->count(); ++i) {
        if (!tickedOnly || list->item(i)->checkState() == Qt::Checked) v.push_back(list->item(i)->text().toStdString());
    }
    return v;
}

// The dialog opens wholly on the screen, wherever its owner stands: centred
// on it when that fits, pushed inside the screen's free area otherwise.
TEST(MonitorForm, OpensWhollyOnTheScreen) {
    std::vector<std::string> regions;
    qelmo::WatchListSources many = sources();
    for (int i = 1; i <= 256; ++i) many.digitalInputs.push_back("A_RATHER_LONG_INPUT_NAME_" + std::to_string(i));
    QWidget owner;
    owner.show();
    // The available geometry leaves out space the desktop reserves, such as task bars, so this
    // asks for more than lying on the screen.
    const QRect area = owner.screen()->availableGeometry();
    for (QPoint at : {area.center(), area.topLeft(), area.bottomRight() - QPoint(50, 50)}) {
        // Half the owner's size is taken off, so its centre lands on the point; at the top left
        // corner only a quarter of the owner lies inside the area.
        owner.setGeometry(QRect(at - QPoint(100, 75), QSize(200, 150)));
        WatchList model(regions, many);
        TMonitorForm form(model, {}, &owner);
        form.show();
        // The frame geometry includes the title bar and borders, so these must fit as well.
        EXPECT_TRUE(area.contains(form.frameGeometry())) << at.x() << "," << at.y();
        if (at == area.center())
            form.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/watch_list.png"));
    }
}

TEST(MonitorForm, ShowsTheListsAndForwardsClicks) {
    std::vector<std::string> regions = {"2- 100- 102- TEMP"};
    WatchList model(regions, sources());
    TMonitorForm form(model, {});
    EXPECT_EQ(form.windowTitle(), "Watch List");
    // The inputs come up ticked without a click.
    EXPECT_EQ(listTexts(form.CheckSDI, true), (std::vector<std::string>{"1- START", "2- STOP"}));
    EXPECT_EQ(form.CheckTP->count(), 20);
    EXPECT_EQ(listTexts(form.CheckMEMORY), (std::vector<std::string>{"2- 100- 102- TEMP"}));
    EXPECT_TRUE(form.digCheckBox->isChecked());
    EXPECT_EQ(form.Legenda->text(), "Check items to add on Watch List and press OK ");

    form.showAllPrCheckBox->click();
    // The blank register is not listed, but SPEED keeps the number of its place in the table.
    EXPECT_EQ(listTexts(form.CheckPROTREG), (std::vector<std::string>{"002- SPEED"}));
    form.CheckAll->click();
    EXPECT_TRUE(form.prAllCheckBox->isChecked());
    // CheckAll stops at the limit and ticks 16 of the 20, the first among them. That makes the
    // tick on item 18 below the seventeenth.
    EXPECT_EQ(listTexts(form.CheckTP, true).size(), 16u);
    EXPECT_EQ(listTexts(form.CheckPROTREG, true).size(), 1u);
    // A click in a list reaches the model; the seventeenth temperature blocks OK.
    form.CheckTP->item(18)->setCheckState(Qt::Checked);
    EXPECT_TRUE(model.tp[18].checked);
    EXPECT_FALSE(form.BtOK->isEnabled());
    EXPECT_EQ(form.Legenda->text(), "Too much temperature inputs to watch. Sixteen is the limit!");
    // Going from 17 back to 16 frees OK again, so sixteen itself is allowed.
    form.CheckTP->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(form.BtOK->isEnabled());
    // The group box is on at this point, so the click turns it off and must take the ticks off
    // both inputs.
    form.digCheckBox->click();
    EXPECT_FALSE(form.CheckAll->isChecked());
    EXPECT_TRUE(listTexts(form.CheckSDI, true).empty());
}

// The monitor's dialogs as a test answers them: the watch list run by a
// script of clicks that ends in OK or Cancel, the file dialogs answered with
// a path; each file dialog asked is recorded with its folder and name.
struct ScriptedMonitorDialogs : qelmo::MonitorDialogService {
    // Returns true for OK and false for Cancel.
    std::function<bool(TMonitorForm&)> watchList;
    std::string openAnswer, saveAnswer;
    std::vector<std::string> asked;

    // No event loop runs: the script works on the form directly and its result becomes the
    // dialog's. Another kind of dialog fails the test, and like an unset script it counts as
    // Cancel, so the null form is not used.
    bool RunModal(QDialog& dialog) override {
        auto* form = dynamic_cast<TMonitorForm*>(&dialog);
        EXPECT_TRUE(form) << "only the watch list runs modally";
        return form && watchList && watchList(*form);
    }
    std::string OpenMemoryList(QWidget*, const std::string& folder) override {
        asked.push_back("open " + folder);
        return openAnswer;
    }
    std::string SaveMemoryList(QWidget*, const std::string& folder, const std::string& name) override {
        asked.push_back("save " + folder + " " + name);
        return saveAnswer;
    }
};

TEST(MonitorForm, EditsTheMemoryListAndItsFiles) {
    testsupport::TempDir dir("qelmo-monform");
    // The model edits this vector in place, as the checks on it below show, so it is declared
    // first and outlives both model and form.
    std::vector<std::string> regions;
    qelmo::WatchListSources where = sources();
    where.currentFolder = dir.path();
    where.firstCodeFile = "Mixer.qv";
    WatchList model(regions, where);
    qelmo::testing_support::ScriptedMessageBoxes boxes;
    ScriptedMonitorDialogs files;
    // The save answer has no extension, yet the file is read back as list.mem: saving adds it.
    files.saveAnswer = dir.path() + "/list";
    files.openAnswer = dir.path() + "/list.mem";
    TMonitorForm form(model, {&boxes, &files});

    // The first add is tried without the xAddr code. The other three fields must survive the
    // error, because only the missing one is filled in before the second add.
    form.nameEdit->setText("TEMP");
    form.addrFirstMaskEdit->setText("100");
    form.addrLastMask->setText("102");
    form.addButton->click();
    EXPECT_EQ(boxes.Lines(),
              std::vector<std::string>{"Error|What's the xAddr code to the memory region you want to monitor?"});
    form.xAddrMask->setText("2");
    form.addButton->click();
    EXPECT_EQ(listTexts(form.CheckMEMORY), (std::vector<std::string>{"2- 100- 102- TEMP"}));
    EXPECT_TRUE(form.nameEdit->text().isEmpty());
    EXPECT_EQ(regions, (std::vector<std::string>{"2- 100- 102- TEMP"}));

    form.saveButton->click();
    EXPECT_EQ(files.asked, std::vector<std::string>{"save " + dir.path() + " Mixer"})
        << "offered in the code file's folder under its name";
    std::string bytes, error;
    ASSERT_TRUE(platform::text::readFile(dir.path() + "/list.mem", bytes, error)) << error;
    // Compared as raw bytes, so that the CR LF after the region counts.
    EXPECT_EQ(bytes, "2- 100- 102- TEMP\r\n");

    // Remove works on ticked regions, so the tick comes first. With the list empty, the region
    // seen after loading can only have come from the file.
    form.CheckMEMORY->item(0)->setCheckState(Qt::Checked);
    form.removeButton->click();
    EXPECT_EQ(form.CheckMEMORY->count(), 0);
    form.loadButton->click();
    EXPECT_EQ(files.asked.back(), "open " + dir.path());
    EXPECT_EQ(listTexts(form.CheckMEMORY), (std::vector<std::string>{"2- 100- 102- TEMP"}));
    EXPECT_EQ(regions.size(), 1u);
}

// The main window's side of the monitor.
struct FakeWindow : qelmo::MonitorView {
    using MonitorView::MonitorView;
    qelmo::MonitorContext ctx;
    // The port name stays empty until the test knows which port the simulator got.
    qelmo::MonitorOptions opts{"1", "", "9600"};
    // setStatusText indexes this directly, so panel numbers must lie between 0 and 6.
    std::string status[7];
    bool led = false;
    qelmo::MonitorContext context() const override { return ctx; }
    qelmo::MonitorOptions options() const override { return opts; }
    // Kind 0 supplies the inputs and kind 4 the protocol registers. The other kinds are empty,
    // which is why the temperature panel stays hidden below.
    std::vector<std::string> defineNames(int kind) const override {
        if (kind == 0) return {"START", "STOP"};
        if (kind == 4) return {"", "SPEED"};
        return {};
    }
    void setStatusText(int panel, const std::string& text) override { status[panel] = text; }
    void setLed(bool connected) override { led = connected; }
};

// Takes the whole path once over a simulated line: watch list, Start, name check, timed polling,
// decoded values in the cells, then Stop and Clear.
TEST(MonitorPage, PollsTheControllerIntoTheGrids) {
    qelmo::monitortest::SimController sim;
    // The name must match the code file Mixer.qv in upper case, or the program would not be
    // identified and the grids not polled.
    sim.setProgramNames({"MIXER.QV"});
    // The simulator counts from 0 and the operands from 1: input 1 is "2- STOP", the grid's second
    // row, and register 1 is "002- SPEED".
    sim.setDiscreteInput(1, true);
    sim.setHoldingRegister(1, 1234);
    qelmo::MonitorPage page;
    qelmo::Tserial_event port;
    ScriptedMonitorDialogs dialogs;
    // The inputs are already ticked, so the script only has to show and tick the registers.
    dialogs.watchList = [](TMonitorForm& form) {
        form.showAllPrCheckBox->click();
        form.prAllCheckBox->click();
        return true;
    };
    // Declared after the page, the port and the dialogs it works with, so it is destroyed before
    // them.
    FakeWindow view(page, port, {nullptr, &dialogs});
    view.opts.commPort = sim.portName();
    view.ctx.codeFiles = {"/plant/Mixer.qv"};
    view.ctx.activeCodeCaption = "Mixer.qv";

    view.MonitorStartClick();
    EXPECT_EQ(page.GridSDI->rowCount(), 2);
    EXPECT_EQ(page.GridSDI->item(1, 0)->text(), "2- STOP");
    EXPECT_FALSE(page.sdiPanel->isHidden());
    EXPECT_TRUE(page.tpPanel->isHidden());
    // No memory region is watched, but the grid widget still has one row.
    EXPECT_EQ(page.memoryGrid->rowCount(), 1);

    page.startButton->click();
    EXPECT_EQ(page.progNameLabel->text(), "Trying to connect...");
    EXPECT_TRUE(view.SerialTimer->isActive());
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cell has no item until something is written to it, hence the null check before its
        // text is read.
        auto* v = page.GridPR->item(0, 1);
        if (v && v->text() == "1234") loop.quit();
    });
    poll.start();
    // Without this a value that never arrives would hang the test; now the loop ends and the
    // checks below fail.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a generous deadline
    loop.exec();
    EXPECT_EQ(page.progNameLabel->text(), "Program Found: MIXER");
    // After a timeout the item may be missing, and the next line would dereference null.
    ASSERT_TRUE(page.GridPR->item(0, 1));
    EXPECT_EQ(page.GridPR->item(0, 1)->text(), "1234");
    EXPECT_EQ(page.GridSDI->item(0, 1)->text(), "0");
    EXPECT_EQ(page.GridSDI->item(1, 1)->text(), "1");
    // A single space is what the panel holds when polling has nothing to complain about.
    EXPECT_EQ(view.status[1], " ");

    page.stopButton->click();
    EXPECT_FALSE(view.SerialTimer->isActive());
    EXPECT_EQ(page.progNameLabel->text(), "Disconnected!");
    page.clearButton->click();
    EXPECT_TRUE(page.GridPR->item(0, 1)->text().isEmpty());
}

}  // namespace

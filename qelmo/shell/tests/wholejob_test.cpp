// The whole job in the shipped main window on a real X server: the Bottler
// sample is opened, a rung changed with the palette and the naming dialog, a
// screen field moved and another bound to a different define in the property
// grid, the QV source edited, everything saved and built, deliberate errors
// followed to their line and to their cell, the monitor started on the
// simulated controller, the window closed with changes and the project opened
// again as it was left, its code hints working. Each step leaves a screenshot,
// whole_job_<n>_<step>.png, in the build's tests folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/process.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/hmi/forms/screeneditform.h"
#include "qelmo/hmi/forms/screenform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddernameform.h"
#include "qelmo/ladder/ladderlook.h"
#include "qelmo/monitor/forms/monitorform.h"
#include "qelmo/monitor/forms/monitorpage.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using testing_support::Named;

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::ClickScreenGridValue;
using testing_support::FakeShellDialogs;
using testing_support::ScreenGridRows;
using testing_support::ScriptedMessageBoxes;

// Waits (at most `ms`) until `done` holds, keeping the window alive.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

// qelmo-simcontroller on a socat pair, for the whole test.
class Controller {
public:
    Controller() {
        platform::ProcessSetup setup;
        setup.argv = {std::string(QELMO_BIN_DIR) + "/../tests/qelmo-simcontroller", "--name", "BOTTLER.QV",
                      "--period", "150", "--register", "2=3"};
        std::string error, out;
        if (!program_.start(setup, error)) {
            ADD_FAILURE() << error;
            return;
        }
        bool eof = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (out.find('\n') == std::string::npos && !eof && std::chrono::steady_clock::now() < end)
            program_.readOutput(out, 100, eof);
        if (out.rfind("READY ", 0) != 0) ADD_FAILURE() << "qelmo-simcontroller: " << out;
        else port = out.substr(6, out.find('\n') - 6);
    }
    ~Controller() { program_.terminateGroup(); }
    std::string port;

private:
    platform::ChildProcess program_;
};

class WholeJob : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
        program = config.ProgramFolderWithBuiltCompiler();
        Start();
    }

    void Start() {
        form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(program, dialogs, boxes));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1200, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        dialogs.onExec = [this](QDialog& d) { return Answer(d); };
        boxes.Clear();
    }

    // The modal dialogs: the naming dialog picks `naming` (kind, then entry);
    // the others go to `other`.
    int Answer(QDialog& d) {
        auto* name = dynamic_cast<TLadderName*>(&d);
        if (!name) {
            if (other) return other(d);
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
            return QDialog::Rejected;
        }
        const auto [kind, entry] = naming;
        if (!kind.empty()) {
            const int i = name->cbTypes->findText(QString::fromStdString(kind));
            EXPECT_GE(i, 0) << kind;
            name->cbTypes->setCurrentIndex(i);
            emit name->cbTypes->activated(i);
        }
        QTableWidget* list = name->sgDef;
        const int column = list->columnCount() > 1 && name->windowTitle().startsWith("Define ") ? 1 : 0;
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->item(r, column)->text().toStdString() != entry) continue;
            list->setCurrentCell(r, 0);
            name->btnClose->click();
            return name->result();
        }
        ADD_FAILURE() << entry << " is not listed in " << name->windowTitle().toStdString();
        return QDialog::Rejected;
    }

    void Shot(const std::string& step) {
        QApplication::processEvents();
        const std::string file = std::string(QELMO_BIN_DIR) + "/../tests/whole_job_" + step + ".png";
        EXPECT_TRUE(form->grab().save(QString::fromStdString(file))) << file;
    }

    // A click on the bottom bar's tab of a window (0 Code, 1 Ladder, 2 Screen).
    void ShowTab(int tab) {
        QTest::mouseClick(Parts(*form).TabSet1(), Qt::LeftButton, {}, Parts(*form).TabSet1()->tabRect(tab).center());
        EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), tab);
        EXPECT_EQ(InFront(), tab);
    }
    // The window in front, numbered as the bottom bar's tabs; -1 for another.
    int InFront() {
        QMdiSubWindow* sub = Parts(*form).MDIClient()->activeSubWindow();
        QWidget* w = sub ? sub->widget() : nullptr;
        return w == Parts(*form).TextEditForm() ? 0 : w == form->Ladder().Widget() ? 1 : w == form->Screen().Widget() ? 2 : -1;
    }
    // Whether the main window gives the keyboard to `w` (or to a widget of
    // it). Without a window manager no window is active after a modal dialog:
    // the widget the window gives the keyboard when it is activated is asked.
    testing::AssertionResult HasKeyboard(QWidget* w) {
        QWidget* focus = form->focusWidget();
        if (w && focus && (focus == w || w->isAncestorOf(focus))) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the keyboard is in "
                                           << (focus ? focus->metaObject()->className() + std::string(" ") +
                                                           focus->objectName().toStdString()
                                                     : std::string("no widget"));
    }
    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    LadderEditor& Diagram() { return Ladder().GetActiveEditor()->Editor(); }
    void ClickCell(int line, int row, int col) {
        TLadderEditForm* page = Ladder().GetActiveEditor();
        const LControl* cell = Diagram().GetLine(line)->At(row, col);
        ASSERT_TRUE(cell && cell->Picture) << line << "/" << row << "/" << col;
        page->ScrollToControl(cell);
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->ClientRectOf(*cell->Picture).center());
    }
    std::string Selected() {
        const LControl* cell = Diagram().SelectedCell();
        return cell ? std::to_string(cell->Line) + "/" + std::to_string(cell->Row) + "/" + std::to_string(cell->Col)
                    : "none";
    }
    TScreenForm& Screens() { return *static_cast<TScreenForm*>(form->Screen().Widget()); }
    TFifSynEdit* Code() { return Parts(*form).TextEditForm()->GetActiveEditor(); }
    // The first line of the code page in front holding `text`; 0 when none does.
    int LineOf(const std::string& text) {
        for (int i = 1; i <= Code()->LineCount(); ++i)
            if (Code()->LineText(i).find(text) != std::string::npos) return i;
        return 0;
    }
    void ShowCode(const std::string& file) {
        Parts(*form).TextEditForm()->OpenFile(dir + "/" + file, -1);
        ASSERT_TRUE(Code());
        ShowTab(0);
    }

    // Build through the menu; the build dialog is closed when it is done. The
    // compiler's output.
    std::string Build() {
        testing_support::BuildDialogCloser closer(*form);
        Named<QAction>(*form, "Build")->trigger();
        return platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    }
    // The message list's row whose text holds `text`.
    QTreeWidgetItem* Message(const QString& text) {
        QTreeWidget* list = Parts(*form).OutputListView();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2).contains(text)) return list->topLevelItem(i);
        return nullptr;
    }
    void DoubleClick(QTreeWidgetItem* row) {
        QTreeWidget* list = Parts(*form).OutputListView();
        list->scrollToItem(row);
        const QPoint at = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    ConfigDir config;
    std::string dir = config.root + "Bottler";
    std::string program;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
    std::pair<std::string, std::string> naming;
    std::function<int(QDialog&)> other;
};

TEST_F(WholeJob, OpenEditSaveBuildWatchCloseAndReopen) {
    // 1. Open the project: the code page, the main diagram and both screens.
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_EQ(Parts(*form).TextEditForm()->PageCount(), 1);
    EXPECT_EQ(fs::path(Parts(*form).TextEditForm()->GetFileName(0)).filename(), "Bottler.qv");
    ASSERT_EQ(Ladder().TabCount(), 1);
    EXPECT_EQ(fs::path(Ladder().GetFileName(0)).filename(), "Main.qld");
    EXPECT_EQ(Diagram().LineCount(), 5);
    EXPECT_EQ(form->Screen().TabCount(), 2);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1) << "the project was left on its diagram";
    Shot("1_open");

    // 2. The alarm rung also needs the line running: a contact after the
    // compare block, named RUN_LAMP in the naming dialog's output list.
    ShowTab(1);
    ClickCell(4, 0, 2);
    naming = {"Digital Output", "RUN_LAMP"};
    QToolButton* contact = form->PaletteButton(LadderTool::Contact);
    ASSERT_TRUE(contact && contact->isEnabled());
    contact->click();
    QApplication::processEvents();
    const std::string alarm = Diagram().GenerateLineCode(4).code;
    EXPECT_NE(alarm.find("RUN_LAMP"), std::string::npos) << alarm;
    EXPECT_NE(alarm.find("ALARM_LAMP"), std::string::npos) << alarm;
    Shot("2_rung");

    // 3. The count of good bottles moves two columns to the right on the
    // Status screen (Shift+arrows move the selected field).
    ShowTab(2);
    Screens().ActivateTab(0);
    TScreenEditForm* screen = Screens().GetActiveScreenEditor();
    ASSERT_TRUE(screen);
    ScreenPage& status = screen->Page();
    FCommand* good = nullptr;
    for (const auto& f : status.Fields())
        if (f->Type == "WRITEVAR" && f->Lin == 2 && f->Col < 20) good = f.get();
    ASSERT_TRUE(good);
    const int column = good->Col;
    status.SelectField(good);
    QTest::keyClick(screen, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(screen, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(good->Col, column + 2);
    // The value beside "LEVEL:" shows the pump's speed instead of the tank's
    // level: chosen in the Screen page's field list, its SOURCE row in the
    // property grid names the analog output through the naming dialog.
    if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet1());
    TScreenGrid& grid = *Screens().PropertyGrid();
    ASSERT_TRUE(grid.isVisible() && grid.isEnabled());
    const std::string moved = "COLUMN=" + std::to_string(column + 2);
    EXPECT_EQ(ScreenGridRows(grid),
              (std::vector<std::string>{"TYPE=WRITEVAR", "LINE=2", moved, "PIC=ZZZZ9", "SOURCE=GOOD"}));
    QComboBox* fields = Parts(*form).TabSheet1()->findChild<QComboBox*>("ComboBoxItems");
    ASSERT_TRUE(fields);
    const int level = fields->findText("\"ZZZ9\"", Qt::MatchEndsWith);
    ASSERT_GE(level, 0);
    fields->setCurrentIndex(level);
    emit fields->activated(level);
    ASSERT_EQ(ScreenGridRows(grid).back(), "SOURCE=TANK_LEVEL");
    naming = {"Analogic Output", "PUMP_SPEED"};
    ClickScreenGridValue(grid, "SOURCE");
    EXPECT_EQ(ScreenGridRows(grid).back(), "SOURCE=PUMP_SPEED");
    const FCommand* speed = status.FieldSet.SelectedField;
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->FindProperty("SOURCE")->Value.Kind, defkind::AnalogOutput);
    EXPECT_EQ(speed->FindProperty("SOURCE")->Value.Index, 1);
    EXPECT_TRUE(status.Modified);
    Shot("3_screen");

    // 4. The QV source: a comment typed into the filler's last state.
    ShowCode("Bottler.qv");
    const int leaving = LineOf("STATE LEAVING:");
    ASSERT_GT(leaving, 0);
    Code()->SetCaretXY({1, leaving + 1});
    Code()->setFocus();
    QTest::keyClicks(Code(), "\t// the capped bottle moves on");
    QTest::keyClick(Code(), Qt::Key_Return);
    EXPECT_EQ(Code()->LineText(leaving + 1), "\t// the capped bottle moves on");
    EXPECT_TRUE(Code()->Modified());
    Shot("4_code");

    // 5. Save All writes the source, the diagram and the screen set.
    Named<QAction>(*form, "SaveAll1")->trigger();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(Code()->Modified());
    EXPECT_EQ(InFront(), 0) << "saving the diagrams and the screens leaves the code window in front";
    EXPECT_TRUE(HasKeyboard(Code()));
    EXPECT_NE(testsupport::read_file(dir + "/Bottler.qv").find("\t// the capped bottle moves on\r\n"),
              std::string::npos);
    EXPECT_NE(testsupport::read_file(dir + "/Main.qld").find("Id=RUN_LAMP"), std::string::npos);
    const std::string set = testsupport::read_file(dir + "/Status.qfm");
    // The good bottles' field two columns on, the level's field showing the pump's speed.
    auto field = [](int col, const std::string& pic, const std::string& source) {
        return "\t\t\t{Col} =\"" + std::to_string(col) + "\" \t//Coluna;\r\n\t\t\t{Lin} =\"2\"\t//Linha;\r\n" +
               "\t\t\t{PIC} = \"" + pic + "\"\t//Picture (9 digit, Z digit or blank);\r\n" +
               "\t\t\t{SOURCE} = \"" + source + "\"\t//Value;\r\n";
    };
    for (const std::string& f : {field(column + 2, "ZZZZ9", "GOOD"), field(28, "ZZZ9", "PUMP_SPEED")})
        EXPECT_NE(set.find(f), std::string::npos) << f << "\n" << set;
    // The project names its screen files relative to its folder, as its other
    // files; the sets its entries name are no lines of their own, as it was read.
    const std::string project = testsupport::read_file(dir + "/Bottler.qpj");
    EXPECT_NE(project.find("[Invisible Files]\r\n[Open Files]"), std::string::npos) << project;
    EXPECT_NE(project.find("F20261217120000 0Setup.qfm\r\n"), std::string::npos) << project;
    EXPECT_EQ(project.find(dir), std::string::npos) << project;
    // The output is named after the project, as the sample already says.
    EXPECT_NE(project.find("\r\n[Options]\r\nOutput=Bottler\r\nApplicationType=qv\r\n"), std::string::npos) << project;

    // 6. Build: no errors, no warnings, the program image written.
    std::string output = Build();
    EXPECT_NE(output.find("No errors"), std::string::npos) << output;
    EXPECT_EQ(output.find("[Warning"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(dir + "/EPROM.BIN")) << output;
    EXPECT_TRUE(fs::exists(dir + "/EPROM.HEX")) << output;
    const std::string build = testsupport::read_file(dir + "/Bottler.qps");
    EXPECT_NE(build.find("$WVAR(PUMP_SPEED, \"ZZZ9\")"), std::string::npos) << build;
    EXPECT_EQ(build.find("$WVAR(TANK_LEVEL,"), std::string::npos) << build;
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(InFront(), 0);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    Shot("6_build");

    // 7. A deliberate error in the source: its message takes the code window
    // to its line.
    ShowCode("Bottler.qv");
    const int broken = LineOf("\t// the capped bottle moves on");
    ASSERT_GT(broken, 0);
    Code()->SetCaretXY({1, broken});
    Code()->SetSelTextExternal("\tGOTO NOWHERE\r\n");
    Code()->SetCaretXY({1, 1});
    output = Build();
    QTreeWidgetItem* row = Message("NOWHERE");
    ASSERT_TRUE(row) << output;
    EXPECT_EQ(row->text(1), QString::number(broken));
    ShowTab(1);
    DoubleClick(row);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    EXPECT_EQ(Code()->CaretY(), broken);
    EXPECT_EQ(Parts(*form).TextEditForm()->ErrorLine(), broken);
    Shot("7_code_error");
    Code()->SetCaretXY({1, broken});
    Code()->SetBlock({1, broken}, {1, broken + 1});
    Code()->SetSelTextExternal("");
    EXPECT_EQ(LineOf("NOWHERE"), 0);

    // ... and one in the diagram: a new rung with a compare block whose
    // operands were never named; its message selects the block's cell.
    ShowTab(1);
    ClickCell(4, 0, 1);
    Ladder().InsRowButton->click();
    ASSERT_EQ(Diagram().LineCount(), 6);
    ClickCell(5, 0, 1);
    naming = {"", "GT"};
    form->PaletteButton(LadderTool::Function)->click();
    naming = {"", "CAPPER"};
    form->PaletteButton(LadderTool::Coil)->click();
    QApplication::processEvents();
    output = Build();
    // The build saved every window; the Ladder window, where it was started,
    // stays in front with the keyboard.
    EXPECT_EQ(InFront(), 1);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    EXPECT_TRUE(HasKeyboard(Ladder().GetActiveEditor()));
    row = Message("Code Block argument don't defined");
    ASSERT_TRUE(row) << output;
    EXPECT_EQ(row->text(1), "6,1-1");
    ClickCell(0, 0, 1);
    ShowTab(0);
    DoubleClick(row);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    const LControl* block = Diagram().SelectedCell();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Type, ctl::Function);
    EXPECT_EQ(block->Line, 5);
    Shot("7_diagram_error");
    // The rung goes after its question.
    boxes.Clear();
    boxes.answers = {kAnswerOk};
    Ladder().DelRowButton->click();
    EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Delete line 6?"});
    ASSERT_EQ(Diagram().LineCount(), 5);
    output = Build();
    EXPECT_NE(output.find("No errors"), std::string::npos) << output;

    // 8. The monitor on the simulated controller: the tick count in BOTTLES
    // moves in the watch list, START_BTN's live box in the diagram.
    Controller controller;
    ASSERT_FALSE(controller.port.empty());
    // Options > Monitor: the controller's port, 9600 baud, controller 1.
    testing_support::ChangeOptions(*form, [&controller](TOptionsForm& o) {
        o.ComboComm->setEditText(QString::fromStdString(controller.port));
        o.ComboRate->setCurrentIndex(0);
        o.ComboID->setCurrentIndex(0);
    });
    other = [](QDialog& d) {
        auto* w = dynamic_cast<TMonitorForm*>(&d);
        if (!w) return int(QDialog::Rejected);
        // The diagrams use no protocol register: all of them are shown.
        w->showAllPrCheckBox->click();
        EXPECT_EQ(w->CheckSDI->count(), 6);
        EXPECT_EQ(w->CheckPROTREG->count(), 3);
        if (w->CheckSDI->count() < 1 || w->CheckPROTREG->count() < 1) return int(QDialog::Rejected);
        w->CheckSDI->item(0)->setCheckState(Qt::Checked);
        w->CheckPROTREG->item(0)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    };
    testing_support::RunCommand(*form, "MonitorStart");
    auto* page = Parts(*form).TabSheet4()->findChild<MonitorPage*>();
    ASSERT_TRUE(page);
    page->startButton->click();
    auto value = [&](QTableWidget* grid) {
        QTableWidgetItem* v = grid->rowCount() ? grid->item(0, 1) : nullptr;
        return v ? v->text() : QString();
    };
    ASSERT_TRUE(WaitFor([&] { return !value(page->GridPR).isEmpty(); })) << page->progNameLabel->text().toStdString();
    const QString first = value(page->GridPR);
    EXPECT_TRUE(WaitFor([&] { return value(page->GridPR) != first; })) << first.toStdString();
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: BOTTLER");

    ShowTab(1);
    const LControl* start = Diagram().GetLine(0)->At(0, 1);
    auto box = [&] { return DecideLiveState(*start, Ladder().GetActiveEditor()->LiveValue("START_BTN")); };
    ASSERT_TRUE(WaitFor([&] { return box() == LiveBox::On; }));
    EXPECT_TRUE(WaitFor([&] { return box() == LiveBox::Off; }));
    Shot("8_monitor");
    page->stopButton->click();

    // 9. Saved with the caret on the capping state, then changed: Close
    // asks which to save; Cancel keeps the window, No closes it without
    // writing the change.
    ShowCode("Bottler.qv");
    const int caretLine = LineOf("STATE CAPPING:");
    Code()->SetCaretXY({3, caretLine});
    Named<QAction>(*form, "SaveAll1")->trigger();
    QTest::keyClicks(Code(), "x");
    std::vector<std::string> asked;
    other = [&](QDialog& d) {
        auto* w = qobject_cast<TSaveWindow*>(&d);
        if (!w) return 2;
        asked.push_back(w->SaveGrid->item(0, 0)->text().toStdString());
        return asked.size() == 1 ? 2 : 7;  // Cancel, then No
    };
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    Shot("9_close");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(asked, (std::vector<std::string>{"Bottler.qv", "Bottler.qv"}));
    EXPECT_NE(testsupport::read_file(dir + "/Bottler.qv").find("\r\nSTATE CAPPING:\r\n"), std::string::npos);
    form.reset();

    // 10. Opened again, the project is as it was saved: its tabs, the caret
    // and the options.
    other = nullptr;
    Start();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_EQ(Parts(*form).TextEditForm()->PageCount(), 1);
    EXPECT_EQ(Code()->CaretY(), caretLine);
    EXPECT_EQ(Code()->CaretX(), 3);
    EXPECT_EQ(Code()->LineText(caretLine), "STATE CAPPING:");
    ASSERT_EQ(Ladder().TabCount(), 1);
    EXPECT_EQ(Diagram().LineCount(), 5);
    EXPECT_EQ(form->Screen().TabCount(), 2);
    EXPECT_FALSE(form->ProjectModel()->TurnOffWarnings);
    EXPECT_EQ(form->OptionsModel().CommPort, controller.port);
    // The code hints of the project's hint files still show: a function and
    // "(" typed in the Code window list its parameters.
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    Code()->SetCaretXY({1, caretLine + 1});
    Code()->setFocus();
    QListWidget* hints = Parts(*form).TextEditForm()->CodeHintListBox();
    auto hintItems = [&] {
        std::vector<std::string> items;
        for (int i = 0; i < hints->count(); ++i) items.push_back(platform::fromQString(hints->item(i)->text()));
        return items;
    };
    QTest::keyClicks(Code(), "\tx = $digin(");
    ASSERT_TRUE(hints->isVisible());
    EXPECT_EQ(hintItems(), std::vector<std::string>{"$digin(input) - the state of a digital input (1 to 256);"});
    QTest::keyClicks(Code(), "START_BTN);");
    EXPECT_FALSE(hints->isVisible());
    QTest::keyClick(Code(), Qt::Key_Return);
    QTest::keyClicks(Code(), "\t$asc_open(");
    ASSERT_TRUE(hints->isVisible());
    EXPECT_EQ(hintItems(),
              std::vector<std::string>{"$asc_open(channel) - opens the serial channel (ASC_RS232 or ASC_RS485);"});
    Shot("10_reopen");
}

}  // namespace
}  // namespace qelmo

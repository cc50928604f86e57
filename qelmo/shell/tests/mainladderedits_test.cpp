// Edits in the Ladder window of the shipped main window, offscreen, on copies
// of the conveyor fixture and the Bottler sample: a rung goes only after its
// question and leaves the cursor on the diagram, the call cell shows the
// routine it calls, the property grid gives the hints of the code blocks,
// rung numbers of four and five digits stay whole, and a label name the file
// shortens is the name the diagram builds with before and after a reload.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/laddercheck.h"
#include "qelmo/ladder/ladderlook.h"
#include "qelmo/ladder/laddermachine.h"
#include "qelmo/ladder/tests/laddertest.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/options.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;
using V = std::vector<std::string>;

class MainLadderEdits : public testing::Test {
protected:
    MainLadderEdits() {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", conveyor,
                 fs::copy_options::recursive);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
        MainFormSetup setup;
        setup.programDir = config.ProgramFolder();
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = false;
        form = std::make_unique<TMainForm>(std::move(setup));
        form->resize(1000, 700);
        form->show();
        boxes.Clear();
    }

    TLadderForm& Window() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    TLadderEditForm* Editor() { return Window().GetActiveEditor(); }
    LadderEditor& Diagram() { return Editor()->Editor(); }
    TLadderGrid& Grid() { return dynamic_cast<TLadderGrid&>(*Parts(*form).LadderGrid()); }
    std::string Selected() {
        const LControl* c = Diagram().SelectedCell();
        return c ? std::to_string(c->Line) + "/" + std::to_string(c->Row) + "/" + std::to_string(c->Col) : "none";
    }
    std::string Status(int panel) { return platform::fromQString(form->StatusText(panel)); }
    void Key(int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Editor(), &press);
    }
    void Click(const LControl* cell) {
        ASSERT_TRUE(cell && cell->Picture);
        QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, Editor()->ClientRectOf(*cell->Picture).center());
    }
    V GridRows() {
        V rows;
        for (int r = 0; r < Grid().rowCount(); ++r)
            rows.push_back(platform::fromQString(Grid().item(r, 0)->text() + "=" + Grid().item(r, 1)->text()));
        return rows;
    }
    // The mouse moved over a cell of the property grid.
    void HoverGrid(int row, int col) {
        QWidget* viewport = Grid().viewport();
        const QPoint at = Grid().visualItemRect(Grid().item(row, col)).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    // The Ladder window in front and its active diagram written by the File menu's Save.
    void Save() {
        Parts(*form).TabSet1()->setCurrentIndex(1);
        Editor()->SetModified(true);
        form->Action(MenuItem::Save)->trigger();
        ASSERT_FALSE(Editor()->Modified());
    }
    // The lines of the cell whose heading starts with `heading`, up to the
    // next "[" (the heading's picture identity left out).
    static std::string Section(const std::string& text, const std::string& heading) {
        const size_t at = text.find("[" + heading);
        if (at == std::string::npos) return "no cell " + heading;
        const size_t from = text.find('\n', at);
        return text.substr(from, text.find("\n[", from) - from);
    }

    ConfigDir config;
    std::string conveyor = config.root + "conveyor";
    std::string bottler = config.root + "Bottler";
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
};

// "-", the side bar's "Delete Row (-)" and Delete on a wire ask before a rung
// goes; anything but OK keeps it. After the deletion the rung before it (the
// new first rung when the first went) is current with its first cell, so the
// status bar and the arrow keys work on the diagram as it now stands.
TEST_F(MainLadderEdits, ARungGoesOnlyAfterItsQuestionAndTheCursorStaysOnTheDiagram) {
    ASSERT_TRUE(form->OpenProject(conveyor + "/Conveyor.qpj"));
    Window().OpenFile(conveyor + "/conveyor.qld");
    ASSERT_NE(Editor(), nullptr);
    LadderEditor& d = Diagram();
    ASSERT_EQ(d.LineCount(), 5);
    ASSERT_EQ(d.GetLabelName(1), "LOOP");
    const std::function<void()> minus = [&] { Key(Qt::Key_Minus, "-"); };
    const std::function<void()> sideBar = [&] { Window().DelRowButton->click(); };
    const std::function<void()> deleteKey = [&] { Key(Qt::Key_Delete); };
    struct Case {
        const char* way;
        const std::function<void()>& run;
        int line, col;  // the cell clicked first
        const char* question;
        const char* selected;  // afterwards
        const char* status;
        int key;  // an arrow key, and where it leads from there
        const char* moved;
    };
    const Case cases[] = {
        {"- in the middle", minus, 2, 1, "Delete line 3?", "1/0/1", "2 : 1 : 1", Qt::Key_Right, "1/0/2"},
        {"side bar on the first rung", sideBar, 0, 1, "Delete line 1?", "0/0/1", "1 : 1 : 1", Qt::Key_Right, "0/0/2"},
        // The label line is the first rung now.
        {"Delete on a wire of the first rung", deleteKey, 0, 3, "Delete line 1?", "0/0/1", "1 : 1 : 1", Qt::Key_Down,
         "1/0/1"},
        // The first of two rungs, the label line: its label goes with it.
        {"- on the first of two rungs", minus, 0, 1, "Delete line 1?", "0/0/1", "1 : 1 : 1", Qt::Key_Right, "0/0/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Click(d.GetLine(c.line)->At(0, c.col));
        const std::string before = laddertest::DiagramLayout(d);
        const bool modified = Editor()->Modified();
        boxes.Clear();
        boxes.answers = {kAnswerCancel};
        c.run();
        ASSERT_EQ(boxes.Lines(), V{c.question});
        EXPECT_EQ(boxes.shown[0].buttons, DialogButtons::OkCancel);
        EXPECT_EQ(laddertest::DiagramLayout(d), before) << "Cancel keeps the rung";
        EXPECT_EQ(Editor()->Modified(), modified);

        const int lines = d.LineCount();
        boxes.Clear();
        boxes.answers = {kAnswerOk};
        c.run();
        EXPECT_EQ(boxes.Lines(), V{c.question});
        ASSERT_EQ(d.LineCount(), lines - 1);
        EXPECT_EQ(CheckLadderDiagram(d), "");
        EXPECT_TRUE(Editor()->Modified());
        EXPECT_EQ(Status(4), "Mod");
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(Status(3), c.status);
        // The keys move from there at once, with no click in between.
        Key(c.key);
        EXPECT_EQ(Selected(), c.moved);
        EXPECT_EQ(boxes.Lines(), V{c.question}) << "no other message";
    }
    EXPECT_EQ(d.LineCount(), 1);
    EXPECT_TRUE(d.Labels.empty()) << "the label line took its label along";

    // The only rung is refused, with its reason.
    boxes.Clear();
    Key(Qt::Key_Minus, "-");
    EXPECT_EQ(boxes.Lines(), V{"The diagram cannot be empty!"});
    EXPECT_EQ(d.LineCount(), 1);
}

// Bottler's rung 4 calls the subroutine diagram Reject: the property grid and
// the diagram name the routine, the cell is written as the sample holds it,
// and a call that an older file gave a define's reference still calls its
// routine.
TEST_F(MainLadderEdits, TheCallCellShowsItsRoutineAndIsWrittenAsTheSampleHoldsIt) {
    const std::string main = bottler + "/Main.qld";
    const std::string sample = testsupport::read_file(main);
    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    Window().OpenFile(main);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(Editor()->Modified()) << "the sample reads without a repair";
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    const LControl* call = Diagram().GetLine(3)->Coils[0];
    ASSERT_EQ(call->Type, ctl::Call);
    Click(call);
    EXPECT_EQ(GridRows(), V{"Routine=Reject"});
    EXPECT_EQ(DescribeCell(Diagram(), *const_cast<LControl*>(call)).operand, "Reject");
    // For a person to look at: the call cell selected, its routine in the grid.
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet2());
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_call_cell.png")));

    Save();
    const std::string written = testsupport::read_file(main);
    EXPECT_EQ(Section(written, "L3R0C6"), Section(sample, "L3R0C6"));
    EXPECT_NE(Section(written, "L3R0C6").find("Def:Routine=11,1\r\n"), std::string::npos);
    const std::string call4 = "$" + MakeLadderMachineName("Reject") + "()";
    EXPECT_NE(written.find(EscapeCode(call4)), std::string::npos) << "rung 4 calls Reject";

    // A stray reference in the call's "Def:Routine" line.
    Window().CloseActiveDiagram();
    std::string stray = written;
    stray.replace(stray.find("Def:Routine=11,1"), 16, "Def:Routine=0,1");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(main, stray, error)) << error;
    Window().OpenFile(main);
    ASSERT_NE(Editor(), nullptr);
    Click(Diagram().GetLine(3)->Coils[0]);
    EXPECT_EQ(GridRows(), V{"Routine=Reject"}) << "not the digital input 1";
    Save();
    EXPECT_NE(testsupport::read_file(main).find(EscapeCode(call4)), std::string::npos);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// A subroutine saved under a new name stays a subroutine: the file written
// by Save As holds the subroutine's sections, not the main diagram's, the
// renamed project entry keeps its category, and the next plain save writes
// the same text.
TEST_F(MainLadderEdits, ASubroutineSavedAsANewNameStaysASubroutine) {
    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    const std::string reject = bottler + "/Reject.qld";
    const std::string copy = bottler + "/Reject2.qld";
    Window().OpenFile(reject);
    ASSERT_NE(Editor(), nullptr);
    Click(Diagram().GetLine(0)->At(0, 1));
    Key(Qt::Key_Equal, "=");
    ASSERT_TRUE(Editor()->Modified());
    Parts(*form).TabSet1()->setCurrentIndex(1);
    dialogs.saveNames = {copy};
    form->Action(MenuItem::SaveAs)->trigger();
    ASSERT_EQ(Window().GetFileName(Window().ActiveTab()), copy);
    const VeskProject& project = *form->ProjectModel();
    ASSERT_GE(project.FindFile(copy), 0);
    EXPECT_EQ(project.GetFileCategory(project.FindFile(copy)), 'S');
    const std::string written = testsupport::read_file(copy);
    EXPECT_NE(written.find("cicleini=// subroutine start\xA8"), std::string::npos) << written;
    EXPECT_NE(written.find("cicleend=// subroutine end\xA8"), std::string::npos) << written;
    for (const char* main : {"// main ladder diagram", "// first cycle of the main", "// scan start", "// scan end"})
        EXPECT_EQ(written.find(main), std::string::npos) << main;
    Save();
    EXPECT_EQ(testsupport::read_file(copy), written) << "a plain save writes what Save As wrote";
    // The one box: whether Main.qld's call follows (not answered Yes: it stays).
    EXPECT_EQ(boxes.Lines(), V{"Save As|Reject.qld was saved as Reject2.qld. The project's diagrams call Reject "
                               "once. Make them call Reject2?"});
}

// Save As of a subroutine offers its calls the new name: Yes opens the
// diagram that calls it, its call changed and marked for saving; No keeps
// the call, and the build names the diagram it no longer finds before the
// compiler runs.
TEST_F(MainLadderEdits, ASubroutineSavedUnderAnotherNameOffersItsCallsTheNewName) {
    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    const std::string main = bottler + "/Main.qld";
    auto callIn = [this](const std::string& file) -> std::string {
        for (int tab = 0; tab < Window().TabCount(); ++tab) {
            if (Window().GetFileName(tab) != file) continue;
            for (const auto& line : Window().GetEditor(tab)->Editor().Lines)
                for (const LControl* cell : line->Coils)
                    if (cell && cell->Type == ctl::Call) return static_cast<const FCallLCtrl*>(cell)->Id;
        }
        return "not open";
    };
    auto saveAs = [this](const std::string& from, const std::string& to, int answer) {
        Window().OpenFile(bottler + "/" + from);
        Parts(*form).TabSet1()->setCurrentIndex(1);
        dialogs.saveNames = {bottler + "/" + to};
        boxes.Clear();
        boxes.answers = {answer};
        form->Action(MenuItem::SaveAs)->trigger();
        ASSERT_EQ(Window().GetFileName(Window().ActiveTab()), bottler + "/" + to);
    };
    auto build = [this] {
        testing_support::BuildDialogCloser closer(*form);
        testing_support::Named<QAction>(*form, "Build")->trigger();
        return platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    };
    // The project opened Main.qld; closed, its call is found in its file.
    ASSERT_EQ(callIn(main), "Reject");
    for (int tab = 0; tab < Window().TabCount(); ++tab)
        if (Window().GetFileName(tab) == main) Window().RemoveTab(tab);
    ASSERT_EQ(callIn(main), "not open");

    saveAs("Reject.qld", "Eject.qld", kAnswerYes);
    EXPECT_EQ(boxes.Lines(), V{"Save As|Reject.qld was saved as Eject.qld. The project's diagrams call Reject once. "
                               "Make them call Eject?"});
    EXPECT_EQ(callIn(main), "Eject");
    const int mainTab = [&] {
        for (int tab = 0; tab < Window().TabCount(); ++tab)
            if (Window().GetFileName(tab) == main) return tab;
        return -1;
    }();
    ASSERT_GE(mainTab, 0);
    EXPECT_TRUE(Window().IsModified(mainTab));
    EXPECT_EQ(Window().GetFileName(Window().ActiveTab()), bottler + "/Eject.qld") << "the saved diagram stays in front";
    Window().grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_calls_renamed.png"));
    testing_support::Named<QAction>(*form, "SaveAll1")->trigger();
    EXPECT_NE(testsupport::read_file(main).find("Id=Eject\r\n"), std::string::npos);
    EXPECT_EQ(build().find("[LADDER]"), std::string::npos);

    // No: the call still names Eject, which the project no longer has.
    saveAs("Eject.qld", "Fill.qld", kAnswerNo);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(callIn(main), "Eject");
    const std::string output = build();
    EXPECT_NE(output.find("[LADDER] " + main + "("), std::string::npos) << output;
    EXPECT_NE(output.find("): Called diagram Eject is not a subroutine of the project"), std::string::npos) << output;
    EXPECT_EQ(output.find("cannot be opened"), std::string::npos) << "the compiler does not run\n" << output;
}

// A new label's name is typed over its "?", which its edit box opens with
// selected; the mouse's text in status panel 1 goes with the last diagram.
TEST_F(MainLadderEdits, ANewLabelIsNamedOverItsMarkAndTheMouseTextGoesWithTheLastDiagram) {
    ASSERT_TRUE(form->OpenProject(conveyor + "/Conveyor.qpj"));
    Window().OpenFile(conveyor + "/conveyor.qld");
    ASSERT_NE(Editor(), nullptr);
    Click(Diagram().GetLine(0)->At(0, 1));
    Key(Qt::Key_L, "l");
    ASSERT_EQ(Diagram().LineCount(), 6);
    const LadderLine* line = Diagram().GetLine(1);
    ASSERT_TRUE(line->IsLabelLine());
    const auto* label = static_cast<const FLabelLCtrl*>(line->Rows[0][1]);
    ASSERT_EQ(GridRows(), V{"Id=?"});
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualItemRect(Grid().item(0, 1)).center());
    ASSERT_TRUE(Grid().LItemEdit->isVisible());
    EXPECT_EQ(Grid().LItemEdit->selectedText().toStdString(), "?");
    Grid().grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_label_edit.png"));
    QTest::keyClicks(Grid().LItemEdit, "BATCH_DONE");
    QTest::keyClick(Grid().LItemEdit, Qt::Key_Return);
    EXPECT_EQ(Diagram().GetLabelName(label->Ref.index), "BATCH_DONE");
    EXPECT_EQ(Diagram().GenerateLineCode(1).code, "\t#INLINE _LBL_BATCH_DONE:\n");

    const QPoint over = Editor()->ClientRectOf(*Diagram().GetLine(0)->At(0, 1)->Picture).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(over), Editor()->viewport()->mapToGlobal(QPointF(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Editor()->viewport(), &move);
    EXPECT_NE(Status(1).find(" X="), std::string::npos) << Status(1);
    boxes.answers = {kAnswerNo};  // the changes are not saved
    Window().CloseActiveDiagram();
    ASSERT_EQ(Window().TabCount(), 0);
    EXPECT_EQ(Status(1), "");
}

// Over a code block's property grid the mouse shows the hints of the
// templates: an argument's caption over its name, the block's description
// over the block; status panel 1 repeats them. The option that turns the
// project manager's hints off turns these off too.
TEST_F(MainLadderEdits, ThePropertyGridHintsFollowTheMouse) {
    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    Window().OpenFile(bottler + "/Main.qld");
    ASSERT_NE(Editor(), nullptr);
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet2());
    Click(Diagram().GetLine(4)->At(0, 1));
    ASSERT_EQ(GridRows(), (V{"Code Block=GE", "A=FILL_TIME", "B=MAX_FILL"}));
    QLabel* hint = Parts(*form).HintWindow();
    ASSERT_NE(hint, nullptr);
    struct Case {
        int row, col;
        const char* hint;    // "" for none
        const char* status;  // panel 1 afterwards
    };
    const Case cases[] = {
        {1, 0, "Value A", "  A  Value A"},
        {2, 0, "Value B", "  B  Value B"},
        {0, 1, "On while A is greater than or equal to B.", "  GE  On while A is greater than or equal to B."},
        {1, 1, "", nullptr},  // a value: no hint
        {0, 0, "", nullptr},  // the block's own name row: no hint
    };
    for (const Case& c : cases) {
        HoverGrid(c.row, c.col);
        EXPECT_EQ(hint->isVisible(), *c.hint != 0) << c.row << "," << c.col;
        if (*c.hint) {
            EXPECT_EQ(hint->text().toStdString(), c.hint);
        }
        if (c.status) {
            EXPECT_EQ(Status(1), c.status);
        }
    }
    // A block in the coil column.
    Click(Diagram().GetLine(2)->Coils[0]);
    ASSERT_EQ(GridRows(), (V{"Code Block=COUNT_UP", "Var=GOOD"}));
    HoverGrid(1, 0);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text().toStdString(), "Counter");
    // For a person to look at: the main window with the hint over the grid.
    QApplication::processEvents();
    QPixmap shot = form->grab();
    QPainter painter(&shot);
    painter.drawPixmap(form->mapFromGlobal(hint->pos()), hint->grab());
    painter.end();
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_grid_hint.png")));
    // Leaving the grid takes the hint away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Grid().viewport(), &leave);
    EXPECT_FALSE(hint->isVisible());

    // "Do Not Show Proj Manager Hints".
    testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.Check("ProjManHintsCB")->setChecked(true); });
    form->SetStatus(1, "");
    HoverGrid(0, 1);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(Status(1), "");
}

// Rung numbers of four and five digits are drawn whole in the margin: each
// rung of 2990 to 2999 shows its own number, and every number a diagram can
// reach fits the field left of the rail.
TEST_F(MainLadderEdits, RungNumbersFromOneThousandUpStayWhole) {
    form->resize(1000, 900);
    Window().OpenFile(conveyor + "/conveyor.qld");
    ASSERT_NE(Editor(), nullptr);
    LadderEditor& d = Diagram();
    while (d.LineCount() < 3000) d.InsertLine(false, d.LineCount(), false);
    TLadderEditForm& page = *Editor();
    auto margin = [&](int line) {
        const LControl* rail = d.GetLine(line)->At(0, 0);
        page.ScrollToControl(d.GetLine(line)->At(0, 1));
        QApplication::processEvents();
        return page.viewport()->grab(page.ClientRectOf(*rail->Picture)).toImage();
    };
    const QImage first = margin(2989);  // rung 2990
    for (int line = 2990; line < 3000; ++line)
        EXPECT_NE(margin(line), first) << "rung " << line + 1 << " is drawn as rung 2990";
    EXPECT_NE(margin(1989), first) << "the first digit shows too";
    for (const char* number : {"1", "999", "1000", "2999", "9999", "10000", "99999"}) {
        const RungNumberLook look = RungNumberLayout(number);
        EXPECT_LE(QFontMetrics(look.font).horizontalAdvance(number), look.field.width()) << number;
        EXPECT_GE(look.font.pixelSize(), 6) << number;
        EXPECT_LE(look.field.right(), 21) << "left of the rail";
    }
    // For a person to look at: the margins of rungs 2990 on.
    page.ScrollToControl(d.GetLine(2989)->At(0, 1));
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(
        QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_rung_numbers.png")));
}

// A label name longer than the 30 characters the file keeps is stored as
// those 30 at once: the label, the jump to it, their hints and the code use
// the same name before the diagram is saved and after it is read again.
TEST_F(MainLadderEdits, ALongLabelNameIsTheNameTheDiagramBuildsWith) {
    ASSERT_TRUE(form->OpenProject(conveyor + "/Conveyor.qpj"));
    const std::string file = conveyor + "/conveyor.qld";
    Window().OpenFile(file);
    ASSERT_NE(Editor(), nullptr);
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet2());
    LadderEditor& d = Diagram();
    auto* label = static_cast<FLabelLCtrl*>(d.GetLine(3)->At(0, 1));
    ASSERT_EQ(label->Type, ctl::Label);
    Click(label);
    ASSERT_EQ(GridRows(), V{"Id=LOOP"});
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualItemRect(Grid().item(0, 1)).center());
    QApplication::processEvents();
    QLineEdit* edit = Grid().LItemEdit;
    ASSERT_TRUE(edit->isVisible());
    const std::string forty = "FILLING_STATION_TWO_WAITS_FOR_THE_BOTTLE";
    ASSERT_EQ(forty.size(), 40u);
    const std::string thirty = forty.substr(0, 30);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(forty));
    QTest::keyClick(edit, Qt::Key_Return);

    // What the diagram shows and builds with, before any save.
    auto* jump = d.GetLine(2)->Coils[0];
    ASSERT_EQ(jump->Type, ctl::Jump);
    auto names = [&] {
        return V{d.GetLabelName(label->Ref.index), label->Id, DescribeCell(d, *label).hint, DescribeCell(d, *jump).hint,
                 DescribeCell(d, *jump).operand};
    };
    const V expected{thirty, thirty, "Label " + thirty, "GOTO LABEL " + thirty, thirty};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(GridRows(), V{"Id=" + thirty});
    const RungTexts labelCode = d.GenerateLineCode(3);
    EXPECT_NE(labelCode.code.find("_LBL_" + thirty + ":"), std::string::npos) << labelCode.code;
    EXPECT_EQ(labelCode.code.find(forty), std::string::npos);

    Save();
    const std::string saved = testsupport::read_file(file);
    EXPECT_EQ(saved.find(forty), std::string::npos);
    EXPECT_NE(saved.find(EscapeCode("I_JUMP _LBL_" + thirty)), std::string::npos);

    // Read again, the same diagram builds the same text.
    Window().CloseActiveDiagram();
    Window().OpenFile(file);
    ASSERT_NE(Editor(), nullptr);
    label = static_cast<FLabelLCtrl*>(Diagram().GetLine(3)->At(0, 1));
    jump = Diagram().GetLine(2)->Coils[0];
    LadderEditor& again = Diagram();
    EXPECT_EQ((V{again.GetLabelName(label->Ref.index), label->Id, DescribeCell(again, *label).hint,
                 DescribeCell(again, *jump).hint, DescribeCell(again, *jump).operand}),
              expected);
    Save();
    EXPECT_EQ(testsupport::read_file(file), saved);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

}  // namespace
}  // namespace qelmo

// The Ladder window in the shipped main window, offscreen: a project with a
// diagram of contacts, coils, a branch, a label and a jump is opened, moved
// through with the keys, clicked, searched, closed with edits, saved under a
// new name and reopened, and reached from a message of the build's list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/tests/laddertest.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"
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
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

class MainLadder : public testing::Test {
protected:
    MainLadder() {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
        Start();
    }
    void Start() {
        form.reset();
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
    // The selected cell as "line/row/column" (a coil's column is its line's width).
    std::string Selected() {
        const LControl* c = Diagram().SelectedCell();
        return c ? std::to_string(c->Line) + "/" + std::to_string(c->Row) + "/" + std::to_string(c->Col) : "none";
    }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, m, text);
        QApplication::sendEvent(Editor(), &press);
    }
    void Click(const LControl* cell) {
        const QRect r = Editor()->ClientRectOf(*cell->Picture);
        QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, r.center());
    }
    std::string Status(int panel) { return platform::fromQString(form->StatusText(panel)); }

    ConfigDir config;
    std::string dir = config.root + "conveyor";
    std::string diagram = dir + "/conveyor.qld";
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainLadder, OpenMoveSelectSearchCloseAndSaveAs) {
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    dialogs.openChoices = {{diagram}};
    Named<QAction>(*form, "Open1")->trigger();
    ASSERT_EQ(Window().TabCount(), 1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1) << "the Ladder window comes forward";
    EXPECT_EQ(Parts(*form).MDIClient()->activeSubWindow()->widget(), &Window());
    EXPECT_EQ(Window().LadderPageControl->tabText(0), "conveyor.qld");
    // The options show the path in the caption of the child windows.
    EXPECT_TRUE(Window().windowTitle().endsWith("conveyor.qld ")) << Window().windowTitle().toStdString();
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(1), " Ladder - conveyor.qld ");
    EXPECT_EQ(Status(2), " Loaded.");
    EXPECT_EQ(Status(4), "");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_TRUE(form->Action(MenuItem::Save)->isEnabled()) << "the window writes its diagrams";

    // The mouse selects a cell; the keys move from it.
    LadderEditor& d = Diagram();
    Click(d.GetLine(0)->At(0, 2));
    EXPECT_EQ(Selected(), "0/0/2");
    EXPECT_EQ(Status(3), "1 : 1 : 2");
    struct Move {
        int key;
        const char* to;
    };
    const Move moves[] = {
        {Qt::Key_Down, "0/1/2"},   // the wire of the branch below
        {Qt::Key_Down, "1/0/2"},   // row 0 of the next line
        {Qt::Key_Up, "0/0/2"},     // the top row of the line above, not its bottom row
        {Qt::Key_Home, "0/0/1"},
        {Qt::Key_Right, "0/0/2"},
        {Qt::Key_Left, "0/0/1"},
    };
    for (const Move& m : moves) {
        Key(m.key);
        EXPECT_EQ(Selected(), m.to) << m.key;
    }
    EXPECT_TRUE(boxes.shown.empty());

    // Searching an operand selects its cells in turn, the contact before the coil.
    EXPECT_EQ(form->Ladder().SearchNext("MOTOR").text, "");
    EXPECT_EQ(Selected(), "0/1/1");
    form->Ladder().SearchNext("MOTOR");
    EXPECT_EQ(Selected(), "0/0/" + std::to_string(d.GetLine(0)->Width()));
    EXPECT_TRUE(Editor()->Search().IsMarked(d.GetLine(4)->Coils[0]->Picture));
    // For a person to look at: the diagram in the main window.
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_mainwindow.png")));

    // An edit: "=" inserts a line; the page, the window and the status bar show it.
    const int lines = d.LineCount();
    Key(Qt::Key_Equal, Qt::NoModifier, "=");
    EXPECT_EQ(d.LineCount(), lines + 1);
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Status(4), "Mod");
    EXPECT_EQ(Window().LadderPageControl->tabText(0), "conveyor.qld* ");
    const std::string before = testsupport::read_file(diagram);

    // Close with edits asks; Cancel keeps the page, the file untouched.
    boxes.answers = {kAnswerCancel};
    Window().CloseButton->click();
    EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Save|Save changes to conveyor.qld?"});
    EXPECT_EQ(Window().TabCount(), 1);
    EXPECT_EQ(testsupport::read_file(diagram), before);

    // Save As writes the diagram under the new name, renames the tab and the project entry.
    const std::string copy = dir + "/line2.qld";
    dialogs.saveNames = {copy};
    form->Action(MenuItem::SaveAs)->trigger();
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(Window().GetFileName(0), copy);
    EXPECT_EQ(Window().LadderPageControl->tabText(0), "line2.qld");
    EXPECT_FALSE(Editor()->Modified());
    EXPECT_EQ(form->ProjectModel()->FindFile(copy), 0);
    EXPECT_EQ(testsupport::read_file(diagram), before) << "the old file keeps what it had";

    // Reopened, the new file holds the same diagram.
    std::string layout = laddertest::DiagramLayout(d);
    boxes.Clear();
    Window().CloseButton->click();
    EXPECT_TRUE(boxes.shown.empty()) << "nothing left to save";
    EXPECT_EQ(Window().TabCount(), 0);
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(1), " Ladder ");
    Window().OpenFile(copy);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(laddertest::DiagramLayout(Diagram()), layout);
    EXPECT_FALSE(Editor()->Modified());
    EXPECT_EQ(Diagram().GetLabelName(1), "LOOP");

    // The project remembers the open diagram with its cursor and reopens it there.
    Diagram().SelectPosition(4, 0, 1, false);
    ASSERT_TRUE(form->SaveProject(dir + "/Conveyor.qpj"));
    EXPECT_NE(testsupport::read_file(dir + "/Conveyor.qpj").find("OpenFile=4,0,1,0,"), std::string::npos);
    Window().CloseActiveDiagram();
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    ASSERT_EQ(Window().TabCount(), 1);
    EXPECT_EQ(Selected(), "4/0/1");
}

// Rungs added at the end and taken away again: the selected cell stays in
// sight, a diagram the view covers shows from its first rung and its rail, and
// the view never ends up past the end of what is left.
TEST_F(MainLadder, TheViewKeepsToTheDiagramWhileRungsComeAndGo) {
    form->resize(1300, 900);
    Window().OpenFile(diagram);
    ASSERT_NE(Editor(), nullptr);
    QApplication::processEvents();
    TLadderEditForm& page = *Editor();
    LadderEditor& d = Diagram();
    const QRect client = page.viewport()->rect();
    auto inSight = [&](const LControl* cell) { return cell && client.contains(page.ClientRectOf(*cell->Picture)); };
    // The scroll bars show the view's own positions, and the view ends no
    // further down or right than the diagram (which a placement grows to).
    auto checkView = [&](const std::string& when) {
        const DiagramNeed extent = DiagramExtent(d);
        const ScrollView& v = page.View();
        EXPECT_EQ(page.horizontalScrollBar()->value(), v.h.position) << when;
        EXPECT_EQ(page.verticalScrollBar()->value(), v.v.position) << when;
        EXPECT_LE(v.h.position, std::max(0, extent.width - client.width())) << when;
        EXPECT_LE(v.v.position, std::max(0, extent.height - client.height())) << when;
        if (const LControl* selected = d.SelectedCell()) {
            EXPECT_TRUE(inSight(selected)) << when << ": the selection";
        }
    };
    auto checkTopLeft = [&](const std::string& when) {
        checkView(when);
        EXPECT_EQ(page.View().h.position, 0) << when;
        EXPECT_EQ(page.View().v.position, 0) << when;
        EXPECT_EQ(page.ClientRectOf(*d.GetLine(0)->At(0, 0)->Picture).topLeft(), QPoint(0, 0)) << when;
    };
    const DiagramNeed five = DiagramExtent(d);
    ASSERT_GE(client.width(), five.width) << "the view is to cover the diagram";
    ASSERT_GE(client.height(), five.height + 2 * 55) << "and two rungs more";

    // A rung after the last one (the side bar's button) and one more ("="):
    // the view stays on rung 1 and the rail, also when a message of the build
    // scrolls to a cell of the new rung or to a coil at the right.
    Click(d.GetLine(4)->At(0, 1));
    Window().InsRowButton->click();
    ASSERT_EQ(d.LineCount(), 6);
    EXPECT_EQ(Selected(), "5/0/1");
    checkTopLeft("a rung added at the end");
    Window().ScrollToSelection();
    checkTopLeft("a message's cell in the new rung");
    Key(Qt::Key_Equal, Qt::NoModifier, "=");
    ASSERT_EQ(d.LineCount(), 7);
    checkTopLeft("a second rung");
    d.ShowCellProperties(d.GetLine(4)->Coils[0], true);
    Window().ScrollToSelection();
    checkTopLeft("a coil at the right");

    // Rungs until the diagram is longer than the view: each new rung is in
    // sight at the bottom, a message's cell goes as far up as the diagram lets.
    Click(d.GetLine(d.LineCount() - 1)->At(0, 1));
    while (DiagramExtent(d).height < 2 * client.height()) Key(Qt::Key_Equal, Qt::NoModifier, "=");
    checkView("a long diagram");
    EXPECT_GT(page.View().v.position, 0);
    EXPECT_EQ(Selected(), std::to_string(d.LineCount() - 1) + "/0/1");
    d.ShowCellProperties(d.GetLine(d.LineCount() - 3)->At(0, 1), true);
    Window().ScrollToSelection();
    checkView("a message's cell near the end");
    EXPECT_EQ(page.View().v.position, DiagramExtent(d).height - client.height()) << "not past the end";
    d.ShowCellProperties(d.GetLine(1)->At(0, 1), true);
    Window().ScrollToSelection();
    checkView("a message's cell near the top");
    EXPECT_EQ(page.View().v.position, d.GetLine(1)->At(0, 1)->Picture->Top) << "to the top of the view";

    // The rungs go again from the end (each selected by a click on its first
    // cell), then one from the middle: never an empty view, and back on
    // rung 1 and the rail once the view covers the diagram again.
    page.ScrollToControl(d.GetLine(d.LineCount() - 1)->At(0, 1));
    while (d.LineCount() > 5) {
        const LControl* first = d.GetLine(d.LineCount() - 1)->At(0, 1);
        ASSERT_TRUE(inSight(first)) << d.LineCount();
        Click(first);
        Window().DelRowButton->click();
        checkView(std::to_string(d.LineCount()) + " rungs left");
        EXPECT_TRUE(inSight(d.GetLine(d.LineCount() - 1)->At(0, 0))) << d.LineCount() << " rungs: the last one shows";
    }
    checkTopLeft("five rungs again");
    Click(d.GetLine(2)->At(0, 1));
    Window().DelRowButton->click();
    ASSERT_EQ(d.LineCount(), 4);
    checkTopLeft("a rung from the middle");
    EXPECT_EQ(Selected(), "1/0/1");
    // Each rung went after its question (answered OK), and nothing else was said.
    for (const std::string& box : boxes.Lines()) EXPECT_EQ(box.rfind("Delete line ", 0), 0u) << box;
    EXPECT_FALSE(boxes.shown.empty());
}

TEST_F(MainLadder, AMessageOfTheBuildSelectsItsCell) {
    // A compiler that reports this about the diagram, whatever it compiles;
    // a first start (no stored settings) reads it from the compiler list.
    const std::string program = config.ProgramFolder();
    std::string why;
    ASSERT_TRUE(platform::text::writeFileAtomic(
        program + "/config/compilers.ini",
        "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=report\nPath=" + program + "/\n", why)) << why;
    ASSERT_TRUE(platform::text::writeFileAtomic(
        program + "/report", "#!/bin/sh\necho '[Ladder] " + diagram + "(1,2-1): MOTOR is not an input'\nexit 1\n", why))
        << why;
    fs::permissions(program + "/report", fs::perms::owner_all);
    form.reset();
    fs::remove_all(config.machineKey());
    fs::remove_all(config.userKey());
    Start();
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    testing_support::BuildDialogCloser closer(*form);
    ASSERT_TRUE(platform::text::writeFileAtomic(dir + "/Panel.qv", "x = 1;\r\n", why)) << why;
    Parts(*form).TextEditForm()->OpenFile(dir + "/Panel.qv", -1);
    testing_support::RunCommand(*form, "Compile1");
    QTreeWidget* list = Parts(*form).OutputListView();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
        if (list->topLevelItem(i)->text(2) == "MOTOR is not an input") row = list->topLevelItem(i);
    ASSERT_TRUE(row) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    list->setCurrentItem(row);
    row->setSelected(true);
    testing_support::OpenOutputMessage(*form);
    ASSERT_EQ(Window().TabCount(), 1);
    EXPECT_EQ(Selected(), "0/1/1") << "line 1, row 2, column 1: the branch contact";
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
}

TEST_F(MainLadder, ARepairedDiagramOpensWithItsReport) {
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    // A cell of an unknown type in line 2.
    std::string text = testsupport::read_file(diagram);
    const size_t at = text.find("Type=3", text.find("[LINE_1]"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "Type=42");
    std::ofstream(diagram, std::ios::binary) << text;
    boxes.otherwise = kAnswerOk;
    Window().OpenFile(diagram);
    ASSERT_EQ(Window().TabCount(), 1);
    EXPECT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Status(4), "Mod");
    EXPECT_GE(Parts(*form).OutputListView()->topLevelItemCount(), 1) << "the report is in the message list";
}

TEST_F(MainLadder, AnUnwritableTargetKeepsTheTabModified) {
    Window().OpenFile(diagram);
    ASSERT_NE(Editor(), nullptr);
    Diagram().SelectPosition(0, 0, 1, false);
    Key(Qt::Key_Equal, Qt::NoModifier, "=");
    ASSERT_TRUE(Editor()->Modified());
    Parts(*form).TabSet1()->setCurrentIndex(1);
    // Save As into a folder that does not exist: said why, nothing renamed.
    dialogs.saveNames = {dir + "/missing/line.qld"};
    boxes.otherwise = kAnswerOk;
    form->Action(MenuItem::SaveAs)->trigger();
    const auto failed = [](const std::string& file) {
        return std::vector<std::string>{"Error saving to file " + file + "\n\nCannot write '" + file +
                                        "': the folder it goes into is not there (No such file or directory)."};
    };
    EXPECT_EQ(boxes.Lines(), failed(dir + "/missing/line.qld"));
    EXPECT_EQ(Window().GetFileName(0), diagram);
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Window().LadderPageControl->tabText(0), "conveyor.qld* ");

    // Save into a folder that went away while the diagram was open.
    fs::create_directories(dir + "/gone");
    fs::copy_file(diagram, dir + "/gone/line.qld");
    Window().OpenFile(dir + "/gone/line.qld");
    Diagram().SelectPosition(0, 0, 1, false);
    Key(Qt::Key_Equal, Qt::NoModifier, "=");
    fs::remove_all(dir + "/gone");
    boxes.Clear();
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(boxes.Lines(), failed(dir + "/gone/line.qld"));
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Window().LadderPageControl->tabText(1), "line.qld* ");
    EXPECT_EQ(Status(4), "Mod");
}

}  // namespace
}  // namespace qelmo

// Damaged diagrams in the shipped main window, offscreen, on copies of the
// conveyor fixture: a rung numbered out of sequence, bytes of no diagram
// after "[BEGIN]" and a coil's assignment out of range are read with one
// report each, the page shows the diagram modified, the list of files to
// save at Exit says that saving replaces the damaged file and does not
// offer it as the default; and a rung at the largest size refuses one more
// cell, so that what is saved reads back whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <random>

#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/laddercheck.h"
#include "qelmo/ladder/tests/laddertest.h"
#include "qelmo/project/documents.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/tests/testwindow.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::Named;
using testing_support::ScriptedMessageBoxes;
using V = std::vector<std::string>;

class MainDamaged : public testing::Test {
protected:
    MainDamaged() {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
        form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
        form->resize(1000, 700);
        form->show();
        original = testsupport::read_file(diagram);
        boxes.Clear();
    }

    TLadderForm& Window() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    TLadderEditForm* Editor() { return Window().GetActiveEditor(); }
    LadderEditor& Diagram() { return Editor()->Editor(); }
    std::string Status(int panel) { return platform::fromQString(form->StatusText(panel)); }
    // The diagram's file with `from` replaced by `to` (once).
    void Damage(const std::string& from, const std::string& to) {
        std::string text = original, error;
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        ASSERT_TRUE(platform::text::writeFileAtomic(diagram, text, error)) << error;
    }
    // The project and its diagram opened as a user does, File > Open.
    void Open() {
        ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
        boxes.Clear();
        dialogs.openChoices = {{diagram}};
        Named<QAction>(*form, "Open1")->trigger();
        QApplication::processEvents();
        ASSERT_NE(Editor(), nullptr);
    }
    // The message list's rows (their message column).
    V MessageRows() {
        V rows;
        QTreeWidget* list = Parts(*form).OutputListView();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(platform::fromQString(list->topLevelItem(i)->text(2)));
        return rows;
    }
    // File > Exit with the list of files to save answered `answer`: the rows
    // it listed and whether Save was its default button.
    struct Listed {
        V files;
        bool saveDefault = true;
        bool shown = false;
    };
    Listed Exit(int answer) {
        Listed listed;
        dialogs.onExec = [&](QDialog& d) {
            auto* save = dynamic_cast<TSaveWindow*>(&d);
            if (!save) return int(kAnswerCancel);
            listed.shown = true;
            for (int r = 0; r < save->SaveGrid->rowCount(); ++r)
                listed.files.push_back(platform::fromQString(save->SaveGrid->item(r, 0)->text()));
            listed.saveDefault = save->BitBtn_Save->isDefault();
            EXPECT_NE(save->BitBtn_Save->isDefault(), save->BitBtn_Cancel->isDefault());
            if (shot) {
                shot = false;
                save->show();
                QApplication::processEvents();
                save->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/save_list_repaired.png"));
                save->hide();
            }
            return answer;
        };
        Named<QAction>(*form, "Exit1")->trigger();
        QApplication::processEvents();
        dialogs.onExec = nullptr;
        return listed;
    }

    ConfigDir config;
    std::string dir = config.root + "conveyor";
    std::string diagram = dir + "/conveyor.qld";
    std::string original;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
    bool shot = false;
};

// The second rung's heading renumbered by hand: every rung is read, in its
// place, with one box and one row of the message list; the page shows the
// diagram modified; Exit lists it as repaired, with Cancel the default, and
// keeps the file; Save writes the repaired diagram, which reads back whole.
TEST_F(MainDamaged, ARungOutOfSequenceIsReadInItsPlaceAndTheDamagedFileIsNotOverwrittenByDefault) {
    Damage("[LINE_1]", "[LINE_50000]");
    Open();
    EXPECT_EQ(Diagram().LineCount(), 5) << laddertest::DiagramLayout(Diagram());
    EXPECT_EQ(CheckLadderDiagram(Diagram()), "");
    EXPECT_EQ(laddertest::LineLayout(Diagram(), 4).substr(0, 4), " M C") << "the last rung is there";
    ASSERT_EQ(boxes.Lines().size(), 1u) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(boxes.Lines()[0], "Invalid rung 2 in file " + diagram +
                                    "(72): [LINE_50000] follows [LINE_0]: more than 10000 lines missing (read as rung 2)");
    EXPECT_EQ(MessageRows().size(), 1u) << ::testing::PrintToString(MessageRows());
    // Modified, and shown so on the page, the window, the tab set and the status bar.
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Status(4), "Mod");
    EXPECT_EQ(platform::fromQString(Window().LadderPageControl->tabText(0)).substr(0, 13), "conveyor.qld*");
    EXPECT_NE(Window().windowTitle().indexOf('*'), -1) << Window().windowTitle().toStdString();
    EXPECT_EQ(platform::fromQString(Parts(*form).TabSet1()->tabText(1)), " Ladder - conveyor.qld* ");
    // For a person to look at: the repaired diagram, its page marked, the report in the message list.
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_repaired.png")));

    // Exit: the list says what saving does, and Save is not the default.
    shot = true;
    const Listed listed = Exit(kAnswerCancel);
    ASSERT_TRUE(listed.shown);
    EXPECT_EQ(listed.files, V{"conveyor.qld (repaired at load: saving replaces the original)"});
    EXPECT_FALSE(listed.saveDefault);
    EXPECT_EQ(Window().TabCount(), 1) << "Cancel keeps everything open";
    EXPECT_NE(testsupport::read_file(diagram).find("[LINE_50000]"), std::string::npos) << "the file is as it was";

    // Closing the page alone says it too.
    boxes.Clear();
    boxes.answers = {kAnswerCancel};
    Window().CloseButton->click();
    ASSERT_EQ(boxes.Lines().size(), 1u);
    EXPECT_EQ(boxes.Lines()[0], "Save|conveyor.qld was damaged and has been repaired at load: saving replaces the "
                                "original file with the repaired form.\n\nSave changes to conveyor.qld?");

    // Saved, the file holds the rungs in sequence and reads back whole.
    Parts(*form).TabSet1()->setCurrentIndex(1);
    form->Action(MenuItem::Save)->trigger();
    const std::string saved = testsupport::read_file(diagram);
    EXPECT_EQ(saved.find("[LINE_50000]"), std::string::npos);
    EXPECT_NE(saved.find("[LINE_4]"), std::string::npos);
    EXPECT_FALSE(Window().TabDocument(0)->RepairedAtLoad()) << "what it holds is its file now";
    EXPECT_EQ(platform::fromQString(Window().LadderPageControl->tabText(0)), "conveyor.qld ");
    boxes.Clear();
    Window().CloseButton->click();
    EXPECT_EQ(Window().TabCount(), 0);
    Window().OpenFile(diagram);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(Editor()->Modified());
    EXPECT_EQ(Diagram().LineCount(), 5);
    EXPECT_FALSE(Exit(kAnswerCancel).shown) << "nothing to save: Exit asks nothing";
}

// "[BEGIN]" and then bytes of no diagram: an empty diagram that says the
// file held something else, marked modified and listed as repaired.
TEST_F(MainDamaged, BytesOfNoDiagramAfterTheBeginningAreSaid) {
    std::mt19937 random(12);
    std::string text = "[BEGIN]\r\n", error;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>(random() & 0xFF);
    ASSERT_TRUE(platform::text::writeFileAtomic(diagram, text, error)) << error;
    Open();
    EXPECT_EQ(Diagram().LineCount(), 1);
    ASSERT_FALSE(boxes.Lines().empty());
    EXPECT_NE(boxes.Lines().back().find("line(s) are no ladder text (ignored)"), std::string::npos)
        << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(MessageRows().size(), boxes.Lines().size());
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(platform::fromQString(Window().LadderPageControl->tabText(0)), "conveyor.qld* ");
    const Listed listed = Exit(kAnswerCancel);
    EXPECT_EQ(listed.files, V{"conveyor.qld (repaired at load: saving replaces the original)"});
    EXPECT_FALSE(listed.saveDefault);
    EXPECT_EQ(testsupport::read_file(diagram), text);
}

// A coil whose assignment no coil has: said, and the coil works as a new
// one (normal), in the grid and in what is saved.
TEST_F(MainDamaged, ACoilsAssignmentOutOfRangeIsSaidAndSetToNormal) {
    Damage("Assign=0", "Assign=7");
    Open();
    EXPECT_EQ(boxes.Lines(), V{"Invalid rung 1 in file " + diagram +
                               "(70): invalid assignment Assign=7, a coil has 0 to 3 (set to 0)"});
    LadderLine& rung = *Diagram().GetLine(0);
    Diagram().SelectPosition(0, 0, rung.Width(), false);
    QApplication::processEvents();
    TLadderGrid& grid = dynamic_cast<TLadderGrid&>(*Parts(*form).LadderGrid());
    V rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.push_back(platform::fromQString(grid.item(r, 0)->text() + "=" + grid.item(r, 1)->text()));
    EXPECT_EQ(rows, (V{"Name=MOTOR", "Assign=normal"}));
    Parts(*form).TabSet1()->setCurrentIndex(1);
    form->Action(MenuItem::Save)->trigger();
    const std::string saved = testsupport::read_file(diagram);
    EXPECT_EQ(saved.find("Assign=7"), std::string::npos);
    EXPECT_NE(saved.find("%09SET MOTOR%0A"), std::string::npos) << "the coil sets its output";
}

// A rung at the largest width refuses a contact at its end with a message;
// what is saved reads back whole.
TEST_F(MainDamaged, ARungAtTheLargestSizeRefusesOneMoreCell) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(diagram, laddertest::OneLineFile({4096, 1, 1}), error)) << error;
    Open();
    ASSERT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_NE(Diagram().SelectPosition(0, 0, 4094, false), nullptr);
    QToolButton* contact = form->PaletteButton(LadderTool::Contact);
    ASSERT_NE(contact, nullptr);
    contact->click();
    QApplication::processEvents();
    EXPECT_EQ(boxes.Lines(), V{"This line is full! A rung has at most 4096 columns."});
    EXPECT_TRUE(dialogs.execs.empty()) << "no naming dialog for a cell not placed";
    EXPECT_EQ(Diagram().GetLine(0)->Width(), 4096);
    Parts(*form).TabSet1()->setCurrentIndex(1);
    Editor()->SetModified(true);
    form->Action(MenuItem::Save)->trigger();
    EXPECT_NE(testsupport::read_file(diagram).find("\r\ncols=4096\r\n"), std::string::npos);
    boxes.Clear();
    Window().CloseButton->click();
    Window().OpenFile(diagram);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Diagram().GetLine(0)->Width(), 4096);
}

}  // namespace
}  // namespace qelmo

// The ladder editing panel in the shipped main window: a new diagram of the
// conveyor project is drawn with the palette, every cell named in the naming
// dialog from the project's define tables and code blocks, a contact negated
// and code-block arguments named through the property grid; the diagram is
// saved and the project built with the real qvladder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <filesystem>

#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/forms/laddernameform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using testing_support::Named;

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

// What the user does in one naming dialog: the kind to list (none: the one
// it opens with) and the entry to choose, by its name.
struct Naming {
    std::string kind;
    std::string entry;
};

class LadderPanelTest : public ::testing::Test {
protected:
    LadderPanelTest() {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
        // A counter for the code block.
        std::string project = testsupport::read_file(dir + "/Conveyor.qpj"), error;
        project.replace(project.find("MaxVar=0"), 8, "DefVariable=1:COUNT\r\nMaxVar=1");
        EXPECT_TRUE(platform::text::writeFileAtomic(dir + "/Conveyor.qpj", project, error)) << error;
        // The project's own definitions, which every build includes.
        EXPECT_TRUE(platform::text::writeFileAtomic(dir + "/defines.qv", "// Conveyor: the display.\r\nDEFINE DISPLAY LCD:\r\n\t0\tMODEL\r\n", error));

        const std::string program = config.ProgramFolderWithBuiltCompiler();
        form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(program, dialogs, boxes));
        form->resize(1100, 720);
        form->show();
        dialogs.onExec = [this](QDialog& d) { return Answer(d); };
        boxes.Clear();
    }

    // The modal dialogs: the new file's name, and the naming dialogs in turn.
    int Answer(QDialog& d) {
        if (auto* file = dynamic_cast<TNewFile*>(&d)) {
            file->Edit_FileName->setText("Line");
            file->Button_Create->click();
            return file->result();
        }
        auto* name = dynamic_cast<TLadderName*>(&d);
        if (name && user) return user(*name);
        if (!name || namings.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString() << " " << d.windowTitle().toStdString();
            return QDialog::Rejected;
        }
        const Naming n = namings.front();
        namings.pop_front();
        if (!n.kind.empty()) {
            const int i = name->cbTypes->findText(QString::fromStdString(n.kind));
            EXPECT_GE(i, 0) << n.kind;
            EXPECT_TRUE(name->cbTypes->isEnabled());
            name->cbTypes->setCurrentIndex(i);
            emit name->cbTypes->activated(i);
        }
        captions.push_back(name->windowTitle().toStdString());
        if (wantShot) Screenshot(*name);
        QTableWidget* list = name->sgDef;
        const int column = list->columnCount() > 1 && name->windowTitle().startsWith("Define ") ? 1 : 0;
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->item(r, column)->text().toStdString() != n.entry) continue;
            list->setCurrentCell(r, 0);
            name->btnClose->click();
            return name->result();
        }
        ADD_FAILURE() << n.entry << " is not listed in " << name->windowTitle().toStdString();
        return QDialog::Rejected;
    }

    // For a person to look at: the main window with the naming dialog over it.
    void Screenshot(TLadderName& name) {
        wantShot = false;
        name.show();
        QApplication::processEvents();
        QPixmap shot = form->grab();
        QPainter painter(&shot);
        const QPixmap dialog = name.grab();
        painter.drawPixmap((shot.width() - dialog.width()) / 2, 120, dialog);
        painter.end();
        name.hide();
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_panel.png")));
    }

    TLadderForm& Window() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    LadderEditor& Diagram() { return Window().GetActiveEditor()->Editor(); }
    TLadderGrid& Grid() { return dynamic_cast<TLadderGrid&>(*Parts(*form).LadderGrid()); }
    const LControl* Selected() { return Diagram().SelectedCell(); }
    void ClickCell(const LControl* cell) {
        TLadderEditForm* page = Window().GetActiveEditor();
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->ClientRectOf(*cell->Picture).center());
    }
    // A palette button, with the namings its dialog is to make.
    void Palette(LadderTool tool, std::vector<Naming> names = {}) {
        namings.insert(namings.end(), names.begin(), names.end());
        QToolButton* b = form->PaletteButton(tool);
        ASSERT_TRUE(b) << "no button for tool " << int(tool);
        const std::string button = b->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
        QApplication::processEvents();
        EXPECT_TRUE(namings.empty()) << button;
    }
    // A click on the value cell of a row of the property grid.
    void ClickGrid(int row) {
        TLadderGrid& grid = Grid();
        ASSERT_LT(row, grid.rowCount());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 1)).center());
        QApplication::processEvents();
    }
    std::vector<std::string> GridRows() {
        std::vector<std::string> rows;
        for (int r = 0; r < Grid().rowCount(); ++r)
            rows.push_back(platform::fromQString(Grid().item(r, 0)->text() + "=" + Grid().item(r, 1)->text()));
        return rows;
    }

    ConfigDir config;
    std::string dir = config.root + "conveyor";
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
    std::deque<Naming> namings;
    std::function<int(TLadderName&)> user;  // plays a naming dialog instead of `namings`
    std::vector<std::string> captions;
    bool wantShot = false;
};

TEST_F(LadderPanelTest, ADiagramDrawnWithThePaletteTheDialogAndTheGridBuilds) {
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    form->Action(MenuItem::NewLadderMain)->trigger();
    ASSERT_EQ(Window().TabCount(), 1);
    EXPECT_EQ(fs::path(Window().GetFileName(0)).filename(), "Line.qld");
    ASSERT_EQ(Diagram().LineCount(), 1);
    EXPECT_FALSE(Parts(*form).ControlLadderScroller()->isHidden()) << "the palette shows with the Ladder window";

    // Rung 1: START and not STOP drive MOTOR, which holds itself in a branch under START.
    ClickCell(Diagram().GetLine(0)->At(0, 1));
    wantShot = true;
    Palette(LadderTool::Contact, {{"", "START"}});
    EXPECT_EQ(Parts(*form).PageControl1()->currentWidget(), Parts(*form).TabSheet2()) << "the Ladder page shows the new cell";
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Name=START", "Negated=false"}));
    Palette(LadderTool::Contact, {{"", "STOP"}});
    ClickGrid(1);
    ASSERT_TRUE(Grid().LItemCombo->isVisible());
    Grid().LItemCombo->setCurrentIndex(1);
    emit Grid().LItemCombo->activated(1);
    QTest::keyClick(Grid().LItemCombo, Qt::Key_Return);
    EXPECT_FALSE(Grid().LItemCombo->isVisible());
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Name=STOP", "Negated=true"}));
    EXPECT_EQ(static_cast<const FContactLCtrl*>(Selected())->Negated, 1);
    Palette(LadderTool::Coil, {{"", "MOTOR"}});
    EXPECT_EQ(Selected()->Type, ctl::Coil);
    ClickCell(Diagram().GetLine(0)->At(0, 1));
    Palette(LadderTool::ContactBelow, {{"Digital Output", "MOTOR"}});
    EXPECT_EQ(Selected()->Row, 1);

    // Rung 2: the rising edge of SENSOR counts.
    Window().InsRowButton->click();
    ASSERT_EQ(Diagram().LineCount(), 2);
    Palette(LadderTool::Function, {{"", "R_TRIG"}});
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Code Block=R_TRIG", "In=?"}));
    namings.push_back({"", "SENSOR"});
    ClickGrid(1);
    EXPECT_TRUE(namings.empty());
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Code Block=R_TRIG", "In=SENSOR"}));
    Palette(LadderTool::CoilFunction, {{"", "INC"}});
    namings.push_back({"", "COUNT"});
    ClickGrid(1);
    EXPECT_TRUE(namings.empty());
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Code Block=INC", "Var=COUNT"}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Define Digital Input", "Define Digital Input",
                                                  "Define Digital Output", "Define Digital Output", "Code Blocks",
                                                  "Define Digital Input", "Code Blocks", "Define Variables"}));
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(platform::fromQString(form->StatusText(4)), "Mod");

    // What the rungs say.
    const std::string rung1 = Diagram().GenerateLineCode(0).code;
    EXPECT_NE(rung1.find("if ((START or MOTOR) and STOP=0) then begin"), std::string::npos) << rung1;
    EXPECT_NE(rung1.find("SET MOTOR"), std::string::npos) << rung1;
    const std::string rung2 = Diagram().GenerateLineCode(1).code;
    EXPECT_NE(rung2.find("(SENSOR # 0 AND _RT2_2_"), std::string::npos) << rung2;
    EXPECT_NE(rung2.find("COUNT++"), std::string::npos) << rung2;

    // Saved, the file reads back as drawn.
    // A new diagram waits in the temporary folder; saved, it goes into the project's.
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(platform::fromQString(form->StatusText(4)), "");
    EXPECT_EQ(Window().GetFileName(0), dir + "/Line.qld");
    const std::string saved = testsupport::read_file(dir + "/Line.qld");
    EXPECT_NE(saved.find("R_TRIG"), std::string::npos) << saved;

    // The project builds with qvladder.
    {
        testing_support::BuildDialogCloser closer(*form);
        Named<QAction>(*form, "Build")->trigger();
    }
    const std::string output = platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_NE(output.find("-- No error"), std::string::npos) << output;
    EXPECT_EQ(output.find("[Error]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[LADDER]"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(dir + "/EPROM.HEX")) << output;
    const std::string built = testsupport::read_file(dir + "/Conveyor.qps");
    EXPECT_NE(built.find("COUNT++"), std::string::npos);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

TEST_F(LadderPanelTest, TheNamingDialogFiltersSortsAndAcceptsADoubleClick) {
    EXPECT_EQ(form->Settings().CodeBlocksFile, config.ProgramFolder() + "/CodeBlocks.sml")
        << "an empty setting takes the program folder's file";
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    form->Action(MenuItem::NewLadderMain)->trigger();
    ClickCell(Diagram().GetLine(0)->At(0, 1));
    auto names = [](TLadderName& d) {
        std::vector<std::string> out;
        for (int r = 0; r < d.sgDef->rowCount(); ++r) out.push_back(d.sgDef->item(r, 1)->text().toStdString());
        return out;
    };
    user = [&](TLadderName& d) {
        EXPECT_EQ(names(d), (std::vector<std::string>{"START", "STOP", "SENSOR"}));
        QTest::keyClicks(d.Edit_Filtro, "st");
        EXPECT_EQ(names(d), (std::vector<std::string>{"START", "STOP"}));
        EXPECT_FALSE(d.but_Id->isEnabled() || d.but_Name->isEnabled());
        d.Edit_Filtro->clear();
        emit d.Edit_Filtro->textEdited("");
        EXPECT_TRUE(d.but_Name->isEnabled());
        d.but_Name->click();
        EXPECT_EQ(names(d), (std::vector<std::string>{"SENSOR", "START", "STOP"}));
        // A double click on a row accepts it at once.
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QPoint at = d.sgDef->visualItemRect(d.sgDef->item(0, 1)).center();
        QTest::mouseClick(d.sgDef->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.sgDef->viewport(), Qt::LeftButton, {}, at);
        return d.result();
    };
    Palette(LadderTool::Contact);
    const auto* contact = static_cast<const FContactLCtrl*>(Selected());
    ASSERT_EQ(contact->Type, ctl::Contact);
    EXPECT_EQ(contact->Ref, (OperandRef{defkind::DigitalInput, 3}));
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Name=SENSOR", "Negated=false"}));
}

// A coil read naming a digital input (its file stores code that sets the
// input): the naming dialog offers only what a coil drives, the input's name
// typed in its filter is said and changes nothing, and the build says so at
// the coil's cell, where the compiler would refuse the code.
TEST_F(LadderPanelTest, ACoilOnAnInputIsNeverOfferedAndIsSaidAtItsCellWhenBuilt) {
    std::string text = testsupport::read_file(dir + "/conveyor.qld"), error;
    const size_t coil = text.find("[L0R0C6F1_6]");
    ASSERT_NE(coil, std::string::npos);
    text.replace(text.find("Def:Name=1,1", coil), 12, "Def:Name=0,1");
    ASSERT_TRUE(platform::text::writeFileAtomic(dir + "/conveyor.qld", text, error)) << error;
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    Window().OpenFile(dir + "/conveyor.qld");
    ASSERT_EQ(Window().TabCount(), 1);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    LControl* y = Diagram().GetLine(0)->Coils[0];
    ClickCell(y);
    ASSERT_EQ(Selected(), y);
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Name=START", "Assign=normal"}));

    bool shown = false;
    user = [&](TLadderName& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle().toStdString(), "Define Digital Output");
        std::vector<std::string> kinds, names;
        for (int i = 0; i < d.cbTypes->count(); ++i) kinds.push_back(d.cbTypes->itemText(i).toStdString());
        for (int r = 0; r < d.sgDef->rowCount(); ++r) names.push_back(d.sgDef->item(r, 1)->text().toStdString());
        EXPECT_EQ(kinds, (std::vector<std::string>{"Digital Output", "Variables"}));
        EXPECT_EQ(names, (std::vector<std::string>{"MOTOR", "LAMP", "ALARM"}));
        QTest::keyClicks(d.Edit_Filtro, "START");
        d.show();
        QApplication::processEvents();
        d.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_name_coil_input.png"));
        d.btnClose->click();
        d.hide();
        return d.result();
    };
    ClickGrid(0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.Lines(), (std::vector<std::string>{
                                 "OPEN Define in Ladder|START (Digital Input) cannot be driven by a coil: a coil "
                                 "drives outputs and variables, never an input or a constant."}));
    EXPECT_EQ(*CellRef(y), (OperandRef{defkind::DigitalInput, 1})) << "nothing changed";
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Name=START", "Assign=normal"}));

    // Built as it is on disk: said at the coil's cell (rung 1, row 1, the coil column 6).
    boxes.Clear();
    {
        testing_support::BuildDialogCloser closer(*form);
        Named<QAction>(*form, "Build")->trigger();
    }
    const std::string output = platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_NE(output.find("[LADDER] " + dir + "/conveyor.qld(1,1-6): Coil can't drive an input or a constant"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Invalid type"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir + "/EPROM.HEX")) << output;
}

// The constants list filters by the constants' names, as the define lists
// do; Ok over a filter that left nothing names nothing, and the argument
// keeps what it held.
TEST_F(LadderPanelTest, TheConstantsFilterFindsByNameAndOkWithNothingChosenChangesNothing) {
    std::string project = testsupport::read_file(dir + "/Conveyor.qpj"), error;
    project.replace(project.find("[Define Constants]\r\n"), 20,
                    "[Define Constants]\r\nDefConst=1:[5]MAX_SPEED\r\nDefConst=2:[12]BATCH_SIZE,bottles a crate holds\r\n");
    ASSERT_TRUE(platform::text::writeFileAtomic(dir + "/Conveyor.qpj", project, error)) << error;
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    form->Action(MenuItem::NewLadderMain)->trigger();
    ClickCell(Diagram().GetLine(0)->At(0, 1));
    Palette(LadderTool::Function, {{"", "EQ"}});
    ASSERT_EQ(GridRows(), (std::vector<std::string>{"Code Block=EQ", "A=?", "B=?"}));
    auto names = [](TLadderName& d) {
        std::vector<std::string> out;
        for (int r = 0; r < d.sgDef->rowCount(); ++r) out.push_back(d.sgDef->item(r, 0)->text().toStdString());
        return out;
    };
    // The user lists the constants and types a filter; `typed` is what
    // stays in the box when Ok is pressed.
    auto filtered = [&](const std::string& typed, std::vector<std::string> listed) {
        user = [&, typed, listed](TLadderName& d) {
            const int i = d.cbTypes->findText("Constants");
            EXPECT_GE(i, 0);
            d.cbTypes->setCurrentIndex(i);
            emit d.cbTypes->activated(i);
            EXPECT_EQ(names(d), (std::vector<std::string>{"MAX_SPEED", "BATCH_SIZE"}));
            QTest::keyClicks(d.Edit_Filtro, QString::fromStdString(typed));
            EXPECT_EQ(names(d), listed) << typed;
            if (typed == "BAT") {
                d.show();
                d.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_name_constants.png"));
                d.hide();
            }
            d.btnClose->click();
            return d.result();
        };
        ClickGrid(1);
        user = nullptr;
    };
    filtered("BAT", {"BATCH_SIZE"});
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Code Block=EQ", "A=BATCH_SIZE", "B=?"}));
    const auto* block = static_cast<const FFunctionLCtrl*>(Selected());
    EXPECT_EQ(block->Args[0].kind, defkind::Constant);
    EXPECT_EQ(block->Args[0].index, 2);
    filtered("BATX", {});
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Code Block=EQ", "A=BATCH_SIZE", "B=?"}));
    EXPECT_EQ(block->Args[0].kind, defkind::Constant);
    EXPECT_EQ(block->Args[0].index, 2);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// A kind with no entry says so in the dialog, whole and inside it, though
// the message is wider than the designed label.
TEST_F(LadderPanelTest, TheNamingDialogShowsTheEmptyListMessageWhole) {
    // The project's file names no digital output.
    std::string project = testsupport::read_file(dir + "/Conveyor.qpj"), error;
    for (const std::string line : {"DefDigOut=1:MOTOR\r\n", "DefDigOut=2:LAMP\r\n", "DefDigOut=3:ALARM\r\n"}) {
        const size_t at = project.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        project.erase(at, line.size());
    }
    ASSERT_TRUE(platform::text::writeFileAtomic(dir + "/Conveyor.qpj", project, error)) << error;
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    form->Action(MenuItem::NewLadderMain)->trigger();
    ClickCell(Diagram().GetLine(0)->At(0, 1));
    bool seen = false;
    user = [&](TLadderName& d) {
        const int i = d.cbTypes->findText("Digital Output");
        EXPECT_GE(i, 0);
        d.cbTypes->setCurrentIndex(i);
        emit d.cbTypes->activated(i);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        QLabel* alert = d.LabelAlert;
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text().toStdString(), "None Digital Output Defined!!");
        const int text = alert->fontMetrics().horizontalAdvance(alert->text());
        EXPECT_GT(text, LadderNameModel::AlertWidth) << "wider than the designed label";
        EXPECT_GE(alert->contentsRect().width(), text) << "the message is cut";
        EXPECT_GE(alert->x(), 0);
        EXPECT_LE(alert->geometry().right(), d.width());
        d.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_name_empty.png"));
        seen = true;
        d.hide();
        return int(QDialog::Rejected);
    };
    Palette(LadderTool::Contact);
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace qelmo

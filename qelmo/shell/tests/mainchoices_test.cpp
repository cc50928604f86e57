// A value chosen from a drop-down list of a property grid is the new value
// at once, in the shipped main window on a copy of the Bottler sample: the
// list opened with its arrow, an entry chosen, then a click elsewhere (no
// Return) and a save. Every drop-down of the screen grid (the shortcut of a
// value entry and of a password, the field list), of the ladder grid (a
// contact's negation, a coil's assignment, a block's chosen argument) and of
// the HMI definition's grid is tried; the saved file holds each choice.
#include "qelmo/shell/tests/mainclosingfixture.h"

#include <QAbstractItemView>

#include "qelmo/hmi/forms/defihmform.h"
#include "qelmo/ladder/forms/laddergridform.h"

namespace qelmo {
namespace closing_test {
namespace {

class MainChoices : public MainClosing {
protected:
    // The list opened with the mouse on its arrow, the entry chosen in it.
    static void Choose(QComboBox* combo, const std::string& entry) {
        ASSERT_TRUE(combo->isVisible());
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }))
            << "the list does not drop down " << combo->isVisible() << combo->count();
        const int at = combo->findText(QString::fromStdString(entry));
        ASSERT_GE(at, 0) << entry << " is not offered";
        // The pointer over the entry makes it current; the choice is made
        // in the list itself (a click there, or Return).
        list->setCurrentIndex(list->model()->index(at, combo->modelColumn(), combo->rootModelIndex()));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
    }
    // File > Save with that window in front.
    void Save(qelmo::Window window) {
        boxes.Clear();
        form->SelectWindow(window);
        form->Action(MenuItem::Save)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(boxes.Lines(), V{});
    }
    // Whether the block of a field or cell of a saved file (from its header
    // to the next header, the first block holding `holding`) holds `text`.
    static testing::AssertionResult InBlock(const std::string& file, const std::string& holding,
                                            const std::string& text) {
        const size_t at = file.find(holding);
        if (at == std::string::npos) return testing::AssertionFailure() << "no block holds " << holding;
        const size_t from = file.rfind('[', at), to = file.find("\n\t\t[/", at);
        const std::string block = file.substr(from, (to == std::string::npos ? file.size() : to) - from);
        if (block.find(text) != std::string::npos) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no " << text << " in\n" << block;
    }

    // ---- the screen grid ----
    void ShowScreenGrid() {
        if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
        Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet1());
        ASSERT_TRUE(Grid().isVisible());
    }
    void ClickField(FCommand& field) {
        TScreenFieldLabel* label = Page().LabelOf(&field);
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(Model().FieldSet.SelectedField, &field);
    }

    // ---- the ladder grid ----
    TLadderGrid& LadderGrid() {
        auto* grid = Parts(*form).TabSheet2()->findChild<TLadderGrid*>("LadderGrid");
        EXPECT_NE(grid, nullptr);
        return *grid;
    }
    void ClickLadderCell(int line, int row, int col) {
        TLadderEditForm* page = Ladder().GetActiveEditor();
        const LControl* cell = page->Editor().GetLine(line)->At(row, col);
        ASSERT_TRUE(cell && cell->Picture) << line << "/" << row << "/" << col;
        page->ScrollToControl(cell);
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->ClientRectOf(*cell->Picture).center());
    }
    void ClickCoil(int line, int i) {
        TLadderEditForm* page = Ladder().GetActiveEditor();
        const LControl* coil = page->Editor().GetLine(line)->Coils.at(size_t(i));
        page->ScrollToControl(coil);
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->ClientRectOf(*coil->Picture).center());
    }
    void ClickLadderGrid(const std::string& name) {
        TLadderGrid& grid = LadderGrid();
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (grid.item(r, 0)->text().toStdString() != name) continue;
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(r, 1)).center());
            return;
        }
        ADD_FAILURE() << "no row " << name;
    }
    std::string LadderGridValue(const std::string& name) {
        TLadderGrid& grid = LadderGrid();
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.item(r, 0)->text().toStdString() == name) return grid.item(r, 1)->text().toStdString();
        return "(no row " + name + ")";
    }
};

// The screen grid: a shortcut chosen and a click on another field keeps it
// (it was None again, and the save wrote {SHORTCUT} = ""); the picture takes
// the key in front. A new password entry's shortcut likewise.
TEST_F(MainChoices, AShortcutChosenInTheScreenGridIsKeptWithoutReturn) {
    form->SelectWindow(qelmo::Window::Screen);
    form->Screen().ActivateTab(1);
    ShowScreenGrid();
    FCommand& entry = Field(3);
    ASSERT_EQ(entry.Type, "READVAR");
    ASSERT_EQ(GetFieldShortcut(entry), "1");
    ClickField(entry);
    ClickGrid("SHORTCUT");
    ASSERT_TRUE(Grid().ItemCombo->isVisible()) << ::testing::PrintToString(GridRows());
    Choose(Grid().ItemCombo, "2");
    Shot(*form, "choice_screen_shortcut.png");
    ClickField(Field(1));
    EXPECT_EQ(GetFieldShortcut(entry), "2");
    EXPECT_EQ(entry.Caption, "2-ZZZ9");

    // A password entry placed on the screen (into BATCH): its shortcut, then
    // its neighbour clicked.
    dialogs.onExec = [](QDialog& d) {
        auto* name = dynamic_cast<TLadderName*>(&d);
        return name ? Name(*name, "Variables", "BATCH") : int(kAnswerCancel);
    };
    Palette("SBPass");
    ClickCell(20, 3);
    Palette("SBPointer");
    FCommand& password = Field(Model().FieldCount() - 1);
    ASSERT_EQ(password.Type, "PASSWORD");
    ClickField(password);
    ClickGrid("SHORTCUT");
    ASSERT_TRUE(Grid().ItemCombo->isVisible());
    EXPECT_EQ(Grid().ItemCombo->findText("2"), -1) << "the entry's key is not offered";
    Choose(Grid().ItemCombo, "3");
    ClickField(entry);
    EXPECT_EQ(GetFieldShortcut(password), "3");

    // The field list: the field chosen is shown at once.
    auto* items = Parts(*form).TabSheet1()->findChild<QComboBox*>("ComboBoxItems");
    ASSERT_NE(items, nullptr);
    const std::string first = items->itemText(1).toStdString();
    Choose(items, first);
    EXPECT_EQ(items->currentText().toStdString(), first);
    EXPECT_NE(GridRows().front(), "F1_GO=") << "a field's rows, not the screen's";

    Save(qelmo::Window::Screen);
    const std::string saved = Read("Status.qfm");
    EXPECT_TRUE(InBlock(saved, "{READVAR}", "{SHORTCUT} = \"2\""));
    EXPECT_TRUE(InBlock(saved, "{READVAR}", "{PIC} = \"2-ZZZ9\""));
    EXPECT_TRUE(InBlock(saved, "{PASSWORD}", "{SHORTCUT} = \"3\""));
}

// The ladder grid: a contact negated, a coil's assignment and a block's
// operation chosen from their lists, each followed by a click on another
// cell, are in the saved diagram.
TEST_F(MainChoices, ChoicesInTheLadderGridAreKeptWithoutReturn) {
    Ladder().ActivateTab(0);
    form->SelectWindow(qelmo::Window::Ladder);
    ClickLadderCell(0, 0, 1);
    ClickLadderGrid("Negated");
    ASSERT_TRUE(LadderGrid().LItemCombo->isVisible());
    Choose(LadderGrid().LItemCombo, "true");
    ClickCoil(0, 0);
    ClickLadderGrid("Assign");
    ASSERT_TRUE(LadderGrid().LItemCombo->isVisible());
    Choose(LadderGrid().LItemCombo, platform::fromQString(LadderGrid().LItemCombo->itemText(3)));
    ClickLadderCell(0, 0, 2);

    // A BITS block in the coil column of the last rung: its operation, from its list.
    const int line = Ladder().GetActiveEditor()->Editor().LineCount() - 1;
    ClickLadderCell(line, 0, 1);
    dialogs.onExec = [](QDialog& d) {
        auto* name = dynamic_cast<TLadderName*>(&d);
        const auto found = name ? name->sgDef->findItems("BITS", Qt::MatchExactly) : QList<QTableWidgetItem*>();
        if (found.isEmpty()) return int(kAnswerCancel);
        name->sgDef->setCurrentCell(found.front()->row(), 0);
        name->btnClose->click();
        return name->result();
    };
    QTest::keyClick(Ladder().GetActiveEditor(), Qt::Key_6);
    dialogs.onExec = nullptr;
    ASSERT_EQ(LadderGridValue("Code Block"), "BITS");
    ClickLadderGrid("Op");
    ASSERT_TRUE(LadderGrid().LItemCombo->isVisible()) << ::testing::PrintToString(dialogs.execs);
    Choose(LadderGrid().LItemCombo, "^");
    Shot(*form, "choice_ladder_block_argument.png");
    ClickLadderCell(0, 0, 1);

    Save(qelmo::Window::Ladder);
    const std::string saved = Read("Main.qld");
    EXPECT_TRUE(InBlock(saved, "Id=BITS", ":Op=12,2\r\n"));
    EXPECT_TRUE(InBlock(saved, "Id=START_BTN", "Negated=true"));
    EXPECT_TRUE(InBlock(saved, "[L0R0C6", "Assign=3"));
}

// The HMI definition: the beep chosen, then a click on another row and Ok.
TEST_F(MainChoices, AChoiceInTheHMIDefinitionIsKeptWithoutReturn) {
    form->SelectWindow(qelmo::Window::Screen);
    std::string shown;
    dialogs.onExec = [&](QDialog& d) {
        auto* hmi = dynamic_cast<TDefIHMForm*>(&d);
        if (!hmi) return int(kAnswerCancel);
        d.show();
        QTableWidget* grid = hmi->IHMGrid;
        auto click = [&](const char* name) {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == name)
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
        };
        click("IHM_BEEP");
        EXPECT_TRUE(hmi->ItemCombo->isVisible());
        if (!hmi->ItemCombo->isVisible()) return int(kAnswerCancel);
        Choose(hmi->ItemCombo, "NO");
        shown = platform::fromQString(hmi->ItemCombo->currentText());
        click("IHM_LINES");
        hmi->IHMOk->click();
        return d.result();
    };
    DoubleClick("IHM");
    dialogs.onExec = nullptr;
    ASSERT_FALSE(shown.empty()) << "the HMI definition was not shown";
    Save(qelmo::Window::Screen);
    EXPECT_NE(Read("Status.qfm").find("{IHM_BEEP} = \"0\""), std::string::npos) << Read("Status.qfm").substr(0, 300);
}

}  // namespace
}  // namespace closing_test
}  // namespace qelmo

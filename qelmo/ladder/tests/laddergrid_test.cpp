// The ladder property grid's model: the rows of every kind of cell, the
// in-place editor each value cell opens, the values written back into the
// cell, the keys of the editors, and the two list fillers.
#include "laddertest.h"

#include "qelmo/ladder/laddergrid.h"

namespace qelmo::laddertest {
namespace {

using Names = std::vector<std::string>;

class GridTest : public LadderTest, public LadderGridHost {
public:
    GridTest() {
        BuildConveyor(*this);
        host.boxes.Clear();
    }

    MessageBoxService& Messages() override { return host.boxes; }
    const CodeBlockTable* CodeBlocks() override { return &blocks; }
    LadderEditor* ActiveEditor() override { return &editor; }
    bool PickDefineForLadder(FLadderProperties&, int row) override {
        picks.push_back(row);
        return false;
    }
    void MarkCaptionsModified() override { ++captions; }
    void Repaint(const LControl*) override { ++repaints; }

    // Selects a cell as a click in the diagram does and shows its bag.
    void Select(int line, int row, int col) {
        editor.SelectPosition(line, row, col, false);
        grid.Show(&editor.Props);
    }
    LControl* Coil(int line, int i) const { return editor.GetLine(line)->Coils[size_t(i)]; }
    Names Column(int c) const { return c == 0 ? grid.Names : grid.Values; }

    LadderGridModel grid{*this};
    std::vector<int> picks;
    int captions = 0;
    int repaints = 0;
};

TEST_F(GridTest, EachKindOfCellShowsItsRows) {
    Define(defkind::Variable, 1, "COUNT");
    editor.InsertLine(false, 5, false);
    host.nextBlock = Index("MODE");
    auto* mode = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 5, 0, 1));
    ASSERT_NE(mode, nullptr);
    host.nextBlock = -1;
    ASSERT_NE(Insert(ctl::Function, AtCursor, 5, 0, 1), nullptr);
    editor.InsertLine(false, 6, false);
    static_cast<FCallLCtrl*>(Insert(ctl::Call, CoilColumn, 6, 0, 1, {defkind::Routine, 1}))->Id = "Pump";
    struct Case {
        int line, row, col;  // col -1: coil `row` of the line
        Names names, values;
        int fixed;
    };
    const Case cases[] = {
        {0, 0, 1, {"Name", "Negated"}, {"START", "false"}, 0},
        {1, 1, -1, {"Name", "Assign"}, {"ALARM", "reset"}, 0},
        {2, 0, -1, {"Label"}, {"LOOP"}, 0},
        {3, 0, 1, {"Id"}, {"LOOP"}, 0},
        {5, 0, 1, {"Code Block", "Sel", "Rng"}, {"MODE", "Ten", "2"}, 1},
        {5, 0, 2, {"Code Block"}, {"?"}, 0},  // not bound yet: the header alone is not fixed
        {6, 0, -1, {"Routine"}, {"Pump"}, 0},
    };
    for (const Case& c : cases) {
        if (c.col < 0)
            editor.ShowCellProperties(Coil(c.line, c.row), false);
        else
            editor.SelectPosition(c.line, c.row, c.col, false);
        grid.Show(&editor.Props);
        EXPECT_EQ(Column(0), c.names) << c.line;
        EXPECT_EQ(Column(1), c.values) << c.line;
        EXPECT_EQ(grid.FixedRows, c.fixed) << c.line;
        EXPECT_EQ(grid.CurrentRow, c.fixed) << c.line;
        EXPECT_EQ(editor.Props.Count, grid.RowCount) << "the bag keeps the rows the grid shows";
    }
    // The bag itself lost its hidden entries: a contact keeps two.
    Select(0, 0, 1);
    EXPECT_EQ(editor.Props.Names, (Names{"Def:Name", "Negated"}));
    EXPECT_EQ(grid.MarkColour(0, false, false), 0xFFFF00u) << "yellow";
    EXPECT_EQ(grid.MarkColour(0, false, true), 0xFFFFFFu);
    Select(5, 0, 1);
    EXPECT_EQ(grid.MarkColour(0, true, false), 0x000000u);
    EXPECT_EQ(editor.Props.Names[0], "Def:Code Block");
    // A wire empties the grid.
    Select(0, 0, 3);
    EXPECT_EQ(grid.RowCount, 0);
    EXPECT_EQ(grid.ColumnCount, 0);
    EXPECT_FALSE(grid.MarkColour(0, false, false));
}

TEST_F(GridTest, OperandRowsOpenTheNamingDialogOnlyAfterAClick) {
    Select(0, 0, 1);
    grid.SelectCell(1, 1, true);
    grid.SelectCell(0, 1, true);
    EXPECT_TRUE(picks.empty()) << "moving with the keys opens no dialog";
    EXPECT_FALSE(grid.Edit.Visible || grid.Combo.Visible);
    grid.Click();
    EXPECT_EQ(picks, (std::vector<int>{0}));
    EXPECT_FALSE(grid.Touched) << "one click, one dialog";
    // Without the grid's focus a row change opens nothing.
    grid.SelectCell(1, 1, false);
    EXPECT_FALSE(grid.Combo.Visible);
    // Column 0 closes the editor; a click goes to column 1 and opens it.
    grid.SelectCell(1, 1, true);
    grid.CurrentRow = 0;
    grid.SelectCell(1, 0, true);
    EXPECT_FALSE(grid.Combo.Visible);
    grid.Click();
    EXPECT_EQ(grid.CurrentCol, 1);
    EXPECT_TRUE(grid.Combo.Visible);
}

TEST_F(GridTest, ValuesAreWrittenIntoTheCell) {
    auto* contact = static_cast<FContactLCtrl*>(editor.GetLine(0)->At(0, 1));
    Select(0, 0, 1);
    grid.SelectCell(1, 1, true);
    ASSERT_TRUE(grid.Combo.Visible);
    EXPECT_EQ(grid.Combo.Combo.items, (Names{"false", "true"}));
    EXPECT_EQ(grid.Combo.Combo.selected, 0);
    grid.ComboChanged(1);
    EXPECT_EQ(contact->Negated, 1) << "\"true\" is written as 1";
    EXPECT_TRUE(editor.Modified);
    grid.CommitAll();
    EXPECT_EQ(grid.Values[1], "true");
    EXPECT_EQ(captions, 1);

    auto* alarm = static_cast<FCoilLCtrl*>(Coil(1, 1));
    editor.ShowCellProperties(alarm, false);
    grid.Show(&editor.Props);
    grid.SelectCell(1, 1, true);
    EXPECT_EQ(grid.Combo.Combo.items, (Names{"normal", "negated", "set", "reset"}));
    EXPECT_EQ(grid.Combo.Combo.selected, 3);
    grid.ComboChanged(2);
    grid.CommitAll();
    EXPECT_EQ(alarm->Assign, 2);
    EXPECT_EQ(grid.Values[1], "set");

    // A label's name is renamed in the diagram at every key.
    Select(3, 0, 1);
    grid.Click();
    ASSERT_TRUE(grid.Edit.Visible);
    EXPECT_EQ(grid.Edit.Text, "LOOP");
    grid.EditChanged("AGAIN");
    EXPECT_EQ(editor.GetLabelName(1), "AGAIN");
    EXPECT_EQ(static_cast<FLabelLCtrl*>(editor.GetLine(3)->At(0, 1))->Id, "AGAIN");
    grid.CommitAll();
    EXPECT_EQ(grid.Values[0], "AGAIN");
    EXPECT_FALSE(grid.Edit.Visible);

    // Opening an editor and leaving it unchanged marks nothing.
    captions = 0;
    grid.Click();
    grid.CommitAll();
    EXPECT_EQ(captions, 0);
}

TEST_F(GridTest, CodeBlockArgumentsChooseFromTheirListOrThroughTheDialog) {
    editor.InsertLine(false, 5, false);
    host.nextBlock = Index("MODE");
    auto* mode = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 5, 0, 1));
    ASSERT_NE(mode, nullptr);
    mode->Args[1].index = 1;
    Select(5, 0, 1);
    grid.SelectCell(2, 1, true);
    EXPECT_FALSE(grid.Combo.Visible) << "an operand row waits for a click";
    grid.Click();
    ASSERT_TRUE(grid.Combo.Visible);
    EXPECT_EQ(grid.Combo.Combo.items, (Names{"2", "3", "4", "5"}));
    EXPECT_EQ(grid.Combo.Combo.selected, 1);
    grid.ComboChanged(3);
    EXPECT_EQ(mode->Args[1].index, 3);
    grid.CommitAll();
    EXPECT_EQ(grid.Values[2], "5");

    // A row whose name does not carry its number is refused.
    editor.Props.Names[1] = "P1:Sel";
    grid.CurrentRow = 1;
    grid.Click();
    EXPECT_EQ(host.boxes.Lines(), (Names{"Error|Code Block argument misplaced"}));
    EXPECT_FALSE(grid.Combo.Visible);

    // The block row of a bound block opens nothing; of an unbound one the dialog.
    grid.CurrentRow = 0;
    grid.Click();
    EXPECT_TRUE(picks.empty());
    mode->Configured = 0;
    grid.Click();
    EXPECT_EQ(picks, (std::vector<int>{0}));
}

TEST_F(GridTest, TheEditorsKeys) {
    using Key = LadderGridModel::Key;
    Select(0, 0, 1);
    grid.SelectCell(1, 1, true);
    ASSERT_TRUE(grid.Combo.Visible);
    // Down on the last row commits and stays; Up moves to the operand row,
    // which opens nothing by itself.
    EXPECT_TRUE(grid.EditorKey(grid.Combo, Key::Down));
    EXPECT_EQ(grid.CurrentRow, 1);
    EXPECT_FALSE(grid.Combo.Visible);
    EXPECT_TRUE(grid.FocusGrid);
    grid.OpenEditor();
    EXPECT_TRUE(grid.EditorKey(grid.Combo, Key::Up));
    EXPECT_EQ(grid.CurrentRow, 0);
    EXPECT_TRUE(picks.empty());
    // Ctrl+Home on the first row is left to the editor.
    EXPECT_FALSE(grid.EditorKey(grid.Combo, Key::CtrlHome));

    // Esc brings the cell's text back, except in row 0.
    grid.SelectCell(1, 1, true);
    grid.Combo.Combo.selected = 1;
    EXPECT_TRUE(grid.EditorKey(grid.Combo, Key::Escape));
    EXPECT_EQ(grid.Combo.Combo.selected, 0);
    Select(3, 0, 1);
    grid.Click();
    grid.Edit.Text = "X";
    EXPECT_FALSE(grid.EditorKey(grid.Edit, Key::Escape));
    EXPECT_EQ(grid.Edit.Text, "X");
    EXPECT_TRUE(grid.EditorKey(grid.Edit, Key::Enter));
    EXPECT_FALSE(grid.Edit.Visible);
}

TEST(GridLists, TheChoicesOfAnArgument) {
    CodeBlockTable table = SampleBlocks();
    testing_support::ScriptedMessageBoxes boxes;
    struct Case {
        int key, p, selected;
        Names items;
        int chosen;
    };
    const Case cases[] = {
        {300, 1, 1, {"Ten", "20"}, 1},           // a select option without a shown text shows its value
        {300, 2, 9, {"2", "3", "4", "5"}, 0},    // a range; a choice outside it selects the first
        {100, 1, 0, {"?"}, -1},                  // an argument that is no choice
        {999, 1, 0, {"?"}, -1},                  // no command has the key
        {300, 3, 0, {"?"}, -1},                  // no such argument
    };
    for (const Case& c : cases) {
        ComboItems combo;
        FillArgumentChoiceCombo(combo, &table, c.key, c.p, c.selected, boxes);
        EXPECT_EQ(combo.items, c.items) << c.key << "/" << c.p;
        EXPECT_EQ(combo.selected, c.chosen) << c.key << "/" << c.p;
    }
    EXPECT_TRUE(boxes.shown.empty());
    ComboItems block;
    FillArgumentChoiceCombo(block, &table, 300, 0, 0, boxes);
    EXPECT_TRUE(block.items.empty());
    EXPECT_EQ(boxes.Lines(), (Names{laddermsg::BlockSelectorFixed}));

    ComboItems assign;
    FillLadderEnumCombo(assign, propedit::Assign);
    SelectComboItemByText(assign, "reset");
    EXPECT_EQ(assign.items, (Names{"normal", "negated", "set", "reset"}));
    EXPECT_EQ(assign.selected, 3);
    FillLadderEnumCombo(assign, propedit::Plain);
    EXPECT_TRUE(assign.items.empty());
}

}  // namespace
}  // namespace qelmo::laddertest

// The cell naming dialog's model: the lists of every kind with their
// preselection and results, the type list, the sort and the filter, the
// layout that follows from them, and the define pickers of the ladder that
// drive it.
#include "laddertest.h"

#include "qelmo/ladder/laddername.h"
#include "qelmo/ladder/ladderpickers.h"

#include <map>

namespace qelmo::laddertest {
namespace {

using Names = std::vector<std::string>;

// The IDE around the dialog: the test's project and diagram, a list of
// diagram names, the grid's texts, and a dialog that plays the user.
class NameTest : public LadderTest, public LadderPickHost {
public:
    // ---- LadderNameContext ----
    MessageBoxService& Messages() override { return host.boxes; }
    DefineLookups* Lookups() override { return &lookups; }
    const CodeBlockTable* CodeBlocks() override { return &blocks; }
    std::vector<std::string> LadderNames() override { return diagrams; }
    const LadderEditor* ActiveDiagram() override { return &editor; }
    std::string ActiveDiagramName() override { return active; }
    // Indexing the map inserts an empty text for a cell not yet set, so a row the test never
    // filled reads as "".
    std::string GridText(int col, int row) override { return grid[{col, row}]; }

    // ---- LadderPickHost ----
    class Dialog : public LadderNameDialog {
    public:
        // The fixture doubles as the model's context, so the model reads the defines, the block
        // table, the diagrams and the grid that the test sets up.
        Dialog(NameTest& t) : t_(t), model_(t) {}
        LadderNameModel& Model() override { return model_; }
        // Stands in for the modal loop. The caption is recorded before FormShow, so `shown` tells
        // whether a dialog opened at all; then `user` acts on the filled model and its return
        // value is the answer. With no `user` set the dialog is cancelled.
        int Exec() override {
            t_.shown.push_back(model_.Caption);
            model_.FormShow();
            if (t_.user) return t_.user(model_);
            return kAnswerCancel;
        }

    private:
        NameTest& t_;
        LadderNameModel model_;
    };
    // Each pick gets a new dialog with a fresh model, so no sort, filter or choice carries over
    // from the pick before.
    std::unique_ptr<LadderNameDialog> MakeNameDialog() override { return std::make_unique<Dialog>(*this); }
    void MarkDiagramModified() override { editor.Modified = true; }
    void SetGridText(int col, int row, const std::string& text) override { grid[{col, row}] = text; }
    void RefreshViews(const LControl*) override { ++refreshes; }

    // A model in ladder use for the bag of `cell`.
    LadderNameModel Ladder(LControl* cell) {
        // There is one bag per fixture and the model only points at it. A second call reloads it
        // for another cell, and a model returned earlier then sees that cell too.
        bag.LoadFrom(cell);
        LadderNameModel m(*this);
        m.CellProperties = &bag;
        return m;
    }
    // The rows below the header, as "col0|col1".
    static Names Rows(const LadderNameModel& m) {
        Names out;
        // Row 0 holds the column titles, so the entries start at 1. A list with one column gives
        // its text alone, without the bar.
        for (int r = 1; r < m.RowCount(); ++r)
            out.push_back(m.Rows[size_t(r)].text[0] + (m.ColumnCount() > 1 ? "|" + m.Rows[size_t(r)].text[1] : ""));
        return out;
    }

    std::vector<std::string> diagrams;
    std::string active;
    // Keyed by column and row: column 0 has the property names, column 1 their values.
    std::map<std::pair<int, int>, std::string> grid;
    std::function<int(LadderNameModel&)> user;  // plays the shown dialog
    std::vector<std::string> shown;             // captions of the dialogs shown
    // Shared by all models from Ladder() and by the picker tests, which load it themselves before
    // they call PickDefineForLadder.
    FLadderProperties bag{&host};
    int refreshes = 0;
};

LControl* NewContact(NameTest& t) {
    t.editor.InsertLine(false, 0, false);
    return t.Insert(ctl::Contact, AtCursor, 0, 0, 1, {defkind::DigitalInput, 1});
}

TEST_F(NameTest, ADefineTableWithGapsListsItsNamedEntriesByAddress) {
    // The define text is split before it is listed: the part after the comma is a comment and a
    // leading bracketed tag is dropped, so this entry lists as START and the next as STOP NOW.
    Define(defkind::DigitalInput, 1, "START,the start button");
    Define(defkind::DigitalInput, 3, "[x]STOP NOW");  // a tag, and a blank in the name
    // This entry has a text but no name before the comma, so it gets no row.
    Define(defkind::DigitalInput, 200, ",comment only");
    LadderNameModel m = Ladder(NewContact(*this));
    ASSERT_TRUE(m.FillGrid(defkind::DigitalInput, 1, true, nullptr, 0));
    EXPECT_EQ(m.Caption, "Define Digital Input");
    EXPECT_EQ(m.Rows[0].text[0] + "|" + m.Rows[0].text[1], "Id Ladder|Name");
    EXPECT_EQ(Rows(m), (Names{"$I:1|START", "$I:3|STOP NOW"}));
    EXPECT_EQ(m.Types, (Names{"Digital Input", "Digital Output", "Variables"}));
    EXPECT_EQ(m.TypeIndex, 0);
    m.SelectRow(2);
    // Row 2 reads "$I:3", so the choice is 3. With gaps in the table the row number and the define
    // index differ, and only the index may be bound.
    EXPECT_EQ(m.ChosenIndex, 3) << "the define index, after the colon";
    // A choice on the header row gives empty texts and 0.
    m.SelectRow(0);
    EXPECT_EQ(m.ChosenIndex, 0);
    EXPECT_EQ(m.ChosenCol0Text + m.ChosenCol1Text, "");
}

TEST_F(NameTest, TheDefineRowToPreselect) {
    Define(defkind::DigitalInput, 1, "START");
    Define(defkind::DigitalInput, 2, "Stop");
    Define(defkind::DigitalInput, 5, "SENSOR");
    struct Case {
        const char* current;  // the grid's text for the row
        int index;
        int row;  // the row preselected
        const char* why;
    };
    // The list has three rows for the defines 1, 2 and 5. In the first case the index says 1 but
    // the name "stop" wins and gives row 2; index 40 lies past the three rows and is held to row
    // 3, and index 0 is raised to row 1 because row 0 is the header.
    const Case cases[] = {
        {"stop", 1, 2, "the name the grid shows, without regard to case"},
        {"", 2, 2, "no name: the row numbered as the index"},
        {"$I:40", 40, 3, "an unnamed define past the list: the last row"},
        {"", 0, 1, "nothing: the first row"},
    };
    LControl* contact = NewContact(*this);
    for (const Case& c : cases) {
        // Column 1 of row 0 is the value cell of the property being edited; the same row 0 goes to
        // FillGrid as its last argument.
        grid[{1, 0}] = c.current;
        LadderNameModel m = Ladder(contact);
        ASSERT_TRUE(m.FillGrid(defkind::DigitalInput, c.index, true, nullptr, 0));
        EXPECT_EQ(m.Current, c.row) << c.why;
        // Cutting the three characters of "$I:" leaves the address: for the third case row 3 reads
        // "$I:5", so the chosen index is 5 and not the 40 asked for.
        EXPECT_EQ(m.ChosenIndex, std::stoi(m.Rows[size_t(c.row)].text[0].substr(3))) << c.why;
    }
}

TEST_F(NameTest, SortAndFilterWorkOnTheNamesAndOkTakesTheHighlightedRow) {
    const Names names = {"motor", "Alarm", "MOTOR2", "zeta", "Mode", "beta"};
    for (size_t i = 0; i < names.size(); ++i) Define(defkind::DigitalOutput, int(i) + 1, names[i]);
    LadderNameModel m = Ladder(NewContact(*this));
    ASSERT_TRUE(m.FillGrid(defkind::DigitalOutput, 1, true, nullptr, 0));
    // A sort button is enabled only when it would change the order. The list opens in index order,
    // so sorting by name is on offer and sorting by id is not.
    EXPECT_TRUE(m.NameEnabled);
    EXPECT_FALSE(m.IdEnabled);

    // Upper-case initials sort before lower-case ones.
    m.SortByName();
    // The comparison is by character code, not by alphabet: MOTOR2 comes before Mode because 'O'
    // is less than 'o', and beta follows all names with a capital initial.
    EXPECT_EQ(Rows(m), (Names{"$O:2|Alarm", "$O:3|MOTOR2", "$O:5|Mode", "$O:6|beta", "$O:1|motor", "$O:4|zeta"}));
    EXPECT_FALSE(m.NameEnabled);
    EXPECT_TRUE(m.IdEnabled);
    // In name order row 4 is "$O:6|beta". After SortById the same row 4 holds "$O:4|zeta", and
    // Accept reads the row again, so the result is 4 and not 6.
    m.SelectRow(4);
    m.SortById();
    EXPECT_EQ(Rows(m).front(), "$O:1|motor");
    m.Accept();
    EXPECT_EQ(m.ChosenIndex, 4) << "the row highlighted now, not the entry highlighted before";

    // "mo" keeps the names that begin with it in any case, in index order.
    m.FilterChanged("mo");
    EXPECT_EQ(Rows(m), (Names{"$O:1|motor", "$O:3|MOTOR2", "$O:5|Mode"}));
    // While a filter is set both sort buttons are off; clearing the filter below brings back the
    // full list in index order with the buttons as at the opening.
    EXPECT_FALSE(m.NameEnabled);
    EXPECT_FALSE(m.IdEnabled);
    // Row 3 of the filtered list is "$O:5|Mode", so the index comes from the row's text and not
    // from its place in the full table.
    m.SelectRow(3);
    m.Accept();
    EXPECT_EQ(m.ChosenIndex, 5);
    m.FilterChanged("x");
    EXPECT_EQ(m.RowCount(), 1) << "only the header";
    m.FilterChanged("");
    EXPECT_EQ(Rows(m).size(), names.size());
    EXPECT_EQ(Rows(m).front(), "$O:1|motor");
    EXPECT_TRUE(m.NameEnabled);
    EXPECT_FALSE(m.IdEnabled);
}

TEST_F(NameTest, ConstantsNeedANameAndAValueAndKeepTheirEntryThroughTheSort) {
    // The bracketed part is the constant's value and the rest its name. Entries 2 and 3 fail for
    // lack of a usable value, which leaves entries 1 and 4 as rows 1 and 2.
    Define(defkind::Constant, 1, "[10]TEN");
    Define(defkind::Constant, 2, "[?]BROKEN");  // a value that reads "?"
    Define(defkind::Constant, 3, "NOVALUE");
    Define(defkind::Constant, 4, "[1]ONE");
    LadderNameModel m = Ladder(NewContact(*this));
    ASSERT_TRUE(m.FillGrid(defkind::Constant, 4, true, nullptr, -1));
    EXPECT_EQ(m.Caption, "Define Constants");
    EXPECT_EQ(Rows(m), (Names{"TEN|10", "ONE|1"}));
    EXPECT_EQ(m.Current, 2) << "the entry of the index";
    // Neither column of a constant shows its entry number, so the row carries it as an object
    // beside the text. Row 2 stands for entry 4.
    EXPECT_EQ(m.ChosenCol0Object, 4);
    // Sorted by name, each row keeps its entry: the choice binds the right one.
    m.SortByName();
    EXPECT_EQ(Rows(m), (Names{"ONE|1", "TEN|10"}));
    // After the sort row 1 is ONE. Its object must have moved with it: a number left behind at the
    // row would bind entry 1, which is TEN.
    m.SelectRow(1);
    m.Accept();
    EXPECT_EQ(m.ChosenCol0Text, "ONE");
    EXPECT_EQ(m.ChosenCol0Object, 4);

    project.ClearDefines();
    Define(defkind::Constant, 1, "[?]BROKEN");
    // The bag still points at the contact from the first half, so the same cell is used again with
    // the new define table.
    LadderNameModel none = Ladder(bag.Control);
    EXPECT_FALSE(none.FillGrid(defkind::Constant, 1, true, nullptr, -1));
    EXPECT_TRUE(none.AlertVisible);
    EXPECT_EQ(none.AlertText, "None Constant Defined!!");
    // The flags are joined with "or", so one expectation demands that all three are hidden.
    EXPECT_FALSE(none.ListVisible || none.SortBoxVisible || none.FilterBoxVisible);
    EXPECT_EQ(none.Height, 138);
    EXPECT_FALSE(none.OkEnabled);
}

TEST_F(NameTest, RoutinesAreTheOtherDiagramsButTheFirst) {
    editor.InsertLine(false, 0, false);
    LControl* call = Insert(ctl::Call, CoilColumn, 0, 0, 1);
    ASSERT_NE(call, nullptr);
    static_cast<FCallLCtrl*>(call)->Id = "Pump";
    // Main is left out as the first diagram and Edited as the active one, so three rows remain:
    // Fill, Pump and Drain.
    diagrams = {"Main", "Fill", "Edited", "Pump", "Drain"};
    active = "Edited";
    LadderNameModel m = Ladder(call);
    ASSERT_TRUE(m.FillGrid(defkind::Routine, 0, true, nullptr, 0));
    EXPECT_EQ(m.Caption, "Routine");
    EXPECT_EQ(m.ColumnCount(), 1);
    EXPECT_EQ(Rows(m), (Names{"Fill", "Pump", "Drain"})) << "consecutive rows, the edited diagram skipped";
    EXPECT_EQ(m.Current, 2) << "the routine the call names";
    EXPECT_EQ(m.ChosenCol0Text, "Pump");
    // The index is the row in this shortened list. Pump stands at position 3 of `diagrams`,
    // counted from 0, but at row 2 here.
    EXPECT_EQ(m.ChosenIndex, 2);

    // With only the first and the active diagram there is nothing to call. FillGrid then returns
    // false and reports it in a message box, where an empty constant list uses the alert inside
    // the dialog.
    diagrams = {"Main", "Edited"};
    LadderNameModel none = Ladder(call);
    EXPECT_FALSE(none.FillGrid(defkind::Routine, 0, true, nullptr, 0));
    EXPECT_EQ(host.boxes.Lines(), (Names{"Routine|None subroutine to call in this project!"}));
}

TEST_F(NameTest, LabelsAreTheNamedLabelLinesWithTheirLineNumbers) {
    editor.InsertLine(false, 0, false);
    LControl* jump = Insert(ctl::Jump, CoilColumn, 0, 0, 1, {defkind::Label, 2});
    editor.InsertLabelLine();  // line 1, still "?"
    editor.InsertLabelLine();  // line 2
    editor.RenameLabel(2, "DONE");
    LadderNameModel m = Ladder(jump);
    ASSERT_TRUE(m.FillGrid(defkind::Label, 2, true, nullptr, 0));
    EXPECT_EQ(m.Caption, "Labels");
    EXPECT_EQ(Rows(m), (Names{"3|DONE"}));
    EXPECT_EQ(m.ChosenCol0Text, "3");

    editor.RenameLabel(2, "?");
    LadderNameModel none = Ladder(jump);
    EXPECT_FALSE(none.FillGrid(defkind::Label, 2, true, nullptr, 0));
    EXPECT_EQ(host.boxes.Lines(), (Names{"Labels|None label defined!"}));
}

TEST_F(NameTest, CodeBlocksListTheVisibleCommandsOfTheirKindWithShortDescriptions) {
    // A description of several lines with a tab, a carriage return and too much text, to exercise
    // both the joining and the cut.
    blocks.entries[size_t(Index("EQ"))].description =
        std::vector<std::string>{"Compares\tA", "with B\r", std::string(150, 'x')};
    blocks.entries[size_t(Index("R_TRIG"))].visible = 0;
    editor.InsertLine(false, 0, false);
    host.nextBlock = -1;
    LControl* block = Insert(ctl::Function, AtCursor, 0, 0, 1);
    ASSERT_NE(block, nullptr);
    LadderNameModel m = Ladder(block);
    ASSERT_TRUE(m.FillGrid(defkind::CodeBlock, 0, true, nullptr, 0));
    EXPECT_EQ(m.Caption, "Code Blocks");
    Names listed;
    for (int r = 1; r < m.RowCount(); ++r) listed.push_back(m.Rows[size_t(r)].text[0]);
    EXPECT_EQ(listed, (Names{"EQ", "F_TRIG", "MODE"})) << "test blocks, visible, in table order";
    const std::string description = m.Rows[1].text[1];
    // "Compares A with B " is 18 characters, so 82 of the 150 x's fit into the first 100 and the
    // dots follow. The tab and the line ends each turn into a single space.
    EXPECT_EQ(description, "Compares A with B " + std::string(100 - 18, 'x') + "...");
    EXPECT_EQ(m.Current, 1);
    // The object is the command's position in the block table, so commands left out of the list do
    // not shift it.
    EXPECT_EQ(m.ChosenCol0Object, Index("EQ"));
    EXPECT_EQ(m.Width, 835);
    EXPECT_FALSE(m.NameEnabled);
    EXPECT_TRUE(m.OkEnabled);

    // A template without a visible command of the kind: an empty list, and Ok off.
    for (BLOCK_CMD& cmd : blocks.entries) cmd.visible = 0;
    LadderNameModel none = Ladder(block);
    // Unlike routines and labels, an empty block list still counts as filled: the call returns
    // true, no box appears, and the disabled Ok is what prevents a choice.
    EXPECT_TRUE(none.FillGrid(defkind::CodeBlock, 0, true, nullptr, 0));
    EXPECT_EQ(none.RowCount(), 1);
    EXPECT_FALSE(none.OkEnabled);
    EXPECT_TRUE(host.boxes.shown.empty());
}

TEST_F(NameTest, ANumberShowsOnlyTheTypeListAndTheNumberBox) {
    editor.InsertLine(false, 0, false);
    host.nextBlock = Index("TON");
    auto* ton = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, CoilColumn, 0, 0, 1));
    ASSERT_NE(ton, nullptr);
    ton->Args[1] = {};
    ton->Args[1].kind = defkind::Number;
    ton->Args[1].index = 250;
    // Resetting the argument cleared its accepted kinds too. They are copied back from the block
    // table because the type list is built from them.
    ton->Args[1].types = blocks.entries[size_t(Index("TON"))].args[1].types;
    LadderNameModel m = Ladder(ton);
    // Row 0 is the block itself and the arguments follow from row 1, so row 2 means Args[1]. Row 3
    // below has no argument behind it.
    ASSERT_TRUE(m.FillGrid(defkind::Number, 250, true, nullptr, 2));
    EXPECT_EQ(m.Number, "250");
    EXPECT_TRUE(m.NumberVisible);
    EXPECT_FALSE(m.ListVisible || m.SortBoxVisible || m.FilterBoxVisible || m.AlertVisible);
    EXPECT_EQ(m.Types, (Names{"Constants", "Number"}));
    EXPECT_EQ(m.TypeIndex, 1);
    EXPECT_EQ(m.Height, 138);
    m.FormShow();
    EXPECT_TRUE(m.TypesEnabled) << "two kinds to choose from";

    // An argument row past the block's arguments.
    EXPECT_FALSE(Ladder(ton).FillGrid(defkind::Number, 0, true, nullptr, 3));
    EXPECT_EQ(host.boxes.Lines(), (Names{"OPEN Define|Invalid argument order"}));

    // Screen use: the grid's "NONE" is the number 0.
    NamedAttribute value{"VALUE", {defkind::Number, defkind::Variable, defkind::None}};
    // The name in the grid matches the attribute VALUE although its case differs.
    grid[{0, 4}] = "value";
    grid[{1, 4}] = "NONE";
    LadderNameModel screen(*this);
    // For a screen the offered kinds come from the attribute, in its order and up to None, and the
    // number comes from the grid text, so the 7 passed as index is not what shows.
    ASSERT_TRUE(screen.FillGrid(defkind::Number, 7, false, &value, 4));
    EXPECT_EQ(screen.Number, "0");
    EXPECT_EQ(screen.Types, (Names{"Number", "Variables"}));
    EXPECT_FALSE(screen.LadderMode);
}

TEST_F(NameTest, ATypeChangeRefillsForTheChosenKind) {
    Define(defkind::DigitalInput, 1, "START");
    Define(defkind::Variable, 7, "COUNT");
    LadderNameModel m = Ladder(NewContact(*this));
    ASSERT_TRUE(m.FillGrid(defkind::DigitalInput, 1, true, nullptr, 0));
    // Sets a filter first, so that the empty FilterText after the change proves that switching the
    // kind clears it.
    m.FilterChanged("S");
    // Positions refer to the type list Digital Input, Digital Output, Variables, so 2 is
    // Variables.
    m.TypeChanged(2);
    EXPECT_EQ(m.ChosenKind, defkind::Variable);
    EXPECT_EQ(m.Caption, "Define Variables");
    EXPECT_EQ(Rows(m), (Names{"$M:7|COUNT"}));
    EXPECT_EQ(m.FilterText, "");
    EXPECT_EQ(m.Types.size(), 3u) << "the offered kinds stay";
    // A kind without named entries shows the alert; another kind lists again.
    m.TypeChanged(1);
    EXPECT_TRUE(m.AlertVisible);
    EXPECT_EQ(m.AlertText, "None Digital Output Defined!!");
    m.TypeChanged(0);
    EXPECT_TRUE(m.ListVisible);
    EXPECT_FALSE(m.AlertVisible);
    // The alert for an empty kind shrinks the dialog; going back to a kind with entries must
    // restore the full height and Ok as well.
    EXPECT_EQ(m.Height, 473);
    EXPECT_TRUE(m.OkEnabled);
}

TEST_F(NameTest, OneAcceptedKindGivesTheShortFormExceptForDefineTables) {
    editor.InsertLine(false, 0, false);
    LControl* jump = Insert(ctl::Jump, CoilColumn, 0, 0, 1, {defkind::Label, 1});
    editor.InsertLabelLine();
    editor.RenameLabel(1, "LOOP");
    LadderNameModel m = Ladder(jump);
    m.CompactLayout = true;
    ASSERT_TRUE(m.FillGrid(defkind::Label, 1, true, nullptr, 0));
    // The short form is checked only after FormShow. With a single kind the type list is disabled,
    // the sort and filter boxes go, and the height drops by 49 to 424.
    m.FormShow();
    EXPECT_FALSE(m.TypesEnabled);
    EXPECT_FALSE(m.SortBoxVisible || m.FilterBoxVisible);
    EXPECT_EQ(m.Height, 473 - 49);
    EXPECT_EQ(m.ListTop, 35);

    // A code-block argument that takes only variables keeps its boxes.
    Define(defkind::Variable, 1, "T1");
    host.nextBlock = Index("TON");
    editor.InsertLine(false, 2, false);
    LControl* ton = Insert(ctl::Function, CoilColumn, 2, 0, 1);
    ASSERT_NE(ton, nullptr);
    LadderNameModel arg = Ladder(ton);
    arg.CompactLayout = true;
    // Row 1 is TON's first argument. It accepts one kind as the label jump does, but that kind has
    // a define table, so the boxes and the full height stay.
    ASSERT_TRUE(arg.FillGrid(defkind::Variable, 1, true, nullptr, 1));
    arg.FormShow();
    EXPECT_FALSE(arg.TypesEnabled);
    EXPECT_TRUE(arg.SortBoxVisible && arg.FilterBoxVisible);
    EXPECT_EQ(arg.Height, 473);
}

// ---- The ladder's define picker --------------------------------------------------------

TEST_F(NameTest, PickingWritesTheChoiceIntoTheCellAndTheGrid) {
    // Input and output share the address 12, so the checks after the pick can only hold if the
    // kind chosen in the type list is written along with the index.
    Define(defkind::DigitalInput, 12, "START");
    Define(defkind::DigitalOutput, 12, "MOTOR");
    LControl* contact = NewContact(*this);
    bag.LoadFrom(contact);
    const int row = bag.IndexOf("Def:Name");
    user = [](LadderNameModel& m) {
        m.TypeChanged(1);  // Digital Output
        m.SelectRow(1);
        return kAnswerOk;
    };
    // Inserting the cell may already have marked the diagram, so the flag is cleared to see what
    // the picker itself does.
    editor.Modified = false;
    ASSERT_TRUE(PickDefineForLadder(*this, bag, row));
    EXPECT_EQ(static_cast<FContactLCtrl*>(contact)->Ref, (OperandRef{defkind::DigitalOutput, 12}));
    // The bag's text is the kind's number and the index, while the grid shows the define's name.
    // Both must follow the cell.
    EXPECT_EQ(bag.ValueText(row), "1,12");
    EXPECT_EQ(grid[(std::pair{1, row})], "MOTOR");
    EXPECT_TRUE(editor.Modified);
    EXPECT_EQ(contact->Configured, 1);
    EXPECT_EQ(refreshes, 1);

    // Cancel changes nothing.
    user = [](LadderNameModel&) { return kAnswerCancel; };
    editor.Modified = false;
    EXPECT_FALSE(PickDefineForLadder(*this, bag, row));
    EXPECT_FALSE(editor.Modified);
    EXPECT_EQ(bag.ValueText(row), "1,12");
}

TEST_F(NameTest, PickingLabelsRoutinesAndBlocks) {
    editor.InsertLine(false, 0, false);
    LControl* jump = Insert(ctl::Jump, CoilColumn, 0, 0, 1, {defkind::Label, -1});
    editor.InsertLabelLine();
    editor.InsertLabelLine();
    editor.RenameLabel(1, "FIRST");
    editor.RenameLabel(2, "SECOND");
    static_cast<FLabelLCtrl*>(editor.GetLine(1)->At(0, 1))->Ref.index = 3;  // an id unlike its line
    editor.Labels[0].id = 3;
    user = [](LadderNameModel& m) {
        m.SelectRow(1);
        return kAnswerOk;
    };
    bag.LoadFrom(jump);
    ASSERT_TRUE(PickDefineForLadder(*this, bag, bag.IndexOf("Def:Label")));
    EXPECT_EQ(bag.ValueText(bag.IndexOf("Def:Label")), "10,3") << "the id of the label on the chosen line";
    EXPECT_EQ(grid[(std::pair{1, bag.IndexOf("Def:Label")})], "FIRST");

    editor.InsertLine(false, 3, false);
    LControl* call = Insert(ctl::Call, CoilColumn, 3, 0, 1);
    diagrams = {"Main", "Pump", "Drain"};
    user = [](LadderNameModel& m) {
        // No diagram is active here, so only Main is left out and row 2 is Drain.
        m.SelectRow(2);
        return kAnswerOk;
    };
    bag.LoadFrom(call);
    ASSERT_TRUE(PickDefineForLadder(*this, bag, bag.IndexOf("Def:Routine")));
    EXPECT_EQ(static_cast<FCallLCtrl*>(call)->Id, "Drain");
    EXPECT_EQ(bag.ValueText(bag.IndexOf("Def:Routine")), "11,2");

    host.nextBlock = -1;
    auto* block = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 3, 0, 1));
    ASSERT_NE(block, nullptr);
    user = [](LadderNameModel& m) {
        m.SelectRow(3);  // MODE
        return kAnswerOk;
    };
    bag.LoadFrom(block);
    // Clears what the earlier picks wrote, so the texts found in row 0 afterwards come from this
    // pick.
    grid.clear();
    ASSERT_TRUE(PickDefineForLadder(*this, bag, 0));
    EXPECT_EQ(block->Id, "MODE");
    // Choosing a block sets its argument count along with its name.
    EXPECT_EQ(block->Pcount, 2);
    EXPECT_EQ(grid[(std::pair{0, 0})], "Code Block");
    EXPECT_EQ(grid[(std::pair{1, 0})], "MODE");
}

TEST_F(NameTest, PickerRefusals) {
    editor.InsertLine(false, 0, false);
    host.nextBlock = Index("TON");
    LControl* ton = Insert(ctl::Function, CoilColumn, 0, 0, 1);
    ASSERT_NE(ton, nullptr);
    // The bag as the grid keeps it: the block first, then its arguments.
    bag.LoadFrom(ton);
    // Runs from the end because Delete moves later slots down; going upwards would skip the slot
    // after each deleted one.
    for (int i = bag.Count - 1; i >= 0; --i)
        if (bag.Slots[size_t(i)].GridColour == gridcolour::Hidden) bag.Delete(i);
    ASSERT_EQ(bag.Names, (Names{"Def:Code Block", "P01:Timer", "P02:Preset"}));
    // An argument's name must hold its number as two digits and agree with its row. "P2" breaks
    // the form, and "P01" in row 2 names the wrong argument.
    bag.Names[2] = "P2:Preset";
    EXPECT_FALSE(PickDefineForLadder(*this, bag, 2));
    bag.Names[2] = "P01:Preset";
    EXPECT_FALSE(PickDefineForLadder(*this, bag, 2));
    bag.Names[2] = "P02:Preset";
    // A kind without a define table is named, and nothing opens.
    bag.Slots[1].RefField->kind = defkind::Select;
    EXPECT_FALSE(PickDefineForLadder(*this, bag, 1));
    EXPECT_EQ(host.boxes.Lines(), (Names{"Error|Code Block argument misplaced", "Error|Code Block argument misplaced",
                                         "OPEN Define in Ladder|Select"}));
    EXPECT_EQ(host.boxes.shown[0].icon, DialogIcon::Error);
    EXPECT_TRUE(shown.empty());

    // No constant to choose: the argument names nothing and the grid says so.
    bag.Slots[2].RefField->kind = defkind::Constant;
    bag.Slots[2].RefField->index = 1;
    editor.Modified = false;
    // A false result here is not the same as a cancel: the argument's index becomes -1, the grid
    // shows "?" and the diagram is marked as modified.
    EXPECT_FALSE(PickDefineForLadder(*this, bag, 2));
    EXPECT_TRUE(shown.empty()) << "the dialog is not shown";
    EXPECT_EQ(static_cast<FFunctionLCtrl*>(ton)->Args[1].index, -1);
    EXPECT_EQ(static_cast<FFunctionLCtrl*>(ton)->Ref.index, 200) << "the block stays bound";
    EXPECT_EQ(grid[(std::pair{1, 2})], "?");
    EXPECT_TRUE(editor.Modified);
}

// A coil never names an input or a constant: one read naming an input opens
// on what a coil takes, and a name of an input typed in the filter is said
// and changes nothing.
TEST_F(NameTest, ACoilIsOfferedNoInputAndATypedInputIsSaid) {
    Define(defkind::DigitalInput, 1, "START");
    Define(defkind::DigitalOutput, 1, "MOTOR");
    Define(defkind::Constant, 2, "[5]LIMIT");
    editor.InsertLine(false, 0, false);
    LControl* coil = Insert(ctl::Coil, CoilColumn, 0, 0, 1, {defkind::DigitalOutput, 1});
    ASSERT_NE(coil, nullptr);
    auto* y = static_cast<FCoilLCtrl*>(coil);
    // Written straight into the cell after it was inserted with an output, which gives a coil that
    // names an input.
    y->Ref = {defkind::DigitalInput, 1};
    std::vector<Names> listed;
    // One text for each time the dialog opens, taken from the front: the first pick filters by
    // nothing, the next two name an input and a constant, and the last matches no define.
    std::vector<std::string> typed = {"", "start", " limit ", "nothing"};
    user = [&](LadderNameModel& m) {
        // Taken before the filter is typed, so it records the list as the dialog opened.
        listed.push_back(Rows(m));
        EXPECT_EQ(m.Types, (Names{"Digital Output", "Variables"}));
        m.FilterChanged(typed.front());
        typed.erase(typed.begin());
        // With a typed name that matches no row only the header is left, so Accept finds no entry
        // and the picker has to judge the typed text.
        m.Accept();
        return int(kAnswerOk);
    };
    bag.LoadFrom(coil);
    const int row = bag.IndexOf("Def:Name");
    // Ok on the row it opens with: the output.
    EXPECT_TRUE(PickDefineForLadder(*this, bag, row));
    EXPECT_EQ(y->Ref, (OperandRef{defkind::DigitalOutput, 1}));
    EXPECT_TRUE(host.boxes.shown.empty());
    // The typed names of an input and a constant list nothing: said, nothing changed.
    y->Ref = {defkind::DigitalInput, 1};
    for (int i = 0; i < 2; ++i) {
        // The cell was changed behind the bag's back, so the bag is loaded again before each pick.
        bag.LoadFrom(coil);
        EXPECT_FALSE(PickDefineForLadder(*this, bag, row));
        EXPECT_EQ(y->Ref, (OperandRef{defkind::DigitalInput, 1}));
    }
    // The messages quote the text as typed, without the blanks around it, and add the kind of the
    // define that it matches regardless of case.
    EXPECT_EQ(host.boxes.Lines(),
              (Names{"OPEN Define in Ladder|start (Digital Input) cannot be driven by a coil: a coil drives outputs "
                     "and variables, never an input or a constant.",
                     "OPEN Define in Ladder|limit (Constants) cannot be driven by a coil: a coil drives outputs and "
                     "variables, never an input or a constant."}));
    EXPECT_EQ(listed, (std::vector<Names>(3, Names{"$O:1|MOTOR"})));
    // A name of nothing is no input: no box.
    host.boxes.Clear();
    bag.LoadFrom(coil);
    PickDefineForLadder(*this, bag, row);
    EXPECT_TRUE(host.boxes.shown.empty());
}

// ---- The screen's define picker ------------------------------------------------------

// The screen property grid around the same dialog: its rows are the test's
// grid texts.
class ScreenHost : public ScreenPickHost {
public:
    // Forwards nearly everything to the fixture, so both pickers run on the same defines, grid
    // texts and scripted user. Only the diagram is missing, as a screen has none.
    explicit ScreenHost(NameTest& t) : t_(t) {}
    MessageBoxService& Messages() override { return t_.Messages(); }
    DefineLookups* Lookups() override { return t_.Lookups(); }
    const CodeBlockTable* CodeBlocks() override { return t_.CodeBlocks(); }
    std::vector<std::string> LadderNames() override { return t_.LadderNames(); }
    const LadderEditor* ActiveDiagram() override { return nullptr; }
    std::string ActiveDiagramName() override { return ""; }
    std::string GridText(int col, int row) override { return t_.GridText(col, row); }
    // The dialog comes from the fixture, so its model has the fixture as context and not this
    // host.
    std::unique_ptr<LadderNameDialog> MakeNameDialog() override { return t_.MakeNameDialog(); }
    void SetGridText(int col, int row, const std::string& text) override { t_.SetGridText(col, row, text); }
    int GridRowCount() override { return rows; }
    int rows = 3;

private:
    NameTest& t_;
};

TEST_F(NameTest, TheScreenUseGivesTheChosenKindAndWhatItNames) {
    Define(defkind::Constant, 3, "[7]SEVEN");
    Define(defkind::Variable, 5, "SPEED");
    ScreenHost screen(*this);
    const NamedAttribute value{"VALUE", {defkind::Constant, defkind::Variable, defkind::Number}};
    // Replaces the whole grid with the one row the picker is asked about, row 0.
    grid = {{{0, 0}, "Value"}, {{1, 0}, "NONE"}};
    struct Case {
        int type;             // the entry of the type list chosen
        const char* number;   // typed in the number box
        ScreenNameChoice choice;
    };
    const Case cases[] = {
        {0, "", {defkind::Constant, 3, ""}},  // a constant: its entry
        {1, "", {defkind::Variable, 5, ""}},  // a define: its index
        {2, "42", {defkind::Number, -1, "42"}},
    };
    for (const Case& c : cases) {
        user = [&](LadderNameModel& m) {
            EXPECT_EQ(m.Types, (Names{"Constants", "Variables", "Number"}));
            m.TypeChanged(c.type);
            m.SelectRow(1);
            m.Number = c.number;
            return kAnswerOk;
        };
        const std::optional<ScreenNameChoice> choice = PickScreenName(screen, value, defkind::Constant, -1, 0);
        // Stops the test on an empty result, since the lines below read through the optional.
        ASSERT_TRUE(choice) << c.type;
        EXPECT_EQ(choice->kind, c.choice.kind);
        EXPECT_EQ(choice->index, c.choice.index);
        EXPECT_EQ(choice->number, c.choice.number);
    }
    user = [](LadderNameModel&) { return kAnswerCancel; };
    // Cancel gives an empty optional, which keeps it apart from a choice whose index is -1.
    EXPECT_FALSE(PickScreenName(screen, value, defkind::Variable, -1, 0));
}

}  // namespace
}  // namespace qelmo::laddertest

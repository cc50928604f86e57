// Placement: new lines and label lines, the insertion side, wire runs,
// parallel branches, widening of the other rows, the coil column, the
// refusals, transitions and selection.
#include "laddertest.h"

#include "qelmo/ladder/laddermessages.h"
#include "platform/text.h"

namespace qelmo::laddertest {
namespace {

class Editing : public LadderTest {
protected:
    Editing() { editor.InsertLine(false, 0, false); }
};

TEST_F(Editing, NewLinesAndLabelLines) {
    EXPECT_EQ(Layout(0), " M - - - - -");
    EXPECT_EQ(editor.CursorLine, 0);
    EXPECT_EQ(editor.CursorCol, 1);  // the first wire is selected
    editor.InsertLabelLine();
    EXPECT_EQ(Layout(1), " M L");
    auto* label = static_cast<FLabelLCtrl*>(Cell(1, 0, 1));
    EXPECT_EQ(label->Ref.index, 1);
    EXPECT_EQ(label->Id, "?");
    EXPECT_EQ(label->Configured, 1);
    EXPECT_EQ(editor.LabelSeq, 1);
    EXPECT_EQ(editor.GetLabelName(1), "?");
    EXPECT_EQ(editor.GetLabelName(99), "?");
    EXPECT_EQ(editor.RenameLabel(1, "LOOP"), 0);
    EXPECT_EQ(editor.GetLabelName(1), "LOOP");
    EXPECT_EQ(editor.RenameLabel(7, "X"), -1);
    EXPECT_EQ(editor.Props.Control, label);  // the bag shows the new label
    EXPECT_EQ(editor.GetLine(1)->RowBase, 1);
    ExpectSound();
}

TEST_F(Editing, TheInsertionSideFollowsTheLadderWindow) {
    // Behind the cursor cell (the Ladder window's first state) ...
    LControl* a = Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    LControl* b = Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Col, 1);
    EXPECT_EQ(b->Col, 2);
    // ... or in front of it.
    host.behind = false;
    LControl* c = Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 3});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Col, 1);
    EXPECT_EQ(a->Col, 2);
    // New lines go above the cursor line now, below it before.
    editor.InsertLine(false, -1, false);
    EXPECT_EQ(Cell(1, 0, 1), c);
    host.behind = true;
    editor.SelectPosition(1, 0, 1, false);
    editor.InsertLine(false, -1, false);
    EXPECT_EQ(editor.LineCount(), 3);
    EXPECT_EQ(Layout(2), " M - - - - -");
    EXPECT_EQ(editor.GetLine(2)->RowBase, 2);
    ExpectSound();
}

TEST_F(Editing, AContactOnWiresTakesTheFirstWireOfTheRun) {
    LControl* c = Insert(ctl::Contact, AtCursor, 0, 0, 4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Layout(0), " M C - - - -");
    // A run stops at a cell that is not a wire.
    LControl* d = Insert(ctl::Contact, AtCursor, 0, 0, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Col, 2);
    EXPECT_EQ(Layout(0), " M C C - - -");
    ExpectSound();
}

TEST_F(Editing, ALongTopRowEndingInWiresLosesItsLastColumn) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    for (int i = 0; i < 4; ++i) Insert(ctl::Contact, AtCursor, 0, 0, 1);
    EXPECT_EQ(Layout(0), " M C C C C C -");
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    EXPECT_EQ(Layout(0), " M C C C C C C -");  // a top row always ends with a wire
    ExpectSound();
}

TEST_F(Editing, ParallelBranchesAndTheEdgesOfTheirCells) {
    LControl* x = Insert(ctl::Contact, AtCursor, 0, 0, 1);
    LControl* y = Insert(ctl::Contact, Below, 0, 0, 1);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(Layout(0), " M CC8/0 - - - -\n M C0/D0 . . . .");
    EXPECT_EQ(y->Row, 1);
    // In front of the cell that opens the branch: the new cell opens it.
    host.behind = false;
    LControl* front = Insert(ctl::Contact, AtCursor, 0, 0, 1);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(Layout(0), " M C48/0 C88/0 - - -\n M C0/50 -0/90 . . .");
    // Behind the cell that closes it: the new cell closes it.
    host.behind = true;
    LControl* behind = Insert(ctl::Contact, AtCursor, 0, 0, 2);
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->Col, 3);
    EXPECT_EQ(Layout(0), " M C48/0 C C88/0 - -\n M C0/50 - -0/90 . .");
    ExpectSound();
}

TEST_F(Editing, ContactsBelow) {
    LControl* x = Insert(ctl::Contact, AtCursor, 0, 0, 1);
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    // Below a cell of the bottom row: a row is appended.
    Insert(ctl::Contact, Below, 0, 0, 2);
    EXPECT_EQ(Layout(0), " M C CC8/0 - - -\n M . C0/D0 . . .");
    // Below a cell whose slot in the row below is empty: the slot is filled.
    Insert(ctl::Contact, Below, 0, 0, 1);
    EXPECT_EQ(Layout(0), " M CC8/0 CC8/0 - - -\n M C0/D0 C0/D0 . . .");
    // Below a cell whose slot below is taken: a row is inserted, and the
    // wire to the old row passes through a vertical line.
    Insert(ctl::Contact, Below, 0, 0, 1);
    EXPECT_EQ(Layout(0),
              " M CC8/0 CC8/0 - - -\n M CC8/D0 |C8/D0 . . .\n M C0/D0 C0/D0 . . .");
    ASSERT_EQ(Cell(0, 1, 2)->Type, ctl::VLine);
    // Below a cell over a vertical line: the contact takes the line's place.
    LControl* z = Insert(ctl::Contact, Below, 0, 0, 2);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Row, 1);
    EXPECT_EQ(Layout(0),
              " M CC8/0 CC8/0 - - -\n M CC8/D0 CC8/D0 . . .\n M C0/D0 C0/D0 . . .");
    (void)x;
    ExpectSound();
}

TEST_F(Editing, OtherRowsWidenWhereTheirSegmentEnds) {
    // A two-column branch A B over P Q.
    LControl* a = Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 3});
    EXPECT_EQ(Layout(0), " M C48/0 C88/0 - - -\n M C0/50 -0/90 . . .");
    // Inside the branch, the lower row gets its wire at its segment's end.
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 4});
    EXPECT_EQ(Layout(0), " M C48/0 C C88/0 - -\n M C0/50 - -0/90 . .");
    // Behind the branch, the lower row only gets a gap.
    Insert(ctl::Contact, AtCursor, 0, 0, 4, {0, 5});
    EXPECT_EQ(Layout(0), " M C48/0 C C88/0 C -\n M C0/50 - -0/90 . .");
    Insert(ctl::Contact, AtCursor, 0, 0, 4, {0, 6});
    EXPECT_EQ(Layout(0), " M C48/0 C C88/0 C C -\n M C0/50 - -0/90 . . .");
    (void)a;
    ExpectSound();
}

TEST_F(Editing, AVerticalLineMovesRightUnlessItCarriesTheLeftEdge) {
    // A B over P Q, then a contact below A pushes P Q down behind a vertical line.
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 3});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 4});
    EXPECT_EQ(Layout(0), " M CC8/0 C88/0 - - -\n M C48/D0 |88/90 . . .\n M C0/50 -0/90 . . .");
    // In front of the branch's right column: the line without left edge moves.
    host.behind = false;
    Insert(ctl::Contact, AtCursor, 0, 0, 2, {0, 5});
    EXPECT_EQ(Layout(0), " M CC8/0 C C88/0 - -\n M C48/D0 . |88/90 . .\n M C0/50 - -0/90 . .");
    ExpectSound();

    // B over Q, with a contact below B: the line at the left edge stays.
    editor.InsertLine(false, 1, false);
    Insert(ctl::Contact, AtCursor, 1, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 1, 0, 1, {0, 2});
    host.behind = true;
    Insert(ctl::Contact, AtCursor, 1, 0, 1, {0, 3});
    Insert(ctl::Contact, Below, 1, 0, 2, {0, 4});
    EXPECT_EQ(Layout(1), " M C48/0 CC8/0 - - -\n M |48/50 C88/D0 . . .\n M C0/50 -0/90 . . .");
    host.behind = false;
    Insert(ctl::Contact, AtCursor, 1, 0, 1, {0, 5});
    EXPECT_EQ(Layout(1), " M C48/0 C CC8/0 - -\n M |48/50 . C88/D0 . .\n M C0/50 - -0/90 . .");
    ExpectSound();
}

TEST_F(Editing, TheCoilColumn) {
    LControl* y1 = Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    ASSERT_NE(y1, nullptr);
    EXPECT_EQ(y1->Down, cflag::CoilColumn);
    EXPECT_EQ(y1->Up, cflag::CoilColumn);
    EXPECT_EQ(y1->Col, 6);
    LControl* y2 = Insert(ctl::Coil, CoilColumn, 0, 0, 6, {1, 2});
    ASSERT_NE(y2, nullptr);
    EXPECT_EQ(y1->Down, 0x48);
    EXPECT_EQ(y2->Up, 0x50);
    EXPECT_EQ(y2->Row, 1);
    EXPECT_EQ(Layout(0), " M - - - - - |Y\n M . . . . . |Y");
    // A jump, a call or a return ends a line only where nothing stands yet.
    struct Case {
        int kind;
        const char* message;
    };
    for (Case c : {Case{ctl::Jump, laddermsg::JumpAlone}, {ctl::Call, laddermsg::CallAlone},
                   {ctl::Return, laddermsg::ReturnAlone}}) {
        host.boxes.Clear();
        EXPECT_EQ(Insert(c.kind, CoilColumn, 0, 0, 1), nullptr);
        EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{c.message});
    }
    editor.InsertLine(false, 1, false);
    ASSERT_NE(Insert(ctl::Jump, CoilColumn, 1, 0, 1, {10, 1}), nullptr);
    EXPECT_NE(Insert(ctl::Coil, CoilColumn, 1, 0, 1), nullptr);  // a coil after a jump is accepted
    EXPECT_EQ(editor.GetLine(1)->RowBase, 2);
    // A code block in the coil column is a coil block.
    host.nextBlock = Index("TON");
    auto* block = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, CoilColumn, 1, 0, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Coil, 1);
    EXPECT_EQ(block->Ref.kind, defkind::CoilCodeBlock);
    ExpectSound();
}

TEST_F(Editing, Refusals) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    Insert(ctl::Contact, Below, 0, 0, 1);
    editor.InsertLabelLine();
    struct Case {
        const char* what;
        int kind, flags, line, row, col;
        const char* message;
    };
    const Case cases[] = {
        {"into a label line", ctl::Contact, AtCursor, 1, 0, 1, laddermsg::LabelLine},
        {"coil into a label line", ctl::Coil, CoilColumn, 1, 0, 1, laddermsg::LabelLine},
        {"below a label", ctl::Contact, Below, 1, 0, 1, laddermsg::ContactForBranch},
        {"contact on a coil", ctl::Contact, AtCursor, 0, 0, 6, laddermsg::NotOnCoil},
        {"below a wire", ctl::Contact, Below, 0, 0, 2, laddermsg::ContactForBranch},
        {"below a coil", ctl::Contact, Below, 0, 0, 6, laddermsg::ContactForBranch},
    };
    for (const Case& c : cases) {
        std::string before = Layout(c.line);
        host.boxes.Clear();
        int live = editor.LiveCount();
        EXPECT_EQ(Insert(c.kind, c.flags, c.line, c.row, c.col), nullptr) << c.what;
        EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(Layout(c.line), before) << c.what;
        EXPECT_EQ(editor.LiveCount(), live) << c.what;  // the refused cell is freed
    }
    // A cell of an unknown kind, and a vertical line as the target.
    host.boxes.Clear();
    EXPECT_EQ(editor.InsertCtrl(11, 0, 0, 1, place::After), nullptr);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::InvalidType});
    LControl* v = editor.InsertCtrl(ctl::VLine, 0, 1, 3, place::Replace);
    ASSERT_NE(v, nullptr);
    host.boxes.Clear();
    EXPECT_EQ(editor.InsertCtrl(ctl::Contact, 0, 1, 3, place::Replace), nullptr);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::InvalidPosition});
    host.boxes.Clear();
    EXPECT_EQ(editor.InsertCtrl(ctl::Contact, 0, 1, 4, place::Replace), nullptr);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::ReplaceEmpty});
    EXPECT_EQ(editor.InsertCtrl(ctl::Contact, 0, 1, 4, 0), nullptr);  // no mode: nothing, no message
    EXPECT_EQ(host.boxes.Lines().size(), 1u);
    editor.FreeControl(v, true, true);
    editor.GetLine(0)->Rows[1][3] = nullptr;
    ExpectSound();
}

TEST_F(Editing, PaletteInsertionNeedsASelectionAndNamesTheNewCell) {
    LadderEditor fresh(host);
    fresh.InsertFromMain(ctl::Contact, AtCursor);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::SelectPosition});
    EXPECT_EQ(fresh.LineCount(), 0);

    host.picks = 0;
    LControl* named = Insert(ctl::Contact, AtCursor, 0, 0, 1, {5, 7});
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(host.picks, 1);
    EXPECT_EQ(named->Configured, 1);
    EXPECT_EQ(*CellRef(named), (OperandRef{5, 7}));
    host.name = false;
    LControl* unnamed = Insert(ctl::Contact, AtCursor, 0, 0, 1);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->Configured, 0);
    EXPECT_EQ(host.picks, 2);
}

TEST_F(Editing, TransitionsBindTheirCommandByName) {
    struct Case {
        TransitionButton button;
        int flags;
        const char* name;
    };
    const Case cases[] = {
        {TransitionButton::CoilNT, CoilColumn, "OUT_DOWN"}, {TransitionButton::CoilPT, CoilColumn, "OUT_UP"},
        {TransitionButton::ContNT, AtCursor, "F_TRIG"},     {TransitionButton::ContPT, AtCursor, "R_TRIG"},
        {TransitionButton::ContNTDown, Below, "F_TRIG"},    {TransitionButton::ContPTDown, Below, "R_TRIG"},
    };
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    for (const Case& c : cases) {
        editor.SelectPosition(0, 0, 1, false);
        host.transition = c.button;
        editor.InsertTransition(ctl::Function, c.flags);
        auto* block = static_cast<FFunctionLCtrl*>(editor.SelectedCell());
        ASSERT_EQ(block->Type, ctl::Function) << c.name;
        EXPECT_EQ(block->Id, c.name);
        EXPECT_EQ(block->Configured, 1);
        EXPECT_EQ(editor.Props.IndexOf("P01:" + block->Command()->args[0].name), 4) << c.name;
    }
    // A template without the command leaves the new cell unbound, not bound
    // to whatever command comes first.
    blocks.entries.erase(blocks.entries.begin() + Index("R_TRIG"));
    editor.SelectPosition(0, 0, 1, false);
    host.transition = TransitionButton::ContPT;
    editor.InsertTransition(ctl::Function, AtCursor);
    auto* block = static_cast<FFunctionLCtrl*>(editor.SelectedCell());
    EXPECT_EQ(block->BlockNo, -1);
    EXPECT_EQ(block->Ref.index, -1);
    EXPECT_EQ(block->Id, "");
    ExpectSound();
}

// The largest rung: the editor refuses an insert that would take a line
// beyond the columns or rows the ladder file's reader takes, and a line
// grown to the limit is read back whole.
class Limits : public LadderTest {
protected:
    void Load(const LineShape& shape) {
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(TempFile("big.qld"), OneLineFile(shape), error)) << error;
        host.report.clear();
        editor.ReadLadderFile(project, TempFile("big.qld"));
        ASSERT_EQ(host.report, "");
        ASSERT_EQ(editor.GetLine(0)->Width(), shape.columns);
        ASSERT_EQ(editor.GetLine(0)->RowCount(), shape.rows);
        host.boxes.Clear();
    }
    // Writes the diagram and reads it back: what the reader reports.
    std::string RoundTrip() {
        EXPECT_TRUE(editor.WriteLadderFile(project, TempFile("again.qld")));
        LadderEditor again(host);
        host.report.clear();
        again.ReadLadderFile(project, TempFile("again.qld"));
        return host.report;
    }
};

TEST_F(Limits, AnInsertBeyondTheLargestRungIsRefused) {
    const std::string wide = "This line is full! A rung has at most 4096 columns.";
    const std::string tall = "This line is full! A rung has at most 256 rows.";
    struct Case {
        const char* what;
        LineShape shape;
        int flags, row, col;
        bool behind;
        const std::string* refusal;  // null: placed
        int columnsAfter, rowsAfter;
    };
    const Case cases[] = {
        {"behind the last contact at 4095", {4095, 1, 1}, AtCursor, 0, 4093, true, nullptr, 4096, 1},
        {"behind the last contact at 4096", {4096, 1, 1}, AtCursor, 0, 4094, true, &wide, 4096, 1},
        {"in front of a contact at 4096", {4096, 1, 1}, AtCursor, 0, 5, false, &wide, 4096, 1},
        // Dropped on the last wire it takes the wire's place, and a new wire follows it.
        {"on the last wire at 4095", {4095, 1, 1}, AtCursor, 0, 4094, true, nullptr, 4096, 1},
        {"on the last wire at 4096", {4096, 1, 1}, AtCursor, 0, 4095, true, &wide, 4096, 1},
        // A row that ends with two plain wires gives one back.
        {"before two plain wires at 4096", {4096, 1, 1, 2}, AtCursor, 0, 4093, true, nullptr, 4096, 1},
        {"in a lower row at 4096", {4096, 2, 2, 1, true}, AtCursor, 1, 3, true, &wide, 4096, 2},
        {"a coil at 256 coils", {8, 256, 256}, CoilColumn, 0, 1, true, &tall, 8, 256},
        {"a coil at 255 coils", {8, 255, 255}, CoilColumn, 0, 1, true, nullptr, 8, 256},
        {"a branch below at 256 rows", {8, 256, 256, 1, true}, Below, 0, 1, true, &tall, 8, 256},
        {"a branch below at 255 rows", {8, 255, 255, 1, true}, Below, 0, 1, true, nullptr, 8, 256},
        // The new branch row pushes a row of wires below the coils, where it goes.
        {"a branch below over wires at 256 rows", {8, 256, 256}, Below, 0, 1, true, nullptr, 8, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (editor.LineCount() > 0) editor.DeleteLine(0, true);
        Load(c.shape);
        if (HasFatalFailure()) return;
        host.behind = c.behind;
        LControl* placed = Insert(c.flags == CoilColumn ? ctl::Coil : ctl::Contact, c.flags, 0, c.row, c.col);
        EXPECT_EQ(placed != nullptr, c.refusal == nullptr);
        EXPECT_EQ(host.boxes.Lines(), c.refusal ? std::vector<std::string>{*c.refusal} : std::vector<std::string>{});
        EXPECT_EQ(editor.GetLine(0)->Width(), c.columnsAfter);
        EXPECT_EQ(editor.GetLine(0)->DisplayRows(), c.rowsAfter);
        EXPECT_EQ(CheckLadderDiagram(editor), "");
        EXPECT_EQ(RoundTrip(), "");
    }
}

TEST_F(Editing, SelectionAndPictures) {
    LControl* c = Insert(ctl::Contact, AtCursor, 0, 0, 1);
    LControl* y = Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    ASSERT_TRUE(c && y);
    EXPECT_EQ(editor.SelectPosition(0, 0, 6, false), y);
    EXPECT_EQ(host.position, "1 , 1 - 6");
    EXPECT_EQ(editor.CursorRow, 0);
    EXPECT_EQ(editor.CursorCol, 6);
    EXPECT_EQ(editor.SelectPosition(0, 0, 0, false), nullptr);  // the margin is never selected
    EXPECT_EQ(editor.SelectPosition(0, 1, 1, false), nullptr);
    EXPECT_EQ(editor.SelectPosition(3, 0, 1, false), nullptr);
    EXPECT_EQ(editor.SelectPosition(0, 0, 7, false), nullptr);
    EXPECT_EQ(editor.ControlFromPicture(c->Picture, true), c);
    EXPECT_EQ(editor.CursorCol, 1);
    EXPECT_EQ(editor.ControlFromPicture(y->Picture, true), y);
    EXPECT_EQ(editor.CursorRow, -1);
    EXPECT_EQ(editor.CursorCol, 6);
    CellPicture stray;
    EXPECT_EQ(editor.ControlFromPicture(&stray, false), nullptr);
    EXPECT_EQ(editor.ControlFromPicture(nullptr, false), nullptr);
    // A stale name still finds its cell.
    c->Picture->Name = "L9R9C9F1_1";
    EXPECT_EQ(editor.ControlFromPicture(c->Picture, false), c);
}

}  // namespace
}  // namespace qelmo::laddertest

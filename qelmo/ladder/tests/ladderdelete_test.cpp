// Deletion: cells with the closing of their gap, branches, coils, lines and
// label lines, and the refusals.
#include "laddertest.h"

#include "qelmo/ladder/laddermessages.h"

namespace qelmo::laddertest {
namespace {

// The tests start from one empty line, a margin and five wires, and build their rungs with Insert.
// In a layout the two hex numbers behind a cell are its Down and Up flags: CC8/0 is a contact
// joined to the row below, C0/D0 one joined to the row above. A dot is an empty slot.
class Deleting : public LadderTest {
protected:
    Deleting() { editor.InsertLine(false, 0, false); }

    // Selects the cell and runs the Delete command.
    void Delete(int line, int row, int col) {
        // DeleteSelection takes whatever is selected, so the position must be selected first. A
        // fatal assertion leaves only this helper, not the calling test: a bad position skips the
        // deletion and the test goes on to its own checks.
        ASSERT_NE(editor.SelectPosition(line, row, col, false), nullptr);
        editor.DeleteSelection();
    }
};

TEST_F(Deleting, AContactInASeriesRowClosesTheGap) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, AtCursor, 0, 0, 2, {0, 3});
    ASSERT_EQ(Layout(0), " M C C C - -");
    host.boxes.Clear();
    Delete(0, 0, 1);
    EXPECT_EQ(Layout(0), " M C C - - -");
    EXPECT_EQ(*CellRef(Cell(0, 0, 1)), (OperandRef{0, 2}));
    EXPECT_EQ(*CellRef(Cell(0, 0, 2)), (OperandRef{0, 3}));
    EXPECT_TRUE(host.boxes.Lines().empty());
    EXPECT_TRUE(editor.Modified);
    ExpectSound();
}

TEST_F(Deleting, AWireOrALabelDeletesItsLineAfterTheQuestion) {
    editor.InsertLabelLine();
    editor.InsertLine(false, 2, false);
    Insert(ctl::Jump, CoilColumn, 2, 0, 1, {10, 1});
    ASSERT_EQ(editor.LineCount(), 3);
    host.boxes.Clear();
    host.boxes.answers = {kAnswerCancel};
    Delete(1, 0, 1);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Delete line 2?"});
    EXPECT_EQ(host.boxes.shown[0].buttons, DialogButtons::OkCancel);
    EXPECT_EQ(editor.LineCount(), 3);  // Cancel keeps it
    host.boxes.answers = {kAnswerOk};
    Delete(1, 0, 1);
    EXPECT_EQ(editor.LineCount(), 2);
    EXPECT_TRUE(editor.Labels.empty());
    // The jump keeps the id of the label that is gone.
    EXPECT_EQ(static_cast<FJumpLCtrl*>(Coil(1, 0))->Ref.index, 1);
    EXPECT_EQ(editor.GetLine(1)->RowBase, 1);
    Delete(0, 0, 3);
    EXPECT_EQ(editor.LineCount(), 1);
    host.boxes.Clear();
    Delete(0, 0, 1);
    // The last line is refused without a question: the message is the only box shown and the line
    // stays.
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::DiagramEmpty});
    EXPECT_EQ(editor.LineCount(), 1);
    ExpectSound();
}

TEST_F(Deleting, CoilsCloseUpAndTakeTheirRowsAlong) {
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 2});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 3});
    ASSERT_EQ(Layout(0), " M - - - - - |Y\n M . . . . . |Y\n M . . . . . |Y");
    // The line has the columns 0 to 5, so its coils are addressed at column 6. The third coil
    // moves up into row 1, and the row it left, holding nothing else, goes.
    Delete(0, 1, 6);
    EXPECT_EQ(Layout(0), " M - - - - - |Y\n M . . . . . |Y");
    EXPECT_EQ(*CellRef(Coil(0, 1)), (OperandRef{1, 3}));
    EXPECT_EQ(editor.SelectedCell(), Coil(0, 1));  // the coil that took the place
    EXPECT_EQ(Coil(0, 0)->Down, 0x48);
    EXPECT_EQ(Coil(0, 1)->Up, 0x50);
    Delete(0, 1, 6);
    EXPECT_EQ(Layout(0), " M - - - - - |Y");
    EXPECT_EQ(Coil(0, 0)->Down, cflag::CoilColumn);
    Delete(0, 0, 6);
    EXPECT_EQ(Layout(0), " M - - - - -");
    EXPECT_EQ(editor.SelectedCell(), Cell(0, 0, 5));  // the last cell of the top row
    ExpectSound();
}

TEST_F(Deleting, AVerticalLineCannotBeRemoved) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    Insert(ctl::Contact, Below, 0, 0, 2);
    Insert(ctl::Contact, Below, 0, 0, 1);
    // Row 1 already has a contact in column 1 by now, so a new row is pushed in between. Column 2
    // has no contact for it, and the join from row 0 to the old row passes through a vertical line
    // at row 1, column 2.
    Insert(ctl::Contact, Below, 0, 0, 1);
    LControl* v = Cell(0, 1, 2);
    ASSERT_EQ(v->Type, ctl::VLine);
    std::string before = Layout(0);
    host.boxes.Clear();
    EXPECT_FALSE(editor.DeleteControl(v, 1, 2, false, true));
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::CannotRemove});
    EXPECT_EQ(Layout(0), before);
    ExpectSound();
}

TEST_F(Deleting, TheOnlyCellOfABranchRowTakesTheRowAlong) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1);
    Insert(ctl::Contact, Below, 0, 0, 1);
    ASSERT_EQ(Layout(0), " M CC8/0 - - - -\n M C0/D0 . . . .");
    Delete(0, 1, 1);
    EXPECT_EQ(Layout(0), " M C - - - -");
    ExpectSound();

    // Unless a coil needs the row: then only the cell goes.
    Insert(ctl::Contact, Below, 0, 0, 1);
    Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    // The second coil lands in row 1, which the branch already opened; that is what keeps the row
    // when its contact goes.
    Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    Delete(0, 1, 1);
    EXPECT_EQ(Layout(0), " M C - - - - |Y\n M . . . . . |Y");
    ExpectSound();
}

TEST_F(Deleting, TheUpperCellOfABranchMakesWayForTheOneBelow) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 2});
    Delete(0, 0, 1);
    EXPECT_EQ(Layout(0), " M C - - - -");
    EXPECT_EQ(*CellRef(Cell(0, 0, 1)), (OperandRef{0, 2}));
    ExpectSound();

    // With two rows below, the rows move up one and the branch stays.
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 3});
    Insert(ctl::Contact, Below, 0, 1, 1, {0, 4});
    ASSERT_EQ(Layout(0), " M CC8/0 - - - -\n M CC8/D0 . . . .\n M C0/D0 . . . .");
    // The middle contact was joined both ways, C8/D0. As the new top cell it keeps Down and loses
    // Up, giving C8/0.
    Delete(0, 0, 1);
    EXPECT_EQ(Layout(0), " M CC8/0 - - - -\n M C0/D0 . . . .");
    EXPECT_EQ(*CellRef(Cell(0, 0, 1)), (OperandRef{0, 3}));
    EXPECT_EQ(*CellRef(Cell(0, 1, 1)), (OperandRef{0, 4}));
    ExpectSound();
}

TEST_F(Deleting, TheRightEndOfAWiderBranchBecomesAWire) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 3});
    Insert(ctl::Contact, AtCursor, 0, 1, 2, {0, 4});
    ASSERT_EQ(Layout(0), " M C48/0 C88/0 - - -\n M C0/50 C0/90 . . .");
    // The contact sits at the branch's right edge, and the lower row still has {0, 4} in that
    // column. A wire takes its place and keeps the flag 88, or the branch would have no closing
    // edge above.
    Delete(0, 0, 2);
    EXPECT_EQ(Layout(0), " M C48/0 -88/0 - - -\n M C0/50 C0/90 . . .");
    ExpectSound();
    // The lower segment's first cell goes: the cell behind it moves left and
    // the column of wires that closed the branch goes, the line keeping its width.
    Delete(0, 1, 1);
    // One column now both opens and closes the branch, so the edge flags combine: 48 and 88 give
    // C8 above, 50 and 90 give D0 below.
    EXPECT_EQ(Layout(0), " M CC8/0 - - - -\n M C0/D0 . . . .");
    EXPECT_EQ(*CellRef(Cell(0, 1, 1)), (OperandRef{0, 4}));
    ExpectSound();
    Delete(0, 1, 1);
    EXPECT_EQ(Layout(0), " M C - - - -");
    ExpectSound();
}

TEST_F(Deleting, AWireJoinedToNothingTakesItsColumnAlong) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, AtCursor, 0, 0, 2, {0, 3});
    Insert(ctl::Contact, AtCursor, 0, 0, 3, {0, 4});
    Insert(ctl::Contact, Below, 0, 0, 3, {0, 5});
    Insert(ctl::Contact, AtCursor, 0, 0, 3, {0, 6});
    ASSERT_EQ(Layout(0), " M C C C48/0 C88/0 C -\n M . . C0/50 -0/90 . .");
    // The lower row is empty at column 2, so nothing holds the column. It goes from both rows and
    // the line shrinks from seven columns to six, the branch keeping its flags.
    Delete(0, 0, 2);
    EXPECT_EQ(Layout(0), " M C C48/0 C88/0 C -\n M . C0/50 -0/90 . .");
    ExpectSound();
}

TEST_F(Deleting, TheLastLineLeavesNoIdleRowsBehind) {
    Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    editor.InsertLine(false, 1, false);
    // An idle row below the coils, as an older editor could leave it.
    LadderLine& first = *editor.Lines[0];
    editor.FreeControl(first.Coils[1], true, true);
    first.Coils.pop_back();
    editor.RelayoutLines(0);
    ASSERT_EQ(Layout(0), " M - - - - - |Y\n M . . . . .");
    editor.DeleteLine(1, false);
    EXPECT_EQ(editor.LineCount(), 1);
    EXPECT_EQ(Layout(0), " M - - - - - |Y");
    // The first coil was joined to the one taken out by hand above. Its Down flag is put back to
    // that of a lone coil before the whole diagram is checked.
    first.Coils[0]->Down = cflag::CoilColumn;
    ExpectSound();
}

}  // namespace
}  // namespace qelmo::laddertest

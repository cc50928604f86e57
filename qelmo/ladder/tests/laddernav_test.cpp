// Moving through a diagram: the cursor moves of the keys and the wheel, the
// scroll ranges with their kept maximum, and bringing a cell into view.
//
// The diagram (BuildConveyor), width 6, coils in column 6:
//   line 0  M START /STOP - - - | MOTOR      line 2  M SENSOR - - - - | GOTO LOOP
//           M MOTOR  -    . . .              line 3  M LABEL LOOP
//   line 1  M SENSOR - - - -    | S LAMP     line 4  M /START - - - - | /MOTOR
//           M .      . . . .    | R ALARM
#include "laddertest.h"

#include "qelmo/ladder/laddernav.h"

namespace qelmo::laddertest {
namespace {

class Navigation : public LadderTest {
protected:
    Navigation() { BuildConveyor(*this); }
    std::string Selected() const {
        const LControl* c = editor.SelectedCell();
        return c ? std::to_string(c->Line) + "/" + std::to_string(c->Row) + "/" + std::to_string(c->Col) : "none";
    }
};

TEST_F(Navigation, CursorMoves) {
    struct Row {
        int line, row, col;
        NavKey key;
        const char* to;
    };
    const Row rows[] = {
        // Up lands on the top row of the line above, not on its bottom row.
        {1, 0, 2, NavKey::Up, "0/0/2"},
        {0, 1, 1, NavKey::Up, "0/0/1"},
        {0, 0, 1, NavKey::Up, "0/0/1"},  // nothing above line 0
        {1, 0, 6, NavKey::Up, "0/0/6"},  // from a coil: the last coil above
        {1, 1, 6, NavKey::Up, "1/0/6"},
        {4, 0, 3, NavKey::Up, "3/0/1"},  // a label line: its last contact column
        // Down through an empty slot to the next line; along the coil column.
        {0, 0, 3, NavKey::Down, "1/0/3"},
        {0, 1, 1, NavKey::Down, "1/0/1"},
        {1, 0, 6, NavKey::Down, "1/1/6"},
        {1, 1, 6, NavKey::Down, "2/0/6"},
        {2, 0, 6, NavKey::Down, "3/0/1"},  // no coil below: the label
        {3, 0, 1, NavKey::Down, "4/0/1"},
        {4, 0, 1, NavKey::Down, "4/0/1"},  // nothing past the last line
        {4, 0, 6, NavKey::Down, "4/0/6"},
        // Left from the coil column goes to the last contact column of the same row.
        {0, 0, 6, NavKey::Left, "0/0/5"},
        {1, 1, 6, NavKey::Left, "1/0/5"},  // an empty slot: up a row
        {0, 0, 1, NavKey::Left, "0/0/1"},
        {0, 1, 2, NavKey::Left, "0/1/1"},
        // Right into the coil column; a coil's right neighbour is itself.
        {0, 0, 5, NavKey::Right, "0/0/6"},
        {0, 0, 6, NavKey::Right, "0/0/6"},
        {0, 1, 2, NavKey::Right, "0/0/3"},  // an empty slot: up a row
        {0, 1, 1, NavKey::Right, "0/1/2"},
        {3, 0, 1, NavKey::Right, "3/0/1"},  // a label line has no coil column
        {1, 1, 6, NavKey::Home, "1/0/1"},
        {3, 0, 1, NavKey::Home, "3/0/1"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(editor.SelectPosition(r.line, r.row, r.col, false)) << r.line << "/" << r.row << "/" << r.col;
        MoveCursor(editor, r.key);
        EXPECT_EQ(Selected(), r.to) << "from " << r.line << "/" << r.row << "/" << r.col << " key " << int(r.key);
    }
    // From a given place instead of the cursor: the search's way of selecting a match.
    EXPECT_NE(MoveCursor(editor, NavKey::Down, 1, 0, 6), nullptr);
    EXPECT_EQ(Selected(), "1/1/6");
    EXPECT_NE(MoveCursor(editor, NavKey::Down, 0, -1, 1), nullptr);
    EXPECT_EQ(Selected(), "0/0/1");
}

TEST_F(Navigation, NothingMovesWithoutASelection) {
    editor.FreeControl(editor.SelectedCell(), false, false);
    EXPECT_EQ(MoveCursor(editor, NavKey::Home), nullptr);
    EXPECT_EQ(MoveCursor(editor, NavKey::Down, 0, 0, 1), nullptr);
    EXPECT_EQ(editor.SelectedCell(), nullptr);
}

TEST_F(Navigation, CellAtAPlace) {
    EXPECT_EQ(CellAtPlace(editor, 0, 0, 1), Cell(0, 0, 1));
    EXPECT_EQ(CellAtPlace(editor, 0, 0, 6), Coil(0, 0));
    EXPECT_EQ(CellAtPlace(editor, 0, 0, 9), Coil(0, 0)) << "past the width: the row's coil";
    EXPECT_EQ(CellAtPlace(editor, 0, 1, 6), nullptr) << "row 1 has no coil";
    EXPECT_EQ(CellAtPlace(editor, 0, 1, 4), nullptr);
    EXPECT_EQ(CellAtPlace(editor, 9, 0, 1), nullptr);
    EXPECT_EQ(CellAtPlace(editor, 0, -1, 1), nullptr);
}

TEST(ScrollRanges, GrowOnlyAndKeepTheirMaximum) {
    struct Row {
        const char* what;
        int client, range, position, need, kept;
        int newRange, newKept;
        bool changed;
    };
    const Row rows[] = {
        {"the client covers the need", 500, 0, 0, 400, 0, 0, 0, false},
        {"the range left covers it", 300, 1000, 100, 800, 1000, 1000, 1000, false},
        {"grows to the need", 300, 0, 0, 800, 0, 800, 800, true},
        {"a larger kept maximum wins", 300, 0, 0, 800, 2000, 2000, 2000, true},
        {"the position counts", 300, 500, 400, 800, 500, 1200, 1200, true},
    };
    for (const Row& r : rows) {
        ScrollAxis axis{r.range, r.position, false};
        int kept = r.kept;
        EXPECT_EQ(GrowScrollRange(axis, r.client, r.need, kept), r.changed) << r.what;
        EXPECT_EQ(axis.range, r.newRange) << r.what;
        EXPECT_EQ(kept, r.newKept) << r.what;
        EXPECT_EQ(axis.visible, r.changed || r.newKept != r.kept) << r.what;
    }
}

TEST(ScrollRanges, TheNeedsOfACell) {
    ScrollMaximum kept;
    ScrollView view;
    view.clientWidth = 400;
    view.clientHeight = 300;
    // Column 5 of line 2, row 1: 96 * 5 + 60 across, (2 + 1) * 51 + 200 down.
    EXPECT_TRUE(EnsureScrollRange(view, kept, {0, 0, 96, 51}, 2, 1, 5));
    EXPECT_EQ(view.h.range, 540);
    EXPECT_EQ(view.v.range, 353);
    // Without place: from the picture's right and bottom edges.
    EXPECT_TRUE(EnsureScrollRange(view, kept, {700, 400, 96, 51}, -1, -1, -1));
    EXPECT_EQ(view.h.range, 856);
    EXPECT_EQ(view.v.range, 702);
    // A later, smaller diagram: its own need is less, the kept maximum stays.
    ScrollView small;
    small.clientWidth = 400;
    small.clientHeight = 300;
    EXPECT_TRUE(EnsureScrollRange(small, kept, {0, 0, 96, 51}, 3, 0, 5));
    EXPECT_EQ(small.h.range, 856);
    EXPECT_EQ(small.v.range, 702);
    ScrollView covered;
    covered.clientWidth = 900;
    covered.clientHeight = 800;
    EXPECT_FALSE(EnsureScrollRange(covered, kept, {0, 0, 96, 51}, 3, 0, 5)) << "the client covers both needs";
    EXPECT_EQ(covered.v.range, 0);
}

TEST_F(Navigation, TheNeedsOfAPlacement) {
    // Line 0: its first coil ends at 5 * 96 + 30 + 96; the last line's coil ends at 6 * 51 + 4 * 4 + 51.
    DiagramNeed need = PlacementNeed(editor, 0);
    EXPECT_EQ(need.width, 606 + 60);
    EXPECT_EQ(need.height, 373 + 111);
    // The label line has no coil: its label, 192 wide, is the last cell of row 0.
    EXPECT_EQ(PlacementNeed(editor, 3).width, 30 + 192 + 60);
    ScrollView view;
    view.clientWidth = 700;
    view.clientHeight = 300;
    EXPECT_TRUE(GrowToPlacementNeed(view, need));
    EXPECT_EQ(view.h.range, 0) << "the client covers the width";
    EXPECT_EQ(view.v.range, 484);
    EXPECT_FALSE(GrowToPlacementNeed(view, {100, 100})) << "ranges never shrink";
}

TEST(KeepWithinDiagram, TheViewStaysOnTheDiagram) {
    // One direction at a time: the other has a client that covers its extent.
    struct Row {
        const char* what;
        int client, range, position, extent;
        int newRange, newPosition;
        bool changed;
    };
    const Row rows[] = {
        {"the client covers the diagram: its top left shows", 620, 0, 220, 484, 0, 0, true},
        {"a range kept from a larger diagram: not past the end", 300, 2000, 1500, 484, 2000, 184, true},
        {"rows went at the end: back to the last rows", 300, 800, 500, 484, 800, 184, true},
        {"the diagram stays reachable", 300, 0, 0, 484, 484, 0, true},
        {"before the start", 300, 484, -20, 484, 484, 0, true},
        {"a view on the diagram stays", 300, 484, 100, 484, 484, 100, false},
        {"at the end already", 300, 484, 184, 484, 484, 184, false},
    };
    for (const Row& r : rows) {
        for (bool across : {true, false}) {
            ScrollView view;
            ScrollAxis& axis = across ? view.h : view.v;
            (across ? view.clientWidth : view.clientHeight) = r.client;
            (across ? view.clientHeight : view.clientWidth) = 1000;
            axis = {r.range, r.position, false};
            const DiagramNeed extent = across ? DiagramNeed{r.extent, 900} : DiagramNeed{900, r.extent};
            EXPECT_EQ(KeepWithinDiagram(view, extent), r.changed) << r.what;
            EXPECT_EQ(axis.range, r.newRange) << r.what;
            EXPECT_EQ(axis.position, r.newPosition) << r.what;
            const ScrollAxis& other = across ? view.v : view.h;
            EXPECT_EQ(other.range, 0) << r.what;
            EXPECT_EQ(other.position, 0) << r.what;
        }
    }
}

TEST_F(Navigation, TheExtentFollowsTheLines) {
    // The widest line's coil ends at 606, the last line's coil at 373.
    DiagramNeed extent = DiagramExtent(editor);
    EXPECT_EQ(extent.width, 606 + 60);
    EXPECT_EQ(extent.height, 373 + 111);
    // A line added at the end reaches further down; the view is told.
    host.layouts = 0;
    editor.InsertLine(false, editor.LineCount(), false);
    EXPECT_GT(host.layouts, 0);
    const int longer = DiagramExtent(editor).height;
    EXPECT_EQ(longer, 373 + 4 + 55 + 111) << "a margin is 55 high";
    // Deleting it, and then the line before it, shortens the diagram again.
    host.layouts = 0;
    editor.DeleteLine(editor.LineCount() - 1, true);
    EXPECT_GT(host.layouts, 0) << "a last line that goes";
    EXPECT_EQ(DiagramExtent(editor).height, extent.height);
    editor.DeleteLine(editor.LineCount() - 1, true);
    EXPECT_LT(DiagramExtent(editor).height, extent.height);
    ScrollView view;
    view.clientWidth = 400;
    view.clientHeight = 300;
    view.v = {longer, longer - 300, true};
    KeepWithinDiagram(view, DiagramExtent(editor));
    EXPECT_EQ(view.v.position, DiagramExtent(editor).height - 300);
    EXPECT_EQ(view.v.range, longer) << "ranges only grow";
}

TEST(IntoView, TheScrollThatShowsAPicture) {
    struct Row {
        ClientRect picture;
        int dx, dy;
    };
    const Row rows[] = {
        {{10, 10, 96, 51}, 0, 0},
        {{10, 400, 96, 51}, 0, 31},   // below: by what sticks out
        {{10, -20, 96, 51}, 0, -20},  // above: by its offset
        {{900, 10, 96, 51}, 46, 0},
        {{-10, 10, 96, 51}, -10, 0},
        {{0, 0, 96, 51}, 0, 0},
    };
    for (const Row& r : rows) {
        ScrollDelta d = IntoViewDelta(r.picture, 950, 420);
        EXPECT_EQ(d.dx, r.dx) << r.picture.left << "," << r.picture.top;
        EXPECT_EQ(d.dy, r.dy) << r.picture.left << "," << r.picture.top;
    }
    EXPECT_EQ(IntoViewDelta({0, 0, 96, 51}, 950, 40).dy, 11) << "taller than the client";
}

}  // namespace
}  // namespace qelmo::laddertest

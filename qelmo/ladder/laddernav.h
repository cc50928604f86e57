// Moving through a diagram without a widget: the cursor moves of the arrow
// keys, Home and the wheel (`MoveCursor`), and the arithmetic of the Ladder
// window's scroll bars: ranges that only grow, one kept maximum per direction
// shared by every diagram of the window, and the scroll that brings the
// selected cell into view.
//
// Cell pictures hold their place on the whole drawing surface (the editor's
// own scroll positions stay 0); the window scrolls the surface and passes
// client coordinates (surface place minus scroll position) where a rule
// speaks of them.
#pragma once

#include "qelmo/ladder/laddercells.h"

namespace qelmo {

class LadderEditor;

enum class NavKey { Home, Up, Down, Left, Right };

// The cell at a place: the slot of that row and column when the column lies
// inside the width of row 0, else the row's coil; null for an empty slot or a
// place outside the diagram.
LControl* CellAtPlace(const LadderEditor& editor, int line, int row, int col);

// `TLadderEditForm::MoveCursor`: one move from the cursor (line -1) or from
// the given place. Nothing happens while no cell is selected. An empty slot
// or a vertical wire at the candidate place continues the move from there;
// the cell found is selected (keep flag set). Returns the cell selected, or
// null when the move found none (the selection is then unchanged).
LControl* MoveCursor(LadderEditor& editor, NavKey key, int line = -1, int row = 0, int col = 0);

// One scroll bar: the extent of what it scrolls (`Range`, as the form's
// scroll bars count it) and the position of the client's left or top edge.
struct ScrollAxis {
    int range = 0;
    int position = 0;
    bool visible = false;
};

// The largest range each direction needed so far; one for the whole window,
// so that a small diagram opened after a large one keeps the large range.
struct ScrollMaximum {
    int width = 0;
    int height = 0;
};

struct ScrollView {
    ScrollAxis h;
    ScrollAxis v;
    int clientWidth = 0;
    int clientHeight = 0;
};

// A cell's picture in client coordinates.
struct ClientRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// `TLadderEditForm::EnsureScrollRange` for one direction: when the client
// does not cover `need` and neither does what is left of the range past the
// position, the kept maximum rises to position + need and becomes the range.
// True when the range changed.
bool GrowScrollRange(ScrollAxis& axis, int client, int need, int& keptMaximum);

// `EnsureScrollRange` (cell, line, row, column): the needs of a placed cell
// (column -1: from the picture's right edge; line -1: from its bottom edge).
// True when a range changed.
bool EnsureScrollRange(ScrollView& view, ScrollMaximum& kept, const ClientRect& picture, int line, int row,
                       int col);

// The needs of a diagram after a placement: the right edge of a line's first
// coil (without coils, of the last cell of its row 0) + 60 across, and the
// bottom of the last line's bottom cell + 111 down (surface coordinates).
struct DiagramNeed {
    int width = 0;
    int height = 0;
};
DiagramNeed PlacementNeed(const LadderEditor& editor, int line);
// A range below a need the client does not cover becomes that need; true
// when one changed.
bool GrowToPlacementNeed(ScrollView& view, const DiagramNeed& need);

// The extent of the whole diagram on the surface: the widest line's
// placement need across and the last line's need down, the room a placement
// grows the ranges to.
DiagramNeed DiagramExtent(const LadderEditor& editor);

// Keeps the view on the diagram after a scroll or a change of its lines: a
// direction the client does not cover gets a range of at least the extent
// (the whole diagram stays reachable; ranges still only grow), and each
// position stays between 0 and the extent less the client, so that nothing
// scrolls the diagram out of the view or leaves the view past its end (a
// diagram the client covers shows from its top left corner). True when a
// range or a position changed.
bool KeepWithinDiagram(ScrollView& view, const DiagramNeed& extent);

// Bringing a selected cell into view: the change of the scroll positions that
// shows the picture (0 when it is shown already). A picture below or right of
// the client scrolls by what sticks out; one above or left by its offset.
struct ScrollDelta {
    int dx = 0;
    int dy = 0;
};
ScrollDelta IntoViewDelta(const ClientRect& picture, int clientWidth, int clientHeight);

}  // namespace qelmo

/*
 * Finds the cell a navigation key leads to and works out scroll ranges and positions from plain
 * numbers. A cursor move takes one first step from its start place, then steps on past empty slots
 * and vertical wires until a cell turns up, which the editor then selects. The scroll functions
 * change only the structures passed to them and report whether something changed. Diagram sizes
 * are read from the cells' pictures, so the pictures must be placed before an extent is taken.
 */
#include "qelmo/ladder/laddernav.h"

#include "qelmo/ladder/laddereditor.h"

#include <algorithm>

namespace qelmo {

namespace {

struct Place {
    int line = 0;
    int row = 0;
    int col = 0;
};

// A place whose row lies in the coil column of its line.
bool InCoilColumn(const LadderLine& l, int col) { return col >= l.Width(); }

// Where a line is entered from another: row 0 at that column when it lies
// inside the line, else its coil `coil` (its last contact column without one).
Place EnterLine(const LadderLine& l, int lineNo, int col, int coil) {
    // With width 8 and two coils, column 3 gives row 0, column 3. Column 8 gives a coil instead:
    // index 1 for `coil` -1, index 0 for `coil` 0.
    if (col < l.Width()) return {lineNo, 0, col};
    if (l.CoilCount() > 0) return {lineNo, coil < 0 ? l.CoilCount() - 1 : coil, l.Width()};
    return {lineNo, 0, l.Width() - 1};
}

// The first step of a move; false when there is none.
bool FirstStep(const LadderEditor& ed, NavKey key, Place& p) {
    const LadderLine* l = ed.GetLine(p.line);
    if (!l) return false;
    switch (key) {
        case NavKey::Home: p = {p.line, 0, 1}; return true;
        case NavKey::Up:
            if (p.row > 0) {
                --p.row;
                return true;
            }
            if (p.line == 0) return false;
            // Up from the top row lands on the top row of the line above.
            p = EnterLine(*ed.GetLine(p.line - 1), p.line - 1, p.col, -1);
            return true;
        case NavKey::Down: {
            const LadderLine* next = ed.GetLine(p.line + 1);
            if (!InCoilColumn(*l, p.col)) {
                if (p.row + 1 < l->RowCount()) {
                    ++p.row;
                    return true;
                }
                if (!next) return false;
                // A shorter line below clamps the column to its last contact, so column 6 lands on
                // column 4 of a line of width 5. Up differs: through `EnterLine` it would land on
                // the last coil.
                p = p.col < next->Width() ? Place{p.line + 1, 0, p.col} : Place{p.line + 1, 0, next->Width() - 1};
                return true;
            }
            if (p.row + 1 < l->CoilCount()) {
                ++p.row;
                return true;
            }
            if (!next) return false;
            // Passing the next line's own width as the column skips the contact case of
            // `EnterLine`, so a move down from the last coil reaches the first coil below.
            p = EnterLine(*next, p.line + 1, next->Width(), 0);
            return true;
        }
        case NavKey::Left:
            if (InCoilColumn(*l, p.col) && p.row >= 0 && p.row < l->CoilCount()) {
                // The row is kept even when no contact row lies that deep; `FurtherStep` then
                // climbs to a row that has a cell.
                p.col = l->Width() - 1;
                return true;
            }
            if (p.col <= 1) return false;
            p.col = std::min(p.col, l->Width()) - 1;
            return true;
        case NavKey::Right:
            if (!InCoilColumn(*l, p.col)) {
                // From the last contact this reaches the width itself, which `CellAtPlace` reads
                // as the coil column.
                ++p.col;
                return true;
            }
            // A coil's right neighbour is the coil itself.
            if (p.row < 0 || p.row >= l->CoilCount()) return false;
            p.col = l->Width();
            return true;
    }
    return false;
}

// A further step after an empty slot or a vertical wire.
bool FurtherStep(const LadderEditor& ed, NavKey key, Place& p) {
    // Up and Down repeat the same step, while Left and Right keep the new column and climb towards
    // row 0. Home has no second step, so an empty slot at column 1 ends the move.
    switch (key) {
        case NavKey::Up:
        case NavKey::Down: return FirstStep(ed, key, p);
        case NavKey::Left:
        case NavKey::Right:
            if (p.row <= 0) return false;
            --p.row;
            return true;
        case NavKey::Home: return false;
    }
    return false;
}

}  // namespace

LControl* CellAtPlace(const LadderEditor& editor, int line, int row, int col) {
    const LadderLine* l = editor.GetLine(line);
    if (!l || row < 0 || col < 0) return nullptr;
    // The width comes from row 0 and another row may hold fewer slots, so the row's own size is
    // checked before indexing.
    if (col < l->Width()) return row < l->RowCount() && col < static_cast<int>(l->Rows[row].size()) ? l->Rows[row][col] : nullptr;
    return row < l->CoilCount() ? l->Coils[row] : nullptr;
}

LControl* MoveCursor(LadderEditor& editor, NavKey key, int line, int row, int col) {
    if (!editor.SelectedCell()) return nullptr;
    // `p` is a local copy, so a walk that finds nothing leaves the editor's cursor as it was.
    Place p = line < 0 ? Place{editor.CursorLine, editor.CursorRow, editor.CursorCol} : Place{line, row, col};
    if (!FirstStep(editor, key, p)) return nullptr;
    // Every step moves one row or line towards an end of the diagram, so the
    // walk ends; the bound only guards against a diagram that breaks the rules.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        LControl* cell = CellAtPlace(editor, p.line, p.row, p.col);
        if (cell && cell->Type != ctl::VLine) return editor.ShowCellProperties(cell, true);
        if (!FurtherStep(editor, key, p)) return nullptr;
    }
    return nullptr;
}

// ---- Scroll ranges ---------------------------------------------------------------

bool GrowScrollRange(ScrollAxis& axis, int client, int need, int& keptMaximum) {
    // With client 400, need 500, position 300 and range 600, only 300 is left, so the range grows
    // to 800, or to the kept maximum if that is larger.
    if (client >= need || axis.range - axis.position >= need) return false;
    keptMaximum = std::max(keptMaximum, axis.position + need);
    bool changed = axis.range != keptMaximum;
    axis.range = keptMaximum;
    axis.visible = true;
    return changed;
}

bool EnsureScrollRange(ScrollView& view, ScrollMaximum& kept, const ClientRect& picture, int line, int row,
                       int col) {
    int needWidth = col == -1 ? picture.left + picture.width + 60 : picture.width * col + 60;
    int needHeight = line == -1 ? picture.top + picture.height + 251 : (line + row) * cellgeo::Height + 200;
    bool changed = GrowScrollRange(view.h, view.clientWidth, needWidth, kept.width);
    // The call stands before `||` so that the vertical range is handled even when the horizontal
    // one has already changed.
    changed = GrowScrollRange(view.v, view.clientHeight, needHeight, kept.height) || changed;
    return changed;
}

DiagramNeed PlacementNeed(const LadderEditor& editor, int line) {
    DiagramNeed need;
    auto rightEdge = [](const LControl* c) { return c && c->Picture ? c->Picture->Left + c->Picture->Width : 0; };
    auto bottomEdge = [](const LControl* c) { return c && c->Picture ? c->Picture->Top + c->Picture->Height : 0; };
    if (const LadderLine* l = editor.GetLine(line)) {
        if (l->CoilCount() > 0)
            need.width = rightEdge(l->Coils[0]) + 60;
        else if (!l->Rows.empty() && !l->Rows[0].empty())
            need.width = rightEdge(l->Rows[0].back()) + 60;
    }
    if (const LadderLine* last = editor.GetLine(editor.LineCount() - 1)) {
        const LControl* bottom = nullptr;
        // The lower end of the last line is its last coil when the coils reach at least as deep as
        // the contact rows, else the first cell of its last row. A null cell or picture counts as
        // 0, leaving just the margin.
        if (last->CoilCount() >= last->RowCount() && last->CoilCount() > 0)
            bottom = last->Coils.back();
        else if (!last->Rows.empty() && !last->Rows.back().empty())
            bottom = last->Rows.back()[0];
        need.height = bottomEdge(bottom) + 111;
    }
    return need;
}

bool GrowToPlacementNeed(ScrollView& view, const DiagramNeed& need) {
    bool changed = false;
    auto grow = [&changed](ScrollAxis& axis, int client, int n) {
        // Neither the position nor the kept maximum counts here, unlike in `GrowScrollRange`.
        if (axis.range < n && client < n) {
            axis.range = n;
            axis.visible = true;
            changed = true;
        }
    };
    grow(view.h, view.clientWidth, need.width);
    grow(view.v, view.clientHeight, need.height);
    return changed;
}

DiagramNeed DiagramExtent(const LadderEditor& editor) {
    DiagramNeed extent;
    for (int i = 0; i < editor.LineCount(); ++i) {
        const DiagramNeed need = PlacementNeed(editor, i);
        extent.width = std::max(extent.width, need.width);
        // The height depends on the last line alone, so each pass yields the same value and no
        // maximum is needed.
        extent.height = need.height;
    }
    return extent;
}

bool KeepWithinDiagram(ScrollView& view, const DiagramNeed& extent) {
    bool changed = false;
    auto keep = [&changed](ScrollAxis& axis, int client, int size) {
        if (client < size && axis.range < size) {
            axis.range = size;
            axis.visible = true;
            changed = true;
        }
        // With extent 1000 and client 400, position 700 becomes 600. The inner `max` keeps the
        // upper bound from falling below 0, which `std::clamp` does not allow.
        const int position = std::clamp(axis.position, 0, std::max(0, size - client));
        changed = changed || position != axis.position;
        axis.position = position;
    };
    keep(view.h, view.clientWidth, extent.width);
    keep(view.v, view.clientHeight, extent.height);
    return changed;
}

ScrollDelta IntoViewDelta(const ClientRect& picture, int clientWidth, int clientHeight) {
    auto axis = [](int start, int size, int client) {
        // A picture at 380, 50 wide in a client of 400, gives 30.
        if (start >= 0 && start + size > client) return start + size - client;
        if (start < 0) return start;
        return 0;
    };
    return {axis(picture.left, picture.width, clientWidth), axis(picture.top, picture.height, clientHeight)};
}

}  // namespace qelmo

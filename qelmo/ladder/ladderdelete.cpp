// Deletion: the Delete command, one cell with the closing of the gap it
// leaves, the removal of a parallel branch that became plain wire, and whole
// lines.
#include "qelmo/ladder/laddereditor.h"

#include <cstdio>

namespace qelmo {

namespace {

// Looks at both directions at once; a null cell has no bits, so callers may pass a gap.
bool HasBits(const LControl* cell, std::int32_t bits) { return cell && ((cell->Down | cell->Up) & bits) != 0; }

// Counts how deeply DeleteControl is nested; the destructor lowers the count on whichever way the
// call is left.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

// Leaves the line without rows and coils, so its DisplayRows drops to 0; whoever needs the old
// height must read it before.
void LadderEditor::FreeLineCells(LadderLine& line) {
    for (LControl* coil : line.Coils) FreeControl(coil, true, true);
    line.Coils.clear();
    for (auto& row : line.Rows)
        for (LControl*& cell : row) {
            FreeControl(cell, true, true);
            cell = nullptr;
        }
    line.Rows.clear();
}

// A negative line means the cursor's line and asks the user first; a given index is deleted
// without a question. The last remaining line goes only with force, and an index past the end is
// ignored.
void LadderEditor::DeleteLine(int line, bool force) {
    if (line >= LineCount()) return;
    if (LineCount() < 2 && !force) {
        host_.Messages().Show(laddermsg::DiagramEmpty);
        return;
    }
    if (line < 0) {
        line = CursorLine;
        if (line < 0 || line >= LineCount()) return;
        char question[64];
        std::snprintf(question, sizeof question, laddermsg::DeleteLine, line + 1);
        if (host_.Messages().MessageBox(question, "", DialogButtons::OkCancel, DialogIcon::None) != kAnswerOk)
            return;
    }
    LadderLine& l = *Lines[line];
    // Must come before the cells are freed, as the height is read from them, and before the erase,
    // as line + 1 still counts the old line. Removing a line of 3 display rows lowers the bases
    // below it by 3.
    ShiftRowBases(line + 1, -l.DisplayRows());
    // The label's index is read from its cell, so this has to precede the freeing.
    if (l.IsLabelLine()) RemoveLabel(static_cast<FLabelLCtrl*>(l.Rows[0][1])->Ref.index);
    FreeLineCells(l);
    Lines.erase(Lines.begin() + line);

    // The removed line was the last one, so no line below needs a new number. With force the
    // diagram may now hold no line at all.
    if (line >= LineCount()) {
        if (LadderLine* last = GetLine(LineCount() - 1)) {
            // Rows below the coils that hold nothing go with the line below them.
            bool removed = false;
            while (last->RowCount() > 1 && last->RowCount() > last->CoilCount()) {
                const std::vector<LControl*>& bottom = last->Rows.back();
                bool empty = true;
                // Stricter than DropIdleRows: past the margin even a plain wire keeps the row.
                for (size_t c = 1; c < bottom.size(); ++c) empty = empty && !bottom[c];
                if (!empty) break;
                RemoveRow(LineCount() - 1, last->RowCount() - 1);
                removed = true;
            }
            if (removed) RelayoutLines(LineCount() - 1);
        }
        host_.LayoutChanged();
        host_.Repaint(nullptr);
        Modified = true;
        return;
    }
    int current = line > 0 ? line - 1 : 0;
    LadderLine& now = *Lines[current];
    // The cells below the removed line take their new line numbers first, so
    // that the selection and the cursor name the line as it now stands.
    PositionLineCells(current, 0);
    RelayoutLines(current);
    if (!now.Rows.empty() && now.Rows[0].size() > 1 && now.Rows[0][1]) ShowCellProperties(now.Rows[0][1], true);
    host_.Repaint(nullptr);
    Modified = true;
}

// Row 0 and rows outside the line are ignored. The height is taken before and after because coils
// can hold it up: 3 rows with 2 coils go from 3 to 2 and shift the lines below by -1, while 2 rows
// with 2 coils stay at 2 and shift nothing.
void LadderEditor::RemoveRow(int lineNo, int row) {
    LadderLine& l = *Lines[lineNo];
    if (row <= 0 || row >= l.RowCount()) return;
    int before = l.DisplayRows();
    for (LControl*& cell : l.Rows[row]) {
        FreeControl(cell, true, true);
        cell = nullptr;
    }
    l.Rows.erase(l.Rows.begin() + row);
    ShiftRowBases(lineNo + 1, l.DisplayRows() - before);
    PositionLineCells(lineNo, 0);
}

bool LadderEditor::DropIdleRows(int lineNo) {
    // Rows below the coils that hold nothing but plain wires serve nothing
    // (the reader drops them too); row 0 always stays.
    LadderLine* l = GetLine(lineNo);
    if (!l) return false;
    bool dropped = false;
    // Goes from the bottom up, so that removing a row does not renumber those still to be looked
    // at.
    for (int r = l->RowCount() - 1; r >= 1 && r >= l->CoilCount(); --r) {
        if (!l->IsIdleRow(r)) continue;
        RemoveRow(lineNo, r);
        dropped = true;
    }
    return dropped;
}

void LadderEditor::DeleteSelection() {
    LControl* cell = Props.Control;
    if (!cell || !selectedPicture_ || !IsLive(cell)) return;
    // For a wire or a label the command means the whole line; -1 makes DeleteLine take the
    // cursor's line and ask first.
    if (cell->Type == ctl::HLine || cell->Type == ctl::Label) {
        DeleteLine(-1, false);
        return;
    }
    DeleteControl(cell, CursorRow, CursorCol, false, true);
}

// Selects the target if it is live, has a picture and is no margin; otherwise it searches the line
// from the given place. The diagram is marked as modified even when nothing is found to select.
void LadderEditor::SelectAfterDeletion(LControl* target, int lineNo, int row, int col) {
    LadderLine* l = GetLine(lineNo);
    if (target && IsLive(target) && target->Picture && target->Type != ctl::Margin) {
        ShowCellProperties(target, false);
    } else if (l && !l->Rows.empty()) {
        // The nearest cell leftwards and upwards that shows a picture.
        LControl* found = nullptr;
        if (row >= l->RowCount()) row = l->RowCount() - 1;
        for (int r = row; r >= 0 && !found; --r) {
            const std::vector<LControl*>& cells = l->Rows[r];
            // The first row is searched from the given column, each row above from its right end.
            // Starting at row 1, column 2, that is columns 2 and 1 of row 1, then row 0 from its
            // last column. Margins and vertical wires are passed over.
            int c = r == row ? col : static_cast<int>(cells.size()) - 1;
            if (c >= static_cast<int>(cells.size())) c = static_cast<int>(cells.size()) - 1;
            for (; c >= 1 && !found; --c)
                if (cells[c] && cells[c]->Picture && cells[c]->Type != ctl::VLine) found = cells[c];
        }
        if (found) ShowCellProperties(found, false);
    }
    host_.Repaint(nullptr);
    Modified = true;
    host_.MarkTabModified();
}

// Sends a coil to DeleteCoil and a wire to DeleteWire. Another cell is first replaced by a wire,
// which a nested call then tries to remove. The outermost call alone resets the reported flag,
// shows the general message and tidies idle rows, so one command gives these once.
bool LadderEditor::DeleteControl(LControl* cell, int row, int col, bool quiet, bool closeGap) {
    DepthGuard depth(deleteDepth_);
    bool outermost = deleteDepth_ == 1;
    if (outermost) deleteReported_ = false;
    bool ok = false;
    // The loop runs once; it lets each early exit reach the common ending below.
    do {
        if (!cell || !IsLive(cell)) break;
        if (cell->Type == ctl::VLine) {
            host_.Messages().Show(laddermsg::CannotRemove);
            deleteReported_ = true;
            break;
        }
        int lineNo = cell->Line;
        LadderLine* l = GetLine(lineNo);
        if (!l) break;
        bool inCoilColumn = false;
        int coilIndex = -1;
        for (int i = 0; i < l->CoilCount(); ++i)
            if (l->Coils[i] == cell) coilIndex = i;
        // The caller names the coil column by a negative row, a row below the last one or a column
        // past the row's end. A cell found among the coils takes the same path whatever place was
        // given.
        if (row < 0 || (row < l->RowCount() && col >= static_cast<int>(l->Rows[row].size())) || row >= l->RowCount())
            inCoilColumn = true;
        if (inCoilColumn || coilIndex >= 0) {
            if (coilIndex < 0) break;
            ok = DeleteCoil(*l, lineNo, coilIndex);
            break;
        }
        // The cell must stand where the caller says.
        row = cell->Row;
        col = cell->Col;
        // The caller's row and column have served their purpose in the coil test; from here the
        // cell's own place counts, and the cell must really stand there.
        if (l->At(row, col) != cell) break;
        if (cell->Type == ctl::Margin || cell->Type == ctl::Label) break;
        if (cell->Type != ctl::HLine) {
            LControl* wire = InsertCtrl(ctl::HLine, lineNo, row, col, place::Replace);
            if (!wire) break;
            bool removed = DeleteControl(wire, row, col, quiet, closeGap);
            l = GetLine(lineNo);
            // The nested call may have freed the wire or shifted it to the right, so it is used
            // again only if it is live and still in its slot.
            bool standing = l && IsLive(wire) && l->At(row, col) == wire;
            if (!removed && closeGap && standing) removed = RemoveBranch(lineNo, wire, row, col);
            if (!removed) {
                if (IsLive(wire) && standing)
                    SelectAfterDeletion(wire, lineNo, row, col);
                else
                    SelectAfterDeletion(SelectedCell(), lineNo, row, col);
            }
            // The cell itself is gone by now, so the deletion counts as done even if the wire in
            // its place has to stay.
            ok = true;
            break;
        }
        ok = DeleteWire(cell, lineNo, row, col, closeGap, outermost);
    } while (false);
    // Stays silent when a more exact message was already shown on the way.
    if (!ok && outermost && !quiet && !deleteReported_) host_.Messages().Show(laddermsg::CannotRemove);
    if (outermost && !Loading && cell && IsLive(cell) == false) {
        // Nothing to tidy when the caller's cell is gone with its line.
    }
    if (outermost && !Loading) {
        for (int i = 0; i < LineCount(); ++i)
            if (DropIdleRows(i)) RelayoutLines(i);
    }
    return ok;
}

bool LadderEditor::DeleteCoil(LadderLine& line, int lineNo, int index) {
    LControl* coil = line.Coils[index];
    // Taken out of the list before it is freed, so the list holds no freed coil while the others
    // are rewired.
    line.Coils.erase(line.Coils.begin() + index);
    FreeControl(coil, true, true);
    RewireCoils(line);
    LControl* target = nullptr;
    // Selects the coil that moved into the freed index, else the last one, else the end of the top
    // row. Of coils A, B and C, deleting B selects C and deleting C selects B.
    if (!line.Coils.empty())
        target = line.Coils[index < line.CoilCount() ? index : line.CoilCount() - 1];
    else if (!line.Rows.empty() && !line.Rows[0].empty())
        target = line.Rows[0].back();
    PositionLineCells(lineNo, 0);
    // One coil less may free one row, so just the bottom row is looked at, and it goes only if it
    // holds nothing but gaps past the margin.
    if (line.RowCount() > 1 && line.RowCount() > line.CoilCount()) {
        const std::vector<LControl*>& bottom = line.Rows.back();
        bool empty = true;
        for (size_t c = 1; c < bottom.size(); ++c) empty = empty && !bottom[c];
        if (empty) {
            RemoveRow(lineNo, line.RowCount() - 1);
            RelayoutLines(lineNo);
        }
    }
    SelectAfterDeletion(target, lineNo, 0, line.Width() - 1);
    return true;
}

// Carries the wire rightwards through its segment by moving each next cell one column left.
// Connection flags stay with their column, not with the cell. With a plain wire in column 2 and a
// contact with Down 0x88 in column 3, the contact ends in column 2 with no flags and the wire in
// column 3 with 0x88. On return col is the wire's column.
LControl* LadderEditor::ShiftCellsLeft(std::vector<LControl*>& row, LControl* wire, int rowNo, int& col,
                                       bool& stopped, LControl*& segmentStart) {
    std::int32_t carriedDown = wire->Down;
    std::int32_t carriedUp = wire->Up;
    int lineNo = wire->Line;
    bool moved = false;
    stopped = false;
    int c = col;
    while (c < static_cast<int>(row.size()) - 1 && !((carriedDown | carriedUp) & cflag::RightEdge)) {
        // A gap or the start of another branch ends the segment, and cells beyond it must not be
        // pulled over.
        LControl* next = row[c + 1];
        if (!next || (next->Down & cflag::LeftEdge)) {
            stopped = true;
            break;
        }
        std::int32_t ownDown = next->Down;
        std::int32_t ownUp = next->Up;
        PlaceCtrl(next, lineNo, rowNo, c, place::Replace | place::Keep | place::EmptyOk | place::NoNormalize);
        // The moved cell would otherwise stand in two slots. The wire is placed again after the
        // loop, so it must outlive these moves.
        row[c + 1] = nullptr;
        next->Down = carriedDown;
        next->Up = carriedUp;
        carriedDown = ownDown;
        carriedUp = ownUp;
        // A cell other than a wire means the segment still holds something, so it has no removable
        // start, and null is not undone later. If the wire itself was the start, the wire moving
        // into its slot takes over that role.
        if (next->Type != ctl::HLine)
            segmentStart = nullptr;
        else if (segmentStart == wire)
            segmentStart = next;
        moved = true;
        ++c;
    }
    if (moved) {
        PlaceCtrl(wire, lineNo, rowNo, c, place::Replace | place::Keep | place::EmptyOk | place::NoNormalize);
        wire->Down = carriedDown;
        wire->Up = carriedUp;
    }
    col = c;
    return row[c];
}

// Closes up the cells right of the wire, then handles the gap now at the segment's end. A run of
// nothing but wires is removed as a branch, otherwise the branch end moves one column left. False
// means the wire is still there, though cells may already have moved.
bool LadderEditor::DeleteWire(LControl* wire, int lineNo, int row, int col, bool closeGap, bool outermost) {
    LadderLine& l = *Lines[lineNo];
    std::vector<LControl*>& r = l.Rows[row];
    // The start of the run of wires that the wire belongs to.
    LControl* start = nullptr;
    {
        LControl* current = wire;
        int c = col;
        bool none = false;
        // Walks left to the branch's left edge, to column 1, or to a gap or another segment's end.
        // Meeting a cell that is no wire leaves start null, since the segment is still in use.
        while (!HasBits(current, cflag::LeftEdge) && c > 1) {
            LControl* left = r[c - 1];
            if (!left || (left->Down & cflag::RightEdge)) break;
            if (left->Type != ctl::HLine) {
                none = true;
                break;
            }
            current = left;
            --c;
        }
        if (!none) start = current;
    }
    int at = col;
    bool stopped = false;
    LControl* end = ShiftCellsLeft(r, wire, row, at, stopped, start);
    // The wire has reached the line's last column. In the top row that is a normal end, because
    // the row must stay filled; in other rows the user is told.
    if (at == static_cast<int>(r.size()) - 1) {
        if (row != 0) {
            host_.Messages().Show(laddermsg::EofInOtherLine);
            deleteReported_ = true;
        }
        SelectAfterDeletion(r[col], lineNo, row, col);
        return false;
    }
    if (!stopped && !HasBits(end, cflag::RightEdge)) {
        host_.Messages().Show(laddermsg::NotLastInSegment);
        deleteReported_ = true;
        return false;
    }
    if (!closeGap) {
        SelectAfterDeletion(end, lineNo, row, at);
        return true;
    }
    if (start) {
        if (RemoveBranch(lineNo, start, row, start->Col)) return true;
        // Only the Delete command's own wire reaches here, always nested:
        // the branch stays as it is and the caller keeps the wire.
        (void)outermost;
        deleteReported_ = true;
        return false;
    }
    return MoveBranchEndLeft(wire, lineNo, row, at);
}

// Looks at the column in each row before changing one, so a refusal leaves the line as it was.
bool LadderEditor::MoveBranchEndLeft(LControl* wire, int lineNo, int row, int col) {
    // The wire's column goes from every row when it holds nothing but plain
    // wires and gaps: the right edges its wires carried pass to the cells on
    // their left, so a branch that ended there now ends one column earlier.
    // A wire joined to no other row takes its column along and the line
    // narrows; a branch end keeps the line's width, a wire at the end of the
    // top row filling the column again.
    LadderLine& l = *Lines[lineNo];
    // Read now, because the wire is freed with its column further down.
    const bool narrow = wire->Down == 0 && wire->Up == 0;
    if (l.Width() <= 2 || col < 1) return false;
    for (int r = 0; r < l.RowCount(); ++r) {
        const std::vector<LControl*>& cells = l.Rows[r];
        if (col >= static_cast<int>(cells.size())) return false;
        const LControl* c = cells[col];
        const LControl* left = cells[col - 1];
        const LControl* right = col + 1 < static_cast<int>(cells.size()) ? cells[col + 1] : nullptr;
        if (!c) {
            // A gap keeps two cells apart that must not touch.
            if (left && right && r > 0) {
                deleteReported_ = true;
                return false;
            }
            continue;
        }
        // A left edge cannot pass to the column before it, since the branch would then start too
        // early.
        if (c->Type != ctl::HLine || HasBits(c, cflag::LeftEdge)) {
            deleteReported_ = true;
            return false;
        }
        // The right edge needs a cell on the left that can carry it, which a gap, the margin and a
        // vertical wire cannot.
        if (HasBits(c, cflag::RightEdge) &&
            (!left || left->Type == ctl::Margin || left->Type == ctl::VLine)) {
            deleteReported_ = true;
            return false;
        }
    }
    for (auto& cells : l.Rows) {
        LControl* gone = cells[col];
        // The left neighbour is known to exist from the first pass. If it holds 0x48 and the wire
        // 0x88, it ends with 0xC8, a branch one column wide with both edges.
        if (gone && HasBits(gone, cflag::RightEdge)) {
            cells[col - 1]->Down |= gone->Down;
            cells[col - 1]->Up |= gone->Up;
        }
        cells.erase(cells.begin() + col);
        FreeControl(gone, true, true);
    }
    if (!narrow) {
        for (auto& cells : l.Rows) cells.push_back(nullptr);
        InsertCtrl(ctl::HLine, lineNo, 0, l.Width() - 1, place::Replace | place::EmptyOk | place::NoNormalize);
    }
    PositionLineCells(lineNo, 0);
    SelectAfterDeletion(l.At(row, col - 1), lineNo, row, col - 1);
    return true;
}

// Removes the segment of plain wires around the given column, from its left to its right edge, and
// the row if nothing else needs it. In the top row the wires must lead down, so that a lower
// branch can take their place.
bool LadderEditor::RemoveBranch(int lineNo, LControl* cell, int row, int col) {
    LadderLine* lp = GetLine(lineNo);
    if (!lp || !cell || !IsLive(cell) || (cell->Down == 0 && cell->Up == 0)) return false;
    LadderLine& l = *lp;
    if (row <= 0 && !(cell->Down & cflag::Edges)) return false;
    if (row < 0 || row >= l.RowCount()) return false;
    std::vector<LControl*>& r = l.Rows[row];
    if (col >= static_cast<int>(r.size())) col = static_cast<int>(r.size()) - 1;
    int left = -1;
    for (int c = col; c >= 1; --c)
        if (HasBits(r[c], cflag::LeftEdge)) {
            left = c;
            break;
        }
    if (left < 0) return false;
    int right = -1;
    for (int c = left; c < static_cast<int>(r.size()); ++c) {
        // One gap or one cell other than a wire means the segment is in use.
        if (!r[c] || r[c]->Type != ctl::HLine) return false;
        if (HasBits(r[c], cflag::RightEdge)) {
            right = c;
            break;
        }
    }
    if (right < 0) return false;

    int removeRow = row;
    // Left end 0x48 and right end 0x88 give 0xC8: both ends lead down and no other bit is set.
    if ((r[left]->Down | r[right]->Down) == (cflag::Edges | cflag::WireDown)) {
        // The segment tops a branch: the rows below move up one row.
        int last = -1;
        for (int rr = row + 1; rr < l.RowCount(); ++rr) {
            for (int c = left; c <= right; ++c)
                if (!l.Rows[rr][c] || l.Rows[rr][c]->Type == ctl::VLine || l.Rows[rr][c]->Type == ctl::Margin)
                    return false;
            // Only a row whose segment spans exactly these columns moves up.
            const LControl* before = l.At(rr, left - 1);
            const LControl* after = l.At(rr, right + 1);
            if ((before && before->Type != ctl::VLine && before->Type != ctl::Margin) ||
                (after && after->Type != ctl::VLine) || !(l.Rows[rr][left]->Up & cflag::LeftEdge) ||
                !(l.Rows[rr][right]->Up & cflag::RightEdge))
                return false;
            last = rr;
            // A right end without connections downwards marks the lowest row of the branch. With a
            // branch in row 1 only, last is 1.
            if (l.Rows[rr][right]->Down == 0) break;
        }
        if (last < 0 || l.Rows[last][right]->Down != 0) return false;
        for (int rr = row + 1; rr <= last; ++rr) {
            bool first = rr == row + 1;
            for (int c = left; c <= right; ++c) {
                LControl* moving = l.Rows[rr][c];
                std::int32_t down = moving->Down;
                // The first row to move takes over the upward connections of the wires it
                // replaces; the rows after it keep their own. This is read before PlaceCtrl
                // changes the slot.
                std::int32_t up = first ? l.Rows[rr - 1][c]->Up : moving->Up;
                // The first pass replaces wires that are done with. In later passes the target
                // slot still points to a cell that has just moved up, so that cell must be kept.
                PlaceCtrl(moving, lineNo, rr - 1, c,
                          place::Replace | place::EmptyOk | place::NoNormalize | (first ? 0 : place::Keep));
                moving->Down = down;
                moving->Up = up;
            }
        }
        // The lowest row's cells now stand one row higher, so fresh wires fill its columns and the
        // common removal below deals with them.
        for (int c = left; c <= right; ++c)
            InsertCtrl(ctl::HLine, lineNo, last, c, place::Replace | place::Keep | place::NoNormalize);
        removeRow = last;
    }
    if (removeRow <= 0) return false;
    for (int c = left; c <= right; ++c) {
        LControl* gone = l.Rows[removeRow][c];
        std::int32_t down = gone ? gone->Down : 0;
        // A connection that goes on downwards is bridged by a vertical wire: Down 0x48 gives it Up
        // 0x50, and the cell above gets Down 0x48 to match. Without one the slot is emptied and
        // the wire above ends.
        if (down != 0) {
            if (LControl* v = InsertCtrl(ctl::VLine, lineNo, removeRow, c, place::Replace | place::NoNormalize))
                v->Up = (down & ~cflag::WireDown) | cflag::WireUp;
        } else if (gone) {
            l.Rows[removeRow][c] = nullptr;
            FreeControl(gone, true, true);
        }
        if (LControl* above = l.At(removeRow - 1, c)) above->Down = down;
    }
    // Vertical lines left at the bottom of a column lead nowhere.
    for (int c = left; c <= right; ++c) {
        // Climbs from the bottom; clearing Down of the cell above lets the next step see a
        // vertical wire there as a dead end too. A cell of another kind, or a wire that leads on
        // down, stops the climb.
        for (int rr = l.RowCount() - 1; rr > 0; --rr) {
            LControl* v = l.Rows[rr][c];
            if (!v) continue;
            if (v->Type != ctl::VLine || (v->Down & cflag::WireDown)) break;
            l.Rows[rr][c] = nullptr;
            FreeControl(v, true, true);
            if (LControl* above = l.At(rr - 1, c)) above->Down = 0;
        }
    }
    // A line may not have fewer rows than coils, so with 2 rows and 2 coils the row stays.
    if (l.RowCount() <= l.CoilCount()) return false;
    // Another cell in the row, other than a vertical wire, keeps the row too.
    for (size_t c = 1; c < l.Rows[removeRow].size(); ++c)
        if (l.Rows[removeRow][c] && l.Rows[removeRow][c]->Type != ctl::VLine) return false;
    RemoveRow(lineNo, removeRow);
    RelayoutLines(lineNo);
    LControl* select = nullptr;
    // Looks in the rows above, from the branch's left column leftwards, for the cell to select.
    for (int rr = removeRow - 1; rr >= 0 && !select; --rr)
        for (int c = left; c >= 1 && !select; --c)
            if (LControl* s = l.At(rr, c)) select = s;
    if (select) ShowCellProperties(select, false);
    host_.MarkTabModified();
    return true;
}

}  // namespace qelmo

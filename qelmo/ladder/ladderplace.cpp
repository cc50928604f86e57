// Placement: creating cells, putting them into a line (replace, insert in
// front or behind, parallel branch below, coil column), new lines and label
// lines, and the line-end normalisation that keeps a top row ending in a wire.
#include "qelmo/ladder/laddereditor.h"

#include <algorithm>
#include <cstdio>

namespace qelmo {

namespace {

bool HasBits(const LControl* cell, std::int32_t bits) { return cell && ((cell->Down | cell->Up) & bits) != 0; }

// Moves the edge bits `edge` of `from` to `to`; the wire bits (0x08 down,
// 0x10 up) follow the edges they belong to: a side that keeps no edge keeps
// no wire, a side that receives an edge receives the wire.
void MoveEdge(LControl* from, LControl* to, std::int32_t edge) {
    std::int32_t down = from->Down & edge;
    std::int32_t up = from->Up & edge;
    if (down) to->Down |= down | (from->Down & cflag::WireDown);
    if (up) to->Up |= up | (from->Up & cflag::WireUp);
    from->Down &= ~edge;
    from->Up &= ~edge;
    if (!(from->Down & cflag::Edges)) from->Down &= ~cflag::WireDown;
    if (!(from->Up & cflag::Edges)) from->Up &= ~cflag::WireUp;
}

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

LControl* LadderEditor::InsertCtrl(int kind, int line, int row, int col, int flags) {
    return InsertCtrlImpl(kind, line, row, col, flags, false);
}

LControl* LadderEditor::InsertCtrlAfter(int kind, int line, int row, int col, int flags) {
    return InsertCtrlImpl(kind, line, row, col, flags, true);
}

LControl* LadderEditor::InsertCtrlImpl(int kind, int line, int row, int col, int flags, bool after) {
    const char* refusal = nullptr;
    LadderLine* l = GetLine(line);
    bool coilsTaken = l && !l->Coils.empty();
    switch (kind) {
        case ctl::Jump: refusal = coilsTaken ? laddermsg::JumpAlone : nullptr; break;
        case ctl::Call: refusal = coilsTaken ? laddermsg::CallAlone : nullptr; break;
        case ctl::Return: refusal = coilsTaken ? laddermsg::ReturnAlone : nullptr; break;
        default: refusal = ctl::IsValid(kind) ? nullptr : laddermsg::InvalidType; break;
    }
    if (refusal) {
        host_.Messages().Show(refusal);
        host_.PressPointerButton();
        return nullptr;
    }
    LControl* cell = MakeCell(kind);
    if (kind == ctl::Function && (flags & place::CoilColumn)) static_cast<FFunctionLCtrl*>(cell)->SetCoil(true);
    cell->Picture = AcquireCellPicture();
    host_.MarkTabModified();
    LControl* placed = PlaceCtrlImpl(cell, line, row, col, flags, after);
    if (placed) host_.EnsureScrollRange(placed, line, row, col);
    return placed;
}

LControl* LadderEditor::PlaceCtrl(LControl* cell, int line, int row, int col, int flags) {
    return PlaceCtrlImpl(cell, line, row, col, flags, false);
}

void LadderEditor::Refuse(LControl* cell, const char* message) {
    if (message) host_.Messages().Show(message);
    host_.PressPointerButton();
    FreeControl(cell, true, true);
}

void LadderEditor::ShiftRowBases(int fromLine, int delta) {
    for (int i = fromLine; i < LineCount(); ++i) Lines[i]->RowBase += delta;
}

void LadderEditor::AddRowAt(int lineNo, int at) {
    LadderLine& l = *Lines[lineNo];
    int width = l.Width();
    l.Rows.insert(l.Rows.begin() + at, std::vector<LControl*>(1, nullptr));
    InsertCtrl(ctl::Margin, lineNo, at, 0, place::Replace | place::NoNormalize);
    if (width > 1) l.Rows[at].resize(width, nullptr);
    ShiftRowBases(lineNo + 1, 1);
}

void LadderEditor::RewireCoils(LadderLine& line) {
    int n = line.CoilCount();
    for (int i = 0; i < n; ++i) {
        LControl* coil = line.Coils[i];
        coil->Up = i > 0 ? cflag::LeftEdge | cflag::WireUp : cflag::CoilColumn;
        coil->Down = i + 1 < n ? cflag::LeftEdge | cflag::WireDown : cflag::CoilColumn;
    }
}

LControl* LadderEditor::PlaceCtrlImpl(LControl* cell, int lineNo, int row, int col, int flags, bool after) {
    DepthGuard depth(placeDepth_);
    bool outermost = placeDepth_ == 1;
    if (outermost) changeLevel_ = 0;
    host_.PressPointerButton();
    if (!cell) return nullptr;
    LadderLine* l = GetLine(lineNo);
    if (!l || l->Rows.empty()) {
        Refuse(cell, nullptr);
        return nullptr;
    }

    LControl* placed = nullptr;
    int placedRow = row;
    int placedCol = col;
    if (flags & place::CoilColumn) {
        if (l->IsLabelLine()) {
            Refuse(cell, laddermsg::LabelLine);
            return nullptr;
        }
        l->Coils.push_back(cell);
        int i = l->CoilCount() - 1;
        RewireCoils(*l);
        if (l->CoilCount() > l->RowCount()) {
            AddRowAt(lineNo, l->RowCount());
            changeLevel_ = std::max(changeLevel_, 3);
        }
        placedRow = -(i + 1);
        placedCol = l->Width();
        placed = cell;
    } else if (flags & place::Below) {
        placed = PlaceBelow(cell, lineNo, row, col, flags);
        if (!placed) return nullptr;
        placedRow = placed->Row;
        placedCol = col;
    } else {
        placed = PlaceInContactArea(cell, lineNo, row, col, flags, after);
        if (!placed) return nullptr;
        placedRow = placed->Row;
        placedCol = placed->Col;
    }
    l = GetLine(lineNo);
    placed->SetPosition(lineNo, l->RowBase, placedRow, placedCol, true);

    if (outermost) {
        if (!(flags & place::NoNormalize)) NormalizeLineEnd(lineNo, placedRow, placed);
        // The other rows may have moved left of the new cell too: the whole
        // line takes its places again.
        if (changeLevel_ >= 1 && changeLevel_ <= 2) PositionLineCells(lineNo, 0);
        // A row pushed below the coils by a new branch row may hold nothing.
        if (!Loading && changeLevel_ >= 2 && DropIdleRows(lineNo)) changeLevel_ = 2;
        if (changeLevel_ >= 2) RelayoutLines(lineNo);
    }
    if (!Loading && placed->Type != ctl::HLine && placed->Type != ctl::VLine && placed->Type != ctl::Margin &&
        IsLive(placed))
        ShowCellProperties(placed, true);
    host_.Repaint(placed);
    Modified = true;
    return placed;
}

LControl* LadderEditor::PlaceBelow(LControl* cell, int lineNo, int row, int col, int /*flags*/) {
    LadderLine& l = *Lines[lineNo];
    int width = l.Width();
    LControl* existing = l.At(row, col);
    if (row < 0 || col < 1 || col > width - 1 || !existing || existing->Type == ctl::HLine ||
        existing->Type == ctl::VLine || existing->Type == ctl::Margin || existing->Type == ctl::Label ||
        existing->Type == ctl::Coil) {
        Refuse(cell, laddermsg::ContactForBranch);
        return nullptr;
    }
    // A cell that already carries a branch below keeps its wires to it: the
    // new cell then sits between the two.
    cell->Up = cflag::RightEdge | cflag::LeftEdge | cflag::WireUp;
    existing->Down = cflag::RightEdge | cflag::LeftEdge | cflag::WireDown;
    host_.Repaint(existing);
    int below = row + 1;
    LControl* under = below < l.RowCount() ? l.Rows[below][col] : nullptr;
    if (below < l.RowCount() && under && under->Type == ctl::VLine) {
        cell->Down = under->Down;
        l.Rows[below][col] = cell;
        FreeControl(under, true, true);
    } else if (below < l.RowCount() && !under) {
        l.Rows[below][col] = cell;
    } else {
        bool hadBelow = below < l.RowCount();
        AddRowAt(lineNo, below);
        LadderLine& m = *Lines[lineNo];
        m.Rows[below][col] = cell;
        if (hadBelow) {
            for (int c = 1; c < width; ++c) {
                LControl* old = m.Rows[below + 1][c];
                std::int32_t bits = old ? old->Up & cflag::Edges : 0;
                if (!bits) continue;
                if (c == col) {
                    cell->Down |= bits | cflag::WireDown;
                } else if (LControl* v = InsertCtrl(ctl::VLine, lineNo, below, c, place::Replace | place::NoNormalize)) {
                    v->Down |= bits;
                    v->Up |= bits;
                }
            }
        }
        changeLevel_ = std::max(changeLevel_, hadBelow ? 2 : 3);
    }
    cell->Row = below;
    return cell;
}

// How one row is widened: a filler (none, a wire or a vertical line) goes in
// at column `at`; the `edge` bits of the cell at old column `from` move to it.
struct WidenPlan {
    int at = 0;
    int filler = 0;
    int from = -1;
    std::int32_t edge = 0;
};

namespace {

// The column where an edge of the cell at old column x ends up.
int NewColumn(const WidenPlan& plan, int x, std::int32_t edge) {
    if (plan.from == x && (plan.edge & edge)) return plan.at;
    return x < plan.at ? x : x + 1;
}

// True when every vertical wire keeps a partner at the same edge.
bool KeepsConnections(const LadderLine& l, const std::vector<WidenPlan>& plans) {
    for (int r = 0; r + 1 < l.RowCount(); ++r)
        for (int x = 1; x < l.Width(); ++x) {
            const LControl* up = l.Rows[r][x];
            if (!up || !(up->Down & cflag::WireDown)) continue;
            for (std::int32_t edge : {cflag::LeftEdge, cflag::RightEdge})
                if ((up->Down & edge) && NewColumn(plans[r], x, edge) != NewColumn(plans[r + 1], x, edge))
                    return false;
        }
    return true;
}

}  // namespace

void LadderEditor::WidenOtherRows(int lineNo, int row, int col, bool behind) {
    LadderLine& l = *Lines[lineNo];
    const std::vector<LControl*>& r = l.Rows[row];
    const int n = static_cast<int>(r.size());
    const LControl* existing = col < n ? r[col] : nullptr;
    const std::int32_t ownEdge = behind ? cflag::RightEdge : cflag::LeftEdge;
    std::vector<WidenPlan> plans(l.RowCount());
    WidenPlan& own = plans[row];
    own.at = behind && existing ? col + 1 : col;
    if (existing && HasBits(existing, ownEdge)) {
        own.from = col;
        own.edge = ownEdge;
    }

    // The other rows widen where this row's segment ends: before an empty
    // slot, before a later cell that opens a branch, or at a cell that closes one.
    int k = col;
    for (int j = col; j < n; ++j) {
        const LControl* c = r[j];
        if (!c) {
            k = j - 1;
            break;
        }
        if (j > col && HasBits(c, cflag::LeftEdge)) {
            k = j - 1;
            break;
        }
        if (HasBits(c, cflag::RightEdge)) {
            k = j;
            break;
        }
    }
    if (k < 1) k = 1;
    for (int o = 0; o < l.RowCount(); ++o) {
        if (o == row) continue;
        const std::vector<LControl*>& other = l.Rows[o];
        const int size = static_cast<int>(other.size());
        WidenPlan& plan = plans[o];
        const LControl* c = k < size ? other[k] : nullptr;
        if (k >= size || !c) {
            plan.at = k < size ? k : size;
        } else if (c->Type == ctl::VLine) {
            if ((c->Up & cflag::Edges) == cflag::Edges) {
                // Joined at both edges: the right edge moves to a new line beside it.
                plan = {k + 1, ctl::VLine, k, cflag::RightEdge};
            } else {
                plan.at = (c->Up & cflag::LeftEdge) ? k + 1 : k;
            }
        } else {
            int j = k;
            while (j < size && !HasBits(other[j], cflag::RightEdge)) ++j;
            if (j >= size) j = k;
            plan = {j + 1, ctl::HLine, j, cflag::RightEdge};
            if (!HasBits(other[j], cflag::RightEdge)) plan.from = -1;
        }
    }

    if (!KeepsConnections(l, plans)) {
        // Those places would tear a vertical wire: every row widens at this
        // row's own column instead, and the edge the new cell takes over
        // moves in the whole vertical run it belongs to.
        std::vector<bool> chain(l.RowCount(), false);
        if (own.from >= 0) {
            const int x = own.from;
            chain[row] = true;
            for (int u = row; u > 0; --u) {
                const LControl* a = l.Rows[u][x];
                const LControl* b = l.Rows[u - 1][x];
                if (!a || !b || !(a->Up & cflag::WireUp) || !(a->Up & ownEdge) || !(b->Down & ownEdge)) break;
                chain[u - 1] = true;
            }
            for (int d = row; d + 1 < l.RowCount(); ++d) {
                const LControl* a = l.Rows[d][x];
                const LControl* b = l.Rows[d + 1][x];
                if (!a || !b || !(a->Down & cflag::WireDown) || !(a->Down & ownEdge) || !(b->Up & ownEdge)) break;
                chain[d + 1] = true;
            }
        }
        for (int o = 0; o < l.RowCount(); ++o) {
            if (o == row) continue;
            const std::vector<LControl*>& other = l.Rows[o];
            WidenPlan& plan = plans[o];
            plan = WidenPlan();
            plan.at = own.at;
            const LControl* left = own.at - 1 < static_cast<int>(other.size()) ? other[own.at - 1] : nullptr;
            const LControl* right = own.at < static_cast<int>(other.size()) ? other[own.at] : nullptr;
            if (chain[o]) {
                const LControl* source = other[own.from];
                plan.from = own.from;
                plan.edge = ownEdge;
                plan.filler = source && source->Type == ctl::VLine ? ctl::VLine : ctl::HLine;
            } else if (left && right && left->Type != ctl::VLine && right->Type != ctl::VLine) {
                plan.filler = ctl::HLine;
            }
        }
    }

    for (int o = 0; o < l.RowCount(); ++o) {
        if (o == row) continue;
        std::vector<LControl*>& other = l.Rows[o];
        const WidenPlan& plan = plans[o];
        LControl* filler = nullptr;
        if (plan.filler) {
            filler = MakeCell(plan.filler);
            filler->Picture = AcquireCellPicture();
            filler->Down = 0;
            filler->Up = 0;
            if (plan.from >= 0 && plan.from < static_cast<int>(other.size()) && other[plan.from])
                MoveEdge(other[plan.from], filler, plan.edge);
        }
        int at = plan.at < static_cast<int>(other.size()) ? plan.at : static_cast<int>(other.size());
        other.insert(other.begin() + at, filler);
    }
    changeLevel_ = std::max(changeLevel_, 1);
}

LControl* LadderEditor::PlaceInContactArea(LControl* cell, int lineNo, int row, int col, int flags, bool after) {
    LadderLine& l = *Lines[lineNo];
    if (l.IsLabelLine()) {
        Refuse(cell, laddermsg::LabelLine);
        return nullptr;
    }
    if (row < 0 || col >= l.Width()) {
        Refuse(cell, laddermsg::NotOnCoil);
        return nullptr;
    }
    if (row >= l.RowCount()) {
        Refuse(cell, nullptr);
        return nullptr;
    }
    if (col < 0) col = 0;
    std::vector<LControl*>* r = &l.Rows[row];
    LControl* existing = col < static_cast<int>(r->size()) ? (*r)[col] : nullptr;
    if (existing && existing->Type == ctl::VLine && (after || cell->Type != ctl::Margin)) {
        Refuse(cell, laddermsg::InvalidPosition);
        return nullptr;
    }
    int mode = flags;
    if (!(flags & place::Replace) && cell->Type != ctl::HLine && existing && existing->Type == ctl::HLine) {
        // A cell dropped on a run of wires takes the run's first wire.
        int p = col;
        while (p - 1 >= 1 && (*r)[p - 1] && (*r)[p - 1]->Type == ctl::HLine && (*r)[p - 1]->Down < cflag::LeftEdge)
            --p;
        col = p;
        existing = (*r)[col];
        mode |= place::Replace;
    }
    if (mode & place::Replace) {
        if (col >= static_cast<int>(r->size())) {
            Refuse(cell, nullptr);
            return nullptr;
        }
        if (existing) {
            cell->Down = existing->Down;
            cell->Up = existing->Up;
            (*r)[col] = cell;
            if (!(mode & place::Keep)) FreeControl(existing, true, true);
        } else {
            if (cell->Type != ctl::Margin && cell->Type != ctl::VLine && !(mode & place::EmptyOk)) {
                Refuse(cell, laddermsg::ReplaceEmpty);
                return nullptr;
            }
            (*r)[col] = cell;
        }
    } else if (mode & (place::Before | place::After)) {
        bool behind = (mode & place::After) != 0;
        // Nothing goes in front of the margin.
        if (!behind && col < 1) behind = true;
        if (!(mode & place::NoWiden)) WidenOtherRows(lineNo, row, col, behind);
        r = &Lines[lineNo]->Rows[row];
        existing = col < static_cast<int>(r->size()) ? (*r)[col] : nullptr;
        int at = col;
        if (existing) {
            MoveEdge(existing, cell, behind ? cflag::RightEdge : cflag::LeftEdge);
            host_.Repaint(existing);
            at = behind ? col + 1 : col;
        }
        if (at > static_cast<int>(r->size())) at = static_cast<int>(r->size());
        r->insert(r->begin() + at, cell);
        col = at;
        if (!(mode & place::NoWiden)) changeLevel_ = std::max(changeLevel_, 1);
    } else {
        FreeControl(cell, true, true);
        return nullptr;
    }
    cell->Row = row;
    cell->Col = col;
    return cell;
}

void LadderEditor::NormalizeLineEnd(int lineNo, int row, LControl* placed) {
    LadderLine* l = GetLine(lineNo);
    if (!l || l->Rows.empty()) return;
    std::vector<LControl*>& top = l->Rows[0];
    int n = static_cast<int>(top.size());
    if (n > NewLineWidth && top[n - 1] && top[n - 2] && top[n - 1] != placed && top[n - 1]->Type == ctl::HLine &&
        top[n - 2]->Type == ctl::HLine && top[n - 1]->Down == 0 && top[n - 2]->Down == 0) {
        bool lowerTaken = false;
        for (int o = 1; o < l->RowCount(); ++o)
            if (static_cast<int>(l->Rows[o].size()) == n && l->Rows[o][n - 1]) lowerTaken = true;
        if (lowerTaken) {
            // Trimming would leave the rows of unequal width: keep the column.
            host_.Messages().Show(laddermsg::ShrinkInvalid);
        } else {
            LControl* wire = top[n - 1];
            for (auto& r : l->Rows)
                if (static_cast<int>(r.size()) == n) r.pop_back();
            FreeControl(wire, true, true);
            for (LControl* coil : l->Coils) coil->SetPosition(lineNo, l->RowBase, coil->Row, l->Width(), true);
            changeLevel_ = std::max(changeLevel_, 1);
        }
    }
    if (row != 0 || !placed || placed->Type == ctl::Margin) return;
    std::vector<LControl*>& r0 = l->Rows[0];
    int last = static_cast<int>(r0.size()) - 1;
    if (last < 0) return;
    if (!r0[last]) {
        // An empty last slot is filled with the wire the top row ends with.
        InsertCtrl(ctl::HLine, lineNo, 0, last, place::Replace | place::NoNormalize | place::EmptyOk);
    } else if (r0[last]->Type != ctl::HLine) {
        InsertCtrl(ctl::HLine, lineNo, 0, last, place::After | place::NoNormalize);
    }
    changeLevel_ = std::max(changeLevel_, 1);
}

void LadderEditor::PositionLineCells(int lineNo, int fromCol) {
    LadderLine* l = GetLine(lineNo);
    if (!l) return;
    int width = l->Width();
    if (fromCol < 0) fromCol = 0;
    for (int r = 0; r < l->RowCount(); ++r) {
        std::vector<LControl*>& row = l->Rows[r];
        for (int c = fromCol; c < static_cast<int>(row.size()); ++c)
            if (row[c]) row[c]->SetPosition(lineNo, l->RowBase, r, c, true);
    }
    for (int i = 0; i < l->CoilCount(); ++i) l->Coils[i]->SetPosition(lineNo, l->RowBase, -(i + 1), width, true);
}

void LadderEditor::RelayoutLines(int fromLine) {
    if (fromLine < 0) fromLine = 0;
    for (int i = fromLine; i < LineCount();) {
        if (Lines[i]->Rows.empty()) {
            DeleteLine(i, true);
            continue;
        }
        ++i;
    }
    int base = 0;
    for (int i = 0; i < LineCount(); ++i) {
        Lines[i]->RowBase = base;
        base += Lines[i]->DisplayRows();
        if (i >= fromLine) PositionLineCells(i, 0);
    }
    host_.LayoutChanged();
}

LadderLine* LadderEditor::InsertLine(bool /*noHistory*/, int line, bool label) {
    const bool atCursor = line < 0;
    if (line < 0) line = CursorLine + (host_.InsertBehind() ? 1 : 0);
    if (line < 0) line = 0;
    if (line > LineCount()) line = LineCount();
    // A last rung that always returns closes the diagram: what the user adds
    // goes before it, since nothing after it could ever run.
    if (atCursor && !Loading && line == LineCount() && line > 0 && Lines[line - 1]->AlwaysReturns()) --line;
    auto fresh = std::make_unique<LadderLine>();
    if (line > 0) fresh->RowBase = Lines[line - 1]->RowBase + Lines[line - 1]->DisplayRows();
    fresh->Rows.emplace_back(1, nullptr);
    LadderLine* added = fresh.get();
    Lines.insert(Lines.begin() + line, std::move(fresh));
    ShiftRowBases(line + 1, 1);
    InsertCtrl(ctl::Margin, line, 0, 0, place::Replace | place::NoNormalize);
    LControl* first = nullptr;
    if (label) {
        first = InsertCtrl(ctl::Label, line, 0, 0, place::After | place::NoWiden | place::NoNormalize);
        if (first) {
            ++LabelSeq;
            auto* cell = static_cast<FLabelLCtrl*>(first);
            cell->Ref.index = LabelSeq;
            cell->Id.assign(1, '?');
            AddLabel(LabelSeq, "?");
        }
    } else {
        for (int c = 0; c < NewLineWidth - 1; ++c) {
            LControl* wire = InsertCtrl(ctl::HLine, line, 0, c, place::After | place::NoWiden | place::NoNormalize);
            if (!first) first = wire;
        }
    }
    if (first) ShowCellProperties(first, true);
    RelayoutLines(line);
    host_.Repaint(nullptr);
    if (label && first && !Loading && !first->Configured) {
        host_.ClearGridTouched();
        Props.Clear();
        Props.Control = first;
        static_cast<FLabelLCtrl*>(first)->PublishProperties(Props);
        host_.ShowProperties(&Props);
        host_.ShowLadderPage();
        first->Configured = 1;
    }
    Modified = true;
    return added;
}

LadderEditor::LineSize LadderEditor::SizeAfterPlacement(int kind, int lineNo, int row, int col, int flags) const {
    const LadderLine* l = GetLine(lineNo);
    if (!l || l->Rows.empty()) return {};
    LineSize size{l->Width(), l->RowCount()};
    if (flags & place::CoilColumn) {
        size.rows = std::max(size.rows, l->CoilCount() + 1);
        return size;
    }
    if (flags & place::Below) {
        // A branch below the bottom row, or below a row whose slot is taken,
        // is a new row; the rows below the coils that then serve nothing go.
        const int below = row + 1;
        const LControl* under = l->At(below, col);
        if (below < l->RowCount() && (!under || under->Type == ctl::VLine)) return size;
        ++size.rows;
        for (int r = 1; r < l->RowCount(); ++r)
            if ((r >= below ? r + 1 : r) >= l->CoilCount() && l->IsIdleRow(r)) --size.rows;
        return size;
    }
    if (row < 0 || row >= l->RowCount() || col < 0 || col >= l->Width()) return size;
    const std::vector<LControl*>& r = l->Rows[row];
    const int last = static_cast<int>(r.size()) - 1;
    const LControl* existing = r[col];
    bool replace = (flags & place::Replace) != 0;
    int at = col;  // the slot the new cell takes
    if (!replace && kind != ctl::HLine && existing && existing->Type == ctl::HLine) {
        // It takes the first wire of the run it is dropped on (see PlaceInContactArea).
        while (at - 1 >= 1 && r[at - 1] && r[at - 1]->Type == ctl::HLine && r[at - 1]->Down < cflag::LeftEdge) --at;
        replace = true;
    }
    if (!replace) {
        if (!(flags & (place::Before | place::After))) return size;
        const bool behind = (flags & place::After) || col < 1;
        at = existing && behind ? col + 1 : col;
        ++size.columns;
    }
    if (row != 0 || kind == ctl::Margin) return size;
    // The top row ends with a wire after every placement in it: one more when
    // the new cell stands last, or when the row ended otherwise; and a long
    // row that ends with two plain wires loses one (NormalizeLineEnd; counted
    // for a line of one row, whose end no other row holds).
    const bool newLast = replace ? at == last : at > last;
    auto plainWire = [](const LControl* c) { return c && c->Type == ctl::HLine && c->Down == 0; };
    if (newLast) {
        if (kind != ctl::HLine) ++size.columns;
    } else if (!r[last] || r[last]->Type != ctl::HLine) {
        if (r[last]) ++size.columns;
    } else if (l->RowCount() == 1 && size.columns > NewLineWidth && plainWire(r[last]) &&
               (replace ? at != last - 1 && plainWire(r[last - 1]) : at <= last - 1 && plainWire(r[last - 1]))) {
        --size.columns;
    }
    return size;
}

// Places a cell of `kind` at the cursor, before or behind it as the palette
// says; the cell when it still waits for its first set-up (the property grid
// then shows), else null.
LControl* LadderEditor::InsertAtCursorForSetUp(int kind, int flags) {
    if (!selectedPicture_ || CursorLine < 0) {
        host_.Messages().Show(laddermsg::SelectPosition);
        return nullptr;
    }
    host_.HideGridEditors();
    flags |= host_.InsertBehind() ? place::After : place::Before;
    // No line grows beyond the largest rung, which the reader would not take.
    const LineSize size = SizeAfterPlacement(kind, CursorLine, CursorRow, CursorCol, flags);
    if (size.columns > MaxLineColumns || size.rows > MaxLineRows) {
        char message[96];
        const bool wide = size.columns > MaxLineColumns;
        std::snprintf(message, sizeof message, wide ? laddermsg::LineFullColumns : laddermsg::LineFullRows,
                      wide ? MaxLineColumns : MaxLineRows);
        host_.Messages().Show(message);
        host_.PressPointerButton();
        return nullptr;
    }
    LControl* cell = InsertCtrl(kind, CursorLine, CursorRow, CursorCol, flags);
    host_.Repaint(nullptr);
    if (!cell || cell->Configured || !IsLive(cell)) return nullptr;
    host_.ClearGridTouched();
    host_.ShowProperties(&Props);
    return cell;
}

void LadderEditor::InsertFromMain(int kind, int flags) {
    LControl* cell = InsertAtCursorForSetUp(kind, flags);
    if (cell && host_.PickDefineForLadder(Props, 0)) {
        host_.ShowLadderPage();
        cell->Configured = 1;
        ShowCellProperties(cell, false);
    }
}

void LadderEditor::InsertTransition(int kind, int flags) {
    LControl* cell = InsertAtCursorForSetUp(kind, flags);
    if (!cell) return;
    host_.ShowLadderPage();
    cell->Configured = 1;
    ShowTransitionCellProperties(cell, true);
    host_.ShowProperties(&Props);
}

}  // namespace qelmo

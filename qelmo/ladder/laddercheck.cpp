/*
 * Reports the first broken rule of a line or of a whole diagram as text, usually with the
 * zero-based place in front, and returns an empty string when it finds none. The line check goes
 * from shape to cells to wires to coils, and later steps lean on earlier ones: the wire pass can
 * index two rows with one column number because their widths were compared before. The diagram
 * check runs the line check on each line, then gathers the line's cells in one set, which serves
 * the tests of duplicates, count, selection and pictures. Neither check changes the diagram.
 */
#include "qelmo/ladder/laddercheck.h"

#include "qelmo/ladder/laddereditor.h"

#include <set>

namespace qelmo {

namespace {

std::string Where(int line, int row, int col) {
    return "line " + std::to_string(line) + " row " + std::to_string(row) + " col " + std::to_string(col) + ": ";
}

}  // namespace

std::string CheckLadderLine(const LadderEditor& editor, int index, bool checkPlaces) {
    const LadderLine* l = editor.GetLine(index);
    if (!l) return "no line " + std::to_string(index);
    if (l->Rows.empty()) return Where(index, 0, 0) + "no rows";
    const int width = l->Width();
    if (width < 2) return Where(index, 0, 0) + "only a margin";
    // From here on DisplayRows equals RowCount, because the rows are not outnumbered by the coils.
    if (l->RowCount() < l->CoilCount()) return Where(index, 0, 0) + "fewer rows than coils";
    for (int r = 0; r < l->RowCount(); ++r) {
        const std::vector<LControl*>& row = l->Rows[r];
        if (static_cast<int>(row.size()) != width) return Where(index, r, 0) + "width differs from row 0";
        for (int c = 0; c < width; ++c) {
            const LControl* cell = row[c];
            // A gap is accepted below the top row and right of the margin, and nothing more is
            // asked of it.
            if (!cell) {
                if (c == 0) return Where(index, r, c) + "no margin";
                if (r == 0) return Where(index, r, c) + "empty slot in the top row";
                continue;
            }
            // Asked before the cell's fields are read, since a freed cell must not be
            // dereferenced.
            if (!editor.IsLive(cell)) return Where(index, r, c) + "freed cell";
            // Works both ways: column 0 must hold a margin, and a margin may stand in no other
            // column.
            if ((c == 0) != (cell->Type == ctl::Margin)) return Where(index, r, c) + "margin out of place";
            if (cell->Type == ctl::Label && (r != 0 || c != 1)) return Where(index, r, c) + "label out of place";
            if (cell->Owner != &editor) return Where(index, r, c) + "cell of another editor";
            if (checkPlaces && (cell->Line != index || cell->Row != r || cell->Col != c))
                return Where(index, r, c) + "cell names another place";
            if (!cell->Picture) return Where(index, r, c) + "cell without picture";
            // The top row's Up and the bottom row's Down have no partner row in the pairwise pass
            // further down, so they are tested here.
            if (r == 0 && (cell->Up & cflag::WireUp)) return Where(index, r, c) + "wire up from the top row";
            if (r + 1 == l->RowCount() && (cell->Down & cflag::WireDown))
                return Where(index, r, c) + "wire down from the bottom row";
            if (c == 0 && (cell->Down | cell->Up) != 0) return Where(index, r, c) + "margin with wires";
        }
    }
    // Rows below the coils serve something (the reader drops idle ones).
    for (int r = l->CoilCount() > 1 ? l->CoilCount() : 1; r < l->RowCount(); ++r)
        if (l->IsIdleRow(r)) return Where(index, r, 0) + "idle row below the coils";
    if (l->IsLabelLine()) {
        if (l->RowCount() != 1 || width != 2 || l->CoilCount() != 0) return Where(index, 0, 1) + "label line holds more";
    }
    // Vertical connections: a wire down needs a wire up below it, at the same edges.
    for (int r = 0; r + 1 < l->RowCount(); ++r) {
        for (int c = 1; c < width; ++c) {
            const LControl* a = l->Rows[r][c];
            const LControl* b = l->Rows[r + 1][c];
            bool down = a && (a->Down & cflag::WireDown);
            bool up = b && (b->Up & cflag::WireUp);
            // A gap counts as having no wire, so a wire that leads into a gap is reported too,
            // under the upper row's number.
            if (down != up) return Where(index, r, c) + "unmatched vertical wire";
            if (!down) continue;
            std::int32_t edgesDown = a->Down & cflag::Edges;
            std::int32_t edgesUp = b->Up & cflag::Edges;
            // Down 0x48 (wire down, left edge) fits Up 0x50 (wire up, left edge), as both leave
            // 0x40 after masking; Up 0x90 would leave 0x80 and fail.
            if (edgesDown == 0 || edgesDown != edgesUp) return Where(index, r, c) + "vertical wire at different edges";
        }
    }
    for (int r = 0; r < l->RowCount(); ++r)
        for (int c = 1; c < width; ++c) {
            const LControl* cell = l->Rows[r][c];
            if (!cell) continue;
            if ((cell->Down & cflag::WireDown) && !(cell->Down & cflag::Edges))
                return Where(index, r, c) + "wire down without edge";
            if ((cell->Up & cflag::WireUp) && !(cell->Up & cflag::Edges)) return Where(index, r, c) + "wire up without edge";
        }
    // Coils stand one column past the rows, so their column number equals the width.
    for (int i = 0; i < l->CoilCount(); ++i) {
        const LControl* coil = l->Coils[i];
        if (!coil) return Where(index, i, width) + "empty coil";
        if (!editor.IsLive(coil)) return Where(index, i, width) + "freed coil";
        if (checkPlaces && (coil->Line != index || coil->Row != i || coil->Col != width))
            return Where(index, i, width) + "coil names another place";
        if (coil->Type == ctl::Margin || coil->Type == ctl::Label) return Where(index, i, width) + "no coil kind";
        bool up = (coil->Up & cflag::WireUp) != 0;
        bool down = (coil->Down & cflag::WireDown) != 0;
        // With three coils the first has a wire down, the second both and the third a wire up; a
        // single coil has neither.
        if (up != (i > 0) || down != (i + 1 < l->CoilCount())) return Where(index, i, width) + "coil bus broken";
    }
    return {};
}

std::string CheckLadderDiagram(const LadderEditor& editor) {
    int base = 0;
    std::set<const LControl*> seen;
    for (int i = 0; i < editor.LineCount(); ++i) {
        std::string problem = CheckLadderLine(editor, i);
        if (!problem.empty()) return problem;
        const LadderLine& l = *editor.GetLine(i);
        // Lines taking 3 and 2 display rows put the third line's base at 5.
        if (l.RowBase != base) return Where(i, 0, 0) + "row base " + std::to_string(l.RowBase) + " instead of " +
                                      std::to_string(base);
        base += l.DisplayRows();
        for (const auto& row : l.Rows)
            for (const LControl* cell : row)
                if (cell && !seen.insert(cell).second) return Where(i, cell->Row, cell->Col) + "cell stands twice";
        for (const LControl* coil : l.Coils)
            if (!seen.insert(coil).second) return Where(i, coil->Row, coil->Col) + "coil stands twice";
    }
    // The cells in the set are distinct and passed the live test, so a larger live count means
    // cells that stand in no line.
    if (static_cast<int>(seen.size()) != editor.LiveCount())
        return "cells made and not placed: " + std::to_string(editor.LiveCount() - static_cast<int>(seen.size()));
    const LControl* selected = editor.SelectedCell();
    if (selected && !seen.count(selected)) return "the property bag views a cell outside the diagram";
    if (editor.SelectedPicture()) {
        bool found = false;
        for (const LControl* cell : seen) found = found || cell->Picture == editor.SelectedPicture();
        if (!found) return "the selection shows a picture of no cell";
    }
    // CopyFrom can let two cells share one picture, but a diagram that passes has a separate one
    // for each cell.
    std::set<const CellPicture*> pictures;
    for (const LControl* cell : seen)
        if (cell->Picture && !pictures.insert(cell->Picture).second) return "two cells share a picture";
    return {};
}

}  // namespace qelmo

// The cells of the two property grids of the main window (the ladder grid and
// the screen grid) as their owner drawing paints them: column 0 carries a
// small coloured square before the property's name, the other columns only
// their text.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QPainter;
class QRect;
class QString;

namespace qelmo {

// Fills the rectangle with the painter's
// brush; a cell of the first column (left edge below 2) gets a 5 x 5 square
// in the mark colour with a black outline at (left + 2, top + 7) and its text
// at left + 10, any other cell its text at left + 4; the text stands at
// top + 3, clipped to the cell.
void DrawGridCellWithMark(QPainter& painter, const QColor& mark, const QString& text, const QRect& rect);

// A delegate that paints a table's cells that way: the brush is the table's
// base, its highlight for selected cells and its button colour for the cells
// `fixed` names; `mark` gives the colour of a row's square (none: the cell is
// only filled).
class GridMarkDelegate : public QStyledItemDelegate {
public:
    using MarkFunction = std::function<std::optional<QColor>(int row, bool selected)>;
    using FixedFunction = std::function<bool(int row)>;
    GridMarkDelegate(MarkFunction mark, FixedFunction fixed, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarkFunction mark_;
    FixedFunction fixed_;
};

}  // namespace qelmo

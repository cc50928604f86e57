/*
 * Paints property grid cells: the delegate picks the colours from the palette and the row's state,
 * sets them on the painter and leaves square and text to DrawGridCellWithMark.
 */
#include "qelmo/project/forms/gridmark.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace qelmo {

void DrawGridCellWithMark(QPainter& painter, const QColor& mark, const QString& text, const QRect& rect) {
    painter.save();
    painter.fillRect(rect, painter.brush());
    // Kept because the square's outline sets a black pen, while the text needs the caller's.
    const QPen ink = painter.pen();
    int x = rect.left() + 4;
    // The first column is known by its left edge alone: at 0 the square covers x 2 to 6 and the
    // text starts at 10.
    if (rect.left() < 2) {
        painter.setPen(Qt::black);
        painter.setBrush(mark);
        painter.drawRect(rect.left() + 2, rect.top() + 7, 4, 4);  // 5 x 5 with its outline
        x = rect.left() + 10;
    }
    painter.setPen(ink);
    painter.setClipRect(rect);
    painter.drawText(QPoint(x, rect.top() + 3 + QFontMetrics(painter.font()).ascent()), text);
    painter.restore();
}

GridMarkDelegate::GridMarkDelegate(MarkFunction mark, FixedFunction fixed, QObject* parent)
    : QStyledItemDelegate(parent), mark_(std::move(mark)), fixed_(std::move(fixed)) {}

void GridMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const bool fixed = fixed_ && fixed_(index.row());
    const QPalette& palette = option.palette;
    // Fixed wins over selected, here and for the ink, so a selected fixed row keeps the button
    // colour with normal text.
    QColor fill = fixed ? palette.color(QPalette::Button) : selected ? palette.color(QPalette::Highlight)
                                                                  : palette.color(QPalette::Base);
    QColor ink = selected && !fixed ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    // Either callback may be empty: then no row is fixed, or no cell has a mark.
    const std::optional<QColor> mark = mark_ ? mark_(index.row(), selected) : std::nullopt;
    painter->save();
    painter->setBrush(fill);
    painter->setPen(ink);
    painter->setFont(option.font);
    if (mark)
        DrawGridCellWithMark(*painter, *mark, index.data().toString(), option.rect);
    else
        painter->fillRect(option.rect, fill);  // without a bag the cell is only filled
    painter->restore();
}

}  // namespace qelmo

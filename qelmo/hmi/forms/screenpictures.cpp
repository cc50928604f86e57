/*
 * Paints the panel around and behind a screen with `QPainter` alone: the bezel, the glass with its
 * character cells, two keypads and a small copy icon. The drawing functions work in the caller's
 * coordinates and do nothing for an empty rectangle. The helpers change pen, brush and font
 * without restoring them, so `DrawDisplay` and the keypads bracket their work with `save` and
 * `restore`; `DrawDisplayFrame` leaves its own pen and brush set.
 */
#include "qelmo/hmi/forms/screenpictures.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "qelmo/hmi/screenpage.h"

namespace qelmo {

namespace {

// The look of each display picture: its glass, the cells' tint and the
// colour of its outline.
struct DisplayLook {
    const char* picture;
    QColor glass;
    QColor cell;
    QColor edge;
};
// The first entry is also the fallback of `LookOf`, so the table must not be empty and its order
// matters.
const DisplayLook kDisplayLooks[] = {
    {"IHMLCD", QColor(196, 214, 112), QColor(184, 202, 100), QColor(90, 100, 40)},
    {"IHMBlue", QColor(24, 42, 190), QColor(34, 56, 210), QColor(10, 16, 80)},
    {"IHMGraf", QColor(236, 238, 232), QColor(226, 228, 222), QColor(110, 110, 110)},
};

// The name must match exactly, including case; any other name gets the first look. The reference
// stays valid, as it points into a static table.
const DisplayLook& LookOf(const std::string& picture) {
    for (const DisplayLook& l : kDisplayLooks)
        if (picture == l.picture) return l;
    return kDisplayLooks[0];
}

// One key: a rounded cap with its legend; `accent` for the function keys.
void DrawKey(QPainter& p, const QRectF& r, const QString& legend, const QColor& cap) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, cap.lighter(135));
    g.setColorAt(1, cap.darker(115));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    QFont f = p.font();
    // Legends of more than two characters get the smaller type to fit their cap: "F1" is drawn at
    // 12 pixels, "RESET" at 9.
    f.setPixelSize(legend.size() > 2 ? 9 : 12);
    f.setBold(true);
    p.setFont(f);
    // The legend contrasts with the cap: the digits' cap has lightness 211 and gets dark text, the
    // blue function keys have 110 and get light text.
    p.setPen(cap.lightness() > 140 ? QColor(20, 20, 20) : QColor(245, 245, 245));
    p.drawText(r, Qt::AlignCenter, legend);
}

// The plate of a keypad: a dark membrane with a lighter rim.
void DrawPlate(QPainter& p, const QRect& area, const QString& title) {
    p.setPen(QPen(QColor(30, 30, 30), 1));
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, QColor(92, 96, 104));
    g.setColorAt(1, QColor(58, 60, 66));
    p.setBrush(g);
    // Half a pixel of inset keeps the one-pixel outline, which is centred on the path, inside
    // `area`.
    p.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(200, 204, 210));
    p.drawText(area.adjusted(10, 4, -10, 0), Qt::AlignTop | Qt::AlignLeft, title);
}

// A grid of keys in a part of a plate: `rows` lines of legends.
void DrawKeyBlock(QPainter& p, const QRectF& block, const std::vector<std::vector<QString>>& rows, const QColor& cap) {
    const qreal gap = 5;
    // Height left after the gaps is shared equally: a block 115 high with 4 rows gives (115 - 15)
    // / 4 = 25 per key. `rows` must not be empty, since its size is the divisor.
    const qreal h = (block.height() - gap * (rows.size() - 1)) / rows.size();
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& keys = rows[r];
        // Width is worked out for each row, so a row with fewer keys gets wider ones.
        const qreal w = (block.width() - gap * (keys.size() - 1)) / keys.size();
        for (size_t k = 0; k < keys.size(); ++k) {
            // An empty legend draws nothing but keeps its column, which is how the arrows form a
            // cross.
            if (keys[k].isEmpty()) continue;
            QRectF key(block.left() + k * (w + gap), block.top() + r * (h + gap), w, h);
            DrawKey(p, key, keys[k], cap);
        }
    }
}

void DrawLamp(QPainter& p, const QPointF& centre, const QColor& colour, const QString& legend) {
    // The gradient's centre sits up and to the left of the lamp's, which makes the lamp look
    // domed.
    QRadialGradient g(centre - QPointF(1.5, 1.5), 6);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(140));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(g);
    p.drawEllipse(centre, 5, 5);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(220, 222, 226));
    // The legend's box is 50 wide around the centre and starts 7 below it, clear of the lamp's
    // radius of 5.
    p.drawText(QRectF(centre.x() - 25, centre.y() + 7, 50, 12), Qt::AlignHCenter | Qt::AlignTop, legend);
}

}  // namespace

// Red is in the high byte of the three: 0xFF8000 gives 255, 128, 0. Bits above the lowest 24 are
// ignored.
QColor ModelColor(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QFont ScreenFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // The size is in pixels, not points, because the character cells are measured in pixels and
    // must not change with the screen's resolution.
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

void DrawDisplayFrame(QPainter& p, const QRect& frame) {
    if (frame.isEmpty()) return;
    QLinearGradient g(frame.topLeft(), frame.bottomLeft());
    g.setColorAt(0, QColor(70, 72, 78));
    g.setColorAt(1, QColor(34, 35, 38));
    p.setPen(QPen(QColor(18, 18, 20), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    // The screws in the corners of the bezel.
    p.setBrush(QColor(150, 152, 156));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    const int r = 3;
    for (QPoint c : {frame.topLeft() + QPoint(9, 8), frame.topRight() + QPoint(-9, 8),
                     frame.bottomLeft() + QPoint(9, -8), frame.bottomRight() + QPoint(-9, -8)})
        p.drawEllipse(c, r, r);
}

void DrawDisplay(QPainter& p, const QRect& display, const std::string& picture, QPoint cellOrigin, int columns,
                 int lines) {
    if (display.isEmpty()) return;
    const DisplayLook& look = LookOf(picture);
    p.save();
    // The glass and its edge cover the display's own pixels, no more: the
    // picture is as large as the model's IHM_PXCOLUMNS x IHM_PXLINES.
    p.setClipRect(display);
    // The pen is 2 wide and the rectangle is inset by 1, so the edge fills exactly the two
    // outermost pixels.
    p.setPen(QPen(look.edge, 2));
    p.setBrush(look.glass);
    p.drawRect(QRectF(display).adjusted(1, 1, -1, -1));
    // The character cells, a little darker than the glass, with a pixel of
    // glass between them.
    p.setPen(Qt::NoPen);
    p.setBrush(look.cell);
    // The first cell lies one whole column and one line beyond `cellOrigin`, so the origin is not
    // the corner of the first cell drawn.
    const int x0 = cellOrigin.x() + kPixelsPerColumn, y0 = cellOrigin.y() + kPixelsPerLine;
    for (int l = 0; l < lines; ++l)
        for (int c = 0; c < columns; ++c)
            p.drawRect(x0 + c * kPixelsPerColumn, y0 + l * kPixelsPerLine + 1, kPixelsPerColumn - 1, kPixelsPerLine - 2);
    // A faint reflection across the glass.
    QLinearGradient shine(display.topLeft(), display.bottomLeft());
    // The white fades from alpha 40 at the top to nothing at 45% of the height and stays clear
    // below. It is drawn last so that it lies over the cells too.
    shine.setColorAt(0, QColor(255, 255, 255, 40));
    shine.setColorAt(0.45, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawRect(display);
    p.restore();
}

void DrawPrimaryKeypad(QPainter& p, const QRect& area) {
    if (area.isEmpty()) return;
    p.save();
    DrawPlate(p, area, "KEYPAD");
    // The margin is 10, but 18 at the top, where the plate's title stands.
    const QRectF inner = QRectF(area).adjusted(10, 18, -10, -10);
    const qreal fw = inner.width();
    // F1 to F4 across the top, the digits on the left, the arrows, CLEAR and
    // ENTER on the right.
    DrawKeyBlock(p, QRectF(inner.left(), inner.top(), fw, 26), {{"F1", "F2", "F3", "F4"}}, QColor(40, 110, 180));
    // The 33 is the 26 of the function key row and a gap of 7.
    const QRectF lower(inner.left(), inner.top() + 33, fw, inner.height() - 33);
    DrawKeyBlock(p, QRectF(lower.left(), lower.top(), lower.width() * 0.55, lower.height()),
                 {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0", "-"}}, QColor(214, 214, 208));
    // The digits take 55% of the width, the gap 4% and this block 41%: of 200 pixels that is 110,
    // 8 and 82.
    const QRectF right(lower.left() + lower.width() * 0.59, lower.top(), lower.width() * 0.41, lower.height());
    DrawKeyBlock(p, right,
                 {{"", "\xE2\x96\xB2", ""}, {"\xE2\x97\x80", "", "\xE2\x96\xB6"}, {"", "\xE2\x96\xBC", ""},
                  {"CLR", "", "ENT"}},
                 QColor(120, 124, 132));
    p.restore();
}

void DrawSecondaryKeypad(QPainter& p, const QRect& area) {
    if (area.isEmpty()) return;
    p.save();
    DrawPlate(p, area, "MACHINE");
    const QRectF inner = QRectF(area).adjusted(10, 18, -10, -10);
    // The lamps in a row, the machine keys under them.
    const QColor lamps[] = {QColor(40, 200, 60), QColor(240, 190, 30), QColor(220, 40, 40), QColor(60, 140, 240)};
    // Legends and lamps are paired by index, so both arrays and the loop's count of 4 have to
    // change together.
    const char* legends[] = {"RUN", "WAIT", "ALARM", "COMM"};
    // Each lamp stands in the middle of its quarter: for a width of 200 the centres are at 25, 75,
    // 125 and 175.
    for (int i = 0; i < 4; ++i)
        DrawLamp(p, QPointF(inner.left() + inner.width() * (i + 0.5) / 4, inner.top() + 10), lamps[i], legends[i]);
    // The keys start at 34, below the lamps' legends, which end at 10 + 7 + 12 = 29.
    const QRectF keys(inner.left(), inner.top() + 34, inner.width(), inner.height() - 34);
    DrawKeyBlock(p, keys, {{"START", "STOP", "RESET"}, {"MENU", "ESC", "HELP"}}, QColor(150, 154, 162));
    p.restore();
}

QIcon CopyIcon() {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it has to be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // The second sheet is filled and drawn later, so it covers a corner of the first.
    for (const QPoint at : {QPoint(1, 1), QPoint(6, 5)}) {
        const QRect sheet(at, QSize(8, 9));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(sheet);
        // Every second pixel row gets a text line, short of the border: the sheet at (1, 1) spans
        // rows 1 to 9 and gets lines at 4 and 6.
        for (int y = sheet.top() + 3; y < sheet.bottom() - 1; y += 2)
            p.drawLine(sheet.left() + 2, y, sheet.right() - 2, y);
    }
    return QIcon(pixmap);
}

}  // namespace qelmo

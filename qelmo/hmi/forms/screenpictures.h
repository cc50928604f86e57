// The pictures of a screen page, drawn by us: the bezel around the display,
// the display itself (the character LCD, the blue display, the graphic
// display) with its character cells, and the controller's two keypads.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <string>

class QPainter;

namespace qelmo {

// An RGB colour of the model (0xRRGGBB).
QColor ModelColor(int rgb);

// The font of the display: a free fixed-pitch font, bold, 11 pixels.
QFont ScreenFont();

// The bezel around a display (`ScreenPage::Frame`).
void DrawDisplayFrame(QPainter& p, const QRect& frame);
// The display (`ScreenPage::Display`): the picture the model chose ("IHMLCD", "IHMBlue",
// "IHMGraf"), with its `columns` x `lines` character cells on the page's grid
// (10 x 12 pixels; `cellOrigin` is the top-left corner of the cell before the
// first one).
void DrawDisplay(QPainter& p, const QRect& display, const std::string& picture, QPoint cellOrigin, int columns,
                 int lines);
// The primary keypad (`ScreenPage::KeyboardPrimary`): F1 to F4, the digits, the arrows, ENTER and
// CLEAR; the secondary keypad (`ScreenPage::KeyboardSecondary`): the machine
// keys and the lamps.
void DrawPrimaryKeypad(QPainter& p, const QRect& area);
void DrawSecondaryKeypad(QPainter& p, const QRect& area);
// The icon of the side bar's Copy button: two sheets, one over the other.
QIcon CopyIcon();

}  // namespace qelmo

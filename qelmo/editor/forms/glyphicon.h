// A small picture with a glyph (a letter or a sign) for tool buttons that
// have no stock icon.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace qelmo {

struct GlyphStyle {
    bool Bold = true;
    bool Italic = false;
    bool Underline = false;
    QColor Colour = QColor(0x20, 0x30, 0x60);
};

// 24 pixels square; a glyph of more than two characters is drawn smaller.
QIcon GlyphIcon(const QString& glyph, const GlyphStyle& style = {});

}  // namespace qelmo

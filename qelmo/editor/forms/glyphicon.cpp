/*
 * Paints a short text centred on a transparent square pixmap and hands it back as an icon.
 */
#include "qelmo/editor/forms/glyphicon.h"

#include <QPainter>
#include <QPixmap>

namespace qelmo {

QIcon GlyphIcon(const QString& glyph, const GlyphStyle& style) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    // "##" still gets 14 pixels, "Ttl" gets 9.
    f.setPixelSize(glyph.size() > 2 ? 9 : 14);
    f.setBold(style.Bold);
    f.setItalic(style.Italic);
    f.setUnderline(style.Underline);
    p.setFont(f);
    p.setPen(style.Colour);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

}  // namespace qelmo

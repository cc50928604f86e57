// The sixteen symbols of the ladder cells, our own drawings: 44 by 19
// pixels, black on a transparent ground, the wire level 9 pixels below the
// top so that a symbol drawn at the cell's (x + 26, y + 12) sits on its wire.
#pragma once

#include <QImage>

#include "qelmo/ladder/ladderlook.h"

namespace qelmo {

// The image of a symbol (a null image for `Glyph::None`); drawn once.
const QImage& GlyphImage(Glyph glyph);

}  // namespace qelmo

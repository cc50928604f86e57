// Colours of the settings (Windows COLORREF values) on Qt: a plain colour is
// 0x00BBGGRR; a value with the top bit set names a system colour, which
// takes the colour of the running desktop's palette in that role.
#pragma once

#include <QColor>

#include "qelmo/shell/options.h"

namespace qelmo {

QColor QtColour(ColorRef colour);
// A plain colour (the system colours are not given back).
ColorRef ColorRefOf(const QColor& colour);

}  // namespace qelmo

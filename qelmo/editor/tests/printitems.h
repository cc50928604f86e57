// A header or footer item for the print tests: a text at an alignment on a
// line, in the default font (bold when asked).
#pragma once

#include "qelmo/editor/printsetup.h"

namespace qelmo::testing_support {

inline HeaderFooterItem PrintItem(const char* text, HFAlign align, int line, bool bold = false) {
    HeaderFooterItem item;
    item.Text = text;
    item.Alignment = align;
    item.LineNumber = line;
    item.Font.Bold = bold;
    return item;
}

}  // namespace qelmo::testing_support

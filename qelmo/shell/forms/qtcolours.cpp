/*
 * Converts colours between the settings' ColorRef numbers and QColor. A number with its top bit
 * set is looked up by index in a table of palette roles; any other is split into its three colour
 * bytes. The way back only packs bytes, so a system colour that went through QColor comes out as a
 * fixed colour and no longer follows the desktop.
 */
#include "qelmo/shell/forms/qtcolours.h"

#include <QApplication>
#include <QPalette>
#include <array>

namespace qelmo {
namespace {

// The palette colour that plays the part of each Windows system colour,
// by system colour index.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
// The position in the table is the index, so the order must stay and no row can be left out.
constexpr std::array<SystemRole, 25> kSystemRoles = {{
    {QPalette::Active, QPalette::Button},           // 0 SCROLLBAR
    {QPalette::Active, QPalette::Dark},             // 1 BACKGROUND (the desktop)
    {QPalette::Active, QPalette::Highlight},        // 2 ACTIVECAPTION
    {QPalette::Inactive, QPalette::Highlight},      // 3 INACTIVECAPTION
    {QPalette::Active, QPalette::Window},           // 4 MENU
    {QPalette::Active, QPalette::Base},             // 5 WINDOW
    {QPalette::Active, QPalette::Shadow},           // 6 WINDOWFRAME
    {QPalette::Active, QPalette::WindowText},       // 7 MENUTEXT
    {QPalette::Active, QPalette::Text},             // 8 WINDOWTEXT
    {QPalette::Active, QPalette::HighlightedText},  // 9 CAPTIONTEXT
    {QPalette::Active, QPalette::Button},           // 10 ACTIVEBORDER
    {QPalette::Inactive, QPalette::Button},         // 11 INACTIVEBORDER
    {QPalette::Active, QPalette::Dark},             // 12 APPWORKSPACE
    {QPalette::Active, QPalette::Highlight},        // 13 HIGHLIGHT
    {QPalette::Active, QPalette::HighlightedText},  // 14 HIGHLIGHTTEXT
    {QPalette::Active, QPalette::Button},           // 15 BTNFACE
    {QPalette::Active, QPalette::Dark},             // 16 BTNSHADOW
    {QPalette::Disabled, QPalette::Text},           // 17 GRAYTEXT
    {QPalette::Active, QPalette::ButtonText},       // 18 BTNTEXT
    {QPalette::Inactive, QPalette::HighlightedText},// 19 INACTIVECAPTIONTEXT
    {QPalette::Active, QPalette::Light},            // 20 BTNHIGHLIGHT
    {QPalette::Active, QPalette::Shadow},           // 21 3DDKSHADOW
    {QPalette::Active, QPalette::Midlight},         // 22 3DLIGHT
    {QPalette::Active, QPalette::ToolTipText},      // 23 INFOTEXT
    {QPalette::Active, QPalette::ToolTipBase},      // 24 INFOBK
}};

}  // namespace

QColor QtColour(ColorRef c) {
    if (c & 0x80000000u) {
        const ColorRef index = c & 0x00FFFFFFu;
        const QPalette palette = QApplication::palette();
        // 0x8000000F has index 15 and gives the active Button colour; from index 25 on, the Window
        // colour below stands in.
        if (index < kSystemRoles.size()) return palette.color(kSystemRoles[index].group, kSystemRoles[index].role);
        return palette.color(QPalette::Window);
    }
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

ColorRef ColorRefOf(const QColor& c) {
    // Alpha is dropped: red 255, green 128, blue 0 gives 0x000080FF.
    return ColorRef(c.red()) | (ColorRef(c.green()) << 8) | (ColorRef(c.blue()) << 16);
}

}  // namespace qelmo

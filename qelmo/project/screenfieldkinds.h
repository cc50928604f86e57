// The kinds of field a screen can hold, as one table: the FIELD forms of the
// HMI-form template file (IHMBlocks.sml) and the buttons of the main window's
// screen palette. Every reader takes what varies per kind from here: the
// template reader (which form names exist and the kind code each gives), the
// screen set reader and writer (which types a file may hold), the screen
// editor (what a palette button makes, the caption a new field starts with,
// how a caption stands to the field's properties), the screen code generator
// and the main window (the palette's buttons, their glyphs and hints).
// A new kind is one row here plus the work that is its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qelmo {

// What sets a kind apart, as bits of `ScreenFieldKind::traits`.
enum ScreenFieldTraits : unsigned {
    kFieldNone = 0,
    // The screen editor makes it (its palette button is shown and works) and
    // a screen set file may hold it; without it the button stays hidden and
    // disabled and a screen set file naming the type is refused.
    kFieldMadeByEditor = 1u << 0,
    // The palette button opens the text entry instead of placing a field.
    kFieldTextEntry = 1u << 1,
    // The caption is the value of the SOURCE property (a fixed text).
    kFieldCaptionIsSource = 1u << 2,
    // The caption is "STR" + k for the k-th field of the kind on the page.
    kFieldNumberedCaption = 1u << 3,
    // The caption is the field's own: a STRING property does not set it and
    // it is not edited in place.
    kFieldOwnCaption = 1u << 4,
    // The LENGHT property sets the caption: that many '*'.
    kFieldBarCaption = 1u << 5,
    // The caption keeps the SHORTCUT option in front of the picture ("F1-Z9999").
    kFieldShortcutInCaption = 1u << 6,
    // The SHORTCUT option claims a key of the screen.
    kFieldClaimsShortcut = 1u << 7,
};

struct ScreenFieldKind {
    const char* type;     // the form's name and the screen set's type; "" for a palette kind no form bears
    std::uint8_t code;    // the kind the template reader gives a form of that name
    const char* button;   // its palette button
    const char* sharesPlaceOf;  // a hidden button drawn in another's place; "" its own
    const char* glyph;    // the button's face; "" the unknown glyph
    const char* hint;     // the button's hint
    const char* caption;  // the caption a field placed from the palette starts with
    unsigned traits;      // ScreenFieldTraits
    int skippedCode;      // a code type the kind contributes nothing to; -1 none

    bool Has(unsigned trait) const { return (traits & trait) != 0; }
    bool MadeByEditor() const { return Has(kFieldMadeByEditor); }
};

// The kinds in the palette's order, left to right.
inline constexpr ScreenFieldKind kScreenFieldKinds[] = {
    {"TEXT", 5, "SBText", "", "Abc", "$WSTR(\"TEXT\")", "",
     kFieldMadeByEditor | kFieldTextEntry | kFieldCaptionIsSource, -1},
    {"", 0, "SBSlider", "SBText", "", "Slider/Track Bar", "", kFieldNone, -1},
    {"READVAR", 7, "SBFieldEdit", "", "[_]", "$RVAR(<@var>,<pic>)", "Z9999",
     kFieldMadeByEditor | kFieldShortcutInCaption | kFieldClaimsShortcut, -1},
    {"", 0, "SBCheck", "SBFieldEdit", "", "Check Box", "", kFieldNone, -1},
    {"PASSWORD", 8, "SBPass", "", "***", "Password", "Z9999", kFieldMadeByEditor | kFieldClaimsShortcut, -1},
    {"", 0, "SBTabControl", "SBPass", "", "Tab Control", "", kFieldNone, -1},
    // A value shown: the display's refresh code (code type 8) passes it over.
    {"WRITEVAR", 6, "SBFieldShow", "", "#", "$WVAR(<var>,<pic>)", "Z9999", kFieldMadeByEditor, 8},
    {"", 0, "SBAnimate", "SBFieldShow", "", "Animate", "", kFieldNone, -1},
    {"NOTICE", 12, "SBNotice", "", "\xE2\x89\xA1", "String List", "",
     kFieldMadeByEditor | kFieldNumberedCaption | kFieldOwnCaption, -1},
    {"", 0, "SBRadio", "SBNotice", "", "Radio Button", "", kFieldNone, -1},
    {"BARGRAPH", 9, "SBProgressBar", "", "\xE2\x96\xAE\xE2\x96\xAF", "Progress Bar", "****",
     kFieldMadeByEditor | kFieldOwnCaption | kFieldBarCaption, -1},
    {"BUTTON", 11, "SBImageButton", "", "", "Image Button", "", kFieldNone, -1},
    {"IMAGE", 15, "SBImage", "", "", "Image", "", kFieldNone, -1},
    {"HOTSPOT", 10, "SBHotKey", "", "", "HotKey", "", kFieldNone, -1},
    {"SELECT", 14, "SBSelect", "", "", "Select Output", "", kFieldNone, -1},
    {"ANIMATE", 16, "SBAnimated", "", "", "Animated Images", "", kFieldNone, -1},
    {"RECTANGULE", 13, "SBRectangle", "", "", "Draw Rectangle", "", kFieldNone, -1},
};

inline std::span<const ScreenFieldKind> ScreenFieldKinds() { return kScreenFieldKinds; }

// The kind of a type name, without regard to case; null for "" and for a
// name no kind bears.
const ScreenFieldKind* FindScreenFieldKind(std::string_view type);
// The kind of a palette button; null for any other button.
const ScreenFieldKind* FindScreenFieldButton(std::string_view button);
// The kind the palette's text entry makes (TEXT).
const ScreenFieldKind& TextEntryKind();

}  // namespace qelmo

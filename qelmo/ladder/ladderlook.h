// How a cell looks, decided without a widget: the symbol it shows, its
// operand text, prefix and hint, whether it ends its line, the colours of the
// drawing, and the live-state box the controller monitor's value gives a
// contact or a coil. The Ladder window's drawing surface paints what these
// rules say.
#pragma once

#include "qelmo/ladder/laddercells.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelmo {

class LadderEditor;

// The sixteen symbols (44 by 19 pixels, wire level 9 pixels below the top).
enum class Glyph : std::uint8_t {
    None,
    HLine,
    Contact,
    Contact_n,
    Funct,
    Funct_coil,
    Coil,
    Coil_n,
    Coil_s,
    Coil_r,
    Jump,
    Call,
    Return,
    Coil_NT,
    Coil_PT,
    Cont_NT,
    Cont_PT,
    Count,
};
inline constexpr int GlyphCount = int(Glyph::Count);  // None included
inline constexpr int GlyphWidth = 44;
inline constexpr int GlyphHeight = 19;

// The block keys of the code-block template that have symbols of their own.
namespace blockkey {
inline constexpr int CoilNT = 4200;  // OUT_DOWN
inline constexpr int CoilPT = 4100;  // OUT_UP
inline constexpr int ContNT = 2400;  // F_TRIG
inline constexpr int ContPT = 2300;  // R_TRIG
}  // namespace blockkey

// What the painting of one cell shows.
struct CellLook {
    Glyph glyph = Glyph::None;
    std::string operand;  // blue, below the symbol
    std::string prefix;   // red, top left of the symbol
    std::string hint;     // the picture's tool tip ("" none)
    bool endsLine = false;       // coil, coil-column block, jump, call, return: no right lead
    bool paintedApart = false;   // margin and label
};

// The look of a cell of the diagram: names from the editor (labels) and its
// host (defines, prefixes, comments, code blocks).
CellLook DescribeCell(LadderEditor& editor, LControl& cell);

// The symbol of a code block by its key, in the coil column or not.
Glyph BlockGlyph(int key, bool coilColumn);

// Colours as 0xRRGGBB.
namespace laddercolour {
inline constexpr std::uint32_t Background = 0xFFFFFF;
inline constexpr std::uint32_t Selected = 0xFFFF00;
inline constexpr std::uint32_t SearchMark = 0xDBFFD0;
inline constexpr std::uint32_t LiveContact = 0x008000;
inline constexpr std::uint32_t LiveCoil = 0xFF0000;
inline constexpr std::uint32_t Operand = 0x0000FF;
inline constexpr std::uint32_t Prefix = 0xFF0000;
inline constexpr std::uint32_t LabelText = 0xFF0000;
inline constexpr std::uint32_t Wire = 0x000000;
}  // namespace laddercolour

// The live-state box of a contact or coil for the monitor's value of its
// operand: `On` draws the box (green for a contact, red for a coil), `Off`
// draws it in the cell's background (erasing an earlier one), `None` draws
// nothing (another kind, no value, or a value other than "0" and "1").
enum class LiveBox { None, On, Off };
LiveBox DecideLiveState(const LControl& cell, const std::optional<std::string>& value);

// Where the live box sits, by kind, in a picture of width w and height h.
struct BoxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
BoxRect LiveBoxRect(const LControl& cell, int x, int y, int w, int h);

}  // namespace qelmo

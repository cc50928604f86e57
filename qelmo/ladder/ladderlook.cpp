/*
 * Turns a ladder cell into plain drawing decisions, so that the painting code needs no rules of
 * its own. The cell's type tag selects what is gathered: a symbol, operand text, prefix and hint,
 * with names fetched through the editor and its host. The live state is decided separately from
 * the cell and a monitor value, and the box position from the cell's kind and picture rectangle.
 * Nothing is cached here, so each call reflects the cell as it is then.
 */
#include "qelmo/ladder/ladderlook.h"

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/project/operandnames.h"

namespace qelmo {

namespace {

// The coil symbol by assign mode 0 normal, 1 negated, 2 set, 3 reset.
constexpr Glyph kCoilGlyphs[] = {Glyph::Coil, Glyph::Coil_n, Glyph::Coil_s, Glyph::Coil_r};

// Symbols of the transition blocks, in the coil column and in the contact area.
struct BlockGlyphRow {
    int key;
    bool coilColumn;
    Glyph glyph;
};
// A row matches only when key and column both agree: key 4200 in the contact area finds no row and
// gets the general function symbol.
constexpr BlockGlyphRow kBlockGlyphs[] = {
    {blockkey::CoilNT, true, Glyph::Coil_NT},
    {blockkey::CoilPT, true, Glyph::Coil_PT},
    {blockkey::ContNT, false, Glyph::Cont_NT},
    {blockkey::ContPT, false, Glyph::Cont_PT},
};

}  // namespace

Glyph BlockGlyph(int key, bool coilColumn) {
    for (const BlockGlyphRow& row : kBlockGlyphs)
        if (row.key == key && row.coilColumn == coilColumn) return row.glyph;
    return coilColumn ? Glyph::Funct_coil : Glyph::Funct;
}

// The type tag alone decides each downcast, so it must agree with the cell's real class. Fields a
// case leaves unset keep their defaults: no symbol, empty texts, both flags false.
CellLook DescribeCell(LadderEditor& editor, LControl& cell) {
    CellLook look;
    LadderHost& host = editor.Host();
    switch (cell.Type) {
        case ctl::HLine: look.glyph = Glyph::HLine; break;
        case ctl::VLine: break;
        case ctl::Contact: {
            auto& c = static_cast<FContactLCtrl&>(cell);
            look.glyph = c.Negated ? Glyph::Contact_n : Glyph::Contact;
            look.operand = editor.DefineName(c.Ref, false);
            look.prefix = DefineLookups::GetOperandPrefix(c.Ref);
            look.hint = host.GetOperandComment(c.Ref);
            break;
        }
        case ctl::Coil: {
            auto& c = static_cast<FCoilLCtrl&>(cell);
            // The range check guards the table index: mode 2 gives the set symbol, while -1 or 4
            // falls back to the plain coil.
            look.glyph = c.Assign >= 0 && c.Assign < 4 ? kCoilGlyphs[c.Assign] : Glyph::Coil;
            look.operand = editor.DefineName(c.Ref, false);
            look.prefix = DefineLookups::GetOperandPrefix(c.Ref);
            look.hint = host.GetOperandComment(c.Ref);
            look.endsLine = true;
            break;
        }
        case ctl::Function: {
            auto& f = static_cast<FFunctionLCtrl&>(cell);
            look.glyph = BlockGlyph(f.Ref.index, f.IsCoil());
            look.operand = editor.DefineName(f.Ref, false);
            look.hint = f.GetHint();
            look.endsLine = f.IsCoil();
            break;
        }
        case ctl::Jump: {
            auto& j = static_cast<FJumpLCtrl&>(cell);
            look.glyph = Glyph::Jump;
            look.operand = editor.GetLabelName(j.Ref.index);
            // The comment of a label reference is "LABEL " and its name.
            look.hint = "GOTO LABEL " + look.operand;
            look.endsLine = true;
            break;
        }
        case ctl::Call: {
            auto& c = static_cast<FCallLCtrl&>(cell);
            look.glyph = Glyph::Call;
            look.operand = c.Id;
            look.hint = "CALL " + c.Id;
            look.endsLine = true;
            break;
        }
        case ctl::Return:
            look.glyph = Glyph::Return;
            look.hint = "Return from this subroutine";
            look.endsLine = true;
            break;
        case ctl::Label:
            look.operand = editor.GetLabelName(static_cast<FLabelLCtrl&>(cell).Ref.index);
            look.hint = "Label " + look.operand;
            look.paintedApart = true;
            break;
        case ctl::Margin: look.paintedApart = true; break;
        default: break;
    }
    return look;
}

LiveBox DecideLiveState(const LControl& cell, const std::optional<std::string>& value) {
    // Past this test the value is exactly "1" or "0", so a false `one` can only mean "0".
    if (!value || (*value != "1" && *value != "0")) return LiveBox::None;
    const bool one = *value == "1";
    if (cell.Type == ctl::Contact) {
        const bool negated = static_cast<const FContactLCtrl&>(cell).Negated != 0;
        // Negation inverts the value: "0" on a negated contact gives false != true, hence On; "1"
        // gives Off.
        return one != negated ? LiveBox::On : LiveBox::Off;
    }
    if (cell.Type == ctl::Coil) {
        const bool normal = static_cast<const FCoilLCtrl&>(cell).Assign == 0;
        return one == normal ? LiveBox::On : LiveBox::Off;
    }
    return LiveBox::None;
}

// The insets are fixed and not clamped, so the picture must be larger than their sum. At x = y =
// 0, w = 100, h = 60 a coil gets {48, 17, 62, 37} and other kinds {41, 14, 56, 37}.
BoxRect LiveBoxRect(const LControl& cell, int x, int y, int w, int h) {
    if (cell.Type == ctl::Coil) return {x + 48, y + 17, x + w - 38, y + h - 23};
    return {x + 41, y + 14, x + w - 44, y + h - 23};
}

}  // namespace qelmo

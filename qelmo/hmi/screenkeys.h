// The key check of every screen text entry (`CheckScreenTextKey`): the
// rules for pictures (no control characters, no special characters, digits
// only as the picture's 9 and Z) and the folding of accented and special
// characters out of screen texts, which the display cannot show. It runs
// after a key has reached the entry box: the new text is looked at as a
// whole and mended. Keys are the key codes of the controller's programming
// tradition (`vk`); the forms turn their toolkit's keys into them in one
// place.
#pragma once

#include "qelmo/project/messagebox.h"

#include <string>
#include <string_view>

namespace qelmo {

// The key codes the rules speak of.
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Capital = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;  // the navigation keys run from Prior to Down
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Digit0 = 48;
inline constexpr int Digit8 = 56;  // with Shift: '*'
inline constexpr int Digit9 = 57;
inline constexpr int LetterA = 65;
inline constexpr int LetterZ = 90;
inline constexpr int Numpad0 = 96;
inline constexpr int Numpad8 = 104;
inline constexpr int Numpad9 = 105;
inline constexpr int F1 = 112;
inline constexpr int Minus = 189;  // with Shift: '_'
inline constexpr int Tilde = 192;  // '`', with Shift: '~'
inline constexpr int OemOther = 223;  // any other key that types a character
}  // namespace vk

// Whether a key types or deletes text (a character, Space, Backspace,
// Delete), as opposed to moving the caret, a modifier or a function key.
bool KeyTypesText(int key);

// What the check needs of the entry box.
class ScreenTextEdit {
public:
    virtual ~ScreenTextEdit() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool Visible() const = 0;
    virtual void CaretToEnd() = 0;
    // The whole text selected.
    virtual void SelectAll() = 0;
    virtual void Focus() = 0;
};

// A whole number as it was typed: optional blanks around an optional sign
// and decimal digits. False for anything else or a number out of range.
bool ReadWholeNumber(std::string_view text, int& value);

// `CutAtFirstDigit`: the text before the first occurrence of "0", else of
// "1", ... else of "8" (looked for in that order); the text itself when
// none of them occurs.
std::string CutAtFirstDigit(std::string_view text);

// One row of the folding table: a character the display cannot show and
// what takes its place; 0: the character is only removed.
struct FoldedChar {
    unsigned char from;
    char to;
};
// The 52 rows: 28 accented letters with their plain letter, then 24 special
// characters that are removed (Windows-1252).
extern const FoldedChar kFoldingTable[52];
// A folded character is replaced only at these text positions (1-based) or
// before; further on it is only removed.
inline constexpr int kFoldingReplaceUpTo = 28;

// `CheckScreenTextKey` (edit box, property name, Shift held, key
// code, name in the first row of the property grid), run after the key:
// nothing for Escape; for the property "PIC" the picture rules (a control
// key or Space, or Shift with '-', '`' or '8', shows a box and empties the
// text; a digit 0 to 8 cuts the text at its first such digit; 'z' becomes
// 'Z'); for "TEXT" and "PIC" the folding; otherwise, when the first row is
// the screen's "F1_GO", a key that types something other than a digit
// makes the value "NONE", selected.
void CheckScreenTextKey(ScreenTextEdit& edit, const std::string& name, bool shift, int key,
                        const std::string& firstRowName, MessageBoxService& messages);

}  // namespace qelmo

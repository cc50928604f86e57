/*
 * Mends the text of a screen entry after a key has reached it, working from the key code and the
 * box's whole text. `CheckScreenTextKey` chooses the rules by property name and runs the picture
 * rules before the folding, so the folding sees the text they left. Nothing is kept between calls.
 */
#include "qelmo/hmi/screenkeys.h"

#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

struct KeyRange {
    int first;
    int last;
};
// The keys that type or delete text.
constexpr KeyRange kTypingKeys[] = {
    {vk::Back, vk::Back},       {vk::Space, vk::Space},     {vk::Delete, vk::Delete},
    {vk::Digit0, vk::LetterZ},  {vk::Numpad0, 111},         {186, 226},
};

bool IsDigitKey(int key) {
    return (key >= vk::Digit0 && key <= vk::Digit9) || (key >= vk::Numpad0 && key <= vk::Numpad9);
}

// The picture rules.
void CheckPicture(ScreenTextEdit& edit, bool shift, int key, MessageBoxService& messages) {
    auto refuse = [&](const char* text) {
        messages.Show(text, kCaptionWritePicture, DialogIcon::Information);
        edit.SetText("");
        edit.Focus();
    };
    // Escape does not get here, since `CheckScreenTextKey` returns first; Tab, Ctrl and Alt do, as
    // their codes lie below Space. A hidden box gets neither message nor change.
    if (key >= 0 && key <= vk::Space && key != vk::Back && key != vk::Return && key != vk::Shift) {
        if (edit.Visible()) refuse(kTextControlCharacter);
        return;
    }
    // Must stand before the digit rule: Shift+8 has the key code of the digit 8 and would
    // otherwise cut the text instead of being refused.
    if (shift && (key == vk::Minus || key == vk::Tilde || key == vk::Digit8)) {
        refuse(kTextSpecialCharacter);
        return;
    }
    if ((key >= vk::Digit0 && key <= vk::Digit8) || (key >= vk::Numpad0 && key <= vk::Numpad8)) {
        // A picture holds 9 and Z as its digits; any other digit ends it.
        edit.SetText(CutAtFirstDigit(edit.Text()));
        edit.CaretToEnd();
        return;
    }
    if (key == vk::LetterZ) {
        std::string text = edit.Text();
        const size_t z = text.find('z');
        if (z != std::string::npos) text[z] = 'Z';
        edit.SetText(text);
        edit.CaretToEnd();
    }
}

// Each row handles the first occurrence of its character per call. Positions count from 1: 0xE3 at
// index 1 is position 2 and becomes 'a', while at index 28 it is position 29 and is removed
// without a substitute.
void Fold(ScreenTextEdit& edit) {
    std::string text = edit.Text();
    bool changed = false, caretToEnd = false;
    for (const FoldedChar& row : kFoldingTable) {
        // The cast gives the table's byte the type of the text's, so codes from 0x80 up also match
        // where char is signed.
        const size_t at = text.find(static_cast<char>(row.from));
        if (at == std::string::npos) continue;
        text.erase(at, 1);
        changed = true;
        if (static_cast<int>(at) + 1 <= kFoldingReplaceUpTo) {
            if (row.to) text.insert(at, 1, row.to);
            caretToEnd = true;
        }
    }
    // Unchanged text is not written back, so the caret is left alone.
    if (!changed) return;
    edit.SetText(text);
    if (caretToEnd) edit.CaretToEnd();
}

}  // namespace

const FoldedChar kFoldingTable[52] = {
    // à â ê ô û ã õ á é í ó ú ç ü
    {0xE0, 'a'}, {0xE2, 'a'}, {0xEA, 'e'}, {0xF4, 'o'}, {0xFB, 'u'}, {0xE3, 'a'}, {0xF5, 'o'},
    {0xE1, 'a'}, {0xE9, 'e'}, {0xED, 'i'}, {0xF3, 'o'}, {0xFA, 'u'}, {0xE7, 'c'}, {0xFC, 'u'},
    // À Â Ê Ô Û Ã Õ Á É Í Ó Ú Ç Ü
    {0xC0, 'A'}, {0xC2, 'A'}, {0xCA, 'E'}, {0xD4, 'O'}, {0xDB, 'U'}, {0xC3, 'A'}, {0xD5, 'O'},
    {0xC1, 'A'}, {0xC9, 'E'}, {0xCD, 'I'}, {0xD3, 'O'}, {0xDA, 'U'}, {0xC7, 'C'}, {0xDC, 'U'},
    // _ \ [ ] { } ° | § £ ¢ ¬ ¹ ² ³ ¨ ª º ' ~ ^ ` ´ "
    {'_', 0}, {'\\', 0}, {'[', 0}, {']', 0}, {'{', 0}, {'}', 0}, {0xB0, 0}, {'|', 0},
    {0xA7, 0}, {0xA3, 0}, {0xA2, 0}, {0xAC, 0}, {0xB9, 0}, {0xB2, 0}, {0xB3, 0}, {0xA8, 0},
    {0xAA, 0}, {0xBA, 0}, {'\'', 0}, {'~', 0}, {'^', 0}, {'`', 0}, {0xB4, 0}, {'"', 0},
};

bool KeyTypesText(int key) {
    for (const KeyRange& r : kTypingKeys)
        if (key >= r.first && key <= r.last) return true;
    return false;
}

bool ReadWholeNumber(std::string_view text, int& value) {
    const std::string t = Trimmed(text);
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    if (i == t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        // Checked after each digit, so v cannot overflow however long the input is. The limit
        // applies before the sign, which makes -2147483647 the lowest number taken. On failure
        // value is not written.
        if (v > 2147483647LL) return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

std::string CutAtFirstDigit(std::string_view text) {
    // Searched digit by digit, not by place: "A5B0" gives "A5B", because the 0 is found before the
    // 5 is looked for.
    for (char d = '0'; d <= '8'; ++d) {
        const size_t at = text.find(d);
        if (at != std::string_view::npos) return std::string(text.substr(0, at));
    }
    return std::string(text);
}

void CheckScreenTextKey(ScreenTextEdit& edit, const std::string& name, bool shift, int key,
                        const std::string& firstRowName, MessageBoxService& messages) {
    if (key == vk::Escape) return;
    const bool picture = EqualNoCase(name, "PIC");
    if (picture) CheckPicture(edit, shift, key, messages);
    if (picture || EqualNoCase(name, "TEXT")) {
        Fold(edit);
        return;
    }
    // The screen's own values are screen numbers: anything typed but a digit
    // gives "NONE", ready to be typed over.
    if (EqualNoCase(firstRowName, "F1_GO") && KeyTypesText(key) && !IsDigitKey(key) && key != vk::Return &&
        edit.Visible()) {
        edit.SetText("NONE");
        edit.SelectAll();
        edit.Focus();
    }
}

}  // namespace qelmo

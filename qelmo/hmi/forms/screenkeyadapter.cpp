/*
 * Translates Qt keys into the key codes of the screen text rules and runs those rules on a
 * `QLineEdit`. `CheckScreenTextKey` drops pure modifier keys, wraps the edit in a `LineEditText`
 * and hands it on with the code from `VirtualKeyOf`. That function tries the keypad first, then
 * the ranges of digits, letters and function keys, and last the table, so the first match decides.
 */
#include "qelmo/hmi/forms/screenkeyadapter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/qt/qtext.h"

namespace qelmo {

namespace {

// Pairs a `Qt::Key` value with the code `VirtualKeyOf` returns for it. Several keys may share one
// code, as Tab and Backtab do.
struct KeyRow {
    int qt;
    int code;
};
// Keys whose code is not their character's.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, vk::Back},   {Qt::Key_Tab, vk::Tab},          {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},    {Qt::Key_Enter, vk::Return},     {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},  {Qt::Key_Alt, vk::Menu},         {Qt::Key_CapsLock, vk::Capital},
    {Qt::Key_Escape, vk::Escape},    {Qt::Key_Space, vk::Space},      {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},          {Qt::Key_End, 35},               {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},              {Qt::Key_Up, 38},                {Qt::Key_Right, 39},
    {Qt::Key_Down, vk::Down},        {Qt::Key_Insert, vk::Insert},    {Qt::Key_Delete, vk::Delete},
    // The characters of the digit keys with Shift.
    {Qt::Key_ParenRight, 48},        {Qt::Key_Exclam, 49},            {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},        {Qt::Key_Dollar, 52},            {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},       {Qt::Key_Ampersand, 55},         {Qt::Key_Asterisk, vk::Digit8},
    {Qt::Key_ParenLeft, vk::Digit9},
    // The punctuation keys, with and without Shift.
    {Qt::Key_Semicolon, 186},        {Qt::Key_Colon, 186},            {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},             {Qt::Key_Comma, 188},            {Qt::Key_Less, 188},
    {Qt::Key_Minus, vk::Minus},      {Qt::Key_Underscore, vk::Minus}, {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},          {Qt::Key_Slash, 191},            {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, vk::Tilde},  {Qt::Key_AsciiTilde, vk::Tilde}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},        {Qt::Key_Backslash, 220},        {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},     {Qt::Key_BraceRight, 221},       {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

// The keypad's keys besides its digits.
constexpr KeyRow kKeypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
};

// Lets the rules read and change a line edit without knowing Qt. It only refers to the edit, so it
// must not outlive it; here it lasts for one call.
class LineEditText : public ScreenTextEdit {
public:
    explicit LineEditText(QLineEdit& edit) : edit_(edit) {}
    std::string Text() const override { return platform::fromQString(edit_.text()); }
    void SetText(const std::string& text) override {
        // An equal text is not written again, as `setText` would move the caret and clear the undo
        // history.
        if (Text() != text) edit_.setText(platform::toQString(text));
    }
    bool Visible() const override { return edit_.isVisible(); }
    void CaretToEnd() override { edit_.end(false); }
    void SelectAll() override { edit_.selectAll(); }
    void Focus() override { edit_.setFocus(); }

private:
    QLineEdit& edit_;
};

}  // namespace

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad must come first: its '*' is 106, while '*' with Shift on the main keys is
    // `vk::Digit8`. Keypad Enter is in neither keypad case and falls through to `kKeys`.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Numpad0 + (qtKey - Qt::Key_0);
        for (const KeyRow& row : kKeypad)
            if (row.qt == qtKey) return row.code;
    }
    // Qt numbers these keys by their ASCII characters, so `Qt::Key_A` is returned as 65, whether
    // or not Shift is down.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // Function keys are consecutive on both sides: F3 gives `vk::F1` + 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
    for (const KeyRow& row : kKeys)
        if (row.qt == qtKey) return row.code;
    // A letter of another alphabet, a dead key or any other character.
    if ((qtKey >= 0xA0 && qtKey <= 0xFF) || (qtKey >= Qt::Key_Dead_Grave && qtKey <= Qt::Key_Dead_Longsolidusoverlay))
        return vk::OemOther;
    return 0;
}

// Shift is not listed, so its own key goes on to the check as `vk::Shift`.
bool IsModifierOnlyKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
    }
}

void CheckScreenTextKey(QLineEdit& edit, const std::string& name, const QKeyEvent& key,
                        const std::string& firstRowName, MessageBoxService& messages) {
    if (IsModifierOnlyKey(key.key())) return;
    LineEditText text(edit);
    // Shift is passed separately because the code alone cannot tell '8' from '*'. The first
    // argument selects the overload that works on a `ScreenTextEdit`.
    CheckScreenTextKey(text, name, key.modifiers() & Qt::ShiftModifier, VirtualKeyOf(key.key(), key.modifiers()),
                       firstRowName, messages);
}

}  // namespace qelmo

// The one place where the toolkit's keys become the key codes the screen
// text rules speak of (`vk`), and where those rules run on a line edit.
#pragma once

#include <Qt>
#include <string>

#include "qelmo/hmi/screenkeys.h"

class QKeyEvent;
class QLineEdit;

namespace qelmo {

// The key code of a key: the physical key of a US keyboard, so that a
// character typed with Shift gives the code of its unshifted key ('*' the
// code of 8, '_' that of '-'); digits of the keypad their own codes; any
// other key that types a character `vk::OemOther`; 0 for a key the rules
// know nothing of.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// Whether the key only holds a modifier down (Ctrl, Alt, the logo key,
// Caps Lock): the key check does not run for it, as typing it types nothing.
bool IsModifierOnlyKey(int qtKey);

// `CheckScreenTextKey` on a line edit, for a key that reached it.
void CheckScreenTextKey(QLineEdit& edit, const std::string& name, const QKeyEvent& key,
                        const std::string& firstRowName, MessageBoxService& messages);

}  // namespace qelmo

// The font check every form makes of its own font: a face that is not
// installed becomes "MS Sans Serif", for which the font configuration then
// finds the nearest installed face.
#pragma once

#include <QFont>

namespace platform {

// `EnsureFontAvailable`: true when the font's face was installed; otherwise
// the face becomes "MS Sans Serif" and the answer is false.
bool EnsureFontAvailable(QFont& font);

// What a form's constructor does with its own font: checks its face and
// keeps the font that results. A face that is installed leaves the form's
// font as it was (not made explicit), so that it still follows its parent.
template <class Form>
void EnsureFormFontAvailable(Form& form) {
    QFont font = form.font();
    if (!EnsureFontAvailable(font)) form.setFont(font);
}

// Makes the check for every window of the application when it is first
// polished, so that a form made anywhere gets it without its own call.
// Installing it again does nothing.
void InstallFormFontCheck();

}  // namespace platform

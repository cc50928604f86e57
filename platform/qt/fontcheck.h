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
// keeps the font that results.
template <class Form>
void EnsureFormFontAvailable(Form& form) {
    QFont font = form.font();
    EnsureFontAvailable(font);
    form.setFont(font);
}

}  // namespace platform

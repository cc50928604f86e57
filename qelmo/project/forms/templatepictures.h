// The wizard's 18 template pictures (32 x 32), which the `Icon=` values of
// templates.ini choose by position: folders for projects, pages for files,
// each with the short mark of what it holds.
#pragma once

#include <QPixmap>
#include <vector>

namespace qelmo {

std::vector<QPixmap> TemplatePictures();

}  // namespace qelmo

#include "platform/qt/fontcheck.h"

#include <QFont>
#include <QFontDatabase>

namespace platform {

bool EnsureFontAvailable(QFont& font) {
    if (QFontDatabase::hasFamily(font.family())) return true;
    font.setFamily("MS Sans Serif");
    return false;
}

}  // namespace platform

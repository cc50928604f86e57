#include "qelmo/editor/codesave.h"

namespace qelmo {

std::string CodeSaveErrorText(const std::string& namePart, bool writable) {
    return writable ? "Error saving " + namePart + "." : namePart + " file is locked for writing!\n\tUse SAVE-AS";
}

bool SavedWithProject(bool modified, const std::string& tabTitle, const std::string& namePart, bool projectSource) {
    return modified && tabTitle == namePart && projectSource;
}

}  // namespace qelmo

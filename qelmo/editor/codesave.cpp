/*
 * Words the message for a failed write, leaving out the reason when the file is locked, and
 * decides whether a build saves a tab with the project.
 */
#include "qelmo/editor/codesave.h"

#include "qelmo/project/documentfile.h"
#include "qelmo/project/documents.h"

namespace qelmo {

std::string CodeSaveErrorText(const std::string& namePart, bool locked, const std::string& reason) {
    return locked ? namePart + kLockedForWriting : WithReason("Error saving " + namePart + ".", reason);
}

bool SavedWithProject(bool modified, const std::string& tabTitle, const std::string& namePart, bool projectSource) {
    return modified && tabTitle == namePart && projectSource;
}

}  // namespace qelmo

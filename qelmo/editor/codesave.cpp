#include "qelmo/editor/codesave.h"

namespace qelmo {

SaveFirst PlanCodeSave(const CodeTabState& tab, bool prompting, bool closingForExit) {
    if (!tab.named) return prompting ? SaveFirst::AskThenName : SaveFirst::Name;
    if (tab.toCopy) return SaveFirst::Copy;
    if (!tab.modified) return SaveFirst::Nothing;
    if (!prompting) return SaveFirst::Write;
    return closingForExit ? SaveFirst::Keep : SaveFirst::AskThenWrite;
}

std::string CodeSaveErrorText(const std::string& namePart, bool writable) {
    return writable ? "Error saving " + namePart + "." : namePart + " file is locked for writing!\n\tUse SAVE-AS";
}

bool SavedWithProject(bool modified, const std::string& tabTitle, const std::string& namePart, bool projectSource) {
    return modified && tabTitle == namePart && projectSource;
}

}  // namespace qelmo

// The Code window's save texts and rules: the text of a failed write and
// which tabs a build saves with the project. The save itself is the
// document manager's (qelmo/project/documents.h).
#pragma once

#include <string>

namespace qelmo {

// The box of a write that failed: a file the user made read-only is
// reported locked; any other failure with its reason (a full disk, a folder
// that is gone, a folder standing in the file's place).
std::string CodeSaveErrorText(const std::string& namePart, bool locked, const std::string& reason);

// A build saves a modified tab with the project when its title is its file's
// name (not a page renamed or untitled) and the file is a project source.
bool SavedWithProject(bool modified, const std::string& tabTitle, const std::string& namePart, bool projectSource);

}  // namespace qelmo

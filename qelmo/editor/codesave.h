// The Code window's save decisions: what saving a tab does first, by the
// state of its file and how the save was asked for, the text of a failed
// write, and which tabs a build saves with the project. Plain rules; the
// Code window runs the steps (question, save dialog, copy, write).
#pragma once

#include <string>

namespace qelmo {

struct CodeTabState {
    bool modified = false;
    bool named = false;   // false: an untitled page
    bool toCopy = false;  // a project file still outside the project folder
};

// The first step of a save. After a question or the save dialog answered
// Yes, and after a copy that succeeded, the file is written.
enum class SaveFirst {
    Nothing,       // an unmodified file: nothing to save (answers No)
    AskThenName,   // untitled: "Save changes to ...?", on Yes the save dialog
    Name,          // untitled: the save dialog
    Copy,          // copied into the project folder, no question
    AskThenWrite,  // "Save changes to ...?", on Yes the write
    Write,         // written without a question
    Keep,          // the window closes for Exit: not saved, not asked (answers No)
};

// `prompting`: the user is asked first (closing a tab); `closingForExit`:
// the window's closing-for-exit flag.
SaveFirst PlanCodeSave(const CodeTabState& tab, bool prompting, bool closingForExit);

// The box of a write that failed: a file that could not be written as such
// is reported locked.
std::string CodeSaveErrorText(const std::string& namePart, bool writable);

// A build saves a modified tab with the project when its title is its file's
// name (not a page renamed or untitled) and the file is a project source.
bool SavedWithProject(bool modified, const std::string& tabTitle, const std::string& namePart, bool projectSource);

}  // namespace qelmo

// The Ladder window's rules without a widget: the texts of its page and
// window captions, of the main window's tab set and status bar, which files
// it opens. Saving is the document manager's.
#pragma once

#include <string>

namespace qelmo {

// The text without any "*".
std::string StripModifiedMarks(const std::string& text);

// A page caption: the file's name part and "* " while modified, else " ".
std::string LadderPageCaption(const std::string& fileName, bool modified);
// The window caption: "Ladder - " and the page caption, or with the option
// CodeWindowTitle the shortened full name (given) and "*" or " "; "Ladder"
// with no page.
std::string LadderWindowCaption(bool hasPage, const std::string& pageCaption, bool codeWindowTitle,
                                const std::string& shortenedName, bool modified);
// The Ladder entry of the main window's tab set after a page change:
// " Ladder - " + caption + " ", or " Ladder " without a page or caption.
std::string LadderTabSetText(bool hasPage, const std::string& pageCaption);
// Status panel 3: line, row and column of the cursor, "1 : 1 : 1" at the first cell.
std::string LadderCursorText(int line, int row, int col);

// Only existing ".qld" files (any letter case) open in the window.
bool IsLadderFileName(const std::string& fileName);

}  // namespace qelmo

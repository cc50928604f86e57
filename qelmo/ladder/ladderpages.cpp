/*
 * Builds the caption, tab and cursor texts of ladder pages and tests for their file extension,
 * keeping no state.
 */
#include "qelmo/ladder/ladderpages.h"

#include "platform/path.h"

#include <algorithm>

namespace qelmo {

std::string StripModifiedMarks(const std::string& text) {
    std::string out = text;
    // Removes every asterisk, wherever it stands, but leaves the space that `LadderPageCaption`
    // appends.
    out.erase(std::remove(out.begin(), out.end(), '*'), out.end());
    return out;
}

std::string LadderPageCaption(const std::string& fileName, bool modified) {
    return platform::path::fileName(fileName) + (modified ? "* " : " ");
}

std::string LadderWindowCaption(bool hasPage, const std::string& pageCaption, bool codeWindowTitle,
                                const std::string& shortenedName, bool modified) {
    if (!hasPage) return "Ladder";
    if (codeWindowTitle) return shortenedName + (modified ? "*" : " ");
    return "Ladder - " + pageCaption;
}

std::string LadderTabSetText(bool hasPage, const std::string& pageCaption) {
    if (!hasPage || pageCaption.empty()) return " Ladder ";
    return " Ladder - " + pageCaption + " ";
}

std::string LadderCursorText(int line, int row, int col) {
    // Line and row are stored from 0 and shown from 1, while the column is shown as stored: 0, 0,
    // 1 reads "1 : 1 : 1".
    return std::to_string(line + 1) + " : " + std::to_string(row + 1) + " : " + std::to_string(col);
}

bool IsLadderFileName(const std::string& fileName) {
    return platform::path::equalNoCase(platform::path::extension(fileName), ".qld");
}

}  // namespace qelmo

// Finding cells by their operand text, without a widget.
//
// `FindCellsByOperand` is the scan itself, a plain function over one
// diagram: the search-and-replace form calls it (through `LadderSearch`) for
// the active diagram, and the controller monitor uses it to find the cells
// whose live state it shows.
//
// `LadderSearch` is the stepping of the search form over one diagram: the
// matches marked, the next one selected by a cursor move, and the message
// line of the form. The shared memory of the last search (`LadderSearchState`)
// is one per window; a step in a diagram other than the one that memory was
// made from searches that diagram again, so it never reads past the diagram's
// own list of matches.
#pragma once

#include "qelmo/ladder/laddercells.h"

#include <string>
#include <vector>

namespace qelmo {

class LadderEditor;

// Every cell whose operand text (`LadderEditor::GetControlName`, raise flag
// set, so that a looked-at define counts as used by code) equals `text`
// exactly, appended to `found` in diagram order: the lines in order without
// the label lines; in each line the rows from the top, each left to right up
// to the width of row 0, then the coil column from the top. An empty text
// matches nothing.
void FindCellsByOperand(LadderEditor& editor, const std::string& text, std::vector<LControl*>& found);

// The memory of the last successful search, shared by the diagrams of a window.
struct LadderSearchState {
    int matchCount = 0;
    int nextIndex = 0;
    bool found = false;
    std::string lastText;
    const void* madeFrom = nullptr;  // the marks the matches belong to
};

// The search form's message line.
struct SearchMessage {
    std::string text;
    bool visible = false;
    bool bold = false;
};

namespace searchmsg {
inline constexpr const char* Empty = "Type something to search!";
inline constexpr const char* NoMatch = "Couldn't find any matches!";
inline constexpr const char* LastMatch = "This is the last match found.";
}  // namespace searchmsg

// The search marks of one diagram and the steps through them.
class LadderSearch {
public:
    explicit LadderSearch(LadderEditor& editor) : editor_(editor) {}

    // Selects the next match of `text` (the
    // search form's text) and updates the message line.
    void SearchNext(LadderSearchState& state, const std::string& text, SearchMessage& message);
    // Marks every match; true when one was found.
    bool FindMatches(LadderSearchState& state, const std::string& text, SearchMessage& message);
    // Drops the marks and the current match and empties the message line.
    void ClearSearchMarks(SearchMessage& message);
    // Forgets the marks of cells that go (the diagram changed).
    void Forget() { found_.clear(); current_ = nullptr; }

    bool MarkMode() const { return markMode_; }
    bool IsMarked(const CellPicture* picture) const;
    const std::vector<CellPicture*>& Found() const { return found_; }

private:
    LadderEditor& editor_;
    bool markMode_ = false;
    std::vector<CellPicture*> found_;
    const CellPicture* current_ = nullptr;
};

}  // namespace qelmo

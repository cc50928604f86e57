/*
 * Finds the cells of a diagram that show a given operand text and steps the selection through
 * them. SearchNext drives the work: it reuses the marks of the last search or has FindMatches
 * collect them anew, then selects the match at nextIndex and advances it. The marks live in the
 * LadderSearch of one diagram while the position lives in the shared LadderSearchState, so the two
 * are compared before a mark is used.
 */
#include "qelmo/ladder/laddersearch.h"

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/laddernav.h"

#include <algorithm>

namespace qelmo {

void FindCellsByOperand(LadderEditor& editor, const std::string& text, std::vector<LControl*>& found) {
    if (text.empty()) return;
    // GetControlName needs somewhere to put the operand's kind; the search itself makes no use of
    // it.
    int kind = 0;
    auto look = [&](LControl* cell) {
        if (cell && editor.GetControlName(cell, true, kind) == text) found.push_back(cell);
    };
    for (int i = 0; i < editor.LineCount(); ++i) {
        const LadderLine& line = *editor.GetLine(i);
        if (line.IsLabelLine()) continue;
        const int width = line.Width();
        // Both bounds are needed, since a row may be shorter or longer than the line's width.
        for (const auto& row : line.Rows)
            for (int c = 0; c < width && c < static_cast<int>(row.size()); ++c) look(row[c]);
        for (LControl* coil : line.Coils) look(coil);
    }
}

bool LadderSearch::IsMarked(const CellPicture* picture) const {
    return markMode_ && picture && std::find(found_.begin(), found_.end(), picture) != found_.end();
}

void LadderSearch::ClearSearchMarks(SearchMessage& message) {
    markMode_ = false;
    found_.clear();
    message.text.clear();
    current_ = nullptr;
    editor_.Refresh();
}

bool LadderSearch::FindMatches(LadderSearchState& state, const std::string& text, SearchMessage& message) {
    ClearSearchMarks(message);
    markMode_ = true;
    if (text.empty()) {
        // The state is left alone here, but the marks are already gone. Its old matchCount then
        // differs from the size of found_, which makes SearchNext search again.
        message = {searchmsg::Empty, message.visible, true};
        return false;
    }
    message = {"", message.visible, false};
    std::vector<LControl*> cells;
    FindCellsByOperand(editor_, text, cells);
    // A cell without a picture cannot be marked, so it does not count as a match either.
    for (LControl* cell : cells)
        if (cell->Picture) found_.push_back(cell->Picture);
    editor_.Refresh();
    state.madeFrom = this;
    if (!found_.empty()) {
        state.matchCount = static_cast<int>(found_.size());
        state.nextIndex = 0;
        state.lastText = text;
        return true;
    }
    message = {searchmsg::NoMatch, message.visible, true};
    state.matchCount = 0;
    state.nextIndex = 0;
    state.lastText.clear();
    return false;
}

void LadderSearch::SearchNext(LadderSearchState& state, const std::string& text, SearchMessage& message) {
    message.visible = false;
    // The earlier matches serve only the diagram they were found in, and
    // only while they are all still there.
    const bool reuse = state.matchCount != 0 && text == state.lastText && state.madeFrom == this &&
                       state.matchCount == static_cast<int>(found_.size());
    if (!reuse) {
        state.found = FindMatches(state, text, message);
        if (!state.found) message.visible = true;
    }
    if (!state.found) return;
    // Wraps around: after the third of three matches nextIndex is 3, and the next step starts
    // again at 0.
    if (state.nextIndex < 0 || state.nextIndex >= state.matchCount) state.nextIndex = 0;
    if (state.nextIndex == 1) message.visible = false;
    CellPicture* picture = found_[static_cast<size_t>(state.nextIndex)];
    current_ = picture;
    if (LControl* cell = editor_.ControlFromPicture(picture, false)) {
        // The cursor moves down onto the match from just above it; a diagram
        // with no cell selected yet has no cursor to move, so the match is
        // selected directly (and scrolled into view) instead.
        if (editor_.SelectedCell()) MoveCursor(editor_, NavKey::Down, cell->Line, cell->Row - 1, cell->Col);
        else editor_.ShowCellProperties(cell, true);
    }
    // With a single match this already appears at the first step.
    if (state.nextIndex == state.matchCount - 1) message = {searchmsg::LastMatch, true, true};
    ++state.nextIndex;
}

}  // namespace qelmo

// Search and replace in an editor's text, without widgets: the editor's own
// search (`SearchReplace`) and the steps of the search-and-replace dialog
// (`SearchSteps`: the wrap question, the messages, Replace and Replace All),
// both working on an editor seen through `SearchTarget`. The dialog shows
// what the steps report through `SearchView`.
//
// How the editor's search works (what the dialog's steps rely on):
// - A forward search starts at the end of the selection (the caret when
//   nothing is selected), a backward one at the start of the selection; so
//   repeated steps walk from match to match in either direction. A match is
//   selected with the caret at its end.
// - "Selected text only" with a selection searches inside the selection,
//   from its start (backward: from its end); without a selection it is the
//   plain search from the caret.
// - "Whole word": the match is neither preceded nor followed by a word
//   character: a digit, '_', or a letter of the code page (accented ones too).
// - Without "match case" letters compare by their upper case in Windows-1252.
// - A single Replace replaces the one next match and selects the new text;
//   Replace All replaces every match from the start point to the end of the
//   scope (backward: to its start), as one undo step, and answers how many
//   it replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

struct SearchOptions {
    bool MatchCase = false;
    bool WholeWord = false;
    bool Backwards = false;
    bool SelectedOnly = false;
    bool Replace = false;
    bool ReplaceAll = false;
};

// An editor as the search sees it: its text as bytes, the selection as
// 0-based byte offsets, the scroll position as 1-based line and column.
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    virtual std::string Text() const = 0;
    virtual int SelStart() const = 0;
    virtual int SelEnd() const = 0;
    // Selects [start, end) with the caret at `end` and scrolls it into view.
    virtual void SelectRange(int start, int end) = 0;
    // Replaces [start, end) (one undoable change inside an undo block).
    virtual void ReplaceRange(int start, int end, std::string_view text) = 0;
    // Replaces the `length` bytes at each of `starts` (ascending, apart) by
    // `text`, as one undo step of its own.
    virtual void ReplaceRanges(const std::vector<int>& starts, int length, std::string_view text) = 0;
    virtual void BeginUndoBlock() = 0;
    virtual void EndUndoBlock() = 0;
    virtual int CaretY() const = 0;
    virtual int TopLine() const = 0;
    virtual void SetTopLine(int line) = 0;
    virtual int LeftChar() const = 0;
    virtual void SetLeftChar(int column) = 0;
};

// The editor's search: the number of matches found or replaced, 0 for none.
// An empty search text finds nothing.
int SearchReplace(SearchTarget& target, std::string_view search, std::string_view replace,
                  const SearchOptions& options);

// The dialog's controls as a step reads them.
enum class SearchDirection { Down, Up, Global, Selected };
struct SearchInputs {
    std::string SearchText;
    std::string ReplaceText;
    bool MatchCase = false;
    bool WholeWord = false;
    SearchDirection Direction = SearchDirection::Down;
    bool WrapSearches = false;  // the option
};

// The look of the dialog's message line.
enum class MessageLook {
    Plain,  // emptied: the window colour
    Note,   // bold on the tool-tip colour
};

// What the steps show.
class SearchView {
public:
    virtual ~SearchView() = default;
    virtual bool DialogVisible() const = 0;
    // Shows the dialog (Find Again meeting the end of the text).
    virtual void ShowDialog() = 0;
    // The main window's message panel.
    virtual void SetStatus(const std::string& text) = 0;
    // The dialog's message line (width in pixels).
    virtual void SetMessage(const std::string& text, MessageLook look, int width) = 0;
    // The wrap question: Yes (with the focus) and No shown, the three action
    // buttons disabled; `false` puts all back.
    virtual void SetQuestion(bool asked) = 0;
    // A message box (the end of a search while the dialog is hidden).
    virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
    // A match was selected on this line (the Code window's SearchLine).
    virtual void MatchOnLine(int line) = 0;
};

namespace searchtext {
inline constexpr const char* AskStart = "Start at the beginning?";
inline constexpr const char* AskEnd = "Start at the end?";
inline constexpr const char* SearchComplete = "Search Complete.";
inline constexpr const char* ReplaceComplete = "Replace Complete.";
inline constexpr const char* ReplaceAllComplete = "Replace All Complete.";
inline constexpr int MessageWidth = 320;
inline constexpr int QuestionWidth = 142;
}  // namespace searchtext

// The dialog's state and its steps.
class SearchSteps {
public:
    bool yesAnswered = false;      // Yes was pressed; consumed by the next step
    bool replaceMode = false;      // the current step replaces
    bool wrapAnswered = false;     // the wrap question needs no asking
    bool backwards = false;        // the current step searches upward
    bool questionPending = false;  // the question waits for Yes or No
    bool findAgain = false;        // the current step comes from Find Again
    std::string lastSearchText;    // the text of the last step made with the dialog visible

    // One search or replace step on `target` (none: nothing happens); the
    // matches handled, 0 when there was none.
    int Step(SearchTarget* target, bool replace, const SearchInputs& in, SearchView& view);
    // `yesButtonClick`: the question answered Yes; the step runs again.
    int Yes(SearchTarget* target, const SearchInputs& in, SearchView& view);
    // `replaceButtonClick`: replaces the selected match (or the next one) and
    // selects the match after it; the number replaced (0 or 1).
    int Replace(SearchTarget& target, const SearchInputs& in, SearchView& view);
    // `replaceAllButtonClick`: every match of the text, or of the selection
    // with "Selected"; the number replaced. The selection start and the
    // scroll position come back afterwards.
    int ReplaceAll(SearchTarget& target, const SearchInputs& in, SearchView& view);
    // The dialog became visible.
    void Shown() { wrapAnswered = false; }
    // `ResetForm`: no question, nothing pending.
    void Reset();

private:
    SearchOptions OptionsOf(const SearchInputs& in, bool replace) const;
    void AskWrap(SearchView& view);
    void Finish(const SearchInputs& in, SearchView& view);
    int CarryOutYes(SearchTarget& target, const SearchInputs& in, const SearchOptions& options, SearchView& view);
};

}  // namespace qelmo

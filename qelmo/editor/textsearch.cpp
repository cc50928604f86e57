/*
 * Finds and replaces text in an editor reached through SearchTarget, and carries the search
 * dialog's state from one step to the next. SearchReplace does the work on a copy of the text,
 * with Matcher testing single positions, and reports a result by selecting it. SearchSteps::Step
 * runs it once and, on a miss, asks whether to wrap; Yes runs the same kind of step again, and if
 * that misses too, CarryOutYes restarts from the other end. The flags wrapAnswered, yesAnswered,
 * findAgain and replaceMode link these calls, so their order matters. ReplaceAll bypasses Step and
 * its question.
 */
#include "qelmo/editor/textsearch.h"

#include <algorithm>
#include <vector>

#include "qelmo/editor/editortext.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

// A word character of the whole-word test: the editor's word characters and
// the code page's letters above 127.
bool IsSearchWordChar(char c) {
    if (IsWordChar(c)) return true;
    // A plain char may be signed; without the cast a byte such as 0xE9 would be negative and fail
    // the test against 0xC0.
    const unsigned char b = static_cast<unsigned char>(c);
    switch (b) {
        case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
        case 0xAA: case 0xB5: case 0xBA: return true;
        default: return b >= 0xC0 && b != 0xD7 && b != 0xF7;
    }
}

class Matcher {
public:
    // Copies nothing: the text, the search string and the options must outlive the matcher.
    Matcher(const std::string& text, std::string_view search, const SearchOptions& o)
        : text_(text), search_(search), o_(o) {}

    bool At(int pos) const {
        const size_t n = search_.size();
        // The negative test must come first, as the cast to size_t would turn -1 into a huge
        // number.
        if (pos < 0 || size_t(pos) + n > text_.size()) return false;
        for (size_t i = 0; i < n; ++i) {
            const char a = text_[size_t(pos) + i], b = search_[i];
            if (o_.MatchCase ? a != b : UpperChar1252(a) != UpperChar1252(b)) return false;
        }
        // The neighbours are read from the whole text, even beyond a selection. With only the
        // "alpha" of "alphabet" selected, the "b" behind it still rules the match out. The start
        // and the end of the text count as word boundaries.
        if (o_.WholeWord) {
            if (pos > 0 && IsSearchWordChar(text_[size_t(pos) - 1])) return false;
            if (size_t(pos) + n < text_.size() && IsSearchWordChar(text_[size_t(pos) + n])) return false;
        }
        return true;
    }
    // The first match in [from, end), -1 for none.
    int Forward(int from, int end) const {
        // The whole match must fit before `end`: with 5 characters and an end of 27, the last
        // position tried is 22.
        for (int p = from; p + int(search_.size()) <= end; ++p)
            if (At(p)) return p;
        return -1;
    }
    // The last match that ends at or before `from` and starts at or after `start`.
    int Backward(int from, int start) const {
        for (int p = from - int(search_.size()); p >= start; --p)
            if (At(p)) return p;
        return -1;
    }

private:
    const std::string& text_;
    std::string_view search_;
    const SearchOptions& o_;
};

}  // namespace

int SearchReplace(SearchTarget& t, std::string_view search, std::string_view replace, const SearchOptions& o) {
    // An empty search would match at each position without moving on, and the replace-all loop
    // below would not end.
    if (search.empty()) return 0;
    const std::string text = t.Text();
    const int selStart = t.SelStart(), selEnd = t.SelEnd();
    const bool inSelection = o.SelectedOnly && selEnd > selStart;
    const int scopeStart = inSelection ? selStart : 0;
    const int scopeEnd = inSelection ? selEnd : int(text.size());
    // Without a scope the search leaves from the far side of the selection, so repeating it passes
    // the match just selected. Inside a selection it starts at the edge, since the selection is
    // the area to search.
    const int from = inSelection ? (o.Backwards ? scopeEnd : scopeStart) : (o.Backwards ? selStart : selEnd);
    const Matcher match(text, search, o);
    const int n = int(search.size());
    auto next = [&](int at) { return o.Backwards ? match.Backward(at, scopeStart) : match.Forward(at, scopeEnd); };

    if (!o.ReplaceAll) {
        const int at = next(from);
        if (at < 0) return 0;
        if (o.Replace) {
            t.BeginUndoBlock();
            t.ReplaceRange(at, at + n, replace);
            t.EndUndoBlock();
            // Selects the new text by its own length, so the next forward search starts behind it
            // and does not match inside the replacement.
            t.SelectRange(at, at + int(replace.size()));
        } else {
            t.SelectRange(at, at + n);
        }
        return 1;
    }

    // Every match, in the order of the search; then all replaced at once.
    std::vector<int> found;
    // Matches do not overlap, and the direction decides which are taken: in "aaa" a search for
    // "aa" finds 0 going forward and 1 going backward. The text is not changed during the loop, so
    // a replacement that contains the search text is not found again.
    for (int at = next(from); at >= 0; at = next(o.Backwards ? at : at + n)) found.push_back(at);
    if (found.empty()) return 0;
    std::vector<int> byOffset = found;
    // A backward search collects the offsets in descending order, while ReplaceRanges gets them
    // ascending.
    std::sort(byOffset.begin(), byOffset.end());
    t.ReplaceRanges(byOffset, n, replace);
    // The caret ends behind the last replacement the search made.
    const int last = found.back();
    // Only replacements in front of the last one found shift it. Going backward that one has the
    // lowest offset, so the count is 0 and its position stays.
    const int before = int(std::lower_bound(byOffset.begin(), byOffset.end(), last) - byOffset.begin());
    const int at = last + before * (int(replace.size()) - n);
    t.SelectRange(at, at + int(replace.size()));
    return int(found.size());
}

// ---- the dialog's steps ----

SearchOptions SearchSteps::OptionsOf(const SearchInputs& in, bool replace) const {
    // Global sets neither Backwards nor SelectedOnly, so it searches downward from the caret and
    // differs only in how it wraps. ReplaceAll is left unset, so a step handles one match at most.
    SearchOptions o;
    o.MatchCase = in.MatchCase;
    o.WholeWord = in.WholeWord;
    o.Backwards = in.Direction == SearchDirection::Up;
    o.SelectedOnly = in.Direction == SearchDirection::Selected;
    o.Replace = replace;
    return o;
}

// Depends on `backwards` being set for the current search, which Step does before it gets here.
void SearchSteps::AskWrap(SearchView& view) {
    view.SetQuestion(true);
    view.SetMessage(backwards ? searchtext::AskEnd : searchtext::AskStart, MessageLook::Note,
                    searchtext::QuestionWidth);
    questionPending = true;
}

void SearchSteps::Finish(const SearchInputs& in, SearchView& view) {
    if (replaceMode) {
        view.SetStatus(searchtext::ReplaceComplete);
        view.SetMessage("Cannot find the string '" + in.SearchText + "'.", MessageLook::Note, searchtext::MessageWidth);
    } else {
        view.SetStatus(searchtext::SearchComplete);
        if (view.DialogVisible())
            view.SetMessage(searchtext::SearchComplete, MessageLook::Note, searchtext::MessageWidth);
        else
            view.MessageBox(searchtext::SearchComplete, "Search");
    }
}

// Runs only after the step's own search from the caret has missed. Returns the count of the
// wrapped search, or 0 once the end has been reported.
int SearchSteps::CarryOutYes(SearchTarget& t, const SearchInputs& in, const SearchOptions& o, SearchView& view) {
    const bool global = in.Direction == SearchDirection::Global;
    if (!in.WrapSearches && !global) {
        Finish(in, view);
        return 0;
    }
    // The answer holds for this one wrap; the next miss will ask again.
    wrapAnswered = false;
    const int selStart = t.SelStart(), top = t.TopLine(), left = t.LeftChar();
    // Upward the search starts from the very end, so that the last line is searched whole.
    const int restart = backwards ? int(t.Text().size()) : 0;
    t.SelectRange(restart, restart);
    if (!global) {
        struct Wrap {
            std::string status, message;
        };
        const Wrap wrap = replaceMode ? backwards ? Wrap{"Reached the beginning of the file.",
                                                          "Replaced the last string '" + in.SearchText + "' from the file."}
                                                    : Wrap{"Passed the end of the file.",
                                                          "Replaced the first string '" + in.SearchText + "' from the start."}
                                      : backwards ? Wrap{"Search returned to the end.", "Search returned to the end."}
                                                  : Wrap{"Search returned to start.", "Search returned to start."};
        view.SetStatus(wrap.status);
        view.SetMessage(wrap.message, MessageLook::Note, searchtext::MessageWidth);
    }
    if (const int n = SearchReplace(t, in.SearchText, in.ReplaceText, o)) {
        view.MatchOnLine(t.CaretY());
        return n;
    }
    // Downward, a failed wrap puts the caret back where the selection began. The scroll position
    // is set after the selection, so that it has the last word. Upward the caret stays at the end
    // of the text.
    if (!backwards && selStart > 0) {
        t.SelectRange(selStart, selStart);
        t.SetLeftChar(left);
        t.SetTopLine(top);
    }
    Finish(in, view);
    return 0;
}

int SearchSteps::Step(SearchTarget* t, bool replace, const SearchInputs& in, SearchView& view) {
    replaceMode = replace;
    // The answer is taken and cleared before the null check, so a Yes given without an editor does
    // not carry over to a later step.
    const bool yes = yesAnswered;
    yesAnswered = false;
    if (!t) {
        findAgain = false;
        return 0;
    }
    questionPending = false;
    if (view.DialogVisible()) lastSearchText = in.SearchText;
    backwards = false;
    view.SetStatus("");
    view.SetMessage("", MessageLook::Plain, searchtext::MessageWidth);
    const SearchOptions o = OptionsOf(in, replace);
    backwards = o.Backwards;
    int n = SearchReplace(*t, in.SearchText, in.ReplaceText, o);
    if (n > 0) {
        view.MatchOnLine(t->CaretY());
    } else {
        // After Yes this is skipped, because wrapAnswered is already set, and the step goes
        // straight on to CarryOutYes.
        if (!wrapAnswered) AskWrap(view);
        if (findAgain) {
            view.ShowDialog();
            AskWrap(view);
        }
        if (yes) n = CarryOutYes(*t, in, o, view);
    }
    findAgain = false;
    return n;
}

int SearchSteps::Yes(SearchTarget* t, const SearchInputs& in, SearchView& view) {
    yesAnswered = true;
    wrapAnswered = true;
    questionPending = false;
    // Step clears questionPending but does not tell the view, so the question has to be taken down
    // here.
    view.SetQuestion(false);
    return Step(t, replaceMode, in, view);
}

int SearchSteps::Replace(SearchTarget& t, const SearchInputs& in, SearchView& view) {
    // The step starts where the selected match begins (ends, upward), so the
    // match the user sees selected is the one replaced.
    const int at = in.Direction == SearchDirection::Up ? t.SelEnd() : t.SelStart();
    if (in.Direction != SearchDirection::Selected) t.SelectRange(at, at);
    const int replaced = Step(&t, true, in, view);
    // Moves on to the next match, or asks the wrap question if there is none. Its result is
    // dropped, and it leaves replaceMode false.
    Step(&t, false, in, view);
    return replaced;
}

// Up and Global make no difference here: except with "Selected" and a real selection, the whole
// text is covered from offset 0, so there is nothing to wrap.
int SearchSteps::ReplaceAll(SearchTarget& t, const SearchInputs& in, SearchView& view) {
    SearchOptions o;
    o.MatchCase = in.MatchCase;
    o.WholeWord = in.WholeWord;
    o.SelectedOnly = in.Direction == SearchDirection::Selected;
    o.ReplaceAll = true;
    const int selStart = t.SelStart(), top = t.TopLine(), left = t.LeftChar();
    // With "Selected" the selection is the scope and stays for the search.
    if (!(o.SelectedOnly && t.SelEnd() > t.SelStart())) t.SelectRange(0, 0);
    const int n = SearchReplace(t, in.SearchText, in.ReplaceText, o);
    view.SetStatus(searchtext::ReplaceAllComplete);
    view.SetMessage("Every '" + in.SearchText + "' replaced with '" + in.ReplaceText + "'.", MessageLook::Note,
                    searchtext::MessageWidth);
    // Shorter replacements can leave the old offset behind the end: with the caret at 4 in "aaaa"
    // and each "a" replaced by nothing, it is brought down to 0.
    const int back = std::min(selStart, int(t.Text().size()));
    t.SelectRange(back, back);
    t.SetTopLine(top);
    t.SetLeftChar(left);
    return n;
}

// With wrapAnswered set, a later miss passes without a question unless findAgain is set.
// findAgain, replaceMode and lastSearchText keep their values.
void SearchSteps::Reset() {
    questionPending = false;
    wrapAnswered = true;
    backwards = false;
    yesAnswered = false;
}

}  // namespace qelmo

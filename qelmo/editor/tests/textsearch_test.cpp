// Search and replace against a fake editor: where the editor's search starts
// and what it finds, then the dialog's steps with the wrap question, the
// messages, Replace and Replace All.
#include "qelmo/editor/textsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace qelmo;

namespace {

// A text with a selection, a scroll position and a count of undo steps.
class FakeTarget : public SearchTarget {
public:
    // A plain caret needs only one number: with selEnd left at -1 the end takes the value of
    // selStart, so FakeTarget(text, 3) has both ends at 3.
    explicit FakeTarget(std::string text, int selStart = 0, int selEnd = -1)
        : text_(std::move(text)), start_(selStart), end_(selEnd < 0 ? selStart : selEnd) {}

    std::string Text() const override { return text_; }
    int SelStart() const override { return start_; }
    int SelEnd() const override { return end_; }
    // Stores the range as given, without clamping or scrolling, so the offsets a test passes must
    // lie inside the text.
    void SelectRange(int start, int end) override {
        start_ = start;
        end_ = end;
    }
    // The selection stays where it was, so SearchReplace must call SelectRange after the change.
    // When no undo block is open the ASSERT fails the test and returns before the text is touched.
    void ReplaceRange(int start, int end, std::string_view text) override {
        ASSERT_GT(depth_, 0) << "a change outside an undo block";
        text_.replace(size_t(start), size_t(end - start), text);
    }
    // Counts as one undo step by itself, however many ranges it gets, and needs no open undo
    // block.
    void ReplaceRanges(const std::vector<int>& starts, int length, std::string_view text) override {
        ++undoSteps;
        // Two ranges may touch but not overlap: with length 2 the starts 0 and 2 pass, 0 and 1
        // fail, and so does a descending list.
        for (size_t i = 1; i < starts.size(); ++i) ASSERT_GE(starts[i], starts[i - 1] + length) << "ranges in order, apart";
        // Works from the back, because a replacement of another length moves only the text behind
        // it. In "ab ab" with "x", replacing at 0 first would give "x ab", and offset 3 would then
        // point at the "b" instead of the second "ab".
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) text_.replace(size_t(*it), size_t(length), text);
    }
    void BeginUndoBlock() override {
        // Only the outermost block adds a step; blocks nested inside it belong to the same undo
        // step.
        if (depth_++ == 0) ++undoSteps;
    }
    void EndUndoBlock() override { --depth_; }
    int CaretY() const override { return 1 + int(std::count(text_.begin(), text_.begin() + end_, '\n')); }
    int TopLine() const override { return top; }
    void SetTopLine(int line) override { top = line; }
    int LeftChar() const override { return left; }
    void SetLeftChar(int column) override { left = column; }

    std::string Selected() const { return text_.substr(size_t(start_), size_t(end_ - start_)); }

    int undoSteps = 0;
    int top = 1;
    int left = 1;

private:
    std::string text_;
    int start_, end_;
    int depth_ = 0;
};

// Builds the options from a string of letters so that a table row stays short; a letter without a
// case is ignored. "a" sets ReplaceAll without Replace, which is enough because SearchReplace
// tests ReplaceAll first.
SearchOptions Opt(const char* flags) {
    SearchOptions o;
    for (const char* f = flags; *f; ++f) {
        switch (*f) {
            case 'c': o.MatchCase = true; break;
            case 'w': o.WholeWord = true; break;
            case 'b': o.Backwards = true; break;
            case 's': o.SelectedOnly = true; break;
            case 'r': o.Replace = true; break;
            case 'a': o.ReplaceAll = true; break;
        }
    }
    return o;
}

TEST(EditorSearch, WhereItStartsAndWhatItFinds) {
    // Offsets used by the rows: "Alpha" 0, "alphabet" 6, the "alpha" after the underscore 16, the
    // single "alpha" 22, the two accented words 29 and 34, the last "alpha" 39, end of text 44.
    // The line break takes two characters, 27 and 28.
    const std::string text = "Alpha alphabet _alpha alpha\r\ncaf\xe9 CAF\xc9 alpha";
    const struct {
        const char* what;
        int selStart, selEnd;
        const char* search;
        const char* options;
        int count;
        int foundAt;  // the selection start afterwards (-1: unchanged)
    } rows[] = {
        {"from the caret, case ignored", 0, 0, "alpha", "", 1, 0},
        {"past a selected match", 0, 5, "alpha", "", 1, 6},
        {"match case", 0, 0, "alpha", "c", 1, 6},
        {"whole word skips alphabet and _alpha", 1, 1, "alpha", "w", 1, 22},
        {"whole word: an accented letter is a word character", 29, 29, "caf", "w", 0, -1},
        {"accented letters without case", 29, 29, "CAF\xc9", "", 1, 29},
        {"backwards from the selection's start", 22, 27, "alpha", "b", 1, 16},
        {"backwards, whole word, from the end", 44, 44, "alpha", "wb", 1, 39},
        {"nothing after the last", 39, 44, "alpha", "", 0, -1},
        {"selected only: inside the selection", 6, 27, "alpha", "s", 1, 6},
        {"selected only, backwards", 6, 27, "alpha", "sb", 1, 22},
        {"selected only without a selection: from the caret", 23, 23, "alpha", "s", 1, 39},
        {"an empty text finds nothing", 0, 0, "", "", 0, -1},
    };
    for (const auto& r : rows) {
        // Each row gets a fresh target, so the selection one search leaves cannot become the start
        // of the next.
        FakeTarget t(text, r.selStart, r.selEnd);
        EXPECT_EQ(SearchReplace(t, r.search, "", Opt(r.options)), r.count) << r.what;
        // A search that finds nothing must leave the selection alone; the dialog's steps rely on
        // the caret still being where the search began.
        EXPECT_EQ(t.SelStart(), r.foundAt < 0 ? r.selStart : r.foundAt) << r.what;
        if (r.count) {
            EXPECT_EQ(t.SelEnd(), r.foundAt + int(std::string(r.search).size())) << r.what;
        }
        // None of these rows asks for a replacement, so the text must come back unchanged.
        EXPECT_EQ(t.Text(), text) << r.what;
    }
}

// Each row gives the text before and after, the count, and what is selected at the end. For a
// forward replace all that is the last replacement in the text; backwards it is the first one,
// since the search ends there.
TEST(EditorSearch, ReplaceAndReplaceAll) {
    const struct {
        const char* what;
        std::string text;
        int selStart, selEnd;
        const char* search;
        const char* replace;
        const char* options;
        int count;
        std::string after;
        std::string selected;
    } rows[] = {
        {"one replace: the next match only", "ab ab ab", 2, 2, "ab", "XYZ", "r", 1, "ab XYZ ab", "XYZ"},
        {"replace all from the start", "ab ab ab", 0, 0, "ab", "x", "a", 3, "x x x", "x"},
        {"replace all from the caret on", "ab ab ab", 3, 3, "AB", "x", "a", 2, "ab x x", "x"},
        {"replace all backwards: before the caret", "ab ab ab", 5, 5, "ab", "x", "ab", 2, "x x ab", "x"},
        {"the replacement holding the text", "a-a", 0, 0, "a", "aa", "a", 2, "aa-aa", "aa"},
        {"inside the selection only", "ab ab ab ab", 3, 8, "ab", "x", "as", 2, "ab x x ab", "x"},
        {"whole words, case kept", "ab Ab abc", 0, 0, "ab", "Q", "acw", 1, "Q Ab abc", "Q"},
        {"nothing to replace", "abc", 0, 0, "z", "y", "a", 0, "abc", ""},
    };
    for (const auto& r : rows) {
        FakeTarget t(r.text, r.selStart, r.selEnd);
        EXPECT_EQ(SearchReplace(t, r.search, r.replace, Opt(r.options)), r.count) << r.what;
        EXPECT_EQ(t.Text(), r.after) << r.what;
        // One undo must take back the whole operation, even with three replacements, and a search
        // without a match must not leave an empty undo step behind.
        EXPECT_EQ(t.undoSteps, r.count ? 1 : 0) << r.what << ": one undo step";
        if (r.count) {
            EXPECT_EQ(t.Selected(), r.selected) << r.what;
        }
    }
    // The caret ends behind the last replacement, wherever earlier ones moved the text.
    FakeTarget t("a a a", 0, 0);
    SearchReplace(t, "a", "bbb", Opt("a"));
    // The matches are at 0, 2 and 4. Two replacements lie before the last one and each adds two
    // characters, so it starts at 4 + 2 * 2 = 8.
    EXPECT_EQ(t.SelStart(), 8);
}

// The dialog's side of the steps, as a log.
class RecordingView : public SearchView {
public:
    bool visible = true;
    std::vector<std::string> log;
    // Holds the line of the latest match reported and is not cleared by a step that finds nothing,
    // so it only means something after a step that returned 1.
    int searchLine = 0;

    bool DialogVisible() const override { return visible; }
    void ShowDialog() override {
        visible = true;
        log.push_back("show");
    }
    void SetStatus(const std::string& text) override {
        // Empty texts are left out of the log, since Step clears the status and the message at its
        // start and each expected log would otherwise begin with two blank entries.
        if (!text.empty()) log.push_back("status " + text);
    }
    void SetMessage(const std::string& text, MessageLook look, int width) override {
        // Only what differs from the usual is written: a look other than Note adds " (plain)", a
        // width other than 320 adds the number. The wrap question therefore shows up with 142 at
        // its end.
        if (!text.empty())
            log.push_back("message " + text + (look == MessageLook::Note ? "" : " (plain)") +
                          (width == 320 ? "" : " " + std::to_string(width)));
    }
    void SetQuestion(bool asked) override { log.push_back(asked ? "question" : "no question"); }
    void MessageBox(const std::string& text, const std::string& caption) override {
        log.push_back("box " + caption + ": " + text);
    }
    void MatchOnLine(int line) override { searchLine = line; }
    // Hands the log over and empties it, so that the next comparison sees only what happened since
    // the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

class SearchStepsTest : public testing::Test {
protected:
    // The default inputs ignore case, so "key" would also match its own replacement "KEY"; tests
    // that replace step by step choose another replacement text.
    SearchInputs In(SearchDirection d = SearchDirection::Down, bool wrap = true) {
        SearchInputs in;
        in.SearchText = "key";
        in.ReplaceText = "KEY";
        in.Direction = d;
        in.WrapSearches = wrap;
        return in;
    }
    // Three lines, "key" on lines 1 and 3.
    FakeTarget t{"key one\r\ntwo\r\nthe key\r\n"};
    RecordingView view;
    SearchSteps steps;
};

TEST_F(SearchStepsTest, DownwardToTheEndThenWrap) {
    steps.Shown();
    // The caret is at 0 and the first "key" starts there, so it is found at once and selected from
    // 0 to 3.
    EXPECT_EQ(steps.Step(&t, false, In(), view), 1);
    EXPECT_EQ(view.searchLine, 1);
    // The search goes on from the end of the selection, 3, and reaches the second "key" at 18.
    // Starting at the selection's beginning would find the first one again.
    EXPECT_EQ(steps.Step(&t, false, In(), view), 1);
    EXPECT_EQ(view.searchLine, 3);
    // Kept because the dialog is visible here; a step with the dialog hidden leaves lastSearchText
    // as it was.
    EXPECT_EQ(steps.lastSearchText, "key");
    view.Take();
    // Past the last match: the question, in the dialog.
    EXPECT_EQ(steps.Step(&t, false, In(), view), 0);
    EXPECT_EQ(view.Take(), (Log{"question", "message Start at the beginning? 142"}));
    EXPECT_TRUE(steps.questionPending);
    // Yes, with the wrap option on: from the start, said so.
    EXPECT_EQ(steps.Yes(&t, In(), view), 1);
    EXPECT_EQ(view.Take(), (Log{"no question", "status Search returned to start.", "message Search returned to start."}));
    EXPECT_EQ(t.SelStart(), 0);
    EXPECT_EQ(view.searchLine, 1);
    EXPECT_FALSE(steps.questionPending);
    EXPECT_FALSE(steps.yesAnswered) << "consumed by the step";
    // The next round asks again.
    steps.Step(&t, false, In(), view);
    EXPECT_EQ(steps.Step(&t, false, In(), view), 0);
    EXPECT_EQ(view.Take().back(), "message Start at the beginning? 142");
}

TEST_F(SearchStepsTest, YesWithoutWrappingEndsTheSearch) {
    steps.Shown();
    // Offset 20 is inside the last "key" (18 to 21), so nothing is left to find downward.
    t.SelectRange(20, 20);
    steps.Step(&t, false, In(SearchDirection::Down, false), view);
    view.Take();
    // With the option off and a direction other than Global, the step finishes before it moves the
    // caret, and so no "returned to start" text appears.
    EXPECT_EQ(steps.Yes(&t, In(SearchDirection::Down, false), view), 0);
    EXPECT_EQ(view.Take(), (Log{"no question", "status Search Complete.", "message Search Complete."}));
    EXPECT_EQ(t.SelStart(), 20) << "the caret stays";
}

TEST_F(SearchStepsTest, UpwardAndGlobal) {
    steps.Shown();
    t.SelectRange(0, 0);
    // Upward from 0 there is no room for a match, so the question comes at once and names the end
    // instead of the beginning.
    EXPECT_EQ(steps.Step(&t, false, In(SearchDirection::Up), view), 0);
    EXPECT_EQ(view.Take(), (Log{"question", "message Start at the end? 142"}));
    EXPECT_TRUE(steps.backwards);
    // The restart is at offset 23, the end of the text, and the nearest match before it is at 18.
    EXPECT_EQ(steps.Yes(&t, In(SearchDirection::Up), view), 1);
    EXPECT_EQ(view.Take(),
              (Log{"no question", "status Search returned to the end.", "message Search returned to the end."}));
    EXPECT_EQ(view.searchLine, 3) << "from the end of the text";

    // Global wraps even with the option off, and says nothing of it.
    steps.Step(&t, false, In(SearchDirection::Global, false), view);
    EXPECT_EQ(steps.Step(&t, false, In(SearchDirection::Global, false), view), 0);
    view.Take();
    EXPECT_EQ(steps.Yes(&t, In(SearchDirection::Global, false), view), 1);
    EXPECT_EQ(view.Take(), (Log{"no question"}));
    EXPECT_EQ(view.searchLine, 1);
}

TEST_F(SearchStepsTest, NotFoundAnywhere) {
    steps.Shown();
    SearchInputs in = In();
    in.SearchText = "absent";
    // The caret is moved off 0 because it is put back only if it stood behind the start of the
    // text.
    t.SelectRange(9, 9);
    t.top = 2;
    EXPECT_EQ(steps.Step(&t, false, in, view), 0);
    view.Take();
    // The wrap texts are sent before the second search runs, so they stand in the log ahead of the
    // completion texts even though nothing is found.
    EXPECT_EQ(steps.Yes(&t, in, view), 0);
    EXPECT_EQ(view.Take(), (Log{"no question", "status Search returned to start.", "message Search returned to start.",
                                "status Search Complete.", "message Search Complete."}));
    EXPECT_EQ(t.SelStart(), 9) << "the caret comes back";
    EXPECT_EQ(t.top, 2);
    // Hidden, the end of the search comes in a box.
    view.visible = false;
    // This miss asks again, which does not need a visible dialog; visibility only decides how the
    // end of the search is told.
    steps.Step(&t, false, in, view);
    view.Take();
    steps.Yes(&t, in, view);
    EXPECT_EQ(view.Take().back(), "box Search: Search Complete.");
}

TEST_F(SearchStepsTest, ReplaceTheSelectedMatchThenSelectTheNext) {
    SearchInputs in = In();
    in.ReplaceText = "lock";
    steps.Shown();
    steps.Step(&t, false, in, view);  // selects "key" on line 1
    // The caret first goes back to 0, so the selected "key" is the one replaced. The second half
    // of Replace then selects the next match, now at 19 because "lock" is one character longer.
    EXPECT_EQ(steps.Replace(t, in, view), 1);
    EXPECT_EQ(t.Text(), "lock one\r\ntwo\r\nthe key\r\n");
    EXPECT_EQ(t.Selected(), "key");
    EXPECT_EQ(view.searchLine, 3);
    // The count is that of the replacement alone: it is 1 although the search that follows finds
    // no further match.
    EXPECT_EQ(steps.Replace(t, in, view), 1);
    EXPECT_EQ(t.Text(), "lock one\r\ntwo\r\nthe lock\r\n");
    view.Take();
    // Nothing left: the question; Yes wraps, replacing, with the replace texts.
    EXPECT_EQ(steps.Replace(t, in, view), 0);
    EXPECT_TRUE(steps.questionPending);
    view.Take();
    in.MatchCase = true;
    in.SearchText = "lock";
    in.ReplaceText = "k";
    // Offset 25 is the end of the text after both replacements, so the step misses and Yes has to
    // wrap.
    t.SelectRange(25, 25);
    // Replace ends with a plain search, which leaves replaceMode false. Yes repeats the mode it
    // finds here, so it must be set for the wrapped step to replace.
    steps.replaceMode = true;
    EXPECT_EQ(steps.Yes(&t, in, view), 1);
    EXPECT_EQ(view.Take(), (Log{"no question", "status Passed the end of the file.",
                                "message Replaced the first string 'lock' from the start."}));
    EXPECT_EQ(t.Text(), "k one\r\ntwo\r\nthe lock\r\n");
    // Upward the texts say the other end; with no match at all, the replace finish.
    in.SearchText = "none";
    in.Direction = SearchDirection::Up;
    steps.replaceMode = true;
    steps.Yes(&t, in, view);
    EXPECT_EQ(view.Take(), (Log{"no question", "status Reached the beginning of the file.",
                                "message Replaced the last string 'none' from the file.", "status Replace Complete.",
                                "message Cannot find the string 'none'."}));
}

TEST_F(SearchStepsTest, ReplaceAllAnswersItsCount) {
    t.SelectRange(12, 12);
    t.top = 2;
    t.left = 3;
    // The caret at 12 lies between the two matches, yet both are replaced: ReplaceAll begins at
    // the start of the text wherever the caret is.
    EXPECT_EQ(steps.ReplaceAll(t, In(), view), 2);
    EXPECT_EQ(t.Text(), "KEY one\r\ntwo\r\nthe KEY\r\n");
    EXPECT_EQ(view.Take(), (Log{"status Replace All Complete.", "message Every 'key' replaced with 'KEY'."}));
    // The caret returns to its old offset, not to the last replacement. Both texts have the same
    // length here, so offset 12 is also the same place.
    EXPECT_EQ(t.SelStart(), 12);
    EXPECT_EQ(t.SelEnd(), 12);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.left, 3);
    EXPECT_EQ(t.undoSteps, 1);
    // Without a match the message still names both texts.
    SearchInputs in = In();
    in.SearchText = "zz";
    EXPECT_EQ(steps.ReplaceAll(t, in, view), 0);
    EXPECT_EQ(view.Take(), (Log{"status Replace All Complete.", "message Every 'zz' replaced with 'KEY'."}));
    // "Selected" keeps the selection as the scope.
    FakeTarget s("key key key", 4, 11);
    EXPECT_EQ(steps.ReplaceAll(s, In(SearchDirection::Selected), view), 2);
    EXPECT_EQ(s.Text(), "key KEY KEY");
}

TEST_F(SearchStepsTest, FindAgainAndReset) {
    // After a reset no question is asked by an ordinary step.
    steps.Shown();
    // Reset sets wrapAnswered, and that alone keeps the next miss from asking.
    steps.Reset();
    view.visible = false;
    t.SelectRange(20, 20);
    EXPECT_EQ(steps.Step(&t, false, In(), view), 0);
    EXPECT_EQ(view.Take(), Log{});
    // Find Again at the end shows the dialog with the question.
    steps.findAgain = true;
    // The dialog is shown before the question is put into it. The question comes just once, as
    // wrapAnswered is still set and only the Find Again branch asks.
    EXPECT_EQ(steps.Step(&t, false, In(), view), 0);
    EXPECT_EQ(view.Take(), (Log{"show", "question", "message Start at the beginning? 142"}));
    EXPECT_TRUE(steps.questionPending);
    EXPECT_FALSE(steps.findAgain);
    steps.Reset();
    EXPECT_FALSE(steps.questionPending);
    EXPECT_TRUE(steps.wrapAnswered);
    // No editor: nothing happens.
    EXPECT_EQ(steps.Step(nullptr, false, In(), view), 0);
    EXPECT_EQ(view.Take(), Log{});
}

}  // namespace

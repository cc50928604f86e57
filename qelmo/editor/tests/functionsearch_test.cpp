// The function search's rules: the word at the caret, the word typed before
// "(", the match list and when it previews by itself.
#include "qelmo/editor/functionsearch.h"

#include <gtest/gtest.h>

using namespace qelmo;

namespace {

TEST(FunctionSearch, WordAtTheCaret) {
    // `right` is the number of characters from the caret to the end of the word. In the first row
    // strcpy fills columns 5 to 10, so from column 7 it is 11 - 7 = 4. It is counted even when the
    // word is rejected: 123 ends before column 8, which gives 2 from column 6.
    const struct {
        const char* line;
        int caret;
        const char* word;
        int right;
        const char* search;
    } rows[] = {
        {"x = strcpy(a, b);", 7, "strcpy", 4, "strcpy"},     // inside the word
        {"x = strcpy(a, b);", 5, "strcpy", 6, "strcpy"},     // at its start
        {"x = strcpy(a, b);", 11, "strcpy", 0, "strcpy"},    // right after it
        {"  @var_1 + 2", 4, "@var_1", 5, "@var_1"},
        {"call digin(", 8, "digin(", 4, "digin"},            // "(" at the line's end counts
        {"a = 123 + b", 6, "", 2, ""},                       // no letter: no word
        {"", 1, "", 0, ""},
        {"beep", 0, "beep", 4, "beep"},                      // a column below 1 is 1
        {"beep", 9, "beep", 0, "beep"},                      // beyond the end
    };
    for (const auto& r : rows) {
        const CaretWord w = WordAtCaret(r.line, r.caret);
        EXPECT_EQ(w.word, r.word) << r.line << " @" << r.caret;
        EXPECT_EQ(w.right, r.right) << r.line << " @" << r.caret;
        // The "(" that belongs to the word at the end of a line is dropped again for the search.
        EXPECT_EQ(FunctionSearchText(w.word), r.search) << r.line << " @" << r.caret;
    }
    EXPECT_TRUE(ContainsLetter("_x1"));
    EXPECT_FALSE(ContainsLetter("_1@\xe9"));
}

TEST(FunctionSearch, TypedWordBeforeTheParenthesis) {
    // The caret stands just after the typed text, so "Delay" is read back from column 6. Reading
    // stops at the dot in "a.Delay", and at column 1 there is nothing to the left.
    const struct {
        const char* line;
        int caret;
        const char* typed;
    } rows[] = {
        {"  x = Delay", 12, "Delay"},
        {"Delay", 6, "Delay"},
        {"a.Delay", 8, "Delay"},
        {"Delay ", 7, "Delay "},  // after a blank: the word ends with it, nothing matches
        {"  ", 3, ""},
        {"Delay", 1, ""},
    };
    for (const auto& r : rows) EXPECT_EQ(TypedHintWord(r.line, r.caret), r.typed) << r.line << " @" << r.caret;
}

TEST(FunctionSearch, MatchListAndPreview) {
    CodeHints hints;
    std::vector<std::string> problems;
    const std::vector<std::string> functions = {"strcat a;", "strcpy b;", "Strlen c;", "beep d;"};
    const std::vector<std::string> serial = {"sopen e;", "stream f;"};
    // The position of a hint file is its category: the functions are 0, the serial ones 1.
    BuildCodeHints({"f.hnt", "s.hnt"}, {&functions, &serial}, {"f.hnt", "s.hnt"}, hints, problems);
    std::vector<bool> on = {true, true};
    // Captures `on` by reference, so unchecking a category further down takes effect without
    // building a new filter.
    auto checked = [&](int c) { return c >= 0 && c < int(on.size()) && on[size_t(c)]; };
    auto words = [&](std::string_view text, bool ignoreCase) {
        std::vector<std::string> out;
        for (int i : FunctionMatches(hints, text, ignoreCase, checked)) out.push_back(hints.HintWords[size_t(i)].Word);
        return out;
    };
    using W = std::vector<std::string>;
    // An empty text matches everything. The list is sorted without regard to case, which puts
    // Strlen after stream. The extra parentheses keep the commas of the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(words("", false), (W{"beep", "sopen", "strcat", "strcpy", "stream", "Strlen"}));
    EXPECT_EQ(words("str", false), (W{"strcat", "strcpy", "stream"}));
    EXPECT_EQ(words("str", true), (W{"strcat", "strcpy", "stream", "Strlen"}));
    EXPECT_EQ(words("strl", false), W{}) << "case counts unless ignored";
    on[1] = false;
    // Unchecking category 1 removes sopen and stream; Strlen is missing because of its capital.
    EXPECT_EQ(words("s", false), (W{"strcat", "strcpy"})) << "a category unchecked";

    const W eighteen(18, "abs");
    // A single row previews whatever the text is. With more rows, row 0 has to equal the text,
    // with case counted unless ignored, and the list may hold at most 17.
    const struct {
        const char* what;
        W rows;
        const char* text;
        bool ignoreCase;
        bool preview;
    } previews[] = {
        {"exactly one row", {"strcpy"}, "st", false, true},
        {"several, row 0 the text", {"str", "strcat"}, "str", false, true},
        {"several, row 0 longer", {"strcat", "strcpy"}, "str", false, false},
        {"row 0 in other case", {"Str", "Strlen"}, "str", false, false},
        {"row 0 in other case, case ignored", {"Str", "Strlen"}, "str", true, true},
        {"seventeen rows", W(17, "abs"), "abs", false, true},
        {"eighteen rows never", eighteen, "abs", false, false},
        {"no rows", {}, "", false, false},
    };
    for (const auto& p : previews) EXPECT_EQ(AutoPreview(p.rows, p.text, p.ignoreCase), p.preview) << p.what;
}

}  // namespace

// The function search without widgets: the word the caret stands in, which
// hint words the search text lists, and when the list previews its first
// row's hint by itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qelmo/editor/codehints.h"

namespace qelmo {

// `ContainsLetter`: the text holds a letter A to Z or a to z.
bool ContainsLetter(std::string_view text);

// The word the quick function search starts from, in a line at a 1-based
// caret column: word characters are digits, '@', letters, '_' and a "(" that
// is the line's last character. From the caret the walk goes right over word
// characters (`right` counts them) and the line is cut there; then left from
// that end to the first other character. A word without a letter is empty.
struct CaretWord {
    std::string word;  // as found, before trimming
    int right = 0;     // word characters right of the caret
};
CaretWord WordAtCaret(std::string_view line, int caretColumn);
// The search text of a word: without surrounding blanks and without a final "(".
std::string FunctionSearchText(std::string_view word);

// The word typed before "(": from the start of the previous word (the
// editor's previous-word position) up to the caret; empty when no word
// precedes the caret on its line.
std::string TypedHintWord(std::string_view line, int caretColumn);

// The rows of the match list: the positions in `hints.HintWords` of the
// words that begin with `text` (case as `ignoreCase` says; every word when
// the text is empty) and whose category is checked, in word order.
std::vector<int> FunctionMatches(const CodeHints& hints, std::string_view text, bool ignoreCase,
                                 const std::function<bool(int category)>& checked);

// Whether the list previews row 0 by itself: with exactly one row, or with 1
// to 17 rows whose first equals the text (case as `ignoreCase` says).
inline constexpr int kPreviewRowLimit = 17;
bool AutoPreview(const std::vector<std::string>& rows, std::string_view text, bool ignoreCase);

}  // namespace qelmo

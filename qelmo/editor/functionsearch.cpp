/*
 * Turns a caret position in one line into a word, the word into search text, and the text into
 * rows of matching hint words, and decides when such a list previews itself. The functions keep no
 * state and work only on their arguments. Caret columns are pulled into the line, so one below 1
 * counts as 1 and one past the end as the end.
 */
#include "qelmo/editor/functionsearch.h"

#include <algorithm>

#include "qelmo/editor/editortext.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWith(std::string_view text, std::string_view prefix, bool ignoreCase) {
    if (text.size() < prefix.size()) return false;
    return ignoreCase ? EqualNoCase(text.substr(0, prefix.size()), prefix) : text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool ContainsLetter(std::string_view text) {
    for (char c : text)
        if (IsAsciiLetter(c)) return true;
    return false;
}

// For the line "x = Form(" and column 7 the walk starts at index 6, passes "r", "m" and the final
// "(", so `right` is 3, and going back to index 4 gives "Form(".
CaretWord WordAtCaret(std::string_view line, int caretColumn) {
    auto isWord = [&](size_t i) {
        const char c = line[i];
        return (c >= '0' && c <= '9') || c == '@' || IsAsciiLetter(c) || c == '_' ||
               (c == '(' && i + 1 == line.size());
    };
    CaretWord result;
    size_t end = size_t(std::max(caretColumn, 1) - 1);
    if (end > line.size()) end = line.size();
    while (end < line.size() && isWord(end)) {
        ++end;
        ++result.right;
    }
    size_t start = end;
    while (start > 0 && isWord(start - 1)) --start;
    result.word = std::string(line.substr(start, end - start));
    if (!ContainsLetter(result.word)) result.word.clear();
    return result;
}

std::string FunctionSearchText(std::string_view word) {
    std::string text = Trimmed(word);
    if (!text.empty() && text.back() == '(') text.pop_back();
    return text;
}

std::string TypedHintWord(std::string_view line, int caretColumn) {
    size_t caret = size_t(std::max(caretColumn, 1) - 1);
    if (caret > line.size()) caret = line.size();
    // Blanks and signs between the word and the caret are skipped here but stay in the result: "a
    // = Sin " with the caret at its end gives "Sin " with the blank.
    size_t start = caret;
    while (start > 0 && !IsWordChar(line[start - 1])) --start;
    // Without a word before the caret on its line the previous word lies on another line.
    if (start == 0) return {};
    while (start > 0 && IsWordChar(line[start - 1])) --start;
    return std::string(line.substr(start, caret - start));
}

std::vector<int> FunctionMatches(const CodeHints& hints, std::string_view text, bool ignoreCase,
                                 const std::function<bool(int category)>& checked) {
    std::vector<int> rows;
    for (size_t i = 0; i < hints.HintWords.size(); ++i) {
        const HintWord& w = hints.HintWords[i];
        // The prefix is tested first, so `checked` is asked only about words that match the text.
        if (!text.empty() && !StartsWith(w.Word, text, ignoreCase)) continue;
        if (!checked(w.Def.CategoryIndex)) continue;
        rows.push_back(int(i));
    }
    return rows;
}

bool AutoPreview(const std::vector<std::string>& rows, std::string_view text, bool ignoreCase) {
    // A single row previews whatever the text is; only longer lists need an exact match.
    if (rows.size() == 1) return true;
    if (rows.empty() || rows.size() > size_t(kPreviewRowLimit)) return false;
    return ignoreCase ? EqualNoCase(rows[0], text) : rows[0] == text;
}

}  // namespace qelmo

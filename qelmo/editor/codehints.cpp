/*
 * Loads code hints from text files and finds those that belong to a typed word. LoadCodeHints
 * reads an index file and the files it names, and BuildCodeHints splits each line into a word and
 * a text. The texts stay in reading order, because one hint may run over several of them; the
 * words are sorted apart and point back to their text by index. MatchHints uses a table of initial
 * letters to find the words and HintTextLines to collect the lines, from which HintInsertText can
 * derive text to insert. Once built, neither list may be reordered alone.
 */
#include "qelmo/editor/codehints.h"

#include <algorithm>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

constexpr const char* kIndexFile = "codehints.ini";

bool IsHintBlank(char c) { return c == ' ' || c == '\t'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The sort key of one character: a letter (either case) after every other character.
int CollationKey(char c) {
    // Letters get 0x100 plus their upper-case code, while other bytes stay at 255 or below. So "_"
    // gives 95 and "a" gives 321, although "_" comes after "Z" in ASCII.
    const char u = UpperAscii(c);
    return IsUpperLetter(u) ? 0x100 + u : int(static_cast<unsigned char>(u));
}

// The upper-cased initial of a word as a letter index 0..25; -1 for a word
// that does not begin with a letter.
int InitialLetter(std::string_view word) {
    if (word.empty()) return -1;
    const char u = UpperAscii(word[0]);
    return IsUpperLetter(u) ? u - 'A' : -1;
}

}  // namespace

bool HintWordLess(std::string_view a, std::string_view b) {
    // Words that differ only in case are equal here, so it takes a stable sort to keep them in
    // reading order.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return CollationKey(x) < CollationKey(y); });
}

void BuildCodeHints(std::vector<std::string> categories, const std::vector<const std::vector<std::string>*>& files,
                    const std::vector<std::string>& fileNames, CodeHints& hints, std::vector<std::string>& problems) {
    hints = CodeHints{};
    hints.HintFileNames = std::move(categories);
    // Every line of every file in reading order: its word goes to the words,
    // its text to the texts, at the same position.
    std::vector<HintWord> lines;
    for (size_t c = 0; c < files.size(); ++c) {
        // A null entry stands for a file that could not be read; it keeps its place so that later
        // categories keep their numbers.
        if (!files[c]) continue;
        int lineNumber = 0;
        for (const std::string& line : *files[c]) {
            ++lineNumber;
            // The line adds neither word nor text, but it has been counted, so later reports still
            // name the right line.
            if (line.size() > kMaxHintLine) {
                problems.push_back(fileNames[c] + "(" + std::to_string(lineNumber) + "): hint line longer than " +
                                   std::to_string(kMaxHintLine) + " characters skipped");
                continue;
            }
            // "open  int open(int a);" gives the word "open" and the text "int open(int a);". A
            // line that begins with a blank gives an empty word and is a continuation.
            const size_t blank = std::find_if(line.begin(), line.end(), IsHintBlank) - line.begin();
            size_t text = blank;
            while (text < line.size() && IsHintBlank(line[text])) ++text;
            const int index = int(hints.HintTexts.size());
            // A line without a blank is word and text at once. An empty line also comes here and
            // leaves an empty text.
            if (blank == line.size()) {
                hints.HintTexts.push_back(line);
                lines.push_back({line, {index, int(c)}});
            } else {
                hints.HintTexts.push_back(line.substr(text));
                lines.push_back({line.substr(0, blank), {index, int(c)}});
            }
        }
    }
    // Continuation lines (no word) serve only as text.
    std::erase_if(lines, [](const HintWord& w) { return w.Word.empty(); });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const HintWord& a, const HintWord& b) { return HintWordLess(a.Word, b.Word); });
    hints.HintWords = std::move(lines);
    // The words of one initial letter lie together after every word without one.
    for (int letter = 0; letter < 26; ++letter) {
        // Relies on the sorted order. For the words "_x", "Bar" and "dog", A and B give 1, C and D
        // give 2, and E to Z give 3, the size of the list, where a search ends at once.
        auto at = std::find_if(hints.HintWords.begin(), hints.HintWords.end(),
                               [letter](const HintWord& w) { return InitialLetter(w.Word) >= letter; });
        hints.HintLetterIndex[size_t(letter)] = int(at - hints.HintWords.begin());
    }
}

HintLoadResult LoadCodeHints(const std::string& configFolder, CodeHints& hints) {
    HintLoadResult result;
    hints = CodeHints{};
    result.indexFile = platform::path::join(configFolder, kIndexFile);
    std::vector<std::string> index;
    std::string error;
    if (!platform::text::readLines(result.indexFile, index, error)) {
        result.indexRead = false;
        return result;
    }
    std::vector<std::string> categories;
    std::vector<int> indexLines;
    for (size_t i = 0; i < index.size(); ++i) {
        if (index[i].empty() || index[i][0] == '#') continue;
        categories.push_back(index[i]);
        // Skipped lines get no category, so the 1-based line number is kept apart for the problem
        // messages.
        indexLines.push_back(int(i) + 1);
    }
    // Sized once before the loop, because `files` holds pointers to its elements, which would
    // dangle if it grew.
    std::vector<std::vector<std::string>> contents(categories.size());
    std::vector<const std::vector<std::string>*> files;
    std::vector<std::string> names;
    for (size_t c = 0; c < categories.size(); ++c) {
        // Only the path uses the trimmed name; the category keeps the index line as written.
        const std::string path = platform::path::toNative(platform::path::join(configFolder, Trimmed(categories[c])));
        names.push_back(path);
        if (platform::text::readLines(path, contents[c], error)) {
            files.push_back(&contents[c]);
        } else {
            files.push_back(nullptr);
            result.problems.push_back("Unable to open " + path + " (" + kIndexFile + ", line " +
                                      std::to_string(indexLines[c]) + ")");
        }
    }
    BuildCodeHints(std::move(categories), files, names, hints, result.problems);
    return result;
}

std::vector<std::string> HintTextLines(const CodeHints& hints, int textIndex) {
    std::vector<std::string> lines;
    // An index outside the texts gives no lines. Otherwise lines are taken up to and including the
    // first with a ";", or to the end of the texts: "int f(int a," and "int b);" come out
    // together.
    for (int i = textIndex; i >= 0 && i < int(hints.HintTexts.size()); ++i) {
        const std::string& text = hints.HintTexts[size_t(i)];
        lines.push_back(i == textIndex ? text : std::string(kHintIndentWidth, ' ') + text);
        if (text.find(';') != std::string::npos) break;
    }
    return lines;
}

std::vector<std::string> MatchHints(const CodeHints& hints, std::string_view typedWord,
                                    const std::function<bool(int category)>& shown) {
    std::vector<std::string> items;
    if (typedWord.empty()) return items;
    const int initial = InitialLetter(typedWord);
    // A typed word without an initial letter starts at 0, where the words of that kind are sorted.
    size_t start = initial >= 0 ? size_t(hints.HintLetterIndex[size_t(initial)]) : 0;
    for (size_t i = start; i < hints.HintWords.size(); ++i) {
        const HintWord& w = hints.HintWords[i];
        if (w.Word.empty()) continue;
        const int letter = InitialLetter(w.Word);
        // Words without an initial letter are passed over, and the first word of another letter
        // ends the search. If the typed word has none itself, its initial is -1 and the first
        // letter ends it.
        if (letter >= 0 && letter != initial) break;
        // This comparison heeds case although the sort does not, so "Open" and "open" may lie
        // mixed and the whole letter group has to be searched.
        if (w.Word != typedWord || !shown(w.Def.CategoryIndex)) continue;
        for (std::string& line : HintTextLines(hints, w.Def.TextIndex)) items.push_back(std::move(line));
    }
    return items;
}

bool HintKeyHides(HintKey key, int caretColumn, int hintColumn) {
    switch (key) {
        case HintKey::Enter:
        case HintKey::Escape:
        case HintKey::Up:
        case HintKey::Down:
        case HintKey::Home:
        case HintKey::End:
        case HintKey::PageUp:
        case HintKey::PageDown: return true;
        case HintKey::Left:
        // With the hint at column 5, a caret at 5 hides it and one at 6 does not.
        case HintKey::Backspace: return caretColumn <= hintColumn;
        case HintKey::Other: return false;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

namespace {

// A prototype's first line, and how long the line must be for the rule to apply.
struct EntryPrototype {
    const char* start;
    size_t longerThan;
};
// Each number is the length of its text, so a line that ends right after the name does not match.
constexpr EntryPrototype kWinMainForms[] = {
    {"int PASCAL WinMain", 18},
    {"int WINAPI WinMain", 18},
    {"int WinMain", 11},
    {"int APIENTRY WinMain", 20},
};

// The characters from 1-based position `from` up to, not including, the last one.
std::string FromPositionWithoutLast(const std::string& text, size_t from) {
    // This test also keeps the subtraction below from wrapping around. `from` must be at least 1.
    if (text.size() <= from) return {};
    return text.substr(from - 1, text.size() - from);
}

}  // namespace

std::optional<std::string> HintInsertText(const std::vector<std::string>& items, int selected) {
    // After this test the first and the selected item can be read without further checks.
    if (items.empty() || selected < 0 || selected >= int(items.size())) return std::nullopt;
    const std::string& first = items[0];
    for (const EntryPrototype& p : kWinMainForms) {
        if (first.size() <= p.longerThan || !StartsWithNoCase(first, p.start)) continue;
        std::string second = items.size() > 1 ? items[1] : std::string();
        // pop_back on an empty string is undefined, so a missing second line must be passed over.
        if (!second.empty()) second.pop_back();
        return FromPositionWithoutLast(first, 20) + " " + Trimmed(second);
    }
    // The first item decides whether the rule applies, but the selected one supplies the text:
    // "int main(void)" from position 10 without its last character gives "void".
    if (first.size() > 8 && StartsWithNoCase(first, "int main"))
        return FromPositionWithoutLast(items[size_t(selected)], 10);
    return std::nullopt;
}

}  // namespace qelmo

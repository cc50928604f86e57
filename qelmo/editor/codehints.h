// Code hints without widgets: the hint files that "codehints.ini" names, read
// into one list of texts and a sorted list of words with a first-letter
// index; which hint lines typing "(" after a word shows; which keys hide the
// list; and what a double click on the list inserts.
//
// A hint file holds one hint line per line: a word, blanks and the hint text
// (a line that begins with a blank continues the text of the line above). A
// hint's text runs from its own line over the following lines up to the
// first one that holds ";". Each hint file is one category, numbered from 0
// in the order of the index file.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// Where a word's text starts and which hint file it came from.
struct THintWordDef {
    int TextIndex = 0;
    int CategoryIndex = 0;
};

struct HintWord {
    std::string Word;
    THintWordDef Def;
};

// A hint line holds at most this many characters; a longer one is skipped.
inline constexpr size_t kMaxHintLine = 199;
inline constexpr int kHintIndentWidth = 5;

struct CodeHints {
    std::vector<std::string> HintFileNames;  // the categories, by number
    std::vector<std::string> HintTexts;      // the text of every hint line, in reading order
    std::vector<HintWord> HintWords;         // the non-empty words, in hint order (HintWordLess)
    // For each letter A..Z: where the scan for words of that initial starts.
    std::array<int, 26> HintLetterIndex{};
};

// The order of the hint words: byte by byte with 'a'..'z' read as 'A'..'Z',
// where every character that is not a letter comes before the letters (in
// byte order among themselves). So "_init" and "2nd" come before "abs", and
// a scan for a word that does not begin with a letter, which starts at the
// first word and stops at the first word with a letter initial, reaches them.
bool HintWordLess(std::string_view a, std::string_view b);

// What went wrong while reading: one line per problem, each naming its file
// (and its line where there is one).
struct HintLoadResult {
    bool indexRead = true;           // false: "Unable to open " + IndexFile, and no hints at all
    std::string indexFile;           // the full name of the index file
    std::vector<std::string> problems;
};

// `LoadCodeHints`: reads "codehints.ini" in `configFolder` and the hint
// files it names (relative to that folder). Empty index lines and lines that
// begin with "#" name no category. A hint file that cannot be read keeps its
// category (with no words) and is reported; a line over kMaxHintLine
// characters is skipped and reported.
HintLoadResult LoadCodeHints(const std::string& configFolder, CodeHints& hints);
// The same from texts in memory: the index lines and, for each category, its
// lines (null: the file could not be read). `fileNames` name the files in the
// problem lines.
void BuildCodeHints(std::vector<std::string> categories, const std::vector<const std::vector<std::string>*>& files,
                    const std::vector<std::string>& fileNames, CodeHints& hints, std::vector<std::string>& problems);

// A hint's lines from `textIndex`: the first as it is, each later one behind
// kHintIndentWidth blanks, up to and including the first line that holds ";",
// never beyond the last text.
std::vector<std::string> HintTextLines(const CodeHints& hints, int textIndex);

// The hint lines that "(" typed right after `typedWord` shows: the texts of
// the words equal to it (case counts), in word order, whose category `shown`
// allows. The scan looks only at the words of the typed word's initial.
std::vector<std::string> MatchHints(const CodeHints& hints, std::string_view typedWord,
                                    const std::function<bool(int category)>& shown);

// The keys that may hide the hint list.
enum class HintKey { Enter, Escape, Up, Down, Home, End, PageUp, PageDown, Left, Backspace, Other };
// Whether a key-down hides a visible list: the navigation keys always, Left
// and Backspace only with the caret at or before `hintColumn` (just after "(").
bool HintKeyHides(HintKey key, int caretColumn, int hintColumn);

// What a double click on the list inserts after "(": the parameters of the
// program-entry prototypes ("int main(", the WinMain forms), taken from the
// list's items; none for any other hint (the list then stays).
std::optional<std::string> HintInsertText(const std::vector<std::string>& items, int selected);

}  // namespace qelmo

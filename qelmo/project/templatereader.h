// The reading core shared by the two block-template files (CodeBlocks.sml and
// IHMBlocks.sml): line-oriented, XML-looking text read in 511-byte pieces,
// comments, tags at the start of lines, attributes read out of the tag's line.
// It is not XML. Every error is fatal for the program; the readers return it
// as a `TemplateError` value, and the main window shows it in the box
// "INTERNAL TEMPLATE ERROR" and ends the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

inline constexpr const char* TemplateErrorCaption = "INTERNAL TEMPLATE ERROR";

struct TemplateError {
    std::string message;
    std::string file;                 // the template file's path
    std::string line;                 // a decimal line number, or a location chain "12 <-- 57"
    std::optional<std::string> text;  // the offending text, when there is one
};

// The text of the fatal box: message, "\n\nFile: ", file, "\nLine: ", line
// and, with a text, "\n" and the text.
std::string FormatTemplateError(const TemplateError& error);

// One text pair of an argument or attribute: (low, high) of a <Range>,
// (value, show) of a SELECT <Option>, (value, case) of a SWITCH <Option>.
struct BlockItem {
    std::string first;
    std::string second;
    bool operator==(const BlockItem&) const = default;
};

// One code line with the number of the file line it stood on (for messages).
struct BlockCodeLine {
    std::string text;
    int line = 0;
    bool operator==(const BlockCodeLine&) const = default;
};

namespace detail {

// The line and raw text of the line on which an element began.
struct TagLine {
    int line;
    std::string raw;
};

// Thrown inside a reader and turned into its result at the top.
struct TemplateFailure {
    TemplateError error;
};

class TemplateReader {
public:
    enum class CommentStyle {
        FirstColumn,  // "<!--" only at the very first character of the working line
        AfterBlanks,  // "<!--" after any leading blanks
    };

    TemplateReader(std::string path, CommentStyle style, bool tabsToBlanksInText);

    // Loads the file; false when it cannot be read.
    bool Open();
    // Reads the next line that is not blank into `raw` (as read, line end
    // included) and `work` (right-trimmed). Lines longer than 511 bytes come
    // in several pieces, each counted. False at the end of the file.
    bool ReadLine();
    // The working line opens a comment.
    bool AtComment() const;
    // Skips a comment that opens at the working line; what follows its "-->"
    // stays in `work`. "Endless comment!" when the file ends first.
    void SkipComment();
    // When `work` begins with `tag` (without regard to case), cuts it off.
    bool CutTag(std::string_view tag);
    // The value of an attribute on the working line, cut out of it.
    std::string Attribute(std::string_view name, bool optional);
    // Trims `work`, requires a leading '>' and removes it.
    bool TakeGt();
    // Moves to the next non-blank rest of a line inside an element; false at
    // the end of the file.
    bool NextContent();
    // The line of the element that begins on the working line.
    TagLine Tag() const { return {lineNo, raw}; }

    // The lines of a <Description> (its tag cut off already) up to
    // "</Description>", appended to `lines`; what follows it stays in `work`.
    // "Missing </Description>!" at the end of the file, or when a line holds
    // one of `enclosingEnds` (the end tags of the element around) first.
    void ReadDescription(std::vector<std::string>& lines, std::initializer_list<std::string_view> enclosingEnds);
    // The lines of a <Code> (its tag read already) up to "</Code>", blank
    // lines left out, the text before "</Code>" kept when it is not blank;
    // what follows it stays in `work`. `endOfFileMessage` when the file ends
    // first; "Missing </Code>!" when a line holds `enclosingEnd` or "<Code ".
    // May be empty.
    std::vector<BlockCodeLine> ReadCodeBody(const TagLine& tag, std::string_view enclosingEnd,
                                            const std::string& endOfFileMessage);
    // One (first, second) pair read from the working line's attributes, then
    // its '>' ("Missing '>' in <`element`> tag!" without one).
    BlockItem ReadItem(std::string_view firstName, std::string_view secondName, bool secondOptional,
                       std::string_view element);

    // The {tags} of a trimmed code line, left to right, each given to
    // `onTag`. "Bad substitution format: " + the text from the first '}' on
    // when it stands before the first '{' or there is none; "Bad
    // substitution format: {" + the rest when no '}' stands within `reach`
    // characters after the '{' (`kTagsAnyLength`: anywhere after it). The
    // messages name `line` and give `item` as the line text.
    void ScanSubstitutionTags(std::string_view item, const std::string& line, std::size_t reach,
                              const std::function<void(std::string_view tag)>& onTag) const;
    static constexpr std::size_t kTagsAnyLength = std::string_view::npos;

    [[noreturn]] void Fail(std::string message, const std::string& line, std::optional<std::string> text) const;
    [[noreturn]] void Fail(std::string message, int line, std::optional<std::string> text) const;
    // At the current line, with its raw text.
    [[noreturn]] void FailHere(std::string message) const;
    // At the line where an element began, with its raw text.
    [[noreturn]] void FailAt(std::string message, const TagLine& tag) const;

    const std::string& Path() const { return path_; }

    int lineNo = 0;
    std::string raw;
    std::string work;

private:
    std::string path_;
    CommentStyle style_;
    bool tabsToBlanks_;
    std::string data_;
    size_t pos_ = 0;
};

// "1", "true", "yes" -> 1; "0", "false", "no" -> 0; "" -> `empty`; else -1.
int ParseFlagValue(std::string_view value, int empty);
// The order of the sorted tables: by name (byte order), then the larger key
// first. <0, 0, >0.
int CompareNameThenLargerKey(std::string_view nameA, std::int32_t keyA, std::string_view nameB, std::int32_t keyB);
// A whole decimal integer (optional blanks and sign); -1 when the text is none.
int ParseKeyValue(std::string_view text);
// True when the first character is an ASCII letter.
bool StartsWithLetter(std::string_view name);

}  // namespace detail

}  // namespace qelmo

// The reading core shared by the two block-template files (CodeBlocks.sml and
// IHMBlocks.sml): line-oriented, XML-looking text read in 511-byte pieces,
// comments, tags at the start of lines, attributes read out of the tag's line.
// It is not XML. Every error is fatal for the program; the readers return it
// as a `TemplateError` value, and the main window shows it in the box
// "INTERNAL TEMPLATE ERROR" and ends the start.
#pragma once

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

namespace detail {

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

    [[noreturn]] void Fail(std::string message, const std::string& line, std::optional<std::string> text) const;
    [[noreturn]] void Fail(std::string message, int line, std::optional<std::string> text) const;
    // At the current line, with its raw text.
    [[noreturn]] void FailHere(std::string message) const;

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

// The line and raw text of the line on which an element began.
struct TagLine {
    int line;
    std::string raw;
};

// "1", "true", "yes" -> 1; "0", "false", "no" -> 0; "" -> `empty`; else -1.
int ParseFlagValue(std::string_view value, int empty);
// A whole decimal integer (optional blanks and sign); -1 when the text is none.
int ParseKeyValue(std::string_view text);
// True when the first character is an ASCII letter.
bool StartsWithLetter(std::string_view name);

}  // namespace detail

}  // namespace qelmo

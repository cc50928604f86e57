/*
 * Turns a template file into a stream of non-blank lines and offers the small steps with which a
 * block reader consumes it. Open loads the whole file, ReadLine puts the next piece into `raw` and
 * `work`, and the other steps cut what they recognise out of `work`, so what one step leaves there
 * is what the next one sees. `raw` and `lineNo` keep the line as it was read, for the messages. A
 * failure leaves the reader as a thrown TemplateFailure, so the steps need no error results.
 */
#include "qelmo/project/templatereader.h"

#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>
#include <climits>

namespace qelmo {

std::string FormatTemplateError(const TemplateError& error) {
    std::string out = error.message + "\n\nFile: " + error.file + "\nLine: " + error.line;
    if (error.text) out += "\n" + *error.text;
    return out;
}

namespace detail {

namespace {

// The line buffer of the readers holds 512 bytes: at most 511 come at once.
constexpr size_t LinePiece = 511;

}  // namespace

TemplateReader::TemplateReader(std::string path, CommentStyle style, bool tabsToBlanksInText)
    : path_(std::move(path)), style_(style), tabsToBlanks_(tabsToBlanksInText) {}

bool TemplateReader::Open() {
    std::string bytes, error;
    if (!platform::text::readFile(path_, bytes, error)) return false;
    // Read as a text file: CR LF counts as one line end, as LF does.
    data_.clear();
    data_.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the data.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        data_ += bytes[i];
    }
    pos_ = 0;
    lineNo = 0;
    return true;
}

// The number goes up for blank lines and for each piece too: a first line of 600 bytes comes as
// 511 bytes with number 1 and the remaining 89 with its line feed as number 2.
bool TemplateReader::ReadLine() {
    for (;;) {
        // `raw`, `work` and `lineNo` are left alone here, apart from blank lines already counted,
        // so `raw` still holds the last line delivered.
        if (pos_ >= data_.size()) return false;
        size_t end = pos_;
        size_t limit = std::min(data_.size(), pos_ + LinePiece);
        while (end < limit && data_[end] != '\n') ++end;
        if (end < limit) ++end;  // the line feed belongs to the piece
        std::string piece = data_.substr(pos_, end - pos_);
        pos_ = end;
        ++lineNo;
        // The buffer is a C string: a NUL byte ends what the reader sees.
        size_t nul = piece.find('\0');
        if (nul != std::string::npos) piece.resize(nul);
        if (IsBlankLine(piece)) continue;
        raw = piece;
        work = piece;
        TrimRight(work);
        return true;
    }
}

bool TemplateReader::AtComment() const {
    if (style_ == CommentStyle::FirstColumn) return work.compare(0, 4, "<!--") == 0;
    size_t i = 0;
    while (i < work.size() && IsBlankChar(work[i])) ++i;
    return work.compare(i, 4, "<!--") == 0;
}

void TemplateReader::SkipComment() {
    // Kept now because ReadLine overwrites both, and the message has to name the line where the
    // comment began, not the last one of the file.
    int startLine = lineNo;
    std::string startRaw = raw;
    for (;;) {
        int p = StrPos(work, "-->");
        if (p >= 0) {
            work.erase(0, static_cast<size_t>(p) + 3);
            return;
        }
        if (!ReadLine()) Fail("Endless comment!", startLine, startRaw);
    }
}

bool TemplateReader::CutTag(std::string_view tag) {
    if (!StartsWithNoCase(work, tag)) return false;
    work.erase(0, tag.size());
    return true;
}

std::string TemplateReader::Attribute(std::string_view name, bool optional) {
    std::string quoted = std::string(name) + "=\"";
    int at = StrIPos(work, quoted);
    if (at < 0) {
        // Optional excuses only an attribute that is absent: name=5 without the quote still fails
        // instead of passing for a missing one.
        if (!optional || StrIPos(work, std::string(name) + "=") >= 0)
            FailHere("Missing or bad format: '" + std::string(name) + "'");
        return {};
    }
    size_t valueStart = static_cast<size_t>(at) + quoted.size();
    size_t close = work.find('"', valueStart);
    if (close == std::string::npos) FailHere("Bad format: '" + std::string(name) + "'");
    std::string value = work.substr(valueStart, close - valueStart);
    // Cutting out the whole name="value" lets attributes stand in any order and leaves the '>' for
    // TakeGt: from low="1" high="5"> the two reads leave a blank and '>', which TakeGt trims and
    // accepts. An attribute nobody read stays in front of the '>' and makes TakeGt return false.
    work.erase(static_cast<size_t>(at), close + 1 - static_cast<size_t>(at));
    return value;
}

bool TemplateReader::TakeGt() {
    TrimBoth(work);
    if (work.empty() || work[0] != '>') return false;
    work.erase(0, 1);
    return true;
}

bool TemplateReader::NextContent() {
    TrimBoth(work);
    while (work.empty()) {
        if (!ReadLine()) return false;
        TrimBoth(work);
    }
    return true;
}

void TemplateReader::ReadDescription(std::vector<std::string>& lines,
                                     std::initializer_list<std::string_view> enclosingEnds) {
    // Taken before any further line is read, so that the messages point at the line of the opening
    // tag.
    TagLine tag = Tag();
    for (;;) {
        if (!NextContent()) FailAt("Missing </Description>!", tag);
        if (AtComment()) {
            SkipComment();
            continue;
        }
        int end = StrIPos(work, "</Description>");
        if (end >= 0) {
            std::string before = work.substr(0, static_cast<size_t>(end));
            if (!before.empty()) lines.push_back(before);
            // 14 is the length of "</Description>".
            work.erase(0, static_cast<size_t>(end) + 14);
            return;
        }
        // Looked at only after the description's own end tag was not found, so both end tags may
        // share a line as long as "</Description>" is there.
        for (std::string_view enclosingEnd : enclosingEnds)
            if (StrIPos(work, enclosingEnd) >= 0) FailAt("Missing </Description>!", tag);
        lines.push_back(work);
        work.clear();
    }
}

std::vector<BlockCodeLine> TemplateReader::ReadCodeBody(const TagLine& tag, std::string_view enclosingEnd,
                                                        const std::string& endOfFileMessage) {
    std::vector<BlockCodeLine> lines;
    for (;;) {
        // Tests for blank instead of calling NextContent, which would trim `work` and lose the
        // indentation of the code.
        if (IsBlankLine(work)) {
            if (!ReadLine()) FailAt(endOfFileMessage, tag);
            continue;
        }
        // With CommentStyle::FirstColumn an indented "<!--" is not taken as a comment here and
        // goes into the lines as code.
        if (AtComment()) {
            SkipComment();
            continue;
        }
        // Added whole first, then corrected when "</Code>" is on the same line: "x = 1;</Code>"
        // keeps "x = 1;", while a line with only blanks before the end tag is taken out again.
        lines.push_back({work, lineNo});
        int end = StrIPos(work, "</Code>");
        if (end >= 0) {
            std::string before = work.substr(0, static_cast<size_t>(end));
            if (IsBlankLine(before))
                lines.pop_back();
            else
                lines.back().text = before;
            work.erase(0, static_cast<size_t>(end) + 7);
            return lines;
        }
        if (StrIPos(work, enclosingEnd) >= 0 || StrIPos(work, "<Code ") >= 0) FailAt("Missing </Code>!", tag);
        work.clear();
    }
}

BlockItem TemplateReader::ReadItem(std::string_view firstName, std::string_view secondName, bool secondOptional,
                                   std::string_view element) {
    BlockItem item;
    item.first = Attribute(firstName, false);
    item.second = Attribute(secondName, secondOptional);
    if (!TakeGt()) FailHere("Missing '>' in <" + std::string(element) + "> tag!");
    return item;
}

// The tag handed to `onTag` is a view into the caller's `item`, not a copy, so a callback that
// keeps it longer than that text lives has to copy it.
void TemplateReader::ScanSubstitutionTags(std::string_view item, const std::string& line, std::size_t reach,
                                          const std::function<void(std::string_view tag)>& onTag) const {
    const std::string text(item);
    std::string_view rest = item;
    for (;;) {
        const size_t open = rest.find('{');
        if (open == std::string_view::npos) return;
        const size_t close = rest.find('}');
        if (close == std::string_view::npos || close < open)
            Fail("Bad substitution format: " + std::string(close == std::string_view::npos ? "" : rest.substr(close)),
                 line, text);
        // The closing brace must itself lie within `reach`, so a tag has at most `reach` - 1
        // characters: with 4, "{abc}" gives "abc", but "{abcd}" fails with "{abcd" in the message.
        // With kTagsAnyLength the inner substr takes the whole rest.
        const std::string_view within = rest.substr(open + 1).substr(0, reach);
        const size_t end = within.find('}');
        if (end == std::string_view::npos) Fail("Bad substitution format: {" + std::string(within), line, text);
        onTag(within.substr(0, end));
        rest = rest.substr(open + 1 + end + 1);
    }
}

void TemplateReader::Fail(std::string message, const std::string& line, std::optional<std::string> text) const {
    // Changes only the copy that goes into the error; `raw` and `work` keep their tabs.
    if (text && tabsToBlanks_) {
        for (char& c : *text)
            if (c == '\t') c = ' ';
    }
    throw TemplateFailure{TemplateError{std::move(message), path_, line, std::move(text)}};
}

void TemplateReader::Fail(std::string message, int line, std::optional<std::string> text) const {
    Fail(std::move(message), std::to_string(line), std::move(text));
}

void TemplateReader::FailHere(std::string message) const { Fail(std::move(message), lineNo, raw); }

void TemplateReader::FailAt(std::string message, const TagLine& tag) const {
    Fail(std::move(message), tag.line, tag.raw);
}

int CompareNameThenLargerKey(std::string_view nameA, std::int32_t keyA, std::string_view nameB, std::int32_t keyB) {
    int byName = CompareBytes(nameA, nameB);
    if (byName != 0) return byName;
    // Widened to 64 bits because the difference of two 32-bit keys may not fit in 32. For equal
    // names with keys 5 and 9 the difference is 4, the result 1, and the entry with 9 sorts first.
    long long diff = static_cast<long long>(keyB) - keyA;
    return diff < 0 ? -1 : diff > 0 ? 1 : 0;
}

int ParseFlagValue(std::string_view value, int empty) {
    // Comes first so that an attribute left out gets the caller's default, apart from -1 for a
    // text that is no flag. Blanks are not trimmed, so " yes" gives -1.
    if (value.empty()) return empty;
    if (value == "1" || EqualNoCase(value, "true") || EqualNoCase(value, "yes")) return 1;
    if (value == "0" || EqualNoCase(value, "false") || EqualNoCase(value, "no")) return 0;
    return -1;
}

int ParseKeyValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digits = i;
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so `value` is at most INT_MAX before the next multiplication
        // and cannot overflow 64 bits. "2147483647" is accepted and "2147483648" gives -1, with a
        // minus sign as well.
        if (value > INT_MAX) return -1;
        ++i;
    }
    // No digit was read: the text is empty, blank or only a sign.
    if (i == digits) return -1;
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    if (i != text.size()) return -1;
    return static_cast<int>(negative ? -value : value);
}

bool StartsWithLetter(std::string_view name) {
    return !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace detail

}  // namespace qelmo

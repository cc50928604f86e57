#include "qelmo/build/compilermessages.h"

#include <algorithm>
#include <array>

#include "platform/path.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// Lines that give no row: qvladder's banner, its passes and its summary.
constexpr std::array<std::string_view, 5> kSilentPrefixes = {"  -- ", "Zentrel", "Pass ", "Wait", "Copyright"};
// qvladder's last line when a signal ended it (it cleans up and says so):
// the only word of a build that ended so, an error row of its own.
constexpr std::string_view kInterrupted = "  -- Aborted: interrupted --";

// The message lines, by their start (without regard to case): qvladder's
// bracketed lines "[Label] FILE(line): text", its fatal ones among them (a
// build they stop has failed, so they count as errors like the others), and
// the QV410 compiler's "Error (line): text" and "Warning ...".
struct MessageForm {
    std::string_view prefix;
    bool bracketed;
    MessageImage image;  // counted as an error or a warning
};
constexpr MessageForm kMessageForms[] = {
    {"[Error]", true, MessageImage::Error},         {"[Ladder]", true, MessageImage::Error},
    {"[Fatal error]", true, MessageImage::Error},   {"[Fatal ladder]", true, MessageImage::Error},
    {"Error (", false, MessageImage::Error},        {"Fatal error (", false, MessageImage::Error},
    {"[Warning]", true, MessageImage::Warning},     {"Warning", false, MessageImage::Warning},
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view From(std::string_view text, size_t pos) {
    return pos < text.size() ? text.substr(pos) : std::string_view();
}

// The number a text of digits stands for (capped); -1 for anything else.
int DigitsNumber(std::string_view text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

bool IsPositionChar(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '-'; }

// The "(" that opens the position of a bracketed message line: the first
// "(" after `from` that holds only digits, commas and dashes up to ")" and
// is followed by ":", so that a folder name with parentheses is passed
// over; else the first "(" after `from`.
size_t PositionOpen(std::string_view line, size_t from) {
    for (size_t open = line.find('(', from); open != std::string_view::npos; open = line.find('(', open + 1)) {
        size_t end = open + 1;
        while (end < line.size() && IsPositionChar(line[end])) ++end;
        if (end > open + 1 && end + 1 < line.size() && line[end] == ')' && line[end + 1] == ':') return open;
    }
    return line.find('(', from);
}

// A bare file name (no drive, no folder) lies in the current file's folder.
std::string InCurrentFolder(const std::string& file, const std::string& currentFile) {
    if (file.empty() || file.find_first_of(":\\/") != std::string::npos) return file;
    return platform::path::directoryWithSeparator(currentFile) + file;
}

// Line number and message of "X (12): text": the text between "(" and the
// next ")", and the text from three characters after the ")".
void LineAndMessage(std::string_view line, size_t open, MessageRow& row) {
    size_t close = line.find(')', open + 1);
    if (close == std::string_view::npos) {
        row.Line = std::string(From(line, open + 1));
        return;
    }
    row.Line = std::string(line.substr(open + 1, close - open - 1));
    row.Message = std::string(From(line, close + 3));
}

// "[Error] FILE(12): text" and its relatives.
MessageRow Bracketed(std::string_view line, MessageImage image, const std::string& currentFile) {
    MessageRow row;
    row.Image = image;
    size_t bracket = line.find(']');
    size_t open = PositionOpen(line, bracket + 1);
    if (open == std::string_view::npos) {
        // No position: the text after the label is the message.
        row.Message = Trimmed(From(line, bracket + 1));
        return row;
    }
    std::string file = bracket + 2 <= open ? std::string(line.substr(bracket + 2, open - bracket - 2)) : std::string();
    row.File = InCurrentFolder(file, currentFile);
    LineAndMessage(line, open, row);
    return row;
}

// "Error (12): text" and "Warning (12): text" of the QV410 compiler.
MessageRow Plain(std::string_view line, MessageImage image, const std::string& currentFile) {
    MessageRow row;
    row.Image = image;
    row.File = currentFile;
    size_t open = line.find('(');
    if (open != std::string_view::npos) {
        LineAndMessage(line, open, row);
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        row.Message = std::string(From(line, colon + 2));
    } else {
        row.Message = std::string(line);
    }
    return row;
}

}  // namespace

std::vector<std::string> SplitOutputLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(current);
    return lines;
}

void ClassifyOutputLines(const std::vector<std::string>& lines, std::vector<MessageRow>& rows, int& warnings,
                         int& errors) {
    std::string currentFile;
    for (const std::string& whole : lines) {
        std::string_view line = whole;
        if (line == kInterrupted) {
            rows.push_back({MessageImage::Error, "", Trimmed(line), ""});
            ++errors;
            continue;
        }
        bool silent = false;
        for (std::string_view prefix : kSilentPrefixes) silent = silent || StartsWith(line, prefix);
        if (silent) continue;
        if (line.size() > 11 && StartsWith(line, "Error:")) {
            rows.push_back({MessageImage::Error, "", whole, ""});
            ++errors;
            continue;
        }
        size_t start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') ++start;
        std::string_view text = line.substr(start);
        if (text.empty()) continue;

        if (StartsWithNoCase(text, "File ")) {
            std::string_view name = text.substr(5);
            if (!name.empty() && name.back() == ':') name.remove_suffix(1);
            currentFile = std::string(name);
            rows.push_back({MessageImage::Information, "", buildtext::kInFile + currentFile + ":", currentFile});
            continue;
        }
        const MessageForm* form = nullptr;
        for (const MessageForm& f : kMessageForms)
            if (!form && StartsWithNoCase(text, f.prefix)) form = &f;
        if (!form) {
            rows.push_back({MessageImage::Information, "", whole, ""});
            continue;
        }
        rows.push_back(form->bracketed ? Bracketed(text, form->image, currentFile)
                                       : Plain(text, form->image, currentFile));
        ++(form->image == MessageImage::Error ? errors : warnings);
    }
}

bool MarkedPlaceOf(const std::vector<std::string>& buildFileLines, int line, MarkedPlace& place) {
    bool marked = false;
    const int last = std::min(line, static_cast<int>(buildFileLines.size()));
    for (int i = 0; i < last; ++i) {
        std::string_view text = buildFileLines[size_t(i)];
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        if (StartsWithNoCase(text, "#RUNGFILE")) {
            const size_t open = text.find('"');
            const size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
            if (close == std::string_view::npos) continue;
            place.File = CollapseDoubleBackslashes(text.substr(open + 1, close - open - 1));
            place.Line = 0;
            marked = true;
        } else if (StartsWithNoCase(text, "#RUNGLINE")) {
            place.Line = std::max(0, DigitsNumber(Trimmed(text.substr(9))));
        } else if (StartsWithNoCase(text, "#include")) {
            // The compiler leaves the diagram's text where another file starts.
            marked = false;
        }
    }
    return marked && line >= 1 && line <= static_cast<int>(buildFileLines.size());
}

void MapBuildFileRow(MessageRow& row,
                     const std::function<bool(const std::string& file, std::vector<std::string>& lines)>& buildFileLines) {
    if (row.File.empty() || !EqualNoCase(platform::path::extension(row.File), ".qps")) return;
    const int line = DigitsNumber(Trimmed(row.Line));
    if (line < 1) return;
    std::vector<std::string> lines;
    MarkedPlace place;
    if (!buildFileLines(row.File, lines) || !MarkedPlaceOf(lines, line, place)) return;
    row.File = place.File;
    row.Line = std::to_string(place.Line);
}

std::string CollapseDoubleBackslashes(std::string_view text) {
    if (text.empty()) return {};
    std::string out(1, text[0]);
    for (size_t i = 1; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
    }
    return out;
}

std::string SummaryText(int warnings, int errors) {
    auto count = [](int n, const char* word, const char* one, const char* more) {
        return std::to_string(n) + word + (n == 1 ? one : more);
    };
    if (warnings == 0 && errors == 0) return {};
    if (warnings == 0) return count(errors, " error", ".", "s.");
    if (errors == 0) return count(warnings, " warning", ".", "s.");
    return count(warnings, " warning", ",", "s,") + " " + count(errors, " error", ".", "s.");
}

}  // namespace qelmo

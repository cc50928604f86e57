// The classification of a compiler's printed output into message rows:
// every error, warning and information line becomes a row with its file and
// line, errors and warnings are counted, and the banner, pass and summary
// lines of qvladder are passed over. The rules read the lines that qvladder,
// tarnasm and tarnlink print and the forms of the QV410 compiler.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// The image of a row: the indexes of the message list's small images.
enum class MessageImage { None = -1, Warning = 0, Error = 1, Information = 2 };

// One row of the message list, with the file that the row names.
struct MessageRow {
    MessageImage Image = MessageImage::Information;
    std::string Line;     // the "Line" column: a line number, or line,row-column for a ladder mark
    std::string Message;  // the "Message" column
    std::string File;     // "" when the row names none
    bool operator==(const MessageRow&) const = default;
};

// Splits printed output into lines at CR LF, LF and a lone CR.
std::vector<std::string> SplitOutputLines(std::string_view text);

// Classifies the lines in order, appending one row per message line to
// `rows` and counting errors and warnings. A line naming a file ("  File
// X:") sets the folder in which the later messages' bare file names lie.
void ClassifyOutputLines(const std::vector<std::string>& lines, std::vector<MessageRow>& rows, int& warnings,
                         int& errors);

// Where a line of a generated project build file comes from: the diagram or
// screen set named by the last "#RUNGFILE" above it and the rung or screen of
// the last "#RUNGLINE" (0 before any), as the compiler names them in its own
// ladder messages. A line outside those texts (before the first "#RUNGFILE",
// or after an "#include" that ends one) has none.
struct MarkedPlace {
    std::string File;
    int Line = 0;
};
bool MarkedPlaceOf(const std::vector<std::string>& buildFileLines, int line, MarkedPlace& place);

// A row that names a line of the generated build file (a ".qps" file) inside
// a diagram's or screen set's text names that diagram or set and its rung or
// screen instead: the file the user can open and mend. `buildFileLines` reads
// the lines of the file named (false when it cannot be read).
void MapBuildFileRow(MessageRow& row,
                     const std::function<bool(const std::string& file, std::vector<std::string>& lines)>& buildFileLines);

// `CollapseDoubleBackslashes`: from the second character on, each pair of
// backslashes becomes one (so a leading pair stays).
std::string CollapseDoubleBackslashes(std::string_view text);

// The summary row's message: "1 error.", "2 warnings.", "2 warnings, 1 error.";
// "" when both counts are 0.
std::string SummaryText(int warnings, int errors);

}  // namespace qelmo

// The classification of a compiler's printed output into message rows:
// every error, warning and information line becomes a row with its file and
// line, errors and warnings are counted, and the banner, pass and summary
// lines of qvladder are passed over. The rules read the lines that qvladder,
// tarnasm and tarnlink print and the forms of the QV410 compiler.
#pragma once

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

// `CollapseDoubleBackslashes`: from the second character on, each pair of
// backslashes becomes one (so a leading pair stays).
std::string CollapseDoubleBackslashes(std::string_view text);

// The summary row's message: "1 error.", "2 warnings.", "2 warnings, 1 error.";
// "" when both counts are 0.
std::string SummaryText(int warnings, int errors);

}  // namespace qelmo

/*
 * Pins down how raw compiler output becomes rows of the message list. Text is split into lines,
 * each line is classified into a row with image, position, message and file, and the warnings and
 * errors are added up for a summary. A "File ...:" line matters beyond its own row, since later
 * messages take their file or folder from it. The last test covers a later stage, where a row on
 * the generated build file is moved to the diagram or screen it came from.
 */
#include "qelmo/build/compilermessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelmo {

// gtest finds PrintTo by argument-dependent lookup, so it must be in the type's own namespace,
// outside the unnamed one below. The quotes make trailing blanks visible, which some cases depend
// on.
void PrintTo(const MessageRow& r, std::ostream* os) {
    *os << "{" << static_cast<int>(r.Image) << ", \"" << r.Line << "\", \"" << r.Message << "\", \"" << r.File << "\"}";
}

namespace {

constexpr MessageImage E = MessageImage::Error;
constexpr MessageImage W = MessageImage::Warning;
constexpr MessageImage I = MessageImage::Information;

// One run of the classifier: lines in, expected rows and counts out. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique within its
// suite. The counts are what this run adds, not totals.
struct ClassifyCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<MessageRow> rows;
    int warnings;
    int errors;
};

// Keeps failure output to the case name instead of a dump of the struct.
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }

class Classify : public testing::TestWithParam<ClassifyCase> {};

// The counters start at 10 and 20, so a classifier that resets them fails:
// "interrupted_by_a_signal" must end at 10 and 21.
TEST_P(Classify, GivesRowsAndCounts) {
    std::vector<MessageRow> rows;
    int warnings = 10, errors = 20;  // counts add to what they hold
    ClassifyOutputLines(GetParam().lines, rows, warnings, errors);
    EXPECT_EQ(rows, GetParam().rows);
    EXPECT_EQ(warnings, 10 + GetParam().warnings);
    EXPECT_EQ(errors, 20 + GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Qvladder, Classify,
    testing::Values(
        ClassifyCase{"banner_passes_and_summaries",
                     {"Zentrel Compiler, version 5.0.0 (for QvKernel 5.0 or above)",
                      "Copyright (c) Zentrel controllers. All rights reserved.", "", "Pass 1. Compiling...",
                      "  -- No errors --", "  -- 1 error and 2 warnings --", "Pass 2. Code generation...",
                      "  -- Aborted: internal error --", "Wait..."},
                     {}, 0, 0},
        // A build a signal ended says so as its last line.
        ClassifyCase{"interrupted_by_a_signal",
                     {"Pass 1. Compiling...", "  -- Aborted: interrupted --"},
                     {{E, "", "-- Aborted: interrupted --", ""}}, 0, 1},
        ClassifyCase{"file_line_then_error_in_its_folder",
                     {"  File /P/DEMO.QV:", "  -- 1 error and no warnings --",
                      "[Error] DEMO.QV(12): Missing - x"},
                     {{I, "", "In file /P/DEMO.QV:", "/P/DEMO.QV"}, {E, "12", "Missing - x", "/P/DEMO.QV"}}, 0, 1},
        ClassifyCase{"error_without_file_line", {"[Error] PUMP.QV(12): Missing parenthesis - found comma"},
                     {{E, "12", "Missing parenthesis - found comma", "PUMP.QV"}}, 0, 1},
        ClassifyCase{"include_chain",
                     {"  File /P/DEMO.QV:", "In file included from /P/DEMO.QV(3),",
                      "                 from /P/LIB.QV(5):", "[Error] /P/INC.QV(7): Syntax error - x"},
                     {{I, "", "In file /P/DEMO.QV:", "/P/DEMO.QV"},
                      {I, "", "In file included from /P/DEMO.QV(3),", ""},
                      {I, "", "                 from /P/LIB.QV(5):", ""},
                      {E, "7", "Syntax error - x", "/P/INC.QV"}},
                     0, 1},
        ClassifyCase{"ladder_error",
                     {"[Ladder] /p/Mixer.qld(4): Identifier not declared - VALVE2 (388)"},
                     {{E, "4", "Identifier not declared - VALVE2 (388)", "/p/Mixer.qld"}}, 0, 1},
        ClassifyCase{"ladder_mark_of_the_generator", {"[LADDER] /p/Mixer.qld(12,3-2): Rung incomplete"},
                     {{E, "12,3-2", "Rung incomplete", "/p/Mixer.qld"}}, 0, 1},
        ClassifyCase{"fatal_error_after_empty_line",
                     {"", "[Fatal Error] PUMP.QV(1): File not found or cannot be opened - LIB.QV"},
                     {{E, "1", "File not found or cannot be opened - LIB.QV", "PUMP.QV"}}, 0, 1},
        // A fatal message of a diagram stops the build: an error like the others.
        ClassifyCase{"fatal_ladder_after_empty_line",
                     {"", "[Fatal Ladder] /p/Mixer.qld(4): Coil Column cannot be empty! Line: 4 (256)"},
                     {{E, "4", "Coil Column cannot be empty! Line: 4 (256)", "/p/Mixer.qld"}}, 0, 1},
        ClassifyCase{"warning_keeps_its_trailing_blank",
                     {"[Warning] PUMP.QV(7): Identifier not declared - tmp "},
                     {{W, "7", "Identifier not declared - tmp ", "PUMP.QV"}}, 1, 0},
        ClassifyCase{"labels_without_regard_to_case", {"[error] a.qv(1): x", "[WARNING] a.qv(2): y"},
                     {{E, "1", "x", "a.qv"}, {W, "2", "y", "a.qv"}}, 1, 1},
        ClassifyCase{"runner_and_driver_failures", {"Error: Cannot execute compiler", "Error: User canceled"},
                     {{E, "", "Error: Cannot execute compiler", ""}, {E, "", "Error: User canceled", ""}}, 0, 2},
        ClassifyCase{"short_error_colon_line_is_information", {"Error: abcd"}, {{I, "", "Error: abcd", ""}}, 0, 0},
        ClassifyCase{"usage_and_invalid_parameter",
                     {"*** Invalid parameter: -K", "Usage: QV-Ladder [<options>] <file>",
                      "    <options>: -c -> compile only"},
                     {{I, "", "*** Invalid parameter: -K", ""},
                      {I, "", "Usage: QV-Ladder [<options>] <file>", ""},
                      {I, "", "    <options>: -c -> compile only", ""}},
                     0, 0},
        ClassifyCase{"child_start_failure",
                     {"Can't execute: \"/k/tarnasm\" -q -g /p/DEMO.S ", "Error 2 - No such file or directory "},
                     {{I, "", "Can't execute: \"/k/tarnasm\" -q -g /p/DEMO.S ", ""},
                      {I, "", "Error 2 - No such file or directory ", ""}},
                     0, 0},
        ClassifyCase{"tool_messages_and_memory_summary",
                     {"/P/DEMO.S: line 0012: tarnasm-E0012 Error: undefined symbol", "tarnlink-F0003 Fatal: no input",
                      "Size of modules:", "S000 = 512  (program header)", "EPROM used = 98304 bytes",
                      "FLASH used = 8193 bytes", "RAM used   = 2066 bytes + 0 extended bytes",
                      "RAM OVERFLOW!  = 20000 bytes + 0 extended bytes"},
                     {{I, "", "/P/DEMO.S: line 0012: tarnasm-E0012 Error: undefined symbol", ""},
                      {I, "", "tarnlink-F0003 Fatal: no input", ""},
                      {I, "", "Size of modules:", ""},
                      {I, "", "S000 = 512  (program header)", ""},
                      {I, "", "EPROM used = 98304 bytes", ""},
                      {I, "", "FLASH used = 8193 bytes", ""},
                      {I, "", "RAM used   = 2066 bytes + 0 extended bytes", ""},
                      {I, "", "RAM OVERFLOW!  = 20000 bytes + 0 extended bytes", ""}},
                     0, 0},
        ClassifyCase{"folder_with_parentheses",
                     {"  File /p/Job (old)/DEMO.QV:", "[Error] DEMO.QV(12): Syntax error - x",
                      "[Error] /p/Job (old)/LIB.QV(3): Missing - )"},
                     {{I, "", "In file /p/Job (old)/DEMO.QV:", "/p/Job (old)/DEMO.QV"},
                      {E, "12", "Syntax error - x", "/p/Job (old)/DEMO.QV"},
                      {E, "3", "Missing - )", "/p/Job (old)/LIB.QV"}},
                     0, 2},
        ClassifyCase{"bracketed_lines_without_position",
                     {"[Error] no position here", "[Warning]", "[Error] PUMP.QV(12)"},
                     {{E, "", "no position here", ""}, {W, "", "", ""}, {E, "12", "", "PUMP.QV"}}, 1, 2},
        ClassifyCase{"blank_lines_give_nothing", {"   ", "\t", ""}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The same function takes this compiler's form without being told which compiler ran. Its messages
// name no file, so each takes the one from the last "File" line. A bare LIB.QV is placed in that
// file's folder, but C:LIB.QV already has a drive and stays as printed. A lone "Warning" has no
// text after the label, so the label itself becomes the message.
INSTANTIATE_TEST_SUITE_P(
    Qv410, Classify,
    testing::Values(
        ClassifyCase{"errors_and_warnings_of_the_current_file",
                     {"File C:\\WORK\\DEMO.QV:", "Error (12): Missing - x", "Fatal error (3): Out of memory",
                      "Warning (4): Unused - y", "Warning: word", "Warning"},
                     {{I, "", "In file C:\\WORK\\DEMO.QV:", "C:\\WORK\\DEMO.QV"},
                      {E, "12", "Missing - x", "C:\\WORK\\DEMO.QV"},
                      {E, "3", "Out of memory", "C:\\WORK\\DEMO.QV"},
                      {W, "4", "Unused - y", "C:\\WORK\\DEMO.QV"},
                      {W, "", "word", "C:\\WORK\\DEMO.QV"},
                      {W, "", "Warning", "C:\\WORK\\DEMO.QV"}},
                     3, 2},
        ClassifyCase{"bare_name_lies_in_the_drive_and_folder",
                     {"File C:\\WORK\\DEMO.QV:", "[Error] LIB.QV(2): x", "[Error] C:LIB.QV(2): y"},
                     {{I, "", "In file C:\\WORK\\DEMO.QV:", "C:\\WORK\\DEMO.QV"},
                      {E, "2", "x", "C:\\WORK\\LIB.QV"},
                      {E, "2", "y", "C:LIB.QV"}},
                     0, 2},
        ClassifyCase{"other_lines_are_information_as_read",
                     {"  Compiling DEMO.QV ..."}, {{I, "", "  Compiling DEMO.QV ...", ""}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A line end closes a line and opens none, so "a\n\n" gives two lines, not three. CR LF counts as
// one end: in "x\r\r\n" the first CR ends "x" and the CR LF after it ends an empty line.
TEST(OutputLines, SplitAtEveryKindOfLineEnd) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitOutputLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitOutputLines("a\n\n"), (V{"a", ""}));
    EXPECT_EQ(SplitOutputLines(""), V{});
    EXPECT_EQ(SplitOutputLines("x\r\r\n"), (V{"x", ""}));
}

// A count of zero is left out, and the singular is used only for 1. Two zeros give an empty text.
TEST(Summary, CountsInOneTwoOrBothForms) {
    EXPECT_EQ(SummaryText(0, 0), "");
    EXPECT_EQ(SummaryText(1, 0), "1 warning.");
    EXPECT_EQ(SummaryText(2, 0), "2 warnings.");
    EXPECT_EQ(SummaryText(0, 1), "1 error.");
    EXPECT_EQ(SummaryText(0, 3), "3 errors.");
    EXPECT_EQ(SummaryText(2, 1), "2 warnings, 1 error.");
    EXPECT_EQ(SummaryText(1, 2), "1 warning, 2 errors.");
    EXPECT_EQ(SummaryText(2, 2), "2 warnings, 2 errors.");
}

// A doubled pair at the very start is kept, as a network path needs it. Three backslashes in a row
// become two: the first two collapse into one and the third is not paired with the result.
TEST(Summary, DoubledBackslashesCollapseAfterTheFirstCharacter) {
    EXPECT_EQ(CollapseDoubleBackslashes("C:\\\\JOBS\\\\MIXER.QLD"), "C:\\JOBS\\MIXER.QLD");
    EXPECT_EQ(CollapseDoubleBackslashes("\\\\server\\\\x"), "\\\\server\\x");
    EXPECT_EQ(CollapseDoubleBackslashes("a\\\\\\b"), "a\\\\b");
    EXPECT_EQ(CollapseDoubleBackslashes("/p/x.qld"), "/p/x.qld");
    EXPECT_EQ(CollapseDoubleBackslashes(""), "");
}

// A message on a line of the generated build file inside a diagram's or a
// screen set's text names that file and its rung or screen, as the
// compiler's own ladder messages do; elsewhere it keeps the build file.
TEST(BuildFileRows, NameTheDiagramOrScreenTheLineComesFrom) {
    // Line numbers count from 1, as in compiler messages. A #RUNGFILE line starts a file's text,
    // #RUNGLINE sets the rung for the lines after it, and an #include ends the marked stretch.
    const std::vector<std::string> build = {
        "DEFINE DIGITAL INPUT:",                //  1
        "#include \"/p/defines.qv\"",           //  2
        "#RUNGFILE \"C:\\\\P\\\\Main.qld\"",    //  3
        "MACHINE(Main) : LADDER",               //  4
        "#RUNGLINE 2",                          //  5
        "\tSET MOTOR",                          //  6
        "#include \"/p/Pump.qv\"",              //  7
        "MACHINE(Pump)",                        //  8
        " ",                                    //  9
        "#RUNGFILE \"/p/Status.qfm\"",          // 10
        "#RUNGLINE 0",                          // 11
        "\tWORD IHM_KEY",                       // 12
        "#RUNGLINE 2",                          // 13
        "\t$WVAR(NONE, \"Z99\")",               // 14
    };
    const struct {
        int line;
        const char* file;  // "" none
        int rung;
    } cases[] = {
        {1, "", 0}, {2, "", 0}, {4, "C:\\P\\Main.qld", 0}, {6, "C:\\P\\Main.qld", 2},
        {8, "", 0},  // after an include the text is no diagram's
        {12, "/p/Status.qfm", 0}, {14, "/p/Status.qfm", 2},
        {15, "", 0},  // past the end
    };
    for (const auto& c : cases) {
        MarkedPlace place;
        const bool marked = MarkedPlaceOf(build, c.line, place);
        EXPECT_EQ(marked ? place.File : "", c.file) << c.line;
        // The place is compared only when one was found; the rung in the other cases is a filler.
        if (marked) {
            EXPECT_EQ(place.Line, c.rung) << c.line;
        }
    }

    // Rows: only a ".qps" file's numbered line is mapped.
    auto reader = [&](const std::string& file, std::vector<std::string>& lines) {
        // Knows the build file in both spellings and refuses every other name, which plays the
        // unreadable file.
        if (file != "/p/Mixer.qps" && file != "/p/MIXER.QPS") return false;
        lines = build;
        return true;
    };
    const struct {
        MessageRow row;
        MessageRow mapped;
    } rows[] = {
        {{E, "14", "Identifier used but not defined - NONE", "/p/MIXER.QPS"},
         {E, "2", "Identifier used but not defined - NONE", "/p/Status.qfm"}},
        {{W, "8", "Identifier defined but not used - X", "/p/Mixer.qps"},
         {W, "8", "Identifier defined but not used - X", "/p/Mixer.qps"}},
        {{E, "6", "Missing - x", "/p/Pump.qv"}, {E, "6", "Missing - x", "/p/Pump.qv"}},
        {{E, "3,1-6", "Label don't defined", "/p/Mixer.qps"}, {E, "3,1-6", "Label don't defined", "/p/Mixer.qps"}},
        {{E, "6", "gone", "/q/Other.qps"}, {E, "6", "gone", "/q/Other.qps"}},  // a file that cannot be read
    };
    for (const auto& r : rows) {
        // The mapping changes the row in place, so it works on a copy and the failure text can
        // still name the original.
        MessageRow row = r.row;
        MapBuildFileRow(row, reader);
        EXPECT_EQ(row, r.mapped) << r.row.File << "(" << r.row.Line << ")";
    }
}

}  // namespace
}  // namespace qelmo

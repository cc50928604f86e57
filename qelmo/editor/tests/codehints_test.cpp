// The code hints without a window: the index and hint files read, the words
// sorted and indexed, what "(" shows, which keys hide the list, and what a
// double click inserts.
#include "qelmo/editor/codehints.h"

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

using namespace qelmo;

namespace {

using Lines = std::vector<std::string>;

// Three categories: the functions, a file that is missing, and the serial port.
class CodeHintFiles : public testing::Test {
protected:
    void SetUp() override {
        dir.write("codehints.ini",
                  "# the hint files\r\n"
                  "\r\n"
                  "functions.hnt\r\n"
                  "missing.hnt\r\n"
                  "sub\\serial.hnt\r\n");
        // The order matters: positions from 0 index HintTexts, so the clock hint takes 4 to 6 and
        // Beep 7, and a line added above them shifts the numbers the tests use. The overlong line
        // is the tenth, one character past the limit.
        dir.write("functions.hnt",
                  "Delay     Delay(ms) - waits;\r\n"
                  "abs abs(value);\r\n"
                  "_init _init() - the start-up hook;\r\n"
                  "2nd 2nd(x);\r\n"
                  "clock  clock(command, buffer) - the clock:\r\n"
                  "   CLK_GETH reads the hour,\r\n"
                  "   CLK_PUTH sets it;\r\n"
                  "Beep\r\n"
                  "delay delay(ticks) - lower case;\r\n" +
                      std::string(kMaxHintLine + 1, 'x') + "\r\n" + "digin digin(input);\r\n");
        // The index spells this path with a backslash, so its words are found only if the loader
        // accepts that as the separator too.
        dir.write("sub/serial.hnt", "sopen sopen(port, baud);\r\nDelay Delay(port, ms) - serial pause;\r\n");
        result = LoadCodeHints(dir.path(), hints);
    }
    std::vector<std::string> Words() const {
        std::vector<std::string> words;
        for (const HintWord& w : hints.HintWords) words.push_back(w.Word);
        return words;
    }

    testsupport::TempDir dir{"qelmo-hints"};
    CodeHints hints;
    HintLoadResult result;
};

// The order expected here is that of lower-cased text: by plain bytes 'B' (66) would come before
// '_' (95) and 'a' (97).
TEST_F(CodeHintFiles, LoadSortAndIndex) {
    EXPECT_TRUE(result.indexRead);
    EXPECT_EQ(hints.HintFileNames, (Lines{"functions.hnt", "missing.hnt", "sub\\serial.hnt"}))
        << "comments and empty lines name no category";
    // '_' and digits before the letters; case ignored, the file order kept among equals.
    EXPECT_EQ(Words(), (Lines{"2nd", "_init", "abs", "Beep", "clock", "Delay", "delay", "Delay", "digin", "sopen"}));
    // Places 5 to 7 hold Delay, delay and Delay, equal when case is ignored; the category tells
    // the two spelled alike apart.
    EXPECT_EQ(hints.HintWords[5].Def.CategoryIndex, 0);
    EXPECT_EQ(hints.HintWords[7].Def.CategoryIndex, 2) << "the serial file is category 2 behind the missing one";
    // Every line keeps its text at its own position; a line without a blank is word and text.
    EXPECT_EQ(hints.HintTexts[0], "Delay(ms) - waits;");
    // The three blanks that indent this line in the file are not stored; the display puts its own
    // five in front.
    EXPECT_EQ(hints.HintTexts[5], "CLK_GETH reads the hour,");
    EXPECT_EQ(hints.HintTexts[7], "Beep");
    // The letter index: A at "abs"; C is the first word after the B words.
    EXPECT_EQ(hints.HintLetterIndex[0], 2);
    EXPECT_EQ(hints.HintLetterIndex[2], 4);
    EXPECT_EQ(hints.HintLetterIndex[3], 5);
    // Place 9 is sopen, so the D words run from 5 up to but not including 9.
    EXPECT_EQ(hints.HintLetterIndex[4], 9) << "no E word: the next initial's place";
    EXPECT_EQ(hints.HintLetterIndex[25], 10) << "nothing after Z: the number of words";

    const std::string functions = dir.file("functions.hnt");
    // The failure to open comes first although functions.hnt stands before missing.hnt in the
    // index; the comparison fixes that order.
    EXPECT_EQ(result.problems,
              (Lines{"Unable to open " + dir.file("missing.hnt") + " (codehints.ini, line 4)",
                     functions + "(10): hint line longer than 199 characters skipped"}));
}

// A match starts at the word's own text and takes further texts until one has the ';': for clock
// that is 4, 5 and 6, for Beep 7 and then 8, which belongs to delay.
TEST_F(CodeHintFiles, WhatTheParenthesisShows) {
    std::vector<int> off;  // categories the project has turned off
    // The lambda holds off by reference, so the assignment in the loop below changes its answer
    // for each row.
    auto shown = [&](int category) { return std::find(off.begin(), off.end(), category) == off.end(); };
    const struct {
        const char* what;
        const char* typed;
        std::vector<int> off;
        Lines items;
    } rows[] = {
        {"a one-line hint with ';'", "abs", {}, {"abs(value);"}},
        {"case counts", "ABS", {}, {}},
        {"the same word in two categories", "Delay", {}, {"Delay(ms) - waits;", "Delay(port, ms) - serial pause;"}},
        {"a category turned off", "Delay", {2}, {"Delay(ms) - waits;"}},
        {"lower case is another word", "delay", {}, {"delay(ticks) - lower case;"}},
        {"continued up to ';', five blanks in",
         "clock",
         {},
         {"clock(command, buffer) - the clock:", "     CLK_GETH reads the hour,", "     CLK_PUTH sets it;"}},
        {"D found though no word starts with E", "digin", {}, {"digin(input);"}},
        {"a word starting with '_'", "_init", {}, {"_init() - the start-up hook;"}},
        {"a word starting with a digit", "2nd", {}, {"2nd(x);"}},
        {"a hint without ';' runs on to the next", "Beep", {}, {"Beep", "     delay(ticks) - lower case;"}},
        {"nothing typed", "", {}, {}},
        {"no such word", "absent", {}, {}},
    };
    for (const auto& r : rows) {
        off = r.off;
        EXPECT_EQ(MatchHints(hints, r.typed, shown), r.items) << r.what;
    }
}

TEST(CodeHints, TextStopsAtTheLastLine) {
    CodeHints hints;
    std::vector<std::string> problems;
    const Lines file = {"open open(file) - no semicolon", "  and more"};
    BuildCodeHints({"one.hnt"}, {&file}, {"one.hnt"}, hints, problems);
    // Neither text has a ';', so the end of HintTexts has to stop the walk.
    EXPECT_EQ(HintTextLines(hints, 0), (Lines{"open(file) - no semicolon", "     and more"}));
    // Only positions 0 and 1 exist; a start past them gives an empty list.
    EXPECT_TRUE(HintTextLines(hints, 5).empty());
}

TEST(CodeHints, MissingIndexLoadsNothing) {
    testsupport::TempDir dir("qelmo-hints");
    CodeHints hints;
    // The directory has no codehints.ini, yet the result still carries the path that was tried.
    const HintLoadResult r = LoadCodeHints(dir.path(), hints);
    EXPECT_FALSE(r.indexRead);
    EXPECT_EQ(r.indexFile, dir.file("codehints.ini"));
    EXPECT_TRUE(hints.HintWords.empty());
}

// Left and Backspace depend on the caret: at column 5, where the hint began, they hide the list,
// while from 6 they only get back to 5 and it stays. The other named keys hide it even at 9, and
// Other keeps it even at 1.
TEST(CodeHints, KeysThatHideTheList) {
    const struct {
        HintKey key;
        int caret, hintColumn;
        bool hides;
    } rows[] = {
        {HintKey::Enter, 9, 5, true},      {HintKey::Escape, 9, 5, true},    {HintKey::Up, 9, 5, true},
        {HintKey::Down, 9, 5, true},       {HintKey::Home, 9, 5, true},      {HintKey::End, 9, 5, true},
        {HintKey::PageUp, 9, 5, true},     {HintKey::PageDown, 9, 5, true},  {HintKey::Left, 5, 5, true},
        {HintKey::Backspace, 5, 5, true},  {HintKey::Backspace, 6, 5, false}, {HintKey::Left, 6, 5, false},
        {HintKey::Other, 1, 5, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(HintKeyHides(r.key, r.caret, r.hintColumn), r.hides) << int(r.key) << " at " << r.caret;
}

// The double click inserts the parameters of a program-entry prototype only.
TEST(CodeHints, DoubleClickInsert) {
    // Positions count from 1: "int main(" has 9 characters, so 10 is the first parameter, while in
    // the indented second item the same 9 are five blanks and "int ". "INT WINAPI WINMAIN(" has
    // 19, hence 20. The WinMain rows give the same two items whether 0 or 1 is selected.
    const struct {
        const char* what;
        Lines items;
        int selected;
        // nullopt means no insertion at all, which the comparison keeps apart from an empty
        // string.
        std::optional<std::string> text;
    } rows[] = {
        {"int main: from position 10 of the selected item, without its last character",
         {"int main(int argc, char *argv[]);"},
         0,
         "int argc, char *argv[])"},
        {"the selected item counts for main",
         {"int main(", "     int argc, char **argv);"},
         1,
         "argc, char **argv)"},
        {"WinMain: position 20 of the first, then the second trimmed",
         {"int PASCAL WinMain(HINSTANCE hInst,", "     HINSTANCE hPrev, LPSTR cmd, int show);"},
         0,
         "HINSTANCE hInst HINSTANCE hPrev, LPSTR cmd, int show)"},
        {"case is ignored in the prototype",
         {"INT WINAPI WINMAIN(HANDLE h,", "     int n);"},
         1,
         "HANDLE h int n)"},
        {"int main must be longer than 8 characters", {"int main"}, 0, std::nullopt},
        {"any other hint inserts nothing", {"Delay(ms) - waits;"}, 0, std::nullopt},
        {"nothing selected", {"int main(int a);"}, -1, std::nullopt},
        {"an empty list", {}, 0, std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(HintInsertText(r.items, r.selected), r.text) << r.what;
}

}  // namespace

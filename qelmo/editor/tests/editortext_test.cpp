/*
 * Pins down the editor's text helpers with tables of input and expected result, each table run by
 * one loop. Most helpers take lines and a caret and hand back a value, so these tests need no
 * editor window; only the header lookup and the file checks touch the disk. Columns and lines
 * count from 1, which leaves 0 free to mean "none" in comment columns and bookmark lines. The
 * toggle's result is also fed into the selection arithmetic, so those two have to agree about
 * added and removed characters.
 */
#include "qelmo/editor/editortext.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/testsupport.h"

using namespace qelmo;

namespace {

// Only ASCII letters change. The bytes E9 and C9 would be a lower and upper case pair in Latin-1,
// yet they survive all three modes. The z after the last escape is not a hex digit, so it stays a
// character of its own.
TEST(EditorText, ChangeCaseLeavesOtherBytes) {
    const std::string text = "Ab_9 \xe9\xc9z";
    EXPECT_EQ(ChangeCase(text, CaseMode::Upper), "AB_9 \xe9\xc9Z");
    EXPECT_EQ(ChangeCase(text, CaseMode::Lower), "ab_9 \xe9\xc9z");
    EXPECT_EQ(ChangeCase(text, CaseMode::Invert), "aB_9 \xe9\xc9Z");
}

TEST(EditorText, NextWordPos) {
    const std::vector<std::string> lines = {"abc  def", "", "  x_1 ;", "//"};
    // Positions are {column, line}. The end of a line is the column after its last character: "abc
    // def" has 8 characters, so its end is column 9. On the third line the ";" is no word, which
    // is why the caret goes from x_1 straight to column 8.
    const struct {
        TextPos from, to;
    } rows[] = {
        {{1, 1}, {6, 1}},  // inside a word: past it and the blanks
        {{4, 1}, {6, 1}},  // on blanks: the next word
        {{6, 1}, {9, 1}},  // last word: the end of the line
        {{8, 1}, {1, 2}},  // at the last character: the next line (empty, so column 1)
        {{1, 2}, {3, 3}},  // an empty line: the first word of the next line
        {{3, 3}, {8, 3}},  // no word follows: the end of the line
        {{1, 4}, {3, 4}},  // last line, no word
    };
    for (const auto& r : rows) EXPECT_EQ(NextWordPos(lines, r.from), r.to) << r.from.x << "," << r.from.y;
}

TEST(EditorText, LineCommentsAndShifts) {
    // The second argument limits how far right a comment may be found: the one at column 3 is seen
    // with 5 and missed with 2. A limit beyond the end of the line is allowed.
    EXPECT_EQ(FindLineComment("  // x", 5), 3);
    EXPECT_EQ(FindLineComment("  // x", 2), 0);
    EXPECT_EQ(FindLineComment("a //", 9), 3);
    EXPECT_EQ(FindLineComment("/", 9), 0);
    // One step goes at a time: either a single tab or four blanks. Fewer than four blanks leave
    // the line as it is.
    EXPECT_EQ(ShiftLineLeft("\t    x"), "    x");
    EXPECT_EQ(ShiftLineLeft("      x"), "  x");
    EXPECT_EQ(ShiftLineLeft("   x"), "   x");
    EXPECT_EQ(ShiftLineLeft(""), "");
}

TEST(EditorText, CommentToggle) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* what;
        Lines lines;
        int first, last, column;
        Lines changed;
        bool uncommented;
        int testedTo;
    } rows[] = {
        {"one line uncommented", {"a", "b"}, 2, 2, 1, {"//b"}, false, 2},
        {"the first not commented ends the test", {"//a", "b", "//c"}, 1, 3, 1, {"////a", "//b", "////c"}, false, 2},
        {"all commented, before the first word", {"  //x", "//y", "// z"}, 1, 3, 1, {"  x", "y", " z"}, true, 3},
        {"a comment before the next word counts", {"x // y"}, 1, 1, 1, {"x  y"}, true, 1},
        {"a comment after the next word does not", {"x y // z"}, 1, 1, 1, {"//x y // z"}, false, 1},
        {"from a later caret column the limit moves on", {"x y // z"}, 1, 1, 3, {"x y  z"}, true, 1},
        {"lines given in reverse", {"//a", "//b"}, 2, 1, 1, {"a", "b"}, true, 2},
        {"an empty line is not commented", {"//a", ""}, 1, 2, 1, {"////a", "//"}, false, 2},
        {"past the last line", {"a"}, 1, 5, 1, {"//a"}, false, 1},
    };
    for (const auto& r : rows) {
        const CommentToggle t = ToggleLineComments(r.lines, r.first, r.last, r.column);
        EXPECT_EQ(t.lines, r.changed) << r.what;
        EXPECT_EQ(t.uncommented, r.uncommented) << r.what;
        EXPECT_EQ(t.testedTo, r.testedTo) << r.what;
    }
    // The selection end moves two characters per line, never before its start.
    const CommentToggle added = ToggleLineComments({"a", "b", "c"}, 1, 3, 1);
    // Three lines gain two characters each: 4 + 6 = 10. Removing from two lines gives 7 - 4 = 3,
    // and in the last case 4 - 4 = 0 is raised to the start, 2.
    EXPECT_EQ(SelectionEndAfterToggle(0, 4, added), 10);
    const CommentToggle removed = ToggleLineComments({"//a", "//b"}, 1, 2, 1);
    EXPECT_EQ(SelectionEndAfterToggle(0, 7, removed), 3);
    EXPECT_EQ(SelectionEndAfterToggle(2, 4, removed), 2);
}

// Bookmark n's line is marks[n]; the menus' order is 1 ... 9, 0.
TEST(EditorText, Bookmarks) {
    const struct {
        const char* what;
        BookmarkLines marks;
        int caret;
        BookmarkChange change;
    } places[] = {
        {"the first free is 1", {}, 4, {1, 4}},
        {"1, 2 and 3 set: 4", {0, 7, 8, 9}, 4, {4, 4}},
        {"0 comes last", {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}, 4, {0, 4}},
        {"a bookmark on the line is cleared", {0, 1, 4}, 4, {2, 0}},
        {"bookmark 5 on the line: 5 only", {0, 1, 2, 3, 0, 4}, 4, {5, 0}},
        {"0 and 3 on the line: 3 first", {4, 0, 0, 4}, 4, {3, 0}},
        {"bookmark 0 alone on the line is cleared", {4}, 4, {0, 0}},
        {"all ten used: 1 moves", {11, 1, 2, 3, 5, 6, 7, 8, 9, 10}, 4, {1, 4}},
    };
    for (const auto& r : places) EXPECT_EQ(PlaceBookmark(r.marks, r.caret), r.change) << r.what;
    // Bookmarks 3 on line 9, 7 and 1 on line 2, 9 on line 5.
    const BookmarkLines marks = {0, 2, 0, 9, 0, 0, 0, 2, 0, 5};
    const struct {
        int caret, next;
    } nexts[] = {{1, 1}, {2, 9}, {5, 3}, {9, 1}, {20, 1}};
    for (const auto& r : nexts) EXPECT_EQ(NextBookmark(marks, r.caret), r.next) << r.caret;
    // Bookmark 0 is a valid answer, so "none" has to be -1.
    EXPECT_EQ(NextBookmark({}, 3), -1);
}

// "Open Header File At Cursor": <...> only as an existing absolute path, "..." beside the page's file.
TEST(EditorText, HeaderAtCursor) {
    testsupport::TempDir dir("qelmo-header");
    const std::string page = dir.write("src/main.qv", "");
    const std::string beside = dir.write("src/defs.inc", "");
    const std::string absolute = dir.write("lib/kernel.inc", "");
    // defs.inc does exist beside the page, so the <defs.inc> row shows that the angle form does
    // not look there.
    const struct {
        std::string line;
        std::string file;
    } rows[] = {
        {"#include \"defs.inc\"", beside},
        {"   #include   \"defs.inc\"  ", beside},
        {"#include \"missing.inc\"", ""},
        {"#include <" + absolute + ">", absolute},
        {"#include <defs.inc>", ""},  // not absolute
        {"#include " + absolute, absolute},
        {"#define X 1", ""},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(HeaderFileAtCursor(r.line, page), r.file) << r.line;
}

TEST(EditorText, FilesOnDisk) {
    std::string dir = testing::TempDir();
    // The process id keeps test runs in the same folder at the same time from sharing the file.
    std::string path = dir + "/editortext_age_" + std::to_string(getpid()) + ".txt";
    std::remove(path.c_str());
    EXPECT_EQ(FileAge(path), -1);
    EXPECT_EQ(FileAge(dir), -1);
    { std::ofstream(path) << "a"; }
    int64_t age = FileAge(path);
    EXPECT_GT(age, 0);
    // UTIME_OMIT leaves the access time alone, so only the modification time changes. Setting it
    // far in the past makes the difference certain without waiting for the clock.
    struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_NE(FileAge(path), age);
    EXPECT_FALSE(IsReadOnlyFile(path));
    chmod(path.c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile(path));
    EXPECT_FALSE(IsReadOnlyFile(path + ".missing"));
    std::remove(path.c_str());
    // The explicit length keeps the zero byte; a string built from the bare literal would end
    // after "a".
    EXPECT_TRUE(LooksBinary(std::string("a\0b", 3)));
    EXPECT_FALSE(LooksBinary("a\xff\r\n"));
}

}  // namespace

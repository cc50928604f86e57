#include "qelmo/editor/editortext.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace qelmo;

namespace {

TEST(EditorText, ChangeCaseLeavesOtherBytes) {
    const std::string text = "Ab_9 \xe9\xc9z";
    EXPECT_EQ(ChangeCase(text, CaseMode::Upper), "AB_9 \xe9\xc9Z");
    EXPECT_EQ(ChangeCase(text, CaseMode::Lower), "ab_9 \xe9\xc9z");
    EXPECT_EQ(ChangeCase(text, CaseMode::Invert), "aB_9 \xe9\xc9Z");
}

TEST(EditorText, NextWordPos) {
    const std::vector<std::string> lines = {"abc  def", "", "  x_1 ;", "//"};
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
    EXPECT_EQ(FindLineComment("  // x", 5), 3);
    EXPECT_EQ(FindLineComment("  // x", 2), 0);
    EXPECT_EQ(FindLineComment("a //", 9), 3);
    EXPECT_EQ(FindLineComment("/", 9), 0);
    EXPECT_EQ(ShiftLineLeft("\t    x"), "    x");
    EXPECT_EQ(ShiftLineLeft("      x"), "  x");
    EXPECT_EQ(ShiftLineLeft("   x"), "   x");
    EXPECT_EQ(ShiftLineLeft(""), "");
}

TEST(EditorText, FilesOnDisk) {
    std::string dir = testing::TempDir();
    std::string path = dir + "/editortext_age_" + std::to_string(getpid()) + ".txt";
    std::remove(path.c_str());
    EXPECT_EQ(FileAge(path), -1);
    EXPECT_EQ(FileAge(dir), -1);
    { std::ofstream(path) << "a"; }
    int64_t age = FileAge(path);
    EXPECT_GT(age, 0);
    struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_NE(FileAge(path), age);
    EXPECT_FALSE(IsReadOnlyFile(path));
    chmod(path.c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile(path));
    EXPECT_FALSE(IsReadOnlyFile(path + ".missing"));
    std::remove(path.c_str());
    EXPECT_TRUE(LooksBinary(std::string("a\0b", 3)));
    EXPECT_FALSE(LooksBinary("a\xff\r\n"));
}

}  // namespace

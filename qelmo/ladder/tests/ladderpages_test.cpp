// The Ladder window's rules without its widgets: captions, the status text
// of the cursor and which files open.
#include <gtest/gtest.h>

#include "qelmo/ladder/ladderpages.h"

namespace qelmo {
namespace {

TEST(LadderPages, Captions) {
    // Each asterisk goes, wherever it stands, while the trailing blank of a page caption stays.
    EXPECT_EQ(StripModifiedMarks("Main.qld* "), "Main.qld ");
    EXPECT_EQ(StripModifiedMarks("*a*b*"), "ab");
    EXPECT_EQ(LadderPageCaption("/p/Main.qld", true), "Main.qld* ");
    EXPECT_EQ(LadderPageCaption("/p/Main.qld", false), "Main.qld ");
    EXPECT_EQ(LadderWindowCaption(true, "Main.qld ", false, "", false), "Ladder - Main.qld ");
    // With the third argument true the path replaces the "Ladder - " form; the last argument then
    // chooses between an asterisk and a blank at the end.
    EXPECT_EQ(LadderWindowCaption(true, "Main.qld ", true, "/p/Main.qld", true), "/p/Main.qld*");
    EXPECT_EQ(LadderWindowCaption(true, "Main.qld ", true, "/p/Main.qld", false), "/p/Main.qld ");
    EXPECT_EQ(LadderWindowCaption(false, "", false, "", false), "Ladder");
    EXPECT_EQ(LadderTabSetText(true, "Main.qld* "), " Ladder - Main.qld*  ");
    EXPECT_EQ(LadderTabSetText(true, ""), " Ladder ");
    EXPECT_EQ(LadderTabSetText(false, "x"), " Ladder ");
    // Line and row come in counted from 0 and are shown from 1, the column as it is: 11, 2, 6
    // reads 12 : 3 : 6.
    EXPECT_EQ(LadderCursorText(0, 0, 1), "1 : 1 : 1");
    EXPECT_EQ(LadderCursorText(11, 2, 6), "12 : 3 : 6");
}

TEST(LadderPages, OnlyDiagramsOpen) {
    for (const char* name : {"/p/a.qld", "/p/A.QLD", "b.Qld"}) EXPECT_TRUE(IsLadderFileName(name)) << name;
    // The dot is needed, and .qld has to be the last extension.
    for (const char* name : {"/p/a.qv", "/p/qld", "/p/a.qld.bak", ""}) EXPECT_FALSE(IsLadderFileName(name)) << name;
}

}  // namespace
}  // namespace qelmo

// The Code window's save texts and which pages a build saves with the project.
#include "qelmo/editor/codesave.h"

#include <gtest/gtest.h>

using namespace qelmo;

namespace {

TEST(CodeSave, TextsAndTheProjectSave) {
    EXPECT_EQ(CodeSaveErrorText("a.qv", false, ""), "Error saving a.qv.");
    // The reason follows a blank line, with its first letter raised and a full stop added; an
    // empty reason leaves the first sentence alone.
    EXPECT_EQ(CodeSaveErrorText("a.qv", false, "cannot write '/p/a.qv': No space left on device"),
              "Error saving a.qv.\n\nCannot write '/p/a.qv': No space left on device.");
    EXPECT_EQ(CodeSaveErrorText("ro.qv", true, "whatever"), "ro.qv file is locked for writing!\n\tUse SAVE-AS");
    EXPECT_TRUE(SavedWithProject(true, "Main.qv", "Main.qv", true));
    // Each of these three rows breaks one condition of the row above them: the first flag, the
    // equal names, the last flag.
    EXPECT_FALSE(SavedWithProject(false, "Main.qv", "Main.qv", true));
    EXPECT_FALSE(SavedWithProject(true, "Untitled1", "Main.qv", true));
    EXPECT_FALSE(SavedWithProject(true, "notes.qv", "notes.qv", false));
}

}  // namespace

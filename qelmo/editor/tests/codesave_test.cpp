// The Code window's save decisions, for every state of a tab and way of
// asking, and the texts and rules around them.
#include "qelmo/editor/codesave.h"

#include <gtest/gtest.h>

using namespace qelmo;

namespace {

TEST(CodeSave, FirstStepByTheTabAndTheCaller) {
    const struct {
        const char* what;
        CodeTabState tab;
        bool prompting, closingForExit;
        SaveFirst first;
    } rows[] = {
        {"unmodified file", {false, true, false}, true, false, SaveFirst::Nothing},
        {"unmodified file, saved without asking", {false, true, false}, false, false, SaveFirst::Nothing},
        {"modified file, closing its tab", {true, true, false}, true, false, SaveFirst::AskThenWrite},
        {"modified file, Save", {true, true, false}, false, false, SaveFirst::Write},
        {"modified file, closing for Exit", {true, true, false}, true, true, SaveFirst::Keep},
        {"modified file, Save while closing for Exit", {true, true, false}, false, true, SaveFirst::Write},
        {"untitled page, closing its tab", {true, false, false}, true, false, SaveFirst::AskThenName},
        {"untitled page, even unmodified", {false, false, false}, false, false, SaveFirst::Name},
        {"untitled page, closing for Exit still asks", {true, false, false}, true, true, SaveFirst::AskThenName},
        {"project file outside its folder", {true, true, true}, true, false, SaveFirst::Copy},
        {"project file outside its folder, unmodified", {false, true, true}, false, true, SaveFirst::Copy},
    };
    for (const auto& r : rows) EXPECT_EQ(PlanCodeSave(r.tab, r.prompting, r.closingForExit), r.first) << r.what;
}

TEST(CodeSave, TextsAndTheProjectSave) {
    EXPECT_EQ(CodeSaveErrorText("a.qv", true), "Error saving a.qv.");
    EXPECT_EQ(CodeSaveErrorText("ro.qv", false), "ro.qv file is locked for writing!\n\tUse SAVE-AS");
    EXPECT_TRUE(SavedWithProject(true, "Main.qv", "Main.qv", true));
    EXPECT_FALSE(SavedWithProject(false, "Main.qv", "Main.qv", true));
    EXPECT_FALSE(SavedWithProject(true, "Untitled1", "Main.qv", true));
    EXPECT_FALSE(SavedWithProject(true, "notes.qv", "notes.qv", false));
}

}  // namespace

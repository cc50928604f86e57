// Start-up data and rules: the version switch and texts, the splash steps,
// the bookmark items, the comment shortcut, the command-line files, the
// template version lines and the command table's shape.
#include "qelmo/shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/text.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/tests/commandrows.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/version.h"

using namespace qelmo;

namespace {

// Checks the start-up helpers as plain functions, without opening a window: each test hands over
// literal input and compares the returned value or table with literals written here. What would
// come from outside is supplied by the test, so template files are written to a temporary folder,
// and file existence is a lookup in a set. The table tests compare exact captions, tags, positions
// and order, so a deliberate change to such a table has to be made here as well. The tests share
// no state and can run in any order.
TEST(Version, Switch) {
    struct Case {
        std::vector<std::string> args;
        bool isSwitch;
    };
    // The switch counts only as the sole argument and as a whole word, in any letter case. A
    // trailing space, a second argument, a shortened word or a double dash each make it an
    // ordinary argument.
    const Case cases[] = {
        {{"-V"}, true},      {{"-v"}, true},          {{"-VERSION"}, true},  {{"-VeRsIoN"}, true},
        {{"-V "}, false},    {{"-V", "x.qpj"}, false}, {{"-VERS"}, false},   {{}, false},
        {{"--version"}, false}, {{"Mixer.qpj"}, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Brackets make blanks visible in a failure message: the argument with the trailing space
        // prints as [-V ], and an empty list prints nothing.
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(IsVersionSwitch(c.args), c.isSwitch) << shown;
    }
    EXPECT_EQ(VersionNotice(), "Qelmo Project Manager, version 2.6");
    EXPECT_EQ(VersionText(), "2.679-ee501ec");
}

TEST(Version, TemplateVersionLines) {
    testsupport::TempDir folder("qelmo-shell-version");
    const std::string dir = folder.path() + "/";
    struct Case {
        const char* content;
        bool dropLastTwo;
        const char* expected;
    };
    // The text after the key gets a point behind its first character, so 105 gives 1.05 and 7
    // gives "7.". With dropLastTwo the last two characters go first, digits or not: 10599 and
    // 1053x both become 105. A lone 1 is too short to lose two and stays, and a file without the
    // key still succeeds, with just the point.
    const Case cases[] = {
        {"<!-- x -->\r\n#define _CodeBlocks_Version 105\r\n", false, "1.05"},
        {"  #define _IHMBlocks_Version 10599\n", true, "1.05"},
        {"#define _IHMBlocks_Version 1053x\n", true, "1.05"},
        {"#define _CodeBlocks_Version 7\n", false, "7."},
        {"no version here\n", false, "."},
        {"#define _IHMBlocks_Version 1\n", true, "1."},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(dir + "t.sml", c.content, error));
        std::string version = "unset";
        // The flag also picks the key, so a row with dropLastTwo set must hold the IHMBlocks
        // define and the others the CodeBlocks one.
        const char* key = c.dropLastTwo ? kIHMBlocksVersionKey : kCodeBlocksVersionKey;
        EXPECT_TRUE(ReadTemplateVersion(dir + "t.sml", key, c.dropLastTwo, version));
        EXPECT_EQ(version, c.expected) << c.content;
    }
    // With the folder gone the read must fail, and a failed read leaves the caller's string
    // untouched, hence the "unset" marker.
    std::filesystem::remove_all(dir);
    std::string version = "unset";
    EXPECT_FALSE(ReadTemplateVersion(dir + "missing.sml", kCodeBlocksVersionKey, false, version));
    EXPECT_EQ(version, "unset");
}

TEST(Startup, SplashSteps) {
    std::vector<std::pair<std::string, int>> steps;
    for (const SplashStep& s : SplashSteps()) steps.emplace_back(s.text, s.position);
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, int>>{
                         {"Loading Registry settings...", 10},
                         {"Loading CodeBlocks sml...", 20},
                         {"Loading IHMBlocks sml...", 30},
                         {"Initializing file history...", 50},
                         {"Initializing project manager...", 60},
                         {"Initializing monitor settings...", 70},
                         {"Initializing GUI settings...", 80},
                         {"Initializing shortcuts...", 90},
                         {"Initializing toolbar...", 95},
                         {"Initializing MDI Childs...", 100},
                     }));
}

TEST(Startup, BookmarkItems) {
    auto items = BookmarkItems();
    // Ten set items, a separator and ten go-to items make 21. This is an ASSERT because the lines
    // below index up to item 20.
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items[0].caption, "Set Bookmark 1\t\tCtrl+Shift+1");
    EXPECT_EQ(items[9].caption, "Set Bookmark 0\t\tCtrl+Shift+0");
    EXPECT_EQ(items[9].tag, 0);
    EXPECT_TRUE(items[10].separator);
    EXPECT_EQ(items[11].caption, "Go To Bookmark 1\tCtrl+1");
    EXPECT_EQ(items[20].caption, "Go To Bookmark 0\tCtrl+0");
    // The digit 0 comes last in both groups: i = 0 gives tag 1 and i = 9 gives (9 + 1) % 10 = 0.
    // The offset 11 steps over the separator at index 10.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(items[i].set);
        EXPECT_FALSE(items[11 + i].set);
        EXPECT_EQ(items[i].tag, (i + 1) % 10);
        EXPECT_EQ(items[11 + i].tag, (i + 1) % 10);
    }
}

TEST(Startup, CommentShortcutByLayout) {
    struct Case {
        const char* layout;
        bool failed;
        int key;
    };
    // The layout name is matched exactly, including case: d0010416 selects 0xC1 but D0010416 does
    // not. An empty name gives 0xBF, unless the failed flag is set, which gives 0xC1.
    const Case cases[] = {
        {"00000416", false, 0xC1}, {"d0010416", false, 0xC1}, {"D0010416", false, 0xBF},
        {"00000409", false, 0xBF}, {"", false, 0xBF},        {"", true, 0xC1},
    };
    for (const Case& c : cases) EXPECT_EQ(CommentShortcutKey(c.layout, c.failed), c.key) << c.layout;
}

TEST(Startup, CommandLineFiles) {
    std::set<std::string> existing = {"/p/Mixer.qpj", "/p/Main.qld", "/p/pump.qv", "/p/Other.QPJ"};
    auto exists = [&](const std::string& f) { return existing.count(f) > 0; };
    // The missing file is dropped without disturbing the order of the rest, and the project is not
    // repeated among the files.
    CommandLineOpen plan = PlanCommandLineFiles({"/p/Mixer.qpj", "/p/missing.qv", "/p/Main.qld", "/p/pump.qv"}, exists);
    EXPECT_EQ(plan.project, "/p/Mixer.qpj");
    EXPECT_EQ(plan.files, (std::vector<std::string>{"/p/Main.qld", "/p/pump.qv"}));
    // A second project file is only a file.
    EXPECT_EQ(PlanCommandLineFiles({"/p/Mixer.qpj", "/p/Other.QPJ"}, exists).files,
              (std::vector<std::string>{"/p/Other.QPJ"}));
    // Only the first project file counts, and only when it exists.
    EXPECT_EQ(PlanCommandLineFiles({"/p/gone.qpj", "/p/Other.QPJ"}, exists).project, "");
    // The upper-case extension still marks a project file, so here Other.QPJ wins by coming first.
    EXPECT_EQ(PlanCommandLineFiles({"/p/Other.QPJ", "/p/Mixer.qpj"}, exists).project, "/p/Other.QPJ");
}

TEST(CommandTable, ShapeOfTheMenus) {
    // (That every row's parent is a menu above it is checked when the table compiles.)
    std::set<std::string> names;
    for (const MenuCommand& c : MenuCommands()) {
        // Separators are left out, so only real commands need unique names.
        if (!(c.flags & kCmdSeparator)) {
            EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
        }
    }
    std::vector<std::string> bar;
    for (const MenuCommand& c : MenuCommands())
        if (c.flags & kCmdTopMenu) bar.push_back(c.caption);
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "&View", "&Search", "&Project", "&Tools", "&Window",
                                             "&Monitor", "&Help"}));
    EXPECT_STREQ(FindMenuCommand("Compile1")->shortcut, "Alt+F9");
    EXPECT_STREQ(FindMenuCommand("NewSourceFile1")->shortcut, "Ctrl+Shift+N");
    EXPECT_TRUE(FindMenuCommand("Project1")->flags & kCmdHidden);
    EXPECT_EQ(FindMenuCommand("Tool101")->tag, 9);
    // The tool button and the menu item must lead to the same command, Rebuild, although both are
    // named for Build.
    EXPECT_EQ(FindToolButtonCommand("BuildButton")->command, CommandId::Rebuild);
    EXPECT_EQ(FindMenuCommand("Build")->command, CommandId::Rebuild);
    EXPECT_STREQ(FindToolButtonCommand("SBFunc_CoilNT")->sharesPlaceOf, "SBcoil");
}

}  // namespace

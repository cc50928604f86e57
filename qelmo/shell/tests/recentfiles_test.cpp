// The recent lists: ShortenPath, adding a path, and what the menus show.
#include "qelmo/shell/recentfiles.h"

#include <gtest/gtest.h>

using namespace qelmo;

namespace {

// A path over the limit keeps the folders that end within its first 50 characters, then gets "..."
// and the last separator with the file name. The limit does not bound the result: the 69-character
// Station12 path keeps 46 characters up to "Controllers\" and comes out 58 long.
TEST(ShortenPath, Examples) {
    // Both folder names are longer than the limit, so neither can fit in the kept front part and
    // only what stands before them survives.
    const std::string folder60(60, 'f');
    const std::string folder65(65, 'g');
    const std::string longPlain(80, 'x');
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\Projects\\main.qpj", "C:\\Projects\\main.qpj"},
        {"C:\\Projects\\Plant\\Line4\\Packaging\\Controllers\\Station12\\Main\\main.qpj",
         "C:\\Projects\\Plant\\Line4\\Packaging\\Controllers\\...\\main.qpj"},
        {"D:\\A\\" + folder65 + "\\x.qv", "D:\\A\\...\\x.qv"},
        {"C:\\" + folder60 + "\\main.qpj", "C:\\...\\main.qpj"},
        {longPlain, longPlain},                       // no separator at all
        {"\\" + longPlain, "\\" + longPlain},         // only a separator at position 0
        {std::string(50, 'a'), std::string(50, 'a')}, // at the limit: never shortened
        {"/home/engineer/projects/plant/line4/packaging/station12/main.qpj",
         "/home/engineer/projects/plant/line4/packaging/.../main.qpj"},
        {"/srv/" + folder60 + "/sub/x.qv", "/srv/.../x.qv"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, 50), c.expected) << c.path;
}

// A known path moves to the front and only the entries ahead of it shift down: "5" pushes 1 to 4
// back one place, while 6 to 8 stay. A new path in a full list drops entry 8. A match with entry
// 1, ignoring case, returns false and keeps the stored spelling.
TEST(RecentList, AddingAPath) {
    struct Case {
        const char* name;
        RecentList before;
        std::string path;
        bool changed;
        RecentList after;
    };
    const RecentList full = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const Case cases[] = {
        {"equal to entry 1 apart from case", {"C:\\A.qpj", "b"}, "c:\\a.QPJ", false, {"C:\\A.qpj", "b"}},
        {"equal to entry 5 of a full list", full, "5", true, {"5", "1", "2", "3", "4", "6", "7", "8"}},
        {"new path to a list of three", {"a", "b", "c"}, "n", true, {"n", "a", "b", "c"}},
        {"new path to a full list", full, "n", true, {"n", "1", "2", "3", "4", "5", "6", "7"}},
        {"equal to entry 8", full, "8", true, {"8", "1", "2", "3", "4", "5", "6", "7"}},
        {"first path", {}, "p", true, {"p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AddRecent edits the list in place, so each case works on a copy.
        RecentList list = c.before;
        EXPECT_EQ(AddRecent(list, c.path), c.changed);
        EXPECT_EQ(list, c.after);
    }
}

TEST(RecentMenu, EmptyThenFirstProject) {
    RecentMenu menu = DesignedRecentMenu();
    RecentList list{};
    FillRecentMenuAtStart(menu, list);
    SetRecentHints(menu, list);
    EXPECT_EQ(menu.file[0].caption, "(Empty)");
    EXPECT_EQ(menu.popup[0].caption, "(None)");
    EXPECT_FALSE(menu.file[0].enabled);
    EXPECT_FALSE(menu.popup[0].enabled);
    EXPECT_EQ(menu.file[0].hint, "");
    // Item 0 holds the placeholder text, so the hidden ones start at 1; the check fails if either
    // menu shows an item.
    for (int n = 1; n < kRecentCount; ++n) EXPECT_FALSE(menu.file[n].visible || menu.popup[n].visible) << n;

    // At 64 characters this path is over the limit, so the caption is shortened while the hint
    // must still give it in full.
    const std::string path = "/home/engineer/projects/plant/line4/packaging/station12/main.qpj";
    ASSERT_TRUE(AddRecent(list, path));
    FillRecentMenuAfterAdd(menu, list);
    SetRecentHints(menu, list);
    for (const RecentItem* item : {&menu.file[0], &menu.popup[0]}) {
        EXPECT_EQ(item->caption, ShortenPath(path, 50));
        EXPECT_TRUE(item->enabled && item->visible);
        EXPECT_EQ(item->hint, path);
    }
    EXPECT_FALSE(menu.file[1].visible);
    EXPECT_EQ(menu.file[1].caption, "");
}

TEST(RecentMenu, StartUpShowsTheUsedEntries) {
    RecentMenu menu = DesignedRecentMenu();
    // The empty third entry hides only its own item: "d" stays at index 3 and does not move up.
    RecentList list = {"a", "b", "", "d"};
    FillRecentMenuAtStart(menu, list);
    SetRecentHints(menu, list);
    EXPECT_TRUE(menu.file[0].enabled);
    EXPECT_EQ(menu.popup[1].caption, "b");
    EXPECT_TRUE(menu.popup[3].visible);
    EXPECT_FALSE(menu.file[2].visible);
    EXPECT_EQ(menu.popup[3].hint, "d");
}

TEST(RecentMenu, ListEmptiedAgainShowsEmpty) {
    RecentMenu menu = DesignedRecentMenu();
    RecentList list = {"a", "b"};
    FillRecentMenuAfterAdd(menu, list);
    // Refilling a menu already in use must clear what the two entries left behind.
    FillRecentMenuAfterAdd(menu, RecentList{});
    EXPECT_EQ(menu.file[0].caption, "(Empty)");
    // After an add the popup's placeholder is "(Empty)", whereas the fill at start gives "(None)".
    EXPECT_EQ(menu.popup[0].caption, "(Empty)");
    EXPECT_FALSE(menu.file[0].enabled);
    EXPECT_FALSE(menu.file[1].visible);
}

}  // namespace

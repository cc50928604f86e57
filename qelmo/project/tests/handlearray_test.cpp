// The arrays indexed by a handle: each handle has its own place, and a value
// outside the enum stops the program before it touches memory past the end.
#include "qelmo/project/handlearray.h"

#include <gtest/gtest.h>

#include <string>

namespace qelmo {
namespace {

enum class Tool { Pen, Brush, Eraser, Count };

TEST(HandleArray, EachHandleHasItsOwnPlace) {
    HandleArray<Tool, std::string> names;
    EXPECT_EQ(names.size(), 3u);
    names[Tool::Eraser] = "eraser";
    names[Tool::Pen] = "pen";
    EXPECT_EQ(names[Tool::Pen], "pen");
    EXPECT_EQ(names[Tool::Brush], "");
    EXPECT_EQ(names[Tool::Eraser], "eraser");
    const HandleArray<Tool, int*> pointers{};
    EXPECT_EQ(pointers[Tool::Brush], nullptr);  // filled with the element's default
}

TEST(HandleArray, TableRowsByHandle) {
    constexpr const char* kRows[] = {"P", "B", "E"};
    static_assert(HandleRow(kRows, Tool::Brush)[0] == 'B');
    EXPECT_STREQ(HandleRow(kRows, Tool::Eraser), "E");
}

// The write that went past the main window's menu items into its next member:
// the count itself, a handle appended after it, a negative number cast.
TEST(HandleArrayDeathTest, AValueOutsideTheEnumStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HandleArray<Tool, int> a{};
    EXPECT_DEATH(a[Tool::Count] = 1, "handle 3 is past the last of its 3");
    EXPECT_DEATH(a[Tool(7)] = 1, "handle 7 is past the last of its 3");
    EXPECT_DEATH(a[Tool(-1)] = 1, "is past the last of its 3");
    constexpr int kRows[] = {1, 2, 3};
    EXPECT_DEATH((void)HandleRow(kRows, Tool::Count), "handle 3 is past the last of its 3");
}

}  // namespace
}  // namespace qelmo

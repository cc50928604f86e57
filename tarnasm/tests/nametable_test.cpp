// The compile-time checks of a name table searched with the input
// lower-cased: the rows they point at in planted tables. That a planted
// table fails to compile is tried by the DirectiveNames tests
// (planted_names.cpp).
#include <gtest/gtest.h>

#include "tarnasm/nametable.h"

namespace tarnasm::test {
namespace {

struct Row {
    const char* name;
    int id;
};

constexpr Row kSound[] = {{".trio", 23}, {".word", 24}, {"dw", 24}, {".if", 50}, {".ifdef", 52}, {".$if", 98}};
constexpr Row kCapital[] = {{".trio2", 23}, {".Trio2", 24}};
constexpr Row kCapitalLast[] = {{".word", 24}, {"dW", 24}};
constexpr Row kTwoIds[] = {{".trio", 23}, {".word", 24}, {".trio", 24}};
constexpr Row kSameIdTwice[] = {{"dw", 24}, {"dw", 24}};
constexpr Row kTwoRepeats[] = {{"x", 1}, {"y", 2}, {"y", 3}, {"x", 4}};
constexpr Row kCaseApart[] = {{".Word", 1}, {".word", 2}};

struct Case {
    const char* name;
    std::ptrdiff_t capital, repeated;  // the rows found
    std::ptrdiff_t expectedCapital, expectedRepeated;
};

TEST(NameTable, TheChecksPointAtTheFaultyRow) {
    const Case cases[] = {
        {"a sound table (a name that starts another is no repeat)", first_name_with_capital(kSound),
         first_repeated_name(kSound), kNoRow, kNoRow},
        {"a capital letter", first_name_with_capital(kCapital), first_repeated_name(kCapital), 1, kNoRow},
        {"a capital letter last in the name", first_name_with_capital(kCapitalLast), first_repeated_name(kCapitalLast),
         1, kNoRow},
        {"one name on two ids", first_name_with_capital(kTwoIds), first_repeated_name(kTwoIds), kNoRow, 2},
        {"one name twice on one id", first_name_with_capital(kSameIdTwice), first_repeated_name(kSameIdTwice), kNoRow,
         1},
        {"of two repeated names, the first row that repeats", first_name_with_capital(kTwoRepeats),
         first_repeated_name(kTwoRepeats), kNoRow, 2},
        {"names apart only by case: the capital, no repeat", first_name_with_capital(kCaseApart),
         first_repeated_name(kCaseApart), 0, kNoRow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.capital, c.expectedCapital) << c.name;
        EXPECT_EQ(c.repeated, c.expectedRepeated) << c.name;
    }
    // And while compiling, where the directive table is checked.
    static_assert(require_findable_names(kSound));
    static_assert(first_name_with_capital(kCapital) == 1 && first_repeated_name(kTwoIds) == 2);
}

}  // namespace
}  // namespace tarnasm::test

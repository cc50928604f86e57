/*
 * Checks the text helpers by tables of input and expected result: escaping to one line and back,
 * replacing, file names made relative and resolved again, trimming and searching, and a stable
 * sort. The two directions of a pair are tested against each other, so a change to EscapeCode or
 * MakeRelativePath has to be matched in UnescapeCode or ResolveRelativePath. Bytes above 0x7F are
 * written as Windows-1252 codes, not UTF-8.
 */
#include "qelmo/project/texthelpers.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

TEST(Escaping, EscapesWhatCannotStandOnOneLine) {
    struct Case {
        std::string text, escaped;
    };
    // Each row is read both ways, so the escaped column must be exactly what EscapeCode writes,
    // with upper-case digits. The row with a zero byte gives its length, 3, because a plain
    // literal would end at that byte.
    const Case cases[] = {
        {"", ""},
        {"a%b", "a%25b"},
        {"50%", "50%25"},
        {"x\r\ny", "x%0D%0Ay"},
        {"\t", "%09"},
        {"\xE9t\xE9", "%E9t%E9"},
        {"\x7F", "\x7F"},  // DEL passes
        {std::string("a\0b", 3), "a%00b"},
        {"plain text, with commas", "plain text, with commas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeCode(c.text), c.escaped) << c.text;
        EXPECT_EQ(UnescapeCode(c.escaped), c.text) << c.escaped;
    }
}

TEST(Escaping, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string escaped = EscapeCode(all);
    // The range ends at 0x7F, not 0x7E, because DEL is passed through unescaped. The cast is
    // needed where char is signed: a byte such as 0xE9 would otherwise compare as negative.
    for (char c : escaped) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7F);
    EXPECT_EQ(UnescapeCode(escaped), all);
}

TEST(Escaping, UnescapeKeepsWhatIsNotAnEscape) {
    EXPECT_EQ(UnescapeCode("a%25b%0D%0A"), "a%b\r\n");
    EXPECT_EQ(UnescapeCode("no escapes"), "no escapes");
    EXPECT_EQ(UnescapeCode("%e9"), "\xE9");  // lower-case digits read too
    EXPECT_EQ(UnescapeCode("100%"), "100%");  // nothing read past the end
    EXPECT_EQ(UnescapeCode("5%Z"), "5%Z");
    EXPECT_EQ(UnescapeCode("%G1x"), "%G1x");
    EXPECT_EQ(UnescapeCodeC(nullptr), "");
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutOverlap) {
    struct Case {
        std::string text, search, replacement, result;
    };
    // In the first row the match at 0 takes two of the three letters and the search goes on at 2,
    // where a single "a" is no match, hence "ba" and not "bb".
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"a\\b\\c", "\\", "\\\\", "a\\\\b\\\\c"},
        {"x$y$", "$", "$$", "x$$y$$"},  // the replacement is not scanned again
        {"abc", "z", "y", "abc"},
        {"", "a", "b", ""},
        {"a:b", ":", "", "ab"},
        {"abc", "", "x", "abc"},  // an empty search text changes nothing
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.result) << c.text;
}

TEST(RelativeNames, ResolveAgainstTheBaseFile) {
    struct Case {
        std::string base, name, result;
    };
    // The base decides the separator of the result: a drive letter or a backslash in it gives
    // backslashes, otherwise slashes, whichever the name itself was written with. A name with a
    // drive letter of its own ignores the base.
    const Case cases[] = {
        {"C:\\Work\\Plant\\plant.qpj", "Main.qv", "C:\\Work\\Plant\\Main.qv"},
        {"C:\\Work\\Plant\\plant.qpj", ".\\sub\\a.qv", "C:\\Work\\Plant\\sub\\a.qv"},
        {"C:\\Work\\Plant\\plant.qpj", "..\\lib\\b.qv", "C:\\Work\\lib\\b.qv"},
        {"C:\\Work\\Plant\\plant.qpj", "..\\..\\c.qv", "C:\\c.qv"},
        {"C:\\Work\\Plant\\plant.qpj", "..\\..\\..\\..\\c.qv", "C:\\c.qv"},  // stops at the root
        {"C:\\Work\\Plant\\plant.qpj", "\\Other\\d.qv", "C:\\Other\\d.qv"},
        {"C:\\Work\\Plant\\plant.qpj", "D:\\e.qv", "D:\\e.qv"},
        {"C:\\Work\\Plant\\plant.qpj", "sub\\f.qv", "C:\\Work\\Plant\\sub\\f.qv"},
        {"C:\\Work\\Plant\\plant.qpj", "sub/f.qv", "C:\\Work\\Plant\\sub\\f.qv"},
        {"/home/u/Plant/plant.qpj", "Main.qv", "/home/u/Plant/Main.qv"},
        {"/home/u/Plant/plant.qpj", "sub\\a.qv", "/home/u/Plant/sub/a.qv"},
        {"/home/u/Plant/plant.qpj", ".\\sub\\a.qv", "/home/u/Plant/sub/a.qv"},
        {"/home/u/Plant/plant.qpj", "..\\lib\\b.qv", "/home/u/lib/b.qv"},
        {"/home/u/Plant/plant.qpj", "../../../../c.qv", "/c.qv"},
        {"/home/u/Plant/plant.qpj", "/abs/x.qv", "/abs/x.qv"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveRelativePath(c.base, c.name), c.result) << c.base << " + " << c.name;
}

TEST(RelativeNames, MadeRelativeToTheProjectFolder) {
    struct Case {
        std::string folder, name, result;
    };
    // Results are written with backslashes even for POSIX folders. The third row shares /home/u,
    // so one step up leaves Plant and then Lib\b.qv follows.
    const Case cases[] = {
        {"/home/u/Plant/", "/home/u/Plant/Main.qv", "Main.qv"},
        {"/home/u/Plant/", "/home/u/Plant/sub/a.qv", "sub\\a.qv"},
        {"/home/u/Plant/", "/home/u/Lib/b.qv", "..\\Lib\\b.qv"},
        {"/home/u/Plant/", "/home/u/plant/c.qv", "..\\plant\\c.qv"},  // POSIX folders compare exactly
        {"", "/home/u/Plant/Main.qv", "/home/u/Plant/Main.qv"},       // a project never saved
        {"/home/u/Plant/", "Main.qv", "Main.qv"},                     // already relative
        {"C:\\Work\\Plant\\", "c:\\work\\PLANT\\m.qv", "m.qv"},       // drive names without regard to case
        {"C:\\Work\\Plant\\", "D:\\m.qv", "D:\\m.qv"},                // another drive keeps its name
    };
    for (const Case& c : cases) EXPECT_EQ(MakeRelativePath(c.folder, c.name), c.result) << c.folder << " : " << c.name;
    // Written names resolve back to the same file.
    EXPECT_EQ(ResolveRelativePath("/home/u/Plant/p.qpj", MakeRelativePath("/home/u/Plant/", "/home/u/Lib/b.qv")),
              "/home/u/Lib/b.qv");
}

TEST(LineBuffers, BlanksAndTrims) {
    EXPECT_TRUE(IsBlankLine(""));
    EXPECT_TRUE(IsBlankLine("\t\r\n "));
    EXPECT_FALSE(IsBlankLine(" x "));
    std::string blanks = " \t \r\n";
    EXPECT_EQ(TrimBoth(blanks), "");
    // The trims edit the string they are given and return it, so the order counts here: TrimLeft
    // starts from what TrimRight left, "  a b".
    std::string s = "  a b \t";
    EXPECT_EQ(TrimRight(s), "  a b");
    EXPECT_EQ(TrimLeft(s), "a b");
    EXPECT_EQ(StrPos("abcabc", "ca"), 2);
    EXPECT_EQ(StrPos("abc", "x"), -1);
    EXPECT_EQ(StrIPos("one </CODE> two", "</Code>"), 4);
    EXPECT_EQ(StrIPos("caf\xC9", "\xE9"), 3);  // Windows-1252 letters fold too
    EXPECT_EQ(SubString("abcdef", 2, 3), "cde");
    // An offset past the end gives an empty string instead of the exception std::string::substr
    // would throw.
    EXPECT_EQ(SubString("abc", 5, 3), "");
    EXPECT_EQ(UpperCase1252("readvar \xE9\x9A\xFF"), "READVAR \xC9\x8A\x9F");
}

TEST(SortTable, IsStableAndHandlesTinyTables) {
    struct Item {
        int key;
        char tag;
    };
    auto byKey = [](const Item& a, const Item& b) { return a.key - b.key; };
    // Equal keys must keep their order of entry: key 0 is f, key 1 is b then e, key 2 is d, key 3
    // is a, c, g, which read together give "fbedacg".
    std::vector<Item> items = {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}, {0, 'f'}, {3, 'g'}};
    SortTable(items, byKey);
    std::string order;
    for (const Item& i : items) order += i.tag;
    EXPECT_EQ(order, "fbedacg");

    std::vector<Item> none;
    SortTable(none, byKey);
    EXPECT_TRUE(none.empty());
    std::vector<Item> one = {{5, 'x'}};
    SortTable(one, byKey);
    EXPECT_EQ(one[0].tag, 'x');
    std::vector<int> reversed = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    SortTable(reversed, [](int a, int b) { return a - b; });
    EXPECT_EQ(reversed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace qelmo

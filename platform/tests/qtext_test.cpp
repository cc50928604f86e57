#include "platform/qt/qtext.h"

#include <gtest/gtest.h>

namespace {

// Shown texts mix code-page text with file names: the guess must show each
// as the user wrote it, and fall back to the code page on any doubt.
TEST(DisplayText, ShowsFileNamesAsUtf8AndEverythingElseAsTheCodePage) {
    struct Case {
        const char* what;
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"pure ASCII", "Qelmo - Bottler", QStringLiteral("Qelmo - Bottler")},
        {"a UTF-8 folder name", "Save changes to /tmp/J\xC3\xBCrgen/x.qv?",
         QString::fromUtf8("Save changes to /tmp/J\xC3\xBCrgen/x.qv?")},
        {"a name beyond the code page", "/tmp/\xE4\xB8\xAD/\xF0\x9F\x98\x80", QString::fromUtf8("/tmp/\xE4\xB8\xAD/\xF0\x9F\x98\x80")},
        {"code-page accents", "a\xE7\xE3o", QString::fromUtf8("a\xC3\xA7\xC3\xA3o")},
        {"code-page euro sign", "\x80 5", QString::fromUtf8("\xE2\x82\xAC 5")},
        {"a UTF-8 name beside a code-page byte", "J\xC3\xBCrgen \xE9", QString::fromUtf8("J\xC3\x83\xC2\xBCrgen \xC3\xA9")},
        {"a broken sequence", "J\xC3rgen", QString::fromUtf8("J\xC3\x83rgen")},
        {"an overlong slash", "a\xC0\xAF", QString::fromUtf8("a\xC3\x80\xC2\xAF")},
        {"an overlong three-byte form", "\xE0\x80\xAF", QString::fromUtf8("\xC3\xA0\xE2\x82\xAC\xC2\xAF")},
        {"a surrogate", "\xED\xA0\x80", QString::fromUtf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC")},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", QString::fromUtf8("\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC")},
        {"a lead byte at the end", "x\xC3", QString::fromUtf8("x\xC3\x83")},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::displayText(c.bytes), c.shown) << c.what;
}

// The characters refused where text is typed: exactly those fromQString
// would turn into '?', each named once, a character beyond the BMP whole.
TEST(UnkeptCharacters, NamesWhatTheCodePageLacksOnce) {
    struct Case {
        const char* what;
        QString text;
        QString unkept;
    };
    const Case cases[] = {
        {"ASCII and a question mark", QStringLiteral("a?b"), QString()},
        {"the code page's letters above Latin-1", QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9C\xC5\xA0\xC5\x93\xC5\xB8"),
         QString()},
        {"Latin-1 letters", QString::fromUtf8("\xC3\xA7\xC3\xA3\xC3\xBF"), QString()},
        {"omega and a CJK letter, twice", QString::fromUtf8("\xCE\xA9x\xE4\xB8\xAD\xCE\xA9"),
         QString::fromUtf8("\xCE\xA9\xE4\xB8\xAD")},
        {"a letter beyond the BMP", QString::fromUtf8("a\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::unkeptCharacters(c.text), c.unkept) << c.what;
        EXPECT_EQ(platform::toQString(platform::fromQString(c.text)) == c.text, c.unkept.isEmpty()) << c.what;
    }
}

}  // namespace

/*
 * Exercises the platform::text functions: code page conversion, line splitting and joining, hex
 * digits, and reading or replacing whole files. The string tests compare results with literals,
 * while the file tests work on real paths, mostly under the gtest temporary directory, and inspect
 * the outcome with stat or lstat. A failure is expected as a false return with a message in the
 * error string, and readFile must also leave errno set for the caller. The file tests remove what
 * they created at the end of their bodies.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace text = platform::text;

namespace {

// Also covers the bytes without an assigned character: 0x81 becomes U+0081 and comes back as 0x81,
// not as the replacement.
TEST(CodePage, EveryByteSurvivesARoundTrip) {
    std::string all;
    // Byte 0 is in the string too, so the conversions must go by length and not stop at a NUL.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(text::utf8ToCp1252(text::cp1252ToUtf8(all)), all);
    EXPECT_EQ(text::utf16ToCp1252(text::cp1252ToUtf16(all)), all);
}

TEST(CodePage, MapsTheSpecialRange) {
    EXPECT_EQ(text::cp1252ToUtf8("\x80"), "\xE2\x82\xAC");       // euro sign
    EXPECT_EQ(text::cp1252ToUtf8("\xE9"), "\xC3\xA9");           // e acute
    EXPECT_EQ(text::cp1252ToUtf8("\x99"), "\xE2\x84\xA2");       // trade mark
    EXPECT_EQ(text::utf8ToCp1252("\xE2\x82\xAC"), "\x80");
    EXPECT_EQ(text::utf8ToCp1252("\xE4\xB8\xAD"), "?");           // not in the code page
    EXPECT_EQ(text::utf8ToCp1252("a\xC3"), "a?");                 // cut sequence
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(text::utf8ToCp1252("\xFF" "b", '_'), "_b");         // invalid lead byte
}

TEST(Lines, AcceptCrLfAndLf) {
    using V = std::vector<std::string>;
    EXPECT_EQ(text::splitLines("a\r\nb\nc"), (V{"a", "b", "c"}));
    // Two line ends give two lines, not three: a final line end closes a line and does not open
    // another.
    EXPECT_EQ(text::splitLines("a\r\n\r\n"), (V{"a", ""}));
    EXPECT_EQ(text::splitLines(""), V{});
    EXPECT_EQ(text::splitLines("x\r"), V{"x"});
    EXPECT_EQ(text::splitLines("a\rb\n"), V{"a\rb"});  // a lone CR inside a line stays
    EXPECT_EQ(text::joinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    // Only an LF without a CR before it gains one, so the pair after b is not doubled.
    EXPECT_EQ(text::toCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(text::chompLine("x\r\n"), "x");
}

TEST(HexDigits, BothCasesAndNothingElse) {
    EXPECT_EQ(text::hexDigitValue('0'), 0);
    EXPECT_EQ(text::hexDigitValue('9'), 9);
    EXPECT_EQ(text::hexDigitValue('a'), 10);
    EXPECT_EQ(text::hexDigitValue('F'), 15);
    // Mostly the direct neighbours of the accepted ranges, such as '/' and ':' around the digits.
    // '\xC1' is 'A' with the top bit set, which is negative where char is signed.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0', '\xC1'}) EXPECT_EQ(text::hexDigitValue(c), -1) << int(c);
}

// Whether or not the file is forced to the disk, it is replaced whole.
TEST(Files, AtomicWriteReplacesAndKeepsPermissions) {
    for (text::Durability durability : {text::Durability::Synced, text::Durability::Regenerable}) {
        std::string file = testing::TempDir() + "/atomic-" + std::to_string(getpid()) + ".txt";
        std::string error, bytes;
        // The length is explicit because the text holds a NUL; built from the pointer alone it
        // would end after "one".
        ASSERT_TRUE(text::writeFileAtomic(file, std::string("one\0two", 7), error, durability)) << error;
        ASSERT_TRUE(text::readFile(file, bytes, error));
        EXPECT_EQ(bytes, std::string("one\0two", 7));
        // Set between the two writes, so the second one has to carry the mode over to the file it
        // puts in place.
        chmod(file.c_str(), 0600);
        ASSERT_TRUE(text::writeFileAtomic(file, "second", error, durability));
        ASSERT_TRUE(text::readFile(file, bytes, error));
        EXPECT_EQ(bytes, "second");
        struct stat st{};
        stat(file.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        unlink(file.c_str());
    }
}

// A new empty file in place of what was there: a link is replaced, its
// target left alone; a folder is refused.
TEST(Files, AnEmptyFileReplacesAFileOrALinkButNoFolder) {
    const std::string dir = testing::TempDir() + "/empty-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string error, bytes;
    ASSERT_TRUE(text::writeFileAtomic(dir + "/old.qv", "old", error));
    ASSERT_TRUE(text::writeFileAtomic(dir + "/target.qv", "keep", error));
    ASSERT_EQ(symlink((dir + "/target.qv").c_str(), (dir + "/link.qv").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    // An existing file, a link and a name not yet in use must all end as the same empty regular
    // file.
    for (const char* name : {"/old.qv", "/link.qv", "/new.qv"}) {
        ASSERT_TRUE(text::createEmptyFile(dir + name, error)) << name << error;
        struct stat st{};
        // lstat does not follow links, so a link left in place would fail the regular file check
        // below.
        ASSERT_EQ(lstat((dir + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_size, 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    ASSERT_TRUE(text::readFile(dir + "/target.qv", bytes, error));
    EXPECT_EQ(bytes, "keep");
    EXPECT_FALSE(text::createEmptyFile(dir + "/sub", error));
    EXPECT_NE(error.find("folder"), std::string::npos);
    EXPECT_FALSE(text::createEmptyFile(dir + "/none/x.qv", error));
    // rmdir takes only empty folders, so the contents go first.
    for (const char* name : {"/old.qv", "/link.qv", "/new.qv", "/target.qv"}) unlink((dir + name).c_str());
    rmdir((dir + "/sub").c_str());
    rmdir(dir.c_str());
}

TEST(Files, FailuresAreErrorValues) {
    std::string error, bytes;
    EXPECT_FALSE(text::readFile("/nonexistent/x.qv", bytes, error));
    EXPECT_NE(error.find("/nonexistent/x.qv"), std::string::npos);
    EXPECT_EQ(errno, ENOENT);
    // A folder can be opened for reading, so this refusal comes from the file type check after the
    // open.
    EXPECT_FALSE(text::readFile("/", bytes, error));
    EXPECT_EQ(errno, EISDIR);
    // A FIFO without a writer is refused at once, not waited on.
    std::string fifo = testing::TempDir() + "/files-fifo";
    ::unlink(fifo.c_str());
    // mkfifo fails on an existing name, hence the unlink of a possible leftover first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(text::readFile(fifo, bytes, error));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_NE(error.find("it is not a regular file"), std::string::npos) << error;
    ::unlink(fifo.c_str());
    EXPECT_FALSE(text::writeFileAtomic("/nonexistent/x.qv", "x", error));
    std::vector<std::string> lines;
    EXPECT_FALSE(text::readLines("/nonexistent", lines, error));
}

}  // namespace

/*
 * Exercises a registry-like settings store that lives in folders on disk: a key is a folder below
 * the one named by QELMO_CONFIG_DIR, and its values are lines in a values.reg file there. The
 * fixture points that variable at a folder of its own before a test and removes the folder
 * afterwards, so no test sees another's values. Tests write through one key, then read through a
 * second key or change values.reg behind the key's back. This shows that the file decides the
 * result, not what a key object remembers.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"

using platform::settings::Key;
using platform::settings::Root;
using platform::settings::ValueType;

namespace {

// Gives a test an empty store. The process id in the name keeps test programs running at the same
// time apart, and the folder itself first appears when a key is created.
class Settings : public testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "/settings-" + std::to_string(getpid());
        setenv("QELMO_CONFIG_DIR", dir_.c_str(), 1);
    }
    // Runs after a failed ASSERT as well, so a broken test leaves no store behind for the next one
    // in this process.
    void TearDown() override {
        std::system(("rm -rf '" + dir_ + "'").c_str());
        unsetenv("QELMO_CONFIG_DIR");
    }
    std::string dir_;
};

TEST_F(Settings, OpeningAMissingKeyFailsUntilCreated) {
    std::string error;
    EXPECT_FALSE(Key::open(Root::CurrentUser, "Software\\Kavrith\\Qelmo2", &error));
    EXPECT_FALSE(error.empty());
    // Create makes the missing folders along the whole path, not only the last one.
    ASSERT_TRUE(Key::create(Root::CurrentUser, "Software\\Kavrith\\Qelmo2", &error)) << error;
    EXPECT_TRUE(Key::open(Root::CurrentUser, "software\\KAVRITH\\qelmo2"));  // names ignore case
    // The leading "Software" has no folder of its own, and the folders keep the spelling used at
    // creation.
    EXPECT_TRUE(platform::path::isDirectory(dir_ + "/user/Kavrith/Qelmo2"));
    EXPECT_FALSE(Key::open(Root::CurrentUser, "Keyboard Layout\\Preload"));
    // Taken as a folder name, ".." would lead out of the key's own branch, so the path is refused.
    EXPECT_FALSE(Key::create(Root::CurrentUser, "Software\\..\\x"));
}

TEST_F(Settings, TypedValuesReadBackAndWrongTypesFail) {
    auto key = Key::create(Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeInt("Maximized", 1));
    // INT32_MIN is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    ASSERT_TRUE(key->writeInt("Negative", -2147483647 - 1));
    // The text holds what a line-based "type name=value" file could trip over: a space, '=', '%',
    // a line break and a byte that is not valid UTF-8.
    ASSERT_TRUE(key->writeText("LastProject", "C:\\x y\\=%\r\nz\xE9"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    ASSERT_TRUE(key->writeBinary("Colours", std::string("\0\x01\xFF=", 4)));

    // A second key on the same path, so the values come back from the store and not from the key
    // that wrote them.
    auto again = Key::open(Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
    ASSERT_TRUE(again);
    int32_t n = 0;
    std::string s;
    EXPECT_TRUE(again->readInt("maximized", n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(again->readInt("Negative", n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_TRUE(again->readText("LastProject", s));
    EXPECT_EQ(s, "C:\\x y\\=%\r\nz\xE9");
    EXPECT_TRUE(again->readBinary("Colours", s));
    EXPECT_EQ(s, std::string("\0\x01\xFF=", 4));

    // A missing value and a value of another type both fail, and leave the output alone.
    n = 42;
    EXPECT_FALSE(again->readInt("Missing", n));
    EXPECT_FALSE(again->readInt("LastProject", n));
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(again->readText("Maximized", s));
    EXPECT_EQ(again->typeOf("Colours"), ValueType::Binary);
    EXPECT_EQ(again->typeOf("Missing"), ValueType::None);

    // Rewriting with another type replaces the value.
    ASSERT_TRUE(again->writeText("Maximized", "yes"));
    EXPECT_FALSE(again->readInt("Maximized", n));
    // Maximized, Negative, LastProject and Colours: the rewritten value took the place of the old
    // one and was not added beside it.
    EXPECT_EQ(again->valueNames().size(), 4u);
    ASSERT_TRUE(again->deleteValue("Maximized"));
    // Deleting a value that is no longer there is a failure, not a silent success.
    EXPECT_FALSE(again->deleteValue("Maximized"));
}

TEST_F(Settings, SubKeysAndCorruptLines) {
    auto key = Key::create(Root::LocalMachine, "Software\\Kavrith\\Qelmo2");
    ASSERT_TRUE(key);
    // Opening a subkey does not create it; only createSubKey does.
    EXPECT_FALSE(key->openSubKey("Colours"));
    auto colours = key->createSubKey("Colours");
    ASSERT_TRUE(colours);
    ASSERT_TRUE(colours->writeInt("Count", 5));
    EXPECT_EQ(key->subKeyNames(), std::vector<std::string>{"Colours"});

    // Damaged lines read as missing values; good lines still read.
    std::ofstream(colours->directory() + "/values.reg", std::ios::app)
        << "dword Bad=12x\nnonsense\nsz Broken%Z=1\ndword Big=99999999999\nsz Good=ok\n";
    // "12x" must not be read as 12, and 99999999999 is above the int32 limit of 2147483647, so it
    // must fail and not wrap. Count, written before the damage, has to survive it.
    auto reopened = key->openSubKey("COLOURS");
    ASSERT_TRUE(reopened);
    int32_t n;
    std::string s;
    EXPECT_TRUE(reopened->readInt("Count", n));
    EXPECT_FALSE(reopened->readInt("Bad", n));
    EXPECT_FALSE(reopened->readInt("Big", n));
    EXPECT_TRUE(reopened->readText("Good", s));
}

TEST_F(Settings, UnreadableStoreIsAnErrorValue) {
    auto key = Key::create(Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
    ASSERT_TRUE(key);
    // A folder where the values file should be cannot be read, whoever runs the test.
    std::string values = dir_ + "/user/Kavrith/Qelmo2/values.reg";
    // Clears the name first, since mkdir fails where a file already stands.
    unlink(values.c_str());
    mkdir(values.c_str(), 0755);
    std::string error;
    EXPECT_FALSE(Key::open(Root::CurrentUser, "Software\\Kavrith\\Qelmo2", &error));
    EXPECT_FALSE(error.empty());
    // The key was created while the store was still good, yet its writes and reads fail now as
    // well.
    EXPECT_FALSE(key->writeInt("x", 1, &error));
    int32_t n;
    EXPECT_FALSE(key->readInt("x", n));
    rmdir(values.c_str());
}

// Settings are small: a value too long to be a setting is refused and
// changes nothing, and a values file too large to be settings is not read
// (checkStore says why, setStoreAside moves it out of the way).
TEST_F(Settings, OversizedValuesAndFilesAreRefused) {
    using platform::settings::kMaxValueBytes;
    using platform::settings::kMaxValuesFileBytes;
    using platform::settings::StoreState;
    auto key = Key::create(Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeText("Name", "kept"));
    std::string error;
    // One byte over the limit is refused, while exactly kMaxValueBytes is accepted further down. A
    // change to the limit check has to keep both sides.
    EXPECT_FALSE(key->writeText("Name", std::string(kMaxValueBytes + 1, 'x'), &error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_FALSE(key->writeBinary("Blob", std::string(kMaxValueBytes + 1, 'x')));
    std::string s;
    EXPECT_TRUE(key->readText("Name", s));
    EXPECT_EQ(s, "kept");
    EXPECT_TRUE(key->writeText("Long", std::string(kMaxValueBytes, 'y')));
    EXPECT_EQ(platform::settings::checkStore(key->directory()).state, StoreState::Usable);

    // A file past the limit (written by something else).
    const std::string values = key->directory() + "/values.reg";
    // The z's alone fill the limit, so the name in front of them and the lines already stored push
    // the file past it.
    std::ofstream(values, std::ios::app) << "sz Big=" << std::string(kMaxValuesFileBytes, 'z') << "\n";
    auto check = platform::settings::checkStore(key->directory());
    EXPECT_EQ(check.state, StoreState::TooLarge);
    EXPECT_EQ(check.file, values);
    EXPECT_FALSE(Key::open(Root::CurrentUser, "Software\\Kavrith\\Qelmo2", &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // The key opened before the file grew gets no old copy of Name, and its write is refused too.
    EXPECT_FALSE(key->readText("Name", s));
    EXPECT_FALSE(key->writeInt("x", 1));
    auto aside = platform::settings::setStoreAside(key->directory(), false, &error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(*aside, values + ".bad");
    // The file was moved, not copied: the store counts as Missing, and the next write starts a new
    // one.
    EXPECT_EQ(platform::settings::checkStore(key->directory()).state, StoreState::Missing);
    EXPECT_TRUE(key->writeInt("x", 1));

    // Damaged lines are counted; an empty file is said as such.
    std::ofstream(values, std::ios::app) << "nonsense\ndword Bad=1x\nsz Good=ok\n";
    check = platform::settings::checkStore(key->directory());
    EXPECT_EQ(check.state, StoreState::Usable);
    // "nonsense" and "dword Bad=1x" are the two damaged lines. They do not make the store
    // unusable, because the good lines still read.
    EXPECT_EQ(check.damagedLines, 2);
    // Opening with trunc cuts the file to zero length but leaves it in place, which is why the
    // state is Empty and not Missing.
    std::ofstream(values, std::ios::trunc).flush();
    EXPECT_EQ(platform::settings::checkStore(key->directory()).state, StoreState::Empty);
}

// Two keys on one folder see each other's writes; a batch is stored in one
// write at commit, or forgotten.
TEST_F(Settings, KeysSeeEachOthersWritesAndBatchesCommitWhole) {
    auto a = Key::create(Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
    auto b = Key::open(Root::CurrentUser, "Software\\Kavrith\\Qelmo2");
    ASSERT_TRUE(a && b);
    int32_t n = 0;
    ASSERT_TRUE(a->writeInt("Count", 1));
    // b was opened before this write, so it must not answer from what it saw when it was opened.
    EXPECT_TRUE(b->readInt("count", n));
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(b->writeInt("Count", 2));
    EXPECT_TRUE(a->readInt("Count", n));
    EXPECT_EQ(n, 2);

    a->beginBatch();
    // Inside a batch a successful write means only that the value was accepted; the other key
    // still reads 2 until the commit.
    ASSERT_TRUE(a->writeInt("Count", 3));
    ASSERT_TRUE(a->writeText("Name", "n"));
    EXPECT_TRUE(b->readInt("Count", n));
    EXPECT_EQ(n, 2) << "not stored before the commit";
    ASSERT_TRUE(a->commit());
    EXPECT_TRUE(b->readInt("Count", n));
    EXPECT_EQ(n, 3);

    a->beginBatch();
    ASSERT_TRUE(a->writeInt("Count", 4));
    a->cancelBatch();
    // After the cancel, a itself reads the stored 3 again and not its dropped 4.
    EXPECT_TRUE(a->readInt("Count", n));
    EXPECT_EQ(n, 3);
}

TEST_F(Settings, WriteFailsWhenTheKeyVanished) {
    auto key = Key::create(Root::CurrentUser, "Software\\Kavrith\\Qelmo2\\Recent");
    ASSERT_TRUE(key);
    // The key is deleted by its path while the key object is still held.
    ASSERT_TRUE(platform::settings::deleteKey(Root::CurrentUser, "Software\\Kavrith\\Qelmo2\\Recent"));
    std::string error;
    // The write has to fail with a reason and not report success for a value that has no folder to
    // go to.
    EXPECT_FALSE(key->writeInt("x", 1, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

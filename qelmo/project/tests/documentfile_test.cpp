// The one writer of documents, where what it keeps can go wrong: the
// version a save replaces is kept as a file of its own even where a link
// stands at its name (the link an earlier save left there, pointing at the
// shared file), never written through; a file with nothing in it keeps
// nothing; a kept copy that cannot be made does not stop the save; what is
// no file refuses the save and changes nothing.
#include "qelmo/project/documentfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;

TEST(DocumentFile, TheVersionBeforeIsKeptAsAFileOfItsOwnAndNeverThroughALink) {
    testsupport::TempDir dir("qelmo-document-file");
    const std::string shared = dir.write("shared.qld", "shared version"), doc = dir.write("Main.qld", "version 1");
    const std::string kept = doc + ".bak";
    fs::create_symlink(shared, kept);
    std::string reason;

    ASSERT_TRUE(WriteDocumentFile(doc, "version 2", reason, kept)) << reason;
    EXPECT_EQ(testsupport::read_file(doc), "version 2");
    EXPECT_FALSE(fs::is_symlink(kept));
    EXPECT_EQ(testsupport::read_file(kept), "version 1");
    EXPECT_EQ(testsupport::read_file(shared), "shared version") << "the link's target is never written";

    // An empty file (a new diagram's place) has no version to keep: the kept one stays.
    dir.write("Main.qld", "");
    ASSERT_TRUE(WriteDocumentFile(doc, "version 3", reason, kept)) << reason;
    EXPECT_EQ(testsupport::read_file(kept), "version 1");

    // A folder where the kept copy goes: the save still writes the document.
    fs::remove(kept);
    fs::create_directory(kept);
    ASSERT_TRUE(WriteDocumentFile(doc, "version 4", reason, kept)) << reason;
    EXPECT_EQ(testsupport::read_file(doc), "version 4");
    EXPECT_TRUE(fs::is_directory(kept));
    EXPECT_TRUE(fs::is_empty(kept));
}

// What stands at the name, as the user is told it; nothing is written or kept.
TEST(DocumentFile, WhatIsNoFileIsRefusedSayingWhatStandsThere) {
    testsupport::TempDir dir("qelmo-document-file");
    struct Case {
        const char* name;
        int (*make)(const char* path);
        const char* said;
    };
    const Case cases[] = {
        {"folder", [](const char* p) { return ::mkdir(p, 0755); }, "a folder stands there"},
        {"fifo", [](const char* p) { return ::mkfifo(p, 0644); }, "a FIFO (named pipe) stands there, not a file"},
        {"link to a device", [](const char* p) { return ::symlink("/dev/null", p); },
         "a device stands there, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string place = dir.path() + "/" + c.name;
        ASSERT_EQ(c.make(place.c_str()), 0);
        const auto before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
        std::string reason;
        EXPECT_FALSE(WriteDocumentFile(place, "text", reason, place + ".bak"));
        EXPECT_EQ(reason, "cannot write '" + place + "': " + c.said);
        EXPECT_EQ(WithReason("Error saving x.", reason), "Error saving x.\n\nCannot write '" + place + "': " + c.said + ".");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), before);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace qelmo

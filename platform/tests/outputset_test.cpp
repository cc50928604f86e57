// An output set changes its outputs together or not at all. The programs'
// tests show it under full disks and signals; here the set's own rules.
#include "platform/outputset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using platform::OutputSet;

struct Folder {
    testsupport::TempDir dir{"outputset-test"};
    Folder() {
        for (const char* name : {"a.out", "b.out"}) dir.write(name, std::string("old ") + name);
    }
    std::string file(const std::string& name) const { return dir.file(name); }
};

// What the folder holds when the set is done with: each case stages the
// outputs a.out and b.out and ends in another way.
TEST(OutputSet, TheOutputsChangeTogetherOrNotAtAll) {
    struct Case {
        const char* name;
        bool commit;
        const char* folderInTheWay;  // made after the outputs are staged, or null
        bool committed;
        std::vector<std::string> files;
        const char* a;  // a.out afterwards
    };
    const Case cases[] = {
        {"committed", true, nullptr, true, {"a.out", "b.out"}, "new a.out"},
        {"dropped without a commit", false, nullptr, false, {"a.out", "b.out"}, "old a.out"},
        {"a folder took an output's place", true, "c.out", false, {"a.out", "b.out", "c.out"}, "old a.out"},
    };
    for (const Case& c : cases) {
        Folder f;
        {
            OutputSet set;
            for (const char* name : {"a.out", "b.out", "c.out"})
                ASSERT_TRUE(set.stage(f.file(name), std::string("new ") + name)) << c.name;
            if (c.folderInTheWay) {
                ASSERT_EQ(::mkdir(f.file(c.folderInTheWay).c_str(), 0755), 0);
            }
            if (c.commit) {
                EXPECT_EQ(set.commit(), c.committed) << c.name;
                if (!c.committed) {
                    EXPECT_EQ(set.failedPath(), f.file(c.folderInTheWay)) << c.name;
                }
            }
        }
        std::vector<std::string> files = c.files;
        if (c.committed) files.push_back("c.out");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(f.dir.files(), files) << c.name << ": no staging file is left";
        EXPECT_EQ(f.dir.read("a.out"), c.a) << c.name;
        EXPECT_EQ(f.dir.read("b.out"), c.committed ? "new b.out" : "old b.out") << c.name;
    }
}

TEST(OutputSet, AnOutputThatCannotBeMadeIsNamedWithTheReason) {
    Folder f;
    OutputSet set;
    ASSERT_TRUE(set.stage(f.file("a.out"), "new"));
    ::mkdir(f.file("sub").c_str(), 0755);
    EXPECT_FALSE(set.stage(f.file("sub"), "x"));
    EXPECT_EQ(set.failedPath(), f.file("sub"));
    EXPECT_EQ(set.failedError(), EISDIR);
    EXPECT_TRUE(set.failedMaking());
    EXPECT_FALSE(set.stage(f.file("missing/x.out"), "x"));
    EXPECT_EQ(set.failedError(), ENOENT);
    // The outputs staged before stay staged.
    EXPECT_TRUE(set.commit());
    EXPECT_EQ(f.dir.read("a.out"), "new");
}

}  // namespace

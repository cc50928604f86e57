// The copies a termination signal leaves: kept per project, a later signal
// adding to them, put in place with the file of before kept, and dropped.
#include "qelmo/project/recovery.h"

#include <gtest/gtest.h>

#include "platform/path.h"
#include "platform/text.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

std::string Read(const std::string& file) { return testsupport::read_file(file); }

void Write(const std::string& file, const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(file, text, error)) << error;
}

TEST(Recovery, CopiesAreKeptPerProjectAddedToAndPutInPlace) {
    testsupport::TempDir dir("qelmo-recovery");
    const std::string folder = dir.path() + "/recovery", a = dir.path() + "/A.qld", b = dir.path() + "/B.qfm";
    const std::string project = dir.path() + "/P.qpj", other = dir.path() + "/Q.qpj";
    std::string error;
    ASSERT_TRUE(KeepRecoveryCopies(folder, project, {{a, "a1"}, {b, "b1"}}, error)) << error;
    // A later signal: its copy of A replaces the first, B's stays.
    ASSERT_TRUE(KeepRecoveryCopies(folder, project, {{a, "a2"}}, error)) << error;
    ASSERT_TRUE(KeepRecoveryCopies(folder, other, {{a, "other"}}, error)) << error;
    std::vector<KeptCopy> kept = FindRecoveryCopies(folder, project);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].file, b);
    EXPECT_EQ(Read(kept[0].copy), "b1");
    EXPECT_EQ(kept[1].file, a);
    EXPECT_EQ(Read(kept[1].copy), "a2");
    EXPECT_TRUE(FindRecoveryCopies(folder, "").empty()) << "no saved project: kept apart";

    // In place: the file of before is kept; a file that was not there has none.
    Write(a, "saved");
    ASSERT_TRUE(PutCopyInPlace(kept[1], a, error)) << error;
    EXPECT_EQ(Read(a), "a2");
    EXPECT_EQ(Read(a + ".bak"), "saved");
    ASSERT_TRUE(PutCopyInPlace(kept[0], b, error)) << error;
    EXPECT_EQ(Read(b), "b1");
    EXPECT_FALSE(platform::path::exists(b + ".bak"));
    // A place that cannot take it leaves what is there.
    EXPECT_FALSE(PutCopyInPlace(kept[0], dir.path() + "/gone/B.qfm", error));
    EXPECT_FALSE(error.empty());

    DropRecoveryCopies(folder, project);
    EXPECT_TRUE(FindRecoveryCopies(folder, project).empty());
    ASSERT_EQ(FindRecoveryCopies(folder, other).size(), 1u) << "another project's stay";
    EXPECT_EQ(Read(FindRecoveryCopies(folder, other)[0].copy), "other");
}

}  // namespace
}  // namespace qelmo

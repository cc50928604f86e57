// The copies a termination signal leaves: kept per project, a later signal
// adding to them, put in place with the file of before kept, and dropped.
#include "qelmo/project/recovery.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/veskproject.h"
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

// The file each kept copy is of, and its bytes.
std::map<std::string, std::string> Kept(const std::string& folder, const std::string& project) {
    std::map<std::string, std::string> kept;
    for (const KeptCopy& k : FindRecoveryCopies(folder, project)) kept[k.file] = Read(k.copy);
    return kept;
}

int g_endAt = 0;
void EndAtStep(int number, RecoveryStep) {
    if (number == g_endAt) ::raise(SIGKILL);
}
std::vector<RecoveryStep> g_steps;
void NoteStep(int, RecoveryStep step) { g_steps.push_back(step); }

// A writing over kept copies killed at each of its steps (in a child): the
// copies offered are those of before until the list is replaced and the new
// ones after, each of its own file; a later writing removes what the one
// killed left behind.
TEST(Recovery, AWritingKilledAtAnyStepLeavesEachFileItsOwnCopy) {
    testsupport::TempDir dir("qelmo-recovery");
    const std::string folder = dir.path() + "/recovery", project = dir.path() + "/P.qpj";
    const std::string a = dir.path() + "/A.qv", b = dir.path() + "/B.qld", c = dir.path() + "/C.qfm";
    const std::map<std::string, std::string> before{{a, "a1"}, {b, "b1"}};
    // B changed again and C new; A's copy of before stays.
    const std::vector<RecoveryCopy> again{{b, "b2"}, {c, "c2"}};
    const std::map<std::string, std::string> after{{a, "a1"}, {b, "b2"}, {c, "c2"}};
    std::string error;
    SetRecoveryStepHook(NoteStep);
    ASSERT_TRUE(KeepRecoveryCopies(folder, project, {{a, "a1"}, {b, "b1"}}, error)) << error;
    g_steps.clear();
    ASSERT_TRUE(KeepRecoveryCopies(folder, project, again, error)) << error;
    SetRecoveryStepHook(nullptr);
    const std::vector<RecoveryStep> steps = g_steps;
    using S = RecoveryStep;
    ASSERT_EQ(steps, (std::vector<S>{S::Folder, S::Copy, S::Copy, S::List, S::Removal, S::Done}));
    EXPECT_EQ(Kept(folder, project), after);

    for (int step = 1; step <= int(steps.size()); ++step) {
        SCOPED_TRACE(step);
        platform::path::removeTree(folder, error);
        ASSERT_TRUE(KeepRecoveryCopies(folder, project, {{a, "a1"}, {b, "b1"}}, error)) << error;
        const pid_t child = ::fork();
        if (child == 0) {
            g_endAt = step;
            SetRecoveryStepHook(EndAtStep);
            std::string childError;
            KeepRecoveryCopies(folder, project, again, childError);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(Kept(folder, project), step <= 4 ? before : after);
        // The next writing (a later signal) keeps its own and leaves no stray file.
        ASSERT_TRUE(KeepRecoveryCopies(folder, project, {{c, "c3"}}, error)) << error;
        std::map<std::string, std::string> later = step <= 4 ? before : after;
        later[c] = "c3";
        EXPECT_EQ(Kept(folder, project), later);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(platform::path::directory(FindRecoveryCopies(folder, project)[0].copy)))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names.size(), later.size() + 2) << ::testing::PrintToString(names) << " (the copies, the list, the lock)";
    }
}

// What a writing keeps besides the copies: notes added to, entries of new
// files replaced by their file's newer one; the copies of a project whose
// file is gone are found under it.
TEST(Recovery, NotesAndEntriesOfNewFilesAreKeptAndProjectsGoneFound) {
    testsupport::TempDir dir("qelmo-recovery");
    const std::string folder = dir.path() + "/recovery", project = dir.path() + "/P.qpj";
    const std::string temp = dir.path() + "/run-1/New.qld";
    Write(project, "project");
    std::string error;
    const std::string first = MakeProjectEntry('L', "20260101000000", ' ', '3', temp).Text();
    const std::string second = MakeProjectEntry('L', "20260102000000", ' ', '3', temp).Text();
    ASSERT_TRUE(KeepRecoveryCopies(folder, project, {{temp, "new"}}, error, {{"one\nline"}, {first}, "/work"})) << error;
    ASSERT_TRUE(KeepRecoveryCopies(folder, project, {}, error, {{"two"}, {second}, {}})) << error;
    const RecoveryExtras extras = FindRecoveryExtras(folder, project);
    EXPECT_EQ(extras.notes, (std::vector<std::string>{"one line", "two"}));
    EXPECT_EQ(extras.newEntries, std::vector<std::string>{second});
    EXPECT_EQ(extras.newFilesFolder, "/work") << "kept until another is given";
    EXPECT_TRUE(FindOrphanedCopies(folder).empty()) << "the project is where it was";
    ::unlink(project.c_str());
    const std::vector<KeptProject> gone = FindOrphanedCopies(folder);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].project, project);
    ASSERT_EQ(gone[0].copies.size(), 1u);
    EXPECT_EQ(Read(gone[0].copies[0].copy), "new");
}

}  // namespace
}  // namespace qelmo

#include "qelmo/project/filekinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/veskproject.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

// The sample projects as their files hold them: every entry line is read and
// written back unchanged, and its letter is the one the table gives its
// file's extension, as the IDE wrote it.
TEST(FileKinds, TheSampleProjectsEntriesAreTheirLinesAndKinds) {
    int entries = 0;
    for (const char* sample : {"Mixer/Mixer.qpj", "Bottler/Bottler.qpj"}) {
        SCOPED_TRACE(sample);
        const std::string text = testsupport::read_file(std::string(QELMO_SOURCE_DIR) + "/examples/" + sample);
        const std::vector<std::string> lines = platform::text::splitLines(text);
        ASSERT_GE(lines.size(), 2u);
        const int count = std::stoi(lines[1]);
        for (int i = 0; i < count; ++i) {
            const std::string& line = lines[size_t(2 + i)];
            const ProjectEntry entry = ParseProjectEntry(line);
            EXPECT_EQ(entry.Text(), line);
            EXPECT_EQ(entry.Kind, line[0]);
            EXPECT_EQ(entry.Name, line.substr(17));
            EXPECT_EQ(entry.Kind, FileKindOfName(entry.Name).letter) << line;
            EXPECT_EQ(&entry.FileKind(), &FileKindOfName(entry.Name)) << line;
            ++entries;
        }
    }
    EXPECT_EQ(entries, 6);
}

// Lines a project file may hold that are no whole entry: each is written
// back as it stands, and what it lacks reads as the neutral values.
TEST(FileKinds, EveryLineIsWrittenBackAsRead) {
    const struct {
        const char* line;
        char kind;        // of GetFileKindAt
        char category;
        char state;
        const char* stamp;
        const char* name;
    } cases[] = {
        {"", ' ', ' ', '0', " ", ""},
        {"X", 'X', ' ', '0', " ", ""},
        {"T2026", 'T', ' ', '0', " ", ""},
        {"T20261217120000", 'T', ' ', '0', " ", ""},
        {"T20261217120000S", 'T', 'S', '0', "20261217120000", ""},
        {"T20261217120000S3", 'T', 'S', '3', "20261217120000", ""},
        {"L20261217120000S3Sub.qld", 'L', 'S', '3', "20261217120000", "Sub.qld"},
        {"H00000000000000I0C:\\lib\\io.h", 'H', 'I', '0', "00000000000000", "C:\\lib\\io.h"},
        {"Z99999999999999 0odd", 'Z', ' ', '0', "99999999999999", "odd"},
    };
    VeskProject p;
    for (const auto& c : cases) p.Entries.push_back(ParseProjectEntry(c.line));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.line);
        const int at = int(i);
        EXPECT_EQ(p.Entries[i].Text(), c.line);
        EXPECT_EQ(p.GetFileKindAt(at), c.kind);
        EXPECT_EQ(p.GetFileCategory(at), c.category);
        EXPECT_EQ(p.GetFileState(at), c.state);
        EXPECT_EQ(p.GetEntryTimeStamp(at), c.stamp);
        EXPECT_EQ(p.GetFileName(at), c.name);
        // What a line cut short does not hold cannot be set.
        p.SetFileState(at, '1');
        p.SetFileCategory(at, 'D');
        EXPECT_EQ(p.Entries[i].Text().size(), std::string(c.line).size());
    }
    EXPECT_TRUE(p.Entries[1].IsRemoved());
    EXPECT_EQ(p.Entries[1], RemovedEntry());
    EXPECT_FALSE(p.Entries[0].IsRemoved());
    EXPECT_EQ(&p.KindAt(8), &kOtherLetterKind);
    EXPECT_EQ(p.KindAt(7).letter, 'H');
}

TEST(FileKinds, LookupsByLetterAndExtension) {
    const struct {
        const char* extension;
        char kind;            // without regard to case
        const char* owner;    // the row's letter that names it with case, "" none
    } cases[] = {
        {".qv", 'T', "T"},  {".QPS", 'T', ""},  {".qps", 'T', "T"}, {".qld", 'L', "L"}, {".QLD", 'L', ""},
        {".Qfm", 'F', ""},  {".txt", '-', ""},  {"", '-', ""},      {".qvx", '-', ""},  {".cpp", '-', ""},
        {"qv", '-', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(FileKindOfExtension(c.extension).letter, c.kind);
        const ProjectFileKind* owner = FileKindOwning(c.extension);
        EXPECT_EQ(owner ? std::string(1, owner->letter) : std::string(), c.owner);
    }
    EXPECT_EQ(FileKindOfName("C:\\P\\LINE.QLD").window, Window::Ladder);
    EXPECT_EQ(FileKindOfName("/p/x.qfm/notes").letter, '-');
    for (const ProjectFileKind& k : ProjectFileKinds()) EXPECT_EQ(&FileKindOfLetter(k.letter), &k) << k.letter;
    for (char letter : {'X', ' ', 'Z', '?'}) EXPECT_EQ(&FileKindOfLetter(letter), &kOtherLetterKind) << letter;
    EXPECT_EQ(QvSourceKind().letter, 'T');
}

// The completeness check rejects each fault a new row could bring; the
// shipped table passes it (its static_assert would not compile otherwise).
constexpr ProjectFileKind kGood = {'Z', {".qz"}, Window::Code, FileKindAction::Text, KindGroup::Files,
                                   {treeimage::OtherFile}, KindBuild::None, KindHighlighter::ByExtension, kKindNone,
                                   "", "Z (*.qz)|*.qz", "Remove File From Project", ""};
constexpr ProjectFileKind kOther = {'-', {}, Window::Code, FileKindAction::Text, KindGroup::Files,
                                    {treeimage::OtherFile}, KindBuild::None, KindHighlighter::ByExtension,
                                    kKindOtherExtensions, "", "", "", ""};
constexpr ProjectFileKind With(ProjectFileKind k, char letter, const char* extension) {
    k.letter = letter;
    k.extensions = {extension, nullptr};
    return k;
}

constexpr ProjectFileKind kGoodPair[] = {kGood, kOther};
static_assert(detail::KindsComplete(kGoodPair, kOtherLetterKind));
// A row that leaves out its last columns (which the compiler would warn of).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr ProjectFileKind kShortRow[] = {
    {'Z', {".qz"}, Window::Code, FileKindAction::Text, KindGroup::Files, {treeimage::OtherFile}, KindBuild::None,
     KindHighlighter::ByExtension, kKindNone},
    kOther};
#pragma GCC diagnostic pop
static_assert(!detail::KindsComplete(kShortRow, kOtherLetterKind));
constexpr ProjectFileKind kLetterTwice[] = {kGood, kOther, With(kGood, 'Z', ".qy")};
static_assert(!detail::KindsComplete(kLetterTwice, kOtherLetterKind));
constexpr ProjectFileKind kExtensionTwice[] = {kGood, kOther, With(kGood, 'Y', ".qz")};
static_assert(!detail::KindsComplete(kExtensionTwice, kOtherLetterKind));
constexpr ProjectFileKind kUpperCase[] = {With(kGood, 'Z', ".QZ"), kOther};
static_assert(!detail::KindsComplete(kUpperCase, kOtherLetterKind));
constexpr ProjectFileKind kNoDot[] = {With(kGood, 'Z', "qz"), kOther};
static_assert(!detail::KindsComplete(kNoDot, kOtherLetterKind));
constexpr ProjectFileKind kRemovedMark[] = {With(kGood, 'X', ".qz"), kOther};
static_assert(!detail::KindsComplete(kRemovedMark, kOtherLetterKind));
constexpr ProjectFileKind kNoOtherRow[] = {kGood};
static_assert(!detail::KindsComplete(kNoOtherRow, kOtherLetterKind));
constexpr ProjectFileKind kTwoOtherRows[] = {kGood, kOther, With(kOther, 'W', nullptr)};
static_assert(!detail::KindsComplete(kTwoOtherRows, kOtherLetterKind));
constexpr ProjectFileKind kMadeButShownNowhere[] = {kGood, kOther, [] {
    ProjectFileKind k = With(kGood, 'Y', ".qy");
    k.window = Window::None;
    return k;
}()};
static_assert(!detail::KindsComplete(kMadeButShownNowhere, kOtherLetterKind));
// A kind with extensions and no save filter, and one without extensions
// that has a filter or a New File item.
constexpr ProjectFileKind kNoFilter[] = {kGood, kOther, [] {
    ProjectFileKind k = With(kGood, 'Y', ".qy");
    k.saveFilter = "";
    return k;
}()};
static_assert(!detail::KindsComplete(kNoFilter, kOtherLetterKind));
constexpr ProjectFileKind kFilterWithoutExtension[] = {kGood, kOther, [] {
    ProjectFileKind k = With(kGood, 'Y', nullptr);
    k.saveFilter = "Y (*.qy)|*.qy";
    return k;
}()};
static_assert(!detail::KindsComplete(kFilterWithoutExtension, kOtherLetterKind));
constexpr ProjectFileKind kNewFileWithoutExtension[] = {kGood, kOther, [] {
    ProjectFileKind k = With(kGood, 'Y', nullptr);
    k.saveFilter = "";
    k.newFileCaption = "Y File";
    return k;
}()};
static_assert(!detail::KindsComplete(kNewFileWithoutExtension, kOtherLetterKind));
constexpr ProjectFileKind kNullCaption[] = {kGood, kOther, [] {
    ProjectFileKind k = With(kGood, 'Y', ".qy");
    k.newFileCaption = nullptr;
    return k;
}()};
static_assert(!detail::KindsComplete(kNullCaption, kOtherLetterKind));

// The window rows and the kind rows agree; each disagreement a new row
// could bring is refused.
constexpr auto WindowRowsWith(auto change) {
    std::array<ChildWindowRow, std::size(kChildWindowRows)> windows{};
    for (std::size_t i = 0; i < windows.size(); ++i) windows[i] = kChildWindowRows[i];
    change(windows);
    return windows;
}
constexpr bool AgreeWith(auto change) {
    return detail::WindowsAgreeWithKinds(WindowRowsWith(change), kProjectFileKinds);
}
static_assert(AgreeWith([](auto&) {}));
static_assert(!AgreeWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Screen))].holdsOneSet = false; }));
static_assert(!AgreeWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Ladder))].holdsOneSet = true; }));
static_assert(!AgreeWith([](auto& w) {
    w[std::size_t(TabOfWindow(Window::Code))].addFilesCaption = "Add Text";  // its box left out
}));
static_assert(!AgreeWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Ladder))].otherKindText = nullptr; }));
static_assert(!AgreeWith([](auto& w) {
    // A window with an Add command that opens no kind the IDE makes.
    w[std::size_t(TabOfWindow(Window::Ladder))].window = Window::None;
}));
static_assert(!AgreeWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Ladder))].messagePlace = MessagePlace::TextLine; }));
static_assert(!AgreeWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Code))].messagePlace = MessagePlace::ScreenOfSet; }));

// Each window shows a tree group of its own, last: one that names no group,
// takes another's, or shows its own group first (or a group no window has)
// is refused.
constexpr bool GroupsHoldWith(auto change) { return detail::TreeGroupsOfWindowsHold(WindowRowsWith(change)); }
static_assert(GroupsHoldWith([](auto&) {}));
static_assert(!GroupsHoldWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Screen))].treeNode = kNodeNone; }));
static_assert(!GroupsHoldWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Screen))].treeNode = kNodeLadder; }));
static_assert(!GroupsHoldWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Ladder))].groupShownFirst = kNodeLadder; }));
static_assert(!GroupsHoldWith([](auto& w) { w[std::size_t(TabOfWindow(Window::Ladder))].groupShownFirst = -3; }));

// Save All's order is a permutation of the child windows: each once, none
// left out, nothing else.
static_assert(detail::IsPermutationOfWindows(
    std::array<Window, 3>{Window::Screen, Window::Code, Window::Ladder}));
static_assert(!detail::IsPermutationOfWindows(
    std::array<Window, 3>{Window::Ladder, Window::Code, Window::Ladder}));
static_assert(!detail::IsPermutationOfWindows(
    std::array<Window, 3>{Window::Ladder, Window::Code, Window::None}));
static_assert(!detail::IsPermutationOfWindows(std::array<Window, 2>{Window::Ladder, Window::Code}));
static_assert(!detail::IsPermutationOfWindows(
    std::array<Window, 4>{Window::Ladder, Window::Code, Window::Screen, Window::None}));

}  // namespace
}  // namespace qelmo

// The project manager's tree: which group shows each entry, in what order
// and with what picture, the ladder names it gives the project, the node
// map's 2000 positions, what a double click opens, the pop-up menu and the
// path hint.
#include "qelmo/project/projecttree.h"

#include <gtest/gtest.h>

#include <tuple>

#include "qelmo/project/tests/fixtures.h"

#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

using Names = std::vector<std::string>;

// Entries given as kind, category and name.
void AddEntries(VeskProject& p, const std::vector<std::tuple<char, char, std::string>>& entries) {
    // The position in the list becomes the entry's index in p.Entries, and that index is the node
    // code the tests use later. Putting an entry in the middle of a list renumbers all the rows
    // after it.
    for (const auto& [kind, category, name] : entries)
        p.Entries.push_back(MakeProjectEntry(kind, "20000101120000", category, '0', name));
}

// Flattens the tree in display order, each group's picture followed by those of its children. It
// goes one level deep, so pictures of anything nested below a child would not be compared.
std::vector<int> Images(const ProjectTree& tree) {
    std::vector<int> images;
    for (const ProjectTreeNode& g : tree.Groups) {
        images.push_back(g.Image);
        for (const ProjectTreeNode& c : g.Children) images.push_back(c.Image);
    }
    return images;
}

// Finds the group by its text. An unknown group gives the same empty list as a group without
// children, so an expected empty list alone would not prove that the group exists.
Names Children(const ProjectTree& tree, const std::string& group) {
    Names names;
    for (const ProjectTreeNode& g : tree.Groups)
        if (g.Text == group)
            for (const ProjectTreeNode& c : g.Children) names.push_back(c.Text);
    return names;
}

// Files keep the order of the entries (0, 7, 8), but Ladder does not: the main diagram, entry 6,
// comes before the subroutine, entry 1. Diagrams also lose their extension in the tree, while the
// other files keep theirs.
TEST(ProjectTree, EachEntryShowsInItsGroup) {
    VeskProject p;
    AddEntries(p, {
        {'T', ' ', "/p/Main.qv"},        // 0 a source
        {'L', 'S', "/p/Sub.qld"},        // 1 a subroutine diagram
        {'F', ' ', "/p/Panel.qfm"},      // 2 a screen
        {'H', ' ', "/p/defs.h"},         // 3 a header: nowhere
        {'T', 'X', "/p/Removed.qv"},     // 4 removed: nowhere
        {'-', 'D', "/p/Manual.htm"},     // 5 documentation
        {'L', ' ', "/p/Line.qld"},       // 6 the main diagram
        {'-', ' ', "/p/notes.txt"},      // 7 another file
        {'T', 'S', "/p/lib/Util.qps"},   // 8 a source of category S
    });
    const ProjectTree tree = MakeProjectTree(p);
    // This has to be an ASSERT: the loop below indexes tree.Groups by row, and with fewer groups
    // it would read past the end.
    ASSERT_EQ(tree.Groups.size(), 5u);
    const struct {
        const char* group;
        int code;
        Names children;
    } rows[] = {
        {"Defines", kNodeNone, {"Digital Input", "Digital Output", "Analogic Input", "Analogic Output",
                                "Protocol Registers", "Variables", "Constants", "IHM"}},
        {"Files", kNodeFiles, {"Main.qv", "notes.txt", "Util.qps"}},
        {"Screens", kNodeScreens, {"Panel.qfm"}},
        {"Ladder", kNodeLadder, {"Line", "Sub"}},
        {"Documentation", kNodeNone, {"Manual.htm"}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(tree.Groups[i].Text, rows[i].group);
        EXPECT_EQ(tree.Groups[i].Code, rows[i].code) << rows[i].group;
        EXPECT_EQ(Children(tree, rows[i].group), rows[i].children) << rows[i].group;
    }
    // The ladder names follow the order of the Ladder group, main diagram first, and not the order
    // of the entries.
    EXPECT_EQ(tree.LadderNames, (Names{"Line", "Sub"}));
    // Entries carry their index, define tables -1..-8, in the order shown.
    EXPECT_EQ(tree.NodeCodes(), (std::vector<int>{kNodeNone, -1, -2, -3, -4, -5, -6, -7, -8, kNodeFiles, 0, 7, 8,
                                                  kNodeScreens, 2, kNodeLadder, 6, 1, kNodeNone, 5}));
}

TEST(ProjectTree, AnEmptyProjectHasTheGroupsAndTheDefineTables) {
    const ProjectTree tree = MakeProjectTree(VeskProject());
    // Groups count as nodes even when they have no children, so an empty project still has the
    // five groups plus the define tables under the first one.
    EXPECT_EQ(tree.NodeCodes().size(), 5u + kDefineNodeCount);
    EXPECT_TRUE(tree.LadderNames.empty());
}

// The group is told by its picture, not its text. With the second argument true, Files opens even
// though the third is false; with the second false, the third opens Documentation but not Files.
TEST(ProjectTree, OnlyDocumentationOpensForANewEntry) {
    EXPECT_TRUE(ExpandProjectGroup(treeimage::DocumentationGroup, false, true));
    EXPECT_FALSE(ExpandProjectGroup(treeimage::FilesGroup, false, true));
    EXPECT_TRUE(ExpandProjectGroup(treeimage::FilesGroup, true, false));
    EXPECT_FALSE(ExpandProjectGroup(treeimage::DocumentationGroup, false, false));
}

// The kind letter alone does not settle the picture. Kind 'C' gives 1 for "b.CPP" and 2 for "c.c",
// so the extension counts, in capitals too, and kind 'L' gives 14 or 19 by its category. The
// unknown kind 'Z' shares picture 8 with '-'.
TEST(ProjectTree, PicturesByKindLetter) {
    VeskProject p;
    AddEntries(p, {
        {'T', ' ', "/p/a.qv"}, {'C', ' ', "/p/b.CPP"}, {'C', ' ', "/p/c.c"}, {'R', ' ', "/p/d.rc"},
        {'O', ' ', "/p/e.o"}, {'Q', ' ', "/p/f.q"}, {'-', ' ', "/p/g.txt"}, {'Z', ' ', "/p/h.z"},
        {'F', 'D', "/p/Panel.qfm"}, {'L', 'S', "/p/Sub.qld"}, {'L', ' ', "/p/Line.qld"},
    });
    const ProjectTree tree = MakeProjectTree(p);
    EXPECT_EQ(Images(tree), (std::vector<int>{15, 11, 11, 11, 11, 11, 11, 11, 11,  // Defines
                                              16, 13, 1, 2, 3, 6, 7, 8, 8,          // Files, foreign kinds among them
                                              0, 18,                                // Screens
                                              17, 14, 19,                           // Ladder: main, subroutine
                                              11, 8}))                              // Documentation: the screen set again
        << "a screen set of category D shows under Screens and Documentation";
    EXPECT_EQ(Children(tree, "Documentation"), Names{"Panel.qfm"});
    EXPECT_TRUE(HasMainDiagram(p));
}

TEST(ProjectTree, AMissingFileShowsAndSaysSoWhenOpened) {
    // Real files are needed here because the tree looks at the disk: write() creates Here.qv,
    // while file() only forms the path of Gone.qv.
    testing_support::TempDir dir;
    VeskProject p;
    AddEntries(p, {{'T', ' ', dir.write("Here.qv", "")}, {'T', ' ', dir.file("Gone.qv")}});
    const ProjectTree tree = MakeProjectTree(p);
    // Stops the test unless both files are shown, since the lines below index the children
    // directly. Groups[1] is Files, the second group in display order.
    ASSERT_EQ(Children(tree, "Files"), (Names{"Here.qv", "Gone.qv"}));
    EXPECT_FALSE(tree.Groups[1].Children[0].Missing);
    EXPECT_TRUE(tree.Groups[1].Children[1].Missing);
    // Codes 0 and 1 are the entry indexes, so the action is checked against the same two files as
    // the tree.
    EXPECT_FALSE(ProjectNodeAction(p, 0, true).Missing);
    EXPECT_TRUE(ProjectNodeAction(p, 1, true).Missing);
}

TEST(ProjectTree, TheNodeMapCoversTheFirst2000Nodes) {
    VeskProject p;
    // 2100 files push the list past the map's end. A file's position is its index plus 10, so
    // position 1999 holds entry 1989 and the last file would be at 2109.
    for (int i = 0; i < 2100; ++i) p.AddFile("/p/f" + std::to_string(i) + ".qv", false);
    const ProjectTree tree = MakeProjectTree(p);
    const NodeMapArray map = tree.NodeMap();
    // 9 nodes of "Defines", the "Files" group, then the files.
    EXPECT_EQ(NodeCodeAt(map, 9), kNodeFiles);
    EXPECT_EQ(NodeCodeAt(map, 10), 0);
    EXPECT_EQ(NodeCodeAt(map, 1999), 1989);
    // Positions outside the map, beyond the end or negative, read as kNodeNone instead of failing.
    EXPECT_EQ(NodeCodeAt(map, 2000), kNodeNone);
    EXPECT_EQ(NodeCodeAt(map, -1), kNodeNone);
    // The limit belongs to the map only: NodeCodes() still lists all 2113 nodes.
    EXPECT_EQ(tree.NodeCodes().size(), 5u + 8u + 2100u);
    // Position 2050 shows entry 2040, but the map gives kNodeNone for it, so a double click there
    // opens nothing.
    EXPECT_EQ(ProjectNodeAction(p, NodeCodeAt(map, 2050), true).Open, NodeOpen::Nothing);
}

TEST(ProjectTree, ADoubleClickOpensTheEntryInItsWindow) {
    testing_support::TempDir dir;
    // Six entries share this one existing header and differ only in category, so any difference
    // between their rows comes from the category and not from the disk.
    const std::string header = dir.write("defs.h", "");
    VeskProject p;
    AddEntries(p, {{'T', ' ', dir.write("Main.qv", "")}, {'L', ' ', dir.write("Line.qld", "")},
                   {'F', ' ', dir.write("Panel.qfm", "")}, {'Q', ' ', "/p/x.q"}, {'O', ' ', "/p/x.o"},
                   {'-', 'D', dir.write("Manual.htm", "")}, {'H', ' ', header}, {'H', 'L', header},
                   {'H', 'I', header}, {'H', 'I', "defs.h"}, {'H', 'X', header}, {'H', 'D', header},
                   {'H', 'Z', header}, {'H', ' ', ""}, {'T', 'D', dir.write("Notes.htm", "")},
                   {'Z', ' ', dir.write("odd.z", "")}});
    const struct {
        // Only entry 5 is tried both ways: true hands the page to the shell, false opens it in the
        // Code window.
        int code;
        bool switchTab;
        NodeOpen open;
        Window in;  // the window that opens it
        // The targets are compared in order, and they may be filled even when nothing opens, as
        // for entries 9, 12 and 13.
        std::vector<int> targets;
    } rows[] = {
        {0, true, NodeOpen::Window, Window::Code, {kNodeFiles}},
        {1, true, NodeOpen::Window, Window::Ladder, {kNodeFiles, kNodeLadder}},
        {2, true, NodeOpen::Window, Window::Screen, {kNodeScreens}},
        {3, true, NodeOpen::Nothing, Window::None, {}},
        {4, true, NodeOpen::Nothing, Window::None, {}},
        {5, true, NodeOpen::Shell, Window::None, {}},              // a page of the documentation: the browser
        {5, false, NodeOpen::Window, Window::Code, {kNodeFiles}},    // "Open File" of the pop-up: the Code window
        {6, true, NodeOpen::Window, Window::Code, {kNodeFiles}},     // headers by their category
        {7, true, NodeOpen::Window, Window::Code, {kNodeFiles}},
        {8, true, NodeOpen::Window, Window::Code, {kNodeFiles}},     // a library header by its absolute name...
        {9, true, NodeOpen::Nothing, Window::None, {kNodeFiles}},  // ...not by a relative one
        {10, true, NodeOpen::Window, Window::Code, {kNodeFiles}},
        {11, true, NodeOpen::Window, Window::Code, {kNodeFiles}},
        {12, true, NodeOpen::Nothing, Window::None, {kNodeFiles}},
        {13, true, NodeOpen::Nothing, Window::None, {kNodeFiles}},
        {14, true, NodeOpen::Shell, Window::None, {}},             // a QV file as documentation, named ".htm"
        {15, true, NodeOpen::Window, Window::Code, {kNodeFiles}},    // an unknown kind letter
        {kNodeLadder, true, NodeOpen::Target, Window::None, {kNodeLadder}},
        {-3, true, NodeOpen::Target, Window::None, {-3}},
        {kNodeNone, true, NodeOpen::Nothing, Window::None, {}},
    };
    for (const auto& r : rows) {
        const NodeAction a = ProjectNodeAction(p, r.code, r.switchTab);
        EXPECT_EQ(a.Open, r.open) << r.code;
        // OpensIn is checked only when a window opens; in the other rows Window::None merely fills
        // the column.
        if (r.open == NodeOpen::Window) EXPECT_EQ(a.OpensIn, r.in) << r.code;
        EXPECT_EQ(a.Targets, r.targets) << r.code;
        // Holds for "/p/x.q", "/p/x.o" and the relative "defs.h" as well: an entry that opens
        // nothing is not reported as missing.
        EXPECT_FALSE(a.Missing) << r.code;
    }
}

// The browser is offered for ".HTM" and ".html", whatever the case, but it is the default only for
// the page of category D, which also loses the external item.
TEST(ProjectTree, ThePopUpMenuForANode) {
    VeskProject p;
    AddEntries(p, {{'T', ' ', "/p/Main.qv"}, {'-', ' ', "/p/page.HTM"}, {'-', 'D', "/p/Guide.html"},
                   {'-', 'D', "/p/notes.txt"}});
    const struct {
        int code;
        const char* text;
        bool file, external, browser, browserDefault;
    } rows[] = {
        {0, "Main.qv", true, true, false, false},
        {1, "page.HTM", true, true, true, false},
        {2, " Guide.html ", true, false, true, true},
        {3, "notes.txt", true, true, false, false},
        // The entry's file decides, not the text the node shows.
        {1, "page", true, true, true, false},
        {3, "notes.html", true, true, false, false},
        {kNodeFiles, "Files", false, false, false, false},
        {-1, "Digital Input", false, false, false, false},
    };
    for (const auto& r : rows) {
        const ProjectPopupItems items = ProjectPopupFor(p, r.code, r.text);
        EXPECT_EQ(items.FileNode, r.file) << r.text;
        EXPECT_EQ(items.OpenExternal, r.external) << r.text;
        EXPECT_EQ(items.ViewInBrowser, r.browser) << r.text;
        EXPECT_EQ(items.BrowserIsDefault, r.browserDefault) << r.text;
        // The caption takes the node's text unchanged, so the spaces around " Guide.html " stay in
        // it. It is not checked for groups and define tables.
        if (r.file) {
            EXPECT_EQ(items.OpenCaption, std::string("Open File ") + r.text);
        }
    }
}

// The second argument is the node's position and the third its code. Position 0 stands for the
// project itself, so its code is kNodeNone.
TEST(ProjectTree, ThePathHint) {
    VeskProject p;
    AddEntries(p, {{'T', ' ', "/p/Main.qv"}});
    p.OutputName = "/tmp/qelmo-1/Project1.hex";
    // The output name is cut down to its bare stem, without folder or ".hex". Once FileName is set
    // it wins, and is shown with its full path.
    EXPECT_EQ(NodeHintText(p, 0, kNodeNone), "Project1") << "a project never saved: its output name";
    p.FileName = "/p/Mixer.qpj";
    EXPECT_EQ(NodeHintText(p, 0, kNodeNone), "/p/Mixer.qpj");
    EXPECT_EQ(NodeHintText(p, 10, 0), "/p/Main.qv");
    // Groups and define tables have no file behind them, so their hint is empty. Position 3 with
    // code -3 matches the tree, where the define tables follow the first group.
    EXPECT_EQ(NodeHintText(p, 9, kNodeFiles), "");
    EXPECT_EQ(NodeHintText(p, 3, -3), "");
}

// The path comes back unchanged when it is absolute and the file exists; otherwise the result is
// an empty string.
TEST(ProjectTree, ExistingAbsolutePath) {
    testing_support::TempDir dir;
    const std::string file = dir.write("x.h", "");
    EXPECT_EQ(ExistingAbsolutePath(file), file);
    EXPECT_EQ(ExistingAbsolutePath(dir.file("none.h")), "");
    // The bare name of the file just written is refused because it is relative, in line with the
    // library header "defs.h" that a double click does not open.
    EXPECT_EQ(ExistingAbsolutePath("x.h"), "");
    EXPECT_EQ(ExistingAbsolutePath("C:\\inc\\x.h"), "") << "a drive letter names nothing here";
    EXPECT_EQ(ExistingAbsolutePath(""), "");
}

}  // namespace
}  // namespace qelmo

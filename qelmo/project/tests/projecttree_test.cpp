// The project manager's tree: which group shows each entry, in what order,
// the ladder names it gives the project, and what a double click opens.
#include "qelmo/project/projecttree.h"

#include <gtest/gtest.h>

#include <tuple>

#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

using Names = std::vector<std::string>;

// Entries given as kind, category and name.
void AddEntries(VeskProject& p, const std::vector<std::tuple<char, char, std::string>>& entries) {
    for (const auto& [kind, category, name] : entries)
        p.Entries.push_back(MakeProjectEntry(kind, "20000101120000", category, '0', name));
}

Names Children(const ProjectTree& tree, const std::string& group) {
    Names names;
    for (const ProjectTreeNode& g : tree.Groups)
        if (g.Text == group)
            for (const ProjectTreeNode& c : g.Children) names.push_back(c.Text);
    return names;
}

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
    EXPECT_EQ(tree.LadderNames, (Names{"Line", "Sub"}));
    // Entries carry their index, define tables -1..-8, in the order shown.
    EXPECT_EQ(tree.NodeCodes(), (std::vector<int>{kNodeNone, -1, -2, -3, -4, -5, -6, -7, -8, kNodeFiles, 0, 7, 8,
                                                  kNodeScreens, 2, kNodeLadder, 6, 1, kNodeNone, 5}));
}

TEST(ProjectTree, AnEmptyProjectHasTheGroupsAndTheDefineTables) {
    const ProjectTree tree = MakeProjectTree(VeskProject());
    EXPECT_EQ(tree.NodeCodes().size(), 5u + kDefineNodeCount);
    EXPECT_TRUE(tree.LadderNames.empty());
}

TEST(ProjectTree, OnlyDocumentationOpensForANewEntry) {
    EXPECT_TRUE(ExpandProjectGroup("Documentation", false, true));
    EXPECT_FALSE(ExpandProjectGroup("Files", false, true));
    EXPECT_TRUE(ExpandProjectGroup("Files", true, false));
    EXPECT_FALSE(ExpandProjectGroup("Documentation", false, false));
}

TEST(ProjectTree, ADoubleClickOpensTheEntryInItsWindow) {
    VeskProject p;
    AddEntries(p, {{'T', ' ', "/p/Main.qv"}, {'L', ' ', "/p/Line.qld"}, {'F', ' ', "/p/Panel.qfm"},
                   {'Q', ' ', "/p/x.q"}, {'O', ' ', "/p/x.o"}, {'-', 'D', "/p/Manual.htm"}});
    const struct {
        int code;
        NodeOpen open;
        std::vector<int> targets;
    } rows[] = {
        {0, NodeOpen::Code, {kNodeFiles}},
        {1, NodeOpen::Ladder, {kNodeFiles, kNodeLadder}},
        {2, NodeOpen::Screen, {kNodeScreens}},
        {3, NodeOpen::Nothing, {}},
        {4, NodeOpen::Nothing, {}},
        {5, NodeOpen::Code, {kNodeFiles}},
        {kNodeLadder, NodeOpen::Target, {kNodeLadder}},
        {-3, NodeOpen::Target, {-3}},
        {kNodeNone, NodeOpen::Nothing, {}},
    };
    for (const auto& r : rows) {
        const NodeAction a = ProjectNodeAction(p, r.code);
        EXPECT_EQ(a.Open, r.open) << r.code;
        EXPECT_EQ(a.Targets, r.targets) << r.code;
    }
}

}  // namespace
}  // namespace qelmo

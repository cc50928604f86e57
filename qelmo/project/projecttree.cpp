#include "qelmo/project/projecttree.h"

#include "platform/path.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

constexpr const char* kDefineNodes[kDefineNodeCount] = {
    "Digital Input", "Digital Output", "Analogic Input", "Analogic Output",
    "Protocol Registers", "Variables", "Constants", "IHM"};

// The groups in the order of the tree and which entries each takes.
struct GroupRow {
    const char* text;
    int code;
    bool (*takes)(const VeskProject&, int entry);
};

bool IsSourceFile(const VeskProject& p, int i) {
    const char kind = p.GetFileKindAt(i), cat = p.GetFileCategory(i);
    return kind != 'H' && kind != 'L' && kind != 'F' && cat != 'X' && cat != 'D';
}
bool IsScreen(const VeskProject& p, int i) { return p.GetFileKindAt(i) == 'F'; }
bool IsDocumentation(const VeskProject& p, int i) { return p.GetFileCategory(i) == 'D'; }

constexpr GroupRow kGroups[] = {
    {"Defines", kNodeNone, nullptr},
    {"Files", kNodeFiles, IsSourceFile},
    {"Screens", kNodeScreens, IsScreen},
    {"Ladder", kNodeLadder, nullptr},
    {"Documentation", kNodeNone, IsDocumentation},
};

ProjectTreeNode FileNode(const VeskProject& p, int i, bool withExtension) {
    std::string name = platform::path::fileName(p.GetFileName(i));
    if (!withExtension) name = platform::path::baseName(name);
    return {name, i, TreeNodeKind::File, {}};
}

void AddCodes(const ProjectTreeNode& node, std::vector<int>& codes) {
    codes.push_back(node.Code);
    for (const ProjectTreeNode& child : node.Children) AddCodes(child, codes);
}

}  // namespace

std::vector<int> ProjectTree::NodeCodes() const {
    std::vector<int> codes;
    for (const ProjectTreeNode& g : Groups) AddCodes(g, codes);
    return codes;
}

ProjectTree MakeProjectTree(const VeskProject& project) {
    ProjectTree tree;
    for (const GroupRow& row : kGroups) {
        ProjectTreeNode group{row.text, row.code, TreeNodeKind::Group, {}};
        if (row.code == kNodeNone && !row.takes) {
            for (int k = 0; k < kDefineNodeCount; ++k)
                group.Children.push_back({kDefineNodes[k], -(k + 1), TreeNodeKind::DefineTable, {}});
        } else if (row.code == kNodeLadder) {
            // The main diagrams first, then the subroutines ('S').
            for (bool subroutine : {false, true})
                for (int i = 0; i < project.EntryCount(); ++i)
                    if (project.GetFileKindAt(i) == 'L' && (project.GetFileCategory(i) == 'S') == subroutine) {
                        group.Children.push_back(FileNode(project, i, false));
                        tree.LadderNames.push_back(group.Children.back().Text);
                    }
        } else {
            for (int i = 0; i < project.EntryCount(); ++i)
                if (row.takes(project, i)) group.Children.push_back(FileNode(project, i, true));
        }
        tree.Groups.push_back(std::move(group));
    }
    return tree;
}

bool ExpandProjectGroup(const std::string& group, bool wasExpanded, bool documentationAdded) {
    return wasExpanded || (group == "Documentation" && documentationAdded);
}

NodeAction ProjectNodeAction(const VeskProject& project, int code) {
    if (code < 0) return code == kNodeNone ? NodeAction{} : NodeAction{NodeOpen::Target, {code}};
    switch (project.GetFileKindAt(code)) {
        case 'L': return {NodeOpen::Ladder, {kNodeFiles, kNodeLadder}};
        case 'F': return {NodeOpen::Screen, {kNodeScreens}};
        case 'Q':
        case 'O': return {};
        default: return {NodeOpen::Code, {kNodeFiles}};
    }
}

}  // namespace qelmo

// The project manager's tree: the five groups ("Defines", "Files",
// "Screens", "Ladder", "Documentation") and the nodes each holds, by the
// kinds and categories of the project's entries, and what a double click on
// a node opens. Each node carries its code: an entry's index, the negative
// code of a define table or of a window's group, or kNodeNone. The main
// window's tree view only shows this.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

class VeskProject;

// Codes of the nodes that are not entries.
inline constexpr int kNodeNone = -2000;     // "Defines", "Documentation"
inline constexpr int kNodeFiles = -1999;    // the Code window's group
inline constexpr int kNodeLadder = -1998;   // the Ladder window's group
inline constexpr int kNodeScreens = -1997;  // the Screen window's group
// The define tables' nodes are -1 ("Digital Input") to -8 ("IHM").
inline constexpr int kDefineNodeCount = 8;

enum class TreeNodeKind { Group, DefineTable, File };

struct ProjectTreeNode {
    std::string Text;
    int Code = kNodeNone;
    TreeNodeKind Kind = TreeNodeKind::File;
    std::vector<ProjectTreeNode> Children;
    bool operator==(const ProjectTreeNode&) const = default;
};

struct ProjectTree {
    std::vector<ProjectTreeNode> Groups;
    // The ladder diagrams as the tree names them (the main diagram first),
    // which the project keeps as its `LadderNames`.
    std::vector<std::string> LadderNames;
    // The codes of all nodes in the order the tree shows them.
    std::vector<int> NodeCodes() const;
};

// The tree of the project's entries: "Files" the source files (no screens,
// ladder diagrams, headers, excluded or documentation entries), "Screens"
// the screens, "Ladder" the main diagrams then the subroutine diagrams
// (without extension), "Documentation" the documentation entries.
ProjectTree MakeProjectTree(const VeskProject& project);

// Whether a group shows expanded: as it was before, and "Documentation"
// also when a documentation entry was just added.
bool ExpandProjectGroup(const std::string& group, bool wasExpanded, bool documentationAdded);

// What a double click on a node opens: a window's group or a define table
// (`ShowTarget` with the code), or an entry in its window.
enum class NodeOpen { Nothing, Target, Code, Ladder, Screen };
struct NodeAction {
    NodeOpen Open = NodeOpen::Nothing;
    // The groups shown afterwards, in order.
    std::vector<int> Targets;
};
NodeAction ProjectNodeAction(const VeskProject& project, int code);

}  // namespace qelmo

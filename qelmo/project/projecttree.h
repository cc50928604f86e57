// The project manager's tree: the five groups ("Defines", "Files",
// "Screens", "Ladder", "Documentation") and the nodes each holds, by the
// kinds and categories of the project's entries, with the picture of each
// node and the main window's `NodeMap` (the code of each node by its
// position counting every node from the top). A code is an entry's index,
// the negative code of a define table or of a window's group, or kNodeNone.
// Also what a double click on a node opens, how the tree's pop-up menu shows
// for a node, and the path hint. The main window's tree view only shows this.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qelmo {

class VeskProject;
enum class Window;  // qelmo/project/window.h

// Codes of the nodes that are not entries.
inline constexpr int kNodeNone = -2000;     // "Defines", "Documentation", nodes past the map
inline constexpr int kNodeFiles = -1999;    // the Code window's group
inline constexpr int kNodeLadder = -1998;   // the Ladder window's group
inline constexpr int kNodeScreens = -1997;  // the Screen window's group
// The define tables' nodes are -1 ("Digital Input") to -8 ("IHM").
inline constexpr int kDefineNodeCount = 8;
// `NodeMap` covers the first 2000 nodes; the nodes after them have no code.
inline constexpr int kNodeMapSize = 2000;
using NodeMapArray = std::array<int, kNodeMapSize>;

// The pictures of the tree (indexes of the main window's `ImageList1`).
namespace treeimage {
inline constexpr int ScreensGroup = 0;
inline constexpr int CppSource = 1;      // 'C' with ".cpp"
inline constexpr int CSource = 2;        // any other 'C'
inline constexpr int Resource = 3;       // 'R'
inline constexpr int Object = 6;         // 'O'
inline constexpr int Query = 7;          // 'Q'
inline constexpr int OtherFile = 8;      // any other kind; documentation files
inline constexpr int DefineTable = 11;   // a define table; also "Documentation"
inline constexpr int DocumentationGroup = 11;
inline constexpr int TextSource = 13;    // 'T'
inline constexpr int MainDiagram = 14;
inline constexpr int DefinesGroup = 15;
inline constexpr int FilesGroup = 16;
inline constexpr int LadderGroup = 17;
inline constexpr int ScreenSet = 18;
inline constexpr int SubroutineDiagram = 19;
inline constexpr int Count = 20;
}  // namespace treeimage

enum class TreeNodeKind { Group, DefineTable, File };

struct ProjectTreeNode {
    std::string Text;
    int Code = kNodeNone;
    int Image = treeimage::OtherFile;
    TreeNodeKind Kind = TreeNodeKind::File;
    bool Missing = false;  // a file node whose file is not there
    std::vector<ProjectTreeNode> Children;
    bool operator==(const ProjectTreeNode&) const = default;
};

struct ProjectTree {
    std::vector<ProjectTreeNode> Groups;
    // The ladder diagrams as the tree names them (the main diagrams first),
    // which the project keeps as its `LadderNames`.
    std::vector<std::string> LadderNames;
    // The codes of all nodes in the order the tree shows them.
    std::vector<int> NodeCodes() const;
    // `NodeMap`: those codes for the first kNodeMapSize nodes, kNodeNone after.
    NodeMapArray NodeMap() const;
};

// The tree of the project's entries: "Files" the source files (no screens,
// ladder diagrams, headers, excluded or documentation entries), "Screens"
// the screens, "Ladder" the main diagrams then the subroutine diagrams
// (without extension), "Documentation" the documentation entries.
ProjectTree MakeProjectTree(const VeskProject& project);

// A main diagram (a ladder entry not of category 'S') exists: the menus
// then offer only new subroutine diagrams.
bool HasMainDiagram(const VeskProject& project);

// The code of the node at an absolute index: kNodeNone past the map.
int NodeCodeAt(const NodeMapArray& map, int index);

// Whether the group with picture `groupImage` shows expanded: as it was
// before, and "Documentation" also when a documentation entry was just added.
bool ExpandProjectGroup(int groupImage, bool wasExpanded, bool documentationAdded);

// What a double click on a node opens: a window's group or a define table
// (`ShowNodeTarget` with the code), an entry in its window, or a page in the
// desktop's browser. `switchTab` is set when the user clicked (not for the
// pop-up's "Open File").
enum class NodeOpen { Nothing, Target, Window, Shell };
struct NodeAction {
    NodeOpen Open = NodeOpen::Nothing;
    // The window that opens the entry (NodeOpen::Window); None ({}) for another action.
    Window OpensIn{};
    // The file to open is not there: the main window says so instead.
    bool Missing = false;
    // The groups shown afterwards, in order.
    std::vector<int> Targets;
};
NodeAction ProjectNodeAction(const VeskProject& project, int code, bool switchTab);

// How the tree's pop-up menu shows for the file node of entry `code` (any
// other node when negative): its text, `nodeText`, goes into the caption
// only; whether a web page is offered to the browser goes by the entry's file.
struct ProjectPopupItems {
    bool FileNode = false;        // "Open File", "Open External", "File Info", "Remove File"
    std::string OpenCaption;      // "Open File " and the node's text
    bool OpenExternal = false;
    bool ViewInBrowser = false;
    bool BrowserIsDefault = false;  // else "Open File" is the default item
};
ProjectPopupItems ProjectPopupFor(const VeskProject& project, int code, const std::string& nodeText);

// The path hint of the node at `index` with `code`: the entry's file name for
// a file node, the project's file (or, never saved, its output name without
// folder and extension) for the top node, and "" for any other node.
std::string NodeHintText(const VeskProject& project, int index, int code);

// `ExistingAbsolutePath`: the path itself when it is absolute (a leading
// separator, a drive letter or "\\") and names an existing file; else "".
std::string ExistingAbsolutePath(const std::string& path);

}  // namespace qelmo

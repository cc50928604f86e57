/*
 * Sorts a project's entries into the fixed groups of the tree and tells what a node does on a
 * double click, in the pop-up menu and as a hint. MakeProjectTree fills the groups from the rows
 * of kGroups, NodeMap flattens them into codes by position, and NodeCodeAt turns a position back
 * into a code for the functions below it. An entry's code is its index, so a tree and its map go
 * stale once entries are added, removed or moved.
 */
#include "qelmo/project/projecttree.h"

#include "platform/path.h"
#include "qelmo/project/filekinds.h"
#include "qelmo/project/newfilekinds.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

// The order fixes the codes: position k becomes code -(k + 1), so "Variables" at position 5 has
// code -6. Moving a name would give its node another table's code.
constexpr const char* kDefineNodes[kDefineNodeCount] = {
    "Digital Input", "Digital Output", "Analogic Input", "Analogic Output",
    "Protocol Registers", "Variables", "Constants", "IHM"};

bool FileExists(const std::string& name) {
    return !name.empty() && platform::path::isRegularFile(platform::path::toNative(name));
}

bool IsWebPage(std::string_view name) { return IsWebPageExtension(platform::path::extension(name)); }

// An entry whose file is not there. The screens of a set are written into
// one file, the first screen's, and the files of the others are deleted
// while they stay entries: such a screen is not missing while a file of the
// set is there.
bool EntryMissing(const VeskProject& p, int i) {
    if (FileExists(p.GetFileName(i))) return false;
    const ProjectFileKind& kind = p.KindAt(i);
    if (!kind.Has(kKindOneSet)) return true;
    // Kinds are compared by address, which relies on KindAt giving a reference to one shared
    // object per kind. With screens A, B and C of a set and only A's file on disk, none is
    // missing; once that file goes too, all three are.
    for (int j = 0; j < p.EntryCount(); ++j)
        if (j != i && &p.KindAt(j) == &kind && FileExists(p.GetFileName(j))) return false;
    return true;
}

// The picture of a file node, by its kind.
int KindImageOf(const VeskProject& p, int i) {
    const KindImage& image = p.KindAt(i).image;
    // An empty image.extension means one picture for all files of the kind; testing that first
    // keeps a file without extension from matching it.
    if (image.extension[0] && EqualNoCase(platform::path::extension(p.GetFileName(i)), image.extension))
        return image.imageOfExtension;
    return image.image;
}

// The groups in the order of the tree and which entries each takes.
struct GroupRow {
    const char* text;
    int code;
    int image;
    // Null in the rows that MakeProjectTree fills by branches of its own; for the other rows it
    // calls both functions unchecked, so they must be set.
    bool (*takes)(const VeskProject&, int entry);
    int (*image_of)(const VeskProject&, int entry);
};

// Documentation is chosen by category alone, so 'D' has to be left out here or such an entry could
// appear in two groups.
bool IsSourceFile(const VeskProject& p, int i) {
    const char cat = p.GetFileCategory(i);
    return p.KindAt(i).group == KindGroup::Files && cat != 'X' && cat != 'D';
}
bool IsScreen(const VeskProject& p, int i) { return p.KindAt(i).group == KindGroup::Screens; }
bool IsDiagram(const VeskProject& p, int i) { return p.KindAt(i).group == KindGroup::Ladder; }
bool IsDocumentation(const VeskProject& p, int i) { return p.GetFileCategory(i) == 'D'; }
int DocumentImage(const VeskProject&, int) { return treeimage::OtherFile; }

constexpr GroupRow kGroups[] = {
    {"Defines", kNodeNone, treeimage::DefinesGroup, nullptr, nullptr},
    {"Files", kNodeFiles, treeimage::FilesGroup, IsSourceFile, KindImageOf},
    {"Screens", kNodeScreens, treeimage::ScreensGroup, IsScreen, KindImageOf},
    {"Ladder", kNodeLadder, treeimage::LadderGroup, nullptr, nullptr},
    {"Documentation", kNodeNone, treeimage::DocumentationGroup, IsDocumentation, DocumentImage},
};

ProjectTreeNode FileNode(const VeskProject& p, int i, bool withExtension, int image) {
    const std::string full = p.GetFileName(i);
    std::string name = platform::path::fileName(full);
    if (!withExtension) name = platform::path::baseName(name);
    // Missing is the state of the disk when the tree is built; a file deleted later shows only in
    // a new tree.
    return {name, i, image, TreeNodeKind::File, EntryMissing(p, i), {}};
}

// A parent goes before its children, which gives the positions counted from the top: "Defines" is
// at 0, its tables at 1 to 8 and "Files" at 9.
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

NodeMapArray ProjectTree::NodeMap() const {
    NodeMapArray map;
    map.fill(kNodeNone);
    const std::vector<int> codes = NodeCodes();
    for (size_t i = 0; i < codes.size() && i < map.size(); ++i) map[i] = codes[i];
    return map;
}

ProjectTree MakeProjectTree(const VeskProject& project) {
    ProjectTree tree;
    for (const GroupRow& row : kGroups) {
        ProjectTreeNode group{row.text, row.code, row.image, TreeNodeKind::Group, false, {}};
        // Told by the picture, since "Defines" and "Documentation" share the code kNodeNone.
        if (row.image == treeimage::DefinesGroup) {
            for (int k = 0; k < kDefineNodeCount; ++k)
                group.Children.push_back(
                    {kDefineNodes[k], -(k + 1), treeimage::DefineTable, TreeNodeKind::DefineTable, false, {}});
        } else if (row.code == kNodeLadder) {
            // The main diagrams first, then the subroutines ('S').
            for (bool subroutine : {false, true})
                for (int i = 0; i < project.EntryCount(); ++i)
                    if (IsDiagram(project, i) && (project.GetFileCategory(i) == 'S') == subroutine) {
                        group.Children.push_back(FileNode(
                            project, i, false, subroutine ? treeimage::SubroutineDiagram : treeimage::MainDiagram));
                        // Taken from the node just added, so that LadderNames keeps the order and
                        // the extension-free text of the group's children.
                        tree.LadderNames.push_back(group.Children.back().Text);
                    }
        } else {
            for (int i = 0; i < project.EntryCount(); ++i)
                if (row.takes(project, i)) group.Children.push_back(FileNode(project, i, true, row.image_of(project, i)));
        }
        tree.Groups.push_back(std::move(group));
    }
    return tree;
}

bool HasMainDiagram(const VeskProject& project) {
    for (int i = 0; i < project.EntryCount(); ++i)
        if (IsDiagram(project, i) && project.GetFileCategory(i) != 'S') return true;
    return false;
}

int NodeCodeAt(const NodeMapArray& map, int index) {
    // The index is tested while still signed: -1 turned into size_t would be a huge position.
    return index >= 0 && index < kNodeMapSize ? map[size_t(index)] : kNodeNone;
}

bool ExpandProjectGroup(int groupImage, bool wasExpanded, bool documentationAdded) {
    return wasExpanded || (groupImage == treeimage::DocumentationGroup && documentationAdded);
}

NodeAction ProjectNodeAction(const VeskProject& project, int code, bool switchTab) {
    // Negative codes are settled before InRange is asked: -3 or kNodeFiles becomes a Target with
    // that code, while kNodeNone does nothing.
    if (code < 0) return code == kNodeNone ? NodeAction{} : NodeAction{NodeOpen::Target, Window::None, false, {code}};
    if (!project.InRange(code)) return {};
    const std::string name = project.GetFileName(code);
    const char category = project.GetFileCategory(code);
    const ProjectFileKind& kind = project.KindAt(code);
    if (kind.window == Window::None) return {};
    const ChildWindowRow& row = RowOfWindow(kind.window);
    NodeAction a{NodeOpen::Window, kind.window, false, {row.treeNode}};
    // A group shown before the window's own leaves the window's tab in front.
    if (row.groupShownFirst != kNodeNone) a.Targets.insert(a.Targets.begin(), row.groupShownFirst);
    if (kind.Has(kKindHeader)) {
        // A header opens by its category: a library header only by an absolute name.
        const bool opens = category == 'I' ? platform::path::isAbsolute(name)
                                           : (category == ' ' || category == 'L' || category == 'X' || category == 'D') &&
                                                 !name.empty();
        if (!opens) a.Open = NodeOpen::Nothing;
    } else if (switchTab && kind.makes == FileKindAction::Text && category == 'D' && IsWebPage(name)) {
        // A page of the documentation goes to the browser.
        a = {NodeOpen::Shell, Window::None, false, {}};
    }
    // Set last, once Open has its final value, so that an entry that opens nothing is not reported
    // as missing.
    a.Missing = a.Open != NodeOpen::Nothing && EntryMissing(project, code);
    return a;
}

ProjectPopupItems ProjectPopupFor(const VeskProject& project, int code, const std::string& nodeText) {
    ProjectPopupItems items;
    if (code < 0) return items;
    items.FileNode = true;
    items.OpenCaption = "Open File " + nodeText;
    items.OpenExternal = true;
    if (IsWebPage(Trimmed(platform::path::fileName(project.GetFileName(code))))) {
        items.ViewInBrowser = true;
        if (project.GetFileCategory(code) == 'D') {
            items.BrowserIsDefault = true;
            items.OpenExternal = false;
        }
    }
    return items;
}

std::string NodeHintText(const VeskProject& project, int index, int code) {
    // Entries are answered first; of the negative codes only position 0, the "Defines" group, gets
    // the project's own name.
    if (code >= 0) return project.GetFileName(code);
    if (index != 0) return {};
    if (!project.FileName.empty()) return project.FileName;
    return platform::path::baseName(platform::path::fileName(project.OutputName));
}

std::string ExistingAbsolutePath(const std::string& path) {
    // A relative path is refused before the disk is asked, so the answer does not depend on the
    // current folder. The path comes back as given, not in native form.
    return platform::path::isAbsolute(path) && FileExists(path) ? path : std::string();
}

}  // namespace qelmo

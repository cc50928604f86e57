// TMainForm: the project tree (its nodes, pictures, pop-up menu and path
// hint), the New File and Add File menus, and the project commands. The
// rules are the project's (projecttree.h, membership.h, newfilekinds.h,
// projectcommands.h); this file turns widgets into calls of them.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/editor/synqvwords.h"
#include "qelmo/project/defineeditor.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/project/newfilekinds.h"
#include "qelmo/project/projectcommands.h"
#include "qelmo/project/projecttree.h"
#include "qelmo/project/recovery.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/shell/forms/desktopopen.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/mainhosts.h"
#include "qelmo/shell/forms/projectoptionsform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/idestate.h"

namespace qelmo {

// ---- The membership commands' host ---------------------------------------------------------

MessageBoxService& MembershipHostAdapter::Messages() { return frame_.Messages(); }

// Fills the dialog, runs it and gives the accepted name back in `name`; a cancel returns false and
// leaves `name` as the caller had it. The dialog outlives the call, so each setting it needs is
// written anew here.
bool MembershipHostAdapter::AskNewFileName(const std::string& caption, const std::string& proposed, int kind,
                                           const std::string& extension, std::string& name) {
    TNewFile& dialog = *p_.newFile;
    dialog.setWindowTitle(platform::toQString(caption));
    dialog.Kind = kind;
    // Saving copies the new file into the project folder: a file there of
    // the same name (in any case, as the build tools find files) is the
    // user's, and the name is refused while it is typed.
    const std::string folder = ide_.CurrentFolder;
    // The answer is the name of the file in the way, spelled as on disk, or an empty string when
    // the name is free. Typing "pump" with the extension ".abc" while the folder holds "PUMP.ABC"
    // answers "PUMP.ABC". No dot is put between the two, so the extension has to bring its own.
    dialog.InFolder = [folder, extension](const std::string& typed) -> std::string {
        if (folder.empty() || !platform::path::isDirectory(folder)) return {};
        const std::optional<std::string> found = platform::path::findNoCase(folder, typed + extension);
        return found ? platform::path::fileName(*found) : std::string();
    };
    dialog.Edit_FileName->setText(platform::toQString(proposed));
    const bool named = dialog.Execute(frame_.Dialogs());
    // The check carries this call's folder and extension. Left in place, it would judge the names
    // of a later run that set no check of its own.
    dialog.InFolder = nullptr;
    if (!named) return false;
    name = dialog.LastTested;
    return true;
}

bool MembershipHostAdapter::OpenFilesDialog(const std::string& title, const std::string& filter,
                                            std::vector<std::string>& files) {
    return frame_.Dialogs().OpenFilesDialog(title, filter, 1, true, ProjectDialogFolder(*ide_.Project, ide_.CurrentFolder),
                                            files);
}

void MembershipHostAdapter::ShowNodeTarget(bool switchTab, int code) { p_.project->ShowNodeTarget(switchTab, code); }
void MembershipHostAdapter::RefreshProjectTree() { p_.project->RefreshProjectTree(); }
void MembershipHostAdapter::ExpandDocumentation() { p_.project->ExpandDocumentation(); }
bool MembershipHostAdapter::SaveProjectIfNamed() { return p_.project->SaveProjectIfNamed(); }
void MembershipHostAdapter::ProjectChanged() { p_.parts->Files().ProjectChanged(); }
bool MembershipHostAdapter::CloseDocuments(const std::vector<Document*>& documents) {
    return documents_.Leave(documents, Leaving::One);
}
void MembershipHostAdapter::AddRecentFile(const std::string& path) { p_.project->AddRecentFile(path); }
std::string MembershipHostAdapter::TempFolder() const { return ide_.TempFolder; }
std::string MembershipHostAdapter::CurrentFolder() const { return ide_.CurrentFolder; }

namespace {

// RefreshProjectTree stores the three roles on column 0 of each node. The index counts from 0 over
// groups and children together, which makes it the position in NodeMap as well.
constexpr int kIndexRole = Qt::UserRole;      // a node's absolute index
constexpr int kImageRole = Qt::UserRole + 1;  // its picture
constexpr int kKindRole = Qt::UserRole + 2;   // its TreeNodeKind: a group, a define table or a file

// The pictures of the tree: a coloured tab with a glyph, a folder for a group.
struct TreePicture {
    // MakeTreePictures uses this as the position in the icon vector, so it has to stay below
    // treeimage::Count.
    int image;
    // Drawn as Latin-1 text. With an empty one DrawTreePicture draws lines of writing instead.
    const char* glyph;
    // Needs no alpha byte: a QColor made from a QRgb ignores alpha and comes out opaque.
    QRgb colour;
    bool folder;
};
// The order of the rows is free, as each names its own slot. A treeimage value without a row keeps
// the plain page that MakeTreePictures starts with.
constexpr TreePicture kTreePictures[] = {
    {treeimage::ScreensGroup, "S", 0x2E7D32, true},   {treeimage::CppSource, "C+", 0x1565C0, false},
    {treeimage::CSource, "C", 0x1565C0, false},       {treeimage::Resource, "R", 0x6A1B9A, false},
    {treeimage::Object, "O", 0x616161, false},        {treeimage::Query, "Q", 0x616161, false},
    {treeimage::OtherFile, "", 0x757575, false},      {treeimage::DefineTable, "#", 0x8D6E63, false},
    {treeimage::TextSource, "QV", 0x0D47A1, false},   {treeimage::MainDiagram, "L", 0xC62828, false},
    {treeimage::DefinesGroup, "#", 0x8D6E63, true},   {treeimage::FilesGroup, "QV", 0x0D47A1, true},
    {treeimage::LadderGroup, "L", 0xC62828, true},    {treeimage::ScreenSet, "S", 0x2E7D32, false},
    {treeimage::SubroutineDiagram, "Ls", 0xEF6C00, false},
};

// Paints one 16 by 16 picture in two steps: the shape first, a folder with its tab or a sheet of
// paper, then the glyph or the lines on top of it in the row's colour.
QIcon DrawTreePicture(const TreePicture& p) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor colour(p.colour);
    if (p.folder) {
        g.setBrush(QColor(0xF9, 0xD9, 0x76));
        g.setPen(QColor(0xB0, 0x8A, 0x2E));
        // The half coordinates keep the outline sharp: with antialiasing a one-pixel pen centred
        // on 0.5 covers one whole pixel, while on a whole number it would blur over two.
        g.drawRect(QRectF(0.5, 3.5, 15, 11));
        g.drawRect(QRectF(0.5, 1.5, 6, 2));
    } else {
        g.setBrush(Qt::white);
        g.setPen(QColor(0x70, 0x70, 0x70));
        g.drawRect(QRectF(2.5, 0.5, 11, 15));
    }
    if (*p.glyph) {
        QFont font = g.font();
        // Two letters such as "QV" get 7 pixels so that both fit the width of the sheet; a single
        // one such as "S" can take 9.
        font.setPixelSize(std::strlen(p.glyph) > 1 ? 7 : 9);
        font.setBold(true);
        g.setFont(font);
        g.setPen(colour);
        // On a folder the text box starts at 4 and is 11 high, so the glyph is centred on the body
        // below the tab; on a sheet it starts at 1 and is 15 high.
        g.drawText(QRect(0, p.folder ? 4 : 1, 16, p.folder ? 11 : 15), Qt::AlignCenter, QString::fromLatin1(p.glyph));
    } else {
        g.setPen(colour);
        // Three lines, at y 4, 7 and 10; the next step, 13, is past the limit.
        for (int y = 4; y <= 12; y += 3) g.drawLine(5, y, 11, y);
    }
    return QIcon(pm);
}

std::vector<QIcon> MakeTreePictures() {
    // Fills every slot with the grey lined page first, so that a value missing from kTreePictures
    // still has an icon.
    std::vector<QIcon> icons(treeimage::Count, DrawTreePicture({0, "", 0x757575, false}));
    for (const TreePicture& p : kTreePictures) icons[size_t(p.image)] = DrawTreePicture(p);
    return icons;
}

// Every node in the order the tree shows them, expanded or not.
void CollectNodes(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& nodes) {
    // The parent goes in before its children. RefreshProjectTree numbers the nodes in this same
    // order, and the two have to change together.
    nodes.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) CollectNodes(item->child(i), nodes);
}

// A node's position in this list equals its kIndexRole. FindTreeGroup returns such a position, and
// RemoveProjectFile looks up a node's text by one.
std::vector<QTreeWidgetItem*> AllNodes(const QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectNodes(tree->topLevelItem(i), nodes);
    return nodes;
}

// Null gives 0, which is also the index of the first node, so a caller that must tell them apart
// tests the item first.
int IndexOf(const QTreeWidgetItem* item) { return item ? item->data(0, kIndexRole).toInt() : 0; }

// The project tree's keys and mouse: Delete removes the selected file, the
// mouse shows the path hint, and a right click selects the node under it.
class ProjectTreeEvents : public QObject {
public:
    // The form is the parent, so the filter lives as long as the form that its callbacks work on.
    ProjectTreeEvents(TMainForm& form, std::function<void(const QPoint&)> move, std::function<void()> leave,
                      std::function<void()> remove)
        : QObject(&form), move_(std::move(move)), leave_(std::move(leave)), remove_(std::move(remove)) {}

protected:
    // One filter serves two widgets: the viewport, which gets the mouse moves, and the tree, which
    // gets the keys. A move's position is in viewport coordinates, as the itemAt call in
    // ShowNodeHintAt needs it.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseMove: move_(static_cast<QMouseEvent*>(e)->position().toPoint()); break;
            case QEvent::Leave: leave_(); break;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
                    remove_();
                    // Delete ends here, so the tree does not handle it as well; the other events
                    // go on to their widget.
                    return true;
                }
                break;
            default: break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(const QPoint&)> move_;
    std::function<void()> leave_;
    std::function<void()> remove_;
};

}  // namespace

// ---- Wiring ------------------------------------------------------------------------------------

void TMainForm::WireProjectTree() {
    // Needed before the first RefreshProjectTree, which takes its icons from here with a checked
    // at() and would throw on an empty list.
    ImageList1 = MakeTreePictures();
    connect(ProjectTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedNode(true); });
    connect(ProjectTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click on empty space keeps the current item, and the menu is then prepared for
        // that one. This has to come before PrepareProjectTreeMenu, which reads the current item.
        if (QTreeWidgetItem* item = ProjectTreeView->itemAt(at)) ProjectTreeView->setCurrentItem(item);
        PrepareProjectTreeMenu();
        Menu(MenuId::ProjectViewPopup)->popup(ProjectTreeView->viewport()->mapToGlobal(at));
    });
    auto* events = new ProjectTreeEvents(
        *this, [this](const QPoint& at) { ShowNodeHintAt(at); },
        [this] {
            // -1 stands for no node under the mouse. Tree and viewport both report Leave through
            // the same filter, and the test lets only the first of them hide the hint.
            if (lastHintedNode_ != -1) {
                lastHintedNode_ = -1;
                HideNodeHint();
            }
        },
        [this] { RemoveProjectFile(); });
    // Without tracking Qt reports moves only while a mouse button is held down, and the hint would
    // not follow the pointer.
    ProjectTreeView->viewport()->setMouseTracking(true);
    ProjectTreeView->viewport()->installEventFilter(events);
    ProjectTreeView->installEventFilter(events);
    // The ToolTip flag makes the label a window of its own in spite of its parent, which is why
    // ShowNodeHintAt places it in screen coordinates.
    HintWindow = new QLabel(this, Qt::ToolTip);
    HintWindow->setObjectName("HintWindow");
    HintWindow->setFont(font());
    HintWindow->setStyleSheet("background: #FFFFE1; border: 1px solid black; padding-left: 4px;");
    HintWindow->hide();
    // The two drop-down buttons: a click runs the button's own command, the arrow opens its menu.
    for (auto [button, popup] :
         {std::pair{ButtonId::NewFile, MenuId::NewFilePopup}, std::pair{ButtonId::AddFile, MenuId::AddFilePopup}}) {
        ToolButton(button)->setMenu(Menu(popup));
        ToolButton(button)->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// ---- The New File and Add File menus ---------------------------------------------------------

void TMainForm::BuildNewFileMenu() { BuildFileKindMenu(true); }
void TMainForm::BuildAddFileMenu() { BuildFileKindMenu(false); }

// Adds one item per kind read from newfiles.ini. The item's tag is the kind's position in
// NewFileKinds and comes back as the argument of NewFileOfKind or AddFileOfKind. Items are
// appended to what the menu holds, so one call per menu is meant.
void TMainForm::BuildFileKindMenu(bool isNew) {
    const NewFileMenu menu = ReadNewFileKinds(ConfigFolder + "newfiles.ini");
    // Both menus fill this one list from the same file; without the clear the second call would
    // append the kinds again and the list would no longer match the tags.
    NewFileKinds.clear();
    NewFileDefaultExt = menu.DefaultExt;
    NewFileDefaultName = menu.DefaultName;
    QMenu* popup = Menu(isNew ? MenuId::NewFilePopup : MenuId::AddFilePopup);
    for (size_t tag = 0; tag < menu.Kinds.size(); ++tag) {
        NewFileKinds.push_back(menu.Kinds[tag].Extension);
        QAction* item = popup->addAction(platform::toQString(menu.Kinds[tag].Caption));
        // The third kind, tag 2, is named "NewFileKind2" in one menu and "AddFileKind2" in the
        // other.
        item->setObjectName(QString(isNew ? "NewFileKind%1" : "AddFileKind%1").arg(tag));
        item->setData(int(tag));
        ConnectCommand(item, isNew ? CommandId::NewFileOfKind : CommandId::AddFileOfKind, int(tag));
    }
}

// currentSender_ is set while a menu item or button runs its command and is null again afterwards,
// so the flag tells the membership code whether the command came from one of them.
void TMainForm::NewFileOfKind(int kind) { membership_->NewFileOfKind(kind, currentSender_ != nullptr); }

void TMainForm::AddFileOfKind(int kind) { membership_->AddFileOfKind(kind, currentSender_ != nullptr); }

// ---- The tree ------------------------------------------------------------------------------------

int TMainForm::FindTreeGroup(int image) const {
    // The position returned counts all nodes, children included, not just the groups: with two
    // files in the first group, the second group is at 3.
    const std::vector<QTreeWidgetItem*> nodes = AllNodes(ProjectTreeView);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->data(0, kKindRole).toInt() == int(TreeNodeKind::Group) &&
            nodes[i]->data(0, kImageRole).toInt() == image)
            return int(i);
    // No such group, as on the first fill, when the tree is still empty.
    return -1;
}

// Works in a fixed order: make the new tree from the project, note which groups are open, clear
// and refill the widget while numbering the nodes, then set the expansion. Does nothing until both
// the widget and the project exist.
void TMainForm::RefreshProjectTree() {
    if (!ProjectTreeView || !Project) return;
    const ProjectTree tree = MakeProjectTree(*Project);
    // The groups keep their expansion, each found by its picture.
    const std::vector<QTreeWidgetItem*> before = AllNodes(ProjectTreeView);
    // Runs parallel to tree.Groups; a group the old tree lacked counts as closed. It has to be
    // filled before the clear below, which deletes the items that `before` points to.
    std::vector<bool> expanded;
    for (const ProjectTreeNode& group : tree.Groups) {
        const int at = FindTreeGroup(group.Image);
        expanded.push_back(at >= 0 && before[size_t(at)]->isExpanded());
    }
    Project->LadderNames = tree.LadderNames;
    // Taken from the same tree as the indexes given out below. A map from another tree would lead
    // the commands to the wrong files.
    NodeMap = tree.NodeMap();

    // Holds back repainting until the last line, so the emptied tree is not seen.
    ProjectTreeView->setUpdatesEnabled(false);
    ProjectTreeView->clear();
    // Shared by all calls of `add`, so the numbers run on from group to group: a group with two
    // children takes 0, 1 and 2, and the next group is 3.
    int index = 0;
    auto add = [this, &index](QTreeWidgetItem* parent, const ProjectTreeNode& node) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ProjectTreeView);
        item->setText(0, platform::toQString(node.Text));
        item->setIcon(0, ImageList1.at(size_t(node.Image)));
        item->setData(0, kIndexRole, index++);
        item->setData(0, kImageRole, node.Image);
        item->setData(0, kKindRole, int(node.Kind));
        if (node.Missing) {
            item->setForeground(0, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
            item->setToolTip(0, "The file is missing.");
        }
        return item;
    };
    std::vector<QTreeWidgetItem*> groups;
    for (const ProjectTreeNode& group : tree.Groups) {
        groups.push_back(add(nullptr, group));
        for (const ProjectTreeNode& child : group.Children) add(groups.back(), child);
    }
    // One main diagram: once it exists only subroutine diagrams are offered.
    const bool main = HasMainDiagram(*Project);
    for (MenuItem item : {MenuItem::NewLadderMain, MenuItem::AddLadderMain}) Action(item)->setVisible(!main);
    for (MenuItem item : {MenuItem::NewLadderSubroutine, MenuItem::AddLadderSubroutine}) Action(item)->setVisible(main);
    // Comes after the children are in place. ExpandProjectGroup decides from the group's picture,
    // its former state and the request to open the documentation.
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g]->setExpanded(ExpandProjectGroup(tree.Groups[g].Image, expanded[g], ExpandDocumentationGroup));
    // The request holds for one refresh; later ones go by the state the user left the group in.
    ExpandDocumentationGroup = false;
    ProjectTreeView->setUpdatesEnabled(true);
}

void TMainForm::SayNodeOutOfReach(const QString& text) {
    // The 2000 is the length of the NodeMap array, written out in the text, so it has to be
    // changed by hand if the array's size changes.
    messages_->Show("\"" + platform::fromQString(text) +
                        "\" lies beyond the first 2000 nodes of the project tree, which its commands reach.\n"
                        "Open the file with File > Open.",
                    "Project Manager", DialogIcon::Warning);
}

// The way leads from the current item to its index, through NodeMap to a code, and from there to
// the action ProjectNodeAction chooses. `switchTab` is true for a double click and false from the
// pop-up menu.
void TMainForm::OpenSelectedNode(bool switchTab) {
    QTreeWidgetItem* item = ProjectTreeView->currentItem();
    if (!item) return;
    SetStatus(2, "");
    const int index = IndexOf(item);
    // NodeMap has entries 0 to kNodeMapSize - 1, so a node at kNodeMapSize or later has no code to
    // look up.
    if (index >= kNodeMapSize) {
        SayNodeOutOfReach(item->text(0));
        return;
    }
    const int code = NodeCodeAt(NodeMap, index);
    const NodeAction action = ProjectNodeAction(*Project, code, switchTab);
    // A negative code is no project entry, and the project is not asked for its name.
    const std::string name = code >= 0 ? Project->GetFileName(code) : std::string();
    if (action.Missing) {
        messages_->Show("The file " + name + " is missing.", "Load Error", DialogIcon::Error);
    } else {
        switch (action.Open) {
            case NodeOpen::Window: Child(action.OpensIn).OpenFile(name); break;
            case NodeOpen::Shell: OpenInShell(name, code); break;
            // Nothing is opened for these two; a target is shown by the loop at the end.
            case NodeOpen::Target:
            case NodeOpen::Nothing: break;
        }
    }
    // Runs after each of the cases above, the missing file included, and after the opening, so the
    // target is shown last.
    for (int target : action.Targets) ShowNodeTarget(switchTab, target);
}

void TMainForm::PrepareProjectTreeMenu() {
    QTreeWidgetItem* item = ProjectTreeView->currentItem();
    // Holds the node's tree index, not the code looked up on the next line. The menu's commands
    // read it later. 0 stands both for no item and for the first node, so most of them act only
    // above 0.
    SelectedNodeCode = item ? IndexOf(item) : 0;
    const int code = item ? NodeCodeAt(NodeMap, SelectedNodeCode) : kNodeNone;
    const ProjectPopupItems p =
        ProjectPopupFor(*Project, code, item ? platform::fromQString(item->text(0)) : std::string());
    QAction* open = Action(MenuItem::OpenProjectFile);
    QAction* browser = Action(MenuItem::ViewInWebBrowser);
    open->setText(platform::toQString(p.OpenCaption));
    open->setVisible(p.FileNode);
    for (MenuItem item : {MenuItem::OpenSeparator, MenuItem::ProjectFileInfo, MenuItem::PopupRemoveFile})
        Action(item)->setVisible(p.FileNode);
    Action(MenuItem::OpenExternal)->setVisible(p.OpenExternal);
    browser->setVisible(p.ViewInBrowser);
    // Qt shows the default action in bold, which tells the user the preferred way to open this
    // file.
    Menu(MenuId::ProjectViewPopup)->setDefaultAction(p.BrowserIsDefault ? browser : open);
}

// The file node the pop-up opened on; -1 for any other node.
static int PopupEntry(int selectedNodeCode, const std::array<int, 2000>& nodeMap) {
    // 0 is turned away because PrepareProjectTreeMenu stores it when there is no item. For other
    // nodes the code itself may be negative, so callers test the result for 0 or more.
    return selectedNodeCode > 0 ? NodeCodeAt(nodeMap, selectedNodeCode) : -1;
}

void TMainForm::OpenPopupNode() {
    // SelectedNodeCode is only the guard here; what opens is the tree's current item, which the
    // right click set to the same node.
    if (SelectedNodeCode > 0) OpenSelectedNode(false);
}

DesktopOpener& TMainForm::Desktop() {
    // Made on the first call and kept for the later ones.
    if (!desktop_) desktop_ = new DesktopOpener(*messages_, this);
    return *desktop_;
}

void TMainForm::OpenNodeExternally() {
    const int entry = PopupEntry(SelectedNodeCode, NodeMap);
    const std::string name = entry >= 0 ? Project->GetFileName(entry) : std::string();
    if (!name.empty()) Desktop().Open(name, "Open External");
}

void TMainForm::ViewNodeInBrowser() {
    const int entry = PopupEntry(SelectedNodeCode, NodeMap);
    if (entry >= 0) OpenInShell(Project->GetFileName(entry), entry);
}

// The desktop's program reads the file from disk, not from the editor. In states '2' and '3' the
// text of an open tab is therefore written to the file before it is handed over.
void TMainForm::OpenInShell(const std::string& fileName, int entry) {
    // A page still in the temporary folder shows what its tab holds.
    const char state = Project->GetFileState(entry);
    if (state == '2' || state == '3') {
        for (int i = 0; i < TextEditForm->PageCount(); ++i) {
            if (!platform::path::sameFile(TextEditForm->GetFileName(i), fileName)) continue;
            std::string error;
            TFifSynEdit* e = TextEditForm->GetEditor(i);
            // A failed save is reported and the file is opened all the same, with whatever the
            // disk holds. Only a save that worked is passed on to NoteFile.
            if (e && !e->SaveToFile(fileName, error)) messages_->Show(error, "Error", DialogIcon::Error);
            else if (e) documents_->NoteFile(*TextEditForm->TabDocument(i));
            // The first tab with this file settles it, also when it has no editor.
            break;
        }
    }
    Desktop().Open(fileName, "View In Web Browser");
}

void TMainForm::ShowNodeFileInfo() {
    // Unlike PopupEntry this lets index 0 through; a node that is no project entry has a negative
    // code and is turned away on the next line.
    const int entry = SelectedNodeCode >= 0 ? NodeCodeAt(NodeMap, SelectedNodeCode) : -1;
    if (entry < 0) return;
    const QString name = platform::displayText(Project->GetFileName(entry));
    TFileInfoForm info(this);
    info.setObjectName("FileInfoForm");
    info.setWindowTitle(name);
    info.FileNameLabel->setText(name);
    // The two labels are filled only from an open editor tab, so a file that is not open shows
    // just its name.
    info.LinesLabel->clear();
    info.HiliteLabel->clear();
    for (int i = 0; i < TextEditForm->PageCount(); ++i) {
        TFifSynEdit* e = TextEditForm->GetEditor(i);
        if (!e || TextEditForm->GetFileName(i) != Project->GetFileName(entry)) continue;
        info.LinesLabel->setNum(e->TextLineCount());
        info.HiliteLabel->setText(platform::toQString(TextEditForm->HighlighterLanguageName(e)));
        break;
    }
    dialogs_->ExecDialog(info);
}

// ---- The define table editor ------------------------------------------------------------------

void TMainForm::OpenDefineTable(int kind) {
    // This kind is edited through the Screen window, so it leaves before a table is looked up.
    if (kind == defkind::IHM) {
        OpenHMIDefinition();
        return;
    }
    DefineLookups lookups(*Project, nullptr);
    DefineTable* table = nullptr;
    int count = 0;
    std::string prefix;
    // On success `table` points at the project's own table, the one that StoreInto writes to
    // further down. On failure only the kind's name is shown.
    if (!lookups.GetDefineTable(kind, 0, table, count, prefix)) {
        messages_->Show(DefKindName(kind), "OPEN Define", DialogIcon::None);
        return;
    }
    // The rows are edited in the model and reach the project's table through StoreInto, after Ok
    // or from openEdits_. A cancel stores nothing.
    DefineEditorModel model(kind, *table, lookups);
    // The names of the other tables, which the compiler takes as symbols of
    // the same program.
    std::vector<DefineEditorModel::OtherName> others;
    // The position in Defines is the kind itself, which is why it can be compared with `kind` and
    // passed to GetOperandAddressText.
    for (int other = 0; other < int(Project->Defines.size()); ++other) {
        if (other == kind) continue;
        const DefineTable& t = Project->Defines[size_t(other)];
        // Entries count from 1 to Length() inclusive. Those with a blank name are left out.
        for (int i = 1; i <= t.Length(); ++i)
            if (std::string name = Trimmed(DefineLookups::GetDefineEntryName(t, i)); !name.empty())
                others.push_back({name, lookups.GetOperandAddressText(other, i)});
    }
    model.SetOtherNames(std::move(others));
    model.SetLanguageWords([](std::string_view word) { return qvwords::IsLanguageWord(word); });
    TDefineForm form(model, *messages_, this);
    // A termination signal while the table is open: the rows typed into it
    // go into the project's copy as Save would store them.
    openEdits_ = [&](std::vector<std::string>& notes) {
        // Takes in the cell still being typed first, so that the check by Save and the stored rows
        // include it.
        form.TakeOpenEdit();
        // Rows that fail the check are not stored: a note naming the table and the problem is
        // added instead, and the project's table stays as it was.
        if (const std::optional<DefineProblem> problem = model.Save()) {
            notes.push_back(kDefineRowsNotKept + model.Caption() + ": " + problem->text);
            return;
        }
        model.StoreInto(*table);
        files_->ProjectChanged();
    };
    const int answer = dialogs_->ExecDialog(form);
    // The callback holds references to the form, the model and `table`, all local to this call, so
    // it has to go before they do.
    openEdits_ = nullptr;
    if (answer != kAnswerOk) return;
    model.StoreInto(*table);
    // The project holds changes now (its define tables), written with the
    // project file: a close asks about them.
    files_->ProjectChanged();
    // The names the diagram in front shows are drawn again, and its code
    // follows them: saving it is offered too.
    if (Document* diagram = ladder_->TabDocument(ladder_->ActiveTab())) {
        ladder_->Repaint();
        diagram->SetModified(true);
        ladder_->ActivateTab(ladder_->ActiveTab());
    }
    documents_->Changed();
}

// The HMI definition of the screen set open in the Screen window; only a set
// that was read gives one.
void TMainForm::OpenHMIDefinition() {
    if (!screen_->OpenHMIDefinition())
        messages_->Show("None IHM defined yet", "Unable to open", DialogIcon::Information);
}

// ---- The path hint --------------------------------------------------------------------------------

void TMainForm::HideNodeHint() {
    if (HintShown) HintWindow->hide();
    HintShown = false;
    // The timer is shared with the splash window. While SplashForm exists the hint neither stops
    // nor starts it, or the splash would lose its own timing.
    if (!SplashForm) SplashTimer->stop();
}

// Called for each mouse move over the tree. lastHintedNode_ remembers the node under the pointer,
// so work is done only when that node changes.
void TMainForm::ShowNodeHintAt(const QPoint& at) {
    if (!HintWindow || Options->NoShowProjManHints) return;
    QTreeWidgetItem* item = ProjectTreeView->itemAt(at);
    if (!item) {
        if (lastHintedNode_ != -1) {
            lastHintedNode_ = -1;
            HideNodeHint();
        }
        return;
    }
    const int index = IndexOf(item);
    if (index == lastHintedNode_) return;
    // Set before the text is known, so a node without a hint is not looked up again at each move
    // within it.
    lastHintedNode_ = index;
    const std::string text = NodeHintText(*Project, index, NodeCodeAt(NodeMap, index));
    // Hides before the test for an empty text, so moving from a node with a hint to one without
    // takes the old hint away. It also stops the timer, which starts afresh with the new hint.
    HideNodeHint();
    if (text.empty()) return;
    const QString hint = platform::toQString(text);
    const QRect rect = ProjectTreeView->visualItemRect(item);
    // visualItemRect gives viewport coordinates; adding the viewport's corner on the screen turns
    // them into the ones the hint window needs.
    const QPoint origin = ProjectTreeView->viewport()->mapToGlobal(QPoint(0, 0));
    HintWindow->setText(hint);
    // With the viewport at (100, 200) and the item at (20, 32) the hint stands at (128, 248). A
    // text 90 pixels wide makes it 100 wide, which leaves room for the 4 pixels of padding and the
    // border on both sides.
    HintWindow->setGeometry(origin.x() + rect.left() + 8, origin.y() + rect.top() + 16,
                            QFontMetrics(font()).horizontalAdvance(hint) + 10, 16);
    HintWindow->show();
    HintShown = true;
    if (!SplashForm) SplashTimer->start();
}

// ---- Project commands -------------------------------------------------------------------------------

void TMainForm::ShowProjectInfo() {
    // Borrows the file information form: its line count label carries the target here, and the
    // language label is hidden.
    const ProjectInfoTexts texts = ProjectInfoOf(*Project);
    TFileInfoForm info(this);
    info.setObjectName("ProjectInfoForm");
    info.setWindowTitle(platform::displayText(texts.Caption));
    info.FileNameLabel->setText(platform::displayText(texts.FileName));
    info.GroupBox1->setTitle("Project Information");
    info.HiliteLabel->hide();
    info.Label3->hide();
    info.Label2->setText("Target Executable:");
    info.LinesLabel->setText(platform::displayText(texts.Target));
    dialogs_->ExecDialog(info);
}

void TMainForm::EditRunParameters() {
    TGenInfoForm info(this);
    info.SetRunOptionsMode();
    QComboBox* params = info.ParameterComboBox;
    params->clear();
    for (const std::string& p : RunParamsListed(Project->RunParams)) params->addItem(platform::toQString(p));
    // findText gives -1 when the current parameters are not in the list, and then no row is
    // selected. The next line puts the text into the box in either case.
    params->setCurrentIndex(params->findText(platform::toQString(Project->CurrentParams), Qt::MatchExactly));
    params->setEditText(platform::toQString(Project->CurrentParams));
    // A project without a file has no folder to propose, and the form keeps its own default.
    if (!Project->FileName.empty()) info.DefaultWorkDir = platform::path::directoryWithSeparator(Project->FileName);
    info.WorkDirCB->setChecked(!Project->RunWorkDir.empty());
    // An empty RunWorkDir means the default folder: the field shows it but stays locked until the
    // box is checked.
    info.WorkDirEdit->setEnabled(!Project->RunWorkDir.empty());
    info.WorkDirEdit->setText(
        platform::toQString(Project->RunWorkDir.empty() ? info.DefaultWorkDir : Project->RunWorkDir));
    if (dialogs_->ExecDialog(info) != kAnswerOk) return;
    // The state of the check box goes along because the text alone does not tell a chosen folder
    // from the default one shown.
    ApplyRunOptions(*Project, platform::fromQString(params->currentText()), info.WorkDirCB->isChecked(),
                    platform::fromQString(info.WorkDirEdit->text()));
    // The project file keeps them: a close asks about them.
    files_->ProjectChanged();
}

void TMainForm::EditProjectOptions() {
    // The box shows the value in force (a cancelled change does not linger).
    ProjectOptionsForm->SetReopenFiles(ProjectOptionsForm->GetReopenFiles());
    // A choice confirmed is the project's, kept in its file: a close asks about it.
    if (dialogs_->ExecDialog(*ProjectOptionsForm) == kAnswerOk) files_->ProjectChanged();
}

// Rebuild All: every diagram written again with the current code-block
// templates, then the build's Rebuild.
void TMainForm::RebuildAll() {
    // The diagrams (a save may move a new one into the project folder: its
    // entry keeps its index), and those of them this command opens.
    // Those are the entries whose machine text the build makes from the
    // templates, each in the window of its kind.
    std::vector<int> opened;
    for (int i = 0; i < Project->EntryCount(); ++i) {
        const std::string file = Project->GetFileName(i);
        const ProjectFileKind& kind = Project->KindAt(i);
        if (kind.build != KindBuild::Ladder || !kind.Owns(platform::path::extension(file))) continue;
        ChildWindowOps& window = Child(kind.window);
        bool open = false;
        // Asked before OpenFile: afterwards the diagram has a tab in any case, and the user's own
        // tabs could not be told from those opened here.
        for (int t = 0; t < window.TabCount(); ++t) open = open || platform::path::sameFile(window.GetFileName(t), file);
        window.OpenFile(file);
        // Marked as changed although nothing was edited, so that the save below writes it again.
        if (Document* diagram = window.TabDocument(window.ActiveTab())) diagram->SetModified(true);
        if (!open) opened.push_back(i);
    }
    files_->SaveAllFiles();
    // The diagrams this command opened close again (saved, or kept with
    // their changes when a save failed); the user's own tabs stay.
    for (int entry : opened) {
        // The name is asked anew by index, since the save above may have moved the file.
        const std::string file = Project->GetFileName(entry);
        ChildWindowOps& window = Child(Project->KindAt(entry).window);
        for (int t = 0; t < window.TabCount(); ++t) {
            if (!platform::path::sameFile(window.GetFileName(t), file)) continue;
            if (Document* diagram = window.TabDocument(t)) documents_->Leave({diagram}, Leaving::One);
            // Leaving a document can remove its tab and shift those after it, so the loop must not
            // go on with `t`.
            break;
        }
    }
    files_->SaveAllFiles();
    Rebuild();
}

// ---- Membership commands ----------------------------------------------------------------------------

void TMainForm::NewSourceFile() { membership_->NewDefaultFile(currentSender_ != nullptr); }
void TMainForm::AddSourceFiles() { membership_->AddFiles(currentSender_ != nullptr); }
// The character tells NewLadderFile which diagram is wanted: a blank here, 'S' for the subroutine
// command.
void TMainForm::NewLadderFile() { membership_->NewLadderFile(currentSender_ != nullptr, ' '); }
void TMainForm::NewLadderSubroutine() { membership_->NewLadderFile(currentSender_ != nullptr, 'S'); }
void TMainForm::NewScreenFile() { membership_->NewScreenFile(currentSender_ != nullptr); }
void TMainForm::NewDocumentation() { membership_->NewDocumentation(currentSender_ != nullptr); }
void TMainForm::AddDocumentation() { membership_->AddDocumentation(); }
int TMainForm::AddDocumentationFile(const std::string& file) { return membership_->AddDocumentationFile(file); }

void TMainForm::RemoveProjectFile() {
    QTreeWidgetItem* selected = ProjectTreeView->currentItem();
    // Qt keeps a current item even when the selection is cleared; such a node is not taken for the
    // user's choice.
    if (selected && !selected->isSelected()) selected = nullptr;
    // The menus' Remove File acts on the node the pop-up last opened on; the
    // button and the Delete key on the selected node.
    const bool popup = SelectedNodeCode > 0 && currentSender_ && currentSender_ != ToolButton(ButtonId::RemoveFile);
    // The Delete key comes without a sender, so it counts as `popup` false even after the menu was
    // used. A node chosen through the menu needs no selection.
    if (!popup && !selected) {
        // No node to act on: the project's file in front, after the same
        // question, or a word on what to select.
        const Document* front = files_->FrontDocument();
        const int entry = front ? Project->FindFile(front->FileName()) : -1;
        // Both cases without an entry, no document in front and one outside the project, give an
        // entry that is out of range and lead to the message.
        if (Project->InRange(entry)) {
            // After a removal the stored index may belong to another node, so it is reset and a
            // later menu command cannot act on the wrong file.
            if (membership_->RemoveEntry(entry)) SelectedNodeCode = 0;
        } else {
            messages_->Show("Select the file to remove in the project tree.", "Remove File From Project",
                            DialogIcon::Information);
        }
        return;
    }
    const int index = popup ? SelectedNodeCode : IndexOf(selected);
    if (index >= kNodeMapSize) {
        const std::vector<QTreeWidgetItem*> nodes = AllNodes(ProjectTreeView);
        // The stored index may be past the end of a tree that was refilled with fewer nodes; the
        // text is then empty.
        SayNodeOutOfReach(size_t(index) < nodes.size() ? nodes[size_t(index)]->text(0) : QString());
        return;
    }
    const int code = NodeCodeAt(NodeMap, index);
    if (code >= 0 && membership_->RemoveEntry(code)) SelectedNodeCode = 0;
}

// The page's lines end as the editor's do.
static std::string InEditorLineEnds(const TFifSynEdit& e, std::string_view text) {
    // Expects lines ended by a bare "\n": "a\nb" becomes "a\rb" for Mac and "a\r\nb" for Windows.
    // A text that already has "\r\n" would get "\r\r\n" in the Windows case.
    if (e.eolMode() == QsciScintilla::EolUnix) return std::string(text);
    std::string out;
    for (char c : text) {
        if (c == '\n') out += e.eolMode() == QsciScintilla::EolMac ? "\r" : "\r\n";
        else out += c;
    }
    return out;
}

void TMainForm::InsertBasicHtmlPage() {
    // The question comes only when no editor is active; otherwise the page goes straight into the
    // active one. If there is still no editor after a No or a cancelled name, the function ends at
    // the test below.
    if (!TextEditForm->GetActiveEditor() &&
        messages_->MessageBox("Create new html file?", "New", DialogButtons::YesNo, DialogIcon::Question) == kAnswerYes) {
        const int entry = membership_->AskNewSourceFile(currentSender_ != nullptr, ".htm");
        if (entry >= 0) {
            Project->SetFileCategory(entry, 'D');
            // Set before RefreshProjectTree, which uses the request up, so the new file can be
            // seen in its group.
            ExpandDocumentationGroup = true;
        }
        RefreshProjectTree();
    }
    TFifSynEdit* e = TextEditForm->GetActiveEditor();
    if (!e) return;
    // Moves the selection's end to its start, so the page is inserted there and the text that was
    // selected is kept.
    e->SetSelEnd(e->SelStart());
    e->SetSelTextExternal(InEditorLineEnds(*e, kBasicHtmlPage));
    // Reads the caret line and the line count after the insertion; BasicHtmlCaret works out the
    // caret's place from these, so the order matters.
    const CaretPlace caret = BasicHtmlCaret(e->CaretY(), e->LineCount());
    e->SetCaretXY({caret.Column, caret.Line});
}

}  // namespace qelmo

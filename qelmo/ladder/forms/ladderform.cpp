/*
 * Keeps the open diagrams of the Ladder window, one page each, and ties every page to the document
 * registry, the side buttons, the captions and the status panels. A page is an `Entry` in
 * `files_`, which holds name, editor, document and tab text, and its index there must match its
 * index in `LadderPageControl`. Saving and closing go out through the registry, which comes back
 * through `PageDocument`, and that finds its page again by searching `files_`.
 * `LadderPageControlChange` is the common last step that brings the panel, captions and status in
 * line with the page in front. `FileRenamed` uses the same pages to carry a new diagram name into
 * the diagrams that call it.
 */
#include "qelmo/ladder/forms/ladderform.h"

#include "qelmo/ladder/laddercalls.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMetaEnum>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/forms/ladderpanel.h"
#include "qelmo/ladder/laddercalls.h"
#include "qelmo/ladder/ladderpages.h"
#include "qelmo/project/documents.h"

namespace qelmo {

namespace {

// The hourglass while a diagram is read or written.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so the constructor's push needs exactly one pop. Doing
    // that in the destructor keeps the pair whole on an early return or an exception too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

std::string NamePart(const std::string& f) { return platform::path::fileName(f); }

// Makes the name absolute first and normalises the result, so `OpenLadder` compares and stores one
// form of a path however it was typed.
std::string Absolute(const std::string& f) { return platform::path::normalize(platform::path::absolute(f)); }

}  // namespace

QColor LadderWindowHost::MarginColour() const { return QColor(0xF0, 0xF0, 0xF0); }

// A page as the registry lists it, for as long as the page is open: the
// diagram's file, its modified flag, its writer (which says itself why a
// write failed), and its tab, which it closes when it leaves.
class TLadderForm::PageDocument : public Document {
public:
    // Takes only the window and no page number: pages before this one may close, which shifts its
    // place, so each call asks `Index()` afresh.
    explicit PageDocument(TLadderForm& window) : w_(window) {}
    std::string FileName() const override { return w_.GetFileName(Index()); }
    void SetFileName(const std::string& fileName) override {
        // The old name must be taken before the next line overwrites it in the page's entry.
        // `Write` then hands it to the editor, and `Saved` clears it.
        entryBefore_ = FileName();
        w_.SetFileName(Index(), fileName);
    }
    // A page without a file name is called by its tab text, less the modified marks.
    std::string Caption() const override {
        const std::string name = FileName();
        return name.empty() ? w_.GetTabCaption(Index()) : NamePart(name);
    }
    bool IsModified() const override { return w_.IsModified(Index()); }
    void SetModified(bool modified) override {
        const int index = Index();
        w_.SetModified(index, modified);
        w_.UpdateCaption(modified, index);
    }
    // Needs the page to be in `files_`, as the editor is used without a null check. Where the host
    // has no project, an empty local one takes its place for the length of the call.
    WriteResult Write(const std::string& fileName) override {
        BusyCursor busy;
        VeskProject scratch;
        VeskProject* project = w_.host_->Project();
        // The diagram's category is that of the file it was opened as: a
        // Save As renames the project entry only after the write.
        return WriteResult::Of(
            w_.GetEditor(Index())->Editor().WriteLadderFile(project ? *project : scratch, fileName, entryBefore_));
    }
    void WroteOverCopy(const std::string& fileName) override { LadderEditor::DropKeptVersion(fileName); }
    // Gives the diagram's text as it stands in the editor, unsaved edits included. With no editor
    // it returns false and leaves `bytes` as it was.
    bool CopyText(std::string& bytes) override {
        TLadderEditForm* e = w_.GetEditor(Index());
        if (!e) return false;
        VeskProject scratch;
        VeskProject* project = w_.host_->Project();
        bytes = e->Editor().LadderFileText(project ? *project : scratch, FileName());
        return true;
    }
    void Saved(const std::string& nameBefore) override {
        // From here on a plain save passes an empty former name, so the name of one Save As cannot
        // reach a later write.
        entryBefore_.clear();
        // The file holds the diagram as it is now: nothing of it is damaged any more.
        if (TLadderEditForm* e = w_.GetEditor(Index())) e->Editor().Repaired = false;
        w_.PageWritten(Index(), nameBefore);
    }
    Window Holder() const override { return Window::Ladder; }
    void Discard() override {
        // `RemovePage` destroys this very document, so `w_` can't be read after it. The window is
        // held in a local reference for the last call, and nothing of the object may be touched
        // from there on.
        TLadderForm& w = w_;
        w.RemovePage(Index());
        w.LadderPageControlChange();
    }
    bool Reload() override { return w_.ReloadTab(Index()); }
    bool RepairedAtLoad() const override {
        const TLadderEditForm* e = w_.GetEditor(Index());
        return e && e->Editor().Repaired;
    }

private:
    // Its page's place now (a page's editor changes when its file is read again).
    int Index() const {
        // The document is matched by its own address, which holds even when the page's editor or
        // file name is replaced. Once the entry has left `files_` the answer is -1, which the
        // window's getters take as no page.
        for (int i = 0; i < w_.TabCount(); ++i)
            if (w_.files_[size_t(i)].document.get() == this) return i;
        return -1;
    }
    TLadderForm& w_;
    // The name the page had before the name the save now writes it under.
    std::string entryBefore_;
};

int LadderWindowHost::ExecDialog(QDialog& dialog) { return dialog.exec(); }

TLadderForm::TLadderForm(std::unique_ptr<LadderWindowHost> host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
    // The panel must exist before the tab widget's signal is connected below, since
    // `LadderPageControlChange` calls it without a check.
    panel_ = std::make_unique<LadderPanel>(*this);
    setObjectName("LadderForm");
    SetCaption("Ladder");
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    setFont(f);

    SideBarPanel = new QFrame(this);
    SideBarPanel->setObjectName("SideBarPanel");
    // 22 pixels are the 20 of a side button plus the layout's margin of 1 on the left and 1 on the
    // right, so a change to either size has to be made here too.
    SideBarPanel->setFixedWidth(22);
    auto* bar = new QVBoxLayout(SideBarPanel);
    bar->setContentsMargins(1, 2, 1, 2);
    bar->setSpacing(1);
    CloseButton = SideButton("CloseButton", "Hide Diagram", "SP_TitleBarCloseButton");
    RightButton = SideButton("RightButton", "Insert After (Insert)", "SP_ArrowRight");
    LeftButton = SideButton("LeftButton", "Insert Before (Insert)", "SP_ArrowLeft");
    DelRowButton = SideButton("DelRowButton", "Delete Row (-)", "SP_DialogDiscardButton");
    InsRowButton = SideButton("InsRowButton", "Insert Row (+)", "SP_FileDialogNewFolder");
    LabelButton = SideButton("LabelButton", "Insert Label (L ou 8)", "SP_FileDialogDetailedView");
    // The list order is the order from top to bottom. Rules follow the close button and the left
    // button, which sets off the insert pair from the row and label buttons.
    for (QToolButton* b : {CloseButton, RightButton, LeftButton, DelRowButton, InsRowButton, LabelButton}) {
        bar->addWidget(b);
        if (b == CloseButton || b == LeftButton) {
            auto* bevel = new QFrame(SideBarPanel);
            bevel->setFrameShape(QFrame::HLine);
            bar->addWidget(bevel);
        }
    }
    // The stretch takes the spare height, which keeps the buttons together at the top.
    bar->addStretch(1);
    // Insert after the cursor first: the button that names the side is off.
    RightButton->setEnabled(false);
    connect(CloseButton, &QToolButton::clicked, this, &TLadderForm::CloseActiveDiagram);
    connect(RightButton, &QToolButton::clicked, this, &TLadderForm::RightButtonClick);
    connect(LeftButton, &QToolButton::clicked, this, &TLadderForm::LeftButtonClick);
    connect(DelRowButton, &QToolButton::clicked, this, &TLadderForm::DelRowButtonClick);
    connect(InsRowButton, &QToolButton::clicked, this, &TLadderForm::InsRowButtonClick);
    connect(LabelButton, &QToolButton::clicked, this, &TLadderForm::LabelButtonClick);

    LadderPageControl = new QTabWidget(this);
    LadderPageControl->setObjectName("LadderPageControl");
    LadderPageControl->setDocumentMode(true);
    // Qt sends this while a tab is being added or removed as well, so `files_` has to be right
    // before the tab widget is changed.
    connect(LadderPageControl, &QTabWidget::currentChanged, this, [this] { LadderPageControlChange(); });

    LadderTabPopup = new QMenu(this);
    LadderTabPopup->setObjectName("LadderTabPopup");
    LadderTabPopup->addAction("Close", this, &TLadderForm::CloseActiveDiagram)->setObjectName("Close1");
    LadderTabPopup->addSeparator()->setObjectName("N1");
    // A diagram keeps no history of its edits: Undo and Redo are there but
    // disabled, as are the main window's edit commands while this window is
    // in front (it serves none of them).
    for (auto [caption, name] : {std::pair{"Undo", "Undo1"}, std::pair{"Redo", "Redo1"}}) {
        QAction* item = LadderTabPopup->addAction(caption);
        item->setObjectName(name);
        item->setEnabled(false);
    }
    connect(LadderTabPopup, &QMenu::aboutToShow, this, &TLadderForm::LadderTabPopupPopup);
    // With this policy a right click on the tab bar arrives as a signal. Its point is relative to
    // the bar and is mapped to the screen for the menu.
    LadderPageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LadderPageControl->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { LadderTabPopup->popup(LadderPageControl->tabBar()->mapToGlobal(at)); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SideBarPanel);
    layout->addWidget(LadderPageControl, 1);
}

TLadderForm::~TLadderForm() {
    // The editors reach the host while their diagrams go: they go first,
    // without page changes on the way.
    LadderPageControl->blockSignals(true);
    // The entries move to a local list first, so `files_` is already empty while the editors go:
    // `ActiveTab` answers -1 to a call that comes back meanwhile, and no entry with a dead editor
    // can be found.
    std::vector<Entry> pages;
    pages.swap(files_);
    for (Entry& e : pages) {
        e.document.reset();  // leaves the registry while its editor is there
        DeleteEditor(e.editor);
    }
    // Last, because `DeleteEditor` tells the panel about each editor that goes.
    panel_.reset();
}

// The panel hears of it while the editor still exists, so it can let go of the pointer before it
// dangles. Editors are deleted through here and not directly.
void TLadderForm::DeleteEditor(TLadderEditForm* editor) {
    panel_->EditorGoing(editor);
    delete editor;
}

QTableWidget* TLadderForm::PropertyGrid() { return panel_->Grid(); }

void TLadderForm::PaletteButtonClick(LadderTool tool) { panel_->PaletteButtonClick(tool); }

QToolButton* TLadderForm::SideButton(const char* name, const char* hint, const char* icon) {
    auto* b = new QToolButton(SideBarPanel);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(20, 20);
    // The icon comes by its enumerator's name, which Qt's meta-object turns into the number. A
    // name that the Qt in use doesn't know leaves the button without an icon and does no other
    // harm.
    const int pixmap = QStyle::staticMetaObject.indexOfEnumerator("StandardPixmap");
    bool ok = false;
    const int value = QStyle::staticMetaObject.enumerator(pixmap).keyToValue(icon, &ok);
    if (ok) b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(value)));
    return b;
}

// ---- Pages ---------------------------------------------------------------------------------

TLadderEditForm* TLadderForm::GetActiveEditor() const { return GetEditor(ActiveTab()); }

// An index out of range gives null, and that includes the -1 of `ActiveTab` and `IndexOf`, so
// callers pass those straight in and test only the pointer.
TLadderEditForm* TLadderForm::GetEditor(int index) const {
    return index >= 0 && index < TabCount() ? files_[size_t(index)].editor : nullptr;
}

std::string TLadderForm::GetFileName(int tab) const {
    return tab >= 0 && tab < TabCount() ? files_[size_t(tab)].name : std::string();
}

void TLadderForm::SetFileName(int tab, const std::string& fileName) {
    if (tab < 0 || tab >= TabCount()) return;
    files_[size_t(tab)].name = fileName;
}

std::string TLadderForm::GetTabCaption(int index) const {
    if (index < 0 || index >= TabCount()) return {};
    return StripModifiedMarks(files_[size_t(index)].tab);
}

int TLadderForm::ActiveTab() const { return files_.empty() ? -1 : LadderPageControl->currentIndex(); }

// Qt signals a page change only when the index really changes. The call after it refreshes the
// window also when the tab was in front already.
void TLadderForm::ActivateTab(int tab) {
    if (tab < 0 || tab >= TabCount()) return;
    LadderPageControl->setCurrentIndex(tab);
    LadderPageControlChange();
}

bool TLadderForm::IsModified(int tab) const {
    TLadderEditForm* e = GetEditor(tab);
    return e && e->Modified();
}

void TLadderForm::SetModified(int tab, bool modified) {
    if (TLadderEditForm* e = GetEditor(tab)) e->SetModified(modified);
}

// Returns -1 for an editor that has no page, for example one that `ReloadTab` is still filling.
int TLadderForm::IndexOf(const TLadderEditForm* editor) const {
    for (int i = 0; i < TabCount(); ++i)
        if (files_[size_t(i)].editor == editor) return i;
    return -1;
}

void TLadderForm::OpenFile(const std::string& fileName) { OpenLadder(host_->Project(), fileName, -1); }

// Brings the page of a file to the front, or opens one when there is none. A `line` of 0 or more
// also moves the cursor to row 0, column 1 of that line; a negative one leaves the cursor alone.
void TLadderForm::OpenLadder(VeskProject* project, const std::string& fileName, int line) {
    const std::string temp = host_->TempFolder();
    // A file in the temporary folder is also matched by bare name against the tab texts. With /tmp
    // as that folder, opening /tmp/pump finds the page of /work/pump, if its tab reads pump, and
    // opens no second one.
    const bool inTemp = !temp.empty() &&
                        platform::path::directoryWithSeparator(fileName) == platform::path::withSeparator(temp);
    const std::string full = Absolute(fileName);
    // A diagram is found by its exact name: two names that differ in case are two files.
    for (int i = 0; i < TabCount(); ++i) {
        const bool same = platform::path::sameFile(files_[size_t(i)].name, full) ||
                          (inTemp && i < LadderPageControl->count() && GetTabCaption(i) == NamePart(full));
        if (!same) continue;
        host_->ShowWindow();
        LadderPageControl->setCurrentIndex(i);
        files_[size_t(i)].editor->setFocus();
        if (line >= 0) files_[size_t(i)].editor->Editor().GotoPosition(line, 0, 1);
        LadderPageControlChange();
        return;
    }
    // A name that isn't a regular file or isn't a ladder file opens no page and shows no message
    // here; the window is only refreshed.
    if (!platform::path::isRegularFile(full) || !IsLadderFileName(full)) {
        LadderPageControlChange();
        return;
    }
    auto* editor = new TLadderEditForm(*this);
    // The entry goes in before the tab, because `addTab` on an empty tab widget signals a page
    // change at once and the handler reads `files_`. The document lives on the heap, so the
    // registry's reference to it survives when the vector grows.
    files_.push_back({full, editor, std::make_unique<PageDocument>(*this), NamePart(full)});
    host_->Documents().Register(*files_.back().document);
    LadderPageControl->addTab(editor, platform::displayText(files_.back().tab));
    LadderPageControl->setCurrentWidget(editor);
    host_->ShowWindow();
    editor->setFocus();
    {
        BusyCursor busy;
        VeskProject scratch;
        // The result says whether reading altered the diagram. If so, the page starts out modified
        // although the user has done nothing yet.
        const bool changed = editor->Editor().ReadLadderFile(project ? *project : scratch, full);
        editor->SetModified(changed);
        host_->Documents().NoteFile(*files_.back().document);
        host_->SetStatusText(2, " Loaded.");
    }
    // Clears what the page before left in the panel. `UpdateStatusBar`, reached at the end, writes
    // "Mod" again if the reading set the flag.
    host_->SetStatusText(4, "");
    if (line >= 0) editor->Editor().GotoPosition(line, 0, 1);
    LadderPageControlChange();
}

Document* TLadderForm::TabDocument(int tab) {
    return tab >= 0 && tab < TabCount() ? files_[size_t(tab)].document.get() : nullptr;
}

int TLadderForm::SaveTab(int index) {
    Document* page = TabDocument(index);
    if (!page) return kAnswerNo;
    // Read before the save, since a successful save may clear the flag and `PageSaved` needs to
    // know how things stood.
    const bool modified = IsModified(index);
    return PageSaved(index, modified, host_->Documents().Save(*page, false));
}

int TLadderForm::SaveTabAs(int tab, const std::string& fileName) {
    Document* page = TabDocument(tab);
    if (!page) return kAnswerNo;
    // Passes true for the state before, so after a failed write the page's present flag alone
    // decides whether its mark is shown again.
    return PageSaved(tab, true, host_->Documents().SaveAs(*page, fileName));
}

void TLadderForm::PageWritten(int index, const std::string& nameBefore) {
    host_->SetStatusText(2, " Saved.");
    if (index == ActiveTab()) host_->SetStatusText(4, "");
    // Only a save under a new name changes the tab text here, and it is set without a mark. A
    // changed mark under the same name is left to the refresh below.
    if (GetFileName(index) != nameBefore)
        SetTabCaption(index, NamePart(GetFileName(index)));
    // The captions follow the page's file and mark as they are now.
    LadderPageControlChange(false);
}

// Common end of both saves. The refresh passes false so that saving doesn't move the keyboard
// focus, and the registry's answer goes back unchanged.
int TLadderForm::PageSaved(int index, bool modifiedBefore, int answer) {
    if (answer != kAnswerYes && modifiedBefore && IsModified(index)) {
        // Not written (the writer or the copy has said why): the page keeps its edits and its mark.
        UpdateCaption(IsModified(index), index);
    }
    LadderPageControlChange(false);
    return answer;
}

// With no page open there is nothing to ask, and that counts as closed. Otherwise the registry
// decides, and false means that the page stayed.
bool TLadderForm::CloseActive() {
    Document* page = TabDocument(ActiveTab());
    const bool closed = !page || host_->Documents().Leave({page}, Leaving::One);
    LadderPageControlChange();
    return closed;
}

void TLadderForm::RemoveTab(int tab) {
    RemovePage(tab);
    LadderPageControlChange();
}

// Takes the page out without asking about unsaved edits; that is up to the caller. An index out of
// range does nothing.
void TLadderForm::RemovePage(int index) {
    if (index < 0 || index >= TabCount()) return;
    Entry entry = std::move(files_[size_t(index)]);
    entry.document.reset();  // leaves the registry while its editor is there
    // The entry goes before the tab: of pages 0, 1 and 2, removing 1 makes the old 2 the new 1 in
    // `files_`, so a page change signalled by `removeTab` already finds matching indexes.
    files_.erase(files_.begin() + index);
    LadderPageControl->removeTab(index);
    // `removeTab` only takes the widget out of the tab widget and doesn't delete it, so the editor
    // has to be deleted separately.
    DeleteEditor(entry.editor);
}

// Reads the file into a new editor and puts that in the old one's place. The entry and its
// document stay, so the page keeps its registration, and the old editor lives until its cursor has
// been copied.
bool TLadderForm::ReloadTab(int tab) {
    TLadderEditForm* old = GetEditor(tab);
    if (!old) return false;
    const std::string name = files_[size_t(tab)].name;
    auto* editor = new TLadderEditForm(*this);
    VeskProject scratch;
    VeskProject* project = host_->Project();
    editor->SetModified(editor->Editor().ReadLadderFile(project ? *project : scratch, name));
    // The cursor stays where it was (on the first cell when the file has no such place).
    const LadderEditor& before = old->Editor();
    if (!editor->Editor().SelectPosition(before.CursorLine, before.CursorRow, before.CursorCol, false))
        editor->Editor().SelectPosition(0, 0, 1, false);
    const QString caption = LadderPageControl->tabText(tab);
    const int current = LadderPageControl->currentIndex();
    files_[size_t(tab)].editor = editor;
    // Taking out and putting back a tab would signal page changes for a moment in which the tabs
    // and `files_` disagree. The signals stay off until the former index is current again.
    LadderPageControl->blockSignals(true);
    LadderPageControl->removeTab(tab);
    LadderPageControl->insertTab(tab, editor, caption);
    LadderPageControl->setCurrentIndex(current);
    LadderPageControl->blockSignals(false);
    if (old->hasFocus()) editor->setFocus();
    DeleteEditor(old);
    UpdateCaption(editor->Modified(), tab);
    // In front, the window's own caption shows the diagram as read too.
    if (tab == ActiveTab()) LadderPageControlChange(false);
    return true;
}

// ---- Captions and status -------------------------------------------------------------------------

void TLadderForm::UpdateCaption(bool modified, int index) {
    // The main window's tab shows the plain title when no page is open or the page has no file
    // name.
    if (ActiveTab() < 0) {
        host_->SetLadderTabText(" Ladder ");
        return;
    }
    // A negative index stands for the page in front.
    if (index < 0) index = ActiveTab();
    const std::string s = GetFileName(index);
    if (s.empty()) {
        host_->SetLadderTabText(" Ladder ");
        return;
    }
    host_->SetLadderTabText(" Ladder - " + LadderPageCaption(s, modified));
    // While a page is being opened its entry exists before its tab does, hence the check against
    // the tab widget's own count.
    if (index < LadderPageControl->count()) SetTabCaption(index, LadderPageCaption(s, modified));
}

// Sets the stored text and the shown one together. They must not part, as `UpdateStatusBar` looks
// for the mark in the stored one. The index isn't checked here.
void TLadderForm::SetTabCaption(int index, const std::string& text) {
    files_[size_t(index)].tab = text;
    LadderPageControl->setTabText(index, platform::displayText(text));
}

void TLadderForm::SetCaption(const std::string& text) {
    caption_ = text;
    setWindowTitle(platform::displayText(text));
}

void TLadderForm::UpdateCaption(int tab) {
    TLadderEditForm* e = GetEditor(tab);
    UpdateCaption(e && e->Modified(), tab);
}

// Offers to carry a diagram's new name into the project's diagrams that call it. It first counts
// the calls, then asks once, and only after a yes changes anything. The changes are made in open
// pages and not written to the files.
void TLadderForm::FileRenamed(const std::string& from, const std::string& to) {
    VeskProject* project = host_->Project();
    const int entry = project ? project->FindFile(to) : -1;
    // `to` must already be an entry of the project under its new name. Nothing is done either when
    // both names lead a call to the same diagram, since the calls then still hold.
    if (entry < 0 || project->GetFileCategory(entry) != 'S' || CallsSameDiagram(from, to)) return;
    // The project's diagrams that call the old name: an open one as it
    // stands in its page, the others as their files hold them.
    auto tabOf = [this](const std::string& file) {
        for (int i = 0; i < TabCount(); ++i)
            if (GetFileName(i) == file) return i;
        return -1;
    };
    std::vector<std::string> callers, unread;
    int calls = 0;
    for (int i = 0; i < project->EntryCount(); ++i) {
        if (project->KindAt(i).window != Window::Ladder) continue;
        const std::string file = project->GetFileName(i);
        int found = 0;
        if (const int tab = tabOf(file); tab >= 0) {
            found = CountCalls(GetEditor(tab)->Editor(), from);
        } else {
            std::string bytes, error;
            if (!platform::text::readFile(platform::path::toNative(file), bytes, error)) {
                // A file that can't be read doesn't stop the count. Its name is kept for the
                // message, so the user learns that its calls weren't looked at.
                unread.push_back(platform::path::fileName(file));
                continue;
            }
            for (const LadderCall& call : LadderFileCalls(platform::text::splitLines(bytes)))
                found += CallsSameDiagram(call.called, from) ? 1 : 0;
        }
        // `callers` takes each file once while `calls` adds up every call: a diagram with two
        // calls and one with a single call give two callers and the number 3 in the question.
        if (found > 0) callers.push_back(file);
        calls += found;
    }
    const std::string oldName = platform::path::baseName(from), newName = platform::path::baseName(to);
    std::string notRead;
    for (const std::string& name : unread) notRead += "\n" + name;
    // The names stand one to a line under a heading, set off by an empty line. With no unread file
    // the text stays empty and adds nothing to either message.
    if (!notRead.empty()) notRead = "\n\n" + std::string(laddermsg::RenamedNotRead) + oldName + ":" + notRead;
    const std::string saved = platform::path::fileName(from) + laddermsg::RenamedSavedAs + platform::path::fileName(to);
    // Without calls there is no question. A warning appears only if some file couldn't be read,
    // because the count of 0 is then not certain.
    if (calls == 0) {
        if (!notRead.empty()) host_->Messages().Show(saved + "." + notRead, laddermsg::RenamedCaption, DialogIcon::Warning);
        return;
    }
    const std::string question = saved + laddermsg::RenamedCallsIt + oldName +
                                 (calls == 1 ? std::string(laddermsg::RenamedOnce)
                                             : " " + std::to_string(calls) + laddermsg::RenamedTimes) +
                                 laddermsg::RenamedFollow + newName + "?" + notRead;
    if (host_->Messages().MessageBox(question, laddermsg::RenamedCaption, DialogButtons::YesNo,
                                     DialogIcon::Question) != kAnswerYes)
        return;
    // A diagram that calls it opens in a page of its own, changed, for the
    // user to see and save.
    for (const std::string& file : callers) {
        // Opening a page adds to `files_`, so the index is looked up after it. If the file didn't
        // open, the index is -1, the editor null, and the caller is passed over.
        if (tabOf(file) < 0) OpenLadder(project, file, -1);
        const int tab = tabOf(file);
        // The page is marked modified only if at least one call was really renamed in it.
        if (TLadderEditForm* editor = GetEditor(tab); editor && RenameCalls(editor->Editor(), from, to) > 0) {
            editor->SetModified(true);
            UpdateCaption(tab);
        }
    }
    // Opening the callers brought their pages to the front. The renamed diagram, if it has a page,
    // comes back in front of them.
    if (const int tab = tabOf(to); tab >= 0) ActivateTab(tab);
    LadderPageControlChange();
}

std::string TLadderForm::CursorText() const {
    TLadderEditForm* e = GetActiveEditor();
    if (!e) return {};
    const LadderEditor& ed = e->Editor();
    return LadderCursorText(ed.CursorLine, ed.CursorRow, ed.CursorCol);
}

void TLadderForm::UpdateStatusBar(TLadderEditForm* editor) {
    if (!editor) return;
    // Whether the editor's page shows its mark is read from the page itself:
    // the status panel is the main window's, which shows the window in front.
    const int page = IndexOf(editor);
    if (page < 0) return;
    const Entry& entry = files_[size_t(page)];
    const bool modified = editor->Modified();
    // The captions are rewritten only when flag and mark disagree, so calling this after every
    // cursor move costs little. It works in both directions: the mark is added or taken away.
    if (modified != (entry.tab.find('*') != std::string::npos)) {
        if (page == ActiveTab()) {
            // Must come before `SetCaption`: it rewrites the tab text that `entry` refers to, and
            // the window caption is made from the new one.
            UpdateCaption(modified, page);
            SetCaption(LadderWindowCaption(true, entry.tab, host_->CodeWindowTitle(),
                                           host_->ShortenPath(entry.name, 50), modified));
        } else {
            SetTabCaption(page, LadderPageCaption(entry.name, modified));
        }
    }
    if (page == ActiveTab()) host_->SetStatusText(4, modified ? "Mod" : "");
    const LadderEditor& e = editor->Editor();
    host_->SetStatusText(3, LadderCursorText(e.CursorLine, e.CursorRow, e.CursorCol));
    // `rfind` from position 0 tests only the beginning. Text that starts with "S" stays, and
    // anything else, empty text included, becomes "Show".
    if (host_->StatusText(5).rfind("S", 0) != 0) host_->SetStatusText(5, "Show");
}

// Safe to call at any time, also with no page open, when it resets the titles and returns early.
// `focus` false refreshes the texts without moving the keyboard focus to the editor.
void TLadderForm::LadderPageControlChange(bool focus) {
    panel_->ActivePageChanged();
    // The main window's Find follows whether a diagram is open.
    served_.Changed();
    const int i = ActiveTab();
    if (i < 0) {
        host_->SetLadderTabText(" Ladder ");
        SetCaption("Ladder");
        // The mouse text of panel 1 named a cell of a diagram no longer shown.
        host_->SetStatusText(1, "");
        return;
    }
    TLadderEditForm* editor = files_[size_t(i)].editor;
    const std::string title = files_[size_t(i)].tab;
    SetCaption(LadderWindowCaption(true, title, host_->CodeWindowTitle(), host_->ShortenPath(files_[size_t(i)].name, 50),
                                   editor->Modified()));
    host_->SetLadderTabText(LadderTabSetText(true, title));
    if (focus) editor->setFocus();
    UpdateStatusBar(editor);
}

void TLadderForm::LadderTabPopupPopup() {
    if (GetActiveEditor()) LadderPageControlChange();
}

// ---- Commands ------------------------------------------------------------------------------------

bool TLadderForm::InsertBehind() const { return LeftButton->isEnabled(); }

// The enabled states of the two buttons are themselves the setting, with no field besides. After
// this click the left button is enabled and `InsertBehind` answers true; `LeftButtonClick`
// reverses both, so one of the pair is always off.
void TLadderForm::RightButtonClick() {
    LeftButton->setEnabled(true);
    RightButton->setEnabled(false);
}

void TLadderForm::LeftButtonClick() {
    LeftButton->setEnabled(false);
    RightButton->setEnabled(true);
}

// Last step of the side buttons' edits. The status update picks up a changed flag and cursor, and
// the focus goes from the clicked button back to the diagram so that its keys work at once.
void TLadderForm::AfterEdit() {
    if (TLadderEditForm* e = GetActiveEditor()) {
        e->Search().Forget();
        UpdateStatusBar(e);
        e->viewport()->update();
        e->setFocus();
    }
}

void TLadderForm::InsRowButtonClick() {
    if (TLadderEditForm* e = GetActiveEditor()) e->Editor().InsertLine(false, -1, false);
    AfterEdit();
}

void TLadderForm::DelRowButtonClick() {
    // The cursor line, after its question.
    if (TLadderEditForm* e = GetActiveEditor()) e->Editor().DeleteLine(-1, false);
    AfterEdit();
}

void TLadderForm::LabelButtonClick() {
    if (TLadderEditForm* e = GetActiveEditor()) e->Editor().InsertLabelLine();
    AfterEdit();
}

void TLadderForm::Repaint() {
    if (TLadderEditForm* e = GetActiveEditor()) e->viewport()->update();
}

// Returns false, with the status panels untouched, when there is no page or the editor refuses the
// place.
bool TLadderForm::SelectPosition(int line, int row, int column) {
    TLadderEditForm* e = GetActiveEditor();
    if (!e || !e->Editor().SelectPosition(line, row, column, true)) return false;
    UpdateStatusBar(e);
    return true;
}

void TLadderForm::ScrollToSelection() {
    if (TLadderEditForm* e = GetActiveEditor()) e->ScrollToControl(e->Editor().SelectedCell());
}

// Without an editor it returns false and leaves the three output values as they were. The values
// fit `RestoreCursor`, which applies them to the page in front.
bool TLadderForm::TabCursor(int tab, int& line, int& row, int& column) const {
    TLadderEditForm* e = GetEditor(tab);
    if (!e) return false;
    const LadderEditor& ed = e->Editor();
    line = ed.CursorLine;
    row = ed.CursorRow;
    column = ed.CursorCol;
    return true;
}

void TLadderForm::RestoreCursor(int line, int row, int column) {
    if (TLadderEditForm* e = GetActiveEditor()) {
        e->Editor().SelectPosition(line, row, column, false);
        UpdateStatusBar(e);
    }
}

void TLadderForm::Focus() {
    host_->ShowWindow();
    if (TLadderEditForm* e = GetActiveEditor()) e->setFocus();
}

// The position in the search and its message belong to the window and last from call to call,
// while the marks belong to the page's own `LadderSearch`. With no page an empty message is
// returned and the search state stays.
SearchMessage TLadderForm::SearchNext(const std::string& text) {
    TLadderEditForm* e = GetActiveEditor();
    if (!e) return {};
    e->Search().SearchNext(searchState_, text, message_);
    UpdateStatusBar(e);
    e->viewport()->update();
    return message_;
}

void TLadderForm::ClearSearchMarks() {
    if (TLadderEditForm* e = GetActiveEditor()) e->Search().ClearSearchMarks(message_);
    // The search form was reset: its next search starts over.
    searchState_.matchCount = 0;
    // Both counters are reset even when no page is open.
    searchState_.nextIndex = 0;
}

// Repaints only the cells that use the operand, and only in the page in front.
void TLadderForm::RepaintOperand(const std::string& operand) {
    TLadderEditForm* e = GetActiveEditor();
    if (!e) return;
    std::vector<LControl*> cells;
    FindCellsByOperand(e->Editor(), operand, cells);
    for (LControl* cell : cells) e->Repaint(cell);
}

}  // namespace qelmo

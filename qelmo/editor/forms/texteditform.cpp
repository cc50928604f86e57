#include "qelmo/editor/forms/texteditform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHash>
#include <QTabBar>
#include <QTabWidget>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/codesave.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/quicksearchform.h"
#include "qelmo/editor/forms/synhighlighter.h"
#include "qelmo/project/documents.h"

namespace qelmo {

namespace {

// Files of these kinds are never opened as text.
bool IsExcludedExtension(const std::string& lowerExt) {
    for (const char* e : {".obj", ".o", ".a", ".lib", ".exe", ".res"})
        if (lowerExt == e) return true;
    return false;
}

// Shows or hides a tab unless it is so already: the tab bar takes a tab
// set to the state it has as its layout being up to date, which it may not be.
void ShowTab(QTabBar* bar, int index, bool shown) {
    if (bar->isTabVisible(index) != shown) bar->setTabVisible(index, shown);
}

// Hourglass cursor for the life of a step.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The page tabs, each measured once for each text it shows and whether it
// is the chosen one: the tab bar lays every tab out again whenever one is
// added, renamed or chosen, and measuring each anew made opening many
// files take the square of their number.
class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        return Measured(sizes_, index, [this, index] { return QTabBar::tabSizeHint(index); });
    }
    QSize minimumTabSizeHint(int index) const override {
        return Measured(leastSizes_, index, [this, index] { return QTabBar::minimumTabSizeHint(index); });
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            sizes_.clear();
            leastSizes_.clear();
        }
        QTabBar::changeEvent(e);
    }

private:
    using Sizes = QHash<QPair<QString, bool>, QSize>;
    template <class Measure>
    QSize Measured(Sizes& sizes, int index, Measure measure) const {
        const QPair<QString, bool> key(tabText(index), index == currentIndex());
        auto it = sizes.constFind(key);
        if (it == sizes.constEnd()) it = sizes.insert(key, measure());
        return *it;
    }
    mutable Sizes sizes_, leastSizes_;
};

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabBar(this)); }
};

}  // namespace

namespace {

QString NamePartText(const std::string& namePart) { return QFile::decodeName(QByteArray::fromStdString(namePart)); }

}  // namespace

QString FileNameText(const std::string& fileName) { return NamePartText(platform::path::fileName(fileName)); }

// A page as the registry lists it, for as long as the page is open: its
// file, its editor's modified flag, the write of its text (with the page's
// highlighter and editor state following the name it is written under), and
// its tab, which it closes when it leaves.
class TTextEditForm::PageDocument : public Document {
public:
    PageDocument(TTextEditForm& window, TFifSynEdit* editor) : w_(window), editor_(editor) {}
    std::string FileName() const override { return w_.GetFileName(Index()); }
    void SetFileName(const std::string& fileName) override { w_.SetFileName(Index(), fileName); }
    std::string Caption() const override {
        const std::string name = FileName();
        return name.empty() ? w_.GetTabTitle(Index()) : platform::path::fileName(name);
    }
    bool IsModified() const override { return editor_->Modified(); }
    void SetModified(bool modified) override { editor_->SetModified(modified); }
    WriteResult Write(const std::string& fileName) override {
        BusyCursor busy;
        w_.SetHighlighterByExtension(Index());
        w_.commands_->SaveEditorState(fileName, *editor_);
        const bool locked = IsReadOnlyFile(fileName);
        std::string error;
        // A read-only file is refused even where the folder would let it be replaced.
        if (!locked && editor_->SaveToFile(fileName, error)) return WriteResult::Done();
        return WriteResult::Failed(CodeSaveErrorText(platform::fromQString(w_.NamePart(fileName)), locked, error),
                                   "Save Error");
    }
    bool CopyText(std::string& bytes) override {
        bytes = editor_->TextView();
        return true;
    }
    void Saved(const std::string& nameBefore) override { w_.PageWritten(Index(), nameBefore); }
    Window Holder() const override { return Window::Code; }
    // The page closes (its editor state kept for the file); this document goes with it.
    void Discard() override {
        TTextEditForm& w = w_;
        const int index = Index();
        const std::string name = w.GetFileName(index);
        if (!w.host_.IsFileToCopyIntoProject(name)) w.commands_->SaveEditorState(name, *editor_);
        w.RemovePage(index);
        w.EditorPageControlChange();
        w.CheckLanguageMenu();
    }
    // The file's text, with the caret where it was.
    bool Reload() override {
        const int index = Index();
        const TextPos caret = editor_->CaretXY();
        std::string error;
        if (!editor_->LoadFromFile(w_.GetFileName(index), error)) return false;
        editor_->SetModified(false);
        w_.RestoreCaret(editor_, caret.y, caret.x);
        w_.UpdateTabCaption(index);
        w_.ShowTitle();
        return true;
    }

private:
    int Index() const { return w_.IndexOf(editor_); }
    TTextEditForm& w_;
    TFifSynEdit* editor_;
};

TTextEditForm::TTextEditForm(TextEditHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setWindowTitle("Code");
    setObjectName("TTextEditForm");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    sideBar_ = new QFrame(this);  // the sidebar's buttons belong to the window's commands
    sideBar_->setObjectName("SideBarPanel");
    layout->addWidget(sideBar_);
    pages_ = new PageControl(this);
    pages_->setObjectName("EditorPageControl");
    pages_->setDocumentMode(true);
    layout->addWidget(pages_, 1);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int) { EditorPageControlChange(); });

    synCpp_ = MakeCppHighlighter(this).release();
    synQv_ = new TQvHighlighter(this);
    commands_ = std::make_unique<TEditorCommands>(*this);
    BuildPopupAndSideBar();
    ServeCommands();
    LoadCodeHints();
    quickSearch_ = new TQuickSearchForm(hints_, [this](int c) { return IsHintCategoryOn(c); }, this);

    // The page keys: Alt+1 to Alt+9 and Alt+0 activate pages 1 to 10, and
    // Ctrl+Tab the next page while the option says so; both act wherever the
    // focus is inside the window (the editor's own keys never see them).
    for (int n = 0; n < 10; ++n) {
        auto* page = new QAction(this);
        page->setObjectName(QString("SpeedButton%1").arg((n + 1) % 10));
        page->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + (n + 1) % 10)));
        page->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(page, &QAction::triggered, this, [this, n] { PageButtonClick(n); });
        addAction(page);
    }
    auto* next = new QAction(this);
    next->setObjectName("CtrlTabSwitch");
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    next->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QAction::triggered, this, [this] { CtrlTabClick(); });
    addAction(next);
}

void TTextEditForm::PageButtonClick(int index) {
    if (index >= pages_->count() || index == pages_->currentIndex()) return;
    pages_->setCurrentIndex(index);
    EditorPageControlChange();
    if (TFifSynEdit* editor = GetActiveEditor()) editor->setFocus();
}

// Taken here also while the option is off, so that the key does not go on to
// the window area and bring another child window up.
void TTextEditForm::CtrlTabClick() {
    if (!host_.Options().CtrlTabSwitch || pages_->count() < 2) return;
    PageButtonClick((pages_->currentIndex() + 1) % pages_->count());
}

TTextEditForm::~TTextEditForm() {
    host_.StoreSidebarVisibility(!sideBar_->isHidden());
    // The pages' documents go (leaving the registry) while their editors
    // are there; editors go before the highlighters they show; the page
    // control reports nothing more.
    for (TabFile& t : TabFiles) t.document.reset();
    pages_->blockSignals(true);
    // The pages go from the first with the last in front: no other page
    // shows, and the tabs stay out of the layout as they go.
    pages_->setCurrentIndex(pages_->count() - 1);
    HideBatchTabs();
    while (pages_->count() > 0) delete pages_->widget(0);
    TabFiles.clear();
}

// ---- pages ----

TFifSynEdit* TTextEditForm::GetActiveEditor() const {
    int i = pages_->currentIndex();
    return i >= 0 && i < int(TabFiles.size()) ? TabFiles[size_t(i)].editor : nullptr;
}

TFifSynEdit* TTextEditForm::GetEditor(int index) const {
    return index >= 0 && index < int(TabFiles.size()) ? TabFiles[size_t(index)].editor : nullptr;
}

std::string TTextEditForm::GetFileName(int index) const {
    return index >= 0 && index < int(TabFiles.size()) ? TabFiles[size_t(index)].file.given() : std::string();
}

void TTextEditForm::SetFileName(int index, const std::string& fileName) {
    SetFile(index, platform::path::PathName(fileName));
}

void TTextEditForm::SetFile(int index, platform::path::PathName file) {
    if (index < 0 || index >= int(TabFiles.size())) return;
    TabFile& tab = TabFiles[size_t(index)];
    // An untitled page keeps its title until it has a file.
    if (!file.empty()) tab.title = NamePartText(file.namePart()).toStdString();
    tab.file = std::move(file);
}

std::string TTextEditForm::GetTabTitle(int index) const {
    return index >= 0 && index < int(TabFiles.size()) ? TabFiles[size_t(index)].title : std::string();
}

int TTextEditForm::PageCount() const { return pages_->count(); }
int TTextEditForm::ActivePageIndex() const { return pages_->currentIndex(); }

void TTextEditForm::SetActivePage(int index) {
    if (index >= 0 && index < pages_->count()) pages_->setCurrentIndex(index);
}

int TTextEditForm::IndexOf(const TFifSynEdit* editor) const {
    for (int i = 0; i < int(TabFiles.size()); ++i)
        if (TabFiles[size_t(i)].editor == editor) return i;
    return -1;
}

Document* TTextEditForm::TabDocument(int index) const {
    return index >= 0 && index < int(TabFiles.size()) ? TabFiles[size_t(index)].document.get() : nullptr;
}

void TTextEditForm::RemovePage(int index) {
    if (index < 0 || index >= pages_->count()) return;
    if (batches_ > 0) HideBatchTabs(index);
    QWidget* page = pages_->widget(index);
    if (index < int(TabFiles.size())) {
        if (TabFiles[size_t(index)].editor == errorEditor_) errorEditor_ = nullptr;
        TabFiles.erase(TabFiles.begin() + index);  // its document leaves the registry
    }
    pages_->removeTab(index);
    delete page;
}

// Each change of the page in front makes the page stack turn its updates off
// and on for every page it holds, unless they are off already: files opened
// one after another (a command line, a project's open files) turn them off
// once, until the event loop turns again and paints.
void TTextEditForm::HoldPageUpdates() {
    if (!pages_->updatesEnabled()) return;
    pages_->setUpdatesEnabled(false);
    QMetaObject::invokeMethod(
        this, [this] { pages_->setUpdatesEnabled(true); }, Qt::QueuedConnection);
}

void TTextEditForm::EndPageBatch() {
    if (batches_ > 0 && --batches_ == 0) ShowBatchTabs();
}

// A tab out of the layout costs the tab bar next to nothing as it lays the
// others out. The tab bar puts the one to the right of a closing active tab
// in front, else the one to its left, among the tabs shown.
void TTextEditForm::HideBatchTabs(int closing) {
    QTabBar* bar = pages_->tabBar();
    const int current = bar->currentIndex();
    if (!tabsHidden_) {
        for (int i = bar->count() - 1; i >= 0; --i)
            if (i != current) ShowTab(bar, i, false);
        tabsHidden_ = true;
    }
    if (closing >= 0 && closing == current) {
        const int next = closing + 1 < bar->count() ? closing + 1 : closing - 1;
        if (next >= 0) ShowTab(bar, next, true);
    }
}

void TTextEditForm::ShowBatchTabs() {
    if (!tabsHidden_) return;
    tabsHidden_ = false;
    QTabBar* bar = pages_->tabBar();
    // Showing a tab only marks the layout as out of date; a new text lays
    // the tabs out at once, with the active one in view.
    for (int i = 0; i < bar->count(); ++i) ShowTab(bar, i, true);
    if (const int i = bar->currentIndex(); i >= 0) bar->setTabText(i, bar->tabText(i));
}

TFifSynEdit* TTextEditForm::AddPage(const std::string& caption) {
    // The editor is the page itself: a page of its own with a layout around
    // it would post layout requests that make each file opened in a batch
    // look through all the ones waiting.
    auto* editor = new TFifSynEdit;
    // Created without smart tabs, with Alt selecting columns, a 3-wide tab and a 20-pixel gutter.
    editor->SetOptions((editor->Options() & ~eoSmartTabs) | eoAltSetsColumnMode);
    editor->SetGutterColor(palette().color(QPalette::Button));
    editor->SetTabWidthChars(3);
    editor->SetGutterWidth(20);
    connect(editor, &TFifSynEdit::Change, this, &TTextEditForm::EditorChanged);
    connect(editor, &TFifSynEdit::StatusChange, this, &TTextEditForm::EditorStatusChanged);
    connect(editor, &TFifSynEdit::KeyPress, this, &TTextEditForm::EditorKeyPress);
    connect(editor, &TFifSynEdit::KeyDown, this, &TTextEditForm::EditorKeyDown);
    connect(editor, &TFifSynEdit::Clicked, this, &TTextEditForm::EditorClicked);
    connect(editor, &TFifSynEdit::CharactersRefused, this, &TTextEditForm::SynEdit1CharactersRefused);
    // A right click in the text opens the page pop-up, as on the tabs; the
    // position comes in the text area's coordinates.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint& p) { ShowPagePopup(editor->viewport()->mapToGlobal(p)); });
    commands_->ApplyEditorOptions(editor);
    editor->SetOptions(editor->Options() & ~(eoTabsToSpaces | eoTrimTrailingSpaces));
    // The editor is known before the page shows, so the page change finds it.
    TabFiles.push_back({platform::path::PathName(), editor, std::make_unique<PageDocument>(*this, editor), caption});
    {
        const QSignalBlocker block(pages_);
        const int before = pages_->currentIndex();
        pages_->addTab(editor, QString::fromStdString(caption));
        pages_->setCurrentWidget(editor);
        if (batches_ > 0) {
            HideBatchTabs();
            if (before >= 0) ShowTab(pages_->tabBar(), before, false);
        }
    }
    host_.Documents().Register(*TabFiles.back().document);
    return editor;
}

void TTextEditForm::ShowAndActivate() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        if (!sub->isMaximized()) sub->showMaximized();
    } else if (parentWidget() == nullptr) {
        show();
    }
    activateWindow();
}

bool TTextEditForm::IsTempCopy(const platform::path::PathName& file) const {
    std::string temp = host_.TempFolder();
    return !temp.empty() && file.folder() == temp;
}

QString TTextEditForm::NamePart(const std::string& fileName) const { return FileNameText(fileName); }

void TTextEditForm::OpenFile(const std::string& fileName, int line) {
    const platform::path::PathName file = platform::path::PathName::Absolute(fileName);
    const std::string& name = file.given();
    const bool tempCopy = IsTempCopy(file);
    const QString namePart = NamePartText(file.namePart());
    const std::string& key = file.sameFileKey();
    for (int i = 0; i < int(TabFiles.size()); ++i) {
        // A file is found by its exact name: two names that differ in case are two files.
        bool same = (!key.empty() && TabFiles[size_t(i)].file.sameFileKey() == key) ||
                    (tempCopy && GetTabTitle(i) != "" && QString::fromStdString(GetTabTitle(i)) == namePart);
        if (!same) continue;
        ShowAndActivate();
        if (batches_ > 0) ShowTab(pages_->tabBar(), i, true);  // the active tab stays laid out
        pages_->setCurrentIndex(i);
        TFifSynEdit* editor = TabFiles[size_t(i)].editor;
        editor->setFocus();
        if (line >= 0) RestoreCaret(editor, line);
        EditorPageControlChange();
        return;
    }
    if (platform::path::isRegularFile(name) && !IsExcludedExtension(LowerExtension(name))) {
        HoldPageUpdates();
        TFifSynEdit* editor = AddPage(namePart.toStdString());
        ShowAndActivate();
        editor->setFocus();
        const int index = int(TabFiles.size()) - 1;
        SetFile(index, file);
        SetHighlighterByExtension(index);
        {
            BusyCursor busy;
            std::string error;
            if (editor->LoadFromFile(name, error)) {
                editor->SetModified(false);
                host_.Documents().NoteFile(*TabFiles[size_t(index)].document);
                if (!host_.IsFileToCopyIntoProject(name)) commands_->RestoreEditorState(name, *editor);
                host_.SetStatusText(2, " Loaded.");
                if (LooksBinary(editor->TextView())) {
                    ShowBatchTabs();  // a message shows the window as it is
                    host_.Messages().Show(platform::fromQString(namePart + " holds binary data (zero bytes).\n"
                                                                           "It is shown as it is and saved byte for byte."),
                                          "Warning", DialogIcon::Warning);
                }
            } else {
                QApplication::restoreOverrideCursor();
                ShowBatchTabs();
                host_.Messages().Show(platform::fromQString("Error loading " + namePart + "."), "Load Error",
                                      DialogIcon::Error);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
        }
        host_.SetStatusText(4, "");
        if (line >= 0) RestoreCaret(editor, line);
    }
    EditorPageControlChange();
}

TFifSynEdit* TTextEditForm::OpenUntitled(const std::string& caption, std::string_view text) {
    TFifSynEdit* editor = AddPage(caption);
    ShowAndActivate();
    if (!text.empty()) {
        editor->SetText(text);
        editor->SetModified(false);
    }
    SetHighlighterByExtension(int(TabFiles.size()) - 1);
    EditorPageControlChange();
    return editor;
}

void TTextEditForm::RestoreCaret(TFifSynEdit* editor, int line, int column) {
    if (!editor) return;
    line = std::clamp(line, 1, std::max(editor->LineCount(), 1));
    // The visible range is the one before the caret moves: moving it scrolls
    // just far enough to show the line at the edge.
    const int top = editor->TopLine(), inWindow = editor->LinesInWindow();
    editor->SetCaretY(line);
    if (line < top || line > top + inWindow) {
        int newTop = line - inWindow / 2 + 1;
        editor->SetTopLine(newTop < 0 ? line : newTop);
    }
    if (column > 0) editor->SetCaretX(std::min(column, int(editor->LineText(line).size()) + 1));
}

void TTextEditForm::SetErrorLine(int line) {
    if (errorEditor_) errorEditor_->SetSpecialLine(0);
    errorEditor_ = nullptr;
    errorLine_ = line;
    if (line >= 0) {
        errorEditor_ = GetActiveEditor();
        if (errorEditor_) errorEditor_->SetSpecialLine(line);
    }
}

void TTextEditForm::EditorPageControlChange(bool focus) {
    if (errorLine_ != -1) SetErrorLine(-1);
    HintColumn = 1;
    HideHintList();
    const int i = pages_->currentIndex();
    ShowTitle();
    if (i >= 0) {
        const QString title = pages_->tabText(i);
        TFifSynEdit* editor = GetEditor(i);
        host_.SetCodeTabText(title.isEmpty() ? " Code " : " Code - " + title + " ");
        CheckLanguageMenu();
        if (editor) {
            if (focus) editor->setFocus();
            UpdateStatusBar(editor);
        }
    } else {
        host_.SetCodeTabText(" Code ");
    }
    host_.RememberActiveEditor(GetActiveEditor());
    served_.Changed();
}

void TTextEditForm::ShowTitle() {
    const int i = pages_->currentIndex();
    QString title = "Code";
    if (i >= 0) {
        TFifSynEdit* editor = GetEditor(i);
        title = host_.Options().CodeWindowTitle
                    ? host_.ShortenPath(GetFileName(i), 50) + (editor && editor->Modified() ? "*" : " ")
                    : "Code - " + pages_->tabText(i);
    }
    if (windowTitle() != title) setWindowTitle(title);
}

QString TTextEditForm::CaretText() const {
    TFifSynEdit* editor = GetActiveEditor();
    return editor ? QString("%1 : %2").arg(editor->CaretY()).arg(editor->CaretX()) : QString();
}

void TTextEditForm::UpdateTabCaption(int index) {
    if (index < 0 || index >= int(TabFiles.size()) || TabFiles[size_t(index)].file.given().empty()) return;
    TFifSynEdit* editor = TabFiles[size_t(index)].editor;
    const bool modified = editor && editor->Modified();
    pages_->setTabText(index, NamePart(TabFiles[size_t(index)].file.given()) + (modified ? "*" : ""));
    UpdateWindowCaption(modified, index);  // a renamed active page renames the bottom bar's tab
}

// The bottom bar's Code tab names the active page only: a save of another
// page (Save All) leaves it alone.
void TTextEditForm::UpdateWindowCaption(bool modified, int index) {
    if (index < 0) index = pages_->currentIndex();
    if (index != pages_->currentIndex()) return;
    std::string name = GetFileName(index);
    if (index < 0 || name.empty()) {
        host_.SetCodeTabText(" Code ");
        return;
    }
    host_.SetCodeTabText(" Code - " + NamePart(name) + (modified ? "* " : " "));
}

// The active page's marks follow its editor's modified flag: the page's
// tab, the window's caption, the tab set's Code entry and status panel 4.
void TTextEditForm::UpdateStatusBar(TFifSynEdit* editor, unsigned changes) {
    if (!editor) return;
    if (errorLine_ != -1) SetErrorLine(-1);
    const bool modified = editor->Modified();
    if (modified && !editor->WasModified && (changes & scModified)) editor->WasModified = true;
    const int i = pages_->currentIndex();
    if (i >= 0 && i < int(TabFiles.size()) && TabFiles[size_t(i)].editor == editor) {
        // The page's title, never its tab's text read back without the mark.
        const QString tab = QString::fromStdString(TabFiles[size_t(i)].title);
        const QString marked = modified && !tab.isEmpty() ? tab + "*" : tab;
        if (pages_->tabText(i) != marked) pages_->setTabText(i, marked);
        ShowTitle();
        if (modified != !host_.StatusText(4).isEmpty()) {
            host_.SetStatusText(4, modified ? "Mod" : "");
            UpdateWindowCaption(modified, i);
        }
    }
    host_.SetStatusText(3, QString("%1 : %2").arg(editor->CaretY()).arg(editor->CaretX()));
    const QString mode = editor->InsertMode() ? "Ins" : "Ovr";
    if (!host_.StatusText(5).startsWith(mode[0])) host_.SetStatusText(5, mode);
}

void TTextEditForm::EditorChanged(TFifSynEdit* editor) {
    if (!editor->WasModified) editor->WasModified = true;
}

void TTextEditForm::EditorStatusChanged(TFifSynEdit* editor, unsigned changes) {
    // Only the active page speaks for the window.
    if (editor == GetActiveEditor()) UpdateStatusBar(editor, changes);
}

// ---- closing and saving ----

bool TTextEditForm::CloseActiveTab() {
    Document* page = TabDocument(pages_->currentIndex());
    const bool closed = !page || host_.Documents().Leave({page}, Leaving::One);
    EditorPageControlChange();
    CheckLanguageMenu();
    return closed;
}

int TTextEditForm::SaveTab(int index) {
    Document* page = TabDocument(index);
    if (!page) return kAnswerNo;
    const int answer = host_.Documents().Save(*page, false);
    EditorPageControlChange(false);
    return answer;
}

int TTextEditForm::SaveTabAs(int index, const std::string& fileName) {
    Document* page = TabDocument(index);
    if (!page) return kAnswerNo;
    const int answer = host_.Documents().SaveAs(*page, fileName);
    EditorPageControlChange(false);
    return answer;
}

void TTextEditForm::PageWritten(int index, const std::string& nameBefore) {
    const std::string name = TabFiles[size_t(index)].file.given();
    host_.SetStatusText(2, " Saved.");
    if (name != nameBefore) pages_->setTabText(index, NamePart(name));
    UpdateTabCaption(index);
    if (index == pages_->currentIndex()) {
        host_.SetStatusText(4, "");
        ShowTitle();
    }
}

void TTextEditForm::SaveModifiedProjectFiles() {
    DocumentRegistry& documents = host_.Documents();
    for (int i = 0; i < int(TabFiles.size()); ++i) {
        TFifSynEdit* editor = TabFiles[size_t(i)].editor;
        const std::string name = TabFiles[size_t(i)].file.given();
        if (!SavedWithProject(editor->Modified(), GetTabTitle(i), NamePart(name).toStdString(),
                              host_.IsProjectSourceFile(name)))
            continue;
        // A file still outside the project folder is written where it is and
        // stays modified: saving it copies it in.
        documents.WriteInPlace(*TabFiles[size_t(i)].document, !host_.IsFileToCopyIntoProject(name));
        UpdateTabCaption(i);
    }
}

void TTextEditForm::FormActivate() {
    if (TFifSynEdit* editor = GetActiveEditor())
        host_.SetStatusText(3, QString("%1 : %2").arg(editor->CaretY()).arg(editor->CaretX()));
    host_.SelectCodeTab();
    host_.CodeWindowActivated();
}

bool TTextEditForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // The main window's own activation reaches every child window shown;
        // only the one in front is activated (else the tab set would name the
        // Code window while another is in front, and Save would save a page).
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        if (!area || !area->activeSubWindow() || area->activeSubWindow() == sub) FormActivate();
    }
    return QWidget::event(e);
}

void TTextEditForm::closeEvent(QCloseEvent* e) {
    // Closing the window closes its active page; without pages it only goes out of the way.
    e->ignore();
    if (pages_->count() > 0) {
        CloseActiveTab();
    } else if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMinimized();
    }
}

// ---- highlighters ----

THighlighter* TTextEditForm::HighlighterSlot(int language) const {
    return language >= 0 && language < kStockHighlighterCount ? HighlighterSlots[size_t(language)] : nullptr;
}

void TTextEditForm::SetHighlighterByExtension(int index) {
    TFifSynEdit* editor = GetEditor(index);
    if (!editor) return;
    std::string ext = LowerExtension(TabFiles[size_t(index)].file.given().empty() ? TabFiles[size_t(index)].title
                                                                           : TabFiles[size_t(index)].file.given());
    if (IsCppExtension(ext)) {
        if (!editor->Highlighter()) editor->SetHighlighter(synCpp_);
        return;
    }
    if (editor->Highlighter()) editor->SetHighlighter(nullptr);
    SelectHighlighter(editor, ext);
}

void TTextEditForm::SelectHighlighter(TFifSynEdit* editor, const std::string& extension) {
    if (!editor) return;
    std::optional<int> language = LanguageOfExtension(extension);
    if (language && *language < kStockHighlighterCount) {
        auto& slot = HighlighterSlots[size_t(*language)];
        if (!slot) {
            // A new highlighter takes the colours once; the others keep
            // theirs, and the editors they style are left alone.
            slot = MakeStockHighlighter(*language, this).release();
            ApplyEditorColoursTo(slot, *language);
        }
        editor->SetHighlighter(slot);
    } else if (language == hlQV) {
        editor->SetHighlighter(synQv_);
    }
    CheckLanguageMenu();
}

void TTextEditForm::ApplyEditorColoursTo(THighlighter* target, int language) {
    for (const AttributeCopy& c : ColourCopies(language)) {
        SynAttribute* to = target->Attribute(c.target);
        const SynAttribute* from = synCpp_->Attribute(c.source);
        if (to && from) to->Assign(*from);
    }
    target->NotifyChanged();
}

void TTextEditForm::ApplyEditorColours() {
    ApplyEditorColoursTo(synQv_, hlQV);
    for (int i = 0; i < kStockHighlighterCount; ++i)
        if (HighlighterSlots[size_t(i)]) ApplyEditorColoursTo(HighlighterSlots[size_t(i)], i);
}

void TTextEditForm::CheckLanguageMenu() {
    TFifSynEdit* editor = GetActiveEditor();
    THighlighter* h = editor ? editor->Highlighter() : nullptr;
    LanguageMenuItem item = kNoLanguageMenuItem;
    if (!h) item = None1;
    else if (h == synQv_) item = QV1;
    else if (h == synCpp_) item = C1;
    else
        for (int i = 0; i < kStockHighlighterCount; ++i)
            if (h == HighlighterSlots[size_t(i)]) item = LanguageMenuItem(i);
    host_.CheckLanguageMenu(item);
}

std::string TTextEditForm::HighlighterLanguageName(const TFifSynEdit* editor) const {
    THighlighter* h = editor ? editor->Highlighter() : nullptr;
    if (!h) return kNoHighlighterName;
    if (h == synQv_) return LanguageDisplayName(hlQV);
    if (h == synCpp_) return kCppDisplayName;
    for (int i = 0; i < kStockHighlighterCount; ++i)
        if (h == HighlighterSlots[size_t(i)]) return LanguageDisplayName(i);
    return kUnknownHighlighterName;
}

}  // namespace qelmo

/*
 * Small adapters that let the editor, the search dialog, the file commands and the project file
 * act on the main window without knowing it. Most calls are forwarded at once to the frame, the
 * layout, the project or session operations, or one of the windows, and text is converted between
 * `std::string` and `QString` on the way. What little is kept lies mainly in the shared objects
 * behind them, such as the current project and folder in `ide_`, so a change made through one
 * adapter is seen through the others. Reading and restoring a tab's place, the project manager's
 * placement and the Code window's state come in pairs that must agree on their values.
 */
#include "qelmo/shell/forms/mainhosts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/shell/forms/desktopopen.h"
#include "qelmo/hmi/forms/screenservice.h"
#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/projectoptionsform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/idestate.h"
#include "qelmo/shell/recentfiles.h"
#include "qelmo/shell/version.h"

namespace qelmo {
// ---- The Code window's host --------------------------------------------------------------

MessageBoxService& CodeHostAdapter::Messages() { return frame_.Messages(); }
DialogService& CodeHostAdapter::Dialogs() { return frame_.Dialogs(); }
DocumentRegistry& CodeHostAdapter::Documents() { return documents_; }
QString CodeHostAdapter::StatusText(int panel) const { return frame_.StatusText(panel); }
// The write names the Code window as the text's owner and leaves it to the frame what to show,
// while `StatusText` reads by panel alone.
void CodeHostAdapter::SetStatusText(int panel, const QString& text) { frame_.SetWindowStatus(Window::Code, panel, text); }
// The tab set's entry names the document the registry has in front.
void CodeHostAdapter::SetCodeTabText(const QString&) { frame_.ShowDocumentMarks(); }

void CodeHostAdapter::SelectCodeTab() { frame_.BringToFront(Window::Code); }

// The find panel serves as the mark for the toolbar's present state: if it isn't hidden, the Code
// window's tools are already up and nothing is laid out again. `isHidden` reads the panel's own
// flag, so the test also holds while the main window itself is not on the screen yet. The layout
// comes last because it has to work from the new visibility of all three.
void CodeHostAdapter::CodeWindowActivated() {
    if (!p_.findPanel->isHidden()) return;
    p_.findPanel->show();
    p_.screenPalette->hide();
    p_.ladderPalette->hide();
    p_.layout->LayOutToolBar();
}

void CodeHostAdapter::RememberActiveEditor(TFifSynEdit* editor) { p_.parts->RememberSearchEditor(editor); }

// Each action is set or cleared in the same pass, so the item checked before loses its mark
// without being remembered. An action without data would read as 0 and so match an item of that
// value.
void CodeHostAdapter::CheckLanguageMenu(LanguageMenuItem item) {
    // The items' tags are their LanguageMenuItem.
    for (QAction* a : p_.languageMenu->actions()) a->setChecked(a->data().toInt() == item);
}

void CodeHostAdapter::StoreSidebarVisibility(bool visible) { p_.layout->CodeSidebarShown(visible); }
QString CodeHostAdapter::ApplicationTitle() const { return platform::toQString(kApplicationTitle); }
bool CodeHostAdapter::StartFailed() const { return frame_.StartFailed(); }
const EditorOptions& CodeHostAdapter::Options() const { return frame_.CodeEditorOptions(); }
// With no project open the answer is 0.
int CodeHostAdapter::ProjectTabSizeOverride() const { return ide_.Project ? ide_.Project->OverrideTabSize : 0; }
std::string CodeHostAdapter::TempFolder() const { return ide_.TempFolder; }

QString CodeHostAdapter::ShortenPath(const std::string& path, int limit) const {
    return platform::toQString(qelmo::ShortenPath(path, limit));
}

bool CodeHostAdapter::IsFileToCopyIntoProject(const std::string& f) { return p_.parts->Files().IsFileToCopyIntoProject(f); }
bool CodeHostAdapter::IsProjectSourceFile(const std::string& f) { return p_.project->FindProjectSourceFile(f); }
// Hands out the shared list itself, not a copy, so what the Code window changes in it is seen by
// its other users.
ClosedFileList* CodeHostAdapter::ClosedFileInfos() { return p_.closedFiles; }
std::string CodeHostAdapter::ConfigFolder() const { return p_.configFolder; }
// The project keeps the category as a number, and anything but 0 counts as on. Without a project
// each category reads as off, and setting one is dropped silently, since there is nowhere to keep
// it.
bool CodeHostAdapter::HintCategoryOn(int category) const {
    return ide_.Project && ide_.Project->GetSearchCategoryChecked(category) != 0;
}
void CodeHostAdapter::SetHintCategoryOn(int category, bool on) {
    if (ide_.Project) ide_.Project->SetSearchCategoryChecked(category, on ? 1 : 0);
}
bool CodeHostAdapter::IsProjectFile(const std::string& fileName) const { return p_.project->FindProjectFile(fileName); }
void CodeHostAdapter::AddFileToProject(const std::string& fileName) { p_.project->AddDocumentationFile(fileName); }
// The desktop's program shows the page; a failure, also one that comes when
// it has ended, is said there.
bool CodeHostAdapter::OpenWithDesktop(const std::string& fileName, std::string& /*error*/) {
    p_.parts->Desktop().Open(fileName, "View In Web Browser");
    return true;
}
QLineEdit* CodeHostAdapter::FocusedSearchField() const { return p_.parts->FocusedSearchField(); }

void CodeHostAdapter::KeepCutText(const std::string& text) { p_.cutText->setText(platform::toQString(text)); }

// ---- The search-and-replace dialog's host -------------------------------------------------

TFifSynEdit* SearchHostAdapter::ActiveCodeEditor() { return code_.GetActiveEditor(); }
// This asks which window is in front, while `LadderPageOpen` asks whether the ladder has an active
// editor. The two can differ: a ladder page may be open behind the Code window.
bool SearchHostAdapter::LadderTabActive() { return frame_.FrontWindow() == Window::Ladder; }
bool SearchHostAdapter::LadderPageOpen() { return ladder_.HasActiveEditor(); }

LadderSearchLine SearchHostAdapter::LadderSearchNext(const std::string& text) {
    const SearchMessage m = ladder_.SearchNext(text);
    return {m.text, m.visible, m.bold};
}

// The marks go before the repaint, so that the page is drawn without them.
void SearchHostAdapter::LadderClearSearchMarks() {
    ladder_.ClearSearchMarks();
    ladder_.Repaint();
}

// Panel 2 is also where `WorkspaceAdapter::SetStatusText` writes, so the later of the two messages
// is the one that stays.
void SearchHostAdapter::SetSearchStatus(const std::string& text) { frame_.SetStatus(2, platform::toQString(text)); }

// The line is kept in the Code window, not in the editor, so the editor doesn't learn of the
// change and must be told to redraw. The update goes to the viewport because a Qt scroll area
// paints its content there. `editor` must not be null.
void SearchHostAdapter::SetSearchLine(TFifSynEdit* editor, int line) {
    code_.SearchLine = line;
    editor->viewport()->update();
}

const EditorOptions& SearchHostAdapter::Options() const { return frame_.CodeEditorOptions(); }
MessageBoxService& SearchHostAdapter::Messages() { return frame_.Messages(); }

// ---- The Code window for the file commands ----------------------------------------------------

int CodeWindowOps::TabCount() const { return c_.PageCount(); }
std::string CodeWindowOps::GetFileName(int tab) const { return c_.GetFileName(tab); }
int CodeWindowOps::ActiveTab() const { return c_.ActivePageIndex(); }

// The page change is handled by an explicit call, and only after the new page is set, so that the
// handler works on the tab just chosen and not on the one left.
void CodeWindowOps::ActivateTab(int tab) {
    c_.SetActivePage(tab);
    c_.EditorPageControlChange();
}

void CodeWindowOps::OpenFile(const std::string& f) { c_.OpenFile(f, -1); }
Document* CodeWindowOps::TabDocument(int tab) { return c_.TabDocument(tab); }

// The tab is removed through its document, which is told to discard itself. An index without a
// document does nothing.
void CodeWindowOps::RemoveTab(int tab) {
    if (Document* page = c_.TabDocument(tab)) page->Discard();
}
// Collects the editor's state in a `ClosedFileInfo`, the same form used for closed files, and lets
// `PlaceOfState` turn it into a place. For a tab without an editor it returns false and leaves
// `place` untouched.
bool CodeWindowOps::PlaceOfTab(int tab, TabPlace& place) const {
    TFifSynEdit* e = c_.GetEditor(tab);
    if (!e) return false;
    ClosedFileInfo info;
    info.CaretX = e->CaretX();
    info.CaretY = e->CaretY();
    info.TopLine = e->TopLine();
    info.LeftChar = e->LeftChar();
    for (int n = 0; n < 10; ++n) {
        int x = 0, y = 0;
        info.Bookmarks[size_t(n)] = e->GetBookMark(n, x, y) ? y : 0;
    }
    place = PlaceOfState(info);
    return true;
}

// The reverse of `PlaceOfTab`. It counts on `OpenFile` bringing the file's tab to the front,
// because the place is applied to whatever editor is active afterwards; with no active editor
// nothing is restored.
void CodeWindowOps::OpenAtPlace(const std::string& f, const TabPlace& place) {
    OpenFile(f);
    TFifSynEdit* e = c_.GetActiveEditor();
    if (!e) return;
    const ClosedFileInfo info = StateOfPlace(place);
    e->SetCaretXY({info.CaretX, info.CaretY});
    // The scroll position is set after the caret, so that it has the last word if moving the caret
    // scrolls the text.
    e->SetTopLine(info.TopLine);
    e->SetLeftChar(info.LeftChar);
    // A stored 0 means no bookmark, so that number is passed over. The ten slots here must match
    // the ten read in `PlaceOfTab`.
    for (int n = 0; n < 10; ++n)
        if (info.Bookmarks[size_t(n)] > 0) e->SetBookMark(n, 1, info.Bookmarks[size_t(n)]);
}

std::string CodeWindowOps::CursorText() const { return platform::fromQString(c_.CaretText()); }
void CodeWindowOps::BeginTabBatch() { c_.BeginPageBatch(); }
void CodeWindowOps::EndTabBatch() { c_.EndPageBatch(); }

// ---- The file commands' host ----------------------------------------------------------------

MessageBoxService& FilesHostAdapter::Messages() { return frame_.Messages(); }

int FilesHostAdapter::ShowSaveWindow(const SaveWindowContent& content) { return p_.session->ShowSaveWindow(content); }

// The filter is a row of label and pattern pairs, three in all, and `filterIndex` chooses among
// them. The starting folder is worked out from the project and the current folder, so a project
// must exist when this is called.
bool FilesHostAdapter::OpenFilesDialog(int filterIndex, std::vector<std::string>& files) {
    return frame_.Dialogs().OpenFilesDialog("Open", "Qelmo Files|*.qv|Qelmo Projects|*.qpj|Qelmo Screens|*.qfm",
                                            filterIndex, true, ProjectDialogFolder(*ide_.Project, ide_.CurrentFolder),
                                            files);
}

bool FilesHostAdapter::SaveProjectDialog(std::string& name) { return frame_.Dialogs().SaveProjectDialog(name); }
bool FilesHostAdapter::SaveFileDialog(std::string& name) { return frame_.Dialogs().SaveFileDialog(name); }
Window FilesHostAdapter::FrontWindow() const { return frame_.FrontWindow(); }
void FilesHostAdapter::SelectWindow(Window window) { frame_.BringToFront(window); }
void FilesHostAdapter::HideSaveButtons(bool hide) { p_.layout->HideSaveButtons(hide); }
bool FilesHostAdapter::CompileButtonVisible() const { return p_.layout->CompileButtonVisible(); }
void FilesHostAdapter::RefreshProjectTree() { p_.project->RefreshProjectTree(); }
void FilesHostAdapter::SetStatusText(int panel, const std::string& t) { frame_.SetStatus(panel, platform::displayText(t)); }
void FilesHostAdapter::SetCaption(const std::string& caption) { p_.layout->SetTitle(caption); }
std::string FilesHostAdapter::GetCurrentFolder() const { return ide_.CurrentFolder; }
// Writes through a pointer to a flag held elsewhere: the panel's present visibility is copied
// there at the moment of the call and doesn't follow later changes.
void FilesHostAdapter::StoreProjManOn() { *p_.projManOn = p_.layout->ProjectManagerShown(); }
void FilesHostAdapter::ResetMonitorView() { p_.project->ResetMonitorView(); }

// The Code window handles its page change first and the layout follows, so the layout's choice of
// controls is the one that stands. `ShowProjectControls` keeps the same order.
void FilesHostAdapter::ShowNoProjectControls() {
    p_.parts->CodeWindow().EditorPageControlChange();
    p_.layout->ShowNoProjectControls();
}

void FilesHostAdapter::ShowProjectControls() {
    p_.parts->CodeWindow().EditorPageControlChange();
    p_.layout->ShowProjectControls();
}

void FilesHostAdapter::Terminate() { p_.session->Terminate(); }
bool FilesHostAdapter::OpenProject(const std::string& f) { return p_.project->OpenProject(f); }
bool FilesHostAdapter::SaveProject(const std::string& f) { return p_.project->SaveProject(f); }
bool FilesHostAdapter::ReloadProject() { return p_.project->ReloadProject(); }
// Replaces whatever `bytes` held and reports success in every case.
bool FilesHostAdapter::ProjectFileText(std::string& bytes) {
    bytes = p_.project->ProjectFileText();
    return true;
}
void FilesHostAdapter::AddRecentProject(const std::string& p) { p_.project->AddRecentProject(p); }
void FilesHostAdapter::AddRecentFile(const std::string& p) { p_.project->AddRecentFile(p); }
bool FilesHostAdapter::AnswerPendingSignal() { return p_.session->AnswerPendingSignal(); }

// ---- The project file's workspace --------------------------------------------------------------

Window WorkspaceAdapter::SelectedWindow() const { return frame_.FrontWindow(); }

void WorkspaceAdapter::SelectWindow(Window window) { frame_.BringToFront(window); }
// The tab calls from here on share one path: `windows_.Of` finds the operations of the window
// asked for, which for the Code window have the shape of `CodeWindowOps`, so the project file can
// treat the windows alike.
int WorkspaceAdapter::TabCount(Window window) const { return windows_.Of(window).TabCount(); }
std::string WorkspaceAdapter::TabFile(Window window, int tab) const { return windows_.Of(window).GetFileName(tab); }
bool WorkspaceAdapter::PlaceOfTab(Window window, int tab, TabPlace& place) const {
    return windows_.Of(window).PlaceOfTab(tab, place);
}
int WorkspaceAdapter::ActiveTab(Window window) const { return windows_.Of(window).ActiveTab(); }
void WorkspaceAdapter::OpenAtPlace(Window window, const std::string& f, const TabPlace& place) {
    windows_.Of(window).OpenAtPlace(f, place);
}
void WorkspaceAdapter::ShowCurrentFile(Window window, const std::string& f) { windows_.Of(window).ShowCurrentFile(f); }
void WorkspaceAdapter::OpenCodeFile(const std::string& f) { Code().OpenFile(f, -1); }
// The check of the screens works on the set just loaded, so it has to follow the opening.
void WorkspaceAdapter::LoadScreenSet(const std::string& f) {
    screen_.OpenFile(f);
    screen_.CheckScreens();
}

// The position is the panel's inner corner in screen coordinates, docked or not. That is what
// `setGeometry` expects of a floating panel, so `ApplyProjectManagerPlacement` can use the values
// as they are.
ProjectManagerPlacement WorkspaceAdapter::GetProjectManagerPlacement() const {
    ProjectManagerPlacement p;
    QDockWidget* d = p_.projectManager;
    p.visible = !d->isHidden();
    p.docked = !d->isFloating();
    QPoint origin = d->mapToGlobal(QPoint(0, 0));
    p.x = origin.x();
    p.y = origin.y();
    p.w = d->width();
    p.h = d->height();
    return p;
}

int WorkspaceAdapter::ProjectManagerPage() const { return p_.projectPages->currentIndex(); }

// Visibility is settled first, then docking, then size. The layout offers only a toggle, so it is
// called just when the two disagree: `isHidden()` equal to `p.visible` means hidden but wanted, or
// shown but not wanted. A width of 0 or less leaves a docked panel's width alone.
void WorkspaceAdapter::ApplyProjectManagerPlacement(const ProjectManagerPlacement& p) {
    QDockWidget* d = p_.projectManager;
    if (d->isHidden() == p.visible) p_.layout->ToggleProjectManager();
    if (d->isFloating() && p.docked) {
        d->setFloating(false);
        if (p.w > 0) p_.layout->ProjManDockWidthTo(p.w);
    } else if (!d->isFloating() && !p.docked) {
        // The panel must float before it gets its geometry: only then is it a window of its own,
        // whose position counts from the screen and not from its parent. Sizes are raised to at
        // least 60, so a stored width of 0 still gives a panel that can be seen and grabbed.
        d->setFloating(true);
        d->setGeometry(p.x, p.y, std::max(p.w, 60), std::max(p.h, 60));
    } else if (p.w > 0) {
        p_.layout->ProjManDockWidthTo(p.w);
    }
}

void WorkspaceAdapter::UndockedSize(int& w, int& h) const {
    w = p_.projectManager->width();
    h = p_.projectManager->height();
}

// The two items are set as opposites, so exactly one is checked after the call.
void WorkspaceAdapter::SetAlignMenuChecks(bool left) {
    p_.dockLeft->setChecked(left);
    p_.dockRight->setChecked(!left);
}

void WorkspaceAdapter::AlignProjectManager(bool) { p_.layout->AlignProjectManager(false); }
bool WorkspaceAdapter::ToolbarVisible() const { return p_.layout->ToolbarShown(); }

// The layout can only toggle the toolbar, so an unconditional call would hide a toolbar that
// should stay shown.
void WorkspaceAdapter::SetToolbarVisible(bool visible) {
    if (visible != p_.layout->ToolbarShown()) p_.layout->ToggleToolbar();
}

// The states are 0 for normal, 1 for minimized and 2 for maximized. A Code window that doesn't
// exist reads as normal.
int WorkspaceAdapter::CodeWindowState() const {
    QMdiSubWindow* sub = p_.layout->CodeSubWindow();
    if (!sub) return 0;
    return sub->isMaximized() ? 2 : sub->isMinimized() ? 1 : 0;
}

// Takes the numbers `CodeWindowState` gives; any value other than 1 or 2 shows the window at its
// normal size. Maximizing goes through the layout, not straight to the subwindow as the other two
// do.
void WorkspaceAdapter::SetCodeWindowState(int state) {
    QMdiSubWindow* sub = p_.layout->CodeSubWindow();
    if (!sub) return;
    if (state == 2) p_.layout->MaximizeBehind(sub);
    else if (state == 1) sub->showMinimized();
    else sub->showNormal();
}

// Without a Code window all four values are 0, as an empty `QRect` has no width or height.
// `SetCodeWindowBounds` ignores such a size, so the pair can be used without asking whether the
// window exists.
void WorkspaceAdapter::CodeWindowBounds(int& l, int& t, int& w, int& h) const {
    QMdiSubWindow* sub = p_.layout->CodeSubWindow();
    QRect r = sub ? sub->geometry() : QRect();
    l = r.x();
    t = r.y();
    w = r.width();
    h = r.height();
}

// A maximized window keeps its size and the bounds are dropped. To restore both, set the bounds
// first and maximize afterwards; the other way round the bounds are lost.
void WorkspaceAdapter::SetCodeWindowBounds(int l, int t, int w, int h) {
    QMdiSubWindow* sub = p_.layout->CodeSubWindow();
    if (sub && w > 0 && h > 0 && !sub->isMaximized()) sub->setGeometry(l, t, w, h);
}

void WorkspaceAdapter::AddRecentProject(const std::string& p) { p_.project->AddRecentProject(p); }
void WorkspaceAdapter::SetCurrentFolder(const std::string& folder) { ide_.CurrentFolder = folder; }
void WorkspaceAdapter::ApplyEditorOptions() { Code().Commands().ApplyEditorOptions(nullptr); }
void WorkspaceAdapter::RefreshProjectTree() { p_.project->RefreshProjectTree(); }
// The project keeps its code-hint flags by the Code window's hint files.
std::vector<std::string> WorkspaceAdapter::CodeHintFiles() const {
    return Code().Hints().HintFileNames;
}
void WorkspaceAdapter::ShowProjectControls() { p_.layout->ShowProjectControls(); }
void WorkspaceAdapter::SetCaption(const std::string& caption) { p_.layout->SetTitle(caption); }
void WorkspaceAdapter::SetStatusText(const std::string& text) { frame_.SetStatus(2, platform::displayText(text)); }

// Qt keeps override cursors on a stack, so each call with true needs its own call with false.
// After two with true and one with false the wait cursor is still showing.
void WorkspaceAdapter::SetBusyCursor(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// The project options' reopen value, which the project file keeps.
std::optional<int> WorkspaceAdapter::ReopenFilesValue() const { return p_.projectOptions->GetReopenFiles(); }
void WorkspaceAdapter::SetReopenFiles(int value) { p_.projectOptions->SetReopenFiles(value); }
MessageBoxService& WorkspaceAdapter::Messages() { return frame_.Messages(); }

// ---- Tool buttons for the large/small record ------------------------------------------------------

std::string QtButtonAdapter::Caption() const { return platform::fromQString(b_->text()); }

// The caption also decides the button's style: an empty one leaves the icon alone, so no room is
// kept for a line of text, and any other puts the text under the icon.
void QtButtonAdapter::SetCaption(const std::string& caption) {
    b_->setText(platform::toQString(caption));
    b_->setToolButtonStyle(caption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}

int QtButtonAdapter::Width() const { return b_->width(); }
// Only the width changes; the height is the toolbar's matter, set for its buttons in
// `SetButtonHeight`.
void QtButtonAdapter::SetWidth(int width) { b_->resize(width, b_->height()); }

// The height is remembered as well as applied. Only buttons directly on the bar are resized, each
// keeping its width; those inside another widget on the bar are left alone, and a button added
// later doesn't get the height from this call.
void QtToolBarAdapter::SetButtonHeight(int height) {
    buttonHeight_ = height;
    for (QToolButton* b : bar_->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        b->resize(b->width(), height);
}

// A fixed height sets both the minimum and the maximum, so the surrounding layout can't stretch or
// squeeze the bar. The buttons are not resized with it.
void QtToolBarAdapter::SetHeight(int height) { bar_->setFixedHeight(height); }

}  // namespace qelmo

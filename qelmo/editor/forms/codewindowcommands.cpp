// TTextEditForm: the window's own commands (bookmarks, the page pop-up, the
// sidebar, the file information, the clipboard, the quick function search)
// and the code-hint list under the caret. The rules are plain code in
// editortext.h, codehints.h and functionsearch.h.
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/editor/forms/glyphicon.h"
#include "qelmo/editor/forms/quicksearchform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/project/documents.h"

#include <functional>
#include "qelmo/editor/functionsearch.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

// Row height in pixels, used by the list's style sheet and by ShowHintList for the total height.
// The two must agree: the list has no scroll bars, so taller rows would push the last hints out of
// sight.
constexpr int kHintItemHeight = 13;

BookmarkLines BookmarksOf(const TFifSynEdit& e) {
    BookmarkLines marks{};
    for (int n = 0; n < 10; ++n) {
        int x = 0, y = 0;
        if (e.GetBookMark(n, x, y)) marks[size_t(n)] = y;
    }
    return marks;
}

// The keys that may hide the hint list.
HintKey HintKeyOf(int key) {
    // Both Enter keys map to one value. A key that is not in the table becomes Other, so adding a
    // key that hides the list takes a row here and a case in HintKeyHides.
    static constexpr struct {
        int key;
        HintKey hint;
    } kKeys[] = {
        {Qt::Key_Return, HintKey::Enter}, {Qt::Key_Enter, HintKey::Enter},   {Qt::Key_Escape, HintKey::Escape},
        {Qt::Key_Up, HintKey::Up},         {Qt::Key_Down, HintKey::Down},     {Qt::Key_Home, HintKey::Home},
        {Qt::Key_End, HintKey::End},       {Qt::Key_PageUp, HintKey::PageUp}, {Qt::Key_PageDown, HintKey::PageDown},
        {Qt::Key_Left, HintKey::Left},     {Qt::Key_Backspace, HintKey::Backspace},
    };
    for (const auto& k : kKeys)
        if (k.key == key) return k.hint;
    return HintKey::Other;
}

}  // namespace

// ---- code hints ----

void TTextEditForm::LoadCodeHints() {
    HintColumn = 1;
    // A window without a configuration folder (a test's) has no hints.
    if (host_.ConfigFolder().empty()) return;
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function.
    const HintLoadResult r = qelmo::LoadCodeHints(host_.ConfigFolder(), hints_);
    if (!r.indexRead) {
        host_.Messages().Show("Unable to open " + r.indexFile, "Error", DialogIcon::Error);
        return;
    }
    // A hint file that cannot be read or a line too long costs only its own hints.
    if (!r.problems.empty()) {
        // All problems go into one box, one per line, instead of a box for each.
        std::string text = "Some code hints could not be read:";
        for (const std::string& p : r.problems) text += "\n" + p;
        host_.Messages().Show(text, "Code Hints", DialogIcon::Warning);
    }
}

void TTextEditForm::HideHintList() {
    if (hintList_->isVisible()) hintList_->hide();
}

// Opens the hint list on "(" and closes it on ")"; other keys leave it alone. SearchButtonClick
// also calls this directly, with "(" not yet in the text, to show the hints of a name it has just
// inserted.
void TTextEditForm::EditorKeyPress(TFifSynEdit* editor, QChar key) {
    if (key == ')') {
        HideHintList();
        return;
    }
    if (key != '(' || !editor) return;
    const TextPos caret = editor->CaretXY();
    // The column just after the "(" about to stand at the caret: with the caret at column 8 this
    // is 9. EditorKeyDown compares against it, so Left at column 9 hides the list and Left at
    // column 12 does not.
    HintColumn = caret.x + 1;
    const std::string typed = TypedHintWord(editor->LineText(caret.y), caret.x);
    // The old list goes before the search, so a "(" without matching hints leaves none on screen.
    // The widget and hintItems_ are emptied together because a row number is used as an index into
    // hintItems_.
    hintList_->hide();
    hintList_->clear();
    hintItems_.clear();
    // During a quick function search the dialog's check marks decide, since SearchButtonClick
    // hands them back to the project only at its end. For a "(" typed in the editor the setting
    // from IsHintCategoryOn counts.
    auto shown = [this](int category) {
        if (HintCategoryFilter) return category >= 0 && quickSearch_->CategoryChecked(category);
        return IsHintCategoryOn(category);
    };
    const std::vector<std::string> items = MatchHints(hints_, typed, shown);
    if (!items.empty()) ShowHintList(editor, items);
}

// Fills the list and places it near the caret. The items must be added in the order of hintItems_,
// because CodeHintListBoxDblClick looks up the text by row. Expects an emptied widget: addItem
// appends to whatever is there.
void TTextEditForm::ShowHintList(TFifSynEdit* editor, const std::vector<std::string>& items) {
    hintItems_ = items;
    // The width follows the widest item plus 6 pixels and is at least 10. It is measured in the
    // list's own bold font, so a change of that font needs no change here.
    int width = 10;
    for (const std::string& item : items) {
        hintList_->addItem(platform::toQString(item));
        width = std::max(width, hintList_->fontMetrics().horizontalAdvance(platform::toQString(item)) + 6);
    }
    // Scintilla takes the position for both POINT...FROMPOSITION messages as the second argument;
    // the first is unused and stays 0.
    const long pos = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    // Scintilla's point is relative to the viewport, but the list is a child of the form, so it is
    // mapped to form coordinates, 8 pixels right of and 20 below the caret's point. Three items
    // give a height of 3 * 13 + 4 = 43. In a form 400 wide, a list at x 350 with a width of 120
    // gets min(122, max(10, 50)) = 50 pixels.
    const QPoint at = editor->viewport()->mapTo(this, QPoint(x + 8, y + 20));
    // Wider than the window is cut at its right edge, never moved off it to the left.
    hintList_->setGeometry(at.x(), at.y(), std::min(width + 2, std::max(10, this->width() - at.x())),
                           int(items.size()) * kHintItemHeight + 4);
    // A new list starts with no row chosen. CodeHintListBoxDblClick takes a negative row as
    // "nothing chosen" and just hides the list.
    hintList_->setCurrentRow(-1);
    hintList_->clearSelection();
    hintList_->raise();
    hintList_->show();
}

// Runs for key presses while the list is up. Modifiers are ignored, so Ctrl+Home counts as Home.
// Without a visible list HintColumn may be left over from an earlier "(", hence the test first.
void TTextEditForm::EditorKeyDown(TFifSynEdit* editor, int key, Qt::KeyboardModifiers) {
    if (!editor || !hintList_->isVisible()) return;
    if (HintKeyHides(HintKeyOf(key), editor->CaretX(), HintColumn)) HideHintList();
}

void TTextEditForm::EditorClicked(TFifSynEdit*) { HideHintList(); }

// Reports by a beep and a status note, not by a box, so that typing is not interrupted.
void TTextEditForm::SynEdit1CharactersRefused(TFifSynEdit*, const QString& characters, bool pasted) {
    QApplication::beep();
    host_.SetStatusText(1, RefusedCharactersNote(characters, pasted));
}

// Inserts the parameters of the chosen hint. Afterwards the list is hidden if text was inserted or
// no row was chosen, and still visible if the hint has nothing to insert; SearchButtonClick reads
// its visibility to tell these apart, so keep that when changing the returns.
void TTextEditForm::CodeHintListBoxDblClick() {
    if (hintList_->count() == 0 || hintList_->currentRow() < 0) {
        HideHintList();
        return;
    }
    TFifSynEdit* editor = GetActiveEditor();
    if (!editor) return;
    // From the hints the list was made of, never read back from what it shows.
    const std::optional<std::string> text = HintInsertText(hintItems_, hintList_->currentRow());
    if (!text) return;
    // Collapses a selection to its start, so that the parameters are inserted there and do not
    // replace the selected text.
    const int start = editor->SelStart();
    editor->SelectRange(start, start);
    editor->SetSelTextExternal(*text);
    HideHintList();
    editor->setFocus();
}

// ---- bookmarks ----

void TTextEditForm::ToggleBookmark(TFifSynEdit* editor) {
    if (!editor) return;
    // PlaceBookmark only decides; the change is made here. A line of 0 means the caret line
    // already had that bookmark, so it is cleared. With all ten in use the result is bookmark 1
    // with the caret line, which moves it.
    const BookmarkChange c = PlaceBookmark(BookmarksOf(*editor), editor->CaretY());
    if (c.line == 0) editor->ClearBookMark(c.number);
    else editor->SetBookMark(c.number, 1, c.line);
}

// Wraps from the lowest bookmark to the topmost one, and does nothing when none is set. A single
// bookmark is found again even from its own line.
void TTextEditForm::GotoNextBookmark(TFifSynEdit* editor) {
    if (!editor) return;
    if (const int n = NextBookmark(BookmarksOf(*editor), editor->CaretY()); n >= 0) editor->GotoBookMark(n);
}

// Unlike ToggleBookmark this never clears: the number is set to the caret line even if it already
// marks that line or another one.
void TTextEditForm::SetBookmarkAt(int number) {
    if (TFifSynEdit* e = GetActiveEditor()) e->SetBookMark(number, 1, e->CaretY());
}

void TTextEditForm::GoToBookmarkNumber(int number) {
    if (TFifSynEdit* e = GetActiveEditor()) e->GotoBookMark(number);
}

void TTextEditForm::ClearBookmarks() {
    TFifSynEdit* e = GetActiveEditor();
    if (!e) return;
    // Any answer but Yes keeps the bookmarks. The question comes even when none is set.
    if (host_.Messages().MessageBox("Are you sure?", "Clear Bookmarks", DialogButtons::YesNo, DialogIcon::Question) !=
        kAnswerYes)
        return;
    for (int n = 0; n < 10; ++n) e->ClearBookMark(n);
}

// ---- file information and the clipboard ----

void TTextEditForm::ShowFileInformation() {
    TFifSynEdit* e = GetActiveEditor();
    if (!e) return;
    const QString name = platform::displayText(GetFileName(ActivePageIndex()));
    // The form lives on the stack, so ExecDialog must be done with it when it returns. It is
    // filled in before being shown, since nothing updates it later.
    TFileInfoForm info(this);
    info.setObjectName("FileInfoForm");
    info.setWindowTitle(name);
    info.FileNameLabel->setText(name);
    info.LinesLabel->setNum(e->TextLineCount());
    info.HiliteLabel->setText(platform::toQString(HighlighterLanguageName(e)));
    host_.Dialogs().ExecDialog(info);
}

// The cut of the pop-up and the sidebar. It acts on the editor alone, whereas CutFromMenu looks
// for a focused search field first and also hands the cut text to the host.
void TTextEditForm::CutSelection() {
    if (TFifSynEdit* e = GetActiveEditor()) e->cut();
}

// A focused search field wins over the page; otherwise copying there would take the editor's
// selection instead.
void TTextEditForm::CopySelection() {
    if (QLineEdit* field = host_.FocusedSearchField()) {
        field->copy();
        return;
    }
    if (TFifSynEdit* e = GetActiveEditor()) e->copy();
}

// Here the editor comes first, but only if it has the focus. With the focus neither there nor in a
// search field nothing is pasted.
void TTextEditForm::PasteClipboard() {
    TFifSynEdit* e = GetActiveEditor();
    if (e && e->hasFocus()) e->paste();
    else if (QLineEdit* field = host_.FocusedSearchField()) field->paste();
}

void TTextEditForm::UndoEdit() {
    if (TFifSynEdit* e = GetActiveEditor()) e->undo();
}

void TTextEditForm::RedoEdit() {
    if (TFifSynEdit* e = GetActiveEditor()) e->redo();
}

// ---- the main window's commands ----

void TTextEditForm::CutFromMenu() {
    if (QLineEdit* field = host_.FocusedSearchField()) {
        field->cut();
        return;
    }
    // Past this point a page must be open, as the editor is used without a test. ServeCommands
    // registers the command with the pageOpen condition; a new caller has to ensure the same.
    TFifSynEdit* e = GetActiveEditor();
    // The text must be read before cut() removes the selection.
    host_.KeepCutText(e->SelText());
    e->cut();
}

void TTextEditForm::ServeCommands() {
    using C = CommandId;
    // One menu command and its handler: exactly one of the two pointers is set, "run" for a method
    // of this form, "command" for one of the TEditorCommands object. The handler below calls
    // "command" whenever "run" is null, so a row with both null would call a null pointer.
    struct Row {
        CommandId id;
        void (TTextEditForm::*run)();
        void (TEditorCommands::*command)();
    };
    static const Row kRows[] = {
        {C::Undo, &TTextEditForm::UndoEdit, nullptr},
        {C::Redo, &TTextEditForm::RedoEdit, nullptr},
        {C::Cut, &TTextEditForm::CutFromMenu, nullptr},
        {C::Copy, &TTextEditForm::CopySelection, nullptr},
        {C::Paste, &TTextEditForm::PasteClipboard, nullptr},
        {C::ClearBookmarks, &TTextEditForm::ClearBookmarks, nullptr},
        {C::FileInformation, &TTextEditForm::ShowFileInformation, nullptr},
        {C::SelectAll, nullptr, &TEditorCommands::SelectWholeText},
        {C::GotoLine, nullptr, &TEditorCommands::GoToLine},
        {C::UpperCase, nullptr, &TEditorCommands::UpperSelectionCase},
        {C::LowerCase, nullptr, &TEditorCommands::LowerSelectionCase},
        {C::InvertCase, nullptr, &TEditorCommands::InvertSelectionCase},
        {C::CommentCode, nullptr, &TEditorCommands::ToggleComment},
        {C::ShiftRight, nullptr, &TEditorCommands::ShiftSelectionRight},
        {C::ShiftLeft, nullptr, &TEditorCommands::ShiftSelectionLeft},
        {C::Print, nullptr, &TEditorCommands::PrintFile},
        {C::PrintPreview, nullptr, &TEditorCommands::ShowPrintPreview},
        {C::QuickFunctionSearch, &TTextEditForm::SearchButtonClick, nullptr},
    };
    // Looks up the active editor each time it is called, so the answer follows page changes after
    // registration.
    const auto pageOpen = [this] { return GetActiveEditor() != nullptr; };
    for (const Row& r : kRows)
        served_.Serve(r.id, pageOpen, [this, r](int) {
            if (r.run) (this->*r.run)();
            else ((*commands_).*r.command)();
        });
    // These stand outside the table because they do not fit its shape: Reload has a condition of
    // its own, two bookmark commands need the active editor as an argument, and the last two use
    // the number passed in, which the table's handlers ignore.
    served_.Serve(C::Reload, [this] { return commands_->CanReload(); }, [this](int) { commands_->ReloadPageFile(); });
    served_.Serve(C::ToggleBookmark, pageOpen, [this](int) { ToggleBookmark(GetActiveEditor()); });
    served_.Serve(C::NextBookmark, pageOpen, [this](int) { GotoNextBookmark(GetActiveEditor()); });
    served_.Serve(C::SetBookmark, pageOpen, [this](int n) { SetBookmarkAt(n); });
    served_.Serve(C::GoToBookmark, pageOpen, [this](int n) { GoToBookmarkNumber(n); });
}

// ---- the page pop-up and the sidebar ----

void TTextEditForm::BuildPopupAndSideBar() {
    // A child of the form rather than a window of its own, which is why ShowHintList works in form
    // coordinates and raises it above its siblings.
    hintList_ = new QListWidget(this);
    hintList_->setObjectName("CodeHintListBox");
    hintList_->setFrameShape(QFrame::NoFrame);
    // Without focus the list leaves the caret in the editor, so typing goes on while the hints are
    // shown.
    hintList_->setFocusPolicy(Qt::NoFocus);
    hintList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hintList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont hintFont("Tahoma");
    hintFont.setPixelSize(11);
    hintFont.setBold(true);
    hintList_->setFont(hintFont);
    QPalette palette = hintList_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    hintList_->setPalette(palette);
    hintList_->setStyleSheet(QString("QListWidget::item { height: %1px; }").arg(kHintItemHeight));
    // Qt shows a child along with its parent unless it was hidden explicitly, so without this an
    // empty list would appear with the form.
    hintList_->hide();
    connect(hintList_, &QListWidget::itemDoubleClicked, this, [this] { CodeHintListBoxDblClick(); });

    popup_ = new QMenu(this);
    popup_->setObjectName("PCPopup");
    // Adds one item and returns its action, which the menu owns. In a caption, the part after the
    // tab is only displayed in the shortcut column; it binds no key, so the shortcut itself has to
    // be set up elsewhere.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    add(popup_, "Close1", "Close\tCtrl+F4", [this] { CloseActiveTab(); });
    headerItem_ = add(popup_, "OpenHeader1", "Open Header File At Cursor", [this] { OpenIncludedFile(); });
    browserItem_ = add(popup_, "ViewinWebBrowser1", "View In Web Browser", [this] { ViewPageInWebBrowser(); });
    addToProjectItem_ = add(popup_, "AddFileToProject1", "Add File To Project", [this] { AddPageFileToProject(); });
    popup_->addSeparator();
    add(popup_, "Undo1", "Undo\tCtrl+Z", [this] { UndoEdit(); });
    add(popup_, "Redo1", "Redo\tShift+Ctrl+Z", [this] { RedoEdit(); });
    popup_->addSeparator();
    add(popup_, "Cut1", "Cut", [this] { CutSelection(); });
    add(popup_, "Copy1", "Copy", [this] { CopySelection(); });
    add(popup_, "Paste1", "Paste", [this] { PasteClipboard(); });
    popup_->addSeparator();
    QMenu* set = popup_->addMenu("Set Bookmark");
    set->setObjectName("SetBookmark1");
    QMenu* go = popup_->addMenu("Go To Bookmark");
    go->setObjectName("GoToBookmark1");
    add(set, "Next1", "Next\tCtrl+F2", [this] { ToggleBookmark(GetActiveEditor()); });
    add(go, "Next2", "Next\tF2", [this] { GotoNextBookmark(GetActiveEditor()); });
    set->addSeparator();
    go->addSeparator();
    // The menus follow the order 1 to 9, then 0, but bookmarkItems_ is indexed by bookmark number,
    // so PCPopupPopup can walk it from 0 to 9. Each handler captures its own copy of n.
    for (int n : kBookmarkOrder) {
        QAction* s = add(set, "", QString("Bookmark &%1").arg(n), [this, n] { SetBookmarkAt(n); });
        s->setObjectName(QString("N1%1").arg(n));
        // Qt flips a checkable action's mark whenever it is triggered, whatever happened to the
        // bookmark. The marks are therefore only right once PCPopupPopup has set them again before
        // the menu is shown.
        s->setCheckable(true);
        QAction* g = add(go, "", QString("Bookmark &%1").arg(n), [this, n] { GoToBookmarkNumber(n); });
        g->setObjectName(QString("N2%1").arg(n));
        g->setCheckable(true);
        bookmarkItems_[size_t(n)] = {s, g};
    }
    add(popup_, "ClearBookmarks1", "Clear Bookmarks", [this] { ClearBookmarks(); });
    QMenu* caseMenu = popup_->addMenu("Change Case");
    caseMenu->setObjectName("ChangeCase1");
    add(caseMenu, "Upper1", "Upper\tCtrl+U", [this] { commands_->UpperSelectionCase(); });
    add(caseMenu, "Lower1", "Lower\tCtrl+L", [this] { commands_->LowerSelectionCase(); });
    add(caseMenu, "Invert1", "Invert", [this] { commands_->InvertSelectionCase(); });
    popup_->addSeparator();
    add(popup_, "FileInfo1", "File Info", [this] { ShowFileInformation(); });
    // With this policy Qt sends a signal instead of opening a menu itself. The point it carries is
    // relative to pages_, while the pop-up wants screen coordinates.
    pages_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pages_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ShowPagePopup(pages_->mapToGlobal(p)); });

    // The sidebar's flat buttons, top to bottom.
    auto* column = new QVBoxLayout(sideBar_);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(1);
    // The action takes the form as a parameter because the table below is static and shared by all
    // forms, so it cannot hold a pointer to one. std::function accepts a lambda as well as a
    // pointer to a method without arguments.
    struct SideButton {
        const char* name;
        const char* hint;
        const char* glyph;
        std::function<void(TTextEditForm&)> action;
    };
    static const SideButton kButtons[] = {
        {"CloseButton", "Hide File", "\xC3\x97", [](TTextEditForm& w) { w.CloseActiveTab(); }},
        {"CutButton", "Cut", "\xE2\x9C\x82", &TTextEditForm::CutSelection},
        {"CopyButton", "Copy", "Cp", &TTextEditForm::CopySelection},
        {"PasteButton", "Paste", "Ps", &TTextEditForm::PasteClipboard},
        {"SpeedButton10", "Toggle Bookmark", "\xE2\x9A\x91", [](TTextEditForm& w) { w.ToggleBookmark(w.GetActiveEditor()); }},
        {"SpeedButton11", "Go To Next Bookmark", "\xE2\x86\x93",
         [](TTextEditForm& w) { w.GotoNextBookmark(w.GetActiveEditor()); }},
        {"HideButton", "Hide Sidebar", "\xC2\xAB", &TTextEditForm::HideButtonClick},
    };
    for (const SideButton& b : kButtons) {
        auto* button = new QToolButton(sideBar_);
        button->setObjectName(b.name);
        button->setAutoRaise(true);
        button->setToolTip(b.hint);
        button->setIcon(GlyphIcon(QString::fromUtf8(b.glyph)));
        button->setIconSize(QSize(14, 14));
        button->setFixedSize(20, 20);
        column->addWidget(button);
        // Supplies this form to the shared action at the click.
        connect(button, &QToolButton::clicked, this, [this, action = b.action] { action(*this); });
    }
    // The stretch takes up the spare height, so the buttons stay together at the top.
    column->addStretch();
    sideBar_->setFixedWidth(22);
}

// The order matters: PCPopupPopup sets visibility and marks for the active page, and without it
// the menu would show the state of its last opening.
void TTextEditForm::ShowPagePopup(const QPoint& global) {
    PCPopupPopup();
    popup_->popup(global);
}

void TTextEditForm::PCPopupPopup() {
    QAction* browser = browserItem_;
    QAction* header = headerItem_;
    QAction* addToProject = addToProjectItem_;
    // Both items start hidden and the remembered name empty, so without an editor, or on a line
    // that names no file, nothing is left from an earlier opening.
    browser->setVisible(false);
    header->setVisible(false);
    HeaderFileAtCursor.clear();
    TFifSynEdit* e = GetActiveEditor();
    if (!e) {
        addToProject->setVisible(false);
        return;
    }
    const BookmarkLines marks = BookmarksOf(*e);
    for (int n = 0; n < 10; ++n)
        for (QAction* a : bookmarkItems_[size_t(n)])
            if (a) a->setChecked(marks[size_t(n)] != 0);
    const std::string name = GetFileName(ActivePageIndex());
    const std::string ext = LowerExtension(Trimmed(name));
    browser->setVisible(ext == ".htm" || ext == ".html");
    addToProject->setVisible(!name.empty() && !host_.IsProjectFile(name));
    if (e->LineCount() > 0 && e->CaretY() >= 1) {
        // The qualifier reaches the free function, which the member of the same name hides. It
        // returns a name only for a file that exists, so the item appears only when there is
        // something to open; the name is kept for OpenIncludedFile.
        HeaderFileAtCursor = qelmo::HeaderFileAtCursor(e->LineText(e->CaretY()), name);
        header->setVisible(!HeaderFileAtCursor.empty());
    }
}

// Opens the name found when the pop-up was last prepared and does not read the caret line again.
void TTextEditForm::OpenIncludedFile() {
    if (!HeaderFileAtCursor.empty()) OpenFile(HeaderFileAtCursor);
}

void TTextEditForm::ViewPageInWebBrowser() {
    const int i = ActivePageIndex();
    TFifSynEdit* e = GetEditor(i);
    const std::string name = GetFileName(i);
    if (!e || name.empty()) return;
    // A page still to be copied into the project is shown as its tab holds
    // it (the page stays modified); other pages as they were last saved.
    if (e->Modified() && host_.IsFileToCopyIntoProject(name)) {
        std::string error;
        // The wait cursor is taken down right after the write, before an error box can appear
        // under it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = e->SaveToFile(name, error);
        QApplication::restoreOverrideCursor();
        if (ok) host_.Documents().NoteFile(*TabDocument(i));
        if (!ok)
            host_.Messages().Show(WithReason(platform::fromQString("Error saving " + FileNameText(name) + "."), error),
                                  "Save Error",
                                  DialogIcon::Error);
    }
    // Also reached after a failed save: the error has been shown by then, and the desktop is still
    // asked to open the file.
    std::string error;
    if (!host_.OpenWithDesktop(name, error)) host_.Messages().Show(error, "Error", DialogIcon::Error);
}

// PCPopupPopup already hides this item for a page without a file name and for a file of the
// project; only the empty name is tested again here.
void TTextEditForm::AddPageFileToProject() {
    const std::string name = GetFileName(ActivePageIndex());
    if (!name.empty()) host_.AddFileToProject(name);
}

void TTextEditForm::HideButtonClick() {
    sideBar_->hide();
    host_.StoreSidebarVisibility(false);
}

// ---- the quick function search ----

void TTextEditForm::SearchButtonClick() {
    // Looks up a function name, puts the chosen one into the text and shows its hints. The search
    // text is a one-line selection or else the word at the caret, and the choice replaces that
    // same text. It ends with the caret behind a "(", which is added if the text has none there.
    TFifSynEdit* e = GetActiveEditor();
    // Without a page there is no word to look up and nowhere to insert one.
    if (!e) return;
    // With hints on screen the button first acts like a double click on the first one. If that
    // hides the list, the work is done; a hint with nothing to insert leaves it visible, so the
    // row is deselected again and the search opens.
    if (hintList_->isVisible()) {
        if (hintList_->count() > 0) hintList_->setCurrentRow(0);
        CodeHintListBoxDblClick();
        if (!hintList_->isVisible()) return;
        hintList_->setCurrentRow(-1);
    }
    bool selectionUsed = false;
    std::string searchText;
    CaretWord word;
    // A selection spanning several lines is no name to look up, so it falls through to the word at
    // the caret. From a selected "MessageBox(" the bracket is dropped, giving "MessageBox".
    if (e && e->SelAvail() && e->SelText().find_first_of("\r\n") == std::string::npos) {
        searchText = e->SelText();
        if (!searchText.empty() && searchText.back() == '(') searchText.pop_back();
        selectionUsed = true;
    } else if (e) {
        const int line = std::max(e->CaretY(), 1);
        word = WordAtCaret(e->LineText(line), std::max(e->CaretX(), 1));
        searchText = FunctionSearchText(word.word);
    }
    quickSearch_->SearchEdit->setText(platform::toQString(searchText));
    const bool ok = host_.Dialogs().ExecDialog(*quickSearch_) == kAnswerOk && e;
    const std::string chosen = ok ? quickSearch_->ChosenName() : std::string();
    if (ok && !chosen.empty()) {
        if (!selectionUsed) {
            // Any selection is collapsed first, so that only the word is replaced and not, say, a
            // selection of several lines.
            const int start = e->SelStart();
            e->SelectRange(start, start);
            if (!word.word.empty()) {
                // From the caret over the counted characters right, then back the word's length.
                const int end = start + word.right;
                // With the caret at offset 104, after the first 4 letters of "MessageBox",
                // word.right is 6: end is 110, begin is 110 - 10 = 100, and the whole word gets
                // selected.
                const int begin = end - int(word.word.size());
                // The word was read at the caret, but the offsets count from the selection's
                // start, which can be elsewhere. The range is therefore selected for replacement
                // only if it really holds the word.
                const std::string text = e->Text();
                if (begin >= 0 && text.compare(size_t(begin), word.word.size(), word.word) == 0)
                    e->SelectRange(begin, end);
                else
                    e->SelectRange(end, end);
            }
        }
        e->SetSelTextExternal(chosen);
        // The filter is on for this one call. Left on, a "(" typed later would follow the dialog's
        // check marks instead of the project's. The call comes before the bracket is inserted
        // because EditorKeyPress expects the caret where "(" will stand.
        HintCategoryFilter = true;
        EditorKeyPress(e, '(');
        HintCategoryFilter = false;
        const int at = e->SelEnd();
        e->SelectRange(at, at);
        // The text is fetched again because the insertion moved the offsets. If "(" already
        // follows, as when a name in "Foo(1)" is replaced, the caret steps over it; inserting
        // another would give "((".
        const std::string text = e->Text();
        if (at < int(text.size()) && text[size_t(at)] == '(') e->SelectRange(at + 1, at + 1);
        else e->SetSelTextExternal("(");
    }
    // The checks go back to the project whatever the answer (the list holds them once shown).
    for (int c = 0; c < quickSearch_->HintCheckListBox->count(); ++c)
        host_.SetHintCategoryOn(c, quickSearch_->CategoryChecked(c));
}

}  // namespace qelmo

/*
 * Runs the editor commands of the main window on the page in front of the Code window. A command
 * generally asks the form for its active editor, does nothing or shows a message when there is
 * none, and reaches settings, dialogs, messages, the document registry and the remembered file
 * states through the host. Settings flow from the host's options into one editor or into every
 * page's editor. One print job object lives as long as the commands and is shared by printing,
 * preview and the setup dialogs, so it must be given the active editor before its pages are
 * counted or printed.
 */
#include "qelmo/editor/forms/editorcommands.h"

#include <QFile>
#include <QPrinter>
#include <QWidget>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/gotolineform.h"
#include "qelmo/editor/forms/pagesetupdlg.h"
#include "qelmo/editor/forms/printpreviewdlg.h"
#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/editor/forms/synhighlighter.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/documents.h"

namespace qelmo {

namespace {

// Linear search that returns the first match, or null. The pointer leads into the list entry
// itself, so writing through it changes the list, and it should be used before entries are added
// or removed.
ClosedFileInfo* FindState(ClosedFileList& list, const std::string& fileName) {
    for (ClosedFileEntry& e : list)
        if (platform::path::sameFile(e.name, fileName)) return &e.info;
    return nullptr;
}

int ToRgb(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

QFont FallbackFont() {
    QFont f("Courier New");
    // The hint makes Qt look for a typewriter face where Courier New is not installed.
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);  // 13 pixels on a 96-dpi screen
    return f;
}

}  // namespace

// The host is taken once from the form, and both are kept as references, so they must outlive this
// object.
TEditorCommands::TEditorCommands(TTextEditForm& form)
    : form_(form), host_(form.Host()), print_(std::make_unique<TSourcePrint>()) {}

// Defined here rather than in the header, which only forward-declares TSourcePrint: the unique_ptr
// needs the complete type to delete it.
TEditorCommands::~TEditorCommands() = default;

TFifSynEdit* TEditorCommands::Active() const { return form_.GetActiveEditor(); }

// ---- settings ----

void TEditorCommands::ApplyEditorOptions(TFifSynEdit* editor) {
    // Null means every page: the function calls itself once per page and skips pages without an
    // editor. The inner calls have a non-null editor, so the recursion is one level deep.
    if (!editor) {
        for (int i = 0; i < form_.PageCount(); ++i)
            if (TFifSynEdit* e = form_.GetEditor(i)) ApplyEditorOptions(e);
        return;
    }
    const EditorOptions& o = host_.Options();
    editor->SetBackground(o.BGColour);
    // Element 3 of the scheme is Identifier, whose colour serves as the plain text colour.
    editor->SetFontColour(o.Scheme[3].Colour);
    if (editor->GutterColor() != o.MarginColour) editor->SetGutterColor(o.MarginColour);

    // Returns the mask with one option's bits set or cleared and the others untouched: clearing 2
    // in 6 gives 4. The changes gather in a local copy, so the editor gets at most one SetOptions
    // call.
    auto flag = [](uint32_t options, uint32_t f, bool on) { return on ? options | f : options & ~f; };
    uint32_t options = editor->Options();
    options = flag(options, eoSmartTabs, o.SmartTabs);
    options = flag(options, eoAutoIndent, o.AutoIndent);
    options = flag(options, eoScrollPastEol, o.ScrollPastEOL);
    // With TabSize 3, an override of 4 gives width 4, an override of 0 gives 3, and -1 leaves the
    // editor's present width alone.
    const int override = host_.ProjectTabSizeOverride();
    if (override > 0) editor->SetTabWidthChars(override);
    else if (override == 0) editor->SetTabWidthChars(o.TabSize);
    options = flag(options, eoEnhanceHomeKey, o.MagicHomeKey);
    options = flag(options, eoGroupUndo, o.GroupUndo);
    options = flag(options, eoHideShowScrollbars, o.HideScrollbars);
    options = flag(options, eoShowSpecialChars, o.ShowSpecialChars);
    options = flag(options, eoSmartTabDelete, o.SmartTabDelete);
    options = flag(options, eoTabIndent, o.TabIndent);
    options = flag(options, eoTabsToSpaces, o.TabsToSpaces);
    options = flag(options, eoTrimTrailingSpaces, o.TrimTrailingSpaces);
    options = flag(options, eoKeepCaretX, o.KeepXPos);
    if (options != editor->Options()) editor->SetOptions(options);

    // The default face (no face chosen) takes the chosen size as well.
    QFont font = FallbackFont();
    if (!o.FontName.empty()) {
        font = QFont(QString::fromStdString(o.FontName));
        font.setStyleHint(QFont::TypeWriter);
    }
    // A size of 0 or less is ignored: the fallback font then keeps its 10 points and a named font
    // keeps Qt's default size.
    if (o.FontSize > 0) font.setPointSize(o.FontSize);
    editor->SetEditorFont(font);
    editor->SetGutterWidth(o.MarginWidth);
    editor->SetGutterVisible(o.MarginVisible);
    editor->SetGutterShowLineNumbers(o.MarginLineNumbers);
    editor->viewport()->update();
}

// Converts the options' colours to plain RGB values, writes them into the highlighters, then
// refreshes the editors. The editors' settings are applied again because their text colour comes
// from the scheme too.
void TEditorCommands::ApplyColourScheme() {
    const EditorOptions& o = host_.Options();
    std::array<SchemeElement, kColourElementCount> scheme;
    for (int i = 0; i < kColourElementCount; ++i) {
        const ColourElement& e = o.Scheme[size_t(i)];
        scheme[size_t(i)] = {ToRgb(e.Colour), e.Bold, e.Italic, e.Underline};
    }
    // The namespace is spelled out because this method hides the free function of the same name.
    // The lambda lets that function look up attributes of the C++ highlighter by property name;
    // the function attribute belongs to the other highlighter and is passed directly.
    qelmo::ApplyColourScheme(
        scheme, [this](std::string_view property) { return form_.synCpp()->Attribute(property); },
        form_.synQv()->Syn.FunctAttri);
    // Both highlighters are notified after all attributes are written, so that nothing is redrawn
    // from a half-applied scheme.
    form_.synCpp()->NotifyChanged();
    form_.synQv()->NotifyChanged();
    ApplyEditorOptions(nullptr);
    form_.ApplyEditorColours();
    form_.update();
}

// ---- per-file state ----

ClosedFileInfo TEditorCommands::GetEditorState(const TFifSynEdit& editor) {
    ClosedFileInfo s;
    const TextPos caret = editor.CaretXY();
    s.CaretX = caret.x;
    s.CaretY = caret.y;
    s.TopLine = editor.TopLine();
    s.LeftChar = editor.LeftChar();
    for (int n = 0; n < 10; ++n) {
        int x = 0, y = 0;
        s.Bookmarks[size_t(n)] = editor.GetBookMark(n, x, y) ? y : 0;
    }
    return s;
}

void TEditorCommands::SetEditorState(TFifSynEdit& editor, const ClosedFileInfo& s) {
    // The caret is placed before the scroll position, so the stored top line and left column have
    // the last word over any scrolling the caret move causes.
    editor.SetCaretXY({s.CaretX, s.CaretY});
    editor.SetTopLine(s.TopLine);
    editor.SetLeftChar(s.LeftChar);
    for (int n = 0; n < 10; ++n)
        if (s.Bookmarks[size_t(n)] > 0) editor.SetBookMark(n, 1, s.Bookmarks[size_t(n)]);
}

void TEditorCommands::SaveEditorState(const std::string& fileName, TFifSynEdit& editor) {
    ClosedFileList* list = host_.ClosedFileInfos();
    if (!list) return;
    ClosedFileInfo* s = FindState(*list, fileName);
    // A file seen for the first time gets an empty entry, which is then overwritten as a whole
    // like an existing one.
    if (!s) {
        list->push_back({fileName, ClosedFileInfo{}});
        s = &list->back().info;
    }
    *s = GetEditorState(editor);
}

void TEditorCommands::RestoreEditorState(const std::string& fileName, TFifSynEdit& editor) {
    ClosedFileList* list = host_.ClosedFileInfos();
    if (const ClosedFileInfo* s = list ? FindState(*list, fileName) : nullptr) SetEditorState(editor, *s);
}

// ---- text commands ----

void TEditorCommands::ChangeSelectionCase(TFifSynEdit* editor, CaseMode mode) {
    if (!editor || !editor->SelAvail()) return;
    // Both ends are read before the text is replaced, since that moves them. Setting the anchor
    // first and the caret second keeps the direction: a selection made backwards from 20 to 12
    // comes back with its caret at 12.
    const long anchor = editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    editor->SetSelTextExternal(ChangeCase(editor->SelText(), mode));
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
    editor->setFocus();
}

void TEditorCommands::SelectWholeText() {
    if (TFifSynEdit* e = Active()) e->SelectAllText();
}

int TEditorCommands::FindLineComment(int limit) {
    TFifSynEdit* e = Active();
    // Without an active editor the answer is 0. The qualified name calls the free function instead
    // of this method again.
    return e ? qelmo::FindLineComment(e->LineText(e->CaretY()), limit) : 0;
}

// Reads the selection, works out all new lines from the unchanged text, and only then edits. The
// offsets are sorted first because a selection made backwards has its end before its start.
void ToggleCommentsOfSelection(TFifSynEdit& e) {
    const bool hadSelection = e.SelAvail();
    const int selStart = std::min(e.SelStart(), e.SelEnd()), selEnd = std::max(e.SelStart(), e.SelEnd());
    const int column = e.CaretX();
    // Must run before the caret is moved below, because the block's limits are read from the
    // current selection.
    const CommentToggle toggle = ToggleLineComments(e.AllLines(), e.BlockBegin().y, e.BlockEnd().y, column);
    e.SetCaretXY({column, toggle.testedTo});
    e.BeginUndoBlock();
    // The result holds consecutive lines starting at its first line number: with first 4 and three
    // lines, rows 4, 5 and 6 are replaced.
    for (size_t i = 0; i < toggle.lines.size(); ++i) e.ReplaceLine(toggle.first + int(i), toggle.lines[i]);
    e.EndUndoBlock();
    if (hadSelection)
        e.SendScintilla(QsciScintillaBase::SCI_SETSEL, long(selStart),
                        long(SelectionEndAfterToggle(selStart, selEnd, toggle)));
}

void TEditorCommands::ToggleComment() {
    TFifSynEdit* e = Active();
    if (!e) return;
    ToggleCommentsOfSelection(*e);
    e->SetModified(true);
}

void TEditorCommands::ShiftBlock(bool left) {
    TFifSynEdit* e = Active();
    if (!e) return;
    const TextPos begin = e->BlockBegin(), end = e->BlockEnd();
    // One undo step for the whole block.
    e->BeginUndoBlock();
    // Rows count from 1, so the last valid row equals the line count. Without a selection, the
    // loop covers what the editor reports as its block.
    for (int y = begin.y; y <= end.y && y <= e->LineCount(); ++y) {
        std::string text = e->LineText(y);
        e->ReplaceLine(y, left ? ShiftLineLeft(text) : "\t" + text);
    }
    e->EndUndoBlock();
    // The block read before the edits is set again, so the command can be repeated on the same
    // rows.
    e->SetBlock(begin, end);
    e->SetModified(true);
}

void TEditorCommands::GoToLine() {
    TFifSynEdit* e = Active();
    if (!e) {
        host_.Messages().Show("OOps!! Cannot \"Goto Line\" when editing Ladder or Screen", "Forbidden Command",
                              DialogIcon::Information);
        return;
    }
    TGotoLineForm dialog(form_.window(), e, host_.Messages());
    host_.Dialogs().ExecDialog(dialog);
}

bool TEditorCommands::CanReload() const {
    const int i = form_.ActivePageIndex();
    const std::string name = form_.GetFileName(i);
    return form_.GetEditor(i) && !name.empty() && !host_.IsFileToCopyIntoProject(name);
}

void TEditorCommands::ReloadPageFile() {
    // Besides the file conditions, this guarantees that the editor fetched below is not null.
    if (!CanReload()) return;
    const int i = form_.ActivePageIndex();
    TFifSynEdit* e = form_.GetEditor(i);
    const std::string name = form_.GetFileName(i);
    const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
    if (host_.Messages().MessageBox(platform::fromQString("Are you sure you want to reload " + shown + "?"), "Reload",
                                    DialogButtons::YesNo, DialogIcon::Question) != kAnswerYes)
        return;
    // Clears the old message and lets the status bar repaint before the load. If loading fails,
    // the panel stays empty and the modified mark is not touched.
    host_.SetStatusText(2, "");
    host_.ProcessMessages();
    std::string error;
    if (!e->LoadFromFile(name, error)) {
        host_.Messages().Show(platform::fromQString("Error loading " + FileNameText(name) + "."), "Load Error",
                              DialogIcon::Error);
        return;
    }
    host_.SetStatusText(2, "File Reloaded.");
    e->SetModified(false);
    e->WasModified = true;
    // Reached only after a successful load, so the registry never takes note of a reload that
    // failed.
    if (Document* page = form_.TabDocument(i)) host_.Documents().NoteFile(*page);
}

void TEditorCommands::LanguageMenuClick(LanguageMenuItem item) {
    TFifSynEdit* e = Active();
    if (!e) return;
    // The C++ and None items set the highlighter directly and then update the menu ticks; the
    // other items are mapped to a file extension, and one without an extension does nothing.
    if (item == C1) {
        e->SetHighlighter(form_.synCpp());
        form_.CheckLanguageMenu();
    } else if (item == None1) {
        e->SetHighlighter(nullptr);
        form_.CheckLanguageMenu();
    } else if (const char* ext = LanguageMenuExtension(item)) {
        form_.SelectHighlighter(e, ext);
    }
}

// ---- printing ----

bool TEditorCommands::PreparePrint() {
    // Points the shared print job at the active editor and titles it with the page's file name.
    // False means there is nothing to print, and callers stop there.
    TFifSynEdit* e = Active();
    if (!e) return false;
    print_->SetEditor(e);
    print_->Title = QFile::decodeName(QByteArray::fromStdString(form_.GetFileName(form_.ActivePageIndex())));
    return true;
}

void TEditorCommands::PrintFile() {
    if (PreparePrint()) PrintWithDialog();
}

void TEditorCommands::PrintWithDialog() {
    // At least one page, so that the dialog is never offered a range such as 1 to 0.
    const int pages = std::max(print_->PageCount(), 1);
    if (!host_.Dialogs().PrintDialog(*print_, 1, pages)) return;
    // The pages asked for; any other choice of the dialog prints them all.
    QPrinter& printer = print_->Printer();
    if (printer.printRange() != QPrinter::PageRange) printer.setPageRanges({});
    if (!print_->Print()) host_.Messages().Show(kPrintFailed, "", DialogIcon::Error);
}

void TEditorCommands::ShowPrintPreview() {
    if (!PreparePrint()) return;
    // A printer of the system prints at once; without one (or with a file
    // chosen before) the print dialog asks where the pages go.
    auto print = [this] {
        // The printer is examined when the preview asks to print, not when it opens, so changes
        // made in between count.
        QPrinter& printer = print_->Printer();
        if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) {
            PrintWithDialog();
            return;
        }
        // The preview prints the whole document, whatever the last print asked.
        printer.setPrintRange(QPrinter::AllPages);
        // The range mode and the page list are separate settings of the printer, which keeps them
        // between jobs, so both are reset.
        printer.setPageRanges({});
        if (!print_->Print()) host_.Messages().Show(kPrintFailed, "", DialogIcon::Error);
    };
    TTestPrintPreviewDlg preview(*print_, print, form_.window());
    host_.Dialogs().ExecDialog(preview);
}

void TEditorCommands::ShowPageSetup() {
    TPageSetupDlg1 setup(host_.Messages(), host_.Dialogs(), form_.window());
    setup.SetValues(*print_);
    // The dialog works on its own values; the job takes them over only on OK, so Cancel changes
    // nothing.
    if (host_.Dialogs().ExecDialog(setup) == kAnswerOk) setup.GetValues(*print_);
}

void TEditorCommands::ShowPrinterSetup() { host_.Dialogs().PrinterSetup(*print_); }

// ---- files changed outside ----

// Every open document knows what its file held when it last read or wrote
// it; the registry compares that, so nothing is taken at deactivation.
void TEditorCommands::AppDeactivate() {}

void TEditorCommands::AppActivate() {
    // A minimized window is restored first, so that questions about changed files do not appear
    // over a hidden one. This happens even when the start failed.
    if (QWidget* w = form_.window(); w && w->isMinimized()) w->showNormal();
    // A start that was stopped has no documents to ask about.
    if (host_.StartFailed()) return;
    host_.Documents().CheckFilesChangedOutside(platform::fromQString(host_.ApplicationTitle()));
}

}  // namespace qelmo

// The Code window: one page per open text file, each with its editor. It
// opens, saves and closes files, keeps the modified marks in the page, window
// and main-window captions and the status bar, paints a compiler message's
// line, and chooses each page's highlighter by the file's extension. It
// reaches the main window only through TextEditHost.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qelmo/editor/codehints.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/windowcommands.h"

class QTabWidget;
class QFrame;
class QListWidget;
class QMenu;
class QAction;
class QToolButton;

namespace qelmo {

class TFifSynEdit;
class THighlighter;
class TStockHighlighter;
class TQvHighlighter;
class TEditorCommands;
class TQuickSearchForm;

class TTextEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TTextEditForm(TextEditHost& host, QWidget* parent = nullptr);
    ~TTextEditForm() override;

    // Files and pages (indexes are 0-based page indexes).
    void OpenFile(const std::string& fileName, int line = -1);
    // A page for text that has no file yet (saving asks for a name).
    TFifSynEdit* OpenUntitled(const std::string& caption, std::string_view text = {});
    TFifSynEdit* GetActiveEditor() const;
    TFifSynEdit* GetEditor(int index) const;
    std::string GetFileName(int index) const;
    void SetFileName(int index, const std::string& fileName);  // renames a page's file (Save As, copy into project)
    std::string GetTabTitle(int index) const;
    int PageCount() const;
    int ActivePageIndex() const;  // -1 without pages
    void SetActivePage(int index);
    void RemovePage(int index);

    // Pages opened or closed one after another between the two (a project's
    // open files, the command line's, everything closing) lay their tabs
    // out once when the last batch ends: the tab bar lays out all its tabs
    // for each tab added or removed, and files opened or closed one by one
    // would cost the square of their number. Meanwhile the other tabs are
    // kept out of the layout, which holds the active tab and, as it closes,
    // the one that takes its place.
    void BeginPageBatch() { ++batches_; }
    void EndPageBatch();

    // A page's document: registered with the host's registry while the page
    // is open, saved and closed through it. Null for no page.
    Document* TabDocument(int index) const;
    // Saves a page without a question (answers 6, 7 or 2).
    int SaveTab(int index);
    // Writes a page under a new name, which it takes only once written.
    int SaveTabAs(int index, const std::string& fileName);
    // Closes the active page after the registry's question; true when it went.
    bool CloseActiveTab();
    void SaveModifiedProjectFiles();

    void UpdateTabCaption(int index);
    void UpdateWindowCaption(bool modified, int index = -1);
    // The window's caption names the active page's file and its mark, as they are now.
    void ShowTitle();
    // The active page's caret, "line : column" ("" without a page).
    QString CaretText() const;
    void UpdateStatusBar(TFifSynEdit* editor, unsigned changes = 0);
    void RestoreCaret(TFifSynEdit* editor, int line, int column = 0);
    // With `focus` the active page takes the keyboard, which brings the Code
    // window in front; a save (Save All, Build) leaves the window the user
    // works in in front.
    void EditorPageControlChange(bool focus = true);
    void FormActivate();
    // The page buttons (Alt+1 ... Alt+0, index 0 to 9) and Ctrl+Tab.
    void PageButtonClick(int index);
    void CtrlTabClick();

    // The 1-based line of the active editor painted as a compiler message's line; -1 for none.
    int ErrorLine() const { return errorLine_; }
    void SetErrorLine(int line);
    int SearchLine = 0;
    int HintColumn = 1;

    // Highlighters.
    void SetHighlighterByExtension(int index);
    void SelectHighlighter(TFifSynEdit* editor, const std::string& extension);
    // Copies the C/C++ highlighter's colours into every highlighter, which
    // restyles the editors they style (at start and when the colours change).
    void ApplyEditorColours();
    void CheckLanguageMenu();
    // The language name of an editor's highlighter, by identity with the window's own.
    std::string HighlighterLanguageName(const TFifSynEdit* editor) const;
    TStockHighlighter* synCpp() const { return synCpp_; }
    TQvHighlighter* synQv() const { return synQv_; }
    THighlighter* HighlighterSlot(int language) const;

    // The main window's editor commands that work on this window.
    TEditorCommands& Commands() { return *commands_; }
    // The commands of the main window's Edit menu and edit buttons this
    // window serves while it is in front, each enabled while a page is open.
    WindowCommands& Served() { return served_; }
    TextEditHost& Host() { return host_; }
    QTabWidget* EditorPageControl() const { return pages_; }
    QFrame* SideBarPanel() const { return sideBar_; }

    // ---- Code hints (codehints.cpp holds the rules) ----
    // Reads the hint files the configuration folder's index names; problems
    // go to the message box (an unreadable index: no hints at all).
    void LoadCodeHints();
    const CodeHints& Hints() const { return hints_; }
    // The project's flag of a category (`GetSearchCategoryChecked`).
    bool IsHintCategoryOn(int category) const { return host_.HintCategoryOn(category); }
    // While set, "(" shows the categories checked in the function search dialog.
    bool HintCategoryFilter = false;
    QListWidget* CodeHintListBox() const { return hintList_; }
    // The editor's keys, as the hint list sees them.
    void EditorKeyPress(TFifSynEdit* editor, QChar key);
    void EditorKeyDown(TFifSynEdit* editor, int key, Qt::KeyboardModifiers modifiers);
    void EditorClicked(TFifSynEdit* editor);
    // Typed or pasted characters the file cannot keep were refused: said in the status bar.
    void SynEdit1CharactersRefused(TFifSynEdit* editor, const QString& characters, bool pasted);
    void CodeHintListBoxDblClick();
    void HideHintList();

    // ---- The window's own commands ----
    void ToggleBookmark(TFifSynEdit* editor);
    void GotoNextBookmark(TFifSynEdit* editor);
    void SetBookmarkAt(int number);  // sets that bookmark on the caret line
    void GoToBookmarkNumber(int number);  // goes to it
    void ClearBookmarks();      // asks first
    void ShowFileInformation();
    void CutSelection();
    void CopySelection();
    void PasteClipboard();
    void UndoEdit();
    void RedoEdit();
    // The page pop-up: its items are set for the active page before it opens.
    QMenu* PCPopup() const { return popup_; }
    void PCPopupPopup();
    // Sets the items and opens the pop-up at a point on the screen (a right
    // click on the tabs or in a page's text).
    void ShowPagePopup(const QPoint& global);
    std::string HeaderFileAtCursor;
    void OpenIncludedFile();
    void ViewPageInWebBrowser();
    void AddPageFileToProject();
    void HideButtonClick();
    // The quick function search: the word at the caret into the function
    // search dialog, the chosen name in its place, then its hint.
    void SearchButtonClick();
    TQuickSearchForm* QuickSearchForm() const { return quickSearch_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    class PageDocument;
    // After a page was written: the status bar, its caption when it got a
    // new name, the main window told.
    void PageWritten(int index, const std::string& nameBefore);
    struct TabFile {
        platform::path::PathName file;  // "" for an untitled page
        TFifSynEdit* editor;
        std::unique_ptr<PageDocument> document;
        // The page's title: its file's name part, or the name of an untitled page.
        std::string title;
    };
    void SetFile(int index, platform::path::PathName file);
    int IndexOf(const TFifSynEdit* editor) const;
    void ApplyEditorColoursTo(THighlighter* target, int language);
    TFifSynEdit* AddPage(const std::string& caption);
    void HoldPageUpdates();
    // Keeps the tabs but the active one out of the layout for a batch (and
    // the one that takes its place when the active page `closing` goes).
    void HideBatchTabs(int closing = -1);
    // The tabs a batch kept out of the layout show again, laid out once.
    void ShowBatchTabs();
    void ShowAndActivate();
    void EditorChanged(TFifSynEdit* editor);
    void EditorStatusChanged(TFifSynEdit* editor, unsigned changes);
    void BuildPopupAndSideBar();
    void ServeCommands();
    // Edit > Cut: a focused box of the find-and-replace dialog cuts instead;
    // the cut text is kept by the host.
    void CutFromMenu();
    // Shows the hint lines under the caret of `editor`.
    void ShowHintList(TFifSynEdit* editor, const std::vector<std::string>& items);
    bool IsTempCopy(const platform::path::PathName& file) const;
    QString NamePart(const std::string& fileName) const;

    TextEditHost& host_;
    QTabWidget* pages_ = nullptr;
    QFrame* sideBar_ = nullptr;
    std::vector<TabFile> TabFiles;
    int batches_ = 0;
    bool tabsHidden_ = false;
    int errorLine_ = -1;
    TFifSynEdit* errorEditor_ = nullptr;
    TStockHighlighter* synCpp_ = nullptr;
    TQvHighlighter* synQv_ = nullptr;
    std::array<TStockHighlighter*, 18> HighlighterSlots{};
    std::unique_ptr<TEditorCommands> commands_;
    WindowCommands served_;
    CodeHints hints_;
    QListWidget* hintList_ = nullptr;
    std::vector<std::string> hintItems_;  // the hints the list shows, row by row
    QMenu* popup_ = nullptr;
    // The pop-up's items that follow the page, and its two bookmark items
    // (Set, Go To) of each bookmark number.
    QAction* headerItem_ = nullptr;
    QAction* browserItem_ = nullptr;
    QAction* addToProjectItem_ = nullptr;
    std::array<std::array<QAction*, 2>, 10> bookmarkItems_{};
    TQuickSearchForm* quickSearch_ = nullptr;
};

// The name part of a file name shown on pages and in captions.
QString FileNameText(const std::string& fileName);

}  // namespace qelmo

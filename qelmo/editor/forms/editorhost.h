// What the Code window needs of the main window, as one small interface: the
// message boxes and the other modal dialogs (both scriptable by tests), the
// status bar, the Code entry of the tab set, the editor settings, the project
// queries and the per-file editor states. The main window implements it; tests
// implement it with a fake, so the Code window runs without the main window.
#pragma once

#include <QColor>
#include <QFont>
#include <QCoreApplication>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "qelmo/editor/highlighters.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/projectfile.h"

class QDialog;
class QLineEdit;

namespace qelmo {

class TFifSynEdit;
class TSourcePrint;

// The modal dialogs other than message boxes.
class DialogService {
public:
    virtual ~DialogService() = default;
    // The shared save dialog, prepared for `fileName` (its filter and default
    // extension follow the name); true with the chosen name when confirmed.
    virtual bool SaveFileDialog(std::string& fileName) = 0;
    // Shows a dialog modally and returns its result (1 OK, 2 Cancel).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // The print dialog for pages from..to; true when confirmed.
    virtual bool PrintDialog(TSourcePrint& print, int fromPage, int toPage) = 0;
    // The printer set-up dialog on the job's printer.
    virtual void PrinterSetup(TSourcePrint& print) = 0;
    // The colour and font dialogs, opened on a colour or font; true with the
    // choice when confirmed. Without a display to show them they answer Cancel.
    virtual bool ChooseColour(QColor& colour) {
        (void)colour;
        return false;
    }
    virtual bool ChooseFont(QFont& font) {
        (void)font;
        return false;
    }
};

// One element of the colour scheme.
struct ColourElement {
    QColor Colour;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// The editor settings of the options, named as they are stored.
struct EditorOptions {
    QColor BGColour = Qt::white;
    QColor MarginColour = QColor(0xF0, 0xF0, 0xF0);
    std::array<ColourElement, kColourElementCount> Scheme = {{
        {QColor(128, 0, 128)},      // Asm Code
        {QColor(0, 128, 0), false, true},  // Comment
        {QColor(128, 128, 128)},    // Directive
        {QColor(0, 0, 0)},          // Identifier
        {QColor(255, 0, 0)},        // Invalid
        {QColor(0, 0, 255), true},  // Keyword
        {QColor(255, 0, 0)},        // Number
        {QColor(255, 0, 0)},        // String
        {QColor(128, 0, 128)},      // Symbol
        {QColor(0, 128, 0)},        // Function
    }};
    bool SmartTabs = false;
    bool AutoIndent = true;
    bool ScrollPastEOL = false;
    bool MagicHomeKey = true;
    bool GroupUndo = true;
    bool HideScrollbars = true;
    bool ShowSpecialChars = false;
    bool SmartTabDelete = false;
    bool TabIndent = true;
    bool TabsToSpaces = false;
    bool TrimTrailingSpaces = false;
    bool KeepXPos = true;
    bool WrapSearches = false;
    bool HideFindBox = false;
    bool MarginVisible = true;
    bool MarginLineNumbers = true;
    bool CodeWindowTitle = false;
    bool CtrlTabSwitch = true;
    int TabSize = 3;
    int MarginWidth = 30;
    std::string FontName;  // empty: the fallback font
    int FontSize = 10;
    int FontCharset = 0;
};

class TextEditHost {
public:
    virtual ~TextEditHost() = default;

    virtual MessageBoxService& Messages() = 0;
    virtual DialogService& Dialogs() = 0;
    // The open documents: each page registers its own there, and saves and
    // closes through it.
    virtual DocumentRegistry& Documents() = 0;

    // Status bar panels (1 general, 2 messages, 3 caret, 4 modified mark, 5 insert mode).
    virtual QString StatusText(int panel) const = 0;
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // Lets pending window messages run (so a status text shows before a long step).
    virtual void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

    // The first tab of the main window's tab set (the Code window's) names
    // the page in front.
    virtual void SetCodeTabText(const QString& text) = 0;
    // Switches the tab set to the Code tab when another is selected.
    virtual void SelectCodeTab() = 0;
    // The Code window became active: show the find box, hide the ladder and
    // screen palettes and lay out the tool bar again.
    virtual void CodeWindowActivated() = 0;
    // The editor the search commands work on (none when no page is open).
    virtual void RememberActiveEditor(TFifSynEdit* editor) = 0;
    // Ticks one item of the Syntax Highlighting menu (kNoLanguageMenuItem: none).
    virtual void CheckLanguageMenu(LanguageMenuItem item) = 0;
    // The sidebar was hidden by its own button, or the window goes: the
    // ShowCodeSidebar setting and the main window's menu check follow it.
    virtual void StoreSidebarVisibility(bool visible) { (void)visible; }
    // The caption of the application's windows (the question of a file changed outside).
    virtual QString ApplicationTitle() const = 0;
    // Whether the start ended on a fatal error: there is nothing to ask about then.
    virtual bool StartFailed() const = 0;

    // Settings.
    virtual const EditorOptions& Options() const = 0;
    // The project's tab width: above 0 overrides TabSize, 0 keeps it, below 0 leaves editors alone.
    virtual int ProjectTabSizeOverride() const = 0;

    // The per-user temporary folder, ending in a separator: files opened from
    // there are temporary copies.
    virtual std::string TempFolder() const = 0;
    // How a full path shows in the Code window's caption.
    virtual QString ShortenPath(const std::string& path, int limit) const = 0;

    // Project queries (the copy into the project folder is the registry's, in a save).
    virtual bool IsFileToCopyIntoProject(const std::string& fileName) = 0;
    virtual bool IsProjectSourceFile(const std::string& fileName) = 0;

    // The remembered editor states (the main window's ClosedFileInfos); null when it keeps none.
    virtual ClosedFileList* ClosedFileInfos() = 0;

    // The code hints and the page commands.
    // The configuration folder (ending in a separator) that holds "codehints.ini".
    virtual std::string ConfigFolder() const { return {}; }
    // The project's on flag of a code-hint category (`GetSearchCategoryChecked`), and setting it.
    virtual bool HintCategoryOn(int category) const { return category >= 0 && category < 3; }
    virtual void SetHintCategoryOn(int category, bool on) { (void)category, (void)on; }
    // Whether a file is an entry of the project (`FindProjectFile`), and adding one (Add To Project).
    virtual bool IsProjectFile(const std::string& fileName) const { (void)fileName; return false; }
    virtual void AddFileToProject(const std::string& fileName) { (void)fileName; }
    // Asks the desktop to open a file ("View In Web Browser"); false with the reason.
    virtual bool OpenWithDesktop(const std::string& fileName, std::string& error) {
        (void)fileName;
        error = "no desktop";
        return false;
    }
    // The search-and-replace dialog's field with the focus while the dialog is
    // open (Copy and Paste then act on it); null otherwise.
    virtual QLineEdit* FocusedSearchField() const { return nullptr; }
    // Edit > Cut cut this text from the active editor (the main window keeps
    // it in its hidden find box).
    virtual void KeepCutText(const std::string& text) { (void)text; }
};

}  // namespace qelmo

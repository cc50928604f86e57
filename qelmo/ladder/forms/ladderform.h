// `TLadderForm`: the Ladder window. An MDI child with a side bar and a page
// control, one page per open diagram, each page holding the diagram's editor
// (`TLadderEditForm`). It opens, saves and closes diagrams, keeps the page,
// window and tab-set captions and the ladder texts of the status bar, and
// serves the main window through `LadderWindowService`.
//
// What it needs of the main window is `LadderWindowHost`. The ladder editing
// panel (`LadderPanel`: the property grid it lends to the main window's
// "Ladder" page, the palette's clicks, the naming dialog) is the window's.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddernav.h"
#include "qelmo/ladder/laddersearch.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/messagebox.h"

class QColor;
class QDialog;
class QFrame;
class QTableWidget;
class QMenu;
class QTabWidget;
class QToolButton;

namespace qelmo {

class TLadderEditForm;
class LadderPanel;
class VeskProject;
class DefineLookups;

// What the Ladder window needs of the main window.
class LadderWindowHost {
public:
    virtual ~LadderWindowHost() = default;

    virtual MessageBoxService& Messages() = 0;
    // The open project (the reader and writer take it); null before one exists.
    virtual VeskProject* Project() = 0;
    // Operand names, comments and constant values of the project's defines.
    virtual DefineLookups* Lookups() = 0;
    virtual const CodeBlockTable* CodeBlocks() = 0;
    // The open documents: each page registers its diagram there, and saves
    // and closes through it.
    virtual DocumentRegistry& Documents() = 0;
    // The per-user temporary folder, ending in a separator.
    virtual std::string TempFolder() const = 0;

    // Status bar panels and the Ladder entry (tab 1) of the tab set.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual std::string StatusText(int panel) const = 0;
    virtual void SetLadderTabText(const std::string& text) = 0;
    // The option CodeWindowTitle and the shortened path it shows.
    virtual bool CodeWindowTitle() const { return false; }
    virtual std::string ShortenPath(const std::string& path, int limit) const { (void)limit; return path; }
    // The editor margin colour of the options (the diagrams' left rail).
    virtual QColor MarginColour() const;

    // Brings the Ladder window forward, maximised.
    virtual void ShowWindow() {}
    // The project manager shows its "Ladder" page.
    virtual void ShowLadderPage() {}
    // Reports of repaired diagrams become rows of the message list.
    virtual void ReportReadErrors(const std::string& /*report*/) {}
    // The monitor's value of an operand while it runs.
    virtual std::optional<std::string> LiveValue(const std::string& /*operand*/) { return std::nullopt; }

    // ---- The ladder editing panel ----
    // The palette's pointer button goes down again.
    virtual void PressPointerButton() {}
    // Clicks a palette button of the main window, as the keys 1 to 0 do
    // (nothing while it is off). The button's own click reaches the window
    // through `LadderWindowService::PaletteButtonClick`.
    virtual void ClickPaletteButton(LadderTool /*tool*/) {}
    // Shows a modal dialog (the naming dialog) through the main window's
    // dialog service; its result code.
    virtual int ExecDialog(QDialog& dialog);
    // The project manager's pages are laid out again (the grid changed).
    virtual void RelayoutProjectManager() {}
    // The hint of a property grid cell under the mouse (`LadderGridModel::
    // HintAt` gives it): about `name`, at a point of the screen; an empty
    // text hides it.
    virtual void ShowPropertyHint(const std::string& /*name*/, const std::string& /*text*/, const QPoint& /*at*/) {}
};

class TLadderForm : public QWidget, public LadderWindowService {
    Q_OBJECT
public:
    explicit TLadderForm(std::unique_ptr<LadderWindowHost> host, QWidget* parent = nullptr);
    ~TLadderForm() override;

    LadderWindowHost& Host() { return *host_; }

    // ---- Operations (`TLadderForm::...`) ----
    // Opens the diagram in a new page or brings its page forward; with a
    // line (not -1) the cursor goes to its first cell.
    void OpenLadder(VeskProject* project, const std::string& fileName, int line);
    TLadderEditForm* GetActiveEditor() const;
    TLadderEditForm* GetEditor(int index) const;
    std::string GetTabCaption(int index) const;
    void SetFileName(int tab, const std::string& fileName);
    bool IsModified(int tab) const;
    void SetModified(int tab, bool modified);
    // Saves a page without a question (6 written, 7 nothing written).
    int SaveTab(int tab);
    // Writes a page under a new name, which it takes only once written.
    int SaveTabAs(int tab, const std::string& fileName);
    // Closes the active page after the registry's question; true when it went.
    bool CloseActive();
    // Reads a page's file again, dropping what it held.
    bool ReloadTab(int tab);
    void UpdateCaption(bool modified, int index);
    void UpdateCaption(int tab);
    void UpdateStatusBar(TLadderEditForm* editor);
    // The captions and the status bar follow the active page. With `focus`
    // the page takes the keyboard, which brings the Ladder window in front; a
    // save (Save All, Build) leaves the window the user works in in front.
    void LadderPageControlChange(bool focus = true);
    // The side of the cursor new cells and lines go (`LeftButton` enabled: behind).
    bool InsertBehind() const;
    // The page of an editor; -1 for none.
    int IndexOf(const TLadderEditForm* editor) const;
    // The ladder editing panel: the property grid, the palette, the naming dialog.
    LadderPanel& Panel() { return *panel_; }
    // After a command on the active diagram: its captions, status texts and repaint.
    void AfterEdit();
    ScrollMaximum& KeptScrollMaximum() { return keptMaximum_; }

    // ---- ChildWindowOps and LadderWindowService ----
    QWidget* Widget() override { return this; }
    int TabCount() const override { return static_cast<int>(files_.size()); }
    std::string GetFileName(int tab) const override;
    int ActiveTab() const override;
    void ActivateTab(int tab) override;
    void OpenFile(const std::string& fileName) override;
    Document* TabDocument(int tab) override;
    void RemoveTab(int tab) override;
    std::string CursorText() const override;
    void FileRenamed(const std::string& from, const std::string& to) override;
    void Repaint() override;
    void OpenLadder(VeskProject& project, const std::string& fileName) override { OpenLadder(&project, fileName, -1); }
    bool SelectPosition(int line, int row, int column) override;
    void ScrollToSelection() override;
    bool TabCursor(int tab, int& line, int& row, int& column) const override;
    void RestoreCursor(int line, int row, int column) override;
    void Focus() override;
    SearchMessage SearchNext(const std::string& text) override;
    void ClearSearchMarks() override;
    void RepaintOperand(const std::string& operand) override;
    QTableWidget* PropertyGrid() override;
    void PaletteButtonClick(LadderTool tool) override;

    // Components (names as the form resource gives them).
    QFrame* SideBarPanel = nullptr;
    QTabWidget* LadderPageControl = nullptr;
    QMenu* LadderTabPopup = nullptr;
    QToolButton* CloseButton = nullptr;
    QToolButton* RightButton = nullptr;
    QToolButton* LeftButton = nullptr;
    QToolButton* DelRowButton = nullptr;
    QToolButton* InsRowButton = nullptr;
    QToolButton* LabelButton = nullptr;

public slots:
    void Close1Click() { CloseActive(); }
    void RightButtonClick();
    void LeftButtonClick();
    void InsRowButtonClick();
    void DelRowButtonClick();
    void LabelButtonClick();
    void LadderTabPopupPopup();

private:
    class PageDocument;
    // A page written: " Saved." and its tab's text under a new name.
    void PageWritten(int index, const std::string& nameBefore);
    // After the registry's save of a page: a page not written keeps its mark.
    int PageSaved(int index, bool modifiedBefore, int answer);
    // Removes a page without a question (its document leaves the registry).
    void RemovePage(int index);
    struct Entry {
        std::string name;
        TLadderEditForm* editor = nullptr;
        std::unique_ptr<PageDocument> document;
        // The tab's text as bytes: it is shown through the display
        // conversion, which cannot be undone, so it is read from here.
        std::string tab;
    };
    // Sets a page's tab text, or the window's caption, from bytes that may
    // hold a file name.
    void SetTabCaption(int index, const std::string& text);
    void SetCaption(const std::string& text);
    QToolButton* SideButton(const char* name, const char* hint, const char* icon);
    // Deletes an editor that left the window.
    void DeleteEditor(TLadderEditForm* editor);

    std::unique_ptr<LadderWindowHost> host_;
    std::unique_ptr<LadderPanel> panel_;
    std::vector<Entry> files_;
    std::string caption_;  // the window's caption as bytes (see SetTabCaption)
    ScrollMaximum keptMaximum_;
    LadderSearchState searchState_;
    SearchMessage message_;
};

}  // namespace qelmo

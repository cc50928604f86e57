// `TScreenForm`: the Screen window, the one MDI child that holds every open
// HMI screen, one tab per screen, each filled by a `TScreenEditForm`. It
// opens screen set files (asking for the display model of a new set),
// applies the model to each page, keeps the tabs' captions and modified
// marks, and saves and closes screens. The rules live in the model
// (`ScreenWindow`, the set reader and writer); this form mirrors it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <memory>

#include "qelmo/hmi/forms/screenhost.h"
#include "qelmo/hmi/forms/screenservice.h"
#include "qelmo/hmi/screengrid.h"
#include "qelmo/hmi/screenwindow.h"

class QAction;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace qelmo {

class TScreenEditForm;
class TScreenGrid;
class TScreenPropertyPage;

class TScreenForm : public QWidget, public ScreenWindowService, public ScreenWindowView, public ScreenGridHost {
    Q_OBJECT
public:
    // `templates` are the HMI forms read at start-up; they and the host
    // outlive the window.
    TScreenForm(ScreenWindowHost& host, IHMTemplates& templates, QWidget* parent = nullptr);
    ~TScreenForm() override;

    // Components (names as the form gives them).
    QTabWidget* FormPageControl = nullptr;
    QWidget* SideBarPanel = nullptr;
    QToolButton* CopyButton = nullptr;
    QMenu* FormTabPopup = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;

    ScreenWindowHost& Host() { return host_; }
    // The screens (made on first use, over the host's project).
    ScreenWindow& Screens();
    TScreenEditForm* GetActiveScreenEditor() const;
    TScreenEditForm* GetScreenEditor(int n) const;

    // `OpenScreen`: activates the tab of a file already open, or opens a
    // screen set file (".qfm") in a new tab: the first screen of a window
    // without screens takes the set's display model, or the one the HMI
    // definition dialog chooses when the set has none that can be used; the
    // set's first block fills the new tab, later blocks get tabs of their own.
    void OpenScreen(const std::string& path);
    // `FormPageControlChange`: the active tab's selection, the captions, the
    // marks and the property page follow the active screen. With `focus` the
    // page takes the keyboard, which brings the Screen window in front; a
    // save made from another window leaves that window in front.
    void FormPageControlChange(bool focus = true);
    // A page's fields changed: the captions, the marks and the property page follow.
    void PageChanged(TScreenEditForm& page);
    // A page was clicked: the main window shows the Screen tab and its palette.
    void PageActivated(TScreenEditForm& page);
    // The screen property grid of the main window's "Screen" page, and its
    // value editors hidden without writing their values.
    TScreenGrid* PropertyGrid() const;
    void HidePropertyEditors();

    // ScreenWindowService.
    QWidget* Widget() override { return this; }
    int TabCount() const override;
    std::string GetFileName(int tab) const override;
    int ActiveTab() const override;
    void ActivateTab(int tab) override;
    // Every screen's tab shows the one set: its document, listed with the
    // host's registry while a screen is open.
    Document* TabDocument(int tab) override;
    // A screen leaves the set without a question (its entry left the project).
    void RemoveTab(int tab) override;
    // The screens of a new file moved into the project folder take its new name.
    void FileMoved(const std::string& from, const std::string& to) override;
    void OpenFile(const std::string& fileName) override { OpenScreen(fileName); }
    // Explains how screen fields are copied (Ctrl and a drag in the page).
    void CopyButtonClick();
    void CheckScreens() override;
    const ScreenWindow* Model() const override { return TabCount() > 0 ? model_.get() : nullptr; }
    PropertyPageParts PropertyPage() override;
    bool OpenHMIDefinition() override;

    // ScreenWindowView.
    MessageBoxService& Messages() override { return host_.Messages(); }
    void ProcessMessages() override;
    int PageWidth() const override;
    void ScreensChanged() override;
    void ShowUnmodified() override;

    // ScreenGridHost (the messages are the window's).
    DefineLookups& Lookups() override;
    ScreenPage* ActivePage() override { return model_ ? model_->GetActiveScreenEditor() : nullptr; }
    bool PickDefineForScreenItem(FCommand& field, int row) override { return host_.PickDefineForScreenItem(field, row); }
    void PageChanged() override;
    void FocusPage() override;
    int ScreenCount() override { return TabCount(); }

private:
    void ServeCommands();
    // The HMI definition dialog until the model it chooses can be applied to
    // the page; false when it is cancelled or the templates offer no model
    // the window supports.
    bool ChooseModel(ScreenPage& page);
    // The tab widgets follow the model's screens, in order.
    void SyncTabs();
    void RefreshCaptions();
    // The set's document is listed while the window holds a screen.
    void ListSet();
    // The set was written: the status bar says so.
    void SetSaved();
    // The set leaves the window: every screen goes.
    void DiscardSet();
    // The set is read again from its file (the screen shown stays in front);
    // false when no screen of it could be read.
    bool ReloadSet();
    // Before the set is written: the names of its later screens that are new
    // files move into the project folder; false when one could not (said so).
    bool MoveNewScreens();

    ScreenWindowHost& host_;
    IHMTemplates& templates_;
    std::unique_ptr<DefineLookups> lookups_;
    std::unique_ptr<ScreenWindow> model_;
    std::unique_ptr<ScreenSetDocument> set_;
    // The tab of each page (a scroll area holding its `TScreenEditForm`).
    std::map<const ScreenPage*, QScrollArea*> tabs_;
    // Made with the window, shown on the main window's page; goes with the window.
    QPointer<TScreenPropertyPage> propertyPage_;
    bool syncing_ = false;
    // What Edit > Cut or Copy took last, for Paste on any screen of the set.
    std::optional<ScreenClip> clip_;
};

}  // namespace qelmo

/*
 * Builds the Screen window the shell works with and connects its form to the rest of the main
 * window. One object stands between the two: calls from the shell go through it to the form, and
 * requests from the form come back through it to the frame, the IDE state, the document registry
 * and the panels. Picking a define adds a second, short-lived adapter over the property grid's
 * model, which lives for one dialog. Project, options and temporary folder are read from the
 * shared IDE state at each call, so a project opened later is seen without making the window
 * again.
 */
#include "qelmo/shell/forms/mainscreen.h"

#include <QPointer>
#include <QTabBar>
#include <QToolButton>

#include "platform/qt/qtext.h"
#include "qelmo/hmi/forms/screenform.h"
#include "qelmo/hmi/forms/screengridform.h"
#include "qelmo/ladder/forms/laddernameform.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/shell/filecommands.h"
#include "qelmo/shell/forms/shellframe.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/idestate.h"
#include "qelmo/shell/recentfiles.h"
#include "qelmo/shell/screenpick.h"

namespace qelmo {


// The define picker of the screen property grid: the ladder's naming
// dialog, over the rows of the grid it names a property of.
class ScreenNamePicker : public ScreenPickHost {
public:
    // Keeps references to the project and the grid model, so a picker must not outlive either; it
    // is made on the stack for a single pick.
    ScreenNamePicker(ShellFrame& frame, QWidget* parent, VeskProject& project, ScreenGridModel& grid)
        : frame_(frame), parent_(parent), project_(project), grid_(grid), lookups_(project, &GlobalCodeBlockTable()) {}

    MessageBoxService& Messages() override { return frame_.Messages(); }
    DefineLookups* Lookups() override { return &lookups_; }
    const CodeBlockTable* CodeBlocks() override { return &GlobalCodeBlockTable(); }
    std::vector<std::string> LadderNames() override { return project_.LadderNames; }
    // A screen names no label of a diagram.
    const LadderEditor* ActiveDiagram() override { return nullptr; }
    std::string ActiveDiagramName() override { return {}; }
    std::string GridText(int col, int row) override { return grid_.Text(col, row); }
    int GridRowCount() override { return grid_.RowCount; }
    // Writes into the model alone. The grid on screen catches up when PickDefineForScreenItem
    // calls Sync after the dialog.
    void SetGridText(int col, int row, const std::string& text) override { grid_.SetText(col, row, text); }
    // The dialog holds a reference to this picker and a lambda that captures it, so the picker
    // must stay alive until the dialog is destroyed.
    std::unique_ptr<LadderNameDialog> MakeNameDialog() override {
        return std::make_unique<LadderNameBox>(*this, [this](QDialog& d) { return frame_.Dialogs().ExecDialog(d); },
                                               parent_);
    }

private:
    ShellFrame& frame_;
    QWidget* parent_;
    VeskProject& project_;
    ScreenGridModel& grid_;
    DefineLookups lookups_;
};

// The Screen window for the main window: the service forwards to the form,
// which the MDI area owns once it sits there; the host is the main window.
class MainScreenWindow : public ScreenWindowService, public ScreenWindowHost {
public:
    // The form is made without a parent and receives this object as its host while the object is
    // still being constructed.
    MainScreenWindow(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents, const ScreenPanels& panels)
        : frame_(frame), ide_(ide), documents_(documents), p_(panels),
          form_(new TScreenForm(*this, GlobalIHMTemplates())) {}
    // Deletes the form only while it has no parent, since a parent widget deletes its children
    // itself. If that already happened, the pointer reads null here.
    ~MainScreenWindow() override {
        if (form_ && !form_->parentWidget()) delete form_;
    }

    // ScreenWindowService.
    QWidget* Widget() override { return form_; }
    // Once the form is gone the queries answer as for an empty window: no tabs, active tab -1,
    // null documents.
    int TabCount() const override { return form_ ? form_->TabCount() : 0; }
    std::string GetFileName(int tab) const override { return form_ ? form_->GetFileName(tab) : std::string(); }
    int ActiveTab() const override { return form_ ? form_->ActiveTab() : -1; }
    void ActivateTab(int tab) override { form_->ActivateTab(tab); }
    Document* TabDocument(int tab) override { return form_ ? form_->TabDocument(tab) : nullptr; }
    void RemoveTab(int tab) override {
        if (form_) form_->RemoveTab(tab);
    }
    void FileMoved(const std::string& from, const std::string& to) override {
        if (form_) form_->FileMoved(from, to);
    }
    void OpenFile(const std::string& f) override { form_->OpenScreen(f); }
    // A reference has to refer to something, so served_ stands in when there is no form.
    WindowCommands& Served() override { return form_ ? form_->Served() : served_; }
    void CheckScreens() override { form_->CheckScreens(); }
    const ScreenWindow* Model() const override { return form_ ? form_->Model() : nullptr; }
    PropertyPageParts PropertyPage() override { return form_ ? form_->PropertyPage() : PropertyPageParts{}; }
    bool OpenHMIDefinition() override { return form_ && form_->OpenHMIDefinition(); }

    // ScreenWindowHost.
    MessageBoxService& Messages() override { return frame_.Messages(); }
    int ExecDialog(QDialog& dialog) override { return frame_.Dialogs().ExecDialog(dialog); }
    VeskProject& Project() override { return *ide_.Project; }

    // Returns the first kind that the editor makes and whose palette button exists and is checked,
    // or null when none is. The pointer is to the entry of ScreenFieldKinds() itself, not to a
    // copy.
    const ScreenFieldKind* PaletteKind() const override {
        for (const ScreenFieldKind& kind : ScreenFieldKinds())
            if (QToolButton* b = p_.tools->FieldButton(kind); kind.MadeByEditor() && b && b->isChecked()) return &kind;
        return nullptr;
    }

    // The tab set's entry names the document the registry has in front.
    void SetScreenTabText(const std::string&) override { frame_.ShowDocumentMarks(); }
    void SelectScreenTab() override { frame_.SelectWindow(Window::Screen); }
    void SetStatusText(int panel, const std::string& text) override {
        frame_.SetWindowStatus(Window::Screen, panel, platform::toQString(text));
    }

    bool PickDefineForScreenItem(FCommand& field, int row) override {
        TScreenGrid* grid = form_ ? form_->PropertyGrid() : nullptr;
        if (!grid || !ide_.Project) return false;
        ScreenNamePicker picker(frame_, p_.dialogParent, *ide_.Project, grid->Model());
        // The qualified name reaches the free function; unqualified, this member of the same name
        // would hide it.
        const bool chosen = qelmo::PickDefineForScreenItem(picker, field, row);
        // Runs whether or not a name was chosen, so the grid shows what the model holds after the
        // dialog.
        grid->Sync();
        return chosen;
    }

    DocumentRegistry& Documents() override { return documents_; }
    int MoveScreenIntoProject(const std::string& f) override { return p_.parts->Files().MoveNameIntoProjectFolder(f); }
    void ProjectEntriesChanged() override { p_.project->RefreshProjectTree(); }
    std::string TempFolder() const override { return ide_.TempFolder; }
    bool PathInCaption() const override { return ide_.Options && ide_.Options->CodeWindowTitle; }
    std::string ShortenPath(const std::string& path, int limit) const override {
        return qelmo::ShortenPath(path, limit);
    }

private:
    ShellFrame& frame_;
    const IdeState& ide_;
    DocumentRegistry& documents_;
    // A copy of the struct, so the caller's may go; the parts its pointers name must live as long
    // as this object.
    const ScreenPanels p_;
    // Becomes null by itself when the MDI area destroys the form. Declared last so that the other
    // members are set before the form's constructor gets this object.
    QPointer<TScreenForm> form_;
};


// The caller owns the service, while the form inside may pass to the MDI area. The frame, state
// and registry are held by reference and must outlive the result.
std::unique_ptr<ScreenWindowService> MakeMainScreen(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                                                    const ScreenPanels& panels) {
    return std::make_unique<MainScreenWindow>(frame, ide, documents, panels);
}

}  // namespace qelmo

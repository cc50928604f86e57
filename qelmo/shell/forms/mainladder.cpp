/*
 * Connects the ladder window to the main window and shows hints for properties. The ladder window
 * asks its host for everything outside itself, and the host passes each request to the frame, the
 * IDE state, the document registry or the panels it was given. The factory at the end makes the
 * host first, hands it to the new window and then gives the host a pointer back to that window.
 * Hint requests go out through the layout service, while the main form's own method here fills the
 * hint window and the status bar.
 */
#include "qelmo/shell/forms/mainladder.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "platform/qt/qtext.h"
#include "qelmo/build/veskcompiler.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/idestate.h"
#include "qelmo/shell/options.h"
#include "qelmo/shell/recentfiles.h"

namespace qelmo {


class MainLadderHost : public LadderWindowHost {
public:
    MainLadderHost(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents, const LadderPanels& panels)
        : frame_(frame), ide_(ide), documents_(documents), p_(panels) {}
    // Must be called once the window exists; until then window_ is null and label names come back
    // as "?".
    void Bind(TLadderForm* window) { window_ = window; }

    MessageBoxService& Messages() override { return frame_.Messages(); }
    VeskProject* Project() override { return ide_.Project.get(); }

    // Returns null when no project is open, so callers must check. Otherwise the lookups are built
    // on first use and kept until the state holds a different project object, because they are
    // made from a reference to that one project.
    DefineLookups* Lookups() override {
        if (!ide_.Project) return nullptr;
        if (!lookups_ || lookupsFor_ != ide_.Project.get()) {
            lookups_ = std::make_unique<DefineLookups>(*ide_.Project, &GlobalCodeBlockTable());
            lookupsFor_ = ide_.Project.get();
            // Labels are named by the diagram of the active tab.
            lookups_->SetLabelNameSource([this](std::int32_t id) {
                // The active editor is looked up at each call, so changing tabs needs no rebuild
                // of the lookups.
                TLadderEditForm* e = window_ ? window_->GetActiveEditor() : nullptr;
                return e ? e->Editor().GetLabelName(id) : std::string("?");
            });
        }
        return lookups_.get();
    }
    const CodeBlockTable* CodeBlocks() override { return &GlobalCodeBlockTable(); }
    DocumentRegistry& Documents() override { return documents_; }
    std::string TempFolder() const override { return ide_.TempFolder; }

    void SetStatusText(int panel, const std::string& text) override {
        frame_.SetWindowStatus(Window::Ladder, panel, platform::toQString(text));
    }
    std::string StatusText(int panel) const override { return platform::fromQString(frame_.StatusText(panel)); }
    // The tab set's entry names the document the registry has in front.
    void SetLadderTabText(const std::string&) override { frame_.ShowDocumentMarks(); }
    bool CodeWindowTitle() const override { return frame_.CodeEditorOptions().CodeWindowTitle; }
    std::string ShortenPath(const std::string& path, int limit) const override { return qelmo::ShortenPath(path, limit); }
    QColor MarginColour() const override { return frame_.CodeEditorOptions().MarginColour; }

    void ShowWindow() override { frame_.BringToFront(Window::Ladder); }
    void ShowLadderPage() override { p_.layout->ShowLadderPage(); }
    void ReportReadErrors(const std::string& report) override {
        // The cast also gives null for a project without a compiler or with one of another type,
        // and the report is then dropped.
        auto* compiler = ide_.Project ? dynamic_cast<VeskCompiler*>(ide_.Project->Compiler.get()) : nullptr;
        if (!compiler) return;
        // ParseOutput needs somewhere to put its counts; they are not used here.
        int warnings = 0, errors = 0;
        compiler->ParseOutput(report, warnings, errors);
    }
    std::optional<std::string> LiveValue(const std::string& operand) override { return p_.parts->LiveValue(operand); }
    void ClickPaletteButton(LadderTool tool) override {
        QToolButton* b = p_.tools->PaletteButton(tool);
        // click() runs the button's clicked handlers as a user's press would.
        if (b && b->isEnabled()) b->click();
    }
    void PressPointerButton() override {
        // setChecked changes the button's state without emitting clicked, unlike
        // ClickPaletteButton.
        if (QToolButton* b = p_.tools->LadderPointerButton()) b->setChecked(true);
    }
    int ExecDialog(QDialog& dialog) override { return frame_.Dialogs().ExecDialog(dialog); }
    void RelayoutProjectManager() override { p_.layout->FitProjectManagerGrids(); }
    void ShowPropertyHint(const std::string& name, const std::string& text, const QPoint& at) override {
        p_.layout->ShowPropertyHint(platform::toQString(name), platform::toQString(text), at);
    }

private:
    ShellFrame& frame_;
    const IdeState& ide_;
    DocumentRegistry& documents_;
    const LadderPanels p_;
    TLadderForm* window_ = nullptr;
    std::unique_ptr<DefineLookups> lookups_;
    // The project lookups_ was built for, kept only to compare addresses.
    const VeskProject* lookupsFor_ = nullptr;
};


void TMainForm::ShowPropertyHint(const QString& name, const QString& text, const QPoint& at) {
    if (!HintWindow || Options->NoShowProjManHints) return;
    // Hiding comes before the test for empty text, so an empty text takes down the hint already
    // shown.
    HideNodeHint();
    if (text.isEmpty()) return;
    HintWindow->setText(text);
    HintWindow->adjustSize();
    HintWindow->move(at);
    HintWindow->show();
    HintShown = true;
    if (!SplashForm) SplashTimer->start();
    // The status bar has one line, so line breaks become spaces: name "Speed" with text
    // "Slow\nFast" gives "  Speed  Slow Fast".
    SetStatus(1, "  " + name + "  " + QString(text).replace('\n', ' '));
}

std::unique_ptr<LadderWindowService> MakeMainLadder(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                                                    const LadderPanels& panels) {
    auto host = std::make_unique<MainLadderHost>(frame, ide, documents, panels);
    // The plain pointer is taken before the move, which leaves host empty; the object itself stays
    // at the same address.
    MainLadderHost* bound = host.get();
    auto window = std::make_unique<TLadderForm>(std::move(host));
    bound->Bind(window.get());
    return window;
}

}  // namespace qelmo

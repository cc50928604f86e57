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
    MainLadderHost(TMainForm& form, const IdeState& ide) : f_(form), ide_(ide) {}
    void Bind(TLadderForm* window) { window_ = window; }

    MessageBoxService& Messages() override { return f_.Messages(); }
    VeskProject* Project() override { return ide_.Project.get(); }

    DefineLookups* Lookups() override {
        if (!ide_.Project) return nullptr;
        if (!lookups_ || lookupsFor_ != ide_.Project.get()) {
            lookups_ = std::make_unique<DefineLookups>(*ide_.Project, &GlobalCodeBlockTable());
            lookupsFor_ = ide_.Project.get();
            // Labels are named by the diagram of the active tab.
            lookups_->SetLabelNameSource([this](std::int32_t id) {
                TLadderEditForm* e = window_ ? window_->GetActiveEditor() : nullptr;
                return e ? e->Editor().GetLabelName(id) : std::string("?");
            });
        }
        return lookups_.get();
    }
    const CodeBlockTable* CodeBlocks() override { return &GlobalCodeBlockTable(); }
    DocumentRegistry& Documents() override { return f_.Documents(); }
    std::string TempFolder() const override { return ide_.TempFolder; }

    void SetStatusText(int panel, const std::string& text) override {
        f_.SetWindowStatus(Window::Ladder, panel, platform::toQString(text));
    }
    std::string StatusText(int panel) const override { return platform::fromQString(f_.StatusText(panel)); }
    // The tab set's entry names the document the registry has in front.
    void SetLadderTabText(const std::string&) override { f_.ShowDocumentMarks(); }
    bool CodeWindowTitle() const override { return f_.CodeEditorOptions().CodeWindowTitle; }
    std::string ShortenPath(const std::string& path, int limit) const override { return qelmo::ShortenPath(path, limit); }
    QColor MarginColour() const override { return f_.CodeEditorOptions().MarginColour; }

    void ShowWindow() override { f_.BringToFront(Window::Ladder); }
    void ShowLadderPage() override { f_.ShowLadderPage(); }
    void ReportReadErrors(const std::string& report) override {
        auto* compiler = ide_.Project ? dynamic_cast<VeskCompiler*>(ide_.Project->Compiler.get()) : nullptr;
        if (!compiler) return;
        int warnings = 0, errors = 0;
        compiler->ParseOutput(report, warnings, errors);
    }
    std::optional<std::string> LiveValue(const std::string& operand) override { return f_.LiveValue(operand); }
    void ClickPaletteButton(LadderTool tool) override {
        QToolButton* b = f_.PaletteButton(tool);
        if (b && b->isEnabled()) b->click();
    }
    void PressPointerButton() override {
        if (QToolButton* b = f_.ToolButton(ButtonId::LadderPointer)) b->setChecked(true);
    }
    int ExecDialog(QDialog& dialog) override { return f_.Dialogs().ExecDialog(dialog); }
    void RelayoutProjectManager() override { f_.FitProjectManagerGrids(); }
    void ShowPropertyHint(const std::string& name, const std::string& text, const QPoint& at) override {
        f_.ShowPropertyHint(platform::toQString(name), platform::toQString(text), at);
    }

private:
    TMainForm& f_;
    const IdeState& ide_;
    TLadderForm* window_ = nullptr;
    std::unique_ptr<DefineLookups> lookups_;
    const VeskProject* lookupsFor_ = nullptr;
};


void TMainForm::ShowPropertyHint(const QString& name, const QString& text, const QPoint& at) {
    if (!HintWindow || Options->NoShowProjManHints) return;
    HideNodeHint();
    if (text.isEmpty()) return;
    HintWindow->setText(text);
    HintWindow->adjustSize();
    HintWindow->move(at);
    HintWindow->show();
    HintShown = true;
    if (!SplashForm) SplashTimer->start();
    SetStatus(1, "  " + name + "  " + QString(text).replace('\n', ' '));
}

std::unique_ptr<LadderWindowService> MakeMainLadder(TMainForm& form, const IdeState& ide) {
    auto host = std::make_unique<MainLadderHost>(form, ide);
    MainLadderHost* bound = host.get();
    auto window = std::make_unique<TLadderForm>(std::move(host));
    bound->Bind(window.get());
    return window;
}

}  // namespace qelmo

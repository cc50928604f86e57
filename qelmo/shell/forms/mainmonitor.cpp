#include "qelmo/shell/forms/mainmonitor.h"

#include <QDockWidget>
#include <QFrame>
#include <QTabWidget>

#include "platform/path.h"
#include "qelmo/monitor/forms/monitorservice.h"
#include "qelmo/monitor/monitordefines.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/idestate.h"
#include "qelmo/shell/optionsdialog.h"

namespace qelmo {


constexpr int kMonitorOnlyPanelWidth = 168;

class MainMonitorWindow : public MonitorWindow {
public:
    MainMonitorWindow(TMainForm& form, const IdeState& ide, const MonitorPanels& panels)
        : f_(form), ide_(ide), p_(panels) {}

    MonitorContext monitorContext() const override {
        MonitorContext c;
        LadderWindowService& ladder = f_.Ladder();
        for (int t = 0; t < ladder.TabCount(); ++t) c.ladderFiles.push_back(ladder.GetFileName(t));
        ChildWindowOps& code = f_.CodeOps();
        for (int t = 0; t < code.TabCount(); ++t) c.codeFiles.push_back(code.GetFileName(t));
        int active = code.ActiveTab();
        if (active >= 0) c.activeCodeCaption = platform::path::fileName(code.GetFileName(active));
        // The project's name counts while a ladder tab is open.
        if (!c.ladderFiles.empty() && ide_.Project)
            c.projectBaseName = platform::path::baseName(ide_.Project->FileName);
        // The build compiles <output>.qps, which names the program.
        if (ide_.Project && ide_.Project->ProjectOpen)
            c.projectProgram = platform::path::baseName(ide_.Project->OutputName);
        c.currentFolder = ide_.CurrentFolder;
        return c;
    }
    MonitorOptions monitorOptions() const override {
        if (!ide_.Options) return {};
        const MonitorChoices c = MonitorChoicesOf(*ide_.Options);
        return {c.PlcId, c.CommPort, c.CommBaud};
    }
    std::vector<std::string> monitorDefineNames(int kind) const override {
        if (!ide_.Project) return {};
        DefineLookups lookups(*ide_.Project, nullptr);
        return MonitorDefineNames(lookups, kind);
    }
    void setMonitorStatus(int panel, const QString& text) override { f_.SetStatus(panel, text); }
    void setMonitorLed(bool connected) override {
        p_.led->setStyleSheet(QString("background-color: %1; border-radius: 8px; border: 1px solid black;")
                                       .arg(connected ? "lime" : "green"));
    }
    void setMonitorPageShown(bool shown) override {
        QTabWidget* pages = p_.pages;
        int i = pages->indexOf(p_.monitorPage);
        if (i < 0) return;
        pages->setTabVisible(i, shown);
        if (shown) pages->setCurrentIndex(i);
        // A cancelled watch list after the Monitor page was shown alone: the
        // panel gets its project tree back rather than no page at all.
        bool any = false;
        for (int t = 0; t < pages->count(); ++t) any = any || pages->isTabVisible(t);
        if (!any) {
            int tree = pages->indexOf(p_.projectPage);
            pages->setTabVisible(tree, true);
            pages->setCurrentIndex(tree);
        }
    }
    // The cells of the active diagram that show a watched operand repaint
    // with its new value.
    void repaintLadderCells(int, const std::string& name) override { f_.Ladder().RepaintOperand(name); }
    void refreshLadder() override { f_.Ladder().Repaint(); }
    void showMonitorPageOnly() override {
        p_.projectManager->show();
        f_.resizeDocks({p_.projectManager}, {kMonitorOnlyPanelWidth}, Qt::Horizontal);
        for (QWidget* page : {p_.screenPage, p_.ladderPage, p_.projectPage}) {
            int i = p_.pages->indexOf(page);
            if (i >= 0) p_.pages->setTabVisible(i, false);
        }
        setMonitorPageShown(true);
    }

private:
    TMainForm& f_;
    const IdeState& ide_;
    const MonitorPanels p_;
};


std::unique_ptr<MonitorService> MakeMainMonitor(TMainForm& form, const IdeState& ide, const MonitorPanels& panels) {
    MonitorDialogs dialogs;
    dialogs.messages = &form.Messages();
    dialogs.exec = [&form](QDialog& dialog) { return form.Dialogs().ExecDialog(dialog) == kAnswerOk; };
    auto window = std::make_unique<MainMonitorWindow>(form, ide, panels);
    return std::make_unique<TMonitorService>(panels.monitorPage, panels.pollTimer, std::move(window), std::move(dialogs));
}

}  // namespace qelmo

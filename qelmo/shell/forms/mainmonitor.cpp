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
#include "qelmo/shell/optionsdialog.h"

namespace qelmo {


constexpr int kMonitorOnlyPanelWidth = 168;

class MainMonitorWindow : public MonitorWindow {
public:
    explicit MainMonitorWindow(TMainForm& form) : f_(form) {}

    MonitorContext monitorContext() const override {
        MonitorContext c;
        LadderWindowService& ladder = f_.Ladder();
        for (int t = 0; t < ladder.TabCount(); ++t) c.ladderFiles.push_back(ladder.GetFileName(t));
        ChildWindowOps& code = f_.CodeOps();
        for (int t = 0; t < code.TabCount(); ++t) c.codeFiles.push_back(code.GetFileName(t));
        int active = code.ActiveTab();
        if (active >= 0) c.activeCodeCaption = platform::path::fileName(code.GetFileName(active));
        // The project's name counts while a ladder tab is open.
        if (!c.ladderFiles.empty() && f_.Project) c.projectBaseName = platform::path::baseName(f_.Project->FileName);
        c.currentFolder = f_.CurrentFolder;
        return c;
    }
    MonitorOptions monitorOptions() const override {
        if (!f_.Options) return {};
        const MonitorChoices c = MonitorChoicesOf(*f_.Options);
        return {c.PlcId, c.CommPort, c.CommBaud};
    }
    std::vector<std::string> monitorDefineNames(int kind) const override {
        if (!f_.Project) return {};
        DefineLookups lookups(*f_.Project, nullptr);
        return MonitorDefineNames(lookups, kind);
    }
    void setMonitorStatus(int panel, const QString& text) override { f_.SetStatus(panel, text); }
    void setMonitorLed(bool connected) override {
        f_.ledShape->setStyleSheet(QString("background-color: %1; border-radius: 8px; border: 1px solid black;")
                                       .arg(connected ? "lime" : "green"));
    }
    void setMonitorPageShown(bool shown) override {
        int i = f_.PageControl1->indexOf(f_.TabSheet4);
        if (i < 0) return;
        f_.PageControl1->setTabVisible(i, shown);
        if (shown) f_.PageControl1->setCurrentIndex(i);
        // A cancelled watch list after the Monitor page was shown alone: the
        // panel gets its project tree back rather than no page at all.
        bool any = false;
        for (int t = 0; t < f_.PageControl1->count(); ++t) any = any || f_.PageControl1->isTabVisible(t);
        if (!any) {
            int tree = f_.PageControl1->indexOf(f_.TabSheet3);
            f_.PageControl1->setTabVisible(tree, true);
            f_.PageControl1->setCurrentIndex(tree);
        }
    }
    // The cells of the active diagram that show a watched operand repaint
    // with its new value.
    void repaintLadderCells(int, const std::string& name) override { f_.Ladder().RepaintOperand(name); }
    void refreshLadder() override { f_.Ladder().Repaint(); }
    void showMonitorPageOnly() override {
        f_.ProjInnerPanel->show();
        f_.resizeDocks({f_.ProjInnerPanel}, {kMonitorOnlyPanelWidth}, Qt::Horizontal);
        for (QWidget* page : {f_.TabSheet1, f_.TabSheet2, f_.TabSheet3}) {
            int i = f_.PageControl1->indexOf(page);
            if (i >= 0) f_.PageControl1->setTabVisible(i, false);
        }
        setMonitorPageShown(true);
    }

private:
    TMainForm& f_;
};


std::unique_ptr<MonitorService> MakeMainMonitor(TMainForm& form) {
    MonitorDialogs dialogs;
    dialogs.messages = &form.Messages();
    dialogs.exec = [&form](QDialog& dialog) { return form.Dialogs().ExecDialog(dialog) == kAnswerOk; };
    return std::make_unique<TMonitorService>(form.TabSheet4, form.SerialTimer,
                                             std::make_unique<MainMonitorWindow>(form), std::move(dialogs));
}

}  // namespace qelmo

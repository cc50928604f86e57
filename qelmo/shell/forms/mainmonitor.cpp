#include "qelmo/shell/forms/mainmonitor.h"

#include <QDockWidget>
#include <QFrame>
#include <QTabWidget>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/monitor/forms/monitorservice.h"
#include "qelmo/monitor/monitordefines.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/project/childwindow.h"
#include "qelmo/project/window.h"
#include "qelmo/shell/forms/shellframe.h"
#include "qelmo/shell/idestate.h"
#include "qelmo/shell/optionsdialog.h"

namespace qelmo {


constexpr int kMonitorOnlyPanelWidth = 168;

// The watch list runs through the window's dialog service, as its other
// modal dialogs do (tests script it there); the memory list files keep Qt's
// file dialogs.
class MainMonitorDialogs : public QtMonitorDialogs {
public:
    explicit MainMonitorDialogs(DialogService& dialogs) : dialogs_(dialogs) {}
    bool RunModal(QDialog& dialog) override { return dialogs_.ExecDialog(dialog) == kAnswerOk; }

private:
    DialogService& dialogs_;
};

// The main window's side of the monitor: the open files, the options and
// define tables, the status bar, the LED, the project manager's pages and the
// Ladder window's cells. Its dialogs come first, made before the view that
// keeps them.
class MainMonitorHost : private MainMonitorDialogs, public MonitorView {
public:
    MainMonitorHost(MonitorPage& page, QTimer* timer, MessageBoxService& messages, DialogService& dialogs,
                    const IdeState& ide, const MonitorPanels& panels, LadderWindowService& ladder)
        : MainMonitorDialogs(dialogs),
          MonitorView(page, g_serialEvent, MonitorDialogs{&messages, this}, timer),
          ide_(ide),
          p_(panels),
          ladder_(ladder) {}

    MonitorContext context() const override {
        MonitorContext c;
        for (int t = 0; t < ladder_.TabCount(); ++t) c.ladderFiles.push_back(ladder_.GetFileName(t));
        ChildWindowOps& code = p_.parts->Child(Window::Code);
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
    MonitorOptions options() const override {
        if (!ide_.Options) return {};
        const MonitorChoices c = MonitorChoicesOf(*ide_.Options);
        return {c.PlcId, c.CommPort, c.CommBaud};
    }
    std::vector<std::string> defineNames(int kind) const override {
        if (!ide_.Project) return {};
        DefineLookups lookups(*ide_.Project, nullptr);
        return MonitorDefineNames(lookups, kind);
    }
    void setStatusText(int panel, const std::string& text) override { p_.frame->SetStatus(panel, platform::toQString(text)); }
    void setLed(bool connected) override {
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
    void repaintLadderCells(int, const std::string& name) override { ladder_.RepaintOperand(name); }
    void refreshLadder() override { ladder_.Repaint(); }
    void showMonitorPageOnly() override {
        p_.projectManager->show();
        p_.layout->SetProjectManagerDockedWidth(kMonitorOnlyPanelWidth);
        for (QWidget* page : {p_.screenPage, p_.ladderPage, p_.projectPage}) {
            int i = p_.pages->indexOf(page);
            if (i >= 0) p_.pages->setTabVisible(i, false);
        }
        setMonitorPageShown(true);
    }

private:
    const IdeState& ide_;
    const MonitorPanels p_;
    LadderWindowService& ladder_;
};


std::unique_ptr<MonitorService> MakeMainMonitor(const IdeState& ide, const MonitorPanels& panels,
                                                LadderWindowService& ladder, MessageBoxService& messages,
                                                DialogService& dialogs) {
    return std::make_unique<TMonitorService>(
        panels.monitorPage, panels.pollTimer, [&](MonitorPage& page, QTimer* timer) -> std::unique_ptr<MonitorView> {
            return std::make_unique<MainMonitorHost>(page, timer, messages, dialogs, ide, panels, ladder);
        });
}

}  // namespace qelmo

// The controller monitor in the IDE: runs the polling (Monitor) on the
// user-interface thread with the Monitor page's grids, the 250 ms SerialTimer,
// the watch-list dialog, and what the main window provides (MonitorWindow).
// Port events from the event thread arrive here as queued calls; once this
// object is gone they are dropped.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "qelmo/monitor/forms/monitordialogs.h"
#include "qelmo/monitor/monitor.h"

class QTimer;

namespace qelmo {

class MonitorPage;

// What the monitor needs of the main window.
class MonitorWindow {
public:
    virtual ~MonitorWindow() = default;
    virtual MonitorContext monitorContext() const = 0;
    virtual MonitorOptions monitorOptions() const = 0;
    // Names of a define table by entry number - 1 (kinds 0, 1, 2 and 4).
    virtual std::vector<std::string> monitorDefineNames(int kind) const = 0;
    // Status bar panels 1 (reply check) and 6 (communication status).
    virtual void setMonitorStatus(int panel, const QString& text) = 0;
    // The tool-bar circle: lime while connected, dark green otherwise.
    virtual void setMonitorLed(bool connected) = 0;
    virtual void setMonitorPageShown(bool /*shown*/) {}
    virtual void showMonitorPageOnly() {}
    virtual void clearLadderCellLists() {}
    virtual void collectLadderCells(int /*grid*/, const std::string& /*name*/) {}
    virtual void repaintLadderCells(int /*grid*/, const std::string& /*name*/) {}
    virtual void refreshLadder() {}
};

class MonitorView : public QObject, public MonitorHost {
    Q_OBJECT
public:
    // `timer` is the main window's SerialTimer; null: the view makes its own.
    MonitorView(MonitorPage& page, MonitorWindow& window, Tserial_event& port, MonitorDialogs dialogs,
                QTimer* timer = nullptr, QObject* parent = nullptr);
    ~MonitorView() override;

    Monitor& monitor() { return *monitor_; }
    QTimer* SerialTimer = nullptr;

public slots:
    void MonitorStartClick() { monitor_->MonitorStartClick(); }
    void startButtonClick() { monitor_->startButtonClick(); }
    void stopButtonClick() { monitor_->stopButtonClick(); }
    void clearButtonClick() { monitor_->clearButtonClick(); }
    void SerialTimerTimer() { monitor_->SerialTimerTimer(); }

public:
    // MonitorHost.
    MonitorContext context() const override { return window_.monitorContext(); }
    MonitorOptions options() const override { return window_.monitorOptions(); }
    std::vector<std::string> defineNames(int kind) const override { return window_.monitorDefineNames(kind); }
    void setStatusText(int panel, const std::string& text) override;
    void setProgramLabel(const std::string& text) override;
    void setValuesLive(bool live) override;
    void setLed(bool connected) override { window_.setMonitorLed(connected); }
    void setTimerEnabled(bool on) override;
    MessageBoxService& messages() override;
    void processEvents() override;
    void postSerialEvent(PostedSerialEvent ev) override;
    bool runWatchList(WatchList& list) override;
    void gridRowsChanged(int grid) override;
    void gridValueChanged(int grid, int row) override;
    void setGridShown(int grid, bool shown) override;
    void setBottomSplitterShown(bool shown) override;
    void setMonitorPageShown(bool shown) override { window_.setMonitorPageShown(shown); }
    void showMonitorPageOnly() override;
    void clearLadderCellLists() override { window_.clearLadderCellLists(); }
    void collectLadderCells(int grid, const std::string& name) override { window_.collectLadderCells(grid, name); }
    void repaintLadderCells(int grid, const std::string& name) override { window_.repaintLadderCells(grid, name); }
    void refreshLadder() override { window_.refreshLadder(); }

private:
    // The page belongs to its host widget and may go first.
    QPointer<MonitorPage> page_;
    MonitorWindow& window_;
    MonitorDialogs dialogs_;
    std::unique_ptr<Monitor> monitor_;
};

}  // namespace qelmo

// The controller monitor in the IDE: runs the polling (Monitor) on the
// user-interface thread with the Monitor page's grids, the 250 ms SerialTimer,
// the watch-list dialog. What the monitor needs of the main window (the open
// files, the options, the define tables, the status bar, the LED, the project
// manager's pages, the ladder's cells) stays `MonitorHost`'s to state: the
// main window's side derives from this view and answers those.
// Port events from the event thread arrive here as queued calls; once this
// object is gone they are dropped.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "qelmo/monitor/forms/monitordialogs.h"
#include "qelmo/monitor/monitor.h"

class QTimer;

namespace qelmo {

class MonitorPage;

class MonitorView : public QObject, public MonitorHost {
    Q_OBJECT
public:
    // `timer` is the main window's SerialTimer; null: the view makes its own.
    MonitorView(MonitorPage& page, Tserial_event& port, MonitorDialogs dialogs, QTimer* timer = nullptr,
                QObject* parent = nullptr);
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
    // MonitorHost: the page, the timer, the dialogs and the port's events.
    void setProgramLabel(const std::string& text) override;
    void setValuesLive(bool live) override;
    void setTimerEnabled(bool on) override;
    MessageBoxService& messages() override;
    void processEvents() override;
    void postSerialEvent(PostedSerialEvent ev) override;
    bool runWatchList(WatchList& list) override;
    void gridRowsChanged(int grid) override;
    void gridValueChanged(int grid, int row) override;
    void setGridShown(int grid, bool shown) override;
    void setBottomSplitterShown(bool shown) override;

private:
    // The page belongs to its host widget and may go first.
    QPointer<MonitorPage> page_;
    MonitorDialogs dialogs_;
    std::unique_ptr<Monitor> monitor_;
};

}  // namespace qelmo

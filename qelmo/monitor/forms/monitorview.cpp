/*
 * Joins the polling monitor to Qt: button clicks and timer ticks go to the monitor, and its calls
 * on the host come back here for the page, the timer or the dialogs. Port events take a path of
 * their own, posted from the event thread and handled on this object's thread. The page may be
 * destroyed first, so page calls after construction test page_.
 */
#include "qelmo/monitor/forms/monitorview.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "platform/qt/qtext.h"
#include "qelmo/monitor/forms/monitorform.h"
#include "qelmo/monitor/forms/monitorpage.h"
#include "qelmo/monitor/watchlist.h"

namespace qelmo {

MonitorView::MonitorView(MonitorPage& page, Tserial_event& port, MonitorDialogs dialogs, QTimer* timer,
                         QObject* parent)
    : QObject(parent), page_(&page), dialogs_(std::move(dialogs)) {
    SerialTimer = timer ? timer : new QTimer(this);
    SerialTimer->setInterval(250);
    // A timer handed in may be running; ticks begin only when the monitor asks through
    // setTimerEnabled.
    SerialTimer->stop();
    connect(SerialTimer, &QTimer::timeout, this, &MonitorView::SerialTimerTimer);
    monitor_ = std::make_unique<Monitor>(*this, port);
    // The monitor reports only changes of this state, so the page needs the starting value here.
    page_->setValuesLive(monitor_->valuesLive());
    connect(page_->startButton, &QPushButton::clicked, this, &MonitorView::startButtonClick);
    connect(page_->stopButton, &QPushButton::clicked, this, &MonitorView::stopButtonClick);
    connect(page_->clearButton, &QPushButton::clicked, this, &MonitorView::clearButtonClick);
}

// The monitor goes first: it closes the port and no event reaches us after.
MonitorView::~MonitorView() { monitor_.reset(); }

void MonitorView::setProgramLabel(const std::string& text) {
    if (page_) page_->progNameLabel->setText(platform::toQString(text));
}

void MonitorView::setValuesLive(bool live) {
    if (page_) page_->setValuesLive(live);
}

void MonitorView::setTimerEnabled(bool on) {
    if (on) {
        // Starting an active QTimer restarts its interval, and the monitor asks for the timer
        // again with each new queue.
        if (!SerialTimer->isActive()) SerialTimer->start();
    } else {
        SerialTimer->stop();
    }
}

MessageBoxService& MonitorView::messages() {
    return dialogs_.messages ? *dialogs_.messages : SilentMessageBoxes();
}

// Called in a loop while the monitor waits for the port to connect. Clicks and ticks can arrive
// inside it; the pause keeps the loop from spinning.
void MonitorView::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
}

void MonitorView::postSerialEvent(PostedSerialEvent ev) {
    // Queued on this object: handled on the user-interface thread, dropped
    // when the object is gone.
    QMetaObject::invokeMethod(
        this, [this, ev = std::move(ev)] { monitor_->HandleSerialEvent(ev); }, Qt::QueuedConnection);
}

bool MonitorView::runWatchList(WatchList& list) {
    TMonitorForm form(list, dialogs_, page_ ? page_->window() : nullptr);
    return dialogs_.run(form);
}

void MonitorView::gridRowsChanged(int grid) {
    if (page_) page_->showRows(grid, monitor_->grid(grid));
}

// Reads the text back from the monitor, which must store the new value before calling.
void MonitorView::gridValueChanged(int grid, int row) {
    const auto& rows = monitor_->grid(grid);
    if (page_ && row >= 0 && row < static_cast<int>(rows.size()))
        page_->showValue(grid, row, rows[static_cast<size_t>(row)].value);
}

void MonitorView::setGridShown(int grid, bool shown) {
    if (page_) page_->setGridShown(grid, shown);
}

void MonitorView::setBottomSplitterShown(bool shown) {
    if (page_) page_->setSplittersShown(shown);
}

}  // namespace qelmo

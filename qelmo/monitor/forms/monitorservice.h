// The controller monitor as the main window uses it: the Monitor page put
// on the main window's page, the polling run with the main window's
// SerialTimer, and the menu command and the project's closing.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qelmo/monitor/forms/monitordialogs.h"
#include "qelmo/monitor/forms/monitorpage.h"
#include "qelmo/monitor/forms/monitorview.h"

class QTimer;
class QWidget;

namespace qelmo {

// The controller monitor as the main window uses it.
class MonitorService {
public:
    virtual ~MonitorService() = default;
    virtual void MonitorStartClick() {}
    // Closing the project: grids reset and hidden, the watch list emptied.
    virtual void CloseProject() {}
    // The value of an operand in the bit and register grids while polling.
    virtual std::optional<std::string> LiveValue(const std::string& /*operand*/) const { return std::nullopt; }
};

class TMonitorService : public MonitorService {
public:
    // The view over the page just made and the poll timer given: the main
    // window's side of the monitor, derived from `MonitorView`.
    using ViewMaker = std::function<std::unique_ptr<MonitorView>(MonitorPage& page, QTimer* timer)>;
    // `pageHost` receives the Monitor page (its layout, when it has one).
    TMonitorService(QWidget* pageHost, QTimer* timer, const ViewMaker& makeView);
    ~TMonitorService() override;

    void MonitorStartClick() override { view_->MonitorStartClick(); }
    void CloseProject() override { view_->monitor().CloseProject(); }
    std::optional<std::string> LiveValue(const std::string& operand) const override {
        return view_->monitor().LiveValue(operand);
    }

    MonitorPage* Page() const { return page_; }
    MonitorView& View() { return *view_; }

private:
    QPointer<MonitorPage> page_;
    std::unique_ptr<MonitorView> view_;
};

}  // namespace qelmo

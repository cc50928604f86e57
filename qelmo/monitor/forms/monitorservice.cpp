#include "qelmo/monitor/forms/monitorservice.h"

#include <QLayout>
#include <QTimer>

#include "qelmo/monitor/forms/monitorpage.h"

namespace qelmo {

TMonitorService::TMonitorService(QWidget* pageHost, QTimer* timer, const ViewMaker& makeView) {
    page_ = new MonitorPage(pageHost);
    page_->setObjectName("MonitorPage");
    if (pageHost && pageHost->layout()) pageHost->layout()->addWidget(page_);
    view_ = makeView(*page_, timer);
}

// The view goes first: its monitor closes the port, and no port event
// reaches the page after.
TMonitorService::~TMonitorService() { view_.reset(); }

}  // namespace qelmo

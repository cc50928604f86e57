#pragma once

#include <QMainWindow>

class QMdiArea;

namespace qelmo {

// The IDE's main window.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

private:
    QMdiArea* mdi_ = nullptr;
};

}  // namespace qelmo

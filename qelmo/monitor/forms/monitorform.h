// The "Watch List" dialog: shows a WatchList and forwards the user's clicks
// to it. The caller reads the ticked items from the model after OK.
#pragma once

#include <QDialog>
#include <QPointer>

#include "qelmo/monitor/forms/monitordialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qelmo {

class WatchList;
struct WatchItem;

// Lives for one run of the dialog: MonitorView::runWatchList builds it on the stack and hands it
// to the dialogs' run. A true result makes Monitor::PrepareMonitor copy the ticked items into the
// grids; on false the grids keep their rows.
class TMonitorForm : public QDialog {
    Q_OBJECT
public:
    // The model is taken by reference and must outlive the form; owner may be null, which
    // runWatchList passes once the page is gone.
    TMonitorForm(WatchList& model, MonitorDialogs dialogs, QWidget* owner = nullptr);

    // Hands out the caller's own list, not a copy, so PrepareMonitor sees the changes made through
    // it.
    WatchList& model() { return model_; }

    QListWidget* CheckSDI = nullptr;
    QListWidget* CheckSDC = nullptr;
    QListWidget* CheckTP = nullptr;
    QListWidget* CheckPROTREG = nullptr;
    QListWidget* CheckMEMORY = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* addrFirstMaskEdit = nullptr;
    QLineEdit* addrLastMask = nullptr;
    QLineEdit* xAddrMask = nullptr;
    QCheckBox* MemoryCheckBox = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* loadButton = nullptr;
    QPushButton* saveButton = nullptr;
    QCheckBox* CheckAll = nullptr;
    QCheckBox* digCheckBox = nullptr;
    QCheckBox* prAllCheckBox = nullptr;
    QCheckBox* showAllPrCheckBox = nullptr;
    QLabel* Legenda = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void CheckAllClick();
    void digCheckBoxClick();
    void prAllCheckBoxClick();
    void showAllPrCheckBoxClick();
    void CheckTPMouseUp();
    void MemoryCheckBoxClick();
    void addButtonClick();
    void removeButtonClick();
    void loadButtonClick();
    void saveButtonClick();
    void cancelButtonClick();

private:
    // Shows the model again: lists, ticks, check boxes, legend, OK.
    void refresh();
    void itemChanged(QListWidget* list, std::vector<WatchItem>& items, QListWidgetItem* item);
    void PlaceOnScreen();
    void showEvent(QShowEvent* e) override;
    // Turns null by itself when the widget is destroyed, so test it before use.
    QPointer<QWidget> owner_;

    WatchList& model_;
    MonitorDialogs dialogs_;
    bool refreshing_ = false;
};

}  // namespace qelmo

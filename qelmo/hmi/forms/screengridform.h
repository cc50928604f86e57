// The "Screen" page of the main window's project manager: the field list
// `ComboBoxItems` above the screen property grid `PropGrid`, with the grid's
// value editors `ItemEdit` and `ItemCombo`. A thin form over
// `ScreenGridModel`: it paints the rows with their marks, places the editor
// the model opens over the value cell, and turns clicks, keys and choices
// into the model's handlers.
#pragma once

#include <QPointer>
#include <QTableWidget>

#include "qelmo/hmi/screengrid.h"

class QComboBox;
class QLineEdit;

namespace qelmo {

class TScreenGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TScreenGrid(ScreenGridHost& host, QWidget* parent = nullptr);

    ScreenGridModel& Model() { return model_; }
    // The field list and the rows follow the active page.
    void FollowPage();
    void HideEditors();
    // Shows the model: the field list, the rows, the current cell, the editors.
    void Sync();

    QComboBox* ComboBoxItems = nullptr;  // placed above the grid by the page
    QLineEdit* ItemEdit = nullptr;
    QComboBox* ItemCombo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SyncEditor(QWidget* widget, const ScreenGridModel::Editor& editor);
    template <typename F>
    void Handle(F&& handler) {
        handler();
        Sync();
    }

    ScreenGridModel model_;
    bool syncing_ = false;
};

// The page itself: the field list over the grid. The main window puts it on
// its "Screen" page; it lives as long as the Screen window that made it.
class TScreenPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit TScreenPropertyPage(ScreenGridHost& host, QWidget* parent = nullptr);
    TScreenGrid* PropGrid = nullptr;
};

}  // namespace qelmo

// `LadderGrid`: the ladder property grid of the main window's "Ladder" page,
// with its in-place editors `LItemEdit` and `LItemCombo`. A thin form over
// `LadderGridModel`: it paints the rows with their marks, places the editor
// the model opens over the value cell, and turns clicks, keys and edits into
// the model's handlers.
#pragma once

#include <QTableWidget>
#include <functional>

#include "qelmo/ladder/laddergrid.h"

class QComboBox;
class QLineEdit;

namespace qelmo {

class TLadderGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TLadderGrid(LadderGridHost& host, QWidget* parent = nullptr);

    LadderGridModel& Model() { return model_; }
    // `TMainForm::ShowLadderElementProps` (null empties the grid).
    void ShowLadderElementProps(FLadderProperties* bag);
    // `TMainForm::CommitLadderEdits`.
    void CommitLadderEdits();
    void HideEditors();
    // Shows the model: the rows, the current cell and the editors.
    void Sync();

    QLineEdit* LItemEdit = nullptr;
    QComboBox* LItemCombo = nullptr;
    // Called when the mouse comes to a cell with another hint (null: none),
    // with the point of the screen below the cell where the hint goes.
    std::function<void(const LadderGridModel::Hint*, const QPoint&)> HintChanged;

public slots:
    void LadderGridClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void SyncEditor(QWidget* widget, const LadderGridModel::Editor& editor);
    // Runs a handler of the model and shows the result.
    template <typename F>
    void Handle(F&& handler) {
        handler();
        Sync();
    }

    // `TMainForm::LadderGridMouseMove`: the hint of the cell under the mouse.
    void HoverCell(int row, int col);

    LadderGridModel model_;
    bool syncing_ = false;
    int hoverRow_ = -1, hoverCol_ = -1;
};

}  // namespace qelmo

// `TDefineForm`: the define table editor, a modal grid of one define table
// with the sort buttons and the name filter. It shows the rows of its
// `DefineEditorModel` and passes every edit, sort, filter and Save to it;
// Save closes with OK only when the model stored nothing it would misread.
#pragma once

#include <QDialog>

#include "qelmo/project/defineeditor.h"
#include "qelmo/project/messagebox.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qelmo {

class TDefineForm : public QDialog {
    Q_OBJECT
public:
    TDefineForm(DefineEditorModel& model, MessageBoxService& messages, QWidget* parent = nullptr);

    QTableWidget* sgDefine = nullptr;
    QPushButton* btnClose = nullptr;  // "Save"
    QPushButton* btnCancel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* but_Name = nullptr;
    QPushButton* but_Id = nullptr;
    QGroupBox* GroupBox_Filter = nullptr;
    QLineEdit* Edit_Filter = nullptr;

    DefineEditorModel& Model() { return model_; }
    // An edit still open in its cell is given to the cell (and the model).
    void TakeOpenEdit();

public slots:
    void btnCloseClick();
    void but_NameClick();
    void but_IdClick();
    void Edit_FilterChange();

protected:
    void reject() override { done(kAnswerCancel); }
    // The grid takes the keyboard at once, on its current cell: what is
    // typed goes into the table, never to a button or another window.
    void showEvent(QShowEvent* e) override;

private:
    // The grid and the buttons as the model has them.
    void ShowRows();
    void CellEdited(int row, int column);

    DefineEditorModel& model_;
    MessageBoxService& messages_;
    bool filling_ = false;
};

}  // namespace qelmo

// `TLadderName`: the cell naming dialog "Ladder Name". A thin form over
// `LadderNameModel`: it shows the model's lists, boxes and layout and turns
// the user's clicks and keys into the model's calls. Made for one choice by
// its caller (the ladder's define picker, or the screen's), shown modally,
// read and deleted.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "qelmo/ladder/laddername.h"
#include "qelmo/ladder/ladderpickers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qelmo {

class TLadderName : public QDialog {
    Q_OBJECT
public:
    explicit TLadderName(LadderNameContext& context, QWidget* parent = nullptr);

    LadderNameModel& Model() { return model_; }
    // Shows the model in the widgets.
    void Sync();
    // Closing with Ok: the number box and the results of the highlighted row.
    void TakeResults();

    // Components (names as the form resource gives them).
    QComboBox* cbTypes = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* but_Id = nullptr;
    QPushButton* but_Name = nullptr;
    QGroupBox* GroupBox_Filtro = nullptr;
    QLineEdit* Edit_Filtro = nullptr;
    QTableWidget* sgDef = nullptr;
    QLineEdit* edNumber = nullptr;
    QLabel* LabelAlert = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void FormShow();
    void cbTypesChange(int item);
    void but_IdClick();
    void but_NameClick();
    void Edit_FiltroChange(const QString& text);
    void sgDefSelectCell(int row);
    void sgDefDblClick();

private:
    LadderNameModel model_;
    bool syncing_ = false;
};

// The dialog as the pickers drive it: `Exec` runs the form's first showing,
// hands it to `exec` (the main window's modal dialog service) and reads it.
class LadderNameBox : public LadderNameDialog {
public:
    LadderNameBox(LadderNameContext& context, std::function<int(QDialog&)> exec, QWidget* parent);
    LadderNameModel& Model() override { return form_->Model(); }
    int Exec() override;
    TLadderName& Form() { return *form_; }

private:
    std::unique_ptr<TLadderName> form_;
    std::function<int(QDialog&)> exec_;
};

}  // namespace qelmo

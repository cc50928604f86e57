// `TDefIHMForm`, "HMI: Human-Machine Interface": the HMI definition dialog.
// The model box lists the template's hardware names; choosing one sets the
// project's HMI model and shows the configuration that model gives (one row
// per global attribute of the template); OK makes the configuration lists
// of it. Editing the rows in place comes with the property grid's work.
#pragma once

#include <QDialog>
#include <vector>

#include "qelmo/hmi/hmiconfig.h"
#include "qelmo/project/veskproject.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qelmo {

class TDefIHMForm : public QDialog {
    Q_OBJECT
public:
    TDefIHMForm(const IHMTemplates& templates, VeskProject& project, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* cbModels = nullptr;
    QPushButton* IHMOk = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTableWidget* IHMGrid = nullptr;
    QLabel* Label2 = nullptr;

    // `SelectModel`: the model box holds the hardware names; the project's
    // HMI model is chosen (the first name when it names none).
    void SelectModel();
    // `cbModelsChange`: the project's HMI model becomes the chosen name and
    // the rows are made again.
    void cbModelsChange();
    // `LoadModelAttributes`: the rows of the chosen model, shown in the grid.
    void LoadModelAttributes();
    const std::vector<HMIConfRow>& Rows() const { return rows_; }
    // `IHMOkClick`: the configuration lists the rows give.
    HMIConfiguration Configuration() const;

private:
    const IHMTemplates& templates_;
    VeskProject& project_;
    std::vector<HMIConfRow> rows_;
};

}  // namespace qelmo

// `TDefIHMForm`, "HMI: Human-Machine Interface": the HMI definition dialog.
// The model box lists the template's hardware names; choosing one sets the
// project's HMI model and shows the configuration that model gives (one row
// per global attribute of the template). A SELECT row is chosen from its
// list and a RANGE row typed in place; OK makes the configuration lists of
// the rows. The rules live in `HMIDefinition`; this form shows them.
#pragma once

#include <QDialog>
#include <vector>

#include "qelmo/hmi/hmiconfig.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/veskproject.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qelmo {

class TDefIHMForm : public QDialog {
    Q_OBJECT
public:
    TDefIHMForm(const IHMTemplates& templates, VeskProject& project, MessageBoxService& messages,
                QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* cbModels = nullptr;
    QPushButton* IHMOk = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTableWidget* IHMGrid = nullptr;
    QComboBox* ItemCombo = nullptr;
    QLineEdit* ItemEdit = nullptr;
    QLabel* Label2 = nullptr;

    // `SelectModel`: the model box holds the hardware names; the project's
    // HMI model is chosen (the first name when it names none).
    void SelectModel();
    // The definition of a set already open (the project tree's HMI entry):
    // the model box holds only its hardware, fixed; the grid its configuration.
    void ShowConfiguration(const std::string& hardware, const HMIConfiguration& configuration);
    // `cbModelsChange`: the project's HMI model becomes the chosen name and
    // the rows are made again.
    void cbModelsChange();
    // `LoadModelAttributes`: the rows of the chosen model, shown in the grid.
    void LoadModelAttributes();
    // `IHMGridMouseDown` on a row: its value editor opens over its value cell.
    void IHMGridMouseDown(int row);
    HMIDefinition& Definition() { return definition_; }
    // The configuration lists the rows give (the dialog's OK).
    HMIConfiguration Configuration() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid and its editors show the rows.
    void Sync();

    VeskProject& project_;
    MessageBoxService& messages_;
    HMIDefinition definition_;
    bool syncing_ = false;
};

}  // namespace qelmo

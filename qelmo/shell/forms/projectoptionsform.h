// `TProjectOptionsForm`: the project's options: whether the files that were
// open when the project was saved open again with it. The project file
// keeps the choice as "SaveCurrentOpenFiles=" (0 reopen, 1 not).
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace qelmo {

class TProjectOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TProjectOptionsForm(QWidget* parent = nullptr);

    int GetReopenFiles() const { return reopenFiles_; }
    // Also sets the check box (the project reader gives the stored value).
    void SetReopenFiles(int value);

    QTabWidget* PageControlProject = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox_Invisible = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;

public slots:
    void ButtonSaveClick();
    void ButtonCancelClick();

protected:
    void reject() override { ButtonCancelClick(); }

private:
    int reopenFiles_ = 0;
};

}  // namespace qelmo

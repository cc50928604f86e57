// Edit > Goto Line: asks for a line number of the editor and moves the caret there.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qelmo {

class TFifSynEdit;
class MessageBoxService;

class TGotoLineForm : public QDialog {
    Q_OBJECT
public:
    TGotoLineForm(QWidget* owner, TFifSynEdit* editor, MessageBoxService& messages);

    QLabel* Label1;
    QLineEdit* edLineNo;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* lbLineInterval;

    void GoToChosenLine();
    void CancelGoTo() { done(2); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFifSynEdit* editor_;
    MessageBoxService& messages_;
};

}  // namespace qelmo

// The file information dialog: a file's name, its number of lines and the
// language of its highlighter. Its callers fill the labels and the caption.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QFrame;

namespace qelmo {

class TFileInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TFileInfoForm(QWidget* owner);

    QFrame* Panel1;
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* FileNameLabel;
    QLabel* Label2;
    QLabel* LinesLabel;
    QLabel* Label3;
    QLabel* HiliteLabel;
};

}  // namespace qelmo

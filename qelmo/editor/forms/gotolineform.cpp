/*
 * Asks for a line number, checks it against the editor's current line count and moves the caret to
 * column 1 of that line. The dialog closes with 1 after a jump and with 2 after Cancel or Escape
 * in the edit. A number out of range leaves it open for another try.
 */
#include "qelmo/editor/forms/gotolineform.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "qelmo/project/messagebox.h"
#include "qelmo/editor/forms/fifsynedit.h"

namespace qelmo {

TGotoLineForm::TGotoLineForm(QWidget* owner, TFifSynEdit* editor, MessageBoxService& messages)
    : QDialog(owner), editor_(editor), messages_(messages) {
    setWindowTitle("Go To Line");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel("Enter Line Number", this);
    edLineNo = new QLineEdit(this);
    edLineNo->setMaxLength(5);
    edLineNo->installEventFilter(this);
    lbLineInterval = new QLabel(this);
    Button1 = new QPushButton("OK", this);
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lbLineInterval, 0, 1);
    grid->addWidget(edLineNo, 1, 0, 1, 2);
    grid->addWidget(Button1, 2, 0);
    grid->addWidget(Button2, 2, 1);
    connect(Button1, &QPushButton::clicked, this, &TGotoLineForm::GoToChosenLine);
    connect(Button2, &QPushButton::clicked, this, &TGotoLineForm::CancelGoTo);
    const int lines = editor_ ? editor_->TextLineCount() : 0;
    lbLineInterval->setText(lines > 0 ? QString("(1 - %1):").arg(lines) : QString("(0 - 0):"));
}

void TGotoLineForm::GoToChosenLine() {
    bool ok = false;
    const int line = edLineNo->text().toInt(&ok, 10);
    const int lines = editor_ ? editor_->TextLineCount() : 0;
    // With no editor the count is 0 and no number passes, so editor_ is not touched below. Empty
    // or non-numeric input leaves ok false.
    if (ok && line >= 1 && line <= lines) {
        editor_->SetCaretXY({1, line});
        // SetCaretXY counts lines from 1, the widget's own ensureLineVisible from 0.
        editor_->ensureLineVisible(line - 1);
        done(1);
        return;
    }
    messages_.Show("Invalid Line Number!");
}

bool TGotoLineForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edLineNo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Caught here because QDialog's own Escape handling would end with 0, not with Cancel's 2.
        done(2);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qelmo

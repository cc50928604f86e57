/*
 * Answers the editor's requests for dialogs with Qt's modal ones, all placed over the same parent
 * widget. Each call blocks until the user is done and returns a code, a yes or no, or nothing. The
 * print, preview and page set-up dialogs for a job work on that job's own QPrinter, so choices
 * made there stay with the job.
 */
#include "qelmo/editor/forms/qtdialogs.h"

#include <Qsci/qsciprinter.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/editor/highlighters.h"

namespace qelmo {

// Everything but Yes, No and Ok counts as Cancel, including NoButton, so a caller gets one of four
// codes.
int AnswerOfButton(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    default: return mrCancel;
    }
}

int TQtDialogs::MessageBox(const QString& text, const QString& caption, MessageButtons buttons,
                           MessageIcon icon) {
    QMessageBox box(parent_);
    box.setText(text);
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    switch (icon) {
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: break;
    }
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.exec();
    return AnswerOfButton(box.standardButton(box.clickedButton()));
}

// The name is both the suggestion and the result, and it stays untouched when the user cancels. It
// is held as bytes in the file system's encoding, hence decodeName and encodeName.
bool TQtDialogs::SaveFileDialog(std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    QString filter = ext == ".qld" ? "Ladder files (*.qld)"
                     : ext == ".qv" || ext == ".qps" ? "Zentrel files (*.qv *.qps)"
                                                     : "All files (*)";
    // Avoids listing "All files" twice when the extension is not a known one.
    if (filter != "All files (*)") filter += ";;All files (*)";
    const QString chosen = QFileDialog::getSaveFileName(
        parent_, "Save As", QFile::decodeName(QByteArray::fromStdString(fileName)), filter);
    if (chosen.isEmpty()) return false;
    fileName = QFile::encodeName(chosen).toStdString();
    return true;
}

int TQtDialogs::ExecDialog(QDialog& dialog) { return dialog.exec(); }

// Sets the job's printer to the full page range before asking. Nothing is printed here; the result
// only tells whether the dialog was accepted.
bool TQtDialogs::PrintDialog(TSourcePrint& print, int fromPage, int toPage) {
    QPrintDialog dialog(&print.Printer(), parent_);
    dialog.setMinMax(fromPage, toPage);
    print.Printer().setFromTo(fromPage, toPage);
    return dialog.exec() == QDialog::Accepted;
}

void TQtDialogs::PrintPreview(TSourcePrint& print) {
    QPrintPreviewDialog dialog(&print.Printer(), parent_);
    // The signal carries the printer the dialog was built on, which is the job's own, so the
    // argument is ignored.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&print](QPrinter*) { print.Print(); });
    dialog.exec();
}

bool TQtDialogs::PageSetup(TSourcePrint& print) {
    QPageSetupDialog dialog(&print.Printer(), parent_);
    return dialog.exec() == QDialog::Accepted;
}

void TQtDialogs::PrinterSetup() {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent_);
    dialog.exec();
}

}  // namespace qelmo

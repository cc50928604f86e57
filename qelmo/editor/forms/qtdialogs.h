// The dialog service on Qt's own dialogs, for a main window that has no
// service of its own yet: message boxes answering 1/2/6/7, the save dialog,
// modal dialogs, and the print, preview and page set-up dialogs.
#pragma once

#include <QMessageBox>

#include "qelmo/editor/forms/editorhost.h"

class QWidget;

namespace qelmo {

// The answer code of a message-box button (Yes 6, No 7, Cancel 2, Ok 1).
int AnswerOfButton(QMessageBox::StandardButton button);

class TQtDialogs : public DialogService {
public:
    explicit TQtDialogs(QWidget* parent) : parent_(parent) {}

    // An empty caption is the application's name.
    int MessageBox(const QString& text, const QString& caption, MessageButtons buttons,
                   MessageIcon icon) override;
    // Filters by the file's extension: QV sources, ladder diagrams, or all files.
    bool SaveFileDialog(std::string& fileName) override;
    int ExecDialog(QDialog& dialog) override;
    bool PrintDialog(TSourcePrint& print, int fromPage, int toPage) override;
    void PrintPreview(TSourcePrint& print) override;
    bool PageSetup(TSourcePrint& print) override;
    void PrinterSetup() override;

private:
    QWidget* parent_;
};

}  // namespace qelmo

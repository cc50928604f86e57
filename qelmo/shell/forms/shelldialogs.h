// The one dialog service of the IDE: the Code window's message boxes and
// modal dialogs, and what the shell adds (the open dialog with several
// files, the project save dialog). Answers: 1 OK, 2 Cancel, 6 Yes, 7 No.
// Tests put a scripted service in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qelmo/editor/forms/editorhost.h"

class QWidget;

namespace qelmo {

class ShellDialogService : public DialogService {
public:
    // `ODAll` / `ODProject`: existing files; the filter in the pipe form
    // ("Qelmo Files|*.qv|Qelmo Projects|*.qpj") with a 1-based index.
    virtual bool OpenFilesDialog(const std::string& title, const std::string& filter, int filterIndex,
                                 bool several, std::vector<std::string>& files) = 0;
    // `SDProject`: offered `name`, asks before overwriting.
    virtual bool SaveProjectDialog(std::string& name) = 0;
};

// A filter in the pipe form as Qt's file dialogs take it.
QString QtFileFilter(const std::string& pipeFilter, int index, QString* selected);

// The service on Qt's own dialogs. `SaveFileDialog` takes its filter from
// the name's extension, as `TMainForm::SetSaveDialogForFile` chooses it.
class TQtShellDialogs : public ShellDialogService {
public:
    explicit TQtShellDialogs(QWidget* parent);
    ~TQtShellDialogs() override;

    int MessageBox(const QString& text, const QString& caption, MessageButtons buttons, MessageIcon icon) override;
    bool SaveFileDialog(std::string& fileName) override;
    int ExecDialog(QDialog& dialog) override;
    bool PrintDialog(TSourcePrint& print, int fromPage, int toPage) override;
    void PrintPreview(TSourcePrint& print) override;
    bool PageSetup(TSourcePrint& print) override;
    void PrinterSetup() override;
    bool OpenFilesDialog(const std::string& title, const std::string& filter, int filterIndex, bool several,
                         std::vector<std::string>& files) override;
    bool SaveProjectDialog(std::string& name) override;

private:
    QWidget* parent_;
    std::unique_ptr<DialogService> qt_;
};

}  // namespace qelmo

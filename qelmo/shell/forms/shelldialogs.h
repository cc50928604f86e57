// The IDE's dialogs on Qt: the one message-box service (answers 1 OK,
// 2 Cancel, 6 Yes, 7 No), and the dialog service of the Code window's modal
// dialogs with what the shell adds (the open dialog with several files, the
// project save dialog). Tests put scripted services in their place.
#pragma once

#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/project/messagebox.h"

class QWidget;

namespace qelmo {

// Every file dialog starts in a folder the program names: a save dialog in
// the folder of the name it is offered, an open dialog and the folder picker
// in the folder they are given (a name without a folder, or none: the folder
// the program started in, which it never changes). A name typed without a
// folder is the file of that name in the folder the dialog shows; the
// answer is always a whole path.
class ShellDialogService : public DialogService {
public:
    // Existing files (one or several) in `folder`; the filter in the pipe
    // form ("Qelmo Files|*.qv|Qelmo Projects|*.qpj") with a 1-based index.
    virtual bool OpenFilesDialog(const std::string& title, const std::string& filter, int filterIndex,
                                 bool several, const std::string& folder, std::vector<std::string>& files) = 0;
    // The project save dialog: offered `name`, asks before overwriting.
    virtual bool SaveProjectDialog(std::string& name) = 0;
    // A save dialog with a filter in the pipe form and a default extension
    // (without its dot), asking before overwriting; true with the name chosen.
    virtual bool SaveAsDialog(const std::string& title, const std::string& filter, const std::string& defaultExt,
                              std::string& name) = 0;
    // The folder picker with a title, starting in `folder`; true with the folder chosen.
    virtual bool BrowseForFolder(const std::string& title, std::string& folder) = 0;
};

// The folder a dialog shows for `folder`: the nearest of it and its parents
// that exists (a folder since removed, or one not made yet, as the wizard's
// default place for projects may be); "" for none.
std::string ExistingDialogFolder(const std::string& folder);

inline constexpr const char* kPrintSetupCaption = "Print Setup";

// A filter in the pipe form as Qt's file dialogs take it.
QString QtFileFilter(const std::string& pipeFilter, int index, QString* selected);

// The answer code of a message-box button (Yes 6, No 7, Cancel 2, Ok 1);
// a box closed without a button answers Cancel.
int AnswerOfButton(QMessageBox::StandardButton button);

// The message boxes on Qt's own box. Texts are Windows-1252 bytes.
class TQtMessageBoxes : public MessageBoxService {
public:
    explicit TQtMessageBoxes(QWidget* parent) : parent_(parent) {}
    int MessageBox(const std::string& text, const std::string& caption, DialogButtons buttons,
                   DialogIcon icon) override;

private:
    QWidget* parent_;
};

// The dialog service on Qt's own dialogs. `SaveFileDialog` takes its filter
// from the name's extension, as `SaveDialogFilterFor` chooses it.
class TQtShellDialogs : public ShellDialogService {
public:
    explicit TQtShellDialogs(QWidget* parent) : parent_(parent) {}

    bool SaveFileDialog(std::string& fileName) override;
    int ExecDialog(QDialog& dialog) override;
    bool PrintDialog(TSourcePrint& print, int fromPage, int toPage) override;
    void PrinterSetup(TSourcePrint& print) override;
    bool ChooseColour(QColor& colour) override;
    bool ChooseFont(QFont& font) override;
    bool OpenFilesDialog(const std::string& title, const std::string& filter, int filterIndex, bool several,
                         const std::string& folder, std::vector<std::string>& files) override;
    bool SaveProjectDialog(std::string& name) override;
    bool SaveAsDialog(const std::string& title, const std::string& filter, const std::string& defaultExt,
                      std::string& name) override;
    bool BrowseForFolder(const std::string& title, std::string& folder) override;

private:
    QWidget* parent_;
};

}  // namespace qelmo

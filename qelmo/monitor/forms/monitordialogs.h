// The dialogs the monitor's forms open: information boxes through the
// message-box service, and through `MonitorDialogService` the modal watch
// list and the memory list's file dialogs. The main window hands both of its
// own; tests hand scripted ones. Without a dialog service the dialogs are
// Qt's own; without a message-box service no box is shown.
#pragma once

#include <string>

#include "qelmo/project/messagebox.h"

class QDialog;
class QWidget;

namespace qelmo {

// The modal dialogs of the monitor other than message boxes. Each call
// returns once the dialog is closed; the dialog asked for is the caller's,
// and the service keeps nothing of it.
class MonitorDialogService {
public:
    virtual ~MonitorDialogService() = default;
    // Shows `dialog` modally until it closes; true when it was accepted (its
    // OK), false when cancelled or closed. The dialog is read after it closes.
    virtual bool RunModal(QDialog& dialog) = 0;
    // The memory list file dialogs over `parent`, starting in `folder`, the
    // save dialog offering `name`: the path of the file chosen, or empty when
    // cancelled. Neither reads nor writes the file.
    virtual std::string OpenMemoryList(QWidget* parent, const std::string& folder) = 0;
    virtual std::string SaveMemoryList(QWidget* parent, const std::string& folder, const std::string& name) = 0;
};

// The dialogs on Qt's own: the dialog's own modal loop, and Qt's file
// dialogs with the memory list filter and extension.
class QtMonitorDialogs : public MonitorDialogService {
public:
    bool RunModal(QDialog& dialog) override;
    std::string OpenMemoryList(QWidget* parent, const std::string& folder) override;
    std::string SaveMemoryList(QWidget* parent, const std::string& folder, const std::string& name) override;
};

struct MonitorDialogs {
    // The information boxes (with an OK button).
    MessageBoxService* messages = nullptr;
    MonitorDialogService* dialogs = nullptr;

    void showMessage(const std::string& text, const std::string& caption) const;
    bool run(QDialog& dialog) const;
    std::string askOpenFile(QWidget* parent, const std::string& folder) const;
    std::string askSaveFile(QWidget* parent, const std::string& folder, const std::string& name) const;

private:
    MonitorDialogService& service() const;
};

}  // namespace qelmo

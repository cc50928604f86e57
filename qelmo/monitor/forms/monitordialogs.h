// The dialogs the monitor's forms open: information boxes, the modal watch
// list and the memory list file dialogs. The main window wires them to its
// services; tests script them. Unset dialogs fall back to Qt's own; without
// a message-box service no box is shown.
#pragma once

#include <functional>
#include <string>

#include "qelmo/project/messagebox.h"

class QDialog;
class QWidget;

namespace qelmo {

struct MonitorDialogs {
    // The information boxes (with an OK button).
    MessageBoxService* messages = nullptr;
    // Shows a dialog modally; true when it was accepted.
    std::function<bool(QDialog& dialog)> exec;
    // The memory list file dialogs: the chosen file, or empty when cancelled.
    std::function<std::string(const std::string& folder)> openFile;
    std::function<std::string(const std::string& folder, const std::string& name)> saveFile;

    void showMessage(const std::string& text, const std::string& caption) const;
    bool run(QDialog& dialog) const;
    std::string askOpenFile(QWidget* parent, const std::string& folder) const;
    std::string askSaveFile(QWidget* parent, const std::string& folder, const std::string& name) const;
};

}  // namespace qelmo

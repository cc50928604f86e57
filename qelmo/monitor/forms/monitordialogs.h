// The dialogs the monitor's forms open: information boxes, the modal watch
// list and the memory list file dialogs. The main window wires them to its
// dialog service; tests script them. Unset members fall back to Qt's own.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QDialog;
class QWidget;

namespace qelmo {

struct MonitorDialogs {
    // An information box with an OK button.
    std::function<void(const QString& text, const QString& caption)> message;
    // Shows a dialog modally; true when it was accepted.
    std::function<bool(QDialog& dialog)> exec;
    // The memory list file dialogs: the chosen file, or empty when cancelled.
    std::function<std::string(const std::string& folder)> openFile;
    std::function<std::string(const std::string& folder, const std::string& name)> saveFile;

    void showMessage(QWidget* parent, const QString& text, const QString& caption) const;
    bool run(QDialog& dialog) const;
    std::string askOpenFile(QWidget* parent, const std::string& folder) const;
    std::string askSaveFile(QWidget* parent, const std::string& folder, const std::string& name) const;
};

}  // namespace qelmo

/*
 * Runs the monitor's modal dialogs and turns their outcome into plain results: a flag for forms, a
 * path for files. Calls on `MonitorDialogs` go through `service()`, which picks the dialogs handed
 * in or Qt's own, while messages go straight to the message-box service.
 */
#include "qelmo/monitor/forms/monitordialogs.h"

#include <QDialog>
#include <QFileDialog>

#include "platform/qt/qtext.h"
#include "qelmo/monitor/monitortexts.h"

namespace qelmo {

namespace {

// "Memory List files (*.mem)|*.mem" in Qt's form.
QString memoryFilter() {
    // Qt wants only the part before the bar. Without a bar `indexOf` gives -1, and `left` then
    // returns the whole text.
    QString filter = platform::toQString(kMemoryFileFilter);
    return filter.left(filter.indexOf('|'));
}

}  // namespace

bool QtMonitorDialogs::RunModal(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

std::string QtMonitorDialogs::OpenMemoryList(QWidget* parent, const std::string& folder) {
    QFileDialog dialog(parent, QString(), platform::toQString(folder), memoryFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(kMemoryFileExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::fromQString(dialog.selectedFiles().front());
}

std::string QtMonitorDialogs::SaveMemoryList(QWidget* parent, const std::string& folder, const std::string& name) {
    QFileDialog dialog(parent, QString(), platform::toQString(folder), memoryFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this suffix when the name typed has none.
    dialog.setDefaultSuffix(kMemoryFileExtension);
    dialog.selectFile(platform::toQString(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::fromQString(dialog.selectedFiles().front());
}

MonitorDialogService& MonitorDialogs::service() const {
    // Built on first use and shared by each `MonitorDialogs` without a service. Being static, it
    // outlives the call, so a reference to it can be returned.
    static QtMonitorDialogs qt;
    return dialogs ? *dialogs : qt;
}

void MonitorDialogs::showMessage(const std::string& text, const std::string& caption) const {
    if (messages) messages->Show(text, caption, DialogIcon::Information);
}

bool MonitorDialogs::run(QDialog& dialog) const { return service().RunModal(dialog); }

std::string MonitorDialogs::askOpenFile(QWidget* parent, const std::string& folder) const {
    return service().OpenMemoryList(parent, folder);
}

std::string MonitorDialogs::askSaveFile(QWidget* parent, const std::string& folder, const std::string& name) const {
    return service().SaveMemoryList(parent, folder, name);
}

}  // namespace qelmo

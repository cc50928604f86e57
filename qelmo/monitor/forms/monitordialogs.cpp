#include "qelmo/monitor/forms/monitordialogs.h"

#include <QDialog>
#include <QFileDialog>

#include "platform/qt/qtext.h"
#include "qelmo/monitor/monitortexts.h"

namespace qelmo {

namespace {

// "Memory List files (*.mem)|*.mem" in Qt's form.
QString memoryFilter() {
    QString filter = platform::toQString(kMemoryFileFilter);
    return filter.left(filter.indexOf('|'));
}

}  // namespace

void MonitorDialogs::showMessage(const std::string& text, const std::string& caption) const {
    if (messages) messages->Show(text, caption, DialogIcon::Information);
}

bool MonitorDialogs::run(QDialog& dialog) const {
    if (exec) return exec(dialog);
    return dialog.exec() == QDialog::Accepted;
}

std::string MonitorDialogs::askOpenFile(QWidget* parent, const std::string& folder) const {
    if (openFile) return openFile(folder);
    QFileDialog dialog(parent, QString(), platform::toQString(folder), memoryFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(kMemoryFileExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::fromQString(dialog.selectedFiles().front());
}

std::string MonitorDialogs::askSaveFile(QWidget* parent, const std::string& folder, const std::string& name) const {
    if (saveFile) return saveFile(folder, name);
    QFileDialog dialog(parent, QString(), platform::toQString(folder), memoryFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(kMemoryFileExtension);
    dialog.selectFile(platform::toQString(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::fromQString(dialog.selectedFiles().front());
}

}  // namespace qelmo

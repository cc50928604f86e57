#include "qelmo/monitor/forms/monitordialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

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

void MonitorDialogs::showMessage(QWidget* parent, const QString& text, const QString& caption) const {
    if (message) {
        message(text, caption);
        return;
    }
    QMessageBox::information(parent, caption, text);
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

#include "qelmo/shell/forms/shelldialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QStringList>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/qtdialogs.h"
#include "qelmo/shell/filenames.h"

namespace qelmo {

QString QtFileFilter(const std::string& pipeFilter, int index, QString* selected) {
    QStringList parts = platform::toQString(pipeFilter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    if (selected && index >= 1 && index <= filters.size()) *selected = filters[index - 1];
    return filters.join(";;");
}

TQtShellDialogs::TQtShellDialogs(QWidget* parent) : parent_(parent), qt_(std::make_unique<TQtDialogs>(parent)) {}
TQtShellDialogs::~TQtShellDialogs() = default;

int TQtShellDialogs::MessageBox(const QString& text, const QString& caption, MessageButtons buttons,
                                MessageIcon icon) {
    return qt_->MessageBox(text, caption, buttons, icon);
}

bool TQtShellDialogs::SaveFileDialog(std::string& fileName) {
    SaveDialogFilter f = SaveDialogFilterFor(fileName);
    QString selected;
    QString filter = QtFileFilter(f.filter, f.index, &selected);
    QString chosen = QFileDialog::getSaveFileName(parent_, "Save File", platform::toQString(fileName), filter,
                                                  &selected);
    if (chosen.isEmpty()) return false;
    fileName = platform::fromQString(chosen);
    return true;
}

int TQtShellDialogs::ExecDialog(QDialog& dialog) { return qt_->ExecDialog(dialog); }
bool TQtShellDialogs::PrintDialog(TSourcePrint& print, int from, int to) { return qt_->PrintDialog(print, from, to); }
void TQtShellDialogs::PrintPreview(TSourcePrint& print) { qt_->PrintPreview(print); }
bool TQtShellDialogs::PageSetup(TSourcePrint& print) { return qt_->PageSetup(print); }
void TQtShellDialogs::PrinterSetup() { qt_->PrinterSetup(); }

bool TQtShellDialogs::OpenFilesDialog(const std::string& title, const std::string& filter, int filterIndex,
                                      bool several, std::vector<std::string>& files) {
    QString selected;
    QString qfilter = QtFileFilter(filter, filterIndex, &selected);
    QStringList chosen;
    if (several) {
        chosen = QFileDialog::getOpenFileNames(parent_, platform::toQString(title), QString(), qfilter, &selected);
    } else {
        QString one = QFileDialog::getOpenFileName(parent_, platform::toQString(title), QString(), qfilter, &selected);
        if (!one.isEmpty()) chosen << one;
    }
    files.clear();
    for (const QString& c : chosen) files.push_back(platform::fromQString(c));
    return !files.empty();
}

bool TQtShellDialogs::SaveProjectDialog(std::string& name) {
    QString selected;
    QString filter = QtFileFilter("Qelmo Project (*.qpj)|*.qpj", 1, &selected);
    QString chosen =
        QFileDialog::getSaveFileName(parent_, "Save Project", platform::toQString(name), filter, &selected);
    if (chosen.isEmpty()) return false;
    name = platform::fromQString(chosen);
    return true;
}

}  // namespace qelmo

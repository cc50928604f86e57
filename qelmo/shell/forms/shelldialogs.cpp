#include "qelmo/shell/forms/shelldialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/shell/filenames.h"
#include "qelmo/shell/version.h"

namespace qelmo {
namespace {

// Room the frame's title bar takes beside the caption (icon and buttons).
constexpr int kTitleBarButtonsWidth = 110;

struct IconRow {
    DialogIcon icon;
    QMessageBox::Icon qt;
};
constexpr IconRow kIcons[] = {
    {DialogIcon::None, QMessageBox::NoIcon},           {DialogIcon::Error, QMessageBox::Critical},
    {DialogIcon::Warning, QMessageBox::Warning},       {DialogIcon::Information, QMessageBox::Information},
    {DialogIcon::Question, QMessageBox::Question},
};

struct ButtonsRow {
    DialogButtons buttons;
    QMessageBox::StandardButtons qt;
};
const ButtonsRow kButtons[] = {
    {DialogButtons::Ok, QMessageBox::Ok},
    {DialogButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel},
    {DialogButtons::YesNo, QMessageBox::Yes | QMessageBox::No},
    {DialogButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
};

// The names typed into a file dialog's name box: each between double
// quotes when there are several, else the whole text.
QStringList TypedFileNames(const QFileDialog& dialog) {
    // The dialog's own name box is its one line edit (picked by type: its
    // object name is the toolkit's, not ours to rely on).
    const auto* edit = dialog.findChild<QLineEdit*>();
    if (!edit) return {};
    const QString text = edit->text().trimmed();
    if (!text.contains('"')) return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    const QStringList parts = text.split('"');
    for (qsizetype i = 1; i < parts.size(); i += 2)
        if (!parts[i].isEmpty()) names << parts[i];
    return names;
}

// The name a save dialog is given: the one offered, in the folder the
// dialog shows for its folder.
QString OfferedName(const std::string& name) {
    const std::string folder = platform::path::directory(name);
    if (folder.empty()) return platform::fileNameToQString(name);
    const std::string shown = ExistingDialogFolder(folder);
    return platform::fileNameToQString(shown == folder ? name : platform::path::join(shown, platform::path::fileName(name)));
}

}  // namespace

std::string ExistingDialogFolder(const std::string& folder) {
    for (std::string f = folder; !f.empty(); f = platform::path::directory(f)) {
        if (platform::path::isDirectory(f)) return f;
        if (platform::path::directory(f) == f) break;
    }
    return {};
}

QString QtFileFilter(const std::string& pipeFilter, int index, QString* selected) {
    QStringList parts = platform::toQString(pipeFilter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // A name that already shows patterns ("Colours (*.fdc)", "HTML Files
        // (*.htm;*.html)", "Qelmo File (*.qv)" for "*.qv;*.qps") shows the
        // filter's own patterns once, in the form Qt reads them (blanks
        // between them); a name's other brackets ("Ladder (main)") stay.
        QString name = parts[i].trimmed();
        const qsizetype open = name.lastIndexOf('(');
        if (open >= 0 && name.endsWith(')') && name.indexOf('*', open) > open) name = name.left(open).trimmed();
        filters << name + " (" + patterns + ")";
    }
    if (selected && index >= 1 && index <= filters.size()) *selected = filters[index - 1];
    return filters.join(";;");
}

int AnswerOfButton(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::No: return kAnswerNo;
        case QMessageBox::Ok: return kAnswerOk;
        default: return kAnswerCancel;
    }
}

int TQtMessageBoxes::MessageBox(const std::string& text, const std::string& caption, DialogButtons buttons,
                                DialogIcon icon) {
    QMessageBox box(parent_);
    box.setText(platform::displayText(text));
    // A box without a caption of its own is captioned with the application's title.
    const QString title = platform::displayText(caption.empty() ? std::string(kApplicationTitle) : caption);
    box.setWindowTitle(title);
    for (const IconRow& r : kIcons)
        if (r.icon == icon) box.setIcon(r.qt);
    for (const ButtonsRow& r : kButtons)
        if (r.buttons == buttons) box.setStandardButtons(r.qt);
    // The title bar shows the caption whole: a box with a short text (a
    // path) is made at least as wide as its caption with the frame's buttons.
    // (The box lays itself out anew when its icon or buttons change: last.)
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarButtonsWidth;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
    // A window that stays on top (the splash, while the program starts)
    // would hide the box: the box then stays on top too, above it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &box && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
    return AnswerOfButton(box.standardButton(box.clickedButton()));
}

bool TQtShellDialogs::SaveFileDialog(std::string& fileName) {
    SaveDialogFilter f = SaveDialogFilterFor(fileName);
    QString selected;
    QString filter = QtFileFilter(f.filter, f.index, &selected);
    QString chosen = QFileDialog::getSaveFileName(parent_, "Save File", OfferedName(fileName), filter, &selected);
    if (chosen.isEmpty()) return false;
    fileName = platform::fileNameFromQString(chosen);
    return true;
}

int TQtShellDialogs::ExecDialog(QDialog& dialog) { return dialog.exec(); }

bool TQtShellDialogs::PrintDialog(TSourcePrint& print, int fromPage, int toPage) {
    QPrintDialog dialog(&print.Printer(), parent_);
    dialog.setMinMax(fromPage, toPage);
    // It opens on all pages, with the whole document as the range offered.
    print.Printer().setPrintRange(QPrinter::AllPages);
    print.Printer().setFromTo(fromPage, toPage);
    return dialog.exec() == QDialog::Accepted;
}

void TQtShellDialogs::PrinterSetup(TSourcePrint& print) {
    // The printer and its paper, chosen for the prints to come: the print
    // dialog without what belongs to one print (pages, copies), whose OK
    // prints nothing.
    QPrintDialog dialog(&print.Printer(), parent_);
    dialog.setWindowTitle(kPrintSetupCaption);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->setText("OK");
            else if (box->buttonRole(b) != QDialogButtonBox::RejectRole) b->hide();  // "Options >>"
        }
    }
    dialog.exec();
}

bool TQtShellDialogs::ChooseColour(QColor& colour) {
    const QColor chosen = QColorDialog::getColor(colour, parent_);
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
}

bool TQtShellDialogs::ChooseFont(QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent_);
    if (ok) font = chosen;
    return ok;
}

bool TQtShellDialogs::OpenFilesDialog(const std::string& title, const std::string& filter, int filterIndex,
                                      bool several, const std::string& folder, std::vector<std::string>& files) {
    QString selected;
    const QString qfilter = QtFileFilter(filter, filterIndex, &selected);
    QFileDialog dialog(parent_, platform::toQString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (const std::string shown = ExistingDialogFolder(folder); !shown.empty())
        dialog.setDirectory(platform::fileNameToQString(shown));
    dialog.setNameFilters(qfilter.split(";;"));
    dialog.selectNameFilter(selected);
    // Names typed into the name box together ("manual.htm" "README") are
    // each the user's choice; the dialog leaves out of its answer those its
    // filter hides. They are read as the dialog takes its answer.
    QStringList typedNames;
    QDir typedIn;
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, [&] {
        typedNames = TypedFileNames(dialog);
        typedIn = dialog.directory();
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    QStringList chosen = dialog.selectedFiles();
    if (several) {
        // An existing file among the names typed is taken.
        for (const QString& typed : typedNames) {
            const QString path = typedIn.absoluteFilePath(typed);
            if (QFileInfo(path).isFile() && !chosen.contains(QFileInfo(path).absoluteFilePath()))
                chosen << QFileInfo(path).absoluteFilePath();
        }
    }
    files.clear();
    for (const QString& c : chosen) files.push_back(platform::fileNameFromQString(c));
    return !files.empty();
}

bool TQtShellDialogs::SaveProjectDialog(std::string& name) {
    QString selected;
    QString filter = QtFileFilter("Qelmo Project (*.qpj)|*.qpj", 1, &selected);
    QString chosen =
        QFileDialog::getSaveFileName(parent_, "Save Project", OfferedName(name), filter, &selected);
    if (chosen.isEmpty()) return false;
    name = platform::fileNameFromQString(chosen);
    return true;
}

bool TQtShellDialogs::SaveAsDialog(const std::string& title, const std::string& filter, const std::string& defaultExt,
                                   std::string& name) {
    QFileDialog dialog(parent_, platform::toQString(title), OfferedName(name));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(platform::toQString(defaultExt));
    QString selected;
    dialog.setNameFilter(QtFileFilter(filter, 1, &selected));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = platform::fileNameFromQString(dialog.selectedFiles().front());
    return true;
}

bool TQtShellDialogs::BrowseForFolder(const std::string& title, std::string& folder) {
    const std::string shown = ExistingDialogFolder(folder);
    const QString chosen = QFileDialog::getExistingDirectory(
        parent_, platform::toQString(title), shown.empty() ? QDir::homePath() : platform::fileNameToQString(shown));
    if (chosen.isEmpty()) return false;
    // The folder's own name, whatever its characters: the project is made
    // in the folder chosen, never in another spelt in the code page.
    folder = platform::fileNameFromQString(chosen);
    return true;
}

}  // namespace qelmo

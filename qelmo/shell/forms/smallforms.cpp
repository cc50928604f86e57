/*
 * Builds six small dialogs in code, with pixel geometry and object names set by hand, and gives
 * them their behaviour. The child widgets belong to their dialog or to a group box inside it, so
 * the public pointers own nothing and end with the form. Button handlers close a dialog through
 * done() with an answer code, which tells whoever ran it what was chosen. The naming dialog works
 * on two lists it holds by reference, while the about box and the debug form reach the rest of the
 * program through callbacks given to their constructors.
 */
#include "qelmo/shell/forms/smallforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/filenames.h"
#include "qelmo/shell/version.h"

namespace qelmo {
namespace {

// The splash and about pictures: the program's name on a plain field.
QPixmap Picture(QSize size, const QString& text, int pointSize, QColor back) {
    QPixmap pm(size);
    pm.fill(back);
    QPainter p(&pm);
    // Both ends have x = 0, so the colour changes with height alone. lighter(130) multiplies the
    // brightness by 1.3 and darker(130) divides it by 1.3: a back colour whose strongest channel
    // is 128 runs from about 166 at the top to about 98 at the bottom.
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, back.lighter(130));
    g.setColorAt(1, back.darker(130));
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    f.setPointSize(pointSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

// The parent owns the button, so a caller may drop the returned pointer. The name is what
// findChild looks up; the caption may hold an & that sets the Alt key, as "C&reate" does for
// Alt+R.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect r) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

}  // namespace

// ---- Splash -----------------------------------------------------------------------

TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashForm");
    setWindowTitle("LOADING ZENTREL IDE ...");
    // The parts stack down to exactly this height: pictures from 0 to 55 and 55 to 229, the
    // message from 230 to 247, the bar from 249 to 266. Making one taller means moving those below
    // it.
    setFixedSize(263, 266);
    QFont f("Tahoma");
    f.setPointSize(8);
    setFont(f);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 263, 55);
    Image1->setPixmap(Picture({263, 55}, "Zentrel", 18, QColor(0x20, 0x40, 0x80)));
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(0, 55, 263, 174);
    Image2->setPixmap(Picture({263, 174}, "Qelmo", 28, QColor(0x30, 0x70, 0xA0)));
    msgLabel = new QLabel(this);
    msgLabel->setObjectName("msgLabel");
    msgLabel->setGeometry(4, 230, 255, 17);
    splashProgressBar = new QProgressBar(this);
    splashProgressBar->setObjectName("splashProgressBar");
    splashProgressBar->setGeometry(0, 249, 263, 17);
    // Progress is set as a percentage; QProgressBar ignores a value outside this range.
    splashProgressBar->setRange(0, 100);
    splashProgressBar->setValue(0);
    splashProgressBar->setTextVisible(false);
}

// ---- About box ----------------------------------------------------------------------

TAboutForm::TAboutForm(MessageBoxService& messages, std::string programDir, std::vector<std::string> aboutTexts,
                       std::function<void(const std::string&)> openLink, QWidget* parent)
    : QDialog(parent),
      messages_(messages),
      programDir_(std::move(programDir)),
      aboutTexts_(std::move(aboutTexts)),
      openLink_(std::move(openLink)) {
    // The message service is held by reference and must outlive the form; the folder, the texts
    // and the callback are the form's own.
    setObjectName("AboutForm");
    setWindowTitle("About");
    setFixedSize(386, 250);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f("Verdana");
    f.setPixelSize(11);
    setFont(f);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(8, 8, 120, 100);
    Image1->setPixmap(Picture({120, 100}, "Qelmo", 16, QColor(0x30, 0x70, 0xA0)));
    Image1->setCursor(Qt::PointingHandCursor);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(136, 8, 242, 60);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet("color: red; font-weight: bold;");
    // The two line breaks make three lines: an empty one, the version line and another empty one.
    // FormShow replaces them by index, so the count matters.
    Memo1->setPlainText("\nQelmo Project Manager, version \n");
    versionStringGrid = new QTableWidget(4, 2, this);
    versionStringGrid->setObjectName("versionStringGrid");
    versionStringGrid->setGeometry(8, 116, 370, 64);
    versionStringGrid->setColumnWidth(0, 204);
    versionStringGrid->setColumnWidth(1, 142);
    versionStringGrid->horizontalHeader()->hide();
    versionStringGrid->verticalHeader()->hide();
    // Four rows of 15 pixels come to 60, just inside the grid's height of 64; another row would
    // need a taller grid.
    versionStringGrid->verticalHeader()->setDefaultSectionSize(15);
    versionStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label1 = new QLabel(kMakerWebAddress, this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(100, 190, 200, 16);
    Label1->setStyleSheet("color: red; font-weight: bold;");
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setAlignment(Qt::AlignCenter);
    // The bars stand at either side of the address, which spans x 100 to 300. Nothing changes them
    // later, so no member keeps them; the form owns them.
    for (int x : {90, 300}) {
        auto* bar = new QLabel("|", this);
        bar->setGeometry(x, 190, 8, 16);
    }
    // QLabel has no clicked signal, so the form watches the events of both labels and eventFilter
    // turns a mouse release into Label1Click.
    Label1->installEventFilter(this);
    Image1->installEventFilter(this);
    Button1 = Button(this, "Button1", "Close", {155, 215, 75, 25});
    Button1->setDefault(true);
    // This form does not override reject(), so Escape ends it with Qt's own Rejected code instead
    // of this answer.
    connect(Button1, &QPushButton::clicked, this, [this] { done(kAnswerOk); });
}

// Filling on the show event means that a form hidden and shown again reads the template files
// anew.
void TAboutForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Both FormShow and the key handler read through here, so a failed read brings the same message
// box from either. The result tells FormShow whether to go on.
bool TAboutForm::ReadVersion(const char* file, const char* key, bool dropLastTwo, std::string& version) {
    const std::string path = platform::path::join(programDir_, file);
    if (ReadTemplateVersion(path, key, dropLastTwo, version)) return true;
    messages_.Show("Cannot open file \"" + path + "\".", "Error", DialogIcon::Error);
    return false;
}

// Drops the result of the read: after a failure the user has seen the message, and the caller goes
// on with what the member then holds. ReadIHMBlocksVersion does the same.
void TAboutForm::ReadCodeBlocksVersion() {
    ReadVersion("CodeBlocks.sml", kCodeBlocksVersionKey, false, CodeBlocksVersion);
}

void TAboutForm::ReadIHMBlocksVersion() {
    ReadVersion("IHMBlocks.sml", kIHMBlocksVersionKey, true, IHMBlocksVersion);
}

void TAboutForm::FormShow() {
    // Starts from what the memo holds now, padded to three lines so that the indexes used below
    // exist.
    QStringList lines = Memo1->toPlainText().split('\n');
    while (lines.size() < 3) lines << QString();
    for (int i = 0; i < 3 && i < int(aboutTexts_.size()); ++i)
        if (!aboutTexts_[size_t(i)].empty()) lines[i] = platform::toQString(aboutTexts_[size_t(i)]);
    Memo1->setPlainText(lines.join('\n'));
    // A missing template file stops the filling here, as an error would.
    if (!ReadVersion("IHMBlocks.sml", kIHMBlocksVersionKey, true, IHMBlocksVersion)) return;
    // The grid is filled after both reads have succeeded. The memo has been updated by then, so a
    // failed read affects the grid alone.
    if (!ReadVersion("CodeBlocks.sml", kCodeBlocksVersionKey, false, CodeBlocksVersion)) return;
    // Row 0 serves as the heading, since the table's own headers are hidden.
    const std::string cells[4][2] = {{"Filename", "Version"},
                                     {"Qelmo.exe", VersionText()},
                                     {"CodeBlocks.sml", CodeBlocksVersion},
                                     {"IHMBlocks.sml", IHMBlocksVersion}};
    // The table takes ownership of each item and deletes the one it replaces, so filling again at
    // the next show leaks nothing.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            versionStringGrid->setItem(r, c, new QTableWidgetItem(platform::toQString(cells[r][c])));
}

// Takes the versions from the members and reads no file itself. Before a read they are empty, and
// the two lines would end after the word "version".
std::string TAboutForm::VersionMessage() const {
    return "           Qelmo Project Manager, version " + VersionText() + "\n" +
           "__________________________________________" + "\n" + "\n" +
           "                   CodeBlocks.sml version " + CodeBlocksVersion + "\n" +
           "                    IHMBlocks.sml version " + IHMBlocksVersion;
}

void TAboutForm::keyPressEvent(QKeyEvent* e) {
    // The versions are read before the key is looked at, because VersionMessage relies on the
    // members being filled.
    ReadIHMBlocksVersion();
    ReadCodeBlocksVersion();
    if (e->key() == Qt::Key_V) {
        messages_.Show(VersionMessage(), kApplicationTitle);
        return;
    }
    // The base class makes Escape close the form and Enter press the default button, so keys other
    // than V must reach it.
    QDialog::keyPressEvent(e);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* e) {
    // Acts on the release without asking which mouse button it was. The event is not consumed: the
    // base class's answer is returned, so the label still receives it.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1 || watched == Image1) Label1Click();
    }
    return QDialog::eventFilter(watched, e);
}

void TAboutForm::Label1Click() {
    // Calling an empty std::function would throw; without a callback a click does nothing.
    if (openLink_) openLink_(kMakerWebAddress);
}

// ---- TSaveWindow ----------------------------------------------------------------------

TSaveWindow::TSaveWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("SaveWindow");
    setWindowTitle("Save changes to these files?");
    setFixedSize(387, 286);
    Edit_ProjectName = new QLineEdit(this);
    Edit_ProjectName->setObjectName("Edit_ProjectName");
    Edit_ProjectName->setGeometry(5, 5, 375, 20);
    // Disabled, so the line shows the project but can neither be edited nor take the focus from
    // the buttons.
    Edit_ProjectName->setEnabled(false);
    SaveGrid = new QTableWidget(0, 1, this);
    SaveGrid->setObjectName("SaveGrid");
    SaveGrid->setGeometry(5, 30, 375, 210);
    SaveGrid->horizontalHeader()->hide();
    SaveGrid->verticalHeader()->hide();
    SaveGrid->verticalHeader()->setDefaultSectionSize(24);
    SaveGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BitBtn_Save = Button(this, "BitBtn_Save", "Save", {30, 250, 75, 25});
    BitBtn_No = Button(this, "BitBtn_No", "&No", {160, 250, 75, 25});
    BitBtn_Cancel = Button(this, "BitBtn_Cancel", "Cancel", {290, 250, 75, 25});
    BitBtn_Save->setDefault(true);
    connect(BitBtn_Save, &QPushButton::clicked, this, &TSaveWindow::BitBtn_SaveClick);
    connect(BitBtn_No, &QPushButton::clicked, this, &TSaveWindow::BitBtn_NoClick);
    // Escape and the window's close button go through reject(), which is overridden to give the
    // same answer as this button.
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &TSaveWindow::BitBtn_CancelClick);
}

// Can be called again on the same form: caption, project line, rows and default button are all set
// from the content.
void TSaveWindow::Fill(const SaveWindowContent& content) {
    setWindowTitle(platform::displayText(content.caption));
    Edit_ProjectName->setText(platform::displayText(content.projectLine));
    SaveGrid->setColumnWidth(0, 350);
    // Shrinking the count removes surplus rows with their items, so a shorter second list leaves
    // no old names behind.
    SaveGrid->setRowCount(int(content.files.size()));
    for (size_t i = 0; i < content.files.size(); ++i)
        SaveGrid->setItem(int(i), 0, new QTableWidgetItem(platform::displayText(content.files[i])));
    // A long line (a file repaired at load says so) is read whole by scrolling.
    SaveGrid->resizeColumnToContents(0);
    // Fitting to the contents can also narrow the column. A fitted width of 120 goes back up to
    // 350, while 600 stays 600.
    if (SaveGrid->columnWidth(0) < 350) SaveGrid->setColumnWidth(0, 350);
    // Both flags are set, so that a second call with the other choice leaves no old default. The
    // focus goes to the same button because push buttons in a dialog are auto-default: the focused
    // one takes the Enter key.
    BitBtn_Save->setDefault(content.saveIsDefault);
    BitBtn_Cancel->setDefault(!content.saveIsDefault);
    (content.saveIsDefault ? BitBtn_Save : BitBtn_Cancel)->setFocus();
}

// ---- TNewFile ---------------------------------------------------------------------------

TNewFile::TNewFile(std::vector<std::string>& newFileNames, std::vector<std::string>& invisibleFiles,
                   QWidget* parent)
    : QDialog(parent), newFileNames_(newFileNames), invisibleFiles_(invisibleFiles) {
    // Both lists are held by reference, so they must outlive the dialog.
    setObjectName("NewFile");
    setWindowTitle("New Ladder Main File");
    setFixedSize(515, 180);
    GroupBox_New = new QGroupBox("New File Name", this);
    GroupBox_New->setObjectName("GroupBox_New");
    GroupBox_New->setGeometry(5, 5, 490, 105);
    // The label, the edit field and the warning are children of the form, not of the group box.
    // Their coordinates are therefore the form's, and being created later they lie above the box.
    Label1 = new QLabel("Name:", this);
    Label1->setObjectName("Label1");
    Label1->move(10, 50);
    // The proposed name is set before textChanged is connected, so it is not tested here.
    // FormActivate tests it once the caller has had the chance to set InFolder.
    Edit_FileName = new QLineEdit("NewLadder1", this);
    Edit_FileName->setObjectName("Edit_FileName");
    Edit_FileName->setGeometry(80, 50, 400, 21);
    LabelWarning = new QLabel("Warning:", this);
    LabelWarning->setObjectName("LabelWarning");
    LabelWarning->setGeometry(10, 80, 470, 16);
    LabelWarning->setStyleSheet("background-color: red; color: black; font-family: Tahoma; font-size: 11px;");
    LabelWarning->hide();
    Button_Create = Button(this, "Button_Create", "C&reate", {335, 114, 75, 25});
    Button_Cancel = Button(this, "Button_Cancel", "&Cancel", {420, 114, 75, 25});
    connect(Edit_FileName, &QLineEdit::textChanged, this, &TNewFile::Edit_FileNameChange);
    connect(Button_Create, &QPushButton::clicked, this, &TNewFile::Button_CreateClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &TNewFile::Button_CancelClick);
}

// An empty warning means that the name is accepted. The warning bar and the Create button change
// together, so that a refused name cannot be recorded by a click.
void TNewFile::ShowWarning(const std::string& warning) {
    if (warning.empty()) {
        LabelWarning->hide();
        Button_Create->setEnabled(true);
        return;
    }
    LabelWarning->setText(NameWarningText(Edit_FileName->text(), warning));
    LabelWarning->resize(470, LabelWarning->height());
    LabelWarning->show();
    Button_Create->setEnabled(false);
}

void TNewFile::Edit_FileNameChange() {
    // Keeps the very text that is tested, because Button_CreateClick records LastTested and does
    // not read the field again.
    LastTested = platform::fromQString(Edit_FileName->text());
    ShowWarning(NewFileNameWarning(LastTested, newFileNames_, true, InFolder));
}

// Tests the name as it stands, without a change by the user. It runs from Execute and again at
// each show, so it sees the lists and InFolder as they are at that moment.
void TNewFile::FormActivate() {
    LastTested = platform::fromQString(Edit_FileName->text());
    ShowWarning(NewFileNameWarning(LastTested, newFileNames_, false, InFolder));
}

void TNewFile::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
    // What the user types replaces the proposed name.
    Edit_FileName->setFocus(Qt::ActiveWindowFocusReason);
    Edit_FileName->selectAll();
}

void TNewFile::Button_CreateClick() {
    // The name is recorded here alone, before the dialog ends: the caller finds it recorded when
    // Execute returns, and Cancel records nothing.
    RecordNewFileName(LastTested, Kind, newFileNames_, invisibleFiles_);
    done(kAnswerOk);
}

bool TNewFile::Execute(DialogService& dialogs) {
    FormActivate();
    int result = dialogs.ExecDialog(*this);
    // 0 is Qt's Rejected code, which a dialog ended without one of the answer codes can give; it
    // counts as Cancel.
    return result != kAnswerCancel && result != 0;
}

// ---- TGenInfoForm ------------------------------------------------------------------------

TGenInfoForm::TGenInfoForm(QWidget* parent) : QDialog(parent) {
    // The form starts as the project information dialog, with GroupBox1 showing and the other
    // three boxes hidden. SetRunOptionsMode changes it afterwards.
    setObjectName("GenInfoForm");
    setWindowTitle("Info");
    setFixedSize(308, 206);
    QFont f("Tahoma");
    f.setPixelSize(11);
    setFont(f);
    GroupBox1 = new QGroupBox("Project Info", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(4, 4, 300, 90);
    (new QLabel("FileName", GroupBox1))->move(8, 20);
    ProjFileNameEdit = new QLineEdit(GroupBox1);
    ProjFileNameEdit->setObjectName("ProjFileNameEdit");
    ProjFileNameEdit->setGeometry(8, 34, 284, 20);
    ProjFileNameEdit->setReadOnly(true);
    (new QLabel("Target Exe", GroupBox1))->move(8, 56);
    TargetExeEdit = new QLineEdit(GroupBox1);
    TargetExeEdit->setObjectName("TargetExeEdit");
    TargetExeEdit->setGeometry(8, 68, 284, 20);
    TargetExeEdit->setReadOnly(true);

    // Has the same top left corner as GroupBox1 and would cover it, so the two must not be visible
    // together.
    GroupBox2 = new QGroupBox("Compiler Setup", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(4, 4, 300, 160);
    (new QLabel("Vesk has detected the following compatible compilers installed:", GroupBox2))->setGeometry(8, 16, 288, 16);
    (new QLabel("Click 'Add' to add these to the list", GroupBox2))->setGeometry(8, 32, 288, 16);
    CompListBox = new QListWidget(GroupBox2);
    CompListBox->setObjectName("CompListBox");
    CompListBox->setGeometry(8, 50, 284, 104);
    // Both signals end in CompListBoxClick; Qt drops the arguments that the slots do not take.
    connect(CompListBox, &QListWidget::currentRowChanged, this, &TGenInfoForm::CompListBoxClick);
    connect(CompListBox, &QListWidget::itemChanged, this, &TGenInfoForm::CompListBoxClickCheck);
    GroupBox2->hide();

    GroupBox3 = new QGroupBox("Parameters", this);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setGeometry(4, 4, 300, 50);
    ParameterComboBox = new QComboBox(GroupBox3);
    ParameterComboBox->setObjectName("ParameterComboBox");
    ParameterComboBox->setEditable(true);
    ParameterComboBox->setGeometry(8, 20, 284, 22);
    GroupBox3->hide();

    GroupBox4 = new QGroupBox("Working Directory", this);
    GroupBox4->setObjectName("GroupBox4");
    GroupBox4->setGeometry(4, 58, 300, 70);
    WorkDirCB = new QCheckBox(GroupBox4);
    WorkDirCB->setObjectName("WorkDirCB");
    WorkDirCB->setChecked(true);
    WorkDirCB->setToolTip("Working directory - defaults to program exe path if not specified here");
    WorkDirCB->setGeometry(8, 22, 16, 16);
    WorkDirEdit = new QLineEdit(GroupBox4);
    WorkDirEdit->setObjectName("WorkDirEdit");
    WorkDirEdit->setGeometry(28, 20, 236, 20);
    SpeedButton1 = new QToolButton(GroupBox4);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("...");
    SpeedButton1->setGeometry(268, 20, 24, 20);
    // clicked, unlike toggled, is not sent by setChecked, so WorkDirCBClick runs for the user's
    // clicks and not when code ticks the box.
    connect(WorkDirCB, &QCheckBox::clicked, this, &TGenInfoForm::WorkDirCBClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TGenInfoForm::SpeedButton1Click);
    GroupBox4->hide();

    CloseButton = Button(this, "CloseButton", "Close", {229, 176, 75, 25});
    CloseButton->setDefault(true);
    // The property "result" selects the answer. While it is unset toInt() gives 0 and the button
    // answers OK; SetRunOptionsMode stores the cancel answer there. A stored 0 would count as
    // unset.
    connect(CloseButton, &QPushButton::clicked, this, [this] { done(CloseButton->property("result").toInt() ? CloseButton->property("result").toInt() : kAnswerOk); });
    CancelButton = Button(this, "CancelButton", "", {0, 0, 17, 9});
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });
    AddButton = Button(this, "AddButton", "Add", {148, 176, 75, 25});
    AddButton->hide();
    connect(AddButton, &QPushButton::clicked, this, [this] { done(4); });
    // Sits at the same place as AddButton, so at most one of the two may be visible.
    OkButton = Button(this, "OkButton", "OK", {148, 176, 75, 25});
    OkButton->hide();
    connect(OkButton, &QPushButton::clicked, this, [this] { done(kAnswerOk); });
    // The lambda captures the form, so a copy of it must not be called after the form is gone.
    browseFolder = [this] {
        return platform::fromQString(QFileDialog::getExistingDirectory(this, "Select Working Directory"));
    };
}

// Turns the information layout into the run options layout. No method turns it back, so a form
// that is to show project information must not have been through here.
void TGenInfoForm::SetRunOptionsMode() {
    setWindowTitle("Run Options");
    GroupBox1->hide();
    GroupBox2->hide();
    GroupBox3->show();
    GroupBox4->show();
    AddButton->hide();
    AddButton->setDefault(false);
    // The form grows by 6 pixels, from 206 to 212, and the buttons move down by the same 6, from
    // 176 to 182, which keeps the 5 pixels below them.
    setFixedHeight(212);
    // The default passes to OkButton, since this button now cancels and Enter must not press it.
    CloseButton->setDefault(false);
    CloseButton->setText("Cancel");
    CloseButton->setProperty("result", int(kAnswerCancel));
    CloseButton->move(CloseButton->x(), 182);
    OkButton->show();
    OkButton->move(OkButton->x(), 182);
    OkButton->setDefault(true);
    CancelButton->hide();
}

// With "/a" in the field and "/d" as the default, unticking saves "/a" and shows "/d" greyed out;
// ticking again brings "/a" back. If the field was empty when unticked, nothing was saved and the
// default text stays.
void TGenInfoForm::WorkDirCBClick() {
    WorkDirEdit->setEnabled(WorkDirCB->isChecked());
    if (!WorkDirCB->isChecked()) {
        SavedWorkDir = platform::fromQString(WorkDirEdit->text());
        WorkDirEdit->setText(platform::toQString(DefaultWorkDir));
    } else if (!SavedWorkDir.empty()) {
        WorkDirEdit->setText(platform::toQString(SavedWorkDir));
    }
}

void TGenInfoForm::SpeedButton1Click() {
    // A missing picker counts as a cancelled one: the empty folder leaves the field and the tick
    // as they are.
    std::string folder = browseFolder ? browseFolder() : std::string();
    if (folder.empty()) return;
    WorkDirEdit->setText(platform::toQString(folder));
    WorkDirCB->setChecked(true);
}

void TGenInfoForm::CompListBoxClick() {
    // The tooltip shows the text of the current row, which the list may be too narrow to show
    // whole. currentItem() is null when no row is current, as in an empty list.
    if (QListWidgetItem* item = CompListBox->currentItem()) CompListBox->setToolTip(item->text());
}

// ---- TdebugForm ----------------------------------------------------------------------------

TdebugForm::TdebugForm(std::function<TFifSynEdit*()> activeEditor, QWidget* parent)
    : QDialog(parent), activeEditor_(std::move(activeEditor)) {
    setObjectName("debugForm");
    setWindowTitle("Debug Form - THIS SHOULDN'T BE VISIBLE TO THE END USER!");
    resize(480, 320);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 300, 300);
    int y = 8;
    // The six buttons start at y = 8 and follow at steps of 30, so y ends at 188, where the first
    // label goes; the second stands at 208.
    for (auto [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Button1", "SEND"}, {"Button2", "Disconnect"}, {"Button3", "TOKEN"}, {"Button4", "Button4"},
             {"Button5", "Button5"}, {"Button6", "CodeBlocks"}}) {
        QPushButton* b = Button(this, name, caption, {316, y, 100, 25});
        y += 30;
        // Only Button5 (which comments the selection out or in) has work; the
        // others are there but off: none may change the user's file for a test.
        if (std::string_view(name) == "Button5") connect(b, &QPushButton::clicked, this, &TdebugForm::Button5Click);
        else b->setEnabled(false);
    }
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(316, y, 150, 16);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(316, y + 20, 150, 16);
}

void TdebugForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

// Puts the labels back to their plain texts at each show, whatever was written to them before.
void TdebugForm::FormActivate() {
    Label1->setText("Label1");
    Label2->setText("Label2");
}

void TdebugForm::Button5Click() {
    // The editor is asked for at each click and not kept, as the active one can change in between.
    // Without a callback or an active editor nothing happens.
    if (TFifSynEdit* e = activeEditor_ ? activeEditor_() : nullptr) ToggleCommentsOfSelection(*e);
}

}  // namespace qelmo

/*
 * Runs the New dialog as two pages in one window: a list of templates under tabs, then a page for
 * the name and the folder. The wizard object holds the state; each handler passes the user's
 * action to it and then calls ShowState, which sets the widgets from it. The filling_ flag keeps
 * the signals raised by that from coming back as user input. Prepare must run before the dialog is
 * shown, since the constructor builds the widgets but fills neither the tabs nor the list.
 */
#include "qelmo/project/forms/newform.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "platform/qt/qtext.h"
#include "qelmo/project/forms/templatepictures.h"

namespace qelmo {

// The wizard knows the name only in its converted form, so its own warning cannot name a character
// lost on the way. When the typed text does not survive the conversion and back, the warning is
// built from the typed characters instead. Without a warning the result is empty, whatever was
// typed.
QString NameWarningText(const QString& typed, const std::string& warning) {
    if (warning.empty() || platform::toQString(platform::fromQString(typed)) == typed)
        return platform::toQString(warning);
    QString chars;
    // Gathers what lies outside printable ASCII, each character once: a name with the same foreign
    // letter in two places lists it a single time.
    for (QChar c : typed)
        if ((c.unicode() < 0x20 || c.unicode() > 0x7E) && !chars.contains(c)) chars += c;
    return QString::fromLatin1(kUnbuildableBefore) + chars + QString::fromLatin1(kUnbuildableAfter);
}

QString WizardWarningText(const NewProjectWizard& wizard, const QString& typedName) {
    // A warning about the folder goes before one about the name; an empty WarningFolder means that
    // the wizard's warning is not about the folder's characters.
    if (wizard.WarningFolder.empty()) return NameWarningText(typedName, wizard.Warning);
    // The folder in the user's letters; the characters it may not hold are
    // control characters, which show as nothing, so they are named by code.
    const QString folder = platform::fileNameToQString(wizard.WarningFolder);
    QStringList codes;
    // Four hexadecimal digits with leading zeros: a tab, byte 9, becomes U+0009. The cast keeps a
    // byte above 0x7F from turning negative where char is signed.
    for (char c : ControlChars(wizard.WarningFolder))
        codes << QString("U+%1").arg(static_cast<unsigned char>(c), 4, 16, QChar('0')).toUpper();
    return QString::fromLatin1(kFolderCharsBefore) + folder + QString::fromLatin1(kFolderCharsMiddle) +
           codes.join(", ") + QString::fromLatin1(kFolderCharsAfter);
}

void TNewForm::ShowWarning(const QString& text) {
    // The label holds two lines: a longer warning (a deep folder) shows its
    // folder cut in the middle, both ends kept, and whole in the tool tip.
    LabelWarning->setText(text);
    // Cleared first, so that the tool tip of an earlier, longer warning does not stay on a text
    // that fits.
    LabelWarning->setToolTip(QString());
    const QString folder = platform::fileNameToQString(wizard_.WarningFolder);
    // Searching for an empty folder would find it at position 0, so that case is set to -1 by
    // hand. A text without the folder is shown as it is.
    const int at = folder.isEmpty() ? -1 : int(text.indexOf(folder));
    if (at < 0) return;
    const QFontMetrics metrics(LabelWarning->font());
    // Tries ever shorter forms until the label is high enough: a folder 300 pixels wide is tried
    // at 300, 280 and so on, the last time at 60. Each try starts again from the whole text, so
    // the position and length of the folder stay right.
    for (int width = metrics.horizontalAdvance(folder);
         LabelWarning->heightForWidth(LabelWarning->width()) > LabelWarning->height() && width > 40; width -= 20) {
        QString shown = text;
        shown.replace(at, folder.size(), metrics.elidedText(folder, Qt::ElideMiddle, width));
        LabelWarning->setText(shown);
        LabelWarning->setToolTip(text);
    }
}

// The dialog keeps a reference to the wizard, which must outlive it. `browse` gives the chosen
// folder or nothing; `create` returns false to keep the dialog open.
TNewForm::TNewForm(NewProjectWizard& wizard, std::function<std::optional<std::string>()> browse,
                   std::function<bool()> create, QWidget* parent)
    : QDialog(parent), wizard_(wizard), browse_(std::move(browse)), create_(std::move(create)),
      pictures_(TemplatePictures()) {
    setObjectName("NewForm");
    setWindowTitle("New");
    setFixedSize(502, 222);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    TabControl1 = new QWidget(this);
    TabControl1->setObjectName("TabControl1");
    TabControl1->setGeometry(4, 4, 492, 181);
    Tabs = new QTabBar(TabControl1);
    Tabs->setObjectName("Tabs");
    Tabs->setGeometry(0, 0, 492, 24);
    Tabs->setExpanding(false);
    ListView1 = new QListWidget(TabControl1);
    ListView1->setObjectName("ListView1");
    ListView1->setGeometry(4, 24, 484, 153);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setGridSize(QSize(96, 64));
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setWordWrap(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);

    // Lies over the same area as the template page; ShowState makes one of the two visible at a
    // time.
    OptionsPanel = new QWidget(this);
    OptionsPanel->setObjectName("OptionsPanel");
    OptionsPanel->setGeometry(4, 4, 494, 181);
    ProjImage = new QLabel(OptionsPanel);
    ProjImage->setObjectName("ProjImage");
    ProjImage->setGeometry(10, 8, 32, 32);
    ProjInfoLabel = new QLabel("New Project", OptionsPanel);
    ProjInfoLabel->setObjectName("ProjInfoLabel");
    ProjInfoLabel->setGeometry(52, 16, 430, 16);
    QFont bold = ProjInfoLabel->font();
    bold.setBold(true);
    ProjInfoLabel->setFont(bold);
    GroupBox3 = new QGroupBox(kProjectNameTitle, OptionsPanel);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setGeometry(4, 48, 486, 128);
    auto* nameLabel = new QLabel("Name:", GroupBox3);
    nameLabel->setGeometry(12, 26, 60, 16);
    ProjNameEdit = new QLineEdit(GroupBox3);
    ProjNameEdit->setObjectName("ProjNameEdit");
    ProjNameEdit->setGeometry(76, 23, 396, 21);
    auto* locationLabel = new QLabel("Create in:", GroupBox3);
    locationLabel->setGeometry(12, 58, 60, 16);
    EditLocation = new QLineEdit(GroupBox3);
    EditLocation->setObjectName("EditLocation");
    EditLocation->setGeometry(76, 55, 312, 21);
    Button_Browse = new QPushButton("Browse...", GroupBox3);
    Button_Browse->setObjectName("Button_Browse");
    Button_Browse->setGeometry(396, 54, 76, 23);
    Button_Browse->setAutoDefault(false);
    LabelWarning = new QLabel("Warning:", GroupBox3);
    LabelWarning->setObjectName("LabelWarning");
    LabelWarning->setGeometry(12, 90, 450, 30);
    LabelWarning->setWordWrap(true);
    LabelWarning->setStyleSheet("color: #b00000;");
    OptionsPanel->hide();

    Button3 = new QPushButton("<< Back", this);
    Button3->setObjectName("Button3");
    Button3->setGeometry(258, 192, 75, 25);
    Button3->setAutoDefault(false);
    Button1 = new QPushButton("Next >>", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(339, 192, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(420, 192, 75, 25);
    Button2->setAutoDefault(false);

    // Set before the signals are connected, so the first texts do not go back to the wizard as if
    // typed.
    EditLocation->setText(platform::fileNameToQString(wizard_.LocationText));
    ProjNameEdit->setText(platform::toQString(wizard_.NameText));

    connect(Tabs, &QTabBar::currentChanged, this, [this] {
        if (!filling_) ListTemplatesOfTab();
    });
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TNewForm::TakeTemplateAtDoubleClick);
    connect(ProjNameEdit, &QLineEdit::textChanged, this, [this] {
        if (!filling_) ProjNameEditChange();
    });
    // The location typed by hand is the folder's own name, whatever its
    // characters; Create takes it as it is, so the rules run for it.
    connect(EditLocation, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (filling_) return;
        wizard_.SetLocation(platform::fileNameFromQString(text));
        ShowState();
    });
    connect(Button_Browse, &QPushButton::clicked, this, &TNewForm::Button_BrowseClick);
    connect(Button1, &QPushButton::clicked, this, &TNewForm::GoNext);
    connect(Button3, &QPushButton::clicked, this, &TNewForm::GoBack);
    connect(Button2, &QPushButton::clicked, this, &TNewForm::reject);
}

// The tabs come first because the list is read for the current tab.
void TNewForm::Prepare() {
    BuildTemplateTabs();
    ListTemplatesOfTab();
    ShowState();
}

void TNewForm::BuildTemplateTabs() {
    // Removing and adding tabs moves the current index, which would list templates for a
    // half-built row of tabs. Since the flag holds that back, the caller has to fill the list
    // afterwards.
    filling_ = true;
    while (Tabs->count() > 0) Tabs->removeTab(0);
    for (const std::string& tab : TemplateTabs(wizard_.TemplateLines)) Tabs->addTab(platform::toQString(tab));
    Tabs->setCurrentIndex(0);
    filling_ = false;
}

void TNewForm::ListTemplatesOfTab() {
    ListView1->clear();
    // The current index is -1 when there are no tabs; it is then read as the first tab.
    items_ = TemplateItemsOfTab(wizard_.TemplateLines, std::max(0, Tabs->currentIndex()));
    for (const TemplateItem& item : items_) {
        // Giving the list as parent appends the row, so list row n is items_[n]; GoNext relies on
        // that, and sorting the list would break it. An icon number outside the pictures leaves
        // the row without one.
        auto* row = new QListWidgetItem(platform::toQString(item.Caption), ListView1);
        if (item.Icon >= 0 && item.Icon < int(pictures_.size())) row->setIcon(QIcon(pictures_[size_t(item.Icon)]));
    }
    if (!items_.empty()) ListView1->setCurrentRow(0);
}

// Serves both Next and Create. On the template page a selected row takes the user to the name
// page, with the name selected so that typing replaces it. On the name page it confirms the
// entries and creates.
void TNewForm::GoNext() {
    const int row = ListView1->currentRow();
    if (!wizard_.NamePage && row >= 0 && row < int(items_.size()) && ListView1->currentItem()->isSelected()) {
        wizard_.ChooseTemplate(items_[size_t(row)]);
        ShowState();
        ProjNameEdit->setFocus();
        ProjNameEdit->selectAll();
        return;
    }
    wizard_.Confirm();
    // When creating fails the dialog stays open with its entries, so the user can change them and
    // try again. Without a `create` function the dialog simply closes with OK.
    if (create_ && !create_()) return;
    done(kAnswerOk);
}

void TNewForm::GoBack() {
    wizard_.Back();
    ShowState();
}

void TNewForm::TakeTemplateAtDoubleClick() {
    if (ListView1->currentRow() >= 0) GoNext();
}

void TNewForm::ProjNameEditChange() {
    wizard_.SetName(platform::fromQString(ProjNameEdit->text()));
    ShowState();
}

void TNewForm::Button_BrowseClick() {
    // Without a folder the wizard is still called, with an empty optional, and decides itself what
    // that means.
    wizard_.Browse(browse_ ? browse_() : std::nullopt);
    ShowState();
}

void TNewForm::ShowState() {
    // The setText calls below raise textChanged; without the flag they would call the wizard and
    // this method again from within.
    filling_ = true;
    const bool names = wizard_.NamePage;
    TabControl1->setVisible(!names);
    OptionsPanel->setVisible(names);
    Button3->setVisible(names);
    Button1->setText(names ? "Create" : "Next >>");
    if (names) {
        ProjInfoLabel->setText(platform::toQString(wizard_.InfoText));
        const int picture = wizard_.Picture;
        ProjImage->setPixmap(picture >= 0 && picture < int(pictures_.size()) ? pictures_[size_t(picture)] : QPixmap());
        GroupBox3->setTitle(platform::toQString(wizard_.GroupTitle));
        // The comparison uses the converted form, so a field that already matches is left alone.
        // Rewriting it at each key would move the cursor to the end and remove the characters the
        // warning below has to name.
        if (platform::fromQString(ProjNameEdit->text()) != wizard_.NameText)
            ProjNameEdit->setText(platform::toQString(wizard_.NameText));
        if (platform::fileNameFromQString(EditLocation->text()) != wizard_.LocationText)
            EditLocation->setText(platform::fileNameToQString(wizard_.LocationText));
        ShowWarning(WizardWarningText(wizard_, ProjNameEdit->text()));
        LabelWarning->setVisible(!wizard_.Warning.empty());
        // A file of the open project goes into the project's folder.
        EditLocation->setReadOnly(wizard_.LocationFixed());
        Button_Browse->setEnabled(!wizard_.LocationFixed());
    }
    // Create waits until the wizard has no warning left; on the template page a warning does not
    // hold back Next.
    Button1->setEnabled(!names || wizard_.Warning.empty());
    filling_ = false;
}

}  // namespace qelmo

// TOptionsForm: the pages, the values shown and read back, and OK.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "platform/qt/qtext.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/forms/qtcolours.h"

namespace qelmo {
namespace {

QGroupBox* Group(const char* title, QWidget* parent) { return new QGroupBox(title, parent); }

// Finds the checked button by position, which is also its row number in the table the buttons came
// from. An empty vector or a set with nothing checked gives 0, so a caller cannot tell that from
// the first row being checked.
int CheckedRow(const std::vector<QRadioButton*>& buttons) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return int(i);
    return 0;
}

// The counterpart of CheckedRow. A row below 0 or past the end changes nothing, so whichever
// button was checked stays checked; the sign is tested first because a negative row cast to size_t
// would become a huge index.
void CheckRow(const std::vector<QRadioButton*>& buttons, int row) {
    if (row >= 0 && size_t(row) < buttons.size()) buttons[size_t(row)]->setChecked(true);
}

// Items go in table order, so a combo index is also the row number that SetValues and Values
// exchange for the baud rate and PLC ID.
QComboBox* Combo(const char* name, std::span<const char* const> rows, bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    for (const char* r : rows) c->addItem(r);
    return c;
}

}  // namespace

// Builds all the pages up front, so SetValues and Values can use the page controls as soon as the
// form exists. Both services are kept by reference and must outlive the form.
TOptionsForm::TOptionsForm(MessageBoxService& messages, ShellDialogService& dialogs, QWidget* owner)
    : QDialog(owner), messages_(messages), dialogs_(dialogs) {
    setObjectName("OptionsForm");
    setWindowTitle("Options");
    QFont font("Tahoma");
    font.setPointSize(8);
    setFont(font);
    resize(429, 317);
    // Row 0 holds the margin panel's own colour, white until FormShow replaces it; the loop fills
    // the fixed rows from 1 up.
    marginColours_[0] = 0xFFFFFF;
    for (int row = 1; row < kMarginColourRows; ++row) marginColours_[size_t(row)] = MarginRowColour(row, 0);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // Sized before any page is built, because AddCheck stores each box by its table index and does
    // not grow the vector.
    Checks.assign(OptionChecks().size(), nullptr);
    for (int p = 0; p < kOptionsPageCount; ++p) {
        const auto page = static_cast<OptionsPage>(p);
        Pages[page] = BuildPage(page);
        PageControl1->addTab(Pages[page], OptionsPageName(page));
    }
    // Set once all the tabs are in, since the tab widget can only select a page it already holds.
    PageControl1->setCurrentWidget(Pages[OptionsPage::Compilers]);
    layout->addWidget(PageControl1, 1);
    // Every page's tab in sight, whatever the width of the desktop's font.
    resize(std::max(width(), PageControl1->tabBar()->sizeHint().width() + 2 * layout->contentsMargins().left() + 8),
           height());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TOptionsForm::OKButtonClick);
    // Cancel closes at once, without the check that OK makes, so a value that cannot be taken
    // never keeps the user in the dialog.
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });
}

// A switch rather than a table of member-function pointers: the bounds
// sanitizer misreads indexes into arrays of those.
QWidget* TOptionsForm::BuildPage(OptionsPage page) {
    switch (page) {
        case OptionsPage::Preferences: return BuildPreferencesPage();
        case OptionsPage::EditorOptions: return BuildEditorPage();
        case OptionsPage::Compilers: return BuildCompilersPage();
        case OptionsPage::Colours: return BuildColoursPage();
        case OptionsPage::Style: return BuildStylePage();
        case OptionsPage::Monitor: return BuildMonitorPage();
        // Count is a case of its own, with no default, so a compiler that checks switches can warn
        // when a new page has no builder here.
        case OptionsPage::Count: break;
    }
    // Reached for Count or a value outside the enumeration; an empty widget keeps the caller from
    // storing a null page.
    return new QWidget(this);
}

// Makes the box for one row of OptionChecks() and files it in Checks under that same row, whatever
// its place on the page. SetValues, Values and Check all rely on the two sharing an index.
QCheckBox* TOptionsForm::AddCheck(size_t row, QWidget* parent) {
    const OptionCheckRow& r = OptionChecks()[row];
    auto* box = new QCheckBox(r.caption, parent);
    box->setObjectName(r.control);
    // Hidden and disabled boxes are still made and stored, so their values pass through SetValues
    // and Values unchanged. The explicit hide also holds when the page is shown later.
    if (r.flags & kOptHidden) box->setVisible(false);
    if (r.flags & kOptDisabled) box->setEnabled(false);
    Checks[row] = box;
    return box;
}

// Searches the table by control name and returns the box of the same row. The result is null for a
// name that belongs to no check box, which ShowProblem counts on.
QCheckBox* TOptionsForm::Check(const std::string& control) const {
    for (size_t i = 0; i < Checks.size(); ++i)
        if (control == OptionChecks()[i].control) return Checks[i];
    return nullptr;
}

// Returns the buttons in table order, hidden ones included, so that a position in the vector stays
// equal to the row number used by CheckRow and CheckedRow.
std::vector<QRadioButton*> TOptionsForm::AddRadios(std::span<const OptionRadioRow> rows, QWidget* parent) {
    std::vector<QRadioButton*> buttons;
    // The group makes just these buttons exclude one another, even if the parent holds other radio
    // buttons. Being a child of the parent, it is deleted along with it.
    auto* group = new QButtonGroup(parent);
    for (const OptionRadioRow& r : rows) {
        auto* b = new QRadioButton(r.caption, parent);
        b->setObjectName(r.control);
        if (r.flags & kOptHidden) b->setVisible(false);
        group->addButton(b);
        buttons.push_back(b);
    }
    return buttons;
}

QWidget* TOptionsForm::BuildPreferencesPage() {
    // Made without a parent, like the other pages here; addTab in the constructor gives it to the
    // tab widget, which then owns it.
    auto* page = new QWidget;
    page->setObjectName("PreferencesPage");
    auto* row = new QHBoxLayout(page);
    auto* column = new QVBoxLayout;
    for (size_t i = 0; i < OptionChecks().size(); ++i) {
        const OptionCheckRow& r = OptionChecks()[i];
        if (r.page != OptionsPage::Preferences) continue;
        column->addWidget(AddCheck(i, page));
        if (*r.label) {  // the caption's second line
            auto* label = new QLabel(r.label, page);
            label->setIndent(20);
            column->addWidget(label);
        }
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    auto* output = Group("Show Compiler Output on:", page);
    auto* outputLayout = new QVBoxLayout(output);
    OutputButtons = AddRadios(CompilerOutputButtons(), output);
    for (QRadioButton* b : OutputButtons) outputLayout->addWidget(b);
    auto* side = new QVBoxLayout;
    side->addWidget(output);
    side->addStretch(1);
    row->addLayout(side);
    return page;
}

QWidget* TOptionsForm::BuildEditorPage() {
    auto* page = new QWidget;
    page->setObjectName("EditorOptionsPage");
    auto* grid = new QGridLayout(page);
    int n = 0;
    for (size_t i = 0; i < OptionChecks().size(); ++i) {
        if (OptionChecks()[i].page != OptionsPage::EditorOptions) continue;
        // Fills a column of seven downwards before starting the next. The count n covers only this
        // page's boxes, not table rows: the ninth box has n = 8 and lands in row 1, column 1.
        grid->addWidget(AddCheck(i, page), n % 7, n / 7);
        ++n;
    }
    auto* tab = new QHBoxLayout;
    tab->addWidget(new QLabel("Tab Size", page));
    TabSizeEdit = new QLineEdit(page);
    TabSizeEdit->setObjectName("TabSizeEdit");
    TabSizeEdit->setMaximumWidth(50);
    tab->addWidget(TabSizeEdit);
    tab->addStretch(1);
    // Row 7 is the first one below the boxes, which use rows 0 to 6; a taller column above would
    // run into the tab size line.
    grid->addLayout(tab, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    return page;
}

QWidget* TOptionsForm::BuildCompilersPage() {
    auto* page = new QWidget;
    page->setObjectName("CompilersPage");
    auto* layout = new QGridLayout(page);

    auto* current = Group(" Current Compiler ", page);
    auto* currentLayout = new QHBoxLayout(current);
    ComboBox6 = new QComboBox(current);
    ComboBox6->setObjectName("ComboBox6");
    currentLayout->addWidget(ComboBox6);
    layout->addWidget(current, 0, 0, 1, 2);

    auto* ladder = Group(" QV-Ladder ", page);
    auto* ladderLayout = new QGridLayout(ladder);
    ladderLayout->addWidget(new QLabel("Parameters:", ladder), 0, 0);
    Qv520SwitchEdit = new QLineEdit(ladder);
    Qv520SwitchEdit->setObjectName("Qv520SwitchEdit");
    ladderLayout->addWidget(Qv520SwitchEdit, 0, 1);
    for (size_t i = 0; i < OptionChecks().size(); ++i)
        if (OptionChecks()[i].page == OptionsPage::Compilers) {
            QCheckBox* c = AddCheck(i, ladder);
            // The name is wrapped in a std::string so that the text is compared, not two pointers.
            // This box shares row 0 with the parameters field; the others are appended, as
            // rowCount() is one past the last row: 1 for the first of them, then 2.
            if (std::string(OptionChecks()[i].control) == "cbOtherPar") ladderLayout->addWidget(c, 0, 2);
            else ladderLayout->addWidget(c, ladderLayout->rowCount(), 0, 1, 3);
        }
    auto* clock = new QHBoxLayout;
    clock->addWidget(new QLabel("CLP clock:", ladder));
    // The qelmo:: prefix is needed because the member ClockButtons hides the function of the same
    // name; RamButtons below has the same clash.
    ClockButtons = AddRadios(qelmo::ClockButtons(), ladder);
    for (QRadioButton* b : ClockButtons) clock->addWidget(b);
    clock->addStretch(1);
    ladderLayout->addLayout(clock, ladderLayout->rowCount(), 0, 1, 3);
    layout->addWidget(ladder, 1, 0);

    auto* ram = Group(" RAM MEMORY ", page);
    auto* ramLayout = new QVBoxLayout(ram);
    RamButtons = AddRadios(qelmo::RamButtons(), ram);
    // Stacks every button but the last, which goes on a line with the field for a typed size: with
    // four buttons, 0 to 2 are stacked and 3 sits beside the field. Writing i + 1 < size() avoids
    // the wrap of size() - 1 on an empty vector, but back() below still needs at least one button.
    for (size_t i = 0; i + 1 < RamButtons.size(); ++i) ramLayout->addWidget(RamButtons[i]);
    auto* other = new QHBoxLayout;
    other->addWidget(RamButtons.back());
    edOtherRAM = new QLineEdit(ram);
    edOtherRAM->setObjectName("edOtherRAM");
    edOtherRAM->setMaxLength(kOtherRamMaxLength);
    edOtherRAM->setMaximumWidth(40);
    other->addWidget(edOtherRAM);
    other->addWidget(new QLabel("KB", ram));
    other->addStretch(1);
    ramLayout->addLayout(other);
    layout->addWidget(ram, 1, 1);

    auto* qv410 = Group(" QV410 ", page);
    auto* qv410Layout = new QGridLayout(qv410);
    qv410Layout->addWidget(new QLabel("Parameters:", qv410), 0, 0);
    Qv410SwitchEdit = new QLineEdit(qv410);
    Qv410SwitchEdit->setObjectName("Qv410SwitchEdit");
    qv410Layout->addWidget(Qv410SwitchEdit, 0, 1, 1, 3);
    qv410Layout->addWidget(new QLabel("MS-DOS Windows on exit:", qv410), 1, 0);
    DosButtons = AddRadios(DosWindowButtons(), qv410);
    // Buttons are placed by fixed index, so the table must give at least two rows, and a third
    // would need a line here to get its place in the layout.
    qv410Layout->addWidget(DosButtons[0], 1, 1);
    qv410Layout->addWidget(DosButtons[1], 1, 2);
    layout->addWidget(qv410, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* TOptionsForm::BuildMonitorPage() {
    auto* page = new QWidget;
    page->setObjectName("MonitorPage");
    auto* grid = new QGridLayout(page);
    // Only the port can be typed freely, for a device the list does not have; rate and ID are
    // limited to their rows.
    ComboComm = Combo("ComboComm", CommPortRows(), true, page);
    // Leaves room for a long device name, plus 40 pixels for the frame and the arrow.
    ComboComm->setMinimumWidth(ComboComm->fontMetrics().horizontalAdvance("/dev/ttyUSB00") + 40);
    ComboRate = Combo("ComboRate", BaudRateRows(), false, page);
    ComboID = Combo("ComboID", PlcIdRows(), false, page);
    const std::pair<const char*, QComboBox*> rows[] = {
        {"Comm Port", ComboComm}, {"Baud Rate", ComboRate}, {"PLC ID", ComboID}};
    int r = 0;
    for (auto [label, combo] : rows) {
        grid->addWidget(new QLabel(label, page), r, 0);
        grid->addWidget(combo, r, 1);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    // After the loop r is 3, the first row below the combos, so the spare height gathers there and
    // the combos stay together at the top.
    grid->setRowStretch(r, 1);
    return page;
}

// ---- Values ----

void TOptionsForm::SetValues(const OptionsValues& v) {
    // Emptied first so that a second call replaces the compiler names and does not append to them.
    ComboBox6->clear();
    for (const std::string& name : v.CompilerRows) ComboBox6->addItem(platform::toQString(name));
    ComboBox6->setCurrentIndex(v.CompilerRow);
    // Stops at the shorter of the two lists; boxes beyond the values given keep their state.
    for (size_t i = 0; i < Checks.size() && i < v.Checks.size(); ++i) Checks[i]->setChecked(v.Checks[i]);
    TabSizeEdit->setText(platform::toQString(v.TabSizeEdit));
    MarginWidthSE->setValue(v.MarginWidthSE);
    Qv520SwitchEdit->setText(platform::toQString(v.Qv520SwitchEdit));
    Qv410SwitchEdit->setText(platform::toQString(v.Qv410SwitchEdit));
    edOtherRAM->setText(platform::toQString(v.edOtherRAM));
    CheckRow(OutputButtons, v.CompilerOutputRow);
    CheckRow(ClockButtons, v.ClockRow);
    CheckRow(RamButtons, v.RamRow);
    CheckRow(DosButtons, v.DosWindowRow);
    // The form edits its own copy of the scheme, and the caller sees changes only through Values.
    // It is assigned before the two calls below so that they run with the new scheme in place.
    scheme_ = v.Scheme;
    UpdateBackgroundControls();
    SyncMarginColourList();
    // Kept so that Values can hand the same rows back; the combo is filled in the same order, so
    // its index is an index into them.
    fontRows_ = v.FontRows;
    FontOpCombo->clear();
    for (const FontRow& r : fontRows_) FontOpCombo->addItem(platform::toQString(r.Name));
    FontOpCombo->setCurrentIndex(v.Font.Row);
    FontSizeCombo->setCurrentText(platform::toQString(v.Font.SizeText));
    ComboRate->setCurrentIndex(v.BaudRateRow);
    ComboID->setCurrentIndex(v.PlcIdRow);
    // A listed port is selected by its row. An unlisted one gives -1, which clears the selection
    // and the edit text, so the port's name has to be written after setCurrentIndex, not before.
    const int port = ComboComm->findText(platform::toQString(v.CommPort));
    ComboComm->setCurrentIndex(port);
    if (port < 0) ComboComm->setEditText(platform::toQString(v.CommPort));
}

// The reverse of SetValues: most values come from the controls, while the scheme and the font rows
// come from the form's own copies. It checks nothing, so OKButtonClick can pass it text that is
// still invalid.
OptionsValues TOptionsForm::Values() const {
    OptionsValues v;
    for (int i = 0; i < ComboBox6->count(); ++i) v.CompilerRows.push_back(platform::fromQString(ComboBox6->itemText(i)));
    v.CompilerRow = ComboBox6->currentIndex();
    for (QCheckBox* c : Checks) v.Checks.push_back(c->isChecked());
    v.TabSizeEdit = platform::fromQString(TabSizeEdit->text());
    v.MarginWidthSE = MarginWidthSE->value();
    v.Qv520SwitchEdit = platform::fromQString(Qv520SwitchEdit->text());
    v.Qv410SwitchEdit = platform::fromQString(Qv410SwitchEdit->text());
    v.edOtherRAM = platform::fromQString(edOtherRAM->text());
    v.CompilerOutputRow = CheckedRow(OutputButtons);
    v.ClockRow = CheckedRow(ClockButtons);
    v.RamRow = CheckedRow(RamButtons);
    v.DosWindowRow = CheckedRow(DosButtons);
    v.Scheme = scheme_;
    v.FontRows = fontRows_;
    v.Font = {FontOpCombo->currentIndex(), platform::fromQString(FontSizeCombo->currentText())};
    // Read as text, not as a row, so a typed port counts as much as a listed one; blanks around it
    // are dropped.
    v.CommPort = platform::fromQString(ComboComm->currentText().trimmed());
    v.BaudRateRow = ComboRate->currentIndex();
    v.PlcIdRow = ComboID->currentIndex();
    return v;
}

// Returns all families, each with a flag for fixed pitch, and leaves the filtering to the caller.
std::vector<FontFamily> TOptionsForm::SystemFontFamilies() {
    std::vector<FontFamily> families;
    std::set<std::string> seen;
    for (const QString& f : QFontDatabase::families()) {
        // A face that several foundries make is listed once per foundry,
        // "Face [foundry]"; the editor asks for the face, so it is listed once.
        QString face = f;
        // Cuts at the last " [", so only the final bracket goes: "A [b] [c]" becomes "A [b]".
        if (face.endsWith(']') && face.contains(" [")) face.truncate(face.lastIndexOf(" ["));
        // A face already seen is skipped, so the first entry listed for it decides its pitch flag.
        if (!seen.insert(platform::fromQString(face)).second) continue;
        // The pitch is asked with the full name f, foundry included, because that is the name the
        // font database listed.
        families.push_back({platform::fromQString(face), QFontDatabase::isFixedPitch(f), 0});
    }
    return families;
}

void TOptionsForm::ShowProblem(const OptionsProblem& problem) {
    messages_.MessageBox(problem.text, kOptionsCaption, DialogButtons::Ok, DialogIcon::Error);
    // The control the problem names, as this form made it.
    const std::pair<const char*, QWidget*> controls[] = {
        {"edOtherRAM", edOtherRAM}, {"ComboComm", ComboComm}, {"ComboRate", ComboRate}, {"ComboID", ComboID}};
    // Tries the check boxes first, then the four named controls. If neither knows the name, w
    // stays null and the user gets the message alone.
    QWidget* w = Check(problem.control);
    for (auto [control, widget] : controls)
        if (problem.control == control) w = widget;
    if (w) {
        // Finds the page by ancestry, since the control may sit inside a group box, and brings it
        // to the front before the control takes the focus. The constructor has filled every entry
        // of Pages, so none is null here.
        for (QWidget* page : Pages)
            if (page->isAncestorOf(w)) PageControl1->setCurrentWidget(page);
        w->setFocus();
    }
}

// Checks what the controls show at this moment. On a problem done() is not reached, so the dialog
// stays open with the user's entries intact; otherwise it closes and the caller can read Values.
void TOptionsForm::OKButtonClick() {
    if (auto problem = CheckOptionsValues(Values())) return ShowProblem(*problem);
    done(kAnswerOk);
}

// Runs FormShow whenever the dialog is shown, so SetValues should come before that: FormShow reads
// the scheme it stores.
void TOptionsForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TOptionsForm::FormShow() {
    ListBox1->setCurrentRow(0);
    // Called outright because setCurrentRow signals no change when row 0 is already the current
    // one.
    ShowElementColours();
    ComboBox2->setCurrentIndex(MarginRowOf(scheme_.Gutter));
    // The panel's present colour becomes row 0 of the margin list, so the rows are refreshed only
    // after it is stored.
    marginColours_[0] = ColorRefOf(MarginColourPanel->Colour());
    RefreshMarginRows();
}

}  // namespace qelmo

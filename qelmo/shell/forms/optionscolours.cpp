// TOptionsForm: the Colours and Style pages, with the colour grid, the live
// sample and the colour-scheme files.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/qtext.h"
#include "qelmo/editor/highlighters.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/forms/qtcolours.h"
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {
namespace {

// The grid has 8 x 2 = 16 cells, numbered row by row; a cell's number is also its index into
// kGridColours.
constexpr int kGridColumns = 8;
constexpr int kGridRows = 2;
// Swatches are this less 4, so 10 pixels square, and the element list's icon size is derived the
// same way; change both together.
constexpr int kElementRowHeight = 14;

// The sample program: each piece in the style of one element.
struct SamplePiece {
    // Index into the scheme's colour and style arrays; ApplyElementFont uses it without a range
    // check.
    int element;
    // Top left corner of the text in pixels, not its baseline.
    int x, y;
    const char* text;
};
// The order must agree with kColourElementNames, because a row of the element list is used as the
// same index into the scheme. Otherwise editing one element would restyle another's pieces in the
// sample.
enum : int { kAsm, kComment, kDirective, kIdentifier, kInvalid, kKeyword, kNumber, kString, kSymbol, kFunction };
// Order matters where pieces overlap. Text is painted with an opaque background, so a bracket pair
// with blanks between comes before the text that goes inside it; the other way round, its blanks
// would wipe that text out.
constexpr SamplePiece kSample[] = {
    {kComment, 2, 2, "// Sample program"},
    {kSymbol, 2, 18, "#"},
    {kKeyword, 10, 18, "define"},
    {kIdentifier, 66, 18, "TEST"},
    {kKeyword, 2, 46, "machine "},
    {kSymbol, 68, 46, "(     )"},
    {kIdentifier, 80, 46, "main"},
    {kKeyword, 2, 77, "state "},
    {kNumber, 58, 77, "0"},
    {kSymbol, 66, 77, ":"},
    {kSymbol, 26, 93, "$"},
    {kFunction, 34, 93, "wstr"},
    {kSymbol, 66, 93, "(                 )"},
    {kString, 74, 93, "\"Hello, world!\\n\""},
    {kIdentifier, 26, 108, "x"},
    {kSymbol, 42, 108, "="},
    {kNumber, 58, 108, "0"},
    {kKeyword, 2, 124, "endmachine "},
};

QIcon Swatch(const QColor& c) {
    QPixmap pm(kElementRowHeight - 4, kElementRowHeight - 4);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom edges inside the pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

}  // namespace

// ---- The colour grid ----

TCColorGrid::TCColorGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("CColorGrid1");
    // Gives cells of 20 x 20 pixels in a widget of 160 x 40, so CellRect's divisions leave no
    // remainder.
    setFixedSize(kGridColumns * 20, kGridRows * 20);
}

// The column is the remainder and the row the quotient by 8: cell 9 is column 1 of row 1, with its
// corner at (20, 20).
QRect TCColorGrid::CellRect(int cell) const {
    const int w = width() / kGridColumns, h = height() / kGridRows;
    return QRect((cell % kGridColumns) * w, (cell / kGridColumns) * h, w, h);
}

// Tests the same rectangles that paintEvent draws, so clicks and drawing cannot disagree; -1 for a
// point outside them.
int TCColorGrid::CellAt(const QPoint& p) const {
    for (int cell = 0; cell < kGridColumns * kGridRows; ++cell)
        if (CellRect(cell).contains(p)) return cell;
    return -1;
}

void TCColorGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int cell = 0; cell < kGridColumns * kGridRows; ++cell) {
        const QRect r = CellRect(cell).adjusted(1, 1, -1, -1);
        p.fillRect(r, QtColour(kGridColours[size_t(cell)]));
        p.setPen(Qt::gray);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // A mark shows only while its side is enabled. A disabled side means that the colour in
        // use is not one of the grid's, and its index is then left over from earlier.
        QString mark = QString(ForegroundEnabled && cell == ForegroundIndex ? "FG" : "") +
                       (BackgroundEnabled && cell == BackgroundIndex ? "BG" : "");
        // One cell can be both foreground and background; the four letters are cut to two to fit
        // the cell.
        if (mark == "FGBG") mark = "FB";
        if (mark.isEmpty()) continue;
        const QColor back = QtColour(kGridColours[size_t(cell)]);
        // Black on light cells and white on dark ones, so the mark stays readable on its own
        // colour.
        p.setPen(back.lightness() > 128 ? Qt::black : Qt::white);
        QFont f = font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, mark);
    }
}

void TCColorGrid::mousePressEvent(QMouseEvent* e) {
    const int cell = CellAt(e->pos());
    if (cell < 0) return;
    // Must come before the checks below: EnableGridColour answers this signal at once and may
    // switch on the side that was clicked. Without that, a left click while the foreground is
    // disabled would fall through to the return and choose nothing.
    emit MouseDown(e->button());
    if (e->button() == Qt::LeftButton && ForegroundEnabled) ForegroundIndex = cell;
    else if (e->button() == Qt::RightButton && BackgroundEnabled) BackgroundIndex = cell;
    else return;
    update();
    // Sent after the index is set, because TakeGridColours reads the colour from the grid's
    // current cells. Buttons other than left and right never get here.
    emit Change();
}

// ---- The margin colour panel ----

TColourPanel::TColourPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // Without this the palette's Window colour, which SetColour changes, would not be painted as
    // the panel's background.
    setAutoFillBackground(true);
    setMinimumSize(40, 20);
    setCursor(Qt::PointingHandCursor);
}

// The colour is kept as well as put in the palette, so that Colour() can give it back as the
// dialogs' starting value and for comparison with the scheme.
void TColourPanel::SetColour(const QColor& c) {
    colour_ = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

void TColourPanel::mousePressEvent(QMouseEvent*) { emit Clicked(); }

// ---- The sample ----

class TSamplePaintBox : public QWidget {
public:
    explicit TSamplePaintBox(TOptionsForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setObjectName("PaintBox1");
        setMinimumSize(230, 142);
    }

protected:
    // Reads the form's scheme and background at paint time, so a change needs no copying here,
    // just an update() of this widget, which RefreshSample asks for.
    void paintEvent(QPaintEvent*) override {  // PaintBox1Paint
        QPainter p(this);
        p.fillRect(rect(), form_.sampleBackground_);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(form_.sampleBackground_);
        for (const SamplePiece& piece : kSample) {
            QFont font("Courier New");
            // Where Courier New is missing this asks for another typewriter face; the pieces sit
            // at fixed x positions and would drift apart or collide in a face of other widths.
            font.setStyleHint(QFont::TypeWriter);
            font.setPointSize(10);
            QColor colour;
            form_.ApplyElementFont(font, colour, piece.element);
            p.setFont(font);
            p.setPen(colour);
            // drawText takes the baseline, so the ascent of the font, measured after its styles
            // are set, is added to the piece's top.
            p.drawText(QPoint(piece.x, piece.y + QFontMetrics(font).ascent()), piece.text);
        }
    }

private:
    TOptionsForm& form_;
};

// Sets all three flags, on or off, so nothing is left from the font's earlier state. The element
// must be a valid index. The colour is returned separately because a QFont carries none.
void TOptionsForm::ApplyElementFont(QFont& font, QColor& colour, int element) const {
    font.setBold(scheme_.Bold[size_t(element)]);
    font.setItalic(scheme_.Italic[size_t(element)]);
    font.setUnderline(scheme_.Underline[size_t(element)]);
    colour = QtColour(scheme_.Colour[size_t(element)]);
}

// ---- Building the pages ----

QWidget* TOptionsForm::BuildColoursPage() {
    auto* page = new QWidget;
    page->setObjectName("ColoursPage");
    auto* grid = new QGridLayout(page);
    ListBox1 = new QListWidget(page);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setIconSize(QSize(kElementRowHeight - 4, kElementRowHeight - 4));
    for (const char* name : kColourElementNames) ListBox1->addItem(name);
    ListBox1->setMaximumWidth(120);
    // ShowElementColours writes to the grid and the check boxes made further down, so no row may
    // be selected until this function has made them.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ShowElementColours(); });
    grid->addWidget(ListBox1, 0, 0, 3, 1);

    Panel1 = new QFrame(page);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    PaintBox1 = new TSamplePaintBox(*this, Panel1);
    panelLayout->addWidget(PaintBox1);
    grid->addWidget(Panel1, 0, 1, 1, 3);

    CColorGrid1 = new TCColorGrid(page);
    // The two signals of one click arrive in this order: MouseDown may enable the side, then
    // Change stores the new cell's colour.
    connect(CColorGrid1, &TCColorGrid::MouseDown, this, &TOptionsForm::EnableGridColour);
    connect(CColorGrid1, &TCColorGrid::Change, this, &TOptionsForm::TakeGridColours);
    grid->addWidget(CColorGrid1, 1, 1, 2, 1);

    auto* styles = new QVBoxLayout;
    auto style = [page, styles](const char* name, const char* caption) {
        auto* c = new QCheckBox(caption, page);
        c->setObjectName(name);
        styles->addWidget(c);
        return c;
    };
    CBBold = style("CBBold", "Bold");
    CBItalic = style("CBItalic", "Italic");
    CBUnderLine = style("CBUnderLine", "Underline");
    // clicked comes from the user and not from setChecked, so when ShowElementColours loads
    // another element's flags they are not written back into the scheme.
    connect(CBBold, &QCheckBox::clicked, this, &TOptionsForm::CBBoldClick);
    connect(CBItalic, &QCheckBox::clicked, this, &TOptionsForm::CBItalicClick);
    connect(CBUnderLine, &QCheckBox::clicked, this, &TOptionsForm::CBUnderLineClick);
    grid->addLayout(styles, 1, 2, 2, 1);

    auto* buttons = new QGridLayout;
    MoreColoursButton = new QPushButton("More..", page);
    MoreColoursButton->setObjectName("MoreColoursButton");
    Button4 = new QPushButton("BG", page);
    Button4->setObjectName("Button4");
    buttons->addWidget(MoreColoursButton, 0, 0, 1, 3);
    buttons->addWidget(Button4, 1, 0, 1, 3);
    auto tool = [page](const char* name, const char* hint, const char* glyph) {
        auto* b = new QToolButton(page);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(QString::fromUtf8(glyph));
        return b;
    };
    SpeedButton1 = tool("SpeedButton1", "Reset", "\xE2\x86\xBA");
    SpeedButton2 = tool("SpeedButton2", "Import Colours", "\xE2\x86\x93");
    SpeedButton3 = tool("SpeedButton3", "Export Colours", "\xE2\x86\x91");
    buttons->addWidget(SpeedButton1, 2, 0);
    buttons->addWidget(SpeedButton2, 2, 1);
    buttons->addWidget(SpeedButton3, 2, 2);
    grid->addLayout(buttons, 1, 3, 2, 1);
    connect(MoreColoursButton, &QPushButton::clicked, this, &TOptionsForm::MoreColoursButtonClick);
    connect(Button4, &QPushButton::clicked, this, &TOptionsForm::ChooseBackgroundColour);
    connect(SpeedButton1, &QToolButton::clicked, this, &TOptionsForm::RestoreDefaultColours);
    connect(SpeedButton2, &QToolButton::clicked, this, &TOptionsForm::ImportColours);
    connect(SpeedButton3, &QToolButton::clicked, this, &TOptionsForm::ExportColours);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TOptionsForm::BuildStylePage() {
    auto* page = new QWidget;
    page->setObjectName("StylePage");
    auto* grid = new QGridLayout(page);

    auto* margin = new QGroupBox("Margin", page);
    auto* m = new QGridLayout(margin);
    ComboBox2 = new QComboBox(margin);
    ComboBox2->setObjectName("ComboBox2");
    for (const MarginColourRow& r : MarginColourList()) ComboBox2->addItem(r.text);
    ComboBox2->setCurrentIndex(0);
    // activated also fires for the user's choice alone, so the setCurrentIndex calls elsewhere on
    // the page do not overwrite the scheme's gutter colour.
    connect(ComboBox2, &QComboBox::activated, this, [this] { TakeMarginColour(); });
    MarginColourPanel = new TColourPanel(margin);
    MarginColourPanel->setObjectName("MarginColourPanel");
    connect(MarginColourPanel, &TColourPanel::Clicked, this, &TOptionsForm::MarginColourPanelClick);
    DefaultButton = new QPushButton("Default", margin);
    DefaultButton->setObjectName("DefaultButton");
    connect(DefaultButton, &QPushButton::clicked, this, &TOptionsForm::DefaultButtonClick);
    m->addWidget(ComboBox2, 0, 0, 1, 2);
    m->addWidget(MarginColourPanel, 1, 0);
    m->addWidget(DefaultButton, 1, 1);
    m->addWidget(new QLabel("Width", margin), 2, 0);
    MarginWidthSE = new QSpinBox(margin);
    MarginWidthSE->setObjectName("MarginWidthSE");
    MarginWidthSE->setRange(0, kMarginWidthMax);
    m->addWidget(MarginWidthSE, 2, 1);
    int row = 3;
    // Takes the Style page's checks out of the table shared by the option pages, by their index in
    // it. The row counter ends just below the last one: with four checks they fill rows 3 to 6 and
    // the button goes to row 7.
    for (size_t i = 0; i < OptionChecks().size(); ++i)
        if (OptionChecks()[i].page == OptionsPage::Style) m->addWidget(AddCheck(i, margin), row++, 0, 1, 2);
    OtherDefButton = new QPushButton("Default Options", margin);
    OtherDefButton->setObjectName("OtherDefButton");
    connect(OtherDefButton, &QPushButton::clicked, this, &TOptionsForm::OtherDefButtonClick);
    m->addWidget(OtherDefButton, row, 0, 1, 2);
    grid->addWidget(margin, 0, 0, 2, 1);

    auto* fonts = new QGroupBox("Font", page);
    auto* f = new QGridLayout(fonts);
    FontOpCombo = new QComboBox(fonts);
    FontOpCombo->setObjectName("FontOpCombo");
    FontSizeCombo = new QComboBox(fonts);
    FontSizeCombo->setObjectName("FontSizeCombo");
    FontSizeCombo->setEditable(true);
    for (const char* size : {"8", "10", "12", "14"}) FontSizeCombo->addItem(size);
    // The editable list's rows are as tall as the face's lines with room
    // above and below, so that none is drawn against the list's edge.
    for (int i = 0; i < FontSizeCombo->count(); ++i)
        FontSizeCombo->setItemData(i, QSize(0, FontSizeCombo->fontMetrics().height() + 6), Qt::SizeHintRole);
    // Row 1 is "10"; the list is editable, so a size outside these four can be typed too.
    FontSizeCombo->setCurrentIndex(1);
    f->addWidget(FontOpCombo, 0, 0);
    f->addWidget(FontSizeCombo, 0, 1);
    grid->addWidget(fonts, 0, 1);

    // Groups the form has always carried without effect; never shown.
    for (auto [title, item] : {std::pair{"Theme", "This does not work yet"}, std::pair{"Colour Scheme", ""},
                               std::pair{"Keyboard Shortcuts", ""}}) {
        auto* hidden = new QGroupBox(title, page);
        auto* list = new QListWidget(hidden);
        if (*item) list->addItem(item);
        if (std::string(title) == "Keyboard Shortcuts") new QPushButton("Edit", hidden);
        hidden->setVisible(false);
    }
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// ---- Colours page ----

int TOptionsForm::SelectedElement() const {
    const int row = ListBox1->currentRow();
    return row >= 0 && row < kColourElements ? row : -1;
}

void TOptionsForm::RefreshElementList() {
    for (int i = 0; i < kColourElements && i < ListBox1->count(); ++i)
        ListBox1->item(i)->setIcon(Swatch(QtColour(scheme_.Colour[size_t(i)])));
}

// Colours the frame around the sample, asks the sample to repaint and redraws the list's swatches.
// sampleBackground_ must already match the scheme when this is called.
void TOptionsForm::RefreshSample() {
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, sampleBackground_);
    Panel1->setPalette(pal);
    Panel1->setAutoFillBackground(true);
    PaintBox1->update();
    RefreshElementList();
}

// Carries the selected element from the scheme to the controls, the reverse of TakeGridColours. It
// sends no Change, so showing an element does not alter it.
void TOptionsForm::ShowElementColours() {
    const int e = SelectedElement();
    if (e < 0) return;
    if (auto cell = GridCellOf(scheme_.Colour[size_t(e)])) {
        CColorGrid1->ForegroundEnabled = true;
        CColorGrid1->ForegroundIndex = *cell;
    } else {
        // The colour is not in the grid, so the mark goes. The next left click on a cell enables
        // the foreground again.
        CColorGrid1->ForegroundEnabled = false;
    }
    CColorGrid1->update();
    CBBold->setChecked(scheme_.Bold[size_t(e)]);
    CBItalic->setChecked(scheme_.Italic[size_t(e)]);
    CBUnderLine->setChecked(scheme_.Underline[size_t(e)]);
}

void TOptionsForm::EnableGridColour(Qt::MouseButton button) {
    bool& enabled = button == Qt::LeftButton ? CColorGrid1->ForegroundEnabled : CColorGrid1->BackgroundEnabled;
    // The reference above already points at the background for a middle click; leaving here keeps
    // that flag unchanged.
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    // A side already enabled needs nothing, because the grid's Change follows and stores the new
    // cell.
    if (enabled) return;
    enabled = true;
    // The grid has not moved to the clicked cell yet, so this stores the old cell's colour; the
    // Change that follows the same click replaces it.
    TakeGridColours();
}

// Copies the grid's enabled sides into the scheme. A disabled side is skipped, or a custom colour
// chosen in the dialog would be replaced by whatever cell the grid last had. With no element
// selected, the background can still change.
void TOptionsForm::TakeGridColours() {
    const int e = SelectedElement();
    if (e >= 0 && CColorGrid1->ForegroundEnabled) scheme_.Colour[size_t(e)] = CColorGrid1->ForegroundColor();
    if (CColorGrid1->BackgroundEnabled) {
        scheme_.Background = CColorGrid1->BackgroundColor();
        sampleBackground_ = QtColour(scheme_.Background);
    }
    RefreshSample();
}

// The member pointer names which flag array to write, so one body serves bold, italic and
// underline. With no element selected the scheme stays as it is.
void TOptionsForm::SetElementFlag(std::array<bool, kColourElements> ColourScheme::*flags, bool on) {
    const int e = SelectedElement();
    if (e < 0) return;
    (scheme_.*flags)[size_t(e)] = on;
    RefreshSample();
}

void TOptionsForm::CBBoldClick() { SetElementFlag(&ColourScheme::Bold, CBBold->isChecked()); }
void TOptionsForm::CBItalicClick() { SetElementFlag(&ColourScheme::Italic, CBItalic->isChecked()); }
void TOptionsForm::CBUnderLineClick() { SetElementFlag(&ColourScheme::Underline, CBUnderLine->isChecked()); }

void TOptionsForm::MoreColoursButtonClick() {
    const int e = SelectedElement();
    if (e < 0) return;
    QColor c = QtColour(scheme_.Colour[size_t(e)]);
    // The dialog starts from the current colour and puts its answer in the same variable; a
    // cancelled dialog leaves the scheme untouched.
    if (!dialogs_.ChooseColour(c)) return;
    scheme_.Colour[size_t(e)] = ColorRefOf(c);
    // Marks the matching cell, or disables the foreground when the new colour is not in the grid.
    ShowElementColours();
    RefreshSample();
}

// The background belongs to the whole scheme, so unlike the foreground it needs no selected
// element.
void TOptionsForm::ChooseBackgroundColour() {
    QColor c = QtColour(scheme_.Background);
    if (!dialogs_.ChooseColour(c)) return;
    scheme_.Background = ColorRefOf(c);
    UpdateBackgroundControls();
}

// Brings the grid's background mark, the sample and the margin panel in line with the scheme after
// its background was set or the scheme replaced. It uses controls of both pages, so both must be
// built first.
void TOptionsForm::UpdateBackgroundControls() {
    if (auto cell = GridCellOf(scheme_.Background)) {
        CColorGrid1->BackgroundIndex = *cell;
        CColorGrid1->BackgroundEnabled = true;
        sampleBackground_ = QtColour(CColorGrid1->BackgroundColor());
    } else {
        // A background outside the grid is still shown in the sample; just the mark goes, until a
        // right click on a cell enables it again.
        CColorGrid1->BackgroundEnabled = false;
        sampleBackground_ = QtColour(scheme_.Background);
    }
    CColorGrid1->update();
    if (MarginColourPanel->Colour() != QtColour(scheme_.Gutter)) MarginColourPanel->SetColour(QtColour(scheme_.Gutter));
    RefreshSample();
}

void TOptionsForm::RestoreDefaultColours() {
    // The scheme changes first, since the three calls below read it: background and sample, then
    // the selected element, then the margin list.
    scheme_.SetDefaultColours();
    UpdateBackgroundControls();
    ShowElementColours();
    SyncMarginColourList();
}

void TOptionsForm::ImportColours() {
    std::vector<std::string> files;
    // An accepted dialog without a file counts as cancelled, and just the first file is read.
    if (!dialogs_.OpenFilesDialog("Import Colours", kSchemeFileFilter, 1, false, {}, files) || files.empty()) return;
    std::string error;
    if (!ReadSchemeFile(files.front(), scheme_, error)) return messages_.Show(error, "", DialogIcon::Error);
    // Reached only after a successful read; a failed one shows its message and returns with the
    // controls as they were.
    UpdateBackgroundControls();
    ShowElementColours();
    SyncMarginColourList();
}

// Writes the scheme as the page holds it now, with the changes made since the form opened.
void TOptionsForm::ExportColours() {
    std::string name;
    if (!dialogs_.SaveAsDialog("Export Colours", kSchemeFileFilter, kSchemeFileExtension, name)) return;
    std::string error;
    if (!WriteSchemeFile(name, scheme_, error)) messages_.Show(error, "", DialogIcon::Error);
}

// ---- Style page ----

void TOptionsForm::RefreshMarginRows() {
    // Row n of the list shows marginColours_[n]; the loop stops at the shorter of the two.
    for (int row = 0; row < kMarginColourRows && row < ComboBox2->count(); ++row)
        ComboBox2->setItemIcon(row, Swatch(QtColour(marginColours_[size_t(row)])));
}

void TOptionsForm::SyncMarginColourList() {
    if (MarginColourPanel->Colour() != QtColour(scheme_.Gutter)) MarginColourPanel->SetColour(QtColour(scheme_.Gutter));
    // Selects the row that MarginRowOf finds for the gutter colour. The scheme is not written
    // here.
    ComboBox2->setCurrentIndex(MarginRowOf(scheme_.Gutter));
}

void TOptionsForm::TakeMarginColour() {
    const int row = ComboBox2->currentIndex();
    // No row is current, so there is no colour to take.
    if (row < 0) return;
    scheme_.Gutter = marginColours_[size_t(row)];
    MarginColourPanel->SetColour(QtColour(scheme_.Gutter));
}

void TOptionsForm::MarginColourPanelClick() {
    QColor c = MarginColourPanel->Colour();
    if (!dialogs_.ChooseColour(c)) return;
    // Row 0 holds the custom colour: the choice is stored there as well as in the scheme, so
    // picking another row and then row 0 again brings it back through TakeMarginColour.
    scheme_.Gutter = marginColours_[0] = ColorRefOf(c);
    MarginColourPanel->SetColour(c);
    ComboBox2->setCurrentIndex(0);
    // The icon of row 0 still shows the former colour until it is drawn again.
    RefreshMarginRows();
}

void TOptionsForm::DefaultButtonClick() {
    if (messages_.MessageBox("Use default colours?", "Default", DialogButtons::YesNo, DialogIcon::Question) !=
        kAnswerYes)
        return;
    // Resets the gutter and the custom row together, so the list and the panel agree. Colours of
    // the elements and the background are not touched.
    scheme_.Gutter = marginColours_[0] = ColourScheme::kDefaultGutter;
    MarginColourPanel->SetColour(QtColour(scheme_.Gutter));
    ComboBox2->setCurrentIndex(0);
    RefreshMarginRows();
}

// Sets the controls and leaves the scheme alone, so the margin's colour stays as it was chosen.
void TOptionsForm::OtherDefButtonClick() {
    MarginWidthSE->setValue(20);
    Check("MarginVisibleCB")->setChecked(true);
    Check("ShowLineNumbersCB")->setChecked(false);
    Check("ShowMarginBevelCB")->setChecked(true);
}

}  // namespace qelmo

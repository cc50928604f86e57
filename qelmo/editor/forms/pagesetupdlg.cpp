/*
 * Edits the print settings of a TSourcePrint on two tabs, one for margins and options and one for
 * the header and footer texts. SetValues copies the settings into the controls and GetValues
 * copies them back; OK and Cancel only close the dialog with their answer. The header and footer
 * each have three text boxes, and the toolbar commands, SelectLine and CurrText all work on the
 * one that currentBox_ points to. A line of a box carries one font, so font and style commands
 * format whole lines.
 */
#include "qelmo/editor/forms/pagesetupdlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/editor/forms/glyphicon.h"
#include "qelmo/editor/forms/sourceprint.h"

namespace qelmo {
namespace {

// Colours in the settings are packed as 0xRRGGBB: 0x203060 becomes red 32, green 48, blue 96, and
// RgbOf packs them back. Alpha is dropped.
QColor ColourOfRgb(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
int RgbOf(const QColor& c) { return (c.red() << 16) | (c.green() << 8) | c.blue(); }

char DecimalPoint() {
    const QString point = QLocale().decimalPoint();
    // The margin functions take a single char, so a locale whose decimal point is longer or not
    // ASCII falls back to '.'.
    return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}

QTextCharFormat FormatOf(const PrintFont& f) {
    QTextCharFormat c;
    c.setFontFamilies({platform::toQString(f.Name)});
    // A size of 0 or less would be rejected by Qt, so 10 points stand in.
    c.setFontPointSize(f.PointSize > 0 ? f.PointSize : 10);
    c.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
    c.setFontItalic(f.Italic);
    c.setFontUnderline(f.Underline);
    c.setForeground(ColourOfRgb(f.Colour));
    return c;
}

PrintFont FontOf(const QTextCharFormat& c, const PrintFont& fallback) {
    // Name, size and colour keep the fallback's value where the format does not give them. Bold,
    // italic and underline are always taken from the format, so a bold fallback does not make a
    // plain line bold.
    PrintFont f = fallback;
    const QFont font = c.font();
    if (!font.family().isEmpty()) f.Name = platform::fromQString(font.family());
    if (c.fontPointSize() > 0) f.PointSize = c.fontPointSize();
    f.Bold = c.fontWeight() >= QFont::Bold;
    f.Italic = c.fontItalic();
    f.Underline = c.fontUnderline();
    if (c.hasProperty(QTextFormat::ForegroundBrush)) f.Colour = RgbOf(c.foreground().color());
    return f;
}

// The format of a line: that of its first character, or the line's own when it is empty.
QTextCharFormat LineFormat(const QTextBlock& block) {
    // Later fragments are ignored: a line that starts bold and goes on plain is read back as bold
    // throughout.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) return it.fragment().charFormat();
    return block.charFormat();
}

// The lines of a box, trailing empty lines left out.
std::vector<BoxLine> LinesOf(QTextEdit* box, const PrintFont& fallback) {
    // Empty lines between filled ones are kept, so the lines after them keep their place: "a", "",
    // "b", "" gives three lines.
    std::vector<BoxLine> lines;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        lines.push_back({platform::fromQString(b.text()), FontOf(LineFormat(b), fallback)});
    while (!lines.empty() && lines.back().Text.empty()) lines.pop_back();
    return lines;
}

// The picture of the margins page: a sheet with its text area, header and footer.
QPixmap MarginsPicture() {
    QPixmap pm(120, 160);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The grey rectangle lies 4 pixels right and down of the sheet and is painted first, so only
    // its edge shows as a shadow.
    p.fillRect(QRect(6, 6, 108, 148), QColor(0x60, 0x60, 0x60));
    p.fillRect(QRect(2, 2, 108, 148), Qt::white);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.drawRect(QRect(2, 2, 108, 148));
    p.setPen(QPen(QColor(0x40, 0x70, 0xC0), 1, Qt::DashLine));
    p.drawRect(QRect(18, 24, 82, 108));
    p.setPen(QColor(0x80, 0x80, 0x80));
    // The product modulo 60 varies the line lengths without random numbers: y = 30 gives 30, so
    // that line ends at x = 62. The end stays below x = 92, inside the text area, which reaches to
    // 100.
    for (int y = 30; y < 128; y += 6) p.drawLine(22, y, 22 + (y * 37 % 60) + 10, y);
    p.fillRect(QRect(18, 10, 82, 8), QColor(0xD8, 0xE4, 0xF8));
    p.fillRect(QRect(18, 136, 82, 8), QColor(0xD8, 0xE4, 0xF8));
    return pm;
}

}  // namespace

// ---- Swatch ----

TColourSwatch::TColourSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(24, 18); }

void TColourSwatch::SetColour(const QColor& c) {
    colour_ = c;
    update();
}

void TColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour_);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // shrunk by one to stay within the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- The dialog ----

TPageSetupDlg1::TPageSetupDlg1(MessageBoxService& messages, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), messages_(messages), dialogs_(dialogs) {
    setObjectName("PageSetupDlg1");
    setWindowTitle("Page Setup");
    resize(632, 397);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    MarginsPage = BuildMarginsPage();
    HeaderFooterPage = BuildHeaderFooterPage();
    PageControl->addTab(MarginsPage, "Margins && Options");
    PageControl->addTab(HeaderFooterPage, "Header && Footer");
    layout->addWidget(PageControl, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(kAnswerOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });
    // Connected after both tabs are in, because adding the first tab already emits currentChanged.
    connect(PageControl, &QTabWidget::currentChanged, this, &TPageSetupDlg1::PageControlChange);
    // Entering a box makes it the current one; entering any other control
    // of the page turns the commands off.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application. A null `now` means that no widget has the
        // focus, and other windows do not concern this dialog; in both cases the current box and
        // the commands stay as they are.
        if (!now || now->window() != this) return;
        for (Group* g : {&Header, &Footer})
            for (QTextEdit* box : g->Boxes)
                if (now == box || box->isAncestorOf(now)) return REHeaderLeftEnter(box);
        CBFooterLineEnter();
    });
    currentBox_ = Header.Boxes[0];
}

// Places the margin edits in two blocks of five rows, then the units, the check boxes and the
// picture. Field number 7 (from 0), for example, lands in grid row 2 with its label in column 2
// and its edit in column 3. The layout holds ten fields; an eleventh would fall on a cell already
// in use.
QWidget* TPageSetupDlg1::BuildMarginsPage() {
    auto* page = new QWidget;
    page->setObjectName("MarginsPage");
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const MarginFieldRow& r : MarginFields()) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(r.control);
        edit->setMaximumWidth(90);
        MarginEdits[r.field] = edit;
        const int column = row < 5 ? 0 : 2;
        grid->addWidget(new QLabel(r.label, page), row % 5, column);
        grid->addWidget(edit, row % 5, column + 1);
        ++row;
    }
    CBUnits = new QComboBox(page);
    CBUnits->setObjectName("CBUnits");
    // Items are added in the order of the enum's values, so a combo index is a UnitSystem value.
    // SetMargins, GetMargins and CBUnitsChange cast between the two and rely on this.
    for (int u = 0; u < kUnitSystemCount; ++u) CBUnits->addItem(UnitSystemName(static_cast<UnitSystem>(u)));
    grid->addWidget(new QLabel("Units:", page), 5, 0);
    grid->addWidget(CBUnits, 5, 1);
    // The first addItem selects index 0 and emits the signal. Connecting only now keeps
    // CBUnitsChange from parsing edits that are still empty.
    connect(CBUnits, &QComboBox::currentIndexChanged, this, &TPageSetupDlg1::CBUnitsChange);
    auto check = [page](const char* name, const char* caption) {
        auto* c = new QCheckBox(caption, page);
        c->setObjectName(name);
        return c;
    };
    CBMirrorMargins = check("CBMirrorMargins", "Mirror margins");
    CBLineNumbers = check("CBLineNumbers", "Line numbers");
    CBLineNumbersInMargin = check("CBLineNumbersInMargin", "Print line numbers in margin");
    CBHighlight = check("CBHighlight", "Syntax print");
    CBColors = check("CBColors", "Use colors");
    CBWrap = check("CBWrap", "Wrap lines");
    grid->addWidget(CBMirrorMargins, 6, 0, 1, 2);
    grid->addWidget(CBLineNumbers, 7, 0, 1, 2);
    grid->addWidget(CBLineNumbersInMargin, 8, 0, 1, 2);
    grid->addWidget(CBHighlight, 6, 2, 1, 2);
    grid->addWidget(CBColors, 7, 2, 1, 2);
    grid->addWidget(CBWrap, 8, 2, 1, 2);
    Image1 = new QLabel(page);
    Image1->setObjectName("Image1");
    Image1->setPixmap(MarginsPicture());
    grid->addWidget(Image1, 0, 4, 6, 1, Qt::AlignCenter);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(9, 1);
    return page;
}

// Fills one Group with its boxes, check boxes, swatches and buttons. Object names are composed
// from `name`: "Header" gives "REHeaderLeft", "CBHeaderMirror" and "PBHeaderLine". Boxes are
// stored left, center, right, the order in which SetGroup and GetGroup index them.
void TPageSetupDlg1::BuildGroup(Group& g, QWidget* parent, const char* name, const char* lineCaption) {
    const QString n = name;
    g.Box = new QGroupBox(name, parent);
    auto* grid = new QGridLayout(g.Box);
    const char* sides[3] = {"Left", "Center", "Right"};
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QTextEdit(g.Box);
        box->setObjectName("RE" + n + sides[i]);
        // Pasted text comes in without its own formatting, so foreign fonts and colours do not get
        // into the lines.
        box->setAcceptRichText(false);
        box->setLineWrapMode(QTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The alignment is a default of the document, so it also holds for lines added later and
        // survives clear().
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(aligns[i]);
        box->document()->setDefaultTextOption(option);
        connect(box, &QTextEdit::cursorPositionChanged, this, &TPageSetupDlg1::REHeaderLeftSelectionChange);
        box->setMinimumHeight(52);
        g.Boxes[size_t(i)] = box;
        grid->addWidget(new QLabel(sides[i], g.Box), 0, i);
        grid->addWidget(box, 1, i);
        grid->setColumnStretch(i, 1);
    }
    g.Mirror = new QCheckBox("Mirror position", g.Box);
    g.Mirror->setObjectName("CB" + n + "Mirror");
    auto* below = new QHBoxLayout;
    below->addWidget(g.Mirror);
    auto* appearance = new QGroupBox("Appearance", g.Box);
    auto* a = new QGridLayout(appearance);
    g.Line = new QCheckBox(lineCaption, appearance);
    g.Line->setObjectName("CB" + n + "Line");
    g.Frame = new QCheckBox("Box", appearance);
    g.Frame->setObjectName("CB" + n + "Box");
    g.Shadow = new QCheckBox("Shadow", appearance);
    g.Shadow->setObjectName("CB" + n + "Shadow");
    g.LineSwatch = new TColourSwatch(appearance);
    g.LineSwatch->setObjectName("PB" + n + "Line");
    g.ShadowSwatch = new TColourSwatch(appearance);
    g.ShadowSwatch->setObjectName("PB" + n + "Shadow");
    g.LineColorBtn = new QPushButton("Line color", appearance);
    g.LineColorBtn->setObjectName(n + "LineColorBtn");
    g.ShadowColorBtn = new QPushButton("Shadow color", appearance);
    g.ShadowColorBtn->setObjectName(n + "ShadowColorBtn");
    a->addWidget(g.Line, 0, 0);
    a->addWidget(g.Frame, 0, 1);
    a->addWidget(g.Shadow, 0, 2);
    a->addWidget(g.LineSwatch, 0, 3);
    a->addWidget(g.LineColorBtn, 0, 4);
    a->addWidget(g.ShadowSwatch, 0, 5);
    a->addWidget(g.ShadowColorBtn, 0, 6);
    below->addWidget(appearance, 1);
    grid->addLayout(below, 2, 0, 1, 3);
    // The lambdas below capture these pointers by value; the reference `g` is not needed after the
    // function returns.
    TColourSwatch* line = g.LineSwatch;
    TColourSwatch* shadow = g.ShadowSwatch;
    connect(g.LineColorBtn, &QPushButton::clicked, this, [this, line] { ColourButtonClick(line); });
    connect(g.ShadowColorBtn, &QPushButton::clicked, this, [this, shadow] { ColourButtonClick(shadow); });
}

QWidget* TPageSetupDlg1::BuildHeaderFooterPage() {
    auto* page = new QWidget;
    page->setObjectName("HeaderFooterPage");
    auto* layout = new QVBoxLayout(page);
    ToolBar = new QToolBar(page);
    ToolBar->setObjectName("ToolBar1");
    // The helper adds to ToolBar, which must exist by then. The order of the calls below is the
    // order of the buttons.
    auto command = [this](const char* name, const char* hint, QIcon icon, void (TPageSetupDlg1::*slot)()) {
        QAction* a = ToolBar->addAction(icon, hint);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    PageNumCmd = command("PageNumCmd", "Page number", GlyphIcon("#"), &TPageSetupDlg1::PageNumCmdExecute);
    PagesCmd = command("PagesCmd", "Num. pages", GlyphIcon("##"), &TPageSetupDlg1::PagesCmdExecute);
    TimeCmd = command("TimeCmd", "Time", GlyphIcon("Tm"), &TPageSetupDlg1::TimeCmdExecute);
    DateCmd = command("DateCmd", "Date", GlyphIcon("Dt"), &TPageSetupDlg1::DateCmdExecute);
    TitleCmd = command("TitleCmd", "Title", GlyphIcon("Ttl"), &TPageSetupDlg1::TitleCmdExecute);
    ToolBar->addSeparator();
    FontCmd = command("FontCmd", "Font", GlyphIcon("Fn"), &TPageSetupDlg1::FontCmdExecute);
    ToolBar->addSeparator();
    BoldCmd = command("BoldCmd", "Bold", GlyphIcon("B"), &TPageSetupDlg1::BoldCmdExecute);
    ItalicCmd = command("ItalicCmd", "Italic", GlyphIcon("I", {false, true}), &TPageSetupDlg1::ItalicCmdExecute);
    UnderlineCmd =
        command("UnderlineCmd", "Underline", GlyphIcon("U", {false, false, true}), &TPageSetupDlg1::UnderlineCmdExecute);
    layout->addWidget(ToolBar);
    BuildGroup(Header, page, "Header", "Line under");
    BuildGroup(Footer, page, "Footer", "Line above");
    layout->addWidget(Header.Box, 1);
    layout->addWidget(Footer.Box, 1);
    return page;
}

void TPageSetupDlg1::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Each show starts on the margins page with the left header box as the current one. No setting is
// touched, so values put in by SetValues before the dialog is shown stay.
void TPageSetupDlg1::FormShow() {
    currentBox_ = Header.Boxes[0];
    PageControl->setCurrentIndex(0);
    SetOptions();
    UpdateCursorPos();
}

void TPageSetupDlg1::PageControlChange() {
    if (PageControl->currentWidget() == HeaderFooterPage) SetOptions();
}

void TPageSetupDlg1::REHeaderLeftEnter(QTextEdit* box) {
    // The box has to be set first, as both calls below read currentBox_.
    currentBox_ = box;
    SetOptions();
    UpdateCursorPos();
}

void TPageSetupDlg1::SetOptions() {
    // The commands act on a text box, so they are enabled only while the current one has the
    // keyboard focus.
    const bool on = currentBox_ && currentBox_->hasFocus();
    for (QAction* a : {PageNumCmd, PagesCmd, TimeCmd, DateCmd, TitleCmd, FontCmd, BoldCmd, ItalicCmd, UnderlineCmd})
        a->setEnabled(on);
}

void TPageSetupDlg1::UpdateCursorPos() {
    if (!currentBox_) return;
    const QTextCursor c = currentBox_->textCursor();
    const QTextBlock block = currentBox_->document()->findBlock(c.selectionStart());
    caretLine_ = block.blockNumber();
    caretColumn_ = c.selectionStart() - block.position();
}

// Selects the text of a 0-based line of the current box, without its line break. The caret is
// saved first, even when the line does not exist, so that a following SelectNone can restore it.
// Only the caret position is kept; a selection made by the user is gone afterwards.
void TPageSetupDlg1::SelectLine(int line) {
    savedCaret_ = currentBox_->textCursor().position();
    const QTextBlock block = currentBox_->document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    currentBox_->setTextCursor(c);
}

void TPageSetupDlg1::SelectNone() {
    QTextCursor c = currentBox_->textCursor();
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less: 0 in an empty box. The limit keeps setPosition in range if the text has become
    // shorter.
    c.setPosition(std::min(savedCaret_, currentBox_->document()->characterCount() - 1));
    currentBox_->setTextCursor(c);
}

QTextCharFormat TPageSetupDlg1::CurrText() const {
    QTextCursor c = currentBox_->textCursor();
    if (!c.hasSelection()) return c.charFormat();
    // The format at the selection's first character.
    QTextCursor first(currentBox_->document());
    // A cursor reports the format of the character before it, so it must stand one past the
    // selection's start to see the first selected character.
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

// ---- Copying ----

void TPageSetupDlg1::SetMargins(const PrintMargins& margins) {
    // Without the blocker, setting the index would run CBUnitsChange, which reads the old edit
    // texts and calls this method again.
    const QSignalBlocker block(CBUnits);
    CBUnits->setCurrentIndex(static_cast<int>(margins.Units));
    // Remembers which units the edit texts are written in; CBUnitsChange needs them once the combo
    // box has moved on.
    shownUnits_ = margins.Units;
    for (const MarginFieldRow& r : MarginFields())
        MarginEdits[r.field]->setText(QString::fromStdString(FormatMargin(margins.Get(r.field), DecimalPoint())));
    CBMirrorMargins->setChecked(margins.MirrorMargins);
}

// Reads the edits in table order and stops with a message at the first that is not a number.
// Fields before it are already stored, while it and the later ones keep the values that `margins`
// came with. The mirror option is read in either case.
void TPageSetupDlg1::GetMargins(PrintMargins& margins) {
    // During a change of units the combo box already shows the new ones while the texts are still
    // in the old ones, so the caller's units stand. An index of -1 (nothing selected) counts as 0.
    if (!unitsChanging_) margins.Units = static_cast<UnitSystem>(std::max(CBUnits->currentIndex(), 0));
    for (const MarginFieldRow& r : MarginFields()) {
        QLineEdit* edit = MarginEdits[r.field];
        const auto value = ParseMargin(platform::fromQString(edit->text()), DecimalPoint());
        if (!value) {
            messages_.MessageBox(kInvalidNumber, "", DialogButtons::Ok, DialogIcon::Error);
            // A hidden dialog cannot take the focus, so the field is pointed out only while the
            // dialog is on screen.
            if (isVisible()) {
                PageControl->setCurrentWidget(MarginsPage);
                edit->setFocus();
            }
            break;
        }
        margins.Set(r.field, *value);
    }
    margins.MirrorMargins = CBMirrorMargins->isChecked();
}

// The edits still hold numbers in the previous units, so they are read into working_ under
// shownUnits_ first. Only then does working_ get the new units and fill the edits again. Swapping
// the steps would take the old numbers for new units.
void TPageSetupDlg1::CBUnitsChange() {
    unitsChanging_ = true;
    working_.Units = shownUnits_;
    GetMargins(working_);
    unitsChanging_ = false;
    working_.Units = static_cast<UnitSystem>(std::max(CBUnits->currentIndex(), 0));
    SetMargins(working_);
}

// Shows the settings of a header or footer. Lines are added to what the boxes hold, so SetValues
// clears them beforehand.
void TPageSetupDlg1::SetGroup(Group& g, const HeaderFooter& hf) {
    g.Line->setChecked(hf.FrameTypes & ftLine);
    g.Frame->setChecked(hf.FrameTypes & ftBox);
    g.Shadow->setChecked(hf.FrameTypes & ftShaded);
    g.LineSwatch->SetColour(ColourOfRgb(hf.LineColor));
    g.ShadowSwatch->SetColour(ColourOfRgb(hf.ShadedColor));
    g.Mirror->setChecked(hf.MirrorPosition);
    const HeaderFooterBoxes boxes = BoxesOfItems(hf);
    for (int i = 0; i < 3; ++i) {
        QTextEdit* box = g.Boxes[size_t(i)];
        // SelectLine works on currentBox_, so it has to follow the loop. It ends on the right box,
        // and SetValues sets it back.
        currentBox_ = box;
        for (const BoxLine& line : boxes[size_t(i)]) {
            QTextCursor end(box->document());
            end.movePosition(QTextCursor::End);
            // An empty document already has one block, so a new one is started only when the box
            // has text.
            if (!box->document()->isEmpty()) end.insertBlock();
            end.insertText(platform::toQString(line.Text));
            // Selecting the line just added limits the merge to it; lines above keep their own
            // fonts. The selection is cleared afterwards so the box does not show it.
            SelectLine(end.blockNumber());
            currentBox_->textCursor().mergeCharFormat(FormatOf(line.Font));
            QTextCursor c = currentBox_->textCursor();
            c.clearSelection();
            currentBox_->setTextCursor(c);
        }
    }
}

void TPageSetupDlg1::SetValues(const TSourcePrint& print) {
    const PrintSettings& s = print.Settings;
    for (Group* g : {&Header, &Footer})
        for (QTextEdit* box : g->Boxes) box->clear();
    SetMargins(s.Margins);
    CBLineNumbers->setChecked(s.Options.LineNumbers);
    CBLineNumbersInMargin->setChecked(s.Options.LineNumbersInMargin);
    CBHighlight->setChecked(s.Options.Highlight);
    CBColors->setChecked(s.Options.Colors);
    CBWrap->setChecked(s.Options.Wrap);
    for (auto [g, hf] : {std::pair{&Header, &s.Header}, std::pair{&Footer, &s.Footer}})
        for (QTextEdit* box : g->Boxes) {
            // The document's default font carries no colour, the character format does, so both
            // are set. This comes before SetGroup, which merges each line's own font over it.
            box->document()->setDefaultFont(FormatOf(hf->DefaultFont).font());
            box->setCurrentCharFormat(FormatOf(hf->DefaultFont));
        }
    SetGroup(Header, s.Header);
    SetGroup(Footer, s.Footer);
    currentBox_ = Header.Boxes[0];
}

void TPageSetupDlg1::AddLines(HeaderFooter& hf, QTextEdit* box, HFAlign alignment) {
    currentBox_ = box;
    HeaderFooterBoxes boxes;
    // Only the slot of this alignment is filled and the other two stay empty, so the items
    // appended come from this box alone. The default font fills in what a line's format lacks.
    boxes[size_t(alignment)] = LinesOf(box, hf.DefaultFont);
    for (HeaderFooterItem& item : ItemsOfBoxes(boxes)) hf.Items.push_back(std::move(item));
}

void TPageSetupDlg1::GetGroup(Group& g, HeaderFooter& hf) {
    hf.FrameTypes = (g.Line->isChecked() ? ftLine : 0u) | (g.Frame->isChecked() ? ftBox : 0u) |
                    (g.Shadow->isChecked() ? ftShaded : 0u);
    hf.LineColor = RgbOf(g.LineSwatch->Colour());
    hf.ShadedColor = RgbOf(g.ShadowSwatch->Colour());
    hf.MirrorPosition = g.Mirror->isChecked();
    // AddLines appends, so the old items must go first or every call would double them.
    hf.Items.clear();
    AddLines(hf, g.Boxes[0], HFAlign::Left);
    AddLines(hf, g.Boxes[1], HFAlign::Center);
    AddLines(hf, g.Boxes[2], HFAlign::Right);
}

void TPageSetupDlg1::GetValues(TSourcePrint& print) {
    PrintSettings& s = print.Settings;
    // A margin that cannot be read does not end the copying; the options, header and footer are
    // still taken over.
    GetMargins(s.Margins);
    s.Options.LineNumbers = CBLineNumbers->isChecked();
    s.Options.LineNumbersInMargin = CBLineNumbersInMargin->isChecked();
    s.Options.Highlight = CBHighlight->isChecked();
    s.Options.Colors = CBColors->isChecked();
    s.Options.Wrap = CBWrap->isChecked();
    GetGroup(Header, s.Header);
    GetGroup(Footer, s.Footer);
}

// ---- Header and footer commands ----

void TPageSetupDlg1::InsertMacro(const char* macro) {
    if (!currentBox_) return;
    // Inserting replaces selected text. The focus then goes back to the box, so typing can go on
    // behind the macro.
    currentBox_->textCursor().insertText(macro);
    currentBox_->setFocus();
}

// These five commands depend on the order of kPrintMacros: page number, number of pages, time,
// date, title.
void TPageSetupDlg1::PageNumCmdExecute() { InsertMacro(kPrintMacros[0]); }
void TPageSetupDlg1::PagesCmdExecute() { InsertMacro(kPrintMacros[1]); }
void TPageSetupDlg1::TimeCmdExecute() { InsertMacro(kPrintMacros[2]); }
void TPageSetupDlg1::DateCmdExecute() { InsertMacro(kPrintMacros[3]); }
void TPageSetupDlg1::TitleCmdExecute() { InsertMacro(kPrintMacros[4]); }

void TPageSetupDlg1::FontCmdExecute() {
    if (!currentBox_) return;
    // The whole line is formatted whatever part is selected, since LineFormat reads back one
    // format for each line.
    SelectLine(caretLine_);
    QFont font = CurrText().font();
    if (dialogs_.ChooseFont(font)) {
        // The format holds only font properties, so merging it leaves the line's colour alone.
        // When the choice is cancelled nothing is merged, but SelectNone still has to undo the
        // selection.
        QTextCharFormat f;
        f.setFont(font);
        QTextCursor c = currentBox_->textCursor();
        c.mergeCharFormat(f);
    }
    SelectNone();
}

// Turns a style of the caret's line on or off, judged by the line's first character: if that is
// bold and the rest is not, Bold makes the whole line normal. `f` holds just the one property, so
// the merge keeps the others.
void TPageSetupDlg1::ToggleStyle(Style style) {
    if (!currentBox_) return;
    SelectLine(caretLine_);
    const QTextCharFormat now = CurrText();
    QTextCharFormat f;
    switch (style) {
        case Style::Bold: f.setFontWeight(now.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold); break;
        case Style::Italic: f.setFontItalic(!now.fontItalic()); break;
        case Style::Underline: f.setFontUnderline(!now.fontUnderline()); break;
    }
    QTextCursor c = currentBox_->textCursor();
    c.mergeCharFormat(f);
    SelectNone();
}

void TPageSetupDlg1::BoldCmdExecute() { ToggleStyle(Style::Bold); }
void TPageSetupDlg1::ItalicCmdExecute() { ToggleStyle(Style::Italic); }
void TPageSetupDlg1::UnderlineCmdExecute() { ToggleStyle(Style::Underline); }

// The dialog starts from the swatch's colour, and a cancelled choice leaves it unchanged. The
// swatch is the only place that holds the new colour until GetGroup reads it.
void TPageSetupDlg1::ColourButtonClick(TColourSwatch* swatch) {
    QColor c = swatch->Colour();
    if (dialogs_.ChooseColour(c)) swatch->SetColour(c);
}

}  // namespace qelmo

/*
 * Shows a print job one page at a time and lets the user step, zoom and print. The scroll area
 * holds a single view, sized to the paper times Scale() plus a border, so changes of mode,
 * percentage or layout end in Relayout. The dialog turns toolbar commands, zoom menu items and
 * clicks on the page into calls on the preview, and gets the page number and mouse button back as
 * signals. The job must be laid out before its paper size or pages are read; UpdatePreview does
 * this when the dialog is shown.
 */
#include "qelmo/editor/forms/printpreviewdlg.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "qelmo/editor/forms/glyphicon.h"
#include "qelmo/editor/forms/sourceprint.h"

namespace qelmo {
namespace {

// Relayout adds this twice to the view's size, Scale takes it twice from the viewport, and the
// view draws the paper one gap in, so the three have to agree.
constexpr int kPaperGap = 12;  // grey border around the page, in screen pixels

}  // namespace

// ---- The preview control ----

class TSynEditPrintPreview::PageView : public QWidget {
public:
    explicit PageView(TSynEditPrintPreview& owner) : QWidget(&owner), owner_(owner) {}

protected:
    // The painter is moved to the paper's corner and then scaled, so PaintPage draws in layout
    // dots at any zoom. The clip is set after the scaling, so it is in dots as well and keeps the
    // page off the border.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), owner_.palette().color(QPalette::Dark));
        if (!owner_.print_) return;
        const PageLayout& layout = owner_.print_->Layout();
        const double s = owner_.Scale();
        const QRectF paper(kPaperGap, kPaperGap, layout.PaperWidth * s, layout.PaperHeight * s);
        // Drawn before the white paper, so only a 3-pixel strip at the right and bottom stays
        // visible as a shadow.
        painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(paper, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(paper.topLeft());
        painter.scale(s, s);
        painter.setClipRect(QRectF(0, 0, layout.PaperWidth, layout.PaperHeight));
        owner_.print_->PaintPage(painter, owner_.page_);
    }
    void mousePressEvent(QMouseEvent* e) override { emit owner_.MouseDown(e->button()); }

private:
    TSynEditPrintPreview& owner_;
};

TSynEditPrintPreview::TSynEditPrintPreview(QWidget* parent) : QScrollArea(parent) {
    setObjectName("SynEditPrintPreview");
    view_ = new PageView(*this);
    setWidget(view_);
    // The view must keep the size Relayout gives it; a resizable widget would be stretched to the
    // viewport instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

// LayOut comes first because Relayout reads the paper size from its result. The page is set
// directly, since SetPageNumber sends no signal when the page is already 1, and the status bar
// needs its text then too.
void TSynEditPrintPreview::UpdatePreview() {
    if (print_) print_->LayOut();
    page_ = 1;
    Relayout();
    emit PreviewPage(page_);
}

int TSynEditPrintPreview::PageCount() const { return print_ ? int(print_->Layout().Pages.size()) : 0; }

// Stepping past either end changes nothing and sends no signal. The inner max keeps the range
// valid for std::clamp when there are no pages: LastPage then asks for 0 and gets 1.
void TSynEditPrintPreview::SetPageNumber(int page) {
    page = std::clamp(page, 1, std::max(PageCount(), 1));
    if (page == page_) return;
    page_ = page;
    view_->update();
    emit PreviewPage(page_);
}

void TSynEditPrintPreview::SetMode(ScaleMode mode) {
    mode_ = mode;
    Relayout();
}

// Also leaves the fitted modes, so a later resize of the window no longer changes the scale.
void TSynEditPrintPreview::SetScalePercent(int percent) {
    percent_ = std::clamp(percent, kZoomMin, kZoomMax);
    mode_ = ScaleMode::Percent;
    Relayout();
}

// The fitted modes divide the viewport, less both gaps, by the paper size. A viewport of 824 x 724
// with paper of 1000 x 1400 dots gives 800 / 1000 = 0.8 and 700 / 1400 = 0.5: page width takes
// 0.8, whole page the smaller 0.5. The floor of 10 pixels keeps the scale above zero in a tiny
// window.
double TSynEditPrintPreview::Scale() const {
    const double screenPerDot = logicalDpiX() / kLayoutDpi;
    if (!print_ || mode_ == ScaleMode::Percent) return percent_ / 100.0 * screenPerDot;
    const PageLayout& layout = print_->Layout();
    if (layout.PaperWidth <= 0 || layout.PaperHeight <= 0) return screenPerDot;
    const double w = std::max(viewport()->width() - 2 * kPaperGap, 10) / layout.PaperWidth;
    const double h = std::max(viewport()->height() - 2 * kPaperGap, 10) / layout.PaperHeight;
    return mode_ == ScaleMode::PageWidth ? w : std::min(w, h);
}

// Undoes the per-cent branch of Scale. Fitted scales are not clamped, so the result can lie
// outside kZoomMin to kZoomMax.
int TSynEditPrintPreview::ScalePercent() const {
    return static_cast<int>(std::lround(Scale() * kLayoutDpi / logicalDpiX() * 100));
}

// The explicit update is needed because a resize to the same size repaints nothing, although the
// page may have changed.
void TSynEditPrintPreview::Relayout() {
    if (!print_) return;
    const PageLayout& layout = print_->Layout();
    const double s = Scale();
    view_->resize(int(layout.PaperWidth * s) + 2 * kPaperGap, int(layout.PaperHeight * s) + 2 * kPaperGap);
    view_->update();
}

// A fixed percentage does not depend on the viewport, so only the fitted modes are worked out
// again.
void TSynEditPrintPreview::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    if (mode_ != ScaleMode::Percent) Relayout();
}

// ---- The dialog ----

TTestPrintPreviewDlg::TTestPrintPreviewDlg(TSourcePrint& job, std::function<void()> print, QWidget* parent)
    : QDialog(parent), job_(job), print_(std::move(print)) {
    setObjectName("TestPrintPreviewDlg");
    setWindowTitle("Print Preview");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    resize(800, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to exist before the first Command call, which adds its action to this bar; the order of
    // those calls is the order of the buttons.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    layout->addWidget(ToolBar1);
    FirstCmd = Command("FirstCmd", "Alt+F", "First|Go to first page", "|<");
    PrevCmd = Command("PrevCmd", "Alt+P", "Previous|Go to previous page", "<");
    NextCmd = Command("NextCmd", "Alt+N", "Next|Go to next page", ">");
    LastCmd = Command("LastCmd", "Alt+L", "Last|Go to last page", ">|");
    ToolBar1->addSeparator();
    ZoomCmd = Command("ZoomCmd", "Alt+Z", "Zoom|Zoom In/Out", "Zm");
    ZoomMenu = new QMenu(this);
    ZoomMenu->setObjectName("ZoomMenu");
    for (const ZoomChoice& z : kZoomChoices) {
        QAction* a = ZoomMenu->addAction(z.caption);
        const int tag = z.tag;
        connect(a, &QAction::triggered, this, [this, tag] { FitPreview(tag); });
    }
    // The tool bar made this button for the action. With MenuButtonPopup a click on the button
    // itself still runs ZoomCmd, and only the arrow opens the menu.
    ZoomButton = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ZoomCmd));
    if (ZoomButton) {
        ZoomButton->setObjectName("ZoomButton");
        ZoomButton->setMenu(ZoomMenu);
        ZoomButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    ToolBar1->addSeparator();
    PrintCmd = Command("PrintCmd", "Ctrl+P", "Print|Print the document", "Prn");
    ToolBar1->addSeparator();
    CloseCmd = Command("CloseCmd", "Alt+C", "Close|Close Print Preview", "X");
    connect(FirstCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::FirstCmdExecute);
    connect(PrevCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::PrevCmdExecute);
    connect(NextCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::NextCmdExecute);
    connect(LastCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::LastCmdExecute);
    connect(ZoomCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::ZoomCmdExecute);
    connect(PrintCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::PrintCmdExecute);
    connect(CloseCmd, &QAction::triggered, this, &TTestPrintPreviewDlg::CloseCmdExecute);

    SynEditPrintPreview = new TSynEditPrintPreview(this);
    SynEditPrintPreview->SetPrint(&job_);
    layout->addWidget(SynEditPrintPreview, 1);
    connect(SynEditPrintPreview, &TSynEditPrintPreview::MouseDown, this,
            &TTestPrintPreviewDlg::SynEditPrintPreviewMouseDown);
    connect(SynEditPrintPreview, &TSynEditPrintPreview::PreviewPage, this,
            &TTestPrintPreviewDlg::SynEditPrintPreviewPreviewPage);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar1");
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        StatusPanels[size_t(i)] = new QLabel(StatusBar);
        StatusPanels[size_t(i)]->setFixedWidth(i == 0 ? 400 : 100);
        StatusBar->addWidget(StatusPanels[size_t(i)]);
    }
    layout->addWidget(StatusBar);
}

// Splits the hint at the bar: "First|Go to first page" gives the caption and tool tip "First" and
// the status tip "Go to first page".
QAction* TTestPrintPreviewDlg::Command(const char* name, const QString& shortcut, const QString& hint,
                                       const QString& glyph) {
    QAction* a = ToolBar1->addAction(GlyphIcon(glyph), hint.section('|', 0, 0));
    a->setObjectName(name);
    a->setShortcut(QKeySequence(shortcut));
    a->setToolTip(hint.section('|', 0, 0));
    a->setStatusTip(hint.section('|', 1));
    return a;
}

void TTestPrintPreviewDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// A plain dialog does not display status tips itself, so they are caught here for the left panel.
// Returning true ends the event, and an empty tip clears the old text.
bool TTestPrintPreviewDlg::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ApplicationEvents1Hint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

// Starts again at page 1 on every show. The printer's name goes into the tips only for native
// output with a named printer; otherwise the texts from the constructor stay.
void TTestPrintPreviewDlg::FormShow() {
    SynEditPrintPreview->UpdatePreview();
    const QPrinter& printer = job_.Printer();
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) {
        const QString name = printer.printerName();
        PrintCmd->setToolTip("Print (" + name + ")");
        PrintCmd->setStatusTip("Print the document on " + name);
    }
}

void TTestPrintPreviewDlg::ZoomCmdExecute() { SynEditPrintPreview->SetMode(TSynEditPrintPreview::ScaleMode::WholePage); }

void TTestPrintPreviewDlg::FitPreview(int tag) {
    if (tag == kZoomWholePage) SynEditPrintPreview->SetMode(TSynEditPrintPreview::ScaleMode::WholePage);
    else if (tag == kZoomPageWidth) SynEditPrintPreview->SetMode(TSynEditPrintPreview::ScaleMode::PageWidth);
    else SynEditPrintPreview->SetScalePercent(tag);
}

// Mode and percentage are read before SetScalePercent, which switches to Percent mode.
// ScalePercent also reports fitted scales, so zooming starts from what is on screen. Buttons other
// than left and right count as the middle one.
void TTestPrintPreviewDlg::SynEditPrintPreviewMouseDown(Qt::MouseButton button) {
    const ZoomClick which = button == Qt::LeftButton    ? ZoomClick::Left
                            : button == Qt::RightButton ? ZoomClick::Right
                                                        : ZoomClick::Middle;
    const bool whole = SynEditPrintPreview->Mode() == TSynEditPrintPreview::ScaleMode::WholePage;
    SynEditPrintPreview->SetScalePercent(ZoomAfterClick(which, whole, SynEditPrintPreview->ScalePercent()));
}

void TTestPrintPreviewDlg::SynEditPrintPreviewPreviewPage(int page) {
    StatusPanels[1]->setText(" Page: " + QString::number(page));
}

void TTestPrintPreviewDlg::ApplicationEvents1Hint(const QString& hint) { StatusPanels[0]->setText("  " + hint); }

// The callback may be empty, and then the command does nothing.
void TTestPrintPreviewDlg::PrintCmdExecute() {
    if (print_) print_();
}

}  // namespace qelmo

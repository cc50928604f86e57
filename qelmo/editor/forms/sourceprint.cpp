/*
 * Prints an editor's text with its highlighting, line numbers, headers and footers. `LayOut`
 * copies the text and looks out of the editor, builds a fresh `Measure` and has `LayOutPages`
 * break the lines into pages; `PaintPage` then draws one of those pages, and `Print` runs the
 * whole sequence on the printer. Everything is computed in dots of `kLayoutDpi`, and only the
 * painter's scale turns them into device dots. `LayOut` must run before `PaintPage`, and again
 * after a change to the text, settings or paper, because painting relies on the stored layout and
 * widths.
 */
#include "qelmo/editor/forms/sourceprint.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/clock.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/synhighlighter.h"

namespace qelmo {
namespace {

// 72 points give exactly `kLayoutDpi` dots. The result is at least 1, since Qt does not accept a
// pixel size of zero.
int DotsOfPoints(double points) { return std::max(1, static_cast<int>(std::lround(points * kLayoutDpi / 72.0))); }

// Red is in the high byte: 0xFF8000 gives red 255, green 128, blue 0.
QColor ColourOfRgb(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The width of the frame lines.
const double kFramePen = MmToDots(0.2);

}  // namespace

// The size is set in pixels, not points, so that one font pixel is one layout dot whatever the
// resolution of the device painted on.
QFont PrintQFont(const PrintFont& font) {
    QFont f(platform::toQString(font.Name));
    f.setPixelSize(DotsOfPoints(font.PointSize));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    return f;
}

// Widths of the body text by style, measured once per byte and font.
class TSourcePrint::Measure : public PrintMeasure {
public:
    // Keeps a reference to the job and reads its font, looks and settings on demand, so it must
    // not outlive the job.
    explicit Measure(const TSourcePrint& job) : job_(job) {}

    // The table for a variant is filled on first use by measuring each of the 256 bytes alone. It
    // is not refreshed when the job's font changes; `LayOut` makes a new `Measure` for that.
    double CharWidth(unsigned char c, int style) const override {
        const int variant = Variant(style);
        auto& widths = widths_[size_t(variant)];
        if (widths.empty()) {
            QFontMetricsF metrics(Font(variant));
            widths.resize(256);
            for (int b = 0; b < 256; ++b)
                widths[size_t(b)] = metrics.horizontalAdvance(platform::toQString(std::string(1, char(b))));
        }
        return widths[c];
    }
    // The tallest of the four variants, so every row has the same height whatever styles it
    // contains.
    double LineHeight() const override {
        double h = 0;
        for (int v = 0; v < 4; ++v) h = std::max(h, QFontMetricsF(Font(v)).lineSpacing());
        return h;
    }
    double FontHeight(const PrintFont& font) const override { return QFontMetricsF(PrintQFont(font)).lineSpacing(); }

    // Bold and italic change the widths; underline does not.
    int Variant(int style) const {
        // With highlighting off, or for a style outside the table, everything is measured and
        // drawn plain. Bold adds 1 and italic 2, so bold italic is variant 3. The setting is read
        // at each call, so switching it after `LayOut` would paint with widths other than those
        // the rows were broken by.
        if (!job_.Settings.Options.Highlight || style < 0 || style >= int(job_.looks_.size())) return 0;
        const PrintLook& look = job_.looks_[size_t(style)];
        return (look.Bold ? 1 : 0) | (look.Italic ? 2 : 0);
    }
    QFont Font(int variant) const {
        QFont f = job_.body_;
        f.setBold(variant & 1);
        f.setItalic(variant & 2);
        return f;
    }

private:
    const TSourcePrint& job_;
    mutable std::array<std::vector<double>, 4> widths_;
};

TSourcePrint::TSourcePrint() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setFullPage(true);
}

TSourcePrint::~TSourcePrint() = default;

// Takes a snapshot, so painting does not touch the editor. Without an editor there are no lines,
// and the body font is Courier New at 10 points.
void TSourcePrint::Capture() {
    lines_.clear();
    looks_.assign(256, PrintLook{});
    body_ = QFont("Courier New");
    body_.setStyleHint(QFont::TypeWriter);
    if (!editor_) {
        body_.setPixelSize(DotsOfPoints(10));
        return;
    }
    const QFont editorFont = editor_->EditorFont();
    body_ = editorFont;
    // `pointSizeF` is not positive for a font set in pixels; its size is then converted at 96 dots
    // per inch, so 16 pixels become 12 points. If neither size is usable, 10 points are taken.
    const double points = editorFont.pointSizeF() > 0 ? editorFont.pointSizeF() : editorFont.pixelSize() * 72.0 / 96.0;
    body_.setPixelSize(DotsOfPoints(points > 0 ? points : 10));
    if (THighlighter* h = editor_->Highlighter()) {
        for (int i = 0; i < h->AttributeCount(); ++i) {
            const SynAttribute& a = h->AttributeAt(i);
            // Several styles can share one attribute; each gets its own copy of the look. Styles
            // left unnamed keep the default look.
            for (int style : h->StylesAt(i))
                if (style >= 0 && style < 256) looks_[size_t(style)] = {a.Foreground, a.Bold, a.Italic, a.Underline};
        }
    }
    for (int line = 1; line <= editor_->LineCount(); ++line) {
        const std::string text = editor_->LineText(line);
        const std::vector<unsigned char> styles = editor_->LineStyles(line);
        // Neighbouring bytes of one style are joined: "ab1" with styles 5, 5, 7 gives the runs
        // "ab" and "1". Bytes beyond the end of the style list count as style 0. An empty line
        // still adds an entry, so the index stays the line number minus one.
        StyledLine runs;
        for (size_t i = 0; i < text.size(); ++i) {
            const int style = i < styles.size() ? styles[i] : 0;
            if (runs.empty() || runs.back().Style != style) runs.push_back({{}, style});
            runs.back().Text += text[i];
        }
        lines_.push_back(std::move(runs));
    }
}

// Needs the `Measure` made by `LayOut`; `PaintPage` checks for it before drawing.
QFont TSourcePrint::BodyFont(int style) const { return measure_->Font(measure_->Variant(style)); }

const PageLayout& TSourcePrint::LayOut() {
    // The capture comes first because `Measure` fills its tables from the captured font and looks.
    Capture();
    measure_ = std::make_unique<Measure>(*this);
    // The full sheet, not just the printable area, in points; the call below converts it to layout
    // dots.
    const QRectF paper = printer_->pageLayout().fullRect(QPageLayout::Point);
    layout_ = LayOutPages(lines_, Settings, *measure_, paper.width() * kLayoutDpi / 72.0,
                          paper.height() * kLayoutDpi / 72.0);
    return layout_;
}

void TSourcePrint::PaintHeaderFooter(QPainter& painter, const HeaderFooter& hf, const std::vector<double>& heights,
                                     const PageRect& frame, const PrintPage& page, bool footer,
                                     const MacroValues& values) const {
    if (heights.empty()) return;
    const QRectF box(frame.Left, frame.Top, frame.Width(), frame.Height());
    QPen pen(ColourOfRgb(hf.LineColor));
    pen.setWidthF(kFramePen);
    // The shading is painted first so that it does not cover the box or the line.
    if (hf.FrameTypes & ftShaded) painter.fillRect(box, ColourOfRgb(hf.ShadedColor));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (hf.FrameTypes & ftBox) painter.drawRect(box);
    if (hf.FrameTypes & ftLine) {
        // The line lies on the side facing the text: the top of a footer, the bottom of a header.
        const double y = footer ? box.top() : box.bottom();
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    double y = frame.Top + MmToDots(std::max(Settings.Margins.InMm(MarginField::HFInternalMargin), 0.0));
    const auto lines = hf.Lines();
    for (size_t l = 0; l < lines.size() && l < heights.size(); ++l) {
        for (const HeaderFooterItem* item : lines[l]) {
            // On even pages mirroring swaps left and right and leaves centred items alone. Each
            // item is given the full text width, so its alignment alone places it; bottom
            // alignment lets items of different sizes stand on the same lower edge.
            HFAlign align = item->Alignment;
            if (hf.MirrorPosition && page.Even && align != HFAlign::Center)
                align = align == HFAlign::Left ? HFAlign::Right : HFAlign::Left;
            const Qt::Alignment flags = (align == HFAlign::Left     ? Qt::AlignLeft
                                         : align == HFAlign::Center ? Qt::AlignHCenter
                                                                    : Qt::AlignRight) |
                                        Qt::AlignBottom;
            painter.setFont(PrintQFont(item->Font));
            painter.setPen(ColourOfRgb(item->Font.Colour));
            painter.drawText(QRectF(page.HFText.Left, y, page.HFText.Width(), heights[l]), flags | Qt::TextSingleLine,
                             platform::toQString(ExpandMacros(item->Text, values)));
        }
        y += heights[l];
    }
}

// Pages count from 1. A number out of range, or a call before `LayOut`, draws nothing. The
// painter's state is saved and restored, so the caller's scale stays in force for the next page.
void TSourcePrint::PaintPage(QPainter& painter, int number) const {
    if (number < 1 || number > int(layout_.Pages.size()) || !measure_) return;
    const PrintPage& page = layout_.Pages[size_t(number - 1)];
    painter.save();
    MacroValues values;
    values.PageNum = number;
    values.PageCount = static_cast<int>(layout_.Pages.size());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(platform::clock::now());
    values.Time = platform::fromQString(QLocale().toString(now.time(), QLocale::ShortFormat));
    values.Date = platform::fromQString(QLocale().toString(now.date(), QLocale::ShortFormat));
    values.Title = platform::fromQString(Title);
    PaintHeaderFooter(painter, Settings.Header, layout_.HeaderLineHeights, page.Header, page, false, values);
    PaintHeaderFooter(painter, Settings.Footer, layout_.FooterLineHeights, page.Footer, page, true, values);

    const bool highlight = Settings.Options.Highlight;
    double y = page.Text.Top;
    for (const PrintRow& row : page.Rows) {
        // Only the first row of a wrapped line carries its number. The numbers are right-aligned
        // in the column less the width of one space, which stays as the gap before the text.
        if (layout_.NumbersWidth > 0 && row.First) {
            painter.setFont(BodyFont(0));
            painter.setPen(Qt::black);
            const double digits = layout_.NumbersWidth - measure_->CharWidth(' ', 0);
            painter.drawText(QRectF(page.NumbersLeft, y, digits, layout_.LineHeight),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(row.Line));
        }
        // The clip cuts off anything reaching past the text area and is lifted again after each
        // row.
        painter.save();
        painter.setClipRect(QRectF(page.Text.Left, y, page.Text.Width(), layout_.LineHeight));
        double x = page.Text.Left;
        for (const StyledRun& run : row.Runs) {
            QFont font = BodyFont(run.Style);
            const PrintLook look = run.Style >= 0 && run.Style < int(looks_.size()) ? looks_[size_t(run.Style)] : PrintLook{};
            font.setUnderline(highlight && look.Underline);
            painter.setFont(font);
            painter.setPen(highlight && Settings.Options.Colors && look.Colour >= 0 ? ColourOfRgb(look.Colour)
                                                                                   : QColor(Qt::black));
            // `drawText` with a point takes the baseline, so the font's ascent is added to the
            // row's top.
            const double ascent = QFontMetricsF(font).ascent();
            painter.drawText(QPointF(x, y + ascent), platform::toQString(run.Text));
            // Advances by the widths the layout was computed with rather than by the width of the
            // drawn string, so that runs start where the line breaking assumed.
            for (char c : run.Text) x += measure_->CharWidth(static_cast<unsigned char>(c), run.Style);
        }
        painter.restore();
        y += layout_.LineHeight;
    }
    painter.restore();
}

bool TSourcePrint::Print() {
    LayOut();
    QPrinter& printer = *printer_;
    printer.setFullPage(true);
    printer.setDocName(Title);
    // The pages the printer's ranges name ("2-3", "1,3"), or all of them.
    const QPageRanges ranges = printer.pageRanges();
    std::vector<int> pages;
    for (int page = 1; page <= static_cast<int>(layout_.Pages.size()); ++page)
        if (ranges.isEmpty() || ranges.contains(page)) pages.push_back(page);
    // A range that matches no page counts as success, and no print job is started.
    if (pages.empty()) return true;
    // The order the print dialog asks for: the last page first (Reverse),
    // and the copies whole one after the other (Collate) or each page as
    // many times as there are copies. A printer that makes the copies
    // itself is given each page once.
    if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // With pages 3, 2 after reversing and two copies, collated output is 3, 2, 3, 2, otherwise 3,
    // 3, 2, 2.
    const std::vector<int> sheets = PrintSequence(pages, copies, printer.collateCopies());
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Maps layout dots to printer dots: a printer with twice the layout's resolution gets a scale
    // of 2.
    const double scale = printer.resolution() / kLayoutDpi;
    painter.scale(scale, scale);
    bool first = true;
    for (int page : sheets) {
        // `begin` has already opened the first sheet, so a new page is asked for only before the
        // later ones; asking every time would put a blank sheet in front.
        if (!first && !printer.newPage()) return false;
        first = false;
        PaintPage(painter, page);
    }
    return painter.end();
}

}  // namespace qelmo

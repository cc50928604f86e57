#include "qelmo/editor/forms/sourceprint.h"

#include <Qsci/qsciprinter.h>

#include <QPainter>
#include <QTemporaryFile>

#include "qelmo/editor/forms/fifsynedit.h"

namespace qelmo {

// The widget's printer with our header and footer on every page.
class TSourcePrint::PagePrinter : public QsciPrinter {
public:
    explicit PagePrinter(const TSourcePrint& owner) : owner_(owner) {}
    int pages = 0;

    void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override {
        ++pages;
        const double dotsPerMm = resolution() / 25.4;
        const int header = int(owner_.HeaderHeight * dotsPerMm);
        const int footer = int(owner_.FooterHeight * dotsPerMm);
        const int indent = int(owner_.TextIndent * dotsPerMm);
        if (drawing) {
            painter.save();
            painter.setPen(Qt::black);
            painter.setFont(owner_.HeaderFont);
            painter.drawText(QRect(area.left() + indent, area.top(), area.width() - 2 * indent, header),
                             Qt::AlignLeft | Qt::AlignVCenter, owner_.Title);
            painter.setFont(owner_.FooterFont);
            painter.drawText(QRect(area.left() + indent, area.bottom() - footer, area.width() - 2 * indent, footer),
                             Qt::AlignRight | Qt::AlignVCenter, QString("Page %1").arg(pagenr));
            painter.restore();
        }
        area.adjust(0, header, 0, -footer);
    }

private:
    const TSourcePrint& owner_;
};

TSourcePrint::TSourcePrint()
    : HeaderFont("Arial"), FooterFont("Arial"), BodyFont("MS Sans Serif"), printer_(new PagePrinter(*this)) {
    HeaderFont.setPointSize(10);
    FooterFont.setPointSize(10);
    BodyFont.setPointSize(8);
}

TSourcePrint::~TSourcePrint() = default;

void TSourcePrint::Prepare(QsciPrinter& printer) const {
    printer.setPageMargins(QMarginsF(LeftMargin, TopMargin, RightMargin, BottomMargin), QPageLayout::Millimeter);
    printer.setCopyCount(Copies);
    printer.setDocName(Title);
    printer.setWrapMode(QsciScintilla::WrapWord);
}

int TSourcePrint::PageCount() {
    if (!editor_) return 0;
    // Lay the text out once into a throw-away document of the same paper.
    QTemporaryFile file;
    if (!file.open()) return 0;
    PagePrinter probe(*this);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(file.fileName());
    probe.setPageLayout(printer_->pageLayout());
    Prepare(probe);
    const int oldTab = editor_->tabWidth();
    editor_->setTabWidth(TabWidth);
    probe.printRange(editor_);
    editor_->setTabWidth(oldTab);
    return probe.pages;
}

bool TSourcePrint::Print() {
    if (!editor_) return false;
    auto& p = static_cast<PagePrinter&>(*printer_);
    p.pages = 0;
    Prepare(p);
    const int oldTab = editor_->tabWidth();
    editor_->setTabWidth(TabWidth);
    bool ok = p.printRange(editor_);
    editor_->setTabWidth(oldTab);
    return ok;
}

}  // namespace qelmo

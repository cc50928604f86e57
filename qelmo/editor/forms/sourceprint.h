// The print job of the Code window (`SynEditPrint1`): the settings that the
// page set-up edits (margins, header and footer, options), the editor and the
// title it prints, and the printer. It lays the editor's text out with the
// page layout of printlayout.h, measured with the print fonts, and paints
// any page onto a painter: the printer's, or the preview's.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

#include "qelmo/editor/printlayout.h"
#include "qelmo/editor/printsetup.h"

class QPainter;
class QPrinter;

namespace qelmo {

class TFifSynEdit;

// The look of one editor style on paper.
struct PrintLook {
    int Colour = -1;  // 0xRRGGBB; -1 the text colour
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// A QFont for a header or footer font, sized in layout dots.
QFont PrintQFont(const PrintFont& font);

class TSourcePrint {
public:
    TSourcePrint();
    ~TSourcePrint();

    QPrinter& Printer() { return *printer_; }
    void SetEditor(TFifSynEdit* editor) { editor_ = editor; }
    TFifSynEdit* Editor() const { return editor_; }

    QString Title;
    PrintSettings Settings;

    // Lays the editor's text out on the printer's paper; the pages stay
    // until the next call. Without an editor the layout holds one empty page.
    const PageLayout& LayOut();
    const PageLayout& Layout() const { return layout_; }
    int PageCount() { return static_cast<int>(LayOut().Pages.size()); }
    // Paints page `number` (1-based) of the last layout; the painter's
    // origin is the paper's corner and its unit a layout dot.
    void PaintPage(QPainter& painter, int number) const;
    // Prints the pages of the printer's page ranges (every page when it
    // names none), as many copies as the settings ask; false when the
    // printer failed.
    bool Print();

private:
    class Measure;
    void Capture();
    QFont BodyFont(int style) const;
    void PaintHeaderFooter(QPainter& painter, const HeaderFooter& hf, const std::vector<double>& heights,
                           const PageRect& frame, const PrintPage& page, bool footer, const MacroValues& values) const;

    std::unique_ptr<QPrinter> printer_;
    TFifSynEdit* editor_ = nullptr;
    QFont body_;
    std::vector<StyledLine> lines_;
    std::vector<PrintLook> looks_;  // by editor style number
    PageLayout layout_;
    std::unique_ptr<Measure> measure_;
};

}  // namespace qelmo

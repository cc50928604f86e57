// Printing of source text: the page layout (fonts, margins in millimetres, a
// header with the title and a footer with the page number) over the printer
// of the editor widget, which prints the text in its colours.
#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QsciPrinter;

namespace qelmo {

class TFifSynEdit;

class TSourcePrint {
public:
    TSourcePrint();
    ~TSourcePrint();

    QsciPrinter& Printer() { return *printer_; }
    void SetEditor(TFifSynEdit* editor) { editor_ = editor; }
    TFifSynEdit* Editor() const { return editor_; }

    QString Title;
    QFont HeaderFont;
    QFont FooterFont;
    QFont BodyFont;
    double LeftMargin = 25, RightMargin = 15, TopMargin = 25, BottomMargin = 25;
    double HeaderHeight = 15, FooterHeight = 15;
    int TextIndent = 2;
    int TabWidth = 8;
    int Copies = 1;

    // The number of pages the editor's text takes on the printer's paper.
    int PageCount();
    // Prints the pages the printer asks for (all by default); false on a printer error.
    bool Print();

private:
    class PagePrinter;
    void Prepare(QsciPrinter& printer) const;
    std::unique_ptr<QsciPrinter> printer_;
    TFifSynEdit* editor_ = nullptr;
};

}  // namespace qelmo

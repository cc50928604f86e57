// The page layout of a source print job: where the text, the line numbers,
// the header and the footer lie on each page, and which rows of the text
// each page prints. Source lines are styled runs of Windows-1252 bytes; the
// caller measures them (with the fonts of the device) through `PrintMeasure`.
// All distances are dots of a 1200-dpi page, so a preview and a printout lay
// out the same pages. No Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qelmo/editor/printsetup.h"

namespace qelmo {

inline constexpr double kLayoutDpi = 1200;
inline double MmToDots(double mm) { return mm * kLayoutDpi / 25.4; }

// A piece of a source line drawn in one style (an index into the caller's
// table of styles; 0 is the plain text).
struct StyledRun {
    std::string Text;
    int Style = 0;
    bool operator==(const StyledRun&) const = default;
};
using StyledLine = std::vector<StyledRun>;

class PrintMeasure {
public:
    virtual ~PrintMeasure() = default;
    virtual double CharWidth(unsigned char c, int style) const = 0;
    // The height of one row of the text.
    virtual double LineHeight() const = 0;
    // The height of a header or footer line in that font.
    virtual double FontHeight(const PrintFont& font) const = 0;
};

struct PageRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

// One printed row: a source line, or the part of it that a wrap left.
struct PrintRow {
    int Line = 0;        // 1-based source line
    bool First = true;   // the row that starts its line (it carries the number)
    StyledLine Runs;
};

struct PrintPage {
    int Number = 1;          // 1-based
    PageRect Text;           // the body
    double NumbersLeft = 0;  // the line-number column starts here
    PageRect Header;         // the frame of the header (empty without items)
    PageRect Footer;
    PageRect HFText;         // left and right of the header and footer text
    bool Even = false;       // a mirrored header or footer trades its left and right items here
    std::vector<PrintRow> Rows;
};

struct PageLayout {
    double PaperWidth = 0, PaperHeight = 0;
    double LineHeight = 0;
    double NumbersWidth = 0;  // 0 without line numbers
    int NumberDigits = 0;
    std::vector<double> HeaderLineHeights, FooterLineHeights;
    std::vector<PrintPage> Pages;  // at least one
};

// Replaces each tab by blanks up to the next multiple of `tabWidth` (a width
// below 1 counts as 1), keeping the runs' styles.
StyledLine ExpandTabs(const StyledLine& line, int tabWidth);

// Lays the lines out on pages of the paper size given (in dots). A line that
// is too long for the text width wraps (at the last blank that fits, else at
// the last character that fits) when the settings say so, else it is cut at
// the right margin when drawn. A page holds at least one row, and a row at
// least one character, whatever the margins.
PageLayout LayOutPages(const std::vector<StyledLine>& lines, const PrintSettings& settings,
                       const PrintMeasure& measure, double paperWidth, double paperHeight);

// The pages in the order they come out of the printer, `pages` in the order
// asked for (the last first for Reverse): `copies` times the whole run when
// collated, else each page `copies` times before the next.
std::vector<int> PrintSequence(const std::vector<int>& pages, int copies, bool collate);

}  // namespace qelmo

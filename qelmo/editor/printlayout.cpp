/*
 * Turns styled source lines into pages of rows, and a page list into printer order. LayOutPages
 * first fixes the measures that hold for the whole job (row height, number column, header and
 * footer line heights), then works out page 1's geometry and takes its text width and row count
 * for all pages. Each source line passes through ExpandTabs and, with wrapping on, through
 * WrapLine, which finds byte ranges, and Slice, which cuts the runs at them. The resulting rows
 * form one list that is then dealt out page by page. No state outlives a call.
 */
#include "qelmo/editor/printlayout.h"

#include <algorithm>

namespace qelmo {
namespace {

// The bytes [from, to) of a styled line, with their runs.
StyledLine Slice(const StyledLine& line, size_t from, size_t to) {
    // `at` is the offset of the current run in the joined text. Runs "int" and " x;" cut at [2, 5)
    // give "t" and " x"; runs outside the range are dropped, so an empty range yields no runs.
    StyledLine out;
    size_t at = 0;
    for (const StyledRun& run : line) {
        const size_t begin = std::max(from, at), end = std::min(to, at + run.Text.size());
        if (begin < end) out.push_back({run.Text.substr(begin - at, end - begin), run.Style});
        at += run.Text.size();
    }
    return out;
}

// The rows of one line for a text `width` wide: the byte ranges [from, to).
std::vector<std::pair<size_t, size_t>> WrapLine(const StyledLine& line, double width, const PrintMeasure& measure) {
    // Text and widths share one index across all runs, so the offsets found here are the ones
    // Slice expects.
    std::string text;
    std::vector<double> widths;
    for (const StyledRun& run : line)
        for (char c : run.Text) {
            text += c;
            widths.push_back(measure.CharWidth(static_cast<unsigned char>(c), run.Style));
        }
    std::vector<std::pair<size_t, size_t>> rows;
    size_t start = 0;
    double used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // `i > start` lets a character wider than the whole text keep a row; without it an empty
        // row would come before it.
        if (used + widths[i] > width && i > start) {
            // The cut falls after the last blank, which stays on the upper row. With width 5 and
            // unit widths, "ab cdef" overflows at 'e' (i = 5) and splits into [0, 3) and [3, 7).
            size_t cut = i;
            for (size_t b = i; b > start; --b)
                if (text[b - 1] == ' ') {
                    cut = b;
                    break;
                }
            rows.push_back({start, cut});
            start = cut;
            used = 0;
            // The characters carried over already stand on the new row, so their widths count
            // again.
            for (size_t k = start; k < i; ++k) used += widths[k];
        }
        used += widths[i];
    }
    // Pushed even for an empty line, which thus still takes up a row.
    rows.push_back({start, text.size()});
    return rows;
}

std::vector<double> LineHeights(const HeaderFooter& hf, const PrintMeasure& measure) {
    std::vector<double> heights;
    for (const auto& line : hf.Lines()) {
        double h = 0;
        // The tallest font on a line sets its height. No items give an empty vector, which
        // LayOutPages takes to mean no header or footer.
        for (const HeaderFooterItem* item : line) h = std::max(h, measure.FontHeight(item->Font));
        heights.push_back(h);
    }
    return heights;
}

double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

}  // namespace

StyledLine ExpandTabs(const StyledLine& line, int tabWidth) {
    const size_t tab = static_cast<size_t>(std::max(tabWidth, 1));
    StyledLine out;
    size_t column = 0;
    for (const StyledRun& run : line) {
        StyledRun expanded{{}, run.Style};
        for (char c : run.Text) {
            if (c == '\t') {
                // The column runs on across runs: with tab 8, a tab at column 3 gives 5 blanks and
                // one at column 8 gives 8.
                const size_t blanks = tab - column % tab;
                expanded.Text.append(blanks, ' ');
                column += blanks;
            } else {
                expanded.Text += c;
                ++column;
            }
        }
        out.push_back(std::move(expanded));
    }
    return out;
}

PageLayout LayOutPages(const std::vector<StyledLine>& lines, const PrintSettings& settings,
                       const PrintMeasure& measure, double paperWidth, double paperHeight) {
    PageLayout layout;
    layout.PaperWidth = paperWidth;
    layout.PaperHeight = paperHeight;
    // The floor of 1 keeps the rows-per-page division away from zero.
    layout.LineHeight = std::max(measure.LineHeight(), 1.0);
    if (settings.Options.LineNumbers) {
        // 1000 lines need 4 digits, and the extra character in the width is the gap before the
        // text.
        layout.NumberDigits = static_cast<int>(std::to_string(std::max<size_t>(lines.size(), 1)).size());
        layout.NumbersWidth = (layout.NumberDigits + 1) * measure.CharWidth('0', 0);
    }
    layout.HeaderLineHeights = LineHeights(settings.Header, measure);
    layout.FooterLineHeights = LineHeights(settings.Footer, measure);

    const PrintMargins& m = settings.Margins;
    auto dots = [&m](MarginField f) { return MmToDots(std::max(m.InMm(f), 0.0)); };
    const double internal = dots(MarginField::HFInternalMargin);
    const bool numbersInText = settings.Options.LineNumbers && !settings.Options.LineNumbersInMargin;

    // The geometry of page `number`; only the sides change from page to page.
    auto frame = [&](int number) {
        PrintPage page;
        page.Number = number;
        const bool even = number % 2 == 0;
        double left = dots(MarginField::Left) + dots(MarginField::Gutter), rightMargin = dots(MarginField::Right);
        // The gutter moves with the left margin: 25 + 5 left and 15 right become 15 and 30 on even
        // pages. The sum is unchanged, so the text width is too.
        if (m.MirrorMargins && even) std::swap(left, rightMargin);
        // Room for one 'M' beside the numbers keeps the width positive when the margins exceed the
        // paper.
        const double minimum = measure.CharWidth('M', 0) + (numbersInText ? layout.NumbersWidth : 0);
        const double right = std::max(paperWidth - rightMargin, left + minimum);

        page.Header.Left = page.Footer.Left = left;
        page.Header.Right = page.Footer.Right = right;
        page.Header.Top = dots(MarginField::Header);
        page.Header.Bottom = page.Header.Top;
        if (!layout.HeaderLineHeights.empty()) page.Header.Bottom += 2 * internal + Sum(layout.HeaderLineHeights);
        page.Footer.Bottom = paperHeight - dots(MarginField::Footer);
        page.Footer.Top = page.Footer.Bottom;
        if (!layout.FooterLineHeights.empty()) page.Footer.Top -= 2 * internal + Sum(layout.FooterLineHeights);
        page.HFText = {left + dots(MarginField::LeftHFTextIndent), 0, right - dots(MarginField::RightHFTextIndent), 0};

        page.Text.Top = dots(MarginField::Top);
        // A tall header pushes the body down, and a tall footer pulls its bottom up, so that they
        // don't overlap.
        if (!layout.HeaderLineHeights.empty()) page.Text.Top = std::max(page.Text.Top, page.Header.Bottom);
        page.Text.Bottom = paperHeight - dots(MarginField::Bottom);
        if (!layout.FooterLineHeights.empty()) page.Text.Bottom = std::min(page.Text.Bottom, page.Footer.Top);
        page.Text.Bottom = std::max(page.Text.Bottom, page.Text.Top + layout.LineHeight);
        page.Text.Left = left + (numbersInText ? layout.NumbersWidth : 0);
        page.Text.Right = right;
        page.NumbersLeft = numbersInText ? left : left - layout.NumbersWidth;
        page.Even = even;
        return page;
    };

    // Page 1 can stand for all pages, since mirroring changes neither the text width nor the
    // height.
    const PrintPage first = frame(1);
    const double width = first.Text.Width();
    // The cast drops a partial row: height 1000 with rows of 300 gives 3. At least 1 is needed, or
    // the paging loop below would never advance.
    const size_t rowsPerPage = std::max<size_t>(static_cast<size_t>(first.Text.Height() / layout.LineHeight), 1);

    std::vector<PrintRow> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const StyledLine line = ExpandTabs(lines[i], settings.TabWidth);
        if (!settings.Options.Wrap) {
            rows.push_back({static_cast<int>(i + 1), true, line});
            continue;
        }
        bool firstRow = true;
        for (auto [from, to] : WrapLine(line, width, measure)) {
            rows.push_back({static_cast<int>(i + 1), firstRow, Slice(line, from, to)});
            firstRow = false;
        }
    }

    size_t next = 0;
    // The body runs once even without rows, so an empty document still gets a page.
    do {
        PrintPage page = frame(static_cast<int>(layout.Pages.size()) + 1);
        const size_t end = std::min(rows.size(), next + rowsPerPage);
        // Rows are moved out, so `rows` must not be read for its contents afterwards; only its
        // size still counts.
        page.Rows.assign(std::make_move_iterator(rows.begin() + long(next)), std::make_move_iterator(rows.begin() + long(end)));
        next = end;
        layout.Pages.push_back(std::move(page));
    } while (next < rows.size());
    return layout;
}

std::vector<int> PrintSequence(const std::vector<int>& pages, int copies, bool collate) {
    std::vector<int> sequence;
    if (collate) {
        for (int copy = 0; copy < copies; ++copy) sequence.insert(sequence.end(), pages.begin(), pages.end());
    } else {
        // A negative count must be clamped before the cast, which would make it huge. Pages 1, 2
        // in two copies give 1 1 2 2 here, and 1 2 1 2 when collated.
        for (int page : pages) sequence.insert(sequence.end(), size_t(std::max(copies, 0)), page);
    }
    return sequence;
}

}  // namespace qelmo

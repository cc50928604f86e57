/*
 * Applies the rules behind the print settings: unit conversion, number texts, header and footer
 * order, macros and zoom steps. Margins stay in millimetres and are converted only in Get and Set,
 * so a change of Units alters no distance. Line numbers order the header and footer items:
 * BoxesOfItems sorts by them and then drops them, and ItemsOfBoxes deals new ones from 1, so gaps
 * close on a round trip. Macros stay in the item texts until ExpandMacros is given a page's
 * values.
 */
#include "qelmo/editor/printsetup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "qelmo/project/handlearray.h"

namespace qelmo {
namespace {

// Millimetres in one unit of each unit system, by row.
constexpr double kMmPerUnit[] = {1.0, 10.0, 25.4, 0.0254};
constexpr const char* kUnitNames[] = {"mm", "cm", "Inches", "Thousandths Of Inches"};
// Both tables are indexed by the enum's value. The check covers their length only, so their order
// must be kept by hand.
static_assert(std::size(kMmPerUnit) == kUnitSystemCount && std::size(kUnitNames) == kUnitSystemCount,
              "a unit system has no row");

constexpr MarginFieldRow kMarginFields[] = {
    {MarginField::Left, "EditLeft", "Left:", 25},
    {MarginField::Right, "EditRight", "Right:", 15},
    {MarginField::Top, "EditTop", "Top:", 25},
    {MarginField::Bottom, "EditBottom", "Bottom:", 25},
    {MarginField::Gutter, "EditGutter", "Gutter", 0},
    {MarginField::Header, "EditHeader", "Header:", 15},
    {MarginField::Footer, "EditFooter", "Footer:", 15},
    {MarginField::LeftHFTextIndent, "EditLeftHFTextIndent", "LeftHFTextIndent:", 2},
    {MarginField::RightHFTextIndent, "EditRightHFTextIndent", "RightHFTextIndent:", 2},
    {MarginField::HFInternalMargin, "EditHFInternalMargin", "HFInternalMargin:", 0.5},
};
// Only the count is checked: a field listed twice would leave another one at 0 mm.
static_assert(std::size(kMarginFields) == kMarginFieldCount, "a margin has no row");

double MmPerUnit(UnitSystem u) {
    const int row = static_cast<int>(u);
    // An unknown unit counts as millimetres, which keeps the index in range and the divisor in Get
    // nonzero.
    return row >= 0 && row < kUnitSystemCount ? kMmPerUnit[size_t(row)] : 1.0;
}

// Only ASCII letters are folded; Windows-1252 bytes above 127 compare as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

}  // namespace

const char* UnitSystemName(UnitSystem units) {
    const int row = static_cast<int>(units);
    return row >= 0 && row < kUnitSystemCount ? kUnitNames[size_t(row)] : "";
}

std::span<const MarginFieldRow> MarginFields() { return kMarginFields; }

PrintMargins::PrintMargins() {
    // Filled by field and not by row, so the table's order doesn't matter here.
    for (const MarginFieldRow& r : kMarginFields) Mm[HandleIndex(r.field)] = r.defaultMm;
}

double PrintMargins::Get(MarginField f) const { return Mm[HandleIndex(f)] / MmPerUnit(Units); }

// 1 set in inches is stored as 25.4; after a switch to centimetres, Get returns 2.54.
void PrintMargins::Set(MarginField f, double value) { Mm[HandleIndex(f)] = value * MmPerUnit(Units); }

std::string FormatMargin(double value, char decimalPoint) {
    // Ten significant digits hide the rounding of a unit conversion (25 mm
    // shown in inches and back gives 25 again).
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    std::string text = buffer;
    if (text == "-0") text = "0";
    std::replace(text.begin(), text.end(), '.', decimalPoint);
    return text;
}

std::optional<double> ParseMargin(std::string_view text, char decimalPoint) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string s(text);
    bool digit = false;
    for (char& c : s) {
        // from_chars reads '.' only, whatever the locale. With ',' as the decimal point "2,5"
        // gives 2.5, while "2.5" is refused.
        if (c == decimalPoint) c = '.';
        else if (c == '.' && decimalPoint != '.') return std::nullopt;
        else if (c >= '0' && c <= '9') digit = true;
        else if (c != '+' && c != '-' && c != 'e' && c != 'E') return std::nullopt;
    }
    if (!digit) return std::nullopt;
    // from_chars accepts a leading minus but no plus.
    if (s[0] == '+') s.erase(0, 1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check refuses texts that are a number only in part, such as "1-2" or "1e".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// ---- Header and footer ----

void HeaderFooter::FixLines() {
    std::stable_sort(Items.begin(), Items.end(),
                     [](const HeaderFooterItem& a, const HeaderFooterItem& b) { return a.LineNumber < b.LineNumber; });
}

std::vector<std::vector<const HeaderFooterItem*>> HeaderFooter::Lines() const {
    // The pointers lead into Items, whose own order stays as it is; they hold only until Items
    // changes.
    std::vector<const HeaderFooterItem*> sorted;
    for (const HeaderFooterItem& item : Items) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const HeaderFooterItem* a, const HeaderFooterItem* b) { return a->LineNumber < b->LineNumber; });
    std::vector<std::vector<const HeaderFooterItem*>> lines;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // A new line starts where the number changes, so numbers 1, 1, 4 give two lines and no
        // blank ones between.
        if (i == 0 || sorted[i]->LineNumber != sorted[i - 1]->LineNumber) lines.emplace_back();
        lines.back().push_back(sorted[i]);
    }
    return lines;
}

HeaderFooterBoxes BoxesOfItems(const HeaderFooter& hf) {
    // Sorting a copy leaves the caller's items in their order.
    HeaderFooter sorted = hf;
    sorted.FixLines();
    HeaderFooterBoxes boxes;
    for (const HeaderFooterItem& item : sorted.Items) {
        // An alignment outside the enum goes to the nearest box instead of past the array.
        const int box = std::clamp(static_cast<int>(item.Alignment), 0, 2);
        boxes[size_t(box)].push_back({item.Text, item.Font});
    }
    return boxes;
}

std::vector<HeaderFooterItem> ItemsOfBoxes(const HeaderFooterBoxes& boxes) {
    std::vector<HeaderFooterItem> items;
    for (int box = 0; box < 3; ++box) {
        int line = 0;
        for (const BoxLine& l : boxes[size_t(box)]) items.push_back({l.Text, l.Font, static_cast<HFAlign>(box), ++line});
    }
    return items;
}

std::string ExpandMacros(std::string_view text, const MacroValues& values) {
    // Matched to kPrintMacros by position: a macro added or moved there needs the same change
    // here.
    const std::array<std::string, kPrintMacros.size()> replacements = {
        std::to_string(values.PageNum), std::to_string(values.PageCount), values.Time, values.Date, values.Title};
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text[i] == '$') {
            for (size_t m = 0; m < kPrintMacros.size(); ++m) {
                const std::string_view macro = kPrintMacros[m];
                if (StartsWithNoCase(text.substr(i), macro)) {
                    out += replacements[m];
                    // Scanning resumes after the macro in the source text, so a title that itself
                    // holds "$DATE$" is printed as it stands.
                    i += macro.size();
                    replaced = true;
                    break;
                }
            }
        }
        // A '$' that starts no macro is copied alone, so "$$DATE$" gives a '$' and then the date.
        if (!replaced) out += text[i++];
    }
    return out;
}

PrintSettings::PrintSettings() {
    // A page names its file at the top and counts the pages at the bottom.
    Header.Items.push_back({"$TITLE$", Header.DefaultFont, HFAlign::Left, 1});
    // The item takes a copy of DefaultFont, so a later change of that font doesn't reach it.
    Footer.Items.push_back({"Page $PAGENUM$ of $PAGECOUNT$", Footer.DefaultFont, HFAlign::Right, 1});
}

// ---- Preview zoom ----

int ZoomAfterClick(ZoomClick button, bool wholePage, int percent) {
    // Repeated left clicks go from whole page to 100, 200 and 400, then stay there.
    if (button == ZoomClick::Left) return wholePage ? 100 : std::min(percent * 2, kZoomMax);
    // The whole-page flag plays no part here: a page shown at 60 % goes to 30, then to 25.
    return std::max(percent / 2, kZoomMin);
}

}  // namespace qelmo

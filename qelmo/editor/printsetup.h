// The settings of a source print job, as the page set-up dialog edits them:
// the ten margins with their unit system, the print options, and the header
// and footer with their items, frames and colours; the macros that a header
// or footer text may hold; the preview's zoom steps. Plain data and rules,
// no Qt. Texts are Windows-1252 bytes.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// ---- Margins ----

// The rows of the unit list, in row order.
enum class UnitSystem : int { Millimeters = 0, Centimeters = 1, Inches = 2, ThousandthsOfInches = 3, Count };
inline constexpr int kUnitSystemCount = int(UnitSystem::Count);
const char* UnitSystemName(UnitSystem units);  // "mm", "cm", "Inches", "Thousandths Of Inches"

// The ten margins in the order the page set-up copies them.
enum class MarginField : int {
    Left, Right, Top, Bottom, Gutter, Header, Footer, LeftHFTextIndent, RightHFTextIndent, HFInternalMargin,
    Count,
};
inline constexpr int kMarginFieldCount = int(MarginField::Count);

struct MarginFieldRow {
    MarginField field;
    const char* control;  // the edit box of the page set-up dialog
    const char* label;
    double defaultMm;
};
std::span<const MarginFieldRow> MarginFields();

// Margins are kept in millimetres and shown in the unit system chosen:
// Header and Footer are the distances of the header's top and the footer's
// bottom from the paper's edge; the text indents move the header and footer
// text in from the left and right margins; the internal margin lies between
// their text and their frame.
struct PrintMargins {
    UnitSystem Units = UnitSystem::Millimeters;
    std::array<double, kMarginFieldCount> Mm{};
    bool MirrorMargins = false;

    PrintMargins();
    double Get(MarginField f) const;          // in `Units`
    void Set(MarginField f, double value);    // in `Units`
    double InMm(MarginField f) const { return Mm[size_t(f)]; }
    bool operator==(const PrintMargins&) const = default;
};

// A margin as the dialog shows it: a decimal number with `decimalPoint`, at
// most ten significant digits, no exponent for sizes a page can have.
std::string FormatMargin(double value, char decimalPoint);
// A margin as typed: a decimal number (blanks around it allowed) that is not
// negative; none for anything else.
std::optional<double> ParseMargin(std::string_view text, char decimalPoint);
inline constexpr const char* kInvalidNumber = "Invalid number!";
// The printer refused the job (a file that cannot be written, a printer gone).
inline constexpr const char* kPrintFailed = "The document could not be printed.";

// ---- Header and footer ----

// A font of a header or footer line: the face, the size in points, the
// styles and the colour (0xRRGGBB).
struct PrintFont {
    std::string Name = "Arial";
    double PointSize = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Colour = 0;
    bool operator==(const PrintFont&) const = default;
};

enum class HFAlign : int { Left = 0, Center = 1, Right = 2 };

struct HeaderFooterItem {
    std::string Text;
    PrintFont Font;
    HFAlign Alignment = HFAlign::Left;
    int LineNumber = 1;  // items with the same number share a printed line
    bool operator==(const HeaderFooterItem&) const = default;
};

enum FrameType : unsigned { ftLine = 1, ftBox = 2, ftShaded = 4 };

struct HeaderFooter {
    std::vector<HeaderFooterItem> Items;
    PrintFont DefaultFont;
    unsigned FrameTypes = 0;
    int LineColor = 0x000000;
    int ShadedColor = 0xC0C0C0;
    bool MirrorPosition = false;  // even pages swap left and right items

    // Puts the items in the order of their line numbers (stable).
    void FixLines();
    // The printed lines: the items of each line number, in order.
    std::vector<std::vector<const HeaderFooterItem*>> Lines() const;
    bool operator==(const HeaderFooter&) const = default;
};

// The three boxes of a header or footer in the page set-up dialog (left,
// centre, right), each a list of lines with their fonts.
struct BoxLine {
    std::string Text;
    PrintFont Font;
    bool operator==(const BoxLine&) const = default;
};
using HeaderFooterBoxes = std::array<std::vector<BoxLine>, 3>;

// The items in line order, each appended to the box of its alignment.
HeaderFooterBoxes BoxesOfItems(const HeaderFooter& hf);
// The lines of the left, centre and right boxes in that order, each an item
// of its box's alignment numbered by its line in the box (from 1).
std::vector<HeaderFooterItem> ItemsOfBoxes(const HeaderFooterBoxes& boxes);

// The macros of header and footer texts, expanded when a page is printed.
struct MacroValues {
    int PageNum = 1;
    int PageCount = 1;
    std::string Time;
    std::string Date;
    std::string Title;
};
// The macro names, in the order of the page set-up's commands.
inline constexpr std::array<const char*, 5> kPrintMacros = {"$PAGENUM$", "$PAGECOUNT$", "$TIME$", "$DATE$",
                                                            "$TITLE$"};
// Replaces every macro (in any letter case) by its value.
std::string ExpandMacros(std::string_view text, const MacroValues& values);

// ---- The job's settings ----

struct PrintOptions {
    bool LineNumbers = false;
    bool LineNumbersInMargin = false;
    bool Highlight = true;  // the highlighter's font styles
    bool Colors = false;    // and its colours
    bool Wrap = true;
    bool operator==(const PrintOptions&) const = default;
};

struct PrintSettings {
    PrintMargins Margins;
    PrintOptions Options;
    HeaderFooter Header;
    HeaderFooter Footer;
    int TabWidth = 8;
    PrintSettings();
    bool operator==(const PrintSettings&) const = default;
};

// ---- Preview zoom ----

// The zoom menu: "Whole page" (-1), "Page width" (-2), then per cent.
struct ZoomChoice {
    const char* caption;
    int tag;
};
inline constexpr int kZoomWholePage = -1;
inline constexpr int kZoomPageWidth = -2;
inline constexpr std::array<ZoomChoice, 7> kZoomChoices = {{
    {"Whole page", kZoomWholePage}, {"Page width", kZoomPageWidth}, {"25%", 25}, {"50%", 50},
    {"100%", 100}, {"200%", 200}, {"400%", 400},
}};
inline constexpr int kZoomMin = 25;
inline constexpr int kZoomMax = 400;

enum class ZoomClick { Left, Right, Middle };
// The scale after a click on the preview: left gives 100 % from the whole
// page, else doubles up to 400 %; right and middle halve down to 25 %.
// `percent` is the scale shown now.
int ZoomAfterClick(ZoomClick button, bool wholePage, int percent);

}  // namespace qelmo

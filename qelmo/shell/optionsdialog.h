// Tools > Options as plain values: a field for each control that carries a
// setting, the copy from the options (and the main window's `CompilerType`)
// into them, the check and the copy back in their fixed order, the font
// list's filter and selection, the colour grid, the margin-colour list and
// the colour-scheme files (.fdc). The form (`TOptionsForm`) shows these
// values and reads them back; everything here runs without a display.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qelmo/shell/options.h"

namespace qelmo {

// The pages, in tab order.
enum class OptionsPage : int { Preferences, EditorOptions, Compilers, Colours, Style, Monitor, Count };
inline constexpr int kOptionsPageCount = int(OptionsPage::Count);
const char* OptionsPageName(OptionsPage page);  // "Preferences" ... "Monitor"

enum OptionControlFlags : unsigned {
    kOptHidden = 1,    // takes part in the copying, never visible
    kOptDisabled = 2,  // shown but always off
};

// The check boxes, each with the flag of the options it carries.
struct OptionCheckRow {
    const char* control;
    const char* caption;
    const char* label;  // a second line beside the box ("" none)
    OptionsPage page;
    bool TVeskOptions::*field;
    unsigned flags;
};
std::span<const OptionCheckRow> OptionChecks();

// The buttons of a radio group; `value` is what the row stands for.
struct OptionRadioRow {
    const char* control;
    const char* caption;
    int value;
    unsigned flags;
};
// "Show Compiler Output on:" All, Errors, None (hidden).
std::span<const OptionRadioRow> CompilerOutputButtons();
// "CLP clock:" 9, 18, 33 MHz (33 hidden).
std::span<const OptionRadioRow> ClockButtons();
// " RAM MEMORY " 32, 64, 128 KB and the other size (value 0) typed beside it.
std::span<const OptionRadioRow> RamButtons();
// "MS-DOS Windows on exit:" Close, Stay open.
std::span<const OptionRadioRow> DosWindowButtons();

// The Monitor page's lists. The ports are device paths; the port box also
// takes a path typed in.
std::span<const char* const> CommPortRows();
std::span<const char* const> BaudRateRows();
std::span<const char* const> PlcIdRows();

// The controller number, port and baud rate the monitor uses: the texts
// chosen in Options, or, where none has been chosen yet (a first start),
// the texts of the rows the Monitor page shows selected.
struct MonitorChoices {
    std::string PlcId;
    std::string CommPort;
    std::string CommBaud;
};
MonitorChoices MonitorChoicesOf(const TVeskOptions& o);

// ---- Fonts ----

// A font family as the system lists it.
struct FontFamily {
    std::string Name;
    bool FixedPitch = false;
    int Charset = 0;
};
// A row of the font list: "Default" first, then the faces.
struct FontRow {
    std::string Name;
    int Charset = 0;
};
inline constexpr int kMaxFontRows = 1000;
inline constexpr const char* kDefaultFontRow = "Default";
// The font rows: "Default", then each fixed-pitch family whose name is not
// empty, holds neither "@" nor "_" and differs from the face added before it,
// while the list holds fewer than 1000 rows.
std::vector<FontRow> FilterFontFamilies(const std::vector<FontFamily>& families);

struct FontSelection {
    int Row = 0;
    std::string SizeText = "10";
};
// `SelectFont`: the first row named `face` without regard to case ("Default"
// when none is, or the face is empty), with the size as text.
FontSelection SelectFont(const std::vector<FontRow>& rows, const std::string& face, int size);

struct FontChoice {
    std::string Name;  // "" for the default font
    int Size = 10;
    int Charset = 0;
};
// `ReadFontSelection`: the face and character set of the row (none for row 0
// or no row), and the size typed, 10 when it is not a size a font can have.
FontChoice ReadFontSelection(const std::vector<FontRow>& rows, int row, std::string_view sizeText);

// ---- Colours ----

// The colour grid: black, maroon, green, olive, navy, purple, teal, silver,
// gray, red, lime, yellow, blue, fuchsia, aqua, white (8 x 2 cells).
inline constexpr std::array<ColorRef, 16> kGridColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
// The cell of a colour; none for a colour outside the grid.
std::optional<int> GridCellOf(ColorRef colour);

// The margin-colour list: row 0 the custom colour, rows 1 to 25 system
// colours (0x80000000 plus the system colour index).
struct MarginColourRow {
    const char* text;
    int systemIndex;  // -1 for the custom row
};
inline constexpr int kMarginColourRows = 26;
std::span<const MarginColourRow> MarginColourList();
ColorRef SystemColour(int index);
// The colour of a row; row 0 is `custom`.
ColorRef MarginRowColour(int row, ColorRef custom);
// `SyncMarginColourList`: the first of rows 1 to 25 with that colour, else 0.
int MarginRowOf(ColorRef gutter);

// ---- Colour-scheme files ----

inline constexpr const char* kSchemeFileFilter = "Colours (*.fdc)|*.fdc";
inline constexpr const char* kSchemeFileExtension = "fdc";
// A file read over a scheme: its first bytes (at most 80) replace those of
// the record; a shorter file leaves the rest as it was.
ColourScheme ImportScheme(const ColourScheme& current, std::string_view bytes);
// Reads at most 80 bytes of `path` over `scheme`; false with `error` when
// the file cannot be read (the scheme is then unchanged).
bool ReadSchemeFile(const std::string& path, ColourScheme& scheme, std::string& error);
// Writes the 80-byte record; false with `error` (and no file) when it fails.
bool WriteSchemeFile(const std::string& path, const ColourScheme& scheme, std::string& error);

// ---- The dialog's values ----

struct OptionsValues {
    std::vector<bool> Checks;  // by row of OptionChecks()
    int CompilerOutputRow = 0;
    std::string TabSizeEdit;
    // Compilers page.
    std::vector<std::string> CompilerRows;  // ComboBox6
    int CompilerRow = -1;
    std::string Qv520SwitchEdit;
    std::string Qv410SwitchEdit;
    int ClockRow = 0;
    int RamRow = 0;
    std::string edOtherRAM;
    int DosWindowRow = 0;
    // Colours and Style pages.
    ColourScheme Scheme;
    int MarginWidthSE = 12;
    std::vector<FontRow> FontRows;
    FontSelection Font;
    // Monitor page: the port as typed or chosen, the rows of the other two.
    std::string CommPort;
    int BaudRateRow = -1;
    int PlcIdRow = -1;
};

inline constexpr int kMarginWidthMax = 100;
inline constexpr int kOtherRamMaxLength = 3;

// The Options dialog's values from the options, copying in (the font rows are those `FilterFontFamilies` gives).
OptionsValues CopyOptionsIn(const TVeskOptions& options, int compilerType, std::vector<FontRow> fontRows);

// A value the copy-out cannot take, with the control that holds it.
struct OptionsProblem {
    std::string text;
    std::string control;
};
inline constexpr const char* kOptionsCaption = "Options";
// Checks the values before anything is copied: the other RAM size must be a
// whole number (it is copied whichever RAM button is chosen) and the three
// monitor lists must have a choice.
std::optional<OptionsProblem> CheckOptionsValues(const OptionsValues& values);

// What the main window does after the copy.
struct OptionsApplied {
    bool codeTitleChanged = false;  // the Code window refreshes its captions
    bool rebuildTree = false;       // the header flags changed: the project tree is built again
};
// Copying out, in the fixed order, after `CheckOptionsValues` found nothing
// (it returns the problem instead, with nothing copied, when it does).
std::optional<OptionsProblem> CopyOptionsOut(const OptionsValues& values, TVeskOptions& options, int& compilerType,
                                             OptionsApplied& applied);

// A whole number in decimal (an optional sign, then digits); none otherwise.
std::optional<int> WholeNumber(std::string_view text);

}  // namespace qelmo

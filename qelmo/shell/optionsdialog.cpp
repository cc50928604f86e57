/*
 * Keeps the tables of the options controls and carries settings between the options and the
 * dialog's plain values. CopyOptionsIn turns stored settings into rows, texts and flags;
 * CopyOptionsOut runs CheckOptionsValues first, writes everything back only if that finds no
 * problem, and reports what the caller has to refresh. Many values travel as row numbers, so the
 * order of the tables is part of the agreement between the two directions. The font, margin-colour
 * and scheme helpers work on their arguments alone, apart from the two that read and write scheme
 * files.
 */
#include "qelmo/shell/optionsdialog.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

using P = OptionsPage;

constexpr const char* kPageNames[] = {"Preferences", "Editor Options", "Compilers", "Colours", "Style", "Monitor"};
static_assert(std::size(kPageNames) == kOptionsPageCount, "an options page has no name");

// A row's position here is its position in OptionsValues::Checks, and both copies walk the two in
// step, so a new row needs no further copying code. Hidden and disabled rows are copied like the
// others.
const OptionCheckRow kChecks[] = {
    {"SplashScreenCB", "Show Splash Screen", "", P::Preferences, &TVeskOptions::SplashScreen, 0},
    {"CodeTitleCB", "Show Filename in Code Window", "", P::Preferences, &TVeskOptions::CodeWindowTitle, 0},
    {"CtrlTabCB", "Ctrl+Tab switches", "between files", P::Preferences, &TVeskOptions::CtrlTabSwitch, 0},
    {"RememberStuffCB", "Remember toolbar, project", "manager etc. on/off on exit", P::Preferences,
     &TVeskOptions::RememberStuff, 0},
    {"ProjManHintsCB", "Do Not Show Proj Manager Hints", "", P::Preferences, &TVeskOptions::NoShowProjManHints, 0},
    {"BuildLogoCB", "Show Logo On Build", "", P::Preferences, &TVeskOptions::BuildLogo, 0},
    {"HideFindBoxCB", "Hide Find box on search", "", P::Preferences, &TVeskOptions::HideFindBox, 0},
    {"WrapSearchCB", "Wrap Searches", "", P::Preferences, &TVeskOptions::WrapSearches, 0},
    {"CategorizeHeadersCB", "Categorize header files in", "", P::Preferences, &TVeskOptions::CategorizeHeaders,
     kOptHidden},
    {"HideStdHeadersCB", "Hide Standard Headers", "", P::Preferences, &TVeskOptions::HideStdHeaders, kOptHidden},
    {"SmartTabCB", "Smart Tabs", "", P::EditorOptions, &TVeskOptions::SmartTabs, 0},
    {"AutoIndentCB", "Auto Indent", "", P::EditorOptions, &TVeskOptions::AutoIndent, 0},
    {"ScrollEOLCB", "Scroll Past End of Line", "", P::EditorOptions, &TVeskOptions::ScrollPastEOL, 0},
    {"MagicHomeKeyCB", "\"Magic\" Home Key", "", P::EditorOptions, &TVeskOptions::MagicHomeKey, 0},
    {"GroupUndoCB", "Group Undo", "", P::EditorOptions, &TVeskOptions::GroupUndo, 0},
    {"HideScrollbarsCB", "Hide Scrollbars", "", P::EditorOptions, &TVeskOptions::HideScrollbars, 0},
    {"ShowSpecialCharsCB", "Show Special Characters", "", P::EditorOptions, &TVeskOptions::ShowSpecialChars, 0},
    {"SmartTabDeleteCB", "Smart Tab Delete", "", P::EditorOptions, &TVeskOptions::SmartTabDelete, 0},
    {"TabIndentCB", "Tab Indent", "", P::EditorOptions, &TVeskOptions::TabIndent, 0},
    {"TabsToSpacesCB", "Tabs To Spaces", "", P::EditorOptions, &TVeskOptions::TabsToSpaces, 0},
    {"TrimTrailingSpacesCB", "Trim Trailing Spaces", "", P::EditorOptions, &TVeskOptions::TrimTrailingSpaces, 0},
    {"KeepXPosCB", "Keep X Cursor Position", "", P::EditorOptions, &TVeskOptions::KeepXPos, 0},
    {"cbOtherPar", "", "", P::Compilers, &TVeskOptions::OtherPar, 0},
    {"cbMenosW", "Warning Undeclared Variables (-W)", "", P::Compilers, &TVeskOptions::MenosW, 0},
    {"cbMenosM", "List Size of Modules (-M)", "", P::Compilers, &TVeskOptions::MenosM, 0},
    {"cbMenosL", "List Files (-L)", "", P::Compilers, &TVeskOptions::MenosL, 0},
    {"MarginVisibleCB", "Margin Visible", "", P::Style, &TVeskOptions::MarginVisible, 0},
    {"ShowLineNumbersCB", "Show Line Numbers", "", P::Style, &TVeskOptions::MarginLineNumbers, 0},
    {"ShowMarginBevelCB", "Show Bevel", "", P::Style, &TVeskOptions::MarginBevel, kOptDisabled},
};

// The copies use the row numbers 0, 1 and 2 of this group directly and do not look at the value
// column, so reordering the rows means changing both copies.
constexpr OptionRadioRow kOutputButtons[] = {
    {"ShowCompOutputWRB", "All", 0, 0},
    {"ShowCompOutputERB", "Errors", 1, 0},
    {"ShowCompOutputNRB", "None", 2, kOptHidden},
};
constexpr OptionRadioRow kClockButtons[] = {
    {"rb9MHz", "9 MHz", 9, 0},
    {"rb18MHz", "18 MHz", 18, 0},
    {"rb33MHz", "33 MHz", 33, kOptHidden},
};
// The value 0 marks the row whose size is typed in the box. It has to stay at index 3, the row
// CopyOptionsIn falls back to for a size that is no preset.
constexpr OptionRadioRow kRamButtons[] = {
    {"rb32KB", "32 KB", 32, 0},
    {"rb64KB", "64 KB", 64, 0},
    {"rb128KB", "128 KB", 128, 0},
    {"rbOtherRam", "", 0, 0},
};
constexpr OptionRadioRow kDosButtons[] = {
    {"rbClose", "Close", 0, 0},
    {"rbOpen", "Stay open", 1, 0},
};

// The serial ports where a controller's cable is usually found: the
// built-in ports and the USB adapters.
constexpr const char* kCommPorts[] = {
    "/dev/ttyS0",   "/dev/ttyS1",   "/dev/ttyS2",   "/dev/ttyS3",   "/dev/ttyUSB0",
    "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3", "/dev/ttyACM0",
};
// The options keep the chosen row number as well as the text, and CopyOptionsIn selects by the
// number alone. A rate inserted before the end would therefore shift choices already stored; the
// same holds for the PLC IDs.
constexpr const char* kBaudRates[] = {"9600", "19200", "38400", "57600", "115200"};
constexpr const char* kPlcIds[] = {"1", "2", "3", "4", "5"};

constexpr MarginColourRow kMarginColours[] = {
    {"Custom", -1},          {"COLOR_BTNFACE", 15},   {"3DHIGHLIGHT ", 22},   {"BTNHIGHLIGHT", 20},
    {"3DSHADOW", 21},        {"BTNSHADOW", 16},       {"ACTIVEBORDER", 10},   {"ACTIVECAPTION", 2},
    {"APPWORKSPACE", 12},    {"BACKGROUND", 1},       {"BTNTEXT", 18},        {"CAPTIONTEXT", 9},
    {"GRAYTEXT", 17},        {"HIGHLIGHT", 13},       {"HIGHLIGHTTEXT", 14},  {"INACTIVEBORDER", 11},
    {"INACTIVECAPTION", 3},  {"INACTIVECAPTIONTEXT", 19}, {"INFOBK", 24},     {"INFOTEXT", 23},
    {"MENU", 4},             {"MENUTEXT", 7},         {"SCROLLBAR", 0},       {"WINDOW", 5},
    {"WINDOWFRAME", 6},      {"WINDOWTEXT", 8},
};
static_assert(std::size(kMarginColours) == kMarginColourRows);

// Sizes a tab and an editor font can have; others take the defaults.
constexpr int kDefaultTabSize = 3;
constexpr int kMaxTabSize = 64;
constexpr int kDefaultFontSize = 10;
constexpr int kMaxFontSize = 400;

// The row of `row` when it is a row of `rows`, else none (-1).
int RowIn(int row, size_t rows) { return row >= 0 && size_t(row) < rows ? row : -1; }

// Gives the first row that carries `value`, or `otherwise` when none does. With the clock buttons,
// 18 gives row 1, while 12 gives the fallback.
template <size_t N>
int RadioRowOf(const OptionRadioRow (&rows)[N], int value, int otherwise) {
    for (size_t i = 0; i < N; ++i)
        if (rows[i].value == value) return int(i);
    return otherwise;
}

// Takes neither a sign nor an empty text, so callers that allow a sign must strip it first.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const char* OptionsPageName(OptionsPage page) {
    const int i = static_cast<int>(page);
    return i >= 0 && i < kOptionsPageCount ? kPageNames[size_t(i)] : "";
}

// These spans view tables with static storage, so a caller may keep them for the program's life.
std::span<const OptionCheckRow> OptionChecks() { return kChecks; }
std::span<const OptionRadioRow> CompilerOutputButtons() { return kOutputButtons; }
std::span<const OptionRadioRow> ClockButtons() { return kClockButtons; }
std::span<const OptionRadioRow> RamButtons() { return kRamButtons; }
std::span<const OptionRadioRow> DosWindowButtons() { return kDosButtons; }
std::span<const char* const> CommPortRows() { return kCommPorts; }
std::span<const char* const> BaudRateRows() { return kBaudRates; }
std::span<const char* const> PlcIdRows() { return kPlcIds; }

// A stored text wins over its row number; the row counts only while the text is empty. Freshly
// made options have empty texts and row 1 for each list, which gives "2", "/dev/ttyS1" and
// "19200". An empty text with a row outside its list gives an empty string.
MonitorChoices MonitorChoicesOf(const TVeskOptions& o) {
    auto choice = [](const std::string& text, int row, std::span<const char* const> rows) {
        if (!text.empty()) return text;
        return RowIn(row, rows.size()) >= 0 ? std::string(rows[size_t(row)]) : std::string();
    };
    return {choice(o.Plc_ID, o.idx_PlcID, kPlcIds), choice(o.CommPort, o.idx_CommPort, kCommPorts),
            choice(o.CommBaud, o.idx_CommBaud, kBaudRates)};
}

std::optional<int> WholeNumber(std::string_view text) {
    // The plus sign is dropped here because from_chars accepts only a minus.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    const bool negative = !text.empty() && text[0] == '-';
    if (!AllDigits(negative ? text.substr(1) : text)) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone do not make the number fit: "2147483648" is too large for a 32-bit int,
    // from_chars reports that in `ec`, and the result is none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// ---- Fonts ----

std::vector<FontRow> FilterFontFamilies(const std::vector<FontFamily>& families) {
    std::vector<FontRow> rows = {{kDefaultFontRow, 0}};
    std::string last;
    for (const FontFamily& f : families) {
        // Only the face accepted last is compared, so repeats are dropped when no other accepted
        // face stands between them. Skipped families leave `last` alone: "Mono", "@Mono", "Mono"
        // gives one row, but "Mono", "Fixed", "Mono" gives three.
        if (!f.FixedPitch || f.Name.empty() || f.Name.find_first_of("@_") != std::string::npos || f.Name == last)
            continue;
        if (rows.size() < kMaxFontRows) rows.push_back({f.Name, f.Charset});
        last = f.Name;
    }
    return rows;
}

FontSelection SelectFont(const std::vector<FontRow>& rows, const std::string& face, int size) {
    FontSelection s;
    // The size shows as stored whatever the face: the default face takes it too.
    s.SizeText = std::to_string(size);
    if (face.empty()) return s;
    // The search starts at 1 because row 0 stands for the default font and is no face name. A face
    // missing from the list leaves row 0 selected, and ReadFontSelection turns that row into an
    // empty name.
    for (size_t i = 1; i < rows.size(); ++i)
        if (EqualNoCase(rows[i].Name, face)) {
            s.Row = int(i);
            break;
        }
    return s;
}

FontChoice ReadFontSelection(const std::vector<FontRow>& rows, int row, std::string_view sizeText) {
    FontChoice c;
    if (row >= 1 && size_t(row) < rows.size()) {
        c.Name = rows[size_t(row)].Name;
        c.Charset = rows[size_t(row)].Charset;
    }
    const auto size = WholeNumber(sizeText);
    // Sizes from 1 to 400 are taken as typed; "0", "401" and "abc" all become 10.
    c.Size = size && *size >= 1 && *size <= kMaxFontSize ? *size : kDefaultFontSize;
    return c;
}

// ---- Colours ----

std::optional<int> GridCellOf(ColorRef colour) {
    // The match is exact, so a system colour such as 0x80000004 has no cell even if it looks the
    // same on screen as a grid colour.
    for (size_t i = 0; i < kGridColours.size(); ++i)
        if (kGridColours[i] == colour) return int(i);
    return std::nullopt;
}

std::span<const MarginColourRow> MarginColourList() { return kMarginColours; }

ColorRef SystemColour(int index) { return 0x80000000u + static_cast<ColorRef>(index); }

ColorRef MarginRowColour(int row, ColorRef custom) {
    // Row 0 must return before the table is read: its index of -1 is a marker, not a system
    // colour.
    if (row <= 0 || row >= kMarginColourRows) return custom;
    return SystemColour(kMarginColours[row].systemIndex);
}

int MarginRowOf(ColorRef gutter) {
    // Row 0 is left out because it matches whatever custom colour is passed; the 0 passed here is
    // never returned for rows 1 to 25. The gutter 0x80000004 gives row 20, "MENU", while the
    // default 0xE9E9BE gives 0, the custom row.
    for (int row = 1; row < kMarginColourRows; ++row)
        if (MarginRowColour(row, 0) == gutter) return row;
    return 0;
}

// ---- Colour-scheme files ----

ColourScheme ImportScheme(const ColourScheme& current, std::string_view bytes) {
    // The file's bytes are laid over the current scheme's own record, so the length stays 80 and
    // FromRecord accepts it. A file of 42 bytes replaces the ten colours and the first two bold
    // flags and leaves the rest.
    std::string record = current.ToRecord();
    const size_t n = std::min(bytes.size(), record.size());
    record.replace(0, n, bytes.substr(0, n));
    ColourScheme scheme = current;
    scheme.FromRecord(record);
    return scheme;
}

bool ReadSchemeFile(const std::string& path, ColourScheme& scheme, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open file \"" + path + "\".";
        return false;
    }
    std::string bytes(ColourScheme::kRecordSize, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than the record sets the end and fail bits but not the bad bit, so it is no
    // error here. The byte count then trims the buffer, which keeps the padding zeros from
    // overwriting the scheme; an empty file changes nothing.
    if (in.bad()) {
        error = "Cannot read file \"" + path + "\".";
        return false;
    }
    bytes.resize(size_t(in.gcount()));
    scheme = ImportScheme(scheme, bytes);
    return true;
}

bool WriteSchemeFile(const std::string& path, const ColourScheme& scheme, std::string& error) {
    std::string why;
    if (platform::text::writeFileAtomic(path, scheme.ToRecord(), why)) return true;
    error = "Cannot create file \"" + path + "\". " + why;
    return false;
}

// ---- Copying ----

OptionsValues CopyOptionsIn(const TVeskOptions& o, int compilerType, std::vector<FontRow> fontRows) {
    OptionsValues v;
    // 1. The compiler list and the compiler in use.
    for (const CompilerLine& c : o.Compilers) v.CompilerRows.push_back(c.Name);
    // A compiler number outside the list becomes -1, no selection, and CopyOptionsOut hands back
    // -1 if the user picks none.
    v.CompilerRow = RowIn(compilerType, v.CompilerRows.size());
    // 2. The check boxes and the edit boxes.
    for (const OptionCheckRow& r : kChecks) v.Checks.push_back(o.*r.field);
    v.TabSizeEdit = std::to_string(o.TabSize);
    // A stored width of 150 shows as 100, and OK then stores 100.
    v.MarginWidthSE = std::clamp(o.MarginWidth, 0, kMarginWidthMax);
    v.Qv520SwitchEdit = o.ExtraQv520Switches;
    v.Qv410SwitchEdit = o.ExtraQv410Switches;
    v.edOtherRAM = o.OtherRam.substr(0, kOtherRamMaxLength);
    // 3. The radio groups.
    v.CompilerOutputRow = o.ShowCompilerOutputW ? 0 : o.ShowCompilerOutputE ? 1 : 2;
    // A clock that no button has selects the first, 9 MHz. A RAM size that is no preset selects
    // the row for the other size instead.
    v.ClockRow = RadioRowOf(kClockButtons, o.ClpMHz, 0);
    v.RamRow = RadioRowOf(kRamButtons, o.RamMem, 3);
    v.DosWindowRow = o.MSDOSStayOpen ? 1 : 0;
    // 4. The colour scheme and the font.
    v.Scheme = o.Colours;
    // The rows are moved before the selection is made, so SelectFont must read them from `v`; the
    // parameter no longer holds them.
    v.FontRows = std::move(fontRows);
    v.Font = SelectFont(v.FontRows, o.FontName, o.FontSize);
    // 5. The monitor's lists. A port typed in before is shown as typed.
    v.BaudRateRow = RowIn(o.idx_CommBaud, std::size(kBaudRates));
    v.PlcIdRow = RowIn(o.idx_PlcID, std::size(kPlcIds));
    const int portRow = RowIn(o.idx_CommPort, std::size(kCommPorts));
    v.CommPort = o.CommPort;
    // The row supplies the port only if the text is empty or already agrees with it. A stored
    // "/dev/ttyS9" beside row 1 therefore stays "/dev/ttyS9", while an empty text beside row 1
    // shows "/dev/ttyS1".
    if (portRow >= 0 && (o.CommPort.empty() || o.CommPort == kCommPorts[portRow])) v.CommPort = kCommPorts[portRow];
    return v;
}

namespace {

// The other RAM size as it is stored: an empty box beside a chosen preset
// size is the "0" a first start stores (the box may be empty in settings
// saved before), so that it does not stop OK; with the other size chosen the
// box must hold the size.
std::string OtherRamText(const OptionsValues& v) {
    // The clamp treats a group with no selection, -1, as its first button, the same way
    // CopyOptionsOut does, so the check and the copy agree on the chosen size.
    const bool otherChosen = kRamButtons[std::clamp(v.RamRow, 0, int(std::size(kRamButtons)) - 1)].value == 0;
    return v.edOtherRAM.empty() && !otherChosen ? "0" : v.edOtherRAM;
}

}  // namespace

std::optional<OptionsProblem> CheckOptionsValues(const OptionsValues& v) {
    // An empty box passes with 32 KB chosen, since it reads as "0", but fails with the other size
    // chosen. A sign fails in both cases.
    if (!AllDigits(OtherRamText(v)))
        return OptionsProblem{"RAM MEMORY: \"" + v.edOtherRAM + "\" is not a whole number of KB.", "edOtherRAM"};
    if (v.CommPort.empty()) return OptionsProblem{"Monitor: choose the Comm Port.", "ComboComm"};
    if (RowIn(v.BaudRateRow, std::size(kBaudRates)) < 0)
        return OptionsProblem{"Monitor: choose the Baud Rate.", "ComboRate"};
    if (RowIn(v.PlcIdRow, std::size(kPlcIds)) < 0) return OptionsProblem{"Monitor: choose the PLC ID.", "ComboID"};
    return std::nullopt;
}

std::optional<OptionsProblem> CopyOptionsOut(const OptionsValues& v, TVeskOptions& o, int& compilerType,
                                             OptionsApplied& applied) {
    if (auto problem = CheckOptionsValues(v)) return problem;
    // The old flags are taken before the check-box loop overwrites them; read after it, they would
    // equal the new ones and no change would be reported.
    const bool titleBefore = o.CodeWindowTitle;
    const bool categorizeBefore = o.CategorizeHeaders, hideHeadersBefore = o.HideStdHeaders;

    // 1. The monitor's choices (and with steps 2, 3 and 7 the check boxes).
    for (size_t i = 0; i < std::size(kChecks) && i < v.Checks.size(); ++i) o.*kChecks[i].field = v.Checks[i];
    o.idx_PlcID = v.PlcIdRow;
    o.idx_CommBaud = v.BaudRateRow;
    // A typed port that is not in the list keeps the row at -1, and its text alone identifies it.
    // "/dev/ttyUSB0" gives row 4.
    o.idx_CommPort = -1;
    for (size_t i = 0; i < std::size(kCommPorts); ++i)
        if (v.CommPort == kCommPorts[i]) o.idx_CommPort = int(i);
    // The check above has refused rows outside the lists, so this index and the baud rate's need
    // no test of their own.
    o.Plc_ID = kPlcIds[v.PlcIdRow];
    o.CommPort = v.CommPort;
    o.CommBaud = kBaudRates[v.BaudRateRow];
    // 2. The tab size.
    const auto tab = WholeNumber(v.TabSizeEdit);
    // Texts such as "0", "65" or "x" do not stop the copy; they store a tab size of 3.
    o.TabSize = tab && *tab >= 1 && *tab <= kMaxTabSize ? *tab : kDefaultTabSize;
    // 3. The margin.
    o.MarginWidth = std::clamp(v.MarginWidthSE, 0, kMarginWidthMax);
    applied.codeTitleChanged = o.CodeWindowTitle != titleBefore;
    // 4. When the output panel shows.
    o.ShowCompilerOutputW = v.CompilerOutputRow == 0;
    // Row 2 leaves both flags false, which CopyOptionsIn reads back as row 2.
    o.ShowCompilerOutputE = v.CompilerOutputRow == 1;
    // 5. The compilers' parameters.
    o.ExtraQv520Switches = v.Qv520SwitchEdit;
    o.ExtraQv410Switches = v.Qv410SwitchEdit;
    // 6. Clock, console window, RAM.
    o.ClpMHz = kClockButtons[std::clamp(v.ClockRow, 0, int(std::size(kClockButtons)) - 1)].value;
    o.MSDOSStayOpen = v.DosWindowRow == 1;
    const int otherRam = *WholeNumber(OtherRamText(v));
    const int ramRow = std::clamp(v.RamRow, 0, int(std::size(kRamButtons)) - 1);
    // The preset decides the size in use, but the typed one is kept as well: 64 KB chosen with
    // "96" in the box stores 64 in RamMem and "96" in OtherRam. With the other size chosen, RamMem
    // is 96 too.
    o.RamMem = kRamButtons[ramRow].value != 0 ? kRamButtons[ramRow].value : otherRam;
    // Writing the number back drops leading zeros, so "064" is stored as "64".
    o.OtherRam = std::to_string(otherRam);
    // 7. The header flags rebuild the project tree when they changed.
    applied.rebuildTree = o.CategorizeHeaders != categorizeBefore || o.HideStdHeaders != hideHeadersBefore;
    // 8. The font.
    const FontChoice font = ReadFontSelection(v.FontRows, v.Font.Row, v.Font.SizeText);
    // Name, size and character set come from one reading of the row, so the stored character set
    // belongs to the stored face.
    o.FontName = font.Name;
    o.FontSize = font.Size;
    o.FontCharset = font.Charset;
    // 9. The colour scheme.
    o.Colours = v.Scheme;
    // 10. The compiler in use.
    compilerType = RowIn(v.CompilerRow, v.CompilerRows.size());
    return std::nullopt;
}

}  // namespace qelmo

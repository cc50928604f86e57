// The Options dialog's values without a display: the copy in and out with
// their conversions, the check that stops a copy before anything changes,
// the font list, the colour grid, the margin colours and the .fdc files.
#include "qelmo/shell/optionsdialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

using namespace qelmo;

namespace {

// The values of `options` after a trip through the dialog with `edit` applied.
struct Trip {
    // Starts as the options passed in. CopyOptionsOut then writes into this copy, so after a
    // refused copy it must still equal the input.
    TVeskOptions options;
    int compilerType = 0;
    OptionsApplied applied;
    // Empty when the copy out went through. Otherwise it names the control whose value could not
    // be taken.
    std::optional<OptionsProblem> problem;
};
// `edit` stands in for the user: it runs after the copy in and before the copy out, so a test can
// check what the dialog shows as well as change it. An empty `edit` is skipped, which amounts to
// pressing OK at once.
Trip RoundTrip(TVeskOptions options, int compilerType, const std::function<void(OptionsValues&)>& edit = {}) {
    // The font list is fixed here: row 0 is the default font and row 1 is Mono with charset 3.
    // Tests that set Font.Row or expect a charset depend on these two rows.
    OptionsValues v = CopyOptionsIn(options, compilerType, {{kDefaultFontRow, 0}, {"Mono", 3}});
    if (edit) edit(v);
    Trip t{options, compilerType, {}, {}};
    t.problem = CopyOptionsOut(v, t.options, t.compilerType, t.applied);
    return t;
}

// A base that the copy out accepts as it stands, so a test needs to set just the value it is
// about. The monitor lists point at row 0, unlike the first start, which uses row 1.
TVeskOptions Configured() {
    TVeskOptions o;
    o.idx_CommBaud = 0;
    o.idx_PlcID = 0;
    o.idx_CommPort = 0;
    o.OtherRam = "0";
    o.Compilers = {{"QV-Ladder", {1, "/opt/", "qvladder"}}, {"QV410", {0, "/opt/qv410/", "qv410.exe"}}};
    return o;
}

TEST(OptionsCopy, UntouchedValuesComeBackAsTheyWent) {
    TVeskOptions o = Configured();
    o.FontName = "mono";  // other letter case than the installed face
    o.FontSize = 14;
    o.FontCharset = 3;
    // The byte E9 is not valid UTF-8 on its own. The switches must come back byte for byte,
    // without a change of encoding on the way.
    o.ExtraQv520Switches = "-z \xE9";
    o.CommPort = "/dev/ttyS0";
    o.Plc_ID = "1";
    o.CommBaud = "9600";
    o.Colours.Colour[4] = 0x123456;
    const Trip t = RoundTrip(o, 1);
    // Stops here on a refusal, because the comparisons below would then look at options that were
    // never written.
    ASSERT_FALSE(t.problem);
    o.FontName = "Mono";
    EXPECT_EQ(t.compilerType, 1);
    // The stored face takes the spelling of the matching list row, not the one it had before.
    EXPECT_EQ(t.options.FontName, "Mono");
    EXPECT_EQ(t.options.FontSize, 14);
    EXPECT_EQ(t.options.Colours, o.Colours);
    EXPECT_EQ(t.options.ExtraQv520Switches, o.ExtraQv520Switches);
    // Walks the table that ties each check box to its option field, so a new row in that table is
    // covered without a change here. The control name tells which box failed.
    for (const OptionCheckRow& r : OptionChecks()) EXPECT_EQ(t.options.*r.field, o.*r.field) << r.control;
    EXPECT_FALSE(t.applied.codeTitleChanged);
    EXPECT_FALSE(t.applied.rebuildTree);
}

// `before` changes the stored options, `edit` acts on the open dialog and `check` looks at the
// result. The first two may be left empty, but `check` is called without a test and must be set.
TEST(OptionsCopy, Conversions) {
    struct Row {
        const char* name;
        std::function<void(TVeskOptions&)> before;
        std::function<void(OptionsValues&)> edit;
        std::function<void(const Trip&)> check;
    };
    const Row rows[] = {
        {"tab size as typed", {}, [](OptionsValues& v) { v.TabSizeEdit = "4"; },
         [](const Trip& t) { EXPECT_EQ(t.options.TabSize, 4); }},
        {"a tab size that is no whole number is 3", {}, [](OptionsValues& v) { v.TabSizeEdit = "4.5"; },
         [](const Trip& t) { EXPECT_EQ(t.options.TabSize, 3); }},
        {"a tab of no width is 3", {}, [](OptionsValues& v) { v.TabSizeEdit = "0"; },
         [](const Trip& t) { EXPECT_EQ(t.options.TabSize, 3); }},
        {"12 MHz shows 9 MHz and keeps it", [](TVeskOptions& o) { o.ClpMHz = 12; }, {},
         [](const Trip& t) { EXPECT_EQ(t.options.ClpMHz, 9); }},
        {"33 MHz on the hidden button stays", [](TVeskOptions& o) { o.ClpMHz = 33; }, {},
         [](const Trip& t) { EXPECT_EQ(t.options.ClpMHz, 33); }},
        {"other RAM size shown and kept",
         [](TVeskOptions& o) {
             // 256 has no row of its own, so the dialog selects row 3, the other size, and takes
             // the number from the box.
             o.RamMem = 256;
             o.OtherRam = "256";
         },
         [](OptionsValues& v) { EXPECT_EQ(v.RamRow, 3); },
         [](const Trip& t) { EXPECT_EQ(t.options.RamMem, 256); }},
        {"32 KB chosen keeps the other size typed",
         [](TVeskOptions& o) {
             o.RamMem = 256;
             o.OtherRam = "256";
         },
         [](OptionsValues& v) { v.RamRow = 0; },
         [](const Trip& t) {
             // The chosen row decides RamMem, while the text in the box is stored separately and
             // survives for a later switch back to the other size.
             EXPECT_EQ(t.options.RamMem, 32);
             EXPECT_EQ(t.options.OtherRam, "256");
         }},
        {"an empty box beside a chosen size stores 0 (settings saved without a size)",
         [](TVeskOptions& o) {
             // The empty box is accepted because a fixed size is chosen. With row 3 selected the
             // same empty text is refused, as the test of refused values shows.
             o.RamMem = 64;
             o.OtherRam = "";
         },
         {},
         [](const Trip& t) {
             EXPECT_EQ(t.options.RamMem, 64);
             EXPECT_EQ(t.options.OtherRam, "0");
         }},
        {"\"007\" is stored as 7", {}, [](OptionsValues& v) { v.edOtherRAM = "007"; },
         [](const Trip& t) { EXPECT_EQ(t.options.OtherRam, "7"); }},
        {"no output flag selects the hidden None",
         [](TVeskOptions& o) { o.ShowCompilerOutputW = o.ShowCompilerOutputE = false; },
         [](OptionsValues& v) { EXPECT_EQ(v.CompilerOutputRow, 2); },
         [](const Trip& t) {
             EXPECT_FALSE(t.options.ShowCompilerOutputW);
             EXPECT_FALSE(t.options.ShowCompilerOutputE);
         }},
        {"Errors", {}, [](OptionsValues& v) { v.CompilerOutputRow = 1; },
         [](const Trip& t) {
             EXPECT_FALSE(t.options.ShowCompilerOutputW);
             EXPECT_TRUE(t.options.ShowCompilerOutputE);
         }},
        {"stay open", {}, [](OptionsValues& v) { v.DosWindowRow = 1; },
         [](const Trip& t) { EXPECT_TRUE(t.options.MSDOSStayOpen); }},
        {"a face no longer installed stores the default font", [](TVeskOptions& o) { o.FontName = "Gone"; },
         [](OptionsValues& v) { EXPECT_EQ(v.Font.Row, 0); },
         [](const Trip& t) {
             // Name and charset both come from row 0 of the list, so no charset of the missing
             // face is left behind.
             EXPECT_EQ(t.options.FontName, "");
             EXPECT_EQ(t.options.FontCharset, 0);
         }},
        {"a font size that is no whole number is 10", {},
         [](OptionsValues& v) {
             v.Font.Row = 1;
             v.Font.SizeText = "big";
         },
         [](const Trip& t) {
             // A bad size text spoils just the size: face and charset are still taken from row 1.
             EXPECT_EQ(t.options.FontName, "Mono");
             EXPECT_EQ(t.options.FontCharset, 3);
             EXPECT_EQ(t.options.FontSize, 10);
         }},
        {"the filename flag refreshes the captions", {},
         [](OptionsValues& v) { v.Checks[1] = !v.Checks[1]; },
         [](const Trip& t) { EXPECT_TRUE(t.applied.codeTitleChanged); }},
        {"a hidden header flag rebuilds the tree", {},
         [](OptionsValues& v) { v.Checks[9] = !v.Checks[9]; },
         [](const Trip& t) { EXPECT_TRUE(t.applied.rebuildTree); }},
        {"no compiler configured: none in use", [](TVeskOptions& o) { o.Compilers.clear(); },
         [](OptionsValues& v) { EXPECT_EQ(v.CompilerRow, -1); },
         [](const Trip& t) { EXPECT_EQ(t.compilerType, -1); }},
        {"a typed port", {}, [](OptionsValues& v) { v.CommPort = "/dev/pts/7"; },
         [](const Trip& t) {
             // A path outside the port list is kept as text, and -1 records that no row belongs to
             // it.
             EXPECT_EQ(t.options.CommPort, "/dev/pts/7");
             EXPECT_EQ(t.options.idx_CommPort, -1);
         }},
        {"rows and texts of the monitor lists", {},
         [](OptionsValues& v) {
             v.CommPort = "/dev/ttyUSB0";
             v.BaudRateRow = 4;
             v.PlcIdRow = 2;
         },
         [](const Trip& t) {
             // The port is given as text and its row is looked up, whereas rate and ID are given
             // as rows and their texts are looked up. ID row 2 gives "3", since the IDs count from
             // 1 and the rows from 0.
             EXPECT_EQ(t.options.idx_CommPort, 4);
             EXPECT_EQ(t.options.CommBaud, "115200");
             EXPECT_EQ(t.options.idx_CommBaud, 4);
             EXPECT_EQ(t.options.Plc_ID, "3");
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Fresh options for each row, so that no case sees the changes of the one before.
        TVeskOptions o = Configured();
        if (r.before) r.before(o);
        const Trip t = RoundTrip(o, 0, r.edit);
        ASSERT_FALSE(t.problem) << t.problem->text;
        r.check(t);
    }
}

// The first start reads rows 1 of the monitor lists and no texts: the
// dialog shows the second row of each, and OK stores them.
TEST(OptionsCopy, FirstStartMonitorRows) {
    TVeskOptions o;
    o.OtherRam = "0";
    // An empty font list is passed here, as this copy is made just to see which port the dialog
    // shows.
    const OptionsValues v = CopyOptionsIn(o, 1, {});
    EXPECT_EQ(v.CommPort, CommPortRows()[1]);
    const Trip t = RoundTrip(o, 1);
    ASSERT_FALSE(t.problem);
    EXPECT_EQ(t.options.CommPort, CommPortRows()[1]);
    EXPECT_EQ(t.options.CommBaud, "19200");
    EXPECT_EQ(t.options.Plc_ID, "2");
}

TEST(OptionsCopy, AValueThatCannotBeTakenChangesNothing) {
    // Pairs the control that must be reported with the edit that spoils it. "-5" is a whole number
    // yet still refused, as a size cannot be negative; -1 is a list without a selection and 9 a
    // row past its end.
    const std::pair<const char*, std::function<void(OptionsValues&)>> spoilt[] = {
        {"edOtherRAM", [](OptionsValues& v) { v.edOtherRAM = "1x"; }},
        {"edOtherRAM",
         [](OptionsValues& v) {
             v.RamRow = 3;  // the other size chosen, and no size typed
             v.edOtherRAM = "";
         }},
        {"edOtherRAM", [](OptionsValues& v) { v.edOtherRAM = "-5"; }},
        {"ComboComm", [](OptionsValues& v) { v.CommPort.clear(); }},
        {"ComboRate", [](OptionsValues& v) { v.BaudRateRow = -1; }},
        {"ComboID", [](OptionsValues& v) { v.PlcIdRow = 9; }},
    };
    for (auto [control, spoil] : spoilt) {
        SCOPED_TRACE(control);
        const TVeskOptions before = Configured();
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        const Trip t = RoundTrip(before, 0, [&spoil = spoil](OptionsValues& v) {
            // Three valid edits go in before the spoilt one. If the copy out stored values while
            // still checking, one of them would show up in the options below.
            v.TabSizeEdit = "7";
            v.Checks[0] = !v.Checks[0];
            v.Scheme.Colour[0] = 0x010203;
            spoil(v);
        });
        ASSERT_TRUE(t.problem);
        EXPECT_EQ(t.problem->control, control);
        EXPECT_EQ(t.options.TabSize, before.TabSize);
        EXPECT_EQ(t.options.SplashScreen, before.SplashScreen);
        EXPECT_EQ(t.options.Colours, before.Colours);
        EXPECT_EQ(t.compilerType, 0);
    }
}

TEST(OptionsFonts, TheListHoldsFixedPitchFacesOnce) {
    // Sans is dropped for its pitch, and the nameless face, "@Mincho" and "Fixed_Sys" are dropped
    // although they are fixed pitch. A repeat is dropped when it directly follows its equal: the
    // second Mono goes, but the last one stays because "mono" stands between.
    const std::vector<FontFamily> families = {
        {"Mono", true, 0},  {"Mono", true, 0},  {"Sans", false, 0}, {"@Mincho", true, 128},
        {"Fixed_Sys", true, 0}, {"", true, 0},  {"mono", true, 2},  {"Mono", true, 0},
    };
    const std::vector<FontRow> rows = FilterFontFamilies(families);
    std::vector<std::string> names;
    for (const FontRow& r : rows) names.push_back(r.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Mono", "mono", "Mono"}));
    EXPECT_EQ(rows[2].Charset, 2);

    std::vector<FontFamily> many;
    for (int i = 0; i < 1200; ++i) many.push_back({"F" + std::to_string(i), true, 0});
    // The limit counts the Default row too, so fewer than kMaxFontRows installed faces fit.
    EXPECT_EQ(FilterFontFamilies(many).size(), size_t(kMaxFontRows));

    // The first row that matches without regard to case; an empty face keeps "10".
    EXPECT_EQ(SelectFont(rows, "MONO", 12).Row, 1);
    EXPECT_EQ(SelectFont(rows, "MONO", 12).SizeText, "12");
    EXPECT_EQ(SelectFont(rows, "Courier", 12).Row, 0);
    EXPECT_EQ(SelectFont(rows, "", 12).SizeText, "12");  // the default face takes the size too
    // Row 0 is shown as "Default" but reads back as an empty name, which is how the options store
    // the default font.
    EXPECT_EQ(ReadFontSelection(rows, 0, "12").Name, "");
    // No selected row and no size text still give a usable size.
    EXPECT_EQ(ReadFontSelection(rows, -1, "").Size, 10);
    EXPECT_EQ(ReadFontSelection(rows, 3, "9").Size, 9);
}

TEST(OptionsColours, GridAndMarginRows) {
    // Colours are held as 0x00BBGGRR, with red in the lowest byte, so 0x0000FF is red and not
    // blue.
    EXPECT_EQ(GridCellOf(0x0000FF), 9);  // red
    EXPECT_EQ(GridCellOf(0xFF0000), 12);  // blue
    EXPECT_EQ(GridCellOf(0x123456), std::nullopt);
    ASSERT_EQ(MarginColourList().size(), size_t(kMarginColourRows));
    // The trailing space belongs to the list text and is compared too.
    EXPECT_STREQ(MarginColourList()[2].text, "3DHIGHLIGHT ");
    // A set top bit marks a system colour, with its index in the low byte: 0x8000000F is index 15.
    EXPECT_EQ(MarginRowColour(1, 0), 0x8000000Fu);  // COLOR_BTNFACE
    // Row 0 is the custom row and hands back the colour passed in, where row 1 ignored it.
    EXPECT_EQ(MarginRowColour(0, 0xE9E9BE), 0xE9E9BEu);
    EXPECT_EQ(MarginRowOf(0x80000004), 20);  // MENU, the gutter a failed read gives
    // A plain colour that is not in the list falls back to the custom row.
    EXPECT_EQ(MarginRowOf(ColourScheme::kDefaultGutter), 0);
}

TEST(SchemeFiles, DefaultExportIsByteExact) {
    testsupport::TempDir dir("qelmo-fdc");
    std::string error;
    ASSERT_TRUE(WriteSchemeFile(dir.file("default.fdc"), ColourScheme(), error)) << error;
    const std::string bytes = dir.read("default.fdc");
    // Ten colours of 4 bytes, three sets of ten flags, 2 reserved bytes, then background and
    // gutter of 4 bytes each: 40 + 30 + 2 + 8 = 80.
    ASSERT_EQ(bytes.size(), 80u);
    // The length is given because the zero bytes would otherwise end the string early. Colours are
    // stored lowest byte first, so 00 00 FF 00 is 0xFF0000, blue.
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x80\x80\x80\x00\x80\x80\x80\x00\x00\x00\x00\x00\x00\x00\xFF\x00", 16));
    // White background, then BE E9 E9 00, which reads as the gutter 0xE9E9BE.
    EXPECT_EQ(bytes.substr(72), std::string("\xFF\xFF\xFF\x00\xBE\xE9\xE9\x00", 8));
    // Bold: Keyword, String, Symbol; italic: Asm Code.
    EXPECT_EQ(bytes.substr(40, 10), std::string("\0\0\0\0\0\1\0\1\1\0", 10));
    EXPECT_EQ(bytes.substr(50, 10), std::string("\1\0\0\0\0\0\0\0\0\0", 10));
}

TEST(SchemeFiles, ExportThenImportAndAShortFile) {
    testsupport::TempDir dir("qelmo-fdc");
    ColourScheme scheme;
    scheme.Colour[3] = 0x00AB12;
    scheme.Underline[8] = true;
    scheme.Background = 0x101010;
    // The reserved bytes have to survive import and export unchanged, though no control sets them
    // here.
    scheme.Reserved = {7, 9};
    std::string error;
    ASSERT_TRUE(WriteSchemeFile(dir.file("s.fdc"), scheme, error));
    ColourScheme read;
    ASSERT_TRUE(ReadSchemeFile(dir.file("s.fdc"), read, error)) << error;
    EXPECT_EQ(read, scheme);
    EXPECT_EQ(read.ToRecord(), dir.read("s.fdc"));

    // 40 bytes: the ten colours only.
    dir.write("short.fdc", dir.read("s.fdc").substr(0, 40));
    ColourScheme partial;
    // Set before the read to show that fields past the end of the file keep what the caller had,
    // rather than being reset.
    partial.Bold[0] = true;
    partial.Gutter = 0x222222;
    ASSERT_TRUE(ReadSchemeFile(dir.file("short.fdc"), partial, error));
    EXPECT_EQ(partial.Colour, scheme.Colour);
    EXPECT_TRUE(partial.Bold[0]);
    // Set in the exported scheme, but its flag lies beyond byte 40 and so never reaches this one.
    EXPECT_FALSE(partial.Underline[8]);
    EXPECT_EQ(partial.Background, ColourScheme::kDefaultBackground);
    EXPECT_EQ(partial.Gutter, 0x222222u);

    // A longer file gives its first 80 bytes; a missing one changes nothing.
    dir.write("long.fdc", dir.read("s.fdc") + "trailing bytes");
    ColourScheme longer;
    ASSERT_TRUE(ReadSchemeFile(dir.file("long.fdc"), longer, error));
    EXPECT_EQ(longer, scheme);
    ColourScheme untouched = partial;
    EXPECT_FALSE(ReadSchemeFile(dir.file("none.fdc"), untouched, error));
    // The message has to name the file that could not be read.
    EXPECT_NE(error.find("none.fdc"), std::string::npos);
    EXPECT_EQ(untouched, partial);
    // A folder that cannot be written: no file.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    // Root may write despite mode 0500, so the check is skipped where the folder is still
    // writable. The mode is put back afterwards so that the folder's contents can be removed.
    if (::access(dir.path().c_str(), W_OK) != 0) {
        EXPECT_FALSE(WriteSchemeFile(dir.file("new.fdc"), scheme, error));
        EXPECT_FALSE(dir.exists("new.fdc"));
    }
    ::chmod(dir.path().c_str(), 0700);
}

// The whole text must be a number: a sign and leading zeros pass, while a leading space, a
// trailing letter, a lone sign or a value beyond the range of int give no value instead of a
// partial one.
TEST(OptionsValuesText, WholeNumbers) {
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"7", 7}, {"007", 7}, {"-3", -3}, {"+4", 4}, {"", {}}, {"1x", {}}, {" 7", {}}, {"99999999999", {}}, {"-", {}},
    };
    for (auto [text, value] : rows) EXPECT_EQ(WholeNumber(text), value) << text;
}

}  // namespace

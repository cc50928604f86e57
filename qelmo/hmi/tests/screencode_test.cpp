// The screen code: the text the build makes of the screens, stated whole for
// small templates.
#include "qelmo/hmi/screencode.h"

#include "hmifixtures.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using testing_support::ScreenWorld;

// Checks how a template and the screens drawn with it become one string of screen code. The two
// text helpers come first: one joins lines and skips empty ones, the other replaces placeholders
// in place. Later tests fill a ScreenWorld, whose project lists screen files and whose window
// holds the pages, and run GenerateScreenCode, which appends one string on success and gives an
// error text on refusal. MakeScreenBuildItem is held against that same string. MakeGoldenScreens
// needs a world made from kGoldenTemplate, because it looks properties up by names that template
// declares.
TEST(ScreenCode, JoinCodeLines) {
    struct Case {
        std::vector<std::string> lines;
        const char* joined;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, ""},
        {{"a"}, " a"},
        {{"", "a", "", "b", "c"}, " a\nb\nc"},
    };
    for (const Case& c : cases) {
        std::vector<IHMCodeLine> lines;
        for (const std::string& l : c.lines) lines.push_back({l, "1"});
        EXPECT_EQ(JoinCodeLines(lines), c.joined);
    }
}

// The placeholder is matched as plain text, case included, so "{A}" leaves both "{a}" and
// "{A.type}" alone. An empty placeholder changes nothing. The replacement limit comes from the
// length of the text: "aaa" has length 3, so two letters are replaced and the third stays.
TEST(ScreenCode, ReplacePlaceholder) {
    struct Case {
        const char* text;
        const char* placeholder;
        const char* value;
        const char* result;
    };
    const Case cases[] = {
        {"x{A}y{A}", "{A}", "1", "x1y1"},
        {"{A}{A}", "{A}", "{A}{A}", "{A}{A}{A}{A}"},  // the value is not searched again
        {"{a} {A.type}", "{A}", "1", "{a} {A.type}"},
        {"{AB}x", "{A", "v", "vx"},                   // through the first "}" after the start
        {"aaa", "a", "b", "bba"},                     // at most length - 1 replacements
        {"", "{A}", "1", ""},
        {"{A}", "", "1", "{A}"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplacePlaceholder(text, c.placeholder, c.value);
        EXPECT_EQ(text, c.result) << c.text << " " << c.placeholder;
    }
}

// Nine code types; the option block names two global attributes and leaves a
// third without a configuration entry. The forms give code for some types only.
const char* const kGoldenTemplate = R"(<Default type="IHM">
<Attribute name="IHM_MODEL" type="SELECT" caption="Model"><Option value="LCD"></Attribute>
<Attribute name="Ihm_Beep" type="SELECT" caption="Beep"><Option value="1"></Attribute>
<Attribute name="IHM_FONT" type="NUMBER" caption="Font"></Attribute>
<Code type="DECLARE">// {IHM_MODEL} beep={Ihm_Beep} font={IHM_FONT} {HEIGHT} {lin} at {COL} lib={DIR_IHM_LIB}</Code>
<Code type="DRAW">-1-</Code>
<Code type="C2">-2-</Code>
<Code type="C3">-3-</Code>
<Code type="C4">-4-</Code>
<Code type="C5">-5-</Code>
<Code type="C6">-6-</Code>
<Code type="C7">-7-</Code>
<Code type="KEYS">-8-</Code>
</Default>
<Form class="SCREEN" name="SCREEN">
<Attribute name="F1_GO" type="RANGE" caption="F1"><Range low="1" high="9"></Attribute>
<Attribute name="LIGHT" type="SELECT" caption="Light"><Option value="ON"><Option value="OFF"></Attribute>
<Attribute name="TIMEOUT" type="VAR,CONST" caption="Timeout"></Attribute>
<Attribute name="TITLE" type="STRING" caption="Title"></Attribute>
<Code type="DRAW">S{SCREEN} {LIN}x{COL} f{FIELD_NO} go={F1_GO} light={LIGHT}/{LIGHT.type} t={TIMEOUT}/{TIMEOUT.type} title={TITLE}/{TITLE.type}</Code>
</Form>
<Form class="FIELD" name="TEXT" key="1">
<Attribute name="SOURCE" type="STRING" caption="Text"></Attribute>
<Code type="DRAW">T{FIELD_NO}@{LIN},{COL} "{SOURCE}" w{WIDTH}</Code>
</Form>
<Form class="FIELD" name="READVAR" key="2">
<Attribute name="PIC" type="STRING" caption="Pic"></Attribute>
<Attribute name="SOURCE" type="VAR" caption="Variable"></Attribute>
<Attribute name="SHORTCUT" type="SELECT" caption="Key"><Option value=""><Option value="1"></Attribute>
<Code type="DRAW">R{FIELD_NO} {SOURCE}/{SOURCE.type} "{PIC}" w{WIDTH} k{SHORTCUT}</Code>
</Form>
<Form class="FIELD" name="WRITEVAR" key="3">
<Attribute name="SOURCE" type="DIGIN,VAR" caption="Value"></Attribute>
<Code type="DRAW">W{FIELD_NO} {SOURCE}/{SOURCE.type} s{SCREEN}</Code>
<Code type="KEYS">K{FIELD_NO}</Code>
</Form>
<Form class="FIELD" name="BARGRAPH" key="5">
<Attribute name="LENGHT" type="RANGE" caption="L"><Range low="1" high="40"></Attribute>
<Attribute name="MAX" type="RANGE" caption="M"><Range low="1" high="99"></Attribute>
<Code type="DECLARE">B{FIELD_NO} {LENGHT} {MAX} at {COL}</Code>
</Form>
<Form class="LAST_FIELD">
<Code type="DRAW">END{SCREEN}</Code>
</Form>
)";

// The arguments run column first, while the template's DRAW code writes the line first:
// Place(main, text, 3, 1) comes out as "T1@1,3".
void Place(ScreenPage& page, FCommand& f, int col, int lin) {
    page.PlaceAtColumn(f, col);
    page.PlaceAtLine(f, lin);
}

// Sets a reference to a define and leaves the property's Text as it was; the code then shows the
// name of the define with this kind and index. The slot is the position in the attribute's type
// list and decides what "{NAME.type}" gives: for "VAR,CONST", slot 0 reads VAR and slot 1 reads
// CONST. The property must exist in the field's form, as the result of FindProperty is used
// without a check.
void Refer(FCommand& f, const char* property, DefKind kind, int index, int slot) {
    ATT_TYPE& v = f.FindProperty(property)->Value;
    v.Kind = kind;
    v.Index = index;
    v.TypeSlot = slot;
}

// The project entries and the window's pages are added in the same number, since generation is
// refused when there are more entries than pages. The second screen deliberately leaves out some
// of what the first one sets, so that set and unset values both show up in the expected code.
void MakeGoldenScreens(ScreenWorld& w) {
    w.AddScreenEntry("MAIN.qfm");
    w.AddScreenEntry("MORE.qfm");
    w.Define(defkind::DigitalInput, 2, "START");
    w.Define(defkind::Variable, 3, "DELAY");
    w.Define(defkind::Constant, 1, "K1");

    ScreenPage& main = w.AddScreen("MAIN.qfm");
    FCommand& screen = main.ScreenField();
    // Option 1 of LIGHT is the second one, OFF; the other screen keeps the default option 0 and
    // reads ON.
    screen.FindProperty("LIGHT")->Value.Selected = 1;
    Refer(screen, "TIMEOUT", defkind::Variable, 3, 0);
    FCommand& text = main.AddField("TEXT");
    text.Caption = "HI";
    Place(main, text, 3, 1);
    FCommand& edit = main.AddField("READVAR");
    // With shortcut "1" chosen below, the "F1-" in front is dropped from the code: the picture
    // reads "LOGO" with width 4, not 7.
    edit.Caption = "F1-LOGO";
    edit.FindProperty("SHORTCUT")->Value.Selected = 1;
    Refer(edit, "SOURCE", defkind::Variable, 3, 0);
    Place(main, edit, 5, 2);
    FCommand& show = main.AddField("WRITEVAR");
    Refer(show, "SOURCE", defkind::DigitalInput, 2, 0);
    Place(main, show, 1, 3);
    FCommand& bar = main.AddField("BARGRAPH");
    // MAX is left unset, so the bar graph's line shows a filled and an unfilled range side by
    // side: "B4 6 NONE at 2".
    bar.FindProperty("LENGHT")->Value.Text = "6";
    Place(main, bar, 2, 4);

    ScreenPage& more = w.AddScreen("MORE.qfm");
    FCommand& screen2 = more.ScreenField();
    screen2.FindProperty("F1_GO")->Value.Text = "3";
    Refer(screen2, "TIMEOUT", defkind::Constant, 1, 1);
    // For a STRING property "{TITLE.type}" gives the text again and no type name, hence
    // "Main/Main" in the expected code.
    screen2.FindProperty("TITLE")->Value.Text = "Main";
    // No shortcut is chosen here, so the same caption "F1-LOGO" stays whole, with width 7. SOURCE
    // gets no define on this field or the next, which the test of the unset defines relies on.
    FCommand& whole = more.AddField("READVAR");
    whole.Caption = "F1-LOGO";
    Place(more, whole, 1, 1);
    FCommand& plain = more.AddField("READVAR");
    plain.Caption = "PLAIN";
    // A shortcut is chosen but the caption has no prefix to drop, so "PLAIN" keeps its five
    // characters.
    plain.FindProperty("SHORTCUT")->Value.Selected = 1;
    Place(more, plain, 1, 2);
}

TEST(ScreenCode, TwoScreensGiveTheirCodeTypeByType) {
    ScreenWorld w(kGoldenTemplate);
    MakeGoldenScreens(w);
    int pumps = 0;
    ScreenCodeSetup setup{"/opt/qelmo/bin", [&] { ++pumps; }};
    // The element already present shows that the generator appends to the list and does not clear
    // it.
    std::vector<std::string> out = {"before"};
    std::string error;
    ASSERT_TRUE(GenerateScreenCode(w.window, w.project, setup, out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    // Within a code type the option block's code comes first, then each screen in turn: its SCREEN
    // form, its fields in list order and the LAST_FIELD form. Screens count from 1. Field numbers
    // start again on each screen, with 0 for the screen itself. A global attribute without a
    // configuration entry gives an empty text ("font="), while names the option block cannot fill,
    // such as {HEIGHT} and {lin}, stay as written.
    EXPECT_EQ(out[1],
              // Code type 0: the option block's {COL} is filled by the first
              // field that has code of this type (the bar graph); the screen's
              // own range reads "0" for NONE, another field's range "NONE".
              "  // LCD beep=1 font= {HEIGHT} {lin} at 2 lib=/opt/qelmo/bin/Samples\n"
              " B4 6 NONE at 2\n"
              // Code type 1.
              " -1-\n"
              " S1 4x40 f0 go=0 light=OFF/SELECT t=DELAY/VAR title=NONE/NONE\n"
              " T1@1,3 \"HI\" w2\n"
              " R2 DELAY/VAR \"LOGO\" w4 k1\n"
              " W3 START/DIGIN s1\n"
              " END1\n"
              " S2 4x40 f0 go=3 light=ON/SELECT t=K1/CONST title=Main/Main\n"
              " R1 NONE/NONE \"F1-LOGO\" w7 k\n"
              " R2 NONE/NONE \"PLAIN\" w5 k1\n"
              " END2\n"
              " -2-\n -3-\n -4-\n -5-\n -6-\n -7-\n"
              // Code type 8: the value shown gives no code here.
              " -8-\n"
              "\n\n\n\n\n\n\n\n");
    // Passing takes at least 18 calls, which equals nine code types times two screens.
    EXPECT_GT(pumps, 17);
}

// A field property that takes a define and names none (a copy's "NONE") is
// listed on its set and screen with the field as the field list names it.
TEST(ScreenCode, FieldPropertiesWithoutTheirDefineAreListed) {
    ScreenWorld w(kGoldenTemplate);
    MakeGoldenScreens(w);
    const std::string set = w.window.GetFileName(0);
    // The number in parentheses is the screen, counted from 1, and "1.2" is field 1 on screen 2.
    // The caption is cut to six characters, so "F1-LOGO" appears as "F1-LOG". The bar graph's
    // unset MAX is not listed, because a RANGE takes no define.
    EXPECT_EQ(UnsetDefineMessages(w.window),
              "[Error] " + set + "(2): Text 1.2 \"F1-LOG\" (READVAR) has no define for \"Variable\": choose one in its properties.\n"
              "[Error] " + set + "(2): Text 2.2 \"PLAIN\" (READVAR) has no define for \"Variable\": choose one in its properties.\n");
    // Index 0 of Fields() is the screen's own field, so 1 and 2 are the two READVAR fields.
    Refer(*w.window.GetScreenEditor(1)->Fields()[1], "SOURCE", defkind::Variable, 3, 0);
    Refer(*w.window.GetScreenEditor(1)->Fields()[2], "SOURCE", defkind::Variable, 3, 0);
    EXPECT_EQ(UnsetDefineMessages(w.window), "");
}

TEST(ScreenCode, WithoutScreenEntriesOnlyTheOptionBlock) {
    // Backslashes are doubled in the code, so each one in the folder comes out as two. A folder
    // that ends in a separator gets no second one, and an empty folder leaves just "Samples".
    const struct {
        const char* folder;
        const char* lib;
    } cases[] = {{"C:\\Prog\\", "C:\\\\Prog\\\\Samples"}, {"/opt/q/", "/opt/q/Samples"}, {"", "Samples"}};
    for (const auto& c : cases) {
        ScreenWorld w(kGoldenTemplate);
        std::vector<std::string> out;
        std::string error;
        // The second member of the setup is the callback that the golden test counts; generation
        // also works with none.
        ASSERT_TRUE(GenerateScreenCode(w.window, w.project, {c.folder, nullptr}, out, error));
        ASSERT_EQ(out.size(), 1u);
        // With no field to fill it, {COL} stays in the text, and no LAST_FIELD code appears
        // either.
        EXPECT_EQ(out[0], std::string("  // LCD beep=1 font= {HEIGHT} {lin} at {COL} lib=") + c.lib +
                              "\n -1-\n -2-\n -3-\n -4-\n -5-\n -6-\n -7-\n -8-\n\n\n\n\n\n\n\n\n");
    }
}

TEST(ScreenCode, FilledInValuesAreNeverReadAsPlaceholders) {
    ScreenWorld w(kGoldenTemplate);
    w.AddScreenEntry("A.qfm");
    ScreenPage& page = w.AddScreen("A.qfm");
    // Both parts are names the generator fills in for a field, so a second pass over the value
    // would change them. The width counts the raw text: 5 + 8 = 13 characters.
    page.AddField("TEXT").Caption = "{LIN}{SCREEN}";
    FCommand& edit = page.AddField("READVAR");
    // This is a plain text and no reference, so both "{SOURCE}" and "{SOURCE.type}" give it back.
    // IHM_MODEL is a global attribute, which a later replacement step could otherwise pick up.
    edit.FindProperty("SOURCE")->Value.Text = "{IHM_MODEL}";
    std::vector<std::string> out;
    std::string error;
    ASSERT_TRUE(GenerateScreenCode(w.window, w.project, {}, out, error));
    EXPECT_NE(out[0].find(" T1@0,0 \"{LIN}{SCREEN}\" w13\n R2 {IHM_MODEL}/{IHM_MODEL} \"\" w0 k\n END1\n"),
              std::string::npos)
        << out[0];
}

TEST(ScreenCode, WhatTheGeneratorCannotBuildIsRefused) {
    const char* noLast = R"(<Default type="IHM">
<Attribute name="IHM_MODEL" type="SELECT" caption="Model"><Option value="LCD"></Attribute>
<Code type="DECLARE">x</Code>
</Default>
<Form class="SCREEN" name="SCREEN"><Attribute name="A" type="NUMBER" caption="A"></Attribute></Form>
)";
    // A null fieldType means that the page gets no field besides its own screen field.
    struct Case {
        const char* name;
        const char* templateText;
        int entries;
        const char* fieldType;
        const char* error;
    };
    const Case cases[] = {
        {"more entries than screens", kGoldenTemplate, 2, nullptr,
         "Screen code: the project has 2 screen files, the Screen window holds 1 screens. Open the project's "
         "screens before building."},
        {"no LAST_FIELD form", noLast, 1, nullptr, "Screen code: the HMI template file has no LAST_FIELD form."},
        {"a field type without form", kGoldenTemplate, 1, "PASSWORD",
         "Screen code: the HMI template file has no form for the field type 'PASSWORD' (screen A.qfm)."},
    };
    for (const Case& c : cases) {
        ScreenWorld w(c.templateText);
        // The entry names differ from the page's "A.qfm" on purpose or not at no cost: the last
        // two cases still get past the count check to their own errors.
        for (int i = 0; i < c.entries; ++i) w.AddScreenEntry("S" + std::to_string(i) + ".qfm");
        ScreenPage& page = w.AddScreen("A.qfm");
        if (c.fieldType) page.AddField(c.fieldType);
        std::vector<std::string> out;
        std::string error;
        EXPECT_FALSE(GenerateScreenCode(w.window, w.project, {}, out, error)) << c.name;
        // A refused run leaves the caller's list as it was, and the build item below is likewise
        // left untouched.
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        std::string item = "unchanged";
        EXPECT_FALSE(MakeScreenBuildItem(w.window, w.project, {}, item, error)) << c.name;
        EXPECT_EQ(item, "unchanged");
    }
}

TEST(ScreenCode, TheBuildFilesScreenItemIsTheCodeWithALineEnd) {
    ScreenWorld w;
    w.AddScreenEntry("MAIN.qfm");
    ScreenPage& page = w.AddScreen("MAIN.qfm");
    FCommand& text = page.AddField("TEXT");
    text.Caption = "READY";
    page.PlaceAtColumn(text, 2);
    page.PlaceAtLine(text, 1);
    std::string item, error;
    ASSERT_TRUE(MakeScreenBuildItem(w.window, w.project, {"/bin", nullptr}, item, error)) << error;
    std::vector<std::string> out;
    ASSERT_TRUE(GenerateScreenCode(w.window, w.project, {"/bin", nullptr}, out, error));
    // The item marks the code of each screen for the compiler's messages:
    // the set's file, then the screen wherever the code turns to another
    // screen's (0 for the option block's); without the marks it is the code.
    const std::string start = " \n#RUNGFILE \"" + w.window.GetFileName(0) +
                              "\"\n#RUNGLINE 0\n // HMI LCD 4x40\n#RUNGLINE 1\n // end 1\n"
                              "#RUNGLINE 0\n // draw\n#RUNGLINE 1\n STATE 1: // 4x40 F1 0 ON\n"
                              " $WPOS(1, 2) $WSTR(\"READY\") // 5\n GOTO 51\n";
    EXPECT_EQ(item.substr(0, start.size()), start);
    std::string unmarked = item;
    // Each pass removes one mark line together with its line end and keeps the line break before
    // it. The search resumes at that same break, so a file mark followed directly by a line mark
    // is caught as well.
    for (size_t at = unmarked.find("\n#RUNG"); at != std::string::npos; at = unmarked.find("\n#RUNG", at))
        unmarked.erase(at + 1, unmarked.find('\n', at + 1) - at);
    // The file mark stands on a line of its own after the code's first blank.
    EXPECT_EQ(unmarked, " \n" + out[0].substr(1) + "\r\n");
}

}  // namespace
}  // namespace qelmo

// The screen set file: its exact form, reading it back, the reader's
// tolerance of damaged sets, saving with the deletion of the other screens'
// files, and the check of the screens against the project.
#include "qelmo/hmi/screensetfile.h"

#include "hmifixtures.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelmo {
namespace {

using testing_support::ScreenWorld;
using Lines = std::vector<std::string>;

std::string CrLf(const Lines& lines) { return platform::text::joinLinesCrLf(lines); }

// The configuration block of a set made with the fixture template.
Lines ConfBlock() {
    return {"[BEGIN]",
            "\t[IHM_CONF]",
            "\t\t{IHM_HARDWARE} = \"QV520\"",
            "\t\t{IHM_MODEL} = \"LCD\"",
            "\t\t{IHM_LINES} = \"4\"",
            "\t\t{IHM_COLUMNS} = \"40\"",
            "\t\t{IHM_PXLINES} = \"48\"",
            "\t\t{IHM_PXCOLUMNS} = \"400\"",
            "\t\t{IHM_BEEP} = \"1\"",
            "\t[/IHM_CONF]"};
}

// The first list is taken by value, so the result is an extended copy and the caller's own list,
// such as a body used again later, stays as it was.
Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two screens: MAIN with its own properties set and a text, SETUP with a
// value the operator enters.
void MakeTwoScreens(ScreenWorld& w) {
    // The project gets one entry for each tab added below. SaveScreenSet refuses a window whose
    // number of screens differs from the project's screen files.
    w.AddScreenEntry("MAIN.qfm");
    w.AddScreenEntry("SETUP.qfm");
    w.Define(defkind::Variable, 3, "DELAY");
    // 1024 is the last variable of the table, so writing and resolving LAST tests the upper end of
    // the index range.
    w.Define(defkind::Variable, 1024, "LAST");

    ScreenPage& main = w.AddScreen("MAIN.qfm");
    FCommand& screen = main.ScreenField();
    screen.FindProperty("F1_GO")->Value.Text = "2";
    // Selected counts the options from 0. Choice 1 of LIGHT is written as "OFF", while the
    // untouched screen of SETUP writes "ON".
    screen.FindProperty("LIGHT")->Value.Selected = 1;
    ATT_TYPE& timeout = screen.FindProperty("TIMEOUT")->Value;
    // Only the kind and the index are set, not the text. The expected file still says "DELAY", so
    // the writer has to look the name up among the project's defines.
    timeout.Kind = defkind::Variable;
    timeout.Index = 3;
    FCommand& text = main.AddField("TEXT");
    text.Caption = "HELLO";
    main.PlaceAtColumn(text, 3);
    main.PlaceAtLine(text, 2);

    ScreenPage& setup = w.AddScreen("SETUP.qfm");
    FCommand& edit = setup.AddField("READVAR");
    // A field's caption is written under a property that depends on its type: as {PIC} for this
    // READVAR, as {SOURCE} for the TEXT above. The SOURCE of a READVAR is free to name the
    // variable.
    edit.Caption = "F1-ZZ9";
    setup.PlaceAtColumn(edit, 10);
    setup.PlaceAtLine(edit, 4);
    ATT_TYPE& source = edit.FindProperty("SOURCE")->Value;
    source.Kind = defkind::Variable;
    source.Index = 1024;
    edit.FindProperty("SHORTCUT")->Value.Selected = 1;
}

Lines TwoScreensFile(const std::string& folder) {
    // The spacing is part of the format and is compared byte for byte: {Col} has a blank between
    // its closing quote and the tab, {Lin} has none. The note after {READVAR} runs over two lines,
    // so the reader must get past a line that is neither a mark nor a property before it reaches
    // {Col}.
    return Concat(ConfBlock(), {
        "\t[SCREEN_0]",
        "\t\t{FILE} = \"" + folder + "/MAIN.qfm\"",
        "\t\t[FIELD_0]",
        "\t\t\t{F1_GO} = \"2\"\t//Screen shown by F1;",
        "\t\t\t{LIGHT} = \"OFF\"\t//Backlight;",
        "\t\t\t{TIMEOUT} = \"DELAY\"\t//Timeout;",
        "\t\t[/FIELD_0]",
        "\t\t[FIELD_1]",
        "\t\t\t{TEXT}\t//A fixed text.",
        "",
        "\t\t\t{Col} =\"3\" \t//Coluna;",
        "\t\t\t{Lin} =\"2\"\t//Linha;",
        "\t\t\t{SOURCE} = \"HELLO\"\t//Text;",
        "\t\t[/FIELD_1]",
        "\t[/SCREEN_0]",
        "\t[SCREEN_1]",
        "\t\t{FILE} = \"" + folder + "/SETUP.qfm\"",
        "\t\t[FIELD_0]",
        "\t\t\t{F1_GO} = \"NONE\"\t//Screen shown by F1;",
        "\t\t\t{LIGHT} = \"ON\"\t//Backlight;",
        "\t\t\t{TIMEOUT} = \"NONE\"\t//Timeout;",
        "\t\t[/FIELD_0]",
        "\t\t[FIELD_1]",
        "\t\t\t{READVAR}\t//A value the operator enters,",
        "shown every cycle.",
        "",
        "\t\t\t{Col} =\"10\" \t//Coluna;",
        "\t\t\t{Lin} =\"4\"\t//Linha;",
        "\t\t\t{PIC} = \"F1-ZZ9\"\t//Picture;",
        "\t\t\t{SOURCE} = \"LAST\"\t//Variable;",
        "\t\t\t{SHORTCUT} = \"1\"\t//Shortcut key;",
        "\t\t[/FIELD_1]",
        "\t[/SCREEN_1]",
        "[END]",
    });
}

TEST(ScreenSetFile, TwoScreensWriteReadBackAndWriteAgainByteForByte) {
    ScreenWorld w;
    MakeTwoScreens(w);
    const std::string file = w.dir.file("MAIN.qfm");
    ASSERT_TRUE(SaveScreenSet(w.window, w.project, file));
    const std::string first = testsupport::read_file(file);
    // Compares the raw bytes, so a changed blank, tab, line end or order of properties fails here
    // even if the reader would still accept the file.
    EXPECT_EQ(first, CrLf(TwoScreensFile(w.dir.path())));

    ScreenWorld r;
    // The file holds names, not indexes. The second world needs the same defines, or LAST could
    // not be resolved back to variable 1024.
    r.Define(defkind::Variable, 3, "DELAY");
    r.Define(defkind::Variable, 1024, "LAST");
    // A fresh world already starts with the LCD configuration. Clearing it first makes the checks
    // below prove that the values came from the file.
    r.window.ConfNames.clear();
    r.window.ConfValues.clear();
    ASSERT_TRUE(LoadScreenSet(r.window, file));
    EXPECT_TRUE(r.view.boxes.shown.empty());
    EXPECT_EQ(r.view.refreshes, 1);
    EXPECT_EQ(r.window.ConfNames, testing_support::LcdConfNames());
    EXPECT_EQ(r.window.ConfValues, testing_support::LcdConfValues());
    EXPECT_EQ(r.window.ConfShown, testing_support::LcdConfValues());
    EXPECT_EQ(r.templates.CurrentModel, "LCD");
    ASSERT_EQ(r.window.ScreenCount(), 2);
    EXPECT_EQ(r.window.Tab(0)->Caption, "MAIN.qfm");
    EXPECT_EQ(r.window.Tab(1)->Caption, "SETUP.qfm");
    EXPECT_EQ(r.window.GetFileName(1), w.dir.path() + "/SETUP.qfm");
    EXPECT_EQ(r.window.GetScreenEditor(1)->FileName, w.dir.path() + "/SETUP.qfm");

    const ScreenPage& main = *r.window.GetScreenEditor(0);
    ASSERT_EQ(main.FieldCount(), 2);
    // Screen numbers count from 0 and equal the tab's position, as the 1 expected for SETUP shows.
    EXPECT_EQ(main.FieldSet.ScreenNumber, 0);
    EXPECT_EQ(main.Columns, 40);
    EXPECT_EQ(main.ScreenField().FindProperty("LIGHT")->Value.Selected, 1);
    EXPECT_EQ(main.ScreenField().FindProperty("TIMEOUT")->Value.Text, "DELAY");
    const FCommand& text = *main.Fields()[1];
    EXPECT_EQ(text.Type, "TEXT");
    EXPECT_EQ(text.Caption, "HELLO");
    EXPECT_EQ(text.Col, 3);
    EXPECT_EQ(text.Lin, 2);

    const ScreenPage& setup = *r.window.GetScreenEditor(1);
    ASSERT_EQ(setup.FieldCount(), 2);
    EXPECT_EQ(setup.FieldSet.ScreenNumber, 1);
    const FCommand& edit = *setup.Fields()[1];
    EXPECT_EQ(edit.Caption, "F1-ZZ9");
    EXPECT_EQ(edit.Col, 10);
    EXPECT_EQ(edit.Lin, 4);
    // The last variable of the table resolves.
    const ATT_TYPE& source = edit.FindProperty("SOURCE")->Value;
    EXPECT_EQ(source.Kind, defkind::Variable);
    EXPECT_EQ(source.Index, 1024);
    EXPECT_EQ(source.Text, "LAST");
    EXPECT_EQ(edit.FindProperty("SHORTCUT")->Value.Selected, 1);
    // The field read last is the selection of the active (last) page.
    EXPECT_EQ(r.window.ActiveTab(), 1);
    EXPECT_EQ(setup.FieldSet.SelectedIndex, 1);
    EXPECT_EQ(setup.FieldSet.SelectedField, &edit);

    // Saved again in the same project.
    ASSERT_TRUE(SaveScreenSet(r.window, w.project, file));
    EXPECT_EQ(testsupport::read_file(file), first);
}

TEST(ScreenSetFile, ValuesHoldingQuotesAndMarksReadBackUnchanged) {
    ScreenWorld w;
    w.AddScreenEntry("A.qfm");
    ScreenPage& page = w.AddScreen("A.qfm");
    // Each text imitates part of the format: a screen mark, a lone quote, a whole property line,
    // and the quote, tab and slashes that end a value in a written line. A reader that stopped at
    // the first quote would cut the last one to "a".
    const std::string texts[] = {"Say \"[SCREEN_9]\"", "\"", "{FIELD_2} = \"x\"", "a\"\t//b"};
    for (const std::string& t : texts) page.AddField("TEXT").Caption = t;
    const std::string file = w.dir.file("A.qfm");
    ASSERT_TRUE(SaveScreenSet(w.window, w.project, file));

    ScreenWorld r;
    ASSERT_TRUE(LoadScreenSet(r.window, file));
    ASSERT_EQ(r.window.ScreenCount(), 1);
    const ScreenPage& read = *r.window.GetScreenEditor(0);
    // Four texts and the screen's own field 0. A text taken for a mark would change this count or
    // the number of screens.
    ASSERT_EQ(read.FieldCount(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read.Fields()[static_cast<size_t>(i) + 1]->Caption, texts[i]);
}

TEST(ScreenSetFile, ScreenPathsFollowTheProjectFolder) {
    struct Case {
        const char* project;
        const char* caption;
        const char* path;
    };
    // The path is the folder of the project file, with its own kind of separator, joined to the
    // tab's caption. The folder of the project's entry, /elsewhere, plays no part. Without a
    // project file name the caption stands alone, and the blank after "A.qfm " is dropped.
    const Case cases[] = {
        {"/home/u/p/Mixer.qpj", "A.qfm", "/home/u/p/A.qfm"},
        {"C:\\Work\\Mixer.qpj", "A.qfm", "C:\\Work\\A.qfm"},
        {"", "A.qfm ", "A.qfm"},
    };
    for (const Case& c : cases) {
        ScreenWorld w;
        w.project.FileName = c.project;
        w.project.AddFile("/elsewhere/A.qfm", false);
        w.window.AddScreen(c.caption, "");
        Lines lines;
        std::string error;
        ASSERT_TRUE(WriteScreenSet(w.window, w.project, lines, error));
        // Index 11 is the {FILE} line: ten configuration lines at 0 to 9, then [SCREEN_0] at 10.
        EXPECT_EQ(lines.at(11), std::string("\t\t{FILE} = \"") + c.path + "\"") << c.project;
    }
}

TEST(ScreenSetFile, TokensOfALine) {
    struct Case {
        const char* line;
        const char* k;
        const char* n;
        const char* v;
    };
    // Token 0 is the mark in brackets up to its underscore, token 1 the name in braces, token 2
    // the quoted value. A token whose opening sign is absent reads "0"; one that is opened but not
    // properly ended reads "". So [BEGIN], which has no underscore, gives "", and {OPEN = "x gives
    // "" for both name and value.
    const Case cases[] = {
        {"\t[SCREEN_12]", "SCREEN", "0", "0"},
        {"\t\t[/FIELD_3]", "/FIELD", "0", "0"},
        {"[BEGIN]", "", "0", "0"},
        {"\t\t{FILE} = \"C:\\P\\A.qfm\"", "0", "FILE", "C:\\P\\A.qfm"},
        {"\t\t\t{Col} =\"5\" \t//Coluna;", "0", "Col", "5"},
        {"{OPEN = \"x", "0", "", ""},
        {"", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenSetToken(c.line, 0), c.k) << c.line;
        EXPECT_EQ(ScreenSetToken(c.line, 1), c.n) << c.line;
        EXPECT_EQ(ScreenSetToken(c.line, 2), c.v) << c.line;
    }
}

// Reads `body` (lines after the configuration block, then "[END]" unless
// the file is to be cut short) into a fresh window.
struct Loaded {
    explicit Loaded(const Lines& body, bool withConf = true, bool cutShort = false) {
        w.Define(defkind::DigitalInput, 2, "START");
        w.Define(defkind::ProtocolRegister, 1, "PRESS");
        w.Define(defkind::Variable, 7, "SPEED");
        Lines lines = withConf ? Concat(ConfBlock(), body) : body;
        if (!cutShort) lines.push_back("[END]");
        // The name SET.qfm appears in the expected texts, whose first line is "Error loading
        // SET.qfm."
        std::string file = w.dir.write("SET.qfm", CrLf(lines));
        result = LoadScreenSet(w.window, file);
    }
    const FCommand& Field(int screen, int k) { return *w.window.GetScreenEditor(screen)->Fields().at(static_cast<size_t>(k)); }
    // One line for each message box, as caption, colon and text. An empty string therefore means
    // that no box was shown.
    std::string Messages() const {
        std::string all;
        for (const auto& m : w.view.boxes.shown) all += m.caption + ": " + m.text + "\n";
        return all;
    }
    // The world is kept in the object because the fields handed out by Field are references into
    // its window.
    ScreenWorld w;
    bool result = false;
};

// A block takes six lines plus one for each property. The type stands on its second line, which is
// the line the messages about a type give.
Lines Field(int k, const std::string& type, int col, int lin, const Lines& properties) {
    std::string sk = std::to_string(k);
    Lines out = {"\t\t[FIELD_" + sk + "]", "\t\t\t{" + type + "}\t//x", "", "\t\t\t{Col} =\"" + std::to_string(col) + "\" \t//Coluna;",
                 "\t\t\t{Lin} =\"" + std::to_string(lin) + "\"\t//Linha;"};
    for (const std::string& p : properties) out.push_back("\t\t\t" + p + "\t//c;");
    out.push_back("\t\t[/FIELD_" + sk + "]");
    return out;
}

Lines Screen(int n, const std::string& file, const Lines& fields) {
    Lines out = {"\t[SCREEN_" + std::to_string(n) + "]", "\t\t{FILE} = \"" + file + "\"", "\t\t[FIELD_0]", "\t\t[/FIELD_0]"};
    out.insert(out.end(), fields.begin(), fields.end());
    out.push_back("\t[/SCREEN_" + std::to_string(n) + "]");
    return out;
}

TEST(ScreenSetReader, MarksInAnyCaseAndShortLines) {
    // Marks and property names match in either case, and neither the stray line "x" nor the
    // missing notes after the values disturb the reading. [end] closes the set, so the [SCREEN_1]
    // after it opens no screen.
    Loaded l({"\t[screen_0]", "\t\t{file} = \"C:\\Old\\A.qfm\"", "x", "\t\t[field_0]", "\t\t[/field_0]", "\t\t[field_1]", "\t\t\t{text}\t//x",
              "\t\t\t{COL} =\"4\"", "\t\t\t{lin} =\"1\"", "\t\t\t{source} = \"HI\"", "\t\t[/Field_1]", "[end]", "\t[SCREEN_1]"});
    EXPECT_TRUE(l.result);
    ASSERT_EQ(l.w.window.ScreenCount(), 1);
    EXPECT_EQ(l.w.window.Tab(0)->Caption, "A.qfm");
    // The screen is named in the folder the set was read from (the set may
    // have moved with its project); the file keeps the name it stores.
    EXPECT_EQ(l.w.window.GetFileName(0), l.w.dir.file("A.qfm"));
    EXPECT_EQ(l.w.window.GetScreenEditor(0)->FileName, "C:\\Old\\A.qfm");
    const FCommand& f = l.Field(0, 1);
    // The type keeps the spelling of the file, though it was matched to the TEXT kind without
    // regard to case.
    EXPECT_EQ(f.Type, "text");
    EXPECT_EQ(f.Caption, "HI");
    EXPECT_EQ(f.Col, 4);
    EXPECT_EQ(l.Messages(), "");

    Loaded lower({"[begin]", "\t[ihm_CONF]", "\t\t{IHM_MODEL} = \"LCD\"", "\t[/ihm_CONF]", "[End]"}, false);
    // Only the one name in the block is left, so the names the window had before are replaced, not
    // merged.
    EXPECT_EQ(lower.w.window.ConfNames, Lines{"IHM_MODEL"});
}

TEST(ScreenSetReader, UnsupportedFieldBlocksAreLeftOutWithAMessage) {
    Loaded l(Screen(0, "A.qfm",
                    Concat(Concat(Field(1, "TEXT", 2, 1, {"{SOURCE} = \"KEEP\""}),
                                  Field(2, "IMAGE", 30, 3, {"{SOURCE} = \"LOGO\"", "{PIC} = \"x.bmp\""})),
                           Concat(Field(3, "BARGRAPH", 5, 2, {"{LENGHT} = \"6\""}),
                                  Lines{"\t\t[FIELD_4]", "\t\t\t{Col} =\"9\" \t//Coluna;", "\t\t[/FIELD_4]"}))));
    const ScreenPage& page = *l.w.window.GetScreenEditor(0);
    // The screen's own field, TEXT and BARGRAPH remain. The fields close up, so BARGRAPH, field 3
    // in the file, is now at index 2, with six stars for its length of 6.
    ASSERT_EQ(page.FieldCount(), 3);
    const FCommand& text = l.Field(0, 1);
    EXPECT_EQ(text.Caption, "KEEP");
    EXPECT_EQ(text.Col, 2);
    EXPECT_EQ(text.Lin, 1);
    EXPECT_EQ(l.Field(0, 2).Caption, "******");
    // The problems are gathered and shown in one box after the first line, instead of one box for
    // each problem.
    ASSERT_EQ(l.w.view.boxes.shown.size(), 1u);
    EXPECT_EQ(l.w.view.boxes.shown[0].caption, "Load Error");
    EXPECT_EQ(l.w.view.boxes.shown[0].text,
              "Error loading SET.qfm.\n"
              "Field type not supported, the field is left out: IMAGE (line 23)\n"
              "Field without a type, the field is left out (line 38)");
}

TEST(ScreenSetReader, AFieldTypeTheTemplateLacksIsKeptWithAMessage) {
    // This template has a form for the screen only. PASSWORD is a supported type, so unlike IMAGE
    // in the test before it is kept with its column and line, and the message tells of the missing
    // form.
    ScreenWorld w(R"(<Default type="IHM">
<Attribute name="IHM_MODEL" type="SELECT" caption="Model"><Option value="LCD"></Attribute>
<Code type="C0">x</Code>
</Default>
<Form class="SCREEN" name="SCREEN"><Attribute name="A" type="NUMBER" caption="A"></Attribute></Form>
)");
    std::string file = w.dir.write("SET.qfm", CrLf(Concat(Concat(ConfBlock(), Screen(0, "A.qfm", Field(1, "PASSWORD", 4, 2, {"{PIC} = \"99\""}))),
                                                        Lines{"[END]"})));
    ASSERT_TRUE(LoadScreenSet(w.window, file));
    ASSERT_EQ(w.window.GetScreenEditor(0)->FieldCount(), 2);
    const FCommand& f = *w.window.GetScreenEditor(0)->Fields()[1];
    EXPECT_EQ(f.Col, 4);
    EXPECT_EQ(f.Lin, 2);
    ASSERT_EQ(w.view.boxes.shown.size(), 1u);
    EXPECT_EQ(w.view.boxes.shown[0].text,
              "Error loading SET.qfm.\nField type without a form in the HMI template file: PASSWORD (line 16)");
}

TEST(ScreenSetReader, BarGraphLengthsNoticeNumbersAndCaptions) {
    Lines fields;
    const char* lengths[] = {"abc", "12", "-3", "100000", "9999", " 7 "};
    int k = 1;
    for (const char* v : lengths) fields = Concat(fields, Field(k++, "BARGRAPH", 1, 1, {std::string("{LENGHT} = \"") + v + "\""}));
    for (int i = 0; i < 2; ++i)
        fields = Concat(fields, Field(k++, "NOTICE", 1, 2, {"{SOURCE} = \"ALARM\"", "{TRIGGER} = \"START\""}));
    Loaded l(Concat(Screen(0, "A.qfm", fields),
                    Screen(1, "B.qfm", Field(1, "NOTICE", 1, 1, {"{SOURCE} = \"OTHER\""}))));
    // The caption has one star for each unit of length. "abc" and "100000" are not taken as
    // lengths and give 4; -3 is raised to 0, 9999 is cut to 255, and the blanks around 7 are
    // ignored. The property itself keeps the text of the file, whatever the caption shows.
    const size_t stars[] = {4, 12, 0, 4, 255, 7};
    for (int i = 0; i < 6; ++i) {
        const FCommand& bar = l.Field(0, i + 1);
        EXPECT_EQ(bar.Caption, std::string(stars[i], '*')) << lengths[i];
        EXPECT_EQ(bar.FindProperty("LENGHT")->Value.Text, lengths[i]);
    }
    EXPECT_EQ(l.Field(0, 7).Caption, "STR1");
    EXPECT_EQ(l.Field(0, 8).Caption, "STR2");
    // Notices are numbered through the whole set, not within each screen: two on the first screen
    // make this one STR3.
    EXPECT_EQ(l.Field(1, 1).Caption, "STR3");
    // A notice's text is a plain value; its trigger names the input.
    const ATT_TYPE& text = l.Field(0, 7).FindProperty("SOURCE")->Value;
    EXPECT_EQ(text.Text, "ALARM");
    EXPECT_EQ(text.Index, -1);
    EXPECT_EQ(l.Field(0, 7).FindProperty("TRIGGER")->Value.Index, 2);
}

TEST(ScreenSetReader, ValuesResolveToDefinesButNotToProtocolRegisters) {
    Loaded l(Screen(0, "A.qfm",
                    Concat(Concat(Field(1, "WRITEVAR", 1, 1, {"{PIC} = \"Z9\"", "{SOURCE} = \"start\""}),
                                  Field(2, "WRITEVAR", 1, 2, {"{PIC} = \"Z9\"", "{SOURCE} = \"SPEED\""})),
                           Concat(Field(3, "WRITEVAR", 1, 3, {"{PIC} = \"Z9\"", "{SOURCE} = \"PRESS\""}),
                                  Field(4, "WRITEVAR", 1, 4, {"{PIC} = \"Z9\"", "{SOURCE} = \"$M:9\""})))));
    struct Expect {
        int kind, index, slot;
        const char* text;
    };
    // A name is found without regard to case but keeps the file's spelling, as "start" does. PRESS
    // is defined, yet only as a protocol register, so it stays plain text with index -1. "$M:9" is
    // an address and gives variable 9 although the project defines no name for it.
    const Expect expects[] = {
        {defkind::DigitalInput, 2, 0, "start"},
        {defkind::Variable, 7, 3, "SPEED"},
        {defkind::None, -1, 0, "PRESS"},
        {defkind::Variable, 9, 3, "$M:9"},
    };
    for (int i = 0; i < 4; ++i) {
        const FCommand& f = l.Field(0, i + 1);
        const ATT_TYPE& v = f.FindProperty("SOURCE")->Value;
        EXPECT_EQ(v.Kind, expects[i].kind) << i;
        EXPECT_EQ(v.Index, expects[i].index) << i;
        EXPECT_EQ(v.TypeSlot, expects[i].slot) << i;
        EXPECT_EQ(v.Text, expects[i].text) << i;
        // The picture of a field is its caption.
        EXPECT_EQ(f.Caption, "Z9");
    }
}

TEST(ScreenSetReader, PropertiesAreMatchedByPositionAndName) {
    // Each line is compared with the property at its own position, and a line whose name differs
    // uses up that position. In field 1 the first SOURCE falls on PIC's place and is dropped; the
    // second falls on SOURCE and is taken. EXTRA comes after the screen's last property and is
    // ignored without a message.
    Loaded l({"\t[SCREEN_0]", "\t\t{FILE} = \"A.qfm\"", "\t\t[FIELD_0]",
              "\t\t\t{LIGHT} = \"OFF\"\t//c;",  // position 0 is F1_GO: ignored
              "\t\t\t{LIGHT} = \"off\"\t//c;",  // position 1: chosen without regard to case
              "\t\t\t{TIMEOUT} = \"SPEED\"\t//c;", "\t\t\t{EXTRA} = \"1\"\t//c;", "\t\t[/FIELD_0]",
              "\t\t[FIELD_1]", "\t\t\t{READVAR}\t//x", "\t\t\t{Col} =\"1\" \t//Coluna;", "\t\t\t{Lin} =\"1\"\t//Linha;",
              "\t\t\t{SOURCE} = \"SPEED\"\t//c;",
              "\t\t\t{SOURCE} = \"SPEED\"\t//c;", "\t\t\t{SHORTCUT} = \"7\"\t//c;", "\t\t[/FIELD_1]"});
    const FCommand& screen = l.Field(0, 0);
    EXPECT_EQ(screen.FindProperty("F1_GO")->Value.Text, "NONE");
    EXPECT_EQ(screen.FindProperty("LIGHT")->Value.Selected, 1);
    // The screen's own values are kept as text, not resolved.
    EXPECT_EQ(screen.FindProperty("TIMEOUT")->Value.Text, "SPEED");
    EXPECT_EQ(screen.FindProperty("TIMEOUT")->Value.Index, -1);
    const FCommand& edit = l.Field(0, 1);
    EXPECT_EQ(edit.FindProperty("SOURCE")->Value.Index, 7);
    // An option value the property does not offer keeps the choice.
    EXPECT_EQ(edit.FindProperty("SHORTCUT")->Value.Selected, 0);
    EXPECT_EQ(l.Messages(), "");
}

TEST(ScreenSetReader, DamagedSetsLoadWhatTheyCanAndSayWhatTheyCouldNot) {
    const Lines body = {"\t\t[FIELD_1]", "\t\t\t{TEXT}\t//x", "\t\t\t{SOURCE} = \"LOST\"\t//c;", "\t\t[/FIELD_1]",
                        "\t[SCREEN_0]", "\t\t[FIELD_0]", "\t\t[/FIELD_0]", "\t\t[FIELD_1]", "\t\t\t{TEXT}\t//x",
                        "\t\t\t{Col} =\"x5\" \t//Coluna;", "\t\t\t{Lin} =\"\"\t//Linha;",
                        "\t\t\t{SOURCE} = \"KEPT\"\t//c;", "\t\t[/FIELD_1]", "\t\t[FIELD_2]", "\t\t\t{TEXT}\t//x",
                        "\t\t\t{Col} =\"2147483647\" \t//Coluna;", "\t\t\t{Lin} =\"3\"\t//Linha;",
                        "\t\t\t{SOURCE} = \"LAST\"\t//c;", "\t\t[/FIELD_2]"};
    Loaded l(body);
    EXPECT_TRUE(l.result);
    ASSERT_EQ(l.w.window.ScreenCount(), 1);
    // The screen block had no file line: its tab has no name.
    EXPECT_EQ(l.w.window.Tab(0)->Caption, "");
    ASSERT_EQ(l.w.window.GetScreenEditor(0)->FieldCount(), 3);
    const FCommand& kept = l.Field(0, 1);
    EXPECT_EQ(kept.Caption, "KEPT");
    // A field left without a column or line is put on the display's first column or line.
    EXPECT_EQ(std::make_pair(l.Field(0, 1).Col, l.Field(0, 1).Lin), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(l.Field(0, 2).Col, l.Field(0, 2).Lin), std::make_pair(1, 3));
    EXPECT_EQ(l.w.view.boxes.shown.size(), 1u);
    // Messages about lines come in the order of reading. Those about moved fields come last and
    // give no line but the field's caption and its screen, counted from 1 here, while the mark in
    // the file counts from 0.
    EXPECT_EQ(l.w.view.boxes.shown.at(0).text,
              "Error loading SET.qfm.\n"
              "Field outside a screen block, ignored (line 11)\n"
              "Column is not a number: x5 (line 20)\n"
              "Line is not a number:  (line 21)\n"
              "Column is not a number: 2147483647 (line 26)\n"
              "Field outside the display, moved onto it: TEXT \"KEPT\" (screen 1)\n"
              "Field outside the display, moved onto it: TEXT \"LAST\" (screen 1)");
}

// A set cut short says so. A field whose block it ends in is left out with
// what was read of it, so that no field stands where the file put none; the
// fields before it and their screens stay.
TEST(ScreenSetReader, ASetCutShortSaysSoAndAddsNothingItDidNotHold) {
    const Lines whole = Concat(Screen(0, "A.qfm", Concat(Field(1, "TEXT", 2, 1, {"{SOURCE} = \"KEEP\""}),
                                                         Field(2, "NOTICE", 5, 2, {"{SOURCE} = \"START\""}))),
                               Screen(1, "B.qfm", Field(1, "TEXT", 3, 3, {"{SOURCE} = \"TWO\""})));
    // Gives the lines before the first one equal to the given text. The text must match a line of
    // the set exactly; otherwise the search runs to the end and the whole set is returned, so the
    // case would no longer be cut.
    const auto upTo = [&](const std::string& line) {
        return Lines(whole.begin(), std::find(whole.begin(), whole.end(), line));
    };
    struct Case {
        const char* what;
        Lines body;
        size_t screens;
        std::vector<int> fields;  // per screen, its own field included
        std::string problems;
    };
    const Case cases[] = {
        {"inside a notice's block, before its place", upTo("\t\t\t{Col} =\"5\" \t//Coluna;"), 1, {2},
         "The file is incomplete: it ends without [END] (line 24)\n"
         "The file ends inside a field, which is left out: NOTICE"},
        {"inside a notice's block, after its properties", upTo("\t\t[/FIELD_2]"), 1, {2},
         "The file is incomplete: it ends without [END] (line 27)\n"
         "The file ends inside a field, which is left out: NOTICE"},
        {"between two screens", upTo("\t[SCREEN_1]"), 1, {3}, "The file is incomplete: it ends without [END] (line 29)"},
        {"after the last screen", whole, 2, {3, 2}, "The file is incomplete: it ends without [END] (line 41)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l(c.body, true, true);
        ASSERT_EQ(size_t(l.w.window.ScreenCount()), c.screens);
        for (size_t s = 0; s < c.screens; ++s)
            EXPECT_EQ(l.w.window.GetScreenEditor(int(s))->FieldCount(), c.fields[s]) << s;
        EXPECT_EQ(l.Field(0, 1).Caption, "KEEP");
        EXPECT_EQ(l.Messages(), "Load Error: Error loading SET.qfm.\n" + c.problems + "\n");
    }
}

// A file that holds no screen (text of another kind, bytes that are no
// text) is no set; an empty file, or one of blank lines, is a new screen's.
TEST(ScreenSetReader, WhatAFileHoldsIsSeenBeforeItIsOpened) {
    ScreenWorld w;
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        ScreenSetShape shape;
    } cases[] = {
        {"", ScreenSetShape::Empty},
        {"\r\n  \r\n\t\r\n", ScreenSetShape::Empty},
        {"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe"s, ScreenSetShape::NoScreen},
        {"[BEGIN]\r\n\t[IHM_CONF]\r\n\t\t{IHM_MODEL} = \"LCD\"\r\n\t[/IHM_CONF]\r\n[END]\r\n", ScreenSetShape::NoScreen},
        {"[BEGIN]\r\n\t[SCREEN_0]\r\n", ScreenSetShape::Screens},
        {"  [screen_3]", ScreenSetShape::Screens},
    };
    for (const auto& c : cases) {
        const std::string file = w.dir.write("X.qfm", c.bytes);
        EXPECT_EQ(InspectScreenSet(file), c.shape) << ::testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(InspectScreenSet(w.dir.file("missing.qfm")), ScreenSetShape::Unreadable);
}

TEST(ScreenSetReader, AnUnsupportedModelIsSaidOnce) {
    // Without the configuration block the set names no model. The line reported is the first of
    // the file, where [SCREEN_0] stands. Both screens are still added, and the second one does not
    // repeat the message.
    Loaded l(Concat(Screen(0, "A.qfm", {}), Screen(1, "B.qfm", {})), false);
    ASSERT_EQ(l.w.window.ScreenCount(), 2);
    ASSERT_EQ(l.w.view.boxes.shown.size(), 1u);
    EXPECT_EQ(l.w.view.boxes.shown[0].text, "Error loading SET.qfm.\nIHM Model not yet suported! (line 1)");
}

TEST(ScreenSetReader, FilesThatCannotBeReadChangeNothing) {
    ScreenWorld w;
    w.AddScreen("OPEN.qfm");
    // The result is true even for a missing or an empty file, so it does not tell a caller that
    // screens were added.
    EXPECT_TRUE(LoadScreenSet(w.window, w.dir.file("missing.qfm")));
    EXPECT_TRUE(LoadScreenSet(w.window, w.dir.write("empty.qfm", "")));
    EXPECT_EQ(w.window.ScreenCount(), 1);
    EXPECT_EQ(w.window.ConfValues, testing_support::LcdConfValues());
    EXPECT_TRUE(w.view.boxes.shown.empty());

    // A set read into a window that holds screens adds its own after them and
    // replaces the configuration.
    std::string file = w.dir.write("SET.qfm", CrLf(Concat(ConfBlock(), Screen(0, "B.qfm", {}))));
    // A name that the file does not hold; it must be gone after loading if the configuration is
    // replaced and not added to.
    w.window.ConfNames.push_back("OLD");
    ASSERT_TRUE(LoadScreenSet(w.window, file));
    ASSERT_EQ(w.window.ScreenCount(), 2);
    EXPECT_EQ(w.window.Tab(1)->Caption, "B.qfm");
    // The file calls this screen 0. In the window it gets the number of its tab, 1, since OPEN.qfm
    // is already there.
    EXPECT_EQ(w.window.GetScreenEditor(1)->FieldSet.ScreenNumber, 1);
    EXPECT_EQ(w.window.ConfNames, testing_support::LcdConfNames());
}

TEST(ScreenSetReader, GarbageNeverCrashes) {
    const std::string inputs[] = {
        std::string("\0\0\0\0\0\0[\0_", 10), "[[[[[[[[____", "{{{{{}}}}}=\"\"\"\"\"", "\t[SCREEN_\r\n\t\t[FIELD_\r\n{A}=",
        "[IHM_\n{X}=\"\n[/IHM_\n[SCREEN_\n[FIELD_\n[/FIELD_\n[FIELD_\n{READVAR}\n{PIC}=\"\n{SOURCE}=\"\n{SHORTCUT}=\"\n",
    };
    for (const std::string& input : inputs) {
        ScreenWorld w;
        // Unclosed marks, names and quotes still end in a normal return of true. What is loaded
        // from them is left open here.
        EXPECT_TRUE(LoadScreenSet(w.window, w.dir.write("G.qfm", input)));
    }
}

TEST(ScreenSetCheck, ScreensThatNoEntryNamesAreRemoved) {
    ScreenWorld w;
    // The tabs to remove stand in the middle and at the end. Taking out STRAY.qfm moves b.QFM from
    // position 2 to 1, so a check that did not allow for the shift would skip a tab. Names match
    // without regard to case, as a.qfm and A.qfm show.
    for (const char* name : {"A.qfm", "STRAY.qfm", "b.QFM", "OTHER.qfm"}) w.AddScreen(name);
    w.AddScreenEntry("a.qfm");
    w.AddScreenEntry("B.qfm");
    CheckScreens(w.window, w.project);
    ASSERT_EQ(w.window.ScreenCount(), 2);
    EXPECT_EQ(w.window.Tab(0)->Caption, "A.qfm");
    EXPECT_EQ(w.window.Tab(1)->Caption, "b.QFM");
    // The screens left are numbered anew: b.QFM had number 2 and now has 1, the same as its tab.
    EXPECT_EQ(w.window.GetScreenEditor(1)->FieldSet.ScreenNumber, 1);
    ASSERT_EQ(w.view.boxes.shown.size(), 2u);
    EXPECT_EQ(w.view.boxes.shown[0].text, "Tela inconsistente!\nSTRAY.qfm (Removida)");
    EXPECT_EQ(w.view.boxes.shown[0].caption, "SCREEN REMOVED");
    EXPECT_EQ(w.view.boxes.shown[0].icon, DialogIcon::Information);
    EXPECT_EQ(w.view.boxes.shown[1].text, "Tela inconsistente!\nOTHER.qfm (Removida)");

    // A project without screen entries keeps every tab.
    ScreenWorld none;
    none.AddScreen("A.qfm");
    CheckScreens(none.window, none.project);
    EXPECT_EQ(none.window.ScreenCount(), 1);
    EXPECT_TRUE(none.view.boxes.shown.empty());
}

TEST(ScreenSetSave, OnlyTheOtherScreensFilesOfTheProjectFolderAreDeleted) {
    namespace fs = std::filesystem;
    ScreenWorld w;
    testing_support::TempDir elsewhere;
    const std::string outside = elsewhere.write("C.qfm", "keep");
    const std::string b = w.dir.write("B.qfm", "old");
    const std::string loose = w.dir.write("LOOSE.qfm", "keep");
    const std::string sub = w.dir.write("sub/D.qfm", "keep");
    w.project.AddFile(w.dir.file("A.qfm"), false);
    w.project.AddFile(b, false);
    w.project.AddFile(outside, false);
    w.project.AddFile(sub, false);
    // E.qfm and F.qfm have no tab. They bring the project to six screen files, the number of tabs,
    // without which the save would be refused before anything is written or deleted.
    w.project.AddFile(w.dir.file("E.qfm"), false);
    w.project.AddFile(w.dir.file("F.qfm"), false);
    const char* tabs[] = {"A.qfm", "B.qfm", "C.qfm", "D.qfm", "LOOSE.qfm", "A.qfm"};
    // The last tab names the file being written, in another spelling.
    const std::string names[] = {w.dir.file("A.qfm"), b, outside, sub, loose, w.dir.path() + "/./A.qfm"};
    for (int i = 0; i < 6; ++i) w.window.AddScreen(tabs[i], names[i]);

    // A file is deleted only if a tab names it, the project lists it and it lies directly in the
    // project folder. B.qfm meets all three. C.qfm lies in another folder, D.qfm in a subfolder,
    // and LOOSE.qfm is not in the project.
    ASSERT_TRUE(SaveScreenSet(w.window, w.project, w.dir.file("A.qfm")));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(sub));
    EXPECT_TRUE(fs::exists(loose));
    // The last tab's name differs from the target as text but means the same file. Comparing the
    // names as plain text would delete the set just written.
    EXPECT_TRUE(fs::exists(w.dir.file("A.qfm")));
}

TEST(ScreenSetSave, ASetThatDoesNotMatchTheProjectIsRefused) {
    namespace fs = std::filesystem;
    ScreenWorld w;
    const std::string b = w.dir.write("B.qfm", "old");
    w.AddScreenEntry("A.qfm");
    w.AddScreenEntry("B.qfm");
    w.AddScreenEntry("C.qfm");
    w.AddScreen("A.qfm");
    w.window.AddScreen("B.qfm", b);
    // Three entries against two tabs. The count is checked first, so neither the target is created
    // nor B.qfm deleted.
    EXPECT_FALSE(SaveScreenSet(w.window, w.project, w.dir.file("A.qfm")));
    EXPECT_FALSE(fs::exists(w.dir.file("A.qfm")));
    EXPECT_TRUE(fs::exists(b));
    ASSERT_EQ(w.view.boxes.shown.size(), 1u);
    EXPECT_EQ(w.view.boxes.shown[0].text,
              "The screen set was not saved: the project has 3 screen files, the Screen window holds 2 screens.");
    std::vector<std::string> lines;
    std::string error;
    EXPECT_FALSE(WriteScreenSet(w.window, w.project, lines, error));
    // A refused set leaves the caller's list empty, so no half-built set can be taken for a whole
    // one.
    EXPECT_TRUE(lines.empty());

    // A file that cannot be written: a message, and nothing is deleted.
    ScreenWorld v;
    const std::string vb = v.dir.write("B.qfm", "old");
    v.AddScreenEntry("A.qfm");
    v.AddScreenEntry("B.qfm");
    v.AddScreen("A.qfm");
    v.window.AddScreen("B.qfm", vb);
    const std::string target = v.dir.file("no/such/folder/A.qfm");
    // The counts match here, so the save gets as far as writing. B.qfm would be deleted after a
    // successful save; the write has to come first, or a failure would lose the old file with
    // nothing in its place.
    EXPECT_FALSE(SaveScreenSet(v.window, v.project, target));
    EXPECT_TRUE(fs::exists(vb));
    ASSERT_EQ(v.view.boxes.shown.size(), 1u);
    EXPECT_EQ(v.view.boxes.shown[0].text,
              "Error saving to file " + target + "\n\nCannot write '" + target + "': the folder it goes into is not there (No such file or directory).");
}

// The field kind table says which types a set holds: each kind the editor
// makes, placed as the editor places it, is written and read back with its
// type, caption and place, and written again byte for byte; a set naming a
// kind the editor does not make leaves that field out and says so.
TEST(ScreenSetFile, EveryKindTheEditorMakesRoundTripsAndNoOther) {
    int made = 0;
    // Taken by reference, because the checks below compare addresses: a field's Kind points at the
    // entry of the table itself, and a copy would have another address.
    for (const ScreenFieldKind& kind : ScreenFieldKinds()) {
        if (!kind.MadeByEditor()) continue;
        SCOPED_TRACE(kind.type);
        ++made;
        ScreenWorld w;
        w.AddScreenEntry("A.qfm");
        ScreenPage& page = w.AddScreen("A.qfm");
        // One pixel inside the cell that has six columns to its left and two lines above it, so
        // the point does not lie on the border between two cells.
        const int x = page.Display.Left + 6 * kPixelsPerColumn + 1, y = page.Display.Top + 2 * kPixelsPerLine + 1;
        // Kinds that carry typed text are made by AddText, the others by CreateField, so each kind
        // is placed by the call that suits it.
        FCommand& placed = kind.Has(kFieldTextEntry) ? page.AddText("HELLO", x, y) : page.CreateField(kind, x, y);
        ASSERT_EQ(placed.Kind, &kind);
        ASSERT_TRUE(placed.HasForm()) << "the fixture template has a form of every kind the editor makes";
        const std::string file = w.dir.file("A.qfm");
        ASSERT_TRUE(SaveScreenSet(w.window, w.project, file));
        const std::string first = testsupport::read_file(file);

        ScreenWorld r;
        ASSERT_TRUE(LoadScreenSet(r.window, file));
        EXPECT_TRUE(r.view.boxes.shown.empty());
        const ScreenPage& back = *r.window.GetScreenEditor(0);
        ASSERT_EQ(back.FieldCount(), 2);
        const FCommand& read = *back.Fields()[1];
        EXPECT_EQ(read.Type, kind.type);
        EXPECT_EQ(read.Kind, &kind);
        EXPECT_EQ(read.Caption, placed.Caption);
        EXPECT_EQ(std::make_pair(read.Col, read.Lin), std::make_pair(placed.Col, placed.Lin));
        ASSERT_TRUE(SaveScreenSet(r.window, w.project, file));
        EXPECT_EQ(testsupport::read_file(file), first);
    }
    // Guards against a table in which no kind is marked as made by the editor; the loop above
    // would then pass without testing anything.
    EXPECT_GT(made, 0);

    for (const ScreenFieldKind& kind : ScreenFieldKinds()) {
        // An entry with an empty type name is passed over, since a set could not name it in a type
        // line.
        if (kind.MadeByEditor() || !*kind.type) continue;
        Loaded l(Screen(0, "A.qfm", Concat(Field(1, kind.type, 2, 1, {}), Field(2, "TEXT", 3, 1, {"{SOURCE} = \"KEEP\""}))));
        // The screen's own field and the TEXT, which moves up to index 1 in place of the block
        // left out.
        ASSERT_EQ(l.w.window.GetScreenEditor(0)->FieldCount(), 2) << kind.type;
        EXPECT_EQ(l.Field(0, 1).Caption, "KEEP");
        EXPECT_EQ(l.Messages(), std::string("Load Error: Error loading SET.qfm.\nField type not supported, the field is "
                                            "left out: ") + kind.type + " (line 16)\n")
            << kind.type;
    }
}

}  // namespace
}  // namespace qelmo

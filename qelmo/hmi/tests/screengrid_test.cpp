// The screen property grid without its widgets: the key check of screen
// texts, the field list, the rows of a field and of the screen, the editor a
// row opens, the values written back with their checks, the keys that commit
// and move, and the shortcuts a choice list offers.
#include "qelmo/hmi/screengrid.h"
#include "qelmo/hmi/screenkeys.h"
#include "qelmo/hmi/screentexts.h"

#include "hmifixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelmo {
namespace {

using Lines = std::vector<std::string>;
using Key = ScreenGridModel::Key;

// An entry box: typing a character replaces a selection or appends.
struct FakeEdit : ScreenTextEdit {
    explicit FakeEdit(std::string& t) : text(t) {}
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override {
        text = t;
        selected = false;
    }
    bool Visible() const override { return visible; }
    void CaretToEnd() override {}
    void SelectAll() override { selected = true; }
    void Focus() override {}
    void Type(char c) {
        if (selected) text.clear();
        selected = false;
        text += c;
    }
    std::string& text;
    bool visible = true;
    bool selected = false;
};

// The key a character is typed with, as the forms hand it on.
int KeyOf(char c, bool& shift) {
    shift = false;
    if (c >= 'a' && c <= 'z') return c - 'a' + vk::LetterA;
    if (c >= 'A' && c <= 'Z') return shift = true, c;
    if (c >= '0' && c <= '9') return c;
    switch (c) {
        case ' ': return vk::Space;
        case '-': return vk::Minus;
        case '_': return shift = true, vk::Minus;
        case '*': return shift = true, vk::Digit8;
        default: return vk::OemOther;
    }
}

// A screen of the fixture's LCD model whose display stands at the left edge
// 152 and the top 35, its grid, and the grid's host.
struct Grid : ScreenGridHost {
    Grid() {
        page = &w.AddScreen("Main.qfm");
        page->Display.Left = 152;
        w.Define(defkind::Variable, 3, "LEVEL");
        grid.FollowPage();
    }
    MessageBoxService& Messages() override { return boxes; }
    DefineLookups& Lookups() override { return w.lookups; }
    ScreenPage* ActivePage() override { return w.window.GetActiveScreenEditor(); }
    bool PickDefineForScreenItem(FCommand& field, int row) override {
        picks.push_back(field.Type + ":" + grid.Text(0, row));
        if (!pickDefine) return false;
        CMD_ATTRIB* p = field.FindProperty(grid.Text(0, row));
        p->Value.Kind = defkind::Variable;
        p->Value.Index = 3;
        grid.SetText(1, row, "LEVEL");
        return true;
    }
    void PageChanged() override { ++changes; }
    int ScreenCount() override { return w.window.ScreenCount(); }

    // A field at column c, line l, selected and shown in the grid.
    FCommand& Add(const char* type, const std::string& caption, int c = 2, int l = 1) {
        FCommand& f = page->AddField(type);
        f.Caption = caption;
        page->SizeField(f);
        page->PlaceAtColumn(f, c);
        page->PlaceAtLine(f, l);
        page->FitFieldToLCD(f);
        page->SelectField(&f);
        grid.FollowPage();
        return f;
    }
    void ShowScreen() { grid.ComboBoxItemsChange(0); }
    int Row(const std::string& name) const {
        for (int r = 0; r < grid.RowCount; ++r)
            if (grid.Text(0, r) == name) return r;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // A click on the value cell of a row.
    void Click(const std::string& name) {
        grid.Press(1, Row(name));
        grid.Click();
    }
    // Keys typed into the open edit box, each checked as it is released.
    std::string Type(const std::string& keys) {
        for (char c : keys) {
            bool shift = false;
            const int key = KeyOf(c, shift);
            edit.Type(c);
            CheckScreenTextKey(edit, grid.KeyCheckName(), shift, key, grid.KeyCheckFirstRow(), boxes);
        }
        return grid.Edit.Text + (edit.selected ? " (selected)" : "");
    }
    // A value typed into a row and committed with Enter.
    void Enter(const std::string& name, const std::string& value) {
        Click(name);
        EXPECT_TRUE(grid.Edit.Visible) << name;
        grid.Edit.Text = value;
        grid.EditorKey(grid.Edit, Key::Enter);
    }
    // What a row shows.
    std::string Value(const std::string& name) const { return grid.Text(1, Row(name)); }

    testing_support::ScreenWorld w;
    ScreenPage* page = nullptr;
    testing_support::ScriptedMessageBoxes boxes;
    ScreenGridModel grid{*this};
    FakeEdit edit{grid.Edit.Text};
    Lines picks;
    bool pickDefine = true;
    int changes = 0;
};

// Keys typed into one of the page's text entries ("TEXT" for a text,
// "PIC" for a picture): the text afterwards and the boxes shown.
std::string TypeEntry(const std::string& property, const std::string& keys) {
    std::string text;
    FakeEdit edit(text);
    testing_support::ScriptedMessageBoxes boxes;
    for (char c : keys) {
        bool shift = false;
        const int key = KeyOf(c, shift);
        edit.Type(c);
        CheckScreenTextKey(edit, property, shift, key, "", boxes);
    }
    std::string seen = text;
    for (const std::string& box : boxes.Lines()) seen += " [" + box + "]";
    return seen;
}

TEST(ScreenGrid, TheEdgesOfTypingAndEditing) {
    const std::string x27(27, 'x'), x28(28, 'x');
    struct Edge {
        const char* name;
        std::function<std::string()> run;
        std::string expected;
    };
    const Edge edges[] = {
        {"an accented letter folds", [] { return TypeEntry("TEXT", "S\xE3o"); }, "Sao"},
        {"an underscore goes", [] { return TypeEntry("TEXT", "a_b"); }, "ab"},
        {"c cedilla at position 28 folds", [&] { return TypeEntry("TEXT", x27 + "\xE7"); }, x27 + "c"},
        {"c cedilla at position 29 goes", [&] { return TypeEntry("TEXT", x28 + "\xE7"); }, x28},
        {"a capital accented letter in a picture", [] { return TypeEntry("PIC", "\xC9Z"); }, "EZ"},
        {"a digit 0 to 8 ends a picture", [] { return TypeEntry("PIC", "Z995"); }, "Z99"},
        {"9 is a picture's digit", [] { return TypeEntry("PIC", "Z999"); }, "Z999"},
        {"z becomes Z", [] { return TypeEntry("PIC", "Z99z"); }, "Z99Z"},
        {"Space in a picture",
         [] { return TypeEntry("PIC", "Z9 "); },
         " [Write Picture Again|Control Caracter or Space may Crash your system!]"},
        {"Shift with 8 in a picture",
         [] { return TypeEntry("PIC", "Z9*"); },
         " [Write Picture Again|Special Caracter may crash your system!]"},
        {"a text that is no picture keeps its digits", [] { return TypeEntry("TEXT", "Z995 "); }, "Z995 "},
        {"LENGHT 6 of a bar",
         [] {
             Grid g;
             FCommand& bar = g.Add("BARGRAPH", "****");
             g.Enter("LENGHT", "6");
             return bar.Caption + " " + bar.FindProperty("LENGHT")->Value.Text + " " + g.Value("LENGHT");
         },
         "****** 6 6"},
        {"COLUMN 5",
         [] {
             Grid g;
             FCommand& f = g.Add("WRITEVAR", "Z99", 9, 3);
             g.Enter("COLUMN", "5");
             return std::to_string(f.Left) + " col " + std::to_string(f.Col) + " lin " + std::to_string(f.Lin);
         },
         "200 col 5 lin 3"},
        {"LINE 2",
         [] {
             Grid g;
             FCommand& f = g.Add("WRITEVAR", "Z99", 9, 3);
             g.Enter("LINE", "2");
             return std::to_string(f.Top) + " lin " + std::to_string(f.Lin) + " col " + std::to_string(f.Col) +
                    " grid " + g.Value("LINE");
         },
         "48 lin 2 col 9 grid 2"},
        {"the SHORTCUT stands before the picture",
         [] {
             Grid g;
             FCommand& f = g.Add("READVAR", "1-Z99");
             f.FindProperty("SHORTCUT")->Value.Selected = 1;
             g.grid.FillPropGrid();
             g.Click("SHORTCUT");
             EXPECT_TRUE(g.grid.List.Visible);
             EXPECT_TRUE(SelectComboItemByText(g.grid.List.List, "2"));
             g.grid.EditorKey(g.grid.List, Key::Enter);
             return f.Caption + " pic " + g.Value("PIC") + " key " + g.Value("SHORTCUT");
         },
         "2-Z99 pic Z99 key 2"},
        {"a letter typed after F1_GO",
         [] {
             Grid g;
             g.ShowScreen();
             g.grid.Press(0, g.Row("F1_GO"));  // the name cell: row 0 opens from it alone
             g.grid.Click();
             EXPECT_TRUE(g.grid.Edit.Visible);
             std::string seen = g.Type("a");
             seen += ", then " + g.Type("0");
             g.grid.EditorKey(g.grid.Edit, Key::Enter);
             return seen + " " + ::testing::PrintToString(g.boxes.Lines()) + " " + g.Value("F1_GO");
         },
         "NONE (selected), then 0 { \"Write Again|0 is not a valid value of Screen!\" } NONE"},
    };
    for (const Edge& e : edges) EXPECT_EQ(e.run(), e.expected) << e.name;
}

TEST(ScreenKeys, CutsFoldsAndNumbers) {
    struct Cut {
        const char* text;
        const char* cut;
    };
    // The digits are looked for in their order, not the text's.
    for (const Cut& c : {Cut{"Z99", "Z99"}, Cut{"Z995", "Z99"}, Cut{"Z951", "Z95"}, Cut{"0Z", ""}, Cut{"", ""}})
        EXPECT_EQ(CutAtFirstDigit(c.text), c.cut) << c.text;

    int replaced = 0;
    for (const FoldedChar& row : kFoldingTable) replaced += row.to != 0;
    EXPECT_EQ(replaced, kFoldingReplaceUpTo);
    for (int i = 0; i < kFoldingReplaceUpTo; ++i) EXPECT_NE(kFoldingTable[i].to, 0) << i;
    // Each character found first in the text is folded once per key.
    EXPECT_EQ(TypeEntry("TEXT", "\xE0\xE0"), "aa");
    EXPECT_EQ(TypeEntry("TEXT", "\"quoted\" {x}"), "quoted x");

    struct Number {
        const char* text;
        bool ok;
        int value;
    };
    for (const Number& n : {Number{"12", true, 12}, Number{" -3 ", true, -3}, Number{"+7", true, 7},
                            Number{"1.5", false, 0}, Number{"", false, 0}, Number{"-", false, 0},
                            Number{"99999999999", false, 0}, Number{"NONE", false, 0}}) {
        int value = 0;
        EXPECT_EQ(ReadWholeNumber(n.text, value), n.ok) << n.text;
        EXPECT_EQ(value, n.value) << n.text;
    }
    // A list's entry is chosen by its text in any case; a text it lacks, or none, changes nothing.
    ComboItems list{{"None", "On", "ON"}, 0};
    EXPECT_TRUE(SelectComboItemByText(list, "on"));
    EXPECT_EQ(list.selected, 1);
    EXPECT_FALSE(SelectComboItemByText(list, "Off"));
    EXPECT_FALSE(SelectComboItemByText(list, ""));
    EXPECT_EQ(list.selected, 1);
    // Moving the caret, the modifiers and the function keys type nothing.
    for (int key : {vk::Shift, vk::Control, vk::Return, vk::Tab, vk::Prior, vk::Down, vk::F1})
        EXPECT_FALSE(KeyTypesText(key)) << key;
    for (int key : {vk::Back, vk::Space, vk::Delete, vk::Digit0, vk::LetterZ, vk::Numpad9, vk::Minus, vk::OemOther})
        EXPECT_TRUE(KeyTypesText(key)) << key;
}

TEST(ScreenGrid, TheFieldListIsSortedAndChoosesTheField) {
    Grid g;
    for (int i = 1; i <= 12; ++i) g.Add("TEXT", "T" + std::to_string(i) + "abcdefg", 1, 1 + i % 4);
    const Lines& items = g.grid.Items.items;
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0], "Screen 1");
    EXPECT_EQ(items[1], "Text 1.1 \"T1abcd\"");
    EXPECT_EQ(items[2], "Text 10.1 \"T10abc\"");  // before field 2: the list is sorted text
    EXPECT_EQ(items[5], "Text 2.1 \"T2abcd\"");
    // The field just selected is the one chosen.
    EXPECT_EQ(items[size_t(g.grid.Items.selected)], "Text 12.1 \"T12abc\"");

    g.grid.ComboBoxItemsChange(2);
    EXPECT_EQ(g.page->FieldSet.SelectedIndex, 10);
    EXPECT_EQ(g.page->FieldSet.SelectedField, g.page->Fields()[10].get());
    EXPECT_EQ(g.Value("TYPE"), "TEXT");
    EXPECT_EQ(g.Value("SOURCE"), "T10abcdefg");
    // The screen entry shows the screen's own properties and leaves no field
    // selected (nor coloured so), so that Delete acts on none.
    g.ShowScreen();
    EXPECT_TRUE(g.grid.ShowsScreen());
    EXPECT_EQ(g.grid.Text(0, 0), "F1_GO");
    EXPECT_EQ(g.page->FieldSet.SelectedIndex, 0);
    EXPECT_EQ(g.page->FieldSet.SelectedField, nullptr);
    EXPECT_EQ(g.page->Fields()[10]->Color, g.page->FieldSet.FieldColor);
    EXPECT_FALSE(g.page->DeleteSelected());
    EXPECT_EQ(g.page->FieldCount(), 13);

    // A page without fields shows the screen.
    Grid empty;
    EXPECT_EQ(empty.grid.Items.items, Lines{"Screen 1"});
    EXPECT_EQ(empty.page->FieldSet.SelectedIndex, 0);
    EXPECT_TRUE(empty.grid.ShowsScreen());
}

TEST(ScreenGrid, RowsShowEachKindOfValue) {
    Grid g;
    FCommand& edit = g.Add("READVAR", "2-Z99");
    edit.FindProperty("SHORTCUT")->Value.Selected = 2;
    edit.FindProperty("SOURCE")->Value.Kind = defkind::Variable;
    edit.FindProperty("SOURCE")->Value.Index = 3;
    g.grid.FillPropGrid();
    Lines rows;
    for (int r = 0; r < g.grid.RowCount; ++r) rows.push_back(g.grid.Text(0, r) + "=" + g.grid.Text(1, r));
    EXPECT_EQ(rows, (Lines{"TYPE=READVAR", "LINE=1", "COLUMN=2", "PIC=Z99", "SOURCE=LEVEL", "SHORTCUT=2"}));
    EXPECT_EQ(g.grid.Column0Width, 100);
    EXPECT_EQ(g.grid.Hint(g.Row("PIC")), "Picture");
    EXPECT_EQ(g.grid.Hint(0), "A value the operator enters,\r\nshown every cycle.");

    // A notice's text is its own; a bar's length is its text; a text field
    // shows its caption; a define not chosen is NONE.
    FCommand& notice = g.Add("NOTICE", "STR1");
    notice.FindProperty("SOURCE")->Value.Text = "HOT";
    g.grid.FillPropGrid();
    EXPECT_EQ(g.Value("SOURCE"), "HOT");
    EXPECT_EQ(g.Value("TRIGGER"), "NONE");
    g.Add("BARGRAPH", "****");
    EXPECT_EQ(g.Value("LENGHT"), "4");
    g.Add("TEXT", "SPEED");
    EXPECT_EQ(g.Value("SOURCE"), "SPEED");

    // The screen: a choice not made shows nothing.
    g.ShowScreen();
    g.page->ScreenField().FindProperty("LIGHT")->Value.Selected = -1;
    g.page->ScreenField().FindProperty("TIMEOUT")->Value.Index = 3;
    g.page->ScreenField().FindProperty("TIMEOUT")->Value.Kind = defkind::Variable;
    g.grid.FillPropGrid();
    rows.clear();
    for (int r = 0; r < g.grid.RowCount; ++r) rows.push_back(g.grid.Text(0, r) + "=" + g.grid.Text(1, r));
    EXPECT_EQ(rows, (Lines{"F1_GO=NONE", "LIGHT=", "TIMEOUT=LEVEL"}));
}

TEST(ScreenGrid, EachRowOpensTheEditorOfItsKind) {
    Grid g;
    FCommand& edit = g.Add("READVAR", "Z99");
    struct Case {
        const char* row;
        bool edit;
        bool list;
        const char* pick;
    };
    for (const Case& c : {Case{"TYPE", false, false, ""}, Case{"LINE", true, false, ""},
                          Case{"COLUMN", true, false, ""}, Case{"PIC", true, false, ""},
                          Case{"SHORTCUT", false, true, ""}, Case{"SOURCE", false, false, "READVAR:SOURCE"}}) {
        SCOPED_TRACE(c.row);
        g.picks.clear();
        g.grid.HideEditors();
        g.Click(c.row);
        EXPECT_EQ(g.grid.Edit.Visible, c.edit);
        EXPECT_EQ(g.grid.List.Visible, c.list);
        EXPECT_EQ(g.picks, c.pick[0] ? Lines{c.pick} : Lines{});
        EXPECT_FALSE(g.grid.Busy) << "the click ends busy";
    }
    // A define chosen through the picker is a change to be saved; one not chosen is none.
    EXPECT_EQ(edit.FindProperty("SOURCE")->Value.Index, 3);
    EXPECT_EQ(g.Value("SOURCE"), "LEVEL");
    EXPECT_TRUE(g.page->Modified);
    g.page->Modified = false;
    g.pickDefine = false;
    g.Click("SOURCE");
    EXPECT_FALSE(g.page->Modified);

    // A click on a name goes on to the value cell without opening a second editor.
    g.picks.clear();
    g.grid.HideEditors();
    g.grid.Press(0, g.Row("SOURCE"));
    g.grid.Click();
    EXPECT_EQ(g.grid.CurrentCol, 1);
    EXPECT_EQ(g.picks.size(), 1u);

    // A FILE opens nothing.
    edit.FindProperty("PIC")->Value.Types[0] = defkind::File;
    edit.FindProperty("PIC")->Name = "IMAGE";
    g.grid.FillPropGrid();
    g.Click("IMAGE");
    EXPECT_FALSE(g.grid.Edit.Visible || g.grid.List.Visible);

    // The screen's first row opens from its name cell only; every other row by its kind.
    g.ShowScreen();
    g.grid.Press(1, 0);
    EXPECT_FALSE(g.grid.Edit.Visible);
    g.grid.Click();
    g.Click("LIGHT");
    EXPECT_TRUE(g.grid.List.Visible);
    EXPECT_EQ(g.grid.List.List.items, (Lines{"On", "Off"}));
    g.picks.clear();
    g.Click("TIMEOUT");
    EXPECT_EQ(g.picks, Lines{"SCREEN:TIMEOUT"});
}

TEST(ScreenGrid, KeysCommitAndMoveOn) {
    Grid g;
    FCommand& bar = g.Add("BARGRAPH", "****", 3, 2);
    // Down commits the line and opens the column's editor.
    g.Click("LINE");
    g.grid.Edit.Text = "3";
    g.grid.EditorKey(g.grid.Edit, Key::Down);
    EXPECT_EQ(bar.Lin, 3);
    EXPECT_EQ(g.grid.CurrentRow, g.Row("COLUMN"));
    EXPECT_TRUE(g.grid.Edit.Visible);
    EXPECT_EQ(g.grid.Edit.Row, g.Row("COLUMN"));
    EXPECT_TRUE(g.page->Modified);
    // Nothing typed: nothing is written and the row reached opens nothing.
    g.grid.EditorKey(g.grid.Edit, Key::Down);
    EXPECT_EQ(g.grid.CurrentRow, g.Row("LENGHT"));
    EXPECT_FALSE(g.grid.Edit.Visible);
    EXPECT_TRUE(g.grid.FocusGrid);
    EXPECT_EQ(bar.Col, 3);
    // Up from a list keeps its choice and goes back; Ctrl+Home goes to row 0.
    g.Click("MAX");
    g.grid.Edit.Text = "100";
    g.grid.EditorKey(g.grid.Edit, Key::Up);
    EXPECT_EQ(bar.FindProperty("MAX")->Value.Text, "100");
    EXPECT_EQ(g.grid.CurrentRow, g.Row("SOURCE"));
    EXPECT_EQ(g.picks, Lines{"BARGRAPH:SOURCE"}) << "the row reached opens its editor, here the picker";
    g.Click("LENGHT");
    g.grid.Edit.Text = "8";
    g.grid.EditorKey(g.grid.Edit, Key::CtrlHome);
    EXPECT_EQ(bar.Caption, "********");
    EXPECT_EQ(g.grid.CurrentRow, 0);
    EXPECT_FALSE(g.grid.Edit.Visible);
    // Escape leaves the value.
    g.Click("MAX");
    g.grid.Edit.Text = "7";
    g.grid.EditorKey(g.grid.Edit, Key::Escape);
    EXPECT_EQ(bar.FindProperty("MAX")->Value.Text, "100");
    // A list's Up and Down are its own while it is dropped down.
    g.Add("READVAR", "Z9");
    g.Click("SHORTCUT");
    EXPECT_FALSE(g.grid.EditorKey(g.grid.List, Key::Down, true));
    EXPECT_TRUE(g.grid.List.Visible);
}

TEST(ScreenGrid, RefusedValuesLeaveTheFieldAsItWas) {
    struct Case {
        const char* type;
        const char* row;
        const char* value;
        Lines boxes;
    };
    const Case cases[] = {
        {"WRITEVAR", "LINE", "two", {"Error|'two' is not a valid integer value"}},
        {"WRITEVAR", "COLUMN", "-1", {"Error|COLUMN cannot be negative."}},
        {"BARGRAPH", "LENGHT", "41", {"Error|LENGHT must be from 1 to 40, the display's width."}},
        {"BARGRAPH", "LENGHT", "0", {"Error|LENGHT must be from 1 to 40, the display's width."}},
        {"BARGRAPH", "LENGHT", "NONE", {"Error|'NONE' is not a valid integer value"}},
        {"BARGRAPH", "MAX", "lots", {"Error|'lots' is not a valid integer value"}},
        {"BARGRAPH", "MAX", "-5", {"Error|MAX cannot be negative."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.value);
        Grid g;
        FCommand& f = g.Add(c.type, "****", 4, 2);
        g.page->Modified = false;
        const std::string caption = f.Caption;
        const int left = f.Left, top = f.Top;
        g.Click(c.row);
        g.grid.Edit.Text = c.value;
        g.grid.EditorKey(g.grid.Edit, Key::Down);
        EXPECT_EQ(g.boxes.Lines(), c.boxes);
        // The box stays open on its row for the value to be mended.
        EXPECT_TRUE(g.grid.Edit.Visible);
        EXPECT_EQ(g.grid.CurrentRow, g.Row(c.row));
        EXPECT_EQ(std::make_tuple(f.Caption, f.Left, f.Top), std::make_tuple(caption, left, top));
        EXPECT_FALSE(g.page->Modified);
    }
    // A range may go back to NONE.
    Grid g;
    g.Add("BARGRAPH", "****");
    g.Enter("MAX", "none");
    EXPECT_EQ(g.Value("MAX"), "none");
    // A key of the screen shows one of the set's screens: 0 and a screen the
    // set does not have are refused where they are typed; the box closes and
    // the row shows the value it had.
    g.w.AddScreen("Second.qfm");
    g.w.window.SetActiveTab(0);
    g.grid.FollowPage();
    g.ShowScreen();
    const struct {
        const char* row;
        const char* value;
        Lines boxes;
        const char* kept;
    } keys[] = {
        {"F1_GO", "0", {"Write Again|0 is not a valid value of Screen!"}, "NONE"},
        {"F1_GO", "99", {"Write Again|There is no screen 99: the set has 2 screens."}, "NONE"},
        {"F1_GO", "2", {}, "2"},
        {"F1_GO", "3", {"Write Again|There is no screen 3: the set has 2 screens."}, "2"},
        {"F1_GO", "none", {}, "none"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k.row) + " " + k.value);
        g.boxes.Clear();
        g.grid.Press(0, g.Row(k.row));  // F1_GO's row 0 opens from its name
        g.grid.Click();
        ASSERT_TRUE(g.grid.Edit.Visible);
        g.grid.Edit.Text = k.value;
        g.grid.EditorKey(g.grid.Edit, Key::Enter);
        EXPECT_EQ(g.boxes.Lines(), k.boxes);
        EXPECT_FALSE(g.grid.Edit.Visible);
        EXPECT_EQ(g.Value(k.row), k.kept);
        EXPECT_EQ(g.page->ScreenField().FindProperty(k.row)->Value.Text, k.kept);
    }
}

TEST(ScreenGrid, AShortcutInUseIsNotOffered) {
    Grid g;
    CMD_ATTRIB t3 = g.page->ScreenField().Attribs.front();
    t3.Name = "T3_GO";
    t3.Value.Text = "2";
    struct Claim {
        const char* name;
        const char* text;
        const char* code;
        bool claims;
    };
    for (const Claim& c : {Claim{"T3_GO", "2", "3", true}, Claim{"T3_GO", "NONE", "3", false},
                           Claim{"T3_GO", "", "3", false}, Claim{"T3_GO", "2", "", false},
                           Claim{"F3_GO", "2", "3", false}, Claim{"T3GO", "2", "3", false},
                           Claim{"_3_GO", "2", "3", false}, Claim{"t3_go", "2", "3", true}}) {
        CMD_ATTRIB p = t3;
        p.Name = c.name;
        p.Value.Text = c.text;
        EXPECT_EQ(ScreenKeyClaimsCode(p, c.code), c.claims) << c.name << " " << c.text << " " << c.code;
    }
    // The screen's keys count while its properties are ranges.
    FCommand& screen = g.page->ScreenField();
    screen.Attribs.insert(screen.Attribs.begin() + 1, t3);
    EXPECT_FALSE(IsShortcutFree(*g.page, "3"));
    screen.Attribs.erase(screen.Attribs.begin() + 1);
    screen.Attribs.insert(screen.Attribs.begin() + 2, t3);  // after LIGHT, which is no range
    EXPECT_TRUE(IsShortcutFree(*g.page, "3"));

    FCommand& first = g.Add("READVAR", "1-Z9");
    first.FindProperty("SHORTCUT")->Value.Selected = 1;
    g.Add("WRITEVAR", "Z9");
    FCommand& password = g.Add("PASSWORD", "Z9");
    EXPECT_FALSE(IsShortcutFree(*g.page, "1"));
    EXPECT_TRUE(IsShortcutFree(*g.page, "2"));
    EXPECT_TRUE(IsShortcutFree(*g.page, "1", &first));
    EXPECT_FALSE(IsShortcutFree(*g.page, "1", &password));

    // The list of a second field leaves the first one's shortcut out; the
    // first field's own list offers its own and chooses it.
    FCommand& second = g.Add("READVAR", "Z9");
    g.Click("SHORTCUT");
    EXPECT_EQ(g.grid.List.List.items, (Lines{"None", "2"}));
    EXPECT_EQ(g.grid.List.List.selected, 0);
    g.grid.List.List.selected = 1;
    g.grid.EditorKey(g.grid.List, Key::Enter);
    EXPECT_EQ(second.Caption, "2-Z9");
    g.page->SelectField(&first);
    g.grid.FollowPage();
    g.Click("SHORTCUT");
    EXPECT_EQ(g.grid.List.List.items, (Lines{"None", "1"}));
    EXPECT_EQ(g.grid.List.List.selected, 1);
    // None takes the shortcut off the caption.
    g.grid.List.List.selected = 0;
    g.grid.EditorKey(g.grid.List, Key::Enter);
    EXPECT_EQ(first.Caption, "Z9");
    EXPECT_EQ(GetFieldShortcut(first), "");
}

}  // namespace
}  // namespace qelmo

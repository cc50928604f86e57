// The editing rules of a screen page: fields from the palette and the text
// entry on the character grid, drags, the keyboard commands, copy, delete,
// the stacking order, the in-place caption, the field combo's entries and
// the define a new field asks for.
#include "qelmo/hmi/screenpage.h"
#include "qelmo/hmi/screenpick.h"

#include "hmifixtures.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using testing_support::ReadTemplates;

// A page with the display of the shipped LCD model (40 x 4 characters on a
// picture of 410 x 54 pixels) at the left edge 152 and the top 35.
struct Page {
    Page() : templates(ReadTemplates(testing_support::kTemplateText)), page(templates) {
        page.Display = {152, 35, 410, 54, true};
        page.FieldSet.FieldColor = 0x111111;
        page.FieldSet.SelectedColor = 0x222222;
    }
    // A field of `type` with `caption` at column c, line l, as a set file places it.
    FCommand& At(const char* type, const std::string& caption, int c, int l) {
        FCommand& f = page.AddField(type);
        f.Caption = caption;
        page.SizeField(f);
        page.PlaceAtColumn(f, c);
        page.PlaceAtLine(f, l);
        return f;
    }
    IHMTemplates templates;
    ScreenPage page;
};

const ScreenFieldKind& Palette(const char* button) { return *FindScreenFieldButton(button); }

TEST(ScreenEdit, FieldsFromThePaletteAndTheTextEntryLandOnTheGrid) {
    struct Case {
        const char* what;
        const char* button;  // SBText: the text entry
        int x, y;         // the click, relative to the display
        int left, top, col, lin;
        const char* type;
        const char* caption;
    };
    const Case cases[] = {
        // A click at X 3: the field snaps to 150 and is pushed onto the display at 160.
        {"first column", "SBFieldEdit", 3, 2, 160, 36, 1, 1, "READVAR", "Z9999"},
        {"second line", "SBFieldShow", 23, 14, 170, 48, 2, 2, "WRITEVAR", "Z9999"},
        {"third line", "SBProgressBar", 48, 26, 200, 60, 5, 3, "BARGRAPH", "****"},
        {"fourth line", "SBPass", 100, 40, 250, 72, 10, 4, "PASSWORD", "Z9999"},
        {"last column", "SBText", 399, 40, 550, 72, 40, 4, "TEXT", "X"},
        {"notice", "SBNotice", 10, 2, 160, 36, 1, 1, "NOTICE", "STR1"},
        {"text", "SBText", 63, 2, 210, 36, 6, 1, "TEXT", "HELLO"},
        // Past the right and lower edges: the whole field comes back inside.
        {"right edge", "SBFieldEdit", 398, 53, 510, 72, 36, 4, "READVAR", "Z9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        const int x = 152 + c.x, y = 35 + c.y;
        const std::string text = std::string(c.what) == "last column" ? "X" : "HELLO";
        FCommand& f = Palette(c.button).Has(kFieldTextEntry) ? p.page.AddText(text, x, y)
                                                             : p.page.CreateField(Palette(c.button), x, y);
        EXPECT_EQ(f.Type, c.type);
        EXPECT_EQ(f.Caption, c.caption);
        EXPECT_EQ(f.Left, c.left);
        EXPECT_EQ(f.Top, c.top);
        EXPECT_EQ(f.Col, c.col);
        EXPECT_EQ(f.Lin, c.lin);
        EXPECT_EQ(f.Width, static_cast<int>(f.Caption.size()) * 10);
        EXPECT_EQ(f.Height, 12);
        EXPECT_EQ(p.page.FieldSet.SelectedField, &f);
        EXPECT_EQ(f.Color, 0x222222);
        EXPECT_TRUE(p.page.Modified);
    }
    // An empty text still takes a cell, so that it can be clicked.
    Page p;
    EXPECT_EQ(p.page.AddText("", 200, 40).Width, 10);
    EXPECT_EQ(FindScreenFieldButton("SBPointer"), nullptr);
}

TEST(ScreenEdit, ADragMovesTheFieldOnlyAColumnOrALineAtATime) {
    struct Case {
        int dx, dy, left, top;
    };
    const Case cases[] = {
        {9, 0, 200, 48},   {13, 0, 210, 48}, {-9, 0, 200, 48},  {-10, 0, 190, 48},
        {0, 11, 200, 48},  {0, 12, 200, 60}, {0, -12, 200, 36}, {25, 30, 220, 72},
    };
    for (const Case& c : cases) {
        Page p;
        FCommand& f = p.At("TEXT", "AB", 5, 2);
        ASSERT_EQ(f.Left, 200);
        ASSERT_EQ(f.Top, 48);
        p.page.SelectField(&f);
        const bool moved = p.page.DragSelected(c.dx, c.dy);
        EXPECT_EQ(f.Left, c.left) << c.dx << "," << c.dy;
        EXPECT_EQ(f.Top, c.top) << c.dx << "," << c.dy;
        EXPECT_EQ(moved, f.Left != 200 || f.Top != 48);
        EXPECT_EQ(p.page.Modified, moved);
    }
    // The acceptance case: a field at 160; 9 pixels leave it, 13 take it to 170.
    Page p;
    FCommand& f = p.At("TEXT", "A", 1, 1);
    p.page.SelectField(&f);
    ASSERT_EQ(f.Left, 160);
    EXPECT_FALSE(p.page.DragSelected(9, 0));
    EXPECT_TRUE(p.page.DragSelected(13, 0));
    EXPECT_EQ(f.Left, 170);
    // Dragged above the display it still ends on line 1.
    p.page.DragSelected(0, -40);
    EXPECT_EQ(f.Top, 36);
    EXPECT_EQ(f.Lin, 1);
}

TEST(ScreenEdit, ArrowCommandsMoveAndSelect) {
    Page p;
    FCommand& a = p.At("TEXT", "A", 5, 2);
    FCommand& b = p.At("TEXT", "B", 2, 2);
    FCommand& c = p.At("TEXT", "C", 9, 2);
    FCommand& d = p.At("TEXT", "D", 30, 1);
    FCommand& e = p.At("TEXT", "E", 1, 4);
    FCommand& g = p.At("TEXT", "G", 7, 4);
    for (int i = 1; i < p.page.FieldCount(); ++i) p.page.FitFieldToLCD(*p.page.Fields()[size_t(i)]);
    struct Case {
        FCommand* from;
        ScreenArrow arrow;
        FCommand* to;
    };
    const Case cases[] = {
        {&a, ScreenArrow::Left, &b},  {&a, ScreenArrow::Right, &c}, {&b, ScreenArrow::Left, &b},
        {&a, ScreenArrow::Up, &d},    {&a, ScreenArrow::Down, &e},  {&e, ScreenArrow::Right, &g},
        {&d, ScreenArrow::Up, &d},    {&g, ScreenArrow::Down, &g},
    };
    for (const Case& k : cases) {
        p.page.SelectField(k.from);
        EXPECT_TRUE(p.page.SelectNearestField(k.arrow));
        EXPECT_EQ(p.page.FieldSet.SelectedField, k.to) << k.from->Caption << " " << int(k.arrow);
    }
    // Shift+arrow moves a column or a line, and never off the display.
    p.page.SelectField(&a);
    const std::pair<ScreenArrow, std::pair<int, int>> moves[] = {
        {ScreenArrow::Right, {6, 2}}, {ScreenArrow::Down, {6, 3}}, {ScreenArrow::Left, {5, 3}},
        {ScreenArrow::Up, {5, 2}},    {ScreenArrow::Up, {5, 1}},   {ScreenArrow::Up, {5, 1}},
    };
    for (const auto& [arrow, place] : moves) {
        EXPECT_TRUE(p.page.NudgeSelected(arrow));
        EXPECT_EQ(std::make_pair(a.Col, a.Lin), place) << int(arrow);
    }
    // With nothing selected (the field deleted) the commands do nothing.
    ASSERT_TRUE(p.page.DeleteSelected());
    const int fields = p.page.FieldCount();
    EXPECT_FALSE(p.page.NudgeSelected(ScreenArrow::Left));
    EXPECT_FALSE(p.page.SelectNearestField(ScreenArrow::Left));
    EXPECT_EQ(p.page.CopySelected(200, 40), nullptr);
    EXPECT_FALSE(p.page.DeleteSelected());
    EXPECT_FALSE(p.page.BringSelectedToFront());
    EXPECT_EQ(p.page.FieldCount(), fields);
}

TEST(ScreenEdit, CopyDeleteAndStackingKeepNoticesNumbered) {
    Page p;
    FCommand& first = p.page.CreateField(Palette("SBNotice"), 170, 40);
    FCommand& text = p.page.AddText("MIX", 250, 40);
    FCommand& second = p.page.CreateField(Palette("SBNotice"), 300, 52);
    EXPECT_EQ(first.Caption, "STR1");
    EXPECT_EQ(second.Caption, "STR2");

    // A copy lies on the field (Ctrl+click), is selected, has the type's
    // default properties and is numbered.
    first.FindProperty("TRIGGER")->Value.Text = "START";
    p.page.SelectField(&first);
    FCommand* copy = p.page.CopySelected(first.Left, first.Top);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Left, first.Left);
    EXPECT_EQ(copy->Top, first.Top);
    EXPECT_EQ(copy->Type, "NOTICE");
    EXPECT_EQ(copy->FindProperty("TRIGGER")->Value.Text, "NONE");
    EXPECT_EQ(p.page.FieldSet.SelectedField, copy);
    EXPECT_EQ(copy->Caption, "STR3");

    // Bring to front and send to back change the list order, notices follow.
    p.page.SelectField(&first);
    EXPECT_TRUE(p.page.BringSelectedToFront());
    EXPECT_EQ(p.page.Fields().back().get(), &first);
    EXPECT_EQ(p.page.FieldSet.SelectedIndex, p.page.FieldCount() - 1);
    EXPECT_EQ(first.Caption, "STR3");
    EXPECT_EQ(second.Caption, "STR1");
    EXPECT_TRUE(p.page.SendSelectedToBack());
    EXPECT_EQ(p.page.Fields()[1].get(), &first);
    EXPECT_EQ(p.page.FieldSet.SelectedIndex, 1);
    EXPECT_EQ(first.Caption, "STR1");

    // Deleting the first notice numbers the others again; the selection goes.
    EXPECT_TRUE(p.page.DeleteSelected());
    EXPECT_EQ(p.page.FieldSet.SelectedIndex, -1);
    EXPECT_EQ(p.page.FieldSet.SelectedField, nullptr);
    EXPECT_EQ(second.Caption, "STR1");
    EXPECT_EQ(copy->Caption, "STR2");
    EXPECT_EQ(text.Caption, "MIX");
    // The screen itself is never deleted.
    p.page.FieldSet.SelectedIndex = 0;
    EXPECT_FALSE(p.page.DeleteSelected());
    EXPECT_EQ(p.page.ScreenField().Type, "SCREEN");
}

// The pop-up's Copy puts the copy on the grid place nearest to the spot
// clicked where it covers no field and keeps a column from the fields of its
// line (the spot itself when that is free); on a display with no such place,
// on the spot clicked.
TEST(ScreenEdit, APopUpCopyCoversNoField) {
    const struct {
        const char* what;
        char selected;  // 'A' the value on line 1, 'C' the one on line 4
        int x, y;
        std::pair<int, int> place;
        std::pair<int, int> colLin;  // of the copy made there
    } cases[] = {
        // On A: below it stands "BAD:", so two lines down is nearer than three columns aside.
        {"on the field", 'A', 205, 40, {200, 60}, {5, 3}},
        {"on the last line", 'C', 351, 73, {350, 60}, {20, 3}},
        {"a free spot", 'A', 300, 60, {300, 60}, {15, 3}},
        {"beside it, a column apart", 'A', 230, 40, {240, 36}, {9, 1}},
        {"on another field", 'A', 215, 50, {210, 60}, {6, 3}},
    };
    for (const auto& c : cases) {
        Page p;
        FCommand& a = p.At("WRITEVAR", "Z99", 5, 1);  // left 200, top 36
        p.At("TEXT", "BAD:", 5, 2);                  // left 200, top 48
        FCommand& last = p.At("WRITEVAR", "Z99", 20, 4);  // left 350, top 72
        p.page.SelectField(c.selected == 'A' ? &a : &last);
        EXPECT_EQ(p.page.CopyPlace(c.x, c.y), c.place) << c.what;
        FCommand* copy = p.page.CopySelected(c.place.first, c.place.second);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::make_pair(copy->Col, copy->Lin), c.colLin) << c.what;
        for (int i = 1; i + 1 < p.page.FieldCount(); ++i) {
            const FCommand& other = *p.page.Fields()[size_t(i)];
            const int width = static_cast<int>(other.Caption.size());
            EXPECT_FALSE(other.Lin == copy->Lin && other.Col < copy->Col + 3 && copy->Col < other.Col + width)
                << c.what << ": the copy covers " << other.Caption;
        }
    }

    // A full display: the copy goes where the user clicked.
    Page full;
    for (int l = 1; l <= 4; ++l) full.At("TEXT", std::string(39, 'X'), 1, l);
    full.page.SelectField(full.page.Fields()[1].get());
    EXPECT_EQ(full.page.CopyPlace(205, 40), std::make_pair(200, 36));
    full.page.SelectScreen();
    EXPECT_EQ(full.page.CopyPlace(205, 40), std::make_pair(205, 40)) << "nothing to copy";
}

TEST(ScreenEdit, InPlaceCaptionKeepsTheShortcut) {
    Page p;
    FCommand& edit = p.At("READVAR", "1-ZZ9", 1, 1);
    FCommand& show = p.At("WRITEVAR", "Z-9", 10, 1);
    edit.FindProperty("SHORTCUT")->Value.Selected = 1;  // "1"
    EXPECT_EQ(p.page.EditableCaption(edit), "ZZ9");
    EXPECT_EQ(p.page.EditableCaption(show), "Z-9");
    p.page.SelectField(&edit);
    EXPECT_TRUE(p.page.SetSelectedCaption("Z999"));
    EXPECT_EQ(edit.Caption, "1-Z999");
    EXPECT_EQ(edit.Width, 60);
    edit.FindProperty("SHORTCUT")->Value.Selected = 0;  // none
    EXPECT_EQ(p.page.EditableCaption(edit), "1-Z999");
    EXPECT_TRUE(p.page.SetSelectedCaption("99"));
    EXPECT_EQ(edit.Caption, "99");
    p.page.SelectField(&show);
    EXPECT_TRUE(p.page.SetSelectedCaption("ZZ9"));
    EXPECT_EQ(show.Caption, "ZZ9");
}

TEST(ScreenEdit, ComboEntriesNameTheirField) {
    Page p;
    p.page.FieldSet.ScreenNumber = 0;
    p.At("TEXT", "TEMPERATURE", 1, 1);
    p.At("READVAR", "Z9", 1, 2);
    EXPECT_EQ(ScreenComboText(p.page, 0), "Screen 1");
    EXPECT_EQ(ScreenComboText(p.page, 1), "Text 1.1 \"TEMPER\"");
    EXPECT_EQ(ScreenComboText(p.page, 2), "Text 2.1 \"Z9\"");
    p.page.FieldSet.ScreenNumber = 11;
    EXPECT_EQ(ScreenComboText(p.page, 2), "Text 2.12 \"Z9\"");
    struct Case {
        const char* entry;
        int index, screen;
        bool names;
    };
    const Case cases[] = {
        {"Text 3.1 \"HELLO\"", 3, 0, true},   {"Text 3.1 \"HELLO\"", 3, 1, false},
        {"Text 13.1 \"A B\"", 13, 0, true},   {"Text 13.1 \"A B\"", 1, 0, false},
        {"Text 10.2 \"\"", 10, 1, true},      {"Screen 1", 0, 0, false},
        {"Text 3.1", 3, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ComboTextNamesField(c.entry, c.index, c.screen), c.names) << c.entry;
}

TEST(ScreenEdit, TheDefineANewFieldAsksFor) {
    IHMTemplates t = ReadTemplates(testing_support::kTemplateText);
    testing_support::ScreenWorld w;
    w.Define(defkind::Variable, 7, "SPEED");
    w.Define(defkind::DigitalInput, 2, "START");

    // A field that shows a text asks for no define; the others ask for their SOURCE.
    FCommand notice("NOTICE", t), text("TEXT", t), edit("READVAR", t), show("WRITEVAR", t);
    EXPECT_EQ(PropertyToPick(notice), nullptr);
    EXPECT_EQ(PropertyToPick(text), nullptr);
    ASSERT_NE(PropertyToPick(edit), nullptr);
    EXPECT_EQ(ScreenPickKind(*PropertyToPick(edit)), defkind::Variable);
    CMD_ATTRIB& source = *PropertyToPick(show);
    EXPECT_EQ(ScreenPickKind(source), defkind::DigitalInput);
    EXPECT_EQ(PickableDefineKinds(source), (std::vector<int>{0, 1, 2, 5, 6}));

    // A property whose first kind is none opens with its second.
    CMD_ATTRIB second = source;
    second.Value.Types[0] = defkind::None;
    second.Value.Types[1] = defkind::Variable;
    EXPECT_EQ(ScreenPickKind(second), defkind::Variable);

    for (int kind : {0, 6, 8, 9, 10, 11, 15, 19}) EXPECT_TRUE(PickableKind(kind)) << kind;
    for (int kind : {7, 12, 13, 14, 16, 17, 18}) EXPECT_FALSE(PickableKind(kind)) << kind;

    // A define is stored as the property's reference, its type position moves
    // to the kind; a number and none are texts.
    EXPECT_EQ(StoreDefinePick(source, {defkind::Variable, 7, ""}, w.lookups), "SPEED");
    EXPECT_EQ(source.Value.Kind, defkind::Variable);
    EXPECT_EQ(source.Value.Index, 7);
    EXPECT_EQ(source.Value.TypeSlot, 3);
    CMD_ATTRIB number = source;
    number.Value.Types[5] = defkind::Number;
    EXPECT_EQ(StoreDefinePick(number, {defkind::Number, -1, "42"}, w.lookups), "42");
    EXPECT_EQ(number.Value.Text, "42");
    EXPECT_EQ(number.Value.Index, 7);
    EXPECT_EQ(number.Value.TypeSlot, 5);
    EXPECT_EQ(StoreDefinePick(number, {defkind::None, -1, ""}, w.lookups), "NONE");
    EXPECT_EQ(number.Value.Text, "NONE");
}

}  // namespace
}  // namespace qelmo

// The field model, the page's character grid and the display models.
#include "qelmo/hmi/screenfield.h"
#include "qelmo/hmi/screenpage.h"
#include "qelmo/hmi/screenwindow.h"

#include "hmifixtures.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using testing_support::ReadTemplates;
using testing_support::ScreenWorld;

// Covers the model behind the screen editor: a field takes its properties from the template form
// its type names, a page snaps and clamps fields to the character grid of its display, and a
// window sets pages up from the configured display model. A field's properties are settled when it
// is constructed, so a test must choose the template's current model first. Positions go both
// ways: columns and lines give pixels, and FitFieldToLCD counts them back. This helper returns the
// property names in order with duplicates kept, so a test can compare a whole list at once.
std::vector<std::string> PropertyNames(const FCommand& f) {
    std::vector<std::string> names;
    for (const CMD_ATTRIB& p : f.Attribs) names.push_back(p.Name);
    return names;
}

TEST(ScreenField, TypeLookupIgnoresCaseAndTakesTheFormsDescriptionAndCode) {
    IHMTemplates t = ReadTemplates(testing_support::kTemplateText);
    FCommand f("readvar", t);
    ASSERT_EQ(f.TypeIndex, t.FindForm("READVAR"));
    // The type keeps the spelling it was given; only the lookup ignores case.
    EXPECT_EQ(f.Type, "readvar");
    EXPECT_EQ(f.Description, "A value the operator enters,\r\nshown every cycle.\r\n");
    EXPECT_EQ(PropertyNames(f), (std::vector<std::string>{"PIC", "SOURCE", "SHORTCUT"}));
    EXPECT_NE(f.CodeLines(t.CodeTypePosition("REFRESH")), nullptr);
    EXPECT_EQ(f.CodeLines(t.CodeTypePosition("DRAW")), nullptr);
    // Positions on either side of the valid range give null, the same answer as a code type for
    // which the form has no code.
    EXPECT_EQ(f.CodeLines(-1), nullptr);
    EXPECT_EQ(f.CodeLines(MaxIHMCodeTypes), nullptr);

    // A type no form bears: a field without form, properties or code.
    FCommand image("IMAGE", t);
    // Constructing such a field does not fail, so callers have to ask HasForm to tell it from a
    // field whose form is merely empty.
    EXPECT_FALSE(image.HasForm());
    EXPECT_TRUE(image.Attribs.empty());
    EXPECT_EQ(image.Description, "");
    EXPECT_EQ(image.CodeLines(0), nullptr);
}

TEST(ScreenField, TwoFormsOfOneNameGiveTheFirstInTableOrder) {
    // The table is sorted by name and then by the larger key first.
    IHMTemplates t = ReadTemplates(R"(<Default type="IHM">
<Attribute name="IHM_MODEL" type="SELECT" caption="Model"><Option value="LCD"></Attribute>
<Code type="C0">x</Code>
</Default>
<Form class="FIELD" name="TEXT" key="3" visible="no"><Attribute name="OLD" type="STRING" caption="Old"></Attribute></Form>
<Form class="FIELD" name="TEXT" key="8"><Attribute name="NEW" type="STRING" caption="New"></Attribute></Form>
)");
    // Key 8 sorts before key 3, so the lookup meets the form with NEW first, although it stands
    // second in the text.
    FCommand f("Text", t);
    EXPECT_EQ(PropertyNames(f), std::vector<std::string>{"NEW"});
}

TEST(ScreenField, ModelRestrictedAttributesFollowTheCurrentModel) {
    IHMTemplates t = ReadTemplates(R"(<Default type="IHM">
<Attribute name="IHM_MODEL" type="SELECT" caption="Model"><Option value="LCD"><Option value="VorlanA"></Attribute>
<Code type="C0">x</Code>
</Default>
<Form class="SCREEN" name="SCREEN">
<Attribute name="ALL" type="NUMBER" caption="All"></Attribute>
<Attribute name="LCD_ONLY" type="NUMBER" caption="Lcd" model="LCD"></Attribute>
<Attribute name="TWICE" type="NUMBER" caption="Twice" model="VorlanA,LCD,vorlana"></Attribute>
</Form>
)");
    // A model list adds the property once for each entry that matches, ignoring case.
    // "VorlanA,LCD,vorlana" therefore gives TWICE two times under VORLANA and once under lcd. An
    // empty current model matches no list, which leaves only the unrestricted ALL.
    struct Case {
        const char* model;
        std::vector<std::string> names;
        size_t twiceNames;  // entries of the TWICE property's Names
    };
    const Case cases[] = {
        {"", {"ALL"}, 0},
        {"lcd", {"ALL", "LCD_ONLY", "TWICE"}, 1},
        {"VORLANA", {"ALL", "TWICE", "TWICE"}, 2},
    };
    for (const Case& c : cases) {
        // The model has to be set before the field is made, because the constructor picks the
        // properties.
        t.CurrentModel = c.model;
        FCommand screen("SCREEN", t);
        EXPECT_EQ(PropertyNames(screen), c.names) << c.model;
        // Each of the two TWICE properties carries both names, so the count is 2 on either one.
        // Under the empty model there is no such property and nothing to compare.
        for (const CMD_ATTRIB& p : screen.Attribs) {
            if (p.Name == "TWICE") {
                EXPECT_EQ(p.Names.size(), c.twiceNames) << c.model;
            }
        }
    }
}

TEST(ScreenField, PropertiesStartWithTheirDefaults) {
    IHMTemplates t = ReadTemplates(testing_support::kTemplateText);
    FCommand bar("BARGRAPH", t);
    ASSERT_EQ(bar.Attribs.size(), 3u);
    const ATT_TYPE& length = bar.Attribs[0].Value;
    EXPECT_EQ(length.Text, "4");
    EXPECT_EQ(bar.Attribs[0].Caption, "Length");
    // Unlike the length, these start with the text "NONE", no define (index -1) and the first type
    // slot.
    for (const CMD_ATTRIB* p : {&bar.Attribs[1], &bar.Attribs[2]}) {
        EXPECT_EQ(p->Value.Text, "NONE");
        EXPECT_EQ(p->Value.Index, -1);
        EXPECT_EQ(p->Value.Kind, defkind::None);
        EXPECT_EQ(p->Value.Selected, 0);
        EXPECT_EQ(p->Value.TypeSlot, 0);
    }

    FCommand show("WRITEVAR", t);
    const ATT_TYPE& source = show.FindProperty("source")->Value;
    // TypeSlot is a position in this list, not a kind: the entry at position 3 is kind 5. The
    // property was found as "source", so the lookup ignores case.
    EXPECT_EQ(std::vector<int>(source.Types.begin(), source.Types.begin() + 6),
              (std::vector<int>{0, 1, 2, 5, 6, 19}));

    // A SELECT property: its options, option 0 chosen; nothing past them.
    FCommand edit("READVAR", t);
    ATT_TYPE& shortcut = edit.FindProperty("SHORTCUT")->Value;
    // The two lists run in parallel: the value goes into the code and the other text is what the
    // user sees, so the empty value is shown as "None".
    EXPECT_EQ(shortcut.OptionValue, (std::vector<std::string>{"", "1", "2"}));
    EXPECT_EQ(shortcut.OptionShow, (std::vector<std::string>{"None", "1", "2"}));
    EXPECT_EQ(shortcut.Selected, 0);
    EXPECT_EQ(shortcut.FirstType(), defkind::Select);
    EXPECT_TRUE(shortcut.SelectOptionByValue("2"));
    EXPECT_EQ(shortcut.SelectedValue(), "2");
    // A value that is not among the options leaves the earlier choice, 2, in place.
    EXPECT_FALSE(shortcut.SelectOptionByValue("9"));
    EXPECT_EQ(shortcut.Selected, 2);
    // With three options the valid choices are 0 to 2; one below, one past the end and far beyond
    // all read as an empty value.
    for (int none : {-1, 3, 1000}) {
        shortcut.Selected = none;
        EXPECT_EQ(shortcut.SelectedValue(), "") << none;
    }
    shortcut.Selected = 1;
    EXPECT_EQ(GetFieldShortcut(edit), "1");
    // The answer here is the literal text "NULL", so a test for an empty string would not
    // recognise it.
    EXPECT_EQ(GetFieldShortcut(show), "NULL");
}

TEST(ScreenField, LenghtStartsAtFourInAnyCase) {
    IHMTemplates t = ReadTemplates(R"(<Default type="IHM">
<Attribute name="IHM_MODEL" type="SELECT" caption="Model"><Option value="LCD"></Attribute>
<Code type="C0">x</Code>
</Default>
<Form class="FIELD" name="BARGRAPH" key="1"><Attribute name="Lenght" type="NUMBER" caption="L"></Attribute></Form>
)");
    // The start value hangs on the attribute's name, compared without case, and not on its type,
    // which is NUMBER here.
    EXPECT_EQ(FCommand("BARGRAPH", t).Attribs.at(0).Value.Text, "4");
}

TEST(ScreenPage, GridSnapsToTheDisplayEdges) {
    IHMTemplates t = ReadTemplates(testing_support::kTemplateText);
    ScreenPage page(t);
    page.Display = {152, 35, 400, 48, true};
    struct Case {
        int in, column, line;
    };
    // The grid steps are 10 pixels across and 12 down. A multiple of the step comes back
    // unchanged, even 0 or a negative one. Other values go down to the multiple below, as 57 gives
    // 50 and 48. Where that would leave nothing above 0, as for 5 or -5, the column becomes the
    // display's left edge, 152, and the line becomes 24, the last multiple of 12 above the top at
    // 35.
    const Case cases[] = {
        {0, 0, 0}, {57, 50, 48}, {5, 152, 24}, {-20, -20, 24}, {-5, 152, 24}, {-24, 152, -24}, {120, 120, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page.SnapColumn(c.in), c.column) << c.in;
        EXPECT_EQ(page.SnapLine(c.in), c.line) << c.in;
    }
    // A display whose top is at or above 0 still gives an answer.
    page.Display.Top = -5;
    // By the same rule the fallback is the multiple of 12 just above a top of -5, which is -12.
    EXPECT_EQ(page.SnapLine(5), -12);
}

TEST(ScreenPage, FieldsAreKeptOnTheDisplay) {
    IHMTemplates t = ReadTemplates(testing_support::kTemplateText);
    ScreenPage page(t);
    page.Display = {152, 35, 400, 48, true};
    FCommand& f = page.AddField("TEXT");
    // The fit below works from these sizes, so they must be set before it is called.
    f.Width = 50;
    f.Height = 12;

    // A click at X = 3: the field snaps to 150 and is pushed to 160.
    f.Left = page.SnapColumn(152 + 3);
    f.Top = page.SnapLine(35 + 2);
    EXPECT_EQ(f.Left, 150);
    page.FitFieldToLCD(f);
    EXPECT_EQ(f.Left, 160);
    EXPECT_EQ(f.Top, 36);
    EXPECT_EQ(f.Col, 1);
    EXPECT_EQ(f.Lin, 1);

    // Dragged past the right and lower edges, it comes back inside.
    f.Left = 600;
    f.Top = 90;
    page.FitFieldToLCD(f);
    EXPECT_EQ(f.Left, 500);
    EXPECT_LE(f.Left + f.Width, 152 + 400);
    EXPECT_EQ(f.Top, 60);
    EXPECT_EQ(f.Col, 35);
    EXPECT_EQ(f.Lin, 3);

    // Placed from a set file's column and line, and counted back the same.
    f.Width = 10;
    for (int c : {1, 2, 17, 39}) {
        for (int l : {1, 2, 3}) {
            page.PlaceAtColumn(f, c);
            page.PlaceAtLine(f, l);
            EXPECT_EQ(f.Left, 150 + 10 * c);
            EXPECT_EQ(f.Top, 24 + 12 * l);
            page.FitFieldToLCD(f);
            EXPECT_EQ(f.Col, c);
            EXPECT_EQ(f.Lin, l);
        }
    }
}

TEST(ScreenPage, SelectionAndNoticeNumbers) {
    IHMTemplates t = ReadTemplates(testing_support::kTemplateText);
    ScreenPage page(t);
    page.FieldSet.FieldColor = 0x111111;
    page.FieldSet.SelectedColor = 0x222222;
    // A new page already holds the screen's own field at index 0, so added fields start at 1.
    ASSERT_EQ(page.FieldCount(), 1);
    EXPECT_EQ(page.ScreenField().Type, "SCREEN");
    FCommand& a = page.AddField("NOTICE");
    FCommand& text = page.AddField("TEXT");
    FCommand& b = page.AddField("NOTICE");
    // Numbers follow the list order and count notices only: the text between them does not use one
    // up.
    page.RenumberNotices();
    EXPECT_EQ(a.Caption, "STR1");
    EXPECT_EQ(b.Caption, "STR2");

    EXPECT_TRUE(page.SelectField(&b));
    EXPECT_EQ(page.FieldSet.SelectedIndex, 3);
    EXPECT_EQ(page.FieldSet.SelectedField, &b);
    EXPECT_EQ(b.Color, 0x222222);
    EXPECT_EQ(text.Color, 0x111111);
    // The screen's own field is never the selection.
    EXPECT_FALSE(page.SelectField(&page.ScreenField()));
    // A refused selection keeps the previous one, here the field at index 3.
    EXPECT_EQ(page.FieldSet.SelectedIndex, 3);
}

TEST(ScreenWindowModel, DisplayModelsSetThePageUp) {
    ScreenWorld w;
    // The model name is matched without regard to case, and CurrentModel keeps the spelling from
    // the configuration.
    w.window.ConfValues[1] = "vorlana";
    w.window.ConfValues[5] = "241";
    ScreenPage& page = w.window.AddScreen("A.qfm", "A.qfm");
    ASSERT_EQ(w.window.ApplyModel(page, 640, false), kModelApplied);
    EXPECT_EQ(w.templates.CurrentModel, "vorlana");
    EXPECT_EQ(page.Lines, 4);
    EXPECT_EQ(page.Columns, 40);
    EXPECT_EQ(page.Display.Left, 200);
    EXPECT_EQ(page.Display.Top, 35);
    EXPECT_EQ(page.Display.Width, 241);
    // 48 pixels leave the fourth line's cell (24 + 4 x 12 to 84) a pixel
    // past the glass (35 to 83): the picture takes that pixel, the frame too.
    EXPECT_EQ(page.Display.Height, 49);
    // The frame stands 40 pixels out on each side and 15 above and below: 200 - 40 = 160, 241 + 80
    // = 321, 35 - 15 = 20 and 49 + 30 = 79.
    EXPECT_EQ(page.Frame.Left, 160);
    EXPECT_EQ(page.Frame.Width, 321);
    EXPECT_EQ(page.Frame.Height, 79);
    EXPECT_EQ(page.Frame.Top, 20);
    EXPECT_EQ(page.DisplayPicture, "IHMBlue");
    EXPECT_EQ(page.FieldSet.FieldColor, 0x0000FF);
    EXPECT_EQ(page.FontColor, 0xFFFFFF);
    EXPECT_EQ(page.FieldSet.SelectedColor, 0x000000);

    w.window.PlaceKeyboardImages(page);
    EXPECT_EQ(page.KeyboardPrimary.Left, 152);
    EXPECT_EQ(page.KeyboardPrimary.Top, 119);
    EXPECT_EQ(page.KeyboardSecondary.Left, 152);
    EXPECT_EQ(page.KeyboardSecondary.Top, 316);

    // A later page copies the first one's set-up.
    ScreenPage& second = w.window.AddScreen("B.qfm", "B.qfm");
    // The page width of 900 has no effect here: centred on it, a picture 241 wide would start near
    // 330, not at 200.
    ASSERT_EQ(w.window.ApplyModel(second, 900, true), kModelApplied);
    EXPECT_EQ(second.Display.Left, 200);
    EXPECT_EQ(second.Columns, 40);
    EXPECT_EQ(second.FieldSet.FieldColor, 0x0000FF);

    // Refused models and sizes change nothing.
    const struct {
        // Each row spoils one configuration value and keeps the world's defaults for the rest: an
        // unknown model, a word for a number, zero, an empty text, a negative size and one that is
        // too large.
        size_t entry;
        const char* value;
    } refused[] = {{1, "VorlanZ"}, {2, "four"}, {3, "0"}, {4, ""}, {5, "-400"}, {5, "99999"}};
    for (const auto& r : refused) {
        ScreenWorld other;
        other.window.ConfValues[r.entry] = r.value;
        ScreenPage& p = other.window.AddScreen("C.qfm", "C.qfm");
        EXPECT_EQ(other.window.ApplyModel(p, 640, false), kModelRefused) << r.value;
        EXPECT_EQ(p.Columns, 0);
        EXPECT_EQ(other.templates.CurrentModel, "");
    }
}

// A picture a few pixels short of its characters on the page's grid grows
// to hold the last column and line; one far smaller than them, or large
// enough, is left as the model gives it. A field on the last cell stays.
TEST(ScreenWindowModel, APictureShortOfItsLastCellGrowsToHoldIt) {
    // In the first row the picture starts at 125 and the last cell ends at 530, so the width
    // becomes 405. The fourth line ends at 84 and the top is 35, so the height becomes 49. Width
    // and height are judged separately: the fourth row keeps its 241 but still gains the one pixel
    // in height.
    const struct {
        const char *columns, *pxColumns, *pxLines;
        int pageWidth, width, height;
    } rows[] = {
        {"40", "400", "48", 650, 405, 49},  // left 125: cells from 130 to 530
        {"40", "400", "48", 660, 409, 49},  // left 130 is on the grid, so 131: cells to 540
        {"40", "410", "54", 650, 410, 54},  // the kit's picture: large enough
        {"40", "241", "48", 640, 241, 49},  // far short of 40 columns: as given
        {"25", "250", "60", 600, 255, 60},  // left 175: cells from 180 to 430
    };
    for (const auto& r : rows) {
        ScreenWorld w;
        w.window.ConfValues[3] = r.columns;
        w.window.ConfValues[4] = r.pxLines;
        w.window.ConfValues[5] = r.pxColumns;
        ScreenPage& page = w.window.AddScreen("A.qfm", "A.qfm");
        ASSERT_EQ(w.window.ApplyModelOffGrid(page, r.pageWidth), kModelApplied);
        const std::string row = std::string(r.pxColumns) + " x " + r.pxLines + " on " + std::to_string(r.pageWidth);
        EXPECT_EQ(page.Display.Width, r.width) << row;
        EXPECT_EQ(page.Display.Height, r.height) << row;
        // The frame is measured from the grown picture, so its margins stay 80 and 30 in total.
        EXPECT_EQ(page.Frame.Width - page.Display.Width, 80) << row;
        EXPECT_EQ(page.Frame.Height - page.Display.Height, 30) << row;
        // A picture 241 wide cannot hold column 40, so a field placed there would be moved back.
        if (r.width == 241) continue;
        FCommand& f = page.AddField("TEXT");
        f.Caption = "A";
        // The size comes from the caption, and the fit needs the size, so this order matters. In
        // the first row the field lands at 520 and ends at 530, exactly where the grown picture
        // ends.
        page.SizeField(f);
        page.PlaceAtColumn(f, page.Columns);
        page.PlaceAtLine(f, page.Lines);
        page.FitFieldToLCD(f);
        EXPECT_EQ(std::make_pair(f.Col, f.Lin), std::make_pair(page.Columns, page.Lines)) << row;
    }
}

TEST(ScreenWindowModel, TabsKeepScreenNumbersInTabOrder) {
    ScreenWorld w;
    for (const char* name : {"A.qfm", "B.qfm", "C.qfm"}) w.AddScreen(name);
    // Each added screen becomes the active tab, so the last of three is active.
    EXPECT_EQ(w.window.ActiveTab(), 2);
    w.window.RemoveScreen(0);
    ASSERT_EQ(w.window.ScreenCount(), 2);
    EXPECT_EQ(w.window.Tab(0)->Caption, "B.qfm");
    // Removing a tab renumbers the pages behind it, so that a page's screen number equals its tab
    // index again.
    EXPECT_EQ(w.window.GetScreenEditor(0)->FieldSet.ScreenNumber, 0);
    EXPECT_EQ(w.window.GetScreenEditor(1)->FieldSet.ScreenNumber, 1);
    // The active tab moves down with its page: C.qfm was at 2 and is now at 1.
    EXPECT_EQ(w.window.ActiveTab(), 1);
    // After the removal index 2 is one past the end; it is answered like -1, with null and an
    // empty name.
    for (int n : {-1, 2}) {
        EXPECT_EQ(w.window.GetScreenEditor(n), nullptr);
        EXPECT_EQ(w.window.GetFileName(n), "");
    }
}

}  // namespace
}  // namespace qelmo

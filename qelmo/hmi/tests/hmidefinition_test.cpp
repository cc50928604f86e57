// The HMI definition dialog's rules without its form: the rows a hardware
// model gives for every kind of global attribute, the rows of a stored
// configuration, the values edited in place with their checks, and the
// configuration lists that OK makes of the rows.
#include "qelmo/hmi/hmiconfig.h"
#include "qelmo/hmi/screentexts.h"

#include "hmifixtures.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using Lines = std::vector<std::string>;

// A definition with every kind of global attribute.
const char* const kDefinitionTemplate = R"(<Default type="IHM">
  <Attribute name="IHM_HARDWARE" type="SELECT" caption="Hardware">
    <Option value="QV520" show="QV520 - LCD 4 x 40">
    <Option value="QV520A" show="QV520A - Blue">
    <Option value="QV999" show="QV999 - unknown">
  </Attribute>
  <Attribute name="IHM_MODEL" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="LCD" case="QV520"><Option value="VorlanA" case="QV520A"><Option value="Holo" case="QV999">
  </Attribute>
  <Attribute name="IHM_LINES" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="4" case="QV520"><Option value="10" case="QV520A"><Option value="8" case="QV999">
  </Attribute>
  <Attribute name="IHM_COLUMNS" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="40" case="QV520"><Option value="25" case="QV520A"><Option value="8" case="QV999">
  </Attribute>
  <Attribute name="IHM_PXLINES" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="54" case="QV520"><Option value="126" case="QV520A"><Option value="99" case="QV999">
  </Attribute>
  <Attribute name="IHM_PXCOLUMNS" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="410" case="QV520"><Option value="260" case="QV520A"><Option value="99" case="QV999">
  </Attribute>
  <Attribute name="IHM_KEYS" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="1" case="QV520"><Option value="0" case="QV520A"><Option value="12" case="1">
  </Attribute>
  <Attribute name="IHM_SCREENS" type="RANGE" caption="Screens"><Range low="1" high="50"></Attribute>
  <Attribute name="IHM_BEEP" type="SELECT" caption="Beep"><Option value="1" show="YES"><Option value="0" show="NO"></Attribute>
  <Attribute name="IHM_FONT" type="SELECT" caption="Font" model="VorlanA">
    <Option value="F1" show="Small"><Option value="F2" show="Large">
  </Attribute>
  <Attribute name="IHM_LOGO" type="NONE" caption="Logo" model="VorlanA"></Attribute>
  <Code type="DECLARE">x</Code>
</Default>
<Form class="SCREEN" name="SCREEN"><Attribute name="F1_GO" type="RANGE" caption="F1"><Range low="1" high="50"></Attribute></Form>
)";

TEST(ScreenDefinition, AModelGivesItsConfiguration) {
    IHMTemplates t = testing_support::ReadTemplates(kDefinitionTemplate);
    struct Row {
        const char* name;
        const char* shown;
        const char* stored;
    };
    auto check = [&](const std::string& model, const std::vector<Row>& expected) {
        SCOPED_TRACE(model);
        const std::vector<HMIConfRow> rows = ModelConfigurationRows(t, model);
        const HMIConfiguration c = ConfigurationFromRows(t, rows, model);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(c.names[i], expected[i].name);
            EXPECT_EQ(c.shown[i], expected[i].shown) << expected[i].name;
            EXPECT_EQ(c.values[i], expected[i].stored) << expected[i].name;
        }
    };
    check("QV520", {{"IHM_HARDWARE", "QV520 - LCD 4 x 40", "QV520"},
                    {"IHM_MODEL", "LCD", "LCD"},
                    {"IHM_LINES", "4", "4"},
                    {"IHM_COLUMNS", "40", "40"},
                    {"IHM_PXLINES", "54", "54"},
                    {"IHM_PXCOLUMNS", "410", "410"},
                    {"IHM_KEYS", "YES", "1"},  // the model's case, shown as YES
                    {"IHM_KEYS", "12", "12"},  // a case "1" holds for every model
                    {"IHM_SCREENS", "NONE", "NONE"},
                    {"IHM_BEEP", "YES", "1"}});
    // A model the restricted attributes name brings them in.
    check("QV520A", {{"IHM_HARDWARE", "QV520A - Blue", "QV520A"},
                     {"IHM_MODEL", "VorlanA", "VorlanA"},
                     {"IHM_LINES", "10", "10"},
                     {"IHM_COLUMNS", "25", "25"},
                     {"IHM_PXLINES", "126", "126"},
                     {"IHM_PXCOLUMNS", "260", "260"},
                     {"IHM_KEYS", "NO", "0"},
                     {"IHM_KEYS", "12", "12"},
                     {"IHM_SCREENS", "NONE", "NONE"},
                     {"IHM_BEEP", "YES", "1"},
                     {"IHM_FONT", "Small", "F1"},
                     {"IHM_LOGO", "NONE", "NONE"}});
    EXPECT_EQ(GlobalAttributeType(t, "ihm_font"), defkind::Select);
    EXPECT_EQ(GlobalAttributeType(t, "IHM_NOTHING"), -1);
    // QV999's model is none the window draws.
    EXPECT_EQ(SupportedHardware(t), (std::vector<std::string>{"QV520", "QV520A"}));
}


// Where the IHM_HARDWARE attribute stands and how many of its options name
// the model does not matter: its rows stand where it stands, one per option
// that names the model, and the lists OK makes stay parallel to the rows.
TEST(ScreenDefinition, TheHardwareRowStandsWhereItsAttributeStands) {
    IHMTemplates t = testing_support::ReadTemplates(R"(<Default type="IHM">
  <Attribute name="IHM_BEEP" type="SELECT" caption="Beep"><Option value="1" show="YES"><Option value="0" show="NO"></Attribute>
  <Attribute name="IHM_HARDWARE" type="SELECT" caption="Hardware">
    <Option value="QV520" show="QV520 - LCD"><Option value="QV520" show="QV520 - LCD again"><Option value="QV7" show="QV7">
  </Attribute>
  <Attribute name="IHM_MODEL" type="SWITCH" dependsOn="IHM_HARDWARE"><Option value="LCD" case="QV520"></Attribute>
  <Code type="DECLARE">x</Code>
</Default>
)");
    struct Case {
        const char* model;
        Lines names;
        Lines shown;
    };
    const Case cases[] = {
        {"QV520", {"IHM_BEEP", "IHM_HARDWARE", "IHM_HARDWARE", "IHM_MODEL"}, {"YES", "QV520 - LCD", "QV520 - LCD again", "LCD"}},
        {"QV7", {"IHM_BEEP", "IHM_HARDWARE"}, {"YES", "QV7"}},
        {"QV999", {"IHM_BEEP"}, {"YES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const HMIConfiguration conf = ConfigurationFromRows(t, ModelConfigurationRows(t, c.model), c.model);
        EXPECT_EQ(conf.names, c.names);
        EXPECT_EQ(conf.shown, c.shown);
        ASSERT_EQ(conf.values.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(conf.values[i], c.names[i] == "IHM_HARDWARE" ? c.model : conf.shown[i] == "YES" ? "1" : conf.shown[i]);
    }
}

TEST(ScreenDefinition, AStoredConfigurationFillsTheGrid) {
    IHMTemplates t = testing_support::ReadTemplates(kDefinitionTemplate);
    HMIConfiguration stored;
    stored.names = {"IHM_HARDWARE", "IHM_MODEL", "IHM_KEYS", "IHM_KEYS", "IHM_SCREENS", "IHM_BEEP", "IHM_OLD"};
    stored.values = {"QV520", "LCD", "1", "0", "12", "0", "1"};
    stored.shown = {"QV520 - LCD 4 x 40", "LCD", "1", "0", "12", "NO", "1"};
    HMIDefinition d(t);
    d.FillGrid(stored);
    Lines cells;
    for (int r = 0; r < int(d.Rows.size()); ++r) cells.push_back(d.CellText(0, r) + "=" + d.CellText(1, r));
    // SELECT and RANGE rows show what was shown; the others their stored value, 1 and 0 as YES and NO.
    EXPECT_EQ(cells, (Lines{"IHM_HARDWARE=QV520 - LCD 4 x 40", "IHM_MODEL=LCD", "IHM_KEYS=YES", "IHM_KEYS=NO", "IHM_SCREENS=12",
                            "IHM_BEEP=NO", "IHM_OLD=YES"}));
    // Only a RANGE and a SELECT other than the hardware are the user's to set here.
    std::vector<bool> editable;
    for (int r = 0; r < int(d.Rows.size()); ++r) editable.push_back(d.Editable(r));
    EXPECT_EQ(editable, (std::vector<bool>{false, false, false, false, true, true, false}));

    // OK gives the configuration back as it was stored.
    const HMIConfiguration again = d.Configuration("QV520");
    EXPECT_EQ(again.names, stored.names);
    EXPECT_EQ(again.values, stored.values);

    // A configuration of a single entry draws an empty grid.
    HMIConfiguration one;
    one.names = {"IHM_HARDWARE"};
    one.values = {"QV520"};
    one.shown = {"QV520"};
    d.FillGrid(one);
    EXPECT_EQ(d.CellText(0, 0), "");
}

TEST(ScreenDefinition, ValuesAreSetInPlaceAndOkStoresThem) {
    IHMTemplates t = testing_support::ReadTemplates(kDefinitionTemplate);
    testing_support::ScriptedMessageBoxes boxes;
    HMIDefinition d(t);
    d.LoadModel("QV520A");
    auto rowOf = [&](const std::string& name) {
        for (int r = 0; r < int(d.Rows.size()); ++r)
            if (d.Rows[size_t(r)].name == name) return r;
        ADD_FAILURE() << name;
        return 0;
    };

    // The hardware and the switches open no editor.
    for (const char* name : {"IHM_HARDWARE", "IHM_MODEL", "IHM_LOGO"}) {
        d.MouseDown(rowOf(name));
        EXPECT_FALSE(d.Combo.Visible || d.Edit.Visible) << name;
    }
    // A SELECT opens the list of its shown texts, on the one the row shows.
    d.MouseDown(rowOf("IHM_FONT"));
    ASSERT_TRUE(d.Combo.Visible);
    EXPECT_EQ(d.Combo.Items, (Lines{"Small", "Large"}));
    EXPECT_EQ(d.Combo.Selected, 0);
    d.Combo.Selected = 1;
    d.ComboEnter();
    EXPECT_FALSE(d.Combo.Visible);
    EXPECT_EQ(d.CellText(1, rowOf("IHM_FONT")), "Large");
    d.MouseDown(rowOf("IHM_BEEP"));
    EXPECT_EQ(d.Combo.Selected, 0);
    d.Combo.Selected = 1;
    d.ComboEnter();
    // Escape leaves the row as it was.
    d.MouseDown(rowOf("IHM_FONT"));
    EXPECT_EQ(d.Combo.Selected, 1);
    d.Combo.Selected = 0;
    d.Escape();
    EXPECT_EQ(d.CellText(1, rowOf("IHM_FONT")), "Large");

    // A RANGE counts screens: up to 50, or NONE in any case.
    struct Entry {
        const char* typed;
        const char* cell;  // the row afterwards
        bool open;         // the edit box stays open
        Lines boxes;
    };
    const Entry entries[] = {
        {"51", "NONE", false, {"50 screens is the limit!"}},
        {"50", "50", false, {}},
        {"none", "none", false, {}},
        {"7", "7", false, {}},
        {"seven", "7", true, {"Error|'seven' is not a valid integer value"}},
        {"-2", "7", true, {"Error|IHM_SCREENS cannot be negative."}},
    };
    const int screens = rowOf("IHM_SCREENS");
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.typed);
        boxes.Clear();
        d.MouseDown(screens);
        ASSERT_TRUE(d.Edit.Visible);
        EXPECT_EQ(d.Edit.Text, "");
        d.Edit.Text = e.typed;
        d.EditEnter(boxes);
        EXPECT_EQ(d.Edit.Visible, e.open);
        EXPECT_EQ(d.CellText(1, screens), e.cell);
        EXPECT_EQ(boxes.Lines(), e.boxes);
    }

    // OK: the hardware is the model chosen, YES and NO are 1 and 0, a SELECT's
    // text is its option's value, a RANGE and a SWITCH keep their text.
    const HMIConfiguration c = d.Configuration("QV520A");
    auto valueOf = [&](const std::string& name) { return c.values.at(size_t(rowOf(name))); };
    EXPECT_EQ(valueOf("IHM_HARDWARE"), "QV520A");
    EXPECT_EQ(c.shown.at(size_t(rowOf("IHM_HARDWARE"))), "QV520A - Blue");
    EXPECT_EQ(valueOf("IHM_BEEP"), "0");
    EXPECT_EQ(valueOf("IHM_FONT"), "F2");
    EXPECT_EQ(valueOf("IHM_SCREENS"), "7");
    EXPECT_EQ(valueOf("IHM_LINES"), "10");
    EXPECT_EQ(c.values.at(6), "0");  // IHM_KEYS shown as NO
    // A SELECT text no option has is kept as it is, so the lists stay parallel.
    d.Rows[size_t(rowOf("IHM_FONT"))].cell = "Huge";
    const HMIConfiguration odd = d.Configuration("QV520A");
    EXPECT_EQ(odd.values.at(size_t(rowOf("IHM_FONT"))), "Huge");
    EXPECT_EQ(odd.names.size(), odd.values.size());
    EXPECT_EQ(odd.names.size(), odd.shown.size());
}

}  // namespace
}  // namespace qelmo

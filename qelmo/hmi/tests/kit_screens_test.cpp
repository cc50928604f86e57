// The HMI-form template file that ships in the kit: a screen set of every
// field type saves and reads back unchanged, and its screen code leaves no
// placeholder unfilled.
#include "qelmo/hmi/screencode.h"
#include "qelmo/hmi/screensetfile.h"

#include "hmifixtures.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using testing_support::ScreenWorld;

// QELMO_BIN_DIR must be defined by the build and hold the kit's IHMBlocks.sml. A failed read is
// reported with its error but does not stop the test, which then goes on with the text as it is.
std::string KitTemplate() {
    std::string text, error;
    EXPECT_TRUE(platform::text::readFile(std::string(QELMO_BIN_DIR) + "/IHMBlocks.sml", text, error)) << error;
    return text;
}

// Points a property at a define entry, with index counted from 1 as in ScreenWorld::Define. Kind
// and TypeSlot have to agree, so the first slot that accepts the kind is chosen; if none does,
// TypeSlot keeps its old value. The property must exist, since the result of FindProperty is used
// unchecked.
void Refer(FCommand& f, const char* property, DefKind kind, int index) {
    ATT_TYPE& v = f.FindProperty(property)->Value;
    v.Kind = kind;
    v.Index = index;
    for (int slot = 0; slot < MaxIHMAttributeTypes; ++slot) {
        if (v.Types[static_cast<size_t>(slot)] == kind) {
            v.TypeSlot = slot;
            break;
        }
    }
}

TEST(KitScreens, EveryFieldTypeSavesReadsBackAndGivesCompleteCode) {
    ScreenWorld w(KitTemplate());
    w.AddScreenEntry("MAIN.qfm");
    w.AddScreenEntry("SETUP.qfm");
    w.Define(defkind::DigitalInput, 1, "ALARM");
    w.Define(defkind::AnalogInput, 1, "LEVEL");
    w.Define(defkind::Variable, 1, "SETPOINT");
    w.Define(defkind::Variable, 2, "CODE");

    ScreenPage& main = w.AddScreen("MAIN.qfm");
    main.ScreenField().FindProperty("F1_GO")->Value.Text = "2";
    FCommand& title = main.AddField("TEXT");
    title.Caption = "MIXER";
    FCommand& edit = main.AddField("READVAR");
    // The picture is the part after the dash: the code expected below has "ZZZ9" alone.
    edit.Caption = "1-ZZZ9";
    Refer(edit, "SOURCE", defkind::Variable, 1);
    edit.FindProperty("SHORTCUT")->Value.Selected = 1;
    FCommand& show = main.AddField("WRITEVAR");
    show.Caption = "ZZ9";
    Refer(show, "SOURCE", defkind::AnalogInput, 1);
    FCommand& notice = main.AddField("NOTICE");
    notice.FindProperty("SOURCE")->Value.Text = "HIGH LEVEL";
    Refer(notice, "TRIGGER", defkind::DigitalInput, 1);
    FCommand& bar = main.AddField("BARGRAPH");
    bar.FindProperty("LENGHT")->Value.Text = "10";
    // Length 10 and full scale 1000 give the expected LEVEL * 10 / 1000, so a level of 500 fills 5
    // characters.
    bar.FindProperty("MAX")->Value.Text = "1000";
    Refer(bar, "SOURCE", defkind::AnalogInput, 1);
    FCommand& pass = main.AddField("PASSWORD");
    pass.Caption = "9999";
    Refer(pass, "SOURCE", defkind::Variable, 2);
    // Relies on the kit's PASSWORD form having a SHORTCUT, which the one in kTemplateText lacks.
    pass.FindProperty("SHORTCUT")->Value.Selected = 9;
    int line = 1;
    for (int k = 1; k < main.FieldCount(); ++k) {
        main.PlaceAtColumn(*main.Fields()[static_cast<size_t>(k)], 2);
        main.PlaceAtLine(*main.Fields()[static_cast<size_t>(k)], line++ % 4 + 1);
    }
    ScreenPage& setup = w.AddScreen("SETUP.qfm");
    setup.ScreenField().FindProperty("F1_GO")->Value.Text = "1";
    FCommand& heading = setup.AddField("TEXT");
    heading.Caption = "SETUP";
    setup.PlaceAtColumn(heading, 1);
    setup.PlaceAtLine(heading, 1);

    const std::string file = w.dir.file("MAIN.qfm");
    ASSERT_TRUE(SaveScreenSet(w.window, w.project, file));
    // A second world with the same defines at the same indexes, so the references read from the
    // file find the same names.
    ScreenWorld r(KitTemplate());
    r.Define(defkind::DigitalInput, 1, "ALARM");
    r.Define(defkind::AnalogInput, 1, "LEVEL");
    r.Define(defkind::Variable, 1, "SETPOINT");
    r.Define(defkind::Variable, 2, "CODE");
    ASSERT_TRUE(LoadScreenSet(r.window, file));
    EXPECT_TRUE(r.view.boxes.shown.empty());
    ASSERT_EQ(r.window.ScreenCount(), 2);
    ASSERT_EQ(r.window.GetScreenEditor(0)->FieldCount(), 7);
    // Read before the second save, which overwrites the same file. That save takes w's project
    // because the file and its screen entries belong there; r's project has no entries.
    const std::string saved = testsupport::read_file(file);
    ASSERT_TRUE(SaveScreenSet(r.window, w.project, file));
    EXPECT_EQ(testsupport::read_file(file), saved);

    for (ScreenWindow* window : {&w.window, &r.window}) {
        std::string item, error;
        ASSERT_TRUE(MakeScreenBuildItem(*window, w.project, {"/opt/qelmo", nullptr}, item, error)) << error;
        // Any brace left over counts as an unfilled placeholder, so the kit's code templates
        // cannot use a literal one.
        EXPECT_EQ(item.find('{'), std::string::npos) << item;
        for (const char* piece : {"MACHINE(IHM_SCREENS)", "STATE 1:", "STATE 51:", " GOTO 51\n", "STATE 2:",
                                  "$WSTR(\"MIXER\")", "$RVAR(@SETPOINT, \"ZZZ9\")", "IHM_KEY = 01 THEN",
                                  "$WVAR(LEVEL, \"ZZ9\")", "IHM_VAL := LEVEL * 10 / 1000", "$RVAR(@CODE, \"9999\")",
                                  "IF ALARM # 0 THEN", "ENDMACHINE"})
            EXPECT_NE(item.find(piece), std::string::npos) << piece << "\n" << item;
        // The item as a whole ends in CR LF, while the GOTO 51 line above is matched with a bare
        // line feed.
        EXPECT_EQ(item.substr(item.size() - 2), "\r\n");
    }
}

}  // namespace
}  // namespace qelmo

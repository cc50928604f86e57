// Screens of a set in the shipped main window: Save As names the screen in
// front, a copy of a field takes no shortcut and its picture follows, a
// screen key does not take a field's shortcut, a new set is unchanged until
// a field is placed, and a field clicked on the last column lands there.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using namespace screen_test;

class ScreenNames : public MainScreen {
protected:
    // File > Save As with the Screen window in front and the name chosen.
    void SaveAs(const std::string& name) {
        Parts(*form).TabSet1()->setCurrentIndex(2);
        dialogs.saveNames = {folder + "/" + name};
        form->Action(MenuItem::SaveAs)->trigger();
    }
    std::string SetFile() { return testsupport::read_file(folder + "/Panel.qfm"); }
    // The project manager shown with its Screen page, where the grid is.
    void ShowGrid() {
        if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
        Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet1());
        ASSERT_TRUE(Grid().isVisible());
    }
};

TEST_F(ScreenNames, SaveAsNamesTheScreenInFront) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    AddSetupScreen();
    ASSERT_EQ(form->Screen().TabCount(), 2);
    Palette("SBNotice");
    ClickCell(3, 2);
    Palette("SBPointer");
    testing_support::RunCommand(*form, "SaveAll1");
    ASSERT_EQ(form->Screen().GetFileName(1), folder + "/Setup.qfm");
    const VeskProject& project = *form->ProjectModel();

    // The later screen in front: it takes the name, the set keeps its file.
    ASSERT_EQ(form->Screen().ActiveTab(), 1);
    boxes.Clear();
    SaveAs("Options.qfm");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->Screen().GetFileName(0), folder + "/Panel.qfm");
    EXPECT_EQ(form->Screen().GetFileName(1), folder + "/Options.qfm");
    EXPECT_EQ(Window().Screens().Captions(1, false, nullptr).tab, "Options.qfm");
    EXPECT_NE(project.FindFile(folder + "/Options.qfm"), -1);
    EXPECT_EQ(project.FindFile(folder + "/Setup.qfm"), -1);
    EXPECT_NE(project.FindFile(folder + "/Panel.qfm"), -1);
    EXPECT_NE(SetFile().find("\t[SCREEN_1]\r\n\t\t{FILE} = \"" + folder + "/Options.qfm\"\r\n"), std::string::npos)
        << SetFile();
    EXPECT_FALSE(fs::exists(folder + "/Options.qfm")) << "a later screen has no file of its own";
    EXPECT_FALSE(form->Screen().TabDocument(1)->IsModified());
    Shot(*form, "screen_saved_as.png");

    // Another screen's name is refused, and nothing changes.
    SaveAs("Panel.qfm");
    EXPECT_EQ(boxes.Lines(), V{"Save As|Panel.qfm is the name of another screen of this set."});
    EXPECT_EQ(form->Screen().GetFileName(1), folder + "/Options.qfm");

    // The first screen in front: the set is saved under the new name.
    form->Screen().ActivateTab(0);
    boxes.Clear();
    SaveAs("Operator.qfm");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->Screen().GetFileName(0), folder + "/Operator.qfm");
    EXPECT_EQ(form->Screen().GetFileName(1), folder + "/Options.qfm");
    EXPECT_NE(project.FindFile(folder + "/Operator.qfm"), -1);
    EXPECT_NE(testsupport::read_file(folder + "/Operator.qfm").find("{FILE} = \"" + folder + "/Options.qfm\""),
              std::string::npos);
}

// A key enters one field of a screen: a pasted copy and a Ctrl+drag copy of
// a value entry take no shortcut, and their picture loses the shortcut in
// front; a screen key that would take a field's shortcut is refused, and a
// key a screen key holds is not offered to a field. The set builds.
TEST_F(ScreenNames, CopiesTakeNoShortcutAndAScreenKeyLeavesAFieldsShortcut) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    Palette("SBFieldEdit");
    ClickCell(2, 1);
    Palette("SBPointer");
    ASSERT_EQ(Model().FieldCount(), 2);
    FCommand& entry = Field(1);
    ASSERT_EQ(entry.Type, "READVAR");
    ShowGrid();
    auto openShortcuts = [&] { ClickGrid("SHORTCUT"); };
    auto chooseShortcut = [&](const char* key) {
        openShortcuts();
        ASSERT_TRUE(Grid().ItemCombo->isVisible()) << ::testing::PrintToString(GridRows());
        const int at = Grid().ItemCombo->findText(key);
        ASSERT_GE(at, 0) << key;
        Grid().ItemCombo->setCurrentIndex(at);
        QTest::keyClick(Grid().ItemCombo, Qt::Key_Return);
    };
    chooseShortcut("1");
    ASSERT_EQ(GetFieldShortcut(entry), "1");
    ASSERT_EQ(entry.Caption, "1-Z9999");

    Parts(*form).TabSet1()->setCurrentIndex(2);
    form->Action(MenuItem::Copy)->trigger();
    form->Action(MenuItem::Paste)->trigger();
    ASSERT_EQ(Model().FieldCount(), 3);
    EXPECT_EQ(GetFieldShortcut(Field(2)), "");
    EXPECT_EQ(Field(2).Caption, "Z9999");
    EXPECT_EQ(Field(2).FindProperty("SOURCE")->Value.Index, 1) << "the rest of the field is pasted whole";
    Drag(entry, QPoint(0, 24), Qt::ControlModifier);
    ASSERT_EQ(Model().FieldCount(), 4);
    EXPECT_EQ(GetFieldShortcut(Field(3)), "");
    EXPECT_EQ(Field(3).Caption, "Z9999");
    EXPECT_EQ(entry.Caption, "1-Z9999");
    Shot(Page(), "screen_copies_without_shortcut.png");
    // A drag copy has no define yet (the build would name it): it goes.
    Key(Qt::Key_Delete);
    ASSERT_EQ(Model().FieldCount(), 3);

    // Key 1 is the entry's: the screen's key 1 cannot take it; key 2 can,
    // and is then no longer offered to the entry.
    boxes.Clear();
    TypeScreenValue("T1_GO", "1");
    EXPECT_EQ(boxes.Lines(), V{"Write Again|Key 1 is the shortcut of the field 1-Z9999 on this screen: give the "
                               "field another shortcut first."});
    const CMD_ATTRIB* t1 = Model().ScreenField().FindProperty("T1_GO");
    ASSERT_NE(t1, nullptr);
    EXPECT_TRUE(t1->Value.Text.empty() || t1->Value.Text == "NONE") << t1->Value.Text;
    boxes.Clear();
    TypeScreenValue("T2_GO", "1");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Model().ScreenField().FindProperty("T2_GO")->Value.Text, "1");
    QTest::mouseClick(Page().LabelOf(&entry), Qt::LeftButton, {}, QPoint(3, 3));
    openShortcuts();
    ASSERT_TRUE(Grid().ItemCombo->isVisible());
    EXPECT_EQ(Grid().ItemCombo->findText("2"), -1);
    EXPECT_GE(Grid().ItemCombo->findText("3"), 0);
    QTest::keyClick(Grid().ItemCombo, Qt::Key_Escape);

    {
        testing_support::BuildDialogCloser closer(*form);
        Named<QAction>(*form, "Build")->trigger();
    }
    const std::string output = platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_EQ(output.find("Invalid picture"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(folder + "/EPROM.HEX")) << output;
    const std::string built = testsupport::read_file(folder + "/Plant.qps");
    const size_t key = built.find("IHM_KEY = 01");
    EXPECT_NE(key, std::string::npos) << built;
    EXPECT_EQ(built.find("IHM_KEY = 01", key + 1), std::string::npos) << "one field on key 1\n" << built;
}

// A new set is as the IDE made it until a field is placed: File > Close
// drops it unasked, as it does an untouched new diagram; once a field is
// there it asks.
TEST_F(ScreenNames, ANewSetIsUnchangedUntilAFieldIsPlaced) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_FALSE(form->Screen().TabDocument(0)->IsModified());
    Parts(*form).TabSet1()->setCurrentIndex(2);
    boxes.Clear();
    testing_support::RunCommand(*form, "Close1");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->Screen().TabCount(), 0);

    form->Screen().OpenFile(folder + "/Panel.qfm");
    ASSERT_EQ(form->Screen().TabCount(), 1);
    Palette("SBNotice");
    ClickCell(3, 2);
    Palette("SBPointer");
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
    boxes.answers = {kAnswerCancel};
    testing_support::RunCommand(*form, "Close1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Save");
    EXPECT_EQ(form->Screen().TabCount(), 1);
}

// A field of one character clicked on the display's last column or line,
// or on its first, lands in that cell: on a new set's display, and on one
// whose file gives a picture a few pixels short of its characters (400 x 48
// for 40 x 4, as older sets have), which is kept in the file.
TEST_F(ScreenNames, AFieldClickedOnAnEdgeCellLandsThere) {
    const std::string shortPicture =
        "[BEGIN]\r\n\t[IHM_CONF]\r\n\t\t{IHM_HARDWARE} = \"QV520\"\r\n\t\t{IHM_MODEL} = \"LCD\"\r\n"
        "\t\t{IHM_LINES} = \"4\"\r\n\t\t{IHM_COLUMNS} = \"40\"\r\n\t\t{IHM_PXLINES} = \"48\"\r\n"
        "\t\t{IHM_PXCOLUMNS} = \"400\"\r\n\t[/IHM_CONF]\r\n\t[SCREEN_0]\r\n\t\t{FILE} = \"Panel.qfm\"\r\n"
        "\t\t[FIELD_0]\r\n\t\t[/FIELD_0]\r\n\t[/SCREEN_0]\r\n[END]\r\n";
    struct Case {
        int column, line;
        const char* text;
    };
    for (const std::string& set : {std::string(), shortPicture}) {
        SCOPED_TRACE(set.empty() ? "new set" : "400 x 48");
        ASSERT_TRUE(form->OpenProject(MakeProject(set)));
        ASSERT_EQ(form->Screen().TabCount(), 1);
        const int columns = Model().Columns, lines = Model().Lines;
        ASSERT_EQ(std::make_pair(columns, lines), std::make_pair(40, 4));
        for (const Case c : {Case{columns, 1, "A"}, Case{1, 2, "B"}, Case{columns - 1, 3, "CD"},
                             Case{columns, lines, "E"}}) {
            Palette("SBText");
            ClickCell(c.column, c.line);
            ASSERT_TRUE(Page().NewLabel->isVisible()) << c.text << " is clicked off the display";
            QTest::keyClicks(Page().NewLabel, c.text);
            QTest::keyClick(Page().NewLabel, Qt::Key_Return);
            Palette("SBPointer");
            const FCommand& placed = Field(Model().FieldCount() - 1);
            EXPECT_EQ(placed.Caption, c.text);
            EXPECT_EQ(std::make_pair(placed.Col, placed.Lin), std::make_pair(c.column, c.line)) << c.text;
            const PixelRect& d = Model().Display;
            EXPECT_LE(placed.Left + placed.Width, d.Left + d.Width) << c.text;
            EXPECT_LE(placed.Top + placed.Height, d.Top + d.Height) << c.text;
        }
        Shot(Page(), set.empty() ? "screen_edge_cells.png" : "screen_edge_cells_short_picture.png");
        testing_support::RunCommand(*form, "SaveAll1");
        const std::string saved = SetFile();
        EXPECT_NE(saved.find("{Col} =\"40\" \t//Coluna;\r\n\t\t\t{Lin} =\"4\""), std::string::npos) << saved;
        if (!set.empty()) {
            EXPECT_NE(saved.find("{IHM_PXCOLUMNS} = \"400\""), std::string::npos) << saved;
        }
        Parts(*form).TabSet1()->setCurrentIndex(2);
        testing_support::RunCommand(*form, "Close1");
        ASSERT_EQ(form->Screen().TabCount(), 0);
    }
}

}  // namespace
}  // namespace qelmo

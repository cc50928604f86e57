// The Screen window in the shipped main window, driven as a user drives it:
// a project's new screen file opened and given a display model, a text and
// a value placed with the palette and the mouse, moved and selected with the
// keys, a field dragged and one deleted, the set saved and read back the
// same; a field edited through the property grid and the set's HMI
// definition changed, saved, read back and built; a new set without a model
// not opened; and a project with QV source and a screen set built from the
// IDE with the real qvladder, and its build file compiled again from the
// command line.

#include "qelmo/shell/tests/mainscreenfixture.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using namespace screen_test;

TEST_F(MainScreen, ANewScreenEditedSavedAndReadBack) {
    // The project's new screen file is empty: the HMI definition gives it a model.
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    EXPECT_EQ(dialogs.execs, V{"DefIHMForm"});
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_EQ(Window().Screens().ConfValues.at(1), "LCD");
    EXPECT_EQ(form->ProjectModel()->HMIModelName, "QV520");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    EXPECT_FALSE(Parts(*form).ControlScroller()->isHidden()) << "the screen palette";
    EXPECT_EQ(Model().Columns, 40);
    EXPECT_EQ(Model().Display.Width, 410);
    EXPECT_NE(Model().Display.Left % 10, 0);
    // A new set is as the IDE made it until a field is placed: the model
    // chosen for it is no change to save yet.
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(2), " Screen - Panel.qfm ");
    EXPECT_EQ(form->StatusText(4), "");

    // A text: the text button, a click on the display's first cell, typing, Enter.
    Palette("SBText");
    ClickCell(1, 1);
    ASSERT_TRUE(Page().NewLabel->isVisible());
    QTest::keyClicks(Page().NewLabel, "LEVEL:");
    QTest::keyClick(Page().NewLabel, Qt::Key_Return);
    ASSERT_EQ(Model().FieldCount(), 2);
    EXPECT_EQ(Field(1).Type, "TEXT");
    EXPECT_EQ(Field(1).Caption, "LEVEL:");
    EXPECT_EQ(std::make_pair(Field(1).Col, Field(1).Lin), std::make_pair(1, 1));
    EXPECT_FALSE(Page().NewLabel->isVisible());

    // A value shown: the button, a click in column 8; the define picker gives LEVEL.
    Palette("SBFieldShow");
    ClickCell(8, 1);
    EXPECT_EQ(dialogs.execs, (V{"DefIHMForm", "LadderName"}));
    ASSERT_EQ(Model().FieldCount(), 3);
    FCommand& value = Field(2);
    EXPECT_EQ(value.Type, "WRITEVAR");
    EXPECT_EQ(value.Caption, "Z9999");
    EXPECT_EQ(std::make_pair(value.Col, value.Lin), std::make_pair(8, 1));
    EXPECT_EQ(value.FindProperty("SOURCE")->Value.Index, 1);
    EXPECT_EQ(value.FindProperty("SOURCE")->Value.Kind, defkind::Variable);
    EXPECT_EQ(Model().FieldSet.SelectedField, &value);

    // A value whose define is not chosen goes again.
    dialogs.onExec = [](QDialog&) { return int(kAnswerCancel); };
    Palette("SBFieldEdit");
    ClickCell(20, 3);
    EXPECT_EQ(Model().FieldCount(), 3);
    Palette("SBPointer");

    // Shift+arrows move the selected field, Ctrl+arrows select the nearest one.
    Page().Page().SelectField(&value);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(std::make_pair(value.Col, value.Lin), std::make_pair(9, 2));
    Key(Qt::Key_Left, Qt::ControlModifier);  // nothing to the left on line 2
    EXPECT_EQ(Model().FieldSet.SelectedField, &value);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Model().FieldSet.SelectedField, &Field(1));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Model().FieldSet.SelectedField, &value);

    // Dragged with Shift a column and a line farther.
    Drag(value, QPoint(10, 12), Qt::ShiftModifier);
    EXPECT_EQ(std::make_pair(value.Col, value.Lin), std::make_pair(10, 3));

    // Ctrl+drag leaves the field and moves a copy of it, which is then deleted
    // with the Delete key; a second Delete has nothing to delete.
    Drag(value, QPoint(20, 0), Qt::ControlModifier);
    ASSERT_EQ(Model().FieldCount(), 4);
    EXPECT_EQ(std::make_pair(value.Col, value.Lin), std::make_pair(10, 3));
    EXPECT_EQ(Field(3).Type, "WRITEVAR");
    EXPECT_EQ(std::make_pair(Field(3).Col, Field(3).Lin), std::make_pair(12, 3));
    EXPECT_EQ(Model().FieldSet.SelectedField, &Field(3));
    Key(Qt::Key_Delete);
    EXPECT_EQ(Model().FieldCount(), 3);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    Key(Qt::Key_Delete);
    EXPECT_EQ(boxes.Lines(), V{"Can't Delete! Any Item Selected?"});
    EXPECT_EQ(Model().FieldCount(), 3);

    // For a person to look at: the Screen window with the set open.
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/screen_window.png")));

    // Save (the Screen tab is selected) writes the set; the marks go.
    const std::string before = Describe(Model());
    form->Action(MenuItem::Save)->trigger();
    const std::string saved = testsupport::read_file(folder + "/Panel.qfm");
    EXPECT_NE(saved.find("\t\t{IHM_MODEL} = \"LCD\"\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\t\t\t{SOURCE} = \"LEVEL:\"\t//Text;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\t\t\t{SOURCE} = \"LEVEL\"\t//Value;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\t\t\t{Col} =\"10\" \t//Coluna;\r\n\t\t\t{Lin} =\"3\"\t//Linha;"), std::string::npos);
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(2), " Screen - Panel.qfm ");
    EXPECT_EQ(form->StatusText(2), " Saved.");
    EXPECT_EQ(form->StatusText(4), "");

    // Closed and opened again: no model is asked for, the fields are the same,
    // and saving again writes the same bytes.
    boxes.Clear();
    testing_support::RunCommand(*form, "CloseAll1");
    EXPECT_EQ(form->Screen().TabCount(), 0);
    dialogs.execs.clear();
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_EQ(Describe(Model()), before);
    EXPECT_FALSE(form->Screen().TabDocument(0)->IsModified());
    form->Screen().TabDocument(0)->SetModified(true);
    testing_support::RunCommand(*form, "SaveAll1");
    EXPECT_EQ(testsupport::read_file(folder + "/Panel.qfm"), saved);

    // Save As writes the set under the new name, then the tab and the
    // project entry take it; the old file is left as it was.
    dialogs.saveNames = {folder + "/Operator.qfm"};
    form->Action(MenuItem::SaveAs)->trigger();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    const std::string renamed = testsupport::read_file(folder + "/Operator.qfm");
    EXPECT_NE(renamed.find("{FILE} = \"" + folder + "/Operator.qfm\""), std::string::npos) << renamed;
    EXPECT_NE(renamed.find("\t\t\t{SOURCE} = \"LEVEL\"\t//Value;\r\n"), std::string::npos) << renamed;
    EXPECT_EQ(testsupport::read_file(folder + "/Panel.qfm"), saved);
    EXPECT_EQ(form->Screen().GetFileName(0), folder + "/Operator.qfm");
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(2), " Screen - Operator.qfm ");
    EXPECT_NE(form->ProjectModel()->FindFile(folder + "/Operator.qfm"), -1);
    EXPECT_EQ(form->ProjectModel()->FindFile(folder + "/Panel.qfm"), -1);
}

// A second screen made from the project's menu: it takes the first screen's
// display, is written into the first screen's file with the set (its own file
// goes), and comes back in a tab of its own when the project is opened again.
TEST_F(MainScreen, ASecondScreenIsSavedWithTheSetAndReadBackInItsOwnTab) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    dialogs.execs.clear();
    AddSetupScreen();
    ASSERT_EQ(form->Screen().TabCount(), 2);
    EXPECT_EQ(form->Screen().ActiveTab(), 1);
    EXPECT_EQ(dialogs.execs, V{"NewFile"}) << "no model is asked for a later screen";
    // A new file is made in the temporary folder until it is saved.
    EXPECT_EQ(form->Screen().GetFileName(1), form->TemporaryFolder() + "Setup.qfm");
    const ScreenPage& first = *Window().Screens().GetScreenEditor(0);
    EXPECT_EQ(Model().Display.Left, first.Display.Left);
    EXPECT_EQ(Model().Columns, 40);
    EXPECT_EQ(Model().FieldSet.ScreenNumber, 1);

    Palette("SBNotice");
    ClickCell(3, 2);
    Palette("SBPointer");
    ASSERT_EQ(Model().FieldCount(), 2);
    EXPECT_EQ(Field(1).Caption, "STR1");
    boxes.Clear();
    testing_support::RunCommand(*form, "SaveAll1");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->Screen().GetFileName(1), folder + "/Setup.qfm");
    EXPECT_NE(form->ProjectModel()->FindFile(folder + "/Setup.qfm"), -1);
    const std::string set = testsupport::read_file(folder + "/Panel.qfm");
    EXPECT_NE(set.find("\t[SCREEN_1]\r\n\t\t{FILE} = \"" + folder + "/Setup.qfm\"\r\n"), std::string::npos) << set;
    EXPECT_NE(set.find("{NOTICE}"), std::string::npos) << set;
    EXPECT_FALSE(fs::exists(folder + "/Setup.qfm"));

    testing_support::RunCommand(*form, "CloseAll1");
    ASSERT_EQ(form->Screen().TabCount(), 0);
    dialogs.execs.clear();
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
    ASSERT_EQ(form->Screen().TabCount(), 2);
    EXPECT_EQ(form->Screen().GetFileName(1), folder + "/Setup.qfm");
    const ScreenPage& second = *Window().Screens().GetScreenEditor(1);
    ASSERT_EQ(second.FieldCount(), 2);
    EXPECT_EQ(second.Fields()[1]->Type, "NOTICE");
    EXPECT_EQ(std::make_pair(second.Fields()[1]->Col, second.Fields()[1]->Lin), std::make_pair(3, 2));
    EXPECT_EQ(Window().Screens().GetScreenEditor(0)->FieldCount(), 1);
}

// A project with QV source and a screen set builds from the IDE into the
// program image; the build file holds the screens' code, one line of the
// file per line of code, and qvladder compiles it from the command line too.
TEST_F(MainScreen, AProjectWithScreensBuildsToTheProgramImage) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    Palette("SBText");
    ClickCell(1, 1);
    QTest::keyClicks(Page().NewLabel, "LEVEL:");
    QTest::keyClick(Page().NewLabel, Qt::Key_Return);
    Palette("SBFieldShow");
    ClickCell(8, 1);
    ASSERT_EQ(Model().FieldCount(), 3);
    Palette("SBPointer");

    testing_support::BuildDialogCloser closer(*form);
    boxes.Clear();
    // Build saves everything first: the set is written, then built.
    Named<QAction>(*form, "Build")->trigger();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(form->Screen().TabDocument(0)->IsModified());
    EXPECT_NE(testsupport::read_file(folder + "/Panel.qfm").find("{WRITEVAR}"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder + "/EPROM.HEX")) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_TRUE(fs::exists(folder + "/EPROM.BIN"));
    EXPECT_EQ(platform::fromQString(form->StatusText(2)).find("error"), std::string::npos)
        << platform::fromQString(form->StatusText(2));

    const std::string build = testsupport::read_file(folder + "/Plant.qps");
    EXPECT_NE(build.find("MACHINE(IHM_SCREENS)\r\n"), std::string::npos) << build;
    EXPECT_NE(build.find("$WSTR(\"LEVEL:\")\r\n"), std::string::npos) << build;
    EXPECT_NE(build.find("$WVAR(LEVEL, \"Z9999\")\r\n"), std::string::npos) << build;
    // Every line ends in CR LF, so that qvladder's line numbers are the file's.
    EXPECT_EQ(build.find("\r\r"), std::string::npos);
    for (size_t at = build.find('\n'); at != std::string::npos; at = build.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && build[at - 1] == '\r') << "a bare line feed at " << at;

    fs::remove(folder + "/EPROM.BIN");
    const testsupport::ProgramRun run =
        testsupport::run_program({std::string(QELMO_BIN_DIR) + "/qvladder", "-x32", "-v9", "Plant.qps"}, folder);
    EXPECT_EQ(run.exit, 0) << run.output;
    EXPECT_TRUE(fs::exists(folder + "/EPROM.BIN")) << run.output;
}

// The screen property grid and the HMI definition in the shipped main
// window: the model chosen for a new set sizes its page; a field chosen in
// the field list is moved through its LINE and COLUMN rows, given a picture
// and bound to another variable through the naming dialog; the set's beep is
// switched off in the definition from the project tree; the set is saved,
// read back the same and built.
TEST_F(MainScreen, TheGridAndTheDefinitionEditASetThatSavesAndBuilds) {
    const auto namer = dialogs.onExec;
    std::vector<std::string> linesSeen;
    dialogs.onExec = [&](QDialog& d) {
        auto* hmi = dynamic_cast<TDefIHMForm*>(&d);
        if (!hmi) return namer(d);
        // The rows follow the model chosen.
        auto lines = [hmi] {
            for (int r = 0; r < hmi->IHMGrid->rowCount(); ++r)
                if (hmi->IHMGrid->item(r, 0)->text() == "IHM_LINES") return hmi->IHMGrid->item(r, 1)->text().toStdString();
            return std::string("none");
        };
        linesSeen.push_back(hmi->cbModels->currentText().toStdString() + " " + lines());
        hmi->cbModels->setCurrentIndex(hmi->cbModels->findText("QV520A"));
        linesSeen.push_back(hmi->cbModels->currentText().toStdString() + " " + lines());
        hmi->show();
        Shot(*hmi, "hmi_definition_new.png");
        hmi->IHMOk->click();
        return hmi->result();
    };
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    EXPECT_EQ(linesSeen, (V{"QV520 4", "QV520A 10"}));
    EXPECT_EQ(form->ProjectModel()->HMIModelName, "QV520A");
    // The page takes the blue display of 10 x 25 characters.
    EXPECT_EQ(Model().Display.Width, 260);
    EXPECT_EQ(Model().Display.Height, 126);
    EXPECT_EQ(Model().Columns, 25);
    EXPECT_GE(Page().minimumHeight(), Model().KeyboardSecondary.Top + Model().KeyboardSecondary.Height);
    dialogs.onExec = namer;

    // A text, its accent folded as it is typed, and a value of LEVEL.
    Palette("SBText");
    ClickCell(1, 1);
    // A Latin-1 key gives its character as its key code, as the keyboard does.
    for (QChar c : QString::fromUtf8("Nível:")) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(Page().NewLabel, c.toLatin1());
            continue;
        }
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(Page().NewLabel, &key);
        }
    }
    QTest::keyClick(Page().NewLabel, Qt::Key_Return);
    Palette("SBFieldShow");
    ClickCell(8, 1);
    Palette("SBPointer");
    ASSERT_EQ(Model().FieldCount(), 3);
    EXPECT_EQ(Field(1).Caption, "Nivel:");
    FCommand& value = Field(2);

    // The field list names the screen and its fields; choosing the value shows its rows.
    // The project manager is shown with its Screen page.
    if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet1());
    ASSERT_TRUE(Grid().isVisible());
    auto* items = Parts(*form).TabSheet1()->findChild<QComboBox*>("ComboBoxItems");
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->isEnabled() && Grid().isEnabled());
    EXPECT_EQ(items->itemText(0), "Screen 1");
    QTest::mouseClick(Page().LabelOf(&Field(1)), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(items->currentText(), "Text 1.1 \"Nivel:\"");
    const int entry = items->findText("Text 2.1 \"Z9999\"");
    ASSERT_GE(entry, 0);
    items->setCurrentIndex(entry);
    emit items->activated(entry);
    EXPECT_EQ(Model().FieldSet.SelectedField, &value);
    EXPECT_EQ(GridRows(), (V{"TYPE=WRITEVAR", "LINE=1", "COLUMN=8", "PIC=Z9999", "SOURCE=LEVEL"}));

    // LINE and COLUMN move the field, its label with it.
    Model().Modified = false;
    TypeIntoGrid("LINE", "3");
    TypeIntoGrid("COLUMN", "12");
    EXPECT_EQ(std::make_pair(value.Col, value.Lin), std::make_pair(12, 3));
    EXPECT_EQ(Page().LabelOf(&value)->geometry().topLeft(), QPoint(value.Left, value.Top));
    EXPECT_EQ(form->StatusText(4), "Mod");
    // A picture: a digit other than 9 ends it as it is typed.
    TypeIntoGrid("PIC", "ZZ95");
    EXPECT_EQ(value.Caption, "ZZ9");
    EXPECT_EQ(items->currentText(), "Text 2.1 \"ZZ9\"");
    // The naming dialog binds it to SPEED.
    dialogs.onExec = [](QDialog& d) {
        auto* name = dynamic_cast<TLadderName*>(&d);
        return name ? Name(*name, "Variables", "SPEED") : int(kAnswerCancel);
    };
    ClickGrid("SOURCE");
    dialogs.onExec = namer;
    EXPECT_EQ(value.FindProperty("SOURCE")->Value.Index, 2);
    EXPECT_EQ(GridRows(), (V{"TYPE=WRITEVAR", "LINE=3", "COLUMN=12", "PIC=ZZ9", "SOURCE=SPEED"}));
    // A line that is no number is refused and changes nothing.
    ClickGrid("LINE");
    QTest::keyClicks(Grid().ItemEdit, "x");
    QTest::keyClick(Grid().ItemEdit, Qt::Key_Return);
    EXPECT_EQ(boxes.Lines(), V{"Error|'x' is not a valid integer value"});
    QTest::keyClick(Grid().ItemEdit, Qt::Key_Escape);
    EXPECT_EQ(value.Lin, 3);
    boxes.Clear();
    Shot(*form, "screen_grid.png");

    // The HMI definition from the project tree: the hardware is fixed; the beep is switched off.
    dialogs.onExec = [&](QDialog& d) {
        auto* hmi = dynamic_cast<TDefIHMForm*>(&d);
        if (!hmi) return int(kAnswerCancel);
        EXPECT_FALSE(hmi->cbModels->isEnabled());
        EXPECT_EQ(hmi->cbModels->currentText(), "QV520A");
        hmi->show();
        QApplication::processEvents();
        for (int r = 0; r < hmi->IHMGrid->rowCount(); ++r) {
            if (hmi->IHMGrid->item(r, 0)->text() != "IHM_BEEP") continue;
            QTest::mouseClick(hmi->IHMGrid->viewport(), Qt::LeftButton, {},
                              hmi->IHMGrid->visualItemRect(hmi->IHMGrid->item(r, 1)).center());
            EXPECT_TRUE(hmi->ItemCombo->isVisible());
            hmi->ItemCombo->setCurrentIndex(hmi->ItemCombo->findText("NO"));
            QTest::keyClick(hmi->ItemCombo, Qt::Key_Return);
            EXPECT_EQ(hmi->IHMGrid->item(r, 1)->text(), "NO");
        }
        Shot(*form, "hmi_definition.png", hmi);
        hmi->IHMOk->click();
        return hmi->result();
    };
    Model().Modified = false;
    form->OpenDefineTable(defkind::IHM);
    dialogs.onExec = namer;
    EXPECT_EQ(dialogs.execs.back(), "DefIHMForm");
    const ScreenWindow& screens = Window().Screens();
    const auto beep = std::find(screens.ConfNames.begin(), screens.ConfNames.end(), "IHM_BEEP");
    ASSERT_NE(beep, screens.ConfNames.end());
    EXPECT_EQ(screens.ConfValues[size_t(beep - screens.ConfNames.begin())], "0");
    EXPECT_TRUE(Model().Modified) << "the changed definition is to be saved";

    // Saved, closed and opened again: the same set.
    const std::string before = Describe(Model());
    form->Action(MenuItem::Save)->trigger();
    const std::string saved = testsupport::read_file(folder + "/Panel.qfm");
    for (const char* line : {"\t\t{IHM_BEEP} = \"0\"\r\n", "\t\t{IHM_HARDWARE} = \"QV520A\"\r\n",
                             "\t\t\t{Col} =\"12\" \t//Coluna;\r\n\t\t\t{Lin} =\"3\"\t//Linha;\r\n",
                             "\t\t\t{PIC} = \"ZZ9\"\t//", "\t\t\t{SOURCE} = \"SPEED\"\t//Value;\r\n",
                             "\t\t\t{SOURCE} = \"Nivel:\"\t//Text;\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    testing_support::RunCommand(*form, "CloseAll1");
    ASSERT_EQ(form->Screen().TabCount(), 0);
    dialogs.execs.clear();
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Describe(Model()), before);
    EXPECT_EQ(Model().Display.Width, 260);
    EXPECT_EQ(Window().Screens().ConfValues, screens.ConfValues);

    // Built into the program image without an error.
    testing_support::BuildDialogCloser closer(*form);
    Named<QAction>(*form, "Build")->trigger();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_TRUE(fs::exists(folder + "/EPROM.HEX")) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_EQ(platform::fromQString(form->StatusText(2)).find("rror"), std::string::npos)
        << platform::fromQString(form->StatusText(2));
    const std::string build = testsupport::read_file(folder + "/Plant.qps");
    EXPECT_NE(build.find("$WVAR(SPEED, \"ZZ9\")\r\n"), std::string::npos) << build;
    EXPECT_NE(build.find("$WPOS(3, 12)"), std::string::npos) << build;
}

// A new screen is not left in the project without a tab: Esc on the HMI
// definition shows it again until a model is taken. A set whose own model
// cannot be used says so before the definition asks for another. A template
// file that offers no model the window can draw says so at once and opens
// nothing, rather than asking again and again.
TEST_F(MainScreen, ANewSetIsOpenedOnlyWithAModel) {
    const auto choose = dialogs.onExec;
    int escapes = 2;
    std::vector<std::string> order;
    boxes.onShow = [&](const testing_support::ShownBox& b) { order.push_back("box " + b.text); };
    dialogs.onExec = [&](QDialog& d) {
        order.push_back(d.objectName().toStdString());
        if (d.objectName() == "DefIHMForm" && escapes > 0) {
            --escapes;
            d.show();
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        }
        return choose(d);
    };
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    EXPECT_EQ(order, (V{"DefIHMForm", "DefIHMForm", "DefIHMForm"}));
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_EQ(Window().Screens().ConfValues.at(1), "LCD");
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(2), " Screen - Panel.qfm ") << "no field placed yet";

    // A set whose model is no longer one the window draws: why, then the choice.
    form->Screen().TabDocument(0)->SetModified(true);
    form->Action(MenuItem::Save)->trigger();
    testing_support::RunCommand(*form, "CloseAll1");
    ASSERT_EQ(form->Screen().TabCount(), 0);
    std::string set = testsupport::read_file(folder + "/Panel.qfm");
    const std::string lcd = "{IHM_MODEL} = \"LCD\"";
    const size_t model = set.find(lcd);
    ASSERT_NE(model, std::string::npos) << set;
    set.replace(model, lcd.size(), "{IHM_MODEL} = \"Holo\"");
    Write(folder + "/Panel.qfm", set);
    order.clear();
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    EXPECT_EQ(order, (V{"box The set's display model cannot be used (IHM Model not yet suported! Holo): choose the "
                        "model that takes its place.",
                        "DefIHMForm"}));
    EXPECT_EQ(form->Screen().TabCount(), 1);
    boxes.onShow = nullptr;
    form->Screen().TabDocument(0)->SetModified(false);

    testing_support::RunCommand(*form, "CloseAll1");
    form.reset();
    std::string kit = testsupport::read_file(config.root + "program/IHMBlocks.sml");
    for (const char* model : {"\"LCD\"", "\"VorlanA\"", "\"VorlanB\""})
        for (size_t at = kit.find(model); at != std::string::npos; at = kit.find(model, at))
            kit.replace(at, std::string(model).size(), "\"Holo\"");
    Write(config.root + "program/IHMBlocks.sml", kit);
    form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(config.root + "program", dialogs, boxes));
    form->show();
    dialogs.execs.clear();
    boxes.Clear();
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
    EXPECT_EQ(boxes.Lines(), V{"Load Error|The HMI template file offers no model the Screen window supports (LCD, "
                               "VorlanA, VorlanB, VorlanC)."});
    EXPECT_EQ(form->Screen().TabCount(), 0);
}

// The field kind table is what the screen palette offers: a shown, working
// button with the kind's hint for each kind the editor makes, and with it
// down a click on the display makes a field of that kind; the other kinds'
// buttons stay hidden and disabled. The set saved holds every kind made and
// reads back the same.
TEST_F(MainScreen, ThePaletteOffersTheFieldKindsTheEditorMakes) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    int made = 0;
    for (const ScreenFieldKind& kind : ScreenFieldKinds()) {
        SCOPED_TRACE(kind.button);
        QToolButton* b = form->FieldButton(kind);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget(), Parts(*form).ControlScroller());
        EXPECT_EQ(platform::fromQString(b->statusTip()), kind.hint);
        EXPECT_EQ(b->isVisibleTo(Parts(*form).ControlScroller()), kind.MadeByEditor());
        EXPECT_EQ(b->isEnabled(), kind.MadeByEditor());
        if (!kind.MadeByEditor()) continue;
        Palette(kind.button);
        const int fields = Model().FieldCount();
        ClickCell(1 + 12 * (made % 3), 1 + made / 3);
        ++made;
        if (kind.Has(kFieldTextEntry)) {
            ASSERT_TRUE(Page().NewLabel->isVisible());
            QTest::keyClicks(Page().NewLabel, "HELLO");
            QTest::keyClick(Page().NewLabel, Qt::Key_Return);
        }
        ASSERT_EQ(Model().FieldCount(), fields + 1);
        const FCommand& f = Field(fields);
        EXPECT_EQ(f.Type, kind.type);
        EXPECT_EQ(f.Kind, &kind);
        EXPECT_EQ(f.Caption, kind.Has(kFieldTextEntry)        ? std::string("HELLO")
                             : kind.Has(kFieldNumberedCaption) ? std::string("STR1")
                                                               : std::string(kind.caption));
    }
    Palette("SBPointer");
    EXPECT_GT(made, 0);
    Shot(*form, "screen-palette.png");
    const std::string before = Describe(Model());

    boxes.Clear();
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    testing_support::RunCommand(*form, "CloseAll1");
    dialogs.execs.clear();
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
    EXPECT_EQ(Describe(Model()), before);
}

}  // namespace
}  // namespace qelmo

// The define table editor and the new-project wizard in the main window,
// driven through the project tree, the menus and the dialogs themselves:
// a constant and a digital input edited, sorted, filtered and saved into the
// project file; a project made from each shipped template and built with
// the real qvladder.
#include <cerrno>
#include <cstring>

#include "qelmo/shell/tests/wizardfixture.h"

namespace qelmo {
namespace {

using namespace wizardtest;

TEST_F(DefineWizard, DefineEditorEditsSortsFiltersAndSavesIntoTheProjectFile) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    const std::string project = folder + "/Mixer.qpj";
    WriteDefines(project, "DefDigIn=1:PUMP_ON\r\nDefDigIn=2:motor_ok\r\nDefDigIn=5:MOTOR_HOT,thermal, contact\r\n");
    Start({project});
    ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
    const DefineTable& inputs = form->ProjectModel()->Defines[defkind::DigitalInput];
    ASSERT_TRUE(inputs.entries[4]);
    ASSERT_EQ(*inputs.entries[4], "MOTOR_HOT,thermal, contact");

    // A diagram saved and shown: saving the defines marks it modified.
    LadderWindowService& ladder = form->Ladder();
    ASSERT_NE(form->Action(MenuItem::NewLadderMain), nullptr);
    dialogs.onExec = [](QDialog& d) {
        auto& name = dynamic_cast<TNewFile&>(d);
        name.Edit_FileName->setText("Plant");
        name.Button_Create->click();
        return name.result();
    };
    form->Action(MenuItem::NewLadderMain)->setVisible(true);
    Trigger("NewLadderFile");
    dialogs.onExec = nullptr;
    ASSERT_EQ(ladder.TabCount(), 1);
    Trigger("SaveAll1");
    ASSERT_FALSE(ladder.TabDocument(0)->IsModified());

    EditDefines("Digital Input", [&](TDefineForm& d) {
        EXPECT_EQ(d.windowTitle(), "Define Digital Input");
        EXPECT_EQ(d.sgDefine->rowCount(), 256);
        EXPECT_EQ(d.sgDefine->horizontalHeaderItem(1)->text(), "Id Ladder");
        EXPECT_EQ(Cell(d, 5, 3), "thermal, contact");
        EXPECT_TRUE(d.but_Name->isEnabled());
        EXPECT_FALSE(d.but_Id->isEnabled());
        Type(d, 3, 2, "MIXER");
        Type(d, 3, 3, "mixer running");
        d.grab().save(QString::fromStdString(kScreenshots + "define_digital_input.png"));
        // Sorted by name: capitals first, the free rows last.
        d.but_Name->click();
        EXPECT_EQ(ColumnTexts(d, 2, 5), (Names{"MIXER", "MOTOR_HOT", "PUMP_ON", "motor_ok", ""}));
        EXPECT_EQ(Cell(d, 5, 0), "4");
        EXPECT_TRUE(d.but_Id->isEnabled());
        // Filtered by "mo": the two motors, then the free rows; an edit there.
        QTest::keyClicks(d.Edit_Filter, "mo");
        EXPECT_EQ(ColumnTexts(d, 2, 3), (Names{"motor_ok", "MOTOR_HOT", ""}));
        EXPECT_FALSE(d.but_Name->isEnabled() || d.but_Id->isEnabled());
        Type(d, 1, 3, "checked");
        // A comma in a name is refused, and the dialog stays.
        Type(d, 3, 2, "FAN,2");
        boxes.Clear();
        d.btnClose->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Define Digital Input");
        EXPECT_EQ(d.sgDefine->currentRow(), 2);
        Type(d, 3, 2, "FAN2");
        d.Edit_Filter->clear();
        EXPECT_EQ(Cell(d, 4, 2), "FAN2");
        EXPECT_TRUE(d.but_Name->isEnabled());
        d.btnClose->click();
        return d.result();
    });
    EXPECT_EQ(*inputs.entries[1], "motor_ok,checked");
    EXPECT_EQ(*inputs.entries[2], "MIXER,mixer running");
    EXPECT_EQ(*inputs.entries[3], "FAN2");
    EXPECT_TRUE(ladder.TabDocument(0)->IsModified()) << "the names the diagram shows changed";

    EditDefines("Constants", [&](TDefineForm& d) {
        EXPECT_EQ(d.windowTitle(), "Define Constants");
        EXPECT_EQ(d.sgDefine->horizontalHeaderItem(0)->text(), "Id Ladder");
        EXPECT_EQ(Cell(d, 7, 0), "$K:7");
        EXPECT_FALSE(d.but_Name->isEnabled() || d.but_Id->isEnabled() || d.Edit_Filter->isEnabled());
        Type(d, 7, 1, " 250 ");
        Type(d, 7, 2, "MAX_LEVEL");
        Type(d, 7, 3, "50% of the tank");
        Type(d, 8, 1, "   ");
        d.grab().save(QString::fromStdString(kScreenshots + "define_constants.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter saves, with a cell being edited too
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 10000));
        return d.result();
    });
    const DefineTable& constants = form->ProjectModel()->Defines[defkind::Constant];
    EXPECT_EQ(*constants.entries[6], "[250]MAX_LEVEL,50%25 of the tank");
    ASSERT_TRUE(constants.entries[7]);
    EXPECT_EQ(*constants.entries[7], "[]") << "a row of blanks is no free row";

    // Cancel leaves the table as it was.
    EditDefines("Constants", [&](TDefineForm& d) {
        Type(d, 7, 2, "OTHER");
        d.btnCancel->click();
        return d.result();
    });
    EXPECT_EQ(*constants.entries[6], "[250]MAX_LEVEL,50%25 of the tank");

    // The project file keeps the edits and reads them back.
    Trigger("SaveAll1");
    const std::string saved = testsupport::read_file(project);
    for (const char* line : {"DefDigIn=2:motor_ok,checked", "DefDigIn=3:MIXER,mixer running",
                             "DefConst=7:[250]MAX_LEVEL,50%25 of the tank"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    form->close();
    Start({project});
    EditDefines("Constants", [&](TDefineForm& d) {
        EXPECT_EQ(Cell(d, 7, 1), "250");
        EXPECT_EQ(Cell(d, 7, 3), "50% of the tank");
        d.btnCancel->click();
        return d.result();
    });
    EXPECT_EQ(*form->ProjectModel()->Defines[defkind::DigitalInput].entries[2], "MIXER,mixer running");

    // The HMI node: no screen set was read, so there is no HMI to define.
    boxes.Clear();
    DoubleClick("IHM");
    EXPECT_EQ(boxes.Lines(), Names{"Unable to open|None IHM defined yet"});
}

// The editor's keys as a user works with them: Tab walks the cells that
// take text only, a cell takes what is typed without a double click, one
// Return saves with the edit still open, Delete empties a cell. What the
// project file or the compiler could not take is refused where it is typed
// or saved: characters outside the code page, names that are not symbols,
// names another entry has.
TEST_F(DefineWizard, DefineEditorKeysAndTheNamesItRefuses) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    WriteDefines(folder + "/Mixer.qpj", "DefDigIn=1:MOTOR\r\nDefDigIn=6:OLD,to be cleared\r\nDefDigOut=4:Pump\r\n");
    Start({folder + "/Mixer.qpj"});
    const DefineTable& inputs = form->ProjectModel()->Defines[defkind::DigitalInput];

    // Keys for plain text; text a keyboard does not give is pasted into the
    // cell's editor.
    auto typed = [](TDefineForm& d, const QString& text) {
        if (text.toLatin1() == text.toUtf8()) {
            // Each key goes where the focus is, as the keyboard's do: the
            // first opens the cell's editor.
            for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            return;
        }
        d.sgDefine->editItem(d.sgDefine->currentItem());
        QApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) line->insert(text);
        else ADD_FAILURE() << "no cell editor";
    };
    EditDefines("Digital Input", [&](TDefineForm& d) {
        QTableWidget* grid = d.sgDefine;
        QApplication::setActiveWindow(&d);  // as the modal dialog is
        grid->setFocus();
        grid->setCurrentCell(12, 2);  // row 13, Name
        typed(d, "LAMP");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(grid->currentColumn(), 3);
        typed(d, "front lamp");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(grid->currentRow(), 13) << "Tab goes on to the next row's name";
        EXPECT_EQ(grid->currentColumn(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(grid->currentRow(), 12);
        EXPECT_EQ(grid->currentColumn(), 2);
        // A click on an address cell lands on the row's name.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(5, 0)).center());
        EXPECT_EQ(grid->currentColumn(), 2);
        EXPECT_EQ(grid->currentRow(), 5);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(Cell(d, 6, 2), "");
        grid->setCurrentCell(5, 3);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(Cell(d, 6, 3), "");

        // Text the project file cannot hold is refused as it is typed.
        boxes.Clear();
        grid->setCurrentCell(14, 2);
        typed(d, QString::fromUtf8("\u65e5\u672c"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(boxes.Lines(), Names{"Define Digital Input|The Name of $I:15 holds characters that the project "
                                       "file cannot keep: it holds Windows-1252 text only.\nThe cell keeps what it had."});
        EXPECT_EQ(Cell(d, 15, 2), "");

        // Names the compiler would refuse: Save shows why and stays.
        for (const char* name : {"Z\u00fcndung", "motor", "PUMP"}) {
            boxes.Clear();
            grid->setCurrentCell(15, 2);
            typed(d, QString::fromUtf8(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 10000)) << name;
            EXPECT_TRUE(d.isVisible()) << name;
            EXPECT_EQ(boxes.Lines().size(), 1u) << name;
            if (boxes.shown.empty()) continue;
            EXPECT_EQ(boxes.shown[0].caption, "Define Digital Input");
            EXPECT_NE(boxes.shown[0].text.find("$I:16"), std::string::npos) << boxes.shown[0].text;
            EXPECT_EQ(grid->currentRow(), 15);
        }
        grid->setCurrentCell(15, 2);
        QTest::keyClick(grid, Qt::Key_Delete);
        // The last cell typed into and Return once: saved with it.
        grid->setCurrentCell(13, 2);
        typed(d, "HORN");
        d.grab().save(QString::fromStdString(kScreenshots + "define_keys.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 10000)) << "one Return saves";
        return d.result();
    });
    ASSERT_TRUE(inputs.entries[12]);
    EXPECT_EQ(*inputs.entries[12], "LAMP,front lamp");
    ASSERT_TRUE(inputs.entries[13]);
    EXPECT_EQ(*inputs.entries[13], "HORN");
    EXPECT_FALSE(inputs.entries[5]) << "Delete emptied both cells";
    EXPECT_FALSE(inputs.entries[14]);
    EXPECT_FALSE(inputs.entries[15]);
}

// The editor opens with the keyboard on its grid, on the first name, as
// the real modal dialog: what the user types goes into the table (a space
// too, which no button takes), and nothing reaches the main window behind
// it, whose Code tab keeps its text. A word of the language is refused at
// Save, where the compiler would fail at a line of the generated file.
TEST_F(DefineWizard, TheEditorTakesTheKeysAtOnceAndRefusesWordsOfTheLanguage) {
    const std::string folder = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
    Start({folder + "/Mixer.qpj"});
    TTextEditForm& code = *Parts(*form).TextEditForm();
    code.OpenFile(folder + "/defines.qv", -1);
    ASSERT_NE(code.GetActiveEditor(), nullptr);
    const int pages = code.PageCount();
    const std::string text = code.GetActiveEditor()->Text();

    bool driven = false;
    dialogs.onExec = [&](QDialog& d) {
        auto& define = dynamic_cast<TDefineForm&>(d);
        QTimer::singleShot(0, &define, [&] {
            driven = true;
            QTableWidget* grid = define.sgDefine;
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 10000)) {
                ADD_FAILURE() << "the keyboard is elsewhere: "
                              << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                              : "nothing");
                define.done(kAnswerCancel);
                return;
            }
            EXPECT_EQ(grid->currentRow(), 0);
            EXPECT_EQ(grid->currentColumn(), 2);
            define.grab().save(QString::fromStdString(kScreenshots + "define_opened.png"));
            // Each key goes where the keyboard is, as the keyboard's do.
            auto type = [](const char* keys) {
                for (const char* k = keys; *k; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
            };
            type(" ");
            EXPECT_TRUE(define.isVisible()) << "a space pressed a button";
            EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "the space opened the cell";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(define.isVisible()) << "Escape in the cell closes the cell only";
            // IF and state are coloured; PID40 only the compiler defines.
            for (const char* word : {"IF", "state", "PID40"}) {
                boxes.Clear();
                type(word);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 10000)) << word;
                EXPECT_TRUE(define.isVisible()) << word;
                if (!boxes.shown.empty()) {
                    EXPECT_EQ(boxes.shown[0].text.rfind(
                                  std::string("The name \"") + word + "\" of $I:1 is a word of the QV language.", 0),
                              0u)
                        << boxes.shown[0].text;
                }
                EXPECT_EQ(QApplication::focusWidget(), grid) << word;
            }
            type("MIXIN1");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return !define.isVisible(); }, 10000)) {
                ADD_FAILURE() << "one Return did not save";
                define.done(kAnswerCancel);
            }
        });
        return define.exec();
    };
    DoubleClick("Digital Input");
    dialogs.onExec = nullptr;
    EXPECT_TRUE(driven);
    const DefineTable& inputs = form->ProjectModel()->Defines[defkind::DigitalInput];
    ASSERT_TRUE(inputs.entries[0]);
    EXPECT_EQ(*inputs.entries[0], "MIXIN1");
    EXPECT_EQ(code.PageCount(), pages);
    ASSERT_NE(code.GetActiveEditor(), nullptr);
    EXPECT_EQ(code.GetActiveEditor()->Text(), text) << "keys reached the Code window";
}

// ---- The new-project wizard -----------------------------------------------------------------


TEST_F(NewProject, EachShippedTemplateMakesAProjectThatBuilds) {
    StartIn(program);
    struct Case {
        const char* entry;
        const char* name;
        Names files;
        const char* marker;  // a text the first file holds, the name put in
        Names built;         // texts the project's build file holds
    };
    const Case cases[] = {
        {"Empty QV Project", "First", {"First.qv", "defines.qv"}, "// First: the main source", {}},
        {"Ladder Project", "Press", {"Press.qv", "Press.qld", "PressSub.qld", "defines.qv"},
         "// Press: the display",
         // The main diagram calls the subroutine by the name it was given.
         {"MACHINE(Press) : LADDER", "MACHINE $PressSub() : LADDER", "\t\t$PressSub()"}},
        {"HMI Project", "Panel", {"Panel.qv", "Panel.qfm", "PanelSetup.qfm", "defines.qv"},
         "// Panel: the controller's display",
         // Both screens of the set, F1 switching between them.
         {"MACHINE(IHM_SCREENS)", "$WSTR(\"Panel\")", "$WSTR(\"SETUP\")", "STATE 2:"}},
        {"QV Program", "Pump", {"Pump.qv", "defines.qv", "PumpNotes.txt"}, "// Pump: a pump", {}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        RunWizard("Project", c.entry, c.name, first ? "wizard_project" : "");
        first = false;
        EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
        const std::string folder = Home() + c.name;
        ASSERT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
        EXPECT_TRUE(form->ProjectModel()->FileName.empty()) << "never saved until the user saves it";
        EXPECT_EQ(form->LastNewProject().ProjectFolder, folder);
        EXPECT_EQ(EntryNames(), c.files);
        EXPECT_EQ(form->ProjectModel()->ApplicationType, 0);
        const std::string text = testsupport::read_file(form->ProjectModel()->GetFileName(0));
        EXPECT_NE(text.find(c.marker), std::string::npos) << text;
        EXPECT_EQ(text.find("Project1"), std::string::npos) << text;

        Build();
        EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
        EXPECT_TRUE(fs::exists(folder + "/" + c.name + ".qpj"));
        // A later screen of a set has no file of its own: it is written into the set's.
        for (const std::string& f : c.files)
            EXPECT_EQ(fs::exists(folder + "/" + f), f != "PanelSetup.qfm") << f;
        EXPECT_TRUE(fs::exists(folder + "/EPROM.HEX")) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
        EXPECT_EQ(platform::fromQString(form->StatusText(2)).find("error"), std::string::npos)
            << platform::fromQString(form->StatusText(2));
        const std::string built =
            testsupport::read_file(platform::path::changeExtension(form->ProjectModel()->OutputName, ".qps"));
        for (const std::string& piece : c.built) EXPECT_NE(built.find(piece), std::string::npos) << piece << "\n" << built;
    }
    // The notes are the project's documentation.
    EXPECT_EQ(form->ProjectModel()->GetFileCategory(2), 'D');

    // A file template: a new file of the open project, its name put in.
    RunWizard("File", "HTML Page", "manual", "wizard_file");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_EQ(EntryNames(), (Names{"Pump.qv", "defines.qv", "PumpNotes.txt", "manual.htm"}));
    EXPECT_NE(testsupport::read_file(form->ProjectModel()->GetFileName(3)).find("<h1>manual</h1>"), std::string::npos);
}

TEST_F(NewProject, AFaultyTemplateMakesNothingAndSaysWhere) {
    // A description naming a file the templates folder lacks.
    const std::string templates = program + "/config/templates/";
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(templates + "Program.ini",
                                                "[QV Program]\r\nFilename=Program.qv\r\nFilename=Gone.qv\r\n", error));
    StartIn(program);
    RunWizard("Project", "QV Program", "Pump");
    EXPECT_FALSE(fs::exists(Home() + "Pump")) << "no folder made";
    EXPECT_FALSE(form->ProjectModel()->ProjectOpen);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(templates + "Program.ini, line 3"), std::string::npos) << boxes.shown[0].text;

    // A folder that exists: the name page refuses it.
    fs::create_directories(Home() + "Taken");
    dialogs.onExec = [&](QDialog& d) {
        auto& wizard = dynamic_cast<TNewForm&>(d);
        wizard.GoNext();
        wizard.ProjNameEdit->setText("Taken");
        EXPECT_FALSE(wizard.Button1->isEnabled());
        EXPECT_EQ(wizard.LabelWarning->text().toStdString(), kFolderExistsWarning);
        wizard.ProjNameEdit->setText("Free");
        EXPECT_TRUE(wizard.LabelWarning->isHidden());
        // Browse resets the location to the home folder's, then takes the chosen one.
        dialogs.folders.push_back(config.root + "elsewhere");
        wizard.Button_Browse->click();
        EXPECT_EQ(wizard.EditLocation->text().toStdString(), config.root + "elsewhere/Free");
        wizard.Button2->click();
        return wizard.result();
    };
    Trigger("New1");
    dialogs.onExec = nullptr;
    EXPECT_FALSE(fs::exists(Home() + "Free"));

    // templates.ini unreadable: said, and the wizard shows the last lines it read.
    fs::remove(templates + "templates.ini");
    boxes.Clear();
    dialogs.onExec = [&](QDialog& d) {
        auto& wizard = dynamic_cast<TNewForm&>(d);
        EXPECT_EQ(wizard.Tabs->tabText(0).toStdString(), "Project");
        return int(kAnswerCancel);
    };
    Trigger("New1");
    dialogs.onExec = nullptr;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind(kUnableToLoadTemplates, 0), 0u) << boxes.shown[0].text;
    EXPECT_EQ(boxes.shown[0].caption, "Error");
}

// The wizard refuses what would make a project that never builds, and says
// why: characters the build tools cannot take, a name longer than the file
// system takes for the files named after it. A project it cannot make whole
// makes nothing.
TEST_F(NewProject, NamesThatCouldNeverBuildAreRefusedAndAFailureMakesNothing) {
    StartIn(program);
    const std::string longName(252, 'a');
    struct Case {
        const char* name;  // UTF-8 as typed
        QString warning;
    };
    const Case cases[] = {
        {"Gr\u00f6\u00dfe", QString(kUnbuildableBefore) + QString::fromUtf8("\u00f6\u00df") + kUnbuildableAfter},
        {"\u65e5\u672c", QString(kUnbuildableBefore) + QString::fromUtf8("\u65e5\u672c") + kUnbuildableAfter},
        {longName.c_str(), "Warning: The name must not be longer than 249 characters."},
    };
    bool shot = false;
    for (const Case& c : cases) {
        dialogs.onExec = [&](QDialog& d) {
            auto& wizard = dynamic_cast<TNewForm&>(d);
            wizard.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
            wizard.ListView1->setCurrentItem(wizard.ListView1->findItems("Ladder Project", Qt::MatchExactly).front());
            QTest::mouseClick(wizard.Button1, Qt::LeftButton);
            wizard.ProjNameEdit->setText(QString::fromUtf8(c.name));
            EXPECT_FALSE(wizard.Button1->isEnabled()) << c.name;
            EXPECT_EQ(wizard.LabelWarning->text(), c.warning);
            if (!shot) wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_refused_name.png"));
            shot = true;
            wizard.hide();
            return int(kAnswerCancel);
        };
        Trigger("New1");
    }
    dialogs.onExec = nullptr;

    // A name that fits, but not with what the template adds ("Sub"): said
    // before anything is made.
    boxes.Clear();
    const std::string name(248, 'p');
    RunWizard("Project", "Ladder Project", name);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(name + "Sub.qld is too long"), std::string::npos) << boxes.shown[0].text;
    EXPECT_FALSE(fs::exists(Home() + name));
    EXPECT_FALSE(form->ProjectModel()->ProjectOpen);

    // A file that cannot be made (a folder of its name in the temporary
    // folder): nothing of the project stays.
    boxes.Clear();
    fs::create_directory(form->TemporaryFolder() + "defines.qv");
    RunWizard("Project", "QV Program", "Pump");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "The project Pump was not made.");
    EXPECT_FALSE(fs::exists(Home() + "Pump"));
    EXPECT_FALSE(form->ProjectModel()->ProjectOpen);
    EXPECT_EQ(form->ProjectModel()->EntryCount(), 0);
    EXPECT_EQ(Parts(*form).TextEditForm()->PageCount(), 0);
    EXPECT_TRUE(form->LastNewProject().ProjectFolder.empty());
}

// The name page says what is wrong, as the user reads it: the characters
// a name holds ("My Project": the space); a folder with a control
// character, named in the user's characters, and nothing made there nor
// beside it; on the File tab, a file of the open project that is not saved
// yet. A folder called in letters outside ASCII is taken as it is called:
// the build names its files without the folder.
TEST_F(NewProject, TheNamePageSaysWhatIsWrongInTheUsersCharacters) {
    StartIn(program);
    const std::string chosen = Home() + "Dir_\xC3\xA4";  // the file system's bytes: UTF-8
    fs::create_directories(chosen);
    // The whole warning: the label's text, or its tool tip when the label
    // shows the folder cut to fit.
    auto warning = [](TNewForm& w) {
        if (w.LabelWarning->isHidden()) return QString();
        return w.LabelWarning->toolTip().isEmpty() ? w.LabelWarning->text() : w.LabelWarning->toolTip();
    };
    DriveWizard([&](TNewForm& wizard) {
        wizard.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        wizard.ListView1->setCurrentItem(wizard.ListView1->findItems("Ladder Project", Qt::MatchExactly).front());
        QTest::mouseClick(wizard.Button1, Qt::LeftButton);
        wizard.ProjNameEdit->selectAll();
        QTest::keyClicks(wizard.ProjNameEdit, "My Project");
        EXPECT_EQ(warning(wizard), "Warning: The name must not contain the space.");
        EXPECT_FALSE(wizard.Button1->isEnabled());
        wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_name_space.png"));
        wizard.ProjNameEdit->selectAll();
        QTest::keyClicks(wizard.ProjNameEdit, "Plant");
        EXPECT_EQ(warning(wizard), "");

        // Typed by hand (the letters a keyboard gives here pasted, a tab
        // among them), with "~" for the home folder: refused at once.
        wizard.EditLocation->selectAll();
        QTest::keyClicks(wizard.EditLocation, "~/QVF/Gr");
        wizard.EditLocation->insert(QString::fromUtf8("\u00f6\u00df"));
        QTest::keyClicks(wizard.EditLocation, "e");
        wizard.EditLocation->insert("\t8");
        EXPECT_EQ(warning(wizard).toStdString(), "Warning: The folder " + Home() + "Gr\u00f6\u00dfe\t8 holds the "
                                                 "characters 'U+0009', which the build tools cannot take: choose another.");
        QLabel* label = wizard.LabelWarning;
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the warning fits its label";
        EXPECT_TRUE(label->text().endsWith("e\t8 holds the characters 'U+0009', which the build tools cannot take: "
                                           "choose another."))
            << label->text().toStdString();
        EXPECT_FALSE(wizard.Button1->isEnabled());
        wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_folder_refused.png"));

        // Browse to a folder with an umlaut: shown as it is called, and taken.
        dialogs.folders.push_back(chosen);
        wizard.Button_Browse->click();
        const QString inChosen = QString::fromUtf8((chosen + "/Plant").c_str());
        EXPECT_EQ(wizard.EditLocation->text(), inChosen);
        EXPECT_EQ(warning(wizard), "");
        EXPECT_TRUE(wizard.Button1->isEnabled());
        wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_folder_taken.png"));
    });
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    EXPECT_EQ(form->LastNewProject().ProjectFolder, chosen + "/Plant");
    Names made;
    for (const auto& entry : fs::directory_iterator(Home())) made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, (Names{"Dir_\xC3\xA4"})) << "a folder made that was not chosen";

    // A new file of the project, not saved yet; the same name again is refused.
    RunWizard("File", "QV Source File", "dupx");
    ASSERT_EQ(EntryNames().back(), "dupx.qv");
    ASSERT_FALSE(fs::exists(chosen + "/Plant/dupx.qv")) << "not saved yet";
    const size_t entries = EntryNames().size();
    dialogs.onExec = [&](QDialog& d) {
        auto& wizard = dynamic_cast<TNewForm&>(d);
        for (int t = 0; t < wizard.Tabs->count(); ++t)
            if (wizard.Tabs->tabText(t) == "File") wizard.Tabs->setCurrentIndex(t);
        wizard.ListView1->setCurrentItem(wizard.ListView1->findItems("QV Source File", Qt::MatchExactly).front());
        wizard.GoNext();
        wizard.ProjNameEdit->setText("dupx");
        EXPECT_EQ(warning(wizard).toStdString(), "Warning: There is already a file name 'dupx' in this directory!");
        EXPECT_FALSE(wizard.Button1->isEnabled());
        wizard.Button2->click();
        return wizard.result();
    };
    Trigger("New1");
    dialogs.onExec = nullptr;
    EXPECT_EQ(EntryNames().size(), entries);
}

// A location whose folders are missing is made whole, as the default place
// is; one that cannot be made is said, with why, while the wizard stays
// open with what was typed. The location shows a name's letters as the
// name field does.
TEST_F(NewProject, TheLocationsMissingFoldersAreMadeAndOneThatCannotBeKeepsTheWizardOpen) {
    StartIn(program);
    fs::create_directories(Home());
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(Home() + "notes", "a file\n", error)) << error;
    const std::string deep = Home() + "Plant/Line4/Pump", blocked = Home() + "notes/Pump";
    bool stayed = false;
    DriveWizard([&](TNewForm& wizard) {
        if (!testing_support::PickTemplate(wizard, "Project", "Empty QV Project")) return;
        QTest::mouseClick(wizard.Button1, Qt::LeftButton);
        // A name in letters outside ASCII: refused, and shown alike in both fields.
        wizard.ProjNameEdit->selectAll();
        QTest::keyClicks(wizard.ProjNameEdit, "Pomp");
        wizard.ProjNameEdit->insert(QString::fromUtf8("\u00e9"));  // as a keyboard with the letter types it
        EXPECT_EQ(wizard.EditLocation->text().toStdString(), Home() + "Pomp\u00e9");
        EXPECT_FALSE(wizard.Button1->isEnabled());
        wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_name_accent.png"));

        wizard.ProjNameEdit->selectAll();
        QTest::keyClicks(wizard.ProjNameEdit, "Pump");
        wizard.EditLocation->selectAll();
        QTest::keyClicks(wizard.EditLocation, QString::fromStdString(blocked));
        EXPECT_TRUE(wizard.Button1->isEnabled()) << wizard.LabelWarning->text().toStdString();
        QTest::mouseClick(wizard.Button1, Qt::LeftButton);
        // Said, and the wizard is still there with the entries as typed.
        EXPECT_EQ(boxes.Lines(), Names{"Error|" + std::string(kCannotCreateFolder) + "\n\n" + blocked + ": " +
                                       std::strerror(ENOTDIR)});
        stayed = wizard.isVisible() && wizard.result() == 0;
        EXPECT_TRUE(stayed);
        EXPECT_EQ(wizard.ProjNameEdit->text().toStdString(), "Pump");
        EXPECT_EQ(wizard.EditLocation->text().toStdString(), blocked);
        wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_location_blocked.png"));

        // Two folders missing on the way: made, without a word.
        boxes.Clear();
        wizard.EditLocation->selectAll();
        QTest::keyClicks(wizard.EditLocation, QString::fromStdString(deep));
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(fs::exists(blocked));
    ASSERT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    EXPECT_EQ(form->LastNewProject().ProjectFolder, deep);
    EXPECT_EQ(EntryNames(), (Names{"Pump.qv", "defines.qv"}));
}

}  // namespace
}  // namespace qelmo

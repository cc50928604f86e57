// Every way the shipped main window closes something goes through the one
// question of the registry of open documents, whatever the document: a
// diagram, the screen set, a Code page, the project file's own text and the
// project's define tables, each changed as a user changes it, on a copy of
// the Bottler sample. Tab close and File > Close ask the single-file
// question; Close All, another project, New Project, Exit and the window's
// close button list the changed files; Save writes what was changed.
#include "qelmo/shell/tests/mainclosingfixture.h"

namespace qelmo {
namespace closing_test {

// A way out and a kind of document: which ways have the document in front
// of them (tab close and File > Close close one tab: the screen set has no
// tab of its own to close, the define tables none at all).
struct Case {
    Way way;
    Kind kind;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (Way way : {Way::TabClose, Way::FileClose, Way::CloseAll, Way::OpenProject, Way::NewProject, Way::Exit,
                    Way::CloseButton})
        for (Kind kind : {Kind::Diagram, Kind::ScreenSet, Kind::CodePage, Kind::ProjectText, Kind::DefineTable}) {
            if (kind == Kind::DefineTable && (way == Way::TabClose || way == Way::FileClose)) continue;
            if (kind == Kind::ScreenSet && way == Way::TabClose) continue;
            cases.push_back({way, kind});
        }
    return cases;
}

// Each way out asks once about the changed document, by the name of the
// file it is written to, and Save writes the change.
TEST_F(MainClosing, EveryWayOutAsksOnceAndSaveWritesTheChange) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(WayName(c.way)) + ", " + KindName(c.kind));
        if (!form) {
            SetUp();
            if (HasFatalFailure()) return;
        }
        const std::string before = Read(c.kind == Kind::Diagram     ? "Main.qld"
                                        : c.kind == Kind::ScreenSet ? "Status.qfm"
                                        : c.kind == Kind::CodePage  ? "Bottler.qv"
                                                                    : "Bottler.qpj");
        const Changed changed = Change(c.kind);
        ASSERT_EQ(Read(changed.file), before) << "nothing written before the question";
        const std::vector<std::string> asked = Leave(c.way, changed);
        const bool one = c.way == Way::TabClose || c.way == Way::FileClose;
        EXPECT_EQ(asked, std::vector<std::string>{one ? "Save|Save changes to " + changed.caption + "?"
                                                      : "list|" + changed.caption});
        EXPECT_NE(Read(changed.file), before);
        if (!changed.text.empty()) {
            EXPECT_NE(Read(changed.file).find(changed.text), std::string::npos) << Read(changed.file);
        }
        // What went is gone: nothing of it is listed any more.
        for (Document* d : form->Documents().Documents()) {
            EXPECT_FALSE(d->IsModified() && d->Caption() == changed.caption) << d->Caption();
        }
        // A fresh window and a fresh copy for the next case.
        form.reset();
        fs::remove_all(bottler);
        fs::remove_all(mixer);
        fs::remove_all(config.root + "home/QVF");
    }
}

// A project in a folder named with letters beyond ASCII, and a Code page
// and a diagram whose names have letters the code page lacks: the window's
// title, the tab set, the diagram's tab and caption, the question and the
// list of files to save show them as the user named them.
TEST_F(MainClosing, NamesShowInTheUsersCharacters) {
    const std::string folder = config.root + "J\xC3\xBCrgen";
    fs::create_directories(folder);
    fs::copy(bottler, folder + "/Bottler", fs::copy_options::recursive);
    const std::string page = folder + "/Bottler/\xC5\x81\xC3\xB3" "d\xC5\xBA.qv";
    const QString pageName = QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA.qv");
    fs::copy_file(bottler + "/Bottler.qv", page);
    ASSERT_TRUE(form->OpenProject(folder + "/Bottler/Bottler.qpj"));
    QApplication::processEvents();
    EXPECT_TRUE(form->windowTitle().contains(QString::fromUtf8("/J\xC3\xBCrgen/Bottler/")))
        << form->windowTitle().toStdString();

    const auto changePage = [&] {
        form->SelectWindow(qelmo::Window::Code);
        Code().OpenFile(page);
        QTest::keyClicks(Code().GetActiveEditor(), "// changed\r");
        QApplication::processEvents();
    };
    changePage();
    QTabBar* tabs = Parts(*form).TabSet1();
    bool tabNamed = false;
    for (int t = 0; t < tabs->count(); ++t) tabNamed = tabNamed || tabs->tabText(t).contains(pageName + "*");
    EXPECT_TRUE(tabNamed) << "the tab set names the changed page";

    boxes.Clear();
    boxes.answers = {kAnswerNo};
    Named<QAction>(*form, "Close1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(platform::displayText(boxes.shown[0].text).toStdString(),
              ("Save changes to " + pageName + "?").toStdString());

    changePage();
    const std::vector<std::string>* listed = ListNext(kAnswerNo);
    Named<QAction>(*form, "CloseAll1")->trigger();
    QApplication::processEvents();
    dialogs.onExec = nullptr;
    EXPECT_EQ(*listed, std::vector<std::string>{pageName.toStdString()});

    // A diagram of such a name: its tab and the window's caption keep the
    // name through the change mark coming and going.
    const std::string diagram = folder + "/Bottler/\xC5\x81\xC3\xB3" "d\xC5\xBA.qld";
    fs::copy_file(bottler + "/Main.qld", diagram);
    form->SelectWindow(qelmo::Window::Ladder);
    Ladder().OpenFile(diagram);
    QApplication::processEvents();
    const QString diagramName = QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA.qld");
    QTabWidget* pages = Ladder().LadderPageControl;
    const int tab = pages->currentIndex();
    EXPECT_EQ(pages->tabText(tab).trimmed().toStdString(), diagramName.toStdString());
    EXPECT_TRUE(Ladder().windowTitle().contains(QString::fromUtf8("/J\xC3\xBCrgen/Bottler/") + diagramName))
        << Ladder().windowTitle().toStdString();
    TLadderEditForm* editor = Ladder().GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    const QRect cell = editor->ClientRectOf(*editor->Editor().GetLine(0)->At(0, 1)->Picture);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, cell.center());
    AddRung();
    EXPECT_EQ(pages->tabText(tab).trimmed().toStdString(), (diagramName + "*").toStdString());
    EXPECT_TRUE(Ladder().windowTitle().contains(diagramName) && Ladder().windowTitle().endsWith("*"))
        << Ladder().windowTitle().toStdString();
}

// The project file's own text in a Code tab, with lines the project holds
// nothing for: Save All writes them, says the project is saved, and the file
// keeps them, also once the project is written again; the tab shows what the
// file holds.
TEST_F(MainClosing, SaveAllKeepsWhatTheProjectFilesTabHolds) {
    Code().OpenFile(bottler + "/Bottler.qpj");
    TFifSynEdit* e = Code().GetActiveEditor();
    e->SetText(e->Text() + "[User Notes]\r\nNote=keep me\r\n");
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->StatusText(2), " Project Saved.");
    EXPECT_NE(Read("Bottler.qpj").find("[User Notes]\r\nNote=keep me\r\n"), std::string::npos) << Read("Bottler.qpj");
    EXPECT_FALSE(e->Modified());
    EXPECT_EQ(e->Text(), Read("Bottler.qpj"));
    // The project written again (a change of its own): the lines stay.
    ASSERT_TRUE(form->SaveProjectIfNamed());
    EXPECT_NE(Read("Bottler.qpj").find("Note=keep me"), std::string::npos);
    EXPECT_EQ(e->Text(), Read("Bottler.qpj"));

    // Changes in both the tab and the project's define tables: one question
    // says which is written; No writes the project, the tab shows it.
    e->SetText(e->Text() + "Other=1\r\n");
    Change(Kind::DefineTable);
    boxes.answers = {kAnswerNo};
    testing_support::RunCommand(*form, "SaveAllButton");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind("Bottler.qpj has changes in the Code window and in the project", 0), 0u)
        << boxes.shown[0].text;
    EXPECT_NE(Read("Bottler.qpj").find("DefDigIn=10:MIXIN1"), std::string::npos);
    EXPECT_EQ(Read("Bottler.qpj").find("Other=1"), std::string::npos);
    EXPECT_EQ(e->Text(), Read("Bottler.qpj"));
    EXPECT_FALSE(e->Modified());
}

// A never-saved project saved with Save All: the title names the files where
// they are now, with no mark left.
TEST_F(MainClosing, TheTitleNamesTheFileWhereItIsAfterSaveAll) {
    testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.Check("CodeTitleCB")->setChecked(true); });
    NewProject("HmiT", [](QDialog&) { return int(kAnswerNo); });
    ASSERT_TRUE(form->ProjectModel()->FileName.empty());
    form->SelectWindow(qelmo::Window::Code);
    ASSERT_NE(Code().GetActiveEditor(), nullptr);
    const std::string temp = form->TemporaryFolder();
    ASSERT_EQ(Code().GetFileName(Code().ActivePageIndex()).rfind(temp, 0), 0u);
    QTest::keyClicks(Code().GetActiveEditor(), "// edited\r");
    EXPECT_TRUE(form->windowTitle().contains("*")) << form->windowTitle().toStdString();
    testing_support::RunCommand(*form, "SaveAllButton");
    const std::string title = platform::fromQString(form->windowTitle());
    EXPECT_EQ(title.find("run-"), std::string::npos) << title;
    EXPECT_EQ(title.find('*'), std::string::npos) << title;
    EXPECT_EQ(title.rfind("Qelmo - HmiT", 0), 0u) << title;
    EXPECT_NE(title.find(ShortenPath(config.root + "home/QVF/HmiT/HmiT.qv", 50)), std::string::npos) << title;
}

// Files made read-only are not replaced: the refusal names the file, the
// edits stay in the windows, and the project is not reported saved.
TEST_F(MainClosing, AReadOnlyFileIsNotReplaced) {
    for (const char* f : {"Main.qld", "Status.qfm", "Bottler.qpj"})
        fs::permissions(bottler + "/" + f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string diagram = Read("Main.qld"), set = Read("Status.qfm"), project = Read("Bottler.qpj");
    form->SelectWindow(qelmo::Window::Ladder);
    AddRung();
    form->SelectWindow(qelmo::Window::Screen);
    Model().SelectField(&Field(1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    boxes.answers = {kAnswerOk};
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_EQ(boxes.Lines(), V{"Save Error|Main.qld file is locked for writing!\n\tUse SAVE-AS"});
    EXPECT_NE(form->StatusText(2), " Project Saved.");
    EXPECT_EQ(Read("Main.qld"), diagram);
    EXPECT_EQ(Read("Status.qfm"), set);
    EXPECT_EQ(Read("Bottler.qpj"), project);
    EXPECT_TRUE(Ladder().TabDocument(0)->IsModified());
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
    // The diagram writable again: the set is refused next, naming it.
    fs::permissions(bottler + "/Main.qld", fs::perms::owner_read | fs::perms::owner_write);
    boxes.Clear();
    boxes.answers = {kAnswerOk};
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_EQ(boxes.Lines(), V{"Save Error|Status.qfm file is locked for writing!\n\tUse SAVE-AS"});
    EXPECT_NE(Read("Main.qld"), diagram);
    EXPECT_EQ(Read("Status.qfm"), set);
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
}

// A diagram opened from outside the project is asked about with the
// project's files, and Save writes it.
TEST_F(MainClosing, ADiagramFromOutsideIsOnTheExitList) {
    fs::create_directories(config.root + "other");
    const std::string outside = config.root + "other/outside2.qld";
    fs::copy_file(bottler + "/Main.qld", outside);
    const std::string before = testsupport::read_file(outside);
    dialogs.openChoices = {{outside}};
    Named<QAction>(*form, "Open1")->trigger();
    ASSERT_EQ(Ladder().GetFileName(Ladder().ActiveTab()), outside);
    form->SelectWindow(qelmo::Window::Ladder);
    Ladder().InsRowButton->click();  // Insert Row
    ASSERT_TRUE(Ladder().TabDocument(Ladder().ActiveTab())->IsModified());
    form->SelectWindow(qelmo::Window::Screen);
    Model().SelectField(&Field(1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    std::vector<std::string>* listed = ListNext(kAnswerOk);
    Named<QAction>(*form, "Exit1")->trigger();
    EXPECT_EQ(*listed, (V{"Status.qfm", "outside2.qld"}));
    EXPECT_NE(testsupport::read_file(outside), before);
}

// A new diagram saved with Save As is the project's, where it was saved: the
// project file names it at once, nothing is asked at Exit, and the project
// opened again has it.
TEST_F(MainClosing, ANewDiagramSavedWithSaveAsEntersTheProject) {
    Named<QAction>(*form, "NewFileKind1")->trigger();  // Ladder File: a new subroutine diagram
    ASSERT_EQ(Ladder().TabCount(), 2);
    AddRung();
    dialogs.saveNames = {bottler + "/Line2.qld"};
    form->SelectWindow(qelmo::Window::Ladder);
    form->Action(MenuItem::SaveAs)->trigger();
    ASSERT_TRUE(fs::exists(bottler + "/Line2.qld"));
    EXPECT_NE(Read("Bottler.qpj").find("Line2.qld"), std::string::npos) << Read("Bottler.qpj");
    EXPECT_EQ(Read("Bottler.qpj").find("run-"), std::string::npos);
    std::vector<std::string>* listed = ListNext(kAnswerCancel);
    Named<QAction>(*form, "CloseAll1")->trigger();
    EXPECT_TRUE(listed->empty()) << ::testing::PrintToString(*listed);
    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    EXPECT_GE(form->ProjectModel()->FindFile(bottler + "/Line2.qld"), 0);
}

// The status bar shows the window in front: no diagram left, no "Mod" and
// no cursor; the Screen window shows no ladder cursor; a changed screen set
// in front says "Mod" whatever the Code window holds.
TEST_F(MainClosing, TheStatusPanelsShowTheWindowInFront) {
    form->SelectWindow(qelmo::Window::Ladder);
    AddRung();
    EXPECT_EQ(form->StatusText(4), "Mod");
    EXPECT_FALSE(form->StatusText(3).isEmpty());
    form->SelectWindow(qelmo::Window::Screen);
    EXPECT_EQ(form->StatusText(3), "") << "no ladder cursor in the Screen window";
    EXPECT_EQ(form->StatusText(4), "");
    Model().SelectField(&Field(1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form->StatusText(4), "Mod");
    // The Code page closed while the Screen window is in front: its mark stays.
    Code().CloseActiveTab();
    EXPECT_EQ(form->StatusText(4), "Mod");
    // The diagram closed without saving: the Ladder window in front has nothing.
    form->SelectWindow(qelmo::Window::Ladder);
    boxes.answers = {kAnswerNo};
    Ladder().CloseButton->click();
    ASSERT_EQ(Ladder().TabCount(), 0);
    EXPECT_EQ(form->StatusText(4), "");
    EXPECT_EQ(form->StatusText(3), "");
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(1), " Ladder ");
}

// A new diagram closed untouched goes without a question and without being
// written anywhere; a changed one is asked about.
TEST_F(MainClosing, ANewDiagramClosedUntouchedGoesUnasked) {
    Named<QAction>(*form, "NewFileKind1")->trigger();
    ASSERT_EQ(Ladder().TabCount(), 2);
    Ladder().CloseButton->click();
    EXPECT_EQ(Ladder().TabCount(), 1);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(fs::exists(bottler + "/untitled1.qld"));
    EXPECT_EQ(Read("Bottler.qpj").find("untitled1"), std::string::npos);

    Named<QAction>(*form, "NewFileKind1")->trigger();
    AddRung();
    boxes.answers = {kAnswerNo};
    Ladder().CloseButton->click();
    EXPECT_EQ(boxes.Lines(), V{"Save|Save changes to untitled2.qld?"});
    EXPECT_FALSE(fs::exists(bottler + "/untitled2.qld"));
    // Another project opened with a new diagram untouched: nothing is asked.
    Named<QAction>(*form, "NewFileKind1")->trigger();
    std::vector<std::string>* listed = ListNext(kAnswerCancel);
    dialogs.openChoices = {{mixer + "/Mixer.qpj"}};
    Named<QAction>(*form, "OpenProject1")->trigger();
    EXPECT_TRUE(listed->empty()) << ::testing::PrintToString(*listed);
    EXPECT_EQ(form->ProjectModel()->FileName, mixer + "/Mixer.qpj");
    EXPECT_FALSE(fs::exists(bottler + "/untitled3.qld"));
}

// A stand-alone set of two screens, changed on its second screen: the list
// at Exit and the title name the set's file, which Save writes.
TEST_F(MainClosing, AStandAloneSetIsNamedByItsFile) {
    std::vector<std::string>* listed = ListNext(kAnswerNo);
    Named<QAction>(*form, "CloseAll1")->trigger();
    ASSERT_FALSE(form->ProjectModel()->ProjectOpen);
    fs::create_directories(config.root + "alone");
    const std::string set = config.root + "alone/Panel2.qfm";
    fs::copy_file(bottler + "/Status.qfm", set);
    dialogs.openChoices = {{set}};
    Named<QAction>(*form, "Open1")->trigger();
    ASSERT_EQ(form->Screen().TabCount(), 2);
    form->Screen().ActivateTab(1);
    Model().SelectField(&Field(1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const std::string title = platform::fromQString(form->windowTitle());
    EXPECT_NE(title.find("Panel2.qfm"), std::string::npos) << title;
    EXPECT_EQ(title.find("Setup.qfm"), std::string::npos) << title;
    const std::string before = testsupport::read_file(set);
    listed = ListNext(kAnswerOk);
    Named<QAction>(*form, "Exit1")->trigger();
    EXPECT_EQ(*listed, V{"Panel2.qfm"});
    EXPECT_NE(testsupport::read_file(set), before);
    EXPECT_FALSE(fs::exists(config.root + "alone/Setup.qfm"));
}

// A child window asked to close (Ctrl+F4, its frame's button) closes its
// document in front through the same question, and stays.
TEST_F(MainClosing, AChildWindowAskedToCloseClosesItsDocument) {
    form->SelectWindow(qelmo::Window::Ladder);
    AddRung();
    const std::string diagram = Read("Main.qld");
    boxes.answers = {kAnswerYes};
    auto* sub = qobject_cast<QMdiSubWindow*>(Ladder().parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(boxes.Lines(), V{"Save|Save changes to Main.qld?"});
    EXPECT_NE(Read("Main.qld"), diagram);
    EXPECT_EQ(Ladder().TabCount(), 0);
    EXPECT_TRUE(Parts(*form).MDIClient()->subWindowList().contains(sub));

    form->SelectWindow(qelmo::Window::Screen);
    Model().SelectField(&Field(1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    boxes.Clear();
    boxes.answers = {kAnswerCancel};
    auto* screen = qobject_cast<QMdiSubWindow*>(form->Screen().Widget()->parentWidget());
    ASSERT_NE(screen, nullptr);
    screen->close();
    QApplication::processEvents();
    EXPECT_EQ(boxes.Lines(), V{"Save|Save changes to Status.qfm?"});
    EXPECT_EQ(form->Screen().TabCount(), 2) << "Cancel keeps the set";
}

// Project > Remove File of Mixer.qv closes Mixer.qv's tab only, offering
// to save it; Mixer.txt and the project file's text keep their tabs and
// their changes. The removal is a change of the project: opening another
// project asks about it, and Save writes the project file without the file.
TEST_F(MainClosing, RemoveFileClosesOnlyItsTabAndIsAChangeOfTheProject) {
    ASSERT_TRUE(form->Files().CloseProject());
    ASSERT_TRUE(form->OpenProject(mixer + "/Mixer.qpj"));
    Write(mixer + "/Mixer.txt", "notes\r\n");
    form->SelectWindow(qelmo::Window::Code);
    for (const char* name : {"Mixer.qv", "Mixer.txt", "Mixer.qpj"}) Code().OpenFile(mixer + "/" + name);
    const auto page = [&](const std::string& name) -> TFifSynEdit* {
        for (int i = 0; i < Code().PageCount(); ++i)
            if (Code().GetFileName(i) == mixer + "/" + name) return Code().GetEditor(i);
        return nullptr;
    };
    QTest::keyClicks(page("Mixer.qv"), "// removed\r");
    QTest::keyClicks(page("Mixer.txt"), "more ");
    Parts(*form).ProjectTreeView()->setCurrentItem(Node("Mixer.qv"));
    boxes.Clear();
    boxes.answers = {kAnswerYes, kAnswerYes};
    Named<QAction>(*form, "RemoveFile2")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(boxes.Lines(), (V{"Remove File From Project|Remove \"Mixer.qv\" from your project?",
                                "Save|Save changes to Mixer.qv?"}));
    EXPECT_EQ(testsupport::read_file(mixer + "/Mixer.qv").rfind("// removed\r\n", 0), 0u) << "saved as offered";
    EXPECT_EQ(page("Mixer.qv"), nullptr);
    ASSERT_NE(page("Mixer.txt"), nullptr);
    EXPECT_TRUE(page("Mixer.txt")->Modified());
    EXPECT_NE(page("Mixer.qpj"), nullptr);
    EXPECT_EQ(form->ProjectModel()->FindFile(mixer + "/Mixer.qv"), -1);
    EXPECT_NE(testsupport::read_file(mixer + "/Mixer.qpj").find("0Mixer.qv"), std::string::npos) << "not written yet";

    // Another project: the list names the project with the removal (and the
    // page still changed); Save writes the project file without the file.
    std::vector<std::string>* listed = ListNext(kAnswerOk);
    boxes.Clear();
    dialogs.openChoices = {{bottler + "/Bottler.qpj"}};
    Named<QAction>(*form, "OpenProject1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(*listed, (V{"Mixer.txt", "Mixer.qpj"}));
    EXPECT_EQ(testsupport::read_file(mixer + "/Mixer.qpj").rfind("[Qelmo Project 2.0]\r\n0\r\n", 0), 0u)
        << "no entry left";
    EXPECT_EQ(testsupport::read_file(mixer + "/Mixer.txt"), "more notes\r\n");
    EXPECT_EQ(form->ProjectModel()->FileName, bottler + "/Bottler.qpj");
}

// A Save As over a file open in another tab leaves that tab in front; where
// its caret and bookmark were left is what the next session shows, though
// nothing else changed before Exit: the project file names the file once.
TEST_F(MainClosing, ExitKeepsTheNewestStateOfEveryOpenFileOnce) {
    form->SelectWindow(qelmo::Window::Code);
    Code().OpenFile(bottler + "/defines.qv");
    Code().OpenFile(bottler + "/Bottler.qv");
    dialogs.saveNames = {bottler + "/defines.qv"};
    boxes.Clear();
    Named<QAction>(*form, "SaveAs1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_EQ(Code().GetFileName(Code().ActivePageIndex()), bottler + "/defines.qv");
    TFifSynEdit* e = Code().GetActiveEditor();
    ASSERT_GT(e->LineCount(), 12);
    e->SetCaretXY({4, 12});
    e->SetBookMark(2, 1, 9);
    const auto openLines = [&] {
        V lines;
        for (const std::string& line : platform::text::splitLines(Read("Bottler.qpj")))
            if (line.rfind("OpenFile=", 0) == 0 && line.find("defines.qv") != std::string::npos) lines.push_back(line);
        return lines;
    };
    EXPECT_LE(openLines().size(), 1u) << "written at the Save As, while both tabs showed the file";

    boxes.Clear();
    Named<QAction>(*form, "Exit1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty()) << "nothing to save, nothing asked";
    EXPECT_EQ(openLines(), (V{"OpenFile=4,12,1,1,0,0,9,0,0,0,0,0,0,0,defines.qv"}));

    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    int tab = -1;
    for (int i = 0; i < Code().PageCount(); ++i)
        if (Code().GetFileName(i) == bottler + "/defines.qv") tab = i;
    ASSERT_GE(tab, 0);
    EXPECT_EQ(Code().GetEditor(tab)->CaretXY().y, 12);
    EXPECT_EQ(Code().GetEditor(tab)->CaretXY().x, 4);
    int x = 0, y = 0;
    EXPECT_TRUE(Code().GetEditor(tab)->GetBookMark(2, x, y));
    EXPECT_EQ(y, 9);

    // A project file another program changed meanwhile is not written over
    // unasked: the caret moved since is not kept.
    const std::string outside = Read("Bottler.qpj") + "[Notes]\r\nBy=another program\r\n";
    Write(bottler + "/Bottler.qpj", outside);
    Code().GetEditor(tab)->SetCaretXY({1, 3});
    boxes.Clear();
    Named<QAction>(*form, "Exit1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Read("Bottler.qpj"), outside);

    // Nor is a project file the user made read-only, and nothing is said.
    ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
    fs::permissions(bottler + "/Bottler.qpj", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_GT(Code().PageCount(), 0);
    Code().GetEditor(0)->SetCaretXY({2, 5});
    boxes.Clear();
    Named<QAction>(*form, "Exit1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Read("Bottler.qpj"), outside);
}

// A diagram of a never-saved project saved once: its file in the project
// folder is new, so no earlier version of it is kept; a second save keeps
// the first. After No for the project only what the user saved is left.
TEST_F(MainClosing, TheFirstSaveOfANewProjectsDiagramKeepsNoEarlierVersion) {
    NewProject("LadT", [](QDialog&) { return int(kAnswerNo); }, "Ladder Project");
    ASSERT_TRUE(form->ProjectModel()->FileName.empty());
    const std::string folder = config.root + "home/QVF/LadT/";
    Ladder().ActivateTab(0);
    form->SelectWindow(qelmo::Window::Ladder);
    Ladder().GetActiveEditor()->Editor().GotoPosition(0, 0, 1);
    AddRung();
    ASSERT_TRUE(Ladder().IsModified(0));
    testing_support::RunCommand(*form, "Save1");
    const std::string saved = Ladder().GetFileName(Ladder().ActiveTab());
    ASSERT_EQ(saved.rfind(folder, 0), 0u) << saved;
    const std::string first = testsupport::read_file(saved);
    EXPECT_FALSE(fs::exists(saved + ".bak"));
    AddRung();
    testing_support::RunCommand(*form, "Save1");
    EXPECT_EQ(testsupport::read_file(saved + ".bak"), first);

    ListNext(kAnswerNo);
    testing_support::RunCommand(*form, "CloseAll1");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::string name = fs::path(saved).filename().string();
    EXPECT_EQ(left, (V{name, name + ".bak"}));
}

}  // namespace closing_test
}  // namespace qelmo

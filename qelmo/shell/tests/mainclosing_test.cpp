// Every way the shipped main window closes something goes through the one
// question of the registry of open documents, whatever the document: a
// diagram, the screen set, a Code page, the project file's own text and the
// project's define tables, each changed as a user changes it, on a copy of
// the Bottler sample. Tab close and File > Close ask the single-file
// question; Close All, another project, New Project, Exit and the window's
// close button list the changed files; Save writes what was changed.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/forms/mainformparts.h"
#include "qelmo/shell/recentfiles.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace closing_test {

using namespace screen_test;

// The documents a user changes.
enum class Kind { Diagram, ScreenSet, CodePage, ProjectText, DefineTable };
// The ways out.
enum class Way { TabClose, FileClose, CloseAll, OpenProject, NewProject, Exit, CloseButton };

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Diagram: return "a diagram";
        case Kind::ScreenSet: return "the screen set";
        case Kind::CodePage: return "a Code page";
        case Kind::ProjectText: return "the project file's text";
        case Kind::DefineTable: return "a define table";
    }
    return "";
}

const char* WayName(Way w) {
    switch (w) {
        case Way::TabClose: return "tab close";
        case Way::FileClose: return "File > Close";
        case Way::CloseAll: return "Close All";
        case Way::OpenProject: return "Open Project";
        case Way::NewProject: return "New Project";
        case Way::Exit: return "Exit";
        case Way::CloseButton: return "the window's close button";
    }
    return "";
}

class MainClosing : public MainScreen {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        if (home && !savedHome_) savedHome_ = home;
        fs::create_directories(config.root + "home");
        setenv("HOME", (config.root + "home").c_str(), 1);
        MainScreen::SetUp();
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer, fs::copy_options::recursive);
        ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
        QApplication::processEvents();
        boxes.Clear();
    }
    void TearDown() override {
        form.reset();
        if (savedHome_) setenv("HOME", savedHome_->c_str(), 1);
        else unsetenv("HOME");
    }

    TTextEditForm& Code() { return *Parts(*form).TextEditForm(); }
    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    std::string Read(const std::string& name) { return testsupport::read_file(bottler + "/" + name); }
    QTreeWidgetItem* Node(const std::string& text) {
        QList<QTreeWidgetItem*> items = Parts(*form).ProjectTreeView()->findItems(
            QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
        return items.size() == 1 ? items[0] : nullptr;
    }
    void DoubleClick(const std::string& text) {
        QTreeWidgetItem* item = Node(text);
        ASSERT_NE(item, nullptr) << text;
        QTreeWidget* tree = Parts(*form).ProjectTreeView();
        tree->expandAll();
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Changes a document as a user does, and says which file shows the
    // change once saved and how the user knows the document.
    struct Changed {
        std::string file;     // the file (in the project folder) that gets the change
        std::string text;     // what it holds once written ("": it differs from before)
        std::string caption;  // the names the question gives
        qelmo::Window window;  // the window in front while it is changed (None: no window)
    };
    Changed Change(Kind kind) {
        switch (kind) {
            case Kind::Diagram: {
                Ladder().ActivateTab(0);
                form->SelectWindow(qelmo::Window::Ladder);
                TLadderEditForm* editor = Ladder().GetActiveEditor();
                EXPECT_NE(editor, nullptr);
                if (editor) {
                    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
                    QApplication::sendEvent(editor, &plus);
                    QApplication::processEvents();
                }
                return {"Main.qld", "lines=6", "Main.qld", qelmo::Window::Ladder};
            }
            case Kind::ScreenSet: {
                form->SelectWindow(qelmo::Window::Screen);
                form->Screen().ActivateTab(0);
                FCommand* moved = Model().FieldCount() > 1 ? &Field(1) : nullptr;
                EXPECT_NE(moved, nullptr);
                if (moved) {
                    Model().SelectField(moved);
                    Key(Qt::Key_Right, Qt::ShiftModifier);
                }
                return {"Status.qfm", "", "Status.qfm", qelmo::Window::Screen};
            }
            case Kind::CodePage: {
                form->SelectWindow(qelmo::Window::Code);
                Code().OpenFile(bottler + "/Bottler.qv");
                QTest::keyClicks(Code().GetActiveEditor(), "// changed\r");
                return {"Bottler.qv", "// changed", "Bottler.qv", qelmo::Window::Code};
            }
            case Kind::ProjectText: {
                form->SelectWindow(qelmo::Window::Code);
                Code().OpenFile(bottler + "/Bottler.qpj");
                TFifSynEdit* e = Code().GetActiveEditor();
                e->SetText(e->Text() + "[User Notes]\r\nNote=keep me\r\n");
                QApplication::processEvents();
                return {"Bottler.qpj", "Note=keep me", "Bottler.qpj", qelmo::Window::Code};
            }
            case Kind::DefineTable: {
                // Defines > Digital Input: a name typed in a free row, Save.
                dialogs.onExec = [](QDialog& d) {
                    auto& define = dynamic_cast<TDefineForm&>(d);
                    QTableWidget* grid = define.sgDefine;
                    grid->item(9, 2)->setText("MIXIN1");
                    define.btnClose->click();
                    return define.result();
                };
                DoubleClick("Digital Input");
                dialogs.onExec = nullptr;
                // The diagram in front shows the defines' names: its code changes too.
                return {"Bottler.qpj", "DefDigIn=10:MIXIN1", "Main.qld,Bottler.qpj", qelmo::Window::None};
            }
        }
        return {};
    }

    // Goes the way out, with the single-file question or the list of files
    // answered Yes / Save. The texts of the boxes and lists shown.
    std::vector<std::string> Leave(Way way, const Changed& changed) {
        std::vector<std::string> asked;
        boxes.Clear();
        boxes.onShow = [&asked](const testing_support::ShownBox& b) { asked.push_back(b.caption + "|" + b.text); };
        boxes.answers = {kAnswerYes};
        const auto list = [&asked](QDialog& d) {
            if (auto* save = dynamic_cast<TSaveWindow*>(&d)) {
                std::string files;
                for (int r = 0; r < save->SaveGrid->rowCount(); ++r)
                    files += (r ? "," : "") + save->SaveGrid->item(r, 0)->text().toStdString();
                asked.push_back("list|" + files);
                return int(kAnswerOk);
            }
            return int(kAnswerCancel);
        };
        dialogs.onExec = list;
        if (changed.window != qelmo::Window::None) form->SelectWindow(changed.window);
        switch (way) {
            case Way::TabClose:
                if (changed.window == qelmo::Window::Ladder) {
                    Ladder().CloseButton->click();
                } else {
                    QAction* close = nullptr;
                    for (QAction* a : Code().PCPopup()->actions())
                        if (a->objectName() == "Close1") close = a;
                    EXPECT_NE(close, nullptr);
                    if (close) close->trigger();
                }
                break;
            case Way::FileClose: Named<QAction>(*form, "Close1")->trigger(); break;
            case Way::CloseAll: Named<QAction>(*form, "CloseAll1")->trigger(); break;
            case Way::OpenProject:
                dialogs.openChoices = {{mixer + "/Mixer.qpj"}};
                Named<QAction>(*form, "OpenProject1")->trigger();
                break;
            case Way::NewProject: NewProject("Next", list); break;
            case Way::Exit: Named<QAction>(*form, "Exit1")->trigger(); break;
            case Way::CloseButton: form->close(); break;
        }
        QApplication::processEvents();
        dialogs.onExec = nullptr;
        boxes.onShow = nullptr;
        return asked;
    }

    // File > New: a "QV Program" project of that name; the other dialogs
    // (the list of files to save) go to `others`.
    void NewProject(const std::string& name, std::function<int(QDialog&)> others = nullptr,
                    const QString& kind = "QV Program") {
        dialogs.onExec = [name, others, kind](QDialog& d) {
            auto* wizard = dynamic_cast<TNewForm*>(&d);
            if (!wizard) return others ? others(d) : int(kAnswerCancel);
            wizard->show();
            for (int t = 0; t < wizard->Tabs->count(); ++t)
                if (wizard->Tabs->tabText(t) == "Project") wizard->Tabs->setCurrentIndex(t);
            const auto found = wizard->ListView1->findItems(kind, Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1);
            if (found.empty()) return int(kAnswerCancel);
            wizard->ListView1->setCurrentItem(found.front());
            QTest::mouseClick(wizard->Button1, Qt::LeftButton);
            wizard->ProjNameEdit->selectAll();
            QTest::keyClicks(wizard->ProjNameEdit, QString::fromStdString(name));
            QTest::mouseClick(wizard->Button1, Qt::LeftButton);
            wizard->hide();
            return wizard->result();
        };
        Named<QAction>(*form, "New1")->trigger();
        QApplication::processEvents();
        dialogs.onExec = nullptr;
    }
    // The files the list of files to save shows next, answered `answer`.
    std::vector<std::string>* ListNext(int answer) {
        listed_.clear();
        dialogs.onExec = [this, answer](QDialog& d) {
            auto* save = dynamic_cast<TSaveWindow*>(&d);
            if (!save) return int(kAnswerCancel);
            for (int r = 0; r < save->SaveGrid->rowCount(); ++r)
                listed_.push_back(save->SaveGrid->item(r, 0)->text().toStdString());
            return answer;
        };
        return &listed_;
    }
    // A rung added at the end of the diagram in front (the keypad's "+").
    void AddRung() {
        TLadderEditForm* editor = Ladder().GetActiveEditor();
        ASSERT_NE(editor, nullptr);
        QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
        QApplication::sendEvent(editor, &plus);
        QApplication::processEvents();
    }

    std::vector<std::string> listed_;
    std::optional<std::string> savedHome_;
    std::string bottler = config.root + "Bottler", mixer = config.root + "Mixer";
};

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
    ASSERT_TRUE(Parts(*form).Project()->FileName.empty());
    form->SelectWindow(qelmo::Window::Code);
    ASSERT_NE(Code().GetActiveEditor(), nullptr);
    const std::string temp = Parts(*form).TempFolder();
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
    EXPECT_GE(Parts(*form).Project()->FindFile(bottler + "/Line2.qld"), 0);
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
    EXPECT_EQ(Parts(*form).Project()->FileName, mixer + "/Mixer.qpj");
    EXPECT_FALSE(fs::exists(bottler + "/untitled3.qld"));
}

// A stand-alone set of two screens, changed on its second screen: the list
// at Exit and the title name the set's file, which Save writes.
TEST_F(MainClosing, AStandAloneSetIsNamedByItsFile) {
    std::vector<std::string>* listed = ListNext(kAnswerNo);
    Named<QAction>(*form, "CloseAll1")->trigger();
    ASSERT_FALSE(Parts(*form).Project()->ProjectOpen);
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

// A diagram of a never-saved project saved once: its file in the project
// folder is new, so no earlier version of it is kept; a second save keeps
// the first. After No for the project only what the user saved is left.
TEST_F(MainClosing, TheFirstSaveOfANewProjectsDiagramKeepsNoEarlierVersion) {
    NewProject("LadT", [](QDialog&) { return int(kAnswerNo); }, "Ladder Project");
    ASSERT_TRUE(Parts(*form).Project()->FileName.empty());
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

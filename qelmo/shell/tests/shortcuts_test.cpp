// The keyboard with the caret in a Code editor: every key the menus show
// reaches its menu item rather than the editor's own binding, and the keys
// of the Code window (page keys, Ctrl+Tab, bookmarks, block commands) do
// what they say.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <map>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/recordingservices.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

// The key a menu item shows: the text after its caption's tab, else its shortcut.
QKeySequence ShownKey(const QAction* a) {
    const qsizetype tab = a->text().lastIndexOf('\t');
    if (tab >= 0) return QKeySequence::fromString(a->text().mid(tab + 1), QKeySequence::PortableText);
    return a->shortcut();
}

// Every item of the menu bar's menus that a user can reach, by object name.
void CollectItems(const QMenu* menu, std::map<std::string, QAction*>& items) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (a->menu()) CollectItems(a->menu(), items);
        else items[a->objectName().toStdString()] = a;
    }
}

class Keyboard : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        for (const char* f : {"Main.qv", "Second.qv"})
            ASSERT_TRUE(platform::text::writeFileAtomic(config.root + f, "alpha\r\nbeta\r\ngamma\r\n", error));
        const std::string project = config.root + "Plant.qpj";
        ASSERT_TRUE(platform::text::writeFileAtomic(
            project,
            "[Qelmo Project 2.0]\r\n1\r\nT00000000000000 3Main.qv\r\n-1\r\nSaveCurrentOpenFiles=0\r\n"
            "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,Main.qv\r\n",
            error));
        MainFormSetup setup;
        setup.programDir = config.ProgramFolder();
        setup.args = {project};
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = false;
        form = std::make_unique<TMainForm>(std::move(setup));
        form->resize(1000, 700);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
        boxes.Clear();
    }
    TFifSynEdit* Editor() {
        TFifSynEdit* e = Parts(*form).TextEditForm()->GetActiveEditor();
        e->setFocus();
        QApplication::processEvents();
        return e;
    }
    static void Press(QWidget* w, const QKeySequence& key) {
        QTest::keyClick(w, key[0].key(), key[0].keyboardModifiers());
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
};

// Each key the menus show, sent to the editor, triggers its item once and
// leaves the text alone (the items' own work is cut off here: Build, Help and
// the like would start programs).
TEST_F(Keyboard, EveryMenuShortcutReachesItsItemFromTheEditor) {
    std::map<std::string, QAction*> items;
    for (QAction* top : form->menuBar()->actions())
        if (top->menu() && top->isVisible()) CollectItems(top->menu(), items);
    std::map<std::string, QKeySequence> keys;
    for (const auto& [name, a] : items)
        if (!ShownKey(a).isEmpty()) keys[name] = ShownKey(a);
    // The keys of the faults seen, among all the others.
    const std::pair<const char*, const char*> expected[] = {
        {"MonitorStart", "Ctrl+W"},      {"GoToNextBookmark1", "F2"},  {"PlaceBookmark1", "Ctrl+F2"},
        {"SetBookmark3", "Ctrl+Shift+3"}, {"GoToBookmark3", "Ctrl+3"}, {"CommentCode1", "Ctrl+/"},
        {"Upper1", "Ctrl+U"},            {"Lower1", "Ctrl+L"},         {"ShiftRight1", "Ctrl+Shift+Right"},
        {"ShiftLeft1", "Ctrl+Shift+Left"}, {"Redo1", "Shift+Ctrl+Z"},  {"SelectAll1", "Ctrl+A"},
        {"Build", "F9"},                 {"ProjectManager2", "F11"},   {"GotoLine1", "Ctrl+G"},
    };
    for (const auto& [name, key] : expected)
        EXPECT_EQ(keys[name], QKeySequence::fromString(key)) << name;

    TFifSynEdit* editor = Editor();
    const std::string text = editor->Text();
    for (const auto& [name, key] : keys) {
        QAction* a = items[name];
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        int fired = 0;
        QObject::connect(a, &QAction::triggered, [&fired] { ++fired; });
        editor->setFocus();
        Press(editor, key);
        EXPECT_EQ(fired, 1) << name << " " << key.toString().toStdString();
        EXPECT_EQ(editor->Text(), text) << name;
        EXPECT_FALSE(editor->Modified()) << name;
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    }
}

// The keys with their real work, on the text.
TEST_F(Keyboard, TheCodeWindowsKeysDoTheirWork) {
    TFifSynEdit* editor = Editor();
    struct Case {
        const char* what;
        std::string before;
        TextPos from, to;  // the selection (or caret) before the key
        QKeySequence key;
        std::string after;
    } cases[] = {
        {"comment", "a\r\nb\r\n", {1, 2}, {1, 2}, QKeySequence("Ctrl+/"), "a\r\n//b\r\n"},
        {"uncomment", "a\r\n//b\r\n", {1, 2}, {1, 2}, QKeySequence("Ctrl+/"), "a\r\nb\r\n"},
        {"upper case", "alpha beta\r\n", {1, 1}, {6, 1}, QKeySequence("Ctrl+U"), "ALPHA beta\r\n"},
        {"lower case", "ALPHA BETA\r\n", {1, 1}, {6, 1}, QKeySequence("Ctrl+L"), "alpha BETA\r\n"},
        {"shift right", "a\r\nb\r\nc\r\n", {1, 1}, {1, 2}, QKeySequence("Ctrl+Shift+Right"), "\ta\r\n\tb\r\nc\r\n"},
        {"shift left", "\ta\r\n\tb\r\n", {1, 1}, {2, 2}, QKeySequence("Ctrl+Shift+Left"), "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        editor->SetText(c.before);
        if (c.from == c.to) editor->SetCaretXY(c.from);
        else editor->SetBlock(c.from, c.to);
        editor->setFocus();
        Press(editor, c.key);
        EXPECT_EQ(editor->Text(), c.after) << c.what;
    }
    editor->SetText("alpha\r\nbeta\r\ngamma\r\n");

    // Bookmarks: Ctrl+Shift+3 sets bookmark 3, Ctrl+3 returns to it; Ctrl+F2
    // toggles one on the caret line and F2 goes to the next one.
    editor->SetCaretXY({1, 3});
    Press(editor, QKeySequence("Ctrl+Shift+3"));
    int x = 0, y = 0;
    ASSERT_TRUE(editor->GetBookMark(3, x, y));
    EXPECT_EQ(y, 3);
    editor->SetCaretXY({1, 1});
    Press(editor, QKeySequence("Ctrl+3"));
    EXPECT_EQ(editor->CaretY(), 3);
    editor->SetCaretXY({1, 2});
    Press(editor, QKeySequence("Ctrl+F2"));
    EXPECT_TRUE(editor->IsBookmark(2));
    editor->SetCaretXY({1, 1});
    Press(editor, QKeySequence("F2"));
    EXPECT_EQ(editor->CaretY(), 2);

    // Ctrl+W: the watch list.
    Press(editor, QKeySequence("Ctrl+W"));
    EXPECT_EQ(dialogs.execs, std::vector<std::string>{"MonitorForm"});
}

// Alt+digit activates a page without typing the digit; Ctrl+Tab goes to the
// next page and the Code window stays in front.
TEST_F(Keyboard, PageKeysAndCtrlTab) {
    // The project's Main.qv, the project file itself, Second.qv.
    Parts(*form).TextEditForm()->OpenFile(config.root + "Plant.qpj", -1);
    Parts(*form).TextEditForm()->OpenFile(config.root + "Second.qv", -1);
    ASSERT_EQ(Parts(*form).TextEditForm()->PageCount(), 3);
    ASSERT_EQ(Parts(*form).TextEditForm()->ActivePageIndex(), 2);
    QMdiSubWindow* code = Parts(*form).MDIClient()->activeSubWindow();
    ASSERT_TRUE(code);
    TFifSynEdit* second = Editor();
    Press(second, QKeySequence("Alt+1"));
    EXPECT_EQ(Parts(*form).TextEditForm()->ActivePageIndex(), 0);
    EXPECT_FALSE(second->Modified());
    Press(Editor(), QKeySequence("Alt+4"));  // no fourth page
    EXPECT_EQ(Parts(*form).TextEditForm()->ActivePageIndex(), 0);
    EXPECT_FALSE(Parts(*form).TextEditForm()->GetEditor(0)->Modified());
    EXPECT_EQ(Parts(*form).TextEditForm()->GetEditor(0)->Text(), "alpha\r\nbeta\r\ngamma\r\n");

    for (int expected : {1, 2, 0}) {
        Press(Editor(), QKeySequence("Ctrl+Tab"));
        EXPECT_EQ(Parts(*form).TextEditForm()->ActivePageIndex(), expected);
        EXPECT_EQ(Parts(*form).MDIClient()->activeSubWindow(), code);
    }
}

}  // namespace
}  // namespace qelmo

namespace qelmo {
namespace {

// The bottom bar's Code tab names the file of the active page after every
// way of changing it.
TEST_F(Keyboard, TheCodeTabNamesTheActivePage) {
    Parts(*form).TextEditForm()->OpenFile(config.root + "Plant.qpj", -1);
    Parts(*form).TextEditForm()->OpenFile(config.root + "Second.qv", -1);
    auto label = [&] { return Parts(*form).TabSet1()->tabText(0).toStdString(); };
    auto active = [&] {
        return platform::path::fileName(Parts(*form).TextEditForm()->GetFileName(Parts(*form).TextEditForm()->ActivePageIndex()));
    };
    EXPECT_EQ(label(), " Code - " + active() + " ");
    QTabBar* bar = Parts(*form).TextEditForm()->EditorPageControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(active(), "Main.qv");
    EXPECT_EQ(label(), " Code - Main.qv ");
    Press(Editor(), QKeySequence("Alt+3"));
    EXPECT_EQ(label(), " Code - Second.qv ");
    Press(Editor(), QKeySequence("Ctrl+Tab"));
    EXPECT_EQ(label(), " Code - " + active() + " ");

    // Save All with another page modified.
    Press(Editor(), QKeySequence("Alt+1"));
    Parts(*form).TextEditForm()->GetEditor(2)->SetText("changed\r\n");
    testing_support::RunCommand(*form, "SaveAll1");
    EXPECT_FALSE(Parts(*form).TextEditForm()->GetEditor(2)->Modified());
    EXPECT_EQ(label(), " Code - Main.qv ");
    // Save As renames the active page.
    dialogs.saveNames = {config.root + "Renamed.qv"};
    testing_support::RunCommand(*form, "SaveAs1");
    EXPECT_EQ(active(), "Renamed.qv");
    EXPECT_EQ(label(), " Code - Renamed.qv ");
}

}  // namespace
}  // namespace qelmo

namespace qelmo {
namespace {

// F9, which the shown build button's hint names, does what that button does:
// without a project the Compile button's compile, with one the Build
// button's build.
TEST(BuildKey, F9DoesWhatTheShownButtonsHintSays) {
    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::string error;
    const std::string source = config.root + "Main.qv", project = config.root + "Plant.qpj";
    ASSERT_TRUE(platform::text::writeFileAtomic(source, "STATE 0:\r\n", error));
    ASSERT_TRUE(platform::text::writeFileAtomic(
        project, "[Qelmo Project 2.0]\r\n1\r\nT00000000000000 0Main.qv\r\n-1\r\n", error));
    testing_support::Log log;
    MainFormSetup setup = testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes);
    setup.build = std::make_unique<testing_support::RecordingBuild>(log, config.tempFolder() + "/");
    TMainForm form(std::move(setup));
    form.resize(1000, 700);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Parts(form).TextEditForm()->OpenFile(source, -1);
    // A diagram open too, with no cell chosen (as after the chosen cell was
    // deleted): its keys want a cell, F9 is still the build's.
    const std::string diagram = config.root + "Main.qld";
    ASSERT_TRUE(platform::text::writeFileAtomic(diagram, "[BEGIN]\r\nlabelseq=0\r\nlines=0\r\n[END]\r\n", error));
    auto& ladder = dynamic_cast<TLadderForm&>(form.Ladder());
    struct Step {
        const char* state;
        ButtonId shown, hidden;
        const char* work;
    };
    for (const Step& step : {Step{"no project", ButtonId::Compile, ButtonId::Build, "compile"},
                             Step{"a project", ButtonId::Build, ButtonId::Compile, "rebuild"}}) {
        SCOPED_TRACE(step.state);
        if (step.shown == ButtonId::Build) ASSERT_TRUE(form.OpenProject(project));
        QToolButton* shown = form.ToolButton(step.shown);
        EXPECT_TRUE(shown->isVisibleTo(&form));
        EXPECT_FALSE(form.ToolButton(step.hidden)->isVisibleTo(&form));
        EXPECT_TRUE(shown->toolTip().contains("(F9)")) << shown->toolTip().toStdString();
        Parts(form).TextEditForm()->OpenFile(source, -1);
        ladder.OpenFile(diagram);
        TLadderEditForm* diagramEditor = ladder.GetActiveEditor();
        ASSERT_TRUE(diagramEditor);
        diagramEditor->Editor().FreeControl(diagramEditor->Editor().SelectedCell(), false, false);
        ASSERT_EQ(diagramEditor->Editor().SelectedCell(), nullptr);
        for (const Window front : {Window::Code, Window::Ladder}) {
            SCOPED_TRACE(front == Window::Code ? "code in front" : "diagram in front");
            QWidget* editor = front == Window::Code ? static_cast<QWidget*>(Parts(form).TextEditForm()->GetActiveEditor())
                                                    : diagramEditor;
            ASSERT_TRUE(editor);
            if (front == Window::Code) Parts(form).TextEditForm()->OpenFile(source, -1);
            else ladder.OpenFile(diagram);
            ASSERT_EQ(Parts(form).TabSet1()->currentIndex(), front == Window::Code ? 0 : 1);
            editor->setFocus();
            boxes.Clear();
            log.clear();
            // Through the window system, as a typed key comes.
            QTest::keyClick(form.windowHandle(), Qt::Key_F9);
            // A button's key presses it as a click does, with its short press shown.
            QTest::qWaitFor([&log] { return !log.empty(); }, 10000);
            EXPECT_EQ(log, testing_support::Log{step.work});
            EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
        }
        // A key of the diagram's own still wants a cell.
        QTest::keyClick(form.windowHandle(), Qt::Key_5);
        EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"Select a position before using this command!"});
    }
    boxes.otherwise = kAnswerNo;
}

}  // namespace
}  // namespace qelmo

// The tab set at the foot of the main window and the child window in front
// agree whatever the user does: choosing a page of the project manager while
// the project tree has the keyboard, closing a Code tab from another window,
// making and removing screens, starting with files on the command line,
// clicking the tab already chosen, and a value editor of a property page
// that closes while it has the keyboard. A click aimed at the display lands
// on the display.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QSignalSpy>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using namespace screen_test;

class MainWindows : public MainScreen {
protected:
    // The window in front: the MDI area's current child, which is also the
    // top of its stacking order: 0 Code, 1 Ladder, 2 Screen; -1 none.
    static int Front(TMainForm& f) {
        QMdiSubWindow* current = Parts(f).MDIClient()->currentSubWindow();
        const QList<QMdiSubWindow*> stack = Parts(f).MDIClient()->subWindowList(QMdiArea::StackingOrder);
        if (!current || stack.isEmpty() || stack.back() != current) return -1;
        const QWidget* w = current->widget();
        if (w == Parts(f).TextEditForm()) return 0;
        if (w == f.Ladder().Widget()) return 1;
        if (w == f.Screen().Widget()) return 2;
        return -1;
    }
    // The tab set names the window in front.
    static void ExpectAgree(TMainForm& f, const std::string& after) {
        QApplication::processEvents();
        const int tab = Parts(f).TabSet1()->currentIndex();
        EXPECT_EQ(Front(f), tab) << after << ": the tab reads \"" << Parts(f).TabSet1()->tabText(tab).toStdString() << "\"";
    }
    void ExpectAgree(const std::string& after) { ExpectAgree(*form, after); }
    void Activate(TMainForm& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Bottler: a source, two diagrams and a set of two screens.
    std::string CopyBottler() {
        const std::string dir = config.root + "Bottler";
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
        return dir;
    }
    QTreeWidgetItem* Node(const QString& text) {
        const auto found = Parts(*form).ProjectTreeView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        return found.isEmpty() ? nullptr : found.front();
    }
    // A click on a node of the project tree, which takes the keyboard.
    void ClickNode(const QString& text) {
        QTreeWidgetItem* item = Node(text);
        ASSERT_NE(item, nullptr);
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
        const QRect at = Parts(*form).ProjectTreeView()->visualItemRect(item);
        QTest::mouseClick(Parts(*form).ProjectTreeView()->viewport(), Qt::LeftButton, {}, at.center());
    }
    // A click on a page tab of the project manager.
    void ClickPage(QWidget* page) {
        QTabBar* bar = Parts(*form).PageControl1()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Parts(*form).PageControl1()->indexOf(page)).center());
    }
    void ClickTab(TMainForm& f, int tab) { QTest::mouseClick(Parts(f).TabSet1(), Qt::LeftButton, {}, Parts(f).TabSet1()->tabRect(tab).center()); }
    QMdiSubWindow* SubOf(QWidget* w) {
        for (QMdiSubWindow* sub : Parts(*form).MDIClient()->subWindowList())
            if (sub->widget() == w) return sub;
        return nullptr;
    }
};

TEST_F(MainWindows, TheTabSetNamesTheWindowInFront) {
    Activate(*form);
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    ExpectAgree("opening Bottler");
    // The project was saved with its main diagram in front; its Code window
    // state (maximised) does not bring the Code window over it.
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    ASSERT_EQ(form->Screen().TabCount(), 2);
    ClickTab(*form, 2);
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    ExpectAgree("the Screen tab");

    // The tree has the keyboard on a define node; the Screen page, then the
    // Project page again: the window behind does not come in front.
    if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
    ClickPage(Parts(*form).TabSheet3());
    ClickNode("Variables");
    ASSERT_TRUE(Parts(*form).ProjectTreeView()->hasFocus());
    ClickPage(Parts(*form).TabSheet1());
    ExpectAgree("the Screen page after a define node");
    EXPECT_EQ(Front(*form), 2);
    ClickPage(Parts(*form).TabSheet3());
    ExpectAgree("the Project page");
    EXPECT_EQ(Front(*form), 2);

    // A click aimed at the display lands on it: the text entry opens there.
    Palette("SBText");
    ClickCell(12, 3);
    EXPECT_TRUE(Page().NewLabel->isVisible());
    EXPECT_TRUE(Page().NewLabel->hasFocus());
    QTest::keyClick(Page().NewLabel, Qt::Key_Escape);
    Palette("SBPointer");

    // The children maximised again (as the Options and the window's first
    // showing do): the one in front stays there.
    form->MaximizeChildren();
    ExpectAgree("the children maximised");
    EXPECT_EQ(Front(*form), 2);

    // File > Close closes the document in front: with the Code window in
    // front, its page.
    ClickTab(*form, 0);
    const int codeTabs = Parts(*form).TextEditForm()->PageCount();
    Named<QAction>(*form, "Close1")->trigger();
    EXPECT_EQ(Parts(*form).TextEditForm()->PageCount(), codeTabs - 1);
    EXPECT_EQ(form->Screen().TabCount(), 2);
    ExpectAgree("File > Close");

    // The chosen tab, clicked again, brings its window back in front of one
    // shown by other means (a window raised by the toolkit itself).
    ClickTab(*form, 2);
    ExpectAgree("the Screen tab again");
    SubOf(Parts(*form).TextEditForm())->raise();
    QTest::mouseClick(Parts(*form).TabSet1(), Qt::LeftButton, {}, Parts(*form).TabSet1()->tabRect(2).center());
    EXPECT_EQ(Parts(*form).MDIClient()->subWindowList(QMdiArea::StackingOrder).back(), SubOf(form->Screen().Widget()));
    ExpectAgree("a click on the chosen tab");

    // A screen removed from the project.
    ClickPage(Parts(*form).TabSheet3());
    ClickNode("Setup.qfm");
    boxes.Clear();
    boxes.answers = {kAnswerYes, kAnswerNo};
    form->ToolButton(ButtonId::RemoveFile)->click();
    EXPECT_EQ(form->Screen().TabCount(), 1);
    ExpectAgree("a screen removed");
}

// Back from the Ladder window to the Code window by the tab set: the tool
// bar shows the edit group again in place of the ladder palette, and the
// page's text takes the keys at once.
TEST_F(MainWindows, TheCodeTabBringsBackTheEditGroupAndTheKeys) {
    Activate(*form);
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    Parts(*form).TextEditForm()->OpenFile(dir + "/Bottler.qv", -1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ClickTab(*form, 1);
        ASSERT_EQ(Front(*form), 1);
        EXPECT_TRUE(Parts(*form).ControlLadderScroller()->isVisible());
        EXPECT_FALSE(form->ToolButton(ButtonId::Cut)->isVisible());
        ClickTab(*form, 0);
        ASSERT_EQ(Front(*form), 0);
        for (ButtonId b : {ButtonId::Cut, ButtonId::Copy, ButtonId::Paste, ButtonId::Search, ButtonId::Replace})
            EXPECT_TRUE(form->ToolButton(b)->isVisible()) << ButtonName(b);
        EXPECT_FALSE(Parts(*form).ControlLadderScroller()->isVisible());
        EXPECT_FALSE(Parts(*form).ControlScroller()->isVisible());
        TFifSynEdit* editor = Parts(*form).TextEditForm()->GetActiveEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        const std::string before = editor->Text();
        QTest::keyClicks(QApplication::focusWidget(), "zq");
        EXPECT_EQ(editor->Text().size(), before.size() + 2);
        editor->undo();
    }
    Shot(*form, "code_after_ladder.png");
}

// At 640 x 480 every tool button the tool bar shows for the Code, Ladder and
// Screen windows, and the monitor's light beside the ladder palette, can be
// reached: it lies whole inside the window, clear of the arrow at the tool
// bar's end, or the arrow's menu holds it, and that item clicks the button.
// A wide window shows them all without the arrow.
TEST_F(MainWindows, EveryToolButtonIsReachableAt640x480) {
    Activate(*form);
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    Parts(*form).TextEditForm()->OpenFile(dir + "/Bottler.qv", -1);
    form->showNormal();
    // The part of a widget that shows: its rectangle cut by each of its
    // parents', in the main window's coordinates.
    auto whole = [this](const QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    auto shown = [&](const QWidget* w) {
        QRect r = whole(w);
        for (const QWidget* p = w->parentWidget(); p && p != form.get(); p = p->parentWidget()) r &= whole(p);
        return r & form->rect();
    };
    auto* arrow = Parts(*form).ToolbarPanel()->findChild<QToolButton*>("ToolbarOverflow");
    ASSERT_NE(arrow, nullptr);
    const struct {
        int tab;
        const char* window;
        const char* last;  // the palette's last button
    } windows[] = {{0, "code", "ReplaceTextButton"}, {1, "ladder", "SBreturn"}, {2, "screen", "SBPass"}};
    for (const int width : {640, 1100}) {
        form->resize(width, width == 640 ? 480 : 760);
        QApplication::processEvents();
        ASSERT_EQ(form->width(), width);
        for (const auto& w : windows) {
            SCOPED_TRACE(std::string(w.window) + " " + std::to_string(width));
            ClickTab(*form, w.tab);
            QApplication::processEvents();
            std::vector<QWidget*> items;
            for (QToolButton* b : Parts(*form).ToolbarPanel()->findChildren<QToolButton*>())
                if (b != arrow && b->isVisible()) items.push_back(b);
            QFrame* light = Parts(*form).ledShape();
            EXPECT_EQ(light->isVisible(), w.tab == 1);
            if (light->isVisible()) items.push_back(light);
            EXPECT_GT(items.size(), 8u);
            QMenu* more = arrow->menu();
            if (arrow->isVisible()) emit more->aboutToShow();
            int inMenu = 0;
            bool lastSeen = false;
            for (QWidget* item : items) {
                const std::string name = platform::fromQString(item->objectName());
                lastSeen |= name == w.last;
                const bool clear = shown(item) == whole(item) &&
                                   (!arrow->isVisible() || !whole(item).intersects(whole(arrow)));
                if (clear) continue;
                QAction* entry = more->findChild<QAction*>(item->objectName());
                ASSERT_TRUE(arrow->isVisible() && entry && more->actions().contains(entry))
                    << name << " is cut off and not in the arrow's menu";
                ++inMenu;
                if (auto* b = qobject_cast<QToolButton*>(item)) {
                    QSignalSpy clicked(b, &QToolButton::clicked);
                    if (b->isEnabled()) {
                        entry->trigger();
                        EXPECT_EQ(clicked.count(), 1) << name;
                    }
                }
            }
            EXPECT_TRUE(lastSeen);
            EXPECT_EQ(inMenu, int(arrow->isVisible() ? more->actions().size() : 0)) << "the menu holds only what is cut";
            EXPECT_EQ(arrow->isVisible(), inMenu > 0) << "the arrow shows when something is cut";
            if (width != 640) EXPECT_FALSE(arrow->isVisible());
            if (width == 640 && w.tab == 1) EXPECT_GT(inMenu, 0);
            if (width == 640) Shot(*form, (std::string("toolbar_640_") + w.window + ".png").c_str());
        }
    }
    ClickTab(*form, 1);
    form->resize(640, 480);
    QApplication::processEvents();
    // The arrow's menu runs until it is closed: looked at, then closed.
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMenu* more = arrow->menu();
        if (!more->isVisible() && ++polls < testsupport::kGenerousDeadlineMs / 20) return;
        poll.stop();
        EXPECT_TRUE(more->isVisible());
        Shot(*form, "toolbar_640_more.png", more);
        more->close();
    });
    poll.start(20);
    arrow->click();
}

// A value editor of the ladder's property grid that closes while it has the
// keyboard (the second click of a contact's Negated list) hands the
// keyboard on; the Code window behind the diagram does not come in front.
TEST_F(MainWindows, AClosingValueEditorLeavesTheWindowInFront) {
    Activate(*form);
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    ClickTab(*form, 1);
    ASSERT_EQ(Front(*form), 1);
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    TLadderEditForm* page = ladder.GetActiveEditor();
    ASSERT_NE(page, nullptr);
    const LControl* contact = page->Editor().GetLine(0)->At(0, 1);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->ClientRectOf(*contact->Picture).center());
    auto& grid = dynamic_cast<TLadderGrid&>(*Parts(*form).LadderGrid());
    ASSERT_EQ(grid.rowCount(), 2);
    ASSERT_EQ(grid.item(1, 0)->text(), "Negated");
    for (int round = 0; round < 3; ++round) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 1)).center());
        ASSERT_TRUE(grid.LItemCombo->isVisible());
        ASSERT_TRUE(grid.LItemCombo->hasFocus());
        // The second click opens the list, a window of its own that takes
        // the keyboard; the choice in it closes the editor under it, then
        // the list, and the main window takes the keyboard back.
        QWidget list(nullptr, Qt::Tool);
        list.resize(120, 40);
        list.show();
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        const int other = 1 - grid.LItemCombo->currentIndex();
        grid.LItemCombo->setCurrentIndex(other);
        emit grid.LItemCombo->activated(other);
        list.hide();
        Activate(*form);
        QApplication::processEvents();
        EXPECT_FALSE(grid.LItemCombo->isVisible());
        ExpectAgree("a Negated choice, round " + std::to_string(round));
        EXPECT_EQ(Front(*form), 1);
    }
}

// Started with a project and one of its diagrams on the command line, the
// window shows the diagram with the Ladder tab.
TEST_F(MainWindows, StartedWithAProjectAndADiagram) {
    const std::string dir = CopyBottler();
    form.reset();
    MainFormSetup setup = testing_support::TestWindowSetup(Program(), dialogs, boxes);
    setup.args = {dir + "/Bottler.qpj", dir + "/Reject.qld"};
    auto started = std::make_unique<TMainForm>(std::move(setup));
    started->resize(1100, 760);
    started->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(started.get()));
    ExpectAgree(*started, "the start");
    EXPECT_EQ(Parts(*started).TabSet1()->currentIndex(), 1);
    EXPECT_EQ(fs::path(started->Ladder().GetFileName(started->Ladder().ActiveTab())).filename(), "Reject.qld");
}

// Started with a project and many sources on the command line (one named
// twice, one missing): the Code window holds the project's open file and
// then each source once, in the order named, each with its own text and
// unmarked, the one named last in front, and the tab bar lays them out left
// to right and paints again once they are open.
TEST_F(MainWindows, StartedWithManySources) {
    const std::string mixer = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer);
    form.reset();
    MainFormSetup setup = testing_support::TestWindowSetup(Program(), dialogs, boxes);
    setup.args = {mixer + "/Mixer.qpj"};
    std::vector<std::string> titles = {"Mixer.qv"};
    for (int i = 0; i < 60; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".qv";
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(config.root + name, "// " + name + "\r\n", error)) << error;
        setup.args.push_back(config.root + name);
        titles.push_back(name);
    }
    setup.args.push_back(config.root + "missing.qv");
    setup.args.push_back(config.root + "f105.qv");
    auto started = std::make_unique<TMainForm>(std::move(setup));
    started->resize(1100, 760);
    started->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(started.get()));
    QApplication::processEvents();
    TTextEditForm& code = *Parts(*started).TextEditForm();
    ASSERT_EQ(code.PageCount(), int(titles.size()));
    QTabBar* bar = code.EditorPageControl()->tabBar();
    for (int i = 0; i < code.PageCount(); ++i) {
        SCOPED_TRACE(titles[size_t(i)]);
        EXPECT_EQ(platform::fromQString(bar->tabText(i)), titles[size_t(i)]);
        EXPECT_FALSE(code.GetEditor(i)->Modified());
        if (i > 0) {
            EXPECT_EQ(code.GetEditor(i)->Text(), "// " + titles[size_t(i)] + "\r\n");
            EXPECT_GT(bar->tabRect(i).left(), bar->tabRect(i - 1).left());
            EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        }
    }
    EXPECT_EQ(code.ActivePageIndex(), 6) << "the source named last (again) in front";
    EXPECT_EQ(code.GetActiveEditor()->Text(), "// f105.qv\r\n");
    EXPECT_EQ(platform::fromQString(Parts(*started).TabSet1()->tabText(0)), " Code - f105.qv ");
    EXPECT_TRUE(code.EditorPageControl()->updatesEnabled());
    ExpectAgree(*started, "the start");
}

// A project that remembers many open files, opened while the Code window
// holds pages: the pages there keep their places, the project's follow in
// the order it names them, its current file in front, and every tab is laid
// out left to right, also past a file whose warning showed mid-way.
TEST_F(MainWindows, AProjectOpensItsFilesBesideOpenPages) {
    const std::string mixer = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer);
    TTextEditForm& code = *Parts(*form).TextEditForm();
    std::vector<std::string> titles;
    for (const char* name : {"b1.qv", "b2.qv"}) {
        Write(config.root + name, "// before\r\n");
        code.OpenFile(config.root + name);
        titles.push_back(name);
    }
    std::string remembered = "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,Mixer.qv\r\n";
    titles.push_back("Mixer.qv");
    for (int i = 0; i < 30; ++i) {
        const std::string name = "p" + std::to_string(10 + i) + ".qv";
        Write(mixer + "/" + name, i == 12 ? std::string("zero\0byte\r\n", 11) : "// " + name + "\r\n");
        remembered += "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0," + name + "\r\n";
        titles.push_back(name);
    }
    std::string project = testsupport::read_file(mixer + "/Mixer.qpj");
    const size_t at = project.find("OpenFile=");
    ASSERT_NE(at, std::string::npos);
    project.erase(at, project.find("\r\n", project.find("CurrentOpenFile=")) + 2 - at);
    project.insert(at, remembered + "CurrentOpenFile=p17.qv\r\n");
    Write(mixer + "/Mixer.qpj", project);

    ASSERT_TRUE(form->OpenProject(mixer + "/Mixer.qpj"));
    EXPECT_EQ(boxes.shown.size(), 1u) << "the warning of the file with zero bytes";
    QApplication::processEvents();
    ASSERT_EQ(code.PageCount(), int(titles.size()));
    QTabBar* bar = code.EditorPageControl()->tabBar();
    for (int i = 0; i < code.PageCount(); ++i) {
        SCOPED_TRACE(titles[size_t(i)]);
        EXPECT_EQ(platform::fromQString(bar->tabText(i)), titles[size_t(i)]);
        EXPECT_TRUE(bar->isTabVisible(i));
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        if (i > 0) {
            EXPECT_GT(bar->tabRect(i).left(), bar->tabRect(i - 1).left());
        }
    }
    EXPECT_EQ(platform::path::fileName(code.GetFileName(code.ActivePageIndex())), "p17.qv");
    EXPECT_EQ(bar->currentIndex(), code.ActivePageIndex());
    EXPECT_EQ(code.GetActiveEditor()->Text(), "// p17.qv\r\n");
    EXPECT_TRUE(bar->rect().intersects(bar->tabRect(bar->currentIndex()))) << "the tab in front is in view";
}

// A new HMI project made with the wizard opens its source, its screens and
// its files: the window in front and the tab set agree.
TEST_F(MainWindows, ANewHMIProject) {
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    fs::create_directories(config.root + "home");
    setenv("HOME", (config.root + "home").c_str(), 1);
    form.reset();
    form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(Program(), dialogs, boxes));
    form->resize(1100, 760);
    form->show();
    Activate(*form);
    dialogs.onExec = [](QDialog& d) {
        auto* wizard = dynamic_cast<TNewForm*>(&d);
        if (!wizard) return int(kAnswerCancel);
        wizard->show();
        const auto found = wizard->ListView1->findItems("HMI Project", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (found.isEmpty()) return int(kAnswerCancel);
        wizard->ListView1->setCurrentItem(found.front());
        QTest::mouseClick(wizard->Button1, Qt::LeftButton);
        wizard->ProjNameEdit->selectAll();
        QTest::keyClicks(wizard->ProjNameEdit, "Panel");
        QTest::keyClick(wizard->ProjNameEdit, Qt::Key_Return);
        wizard->hide();
        return wizard->result();
    };
    Named<QAction>(*form, "New1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    EXPECT_EQ(form->Screen().TabCount(), 2);
    ExpectAgree("the new HMI project");
    for (int tab : {2, 0, 2}) {
        ClickTab(*form, tab);
        ExpectAgree("the tab " + std::to_string(tab) + " of the new project");
        EXPECT_EQ(Front(*form), tab);
    }
    form.reset();
    if (home) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
}  // namespace qelmo

// The main window's keys right after each dialog of the Ladder, Screen and
// Code windows, on a copy of the Bottler sample: every dialog is really
// shown, modally, and answered from within its own event loop once it has
// the keyboard (message boxes too); then the key is pressed where the
// system sends it, to the window that has the keyboard. After every dialog
// the main window has the keyboard again, in the widget that had it, and
// each key does its work: Save and Save All write the file, Open asks for
// files, Build builds, F11 shows or hides the project manager.
#include "qelmo/shell/tests/mainclosingfixture.h"

#include <QTimer>

#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/editor/forms/gotolineform.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/hmi/forms/defihmform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {
namespace closing_test {
namespace {

std::string Who(const QObject* o) {
    return o ? o->metaObject()->className() + std::string(" ") + o->objectName().toStdString() : "nothing";
}

class MainKeys : public MainClosing {
protected:
    void SetUp() override {
        MainClosing::SetUp();
        dialogs.shown = true;
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // A message box is shown for real as well, and answered once it
        // has the keyboard (the script still gives the answer).
        boxes.onShow = [this](const testing_support::ShownBox& b) {
            TQtMessageBoxes real(form.get());
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isActiveWindow() || box->buttons().isEmpty()) return;
                poll.stop();
                box->buttons().front()->click();
            });
            poll.start(10);
            real.MessageBox(b.text, b.caption, b.buttons, b.icon);
        };
        // Open asks for files (and is cancelled); a build's dialog is
        // closed once the build is done.
        dialogs.onOpenFiles = [this](const std::string&, const std::string&, int, bool, const std::string&,
                                     std::vector<std::string>&) {
            ++opens;
            return false;
        };
        auto& service = dynamic_cast<TBuildService&>(form->Build());
        service.BuildForm().CloseDelayMs = 0;
        QObject::connect(&buildWatch, &QTimer::timeout, [this, &service] {
            TBuildForm& dialog = service.BuildForm();
            if (!dialog.isVisible()) {
                buildShown = false;
                return;
            }
            if (!buildShown) ++builds;
            buildShown = true;
            if (dialog.Finished) dialog.OkButton->click();
        });
        buildWatch.start(10);
    }
    void TearDown() override {
        buildWatch.stop();
        boxes.onShow = nullptr;
        MainClosing::TearDown();
    }

    // The key pressed where the system sends it: to the window that has the keyboard.
    void Press(const QKeySequence& key) {
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_EQ(window, form->windowHandle()) << "the keyboard is in " << Who(window) << ", "
                                                << Who(QApplication::focusWidget());
        QTest::keyClick(window, key[0].key(), key[0].keyboardModifiers());
        QApplication::processEvents();
    }
    TLadderGrid& LadderGrid() { return *Parts(*form).TabSheet2()->findChild<TLadderGrid*>("LadderGrid"); }
    TLadderEditForm& Diagram() { return *Ladder().GetActiveEditor(); }
    void ClickLadderCell(int line, int row, int col) {
        const LControl* cell = Diagram().Editor().GetLine(line)->At(row, col);
        ASSERT_TRUE(cell && cell->Picture);
        Diagram().ScrollToControl(cell);
        QTest::mouseClick(Diagram().viewport(), Qt::LeftButton, {}, Diagram().ClientRectOf(*cell->Picture).center());
    }
    void ClickGridRow(QTableWidget& grid, const std::string& name) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (grid.item(r, 0)->text().toStdString() != name) continue;
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(r, 1)).center());
            return;
        }
        ADD_FAILURE() << "no row " << name;
    }
    void ShowProjectManager(QWidget* page) {
        if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
        Parts(*form).PageControl1()->setCurrentWidget(page);
    }
    TFifSynEdit* CodeEditor() { return Code().GetActiveEditor(); }

    QTimer buildWatch;
    bool buildShown = false;
    int builds = 0, opens = 0;
};

// A dialog of a child window, as the user comes to it.
struct DialogCase {
    const char* name;
    qelmo::Window window;
    // Puts the keyboard where the user has it and opens the dialog (which
    // the script answers); returns the widget that is to have the keyboard back.
    std::function<QWidget*()> open;
};

// A key of the main window, and the check that it did its work.
struct KeyCase {
    const char* name;
    QKeySequence key;
    std::function<void()> done;
};

TEST_F(MainKeys, EveryKeyWorksRightAfterEveryDialog) {
    const auto pickFirst = [](QDialog& d) {
        if (auto* name = dynamic_cast<TLadderName*>(&d)) {
            name->sgDef->setCurrentCell(std::min(1, name->sgDef->rowCount() - 1), 0);
            name->btnClose->click();
            return name->result();
        }
        return int(kAnswerCancel);
    };
    const DialogCase dialogsOfWindows[] = {
        {"the naming dialog after key 1", qelmo::Window::Ladder,
         [&]() -> QWidget* {
             dialogs.onExec = pickFirst;
             ClickLadderCell(0, 0, 1);
             Press(Qt::Key_1);
             EXPECT_EQ(dialogs.execs.back(), "LadderName");
             return &Diagram();
         }},
        {"the naming dialog from the ladder grid", qelmo::Window::Ladder,
         [&]() -> QWidget* {
             dialogs.onExec = pickFirst;
             ShowProjectManager(Parts(*form).TabSheet2());
             ClickLadderCell(0, 0, 1);
             ClickGridRow(LadderGrid(), "Name");
             EXPECT_EQ(dialogs.execs.back(), "LadderName");
             return &LadderGrid();
         }},
        {"the question of key -", qelmo::Window::Ladder,
         [&]() -> QWidget* {
             boxes.answers = {kAnswerCancel};
             ClickLadderCell(1, 0, 1);
             Press(Qt::Key_Minus);
             EXPECT_EQ(boxes.shown.size(), 1u);
             return &Diagram();
         }},
        {"the define picker of the screen grid", qelmo::Window::Screen,
         [&]() -> QWidget* {
             dialogs.onExec = nullptr;
             ShowProjectManager(Parts(*form).TabSheet1());
             form->Screen().ActivateTab(0);
             FCommand& shown = Field(3);
             EXPECT_EQ(shown.Type, "WRITEVAR");
             QTest::mouseClick(Page().LabelOf(&shown), Qt::LeftButton, {}, QPoint(3, 3));
             ClickGrid("SOURCE");
             EXPECT_EQ(dialogs.execs.back(), "LadderName");
             return &Grid();
         }},
        {"the refusal of a screen's value", qelmo::Window::Screen,
         [&]() -> QWidget* {
             ShowProjectManager(Parts(*form).TabSheet1());
             TypeScreenValue("F1_GO", "0");
             EXPECT_EQ(boxes.shown.size(), 1u);
             return &Grid();
         }},
        {"the HMI definition", qelmo::Window::Screen,
         [&]() -> QWidget* {
             dialogs.onExec = nullptr;
             ShowProjectManager(Parts(*form).TabSheet3());
             DoubleClick("IHM");
             EXPECT_EQ(dialogs.execs.back(), "DefIHMForm");
             return Parts(*form).ProjectTreeView();
         }},
        {"Goto Line", qelmo::Window::Code,
         [&]() -> QWidget* {
             dialogs.onExec = [](QDialog& d) {
                 auto* go = dynamic_cast<TGotoLineForm*>(&d);
                 if (!go) return int(kAnswerCancel);
                 QTest::keyClicks(go->edLineNo, "3");
                 go->Button1->click();
                 return go->result();
             };
             CodeEditor()->setFocus();
             Press(QKeySequence("Ctrl+G"));
             EXPECT_EQ(CodeEditor()->CaretY(), 3);
             return CodeEditor();
         }},
        {"Find, closed with Esc", qelmo::Window::Code,
         [&]() -> QWidget* {
             CodeEditor()->setFocus();
             Press(QKeySequence("Ctrl+F"));
             TSearchAndReplaceForm* find = nullptr;
             EXPECT_TRUE(QTest::qWaitFor([&] {
                 find = qobject_cast<TSearchAndReplaceForm*>(QApplication::activeWindow());
                 return find != nullptr;
             })) << "the Find dialog does not take the keyboard";
             if (find) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             EXPECT_FALSE(find && find->isVisible());
             return CodeEditor();
         }},
    };
    // What a key finds before it is pressed.
    Document* document = nullptr;
    std::string file, before;
    int buildsBefore = 0, opensBefore = 0;
    bool managerShown = false;
    const auto written = [&] {
        EXPECT_FALSE(document->IsModified());
        EXPECT_NE(Read(file), before) << file << " is not written";
    };
    const KeyCase keys[] = {
        {"Save", QKeySequence("Ctrl+S"), written},
        {"Save All", QKeySequence("Ctrl+Shift+S"), written},
        {"Open", QKeySequence("Ctrl+O"), [&] { EXPECT_EQ(opens, opensBefore + 1); }},
        {"Build", QKeySequence("F9"),
         [&] {
             EXPECT_TRUE(QTest::qWaitFor([&] { return builds == buildsBefore + 1 && !buildShown; }, 60000))
                 << "no build";
         }},
        {"Project Manager", QKeySequence("F11"),
         [&] { EXPECT_NE(Parts(*form).PageControl1()->isVisible(), managerShown); }},
    };
    for (const DialogCase& d : dialogsOfWindows) {
        for (const KeyCase& k : keys) {
            SCOPED_TRACE(std::string(k.name) + " after " + d.name);
            form->SelectWindow(d.window);
            if (d.window == qelmo::Window::Code) Code().OpenFile(bottler + "/Bottler.qv");
            // A change of the document in front, for the saves to write.
            const Changed changed =
                Change(d.window == qelmo::Window::Ladder ? Kind::Diagram
                       : d.window == qelmo::Window::Screen ? Kind::ScreenSet : Kind::CodePage);
            document = DocumentOf(changed);
            ASSERT_NE(document, nullptr);
            ASSERT_TRUE(document->IsModified());
            file = changed.file;
            before = Read(file);
            boxes.Clear();
            QWidget* holder = d.open();
            dialogs.onExec = nullptr;
            // The window system hands the keyboard over in its own time.
            (void)QTest::qWaitFor([&] {
                return QGuiApplication::focusWindow() == form->windowHandle() && QApplication::focusWidget() == holder;
            });
            EXPECT_EQ(QGuiApplication::focusWindow(), form->windowHandle())
                << "the keyboard is in " << Who(QGuiApplication::focusWindow());
            EXPECT_EQ(QApplication::focusWidget(), holder) << "the keyboard is in " << Who(QApplication::focusWidget());

            buildsBefore = builds;
            opensBefore = opens;
            managerShown = Parts(*form).PageControl1()->isVisible();
            boxes.Clear();
            boxes.answers = {kAnswerYes};
            Press(k.key);
            k.done();
            if (&d == &dialogsOfWindows[0] && &k == &keys[0]) Shot(*form, "keys_saved_after_naming.png");
            if (document->IsModified()) {
                // Left unsaved (by a key that does not save): saved now, for the next case.
                boxes.answers = {kAnswerYes};
                form->Action(MenuItem::SaveAll)->trigger();
            }
            // A case that left the keyboard nowhere does not spoil the next.
            if (QGuiApplication::focusWindow() != form->windowHandle()) {
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            }
        }
    }
}

// A dialog left open while the user went back to the main window leaves
// the keyboard where the user put it when it closes.
TEST_F(MainKeys, ADialogClosedWhileTheUserWorksElsewhereLeavesTheKeyboardThere) {
    form->SelectWindow(qelmo::Window::Code);
    Code().OpenFile(bottler + "/Bottler.qv");
    CodeEditor()->setFocus();
    QDialog left(form.get());
    left.setObjectName("LeftOpen");
    left.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&left));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTreeWidget* tree = Parts(*form).ProjectTreeView();
    ShowProjectManager(Parts(*form).TabSheet3());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), tree);
    left.hide();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), tree) << "the keyboard is in " << Who(QApplication::focusWidget());
    EXPECT_EQ(QGuiApplication::focusWindow(), form->windowHandle());
}

}  // namespace
}  // namespace closing_test
}  // namespace qelmo

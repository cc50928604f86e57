// Every command of the main window's menus, tool bar and palettes, driven
// through its item or button: each enabled one does its work, checked on the
// files, the editors, the windows or the services it reaches; each whose
// work is not built yet is disabled. The build and the monitor are recording
// stand-ins here (their own tests drive them for real); the Ladder and Screen
// windows are the shipped ones.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/editor/forms/quicksearchform.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/editor/forms/quicksearchform.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/editor/forms/gotolineform.h"
#include "qelmo/editor/forms/pagesetupdlg.h"
#include "qelmo/editor/forms/printpreviewdlg.h"
#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/hmi/forms/screeneditform.h"
#include "qelmo/hmi/forms/screenform.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/screenfieldkinds.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/forms/projectoptionsform.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/recordingservices.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using testing_support::Named;

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::RecordingBuild;
using testing_support::RecordingMonitor;
using testing_support::WithStubOpener;
using testing_support::ScriptedMessageBoxes;
using Log = std::vector<std::string>;

// Drives the main window through its items and buttons and checks what each command did. The
// fixture builds a window for each test, with scripted dialogs and boxes and with services that
// write their calls to `log`. `DrivenRows` pairs command names with a check; one test walks the
// whole table on a single window, so later rows build on the files, pages and bookmarks that
// earlier ones left. Other tests run single rows through `RowOf`, compare the table with the
// command table, or look at handles, layout and hints.
class Commands : public testing::Test {
public:
    // An ASSERT that fails here ends the set-up, and the test body is then not run. Both recording
    // services get the same `log`, so a check sees their calls in one sequence.
    void SetUp() override {
        MainFormSetup setup = testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes);
        setup.build = std::make_unique<RecordingBuild>(log, config.tempFolder() + "/");
        setup.monitor = std::make_unique<RecordingMonitor>(log);
        form = std::make_unique<TMainForm>(std::move(setup));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Boxes shown while the window started are dropped, so that a test compares only those its
        // own commands raise.
        boxes.Clear();
    }
    // The text goes to disk as given, with its line breaks spelled out by the caller.
    // `config.root` is joined without a separator, so it has to end with one. A failed write is
    // reported, but the path is still returned and the test goes on.
    std::string File(const std::string& name, const std::string& text) {
        std::string error;
        EXPECT_TRUE(platform::text::writeFileAtomic(config.root + name, text, error)) << error;
        return config.root + name;
    }
    std::string Read(const std::string& name) { return testsupport::read_file(config.root + name); }
    TTextEditForm& Code() { return *Parts(*form).TextEditForm(); }
    // Dereferences the active page's editor, so a page has to be open before this is called. The
    // reference belongs to whichever page is active at that moment; a later `Open` makes another
    // page the active one.
    TFifSynEdit& Editor() { return *Code().GetActiveEditor(); }
    // Opens a file of the test's folder in the Code window.
    TFifSynEdit& Open(const std::string& name, const std::string& text) {
        Code().OpenFile(File(name, text), -1);
        return Editor();
    }
    std::string ActiveFile() { return Code().GetFileName(Code().ActivePageIndex()); }
    // A screen set of the shipped LCD model opened in the Screen window, its
    // page emptied of fields.
    TScreenEditForm& Screen() {
        // The set is written anew on each call, so fields that an earlier check added or saved do
        // not reach the next one.
        const std::string set = File("Panel.qfm", "[BEGIN]\r\n\t[IHM_CONF]\r\n\t\t{IHM_HARDWARE} = \"QV520\"\r\n"
                                                  "\t\t{IHM_MODEL} = \"LCD\"\r\n\t\t{IHM_LINES} = \"4\"\r\n"
                                                  "\t\t{IHM_COLUMNS} = \"40\"\r\n\t\t{IHM_PXLINES} = \"54\"\r\n"
                                                  "\t\t{IHM_PXCOLUMNS} = \"410\"\r\n\t[/IHM_CONF]\r\n"
                                                  "\t[SCREEN_0]\r\n\t\t[FIELD_0]\r\n\t\t[/FIELD_0]\r\n"
                                                  "\t[/SCREEN_0]\r\n[END]\r\n");
        form->Screen().OpenFile(set);
        TScreenEditForm* page = static_cast<TScreenForm*>(form->Screen().Widget())->GetActiveScreenEditor();
        EXPECT_NE(page, nullptr);
        ScreenPage& model = page->Page();
        // Fields go from the back until one is left. That one stays at index 0, which is why the
        // checks find the first field they place at index 1 and expect a count of 2 after adding
        // one.
        while (model.FieldCount() > 1) {
            model.SelectField(model.Fields().back().get());
            model.DeleteSelected();
        }
        page->Sync();
        return *page;
    }
    // The command's item, or its button when it has no item. An item that is
    // hidden until the window shows it (a tool, a recent file) is shown for it.
    // The Edit menu opens first, as a user's click on an item opens its menu:
    // the items there follow what the window in front has work for.
    void Trigger(const std::string& name) {
        emit form->Menu(MenuId::Edit)->aboutToShow();
        // A name that is no tool button's is taken to be a menu item's, so the caller passes the
        // bare name for both kinds.
        if (!FindToolButtonCommand(name)) {
            QAction* a = Named<QAction>(*form, name);
            const bool hidden = !a->isVisible();
            a->setVisible(true);
            // An ASSERT returns from this function only: a disabled command is reported, yet the
            // check that called `Trigger` goes on and may report its missing effect as well.
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
            if (hidden) a->setVisible(false);
        } else {
            QToolButton* b = Named<QToolButton>(*form, name);
            ASSERT_TRUE(b->isEnabled()) << name;
            b->click();
        }
        // Events posted by the command are delivered here, so the check that follows sees their
        // result too and not only what happened inside the click.
        QApplication::processEvents();
    }
    QWidget* ActiveChild() {
        // Null when no child window is active; the checks only compare the pointer.
        QMdiSubWindow* sub = Parts(*form).MDIClient()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    Log log;
    // The last member, so it is destroyed first, while the folder, dialogs, boxes and log that its
    // set-up was built from still exist.
    std::unique_ptr<TMainForm> form;
};

// One row: the commands that share a check, and the check, which drives each
// of them through `Trigger` and looks at what it did.
struct Row {
    std::vector<std::string> names;
    // Called once for each name with that name, so one check can serve several commands and still
    // choose its expectation by name.
    std::function<void(Commands&, const std::string&)> check;
};

// Both ends are included and `tail` follows the number: `Numbered("Tool", 1, 10, "1")` gives
// "Tool11", "Tool21" and so on to "Tool101". With `from` above `to` the list is empty.
std::vector<std::string> Numbered(const std::string& stem, int from, int to, const std::string& tail = "") {
    std::vector<std::string> names;
    for (int n = from; n <= to; ++n) names.push_back(stem + std::to_string(n) + tail);
    return names;
}

// The check of a command that reaches a service: the one call it makes.
std::function<void(Commands&, const std::string&)> Reaches(std::string call) {
    // `call` is captured by copy, because the returned function is kept in the table long after
    // this one has ended. The log is emptied first and then compared as a whole, so an extra call
    // fails the check just as a missing one does.
    return [call](Commands& t, const std::string& name) {
        t.log.clear();
        t.Trigger(name);
        EXPECT_EQ(t.log, Log{call});
    };
}

// Triggers a command whose modal dialog `answer` fills in and answers.
void TriggerWithDialog(Commands& t, const std::string& name, std::function<int(QDialog&)> answer) {
    // The answer runs while `Trigger` is inside the modal dialog. It is taken away afterwards,
    // because it often holds references to the caller's locals, which a later dialog would find
    // gone.
    t.dialogs.onExec = std::move(answer);
    t.Trigger(name);
    t.dialogs.onExec = nullptr;
}

// The naming dialog confirming `name`.
std::function<int(QDialog&)> NamedNewFile(const std::string& name) {
    return [name](QDialog& d) {
        // Casting to a reference throws `std::bad_cast` when some other dialog opens, so a wrong
        // dialog cannot pass for the naming one. The result is read after the click, so a name the
        // dialog does not accept is not reported as accepted.
        auto& dialog = dynamic_cast<TNewFile&>(d);
        dialog.Edit_FileName->setText(QString::fromStdString(name));
        dialog.Button_Create->click();
        return dialog.result();
    };
}

// The project tree's node of that text, selected as a right click selects
// it, with the pop-up prepared for it.
void PopUpOn(Commands& t, const std::string& text) {
    // The search goes through all levels and wants the exact text, and exactly one node may match.
    // If not, the ASSERT leaves this helper only, and the caller goes on with whatever node was
    // selected before.
    QList<QTreeWidgetItem*> items =
        Parts(*t.form).ProjectTreeView()->findItems(QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    Parts(*t.form).ProjectTreeView()->setCurrentItem(items[0]);
    testing_support::PrepareProjectPopup(*t.form);
}

int EntryNamed(Commands& t, const std::string& fileName) {
    // Compares only the last part of each path and returns the first match, or -1. The rows
    // therefore give their files names that differ from one another, mostly by using the command's
    // own name.
    for (int i = 0; i < t.form->ProjectModel()->EntryCount(); ++i)
        if (fs::path(t.form->ProjectModel()->GetFileName(i)).filename() == fileName) return i;
    return -1;
}

// The commands in the order they are driven on one main window.
const std::vector<Row>& DrivenRows() {
    // Built on the first call and shared by the tests. The checks keep nothing between calls: what
    // they need is in the `Commands` they are given, so the table can serve a new window each
    // time. The order of the rows is part of the test, and a moved row may lose the file or page
    // it relies on.
    static const std::vector<Row> rows = {
        // ---- File ----
        {{"Open1", "OpenButton"},
         [](Commands& t, const std::string& name) {
             const std::string file = t.File("opened.qv", "x\r\n");
             t.dialogs.openChoices = {{file}};
             t.Trigger(name);
             EXPECT_EQ(t.ActiveFile(), file);
         }},
        {{"SpeedButton3"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             QMenu* recents = t.form->Menu(MenuId::RecentsPopup);
             EXPECT_TRUE(recents->isVisible());
             // An open pop-up takes the mouse and keyboard input of the application, so it is
             // closed before the next row.
             recents->hide();
         }},
        {{"Reload1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("reload.qv", "old\r\n");
             // The file changes on disk behind the open page. The queued Yes answers the question
             // that Reload asks, and the same editor `e` must then hold the new text.
             t.File("reload.qv", "new\r\n");
             t.boxes.answers = {kAnswerYes};
             t.Trigger(name);
             EXPECT_EQ(e.Text(), "new\r\n");
         }},
        {{"Save1", "SaveButton"},
         [](Commands& t, const std::string& name) {
             // The command's name goes into the file name, so the menu item and the button each
             // work on a page and a file of their own.
             TFifSynEdit& e = t.Open(name + ".qv", "a\r\n");
             e.SetText("saved\r\n");
             t.Trigger(name);
             EXPECT_EQ(t.Read(name + ".qv"), "saved\r\n");
             EXPECT_FALSE(e.Modified());
         }},
        {{"SaveAll1", "SaveAllButton"},
         [](Commands& t, const std::string& name) {
             // Two changed pages are needed: with one, a command that saves only the active page
             // would pass as well.
             t.Open(name + "1.qv", "").SetText("one\r\n");
             t.Open(name + "2.qv", "").SetText("two\r\n");
             t.Trigger(name);
             EXPECT_EQ(t.Read(name + "1.qv"), "one\r\n");
             EXPECT_EQ(t.Read(name + "2.qv"), "two\r\n");
         }},
        {{"SaveAs1"},
         [](Commands& t, const std::string& name) {
             t.Open("first.qv", "body\r\n");
             t.dialogs.saveNames = {t.config.root + "second.qv"};
             t.Trigger(name);
             EXPECT_EQ(t.Read("second.qv"), "body\r\n");
             EXPECT_EQ(t.ActiveFile(), t.config.root + "second.qv");
         }},
        {{"SaveProject1"},
         [](Commands& t, const std::string& name) {
             // No earlier row has given the project a file, so "Plant.qpj" can appear only if the
             // command asks for a name and uses the scripted one.
             t.dialogs.saveNames = {t.config.root + "Plant.qpj"};
             t.Trigger(name);
             EXPECT_TRUE(fs::exists(t.config.root + "Plant.qpj"));
         }},
        {{"SaveProjectAs1"},
         [](Commands& t, const std::string& name) {
             t.dialogs.saveNames = {t.config.root + "Other.qpj"};
             t.Trigger(name);
             EXPECT_TRUE(fs::exists(t.config.root + "Other.qpj"));
             // Writing the file is not enough; the project has to go on under the new name, so
             // that a later save goes there.
             EXPECT_EQ(t.form->ProjectModel()->FileName, t.config.root + "Other.qpj");
         }},
        {{"Print1", "PrintButton"},
         [](Commands& t, const std::string& name) {
             t.Open("print.qv", "STATE 0:\r\n");
             const std::string pdf = t.config.root + name + ".pdf";
             // Sends the output to a PDF file in place of a printer. `pdf` is captured by copy
             // because `onPrint` is not reset here and outlives this check.
             t.dialogs.onPrint = [pdf](TSourcePrint& print) {
                 print.Printer().setOutputFormat(QPrinter::PdfFormat);
                 print.Printer().setOutputFileName(QString::fromStdString(pdf));
                 return true;
             };
             t.Trigger(name);
             // `fs::file_size` throws for a missing file, so a missing one is counted as size 0
             // and shows up as a plain failed comparison.
             EXPECT_GT(fs::exists(pdf) ? fs::file_size(pdf) : 0, 0u);
         }},
        {{"PrintPreview1"},
         [](Commands& t, const std::string& name) {
             t.Open("preview.qv", "STATE 0:\r\n");
             int pages = 0;
             t.dialogs.onExec = [&pages](QDialog& d) {
                 auto& preview = dynamic_cast<TTestPrintPreviewDlg&>(d);
                 // The answer stands in for the dialog's modal run, so `FormShow` is called by
                 // hand before the pages of the preview are counted.
                 preview.FormShow();
                 pages = preview.SynEditPrintPreview->PageCount();
                 return int(kAnswerCancel);
             };
             t.Trigger(name);
             // The answer holds a reference to the local `pages`, so it must be gone before this
             // check returns.
             t.dialogs.onExec = nullptr;
             EXPECT_EQ(t.dialogs.execs.back(), "TestPrintPreviewDlg");
             EXPECT_EQ(pages, 1);
         }},
        {{"PrintSetup1"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             EXPECT_EQ(t.dialogs.prints.back(), "printer setup");
         }},
        {{"PageSetup1"},
         [](Commands& t, const std::string& name) {
             t.dialogs.onExec = [](QDialog& d) {
                 // `at` throws when there is no field for that margin, where `[]` on a map would
                 // add an empty one. The value is then read from the Code window's print settings,
                 // which shows that OK carried it out of the dialog.
                 dynamic_cast<TPageSetupDlg1&>(d).MarginEdits.at(MarginField::Left)->setText("30");
                 return int(kAnswerOk);
             };
             t.Trigger(name);
             t.dialogs.onExec = nullptr;
             EXPECT_EQ(t.Code().Commands().SynEditPrint1().Settings.Margins.Get(MarginField::Left), 30);
         }},
        {{"Close1"},
         [](Commands& t, const std::string& name) {
             t.Open("close.qv", "c\r\n");
             // Rows above leave their pages open, so the count is compared with the one just
             // before the command and not with a fixed number.
             const int pages = t.Code().PageCount();
             t.Trigger(name);
             EXPECT_EQ(t.Code().PageCount(), pages - 1);
         }},
        {{"CloseAll1"},
         [](Commands& t, const std::string& name) {
             t.Open("closeall.qv", "c\r\n");
             t.Trigger(name);
             EXPECT_EQ(t.Code().PageCount(), 0);
         }},
        // The recent items reopen what their caption names (the reopened file moves to the top).
        {[] {
             std::vector<std::string> names = Numbered("reopenfile", 1, 8);
             for (const std::string& n : Numbered("Ereopenfile", 1, 8)) names.push_back(n);
             return names;
         }(),
         [](Commands& t, const std::string& name) {
             // Only the first of the sixteen names fills the list. The files are added as recent1
             // to recent8, so recent8 ends up at the top and recent1 in item 8.
             if (name == "reopenfile1")
                 for (int n = 1; n <= 8; ++n) t.form->AddRecentFile(t.File("recent" + std::to_string(n) + ".qv", ""));
             // The caption is read just before the trigger, because each reopening changes the
             // order: "reopenfile2" opens recent7, which then stands above recent8. The caption is
             // compared with a full path, so the folder's path must be short enough for
             // `ShortenPath` to leave these names uncut at 50 characters.
             const std::string file = Named<QAction>(*t.form, name)->text().toStdString();
             t.Trigger(name);
             EXPECT_EQ(t.ActiveFile(), file);
         }},
        {[] {
             std::vector<std::string> names = Numbered("reopenproj", 1, 8);
             for (const std::string& n : Numbered("Ereopenproj", 1, 8)) names.push_back(n);
             return names;
         }(),
         [](Commands& t, const std::string& name) {
             // These project files are not created, so each item ends in the error box, which
             // names the file without its folder. That is enough to show which entry the item
             // tried to open, and it leaves the current project out of the matter.
             if (name == "reopenproj1")
                 for (int n = 1; n <= 8; ++n) t.form->AddRecentProject(t.config.root + "gone" + std::to_string(n) + ".qpj");
             const std::string project = Named<QAction>(*t.form, name)->text().toStdString();
             t.boxes.Clear();
             t.Trigger(name);
             EXPECT_EQ(t.boxes.Lines(), std::vector<std::string>{"Open Project Error|Error opening " +
                                                                 platform::path::fileName(project) + "."});
         }},
        {{"OpenProject1"},
         [](Commands& t, const std::string& name) {
             // The file that the project's entry names is written before the project is opened.
             // The project stays open for the rows below: they add files to it, and the
             // information row expects its name.
             t.File("Main.qv", "STATE 0:\r\n");
             const std::string project = t.File("Open.qpj", "[Qelmo Project 2.0]\r\n1\r\nT00000000000000 3Main.qv\r\n-1\r\n");
             t.dialogs.openChoices = {{project}};
             t.Trigger(name);
             EXPECT_TRUE(t.form->ProjectModel()->ProjectOpen);
             EXPECT_EQ(t.form->ProjectModel()->FileName, project);
         }},
        // ---- Edit ----
        {{"Undo1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("undo.qv", "before\r\n");
             e.SelectAllText();
             // Replacing a selection is an edit like typing, which gives Undo one step to take
             // back. The redo row after this one depends on that step and on this page still being
             // the active one.
             e.replaceSelectedText("after");
             t.Trigger(name);
             EXPECT_EQ(e.Text(), "before\r\n");
         }},
        {{"Redo1"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             EXPECT_EQ(t.Editor().Text(), "after");
         }},
        {{"Copy1", "CopyButton"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open(name + ".qv", "copied\r\n");
             // Positions are column and line, counted from 1, with the end column left out:
             // columns 1 to 7 cover the six letters of "copied".
             e.SetBlock({1, 1}, {7, 1});
             // Emptied first, so that text left by an earlier row cannot be taken for the result
             // of this copy.
             QApplication::clipboard()->clear();
             t.Trigger(name);
             EXPECT_EQ(QApplication::clipboard()->text(), "copied");
         }},
        {{"Cut1", "CutButton"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open(name + ".qv", "abcdef");
             // Columns 1 to 4 take "abc" and leave "def". Both the text and the clipboard are
             // checked, since a plain delete would change the text in the same way.
             e.SetBlock({1, 1}, {4, 1});
             t.Trigger(name);
             EXPECT_EQ(e.Text(), "def");
             EXPECT_EQ(QApplication::clipboard()->text(), "abc");
         }},
        {{"Paste1", "PasteButton"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open(name + ".qv", "");
             QApplication::clipboard()->setText("pasted");
             t.Trigger(name);
             EXPECT_EQ(e.Text(), "pasted");
         }},
        {{"SelectAll1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("all.qv", "one\r\ntwo");
             t.Trigger(name);
             EXPECT_EQ(e.SelText(), "one\r\ntwo");
         }},
        {{"GotoLine1"},
         [](Commands& t, const std::string& name) {
             // A file that ends with a line break has as many lines as breaks:
             // line 4 is no line of it.
             TFifSynEdit& e = t.Open("goto.qv", "1\r\n2\r\n3\r\n");
             QString range;
             TriggerWithDialog(t, name, [&range, &t](QDialog& d) {
                 auto& g = dynamic_cast<TGotoLineForm&>(d);
                 range = g.lbLineInterval->text();
                 t.boxes.answers.push_back(kAnswerOk);
                 g.edLineNo->setText("4");
                 g.Button1->click();
                 EXPECT_NE(d.result(), 1);
                 g.edLineNo->setText("3");
                 g.Button1->click();
                 return d.result();
             });
             EXPECT_EQ(range, "(1 - 3):");
             EXPECT_EQ(t.boxes.Lines().back(), "Invalid Line Number!");
             EXPECT_EQ(e.CaretY(), 3);
         }},
        {{"PlaceBookmark1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("marks.qv", "a\r\nb\r\nc\r\n");
             e.SetCaretXY({1, 2});
             t.Trigger(name);
             int x = 0, y = 0;
             EXPECT_TRUE(e.GetBookMark(1, x, y));
             EXPECT_EQ(y, 2);
         }},
        {{"GoToNextBookmark1"},
         [](Commands& t, const std::string& name) {
             t.Editor().SetCaretXY({1, 3});
             t.Trigger(name);
             EXPECT_EQ(t.Editor().CaretY(), 2);
         }},
        {Numbered("SetBookmark", 0, 9),
         [](Commands& t, const std::string& name) {
             const int n = name.back() - '0';
             t.Editor().SetCaretXY({1, 3});
             t.Trigger(name);
             int x = 0, y = 0;
             EXPECT_TRUE(t.Editor().GetBookMark(n, x, y));
             EXPECT_EQ(y, 3);
         }},
        {Numbered("GoToBookmark", 0, 9),
         [](Commands& t, const std::string& name) {
             t.Editor().SetCaretXY({1, 1});
             t.Trigger(name);
             EXPECT_EQ(t.Editor().CaretY(), 3);
         }},
        {{"ClearBookmarks1"},
         [](Commands& t, const std::string& name) {
             // Earlier boxes are dropped so that the comparison sees the question of this command
             // alone. The queued Yes is needed, since the marks go only once it is confirmed.
             t.boxes.Clear();
             t.boxes.answers = {kAnswerYes};
             t.Trigger(name);
             EXPECT_EQ(t.boxes.Lines(), std::vector<std::string>{"Clear Bookmarks|Are you sure?"});
             for (int n = 0; n < 10; ++n) {
                 int x = 0, y = 0;
                 EXPECT_FALSE(t.Editor().GetBookMark(n, x, y)) << n;
             }
         }},
        {{"FileInformation1"},
         [](Commands& t, const std::string& name) {
             // The lines the file holds, a final line break ending the last one.
             const std::pair<const char*, const char*> files[] = {
                 {"a\r\nb", "2"}, {"a\r\nb\r\n", "2"}, {"a\r\nb\r\n\r\n", "3"}, {"\r\n", "1"}};
             int n = 0;
             for (const auto& [text, lines] : files) {
                 // Each text gets a file of its own, "info1.qv" to "info4.qv", so no page is
                 // reused. The third text shows the rule best: its last break ends an empty third
                 // line, which makes 3 lines and not 4.
                 t.Open("info" + std::to_string(++n) + ".qv", text);
                 std::string shown;
                 t.dialogs.onExec = [&](QDialog& d) {
                     auto& info = dynamic_cast<TFileInfoForm&>(d);
                     shown = platform::fromQString(info.LinesLabel->text() + "|" + info.HiliteLabel->text());
                     return 1;
                 };
                 t.Trigger(name);
                 t.dialogs.onExec = nullptr;
                 EXPECT_EQ(shown, std::string(lines) + "|" + LanguageDisplayName(hlQV)) << text;
             }
         }},
        {{"Find1", "NewFindTextButton", "Replace1", "ReplaceTextButton"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("find.qv", "alpha beta\r\n");
             // Offsets count from 0 with the end left out: 6 to 10 is "beta" in "alpha beta".
             e.SelectRange(6, 10);
             t.Trigger(name);
             TSearchAndReplaceForm& f = *Parts(*t.form).SearchAndReplaceForm();
             EXPECT_TRUE(f.isVisible());
             EXPECT_EQ(f.searchEdit->text(), "beta") << "the selection is the text to find";
             // True only for the two names that begin with "Replace". The same dialog serves both
             // commands, and the replace field tells them apart.
             EXPECT_EQ(f.replaceEdit->isVisible(), name.find("Replace") == 0);
             // The dialog is shared by the whole window, so it is put back before the next command
             // opens it.
             f.ResetForm();
         }},
        {{"FindAgain1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("again.qv", "beta\r\nbeta\r\n");
             // "beta" searched once in the dialog, which is closed again.
             e.SelectRange(0, 0);
             // The search has to be made in the dialog first, because Find Again repeats the last
             // one. The empty selection set before it keeps the dialog from taking its text from
             // the page.
             t.Trigger("Find1");
             TSearchAndReplaceForm& search = *Parts(*t.form).SearchAndReplaceForm();
             search.searchEdit->setText("beta");
             search.searchNextButton->click();
             search.closeButton->click();
             e.SelectRange(2, 2);
             t.Trigger(name);
             EXPECT_FALSE(Parts(*t.form).SearchAndReplaceForm()->isVisible());
             EXPECT_EQ(e.BlockBegin(), (TextPos{1, 2}));
         }},
        {{"QuickFunctionSearch1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("quick.qv", "x = $dig\r\n");
             // "x = $dig" has 8 characters, so column 9 is just behind the last one, where the
             // user would be typing the name.
             e.SetCaretXY({9, 1});
             t.dialogs.onExec = [](QDialog& d) {
                 auto& q = dynamic_cast<TQuickSearchForm&>(d);
                 q.show();
                 // The hint file is ticked before a row is chosen, since the row is taken from the
                 // list that the ticked files offer.
                 q.HintCheckListBox->item(0)->setCheckState(Qt::Checked);  // the functions' hint file
                 q.MainListBox->setCurrentRow(0);
                 q.hide();
                 return 1;
             };
             t.Trigger(name);
             t.dialogs.onExec = nullptr;
             // The chosen name takes the place of the "$dig" already typed instead of being put
             // behind it, and the opening bracket comes with it.
             EXPECT_EQ(e.LineText(1), "x = $digin(");
             EXPECT_TRUE(t.Code().CodeHintListBox()->isVisible()) << "the chosen function's hint";
             t.Code().HideHintList();
         }},
        {{"Upper1", "Lower1", "Invert1"},
         [](Commands& t, const std::string& name) {
             // One small and one capital letter are enough to tell the three commands apart: the
             // results are "AB", "ab" and "Ab", and none of them equals the start text.
             TFifSynEdit& e = t.Open(name + ".qv", "aB");
             e.SelectAllText();
             t.Trigger(name);
             EXPECT_EQ(e.Text(), name == "Upper1" ? "AB" : name == "Lower1" ? "ab" : "Ab");
         }},
        {{"CommentCode1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("comment.qv", "x = 1\r\n");
             // Nothing is selected, so the command works on the line of the caret.
             t.Trigger(name);
             EXPECT_EQ(e.Text(), "//x = 1\r\n");
         }},
        {{"ShiftRight1", "ShiftLeft1"},
         [](Commands& t, const std::string& name) {
             // The line begins with one tab, so a shift in either direction has something to
             // change: two tabs after the one, none after the other.
             TFifSynEdit& e = t.Open(name + ".qv", "\tx\r\n");
             t.Trigger(name);
             EXPECT_EQ(e.Text(), name == "ShiftRight1" ? "\t\tx\r\n" : "x\r\n");
         }},
        // ---- View and the panels' buttons ----
        // ---- Edit > Screen, on the selected field of the active screen ----
        {{"Delete1", "BringToFront1", "SendToBack1"},
         [](Commands& t, const std::string& name) {
             ScreenPage& page = t.Screen().Page();
             const PixelRect& d = page.Display;
             FCommand& a = page.AddText("A", d.Left + 12, d.Top + 2);
             FCommand& b = page.AddText("B", d.Left + 52, d.Top + 2);
             // With the field that `Screen` leaves at index 0, A is at 1 and B at 2, and a higher
             // index is further in front. A is picked for deleting or bringing to the front and B
             // for sending to the back, so each command has to change the order or the count.
             page.SelectField(name == "SendToBack1" ? &b : &a);
             t.Trigger(name);
             if (name == "Delete1") {
                 ASSERT_EQ(page.FieldCount(), 2);
                 EXPECT_EQ(page.Fields()[1]->Caption, "B");
             } else {
                 EXPECT_EQ(page.Fields()[name == "BringToFront1" ? 2 : 1].get(), name == "BringToFront1" ? &a : &b);
             }
         }},
        // ---- The screen palette: the button down says what a click on the display makes ----
        {{"SBPointer", "SBText", "SBFieldEdit", "SBFieldShow", "SBNotice", "SBProgressBar", "SBPass"},
         [](Commands& t, const std::string& name) {
             TScreenEditForm& page = t.Screen();
             t.Trigger(name);
             // Exactly the pressed button may be down; the other six must have come up by
             // themselves.
             for (const char* other : {"SBPointer", "SBText", "SBFieldEdit", "SBFieldShow", "SBNotice", "SBProgressBar", "SBPass"})
                 EXPECT_EQ(Named<QToolButton>(*t.form, other)->isChecked(), name == other) << other;
             t.dialogs.execs.clear();
             const PixelRect& d = page.Page().Display;
             QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(d.Left + 25, d.Top + 15));
             // Counted right after the click and before the label's editor is dismissed. The count
             // includes the one field the page starts with, so 1 means that nothing new stayed,
             // and only the notice brings it to 2.
             const int fields = page.Page().FieldCount();
             if (name == "SBText") {
                 EXPECT_TRUE(page.NewLabel->isVisible());
                 QTest::keyClick(page.NewLabel, Qt::Key_Escape);
             } else if (name == "SBNotice") {
                 ASSERT_EQ(fields, 2);
                 EXPECT_EQ(page.Page().Fields()[1]->Caption, "STR1");
             } else if (name != "SBPointer") {
                 // The define picker is cancelled: the new field goes again.
                 EXPECT_EQ(t.dialogs.execs, std::vector<std::string>{"LadderName"});
             }
             if (name != "SBNotice") {
                 EXPECT_EQ(fields, 1);
             }
             // Going back to the pointer keeps a later click on the display from placing another
             // field.
             t.form->ToolButton(ButtonId::ScreenPointer)->click();
         }},
        {{"ProjectManager2", "SBPropOnOff"},
         [](Commands& t, const std::string& name) {
             // The state is compared with the one just before, so the check works whichever way
             // the earlier rows left the panel. The two names toggle it twice, which puts it back.
             const bool hidden = Parts(*t.form).ProjInnerPanel()->isHidden();
             t.Trigger(name);
             EXPECT_NE(Parts(*t.form).ProjInnerPanel()->isHidden(), hidden);
         }},
        {{"Toolbar4", "SBToolOnOff"},
         [](Commands& t, const std::string& name) {
             const bool shown = t.form->ToolbarShown();
             t.Trigger(name);
             EXPECT_NE(t.form->ToolbarShown(), shown);
             // Toggled a second time, so the tool bar is shown again for the rows that follow.
             t.Trigger(name);
         }},
        {{"CompilerOutput1", "SBOutputOnOff", "Output1"},
         [](Commands& t, const std::string& name) {
             const bool hidden = Parts(*t.form).OutputPanel()->isHidden();
             // The log is emptied because the change has to be reported exactly once to a service,
             // besides showing on the screen.
             t.log.clear();
             t.Trigger(name);
             EXPECT_NE(Parts(*t.form).OutputPanel()->isHidden(), hidden);
             EXPECT_EQ(t.log, Log{"output panel"});
         }},
        {{"ErrorWarningView1", "RawOutputView1"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             // The two commands choose a view and do not toggle: one of the two widgets is hidden
             // and the other shown, whatever the state before.
             EXPECT_EQ(Parts(*t.form).OutputMemo()->isHidden(), name == "ErrorWarningView1");
             EXPECT_EQ(Parts(*t.form).OutputListView()->isHidden(), name == "RawOutputView1");
         }},
        {{"SpeedButton19"},
         [](Commands& t, const std::string& name) {
             const bool memo = Parts(*t.form).OutputMemo()->isHidden();
             t.log.clear();
             // This button changes between the same two views. Only the memo is compared with its
             // earlier state, and the log must hold the one report of the change.
             t.Trigger(name);
             EXPECT_NE(Parts(*t.form).OutputMemo()->isHidden(), memo);
             EXPECT_EQ(t.log, Log{"output view"});
         }},
        {{"TabBar1", "TabBar2"},
         [](Commands& t, const std::string& name) {
             const bool hidden = Parts(*t.form).MessagePanel()->isHidden();
             t.Trigger(name);
             EXPECT_NE(Parts(*t.form).MessagePanel()->isHidden(), hidden);
         }},
        {{"StatusBar1", "StatusBar2"},
         [](Commands& t, const std::string& name) {
             const bool hidden = t.form->statusBar()->isHidden();
             t.Trigger(name);
             EXPECT_NE(t.form->statusBar()->isHidden(), hidden);
         }},
        {{"CodeWindowSidebar1"},
         [](Commands& t, const std::string& name) {
             const bool hidden = t.Code().SideBarPanel()->isHidden();
             t.Trigger(name);
             EXPECT_NE(t.Code().SideBarPanel()->isHidden(), hidden);
         }},
        {{"LargeIcons1", "LargeIcons2", "SmallIcons1", "SmallIcons2"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             // `rfind` with position 0 asks whether the name begins with "Large". Large icons make
             // the bar 55 high, small ones 50, and the size is set outright, so repeating a
             // command keeps it.
             EXPECT_EQ(Parts(*t.form).ToolbarPanel()->height(), name.rfind("Large", 0) == 0 ? 55 : 50);
         }},
        {{"EditOptions1", "EditOptions2"},
         [](Commands& t, const std::string& name) {
             // The Cut button stands for its whole group here; two names toggle the group twice,
             // so the buttons end as they began.
             const bool hidden = t.form->ToolButton(ButtonId::Cut)->isHidden();
             t.Trigger(name);
             EXPECT_NE(t.form->ToolButton(ButtonId::Cut)->isHidden(), hidden);
         }},
        {{"Toolbar5"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             // This command hides the bar and has no way back of its own, so the state is fixed
             // and not compared with the one before; "Toolbar4" then brings the bar back.
             EXPECT_FALSE(t.form->ToolbarShown());
             t.Trigger("Toolbar4");
         }},
        // ---- Project, Tools: the build and the tools ----
        {{"Compile1", "CompileButton"}, Reaches("compile")},
        {{"Make1", "ReLink1"}, Reaches("make")},
        {{"Build", "BuildButton", "Rebuild1"}, Reaches("rebuild")},
        {{"Run1"}, Reaches("run")},
        {{"Qelmom", "QelmomButton"}, Reaches("download")},
        {[] {
             std::vector<std::string> names = Numbered("Tool", 1, 10, "1");
             return names;
         }(),
         [](Commands& t, const std::string& name) {
             // The name is "Tool", the number and a closing "1", and tags count from 0. "Tool101"
             // has 7 characters, so two are taken from position 4: "10" gives tag 9. "Tool11"
             // gives "1" and tag 0.
             const int tag = std::stoi(name.substr(4, name.size() - 5)) - 1;
             t.log.clear();
             t.Trigger(name);
             EXPECT_EQ(t.log, Log{"tool " + std::to_string(tag)});
         }},
        {{"C1", "Pascal1", "Fortran1", "Java1", "VB1", "Css1", "HTML1", "JavaScript1", "PHP1", "VBScript1", "XML1",
          "AWK1", "Perl1", "Python1", "TclTk1", "FoxPro1", "SQL1", "Asm1", "Ini1", "QV1", "None1"},
         [](Commands& t, const std::string& name) {
             // The language belongs to a page, so one is opened if there is none.
             if (t.Code().PageCount() == 0) t.Open("lang.qv", "x\r\n");
             t.Trigger(name);
             // Four items stand for the group. For a language outside these four, such as "Java1",
             // all of them have to be unchecked, so the old choice must have been released.
             for (const char* other : {"C1", "QV1", "None1", "Pascal1"})
                 EXPECT_EQ(Named<QAction>(*t.form, other)->isChecked(), name == other) << other;
         }},
        {{"Options1", "PresetProjectOptions1"},
         [](Commands& t, const std::string& name) {
             // The dialog opens on the Compilers page; its choice is kept and saved.
             const int clock = t.form->OptionsModel().ClpMHz == 18 ? 9 : 18;
             t.dialogs.onExec = [clock](QDialog& d) {
                 auto& options = dynamic_cast<TOptionsForm&>(d);
                 EXPECT_EQ(options.PageControl1->currentWidget(), options.Pages[OptionsPage::Compilers]);
                 options.ClockButtons[clock == 18 ? 1 : 0]->setChecked(true);
                 options.OKButton->click();
                 return options.result();
             };
             t.Trigger(name);
             t.dialogs.onExec = nullptr;
             EXPECT_EQ(t.form->OptionsModel().ClpMHz, clock);
             // Looks only for the name of the value, which shows that the settings were written to
             // the file; the number itself was checked in the model above.
             EXPECT_NE(testsupport::read_file(t.config.userKey() + "values.reg").find("Clp MHz"), std::string::npos);
         }},
        {{"MonitorStart"}, Reaches("watch list")},
        // ---- Window ----
        {{"Form1", "Ladder1", "Editor1"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             // Tab 0 is the Code window, 1 the Ladder and 2 the Screen; the tests below use the
             // same numbers. Both the tab and the child window in front have to follow the
             // command, as either could change without the other.
             const int tab = name == "Editor1" ? 0 : name == "Ladder1" ? 1 : 2;
             EXPECT_EQ(Parts(*t.form).TabSet1()->currentIndex(), tab);
             QWidget* child = tab == 0 ? &t.Code() : tab == 1 ? t.form->Ladder().Widget() : t.form->Screen().Widget();
             EXPECT_EQ(t.ActiveChild(), child);
         }},
        {{"Switch1"},
         [](Commands& t, const std::string& name) {
             QWidget* before = t.ActiveChild();
             t.Trigger(name);
             EXPECT_NE(t.ActiveChild(), before);
         }},
        {{"Tile1", "Cascade1"},
         [](Commands& t, const std::string& name) {
             t.Trigger(name);
             // A set keeps equal corners once, so three entries mean that three windows stand at
             // three different places.
             std::set<std::pair<int, int>> corners;
             for (QMdiSubWindow* sub : Parts(*t.form).MDIClient()->subWindowList()) {
                 EXPECT_FALSE(sub->isMaximized()) << sub->objectName().toStdString();
                 corners.insert({sub->x(), sub->y()});
             }
             EXPECT_EQ(corners.size(), 3u) << "each window at a place of its own";
         }},
        {{"Left1", "Right1", "tbProjectAlign"},
         [](Commands& t, const std::string& name) {
             const Qt::DockWidgetArea before = t.form->dockWidgetArea(Parts(*t.form).ProjInnerPanel());
             t.Trigger(name);
             const Qt::DockWidgetArea after = t.form->dockWidgetArea(Parts(*t.form).ProjInnerPanel());
             // Left and Right name a fixed side, while this button moves the panel to the other
             // one, so it can only be compared with the side before.
             if (name == "tbProjectAlign") {
                 EXPECT_NE(after, before);
             } else {
                 EXPECT_EQ(after, name == "Left1" ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea);
             }
         }},
        // A file of the project deleted outside the IDE: the tree says so once refreshed.
        {{"tbProjectRefresh", "Refresh1"},
         [](Commands& t, const std::string& name) {
             const std::string file = name + ".qv";
             t.dialogs.openChoices = {{t.File(file, "")}};
             t.Trigger("AddSourceFile1");
             // The node is looked up anew at each use and not kept, because a refresh may build
             // the tree again and delete the old items. Anything but a single match gives null.
             const auto node = [&t, &file] {
                 const auto found =
                     Parts(*t.form).ProjectTreeView()->findItems(QString::fromStdString(file), Qt::MatchRecursive);
                 return found.size() == 1 ? found[0] : nullptr;
             };
             ASSERT_TRUE(node());
             // Checked before the file is deleted too, so the tip seen at the end must come from
             // the refresh and not from the moment the file was added.
             EXPECT_NE(node()->toolTip(0), "The file is missing.");
             fs::remove(t.config.root + file);
             t.Trigger(name);
             ASSERT_TRUE(node());
             EXPECT_EQ(node()->toolTip(0), "The file is missing.");
         }},
        // ---- The project's files ----
        {{"NewSourceFile1", "NewSourceFile2", "tbProjectNew"},
         [](Commands& t, const std::string& name) {
             // The dialog gets the command's name without an extension; the entry is then looked
             // for with ".qv", which the command has to add.
             TriggerWithDialog(t, name, NamedNewFile(name));
             const int entry = EntryNamed(t, name + ".qv");
             ASSERT_GE(entry, 0);
             EXPECT_EQ(t.form->ProjectModel()->GetFileState(entry), '3');
             EXPECT_EQ(t.ActiveFile(), t.form->ProjectModel()->GetFileName(entry));
             EXPECT_FALSE(t.Editor().Modified()) << "untouched: a close drops it unasked";
         }},
        {{"NewLadderFile", "NewLadderSBRFile", "NewScreenFile1"},
         [](Commands& t, const std::string& name) {
             TriggerWithDialog(t, name, NamedNewFile(name));
             const bool screen = name == "NewScreenFile1";
             const int entry = EntryNamed(t, name + (screen ? ".qfm" : ".qld"));
             ASSERT_GE(entry, 0);
             // Only the "SBR" diagram is filed under 'S'; the plain diagram and the screen have a
             // blank. The diagrams made here stay open, and the palette row below needs one.
             EXPECT_EQ(t.form->ProjectModel()->GetFileCategory(entry), name == "NewLadderSBRFile" ? 'S' : ' ');
             // The two windows have different types, so one side is cast to the shared base to let
             // the conditional give a single reference.
             ChildWindowOps& window = screen ? static_cast<ChildWindowOps&>(t.form->Screen()) : t.form->Ladder();
             EXPECT_EQ(window.GetFileName(window.ActiveTab()), t.form->ProjectModel()->GetFileName(entry));
             EXPECT_EQ(Parts(*t.form).TabSet1()->currentIndex(), screen ? 2 : 1);
         }},
        // ---- The ladder palette, on the new diagram ----
        {{"SpeedButton4", "SBcontact", "SBcontact_down", "SBfunction", "SBfunction_down", "SBcoil",
          "SBfunction_coil", "SBjump", "SBlabel", "SBcall", "SBreturn", "SBFunc_ContNT", "SBFunc_ContPT", "SBFunc_ContNT_Down",
          "SBFunc_ContPT_Down", "SBFunc_CoilNT", "SBFunc_CoilPT"},
         [](Commands& t, const std::string& name) {
             TLadderEditForm* page = dynamic_cast<TLadderForm&>(t.form->Ladder()).GetActiveEditor();
             ASSERT_NE(page, nullptr);
             LadderEditor& d = page->Editor();
             // A line of its own, with a contact at its start selected.
             d.InsertLine(false, d.LineCount(), false);
             const int line = d.LineCount() - 1;
             d.InsertCtrl(ctl::Contact, line, 0, 1, place::Replace);
             d.SelectPosition(line, 0, 1, false);
             // Another button is put down first, so that "SpeedButton4" has to take over from it.
             Named<QToolButton>(*t.form, "SBcoil")->setChecked(true);
             // Kept for comparing only. The command may replace the cell, so this pointer is not
             // to be followed after the trigger.
             const LControl* before = d.SelectedCell();
             t.Trigger(name);  // the naming dialog that opens is cancelled
             const LControl* now = d.SelectedCell();
             if (name == "SpeedButton4") {
                 EXPECT_TRUE(Named<QToolButton>(*t.form, name)->isChecked());
                 EXPECT_EQ(now, before);
                 return;
             }
             ASSERT_NE(now, before);
             // What is not named here is a function: the "SBfunction" buttons and the "SBFunc_"
             // ones. Each button other than "SpeedButton4" must also leave its new element
             // selected, even though the naming dialog was cancelled.
             const int kind = name == "SBcontact" || name == "SBcontact_down" ? ctl::Contact
                              : name == "SBcoil"                              ? ctl::Coil
                              : name == "SBjump"                              ? ctl::Jump
                              : name == "SBlabel"                             ? ctl::Label
                              : name == "SBcall"                              ? ctl::Call
                              : name == "SBreturn"                            ? ctl::Return
                                                                              : ctl::Function;
             EXPECT_EQ(now->Type, kind);
             // A label takes a line of its own below the current one; the others stay on the line.
             EXPECT_EQ(now->Line, name == "SBlabel" ? line + 1 : line);
             // The row is 0 or 1 and is compared with a truth value: the names with "down", in
             // either spelling, put their element in row 1, below the selected one.
             EXPECT_EQ(now->Row, name.find("_Down") != std::string::npos || name.find("_down") != std::string::npos);
             if (name.rfind("SBFunc_", 0) == 0) {
                 // The four commands follow from "Cont" or "Coil" with "NT" or "PT". A name such
                 // as "SBFunc_ContNT_Down" also contains "ContNT", so it expects the same command,
                 // "F_TRIG", as the button without "_Down".
                 const char* command = name.find("CoilNT") != std::string::npos ? "OUT_DOWN"
                                       : name.find("CoilPT") != std::string::npos ? "OUT_UP"
                                       : name.find("ContNT") != std::string::npos ? "F_TRIG"
                                                                                  : "R_TRIG";
                 EXPECT_EQ(static_cast<const FFunctionLCtrl*>(now)->Id, command);
             }
         }},
        {{"NewDocumentation1", "NewDocumentation2"},
         [](Commands& t, const std::string& name) {
             TriggerWithDialog(t, name, NamedNewFile(name));
             const int entry = EntryNamed(t, name + ".htm");
             ASSERT_GE(entry, 0);
             EXPECT_EQ(t.form->ProjectModel()->GetFileCategory(entry), 'D');
             // The group must be open after the command, so that the new file can be seen in the
             // tree.
             EXPECT_TRUE(Parts(*t.form).ProjectTreeView()->findItems("Documentation", Qt::MatchExactly)[0]->isExpanded());
         }},
        {{"AddSourceFile1", "AddSourceFile2", "tbProjectAdd", "AddDocumentation1", "AddDocumentation2"},
         [](Commands& t, const std::string& name) {
             const std::string file = t.File(name + ".qv", "");
             t.dialogs.openChoices = {{file}};
             t.Trigger(name);
             // Looked up by full path this time. The files added here are used again: the rows
             // below open, describe and remove them.
             const int entry = t.form->ProjectModel()->FindFile(file);
             ASSERT_GE(entry, 0);
             EXPECT_EQ(t.form->ProjectModel()->GetFileCategory(entry), name.rfind("AddDocumentation", 0) == 0 ? 'D' : ' ');
             EXPECT_EQ(Parts(*t.form).ProjectTreeView()->findItems(QString::fromStdString(name + ".qv"), Qt::MatchRecursive).size(), 1);
         }},
        {{"OpenFile1"},
         [](Commands& t, const std::string& name) {
             PopUpOn(t, "AddSourceFile1.qv");
             t.Trigger(name);
             EXPECT_EQ(t.ActiveFile(), t.config.root + "AddSourceFile1.qv");
         }},
        {{"FileInfo1"},
         [](Commands& t, const std::string& name) {
             PopUpOn(t, "AddSourceFile1.qv");
             std::string shown;
             TriggerWithDialog(t, name, [&shown](QDialog& d) {
                 shown = dynamic_cast<TFileInfoForm&>(d).FileNameLabel->text().toStdString();
                 return 1;
             });
             EXPECT_EQ(shown, t.config.root + "AddSourceFile1.qv");
         }},
        {{"OpenExternal1", "ViewinWebBrowser1"},
         [](Commands& t, const std::string& name) {
             PopUpOn(t, "NewDocumentation1.htm");
             // The helper puts a recording opener in place for the length of the trigger and
             // returns what it was given, with a line break at the end. The document itself comes
             // from the "NewDocumentation1" row.
             const std::string opened = WithStubOpener(t.config.root, [&] { t.Trigger(name); });
             EXPECT_EQ(opened, t.form->ProjectModel()->GetFileName(EntryNamed(t, "NewDocumentation1.htm")) + "\n");
         }},
        {{"RemoveFile1", "RemoveFile2", "tbProjectDel"},
         [](Commands& t, const std::string& name) {
             // Each command removes a different file of the adding row above, because a removed
             // node cannot be selected a second time.
             const std::string file = name == "RemoveFile1" ? "AddSourceFile2.qv"
                                      : name == "RemoveFile2" ? "tbProjectAdd.qv" : "AddDocumentation1.qv";
             PopUpOn(t, file);
             const int entries = t.form->ProjectModel()->EntryCount();
             t.boxes.answers = {kAnswerYes};
             t.Trigger(name);
             EXPECT_EQ(t.form->ProjectModel()->EntryCount(), entries - 1);
             EXPECT_EQ(EntryNamed(t, file), -1);
             // No node stays selected after the removal, so a further command cannot act on the
             // entry that is gone.
             EXPECT_EQ(t.form->SelectedTreeNode(), 0);
         }},
        {{"ProjectInfo1", "Information1"},
         [](Commands& t, const std::string& name) {
             std::string caption;
             TriggerWithDialog(t, name, [&caption](QDialog& d) {
                 caption = d.windowTitle().toStdString();
                 return 1;
             });
             EXPECT_EQ(caption, "Project: Open.qpj");  // opened by Open Project above
         }},
        {{"ProjectOptions", "SpeedButton12"},
         [](Commands& t, const std::string& name) {
             const int before = Parts(*t.form).ProjectOptionsForm()->GetReopenFiles();
             TriggerWithDialog(t, name, [](QDialog& d) {
                 auto* box = d.findChild<QCheckBox*>("CheckBox_Invisible");
                 box->setChecked(!box->isChecked());
                 d.findChild<QPushButton*>("ButtonSave")->click();
                 return d.result();
             });
             // The setting is 0 or 1, so `1 - before` is its opposite. The second name runs on the
             // changed value and switches it back.
             EXPECT_EQ(Parts(*t.form).ProjectOptionsForm()->GetReopenFiles(), 1 - before);
         }},
        {{"Parameters1"},
         [](Commands& t, const std::string& name) {
             TriggerWithDialog(t, name, [](QDialog& d) {
                 d.findChild<QComboBox*>("ParameterComboBox")->setEditText("-x 5");
                 return 1;
             });
             EXPECT_EQ(t.form->ProjectModel()->CurrentParams, "-x 5");
             // The text becomes the current one and is also added to the end of the list of
             // earlier parameters.
             EXPECT_EQ(t.form->ProjectModel()->RunParams.back(), "-x 5");
         }},
        {{"BasicHTMLPage1"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("page.htm", "");
             t.Trigger(name);
             EXPECT_EQ(e.Text(), "<html>\r\n<head>\r\n</head>\r\n<body>\r\n   \r\n</body>\r\n</html>\r\n");
             EXPECT_EQ(e.CaretY(), 5);
             EXPECT_EQ(e.CaretX(), 4);
         }},
        // The new-project wizard opens (its runs: definewizard_test.cpp); cancelled, nothing changes.
        {{"New1", "NewButton"},
         [](Commands& t, const std::string& name) {
             t.dialogs.execs.clear();
             const int entries = t.form->ProjectModel()->EntryCount();
             t.Trigger(name);
             EXPECT_EQ(t.dialogs.execs, std::vector<std::string>{"NewForm"});
             EXPECT_EQ(t.form->ProjectModel()->EntryCount(), entries);
         }},
        // ---- Help and the developer form ----
        {{"Help2"},
         [](Commands& t, const std::string& name) {
             // The folder and the page are made here, so the command has an existing file to open.
             std::filesystem::create_directories(t.form->ProgramDir() + "/manual");
             std::string error;
             EXPECT_TRUE(platform::text::writeFileAtomic(t.form->ProgramDir() + "/manual/QV-Man.htm", "<html></html>",
                                                         error));
             const std::string opened = WithStubOpener(t.config.root, [&] { t.Trigger(name); });
             EXPECT_EQ(opened, t.form->ProgramDir() + "/manual/QV-Man.htm\n");
         }},
        // The about box's logo opens the maker's page as its address does.
        {{"About1"},
         [](Commands& t, const std::string& name) {
             t.dialogs.execs.clear();
             std::string opened;
             t.dialogs.onExec = [&t, &opened](QDialog& d) {
                 auto& about = dynamic_cast<TAboutForm&>(d);
                 // The logo is clicked inside the answer, while the about box is up, so the
                 // recording opener is set up there and not around the trigger.
                 opened = WithStubOpener(t.config.root, [&] { QTest::mouseClick(about.Image1, Qt::LeftButton); });
                 return int(kAnswerOk);
             };
             t.Trigger(name);
             t.dialogs.onExec = nullptr;
             EXPECT_EQ(t.dialogs.execs, std::vector<std::string>{"AboutForm"});
             EXPECT_EQ(opened, std::string(kMakerWebAddress) + "\n");
         }},
        // The developer form's buttons without work are off, Button6 (which once
        // wrote a test text into the open file) among them; Button5 comments
        // the selection out.
        {{"but_debug"},
         [](Commands& t, const std::string& name) {
             TFifSynEdit& e = t.Open("debug.qv", "abc\r\n");
             e.SelectRange(0, 3);
             t.dialogs.execs.clear();
             std::vector<bool> on;
             std::string afterOff;
             t.dialogs.onExec = [&](QDialog& d) {
                 for (const char* b : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6"})
                     on.push_back(d.findChild<QPushButton*>(b)->isEnabled());
                 // A click on a disabled button does nothing in Qt. The text is read between the
                 // two clicks, so a change can be put down to the right button.
                 QTest::mouseClick(d.findChild<QPushButton*>("Button6"), Qt::LeftButton);
                 afterOff = e.Text();
                 QTest::mouseClick(d.findChild<QPushButton*>("Button5"), Qt::LeftButton);
                 return int(kAnswerOk);
             };
             t.Trigger(name);
             t.dialogs.onExec = nullptr;
             EXPECT_EQ(t.dialogs.execs, std::vector<std::string>{"debugForm"});
             EXPECT_EQ(on, (std::vector<bool>{false, false, false, false, true, false}));
             EXPECT_EQ(afterOff, "abc\r\n");
             EXPECT_NE(e.Text(), "abc\r\n") << "Button5 comments the selection";
             // The button changes the page only; the file on disk keeps its text until it is
             // saved.
             EXPECT_EQ(t.Read("debug.qv"), "abc\r\n");
             e.SetModified(false);
         }},
        // Last: the window closes.
        {{"Exit1"},
         [](Commands& t, const std::string& name) {
             // Captures nothing, so it may stay set after the check, when closing the window could
             // still ask about a page.
             t.dialogs.onExec = [](QDialog&) { return int(kAnswerNo); };  // the modified pages are not saved
             t.Trigger(name);
             EXPECT_FALSE(t.form->isVisible());
         }},
    };
    return rows;
}

TEST_F(Commands, EachEnabledCommandDoesItsWork) {
    // One window serves all rows. A failed ASSERT ends only the check it is in, so the loop goes
    // on, and the trace adds the command's name to each message.
    for (const Row& row : DrivenRows()) {
        for (const std::string& name : row.names) {
            SCOPED_TRACE(name);
            row.check(*this, name);
        }
    }
}

// Every item and button of the command table is driven above or is off:
// for good, or until the work that builds it lands.
TEST_F(Commands, EveryCommandIsDrivenOrOff) {
    std::set<std::string> driven;
    for (const Row& row : DrivenRows()) driven.insert(row.names.begin(), row.names.end());
    for (const MenuCommand& c : MenuCommands()) {
        // Separators, menus and pop-ups do no work of their own, so no row is asked for them.
        if (c.flags & (kCmdSeparator | kCmdSubmenu | kCmdTopMenu | kCmdPopup)) continue;
        QAction* a = Named<QAction>(*form, c.name);
        ASSERT_NE(a, nullptr) << c.name;
        a->setVisible(true);  // a hidden item counts as disabled
        // Gives a text with the reason when the command is off, and null otherwise. An item that
        // is not off needs a row even if it happens to be disabled now, as its state may follow
        // the window in front.
        if (CommandOff(c)) {
            EXPECT_FALSE(a->isEnabled()) << c.name << " is off: " << CommandOff(c);
        } else {
            EXPECT_TRUE(driven.count(c.name)) << c.name << " is enabled but driven by no row";
        }
    }
    for (const ToolButtonCommand& b : ToolButtonCommands()) {
        QToolButton* button = Named<QToolButton>(*form, b.name);
        ASSERT_NE(button, nullptr) << b.name;
        // Buttons are judged a little more mildly than items: one that is disabled at the moment
        // without being marked off is passed over, and only an enabled one needs a row.
        if (CommandOff(b)) {
            EXPECT_FALSE(button->isEnabled()) << b.name << " is off: " << CommandOff(b);
        } else if (button->isEnabled()) {
            EXPECT_TRUE(driven.count(b.name)) << b.name << " is enabled but driven by no row";
        }
    }
}

// The row that drives a command.
const Row& RowOf(const std::string& name) {
    // The references stay valid because both the table and the row below are static. An unknown
    // name gives a row whose check reports a failure, so the caller needs no test of its own.
    for (const Row& row : DrivenRows())
        if (std::find(row.names.begin(), row.names.end(), name) != row.names.end()) return row;
    static const Row none{{}, [](Commands&, const std::string& n) { ADD_FAILURE() << n << " is driven by no row"; }};
    return none;
}

// Which of the Edit commands, the File menu's Reload and Print and the Search
// commands each window enables while it is in front, and each enabled one
// changing something there; an Edit submenu opens only while one of its items
// is enabled. The Code window serves all but the screen's; a diagram keeps no
// history, has no clipboard, no text to print, replace or find again, so only
// Find (its operand search) is enabled in front of it, and Ctrl+C there leaves
// the Code window's text behind alone; a screen cuts, copies, pastes and
// orders its selected field.
TEST_F(Commands, EditCommandsFollowTheWindowInFront) {
    using Names = std::vector<std::string>;
    static const Names kEdit = {
        "Undo1",  "Redo1",  "Cut1",    "Copy1",           "Paste1",  "SelectAll1",    "GotoLine1", "PlaceBookmark1",
        "GoToNextBookmark1", "ClearBookmarks1", "Upper1", "Lower1", "Invert1", "FileInformation1", "Delete1",
        "BringToFront1", "SendToBack1", "CommentCode1", "ShiftRight1", "ShiftLeft1", "CutButton", "CopyButton", "PasteButton"};
    static const Names kFileAndSearch = {"Reload1", "Print1",      "PrintPreview1",     "Find1",
                                         "FindAgain1", "Replace1", "QuickFunctionSearch1", "PrintButton",
                                         "NewFindTextButton", "ReplaceTextButton"};
    const auto enabled = [this](const Names& names) {
        // Opening the Edit menu brings its items up to date, so each call sees the state for the
        // window in front at that time. The result keeps the order of `names`; the expected lists
        // below must keep it too.
        emit form->Menu(MenuId::Edit)->aboutToShow();
        Names on;
        for (const std::string& n : names) {
            bool enabled = false;
            if (!FindToolButtonCommand(n)) {
                QAction* a = Named<QAction>(*form, n);
                // A hidden item (Quick Function Search has only its key) counts as disabled while hidden.
                const bool hidden = !a->isVisible();
                a->setVisible(true);
                enabled = a->isEnabled();
                a->setVisible(!hidden);
            } else {
                enabled = Named<QToolButton>(*form, n)->isEnabled();
            }
            if (enabled) on.push_back(n);
        }
        return on;
    };
    const auto openable = [this] {
        emit form->Menu(MenuId::Edit)->aboutToShow();
        Names on;
        for (const char* n : {"Bookmarks1", "Case1", "Controls1"})
            if (Named<QMenu>(*form, n)->menuAction()->isEnabled()) on.push_back(n);
        return on;
    };
    const auto drive = [this](const Names& names) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            RowOf(name).check(*this, name);
        }
        // A check may leave an answer behind; the next dialog is not to meet it.
        dialogs.onExec = nullptr;
    };

    // Kept through most of the test, since none of the rows driven below closes this page.
    TFifSynEdit& code = Open("front.qv", "abc\r\n");
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    Names codeCommands = kEdit;
    // These three act on a screen's selected field, so they have no place in front of the Code
    // window.
    std::erase_if(codeCommands, [](const std::string& n) { return n == "Delete1" || n == "BringToFront1" || n == "SendToBack1"; });
    EXPECT_EQ(enabled(kEdit), codeCommands);
    EXPECT_EQ(enabled(kFileAndSearch), kFileAndSearch);
    EXPECT_EQ(openable(), (Names{"Bookmarks1", "Case1"}));
    // The list has the pairs in the order they need: Undo before Redo, and placing a bookmark
    // before going to it.
    drive(codeCommands);
    drive(kFileAndSearch);

    const std::string diagram = config.root + "Main.qld";
    // The test works on a copy, so the example in the source folder stays as it is.
    fs::copy_file(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler/Main.qld", diagram);
    // The rows just driven left other pages in front, so "front.qv" is made the active one again.
    // Its whole text is selected to give a stray Ctrl+X or Ctrl+C something to act on if the keys
    // reached the Code window.
    Code().OpenFile(config.root + "front.qv", -1);
    code.SelectAllText();
    form->Ladder().OpenFile(diagram);
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    EXPECT_EQ(enabled(kEdit), Names{});
    EXPECT_EQ(enabled(kFileAndSearch), (Names{"Find1", "NewFindTextButton"}));
    EXPECT_EQ(openable(), Names{});
    // The pictures to look at: the window with the diagram in front, and its Edit menu.
    QMenu* editMenu = form->Menu(MenuId::Edit);
    // `popup` returns at once, unlike `exec`, so the menu stays open while the pictures are taken.
    editMenu->popup(form->mapToGlobal(QPoint(40, 20)));
    QApplication::processEvents();
    // Saving a picture makes no folder, so the "tests" folder beside the program's must exist
    // already.
    const std::string shots = std::string(QELMO_BIN_DIR) + "/../tests/commands_ladder_";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(shots + "window.png")));
    EXPECT_TRUE(editMenu->grab().save(QString::fromStdString(shots + "edit_menu.png")));
    // Closed before the keys are sent, since an open menu would take them; the window is then made
    // active again.
    editMenu->hide();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Copy or Cut would replace this text, while Paste or Undo would change the page. The two
    // checks after the keys thus cover all four.
    QApplication::clipboard()->setText("kept");
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    for (Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_Z}) QTest::keyClick(keys, key, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_EQ(code.Text(), "abc\r\n");
    for (const std::string name : {"Find1", "NewFindTextButton"}) {
        Trigger(name);
        TSearchAndReplaceForm& search = *Parts(*form).SearchAndReplaceForm();
        EXPECT_TRUE(search.isVisible()) << name;
        // The same dialog serves text and diagrams, so being visible does not prove enough; the
        // mode shows which search was opened.
        EXPECT_TRUE(search.LadderSearchMode) << name << " opens the diagram's operand search";
        search.ResetForm();
    }

    ScreenPage& page = Screen().Page();
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    // No field selected: nothing to cut or copy, nothing copied to paste.
    EXPECT_EQ(enabled(kEdit), (Names{"Delete1"}));
    EXPECT_EQ(enabled(kFileAndSearch), Names{});
    EXPECT_EQ(openable(), Names{"Controls1"});
    // Selecting a field turns on the commands that work on it. Paste stays off, because nothing
    // has been copied yet.
    page.SelectField(&page.AddText("A", page.Display.Left + 12, page.Display.Top + 2));
    const Names fieldCommands = {"Cut1", "Copy1", "Delete1", "BringToFront1", "SendToBack1", "CutButton", "CopyButton"};
    EXPECT_EQ(enabled(kEdit), fieldCommands);
    // Copy, Paste and Cut do their work; no box explains the Ctrl drag now.
    boxes.Clear();
    Trigger("CopyButton");
    EXPECT_EQ(enabled(kEdit), (Names{"Cut1", "Copy1", "Paste1", "Delete1", "BringToFront1", "SendToBack1", "CutButton",
                                     "CopyButton", "PasteButton"}));
    Trigger("Paste1");
    // The field the page starts with, the added "A" and its copy make three.
    ASSERT_EQ(page.FieldCount(), 3);
    EXPECT_EQ(page.FieldSet.SelectedIndex, 2) << "the pasted field is the selection";
    EXPECT_EQ(page.Fields()[2]->Caption, "A");
    Trigger("Cut1");
    EXPECT_EQ(page.FieldCount(), 2);
    // The cut took the pasted field away; pasting again shows that Cut fills the clipboard as Copy
    // does.
    Trigger("PasteButton");
    EXPECT_EQ(page.FieldCount(), 3);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    // These rows open the screen set anew through `Screen`, so `page` is not to be used after this
    // line.
    drive({"Delete1", "BringToFront1", "SendToBack1"});

    // Back on the Code window its submenus and commands are on again.
    Parts(*form).TabSet1()->setCurrentIndex(0);
    // Lets the change of window finish before the states are read.
    QApplication::processEvents();
    EXPECT_EQ(openable(), (Names{"Bookmarks1", "Case1"}));
    EXPECT_EQ(enabled(kFileAndSearch), kFileAndSearch);
}

// Every child window writes its files: Save and Save As are on whichever
// window's tab is selected.
TEST_F(Commands, EveryWindowSavesItsFiles) {
    // The test opens no file of its own, so the commands must be on without one being opened
    // first.
    for (int tab : {1, 2, 0}) {
        Parts(*form).TabSet1()->setCurrentIndex(tab);
        QApplication::processEvents();
        for (MenuItem item : {MenuItem::Save, MenuItem::SaveAs})
            EXPECT_TRUE(form->Action(item)->isEnabled()) << MenuItemName(item) << tab;
        EXPECT_TRUE(form->ToolButton(ButtonId::Save)->isEnabled()) << tab;
    }
}

}  // namespace
}  // namespace qelmo

namespace qelmo {
namespace {

// Each handle reaches the item, menu or button its row makes, each tool of
// the ladder palette and each screen field kind its button, and the numbered
// items (the recent lists, the tools) are found by their command and tag.
TEST_F(Commands, EveryHandleReachesItsRow) {
    // A missing object gives "(none)", so it appears as a failed comparison with the row's name
    // and does not crash the loop.
    const auto name = [](const QObject* o) { return o ? o->objectName().toStdString() : std::string("(none)"); };
    // The loops rely on the handles being numbered from 0 without gaps up to the count.
    for (std::size_t i = 0; i < kMenuItemCount; ++i)
        EXPECT_EQ(name(form->Action(MenuItem(i))), MenuItemName(MenuItem(i)));
    for (std::size_t i = 0; i < kMenuIdCount; ++i) EXPECT_EQ(name(form->Menu(MenuId(i))), MenuName(MenuId(i)));
    for (std::size_t i = 0; i < kButtonCount; ++i)
        EXPECT_EQ(name(form->ToolButton(ButtonId(i))), ButtonName(ButtonId(i)));
    int tools = 0, fields = 0;
    for (const ToolButtonCommand& c : ToolButtonCommands()) {
        if (c.tool) {
            EXPECT_EQ(name(form->PaletteButton(*c.tool)), c.name);
            ++tools;
        }
        if (c.field) {
            EXPECT_EQ(name(form->FieldButton(*c.field)), c.name);
            ++fields;
        }
    }
    // The fixed count keeps the loop from passing with rows that name no tool; the line below does
    // the same for the field kinds.
    EXPECT_EQ(tools, 16);
    EXPECT_EQ(fields, int(ScreenFieldKinds().size()));
    // Inside this test the struct hides the function of the same name.
    struct Numbered {
        MenuId menu;
        CommandId command;
        int tag;
        const char* item;
    };
    // Tags count from 0 and the names from 1, so tag 7 is "reopenproj8" and tag 9 is "Tool101".
    // The pop-up holds both lists, so there the command tells the two items with one tag apart.
    for (const Numbered& n : {Numbered{MenuId::RecentProjects, CommandId::ReopenProject, 0, "reopenproj1"},
                              Numbered{MenuId::RecentProjects, CommandId::ReopenProject, 7, "reopenproj8"},
                              Numbered{MenuId::RecentsPopup, CommandId::ReopenProject, 2, "Ereopenproj3"},
                              Numbered{MenuId::RecentFiles, CommandId::ReopenFile, 1, "reopenfile2"},
                              Numbered{MenuId::RecentsPopup, CommandId::ReopenFile, 7, "Ereopenfile8"},
                              Numbered{MenuId::Tools, CommandId::Tool, 0, "Tool11"},
                              Numbered{MenuId::Tools, CommandId::Tool, 9, "Tool101"}})
        EXPECT_EQ(name(form->NumberedItem(n.menu, n.command, n.tag)), n.item);
    // Tag 10 is one past the last tool.
    EXPECT_EQ(form->NumberedItem(MenuId::Tools, CommandId::Tool, 10), nullptr);
    // Menu, command and tag all have to match: a project command is not found in the files' menu.
    EXPECT_EQ(form->NumberedItem(MenuId::RecentFiles, CommandId::ReopenProject, 0), nullptr);
}

// Every palette button a window shows lies wholly inside the tool bar, the
// last of the ladder palette (Label, Call, Return) and its lamp included.
TEST_F(Commands, EveryPaletteButtonIsInSight) {
    QWidget* panel = form->findChild<QWidget*>("ToolbarPanel");
    ASSERT_NE(panel, nullptr);
    for (int tab : {1, 2}) {
        Parts(*form).TabSet1()->setCurrentIndex(tab);
        QApplication::processEvents();
        for (const ToolButtonCommand& c : ToolButtonCommands()) {
            if (c.place != ButtonPlace::LadderPalette && c.place != ButtonPlace::ScreenPalette) continue;
            QToolButton* b = Named<QToolButton>(*form, c.name);
            ASSERT_NE(b, nullptr) << c.name;
            // Asks whether the button would show if the panel does, which leaves out the palette
            // of the other window.
            if (!b->isVisibleTo(panel)) continue;
            // The position is turned into the panel's own coordinates, so buttons in nested
            // containers can be compared with its rectangle. In a panel 1000 wide, a button 23
            // wide at 980 ends at 1002 and fails.
            const QRect at(b->mapTo(panel, QPoint(0, 0)), b->size());
            EXPECT_TRUE(panel->rect().contains(at)) << c.name << " at " << at.x() << ".." << at.right()
                                                    << " beyond " << panel->width();
        }
    }
}

// Every button's tool tip shows its hint as it stands: a hint with words in
// angle brackets, such as the value palette's "$WVAR(<var>,<pic>)", is not
// read as markup that drops them.
TEST_F(Commands, EveryButtonHintShowsWhole) {
    int hinted = 0;
    for (const ToolButtonCommand& c : ToolButtonCommands()) {
        if (!*c.hint) continue;
        QToolButton* b = Named<QToolButton>(*form, c.name);
        ASSERT_NE(b, nullptr) << c.name;
        const QString tip = b->toolTip();
        QTextDocument shown;
        // Qt's tool tips make the same guess to choose between markup and plain text, so the
        // document ends up with what a user would read.
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText().toStdString(), c.hint) << c.name;
        ++hinted;
    }
    // The status tip is compared as a plain string, since it takes no part in the markup question.
    EXPECT_EQ(platform::fromQString(Named<QToolButton>(*form, "SBFieldShow")->statusTip()), "$WVAR(<var>,<pic>)");
    // Buttons without a hint are skipped, so this makes sure that the loop had something to
    // compare.
    EXPECT_GT(hinted, 20);
}

}  // namespace
}  // namespace qelmo

// The project's files in the shipped main window, offscreen, on copies of
// the samples: new files born in the run's temporary folder and named by the
// project file only once saved into the project folder; the temporary folder
// gone at exit; a never-saved project dropped with only what the IDE made; a
// file of the wizard's File tab made in the open project's folder; the
// naming dialog's focus; the modified mark of a diagram after its define
// tables were saved; the screens of a set and missing files in the tree;
// a page with no program to show it; the File menu in every window.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/hmi/forms/screeneditform.h"
#include "qelmo/hmi/forms/screenform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using testing_support::Named;

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;
using Names = std::vector<std::string>;

const std::string kScreenshots = std::string(QELMO_BIN_DIR) + "/../tests/";

class ProjectWork : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer, fs::copy_options::recursive);
        home_.emplace(config.root + "home");
        program = config.ProgramFolder();
    }
    void TearDown() override {
        form.reset();
        home_.reset();
    }
    void Start(Names args = {}) {
        form.reset();
        MainFormSetup setup = testing_support::TestWindowSetup(program, dialogs, boxes);
        setup.args = std::move(args);
        form = std::make_unique<TMainForm>(std::move(setup));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1100, 760);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        boxes.Clear();
    }
    void Trigger(const std::string& name) {
        QAction* a = Named<QAction>(*form, name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
    }
    // File > Open Project with `file`; the save questions answered by `answers`.
    void OpenProject(const std::string& file, std::deque<int> answers = {}) {
        dialogs.openChoices = {{file}};
        boxes.answers = std::move(answers);
        Trigger("OpenProject1");
    }
    // The naming dialog: `name` typed as a user types it into the dialog as
    // it shows (the keys go where the focus is), then Create.
    void TypeNextName(const std::string& name) {
        dialogs.onExec = [this, name](QDialog& d) {
            dialogs.onExec = nullptr;
            auto& dialog = dynamic_cast<TNewFile&>(d);
            dialog.show();
            QApplication::setActiveWindow(&dialog);  // as the modal dialog is
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, dialog.Edit_FileName) << "the name field has the keyboard focus, not "
                                                   << (focus ? focus->objectName().toStdString() : "none") << " "
                                                   << (focus ? focus->metaObject()->className() : "");
            if (focus) QTest::keyClicks(focus, QString::fromStdString(name));
            QTest::mouseClick(dialog.Button_Create, Qt::LeftButton);
            dialog.hide();
            return dialog.result();
        };
    }
    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    // A new rung at the end of the active diagram (the keypad's "+").
    void AddRung() { testing_support::AddRungWithKeypadPlus(Ladder().GetActiveEditor()); }
    int Entry(const std::string& name) const {
        for (int i = 0; i < form->ProjectModel()->EntryCount(); ++i)
            if (fs::path(form->ProjectModel()->GetFileName(i)).filename() == name) return i;
        return -1;
    }
    QTreeWidgetItem* Node(const std::string& text) {
        QList<QTreeWidgetItem*> items =
            Parts(*form).ProjectTreeView()->findItems(QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << text;
        return items.empty() ? nullptr : items[0];
    }
    bool Greyed(const std::string& text) { return Node(text) && !Node(text)->toolTip(0).isEmpty(); }
    void DoubleClick(const std::string& text) {
        QTreeWidgetItem* item = Node(text);
        ASSERT_NE(item, nullptr);
        Parts(*form).ProjectTreeView()->expandAll();
        Parts(*form).ProjectTreeView()->scrollToItem(item);
        const QPoint at = Parts(*form).ProjectTreeView()->visualItemRect(item).center();
        QTest::mouseClick(Parts(*form).ProjectTreeView()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Parts(*form).ProjectTreeView()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    std::string Read(const std::string& file) { return testsupport::read_file(file); }
    // File > New: the tab and the entry chosen, Next, the name typed; then
    // `onNamePage` looks at the name page and gives the answer (none: Create).
    void RunWizard(const std::string& tab, const std::string& entry, const std::string& name,
                   std::function<int(TNewForm&)> onNamePage = {}) {
        dialogs.onExec = [&](QDialog& d) {
            auto& wizard = dynamic_cast<TNewForm&>(d);
            if (!testing_support::PickTemplate(wizard, tab, entry)) return int(kAnswerCancel);
            QTest::mouseClick(wizard.Button1, Qt::LeftButton);
            wizard.ProjNameEdit->selectAll();
            QTest::keyClicks(wizard.ProjNameEdit, QString::fromStdString(name));
            int result = kAnswerOk;
            if (onNamePage) {
                result = onNamePage(wizard);
            } else {
                EXPECT_TRUE(wizard.Button1->isEnabled()) << wizard.LabelWarning->text().toStdString();
                QTest::mouseClick(wizard.Button1, Qt::LeftButton);
                result = wizard.result();
            }
            wizard.hide();
            return result;
        };
        Trigger("New1");
        dialogs.onExec = nullptr;
    }
    std::string Home() const { return config.root + "home/QVF/"; }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
    std::string program;
    std::string bottler = config.root + "Bottler", mixer = config.root + "Mixer";

private:
    std::optional<testing_support::TestHome> home_;
};

// A new diagram lives in the run's temporary folder until it is saved; the
// project file never names it there. Once the user saved it, the project
// names the saved file, whatever is answered later; a new file never saved
// is dropped at exit with the run's temporary folder.
TEST_F(ProjectWork, TheProjectNamesASavedNewDiagramAndNeverAPlaceholder) {
    const std::string qpj = bottler + "/Bottler.qpj";
    Start({qpj});
    const std::string temp = form->TemporaryFolder();
    // The run's own folder inside the per-user one.
    const std::string perUser = platform::path::directory(platform::path::directory(temp + "x"));
    EXPECT_EQ(perUser, config.tempFolder() + "/qelmo-" + std::to_string(::getuid())) << temp;
    EXPECT_EQ(platform::path::fileName(platform::path::directory(temp + "x")).rfind("run-", 0), 0u) << temp;

    Trigger("NewFileKind1");  // Ladder File: untitled1.qld, a subroutine of Main
    const int entry = Entry("untitled1.qld");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(form->ProjectModel()->GetFileName(entry), temp + "untitled1.qld");
    EXPECT_EQ(form->ProjectModel()->GetFileCategory(entry), 'S');
    std::string saved = Read(qpj);
    EXPECT_EQ(saved.find("untitled1"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("run-"), std::string::npos) << saved;

    // Edited and saved with Ctrl+S: into the project folder, and the project
    // file names it there at once.
    AddRung();
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    Trigger("Save1");
    ASSERT_TRUE(fs::exists(bottler + "/untitled1.qld"));
    EXPECT_FALSE(fs::exists(bottler + "/untitled1.qld.bak")) << "the diagram had no earlier version";
    EXPECT_EQ(form->ProjectModel()->GetFileName(Entry("untitled1.qld")), bottler + "/untitled1.qld");
    saved = Read(qpj);
    EXPECT_NE(saved.find("S1untitled1.qld"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("run-"), std::string::npos) << saved;

    // Edited again, then another project opened and No to saving it: the
    // saved diagram stays the project's.
    AddRung();
    Names listed;
    dialogs.onExec = [&listed](QDialog& d) {
        auto& save = dynamic_cast<TSaveWindow&>(d);
        for (int r = 0; r < save.SaveGrid->rowCount(); ++r) listed.push_back(save.SaveGrid->item(r, 0)->text().toStdString());
        return int(kAnswerNo);
    };
    OpenProject(mixer + "/Mixer.qpj");
    dialogs.onExec = nullptr;
    EXPECT_EQ(listed, Names{"untitled1.qld"});
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
    OpenProject(qpj);
    ASSERT_GE(Entry("untitled1.qld"), 0);
    EXPECT_EQ(form->ProjectModel()->GetFileName(Entry("untitled1.qld")), bottler + "/untitled1.qld");
    DoubleClick("untitled1");
    ASSERT_NE(Ladder().GetActiveEditor(), nullptr);
    EXPECT_EQ(Ladder().GetFileName(Ladder().ActiveTab()), bottler + "/untitled1.qld");
    EXPECT_EQ(Ladder().GetActiveEditor()->Editor().LineCount(), 2) << "the rung saved with Ctrl+S";

    // A second new diagram, never saved: No when the window closes. The
    // project file does not name it, and the run's folder goes at exit.
    Trigger("NewFileKind1");
    ASSERT_GE(Entry("untitled2.qld"), 0);
    dialogs.onExec = [](QDialog& d) {
        EXPECT_EQ(d.objectName(), "SaveWindow");
        return int(kAnswerNo);
    };
    form->close();
    dialogs.onExec = nullptr;
    form.reset();
    saved = Read(qpj);
    EXPECT_EQ(saved.find("untitled2"), std::string::npos) << saved;
    EXPECT_FALSE(fs::exists(temp)) << "the run's temporary folder is removed at exit";
    EXPECT_FALSE(fs::exists(perUser)) << "and the per-user folder, which no other run uses";
}

// The steps after which the program once ended without a word: a new screen
// set in Mixer with its HMI dialog escaped twice, the define editor, the
// project manager's pages, File > Close (which drops the untouched set, so a
// second new set follows), a text, Ctrl+S, a move, then another
// project opened. The move is listed among the changes and saved, and nothing of
// Mixer's new set is written into Bottler's project file.
TEST_F(ProjectWork, AnotherProjectOpenedAfterANewScreenSetWasMovedAsksAndKeepsTheProjectsApart) {
    Start({mixer + "/Mixer.qpj"});
    int hmiDialogs = 0, otherDialogs = 0;
    dialogs.onExec = [&](QDialog& d) {
        if (d.objectName() != "DefIHMForm") {
            ++otherDialogs;
            return int(kAnswerCancel);
        }
        if (++hmiDialogs <= 2) return int(kAnswerCancel);  // Esc
        auto* models = d.findChild<QComboBox*>("cbModels");
        models->setCurrentIndex(models->findText("QV520"));
        return int(kAnswerOk);
    };
    Trigger("NewFileKind2");  // IHM Form: untitled1.qfm
    EXPECT_EQ(hmiDialogs, 3);
    ASSERT_EQ(form->Screen().TabCount(), 1);
    DoubleClick("Variables");
    EXPECT_EQ(otherDialogs, 1) << "the define editor";
    dialogs.onExec = nullptr;
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet1());
    QApplication::processEvents();
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet3());
    QApplication::processEvents();
    boxes.Clear();
    Trigger("Close1");
    // The new set had nothing placed on it: it went unasked. Another takes
    // its place for the steps that follow.
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    ASSERT_EQ(form->Screen().TabCount(), 0);
    dialogs.onExec = [](QDialog& d) {
        auto* models = d.findChild<QComboBox*>("cbModels");
        if (models) models->setCurrentIndex(models->findText("QV520"));
        return int(models ? kAnswerOk : kAnswerCancel);
    };
    Trigger("NewFileKind2");  // untitled2.qfm
    dialogs.onExec = nullptr;
    ASSERT_EQ(form->Screen().TabCount(), 1);

    auto& screens = *static_cast<TScreenForm*>(form->Screen().Widget());
    Parts(*form).TabSet1()->setCurrentIndex(2);
    QApplication::processEvents();
    TScreenEditForm* page = screens.GetActiveScreenEditor();
    ASSERT_NE(page, nullptr);
    Named<QToolButton>(*form, "SBText")->click();
    const PixelRect& d = page->Page().Display;
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(d.Left + 25, d.Top + 8));
    QTest::keyClicks(page->NewLabel, "MIXER");
    QTest::keyClick(page->NewLabel, Qt::Key_Return);
    form->ToolButton(ButtonId::ScreenPointer)->click();
    ASSERT_EQ(page->Page().FieldCount(), 2);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    const std::string set = mixer + "/untitled2.qfm";
    ASSERT_TRUE(fs::exists(set)) << "Ctrl+S saved the set into the project folder";
    EXPECT_FALSE(form->Screen().TabDocument(0)->IsModified());
    const int column = page->Page().Fields()[1]->Col;
    QTest::keyClick(page, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(page->Page().Fields()[1]->Col, column + 1);
    ASSERT_TRUE(form->Screen().TabDocument(0)->IsModified());

    // Leaving the project asks once, with the list of what has changes.
    boxes.Clear();
    Names listed;
    dialogs.onExec = [&listed](QDialog& d) {
        auto& save = dynamic_cast<TSaveWindow&>(d);
        for (int r = 0; r < save.SaveGrid->rowCount(); ++r) listed.push_back(save.SaveGrid->item(r, 0)->text().toStdString());
        return int(kAnswerOk);
    };
    OpenProject(bottler + "/Bottler.qpj");
    dialogs.onExec = nullptr;
    EXPECT_NE(std::find(listed.begin(), listed.end(), "untitled2.qfm"), listed.end()) << ::testing::PrintToString(listed);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->ProjectModel()->FileName, bottler + "/Bottler.qpj");
    EXPECT_NE(Read(set).find("{Col} =\"" + std::to_string(column + 1) + "\""), std::string::npos) << Read(set);
    ASSERT_TRUE(form->SaveProject(bottler + "/Bottler.qpj"));
    const std::string saved = Read(bottler + "/Bottler.qpj");
    EXPECT_EQ(saved.find("untitled1"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Mixer"), std::string::npos) << saved;
}

// Another run's temporary folder is its own: closing one window leaves it.
TEST_F(ProjectWork, EachRunHasItsOwnTemporaryFolder) {
    Start();
    auto other = std::make_unique<TMainForm>(testing_support::TestWindowSetup(program, dialogs, boxes));
    ASSERT_NE(other->TemporaryFolder(), form->TemporaryFolder());
    const std::string mine = form->TemporaryFolder(), theirs = other->TemporaryFolder();
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(theirs + "build.qv", "STATE 0:", error)) << error;
    form.reset();
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(theirs + "build.qv"));
    other.reset();
    EXPECT_FALSE(fs::exists(theirs));
}

// A run ended by a termination signal takes its temporary folder, with the
// new files never saved, as an exit does; the folders of runs that are gone
// (killed outright) are swept when a run starts.
TEST_F(ProjectWork, TheFoldersOfRunsEndedOrGoneAreRemoved) {
    const std::string perUser = config.tempFolder() + "/qelmo-" + std::to_string(::getuid());
    ASSERT_TRUE(fs::create_directories(perUser + "/run-Gone01"));
    ::chmod(perUser.c_str(), 0700);
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(perUser + "/run-Gone01/untitled1.qld", "unsaved", error)) << error;
    Start();
    EXPECT_FALSE(fs::exists(perUser + "/run-Gone01")) << "a folder no living run holds";
    const std::string temp = form->TemporaryFolder();
    ASSERT_TRUE(platform::text::writeFileAtomic(temp + "untitled2.qld", "unsaved", error)) << error;
    // The program's handler, as the program installs it, in a copy of this
    // process: SIGTERM ends it with 143 and takes the run's folders along.
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::tempfile::installSignalCleanup(-1);
        ::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_FALSE(fs::exists(temp));
    form.reset();
}

// No to saving a project the wizard made and nobody saved drops what was not
// saved, and only that: a file the user saved there with Ctrl+S stays, and
// so does a file the user put there, and the folder with them.
TEST_F(ProjectWork, NoToANeverSavedProjectDropsOnlyWhatTheIdeMade) {
    Start();
    RunWizard("Project", "QV Program", "Pump");
    const std::string folder = Home() + "Pump";
    ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
    ASSERT_TRUE(form->ProjectModel()->FileName.empty());
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(folder + "/wiring.txt", "the user's notes", error)) << error;
    // One file saved on its own (copied into the folder), the others not.
    Parts(*form).TabSet1()->setCurrentIndex(0);
    form->CodeOps().ActivateTab(0);
    Trigger("Save1");
    ASSERT_TRUE(fs::exists(folder + "/Pump.qv"));

    const std::string saved = Read(folder + "/Pump.qv");
    Names listed;
    dialogs.onExec = [&listed](QDialog& d) {
        auto& save = dynamic_cast<TSaveWindow&>(d);
        EXPECT_EQ(save.windowTitle(), "Do you want to save this project?");
        for (int r = 0; r < save.SaveGrid->rowCount(); ++r) listed.push_back(save.SaveGrid->item(r, 0)->text().toStdString());
        return int(kAnswerNo);
    };
    form->close();
    dialogs.onExec = nullptr;
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    // The list names what No drops: the files not saved, and the project.
    EXPECT_EQ(listed, (Names{"defines.qv", "PumpNotes.txt", "Pump.qpj"}));
    EXPECT_EQ(Read(folder + "/Pump.qv"), saved) << "the file the user saved stays";
    for (const char* made : {"defines.qv", "PumpNotes.txt", "Pump.qpj"})
        EXPECT_FALSE(fs::exists(folder + "/" + made)) << made;
    EXPECT_EQ(Read(folder + "/wiring.txt"), "the user's notes");
}

// A file of the wizard's File tab made while a project is open is the
// project's: it is made in the project's folder (the location shows it and
// cannot be changed), and the project's next new files go there too.
TEST_F(ProjectWork, AFileOfTheWizardsFileTabGoesIntoTheOpenProjectsFolder) {
    Start({bottler + "/Bottler.qpj"});
    // A name the folder holds already is refused there.
    RunWizard("File", "QV Source File", "Bottler", [](TNewForm& wizard) {
        EXPECT_FALSE(wizard.Button1->isEnabled());
        EXPECT_EQ(wizard.LabelWarning->text(), "Warning: There is already a file name 'Bottler' in this directory!");
        return int(kAnswerCancel);
    });
    RunWizard("File", "HTML Page", "HMIDef", [&](TNewForm& wizard) {
        EXPECT_EQ(wizard.EditLocation->text().toStdString(), bottler);
        EXPECT_TRUE(wizard.EditLocation->isReadOnly());
        EXPECT_FALSE(wizard.Button_Browse->isEnabled());
        wizard.grab().save(QString::fromStdString(kScreenshots + "wizard_project_file.png"));
        QTest::mouseClick(wizard.Button1, Qt::LeftButton);
        return wizard.result();
    });
    ASSERT_GE(Entry("HMIDef.htm"), 0);
    EXPECT_EQ(form->GetCurrentFolder(), bottler);
    TypeNextName("Extra");
    Trigger("NewFileKind0");
    Trigger("SaveAll1");
    for (const char* made : {"HMIDef.htm", "Extra.qv"}) {
        EXPECT_TRUE(fs::exists(bottler + "/" + made)) << made;
        EXPECT_EQ(form->ProjectModel()->GetFileName(Entry(made)), bottler + "/" + made);
    }
    EXPECT_FALSE(fs::exists(Home())) << "nothing goes to the wizard's default folder";
}

// The naming dialog is reused: the second time too, what is typed goes into
// its name field and replaces the proposed name.
TEST_F(ProjectWork, TheNamingDialogTakesWhatIsTyped) {
    Start({bottler + "/Bottler.qpj"});
    TypeNextName("First");
    Trigger("NewFileKind0");
    TypeNextName("Second");
    Trigger("NewFileKind0");
    EXPECT_GE(Entry("First.qv"), 0);
    EXPECT_GE(Entry("Second.qv"), 0);
    // A name the build tools cannot take is refused, the characters named.
    dialogs.onExec = [](QDialog& d) {
        auto& dialog = dynamic_cast<TNewFile&>(d);
        for (const char* name : {"Gr\u00f6\u00dfe", "\u65e5\u672c"}) {
            dialog.Edit_FileName->setText(QString::fromUtf8(name));
            EXPECT_FALSE(dialog.Button_Create->isEnabled()) << name;
            EXPECT_EQ(dialog.LabelWarning->text(),
                      QString(kUnbuildableBefore) + QString::fromUtf8(name).mid(name[0] == 'G' ? 2 : 0, 2) +
                          QString(kUnbuildableAfter));
        }
        return int(kAnswerCancel);
    };
    Trigger("NewFileKind0");
    dialogs.onExec = nullptr;
}

// A new file named like a file of the project folder that the project does
// not hold is refused where it is named (whatever its case, as the build
// tools find files): saving it would replace the user's own file. Another
// name is saved beside it, which stays as the user wrote it.
TEST_F(ProjectWork, ANewFileCannotTakeTheNameOfTheUsersFileInTheProjectFolder) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(bottler + "/extra.qv", "// the user's own\r\n", error)) << error;
    ASSERT_TRUE(platform::text::writeFileAtomic(bottler + "/notes", "the user's notes\r\n", error)) << error;
    Start({bottler + "/Bottler.qpj"});
    struct Case {
        const char* item;  // New File's kind
        const char* name;
        const char* file;  // the user's file it names; "" none
    } cases[] = {{"NewFileKind0", "extra", "extra.qv"}, {"NewFileKind0", "EXTRA", "extra.qv"},
                 {"NewFileKind4", "notes", "notes"},    {"NewFileKind3", "notes", ""},
                 {"NewFileKind0", "extra2", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.name);
        bool asked = false;
        dialogs.onExec = [&](QDialog& d) {
            asked = true;
            auto& dialog = dynamic_cast<TNewFile&>(d);
            dialog.Edit_FileName->setText(c.name);
            const bool refused = *c.file != 0;
            EXPECT_EQ(dialog.Button_Create->isEnabled(), !refused);
            if (refused) {
                EXPECT_EQ(dialog.LabelWarning->text().toStdString(),
                          std::string("Warning: The project folder holds a file ") + c.file +
                              " that is not in the project: saving would replace it. Choose another name!");
                // The whole warning shows, above the buttons, inside the dialog.
                QLabel* warning = dialog.LabelWarning;
                const QRect needed = warning->fontMetrics().boundingRect(
                    QRect(0, 0, warning->width(), 1000), Qt::TextWordWrap, warning->text());
                EXPECT_TRUE(warning->wordWrap() ? needed.height() <= warning->height()
                                                : warning->fontMetrics().horizontalAdvance(warning->text()) <=
                                                      warning->width());
                EXPECT_LT(warning->geometry().bottom(), dialog.Button_Create->y());
                EXPECT_TRUE(dialog.rect().contains(warning->geometry()));
                dialog.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/naming_warning.png"));
                return int(kAnswerCancel);
            }
            dialog.Button_Create->click();
            return dialog.result();
        };
        Trigger(c.item);
        dialogs.onExec = nullptr;
        EXPECT_TRUE(asked);
    }
    EXPECT_LT(Entry("extra.qv"), 0);
    ASSERT_GE(Entry("extra2.qv"), 0);
    ASSERT_GE(Entry("notes.txt"), 0);
    Trigger("SaveAll1");
    EXPECT_TRUE(fs::exists(bottler + "/extra2.qv"));
    EXPECT_EQ(testsupport::read_file(bottler + "/extra.qv"), "// the user's own\r\n");
    EXPECT_EQ(testsupport::read_file(bottler + "/notes"), "the user's notes\r\n");
}

// Saving a define table marks the diagram in front modified, and its tab,
// the Ladder window's title, the tab set and the status bar say so.
TEST_F(ProjectWork, SavingADefineTableMarksTheDiagramAndShowsIt) {
    Start({bottler + "/Bottler.qpj"});
    ASSERT_EQ(Ladder().TabCount(), 1);
    ASSERT_FALSE(Ladder().IsModified(0));
    dialogs.onExec = [](QDialog& d) {
        auto& define = dynamic_cast<TDefineForm&>(d);
        define.btnClose->click();
        return define.result();
    };
    DoubleClick("Digital Output");
    dialogs.onExec = nullptr;
    EXPECT_TRUE(Ladder().IsModified(0));
    EXPECT_TRUE(Ladder().LadderPageControl->tabText(0).contains("*")) << Ladder().LadderPageControl->tabText(0).toStdString();
    EXPECT_TRUE(Ladder().windowTitle().contains("*")) << Ladder().windowTitle().toStdString();
    EXPECT_TRUE(Parts(*form).TabSet1()->tabText(1).contains("*")) << Parts(*form).TabSet1()->tabText(1).toStdString();
    EXPECT_EQ(form->StatusText(4), "Mod");
}

// A file that is not there shows greyed as soon as the project opens; the
// screens of a set, written into the first screen's file, are not missing.
TEST_F(ProjectWork, TheTreeGreysMissingFilesButNotTheScreensOfASet) {
    fs::remove(bottler + "/Reject.qld");
    Start({bottler + "/Bottler.qpj"});
    ASSERT_FALSE(fs::exists(bottler + "/Setup.qfm"));
    EXPECT_TRUE(Greyed("Reject"));
    EXPECT_FALSE(Greyed("Setup.qfm"));
    EXPECT_FALSE(Greyed("Status.qfm"));
    DoubleClick("Setup.qfm");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);

    // A fresh HMI project: after Save All its second screen lives in the first's file.
    RunWizard("Project", "HMI Project", "Panel");
    Trigger("SaveAll1");
    ASSERT_TRUE(fs::exists(Home() + "Panel/Panel.qfm"));
    EXPECT_FALSE(fs::exists(Home() + "Panel/PanelSetup.qfm"));
    EXPECT_FALSE(Greyed("PanelSetup.qfm"));
    form->RefreshProjectTree();
    EXPECT_FALSE(Greyed("PanelSetup.qfm"));
}

// A page that no program can show (no web browser installed) is said so,
// from the tree's double click, from View In Web Browser and from the About
// box's link to the maker's page.
TEST_F(ProjectWork, APageNoProgramCanShowIsSaidSo) {
    const std::string bin = config.root + "bin";
    fs::create_directories(bin);
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(bin + "/xdg-open", "#!/bin/sh\nexit 3\n", error)) << error;
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    ASSERT_TRUE(platform::text::writeFileAtomic(bottler + "/manual.htm", "<html></html>\r\n", error)) << error;
    Start({bottler + "/Bottler.qpj"});
    dialogs.openChoices = {{bottler + "/manual.htm"}};
    Trigger("AddDocumentation2");
    const std::string said =
        "View In Web Browser|manual.htm cannot be shown: no program to show it is installed (no web browser, for a page).";
    DoubleClick("manual.htm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000));
    EXPECT_EQ(boxes.Lines(), Names{said});
    boxes.Clear();
    Parts(*form).ProjectTreeView()->setCurrentItem(Node("manual.htm"));
    testing_support::PrepareProjectPopup(*form);
    Trigger("ViewinWebBrowser1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000));
    EXPECT_EQ(boxes.Lines(), Names{said});
    boxes.Clear();
    dialogs.onExec = [](QDialog& d) {
        if (auto* about = qobject_cast<TAboutForm*>(&d)) QTest::mouseClick(about->Label1, Qt::LeftButton);
        return int(kAnswerOk);
    };
    Trigger("About1");
    dialogs.onExec = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000));
    EXPECT_EQ(boxes.Lines(), Names{std::string("About|") + kMakerWebAddress +
                                   " cannot be shown: no program to show it is installed (no web browser, for a page)."});
    setenv("PATH", path.c_str(), 1);
}

// Add Documentation in the system's open dialog: its filter shows each
// pattern once, and a README typed into the name box together with a page
// is added with it, though the filter of pages hides it.
TEST_F(ProjectWork, AddDocumentationTakesEveryNameTypedIntoTheDialog) {
    std::string error;
    for (const char* file : {"manual.htm", "README"})
        ASSERT_TRUE(platform::text::writeFileAtomic(bottler + "/" + file, "notes\r\n", error)) << error;
    Start({bottler + "/Bottler.qpj"});
    TQtShellDialogs system(form.get());
    dialogs.onOpenFiles = [&system](const std::string& title, const std::string& filter, int index, bool several,
                                    const std::string& folder, std::vector<std::string>& files) {
        return system.OpenFilesDialog(title, filter, index, several, folder, files);
    };
    QStringList filters;
    bool typed = false;
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        filters = dialog->nameFilters();
        // The dialog starts in the project's folder, though the program's
        // current folder is another.
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), bottler);
        EXPECT_NE(std::filesystem::current_path().string(), bottler);
        dialog->setDirectory(QString::fromStdString(bottler));
        // The folder is listed (the page shown, README hidden by the filter)
        // before the user types, as a user sees it.
        auto* list = dialog->findChild<QAbstractItemView*>("listView");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!list) return false;
                const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
                return first.isValid() &&
                       !list->model()->match(first, Qt::DisplayRole, "manual.htm", 1, Qt::MatchExactly).isEmpty();
            },
            10000));
        if (list) list->selectionModel()->clear();  // nothing of the folder it opened on stays chosen
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) {
            ADD_FAILURE() << "no name box";
            dialog->reject();
            return;
        }
        // (Set as typed, into the name box with the keyboard, as the dialog
        // is active: the completer's list, which a test cannot see through,
        // stays closed.)
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 10000));
        name->setText("\"manual.htm\" \"README\"");
        typed = true;
        // The dialog itself chooses the page only: README is hidden by the filter.
        EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString(bottler + "/manual.htm")});
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        EXPECT_TRUE(open && open->isEnabled());
        if (open) open->click();
        if (!QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000)) {
            ADD_FAILURE() << "the dialog stays, with " << name->text().toStdString() << " in "
                          << dialog->directory().absolutePath().toStdString();
            dialog->reject();
        }
    });
    poll->start();
    Trigger("AddDocumentation2");
    dialogs.onOpenFiles = nullptr;
    EXPECT_TRUE(typed);
    EXPECT_EQ(filters.value(0).toStdString(), "HTML Files (*.htm *.html)");
    EXPECT_EQ(filters.value(2).toStdString(), "All Files (*.*)");
    const VeskProject& project = *form->ProjectModel();
    for (const char* file : {"manual.htm", "README"}) {
        const int entry = project.FindFile(bottler + "/" + file);
        EXPECT_GE(entry, 0) << file << " not added";
        if (entry >= 0) {
            EXPECT_EQ(project.GetFileCategory(entry), 'D') << file;
        }
    }
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// The File menu shows the same commands, Save among them, whichever window
// is in front and however the project was opened.
TEST_F(ProjectWork, TheFileMenuShowsTheSameCommandsInEveryWindow) {
    Start();
    auto shown = [this] {
        Names items;
        for (QAction* a : form->Menu(MenuId::File)->actions())
            if (a->isVisible() && !a->isSeparator()) items.push_back(a->objectName().toStdString());
        return items;
    };
    const Names without = shown();
    EXPECT_NE(std::find(without.begin(), without.end(), "Save1"), without.end());
    dialogs.openChoices = {{bottler + "/Bottler.qpj"}};
    Trigger("Open1");
    ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
    for (int tab : {0, 1, 2}) {
        Parts(*form).TabSet1()->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(shown(), without) << "tab " << tab;
        EXPECT_TRUE(form->Action(MenuItem::Save)->isEnabled()) << "tab " << tab;
    }
}

}  // namespace
}  // namespace qelmo

// A termination signal to the shipped main window with a changed diagram, a
// changed screen set and a changed define table: no question, the files as they were, copies of the
// changes kept, and the next opening of the project offers them: Cancel
// keeps them for later, Yes puts them in place with the files of before
// kept as ".bak", and the project, the diagram and the set open with the
// changes.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <QMessageBox>
#include <QTimer>
#include <csignal>

#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/recovery.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {
namespace {

using namespace screen_test;

class MainRecovery : public MainScreen {
protected:
    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    // The signal as the system sends it, and the window's answer waited for.
    void Signal(int sig) {
        form->AnswerTerminationSignals();
        endedBy.clear();
        ASSERT_EQ(::raise(sig), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !endedBy.empty(); }, 10000)) << "no answer to the signal";
    }
    // For a person to look at: the question as Qt's box shows it, answered Cancel.
    static void ShootQuestion(const std::string& text, const char* name = "recovery_question.png") {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll, name] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            Shot(*box, name);
            box->button(QMessageBox::Cancel)->click();
        });
        poll.start(20);
        TQtMessageBoxes boxes(nullptr);
        EXPECT_EQ(boxes.MessageBox(text, kRecoveryCaption, DialogButtons::YesNoCancel, DialogIcon::Question),
                  kAnswerCancel);
    }
    // A fresh project folder, its project opened.
    std::string OpenNewProject() {
        fs::remove_all(folder);
        const std::string project = MakeProject(OneScreenSet("MAIN"));
        EXPECT_TRUE(form->OpenProject(project));
        return project;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(MainRecovery, ASignalKeepsCopiesOfTheChangesThatTheNextOpeningOffers) {
    const std::string project = MakeProject(OneScreenSet("MAIN"));
    const std::string diagram = folder + "/conveyor.qld", set = folder + "/Panel.qfm";
    fs::copy_file(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor/conveyor.qld", diagram);
    const std::string diagramBefore = testsupport::read_file(diagram), setBefore = testsupport::read_file(set);
    const size_t rungsBefore = Count(diagramBefore, "[LINE_");
    ASSERT_TRUE(form->OpenProject(project));
    form->Files().OpenByKind(diagram);
    ASSERT_NE(Ladder().GetActiveEditor(), nullptr);
    Ladder().InsRowButton->click();
    form->SelectWindow(Window::Screen);
    AddText("NEW", 2, 3);
    ASSERT_TRUE(Ladder().TabDocument(0)->IsModified());
    ASSERT_TRUE(form->Screen().TabDocument(0)->IsModified());
    // A variable named in the define table's editor.
    dialogs.onExec = [](QDialog& d) {
        auto& define = dynamic_cast<TDefineForm&>(d);
        define.sgDefine->item(2, 2)->setText("FLOW");
        define.btnClose->click();
        return define.result();
    };
    form->OpenDefineTable(defkind::Variable);
    dialogs.onExec = nullptr;
    ASSERT_TRUE(form->Files().Project().IsModified());
    const std::string projectBefore = testsupport::read_file(project);

    form->AnswerTerminationSignals();
    boxes.Clear();
    Signal(SIGTERM);
    EXPECT_EQ(endedBy, std::vector<int>{SIGTERM});
    EXPECT_TRUE(boxes.shown.empty()) << "a signal cannot ask: " << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(testsupport::read_file(diagram), diagramBefore);
    EXPECT_EQ(testsupport::read_file(set), setBefore);
    EXPECT_EQ(testsupport::read_file(project), projectBefore);
    const std::vector<KeptCopy> kept = FindRecoveryCopies(RecoveryFolder(), project);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].file, set) << "in the order the documents opened, the project last";
    EXPECT_EQ(kept[1].file, diagram);
    EXPECT_EQ(kept[2].file, project);
    EXPECT_NE(testsupport::read_file(kept[0].copy).find("{SOURCE} = \"NEW\""), std::string::npos);
    EXPECT_EQ(Count(testsupport::read_file(kept[1].copy), "[LINE_"), rungsBefore + 1);
    EXPECT_NE(testsupport::read_file(kept[2].copy).find("FLOW"), std::string::npos);

    // The next start: the project's opening asks; Cancel keeps the copies
    // and leaves the files alone.
    form.reset();
    Start();
    boxes.answers = {kAnswerCancel};
    ASSERT_TRUE(form->OpenProject(project));
    EXPECT_EQ(boxes.Lines(), V{std::string(kRecoveryCaption) + "|" + RecoveryQuestion(kept)});
    ShootQuestion(RecoveryQuestion(kept));
    EXPECT_EQ(testsupport::read_file(set), setBefore);
    EXPECT_EQ(FindRecoveryCopies(RecoveryFolder(), project).size(), 3u);
    EXPECT_EQ(Ladder().TabCount(), 0);

    // Yes: the copies take the files' places, the files of before are kept,
    // and both documents open with the changes. (The close keeps what the
    // project shows open in its file: that is the project file of before.)
    testing_support::RunCommand(*form, "CloseAll1");
    const std::string projectAtRecovery = testsupport::read_file(project);
    boxes.Clear();
    boxes.answers = {kAnswerYes};
    ASSERT_TRUE(form->OpenProject(project));
    EXPECT_EQ(boxes.Lines().size(), 1u) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(testsupport::read_file(diagram + ".bak"), diagramBefore);
    EXPECT_EQ(testsupport::read_file(set + ".bak"), setBefore);
    EXPECT_EQ(testsupport::read_file(project + ".bak"), projectAtRecovery);
    const DefineEntry* flow = form->ProjectModel()->Defines[defkind::Variable].At(3);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(*flow, "FLOW");
    EXPECT_EQ(Count(testsupport::read_file(diagram), "[LINE_"), rungsBefore + 1);
    ASSERT_EQ(Ladder().TabCount(), 1);
    EXPECT_EQ(Ladder().GetActiveEditor()->Editor().LineCount(), int(rungsBefore) + 1);
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_NE(Describe(Model()).find("'NEW'"), std::string::npos) << Describe(Model());
    EXPECT_TRUE(FindRecoveryCopies(RecoveryFolder(), project).empty());
    Shot(*form, "recovered_project.png");

    // Nothing more is offered at the next opening.
    testing_support::RunCommand(*form, "CloseAll1");
    boxes.Clear();
    ASSERT_TRUE(form->OpenProject(project));
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// A diagram new in the run's temporary folder, changed, and a signal: its
// copy comes back as a new diagram of the next run, open and modified, so
// that leaving it asks; No to the offer drops the copies and opens nothing.
TEST_F(MainRecovery, ANewDiagramComesBackModifiedAndNoDropsTheCopies) {
    for (const int answer : {kAnswerYes, kAnswerNo}) {
        SCOPED_TRACE(answer);
        const std::string file = form->TemporaryFolder() + "untitled1.qld";
        fs::copy_file(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor/conveyor.qld", file,
                      fs::copy_options::overwrite_existing);
        form->Files().OpenByKind(file);
        ASSERT_EQ(Ladder().TabCount(), 1);
        const int rungs = Ladder().GetActiveEditor()->Editor().LineCount();
        Ladder().InsRowButton->click();
        Signal(SIGHUP);
        ASSERT_EQ(FindRecoveryCopies(RecoveryFolder(), "").size(), 1u);

        form.reset();  // the run's temporary folder goes with it, as with the run
        ASSERT_FALSE(fs::exists(file));
        std::vector<std::string> offered;
        boxes.onShow = [&](const testing_support::ShownBox& box) { offered.push_back(box.caption); };
        boxes.answers = {answer};
        Start();
        boxes.onShow = nullptr;
        EXPECT_EQ(offered, V{kRecoveryCaption});
        EXPECT_TRUE(FindRecoveryCopies(RecoveryFolder(), "").empty());
        if (answer == kAnswerNo) {
            EXPECT_EQ(Ladder().TabCount(), 0);
            continue;
        }
        ASSERT_EQ(Ladder().TabCount(), 1);
        EXPECT_EQ(Ladder().GetFileName(0), form->TemporaryFolder() + "untitled1.qld");
        EXPECT_EQ(Ladder().GetActiveEditor()->Editor().LineCount(), rungs + 1);
        EXPECT_TRUE(Ladder().TabDocument(0)->IsModified()) << "leaving it asks";
        Ladder().TabDocument(0)->SetModified(false);
        testing_support::RunCommand(*form, "CloseAll1");
    }
}

// New files of each kind of a saved project, made from the project's menu
// and changed (a source, a diagram, a new screen of the set), and a signal:
// at the next opening Yes brings each back as a new file of the project,
// modified, whose first save puts it into the project's folder with its
// entry; the set keeps its new screen, which the project names.
TEST_F(MainRecovery, NeverSavedDocumentsComeBackAsNewFilesOfTheirProject) {
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit, Save" : "Save All");
        const std::string project = OpenNewProject();
        const auto picker = dialogs.onExec;
        std::string name;
        dialogs.onExec = [&](QDialog& d) {
            if (auto* named = dynamic_cast<TNewFile*>(&d)) {
                named->Edit_FileName->setText(QString::fromStdString(name));
                named->Button_Create->click();
                return named->result();
            }
            return picker(d);
        };
        name = "Mixer";
        testing_support::RunCommand(*form, "NewSourceFile1");
        QTest::keyClicks(Parts(*form).TextEditForm()->GetActiveEditor(), "WORD MIXED");
        name = "Filler";
        testing_support::RunCommand(*form, "NewLadderFile");
        Ladder().InsRowButton->click();
        AddSetupScreen("Alarm");
        AddText("NEWSCREEN", 2, 1);
        dialogs.onExec = picker;
        std::map<std::string, std::string> copies;
        Signal(SIGTERM);
        for (const KeptCopy& k : FindRecoveryCopies(RecoveryFolder(), project))
            copies[platform::path::fileName(k.file)] = testsupport::read_file(k.copy);
        V names;
        for (const auto& [n, bytes] : copies) names.push_back(n);
        EXPECT_EQ(names, (V{"Filler.qld", "Mixer.qv", "Panel.qfm", "Plant.qpj"}));

        form.reset();  // the run's temporary folder goes with it, as with the run
        Start();
        boxes.answers = {kAnswerYes};
        ASSERT_TRUE(form->OpenProject(project));
        EXPECT_EQ(boxes.Lines().size(), 1u) << ::testing::PrintToString(boxes.Lines());
        const std::string newTemp = form->TemporaryFolder();
        ASSERT_EQ(Ladder().TabCount(), 1);
        EXPECT_EQ(Ladder().GetFileName(0), newTemp + "Filler.qld");
        EXPECT_TRUE(Ladder().TabDocument(0)->IsModified());
        boxes.Clear();
        if (exit) {
            dialogs.onExec = [&](QDialog& d) {
                if (dynamic_cast<TSaveWindow*>(&d)) return 1;
                return picker(d);
            };
            testing_support::RunCommand(*form, "Exit1");
            dialogs.onExec = picker;
        } else {
            testing_support::RunCommand(*form, "SaveAll1");
        }
        EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
        EXPECT_EQ(testsupport::read_file(folder + "/Mixer.qv"), copies["Mixer.qv"]);
        EXPECT_EQ(testsupport::read_file(folder + "/Filler.qld"), copies["Filler.qld"]);
        const std::string set = testsupport::read_file(folder + "/Panel.qfm");
        EXPECT_NE(set.find("NEWSCREEN"), std::string::npos);
        const std::string projectFile = testsupport::read_file(project);
        // The entries of the three, named in the project's folder (the entry count, then the entries).
        V entries = testsupport::output_lines(projectFile);
        ASSERT_GE(entries.size(), 6u);
        entries.assign(entries.begin() + 4, entries.begin() + 7);
        for (std::string& e : entries) e = e.substr(17, e.size() - 18);
        EXPECT_EQ(entries, (V{"Alarm.qfm", "Mixer.qv", "Filler.qld"})) << projectFile;
        EXPECT_EQ(projectFile.find(newTemp), std::string::npos) << projectFile;
        form.reset();
        Start();
        boxes.Clear();
        ASSERT_TRUE(form->OpenProject(project));
        EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
        testing_support::RunCommand(*form, "CloseAll1");
    }
}

// A new source of File > New without a project, changed, and a signal: the
// next start brings it back as that new file, whose first save puts it into
// the folder the wizard named, not into the run's temporary folder. The
// same for the source of a new project never saved: into its folder.
TEST_F(MainRecovery, ANewFileWithoutASavedProjectComesBackToBeSavedWhereTheWizardSaid) {
    for (const bool project : {false, true}) {
        SCOPED_TRACE(project ? "a new project's" : "no project");
        const std::string where = config.root + "Where";
        fs::remove_all(where);
        if (!project) fs::create_directories(where);  // a new project makes its folder
        dialogs.onExec = [&](QDialog& d) {
            auto& wizard = dynamic_cast<TNewForm&>(d);
            if (!testing_support::PickTemplate(wizard, project ? "Project" : "File",
                                               project ? "QV Program" : "QV Source File"))
                return int(kAnswerCancel);
            QTest::mouseClick(wizard.Button1, Qt::LeftButton);
            wizard.ProjNameEdit->selectAll();
            QTest::keyClicks(wizard.ProjNameEdit, "Mixer");
            wizard.EditLocation->setText(QString::fromStdString(where));
            EXPECT_TRUE(wizard.Button1->isEnabled()) << wizard.LabelWarning->text().toStdString();
            QTest::mouseClick(wizard.Button1, Qt::LeftButton);
            wizard.hide();
            return wizard.result();
        };
        testing_support::RunCommand(*form, "New1");
        dialogs.onExec = nullptr;
        TTextEditForm& code = *Parts(*form).TextEditForm();
        ASSERT_GE(code.PageCount(), 1);
        ASSERT_EQ(code.ActivePageIndex(), 0);
        ASSERT_EQ(code.GetFileName(0), form->TemporaryFolder() + "Mixer.qv");
        QTest::keyClicks(code.GetActiveEditor(), "WORD MIXED ");
        Signal(SIGTERM);
        const std::vector<KeptCopy> kept = FindRecoveryCopies(RecoveryFolder(), "");
        ASSERT_EQ(kept.size(), 1u);
        const std::string copy = testsupport::read_file(kept[0].copy);
        EXPECT_EQ(copy.rfind("WORD MIXED ", 0), 0u) << copy;

        form.reset();
        boxes.answers = {kAnswerYes};
        Start();
        TTextEditForm& again = *Parts(*form).TextEditForm();
        ASSERT_EQ(again.PageCount(), 1);
        EXPECT_EQ(again.GetFileName(0), form->TemporaryFolder() + "Mixer.qv");
        testing_support::RunCommand(*form, "SaveAll1");
        EXPECT_EQ(testsupport::read_file(where + "/Mixer.qv"), copy);
        EXPECT_EQ(again.GetFileName(0), where + "/Mixer.qv");
        form.reset();
        Start();
    }
}

// A signal while the define table is open with rows typed into it: the
// rows go into the project's copy as Save would store them; rows its Save
// would refuse are not kept, and the next opening says so.
TEST_F(MainRecovery, RowsTypedIntoAnOpenDefineTableAreKeptOrSaidNotToBe) {
    for (const bool valid : {true, false}) {
        SCOPED_TRACE(valid ? "rows Save takes" : "rows Save refuses");
        const std::string project = OpenNewProject();
        std::string caption;
        dialogs.onExec = [&](QDialog& d) {
            auto& define = dynamic_cast<TDefineForm&>(d);
            caption = define.Model().Caption();
            define.sgDefine->item(2, 2)->setText(valid ? "FLOW" : "FLOW,RATE");
            // Still open in its cell's editor when the signal comes.
            define.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&define));
            define.activateWindow();
            define.sgDefine->setCurrentCell(3, 2);
            define.sgDefine->editItem(define.sgDefine->item(3, 2));
            QTest::keyClicks(QApplication::focusWidget(), "DRAIN");
            Signal(SIGTERM);
            if (valid) Shot(define, "recovery_open_define_table.png");
            define.hide();
            return int(kAnswerCancel);
        };
        form->OpenDefineTable(defkind::Variable);
        dialogs.onExec = nullptr;
        ASSERT_EQ(endedBy, std::vector<int>{SIGTERM});
        const std::vector<KeptCopy> kept = FindRecoveryCopies(RecoveryFolder(), project);
        const std::vector<std::string> notes = FindRecoveryExtras(RecoveryFolder(), project).notes;
        if (valid) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0].file, project);
            const std::string copy = testsupport::read_file(kept[0].copy);
            EXPECT_NE(copy.find("DefVariable=3:FLOW\r\n"), std::string::npos) << copy;
            EXPECT_NE(copy.find("DefVariable=4:DRAIN\r\n"), std::string::npos) << copy;
            EXPECT_TRUE(notes.empty());
        } else {
            EXPECT_TRUE(kept.empty());
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].rfind(std::string(kDefineRowsNotKept) + caption + ": The name \"FLOW,RATE\"", 0), 0u)
                << notes[0];
        }

        form.reset();
        Start();
        boxes.answers = {kAnswerYes};
        const std::string before = testsupport::read_file(project);
        ASSERT_TRUE(form->OpenProject(project));
        ASSERT_EQ(boxes.shown.size(), 1u) << ::testing::PrintToString(boxes.Lines());
        EXPECT_EQ(boxes.shown[0].caption, kRecoveryCaption);
        if (valid) {
            const DefineTable& variables = form->ProjectModel()->Defines[defkind::Variable];
            ASSERT_NE(variables.At(3), nullptr);
            EXPECT_EQ(*variables.At(3), "FLOW");
            ASSERT_NE(variables.At(4), nullptr);
            EXPECT_EQ(*variables.At(4), "DRAIN");
        } else {
            EXPECT_EQ(boxes.shown[0].text, notes[0]);
            EXPECT_EQ(testsupport::read_file(project), before);
        }
        EXPECT_TRUE(FindRecoveryExtras(RecoveryFolder(), project).notes.empty()) << "said once";
        boxes.Clear();
        testing_support::RunCommand(*form, "CloseAll1");
    }
}

// The copies of a project whose folder was renamed, then of one whose
// folder was removed: a start without a project offers them saying where
// the project was; the project opened where it is now offers them by its
// name and puts each where it lies in the folder now; Yes at a start puts
// them back where the project was.
TEST_F(MainRecovery, CopiesOfAProjectNoLongerWhereItWasAreOffered) {
    const std::string moved = config.root + "Moved";
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "folder removed" : "folder renamed");
        fs::remove_all(folder);
        fs::remove_all(moved);
        const std::string project = MakeProject(OneScreenSet("MAIN"));
        const std::string setBefore = testsupport::read_file(folder + "/Panel.qfm");
        ASSERT_TRUE(form->OpenProject(project));
        form->SelectWindow(Window::Screen);
        AddText("NEW", 2, 3);
        Signal(SIGTERM);
        const std::vector<KeptCopy> kept = FindRecoveryCopies(RecoveryFolder(), project);
        ASSERT_EQ(kept.size(), 1u);
        const std::string copy = testsupport::read_file(kept[0].copy);
        form.reset();
        if (removed) fs::remove_all(folder);
        else fs::rename(folder, moved);

        std::vector<testing_support::ShownBox> offered;
        boxes.onShow = [&](const testing_support::ShownBox& box) { offered.push_back(box); };
        boxes.answers = {removed ? kAnswerYes : kAnswerCancel};
        Start();
        boxes.onShow = nullptr;
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].caption, kRecoveryCaption);
        EXPECT_EQ(offered[0].text, MovedProjectQuestion({project, kept}, ""));
        EXPECT_NE(offered[0].text.find(project), std::string::npos) << "where the project was";
        if (removed) {
            // Back where the project was, its folder made again.
            EXPECT_EQ(testsupport::read_file(folder + "/Panel.qfm"), copy);
            EXPECT_TRUE(FindOrphanedCopies(RecoveryFolder()).empty());
            continue;
        }
        ShootQuestion(offered[0].text, "recovery_moved_project.png");
        ASSERT_EQ(FindOrphanedCopies(RecoveryFolder()).size(), 1u) << "Cancel keeps them";

        const std::string now = moved + "/Plant.qpj";
        boxes.answers = {kAnswerYes};
        ASSERT_TRUE(form->OpenProject(now));
        ASSERT_GE(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, MovedProjectQuestion({project, kept}, now));
        EXPECT_EQ(testsupport::read_file(moved + "/Panel.qfm"), copy);
        EXPECT_EQ(testsupport::read_file(moved + "/Panel.qfm.bak"), setBefore);
        EXPECT_NE(Describe(Model()).find("'NEW'"), std::string::npos) << Describe(Model());
        EXPECT_TRUE(FindOrphanedCopies(RecoveryFolder()).empty());
        EXPECT_FALSE(fs::exists(folder));
        boxes.Clear();
        testing_support::RunCommand(*form, "CloseAll1");
    }
}

}  // namespace
}  // namespace qelmo

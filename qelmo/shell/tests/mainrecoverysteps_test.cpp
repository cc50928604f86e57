// The copies of a termination signal under the timings real shutdowns
// give, on the program's own signal path: a child process (this program
// again, running the one disabled case below) drives the real main window
// through edits of every kind of document (a QV source, a diagram, the
// screen set, the project's define table), writes what each document would
// save beside the test, and is sent SIGTERM, which ends it as the program
// ends. The parent then starts the main window, opens the project, puts the
// offered copies in place and checks the bytes of every file.
//
// - A second signal, or SIGKILL, at every step of writing copies over kept
//   copies: every file offered holds its own document's bytes, of the
//   kept copies before the new list took their place and of the new ones
//   after, never another file's.
// - A signal during a Save All whose writes are slow (an injected delay,
//   longer together than the grace): the documents saved are saved, and the
//   copies of the rest are offered.
// - SIGHUP and SIGTERM at once: the copies are kept all the same.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/outputset.h"
#include "platform/tempfile.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/project/recovery.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using namespace screen_test;

// What the child is to do, from the parent, in its environment.
constexpr const char* kScenario = "QELMO_TEST_RECOVERY_SCENARIO";  // what, generation, step, end
constexpr const char* kConfig = "QELMO_TEST_RECOVERY_CONFIG";      // the parent's settings folder
constexpr const char* kTemp = "QELMO_TEST_RECOVERY_TMPDIR";        // the parent's TMPDIR
constexpr const char* kFolder = "QELMO_TEST_RECOVERY_FOLDER";      // the project's folder
constexpr const char* kDumps = "QELMO_TEST_RECOVERY_DUMPS";        // where the child writes what it expects

enum class What { Edit, SaveAll, Burst };
struct Scenario {
    What what = What::Edit;
    int generation = 1;
    int step = 0;    // the writing's step the end comes at; 0 none (the steps are listed)
    int end = 0;     // the signal sent there: SIGTERM (a second one) or SIGKILL
};

std::string ScenarioText(const Scenario& s) {
    return std::to_string(int(s.what)) + " " + std::to_string(s.generation) + " " + std::to_string(s.step) + " " +
           std::to_string(s.end);
}

Scenario ReadScenario(const char* text) {
    Scenario s;
    int what = 0;
    std::sscanf(text, "%d %d %d %d", &what, &s.generation, &s.step, &s.end);
    s.what = What(what);
    return s;
}

// The child's hooks: no captures, as the writers take plain functions.
Scenario g_scenario;
std::string g_stepLog;
void StepHook(int number, RecoveryStep step) {
    if (g_scenario.step == 0) {
        std::ofstream(g_stepLog, std::ios::app) << number << " " << int(step) << "\n";
        return;
    }
    if (number == g_scenario.step) ::raise(g_scenario.end);
}
// A slow folder: the signal comes during the first write of Save All (the
// diagram's), and every write takes long.
std::atomic<bool> g_signalled{false};
void SlowWrites(platform::OutputStep step, const std::string&) {
    if (step != platform::OutputStep::Staged) return;
    if (!g_signalled.exchange(true)) ::raise(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
}

class RecoverySteps : public MainScreen {
protected:
    void SetUp() override {
        if (const char* scenario = std::getenv(kScenario)) {
            // The child: the parent's settings, temporary and project folders,
            // and the program's own end.
            setenv("QELMO_CONFIG_DIR", std::getenv(kConfig), 1);
            setenv("TMPDIR", std::getenv(kTemp), 1);
            folder = std::getenv(kFolder);
            dumps = std::getenv(kDumps);
            g_scenario = ReadScenario(scenario);
            endsForReal = true;
            if (g_scenario.what == What::SaveAll) graceSeconds = 3;
        }
        MainScreen::SetUp();
    }

    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    std::string diagram() const { return folder + "/conveyor.qld"; }
    std::string source() const { return folder + "/Plant.qv"; }
    std::string set() const { return folder + "/Panel.qfm"; }
    std::string project() const { return folder + "/Plant.qpj"; }
    V Files() const {
        V files{diagram(), source(), project(), set()};
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string Dump(int generation, const std::string& file) const {
        return dumps + "/" + std::to_string(generation) + "/" + platform::path::fileName(file);
    }

    // The child's edits of generation g: a line of the source, rungs of the
    // diagram, a text of the screen, a variable named in the define table.
    void Edit(int g) {
        const std::string mark = "G" + std::to_string(g);
        boxes.answers = {kAnswerCancel};  // copies kept before stay kept
        ASSERT_TRUE(form->OpenProject(project()));
        Parts(*form).TextEditForm()->OpenFile(source());
        QTest::keyClicks(Parts(*form).TextEditForm()->GetActiveEditor(), "// " + QString::fromStdString(mark) + " ");
        form->Files().OpenByKind(diagram());
        for (int n = 0; n < g; ++n) Ladder().InsRowButton->click();
        form->SelectWindow(Window::Screen);
        AddText(mark.c_str(), 2, 2 + g);
        const auto picker = dialogs.onExec;
        dialogs.onExec = [&](QDialog& d) {
            auto& define = dynamic_cast<TDefineForm&>(d);
            define.sgDefine->item(2, 2)->setText(QString::fromStdString(mark + "FLOW"));
            define.btnClose->click();
            return define.result();
        };
        form->OpenDefineTable(defkind::Variable);
        dialogs.onExec = picker;
        // What each document would save, for the parent; the project last,
        // as Save All writes it (a diagram's text counts the operands it uses
        // into the project's tables).
        fs::create_directories(dumps + "/" + std::to_string(g));
        std::vector<Document*> documents = form->Documents().Documents();
        std::stable_partition(documents.begin(), documents.end(),
                              [](Document* d) { return d->Holder() != Window::None; });
        for (Document* d : documents) {
            std::string bytes;
            ASSERT_TRUE(d->IsModified()) << d->FileName();
            ASSERT_TRUE(d->CopyText(bytes)) << d->FileName();
            std::ofstream(Dump(g, d->FileName()), std::ios::binary) << bytes;
        }
    }

    // The child's run: the edits, then the signal as the system sends it;
    // the process ends by itself.
    void RunChild() {
        platform::tempfile::installSignalCleanup(-1);
        g_stepLog = dumps + "/steps";
        SetRecoveryStepHook(StepHook);
        Edit(g_scenario.generation);
        form->AnswerTerminationSignals();
        switch (g_scenario.what) {
            case What::Edit: ::raise(SIGTERM); break;
            case What::Burst:
                ::raise(SIGHUP);
                ::raise(SIGTERM);
                break;
            case What::SaveAll:
                platform::setOutputHook(SlowWrites);
                testing_support::RunCommand(*form, "SaveAll1");
                break;
        }
        EXPECT_FALSE(QTest::qWaitFor([] { return false; }, 120000));
        ADD_FAILURE() << "the signal did not end the program";
    }

    // Runs the child and answers how it ended: its exit code, or minus the
    // signal that killed it.
    int Child(const Scenario& s) {
        // This program's environment, without what would make the child's
        // run another report or shard, with the scenario.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (var.rfind("GTEST_", 0) != 0) env.push_back(var);
        }
        const std::pair<const char*, std::string> vars[] = {{kScenario, ScenarioText(s)},
                                                            {kConfig, std::getenv("QELMO_CONFIG_DIR")},
                                                            {kTemp, std::getenv("TMPDIR")},
                                                            {kFolder, folder},
                                                            {kDumps, dumps}};
        for (const auto& [name, value] : vars) env.push_back(std::string(name) + "=" + value);
        std::vector<char*> envp;
        for (std::string& var : env) envp.push_back(var.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe", filter = "--gtest_filter=RecoverySteps.DISABLED_Child",
                    disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        const bool ended = testsupport::wait_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the child did not end";
        }
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

    // The next start: the project opened, Yes to the copies offered; the
    // files they were offered for.
    V PutCopiesInPlace() {
        form.reset();
        Start();
        V offered;
        boxes.onShow = [&](const testing_support::ShownBox& box) {
            if (box.caption != kRecoveryCaption) return;
            for (const std::string& f : Files())
                if (box.text.find("\t" + platform::path::fileName(f) + "\n") != std::string::npos) offered.push_back(f);
        };
        boxes.answers = {kAnswerYes};
        EXPECT_TRUE(form->OpenProject(project()));
        boxes.onShow = nullptr;
        std::sort(offered.begin(), offered.end());
        EXPECT_TRUE(FindRecoveryCopies(RecoveryFolder(), project()).empty());
        form.reset();
        return offered;
    }

    void MakePlant() {
        fs::remove_all(folder);
        MakeProject(OneScreenSet("MAIN"));
        fs::copy_file(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor/conveyor.qld", diagram());
        fs::remove_all(dumps);
        fs::create_directories(dumps);
    }

    std::string dumps = config.root + "dumps";
};

TEST_F(RecoverySteps, DISABLED_Child) { RunChild(); }

// The copies of a first signal kept (Cancel at the next opening), every
// document edited again, and a second signal or SIGKILL at each step of
// writing the new copies over them.
TEST_F(RecoverySteps, AnEndAtEveryStepOfWritingCopiesLeavesEveryFileItsOwnBytes) {
    MakePlant();
    ASSERT_EQ(Child({What::Edit, 1, 0, 0}), 128 + SIGTERM);
    ASSERT_EQ(FindRecoveryCopies(RecoveryFolder(), project()).size(), 4u);
    const std::string kept = config.root + "kept";
    fs::create_directories(kept);
    fs::copy(folder, kept + "/project", fs::copy_options::recursive);
    fs::copy(RecoveryFolder(), kept + "/recovery", fs::copy_options::recursive);
    // The steps of writing generation 2 over generation 1, as the writer tells them.
    fs::remove(dumps + "/steps");
    ASSERT_EQ(Child({What::Edit, 2, 0, 0}), 128 + SIGTERM);
    std::vector<RecoveryStep> steps;
    for (const std::string& line : testsupport::output_lines(testsupport::read_file(dumps + "/steps")))
        steps.push_back(RecoveryStep(std::stoi(line.substr(line.find(' ') + 1))));
    // Made, four copies, the list, the four copies replaced and the writing done.
    EXPECT_EQ(steps.size(), 11u);
    ASSERT_NE(std::find(steps.begin(), steps.end(), RecoveryStep::List), steps.end());
    const int list = int(std::find(steps.begin(), steps.end(), RecoveryStep::List) - steps.begin()) + 1;
    ASSERT_EQ(steps[size_t(list - 1)], RecoveryStep::List);
    for (const std::string& f : Files())
        ASSERT_NE(testsupport::read_file(Dump(1, f)), testsupport::read_file(Dump(2, f))) << f;

    for (const int end : {SIGTERM, SIGKILL}) {
        for (int step = 1; step <= int(steps.size()); ++step) {
            SCOPED_TRACE("end " + std::to_string(end) + " at step " + std::to_string(step));
            fs::remove_all(folder);
            fs::remove_all(RecoveryFolder());
            fs::copy(kept + "/project", folder, fs::copy_options::recursive);
            fs::copy(kept + "/recovery", RecoveryFolder(), fs::copy_options::recursive);
            const std::map<std::string, std::string> before = [&] {
                std::map<std::string, std::string> m;
                for (const std::string& f : Files()) m[f] = testsupport::read_file(f);
                return m;
            }();
            const int ended = Child({What::Edit, 2, step, end});
            // A second signal changes nothing; SIGKILL ends the writing there.
            EXPECT_EQ(ended, end == SIGKILL ? -SIGKILL : 128 + SIGTERM);
            for (const std::string& f : Files()) EXPECT_EQ(testsupport::read_file(f), before.at(f)) << "files untouched";
            EXPECT_EQ(PutCopiesInPlace(), Files());
            // Before the list is replaced the kept copies are offered, after it the new ones.
            const int generation = end == SIGKILL && step <= list ? 1 : 2;
            for (const std::string& f : Files())
                EXPECT_EQ(testsupport::read_file(f), testsupport::read_file(Dump(generation, f))) << f;
        }
    }
}

// A signal during a Save All on a slow folder: each write takes longer than
// half the grace, and all of them together longer than it.
TEST_F(RecoverySteps, ASignalDuringASlowSaveAllKeepsCopiesOfWhatIsNotSaved) {
    MakePlant();
    std::map<std::string, std::string> before;
    for (const std::string& f : Files()) before[f] = testsupport::read_file(f);
    ASSERT_EQ(Child({What::SaveAll, 1, 0, 0}), 128 + SIGTERM);
    // Save All saves the diagram first; the signal came during its write,
    // which is finished; the source, the set and the project were not saved.
    EXPECT_EQ(testsupport::read_file(diagram()), testsupport::read_file(Dump(1, diagram())));
    for (const std::string& f : {source(), set(), project()}) EXPECT_EQ(testsupport::read_file(f), before[f]) << f;
    EXPECT_EQ(PutCopiesInPlace(), (V{set(), project(), source()}));
    for (const std::string& f : Files()) EXPECT_EQ(testsupport::read_file(f), testsupport::read_file(Dump(1, f))) << f;
}

// A closing terminal and a logout: SIGHUP and SIGTERM at once.
TEST_F(RecoverySteps, TwoSignalsAtOnceKeepTheCopies) {
    MakePlant();
    ASSERT_EQ(Child({What::Burst, 1, 0, 0}), 128 + SIGHUP);
    EXPECT_EQ(PutCopiesInPlace(), Files());
    for (const std::string& f : Files()) EXPECT_EQ(testsupport::read_file(f), testsupport::read_file(Dump(1, f))) << f;
}

}  // namespace
}  // namespace qelmo

// The build service of the main window: the project's compiler writes into
// the main window's message list and memo; the compiler set-up of a first
// start.
#include "qelmo/build/forms/buildservice.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTreeWidget>

#include "platform/path.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

using V = std::vector<std::string>;

// The service reaches the window only through this host, so each test drives the service and then
// reads what it left in the public members. Services get pointers and references into this object,
// so the host has to outlive the service; the tests declare it first.
class ServiceHost : public BuildWindowHost {
public:
    explicit ServiceHost(VeskProject& p, std::string programDir) : project(p), programDir(std::move(programDir)) {}
    QWidget* Window() override { return nullptr; }
    VeskProject& Project() override { return project; }
    BuildOptions& Options() override { return options; }
    int& CompilerType() override { return selected; }
    std::string ProgramDir() const override { return programDir; }
    std::string ConfigFolder() const override { return programDir + "/config/"; }
    std::string TempFolder() const override { return programDir + "/temp/"; }
    MessageBoxService& Messages() override { return boxes; }
    QTreeWidget* MessageList() override { return &list; }
    QPlainTextEdit* RawOutput() override { return &memo; }
    // Plays the user in the set-up dialog: keeps a copy of the lines as offered, then unticks the
    // first. It indexes lines[0] unchecked, so it relies on being called only with at least one
    // compiler found.
    int ShowCompilerSetup(std::vector<DetectedCompiler>& lines) override {
        shown = lines;
        lines[0].Checked = false;
        return 4;
    }
    void CompilersChanged() override { ++changes; }
    void OpenWithDesktop(const std::string& target, const std::string& caption, const std::string& lead) override {
        opened.push_back(caption + "|" + target + "|" + lead);
    }
    bool StartTool(const std::vector<std::string>&, const std::string&, const std::string&,
                   const std::string&) override {
        return false;
    }

    VeskProject& project;
    std::string programDir;
    BuildOptions options;
    // Starts at 3 so that the 0 expected after the set-up shows a write through the reference from
    // CompilerType().
    int selected = 3;
    testing_support::ScriptedMessageBoxes boxes;
    QTreeWidget list;
    QPlainTextEdit memo;
    std::vector<DetectedCompiler> shown;
    int changes = 0;
    std::vector<std::string> opened;
};

TEST(BuildService, ProjectsCompilerWritesIntoTheMainWindowsViews) {
    buildtest::ScratchFolder dir;
    VeskProject project;
    ServiceHost host(project, dir.Path());
    // A QTreeWidget starts with one column; the width check on column 2 below needs three.
    host.list.setColumnCount(3);
    TBuildService service(host);
    service.ProjectCreated(project);
    project.SetCompiler(1, platform::path::fileName(FAKE_COMPILER),
                              platform::path::directoryWithSeparator(FAKE_COMPILER));
    std::string file = dir / "demo.qv";
    // The script reports an error and still makes EPROM.HEX; the compile must return false all the
    // same.
    buildtest::WriteText(file, "!print [Error] demo.qv(4): Missing - x\n!make EPROM.HEX\n");
    // Without a file line before it, a bare name stays as printed.
    int warnings = 0, errors = 0;
    EXPECT_FALSE(service.Steps().CompileFile(project, file, "", warnings, errors));
    // Two rows: the compiler's error and the summary. ASSERT, because the item pointers below are
    // used unchecked.
    ASSERT_EQ(host.list.topLevelItemCount(), 2);
    EXPECT_EQ(host.list.topLevelItem(0)->text(1), "4");
    EXPECT_EQ(host.list.topLevelItem(0)->text(2), "Missing - x");
    EXPECT_EQ(host.list.topLevelItem(1)->text(2), "1 error.");
    EXPECT_GE(host.list.columnWidth(2), 130);
    EXPECT_EQ(project.GetMessageFile(0), "demo.qv");
    EXPECT_TRUE(host.memo.toPlainText().startsWith("[CMD] "));
}

TEST(BuildService, FirstStartSetUpOfCompilers) {
    buildtest::ScratchFolder dir;
    VeskProject project;
    ServiceHost host(project, dir.Path());
    TBuildService service(host);

    // Nothing found: the question, and Yes adds nothing.
    host.boxes.answers = {kAnswerYes};
    service.DetectCompilers();
    EXPECT_EQ(host.boxes.Lines(), (V{"Compilers|No compilers are currently setup.\nDo you want to add one now?"}));
    EXPECT_TRUE(host.options.Compilers.empty());
    EXPECT_EQ(host.changes, 0);

    // Two found: the unticked one is left out.
    std::string error;
    // WriteText opens a file without creating folders and reports no failure, so the folder must
    // exist first. Empty files are enough for detection.
    ASSERT_TRUE(platform::path::makeDirectories(dir / "qv410", error));
    buildtest::WriteText(dir / "qv410/qv", "");
    buildtest::WriteText(dir / "qvladder", "");
    service.DetectCompilers();
    ASSERT_EQ(host.shown.size(), 2u);
    ASSERT_EQ(host.options.Compilers.size(), 1u);
    EXPECT_EQ(host.options.Compilers[0].Name, "Zentrel QV-Ladder");
    // The remaining compiler is the one lying directly in the scratch folder, so its path is that
    // folder with a closing slash; the unticked one was in qv410.
    EXPECT_EQ(host.options.Compilers[0].Info.Path, dir.Path() + "/");
    EXPECT_EQ(host.selected, 0);
    EXPECT_EQ(host.changes, 1);

    // compilers.ini is read only while the list is empty.
    EXPECT_FALSE(service.LoadCompilers());
}

}  // namespace
}  // namespace qelmo

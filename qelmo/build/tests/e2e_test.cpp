// End to end: the build dialog builds the sample project in examples/ with
// the real qvladder of the build, and a faulty source fills the message list
// with rows that name its file and line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "platform/path.h"
#include "qelmo/build/buildsteps.h"
#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/veskproject.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;

class EndToEnd : public ::testing::Test {
protected:
    // The sample project in the scratch folder, or in a folder `sub` of it.
    explicit EndToEnd(const std::string& sub = "")
        : folder(sub.empty() ? dir.Path() : dir / sub), steps(host), form(steps) {
        fs::create_directories(folder);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder, fs::copy_options::recursive);
        ProjectFileState state;
        ProjectWorkspace workspace;
        EXPECT_TRUE(OpenProject(project, state, workspace, folder + "/Mixer.qpj"));
        project.SetCompilerObject(std::make_unique<VeskCompiler>(&host));
        project.SetCompiler(1, "qvladder", std::string(QELMO_BIN_DIR) + "/");
        steps.SetOutputViews(project, &log, &log);
        form.CloseDelayMs = 0;
        // OK as soon as the step has ended.
        auto* timer = new QTimer(&form);
        QObject::connect(timer, &QTimer::timeout, &form, [this] {
            if (form.Finished && form.isVisible()) form.OkButton->click();
        });
        timer->start(20);
    }

    std::string Rows() const {
        std::string rows;
        for (const MessageRow& r : log.Rows) rows += r.Line + "|" + r.Message + "|" + r.File + "\n";
        return rows;
    }

    class Host : public buildtest::RecordingHost {
    public:
        void ProcessMessages() override { QCoreApplication::processEvents(); }
    };

    // The folder the test runs in, which neither the open nor the build changes:
    // the IDE's threads share it, so the project's names are resolved against
    // its folder explicitly.
    const fs::path startFolder = fs::current_path();
    buildtest::ScratchFolder dir;
    const std::string folder;  // the project's
    Host host;
    VeskProject project;
    MessageLog log;
    BuildSteps steps;
    TBuildForm form;
    int warnings = 0, errors = 0;
};

TEST_F(EndToEnd, SampleProjectBuildsIntoTheProgramImage) {
    EXPECT_TRUE(form.BuildProject(project, warnings, errors)) << Rows();
    EXPECT_EQ(form.LabelStatus->text(), "Success");
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(platform::path::isRegularFile(dir / "Mixer.qps"));
    EXPECT_TRUE(platform::path::findFileNoCase(dir / "EPROM.HEX").has_value());
    EXPECT_TRUE(platform::path::findFileNoCase(dir / "EPROM.BIN").has_value());
    EXPECT_TRUE(host.boxes.shown.empty());
    EXPECT_EQ(fs::current_path(), startFolder);
    EXPECT_NE(fs::current_path(), fs::path(dir.Path()));
}

// The project's defines.qv, a project file too (as a wizard's project has
// it), is included once, at the top: a declaration in it builds.
TEST_F(EndToEnd, TheProjectsDefinesAreIncludedOnce) {
    buildtest::WriteText(dir / "defines.qv", "// Mixer: definitions\r\nword EXTRA_W\r\n");
    project.AddFile(dir / "defines.qv", true);
    EXPECT_TRUE(form.BuildProject(project, warnings, errors)) << Rows();
    EXPECT_EQ(errors, 0) << Rows();
    const std::string built = testsupport::read_file(dir / "Mixer.qps");
    size_t includes = 0;
    for (size_t at = built.find("defines.qv"); at != std::string::npos; at = built.find("defines.qv", at + 1))
        ++includes;
    EXPECT_EQ(includes, 1u) << built;
}

// A project folder whose name holds a backslash (an ordinary character of a
// Linux name) builds: the names of the project's files keep it.
class EndToEndInABackslashFolder : public EndToEnd {
protected:
    EndToEndInABackslashFolder() : EndToEnd("Pro\\ject") {}
};

TEST_F(EndToEndInABackslashFolder, SampleProjectBuildsIntoTheProgramImage) {
    EXPECT_TRUE(form.BuildProject(project, warnings, errors)) << Rows();
    EXPECT_EQ(form.LabelStatus->text(), "Success") << Rows();
    EXPECT_EQ(errors, 0);
    for (const char* built : {"/Mixer.qps", "/EPROM.HEX", "/EPROM.BIN"})
        EXPECT_TRUE(platform::path::findFileNoCase(folder + built).has_value()) << built;
    EXPECT_TRUE(host.boxes.shown.empty());
}

TEST_F(EndToEnd, FaultySourceGivesRowsNamingFileAndLine) {
    const std::string faulty = dir / "Faulty.qv";
    buildtest::WriteText(faulty, "// a faulty addition\r\nMACHINE (PUMP)\r\nSTATE 0:\r\n\tfoo = bar +\r\nENDMACHINE\r\n");
    project.AddFile(faulty, true);
    EXPECT_FALSE(form.BuildProject(project, warnings, errors));
    EXPECT_EQ(form.LabelStatus->text(), "Failed");
    EXPECT_GE(errors, 1);
    bool found = false;
    for (size_t i = 0; i < log.Rows.size(); ++i) {
        const MessageRow& r = log.Rows[i];
        if (r.Image == MessageImage::Error && r.Line == "4" && r.File == faulty) {
            found = true;
            EXPECT_EQ(project.GetMessageFile(static_cast<int>(i)), faulty);
            EXPECT_FALSE(r.Message.empty());
        }
    }
    EXPECT_TRUE(found) << "no error row for line 4 of " << faulty << ":\n" << Rows();
    EXPECT_EQ(log.Rows.back().Image, MessageImage::None);  // the summary
}

}  // namespace
}  // namespace qelmo

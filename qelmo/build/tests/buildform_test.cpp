// The build dialog under the offscreen platform: it runs the step when
// shown, stays open after a normal end until OK, closes by itself after a
// Cancel, lets a frame close wait for the step, and turns its character
// from where the last run stopped.
#include "qelmo/build/forms/buildform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/path.h"
#include "qelmo/build/buildsteps.h"
#include "qelmo/build/tests/buildfixtures.h"
#include "qelmo/hmi/tests/hmifixtures.h"

namespace qelmo {
namespace {

using V = std::vector<std::string>;

// Runs `action` once, as soon as `ready` holds, from the dialog's event loop.
void When(QObject* owner, std::function<bool()> ready, std::function<void()> action) {
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, ready, action] {
        if (!ready()) return;
        timer->stop();
        action();
    });
    timer->start();
}

class GuiHost : public buildtest::RecordingHost {
public:
    void ProcessMessages() override {
        QCoreApplication::processEvents();
        buildtest::RecordingHost::ProcessMessages();
    }
};

class BuildDialog : public ::testing::Test {
protected:
    BuildDialog() : steps(host), form(steps) {
        world.project.SetCompilerObject(std::make_unique<VeskCompiler>(&host));
        world.project.SetCompiler(1, platform::path::fileName(FAKE_COMPILER),
                                  platform::path::directoryWithSeparator(FAKE_COMPILER));
        world.project.OutputName = world.dir.file("Job.hex");
        steps.SetOutputViews(world.project, &log, &log);
        host.screens = &world.window;
        form.CloseDelayMs = 50;
    }
    ~BuildDialog() override { TBuildForm::SpinIndex = 0; }

    bool Compile(const std::string& source, int& warnings, int& errors) {
        std::string file = world.dir.write("demo.qv", source);
        return form.CompileFile(world.project, file, 9, "", warnings, errors);
    }
    std::string Text(QLabel* label) const { return label->text().toStdString(); }

    testing_support::ScreenWorld world;
    GuiHost host;
    MessageLog log;
    BuildSteps steps;
    TBuildForm form;
    int warnings = -1, errors = -1;
};

TEST_F(BuildDialog, SuccessStaysOpenUntilOkWhichClosesAfterAPause) {
    form.CloseDelayMs = 1000;
    bool checked = false;
    bool openAfterOk = false;
    When(&form, [this] { return form.Finished; }, [&] {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Text(form.LabelStatus), "Success");
        EXPECT_EQ(form.LabelStatus->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
        EXPECT_EQ(Text(form.LabelWarnings), "1");
        EXPECT_EQ(Text(form.LabelErrors), "0");
        EXPECT_EQ(Text(form.Label1), "Compiling.. done.");
        EXPECT_EQ(Text(form.Label3), "Done.");
        EXPECT_FALSE(form.OkButton->isHidden());
        EXPECT_EQ(form.focusWidget(), form.OkButton);
        EXPECT_TRUE(form.btnCancel->isHidden());
        EXPECT_FALSE(form.Timer1->isActive());
        // For a person to look at.
        form.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/buildform.png"));
        checked = true;
        // Still open a while later: only OK closes it.
        QTimer::singleShot(200, &form, [&] {
            EXPECT_TRUE(form.isVisible());
            // The pause after OK: events still run with the dialog on screen.
            QTimer::singleShot(0, &form, [&] { openAfterOk = form.isVisible(); });
            form.OkButton->click();
        });
    });
    EXPECT_TRUE(Compile("!print [Warning] demo.qv(2): unused - t \n!make EPROM.HEX\n", warnings, errors));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(log.Rows.back().Message, "1 warning.");
}

TEST_F(BuildDialog, CancelDuringTheRunStopsTheCompilerAndClosesWithoutOk) {
    When(&form, [this] { return !form.Label4->text().isEmpty(); }, [this] { form.btnCancel->click(); });
    // The compiler would run for ten minutes, beyond the test's deadline: a
    // compile that returns has stopped it.
    EXPECT_FALSE(Compile("!print partial\n!sleep 600000\n!make EPROM.HEX\n", warnings, errors));
    EXPECT_EQ(Text(form.LabelStatus), "Failed");
    EXPECT_EQ(form.LabelStatus->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(errors, 1);
    ASSERT_FALSE(log.Rows.empty());
    EXPECT_EQ(log.Rows[0].Message, "Error: User canceled");
    EXPECT_TRUE(form.Cancelled);
}

TEST_F(BuildDialog, FrameCloseDuringTheRunLetsTheCompilerFinish) {
    // The compiler goes on only once the dialog has been closed under it.
    const std::string go = world.dir.file("go");
    When(&form, [this] { return !form.Label4->text().isEmpty(); }, [&] {
        form.close();
        buildtest::WriteText(go, "");
    });
    EXPECT_TRUE(Compile("!waitfor " + go + "\n!make EPROM.HEX\n", warnings, errors));
    EXPECT_EQ(Text(form.LabelStatus), "Success");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(buildtest::Exists(world.dir.file("EPROM.HEX")));
}

TEST_F(BuildDialog, TurningCharacterContinuesFromTheLastRun) {
    TBuildForm::SpinIndex = 2;
    const std::string go = world.dir.file("go");
    std::string first, next;
    When(&form, [this] { return !form.Label4->text().isEmpty(); }, [&] {
        first = Text(form.Label4);
        // Any later character: how many turns a loaded machine shows is open.
        When(&form, [&] { return !form.Label4->text().isEmpty() && Text(form.Label4) != first; }, [&] {
            next = Text(form.Label4);
            buildtest::WriteText(go, "");
        });
    });
    When(&form, [this] { return form.Finished; }, [this] { form.OkButton->click(); });
    // The compiler runs until the character has turned.
    EXPECT_TRUE(Compile("!waitfor " + go + "\n!make EPROM.HEX\n", warnings, errors));
    EXPECT_EQ(first, "/");
    EXPECT_FALSE(next.empty()) << "it turned on from there";
    EXPECT_TRUE(form.Label4->text().isEmpty());
}

TEST_F(BuildDialog, BuildWithLadderMessagesFails) {
    world.project.AddFile(world.dir.write("pump.qld", "[LINE_0]\ncode=?1,1-1?Coil column empty%0A\xA8\n"), false);
    std::string title;
    When(&form, [this] { return form.Finished; }, [&] {
        title = Text(form.Label1);
        form.OkButton->click();
    });
    EXPECT_FALSE(form.BuildProject(world.project, warnings, errors));
    EXPECT_EQ(title, "Building project.. done.");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Text(form.LabelStatus), "Failed");
    EXPECT_EQ(log.Rows[0].Line, "1,1-1");
}

TEST_F(BuildDialog, MakeWithNothingToDoSucceedsWithoutASummary) {
    std::string status;
    When(&form, [this] { return form.Finished; }, [&] {
        status = Text(form.LabelStatus);
        form.OkButton->click();
    });
    EXPECT_TRUE(form.MakeProject(world.project, warnings, errors));
    EXPECT_EQ(status, "Success");
    EXPECT_TRUE(log.Rows.empty());
}

TEST_F(BuildDialog, LogoPanelLayout) {
    form.ApplyLayout(false);
    EXPECT_TRUE(form.Panel1->isHidden());
    EXPECT_EQ(form.width(), 238);
    EXPECT_EQ(form.Panel2->x(), 4);
    form.ApplyLayout(true);
    EXPECT_FALSE(form.Panel1->isHidden());
    EXPECT_EQ(form.width(), 302);
    EXPECT_EQ(form.Panel2->x(), 68);
}

}  // namespace
}  // namespace qelmo

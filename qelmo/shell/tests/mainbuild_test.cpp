// The build commands in the main window under the offscreen platform: the
// Tools menu and the help links made from the configuration folder (and
// what a first start without those files shows), a tool and the download
// tool started with their arguments, the output panel's close box and view
// switch, and, end to end with the real qvladder, a compile whose message
// leads back to its line.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cctype>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/build/compilermessages.h"
#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/build/forms/outputviews.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/laddercells.h"
#include "qelmo/ladder/laddereditor.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/idesettings.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using testing_support::Named;

namespace fs = std::filesystem;
using V = std::vector<std::string>;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

void Write(const std::string& path, const std::string& text, bool executable = false) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(path, text, error)) << error;
    if (executable) ::chmod(path.c_str(), 0755);
}

// The lines a started program wrote, once it has written them.
V WaitForLines(const std::string& path) {
    V lines;
    std::string error;
    // The programs write a file of their own and rename it: once it is there, it is whole.
    if (!QTest::qWaitFor([&] { return platform::path::isRegularFile(path); }, 60000)) return lines;
    platform::text::readLines(path, lines, error);
    return lines;
}

// A double click as the window system delivers it: press, release, double
// click, release (sent directly, so that no timing of earlier clicks counts).
void DoubleClick(QWidget* w, QPoint at) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// The message rows of one image, as "position|text".
V RowsOf(QTreeWidget* list, MessageImage image) {
    V rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == static_cast<int>(image))
            rows.push_back(platform::fromQString(list->topLevelItem(i)->text(1) + "|" + list->topLevelItem(i)->text(2)));
    return rows;
}

// A compiler list, so that a first start does not ask to set one up.
constexpr const char* kOneCompiler = "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=qvladder\nPath=\n";

class MainBuild : public ::testing::Test {
protected:
    // A program folder with the template files and the given configuration files.
    std::string ProgramFolder(const std::vector<std::pair<std::string, std::string>>& configFiles) {
        const std::string dir = config.root + "program";
        fs::create_directories(dir + "/config");
        for (const char* f : {"CodeBlocks.sml", "IHMBlocks.sml"})
            fs::copy_file(std::string(QELMO_BIN_DIR) + "/" + f, dir + "/" + f, fs::copy_options::overwrite_existing);
        for (const auto& [name, text] : configFiles) Write(dir + "/config/" + name, text);
        return dir;
    }
    std::unique_ptr<TMainForm> Make(const std::string& programDir) {
        MainFormSetup setup;
        setup.programDir = programDir;
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = false;
        auto form = std::make_unique<TMainForm>(std::move(setup));
        EXPECT_FALSE(form->StartFailed());
        return form;
    }
    QAction* LinkItem(TMainForm& form, int i) { return form.Menu(MenuId::Links)->actions().value(i); }
    // A stand-in xdg-open of the test's own folder, first in PATH until the test ends.
    void StandInXdgOpen(const std::string& script) {
        const std::string bin = config.root + "bin";
        fs::create_directories(bin);
        Write(bin + "/xdg-open", script, true);
        if (!savedPath_) savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin + ":" + *savedPath_).c_str(), 1);
    }
    void TearDown() override {
        if (savedPath_) setenv("PATH", savedPath_->c_str(), 1);
    }
    std::optional<std::string> savedPath_;

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
};

TEST_F(MainBuild, FirstStartWithoutTheConfigurationFiles) {
    const std::string program = ProgramFolder({});
    auto form = Make(program);
    const std::string folder = program + "/config/";
    EXPECT_EQ(boxes.Lines(),
              (V{"Error|Unable to open " + folder + "helplinks.ini", "Error|Unable to open " + folder + "tools.ini",
                 "Error|Unable to open " + folder + "codehints.ini"}));

    // The four built-in links, Tool 1 as designed and F1 on Help.
    QStringList links;
    for (QAction* a : form->Menu(MenuId::Links)->actions()) links << a->text();
    EXPECT_EQ(links, QStringList({"Kavrith Duvazuzuru Website", "Produtos Kavrith", "Ferramentas Kavrith",
                                  "Download Qelmo"}));
    EXPECT_TRUE(Named<QAction>(*form, "Tool11")->isVisible());
    EXPECT_EQ(Named<QAction>(*form, "Tool11")->text(), "Tool 1");
    EXPECT_FALSE(Named<QAction>(*form, "Tool21")->isVisible());
    EXPECT_FALSE(form->Action(MenuItem::ToolsSeparator)->isVisible());
    EXPECT_EQ(form->Action(MenuItem::Help)->shortcut(), QKeySequence(Qt::Key_F1));

    // Tool 1 has no command.
    boxes.Clear();
    Named<QAction>(*form, "Tool11")->trigger();
    EXPECT_EQ(boxes.Lines(), V{"Tool Error|Unable to execute command ()"});
    // A link whose tag cannot be read.
    boxes.Clear();
    dynamic_cast<TBuildService&>(form->Build()).OpenHelpLink(std::nullopt);
    EXPECT_EQ(boxes.Lines(), V{"Error|Error initializing link - internal error [2]"});
}

TEST_F(MainBuild, TheShippedConfigurationLoadsSilently) {
    // What a first start of an installed tool set reads.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : fs::directory_iterator(std::string(QELMO_BIN_DIR) + "/config")) {
        std::string text, error;
        platform::text::readFile(f.path().string(), text, error);
        files.emplace_back(f.path().filename().string(), text);
    }
    auto form = Make(ProgramFolder(files));
    form->show();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_TRUE(form->Action(MenuItem::ToolsSeparator)->isVisible());
    EXPECT_GE(form->Menu(MenuId::Links)->actions().size(), 3);
}

// What the user changes stays in the user's folder: a session leaves the
// compiler list shipped in the program folder as it was, and the next first
// start (here with no machine key, as where the program folder cannot be
// written) reads the user's backup of it. The change here is a compiler
// renamed in the stored settings between two sessions.
TEST_F(MainBuild, TheShippedCompilerListStaysAsShipped) {
    const std::string program = ProgramFolder({});
    const std::string shipped = program + "/config/compilers.ini";
    fs::copy_file(std::string(QELMO_SOURCE_DIR) + "/kit/config/compilers.ini", shipped);
    const std::string before = testsupport::read_file(shipped);
    {
        auto form = Make(program);
        form->show();
        ASSERT_EQ(form->OptionsModel().Compilers.size(), 1u) << ::testing::PrintToString(boxes.Lines());
    }
    auto machine = platform::settings::Key::open(platform::settings::Root::LocalMachine, kSettingsKeyPath);
    ASSERT_TRUE(machine);
    ASSERT_TRUE(machine->writeText("Name1", "Renamed by the user"));
    {
        auto form = Make(program);
        form->show();
        ASSERT_EQ(form->OptionsModel().Compilers.size(), 1u);
        EXPECT_EQ(form->OptionsModel().Compilers[0].Name, "Renamed by the user");
    }
    EXPECT_EQ(testsupport::read_file(shipped), before);
    fs::remove_all(config.root + "config/machine");
    boxes.Clear();
    auto form = Make(program);
    form->show();
    EXPECT_THAT(boxes.Lines(), testing::Not(testing::Contains(testing::HasSubstr("Compilers|"))));
    ASSERT_EQ(form->OptionsModel().Compilers.size(), 1u);
    EXPECT_EQ(form->OptionsModel().Compilers[0].Name, "Renamed by the user");
}

TEST_F(MainBuild, ToolsMenuAndLinksFromTheirFiles) {
    const std::string program = ProgramFolder({
        {"codehints.ini", "# no hint files\n"},
        {"tools.ini",
         "[Tools]\nDefaultTool=3\n"
         "[Tool 3]\nName=Editor\nCmd=$VESKPATH/tool.sh\nParams=--sel \"$SELECTION\" $SHORTFILE\nKeywordSub=none\n"
         "[Tool 5]\nCmd=no name\n"},
        {"helplinks.ini", "Link=Manual\nURL=$VESKPATH/manual/index.htm\nLink=$separator\nLink=Site\nURL=https://x.org\n"},
        {"compilers.ini", kOneCompiler},
    });
    Write(program + "/tool.sh", "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$0.part\"\nmv \"$0.part\" \"$0.out\"\n",
          true);
    Write(program + "/qelmom", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\"\nmv \"$0.part\" \"$0.out\"\n", true);
    auto form = Make(program);
    form->show();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());

    EXPECT_TRUE(Named<QAction>(*form, "Tool31")->isVisible());
    EXPECT_EQ(Named<QAction>(*form, "Tool31")->text(), "&3 Editor");
    EXPECT_EQ(Named<QAction>(*form, "Tool31")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(form->Action(MenuItem::Help)->shortcut().isEmpty());
    EXPECT_FALSE(Named<QAction>(*form, "Tool51")->isVisible());
    EXPECT_TRUE(form->Action(MenuItem::ToolsSeparator)->isVisible());
    ASSERT_EQ(form->Menu(MenuId::Links)->actions().size(), 3);
    EXPECT_EQ(LinkItem(*form, 0)->text(), "Manual");
    EXPECT_TRUE(LinkItem(*form, 1)->isSeparator());
    EXPECT_EQ(LinkItem(*form, 2)->data().toInt(), 1);
    EXPECT_EQ(dynamic_cast<TBuildService&>(form->Build()).HelpLinks(),
              (V{"$VESKPATH/manual/index.htm", "https://x.org"}));

    // The tool gets the selection and the file name as one argument each, in the file's folder.
    const std::string work = config.root + "work dir";
    fs::create_directories(work);
    Write(work + "/My File.qv", "alpha beta gamma\r\n");
    Write(work + "/My File.hex", ":00000001FF\r\n");
    Parts(*form).TextEditForm()->OpenFile(work + "/My File.qv", -1);
    Parts(*form).TextEditForm()->GetActiveEditor()->SetBlock({7, 1}, {17, 1});
    Named<QAction>(*form, "Tool31")->trigger();
    EXPECT_EQ(WaitForLines(program + "/tool.sh.out"), (V{work, "--sel", "beta gamma", "My File.qv"}));

    // The download tool with the source's HEX file.
    Named<QAction>(*form, "Qelmom")->trigger();
    EXPECT_EQ(WaitForLines(program + "/qelmom.out"), (V{"-hex", work + "/My File.hex"}));
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

TEST_F(MainBuild, BrokenToolsFileAndToolsThatCannotStart) {
    const std::string program = ProgramFolder({
        {"codehints.ini", "# no hint files\n"},
        {"tools.ini",
         "Name=before any section\n[Tool\n[\n[Tool 2\nName=No bracket\n\xff\xfe\x01 garbage\n"
         "[Tool 1]\nName=Missing File\nCmd=$VESKPATH/no-such-tool\n"
         "[Tool 4]\nName=Not in PATH\nCmd=no-such-program-q\n"
         "[Tool 6]\nName=In the Source's Folder\nCmd=tool.sh\n"
         "[Tool 99]\nName=Out of range\n[Tools]\nDefaultTool=99\n"},
        {"helplinks.ini", "Link=Lost\n\xff=\x01\n"},
        {"compilers.ini", kOneCompiler},
    });
    auto form = Make(program);
    form->show();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Named<QAction>(*form, "Tool21")->text(), "&2 No bracket");
    EXPECT_TRUE(form->Menu(MenuId::Links)->actions().isEmpty());
    EXPECT_EQ(form->Action(MenuItem::Help)->shortcut(), QKeySequence(Qt::Key_F1));

    // A program of the source's folder named without a folder is not run.
    const std::string work = config.root + "work";
    fs::create_directories(work);
    Write(work + "/Main.qv", "x\r\n");
    Write(work + "/tool.sh", "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    Parts(*form).TextEditForm()->OpenFile(work + "/Main.qv", -1);

    const std::pair<const char*, std::string> cases[] = {
        {"Tool11", "Tool Error|Unable to execute command (" + program + "/no-such-tool)"},
        {"Tool41", "Tool Error|Unable to execute command (no-such-program-q)"},
        {"Tool61", "Tool Error|Unable to execute command (tool.sh)"},
    };
    for (const auto& [item, message] : cases) {
        boxes.Clear();
        Named<QAction>(*form, item)->trigger();
        EXPECT_EQ(boxes.Lines(), V{message}) << item;
    }
    // Each refusal is reported before the command returns; nothing was started.
    EXPECT_FALSE(platform::path::exists(work + "/tool.sh.ran"));

    boxes.Clear();
    dynamic_cast<TBuildService&>(form->Build()).RunTool(std::nullopt);
    EXPECT_EQ(boxes.Lines(), V{"Error|Unable to execute tool -- internal error"});
}

// What opens through the desktop says when it cannot be shown: Help > Help
// (F1) and a manual link whose file is missing, at once; a manual, a link
// and a tool's document that no program can show, when the desktop's
// program says so. (A stand-in xdg-open of the test's own folder answers
// "no program for it".)
TEST_F(MainBuild, WhatTheDesktopCannotShowIsSaidSo) {
    const std::string program = ProgramFolder({
        {"codehints.ini", "# no hint files\n"},
        {"tools.ini", "[Tool 1]\nName=Notes\nCmd=$VESKPATH/notes.txt\n"},
        {"helplinks.ini", "Link=Manual\nURL=$VESKPATH/manual/index.htm\nLink=Site\nURL=https://x.org/qv\n"},
        {"compilers.ini", kOneCompiler},
    });
    Write(program + "/notes.txt", "notes\r\n");
    StandInXdgOpen("#!/bin/sh\nexit 3\n");
    auto form = Make(program);
    form->show();
    boxes.Clear();
    auto said = [&](const std::function<void()>& command) {
        boxes.Clear();
        command();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000));
        return boxes.Lines();
    };
    const std::string none = " cannot be shown: no program to show it is installed (no web browser, for a page).";
    EXPECT_EQ(said([&] { form->Action(MenuItem::Help)->trigger(); }),
              V{"Help|" + program + "/manual/QV-Man.htm is missing."});
    EXPECT_EQ(said([&] { LinkItem(*form, 0)->trigger(); }), V{"Links|" + program + "/manual/index.htm is missing."});
    EXPECT_EQ(said([&] { LinkItem(*form, 1)->trigger(); }), V{"Links|https://x.org/qv" + none});
    EXPECT_EQ(said([&] { Named<QAction>(*form, "Tool11")->trigger(); }),
              V{"Tool Error|Unable to execute command (" + program + "/notes.txt)\n\nnotes.txt" + none});
    fs::create_directories(program + "/manual");
    Write(program + "/manual/QV-Man.htm", "<html></html>\r\n");
    // F1 is Help's key when no tool takes it.
    EXPECT_EQ(form->Action(MenuItem::Help)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(said([&] { form->Action(MenuItem::Help)->trigger(); }), V{"Help|QV-Man.htm" + none});
}

// The shipped tools that hand the file or its folder to xdg-open, and a
// tool of the user's: one that ends with an error is said with the last
// lines it wrote; one that ends well says nothing, whatever it wrote.
TEST_F(MainBuild, AToolThatEndsWithAnErrorIsSaidWithItsOutput) {
    std::string shipped;
    ASSERT_TRUE(platform::text::readFile(std::string(QELMO_SOURCE_DIR) + "/kit/config/tools.ini", shipped, shipped));
    const std::string program = ProgramFolder({
        {"codehints.ini", "# no hint files\n"},
        {"tools.ini", shipped + "\n[Tool 7]\nName=Lint\nCmd=$VESKPATH/lint.sh\nParams=$SHORTFILE\n"},
        {"compilers.ini", kOneCompiler},
    });
    // lint.sh fails on a file called Bad.qv, after many lines; xdg-open
    // finds no program for anything.
    std::string many;
    for (int i = 1; i <= 40; ++i) many += "echo line " + std::to_string(i) + "\n";
    Write(program + "/lint.sh",
          "#!/bin/sh\n" + many + "if [ \"$1\" = Bad.qv ]; then echo \"$1: 2 faults\" >&2; exit 5; fi\ntouch \"$0.ran\"\n",
          true);
    StandInXdgOpen("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    auto form = Make(program);
    form->show();
    const std::string work = config.root + "work";
    fs::create_directories(work);
    Write(work + "/Bad.qv", "x\r\n");
    Write(work + "/Good.qv", "y\r\n");
    Parts(*form).TextEditForm()->OpenFile(work + "/Bad.qv", -1);
    auto said = [&](const char* item) {
        boxes.Clear();
        Named<QAction>(*form, item)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000)) << item;
        return boxes.Lines();
    };
    EXPECT_EQ(said("Tool11"), V{"Tool Error|Unable to execute command (xdg-open)\n\nxdg-open ended with the code 3.\n\n"
                                "xdg-open: no method available for opening '" + work + "/Bad.qv'"});
    EXPECT_EQ(said("Tool21"), V{"Tool Error|Unable to execute command (xdg-open)\n\nxdg-open ended with the code 3.\n\n"
                                "xdg-open: no method available for opening '.'"});
    std::string tail;
    for (int i = 30; i <= 40; ++i) tail += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(said("Tool71"), V{"Tool Error|Unable to execute command (" + program + "/lint.sh)\n\n"
                                "lint.sh ended with the code 5.\n\n" + tail + "Bad.qv: 2 faults"});

    // A run that ends well, then one that fails: only the failure is said
    // (the two ends are looked at in the order the tools started).
    Parts(*form).TextEditForm()->OpenFile(work + "/Good.qv", -1);
    boxes.Clear();
    Named<QAction>(*form, "Tool71")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return platform::path::exists(program + "/lint.sh.ran"); }, 20000));
    Parts(*form).TextEditForm()->OpenFile(work + "/Bad.qv", -1);
    Named<QAction>(*form, "Tool71")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000));
    ASSERT_EQ(boxes.Lines().size(), 1u);
    EXPECT_NE(boxes.Lines()[0].find("lint.sh ended with the code 5."), std::string::npos) << boxes.Lines()[0];
}

// Message rows whose place is not all there: a name printed in capitals, a
// row without a line number, a file that is gone, a screen file.
TEST_F(MainBuild, MessageJumpWithoutItsPlace) {
    const std::string work = config.root + "work";
    fs::create_directories(work);
    Write(work + "/Pump.qv", "a\r\nb\r\nc\r\nd\r\n");
    Write(work + "/Other.qv", "x\r\ny\r\n");
    auto upper = [](std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    // A compiler that prints these messages, whatever it compiles.
    const std::string compilers =
        "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=messages\nPath=" + config.root + "program/\n";
    const std::string program = ProgramFolder({{"compilers.ini", compilers}});
    Write(program + "/messages",
          "#!/bin/sh\ncat <<'END'\n"
          "File " + upper(work + "/Pump.qv") + ":\nError (3): in capitals\n"
          "File " + work + "/Pump.qv:\nWarning: no line\n"
          "File " + work + "/Gone.qv:\nError (2): gone\n"
          "File " + work + "/Panel.qfm:\nError (1): screen\n"
          "END\nexit 1\n",
          true);
    auto form = Make(program);
    form->show();
    testing_support::BuildDialogCloser closer(*form);
    Parts(*form).TextEditForm()->OpenFile(work + "/Other.qv", -1);
    testing_support::RunCommand(*form, "Compile1");
    QTreeWidget* list = Parts(*form).OutputListView();
    auto jump = [&](const char* message) {
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
            if (list->topLevelItem(i)->text(2) == message) row = list->topLevelItem(i);
        ASSERT_TRUE(row) << message << " in " << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
        boxes.Clear();
        list->setCurrentItem(row);
        testing_support::OpenOutputMessage(*form);
    };
    auto activeFile = [&] {
        const int page = Parts(*form).TextEditForm()->ActivePageIndex();
        return page < 0 ? std::string() : Parts(*form).TextEditForm()->GetFileName(page);
    };

    // The file of a name in capitals is found in its folder.
    jump("in capitals");
    EXPECT_EQ(activeFile(), work + "/Pump.qv");
    EXPECT_EQ(Parts(*form).TextEditForm()->GetActiveEditor()->CaretY(), 3);
    EXPECT_EQ(Parts(*form).TextEditForm()->ErrorLine(), 3);

    // Without a line number: the file opens, the caret stays, nothing is marked anew.
    Parts(*form).TextEditForm()->OpenFile(work + "/Other.qv", -1);
    Parts(*form).TextEditForm()->SetErrorLine(-1);
    jump("no line");
    EXPECT_EQ(activeFile(), work + "/Pump.qv");
    EXPECT_EQ(Parts(*form).TextEditForm()->GetActiveEditor()->CaretY(), 3);
    EXPECT_EQ(Parts(*form).TextEditForm()->ErrorLine(), -1);

    // A file that is gone: nothing opens, no page gets its line.
    Parts(*form).TextEditForm()->OpenFile(work + "/Other.qv", -1);
    const int pages = Parts(*form).TextEditForm()->PageCount();
    jump("gone");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Parts(*form).TextEditForm()->PageCount(), pages);
    EXPECT_EQ(activeFile(), work + "/Other.qv");
    EXPECT_EQ(Parts(*form).TextEditForm()->ErrorLine(), -1);
    EXPECT_EQ(Parts(*form).TextEditForm()->GetActiveEditor()->CaretY(), 1);

    jump("screen");
    EXPECT_EQ(boxes.Lines(), V{"INTERNAL|Error in form?"});
    EXPECT_EQ(Parts(*form).TextEditForm()->PageCount(), pages);
}

// A project in folders named outside ASCII: the recent projects' menu, the
// compiler's message rows and its raw output show the names in the user's
// characters.
TEST_F(MainBuild, NamesOutsideAsciiShowInTheUsersCharacters) {
    const std::string work = config.root + "Gr\xC3\xB6\xC3\x9F" "e8/Dir_\xC3\xA4";
    const QString shown = QString::fromUtf8(work.data(), int(work.size()));
    fs::create_directories(work);
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", work, fs::copy_options::recursive);
    const std::string compilers =
        "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=messages\nPath=" + config.root + "program/\n";
    const std::string program = ProgramFolder({{"compilers.ini", compilers}});
    Write(program + "/messages",
          "#!/bin/sh\ncat <<'END'\nFile " + work + "/Mixer.qv:\nError (3): no such name\nEND\nexit 1\n", true);
    auto form = Make(program);
    form->show();
    testing_support::BuildDialogCloser closer(*form);
    ASSERT_TRUE(form->OpenProject(work + "/Mixer.qpj"));
    EXPECT_EQ(Named<QAction>(*form, "reopenproj1")->text(), shown + "/Mixer.qpj");
    EXPECT_EQ(Named<QAction>(*form, "reopenproj1")->statusTip(), shown + "/Mixer.qpj");
    Parts(*form).TextEditForm()->OpenFile(work + "/Mixer.qv", -1);
    testing_support::RunCommand(*form, "Compile1");
    QTreeWidget* list = Parts(*form).OutputListView();
    bool named = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) named = named || list->topLevelItem(i)->text(2).contains(shown);
    EXPECT_TRUE(named) << "a row names the file";
    EXPECT_TRUE(Parts(*form).OutputMemo()->toPlainText().contains("File " + shown + "/Mixer.qv:"))
        << Parts(*form).OutputMemo()->toPlainText().toStdString();
    // For a person to look at: the title and the message rows.
    form->resize(900, 600);
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/names_outside_ascii.png")));
}

TEST_F(MainBuild, OutputPanelCloseBoxAndViews) {
    auto form = Make(ProgramFolder({}));
    form->show();
    testing_support::RunCommand(*form, "Output1");
    ASSERT_TRUE(Parts(*form).OutputPanel()->isVisible());
    auto* box = Parts(*form).OutputPanel()->findChild<TOutputCloseBox*>("OutputPaintBox");
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(Parts(*form).OutputPanel()->isVisible()) << "beside the box";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 11));
    EXPECT_FALSE(Parts(*form).OutputPanel()->isVisible());

    testing_support::RunCommand(*form, "Output1");
    EXPECT_GT(Parts(*form).OutputPanel()->minimumHeight(), 40);
    testing_support::RunCommand(*form, "SpeedButton19");
    EXPECT_TRUE(Parts(*form).OutputMemo()->isVisible());
    EXPECT_FALSE(Parts(*form).OutputListView()->isVisible());
    EXPECT_TRUE(form->Action(MenuItem::RawOutputView)->isChecked());
    testing_support::RunCommand(*form, "SpeedButton19");
    EXPECT_TRUE(Parts(*form).OutputListView()->isVisible());
    EXPECT_FALSE(form->Action(MenuItem::RawOutputView)->isChecked());
}

// The sample project with an error put into its source: Compile lists the
// messages, and a double click on the error's row puts the caret on its line.
TEST_F(MainBuild, CompileAndJumpToTheMessagesLine) {
    const std::string dir = config.root + "Mixer";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", dir, fs::copy_options::recursive);
    // qvladder of the build, named by the compiler list of a first start.
    auto form = Make(ProgramFolder({{"compilers.ini", testing_support::BuiltCompilerList()}}));
    form->show();
    testing_support::BuildDialogCloser closer(*form);

    boxes.Clear();  // no tools or links in this program folder
    ASSERT_TRUE(form->OpenProject(dir + "/Mixer.qpj"));
    Parts(*form).TextEditForm()->OpenFile(dir + "/Mixer.qv", -1);
    TFifSynEdit* editor = Parts(*form).TextEditForm()->GetActiveEditor();
    ASSERT_TRUE(editor);
    int line = 0;
    for (int i = 1; i <= editor->LineCount() && !line; ++i) {
        std::string text = editor->LineText(i);
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (text.find("$WSTR") != std::string::npos) line = i + 1;
    }
    ASSERT_GT(line, 0);
    editor->SetCaretXY({1, line});
    editor->SetSelTextExternal("\tpump := := 1\r\n");
    editor->SetCaretXY({1, 1});

    testing_support::RunCommand(*form, "Compile1");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    QTreeWidget* list = Parts(*form).OutputListView();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
        if (list->topLevelItem(i)->text(2).contains("invalid expression")) row = list->topLevelItem(i);
    ASSERT_TRUE(row) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_EQ(row->text(1), QString::number(line));
    EXPECT_THAT(platform::fromQString(form->StatusText(2)), ::testing::HasSubstr(" error"));
    EXPECT_TRUE(Parts(*form).OutputPanel()->isVisible()) << "shown by the options after a build with messages";

    // Another page in front, then the double click.
    Write(dir + "/Other.qv", "x\r\n");
    Parts(*form).TextEditForm()->OpenFile(dir + "/Other.qv", -1);
    list->scrollToItem(row);
    const QRect at = list->visualItemRect(row);
    ASSERT_TRUE(list->viewport()->rect().contains(at.center()));
    DoubleClick(list->viewport(), at.center());
    EXPECT_TRUE(platform::path::equalNoCase(
        Parts(*form).TextEditForm()->GetFileName(Parts(*form).TextEditForm()->ActivePageIndex()), dir + "/Mixer.qv"));
    editor = Parts(*form).TextEditForm()->GetActiveEditor();
    EXPECT_EQ(editor->CaretY(), line);
    EXPECT_EQ(editor->CaretX(), 1);
    // The line was out of sight: it comes to the middle, not to the edge.
    ASSERT_GT(editor->LinesInWindow(), 4);
    EXPECT_EQ(editor->TopLine(), line - editor->LinesInWindow() / 2 + 1);
    EXPECT_EQ(Parts(*form).TextEditForm()->ErrorLine(), line);
    EXPECT_EQ(editor->SpecialLine(), line);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);

    // Rebuild All saves the other, modified page too; the bottom bar still
    // names the page in front.
    for (int i = 0; i < Parts(*form).TextEditForm()->PageCount(); ++i)
        if (Parts(*form).TextEditForm()->GetFileName(i) == dir + "/Other.qv") Parts(*form).TextEditForm()->GetEditor(i)->SetText("y\r\n");
    Named<QAction>(*form, "Rebuild1")->trigger();
    EXPECT_EQ(testsupport::read_file(dir + "/Other.qv"), "y\r\n");
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(0).toStdString(), " Code - Mixer.qv ");
    // For a person to look at: the message list under the Code window.
    form->resize(900, 600);
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/build_messages.png")));
}

// Bottler built clean: the dialog says Success with no errors, the message
// list holds no error or warning row (the build file and the memory used
// only), and the raw output ends its first pass
// with qvladder's "-- No errors --". With a rung's only coil deleted the
// build stops at a fatal ladder message: it is an error row that counts, the
// dialog says 1 error and Failed, and the row leads to the rung.
TEST_F(MainBuild, AFatalLadderMessageIsAnErrorThatCounts) {
    const std::string dir = config.root + "Bottler";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
    auto form = Make(ProgramFolder({{"compilers.ini", testing_support::BuiltCompilerList()}}));
    form->show();
    testing_support::BuildDialogCloser closer(*form);
    TBuildForm& dialog = dynamic_cast<TBuildService&>(form->Build()).BuildForm();
    QTreeWidget* list = Parts(*form).OutputListView();
    auto rowsOf = [&](MessageImage image) { return RowsOf(list, image); };
    boxes.Clear();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    Named<QAction>(*form, "Build")->trigger();
    const std::string output = platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_EQ(dialog.LabelStatus->text().toStdString(), "Success") << output;
    EXPECT_EQ(dialog.LabelErrors->text().toStdString(), "0");
    EXPECT_TRUE(rowsOf(MessageImage::Error).empty()) << output;
    EXPECT_TRUE(rowsOf(MessageImage::Warning).empty()) << output;
    EXPECT_NE(output.find("  -- No errors --"), std::string::npos) << output;
    EXPECT_EQ(platform::fromQString(form->StatusText(2)), "");
    // What it lists: the build file and the memory the program takes.
    const V information = rowsOf(MessageImage::Information);
    EXPECT_FALSE(information.empty());
    for (const std::string& r : information)
        EXPECT_TRUE(r.rfind("|In file ", 0) == 0 || r.find(" used ") != std::string::npos) << r;

    // Rung 5 without its coil.
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    ladder.OpenFile(dir + "/Main.qld");
    ASSERT_TRUE(ladder.GetActiveEditor());
    LadderEditor& diagram = ladder.GetActiveEditor()->Editor();
    ASSERT_EQ(diagram.GetLine(4)->CoilCount(), 1);
    diagram.ShowCellProperties(diagram.GetLine(4)->Coils[0], false);
    diagram.DeleteSelection();
    ASSERT_EQ(diagram.GetLine(4)->CoilCount(), 0);
    Named<QAction>(*form, "Build")->trigger();
    const std::string failed = platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    ASSERT_NE(failed.find("[Fatal Ladder]"), std::string::npos) << failed;
    EXPECT_EQ(dialog.LabelStatus->text().toStdString(), "Failed");
    EXPECT_EQ(dialog.LabelErrors->text().toStdString(), "1");
    const V errors = rowsOf(MessageImage::Error);
    ASSERT_EQ(errors.size(), 1u) << failed;
    EXPECT_EQ(errors[0].substr(0, 2), "5|") << errors[0];
    EXPECT_NE(errors[0].find("Coil Column cannot be empty!"), std::string::npos) << errors[0];
    EXPECT_EQ(platform::fromQString(form->StatusText(2)), " 1 error");
    EXPECT_TRUE(Parts(*form).OutputPanel()->isVisible());
}

// Labels the assembler would refuse, without naming the diagram: a label
// line left unnamed ("?"), one named as an earlier label, and a jump to an
// unnamed label. The build says each at its cell before the compiler runs;
// the rows lead there. Named apart again, the diagram builds.
TEST_F(MainBuild, LabelsWithoutANameOrNamedTwiceAreSaidAtTheirCellsBeforeTheCompilerRuns) {
    const std::string dir = config.root + "conveyor";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
    Write(dir + "/defines.qv", "// the project's own names\r\n");
    auto form = Make(ProgramFolder({{"compilers.ini", testing_support::BuiltCompilerList()}}));
    form->resize(1000, 700);
    form->show();
    testing_support::BuildDialogCloser closer(*form);
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    ladder.OpenFile(dir + "/conveyor.qld");
    ASSERT_TRUE(ladder.GetActiveEditor());
    TLadderEditForm& editor = *ladder.GetActiveEditor();
    LadderEditor& d = editor.Editor();
    TLadderGrid& grid = dynamic_cast<TLadderGrid&>(*Parts(*form).LadderGrid());
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet2());
    auto click = [&](const LControl* cell) {
        ASSERT_TRUE(cell && cell->Picture);
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, editor.ClientRectOf(*cell->Picture).center());
    };
    // The label of line `line` named through the property grid.
    auto name = [&](int line, const char* text) {
        click(d.GetLine(line)->At(0, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(0, 1)).center());
        QApplication::processEvents();
        ASSERT_TRUE(grid.LItemEdit->isVisible());
        grid.LItemEdit->selectAll();
        QTest::keyClicks(grid.LItemEdit, text);
        QTest::keyClick(grid.LItemEdit, Qt::Key_Return);
    };
    QTreeWidget* list = Parts(*form).OutputListView();
    auto build = [&] {
        Parts(*form).TabSet1()->setCurrentIndex(1);
        form->Action(MenuItem::Save)->trigger();
        boxes.Clear();
        Named<QAction>(*form, "Build")->trigger();
        return RowsOf(list, MessageImage::Error);
    };
    auto compiled = [&] { return Parts(*form).OutputMemo()->toPlainText().contains("Pass 1."); };

    // A new label line after rung 1, left as "?"; the loop's label is rung 5 now.
    click(d.GetLine(0)->At(0, 1));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, "l");
    QApplication::sendEvent(&editor, &press);
    ASSERT_TRUE(d.GetLine(1)->IsLabelLine());
    ASSERT_TRUE(d.GetLine(4)->IsLabelLine());
    const std::string unnamed = "Label has no name: name it, and the jumps that lead to it";
    EXPECT_EQ(build(), V{"2,1-1|" + unnamed});
    EXPECT_FALSE(compiled()) << "refused before the compiler ran";
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());

    // Named as the loop's label: said at the second of the two.
    name(1, "LOOP");
    EXPECT_EQ(build(), V{"5,1-1|Label LOOP is already the label of rung 2"});
    EXPECT_FALSE(compiled());

    // The loop's label unnamed: said there, and at the jump that leads to it.
    name(1, "START_OVER");
    name(4, "?");
    const V rows = build();
    ASSERT_EQ(rows.size(), 2u) << ::testing::PrintToString(rows);
    EXPECT_THAT(rows, testing::Contains("5,1-1|" + unnamed));
    EXPECT_THAT(rows, testing::Contains(testing::HasSubstr("Label don't defined")));
    EXPECT_FALSE(compiled());

    // A row leads to its label's cell.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(2).toStdString() == unnamed) list->setCurrentItem(list->topLevelItem(i));
    d.ShowCellProperties(d.GetLine(0)->At(0, 1), true);
    testing_support::OpenOutputMessage(*form);
    ASSERT_TRUE(d.SelectedCell());
    EXPECT_EQ(d.SelectedCell()->Line, 4);
    EXPECT_EQ(d.SelectedCell()->Type, ctl::Label);

    // Named apart, the diagram reaches the compiler, which takes its labels
    // (this project has no screens, which the compiler says).
    name(4, "LOOP");
    EXPECT_EQ(build(), V{"0|Missing Display definition (17)"})
        << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_TRUE(compiled());
}

// The files of a sample copied with the times its project file's entries
// stamp them with (12:00 of 17 December 2026, local time), as a project
// built before has them.
void StampAsTheProjectHoldsThem(const std::string& dir) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    const timespec when{std::mktime(&t), 0};
    const timespec both[2] = {when, when};
    for (const auto& e : fs::directory_iterator(dir))
        ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), both, 0), 0) << e.path();
}

// The project file as File > Save Project writes it in this window (its
// panes' places, the hint files of this program folder), so that what a
// build writes afterwards can be told apart.
std::string SavedAsThisWindowWritesIt(TMainForm& form, const std::string& file) {
    Named<QAction>(form, "SaveProject1")->trigger();
    return testsupport::read_file(file);
}

// A call of the subroutine diagram Reject.qld when the build does not have
// it (its file gone, or the diagram removed from the project): the build
// says so once, at the calling rung, before the compiler runs; the
// compiler's work files are not made. A file that is gone is no change of
// the project: its entry keeps what it held, and the build leaves the
// project file's bytes as they were (Bottler's files carry the times its
// entries hold, as after an earlier build).
TEST_F(MainBuild, ACallOfAMissingSubroutineDiagramIsSaidBeforeTheCompilerRuns) {
    const std::string qvladder = "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=qvladder\nPath=" +
                                 std::string(QELMO_BIN_DIR) + "/\n";
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed from the project" : "file gone");
        const std::string dir = config.root + (removed ? "Removed" : "Gone");
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
        StampAsTheProjectHoldsThem(dir);
        auto form = Make(ProgramFolder({{"compilers.ini", qvladder}}));
        form->show();
        testing_support::BuildDialogCloser closer(*form);
        ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
        const std::string projectBytes = SavedAsThisWindowWritesIt(*form, dir + "/Bottler.qpj");
        // The screen sets its entries name are no lines of their own.
        EXPECT_EQ(projectBytes.find("InvisibleFile="), std::string::npos) << projectBytes;
        if (removed) {
            QTreeWidget* tree = Parts(*form).ProjectTreeView();
            const auto found = tree->findItems("Reject", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            for (QTreeWidgetItem* p = found[0]->parent(); p; p = p->parent()) p->setExpanded(true);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
            boxes.answers = {kAnswerYes, kAnswerNo};
            form->ToolButton(ButtonId::RemoveFile)->click();
            ASSERT_TRUE(tree->findItems("Reject", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        } else {
            fs::remove(dir + "/Reject.qld");
        }
        boxes.Clear();
        Named<QAction>(*form, "Build")->trigger();
        const std::string output = platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
        const V rows = RowsOf(Parts(*form).OutputListView(), MessageImage::Error);
        ASSERT_EQ(rows.size(), 1u) << output;
        EXPECT_EQ(rows[0], removed ? "4,1-6|Called diagram Reject is not a subroutine of the project"
                                   : "4,1-6|Called diagram Reject.qld is missing: the project names it, but its file is gone")
            << rows[0];
        EXPECT_EQ(output.find("REJECT.O"), std::string::npos) << output;
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().rfind("BOTTLER.", 0), std::string::npos) << e.path();
        EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
        const std::string after = testsupport::read_file(dir + "/Bottler.qpj");
        if (!removed) {
            EXPECT_EQ(after, projectBytes) << "the build changed the project file";
        } else {
            // Removing the diagram changed the project: its entry and line go.
            EXPECT_EQ(after.find("Reject.qld"), std::string::npos) << after;
        }
        // The one row names what is missing; the entry still names its file.
        EXPECT_NE(form->ProjectModel()->FindFile(dir + "/Reject.qld") >= 0, removed);
    }
}

// A diagram entry whose file is gone and that no diagram calls: the build
// says so once, in the message list, and leaves the project file as it was.
TEST_F(MainBuild, ADiagramWhoseFileIsGoneIsSaidOnceAndTheProjectFileStays) {
    const std::string dir = config.root + "Bottler";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
    // The call of Reject taken out of the main diagram: nothing calls it.
    std::string main = testsupport::read_file(dir + "/Main.qld");
    const size_t call = main.find("Id=Reject");
    ASSERT_NE(call, std::string::npos);
    main.replace(call, 9, "Id=?");
    Write(dir + "/Main.qld", main);
    fs::remove(dir + "/Reject.qld");
    StampAsTheProjectHoldsThem(dir);
    auto form = Make(ProgramFolder({{"compilers.ini", testing_support::BuiltCompilerList()}}));
    form->show();
    testing_support::BuildDialogCloser closer(*form);
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    const std::string projectBytes = SavedAsThisWindowWritesIt(*form, dir + "/Bottler.qpj");
    boxes.Clear();
    Named<QAction>(*form, "Build")->trigger();
    const V rows = RowsOf(Parts(*form).OutputListView(), MessageImage::Error);
    EXPECT_THAT(rows, testing::Contains("0|Diagram Reject.qld is missing: the project names it, but its file is gone"));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Reject") != r.npos; }), 1)
        << ::testing::PrintToString(rows);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(testsupport::read_file(dir + "/Bottler.qpj"), projectBytes);
}

// A compiler that a signal ends (here one that kills itself after its first
// lines, as the system's memory killer would): the build says so in the
// message list, the error counts, and what it printed before stays; one
// that ends by itself with the code such an end gives is not taken for it.
TEST_F(MainBuild, ACompilerEndedByASignalIsSaidSo) {
    const std::string dir = config.root + "Bottler";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
    const std::string bin = config.root + "killed/";
    fs::create_directories(bin);
    const std::string compilers = "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=qvladder\nPath=" + bin + "\n";
    auto form = Make(ProgramFolder({{"compilers.ini", compilers}}));
    form->show();
    testing_support::BuildDialogCloser closer(*form);
    TBuildForm& dialog = dynamic_cast<TBuildService&>(form->Build()).BuildForm();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    struct Case {
        const char* how;
        const char* ending;  // the compiler's last line
        V errors;
    };
    const Case cases[] = {
        {"killed", "kill -KILL $$", V{"|qvladder was ended by the signal 9 (" + std::string(::strsignal(SIGKILL)) + ")."}},
        {"crashed", "kill -SEGV $$", V{"|qvladder was ended by the signal 11 (" + std::string(::strsignal(SIGSEGV)) + ")."}},
        // qvladder itself, when a signal it answers ends it.
        {"interrupted", "echo '  -- Aborted: interrupted --'; exit 1", V{"|-- Aborted: interrupted --"}},
        {"exits with 137", "exit 137", V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Write(bin + "qvladder", "#!/bin/sh\necho 'Pass 1. Compiling...'\necho '  Started the compile'\n" + std::string(c.ending) + "\n",
              true);
        boxes.Clear();
        Named<QAction>(*form, "Build")->trigger();
        QTreeWidget* list = Parts(*form).OutputListView();
        EXPECT_EQ(RowsOf(list, MessageImage::Error), c.errors)
            << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
        EXPECT_THAT(RowsOf(list, MessageImage::Information), testing::Contains("|  Started the compile"));
        EXPECT_EQ(dialog.LabelStatus->text().toStdString(), "Failed");
        EXPECT_EQ(dialog.LabelErrors->text().toStdString(), std::to_string(c.errors.size()));
        if (c.errors.size() == 1 && c.errors[0].find("signal") != std::string::npos)
            EXPECT_TRUE(Parts(*form).OutputMemo()->toPlainText().endsWith(QString::fromStdString(c.errors[0].substr(1))));
        EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    }
    // For a person to look at: the row under the diagram.
    Write(bin + "qvladder", "#!/bin/sh\nkill -KILL $$\n", true);
    Named<QAction>(*form, "Build")->trigger();
    form->resize(900, 600);
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/compiler_killed.png")));
}

// F9 is the main window's build key wherever the keyboard is: with Bottler's
// diagram in front and no cell chosen in it, the project is built (the
// diagram's own keys want a cell; F9 is none of them).
TEST_F(MainBuild, F9BuildsWithADiagramInFrontAndNoCellChosen) {
    const std::string dir = config.root + "Bottler";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
    auto form = Make(ProgramFolder({{"compilers.ini", testing_support::BuiltCompilerList()}}));
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    testing_support::BuildDialogCloser closer(*form);
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 1) << "the project reopens its diagram in front";
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    TLadderEditForm* diagram = ladder.GetActiveEditor();
    ASSERT_TRUE(diagram);
    diagram->Editor().FreeControl(diagram->Editor().SelectedCell(), false, false);
    ASSERT_EQ(diagram->Editor().SelectedCell(), nullptr);
    diagram->setFocus();
    boxes.Clear();
    TBuildForm& dialog = dynamic_cast<TBuildService&>(form->Build()).BuildForm();
    dialog.LabelStatus->clear();
    QTest::keyClick(form->windowHandle(), Qt::Key_F9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.LabelStatus->text().isEmpty(); }, 60000));
    EXPECT_EQ(dialog.LabelStatus->text().toStdString(), "Success")
        << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

}  // namespace
}  // namespace qelmo

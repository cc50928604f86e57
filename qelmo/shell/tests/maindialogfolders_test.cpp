// Where every file dialog of the main window starts, and where a name typed
// into it without a folder goes: the folder of the file it saves, for a file
// never saved and for the open dialogs the project's, for the wizard's
// folder picker the place its entries name. Each dialog is tried in a
// program started from another folder with a relative project name, and in
// one where a second project was opened after a first; the program's own
// folder is never where anything lands.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/mainformparts.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::Named;
using testing_support::ScriptedMessageBoxes;
using Names = std::vector<std::string>;

void Write(const std::string& file, const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(file, text, error)) << error;
}

// The cases reach the fixture through a reference: its members are public.
class DialogFolders : public ::testing::Test {
public:
    void SetUp() override {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer, fs::copy_options::recursive);
        fs::create_directories(elsewhere);
        home_.emplace(config.root + "home");
        program = config.ProgramFolder();
        startedIn_ = fs::current_path();
        fs::current_path(elsewhere);
    }
    void TearDown() override {
        form.reset();
        fs::current_path(startedIn_);
        home_.reset();
    }
    void Start(Names args) {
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
    void DoubleClick(const std::string& text) {
        QTreeWidget* tree = Parts(*form).ProjectTreeView();
        tree->expandAll();
        const QList<QTreeWidgetItem*> items =
            tree->findItems(QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text;
        tree->scrollToItem(items[0]);
        const QPoint at = tree->visualItemRect(items[0]).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The file in front saved under a name typed without a folder.
    void SaveAs(const std::string& node, const std::string& typed) {
        if (!node.empty()) DoubleClick(node);
        dialogs.saveNames = {typed};
        Trigger("SaveAs1");
    }
    std::string Qpj() const { return testsupport::read_file(bottler + "/Bottler.qpj"); }
    Names FilesIn(const std::string& folder) const {
        Names names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
    std::string program;
    const std::string bottler = config.root + "Bottler", mixer = config.root + "Mixer";
    const std::string elsewhere = config.root + "elsewhere";

private:
    std::optional<testing_support::TestHome> home_;
    fs::path startedIn_;
};

TEST_F(DialogFolders, EveryDialogStartsWhereItsFileIsAndABareNameGoesThere) {
    struct Reach {
        const char* how;
        std::function<void(DialogFolders&)> start;
    };
    const Reach reaches[] = {
        // `cd elsewhere; qelmo ../Bottler/Bottler.qpj`
        {"started from another folder", [](DialogFolders& t) { t.Start({"../Bottler/Bottler.qpj"}); }},
        // Mixer first, then File > Open Project Bottler.
        {"a second project opened after a first",
         [](DialogFolders& t) {
             t.Start({t.mixer + "/Mixer.qpj"});
             t.dialogs.openChoices = {{t.bottler + "/Bottler.qpj"}};
             t.Trigger("OpenProject1");
             ASSERT_EQ(Parts(*t.form).Project()->FileName, t.bottler + "/Bottler.qpj");
         }},
    };
    struct Case {
        const char* dialog;
        std::function<void(DialogFolders&)> use;  // the dialog used, a bare name typed
        std::string start;                        // the folder it starts in
        std::function<void(DialogFolders&)> check;  // what the bare name gave
    };
    const std::string home = config.root + "home/QVF";
    const Case cases[] = {
        {"Save As of a Code tab", [](DialogFolders& t) { t.SaveAs("Bottler.qv", "copy.qv"); }, bottler,
         [](DialogFolders& t) {
             EXPECT_TRUE(fs::exists(t.bottler + "/copy.qv"));
             EXPECT_NE(t.Qpj().find("copy.qv"), std::string::npos) << t.Qpj();
         }},
        {"Save As of a diagram", [](DialogFolders& t) { t.SaveAs("Main", "Main3.qld"); }, bottler,
         [](DialogFolders& t) {
             EXPECT_TRUE(fs::exists(t.bottler + "/Main3.qld"));
             EXPECT_NE(t.Qpj().find(" 0Main3.qld"), std::string::npos) << t.Qpj();
         }},
        {"Save As of the screen set", [](DialogFolders& t) { t.SaveAs("Status.qfm", "Panel.qfm"); }, bottler,
         [](DialogFolders& t) {
             EXPECT_TRUE(fs::exists(t.bottler + "/Panel.qfm"));
             EXPECT_NE(t.Qpj().find("Panel.qfm"), std::string::npos) << t.Qpj();
         }},
        // A new file waits in the temporary folder: never saved, it is saved
        // into the project's folder.
        {"Save As of a new file (New File > Ladder File)",
         [](DialogFolders& t) {
             t.Trigger("NewFileKind1");
             t.SaveAs("", "Line2.qld");
         },
         bottler,
         [](DialogFolders& t) {
             EXPECT_TRUE(fs::exists(t.bottler + "/Line2.qld"));
             EXPECT_NE(t.Qpj().find("Line2.qld"), std::string::npos) << t.Qpj();
         }},
        {"Add File",
         [](DialogFolders& t) {
             Write(t.bottler + "/extra.qv", "");
             t.dialogs.openChoices = {{"extra.qv"}};
             t.Trigger("AddSourceFile1");
         },
         bottler,
         [](DialogFolders& t) {
             const VeskProject& p = *Parts(*t.form).Project();
             EXPECT_GE(p.FindFile(t.bottler + "/extra.qv"), 0);
         }},
        {"Open Project",
         [](DialogFolders& t) {
             t.dialogs.openChoices = {{"Bottler.qpj"}};
             t.Trigger("OpenProject1");
         },
         bottler,
         [](DialogFolders& t) { EXPECT_EQ(Parts(*t.form).Project()->FileName, t.bottler + "/Bottler.qpj"); }},
        {"Open File",
         [](DialogFolders& t) {
             Write(t.bottler + "/notes.qv", "// notes\r\n");
             t.dialogs.openChoices = {{"notes.qv"}};
             t.Trigger("Open1");
         },
         bottler,
         [](DialogFolders& t) {
             TTextEditForm& code = *Parts(*t.form).TextEditForm();
             EXPECT_EQ(code.GetFileName(code.ActivePageIndex()), t.bottler + "/notes.qv");
         }},
        // The folder picker starts in the place the project would go; a
        // folder typed in it without its path is one in that place, made
        // with the project (it is missing, as is the default place).
        {"the wizard's location",
         [](DialogFolders& t) {
             t.dialogs.onExec = [&t](QDialog& d) {
                 auto& wizard = dynamic_cast<TNewForm&>(d);
                 if (!testing_support::PickTemplate(wizard, "Project", "Empty QV Project")) return int(kAnswerCancel);
                 QTest::mouseClick(wizard.Button1, Qt::LeftButton);
                 wizard.ProjNameEdit->selectAll();
                 QTest::keyClicks(wizard.ProjNameEdit, "Plant");
                 t.dialogs.folders = {"Line4"};
                 QTest::mouseClick(wizard.Button_Browse, Qt::LeftButton);
                 QTest::mouseClick(wizard.Button1, Qt::LeftButton);
                 const int result = wizard.result();
                 wizard.hide();
                 return result;
             };
             t.Trigger("New1");
             t.dialogs.onExec = nullptr;
         },
         home,
         [](DialogFolders& t) {
             EXPECT_TRUE(fs::is_directory(t.config.root + "home/QVF/Line4/Plant"));
             EXPECT_EQ(Parts(*t.form).NewForm().ProjectFolder, t.config.root + "home/QVF/Line4/Plant");
             EXPECT_TRUE(Parts(*t.form).Project()->ProjectOpen);
         }},
    };
    for (const Reach& reach : reaches) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.dialog) + ", " + reach.how);
            fs::remove_all(bottler);
            fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
            fs::remove_all(config.root + "home/QVF");
            fs::remove_all(elsewhere);
            fs::create_directories(elsewhere);
            fs::current_path(elsewhere);
            const Names mixerFiles = FilesIn(mixer);
            reach.start(*this);
            if (HasFatalFailure()) return;
            dialogs.startFolders.clear();
            c.use(*this);
            ASSERT_EQ(dialogs.startFolders.size(), 1u);
            EXPECT_EQ(dialogs.startFolders[0], c.start);
            c.check(*this);
            EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
            // Nothing lands where the program was started, nor in the first project's folder.
            EXPECT_EQ(FilesIn(elsewhere), Names{});
            EXPECT_EQ(FilesIn(mixer), mixerFiles);
            EXPECT_EQ(Qpj().find(".."), std::string::npos) << Qpj();
            boxes.Clear();
        }
    }
}

// The system's dialogs start in the folder they are given (the nearest one
// that exists when it is gone), and a name typed without a folder comes back
// as the file of that name there, though the program runs in another.
TEST_F(DialogFolders, TheSystemDialogsStartInTheFolderGivenAndTakeABareNameThere) {
    Start({bottler + "/Bottler.qpj"});
    fs::create_directories(mixer + "/Line4");
    TQtShellDialogs system(form.get());
    struct Case {
        const char* dialog;
        std::function<bool(TQtShellDialogs&, std::string&)> run;  // the answer in the string
        std::string shown;  // the folder it shows at first
        const char* typed;
        std::string answer;
    };
    const Case cases[] = {
        {"Save File",
         [this](TQtShellDialogs& d, std::string& a) { return (a = bottler + "/Bottler.qv", d.SaveFileDialog(a)); },
         bottler, "copy.qv", bottler + "/copy.qv"},
        {"Save Project",
         [this](TQtShellDialogs& d, std::string& a) { return (a = mixer + "/Plant.qpj", d.SaveProjectDialog(a)); },
         mixer, "Plant2.qpj", mixer + "/Plant2.qpj"},
        {"Save File in a folder since removed",
         [this](TQtShellDialogs& d, std::string& a) { return (a = bottler + "/gone/deeper/x.qv", d.SaveFileDialog(a)); },
         bottler, "y.qv", bottler + "/y.qv"},
        {"Open",
         [this](TQtShellDialogs& d, std::string& a) {
             std::vector<std::string> files;
             const bool ok = d.OpenFilesDialog("Open", "Qelmo Files|*.qv", 1, true, mixer, files);
             a = files.empty() ? std::string() : files.front();
             return ok;
         },
         mixer, "Mixer.qv", mixer + "/Mixer.qv"},
        {"Select a directory",
         [this](TQtShellDialogs& d, std::string& a) { return (a = mixer, d.BrowseForFolder("Select a directory", a)); },
         mixer, "Line4", mixer + "/Line4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::string shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            poll.stop();
            shown = dialog->directory().absolutePath().toStdString();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name) {
                ADD_FAILURE() << "no name box";
                dialog->reject();
                return;
            }
            name->setText(c.typed);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stays";
                dialog->reject();
            }
        });
        poll.start(20);
        std::string answer;
        EXPECT_TRUE(c.run(system, answer));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(answer, c.answer);
    }
    EXPECT_EQ(fs::current_path().string(), elsewhere);
}

}  // namespace
}  // namespace qelmo

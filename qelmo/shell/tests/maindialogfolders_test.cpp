// Where every file dialog of the main window starts, and where a name typed
// into it without a folder goes: the folder of the file it saves, for a file
// never saved and for the open dialogs the project's, for the wizard's
// folder picker the place its entries name. Each dialog is tried in a
// program started from another folder with a relative project name, and in
// one where a second project was opened after a first; the program's own
// folder is never where anything lands.
#include <gtest/gtest.h>

#include <QAbstractItemView>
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
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/wizardfixture.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;
using wizardtest::Names;

void Write(const std::string& file, const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(file, text, error)) << error;
}

// The main window run from another folder, with the two samples beside it
// and a home folder of its own.
class DialogFolders : public wizardtest::DefineWizard {
protected:
    void SetUp() override {
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer, fs::copy_options::recursive);
        home_.emplace(config.root + "home");
        startedIn_ = fs::current_path();
        FreshCopies();
    }
    void TearDown() override {
        form.reset();
        fs::current_path(startedIn_);
        home_.reset();
    }
    // Bottler as shipped, no wizard's place yet, and nothing where the program runs.
    void FreshCopies() {
        fs::remove_all(bottler);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
        fs::remove_all(config.root + "home/QVF");
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        fs::current_path(elsewhere);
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

    const std::string bottler = config.root + "Bottler", mixer = config.root + "Mixer";
    const std::string elsewhere = config.root + "elsewhere";

private:
    std::optional<testing_support::TestHome> home_;
    fs::path startedIn_;
};

TEST_F(DialogFolders, EveryDialogStartsWhereItsFileIsAndABareNameGoesThere) {
    struct Reach {
        const char* how;
        std::function<void()> start;
    };
    const Reach reaches[] = {
        // `cd elsewhere; qelmo ../Bottler/Bottler.qpj`
        {"started from another folder", [this] { Start({"../Bottler/Bottler.qpj"}); }},
        // Mixer first, then File > Open Project Bottler.
        {"a second project opened after a first",
         [this] {
             Start({mixer + "/Mixer.qpj"});
             dialogs.openChoices = {{bottler + "/Bottler.qpj"}};
             Trigger("OpenProject1");
             ASSERT_EQ(form->ProjectModel()->FileName, bottler + "/Bottler.qpj");
         }},
    };
    struct Case {
        const char* dialog;
        std::function<void()> use;  // the dialog used, a bare name typed
        std::string start;                        // the folder it starts in
        std::function<void()> check;  // what the bare name gave
    };
    const std::string home = config.root + "home/QVF";
    const Case cases[] = {
        {"Save As of a Code tab", [this] { SaveAs("Bottler.qv", "copy.qv"); }, bottler,
         [this] {
             EXPECT_TRUE(fs::exists(bottler + "/copy.qv"));
             EXPECT_NE(Qpj().find("copy.qv"), std::string::npos) << Qpj();
         }},
        {"Save As of a diagram", [this] { SaveAs("Main", "Main3.qld"); }, bottler,
         [this] {
             EXPECT_TRUE(fs::exists(bottler + "/Main3.qld"));
             EXPECT_NE(Qpj().find(" 0Main3.qld"), std::string::npos) << Qpj();
         }},
        {"Save As of the screen set", [this] { SaveAs("Status.qfm", "Panel.qfm"); }, bottler,
         [this] {
             EXPECT_TRUE(fs::exists(bottler + "/Panel.qfm"));
             EXPECT_NE(Qpj().find("Panel.qfm"), std::string::npos) << Qpj();
         }},
        // A new file waits in the temporary folder: never saved, it is saved
        // into the project's folder.
        {"Save As of a new file (New File > Ladder File)",
         [this] {
             Trigger("NewFileKind1");
             SaveAs("", "Line2.qld");
         },
         bottler,
         [this] {
             EXPECT_TRUE(fs::exists(bottler + "/Line2.qld"));
             EXPECT_NE(Qpj().find("Line2.qld"), std::string::npos) << Qpj();
         }},
        {"Add File",
         [this] {
             Write(bottler + "/extra.qv", "");
             dialogs.openChoices = {{"extra.qv"}};
             Trigger("AddSourceFile1");
         },
         bottler,
         [this] {
             const VeskProject& p = *form->ProjectModel();
             EXPECT_GE(p.FindFile(bottler + "/extra.qv"), 0);
         }},
        {"Open Project",
         [this] {
             dialogs.openChoices = {{"Bottler.qpj"}};
             Trigger("OpenProject1");
         },
         bottler,
         [this] { EXPECT_EQ(form->ProjectModel()->FileName, bottler + "/Bottler.qpj"); }},
        {"Open File",
         [this] {
             Write(bottler + "/notes.qv", "// notes\r\n");
             dialogs.openChoices = {{"notes.qv"}};
             Trigger("Open1");
         },
         bottler,
         [this] {
             TTextEditForm& code = *Parts(*form).TextEditForm();
             EXPECT_EQ(code.GetFileName(code.ActivePageIndex()), bottler + "/notes.qv");
         }},
        // The folder picker starts in the place the project would go; a
        // folder typed in it without its path is one in that place, made
        // with the project (it is missing, as is the default place).
        {"the wizard's location",
         [this] {
             DriveWizard([this](TNewForm& wizard) {
                 if (!testing_support::PickTemplate(wizard, "Project", "Empty QV Project")) return;
                 QTest::mouseClick(wizard.Button1, Qt::LeftButton);
                 wizard.ProjNameEdit->selectAll();
                 QTest::keyClicks(wizard.ProjNameEdit, "Plant");
                 dialogs.folders = {"Line4"};
                 QTest::mouseClick(wizard.Button_Browse, Qt::LeftButton);
             });
         },
         home,
         [this] {
             EXPECT_TRUE(fs::is_directory(config.root + "home/QVF/Line4/Plant"));
             EXPECT_EQ(form->LastNewProject().ProjectFolder, config.root + "home/QVF/Line4/Plant");
             EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
         }},
    };
    for (const Reach& reach : reaches) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.dialog) + ", " + reach.how);
            FreshCopies();
            const Names mixerFiles = FilesIn(mixer);
            reach.start();
            if (HasFatalFailure()) return;
            boxes.Clear();
            dialogs.startFolders.clear();
            c.use();
            ASSERT_EQ(dialogs.startFolders.size(), 1u);
            EXPECT_EQ(dialogs.startFolders[0], c.start);
            c.check();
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
            if (&c == &cases[0]) {
                // As the user sees it: the folder listed.
                auto* list = dialog->findChild<QAbstractItemView*>("listView");
                QTest::qWaitFor([&] { return list && list->model()->rowCount(list->rootIndex()) > 0; }, 5000);
                dialog->grab().save(QString::fromStdString(wizardtest::kScreenshots + "dialog_save_as.png"));
            }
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

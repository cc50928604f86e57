// What stands at a document's name, against every document writer of the
// IDE, saved through the main window's own commands: a page of the Code
// window, a diagram, the screen set and the project file with its define
// tables. Each kind of path is one row: a regular file, a link to a file in
// the same folder and in another one, a link to nothing, a folder, a FIFO, a
// device, a folder the user may not write into. Each cell says what the
// save did (the target written through the link, the link kept; or refused,
// saying what stands there, with the document still marked changed) and
// that nothing else changed or appeared in the folders.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/forms/defineform.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using namespace screen_test;

// A file's bytes, short enough for a failure to show a folder's listing.
std::string Bytes(const std::string& bytes) {
    return "file of " + std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
}

// What a folder holds: each name with its kind and its bytes (a link: where it points).
using Listing = std::map<std::string, std::string>;
Listing List(const std::string& folder) {
    Listing all;
    if (!fs::exists(folder)) return all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        std::string what;
        if (S_ISLNK(st.st_mode)) what = "link to " + fs::read_symlink(path).string();
        else if (S_ISREG(st.st_mode)) what = Bytes(testsupport::read_file(path));
        else if (S_ISDIR(st.st_mode)) what = "folder";
        else if (S_ISFIFO(st.st_mode)) what = "fifo";
        else if (S_ISCHR(st.st_mode)) what = "device";
        else what = "other";
        all[entry.path().filename().string()] = what;
    }
    return all;
}

// A folder that takes no new file while a save runs, the document's file
// in it still writable by the user. Root may write anywhere: a test run as
// root saves as the user "nobody", owning the file but not the folders.
class FolderTakesNoFile {
public:
    FolderTakesNoFile(std::string root, std::string folder, std::string file)
        : root_(std::move(root)), folder_(std::move(folder)), file_(std::move(file)) {}
    // False (with the reason) when no such user is there to save as.
    bool Possible(std::string& why) {
        if (::geteuid() != 0) return true;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) why = "the test runs as root and there is no user 'nobody' to save as";
        else uid_ = nobody->pw_uid;
        return nobody != nullptr;
    }
    void Save(const std::function<void()>& save) {
        if (uid_) {
            ::chmod(root_.c_str(), 0755);
            ::chmod(folder_.c_str(), 0755);
            EXPECT_EQ(::chown(file_.c_str(), *uid_, gid_t(-1)), 0);
            EXPECT_EQ(::seteuid(*uid_), 0);
        } else {
            ::chmod(folder_.c_str(), 0555);
        }
        save();
        if (uid_) EXPECT_EQ(::seteuid(0), 0);
        ::chmod(folder_.c_str(), 0755);
        ::chmod(root_.c_str(), 0700);
    }

private:
    std::string root_, folder_, file_;
    std::optional<uid_t> uid_;
};

// A kind of path put at a document's name `file` (which holds the
// document's bytes as the window read them); `elsewhere` is a folder of its
// own. It gives the file that a save writes (empty: the save is refused)
// and, for a refusal, what the user is told stands there.
struct Placed {
    std::string target;  // the file written, or "" when refused
    std::string refusal; // the reason's end, after the name
};
struct PathKind {
    const char* name;
    std::function<Placed(const std::string& file, const std::string& elsewhere)> place;
    bool folderTakesNoFile = false;
};

std::string Target(const std::string& elsewhere, const std::string& file) {
    return elsewhere + "/" + fs::path(file).filename().string();
}

void PrintTo(const PathKind& kind, std::ostream* os) { *os << kind.name; }

const PathKind kKinds[] = {
    {"RegularFile", [](const std::string& file, const std::string&) { return Placed{file, ""}; }},
    {"LinkInTheSameFolder",
     [](const std::string& file, const std::string&) {
         const std::string name = fs::path(file).filename().string(), shared = "shared-" + name;
         fs::rename(file, fs::path(file).parent_path() / shared);
         fs::create_symlink(shared, file);
         return Placed{(fs::path(file).parent_path() / shared).string(), ""};
     }},
    {"LinkToAnotherFolder",
     [](const std::string& file, const std::string& elsewhere) {
         fs::copy_file(file, Target(elsewhere, file));
         fs::remove(file);
         fs::create_symlink(Target(elsewhere, file), file);
         return Placed{Target(elsewhere, file), ""};
     }},
    {"DanglingLink",
     [](const std::string& file, const std::string& elsewhere) {
         fs::remove(file);
         fs::create_symlink(Target(elsewhere, file), file);
         return Placed{Target(elsewhere, file), ""};
     }},
    {"Folder",
     [](const std::string& file, const std::string&) {
         fs::remove(file);
         fs::create_directory(file);
         return Placed{"", "a folder stands there"};
     }},
    {"Fifo",
     [](const std::string& file, const std::string&) {
         fs::remove(file);
         EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
         return Placed{"", "a FIFO (named pipe) stands there, not a file"};
     }},
    // A private null device where the test may make one, else the system's
    // through a link of the test's own.
    {"Device",
     [](const std::string& file, const std::string&) {
         fs::remove(file);
         if (::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", file);
         return Placed{"", "a device stands there, not a file"};
     }},
    // The folder takes no new file: the file is written in place, and the
    // diagram keeps no earlier version, having nowhere to put it.
    {"FolderThatTakesNoNewFile", [](const std::string& file, const std::string&) { return Placed{file, ""}; }, true},
};

// One document writer of the IDE: its file, an edit of it made as a user
// makes it, the save, what the file holds after a save, and the box of a
// refused save.
struct Writer {
    const char* name;
    std::string file;  // in the project folder
    std::function<void()> edit;
    std::function<void()> save;
    std::function<bool(const std::string& bytes)> holdsTheEdit;
    std::function<std::string(const std::string& file, const std::string& reason)> refused;
    std::function<bool()> modified;
    bool keepsTheVersionBefore = false;  // the diagram's ".bak"
};

class MainPathKinds : public MainScreen, public ::testing::WithParamInterface<PathKind> {
protected:
    void SetUp() override {
        MainScreen::SetUp();
        ASSERT_TRUE(form->OpenProject(MakeProject(OneScreenSet("MAIN"))));
        fs::copy_file(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor/conveyor.qld",
                      folder + "/Main.qld");
        dialogs.openChoices = {{folder + "/Plant.qv", folder + "/Main.qld"}};
        testing_support::RunCommand(*form, "Open1");
        ASSERT_EQ(Code().PageCount(), 1);
        ASSERT_EQ(Ladder().TabCount(), 1);
        ASSERT_EQ(form->Screen().TabCount(), 1);
        fs::create_directories(elsewhere);
    }
    TTextEditForm& Code() { return *Parts(*form).TextEditForm(); }
    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    void Save(int tab) {
        Parts(*form).TabSet1()->setCurrentIndex(tab);
        form->Action(MenuItem::Save)->trigger();
        QApplication::processEvents();
    }
    // A variable added in the define table editor, opened from the project tree.
    void AddVariable(const char* name) {
        QTreeWidget* tree = Parts(*form).ProjectTreeView();
        QList<QTreeWidgetItem*> items = tree->findItems("Variables", Qt::MatchRecursive | Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        tree->expandAll();
        tree->scrollToItem(items[0]);
        const QPoint at = tree->visualItemRect(items[0]).center();
        const auto before = dialogs.onExec;
        dialogs.onExec = [name](QDialog& d) {
            auto& define = dynamic_cast<TDefineForm&>(d);
            QTableWidget* grid = define.sgDefine;
            grid->setCurrentCell(2, 2);
            grid->item(2, 2)->setText(name);
            define.btnClose->click();
            return define.result();
        };
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        dialogs.onExec = before;
    }

    std::vector<Writer> Writers() {
        const auto contains = [](std::string text) {
            return [text](const std::string& bytes) { return bytes.find(text) != std::string::npos; };
        };
        const std::string diagramBefore = testsupport::read_file(folder + "/Main.qld");
        return {
            {"CodeFile", folder + "/Plant.qv",
             [this] { QTest::keyClicks(Code().GetActiveEditor(), "X"); }, [this] { Save(0); },
             [](const std::string& bytes) { return bytes == "X" + std::string(kProgram); },
             [](const std::string&, const std::string& reason) {
                 return "Save Error|Error saving Plant.qv.\n\n" + reason;
             },
             [this] { return Code().GetEditor(0)->Modified(); }},
            {"Diagram", folder + "/Main.qld",
             [this] {
                 TLadderEditForm* editor = Ladder().GetActiveEditor();
                 editor->Editor().SelectPosition(0, 0, 1, false);
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_Equal, Qt::NoModifier, "=");
                 QApplication::sendEvent(editor, &press);
             },
             [this] { Save(1); },
             [diagramBefore](const std::string& bytes) {
                 return bytes != diagramBefore && bytes.rfind("[BEGIN]\r\n", 0) == 0;
             },
             [](const std::string& file, const std::string& reason) {
                 return "Error saving to file " + file + "\n\n" + reason;
             },
             [this] { return Ladder().TabDocument(0)->IsModified(); }, true},
            {"ScreenSet", folder + "/Panel.qfm",
             [this] {
                 Parts(*form).TabSet1()->setCurrentIndex(2);
                 AddText("NEWTEXT", 2, 3);
             },
             [this] { Save(2); },
             contains("{SOURCE} = \"NEWTEXT\""),
             [](const std::string& file, const std::string& reason) {
                 return "Error|Error saving to file " + file + "\n\n" + reason;
             },
             [this] { return form->Screen().TabDocument(0)->IsModified(); }},
            {"ProjectFileAndItsDefineTables", folder + "/Plant.qpj", [this] { AddVariable("FLOW"); },
             [this] { testing_support::RunCommand(*form, "SaveProject1"); },
             contains("\r\nDefVariable=3:FLOW\r\n"),
             [](const std::string&, const std::string& reason) {
                 return "Save Project Error|Error saving Plant.qpj.\n\n" + reason;
             },
             [this] { return form->ProjectModel()->ProjectOpen && form->Documents().Find(folder + "/Plant.qpj") &&
                             form->Documents().Find(folder + "/Plant.qpj")->IsModified(); }},
        };
    }

    std::string elsewhere = config.root + "Elsewhere";
};

TEST_P(MainPathKinds, EveryDocumentWriterWritesThroughALinkAndRefusesWhatIsNoFile) {
    const PathKind& kind = GetParam();
    std::string impossible;
    if (kind.folderTakesNoFile && !FolderTakesNoFile(config.root, folder, "").Possible(impossible))
        GTEST_SKIP() << impossible;
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const std::string original = testsupport::read_file(w.file);
        w.edit();
        ASSERT_TRUE(w.modified()) << "the edit was made";
        const Placed placed = kind.place(w.file, elsewhere);
        const Listing here = List(folder), there = List(elsewhere);
        const std::string linkBefore = fs::is_symlink(w.file) ? fs::read_symlink(w.file).string() : "";
        const bool hadAVersion = fs::is_regular_file(w.file);
        boxes.Clear();
        boxes.otherwise = kAnswerOk;

        if (kind.folderTakesNoFile) {
            FolderTakesNoFile closed(config.root, folder, w.file);
            ASSERT_TRUE(closed.Possible(impossible));
            closed.Save(w.save);
        } else {
            w.save();
        }

        Listing expectHere = here, expectThere = there;
        const std::string name = fs::path(w.file).filename().string();
        if (placed.target.empty()) {
            EXPECT_EQ(boxes.Lines(), V{w.refused(w.file, "Cannot write '" + w.file + "': " + placed.refusal + ".")});
            EXPECT_TRUE(w.modified()) << "a refused save keeps the edit marked";
        } else {
            EXPECT_EQ(boxes.Lines(), V{});
            EXPECT_FALSE(w.modified());
            const std::string written = testsupport::read_file(placed.target);
            EXPECT_TRUE(w.holdsTheEdit(written)) << written;
            Listing& targetFolder = fs::path(placed.target).parent_path() == fs::path(folder) ? expectHere : expectThere;
            targetFolder[fs::path(placed.target).filename().string()] = Bytes(written);
            if (!linkBefore.empty()) {
                EXPECT_TRUE(fs::is_symlink(w.file)) << "the link stays";
                if (fs::is_symlink(w.file)) EXPECT_EQ(fs::read_symlink(w.file).string(), linkBefore);
            }
            // The diagram keeps the version the save replaced beside its name, a file of its own.
            if (w.keepsTheVersionBefore && hadAVersion && !kind.folderTakesNoFile)
                expectHere[name + ".bak"] = Bytes(original);
        }
        EXPECT_EQ(List(folder), expectHere) << "the project folder";
        EXPECT_EQ(List(elsewhere), expectThere) << "the other folder";

        // A plain file again in its place, for the cells of the writers after it.
        fs::remove(w.file);
        if (!placed.target.empty() && placed.target != w.file) fs::remove(placed.target);
        fs::remove(w.file + ".bak");
        Write(w.file, original);
    }
}

INSTANTIATE_TEST_SUITE_P(, MainPathKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<PathKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qelmo

// The project tree and its commands in the main window, driven through its
// menus, buttons and the tree itself: new files of each kind, an added and
// a removed file, a double click on every kind of node, saving and opening
// the project again; the path hint; the Run Options history; the project
// options kept in the project file; Rebuild All. The Code window is the real
// one; the Ladder and Screen windows are fakes that keep tabs with a
// modified flag and write their files, as the real windows do.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/forms/projectoptionsform.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/recordingservices.h"
#include "qelmo/testing/faketabs.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using testing_support::Named;

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;
using Names = std::vector<std::string>;

// A Ladder or Screen window whose tabs the registry saves: a tab whose file
// still lies in the temporary folder is copied into the project folder
// first, then its file is written.
template <class Service>
class FakeChild : public testing_support::FakeTabbedWindow<Service> {
    using Base = testing_support::FakeTabbedWindow<Service>;

public:
    FakeChild(const char* name, Window window) : widget_(new QWidget) {
        widget_->setObjectName(name);
        this->holder = window;
    }
    ~FakeChild() override {
        if (widget_ && !widget_->parentWidget()) delete widget_;
    }
    TMainForm* form = nullptr;

    QWidget* Widget() override { return widget_; }
    bool WriteTab(int, const std::string& fileName) override {
        std::string error;
        EXPECT_TRUE(platform::text::writeFileAtomic(fileName, "written\r\n", error)) << error;
        this->log.push_back("saved " + fs::path(fileName).filename().string());
        return true;
    }

private:
    QPointer<QWidget> widget_;
};
using FakeLadder = FakeChild<LadderWindowService>;
using FakeScreen = FakeChild<ScreenWindowService>;

class ProjectTreeGui : public ::testing::Test {
protected:
    void SetUp() override {
        folder = config.root + "Mixer";
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", folder);
        project = folder + "/Mixer.qpj";
    }
    void Start(Names args) {
        form.reset();
        MainFormSetup setup;
        setup.programDir = config.ProgramFolder();
        setup.args = std::move(args);
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = false;
        auto ladderWindow = std::make_unique<FakeLadder>("LadderForm", Window::Ladder);
        auto screenWindow = std::make_unique<FakeScreen>("ScreenForm", Window::Screen);
        ladder = ladderWindow.get();
        screen = screenWindow.get();
        setup.ladder = std::move(ladderWindow);
        setup.screen = std::move(screenWindow);
        std::string error;
        setup.build = std::make_unique<testing_support::RecordingBuild>(
            buildLog, platform::path::withSeparator(platform::path::userTempDir(error).value_or("")));
        // The windows copy into the project folder through the form's file commands.
        form = std::make_unique<TMainForm>(std::move(setup));
        ladder->form = screen->form = form.get();
        ASSERT_FALSE(form->StartFailed());
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string error;
        EXPECT_TRUE(platform::text::writeFileAtomic(folder + "/" + name, text, error)) << error;
        return folder + "/" + name;
    }
    // The project file, before it is opened, lists the entries of `files`
    // after its own (each with no parent), as a project written elsewhere would.
    void ListInProjectFile(const VeskProject& files) {
        std::vector<std::string> lines;
        const std::string text = testsupport::read_file(project);
        for (size_t from = 0, end; from <= text.size(); from = end + 2) {
            end = text.find("\r\n", from);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(from, end - from));
        }
        ASSERT_GE(lines.size(), 2u);
        const size_t held = size_t(std::stoi(lines[1]));
        lines.insert(lines.begin() + std::ptrdiff_t(2 + 2 * held), files.Entries.size(), "-1");
        std::vector<std::string> entries;
        for (const ProjectEntry& e : files.Entries) entries.push_back(e.Text());
        lines.insert(lines.begin() + std::ptrdiff_t(2 + held), entries.begin(), entries.end());
        lines[1] = std::to_string(held + files.Entries.size());
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(project, out, error)) << error;
    }
    // A line of the project file replaced before it is opened.
    void EditProjectFile(const std::string& line, const std::string& with) {
        std::string text = testsupport::read_file(project), error;
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at, line.size(), with);
        ASSERT_TRUE(platform::text::writeFileAtomic(project, text, error)) << error;
    }
    // An item hidden until its menu shows it is shown for it.
    void Trigger(const std::string& name) {
        QAction* a = Named<QAction>(*form, name);
        ASSERT_NE(a, nullptr) << name;
        const bool hidden = !a->isVisible();
        a->setVisible(true);
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        if (hidden) a->setVisible(false);
        QApplication::processEvents();
    }
    void Click(const std::string& button) {
        ASSERT_TRUE(Named<QToolButton>(*form, button)->isEnabled()) << button;
        Named<QToolButton>(*form, button)->click();
        QApplication::processEvents();
    }
    // The naming dialog confirms `name`.
    void NameNextFile(const std::string& name) {
        dialogs.onExec = [this, name](QDialog& d) {
            auto& dialog = dynamic_cast<TNewFile&>(d);
            dialog.Edit_FileName->setText(QString::fromStdString(name));
            dialog.Button_Create->click();
            dialogs.onExec = nullptr;
            return dialog.result();
        };
    }
    QTreeWidgetItem* Node(const std::string& text) {
        QList<QTreeWidgetItem*> items =
            Parts(*form).ProjectTreeView()->findItems(QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << text;
        return items.empty() ? nullptr : items[0];
    }
    // A double click on the node as the mouse gives it.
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
    Names TreeTexts() const {
        Names texts;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            texts.push_back(item->text(0).toStdString());
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
        };
        for (int i = 0; i < Parts(*form).ProjectTreeView()->topLevelItemCount(); ++i) walk(Parts(*form).ProjectTreeView()->topLevelItem(i));
        return texts;
    }
    // The Code window's tabs; with `sources`, those of QV sources alone (the
    // ones the project file opens again).
    Names CodeTabs(bool sources = false) const {
        Names names;
        for (int i = 0; i < Parts(*form).TextEditForm()->PageCount(); ++i) {
            const fs::path file = Parts(*form).TextEditForm()->GetFileName(i);
            if (!sources || file.extension() == ".qv") names.push_back(file.filename().string());
        }
        return names;
    }
    int Entry(const std::string& fileName) const {
        for (int i = 0; i < form->ProjectModel()->EntryCount(); ++i)
            if (fs::path(form->ProjectModel()->GetFileName(i)).filename() == fileName) return i;
        return -1;
    }
    std::string ActiveCodeFile() const {
        return fs::path(Parts(*form).TextEditForm()->GetFileName(Parts(*form).TextEditForm()->ActivePageIndex())).filename().string();
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    Names buildLog;
    std::unique_ptr<TMainForm> form;
    FakeLadder* ladder = nullptr;
    FakeScreen* screen = nullptr;
    std::string folder, project;
};

TEST_F(ProjectTreeGui, NewAddRemoveOpenSaveAndReopen) {
    const std::string extra = Write("extra.qv", "STATE 0:\r\n");
    Start({project});
    ASSERT_TRUE(form->ProjectModel()->ProjectOpen);
    Parts(*form).TextEditForm()->OpenFile(project, -1);  // its text beside the project's own pages

    // The New File menu: its five kinds, a QV source, a diagram, a screen set and a text file.
    QMenu* newFiles = form->ToolButton(ButtonId::NewFile)->menu();
    ASSERT_NE(newFiles, nullptr);
    Names captions;
    for (QAction* a : newFiles->actions()) captions.push_back(a->text().toStdString());
    EXPECT_EQ(captions, (Names{"Qelmo File", "Ladder File", "IHM Form", "Text", "Blank"}));
    NameNextFile("Blend");
    Trigger("NewFileKind0");
    Trigger("NewFileKind1");
    Trigger("NewFileKind2");
    NameNextFile("Notes");
    Trigger("NewFileKind3");
    const std::string temp = fs::path(form->ProjectModel()->GetFileName(Entry("Blend.qv"))).parent_path().string();
    for (const char* made : {"Blend.qv", "untitled1.qld", "untitled2.qfm", "Notes.txt"}) {
        const int entry = Entry(made);
        ASSERT_GE(entry, 0) << made;
        EXPECT_EQ(form->ProjectModel()->GetFileState(entry), '3') << made;
        EXPECT_EQ(fs::path(form->ProjectModel()->GetFileName(entry)).parent_path(), temp) << made;
        EXPECT_EQ(fs::file_size(form->ProjectModel()->GetFileName(entry)), 0u) << made;
    }
    EXPECT_EQ(form->ProjectModel()->GetFileCategory(Entry("Notes.txt")), ' ');
    EXPECT_EQ(CodeTabs(), (Names{"Mixer.qv", "Mixer.qpj", "Blend.qv", "Notes.txt"}));
    // Untouched: a close drops them without a question.
    EXPECT_FALSE(Parts(*form).TextEditForm()->GetEditor(2)->Modified());
    EXPECT_FALSE(Parts(*form).TextEditForm()->GetEditor(3)->Modified());
    EXPECT_EQ(ladder->Files(), Names{"untitled1.qld"});
    EXPECT_FALSE(ladder->tabs[0].modified);
    EXPECT_EQ(screen->Files(), Names{"untitled2.qfm"});
    EXPECT_FALSE(screen->tabs[0].modified);

    // Add an existing file (it stays where it is), and a documentation page.
    dialogs.openChoices = {{extra}};
    Click("tbProjectAdd");
    EXPECT_EQ(form->ProjectModel()->GetFileName(Entry("extra.qv")), extra);
    const std::string guide = Write("guide.htm", "<html></html>\r\n");
    dialogs.openChoices = {{guide}};
    Trigger("AddDocumentation2");
    EXPECT_EQ(form->ProjectModel()->GetFileCategory(Entry("guide.htm")), 'D');

    // Remove Notes.txt, new and modified: its tab closes as any tab does,
    // with the offer to save it (No drops the changes), and only its tab.
    QTest::keyClicks(Parts(*form).TextEditForm()->GetEditor(3), "notes");
    Parts(*form).ProjectTreeView()->setCurrentItem(Node("Notes.txt"));
    boxes.Clear();
    boxes.answers = {kAnswerYes, kAnswerNo};
    Click("tbProjectDel");
    EXPECT_EQ(boxes.Lines(), (Names{"Remove Documentation From Project|Remove \"Notes.txt\" from your project?",
                                    "Save|Save changes to Notes.txt?"}));
    EXPECT_EQ(Entry("Notes.txt"), -1);
    EXPECT_EQ(CodeTabs(), (Names{"Mixer.qv", "Mixer.qpj", "Blend.qv"}));
    EXPECT_FALSE(fs::exists(folder + "/Notes.txt"));

    // A double click on each node: its window and tab.
    DoubleClick("Mixer.qv");
    EXPECT_EQ(ActiveCodeFile(), "Mixer.qv");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    DoubleClick("untitled1");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    EXPECT_EQ(ladder->active, 0);
    DoubleClick("untitled2.qfm");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    DoubleClick("Files");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);
    DoubleClick("Ladder");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    DoubleClick("Screens");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    boxes.Clear();
    DoubleClick("Defines");
    DoubleClick("Documentation");
    EXPECT_TRUE(boxes.shown.empty());

    // Save All: the new files go into the project folder, then the project file.
    const Names tree = TreeTexts();
    Trigger("SaveAll1");
    for (const char* made : {"Blend.qv", "untitled1.qld", "untitled2.qfm"}) {
        EXPECT_TRUE(fs::exists(folder + "/" + made)) << made;
        EXPECT_EQ(form->ProjectModel()->GetFileName(Entry(made)), folder + "/" + made);
        EXPECT_EQ(form->ProjectModel()->GetFileState(Entry(made)), '1') << made;
    }
    const std::string saved = testsupport::read_file(project);
    for (const char* line : {"RelativeFileName=1,Blend.qv", "RelativeFileName=4,extra.qv", "SaveCurrentOpenFiles=0",
                             "OpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0,Blend.qv"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    const Names tabs = CodeTabs(true);
    const Names screens = screen->Files();
    form->close();

    // Open again: the same tree, the same tabs.
    Start({project});
    EXPECT_EQ(TreeTexts(), tree);
    EXPECT_EQ(CodeTabs(true), tabs);
    EXPECT_EQ(tabs, (Names{"Mixer.qv", "Blend.qv"}));
    EXPECT_EQ(screen->Files(), screens);
    EXPECT_EQ(form->ProjectModel()->GetFileCategory(Entry("guide.htm")), 'D');
}

TEST_F(ProjectTreeGui, EveryKindOfNodeOpens) {
    const std::string header = Write("io.h", "#define X 1\r\n");
    const std::string source = Write("io.c", "int x;\r\n");
    Write("gone.qv", "");
    const std::string page = Write("guide.htm", "<html></html>\r\n");
    VeskProject p;
    p.Entries.push_back(MakeProjectEntry('C', VeskProject::MissingStamp, ' ', '0', source));
    p.Entries.push_back(MakeProjectEntry('H', VeskProject::MissingStamp, 'D', '0', header));
    p.Entries.push_back(MakeProjectEntry('Q', VeskProject::MissingStamp, ' ', '0', folder + "/x.q"));
    p.Entries.push_back(MakeProjectEntry('T', VeskProject::MissingStamp, ' ', '0', folder + "/gone.qv"));
    p.AddFile(page, false);
    p.SetFileCategory(p.FindFile(page), 'D');
    ListInProjectFile(p);
    Start({project});
    fs::remove(folder + "/gone.qv");
    form->RefreshProjectTree();

    DoubleClick("io.c");  // a kind letter the IDE never makes: the Code window
    EXPECT_EQ(ActiveCodeFile(), "io.c");
    DoubleClick("io.h");  // a header as documentation
    EXPECT_EQ(ActiveCodeFile(), "io.h");
    boxes.Clear();
    DoubleClick("x.q");   // opens nothing, says nothing
    EXPECT_TRUE(boxes.shown.empty());
    DoubleClick("gone.qv");
    EXPECT_EQ(boxes.Lines(), Names{"Load Error|The file " + folder + "/gone.qv is missing."});
    EXPECT_EQ(Node("gone.qv")->toolTip(0), "The file is missing.");
    // A documentation page opens in the desktop's browser, through an argument list.
    EXPECT_EQ(testing_support::WithStubOpener(config.root, [&] { DoubleClick("guide.htm"); }), page + "\n");
    EXPECT_NE(ActiveCodeFile(), "guide.htm");
    // "Open File" of the pop-up opens the same page in the Code window.
    Parts(*form).ProjectTreeView()->setCurrentItem(Node("guide.htm"));
    testing_support::PrepareProjectPopup(*form);
    EXPECT_EQ(form->Menu(MenuId::ProjectViewPopup)->defaultAction(), form->Action(MenuItem::ViewInWebBrowser));
    EXPECT_FALSE(form->Action(MenuItem::OpenExternal)->isVisible());
    Trigger("OpenFile1");
    EXPECT_EQ(ActiveCodeFile(), "guide.htm");
    // The picture to look at: every kind of node with its picture.
    Parts(*form).ProjectTreeView()->expandAll();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/projecttree_kinds.png")));
}

// Project > Remove File with no node selected: the project's file in front
// goes after the same question (its tab closing), and the project file no
// longer lists it once saved; with no project file in front the box says
// what to select and nothing is removed.
TEST_F(ProjectTreeGui, RemoveFileWithNothingSelected) {
    Start({project});
    ASSERT_EQ(ActiveCodeFile(), "Mixer.qv");
    QTreeWidget* tree = Parts(*form).ProjectTreeView();
    auto selectNothing = [tree] {
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
    };
    selectNothing();
    boxes.Clear();
    boxes.answers = {kAnswerYes};
    Trigger("RemoveFile2");
    EXPECT_EQ(boxes.Lines(), (Names{"Remove File From Project|Remove \"Mixer.qv\" from your project?"}));
    EXPECT_EQ(Entry("Mixer.qv"), -1);
    EXPECT_EQ(CodeTabs(), Names{});
    Trigger("SaveAll1");
    EXPECT_EQ(testsupport::read_file(project).find("RelativeFileName=0,Mixer.qv"), std::string::npos)
        << testsupport::read_file(project);
    const int entries = form->ProjectModel()->EntryCount();
    // Nothing of the project in front now.
    selectNothing();
    boxes.Clear();
    boxes.answers = {kAnswerOk};
    Trigger("RemoveFile2");
    EXPECT_EQ(boxes.Lines(), (Names{"Remove File From Project|Select the file to remove in the project tree."}));
    EXPECT_EQ(form->ProjectModel()->EntryCount(), entries);
}

TEST_F(ProjectTreeGui, NodesPast2000AreSaidToBeOutOfReach) {
    VeskProject many;
    for (int i = 0; i < 2100; ++i) many.AddFile(folder + "/f" + std::to_string(i) + ".qv", false);
    ListInProjectFile(many);
    Start({project});
    boxes.answers = {kAnswerOk, kAnswerOk};
    DoubleClick("f2050.qv");
    Parts(*form).ProjectTreeView()->setCurrentItem(Node("f2060.qv"));
    Click("tbProjectDel");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text.substr(0, 46), "\"f2050.qv\" lies beyond the first 2000 nodes of");
    EXPECT_EQ(boxes.shown[1].text.substr(0, 10), "\"f2060.qv\"");
    EXPECT_EQ(form->ProjectModel()->EntryCount(), 2101) << "nothing removed";
    // The nodes before stay in reach.
    boxes.answers = {kAnswerYes};
    Parts(*form).ProjectTreeView()->setCurrentItem(Node("f5.qv"));
    Click("tbProjectDel");
    EXPECT_EQ(form->ProjectModel()->EntryCount(), 2100);
}

TEST_F(ProjectTreeGui, ThePathHint) {
    Start({project});
    Parts(*form).ProjectTreeView()->expandAll();
    QWidget* viewport = Parts(*form).ProjectTreeView()->viewport();
    auto hover = [&](const std::string& text) {
        QTest::mouseMove(viewport, Parts(*form).ProjectTreeView()->visualItemRect(Node(text)).center());
        QApplication::processEvents();
    };
    hover("Mixer.qv");
    EXPECT_TRUE(Parts(*form).HintWindow()->isVisible());
    EXPECT_EQ(Parts(*form).HintWindow()->text().toStdString(), folder + "/Mixer.qv");
    hover("Defines");
    EXPECT_EQ(Parts(*form).HintWindow()->text().toStdString(), project);
    hover("Files");
    EXPECT_FALSE(Parts(*form).HintWindow()->isVisible());
    testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.Check("ProjManHintsCB")->setChecked(true); });
    hover("Mixer.qv");
    EXPECT_FALSE(Parts(*form).HintWindow()->isVisible());
}

// A rebuild keeps each group as the user left it; a new documentation page
// opens "Documentation" once. The Delete key removes the selected file.
TEST_F(ProjectTreeGui, TheGroupsKeepTheirExpansionAndDeleteRemoves) {
    Start({project});
    auto expanded = [&] {
        Names open;
        for (int i = 0; i < Parts(*form).ProjectTreeView()->topLevelItemCount(); ++i)
            if (Parts(*form).ProjectTreeView()->topLevelItem(i)->isExpanded())
                open.push_back(Parts(*form).ProjectTreeView()->topLevelItem(i)->text(0).toStdString());
        return open;
    };
    Parts(*form).ProjectTreeView()->collapseAll();
    Node("Files")->setExpanded(true);
    Node("Screens")->setExpanded(true);
    dialogs.openChoices = {{Write("added.qv", "")}};
    Click("tbProjectAdd");
    EXPECT_EQ(expanded(), (Names{"Files", "Screens"}));
    NameNextFile("Manual");
    Trigger("NewDocumentation2");
    EXPECT_EQ(expanded(), (Names{"Files", "Screens", "Documentation"}));
    Node("Documentation")->setExpanded(false);
    form->RefreshProjectTree();
    EXPECT_EQ(expanded(), (Names{"Files", "Screens"}));

    Parts(*form).ProjectTreeView()->setCurrentItem(Node("added.qv"));
    boxes.Clear();
    boxes.answers = {kAnswerYes};
    QTest::keyClick(Parts(*form).ProjectTreeView(), Qt::Key_Delete);
    EXPECT_EQ(boxes.Lines(), Names{"Remove File From Project|Remove \"added.qv\" from your project?"});
    EXPECT_EQ(Entry("added.qv"), -1);
}

// Run Options lists the history newest first with the current one chosen;
// confirming moves the text to the end of the history.
TEST_F(ProjectTreeGui, RunOptionsHistory) {
    EditProjectFile("CurrentParams=\r\n", "CurrentParams=b\r\nRunParam=a\r\nRunParam=b\r\nRunParam=c\r\n");
    Start({project});
    Names listed;
    std::string chosen;
    dialogs.onExec = [&](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>("ParameterComboBox");
        for (int i = 0; i < combo->count(); ++i) listed.push_back(combo->itemText(i).toStdString());
        chosen = combo->currentText().toStdString();
        combo->setEditText("a");
        return 1;
    };
    Trigger("Parameters1");
    EXPECT_EQ(listed, (Names{"c", "b", "a"}));
    EXPECT_EQ(chosen, "b");
    EXPECT_EQ(form->ProjectModel()->RunParams, (Names{"b", "c", "a"}));
    EXPECT_EQ(form->ProjectModel()->CurrentParams, "a");
    EXPECT_EQ(form->ProjectModel()->RunWorkDir, "");
}

// The project options' choice is what the project file keeps, and reading
// the file gives it back.
TEST_F(ProjectTreeGui, TheProjectOptionsAreKeptWithTheProject) {
    Start({project});
    dialogs.onExec = [](QDialog& d) {
        auto& options = dynamic_cast<TProjectOptionsForm&>(d);
        options.CheckBox_Invisible->setChecked(false);
        options.ButtonSave->click();
        return options.result();
    };
    Trigger("ProjectOptions");
    dialogs.onExec = nullptr;
    EXPECT_EQ(Parts(*form).ProjectOptionsForm()->GetReopenFiles(), 1);
    Trigger("SaveAll1");
    EXPECT_NE(testsupport::read_file(project).find("SaveCurrentOpenFiles=1"), std::string::npos);
    form->close();
    Start({project});
    EXPECT_EQ(Parts(*form).ProjectOptionsForm()->GetReopenFiles(), 1);
    EXPECT_FALSE(Parts(*form).ProjectOptionsForm()->CheckBox_Invisible->isChecked());
}

// Rebuild All writes every diagram again and closes those it opened; a
// diagram the user had open stays.
TEST_F(ProjectTreeGui, RebuildAllWritesEveryDiagram) {
    const std::string line = Write("Line.qld", ""), sub = Write("Sub.qld", "");
    VeskProject diagrams;
    diagrams.AddFile(line, false);
    diagrams.AddFile(sub, false);
    diagrams.SetFileCategory(diagrams.FindFile(sub), 'S');
    ListInProjectFile(diagrams);
    Start({project});
    ladder->OpenFile(sub);
    Trigger("Rebuild1");
    EXPECT_EQ(ladder->log, (Names{"opened Sub.qld", "opened Line.qld", "saved Sub.qld", "saved Line.qld",
                                  "closed Line.qld"}));
    EXPECT_EQ(ladder->Files(), Names{"Sub.qld"});
    EXPECT_EQ(testsupport::read_file(line), "written\r\n");
    EXPECT_EQ(buildLog, Names{"rebuild"});
}

}  // namespace
}  // namespace qelmo

// Screen sets in the shipped main window where they used to go wrong: a set
// opened beside a project's own, a set that cannot be written, a set opened
// without a project and changed before Exit, files cut short or holding no
// screen, a compile error in screen code and the screen it leads to, the
// keys of a screen that name no screen, and the details a user sees of the
// display, the define picker, a copied field and an overlapped one.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTreeWidget>

#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/hmi/forms/screenpictures.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/shell/tests/mainwidgets.h"

namespace qelmo {
namespace {

using namespace screen_test;

class MainScreenSets : public MainScreen {
protected:
    std::string CopyBottler() {
        const std::string dir = config.root + "Bottler";
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
        return dir;
    }
    // File > Open with these files chosen.
    void OpenFiles(const std::vector<std::string>& files) {
        dialogs.openChoices.push_back(files);
        Named<QAction>(*form, "Open1")->trigger();
    }
    std::vector<std::string> CodeTabs() {
        std::vector<std::string> names;
        for (int i = 0; i < Parts(*form).TextEditForm()->PageCount(); ++i)
            names.push_back(fs::path(Parts(*form).TextEditForm()->GetFileName(i)).filename().string());
        return names;
    }
    // File > Exit with the list of files to save answered `answer`: the
    // files it listed (none when it was not shown) and whether Save was its
    // default button.
    struct Listed {
        V files;
        bool saveDefault = true;
    };
    Listed Exit(int answer) {
        Listed listed;
        const auto before = dialogs.onExec;
        dialogs.onExec = [&](QDialog& d) {
            auto* save = dynamic_cast<TSaveWindow*>(&d);
            if (!save) return int(kAnswerCancel);
            for (int r = 0; r < save->SaveGrid->rowCount(); ++r)
                listed.files.push_back(platform::fromQString(save->SaveGrid->item(r, 0)->text()));
            listed.saveDefault = save->BitBtn_Save->isDefault();
            return answer;
        };
        Named<QAction>(*form, "Exit1")->trigger();
        dialogs.onExec = before;
        return listed;
    }
};

// With a project's set open, File > Open of another set shows it as text in
// the Code window: the project's set is still the one saved, Save All says
// nothing and reports the project saved, and the project file names no
// other set. A stray set named by an older project file is not read as the
// project's.
TEST_F(MainScreenSets, AnotherSetBesideTheProjectsOpensAsText) {
    ASSERT_TRUE(form->OpenProject(MakeProject(OneScreenSet("MAIN"))));
    ASSERT_EQ(form->Screen().TabCount(), 1);
    const std::string other = config.root + "Other.qfm";
    Write(other, OneScreenSet("OTHER"));
    boxes.Clear();
    OpenFiles({other});
    EXPECT_EQ(form->Screen().TabCount(), 1);
    EXPECT_EQ(CodeTabs().back(), "Other.qfm");
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 0);

    form->SelectWindow(qelmo::Window::Screen);
    AddText("NEW", 2, 3);
    testing_support::RunCommand(*form, "SaveAll1");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(form->StatusText(2), " Project Saved.");
    EXPECT_FALSE(form->Screen().TabDocument(0)->IsModified());
    EXPECT_NE(testsupport::read_file(folder + "/Panel.qfm").find("{SOURCE} = \"NEW\""), std::string::npos);
    const std::string project = testsupport::read_file(folder + "/Plant.qpj");
    EXPECT_EQ(project.find("Other.qfm"), std::string::npos) << project;
    EXPECT_EQ(testsupport::read_file(other), OneScreenSet("OTHER"));

    // A project file that names the other set first (as an older save did).
    testing_support::RunCommand(*form, "CloseAll1");
    std::string older = testsupport::read_file(folder + "/Plant.qpj");
    const size_t open = older.find("[Open Files]\r\n");
    ASSERT_NE(open, std::string::npos);
    older.insert(open + 14, "OpenFile=0,0,0,0,0,0,0,0,0,0,0,0,0,0," + other + "\r\n");
    Write(folder + "/Plant.qpj", older);
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_EQ(form->Screen().GetFileName(0), folder + "/Panel.qfm");
}

// A set that cannot be written says why once; nothing is reported saved,
// the project file is not written, and the screen keeps its changes.
TEST_F(MainScreenSets, ASetNotWrittenIsNotReportedSaved) {
    ASSERT_TRUE(form->OpenProject(MakeProject(OneScreenSet("MAIN"))));
    AddText("NEW", 2, 3);
    const std::string projectBefore = testsupport::read_file(folder + "/Plant.qpj");
    // The set's file has become a folder, which no file can replace.
    fs::remove(folder + "/Panel.qfm");
    fs::create_directory(folder + "/Panel.qfm");
    boxes.Clear();
    form->SetStatus(2, "");
    testing_support::RunCommand(*form, "SaveAll1");
    EXPECT_EQ(boxes.Lines(), V{"Error|Error saving to file " + folder + "/Panel.qfm\n\nCannot write '" + folder +
                               "/Panel.qfm': a folder stands there."});
    EXPECT_NE(form->StatusText(2), " Project Saved.");
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
    EXPECT_EQ(testsupport::read_file(folder + "/Plant.qpj"), projectBefore);

    // Closing the project asks; Yes cannot save it, so the close stops and
    // the changes stay.
    boxes.Clear();
    // The error of Save All, Yes to the screen's own question, its error.
    boxes.answers = {kAnswerOk, kAnswerYes, kAnswerOk};
    dialogs.onExec = [](QDialog& d) { return d.objectName() == "SaveWindow" ? int(kAnswerOk) : int(kAnswerCancel); };
    testing_support::RunCommand(*form, "CloseAll1");
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
}

// A set opened without a project and changed is asked about at Exit, as a
// text file is: Cancel keeps everything, Save writes it before the end.
TEST_F(MainScreenSets, ASetWithoutAProjectIsAskedAboutAtExit) {
    fs::create_directories(folder);
    const std::string set = folder + "/Panel.qfm";
    Write(set, OneScreenSet("MAIN"));
    OpenFiles({set});
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_FALSE(form->ProjectModel()->ProjectOpen);
    AddText("NEW", 2, 3);
    ASSERT_TRUE(form->Screen().TabDocument(0)->IsModified());

    EXPECT_EQ(Exit(kAnswerCancel).files, V{"Panel.qfm"});
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
    EXPECT_EQ(testsupport::read_file(set), OneScreenSet("MAIN"));

    EXPECT_EQ(Exit(kAnswerOk).files, V{"Panel.qfm"});
    EXPECT_NE(testsupport::read_file(set).find("{SOURCE} = \"NEW\""), std::string::npos);
    EXPECT_EQ(form->Screen().TabCount(), 0);
}

// A file cut short opens what it held and says it is incomplete, adding no
// field it did not finish; a file that holds no screen (text without one,
// bytes that are no text, nothing at all) opens nothing and asks for no model.
TEST_F(MainScreenSets, FilesCutShortOrWithoutScreensSaySo) {
    fs::create_directories(folder);
    std::string whole = OneScreenSet("KEEP");
    whole.replace(whole.find("\t[/SCREEN_0]"), 0,
                  "\t\t[FIELD_2]\r\n\t\t\t{NOTICE}\t//A notice.\r\n\r\n\t\t\t{Col} =\"2\" \t//Coluna;\r\n");
    const std::string cut = folder + "/Cut.qfm";
    Write(cut, whole.substr(0, whole.find("\t[/SCREEN_0]")));
    OpenFiles({cut});
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_EQ(Model().FieldCount(), 2);
    EXPECT_EQ(Field(1).Caption, "KEEP");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Error loading Cut.qfm.\nThe file is incomplete: it ends without [END] (line 24)\n"
                                   "The file ends inside a field, which is left out: NOTICE");
    form->Screen().TabDocument(0)->SetModified(false);
    testing_support::RunCommand(*form, "CloseAll1");
    ASSERT_EQ(form->Screen().TabCount(), 0);

    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\rIHDR\0\0\0\x10", 12) + "\xff\xfe binary";
    // An empty file, or one of blank lines, is a new screen's only in the
    // run's temporary folder (the project's New File makes it there).
    for (const auto& [name, bytes] : {std::pair{"Picture.qfm", png},
                                      std::pair{"Notes.qfm", std::string("Screens to be drawn:\r\nmain, setup\r\n")},
                                      std::pair{"Empty.qfm", std::string()},
                                      std::pair{"Blank.qfm", std::string("\r\n  \r\n")}}) {
        Write(folder + "/" + name, bytes);
        boxes.Clear();
        dialogs.execs.clear();
        OpenFiles({folder + "/" + name});
        EXPECT_EQ(form->Screen().TabCount(), 0) << name;
        EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
        EXPECT_EQ(boxes.Lines(), V{std::string("Load Error|Error loading ") + name + ".\nThe file holds no screen."});
    }
}

// A set read with lines it could not use is listed at Exit as repaired at
// load, with Cancel the default: Cancel keeps the damaged file as it is,
// Save writes what was read, which then reads back whole.
TEST_F(MainScreenSets, ASetRepairedAtLoadIsNotOverwrittenByDefault) {
    fs::create_directories(folder);
    const std::string whole = OneScreenSet("KEEP");
    const std::string cut = folder + "/Cut.qfm";
    const std::string damaged = whole.substr(0, whole.find("\t[/SCREEN_0]"));
    Write(cut, damaged);
    OpenFiles({cut});
    ASSERT_EQ(form->Screen().TabCount(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(form->Screen().TabDocument(0)->RepairedAtLoad());
    const Listed listed = Exit(kAnswerCancel);
    EXPECT_EQ(listed.files, V{"Cut.qfm (repaired at load: saving replaces the original)"});
    EXPECT_FALSE(listed.saveDefault);
    EXPECT_EQ(testsupport::read_file(cut), damaged);
    Exit(kAnswerOk);
    EXPECT_EQ(form->Screen().TabCount(), 0);
    EXPECT_NE(testsupport::read_file(cut).find("[END]"), std::string::npos);
    boxes.Clear();
    OpenFiles({cut});
    ASSERT_EQ(form->Screen().TabCount(), 1);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_FALSE(form->Screen().TabDocument(0)->RepairedAtLoad());
}

// A compile error in the code of a screen names the set and that screen; its
// row leads to the screen, not to the diagram built before the screens.
TEST_F(MainScreenSets, AScreenCodeErrorLeadsToItsScreen) {
    const std::string dir = CopyBottler();
    // An older set: the second screen's F2 shows a screen that does not exist.
    std::string set = testsupport::read_file(dir + "/Status.qfm");
    const size_t second = set.find("[SCREEN_1]");
    const size_t key = set.find("{F2_GO} = \"NONE\"", second);
    ASSERT_NE(key, std::string::npos);
    set.replace(key, 16, "{F2_GO} = \"99\"");
    Write(dir + "/Status.qfm", set);
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    ASSERT_EQ(form->Screen().TabCount(), 2);
    form->Screen().ActivateTab(0);

    testing_support::BuildDialogCloser closer(*form);
    boxes.Clear();
    Named<QAction>(*form, "Build")->trigger();
    QTreeWidgetItem* error = nullptr;
    for (int i = 0; i < Parts(*form).OutputListView()->topLevelItemCount(); ++i)
        if (Parts(*form).OutputListView()->topLevelItem(i)->text(2).contains("Label not found"))
            error = Parts(*form).OutputListView()->topLevelItem(i);
    ASSERT_NE(error, nullptr) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_EQ(error->text(1), "2") << "the screen's number";
    const int row = Parts(*form).OutputListView()->indexOfTopLevelItem(error);
    EXPECT_TRUE(EqualNoCase(fs::path(form->ProjectModel()->GetMessageFile(row)).filename().string(), "Status.qfm"))
        << form->ProjectModel()->GetMessageFile(row);

    testing_support::RunCommand(*form, "Ladder1");
    Parts(*form).OutputListView()->setCurrentItem(error);
    error->setSelected(true);
    testing_support::OpenOutputMessage(*form);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    EXPECT_EQ(form->Screen().ActiveTab(), 1);
    // The tab set names the file the set is written to, whichever screen is shown.
    EXPECT_EQ(Parts(*form).TabSet1()->tabText(2), " Screen - Status.qfm ");
}

// On the Bottler sample's Status screen: a copy from the pop-up covers no
// field, also of a field on the display's last line; a copy's define still
// to be chosen is listed by the build on its screen, naming the field, and
// its row leads to that screen; with the screen itself chosen in the field
// list no field stays selected, so Delete says so and removes nothing; Edit's
// Copy and Paste copy a field whole, its define too, and the set builds.
TEST_F(MainScreenSets, CopiesCoverNothingAndACopyWithoutItsDefineIsNamedOnItsScreen) {
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    testing_support::RunCommand(*form, "Form1");
    form->Screen().ActivateTab(0);
    ASSERT_EQ(Model().FieldCount(), 9);
    FCommand& badValue = Field(5);
    FCommand& notice = Field(8);
    ASSERT_EQ(std::make_pair(badValue.Type, notice.Type), std::make_pair(std::string("WRITEVAR"), std::string("NOTICE")));
    ASSERT_EQ(notice.Lin, 4) << "on the last line";
    auto covered = [&](const FCommand& f) {
        std::vector<std::string> under;
        for (int i = 1; i < Model().FieldCount(); ++i)
            if (&Field(i) != &f && Page().LabelOf(&Field(i))->geometry().intersects(Page().LabelOf(&f)->geometry()))
                under.push_back(Field(i).Caption);
        return under;
    };
    for (FCommand* original : {&notice, &badValue}) {
        QTest::mouseClick(Page().LabelOf(original), Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(Model().FieldSet.SelectedField, original);
        const QPoint on = Page().LabelOf(original)->geometry().center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, on, Page().mapToGlobal(on));
        QApplication::sendEvent(&Page(), &menu);
        Page().CtrlPopup->hide();
        const int before = Model().FieldCount();
        Page().Copy1->trigger();
        ASSERT_EQ(Model().FieldCount(), before + 1);
        FCommand& copy = Field(before);
        EXPECT_EQ(copy.Type, original->Type);
        EXPECT_EQ(covered(copy), V{}) << original->Caption;
    }
    Shot(*form, "screen_popup_copies.png");

    // The build lists both copies on screen 1 and compiles nothing.
    testing_support::BuildDialogCloser closer(*form);
    boxes.Clear();
    Named<QAction>(*form, "Build")->trigger();
    QTreeWidget* list = Parts(*form).OutputListView();
    std::vector<QTreeWidgetItem*> unset;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const std::string message = list->topLevelItem(i)->text(2).toStdString();
        EXPECT_EQ(message.find("Identifier used but not defined"), std::string::npos) << message;
        if (message.find("has no define for") != std::string::npos) unset.push_back(list->topLevelItem(i));
    }
    ASSERT_EQ(unset.size(), 2u) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_NE(unset[0]->text(2).toStdString().find("(NOTICE) has no define for \"Shown while\""), std::string::npos);
    EXPECT_NE(unset[1]->text(2).toStdString().find("(WRITEVAR) has no define for \"Value\""), std::string::npos);
    for (QTreeWidgetItem* row : unset) {
        EXPECT_EQ(row->text(1), "1") << "the screen's number";
        EXPECT_TRUE(EqualNoCase(fs::path(form->ProjectModel()->GetMessageFile(list->indexOfTopLevelItem(row)))
                                    .filename()
                                    .string(),
                                "Status.qfm"));
    }
    form->Screen().ActivateTab(1);
    testing_support::RunCommand(*form, "Ladder1");
    list->setCurrentItem(unset[1]);
    unset[1]->setSelected(true);
    testing_support::OpenOutputMessage(*form);
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    EXPECT_EQ(form->Screen().ActiveTab(), 0);

    // The screen chosen in the field list: no field is selected or drawn so,
    // and Delete removes nothing.
    QTest::mouseClick(Page().LabelOf(&badValue), Qt::LeftButton, {}, QPoint(3, 3));
    auto* items = Parts(*form).TabSheet1()->findChild<QComboBox*>("ComboBoxItems");
    items->setCurrentIndex(0);
    emit items->activated(0);
    EXPECT_EQ(Model().FieldSet.SelectedIndex, 0);
    EXPECT_EQ(Model().FieldSet.SelectedField, nullptr);
    for (int i = 1; i < Model().FieldCount(); ++i) EXPECT_EQ(Field(i).Color, Model().FieldSet.FieldColor) << i;
    const int fields = Model().FieldCount();
    boxes.Clear();
    Key(Qt::Key_Delete);
    EXPECT_EQ(boxes.Lines(), V{std::string("Can't Delete! Any Item Selected?")});
    EXPECT_EQ(Model().FieldCount(), fields);

    // The copies go; Edit > Copy and Paste make a whole copy that builds.
    for (int n = 0; n < 2; ++n) {
        Model().SelectField(&Field(Model().FieldCount() - 1));
        Key(Qt::Key_Delete);
    }
    ASSERT_EQ(Model().FieldCount(), 9);
    QTest::mouseClick(Page().LabelOf(&badValue), Qt::LeftButton, {}, QPoint(3, 3));
    testing_support::RunCommand(*form, "Copy1");
    testing_support::RunCommand(*form, "Paste1");
    ASSERT_EQ(Model().FieldCount(), 10);
    FCommand& pasted = Field(9);
    EXPECT_EQ(Model().FieldSet.SelectedField, &pasted);
    EXPECT_EQ(pasted.FindProperty("SOURCE")->Value.Index, badValue.FindProperty("SOURCE")->Value.Index);
    EXPECT_EQ(pasted.FindProperty("SOURCE")->Value.Kind, badValue.FindProperty("SOURCE")->Value.Kind);
    EXPECT_EQ(covered(pasted), V{});
    EXPECT_TRUE(form->Screen().TabDocument(0)->IsModified());
    boxes.Clear();
    fs::remove(dir + "/EPROM.HEX");
    Named<QAction>(*form, "Build")->trigger();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(list->findItems("has no define", Qt::MatchContains, 2).size(), 0);
    EXPECT_TRUE(fs::exists(dir + "/EPROM.HEX")) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    Shot(*form, "screen_pasted.png");
}

// A message the compiler gives on a line of the generated build file that
// holds screen code (an identifier no define or declaration names) is listed
// on the set and its screen, and its row leads to that screen, not to the
// build file.
TEST_F(MainScreenSets, ACompilerMessageOnScreenCodeLeadsToItsScreen) {
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    testing_support::RunCommand(*form, "Form1");
    form->Screen().ActivateTab(1);
    // The value on the second screen shows a word nothing declares.
    FCommand& batch = Field(3);
    ASSERT_EQ(batch.Type, "READVAR");
    ATT_TYPE& source = batch.FindProperty("SOURCE")->Value;
    source.Index = -1;
    source.Text = "NOT_DECLARED";
    Model().Modified = true;

    testing_support::BuildDialogCloser closer(*form);
    boxes.Clear();
    Named<QAction>(*form, "Build")->trigger();
    QTreeWidget* list = Parts(*form).OutputListView();
    const auto rows = list->findItems("Identifier used but not defined - NOT_DECLARED", Qt::MatchContains, 2);
    ASSERT_EQ(rows.size(), 1) << platform::fromQString(Parts(*form).OutputMemo()->toPlainText());
    EXPECT_EQ(rows[0]->text(1), "2") << "the screen's number, not the build file's line";
    const int row = list->indexOfTopLevelItem(rows[0]);
    EXPECT_TRUE(EqualNoCase(fs::path(form->ProjectModel()->GetMessageFile(row)).filename().string(), "Status.qfm"))
        << form->ProjectModel()->GetMessageFile(row);

    form->Screen().ActivateTab(0);
    testing_support::RunCommand(*form, "Ladder1");
    list->setCurrentItem(rows[0]);
    rows[0]->setSelected(true);
    const int codeTabs = Parts(*form).TextEditForm()->PageCount();
    testing_support::OpenOutputMessage(*form);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_EQ(Parts(*form).TabSet1()->currentIndex(), 2);
    EXPECT_EQ(form->Screen().ActiveTab(), 1);
    EXPECT_EQ(Parts(*form).TextEditForm()->PageCount(), codeTabs) << "the build file is not opened";
}

// A key of the screen is refused where it is typed when it shows no screen
// of the set, and so is 0; the box closes and the value stays as it was.
TEST_F(MainScreenSets, AKeyNamingNoScreenIsRefusedWhereTyped) {
    const std::string dir = CopyBottler();
    ASSERT_TRUE(form->OpenProject(dir + "/Bottler.qpj"));
    testing_support::RunCommand(*form, "Form1");
    form->Screen().ActivateTab(0);
    if (!Parts(*form).PageControl1()->isVisible()) form->ToolButton(ButtonId::ProjectManagerOnOff)->click();
    Parts(*form).PageControl1()->setCurrentWidget(Parts(*form).TabSheet1());
    Model().Modified = false;
    const struct {
        const char* row;
        const char* value;
        V boxes;
        const char* kept;
    } cases[] = {
        {"F2_GO", "99", {"Write Again|There is no screen 99: the set has 2 screens."}, "NONE"},
        {"F1_GO", "0", {"Write Again|0 is not a valid value of Screen!"}, "2"},
        {"F3_GO", "3", {"Write Again|There is no screen 3: the set has 2 screens."}, "NONE"},
        {"F3_GO", "1", {}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.value);
        boxes.Clear();
        TypeScreenValue(c.row, c.value);
        EXPECT_EQ(boxes.Lines(), c.boxes);
        EXPECT_FALSE(Grid().ItemEdit->isVisible());
        EXPECT_EQ(Model().ScreenField().FindProperty(c.row)->Value.Text, c.kept);
        const V rows = GridRows();
        EXPECT_NE(std::find(rows.begin(), rows.end(), std::string(c.row) + "=" + c.kept), rows.end());
    }
    EXPECT_TRUE(Model().Modified) << "F3_GO 1 was taken";
}

// What a user sees: the display picture is the model's size; the define
// picker shows every name whole across the list; a field copied from the
// pop-up covers no field; the selected field is
// drawn over a field it overlaps.
TEST_F(MainScreenSets, TheDetailsAUserSees) {
    ASSERT_TRUE(form->OpenProject(MakeProject(OneScreenSet("MAIN"))));
    testing_support::RunCommand(*form, "Form1");
    // The display as drawn: its glass and edge cover IHM_PXCOLUMNS x IHM_PXLINES pixels.
    const PixelRect& d = Model().Display;
    EXPECT_EQ(std::make_pair(d.Width, d.Height), std::make_pair(410, 54));
    QImage drawn(d.Width + 40, d.Height + 40, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        DrawDisplay(p, QRect(20, 20, d.Width, d.Height), Model().DisplayPicture, QPoint(20, 20), 40, 4);
    }
    QRect painted;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) != 0) painted |= QRect(x, y, 1, 1);
    EXPECT_EQ(painted, QRect(20, 20, d.Width, d.Height));

    // The picker lists the constants by their whole names.
    Write(folder + "/Plant.qpj", testsupport::read_file(folder + "/Plant.qpj") +
                                     "[Define Constants]\r\nDefConst=1:[50]MAX_FILL,longest filling time\r\n"
                                     "DefConst=2:[3]MAX_REJECTS_PER_BATCH,rejects before the batch ends\r\n"
                                     "CodeConst=0\r\n");
    testing_support::RunCommand(*form, "CloseAll1");
    ASSERT_TRUE(form->OpenProject(folder + "/Plant.qpj"));
    testing_support::RunCommand(*form, "Form1");
    std::vector<std::string> cut;
    int listWidth = 0, columnsWidth = 0;
    dialogs.onExec = [&](QDialog& dialog) {
        auto* d = dynamic_cast<TLadderName*>(&dialog);
        if (!d) return int(kAnswerCancel);
        const int i = d->cbTypes->findText("Constants");
        d->cbTypes->setCurrentIndex(i);
        emit d->cbTypes->activated(i);
        d->show();
        QApplication::processEvents();
        QTableWidget* list = d->sgDef;
        const QFontMetrics metrics(list->font());
        for (int r = 0; r < list->rowCount(); ++r)
            for (int c = 0; c < list->columnCount(); ++c)
                if (metrics.horizontalAdvance(list->item(r, c)->text()) > list->columnWidth(c))
                    cut.push_back(list->item(r, c)->text().toStdString());
        listWidth = list->viewport()->width();
        for (int c = 0; c < list->columnCount(); ++c) columnsWidth += list->columnWidth(c);
        Shot(*form, "screen_picker.png", d);
        return int(kAnswerCancel);
    };
    Palette("SBFieldShow");
    ClickCell(8, 2);
    Palette("SBPointer");
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_GE(columnsWidth, listWidth) << "the list is filled across";

    // A copy from the pop-up opened on the field lies where it covers
    // nothing, nearest to the spot clicked (the field's middle): a line below.
    FCommand& text = Field(1);
    QTest::mouseClick(Page().LabelOf(&text), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(Model().FieldSet.SelectedField, &text);
    const QPoint on = Page().LabelOf(&text)->geometry().center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, on, Page().mapToGlobal(on));
    QApplication::sendEvent(&Page(), &menu);
    Page().CtrlPopup->hide();
    Page().Copy1->trigger();
    ASSERT_EQ(Model().FieldCount(), 3);
    FCommand& copy = Field(2);
    EXPECT_EQ(copy.Caption, "MAIN");
    const int clicked = (Model().SnapColumn(on.x()) - Model().Display.Left) / 10 + 1;
    EXPECT_GT(clicked, text.Col);
    EXPECT_EQ(std::make_pair(copy.Col, copy.Lin), std::make_pair(clicked, text.Lin + 1));
    EXPECT_FALSE(Page().LabelOf(&copy)->geometry().intersects(Page().LabelOf(&text)->geometry()));

    // Two fields that overlap: the one selected is drawn over the other.
    AddText("OVERLAP", 4, 1);
    FCommand& over = Field(3);
    ASSERT_TRUE(Page().LabelOf(&over)->geometry().intersects(Page().LabelOf(&text)->geometry()));
    const QPoint shared = Page().LabelOf(&over)->geometry().topLeft() + QPoint(2, 2);
    for (FCommand* f : {&text, &over, &text}) {
        Model().SelectField(f);
        Page().Sync();
        EXPECT_EQ(Page().childAt(shared), Page().LabelOf(f)) << f->Caption;
    }
    Shot(*form, "screen_copy_and_overlap.png");
}

}  // namespace
}  // namespace qelmo

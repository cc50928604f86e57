// The Ladder window on its own, offscreen, with a scripted host: which files
// open and how a page is found again, the captions, the keys without a
// selection and the insertion side, the close rules, nothing a user does
// with keys, mouse or wheel breaking an empty, a one-cell or a 500-picture
// diagram, and the painting (a smoke test and a screenshot to look at).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <map>

#include "laddertest.h"
#include "platform/qt/qtext.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/ladderpages.h"

namespace qelmo::laddertest {
namespace {

namespace fs = std::filesystem;

class FakeWindowHost : public LadderWindowHost {
public:
    FakeWindowHost(VeskProject& p, DefineLookups& l, CodeBlockTable& b) : project(p), lookups(l), blocks(b) {}
    MessageBoxService& Messages() override { return boxes; }
    VeskProject* Project() override { return &project; }
    DefineLookups* Lookups() override { return &lookups; }
    const CodeBlockTable* CodeBlocks() override { return &blocks; }
    bool SaveFileDialog(std::string& name) {
        if (saveNames.empty()) return false;
        name = saveNames.front();
        saveNames.pop_front();
        return !name.empty();
    }
    // The registry's services: this host's boxes and save dialog.
    class Services : public DocumentServices {
    public:
        explicit Services(FakeWindowHost& host) : h_(host) {}
        MessageBoxService& Messages() override { return h_.boxes; }
        bool NameDialog(std::string& fileName) override { return h_.SaveFileDialog(fileName); }

    private:
        FakeWindowHost& h_;
    };
    DocumentRegistry& Documents() override { return documents; }
    std::string TempFolder() const override { return "/nonexistent-temp/"; }
    void SetStatusText(int panel, const std::string& text) override { status[panel] = text; }
    std::string StatusText(int panel) const override {
        auto it = status.find(panel);
        return it == status.end() ? std::string() : it->second;
    }
    void SetLadderTabText(const std::string& text) override { tabText = text; }
    std::optional<std::string> LiveValue(const std::string& operand) override {
        auto it = live.find(operand);
        if (it == live.end()) return std::nullopt;
        return it->second;
    }
    void ClickPaletteButton(LadderTool tool) override { clicked.push_back(tool); }

    VeskProject& project;
    DefineLookups& lookups;
    CodeBlockTable& blocks;
    testing_support::ScriptedMessageBoxes boxes;
    std::deque<std::string> saveNames;
    std::map<int, std::string> status;
    std::string tabText;
    std::map<std::string, std::string> live;
    std::vector<LadderTool> clicked;
    Services services{*this};
    DocumentRegistry documents{services};
};

// Another diagram to write beside the window's.
struct Scratch : LadderTest {
    void TestBody() override {}
};

class LadderWindow : public LadderTest {
protected:
    LadderWindow() {
        BuildConveyor(*this);
        EXPECT_TRUE(editor.WriteLadderFile(project, diagram));
        auto owned = std::make_unique<FakeWindowHost>(project, lookups, blocks);
        fake = owned.get();
        window = std::make_unique<TLadderForm>(std::move(owned));
        window->resize(900, 520);
        window->show();
    }
    TLadderEditForm* Active() { return window->GetActiveEditor(); }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, m, text);
        QApplication::sendEvent(Active(), &press);
    }

    std::string diagram = TempFile("conveyor.qld");
    FakeWindowHost* fake = nullptr;
    std::unique_ptr<TLadderForm> window;
};

TEST_F(LadderWindow, WhichFilesOpenAndHowAPageIsFoundAgain) {
    window->OpenLadder(&project, diagram, -1);
    ASSERT_EQ(window->TabCount(), 1);
    EXPECT_EQ(window->LadderPageControl->tabText(0), "conveyor.qld") << "the bare name right after opening";
    EXPECT_EQ(fake->StatusText(2), " Loaded.");
    // The same file brings its page forward; a line moves the cursor there.
    const std::string same = (fs::path(diagram).parent_path() / "sub" / ".." / "conveyor.qld").string();
    window->OpenLadder(&project, same, 4);
    EXPECT_EQ(window->TabCount(), 1);
    EXPECT_EQ(Active()->Editor().CursorLine, 4);
    EXPECT_EQ(Active()->Editor().CursorCol, 1);
    // A name in another letter case is another file: a missing one opens
    // nothing, one that is there a page of its own (an upper-case extension
    // opens too); another extension or a missing file opens nothing.
    window->OpenLadder(&project, TempFile("CONVEYOR.QLD"), -1);
    EXPECT_EQ(window->TabCount(), 1);
    fs::copy_file(diagram, TempFile("CONVEYOR.QLD"));
    window->OpenLadder(&project, TempFile("CONVEYOR.QLD"), -1);
    EXPECT_EQ(window->TabCount(), 2);
    EXPECT_EQ(window->GetFileName(1), TempFile("CONVEYOR.QLD"));
    window->CloseActive();
    fs::copy_file(diagram, TempFile("Second.QLD"));
    fs::copy_file(diagram, TempFile("notes.txt"));
    window->OpenFile(TempFile("Second.QLD"));
    window->OpenFile(TempFile("notes.txt"));
    window->OpenFile(TempFile("gone.qld"));
    EXPECT_EQ(window->TabCount(), 2);
    EXPECT_TRUE(fake->boxes.shown.empty());
    EXPECT_EQ(window->GetTabCaption(1), "Second.QLD");
    EXPECT_EQ(window->GetTabCaption(5), "");
    EXPECT_EQ(window->GetFileName(-1), "");
    EXPECT_EQ(window->GetEditor(2), nullptr);
    EXPECT_EQ(StripModifiedMarks("a.qld* "), "a.qld ");
    EXPECT_EQ(window->windowTitle(), "Ladder - Second.QLD");
    EXPECT_EQ(fake->tabText, " Ladder - Second.QLD ");
    // The cursor in panel 3 counts line and row from 1.
    Active()->Editor().SelectPosition(0, 0, 1, false);
    window->UpdateStatusBar(Active());
    EXPECT_EQ(fake->StatusText(3), "1 : 1 : 1");
}

// A diagram keeps no history of its edits and no clipboard: with a diagram
// open, the window serves none of the main window's Edit commands (they are
// disabled while it is in front) and its tab pop-up's Undo and Redo are off.
TEST_F(LadderWindow, UndoRedoAndTheClipboardAreDisabledThere) {
    window->OpenLadder(&project, diagram, -1);
    ASSERT_EQ(window->TabCount(), 1);
    for (CommandId id : {CommandId::Undo, CommandId::Redo, CommandId::Cut, CommandId::Copy, CommandId::Paste}) {
        EXPECT_FALSE(window->Served().Serves(id)) << int(id);
        EXPECT_FALSE(window->Served().Run(id)) << int(id);
    }
    for (const char* name : {"Undo1", "Redo1"}) {
        QAction* item = window->LadderTabPopup->findChild<QAction*>(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
    }
    EXPECT_TRUE(window->LadderTabPopup->findChild<QAction*>("Close1")->isEnabled());
}

TEST_F(LadderWindow, KeysWithoutASelectionAndTheInsertionSide) {
    window->OpenFile(diagram);
    LadderEditor& d = Active()->Editor();
    d.FreeControl(d.SelectedCell(), false, false);
    ASSERT_EQ(d.SelectedCell(), nullptr);
    Key(Qt::Key_Down);
    Key(Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_EQ(fake->boxes.Lines(), (std::vector<std::string>{"Select a position before using this command!",
                                                              "Select a position before using this command!"}));
    fake->boxes.Clear();
    Key(Qt::Key_Control);
    Key(Qt::Key_S, Qt::ControlModifier, "\x13");
    EXPECT_TRUE(fake->boxes.shown.empty()) << "modifier keys and shortcuts are not the editor's";

    d.SelectPosition(0, 0, 1, false);
    EXPECT_TRUE(window->InsertBehind());
    Key(Qt::Key_Insert);
    EXPECT_FALSE(window->InsertBehind());
    EXPECT_FALSE(window->LeftButton->isEnabled());
    Key(Qt::Key_Insert);
    EXPECT_TRUE(window->InsertBehind());
    // Digits click the palette buttons.
    Key(Qt::Key_5, Qt::NoModifier, "5");
    Key(Qt::Key_0, Qt::KeypadModifier, "0");
    EXPECT_EQ(fake->clicked, (std::vector<LadderTool>{LadderTool::Coil, LadderTool::Return}));
    // "=" and keypad + insert a line, "L" a label line, "-" deletes the cursor line after its question.
    const int lines = d.LineCount();
    Key(Qt::Key_Equal, Qt::NoModifier, "=");
    Key(Qt::Key_Plus, Qt::KeypadModifier, "+");
    Key(Qt::Key_L, Qt::NoModifier, "l");
    EXPECT_EQ(d.LineCount(), lines + 3);
    EXPECT_TRUE(d.GetLine(d.CursorLine)->IsLabelLine());
    fake->boxes.Clear();
    fake->boxes.answers = {kAnswerOk};
    const std::string question = "Delete line " + std::to_string(d.CursorLine + 1) + "?";
    Key(Qt::Key_Minus, Qt::NoModifier, "-");
    EXPECT_EQ(fake->boxes.Lines(), std::vector<std::string>{question});
    EXPECT_EQ(d.LineCount(), lines + 2);
    EXPECT_TRUE(Active()->Modified());
    EXPECT_EQ(fake->StatusText(4), "Mod");
    EXPECT_EQ(window->LadderPageControl->tabText(0), "conveyor.qld* ");
    ExpectSound();
}

TEST_F(LadderWindow, CloseKeepsOrDropsThePageByTheAnswer) {
    window->OpenFile(diagram);
    Active()->SetModified(true);
    // Cancel keeps the page; Yes saves it, then it goes.
    fake->boxes.answers = {kAnswerCancel};
    EXPECT_FALSE(window->CloseActive());
    EXPECT_EQ(window->TabCount(), 1);
    EXPECT_TRUE(Active()->Modified());
    fake->boxes.answers = {kAnswerYes};
    EXPECT_TRUE(window->CloseActive());
    EXPECT_EQ(window->TabCount(), 0);
    EXPECT_TRUE(fake->documents.Documents().empty());
    window->OpenFile(diagram);
    Active()->SetModified(true);
    fake->boxes.answers = {kAnswerNo};
    EXPECT_TRUE(window->CloseActive());
    EXPECT_EQ(window->TabCount(), 0);
    EXPECT_EQ(fake->tabText, " Ladder ");
    EXPECT_EQ(window->windowTitle(), "Ladder");
    EXPECT_TRUE(window->CloseActive()) << "no page";

    // Yes, and the write fails (its folder is gone): the writer says so, the
    // close stops, and the page keeps its edits under its name.
    window->OpenFile(diagram);
    const std::string gone = TempFile("gone/conveyor.qld");
    window->SetFileName(0, gone);
    Active()->SetModified(true);
    fake->boxes.Clear();
    fake->boxes.answers = {kAnswerYes, kAnswerOk};
    EXPECT_FALSE(window->CloseActive());
    EXPECT_EQ(window->TabCount(), 1);
    EXPECT_TRUE(Active()->Modified());
    EXPECT_EQ(window->GetFileName(0), gone);
    EXPECT_EQ(fake->boxes.Lines(), (std::vector<std::string>{"Save|Save changes to conveyor.qld?",
                                                              "Error saving to file " + gone + "\n\nCannot write '" +
                                                                  gone + "': the folder it goes into is not there (No such file or directory)."}));
}

// A page's document stays its page's when the page reads its file again
// (which gives it a new editor): it names the file, says its state and closes it.
TEST_F(LadderWindow, APagesDocumentOutlivesAReadOfItsFile) {
    window->OpenFile(diagram);
    Document* page = window->TabDocument(0);
    ASSERT_NE(page, nullptr);
    Active()->SetModified(true);
    EXPECT_TRUE(page->Reload());
    EXPECT_EQ(page->FileName(), diagram);
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(window->TabDocument(0), page);
    EXPECT_TRUE(fake->documents.Holds(page));
    page->Discard();
    EXPECT_EQ(window->TabCount(), 0);
    EXPECT_TRUE(fake->documents.Documents().empty());
}

// Keys, clicks and the wheel all over diagrams of every size.
TEST_F(LadderWindow, NothingTheUserDoesBreaksADiagram) {
    // An empty file: the reader makes one empty line.
    const std::string empty = TempFile("empty.qld");
    { std::ofstream(empty) << ""; }
    // One line of one wire.
    Scratch one;
    one.editor.InsertLine(false, 0, false);
    const std::string single = TempFile("single.qld");
    ASSERT_TRUE(one.editor.WriteLadderFile(one.project, single));
    // Some 500 cell pictures.
    Scratch big;
    for (int i = 0; i < 80; ++i) big.editor.InsertLine(false, i, false);
    for (int i = 0; i < 80; i += 3) big.Insert(ctl::Coil, CoilColumn, i, 0, 1, {1, 1});
    ASSERT_GE(big.editor.PictureCount(), 500);
    const std::string large = TempFile("large.qld");
    ASSERT_TRUE(big.editor.WriteLadderFile(big.project, large));

    fake->boxes.otherwise = kAnswerNo;
    const int keys[] = {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left,
                        Qt::Key_Home, Qt::Key_Delete, Qt::Key_Down, Qt::Key_Insert, Qt::Key_Right};
    for (const std::string& file : {empty, single, large}) {
        SCOPED_TRACE(file);
        window->OpenFile(file);
        TLadderEditForm* e = Active();
        ASSERT_NE(e, nullptr);
        for (int round = 0; round < 40; ++round) {
            // The questions (delete this line?) answered both ways.
            fake->boxes.otherwise = round % 3 ? kAnswerNo : kAnswerYes;
            for (int k : keys) Key(k);
            Key(Qt::Key_Plus, Qt::KeypadModifier, "+");
            Key(Qt::Key_L, Qt::NoModifier, "L");
            Key(Qt::Key_Minus, Qt::NoModifier, "-");
            QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(5 + (round * 37) % 800, 5 + (round * 53) % 480));
            QTest::mouseDClick(e->viewport(), Qt::LeftButton, {}, QPoint(60, 30));
            QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, round % 2 ? 120 : -120), Qt::NoButton,
                              {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(e->viewport(), &wheel);
        }
        e->grab();
        EXPECT_EQ(CheckLadderDiagram(e->Editor()), "");
        EXPECT_TRUE(e->Modified()) << "the keys did edit";
    }
}

TEST_F(LadderWindow, ScrollRangesGrowAndKeepTheirMaximum) {
    Scratch big;
    for (int i = 0; i < 40; ++i) big.editor.InsertLine(false, i, false);
    ASSERT_TRUE(big.editor.WriteLadderFile(big.project, TempFile("tall.qld")));
    window->resize(600, 300);
    window->OpenFile(TempFile("tall.qld"));
    const int tall = Active()->View().v.range;
    EXPECT_GT(tall, 40 * 51) << "every line reachable";
    window->OpenFile(diagram);
    // The smaller diagram, taller than the window, gets the kept maximum,
    // which the tall one made larger than the small one's own need.
    EXPECT_EQ(Active()->View().v.range, window->KeptScrollMaximum().height);
    EXPECT_GT(window->KeptScrollMaximum().height, 5 * 51 + 200);
    // A build message's cell scrolls to the top, as far as the diagram
    // reaches: one into the far end shows at the bottom of the diagram's end.
    // The diagram is narrower than the window: its rail stays in sight.
    window->ActivateTab(0);
    const QRect client = Active()->viewport()->rect();
    ASSERT_TRUE(window->SelectPosition(20, 0, 1));
    window->ScrollToSelection();
    const CellPicture* p = Active()->Editor().SelectedCell()->Picture;
    EXPECT_EQ(Active()->ClientRectOf(*p).topLeft(), QPoint(cellgeo::MarginWidth, 0));
    ASSERT_TRUE(window->SelectPosition(39, 0, 1));
    window->ScrollToSelection();
    p = Active()->Editor().SelectedCell()->Picture;
    EXPECT_TRUE(client.contains(Active()->ClientRectOf(*p)));
    EXPECT_EQ(Active()->View().v.position, DiagramExtent(Active()->Editor()).height - client.height());
    EXPECT_EQ(Active()->View().h.position, 0);
}

TEST_F(LadderWindow, PaintsTheDiagram) {
    fake->live = {{"START", "1"}, {"MOTOR", "1"}, {"STOP", "1"}};
    window->OpenFile(diagram);
    LadderEditor& d = Active()->Editor();
    d.SelectPosition(1, 0, 1, false);
    window->SearchNext("SENSOR");
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // For a person to look at.
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/ladder_window.png")));
    // Wires are drawn: the row of the first rung is not all white.
    const QPoint origin = Active()->mapTo(window.get(), QPoint(0, 0));
    int dark = 0;
    for (int x = 0; x < 600; ++x) dark += qGray(shot.pixel(origin.x() + x, origin.y() + 21)) < 80;
    EXPECT_GT(dark, 300);
}

}  // namespace
}  // namespace qelmo::laddertest

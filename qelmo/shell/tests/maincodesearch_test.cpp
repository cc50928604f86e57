// The code hints, the search-and-replace dialog and the function search in
// the shipped main window, offscreen: typed keys show a hint and a double
// click inserts; Find and Find Again (F3) walk the matches and ask before
// wrapping; Replace All answers its count; the search in an open diagram
// selects the matching cell; the project keeps its hint files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>

#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/quicksearchform.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/options.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

class MainCodeSearch : public testing::Test {
protected:
    void SetUp() override {
        programDir = config.ProgramFolder();
        // Hint files of the test's own: a function, and the program entry whose parameters a double click inserts.
        std::string error;
        Write(programDir + "/config/codehints.ini", "# test hints\r\nfunctions.hnt\r\nentry.hnt\r\n");
        Write(programDir + "/config/functions.hnt",
              "Delay     Delay(ms) - waits;\r\ndigin digin(input) - reads\r\n     an input;\r\n");
        Write(programDir + "/config/entry.hnt", "main int main(int argc, char *argv[]);\r\n");
        MainFormSetup setup;
        setup.programDir = programDir;
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = false;
        form = std::make_unique<TMainForm>(std::move(setup));
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        boxes.Clear();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(path, text, error)) << error;
    }
    TTextEditForm& Code() { return *form->TextEditForm; }
    TSearchAndReplaceForm& Search() { return *form->SearchAndReplaceForm; }
    TFifSynEdit* Open(const std::string& name, const std::string& text) {
        Write(config.root + name, text);
        Code().OpenFile(config.root + name, -1);
        return Code().GetActiveEditor();
    }
    std::vector<std::string> HintItems() {
        std::vector<std::string> items;
        QListWidget* list = Code().CodeHintListBox();
        for (int i = 0; i < list->count(); ++i) items.push_back(platform::fromQString(list->item(i)->text()));
        return items;
    }
    // Types a text; "\n" is the Enter key.
    static void Type(QWidget* w, const std::string& text) {
        for (char c : text) {
            if (c == '\n') QTest::keyClick(w, Qt::Key_Return);
            else QTest::keyClicks(w, QString(QChar(c)));
        }
    }
    std::string Message() { return platform::fromQString(Search().msgLabel->text()); }
    std::string Status() { return platform::fromQString(form->StatusText(2)); }
    void Shot(const char* name, QWidget& w) {
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/" + name)));
    }

    ConfigDir config;
    std::string programDir;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainCodeSearch, TypingAFunctionAndParenthesisShowsItsHint) {
    form->Project->SetSearchCategoryChecked(0, 1);
    form->Project->SetSearchCategoryChecked(1, 1);
    TFifSynEdit* e = Open("hints.qv", "");
    e->setFocus();
    Type(e, "x = $digin");
    Type(e, "(");
    QListWidget* list = Code().CodeHintListBox();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(HintItems(), (std::vector<std::string>{"digin(input) - reads", "     an input;"}));
    EXPECT_EQ(e->LineText(1), "x = $digin(") << "the key still types";
    // Backspace right after "(" hides it.
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_FALSE(list->isVisible());
    // Case counts: "delay(" shows nothing.
    Type(e, "\ndelay(");
    EXPECT_FALSE(list->isVisible());
    Type(e, ");\nDelay(");
    EXPECT_EQ(HintItems(), std::vector<std::string>{"Delay(ms) - waits;"});
    QTest::keyClick(e, ')');
    EXPECT_FALSE(list->isVisible()) << "\")\" hides the list";

    // The program entry: a double click puts its parameters after "(".
    Type(e, ";\nmain(");
    ASSERT_TRUE(list->isVisible());
    Shot("code_hints.png", *form);
    // A double click: the press of its first click, then the second.
    const QPoint first = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(e->LineText(4), "main(int argc, char *argv[])");
    EXPECT_FALSE(list->isVisible());
    e->undo();
    EXPECT_EQ(e->LineText(4), "main(") << "one undoable change";

    // A category the project turned off shows nothing.
    form->Project->SetSearchCategoryChecked(1, 0);
    Type(e, "\nmain(");
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

TEST_F(MainCodeSearch, FindWalksTheMatchesAndAsksBeforeWrapping) {
    form->Options->WrapSearches = true;
    form->UpdateEditorOptions();
    TFifSynEdit* e = Open("find.qv", "key one\r\ntwo\r\nthe key\r\n");
    e->SelectRange(0, 0);
    form->Action("Find1")->trigger();
    ASSERT_TRUE(Search().isVisible());
    EXPECT_FALSE(Search().replaceEdit->isVisible());
    Search().searchEdit->setText("key");
    Search().searchNextButton->click();
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    QTest::keyClick(Search().searchEdit, Qt::Key_Return);  // Enter in the field searches too
    EXPECT_EQ(e->BlockBegin(), (TextPos{5, 3}));
    EXPECT_EQ(Code().SearchLine, 3);
    Search().searchNextButton->click();
    EXPECT_EQ(Message(), "Start at the beginning?");
    EXPECT_TRUE(Search().yesButton->isVisible());
    EXPECT_FALSE(Search().searchNextButton->isEnabled());
    Shot("search_question.png", Search());
    Search().yesButton->click();
    EXPECT_EQ(Message(), "Search returned to start.");
    EXPECT_EQ(Status(), "Search returned to start.");
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    EXPECT_TRUE(Search().searchNextButton->isEnabled());

    // No closes the dialog; F3 goes on with the last text without it.
    Search().searchNextButton->click();
    Search().searchNextButton->click();
    Search().noButton->click();
    EXPECT_FALSE(Search().isVisible());
    EXPECT_EQ(Search().searchEdit->text(), "");
    e->SelectRange(0, 0);
    form->Action("FindAgain1")->trigger();
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    EXPECT_FALSE(Search().isVisible());
    form->Action("FindAgain1")->trigger();
    EXPECT_EQ(e->BlockBegin(), (TextPos{5, 3}));
    // Past the last match F3 brings the dialog up with the question.
    form->Action("FindAgain1")->trigger();
    EXPECT_TRUE(Search().isVisible());
    EXPECT_EQ(Search().searchEdit->text(), "key");
    EXPECT_EQ(Message(), "Start at the beginning?");
    Search().yesButton->click();
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    Search().closeButton->click();
    EXPECT_FALSE(Search().isVisible());
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

TEST_F(MainCodeSearch, ReplaceAndReplaceAll) {
    TFifSynEdit* e = Open("replace.qv", "key one\r\ntwo\r\nthe key\r\nkeys\r\n");
    e->SelectRange(0, 0);
    form->Action("Replace1")->trigger();
    ASSERT_TRUE(Search().replaceEdit->isVisible());
    EXPECT_EQ(Search().windowTitle(), "Search & Replace");
    Search().searchEdit->setText("key");
    Search().replaceEdit->setText("lock");
    Search().wholeWordCheckBox->setChecked(true);
    Shot("search_replace.png", Search());
    // Replace: the next match, then the one after it is selected.
    Search().replaceButton->click();
    EXPECT_EQ(e->LineText(1), "lock one");
    EXPECT_EQ(e->SelText(), "key");
    EXPECT_EQ(e->BlockBegin(), (TextPos{5, 3}));
    // Replace All answers its count; the message names both texts.
    e->SelectRange(0, 0);
    EXPECT_EQ(Search().replaceAllButtonClick(), 1) << "whole words: \"keys\" stays";
    EXPECT_EQ(e->Text(), "lock one\r\ntwo\r\nthe lock\r\nkeys\r\n");
    EXPECT_EQ(Message(), "Every 'key' replaced with 'lock'.");
    EXPECT_EQ(Status(), "Replace All Complete.");
    e->undo();
    EXPECT_EQ(e->LineText(3), "the key") << "Replace All is one undo step";
    Search().closeButton->click();
}

TEST_F(MainCodeSearch, TheSearchInAnOpenDiagramSelectsTheMatchingCell) {
    const std::string dir = config.root + "conveyor";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    dialogs.openChoices = {{dir + "/conveyor.qld"}};
    form->Action("Open1")->trigger();
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    ASSERT_NE(ladder.GetActiveEditor(), nullptr);
    ASSERT_EQ(form->TabSet1->currentIndex(), 1);
    // The diagram's cursor on a cell, as the user left it.
    TLadderEditForm* editor = ladder.GetActiveEditor();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {},
                      editor->ClientRectOf(*editor->Editor().GetLine(0)->At(0, 2)->Picture).center());
    form->Action("Find1")->trigger();
    ASSERT_TRUE(Search().isVisible());
    EXPECT_TRUE(Search().LadderSearchMode);
    EXPECT_FALSE(Search().directionGroup->isVisible()) << "the ladder layout: text, Search and Close";
    EXPECT_EQ(Search().searchNextButton->text(), "&Search");
    Search().searchEdit->setText("MOTOR");
    Search().searchNextButton->click();
    const LControl* cell = ladder.GetActiveEditor()->Editor().SelectedCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::to_string(cell->Line) + "/" + std::to_string(cell->Row) + "/" + std::to_string(cell->Col), "0/1/1");
    Search().closeButton->click();
    EXPECT_FALSE(ladder.GetActiveEditor()->Search().MarkMode()) << "the reset clears the marks";
}

TEST_F(MainCodeSearch, TheProjectKeepsItsHintFiles) {
    const std::string dir = config.root + "conveyor";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    Open("quick.qv", "x = \r\n")->SetCaretXY({5, 1});
    // The function search's checks go into the project, whatever its answer.
    dialogs.onExec = [](QDialog& d) {
        auto& q = dynamic_cast<TQuickSearchForm&>(d);
        q.show();
        q.UncheckAll1Click();
        q.HintCheckListBox->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(q.MainListBox->count(), 1) << "only the entry's words";
        q.hide();
        return 2;
    };
    form->Action("QuickFunctionSearch1")->setVisible(true);
    form->Action("QuickFunctionSearch1")->trigger();
    ASSERT_TRUE(form->SaveProject(dir + "/Conveyor.qpj"));
    const std::string saved = testsupport::read_file(dir + "/Conveyor.qpj");
    EXPECT_NE(saved.find("CodeHintFile=entry.hnt"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("CodeHintFile=functions.hnt"), std::string::npos) << saved;
    form->Project->SetSearchCategoryChecked(1, 0);
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    EXPECT_EQ(form->Project->GetSearchCategoryChecked(0), 0);
    EXPECT_EQ(form->Project->GetSearchCategoryChecked(1), 1);
}

}  // namespace
}  // namespace qelmo

// The code hints, the search-and-replace dialog, the function search and the
// Code window's own commands in the shipped main window, offscreen: typed keys
// show a hint and a double click inserts; Find and Find Again (F3) walk the
// matches and ask before wrapping; Replace All answers its count; the search
// in an open diagram selects the matching cell; the project keeps its hint
// files; every item of the page pop-up and every sidebar button does its work;
// F4 inside a word replaces the word by the chosen function.
#include <gtest/gtest.h>
#include <Qsci/qscilexer.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <initializer_list>

#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/fileinfoform.h"
#include "qelmo/editor/forms/quicksearchform.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/options.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/tests/recordingservices.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using testing_support::Named;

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
    // Closes the main window (its settings are stored) and starts it again.
    void Restart() {
        form.reset();
        SetUp();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(path, text, error)) << error;
    }
    TTextEditForm& Code() { return *Parts(*form).TextEditForm(); }
    TSearchAndReplaceForm& Search() { return *Parts(*form).SearchAndReplaceForm(); }
    TFifSynEdit* Open(const std::string& name, const std::string& text) {
        Write(config.root + name, text);
        Code().OpenFile(config.root + name, -1);
        return Code().GetActiveEditor();
    }
    // The hint files the project uses, as the function search's check list
    // leaves them (its checks go into the project, whatever its answer).
    void UseHintFiles(std::initializer_list<int> checked) {
        const std::function<int(QDialog&)> before = dialogs.onExec;
        dialogs.onExec = [checked](QDialog& d) {
            auto& q = dynamic_cast<TQuickSearchForm&>(d);
            q.show();  // the list of hint files fills as it shows
            q.UncheckEveryFound();
            for (int i : checked) {
                QListWidgetItem* file = q.HintCheckListBox->item(i);
                EXPECT_TRUE(file) << "hint file " << i;
                if (file) file->setCheckState(Qt::Checked);
            }
            q.hide();
            return int(kAnswerCancel);
        };
        testing_support::RunCommand(*form, "QuickFunctionSearch1");
        dialogs.onExec = before;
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
    // Opens the page pop-up with a right click in the active page's text, as the user does.
    QMenu& OpenPopup() {
        TFifSynEdit* e = Code().GetActiveEditor();
        QWidget* text = e->viewport();
        const QPoint at(20, 10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, text->mapToGlobal(at));
        QApplication::sendEvent(text, &click);
        QMenu& popup = *Code().PCPopup();
        EXPECT_TRUE(QTest::qWaitFor([&popup] { return popup.isVisible(); }, 60000));
        // The offscreen platform makes every window it shows the active one;
        // a window system leaves the main window active under a pop-up menu,
        // and the text the user clicked keeps the keyboard focus that Paste
        // asks for.
        QApplication::setActiveWindow(form.get());
        e->setFocus();
        return popup;
    }
    QAction* PopupItem(const char* name) { return Code().PCPopup()->findChild<QAction*>(name); }
    // Opens the pop-up and clicks one of its items, in a submenu through that submenu.
    void Choose(const char* name) {
        QMenu& popup = OpenPopup();
        QAction* item = PopupItem(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        auto* menu = qobject_cast<QMenu*>(item->parent());
        ASSERT_NE(menu, nullptr) << name;
        if (menu != &popup) {
            QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.actionGeometry(menu->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 60000)) << name;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
        EXPECT_FALSE(popup.isVisible()) << name;
    }
    QToolButton* SideButton(const char* name) { return Code().SideBarPanel()->findChild<QToolButton*>(name); }
    std::vector<int> Bookmarks(TFifSynEdit* e) {
        std::vector<int> lines;
        for (int n = 0; n < 10; ++n) {
            int x = 0, y = 0;
            lines.push_back(e->GetBookMark(n, x, y) ? y : 0);
        }
        return lines;
    }
    std::string ActiveFile() { return Code().GetFileName(Code().ActivePageIndex()); }
    std::string Message() { return platform::fromQString(Search().msgLabel->text()); }
    std::string Status() { return platform::fromQString(form->StatusText(2)); }
    // The window active, so that the focus and its shortcuts are as the user has them.
    void Activate() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The main window with an open pop-up menu drawn over it where it lies.
    void ShotWithMenu(const char* name, QMenu& menu) {
        QApplication::processEvents();
        QPixmap picture = form->grab();
        QPainter painter(&picture);
        painter.drawPixmap(form->mapFromGlobal(menu.pos()), menu.grab());
        painter.end();
        EXPECT_TRUE(picture.save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/" + name)));
    }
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
    TFifSynEdit* e = Open("hints.qv", "");
    UseHintFiles({0, 1});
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
    UseHintFiles({0});
    Type(e, "\nmain(");
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

TEST_F(MainCodeSearch, FindWalksTheMatchesAndAsksBeforeWrapping) {
    testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.Check("WrapSearchCB")->setChecked(true); });
    TFifSynEdit* e = Open("find.qv", "key one\r\ntwo\r\nthe key\r\n");
    e->SelectRange(0, 0);
    Named<QAction>(*form, "Find1")->trigger();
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
    form->Action(MenuItem::FindAgain)->trigger();
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    EXPECT_FALSE(Search().isVisible());
    form->Action(MenuItem::FindAgain)->trigger();
    EXPECT_EQ(e->BlockBegin(), (TextPos{5, 3}));
    // Past the last match F3 brings the dialog up with the question.
    form->Action(MenuItem::FindAgain)->trigger();
    EXPECT_TRUE(Search().isVisible());
    EXPECT_EQ(Search().searchEdit->text(), "key");
    EXPECT_EQ(Message(), "Start at the beginning?");
    Search().yesButton->click();
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    // F3 while the dialog has the focus finds the next match as well.
    Search().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Search()));
    Search().searchEdit->setFocus();
    QTest::keyClick(Search().searchEdit, Qt::Key_F3);
    EXPECT_EQ(e->BlockBegin(), (TextPos{5, 3}));
    Search().closeButton->click();
    EXPECT_FALSE(Search().isVisible());
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// The keyboard in the search dialog: Enter presses the wrap question's Yes,
// which has the focus, and Ctrl+S saves the page as it does in the window.
TEST_F(MainCodeSearch, EnterAnswersTheWrapQuestionAndCtrlSSavesFromTheDialog) {
    testing_support::ChangeOptions(*form, [](TOptionsForm& o) { o.Check("WrapSearchCB")->setChecked(true); });
    TFifSynEdit* e = Open("keys.qv", "key one\r\nthe key\r\n");
    e->SelectRange(0, 0);
    Named<QAction>(*form, "Find1")->trigger();
    Search().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Search()));
    Search().searchEdit->setText("key");
    for (int i = 0; i < 3; ++i) Search().searchNextButton->click();
    ASSERT_EQ(Message(), "Start at the beginning?");
    // The question gives Yes the dialog's focus.
    ASSERT_EQ(Search().focusWidget(), Search().yesButton);
    QTest::keyClick(Search().yesButton, Qt::Key_Return);
    EXPECT_EQ(Message(), "Search returned to start.");
    EXPECT_FALSE(Search().yesButton->isVisible());
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));

    e->SetText("changed key\r\n");
    ASSERT_TRUE(e->Modified());
    Search().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Search()));
    Search().searchEdit->setFocus();
    QTest::keyClick(Search().searchEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(e->Modified());
    EXPECT_EQ(testsupport::read_file(config.root + "keys.qv"), "changed key\r\n");
    EXPECT_TRUE(Search().isVisible());
    Search().closeButton->click();
}

// The code page's letters 80-9F are drawn as the letters they are, in the
// colours of their place: plain text, a selection, the error line; a line
// out of sight has none drawn. The file keeps its bytes.
TEST_F(MainCodeSearch, TheCodePagesLettersFrom80To9FAreDrawnAsLetters) {
    std::string text = "// \x80 5, \x93quoted\x94 \x96 \x85 \x8A\x9C\x9F\r\nx := 1; // \x80\r\nSTATE 0: \x80\r\n";
    for (int i = 0; i < 200; ++i) text += "// more\r\n";
    text += "// \x80 far below\r\n";
    TFifSynEdit* e = Open("letters.qv", text);
    ASSERT_NE(e, nullptr);
    form->resize(900, 600);
    QApplication::processEvents();
    auto lettersOfLine = [&](int line) {
        QString shown;
        for (const CodePageLetter& l : e->CodePageLetters())
            if (e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(l.offset)) + 1 == line)
                shown += l.letter;
        return shown;
    };
    EXPECT_EQ(lettersOfLine(1), QString::fromUtf8("\u20ac\u201c\u201d\u2013\u2026\u0160\u0153\u0178"));
    EXPECT_EQ(lettersOfLine(204), "") << "out of sight";
    auto letterAt = [&](int offset) {
        for (const CodePageLetter& l : e->CodePageLetters())
            if (l.offset == offset) return l;
        ADD_FAILURE() << "no letter at " << offset;
        return CodePageLetter{};
    };
    const int second = int(text.find('\x80', 20));
    // Each stands in its own column: one byte, one column.
    const CodePageLetter euro = letterAt(3);
    EXPECT_GT(euro.cell.width(), 0);
    EXPECT_EQ(euro.cell.left(), e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 3L));
    EXPECT_EQ(euro.cell.right() + 1, e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 4L));
    // In a comment: the comment's colours and font, as its neighbours have them.
    const long style = e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 2UL);
    const long fore = e->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
    EXPECT_EQ(euro.fore, QColor(int(fore & 0xFF), int((fore >> 8) & 0xFF), int((fore >> 16) & 0xFF)));
    EXPECT_EQ(euro.font.italic(), e->lexer()->font(int(style)).italic());
    // Selected: the selection's colours; on the error line: white on dark red.
    e->SelectRange(second - 1, second + 1);
    EXPECT_EQ(letterAt(second).back, e->palette().color(QPalette::Highlight));
    EXPECT_NE(letterAt(3).back, e->palette().color(QPalette::Highlight));
    e->SelectRange(0, 0);
    e->SetSpecialLine(3);
    EXPECT_EQ(letterAt(int(text.find("\x80\r\n", second + 1))).back, QColor(0x80, 0, 0));
    Shot("code_page_letters.png", *e);
    e->SetSpecialLine(0);
    e->SelectRange(0, 0);
    QTest::keyClicks(e, "!");
    Named<QAction>(*form, "Save1")->trigger();
    EXPECT_EQ(testsupport::read_file(config.root + "letters.qv"), "!" + text);
}

// With line numbers, the line ends shown and the caret free past them, a
// long line that scrolls the view sideways leaves the margins to the line
// numbers and bookmarks: each line is drawn through its own buffer, which
// is copied into the text area only (looked at in code_scrolled_sideways.png).
TEST_F(MainCodeSearch, ALineScrolledSidewaysLeavesTheMarginsAlone) {
    form.reset();  // which stores its settings: three of them are turned on
    const std::string values = config.userKey() + "values.reg";
    std::string settings = testsupport::read_file(values);
    for (const std::string name : {"ScrollPastEOL", "ShowSpecialChars", "MarginLineNumbers"}) {
        const size_t at = settings.find("dword " + name + "=0\n");
        ASSERT_NE(at, std::string::npos) << name;
        settings[at + 7 + name.size()] = '1';
    }
    Write(values, settings);
    SetUp();
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i == 4 ? std::string(300, 'x') : "short " + std::to_string(i)) + "\n";
    TFifSynEdit* e = Open("wide.qv", text);
    e->SetBookMark(2, 1, 6);
    e->SetCaretXY({280, 4});
    for (int i = 0; i < 3; ++i) QTest::keyClick(e, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(e->CaretXY(), (TextPos{280, 7})) << "past the end of a short line";
    EXPECT_GT(e->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0) << "scrolled sideways";
    EXPECT_TRUE(e->GutterShowLineNumbers());
    EXPECT_TRUE(e->SendScintilla(QsciScintilla::SCI_GETVIEWEOL));
    EXPECT_GT(e->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 1UL), 0);
    EXPECT_TRUE(e->SendScintilla(QsciScintilla::SCI_GETBUFFEREDDRAW)) << "lines drawn through their buffer";
    Shot("code_scrolled_sideways.png", *e);
}

TEST_F(MainCodeSearch, ReplaceAndReplaceAll) {
    TFifSynEdit* e = Open("replace.qv", "key one\r\ntwo\r\nthe key\r\nkeys\r\n");
    e->SelectRange(0, 0);
    Named<QAction>(*form, "Replace1")->trigger();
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
    // A message that names long texts is shown whole: the dialog widens.
    Search().replaceEdit->setText("a_much_longer_name_for_the_key_of_the_plant");
    e->SelectRange(0, 0);
    EXPECT_EQ(Search().replaceAllButtonClick(), 1);
    QLabel* message = Search().msgLabel;
    // Shown whole, also after Replace is chosen again while the dialog shows it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(message->text()));
        EXPECT_LE(message->geometry().right(), Search().msgGroup->contentsRect().right());
        EXPECT_LE(Search().msgGroup->geometry().right(), Search().rect().right());
        Named<QAction>(*form, "Replace1")->trigger();
        ASSERT_EQ(platform::fromQString(message->text()),
                  "Every 'key' replaced with 'a_much_longer_name_for_the_key_of_the_plant'.");
    }
    Shot("search_replace_all.png", Search());
    Search().closeButton->click();
    Named<QAction>(*form, "Replace1")->trigger();
    EXPECT_EQ(Search().width(), 354) << "the next search has the dialog's own width";
    Search().closeButton->click();
}

// Replace All over every match at once: the text, the count it answers and
// one Edit > Undo that gives the text back byte for byte (a bookmark staying
// on its line), for each option the dialog offers; then the file as saved.
TEST_F(MainCodeSearch, ReplaceAllIsOneStepForEveryOption) {
    const std::string text = "VALUE_a = value_b;\r\nxVALUE_ VALUE_\r\nVALUE_c\r\n";
    const int line2 = int(text.find("xVALUE_")), line3 = int(text.find("VALUE_c"));
    TFifSynEdit* e = Open("values.qv", text);
    Named<QAction>(*form, "Replace1")->trigger();
    ASSERT_TRUE(Search().replaceEdit->isVisible());
    const struct {
        const char* what;
        const char* replace;
        bool matchCase, wholeWord;
        QRadioButton* TSearchAndReplaceForm::*direction;
        int selStart, selEnd;
        int count;
        const char* after;
    } rows[] = {
        {"global, case ignored", "V_", false, false, &TSearchAndReplaceForm::dirGlobalRadioButton, 0, 0, 5,
         "V_a = V_b;\r\nxV_ V_\r\nV_c\r\n"},
        {"down from the last line: from the start all the same", "V_", false, false,
         &TSearchAndReplaceForm::dirDownRadioButton, line3, line3, 5, "V_a = V_b;\r\nxV_ V_\r\nV_c\r\n"},
        {"match case", "V_", true, false, &TSearchAndReplaceForm::dirGlobalRadioButton, 0, 0, 4,
         "V_a = value_b;\r\nxV_ V_\r\nV_c\r\n"},
        {"whole words", "V_", false, true, &TSearchAndReplaceForm::dirUpRadioButton, 0, 0, 1,
         "VALUE_a = value_b;\r\nxVALUE_ V_\r\nVALUE_c\r\n"},
        {"the selected line only", "V_", false, false, &TSearchAndReplaceForm::dirSelectedRadioButton, line2, line3,
         2, "VALUE_a = value_b;\r\nxV_ V_\r\nVALUE_c\r\n"},
        {"a longer text holding the searched one", "THE_VALUE_", false, false,
         &TSearchAndReplaceForm::dirGlobalRadioButton, 0, 0, 5,
         "THE_VALUE_a = THE_VALUE_b;\r\nxTHE_VALUE_ THE_VALUE_\r\nTHE_VALUE_c\r\n"},
        {"nothing found", "V_", true, true, &TSearchAndReplaceForm::dirSelectedRadioButton, 0, line2, 0, nullptr},
    };
    e->SetBookMark(3, 1, 3);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Search().searchEdit->setText("VALUE_");
        Search().replaceEdit->setText(r.replace);
        Search().caseSensCheckBox->setChecked(r.matchCase);
        Search().wholeWordCheckBox->setChecked(r.wholeWord);
        (Search().*r.direction)->setChecked(true);
        e->SelectRange(r.selStart, r.selEnd);
        EXPECT_EQ(Search().replaceAllButtonClick(), r.count);
        EXPECT_EQ(e->Text(), r.after ? r.after : text);
        EXPECT_EQ(Status(), "Replace All Complete.");
        if (!r.count) continue;
        EXPECT_TRUE(e->Modified());
        Named<QAction>(*form, "Undo1")->trigger();
        EXPECT_EQ(e->Text(), text) << "one undo step";
        EXPECT_FALSE(e->Modified());
        int x = 0, y = 0;
        EXPECT_TRUE(e->GetBookMark(3, x, y) && y == 3) << "the bookmark stays on its line";
        Named<QAction>(*form, "Redo1")->trigger();
        EXPECT_EQ(e->Text(), r.after) << "one redo step";
        Named<QAction>(*form, "Undo1")->trigger();
    }
    Search().caseSensCheckBox->setChecked(false);
    Search().wholeWordCheckBox->setChecked(false);
    Search().dirGlobalRadioButton->setChecked(true);
    Search().replaceEdit->setText("V_");
    EXPECT_EQ(Search().replaceAllButtonClick(), 5);
    // The editor's own Undo key takes the step back whole too.
    QTest::keyClick(e, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(e->Text(), text);
    Named<QAction>(*form, "Redo1")->trigger();
    Named<QAction>(*form, "Save1")->trigger();
    EXPECT_EQ(testsupport::read_file(config.root + "values.qv"), "V_a = V_b;\r\nxV_ V_\r\nV_c\r\n");
}

TEST_F(MainCodeSearch, TheSearchInAnOpenDiagramSelectsTheMatchingCell) {
    const std::string dir = config.root + "conveyor";
    fs::copy(std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/conveyor", dir, fs::copy_options::recursive);
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    dialogs.openChoices = {{dir + "/conveyor.qld"}};
    Named<QAction>(*form, "Open1")->trigger();
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    ASSERT_NE(ladder.GetActiveEditor(), nullptr);
    ASSERT_EQ(Parts(*form).TabSet1()->currentIndex(), 1);
    TLadderEditForm* editor = ladder.GetActiveEditor();
    auto place = [](const LControl* c) {
        return c ? std::to_string(c->Line) + "/" + std::to_string(c->Row) + "/" + std::to_string(c->Col) : "none";
    };
    // Just opened, no cell is selected: the search starts at the first match.
    ASSERT_EQ(editor->Editor().SelectedCell(), nullptr);
    Named<QAction>(*form, "Find1")->trigger();
    Search().searchEdit->setText("START");
    Search().searchNextButton->click();
    EXPECT_EQ(place(editor->Editor().SelectedCell()), "0/0/1");
    Search().closeButton->click();

    // The diagram's cursor on a cell, as the user left it.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {},
                      editor->ClientRectOf(*editor->Editor().GetLine(0)->At(0, 2)->Picture).center());
    Named<QAction>(*form, "Find1")->trigger();
    ASSERT_TRUE(Search().isVisible());
    EXPECT_TRUE(Search().LadderSearchMode);
    EXPECT_FALSE(Search().directionGroup->isVisible()) << "the ladder layout: text, Search and Close";
    EXPECT_EQ(Search().searchNextButton->text(), "&Search");
    Search().searchEdit->setText("MOTOR");
    Search().searchNextButton->click();
    EXPECT_EQ(place(ladder.GetActiveEditor()->Editor().SelectedCell()), "0/1/1");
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
        q.UncheckEveryFound();
        q.HintCheckListBox->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(q.MainListBox->count(), 1) << "only the entry's words";
        q.hide();
        return 2;
    };
    form->Action(MenuItem::QuickFunctionSearch)->setVisible(true);
    form->Action(MenuItem::QuickFunctionSearch)->trigger();
    ASSERT_TRUE(form->SaveProject(dir + "/Conveyor.qpj"));
    const std::string saved = testsupport::read_file(dir + "/Conveyor.qpj");
    EXPECT_NE(saved.find("CodeHintFile=entry.hnt"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("CodeHintFile=functions.hnt"), std::string::npos) << saved;
    UseHintFiles({});
    ASSERT_TRUE(form->OpenProject(dir + "/Conveyor.qpj"));
    EXPECT_EQ(form->ProjectModel()->GetSearchCategoryChecked(0), 0);
    EXPECT_EQ(form->ProjectModel()->GetSearchCategoryChecked(1), 1);
}

// Every item of the page pop-up, chosen with the mouse after a right click in
// the text, and what it did to the text, the pages and the project.
TEST_F(MainCodeSearch, ThePagePopupItemsDoTheirWork) {
    Write(config.root + "board.h", "#define BOARD 1\r\n");
    TFifSynEdit* e = Open("main.qv", "#include \"board.h\"\r\nmotor on\r\nvalve\r\n");
    Activate();
    e->setFocus();

    // The items the page's file and caret line decide.
    e->SetCaretXY({1, 1});
    QMenu& popup = OpenPopup();
    ShotWithMenu("code_page_popup.png", popup);
    popup.close();
    EXPECT_TRUE(PopupItem("OpenHeader1")->isVisible());
    EXPECT_FALSE(PopupItem("ViewinWebBrowser1")->isVisible());
    EXPECT_TRUE(PopupItem("AddFileToProject1")->isVisible()) << "no project entry yet";
    e->SetCaretXY({1, 2});
    OpenPopup().close();
    EXPECT_FALSE(PopupItem("OpenHeader1")->isVisible());

    // Add File To Project: the page becomes an entry, and the item goes.
    const int entries = form->ProjectModel()->EntryCount();
    Choose("AddFileToProject1");
    EXPECT_EQ(form->ProjectModel()->EntryCount(), entries + 1);
    EXPECT_TRUE(form->FindProjectFile(config.root + "main.qv"));
    OpenPopup().close();
    EXPECT_FALSE(PopupItem("AddFileToProject1")->isVisible());

    // Undo and Redo.
    e->SetCaretXY({6, 2});
    QTest::keyClicks(e, "X");
    ASSERT_EQ(e->LineText(2), "motorX on");
    Choose("Undo1");
    EXPECT_EQ(e->LineText(2), "motor on");
    Choose("Redo1");
    EXPECT_EQ(e->LineText(2), "motorX on");

    // Cut, Copy and Paste through the clipboard.
    const int line2 = int(std::string("#include \"board.h\"\r\n").size());
    e->SelectRange(line2, line2 + 6);
    Choose("Cut1");
    EXPECT_EQ(e->LineText(2), " on");
    EXPECT_EQ(QApplication::clipboard()->text(), "motorX");
    e->setFocus();
    e->SetCaretXY({1, 3});
    Choose("Paste1");
    EXPECT_EQ(e->LineText(3), "motorXvalve");
    e->SelectRange(e->SelStart() - 6, e->SelStart());
    QApplication::clipboard()->clear();
    Choose("Copy1");
    EXPECT_EQ(QApplication::clipboard()->text(), "motorX");

    // Change Case on the selection.
    Choose("Upper1");
    EXPECT_EQ(e->LineText(3), "MOTORXvalve");
    Choose("Lower1");
    EXPECT_EQ(e->LineText(3), "motorxvalve");
    e->SelectRange(e->SelStart(), e->SelStart() + 2);
    Choose("Invert1");
    EXPECT_EQ(e->LineText(3), "MOtorxvalve");

    // Bookmarks: Next toggles on the caret line, a numbered item sets its
    // number, the pop-up ticks the set ones, Go To moves the caret.
    e->SetCaretXY({3, 2});
    Choose("Next1");
    e->SetCaretXY({1, 3});
    Choose("N15");
    EXPECT_EQ(Bookmarks(e), (std::vector<int>{0, 2, 0, 0, 0, 3, 0, 0, 0, 0}));
    OpenPopup().close();
    EXPECT_TRUE(PopupItem("N11")->isChecked());
    EXPECT_TRUE(PopupItem("N25")->isChecked());
    EXPECT_FALSE(PopupItem("N12")->isChecked());
    e->SetCaretXY({1, 1});
    Choose("Next2");
    EXPECT_EQ(e->CaretY(), 2);
    Choose("N25");
    EXPECT_EQ(e->CaretY(), 3);
    boxes.answers = {kAnswerNo, kAnswerYes};
    Choose("ClearBookmarks1");
    EXPECT_EQ(Bookmarks(e), (std::vector<int>{0, 2, 0, 0, 0, 3, 0, 0, 0, 0})) << "No keeps them";
    Choose("ClearBookmarks1");
    EXPECT_EQ(Bookmarks(e), std::vector<int>(10, 0));
    EXPECT_EQ(boxes.Lines(), (std::vector<std::string>{"Clear Bookmarks|Are you sure?", "Clear Bookmarks|Are you sure?"}));

    // File Info: the page's name, its lines and its highlighter, in a form
    // whose face is one the system has.
    std::string info;
    dialogs.onExec = [&info](QDialog& d) {
        auto& f = dynamic_cast<TFileInfoForm&>(d);
        info = platform::fromQString(f.windowTitle() + "|" + f.FileNameLabel->text() + "|" + f.LinesLabel->text() +
                                     "|" + f.HiliteLabel->text());
        EXPECT_TRUE(QFontDatabase::hasFamily(f.font().family()) || f.font().family() == "MS Sans Serif")
            << platform::fromQString(f.font().family());
        return 1;
    };
    Choose("FileInfo1");
    EXPECT_EQ(info, config.root + "main.qv|" + config.root + "main.qv|3|Zentrel");

    // Open Header File At Cursor opens the file beside the page.
    e->SetCaretXY({1, 1});
    Choose("OpenHeader1");
    EXPECT_EQ(ActiveFile(), config.root + "board.h");
    EXPECT_EQ(Code().PageCount(), 2);

    // Close shuts the active page only.
    Choose("Close1");
    EXPECT_EQ(Code().PageCount(), 1);
    EXPECT_EQ(ActiveFile(), config.root + "main.qv");

    // View In Web Browser: shown for an HTML page only, and hands its full name to the desktop.
    Open("page.HTML", "<p>valve</p>\r\n");
    const std::string opened = testing_support::WithStubOpener(config.root, [&] { Choose("ViewinWebBrowser1"); });
    EXPECT_EQ(opened, config.root + "page.HTML\n");
}

// The sidebar's buttons, its Hide button against the View menu's check, and
// the choice kept over a restart.
TEST_F(MainCodeSearch, TheSidebarAndItsMenuCheckAgree) {
    TFifSynEdit* e = Open("side.qv", "one\r\ntwo\r\nthree\r\n");
    Open("other.qv", "x\r\n");
    Activate();
    Code().PageButtonClick(0);
    ASSERT_EQ(Code().GetActiveEditor(), e);
    QAction* menu = form->Action(MenuItem::CodeSidebar);
    ASSERT_TRUE(Code().SideBarPanel()->isVisible());
    EXPECT_TRUE(menu->isChecked());
    Shot("code_sidebar.png", *form);

    // Toggle Bookmark and Go To Next Bookmark.
    e->SetCaretXY({2, 3});
    SideButton("SpeedButton10")->click();
    EXPECT_EQ(Bookmarks(e), (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    e->SetCaretXY({1, 1});
    SideButton("SpeedButton11")->click();
    EXPECT_EQ(e->CaretY(), 3);
    SideButton("SpeedButton10")->click();
    EXPECT_EQ(Bookmarks(e), std::vector<int>(10, 0)) << "again on its line: cleared";

    // Cut, Copy and Paste.
    e->SelectRange(0, 3);
    SideButton("CutButton")->click();
    EXPECT_EQ(e->LineText(1), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "one");
    e->setFocus();
    e->SetCaretXY({4, 2});
    SideButton("PasteButton")->click();
    EXPECT_EQ(e->LineText(2), "twoone");
    e->SelectRange(e->SelStart() - 6, e->SelStart() - 3);
    SideButton("CopyButton")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "two");

    // With a field of the search dialog focused, Copy and Paste work on that field.
    Named<QAction>(*form, "Replace1")->trigger();
    ASSERT_TRUE(Search().isVisible());
    // The dialog active as the user's click leaves it (the offscreen
    // platform's activations come late, so it is made active at once).
    QApplication::processEvents();
    QApplication::setActiveWindow(&Search());
    Search().searchEdit->setText("needle");
    Search().searchEdit->selectAll();
    Search().searchEdit->setFocus();
    SideButton("CopyButton")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "needle");
    Search().replaceEdit->setFocus();
    SideButton("PasteButton")->click();
    EXPECT_EQ(Search().replaceEdit->text(), "needle");
    EXPECT_EQ(e->LineText(2), "twoone") << "the text is left alone";
    Search().closeButton->click();
    Activate();

    // Hide File closes the page (asking about its change: No keeps the file as it was).
    boxes.answers = {kAnswerNo};
    SideButton("CloseButton")->click();
    EXPECT_EQ(Code().PageCount(), 1);
    EXPECT_EQ(ActiveFile(), config.root + "other.qv");
    EXPECT_EQ(testsupport::read_file(config.root + "side.qv"), "one\r\ntwo\r\nthree\r\n");

    // Hide Sidebar unticks the menu; the menu shows it again and ticks it.
    SideButton("HideButton")->click();
    EXPECT_FALSE(Code().SideBarPanel()->isVisible());
    EXPECT_FALSE(menu->isChecked());
    menu->trigger();
    EXPECT_TRUE(Code().SideBarPanel()->isVisible());
    EXPECT_TRUE(menu->isChecked());
    menu->trigger();
    EXPECT_FALSE(Code().SideBarPanel()->isVisible());
    EXPECT_FALSE(menu->isChecked());
    menu->trigger();
    SideButton("HideButton")->click();

    // Hidden it stays over a restart, the menu unticked with it.
    Restart();
    EXPECT_TRUE(Code().SideBarPanel()->isHidden());
    EXPECT_FALSE(form->Action(MenuItem::CodeSidebar)->isChecked());
    form->Action(MenuItem::CodeSidebar)->trigger();
    Restart();
    EXPECT_FALSE(Code().SideBarPanel()->isHidden());
    EXPECT_TRUE(form->Action(MenuItem::CodeSidebar)->isChecked());
}

// F4 with the caret inside a word: the word is the search text, and the
// chosen name takes its place, followed by "(" and its hint.
TEST_F(MainCodeSearch, QuickFunctionSearchTakesTheWordAtTheCaret) {
    TFifSynEdit* e = Open("quick.qv", "x = Dela + 1\r\ny = Dela(5)\r\n");
    std::vector<std::string> searched;
    dialogs.onExec = [&searched](QDialog& d) {
        auto& q = dynamic_cast<TQuickSearchForm&>(d);
        q.show();
        // The hint files the project uses, both.
        for (int i = 0; i < q.HintCheckListBox->count(); ++i) q.HintCheckListBox->item(i)->setCheckState(Qt::Checked);
        searched.push_back(platform::fromQString(q.SearchEdit->text()));
        EXPECT_EQ(q.MainListBox->count(), 1);
        EXPECT_EQ(q.MainListBox->item(0)->text(), "Delay");
        EXPECT_TRUE(QFontDatabase::hasFamily(q.font().family()) || q.font().family() == "MS Sans Serif");
        q.InsertButton->click();
        return q.result();
    };
    Activate();
    e->setFocus();
    e->SetCaretXY({7, 1});  // between "De" and "la"
    QTest::keyClick(e, Qt::Key_F4);
    ASSERT_EQ(searched, std::vector<std::string>{"Dela"});
    EXPECT_EQ(e->LineText(1), "x = Delay( + 1");
    EXPECT_EQ(e->CaretXY(), (TextPos{11, 1})) << "after the inserted \"(\"";
    EXPECT_TRUE(Code().CodeHintListBox()->isVisible());
    EXPECT_EQ(HintItems(), std::vector<std::string>{"Delay(ms) - waits;"});
    e->undo();
    EXPECT_EQ(e->LineText(1), "x = Delay + 1") << "the \"(\" is a change of its own";

    // A "(" already there is stepped over.
    e->SetCaretXY({6, 2});
    QTest::keyClick(e, Qt::Key_F4);
    EXPECT_EQ(searched.back(), "Dela");
    EXPECT_EQ(e->LineText(2), "y = Delay(5)");
    EXPECT_EQ(e->CaretXY(), (TextPos{11, 2}));

    // Close leaves the text alone.
    dialogs.onExec = [](QDialog& d) {
        d.show();
        d.reject();
        return d.result();
    };
    e->SetCaretXY({1, 2});
    QTest::keyClick(e, Qt::Key_F4);
    EXPECT_EQ(e->LineText(2), "y = Delay(5)");
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// F4 with no page of the Code window open does nothing.
TEST_F(MainCodeSearch, QuickFunctionSearchWithoutAPageDoesNothing) {
    Activate();
    ASSERT_EQ(Code().PageCount(), 0);
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(dialogs.execs.empty()) << ::testing::PrintToString(dialogs.execs);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
}

// The build dialog checks its face as every form does.
TEST_F(MainCodeSearch, TheBuildDialogsFaceIsOneTheSystemHas) {
    const QString face = dynamic_cast<TBuildService&>(form->Build()).BuildForm().font().family();
    EXPECT_EQ(face, QFontDatabase::hasFamily("Tahoma") ? "Tahoma" : "MS Sans Serif");
}

}  // namespace
}  // namespace qelmo

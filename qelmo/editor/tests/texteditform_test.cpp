// The Code window without the main window: files open, change, save and close
// with scripted answers; captions, status texts and the error line follow.
#include "qelmo/editor/forms/texteditform.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <unistd.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/tests/fakehost.h"
#include "tests/support/testsupport.h"

using namespace qelmo;
using qelmo::testing_support::FakeHost;

namespace {

class CodeWindow : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TTextEditForm>(host);
        form->resize(700, 400);
    }
    void TearDown() override {
        form.reset();
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
    std::string Write(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }
    QString Tab(int i) { return form->EditorPageControl()->tabText(i); }

    FakeHost host;
    testsupport::TempDir folder{"qelmo-code-window"};
    std::string dir = folder.path() + "/";
    std::unique_ptr<TTextEditForm> form;
};

TEST_F(CodeWindow, OpenTypeUndoSave) {
    const std::string file = Write("main.qv", "STATE 0:\r\n\t$beep()\r\n");
    form->OpenFile(file);
    ASSERT_EQ(form->PageCount(), 1);
    EXPECT_EQ(Tab(0), "main.qv");
    EXPECT_EQ(host.codeTab, " Code - main.qv ");
    EXPECT_EQ(form->windowTitle(), "Code - main.qv");
    EXPECT_EQ(host.status[2], " Loaded.");
    EXPECT_EQ(host.searchTarget, form->GetActiveEditor());

    TFifSynEdit* e = form->GetActiveEditor();
    EXPECT_FALSE(e->WasModified);
    QTest::keyClicks(e, "x");
    EXPECT_EQ(Tab(0), "main.qv*");
    EXPECT_EQ(form->windowTitle(), "Code - main.qv*");
    EXPECT_EQ(host.status[4], "Mod");
    EXPECT_EQ(host.codeTab, " Code - main.qv* ");
    EXPECT_EQ(host.status[3], "1 : 2");
    EXPECT_TRUE(e->WasModified);
    e->undo();
    EXPECT_EQ(Tab(0), "main.qv");
    EXPECT_EQ(form->windowTitle(), "Code - main.qv");
    EXPECT_EQ(host.status[4], "");
    EXPECT_EQ(host.codeTab, " Code - main.qv ");
    EXPECT_TRUE(e->WasModified);  // never cleared

    QTest::keyClick(e, Qt::Key_Insert);
    EXPECT_EQ(host.status[5], "Ovr");
    QTest::keyClick(e, Qt::Key_Insert);
    EXPECT_EQ(host.status[5], "Ins");

    QTest::keyClicks(e, "y");
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(testsupport::read_file(file), "ySTATE 0:\r\n\t$beep()\r\n");
    EXPECT_EQ(host.status[2], " Saved.");
    EXPECT_EQ(Tab(0), "main.qv");
    EXPECT_EQ(form->SaveTab(0), kAnswerNo);  // nothing to save
    EXPECT_EQ(form->SaveTab(5), kAnswerNo);
    EXPECT_TRUE(host.boxes.shown.empty());

    // With full paths in the caption.
    host.options.CodeWindowTitle = true;
    form->EditorPageControlChange();
    EXPECT_EQ(form->windowTitle().toStdString(), file + " ");
}

TEST_F(CodeWindow, BytesSurviveAsTheyAre) {
    // Code-page bytes, a zero byte, LF-only lines and no final line break come back unchanged.
    const std::string bytes = std::string("caf\xe9 \x80\x9f\n\tx\0y\nlast", 17);
    const std::string file = Write("raw.txt", bytes);
    host.boxes.answers = {kAnswerOk};  // the binary-data notice
    form->OpenFile(file);
    ASSERT_EQ(host.boxes.shown.size(), 1u);
    EXPECT_EQ(host.boxes.Lines()[0].substr(0, 8), "Warning|");
    TFifSynEdit* e = form->GetActiveEditor();
    EXPECT_EQ(e->Text(), bytes);
    EXPECT_EQ(e->LineCount(), 3);
    EXPECT_EQ(e->LineText(1), "caf\xe9 \x80\x9f");
    e->SetCaretXY({5, 1});
    EXPECT_EQ(e->CaretX(), 5);  // one byte, one column
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_Return);  // a new line takes the file's own line break
    e->SetModified(true);
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(testsupport::read_file(file), std::string("caf\xe9 \x80\x9f\n\n\tx\0y\nlast", 18));
}

TEST_F(CodeWindow, CodePageCharactersFromKeysAndClipboard) {
    TFifSynEdit* e = form->OpenUntitled("Noname.txt");
    for (const char* typed : {"\u20ac", "\u00e9", "\u2122"}) {  // euro, e acute, trade mark
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(typed));
        QApplication::sendEvent(e, &key);
    }
    EXPECT_EQ(e->Text(), "\x80\xe9\x99");
    e->SelectAllText();
    e->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("\u20ac\u00e9\u2122"));
    QApplication::clipboard()->setText(QString::fromUtf8("\u0152\u0161"));  // OE, s caron
    e->paste();
    EXPECT_EQ(e->Text(), "\x8c\x9a");
}

TEST_F(CodeWindow, ReopeningBringsThePageForward) {
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    const std::string file = Write("Long.qv", text);
    Write("other.qv", "x\r\n");
    form->OpenFile(file);
    form->OpenFile(dir + "other.qv");
    ASSERT_EQ(form->ActivePageIndex(), 1);
    // A name in another letter case is another file: it has a page of its own.
    Write("LONG.QV", "upper\r\n");
    form->OpenFile(dir + "LONG.QV");
    EXPECT_EQ(form->PageCount(), 3);
    EXPECT_EQ(form->GetFileName(2), dir + "LONG.QV");
    EXPECT_EQ(form->GetActiveEditor()->Text(), "upper\r\n");
    form->CloseActiveTab();
    form->OpenFile(dir + "sub/../Long.qv", 150);
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->ActivePageIndex(), 0);
    TFifSynEdit* e = form->GetActiveEditor();
    EXPECT_EQ(e->CaretY(), 150);
    EXPECT_LE(e->TopLine(), 150);
    form->OpenFile(file, 999);  // beyond the end: the last line
    EXPECT_EQ(e->CaretY(), e->LineCount());
    const int top = e->TopLine();
    form->OpenFile(file, top + 1);  // already visible: no scrolling
    EXPECT_EQ(e->TopLine(), top);
    // A temporary copy finds the page that shows its name, wherever that file lies.
    host.tempFolder = dir + "tmp/";
    std::filesystem::create_directories(host.tempFolder);
    Write("tmp/other.qv", "y\r\n");
    form->SetActivePage(0);
    form->OpenFile(host.tempFolder + "other.qv");
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->ActivePageIndex(), 1);
    // Relative names are taken as full paths.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    form->OpenFile("other.qv");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->ActivePageIndex(), 1);
}

TEST_F(CodeWindow, NothingOpensForObjectsMissingFilesAndFolders) {
    Write("tool.OBJ", "x");
    Write("lib.a", "x");
    for (const std::string& name : {dir + "tool.OBJ", dir + "lib.a", dir + "missing.qv", dir})
        form->OpenFile(name, 3);
    EXPECT_EQ(form->PageCount(), 0);
    EXPECT_TRUE(host.boxes.shown.empty());
    EXPECT_EQ(host.codeTab, " Code ");
    EXPECT_EQ(form->windowTitle(), "Code");
}

TEST_F(CodeWindow, UnreadableFileKeepsItsPage) {
    // A file without read permission, or (where the user reads everything) a
    // file whose reading fails at its first byte.
    std::string file = Write("secret.qv", "x");
    chmod(file.c_str(), 0);
    std::string expected = "Load Error|Error loading secret.qv.";
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
        file = "/proc/self/mem";
        expected = "Load Error|Error loading mem.";
    }
    host.boxes.answers = {kAnswerOk};
    form->OpenFile(file);
    EXPECT_EQ(form->PageCount(), 1);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{expected});
    EXPECT_EQ(form->GetActiveEditor()->Text(), "");
}

TEST_F(CodeWindow, CloseAnswers) {
    const std::string file = Write("a.qv", "abc\r\n");
    form->OpenFile(file);
    TFifSynEdit* e = form->GetActiveEditor();
    QTest::keyClicks(e, "1");

    host.boxes.answers = {kAnswerCancel};
    EXPECT_FALSE(form->CloseActiveTab());
    EXPECT_EQ(form->PageCount(), 1);
    EXPECT_EQ(host.boxes.Lines().back(), "Save|Save changes to a.qv?");

    host.boxes.answers = {kAnswerYes};
    EXPECT_TRUE(form->CloseActiveTab());  // saved, then closed
    EXPECT_EQ(form->PageCount(), 0);
    EXPECT_EQ(testsupport::read_file(file), "1abc\r\n");

    form->OpenFile(file);
    QTest::keyClicks(form->GetActiveEditor(), "2");
    host.boxes.answers = {kAnswerNo};
    EXPECT_TRUE(form->CloseActiveTab());
    EXPECT_EQ(form->PageCount(), 0);
    EXPECT_EQ(testsupport::read_file(file), "1abc\r\n");
    EXPECT_TRUE(form->CloseActiveTab());  // no page

    // An untouched page closes without a question, and leaves the registry.
    form->OpenFile(file);
    EXPECT_EQ(host.documents.Documents().size(), 1u);
    EXPECT_TRUE(form->CloseActiveTab());
    EXPECT_EQ(form->PageCount(), 0);
    EXPECT_TRUE(host.boxes.answers.empty());
    EXPECT_TRUE(host.documents.Documents().empty());
}

TEST_F(CodeWindow, CaretAndBookmarksAcrossCloseAndReopen) {
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + " with some words\r\n";
    const std::string file = Write("keep.qv", text);
    form->OpenFile(file);
    TFifSynEdit* e = form->GetActiveEditor();
    e->SetBookMark(1, 4, 20);
    e->SetBookMark(0, 1, 250);
    e->SetTopLine(100);
    e->SetCaretXY({7, 120});
    e->SetLeftChar(3);
    const int top = e->TopLine(), left = e->LeftChar();
    EXPECT_TRUE(form->CloseActiveTab());
    const ClosedFileInfo* s = host.State(dir + "KEEP.QV");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CaretX, 7);
    EXPECT_EQ(s->CaretY, 120);
    EXPECT_EQ(s->Bookmarks[1], 20);
    EXPECT_EQ(s->Bookmarks[0], 250);
    EXPECT_EQ(s->Bookmarks[5], 0);

    form->OpenFile(file);
    e = form->GetActiveEditor();
    EXPECT_EQ(e->CaretXY(), (TextPos{7, 120}));
    EXPECT_EQ(e->TopLine(), top);
    EXPECT_EQ(e->LeftChar(), left);
    int x = 0, y = 0;
    EXPECT_TRUE(e->GetBookMark(1, x, y));
    EXPECT_EQ(y, 20);
    EXPECT_TRUE(e->GetBookMark(0, x, y));
    EXPECT_EQ(y, 250);
    EXPECT_FALSE(e->GetBookMark(2, x, y));

    // A file still to be copied into the project keeps no state.
    form->CloseActiveTab();
    host.states.clear();
    host.toCopy.insert(file);
    form->OpenFile(file);
    host.copyAnswer = kAnswerNo;
    form->CloseActiveTab();
    EXPECT_EQ(host.State(file), nullptr);
}

TEST_F(CodeWindow, SavingErrors) {
    const std::string file = Write("ro.qv", "a\r\n");
    form->OpenFile(file);
    QTest::keyClicks(form->GetActiveEditor(), "z");
    chmod(file.c_str(), 0444);
    host.boxes.answers = {kAnswerOk};
    EXPECT_EQ(form->SaveTab(0), kAnswerNo);
    EXPECT_EQ(host.boxes.Lines().back(), "Save Error|ro.qv file is locked for writing!\n\tUse SAVE-AS");
    EXPECT_TRUE(form->GetActiveEditor()->Modified());
    EXPECT_EQ(Tab(0), "ro.qv*");
    EXPECT_EQ(testsupport::read_file(file), "a\r\n");
    // Closing asks; Yes and a write that fails stop the close: the page stays with its edits.
    host.boxes.answers = {kAnswerYes, kAnswerOk};
    EXPECT_FALSE(form->CloseActiveTab());
    EXPECT_EQ(form->PageCount(), 1);
    EXPECT_TRUE(form->GetActiveEditor()->Modified());
    EXPECT_EQ(testsupport::read_file(file), "a\r\n");

    // A file that vanished is written again; one whose folder vanished is reported, nothing lost.
    chmod(file.c_str(), 0644);
    std::filesystem::remove(file);
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(testsupport::read_file(file), "za\r\n");
    std::filesystem::create_directories(dir + "sub");
    const std::string inner = Write("sub/in.qv", "q\r\n");
    form->OpenFile(inner);
    QTest::keyClicks(form->GetActiveEditor(), "w");
    std::filesystem::remove_all(dir + "sub");
    host.boxes.answers = {kAnswerOk};
    EXPECT_EQ(form->SaveTab(1), kAnswerNo);
    // The folder, not the file, is the reason: it is said, not "locked".
    EXPECT_THAT(host.boxes.Lines().back(), ::testing::StartsWith("Save Error|Error saving in.qv.\n\nCannot write '"));
    EXPECT_THAT(host.boxes.Lines().back(), ::testing::EndsWith(": the folder it goes into is not there (No such file or directory)."));
    EXPECT_EQ(form->GetEditor(1)->Text(), "wq\r\n");
    EXPECT_TRUE(form->GetEditor(1)->Modified());
}

TEST_F(CodeWindow, UntitledPagesAskForAName) {
    TFifSynEdit* e = form->OpenUntitled("Noname.qv", "STATE 0:\r\n");
    EXPECT_EQ(form->GetFileName(0), "");
    EXPECT_EQ(e->Highlighter(), reinterpret_cast<THighlighter*>(form->synQv()));
    QTest::keyClicks(e, "a");
    host.boxes.answers = {kAnswerYes};
    host.dialogs.saveNames = {""};  // the save dialog is cancelled
    // Yes, then no name: a close that asked stops and the page keeps its text.
    EXPECT_EQ(host.documents.Save(*form->TabDocument(0), true), kAnswerCancel);
    EXPECT_EQ(form->GetFileName(0), "");
    host.boxes.answers = {kAnswerYes};
    host.dialogs.saveNames = {""};
    EXPECT_FALSE(form->CloseActiveTab());
    EXPECT_EQ(form->PageCount(), 1);
    EXPECT_TRUE(e->Modified());

    host.dialogs.saveNames = {dir + "named.txt"};
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(form->GetFileName(0), dir + "named.txt");
    EXPECT_EQ(Tab(0), "named.txt");
    EXPECT_EQ(testsupport::read_file(dir + "named.txt"), "aSTATE 0:\r\n");
    EXPECT_EQ(e->Highlighter(), nullptr);  // chosen again by the new extension
    EXPECT_NE(host.State(dir + "named.txt"), nullptr);
}

TEST_F(CodeWindow, CopyIntoProjectFolder) {
    const std::string file = Write("tmp.qv", "x\r\n");
    host.toCopy.insert(file);
    form->OpenFile(file);
    TFifSynEdit* e = form->GetActiveEditor();
    QTest::keyClicks(e, "1");
    // The copy fails: nothing is written and the edits stay marked.
    host.copyAnswer = kAnswerNo;
    EXPECT_EQ(form->SaveTab(0), kAnswerNo);
    EXPECT_TRUE(e->Modified());
    EXPECT_EQ(testsupport::read_file(file), "x\r\n");
    // The copy succeeds: the main window renamed the page, the text goes into the copy.
    std::filesystem::create_directories(dir + "project");
    const std::string copy = dir + "project/tmp.qv";
    host.copyAnswer = kAnswerYes;
    EXPECT_EQ(host.copied.size(), 1u);
    host.toCopy.clear();
    // Emulate the main window: the copy renames the tab's file.
    form->SetFileName(0, copy);
    host.toCopy.insert(copy);
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(testsupport::read_file(copy), "1x\r\n");
    EXPECT_FALSE(e->Modified());
    // A project file still to be copied is copied even when not modified.
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(host.copied.size(), 3u);
}

TEST_F(CodeWindow, SaveModifiedProjectFiles) {
    const std::string a = Write("a.qv", "a\r\n"), b = Write("b.qv", "b\r\n"), c = Write("c.qv", "c\r\n");
    host.projectSources = {a, c};
    for (const std::string& f : {a, b, c}) {
        form->OpenFile(f);
        QTest::keyClicks(form->GetActiveEditor(), "+");
    }
    chmod(c.c_str(), 0444);
    host.boxes.answers = {kAnswerOk};
    form->SaveModifiedProjectFiles();
    EXPECT_EQ(testsupport::read_file(a), "+a\r\n");
    EXPECT_EQ(testsupport::read_file(b), "b\r\n");  // not a project source
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Save Error|c.qv file is locked for writing!\n\tUse SAVE-AS"});
    EXPECT_EQ(Tab(0), "a.qv");
    EXPECT_EQ(Tab(1), "b.qv*");
    EXPECT_EQ(Tab(2), "c.qv*");
}

TEST_F(CodeWindow, ErrorLineUntilTheCaretMoves) {
    const std::string file = Write("err.qv", "a\r\nb\r\nc\r\nd\r\n");
    form->OpenFile(file);
    form->SetErrorLine(3);
    TFifSynEdit* e = form->GetActiveEditor();
    EXPECT_EQ(e->SpecialLine(), 3);
    EXPECT_EQ(form->ErrorLine(), 3);
    form->show();  // painting and scrolling keep it
    e->SetTopLine(2);
    QApplication::processEvents();
    EXPECT_EQ(form->ErrorLine(), 3);
    e->SetCaretXY({1, 2});
    EXPECT_EQ(form->ErrorLine(), -1);
    EXPECT_EQ(e->SpecialLine(), 0);
    // Another page chosen also ends it.
    Write("two.qv", "x\r\n");
    form->OpenFile(dir + "two.qv");
    form->SetActivePage(0);
    form->SetErrorLine(1);
    form->SetActivePage(1);
    EXPECT_EQ(form->ErrorLine(), -1);
    EXPECT_EQ(e->SpecialLine(), 0);
}

TEST_F(CodeWindow, ClosingTheWindowClosesThePage) {
    Write("w.qv", "x\r\n");
    form->OpenFile(dir + "w.qv");
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(form->PageCount(), 0);
}

}  // namespace

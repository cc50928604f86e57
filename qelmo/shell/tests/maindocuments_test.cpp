// Saving in the shipped main window where a write fails: Save All, Save As
// and closing the project each say so, keep the old file and the edits, and
// never report the project saved.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <sys/stat.h>

#include <QClipboard>
#include <QInputMethodEvent>

#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"

namespace qelmo {
namespace {

using namespace screen_test;

class MainDocuments : public MainScreen {
protected:
    // The project open with its source in the Code window, changed by a key.
    void OpenChangedSource() {
        ASSERT_TRUE(form->OpenProject(MakeProject(
            "[BEGIN]\r\n\t[IHM_CONF]\r\n\t\t{IHM_HARDWARE} = \"QV520\"\r\n\t\t{IHM_MODEL} = \"LCD\"\r\n"
            "\t\t{IHM_LINES} = \"4\"\r\n\t\t{IHM_COLUMNS} = \"40\"\r\n\t\t{IHM_PXLINES} = \"54\"\r\n"
            "\t\t{IHM_PXCOLUMNS} = \"410\"\r\n\t[/IHM_CONF]\r\n\t[SCREEN_0]\r\n\t\t{FILE} = \"Panel.qfm\"\r\n"
            "\t[/SCREEN_0]\r\n[END]\r\n")));
        Parts(*form).TextEditForm()->OpenFile(source);
        ASSERT_EQ(Parts(*form).TextEditForm()->GetFileName(0), source);
        Parts(*form).TabSet1()->setCurrentIndex(0);
        QTest::keyClicks(Parts(*form).TextEditForm()->GetActiveEditor(), "X");
        ASSERT_TRUE(Parts(*form).TextEditForm()->GetActiveEditor()->Modified());
        projectBefore = testsupport::read_file(folder + "/Plant.qpj");
        boxes.Clear();
        form->SetStatus(2, "");
    }
    bool SourceModified() { return Parts(*form).TextEditForm()->GetEditor(0)->Modified(); }

    std::string source = folder + "/Plant.qv";
    std::string projectBefore;
    const std::string locked = "Save Error|Plant.qv file is locked for writing!\n\tUse SAVE-AS";
};

// A source that cannot be written: Save All says so once and reports nothing
// saved; closing the project asks, and Yes that cannot save stops the close
// with the project, the page and its edits still there.
TEST_F(MainDocuments, ASourceThatCannotBeWrittenStopsSaveAllAndTheClose) {
    OpenChangedSource();
    ASSERT_EQ(::chmod(source.c_str(), 0444), 0);
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_EQ(boxes.Lines(), V{locked});
    EXPECT_NE(form->StatusText(2), " Project Saved.");
    EXPECT_EQ(testsupport::read_file(source), kProgram);
    EXPECT_EQ(testsupport::read_file(folder + "/Plant.qpj"), projectBefore);
    EXPECT_TRUE(SourceModified());

    // Close All: the save window's Save cannot save the page either, and
    // nothing closes.
    boxes.Clear();
    boxes.answers = {kAnswerOk};
    dialogs.onExec = [](QDialog& d) { return d.objectName() == "SaveWindow" ? int(kAnswerOk) : int(kAnswerCancel); };
    testing_support::RunCommand(*form, "CloseAll1");
    EXPECT_EQ(boxes.Lines(), V{locked});
    EXPECT_TRUE(form->ProjectModel()->ProjectOpen);
    ASSERT_EQ(Parts(*form).TextEditForm()->PageCount(), 1);
    EXPECT_TRUE(SourceModified());
    EXPECT_EQ(testsupport::read_file(source), kProgram);

    // Writable again: Save All writes the source and the project.
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    boxes.Clear();
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_EQ(boxes.Lines(), V{});
    EXPECT_EQ(form->StatusText(2), " Project Saved.");
    EXPECT_EQ(testsupport::read_file(source), "X" + std::string(kProgram));
    EXPECT_FALSE(SourceModified());
}

// Save All is one pass over every window's documents in tab order: a page
// whose file cannot be written stops it there, says so once, keeps its old
// file and its mark, leaves the pages after it unwritten and the project file
// as it was; the pages before it are written.
TEST_F(MainDocuments, SaveAllStopsAtTheOneDocumentThatCannotBeWritten) {
    OpenChangedSource();
    TTextEditForm& code = *Parts(*form).TextEditForm();
    const auto openChanged = [&](const std::string& name) {
        Write(folder + "/" + name, "old\r\n");
        code.OpenFile(folder + "/" + name);
        QTest::keyClicks(code.GetActiveEditor(), "N");
        return code.ActivePageIndex();
    };
    const int lockedPage = openChanged("Locked.qv");
    const int laterPage = openChanged("Later.qv");
    ASSERT_EQ(::chmod((folder + "/Locked.qv").c_str(), 0444), 0);
    boxes.Clear();

    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_EQ(boxes.Lines(), V{"Save Error|Locked.qv file is locked for writing!\n\tUse SAVE-AS"});
    EXPECT_EQ(testsupport::read_file(source), "X" + std::string(kProgram));
    EXPECT_FALSE(SourceModified());
    EXPECT_EQ(testsupport::read_file(folder + "/Locked.qv"), "old\r\n");
    EXPECT_TRUE(code.GetEditor(lockedPage)->Modified());
    EXPECT_EQ(testsupport::read_file(folder + "/Later.qv"), "old\r\n");
    EXPECT_TRUE(code.GetEditor(laterPage)->Modified());
    EXPECT_NE(form->StatusText(2), " Project Saved.");
    EXPECT_EQ(testsupport::read_file(folder + "/Plant.qpj"), projectBefore);

    ASSERT_EQ(::chmod((folder + "/Locked.qv").c_str(), 0644), 0);
    boxes.Clear();
    testing_support::RunCommand(*form, "SaveAllButton");
    EXPECT_EQ(boxes.Lines(), V{});
    EXPECT_EQ(testsupport::read_file(folder + "/Locked.qv"), "Nold\r\n");
    EXPECT_EQ(testsupport::read_file(folder + "/Later.qv"), "Nold\r\n");
    EXPECT_FALSE(code.GetEditor(lockedPage)->Modified());
    EXPECT_FALSE(code.GetEditor(laterPage)->Modified());
    EXPECT_EQ(form->StatusText(2), " Project Saved.");
}

// Save As into a folder that is gone: the page keeps its name and its edits,
// the project keeps its entry, and the user is told.
TEST_F(MainDocuments, SaveAsThatCannotWriteRenamesNothing) {
    OpenChangedSource();
    const std::string target = folder + "/gone/Renamed.qv";
    dialogs.saveNames = {target};
    boxes.answers = {kAnswerOk};
    form->Action(MenuItem::SaveAs)->trigger();
    // The folder is the reason, not the file: said so, not "locked".
    EXPECT_EQ(boxes.Lines(), V{"Save Error|Error saving Renamed.qv.\n\nCannot write '" + target +
                               "': the folder it goes into is not there (No such file or directory)."});
    EXPECT_EQ(Parts(*form).TextEditForm()->GetFileName(0), source);
    EXPECT_TRUE(SourceModified());
    EXPECT_GE(form->ProjectModel()->FindFile(source), 0);
    EXPECT_FALSE(fs::exists(target));

    dialogs.saveNames = {folder + "/Renamed.qv"};
    boxes.Clear();
    form->Action(MenuItem::SaveAs)->trigger();
    EXPECT_EQ(boxes.Lines(), V{});
    EXPECT_EQ(Parts(*form).TextEditForm()->GetFileName(0), folder + "/Renamed.qv");
    EXPECT_FALSE(SourceModified());
    EXPECT_EQ(testsupport::read_file(folder + "/Renamed.qv"), "X" + std::string(kProgram));
    EXPECT_EQ(testsupport::read_file(source), kProgram);
}

// Two files whose names differ only in letter case are two files: File >
// Open of the second gives it a tab of its own (a Code page, a diagram), and
// what is typed there is saved into it, not into the other.
TEST_F(MainDocuments, NamesThatDifferOnlyInCaseAreTwoFiles) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    TTextEditForm& code = *Parts(*form).TextEditForm();
    Write(folder + "/Foo.qv", "upper\r\n");
    Write(folder + "/foo.qv", "lower\r\n");
    const auto open = [&](const std::string& file) {
        dialogs.openChoices = {{file}};
        Named<QAction>(*form, "Open1")->trigger();
        QApplication::processEvents();
    };
    open(folder + "/Foo.qv");
    open(folder + "/foo.qv");
    ASSERT_EQ(code.GetFileName(code.ActivePageIndex()), folder + "/foo.qv");
    EXPECT_EQ(code.GetActiveEditor()->Text(), "lower\r\n");
    EXPECT_NE(form->Documents().Find(folder + "/Foo.qv"), form->Documents().Find(folder + "/foo.qv"));
    Parts(*form).TabSet1()->setCurrentIndex(0);
    QTest::keyClicks(code.GetActiveEditor(), "X");
    boxes.Clear();
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(boxes.Lines(), V{});
    EXPECT_EQ(testsupport::read_file(folder + "/foo.qv"), "Xlower\r\n");
    EXPECT_EQ(testsupport::read_file(folder + "/Foo.qv"), "upper\r\n");
    // Opened again, each name finds its own tab.
    open(folder + "/Foo.qv");
    EXPECT_EQ(code.GetActiveEditor()->Text(), "upper\r\n");

    // Two diagrams.
    const std::string diagram = testsupport::read_file(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler/Main.qld");
    Write(folder + "/Line.qld", diagram);
    Write(folder + "/LINE.qld", diagram);
    auto& ladder = dynamic_cast<TLadderForm&>(form->Ladder());
    open(folder + "/Line.qld");
    open(folder + "/LINE.qld");
    ASSERT_EQ(ladder.TabCount(), 2);
    EXPECT_EQ(ladder.GetFileName(ladder.ActiveTab()), folder + "/LINE.qld");
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
    ladder.GetActiveEditor()->Editor().SelectPosition(0, 0, 1, false);
    QApplication::sendEvent(ladder.GetActiveEditor(), &plus);
    form->SelectWindow(Window::Ladder);
    form->Action(MenuItem::Save)->trigger();
    EXPECT_NE(testsupport::read_file(folder + "/LINE.qld"), diagram);
    EXPECT_EQ(testsupport::read_file(folder + "/Line.qld"), diagram);
}

// Files hold Windows-1252 text: a character the code page lacks is refused
// where it is typed, composed or pasted, and the status bar says so; one it
// has beyond Latin-1 goes in as its byte. The file saved holds exactly what
// was kept, nothing turned into '?'.
TEST_F(MainDocuments, CharactersTheCodePageLacksAreRefusedWhereTheyComeIn) {
    ASSERT_TRUE(form->OpenProject(MakeProject("")));
    TTextEditForm& code = *Parts(*form).TextEditForm();
    Write(folder + "/Notes.qv", "");
    code.OpenFile(folder + "/Notes.qv");
    Parts(*form).TabSet1()->setCurrentIndex(0);
    TFifSynEdit* e = code.GetActiveEditor();
    ASSERT_NE(e, nullptr);
    form->activateWindow();
    e->setFocus();
    const QString omega = QString::fromUtf8("\xCE\xA9"), han = QString::fromUtf8("\xE4\xB8\xAD");
    // Typed as a keyboard layout sends them: a key with its text.
    const auto type = [](QWidget* w, const QString& text) {
        for (char32_t c : text.toUcs4()) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
            QApplication::sendEvent(w, &key);
        }
    };
    const auto typedNote = [](const QString& c) {
        return QString::fromUtf8("Not typed: the files' code page, Windows-1252, has no ") + c + ".";
    };

    // Typed: "Ω" and "中" go nowhere; "€" and "é" are their bytes.
    type(e, "a" + omega + "b" + QString::fromUtf8("\xE2\x82\xAC") + han + QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(e->Text(), "ab\x80\xE9");
    EXPECT_EQ(form->StatusText(1), typedNote(han));
    // Composed by an input method: refused whole, and the composition ends.
    QInputMethodEvent composing(QStringLiteral("zh"), {});
    QApplication::sendEvent(e, &composing);
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString(omega + "x");
    QApplication::sendEvent(e, &composed);
    EXPECT_EQ(e->Text(), "ab\x80\xE9");
    EXPECT_EQ(form->StatusText(1), typedNote(omega));
    QInputMethodEvent euro(QString(), {});
    euro.setCommitString(QString::fromUtf8("\xE2\x80\x9C"));  // the left double quote, byte 93
    QApplication::sendEvent(e, &euro);
    EXPECT_EQ(e->Text(), "ab\x80\xE9\x93");

    // Pasted, over a selection: nothing of it goes in and the selection
    // stays; by the key in the text and by the Edit menu alike.
    form->SetStatus(1, "");
    QApplication::clipboard()->setText(QString::fromUtf8("x \xE4\xB8\xAD y \xCE\xA9 \xE4\xB8\xAD"));
    e->SelectRange(0, 2);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(e->Text(), "ab\x80\xE9\x93");
    EXPECT_EQ(e->SelText(), "ab");
    EXPECT_EQ(form->StatusText(1), QString::fromUtf8("Not pasted: the files' code page, Windows-1252, has no ") + han +
                                       " " + omega + ".");
    Shot(*form, "code_refused_paste.png");
    form->SetStatus(1, "");
    Named<QAction>(*form, "Paste1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(e->Text(), "ab\x80\xE9\x93");
    EXPECT_TRUE(form->StatusText(1).startsWith("Not pasted: ")) << form->StatusText(1).toStdString();
    // Text the code page holds is pasted as its bytes.
    QApplication::clipboard()->setText(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e->Text(), "caf\xE9 \x80\x9F\x80\xE9\x93");

    boxes.Clear();
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(boxes.Lines(), V{});
    EXPECT_EQ(testsupport::read_file(folder + "/Notes.qv"), "caf\xE9 \x80\x9F\x80\xE9\x93");

    // The search dialog's fields refuse such characters too: a replacement
    // typed as "Ω" would have put '?' into the file.
    Named<QAction>(*form, "Replace1")->trigger();
    TSearchAndReplaceForm& search = *Parts(*form).SearchAndReplaceForm();
    ASSERT_TRUE(search.replaceEdit->isVisible());
    search.searchEdit->setText(QString::fromUtf8("caf\xC3\xA9"));
    type(search.replaceEdit, QString::fromUtf8("t\xCE\xA9"));
    EXPECT_EQ(search.replaceEdit->text(), "t");
    EXPECT_EQ(search.msgLabel->text(), typedNote(omega));
    Shot(*form, "search_refused_character.png", &search);
    search.closeButton->click();
}

}  // namespace
}  // namespace qelmo

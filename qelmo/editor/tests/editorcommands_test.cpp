// Highlighters chosen by extension, the colour scheme, and the main window's
// editor commands on the Code window's active editor.
#include "qelmo/editor/forms/editorcommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciprinter.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "platform/text.h"
#include "qelmo/editor/forms/editorsearch.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/gotolineform.h"
#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/editor/forms/synhighlighter.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/editor/tests/fakehost.h"
#include "tests/support/testsupport.h"

using namespace qelmo;
using qelmo::testing_support::FakeHost;

namespace {

class EditorCommands : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TTextEditForm>(host);
        form->resize(800, 500);
    }
    void TearDown() override { form.reset(); }
    std::string Write(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }
    TFifSynEdit* Open(const std::string& name, const std::string& bytes) {
        form->OpenFile(Write(name, bytes));
        return form->GetActiveEditor();
    }
    TEditorCommands& Cmd() { return form->Commands(); }
    // The style at a line and column, both from 1.
    static int StyleAt(TFifSynEdit* e, int line, int col) {
        long pos = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line - 1)) + col - 1;
        return int(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
    }

    FakeHost host;
    testsupport::TempDir folder{"qelmo-editor-commands"};
    std::string dir = folder.path() + "/";
    std::unique_ptr<TTextEditForm> form;
};

TEST_F(EditorCommands, HighlighterByExtension) {
    const struct {
        const char* file;
        int language;  // -1 none, -2 C/C++
        LanguageMenuItem item;
        const char* name;
    } rows[] = {
        {"main.qv", hlQV, QV1, "Zentrel"},     {"MAIN.QPS", hlQV, QV1, "Zentrel"},
        {"page.HTM", hlHTML, HTML1, "HTML"},   {"x.php3", hlPHP, PHP1, "PHP"},
        {"notes.txt", -1, None1, "[none]"},    {"defs.H", -2, C1, "C/C++"},
        {"boot.asm", hlAsm, Asm1, "ASM"},      {"form.bas", hlVB, VB1, "Visual Basic"},
        {"setup.ini", hlIni, Ini1, "INI"},     {"q.sql", hlSQL, SQL1, "SQL"},
    };
    for (const auto& r : rows) {
        TFifSynEdit* e = Open(r.file, "x\r\n");
        THighlighter* want = r.language == -1 ? nullptr
                             : r.language == -2 ? static_cast<THighlighter*>(form->synCpp())
                             : r.language == hlQV ? static_cast<THighlighter*>(form->synQv())
                                                  : form->HighlighterSlot(r.language);
        EXPECT_EQ(e->Highlighter(), want) << r.file;
        EXPECT_EQ(host.checked, r.item) << r.file;
        EXPECT_EQ(form->HighlighterLanguageName(e), r.name) << r.file;
    }
    // The second .sql file shares the first one's highlighter.
    TFifSynEdit* second = Open("r.sql", "x\r\n");
    EXPECT_EQ(second->Highlighter(), form->HighlighterSlot(hlSQL));
    // A highlighter the window does not own has no name here.
    auto foreign = MakeStockHighlighter(hlSQL);
    second->SetHighlighter(foreign.get());
    EXPECT_EQ(form->HighlighterLanguageName(second), "[unknown]");
    foreign.reset();  // the editor lets go of it
    EXPECT_EQ(second->Highlighter(), nullptr);
}

TEST_F(EditorCommands, SaveAsKeepsOrDropsTheHighlighter) {
    TFifSynEdit* e = form->OpenUntitled("Noname1.qv", "STATE 0:\r\n");
    EXPECT_EQ(e->Highlighter(), form->synQv());
    host.dialogs.saveNames = {dir + "copy.cpp"};
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(e->Highlighter(), form->synQv());  // a C/C++ name only fills an empty slot
    form->SetFileName(0, dir + "copy.txt");
    e->SetModified(true);
    EXPECT_EQ(form->SaveTab(0), kAnswerYes);
    EXPECT_EQ(e->Highlighter(), nullptr);
    EXPECT_EQ(host.checked, None1);
}

TEST_F(EditorCommands, LanguageMenu) {
    TFifSynEdit* e = Open("a.txt", "x\r\n");
    Cmd().LanguageMenuClick(Python1);
    EXPECT_EQ(e->Highlighter(), form->HighlighterSlot(hlPython));
    EXPECT_EQ(host.checked, Python1);
    Cmd().LanguageMenuClick(C1);
    EXPECT_EQ(e->Highlighter(), form->synCpp());
    EXPECT_EQ(host.checked, C1);
    Cmd().LanguageMenuClick(QV1);
    EXPECT_EQ(e->Highlighter(), form->synQv());
    Cmd().LanguageMenuClick(None1);
    EXPECT_EQ(e->Highlighter(), nullptr);
    EXPECT_EQ(host.checked, None1);
    form->CloseActiveTab();
    Cmd().LanguageMenuClick(Perl1);  // no editor: nothing
    EXPECT_EQ(form->HighlighterSlot(hlPerl), nullptr);
}

// The text stays in a fixed-pitch font whatever the highlighting, None
// included: narrow and wide letters take the same width in every style.
TEST_F(EditorCommands, FixedPitchWithEveryHighlighter) {
    TFifSynEdit* e = Open("a.cpp", "x\r\n");
    Cmd().ApplyEditorOptions(e);
    auto width = [&](int style, const char* text) {
        return e->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, long(style), text);
    };
    for (LanguageMenuItem item : {C1, QV1, None1}) {
        Cmd().LanguageMenuClick(item);
        for (int style : {0, 1, 2, 32})
            EXPECT_EQ(width(style, "iiiiiiii"), width(style, "MMMMMMMM")) << item << " style " << style;
    }
}

// C and C++ comments take the comment colour: block and line comments, on
// lines of their own, after code and after a preprocessor directive.
TEST_F(EditorCommands, CppCommentsAreStyled) {
    TFifSynEdit* e = Open("c.cpp",
                          "/* block\r\n   comment */ int x; // line\r\n"
                          "#include <a.h> /* after a directive */\r\n#define N 1 // too\r\n"
                          "#if 0\r\n/* in code left out */\r\n#endif\r\n");
    host.options.Scheme[1] = {QColor(1, 2, 3)};  // Comment
    host.options.Scheme[2] = {QColor(4, 5, 6)};  // Directive
    Cmd().ApplyColourScheme();
    e->recolor();
    auto colourAt = [&](int line, int col) {
        int style = StyleAt(e, line, col);
        long bgr = e->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, long(style));
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    };
    const QColor comment(1, 2, 3), directive(4, 5, 6);
    for (auto [line, col] : {std::pair{1, 1}, {1, 5}, {2, 4}, {2, 23}, {3, 17}, {3, 30}, {4, 14}, {6, 1}, {6, 10}})
        EXPECT_EQ(colourAt(line, col), comment) << line << ":" << col;
    EXPECT_EQ(colourAt(3, 1), directive);
    EXPECT_EQ(colourAt(4, 2), directive);
    EXPECT_NE(colourAt(2, 17), comment);  // int
}

TEST_F(EditorCommands, ColourSchemeReachesEveryHighlighter) {
    Open("old.sql", "x\r\n");
    host.options.Scheme[1] = {QColor(1, 2, 3), true, false, true};  // Comment
    host.options.Scheme[5] = {QColor(4, 5, 6), false, true, false};  // Keyword
    host.options.Scheme[6] = {QColor(7, 8, 9)};                       // Number
    host.options.Scheme[9] = {QColor(10, 11, 12), true};              // Function
    Cmd().ApplyColourScheme();
    const SynAttribute& comment = *form->synCpp()->Attribute("CommentAttri");
    EXPECT_EQ(comment.Foreground, Rgb(1, 2, 3));
    EXPECT_TRUE(comment.Bold);
    EXPECT_TRUE(comment.Underline);
    EXPECT_EQ(form->synCpp()->Attribute("HexAttri")->Foreground, Rgb(7, 8, 9));
    EXPECT_EQ(form->synQv()->Syn.CommentAttri.Foreground, Rgb(1, 2, 3));
    EXPECT_EQ(form->synQv()->Syn.FunctAttri.Foreground, Rgb(10, 11, 12));
    EXPECT_EQ(form->synQv()->Syn.SpaceAttri.Foreground, -1);  // keeps its own
    EXPECT_EQ(form->HighlighterSlot(hlSQL)->Attribute("FunctionAttri")->Foreground, Rgb(4, 5, 6));
    // A highlighter made later gets the scheme when it is made.
    Open("late.ini", "x\r\n");
    EXPECT_EQ(form->HighlighterSlot(hlIni)->Attribute("SectionAttri")->Foreground, Rgb(4, 5, 6));
    EXPECT_TRUE(form->HighlighterSlot(hlIni)->Attribute("SectionAttri")->Italic);
    // The editor's lexer shows the colour.
    TFifSynEdit* e = Open("k.qv", "STATE 0:\r\n");
    EXPECT_EQ(e->lexer()->color(4), QColor(4, 5, 6));
}

TEST_F(EditorCommands, QvTextIsStyledByTheScanner) {
    TFifSynEdit* e = Open("s.qv", "/* a\r\nb */ STATE $beep()\r\nx = 0x1F; // c\r\n");
    e->recolor();
    auto styleAt = [&](int line, int col) { return StyleAt(e, line, col); };
    EXPECT_EQ(styleAt(1, 1), 1);   // comment
    EXPECT_EQ(styleAt(2, 1), 1);   // the comment goes on
    EXPECT_EQ(styleAt(2, 6), 4);   // STATE: reserved word
    EXPECT_EQ(styleAt(2, 12), 8);  // $: symbol
    EXPECT_EQ(styleAt(2, 13), 2);  // beep: function
    EXPECT_EQ(styleAt(3, 5), 5);   // 0x1F: number
    EXPECT_EQ(styleAt(3, 11), 1);  // line comment
    // Editing the first line closes the comment there: the next line is restyled.
    e->ReplaceLine(1, "/* a */");
    e->recolor();
    EXPECT_EQ(styleAt(2, 1), 3);  // b: identifier now
}

// The lexer finds the lines itself: CR, LF and CR LF end one, and the last
// line needs no line break.
TEST_F(EditorCommands, QvLinesEndAsTheWidgetEndsThem) {
    TFifSynEdit* e = Open("m.qv", "/* a\rb */ STATE\nx = 1\r\ny = 2\r\rSTATE");
    e->recolor();
    auto styleAt = [&](int line, int col) { return StyleAt(e, line, col); };
    EXPECT_EQ(styleAt(1, 1), 1);  // comment
    EXPECT_EQ(styleAt(2, 1), 1);  // goes on after a CR
    EXPECT_EQ(styleAt(2, 6), 4);  // STATE
    EXPECT_EQ(styleAt(3, 5), 5);  // 1, after an LF
    EXPECT_EQ(styleAt(4, 1), 3);  // y, after CR LF
    EXPECT_EQ(styleAt(4, 5), 5);  // 2
    EXPECT_EQ(styleAt(6, 1), 4);  // STATE on the last line, after an empty one
}

// A jump to the end of a long text styles the lines shown at once, from the
// range the lines above leave (here a comment opened far above), and those
// above a moment later; a change among them before then is styled as well.
TEST_F(EditorCommands, QvJumpFarStylesTheViewFirstAndTheRestLater) {
    auto source = [](const std::string& far) {
        std::string t = "/* opened\r\n*/ STATE 0:\r\n";
        for (int i = 0; i < 6000; ++i) {
            if (i == 3000) t += far + "\r\n";
            else if (i % 7 == 0) t += "\t$wstr(\"/* not a comment\") // nor /* this\r\n";
            else t += "\tIF DIGIN(" + std::to_string(i % 64) + ") THEN x = 0x1F ENDIF\r\n";
        }
        return t + "*/ GOTO 1\r\nENDMACHINE\r\n";
    };
    // Every line's styles with the whole text styled from its start.
    TQvHighlighter qv;
    auto expected = [&](const std::string& text) {
        TFifSynEdit ref;
        ref.SetHighlighter(&qv);
        ref.SetText(text);
        std::vector<std::vector<unsigned char>> lines;
        for (int line = 1; line <= ref.LineCount(); ++line) lines.push_back(ref.LineStyles(line));
        return lines;
    };
    // Whether the widget holds those styles on lines [from, to] (from 1), as it draws them.
    auto holds = [](TFifSynEdit* e, const std::vector<std::vector<unsigned char>>& want, int from, int to) {
        for (int line = from; line <= to; ++line) {
            const long start = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line - 1));
            std::vector<unsigned char> got;
            for (size_t i = 0; i < want[size_t(line - 1)].size(); ++i)
                got.push_back(static_cast<unsigned char>(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, start + long(i))));
            if (got != want[size_t(line - 1)]) {
                ADD_FAILURE() << "line " << line;
                return false;
            }
        }
        return true;
    };
    auto jumpToTheEnd = [](TFifSynEdit* e) {
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QApplication::processEvents();
    };
    // The view drawn again (as the caret's blink does), then a few turns of the event loop.
    auto settle = [&] {
        form->GetActiveEditor()->viewport()->repaint();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };

    const std::string text = source("x = 1 /* opened far above the end");
    const auto want = expected(text);
    TFifSynEdit* e = Open("big.qv", text);
    form->show();
    QApplication::processEvents();
    jumpToTheEnd(e);
    const int top = e->TopLine(), count = e->LineCount();
    ASSERT_GT(top, 5000);
    EXPECT_TRUE(holds(e, want, top, count));
    EXPECT_EQ(want[size_t(count - 3)].front(), 1);  // "*/" ends the far comment
    settle();
    EXPECT_TRUE(holds(e, want, 1, count));

    // Styled at the top again after a change there, then a jump and a change
    // far above the view before the lines there are styled.
    e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    e->ReplaceLine(1, "x = 0");
    settle();
    jumpToTheEnd(e);
    e->ReplaceLine(3003, "y = 2 // the far comment is gone");
    const auto changed = expected(e->Text());
    settle();
    EXPECT_TRUE(holds(e, changed, top, count));
    EXPECT_TRUE(holds(e, changed, 1, count));
}

TEST_F(EditorCommands, EditorOptions) {
    host.options.TabSize = 5;
    host.options.SmartTabs = true;
    host.options.TabsToSpaces = true;
    host.options.MarginLineNumbers = false;
    host.options.MarginWidth = 40;
    host.options.BGColour = QColor(250, 250, 240);
    TFifSynEdit* e = Open("o.txt", "x\r\n");
    EXPECT_EQ(e->TabWidthChars(), 5);
    EXPECT_TRUE(e->Options() & eoSmartTabs);
    EXPECT_FALSE(e->Options() & eoTabsToSpaces);  // a new page never starts with it
    EXPECT_FALSE(e->GutterShowLineNumbers());
    EXPECT_EQ(e->GutterWidth(), 40);
    EXPECT_EQ(e->Background(), QColor(250, 250, 240));
    Cmd().ApplyEditorOptions(nullptr);
    EXPECT_TRUE(e->Options() & eoTabsToSpaces);  // applied again later, it holds
    host.tabOverride = 2;
    Cmd().ApplyEditorOptions(nullptr);
    EXPECT_EQ(e->TabWidthChars(), 2);
    host.tabOverride = -1;
    host.options.TabSize = 7;
    Cmd().ApplyEditorOptions(nullptr);
    EXPECT_EQ(e->TabWidthChars(), 2);
    host.tabOverride = 0;
    Cmd().ApplyEditorOptions(nullptr);
    EXPECT_EQ(e->TabWidthChars(), 7);
}

TEST_F(EditorCommands, ChangeCase) {
    TFifSynEdit* e = Open("c.txt", "abc D\xe9" "f ghi\r\n");
    Cmd().UpperSelectionCase();  // no selection: nothing
    EXPECT_EQ(e->LineText(1), "abc D\xe9" "f ghi");
    e->SetBlock({3, 1}, {9, 1});
    const TextPos begin = e->BlockBegin(), end = e->BlockEnd(), caret = e->CaretXY();
    Cmd().UpperSelectionCase();
    EXPECT_EQ(e->LineText(1), "abC D\xe9" "F ghi");
    Cmd().InvertSelectionCase();
    EXPECT_EQ(e->LineText(1), "abc d\xe9" "f ghi");
    Cmd().LowerSelectionCase();
    EXPECT_EQ(e->LineText(1), "abc d\xe9" "f ghi");
    EXPECT_EQ(e->BlockBegin(), begin);
    EXPECT_EQ(e->BlockEnd(), end);
    EXPECT_EQ(e->CaretXY(), caret);
    for (int i = 0; i < 3; ++i) e->undo();
    EXPECT_EQ(e->LineText(1), "abc D\xe9" "f ghi");
}

TEST_F(EditorCommands, CommentCode) {
    TFifSynEdit* e = Open("m.qv", "//a\r\nb\r\nc\r\nd\r\n");
    // Only the first of three lines is commented: all three get "//".
    e->SetBlock({1, 1}, {2, 3});
    const int start = e->SelStart(), end = e->SelEnd();
    Cmd().ToggleComment();
    EXPECT_EQ(e->Text(), "////a\r\n//b\r\n//c\r\nd\r\n");
    EXPECT_EQ(e->SelStart(), start);
    EXPECT_EQ(e->SelEnd(), end + 6);
    EXPECT_TRUE(e->Modified());

    // Every line has "//" before its first word: each loses exactly two characters.
    e->SetText("  //x\r\n//y\r\n// z\r\n");
    e->SetBlock({1, 1}, {3, 3});
    const int end2 = e->SelEnd();
    Cmd().ToggleComment();
    EXPECT_EQ(e->Text(), "  x\r\ny\r\n z\r\n");
    EXPECT_EQ(e->SelEnd(), end2 - 6);
    // One undo takes the whole command back.
    e->undo();
    EXPECT_EQ(e->Text(), "  //x\r\n//y\r\n// z\r\n");

    // No selection: the caret line alone.
    e->SetText("q\r\nr\r\n");
    e->SetCaretXY({1, 2});
    Cmd().ToggleComment();
    EXPECT_EQ(e->Text(), "q\r\n//r\r\n");
    Cmd().ToggleComment();
    EXPECT_EQ(e->Text(), "q\r\nr\r\n");
}

TEST_F(EditorCommands, ShiftBlock) {
    TFifSynEdit* e = Open("t.txt", "a\r\n   b\r\n\t    c\r\n      d\r\n");
    e->SetBlock({1, 1}, {2, 4});
    Cmd().ShiftSelectionLeft();
    EXPECT_EQ(e->Text(), "a\r\n   b\r\n    c\r\n  d\r\n");
    EXPECT_EQ(e->BlockBegin(), (TextPos{1, 1}));
    EXPECT_EQ(e->BlockEnd(), (TextPos{2, 4}));
    Cmd().ShiftSelectionRight();
    EXPECT_EQ(e->Text(), "\ta\r\n\t   b\r\n\t    c\r\n\t  d\r\n");
    EXPECT_TRUE(e->Modified());
    // Each shift is one undo step for all its lines.
    e->undo();
    EXPECT_EQ(e->Text(), "a\r\n   b\r\n    c\r\n  d\r\n");
    e->undo();
    EXPECT_EQ(e->Text(), "a\r\n   b\r\n\t    c\r\n      d\r\n");
}

TEST_F(EditorCommands, GotoLine) {
    host.boxes.answers = {kAnswerOk};
    Cmd().GoToLine();  // no editor
    EXPECT_EQ(host.boxes.Lines().back(),
              "Forbidden Command|OOps!! Cannot \"Goto Line\" when editing Ladder or Screen");

    TFifSynEdit* e = Open("g.txt", "1\r\n2\r\n3\r\n4\r\n5");
    std::vector<std::string> tried;
    QString interval;
    host.dialogs.onExec = [&](QDialog& d) {
        auto& g = static_cast<TGotoLineForm&>(d);
        interval = g.lbLineInterval->text();
        for (const char* text : {"0", "-3", "", "x7", "6", "4"}) {
            g.edLineNo->setText(text);
            host.boxes.answers.push_back(kAnswerOk);
            g.GoToChosenLine();
            if (g.result() == 1) break;
            tried.push_back(text);
        }
        return g.result();
    };
    Cmd().GoToLine();
    EXPECT_EQ(interval, "(1 - 5):");
    EXPECT_EQ(tried, (std::vector<std::string>{"0", "-3", "", "x7", "6"}));
    EXPECT_EQ(host.boxes.Lines().back(), "Invalid Line Number!");
    EXPECT_EQ(e->CaretY(), 4);

    // An empty file accepts no line.
    Open("empty.txt", "");
    host.dialogs.onExec = [&](QDialog& d) {
        auto& g = static_cast<TGotoLineForm&>(d);
        interval = g.lbLineInterval->text();
        g.edLineNo->setText("1");
        host.boxes.answers.push_back(kAnswerOk);
        g.GoToChosenLine();
        QTest::keyClick(g.edLineNo, Qt::Key_Escape);
        return g.result();
    };
    Cmd().GoToLine();
    EXPECT_EQ(interval, "(0 - 0):");
}

TEST_F(EditorCommands, ReloadAndFilesChangedOutside) {
    const std::string a = Write("a.qv", "one\r\ntwo\r\n"), b = Write("b.qv", "bee\r\n");
    form->OpenFile(a);
    form->OpenFile(b);
    form->SetActivePage(0);
    TFifSynEdit* ea = form->GetEditor(0);
    TFifSynEdit* eb = form->GetEditor(1);

    // Reload asks first.
    Write("a.qv", "uno\r\n");
    host.boxes.answers = {kAnswerNo};
    Cmd().ReloadPageFile();
    EXPECT_EQ(ea->Text(), "one\r\ntwo\r\n");
    host.boxes.answers = {kAnswerYes};
    QTest::keyClicks(ea, "!");
    ea->WasModified = false;
    Cmd().ReloadPageFile();
    EXPECT_EQ(host.boxes.Lines().back(), "Reload|Are you sure you want to reload " + a + "?");
    EXPECT_EQ(ea->Text(), "uno\r\n");
    EXPECT_EQ(host.status[2], "File Reloaded.");
    EXPECT_FALSE(ea->Modified());
    EXPECT_TRUE(ea->WasModified);

    // A start that failed asks nothing, whatever changed.
    Write("a.qv", "changed\r\n");
    host.startFailed = true;
    const size_t asked = host.boxes.shown.size();
    Cmd().AppActivate();
    EXPECT_EQ(host.boxes.shown.size(), asked);
    EXPECT_EQ(ea->Text(), "uno\r\n");
    host.startFailed = false;

    // Both files change while the program is away: two questions, in tab order.
    Cmd().AppDeactivate();
    Write("a.qv", "first\r\nsecond\r\n");
    std::filesystem::remove(b);  // a vanished file counts as changed; its text stays
    ea->SetCaretXY({3, 1});
    host.boxes.answers = {kAnswerYes, kAnswerYes, kAnswerOk};
    Cmd().AppActivate();
    ASSERT_GE(host.boxes.shown.size(), 3u);
    const auto& m = host.boxes.Lines();
    EXPECT_EQ(m[m.size() - 3], "Qelmo - Zentrel for Windows|'" + a +
                                   "'\nThis file has been modified outside of this application.\nDo you want to reload it?");
    EXPECT_EQ(m[m.size() - 1], "Load Error|Error loading b.qv.");
    EXPECT_EQ(ea->Text(), "first\r\nsecond\r\n");
    EXPECT_EQ(ea->CaretXY(), (TextPos{3, 1}));
    EXPECT_EQ(eb->Text(), "bee\r\n");

    // A file still to be copied into the project is not reloaded, nothing asked.
    host.toCopy.insert(a);
    Cmd().ReloadPageFile();
    EXPECT_TRUE(host.boxes.answers.empty());
}

// The search runs on a real editor through its search view: offsets are the editor's bytes.
TEST_F(EditorCommands, SearchAndReplace) {
    TFifSynEdit* e = Open("f.txt", "Alpha beta alpha\r\nalphabet\r\n");
    EditorSearchTarget t(*e);
    e->SelectRange(0, 0);
    SearchOptions o;
    EXPECT_EQ(SearchReplace(t, "alpha", "", o), 1);
    EXPECT_EQ(e->SelText(), "Alpha");
    o.MatchCase = true;
    o.WholeWord = true;
    EXPECT_EQ(SearchReplace(t, "alpha", "", o), 1);
    EXPECT_EQ(e->BlockBegin(), (TextPos{12, 1}));
    EXPECT_EQ(SearchReplace(t, "alpha", "", o), 0);
    SearchOptions all;
    all.ReplaceAll = true;
    e->SelectRange(0, 0);
    EXPECT_EQ(SearchReplace(t, "alpha", "\xe9", all), 3);
    EXPECT_EQ(e->Text(), "\xe9 beta \xe9\r\n\xe9" "bet\r\n");
    e->undo();
    EXPECT_EQ(e->Text(), "Alpha beta alpha\r\nalphabet\r\n");
}

TEST_F(EditorCommands, PrintAndPreview) {
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "STATE " + std::to_string(i) + ": $beep()\r\n";
    Open("p.qv", text);
    const std::string pdf = dir + "out.pdf";
    int pages = 0;
    host.dialogs.onPrint = [&](TSourcePrint& print, int from, int to) {
        EXPECT_EQ(from, 1);
        pages = to;
        print.Printer().setOutputFormat(QPrinter::PdfFormat);
        print.Printer().setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    Cmd().PrintFile();
    EXPECT_GT(pages, 1);
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    EXPECT_EQ(Cmd().SynEditPrint1().Title.toStdString(), dir + "p.qv");
    Cmd().ShowPrintPreview();
    EXPECT_EQ(host.dialogs.execs, std::vector<std::string>{"TestPrintPreviewDlg"});
    form->CloseActiveTab();
    Cmd().ShowPrintPreview();  // no editor: nothing
    EXPECT_EQ(host.dialogs.execs.size(), 1u);
}

// A QV file as the Code window shows it: each element in the scheme's colour,
// the error line marked, a bookmark in the margin, Windows-1252 bytes as
// their characters. The picture is saved for a person to look at.
TEST_F(EditorCommands, HighlightedQvWithErrorLineAndBookmark) {
    const char* source =
        "/*------------------------*/\r\n"
        "DEFINE CONSTANTS:\r\n"
        "\t0\toff\r\n"
        "\t1\ton\r\n"
        "\r\n"
        "STRING hello = \"Hello world!\"\r\n"
        "\r\n"
        "//------------------------\r\n"
        "MACHINE (MAIN)\r\n"
        "\r\n"
        "STATE 0:\r\n"
        "\t$beep()\r\n"
        "\t$wstr(hello)\r\n"
        "\tIF timer5 > 0x1F THEN GOTO 1 ENDIF\r\n"
        "\tx = PID7(1.5e+3, 017) ; a.b\r\n"
        "\t$wstr(\"caf\xe9 \x80 5\")\r\n"
        "\r\n"
        "ENDMACHINE\r\n";
    Cmd().ApplyColourScheme();
    TFifSynEdit* e = Open("Mixer.qv", source);
    e->SetBookMark(1, 1, 11);
    form->SetErrorLine(14);
    form->show();
    e->recolor();
    QApplication::processEvents();

    // The colour of the text at a line and column (both from 1).
    auto colourAt = [&](int line, int column) {
        const long pos = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line - 1)) + column - 1;
        const long style = e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos);
        const long bgr = e->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style);
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    };
    const auto& scheme = host.options.Scheme;
    const struct {
        const char* what;
        int line, column;
        int element;  // the scheme's element
    } rows[] = {
        {"block comment", 1, 3, 1},   {"line comment", 8, 5, 1}, {"reserved word STATE", 11, 1, 5},
        {"reserved word IF", 14, 2, 5}, {"number 0x1F", 14, 14, 6}, {"string", 6, 17, 7},
        {"identifier hello", 6, 8, 3}, {"function beep", 12, 3, 9},
    };
    for (const auto& r : rows) EXPECT_EQ(colourAt(r.line, r.column), scheme[size_t(r.element)].Colour) << r.what;

    // Markers: line 14 carries the error line's, line 11 bookmark 1 (the lines from 0 here).
    EXPECT_TRUE(e->markersAtLine(13) & (1 << 10));
    EXPECT_EQ(e->markersAtLine(13) & 0x3FF, 0u);
    EXPECT_TRUE(e->markersAtLine(10) & (1 << 1));
    int x = 0, y = 0;
    EXPECT_TRUE(e->GetBookMark(1, x, y));
    EXPECT_EQ(y, 11);
    // Bytes above 127 stay the bytes they were, one column each.
    EXPECT_EQ(e->LineText(16), "\t$wstr(\"caf\xe9 \x80 5\")");
    EXPECT_TRUE(e->text(15).contains(QString::fromUtf8("caf\xc3\xa9")));

    const std::string out = QCoreApplication::applicationDirPath().toStdString() + "/code_window.png";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(out)));
}

}  // namespace

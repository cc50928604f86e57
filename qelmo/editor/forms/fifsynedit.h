// The editor control of a Code page. The text is Windows-1252 bytes, one byte
// one column, loaded and saved byte for byte. Positions are 1-based (column,
// line) like the rest of the IDE expects; the widget's own 0-based positions
// stay inside this class.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qelmo/editor/editortext.h"

namespace qelmo {

class THighlighter;

// Editor options, named as the settings name them.
enum TSynEditorOption : uint32_t {
    eoAltSetsColumnMode = 1u << 0,
    eoAutoIndent = 1u << 1,
    eoEnhanceHomeKey = 1u << 2,
    eoGroupUndo = 1u << 3,
    eoHideShowScrollbars = 1u << 4,
    eoKeepCaretX = 1u << 5,
    eoScrollPastEol = 1u << 6,
    eoShowSpecialChars = 1u << 7,
    eoSmartTabDelete = 1u << 8,
    eoSmartTabs = 1u << 9,
    eoTabIndent = 1u << 10,
    eoTabsToSpaces = 1u << 11,
    eoTrimTrailingSpaces = 1u << 12,
};

// What a status change reports.
enum TSynStatusChange : unsigned {
    scCaretX = 1, scCaretY = 2, scModified = 4, scInsertMode = 8, scSelection = 16,
};

// A letter of the code page's range 80-9F (the euro sign, the quotes and
// dashes, Š, œ, Ÿ, ...) where the editor stands it in the visible text: the
// widget itself would draw a box there, so the editor draws the letter over
// it, in the colours and font of its place.
struct CodePageLetter {
    int offset = 0;  // 0-based byte offset in the text
    QRect cell;      // in the viewport
    QChar letter;
    QColor fore, back;
    QFont font;
};

// The note shown when typed (or pasted) text held `characters` that the
// code page lacks and was refused.
QString RefusedCharactersNote(const QString& characters, bool pasted);

class TFifSynEdit : public QsciScintilla {
    Q_OBJECT
public:
    explicit TFifSynEdit(QWidget* parent = nullptr);
    ~TFifSynEdit() override;

    // Set the first time the text changes, and by a reload; never cleared by saving.
    bool WasModified = false;

    // Text and lines.
    std::string Text() const;
    // The text as the widget holds it, without a copy; valid until the next change.
    std::string_view TextView() const;
    void SetText(std::string_view bytes);  // one undoable change; keeps the modified flag rules
    bool LoadFromFile(const std::string& path, std::string& error);  // clears undo, not modified
    // Written as every document is (qelmo/project/documentfile.h); false with the reason.
    bool SaveToFile(const std::string& path, std::string& error) const;
    int LineCount() const;  // an empty text has 0 lines
    // The lines the file holds: a final line break ends the last line and
    // starts none (a text "a\r\nb\r\n" has 2), as File Information and Go To
    // Line count them.
    int TextLineCount() const;
    std::string LineText(int line) const;  // 1-based, without its line break
    std::vector<std::string> AllLines() const;
    // The style number of each byte of a line (1-based), the text styled up
    // to its end first (0 everywhere without a highlighter).
    std::vector<unsigned char> LineStyles(int line);
    void ReplaceLine(int line, std::string_view text);

    // Modified flag.
    bool Modified() const;
    void SetModified(bool modified);

    // Caret and selection (1-based column and line; column counts bytes).
    TextPos CaretXY() const;
    int CaretX() const { return CaretXY().x; }
    int CaretY() const { return CaretXY().y; }
    void SetCaretXY(TextPos p);
    void SetCaretX(int x) { SetCaretXY({x, CaretY()}); }
    void SetCaretY(int y) { SetCaretXY({CaretX(), y}); }
    TextPos BlockBegin() const;
    TextPos BlockEnd() const;
    void SetBlock(TextPos begin, TextPos end);  // caret at `end`
    bool SelAvail() const;
    int SelStart() const;  // 0-based byte offsets in the text
    int SelEnd() const;
    void SetSelEnd(int offset);
    std::string SelText() const;
    // Replaces the selection (undoable) and leaves the caret after the new text.
    void SetSelTextExternal(std::string_view bytes);
    void SelectAllText();
    TextPos NextWordPos() const;

    // Scrolling.
    int TopLine() const;
    void SetTopLine(int line);
    int LeftChar() const;
    void SetLeftChar(int column);
    int LinesInWindow() const;

    // Bookmarks 0..9: a line that moves with the text, and a column.
    bool GetBookMark(int n, int& x, int& y) const;
    void SetBookMark(int n, int x, int y);
    void ClearBookMark(int n);
    void GotoBookMark(int n);
    bool IsBookmark(int line) const;

    // Undo.
    void BeginUndoBlock();
    void EndUndoBlock();
    // One undo (redo) step, however many changes it holds.
    void undo() override;
    void redo() override;

    // The line drawn in the error colours (1-based; 0 for none).
    void SetSpecialLine(int line);
    int SpecialLine() const { return specialLine_; }

    // Replaces the bytes [start, end) of the text (0-based offsets; undoable).
    void ReplaceRange(int start, int end, std::string_view bytes);
    // Replaces the `length` bytes at each of `starts` (ascending, apart) by
    // `bytes`, as one undo step; the text is reported changed once.
    void ReplaceRanges(const std::vector<int>& starts, int length, std::string_view bytes);
    // Selects [start, end) with the caret at `end` and scrolls it into view.
    void SelectRange(int start, int end);

    // Look.
    void SetHighlighter(THighlighter* highlighter);
    THighlighter* Highlighter() const { return highlighter_; }
    void SetEditorFont(const QFont& font);
    QFont EditorFont() const { return font_; }
    void SetFontColour(const QColor& c);
    void SetBackground(const QColor& c);
    QColor Background() const { return background_; }
    void SetGutterColor(const QColor& c);
    QColor GutterColor() const { return gutterColour_; }
    void SetGutterWidth(int width);
    int GutterWidth() const { return gutterWidth_; }
    void SetGutterVisible(bool visible);
    void SetGutterShowLineNumbers(bool show);
    bool GutterShowLineNumbers() const { return lineNumbers_; }
    void SetTabWidthChars(int width);
    int TabWidthChars() const { return tabWidth(); }
    uint32_t Options() const { return options_; }
    void SetOptions(uint32_t options);
    bool InsertMode() const { return !overwriteMode(); }
    // The letters 80-9F of the visible text, as they are drawn.
    std::vector<CodePageLetter> CodePageLetters();

signals:
    void Change(TFifSynEdit* editor);
    void StatusChange(TFifSynEdit* editor, unsigned changes);
    // A key went down, before the editor acts on it (the code hints hide on some).
    void KeyDown(TFifSynEdit* editor, int key, Qt::KeyboardModifiers modifiers);
    // A character is about to be typed (the code hints show on "(").
    void KeyPress(TFifSynEdit* editor, QChar character);
    // A mouse button went down in the text.
    void Clicked(TFifSynEdit* editor);
    // Typed (or composed) text, or text to paste or drop (`pasted`), held
    // `characters` that the code page lacks: nothing of it went in.
    void CharactersRefused(TFifSynEdit* editor, const QString& characters, bool pasted);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

private:
    // Text of the code page as the widget takes typed text: one character
    // per byte (the widget keeps each character's Latin-1 byte).
    static QString AsWidgetBytes(const QString& text);
    long PosOf(TextPos p) const;
    TextPos XYOf(long pos) const;
    void ApplyLook();
    void LayoutGutter();
    int CharWidth() const;
    void SmartTab();
    void TrimTrailingBlanks(int line);
    // Reports a caret move once, whichever way it happened.
    void NotifyCaret();
    void NotifyInsertMode();
    // Undo or Redo (the widget's message) with the per-change notices held back.
    void UndoStep(int message);

    THighlighter* highlighter_ = nullptr;
    QsciLexer* lexer_ = nullptr;  // this editor's lexer of `highlighter_`
    QFont font_;
    QColor fontColour_ = Qt::black;
    QColor background_ = Qt::white;
    QColor gutterColour_;
    int gutterWidth_ = 20;
    bool gutterVisible_ = true;
    bool lineNumbers_ = false;
    uint32_t options_ = 0;
    bool forcedModified_ = false;
    bool loading_ = false;
    long lastCaret_ = 0;
    bool lastInsertMode_ = true;
    int specialLine_ = 0;
    QColor selectionFore_, selectionBack_;
    std::array<int, 10> bookmarkColumns_{};
    // The characters of a paste or drop refused, until that is said.
    mutable QString refusedInsert_;
};

}  // namespace qelmo

#include "qelmo/editor/forms/fifsynedit.h"

#include <Qsci/qscilexer.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <utility>

#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/editor/forms/synhighlighter.h"

namespace qelmo {

namespace {

using B = QsciScintillaBase;
constexpr int kErrorMarker = 10;
constexpr int kErrorIndicator = 8;
constexpr int kLineNumberMargin = 1;
constexpr int kBookmarkMargin = 0;
constexpr int kBookmarkMarginWidth = 16;
constexpr const char* kRectangularMime = "text/x-qscintilla-rectangular";

// While it lives, the widget sends no notice of each change: it would count
// the characters up to every change for assistive tools, which made tens of
// thousands of changes at once (Replace All, and its undo) take minutes.
// Whoever holds it reports the change once afterwards.
class QuietChanges {
public:
    explicit QuietChanges(QsciScintillaBase& e) : e_(e), mask_(e.SendScintilla(B::SCI_GETMODEVENTMASK)) {
        e_.SendScintilla(B::SCI_SETMODEVENTMASK, 0L);
    }
    ~QuietChanges() { e_.SendScintilla(B::SCI_SETMODEVENTMASK, mask_); }
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

private:
    QsciScintillaBase& e_;
    long mask_;
};

// The keys of Undo and Redo, which go through `undo` and `redo`.
constexpr struct {
    int key;
    int modifiers;
    bool redo;
} kUndoKeys[] = {
    {Qt::Key_Z, Qt::ControlModifier, false},
    {Qt::Key_Backspace, Qt::AltModifier, false},
    {Qt::Key_Y, Qt::ControlModifier, true},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true},
};

}  // namespace

TFifSynEdit::TFifSynEdit(QWidget* parent) : QsciScintilla(parent) {
    setUtf8(false);
    SendScintilla(SCI_SETCODEPAGE, 0L);
    setEolMode(EolWindows);
    font_ = QFont("Courier New");
    font_.setStyleHint(QFont::TypeWriter);
    font_.setPointSize(10);  // 13 pixels on a 96-dpi screen
    gutterColour_ = palette().color(QPalette::Button);
    // The selection's colours are known here, for the letters drawn over the text.
    selectionFore_ = palette().color(QPalette::HighlightedText);
    selectionBack_ = palette().color(QPalette::Highlight);
    setSelectionForegroundColor(selectionFore_);
    setSelectionBackgroundColor(selectionBack_);

    // Bookmark n shows as a small card with its digit.
    for (int n = 0; n < 10; ++n) {
        QPixmap card(14, 14);
        card.fill(Qt::transparent);
        QPainter p(&card);
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(QColor(0xFF, 0xE0, 0x70));
        p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2, 2);
        QFont digit("Sans");
        digit.setPixelSize(11);
        digit.setBold(true);
        p.setFont(digit);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(n));
        p.end();
        markerDefine(card, n);
    }
    markerDefine(QsciScintilla::Background, kErrorMarker);
    setMarkerBackgroundColor(QColor(0x80, 0, 0), kErrorMarker);
    SendScintilla(SCI_INDICSETSTYLE, kErrorIndicator, long(INDIC_TEXTFORE));
    SendScintilla(SCI_INDICSETFORE, kErrorIndicator, QColor(Qt::white));

    // Each line is drawn into a buffer and copied into the text area: drawn
    // straight onto the window, the lines of a view scrolled sideways with
    // their line ends shown were painted over the margins (line numbers,
    // bookmarks) too.
    SendScintilla(SCI_SETBUFFEREDDRAW, 1L);
    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginMarkerMask(kLineNumberMargin, 0);
    setMarginType(kBookmarkMargin, SymbolMarginColor);
    setMarginMarkerMask(kBookmarkMargin, 0x3FF);
    setMarginWidth(2, 0);
    setMarginSensitivity(kBookmarkMargin, false);

    // Undo and Redo keys (Redo also on Shift+Ctrl+Z, as the menus show it)
    // are taken in keyPressEvent, so that a large step undoes at once.
    for (long key : {long('Z') + (SCMOD_CTRL << 16), long('Y') + (SCMOD_CTRL << 16), long(SCK_BACK) + (SCMOD_ALT << 16)})
        SendScintilla(SCI_CLEARCMDKEY, key);

    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (!loading_) emit Change(this);
        NotifyCaret();
    });
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { NotifyCaret(); });
    connect(this, &QsciScintilla::modificationChanged, this,
            [this](bool) {
                if (!loading_) emit StatusChange(this, scModified);
            });
    connect(this, &QsciScintilla::selectionChanged, this, [this] {
        if (!loading_) emit StatusChange(this, scSelection);
    });
    // Scrolling alone reports nothing: a compiler message's line stays marked
    // until the caret moves or the text changes.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { NotifyInsertMode(); });
    ApplyLook();
    LayoutGutter();
}

TFifSynEdit::~TFifSynEdit() {
    if (highlighter_) disconnect(highlighter_, nullptr, this, nullptr);
    QsciLexer* lexer = lexer_;
    lexer_ = nullptr;
    setLexer(nullptr);
    delete lexer;
}

// ---- text ----

std::string TFifSynEdit::Text() const { return std::string(TextView()); }

std::string_view TFifSynEdit::TextView() const {
    long length = SendScintilla(SCI_GETLENGTH);
    auto* p = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return p ? std::string_view(p, size_t(length)) : std::string_view();
}

void TFifSynEdit::SetText(std::string_view bytes) {
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.data());
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

bool TFifSynEdit::LoadFromFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!platform::text::readFile(path, bytes, error)) return false;
    // New lines get the line break the file already uses; the text itself is kept as it is.
    size_t lf = bytes.find('\n');
    if (lf != std::string::npos) setEolMode(lf > 0 && bytes[lf - 1] == '\r' ? EolWindows : EolUnix);
    else if (bytes.find('\r') != std::string::npos) setEolMode(EolMac);
    else setEolMode(EolWindows);
    // The text, the undo list, the modified flag and the caret change as one,
    // and what changed is reported once at the end: each report marks and
    // unmarks the page's tab, and every change of a tab's text lays the
    // whole tab bar out again.
    const bool wasModified = Modified();
    loading_ = true;
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.data());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    forcedModified_ = false;
    setModified(false);
    SendScintilla(SCI_GOTOPOS, 0UL);
    loading_ = false;
    if (wasModified) emit StatusChange(this, scModified);
    NotifyCaret();
    return true;
}

bool TFifSynEdit::SaveToFile(const std::string& path, std::string& error) const {
    return WriteDocumentFile(path, TextView(), error);
}

int TFifSynEdit::LineCount() const {
    return SendScintilla(SCI_GETLENGTH) == 0 ? 0 : int(SendScintilla(SCI_GETLINECOUNT));
}

int TFifSynEdit::TextLineCount() const {
    const int n = LineCount();
    return n > 1 && LineText(n).empty() ? n - 1 : n;
}

std::string TFifSynEdit::LineText(int line) const {
    if (line < 1 || line > LineCount()) return {};
    long start = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
    long end = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
    auto* p = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, start, end - start));
    return p ? std::string(p, size_t(end - start)) : std::string();
}

std::vector<std::string> TFifSynEdit::AllLines() const {
    std::vector<std::string> lines;
    int n = LineCount();
    lines.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) lines.push_back(LineText(i));
    return lines;
}

std::vector<unsigned char> TFifSynEdit::LineStyles(int line) {
    if (line < 1 || line > LineCount()) return {};
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
    StyleTextNow(this, end);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
    std::vector<unsigned char> styles;
    styles.reserve(size_t(end - start));
    for (long p = start; p < end; ++p) styles.push_back(static_cast<unsigned char>(SendScintilla(SCI_GETSTYLEAT, p)));
    return styles;
}

void TFifSynEdit::ReplaceLine(int line, std::string_view text) {
    if (line < 1 || line > LineCount()) return;
    SendScintilla(SCI_SETTARGETRANGE, SendScintilla(SCI_POSITIONFROMLINE, line - 1),
                  SendScintilla(SCI_GETLINEENDPOSITION, line - 1));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(text.size()), text.data());
}

bool TFifSynEdit::Modified() const { return forcedModified_ || isModified(); }

void TFifSynEdit::SetModified(bool modified) {
    bool was = Modified();
    if (modified) {
        forcedModified_ = true;
    } else {
        forcedModified_ = false;
        setModified(false);
    }
    if (was != Modified()) emit StatusChange(this, scModified);
}

// ---- positions ----

long TFifSynEdit::PosOf(TextPos p) const {
    long lines = SendScintilla(SCI_GETLINECOUNT);
    long line = std::clamp<long>(p.y - 1, 0, lines - 1);
    long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    return std::clamp<long>(start + p.x - 1, start, end);
}

TextPos TFifSynEdit::XYOf(long pos) const {
    long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
    return {int(pos - SendScintilla(SCI_POSITIONFROMLINE, line)) + 1, int(line) + 1};
}

TextPos TFifSynEdit::CaretXY() const {
    TextPos p = XYOf(SendScintilla(SCI_GETCURRENTPOS));
    p.x += int(SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0L));
    return p;
}

void TFifSynEdit::SetCaretXY(TextPos p) {
    long pos = PosOf(p);
    SendScintilla(SCI_SETSEL, pos, pos);
    long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
    long extra = long(p.x - 1) - (pos - SendScintilla(SCI_POSITIONFROMLINE, line));
    if (extra > 0 && (options_ & eoScrollPastEol)) {
        SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, extra);
        SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, extra);
    }
    SendScintilla(SCI_CHOOSECARETX);
    NotifyCaret();
}

void TFifSynEdit::NotifyCaret() {
    if (loading_) return;
    long caret = SendScintilla(SCI_GETCURRENTPOS) + SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0L);
    if (caret == lastCaret_) return;
    lastCaret_ = caret;
    emit StatusChange(this, scCaretX | scCaretY);
}

void TFifSynEdit::NotifyInsertMode() {
    if (InsertMode() == lastInsertMode_) return;
    lastInsertMode_ = InsertMode();
    emit StatusChange(this, scInsertMode);
}

void TFifSynEdit::mousePressEvent(QMouseEvent* e) {
    emit Clicked(this);
    QsciScintilla::mousePressEvent(e);
    NotifyCaret();
}

void TFifSynEdit::mouseReleaseEvent(QMouseEvent* e) {
    QsciScintilla::mouseReleaseEvent(e);
    NotifyCaret();
}

TextPos TFifSynEdit::BlockBegin() const { return XYOf(SendScintilla(SCI_GETSELECTIONSTART)); }
TextPos TFifSynEdit::BlockEnd() const { return XYOf(SendScintilla(SCI_GETSELECTIONEND)); }

void TFifSynEdit::SetBlock(TextPos begin, TextPos end) {
    SendScintilla(SCI_SETSEL, PosOf(begin), PosOf(end));
    NotifyCaret();
}

bool TFifSynEdit::SelAvail() const {
    return SendScintilla(SCI_GETSELECTIONSTART) != SendScintilla(SCI_GETSELECTIONEND);
}

int TFifSynEdit::SelStart() const { return int(SendScintilla(SCI_GETSELECTIONSTART)); }
int TFifSynEdit::SelEnd() const { return int(SendScintilla(SCI_GETSELECTIONEND)); }

void TFifSynEdit::SetSelEnd(int offset) {
    long length = SendScintilla(SCI_GETLENGTH);
    SendScintilla(SCI_SETSEL, SendScintilla(SCI_GETSELECTIONSTART), std::clamp<long>(offset, 0, length));
}

std::string TFifSynEdit::SelText() const {
    long start = SendScintilla(SCI_GETSELECTIONSTART), end = SendScintilla(SCI_GETSELECTIONEND);
    auto* p = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, start, end - start));
    return p ? std::string(p, size_t(end - start)) : std::string();
}

void TFifSynEdit::SetSelTextExternal(std::string_view bytes) {
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.data());
    long end = SendScintilla(SCI_GETTARGETEND);
    SendScintilla(SCI_SETSEL, end, end);
    NotifyCaret();
}

void TFifSynEdit::SelectAllText() { SendScintilla(SCI_SELECTALL); }

TextPos TFifSynEdit::NextWordPos() const { return qelmo::NextWordPos(AllLines(), CaretXY()); }

int TFifSynEdit::TopLine() const { return int(SendScintilla(SCI_GETFIRSTVISIBLELINE)) + 1; }

void TFifSynEdit::SetTopLine(int line) { SendScintilla(SCI_SETFIRSTVISIBLELINE, long(std::max(line, 1) - 1)); }

int TFifSynEdit::CharWidth() const {
    return std::max(1, int(SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, " ")));
}

int TFifSynEdit::LeftChar() const { return int(SendScintilla(SCI_GETXOFFSET)) / CharWidth() + 1; }

void TFifSynEdit::SetLeftChar(int column) {
    SendScintilla(SCI_SETXOFFSET, long(std::max(column, 1) - 1) * CharWidth());
}

int TFifSynEdit::LinesInWindow() const { return int(SendScintilla(SCI_LINESONSCREEN)); }

// ---- the letters 80-9F ----

namespace {

QColor FromScintilla(long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}  // namespace

std::vector<CodePageLetter> TFifSynEdit::CodePageLetters() {
    std::vector<CodePageLetter> letters;
    const std::string_view text = TextView();
    const long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long last = std::min(first + SendScintilla(SCI_LINESONSCREEN) + 1, SendScintilla(SCI_GETLINECOUNT));
    long textLeft = 0;
    for (int m = 0; m < 5; ++m) textLeft += SendScintilla(SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m));
    const long selections = SendScintilla(SCI_GETSELECTIONS);
    for (long line = first; line < last; ++line) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = std::min<long>(SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)),
                                        long(text.size()));
        for (long pos = start; pos < end; ++pos) {
            const auto byte = static_cast<unsigned char>(text[size_t(pos)]);
            if (byte < 0x80 || byte > 0x9F) continue;
            CodePageLetter l;
            l.offset = int(pos);
            const int x0 = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
            const int x1 = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos + 1));
            const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
            l.cell = QRect(x0, y, x1 - x0, int(SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(line))));
            if (l.cell.right() < textLeft) continue;  // scrolled under the margins
            l.letter = platform::toQString(std::string(1, char(byte))).at(0);
            const int style = int(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
            l.font = lexer_ ? lexer_->font(style) : font_;
            bool selected = false;
            for (long s = 0; s < selections && !selected; ++s)
                selected = pos >= SendScintilla(SCI_GETSELECTIONNSTART, static_cast<unsigned long>(s)) &&
                           pos < SendScintilla(SCI_GETSELECTIONNEND, static_cast<unsigned long>(s));
            if (selected) {
                l.fore = selectionFore_;
                l.back = selectionBack_;
            } else if (line + 1 == specialLine_) {
                l.fore = Qt::white;
                l.back = QColor(0x80, 0, 0);
            } else {
                l.fore = FromScintilla(SendScintilla(SCI_STYLEGETFORE, static_cast<unsigned long>(style)));
                l.back = FromScintilla(SendScintilla(SCI_STYLEGETBACK, static_cast<unsigned long>(style)));
            }
            letters.push_back(l);
        }
    }
    return letters;
}

void TFifSynEdit::paintEvent(QPaintEvent* e) {
    QsciScintilla::paintEvent(e);
    // The widget draws bytes as Latin-1, where 80-9F are control codes: the
    // letters the code page has there are drawn over them.
    const std::vector<CodePageLetter> letters = CodePageLetters();
    if (letters.empty()) return;
    long textLeft = 0;
    for (int m = 0; m < 5; ++m) textLeft += SendScintilla(SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m));
    QPainter p(viewport());
    p.setClipRect(QRect(int(textLeft), 0, viewport()->width() - int(textLeft), viewport()->height()) & e->rect());
    const std::string_view text = TextView();
    for (const CodePageLetter& l : letters) {
        // The box the widget drew may reach past its column into a blank
        // or the line's end beside it, which show only their background.
        QRect box = l.cell;
        const size_t next = size_t(l.offset) + 1;
        if (next >= text.size() || text[next] == ' ' || text[next] == '\r' || text[next] == '\n')
            box.setRight(box.right() + box.width() / 2);
        p.fillRect(box, l.back);
        p.setFont(l.font);
        p.setPen(l.fore);
        p.drawText(l.cell, Qt::AlignHCenter | Qt::AlignVCenter, QString(l.letter));
    }
}

// ---- bookmarks ----

bool TFifSynEdit::GetBookMark(int n, int& x, int& y) const {
    if (n < 0 || n > 9) return false;
    long line = SendScintilla(SCI_MARKERNEXT, 0UL, long(1 << n));
    if (line < 0) return false;
    y = int(line) + 1;
    x = bookmarkColumns_[size_t(n)];
    return true;
}

void TFifSynEdit::SetBookMark(int n, int x, int y) {
    if (n < 0 || n > 9 || y < 1 || y > std::max(LineCount(), 1)) return;
    markerDeleteAll(n);
    markerAdd(y - 1, n);
    bookmarkColumns_[size_t(n)] = std::max(x, 1);
}

void TFifSynEdit::ClearBookMark(int n) {
    if (n >= 0 && n <= 9) markerDeleteAll(n);
}

void TFifSynEdit::GotoBookMark(int n) {
    int x = 0, y = 0;
    if (!GetBookMark(n, x, y)) return;
    SetCaretXY({x, y});
    ensureLineVisible(y - 1);
}

bool TFifSynEdit::IsBookmark(int line) const {
    return (SendScintilla(SCI_MARKERGET, long(line - 1)) & 0x3FF) != 0;
}

void TFifSynEdit::BeginUndoBlock() { SendScintilla(SCI_BEGINUNDOACTION); }
void TFifSynEdit::EndUndoBlock() { SendScintilla(SCI_ENDUNDOACTION); }

void TFifSynEdit::SetSpecialLine(int line) {
    if (specialLine_ > 0) {
        markerDeleteAll(kErrorMarker);
        SendScintilla(SCI_SETINDICATORCURRENT, long(kErrorIndicator));
        SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    }
    specialLine_ = line > 0 && line <= LineCount() ? line : 0;
    if (specialLine_ > 0) {
        markerAdd(specialLine_ - 1, kErrorMarker);
        long start = SendScintilla(SCI_POSITIONFROMLINE, long(specialLine_ - 1));
        long end = SendScintilla(SCI_GETLINEENDPOSITION, long(specialLine_ - 1));
        SendScintilla(SCI_SETINDICATORCURRENT, long(kErrorIndicator));
        SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
    }
    viewport()->update();
}

// ---- ranges ----

void TFifSynEdit::ReplaceRange(int start, int end, std::string_view bytes) {
    SendScintilla(SCI_SETTARGETRANGE, long(start), long(end));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.data());
}

void TFifSynEdit::ReplaceRanges(const std::vector<int>& starts, int length, std::string_view bytes) {
    if (starts.empty()) return;
    BeginUndoBlock();
    {
        const QuietChanges quiet(*this);
        // From the last to the first, so that the offsets still to come stay valid.
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) ReplaceRange(*it, *it + length, bytes);
    }
    EndUndoBlock();
    emit textChanged();
}

void TFifSynEdit::undo() { UndoStep(SCI_UNDO); }
void TFifSynEdit::redo() { UndoStep(SCI_REDO); }

void TFifSynEdit::UndoStep(int message) {
    if (!SendScintilla(message == SCI_UNDO ? SCI_CANUNDO : SCI_CANREDO)) return;
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    {
        const QuietChanges quiet(*this);
        SendScintilla(static_cast<unsigned>(message));
    }
    emit textChanged();
    if (SendScintilla(SCI_GETLINECOUNT) != lines) emit linesChanged();
}

void TFifSynEdit::SelectRange(int start, int end) {
    SendScintilla(SCI_SETSEL, long(start), long(end));
    SendScintilla(SCI_SCROLLCARET);
    NotifyCaret();
}

// ---- look ----

void TFifSynEdit::SetHighlighter(THighlighter* highlighter) {
    if (highlighter == highlighter_) return;
    if (highlighter_) disconnect(highlighter_, nullptr, this, nullptr);
    QsciLexer* old = lexer_;
    highlighter_ = highlighter;
    lexer_ = nullptr;
    if (highlighter_) {
        lexer_ = highlighter_->CreateLexer(this);
        highlighter_->Style(lexer_, font_, fontColour_, background_);
        setLexer(lexer_);
        connect(highlighter_, &THighlighter::AttributesChanged, this, [this] { ApplyLook(); });
        connect(highlighter_, &QObject::destroyed, this, [this] {
            highlighter_ = nullptr;
            QsciLexer* l = lexer_;
            lexer_ = nullptr;
            setLexer(nullptr);
            delete l;
            ApplyLook();
        });
    } else {
        setLexer(nullptr);
    }
    delete old;
    ApplyLook();
}

void TFifSynEdit::ApplyLook() {
    if (lexer_ && highlighter_) {
        highlighter_->Style(lexer_, font_, fontColour_, background_);
    } else {
        setFont(font_);
        setColor(fontColour_);
        setPaper(background_);
        // Every style takes the editor's font and colours, and text that a
        // highlighter styled before goes back to plain: otherwise it keeps
        // style numbers whose font is the toolkit's proportional default.
        SendScintilla(SCI_STYLECLEARALL);
        SendScintilla(SCI_CLEARDOCUMENTSTYLE);
    }
    setCaretForegroundColor(fontColour_);
    LayoutGutter();
    SetSpecialLine(specialLine_);
}

void TFifSynEdit::SetEditorFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    ApplyLook();
}

void TFifSynEdit::SetFontColour(const QColor& c) {
    if (c == fontColour_) return;
    fontColour_ = c;
    ApplyLook();
}

void TFifSynEdit::SetBackground(const QColor& c) {
    if (c == background_) return;
    background_ = c;
    ApplyLook();
}

void TFifSynEdit::SetGutterColor(const QColor& c) {
    gutterColour_ = c;
    LayoutGutter();
}

void TFifSynEdit::SetGutterWidth(int width) {
    gutterWidth_ = std::max(width, 0);
    LayoutGutter();
}

void TFifSynEdit::SetGutterVisible(bool visible) {
    gutterVisible_ = visible;
    LayoutGutter();
}

void TFifSynEdit::SetGutterShowLineNumbers(bool show) {
    lineNumbers_ = show;
    LayoutGutter();
}

void TFifSynEdit::LayoutGutter() {
    // One gutter: bookmarks, and line numbers when asked for, together at
    // least as wide as the gutter width.
    setMarginsBackgroundColor(gutterColour_);
    setMarginBackgroundColor(kBookmarkMargin, gutterColour_);
    if (!gutterVisible_) {
        setMarginWidth(kLineNumberMargin, 0);
        setMarginWidth(kBookmarkMargin, 0);
        return;
    }
    if (lineNumbers_) {
        int digits = int(SendScintilla(SCI_TEXTWIDTH, STYLE_LINENUMBER, "99999")) + 6;
        setMarginWidth(kLineNumberMargin, std::max(digits, gutterWidth_ - kBookmarkMarginWidth));
        setMarginWidth(kBookmarkMargin, kBookmarkMarginWidth);
    } else {
        setMarginWidth(kLineNumberMargin, 0);
        setMarginWidth(kBookmarkMargin, std::max(gutterWidth_, kBookmarkMarginWidth));
    }
}

void TFifSynEdit::SetTabWidthChars(int width) {
    if (width > 0 && width != tabWidth()) setTabWidth(width);
}

void TFifSynEdit::SetOptions(uint32_t options) {
    options_ = options;
    setAutoIndent(options & eoAutoIndent);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  long(SCVS_RECTANGULARSELECTION | ((options & eoScrollPastEol) ? SCVS_USERACCESSIBLE : 0)));
    // Home goes to the first non-blank first, then to column 1.
    long home = (options & eoEnhanceHomeKey) ? SCI_VCHOME : SCI_HOME;
    long homeExtend = (options & eoEnhanceHomeKey) ? SCI_VCHOMEEXTEND : SCI_HOMEEXTEND;
    SendScintilla(SCI_ASSIGNCMDKEY, long(SCK_HOME), home);
    SendScintilla(SCI_ASSIGNCMDKEY, long(SCK_HOME + (SCMOD_SHIFT << 16)), homeExtend);
    Qt::ScrollBarPolicy bars = (options & eoHideShowScrollbars) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setVerticalScrollBarPolicy(bars);
    setHorizontalScrollBarPolicy(bars);
    setWhitespaceVisibility((options & eoShowSpecialChars) ? WsVisible : WsInvisible);
    setEolVisibility(options & eoShowSpecialChars);
    setBackspaceUnindents(options & eoSmartTabDelete);
    setIndentationsUseTabs(!(options & eoTabsToSpaces));
    setTabIndents(options & eoTabIndent);
}

// ---- keys ----

void TFifSynEdit::SmartTab() {
    // To the column under the next word start of the nearest non-empty line above.
    TextPos caret = CaretXY();
    for (int y = caret.y - 1; y >= 1; --y) {
        std::string above = LineText(y);
        if (above.find_first_not_of(" \t") == std::string::npos) continue;
        int i = caret.x - 1;
        if (i >= int(above.size())) break;
        while (i < int(above.size()) && above[size_t(i)] != ' ' && above[size_t(i)] != '\t') ++i;
        while (i < int(above.size()) && (above[size_t(i)] == ' ' || above[size_t(i)] == '\t')) ++i;
        if (i >= int(above.size())) break;
        SetSelTextExternal(std::string(size_t(i + 1 - caret.x), ' '));
        return;
    }
    SendScintilla(SCI_TAB);
}

void TFifSynEdit::TrimTrailingBlanks(int line) {
    std::string text = LineText(line);
    size_t keep = text.find_last_not_of(" \t");
    keep = keep == std::string::npos ? 0 : keep + 1;
    if (keep < text.size()) ReplaceLine(line, text.substr(0, keep));
}

// The editor claims a key before the window's shortcuts only when it types
// or moves: a key with Ctrl, Alt or Meta and a function key go to the menus'
// shortcuts first (Ctrl+/, Ctrl+U, Ctrl+Shift+Right and others are commands
// of the window here, not the editor's defaults) and reach the editor only
// when no shortcut takes them.
bool TFifSynEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool commandKey = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                                (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
        if (commandKey) {
            e->ignore();
            return true;
        }
    }
    return QsciScintilla::event(e);
}

void TFifSynEdit::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e->key();
    emit KeyDown(this, key, mods);
    if (e->text().size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) emit KeyPress(this, e->text()[0]);
    // Bookmarks: Ctrl+Shift+digit sets or clears one on the caret line, Ctrl+digit goes to it.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        int n = key - Qt::Key_0;
        if (mods & Qt::ShiftModifier) {
            int x = 0, y = 0;
            if (GetBookMark(n, x, y) && y == CaretY()) ClearBookMark(n);
            else SetBookMark(n, CaretX(), CaretY());
        } else {
            GotoBookMark(n);
        }
        return;
    }
    // A character the code page lacks is refused, and said, before anything
    // changes; one it has beyond Latin-1 (the euro sign ...) goes in as its
    // byte (which the widget's own key handling takes for a control character).
    if (!e->text().isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (const QString unkept = platform::unkeptCharacters(e->text()); !unkept.isEmpty()) {
            emit CharactersRefused(this, unkept, false);
            return;
        }
        if (AsWidgetBytes(e->text()) != e->text()) {
            SendScintilla(SCI_REPLACESEL, platform::fromQString(e->text()).c_str());
            NotifyCaret();
            return;
        }
    }
    for (const auto& k : kUndoKeys) {
        if (key != k.key || mods != Qt::KeyboardModifiers(k.modifiers)) continue;
        if (k.redo) redo();
        else undo();
        NotifyCaret();
        return;
    }
    const bool plain = mods == Qt::NoModifier;
    const bool edits = !e->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                       key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
    const bool ownUndoGroup = edits && !(options_ & eoGroupUndo);
    if (ownUndoGroup) BeginUndoBlock();
    if (key == Qt::Key_Tab && plain && SelAvail() && BlockBegin().y != BlockEnd().y && !(options_ & eoTabIndent)) {
        SetSelTextExternal((options_ & eoTabsToSpaces) ? std::string(size_t(tabWidth()), ' ') : "\t");
    } else if (key == Qt::Key_Tab && plain && !SelAvail() && (options_ & eoSmartTabs)) {
        SmartTab();
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (options_ & eoTrimTrailingSpaces)) {
        int line = CaretY();
        QsciScintilla::keyPressEvent(e);
        TrimTrailingBlanks(line);
    } else {
        QsciScintilla::keyPressEvent(e);
    }
    if (ownUndoGroup) EndUndoBlock();
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (vertical && !(options_ & eoKeepCaretX)) SendScintilla(SCI_CHOOSECARETX);
    NotifyCaret();
    NotifyInsertMode();
}

QString RefusedCharactersNote(const QString& characters, bool pasted) {
    // The characters are none of the code page's: they are named in UTF-8,
    // apart, as the display conversion shows such bytes.
    std::string named;
    for (char32_t c : characters.toUcs4()) named += (named.empty() ? "" : " ") + QString::fromUcs4(&c, 1).toStdString();
    return platform::displayText(std::string(pasted ? kNotPastedBefore : kNotTypedBefore) + named + kRefusedAfter);
}

QString TFifSynEdit::AsWidgetBytes(const QString& text) {
    const std::string bytes = platform::fromQString(text);
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

void TFifSynEdit::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    const QString unkept = platform::unkeptCharacters(commit);
    const QString bytes = unkept.isEmpty() ? AsWidgetBytes(commit) : QString();
    if (bytes == commit) {
        QsciScintilla::inputMethodEvent(e);
    } else {
        // The composed text ends its composition either way; what it leaves
        // in the text is its code-page bytes, or nothing when refused.
        QInputMethodEvent kept(e->preeditString(), e->attributes());
        kept.setCommitString(bytes, e->replacementStart(), e->replacementLength());
        QsciScintilla::inputMethodEvent(&kept);
        e->accept();
    }
    if (!unkept.isEmpty()) emit CharactersRefused(this, unkept, false);
    NotifyCaret();
}

// Pasted and dropped text passes here first: text holding a character the
// code page lacks is not taken at all (no selection is replaced), and that
// is said once the paste or drag has been handled.
bool TFifSynEdit::canInsertFromMimeData(const QMimeData* source) const {
    const QString unkept = source->hasText() ? platform::unkeptCharacters(source->text()) : QString();
    if (unkept.isEmpty()) return QsciScintilla::canInsertFromMimeData(source);
    if (refusedInsert_.isEmpty()) {
        auto* self = const_cast<TFifSynEdit*>(this);
        QMetaObject::invokeMethod(
            self,
            [self] {
                const QString chars = std::exchange(self->refusedInsert_, QString());
                if (!chars.isEmpty()) emit self->CharactersRefused(self, chars, true);
            },
            Qt::QueuedConnection);
    }
    refusedInsert_ = unkept;
    return false;
}

// The clipboard carries the code page's characters, not Latin-1's.
QMimeData* TFifSynEdit::toMimeData(const QByteArray& text, bool rectangular) const {
    auto* mime = new QMimeData;
    mime->setText(platform::toQString(std::string_view(text.constData(), size_t(text.size()))));
    if (rectangular) mime->setData(kRectangularMime, QByteArray());
    return mime;
}

QByteArray TFifSynEdit::fromMimeData(const QMimeData* source, bool& rectangular) const {
    rectangular = source->hasFormat(kRectangularMime);
    std::string bytes = platform::fromQString(source->text());
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace qelmo

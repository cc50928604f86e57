#include "qelmo/editor/forms/synhighlighter.h"

#include <algorithm>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerfortran77.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QTimer>

#include "qelmo/editor/highlighters.h"
#include "qelmo/editor/simplesyn.h"

namespace qelmo {

namespace {

QColor ToQColor(int rgb) { return rgb < 0 ? QColor() : QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

// A line of the document as the widget holds it; no copy.
struct LineSpan {
    long start, end, next;  // start, end before the line break, start of the next line
    const char* text;
};

// The style of each byte of the lines styled, one run at a time.
struct StyleRuns {
    std::string bytes;
    void Add(long length, int style) {
        if (length > 0) bytes.append(size_t(length), char(style));
    }
};

// Hands each line to style to `styleLine(line, span, styles)`: from the line
// that holds `start` up to the first one that begins at or after `end` (and
// after `start`). The lines are found in the text itself, taken from the
// widget in one piece (the widget breaks lines at CR, LF and CR LF only),
// and the styles go to it in one message at the end: each message that
// changes styles is a change the widget hears of and redraws for.
template <class StyleLine>
void ForEachLineToStyle(QsciScintilla* ed, int start, int end, StyleLine styleLine) {
    long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    const long first = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char* text =
        reinterpret_cast<const char*>(ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, first, length - first));
    const char* const stop = text + (length - first);
    StyleRuns styles;
    styles.bytes.reserve(size_t(std::max(long(end) - first, 0L)));
    for (long pos = first;; ++line) {
        if (pos >= end && pos > start) break;
        const char* p = text + (pos - first);
        const char* q = p;
        while (q != stop && *q != '\n' && *q != '\r') ++q;
        LineSpan s{pos, pos + long(q - p), pos + long(q - p), p};
        if (q != stop) s.next += (*q == '\r' && q + 1 != stop && q[1] == '\n') ? 2 : 1;
        styleLine(line, s, styles);
        styles.bytes.resize(size_t(s.next - first), 0);  // each line's styles end where the next starts
        if (q == stop) break;
        pos = s.next;
    }
    if (styles.bytes.empty()) return;
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, first);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.bytes.size()),
                      styles.bytes.data());
}

// The QV scanner in a lexer. Style 0 is "no attribute" (the editor's own
// colours), styles 1..8 are the scanner's attributes in their order. Each
// line's end range is kept as the widget's line state.
//
// A jump far into the text (the view going to the end of a large file) would
// have every line before the view styled first. Instead the lines shown are
// styled at once, from the range found by the quick line scan
// (TSynQVSyn::RangeAfterLine), and the lines skipped are styled later, a
// batch at each turn of the event loop from the one after the widget has
// drawn the view (the jump's view comes first, not a batch). Meanwhile the
// widget counts them as styled; a change among them, or a need of every style
// now (StyleTextNow), styles them before anything else.
class TQvLexer : public QsciLexerCustom {
public:
    explicit TQvLexer(QObject* parent) : QsciLexerCustom(parent) {
        later_.setSingleShot(true);
        connect(&later_, &QTimer::timeout, this, [this] { StyleLaterBatch(); });
    }
    void setEditor(QsciScintilla* ed) override {
        disconnect(painted_);
        ClearLater();
        QsciLexerCustom::setEditor(ed);
        if (ed)
            painted_ = connect(ed, &QsciScintillaBase::SCN_PAINTED, this, [this] {
                if (!afterPaint_) return;
                afterPaint_ = false;
                later_.start(0);
            });
    }
    const char* language() const override { return "QV"; }
    QString description(int style) const override {
        static const char* names[] = {"None",   "Comment", "Funct",  "Identifier", "Reserved word",
                                      "Number", "Space",   "String", "Symbol"};
        return style >= 0 && style < 9 ? names[style] : QString();
    }
    void styleText(int start, int end) override {
        QsciScintilla* ed = editor();
        if (!ed) return;
        long first = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
        if (first <= laterLast_) {
            // The lines left for later come first: the range they leave is not known yet.
            first = std::min(first, laterFirst_);
            ClearLater();
        }
        long range = first > 0 ? ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, first - 1) : 0;
        const long top =
            ed->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
        const long topStart = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, top);
        if (deferAllowed_ && top - first > kLinesStyledAtOnce && topStart < end) {
            range = RangeBefore(ed, first, top, range);
            ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, top - 1, range);
            laterFirst_ = first;
            laterLast_ = top;
            // The first batch waits for the view to be drawn; a widget that
            // draws nothing (hidden, or showing no change) starts it a little later.
            afterPaint_ = true;
            later_.start(kFirstBatchDelayMs);
            first = top;
        }
        StyleLines(ed, ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first), end, range);
    }

    // Styles the text up to `end` (a position) now, lines left for later included.
    void StyleNow(long end) {
        QsciScintilla* ed = editor();
        if (!ed) return;
        long from = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        if (laterFirst_ < laterLast_)
            from = std::min(from, long(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, laterFirst_)));
        if (from >= end) return;
        deferAllowed_ = false;
        ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, from, -1);
        deferAllowed_ = true;
    }

private:
    static constexpr long kLinesStyledAtOnce = 2000;  // a jump shorter than that styles every line
    // Some milliseconds; each batch has the widget draw its view again.
    static constexpr long kLinesPerBatch = 50000;
    static constexpr int kFirstBatchDelayMs = 50;

    void ClearLater() {
        laterFirst_ = laterLast_ = -1;
        afterPaint_ = false;
        later_.stop();
    }

    // The range line `top` starts in, from line `first` starting in `range`.
    static long RangeBefore(QsciScintilla* ed, long first, long top, long range) {
        const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first);
        const long to = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, top);
        const char* text =
            reinterpret_cast<const char*>(ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, to - from));
        return TSynQVSyn::RangeAfterLines(text, size_t(to - from), int(range));
    }

    // Styles a batch of the lines left for later. The widget keeps counting
    // the text up to where it counted it styled; the last batch leaves it at
    // the end of the lines left for later, from where it styles again what
    // it shows, with the range now known. A change among those lines leaves
    // the ones from it on to the widget, which styles them when it needs them.
    void StyleLaterBatch() {
        QsciScintilla* ed = editor();
        if (!ed) return;
        const long styled = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        laterLast_ = std::min(laterLast_, long(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, styled)));
        if (laterFirst_ >= laterLast_) {
            ClearLater();
            return;
        }
        const long to = std::min(laterLast_, laterFirst_ + kLinesPerBatch);
        const long range = laterFirst_ > 0 ? ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, laterFirst_ - 1) : 0;
        StyleLines(ed, ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, laterFirst_),
                   ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, to), range);
        if (to == laterLast_) {
            ClearLater();
            return;
        }
        ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, styled);
        laterFirst_ = to;
        later_.start(0);
    }

    // Styles the lines from the one holding `start` to the one before the
    // first at or after `end`, the first starting in `range`.
    void StyleLines(QsciScintilla* ed, long start, long end, long range) {
        ForEachLineToStyle(ed, int(start), int(end), [&](long line, const LineSpan& s, StyleRuns& styles) {
            syn_.SetRange(int(range));
            syn_.SetLine(s.text, int(s.end - s.start), int(line));
            int done = 0;
            while (!syn_.GetEol()) {
                int length = int(syn_.GetToken().size());
                styles.Add(length, StyleOf(syn_.GetTokenID()));
                done += length;
                syn_.Next();
            }
            styles.Add(int(s.end - s.start) - done, 0);  // after a zero byte
            styles.Add(s.next - s.end, 6);
            // A changed line state tells the widget, which redraws; most
            // lines keep theirs.
            range = long(syn_.GetRange());
            if (ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line) != range)
                ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, range);
        });
    }

    static int StyleOf(TtkTokenKind kind) {
        switch (kind) {
        case tkComment: return 1;
        case tkFunct: return 2;
        case tkIdentifier: case tkUnknown: return 3;
        case tkKey: return 4;
        case tkNumber: return 5;
        case tkSpace: return 6;
        case tkString: return 7;
        case tkSymbol: return 8;
        default: return 0;
        }
    }
    TSynQVSyn syn_;
    long laterFirst_ = -1, laterLast_ = -1;  // the lines [first, last) left for later
    QTimer later_;
    bool afterPaint_ = false;  // the first batch starts when the widget has drawn
    QMetaObject::Connection painted_;
    bool deferAllowed_ = true;
};

// A small scanner of simplesyn.h in a lexer; styles are the SimpleToken values.
class TSimpleLexer : public QsciLexerCustom {
public:
    TSimpleLexer(SimpleLanguageId id, QObject* parent)
        : QsciLexerCustom(parent), id_(id), scanner_(GetSimpleLanguage(id)) {}
    const char* language() const override { return GetSimpleLanguage(id_).name; }
    QString description(int style) const override {
        static const char* names[] = {"Space", "Comment", "Identifier", "Keyword", "Number",
                                      "String", "Symbol", "Keyword 2", "Keyword 3"};
        return style >= 0 && style < kSimpleTokenCount ? names[style] : QString();
    }
    void styleText(int start, int end) override {
        QsciScintilla* ed = editor();
        if (!ed) return;
        ForEachLineToStyle(ed, start, end, [&](long, const LineSpan& s, StyleRuns& styles) {
            scanner_.ScanLine(std::string_view(s.text, size_t(s.end - s.start)),
                              [&](int, int length, SimpleToken t) { styles.Add(length, t); });
            styles.Add(s.next - s.end, stSpace);
        });
    }

private:
    SimpleLanguageId id_;
    SimpleScanner scanner_;
};

using Slot = TStockHighlighter::Slot;

Slot S(const char* property, std::vector<int> styles) {
    return Slot{property, SynAttribute{property}, std::move(styles)};
}

std::vector<Slot> SimpleSlots(bool awk) {
    std::vector<Slot> s = {S("CommentAttri", {stComment}), S("IdentifierAttri", {stIdentifier}),
                           S("KeyAttri", {stKey}),         S("NumberAttri", {stNumber}),
                           S("SpaceAttri", {stSpace}),     S("StringAttri", {stString}),
                           S("SymbolAttri", {stSymbol})};
    if (awk) {
        s.push_back(S("InterFuncAttri", {stKey2}));
        s.push_back(S("SysVarAttri", {stKey3}));
    }
    return s;
}

std::vector<Slot> StockSlots(int language) {
    using P = QsciLexerPascal;
    using C = QsciLexerCPP;
    using H = QsciLexerHTML;
    switch (language) {
    case hlPascal:
        return {S("AsmAttri", {P::Asm}), S("CharAttri", {P::Character}),
                S("CommentAttri", {P::Comment, P::CommentParenthesis, P::CommentLine}),
                S("FloatAttri", {}), S("HexAttri", {P::HexNumber}), S("IdentifierAttri", {P::Identifier}),
                S("KeyAttri", {P::Keyword}), S("NumberAttri", {P::Number}), S("SpaceAttri", {P::Default}),
                S("StringAttri", {P::SingleQuotedString, P::UnclosedString}), S("SymbolAttri", {P::Operator}),
                S("DirectiveAttri", {P::PreProcessor, P::PreProcessorParenthesis})};
    case hlFortran: {
        using F = QsciLexerFortran77;
        return {S("CommentAttri", {F::Comment}), S("IdentifierAttri", {F::Identifier, F::Label}),
                S("KeyAttri", {F::Keyword, F::IntrinsicFunction, F::ExtendedFunction}),
                S("NumberAttri", {F::Number}), S("SpaceAttri", {F::Default}),
                S("StringAttri", {F::SingleQuotedString, F::DoubleQuotedString, F::UnclosedString}),
                S("SymbolAttri", {F::Operator, F::DottedOperator})};
    }
    case hlJava:
        return {S("CommentAttri", {C::Comment, C::CommentLine}), S("IdentifierAttri", {C::Identifier}),
                S("KeyAttri", {C::Keyword}), S("NumberAttri", {C::Number}), S("SpaceAttri", {C::Default}),
                S("StringAttri", {C::DoubleQuotedString, C::SingleQuotedString, C::UnclosedString}),
                S("SymbolAttri", {C::Operator}),
                S("DocumentAttri", {C::CommentDoc, C::CommentLineDoc, C::CommentDocKeyword, C::CommentDocKeywordError})};
    case hlCss: {
        using K = QsciLexerCSS;
        return {S("CommentAttri", {K::Comment}),
                S("IdentifierAttri", {K::Tag, K::ClassSelector, K::IDSelector, K::PseudoClass, K::PseudoElement, K::Attribute}),
                S("KeyAttri", {K::CSS1Property, K::CSS2Property, K::CSS3Property, K::AtRule, K::MediaRule, K::Important}),
                S("NumberAttri", {K::Value}), S("SpaceAttri", {K::Default}),
                S("StringAttri", {K::DoubleQuotedString, K::SingleQuotedString}), S("SymbolAttri", {K::Operator})};
    }
    case hlHTML:
        // Plain text of a page takes TextAttri, so the default style is the text's, not the space's.
        return {S("CommentAttri", {H::HTMLComment, H::SGMLComment}),
                S("IdentifierAttri", {H::Attribute, H::OtherInTag}), S("KeyAttri", {H::Tag}),
                S("SpaceAttri", {}), S("SymbolAttri", {H::XMLTagEnd}), S("AndAttri", {H::Entity}),
                S("ASPAttri", {H::ASPAtStart, H::ASPStart}), S("UndefKeyAttri", {H::UnknownTag, H::UnknownAttribute}),
                S("ValueAttri", {H::HTMLDoubleQuotedString, H::HTMLSingleQuotedString, H::HTMLValue, H::HTMLNumber}),
                S("TextAttri", {H::Default})};
    case hlJScript:
        return {S("CommentAttri", {C::Comment, C::CommentLine, C::CommentDoc, C::CommentLineDoc}),
                S("IdentifierAttri", {C::Identifier}), S("KeyAttri", {C::Keyword}), S("NumberAttri", {C::Number}),
                S("SpaceAttri", {C::Default}),
                S("StringAttri", {C::DoubleQuotedString, C::SingleQuotedString, C::Regex, C::UnclosedString}),
                S("SymbolAttri", {C::Operator}), S("NonReservedKeyAttri", {C::KeywordSet2}), S("EventAttri", {})};
    case hlPHP:
        return {S("CommentAttri", {H::PHPComment, H::PHPCommentLine, H::HTMLComment}),
                S("IdentifierAttri", {H::PHPDefault}), S("KeyAttri", {H::PHPKeyword}),
                S("NumberAttri", {H::PHPNumber}), S("SpaceAttri", {H::Default}),
                S("StringAttri", {H::PHPDoubleQuotedString, H::PHPSingleQuotedString, H::PHPDoubleQuotedVariable}),
                S("SymbolAttri", {H::PHPOperator}), S("InvalidSymbolAttri", {}),
                S("VariableAttri", {H::PHPVariable})};
    case hlXML:
        return {S("CommentAttri", {H::HTMLComment, H::SGMLComment}), S("SpaceAttri", {}),
                S("SymbolAttri", {H::XMLTagEnd, H::OtherInTag}), S("TextAttri", {H::Default}),
                S("AttributeAttri", {H::Attribute, H::UnknownAttribute}),
                S("AttributeValueAttri", {H::HTMLDoubleQuotedString, H::HTMLSingleQuotedString, H::HTMLValue}),
                S("CDATAAttri", {H::CDATA}),
                S("DocTypeAttri", {H::SGMLDefault, H::SGMLCommand, H::SGMLParameter, H::SGMLDoubleQuotedString}),
                S("ElementAttri", {H::Tag, H::UnknownTag}), S("EntityRefAttri", {H::Entity}),
                S("NamespaceAttributeAttri", {}), S("NamespaceAttributeValueAttri", {}),
                S("ProcessingInstructionAttri", {H::XMLStart, H::XMLEnd})};
    case hlPerl: {
        using L = QsciLexerPerl;
        return {S("CommentAttri", {L::Comment, L::POD, L::PODVerbatim}), S("IdentifierAttri", {L::Identifier}),
                S("InvalidAttri", {L::Error}), S("KeyAttri", {L::Keyword}), S("NumberAttri", {L::Number}),
                S("SpaceAttri", {L::Default}),
                S("StringAttri", {L::DoubleQuotedString, L::SingleQuotedString, L::QuotedStringQ, L::QuotedStringQQ,
                                  L::Backticks, L::HereDocumentDelimiter, L::DoubleQuotedHereDocument,
                                  L::SingleQuotedHereDocument}),
                S("SymbolAttri", {}), S("OperatorAttri", {L::Operator}), S("PragmaAttri", {}),
                S("VariableAttri", {L::Scalar, L::Array, L::Hash, L::SymbolTable})};
    }
    case hlPython: {
        using Y = QsciLexerPython;
        return {S("CommentAttri", {Y::Comment, Y::CommentBlock}),
                S("IdentifierAttri", {Y::Identifier, Y::ClassName, Y::FunctionMethodName}),
                S("KeyAttri", {Y::Keyword}), S("NumberAttri", {Y::Number}), S("SpaceAttri", {Y::Default}),
                S("StringAttri", {Y::DoubleQuotedString, Y::SingleQuotedString, Y::TripleSingleQuotedString,
                                  Y::TripleDoubleQuotedString, Y::UnclosedString, Y::DoubleQuotedFString,
                                  Y::SingleQuotedFString}),
                S("SymbolAttri", {Y::Operator})};
    }
    case hlTclTk: {
        using T = QsciLexerTCL;
        return {S("CommentAttri", {T::Comment, T::CommentLine, T::CommentBox, T::CommentBlock}),
                S("IdentifierAttri", {T::Identifier}), S("KeyAttri", {T::TCLKeyword, T::QuotedKeyword, T::ExpandKeyword}),
                S("NumberAttri", {T::Number}), S("SpaceAttri", {T::Default}), S("StringAttri", {T::QuotedString}),
                S("SymbolAttri", {T::Operator}), S("SecondKeyAttri", {T::TkKeyword, T::TkCommand, T::ITCLKeyword})};
    }
    case hlSQL: {
        using Q = QsciLexerSQL;
        return {S("CommentAttri", {Q::Comment, Q::CommentLine, Q::CommentDoc, Q::CommentLineHash, Q::PlusComment}),
                S("IdentifierAttri", {Q::Identifier, Q::QuotedIdentifier}), S("KeyAttri", {Q::Keyword}),
                S("NumberAttri", {Q::Number}), S("SpaceAttri", {Q::Default}),
                S("StringAttri", {Q::DoubleQuotedString, Q::SingleQuotedString}), S("SymbolAttri", {Q::Operator}),
                S("DataTypeAttri", {}), S("DefaultPackageAttri", {}), S("ExceptionAttri", {}),
                S("FunctionAttri", {Q::KeywordSet5}), S("PLSQLAttri", {}), S("SQLPlusAttri", {Q::PlusKeyword, Q::PlusPrompt}),
                S("TableNameAttri", {}), S("VariableAttri", {})};
    }
    case hlIni: {
        using I = QsciLexerProperties;
        return {S("CommentAttri", {I::Comment}), S("NumberAttri", {}), S("SpaceAttri", {}),
                S("StringAttri", {}), S("SymbolAttri", {I::Assignment}), S("KeyAttri", {I::Key}),
                S("SectionAttri", {I::Section}), S("TextAttri", {I::Default, I::DefaultValue})};
    }
    case hlAWK: return SimpleSlots(true);
    default: return SimpleSlots(false);  // VB, VB Script, FoxPro, assembler
    }
}

TStockHighlighter::LexerFactory StockFactory(int language) {
    switch (language) {
    case hlPascal: return [](QObject* p) -> QsciLexer* { return new QsciLexerPascal(p); };
    case hlFortran: return [](QObject* p) -> QsciLexer* { return new QsciLexerFortran77(p); };
    case hlJava: return [](QObject* p) -> QsciLexer* { return new QsciLexerJava(p); };
    case hlVB: return [](QObject* p) -> QsciLexer* { return new TSimpleLexer(slVB, p); };
    case hlCss: return [](QObject* p) -> QsciLexer* { return new QsciLexerCSS(p); };
    case hlHTML: return [](QObject* p) -> QsciLexer* { return new QsciLexerHTML(p); };
    case hlJScript: return [](QObject* p) -> QsciLexer* { return new QsciLexerJavaScript(p); };
    case hlPHP: return [](QObject* p) -> QsciLexer* { return new QsciLexerHTML(p); };
    case hlVBScript: return [](QObject* p) -> QsciLexer* { return new TSimpleLexer(slVBScript, p); };
    case hlXML: return [](QObject* p) -> QsciLexer* { return new QsciLexerXML(p); };
    case hlAWK: return [](QObject* p) -> QsciLexer* { return new TSimpleLexer(slAWK, p); };
    case hlPerl: return [](QObject* p) -> QsciLexer* { return new QsciLexerPerl(p); };
    case hlPython: return [](QObject* p) -> QsciLexer* { return new QsciLexerPython(p); };
    case hlTclTk: return [](QObject* p) -> QsciLexer* { return new QsciLexerTCL(p); };
    case hlFoxpro: return [](QObject* p) -> QsciLexer* { return new TSimpleLexer(slFoxpro, p); };
    case hlSQL: return [](QObject* p) -> QsciLexer* { return new QsciLexerSQL(p); };
    case hlAsm: return [](QObject* p) -> QsciLexer* { return new TSimpleLexer(slAsm, p); };
    default: return [](QObject* p) -> QsciLexer* { return new QsciLexerProperties(p); };
    }
}

}  // namespace

void StyleTextNow(QsciScintilla* editor, long end) {
    if (auto* qv = dynamic_cast<TQvLexer*>(editor->lexer())) {
        qv->StyleNow(end);
        return;
    }
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < end)
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
}

SynAttribute* THighlighter::Attribute(std::string_view property) {
    for (int i = 0; i < AttributeCount(); ++i)
        if (property == PropertyAt(i)) return &AttributeAt(i);
    return nullptr;
}

void THighlighter::Style(QsciLexer* lexer, const QFont& font, const QColor& fontColour,
                         const QColor& background) const {
    lexer->setDefaultFont(font);
    lexer->setDefaultPaper(background);
    lexer->setDefaultColor(fontColour);
    lexer->setFont(font, -1);
    lexer->setPaper(background, -1);
    lexer->setColor(fontColour, 0);
    auto* self = const_cast<THighlighter*>(this);
    for (int i = 0; i < AttributeCount(); ++i) {
        const SynAttribute& a = self->AttributeAt(i);
        QFont f(font);
        f.setBold(a.Bold);
        f.setItalic(a.Italic);
        f.setUnderline(a.Underline);
        QColor fg = a.Foreground < 0 ? fontColour : ToQColor(a.Foreground);
        QColor bg = a.Background < 0 ? background : ToQColor(a.Background);
        for (int style : StylesAt(i)) {
            lexer->setColor(fg, style);
            lexer->setPaper(bg, style);
            lexer->setFont(f, style);
        }
    }
}

TQvHighlighter::TQvHighlighter(QObject* parent) : THighlighter(parent) {}

const char* TQvHighlighter::PropertyAt(int i) const {
    static const char* names[] = {"CommentAttri", "FunctAttri",  "IdentifierAttri", "KeyAttri",
                                  "NumberAttri",  "SpaceAttri",  "StringAttri",     "SymbolAttri"};
    return names[std::clamp(i, 0, TSynQVSyn::kAttributeCount - 1)];
}

QsciLexer* TQvHighlighter::CreateLexer(QObject* parent) { return new TQvLexer(parent); }

TStockHighlighter::TStockHighlighter(LexerFactory factory, std::vector<Slot> table, QObject* parent,
                                     bool takeLexerLook)
    : THighlighter(parent), factory_(factory), table_(std::move(table)) {
    if (!takeLexerLook) return;
    // Start from the lexer's own look of each attribute's first style.
    std::unique_ptr<QsciLexer> probe(factory_(nullptr));
    for (Slot& s : table_) {
        if (s.styles.empty()) continue;
        QColor c = probe->color(s.styles.front());
        s.attribute.Foreground = Rgb(c.red(), c.green(), c.blue());
        QFont f = probe->font(s.styles.front());
        s.attribute.Bold = f.bold();
        s.attribute.Italic = f.italic();
        s.attribute.Underline = f.underline();
    }
}

std::unique_ptr<TStockHighlighter> MakeCppHighlighter(QObject* parent) {
    using C = QsciLexerCPP;
    const int purple = Rgb(128, 0, 128), teal = Rgb(0, 128, 128), fuchsia = Rgb(255, 0, 255);
    auto slot = [](const char* property, int colour, std::vector<int> styles) {
        Slot s{property, SynAttribute{property}, std::move(styles)};
        s.attribute.Foreground = colour;
        return s;
    };
    std::vector<Slot> table = {
        slot("AsmAttri", purple, {}),
        slot("CommentAttri", Rgb(0, 128, 0),
             {C::Comment, C::CommentLine, C::CommentDoc, C::CommentLineDoc, C::CommentDocKeyword,
              C::CommentDocKeywordError, C::PreProcessorComment, C::PreProcessorCommentLineDoc}),
        slot("DirecAttri", Rgb(128, 128, 128), {C::PreProcessor}),
        slot("IdentifierAttri", 0, {C::Identifier, C::GlobalClass}),
        slot("InvalidAttri", Rgb(255, 0, 0), {C::UnclosedString}),
        slot("KeyAttri", Rgb(0, 0, 255), {C::Keyword, C::KeywordSet2}),
        slot("NumberAttri", teal, {C::Number}),
        slot("FloatAttri", teal, {}),
        slot("HexAttri", teal, {}),
        slot("OctalAttri", teal, {}),
        slot("SpaceAttri", 0, {C::Default}),
        slot("StringAttri", fuchsia,
             {C::DoubleQuotedString, C::VerbatimString, C::RawString, C::TripleQuotedVerbatimString,
              C::HashQuotedString, C::Regex}),
        slot("CharAttri", fuchsia, {C::SingleQuotedString}),
        slot("SymbolAttri", purple, {C::Operator}),
    };
    // Text that the preprocessor leaves out ("#if 0", "#ifdef" of a name not
    // defined) keeps the same colours: the lexer gives it its own styles, 64
    // above the others, which would otherwise take the toolkit's pale ones.
    constexpr int kInactive = 64;
    for (Slot& s : table) {
        const size_t active = s.styles.size();
        for (size_t k = 0; k < active; ++k) s.styles.push_back(s.styles[k] + kInactive);
    }
    // The C/C++ colours are the form's own, not the lexer's.
    auto h = std::make_unique<TStockHighlighter>(
        [](QObject* p) -> QsciLexer* { return new QsciLexerCPP(p); }, std::move(table), parent, false);
    return h;
}

std::unique_ptr<TStockHighlighter> MakeStockHighlighter(int language, QObject* parent) {
    if (language < 0 || language >= kStockHighlighterCount) return nullptr;
    return std::make_unique<TStockHighlighter>(StockFactory(language), StockSlots(language), parent);
}

}  // namespace qelmo

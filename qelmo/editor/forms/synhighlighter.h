// Highlighters of the Code window. A highlighter is one shared object with
// named attributes (colours and font styles); an editor that shows it gets a
// lexer of its own made by the highlighter, because a lexer of the editor
// widget serves one editor only. Changing an attribute restyles every editor.
//
// Kinds: the QV highlighter (the line scanner of synqv.h in a custom lexer),
// stock highlighters over the widget's own lexers, and small custom ones over
// simplesyn.h for the file kinds the widget has no lexer for.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qelmo/editor/synattribute.h"
#include "qelmo/editor/synqv.h"

class QsciLexer;
class QsciScintilla;

namespace qelmo {

class THighlighter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A lexer for one editor, owned by `parent`.
    virtual QsciLexer* CreateLexer(QObject* parent) = 0;
    virtual int AttributeCount() const = 0;
    virtual SynAttribute& AttributeAt(int i) = 0;
    virtual const char* PropertyAt(int i) const = 0;  // "CommentAttri" ...
    virtual std::vector<int> StylesAt(int i) const = 0;

    // The attribute with that property name; null when the highlighter has none.
    SynAttribute* Attribute(std::string_view property);
    // Tell the editors that attributes changed.
    void NotifyChanged() { emit AttributesChanged(); }

    // Puts the editor's font and colours on every style of a lexer made by
    // CreateLexer, then each attribute on its styles (an unset colour takes
    // the editor's font colour or background).
    void Style(QsciLexer* lexer, const QFont& font, const QColor& fontColour,
               const QColor& background) const;

signals:
    void AttributesChanged();
};

// The QV highlighter; its attributes are those of the scanner object `Syn`.
class TQvHighlighter : public THighlighter {
    Q_OBJECT
public:
    explicit TQvHighlighter(QObject* parent = nullptr);
    QsciLexer* CreateLexer(QObject* parent) override;
    int AttributeCount() const override { return TSynQVSyn::kAttributeCount; }
    SynAttribute& AttributeAt(int i) override { return Syn.Attribute(i); }
    const char* PropertyAt(int i) const override;
    std::vector<int> StylesAt(int i) const override { return {i + 1}; }

    TSynQVSyn Syn;
};

// A highlighter over a lexer of the widget, or over a small scanner of ours.
class TStockHighlighter : public THighlighter {
    Q_OBJECT
public:
    struct Slot {
        std::string property;
        SynAttribute attribute;
        std::vector<int> styles;
    };
    using LexerFactory = QsciLexer* (*)(QObject* parent);
    // With `takeLexerLook`, attributes start with the colours and styles the
    // lexer gives their first style.
    TStockHighlighter(LexerFactory factory, std::vector<Slot> table, QObject* parent = nullptr,
                      bool takeLexerLook = true);

    QsciLexer* CreateLexer(QObject* parent) override { return factory_(parent); }
    int AttributeCount() const override { return int(table_.size()); }
    SynAttribute& AttributeAt(int i) override { return table_[size_t(i)].attribute; }
    const char* PropertyAt(int i) const override { return table_[size_t(i)].property.c_str(); }
    std::vector<int> StylesAt(int i) const override { return table_[size_t(i)].styles; }

private:
    LexerFactory factory_;
    std::vector<Slot> table_;
};

// Styles the editor's text up to `end` (a position) now, with whatever lexer
// it has: the QV lexer leaves the lines a jump skips for later.
void StyleTextNow(QsciScintilla* editor, long end);

// The C/C++ highlighter (the colour scheme's source).
std::unique_ptr<TStockHighlighter> MakeCppHighlighter(QObject* parent = nullptr);
// The stock highlighter of language number 0..17.
std::unique_ptr<TStockHighlighter> MakeStockHighlighter(int language, QObject* parent = nullptr);

}  // namespace qelmo

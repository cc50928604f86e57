// The QV highlighter: a line scanner for the controller language. The editor
// hands it one line at a time with the range state left by the previous line
// and reads the tokens one by one (text, position, kind, attribute). It knows
// nothing of Qt; the Code window wraps it in a lexer of the editor widget.
//
// Scanning never allocates: tokens are positions into the caller's line, the
// first character picks the procedure from a 256-entry table and a word is
// looked up by the sum of its letter values in a 207-entry keyword table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "qelmo/editor/synattribute.h"

namespace qelmo {

// Token kinds; GetTokenKind returns the ordinal.
enum TtkTokenKind : uint8_t {
    tkComment,
    tkFunct,
    tkIdentifier,
    tkKey,
    tkNull,
    tkNumber,
    tkSpace,
    tkString,
    tkSymbol,
    tkFloat,    // number scanner state: point or exponent
    tkHex,      // number scanner state: after "0x"
    tkOctal,    // number scanner state: 0 and an octal digit
    tkUnknown,
};

// The state carried from one line to the next.
enum TRangeState : uint8_t { rsUnKnown, rsCStyleComment, rsString, rsChar };

// The default-attribute indices of the highlighter protocol.
enum class SynDefaultAttribute { Comment, Identifier, Keyword, String, Whitespace, Symbol, Other };

class TSynQVSyn {
public:
    TSynQVSyn();
    TSynQVSyn(const TSynQVSyn&) = delete;
    TSynQVSyn& operator=(const TSynQVSyn&) = delete;

    // Per line: ResetRange or SetRange, SetLine, then tokens until GetEol, then GetRange.
    void ResetRange() { range_ = rsUnKnown; }
    void SetRange(int range) { range_ = static_cast<TRangeState>(range & 3); }
    int GetRange() const { return range_; }
    // The line is not copied; it ends at `length` or at a zero byte.
    void SetLine(const char* text, int length, int lineNumber);
    void SetLine(std::string_view text, int lineNumber) {
        SetLine(text.data(), static_cast<int>(text.size()), lineNumber);
    }
    // The range a line leaves for the next one when it starts in `range`: the
    // one its tokens leave, found without making them (only comments and
    // quotes can change it). The editor uses it to begin styling far into a
    // text without styling every line before.
    static int RangeAfterLine(const char* text, int length, int range);
    // The same over whole lines, broken at CR, LF or CR LF: the range the last
    // one leaves, as RangeAfterLine gives it line after line, in one pass.
    static int RangeAfterLines(const char* text, size_t length, int range);
    void Next();
    bool GetEol() const { return tokenId_ == tkNull; }
    std::string_view GetToken() const { return {line_ + tokenPos_, size_t(run_ - tokenPos_)}; }
    int GetTokenPos() const { return tokenPos_; }
    int GetTokenKind() const { return tokenId_; }
    TtkTokenKind GetTokenID() const { return tokenId_; }
    // The attribute of the current token; null for tokens drawn in the editor's own colours.
    const SynAttribute* GetTokenAttribute() const { return AttributeOf(tokenId_); }
    const SynAttribute* AttributeOf(TtkTokenKind kind) const;
    SynAttribute* GetDefaultAttribute(SynDefaultAttribute index);

    static std::string GetSampleSource();
    static std::string GetIdentChars();
    // Every keyword of both kinds, comma-separated, sorted with '_' first.
    static std::string GetKeyWords();
    static constexpr const char* kDefaultFilter = "Zentrel files (*.qv,*.qps)|*.qv;*.qps";
    std::string DefaultFilter = kDefaultFilter;
    bool IsFilterStored() const { return DefaultFilter != kDefaultFilter; }

    // The attributes, in the order they are registered.
    SynAttribute CommentAttri, FunctAttri, IdentifierAttri, KeyAttri, NumberAttri, SpaceAttri,
        StringAttri, SymbolAttri;
    static constexpr int kAttributeCount = 8;
    SynAttribute& Attribute(int i);

private:
    using TProcTableProc = void (TSynQVSyn::*)();

    char At(int i) const { return i < length_ ? line_[i] : '\0'; }
    static bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

    TtkTokenKind IdentKind(int start, int& length) const;
    void NullProc();
    void SpaceProc();
    void CRProc();
    void LFProc();
    void SymbolProc();
    void NumberProc();
    void IdentProc();
    void UnknownProc();
    void CStyleCommentOpenProc();
    void CStyleCommentProc();
    void StringOpenProc();
    void StringProc();
    void CharOpenProc();
    void CharProc();
    void QuotedProc(char quote);

    const char* line_ = "";
    int length_ = 0;
    int lineNumber_ = 0;
    TRangeState range_ = rsUnKnown;
    int run_ = 0;
    int tokenPos_ = 0;
    TtkTokenKind tokenId_ = tkNull;

    static const std::array<TProcTableProc, 256>& ProcTable();
};

}  // namespace qelmo

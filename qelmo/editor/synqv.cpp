/*
 * Cuts a line into tokens on demand and reports which colour attribute each one has. SetLine
 * stores the caller's text and makes the first token; each Next then starts where the last token
 * ended and lets the byte found there pick the procedure that moves run_ forward and sets the
 * kind. The only state that outlives a line is an open block comment, held in range_, so the range
 * has to be set before SetLine. RangeAfterLines finds that same state for whole texts without
 * making tokens, and must follow the same comment and quote rules as the token procedures.
 */
#include "qelmo/editor/synqv.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "qelmo/editor/synqvwords.h"

namespace qelmo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters where char is signed: a byte above 127 would otherwise be a negative index.
bool IsIdent(char c) { return qvwords::IdentCharTable()[static_cast<unsigned char>(c)]; }
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Only tells which characters NumberProc has to look at; whether one really belongs to the number
// is decided there from its neighbours.
bool IsNumberChar(char c) {
    switch (c) {
    case '+': case '-': case '.': case 'L': case 'l': case 'U': case 'u': case 'X': case 'x':
        return true;
    default:
        return IsHexDigit(c);
    }
}

SynAttribute MakeAttribute(const char* name, int foreground, bool bold = false,
                           bool italic = false) {
    SynAttribute a;
    a.Name = name;
    a.Foreground = foreground;
    a.Bold = bold;
    a.Italic = italic;
    return a;
}

}  // namespace

// Space gets the foreground -1, so it keeps the editor's font colour. No background is set for any
// of them.
TSynQVSyn::TSynQVSyn()
    : CommentAttri(MakeAttribute("Comment", Rgb(128, 128, 128), false, true)),
      FunctAttri(MakeAttribute("Funct", Rgb(0, 128, 0))),
      IdentifierAttri(MakeAttribute("Identifier", Rgb(0, 0, 0))),
      KeyAttri(MakeAttribute("Reserved word", Rgb(0, 0, 255))),
      NumberAttri(MakeAttribute("Number", Rgb(255, 0, 0))),
      SpaceAttri(MakeAttribute("Space", -1)),
      StringAttri(MakeAttribute("String", Rgb(255, 0, 0))),
      SymbolAttri(MakeAttribute("Symbol", Rgb(128, 0, 128), true)) {}

// An index outside the range is clamped: -1 gives CommentAttri and 8 gives SymbolAttri.
SynAttribute& TSynQVSyn::Attribute(int i) {
    SynAttribute* all[kAttributeCount] = {&CommentAttri, &FunctAttri,  &IdentifierAttri,
                                          &KeyAttri,     &NumberAttri, &SpaceAttri,
                                          &StringAttri,  &SymbolAttri};
    return *all[std::clamp(i, 0, kAttributeCount - 1)];
}

// Unknown tokens are drawn like identifiers.
const SynAttribute* TSynQVSyn::AttributeOf(TtkTokenKind kind) const {
    switch (kind) {
    case tkComment: return &CommentAttri;
    case tkFunct: return &FunctAttri;
    case tkIdentifier: return &IdentifierAttri;
    case tkKey: return &KeyAttri;
    case tkNumber: return &NumberAttri;
    case tkSpace: return &SpaceAttri;
    case tkString: return &StringAttri;
    case tkSymbol: return &SymbolAttri;
    case tkUnknown: return &IdentifierAttri;
    default: return nullptr;  // end of line and the number states
    }
}

// Numbers and functions have no index of their own here, so their attributes can't be reached this
// way. The pointer leads into this object, so a change through it shows in later tokens.
SynAttribute* TSynQVSyn::GetDefaultAttribute(SynDefaultAttribute index) {
    switch (index) {
    case SynDefaultAttribute::Comment: return &CommentAttri;
    case SynDefaultAttribute::Identifier: return &IdentifierAttri;
    case SynDefaultAttribute::Keyword: return &KeyAttri;
    case SynDefaultAttribute::String: return &StringAttri;
    case SynDefaultAttribute::Whitespace: return &SpaceAttri;
    case SynDefaultAttribute::Symbol: return &SymbolAttri;
    default: return nullptr;
    }
}

// Built once, at the first call. The order of the tests matters: 0, 10 and 13 must be picked out
// before the general test for bytes up to 32. Bytes that no test claims, such as '.', '[', '{' and
// all above 126, keep UnknownProc.
const std::array<TSynQVSyn::TProcTableProc, 256>& TSynQVSyn::ProcTable() {
    static const std::array<TProcTableProc, 256> table = [] {
        std::array<TProcTableProc, 256> t{};
        for (int c = 0; c < 256; ++c) {
            TProcTableProc p = &TSynQVSyn::UnknownProc;
            if (c == 0) p = &TSynQVSyn::NullProc;
            else if (c == 10) p = &TSynQVSyn::LFProc;
            else if (c == 13) p = &TSynQVSyn::CRProc;
            else if (c <= 32) p = &TSynQVSyn::SpaceProc;
            else if (c == '"') p = &TSynQVSyn::StringOpenProc;
            else if (c == '\'') p = &TSynQVSyn::CharOpenProc;
            else if (c == '/') p = &TSynQVSyn::CStyleCommentOpenProc;
            else if (c >= '0' && c <= '9') p = &TSynQVSyn::NumberProc;
            else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') p = &TSynQVSyn::IdentProc;
            else if (std::string_view("!#$%&()*+,-:;<=>@^|").find(char(c)) != std::string_view::npos)
                p = &TSynQVSyn::SymbolProc;
            t[c] = p;
        }
        return t;
    }();
    return table;
}

// A null text or a negative length counts as an empty line. Since Next runs at once, the first
// token is ready on return and the caller reads it before calling Next itself.
void TSynQVSyn::SetLine(const char* text, int length, int lineNumber) {
    line_ = text ? text : "";
    length_ = text ? std::max(length, 0) : 0;
    lineNumber_ = lineNumber;
    run_ = 0;
    Next();
}

// Only an open block comment carries on. A string or character range left by an unclosed quote is
// dropped here, which is why such a quote ends with its line. At the end of the line run_ stays
// put, so further calls keep giving tkNull.
void TSynQVSyn::Next() {
    tokenPos_ = run_;
    if (range_ == rsCStyleComment) {
        CStyleCommentProc();
        return;
    }
    range_ = rsUnKnown;
    (this->*ProcTable()[static_cast<unsigned char>(At(run_))])();
}

namespace {

// The first of the bytes `Cs` in [p, end), or end: sixteen bytes at a step
// where the processor compares them at once (the quick range scan reads
// whole texts, and most of their bytes are none of these).
template <char... Cs>
const char* FindAnyOf(const char* p, const char* const end) {
#if defined(__SSE2__)
    // The load needs no alignment, and the loop stops while fewer than sixteen bytes are left so
    // that it never reads past end; the plain loop below takes the rest.
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Cs)))), ...);
        // Bit k of the mask stands for byte k, so the lowest set bit is the first hit: a mask of
        // binary 1000 gives p + 3.
        if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p != end && ((*p != Cs) && ...)) ++p;
    return p;
}

}  // namespace

int TSynQVSyn::RangeAfterLine(const char* text, int length, int range) {
    // The line's scan ends at its first zero byte.
    const size_t n = size_t(std::max(length, 0));
    // Cut here and not left to RangeAfterLines, which would go on after a line break that follows
    // the zero byte.
    const void* zero = n ? std::memchr(text, 0, n) : nullptr;
    return RangeAfterLines(text, zero ? size_t(static_cast<const char*>(zero) - text) : n, range);
}

int TSynQVSyn::RangeAfterLines(const char* text, size_t length, int range) {
    // Words, numbers, symbols and spaces never hold a quote or a slash, so
    // only these can start a token that changes the range; an open string and
    // a line comment end with their line, a zero byte ends the scan of its line.
    const char* p = text;
    const char* const end = text + length;
    auto toLineEnd = [&] { p = FindAnyOf<'\n', '\r'>(p, end); };
    // Masked as in SetRange. The string and character ranges count as no comment, just as Next
    // drops them.
    bool comment = (range & 3) == rsCStyleComment;
    while (p != end) {
        if (comment) {
            p = FindAnyOf<'*', '\0'>(p, end);
            if (p == end) break;
            if (*p++ == '\0') {
                toLineEnd();
            } else if (p != end && *p == '/') {
                comment = false;
                ++p;
            }
            continue;
        }
        p = FindAnyOf<'"', '\'', '/', '\0'>(p, end);
        if (p == end) break;
        const char c = *p++;
        const char next = p != end ? *p : '\0';
        if (c == '\0') {
            toLineEnd();
        } else if (c == '"' || c == '\'') {
            while (p != end && *p != c && !IsLineEnd(*p)) ++p;
            // Stopping at a line break or zero byte leaves that byte for the main loop, which
            // gives the zero its own meaning. A slash inside the quotes is passed over and opens
            // nothing.
            if (p != end && *p == c) ++p;
        } else if (c == '/' && next == '*') {
            comment = true;  // the search for "*/" starts at the '*': "/*/" is a whole comment
        } else if (c == '/' && next == '/') {
            toLineEnd();
        }
    }
    return comment ? rsCStyleComment : rsUnKnown;
}

void TSynQVSyn::NullProc() { tokenId_ = tkNull; }

// Takes a whole run of bytes 1 to 32, so a line break that follows a blank joins the same token. A
// zero byte is left for NullProc.
void TSynQVSyn::SpaceProc() {
    tokenId_ = tkSpace;
    ++run_;
    while (run_ < length_) {
        unsigned char c = static_cast<unsigned char>(line_[run_]);
        if (c < 1 || c > 32) break;
        ++run_;
    }
}

// CR LF makes one token; At gives a zero at the end of the line, so a lone CR there is fine.
void TSynQVSyn::CRProc() {
    tokenId_ = tkSpace;
    ++run_;
    if (At(run_) == '\n') ++run_;
}

void TSynQVSyn::LFProc() {
    tokenId_ = tkSpace;
    ++run_;
}

// One character at a time: ":=" comes out as two symbols.
void TSynQVSyn::SymbolProc() {
    ++run_;
    tokenId_ = tkSymbol;
}

void TSynQVSyn::UnknownProc() {
    // Windows-1252 has no double-byte lead bytes: always one character.
    ++run_;
    tokenId_ = tkUnknown;
}

// Reads the word once to get both its length and its letter sum, then looks it up. For "SET" the
// sum is 19 + 5 + 20 = 44. A sum above kMaxHash can't belong to a keyword, so the table isn't
// asked.
TtkTokenKind TSynQVSyn::IdentKind(int start, int& length) const {
    const int* value = qvwords::CharValueTable();
    int sum = 0, i = start;
    while (i < length_ && IsIdent(line_[i])) sum += value[static_cast<unsigned char>(line_[i++])];
    length = i - start;
    if (sum > qvwords::kMaxHash) return tkIdentifier;
    switch (qvwords::Find(line_ + start, length, sum)) {
    case qvwords::KeywordKind::Function: return tkFunct;
    case qvwords::KeywordKind::Reserved: return tkKey;
    default: return tkIdentifier;
    }
}

void TSynQVSyn::IdentProc() {
    int length = 0;
    tokenId_ = IdentKind(run_, length);
    run_ += length;
    while (run_ < length_ && IsIdent(line_[run_])) ++run_;
}

void TSynQVSyn::CStyleCommentOpenProc() {
    ++run_;
    char c = At(run_);
    if (c == '*') {
        range_ = rsCStyleComment;
        CStyleCommentProc();
        tokenId_ = tkComment;
    } else if (c == '/') {
        ++run_;
        tokenId_ = tkComment;
        while (!IsLineEnd(At(run_))) ++run_;
    } else {
        tokenId_ = tkSymbol;
    }
}

void TSynQVSyn::CStyleCommentProc() {
    switch (At(run_)) {
    case '\0': NullProc(); return;
    case '\n': LFProc(); return;
    case '\r': CRProc(); return;
    default: break;
    }
    tokenId_ = tkComment;
    for (;;) {
        char c = At(run_);
        if (c == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            range_ = rsUnKnown;
            return;
        }
        // range_ keeps rsCStyleComment here, so the next call carries on inside the comment.
        if (IsLineEnd(c)) return;
        ++run_;
    }
}

// Expects run_ just past the opening quote. A backslash is an ordinary character, so a quote after
// one still closes the token.
void TSynQVSyn::QuotedProc(char quote) {
    tokenId_ = tkString;
    for (;;) {
        char c = At(run_);
        if (c == quote) {
            ++run_;
            range_ = rsUnKnown;
            return;
        }
        if (IsLineEnd(c)) return;
        ++run_;
    }
}

// The opening quote must be stepped over first, or QuotedProc would take it for the closing one.
void TSynQVSyn::StringOpenProc() {
    ++run_;
    range_ = rsString;
    StringProc();
}

void TSynQVSyn::StringProc() { QuotedProc('"'); }

void TSynQVSyn::CharOpenProc() {
    ++run_;
    range_ = rsChar;
    CharProc();
}

void TSynQVSyn::CharProc() { QuotedProc('\''); }

// Uses tokenId_ as its state while reading: decimal, float, hex or octal. Leaving through the
// loop's end turns the state into tkNumber; a return inside the loop keeps the kind set at that
// moment.
void TSynQVSyn::NumberProc() {
    const int start = tokenPos_;
    tokenId_ = tkNumber;
    ++run_;
    // Whether `letter` (either case) occurs between the start and the previous character.
    auto seen = [&](char letter) {
        // Setting bit 0x20 makes a letter lower case, so one comparison covers both cases.
        for (int i = start; i < run_; ++i)
            if ((line_[i] | 0x20) == letter) return true;
        return false;
    };
    auto stop = [&](TtkTokenKind kind) { tokenId_ = kind; };
    while (run_ < length_ && IsNumberChar(line_[run_])) {
        const char c = line_[run_];
        const char next = At(run_ + 1);
        const char prev = line_[run_ - 1];
        bool end = false;
        switch (c) {
        case '.':
            // Two points in a row end the number before them: "1..5" gives 1 first. A point after
            // hex digits stops the token as unknown.
            if (next == '.') end = true;
            else if (tokenId_ == tkHex) return stop(tkUnknown);
            else tokenId_ = tkFloat;
            break;
        case '+':
        case '-':
            // A sign belongs to the number only right after the exponent letter: "1e+5" is one
            // token, while "1+5" ends before the plus.
            if (tokenId_ != tkFloat) return;
            if (prev != 'e' && prev != 'E') return;
            if (!IsDigit(next) && next != '+' && next != '-') {
                ++run_;
                return stop(tkUnknown);
            }
            break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
            if (run_ == start + 1 && line_[start] == '0') tokenId_ = tkOctal;
            break;
        case '8':
        case '9':
            if (line_[start] == '0' && tokenId_ != tkHex && tokenId_ != tkFloat) tokenId_ = tkUnknown;
            break;
        case 'A': case 'B': case 'C': case 'D': case 'a': case 'b': case 'c': case 'd':
            // In a decimal number these start the next token: "12ab" gives 12 and then the word
            // ab.
            if (tokenId_ != tkHex) end = true;
            break;
        case 'E':
        case 'e':
            if (tokenId_ == tkHex) break;
            if (!IsDigit(prev)) { end = true; break; }
            if (seen('e')) return stop(tkUnknown);
            // An 'e' without an exponent is left for the next token, so "1else" still gives 1 and
            // the word else.
            if (!IsDigit(next) && next != '+' && next != '-') { end = true; break; }
            tokenId_ = tkFloat;
            break;
        case 'F':
        case 'f':
            if (tokenId_ == tkHex) break;
            if (seen('f')) return stop(tkUnknown);
            // A float takes one of the suffixes f and l: "1.5lf" ends after the l.
            if (tokenId_ == tkFloat && (prev == 'l' || prev == 'L')) { end = true; break; }
            tokenId_ = tkFloat;
            break;
        case 'L':
        case 'l':
            if (seen('l')) return stop(tkUnknown);
            if (tokenId_ == tkFloat && (prev == 'f' || prev == 'F')) end = true;
            break;
        case 'U':
        case 'u':
            if (tokenId_ == tkFloat) { end = true; break; }
            if (seen('u')) return stop(tkUnknown);
            break;
        case 'X':
        case 'x':
            // Hex begins only at the second character after a 0 and with a hex digit following, as
            // in "0x1F".
            if (run_ == start + 1 && line_[start] == '0' && IsHexDigit(next)) {
                tokenId_ = tkHex;
                break;
            }
            // With no word character after it, an x in second place is taken along: "0x;" gives
            // "0x". In "1x2" the number is just 1 and x2 is a word.
            if (!IsIdent(next) && (At(start + 1) | 0x20) == 'x') ++run_;
            end = true;
            break;
        default:
            break;
        }
        if (end) break;
        ++run_;
    }
    tokenId_ = tkNumber;
}

std::string TSynQVSyn::GetSampleSource() {
    static const char* const kLines[] = {
        "",
        "/*------------------------*/",
        "",
        "DEFINE CONSTANTS:",
        "\t0\toff",
        "\t1\ton",
        "",
        "STRING hello = \"Hello world!\"",
        "",
        "//------------------------",
        "MACHINE (MAIN)",
        "",
        "STATE 0:",
        "\t$beep()",
        "\t$wstr(hello)",
        "",
        "ENDMACHINE",
    };
    std::string text;
    for (size_t i = 0; i < std::size(kLines); ++i) {
        // The break goes between lines, so the text has none at its end.
        if (i) text += "\r\n";
        text += kLines[i];
    }
    return text;
}

// Runs in byte order: digits, capitals, '_' and small letters, 63 characters in all.
std::string TSynQVSyn::GetIdentChars() {
    std::string chars;
    for (int c = 0; c < 256; ++c)
        if (qvwords::IdentCharTable()[c]) chars += char(c);
    return chars;
}

std::string TSynQVSyn::GetKeyWords() {
    std::vector<std::string> words;
    for (const qvwords::Keyword& k : qvwords::All()) words.emplace_back(k.text);
    // '_' ranks before digits and letters.
    auto rank = [](char c) { return c == '_' ? 0 : static_cast<unsigned char>(c); };
    // In plain byte order '_' follows the capitals, so ASC_PARITY would precede ASC_PAR_EVEN; with
    // this rank ASC_PAR_EVEN comes first.
    std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return rank(x) < rank(y); });
    });
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty()) text += ',';
        text += w;
    }
    return text;
}

}  // namespace qelmo

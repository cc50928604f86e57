// The pass-1 scanner: names, numbers, strings, character constants,
// operators, comments and raw texts.
#include "tarnasm/scanner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/directives.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

constexpr size_t kNameMax = 665;    // longer identifiers are cut
constexpr size_t kStringMax = 665;  // longer strings are error 6

// The byte at the cursor. A substitution text ends with a zero byte, which
// ends the token being read there; the text it interrupted is taken back
// only when the next token starts (popFinishedTexts), so that a text naming
// another substitution symbol nests one level deeper.
unsigned char cur(Assembler& a) { return static_cast<unsigned char>(*a.scanner.cursor); }
bool atTextEnd(Assembler& a) { return *a.scanner.cursor == 0 && a.scanner.substitution_depth > 0; }
void popFinishedTexts(Assembler& a) {
    while (*a.scanner.cursor == 0 && a.scanner.substitution_depth > 0)
        a.scanner.cursor = a.scanner.substitution[--a.scanner.substitution_depth];
}
// The byte after the cursor within the same text (0 at its end).
unsigned char next1(Assembler& a) { return *a.scanner.cursor ? static_cast<unsigned char>(a.scanner.cursor[1]) : 0; }
void advance(Assembler& a) { ++a.scanner.cursor; }
bool compat(Assembler& a) { return opt(a, OPT_COMPAT); }

constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr int classifyByte(unsigned char c) {
    if (c == ' ' || c == '\t' || c == '\r') return TOK_BLANK;
    if (isLetter(c) || c == '?' || c == '_') return TOK_IDSTART;
    if (isDigit(c)) return TOK_DIGIT;
    switch (c) {
    case '.': return TOK_DOT;
    case '\n': return TOK_EOL;
    case '"': return TOK_DQUOTE;
    case '\'': return TOK_SQUOTE;
    case '(': return TOK_LPAREN;
    case ')': return TOK_RPAREN;
    case '[': return TOK_LBRACKET;
    case ']': return TOK_RBRACKET;
    case '{': return TOK_LBRACE;
    case '}': return TOK_RBRACE;
    case '!': return TOK_BANG;
    case '<': return TOK_LT;
    case '>': return TOK_GT;
    case '=': return TOK_EQ;
    case ':': return TOK_COLON;
    case '#': return TOK_HASH;
    case '@': return TOK_AT;
    case '$': return TOK_DOLLAR;
    case '%': return TOK_PERCENT;
    case '&': return TOK_AMP;
    case '*': return TOK_STAR;
    case '/': return TOK_SLASH;
    case '+': return TOK_PLUS;
    case '-': return TOK_MINUS;
    case '^': return TOK_CARET;
    case '|': return TOK_BAR;
    case '~': return TOK_TILDE;
    case '\\': return TOK_BACKSLASH;
    case ',': return TOK_COMMA;
    case ';': return TOK_SEMICOLON;
    default: return TOK_INVALID;
    }
}

// The class of every byte, looked up once per token start.
constexpr std::array<int16_t, 256> kCharClasses = [] {
    std::array<int16_t, 256> classes{};
    for (int c = 0; c < 256; ++c) classes[c] = int16_t(classifyByte(static_cast<unsigned char>(c)));
    return classes;
}();

// The bytes that continue a name in every syntax ('#' and '.' depend on it).
constexpr std::array<bool, 256> kNameBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        auto u = static_cast<unsigned char>(c);
        bytes[c] = isLetter(u) || isDigit(u) || u == '?' || u == '_' || u == '$';
    }
    return bytes;
}();

// What a byte is to a line of constant items (scan_constant_items).
enum ItemByte : uint8_t { ITEM_OTHER, ITEM_BLANK, ITEM_DIGIT, ITEM_NUMBER_GOES_ON, ITEM_COMMA, ITEM_END };
constexpr std::array<uint8_t, 256> kItemBytes = [] {
    std::array<uint8_t, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        auto u = static_cast<unsigned char>(c);
        bytes[c] = c == ' ' || c == '\t' || c == '\r' ? ITEM_BLANK
                   : isDigit(u)                        ? ITEM_DIGIT
                   : isLetter(u) || c == '.'           ? ITEM_NUMBER_GOES_ON
                   : c == ','                          ? ITEM_COMMA
                   : c == '\n' || c == ';'             ? ITEM_END
                                                       : ITEM_OTHER;
    }
    return bytes;
}();

bool isHexDigit(unsigned char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
int hexValue(unsigned char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Moves the cursor to the line feed that ends the statement, leaving every
// substitution text.
void skipToLineEnd(Assembler& a) {
    a.scanner.substitution_depth = 0;
    // The line always holds its line feed within its buffer; a zero byte
    // before it must not end the search.
    const void* lf = std::memchr(a.scanner.line_start, '\n', kLineMax + 1);
    a.scanner.cursor = lf ? static_cast<const char*>(lf) : a.scanner.line_start + std::strlen(a.scanner.line_start);
}

[[noreturn]] void refuse(Assembler& a) { asm_report_fatal(a, FATAL_NON_ASCII); }

// A byte inside a string, character constant or raw text must be one the
// scanner accepts.
void checkByte(Assembler& a, unsigned char c) {
    if (c == 0 || char_class(c) == TOK_INVALID) refuse(a);
}

void setToken(Assembler& a, int code) {
    a.token.code = static_cast<int16_t>(code);
    a.token.value = 0;
    a.token.modifier = 0;
    a.token.ptr = nullptr;
}
void setError(Assembler& a, int number) {
    setToken(a, TOK_ERROR);
    a.token.value = static_cast<uint32_t>(number);
}
void setNumber(Assembler& a, uint32_t value) {
    setToken(a, TOK_INTEGER);
    a.token.value = value;
}
void setPointer(Assembler& a, int code, const void* p) {
    setToken(a, code);
    a.token.ptr = p;
}

// ---- escapes, strings and character constants ----

// After a backslash: the value of the escape sequence, or -1 with `error`
// set (59) when it is invalid.
int scanEscape(Assembler& a, int& error) {
    unsigned char c = cur(a);
    if (c == 0 && !atTextEnd(a)) refuse(a);
    if (c == '\n' || c == 0) {
        error = ERR_BAD_ESCAPE;
        return -1;
    }
    advance(a);
    switch (c) {
    case '\\': return 92;
    case '\'': return 39;
    case '"': return 34;
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: break;
    }
    int value = 0;
    if (c >= '0' && c <= '7') {
        value = c - '0';
        for (int i = 1; i < 3 && cur(a) >= '0' && cur(a) <= '7'; ++i) {
            value = value * 8 + (cur(a) - '0');
            advance(a);
        }
    } else if (c == 'd' || c == 'D' || c == 'x' || c == 'X') {
        bool hex = (c == 'x' || c == 'X');
        int digits = 0;
        while (hex ? isHexDigit(cur(a)) : isDigit(cur(a))) {
            if (value <= 0xFFFF) value = value * (hex ? 16 : 10) + hexValue(cur(a));
            advance(a);
            ++digits;
        }
        if (digits == 0) {
            error = ERR_BAD_ESCAPE;
            return -1;
        }
    } else {
        checkByte(a, c);
        return c;
    }
    if (value > 255) {
        error = ERR_BAD_ESCAPE;
        return -1;
    }
    return value;
}

// A string up to the closing `quote`; two quotes in a row stand for one.
void scanString(Assembler& a, unsigned char quote) {
    advance(a);
    std::string text;
    int error = 0;
    for (;;) {
        unsigned char c = cur(a);
        if (c == 0 && !atTextEnd(a)) refuse(a);
        if (c == '\n' || c == 0) {
            if (!error) error = quote == '"' ? ERR_EXPECTED_DQUOTE : ERR_EXPECTED_SQUOTE;
            setError(a, error);
            return;
        }
        if (c == quote) {
            advance(a);
            if (cur(a) != quote) break;
        } else if (c == '\\' && !a.scan.no_escapes) {
            advance(a);
            int e = 0;
            int v = scanEscape(a, e);
            if (e) {
                if (!error) error = e;
                continue;
            }
            if (v == 0) {
                if (!error) error = ERR_NULL_IN_STRING;
                continue;
            }
            c = static_cast<unsigned char>(v);
            if (text.size() < kStringMax + 1) text.push_back(char(c));
            continue;
        } else {
            checkByte(a, c);
        }
        advance(a);
        if (text.size() < kStringMax + 1) text.push_back(char(c));
    }
    if (!error && text.size() > kStringMax) error = ERR_TOKEN_TOO_LONG;
    if (error) {
        setError(a, error);
        return;
    }
    if (quote == '\'' && text.size() == 1) {
        setNumber(a, static_cast<unsigned char>(text[0]));
        return;
    }
    setPointer(a, TOK_STRING, intern_name(text));
}

// 'c' or '\e': the character's code.
void scanCharacterConstant(Assembler& a) {
    advance(a);
    unsigned char c = cur(a);
    if (c == '\n' || atTextEnd(a)) {
        setError(a, ERR_EXPECTED_SQUOTE);
        return;
    }
    if (c == '\'') {
        advance(a);
        setError(a, ERR_EXPECTED_SQUOTE);
        return;
    }
    int value;
    if (c == '\\') {
        advance(a);
        int e = 0;
        value = scanEscape(a, e);
        if (e) {
            if (cur(a) == '\'') advance(a);
            setError(a, e);
            return;
        }
    } else {
        checkByte(a, c);
        advance(a);
        value = c;
    }
    if (cur(a) != '\'') {
        setError(a, ERR_EXPECTED_SQUOTE);
        return;
    }
    advance(a);
    setNumber(a, static_cast<uint32_t>(value));
}

// ---- numbers ----

// Accumulates digits of `radix`; false on 32-bit overflow.
bool digitsValue(std::string_view digits, int radix, uint32_t& out) {
    uint64_t v = 0;
    for (char ch : digits) {
        v = v * uint64_t(radix) + uint64_t(hexValue(static_cast<unsigned char>(ch)));
        if (v > 0xFFFFFFFFull) return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// The two forms most numbers take, read in one walk that takes both values
// on the way: decimal digits that no letter, digit or point follows, and
// (without -P, where a 'D' may end a decimal number) hexadecimal digits
// with the suffix H. The loop of scanNumber reads them as decimal and as
// hexadecimal whatever their digits are. The end of the number at `p` and
// its value; null for any other number, and for one above 32 bits, which
// scanNumber reports. `compat` tells whether -P is on, asked only for a
// suffix H.
template <class Compat>
[[gnu::always_inline]] inline const char* plainNumber(const char* p, Compat compat, uint32_t& value) {
    uint64_t decimal = 0, hex = 0;
    bool letter = false;
    for (;; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const uint32_t digit = uint32_t(c) - '0';
        const uint32_t hexLetter = uint32_t(c | 0x20) - 'a';
        if (digit <= 9) {
            decimal = decimal * 10 + digit;
            hex = hex * 16 + digit;
        } else if (hexLetter < 6) {
            letter = true;
            hex = hex * 16 + hexLetter + 10;
        } else {
            break;
        }
        // The decimal value of digits alone is never above their hex one.
        if (hex > 0xFFFFFFFFu) return nullptr;
    }
    const auto after = static_cast<unsigned char>(*p);
    if (!letter && !isDigit(after) && !isLetter(after) && after != '.') {
        value = uint32_t(decimal);
        return p;
    }
    if ((after | 0x20) == 'h' && !compat()) {
        value = uint32_t(hex);
        return p + 1;
    }
    return nullptr;
}

bool scanPlainNumber(Assembler& a) {
    uint32_t value = 0;
    const char* end = plainNumber(a.scanner.cursor, [&] { return compat(a); }, value);
    if (!end) return false;
    a.scanner.cursor = end;
    setNumber(a, value);
    return true;
}

void scanNumber(Assembler& a) {
    // The digits are the span read so far: a number never crosses into or
    // out of a substitution text.
    const char* first = a.scanner.cursor;
    if (scanPlainNumber(a)) return;
    size_t count = 0;
    int radix = 2;           // smallest radix the digits allow
    bool hexLetter = false;  // a letter that requires radix 16
    bool binaryCandidate = false;
    enum { NoSuffix, SuffixH, SuffixO, SuffixD } suffix = NoSuffix;
    bool radixConflict = false;
    for (;;) {
        unsigned char c = cur(a);
        unsigned char u = static_cast<unsigned char>(ascii_upper(char(c)));
        if (isDigit(c)) {
            if (binaryCandidate) binaryCandidate = false, hexLetter = true;
            int need = c <= '1' ? 2 : c <= '7' ? 8 : 10;
            if (need > radix) radix = need;
        } else if (u == 'A' || u == 'C' || u == 'E' || u == 'F') {
            binaryCandidate = false;
            hexLetter = true;
        } else if (u == 'B') {
            if (binaryCandidate) {
                binaryCandidate = false;
                hexLetter = true;
            } else if (!hexLetter && radix <= 2) {
                binaryCandidate = true;
            } else {
                hexLetter = true;
            }
        } else if (u == 'D') {
            if (compat(a) && !hexLetter && !binaryCandidate) {
                advance(a);
                suffix = SuffixD;
                break;
            }
            binaryCandidate = false;
            hexLetter = true;
        } else if (u == 'H') {
            if (binaryCandidate) binaryCandidate = false, hexLetter = true;
            advance(a);
            suffix = SuffixH;
            break;
        } else if (u == 'O') {
            if (binaryCandidate) binaryCandidate = false, hexLetter = true;
            advance(a);
            suffix = SuffixO;
            radixConflict = hexLetter || radix > 8;
            break;
        } else {
            break;
        }
        ++count;
        advance(a);
    }
    std::string_view digits(first, count);
    if (radixConflict) {
        setError(a, ERR_BAD_RADIX);
        return;
    }
    uint32_t value = 0;
    bool ok;
    if (binaryCandidate) {
        digits.remove_suffix(1);
        ok = digitsValue(digits, 2, value);
    } else if (suffix == SuffixO) {
        ok = digitsValue(digits, 8, value);
    } else if (hexLetter || suffix == SuffixH) {
        ok = digitsValue(digits, 16, value);
    } else if (suffix == NoSuffix && cur(a) == '.') {
        std::string text(digits);
        text.push_back('.');
        advance(a);
        while (isDigit(cur(a))) {
            text.push_back(char(cur(a)));
            advance(a);
        }
        if ((cur(a) == 'e' || cur(a) == 'E') &&
            (isDigit(next1(a)) ||
             ((next1(a) == '+' || next1(a) == '-') && isDigit(static_cast<unsigned char>(a.scanner.cursor[2]))))) {
            text.push_back('e');
            advance(a);
            if (cur(a) == '+' || cur(a) == '-') {
                text.push_back(char(cur(a)));
                advance(a);
            }
            while (isDigit(cur(a))) {
                text.push_back(char(cur(a)));
                advance(a);
            }
        }
        errno = 0;
        double d = std::strtod(text.c_str(), nullptr);
        if (std::isinf(d)) {
            setError(a, ERR_FLOAT_OVERFLOW);
            return;
        }
        setToken(a, TOK_FLOAT);
        a.token.set_real(d);
        return;
    } else {
        ok = digitsValue(digits, 10, value);
    }
    if (!ok) {
        setError(a, ERR_INT_OVERFLOW);
        return;
    }
    setNumber(a, value);
}

// Digits of `radix` after a radix prefix; error 85 when a digit follows a
// value above 0FFFFFFFH.
void scanPrefixedNumber(Assembler& a, int radix) {
    uint32_t value = 0;
    bool overflow = false;
    for (;;) {
        unsigned char c = cur(a);
        bool digit = radix == 16 ? isHexDigit(c) : (isDigit(c) && c - '0' < radix);
        if (!digit) break;
        if (value > 0x0FFFFFFFu) overflow = true;
        value = value * uint32_t(radix) + uint32_t(hexValue(c));
        advance(a);
    }
    if (overflow) setError(a, ERR_INT_OVERFLOW);
    else setNumber(a, value);
}

// ---- names ----

bool nameChar(Assembler& a, unsigned char c, bool withDot) {
    if (kNameBytes[c]) return true;
    if (compat(a)) return c == '.';
    return c == '#' || (withDot && c == '.');
}

// A name being read: the span of its characters in the text being
// scanned, which a name never leaves (a substitution text ends with a zero
// byte), cut at kNameMax (one more with the '$' of scanDollar). Its parts
// are read one after the other, each from where the one before ended, so
// the span grows in place and no name is copied before it is interned.
struct NameText {
    const char* text;
    size_t size;

    NameText(const char* start, size_t n) : text(start), size(n) {}
    bool is(char c) const { return size == 1 && text[0] == c; }
    const char* intern() const { return intern_name_len(text, size); }
};

// Collects name characters at the cursor into `name` (cut at kNameMax): the
// cursor is where the span ends unless the span is already cut. Inline: a
// name is read at almost every other token.
[[gnu::always_inline]] inline void collectName(Assembler& a, NameText& name, bool withDot = false) {
    auto* start = a.scanner.cursor;
    auto* end = start;
    // The bytes of every syntax first; the byte that ends them is often the
    // one that ends the name.
    for (;;) {
        while (kNameBytes[static_cast<unsigned char>(*end)]) ++end;
        if (!nameChar(a, static_cast<unsigned char>(*end), withDot)) break;
        ++end;
    }
    size_t room = name.size < kNameMax ? kNameMax - name.size : 0;
    name.size += std::min(room, size_t(end - start));
    a.scanner.cursor = end;
}

// Enters a substitution text; false (with the error token set) when the
// stack is full.
bool substitute(Assembler& a, const char* text) {
    if (scanner_push(a, text) != 0) {
        setError(a, ERR_SCANNER_OVERFLOW);
        return false;
    }
    return true;
}

const MacroFormal* formalText(Assembler& a, const char* name) {
    if (!a.state.macro_expanding || a.scan.no_substitution) return nullptr;
    const MacroFormal* f = macro_find_formal(a, name);
    return (f && f->kind == MACRO_VALUE_TEXT) ? f : nullptr;
}

// The identifier lookup of an operand name: substitution, unresolved names,
// or a symbol. Returns true when a substitution text was entered.
bool identifierLookup(Assembler& a, int code, const char* name) {
    if (a.state.macro_expanding && !a.scan.no_substitution) {
        if (const MacroFormal* f = macro_find_formal(a, name)) {
            if (f->kind == MACRO_VALUE_TEXT) return substitute(a, f->text);
            // A parameter with a number or no value is read as a value by the
            // expression; a local name goes on to its macro-local copy.
            if (!(f->flags & MACRO_FORMAL_LOCAL)) {
                setPointer(a, code, name);
                return false;
            }
        } else if (code == TOK_LOCAL_IDENT) {
            setPointer(a, code, name);
            return false;
        }
    }
    if (a.scan.no_lookup) {
        setPointer(a, code, name);
        return false;
    }
    AsmSymbol* s = asm_symbol_reference(a, identifier_name_space(code), name);
    if ((s->flags & SYM_SUBSTITUTION) && s->type == TYPE_STRING && s->value.text) return substitute(a, s->value.text);
    setPointer(a, TOK_SYMBOL, s);
    return false;
}

// A name in the instruction position: macro, mnemonic or directive.
void instructionLookup(Assembler& a, const char* name) {
    if (!a.state.macro_expanding) {
        if (AsmSymbol* m = asm_symbol_lookup(a, NS_MACRO, name)) {
            setPointer(a, TOK_MACRO, m);
            return;
        }
    }
    setToken(a, TOK_MNEMONIC);
    if (MnemonicEntry* e = mnemonic_find_interned(a, name)) {
        a.token.ptr = e;
        return;
    }
    if (const DirectiveEntry* d = directive_find_interned(a, name)) {
        setPointer(a, TOK_DIRECTIVE, d);
        return;
    }
    if (a.state.macro_expanding) {
        if (AsmSymbol* m = asm_symbol_lookup(a, NS_MACRO, name)) {
            setPointer(a, TOK_MACRO, m);
            return;
        }
    }
    if (cond_branch_false(a)) {
        setToken(a, TOK_ERROR);
        a.token.value = uint32_t(-1);
    } else {
        setError(a, ERR_UNKNOWN_MNEMONIC);
    }
}

// Register, condition, built-in function or processor keyword.
bool keywordLookup(Assembler& a, const char* name, bool blankFollowed) {
    OperandWordRows rows = operand_word_find_interned(a, name);
    auto tryRegister = [&]() -> bool {
        if (!blankFollowed && cur(a) == '\'') {
            std::string quoted = std::string(name) + "'";
            if (const RegisterEntry* r = register_find(a, quoted.c_str())) {
                advance(a);
                setPointer(a, TOK_REGISTER, r);
                return true;
            }
        }
        if (rows.reg) {
            setPointer(a, TOK_REGISTER, rows.reg);
            return true;
        }
        return false;
    };
    auto tryCondition = [&]() -> bool {
        if (rows.condition) {
            setPointer(a, TOK_CONDITION, rows.condition);
            return true;
        }
        return false;
    };
    if (opt(a, OPT_CONDITIONS_FIRST)) {
        if (tryCondition() || tryRegister()) return true;
    } else {
        if (tryRegister() || tryCondition()) return true;
    }
    int code = keyword_code_find(a, name);
    if (code != 256) {
        setToken(a, code);
        return true;
    }
    return false;
}

// An identifier at the cursor (first character already known to start one).
// Returns true when a substitution text was entered (scan again).
bool scanIdentifier(Assembler& a, NameText&& name) {
    collectName(a, name);
    int code = (name.size && name.text[name.size - 1] == '?') ? TOK_LOCAL_LABEL : TOK_LABEL;
    if (name.text[0] == '$') code = TOK_LOCAL_LABEL;
    bool blankFollowed = false;
    while (isBlank(cur(a))) {
        advance(a);
        blankFollowed = true;
    }
    if (compat(a) && name.is('.')) {
        setToken(a, TOK_DOLLAR);
        a.scanner.mode = SCAN_OPERANDS;
        return false;
    }
    int state = a.scanner.mode;
    if (state == SCAN_LINE_START || (state == SCAN_INSTRUCTION && cur(a) == ':')) {
        bool colon = false;
        if (cur(a) == ':') {
            colon = true;
            advance(a);
            if (compat(a) && cur(a) == ':') {
                advance(a);
                code = TOK_LABEL_PUBLIC;
            }
        }
        const char* interned = name.intern();
        if (const MacroFormal* f = formalText(a, interned)) {
            if (state == SCAN_INSTRUCTION && colon) {
                std::string withColon = std::string(f->text) + ":";
                return substitute(a, intern_name(withColon));
            }
            return substitute(a, f->text);
        }
        setPointer(a, code, interned);
        a.scanner.mode = SCAN_INSTRUCTION;
        return false;
    }
    if (state == SCAN_INSTRUCTION) {
        if (!blankFollowed && cur(a) == '.') {
            collectName(a, name, true);
            while (isBlank(cur(a))) advance(a);
        }
        a.scanner.mode = SCAN_OPERANDS;
        instructionLookup(a, name.intern());
        return false;
    }
    // Operands.
    if (compat(a) && code == TOK_LABEL && !blankFollowed && cur(a) == '#' && next1(a) == '#') {
        advance(a);
        advance(a);
        code = TOK_LABEL_PUBLIC;
    }
    const char* interned = name.intern();
    if (!a.scan.member_access && !a.scan.no_lookup && keywordLookup(a, interned, blankFollowed)) return false;
    return identifierLookup(a, code + 1, interned);
}

// '$' and what follows it.
bool scanDollar(Assembler& a) {
    const char* dollar = a.scanner.cursor;
    advance(a);
    size_t length = 0;
    while (nameChar(a, cur(a), false) && (!compat(a) || cur(a) != '.')) {
        ++length;
        advance(a);
    }
    if (length == 0) {
        setToken(a, TOK_DOLLAR);
        if (a.scanner.mode < SCAN_OPERANDS) a.scanner.mode = SCAN_OPERANDS;
        return false;
    }
    // The '$' and the rest (cut at kNameMax) are one span of the text.
    NameText name(dollar, 1 + std::min(length, kNameMax));
    if (name.size == 2 && name.text[1] == '$') {
        if (cur(a) == ':') advance(a);
        setPointer(a, TOK_TEMP_LABEL, intern_name("$$"));
        a.scanner.mode = SCAN_INSTRUCTION;
        return false;
    }
    if (name.size == 2 && (ascii_upper(name.text[1]) == 'F' || ascii_upper(name.text[1]) == 'B')) {
        a.scanner.mode = SCAN_OPERANDS;
        while (isBlank(cur(a))) advance(a);
        return identifierLookup(a, TOK_TEMP_REF, name.intern());
    }
    return scanIdentifier(a, std::move(name));
}

// Punctuation and operators, with the one-character look-ahead.
void scanOperator(Assembler& a, unsigned char c) {
    advance(a);
    unsigned char n = cur(a);
    auto two = [&](int code) {
        advance(a);
        setToken(a, code);
    };
    switch (c) {
    case '<':
        if (n == '=') return two(TOK_LE);
        if (n == '<') return two(TOK_SHL);
        break;
    case '>':
        if (n == '=') return two(TOK_GE);
        if (n == '>') return two(TOK_SHR);
        break;
    case '=':
        if (n == '=') return two(TOK_EQEQ);
        if (compat(a) && a.scanner.mode == SCAN_INSTRUCTION) {
            if (const DirectiveEntry* d = directive_find(".equ")) {
                setPointer(a, TOK_DIRECTIVE, d);
                return;
            }
        }
        break;
    case '!':
        if (n == '=') return two(TOK_NE);
        break;
    case '@':
        if (n == '@') return two(TOK_ATAT);
        break;
    case '&':
        if (n == '&') return two(TOK_ANDAND);
        break;
    case '*':
        if (n == '*') return two(TOK_POWER);
        break;
    case '|':
        if (n == '|') return two(TOK_OROR);
        break;
    case '^':
        if (n == '$' || n == '&') return two(TOK_AMP);
        if (n == '<') return two(TOK_SHL);
        if (n == '>') return two(TOK_SHR);
        if (n == '^') return two(TOK_XORXOR);
        if (n == '|') return two(TOK_BAR);
        if (compat(a) && isLetter(n)) {
            static constexpr CodeRow kCaretWords[] = {
                {"C", TOK_TILDE}, {"HB", TOK_HIGH}, {"HW", TOK_HIGH16}, {"LB", TOK_LOW}, {"LW", TOK_LOW16}, {"MOD", TOK_PERCENT},
            };
            const char* save = a.scanner.cursor;
            std::string word;
            while (isLetter(static_cast<unsigned char>(*a.scanner.cursor)) && word.size() < 8)
                word.push_back(*a.scanner.cursor++);
            int code = table_search_code(word.c_str(), kCaretWords, std::size(kCaretWords));
            if (code != 256) {
                setToken(a, code);
                return;
            }
            a.scanner.cursor = save;
        }
        break;
    default: break;
    }
    setToken(a, char_class(c));
}

}  // namespace

uint32_t identifier_name_space(int code) {
    switch (code) {
    case TOK_IDENT_PUBLIC: return NS_PUBLIC;
    case TOK_LOCAL_IDENT: return NS_LOCAL;
    case TOK_TEMP_REF: return NS_TEMPORARY;
    default: return NS_ORDINARY;
    }
}

int char_class(unsigned char c) { return kCharClasses[c]; }

void scanner_start_line(Assembler& a, const char* line) {
    a.scanner.line_start = a.scanner.cursor = line;
    a.scanner.substitution_depth = 0;
    a.scanner.mode = SCAN_LINE_START;
}

int scanner_mode(Assembler& a) { return a.scanner.mode; }
void scanner_set_mode(Assembler& a, int mode) { a.scanner.mode = mode; }

int scanner_push(Assembler& a, const char* text) {
    if (a.scanner.substitution_depth >= kSubstitutionDepth) return ERR_SCANNER_OVERFLOW;
    a.scanner.substitution[a.scanner.substitution_depth++] = a.scanner.cursor;
    a.scanner.cursor = text;
    return 0;
}

int scanner_pop(Assembler& a) {
    if (a.scanner.substitution_depth == 0) return ERR_SCANNER_OVERFLOW;
    a.scanner.cursor = a.scanner.substitution[--a.scanner.substitution_depth];
    return 0;
}

void scanner_open_block_comment(Assembler& a, int delimiter) {
    a.scanner.comment_delimiter = delimiter;
    a.options |= OPT_BLOCK_COMMENT;
}

int scanner_comment_delimiter(Assembler& a) { return a.scanner.comment_delimiter; }

int scanner_peek_class(Assembler& a) {
    popFinishedTexts(a);
    return char_class(cur(a));
}

void asm_scan_token(Assembler& a) {
    for (;;) {
        popFinishedTexts(a);
        while (isBlank(cur(a))) {
            advance(a);
            if (a.scanner.mode == SCAN_LINE_START) a.scanner.mode = SCAN_INSTRUCTION;
            popFinishedTexts(a);
        }
        unsigned char c = cur(a);
        if (c == 0) refuse(a);
        int cls = char_class(c);
        // Names first, the most frequent tokens: no other case below starts
        // with a character of their class.
        if (cls == TOK_IDSTART) {
            advance(a);
            if (scanIdentifier(a, NameText(a.scanner.cursor - 1, 1))) continue;
            return;
        }
        if (cls == TOK_EOL) {
            setToken(a, TOK_EOL);
            return;
        }
        bool column1 = (a.scanner.cursor == a.scanner.line_start && a.scanner.substitution_depth == 0);
        if (c == ';' || (c == '*' && column1) || (c == '/' && compat(a) && next1(a) == '/')) {
            skipToLineEnd(a);
            setToken(a, TOK_EOL);
            return;
        }
        if (c == '"' || (c == '\'' && compat(a))) {
            scanString(a, c);
            a.scanner.mode = SCAN_OPERANDS;
            return;
        }
        if (c == '\'') {
            scanCharacterConstant(a);
            a.scanner.mode = SCAN_OPERANDS;
            return;
        }
        if (cls == TOK_DIGIT) {
            scanNumber(a);
            a.scanner.mode = SCAN_OPERANDS;
            return;
        }
        if (c == '.' && (a.scan.member_access || a.scan.after_symbol)) {
            advance(a);
            setToken(a, TOK_DOT);
            return;
        }
        if (c == '$') {
            if (scanDollar(a)) continue;
            if (a.token.code == TOK_ERROR) return;
            return;
        }
        if (c == '.') {
            advance(a);
            if (scanIdentifier(a, NameText(a.scanner.cursor - 1, 1))) continue;
            return;
        }
        if (cls == TOK_INVALID) refuse(a);
        scanOperator(a, c);
        if (a.scanner.mode < SCAN_OPERANDS) a.scanner.mode = SCAN_OPERANDS;
        return;
    }
}

int scan_constant_items(Assembler& a, uint32_t largest, uint32_t* values, int room) {
    if (a.scanner.substitution_depth != 0 || a.scanner.mode != SCAN_OPERANDS || compat(a)) return 0;
    AsmToken saved = a.token;
    const char* p = a.scanner.cursor;
    const char* end = p;  // after the last item taken
    int count = 0;
    auto kind = [](char c) { return kItemBytes[static_cast<unsigned char>(c)]; };
    auto digit = [](char c) { return uint32_t(static_cast<unsigned char>(c)) - '0'; };
    while (count < room) {
        // The common shape of a table first: numbers of one to three
        // digits, each right before its comma.
        for (uint32_t value; (value = digit(*p)) <= 9;) {
            const char* q = p + 1;
            if (uint32_t d = digit(*q); d <= 9) {
                value = value * 10 + d;
                ++q;
                if ((d = digit(*q)) <= 9) {
                    value = value * 10 + d;
                    ++q;
                }
            }
            if (*q != ',' || value > largest || count == room) break;
            values[count++] = value;
            end = q;
            p = q + 1;
        }
        if (count == room) break;
        while (kind(*p) == ITEM_BLANK) ++p;
        // Up to nine decimal digits that the item ends after are the decimal
        // number scanNumber would make of them. Other numbers (a radix
        // letter, more digits, a point) and character constants go through
        // the scanner, and the run goes on after them.
        const char* digits = p;
        uint32_t value = uint32_t(*p) - '0';
        bool plain = value <= 9;
        if (plain) {
            for (uint32_t digit; (digit = uint32_t(*++p) - '0') <= 9;) {
                if (p - digits == 9) break;
                value = value * 10 + digit;
            }
        }
        int after = kind(*p);
        if (!plain && *p == '\'') {
            // A character constant of one plain character, as
            // scanCharacterConstant reads it; any other goes through it.
            const auto c = static_cast<unsigned char>(p[1]);
            if (c != '\'' && c != '\\' && c != '\n' && c != 0 && char_class(c) != TOK_INVALID && p[2] == '\'') {
                value = c;
                p += 3;
                after = kind(*p);
                plain = true;
            }
        } else if (plain && (after == ITEM_DIGIT || after == ITEM_NUMBER_GOES_ON)) {
            // Most other numbers of a table: hexadecimal ones (this runs
            // without -P only).
            if (const char* numberEnd = plainNumber(digits, [] { return false; }, value)) {
                p = numberEnd;
                after = kind(*p);
            } else {
                plain = false;
            }
        }
        if (!plain) {
            a.scanner.cursor = p = digits;
            unsigned char c = cur(a);
            if (isDigit(c)) scanNumber(a);
            else if (c == '\'') scanCharacterConstant(a);
            else break;
            if (a.token.code != TOK_INTEGER) break;
            value = a.token.value;
            p = a.scanner.cursor;
            after = kind(*p);
        }
        if (value > largest) break;
        while (after == ITEM_BLANK) after = kind(*++p);
        if (after != ITEM_COMMA && after != ITEM_END) break;
        values[count++] = value;
        end = p;
        if (after != ITEM_COMMA) break;
        ++p;
    }
    a.scanner.cursor = end;
    a.token = saved;
    return count;
}

void scan_comment_token(Assembler& a) {
    popFinishedTexts(a);
    if (opt(a, OPT_BLOCK_COMMENT)) {
        while (cur(a) != '\n' && cur(a) != 0) {
            if (int(cur(a)) == a.scanner.comment_delimiter) {
                a.options &= ~OPT_BLOCK_COMMENT;
                break;
            }
            advance(a);
        }
        skipToLineEnd(a);
        setToken(a, TOK_EOL);
        return;
    }
    while (isBlank(cur(a))) advance(a);
    unsigned char c = cur(a);
    if (c == '\n' || c == 0) {
        setToken(a, TOK_EOL);
        return;
    }
    a.scanner.comment_delimiter = c;
    advance(a);
    while (cur(a) != '\n' && cur(a) != 0) {
        if (cur(a) == c) {
            skipToLineEnd(a);
            setToken(a, TOK_EOL);
            return;
        }
        advance(a);
    }
    setToken(a, TOK_COMMENT_OPEN);
}

void scan_raw_token(Assembler& a, int mode) {
    popFinishedTexts(a);
    while (isBlank(cur(a))) {
        advance(a);
        popFinishedTexts(a);
    }
    unsigned char c = cur(a);
    if (c == 0) refuse(a);
    if (c == '\n') {
        setToken(a, TOK_EOL);
        return;
    }
    if (c == ';') {
        skipToLineEnd(a);
        setToken(a, TOK_EOL);
        return;
    }
    if (c == ',') {
        advance(a);
        setToken(a, TOK_COMMA);
        return;
    }
    std::string text;
    auto add = [&](unsigned char ch) {
        checkByte(a, ch);
        if (text.size() < kStringMax) text.push_back(char(ch));
    };
    bool done = false;
    while (!done) {
        c = cur(a);
        if (c == '\n' || c == 0 || isBlank(c) || c == ',') break;
        if (c == '"') {
            add(c);
            advance(a);
            while (cur(a) != '\n' && cur(a) != 0) {
                unsigned char q = cur(a);
                if (q == '\\' && next1(a) == '"') {
                    add(q);
                    advance(a);
                    add('"');
                    advance(a);
                    continue;
                }
                add(q);
                advance(a);
                if (q == '"') break;
            }
            continue;
        }
        if (c == '<' || c == '{') {
            unsigned char open = c, close = (c == '<') ? '>' : '}';
            int depth = 1;
            advance(a);
            while (cur(a) != '\n' && cur(a) != 0) {
                unsigned char q = cur(a);
                if (q == '\\' && next1(a) == close) {
                    advance(a);
                    add(close);
                    advance(a);
                    continue;
                }
                if (q == ',' && !compat(a)) {
                    done = true;
                    break;
                }
                if (q == open) ++depth;
                if (q == close && --depth == 0) {
                    advance(a);
                    break;
                }
                add(q);
                advance(a);
            }
            continue;
        }
        add(c);
        advance(a);
    }
    if (mode == SCAN_RAW_STRING && text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    const char* interned = intern_name(text);
    if (const MacroFormal* f = formalText(a, interned)) interned = f->text;
    setPointer(a, TOK_STRING, interned);
}

void scan_percent_number(Assembler& a) {
    popFinishedTexts(a);
    unsigned char c = cur(a);
    if (isHexDigit(c)) {
        scanPrefixedNumber(a, 16);
        return;
    }
    if (compat(a) && c == '(' && (next1(a) == '2' || next1(a) == '8') && a.scanner.cursor[2] == ')') {
        int radix = next1(a) - '0';
        a.scanner.cursor += 3;
        scanPrefixedNumber(a, radix);
        return;
    }
    setToken(a, TOK_PERCENT);
}

}  // namespace tarnasm

// The pass-1 scanner: names, numbers, strings, character constants,
// operators, comments and raw texts.
#include "tarnasm/scanner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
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

constexpr int kSubstitutionDepth = 16;
constexpr size_t kNameMax = 665;    // longer identifiers are cut
constexpr size_t kStringMax = 665;  // longer strings are error 6

const char* g_lineStart = nullptr;
const char* g_cursor = nullptr;
const char* g_substitution[kSubstitutionDepth];
int g_substitutionDepth = 0;
int g_mode = SCAN_LINE_START;
int g_commentDelimiter = -1;

// The byte at the cursor. A substitution text ends with a zero byte, which
// ends the token being read there; the text it interrupted is taken back
// only when the next token starts (popFinishedTexts), so that a text naming
// another substitution symbol nests one level deeper.
unsigned char cur() { return static_cast<unsigned char>(*g_cursor); }
bool atTextEnd() { return *g_cursor == 0 && g_substitutionDepth > 0; }
void popFinishedTexts() {
    while (*g_cursor == 0 && g_substitutionDepth > 0) g_cursor = g_substitution[--g_substitutionDepth];
}
// The byte after the cursor within the same text (0 at its end).
unsigned char next1() { return *g_cursor ? static_cast<unsigned char>(g_cursor[1]) : 0; }
void advance() { ++g_cursor; }
bool compat() { return opt(OPT_COMPAT); }

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHexDigit(unsigned char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
int hexValue(unsigned char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Moves the cursor to the line feed that ends the statement, leaving every
// substitution text.
void skipToLineEnd() {
    g_substitutionDepth = 0;
    // The line always holds its line feed within its buffer; a zero byte
    // before it must not end the search.
    const void* lf = std::memchr(g_lineStart, '\n', kLineMax + 1);
    g_cursor = lf ? static_cast<const char*>(lf) : g_lineStart + std::strlen(g_lineStart);
}

[[noreturn]] void refuse() { asm_report_fatal(FATAL_NON_ASCII); }

// A byte inside a string, character constant or raw text must be one the
// scanner accepts.
void checkByte(unsigned char c) {
    if (c == 0 || char_class(c) == TOK_INVALID) refuse();
}

void setToken(int code) {
    g_token.code = static_cast<int16_t>(code);
    g_token.value = 0;
    g_token.modifier = 0;
    g_token.ptr = nullptr;
}
void setError(int number) {
    setToken(TOK_ERROR);
    g_token.value = static_cast<uint32_t>(number);
}
void setNumber(uint32_t value) {
    setToken(TOK_INTEGER);
    g_token.value = value;
}
void setPointer(int code, const void* p) {
    setToken(code);
    g_token.ptr = p;
}

// ---- escapes, strings and character constants ----

// After a backslash: the value of the escape sequence, or -1 with `error`
// set (59) when it is invalid.
int scanEscape(int& error) {
    unsigned char c = cur();
    if (c == 0 && !atTextEnd()) refuse();
    if (c == '\n' || c == 0) {
        error = ERR_BAD_ESCAPE;
        return -1;
    }
    advance();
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
        for (int i = 1; i < 3 && cur() >= '0' && cur() <= '7'; ++i) {
            value = value * 8 + (cur() - '0');
            advance();
        }
    } else if (c == 'd' || c == 'D' || c == 'x' || c == 'X') {
        bool hex = (c == 'x' || c == 'X');
        int digits = 0;
        while (hex ? isHexDigit(cur()) : isDigit(cur())) {
            if (value <= 0xFFFF) value = value * (hex ? 16 : 10) + hexValue(cur());
            advance();
            ++digits;
        }
        if (digits == 0) {
            error = ERR_BAD_ESCAPE;
            return -1;
        }
    } else {
        checkByte(c);
        return c;
    }
    if (value > 255) {
        error = ERR_BAD_ESCAPE;
        return -1;
    }
    return value;
}

// A string up to the closing `quote`; two quotes in a row stand for one.
void scanString(unsigned char quote) {
    advance();
    std::string text;
    int error = 0;
    for (;;) {
        unsigned char c = cur();
        if (c == 0 && !atTextEnd()) refuse();
        if (c == '\n' || c == 0) {
            if (!error) error = quote == '"' ? ERR_EXPECTED_DQUOTE : ERR_EXPECTED_SQUOTE;
            setError(error);
            return;
        }
        if (c == quote) {
            advance();
            if (cur() != quote) break;
        } else if (c == '\\' && !g_scan.no_escapes) {
            advance();
            int e = 0;
            int v = scanEscape(e);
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
            checkByte(c);
        }
        advance();
        if (text.size() < kStringMax + 1) text.push_back(char(c));
    }
    if (!error && text.size() > kStringMax) error = ERR_TOKEN_TOO_LONG;
    if (error) {
        setError(error);
        return;
    }
    if (quote == '\'' && text.size() == 1) {
        setNumber(static_cast<unsigned char>(text[0]));
        return;
    }
    setPointer(TOK_STRING, intern_name(text));
}

// 'c' or '\e': the character's code.
void scanCharacterConstant() {
    advance();
    unsigned char c = cur();
    if (c == '\n' || atTextEnd()) {
        setError(ERR_EXPECTED_SQUOTE);
        return;
    }
    if (c == '\'') {
        advance();
        setError(ERR_EXPECTED_SQUOTE);
        return;
    }
    int value;
    if (c == '\\') {
        advance();
        int e = 0;
        value = scanEscape(e);
        if (e) {
            if (cur() == '\'') advance();
            setError(e);
            return;
        }
    } else {
        checkByte(c);
        advance();
        value = c;
    }
    if (cur() != '\'') {
        setError(ERR_EXPECTED_SQUOTE);
        return;
    }
    advance();
    setNumber(static_cast<uint32_t>(value));
}

// ---- numbers ----

// Accumulates digits of `radix`; false on 32-bit overflow.
bool digitsValue(const std::string& digits, int radix, uint32_t& out) {
    uint64_t v = 0;
    for (char ch : digits) {
        v = v * uint64_t(radix) + uint64_t(hexValue(static_cast<unsigned char>(ch)));
        if (v > 0xFFFFFFFFull) return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

void scanNumber() {
    std::string digits;
    int radix = 2;           // smallest radix the digits allow
    bool hexLetter = false;  // a letter that requires radix 16
    bool binaryCandidate = false;
    enum { NoSuffix, SuffixH, SuffixO, SuffixD } suffix = NoSuffix;
    bool radixConflict = false;
    for (;;) {
        unsigned char c = cur();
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
            if (compat() && !hexLetter && !binaryCandidate) {
                advance();
                suffix = SuffixD;
                break;
            }
            binaryCandidate = false;
            hexLetter = true;
        } else if (u == 'H') {
            if (binaryCandidate) binaryCandidate = false, hexLetter = true;
            advance();
            suffix = SuffixH;
            break;
        } else if (u == 'O') {
            if (binaryCandidate) binaryCandidate = false, hexLetter = true;
            advance();
            suffix = SuffixO;
            radixConflict = hexLetter || radix > 8;
            break;
        } else {
            break;
        }
        digits.push_back(char(c));
        advance();
    }
    if (radixConflict) {
        setError(ERR_BAD_RADIX);
        return;
    }
    uint32_t value = 0;
    bool ok;
    if (binaryCandidate) {
        digits.pop_back();
        ok = digitsValue(digits, 2, value);
    } else if (suffix == SuffixO) {
        ok = digitsValue(digits, 8, value);
    } else if (hexLetter || suffix == SuffixH) {
        ok = digitsValue(digits, 16, value);
    } else if (suffix == NoSuffix && cur() == '.') {
        std::string text = digits;
        text.push_back('.');
        advance();
        while (isDigit(cur())) {
            text.push_back(char(cur()));
            advance();
        }
        if ((cur() == 'e' || cur() == 'E') &&
            (isDigit(next1()) || ((next1() == '+' || next1() == '-') && isDigit(static_cast<unsigned char>(g_cursor[2]))))) {
            text.push_back('e');
            advance();
            if (cur() == '+' || cur() == '-') {
                text.push_back(char(cur()));
                advance();
            }
            while (isDigit(cur())) {
                text.push_back(char(cur()));
                advance();
            }
        }
        errno = 0;
        double d = std::strtod(text.c_str(), nullptr);
        if (std::isinf(d)) {
            setError(ERR_FLOAT_OVERFLOW);
            return;
        }
        setToken(TOK_FLOAT);
        g_token.set_real(d);
        return;
    } else {
        ok = digitsValue(digits, 10, value);
    }
    if (!ok) {
        setError(ERR_INT_OVERFLOW);
        return;
    }
    setNumber(value);
}

// Digits of `radix` after a radix prefix; error 85 when a digit follows a
// value above 0FFFFFFFH.
void scanPrefixedNumber(int radix) {
    uint32_t value = 0;
    bool overflow = false;
    for (;;) {
        unsigned char c = cur();
        bool digit = radix == 16 ? isHexDigit(c) : (isDigit(c) && c - '0' < radix);
        if (!digit) break;
        if (value > 0x0FFFFFFFu) overflow = true;
        value = value * uint32_t(radix) + uint32_t(hexValue(c));
        advance();
    }
    if (overflow) setError(ERR_INT_OVERFLOW);
    else setNumber(value);
}

// ---- names ----

bool nameChar(unsigned char c, bool withDot) {
    if (isLetter(c) || isDigit(c) || c == '?' || c == '_' || c == '$') return true;
    if (compat()) return c == '.';
    return c == '#' || (withDot && c == '.');
}

// Collects name characters at the cursor into `name` (cut at kNameMax).
void collectName(std::string& name, bool withDot = false) {
    while (nameChar(cur(), withDot)) {
        if (name.size() < kNameMax) name.push_back(char(cur()));
        advance();
    }
}

// Enters a substitution text; false (with the error token set) when the
// stack is full.
bool substitute(const char* text) {
    if (scanner_push(text) != 0) {
        setError(ERR_SCANNER_OVERFLOW);
        return false;
    }
    return true;
}

const MacroFormal* formalText(const char* name) {
    if (!g_state.macro_expanding || g_scan.no_substitution) return nullptr;
    const MacroFormal* f = macro_find_formal(name);
    return (f && f->kind == MACRO_VALUE_TEXT) ? f : nullptr;
}

// The identifier lookup of an operand name: substitution, unresolved names,
// or a symbol. Returns true when a substitution text was entered.
bool identifierLookup(int code, const char* name) {
    if (g_state.macro_expanding && !g_scan.no_substitution) {
        if (const MacroFormal* f = macro_find_formal(name)) {
            if (f->kind == MACRO_VALUE_TEXT) return substitute(f->text);
            // A parameter with a number or no value is read as a value by the
            // expression; a local name goes on to its macro-local copy.
            if (!(f->flags & MACRO_FORMAL_LOCAL)) {
                setPointer(code, name);
                return false;
            }
        } else if (code == TOK_LOCAL_IDENT) {
            setPointer(code, name);
            return false;
        }
    }
    if (g_scan.no_lookup) {
        setPointer(code, name);
        return false;
    }
    AsmSymbol* s = asm_symbol_reference(identifier_name_space(code), name);
    if ((s->flags & SYM_SUBSTITUTION) && s->type == TYPE_STRING && s->value.text) return substitute(s->value.text);
    setPointer(TOK_SYMBOL, s);
    return false;
}

// A name in the instruction position: macro, mnemonic or directive.
void instructionLookup(const char* name) {
    if (!g_state.macro_expanding) {
        if (AsmSymbol* m = asm_symbol_lookup(NS_MACRO, name)) {
            setPointer(TOK_MACRO, m);
            return;
        }
    }
    setToken(TOK_MNEMONIC);
    if (MnemonicEntry* e = mnemonic_find(name)) {
        g_token.ptr = e;
        return;
    }
    if (DirectiveEntry* d = directive_find(name)) {
        setPointer(TOK_DIRECTIVE, d);
        return;
    }
    if (g_state.macro_expanding) {
        if (AsmSymbol* m = asm_symbol_lookup(NS_MACRO, name)) {
            setPointer(TOK_MACRO, m);
            return;
        }
    }
    if (cond_branch_false()) {
        setToken(TOK_ERROR);
        g_token.value = uint32_t(-1);
    } else {
        setError(ERR_UNKNOWN_MNEMONIC);
    }
}

// Register, condition, built-in function or processor keyword.
bool keywordLookup(const char* name, bool blankFollowed) {
    auto tryRegister = [&]() -> bool {
        if (!blankFollowed && cur() == '\'') {
            std::string quoted = std::string(name) + "'";
            if (const RegisterEntry* r = register_find(quoted.c_str())) {
                advance();
                setPointer(TOK_REGISTER, r);
                return true;
            }
        }
        if (const RegisterEntry* r = register_find(name)) {
            setPointer(TOK_REGISTER, r);
            return true;
        }
        return false;
    };
    auto tryCondition = [&]() -> bool {
        if (const ConditionEntry* c = condition_find(name)) {
            setPointer(TOK_CONDITION, c);
            return true;
        }
        return false;
    };
    if (opt(OPT_CONDITIONS_FIRST)) {
        if (tryCondition() || tryRegister()) return true;
    } else {
        if (tryRegister() || tryCondition()) return true;
    }
    int code = keyword_code_find(name);
    if (code != 256) {
        setToken(code);
        return true;
    }
    return false;
}

// An identifier at the cursor (first character already known to start one).
// Returns true when a substitution text was entered (scan again).
bool scanIdentifier(std::string name) {
    collectName(name);
    int code = (!name.empty() && name.back() == '?') ? TOK_LOCAL_LABEL : TOK_LABEL;
    if (name[0] == '$') code = TOK_LOCAL_LABEL;
    bool blankFollowed = false;
    while (isBlank(cur())) {
        advance();
        blankFollowed = true;
    }
    if (compat() && name == ".") {
        setToken(TOK_DOLLAR);
        g_mode = SCAN_OPERANDS;
        return false;
    }
    int state = g_mode;
    if (state == SCAN_LINE_START || (state == SCAN_INSTRUCTION && cur() == ':')) {
        bool colon = false;
        if (cur() == ':') {
            colon = true;
            advance();
            if (compat() && cur() == ':') {
                advance();
                code = TOK_LABEL_PUBLIC;
            }
        }
        const char* interned = intern_name(name);
        if (const MacroFormal* f = formalText(interned)) {
            if (state == SCAN_INSTRUCTION && colon) {
                std::string withColon = std::string(f->text) + ":";
                return substitute(intern_name(withColon));
            }
            return substitute(f->text);
        }
        setPointer(code, interned);
        g_mode = SCAN_INSTRUCTION;
        return false;
    }
    if (state == SCAN_INSTRUCTION) {
        if (!blankFollowed && cur() == '.') {
            collectName(name, true);
            while (isBlank(cur())) advance();
        }
        g_mode = SCAN_OPERANDS;
        instructionLookup(intern_name(name));
        return false;
    }
    // Operands.
    if (compat() && code == TOK_LABEL && !blankFollowed && cur() == '#' && next1() == '#') {
        advance();
        advance();
        code = TOK_LABEL_PUBLIC;
    }
    const char* interned = intern_name(name);
    if (!g_scan.member_access && !g_scan.no_lookup && keywordLookup(interned, blankFollowed)) return false;
    return identifierLookup(code + 1, interned);
}

// '$' and what follows it.
bool scanDollar() {
    advance();
    std::string rest;
    while (nameChar(cur(), false) && (!compat() || cur() != '.')) {
        if (rest.size() < kNameMax) rest.push_back(char(cur()));
        advance();
    }
    if (rest.empty()) {
        setToken(TOK_DOLLAR);
        if (g_mode < SCAN_OPERANDS) g_mode = SCAN_OPERANDS;
        return false;
    }
    if (rest == "$") {
        if (cur() == ':') advance();
        setPointer(TOK_TEMP_LABEL, intern_name("$$"));
        g_mode = SCAN_INSTRUCTION;
        return false;
    }
    if (rest.size() == 1 && (ascii_upper(rest[0]) == 'F' || ascii_upper(rest[0]) == 'B')) {
        g_mode = SCAN_OPERANDS;
        while (isBlank(cur())) advance();
        return identifierLookup(TOK_TEMP_REF, intern_name("$" + rest));
    }
    return scanIdentifier("$" + rest);
}

// Punctuation and operators, with the one-character look-ahead.
void scanOperator(unsigned char c) {
    advance();
    unsigned char n = cur();
    auto two = [&](int code) {
        advance();
        setToken(code);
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
        if (compat() && g_mode == SCAN_INSTRUCTION) {
            if (DirectiveEntry* d = directive_find(".equ")) {
                setPointer(TOK_DIRECTIVE, d);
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
        if (compat() && isLetter(n)) {
            static constexpr CodeRow kCaretWords[] = {
                {"C", TOK_TILDE}, {"HB", TOK_HIGH}, {"HW", TOK_HIGH16}, {"LB", TOK_LOW}, {"LW", TOK_LOW16}, {"MOD", TOK_PERCENT},
            };
            const char* save = g_cursor;
            std::string word;
            while (isLetter(static_cast<unsigned char>(*g_cursor)) && word.size() < 8) word.push_back(*g_cursor++);
            int code = table_search_code(word.c_str(), kCaretWords, std::size(kCaretWords));
            if (code != 256) {
                setToken(code);
                return;
            }
            g_cursor = save;
        }
        break;
    default: break;
    }
    setToken(char_class(c));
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

int char_class(unsigned char c) {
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

void scanner_reset() {
    static const char kEmpty[] = "\n";
    g_lineStart = g_cursor = kEmpty;
    g_substitutionDepth = 0;
    g_mode = SCAN_LINE_START;
    g_commentDelimiter = -1;
}

void scanner_start_line(const char* line) {
    g_lineStart = g_cursor = line;
    g_substitutionDepth = 0;
    g_mode = SCAN_LINE_START;
}

int scanner_mode() { return g_mode; }
void scanner_set_mode(int mode) { g_mode = mode; }

int scanner_push(const char* text) {
    if (g_substitutionDepth >= kSubstitutionDepth) return ERR_SCANNER_OVERFLOW;
    g_substitution[g_substitutionDepth++] = g_cursor;
    g_cursor = text;
    return 0;
}

int scanner_pop() {
    if (g_substitutionDepth == 0) return ERR_SCANNER_OVERFLOW;
    g_cursor = g_substitution[--g_substitutionDepth];
    return 0;
}

void scanner_open_block_comment(int delimiter) {
    g_commentDelimiter = delimiter;
    g_options |= OPT_BLOCK_COMMENT;
}

int scanner_comment_delimiter() { return g_commentDelimiter; }

int scanner_peek_class() {
    popFinishedTexts();
    return char_class(cur());
}

void asm_scan_token() {
    for (;;) {
        popFinishedTexts();
        while (isBlank(cur())) {
            advance();
            if (g_mode == SCAN_LINE_START) g_mode = SCAN_INSTRUCTION;
            popFinishedTexts();
        }
        unsigned char c = cur();
        if (c == 0) refuse();
        bool column1 = (g_cursor == g_lineStart && g_substitutionDepth == 0);
        int cls = char_class(c);
        if (cls == TOK_EOL) {
            setToken(TOK_EOL);
            return;
        }
        if (c == ';' || (c == '*' && column1) || (c == '/' && compat() && next1() == '/')) {
            skipToLineEnd();
            setToken(TOK_EOL);
            return;
        }
        if (c == '"' || (c == '\'' && compat())) {
            scanString(c);
            g_mode = SCAN_OPERANDS;
            return;
        }
        if (c == '\'') {
            scanCharacterConstant();
            g_mode = SCAN_OPERANDS;
            return;
        }
        if (cls == TOK_DIGIT) {
            scanNumber();
            g_mode = SCAN_OPERANDS;
            return;
        }
        if (c == '.' && (g_scan.member_access || g_scan.after_symbol)) {
            advance();
            setToken(TOK_DOT);
            return;
        }
        if (c == '$') {
            if (scanDollar()) continue;
            if (g_token.code == TOK_ERROR) return;
            return;
        }
        if (cls == TOK_IDSTART || c == '.') {
            advance();
            if (scanIdentifier(std::string(1, char(c)))) continue;
            return;
        }
        if (cls == TOK_INVALID) refuse();
        scanOperator(c);
        if (g_mode < SCAN_OPERANDS) g_mode = SCAN_OPERANDS;
        return;
    }
}

void scan_comment_token() {
    popFinishedTexts();
    if (opt(OPT_BLOCK_COMMENT)) {
        while (cur() != '\n' && cur() != 0) {
            if (int(cur()) == g_commentDelimiter) {
                g_options &= ~OPT_BLOCK_COMMENT;
                break;
            }
            advance();
        }
        skipToLineEnd();
        setToken(TOK_EOL);
        return;
    }
    while (isBlank(cur())) advance();
    unsigned char c = cur();
    if (c == '\n' || c == 0) {
        setToken(TOK_EOL);
        return;
    }
    g_commentDelimiter = c;
    advance();
    while (cur() != '\n' && cur() != 0) {
        if (cur() == c) {
            skipToLineEnd();
            setToken(TOK_EOL);
            return;
        }
        advance();
    }
    setToken(TOK_COMMENT_OPEN);
}

void scan_raw_token(int mode) {
    popFinishedTexts();
    while (isBlank(cur())) {
        advance();
        popFinishedTexts();
    }
    unsigned char c = cur();
    if (c == 0) refuse();
    if (c == '\n') {
        setToken(TOK_EOL);
        return;
    }
    if (c == ';') {
        skipToLineEnd();
        setToken(TOK_EOL);
        return;
    }
    if (c == ',') {
        advance();
        setToken(TOK_COMMA);
        return;
    }
    std::string text;
    auto add = [&](unsigned char ch) {
        checkByte(ch);
        if (text.size() < kStringMax) text.push_back(char(ch));
    };
    bool done = false;
    while (!done) {
        c = cur();
        if (c == '\n' || c == 0 || isBlank(c) || c == ',') break;
        if (c == '"') {
            add(c);
            advance();
            while (cur() != '\n' && cur() != 0) {
                unsigned char q = cur();
                if (q == '\\' && next1() == '"') {
                    add(q);
                    advance();
                    add('"');
                    advance();
                    continue;
                }
                add(q);
                advance();
                if (q == '"') break;
            }
            continue;
        }
        if (c == '<' || c == '{') {
            unsigned char open = c, close = (c == '<') ? '>' : '}';
            int depth = 1;
            advance();
            while (cur() != '\n' && cur() != 0) {
                unsigned char q = cur();
                if (q == '\\' && next1() == close) {
                    advance();
                    add(close);
                    advance();
                    continue;
                }
                if (q == ',' && !compat()) {
                    done = true;
                    break;
                }
                if (q == open) ++depth;
                if (q == close && --depth == 0) {
                    advance();
                    break;
                }
                add(q);
                advance();
            }
            continue;
        }
        add(c);
        advance();
    }
    if (mode == SCAN_RAW_STRING && text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    const char* interned = intern_name(text);
    if (const MacroFormal* f = formalText(interned)) interned = f->text;
    setPointer(TOK_STRING, interned);
}

void scan_percent_number() {
    popFinishedTexts();
    unsigned char c = cur();
    if (isHexDigit(c)) {
        scanPrefixedNumber(16);
        return;
    }
    if (compat() && c == '(' && (next1() == '2' || next1() == '8') && g_cursor[2] == ')') {
        int radix = next1() - '0';
        g_cursor += 3;
        scanPrefixedNumber(radix);
        return;
    }
    setToken(TOK_PERCENT);
}

}  // namespace tarnasm

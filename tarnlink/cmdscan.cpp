// The link command scanner.
#include "tarnlink/cmdscan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tarnlink/commands.h"
#include "tarnlink/linker.h"
#include "tarnlink/report.h"
#include "tarnrt/intern.h"
#include "tarnrt/search.h"

namespace tarnlink {

namespace {

enum CharClass : uint8_t { CC_BAD, CC_SPACE, CC_EOL, CC_NAME, CC_DIGIT, CC_STRING, CC_CHAR };

constexpr auto makeClasses() {
    struct Table {
        CharClass c[128];
    } t{};
    // Characters not listed below stay refused: the backtick and the control characters other than
    // tab, CR and newline.
    for (int i = 0; i < 128; ++i) t.c[i] = CC_BAD;
    t.c[int('\t')] = t.c[int('\r')] = t.c[int(' ')] = CC_SPACE;
    t.c[int('\n')] = CC_EOL;
    for (int i = 'a'; i <= 'z'; ++i) t.c[i] = CC_NAME;
    for (int i = 'A'; i <= 'Z'; ++i) t.c[i] = CC_NAME;
    t.c[int('_')] = t.c[int('.')] = t.c[int('?')] = t.c[int('@')] = CC_NAME;
    for (int i = '0'; i <= '9'; ++i) t.c[i] = CC_DIGIT;
    t.c[int('"')] = CC_STRING;
    for (char ch : std::string_view("()[]{}!<>=#$%&*/+-^|~\\,:;'")) t.c[int(ch)] = CC_CHAR;
    return t;
}
constexpr auto kClasses = makeClasses();

CharClass classOf(char ch) {
    // Plain char may be signed, so a byte above 127 could otherwise become a negative index.
    unsigned char c = static_cast<unsigned char>(ch);
    return c < 128 ? kClasses.c[c] : CC_BAD;
}

constexpr tarnrt::KeywordRow kKeywords[] = {
    {"assign", KW_ASSIGN}, {"bank", KW_BANK},     {"bankarea", KW_BANKAREA}, {"bankvector", KW_BANKVECTOR},
    {"copy", KW_COPY},     {"define", KW_DEFINE}, {"group", KW_GROUP},       {"locate", KW_LOCATE},
    {"noload", KW_NOLOAD}, {"order", KW_ORDER},   {"range", KW_RANGE},
};

// Beyond the stored text this answers a newline, which lets the scanning loops stop without bounds
// checks of their own.
char at(Linker& lk, size_t i) { return i < lk.scan.line.size() ? lk.scan.line[i] : '\n'; }

bool isNameStart(char c, bool first) { return classOf(c) == CC_NAME || (first && c == '\\'); }
// A first token or file name may also hold a backslash, "~" or ":", so C:\obj\a~1.obj is one name.
// Elsewhere ":" ends a name, which lets a range such as a:b split into three tokens.
bool isNameChar(char c, bool first) {
    CharClass k = classOf(c);
    if (k == CC_NAME || k == CC_DIGIT || c == '#' || c == '$') return true;
    return first && (c == '\\' || c == '~' || c == ':');
}

bool isHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    // Setting bit 20h folds upper case to lower case, so F and f both give 15. Only hex digits may
    // be passed in.
    return (c | 0x20) - 'a' + 10;
}

[[noreturn]] void refused(Linker& lk) { lnk_report_fatal(lk, LFATAL_NON_ASCII, lk.scan.source.name); }

void setEol(Linker& lk) {
    lk.token = LnkToken{};
    lk.token.kind = TOK_EOL;
}

void scanName(Linker& lk, bool first, bool keywords) {
    size_t start = lk.scan.pos;
    while (isNameChar(at(lk, lk.scan.pos), first)) ++lk.scan.pos;
    // The position moves past the whole name even when the kept text is cut to kLineMax.
    std::string_view text(lk.scan.line.data() + start, std::min(lk.scan.pos - start, kLineMax));
    lk.token = LnkToken{};
    // Keywords are recognised only as the first token of a command. Later in the line "copy" is an
    // ordinary name, which is how the expression parser finds its copy function.
    if (keywords) {
        std::string word(text);
        if (const tarnrt::KeywordRow* row = tarnrt::keyword_search(word.c_str(), kKeywords, std::size(kKeywords))) {
            lk.token.kind = TOK_KEYWORD;
            lk.token.keyword = row->value;
            lk.token.name = tarnrt::intern_name(text);
            return;
        }
    }
    lk.token.kind = TOK_NAME;
    lk.token.name = tarnrt::intern_name(text);
}

// A double quote starts a string running to the next one; a non-empty
// string is a name. Without a closing quote the string runs to the end of
// the line.
void scanString(Linker& lk) {
    size_t start = ++lk.scan.pos;
    while (at(lk, lk.scan.pos) != '"' && at(lk, lk.scan.pos) != '\n') ++lk.scan.pos;
    size_t end = lk.scan.pos;
    // Only a closing quote is stepped over; the line end stays in place so that the next scan
    // finds it.
    if (at(lk, lk.scan.pos) == '"') ++lk.scan.pos;
    lk.token = LnkToken{};
    // An empty string becomes a quote character token, so a name token from a string is never
    // empty.
    if (end == start) {
        lk.token.kind = TOK_CHAR;
        lk.token.ch = '"';
        return;
    }
    lk.token.kind = TOK_NAME;
    lk.token.name = tarnrt::intern_name(std::string_view(lk.scan.line.data() + start, std::min(end - start, kLineMax)));
}

void scan(Linker& lk, FirstToken* first) {
    while (classOf(at(lk, lk.scan.pos)) == CC_SPACE) ++lk.scan.pos;
    char c = at(lk, lk.scan.pos);
    // The position does not move, so scanning on at the line end or at a comment keeps giving
    // TOK_EOL.
    if (c == '\n' || c == ';') {
        setEol(lk);
        return;
    }
    CharClass k = classOf(c);
    if (k == CC_BAD) refused(lk);
    // Must come before the general character case: a backslash is classed as a character but
    // starts a name in a first token.
    if (isNameStart(c, first != nullptr)) {
        scanName(lk, first != nullptr, first && *first == FirstToken::Command);
        return;
    }
    if (k == CC_STRING) {
        scanString(lk);
        return;
    }
    if (k == CC_DIGIT) {
        lnk_scan_number(lk);
        return;
    }
    lk.token = LnkToken{};
    ++lk.scan.pos;
    if (c == '<' || c == '>') {
        char n = at(lk, lk.scan.pos);
        // Only adjacent characters join: "<<" is one token, "< <" is two.
        if (n == c) {
            lk.token.kind = c == '<' ? TOK_SHL : TOK_SHR;
            ++lk.scan.pos;
            return;
        }
        if (n == '=') {
            lk.token.kind = c == '<' ? TOK_LE : TOK_GE;
            ++lk.scan.pos;
            return;
        }
    }
    lk.token.kind = TOK_CHAR;
    lk.token.ch = c;
}

void intToken(Linker& lk, uint64_t v) {
    lk.token = LnkToken{};
    lk.token.kind = TOK_INT;
    lk.token.value = uint32_t(v);
}

// Reports at once and leaves TOK_ERROR, on which a parser can stop without a second message.
void errorToken(Linker& lk, int number) {
    lnk_report_error(lk, number);
    lk.token = LnkToken{};
    lk.token.kind = TOK_ERROR;
}

// Digits of `text` in `radix`; false on an overflow of 32 unsigned bits.
bool convert(std::string_view text, int radix, uint64_t& v) {
    v = 0;
    for (char c : text) {
        v = v * uint64_t(radix) + uint64_t(digitValue(c));
        // Testing after every digit keeps v below 2^32 before the next multiplication, so the
        // 64-bit value cannot wrap. FFFFFFFF passes; 100000000 in hex fails at its ninth digit.
        if (v > 0xFFFFFFFFu) return false;
    }
    return true;
}

void scanFirst(Linker& lk, FirstToken mode) {
    lk.scan.pos = 0;
    // An expression has no special first token: no keywords, and ":" still separates.
    if (mode == FirstToken::Expression) scan(lk, nullptr);
    else scan(lk, &mode);
}

}  // namespace

int LnkLineReader::get() {
    if (!ahead_.empty()) {
        // Without the cast a byte FFh could come back as -1 and be taken for EOF.
        int c = static_cast<unsigned char>(ahead_[0]);
        ahead_.erase(0, 1);
        return c;
    }
    int c = std::fgetc(file_);
    // fgetc gives EOF for both the end of the file and a read error; failed_ keeps the difference.
    if (c == EOF && std::ferror(file_)) failed_ = true;
    return c;
}

void LnkLineReader::unget(int c) {
    // EOF is not a character; stored, it would come back as a byte of text.
    if (c != EOF) ahead_.insert(0, 1, char(c));
}

// At most kLineMax characters are kept, so that no line, however long, is
// held whole; the rest of a longer line is read past.
bool LnkLineReader::next(std::string& line) {
    line.clear();
    tooLong_ = false;
    // Separates an empty line, returned as a bare newline, from the end of the input. A last line
    // without a line end is still returned.
    bool any = false;
    for (;;) {
        int c = get();
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            // CR LF counts as one line end. A CR on its own stays in the line, where the scanner
            // skips it as white space.
            int d = get();
            if (d == '\n') break;
            unget(d);
        }
        if (line.size() == kLineMax) {
            // Reading goes on to the line end so that the next call starts on a new line. Exactly
            // kLineMax characters still fit.
            tooLong_ = true;
            continue;
        }
        line.push_back(char(c));
    }
    if (!any) return false;
    line.push_back('\n');
    return true;
}

void lnk_scan_set_source(Linker& lk, const LnkScanSource& source) { lk.scan.source = source; }
const LnkScanSource& lnk_scan_source(Linker& lk) { return lk.scan.source; }

bool lnk_read_statement(Linker& lk, const char* text, FirstToken mode) {
    if (text) {
        std::string_view t(text);
        // Only the first line of the text is used; without a newline find gives npos and the
        // minimum is kLineMax.
        t = t.substr(0, std::min(t.find('\n'), kLineMax));
        lk.scan.line.assign(t);
        lk.scan.line.push_back('\n');
    } else if (!lk.scan.source.reader || !lk.scan.source.reader->next(lk.scan.line)) {
        lk.token = LnkToken{};
        return false;
    }
    if (lk.scan.source.lineCounter) ++*lk.scan.source.lineCounter;
    // Read in pieces, a longer line would link what its end names (a
    // comment's last word read as a file): it is refused whole.
    if (!text && lk.scan.source.reader->tooLong()) lnk_command_file_error(lk, LCMD_LINE_TOO_LONG, int(kLineMax));
    scanFirst(lk, mode);
    return true;
}

// Leaves the source and its line counter alone, and the line needs no newline of its own.
void lnk_scan_load(Linker& lk, const std::string& line, FirstToken mode) {
    lk.scan.line = line;
    scanFirst(lk, mode);
}

void lnk_scan_token(Linker& lk) { scan(lk, nullptr); }

// Allows the path characters in the middle of a line, but finds no keywords.
void lnk_scan_file_name(Linker& lk) {
    FirstToken mode = FirstToken::FileName;
    scan(lk, &mode);
}

// Returns the raw text after the current token. A ";" is kept rather than starting a comment, and
// so are trailing blanks. Afterwards the line counts as used up.
std::string lnk_scan_rest_of_line(Linker& lk) {
    while (classOf(at(lk, lk.scan.pos)) == CC_SPACE) ++lk.scan.pos;
    size_t end = lk.scan.line.find('\n', lk.scan.pos);
    if (end == std::string::npos) end = lk.scan.line.size();
    std::string rest = lk.scan.line.substr(lk.scan.pos, end - lk.scan.pos);
    lk.scan.pos = end;
    setEol(lk);
    return rest;
}

char lnk_scan_peek(Linker& lk) {
    char c = at(lk, lk.scan.pos);
    return c == '\n' ? '\0' : c;
}

void lnk_scan_skip_char(Linker& lk) {
    // The newline is never stepped over, so the position stays within the line.
    if (at(lk, lk.scan.pos) != '\n') ++lk.scan.pos;
}

const std::string& lnk_scan_line(Linker& lk) { return lk.scan.line; }

// Checks the whole line before its tokens are used. A ";" inside quotes does not end the check,
// but characters in a comment are free. Quoted text is checked too, which scanString does not do.
void lnk_scan_check_line(Linker& lk) {
    bool inString = false;
    for (char c : lk.scan.line) {
        if (c == '\n') break;
        if (c == '"') inString = !inString;
        if (!inString && c == ';') break;
        if (classOf(c) == CC_BAD) refused(lk);
    }
}

// Must start on a digit. Digits and hex letters are gathered first, because only the end of the
// number tells its radix; the tests then run in the order H, O, binary B, hex letters, fraction,
// decimal.
void lnk_scan_number(Linker& lk) {
    size_t start = lk.scan.pos;
    for (;;) {
        char c = at(lk, lk.scan.pos);
        if (isDigit(c) || isHexLetter(c)) {
            ++lk.scan.pos;
            continue;
        }
        if (c == 'H' || c == 'h' || c == 'O' || c == 'o') ++lk.scan.pos;
        break;
    }
    std::string_view text(lk.scan.line.data() + start, lk.scan.pos - start);
    char last = text.back();
    std::string_view body = text.substr(0, text.size() - 1);
    // A final B is either the binary suffix or a hex digit. 101B is binary 5, but 12B holds a 2
    // and is read as hex 299.
    bool onlyBinary = !body.empty() && body.find_first_not_of("01") == std::string_view::npos;
    bool hasHexLetter = false;
    for (char c : text) {
        if (isHexLetter(c)) hasHexLetter = true;
    }
    uint64_t v = 0;
    if (last == 'H' || last == 'h') {
        if (!convert(body, 16, v)) return errorToken(lk, LERR_INT_OVERFLOW);
        return intToken(lk, v);
    }
    if (last == 'O' || last == 'o') {
        bool conflict = false;
        // Digits that are not octal get a radix error: 17O is 15, 19O is refused.
        for (char c : body) conflict = conflict || c == '8' || c == '9' || isHexLetter(c);
        if (conflict) return errorToken(lk, LERR_RADIX);
        if (!convert(body, 8, v)) return errorToken(lk, LERR_INT_OVERFLOW);
        return intToken(lk, v);
    }
    if ((last == 'B' || last == 'b') && onlyBinary) {
        if (!convert(body, 2, v)) return errorToken(lk, LERR_INT_OVERFLOW);
        return intToken(lk, v);
    }
    // Hex letters make a number hex without a suffix, so 1E5 is 485. An exponent therefore needs a
    // point before it, as in 1.E5.
    if (hasHexLetter) {
        if (!convert(text, 16, v)) return errorToken(lk, LERR_INT_OVERFLOW);
        return intToken(lk, v);
    }
    if (at(lk, lk.scan.pos) == '.') {
        size_t p = lk.scan.pos + 1;
        while (isDigit(at(lk, p))) ++p;
        if (at(lk, p) == 'e' || at(lk, p) == 'E') {
            size_t q = p + 1;
            if (at(lk, q) == '+' || at(lk, q) == '-') ++q;
            // The exponent is taken only when a digit follows; otherwise 2.5e is the number 2.5
            // followed by the name e.
            if (isDigit(at(lk, q))) {
                while (isDigit(at(lk, q))) ++q;
                p = q;
            }
        }
        std::string number = lk.scan.line.substr(start, p - start);
        lk.scan.pos = p;
        // strtod sets errno on a range error but does not clear it, so an old ERANGE would look
        // like a new one.
        errno = 0;
        double d = std::strtod(number.c_str(), nullptr);
        if (std::isinf(d) || (errno == ERANGE && d != 0.0)) return errorToken(lk, LERR_FLOAT_OVERFLOW);
        lk.token = LnkToken{};
        lk.token.kind = TOK_FLOAT;
        lk.token.real = d;
        return;
    }
    if (!convert(text, 10, v)) return errorToken(lk, LERR_INT_OVERFLOW);
    intToken(lk, v);
}

// Looks at the character directly behind the current token, without skipping blanks.
bool lnk_scan_at_hex_digit(Linker& lk) {
    char c = at(lk, lk.scan.pos);
    return isDigit(c) || isHexLetter(c);
}

// Called with "%" just scanned. Only hex digits are read and no suffix is understood: %10 is 16,
// and in %1Fh the h is left for the next token.
void lnk_scan_percent(Linker& lk) {
    size_t start = lk.scan.pos;
    while (lnk_scan_at_hex_digit(lk)) ++lk.scan.pos;
    uint64_t v = 0;
    if (!convert(std::string_view(lk.scan.line.data() + start, lk.scan.pos - start), 16, v))
        return errorToken(lk, LERR_INT_OVERFLOW);
    intToken(lk, v);
}

}  // namespace tarnlink

// The link command scanner.
#include "tarnlink/cmdscan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tarnlink/report.h"
#include "tarnrt/intern.h"
#include "tarnrt/search.h"

namespace tarnlink {

LnkToken g_token;

namespace {

enum CharClass : uint8_t { CC_BAD, CC_SPACE, CC_EOL, CC_NAME, CC_DIGIT, CC_STRING, CC_CHAR };

constexpr auto makeClasses() {
    struct Table {
        CharClass c[128];
    } t{};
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
    unsigned char c = static_cast<unsigned char>(ch);
    return c < 128 ? kClasses.c[c] : CC_BAD;
}

constexpr tarnrt::KeywordRow kKeywords[] = {
    {"assign", KW_ASSIGN}, {"bank", KW_BANK},     {"bankarea", KW_BANKAREA}, {"bankvector", KW_BANKVECTOR},
    {"copy", KW_COPY},     {"define", KW_DEFINE}, {"group", KW_GROUP},       {"locate", KW_LOCATE},
    {"noload", KW_NOLOAD}, {"order", KW_ORDER},   {"range", KW_RANGE},
};

std::string g_line = "\n";
size_t g_pos = 0;
LnkScanSource g_source;

char at(size_t i) { return i < g_line.size() ? g_line[i] : '\n'; }

bool isNameStart(char c, bool first) { return classOf(c) == CC_NAME || (first && c == '\\'); }
bool isNameChar(char c, bool first) {
    CharClass k = classOf(c);
    if (k == CC_NAME || k == CC_DIGIT || c == '#' || c == '$') return true;
    return first && (c == '\\' || c == '~' || c == ':');
}

bool isHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

[[noreturn]] void refused() { lnk_report_fatal(LFATAL_NON_ASCII, g_source.name); }

void setEol() {
    g_token = LnkToken{};
    g_token.kind = TOK_EOL;
}

void scanName(bool first, bool keywords) {
    size_t start = g_pos;
    while (isNameChar(at(g_pos), first)) ++g_pos;
    std::string_view text(g_line.data() + start, std::min(g_pos - start, kLineMax));
    g_token = LnkToken{};
    if (keywords) {
        std::string word(text);
        if (const tarnrt::KeywordRow* row = tarnrt::keyword_search(word.c_str(), kKeywords, std::size(kKeywords))) {
            g_token.kind = TOK_KEYWORD;
            g_token.keyword = row->value;
            g_token.name = tarnrt::intern_name(text);
            return;
        }
    }
    g_token.kind = TOK_NAME;
    g_token.name = tarnrt::intern_name(text);
}

// A double quote starts a string running to the next one; a non-empty
// string is a name. Without a closing quote the string runs to the end of
// the line.
void scanString() {
    size_t start = ++g_pos;
    while (at(g_pos) != '"' && at(g_pos) != '\n') ++g_pos;
    size_t end = g_pos;
    if (at(g_pos) == '"') ++g_pos;
    g_token = LnkToken{};
    if (end == start) {
        g_token.kind = TOK_CHAR;
        g_token.ch = '"';
        return;
    }
    g_token.kind = TOK_NAME;
    g_token.name = tarnrt::intern_name(std::string_view(g_line.data() + start, std::min(end - start, kLineMax)));
}

void scan(FirstToken* first) {
    while (classOf(at(g_pos)) == CC_SPACE) ++g_pos;
    char c = at(g_pos);
    if (c == '\n' || c == ';') {
        setEol();
        return;
    }
    CharClass k = classOf(c);
    if (k == CC_BAD) refused();
    if (isNameStart(c, first != nullptr)) {
        scanName(first != nullptr, first && *first == FirstToken::Command);
        return;
    }
    if (k == CC_STRING) {
        scanString();
        return;
    }
    if (k == CC_DIGIT) {
        lnk_scan_number();
        return;
    }
    g_token = LnkToken{};
    ++g_pos;
    if (c == '<' || c == '>') {
        char n = at(g_pos);
        if (n == c) {
            g_token.kind = c == '<' ? TOK_SHL : TOK_SHR;
            ++g_pos;
            return;
        }
        if (n == '=') {
            g_token.kind = c == '<' ? TOK_LE : TOK_GE;
            ++g_pos;
            return;
        }
    }
    g_token.kind = TOK_CHAR;
    g_token.ch = c;
}

void intToken(uint64_t v) {
    g_token = LnkToken{};
    g_token.kind = TOK_INT;
    g_token.value = uint32_t(v);
}

void errorToken(int number) {
    lnk_report_error(number);
    g_token = LnkToken{};
    g_token.kind = TOK_ERROR;
}

// Digits of `text` in `radix`; false on an overflow of 32 unsigned bits.
bool convert(std::string_view text, int radix, uint64_t& v) {
    v = 0;
    for (char c : text) {
        v = v * uint64_t(radix) + uint64_t(digitValue(c));
        if (v > 0xFFFFFFFFu) return false;
    }
    return true;
}

}  // namespace

int LnkLineReader::get() {
    if (!ahead_.empty()) {
        int c = static_cast<unsigned char>(ahead_[0]);
        ahead_.erase(0, 1);
        return c;
    }
    int c = std::fgetc(file_);
    if (c == EOF && std::ferror(file_)) failed_ = true;
    return c;
}

void LnkLineReader::unget(int c) {
    if (c != EOF) ahead_.insert(0, 1, char(c));
}

// At most kLineMax characters at a time, so that no line, however long,
// is held whole.
bool LnkLineReader::next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        int c = get();
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            int d = get();
            if (d == '\n') break;
            unget(d);
        }
        line.push_back(char(c));
        if (line.size() == kLineMax) {
            // A line end right after a full piece ends that piece.
            int d = get();
            if (d == '\n') break;
            if (d == '\r') {
                int e = get();
                if (e == '\n') break;
                unget(e);
            }
            unget(d);
            break;
        }
    }
    if (!any) return false;
    line.push_back('\n');
    return true;
}

void lnk_scan_reset() {
    g_line.assign(1, '\n');
    g_pos = 0;
    g_token = LnkToken{};
    g_source = LnkScanSource{};
}

void lnk_scan_set_source(const LnkScanSource& source) { g_source = source; }
const LnkScanSource& lnk_scan_source() { return g_source; }

bool lnk_read_statement(const char* text, FirstToken mode) {
    if (text) {
        std::string_view t(text);
        t = t.substr(0, std::min(t.find('\n'), kLineMax));
        g_line.assign(t);
        g_line.push_back('\n');
    } else if (!g_source.reader || !g_source.reader->next(g_line)) {
        g_token = LnkToken{};
        return false;
    }
    if (g_source.lineCounter) ++*g_source.lineCounter;
    g_pos = 0;
    if (mode == FirstToken::Expression) scan(nullptr);
    else scan(&mode);
    return true;
}

void lnk_scan_token() { scan(nullptr); }

void lnk_scan_file_name() {
    FirstToken mode = FirstToken::FileName;
    scan(&mode);
}

std::string lnk_scan_rest_of_line() {
    while (classOf(at(g_pos)) == CC_SPACE) ++g_pos;
    size_t end = g_line.find('\n', g_pos);
    if (end == std::string::npos) end = g_line.size();
    std::string rest = g_line.substr(g_pos, end - g_pos);
    g_pos = end;
    setEol();
    return rest;
}

char lnk_scan_peek() {
    char c = at(g_pos);
    return c == '\n' ? '\0' : c;
}

void lnk_scan_skip_char() {
    if (at(g_pos) != '\n') ++g_pos;
}

const std::string& lnk_scan_line() { return g_line; }

void lnk_scan_check_line() {
    bool inString = false;
    for (char c : g_line) {
        if (c == '\n') break;
        if (c == '"') inString = !inString;
        if (!inString && c == ';') break;
        if (classOf(c) == CC_BAD) refused();
    }
}

void lnk_scan_number() {
    size_t start = g_pos;
    for (;;) {
        char c = at(g_pos);
        if (isDigit(c) || isHexLetter(c)) {
            ++g_pos;
            continue;
        }
        if (c == 'H' || c == 'h' || c == 'O' || c == 'o') ++g_pos;
        break;
    }
    std::string_view text(g_line.data() + start, g_pos - start);
    char last = text.back();
    std::string_view body = text.substr(0, text.size() - 1);
    bool onlyBinary = !body.empty() && body.find_first_not_of("01") == std::string_view::npos;
    bool hasHexLetter = false;
    for (char c : text) {
        if (isHexLetter(c)) hasHexLetter = true;
    }
    uint64_t v = 0;
    if (last == 'H' || last == 'h') {
        if (!convert(body, 16, v)) return errorToken(LERR_INT_OVERFLOW);
        return intToken(v);
    }
    if (last == 'O' || last == 'o') {
        bool conflict = false;
        for (char c : body) conflict = conflict || c == '8' || c == '9' || isHexLetter(c);
        if (conflict) return errorToken(LERR_RADIX);
        if (!convert(body, 8, v)) return errorToken(LERR_INT_OVERFLOW);
        return intToken(v);
    }
    if ((last == 'B' || last == 'b') && onlyBinary) {
        if (!convert(body, 2, v)) return errorToken(LERR_INT_OVERFLOW);
        return intToken(v);
    }
    if (hasHexLetter) {
        if (!convert(text, 16, v)) return errorToken(LERR_INT_OVERFLOW);
        return intToken(v);
    }
    if (at(g_pos) == '.') {
        size_t p = g_pos + 1;
        while (isDigit(at(p))) ++p;
        if (at(p) == 'e' || at(p) == 'E') {
            size_t q = p + 1;
            if (at(q) == '+' || at(q) == '-') ++q;
            if (isDigit(at(q))) {
                while (isDigit(at(q))) ++q;
                p = q;
            }
        }
        std::string number = g_line.substr(start, p - start);
        g_pos = p;
        errno = 0;
        double d = std::strtod(number.c_str(), nullptr);
        if (std::isinf(d) || (errno == ERANGE && d != 0.0)) return errorToken(LERR_FLOAT_OVERFLOW);
        g_token = LnkToken{};
        g_token.kind = TOK_FLOAT;
        g_token.real = d;
        return;
    }
    if (!convert(text, 10, v)) return errorToken(LERR_INT_OVERFLOW);
    intToken(v);
}

bool lnk_scan_at_hex_digit() {
    char c = at(g_pos);
    return isDigit(c) || isHexLetter(c);
}

void lnk_scan_percent() {
    size_t start = g_pos;
    while (lnk_scan_at_hex_digit()) ++g_pos;
    uint64_t v = 0;
    if (!convert(std::string_view(g_line.data() + start, g_pos - start), 16, v)) return errorToken(LERR_INT_OVERFLOW);
    intToken(v);
}

}  // namespace tarnlink

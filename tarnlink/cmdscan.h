// The scanner of link command lines, the -e entry expression and define
// expressions: one line buffer, character classes, names, strings, numbers
// and the single- and two-character tokens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tarnlink {

struct Linker;

// A line holds at most this many characters; a command file with a longer
// line is refused (a command-file error naming the line).
constexpr size_t kLineMax = 664;

enum LnkTokenKind : uint8_t {
    TOK_END_OF_FILE,
    TOK_EOL,
    TOK_KEYWORD,
    TOK_NAME,     // names and non-empty quoted strings
    TOK_INT,
    TOK_FLOAT,
    TOK_CHAR,     // a single-character token
    TOK_LE,       // "<="
    TOK_GE,       // ">="
    TOK_SHL,      // "<<"
    TOK_SHR,      // ">>"
    TOK_ERROR,    // a malformed number (its error was reported)
};

// The eleven commands, by their index in the keyword table.
enum LnkKeyword : int {
    KW_ASSIGN = 0,
    KW_BANK = 1,
    KW_BANKAREA = 2,
    KW_BANKVECTOR = 3,
    KW_COPY = 4,
    KW_DEFINE = 5,
    KW_GROUP = 6,
    KW_LOCATE = 7,
    KW_NOLOAD = 8,
    KW_ORDER = 9,
    KW_RANGE = 10,
};

struct LnkToken {
    LnkTokenKind kind = TOK_END_OF_FILE;
    int keyword = -1;
    const char* name = nullptr;  // interned
    uint32_t value = 0;
    double real = 0.0;
    char ch = 0;
};

// First-token rules: a name may also hold "\\", "~" and ":" (so a plain path
// is one name) and is looked up among the keywords. Other tokens are scanned
// by the ordinary rules; an expression text (-e, define) is scanned by them
// from its first token on.
enum class FirstToken { Command, FileName, Expression };

// Reads the lines of a command source: physical lines with a CR before the
// LF dropped, of at most kLineMax characters.
class LnkLineReader {
public:
    explicit LnkLineReader(std::FILE* f) : file_(f) {}
    // The next line with its newline; false at the end of the file. A line
    // longer than kLineMax characters is read to its end, and gives its
    // first kLineMax characters with tooLong() set. A read error sets
    // failed().
    bool next(std::string& line);
    bool tooLong() const { return tooLong_; }
    bool failed() const { return failed_; }

private:
    int get();
    void unget(int c);
    std::FILE* file_;
    std::string ahead_;  // characters read ahead, to be read again
    bool tooLong_ = false;
    bool failed_ = false;
};

// Where lines come from: the reader (or none for a given text), the line
// counter, and the display name a refused character is reported with.
struct LnkScanSource {
    LnkLineReader* reader = nullptr;
    uint32_t* lineCounter = nullptr;
    const char* name = "";
};
void lnk_scan_set_source(Linker& lk, const LnkScanSource& source);
const LnkScanSource& lnk_scan_source(Linker& lk);

// Loads the next line of the current source (or `text`, cut at kLineMax),
// counts it and scans its first token; false at the end of the source.
bool lnk_read_statement(Linker& lk, const char* text, FirstToken mode);
// Loads `line` as it is (a line pass 1 read, with its newline; the line
// counter is left alone) and scans its first token.
void lnk_scan_load(Linker& lk, const std::string& line, FirstToken mode);
// The next token of the line.
void lnk_scan_token(Linker& lk);
// A file name after -m or -o: first-token rules without keyword lookup.
void lnk_scan_file_name(Linker& lk);
// The rest of the line from the current scan position (leading white space
// skipped, the newline dropped); the line then counts as ended.
std::string lnk_scan_rest_of_line(Linker& lk);
// The character at the scan position (0 at the end of the line), and a step
// over it.
char lnk_scan_peek(Linker& lk);
void lnk_scan_skip_char(Linker& lk);
// The current line, with its newline.
const std::string& lnk_scan_line(Linker& lk);
// Fatal 7 when the line holds a character that is not allowed outside a
// comment.
void lnk_scan_check_line(Linker& lk);

// Numbers: at a digit, and after a "%" that stands where an operand belongs.
void lnk_scan_number(Linker& lk);
void lnk_scan_percent(Linker& lk);
bool lnk_scan_at_hex_digit(Linker& lk);

// The scanner's line and where it reads from.
struct LnkScanState {
    std::string line = "\n";
    size_t pos = 0;
    LnkScanSource source;
};

}  // namespace tarnlink

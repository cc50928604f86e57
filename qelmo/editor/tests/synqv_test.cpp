#include "qelmo/editor/synqv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelmo/editor/synqvwords.h"

using namespace qelmo;

namespace {

const char* KindName(int k) {
    static const char* names[] = {"comment", "funct", "ident",  "key",   "null", "number", "space",
                                  "string",  "symbol", "float", "hex", "octal", "unknown"};
    return names[k];
}

// Scans lines as the editor does (range carried from line to line) and writes
// each token as kind:'text', lines separated by " | ".
std::string Scan(const std::vector<std::string>& lines, int* lastRange = nullptr) {
    TSynQVSyn syn;
    std::string out;
    syn.ResetRange();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += " | ";
        syn.SetLine(lines[i], int(i));
        bool first = true;
        while (!syn.GetEol()) {
            if (!first) out += ' ';
            first = false;
            out += KindName(syn.GetTokenKind());
            out += ":'" + std::string(syn.GetToken()) + "'";
            syn.Next();
        }
    }
    if (lastRange) *lastRange = syn.GetRange();
    return out;
}

struct Row {
    const char* name;
    std::vector<std::string> lines;
    const char* tokens;
    int range;  // the range left after the last line
};

class QvScan : public testing::TestWithParam<Row> {};

TEST_P(QvScan, Tokens) {
    const Row& r = GetParam();
    int range = -1;
    EXPECT_EQ(Scan(r.lines, &range), r.tokens);
    EXPECT_EQ(range, r.range);
}

const Row kRows[] = {
    // Words: letter sums decide the bucket, digits match any digit, case is ignored.
    {"pid_function_names", {"pid7 PID99 Pid0 PID100"},
     "funct:'pid7' space:' ' funct:'PID99' space:' ' funct:'Pid0' space:' ' ident:'PID100'", rsUnKnown},
    {"reserved_with_digits", {"timer5 ASC_0000 ASC_960"},
     "key:'timer5' space:' ' key:'ASC_0000' space:' ' ident:'ASC_960'", rsUnKnown},
    {"largest_sum_and_beyond", {"INTERRUPTTIMER zzzzzzzzz"},
     "key:'INTERRUPTTIMER' space:' ' ident:'zzzzzzzzz'", rsUnKnown},
    {"doubly_listed_words", {"size WCLRG pcount WIMAGEG redefine"},
     "key:'size' space:' ' funct:'WCLRG' space:' ' funct:'pcount' space:' ' key:'WIMAGEG' space:' ' key:'redefine'",
     rsUnKnown},
    {"underscore_is_not_a_digit", {"ASC_RX ASCXRX asc_rx"},
     "key:'ASC_RX' space:' ' ident:'ASCXRX' space:' ' key:'asc_rx'", rsUnKnown},
    {"call_with_dollar", {"$beep()"},
     "symbol:'$' funct:'beep' symbol:'(' symbol:')'", rsUnKnown},
    {"unknown_characters", {"a.b [x]"},
     "ident:'a' unknown:'.' ident:'b' space:' ' unknown:'[' ident:'x' unknown:']'", rsUnKnown},
    {"high_bytes_are_unknown", {"\xe9t\xe9"}, "unknown:'\xe9' ident:'t' unknown:'\xe9'", rsUnKnown},
    {"slash_alone", {"a / b"}, "ident:'a' space:' ' symbol:'/' space:' ' ident:'b'", rsUnKnown},
    {"controls_are_space", {"\t\x01 x"}, "space:'\t\x01 ' ident:'x'", rsUnKnown},
    // Comments.
    {"comment_slash_star_slash", {"/*/ x"}, "comment:'/*/' space:' ' ident:'x'", rsUnKnown},
    {"block_comment_across_lines", {"a /* x", "", "still */ b"},
     "ident:'a' space:' ' comment:'/* x' |  | comment:'still */' space:' ' ident:'b'", rsUnKnown},
    {"open_block_comment", {"/* x", "y"}, "comment:'/* x' | comment:'y'", rsCStyleComment},
    {"line_comment_hides_block", {"// text /* x", "END"}, "comment:'// text /* x' | key:'END'",
     rsUnKnown},
    // Strings never continue onto the next line.
    {"string_closed", {"STRING s = \"Hi /* \" 'c'"},
     "key:'STRING' space:' ' ident:'s' space:' ' symbol:'=' space:' ' string:'\"Hi /* \"' space:' ' string:''c''",
     rsUnKnown},
    {"string_open_at_end", {"\"abc", "x"}, "string:'\"abc' | ident:'x'", rsUnKnown},
    // Numbers: every form ends as one tkNumber unless the scanner stopped inside it.
    {"numbers_plain", {"123 0x1F 1.5 1.5e+3 017 019 1ul 1.2f"},
     "number:'123' space:' ' number:'0x1F' space:' ' number:'1.5' space:' ' number:'1.5e+3' space:' ' "
     "number:'017' space:' ' number:'019' space:' ' number:'1ul' space:' ' number:'1.2f'",
     rsUnKnown},
    {"number_then_word", {"12abc"}, "number:'12' ident:'abc'", rsUnKnown},
    {"number_range_dots", {"1..2"}, "number:'1' unknown:'.' unknown:'.' number:'2'", rsUnKnown},
    {"number_states_kept_at_sign", {"0x1F+2 07+1 1.5+2 3+4"},
     "hex:'0x1F' symbol:'+' number:'2' space:' ' octal:'07' symbol:'+' number:'1' space:' ' "
     "float:'1.5' symbol:'+' number:'2' space:' ' number:'3' symbol:'+' number:'4'",
     rsUnKnown},
    {"number_unknown_forms", {"0x1F.5"}, "unknown:'0x1F' unknown:'.' number:'5'", rsUnKnown},
    {"number_double_exponent", {"1e5e3"}, "unknown:'1e5' ident:'e3'", rsUnKnown},
    {"number_double_long", {"1LL"}, "unknown:'1L' ident:'L'", rsUnKnown},
    {"number_octal_eight", {"08+1"}, "unknown:'08' symbol:'+' number:'1'", rsUnKnown},
    {"number_bad_exponent_sign", {"1.5e+x"}, "unknown:'1.5e+' ident:'x'", rsUnKnown},
    {"number_lone_x", {"0x 0xg"}, "number:'0x' space:' ' number:'0' ident:'xg'", rsUnKnown},
    {"number_stops_at_line_end", {"1.", "2e"}, "number:'1.' | number:'2' ident:'e'", rsUnKnown},
};

INSTANTIATE_TEST_SUITE_P(Table, QvScan, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

TEST(QvScanner, LineEndsAndZeroBytes) {
    // The line ends at its length or at a zero byte; a CR LF pair is one space token.
    TSynQVSyn syn;
    std::string withNul("ab\0cd", 5);
    syn.SetLine(withNul, 0);
    EXPECT_EQ(syn.GetToken(), "ab");
    syn.Next();
    EXPECT_TRUE(syn.GetEol());
    EXPECT_EQ(Scan({"x\r\n"}), "ident:'x' space:'\r\n'");
    EXPECT_EQ(Scan({""}), "");
    // A block comment stops before the line end and keeps its range.
    int range = 0;
    EXPECT_EQ(Scan({"/* a\r\n"}, &range), "comment:'/* a' space:'\r\n'");
    EXPECT_EQ(range, rsCStyleComment);
}

TEST(QvScanner, OpenStringRange) {
    // An open string sets its range, and the next token starts normal text again.
    TSynQVSyn syn;
    syn.SetLine("'abc", 0);
    EXPECT_EQ(syn.GetRange(), rsChar);
    syn.SetLine("\"abc", 0);
    EXPECT_EQ(syn.GetRange(), rsString);
    syn.Next();
    EXPECT_TRUE(syn.GetEol());
    EXPECT_EQ(syn.GetRange(), rsUnKnown);
}

TEST(QvScanner, AnyBytesGiveContiguousTokens) {
    // Arbitrary lines (all byte values, number and comment fragments) are cut
    // into non-empty tokens that follow each other up to the end or a zero byte.
    const std::string alphabet = std::string("0x1e+.LuFf/*\"'_aZ \t\r\n\xff\x80;$", 26) + std::string(1, '\0');
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    TSynQVSyn syn;
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int length = int(next() % 40);
        for (int i = 0; i < length; ++i)
            line += (next() & 1) ? alphabet[next() % alphabet.size()] : char(next() >> 8);
        syn.SetRange(int(next() % 4));
        syn.SetLine(line.data(), int(line.size()), round);
        int pos = 0;
        for (int guard = 0; !syn.GetEol() && guard <= length; ++guard) {
            ASSERT_EQ(syn.GetTokenPos(), pos);
            ASSERT_FALSE(syn.GetToken().empty());
            pos += int(syn.GetToken().size());
            syn.Next();
        }
        ASSERT_TRUE(syn.GetEol());
        const size_t zero = line.find('\0');
        EXPECT_EQ(pos, zero == std::string::npos ? length : int(zero)) << round;
    }
}

// The range a line leaves, scanning all its tokens.
int RangeByTokens(const std::string& line, int range) {
    TSynQVSyn syn;
    syn.SetRange(range);
    syn.SetLine(line.data(), int(line.size()), 0);
    while (!syn.GetEol()) syn.Next();
    return syn.GetRange();
}

TEST(QvScanner, RangeAfterLineWithoutTokens) {
    // Comments opened, closed and quoted, from either starting range; then
    // arbitrary lines of quotes, slashes, stars, line ends and zero bytes.
    const struct {
        const char* line;
        int range;  // the range the line starts in
        int after;
    } rows[] = {
        {"x = 1 /* open", rsUnKnown, rsCStyleComment},
        {"/*/ closed at once", rsUnKnown, rsUnKnown},
        {"still */ x /* again", rsCStyleComment, rsCStyleComment},
        {"*/", rsCStyleComment, rsUnKnown},
        {"\"/*\" '/*' // /*", rsUnKnown, rsUnKnown},
        {"\"open string /*", rsUnKnown, rsUnKnown},
        {"plain text", rsString, rsUnKnown},
        {"a */ b", rsChar, rsUnKnown},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(TSynQVSyn::RangeAfterLine(r.line, int(strlen(r.line)), r.range), r.after) << r.line;
        EXPECT_EQ(RangeByTokens(r.line, r.range), r.after) << r.line;
    }
    EXPECT_EQ(TSynQVSyn::RangeAfterLine("a\0/*", 4, rsUnKnown), rsUnKnown);

    const std::string alphabet = std::string("/*\"'\r\n\0x1e.+ a_", 16);
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int length = int(next() % 24);
        for (int i = 0; i < length; ++i) line += alphabet[(next() >> 8) % alphabet.size()];
        const int range = int((next() >> 8) % 4);
        ASSERT_EQ(TSynQVSyn::RangeAfterLine(line.data(), int(line.size()), range), RangeByTokens(line, range))
            << testing::PrintToString(line) << " from range " << range;
    }
}

// Over many lines in one pass, the range is the one the lines' tokens leave
// one after the other; lines break at CR, LF and CR LF, a zero byte ends only
// its own line's scan.
TEST(QvScanner, RangeAfterLinesAsLineAfterLine) {
    auto lineByLine = [](const std::string& text, int range) {
        for (size_t p = 0; p < text.size();) {
            size_t q = text.find_first_of("\r\n", p);
            if (q == std::string::npos) q = text.size();
            range = RangeByTokens(text.substr(p, q - p), range);
            if (q < text.size()) q += text.compare(q, 2, "\r\n") == 0 ? 2 : 1;
            p = q;
        }
        return range;
    };
    const std::string alphabet = std::string("/*\"'\r\n\0x/*\r\n", 13);
    uint32_t seed = 4242;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Runs of plain bytes between them, some longer than a step of the scan.
        const int length = int((next() >> 8) % 40);
        for (int i = 0; i < length; ++i)
            text += (next() >> 8) % 4 ? std::string(size_t((next() >> 8) % 20), 'x')
                                      : std::string(1, alphabet[(next() >> 8) % alphabet.size()]);
        const int range = int((next() >> 8) % 4);
        if (text.empty()) continue;  // no line leaves a range
        ASSERT_EQ(TSynQVSyn::RangeAfterLines(text.data(), text.size(), range), lineByLine(text, range))
            << testing::PrintToString(text) << " from range " << range;
    }
}

TEST(QvScanner, AttributesByKind) {
    TSynQVSyn syn;
    syn.SetLine("a.b 0x1F+", 0);
    EXPECT_EQ(syn.GetTokenAttribute(), &syn.IdentifierAttri);
    syn.Next();  // '.' is unknown, drawn as an identifier
    EXPECT_EQ(syn.GetTokenAttribute(), &syn.IdentifierAttri);
    syn.Next();
    syn.Next();
    syn.Next();  // 0x1F stays hex: no attribute
    EXPECT_EQ(syn.GetTokenID(), tkHex);
    EXPECT_EQ(syn.GetTokenAttribute(), nullptr);
    EXPECT_EQ(syn.GetTokenPos(), 4);

    EXPECT_EQ(syn.KeyAttri.Name, "Reserved word");
    EXPECT_EQ(syn.KeyAttri.Foreground, 0x0000FF);
    EXPECT_TRUE(syn.CommentAttri.Italic);
    EXPECT_TRUE(syn.SymbolAttri.Bold);
    EXPECT_EQ(syn.SpaceAttri.Foreground, -1);
    EXPECT_EQ(syn.GetDefaultAttribute(SynDefaultAttribute::Whitespace), &syn.SpaceAttri);
    EXPECT_EQ(syn.GetDefaultAttribute(SynDefaultAttribute::Other), nullptr);
}

TEST(QvKeywords, TableShape) {
    // 260 words in 114 letter sums, none above 206, which INTERRUPTTIMER reaches.
    EXPECT_EQ(qvwords::All().size(), 260u);
    EXPECT_EQ(qvwords::UsedBuckets(), 114);
    int highest = 0;
    for (const qvwords::Keyword& k : qvwords::All()) highest = std::max(highest, qvwords::HashOf(k.text));
    EXPECT_EQ(highest, 206);
    EXPECT_EQ(qvwords::HashOf("INTERRUPTTIMER"), 206);
    // Words that differ only in digits never have different kinds.
    for (const qvwords::Keyword& k : qvwords::All())
        EXPECT_EQ(qvwords::Find(k.text, k.length, qvwords::HashOf(k.text)),
                  k.function ? qvwords::KeywordKind::Function : qvwords::KeywordKind::Reserved)
            << k.text;
}

// The words a name may not be: every keyword in any case, and nothing that
// only looks like one to the highlighter's lookup (another digit).
TEST(QvKeywords, IsKeywordTakesTheWordsExactlyInAnyCase) {
    struct Case {
        const char* word;
        bool keyword;
    } cases[] = {{"IF", true},      {"state", true}, {"Wstr", true},    {"TIMER0", true}, {"TIMER5", false},
                 {"IFX", false},    {"I", false},    {"", false},       {"MIXIN1", false}};
    for (const Case& c : cases) EXPECT_EQ(qvwords::IsKeyword(c.word), c.keyword) << c.word;
}

TEST(QvKeywords, SortedListPutsUnderscoreFirst) {
    std::string words = TSynQVSyn::GetKeyWords();
    EXPECT_EQ(words.find(' '), std::string::npos);
    EXPECT_EQ(std::count(words.begin(), words.end(), ','), 259);
    EXPECT_EQ(words.substr(0, 20), "ADDRESS,ANAIN,ANALOG");
    EXPECT_LT(words.find("ASC_PAR_ODD,"), words.find("ASC_PARITY,"));
    EXPECT_LT(words.find("PID9,"), words.find("PLENGHT"));
    EXPECT_EQ(words.substr(words.size() - 8), "XWMATRIX");
}

TEST(QvHighlighter, FixedTexts) {
    std::string sample = TSynQVSyn::GetSampleSource();
    EXPECT_EQ(std::count(sample.begin(), sample.end(), '\n'), 16);
    EXPECT_EQ(sample.substr(0, 2), "\r\n");
    EXPECT_NE(sample.find("\r\n\t$wstr(hello)\r\n\r\nENDMACHINE"), std::string::npos);
    EXPECT_EQ(sample.substr(sample.size() - 10), "ENDMACHINE");
    EXPECT_EQ(TSynQVSyn::GetIdentChars(),
              "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    TSynQVSyn syn;
    EXPECT_FALSE(syn.IsFilterStored());
    syn.DefaultFilter = "QV|*.qv";
    EXPECT_TRUE(syn.IsFilterStored());
}

}  // namespace

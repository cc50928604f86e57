// The scanner: numbers in every radix and suffix, strings and escapes,
// character constants, names in their positions, operators, comments, raw
// texts, substitution and the bytes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"
#include "tarnrt/runexit.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// The rows stand in ascending order of name. The name C is in both the register and the condition
// table, which lets a test ask which of the two wins, and AF' has a quote in its name, so that a
// quote after a name can be told from the start of a character constant. Each condition also
// carries the name of its opposite.
MnemonicEntry g_testMnemonics[] = {{"JP", 0, 0, 0, 0, 0, 0}, {"LD", 0, 0, 0, 0, 0, 0}, {"NOP", 0, 0, 0, 0, 0, 0}};
const RegisterEntry kTestRegisters[] = {{"A", 1, 7}, {"AF'", 2, 0}, {"B", 1, 0}, {"C", 1, 1}, {"HL", 2, 2}};
const ConditionEntry kTestConditions[] = {{"c", "nc", 3}, {"nc", "c", 2}, {"nz", "z", 0}, {"z", "nz", 1}};

// A scanner with a small instruction set installed.
class Scanner : public ::testing::Test {
protected:
    // Restarts the session with the given options, then installs the tables again for the new run.
    // The counts are written by hand: a row added to a table above is seen only when its count
    // here grows with it.
    void start(uint32_t options = 0) {
        session_.restart(options);
        a.processor.mnemonics = g_testMnemonics;
        a.processor.mnemonic_count = 3;
        a.processor.registers = kTestRegisters;
        a.processor.register_count = 5;
        a.processor.conditions = kTestConditions;
        a.processor.condition_count = 4;
    }
    // Gives each test a run with no options set. Tests whose rows have options of their own call
    // start() again for each row.
    void SetUp() override { start(); }
    ScanSession session_;
    // Bound once, when the fixture is made, and therefore declared after session_. A test can set
    // flags or read the current token through it between two calls of the session.
    Assembler& a = session_.a;
};

// One number as it stands in the source, with the token it must give. The column real counts for
// floats alone; the other rows leave it at 0.
struct NumberCase {
    const char* text;
    uint32_t options;
    int code;        // 273, 274 or 256
    uint32_t value;  // the integer, or the error number
    double real;
};

// The last letter is a suffix only where the digits before it allow it. 101B is binary 5, but 2 is
// no binary digit, so 2B is hexadecimal 43. 12D is 12Dh, or 301, by default and decimal 12 under
// OPT_COMPAT, while 1AD stays hexadecimal there because of its A. The suffix O does not give way
// like that: 19O is error 72. An E makes an exponent only after a decimal point, so 1E5 is 1E5h
// and 1.5e3 is 1500. Integers end at 32 bits: 4294967295 is accepted and 4294967296 is error 85.
TEST_F(Scanner, NumbersInferTheirRadixAndTakeSuffixes) {
    const NumberCase cases[] = {
        {"0FFH", 0, TOK_INTEGER, 255, 0},
        {"0ffh", 0, TOK_INTEGER, 255, 0},
        {"101B", 0, TOK_INTEGER, 5, 0},
        {"1B", 0, TOK_INTEGER, 1, 0},
        {"2B", 0, TOK_INTEGER, 43, 0},
        {"1B0", 0, TOK_INTEGER, 0x1B0, 0},
        {"10BH", 0, TOK_INTEGER, 0x10B, 0},
        {"1010", 0, TOK_INTEGER, 1010, 0},
        {"0FF", 0, TOK_INTEGER, 255, 0},
        {"1F", 0, TOK_INTEGER, 31, 0},
        {"1E5", 0, TOK_INTEGER, 0x1E5, 0},
        {"12D", 0, TOK_INTEGER, 301, 0},
        {"12D", OPT_COMPAT, TOK_INTEGER, 12, 0},
        {"12d", OPT_COMPAT, TOK_INTEGER, 12, 0},
        {"1AD", OPT_COMPAT, TOK_INTEGER, 0x1AD, 0},
        {"0DH", OPT_COMPAT, TOK_INTEGER, 0, 0},  // the D ends it, before the H
        {"0ADH", OPT_COMPAT, TOK_INTEGER, 0xAD, 0},
        {"00000000000FFh", 0, TOK_INTEGER, 255, 0},
        {"17", 0, TOK_INTEGER, 17, 0},
        {"17O", 0, TOK_INTEGER, 15, 0},
        {"777o", 0, TOK_INTEGER, 511, 0},
        {"19O", 0, TOK_ERROR, 72, 0},
        {"1AO", 0, TOK_ERROR, 72, 0},
        {"10H", 0, TOK_INTEGER, 16, 0},
        {"0", 0, TOK_INTEGER, 0, 0},
        {"4294967295", 0, TOK_INTEGER, 0xFFFFFFFF, 0},
        {"4294967296", 0, TOK_ERROR, 85, 0},
        {"1FFFFFFFFH", 0, TOK_ERROR, 85, 0},
        {"0FFFFFFFFH", 0, TOK_INTEGER, 0xFFFFFFFF, 0},
        {"1.5e3", 0, TOK_FLOAT, 0, 1500.0},
        {"2.", 0, TOK_FLOAT, 0, 2.0},
        {"0.25E-2", 0, TOK_FLOAT, 0, 0.0025},
        {"1.5e", 0, TOK_FLOAT, 0, 1.5},
        {"1.0e999", 0, TOK_ERROR, 84, 0},
    };
    for (const auto& c : cases) {
        // A fresh start for each row, because the options decide how the same text is read: 12D
        // stands in the table twice with different results.
        start(c.options);
        AsmToken t = session_.first(c.text);
        EXPECT_EQ(t.code, c.code) << c.text;
        if (c.code == TOK_FLOAT) {
            EXPECT_DOUBLE_EQ(t.real(), c.real) << c.text;
        } else {
            EXPECT_EQ(t.value, c.value) << c.text;
        }
    }
}

// The percent sign is always scanned as a token of its own first; whether a number follows is
// found by looking at the characters directly behind it. Hexadecimal digits make an integer, so
// %1F is 31. Under OPT_COMPAT a radix may stand in parentheses: %(2)101 is 5 and %(8)17 is 15.
// Where no number follows, even if only a blank comes between, the answer is TOK_PERCENT again.
TEST_F(Scanner, PercentPrefixReadsRadixNumbers) {
    struct Case {
        const char* rest;  // the characters after '%'
        uint32_t options;
        int code;
        uint32_t value;
    } cases[] = {
        {"1F", 0, TOK_INTEGER, 31},
        {"ffffffff", 0, TOK_INTEGER, 0xFFFFFFFF},
        {"1FFFFFFFF", 0, TOK_ERROR, 85},
        {"(2)101", OPT_COMPAT, TOK_INTEGER, 5},
        {"(8)17", OPT_COMPAT, TOK_INTEGER, 15},
        {"(2)101", 0, TOK_PERCENT, 0},
        {"x", 0, TOK_PERCENT, 0},
        {" 1", 0, TOK_PERCENT, 0},
    };
    for (const auto& c : cases) {
        start(c.options);
        session_.start_statement(std::string("%") + c.rest);
        // An ASSERT, since the look ahead in the next line means something only while the percent
        // sign is the current token.
        ASSERT_EQ(a.token.code, TOK_PERCENT) << c.rest;
        AsmToken n = peek_char(a);
        EXPECT_EQ(n.code, c.code) << c.rest;
        if (c.code == TOK_INTEGER) {
            EXPECT_EQ(n.value, c.value) << c.rest;
        }
    }
}

// A result that is not null selects the comparison of texts, and null selects that of value. The
// empty string literal has the result "" and not null, so its text is compared too.
struct StringCase {
    const char* text;
    uint32_t options;
    int code;
    const char* result;  // the text, or null
    uint32_t value;      // the integer or error number
};

// An octal escape takes three digits at most: \1010 is \101, the letter A, followed by the
// character 0. A value must fit in a byte, so \377 passes while \400 and \x100, both 256, are
// error 59. A zero byte is refused with error 82, and an unknown escape such as \q gives the
// letter itself. A quote doubled inside a string stands for one. Single quotes hold exactly one
// character by default; under OPT_COMPAT two or more make a string.
TEST_F(Scanner, StringsEscapesAndCharacterConstants) {
    const StringCase cases[] = {
        {"\"abc\"", 0, TOK_STRING, "abc", 0},
        {"\"\"", 0, TOK_STRING, "", 0},
        {"\"a\"\"b\"", 0, TOK_STRING, "a\"b", 0},
        {"\"\\x41\\t\\\\\"", 0, TOK_STRING, "A\t\\", 0},
        {"\"\\377\"", 0, TOK_STRING, "\xFF", 0},
        {"\"\\1010\"", 0, TOK_STRING, "A0", 0},
        {"\"\\d65\\D066\"", 0, TOK_STRING, "AB", 0},
        {"\"\\a\\b\\f\\n\\r\\v\\'\\\"\"", 0, TOK_STRING, "\a\b\f\n\r\v'\"", 0},
        {"\"\\q\"", 0, TOK_STRING, "q", 0},
        {"\"\\400\"", 0, TOK_ERROR, nullptr, 59},
        {"\"\\x100\"", 0, TOK_ERROR, nullptr, 59},
        {"\"\\x\"", 0, TOK_ERROR, nullptr, 59},
        {"\"\\dz\"", 0, TOK_ERROR, nullptr, 59},
        {"\"\\0\"", 0, TOK_ERROR, nullptr, 82},
        {"\"abc", 0, TOK_ERROR, nullptr, 102},
        {"\"abc\\", 0, TOK_ERROR, nullptr, 59},
        {"'A'", 0, TOK_INTEGER, nullptr, 65},
        {"'\\n'", 0, TOK_INTEGER, nullptr, 10},
        {"'\\x7f'", 0, TOK_INTEGER, nullptr, 127},
        {"'\"'", 0, TOK_INTEGER, nullptr, 34},
        {"''", 0, TOK_ERROR, nullptr, 101},
        {"'AB'", 0, TOK_ERROR, nullptr, 101},
        {"'A", 0, TOK_ERROR, nullptr, 101},
        {"'", 0, TOK_ERROR, nullptr, 101},
        {"'A'", OPT_COMPAT, TOK_INTEGER, nullptr, 65},
        {"'AB'", OPT_COMPAT, TOK_STRING, "AB", 0},
        {"'it''s'", OPT_COMPAT, TOK_STRING, "it's", 0},
        {"'AB", OPT_COMPAT, TOK_ERROR, nullptr, 101},
    };
    for (const auto& c : cases) {
        start(c.options);
        AsmToken t = session_.first(c.text);
        ASSERT_EQ(t.code, c.code) << c.text;
        if (c.result) {
            EXPECT_EQ(std::string(t.text()), std::string(c.result)) << c.text;
        } else {
            EXPECT_EQ(t.value, c.value) << c.text;
        }
    }
}

TEST_F(Scanner, EscapesCanBeSwitchedOffForAStatement) {
    // The flag has to be set after this call, and the line is then put into the buffer by hand:
    // another session_.scan would reset the flag before the string is read.
    session_.scan("");  // resets the statement flags
    a.scan.no_escapes = true;
    std::string line = "\"a\\n\"\n";
    // The size plus one copies the terminating zero as well, which ends the line in the buffer.
    std::memcpy(a.streams.line, line.c_str(), line.size() + 1);
    scanner_start_line(a, a.streams.line);
    scanner_set_mode(a, SCAN_OPERANDS);
    asm_scan_token(a);
    ASSERT_EQ(a.token.code, TOK_STRING);
    // Three characters remain: the a, the backslash and the n.
    EXPECT_STREQ(a.token.text(), "a\\n");
}

// Reduces tokens to their codes, so that a whole line is compared at once and a failure prints
// both lists. The end of the line is not among the tokens: a line with only a comment gives an
// empty list.
std::vector<int> codes(const std::vector<AsmToken>& tokens) {
    std::vector<int> out;
    for (const auto& t : tokens) out.push_back(t.code);
    return out;
}

// The longest operator wins, so <= is one token and not < followed by =. Different spellings share
// a code: SHL, << and ^< are all 292, and ^HB under OPT_COMPAT is 317 like High. Names are matched
// without regard to case. A caret before a name it does not combine with stays an operator of its
// own: ^Q is 312 and then a symbol, and ^HIGH without OPT_COMPAT is 312 and 317.
TEST_F(Scanner, OperatorsAndBuiltInNames) {
    struct Case {
        const char* text;
        uint32_t options;
        std::vector<int> codes;
    } cases[] = {
        {"<= << < >= >> > == = != !", 0, {291, 292, 290, 294, 295, 293, 296, 297, 298, 289}},
        {"@@ @ && & ** * ^^ ^ || | ~ \\ , : # ( ) [ ] { }", 0,
         {302, 301, 306, 305, 308, 307, 313, 312, 315, 314, 316, 325, 326, 299, 300, 283, 284, 285, 286, 287, 288}},
        {"^& ^$ ^< ^> ^|", 0, {305, 305, 292, 295, 314}},
        {"SHL shr High HIGH16 low LOW16 $ISDEFED $symcmp $SymLen $SYMSUB", 0, {292, 295, 317, 318, 319, 320, 321, 322, 323, 324}},
        {"^HB ^hw ^LB ^LW ^MOD ^C", OPT_COMPAT, {317, 318, 319, 320, 304, 316}},
        {"^Q", OPT_COMPAT, {312, TOK_SYMBOL}},
        {"^HIGH", 0, {312, 317}},
    };
    for (const auto& c : cases) {
        start(c.options);
        EXPECT_EQ(codes(session_.scan(c.text)), c.codes) << c.text;
    }
}

// A name in column 1 is a label even when it spells an instruction; an indented name is one only
// if a colon follows, with or without a blank between. After the label comes the place of the
// instruction, and after that the operands. In "pub:: nop" without OPT_COMPAT the second colon is
// a token in the place of the instruction, so nop is already an operand and becomes a symbol.
TEST_F(Scanner, NamesDependOnTheirPosition) {
    struct Case {
        const char* line;
        uint32_t options;
        std::vector<int> codes;
        const char* firstName;
    } cases[] = {
        {"LD A,B", 0, {TOK_LABEL, TOK_ERROR, TOK_COMMA, TOK_REGISTER}, "LD"},  // column 1: a label; A is no instruction
        {" LD A,B", 0, {TOK_MNEMONIC, TOK_REGISTER, TOK_COMMA, TOK_REGISTER}, nullptr},
        {"loop: nop", 0, {TOK_LABEL, TOK_MNEMONIC}, "loop"},
        {" loop: nop", 0, {TOK_LABEL, TOK_MNEMONIC}, "loop"},
        {" loop : nop", 0, {TOK_LABEL, TOK_MNEMONIC}, "loop"},
        {"name? nop", 0, {TOK_LOCAL_LABEL, TOK_MNEMONIC}, "name?"},
        {"$name nop", 0, {TOK_LOCAL_LABEL, TOK_MNEMONIC}, "$name"},
        {"$$: nop", 0, {TOK_TEMP_LABEL, TOK_MNEMONIC}, "$$"},
        {"pub:: nop", OPT_COMPAT, {TOK_LABEL_PUBLIC, TOK_MNEMONIC}, "pub"},
        {"pub:: nop", 0, {TOK_LABEL, TOK_COLON, TOK_SYMBOL}, "pub"},
        {" .equ", 0, {TOK_DIRECTIVE}, nullptr},
        {" EQU", 0, {TOK_DIRECTIVE}, nullptr},
        {"X = 5", OPT_COMPAT, {TOK_LABEL, TOK_DIRECTIVE, TOK_INTEGER}, "X"},
        {" jp $", 0, {TOK_MNEMONIC, TOK_DOLLAR}, nullptr},
        {" jp .", OPT_COMPAT, {TOK_MNEMONIC, TOK_DOLLAR}, nullptr},
        {" ld.sis a", 0, {TOK_ERROR, TOK_REGISTER}, nullptr},  // no suffix routine: not a mnemonic
        {" LD AF',A", 0, {TOK_MNEMONIC, TOK_REGISTER, TOK_COMMA, TOK_REGISTER}, nullptr},
        {" LD af',a", 0, {TOK_MNEMONIC, TOK_REGISTER, TOK_COMMA, TOK_REGISTER}, nullptr},
        {" LD B',A", 0, {TOK_MNEMONIC, TOK_REGISTER, TOK_ERROR, TOK_REGISTER}, nullptr},  // no B': the quote starts a constant
        {" jp z,nz", 0, {TOK_MNEMONIC, TOK_CONDITION, TOK_COMMA, TOK_CONDITION}, nullptr},
        {" jp x", 0, {TOK_MNEMONIC, TOK_SYMBOL}, nullptr},
        {"; all comment", 0, {}, nullptr},
        {"* comment at column 1", 0, {}, nullptr},
        {" nop // c", OPT_COMPAT, {TOK_MNEMONIC}, nullptr},
        {" nop ; c", 0, {TOK_MNEMONIC}, nullptr},
    };
    for (const auto& c : cases) {
        start(c.options);
        // SCAN_LINE_START makes the column count; in the operand mode the same names would be read
        // as operands.
        auto tokens = session_.scan(c.line, SCAN_LINE_START);
        EXPECT_EQ(codes(tokens), c.codes) << c.line;
        // Rows without a first name check the codes alone. The test for an empty list keeps
        // tokens[0] from being read when the scan gave fewer tokens than expected.
        if (c.firstName && !tokens.empty()) {
            EXPECT_STREQ(tokens[0].text(), c.firstName) << c.line;
        }
    }
}

// C is both a register and a condition: the register wins unless OPT_CONDITIONS_FIRST is set. A is
// no condition, so the option leaves it a register. The token points at the table's row, hence the
// name "c" for the text C.
TEST_F(Scanner, RegisterOrConditionFirst) {
    EXPECT_EQ(session_.first("C").code, TOK_REGISTER);
    a.options |= OPT_CONDITIONS_FIRST;
    AsmToken t = session_.first("C");
    EXPECT_EQ(t.code, TOK_CONDITION);
    EXPECT_STREQ(static_cast<const ConditionEntry*>(t.ptr)->name, "c");
    EXPECT_EQ(session_.first("A").code, TOK_REGISTER);
}

// The token must hold the very symbol that a lookup of the interned name finds, with beta? in the
// local name space and not the ordinary one. No $$ label is defined here, so $B gives $$0000 and
// $f the next one, $$0001.
TEST_F(Scanner, OperandNamesBecomeSymbolsInTheirNameSpaces) {
    AsmToken t = session_.first("alpha");
    ASSERT_EQ(t.code, TOK_SYMBOL);
    EXPECT_EQ(t.symbol(), asm_symbol_lookup(a, NS_ORDINARY, intern_name("alpha")));
    t = session_.first("beta?");
    ASSERT_EQ(t.code, TOK_SYMBOL);
    EXPECT_EQ(t.symbol(), asm_symbol_lookup(a, NS_LOCAL, intern_name("beta?")));
    t = session_.first("$B");
    ASSERT_EQ(t.code, TOK_SYMBOL);
    EXPECT_STREQ(t.symbol()->name, "$$0000");
    t = session_.first("$f");
    ASSERT_EQ(t.code, TOK_SYMBOL);
    EXPECT_STREQ(t.symbol()->name, "$$0001");

    session_.scan("");
    // With this flag names come back as plain identifiers, even the operator name HIGH, and none
    // is entered: the lookup of gamma at the end finds nothing.
    a.scan.no_lookup = true;
    std::string line = "gamma delta? $B HIGH\n";
    std::memcpy(a.streams.line, line.c_str(), line.size() + 1);
    scanner_start_line(a, a.streams.line);
    scanner_set_mode(a, SCAN_OPERANDS);
    std::vector<int> seen;
    for (asm_scan_token(a); a.token.code != TOK_EOL; asm_scan_token(a)) seen.push_back(a.token.code);
    EXPECT_EQ(seen, (std::vector<int>{TOK_IDENT, TOK_LOCAL_IDENT, TOK_TEMP_REF, TOK_IDENT}));
    EXPECT_EQ(asm_symbol_lookup(a, NS_ORDINARY, intern_name("gamma")), nullptr);
}

// The ## is not part of the name. It makes the symbol external by its mere use, with no directive
// before it.
TEST_F(Scanner, PublicReferencesUnderCompatibilitySyntax) {
    start(OPT_COMPAT);
    AsmToken t = session_.first("ext##");
    ASSERT_EQ(t.code, TOK_SYMBOL);
    EXPECT_EQ(t.symbol()->cls, CLASS_EXTERNAL);
    EXPECT_EQ(t.symbol()->kind, SYMKIND_EXTERNAL);
    EXPECT_STREQ(t.symbol()->name, "ext");
}

TEST_F(Scanner, SubstitutionSymbolsExpandUpToSixteenLevels) {
    // S0 stands for "S1", S1 for "S2", ... S16 for "S17", and S17 for "42".
    for (int i = 0; i <= 17; ++i) {
        // Defines the symbol by hand, with the flags, type and interned text that the scanner
        // looks for when it replaces a name.
        AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("S" + std::to_string(i)));
        s->flags |= SYM_SUBSTITUTION | SYM_DEFINED1;
        s->type = TYPE_STRING;
        s->value.text = intern_name(i == 17 ? std::string("42") : "S" + std::to_string(i + 1));
    }
    // S2 to S17 are 16 names, each replaced once, and the last one gives 42. Starting from S1
    // there are 17, which is error 130.
    AsmToken t = session_.first("S2");  // 16 substitutions
    EXPECT_EQ(t.code, TOK_INTEGER);
    EXPECT_EQ(t.value, 42u);
    t = session_.first("S1");  // the 17th substitution overflows
    EXPECT_EQ(t.code, TOK_ERROR);
    EXPECT_EQ(t.value, 130u);
    // After the end of a replacement text the scanner must go on in the line behind the name, here
    // with the plus sign, and replace the second S17 as well.
    auto tokens = session_.scan("S17+S17");
    EXPECT_EQ(codes(tokens), (std::vector<int>{TOK_INTEGER, TOK_PLUS, TOK_INTEGER}));
}

// Angle brackets and braces around an argument are removed, and inner pairs are kept. By default a
// comma splits even inside angle brackets, so <a,b> gives a and b> with the closing bracket left
// on; under OPT_COMPAT it is the one text a,b. Blanks within quotes do not split, and the quotes
// and backslashes stay in the text. Only SCAN_RAW_STRING takes the quotes off. A semicolon opens a
// comment at the start of an argument, not inside one.
TEST_F(Scanner, RawTextsForMacroArgumentsAndStringOperands) {
    struct Case {
        const char* line;
        int mode;
        uint32_t options;
        std::vector<std::string> texts;  // "," for a comma token
    } cases[] = {
        {"a b", SCAN_MACRO_ARGUMENT, 0, {"a", "b"}},
        {"a,b , c", SCAN_MACRO_ARGUMENT, 0, {"a", ",", "b", ",", "c"}},
        {"<a b>", SCAN_MACRO_ARGUMENT, 0, {"a b"}},
        {"{x\\}y}", SCAN_MACRO_ARGUMENT, 0, {"x}y"}},
        {"<a<b>c>", SCAN_MACRO_ARGUMENT, 0, {"a<b>c"}},
        {"<a,b>", SCAN_MACRO_ARGUMENT, 0, {"a", ",", "b>"}},
        {"<a,b>", SCAN_MACRO_ARGUMENT, OPT_COMPAT, {"a,b"}},
        {"x\"q \\\" r\"y", SCAN_MACRO_ARGUMENT, 0, {"x\"q \\\" r\"y"}},
        {"\"file name.inc\"", SCAN_RAW_STRING, 0, {"file name.inc"}},
        {"\"file.inc\"", SCAN_MACRO_ARGUMENT, 0, {"\"file.inc\""}},
        {"; comment", SCAN_MACRO_ARGUMENT, 0, {}},
        {"a;b", SCAN_MACRO_ARGUMENT, 0, {"a;b"}},
    };
    for (const auto& c : cases) {
        start(c.options);
        std::vector<std::string> seen;
        for (const AsmToken& t : session_.scan(c.line, c.mode)) {
            if (t.code == TOK_COMMA) seen.push_back(",");
            else if (t.code == TOK_STRING) seen.push_back(t.text());
            else seen.push_back("?" + std::to_string(t.code));
        }
        EXPECT_EQ(seen, c.texts) << c.line;
    }
}

// The first character after the blanks is the delimiter. If it comes again on the line, the
// comment ends there; if not, the scan only reports TOK_COMMENT_OPEN and keeps the delimiter, and
// opening the block is a separate call.
TEST_F(Scanner, CommentModeFindsTheDelimiterOrOpensABlock) {
    auto t = session_.scan("  /text/ more", SCAN_COMMENT);
    EXPECT_TRUE(t.empty());  // found on the line: the statement ends
    t = session_.scan("  /text goes on", SCAN_COMMENT);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].code, TOK_COMMENT_OPEN);
    EXPECT_EQ(scanner_comment_delimiter(a), '/');
    scanner_open_block_comment(a, '/');
    std::string line = "still comment / nop\n";
    std::memcpy(a.streams.line, line.c_str(), line.size() + 1);
    scanner_start_line(a, a.streams.line);
    scan_comment_token(a);
    // The nop behind the closing delimiter is dropped with the rest of the line, and the option
    // bit that marks an open block is cleared.
    EXPECT_EQ(a.token.code, TOK_EOL);
    EXPECT_FALSE(opt(a, OPT_BLOCK_COMMENT));
}

// Control characters, 7Fh and bytes from 80h up end the run, inside strings and character
// constants too. The backquote is refused with the same message.
TEST_F(Scanner, RefusedBytesAreFatal) {
    const char* lines[] = {"\f", " nop \x80", "\"a\xE9\"", "'\x01'", "`", " \x7f"};
    for (const char* l : lines) {
        std::string out;
        a.console_capture = &out;
        EXPECT_THROW(session_.scan(l, SCAN_LINE_START), RunExit) << l;
        // The capture points at a string local to this round of the loop, so it must be taken away
        // before that string is destroyed.
        a.console_capture = nullptr;
        EXPECT_NE(out.find("TARNASM-F0014 Fatal: Source file contains non-ASCII characters"), std::string::npos) << l;
    }
}

// A name that is too long is no error: the token is still a symbol, and the last 36 of the 700
// characters are lost.
TEST_F(Scanner, LongIdentifiersAreCut) {
    std::string name(700, 'q');
    AsmToken t = session_.first(name);
    ASSERT_EQ(t.code, TOK_SYMBOL);
    EXPECT_EQ(std::string(t.symbol()->name).size(), 664u);  // the line itself holds 664 characters
}

}  // namespace
}  // namespace tarnasm::test

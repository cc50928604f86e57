// The link command scanner and expressions: numbers in every radix,
// precedence, types, errors, the functions of spaces and sections, and the
// line rules (names that are paths, strings, comments, refused characters,
// long lines).
#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "tarnlink/cmdscan.h"
#include "tarnlink/driver.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnlink::test {
namespace {

// One expression and its 32-bit result; a negative result is written as its two's complement, so
// -4 is 0xFFFFFFFC.
struct ValueCase {
    const char* text;
    uint32_t value;
};

class LinkExprValue : public testing::TestWithParam<ValueCase> {};

// The empty output matters as well as the value: an expression that evaluates correctly but prints
// a message fails here.
TEST_P(LinkExprValue, EvaluatesToAnAbsoluteInteger) {
    EvalResult r = evaluate(GetParam().text);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.value.type, TYPE_INT);
    EXPECT_EQ(r.value.cls, SYMCLASS_ABSOLUTE);
    EXPECT_EQ(r.value.i, GetParam().value) << GetParam().text;
}

// A final B means binary only if the digits before it allow it: 101B is 5, but 12B is hex 12B, and
// in 101B1 the B is a digit inside a hex number. Letters without a suffix also make a number hex,
// so 0FF is 255 and 1E3 is 0x1E3, not a float. A leading zero does not mean octal: 017 is 17,
// while 17O is 15.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LinkExprValue,
    testing::Values(ValueCase{"1000", 1000}, ValueCase{"0FFFFH", 0xFFFF}, ValueCase{"0ffffh", 0xFFFF},
                    ValueCase{"0FF", 255}, ValueCase{"0FFH", 255}, ValueCase{"101B", 5}, ValueCase{"0b", 0},
                    ValueCase{"101B1", 0x101B1}, ValueCase{"12B", 0x12B}, ValueCase{"17O", 15}, ValueCase{"12o", 10},
                    ValueCase{"017", 17}, ValueCase{"%10000", 65536}, ValueCase{"%ffff", 0xFFFF},
                    ValueCase{"4294967295", 0xFFFFFFFFu}, ValueCase{"0FFFFFFFFH", 0xFFFFFFFFu},
                    ValueCase{"1E3", 0x1E3}));

// The precedence differs from C. Shifts bind tighter than +, so 1+2<<3 is 1+16 = 17. The bit
// operators bind looser than + and go left to right: 6&3+1 is 6&4 = 4, 8|1&3 is 9&3 = 1, and 1|2^3
// is 3^3 = 0. In 10%%3 the first % is the modulus and the second the hex prefix. Sums wrap at 32
// bits, so 0FFFFFFFFH+2 is 1.
INSTANTIATE_TEST_SUITE_P(
    Operators, LinkExprValue,
    testing::Values(ValueCase{"2+3*4", 14}, ValueCase{"(2+3)*4", 20}, ValueCase{"1+2<<3", 17},
                    ValueCase{"6&3+1", 4}, ValueCase{"1|2^3", 0}, ValueCase{"8|1&3", 1}, ValueCase{"10-2-3", 5},
                    ValueCase{"100/7%4", 2}, ValueCase{"-8>>1", 0xFFFFFFFCu}, ValueCase{"-7/2", 0xFFFFFFFDu},
                    ValueCase{"~0", 0xFFFFFFFFu}, ValueCase{"-(1)", 0xFFFFFFFFu}, ValueCase{"+5", 5},
                    ValueCase{"!5", 5}, ValueCase{"10%%3", 1}, ValueCase{"1<<31", 0x80000000u},
                    ValueCase{"0FFFFFFFFH+2", 1}, ValueCase{"((((1))))", 1}));

struct TruthCase {
    const char* text;
    bool value;
};

// Operands are compared as signed, so 0FFFFFFFFH is -1 and not greater than 1. The sum in 1+1=2 is
// done before the comparison. The check takes any nonzero value as true and does not fix which
// number stands for it.
TEST(LinkExpr, ComparisonsGiveTruthValuesOnSignedIntegers) {
    for (const TruthCase& c : {TruthCase{"1<2", true}, TruthCase{"2<=2", true}, TruthCase{"3>=4", false},
                               TruthCase{"-1<0", true}, TruthCase{"0FFFFFFFFH>1", false}, TruthCase{"2=2", true},
                               TruthCase{"!(1<2)", false}, TruthCase{"1+1=2", true}}) {
        EvalResult r = evaluate(c.text);
        ASSERT_EQ(r.status, 0) << c.text << r.output;
        EXPECT_EQ(r.value.type, TYPE_TRUTH) << c.text;
        EXPECT_EQ(r.value.i != 0, c.value) << c.text;
    }
}

// The decimal point is what makes a number floating-point; an integer operand is converted when it
// meets one, as in 3+0.5. An exponent may have a sign.
TEST(LinkExpr, FloatingPointValues) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"1.5E3", 1500.0}, Case{"1.5", 1.5}, Case{"2.", 2.0}, Case{"1.5e-1", 0.15},
                          Case{"1.5*2", 3.0}, Case{"3+0.5", 3.5}, Case{"-2.5", -2.5}, Case{"1.5<2", 1.5}}) {
        EvalResult r = evaluate(c.text);
        ASSERT_EQ(r.status, 0) << c.text << r.output;
        EXPECT_EQ(r.value.type, TYPE_FLOAT) << c.text;
        EXPECT_DOUBLE_EQ(r.value.d, c.value) << c.text;
    }
}

// The message is kept without its line end, which the test adds before comparing.
struct ErrorCase {
    const char* text;
    const char* message;
};

class LinkExprError : public testing::TestWithParam<ErrorCase> {};

// Comparing the whole output, not searching in it, proves that a failing expression prints exactly
// one message and no follow-up errors.
TEST_P(LinkExprError, ReportsOnceAndFails) {
    EvalResult r = evaluate(GetParam().text);
    EXPECT_EQ(r.status, -1) << GetParam().text;
    EXPECT_EQ(r.output, std::string(GetParam().message) + "\n") << GetParam().text;
}

// Nests n deep: parentheses(2) gives ((1)).
std::string parentheses(int n) { return std::string(size_t(n), '(') + "1" + std::string(size_t(n), ')'); }
// Opens n pairs one after another, never one inside another: sequence(2) gives 0+(1)+(1).
std::string sequence(int n) {
    std::string s = "0";
    for (int i = 0; i < n; ++i) s += "+(1)";
    return s;
}
// ErrorCase keeps only a pointer, so these texts must have static lifetime; the c_str() of a
// temporary would dangle by the time a test reads it.
const std::string kNested65 = parentheses(65);
const std::string kSequence65 = sequence(65);

// The three overflow cases for integers are all 2^32, the first value that does not fit, written
// in decimal, with the H suffix and with the % prefix. A truth value takes no further part in
// arithmetic or comparison, which is why 1<2<3 fails on its second operator. A function word needs
// a name after it, so top alone is error 25. The last two cases, nested and in sequence, give the
// same stack error at 65 pairs.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkExprError,
    testing::Values(ErrorCase{"19O", "TARNLINK-E0008 Error: Radix suffix conflicts with preceeding digits"},
                    ErrorCase{"0AO", "TARNLINK-E0008 Error: Radix suffix conflicts with preceeding digits"},
                    ErrorCase{"4294967296", "TARNLINK-E0019 Error: Integral constant overflow"},
                    ErrorCase{"100000000H", "TARNLINK-E0019 Error: Integral constant overflow"},
                    ErrorCase{"%100000000", "TARNLINK-E0019 Error: Integral constant overflow"},
                    ErrorCase{"1.0E999", "TARNLINK-E0018 Error: Floating-point constant overflow"},
                    ErrorCase{"1<<32", "TARNLINK-E0015 Error: Shift count is out of range"},
                    ErrorCase{"7%0", "TARNLINK-E0014 Error: Division by zero"},
                    ErrorCase{"7/0", "TARNLINK-E0014 Error: Division by zero"},
                    ErrorCase{"1.5/0", "TARNLINK-E0014 Error: Division by zero"},
                    ErrorCase{"5%1.5", "TARNLINK-E0017 Error: Modulus requires integral operands"},
                    ErrorCase{"5<1.5", "TARNLINK-E0013 Error: Expression type mismatch"},
                    ErrorCase{"~1.5", "TARNLINK-E0013 Error: Expression type mismatch"},
                    ErrorCase{"(1<2)+1", "TARNLINK-E0013 Error: Expression type mismatch"},
                    ErrorCase{"1<2<3", "TARNLINK-E0013 Error: Expression type mismatch"},
                    ErrorCase{"1+", "TARNLINK-E0002 Error: Syntax error"},
                    ErrorCase{"*2", "TARNLINK-E0002 Error: Syntax error"},
                    ErrorCase{"", "TARNLINK-E0002 Error: Syntax error"},
                    ErrorCase{"(1", "TARNLINK-E0022 Error: Expected a right parenthesis"},
                    ErrorCase{"nosuch+1", "TARNLINK-E0004 Error: Symbol 'nosuch' is undefined"},
                    ErrorCase{"base of nosuch", "TARNLINK-E0029 Error: 'nosuch' is neither an address space nor a "
                                                "control section name"},
                    ErrorCase{"top", "TARNLINK-E0025 Error: Expected a symbol name"},
                    ErrorCase{"copy length cseg", "TARNLINK-E0002 Error: Syntax error"},
                    ErrorCase{kNested65.c_str(), "TARNLINK-E0012 Error: Expression stack overflow"},
                    ErrorCase{kSequence65.c_str(), "TARNLINK-E0012 Error: Expression stack overflow"}));

// The accepted side of the limit that the table above tests with 65. Because sequence() never
// nests, the pair shows that the limit counts the parentheses opened in an expression, not just
// their depth.
TEST(LinkExpr, SixtyFourParenthesesAreAccepted) {
    EXPECT_EQ(evaluate(parentheses(64)).status, 0);
    EXPECT_EQ(evaluate(sequence(64)).status, 0);
}

// Three states of a name: defined with a value, defined but still pending, and not defined at all.
TEST(LinkExpr, SymbolsAreReportedOncePerName) {
    auto setup = [](Linker& lk) {
        LnkSymbol* pending = lnk_symbol_define(lk, nullptr, tarnrt::intern_name("later"), nullptr, 0);
        pending->flags |= SYM_DEFINE_PENDING;
        lnk_symbol_define(lk, nullptr, tarnrt::intern_name("ten"), nullptr, 10);
    };
    EvalResult r = evaluate("ten+1", setup);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.value.i, 11u);
    // The name has both SYM_DEFINED and SYM_DEFINE_PENDING, so lnk_symbol_reference passes its
    // undefined check and reports the forward reference instead.
    r = evaluate("later", setup);
    EXPECT_EQ(r.output, "TARNLINK-E0040 Error: Symbol 'later' is forward referenced\n");
    // One message for a name, however often the expression uses it.
    r = evaluate("(undef)+1", [](Linker& lk) {
        // This setup uses undef once before the tested expression does, which prints the message
        // and sets SYM_REPORTED on the name. The tested expression then still fails with -1 but
        // adds no second message.
        LnkValue v;
        // The first token of a statement follows the rules for keywords and paths. The leading =
        // takes that place, and the scan after it moves on to the expression itself.
        lnk_read_statement(lk, "=undef", FirstToken::Command);
        lnk_scan_token(lk);
        lnk_expr_evaluate(lk, v);
    });
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.output, "TARNLINK-E0004 Error: Symbol 'undef' is undefined\n");
}

// Spaces and sections for the functions: a Z180 ROM with cseg (16 units)
// and its copy, dseg without copies, and INTIO ranged 10-1F.
void functionSetup(Linker& lk) {
    // No allocation runs in these tests, so the fields it would fill in are set by hand below.
    lk.run.magic = 0x8180;
    LnkSpace* rom = lnk_space_for_code(lk, 8);
    tarnrt::TcoffSectionHeader h;
    h.size = 16;
    h.flags = 8u << 8;
    LnkFragment* f = lnk_fragment_new(h, 1, 8, FRAG_ORDINARY, nullptr);
    // The symbol has to be set before the attach, which finds the section by the fragment's name.
    // This makes a record without SYM_DEFINED, so cseg used as a symbol is still undefined.
    f->symbol = lnk_symbol_lookup_or_create(lk, tarnrt::intern_name("cseg"));
    lnk_fragment_attach(lk, f, rom);
    LnkSection* cseg = f->section;
    cseg->base = 0x100;
    cseg->length = 16;
    // These agree with cseg at 100h: 16 units end at 100h + 16 - 1 = 10Fh.
    rom->usedLow = 0x100;
    rom->usedHigh = 0x10F;
    rom->span = 16;
    // The other request fields stay zero; the copy gets its address directly, far from the
    // original, so that the copy functions cannot pass by returning the original's base.
    LnkCopyRequest req{};
    req.section = cseg;
    LnkSection* copy = lnk_copy_section_new(lk, rom, req);
    copy->base = 0x8000;
    copy->length = 16;
    LnkSpace* io = lnk_space_for_code(lk, 2);
    io->low = 0x10;
    io->high = 0x1F;
    // Differs from the low bound 10h, so a freemem that returned the lower limit would be noticed.
    io->freeBlocks->start = 0x14;
    // Given a fragment, the symbol becomes relocatable; its value 4 is the offset in the fragment,
    // not an address.
    lnk_symbol_define(lk, nullptr, tarnrt::intern_name("start"), f, 4);
    // Reuses the header of cseg but makes no copy request, which gives the case for error 30.
    LnkFragment* d = lnk_fragment_new(h, 1, 8, FRAG_ORDINARY, nullptr);
    d->symbol = lnk_symbol_lookup_or_create(lk, tarnrt::intern_name("dseg"));
    lnk_fragment_attach(lk, d, rom);
}

TEST(LinkExpr, FunctionsOfSpacesAndSections) {
    // Names match in any case and the word of is optional. For a section, lowaddr, highaddr and
    // freemem are not taken from its own extent: cseg lies at 100h to 10Fh, yet its limits are 0
    // and FFFFh. The results are plain absolute integers and can be combined: 10Fh - 100h + 1 =
    // 16.
    for (const ValueCase& c : {ValueCase{"base ROM", 0x100}, ValueCase{"top of rom", 0x10F},
                               ValueCase{"length ROM", 16}, ValueCase{"lowaddr INTIO", 0x10},
                               ValueCase{"highaddr of intio", 0x1F}, ValueCase{"freemem INTIO", 0x14},
                               ValueCase{"length INTIO", 0}, ValueCase{"BASE cseg", 0x100},
                               ValueCase{"top cseg", 0x10F}, ValueCase{"length cseg", 16},
                               ValueCase{"lowaddr cseg", 0}, ValueCase{"highaddr cseg", 0xFFFF},
                               ValueCase{"freemem cseg", 0}, ValueCase{"copy base cseg", 0x8000},
                               ValueCase{"copy top of CSEG", 0x800F}, ValueCase{"top ROM - base ROM + 1", 16}}) {
        EvalResult r = evaluate(c.text, functionSetup);
        ASSERT_EQ(r.status, 0) << c.text << r.output;
        EXPECT_EQ(r.value.i, c.value) << c.text;
        EXPECT_EQ(r.value.cls, SYMCLASS_ABSOLUTE) << c.text;
    }
    // The result is 4 + 2 = 6, without the section's base of 100h, and it stays relocatable.
    EvalResult r = evaluate("start+2", functionSetup);
    EXPECT_EQ(r.value.i, 6u);
    EXPECT_EQ(r.value.cls, SYMCLASS_RELOCATABLE) << "a symbol of a section";
    EXPECT_EQ(evaluate("-start", functionSetup).output, "TARNLINK-E0013 Error: Expression type mismatch\n");
    // The name does have a record in the global table, made for the section, but nothing has
    // defined it.
    EXPECT_EQ(evaluate("cseg", functionSetup).output, "TARNLINK-E0004 Error: Symbol 'cseg' is undefined\n")
        << "section names are no symbols";
    EXPECT_EQ(evaluate("copy base ROM", functionSetup).output,
              "TARNLINK-E0028 Error: 'ROM' is not a control section name\n");
    EXPECT_EQ(evaluate("copy top dseg", functionSetup).output,
              "TARNLINK-E0030 Error: 'dseg' is not a copied control section\n");
}

// Both bounds are inclusive. On failing cases start and end are placeholders that the test does
// not compare.
struct RangeCase {
    const char* text;
    int status;
    uint32_t start;
    uint32_t end;
};

// A comma gives a start and a length, a colon a start and a last address: %0,%10000 ends at 0 +
// 10000h - 1 = FFFFh, and 100:100 is a single address. A missing start counts as 0. Refused are a
// last address below the start, a length of zero, a range running past 32 bits (0FFFFFFFFH,2) and
// a missing second part; 5;6 is one of these, since the semicolon starts a comment.
TEST(LinkExpr, AddressRanges) {
    for (const RangeCase& c :
         {RangeCase{"%0,%10000", 0, 0, 0xFFFF}, RangeCase{"%8000:%ffff", 0, 0x8000, 0xFFFF},
          RangeCase{",10H", 0, 0, 0xF}, RangeCase{":7", 0, 0, 7}, RangeCase{"100:100", 0, 100, 100},
          RangeCase{"100:50", -1, 0, 0}, RangeCase{"5,0", -1, 0, 0}, RangeCase{"0FFFFFFFFH,2", -1, 0, 0},
          RangeCase{"5", -1, 0, 0}, RangeCase{"5;6", -1, 0, 0}}) {
        uint32_t start = 0, end = 0;
        int status = 0;
        std::string output;
        // A new linker for each case keeps an earlier case's errors and state out of the next one.
        Linker lk;
        lk.console_capture = &output;
        lnk_run_start(lk);
        lnk_read_statement(lk, (std::string("=") + c.text).c_str(), FirstToken::Command);
        lnk_scan_token(lk);
        status = lnk_get_range(lk, start, end);
        // The results are already in plain integers, so the pool can go before they are checked.
        tarnrt::pool_release(POOL_MODULE);
        EXPECT_EQ(status, c.status) << c.text << output;
        if (status == 0) {
            EXPECT_EQ(start, c.start) << c.text;
            EXPECT_EQ(end, c.end) << c.text;
        }
    }
}

// ---- the line rules -----------------------------------------------------------------
class LinkScanner : public testing::Test {
protected:
    // The capture is set before the run starts, so that output from the start is caught as well.
    void SetUp() override {
        lk.console_capture = &output;
        lnk_run_start(lk);
    }
    void TearDown() override { tarnrt::pool_release(POOL_MODULE); }
    Linker lk;
    // The tokens of a line as text: keywords as "K:name", names as "N:name",
    // numbers as "I:value", characters as the character.
    std::vector<std::string> tokens(const std::string& line) {
        std::vector<std::string> out;
        lnk_read_statement(lk, line.c_str(), FirstToken::Command);
        // lnk_read_statement leaves the first token in lk.token, so the loop handles a token
        // before it scans the next.
        while (lk.token.kind != TOK_EOL) {
            switch (lk.token.kind) {
            case TOK_KEYWORD: out.push_back("K:" + std::string(lk.token.name)); break;
            case TOK_NAME: out.push_back("N:" + std::string(lk.token.name)); break;
            case TOK_INT: out.push_back("I:" + std::to_string(lk.token.value)); break;
            case TOK_FLOAT: out.push_back("F"); break;
            case TOK_CHAR: out.push_back(std::string(1, lk.token.ch)); break;
            case TOK_LE: out.push_back("<="); break;
            case TOK_GE: out.push_back(">="); break;
            case TOK_SHL: out.push_back("<<"); break;
            case TOK_SHR: out.push_back(">>"); break;
            // A kind without a case here shows up as a question mark, so it fails the comparison
            // instead of vanishing from the list.
            default: out.push_back("?"); break;
            }
            lnk_scan_token(lk);
        }
        return out;
    }
    std::string output;
};

using Tokens = std::vector<std::string>;

// In the first token, colons, backslashes and ~ belong to the name; later in the line they are
// tokens of their own, so a:b stays whole while c:d splits into three. A first token that begins
// with a digit is read as a number all the same: 1abc gives 1ABCh = 6844 and .o is left as a name.
TEST_F(LinkScanner, FirstTokenRulesMakePathsOneName) {
    EXPECT_EQ(tokens("C:\\Kit\\Lib\\rt.o"), Tokens{"N:C:\\Kit\\Lib\\rt.o"});
    EXPECT_EQ(tokens("\\\\server\\share\\x~1.o"), Tokens{"N:\\\\server\\share\\x~1.o"});
    EXPECT_EQ(tokens("a:b c:d"), (Tokens{"N:a:b", "N:c", ":", "N:d"})) << "only the first token";
    EXPECT_EQ(tokens("\"C:\\My Files\\a b.o\" ; comment"), Tokens{"N:C:\\My Files\\a b.o"});
    EXPECT_EQ(tokens("\"\""), Tokens{"\""}) << "an empty string is the double-quote token";
    EXPECT_EQ(tokens("\"no end"), Tokens{"N:no end"}) << "an open string runs to the end of the line";
    EXPECT_EQ(tokens("1abc.o"), (Tokens{"I:6844", "N:.o"}));
}

// A keyword must match the whole word, so banks is a name. The token keeps the spelling of the
// line, not a normalised one.
TEST_F(LinkScanner, KeywordsOnlyFirstAndWithoutRegardToCase) {
    EXPECT_EQ(tokens("RANGE range Range"), (Tokens{"K:RANGE", "N:range", "N:Range"}));
    EXPECT_EQ(tokens("BankVector 16"), (Tokens{"K:BankVector", "I:16"}));
    EXPECT_EQ(tokens("banks"), Tokens{"N:banks"});
    EXPECT_EQ(tokens("\"range\""), Tokens{"N:range"}) << "a quoted name is no keyword";
    // Checks the token right after the statement is read, since only the first one can be a
    // keyword.
    for (const char* word : {"assign", "bank", "bankarea", "bankvector", "copy", "define", "group", "locate",
                             "noload", "order", "range"}) {
        lnk_read_statement(lk, word, FirstToken::Command);
        EXPECT_EQ(lk.token.kind, TOK_KEYWORD) << word;
    }
}

// Most lines start with a plain x to use up the first-token rules, so that what follows is scanned
// in the ordinary way. Two-character operators are taken before their one-character forms.
TEST_F(LinkScanner, OperatorsNamesAndComments) {
    EXPECT_EQ(tokens("x a<=b>=c<<d>>e<f>g"),
              (Tokens{"N:x", "N:a", "<=", "N:b", ">=", "N:c", "<<", "N:d", ">>", "N:e", "<", "N:f", ">", "N:g"}));
    EXPECT_EQ(tokens("x _a.b?c@d#1$2"), (Tokens{"N:x", "N:_a.b?c@d#1$2"}));
    EXPECT_EQ(tokens("x [ ] { } ' \\ , :"), (Tokens{"N:x", "[", "]", "{", "}", "'", "\\", ",", ":"}));
    EXPECT_EQ(tokens("x\t1 ; 2 3"), (Tokens{"N:x", "I:1"}));
    EXPECT_EQ(tokens("; only a comment"), Tokens{});
    EXPECT_EQ(tokens(""), Tokens{});
}

TEST_F(LinkScanner, RefusedCharactersEndTheRun) {
    // The fatal message names the source, so a name must be set even though the lines come from
    // memory.
    lnk_scan_set_source(lk, LnkScanSource{nullptr, nullptr, "EPROM.LK"});
    // Covers a printable character the scanner does not take, control characters, and bytes above
    // 7Fh, both inside a name and as the first character.
    for (const char* line : {"x `", "x \x01", "x \x7f", "x caf\xe9", "\x80"}) {
        // The capture accumulates, so without this the second line's output would hold two
        // messages.
        output.clear();
        int code = 0;
        try {
            tokens(line);
        } catch (const tarnrt::RunExit& e) {
            // A fatal error leaves through this exception. The code starts at 0, so a line that is
            // wrongly accepted fails the check below.
            code = e.code;
        }
        EXPECT_EQ(code, 15) << line;
        EXPECT_EQ(output, "TARNLINK-F0007 Fatal: File 'EPROM.LK' contains non-ASCII characters\n");
    }
    output.clear();
    EXPECT_EQ(tokens("x ; caf\xe9 \x01"), Tokens{"N:x"}) << "a comment holds anything";
}

// Lines of up to 664 characters are read whole with CR LF or LF; a longer
// one is read to its end and marked, so that its rest is never a line.
TEST_F(LinkScanner, LinesAreReadWholeAndCrLfIsRead) {
    // A temporary file is opened in binary mode, so the CR and LF bytes are stored exactly as
    // written.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::string longLine(700, 'a');
    std::string exact(664, 'b');
    // The 700-character line must come back as 664 characters with the other 36 dropped, not
    // returned as a line. The lines of exactly 664 show that the line end does not count towards
    // the limit. In the sequence LF CR x, the CR does not stand before an LF, so it stays as the
    // first character of the next line.
    std::string text = "one\r\n" + longLine + "\r\n" + exact + "\r\n" + exact + "\n\rx\r\n\ntwo\n" + exact + "\r" +
                       "\nlast";
    std::fwrite(text.data(), 1, text.size(), f);
    // A stream needs repositioning between writing and reading; this also starts the reader at the
    // first line.
    std::rewind(f);
    LnkLineReader reader(f);
    std::vector<std::pair<std::string, bool>> lines;
    std::string line;
    while (reader.next(line)) lines.emplace_back(line, reader.tooLong());
    std::fclose(f);
    using L = std::pair<std::string, bool>;
    // Line ends come back as a single LF, and the final line gets one although the file ends
    // without it.
    EXPECT_EQ(lines, (std::vector<L>{{"one\n", false},
                                     {std::string(664, 'a') + "\n", true},
                                     {exact + "\n", false},
                                     {exact + "\n", false},
                                     {"\rx\n", false},
                                     {"\n", false},
                                     {"two\n", false},
                                     {exact + "\n", false},
                                     {"last\n", false}}));
}

}  // namespace
}  // namespace tarnlink::test

// Expressions: values with their types and classes, precedence, built-in
// functions, the operator rules and their errors, and the tree form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/expr.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// The symbol X after assembling `source`, with the diagnostics.
struct Outcome {
    // Stays false when no symbol X exists after the run; the fields below then keep their zero
    // defaults, while `messages` is filled either way.
    bool found = false;
    uint8_t cls = 0, type = 0;
    AsmValueBits value{};
    std::string text;
    std::vector<std::string> messages;
};

// The symbol is read inside the callback, while the Assembler is at hand, and the messages come
// from the output that assemble() returns. An outcome can therefore hold messages and no symbol.
Outcome outcome(const std::string& source, const std::vector<std::string>& options = {}) {
    Outcome o;
    RunResult r = assemble(source, options, [&](Assembler& a) {
        AsmSymbol* s = asm_symbol_lookup(a, NS_ORDINARY, intern_name("X"));
        if (!s) return;
        o.found = true;
        o.cls = s->cls;
        o.type = s->type;
        o.value = s->value;
        // The type tells which member of `value` is in use, so the text pointer is followed only
        // for a string that has one. Copying it into a std::string frees the result from the
        // assembler's storage.
        if (s->type == TYPE_STRING && s->value.text) o.text = s->value.text;
    });
    o.messages = diagnostics(r.output);
    return o;
}

// Evaluates `expr` with the direct evaluator in both passes, as a statement
// operand would be; `labels` are defined at their locations in each pass
// before the expression.
struct Direct {
    // This outlives the session it was computed in, so a string result is to be read from `text`,
    // not through the pointer inside this value.
    AsmExprValue value;
    std::string text;
    std::vector<std::string> messages;
    bool consumed = false;  // the whole text was one expression
};

using Labels = std::vector<std::pair<const char*, uint32_t>>;

// Labels in `after` are defined once the expression has been read, which makes them forward
// references in it. The value returned is that of pass 2, while `messages` gathers the output of
// both passes.
Direct evaluate(const std::string& expr, const Labels& labels = {}, const Labels& after = {}) {
    Direct d;
    // Declared outside the block because the session writes through a pointer to it, and because
    // it is parsed after the session has ended.
    std::string out;
    {
        ScanSession session;
        Assembler& a = session.a;
        a.console_capture = &out;
        a.streams.current->display_name = "t.asm";
        a.streams.current->line = 1;
        for (int pass = 1; pass <= 2; ++pass) {
            if (pass == 2) session.begin_pass_two();
            for (const auto& [name, location] : labels) {
                // define_label takes no location argument: the label gets the current section's
                // location, so that has to be set first. {"L1", 4} thus places L1 at 4.
                a.sections.current->location = location;
                define_label(a, NS_ORDINARY, intern_name(name));
            }
            // Back to 0 after placing labels, so that `$` reads 0 whatever labels a case asked
            // for; the "$" row of the relocation class test relies on this.
            a.sections.current->location = 0;
            session.start_statement(expr);
            // A fresh value in each pass keeps anything left from pass 1 out of the result.
            d.value = AsmExprValue{};
            // The return code is not looked at here; failures reach the caller through the
            // captured messages.
            asm_expr_evaluate(a, d.value);
            // The evaluator leaves the first token it did not use as the current one, so this must
            // be sampled before anything else scans. Pass 2 overwrites what pass 1 stored.
            d.consumed = a.token.code == TOK_EOL;
            for (const auto& [name, location] : after) {
                a.sections.current->location = location;
                define_label(a, NS_ORDINARY, intern_name(name));
            }
        }
        // Done inside the block, while the session that produced the string still exists.
        if (d.value.type == TYPE_STRING && d.value.value.text) d.text = d.value.value.text;
    }
    d.messages = diagnostics(out);
    return d;
}

// Picks the four digits after the first "-E" or "-W", so "TARNASM-E0012 Error: ..." gives 12 and
// "TARNASM-W0015 Warning: ..." gives -15. Order is kept, and a message with neither mark adds
// nothing. std::stoi throws if no digits follow the mark.
std::vector<int> errorNumbers(const std::vector<std::string>& messages) {
    std::vector<int> numbers;
    for (const auto& m : messages) {
        size_t p = m.find("-E");
        if (p != std::string::npos) numbers.push_back(std::stoi(m.substr(p + 2, 4)));
        p = m.find("-W");
        // Warnings are negated so that one list can hold both kinds without mixing up an error and
        // a warning of the same number.
        if (p != std::string::npos) numbers.push_back(-std::stoi(m.substr(p + 2, 4)));
    }
    return numbers;
}

// `type` decides which of the three result fields is compared; the other two are fillers.
struct ValueCase {
    const char* expr;
    uint8_t type;
    int64_t integer;  // for integer and logical types
    double real;      // for floats
    const char* text; // for strings
};

// The rows pin down an order that differs from C. Unary minus binds before '**', so -2**2 is 4;
// '**' groups to the left, so 2**3**2 is 8**2 = 64; shifts bind before '+', so 1<<2+1 is 4+1 = 5.
// The bit operators share one level: 1|2^3&4 is ((1|2)^3)&4 = 0.
TEST(Expressions, AbsoluteValuesTypesAndPrecedence) {
    // Integers are 32 bits wide and wrap, so 65536*65536 is 0, and division truncates toward zero,
    // so -7/2 is -3. A one-character string acts as its character code next to an integer: "A"+1
    // is 66. $SYMSUB counts from 1, takes one character when the length is left out, cuts a length
    // that runs past the end, and gives an empty string for a start of 0 or beyond the end.
    const ValueCase cases[] = {
        {"2+3*4", TYPE_INT, 14, 0, nullptr},
        {"2**3**2", TYPE_INT, 64, 0, nullptr},
        {"2*3**2", TYPE_INT, 18, 0, nullptr},  // '**' binds tighter than '*'
        {"-2**2", TYPE_INT, 4, 0, nullptr},
        {"1<<2+1", TYPE_INT, 5, 0, nullptr},
        {"6&3==2", TYPE_LOGICAL, 1, 0, nullptr},  // (6&3)==2: '&' binds tighter than '=='
        {"1|2^3&4", TYPE_INT, 0, 0, nullptr},  // one level, left to right
        {"8-2-1", TYPE_INT, 5, 0, nullptr},
        {"100/10/5", TYPE_INT, 2, 0, nullptr},
        {"-7/2", TYPE_INT, -3, 0, nullptr},
        {"-7%3", TYPE_INT, -1, 0, nullptr},
        {"7 % 3", TYPE_INT, 1, 0, nullptr},
        {"%1F+1", TYPE_INT, 32, 0, nullptr},
        {"LOW 1234H", TYPE_INT, 0x34, 0, nullptr},
        {"HIGH 1234H", TYPE_INT, 0x12, 0, nullptr},
        {"<1234H", TYPE_INT, 0x34, 0, nullptr},
        {">1234H", TYPE_INT, 0x12, 0, nullptr},
        {"HIGH16 12345678H", TYPE_INT, 0x1234, 0, nullptr},
        {"HIGH16 -1", TYPE_INT, 0xFFFF, 0, nullptr},
        {"LOW16 12345678H", TYPE_INT, 0x5678, 0, nullptr},
        {"~0", TYPE_INT_NOT, -1, 0, nullptr},
        {"-~0", TYPE_INT, 1, 0, nullptr},
        {"!0", TYPE_INT, 1, 0, nullptr},
        {"!5", TYPE_INT, 0, 0, nullptr},
        {"+5", TYPE_INT, 5, 0, nullptr},
        {"1 SHL 4", TYPE_INT, 16, 0, nullptr},
        {"-16 SHR 2", TYPE_INT, -4, 0, nullptr},
        {"1<<-31", TYPE_INT, 2, 0, nullptr},  // a negative count is taken modulo 32
        {"1<<31", TYPE_INT, INT32_MIN, 0, nullptr},
        {"0FFFFFFFFH+1", TYPE_INT, 0, 0, nullptr},
        {"65536*65536", TYPE_INT, 0, 0, nullptr},
        {"-2147483648/-1", TYPE_INT, INT32_MIN, 0, nullptr},
        {"-2147483648%-1", TYPE_INT, 0, 0, nullptr},
        {"-(-2147483648)", TYPE_INT, INT32_MIN, 0, nullptr},
        {"3**40", TYPE_INT, 689956897, 0, nullptr},
        {"5**0", TYPE_INT, 1, 0, nullptr},
        {"3<4", TYPE_LOGICAL, 1, 0, nullptr},
        {"-1<0", TYPE_LOGICAL, 1, 0, nullptr},  // signed
        {"3>=4", TYPE_LOGICAL, 0, 0, nullptr},
        {"2=2", TYPE_LOGICAL, 1, 0, nullptr},
        {"2!=2", TYPE_LOGICAL, 0, 0, nullptr},
        {"1&&2", TYPE_LOGICAL, 1, 0, nullptr},
        {"0||0", TYPE_LOGICAL, 0, 0, nullptr},
        {"1^^1", TYPE_LOGICAL, 0, 0, nullptr},
        {"3^^0", TYPE_LOGICAL, 1, 0, nullptr},
        {"(1=1)&(2=2)", TYPE_LOGICAL, 1, 0, nullptr},
        {"(1=1)^^(2=3)", TYPE_LOGICAL, 1, 0, nullptr},
        {"!(1=2)", TYPE_LOGICAL, 1, 0, nullptr},
        {"'A'+1", TYPE_INT, 66, 0, nullptr},
        {"\"A\"+1", TYPE_INT, 66, 0, nullptr},
        {"\"b\"-\"a\"", TYPE_INT, 1, 0, nullptr},
        {"\"abc\"<\"abd\"", TYPE_LOGICAL, 1, 0, nullptr},
        {"\"ab\"=\"ab\"", TYPE_LOGICAL, 1, 0, nullptr},
        {"\"\\xff\">\"a\"", TYPE_LOGICAL, 1, 0, nullptr},  // unsigned bytes
        {"\"AB\"+\"CD\"", TYPE_STRING, 0, 0, "ABCD"},
        {"\"abcdef\"(2,3)", TYPE_STRING, 0, 0, "bcd"},
        {"$SYMLEN(\"abc\")", TYPE_INT, 3, 0, nullptr},
        {"$SYMSUB(\"abcdef\",2,3)", TYPE_STRING, 0, 0, "bcd"},
        {"$SYMSUB(\"abcdef\",5,9)", TYPE_STRING, 0, 0, "ef"},
        {"$SYMSUB(\"abc\",0)", TYPE_STRING, 0, 0, ""},
        {"$SYMSUB(\"abc\",4)", TYPE_STRING, 0, 0, ""},
        {"$SYMSUB(\"abc\",2)", TYPE_STRING, 0, 0, "b"},
        {"$SYMSUB(\"abc\",1,0)", TYPE_STRING, 0, 0, ""},
        {"$SYMCMP(\"a\",\"b\")", TYPE_INT, -1, 0, nullptr},
        {"$SYMCMP(\"b\",\"b\")", TYPE_INT, 0, 0, nullptr},
        {"$SYMCMP(\"ba\",\"b\")", TYPE_INT, 1, 0, nullptr},
        {"$ISDEFED(nothere)", TYPE_INT, 0, 0, nullptr},
        {"$ISDEFED(\"X\")", TYPE_INT, 0, 0, nullptr},
        {"1.5+1", TYPE_FLOAT, 0, 2.5, nullptr},
        {"1+1.5", TYPE_FLOAT, 0, 2.5, nullptr},
        {"3/2.0", TYPE_FLOAT, 0, 1.5, nullptr},
        {"1.5*2", TYPE_FLOAT, 0, 3.0, nullptr},
        {"-1.5", TYPE_FLOAT, 0, -1.5, nullptr},
        {"1.5<2.5", TYPE_LOGICAL, 1, 0, nullptr},
        {"2.5=2.5", TYPE_LOGICAL, 1, 0, nullptr},
    };
    for (const auto& c : cases) {
        Direct d = evaluate(c.expr);
        EXPECT_TRUE(d.messages.empty()) << c.expr << ": " << (d.messages.empty() ? "" : d.messages[0]);
        // Catches a reader that stops early but happens to hold the expected value at that point.
        EXPECT_TRUE(d.consumed) << c.expr;
        // No row uses a label, so each result must be free of any section.
        EXPECT_EQ(d.value.cls, CLASS_ABSOLUTE) << c.expr;
        EXPECT_EQ(d.value.type, c.type) << c.expr;
        if (c.type == TYPE_FLOAT) {
            EXPECT_DOUBLE_EQ(d.value.value.d, c.real) << c.expr;
        } else if (c.type == TYPE_STRING) {
            EXPECT_EQ(d.text, c.text) << c.expr;
        } else {
            // The table's 64-bit number is narrowed to the evaluator's 32-bit width before
            // comparing.
            EXPECT_EQ(d.value.value.i, int32_t(c.integer)) << c.expr;
        }
    }
}

// The list is compared whole, so an additional or repeated message fails the case as surely as a
// missing one.
struct ErrorCase {
    const char* expr;
    std::vector<int> errors;  // the error numbers, in order
};

// The evaluator runs twice per case and the output of both passes is collected, yet each list
// holds a single number: an error must be reported once over the two passes, and must not draw
// further errors after it.
TEST(Expressions, ErrorsOfTheOperatorsAndOperands) {
    // One level more than is accepted; the 64-level string below sits exactly on the limit and
    // must give no message.
    std::string parens65 = std::string(65, '(') + "1" + std::string(65, ')');
    std::string parens64 = std::string(64, '(') + "1" + std::string(64, ')');
    // Here the parentheses never nest deeper than one, yet the case expects the same error 129 as
    // 65 nested ones, so the limit is not on depth alone.
    std::string flat65;
    for (int i = 0; i < 65; ++i) flat65 += "(1)+";
    flat65 += "1";
    // The last two rows point into the strings built above, which must stay alive and unchanged
    // until the loop is done.
    const ErrorCase cases[] = {
        {"7/0", {78}},
        {"7%0", {78}},
        {"1<<32", {79}},
        {"1>>40", {79}},
        {"2**-1", {80}},
        {"3%1.5", {81}},
        {"1.5%2", {81}},
        {"1.5&1", {128}},
        {"1<1.5", {128}},
        {"1.5/0", {78}},
        {"1.0/0.0", {78}},
        {"\"AB\"-\"A\"", {128}},
        {"\"AB\"+1", {128}},
        {"\"A\"*2", {128}},
        {"(1=1)+1", {128}},
        {"-\"a\"", {128}},
        {"~1.5", {128}},
        {"nowhere+1", {12}},
        {"1+nowhere", {12}},
        {"(1", {104}},
        {"1+", {5}},
        {")", {5}},
        {"$SYMLEN abc", {103}},
        {"$SYMLEN(12)", {115}},
        {"$SYMLEN(plain)", {115}},
        {"$SYMLEN(\"a\"", {104}},
        {"$SYMCMP(\"a\" \"b\")", {99}},
        {"$SYMSUB(\"abc\",later)", {13}},
        {"%", {5}},
        {"%12345678FF", {85}},
        {parens65.c_str(), {129}},
        {flat65.c_str(), {129}},
    };
    for (const auto& c : cases) {
        // `later` is defined after the expression in each case, though just one row uses it. That
        // row expects 13, the forward reference error, where a name defined nowhere gives 12 in an
        // ordinary expression.
        EXPECT_EQ(errorNumbers(evaluate(c.expr, {}, {{"later", 0}}).messages), c.errors) << c.expr;
    }
    EXPECT_TRUE(evaluate(parens64).messages.empty());
}

TEST(Expressions, ErrorMessagesNameTheSymbol) {
    // Goes through a whole assembly rather than the bare evaluator, so the line number in the
    // message comes from the source text itself.
    Outcome o = outcome("X .equ missing\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{"t.asm: line 0001: TARNASM-E0012 Error: Symbol 'missing' is not defined"}));
    // `fwd` does get defined, but after the expression. A $SYMSUB position may not be a forward
    // reference, unlike the operand in the test that follows.
    EXPECT_EQ(evaluate("$SYMSUB(\"abc\",fwd)", {}, {{"fwd", 3}}).messages,
              (std::vector<std::string>{"t.asm: line 0001: TARNASM-E0013 Error: Symbol 'fwd' is not defined or is forward referenced"}));
}

TEST(Expressions, ForwardReferencesResolveInPassTwo) {
    // W has no value when pass 1 reads the first line. Pass 2 finds 21 from pass 1 and gives 21*2
    // = 42, and the missing value in pass 1 must not be reported.
    Outcome o = outcome("X .equ W*2\nW .equ 21\n");
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(o.cls, CLASS_ABSOLUTE);
    EXPECT_EQ(o.value.i, 42);
}

struct ClassCase {
    const char* expr;
    uint8_t cls;
    uint8_t type;
    // Compared for failing rows too: L1+L2 reports error 70 and still carries 4+8 = 12.
    int32_t value;
    std::vector<int> errors;  // warnings negative
};

// Two labels of one section cancel its base, so L1-L2 is the plain number 4-8 = -4, while 5-L1
// keeps a subtracted base and is negated with value 1. HIGH and LOW16 on a label leave the value
// at 4 and record the operator in the type. Further arithmetic on such a value is refused, so HIGH
// L1 + 1 stays at 4 with error 128.
TEST(Expressions, LabelsInARelocatableSectionGiveRelocationClasses) {
    // The default target's current section ("code") is relocatable.
    const ClassCase cases[] = {
        {"L1", CLASS_RELOCATABLE, TYPE_INT, 4, {}},
        {"L1+4", CLASS_RELOCATABLE, TYPE_INT, 8, {}},
        {"4+L1", CLASS_RELOCATABLE, TYPE_INT, 8, {}},
        {"L1-L2", CLASS_ABSOLUTE, TYPE_INT, -4, {}},
        {"5-L1", CLASS_NEGATED, TYPE_INT, 1, {}},
        {"L1+L2", CLASS_ILLEGAL, TYPE_INT, 12, {70}},
        {"L1*2", CLASS_ILLEGAL, TYPE_INT, 8, {70}},
        {"L1<L2", CLASS_ILLEGAL, TYPE_LOGICAL, 1, {70}},
        {"HIGH L1", CLASS_RELOCATABLE, TYPE_HIGH, 4, {}},
        {"LOW16 L1", CLASS_RELOCATABLE, TYPE_LOW16, 4, {}},
        {"HIGH L1 + 1", CLASS_RELOCATABLE, TYPE_HIGH, 4, {128}},
        {"$", CLASS_RELOCATABLE, TYPE_INT, 0, {}},
        {"code", CLASS_EXTERNAL, SECTION_RELOCATABLE, 0, {}},
        {"code-L1", CLASS_ABSOLUTE, TYPE_INT, -4, {}},  // the section starts at 0
    };
    for (const auto& c : cases) {
        // Both labels are defined before the expression in each pass, so these rows do not involve
        // forward references.
        Direct d = evaluate(c.expr, {{"L1", 4}, {"L2", 8}});
        EXPECT_EQ(errorNumbers(d.messages), c.errors) << c.expr;
        EXPECT_EQ(d.value.cls, c.cls) << c.expr;
        EXPECT_EQ(d.value.type, c.type) << c.expr;
        EXPECT_EQ(d.value.value.i, c.value) << c.expr;
    }
    // A unary minus on a label is an error, although the similar 5-L1 above is accepted and gives
    // a negated value.
    EXPECT_EQ(errorNumbers(evaluate("-L1", {{"L1", 4}}).messages), (std::vector<int>{128}));
}

// Drives the session by hand instead of calling evaluate(), which returns the pass 2 value alone;
// here the value of pass 1 matters as well.
TEST(Expressions, ForwardReferencedLabelsAreUndefinedInPassOneOnly) {
    ScanSession session;
    Assembler& a = session.a;
    session.start_statement("fwd+1");
    AsmExprValue v;
    // An unknown symbol in pass 1 is a successful evaluation with an undefined class, not a
    // failure.
    ASSERT_EQ(asm_expr_evaluate(a, v), 0);
    EXPECT_EQ(v.cls, CLASS_UNDEFINED);
    EXPECT_TRUE(v.forward);
    a.sections.current->location = 6;
    define_label(a, NS_ORDINARY, intern_name("fwd"));
    session.begin_pass_two();
    session.start_statement("fwd+1");
    ASSERT_EQ(asm_expr_evaluate(a, v), 0);
    // The label is not defined again in pass 2 before this point, so its location 6 from pass 1 is
    // what gives 6+1 = 7.
    EXPECT_EQ(v.cls, CLASS_RELOCATABLE);
    EXPECT_EQ(v.value.i, 7);
    EXPECT_TRUE(v.forward);  // not yet defined in pass 2 at this point
}

TEST(Expressions, AddressSpaceOfTheOperandIsChecked) {
    ScanSession session;
    Assembler& a = session.a;
    std::string out;
    a.console_capture = &out;
    a.streams.current->display_name = "t.asm";
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2) session.begin_pass_two();
        define_label(a, NS_ORDINARY, intern_name("here"));  // in "code", space 1
        AsmExprValue v;
        session.start_statement("here");
        // The mask has one bit per permitted space. 1 | 16 includes the label's space 1 and passes
        // silently; the mask 2 further down leaves it out and draws the warning.
        ASSERT_EQ(expr_evaluate_in_space(a, v, 1 | 16), 0);
        session.start_statement("here");
        // A wrong address space is a warning, so the evaluation still succeeds.
        ASSERT_EQ(expr_evaluate_in_space(a, v, 2), 0);
        // The restriction must end with the call, or it would carry over to the next expression
        // evaluated.
        EXPECT_EQ(a.expr.space_mask, SPACE_ANY);
    }
    // Exactly one message is expected, although the mismatch is met in both passes.
    EXPECT_EQ(out, "t.asm: line 0000: TARNASM-W0015 Warning: 'here' address space illegal for this instruction\n");
}

// The operator rules on values that no source of this stage can make:
// labels of two sections, external symbols and differences.
TEST(Expressions, ClassRulesAcrossSectionsAndExternals) {
    ScanSession session;
    Assembler& a = session.a;
    // The values built below hold plain pointers to these sections and symbols. The nonzero start
    // of sectionA makes it visible in the results whether the section's start is taken into
    // account.
    AsmSection sectionA{}, sectionB{};
    sectionA.start = 0x100;
    AsmSymbol la{}, lb{}, ext{}, secA{};
    ext.cls = CLASS_EXTERNAL;
    secA.cls = CLASS_EXTERNAL;
    auto rel = [](AsmSection* s, AsmSymbol* sym, int32_t v) {
        AsmExprValue x;
        x.cls = CLASS_RELOCATABLE;
        x.type = TYPE_INT;
        x.section = s;
        x.symbol = sym;
        x.value.i = v;
        return x;
    };
    // With a section this makes the symbol of a section name; with a null section it makes a plain
    // external symbol. The subtraction rules tell the two apart.
    auto external = [](AsmSymbol* sym, AsmSection* s) {
        AsmExprValue x;
        x.cls = CLASS_EXTERNAL;
        x.type = TYPE_INT;
        x.symbol = sym;
        x.section = s;
        return x;
    };
    auto abs = [](int32_t v) {
        AsmExprValue x;
        x.cls = CLASS_ABSOLUTE;
        x.type = TYPE_INT;
        x.value.i = v;
        return x;
    };
    AsmExprValue v = rel(&sectionA, &la, 10);
    // The left operand also receives the result. The bases of two different sections cannot
    // cancel, so the result keeps both symbols beside the number 10-4 = 6.
    ASSERT_EQ(expr_binary(a, OP_SUB, v, rel(&sectionB, &lb, 4)), 0);
    EXPECT_EQ(v.cls, CLASS_DIFFERENCE);
    EXPECT_EQ(v.symbol2, &lb);
    EXPECT_EQ(v.reloc_op, 1);
    EXPECT_EQ(v.value.i, 6);

    v = external(&secA, &sectionA);  // the section-name symbol of a
    ASSERT_EQ(expr_binary(a, OP_SUB, v, rel(&sectionA, &la, 10)), 0);
    EXPECT_EQ(v.cls, CLASS_ABSOLUTE);
    // The label lies 10 past a section that starts at 0x100, and the section name contributes 0,
    // so the result is 0 - (10 + 0x100) = -266.
    EXPECT_EQ(v.value.i, -10 - 0x100);
    // An absolute result must not go on pointing to the section that cancelled out.
    EXPECT_EQ(v.section, nullptr);

    // The mirror image of the case above: swapping the operands flips the sign and gives 266.
    v = rel(&sectionA, &la, 10);
    ASSERT_EQ(expr_binary(a, OP_SUB, v, external(&secA, &sectionA)), 0);
    EXPECT_EQ(v.cls, CLASS_ABSOLUTE);
    EXPECT_EQ(v.value.i, 10 + 0x100);

    v = abs(1);
    // The class and symbol have to come from the right operand here, since the left one is a bare
    // number.
    ASSERT_EQ(expr_binary(a, OP_ADD, v, external(&ext, nullptr)), 0);
    EXPECT_EQ(v.cls, CLASS_EXTERNAL);
    EXPECT_EQ(v.symbol, &ext);

    v = external(&ext, nullptr);
    ASSERT_EQ(expr_binary(a, OP_SUB, v, abs(2)), 0);
    EXPECT_EQ(v.cls, CLASS_EXTERNAL);
    // The symbol's own value is unknown, so the constant is kept beside it as an offset: 0-2 = -2.
    EXPECT_EQ(v.value.i, -2);

    // Subtracted twice, a label is itself again: 10 - (10 - la) is la; and
    // 10 - (la - lb) adds lb and subtracts la.
    v = abs(10);
    AsmExprValue negated = abs(10);
    ASSERT_EQ(expr_binary(a, OP_SUB, negated, rel(&sectionA, &la, 4)), 0);
    EXPECT_EQ(negated.cls, CLASS_NEGATED);
    // `negated` holds 10-4 = 6, so this computes 10-6 = 4 and gets back the label's own value,
    // along with its section and symbol.
    ASSERT_EQ(expr_binary(a, OP_SUB, v, negated), 0);
    EXPECT_EQ(v.cls, CLASS_RELOCATABLE);
    EXPECT_EQ(v.section, &sectionA);
    EXPECT_EQ(v.symbol, &la);
    EXPECT_EQ(v.value.i, 4);
    AsmExprValue difference = rel(&sectionA, &la, 10);
    ASSERT_EQ(expr_binary(a, OP_SUB, difference, rel(&sectionB, &lb, 4)), 0);
    v = abs(1);
    // `difference` holds 6 with la added and lb subtracted. Taking it from 1 gives -5 and swaps
    // the roles of the two symbols, as the checks below show.
    ASSERT_EQ(expr_binary(a, OP_SUB, v, difference), 0);
    EXPECT_EQ(v.cls, CLASS_DIFFERENCE);
    EXPECT_EQ(v.symbol, &lb);
    EXPECT_EQ(v.symbol2, &la);
    EXPECT_EQ(v.reloc_op, 1);
    EXPECT_EQ(v.value.i, 1 - 6);

    struct Row {
        // Classes are written as their plain numbers, so renumbering the CLASS_ constants means
        // updating this table.
        uint8_t left, right, result;
    } subtract[] = {
        // 1 - 5: a negated value without a section, subtracted again, is
        // the external it negated.
        {1, 1, 1}, {1, 2, 5}, {1, 3, 5}, {1, 5, 3}, {1, 4, 4}, {2, 1, 2}, {3, 1, 3}, {2, 4, 6}, {3, 5, 6},
        {4, 1, 4}, {5, 1, 5}, {4, 2, 6}, {5, 5, 6}, {0, 2, 0}, {2, 0, 0},
    };
    for (const auto& r : subtract) {
        // Values are zero and no symbol or section is set, so the class numbers drive the outcome.
        // That is why {1, 5, 3} differs from the case above, where the negated value had a section
        // and became relocatable again.
        AsmExprValue l = abs(0), rt = abs(0);
        l.cls = r.left;
        rt.cls = r.right;
        // Class 0 goes with no type, the same pairing that the undefined symbol U has in the flat
        // tree test.
        if (r.left == 0) l.type = TYPE_NONE;
        if (r.right == 0) rt.type = TYPE_NONE;
        // The return code is ignored because just the resulting class is of interest here.
        expr_binary(a, OP_SUB, l, rt);
        EXPECT_EQ(l.cls, r.result) << int(r.left) << "-" << int(r.right);
    }
}

TEST(Expressions, TreesAreEvaluatedWhenAskedWithCurrentValues) {
    // An equate's tree keeps the symbol, not its value at the definition.
    Outcome o = outcome("W .set 1\nX .equ W+1\n");
    EXPECT_EQ(o.value.i, 2);
    ScanSession session;
    Assembler& a = session.a;
    // W is filled in by hand instead of through a .set statement, and marked as defined in pass 1,
    // the pass this session is in.
    AsmSymbol* w = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("W"));
    w->cls = CLASS_ABSOLUTE;
    w->type = TYPE_INT;
    w->value.i = 5;
    w->flags |= SYM_DEFINED1;
    session.scan("(W+1)*2");  // prime the line; build from its first token
    std::string line = "(W+1)*2\n";
    // The scanner reads from the stream's own line buffer, so the text is placed there; the extra
    // byte brings the terminating zero along.
    std::memcpy(a.streams.line, line.c_str(), line.size() + 1);
    scanner_start_line(a, a.streams.line);
    // The order matters: start the line, choose how operands are scanned, then fetch the first
    // token, since the tree builder begins with the token already read.
    scanner_set_mode(a, SCAN_OPERANDS);
    next_token(a);
    AsmExprNode* tree = expr_build_tree(a, POOL_STATEMENT);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->op, OP_MUL);
    // Parentheses keep a node of their own, so the left side of the product is not the addition
    // itself.
    EXPECT_EQ(tree->left->op, OP_PARENS);
    AsmExprValue v;
    ASSERT_EQ(expr_evaluate_tree(a, v, tree), 0);
    EXPECT_EQ(v.value.i, 12);
    // The same tree is evaluated again without rebuilding: (5+1)*2 = 12 becomes (10+1)*2 = 22,
    // which shows that the node refers to the symbol and not to a copied number.
    w->value.i = 10;
    ASSERT_EQ(expr_evaluate_tree(a, v, tree), 0);
    EXPECT_EQ(v.value.i, 22);
    AsmExprValue none;
    // A null tree is reported as a failure instead of being followed.
    EXPECT_EQ(expr_evaluate_tree(a, none, nullptr), -1);
}

TEST(Expressions, TreeFormOperandNodesAndTrailingPlus) {
    ScanSession session;
    Assembler& a = session.a;
    struct Case {
        const char* text;
        uint32_t op;
        // False for texts that do build a tree but have no value of their own, such as the operand
        // forms and the trailing plus.
        bool evaluates;
    } cases[] = {
        {"#5", OP_OPERAND_FORM, false},
        {"@x", OP_OPERAND_FORM, false},
        {"x+", OP_ADD, false},
        {"!(1=2)", OP_NOT, true},
        {"-3", OP_NEGATE, true},
    };
    for (const auto& c : cases) {
        std::string line = std::string(c.text) + "\n";
        std::memcpy(a.streams.line, line.c_str(), line.size() + 1);
        scanner_start_line(a, a.streams.line);
        scanner_set_mode(a, SCAN_OPERANDS);
        next_token(a);
        AsmExprNode* tree = expr_build_tree(a, POOL_STATEMENT);
        // ASSERT rather than EXPECT, because the next check follows the pointer.
        ASSERT_NE(tree, nullptr) << c.text;
        EXPECT_EQ(tree->op, c.op) << c.text;
        AsmExprValue v;
        EXPECT_EQ(expr_evaluate_tree(a, v, tree) == 0, c.evaluates) << c.text;
    }
}

// A scanning session whose messages go to `out`, about line 1 of "t.asm".
struct ReportingSession {
    // The session keeps the address of `out`, a member of the same object, so an instance must
    // stay where it was constructed: a copy would still report into the first one's string.
    ScanSession session;
    std::string out;
    ReportingSession() {
        session.a.console_capture = &out;
        session.a.streams.current->display_name = "t.asm";
        session.a.streams.current->line = 1;
    }
};

// One grammar reads both forms; where the tree form has other
// rules (no '^^' at its logical level, '!' over the whole expression after
// it, '+' before the end of the line, the operand forms, no substrings) the
// two read the same text differently. Each case: what the direct evaluator
// gives and what the tree gives when built and evaluated, and where each
// stops.
TEST(Expressions, TheDirectAndTheTreeFormReadOneGrammar) {
    // What one form made of a text. `text` and `error` have defaults so that rows with a plain
    // number can leave them out.
    struct Read {
        bool ok;                // the direct form: no error; the tree: built and evaluated
        int32_t value;          // of an integer or logical result (true is 1)
        bool consumed;          // stopped at the end of the line
        std::string text = "";  // of a string result
        int error = 0;          // the first message's number
    };
    // In "!0 && 0" the direct form reads (!0)&&0 = 0, while the tree form reads !(0&&0) = 1. In "1
    // ^^ 0" the tree form stops in front of the operator with the value 1, so `consumed` is false.
    struct Case {
        const char* text;
        Read direct;
        // "1/0+)" shows the difference in timing. The direct form computes while it reads and
        // meets the division by zero first; the tree form has to finish building, fails on the
        // syntax, and does not get to divide.
        Read tree;
    } cases[] = {
        {"1+2*3", {true, 7, true}, {true, 7, true}},
        {"(1+2)*3", {true, 9, true}, {true, 9, true}},
        {"2**3**2-1", {true, 63, true}, {true, 63, true}},
        {"-~4", {true, 5, true}, {true, 5, true}},
        {"<1234h", {true, 0x34, true}, {true, 0x34, true}},
        {">1234h+1", {true, 0x13, true}, {true, 0x13, true}},
        {"HIGH 1234h", {true, 0x12, true}, {true, 0x12, true}},
        {"%1010", {true, 0x1010, true}, {true, 0x1010, true}},
        {"$SYMLEN(\"abc\")*2", {true, 6, true}, {true, 6, true}},
        {"1<2 && 3>2", {true, 1, true}, {true, 1, true}},
        {"!0 && 0", {true, 0, true}, {true, 1, true}},
        {"1 ^^ 0", {true, 1, true}, {true, 1, false}},
        {"7+", {false, 0, true, "", ERR_SYNTAX}, {false, 0, true, "", ERR_SYNTAX}},
        {"#5", {false, 0, false, "", ERR_SYNTAX}, {false, 0, true, "", ERR_SYNTAX}},
        {"\"abc\"(2,1)", {true, 0, true, "b"}, {true, 0, false, "abc"}},
        {"1/0+)", {false, 0, false, "", ERR_DIV_ZERO}, {false, 0, false, "", ERR_SYNTAX}},
    };
    for (const Case& c : cases) {
        Direct d = evaluate(c.text);
        std::vector<int> numbers = errorNumbers(d.messages);
        Read direct{d.messages.empty(), d.value.value.i, d.consumed, d.text, numbers.empty() ? 0 : numbers[0]};
        // Starts out as a failure and is filled inside the block, so that it remains after the
        // session has ended.
        Read tree{false, 0, false};
        {
            ReportingSession reporting;
            ScanSession& session = reporting.session;
            Assembler& a = session.a;
            std::string& out = reporting.out;
            // Both passes, as a statement reads it; pass 2 reports.
            AsmExprNode* node = nullptr;
            for (int pass = 1; pass <= 2; ++pass) {
                if (pass == 2) session.begin_pass_two();
                session.start_statement(c.text);
                // The tree is built anew in each pass, and the one from pass 2 is what gets
                // evaluated.
                node = expr_build_tree(a, POOL_STATEMENT);
            }
            tree.consumed = a.token.code == TOK_EOL;
            AsmExprValue v;
            // When no tree was built the evaluation is skipped, and `v` keeps its defaults for the
            // lines below.
            tree.ok = node && expr_evaluate_tree(a, v, node) == 0;
            tree.value = v.value.i;
            if (v.type == TYPE_STRING && v.value.text) tree.text = v.value.text;
            // Read after the evaluation, so it covers messages from building the tree as well as
            // from evaluating it.
            numbers = errorNumbers(diagnostics(out));
            tree.error = numbers.empty() ? 0 : numbers[0];
        }
        EXPECT_EQ(direct.ok, c.direct.ok) << c.text;
        // A failed reading has no meaningful number, and for a string the integer member is not
        // the result, so the value is compared in neither case.
        if (direct.ok && c.direct.text.empty()) {
            EXPECT_EQ(direct.value, c.direct.value) << c.text;
        }
        EXPECT_EQ(direct.text, c.direct.text) << c.text;
        EXPECT_EQ(direct.error, c.direct.error) << c.text;
        EXPECT_EQ(direct.consumed, c.direct.consumed) << c.text;
        EXPECT_EQ(tree.ok, c.tree.ok) << c.text;
        if (tree.ok && c.tree.text.empty()) {
            EXPECT_EQ(tree.value, c.tree.value) << c.text;
        }
        EXPECT_EQ(tree.text, c.tree.text) << c.text;
        EXPECT_EQ(tree.error, c.tree.error) << c.text;
        EXPECT_EQ(tree.consumed, c.tree.consumed) << c.text;
    }
}

// Pass 2 reads an expression whose tree pass 1 kept flat by passing over its
// tokens and evaluating the items. Each kept expression gives, so, what
// building and evaluating its tree gives: the value, its class and type,
// every message (an undefined symbol, an error of the rules, a missing
// operand), and the token it ends at. What depends on the pass or on more
// than one token at a time is not kept.
TEST(Expressions, AKeptFlatTreeReadsAsItsTree) {
    struct Case {
        const char* text;
        // Whether pass 1 keeps the text depends on its form, not on whether it can be evaluated:
        // "1/0", "U+1" and "X+" are kept although they end in errors.
        bool kept;
    } cases[] = {
        {"1+2*3", true},         {"(X+1)*-2", true},         {"~X & 0ffh | HIGH 1234h", true},
        {"U+1", true},           {"X+U*(U-1)", true},        {"1/0", true},
        {"2**-1+X", true},       {"1.5*2", true},            {"1+1.5", true},
        {"1<2 && X>2", true},    {"!0 && 0", true},          {"X+", true},
        {"F*X", true},           {"$+1", false},             {"$SYMLEN(\"abc\")+1", false},
        {"%1010+1", false},      {"\"ab\"+1", false},       {"#5", false},
        {"1 ^^ 0", false},       {"(1+2", false},
    };
    struct Read {
        int result = 0;
        AsmExprValue value;
        int end = 0;
        std::string output;
    };
    // Runs the text through both passes in a session of its own. Pass 1 always builds a tree and
    // sets `kept`; pass 2 either replays the flat items or, without `replay`, builds the tree
    // again as the reference.
    auto read = [](const char* text, bool replay, bool& kept) {
        ReportingSession reporting;
        ScanSession& session = reporting.session;
        Assembler& a = session.a;
        auto symbol = [&](const char* name, uint8_t cls, uint8_t type, AsmValueBits value) {
            AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name(name));
            s->cls = cls;
            s->type = type;
            s->value = value;
            // X and F count as defined in both passes, while U gets no flag and so remains
            // undefined in pass 2, where that has to be reported.
            if (cls != CLASS_UNDEFINED) s->flags |= SYM_DEFINED1 | SYM_DEFINED2;
        };
        symbol("X", CLASS_ABSOLUTE, TYPE_INT, AsmValueBits{.i = 5});
        symbol("F", CLASS_ABSOLUTE, TYPE_FLOAT, AsmValueBits{.d = 0.5});
        symbol("U", CLASS_UNDEFINED, TYPE_NONE, AsmValueBits{});
        session.start_statement(text);
        std::vector<FlatItem> flat;
        // The third argument asks for the flat form as well; a list left empty means that the
        // expression was not kept.
        expr_build_tree(a, POOL_STATEMENT, &flat);
        kept = !flat.empty();
        session.begin_pass_two();
        session.start_statement(text);
        // Cleared on both routes, so that nothing left over from pass 1 makes them start
        // differently.
        a.state.operands_lost = false;
        Read r;
        if (replay && kept) {
            // Replaying moves the scanner to the end of the expression, and the second call
            // computes the value. Leaving out the first would make the end token differ from the
            // tree's.
            expr_replay_flat(a, flat.data(), flat.size());
            r.result = expr_evaluate_flat(a, r.value, flat.data(), flat.size());
        } else {
            AsmExprNode* tree = expr_build_tree(a, POOL_STATEMENT);
            // -2 tells a missing tree apart from the -1 of a failed evaluation.
            r.result = tree ? expr_evaluate_tree(a, r.value, tree) : -2;
        }
        r.end = a.token.code;
        r.output = reporting.out;
        return r;
    };
    for (const Case& c : cases) {
        bool kept = false;
        Read tree = read(c.text, false, kept);
        EXPECT_EQ(kept, c.kept) << c.text;
        if (!kept) continue;
        // A fresh session again, so messages and symbol changes from the reference run cannot leak
        // into this one.
        Read flat = read(c.text, true, kept);
        EXPECT_EQ(flat.result, tree.result) << c.text;
        EXPECT_EQ(flat.output, tree.output) << c.text;
        EXPECT_EQ(flat.end, tree.end) << c.text;
        // After a failure there is no value to compare; the result code, the messages and the end
        // token have already been checked.
        if (tree.result != 0) continue;
        EXPECT_EQ(flat.value.cls, tree.value.cls) << c.text;
        EXPECT_EQ(flat.value.type, tree.value.type) << c.text;
        // Comparing the raw bits covers integers and floats alike, without choosing a member by
        // type.
        EXPECT_EQ(flat.value.value.raw, tree.value.value.raw) << c.text;
        EXPECT_EQ(flat.value.forward, tree.value.forward) << c.text;
    }
}

}  // namespace
}  // namespace tarnasm::test

namespace tarnasm::test {
namespace {

// Structures as the structure directives lay them out: S has members a (0)
// and b (2, of structure T); T has member c (1).
TEST(Expressions, StructureMembersAddTheirOffsets) {
    // Offsets add up along the dots: S.b.c is 2+1 = 3, and with v at 10, v.b is 10+2 = 12 and
    // v.b.c+1 is 10+2+1+1 = 14. An unknown member gives error 26, and a number after the dot is a
    // syntax error.
    struct Case {
        const char* expr;
        int32_t value;
        std::vector<int> errors;
    } cases[] = {
        {"S.a", 0, {}},
        {"S.b", 2, {}},
        {"S.b.c", 3, {}},
        {"v.b", 12, {}},
        {"v.b.c+1", 14, {}},
        {"S.x", 0, {26}},
        {"S.5", 0, {5}},
    };
    for (const auto& c : cases) {
        Direct d;
        std::string out;
        {
            ScanSession session;
            Assembler& a = session.a;
            a.console_capture = &out;
            a.streams.current->display_name = "t.asm";
            auto* t = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("T"));
            auto* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("S"));
            // The members and infos refer to each other and are initialised once for the whole
            // test, with names and links left to be filled in for each case.
            static StructMember mc{nullptr, nullptr, 1, nullptr};
            static StructMember mb{nullptr, nullptr, 2, nullptr};
            static StructMember ma{nullptr, nullptr, 0, nullptr};
            static StructInfo ti{0, 2, &mc}, si{0, 4, &ma};
            mc.name = intern_name("c");
            // Assigned anew for each case, because `t` belongs to the current session and the
            // static object would otherwise keep pointing to the T of an earlier one.
            mb = StructMember{nullptr, intern_name("b"), 2, t};
            // The members form a linked list that starts at `a` and leads on to `b`, matching &ma
            // as the head in `si`.
            ma = StructMember{&mb, intern_name("a"), 0, nullptr};
            // Both tags are defined with the value 0, so S.b yields the bare offset 2.
            for (AsmSymbol* sym : {s, t}) {
                sym->cls = CLASS_ABSOLUTE;
                sym->type = TYPE_INT;
                sym->flags |= SYM_DEFINED1 | SYM_DEFINED2;
                sym->storage = STORAGE_STRUCT_TAG;
            }
            symbol_extras_make(s).structure = &si;
            symbol_extras_make(t).structure = &ti;
            auto* v = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("v"));
            v->cls = CLASS_ABSOLUTE;
            v->type = TYPE_INT;
            v->value.i = 10;
            // Declared with S (.tag) before the expression, in both passes.
            v->flags |= SYM_DEFINED1 | SYM_DEFINED2 | SYM_TYPED1 | SYM_TYPED2;
            // This is what lets v.b be looked up among the members of S, since v has no member
            // list of its own.
            symbol_extras_make(v).struct_type = s;
            for (int pass = 1; pass <= 2; ++pass) {
                if (pass == 2) session.begin_pass_two();
                session.start_statement(c.expr);
                d.value = AsmExprValue{};
                asm_expr_evaluate(a, d.value);
            }
        }
        EXPECT_EQ(errorNumbers(diagnostics(out)), c.errors) << c.expr;
        // For the failing rows the 0 in the value column is a filler and is not compared.
        if (c.errors.empty()) {
            EXPECT_EQ(d.value.value.i, c.value) << c.expr;
        }
    }
}

TEST(Expressions, IsDefinedLooksAtThisPass) {
    // A label defined after the test is not defined at this point of
    // either pass; one defined before it is.
    Direct before = evaluate("$ISDEFED(early)", {{"early", 0}});
    // In pass 2 the label is already known from pass 1, yet the answer must still be 0, because
    // pass 2 has not reached its definition.
    Direct after = evaluate("$ISDEFED(late)", {}, {{"late", 0}});
    Direct local = evaluate("$ISDEFED(mine?)");
    // Defined is reported as -1, all bits set, and not as the 1 that comparisons give.
    EXPECT_EQ(before.value.value.i, -1);
    EXPECT_EQ(after.value.value.i, 0);
    EXPECT_EQ(local.value.value.i, 0);
    EXPECT_TRUE(before.messages.empty());
    EXPECT_TRUE(local.messages.empty());
}

}  // namespace
}  // namespace tarnasm::test

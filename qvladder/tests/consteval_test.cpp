// The constant-expression evaluator.
#include <gtest/gtest.h>

#include "qvladder/consteval.h"

namespace {

using namespace qvladder;

// Checks the constant-expression evaluator on expressions given as text: their 32-bit values, the
// status of those that fail, the postfix form in between, and fixed places in the operator table.
// InfixToPostfix and EvaluatePostfix are also called alone, which shows the stage that rejects an
// input.
TEST(ConstantEvaluator, Values) {
    // Division drops the fraction towards zero, so -7/2 is -3. Results wrap at 32 bits:
    // 65535*65537 is 2^32 - 1, which reads as -1. A shift count wraps too, 33 acting as 1. "6!|3"
    // is the complement of 6|3.
    const std::pair<const char*, int32_t> cases[] = {
        {"2+3*4", 14},         {"(2+3)*4", 20},     {"10-4-3", 3},       {"-5+2", -3},
        {"1<<4", 16},          {"7%3", 1},          {"6&&0", 0},         {"5!=5", 0},
        {"7/2", 3},            {"7\\2", 3},         {"-7/2", -3},        {"-16>>2", -4},
        {"6^3", 5},            {"6&3", 2},          {"6|3", 7},          {"6!|3", ~7},
        {"6!&3", ~2},          {"0||3", 1},         {"2==2", 1},         {"1<2", 1},
        {"1>2", 0},            {"2>=2", 1},         {"3<=2", 0},         {"1+2==3", 1},
        {"1<<33", 2},          {"12.75", 12},       {" ( 1 + 2 ) ", 3},  {"(-5)", -5},
        {"3 - -5", 8},         {"2 * -3", -6},      {"((7))", 7},        {"2147483647+1", INT32_MIN},
        {"65535*65537", -1},   {"0-2147483647-1", INT32_MIN},
    };
    for (auto [text, value] : cases) {
        EvalResult r = EvaluateConstantExpression(text);
        EXPECT_EQ(r.status, kEvalOk) << text;
        EXPECT_EQ(r.value, value) << text;
    }
}

TEST(ConstantEvaluator, Failures) {
    // Spacing matters for a minus sign: "1*-2" fails here, while "2 * -3" above gives -6.
    const std::pair<const char*, int> cases[] = {
        {"(1+2", kEvalUnbalanced},  {"1+2)", kEvalUnbalanced},  {"", kEvalUnbalanced},
        {"1+", kEvalUnbalanced},    {"0BH+1", kEvalBadOperand},  {"12H", kEvalBadOperand},
        {"1*-2", kEvalBadOperand},  {"1=2", kEvalBadOperand},   {"1 # 2", kEvalBadOperand},
        {"1.2.3", kEvalBadOperand}, {"99999999999", kEvalBadOperand}, {"5/0", kEvalDivideByZero},
        {"5%(2-2)", kEvalDivideByZero}, {"5\\0", kEvalDivideByZero},
    };
    for (auto [text, status] : cases) EXPECT_EQ(EvaluateConstantExpression(text).status, status) << text;
    // The smallest value divided by -1 wraps instead of trapping.
    EXPECT_EQ(EvaluateConstantExpression("(0-2147483647-1)/(0-1)").value, INT32_MIN);
    // The remainder needs its own check, because the same pair of operands overflows in C++ for %
    // as it does for /.
    EXPECT_EQ(EvaluateConstantExpression("(0-2147483647-1)%(0-1)").value, 0);
}

// A leading minus becomes a subtraction from 0. Names pass through the conversion unchecked, and
// an operand such as x is refused only when the postfix text is evaluated.
TEST(ConstantEvaluator, Postfix) {
    EXPECT_EQ(InfixToPostfix("2+3*4").postfix, "2 3 4 * +");
    EXPECT_EQ(InfixToPostfix("10-4-3").postfix, "10 4 - 3 -");
    EXPECT_EQ(InfixToPostfix("-5+2").postfix, "0 5 - 2 +");
    EXPECT_EQ(InfixToPostfix("a<<b||c").postfix, "a b << c ||");
    EXPECT_EQ(EvaluatePostfix("4 2 /").value, 2);
    EXPECT_EQ(EvaluatePostfix("4 x").status, kEvalBadOperand);
    EXPECT_EQ(EvaluatePostfix("+").status, kEvalUnbalanced);
}

// Entries are checked by position, so inserting or reordering operators shows up here.
TEST(ConstantEvaluator, OperatorTable) {
    EXPECT_EQ(std::size(OperatorTable), 21u);
    EXPECT_STREQ(OperatorTable[11].text, "!|");
    EXPECT_EQ(OperatorTable[14].precedence, 15);
}

}  // namespace

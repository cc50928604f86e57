// A small evaluator of integer expressions written as text, with which the
// peephole optimiser folds operations on constants.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvladder {

struct OperatorInfo {
    const char* text;
    int precedence;  // higher binds tighter
};
constexpr size_t kOperatorCount = 21;
extern const OperatorInfo OperatorTable[kOperatorCount];

enum EvalStatus : int {
    kEvalOk = 0,
    kEvalUnbalanced = 1,     // unbalanced parentheses or a missing operand
    kEvalDivideByZero = 2,   // a division or remainder by zero
    kEvalBadOperand = 3,     // neither operator, parenthesis nor number
};

struct EvalResult {
    int status = kEvalOk;
    int32_t value = 0;
};

// The postfix form: items separated by blanks.
struct PostfixResult {
    int status = kEvalOk;
    std::string postfix;
};

PostfixResult InfixToPostfix(std::string_view expression);
EvalResult EvaluatePostfix(std::string_view postfix);
EvalResult EvaluateConstantExpression(std::string_view expression);

}  // namespace qvladder

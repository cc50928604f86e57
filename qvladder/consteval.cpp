/*
 * Evaluates integer constant expressions in two steps. InfixToPostfix orders operands and
 * operators with an operator stack and writes them separated by spaces; EvaluatePostfix splits
 * that text at the spaces and works it out on a value stack. Both look operators up in
 * OperatorTable, so spelling and precedence are kept in one place. The first failure ends the work
 * and is returned as a status; operand texts are checked as numbers only in the second step.
 */
#include "qvladder/consteval.h"

#include <climits>
#include <vector>

namespace qvladder {

// A higher number binds tighter, and the order differs from C. % ranks below *, so 7 % 4 * 2 is 7
// % 8 = 7. & and | share a level, so 1 | 2 & 4 is (1 | 2) & 4 = 0. An operator added here also
// needs a branch in Apply, and its characters must be in kOperatorChars.
const OperatorInfo OperatorTable[kOperatorCount] = {
    {"*", 19},  {"/", 19},  {"\\", 19}, {"%", 18},  {"<<", 17}, {">>", 17}, {"-", 16},
    {"+", 16},  {"^", 15},  {"&", 15},  {"|", 15},  {"!|", 15}, {"&&", 14}, {"||", 14},
    {"!&", 15}, {"==", 13}, {"<", 13},  {">", 13},  {">=", 13}, {"!=", 13}, {"<=", 13},
};

namespace {

constexpr std::string_view kOperatorChars = "!\\<>=*/%+-^&|";

bool IsOperatorChar(char ch) { return kOperatorChars.find(ch) != std::string_view::npos; }
bool IsOperandChar(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '.';
}

const OperatorInfo* FindOperator(std::string_view text) {
    for (const OperatorInfo& op : OperatorTable)
        if (text == op.text) return &op;
    return nullptr;
}

// A decimal number, its fractional part dropped; false when anything else
// is left or the value does not fit.
bool ParseOperand(std::string_view text, int32_t& value) {
    size_t i = 0;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        // Checked after each digit, so v cannot overflow its 64 bits however long the number is.
        if (v > INT32_MAX) return false;
    }
    // At least one digit must come before the point: 3.9 gives 3, but .5 is refused.
    if (i == 0) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    if (i != text.size()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Applies an operator with two's-complement wrapping, as 32-bit registers do.
int Apply(std::string_view op, int32_t a, int32_t b, int32_t& result) {
    // Signed overflow is undefined in C++, so wrapping operations run on unsigned copies.
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    if (op == "*") result = static_cast<int32_t>(ua * ub);
    else if (op == "/" || op == "\\" || op == "%") {
        if (b == 0) return kEvalDivideByZero;
        // This quotient does not fit in 32 bits and dividing would be undefined, so the wrapped
        // result is set directly.
        if (a == INT32_MIN && b == -1) result = op == "%" ? 0 : INT32_MIN;
        else result = op == "%" ? a % b : a / b;
    } else if (op == "<<") result = static_cast<int32_t>(ua << (ub & 31));
    else if (op == ">>") result = a >> (ub & 31);
    else if (op == "-") result = static_cast<int32_t>(ua - ub);
    else if (op == "+") result = static_cast<int32_t>(ua + ub);
    else if (op == "^") result = a ^ b;
    else if (op == "&") result = a & b;
    else if (op == "|") result = a | b;
    else if (op == "!|") result = ~(a | b);
    else if (op == "&&") result = (a != 0 && b != 0) ? 1 : 0;
    else if (op == "||") result = (a != 0 || b != 0) ? 1 : 0;
    else if (op == "!&") result = ~(a & b);
    else if (op == "==") result = a == b;
    else if (op == "<") result = a < b;
    else if (op == ">") result = a > b;
    else if (op == ">=") result = a >= b;
    else if (op == "!=") result = a != b;
    else if (op == "<=") result = a <= b;
    else return kEvalBadOperand;
    return kEvalOk;
}

}  // namespace

PostfixResult InfixToPostfix(std::string_view e) {
    PostfixResult r;
    std::vector<std::string> stack;
    enum class Item { None, Operand, Operator, Open, Close } previous = Item::None;
    auto out = [&r](std::string_view item) {
        if (!r.postfix.empty()) r.postfix += ' ';
        r.postfix += item;
    };
    size_t i = 0;
    while (i < e.size()) {
        char ch = e[i];
        if (ch == ' ' || ch == '\t') {
            ++i;
        } else if (ch == '(') {
            stack.emplace_back("(");
            previous = Item::Open;
            ++i;
        } else if (ch == ')') {
            while (true) {
                if (stack.empty()) {
                    r.status = kEvalUnbalanced;
                    return r;
                }
                std::string top = stack.back();
                stack.pop_back();
                if (top == "(") break;
                out(top);
            }
            previous = Item::Close;
            ++i;
        } else if (IsOperatorChar(ch)) {
            // Takes the longest run of operator characters as one operator. That keeps <= whole,
            // but 2*-3 fails on "*-" while 2 * -3 is accepted.
            size_t end = i;
            while (end < e.size() && IsOperatorChar(e[end])) ++end;
            const OperatorInfo* op = FindOperator(e.substr(i, end - i));
            if (!op) {
                r.status = kEvalBadOperand;
                return r;
            }
            // An operator where an operand belongs negates (0 - x); it binds
            // to the operand that follows, so nothing is popped for it.
            bool prefix = r.postfix.empty() || previous == Item::Operator || previous == Item::Open;
            // The added 0 gives the operator its left operand: 2 * -3 becomes 2 0 3 - *, which is
            // -6. The waiting * must stay on the stack, or it would be written before its right
            // operand.
            if (prefix) {
                out("0");
            } else {
                // Popping equal precedence too makes operators group from the left: 8 - 3 - 2
                // becomes 8 3 - 2 -, which is 3. The lookup cannot return null, since the stack
                // holds only "(" and table texts.
                while (!stack.empty() && stack.back() != "(" && FindOperator(stack.back())->precedence >= op->precedence) {
                    out(stack.back());
                    stack.pop_back();
                }
            }
            stack.emplace_back(op->text);
            previous = Item::Operator;
            i = end;
        } else if (IsOperandChar(ch)) {
            size_t end = i;
            while (end < e.size() && IsOperandChar(e[end])) ++end;
            out(e.substr(i, end - i));
            previous = Item::Operand;
            i = end;
        } else {
            r.status = kEvalBadOperand;
            return r;
        }
    }
    while (!stack.empty()) {
        // A parenthesis left at the end was never closed.
        if (stack.back() == "(") {
            r.status = kEvalUnbalanced;
            return r;
        }
        out(stack.back());
        stack.pop_back();
    }
    return r;
}

EvalResult EvaluatePostfix(std::string_view postfix) {
    EvalResult r;
    std::vector<int32_t> stack;
    size_t i = 0;
    while (i < postfix.size()) {
        if (postfix[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = postfix.find(' ', i);
        if (end == std::string_view::npos) end = postfix.size();
        std::string_view item = postfix.substr(i, end - i);
        i = end;
        if (FindOperator(item)) {
            if (stack.size() < 2) {
                r.status = kEvalUnbalanced;
                return r;
            }
            // The right operand was pushed last, so it comes off first; swapping the two would
            // break -, / and the shifts.
            int32_t b = stack.back();
            stack.pop_back();
            int32_t a = stack.back();
            stack.pop_back();
            int32_t value = 0;
            r.status = Apply(item, a, b, value);
            if (r.status != kEvalOk) return r;
            stack.push_back(value);
        } else {
            int32_t value = 0;
            if (!ParseOperand(item, value)) {
                r.status = kEvalBadOperand;
                return r;
            }
            stack.push_back(value);
        }
    }
    // An empty or blank expression ends here as kEvalUnbalanced, not as 0.
    if (stack.empty()) {
        r.status = kEvalUnbalanced;
        return r;
    }
    r.value = stack.back();
    return r;
}

EvalResult EvaluateConstantExpression(std::string_view expression) {
    PostfixResult p = InfixToPostfix(expression);
    if (p.status != kEvalOk) return EvalResult{p.status, 0};
    return EvaluatePostfix(p.postfix);
}

}  // namespace qvladder

// The expression compiler. An expression is copied out of the token buffer
// and reduced step by step: every inner part (a chain of arithmetic, a
// comparison, a parenthesised group, a complex index or argument) is
// compiled into a work variable whose name takes its place, until a flat text
// is left: one operand, or operands joined by operators from left to right.
// Arithmetic has no precedence: B + C * D is (B + C) * D.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvladder/codegen.h"

namespace qvladder {

struct Compiler;
struct SymbolEntry;

enum ExprMode : int { kModeValue = 1, kModeCondition = 3 };
// What an expression turned out to be.
enum ExprKind : int { kExprNothing = 0, kExprArithmetic = 1, kExprLogical = 3, kExprEmpty = 4 };

// Token classes of the expression language.
bool IsArithmeticToken(unsigned char code);
bool IsComparisonToken(unsigned char code);
bool IsUnaryToken(unsigned char code);

// Copies the tokens from the cursor up to the first token at parenthesis
// depth 0 that `isEnd` accepts (left at the cursor); with `spanLines` the
// expression may run over several lines. Outer parentheses around the whole
// expression are dropped; unpaired or too deeply nested ones are errors.
using EndTest = bool (*)(Compiler& c, unsigned char code);
TokList CopyExpression(Compiler& c, EndTest isEnd, bool spanLines);
bool IsStatementEndToken(Compiler& c, unsigned char code);

// Reduces an expression text to a flat text (see above); `what` tells what it
// was. In value mode a remaining chain or comparison ends in a work
// variable; in condition mode comparisons joined by one connective stay.
TokList ReduceExpression(Compiler& c, const TokList& expr, int mode, int& what);
// Reduces a part to a single operand (a work variable when it is not one).
TokList ReduceToOperand(Compiler& c, const TokList& part);

// Emits a flat text: loads, one operation per operator, and the store into
// the target; with a single operand a move (or nothing when the operand is
// the target itself). `targetIndex` holds the index load of an element target,
// written just before the store so that no operand's index load replaces it.
void CompileFlatChain(Compiler& c, const TokList& flat, const Operand* target,
                      const std::vector<std::string>& targetIndex = {});

// The operand at `pos` of a flat text (advanced past it), with the index
// load or the call it needs emitted for its slot (1 or 2); an element's index
// goes to `indexSlot` when it is given.
Operand CompileOperand(Compiler& c, const TokList& t, size_t& pos, int slot, int indexSlot = 0);
// The end of the operand text that starts at `pos`.
size_t OperandEnd(const TokList& t, size_t pos);
// Whether an operand text is a call that emits code ("$" name "(" ... ")"
// other than $SIZE, which is a constant). A call keeps neither the
// accumulator nor the index slots, so the code around it loads them after it.
bool IsCallOperand(const TokList& operand);

// The index load lines of an element of `matrix` for the slot; the index
// text is a constant, a constant's name, a variable (with ++ or --) or an
// expression, which is computed into a work variable first.
std::vector<std::string> CompileArrayIndex(Compiler& c, const SymbolEntry& matrix, int slot, const TokList& index);

// "STATE" "(" machine ")" as an operand.
Operand StateOperand(Compiler& c, const TokList& t, size_t& pos);

// The terms of a condition: operand [comparison operand], joined by one
// connective (AND or OR; 0 with a single term).
struct ConditionTerm {
    TokList left;
    unsigned char comparison = 0;  // 0: the operand is compared with 0
    TokList right;
};
struct Condition {
    std::vector<ConditionTerm> terms;
    unsigned char connective = 0;
};
Condition CompileCondition(Compiler& c, const TokList& expr);

}  // namespace qvladder

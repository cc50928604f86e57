// The one message table of tarnasm: each kind numbered once from 0 without a
// gap, and every text exactly as the program prints it (the cases below are
// the texts the assembler must print, typed in independently of the table).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tarnasm/messages.h"

namespace tarnasm::test {
namespace {

using tarnrt::MessageKind;

constexpr MessageKind E = MessageKind::Error, W = MessageKind::Warning, F = MessageKind::Fatal,
                      U = MessageKind::Usage, B = MessageKind::Banner;

TEST(Messages, EachKindIsNumberedOnceFromZeroWithoutAGap) {
    std::map<MessageKind, std::set<int>> numbers;
    for (size_t i = 0; i < kAsmMessages.count; ++i) {
        const tarnrt::MessageRow& row = kAsmMessages.rows[i];
        EXPECT_TRUE(numbers[row.kind].insert(row.number).second) << "kind " << int(row.kind) << " number " << row.number;
    }
    for (const auto& [kind, set] : numbers) {
        EXPECT_EQ(*set.begin(), 0) << int(kind);
        EXPECT_EQ(*set.rbegin(), int(set.size()) - 1) << int(kind);
    }
    EXPECT_EQ(numbers[E].size(), 138u);
    EXPECT_EQ(numbers[W].size(), 19u);
    EXPECT_EQ(numbers[F].size(), 16u);
}

struct TextCase {
    MessageKind kind;
    int number;
    const char* text;
};

TEST(Messages, EveryTextAsThePartsGiveIt) {
    const TextCase cases[] = {
        {E, 0, "Internal assembler error detected"},
        {E, 1, "%s"},
        {E, 2, "Too many assembly errors"},
        {E, 3, "Warning treated as an error: no object file generated"},
        {E, 4, "Phase error between passes (%08lX!=%08lX)"},
        {E, 5, "Syntax error"},
        {E, 6, "Token contains too many characters"},
        {E, 7, "Instruction unsupported by current processor"},
        {E, 8, "Processor type conflicts with current processor"},
        {E, 9, "This instruction requires a label"},
        {E, 10, "Multiple labels are not permitted"},
        {E, 11, "Label '%s' is already defined"},
        {E, 12, "Symbol '%s' is not defined"},
        {E, 13, "Symbol '%s' is not defined or is forward referenced"},
        {E, 14, "Forward referenced equate must be an absolute expression"},
        {E, 15, "Illegal use of external symbol"},
        {E, 16, "Illegal use of external symbol"},
        {E, 17, "Illegal use of symbol '%s'"},
        {E, 18, "Instruction requires preceding function definition"},
        {E, 19, "Function definitions cannot be nested"},
        {E, 20, "Tag definitions cannot be nested"},
        {E, 21, "Symbol '%s' already declared external"},
        {E, 22, "Local symbol '%s' can't be made public"},
        {E, 23, "Label '%s' is not a formal macro parameter name"},
        {E, 24, "Parameter '%s' is multiply defined"},
        {E, 25, "Member '%s' is multiply defined"},
        {E, 26, "'%s' is not a recognized structure member"},
        {E, 27, "Unbalanced function definition header"},
        {E, 28, "Unbalanced function definition trailer"},
        {E, 29, "Unbalanced block definition header"},
        {E, 30, "Unbalanced block definition trailer"},
        {E, 31, "Unbalanced tag definition header"},
        {E, 32, "Unbalanced tag definition trailer"},
        {E, 33, "Unbalanced structure definition header"},
        {E, 34, "Unbalanced structure definition trailer"},
        {E, 35, "Unbalanced macro definition header"},
        {E, 36, "Unbalanced macro definition trailer"},
        {E, 37, "Macro trailer name '%s' does not match macro header name '%s'"},
        {E, 38, "Unbalanced structured assembly test primary"},
        {E, 39, "Unbalanced structured assembly test alternate"},
        {E, 40, "Unbalanced structured assembly test default"},
        {E, 41, "Unbalanced structured assembly loop control"},
        {E, 42, "Unbalanced structured assembly end"},
        {E, 43, "Unbalanced structured assembly end"},
        {E, 44, "Unbalanced structured assembly end"},
        {E, 45, "Unbalanced conditional assembly test primary"},
        {E, 46, "Unbalanced conditional assembly test alternate"},
        {E, 47, "Unbalanced conditional assembly test default"},
        {E, 48, "Unbalanced conditional assembly end"},
        {E, 49, "Alternate test must appear before default test"},
        {E, 50, "Alternate test must appear before default test"},
        {E, 51, "Multiple test defaults are not allowed"},
        {E, 52, "Multiple test defaults are not allowed"},
        {E, 53, "Too many actual macro parameters"},
        {E, 54, "Macro recursion limit exceeded"},
        {E, 55, "Instruction illegal in open code"},
        {E, 56, "Instruction illegal in structure definition"},
        {E, 57, "Unrecognized instruction mnemonic"},
        {E, 58, "Invalid operand"},
        {E, 59, "Invalid character escape sequence"},
        {E, 60, "Include nesting limit exceeded"},
        {E, 61, "Recursive inclusion of file '%s'"},
        {E, 62, "File name contains too many characters"},
        {E, 63, "Cannot open file '%s'"},
        {E, 64, "'%s' is not a known processor name"},
        {E, 65, "'%s' is not a known target name"},
        {E, 66, "Invalid bank specification"},
        {E, 67, "Invalid addressing mode"},
        {E, 68, "Illegal expression type for address operand"},
        {E, 69, "Relocatable address expression out of range"},
        {E, 70, "Illegal relocatable expression operation"},
        {E, 71, "'%s' address space illegal for this instruction"},
        {E, 72, "Radix suffix conflicts with preceding digits"},
        {E, 73, "Operand out of range"},
        {E, 74, "Effective address operand out of range"},
        {E, 75, "Register pair must be at even address"},
        {E, 76, "This instruction may be used once only"},
        {E, 77, "This instruction may not appear after a VECTOR instruction"},
        {E, 78, "Division by zero"},
        {E, 79, "Shift count is out of range"},
        {E, 80, "Exponentiation requires a positive power"},
        {E, 81, "Modulus requires integral operands"},
        {E, 82, "Null in string"},
        {E, 83, "Fixed-point number '%lf' is out of range [-1.0,1.0)"},
        {E, 84, "Floating-point constant overflow"},
        {E, 85, "Integral constant overflow"},
        {E, 86, "Expected a machine, assembler, or macro call instruction"},
        {E, 87, "Expected a hardware register operand"},
        {E, 88, "Expected a hardware register or condition code"},
        {E, 89, "Expected a register pair specification"},
        {E, 90, "Expected a working register pair specification"},
        {E, 91, "Expected an indirect working register pair specification"},
        {E, 92, "Expected a register specification"},
        {E, 93, "Expected a working register specification"},
        {E, 94, "Expected an indirect working register specification"},
        {E, 95, "Expected hardware register A operand"},
        {E, 96, "Expected a pointer register operand"},
        {E, 97, "Expected immediate address mode"},
        {E, 98, "Expected a colon (:)"},
        {E, 99, "Expected a comma (,)"},
        {E, 100, "Expected an assignment (=)"},
        {E, 101, "Expected a single quote (')"},
        {E, 102, "Expected a double quote (\")"},
        {E, 103, "Expected a left parenthesis"},
        {E, 104, "Expected a right parenthesis"},
        {E, 105, "Expected a right bracket"},
        {E, 106, "Expected a LOOP modifier"},
        {E, 107, "Expected a bank switch modifier (ON or OFF)"},
        {E, 108, "Expected a fixed-point expression"},
        {E, 109, "Expected a floating-point expression"},
        {E, 110, "Expected an absolute integer expression"},
        {E, 111, "Expected a string expression"},
        {E, 112, "Expected a logical expression"},
        {E, 113, "Expected a relational operator"},
        {E, 114, "Expected a label"},
        {E, 115, "Expected a string or substitution symbol"},
        {E, 116, "Expected a structure name"},
        {E, 117, "Symbol '%s' is not a control section name"},
        {E, 118, "Destination register cannot be A"},
        {E, 119, "Destination register cannot be P"},
        {E, 120, "First operand cannot be register A"},
        {E, 121, "First operand cannot be register X"},
        {E, 122, "First operand cannot be register Y"},
        {E, 123, "First operand must be a bank 1 register"},
        {E, 124, "Second operand must be a bank 0 register"},
        {E, 125, "Source and destination cannot both be EXTn"},
        {E, 126, "Source and destination cannot both be SR"},
        {E, 127, "Source and destination cannot both be X"},
        {E, 128, "Expression type mismatch"},
        {E, 129, "Expression stack overflow"},
        {E, 130, "Scanner stack overflow"},
        {E, 131, "Alignment operand must be a power of two"},
        {E, 132, "Condition code '%s' not legal in this context"},
        {E, 133, "Register '%s' not legal in this context"},
        {E, 134, "Source and destination cannot be the same bank"},
        {E, 135, "Location counter passes the end of the address space"},
        {E, 136, "Macro and repeat nesting limit exceeded"},
        {E, 137, "Macro expansion in open code exceeds 262144 lines"},
        {W, 0, "Internal assembler error detected"},
        {W, 1, "%s"},
        {W, 2, "Too many warnings: further warnings shall be suppressed"},
        {W, 3, "The %s instruction is not implemented"},
        {W, 4, "Extra characters on source statement"},
        {W, 5, "Extraneous label discarded"},
        {W, 6, "End encountered in macro expansion"},
        {W, 7, "Zero-length string in data declaration"},
        {W, 8, "Operand out of range"},
        {W, 9, "Decoder I directive has no effect on this instruction"},
        {W, 10, "Decoder L directive has no effect on this instruction"},
        {W, 11, "Distance modifier has no effect on this instruction"},
        {W, 12, "Decoder %c modifier has no effect on this instruction"},
        {W, 13, "Decoder directive should precede an instruction"},
        {W, 14, "Multiple decoder directives"},
        {W, 15, "'%s' address space illegal for this instruction"},
        {W, 16, "Instruction unsupported by current processor"},
        {W, 17, "iret can not follow ldx IR,IRR immediately"},
        {W, 18, "iret can not follow ldx IRR,IR immediately"},
        {F, 0, "Internal assembler error detected"},
        {F, 1, "Assembly cancelled by user"},
        {F, 2, "%s"},
        {F, 3, "Internal assembler error detected (%s,%d)"},
        {F, 4, "Out of memory (%s)"},
        {F, 5, "Too many assembly errors"},
        {F, 6, "Error opening intermediate file '%s'"},
        {F, 7, "Error reading intermediate file"},
        {F, 8, "Error writing intermediate file"},
        {F, 9, "Error opening object file '%s'"},
        {F, 10, "Error writing object file"},
        {F, 11, "Error opening listing file '%s'"},
        {F, 12, "Error writing listing file"},
        {F, 13, "Error reading source file"},
        {F, 14, "Source file contains non-ASCII characters"},
        {F, 15, "Cannot access library '%s'"},
        {U, USAGE_LINE,
         "Usage: %s [-?] [-a] [-d<symbol>[=<value>]] [-g] [-I <path>] [-J] [-l[<listfile>]] [-o[<objectfile>]] "
         "[-p[<processor>]] [-P] [-q] [-r] [-t] [-w] [-W] [-x] <source>"},
        {U, USAGE_NO_SOURCE, "No source file specified."},
        {U, USAGE_REPEATED, "Option '%c' repeated."},
        {U, USAGE_NEEDS_PARAMETER, "Option '%c' required a parameter."},
        {U, USAGE_INVALID_OPTION, "Invalid option '%c'"},
        {U, USAGE_CANNOT_OPEN, "Cannot open '%s'"},
        {U, USAGE_EXTRA_SOURCE, "Extra source file '%s'"},
        {U, USAGE_INVALID_PARAMETER, "Option '%c': invalid parameter '%s'."},
        {U, USAGE_SYNTAX, "Option '%c' syntax error."},
        {U, USAGE_INVALID_SYMBOL, "Option '%c': '%s' is not a valid symbol."},
        {U, USAGE_MISSING_QUOTE, "Option '%c' missing closing quote."},
        {U, USAGE_INVALID_VALUE, "Option '%c': '%s' is not a valid symbol value."},
        {U, USAGE_ALREADY_DEFINED, "Option '%c': '%s' is already defined."},
        {B, BANNER_VERSION, "%s Version %s."},
    };
    std::map<MessageKind, int> checked;
    for (const TextCase& c : cases) {
        EXPECT_STREQ(asm_message(c.kind, c.number), c.text) << "kind " << int(c.kind) << " number " << c.number;
        ++checked[c.kind];
    }
    // Every numbered diagnostic and usage text is among the cases.
    for (MessageKind kind : {E, W, F, U}) EXPECT_EQ(checked[kind], tarnrt::message_range(kAsmMessages, kind).count);
}

}  // namespace
}  // namespace tarnasm::test

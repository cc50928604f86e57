// tarnasm's three message tables, keyed by number.
#include "tarnasm/report.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

constexpr const char* kErrors[] = {
    "Internal assembler error detected",                              // 0
    "%s",                                                             // 1
    "Too many assembly errors",                                       // 2
    "Warning treated as an error: no object file generated",          // 3
    "Phase error between passes (%08lX!=%08lX)",                      // 4
    "Syntax error",                                                   // 5
    "Token contains too many characters",                             // 6
    "Instruction unsupported by current processor",                   // 7
    "Processor type conflicts with current processor",                // 8
    "This instruction requires a label",                              // 9
    "Multiple labels are not permitted",                              // 10
    "Label '%s' is already defined",                                  // 11
    "Symbol '%s' is not defined",                                     // 12
    "Symbol '%s' is not defined or is forward referenced",            // 13
    "Forward referenced equate must be an absolute expression",       // 14
    "Illegal use of external symbol",                                 // 15
    "Illegal use of external symbol",                                 // 16
    "Illegal use of symbol '%s'",                                     // 17
    "Instruction requires preceding function definition",             // 18
    "Function definitions cannot be nested",                          // 19
    "Tag definitions cannot be nested",                               // 20
    "Symbol '%s' already declared external",                          // 21
    "Local symbol '%s' can't be made public",                         // 22
    "Label '%s' is not a formal macro parameter name",                // 23
    "Parameter '%s' is multiply defined",                             // 24
    "Member '%s' is multiply defined",                                // 25
    "'%s' is not a recognized structure member",                      // 26
    "Unbalanced function definition header",                          // 27
    "Unbalanced function definition trailer",                         // 28
    "Unbalanced block definition header",                             // 29
    "Unbalanced block definition trailer",                            // 30
    "Unbalanced tag definition header",                               // 31
    "Unbalanced tag definition trailer",                              // 32
    "Unbalanced structure definition header",                         // 33
    "Unbalanced structure definition trailer",                        // 34
    "Unbalanced macro definition header",                             // 35
    "Unbalanced macro definition trailer",                            // 36
    "Macro trailer name '%s' does not match macro header name '%s'",  // 37
    "Unbalanced structured assembly test primary",                    // 38
    "Unbalanced structured assembly test alternate",                  // 39
    "Unbalanced structured assembly test default",                    // 40
    "Unbalanced structured assembly loop control",                    // 41
    "Unbalanced structured assembly end",                             // 42
    "Unbalanced structured assembly end",                             // 43
    "Unbalanced structured assembly end",                             // 44
    "Unbalanced conditional assembly test primary",                   // 45
    "Unbalanced conditional assembly test alternate",                 // 46
    "Unbalanced conditional assembly test default",                   // 47
    "Unbalanced conditional assembly end",                            // 48
    "Alternate test must appear before default test",                 // 49
    "Alternate test must appear before default test",                 // 50
    "Multiple test defaults are not allowed",                         // 51
    "Multiple test defaults are not allowed",                         // 52
    "Too many actual macro parameters",                               // 53
    "Macro recursion limit exceeded",                                 // 54
    "Instruction illegal in open code",                               // 55
    "Instruction illegal in structure definition",                    // 56
    "Unrecognized instruction mnemonic",                              // 57
    "Invalid operand",                                                // 58
    "Invalid character escape sequence",                              // 59
    "Include nesting limit exceeded",                                 // 60
    "Recursive inclusion of file '%s'",                               // 61
    "File name contains too many characters",                         // 62
    "Cannot open file '%s'",                                          // 63
    "'%s' is not a known processor name",                             // 64
    "'%s' is not a known target name",                                // 65
    "Invalid bank specification",                                     // 66
    "Invalid addressing mode",                                        // 67
    "Illegal expression type for address operand",                    // 68
    "Relocatable address expression out of range",                    // 69
    "Illegal relocatable expression operation",                       // 70
    "'%s' address space illegal for this instruction",                // 71
    "Radix suffix conflicts with preceding digits",                   // 72
    "Operand out of range",                                           // 73
    "Effective address operand out of range",                         // 74
    "Register pair must be at even address",                          // 75
    "This instruction may be used once only",                         // 76
    "This instruction may not appear after a VECTOR instruction",     // 77
    "Division by zero",                                               // 78
    "Shift count is out of range",                                    // 79
    "Exponentiation requires a positive power",                       // 80
    "Modulus requires integral operands",                             // 81
    "Null in string",                                                 // 82
    "Fixed-point number '%lf' is out of range [-1.0,1.0)",            // 83
    "Floating-point constant overflow",                               // 84
    "Integral constant overflow",                                     // 85
    "Expected a machine, assembler, or macro call instruction",       // 86
    "Expected a hardware register operand",                           // 87
    "Expected a hardware register or condition code",                 // 88
    "Expected a register pair specification",                         // 89
    "Expected a working register pair specification",                 // 90
    "Expected an indirect working register pair specification",       // 91
    "Expected a register specification",                              // 92
    "Expected a working register specification",                      // 93
    "Expected an indirect working register specification",            // 94
    "Expected hardware register A operand",                           // 95
    "Expected a pointer register operand",                            // 96
    "Expected immediate address mode",                                // 97
    "Expected a colon (:)",                                           // 98
    "Expected a comma (,)",                                           // 99
    "Expected an assignment (=)",                                     // 100
    "Expected a single quote (')",                                    // 101
    "Expected a double quote (\")",                                   // 102
    "Expected a left parenthesis",                                    // 103
    "Expected a right parenthesis",                                   // 104
    "Expected a right bracket",                                       // 105
    "Expected a LOOP modifier",                                       // 106
    "Expected a bank switch modifier (ON or OFF)",                    // 107
    "Expected a fixed-point expression",                              // 108
    "Expected a floating-point expression",                           // 109
    "Expected an absolute integer expression",                        // 110
    "Expected a string expression",                                   // 111
    "Expected a logical expression",                                  // 112
    "Expected a relational operator",                                 // 113
    "Expected a label",                                               // 114
    "Expected a string or substitution symbol",                       // 115
    "Expected a structure name",                                      // 116
    "Symbol '%s' is not a control section name",                      // 117
    "Destination register cannot be A",                               // 118
    "Destination register cannot be P",                               // 119
    "First operand cannot be register A",                             // 120
    "First operand cannot be register X",                             // 121
    "First operand cannot be register Y",                             // 122
    "First operand must be a bank 1 register",                        // 123
    "Second operand must be a bank 0 register",                       // 124
    "Source and destination cannot both be EXTn",                     // 125
    "Source and destination cannot both be SR",                       // 126
    "Source and destination cannot both be X",                        // 127
    "Expression type mismatch",                                       // 128
    "Expression stack overflow",                                      // 129
    "Scanner stack overflow",                                         // 130
    "Alignment operand must be a power of two",                       // 131
    "Condition code '%s' not legal in this context",                  // 132
    "Register '%s' not legal in this context",                        // 133
    "Source and destination cannot be the same bank",                 // 134
};
static_assert(sizeof kErrors / sizeof kErrors[0] == 135);

constexpr const char* kWarnings[] = {
    "Internal assembler error detected",                        // 0
    "%s",                                                       // 1
    "Too many warnings: further warnings shall be suppressed",  // 2
    "The %s instruction is not implemented",                    // 3
    "Extra characters on source statement",                     // 4
    "Extraneous label discarded",                               // 5
    "End encountered in macro expansion",                       // 6
    "Zero-length string in data declaration",                   // 7
    "Operand out of range",                                     // 8
    "Decoder I directive has no effect on this instruction",    // 9
    "Decoder L directive has no effect on this instruction",    // 10
    "Distance modifier has no effect on this instruction",      // 11
    "Decoder %c modifier has no effect on this instruction",    // 12
    "Decoder directive should precede an instruction",          // 13
    "Multiple decoder directives",                              // 14
    "'%s' address space illegal for this instruction",          // 15
    "Instruction unsupported by current processor",             // 16
    "iret can not follow ldx IR,IRR immediately",               // 17
    "iret can not follow ldx IRR,IR immediately",               // 18
};
static_assert(sizeof kWarnings / sizeof kWarnings[0] == 19);

constexpr const char* kFatals[] = {
    "Internal assembler error detected",          // 0
    "Assembly cancelled by user",                 // 1
    "%s",                                         // 2
    "Internal assembler error detected (%s,%d)",  // 3
    "Out of memory (%s)",                         // 4
    "Too many assembly errors",                   // 5
    "Error opening intermediate file '%s'",       // 6
    "Error reading intermediate file",            // 7
    "Error writing intermediate file",            // 8
    "Error opening object file '%s'",             // 9
    "Error writing object file",                  // 10
    "Error opening listing file '%s'",            // 11
    "Error writing listing file",                 // 12
    "Error reading source file",                  // 13
    "Source file contains non-ASCII characters",  // 14
    "Cannot access library '%s'",                 // 15
};
static_assert(sizeof kFatals / sizeof kFatals[0] == 16);

}  // namespace

const MessageTable kAsmErrors{kErrors, 135};
const MessageTable kAsmWarnings{kWarnings, 19};
const MessageTable kAsmFatals{kFatals, 16};

}  // namespace tarnasm

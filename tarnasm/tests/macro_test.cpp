// Macros, repeat blocks, conditional and structured assembly: what they
// expand to (as the bytes of the expanded code) and their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace tarnasm::test {
namespace {

struct ExpansionCase {
    const char* name;
    std::string source;
    std::string bytes;  // of .text
    std::vector<std::string> messages;
};

void check(const ExpansionCase& c, const std::vector<std::string>& options = {"-pZ180"}) {
    AssemblyImage image = assemble_image(c.source, options);
    EXPECT_EQ(diagnostics(image.run.output), c.messages) << c.name;
    EXPECT_EQ(hex(image.text()), c.bytes) << c.name;
}

std::string repeated(const std::string& unit, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (s.empty() ? "" : " ") + unit;
    return s;
}

TEST(Macros, ExpansionsAndParameters) {
    const ExpansionCase cases[] = {
        {"parameters by name, with & and \\", "m .macro x1, y1\n .byte x1, &y1, \\x1+1\n .endm\n m 1, 2\n m 3,4\n",
         "01 02 02 03 04 04", {}},
        {"a reference joined to the text after it", "m .macro n\nlab&n&x: .byte 0\n .word lab&n&x\n .endm\n m 7\n",
         "00 00 00", {}},
        {";; ends a body line", "m .macro\n .byte 1 ;; .byte 2\n .endm\n m\n", "01", {}},
        {"quoted value and substring after ':'", "m .macro s\n .byte :s(2,2)\n .endm\n m ABCD\n", "42 43", {}},
        {"missing arguments are blank and give nothing", "m .macro a1,a2,a3\n .byte a1,a2 a3\n"
                                                        " ifb a3\n .byte 9\n endif\n .endm\n m 1, 2\n",
         "01 02 09", {}},
        {"an empty argument is no blank", "m .macro a1,a2\n ifb a2\n .byte 9\n else\n .byte 8\n endif\n .endm\n m 1,\n m ,2\n",
         "08 08", {}},
        {"texts in angle brackets and quotes (which stay)", "m .macro t\n .byte t\n .endm\n m <1 + 2>\n m \"5\"\n", "03 35", {}},
        {"local labels per expansion", "m .macro\nloop?: djnz loop?\n jr loop?\n .endm\n m\n m\n",
         "10 FE 18 FC 10 FE 18 FC", {}},
        {"recursion stops at two levels", "r .macro n\n .byte n\n .eval n+1, k\n r k\n .endm\n r 1\n", "01 02",
         {at(6, "TARNASM-E0054 Error: Macro recursion limit exceeded")}},
        {"maccntr raises the limit", "r .macro n\n .maccntr 5\n .byte n\n .eval n+1, k\n .if k < 8\n r k\n .endif\n .endm\n r 1\n",
         "01 02 03 04 05", {at(9, "TARNASM-E0054 Error: Macro recursion limit exceeded")}},
        {"a text that names its own parameter", "r .macro n\n .byte n\n .endm\n r n\n", "",
         {at(4, "TARNASM-E0130 Error: Scanner stack overflow")}},
        {"mexit leaves the expansion", "m .macro n\n .byte 1\n .mexit n == 0\n .byte 2\n .endm\n m 0\n m 1\n",
         "01 01 02", {}},
        {"ifma", "m .macro a1, a2\n .ifma 0\n .byte 0\n .endif\n .ifma 2\n .byte 2\n .endif\n .endm\n m\n m 1\n m 1,2\n",
         "00 02", {}},
        {"asg and eval give a parameter a value", "m .macro q1\n .eval q1+1, q1\n .byte q1\n .asg \"7\", q1\n .byte q1\n .endm\n m 4\n",
         "05 07", {}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

// A parameter given to $SYMLEN, $SYMCMP or $SYMSUB names its text, written
// bare, quoted or in angle brackets alike.
TEST(Macros, BuiltInFunctionsReadAParametersText) {
    const std::string len = "m1 .macro pq\n .byte $SYMLEN(pq)\n .endm\n";
    const ExpansionCase cases[] = {
        {"$SYMLEN of a bare, a quoted and a bracketed text", len + " m1 abcde\n m1 \"abcde\"\n m1 <ab cd>\n m1\n",
         "05 05 05 00", {}},
        {"$SYMCMP of two parameters and of a parameter and a string",
         "c .macro p, q\n .byte $SYMCMP(p,q), $SYMCMP(q,p), $SYMCMP(p,\"abc\"), $SYMCMP(\"abd\",q)\n .endm\n c abc, abd\n",
         "FF 01 00 00", {}},
        {"$SYMSUB of a parameter, whose numbers are parameters too",
         "s .macro t, n\n .byte $SYMSUB(t,n,2)\n .endm\n s xyzw, 2\n", "79 7A", {}},
        {"a parameter that names a substitution symbol stands for its text",
         " .asg \"wxyz\", sub\n" + len + " m1 sub\n", "04", {}},
        {"an .irp item", " .irp it, \"ab,cde\"\n .byte $SYMLEN(it)\n .endm\n", "02 03", {}},
        {"a name that is no parameter is still refused", len + "x .macro pq\n .byte $SYMLEN(other)\n .endm\n x 1\n", "",
         {at(7, "TARNASM-E0115 Error: Expected a string or substitution symbol")}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

TEST(Macros, RepeatBlocks) {
    const ExpansionCase cases[] = {
        {"rept 3", " .rept 3\n nop\n .endm\n", "00 00 00", {}},
        {"rept 0 still once", " .rept 0\n nop\n .endm\n", "00", {}},
        {"loop without a count", " .loop\n nop\n .endloop\n", repeated("00", 1024), {}},
        {"loop ended by mexit", "n .set 0\n .loop\nn .set n+1\n .byte n\n .mexit n == 3\n .endm\n", "01 02 03", {}},
        {"irpc binds character codes", " .irpc x, \"AB\"\n .byte &x\n .endm\n", "41 42", {}},
        {"irp binds the texts of a list", " .irp x, \"1,2,3\"\n .byte x*2\n .endm\n", "02 04 06", {}},
        {"irp with an empty list", " .irp x, \"\"\n .byte 5 x\n .endm\n", "05", {}},
        {"irpc with an empty text", " .irpc x, \"\"\n .byte 5\n .endm\n", "", {}},
        {"nested irp", " .irp x1, \"1,2\"\n .irp y1, \"3,4\"\n .byte x1*10+y1\n .endm\n .endm\n", "0D 0E 17 18", {}},
        {"a repeat block inside a macro body keeps its own endm",
         "m .macro n\n .irp x, \"1,2\"\n .byte x+n\n .endm\n .byte 0\n .endm\n m 10\n", "0B 0C 00", {}},
        {"local labels per round", " .rept 2\nl?: jr l?\n .endm\n", "18 FE 18 FE", {}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

std::string nested(const std::string& open, const std::string& body, const std::string& close, int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open + "\n";
    s += body + "\n";
    for (int i = 0; i < depth; ++i) s += close + "\n";
    return s;
}

// Repeats cost time in proportion to what they produce: an empty body takes
// no rounds, nesting in a definition stops at 64 levels (each level would
// capture the ones inside it again), an expansion from open code stops
// after 2^18 lines, and a repeat that runs the location counter past the end of the
// address space stops at the first such round.
TEST(Macros, RepeatLimits) {
    const ExpansionCase cases[] = {
        {"a hundred million empty rounds", " .loop 100000000\n .endloop\n nop\n", "00", {}},
        {"64 levels of definitions", nested(" .rept 1", " nop", " .endm", 64), "00", {}},
        {"2000 levels", nested(" .rept 1", " nop", " .endm", 2000) + " nop\n", "00",
         {at(65, "TARNASM-E0136 Error: Macro and repeat nesting limit exceeded")}},
        {"macros defined inside one another", nested("m .macro", " nop", " .endm", 100), "",
         {at(65, "TARNASM-E0136 Error: Macro and repeat nesting limit exceeded")}},
        {"a repeat of more than 2^18 lines ends",
         " .rept 300\n .rept 1000\n ; nothing\n .endm\n .endm\n nop\n", "00",
         {at(5, "TARNASM-E0137 Error: Macro expansion in open code exceeds 262144 lines")}},
        {"recursion that .maccntr allows stops at 1024 open expansions",
         "m .macro\n .maccntr 100000\n .byte 1\n m\n .endm\n m\n", repeated("01", 1024),
         {at(6, "TARNASM-E0136 Error: Macro and repeat nesting limit exceeded")}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

// A location past the end of the 32-bit address space is an error on the
// line that would reach it; nothing of that statement is stored, and a
// repeat around it stops there.
TEST(Macros, TheLocationCounterStopsAtTheEndOfTheAddressSpace) {
    const std::string overflow = "TARNASM-E0135 Error: Location counter passes the end of the address space";
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> messages;
    } cases[] = {
        {"two bytes at the last address", " .org 0FFFFFFFFh\n .byte 1, 2\n", {at(2, overflow)}},
        {"reserved space", " .org 0FFFFFFF0h\n .blkb 20h\n nop\n", {at(2, overflow)}},
        {"alignment", " .org 0FFFFFFF1h\n .align 16\n", {at(2, overflow)}},
        {"a fill to the next 128", " .org 0FFFFFFF1h\n .align\n", {at(2, overflow)}},
        {"a repeat that cannot fit (said on the line that closes it)",
         " .org 0FFFFFFF0h\n .rept 100000000\n .byte 0\n .endm\n", {at(4, overflow)}},
        {"the last byte before the end", " .org 0FFFFFFFEh\n .byte 1\n", {}},
    };
    for (const Case& c : cases) {
        for (bool listing : {false, true}) {
            std::vector<std::string> options{"-pZ180", "-o"};
            if (listing) options.push_back("-l");
            RunResult r = assemble(c.source, options);
            EXPECT_EQ(diagnostics(r.output), c.messages) << c.name;
            EXPECT_EQ(r.exit, c.messages.empty() ? 0 : 1) << c.name << "\n" << r.output;
        }
    }
}

TEST(Macros, DefinitionMessages) {
    const ExpansionCase cases[] = {
        {"definition never closed", " nop\nm .macro\n nop\n", "00", {at(3, "TARNASM-E0035 Error: Unbalanced macro definition header")}},
        {"endm without a definition", " .endm\n", "", {at(1, "TARNASM-E0036 Error: Unbalanced macro definition trailer")}},
        {"trailer names another macro", "m .macro\n .endm other\n", "",
         {at(2, "TARNASM-E0037 Error: Macro trailer name 'other' does not match macro header name 'm'")}},
        {"macro without a name", " .macro\n nop\n .endm\n", "", {at(1, "TARNASM-E0009 Error: This instruction requires a label")}},
        {"defined twice", "m .macro\n .endm\nm .macro\n .endm\n", "", {at(3, "TARNASM-E0011 Error: Label 'm' is already defined")}},
        {"a parameter named twice", "m .macro x1, y1, x1\n .endm\n", "", {at(1, "TARNASM-E0024 Error: Parameter 'x1' is multiply defined")}},
        {"too many arguments", "m .macro x1\n .byte x1\n .endm\n m 1, 2\n", "01",
         {at(4, "TARNASM-E0053 Error: Too many actual macro parameters")}},
        {"directives of expansions in open code", " .mexit\n .maccntr 3\n .var x\n ifb x\n .endif\n", "",
         {at(1, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(2, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(3, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(4, "TARNASM-E0055 Error: Instruction illegal in open code")}},
        {"ifb of a name that is no parameter", "m .macro x1\n ifb y1\n .endif\n .endm\n m\n", "",
         {at(5, "TARNASM-E0023 Error: Label 'y1' is not a formal macro parameter name")}},
        {"messages in an expansion carry the line of the call", "m .macro\n .byte 300\n .endm\n nop\n m\n", "00 00",
         {at(5, "TARNASM-E0073 Error: Operand out of range")}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

TEST(Conditionals, BranchesAndNesting) {
    const ExpansionCase cases[] = {
        {"if, elseif, else", "val .equ 2\n .if val == 1\n .byte 1\n .elseif val == 2\n .byte 2\n .elseif val > 1\n .byte 3\n"
                             " .else\n .byte 4\n .endif\n",
         "02", {}},
        {"else taken", " .if 0\n .byte 1\n .else\n .byte 2\n .endif\n", "02", {}},
        {"an endif of an if nested in skipped text", " .if 0\n .if 1\n .byte 1\n .endif\n .byte 2\n .else\n .byte 3\n .endif\n",
         "03", {}},
        {"skipped text is not assembled", " .if 0\n this is not an instruction\n .byte 300\n .endif\n", "", {}},
        {"ifdef and ifndef", "a1 .equ 1\n .ifdef a1\n .byte 1\n .endif\n .ifndef a1\n .byte 2\n .endif\n"
                             " .ifdef later\n .byte 3\n .endif\nlater:\n",
         "01", {}},
        {"ifdef of a predefined symbol", " ifdef RAMDEBUG\n .byte 1\n endif\n ifdef OPT9\n .byte 2\n endif\n", "01", {}},
        {"string comparisons", " .ifeq abc, \"abc\"\n .byte 1\n .endif\n .ifeqi ABC, abc\n .byte 2\n .endif\n"
                               " .ifneq abc, \"abc\"\n .byte 3\n .endif\n .ifneqi x, y\n .byte 4\n .endif\n",
         "01 02 04", {}},
        {"a forward reference in a condition", " .if later\n .byte 1\n .endif\nlater .equ 1\n", "",
         {at(1, "TARNASM-E0013 Error: Symbol 'later' is not defined or is forward referenced")}},
    };
    for (const ExpansionCase& c : cases) check(c, {"-pZ180", "-dRAMDEBUG"});
}

TEST(Conditionals, UnbalancedDirectives) {
    const ExpansionCase cases[] = {
        {"never closed", " .if 1\n nop\n", "00", {at(2, "TARNASM-E0045 Error: Unbalanced conditional assembly test primary")}},
        {"elseif without if", " .elseif 1\n", "", {at(1, "TARNASM-E0046 Error: Unbalanced conditional assembly test alternate")}},
        {"elseif after ifdef", " .ifdef x\n .elseif 1\n .endif\n", "",
         {at(2, "TARNASM-E0046 Error: Unbalanced conditional assembly test alternate")}},
        {"else without if", " .else\n", "", {at(1, "TARNASM-E0047 Error: Unbalanced conditional assembly test default")}},
        {"endif without if", " .endif\n", "", {at(1, "TARNASM-E0048 Error: Unbalanced conditional assembly end")}},
        {"elseif after else", " .if 1\n .else\n .elseif 1\n .endif\n", "",
         {at(3, "TARNASM-E0049 Error: Alternate test must appear before default test")}},
        {"two elses", " .if 1\n .else\n .else\n .endif\n", "", {at(3, "TARNASM-E0051 Error: Multiple test defaults are not allowed")}},
        {"a condition of another type", " .if \"x\"\n .byte 1\n .endif\n", "", {at(1, "TARNASM-E0112 Error: Expected a logical expression")}},
        {"ifdef of no name", " .ifdef 5\n .endif\n", "", {at(1, "TARNASM-E0114 Error: Expected a label")}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

TEST(StructuredAssembly, Z180Constructs) {
    const ExpansionCase cases[] = {
        // cp A,5; jp nz,else; nop; jp end; else: inc a; end:
        {"if and else with equality", " .$if A == 5\n nop\n .$else\n inc a\n .$endif\n",
         "FE 05 C2 09 00 00 C3 0A 00 3C", {}},
        // greater: jp z and jp c to the false label, no jump in front of the true label
        {"greater than", " .$if A > 5\n nop\n .$endif\n", "FE 05 CA 09 00 DA 09 00 00", {}},
        // less or equal: jp c and jp z to the true label, then jp to the false
        // one, which the clean-up folds into jp nz
        {"less or equal", " .$if A <= 5\n nop\n .$endif\n", "FE 05 DA 08 00 C2 09 00 00", {}},
        {"a condition code and its inverse", " .$if z\n nop\n .$endif\n .$if !nc\n nop\n .$endif\n",
         "C2 04 00 00 D2 08 00 00", {}},
        {"and, or", " .$if A == 1 && A != 2\n nop\n .$endif\n .$if A == 1 || A == 2\n nop\n .$endif\n",
         "FE 01 C2 0B 00 FE 02 CA 0B 00 00 FE 01 CA 15 00 FE 02 C2 16 00 00", {}},
        {"elseif chain", " .$if A == 1\n .byte 1\n .$elseif A == 2\n .byte 2\n .$else\n .byte 3\n .$endif\n",
         "FE 01 C2 09 00 01 C3 13 00 FE 02 C2 12 00 02 C3 13 00 03", {}},
        {"while", " .$while A < 3\n inc a\n .$wend\n", "FE 03 D2 09 00 3C C3 00 00", {}},
        {"repeat until with break", " .$repeat\n inc a\n .$break .$if z\n .$until A == 9\n",
         "3C CA 09 00 FE 09 C2 00 00", {}},
        {"continue", " .$while A < 3\n inc a\n .$continue\n .$wend\n", "FE 03 D2 0C 00 3C C3 00 00 C3 00 00", {}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

// The compare line is rendered as "cp left,right"; the Z180
// compares only A, so "cp B,3" would assemble as cp b with ",3" left over:
// wrong code with a warning. A rendered line the processor cannot encode
// whole is an error on the source line, and the run fails.
TEST(StructuredAssembly, ARenderedComparisonTheProcessorCannotEncodeIsAnError) {
    const ExpansionCase cases[] = {
        {"another register than A", " .$while b == 3\n nop\n .$wend\n", "B8 C2 08 00 00 C3 00 00",
         {at(1, "TARNASM-E0058 Error: Invalid operand")}},
        {"a number first", " .$if 3 < a\n nop\n .$endif\n", "FE 03 D2 06 00 00",
         {at(1, "TARNASM-E0058 Error: Invalid operand")}},
        {"(HL) first", " .$if (hl) == 3\n nop\n .$endif\n", "BE C2 05 00 00", {at(1, "TARNASM-E0058 Error: Invalid operand")}},
        {"in an elseif, at its own line", " .$if a == 1\n nop\n .$elseif c == 2\n nop\n .$endif\n",
         "FE 01 C2 09 00 00 C3 0E 00 B9 C2 0E 00 00", {at(3, "TARNASM-E0058 Error: Invalid operand")}},
    };
    for (const ExpansionCase& c : cases) {
        check(c);
        EXPECT_EQ(assemble(c.source, {"-pZ180"}).exit, 1) << c.name;
    }
    // Written by hand, the same text keeps the warning for what follows
    // the operands.
    RunResult written = assemble(" cp b,3\n", {"-pZ180"});
    EXPECT_EQ(written.exit, 0);
    EXPECT_EQ(diagnostics(written.output),
              (std::vector<std::string>{at(1, "TARNASM-W0004 Warning: Extra characters on source statement")}));
}

TEST(StructuredAssembly, UnbalancedConstructs) {
    const ExpansionCase cases[] = {
        {"never closed: its false label stays undefined", " .$if z\n", "C2 00 00",
         {at(1, "TARNASM-E0012 Error: Symbol '$L000002' is not defined"),
          at(1, "TARNASM-E0038 Error: Unbalanced structured assembly test primary")}},
        {"elseif without if", " .$elseif z\n", "", {at(1, "TARNASM-E0039 Error: Unbalanced structured assembly test alternate")}},
        {"else without a construct", " .$else\n", "", {at(1, "TARNASM-E0040 Error: Unbalanced structured assembly test default")}},
        {"break outside a loop", " .$if z\n .$break\n .$endif\n", "C2 03 00",
         {at(2, "TARNASM-E0041 Error: Unbalanced structured assembly loop control")}},
        {"endif without if", " .$endif\n", "", {at(1, "TARNASM-E0042 Error: Unbalanced structured assembly end")}},
        {"wend without while", " .$wend\n", "", {at(1, "TARNASM-E0043 Error: Unbalanced structured assembly end")}},
        {"until without repeat", " .$until z\n", "", {at(1, "TARNASM-E0044 Error: Unbalanced structured assembly end")}},
        {"elseif after else", " .$if z\n .$else\n .$elseif c\n .$endif\n", "C2 06 00 C3 06 00",
         {at(3, "TARNASM-E0050 Error: Alternate test must appear before default test")}},
        {"two elses", " .$if z\n .$else\n .$else\n .$endif\n", "C2 06 00 C3 06 00",
         {at(3, "TARNASM-E0052 Error: Multiple test defaults are not allowed")}},
    };
    for (const ExpansionCase& c : cases) check(c);
}

TEST(Macros, AnExpansionStillOpenAtTheEndOfTheSource) {
    // .end inside an expansion skips the rest of the body and the source.
    AssemblyImage image = assemble_image("m .macro\n nop\n .end\n nop\n .endm\n m\n", {"-pZ180"});
    EXPECT_EQ(hex(image.text()), "00");
}

}  // namespace
}  // namespace tarnasm::test

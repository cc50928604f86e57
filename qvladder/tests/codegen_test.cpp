// The code that expressions and statements become: golden module texts,
// first without the peephole optimiser and then as the full pipeline writes
// them, and the messages of faulty statements.
#include <gtest/gtest.h>

#include "compile_support.h"

namespace {

// Compiles short QV statements and compares the commands they become with golden text. Machine
// wraps the statements of a case into state 0 of machine 1, CompileSource compiles that source
// once with the optimiser off and once with it on, and StateZero cuts the module down to the
// commands of the state. The operand addresses in the golden texts come from the shared
// declarations in the prelude, so one more word declared before A would shift them throughout the
// table.
const std::string& kPrelude = qvtest::kCodePrelude;

// The code of state 0 of machine 1, from after its label to its separator;
// a comment line left by the optimiser is shown as one ';'.
std::string StateZero(const qvtest::Compiled& r) {
    // The whole module text is rebuilt first and cut afterwards, so that the search for the label
    // and the separator works on lines that end in a plain newline.
    std::string code;
    // When module 1 was not written, Code gives "<no module>"; that has no state label, so it
    // comes back whole and shows up in the failed comparison.
    for (const std::string& line : platform::text::splitLines(r.Code(1))) {
        // A line counts as fill only when it is two or more semicolons and nothing else. The
        // separator is not touched, because its '=' characters end the run of semicolons, and the
        // search for it below still finds it.
        bool fill = line.size() > 1 && line.find_first_not_of(';') == std::string::npos;
        // Reducing the fill to one character keeps the golden texts free of its length, which
        // would otherwise have to be copied into each optimised text.
        code += (fill ? std::string(";") : line) + "\n";
    }
    // The colon and newline belong to the search text: without them it would also match the cyclic
    // label "_s0000_l:", which has to stay in the result because its place among the commands is
    // part of what is checked.
    size_t from = code.find("_s0000:\n");
    // This finds the first separator in the whole text, so the cut relies on none standing before
    // the label of state 0.
    size_t to = code.find(";====");
    // With either mark absent the uncut text is returned, so the comparison fails and prints what
    // was generated.
    if (from == std::string::npos || to == std::string::npos) return code;
    // Steps over the 8 characters of "_s0000:" and its newline.
    from += 8;
    return code.substr(from, to - from);
}

// The statements must end with a newline, or ENDMACHINE would run on from the last of them; the
// cases also start each statement with a space.
std::string Machine(const std::string& statements) {
    return kPrelude + "MACHINE(1)\nSTATE 0:\n" + statements + "ENDMACHINE\n";
}

// One statement text with its two expected outputs. Both hold real tabs and newlines, and start
// right after the state label, so the cyclic label is part of them.
struct CodeCase {
    const char* name;
    const char* statements;
    const char* plain;      // without the optimiser
    // An empty text is a claim of its own: the optimiser must leave the plain code as it is.
    const char* optimised;  // as the pipeline writes it ("" when the same)
};

// In the first case '=' puts the commands before _s0000_l, while the ':=' cases have them after
// it, inside what the closing I_GOEST goes back to. A value stored in a work variable is stored
// again into its target without a reload, since the accumulator still holds it. B++ loads B before
// I_INC, whereas ++C has I_INC before its I_ADD.
TEST(Expressions, GoldenCode) {
    // Constant indexes are written from 0, so W(2) loads index 1, while a variable index is
    // written as its address and the number of elements, "42,3" for W(A). In W(2) := W(A) - W(3)
    // the left operand uses slot 1 and the right one slot 2; the target needs slot 1 as well, so
    // its index is loaded after the subtraction is stored. $SIZE(M2) is the constant 5 even
    // without the optimiser. O1 and O2 share byte 0, so their masks 1 and 2 join into 03H, while
    // O9 needs a command for byte 1.
    const CodeCase cases[] = {
        {"no precedence: (B + C) * D through one work variable", " A = B + C * D\n",
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_ADD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_MUL\t\tT_VSIMPLES,48,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "_s0000_l:\n\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"each group into its own work variable", " A := (B + C) * (D - E)\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_ADD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,48,0b8H\n"
         "\tI_SUB\t\tT_VSIMPLES,50,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_MUL\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR3_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         // rule 4: the product takes the first group, the second is never stored
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_ADD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,48,0b8H\n"
         "\tI_SUB\t\tT_VSIMPLES,50,0b8H\n"
         "\tI_MUL\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         ";\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR3_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n"},
        {"a move, and nothing for a variable into itself", " A := B\n A := A\n",
         "_s0000_l:\n\tI_MOVE\t\tT_VSIMPLES,44,0b8H,T_VSIMPLES,42,0b8H\n\tI_GOEST\t\t_s0000_l\n", ""},
        {"the value of a comparison", " A := 1 + 2 > 3\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_CONSTANTE,1,000H\n"
         "\tI_ADD\t\tT_CONSTANTE,2,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_GT\t\tT_CONSTANTE,3,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         // rules 1 and 3
         "_s0000_l:\n"
         "\tI_MOVE\t\tT_CONSTANTE,3,000H,T_VSIMPLES,_WORKVAR1_1,0b8H\n"
         ";\n"
         "\tI_GT\t\tT_CONSTANTE,3,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n"},
        {"parenthesised AND inside an OR", " A := (B > 1 AND C > 2) OR D\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_GT\t\tT_CONSTANTE,1,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_GT\t\tT_CONSTANTE,2,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_AND_L\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR3_1,0b8H\n"
         "\tI_OR_L\t\tT_VSIMPLES,48,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_GT\t\tT_CONSTANTE,1,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LOAD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_GT\t\tT_CONSTANTE,2,000H\n"
         "\tI_AND_L\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         ";\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR3_1,0b8H\n"
         "\tI_OR_L\t\tT_VSIMPLES,48,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n"},
        {"a digital output is its bit mask", " LAMP := 1\n A := LAMP\n",
         "_s0000_l:\n"
         "\tI_MOVE\t\tT_CONSTANTE,1,000H,T_DIGOUT,258,000H\n"
         "\tI_MOVE\t\tT_DIGOUT,258,000H,T_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"constants fold; a constant index", " W(1 + 1) := 2 * 3 + A\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_CONSTANTE,1,000H\n"
         "\tI_ADD\t\tT_CONSTANTE,1,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LOAD\t\tT_CONSTANTE,2,000H\n"
         "\tI_MUL\t\tT_CONSTANTE,3,000H\n"
         "\tI_ADD\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_LD1VIDX\t_WORKVAR1_1,3\n"
         "\tI_STORE\t\tT_VMATRIZ,61,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         "_s0000_l:\n"
         "\tI_MOVE\t\tT_CONSTANTE,2,000H,T_VSIMPLES,_WORKVAR1_1,0b8H\n"
         ";\n"
         "\tI_LOAD\t\tT_CONSTANTE,6,000H\n"
         ";\n"
         "\tI_ADD\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H\n"
         "\tI_LD1VIDX\t_WORKVAR1_1,3\n"
         "\tI_STORE\t\tT_VMATRIZ,61,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n"},
        {"elements as operands: each index for its slot, the target's last", " W(2) := W(A) - W(3)\n",
         "_s0000_l:\n"
         "\tI_LD1VIDX\t42,3\n"
         "\tI_LOAD\t\tT_VMATRIZ,61,0b8H\n"
         "\tI_LD2CIDX\t2\n"
         "\tI_SUB\t\tT_VMATRIZ,61,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_LD1CIDX\t1\n"
         "\tI_STORE\t\tT_VMATRIZ,61,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"an element moved into another: the source's index in slot 2, the target's in slot 1",
         " W(1) := W(2)\n M1(A) := W(3)\n",
         "_s0000_l:\n"
         "\tI_LD2CIDX\t1\n"
         "\tI_LD1CIDX\t0\n"
         "\tI_MOVE\t\tT_VMATRIZ,61,0b8H,T_VMATRIZ,61,0b8H\n"
         "\tI_LD2CIDX\t2\n"
         "\tI_LD1VIDX\t42,4\n"
         "\tI_MOVE\t\tT_VMATRIZ,61,0b8H,T_BMATRIZ,52,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"unary operations", " A := B++ + ++C\n D++\n --E\n",
         "_s0000_l:\n"
         "\tI_LOAD\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_INC\t\tT_VSIMPLES,44,0b8H\n"
         "\tI_INC\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_ADD\t\tT_VSIMPLES,46,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_INC\t\tT_VSIMPLES,48,0b8H\n"
         "\tI_DEC\t\tT_VSIMPLES,50,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"reserved calls and their argument loads",
         " $MEMCPY(M1, M2, 4)\n $WVAR(A, \"ZZ9\")\n $ASC_OPEN(ASC_RS485)\n $ASC_FREE(ASC_RS232, ASC_TX)\n A := $STRLEN(M1) + $SIZE(M2)\n",
         "_s0000_l:\n"
         "\tI_LD1ARG\tT_VARADDR,52,0b8H,F_MEMCPY\n"
         "\tI_LD2ARG\tT_VARADDR,56,0b8H\n"
         "\tI_LD3ARG\tT_CONSTANTE,4,0\n"
         "\tI_FUN1\t\tF_MEMCPY\n"
         "\tI_LD1ARG\tT_VSIMPLES,42,0b8H,F_WVAR\n"
         "\tI_LD2ARG\tT_STRADDR,00009H,0\n"
         "\tI_FUN1\t\tF_WVAR\n"
         "\tI_LD1ARG\tT_CONSTANTE,0,0,F_C1OPEN\n"
         "\tI_FUN1\t\tF_C1OPEN\n"
         "\tI_LD1ARG\tT_CONSTANTE,0,0,F_C0FREETX\n"
         "\tI_FUN1\t\tF_C0FREETX\n"
         "\tI_LD1ARG\tT_VARADDR,52,0b8H,F_STRLEN\n"
         "\tI_LD2ARG\tT_CONSTANTE,1,0\n"
         "\tI_FUN1\t\tF_STRLEN\n"
         "\tI_LOAD\t\tT_FUN1,32,000H\n"
         "\tI_ADD\t\tT_CONSTANTE,5,000H\n"
         "\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n"
         "\tI_STORE\t\tT_VSIMPLES,42,0b8H\n"
         "\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"external, PID and address arguments", " $EXTRA(A, M1)\n $PID3(2, @A)\n $ADDRESS(@A)\n",
         "_s0000_l:\n"
         "\tI_LD1ARG\tT_VSIMPLES,42,0b8H,F_USER_EXTRN\n"
         "\tI_LD2ARG\tT_VARADDR,52,0b8H\n"
         "\tI_LD1ARGLEN\tT_CONSTANTE,1,0\n"
         "\tI_LD2ARGLEN\tT_CONSTANTE,4,0\n"
         "\tI_FUNX1\t\t_EXTFUNC+000C3H\n"
         "\tI_LD1ARG\tT_CONSTANTE,2,0,F_USER_EXTRN\n"
         "\tI_LD2ARG\tT_VARADDR,42,0b8H\n"
         "\tI_LD3ARG\tT_CONSTANTE,1,0\n"
         "\tI_FUNX1\t\t_EXTFUNC+00006H\n"
         "\tI_LD1ARG\tT_VARADDR,42,0b8H,F_ADDRESS\n"
         "\tI_LD2ARG\tT_CONSTANTE,1,0\n"
         "\tI_FUN1\t\tF_ADDRESS\n"
         "\tI_GOEST\t\t_s0000_l\n",
         ""},
        {"SET and RESET of outputs and flags", " SET O1, O2, O9\n RESET O9, $DIGOUT(10)\n SET $DIGOUT(A)\n",
         "_s0000_l:\n"
         "\tI_SET\t\t0, 03H\n"
         "\tI_SET\t\t1, 01H\n"
         "\tI_LD1ARG\tT_CONSTANTE,10,0,F_DIGOUT\n"
         "\tI_RESF\n"
         "\tI_RESET\t\t1, 01H\n"
         "\tI_LD1ARG\tT_VSIMPLES,42,0b8H,F_DIGOUT\n"
         "\tI_SETF\n"
         "\tI_GOEST\t\t_s0000_l\n",
         // rule 9
         "_s0000_l:\n"
         "\tI_SET\t\t0, 03H\n"
         "\tI_SET\t\t1, 01H\n"
         "\tI_RESET\t\t1, 02H\n"
         ";\n"
         "\tI_RESET\t\t1, 01H\n"
         "\tI_LD1ARG\tT_VSIMPLES,42,0b8H,F_DIGOUT\n"
         "\tI_SETF\n"
         "\tI_GOEST\t\t_s0000_l\n"},
    };
    // The checks inside are EXPECT, so a case that fails does not keep the later ones from
    // running; the name in each message tells them apart.
    for (const CodeCase& k : cases) {
        std::string source = Machine(k.statements);
        // The second argument switches the optimiser off; the call further down leaves it out and
        // gets the default, which is on.
        qvtest::Compiled plain = qvtest::CompileSource(source, false);
        // Checked before the text, so that a statement the compiler rejects is reported by its
        // error lines as well as by a text that differs.
        EXPECT_EQ(qvtest::Errors(plain), "") << k.name;
        EXPECT_EQ(StateZero(plain), k.plain) << k.name << " (without the optimiser)";
        qvtest::Compiled optimised = qvtest::CompileSource(source);
        // The dereference looks at the first character of the expected text, which is the
        // terminating zero when the text is empty; the plain text is then expected again.
        EXPECT_EQ(StateZero(optimised), *k.optimised ? k.optimised : k.plain) << k.name;
    }
}

}  // namespace

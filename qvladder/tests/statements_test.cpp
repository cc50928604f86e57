// Machines, states and statements: the module code of states, IFs, SET and
// GOTO, named states, function, interrupt and ladder machines with their
// markers, and the messages of faulty statements.
#include <gtest/gtest.h>

#include "compile_support.h"

namespace {

using qvtest::kDisplay;

// The expected texts depend on the order of these declarations. Inputs 1, 2 and 3 come out as
// T_DIGIN,1, T_DIGIN,2 and T_DIGIN,4, one bit each, and the words A and B as T_VSIMPLES,42 and
// T_VSIMPLES,44, two bytes apart. The block is five lines long, so a line added here moves the
// line number in the expected messages of sources built on it.
const std::string kIo = kDisplay +
                        "DEFINE DIGITAL INPUT:\n 1 I1, 2 I2, 3 I3\n"
                        "DEFINE DIGITAL OUTPUT:\n 1 O1, 2 O2, 9 O9\n"
                        "WORD A, B\n";

// Each of the four states ends differently: on initial assignments alone, on an IF with an ELSE,
// on a command after a GOTO, and on an IF without ELSE. The IF numbers run on through the whole
// machine, from _i0001 to _i0006. An ELSIF takes a number of its own for its true and false labels
// but shares the end label of its IF, so _i0004 and _i0005 both finish at _i0004e.
TEST(Statements, StatesIfsAndJumps) {
    // The two assignment signs place the code differently. `A = 5` goes between _s0002 and
    // _s0002_l, so it runs when the state is entered, while `A := 6` goes after _s0002_l and is
    // repeated by the I_GOEST that jumps back there. A GOTO targets the label without _l and
    // therefore runs the initial assignments again.
    qvtest::Compiled r = qvtest::CompileSource(kIo +
                                               "MACHINE(1)\n"
                                               "STATE 0:\n A = 1\n B = 2\n"
                                               "STATE 1:\n"
                                               " IF I1 AND I2 AND I3 THEN A := 1\n"
                                               " IF I1 OR I2 OR I3 THEN A := 2\n"
                                               " IF A = 1 THEN GOTO 2 ELSE B := 3\n"
                                               " IF A = 2 THEN\n   B := 1\n ELSIF A = 3 THEN\n   GOTO 0\n ELSE\n   B := 2\n"
                                               "STATE 2:\n A = 5\n GOTO 1\n A := 6\n"
                                               "STATE 3:\n IF A > 1 THEN GOTO 1\n"
                                               "ENDMACHINE\n");
    // The report is not empty after a good compile; it holds this one line. Checking it first
    // tells a rejected source apart from wrong code in the comparison below.
    EXPECT_EQ(r.messages, "  -- No errors --\n");
    // Conditions are tested by their opposite: `A = 1` becomes C_NE to the false label and `A > 1`
    // becomes C_LE, so the body follows without a jump. The last OR term works the same way, which
    // is why I1 and I2 use C_NE to _i0002t but I3 uses C_EQ to _i0002f. I_GONEST carries both the
    // label and the number of the target state. The whole text is compared, so labels that no jump
    // uses, such as _i0003e and _i0006f, count too.
    EXPECT_EQ(r.Code(1),
              // a state of initial assignments only loops on its cyclic part
              ";--- STATE 0:\n PUBLIC _s0000\n_s0000:\n"
              "\tI_MOVE\t\tT_CONSTANTE,1,000H,T_VSIMPLES,42,0b8H\n"
              "\tI_MOVE\t\tT_CONSTANTE,2,000H,T_VSIMPLES,44,0b8H\n"
              "_s0000_l:\n\tI_GOEST\t\t_s0000_l\n"
              ";=================================================\n"
              ";--- STATE 1:\n PUBLIC _s0001\n_s0001:\n_s0001_l:\n"
              // AND terms jump to the false label when they fail
              ";<IF>\n"
              "\tI_COMP\t\tC_EQ,_i0001f,T_DIGIN,1,000H,T_CONSTANTE,0,000H\n"
              "\tI_COMP\t\tC_EQ,_i0001f,T_DIGIN,2,000H,T_CONSTANTE,0,000H\n"
              "\tI_COMP\t\tC_EQ,_i0001f,T_DIGIN,4,000H,T_CONSTANTE,0,000H\n"
              "_i0001t:\n\tI_MOVE\t\tT_CONSTANTE,1,000H,T_VSIMPLES,42,0b8H\n_i0001f:\n"
              // OR terms jump to the true label when they hold
              ";<IF>\n"
              "\tI_COMP\t\tC_NE,_i0002t,T_DIGIN,1,000H,T_CONSTANTE,0,000H\n"
              "\tI_COMP\t\tC_NE,_i0002t,T_DIGIN,2,000H,T_CONSTANTE,0,000H\n"
              "\tI_COMP\t\tC_EQ,_i0002f,T_DIGIN,4,000H,T_CONSTANTE,0,000H\n"
              "_i0002t:\n\tI_MOVE\t\tT_CONSTANTE,2,000H,T_VSIMPLES,42,0b8H\n_i0002f:\n"
              // a GOTO body needs no jump to the end label
              ";<IF>\n"
              "\tI_COMP\t\tC_NE,_i0003f,T_VSIMPLES,42,0b8H,T_CONSTANTE,1,000H\n"
              "_i0003t:\n\tI_GONEST\t_s0002, 2\n;<ELSE>\n_i0003f:\n"
              "\tI_MOVE\t\tT_CONSTANTE,3,000H,T_VSIMPLES,44,0b8H\n_i0003e:\n"
              ";<IF>\n"
              "\tI_COMP\t\tC_NE,_i0004f,T_VSIMPLES,42,0b8H,T_CONSTANTE,2,000H\n"
              "_i0004t:\n\tI_MOVE\t\tT_CONSTANTE,1,000H,T_VSIMPLES,44,0b8H\n\tI_JUMP\t\t_i0004e\n_i0004f:\n"
              ";<ELSEIF>\n"
              "\tI_COMP\t\tC_NE,_i0005f,T_VSIMPLES,42,0b8H,T_CONSTANTE,3,000H\n"
              "_i0005t:\n\tI_GONEST\t_s0000, 0\n;<ELSE>\n_i0005f:\n"
              "\tI_MOVE\t\tT_CONSTANTE,2,000H,T_VSIMPLES,44,0b8H\n_i0004e:\n"
              "\tI_GOEST\t\t_s0001_l\n"
              ";=================================================\n"
              // ":=" after a GOTO is a command and the state still loops
              ";--- STATE 2:\n PUBLIC _s0002\n_s0002:\n"
              "\tI_MOVE\t\tT_CONSTANTE,5,000H,T_VSIMPLES,42,0b8H\n_s0002_l:\n"
              "\tI_GONEST\t_s0001, 1\n"
              "\tI_MOVE\t\tT_CONSTANTE,6,000H,T_VSIMPLES,42,0b8H\n"
              "\tI_GOEST\t\t_s0002_l\n"
              ";=================================================\n"
              // the last IF of a state returns straight to the cyclic part
              ";--- STATE 3:\n PUBLIC _s0003\n_s0003:\n_s0003_l:\n;<IF>\n"
              "\tI_COMPEST\tC_LE,_s0003_l,T_VSIMPLES,42,0b8H,T_CONSTANTE,1,000H\n"
              "_i0006t:\n\tI_GONEST\t_s0001, 1\n_i0006f:\n"
              ";=================================================\n");
    // Each group sets its names to zero unless MACH_S has the group's number. The four state
    // labels, declared PUBLIC in the code of module 1, are left out of the equates for MACH_S=1,
    // where a second definition would clash with the real labels. The program names form the next
    // group, 2, because this source has a single machine; another machine would shift that number.
    EXPECT_EQ(r.equates,
              "  IF !(MACH_S=1)\n_s0000 EQU 00000H\n_s0001 EQU 00000H\n_s0002 EQU 00000H\n_s0003 EQU 00000H\n ENDIF\n"
              "  IF !(MACH_S=2)\n_PRGDATE EQU 00000H\n_PRGTIME EQU 00000H\n_STRINGS EQU 00000H\n_PRGNAME EQU 00000H\n"
              "_VERSION EQU 00000H\n ENDIF\n");
}

// A state has two numbers that need not agree: the label number follows its position in the text,
// and the state number is the one a GOTO passes along. Here 0 and 1 are taken by numbered states,
// so the names share out 2 and 3 alphabetically, although IDLE is written before BUSY.
TEST(Statements, NamedStatesTakeTheFreeNumbersInNameOrder) {
    qvtest::Compiled r = qvtest::CompileSource(kDisplay +
                                               "MACHINE(2)\nSTATE 0:\n GOTO IDLE\nSTATE 1:\n GOTO BUSY\n"
                                               "STATE IDLE:\nSTATE BUSY:\nENDMACHINE\n");
    EXPECT_EQ(r.messages, "  -- No errors --\n");
    // The searches below look at fragments only, so other changes in the module text do not
    // disturb them. The code is streamed after each check to show the full text when a fragment is
    // not found.
    std::string code = r.Code(1);
    // BUSY is 2, IDLE 3; their labels follow the order of the text
    EXPECT_NE(code.find("_s0000_l:\n\tI_GONEST\t_s0002, 3\n"), std::string::npos) << code;
    // BUSY is the fourth state in the text, hence _s0003, but the first name in alphabetical
    // order, hence state number 2. Mixing up the two numberings would give _s0002 or 3 here.
    EXPECT_NE(code.find("_s0001_l:\n\tI_GONEST\t_s0003, 2\n"), std::string::npos) << code;
    // The heading keeps the name of the state, while the public label uses only its position,
    // counted from zero.
    EXPECT_NE(code.find(";--- STATE IDLE:\n PUBLIC _s0002\n"), std::string::npos) << code;
}

// A ladder machine as the build writes it, and a ladder function it calls.
const std::string kLadder = kDisplay +
                            "DEFINE DIGITAL INPUT:\n 1 START\nDEFINE DIGITAL OUTPUT:\n 1 MOTOR\n"
                            "WORD COUNT\nBMATRIX BUF(8)\n"
                            "#RUNGFILE \"C:\\\\JOBS\\\\MIXER.QLD\"\n"
                            "MACHINE(MIXER) : LADDER\n"
                            "STATE 0:\n\tGOTO Rung_MIXER\n"
                            "STATE Rung_MIXER:\n"
                            "#RUNGLINE 1\n"
                            "\t#INLINE \tI_RUNG 1\n"
                            "\tif (START) then begin\n"
                            "\t#INLINE\tI_RUNG ACTION\n"
                            "\tSET MOTOR\n"
                            "\tend\n"
                            "\telse begin\n"
                            "\tRESET MOTOR\n"
                            "\tend\n"
                            "#RUNGLINE 2\n"
                            "\tLADDER ON\n"
                            "\tCOUNT := $FILL(BUF, 3)\n"
                            "\tLADDER OFF\n"
                            "\tGOTO 0\n"
                            "ENDMACHINE\n"
                            "MACHINE $FILL(BMATRIX B, WORD N) : LADDER\n"
                            "STATE 0:\n"
                            "#ASM\n\tld a,1\n#ENDASM\n"
                            "\tRETURN N\n"
                            "ENDMACHINE\n"
                            "MACHINE $INTERRUPTTIMER()\nSTATE 0:\n\tRETURN 1\nENDMACHINE\n"
                            "MACHINE(4) : NATIVE\nSTATE 0:\nENDMACHINE\n";

TEST(Machines, LadderMachinesWithTheirMarkers) {
    qvtest::Compiled r = qvtest::CompileSource(kLadder);
    EXPECT_EQ(r.messages, "  -- No errors --\n");
    // Machines take their modules in the order of the text, starting at 1: MIXER is 1, $FILL is 2,
    // $INTERRUPTTIMER is 3 and MACHINE(4) is 4. Moving a machine in kLadder changes the indexes
    // used below.
    const std::string& module = r.modules[1];
    // The two mode lines take 16 and 17 characters including their line ends, 33 in all, and the
    // length 36 adds VAR to check what follows them directly.
    EXPECT_EQ(module.substr(0, 36), "CODE_MODE\tEQU\t1\nSNAP_SHOT\t.SET\t1\nVAR");
    // The comparison runs from the machine label to the end of the module, so the closing
    // LADDER_END, PROMEND and END are covered. If the label were absent, find would return npos
    // and substr would throw, failing the test. In the call of $FILL, COUNT is at 42 and the eight
    // bytes of BUF at 44 to 51, so the parameters follow: the pointer B at 52, its length at 54
    // and N at 56.
    EXPECT_EQ(module.substr(module.find("MAC_MIXER:")),
              "MAC_MIXER:\n"
              ";<L10>\n"
              ";<S11 STATE 0:\n"
              "\tLADDER_BEGIN\n"
              "\n;--- STATE 0:\n PUBLIC _s0000\n_s0000:\n"
              ";<S12 \tGOTO Rung_MIXER\n"
              "_s0000_l:\n\tI_GONEST\t_s0001, 1\n;<L12>\n"
              ";<S13 STATE Rung_MIXER:\n"
              ";=================================================\n"
              "\n;--- STATE RUNG_MIXER:\n PUBLIC _s0001\n_s0001:\n"
              ";<S14 #RUNGLINE 1\n"
              ";<S15 \t#INLINE \tI_RUNG 1\n"
              " \tI_RUNG 1\n;<L15>\n"
              ";<S16 \tif (START) then begin\n"
              "_s0001_l:\n;<IF>\n"
              "\tI_COMP\t\tC_EQ,_i0001f,T_DIGIN,1,000H,T_CONSTANTE,0,000H\n"
              ";<L16>\n;<C17>\n_i0001t:\n"
              ";<S17 \t#INLINE\tI_RUNG ACTION\n"
              " I_RUNG ACTION\n;<L17>\n"
              ";<S18 \tSET MOTOR\n"
              "\tI_SET\t\t0, 01H\n;<L18>\n"
              ";<S19 \tend\n"
              ";<S20 \telse begin\n"
              "\tI_JUMP\t\t_i0001e\n;<ELSE>\n_i0001f:\n;<L20>\n"
              ";<S21 \tRESET MOTOR\n"
              "\tI_RESET\t\t0, 01H\n;<L21>\n"
              ";<S22 \tend\n"
              "_i0001e:\n"
              ";<S23 #RUNGLINE 2\n"
              ";<S24 \tLADDER ON\n"
              "SNAP_SHOT\t.SET\t1\n"
              ";<S25 \tCOUNT := $FILL(BUF, 3)\n"
              "\tI_LD1ARG\tT_VARADDR,44,0b8H,F_USER_QV\n"
              "\tI_LD2ARG\tT_CONSTANTE,3,0\n"
              "\tI_LD1ARGLEN\tT_CONSTANTE,8,0\n"
              "\tI_LD2ARGLEN\tT_CONSTANTE,1,0\n"
              "\tI_MOVE\t\tINTERNALVAR,ARG1LEN, 0b8H, T_VSIMPLES, 54, 0b8H\n"
              "\tI_FUNQV2\t2,2\n"
              "\tGERA_OP\t\tT_POINTER,52,0b8H\n"
              "\tGERA_OP\t\tT_VSIMPLES,56,0b8H\n"
              "\tI_MOVE\t\tT_FUN2,16387,000H,T_VSIMPLES,42,0b8H\n"
              ";<L25>\n"
              ";<S26 \tLADDER OFF\n"
              "SNAP_SHOT\t.SET\t0\n"
              ";<S27 \tGOTO 0\n"
              "\tI_GONEST\t_s0000, 0\n;<L27>\n"
              ";<S28 ENDMACHINE\n"
              ";=================================================\n"
              "\tLADDER_END\n"
              "\tPROMEND\n\n\n\tEND\n\n");
    // State labels count through the whole program: MIXER used _s0000 and _s0001, so state 0 of
    // $FILL is _s0002. The #ASM text comes before _s0002_l because assembler lines do not open the
    // cyclic part; the first command does, here RETURN. It reads N at 56, the place the caller
    // filled. No I_GOEST follows, since nothing runs after the RETURN.
    EXPECT_EQ(r.Code(2), "\tLADDER_BEGIN\n;--- STATE 0:\n PUBLIC _s0002\n_s0002:\n\tld a,1\n_s0002_l:\n"
                         "\tI_RET\t\tT_VSIMPLES,56,0b8H\n;=================================================\n"
                         "\tLADDER_END\n");
    // The interrupt machine has no extension and gets 0 for both modes. Only the 33 characters of
    // the two mode lines are compared.
    EXPECT_EQ(r.modules[3].substr(0, 33), "CODE_MODE\tEQU\t0\nSNAP_SHOT\t.SET\t0\n");
    // NATIVE sets CODE_MODE to 1 like LADDER does in module 1, but leaves SNAP_SHOT at 0.
    EXPECT_EQ(r.modules[4].substr(0, 33), "CODE_MODE\tEQU\t1\nSNAP_SHOT\t.SET\t0\n");
    // A RETURN in an interrupt machine produces I_RETINT, where the one in the ordinary function
    // $FILL produces I_RET.
    EXPECT_NE(r.Code(3).find("\tI_RETINT\t\tT_CONSTANTE,1,000H\n"), std::string::npos);
}

// Two separate limits apply, and which one is reported depends on the number of machines. Both
// errors are fatal, so the report holds that single message.
TEST(Machines, TheMachineTableAndTheModuleNumbersHaveLimits) {
    std::string machines;
    for (int n = 1; n <= 256; ++n) machines += qvladder::Format("MACHINE(%d)\nSTATE 0:\nENDMACHINE\n", n);
    EXPECT_EQ(qvtest::Messages(kDisplay + machines), "[Fatal Error] DEMO.QV(768): Symbol Table Full TOO MANY MACHINES\n");
    machines.clear();
    for (int n = 1; n <= 127; ++n) machines += qvladder::Format("MACHINE(%d)\nSTATE 0:\nENDMACHINE\n", n);
    EXPECT_EQ(qvtest::Messages(kDisplay + machines),
              "[Fatal Error] DEMO.QV(381): Too many assembly modules: a program holds at most 127 (header, machines, "
              "images, strings and externals)\n");
}

// One faulty source and its complete report. The source is a std::string because it is joined from
// the shared declarations, while the other two fields point to literals that outlive the table.
struct MessageCase {
    const char* name;
    std::string source;
    // The whole report in the order it is issued, each message ending in a newline. A message too
    // many fails the case just as a missing one does.
    const char* messages;
};

// Sources often pair a faulty statement with a nearly identical correct one, and the silence about
// the second is part of the check. Nine parentheses are refused and eight pass; M(4) and M(0) are
// refused for a matrix of three and M(3) passes; STATE(2) passes although machine 2 is declared
// last.
TEST(Statements, MessagesOfFaultyStatements) {
    const std::string m = kIo + "MACHINE(1)\nSTATE 0:\n";  // statements start on line 10
    const MessageCase cases[] = {
        {"an initial assignment after a command", m + " GOTO 1\n A = 1\nSTATE 1:\nENDMACHINE\n",
         "[Error] DEMO.QV(11): Initial assignment (`=`) after a command \n"},
        {"a GOTO into another machine", m + " GOTO 5\nENDMACHINE\nMACHINE(2)\nSTATE 0:\nSTATE 5:\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Label not found - STATE 5\n"},
        {"a GOTO to a named state of another machine",
         m + "STATE IDLE:\nENDMACHINE\nMACHINE(2)\nSTATE 0:\n GOTO IDLE\nENDMACHINE\n",
         "[Error] DEMO.QV(14): Label not found - STATE IDLE\n"},
        {"a GOTO without a state", m + " GOTO NOWHERE\n GOTO\n GOTO 0 B := 1\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Missing state identifier - NOWHERE\n[Error] DEMO.QV(11): Missing state identifier\n"
         "[Error] DEMO.QV(12): Syntax error - INVALID CHARACTERS AFTER GOTO\n"},
        {"AND and OR mixed", m + " A := B AND A OR B\n IF A AND B OR A THEN GOTO 0\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Syntax error - combined use of OR/AND is invalid (parenthesis required)\n"
         "[Error] DEMO.QV(11): Syntax error - combined use of OR/AND is invalid (parenthesis required)\n"},
        {"nine nested parentheses", m + " A := (((((((((B)))))))))\n A := ((((((((B))))))))\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Syntax error - too much nested parenthesis\n"},
        {"unpaired parentheses", m + " A := (B\n A := B)\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Syntax error - bad left parenthesis\n"
         "[Error] DEMO.QV(11): Syntax error - bad right parenthesis\n"},
        {"a function without RETURN", kDisplay + "MACHINE(1)\nSTATE 0:\nENDMACHINE\nMACHINE $F(WORD X)\nSTATE 0:\n X := 1\nENDMACHINE\n",
         "[Error] DEMO.QV(9): Missing return in function\n"},
        // The errors of a function's only RETURN are its only messages.
        {"errors in the only RETURN", kDisplay + "MACHINE(1)\nSTATE 0:\nENDMACHINE\nMACHINE $F(WORD X)\nSTATE 0:\n RETURN X +\nENDMACHINE\n"
                                        "MACHINE $G()\nSTATE 0:\n RETURN 1 2\nENDMACHINE\nMACHINE $INTERRUPT2()\nSTATE 0:\n RETURN (\nENDMACHINE\n",
         "[Error] DEMO.QV(8): Syntax error - invalid expression\n[Error] DEMO.QV(12): Syntax error - aritmetic or logical operator expected\n"
         "[Error] DEMO.QV(16): Syntax error - bad left parenthesis\n"},
        {"an interrupt machine first", kDisplay + "MACHINE $INTERRUPT1()\nSTATE 0:\n RETURN 0\nENDMACHINE\n",
         "[Error] DEMO.QV(3): Reserved function misplaced - INTERRUPT1\n"},
        {"RETURN outside a function", m + " RETURN 1\nENDMACHINE\n", "[Error] DEMO.QV(10): Syntax error - INVALID RETURN USAGE\n"},
        {"a display number out of range", m + " DISPLAY(0) := 1\n DISPLAY(256) := 1\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Invalid display number = 0\n[Error] DEMO.QV(11): Invalid display number = 256\n"},
        // Called by its own name, the calling machine is no function name;
        // the recursive-call message is for a call by number.
        {"a machine calling itself by name",
         kDisplay + "MACHINE(1)\nSTATE 0:\nENDMACHINE\nMACHINE $F()\nSTATE 0:\n $F()\n $f()\n RETURN 0\nENDMACHINE\n",
         "[Error] DEMO.QV(8): Invalid function name - F\n[Error] DEMO.QV(9): Invalid function name - F\n"},
        {"a normal machine calling a ladder function",
         kDisplay + "MACHINE(1)\nSTATE 0:\n $F()\nENDMACHINE\nMACHINE $F() : LADDER\nSTATE 0:\n RETURN 0\nENDMACHINE\n",
         "[Error] DEMO.QV(5): Syntax error - Normal machine/function can't call ladder function\n"},
        {"too many arguments", kDisplay + "MACHINE(1)\nSTATE 0:\n $F(1, 2)\n $LED(1, 2, 3)\nENDMACHINE\n"
                                          "MACHINE $F(WORD A)\nSTATE 0:\n RETURN A\nENDMACHINE\n",
         "[Error] DEMO.QV(5): Too many arguments in function F\n[Error] DEMO.QV(6): Too many arguments in function LED\n"},
        {"wrong arguments", m + " $WSTR(A)\n $WVAR(A, \"9Z\")\n $LED(A++, 1)\n $ASC_OPEN(2)\n $WCLRG()\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Invalid function argument - A\n[Error] DEMO.QV(11): Invalid picture -> 9Z\n"
         "[Error] DEMO.QV(12): Invalid function argument - forbidden unary operator (++ or --)\n"
         "[Error] DEMO.QV(13): Syntax error - choose ASC_RS232 or ASC_RS485\n"
         "[Error] DEMO.QV(14): Identifier not declared - Graphical display\n"},
        {"matrices of different sizes", kDisplay + "BMATRIX M(4), N(5)\nMACHINE(1)\nSTATE 0:\n $MEMCPY(M, N)\n $MEMCPY(M, N, 4)\nENDMACHINE\n",
         "[Error] DEMO.QV(6): Invalid function argument - size of arguments are not equal\n"},
        {"an index out of range", kDisplay + "MATRIX M(3)\nMACHINE(1)\nSTATE 0:\n M(4) := 1\n M(0) := 1\n M(3) := 1\nENDMACHINE\n",
         "[Error] DEMO.QV(6): Invalid index = 4\n[Error] DEMO.QV(7): Invalid index = 0\n"},
        {"types", m + " I1 := 1\n SET A\n A := LED\n A(1) := 2\n B++ := 1\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Invalid type - I1\n[Error] DEMO.QV(11): Invalid type - A\n[Error] DEMO.QV(12): Invalid type - LED\n"
         "[Error] DEMO.QV(13): Syntax error - variable isn't a array\n[Error] DEMO.QV(14): Syntax error - unary operation misplaced\n"},
        {"misplaced words", m + " ELSE\n END\n ELSIF\n TRUE := 1\n 5\n LOCAL WORD X\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Syntax error - misplaced ELSE\n[Error] DEMO.QV(11): Syntax error - misplaced END\n"
         "[Error] DEMO.QV(12): Syntax error - misplaced ELSIF\n[Error] DEMO.QV(13): Syntax error - invalid constant use\n"
         "[Error] DEMO.QV(14): Syntax error - invalid constant use\n"
         "[Error] DEMO.QV(15): Command not recognized or out of context - LOCAL\n"},
        {"IF without THEN, an empty body, an unclosed block",
         m + " IF A\n B := 1\n IF A THEN\n\n B := 2\n IF A THEN BEGIN\n B := 3\nSTATE 1:\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Syntax error - THEN expected\n[Error] DEMO.QV(12): Syntax error - COMMAND EXPECTED\n"
         "[Error] DEMO.QV(17): Syntax error - misplaced STATE definition\n"},
        {"a condition over lines names the IF's line", m + " IF A = 1 AND\n  B = 2 AND\n  B = (3 THEN GOTO 0\nENDMACHINE\n",
         "[Error] DEMO.QV(10): Syntax error - bad left parenthesis\n"},
        {"STATE assignments", kDisplay + "MACHINE(1)\nSTATE 0:\n STATE(9) := 1\n STATE(2) := 1\n STATE(3) := 0\nENDMACHINE\n"
                                          "MACHINE(3) : LADDER\nSTATE 0:\nENDMACHINE\nMACHINE $F()\nSTATE 0:\n STATE(1) := 1\n RETURN 0\nENDMACHINE\n"
                                          "MACHINE(2)\nSTATE 0:\nENDMACHINE\n",
         "[Error] DEMO.QV(5): Command not recognized or out of context - STATE in inexistent machine\n"
         "[Error] DEMO.QV(7): Command not recognized or out of context - STATE with LADDER machine as target\n"
         "[Error] DEMO.QV(14): State not found or not addressing current machine \n"},
        {"a machine without states and one without ENDMACHINE", kDisplay + "MACHINE(1)\nENDMACHINE\nMACHINE(2)\nSTATE 0:\nMACHINE(3)\nSTATE 0:\nENDMACHINE\n",
         "[Error] DEMO.QV(3): Missing STATE 0 for machine 1\n[Error] DEMO.QV(4): Missing STATE\n"
         "[Error] DEMO.QV(7): Missing ENDMACHINE\n"},
        {"machine extensions", kDisplay + "MACHINE(1) : FAST\nSTATE 0:\nENDMACHINE\nMACHINE $INTERRUPT0() : LADDER\nSTATE 0:\n RETURN 0\nENDMACHINE\n",
         "[Error] DEMO.QV(3): Syntax error - invalid machine extension: NATIVE or LADDER expected\n"
         "[Error] DEMO.QV(6): Syntax error - invalid machine extension for Interruption machine\n"},
        {"a declaration between machines", kDisplay + "MACHINE(1)\nSTATE 0:\nENDMACHINE\nWORD B\nMACHINE(2)\nSTATE 0:\nENDMACHINE\n",
         "[Fatal Error] DEMO.QV(7): Missing MACHINE\n"},
        {"an error in ladder text names the diagram and rung",
         kDisplay + "#RUNGFILE \"C:\\\\JOBS\\\\MIXER.QLD\"\nMACHINE(MIXER) : LADDER\nSTATE 0:\n#RUNGLINE 4\n SET VALVE2\nENDMACHINE\n",
         "[Ladder] C:\\JOBS\\MIXER.QLD(4): Invalid type - VALVE2 (7)\n"
         "[Error] DEMO.QV(7): Identifier used but not defined - VALVE2\n"},
    };
    // Each source is compiled on its own, and EXPECT_EQ lets the loop go on after a mismatch. All
    // cases fail on this same line, so the name is what identifies them.
    for (const MessageCase& k : cases) EXPECT_EQ(qvtest::Messages(k.source), k.messages) << k.name;
}

}  // namespace

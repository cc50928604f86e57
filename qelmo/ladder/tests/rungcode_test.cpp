// The rung code generator: conditions, branches, actions, code-block
// templates and ladder error marks.
#include "laddertest.h"

namespace qelmo::laddertest {
namespace {

class RungCode : public LadderTest {
protected:
    // Only part of each define text reaches the code: "START,start button" is written as START,
    // and "[250]DELAY" as DELAY, the brackets holding the constant's value. NOVALUE has no such
    // value on purpose: using it has to give an error mark.
    RungCode() {
        Define(defkind::DigitalInput, 1, "START,start button");
        Define(defkind::DigitalInput, 2, "A");
        Define(defkind::DigitalInput, 3, "B");
        Define(defkind::DigitalInput, 4, "C");
        Define(defkind::DigitalInput, 5, "D");
        Define(defkind::DigitalOutput, 1, "MOTOR");
        Define(defkind::DigitalOutput, 2, "LAMP");
        Define(defkind::Variable, 3, "COUNT");
        Define(defkind::Constant, 1, "[250]DELAY");
        Define(defkind::Constant, 2, "NOVALUE");
        editor.InsertLine(false, 0, false);
    }
    std::string Code(int line = 0) { return editor.GenerateLineCode(line).code; }
    // The condition of a rung framed by "if".
    std::string Condition(int line = 0) {
        std::string code = Code(line);
        // In "\tif (START) then begin" the frame before the condition is 5 characters long and the
        // closing parenthesis is found at 10, so 5 characters are cut out: START. Code that lacks
        // the frame comes back whole behind a prefix, so a failed comparison shows what was
        // generated instead.
        size_t end = code.find(") then begin\n");
        if (code.rfind("\tif (", 0) != 0 || end == std::string::npos) return "(no condition) " + code;
        return code.substr(5, end - 5);
    }
    FFunctionLCtrl* Block(const char* name, int flags, int line, int row, int col) {
        // The host reads `nextBlock` while the new cell is being named, so it has to be set before
        // the insertion. It stays set for later blocks.
        host.nextBlock = Index(name);
        return static_cast<FFunctionLCtrl*>(Insert(ctl::Function, flags, line, row, col));
    }
};

TEST_F(RungCode, AContactAndACoil) {
    // The pairs are define table and index: {0, 1} is digital input 1, START, and {1, 1} is
    // digital output 1, MOTOR.
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    EXPECT_EQ(Code(),
              "\tif (START) then begin\n"
              "\t#INLINE\tI_RUNG ACTION\n"
              "\tSET MOTOR\n"
              "\tend\n"
              "\telse begin\n"
              "\t#INLINE\tI_RUNG ACTION\n"
              "\tRESET MOTOR\n"
              "\tend\n");
    static_cast<FContactLCtrl*>(Cell(0, 0, 1))->Negated = 1;
    EXPECT_EQ(Code().substr(0, 22), "\tif (START=0) then beg");
    RungTexts texts = editor.GenerateLineCode(0);
    EXPECT_EQ(texts.poscode, "\t#INLINE\tI_RUNG ACTION\n");
    // Joining the five sections checks with one comparison that each of them is empty.
    EXPECT_EQ(texts.declare + texts.firstrun + texts.cicleini + texts.cicleend + texts.precode, "");
    // Naming the operands raised the tables' highest index used by code.
    EXPECT_EQ(project.Defines[defkind::DigitalInput].maxUsed, 1);
    // LAMP is defined at index 2 but does not occur in the rung, so the mark stays at 1.
    EXPECT_EQ(project.Defines[defkind::DigitalOutput].maxUsed, 1);
}

TEST_F(RungCode, ParallelBranches) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 3});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    // An "or" brings its own parentheses even when it is the whole condition; the outer pair of
    // the "if" is already cut off by `Condition`.
    EXPECT_EQ(Condition(), "(A or B)");
    // Two cells in each row of the branch.
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 4});
    Insert(ctl::Contact, AtCursor, 0, 1, 2, {0, 5});
    // The layout is asserted before the code, so a change in how cells are inserted is not
    // mistaken for one in the generator.
    ASSERT_EQ(Layout(0), " M C48/0 C88/0 - - - |Y\n M C0/50 C0/90 . . .");
    EXPECT_EQ(Condition(), "((A and C) or (B and D))");
    // A branch within the lower row of a branch.
    Insert(ctl::Contact, Below, 0, 1, 1, {0, 1});
    // START stands parallel to B alone, so the inner parentheses are needed: D has to hold for
    // both of them.
    EXPECT_EQ(Condition(), "((A and C) or ((B or START) and D))");
    // In series with what comes after.
    editor.InsertLine(false, 1, false);
    Insert(ctl::Contact, AtCursor, 1, 0, 1, {0, 2});
    Insert(ctl::Contact, Below, 1, 0, 1, {0, 3});
    Insert(ctl::Contact, AtCursor, 1, 0, 2, {0, 4});
    Insert(ctl::Coil, CoilColumn, 1, 0, 1, {1, 1});
    ASSERT_EQ(Layout(1), " M CC8/0 C - - - |Y\n M C0/D0 . . . .");
    // C comes after the point where the branch closes, so it is joined to the finished group. The
    // series itself gets no parentheses of its own, unlike a series inside a branch.
    EXPECT_EQ(Condition(1), "(A or B) and C");
    ExpectSound();
}

TEST_F(RungCode, CoilAssignmentsAndOperandKinds) {
    struct Case {
        OperandRef ref;
        int assign;
        const char* on;
        const char* off;
    };
    // Assign 0 follows the condition, 1 inverts it, 2 acts only when it holds by setting, 3
    // likewise by resetting; 4 on a variable gives no action. Outputs are written with SET and
    // RESET, variables with := 1 or 0.
    const Case cases[] = {
        {{1, 1}, 0, "\tSET MOTOR", "\tRESET MOTOR"}, {{1, 1}, 1, "\tRESET MOTOR", "\tSET MOTOR"},
        {{1, 1}, 2, "\tSET MOTOR", ""},             {{1, 1}, 3, "\tRESET MOTOR", ""},
        {{5, 3}, 0, "\tCOUNT:=1", "\tCOUNT:=0"},
        {{5, 3}, 1, "\tCOUNT:=0", "\tCOUNT:=1"},     {{5, 3}, 2, "\tCOUNT:=1", ""},
        {{5, 3}, 3, "\tCOUNT:=0", ""},               {{5, 3}, 4, "", ""},
    };
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    // One coil serves the whole table, as the loop overwrites its operand and assignment before
    // each generation.
    auto* coil = static_cast<FCoilLCtrl*>(Insert(ctl::Coil, CoilColumn, 0, 0, 1));
    for (const Case& c : cases) {
        coil->Ref = c.ref;
        coil->Assign = c.assign;
        std::string expected;
        // An empty `on` means that the rung gives no code at all, not an empty "if"; an empty
        // `off` leaves out just the "else" part.
        if (*c.on) {
            expected = std::string("\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\n") + c.on + "\n\tend\n";
            if (*c.off) expected += std::string("\telse begin\n\t#INLINE\tI_RUNG ACTION\n") + c.off + "\n\tend\n";
        }
        EXPECT_EQ(Code(), expected) << c.ref.kind << " " << c.assign;
    }
    // An input or a constant takes no value: the rung says so at the coil.
    for (OperandRef ref : {OperandRef{0, 1}, OperandRef{2, 1}, OperandRef{6, 1}}) {
        coil->Ref = ref;
        coil->Assign = 0;
        EXPECT_EQ(Code(), "?1,1-6?Coil can't drive an input or a constant") << int(ref.kind);
    }
}

TEST_F(RungCode, ActionsWithoutConditionAndSeveralCoils) {
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    // "\t#INLINE \tI_RUNG ACTION\n\t" and then the actions, each with its own tab.
    EXPECT_EQ(Code(), "\t#INLINE \tI_RUNG ACTION\n\t\tSET MOTOR");
    // The second coil joins the first in the coil column. Only the first action follows the
    // frame's extra tab, so SET LAMP has one tab where SET MOTOR has two.
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 2});
    EXPECT_EQ(Code(), "\t#INLINE \tI_RUNG ACTION\n\t\tSET MOTOR\n\tSET LAMP");
    // With a condition the frame returns, and with it the "else" part, where both coils are reset
    // in the same order.
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    EXPECT_EQ(Code(),
              "\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\n\tSET MOTOR\n\tSET LAMP\n\tend\n"
              "\telse begin\n\t#INLINE\tI_RUNG ACTION\n\tRESET MOTOR\n\tRESET LAMP\n\tend\n");
}

TEST_F(RungCode, AnEmptyCoilColumnGivesNoCode) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Block("EQ", AtCursor, 0, 0, 1);
    RungTexts texts = editor.GenerateLineCode(0);
    EXPECT_EQ(texts.code, "");
    EXPECT_EQ(texts.declare, "");
}

TEST_F(RungCode, JumpsCallsAndLabels) {
    editor.InsertLabelLine();
    editor.RenameLabel(1, "LOOP");
    EXPECT_EQ(Code(1), "\t#INLINE _LBL_LOOP:\n");
    EXPECT_EQ(editor.GenerateLineCode(1).poscode, "\t#INLINE\tI_RUNG ACTION\n");
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    // {10, 1} names label 1, the LOOP of the line inserted above. A jump has no off action, so its
    // rung gets no "else", and it carries a begin and end of its own inside those of the rung.
    auto* jump = static_cast<FJumpLCtrl*>(Insert(ctl::Jump, CoilColumn, 0, 0, 1, {10, 1}));
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(Code(), "\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\nbegin\n\t\t#INLINE \tI_JUMP _LBL_LOOP\n\tend\n\tend\n");
    // No label has index 7, so the error mark takes the place of the jump and its condition.
    jump->Ref.index = 7;
    EXPECT_EQ(Code(), "?1,1-6?Label don't defined");
    // A call names the machine of the called diagram as that machine is named.
    editor.InsertLine(false, 2, false);
    // This name becomes $_2_Tank(): an underscore before the leading digit and another for the
    // space, with everything from the dot on dropped.
    host.routine = "2 Tank.v1";
    auto* call = static_cast<FCallLCtrl*>(Insert(ctl::Call, CoilColumn, 2, 0, 1));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Code(2), "\t#INLINE \tI_RUNG ACTION\n\tbegin\n\t\t$_2_Tank()\n\tend");
    for (const char* name : {"", "?"}) {
        call->Id = name;
        EXPECT_EQ(Code(2), "?3,1-6?Subroutine don't defined") << name;
    }
    // A return ends the diagram's scan when its rung holds: on to the
    // cycle-end state, which the build names.
    editor.InsertLine(false, 3, false);
    Insert(ctl::Contact, AtCursor, 3, 0, 1, {0, 1});
    ASSERT_NE(Insert(ctl::Return, CoilColumn, 3, 0, 1), nullptr);
    EXPECT_EQ(Code(3), "\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\n\tGOTO \xAB" "LABEL_CICLEEND\xBB\n\tend\n");
}

TEST_F(RungCode, CodeBlocksFillTheirSections) {
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    FFunctionLCtrl* timer = Block("TON", CoilColumn, 0, 0, 1);
    // Only the index is set here; the argument keeps the kind it got at insertion, which has to be
    // a variable for COUNT to come out.
    timer->Args[0].index = 3;  // COUNT
    timer->Args[1].kind = defkind::Constant;
    timer->Args[1].index = 1;  // DELAY = 250
    FFunctionLCtrl* eq = Block("EQ", AtCursor, 0, 0, 1);
    eq->Args[0].kind = defkind::Variable;
    eq->Args[0].index = 3;
    eq->Args[1].kind = defkind::Number;
    // For a plain number the index is the value itself, so this argument is written as 5.
    eq->Args[1].index = 5;
    RungTexts t = editor.GenerateLineCode(0);
    // The two blanks after "and" are one from the separator and one that starts the block's own
    // text. The timer supplies both actions, the call when the rung holds and the zeroing of COUNT
    // when it doesn't.
    EXPECT_EQ(t.code,
              "\tif (START and  (COUNT = 5)) then begin\n\t#INLINE\tI_RUNG ACTION\n\tTIMER(COUNT, DELAY)\n\tend\n"
              "\telse begin\n\t#INLINE\tI_RUNG ACTION\n\tCOUNT := 0\n\tend\n");
    EXPECT_EQ(t.firstrun, "\tCOUNT := 0");
    EXPECT_EQ(t.precode, "\t// timer COUNT of rung 1");
    EXPECT_EQ(t.cicleend, "\t// VAR CONST");
    EXPECT_EQ(project.Defines[defkind::Constant].maxUsed, 1);

    // The block counter numbers the coil column first, then the contact area.
    FFunctionLCtrl* trig = Block("F_TRIG", AtCursor, 0, 0, 2);
    trig->Args[0].kind = defkind::DigitalInput;
    trig->Args[0].index = 2;
    t = editor.GenerateLineCode(0);
    // The timer in the coil column is block 1, EQ is 2 and F_TRIG is 3, so on rung 1 its word is
    // named _FT1_3_. The declaration, the condition and the later assignment have to agree on that
    // name.
    EXPECT_EQ(t.declare, "\tGLOBAL WORD _FT1_3_\xAB" "LABEL_CICLEEND\xBB");
    EXPECT_EQ(t.poscode, "\t#INLINE\tI_RUNG ACTION\n\t_FT1_3_\xAB" "LABEL_CICLEEND\xBB := A");
    EXPECT_NE(t.code.find("(A = 0 AND _FT1_3_\xAB" "LABEL_CICLEEND\xBB # 0)"), std::string::npos) << t.code;
}

TEST_F(RungCode, TemplateTagsAndTheirErrors) {
    Define(defkind::AnalogInput, 7, "LEVEL");
    // A select argument yields the value of its item, 10, not the caption Ten. A range counts up
    // from its lower bound: index 1 in 2 to 5 gives 2 + 1 = 3.
    std::vector<BLOCK_ARG> args = {Argument("X", {2, 5, 6, 10, 15}), Argument("S", {12}, {{"10", "Ten"}}),
                                   Argument("R", {14}, {{"2", "5"}})};
    struct Case {
        const char* line;
        OperandRef x;
        const char* expected;
    };
    // A template line without leading white space gets one blank, while a line starting with a tab
    // or blank is kept as it is. `AsLabel` builds its name from table and index, so it works for
    // input 5, which has no define; plain {X} needs one and fails for 300. Tag names are case
    // sensitive, so {x} is unknown although X exists.
    const Case cases[] = {
        {"{X.AsLabel}:", {2, 5}, " _ID_IW_5:"},
        {"{X}+{X.Value}", {2, 7}, " LEVEL+LEVEL"},
        {"\t{X.Type} {S.Type} {R.Type}", {2, 7}, "\tANAIN SELECT RANGE"},
        {" {S} {R}", {2, 7}, " 10 3"},
        {"{_RUNG_NO}.{_RUNG_ROW}.{_RUNG_COL}.{_RUNG_BLOCK}", {2, 7}, " 1.1.1.1"},
        {"{X}", {15, 42}, " 42"},
        {"{X}", {6, 1}, " DELAY"},
        {"{X}", {6, 2}, "?1,1-1?Code Block argument don't defined"},
        {"{X}", {2, 300}, "?1,1-1?Code Block argument don't defined"},
        {"{X}", {10, 9}, "?1,1-1?Label don't defined"},
        {"{X.Type}", {4, 1}, "?1,1-1?Code Block template is invalid - unknown tag type"},
        {"a {X", {2, 7}, "?1,1-1?Code Block template is invalid - bad tag"},
        {"{Y}", {2, 7}, "?1,1-1?Code Block template is invalid - unknown tag"},
        {"{x}", {2, 7}, "?1,1-1?Code Block template is invalid - unknown tag"},
    };
    for (const Case& c : cases) {
        blocks.entries.push_back(Command("T", BlockTypeTest, 500, args, {{codetype::Rung, {"", c.line, ""}}}));
        editor.SelectPosition(0, 0, 1, false);
        FFunctionLCtrl* block = Block("T", AtCursor, 0, 0, 1);
        ASSERT_NE(block, nullptr);
        block->Args[0].kind = c.x.kind;
        block->Args[0].index = c.x.index;
        block->Args[2].index = 1;
        Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
        std::string code = Code();
        if (c.expected[0] == '?')
            EXPECT_EQ(code, c.expected) << c.line;
        else
            EXPECT_EQ(code, std::string("\tif (") + c.expected + ") then begin\n\t#INLINE\tI_RUNG ACTION\n\tSET MOTOR\n"
                                                                 "\tend\n\telse begin\n\t#INLINE\tI_RUNG ACTION\n"
                                                                 "\tRESET MOTOR\n\tend\n")
                << c.line;
        editor.InsertLine(false, 0, false);
        editor.DeleteLine(1, true);
        blocks.entries.pop_back();
    }
}

TEST_F(RungCode, ErrorMarksTakeThePlaceOfCode) {
    struct Case {
        std::string destination, source;
        const char* separator;
        std::string expected;
    };
    // A null separator stands for a line break, which is not doubled when the destination already
    // ends in one; a given separator is added as it is. A mark on either side drops plain code,
    // and two marks are kept on separate lines whatever the separator.
    const Case cases[] = {
        {"a", "", nullptr, "a"},
        {"", "b", nullptr, "b"},
        {"a", "b", nullptr, "a\nb"},
        {"a\n", "b", nullptr, "a\nb"},
        {"a\n", "b", " and ", "a\n and b"},
        {"a", "b", " or ", "a or b"},
        {"a", "?1,1-1?x", nullptr, "?1,1-1?x"},
        {"?1,1-1?x", "b", nullptr, "?1,1-1?x"},
        {"?1,1-1?x", "?2,1-1?y", " and ", "?1,1-1?x\n?2,1-1?y"},
    };
    for (const Case& c : cases) {
        std::string d = c.destination;
        LadderEditor::AppendCode(d, c.source, c.separator);
        EXPECT_EQ(d, c.expected) << c.destination << " + " << c.source;
    }
    // Errors of the condition and of the actions both reach the code.
    blocks.entries.push_back(Command("BAD", BlockTypeTest, 501, {}, {{codetype::Rung, {"{nope}"}}}));
    Block("BAD", AtCursor, 0, 0, 1);
    // No label has been inserted, so index 4 fails too. The condition's mark comes first, then
    // that of the coil column.
    Insert(ctl::Jump, CoilColumn, 0, 0, 1, {10, 4});
    EXPECT_EQ(Code(), "?1,1-1?Code Block template is invalid - unknown tag\n?1,1-6?Label don't defined");
}

TEST_F(RungCode, ARungOfEndlesslyNestedBranchesIsTooComplex) {
    // Each branch is walked again by the branches around it: forty levels
    // would take years, so the generator gives up with an error mark.
    for (int i = 0; i < 12; ++i) Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    for (int d = 0; d < 40; ++d) {
        Insert(ctl::Contact, Below, 0, d, 1 + d % 3, {0, 2});
        // Set between the two insertions, this governs the second contact of this round and the
        // branch contact of the next, so new cells go alternately before and behind the selected
        // one and the nesting deepens on both sides.
        host.behind = d % 2 != 0;
        Insert(ctl::Contact, AtCursor, 0, d + 1, 1 + d % 3, {0, 3});
    }
    // The diagram itself has to be valid, so that the mark below can come only from the limit on
    // the walk.
    ExpectSound();
    // Column 0 is the margin: the mark concerns the rung and not one of its cells.
    EXPECT_EQ(Code(), "?1,1-0?Rung is too complex");
}

}  // namespace
}  // namespace qelmo::laddertest

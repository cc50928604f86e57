// How cells look: the symbol, texts and hint of each kind, and the live
// state the monitor's value gives a contact or a coil.
#include "laddertest.h"

#include "qelmo/ladder/ladderlook.h"

namespace qelmo::laddertest {
namespace {

// Compares what DescribeCell, BlockGlyph, DecideLiveState and LiveBoxRect return with tables of
// expected results. The fixture builds the conveyor diagram anew for each test, so a test may
// rename a define, insert lines or change a cell's mode without affecting the others. Its two
// helpers fetch a cell by line, row and column, or a coil by line and position, and return the
// look computed at that moment. BlockGlyph needs no diagram and is tested without the fixture.
class Looks : public LadderTest {
protected:
    Looks() { BuildConveyor(*this); }
    CellLook At(int line, int row, int col) { return DescribeCell(editor, *Cell(line, row, col)); }
    CellLook CoilAt(int line, int i) { return DescribeCell(editor, *Coil(line, i)); }
};

TEST_F(Looks, SymbolTextsAndHintOfEachKind) {
    // The text behind the comma is expected as the hint, while the operand stays "START". This
    // must come before the table below, whose looks are computed as it is filled.
    project.Defines[defkind::DigitalInput].entries[0] = "START,the green button";
    struct Row {
        const char* what;
        CellLook look;
        Glyph glyph;
        const char* operand;
        const char* prefix;
        const char* hint;
        bool endsLine;
    };
    // The two cells on inputs expect the prefix "I" and the coils on outputs "O"; the jump and the
    // label have none. Only the entries fetched with CoilAt end their line.
    const Row rows[] = {
        {"contact", At(0, 0, 1), Glyph::Contact, "START", "I", "the green button", false},
        {"negated contact", At(0, 0, 2), Glyph::Contact_n, "STOP", "I", "", false},
        {"wire", At(0, 0, 3), Glyph::HLine, "", "", "", false},
        {"coil", CoilAt(0, 0), Glyph::Coil, "MOTOR", "O", "", true},
        {"set coil", CoilAt(1, 0), Glyph::Coil_s, "LAMP", "O", "", true},
        {"reset coil", CoilAt(1, 1), Glyph::Coil_r, "ALARM", "O", "", true},
        {"negated coil", CoilAt(4, 0), Glyph::Coil_n, "MOTOR", "O", "", true},
        {"jump", CoilAt(2, 0), Glyph::Jump, "LOOP", "", "GOTO LABEL LOOP", true},
        {"label", At(3, 0, 1), Glyph::None, "LOOP", "", "Label LOOP", false},
        {"margin", At(0, 0, 0), Glyph::None, "", "", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.look.glyph, r.glyph);
        EXPECT_EQ(r.look.operand, r.operand);
        EXPECT_EQ(r.look.prefix, r.prefix);
        EXPECT_EQ(r.look.hint, r.hint);
        EXPECT_EQ(r.look.endsLine, r.endsLine);
    }
    EXPECT_TRUE(At(3, 0, 1).paintedApart);
    EXPECT_TRUE(At(0, 0, 0).paintedApart);
}

TEST_F(Looks, CallsReturnsAndCodeBlocks) {
    editor.InsertLine(false, 5, false);
    // Set before the insertion, because the new call takes its operand from here: "FILL" comes
    // back as operand and in the hint.
    host.routine = "FILL";
    LControl* call = Insert(ctl::Call, CoilColumn, 5, 0, 1, {defkind::Routine, 0});
    ASSERT_TRUE(call);
    EXPECT_EQ(DescribeCell(editor, *call).glyph, Glyph::Call);
    EXPECT_EQ(DescribeCell(editor, *call).operand, "FILL");
    EXPECT_EQ(DescribeCell(editor, *call).hint, "CALL FILL");
    editor.InsertLine(false, 6, false);
    LControl* ret = Insert(ctl::Return, CoilColumn, 6, 0, 1);
    ASSERT_TRUE(ret);
    EXPECT_EQ(DescribeCell(editor, *ret).glyph, Glyph::Return);
    EXPECT_EQ(DescribeCell(editor, *ret).hint, "Return from this subroutine");
    host.nextBlock = Index("EQ");
    // Goes at the cursor on the line that already holds the return, not into the coil column,
    // hence the plain Funct symbol and no line end.
    LControl* eq = Insert(ctl::Function, AtCursor, 6, 0, 1);
    ASSERT_TRUE(eq);
    EXPECT_EQ(DescribeCell(editor, *eq).glyph, Glyph::Funct);
    EXPECT_EQ(DescribeCell(editor, *eq).operand, "EQ");
    EXPECT_FALSE(DescribeCell(editor, *eq).endsLine);
    // Only the start is compared: the block's name must stand alone on the hint's first line.
    EXPECT_EQ(DescribeCell(editor, *eq).hint.substr(0, 3), "EQ\n");
}

TEST(BlockGlyphs, TransitionBlocksHaveSymbolsOfTheirOwnByColumn) {
    struct Row {
        int key;
        bool coilColumn;
        Glyph glyph;
    };
    // The same key changes its symbol with the column: 2400 is Cont_NT outside the coil column but
    // the general Funct_coil inside it, and 4200 is Coil_NT inside but Funct outside.
    const Row rows[] = {
        {4200, true, Glyph::Coil_NT},   {4100, true, Glyph::Coil_PT},  {2400, false, Glyph::Cont_NT},
        {2300, false, Glyph::Cont_PT},  {2400, true, Glyph::Funct_coil}, {4200, false, Glyph::Funct},
        {100, false, Glyph::Funct},     {100, true, Glyph::Funct_coil},
    };
    for (const Row& r : rows) EXPECT_EQ(BlockGlyph(r.key, r.coilColumn), r.glyph) << r.key << " " << r.coilColumn;
}

TEST_F(Looks, LiveStateByValueNegationAndAssignMode) {
    auto* contact = static_cast<FContactLCtrl*>(Cell(0, 0, 1));
    auto* coil = static_cast<FCoilLCtrl*>(Coil(0, 0));
    struct Row {
        LControl* cell;
        int mode;  // Negated of a contact, Assign of a coil
        std::optional<std::string> value;
        LiveBox box;
    };
    const std::optional<std::string> none;
    // In these rows mode 0 shows "1" as On, and a nonzero mode turns the result round, so a coil
    // with Assign 3 and value "0" is On. A missing value, an empty one or "2" gives no box, nor
    // does a wire, even with "1".
    const Row rows[] = {
        {contact, 0, "1", LiveBox::On},  {contact, 1, "1", LiveBox::Off}, {contact, 0, "0", LiveBox::Off},
        {contact, 1, "0", LiveBox::On},  {coil, 0, "1", LiveBox::On},     {coil, 1, "1", LiveBox::Off},
        {coil, 2, "1", LiveBox::Off},    {coil, 0, "0", LiveBox::Off},    {coil, 1, "0", LiveBox::On},
        {coil, 3, "0", LiveBox::On},     {contact, 0, none, LiveBox::None}, {coil, 0, "2", LiveBox::None},
        {contact, 0, "", LiveBox::None}, {Cell(0, 0, 3), 0, "1", LiveBox::None},
    };
    for (const Row& r : rows) {
        // The rows share one contact and one coil, so the mode has to be written into the cell
        // just before its state is decided. The wire's mode is ignored.
        if (r.cell == contact) contact->Negated = std::uint8_t(r.mode);
        if (r.cell == coil) coil->Assign = r.mode;
        EXPECT_EQ(DecideLiveState(*r.cell, r.value), r.box)
            << "kind " << int(r.cell->Type) << " mode " << r.mode << " value " << r.value.value_or("(none)");
    }
    // The boxes sit inside the symbols: a contact's between its bars, a coil's between its brackets.
    const BoxRect c = LiveBoxRect(*contact, 0, 0, 96, 51);
    const BoxRect y = LiveBoxRect(*coil, 0, 0, 96, 51);
    // For the same arguments the contact's box spans 11 by 14 (41 to 52, 14 to 28) and the coil's
    // 10 by 11.
    EXPECT_EQ((std::vector<int>{c.left, c.top, c.right, c.bottom}), (std::vector<int>{41, 14, 52, 28}));
    EXPECT_EQ((std::vector<int>{y.left, y.top, y.right, y.bottom}), (std::vector<int>{48, 17, 58, 28}));
}

}  // namespace
}  // namespace qelmo::laddertest

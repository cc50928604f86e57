// The cell model: kinds and defaults, the property bag, picture names and
// geometry, copies, code-block binding and argument texts.
#include "laddertest.h"

#include "qelmo/ladder/laddermessages.h"

namespace qelmo::laddertest {
namespace {

using Cells = LadderTest;

// Position is a cursor that NextEntry moves, so it is reset first to start the walk at entry 0
// wherever an earlier walk stopped. Names come back in bag order, which the tests rely on when
// they index the result.
std::vector<std::pair<std::string, std::string>> Entries(FLadderProperties& bag) {
    std::vector<std::pair<std::string, std::string>> out;
    bag.Position = 0;
    std::string name, value;
    while (bag.NextEntry(name, value)) out.emplace_back(name, value);
    return out;
}

// Makes a cell of each kind straight from the editor, with no diagram line around it, so the
// values checked are those MakeCell itself sets. A new kind needs a row here.
TEST_F(Cells, KindsStartWithTheirDefaults) {
    struct Row {
        int type;
        std::uint8_t configured;
        std::int32_t down, up;
        std::uint8_t firstKind;
    };
    const Row rows[] = {
        {ctl::HLine, 1, 0, 0, 19},   {ctl::VLine, 0, 0x08, 0x10, 19}, {ctl::Contact, 0, 0, 0, 0},
        {ctl::Coil, 0, 0, 0, 1},     {ctl::Function, 0, 0, 0, 8},      {ctl::Jump, 0, 0, 0, 10},
        {ctl::Margin, 1, 0, 0, 19},  {ctl::Label, 0, 0, 0, 10},        {ctl::Call, 0, 0, 0, 11},
        {ctl::Return, 1, 0, 0, 19},
    };
    // Slot 0 of AcceptedKinds tells the kinds apart: lines, margin and return already hold 19
    // there, while a contact starts with 0. Slot 15 is 19 in every row.
    for (const Row& row : rows) {
        LControl* cell = editor.MakeCell(row.type);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Type, row.type);
        EXPECT_EQ(cell->Configured, row.configured) << row.type;
        EXPECT_EQ(cell->Down, row.down) << row.type;
        EXPECT_EQ(cell->Up, row.up) << row.type;
        EXPECT_EQ(cell->AcceptedKinds[0], row.firstKind) << row.type;
        EXPECT_EQ(cell->AcceptedKinds[15], 19);
        // These cells were given no picture, so DestroyCell may take them directly; a cell with a
        // picture has to go through FreeControl.
        editor.DestroyCell(cell);
    }
    // A type outside the known range gives null instead of a default cell, so code that makes
    // cells from stored numbers must check the result.
    EXPECT_EQ(editor.MakeCell(0), nullptr);
    EXPECT_EQ(editor.MakeCell(11), nullptr);
    auto* contact = static_cast<FContactLCtrl*>(editor.MakeCell(ctl::Contact));
    // A fresh contact already refers to digital input 1, as kind 0 is DigitalInput. A code block
    // instead starts with index -1 and no arguments, and stays that way until a block is bound to
    // it.
    EXPECT_EQ(contact->Ref, (OperandRef{0, 1}));
    EXPECT_EQ(contact->AcceptedKinds[1], 1);
    EXPECT_EQ(contact->AcceptedKinds[2], 5);
    editor.DestroyCell(contact);
    auto* block = static_cast<FFunctionLCtrl*>(editor.MakeCell(ctl::Function));
    EXPECT_EQ(block->Ref, (OperandRef{8, -1}));
    EXPECT_EQ(block->Pcount, 0);
    editor.DestroyCell(block);
}

// The order of the entries matters as much as their content: the first one has an empty name and
// carries the picture name, and the cell's own fields follow.
TEST_F(Cells, ANewContactPublishesEightEntries) {
    Define(defkind::DigitalInput, 1, "START,push button");
    editor.InsertLine(false, 0, false);
    LControl* c = Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    ASSERT_NE(c, nullptr);
    FLadderProperties bag(&host);
    bag.LoadFrom(c);
    auto entries = Entries(bag);
    ASSERT_EQ(entries.size(), 8u);
    const char* names[] = {"", "Type", "Down", "Up", "Id", "Def:Name", "Negated", "Coil"};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(entries[i].first, names[i]);
    EXPECT_EQ(entries[0].second, c->Picture->Name);
    EXPECT_EQ(entries[1].second, "3");
    // Id shows the define's name up to the comma, so "START,push button" gives "START". The entry
    // after it holds the raw operand as kind,index.
    EXPECT_EQ(entries[4].second, "START");
    EXPECT_EQ(entries[5].second, "0,1");
    EXPECT_EQ(entries[6].second, "false");
    EXPECT_EQ(entries[7].second, "false");
}

// The bag writes through to the cell it was loaded from, so each SetValue is checked on the
// contact itself and not on the bag.
TEST_F(Cells, SetValueParsesByEntryKind) {
    editor.InsertLine(false, 0, false);
    auto* contact = static_cast<FContactLCtrl*>(Insert(ctl::Contact, AtCursor, 0, 0, 1));
    FLadderProperties bag(&host);
    bag.LoadFrom(contact);
    EXPECT_TRUE(bag.SetValue("Def:Name", "5,12"));
    EXPECT_EQ(contact->Ref, (OperandRef{5, 12}));
    // Without a comma the whole text is the kind and the index falls back to -1: "7" replaces {5,
    // 12} with {7, -1}, and the old index 12 is not kept.
    EXPECT_TRUE(bag.SetValue("Def:Name", "7"));
    EXPECT_EQ(contact->Ref, (OperandRef{7, -1}));
    struct Boolean {
        const char* text;
        std::uint8_t value;
    };
    // A number counts as true unless it is zero, so "2" stores 1. A word other than "true" stores
    // 0, which is why "yes" clears the flag.
    for (Boolean b : {Boolean{"true", 1}, {"false", 0}, {"1", 1}, {"0", 0}, {"2", 1}, {"yes", 0}}) {
        bag.SetValue("Negated", b.text);
        EXPECT_EQ(contact->Negated, b.value) << b.text;
    }
    // "Type" shows a copy and "Coil" a constant: editing them changes no cell.
    EXPECT_TRUE(bag.SetValue("Type", "4"));
    EXPECT_TRUE(bag.SetValue("Coil", "true"));
    EXPECT_EQ(contact->Type, ctl::Contact);
    EXPECT_TRUE(bag.SetValue("Down", "200"));
    EXPECT_EQ(contact->Down, 200);
    EXPECT_FALSE(bag.SetValue("coil", "true"));  // names are case-sensitive
    EXPECT_FALSE(bag.SetValue("Nothing", "1"));
}

TEST_F(Cells, LabelAndCallNamesAreKeptShortAndNeverEmpty) {
    editor.InsertLine(false, 0, false);
    // The last argument makes this a label line, so the label cell is already at row 0, column 1
    // and needs no Insert.
    editor.InsertLine(false, 1, true);
    auto* label = static_cast<FLabelLCtrl*>(Cell(1, 0, 1));
    FLadderProperties bag(&host);
    bag.LoadFrom(label);
    bag.SetValue("Id", "");
    EXPECT_EQ(label->Id, "?");
    // A label's name is cut at 30 characters: 40 go in and 30 stay. The list in the editor has to
    // change along with the cell, or the lookup by index below would return the old name.
    bag.SetValue("Id", std::string(40, 'x'));
    EXPECT_EQ(label->Id, std::string(30, 'x'));
    EXPECT_EQ(editor.GetLabelName(label->Ref.index), label->Id) << "the diagram's list names it the same";

    LControl* call = Insert(ctl::Call, CoilColumn, 0, 0, 1);
    ASSERT_NE(call, nullptr);
    bag.LoadFrom(call);
    bag.SetValue("Id", "");
    EXPECT_EQ(static_cast<FCallLCtrl*>(call)->Id, "?");
    // A call's name has no such cut, and all 40 characters stay. Only the replacement of an empty
    // name by "?" is common to both kinds.
    bag.SetValue("Id", std::string(40, 'y'));
    EXPECT_EQ(static_cast<FCallLCtrl*>(call)->Id, std::string(40, 'y'));
    bag.SetValue("Def:Routine", "11,3");
    EXPECT_EQ(static_cast<FCallLCtrl*>(call)->Ref, (OperandRef{11, 3}));
    // Another kind never turns the call into an operand of a define table.
    bag.SetValue("Def:Routine", "0,1");
    // Just the index is taken from the text: "0,1" changes {11, 3} to {11, 1}, and kind 11 stays.
    EXPECT_EQ(static_cast<FCallLCtrl*>(call)->Ref, (OperandRef{11, 1}));
}

TEST_F(Cells, DeletingEntriesMovesTheLaterOnesDown) {
    FLadderProperties bag(&host);
    std::string a = "a", b = "b";
    // AddText is given the address of the string, so a and b must outlive the bag. AddIntegerCopy
    // keeps the number in the bag, and that stored copy has to move too when entries shift.
    bag.AddText("A", &a, gridcolour::Value, 0);
    bag.AddIntegerCopy("B", 7, gridcolour::Value, 0);
    bag.AddText("C", &b, gridcolour::Value, 0);
    // An index past the last entry is ignored, and the three entries stay.
    bag.Delete(5);
    EXPECT_EQ(bag.Count, 3);
    bag.Delete(0);
    ASSERT_EQ(bag.Count, 2);
    EXPECT_EQ(bag.Names, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(bag.ValueText(0), "7");  // the copy moved with its entry
    bag.SetValue("B", "9");
    EXPECT_EQ(bag.ValueText(0), "9");
    EXPECT_EQ(bag.ValueText(1), "b");
    // Once the entries have moved down, the slot left over at the end is reset, so no trace of "C"
    // remains beyond Count.
    EXPECT_EQ(bag.Slots[2].ValueKind, propkind::None);
    EXPECT_EQ(bag.Slots[2].GridColour, gridcolour::Hidden);
}

// A code block publishes eight entries of its own before its arguments, which leaves room for 18.
// Of the 20 arguments here the last one to fit is A17, shown as P18 because the labels count from
// 1.
TEST_F(Cells, ABagHoldsAtMostTwentySixEntries) {
    std::vector<BLOCK_ARG> args;
    for (int i = 0; i < 20; ++i) args.push_back(Argument("A" + std::to_string(i), {5}));
    blocks.entries.push_back(Command("WIDE", BlockTypeTest, 999, args, {{codetype::Rung, {"(1)"}}}));
    editor.InsertLine(false, 0, false);
    host.nextBlock = Index("WIDE");
    auto* block = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 0, 0, 1));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->Pcount, 20);
    // Cleared so that the boxes counted below come from LoadFrom alone: one for each of the two
    // arguments that found no room.
    host.boxes.Clear();
    FLadderProperties bag(&host);
    bag.LoadFrom(block);
    EXPECT_EQ(bag.Count, 26);
    EXPECT_EQ(bag.Names.back(), "P18:A17");
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>(2, laddermsg::TooManyProperties));
}

TEST_F(Cells, CodeBlockArgumentsAreEditedThroughTheBag) {
    editor.InsertLine(false, 0, false);
    // The host hands this index to the next code block inserted, standing in for the user's
    // choice, so it must be set before Insert.
    host.nextBlock = Index("MODE");
    auto* block = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 0, 0, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Id, "MODE");
    EXPECT_EQ(block->Ref, (OperandRef{8, 300}));
    EXPECT_EQ(block->Configured, 1);
    EXPECT_EQ(block->Args[0].kind, defkind::Select);
    EXPECT_EQ(block->Args[1].kind, defkind::Range);
    FLadderProperties bag(&host);
    bag.LoadFrom(block);
    EXPECT_EQ(bag.IndexOf("P01:Sel"), 8);
    EXPECT_EQ(bag.IndexOf("P02:Rng"), 9);
    host.boxes.Clear();
    // A choice is written as its number; the argument keeps its kind.
    EXPECT_TRUE(bag.SetValue("P01:Sel", "1"));
    EXPECT_EQ(block->Args[0].kind, defkind::Select);
    EXPECT_EQ(block->Args[0].index, 1);
    // SetValue returns true for this edit and the next, yet neither is taken as typed: the block
    // keeps its binding to MODE, the count is limited, and the user is told by a message box.
    EXPECT_TRUE(bag.SetValue("Def:Code Block", "8,100"));
    EXPECT_TRUE(bag.SetValue("Pcount", "99"));
    EXPECT_EQ(host.boxes.Lines(),
              (std::vector<std::string>{laddermsg::BlockSelectorFixed, laddermsg::BadBlockArgument}));
    EXPECT_EQ(block->Pcount, MaxBlockArguments);  // never beyond the argument array
    EXPECT_EQ(block->BlockNo, Index("MODE"));

    struct Choice {
        int p, kind, index;
        bool valueOnly;
        const char* text;
    };
    const Choice choices[] = {
        {1, 12, 0, false, "Ten"}, {1, 12, 0, true, "10"}, {1, 12, 1, false, "20"}, {1, 12, 2, false, "?"},
        {2, 14, 1, false, "3"},   {2, 14, 3, false, "5"}, {2, 14, 4, false, "?"},  {2, 14, -1, false, "?"},
        {0, 12, 0, false, "?"},   {3, 12, 0, false, "?"}, {1, 15, 0, false, "?"},
    };
    // Arguments are numbered from 1, so 0 and 3 fall outside MODE's two and give "?". For the
    // range, the index is an offset from its low end 2: index 1 reads "3", index 3 reads "5", and
    // 4 is past the end. A kind that does not match the argument also gives "?".
    for (const Choice& c : choices)
        EXPECT_EQ(GetArgumentChoiceText(block, c.p, c.kind, c.index, c.valueOnly), c.text) << c.p << "," << c.index;
    EXPECT_EQ(GetLadderEnumText(28, 3), "reset");
    EXPECT_EQ(GetLadderEnumText(28, 4), "?");
    EXPECT_EQ(GetLadderEnumText(0, 1), "?");
}

TEST_F(Cells, CopiesKeepTheBindingOfConfiguredBlocksOnly) {
    editor.InsertLine(false, 0, false);
    host.nextBlock = Index("EQ");
    auto* bound = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 0, 0, 1));
    bound->Args[0] = BlockArgValue();
    bound->Args[0].kind = 5;
    bound->Args[0].index = 12;
    bound->Args[1].kind = 15;
    bound->Args[1].index = 99;
    // With false the clone gets no picture, so it can be destroyed directly. Its arguments, name
    // and configured state come along because the source is bound to a block.
    LControl* copy = CloneControl(*bound, false);
    auto* same = static_cast<FFunctionLCtrl*>(copy);
    EXPECT_EQ(same->Pcount, 2);
    EXPECT_EQ(same->Args[0].index, 12);
    EXPECT_EQ(same->Args[1].index, 99);
    EXPECT_EQ(same->Id, "EQ");
    EXPECT_EQ(same->Configured, 1);
    EXPECT_EQ(copy->Picture, nullptr);
    editor.DestroyCell(copy);

    host.nextBlock = -1;
    auto* unbound = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 0, 0, 1));
    ASSERT_NE(unbound, nullptr);
    // The count is forced to 3 on a block that has no binding, to show that the clone drops it and
    // starts at 0.
    unbound->Pcount = 3;
    copy = CloneControl(*unbound, false);
    EXPECT_EQ(static_cast<FFunctionLCtrl*>(copy)->Pcount, 0);
    editor.DestroyCell(copy);

    // A shared picture counts its users.
    copy = CloneControl(*bound, true);
    EXPECT_EQ(copy->Picture, bound->Picture);
    EXPECT_EQ(ParseCellPictureName(bound->Picture->Name).useCount, 2);
    // The picture still belongs to bound. Clearing the pointer first keeps DestroyCell from
    // reporting a cell that still has its picture.
    copy->Picture = nullptr;
    editor.DestroyCell(copy);
}

// Column 0 is the 30 wide margin and later columns are 96 wide, so column 3 starts at 30 + 2 * 96
// = 222. Rows are 51 high and every earlier line adds 4, so the contact's top is (4 + 1) * 51 + 2
// * 4 = 263.
TEST_F(Cells, PositionsGiveTheGeometryAndTheName) {
    struct Row {
        int type, line, rowBase, row, col;
        int x, y, w, h;
        const char* name;
    };
    const Row rows[] = {
        {ctl::Contact, 2, 4, 1, 3, 222, 263, 96, 51, "L2R1C3F1_"},
        {ctl::Label, 0, 0, 0, 1, 30, 0, 192, 51, "L0R0C1F1_"},
        {ctl::Margin, 0, 0, 0, 0, 0, 0, 30, 55, "L0R0C0F1_"},
        {ctl::Coil, 1, 3, -2, 6, 510, 208, 96, 51, "L1R1C6F1_"},
    };
    for (const Row& r : rows) {
        LControl* cell = editor.MakeCell(r.type);
        cell->Picture = editor.AcquireCellPicture();
        cell->SetPosition(r.line, r.rowBase, r.row, r.col, false);
        EXPECT_EQ(cell->Picture->Left, r.x) << r.name;
        EXPECT_EQ(cell->Picture->Top, r.y) << r.name;
        EXPECT_EQ(cell->Picture->Width, r.w) << r.name;
        EXPECT_EQ(cell->Picture->Height, r.h) << r.name;
        EXPECT_EQ(cell->Picture->Name.rfind(r.name, 0), 0u) << cell->Picture->Name;
        // A negative row r stands for row -(r + 1), so -2 is row 1 and -1 would be row 0. The cell
        // and the picture name both hold the decoded row.
        EXPECT_EQ(cell->Row, r.row < 0 ? -(r.row + 1) : r.row);
        editor.FreeControl(cell, true, true);
    }
    // Scrolling is subtracted from the place on screen, so pictures can have negative coordinates.
    editor.ScrollX = 10;
    editor.ScrollY = 20;
    LControl* cell = editor.MakeCell(ctl::Contact);
    cell->Picture = editor.AcquireCellPicture();
    cell->SetPosition(0, 0, 0, 2, false);
    EXPECT_EQ(cell->Picture->Left, 126 - 10);
    EXPECT_EQ(cell->Picture->Top, -20);
    editor.FreeControl(cell, true, true);
}

TEST_F(Cells, PictureNamesCarryPlaceAndUseCount) {
    struct Row {
        const char* name;
        int line, row, col, use;
    };
    const Row rows[] = {
        {"L2R1C3F1_1F", 2, 1, 3, 1}, {"L4F2_A", 4, 0, -1, 2}, {"L4R7F3_A", 4, 7, -1, 3},
        {"F5_C", -1, -1, -1, 5},     {"", -1, -1, -1, 0},     {"L-1R-2C-3F-4_0", -1, -2, -3, -4},
    };
    for (const Row& r : rows) {
        CellPictureName n = ParseCellPictureName(r.name);
        EXPECT_EQ(n.line, r.line) << r.name;
        EXPECT_EQ(n.row, r.row) << r.name;
        EXPECT_EQ(n.col, r.col) << r.name;
        EXPECT_EQ(n.useCount, r.use) << r.name;
    }
    CellPicture picture;
    // The identity is written in hexadecimal after the underscore. Changing the place or the use
    // count rewrites its own part and leaves the rest of the name alone.
    picture.Identity = 0x2B;
    SetCellPictureUseCount(picture, 1);
    EXPECT_EQ(picture.Name, "F1_2B");
    SetCellPicturePosition(picture, 3, 0, 2);
    EXPECT_EQ(picture.Name, "L3R0C2F1_2B");
    SetCellPictureUseCount(picture, 4);
    EXPECT_EQ(picture.Name, "L3R0C2F4_2B");
}

TEST_F(Cells, PicturesAreCountedPerEditorAndPooledUpToFiveHundred) {
    // Identities come from a counter per editor, so two editors name their
    // first picture alike and a saved file does not depend on memory.
    LadderEditor other(host);
    CellPicture* mine = editor.AcquireCellPicture();
    CellPicture* theirs = other.AcquireCellPicture();
    EXPECT_EQ(mine->Name, theirs->Name);
    EXPECT_EQ(mine->Name, "F1_1");
    std::vector<CellPicture*> pictures{mine};
    // Together with the first picture this makes 501, one more than the pool takes. The last one
    // released is hidden but not pooled, and PictureCount still includes it.
    for (int i = 1; i < 501; ++i) pictures.push_back(editor.AcquireCellPicture());
    for (CellPicture* p : pictures) editor.ReleaseCellPicture(p, true);
    EXPECT_EQ(editor.PooledPictureCount(), 500);
    EXPECT_EQ(editor.PictureCount(), 501);
    EXPECT_FALSE(pictures.back()->Visible);
    // The pool gives back its lowest slot first.
    EXPECT_EQ(editor.AcquireCellPicture(), mine);
    EXPECT_EQ(editor.PictureCount(), 501);
}

TEST_F(Cells, ACellLeavesOnlyThroughFreeControl) {
    LControl* cell = editor.MakeCell(ctl::Contact);
    cell->Picture = editor.AcquireCellPicture();
    host.boxes.Clear();
    CellPicture* picture = cell->Picture;
    editor.DestroyCell(cell);  // not the way: the picture is still set
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{laddermsg::FreeControlMissed});
    // DestroyCell does not give the picture back, so the test returns it to the editor itself.
    editor.ReleaseCellPicture(picture, true);
    host.boxes.Clear();
    cell = editor.MakeCell(ctl::Contact);
    cell->Picture = editor.AcquireCellPicture();
    editor.FreeControl(cell, true, true);
    EXPECT_TRUE(host.boxes.Lines().empty());
    // Both cells are gone from the count, including the one destroyed with its picture still set.
    EXPECT_EQ(editor.LiveCount(), 0);
}

TEST_F(Cells, TheHintListsEveryArgument) {
    Define(defkind::Variable, 3, "COUNT");
    editor.InsertLine(false, 0, false);
    host.nextBlock = Index("MODE");
    auto* block = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 0, 0, 1));
    // Index 2 in a range that starts at 2 reads as 4, while the untouched Sel argument shows the
    // text of its first choice, "Ten".
    block->Args[1].index = 2;
    EXPECT_EQ(block->GetHint(), "MODE\n-----------\nSel:   Ten\nRng:   4\n");
    host.nextBlock = Index("TON");
    auto* timer = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, CoilColumn, 0, 0, 1));
    timer->Args[0].index = 3;
    // For kind 15 the index is itself the value, so the hint prints 250. The Timer argument is
    // looked up among the defines instead, and index 3 shows as COUNT.
    timer->Args[1].kind = 15;
    timer->Args[1].index = 250;
    EXPECT_EQ(timer->GetHint(), "TON\n----------------\nTimer:   COUNT\nPreset:   250\n");
}

}  // namespace
}  // namespace qelmo::laddertest

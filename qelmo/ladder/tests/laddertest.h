// Test support of the ladder core: a scripted host whose message boxes record
// what the editor shows and answer its questions, a small code-block table, a
// project with named defines, and helpers that edit like the palette does.
#pragma once

#include "qelmo/ladder/laddercheck.h"
#include "qelmo/ladder/laddereditor.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/testing/scriptedmessages.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qelmo::laddertest {

// The palette's position flags.
inline constexpr int AtCursor = 0;
inline constexpr int Below = place::Below;
inline constexpr int CoilColumn = place::CoilColumn;

class ScriptHost : public ProjectLadderHost {
public:
    using ProjectLadderHost::ProjectLadderHost;

    MessageBoxService& Messages() override { return boxes; }
    bool InsertBehind() override { return behind; }
    TransitionButton PressedTransition() override { return transition; }
    void ReportReadErrors(const std::string& text) override { report += text; }
    void LayoutChanged() override { ++layouts; }
    void SetStatusText(int panel, const std::string& text) override {
        if (panel == 3) position = text;
    }
    // Names a new cell: code blocks get the command at `nextBlock` of the
    // table (nothing when negative); the others `nextRef`, unless `name` is off.
    bool PickDefineForLadder(FLadderProperties& bag, int) override {
        ++picks;
        LControl* cell = bag.Control;
        if (!cell) return false;
        if (cell->Type == ctl::Function) {
            if (nextBlock < 0) return false;
            static_cast<FFunctionLCtrl*>(cell)->SetCodeBlock(nextBlock);
            return true;
        }
        if (!name) return false;
        if (OperandRef* ref = CellRef(cell)) *ref = nextRef;
        // A call names a routine (the naming dialog lists only routines for it).
        if (cell->Type == ctl::Call) {
            static_cast<FCallLCtrl*>(cell)->Ref = {defkind::Routine, nextRef.index};
            static_cast<FCallLCtrl*>(cell)->Id = routine;
        }
        return true;
    }

    testing_support::ScriptedMessageBoxes boxes;
    std::string report;
    std::string position;
    bool behind = true;
    TransitionButton transition = TransitionButton::None;
    bool name = true;
    OperandRef nextRef{defkind::DigitalInput, 1};
    int nextBlock = -1;
    std::string routine = "Sub";
    int picks = 0;
    int layouts = 0;
};

// A command of the code-block table.
BLOCK_CMD Command(const std::string& name, std::uint8_t type, int key, std::vector<BLOCK_ARG> args,
                  std::vector<std::pair<int, std::vector<std::string>>> code);
BLOCK_ARG Argument(const std::string& name, std::vector<std::uint8_t> kinds, std::vector<BlockItem> items = {});
// The table the tests share: defaults 0 to 2, EQ (key 100, A and B),
// TON (action, key 200, Timer and Preset), MODE (key 300, a select and a
// range argument), R_TRIG (2300), F_TRIG (2400), OUT_UP (4100), OUT_DOWN (4200).
CodeBlockTable SampleBlocks();

// The layout of a line as text: one row per text line, cells by kind letter
// ("-" wire, "|" vertical line, C contact, Y coil, F code block, J jump, M
// margin, L label, K call, R return, "." empty) with their Down/Up flags in
// hexadecimal, the row's coil after "|".
std::string LineLayout(const LadderEditor& editor, int line);
// Every line's layout, for failure messages.
std::string DiagramLayout(const LadderEditor& editor);

// A ladder file of one line, to try the largest rungs with: `columns`
// columns (contacts on digital input 1, then `wires` wires), `rows` rows (the
// rows below the first: wires, or the same as the first with
// `lowerContacts`) and `coils` coils on digital output 1.
struct LineShape {
    int columns, rows, coils;
    int wires = 1;
    bool lowerContacts = false;
};
std::string OneLineFile(const LineShape& shape);

class LadderTest : public ::testing::Test {
public:
    LadderTest();

    // Names define `index` of table `kind`.
    void Define(int kind, int index, const std::string& text);
    // Selects the cell at the place (as a click) and inserts like the palette.
    LControl* Insert(int kind, int flags, int line, int row, int col, OperandRef ref = {defkind::DigitalInput, 1});
    LControl* Cell(int line, int row, int col) const { return editor.GetLine(line)->At(row, col); }
    LControl* Coil(int line, int i) const { return editor.GetLine(line)->Coils[i]; }
    int Index(const std::string& name) const { return blocks.FindByName(name); }
    std::string Layout(int line) const;
    void ExpectSound() const { EXPECT_EQ(CheckLadderDiagram(editor), ""); }
    std::string TempFile(const std::string& name) const { return temp.file(name); }

    VeskProject project;
    CodeBlockTable blocks;
    DefineLookups lookups;
    ScriptHost host;
    LadderEditor editor;
    testsupport::TempDir temp{"qelmo-ladder-test"};
};

// The diagram of the window's tests (data/conveyor.qld is this diagram
// written): inputs START, STOP, SENSOR and outputs MOTOR, LAMP, ALARM;
// line 0 a seal-in (START with MOTOR in a branch below it, STOP negated,
// coil MOTOR), line 1 SENSOR setting LAMP and resetting ALARM (two coils),
// line 2 SENSOR jumping to LOOP, line 3 the label LOOP, line 4 START
// negated driving MOTOR negated.
void BuildConveyor(LadderTest& test);

}  // namespace qelmo::laddertest

// The define pickers: `PickDefineForLadder` names the operand of a ladder
// cell, or of one argument of a code-block cell, and `PickDefineForScreenItem`
// the value of a screen field's property, through the cell naming dialog;
// each writes the choice back into its place and its property grid. The kind
// checks and the mapping from the dialog's results to the stored values live
// here; the dialog is made and shown by the host.
#pragma once

#include "qelmo/ladder/laddername.h"

#include <memory>
#include <string>
#include <vector>

namespace qelmo {

// The naming dialog as the pickers drive it: filled through its model,
// shown modally, read, then deleted.
class LadderNameDialog {
public:
    virtual ~LadderNameDialog() = default;
    virtual LadderNameModel& Model() = 0;
    // Shows the dialog modally: kAnswerOk or kAnswerCancel. Closing with Ok
    // has taken the results of the highlighted row.
    virtual int Exec() = 0;
};

// What both pickers need of the IDE: the dialog and the property grid they serve.
class NamePickHost : public LadderNameContext {
public:
    // A new dialog whose model reads this host.
    virtual std::unique_ptr<LadderNameDialog> MakeNameDialog() = 0;
    // Column `col` of row `row` of the property grid shows the text.
    virtual void SetGridText(int col, int row, const std::string& text) = 0;
};

class LadderPickHost : public NamePickHost {
public:
    // The diagram of the active Ladder tab is marked modified.
    virtual void MarkDiagramModified() = 0;
    // After a choice: the grid, the cell's picture and the Ladder window repaint.
    virtual void RefreshViews(const LControl* cell) = 0;
};

namespace pickmsg {
inline constexpr const char* LadderCaption = "OPEN Define in Ladder";
inline constexpr const char* ScreenCaption = "OPEN Define in Screen";
inline constexpr const char* Misplaced = "Code Block argument misplaced";
inline constexpr const char* MisplacedCaption = "Error";
}  // namespace pickmsg

// The screen picker's host: the screen property grid (`PropGrid`).
class ScreenPickHost : public NamePickHost {
public:
    virtual int GridRowCount() = 0;
};

// A property of a screen field as the screen picker reads and changes it;
// the screen side copies its field's properties in and the changed values
// back (the screen model is not the ladder's to include).
struct ScreenPickAttribute {
    std::string Name;
    std::vector<int> Kinds;    // the allowed kinds, in order
    int TypeSlot = 0;          // the position in `Kinds` of the current kind
    std::string Text;          // the text value (a number, or "NONE")
    int Kind = defkind::None;  // the define it names
    int Index = -1;
};

// True when `name` is the entry name of argument `row` of a code-block cell:
// "P", the row as two decimal digits, ":" and the argument's name.
bool IsArgumentEntryName(const std::string& name, int row);

// `TMainForm::PickDefineForLadder` (bag, row of the ladder property grid):
// true when a choice was written into the cell.
bool PickDefineForLadder(LadderPickHost& host, FLadderProperties& bag, int row);

// `TMainForm::PickDefineForScreenItem` (the field's properties, row of the
// screen property grid; -1: its "SOURCE" row, as right after the field is
// placed): true when a choice was written into the property and the grid.
bool PickDefineForScreenItem(ScreenPickHost& host, std::vector<ScreenPickAttribute>& field, int row);

}  // namespace qelmo

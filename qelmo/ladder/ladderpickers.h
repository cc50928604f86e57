// `PickDefineForLadder`: names the operand of a ladder cell, or of one
// argument of a code-block cell, through the cell naming dialog, and writes
// the choice into the cell and the ladder property grid. The kind checks and
// the mapping from the dialog's results to the cell's value text live here;
// the dialog is made and shown by the host.
#pragma once

#include "qelmo/ladder/laddername.h"

#include <memory>
#include <string>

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

class LadderPickHost : public LadderNameContext {
public:
    // A new dialog whose model reads this host.
    virtual std::unique_ptr<LadderNameDialog> MakeNameDialog() = 0;
    // The diagram of the active Ladder tab is marked modified.
    virtual void MarkDiagramModified() = 0;
    // Column `col` of row `row` of the ladder property grid shows the text.
    virtual void SetGridText(int col, int row, const std::string& text) = 0;
    // After a choice: the grid, the cell's picture and the Ladder window repaint.
    virtual void RefreshViews(const LControl* cell) = 0;
};

namespace pickmsg {
inline constexpr const char* LadderCaption = "OPEN Define in Ladder";
inline constexpr const char* ScreenCaption = "OPEN Define in Screen";
inline constexpr const char* Misplaced = "Code Block argument misplaced";
inline constexpr const char* MisplacedCaption = "Error";
}  // namespace pickmsg

// True when `name` is the entry name of argument `row` of a code-block cell:
// "P", the row as two decimal digits, ":" and the argument's name.
bool IsArgumentEntryName(const std::string& name, int row);

// `TMainForm::PickDefineForLadder` (bag, row of the ladder property grid):
// true when a choice was written into the cell.
bool PickDefineForLadder(LadderPickHost& host, FLadderProperties& bag, int row);

}  // namespace qelmo

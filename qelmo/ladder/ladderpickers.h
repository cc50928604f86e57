// The define pickers: `PickDefineForLadder` names the operand of a ladder
// cell, or of one argument of a code-block cell, through the cell naming
// dialog and writes the choice back into the cell and the ladder property
// grid; `PickScreenName` runs the dialog for a screen field's property. The kind
// checks and the mapping from the dialog's results to the stored values live
// here; the dialog is made and shown by the host.
#pragma once

#include "qelmo/ladder/laddername.h"

#include <memory>
#include <optional>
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
inline constexpr const char* Misplaced = "Code Block argument misplaced";
inline constexpr const char* MisplacedCaption = "Error";
// A name typed for a coil that names what no coil drives (after the name and its table's name in parentheses).
inline constexpr const char* CoilCannotDrive =
    " cannot be driven by a coil: a coil drives outputs and variables, never an input or a constant.";
}  // namespace pickmsg

// The screen picker's host: the screen property grid (`PropGrid`).
class ScreenPickHost : public NamePickHost {
public:
    virtual int GridRowCount() = 0;
};

// True when `name` is the entry name of argument `row` of a code-block cell:
// "P", the row as two decimal digits, ":" and the argument's name.
bool IsArgumentEntryName(const std::string& name, int row);

// Names the operand of a row of the ladder property grid through the naming
// dialog: true when a choice was written into the cell.
bool PickDefineForLadder(LadderPickHost& host, FLadderProperties& bag, int row);

// What the user chose in the dialog's screen use.
struct ScreenNameChoice {
    int kind = defkind::None;
    int index = -1;      // the define's index; a constant's entry
    std::string number;  // kind 15: the number typed
};

// The dialog in screen use (the core of the shell's `PickDefineForScreenItem`,
// whose property side is the screen's): opens it for the property
// `attribute`, shown in `row` of the screen grid, with `kind` and `current`
// (-1; 1 right after the field was placed). The choice; none when cancelled.
std::optional<ScreenNameChoice> PickScreenName(ScreenPickHost& host, const NamedAttribute& attribute, int kind,
                                               int current, int row);

}  // namespace qelmo

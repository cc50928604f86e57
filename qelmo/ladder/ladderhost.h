// What the ladder core needs of the windows around it: message boxes, the
// operand lookups of the project, the code-block table, the property grid
// and palette of the main window, the status bar and the Ladder window's tab.
// The forms implement it; tests script it. Every hook has a harmless default,
// so a host overrides only what it shows.
#pragma once

#include "qelmo/ladder/laddercells.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/handlearray.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/operandnames.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qelmo {

class FLadderProperties;

// The transition buttons of the palette, as `InsertTransition` asks for the
// one that was pressed.
enum class TransitionButton {
    None,
    CoilNT,      // OUT_DOWN
    CoilPT,      // OUT_UP
    ContNT,      // F_TRIG
    ContPT,      // R_TRIG
    ContNTDown,  // F_TRIG below
    ContPTDown,  // R_TRIG below
};

// The tools of the ladder palette: what a palette button, or its key, inserts.
enum class LadderTool {
    Contact,
    ContactBelow,
    Function,
    FunctionBelow,
    Coil,
    CoilFunction,
    Jump,
    Label,
    Call,
    Return,
    // The transition-sensing cells.
    ContactNT,
    ContactPT,
    ContactNTBelow,
    ContactPTBelow,
    CoilNT,
    CoilPT,
    Count,  // not a tool: the number of tools, whatever is appended before it
};
inline constexpr std::size_t kLadderToolCount = kHandleCount<LadderTool>;

class LadderHost {
public:
    virtual ~LadderHost() = default;

    // ---- Message boxes ----
    virtual MessageBoxService& Messages() { return SilentMessageBoxes(); }

    // ---- Project lookups ----
    // The display name of a define, code block or label;
    // with `raise` the define table's highest index used by code rises.
    virtual std::string GetOperandName(const OperandRef& /*ref*/, bool /*raise*/) { return "?"; }
    // A constant's value text: "?" for another kind, "" outside the table.
    virtual std::string GetConstantValueText(int /*kind*/, int /*index*/) { return "?"; }
    // The comment of a define (the hint of a contact or coil); "" for none.
    virtual std::string GetOperandComment(const OperandRef& /*ref*/) { return ""; }
    virtual const CodeBlockTable* CodeBlocks() { return nullptr; }

    // ---- Main window and Ladder window ----
    // The palette's pointer button goes down again.
    virtual void PressPointerButton() {}
    // The caption of the active ladder tab shows the modified mark.
    virtual void MarkTabModified() {}
    // Refreshes the caption of the active ladder tab (after a save).
    virtual void UpdateCaption() {}
    // Shows the bag in the ladder property grid (null empties it).
    virtual void ShowProperties(FLadderProperties* /*bag*/) {}
    // Commits an open in-place editor of the grid.
    virtual void CommitGridEdits() {}
    // Hides the in-place editors of the grid.
    virtual void HideGridEditors() {}
    // Clears the grid's touched mark.
    virtual void ClearGridTouched() {}
    // Lets the user name the operand of the bag's entry in that grid row;
    // true when the cell was named.
    virtual bool PickDefineForLadder(FLadderProperties& /*bag*/, int /*row*/) { return false; }
    // The project manager shows its "Ladder" page.
    virtual void ShowLadderPage() {}
    // True while new cells go behind the cursor cell and new lines below the
    // cursor line (the Ladder window's `LeftButton` is enabled).
    virtual bool InsertBehind() { return true; }
    virtual TransitionButton PressedTransition() { return TransitionButton::None; }
    // A status-bar panel of the main window gets a text.
    virtual void SetStatusText(int /*panel*/, const std::string& /*text*/) {}

    // ---- Drawing ----
    // Repaints one cell; null repaints the whole editor.
    virtual void Repaint(const LControl* /*cell*/) {}
    // The scroll ranges grow so that the cell is reachable.
    virtual void EnsureScrollRange(const LControl* /*cell*/, int /*line*/, int /*row*/, int /*col*/) {}
    // Scrolls the selected cell into view.
    virtual void ScrollIntoView(const LControl* /*cell*/) {}
    // The lines were laid out again or one went: the view keeps to the
    // diagram that is left.
    virtual void LayoutChanged() {}
    // The selection changed (the form's debug labels show the cell).
    virtual void SelectionChanged(const LControl* /*cell*/) {}

    // ---- The controller monitor ----
    // The live value of an operand while the monitor runs ("1", "0" or
    // another text from its grids); none without a monitor or a grid row.
    virtual std::optional<std::string> LiveValue(const std::string& /*operand*/) { return std::nullopt; }

    // ---- Reading ----
    // The read report of a ladder file, handed to the compiler's output
    // parser so that each line becomes a row of the message list.
    virtual void ReportReadErrors(const std::string& /*report*/) {}
};

// A host whose lookups come from the project's define tables and the
// code-block table, and whose label names come from one diagram (the one the
// ladder core works on). The other hooks keep their defaults.
class ProjectLadderHost : public LadderHost {
public:
    ProjectLadderHost(DefineLookups& lookups, const CodeBlockTable* blocks) : lookups_(lookups), blocks_(blocks) {}

    std::string GetOperandName(const OperandRef& ref, bool raise) override {
        return lookups_.GetOperandNameOf(ref, raise);
    }
    std::string GetConstantValueText(int kind, int index) override { return lookups_.GetConstantValueText(kind, index); }
    std::string GetOperandComment(const OperandRef& ref) override { return lookups_.GetOperandCommentOf(ref); }
    const CodeBlockTable* CodeBlocks() override { return blocks_; }

protected:
    DefineLookups& lookups_;
    const CodeBlockTable* blocks_;
};

}  // namespace qelmo

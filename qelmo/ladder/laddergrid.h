// The ladder property grid of the main window (`LadderGrid`) without its
// widgets: the rows it shows for the selected cell's property bag, the
// in-place editor a value cell opens (`LItemEdit`, `LItemCombo`, or the cell
// naming dialog), and how edits are written back into the cell. The form in
// forms/laddergridform shows this model.
//
// Editors open when the current cell changes while the grid has the focus,
// or on a click; an operand row opens the naming dialog only after a click
// (the touched mark), so moving through the rows with the keys never pops
// up a dialog.
#pragma once

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/ladderprops.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/comboitems.h"
#include "qelmo/project/messagebox.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelmo {

// What the grid needs of the windows around it.
class LadderGridHost {
public:
    virtual ~LadderGridHost() = default;
    virtual MessageBoxService& Messages() = 0;
    virtual const CodeBlockTable* CodeBlocks() = 0;
    // The diagram of the active Ladder page; null without one.
    virtual LadderEditor* ActiveEditor() = 0;
    // Names the operand of the bag's entry in that row (`TMainForm::PickDefineForLadder`).
    virtual bool PickDefineForLadder(FLadderProperties& bag, int row) = 0;
    // The active page's captions show the modified mark.
    virtual void MarkCaptionsModified() = 0;
    // Repaints one cell's picture; null repaints the whole Ladder window.
    virtual void Repaint(const LControl* cell) = 0;
    // The project manager's pages are laid out again after the grid changed.
    virtual void RelayoutPages() {}
};

// `FillLadderEnumCombo`: for edit kind 28 the coil assignments.
void FillLadderEnumCombo(ComboItems& combo, int editKind);
// `FillArgumentChoiceCombo`: the choices of argument p - 1 of the command
// with that key, with `selected` chosen (item 0 outside them).
void FillArgumentChoiceCombo(ComboItems& combo, const CodeBlockTable* table, int key, int p, int selected,
                             MessageBoxService& messages);

namespace gridmsg {
inline constexpr const char* Misplaced = "Code Block argument misplaced";
inline constexpr const char* MisplacedCaption = "Error";
}  // namespace gridmsg

class LadderGridModel {
public:
    // One in-place editor: shown at a row, with its text or its items.
    struct Editor {
        bool Visible = false;
        int Row = 0;  // `Tag`
        std::string Text;
        ComboItems Combo;
    };

    explicit LadderGridModel(LadderGridHost& host) : host_(host) {}

    // `TMainForm::ShowLadderElementProps`: shows the bag (null empties the
    // grid) after taking out the entries the grid hides.
    void Show(FLadderProperties* bag);
    FLadderProperties* Shown() const { return shown_; }

    // The rows: column 0 the names, column 1 the values.
    int RowCount = 0;
    int ColumnCount = 2;
    int FixedRows = 0;
    std::vector<std::string> Names, Values;
    int CurrentRow = 0;
    int CurrentCol = 1;
    bool Touched = false;  // the ladder-grid touched mark
    Editor Edit;           // `LItemEdit`
    Editor Combo;          // `LItemCombo`
    // Set when a keyboard commit gives the focus back to the grid; the form
    // takes it.
    bool FocusGrid = false;

    std::string Text(int col, int row) const;
    void SetText(int col, int row, const std::string& text);
    // Whether the bag counts for a cell: the grid shows a bag and has its two columns.
    bool Counts(int col, int row) const;
    // The colour of the mark square drawn in column 0 of a row (0xRRGGBB):
    // black for the fixed header rows, white for the selected row, the
    // entry's own colour otherwise; none without a bag.
    std::optional<std::uint32_t> MarkColour(int row, bool fixed, bool selected) const;
    // The value text of entry n of the shown bag.
    std::string ValueText(int n) const;

    // ---- Handlers ----
    // `TMainForm::LadderGridClick`: the touched mark, column 1, and the
    // current row's editor.
    void Click();
    // The current cell moved (`TMainForm::LadderGridSelectCell`); with the
    // grid's focus the new value cell opens its editor, column 0 closes it.
    bool SelectCell(int row, int col, bool gridFocused);
    // Opens the editor of the current value cell (the step of
    // `TMainForm::LadderGridDrawCell` that Qt cannot take from painting).
    void OpenEditor();
    // `TMainForm::LItemEditChange` (typed by the user) and `TMainForm::LItemComboChange`.
    void EditChanged(const std::string& text);
    void ComboChanged(int index);
    // `TMainForm::LItemEditExit` from `LItemEdit` or `LItemCombo`.
    void Commit(Editor& editor);
    // `TMainForm::CommitLadderEdits`: the visible edit box, then the visible combo.
    void CommitAll();
    void HideEditors();
    // The keys of the in-place editors; true when the key was theirs.
    enum class Key { Up, Down, CtrlHome, Enter, Escape };
    bool EditorKey(Editor& editor, Key key);
    // `TMainForm::LadderGridKeyPress`: "(" goes to the next row.
    void KeyPress(char c);
    // `TMainForm::RefreshLadderView`: repaints the shown bag's cell.
    void RefreshLadderView();

    // The hint of a grid cell under the mouse (`TMainForm::LadderGridMouseMove`)
    // from the code-block commands named by row 0's value: an argument's
    // caption over its name in column 0, the command's description over
    // row 0's value. None elsewhere, or when the command or argument has no text.
    struct Hint {
        std::string name;  // what the hint is about: the argument or the command
        std::string text;
    };
    std::optional<Hint> HintAt(int col, int row) const;

private:
    void FillRow(int row);
    void PlaceEditor(Editor& editor, int row);
    void MoveTo(int row);
    void Pick(int row);
    void EditorWrote();

    LadderGridHost& host_;
    FLadderProperties* shown_ = nullptr;
};

}  // namespace qelmo

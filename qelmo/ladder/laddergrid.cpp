/*
 * Shows the properties of the selected ladder cell as a two-column grid of names and values, and
 * edits them in place with one text editor and one combo box. Show takes a property bag, drops its
 * hidden entries and copies the rest into rows, so a row number is also the entry's place in the
 * bag. OpenEditor chooses between text, list and the host's picker by the kind of entry. A change
 * goes into the bag while it is being made, and Commit later settles the row's text and closes the
 * editor. The bag stays shared with its owner, so its entries must keep their order while it is
 * shown.
 */
#include "qelmo/ladder/laddergrid.h"

#include "qelmo/ladder/laddermessages.h"
#include "qelmo/ladder/ladderpickers.h"
#include "qelmo/project/texthelpers.h"


namespace qelmo {

// The list stays empty for an edit kind other than Assign. Each text stands at the place equal to
// its value, so the combo's index can be stored as the value itself.
void FillLadderEnumCombo(ComboItems& combo, int editKind) {
    combo.Clear();
    if (editKind != propedit::Assign) return;
    for (int v = 0; v < CoilAssignCount; ++v) combo.items.push_back(GetLadderEnumText(editKind, v));
}

// Adds to the list without clearing it first, so the caller clears it. Here p counts arguments
// from 1, as the grid rows of a block do: p = 1 reads args[0], and p = 0 is the block's own row,
// which gets a message instead of a list.
void FillArgumentChoiceCombo(ComboItems& combo, const CodeBlockTable* table, int key, int p, int selected,
                             MessageBoxService& messages) {
    if (p - 1 < 0) {
        messages.Show(laddermsg::BlockSelectorFixed);
        return;
    }
    const int n = table ? table->FindCodeBlockByKey(key) : -1;
    // The n < 0 test has to come first: it also covers a missing table, which the later tests
    // would read through.
    if (n < 0 || p - 1 >= table->entries[size_t(n)].argCount || p - 1 >= MaxBlockArguments) {
        combo.items.push_back("?");
        return;
    }
    const BLOCK_ARG& arg = table->entries[size_t(n)].args[size_t(p - 1)];
    if (arg.types[0] == defkind::Range) {
        // The low bound is listed even when the high one is below it. Bounds "3" and "6" give 3,
        // 4, 5, 6; an argument without items gives the single choice 0.
        const long long low = arg.items.empty() ? 0 : TextToInt(arg.items[0].first);
        const long long high = arg.items.empty() ? 0 : TextToInt(arg.items[0].second);
        combo.items.push_back(std::to_string(low));
        // A range of more choices than a list can hold is cut at 10000.
        for (long long v = low + 1; v <= high && v - low < 10000; ++v) combo.items.push_back(std::to_string(v));
    } else if (arg.types[0] == defkind::Select) {
        for (const BlockItem& option : arg.items) combo.items.push_back(option.second.empty() ? option.first : option.second);
    } else {
        combo.items.push_back("?");
        return;
    }
    // The selection is a place in the list, not the number shown there: in a range from 3 to 6,
    // selected = 2 shows 5. A place outside the list falls back to the first choice.
    combo.selected = selected >= 0 && selected < static_cast<int>(combo.items.size()) ? selected : 0;
}

// ---- Rows ----------------------------------------------------------------------------------

std::string LadderGridModel::Text(int col, int row) const {
    if (row < 0 || row >= RowCount || col < 0 || col > 1) return {};
    return col == 0 ? Names[size_t(row)] : Values[size_t(row)];
}

void LadderGridModel::SetText(int col, int row, const std::string& text) {
    if (row < 0 || row >= RowCount || col < 0 || col > 1) return;
    (col == 0 ? Names : Values)[size_t(row)] = text;
}

// Both tests are needed: for a wire cell Show keeps the bag but sets no columns, so shown_ alone
// does not mean there are rows to read.
bool LadderGridModel::Counts(int col, int row) const {
    return shown_ && ColumnCount == 2 && row >= 0 && row < RowCount && col >= 0 && col < ColumnCount;
}

std::string LadderGridModel::ValueText(int n) const {
    if (!shown_ || n < 0 || n >= shown_->Count) return {};
    const FLadderProperties::Slot& slot = shown_->Slots[size_t(n)];
    LControl* cell = shown_->Control;
    if (slot.ValueKind == propkind::Integer && slot.EditKind != propedit::Plain && slot.IntegerField)
        return GetLadderEnumText(slot.EditKind, *slot.IntegerField);
    // From here on the entry is a reference, and the kind of its operand decides where the text
    // comes from.
    if (slot.ValueKind != propkind::Reference) return shown_->ValueText(n);
    if (!slot.RefField) return "?";
    const OperandRef& ref = *slot.RefField;
    switch (ref.kind) {
        // The entry's place n tells which argument is meant. That works because Show has removed
        // the hidden entries, leaving the arguments from place 1 on.
        case defkind::Select:
        case defkind::Range: return GetArgumentChoiceText(cell, n, ref.kind, ref.index, false);
        case defkind::Number: return std::to_string(ref.index);
        case defkind::Routine:
            return cell && cell->Type == ctl::Call ? static_cast<FCallLCtrl*>(cell)->Id : std::string("?");
        default: return cell && cell->Owner ? cell->Owner->DefineName(ref, false) : std::string("?");
    }
}

// Needs shown_ set and both columns sized already. The prefix cut from an operand's name is four
// characters long, so "P01:IN" shows as "IN"; the bag keeps the full name.
void LadderGridModel::FillRow(int row) {
    const FLadderProperties::Slot& slot = shown_->Slots[size_t(row)];
    const std::string& name = shown_->Names[size_t(row)];
    // An operand's row shows its name without the "Def:" or "P01:" part.
    Names[size_t(row)] = slot.ValueKind == propkind::Reference && name.size() >= 4 ? name.substr(4) : name;
    Values[size_t(row)] = ValueText(row);
}

void LadderGridModel::Show(FLadderProperties* bag) {
    FixedRows = 0;
    // Goes before the rows change, since an open editor refers to a row of the old contents.
    HideEditors();
    LControl* cell = bag ? bag->Control : nullptr;
    if (!cell || cell->Type == ctl::HLine || cell->Type == ctl::VLine) {
        RowCount = ColumnCount = 0;
        Names.clear();
        Values.clear();
    } else {
        // The bag keeps this short form: a code-block cell then holds its
        // block at place 0 and its arguments from place 1 on.
        int headers = 0;
        // After a deletion the next entry stands at i, so i moves on only past an entry that is
        // kept.
        for (int i = 0; i < bag->Count;) {
            if (bag->Slots[size_t(i)].GridColour == gridcolour::Hidden) {
                bag->Delete(i);
                continue;
            }
            if (bag->Slots[size_t(i)].GridColour == gridcolour::Header) ++headers;
            ++i;
        }
        // Set before the rows are filled, because FillRow and ValueText read the bag through it.
        // The assignment at the end serves the branch without rows.
        shown_ = bag;
        RowCount = bag->Count;
        ColumnCount = 2;
        Names.assign(size_t(RowCount), {});
        Values.assign(size_t(RowCount), {});
        for (int r = 0; r < RowCount; ++r) FillRow(r);
        // Header rows are fixed only when another row follows them. With 3 rows and 1 header the
        // first selectable row is 1; with headers alone FixedRows stays 0, so the rows can still
        // be selected.
        if (RowCount > headers) FixedRows = headers;
        CurrentRow = FixedRows;
    }
    shown_ = bag;
    host_.RelayoutPages();
}

std::optional<std::uint32_t> LadderGridModel::MarkColour(int row, bool fixed, bool selected) const {
    if (!Counts(0, row)) return std::nullopt;
    if (fixed) return 0x000000;
    if (selected) return 0xFFFFFF;
    // The bag keeps Windows colour values (0x00BBGGRR).
    const std::uint32_t c = shown_->Slots[size_t(row)].GridColour;
    // Swaps the red and blue bytes and leaves green in place: 0x00FF8000 becomes 0x0080FF.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// ---- Editors -------------------------------------------------------------------------------

void LadderGridModel::Click() {
    // Lets OpenEditor start a picker on a reference row. It clears the mark there, so one click
    // opens at most one picker, and reaching such a row by keys opens none.
    Touched = true;
    if (CurrentCol == 0 && ColumnCount > 0) CurrentCol = 1;
    OpenEditor();
}

bool LadderGridModel::SelectCell(int row, int col, bool gridFocused) {
    if (ColumnCount != 2 || row < FixedRows || row >= RowCount) return false;
    const bool moved = row != CurrentRow || col != CurrentCol;
    CurrentRow = row;
    CurrentCol = col;
    if (col == 0) {
        HideEditors();
    } else if (moved && gridFocused) {
        OpenEditor();
    }
    return true;
}

// Hides the other editor, so at most one is visible. The row is kept with the editor because
// Commit writes to that row, wherever CurrentRow has moved since.
void LadderGridModel::PlaceEditor(Editor& editor, int row) {
    Editor& other = &editor == &Edit ? Combo : Edit;
    other.Visible = false;
    editor.Row = row;
    editor.Visible = true;
}

void LadderGridModel::Pick(int row) {
    // Taken before the picker runs and compared with the selection afterwards, so the properties
    // are rebuilt only if this same cell is still selected.
    LControl* cell = shown_->Control;
    const bool wasBlock = cell->Type == ctl::Function && row == 0;
    if (!host_.PickDefineForLadder(*shown_, row)) return;
    // A block bound now brings its arguments: the grid shows them.
    if (wasBlock)
        if (LadderEditor* editor = host_.ActiveEditor(); editor && editor->SelectedCell() == cell)
            editor->ShowCellProperties(cell, false);
}

void LadderGridModel::OpenEditor() {
    const int row = CurrentRow;
    if (CurrentCol != 1 || !Counts(1, row)) {
        HideEditors();
        return;
    }
    // An editor already open on this row is left alone; opening it again would replace what has
    // been typed with the stored text.
    if ((Edit.Visible && Edit.Row == row) || (Combo.Visible && Combo.Row == row)) return;
    HideEditors();
    const FLadderProperties::Slot& slot = shown_->Slots[size_t(row)];
    LControl* cell = shown_->Control;
    const std::string text = Values[size_t(row)];
    if (slot.ValueKind == propkind::Boolean) {
        Combo.Combo.Clear();
        // The order matters: the index 0 or 1 is what ComboChanged passes on as the value.
        Combo.Combo.items = {"false", "true"};
        SelectComboItemByText(Combo.Combo, text);
        PlaceEditor(Combo, row);
    } else if (slot.ValueKind == propkind::Reference) {
        if (!Touched) return;
        Touched = false;
        if (cell->Type != ctl::Function) return Pick(row);
        if (row == 0) {
            // The block's own row opens the picker only while the cell is not configured yet.
            if (!cell->Configured) Pick(0);
            return;
        }
        // The row number is used below as the argument's number, so an entry whose name does not
        // fit its row is refused.
        if (!IsArgumentEntryName(shown_->Names[size_t(row)], row)) {
            host_.Messages().Show(gridmsg::Misplaced, gridmsg::MisplacedCaption, DialogIcon::Error);
            return;
        }
        const OperandRef* block = shown_->Slots[0].RefField;
        const int key = block ? block->index : 0;
        const OperandRef& arg = *slot.RefField;
        if (key > 0 && (arg.kind == defkind::Select || arg.kind == defkind::Range)) {
            Combo.Combo.Clear();
            FillArgumentChoiceCombo(Combo.Combo, host_.CodeBlocks(), key, row, arg.index, host_.Messages());
            PlaceEditor(Combo, row);
            return;
        }
        Pick(row);
    } else if (slot.ValueKind == propkind::Integer && slot.EditKind != propedit::Plain) {
        FillLadderEnumCombo(Combo.Combo, slot.EditKind);
        SelectComboItemByText(Combo.Combo, text);
        PlaceEditor(Combo, row);
    } else if (slot.EditKind == propedit::Plain) {
        Edit.Text = text;
        PlaceEditor(Edit, row);
    }
}

// Writes nothing and drops the typed text, so Commit copies the value out before calling this.
void LadderGridModel::HideEditors() {
    Edit.Visible = false;
    Edit.Text.clear();
    Combo.Visible = false;
}

void LadderGridModel::EditorWrote() {
    RefreshLadderView();
    host_.Repaint(nullptr);
}

// Runs while the text is being typed and writes it straight to the bag. Values keeps the text from
// before the edit, which Commit compares against and Escape brings back.
void LadderGridModel::EditChanged(const std::string& text) {
    Edit.Text = text;
    if (!shown_ || CurrentRow < 0 || CurrentRow >= shown_->Count) return;
    LadderEditor* editor = host_.ActiveEditor();
    if (editor) editor->Modified = true;
    // A label's "Id" renames the label in the diagram's list as it stores it.
    shown_->SetValue(shown_->Names[size_t(CurrentRow)], text);
    EditorWrote();
}

void LadderGridModel::ComboChanged(int index) {
    Combo.Combo.selected = index;
    if (!shown_ || CurrentRow < 0 || CurrentRow >= shown_->Count) return;
    if (LadderEditor* editor = host_.ActiveEditor()) editor->Modified = true;
    if (Combo.Combo.selected < 0) Combo.Combo.selected = 0;
    shown_->SetValue(shown_->Names[size_t(CurrentRow)], std::to_string(Combo.Combo.selected));
    EditorWrote();
}

void LadderGridModel::Commit(Editor& editor) {
    if (!editor.Visible) return;
    const bool combo = &editor == &Combo;
    std::string value;
    int index = -1;
    if (combo) {
        ComboItems& items = editor.Combo;
        // With nothing selected the first choice is taken; an empty list leaves index at -1 and
        // the value empty.
        if (items.selected < 0 && !items.items.empty()) items.selected = 0;
        index = items.selected;
        value = index >= 0 ? items.items[size_t(index)] : std::string();
    } else {
        value = editor.Text;
    }
    const int row = editor.Row;
    // Compared before SetText overwrites the old text.
    const bool changed = Text(1, row) != value;
    SetText(1, row, shown_ ? value : std::string());
    HideEditors();
    if (shown_ && row >= 0 && row < shown_->Count) {
        const FLadderProperties::Slot& slot = shown_->Slots[size_t(row)];
        if (combo && slot.EditKind != propedit::Plain)
            shown_->SetValue(Text(0, row), std::to_string(index));
        else
            shown_->SetValue(Text(0, row), value);
        RefreshLadderView();
        // Reads the value back from the bag, so the row shows what was stored; a reference row
        // keeps the text just set.
        if (slot.ValueKind != propkind::Reference) FillRow(row);
        host_.Repaint(nullptr);
    }
    // Opening an editor and leaving it as it was changes nothing.
    if (changed && shown_) {
        if (LadderEditor* e = host_.ActiveEditor()) e->Modified = true;
        host_.MarkCaptionsModified();
    }
}

void LadderGridModel::CommitAll() {
    Commit(Edit);
    Commit(Combo);
}

void LadderGridModel::MoveTo(int row) {
    if (row < FixedRows || row >= RowCount || row == CurrentRow) return;
    CurrentRow = row;
    OpenEditor();
}

bool LadderGridModel::EditorKey(Editor& editor, Key key) {
    switch (key) {
        case Key::Up:
        case Key::Down:
        case Key::CtrlHome: {
            if (key == Key::CtrlHome && CurrentRow <= FixedRows) return false;
            // A commit by key gives the focus back to the grid.
            FocusGrid = true;
            Commit(editor);
            // Must follow the commit, since opening the next editor clears the text. Down on the
            // last row, or Up on the first selectable one, still commits and closes the editor but
            // stays on its row.
            MoveTo(key == Key::Up ? CurrentRow - 1 : key == Key::Down ? CurrentRow + 1 : FixedRows);
            return true;
        }
        case Key::Enter:
            FocusGrid = true;
            Commit(editor);
            return true;
        case Key::Escape:
            if (editor.Row <= 0) return false;
            if (&editor == &Edit) {
                editor.Text = Text(1, editor.Row);
            } else {
                editor.Combo.selected = -1;
                SelectComboItemByText(editor.Combo, Text(1, editor.Row));
            }
            return true;
    }
    return false;
}

void LadderGridModel::KeyPress(char c) {
    if (c == '(' && CurrentRow + 1 < RowCount) MoveTo(CurrentRow + 1);
}

// Finds the block by the name shown in row 0. Argument names get their caption as the hint, and
// the block's own value gets its description.
std::optional<LadderGridModel::Hint> LadderGridModel::HintAt(int col, int row) const {
    const CodeBlockTable* table = host_.CodeBlocks();
    if (!table || ColumnCount != 2 || row < 0 || row >= RowCount) return std::nullopt;
    const std::string block = Text(1, 0);
    for (const BLOCK_CMD& cmd : table->entries) {
        // An empty name is skipped, or an empty value in row 0 would match it.
        if (cmd.name.empty() || cmd.name != block) continue;
        if (col == 0 && row != 0) {
            const std::string name = UpperCase1252(Text(0, row));
            for (int i = 0; i < cmd.argCount && i < MaxBlockArguments; ++i) {
                const BLOCK_ARG& arg = cmd.args[size_t(i)];
                if (UpperCase1252(arg.name) != name) continue;
                if (arg.caption.empty()) break;
                return Hint{arg.name, arg.caption};
            }
        } else if (col == 1 && row == 0 && cmd.description) {
            std::string text;
            for (const std::string& line : *cmd.description) text += line + "\n";
            while (!text.empty() && text.back() == '\n') text.pop_back();
            if (!text.empty()) return Hint{cmd.name, text};
        }
    }
    return std::nullopt;
}

void LadderGridModel::RefreshLadderView() {
    if (shown_ && shown_->Control) host_.Repaint(shown_->Control);
}

}  // namespace qelmo

/*
 * Keeps the ladder editor's cells, pictures, selection and labels consistent while other code
 * edits the lines. Cells are created and destroyed through one pair of methods that record them in
 * a live set, and pictures circulate between cells and a fixed pool. Selecting a cell moves the
 * cursor, the selected picture and the property bag together, so freeing a cell has to unlink it
 * from the last two first. Labels are referred to by id and their names looked up when needed.
 * Repainting, status text and operand names all go through the host.
 */
#include "qelmo/ladder/laddereditor.h"

#include <cstdio>

namespace qelmo {

// `Props` is declared before `host_` and so is built first; it takes the parameter because `host_`
// is not bound yet at that point.
LadderEditor::LadderEditor(LadderHost& host) : Props(&host), host_(host) {
    Props.Clear();
    host_.ShowProperties(&Props);
}

LadderEditor::~LadderEditor() {
    for (auto& line : Lines) FreeLineCells(*line);
    Lines.clear();
    Props.Clear();
    // Cells made but never placed (none are left by the operations) go too.
    while (!live_.empty()) {
        // `DestroyCell` erases the cell from `live_`, which is what ends this loop; `begin()` must
        // be read again on each pass because the erased iterator is dead.
        LControl* cell = const_cast<LControl*>(*live_.begin());
        cell->Picture = nullptr;
        DestroyCell(cell);
    }
}

// ---- Cells and pictures ------------------------------------------------------

LControl* LadderEditor::MakeCell(int kind) {
    LControl* cell = NewControl(kind, this);
    if (cell) live_.insert(cell);
    return cell;
}

// Does not release the cell's picture: a caller that still holds one must release it first, as
// `FreeControl` does.
void LadderEditor::DestroyCell(LControl* cell) {
    if (!cell) return;
    live_.erase(cell);
    delete cell;
}

// Reuses the first pooled picture, or makes a new one when every slot is empty. `pictures_` owns
// each picture for the editor's lifetime; pool slots and cells only borrow it.
CellPicture* LadderEditor::AcquireCellPicture() {
    CellPicture* picture = nullptr;
    for (CellPicture*& slot : pool_) {
        if (slot) {
            picture = slot;
            slot = nullptr;
            break;
        }
    }
    if (!picture) {
        pictures_.push_back(std::make_unique<CellPicture>());
        picture = pictures_.back().get();
        picture->Identity = ++nextIdentity_;
        SetCellPictureUseCount(*picture, 0);
    }
    // A pooled picture still carries the values of its last cell, so these are reset for both
    // sources. `Identity` is not: it stays with the picture across reuse.
    picture->Width = 0;
    picture->Height = 0;
    picture->Left = -1;
    picture->Top = -1;
    picture->Visible = true;
    picture->Tag = 0;
    SetCellPictureUseCount(*picture, 1);
    host_.MarkTabModified();
    return picture;
}

// The use count is kept inside the picture's name. A count of 2 drops to 1 and the picture stays
// in use, hidden only if `hide` is set; a count of 1 drops to 0 and the picture is hidden and
// pooled whatever `hide` says.
void LadderEditor::ReleaseCellPicture(CellPicture* picture, bool hide) {
    if (!picture) return;
    host_.MarkTabModified();
    if (hide) picture->Visible = false;
    int count = ParseCellPictureName(picture->Name).useCount - 1;
    if (count < 1) {
        for (CellPicture*& slot : pool_) {
            if (!slot) {
                slot = picture;
                picture->Visible = false;
                return;
            }
        }
        // A full pool: the picture stays hidden and owned by the editor.
        picture->Visible = false;
        return;
    }
    SetCellPictureUseCount(*picture, count);
}

int LadderEditor::PooledPictureCount() const {
    int n = 0;
    for (CellPicture* slot : pool_)
        if (slot) ++n;
    return n;
}

void LadderEditor::FreeControl(LControl* cell, bool release, bool hide) {
    if (!cell) return;
    // Compared while the cell still has its picture; once `Picture` is nulled below, the selection
    // could no longer be matched to this cell.
    if (cell->Picture && selectedPicture_ == cell->Picture) selectedPicture_ = nullptr;
    // The bag views the cell's fields: it must not outlive them.
    if (Props.Control == cell) {
        Props.Clear();
        host_.ShowProperties(&Props);
    }
    // Without `release` the cell and its picture live on, and the caller remains responsible for
    // them.
    if (!release) return;
    if (cell->Picture) ReleaseCellPicture(cell->Picture, hide);
    cell->Picture = nullptr;
    DestroyCell(cell);
}

// ---- Selection -----------------------------------------------------------------

LControl* LadderEditor::ShowCellProperties(LControl* cell, bool keep) {
    // A null cell or a margin leaves the selection, cursor and bag as they were.
    if (!cell || cell->Type == ctl::Margin) return nullptr;
    // Runs while the bag still belongs to the previously selected cell, before it is cleared and
    // bound to the new one.
    host_.CommitGridEdits();
    bool changed;
    // With `keep`, selecting the same cell again skips the rebuild of the bag. Without it, with
    // nothing selected or while loading, the cell counts as changed, but the old cell is not
    // repainted and `SelectionChanged` is not sent.
    if (keep && selectedPicture_ && !Loading) {
        changed = cell->Picture != selectedPicture_ || Props.Control != cell;
        if (changed) {
            const LControl* old = Props.Control;
            selectedPicture_ = cell->Picture;
            if (old) host_.Repaint(old);
            host_.SelectionChanged(cell);
        }
    } else {
        selectedPicture_ = cell->Picture;
        changed = true;
    }
    CursorLine = cell->Line;
    CursorRow = cell->Row;
    CursorCol = cell->Col;
    if (changed) {
        if (Loading) {
            // The bag follows the selection even while loading, so that it
            // never points at a cell that is not selected.
            Props.Clear();
            Props.Control = cell;
            return cell;
        }
        host_.ScrollIntoView(cell);
        host_.Repaint(cell);
        Props.Clear();
        Props.Control = cell;
        switch (cell->Type) {
            case ctl::Contact:
            case ctl::Coil:
            case ctl::Function:
            case ctl::Jump:
            case ctl::Label:
            case ctl::Call: Props.PublishTypeProperties(nullptr); break;
            case ctl::Return: cell->PublishProperties(Props); break;
            default: break;
        }
    }
    host_.ShowProperties(&Props);
    char status[64];
    std::snprintf(status, sizeof status, "%d , %d - %d", cell->Line + 1, cell->Row + 1, cell->Col);
    host_.SetStatusText(3, status);
    return cell;
}

LControl* LadderEditor::ShowTransitionCellProperties(LControl* cell, bool keep) {
    if (cell && cell->Type == ctl::Function) {
        const char* name = nullptr;
        switch (host_.PressedTransition()) {
            case TransitionButton::CoilNT: name = TransitionOutDown; break;
            case TransitionButton::CoilPT: name = TransitionOutUp; break;
            case TransitionButton::ContNT:
            case TransitionButton::ContNTDown: name = TransitionFallingTrigger; break;
            case TransitionButton::ContPT:
            case TransitionButton::ContPTDown: name = TransitionRisingTrigger; break;
            case TransitionButton::None: break;
        }
        if (name) {
            int n = FindCodeBlockByName(name);
            // A template without that command leaves the cell unbound.
            if (n >= 0) {
                // Binding happens before the cell is shown, so the properties published below
                // already reflect the command.
                static_cast<FFunctionLCtrl*>(cell)->SetCodeBlock(n);
                // The bag shows what the binding gave the cell.
                keep = false;
            }
        }
    }
    return ShowCellProperties(cell, keep);
}

int LadderEditor::FindCodeBlockByName(const std::string& name) {
    const CodeBlockTable* table = Blocks();
    return table ? table->FindByName(name) : -1;
}

// A column equal to the row's width means the coil: in a row of width 6, columns 0 to 5 are row
// cells, 6 is the coil if that row has one, and 7 gives null.
LControl* LadderEditor::SelectPosition(int line, int row, int col, bool keep) {
    LadderLine* l = GetLine(line);
    if (!l || row < 0 || row >= l->RowCount() || col < 0) return nullptr;
    int width = static_cast<int>(l->Rows[row].size());
    LControl* cell = nullptr;
    if (col < width)
        cell = l->Rows[row][col];
    else if (col == width && row < l->CoilCount())
        cell = l->Coils[row];
    if (!cell) return nullptr;
    return ShowCellProperties(cell, keep);
}

LControl* LadderEditor::ControlFromPicture(const CellPicture* picture, bool setCursor) {
    if (!picture) return nullptr;
    LControl* found = nullptr;
    // The place in the name is only a shortcut. The cell found there must really hold this
    // picture; otherwise all lines are searched.
    CellPictureName place = ParseCellPictureName(picture->Name);
    if (LadderLine* l = GetLine(place.line)) {
        if (place.row >= 0 && place.row < l->RowCount() && place.col >= 0) {
            int width = static_cast<int>(l->Rows[place.row].size());
            LControl* cell = nullptr;
            if (place.col < width)
                cell = l->Rows[place.row][place.col];
            else if (place.col == width && place.row < l->CoilCount())
                cell = l->Coils[place.row];
            if (cell && cell->Picture == picture) found = cell;
        }
    }
    for (int i = 0; !found && i < LineCount(); ++i) {
        const LadderLine& l = *Lines[i];
        for (const auto& row : l.Rows)
            for (LControl* cell : row)
                if (!found && cell && cell->Picture == picture) found = cell;
        for (LControl* coil : l.Coils)
            if (!found && coil && coil->Picture == picture) found = coil;
    }
    if (found && setCursor) {
        CursorLine = found->Line;
        bool isCoil = false;
        if (LadderLine* l = GetLine(found->Line))
            for (LControl* coil : l->Coils) isCoil = isCoil || coil == found;
        if (isCoil) {
            // Coil rows are stored negative, offset by one so that row 0 stays distinct: row 0
            // becomes -1, row 2 becomes -3.
            CursorRow = -(found->Row + 1);
            CursorCol = GetLine(found->Line)->Width();
        } else {
            CursorRow = found->Row;
            CursorCol = found->Col;
        }
    }
    return found;
}

// ---- Labels --------------------------------------------------------------------

void LadderEditor::AddLabel(std::int32_t id, const std::string& name) { Labels.push_back({id, name}); }

// Returns the label's index, or -1 for an unknown id; the tab is marked modified either way. Jumps
// hold the id, not the name, so they need only a repaint.
int LadderEditor::RenameLabel(std::int32_t id, const std::string& name) {
    host_.MarkTabModified();
    int at = -1;
    for (int i = 0; i < static_cast<int>(Labels.size()); ++i) {
        if (Labels[i].id == id) {
            at = i;
            break;
        }
    }
    if (at < 0) return -1;
    Labels[at].name = name;
    for (const auto& line : Lines)
        for (LControl* coil : line->Coils)
            if (coil && coil->Type == ctl::Jump && static_cast<FJumpLCtrl*>(coil)->Ref.index == id)
                host_.Repaint(coil);
    return at;
}

void LadderEditor::RemoveLabel(std::int32_t id) {
    // "?" is also what `GetLabelName` returns for a missing id, so jumps repainted here show the
    // same text after the erase.
    RenameLabel(id, "?");
    for (auto it = Labels.begin(); it != Labels.end(); ++it) {
        if (it->id == id) {
            Labels.erase(it);
            // The erase invalidates `it`, so the loop must not continue.
            return;
        }
    }
}

std::string LadderEditor::GetLabelName(std::int32_t id) const {
    for (const LADDER_LABEL& label : Labels)
        if (label.id == id) return label.name;
    return "?";
}

// `raise` matters only to the host: an unknown label yields "?" in both cases.
std::string LadderEditor::DefineName(const OperandRef& ref, bool raise) {
    if (ref.kind == defkind::Label) return GetLabelName(ref.index);
    return host_.GetOperandName(ref, raise);
}

}  // namespace qelmo

/*
 * Turns a choice made in the modal naming dialog into an operand reference, for ladder cells and
 * for screen properties. The ladder path settles which kind and index the dialog starts from,
 * refuses kinds that cannot be picked, fills and runs the dialog, then writes the result to the
 * cell, the property bag and the grid. The screen path runs the same dialog but only returns the
 * choice, so storing it is left to the caller. Ladder values are stored as text, the kind number
 * and the index joined by a comma.
 */
#include "qelmo/ladder/ladderpickers.h"

#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// The number typed in the dialog's box, as the stored value takes it.
std::string TypedNumber(const LadderNameModel& name) { return std::to_string(TextToInt(name.Number)); }

std::string OperandName(DefineLookups* lookups, int kind, int index) {
    return lookups ? lookups->GetOperandName(kind, index, false) : "?";
}

// The define that `text` names (without regard to case) among the kinds no
// coil drives; none when it names none of them.
std::optional<OperandRef> UndrivableNamed(DefineLookups* lookups, const std::string& text) {
    if (!lookups || text.empty()) return std::nullopt;
    // Tables are searched in ascending kind order and the first match wins, so a name present in
    // two of them reports the lower kind.
    for (int kind = 0; kind < defkind::TableCount; ++kind) {
        if (CoilDrives(kind)) continue;
        DefineTable* table = nullptr;
        int count = 0;
        std::string prefix;
        if (!lookups->GetDefineTable(kind, 0, table, count, prefix) || !table) continue;
        // Entries count from 1, so the last one is `count` itself.
        for (int i = 1; i <= count; ++i)
            if (EqualNoCase(DefineLookups::GetDefineEntryName(*table, i), text))
                return OperandRef{static_cast<DefKind>(kind), i};
    }
    return std::nullopt;
}

}  // namespace

// For row 7 the name has to start with "P07:", for row 12 with "P12:". Rows outside 1 to 99 fail
// because the prefix holds exactly two digits.
bool IsArgumentEntryName(const std::string& name, int row) {
    if (row < 1 || row > 99 || name.size() < 4) return false;
    return name[0] == 'P' && name[1] == char('0' + row / 10) && name[2] == char('0' + row % 10) && name[3] == ':';
}

bool PickDefineForLadder(LadderPickHost& host, FLadderProperties& bag, int row) {
    LControl* cell = bag.Control;
    if (!cell) return false;
    // The row's own reference (a code-block cell's first row is the block itself).
    OperandRef* rowRef = row >= 0 && row < bag.Count ? bag.Slots[size_t(row)].RefField : nullptr;
    int kind;
    int index;
    // A call cell starts with no current entry, whichever row was clicked.
    if (cell->Type == ctl::Call) {
        kind = defkind::Routine;
        index = 0;
    } else if (cell->Type == ctl::Function && row <= 0) {
        kind = static_cast<FFunctionLCtrl*>(cell)->Ref.kind;
        index = 0;
    } else {
        // Row 0 and below went to the branch above, so `row` is positive here. The count is tested
        // first, which keeps `Names` from being read past its end.
        if (cell->Type == ctl::Function && (row >= bag.Count || !IsArgumentEntryName(bag.Names[size_t(row)], row))) {
            host.Messages().Show(pickmsg::Misplaced, pickmsg::MisplacedCaption, DialogIcon::Error);
            return false;
        }
        if (!rowRef) return false;
        kind = rowRef->kind;
        index = rowRef->index;
    }
    if (!PickableKind(kind)) {
        host.Messages().Show(DefKindName(kind), pickmsg::LadderCaption);
        return false;
    }

    std::unique_ptr<LadderNameDialog> dialog = host.MakeNameDialog();
    LadderNameModel& name = dialog->Model();
    name.CellProperties = &bag;
    name.CompactLayout = true;
    if (!name.FillGrid(kind, index, true, nullptr, row) && kind == defkind::Constant) {
        // No constant to choose: the row names nothing from now on, and says so.
        host.MarkDiagramModified();
        if (rowRef) rowRef->index = -1;
        host.SetGridText(1, row, "?");
        return false;
    }
    // Cancelling leaves before the diagram is marked modified, so the cell keeps its operand.
    if (dialog->Exec() != kAnswerOk) return false;
    // A name typed in the filter that lists nothing for a coil, because it
    // names an input or a constant: the coil stays as it was, and says why.
    if (cell->Type == ctl::Coil && name.Current <= 0) {
        if (const std::optional<OperandRef> typed = UndrivableNamed(host.Lookups(), Trimmed(name.FilterText))) {
            host.Messages().Show(Trimmed(name.FilterText) + " (" + DefKindName(typed->kind) + ")" +
                                     pickmsg::CoilCannotDrive,
                                 pickmsg::LadderCaption, DialogIcon::Warning);
            return false;
        }
    }
    // Reached with Ok but no usable row; the cell is left as it was.
    if (name.NothingChosen()) return false;

    host.MarkDiagramModified();
    cell->Configured = 1;
    const int chosen = name.ChosenKind;
    std::string value;
    std::string shown;
    DefineLookups* lookups = host.Lookups();
    switch (chosen) {
        case defkind::Number: {
            shown = TypedNumber(name);
            value = "15," + shown;
            break;
        }
        case defkind::Label: {
            const LadderEditor* diagram = host.ActiveDiagram();
            const LadderLine* line = diagram ? diagram->GetLine(TextToInt(name.ChosenCol0Text) - 1) : nullptr;
            if (!line || !line->IsLabelLine()) return false;
            // What is stored is the label's own index, not its line number, so the reference does
            // not depend on where the label line stands. Slot 0 of the row is the margin and slot
            // 1 the label cell.
            value = "10," + std::to_string(static_cast<const FLabelLCtrl*>(line->Rows[0][1])->Ref.index);
            shown = name.ChosenCol1Text;
            break;
        }
        case defkind::CodeBlock:
        case defkind::CoilCodeBlock:
            // Only a function cell can hold a code block. The block goes straight into the cell
            // and `value` stays empty, which skips the `SetValue` below.
            if (cell->Type != ctl::Function) return false;
            static_cast<FFunctionLCtrl*>(cell)->SetCodeBlock(name.ChosenCol0Object);
            host.SetGridText(0, row, "Code Block");
            shown = name.ChosenCol0Text;
            break;
        case defkind::Routine:
            if (cell->Type == ctl::Call) static_cast<FCallLCtrl*>(cell)->Id = name.ChosenCol0Text;
            value = "11," + std::to_string(name.ChosenIndex);
            shown = name.ChosenCol0Text;
            break;
        case defkind::Constant:
            // A constant is identified by the object value of the first column rather than by
            // `ChosenIndex`, and its shown name is looked up with that same number.
            value = "6," + std::to_string(name.ChosenCol0Object);
            shown = OperandName(lookups, defkind::Constant, name.ChosenCol0Object);
            break;
        default:
            value = std::to_string(chosen) + "," + std::to_string(name.ChosenIndex);
            shown = OperandName(lookups, chosen, name.ChosenIndex);
            break;
    }
    // The bag is keyed by the row's entry name. A row outside the bag stores nothing here, though
    // a call cell has already received its `Id` above.
    if (!value.empty() && row >= 0 && row < bag.Count) bag.SetValue(bag.Names[size_t(row)], value);
    host.SetGridText(1, row, shown);
    host.RefreshViews(cell);
    return true;
}

std::optional<ScreenNameChoice> PickScreenName(ScreenPickHost& host, const NamedAttribute& attribute, int kind,
                                               int current, int row) {
    std::unique_ptr<LadderNameDialog> dialog = host.MakeNameDialog();
    LadderNameModel& name = dialog->Model();
    // The result of the fill is not consulted, so the dialog opens even when the grid has nothing
    // to list.
    name.FillGrid(kind, current, false, &attribute, row);
    if (dialog->Exec() != kAnswerOk || name.NothingChosen()) return std::nullopt;
    ScreenNameChoice choice;
    choice.kind = name.ChosenKind;
    switch (choice.kind) {
        case defkind::Number: choice.number = TypedNumber(name); break;
        case defkind::Constant: choice.index = name.ChosenCol0Object; break;
        // The kind alone is the answer here: `index` keeps its default of -1 and `number` stays
        // empty.
        case defkind::None: break;
        default: choice.index = name.ChosenIndex; break;
    }
    return choice;
}

}  // namespace qelmo

#include "qelmo/ladder/ladderpickers.h"

namespace qelmo {

namespace {

// The number typed in the dialog's box, as the stored value takes it.
std::string TypedNumber(const LadderNameModel& name) { return std::to_string(TextToInt(name.Number)); }

std::string OperandName(DefineLookups* lookups, int kind, int index) {
    return lookups ? lookups->GetOperandName(kind, index, false) : "?";
}

}  // namespace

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
    if (cell->Type == ctl::Call) {
        kind = defkind::Routine;
        index = 0;
    } else if (cell->Type == ctl::Function && row <= 0) {
        kind = static_cast<FFunctionLCtrl*>(cell)->Ref.kind;
        index = 0;
    } else {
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
    if (dialog->Exec() != kAnswerOk || name.NothingChosen()) return false;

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
            value = "10," + std::to_string(static_cast<const FLabelLCtrl*>(line->Rows[0][1])->Ref.index);
            shown = name.ChosenCol1Text;
            break;
        }
        case defkind::CodeBlock:
        case defkind::CoilCodeBlock:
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
            value = "6," + std::to_string(name.ChosenCol0Object);
            shown = OperandName(lookups, defkind::Constant, name.ChosenCol0Object);
            break;
        default:
            value = std::to_string(chosen) + "," + std::to_string(name.ChosenIndex);
            shown = OperandName(lookups, chosen, name.ChosenIndex);
            break;
    }
    if (!value.empty() && row >= 0 && row < bag.Count) bag.SetValue(bag.Names[size_t(row)], value);
    host.SetGridText(1, row, shown);
    host.RefreshViews(cell);
    return true;
}

std::optional<ScreenNameChoice> PickScreenName(ScreenPickHost& host, const NamedAttribute& attribute, int kind,
                                               int current, int row) {
    std::unique_ptr<LadderNameDialog> dialog = host.MakeNameDialog();
    LadderNameModel& name = dialog->Model();
    name.FillGrid(kind, current, false, &attribute, row);
    if (dialog->Exec() != kAnswerOk || name.NothingChosen()) return std::nullopt;
    ScreenNameChoice choice;
    choice.kind = name.ChosenKind;
    switch (choice.kind) {
        case defkind::Number: choice.number = TypedNumber(name); break;
        case defkind::Constant: choice.index = name.ChosenCol0Object; break;
        case defkind::None: break;
        default: choice.index = name.ChosenIndex; break;
    }
    return choice;
}

}  // namespace qelmo

/*
 * Holds the state of a dialog in which an operand's name is chosen from a list or typed as a
 * number, without drawing anything itself. FillGrid settles which kinds the operand takes, lays
 * out the dialog and hands over to the fill for the chosen kind. Each fill starts a list, adds
 * rows and finishes it by selecting one, which copies that row into the Chosen fields. The rows
 * shown and the rows as filled are kept apart, so sorting and filtering change only the first and
 * can go back to the second. Changing the type runs FillGrid again with the kinds or the attribute
 * remembered from the last call.
 */
#include "qelmo/ladder/laddername.h"

#include "qelmo/ladder/ladderprops.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>

namespace qelmo {

namespace {

// A command's description as one line: carriage returns dropped, line feeds
// and tabs made blanks, trimmed, and cut after 100 characters with "...".
std::string DescriptionText(const BLOCK_CMD& cmd) {
    std::string text;
    // A command may have no description at all, which gives an empty text. The line feed added to
    // each line becomes a blank below and keeps the words of two lines apart.
    if (cmd.description)
        for (const std::string& line : *cmd.description) text += line + "\n";
    std::string flat;
    for (char c : text) {
        if (c == '\r') continue;
        flat += c == '\n' || c == '\t' ? ' ' : c;
    }
    // Trimmed before the length is measured, so outer blanks do not use up the limit. A text of
    // 101 characters ends up with 103, the dots included.
    flat = Trimmed(flat);
    if (flat.size() > 100) flat = flat.substr(0, 100) + "...";
    return flat;
}

// Callers pass 1 and the last row, and only after they have dealt with an empty list, so that low
// is not above high. With 4 rows, 0 gives 1 and 9 gives 4.
int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

LadderNameModel::LadderNameModel(LadderNameContext& context) : context_(context) {}

std::vector<int> LadderNameModel::ListedKinds() const {
    std::vector<int> kinds;
    for (size_t i = 0; i < offered_.size(); ++i) {
        const int kind = offered_[i];
        // For a ladder cell the list ends at the first None. For an attribute the first kind is
        // listed whatever it is, and the list ends at the next one that is None or above it.
        // LadderMode must therefore be set before this is called.
        if (LadderMode ? kind == defkind::None : i > 0 && kind >= defkind::None) break;
        kinds.push_back(kind);
    }
    return kinds;
}

// In ladder mode a row above 0 on a function cell is the number of its argument, any other row
// from 0 up means the cell itself, and -1 keeps the kinds offered before. False means that nothing
// can be chosen and that a box or the alert text has said so.
bool LadderNameModel::FillGrid(int kind, int index, bool ladder, const NamedAttribute* attribute, int row) {
    AlertVisible = false;
    SortBoxVisible = true;
    FilterBoxVisible = true;

    // The kinds the operand accepts.
    if (ladder) {
        LControl* cell = CellProperties ? CellProperties->Control : nullptr;
        if (cell && cell->Type == ctl::Function && row > 0) {
            auto* block = static_cast<FFunctionLCtrl*>(cell);
            // Arguments are counted from 1 in the grid and from 0 in Args, so the row must lie
            // between 1 and the block's own count before row - 1 is used.
            if (block->Pcount < row || row > MaxBlockArguments) {
                context_.Messages().Show(namemsg::InvalidArgumentOrder, namemsg::Caption);
                return false;
            }
            const auto& types = block->Args[size_t(row - 1)].types;
            offered_.assign(types.begin(), types.end());
        } else if (row >= 0) {
            offered_.clear();
            if (cell) offered_.assign(cell->AcceptedKinds.begin(), cell->AcceptedKinds.end());
            Number = std::to_string(index);
        }
        // The list is of a kind the operand takes: one it does not take (a
        // coil on an input, read from a file) lists the first it does.
        std::vector<int> taken;
        for (int k : offered_) {
            if (k == defkind::None) break;
            taken.push_back(k);
        }
        // A caller that names no kind gets the first one offered. The next line then replaces a
        // kind the operand does not take, unless there is none to replace it with.
        if (kind == defkind::None) kind = offered_.empty() ? defkind::None : offered_[0];
        if (!taken.empty() && std::find(taken.begin(), taken.end(), kind) == taken.end()) kind = taken.front();
    } else {
        // TypeChanged passes no attribute, so the one of the last call and its row are used again.
        if (!attribute) {
            attribute = savedAttribute_;
            row = savedRow_;
        }
    }
    // A ladder call stores its null attribute too, which keeps a later call without attribute from
    // picking up one that belongs to an earlier dialog.
    if (ladder || attribute) {
        savedAttribute_ = attribute;
        savedRow_ = row;
    }
    if (!ladder && attribute) offered_ = attribute->kinds;

    // Kinds listed from a define table need one.
    const bool ownList = kind == defkind::CodeBlock || kind == defkind::CoilCodeBlock || kind == defkind::Label ||
                         kind == defkind::Routine || kind == defkind::Number;
    DefineLookups* lookups = context_.Lookups();
    int count = 0;
    if (!ownList) {
        DefineTable* table = nullptr;
        std::string prefix;
        const bool found = lookups && lookups->GetDefineTable(kind, 0, table, count, prefix);
        if (!found && !(kind == defkind::None && !LadderMode)) {
            context_.Messages().Show(DefKindName(kind), namemsg::Caption);
            return false;
        }
    }

    // The type list.
    ChosenKind = kind;
    const std::string kindName = DefKindName(kind);
    if (ladder) {
        LadderMode = true;
        Types.clear();
        for (int k : ListedKinds()) Types.push_back(DefKindName(k));
    } else {
        LadderMode = false;
        // Kinds are added only if the grid row really shows this attribute, and a name already
        // listed is not added again. Unlike in ladder mode, the list is not emptied first.
        if (attribute && EqualNoCase(attribute->name, context_.GridText(0, row))) {
            for (int k : ListedKinds())
                if (std::find(Types.begin(), Types.end(), DefKindName(k)) == Types.end()) Types.push_back(DefKindName(k));
        }
    }
    auto at = std::find(Types.begin(), Types.end(), kindName);
    TypeIndex = at == Types.end() ? -1 : static_cast<int>(at - Types.begin());

    if (kind == defkind::Number) {
        ListVisible = SortBoxVisible = FilterBoxVisible = AlertVisible = false;
        NumberVisible = true;
        // Row -1 comes from a type change in ladder mode and leaves the number as it was. For an
        // attribute the text of the grid counts and not the index, with "NONE" read as 0.
        if (row >= 0) {
            Number = std::to_string(index);
            if (!ladder) {
                Number = context_.GridText(1, row);
                if (EqualNoCase(Number, "NONE")) Number = "0";
            }
        }
        NumberTop = TypesBottom + 14;
        ButtonsTop = NumberTop + NumberHeight + 15;
        Height = 138;
        OkEnabled = true;
        return true;
    }
    if (kind == defkind::None && !ladder) {
        ListVisible = NumberVisible = AlertVisible = false;
        ButtonsTop = NumberTop + NumberHeight + 7;
        Height = 200;
        OkEnabled = true;
        return true;
    }
    // Must run before the fill, since Alert may hide the list again and switch Ok off.
    ShowList();

    // The name the grid shows now, which the define lists preselect.
    const std::string current = index != -1 && row != -1 ? context_.GridText(1, row) : std::string();
    switch (kind) {
        case defkind::Routine: return FillRoutines();
        case defkind::Label: return FillLabels(index);
        case defkind::CodeBlock:
        case defkind::CoilCodeBlock: return FillCodeBlocks(kind, index);
        case defkind::Constant: return FillConstants(index, current);
        default: return FillDefines(kind, index, current);
    }
}

void LadderNameModel::ShowList() {
    // The layout is set only when the list comes back from being hidden, so a list that stays
    // visible keeps the positions FormShow may have given it. Ok is switched on in both cases,
    // because an earlier fill may have switched it off.
    if (!ListVisible) {
        ListVisible = true;
        NumberVisible = false;
        ButtonsTop = ListTop + ListHeight + 7;
        Height = 473;
    }
    OkEnabled = true;
}

void LadderNameModel::StartList(std::vector<Column> columns) {
    Columns = std::move(columns);
    // Row 0 holds the column titles. Entries therefore start at row 1, and a RowCount of 1 means
    // that the list is empty. filled_ has no title row.
    Rows.assign(1, Row{});
    for (int c = 0; c < ColumnCount(); ++c) Rows[0].text[c] = Columns[size_t(c)].title;
    filled_.clear();
}

void LadderNameModel::AddRow(Row row) {
    Rows.push_back(row);
    filled_.push_back(std::move(row));
}

void LadderNameModel::FinishList(int sel) {
    Current = sel;
    TakeResults(sel);
}

bool LadderNameModel::Alert(const std::string& text) {
    AlertText = text;
    AlertVisible = true;
    SortBoxVisible = FilterBoxVisible = ListVisible = false;
    AlertTop = TypesBottom + 15;
    // Centres the text: a width of 400 and an alert of 120 give 200 - 60 = 140.
    AlertLeft = Width / 2 - AlertWidth / 2;
    ButtonsTop = AlertTop + AlertHeight + 15;
    Height = 138;
    // Nothing is listed, so Ok would name nothing; another kind of the type
    // list may still be chosen.
    OkEnabled = false;
    return false;
}

bool LadderNameModel::FillRoutines() {
    Caption = "Routine";
    StartList({Column{"Name", 170}});
    const std::vector<std::string> names = context_.LadderNames();
    const std::string active = context_.ActiveDiagramName();
    std::string held;
    LControl* cell = CellProperties ? CellProperties->Control : nullptr;
    if (LadderMode && cell && cell->Type == ctl::Call) held = static_cast<FCallLCtrl*>(cell)->Id;
    // 0 is the title row and so can mean "not found". The first entry is selected in that case.
    int sel = 0;
    // The first diagram is the main one: it is never called.
    for (size_t i = 1; i < names.size(); ++i) {
        // The open diagram is left out, so it cannot be chosen as the target of its own call.
        if (names[i] == active) continue;
        Row row;
        row.text[0] = names[i];
        AddRow(row);
        if (sel == 0 && names[i] == held) sel = RowCount() - 1;
    }
    if (RowCount() == 1) {
        context_.Messages().Show(namemsg::NoRoutine, namemsg::RoutineCaption);
        return false;
    }
    FinishList(sel == 0 ? 1 : sel);
    return true;
}

bool LadderNameModel::FillLabels(int index) {
    Caption = "Labels";
    StartList({Column{"Line"}, Column{"Name"}});
    int sel = 0;
    if (const LadderEditor* diagram = context_.ActiveDiagram()) {
        for (int i = 0; i < diagram->LineCount(); ++i) {
            const LadderLine* line = diagram->GetLine(i);
            if (!line->IsLabelLine()) continue;
            // The cast relies on the test above: only on a label line is the cell at row 0, column
            // 1 taken as a label.
            const auto* label = static_cast<const FLabelLCtrl*>(line->Rows[0][1]);
            const std::string name = diagram->GetLabelName(label->Ref.index);
            if (name.empty() || name == "?") continue;
            Row row;
            // Lines are counted from 1 for the user, so index 4 is shown as "5".
            row.text[0] = std::to_string(i + 1);
            row.text[1] = name;
            AddRow(row);
            // The match is made on the label's own index, which need not equal its row, because
            // unnamed labels are skipped.
            if (sel == 0 && label->Ref.index == index) sel = RowCount() - 1;
        }
    }
    if (RowCount() == 1) {
        context_.Messages().Show(namemsg::NoLabel, namemsg::LabelCaption);
        return false;
    }
    FinishList(sel == 0 ? 1 : sel);
    return true;
}

bool LadderNameModel::FillCodeBlocks(int kind, int index) {
    Caption = "Code Blocks";
    StartList({Column{"Name", 150}, Column{"Description", 650}});
    if (const CodeBlockTable* table = context_.CodeBlocks()) {
        for (int i = 0; i < table->Count(); ++i) {
            const BLOCK_CMD& cmd = table->entries[size_t(i)];
            if (!cmd.visible || cmd.type != kind) continue;
            Row row;
            row.text[0] = cmd.name;
            row.text[1] = DescriptionText(cmd);
            // Hidden commands and those of the other kind are skipped, so a row number does not
            // lead back to the table. The position in the table is kept with the row for that
            // reason.
            row.object[0] = i;
            AddRow(row);
        }
    }
    // The list is as wide as its two columns together, 150 + 650.
    ListWidth = 800;
    Width = 835;
    SortBoxWidth = 800;
    OkLeft = 280;
    CancelLeft = 500;
    NameEnabled = false;
    if (RowCount() == 1) {
        // No command of this kind: nothing to choose, so nothing to accept.
        OkEnabled = false;
        FinishList(0);
        return true;
    }
    FinishList(Clamp(index, 1, RowCount() - 1));
    return true;
}

bool LadderNameModel::FillConstants(int index, const std::string& current) {
    Caption = "Define Constants";
    StartList({Column{"Name"}, Column{"Value"}});
    DefineLookups* lookups = context_.Lookups();
    DefineTable* table = nullptr;
    int count = 0;
    std::string prefix;
    if (lookups) lookups->GetDefineTable(defkind::Constant, 0, table, count, prefix);
    int sel = 0;
    // Table entries are counted from 1. Without lookups count stays 0, so the loop body does not
    // use the null pointer.
    for (int i = 1; i <= count; ++i) {
        const std::string name = lookups->GetOperandName(defkind::Constant, i, false);
        const std::string value = lookups->GetConstantValueText(defkind::Constant, i);
        if (name.empty() || name == "?" || value.empty() || value == "?") continue;
        Row row;
        row.text[0] = name;
        row.text[1] = value;
        row.object[0] = i;
        AddRow(row);
        if (sel == 0 && i == index) sel = RowCount() - 1;
    }
    // A match by name overrides the one by index, ignoring case. If several rows match, the last
    // one is kept.
    for (int r = 1; r < RowCount() && !current.empty(); ++r)
        if (EqualNoCase(Rows[size_t(r)].text[0], current)) sel = r;
    if (RowCount() == 1) return Alert(namemsg::NoConstant);
    FinishList(sel == 0 ? 1 : sel);
    return true;
}

bool LadderNameModel::FillDefines(int kind, int index, const std::string& current) {
    Caption = std::string("Define ") + DefKindName(kind);
    StartList({Column{"Id Ladder"}, Column{"Name", 275}});
    CompactLayout = false;
    DefineLookups* lookups = context_.Lookups();
    DefineTable* table = nullptr;
    int count = 0;
    std::string prefix;
    if (lookups) lookups->GetDefineTable(kind, 0, table, count, prefix);
    int sel = 0;
    for (int i = 1; table && i <= count; ++i) {
        const std::string name = DefineLookups::GetDefineEntryName(*table, i);
        if (name.empty()) continue;
        Row row;
        row.text[0] = lookups->GetOperandAddressText(kind, i);
        row.text[1] = name;
        AddRow(row);
        // The name shown in the grid decides first, and the last match is kept. Without a match
        // the index is used as a row number and held within the list.
        if (!current.empty() && EqualNoCase(name, current)) sel = RowCount() - 1;
    }
    if (RowCount() == 1) return Alert(std::string("None ") + DefKindName(kind) + " Defined!!");
    FinishList(sel == 0 ? Clamp(index, 1, RowCount() - 1) : sel);
    return true;
}

// ChosenIndex is the row number unless the first column holds a colon, when the number behind it
// is taken: "X:12" in row 3 gives 12. On the title row or outside the list the texts are cleared,
// but ChosenIndex still takes the row it was given.
void LadderNameModel::TakeResults(int row) {
    ChosenIndex = row;
    const bool two = ColumnCount() > 1;
    if (row <= 0 || row >= RowCount()) {
        ChosenCol0Text.clear();
        ChosenCol0Object = 0;
        if (two) {
            ChosenCol1Text.clear();
            ChosenCol1Object = 0;
        }
        return;
    }
    const Row& r = Rows[size_t(row)];
    const size_t colon = r.text[0].find(':');
    if (colon != std::string::npos) ChosenIndex = TextToInt(std::string_view(r.text[0]).substr(colon + 1));
    ChosenCol0Text = r.text[0];
    ChosenCol0Object = r.object[0];
    // A list with one column leaves the second pair of results as it was, so a caller should read
    // it only for lists with two.
    if (two) {
        ChosenCol1Text = r.text[1];
        ChosenCol1Object = r.object[1];
    }
}

void LadderNameModel::FormShow() {
    // With more than one kind to choose from, the type list gets the focus and the short form is
    // not applied.
    if (Types.size() > 1) {
        TypesEnabled = true;
        TypesFocused = true;
        return;
    }
    TypesEnabled = false;
    TypesFocused = false;
    // The short form drops the sort and filter boxes over the list; a dialog
    // that shows no list keeps its buttons where the fill put them.
    if (CompactLayout && ListVisible) {
        SortBoxVisible = FilterBoxVisible = false;
        ListTop = 35;
        ButtonsTop = 352;
        // Cleared so that the height is reduced once only: 473 becomes 424, and showing the form
        // again does not take off another 49.
        CompactLayout = false;
        Height -= 49;
    }
}

void LadderNameModel::SelectRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    Current = row;
    TakeResults(row);
}

// Reads the row again, because sorting or filtering may have put another entry at the current
// position since it was selected.
void LadderNameModel::Accept() { TakeResults(Current); }

void LadderNameModel::TypeChanged(int item) {
    // A routine list is bound to its kind, so a change of type is ignored while it is shown.
    if (ChosenKind == defkind::Routine) return;
    if (item < 0 || item >= static_cast<int>(Types.size())) return;
    TypeIndex = item;
    // The type list holds names only, so the kind is found again by comparing names. The loop runs
    // over its own copy of the kinds, which lets FillGrid rewrite offered_ during the call.
    for (int kind : ListedKinds()) {
        if (Types[size_t(item)] != DefKindName(kind)) continue;
        // The filter belongs to the list that is being replaced, so it is dropped before the new
        // fill.
        filled_.clear();
        FilterText.clear();
        if (LadderMode)
            FillGrid(kind, 1, true, nullptr, -1);
        else
            FillGrid(kind, 1, false, nullptr, 0);
        return;
    }
}

// The key must already be in capitals, since only the names are converted here. It matches at the
// start of a name: "MO" keeps "Motor 1" and drops "Old motor". An empty key brings back every row
// in the order of the fill.
void LadderNameModel::ShowFilled(const std::string& key) {
    const int column = NameColumn();
    Rows.resize(1);
    for (const Row& row : filled_)
        if (key.empty() || UpperCase1252(row.text[column]).compare(0, key.size(), key) == 0) Rows.push_back(row);
    // Keeps the selection inside the shorter list. If nothing matches it becomes 0, the title row,
    // and Accept then yields cleared texts.
    if (Current >= RowCount()) Current = RowCount() - 1;
}

// Found by title, because the name stands first in some lists and second in others. A list without
// that title uses its first column.
int LadderNameModel::NameColumn() const {
    for (int c = 0; c < ColumnCount(); ++c)
        if (Columns[size_t(c)].title == "Name") return c;
    return 0;
}

void LadderNameModel::SortById() {
    ShowFilled("");
    NameEnabled = true;
    IdEnabled = false;
}

void LadderNameModel::SortByName() {
    const int column = NameColumn();
    // An exchange sort by byte order that leaves equal names and empty names
    // where they are, as the grid's own sort does.
    const int n = RowCount();
    for (int pass = 1; pass < n; ++pass) {
        bool swapped = false;
        for (int r = 1; r + 1 < n; ++r) {
            const std::string& upper = Rows[size_t(r)].text[column];
            const std::string& lower = Rows[size_t(r + 1)].text[column];
            // An empty name is never exchanged, so it also parts the rows around it: C, A, empty,
            // B becomes A, C, empty, B.
            if (upper.empty() || lower.empty() || upper.compare(lower) <= 0) continue;
            std::swap(Rows[size_t(r)], Rows[size_t(r + 1)]);
            swapped = true;
        }
        if (!swapped) break;
    }
    NameEnabled = false;
    IdEnabled = true;
}

// Starts from the filled rows each time, so deleting a character brings rows back. An earlier
// order by name is lost by this, and sorting by name is offered again only when the filter is
// empty.
void LadderNameModel::FilterChanged(const std::string& text) {
    FilterText = text;
    NameEnabled = text.empty();
    IdEnabled = false;
    ShowFilled(UpperCase1252(text));
}

// Drops only the copy used for sorting and filtering. The Chosen fields stay, so the result can
// still be read after closing.
void LadderNameModel::Close() { filled_.clear(); }

}  // namespace qelmo

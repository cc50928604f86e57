/*
 * Keeps the grid of one define table in two copies: rows_, the rows in view, and master_, where
 * entry i sits at index i. Edits go into rows_ through SetCell; the sorts, the filter and Save
 * begin with WriteBack, which carries them to master_ by the number in column 0. The view is then
 * rebuilt from there. Save checks master_, so rows hidden by a filter are checked too. StoreInto
 * comes last and turns the master rows into entry texts without checking them again.
 */
#include "qelmo/project/defineeditor.h"

#include <algorithm>
#include <unordered_map>

#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// Name and description stand at the same place in both layouts. Column 1 is the value for
// constants but the fixed address cell in the other layout, so kValueColumn applies to constants
// alone.
constexpr int kNameColumn = 2;
constexpr int kDescriptionColumn = 3;
constexpr int kValueColumn = 1;

// The number after the columns counts the fixed cells at the left: with 1 the value of a constant
// can be edited, with 2 both the number and the address are closed to SetCell.
const DefineLayout kConstantsLayout{{{{"Id Ladder", 50}, {"Value", 45}, {"Name", 250}, {"Description", 0}}}, 1, true};
const DefineLayout kTableLayout{{{{"Address", 45}, {"Id Ladder", 50}, {"Name", 250}, {"Description", 0}}}, 2, false};

// The cast keeps bytes above 127 out: as a signed char they would be negative and pass for blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Blanks and control characters cut from both ends.
std::string TrimControls(std::string_view text) {
    size_t from = 0, to = text.size();
    while (from < to && IsBlankOrControl(text[from])) ++from;
    while (to > from && IsBlankOrControl(text[to - 1])) --to;
    return std::string(text.substr(from, to - from));
}

bool AllBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlankOrControl); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name the compiler declares: a letter or "_", then letters, digits, "_".
bool IsSymbolName(std::string_view name) {
    if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

bool HoldsControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

// A whole positive decimal number, 0 when the text is none.
int WholeNumber(std::string_view text) {
    // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow.
    if (text.empty() || text.size() > 9) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

const DefineLayout& DefineLayoutFor(int kind) { return kind == defkind::Constant ? kConstantsLayout : kTableLayout; }

int DefineLastColumnWidth(const DefineLayout& layout, int gridWidth) {
    // In both layouts the first three columns take 345 together, so a grid 700 wide leaves 700 -
    // 30 - 345 = 325. The result is not clamped: below 375 it is negative.
    int width = gridWidth - 30;
    for (size_t c = 0; c + 1 < layout.columns.size(); ++c) width -= layout.columns[c].width;
    return width;
}

// The table and the lookups are read here and not kept; edits reach a table again through
// StoreInto. Row i is pushed for entry i, free positions included, which gives master_ the index
// rule the other methods rely on.
DefineEditorModel::DefineEditorModel(int kind, const DefineTable& table, const DefineLookups& lookups)
    : kind_(kind), layout_(DefineLayoutFor(kind)) {
    DefineRow header;
    for (size_t c = 0; c < header.size(); ++c) header[c] = layout_.columns[c].header;
    rows_.push_back(header);
    for (int i = 1; i <= table.Length(); ++i) {
        const std::string address = lookups.GetOperandAddressText(kind, i);
        const std::string name = DefineLookups::GetDefineEntryName(table, i);
        const std::string comment = DefineLookups::GetDefineComment(table, i);
        if (layout_.constants)
            rows_.push_back({address, DefineLookups::GetDefineTag(table, i), name, comment});
        else
            rows_.push_back({std::to_string(i), address, name, comment});
    }
    // `FormActivate`: the master copy holds the whole table in number order.
    master_ = rows_;
}

std::string DefineEditorModel::Caption() const { return std::string("Define ") + DefKindName(kind_); }

// For constants the number follows the colon: "$K:12" gives 12, and an id without a colon becomes
// an empty text and so 0. A number beyond EntryCount also gives 0, so a result above 0 is a valid
// index into master_.
int DefineEditorModel::EntryOf(const DefineRow& row) const {
    std::string_view id = row[0];
    if (layout_.constants) {
        const size_t colon = id.find(':');
        id = colon == std::string_view::npos ? std::string_view() : id.substr(colon + 1);
    }
    const int entry = WholeNumber(id);
    return entry <= EntryCount() ? entry : 0;
}

int DefineEditorModel::RowOfEntry(int entry) const {
    for (size_t r = 1; r < rows_.size(); ++r)
        if (EntryOf(rows_[r]) == entry) return int(r);
    return -1;
}

void DefineEditorModel::SetCell(int row, int column, const std::string& text) {
    // The fixed cells must stay as built, because EntryOf reads column 0 to find the master row an
    // edit belongs to. The new text lives in rows_ alone until WriteBack.
    if (row < 1 || row >= int(rows_.size()) || column < layout_.fixedColumns || column > 3) return;
    rows_[size_t(row)][size_t(column)] = text;
}

// Rows are matched by their id, not by their place, so this works for a sorted or filtered view as
// well. Entry 0 is skipped, which keeps the header in master_[0] intact.
void DefineEditorModel::WriteBack() {
    for (size_t r = 1; r < rows_.size(); ++r)
        if (const int entry = EntryOf(rows_[r])) master_[size_t(entry)] = rows_[r];
}

// Drops everything below the header, so edits not yet written back are lost: call WriteBack first.
// The numbers must lie in 1 to EntryCount, as they index master_ unchecked.
void DefineEditorModel::Show(const std::vector<int>& entries) {
    rows_.resize(1);
    for (int entry : entries) rows_.push_back(master_[size_t(entry)]);
}

std::vector<int> DefineEditorModel::NamedEntries() const {
    std::vector<int> named;
    for (int i = 1; i <= EntryCount(); ++i)
        if (!master_[size_t(i)][kNameColumn].empty()) named.push_back(i);
    return named;
}

std::vector<int> DefineEditorModel::UnnamedEntries() const {
    std::vector<int> unnamed;
    for (int i = 1; i <= EntryCount(); ++i)
        if (master_[size_t(i)][kNameColumn].empty()) unnamed.push_back(i);
    return unnamed;
}

void DefineEditorModel::SortByName() {
    WriteBack();
    // With 1 "PUMP", 2 free and 3 "FAN" the order becomes 3, 1, 2. Equal names keep their number
    // order, since the list starts out in it and the sort is stable.
    std::vector<int> order = NamedEntries();
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return CompareBytes(master_[size_t(a)][kNameColumn], master_[size_t(b)][kNameColumn]) < 0;
    });
    const std::vector<int> unnamed = UnnamedEntries();
    order.insert(order.end(), unnamed.begin(), unnamed.end());
    Show(order);
    sortedByName_ = true;
}

void DefineEditorModel::SortById() {
    WriteBack();
    std::vector<int> order;
    for (int i = 1; i <= EntryCount(); ++i) order.push_back(i);
    Show(order);
    sortedByName_ = false;
}

void DefineEditorModel::SetFilter(const std::string& filter) {
    WriteBack();
    filter_ = filter;
    sortedByName_ = false;
    if (filter_.empty()) {
        SortById();
        return;
    }
    // Filter "mo" becomes "MO" and keeps "Motor" but not "M": compare stops at the end of a
    // shorter name and finds it unequal.
    const std::string prefix = UpperCase1252(filter_);
    std::vector<int> order;
    for (int i : NamedEntries())
        if (UpperCase1252(master_[size_t(i)][kNameColumn]).compare(0, prefix.size(), prefix) == 0) order.push_back(i);
    const std::vector<int> unnamed = UnnamedEntries();
    order.insert(order.end(), unnamed.begin(), unnamed.end());
    Show(order);
}

// Reads master_, so WriteBack must have run. The first problem found ends the check, the name
// before the value; the description is not checked. A blank name is allowed.
std::optional<DefineProblem> DefineEditorModel::Check(int entry) const {
    const DefineRow& row = master_[size_t(entry)];
    const std::string where = layout_.constants ? row[0] : row[1];
    // Checked in the form EntryText stores: constants are trimmed, the other tables keep the name
    // as typed. A tab at the end is therefore dropped for a constant but refused further down for
    // the others.
    const std::string name = layout_.constants ? TrimControls(row[kNameColumn]) : row[kNameColumn];
    if (!AllBlank(name)) {
        if (name.find(',') != std::string::npos)
            return DefineProblem{"The name \"" + name + "\" of " + where +
                                     " holds a comma.\nIn the project file a comma ends the name: the rest would be "
                                     "read as the description.",
                                 entry, kNameColumn};
        if (name[0] == '[')
            return DefineProblem{"The name \"" + name + "\" of " + where +
                                     " begins with \"[\".\nIn the project file a leading \"[...]\" is a tag: it would "
                                     "be dropped from the name.",
                                 entry, kNameColumn};
        if (HoldsControl(name))
            return DefineProblem{"The name of " + where +
                                     " holds a control character (a tab or a line break), which the project file "
                                     "cannot keep.",
                                 entry, kNameColumn};
        if (!IsSymbolName(TrimControls(name)))
            return DefineProblem{"The name \"" + TrimControls(name) + "\" of " + where +
                                     " is not a name the compiler takes.\nA name begins with a letter or \"_\" and "
                                     "holds only the letters A to Z, digits and \"_\" (no blanks, no accents).",
                                 entry, kNameColumn};
        // The compiler reads such a word as the language's own, and the
        // declaration made of the table fails at a line of the build file.
        if (isLanguageWord_ && isLanguageWord_(TrimControls(name)))
            return DefineProblem{"The name \"" + TrimControls(name) + "\" of " + where +
                                     " is a word of the QV language.\nThe compiler does not take a reserved word or "
                                     "the name of a built-in function as a name: choose another.",
                                 entry, kNameColumn};
    }
    if (layout_.constants) {
        const std::string value = TrimControls(row[kValueColumn]);
        if (value.find(']') != std::string::npos)
            return DefineProblem{"The value \"" + value + "\" of " + where +
                                     " holds \"]\".\nIn the project file \"]\" ends the value: the rest would be "
                                     "read as the name.",
                                 entry, kValueColumn};
        // DefineEntryName cuts at the first comma before it looks for the tag, so "[10,5]MAX"
        // would give the name "[10".
        if (value.find(',') != std::string::npos)
            return DefineProblem{"The value \"" + value + "\" of " + where +
                                     " holds a comma.\nIn the project file a comma ends the name: the value would "
                                     "be cut there.",
                                 entry, kValueColumn};
        if (HoldsControl(value))
            return DefineProblem{"The value of " + where +
                                     " holds a control character (a tab or a line break), which the project file "
                                     "cannot keep.",
                                 entry, kValueColumn};
    }
    return std::nullopt;
}

std::optional<DefineProblem> DefineEditorModel::CheckDuplicates() const {
    // The compiler upper-cases names: MOTOR and motor are one symbol.
    std::unordered_map<std::string, std::string> seen;
    for (const OtherName& other : otherNames_)
        if (!other.name.empty()) seen.emplace(UpperCase1252(other.name), other.where);
    for (int i = 1; i <= EntryCount(); ++i) {
        const DefineRow& row = master_[size_t(i)];
        const std::string name = TrimControls(row[kNameColumn]);
        if (name.empty()) continue;
        const std::string where = layout_.constants ? row[0] : row[1];
        // emplace leaves an earlier holder in place, and at then points to it: "Motor" in $K:2 and
        // "MOTOR" in $K:5 give a problem at entry 5 that names $K:2.
        const auto [at, fresh] = seen.emplace(UpperCase1252(name), where);
        if (!fresh)
            return DefineProblem{"The name \"" + name + "\" of " + where + " is the name of " + at->second +
                                     " already.\nThe compiler takes names without regard to case: each must be "
                                     "another.",
                                 i, kNameColumn};
    }
    return std::nullopt;
}

std::optional<DefineProblem> DefineEditorModel::Save() {
    WriteBack();
    for (int i = 1; i <= EntryCount(); ++i)
        if (auto problem = Check(i)) return problem;
    if (auto problem = CheckDuplicates()) return problem;
    // Reached when no check failed. Until here a problem leaves rows_, the filter and the sort
    // alone, though the edits are already in master_.
    rows_ = master_;
    filter_.clear();
    sortedByName_ = false;
    return std::nullopt;
}

std::optional<DefineEntry> DefineEditorModel::EntryText(int entry) const {
    const DefineRow& row = master_[size_t(entry)];
    if (layout_.constants) {
        // Free only when all three cells are empty as typed; a row of blanks
        // is the entry "[]".
        if (row[kValueColumn].empty() && row[kNameColumn].empty() && row[kDescriptionColumn].empty())
            return std::nullopt;
        return MakeDefineEntry(TrimControls(row[kValueColumn]), TrimControls(row[kNameColumn]),
                               TrimControls(row[kDescriptionColumn]), true);
    }
    // Names and descriptions as typed; a name of blanks alone is no name.
    const std::string name = AllBlank(row[kNameColumn]) ? std::string() : row[kNameColumn];
    const std::string& description = row[kDescriptionColumn];
    if (name.empty() && AllBlank(description)) return std::nullopt;
    return MakeDefineEntry({}, name, description, false);
}

void DefineEditorModel::StoreInto(DefineTable& table) const {
    // Cleared first, so positions past the last row of the model end up free. Row i goes to slot i
    // - 1, and the two bounds keep the loop inside both lists. The table's lastNamed and maxUsed
    // are left as they were.
    for (auto& slot : table.entries) slot.reset();
    for (int i = 1; i <= EntryCount() && i <= table.Length(); ++i) table.entries[size_t(i - 1)] = EntryText(i);
}

}  // namespace qelmo

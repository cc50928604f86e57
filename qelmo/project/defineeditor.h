// The define table editor without its widgets: the grid of one define table
// as rows of four cells, the master copy of every row beside it (so that
// sorting and filtering never lose a row or an edit), the two sorts, the
// name filter, and Save, which checks the rows and turns them back into the
// table's entries. `TDefineForm` shows the rows and passes the user's
// actions here.
//
// Row 0 is the header; row i of the master copy holds entry i. Column 0
// identifies a row: "$K:i" in the constants layout, the decimal i in the
// other one.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qelmo/project/defines.h"
#include "qelmo/project/operandnames.h"

namespace qelmo {

using DefineRow = std::array<std::string, 4>;

// One column of a layout; a width of 0 takes what is left of the grid.
struct DefineColumn {
    const char* header;
    int width;
};

// The two layouts of the grid: the constants with their value, and the other
// six tables with their address.
struct DefineLayout {
    std::array<DefineColumn, 4> columns;
    int fixedColumns;
    bool constants;  // the value column, trimmed cells, no sorting or filtering
};
const DefineLayout& DefineLayoutFor(int kind);
// The width of the last column in a grid `gridWidth` wide.
int DefineLastColumnWidth(const DefineLayout& layout, int gridWidth);

// Why the rows cannot be stored: the text to show and the row (its entry
// number) and column of the first offending cell.
struct DefineProblem {
    std::string text;
    int entry = 0;
    int column = 0;
};

class DefineEditorModel {
public:
    // The grid as `OpenDefineTable` fills it from the table of `kind` (a
    // define kind), and the master copy made of it.
    DefineEditorModel(int kind, const DefineTable& table, const DefineLookups& lookups);

    int Kind() const { return kind_; }
    const DefineLayout& Layout() const { return layout_; }
    // "Define " and the kind's display name.
    std::string Caption() const;
    int EntryCount() const { return int(master_.size()) - 1; }

    // The rows the grid shows, the header first.
    const std::vector<DefineRow>& Rows() const { return rows_; }
    // The row that shows entry `entry`; -1 when the view leaves it out.
    int RowOfEntry(int entry) const;
    // An edit of a cell the grid shows (a fixed cell or a row out of range
    // is left alone).
    void SetCell(int row, int column, const std::string& text);

    // `but_NameClick`: the named rows sorted by name (byte order, stable),
    // then the rows without a name in number order.
    void SortByName();
    // `but_IdClick`: every row at its own place in number order.
    void SortById();
    // `Edit_FilterChange`: with a text, the rows whose name begins with it
    // (both upper-cased), then the rows without a name; empty: every row.
    void SetFilter(const std::string& filter);
    const std::string& Filter() const { return filter_; }

    // Which controls are enabled: the name sort exactly while the rows are in
    // number order and no filter is set; both sorts off while filtering; for
    // the constants both sorts and the filter stay off.
    bool NameSortEnabled() const { return !layout_.constants && !sortedByName_ && filter_.empty(); }
    bool IdSortEnabled() const { return !layout_.constants && sortedByName_ && filter_.empty(); }
    bool FilterEnabled() const { return !layout_.constants; }

    // The names of the project's other define tables, each with the address
    // text of its entry: the compiler takes every define name as one symbol,
    // so none of them may be given again here.
    struct OtherName {
        std::string name;
        std::string where;  // "$O:3"
    };
    void SetOtherNames(std::vector<OtherName> names) { otherNames_ = std::move(names); }
    // The words of the QV language (its reserved words and built-in
    // functions), which the compiler never takes as a name: true for such a
    // word in any case.
    void SetLanguageWords(std::function<bool(std::string_view)> isWord) { isLanguageWord_ = std::move(isWord); }

    // `btnCloseClick`: every edit written back and the grid shown whole in
    // number order again; then the rows are checked. A problem leaves the
    // view as it was and is returned; nothing is stored. A name must be one
    // the compiler takes: a letter or "_" first, then letters, digits and
    // "_", no word of the language, and no other name of the project the
    // same without regard to case.
    std::optional<DefineProblem> Save();
    // The rows as entries: the table's entries replaced (free where a row is
    // empty). Call after a `Save` without a problem.
    void StoreInto(DefineTable& table) const;

private:
    // The number of the entry a row shows; 0 when it names none.
    int EntryOf(const DefineRow& row) const;
    // The write-back step: the cells of every row shown into the master copy.
    void WriteBack();
    // The grid rebuilt from the master copy with the entries of `entries`.
    void Show(const std::vector<int>& entries);
    std::vector<int> NamedEntries() const;
    std::vector<int> UnnamedEntries() const;
    std::optional<DefineProblem> Check(int entry) const;
    // The name of an entry that another entry or table already has.
    std::optional<DefineProblem> CheckDuplicates() const;
    // The entry text of master row `entry`; nullopt leaves the position free.
    std::optional<DefineEntry> EntryText(int entry) const;

    int kind_;
    const DefineLayout& layout_;
    std::vector<DefineRow> rows_;
    std::vector<DefineRow> master_;
    std::string filter_;
    bool sortedByName_ = false;
    std::vector<OtherName> otherNames_;
    std::function<bool(std::string_view)> isLanguageWord_;
};

}  // namespace qelmo

// The cell naming dialog (`TLadderName`) without its widgets: what it lists
// for each kind of operand, which row it preselects, what it gives back, and
// its type list, sort, filter and layout. The form in forms/laddernameform
// shows this model and turns clicks into its calls.
//
// Two uses: the ladder use names the operand of a ladder cell or one
// argument of a code-block cell from a row of the ladder property grid; the
// screen use names the source of a screen field's property from a row of the
// screen property grid. The dialog changes nothing outside itself; the
// callers (ladderpickers.h and the shell) write the choice.
#pragma once

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/ladderprops.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/operandnames.h"

#include <string>
#include <vector>

namespace qelmo {

// What the dialog reads of the IDE around it.
class LadderNameContext {
public:
    virtual ~LadderNameContext() = default;
    virtual MessageBoxService& Messages() = 0;
    // The project's define tables and operand names; null without a project.
    virtual DefineLookups* Lookups() = 0;
    virtual const CodeBlockTable* CodeBlocks() = 0;
    // The project's ladder diagram names (no folder, no extension), in project order.
    virtual std::vector<std::string> LadderNames() = 0;
    // The diagram of the active Ladder page, null without one, and its name
    // (the page caption without extension).
    virtual const LadderEditor* ActiveDiagram() = 0;
    virtual std::string ActiveDiagramName() = 0;
    // Column `col` of row `row` of the property grid the dialog serves (the
    // ladder grid in ladder use, the screen grid in screen use); "" outside it.
    virtual std::string GridText(int col, int row) = 0;
};

// A screen field's property as the dialog reads it (`CMD_ATTRIB`): its name
// and its value kinds, in order.
struct NamedAttribute {
    std::string name;
    std::vector<int> kinds;
};

// Texts of the dialog's boxes and alerts.
namespace namemsg {
inline constexpr const char* Caption = "OPEN Define";
inline constexpr const char* InvalidArgumentOrder = "Invalid argument order";
inline constexpr const char* NoRoutine = "None subroutine to call in this project!";
inline constexpr const char* RoutineCaption = "Routine";
inline constexpr const char* NoLabel = "None label defined!";
inline constexpr const char* LabelCaption = "Labels";
inline constexpr const char* NoConstant = "None Constant Defined!!";
}  // namespace namemsg

class LadderNameModel {
public:
    // One row of the list: the texts of its two columns and the whole number
    // each carries (a constant's entry index, a command's table position).
    struct Row {
        std::string text[2];
        int object[2] = {0, 0};
    };
    struct Column {
        std::string title;
        int width = 64;
    };

    explicit LadderNameModel(LadderNameContext& context);

    // ---- Operations ----
    // Prepares the dialog for one kind; false after a
    // refusal (a box was shown) or an empty list (the alert shows).
    bool FillGrid(int kind, int index, bool ladder, const NamedAttribute* attribute, int row);
    // `TLadderName::FormShow`: the focus and the compact layout.
    void FormShow();
    // `TLadderName::sgDefSelectCell`: highlights a row and takes the results from it.
    void SelectRow(int row);
    // Closing with Ok (the button, Enter or a double click): the results of
    // the highlighted row.
    void Accept();
    // A list is shown and no entry of it is highlighted (a filter left none):
    // Ok then names nothing, and the caller changes nothing.
    bool NothingChosen() const { return ListVisible && (Current < 1 || Current >= RowCount()); }
    // `TLadderName::cbTypesChange`: the type list's entry `item` was chosen.
    void TypeChanged(int item);
    // `TLadderName::but_IdClick` and `TLadderName::but_NameClick`.
    void SortById();
    void SortByName();
    // `TLadderName::Edit_FiltroChange` with the filter box's text.
    void FilterChanged(const std::string& text);
    // The dialog closes: the filter lists go.
    void Close();

    // ---- Set by the caller before the fill ----
    FLadderProperties* CellProperties = nullptr;  // ladder use: the grid's bag
    bool CompactLayout = false;

    // ---- Results ----
    int ChosenKind = defkind::None;
    int ChosenIndex = 0;
    std::string ChosenCol0Text, ChosenCol1Text;
    int ChosenCol0Object = 0, ChosenCol1Object = 0;
    std::string Number;  // `edNumber`: the number of kind 15

    // ---- What the form shows ----
    bool LadderMode = true;
    std::string Caption = "Ladder Name";
    std::vector<std::string> Types;  // `cbTypes`: display names of the offered kinds
    int TypeIndex = -1;              // the selected entry; -1 none
    bool TypesEnabled = true;
    bool TypesFocused = false;
    bool SortBoxVisible = true;    // `GroupBox1`
    bool FilterBoxVisible = true;  // `GroupBox_Filtro`
    bool ListVisible = true;       // `sgDef`
    bool NumberVisible = false;    // `edNumber`
    bool AlertVisible = false;     // `LabelAlert`
    std::string AlertText = "NONE CONSTANT DEFINED!!";
    bool IdEnabled = false;        // `but_Id`
    bool NameEnabled = true;       // `but_Name`
    bool OkEnabled = true;         // `btnClose`
    std::string FilterText;        // `Edit_Filtro`
    std::vector<Column> Columns{Column{}, Column{}};
    std::vector<Row> Rows{Row{}};  // row 0: the header
    int Current = 0;               // the highlighted row
    // Geometry in pixels: the form's outer size and the tops and lefts that
    // the fills change.
    int Width = 410, Height = 473;
    int ListTop = 88, ListWidth = 370, SortBoxWidth = 185;
    int NumberTop = 100, AlertTop = 100, AlertLeft = 8;
    int ButtonsTop = 405, OkLeft = 100, CancelLeft = 211;

    int ColumnCount() const { return static_cast<int>(Columns.size()); }
    int RowCount() const { return static_cast<int>(Rows.size()); }

    // Heights of the controls whose bottoms the layout uses.
    static constexpr int TypesBottom = 5 + 21;
    static constexpr int NumberHeight = 21;
    static constexpr int AlertHeight = 13;
    static constexpr int AlertWidth = 184;
    static constexpr int ListHeight = 307;

private:
    // The offered kinds as the type list takes them: up to the first 19 in
    // ladder use, the first always and then up to the first value of 19 or
    // more in screen use.
    std::vector<int> ListedKinds() const;
    void ShowList();
    bool Alert(const std::string& text);
    void TakeResults(int row);
    void StartList(std::vector<Column> columns);
    void FinishList(int sel);
    void AddRow(Row row);
    bool FillRoutines();
    bool FillLabels(int index);
    bool FillCodeBlocks(int kind, int index);
    bool FillConstants(int index, const std::string& current);
    bool FillDefines(int kind, int index, const std::string& current);
    // The rows as filled, for the sort by address and the filter; the key the
    // filter matches is the name column.
    void ShowFilled(const std::string& key);
    // The column titled "Name": the second of a define table's list, the
    // first of the constants', the code blocks' and the routines'.
    int NameColumn() const;

    LadderNameContext& context_;
    std::vector<int> offered_;
    const NamedAttribute* savedAttribute_ = nullptr;
    int savedRow_ = -1;
    std::vector<Row> filled_;
};

}  // namespace qelmo

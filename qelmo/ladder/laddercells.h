// The ladder cell model: the ten kinds of cell that stand on the grid of a
// ladder line, their connection flags and geometry, the cell pictures that
// carry a cell's place in their names, and `LadderLine`, one rung.
//
// Cells are plain records; the one-byte `Type` selects the behaviour wherever
// it differs by kind (the derived records only add fields). The editor
// (laddereditor.h) owns lines and cells and is the only one that frees a cell
// (`LadderEditor::FreeControl`).
#pragma once

#include "qelmo/project/codeblocks.h"
#include "qelmo/project/defines.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

class LadderEditor;
class FLadderProperties;

// The kind codes of `LControl::Type`.
namespace ctl {
inline constexpr std::uint8_t HLine = 1;     // horizontal wire
inline constexpr std::uint8_t VLine = 2;     // vertical wire passing through a row
inline constexpr std::uint8_t Contact = 3;
inline constexpr std::uint8_t Coil = 4;
inline constexpr std::uint8_t Function = 5;  // code block
inline constexpr std::uint8_t Jump = 6;
inline constexpr std::uint8_t Margin = 7;    // the left rail, entry 0 of every row
inline constexpr std::uint8_t Label = 8;
inline constexpr std::uint8_t Call = 9;
inline constexpr std::uint8_t Return = 10;
inline constexpr bool IsValid(int type) { return type >= HLine && type <= Return; }
}  // namespace ctl

// The bits of `Down` and `Up`.
namespace cflag {
inline constexpr std::int32_t WireDown = 0x08;    // Down: a wire leaves downwards
inline constexpr std::int32_t WireUp = 0x10;      // Up: a wire leaves upwards
inline constexpr std::int32_t CoilColumn = 0x20;  // the cell stands in the coil column
inline constexpr std::int32_t LeftEdge = 0x40;    // the vertical wire sits at the left edge
inline constexpr std::int32_t RightEdge = 0x80;   // the vertical wire sits at the right edge
inline constexpr std::int32_t Edges = LeftEdge | RightEdge;
}  // namespace cflag

// Geometry of the editor's drawing area, in pixels.
namespace cellgeo {
inline constexpr int Width = 96;
inline constexpr int Height = 51;
inline constexpr int LabelWidth = 192;
inline constexpr int MarginWidth = 30;
inline constexpr int MarginHeight = 55;
inline constexpr int LineGap = 4;
}  // namespace cellgeo

inline constexpr int MaxAcceptedKinds = 16;

// The largest rung: its columns (the margin included, as the ladder file's
// "cols=" counts them) and its rows. The reader removes a line beyond them;
// the editor refuses an insert that would take a line beyond them.
inline constexpr int MaxLineColumns = 4096;
inline constexpr int MaxLineRows = 256;

// The values of a coil's `Assign`: 0 normal, 1 inverted, 2 set, 3 reset.
inline constexpr int CoilAssignCount = 4;

// Whether a coil can drive an operand of that kind: the program sets outputs
// and assigns protocol registers and variables, and never drives an input or
// a constant (qvladder refuses them as targets).
inline constexpr bool CoilDrives(int kind) {
    return kind != defkind::DigitalInput && kind != defkind::AnalogInput && kind != defkind::Constant;
}

// The picture that draws one cell (a paint box in the Ladder window). Its name
// carries the cell's place and the picture's use count; the identity is a
// number handed out by its editor, so that names are reproducible.
struct CellPicture {
    std::string Name;
    std::uint32_t Identity = 0;
    int Left = -1;
    int Top = -1;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
    int Tag = 0;
};

// What a picture's name says: "L%dR%dC%dF%d_%X", or "F%d_%X" without place.
struct CellPictureName {
    int line = -1;
    int row = -1;
    int col = -1;
    int useCount = 0;
};
// `ParseCellPictureName`: line after the first "L"; with an "L", row after the
// first "R" and, with an "R", column after the first "C" (-1 without it);
// without "R" row 0 and column -1; without "L" all three -1. Use count after
// the first "F" (0 without).
CellPictureName ParseCellPictureName(std::string_view name);
// `SetCellPicturePosition`: renames for a new place, keeping the use count.
void SetCellPicturePosition(CellPicture& picture, int line, int row, int col);
// `SetCellPictureUseCount`: renames with a new use count, keeping the place
// ("F%d_%X" when all three numbers of the place are negative).
void SetCellPictureUseCount(CellPicture& picture, int count);

// One argument value of a code-block cell: its kind and index (a define
// index; the choice for select and range; the number for kind 15) and the
// kinds the command's argument accepts.
struct BlockArgValue : OperandRef {
    std::array<std::uint8_t, MaxAcceptedKinds> types;
    BlockArgValue() {
        kind = defkind::None;
        index = 0;
        types.fill(defkind::None);
    }
};

// `LControl`: the part every cell has.
struct LControl {
    virtual ~LControl();
    LControl(const LControl&) = delete;
    LControl& operator=(const LControl&) = delete;

    LadderEditor* Owner = nullptr;
    std::string Name;  // the picture's name, copied when the common part is published
    std::uint8_t Type = 0;
    std::uint8_t Configured = 0;
    std::int32_t Down = 0;
    std::int32_t Up = 0;
    std::int32_t Line = 0;
    std::int32_t Row = 0;
    std::int32_t Col = 0;
    std::array<std::uint8_t, MaxAcceptedKinds> AcceptedKinds;
    CellPicture* Picture = nullptr;
    // Used only while the code of the cell's line is generated: none = not
    // visited, empty = visited, text = the pending condition of a branch row.
    std::optional<std::string> Code;

    // Copies the kind-independent fields (Type, Down, Up, place, accepted
    // kinds) and then the kind's own. With `sharePicture` both cells use the
    // source's picture, whose use count rises.
    void CopyFrom(const LControl& source, bool sharePicture);
    // Stores the place and moves and renames the picture. A negative row r
    // stands for row -(r + 1) of the coil column.
    void SetPosition(int line, int rowBase, int row, int col, bool repaint);
    // Publishes the common entries: "", "Type", "Down", "Up".
    void PublishProperties(FLadderProperties& bag);

    bool Is(std::uint8_t type) const { return Type == type; }

protected:
    LControl(LadderEditor* owner, std::uint8_t type);
};

struct FHLineLCtrl : LControl {
    explicit FHLineLCtrl(LadderEditor* owner);
};

struct FVLineLCtrl : LControl {
    explicit FVLineLCtrl(LadderEditor* owner);
};

struct FContactLCtrl : LControl {
    explicit FContactLCtrl(LadderEditor* owner);
    std::string Id;
    OperandRef Ref{defkind::DigitalInput, 1};
    std::uint8_t Negated = 0;
    void PublishProperties(FLadderProperties& bag);
};

struct FCoilLCtrl : LControl {
    explicit FCoilLCtrl(LadderEditor* owner);
    std::string Id;
    OperandRef Ref{defkind::DigitalOutput, 1};
    std::int32_t Assign = 0;  // 0 normal, 1 inverted, 2 set, 3 reset (CoilAssignCount values)
    void PublishProperties(FLadderProperties& bag);
};

struct FFunctionLCtrl : LControl {
    explicit FFunctionLCtrl(LadderEditor* owner);
    std::uint8_t Coil = 0;
    OperandRef Ref{defkind::CodeBlock, -1};  // index: the bound command's key
    std::string Id;                           // the command's name
    std::int32_t BlockNo = -1;                // position in the code-block table
    std::int32_t Pcount = 0;
    std::array<BlockArgValue, MaxBlockArguments> Args;

    // Binds the cell to entry n of the code-block table (nothing for an n
    // outside the table).
    void SetCodeBlock(int n);
    void SetCoil(bool flag);
    bool IsCoil() const { return Coil != 0; }
    // The hint text: the name, a rule of "-" and one line per argument.
    std::string GetHint();
    // The command the cell is bound to; null when unbound or gone.
    const BLOCK_CMD* Command() const;
    void PublishProperties(FLadderProperties& bag);
};

struct FJumpLCtrl : LControl {
    explicit FJumpLCtrl(LadderEditor* owner);
    OperandRef Ref{defkind::Label, -1};
    void PublishProperties(FLadderProperties& bag);
};

struct FMarginCtrl : LControl {
    explicit FMarginCtrl(LadderEditor* owner);
};

struct FLabelLCtrl : LControl {
    explicit FLabelLCtrl(LadderEditor* owner);
    OperandRef Ref{defkind::Label, -1};
    std::string Id;
    void PublishProperties(FLadderProperties& bag);
};

struct FCallLCtrl : LControl {
    explicit FCallLCtrl(LadderEditor* owner);
    OperandRef Ref{defkind::Routine, -1};
    std::string Id;  // the routine (diagram) name
    void PublishProperties(FLadderProperties& bag);
};

struct FReturnLCtrl : LControl {
    explicit FReturnLCtrl(LadderEditor* owner);
};

// A new cell of that kind with its defaults; null for a kind outside 1..10.
LControl* NewControl(int type, LadderEditor* owner);
// `CloneControl`: a cell of the source's kind and owner, filled by CopyFrom.
LControl* CloneControl(const LControl& source, bool sharePicture);

// The operand reference a cell holds, or null for the kinds without one.
OperandRef* CellRef(LControl* cell);
const OperandRef* CellRef(const LControl* cell);
// The "Id" text of a cell, or null for the kinds without one.
std::string* CellId(LControl* cell);

// `GetArgumentChoiceText`: the text of choice `index` of argument p - 1 of a
// code-block cell; "?" when it has none. With `valueOnly` a select option
// gives its value, else its shown text (the value when that is empty).
std::string GetArgumentChoiceText(const LControl* cell, int p, int kind, int index, bool valueOnly);
// `GetLadderEnumText`: edit kind 28 (coil assignment): 0 "normal", 1
// "negated", 2 "set", 3 "reset"; "?" otherwise.
std::string GetLadderEnumText(int editKind, int value);

// `LadderLine`: one rung.
struct LadderLine {
    // The coil column; coil i belongs to row i.
    std::vector<LControl*> Coils;
    // Rows of equal length (the line's width); null marks an empty position;
    // entry 0 of every row is the margin.
    std::vector<std::vector<LControl*>> Rows;
    // Display rows of all lines above.
    std::int32_t RowBase = 0;

    int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
    int RowCount() const { return static_cast<int>(Rows.size()); }
    int CoilCount() const { return static_cast<int>(Coils.size()); }
    // The display rows the line takes: the larger of rows and coils.
    int DisplayRows() const { return RowCount() > CoilCount() ? RowCount() : CoilCount(); }
    // A label line: row 0 has more than one slot and slot 1 holds a label.
    bool IsLabelLine() const;
    // A rung that returns on every scan: a Return in its coil column and no
    // condition before it (nothing but wires in the contact area).
    bool AlwaysReturns() const;
    // The cell at (row, col), null outside the rows.
    LControl* At(int row, int col) const;
    // A row that serves nothing: past its margin only gaps and wires that
    // join no other row.
    bool IsIdleRow(int row) const;
};

}  // namespace qelmo

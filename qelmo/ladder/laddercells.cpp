/*
 * Implements the cells of a ladder diagram: making and copying them, placing their pictures,
 * publishing their fields to a property bag and answering questions about a whole line. A
 * picture's name carries line, row, column and use count; the setters parse it, replace their part
 * and build it again, so a move keeps the use count. The `Type` tag decides the downcasts, so a
 * cell's class and tag must agree. Function cells find their command through the owner's code
 * block table and give neutral results without one.
 */
#include "qelmo/ladder/laddercells.h"

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/ladderprops.h"

#include <cstdio>
#include <iterator>

namespace qelmo {

namespace {

// The integer at `pos`: an optional sign and decimal digits; 0 without digits.
int IntegerAt(std::string_view text, size_t pos) {
    long long value = 0;
    bool negative = false;
    // `PictureName` writes numbers with `%d`, so a negative place comes back through this sign.
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value < 1000000000) value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return static_cast<int>(negative ? -value : value);
}

std::string PictureName(int line, int row, int col, int useCount, std::uint32_t identity) {
    // The longest name has four numbers of 11 characters, four letters, an underscore and eight
    // hex digits: 57 characters and the terminator.
    char buffer[96];
    // The short form is used only when all three places are negative; one known place is enough
    // for the long form. The identity is written in hex, so use count 2 and identity 31 give
    // "F2_1F".
    if (line < 0 && row < 0 && col < 0)
        std::snprintf(buffer, sizeof buffer, "F%d_%X", useCount, identity);
    else
        std::snprintf(buffer, sizeof buffer, "L%dR%dC%dF%d_%X", line, row, col, useCount, identity);
    return buffer;
}

}  // namespace

// Each search takes the first match, so a C or F among the hex digits of the identity does no
// harm: the real letters stand before it. A name without 'L' leaves the place at the defaults of
// `CellPictureName`.
CellPictureName ParseCellPictureName(std::string_view name) {
    CellPictureName out;
    size_t l = name.find('L');
    if (l != std::string_view::npos) {
        out.line = IntegerAt(name, l + 1);
        size_t r = name.find('R');
        if (r != std::string_view::npos) {
            out.row = IntegerAt(name, r + 1);
            size_t c = name.find('C');
            out.col = c != std::string_view::npos ? IntegerAt(name, c + 1) : -1;
        } else {
            // Without a row part the column is not looked for: the row becomes 0 and the column
            // -1.
            out.row = 0;
            out.col = -1;
        }
    }
    size_t f = name.find('F');
    out.useCount = f != std::string_view::npos ? IntegerAt(name, f + 1) : 0;
    return out;
}

void SetCellPicturePosition(CellPicture& picture, int line, int row, int col) {
    CellPictureName now = ParseCellPictureName(picture.Name);
    picture.Name = PictureName(line, row, col, now.useCount, picture.Identity);
}

void SetCellPictureUseCount(CellPicture& picture, int count) {
    CellPictureName now = ParseCellPictureName(picture.Name);
    picture.Name = PictureName(now.line, now.row, now.col, count, picture.Identity);
}

// ---- LControl ----------------------------------------------------------------

LControl::LControl(LadderEditor* owner, std::uint8_t type) : Owner(owner), Type(type) {
    AcceptedKinds.fill(defkind::None);
}

LControl::~LControl() {
    // A cell leaves the diagram through the editor's FreeControl, which
    // releases its picture first.
    if (Picture && Owner) Owner->Host().Messages().Show(laddermsg::FreeControlMissed);
}

// Configured from the start, like the margin and return cells: none of them has an operand to
// choose.
FHLineLCtrl::FHLineLCtrl(LadderEditor* owner) : LControl(owner, ctl::HLine) { Configured = 1; }

FVLineLCtrl::FVLineLCtrl(LadderEditor* owner) : LControl(owner, ctl::VLine) {
    Down = cflag::WireDown;
    Up = cflag::WireUp;
}

FContactLCtrl::FContactLCtrl(LadderEditor* owner) : LControl(owner, ctl::Contact) {
    AcceptedKinds[0] = defkind::DigitalInput;
    AcceptedKinds[1] = defkind::DigitalOutput;
    AcceptedKinds[2] = defkind::Variable;
}

// Unlike a contact, a coil accepts no digital input, because a coil is written and not just read.
FCoilLCtrl::FCoilLCtrl(LadderEditor* owner) : LControl(owner, ctl::Coil) {
    AcceptedKinds[0] = defkind::DigitalOutput;
    AcceptedKinds[1] = defkind::Variable;
}

FFunctionLCtrl::FFunctionLCtrl(LadderEditor* owner) : LControl(owner, ctl::Function) {
    AcceptedKinds[0] = defkind::CodeBlock;
}

FJumpLCtrl::FJumpLCtrl(LadderEditor* owner) : LControl(owner, ctl::Jump) { AcceptedKinds[0] = defkind::Label; }

FMarginCtrl::FMarginCtrl(LadderEditor* owner) : LControl(owner, ctl::Margin) { Configured = 1; }

FLabelLCtrl::FLabelLCtrl(LadderEditor* owner) : LControl(owner, ctl::Label) { AcceptedKinds[0] = defkind::Label; }

FCallLCtrl::FCallLCtrl(LadderEditor* owner) : LControl(owner, ctl::Call) { AcceptedKinds[0] = defkind::Routine; }

FReturnLCtrl::FReturnLCtrl(LadderEditor* owner) : LControl(owner, ctl::Return) { Configured = 1; }

// Ties each type number to its class, which the static casts elsewhere rely on. An unknown type
// gives null, and the caller has to handle that.
LControl* NewControl(int type, LadderEditor* owner) {
    switch (type) {
        case ctl::HLine: return new FHLineLCtrl(owner);
        case ctl::VLine: return new FVLineLCtrl(owner);
        case ctl::Contact: return new FContactLCtrl(owner);
        case ctl::Coil: return new FCoilLCtrl(owner);
        case ctl::Function: return new FFunctionLCtrl(owner);
        case ctl::Jump: return new FJumpLCtrl(owner);
        case ctl::Margin: return new FMarginCtrl(owner);
        case ctl::Label: return new FLabelLCtrl(owner);
        case ctl::Call: return new FCallLCtrl(owner);
        case ctl::Return: return new FReturnLCtrl(owner);
        default: return nullptr;
    }
}

void LControl::CopyFrom(const LControl& source, bool sharePicture) {
    // The kind is the record's own: a cell of another kind takes only the
    // kind-independent fields.
    Down = source.Down;
    Up = source.Up;
    Line = source.Line;
    Row = source.Row;
    Col = source.Col;
    AcceptedKinds = source.AcceptedKinds;
    // Both cells then refer to one picture, whose use count rises by one, so F1 in its name
    // becomes F2. Without sharing, the target's own picture stays as it is.
    if (sharePicture && source.Picture) {
        Picture = source.Picture;
        SetCellPictureUseCount(*Picture, ParseCellPictureName(Picture->Name).useCount + 1);
    }
    // The casts below are valid only for equal types, so a cell of another kind stops here.
    if (Type != source.Type) return;
    switch (Type) {
        case ctl::Contact: {
            auto& to = static_cast<FContactLCtrl&>(*this);
            auto& from = static_cast<const FContactLCtrl&>(source);
            // `Id` is not copied for contacts and coils, because publishing derives it again from
            // `Ref`.
            to.Ref = from.Ref;
            to.Negated = from.Negated;
            break;
        }
        case ctl::Coil: {
            auto& to = static_cast<FCoilLCtrl&>(*this);
            auto& from = static_cast<const FCoilLCtrl&>(source);
            to.Ref = from.Ref;
            to.Assign = from.Assign;
            break;
        }
        case ctl::Jump:
            static_cast<FJumpLCtrl&>(*this).Ref = static_cast<const FJumpLCtrl&>(source).Ref;
            break;
        case ctl::Label: {
            auto& to = static_cast<FLabelLCtrl&>(*this);
            auto& from = static_cast<const FLabelLCtrl&>(source);
            to.Ref = from.Ref;
            to.Id = from.Id;
            break;
        }
        case ctl::Call: {
            auto& to = static_cast<FCallLCtrl&>(*this);
            auto& from = static_cast<const FCallLCtrl&>(source);
            to.Ref = from.Ref;
            to.Id = from.Id;
            break;
        }
        case ctl::Function: {
            auto& to = static_cast<FFunctionLCtrl&>(*this);
            auto& from = static_cast<const FFunctionLCtrl&>(source);
            to.Ref = from.Ref;
            to.Id = from.Id;
            to.Coil = from.Coil;
            to.BlockNo = from.BlockNo;
            // Cleared first, so an unconfigured source leaves the copy with no arguments in use,
            // whatever it held before.
            to.Pcount = 0;
            if (from.Configured) {
                to.Configured = 1;
                const BLOCK_CMD* cmd = from.Command();
                // The command's argument count wins over the one stored in the source, which
                // serves only when the command cannot be found. The clamp keeps the loop between 0
                // and `MaxBlockArguments`.
                int count = cmd ? cmd->argCount : from.Pcount;
                if (count < 0) count = 0;
                if (count > MaxBlockArguments) count = MaxBlockArguments;
                to.Pcount = count;
                for (int i = 0; i < count; ++i) to.Args[i] = from.Args[i];
            }
            break;
        }
        default: break;
    }
}

LControl* CloneControl(const LControl& source, bool sharePicture) {
    // The source's editor makes the new cell when there is one; otherwise the clone has no owner
    // either. An unknown type gives null.
    LControl* cell = source.Owner ? source.Owner->MakeCell(source.Type) : NewControl(source.Type, nullptr);
    if (!cell) return nullptr;
    cell->CopyFrom(source, sharePicture);
    return cell;
}

void LControl::SetPosition(int line, int rowBase, int row, int col, bool repaint) {
    // A negative row is a coded one: -1 means row 0 and -3 means row 2.
    if (row < 0) row = -(row + 1);
    Line = line;
    Row = row;
    Col = col;
    // Column 0 is the margin, which has its own width. Column 1 therefore starts at `MarginWidth`,
    // and column 3 at `MarginWidth` plus two cell widths.
    int x = col == 0 ? 0 : (col - 1) * cellgeo::Width + cellgeo::MarginWidth;
    int width = col == 0 ? cellgeo::MarginWidth : Type == ctl::Label ? cellgeo::LabelWidth : cellgeo::Width;
    int height = col == 0 ? cellgeo::MarginHeight : cellgeo::Height;
    // `rowBase` shifts the cell down by whole rows, and each line number adds one gap.
    int y = (row + rowBase) * cellgeo::Height + line * cellgeo::LineGap;
    // A cell without a picture still keeps its new line, row and column; only the drawing part is
    // left out.
    if (!Picture) return;
    int scrollX = Owner ? Owner->ScrollX : 0;
    int scrollY = Owner ? Owner->ScrollY : 0;
    // The name always follows the place: it is how the picture finds its
    // cell again and what the ladder file writes as the cell's heading.
    SetCellPicturePosition(*Picture, line, row, col);
    // The picture is placed relative to the scrolled view, so scrolling alone also counts as a
    // move. An unchanged place is repainted only on request.
    bool moved = Picture->Left != x - scrollX || Picture->Top != y - scrollY || Picture->Width != width ||
                 Picture->Height != height;
    Picture->Left = x - scrollX;
    Picture->Top = y - scrollY;
    Picture->Width = width;
    Picture->Height = height;
    if ((moved || repaint) && Owner) Owner->Host().Repaint(this);
}

void LControl::PublishProperties(FLadderProperties& bag) {
    // The picture's name changes with each new place, so it is fetched at publishing time; without
    // a picture the last name stands.
    if (Picture) Name = Picture->Name;
    bag.AddText("", &Name, gridcolour::Hidden, propedit::Plain);
    bag.AddIntegerCopy("Type", Type, gridcolour::Hidden, propedit::Plain);
    bag.AddInteger("Down", &Down, gridcolour::Hidden, propedit::Plain);
    bag.AddInteger("Up", &Up, gridcolour::Hidden, propedit::Plain);
}

void FContactLCtrl::PublishProperties(FLadderProperties& bag) {
    // Derived afresh from `Ref`, so the name follows a changed operand. Without an owner the old
    // text stays.
    if (Owner) Id = Owner->DefineName(Ref, false);
    bag.AddText("Id", &Id, gridcolour::Hidden, propedit::Plain);
    bag.AddOperandRef("Def:Name", &Ref, gridcolour::Value, propedit::Operand);
    bag.AddBoolean("Negated", &Negated, gridcolour::Value, propedit::Plain);
    // A contact has no coil flag of its own, so it publishes a constant under the name a function
    // cell uses for its stored flag. Coils, jumps and calls publish true.
    bag.AddBooleanConstant("Coil", false, gridcolour::Hidden, propedit::Plain);
}

void FCoilLCtrl::PublishProperties(FLadderProperties& bag) {
    if (Owner) Id = Owner->DefineName(Ref, false);
    bag.AddText("Id", &Id, gridcolour::Hidden, propedit::Plain);
    bag.AddOperandRef("Def:Name", &Ref, gridcolour::Value, propedit::Operand);
    bag.AddInteger("Assign", &Assign, gridcolour::Value, propedit::Assign);
    bag.AddBooleanConstant("Coil", true, gridcolour::Hidden, propedit::Plain);
}

// Gives null without an owner or a table, or when `BlockNo` lies outside the table, so callers
// must test the result. The pointer leads into the table itself and is valid only as long as that
// entry.
const BLOCK_CMD* FFunctionLCtrl::Command() const {
    const CodeBlockTable* table = Owner ? Owner->Blocks() : nullptr;
    if (!table || BlockNo < 0 || BlockNo >= table->Count()) return nullptr;
    return &table->entries[BlockNo];
}

void FFunctionLCtrl::PublishProperties(FLadderProperties& bag) {
    bag.AddText("Id", &Id, gridcolour::Hidden, propedit::Plain);
    bag.AddOperandRef("Def:Code Block", &Ref, gridcolour::Header, propedit::Operand);
    bag.AddBoolean("Coil", &Coil, gridcolour::Hidden, propedit::Plain);
    bag.AddInteger("Pcount", &Pcount, gridcolour::Hidden, propedit::Plain);
    const BLOCK_CMD* cmd = Command();
    int count = Pcount < 0 ? 0 : Pcount > MaxBlockArguments ? MaxBlockArguments : Pcount;
    for (int i = 0; i < count; ++i) {
        char prefix[16];
        // Argument numbers start at 1, so the first prefix is "P01:". The argument's name follows
        // only if the command has that argument; otherwise the prefix stands alone.
        std::snprintf(prefix, sizeof prefix, "P%02d:", i + 1);
        std::string name = prefix;
        if (cmd && i < cmd->argCount) name += cmd->args[i].name;
        bag.AddOperandRef(name, &Args[i], gridcolour::Value, propedit::Operand);
    }
}

void FFunctionLCtrl::SetCodeBlock(int n) {
    const CodeBlockTable* table = Owner ? Owner->Blocks() : nullptr;
    // A number outside the table leaves the cell exactly as it was.
    if (!table || n < 0 || n >= table->Count()) return;
    const BLOCK_CMD& cmd = table->entries[n];
    BlockNo = n;
    Id = cmd.name;
    // Only the index is set here; the kind of `Ref` is the business of `SetCoil`.
    Ref.index = cmd.key;
    Pcount = cmd.argCount < 0 ? 0 : cmd.argCount > MaxBlockArguments ? MaxBlockArguments : cmd.argCount;
    Configured = 1;
    for (int i = 0; i < Pcount; ++i) {
        // Each argument starts over with the first type it accepts and index 0, so operands chosen
        // for an earlier block are lost.
        Args[i].kind = cmd.args[i].types[0];
        Args[i].index = 0;
        Args[i].types = cmd.args[i].types;
    }
}

// The flag, the kind of `Ref` and the accepted kind change together; otherwise the cell would
// accept a kind that does not match its reference.
void FFunctionLCtrl::SetCoil(bool flag) {
    Coil = flag ? 1 : 0;
    Ref.kind = flag ? defkind::CoilCodeBlock : defkind::CodeBlock;
    AcceptedKinds[0] = Ref.kind;
}

std::string FFunctionLCtrl::GetHint() {
    const BLOCK_CMD* cmd = Command();
    std::vector<std::string> labels, values;
    size_t longestLabel = 0, longestValue = 0;
    int count = Pcount < 0 ? 0 : Pcount > MaxBlockArguments ? MaxBlockArguments : Pcount;
    for (int i = 0; i < count; ++i) {
        std::string label = (cmd && i < cmd->argCount ? cmd->args[i].name : std::string()) + ":   ";
        const BlockArgValue& arg = Args[i];
        std::string value;
        // Selections and ranges store only an index, so the text comes from the command's argument
        // description. That function counts arguments from 1, hence `i + 1`.
        if (arg.kind == defkind::Select || arg.kind == defkind::Range)
            value = GetArgumentChoiceText(this, i + 1, arg.kind, arg.index, false);
        else if (arg.kind == defkind::Number)
            value = std::to_string(arg.index);
        else
            value = Owner ? Owner->DefineName({arg.kind, arg.index}, false) : "?";
        // The line break is added before measuring, so it counts in the width of the dashed rule.
        value += "\n";
        if (label.size() > longestLabel) longestLabel = label.size();
        if (value.size() > longestValue) longestValue = value.size();
        labels.push_back(std::move(label));
        values.push_back(std::move(value));
    }
    // The rule is as long as the longest label plus the longest value, even if they belong to
    // different arguments. A single argument "IN" with value 5 gives 6 + 2 = 8 dashes.
    std::string hint = Id + "\n" + std::string(longestLabel + longestValue, '-') + "\n";
    for (size_t i = 0; i < labels.size(); ++i) hint += labels[i] + values[i];
    return hint;
}

void FJumpLCtrl::PublishProperties(FLadderProperties& bag) {
    bag.AddOperandRef("Def:Label", &Ref, gridcolour::Value, propedit::Operand);
    bag.AddBooleanConstant("Coil", true, gridcolour::Hidden, propedit::Plain);
}

void FLabelLCtrl::PublishProperties(FLadderProperties& bag) {
    // For a label the text is the visible property and the reference is hidden; a call has it the
    // other way round.
    bag.AddText("Id", &Id, gridcolour::Value, propedit::Plain);
    bag.AddOperandRef("Def:Label", &Ref, gridcolour::Hidden, propedit::Operand);
}

void FCallLCtrl::PublishProperties(FLadderProperties& bag) {
    bag.AddText("Id", &Id, gridcolour::Hidden, propedit::Plain);
    bag.AddOperandRef("Def:Routine", &Ref, gridcolour::Value, propedit::Operand);
    bag.AddBooleanConstant("Coil", true, gridcolour::Hidden, propedit::Plain);
}

// Returns a pointer into the cell, so writing through it changes the cell and it must not outlive
// it. Wires, margins and returns have no reference and give null.
OperandRef* CellRef(LControl* cell) {
    if (!cell) return nullptr;
    switch (cell->Type) {
        case ctl::Contact: return &static_cast<FContactLCtrl*>(cell)->Ref;
        case ctl::Coil: return &static_cast<FCoilLCtrl*>(cell)->Ref;
        case ctl::Function: return &static_cast<FFunctionLCtrl*>(cell)->Ref;
        case ctl::Jump: return &static_cast<FJumpLCtrl*>(cell)->Ref;
        case ctl::Label: return &static_cast<FLabelLCtrl*>(cell)->Ref;
        case ctl::Call: return &static_cast<FCallLCtrl*>(cell)->Ref;
        default: return nullptr;
    }
}

// The cast only reuses the lookup above, which writes nothing, and the result is const again.
const OperandRef* CellRef(const LControl* cell) { return CellRef(const_cast<LControl*>(cell)); }

// A jump gives null here although it has a reference, so a cell with a `CellRef` need not have an
// id.
std::string* CellId(LControl* cell) {
    if (!cell) return nullptr;
    switch (cell->Type) {
        case ctl::Contact: return &static_cast<FContactLCtrl*>(cell)->Id;
        case ctl::Coil: return &static_cast<FCoilLCtrl*>(cell)->Id;
        case ctl::Function: return &static_cast<FFunctionLCtrl*>(cell)->Id;
        case ctl::Label: return &static_cast<FLabelLCtrl*>(cell)->Id;
        case ctl::Call: return &static_cast<FCallLCtrl*>(cell)->Id;
        default: return nullptr;
    }
}

// `p` counts from 1. Whatever cannot be resolved gives "?": another cell type, a missing command,
// an argument or index out of range, or another kind.
std::string GetArgumentChoiceText(const LControl* cell, int p, int kind, int index, bool valueOnly) {
    if (!cell || cell->Type != ctl::Function || p - 1 < 0) return "?";
    const BLOCK_CMD* cmd = static_cast<const FFunctionLCtrl*>(cell)->Command();
    if (!cmd || p - 1 >= cmd->argCount) return "?";
    const BLOCK_ARG& arg = cmd->args[p - 1];
    if (kind == defkind::Select) {
        if (index < 0 || index >= arg.ItemCount()) return "?";
        const BlockItem& option = arg.items[index];
        // The second text is preferred unless it is empty or `valueOnly` is set. An item with "3"
        // and "fast" gives "fast", or "3" with `valueOnly`.
        return !valueOnly && !option.second.empty() ? option.second : option.first;
    }
    if (kind == defkind::Range) {
        if (arg.items.empty()) return "?";
        long long low = TextToInt(arg.items[0].first);
        long long high = TextToInt(arg.items[0].second);
        // The index is an offset from the lower limit: with limits 10 and 20, index 5 gives "15"
        // and index 11 gives "?". The sum is made in `long long`, so it cannot overflow an int.
        long long v = static_cast<long long>(index) + low;
        if (v < low || v > high) return "?";
        return std::to_string(v);
    }
    return "?";
}

std::string GetLadderEnumText(int editKind, int value) {
    static const char* const assign[] = {"normal", "negated", "set", "reset"};
    // A new assignment kind without its text here does not compile, so the range test below also
    // guards the array.
    static_assert(std::size(assign) == CoilAssignCount);
    if (editKind != propedit::Assign || value < 0 || value >= CoilAssignCount) return "?";
    return assign[value];
}

bool LadderLine::IsLabelLine() const {
    // Column 0 holds the margin, so a label stands in column 1 of the first row.
    return !Rows.empty() && Rows[0].size() > 1 && Rows[0][1] && Rows[0][1]->Type == ctl::Label;
}

// True when some coil is a return and the rows hold nothing but margins and wires, so no contact
// or function can keep the return from running.
bool LadderLine::AlwaysReturns() const {
    bool returns = false;
    for (const LControl* coil : Coils) returns = returns || (coil && coil->Type == ctl::Return);
    if (!returns) return false;
    for (const std::vector<LControl*>& row : Rows)
        for (const LControl* cell : row)
            if (cell && cell->Type != ctl::Margin && cell->Type != ctl::HLine && cell->Type != ctl::VLine) return false;
    return true;
}

bool LadderLine::IsIdleRow(int row) const {
    if (row < 0 || row >= RowCount()) return false;
    const std::vector<LControl*>& cells = Rows[row];
    // Starts behind the margin. Empty places and plain horizontal wires count as idle, but a wire
    // linked up or down does not, since it joins another row.
    for (size_t c = 1; c < cells.size(); ++c) {
        const LControl* cell = cells[c];
        if (cell && (cell->Type != ctl::HLine || cell->Down != 0 || cell->Up != 0)) return false;
    }
    return true;
}

// The column is checked against its own row, so rows may differ in length. Null means either
// outside the line or an empty place.
LControl* LadderLine::At(int row, int col) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= static_cast<int>(Rows[row].size())) return nullptr;
    return Rows[row][col];
}

}  // namespace qelmo

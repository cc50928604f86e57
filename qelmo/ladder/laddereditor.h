// `LadderEditor`: one ladder diagram in memory and the rules that edit it.
// The Ladder window's `TLadderEditForm` holds one per tab and draws it; this
// class holds no widget. It owns the lines, their cells and the cell
// pictures, keeps the cursor, the selected cell, the label list and the
// property bag of the selected cell, and reaches the windows around it only
// through its `LadderHost`.
//
// The operations keep these invariants (laddercheck.h tests them):
// - all rows of a line have the same width; the coil column lies at that width;
// - a line has at least as many rows as coils; entry 0 of every row is a margin;
// - `RowBase` of a line is the display rows of all lines above it;
// - a label line is one row of margin and label and has no coils;
// - every vertical connection has a cell with the matching `Down` bits above
//   and `Up` bits below;
// - no freed cell is referenced by a row, a coil column, the selection or the
//   property bag; every cell names its own place.
//
// The operations are split by phase: placement (ladderplace.cpp), deletion
// (ladderdelete.cpp), rung code (rungcode.cpp) and the ladder file
// (ladderfile.cpp); selection, labels, lines and pictures live here.
#pragma once

#include "qelmo/ladder/laddercells.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddermessages.h"
#include "qelmo/ladder/ladderprops.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qelmo {

class VeskProject;

// Placement flags of `InsertCtrl` and `PlaceCtrl`.
namespace place {
inline constexpr int Replace = 0x001;
inline constexpr int Before = 0x002;
inline constexpr int After = 0x004;
inline constexpr int Below = 0x008;        // parallel branch below the position
inline constexpr int CoilColumn = 0x020;
inline constexpr int NoWiden = 0x100;      // the other rows keep their width
inline constexpr int NoNormalize = 0x200;  // no line-end normalisation
inline constexpr int Keep = 0x400;         // a replaced cell is not freed
inline constexpr int EmptyOk = 0x800;      // replace mode accepts an empty slot
}  // namespace place

// One label of the diagram.
struct LADDER_LABEL {
    std::int32_t id = 0;
    std::string name;
};

// The texts generated for one line (see rungcode.cpp).
struct RungTexts {
    std::string declare;
    std::string firstrun;
    std::string cicleini;
    std::string cicleend;
    std::string precode;
    std::string code;
    std::string poscode;
};


class LadderEditor {
public:
    static constexpr int PoolSize = 500;
    static constexpr int NewLineWidth = 6;

    explicit LadderEditor(LadderHost& host);
    ~LadderEditor();
    LadderEditor(const LadderEditor&) = delete;
    LadderEditor& operator=(const LadderEditor&) = delete;

    // ---- State (read and written by the Ladder window, the grid and the file) ----
    bool Loading = false;
    std::vector<std::unique_ptr<LadderLine>> Lines;
    std::int32_t CursorLine = -1;
    std::int32_t CursorRow = 0;
    std::int32_t CursorCol = 0;
    std::vector<LADDER_LABEL> Labels;
    std::int32_t LabelSeq = 0;
    FLadderProperties Props;
    bool Modified = false;
    // The file read was damaged (the reader reported what it repaired, or it
    // was no diagram at all): saving replaces it with the repaired diagram.
    bool Repaired = false;
    bool EditMode = true;
    int ScrollX = 0;
    int ScrollY = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;

    LadderHost& Host() { return host_; }
    const CodeBlockTable* Blocks() { return host_.CodeBlocks(); }
    int LineCount() const { return static_cast<int>(Lines.size()); }
    LadderLine* GetLine(int i) const { return i >= 0 && i < LineCount() ? Lines[i].get() : nullptr; }
    CellPicture* SelectedPicture() const { return selectedPicture_; }
    // The cell the property bag belongs to (the selected cell), or null.
    LControl* SelectedCell() const { return Props.Control; }

    // ---- Pictures ----
    CellPicture* AcquireCellPicture();
    void ReleaseCellPicture(CellPicture* picture, bool hide);
    // Unlinks a cell from the selection and the property bag; with `release`
    // its picture is released and the cell deleted.
    void FreeControl(LControl* cell, bool release, bool hide);
    int PooledPictureCount() const;
    int PictureCount() const { return static_cast<int>(pictures_.size()); }

    // ---- Placement (ladderplace.cpp) ----
    LControl* InsertCtrl(int kind, int line, int row, int col, int flags);
    LControl* InsertCtrlAfter(int kind, int line, int row, int col, int flags);
    LControl* PlaceCtrl(LControl* cell, int line, int row, int col, int flags);
    void NormalizeLineEnd(int line, int row, LControl* placed);
    void PositionLineCells(int line, int fromCol);
    void RelayoutLines(int fromLine);
    LadderLine* InsertLine(bool noHistory, int line, bool label);
    LadderLine* InsertLabelLine() { return InsertLine(false, -1, true); }
    void InsertFromMain(int kind, int flags);
    void InsertTransition(int kind, int flags);
    // Index of the first command of the table with exactly that name; -1.
    int FindCodeBlockByName(const std::string& name);

    // ---- Deletion (ladderdelete.cpp) ----
    void DeleteSelection();
    bool DeleteControl(LControl* cell, int row, int col, bool quiet, bool closeGap);
    void DeleteLine(int line, bool force);
    LControl* ShiftCellsLeft(std::vector<LControl*>& row, LControl* wire, int rowNo, int& col, bool& stopped,
                             LControl*& segmentStart);
    bool RemoveBranch(int line, LControl* cell, int row, int col);
    void FreeLineCells(LadderLine& line);

    // ---- Selection ----
    LControl* ShowCellProperties(LControl* cell, bool keep);
    LControl* ShowTransitionCellProperties(LControl* cell, bool keep);
    LControl* SelectPosition(int line, int row, int col, bool keep);
    LControl* GotoPosition(int line, int row, int col) { return SelectPosition(line, row, col, true); }
    LControl* ControlFromPicture(const CellPicture* picture, bool setCursor);

    // ---- Labels ----
    void AddLabel(std::int32_t id, const std::string& name);
    int RenameLabel(std::int32_t id, const std::string& name);
    void RemoveLabel(std::int32_t id);
    std::string GetLabelName(std::int32_t id) const;

    // ---- Names ----
    // The display name of a reference: labels from this diagram, everything
    // else from the host.
    std::string DefineName(const OperandRef& ref, bool raise);

    void Refresh() { host_.Repaint(nullptr); }

    // ---- Rung code (rungcode.cpp) ----
    // The texts of line `index`: label code, or condition and actions framed.
    RungTexts GenerateLineCode(int index);
    void FreeRungCode(LadderLine& line);
    std::string GetControlName(LControl* cell, bool raise, int& kind);
    static void AppendCode(std::string& destination, const std::string& source, const char* separator);

    // ---- Ladder file (ladderfile.cpp) ----
    // Writes the diagram as every document is written (through a link to its
    // target; the version it replaces kept as the name with ".bak"
    // appended); false (after the "Error saving to file " box, with the
    // reason) when the file cannot be written. `entryName` is the file the diagram is known
    // by in the project (its old name during a Save As, whose project entry is
    // renamed only after the write); empty: `fileName`.
    bool WriteLadderFile(VeskProject& project, const std::string& fileName, const std::string& entryName = {});
    // Drops the version of `fileName` that the last write kept beside it.
    static void DropKeptVersion(const std::string& fileName);
    // Fills an empty editor; true when the diagram differs from the file.
    bool ReadLadderFile(VeskProject& project, const std::string& fileName);
    // The text the writer stores for the diagram (exposed for tests).
    std::string LadderFileText(VeskProject& project, const std::string& fileName, const std::string& entryName = {});

    // ---- Internals shared by the phase files ----
    // True for the cells that are `live`: every cell made by this editor and
    // not freed yet (the invariant checker uses it).
    bool IsLive(const LControl* cell) const { return live_.count(cell) != 0; }
    int LiveCount() const { return static_cast<int>(live_.size()); }
    LControl* MakeCell(int kind);
    void DestroyCell(LControl* cell);

private:
    friend class RungGenerator;

    LControl* InsertCtrlImpl(int kind, int line, int row, int col, int flags, bool after);
    LControl* InsertAtCursorForSetUp(int kind, int flags);
    // The columns and rows line `lineNo` has after a placement of `kind`
    // with these flags, at most (a trim of its end is not counted).
    struct LineSize {
        int columns = 0;
        int rows = 0;
    };
    LineSize SizeAfterPlacement(int kind, int lineNo, int row, int col, int flags) const;
    LControl* PlaceCtrlImpl(LControl* cell, int line, int row, int col, int flags, bool after);
    LControl* PlaceBelow(LControl* cell, int lineNo, int row, int col, int flags);
    LControl* PlaceInContactArea(LControl* cell, int lineNo, int row, int col, int flags, bool after);
    void WidenOtherRows(int lineNo, int row, int col, bool behind);
    void AddRowAt(int lineNo, int at);
    void ShiftRowBases(int fromLine, int delta);
    void Refuse(LControl* cell, const char* message);
    void RewireCoils(LadderLine& line);
    void SelectAfterDeletion(LControl* target, int line, int row, int col);
    bool DeleteCoil(LadderLine& line, int lineNo, int index);
    bool DeleteWire(LControl* wire, int lineNo, int row, int col, bool closeGap, bool outermost);
    bool MoveBranchEndLeft(LControl* wire, int lineNo, int row, int col);
    void RemoveRow(int lineNo, int row);
    bool DropIdleRows(int lineNo);
    void ReplaceLineByEmpty(int lineNo);

    LadderHost& host_;
    CellPicture* selectedPicture_ = nullptr;
    std::vector<std::unique_ptr<CellPicture>> pictures_;
    std::array<CellPicture*, PoolSize> pool_{};
    std::uint32_t nextIdentity_ = 0;
    std::set<const LControl*> live_;
    int placeDepth_ = 0;
    int changeLevel_ = 0;
    int deleteDepth_ = 0;
    bool deleteReported_ = false;

    friend class LadderFileReader;
};

}  // namespace qelmo

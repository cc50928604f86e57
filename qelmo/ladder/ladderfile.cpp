// The ladder file (.qld): the diagram's cells section by section, as the
// entries of their property bags, and beside them the QV text of every line,
// escaped and ended by the byte 0xA8. Lines end with CR LF; the reader also
// takes LF. The reader never fails: it repairs what it cannot accept, reports
// each repair, and always leaves a usable diagram.
#include "qelmo/ladder/laddercheck.h"
#include "qelmo/ladder/laddereditor.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/project/veskproject.h"
#include "platform/path.h"
#include "platform/text.h"

#include <climits>
#include <unistd.h>

namespace qelmo {

namespace {

// The most missing lines the reader fills in with empty ones.
constexpr int MaxMissingLines = 10000;

// The keys a line holds before its first cell section, and those of a cell
// section ("Def:" and the argument lines "Pnn:" are matched apart); a line
// that is none of them, nor a comment or a section heading, is no ladder
// text. The header keys are the file-level ones of the first group.
constexpr std::string_view HeaderKeys[] = {"labelseq=", "lines=", "declare=", "firstrun=", "cicleini=", "cicleend="};
constexpr std::string_view LineKeys[] = {"rows=",     "rowsum=",  "coils=", "cols=",     "lines=",   "declare=",
                                         "firstrun=", "cicleini=", "precode=", "code=", "poscode=", "cicleend="};
constexpr std::string_view CellKeys[] = {"Type=", "Id=",  "Down=",    "Up=",     "Coil=",
                                         "Assign=", "Tipo=", "Negated=", "Pcount="};

template <size_t N>
bool IsOneOf(std::string_view line, const std::string_view (&keys)[N]) {
    for (std::string_view key : keys)
        if (line.compare(0, key.size(), key) == 0) return true;
    return false;
}

// A line with nothing on it but blanks and control characters.
bool IsBlank(std::string_view line) {
    for (unsigned char c : line)
        if (c > ' ') return false;
    return true;
}

constexpr char EndMark = '\xA8';

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The number at the start of a text, as far as digits go (0 without any).
int LeadingNumber(std::string_view text) {
    long long value = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

std::string CodeLine(const char* key, const std::string& text) { return key + EscapeCode(text) + EndMark; }

// The version a save replaced, kept beside the diagram's name.
std::string BackupName(const std::string& file) { return file + ".bak"; }

}  // namespace

// ---- Writing -------------------------------------------------------------------

std::string LadderEditor::LadderFileText(VeskProject& project, const std::string& fileName,
                                        const std::string& entryName) {
    RelayoutLines(0);
    // The category is the diagram's own: that of its project entry, which
    // during a Save As still has the old name (a subroutine saved under a new
    // name stays a subroutine). A file copied into the project folder has its
    // entry renamed before the write: then the entry is the file written.
    const bool known = !entryName.empty() && project.FindFile(platform::path::absolute(entryName)) >= 0;
    const std::string& entry = known ? entryName : fileName;
    const int defaultKey = project.GetFileCategoryByName(entry) == 'S' ? DefaultSubroutine : DefaultMain;
    for (DefineTable& table : project.Defines) table.maxUsed = 0;

    std::vector<std::string> out;
    out.push_back("[BEGIN]");
    out.push_back("labelseq=" + std::to_string(LabelSeq));
    out.push_back("lines=" + std::to_string(LineCount()));
    if (const CodeBlockTable* blocks = Blocks()) {
        const std::pair<const char*, int> fileLevel[] = {{"declare=", codetype::Declare},
                                                         {"firstrun=", codetype::FirstRun},
                                                         {"cicleini=", codetype::CicleIni},
                                                         {"cicleend=", codetype::CicleEnd}};
        for (const auto& [key, type] : fileLevel) {
            std::string text = blocks->GetCodeBlockSection(defaultKey, type);
            if (!text.empty()) out.push_back(CodeLine(key, text));
        }
    }
    FLadderProperties bag(&host_);
    for (int n = 0; n < LineCount(); ++n) {
        LadderLine& line = *Lines[n];
        out.push_back("[LINE_" + std::to_string(n) + "]");
        out.push_back("rows=" + std::to_string(line.RowCount()));
        out.push_back("rowsum=" + std::to_string(line.RowBase));
        out.push_back("coils=" + std::to_string(line.CoilCount()));
        out.push_back("cols=" + std::to_string(line.Width()));
        FreeRungCode(line);
        RungTexts texts = GenerateLineCode(n);
        if (!texts.declare.empty()) out.push_back(CodeLine("declare=", texts.declare));
        if (!texts.firstrun.empty()) out.push_back(CodeLine("firstrun=", texts.firstrun));
        if (!texts.cicleini.empty()) out.push_back(CodeLine("cicleini=", texts.cicleini));
        if (!texts.precode.empty()) out.push_back(CodeLine("precode=", texts.precode));
        out.push_back(CodeLine("code=", texts.code));
        out.push_back(CodeLine("poscode=", texts.poscode));
        if (!texts.cicleend.empty()) out.push_back(CodeLine("cicleend=", texts.cicleend));
        auto writeCell = [&](LControl* cell) {
            bag.LoadFrom(cell);
            std::string name, value;
            while (bag.NextEntry(name, value)) {
                if (name.empty())
                    out.push_back("[" + value + "]");
                else
                    out.push_back(name + "=" + value);
            }
        };
        for (int r = 0; r < line.RowCount(); ++r) {
            out.push_back("[ROW_" + std::to_string(r) + "]");
            for (LControl* cell : line.Rows[r])
                if (cell) writeCell(cell);
        }
        for (LControl* coil : line.Coils) writeCell(coil);
        FreeRungCode(line);
    }
    out.push_back("[END]");
    return platform::text::joinLinesCrLf(out);
}

bool LadderEditor::WriteLadderFile(VeskProject& project, const std::string& fileName,
                                   const std::string& entryName) {
    const std::string text = LadderFileText(project, fileName, entryName);
    // The version the save replaces stays as the name with ".bak" appended;
    // it takes its place with the new diagram, so that neither can be lost.
    std::string reason;
    if (!WriteDocumentFile(fileName, text, reason, BackupName(fileName))) {
        host_.Messages().Show(WithReason("Error saving to file " + fileName, reason));
        return false;
    }
    // Only a diagram written shows itself saved: a failed write keeps its mark.
    host_.UpdateCaption();
    Modified = false;
    return true;
}

void LadderEditor::DropKeptVersion(const std::string& fileName) {
    ::unlink(BackupName(platform::path::toNative(fileName)).c_str());
}

// ---- Reading -------------------------------------------------------------------

class LadderFileReader {
public:
    LadderFileReader(LadderEditor& editor, std::string fileName) : ed_(editor), file_(std::move(fileName)) {}
    bool Run();

private:
    struct PendingCell {
        int type = 0;
        std::int32_t down = 0;
        std::int32_t up = 0;
        std::string id;
        bool coil = false;
        OperandRef ref{defkind::None, -1};
        bool refRead = false;
        std::uint8_t negated = 0;
        std::int32_t assign = 0;
        int assignLine = 0;  // the file line of "Assign="
        int tipo = 0;
        int pcount = 0;
        int lastArg = 0;
        std::array<std::optional<OperandRef>, MaxBlockArguments> args;
    };

    void Report(const std::string& message);
    void ReportAt(const std::string& message, int line, int fileLine, int row, int col);
    void Fail(const std::string& message);
    void OpenLine(int n);
    void FinishLine();
    void FinishCutLine();
    bool DropIdleRows(LadderLine& l);
    void RemoveBottomRow(LadderLine& l);
    void FinishCell();
    void CellKey(const std::string& line);
    void Section(const std::string& line);
    void EmptyDiagram();
    LadderLine* Current() { return ed_.GetLine(curLine_); }

    LadderEditor& ed_;
    std::string file_;
    int fileLine_ = 0;
    std::string report_;
    bool changed_ = false;
    int curLine_ = -1;
    bool lineOpen_ = false;
    int rows_ = -1;
    int cols_ = -1;
    int coils_ = -1;
    int row_ = -1;
    int col_ = -2;
    int displayRows_ = 0;
    bool skipping_ = false;
    bool inCell_ = false;
    // How far the line numbers of the file run from the lines read since a
    // line section out of sequence (read in its place), and the number of
    // the last line section's heading as the file writes it (-1 before one).
    long long lineShift_ = 0;
    long long lastHeading_ = -1;
    // The lines that are no ladder text, reported once at the end: how many,
    // and the file line and rung of the first.
    int unknownLines_ = 0;
    int firstUnknownLine_ = 0;
    int firstUnknownRung_ = -1;
    void Unknown(const std::string& line);
    void ReportUnknownLines();
    PendingCell cell_;
    LControl* lastPlaced_ = nullptr;

    // Forgets the last placed cell when it stands on `line` (which is about to
    // go) or when a later placement or removal freed it already.
    void ForgetLastPlacedOn(int line) {
        if (lastPlaced_ && (!ed_.IsLive(lastPlaced_) || lastPlaced_->Line == line)) lastPlaced_ = nullptr;
    }
};

bool LadderEditor::ReadLadderFile(VeskProject& /*project*/, const std::string& fileName) {
    return LadderFileReader(*this, fileName).Run();
}

void LadderFileReader::Report(const std::string& message) { ReportAt(message, curLine_, fileLine_, row_, col_); }

void LadderFileReader::ReportAt(const std::string& message, int line, int fileLine, int row, int col) {
    ed_.Host().Messages().Show("Invalid rung " + std::to_string(line + 1) + " in file " + file_ + "(" +
                               std::to_string(fileLine) + "): " + message);
    report_ += "[LADDER] " + file_ + "(" + std::to_string(line + 1) + "," + std::to_string(row + 1) + "-" +
               std::to_string(col) + "): " + message + "\n";
    changed_ = true;
}

void LadderFileReader::Fail(const std::string& message) {
    Report(message);
    inCell_ = false;
    if (lineOpen_) {
        ed_.ReplaceLineByEmpty(curLine_);
        displayRows_ += 1;
        lineOpen_ = false;
    }
    skipping_ = true;
}

void LadderFileReader::Unknown(const std::string& line) {
    if (IsBlank(line)) return;
    if (unknownLines_++ == 0) {
        firstUnknownLine_ = fileLine_;
        firstUnknownRung_ = curLine_;
    }
}

void LadderFileReader::ReportUnknownLines() {
    if (unknownLines_ == 0) return;
    // Once for the whole file, where the first of them stands.
    ReportAt(std::to_string(unknownLines_) + " line(s) are no ladder text (ignored)", firstUnknownRung_,
             firstUnknownLine_, -1, -2);
}

void LadderFileReader::EmptyDiagram() { ed_.InsertLine(false, 0, false); }

void LadderEditor::ReplaceLineByEmpty(int lineNo) {
    if (lineNo < 0 || lineNo >= LineCount()) return;
    // Labels read into a line that goes are gone with it.
    for (const auto& row : Lines[lineNo]->Rows)
        for (LControl* cell : row)
            if (cell && cell->Type == ctl::Label) RemoveLabel(static_cast<FLabelLCtrl*>(cell)->Ref.index);
    DeleteLine(lineNo, true);
    InsertLine(false, lineNo, false);
}

void LadderFileReader::OpenLine(int n) {
    auto line = std::make_unique<LadderLine>();
    line->RowBase = displayRows_;
    ed_.Lines.push_back(std::move(line));
    curLine_ = n;
    lineOpen_ = true;
    rows_ = cols_ = coils_ = -1;
    row_ = -1;
    col_ = -2;
}

void LadderFileReader::Section(const std::string& line) {
    if (inCell_) FinishCell();
    // A cell that broke its line: the rest of the line is passed over.
    if (skipping_ && !StartsWith(line, "[LINE_") && line != "[END]") return;
    if (StartsWith(line, "[LINE_") || line == "[END]") {
        FinishLine();
        if (line == "[END]") return;
        const long long number = LeadingNumber(std::string_view(line).substr(6));
        const int expected = curLine_ + 1;
        // The numbers of a run that a heading out of sequence began go on from it.
        const long long n = number - lineShift_;
        const std::string previous =
            lastHeading_ < 0 ? std::string("[BEGIN]") : "[LINE_" + std::to_string(lastHeading_) + "]";
        lastHeading_ = number;
        if (n == expected || number == expected) {
            if (number == expected) lineShift_ = 0;
            OpenLine(expected);
        } else if (n > expected && n - expected <= MaxMissingLines) {
            Report("invalid line sequence (empty line(s) included)");
            for (int missing = expected; missing < n; ++missing) {
                ed_.InsertLine(false, missing, false);
                displayRows_ += 1;
            }
            OpenLine(static_cast<int>(n));
        } else {
            // Out of sequence (far ahead, or behind the lines read): the
            // section is read in its place as the next line, and the lines
            // after it follow it, numbered on from it or from the lines read.
            lineShift_ = number - expected;
            OpenLine(expected);
            Report("[LINE_" + std::to_string(number) + "] follows " + previous + ": " +
                   (n > expected ? "more than " + std::to_string(MaxMissingLines) + " lines missing"
                                 : std::string("out of sequence")) +
                   " (read as rung " + std::to_string(expected + 1) + ")");
        }
        return;
    }
    if (!lineOpen_) {
        Fail(StartsWith(line, "[ROW_") || StartsWith(line, "[L") ? (StartsWith(line, "[ROW_") ? "inv row sequence"
                                                                                             : "inv line in cell")
                                                                 : "unrecognized def");
        return;
    }
    LadderLine& l = *Current();
    if (StartsWith(line, "[ROW_")) {
        int r = LeadingNumber(std::string_view(line).substr(5));
        if (r != row_ + 1) return Fail("inv row sequence");
        if (r >= rows_) return Fail("inv row count");
        int width = cols_ < 0 ? 0 : cols_;
        l.Rows.emplace_back(static_cast<size_t>(width), nullptr);
        row_ = r;
        col_ = -1;
        return;
    }
    if (StartsWith(line, "[L")) {
        // A cell names its line by the number the line's heading gives it, or
        // by the line's place (a heading renumbered alone).
        const long long cellLine = LeadingNumber(std::string_view(line).substr(2));
        if (cellLine != curLine_ && cellLine != lastHeading_) return Fail("inv line in cell");
        size_t rPos = line.find('R');
        if (rPos == std::string::npos) return Fail("missing row in cell");
        size_t cPos = line.find('C');
        if (cPos == std::string::npos) return Fail("missing col in cell");
        int r = LeadingNumber(std::string_view(line).substr(rPos + 1));
        int c = LeadingNumber(std::string_view(line).substr(cPos + 1));
        bool coilColumn = c >= cols_;
        if (coilColumn) {
            if (c > cols_) return Fail("inv coil def");
            row_ = r;
            col_ = c;
        } else {
            if (r < 0 || r >= l.RowCount()) return Fail("inv row in cell");
            if (c < 0) return Fail("inv col sequence in cell");
            if (r == 0 && c != col_ + 1) return Fail("inv col sequence in cell");
            col_ = c;
            if (r != row_) return Fail("inv row sequence in cell");
        }
        cell_ = PendingCell();
        cell_.coil = coilColumn;
        inCell_ = true;
        return;
    }
    Fail("unrecognized def");
}

void LadderFileReader::CellKey(const std::string& line) {
    auto value = [&](size_t keyLength) { return line.substr(keyLength); };
    if (StartsWith(line, "Type=")) {
        cell_.type = LeadingNumber(value(5));
    } else if (StartsWith(line, "Id=")) {
        cell_.id = value(3);
    } else if (StartsWith(line, "Down=")) {
        cell_.down = LeadingNumber(value(5));
    } else if (StartsWith(line, "Up=")) {
        cell_.up = LeadingNumber(value(3));
    } else if (StartsWith(line, "Coil=")) {
        cell_.coil = value(5) == "true";
    } else if (StartsWith(line, "Assign=")) {
        cell_.assign = LeadingNumber(value(7));
        cell_.assignLine = fileLine_;
    } else if (StartsWith(line, "Tipo=")) {
        cell_.tipo = LeadingNumber(value(5));
    } else if (StartsWith(line, "Def:")) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) {
            cell_.ref = ParseOperandRefText(line.substr(eq + 1));
            cell_.refRead = true;
        }
    } else if (StartsWith(line, "Negated=")) {
        std::string v = value(8);
        cell_.negated = v == "true" ? 1 : v == "false" ? 0 : TextToInt(v) != 0 ? 1 : 0;
    } else if (StartsWith(line, "Pcount=")) {
        cell_.pcount = LeadingNumber(value(7));
    } else if (line.size() >= 4 && line[0] == 'P' && line[3] == ':') {
        size_t eq = line.find('=');
        int number = LeadingNumber(std::string_view(line).substr(1));
        if (eq == std::string::npos || number < 1 || number > MaxBlockArguments) return;
        cell_.args[number - 1] = ParseOperandRefText(line.substr(eq + 1));
        cell_.lastArg = number;
    }
}

void LadderFileReader::FinishCell() {
    inCell_ = false;
    LadderLine* l = Current();
    if (!l) return;
    LControl* placed = nullptr;
    const bool coilColumn = col_ >= cols_;
    if (coilColumn) {
        if (!cell_.coil) {
            Report("no coil in coil area");
            --coils_;
            return;
        }
        // More coils than any rung holds: the line cannot be right (and its
        // rows would grow without end).
        if (l->CoilCount() >= MaxLineRows) return Fail("invalid coil count (line removed)");
        // The line keeps the width the file gives it: no trimming of its end.
        const int flags = place::CoilColumn | place::NoNormalize;
        placed = cell_.tipo == 1 ? ed_.InsertCtrlAfter(cell_.type, curLine_, row_, col_, flags)
                                 : ed_.InsertCtrl(cell_.type, curLine_, row_, col_, flags);
    } else {
        int type = cell_.type;
        if (cell_.coil) {
            Report("coil in contact area (removed)");
            type = ctl::HLine;
        }
        placed = ed_.InsertCtrl(type, curLine_, row_, col_, place::Replace | place::NoNormalize | place::EmptyOk);
        // The wire that stands in for a misplaced coil keeps its connections too.
        if (placed) {
            placed->Down = cell_.down;
            placed->Up = cell_.up;
        }
        if (placed && cell_.coil) {
            lastPlaced_ = placed;
            return;
        }
    }
    if (!placed) return;
    lastPlaced_ = placed;
    switch (placed->Type) {
        case ctl::Contact: {
            auto* contact = static_cast<FContactLCtrl*>(placed);
            if (cell_.refRead) contact->Ref = cell_.ref;
            contact->Negated = cell_.negated;
            break;
        }
        case ctl::Coil: {
            auto* coil = static_cast<FCoilLCtrl*>(placed);
            if (cell_.refRead) coil->Ref = cell_.ref;
            coil->Assign = cell_.assign;
            if (cell_.assign < 0 || cell_.assign >= CoilAssignCount) {
                // A value no coil has would build to nothing: the coil works
                // as a new one does, and says so.
                ReportAt("invalid assignment Assign=" + std::to_string(cell_.assign) + ", a coil has 0 to " +
                             std::to_string(CoilAssignCount - 1) + " (set to 0)",
                         curLine_, cell_.assignLine, row_, col_);
                coil->Assign = 0;
            }
            break;
        }
        case ctl::Function: {
            auto* block = static_cast<FFunctionLCtrl*>(placed);
            const CodeBlockTable* table = ed_.Blocks();
            int n = table && cell_.refRead ? table->FindCodeBlockByKey(cell_.ref.index) : -1;
            std::string problem;
            if (n < 0) {
                problem = "invalid code block " + (cell_.id.empty() ? std::string() : "'" + cell_.id + "' ") + "(removed)";
            } else {
                block->SetCodeBlock(n);
                block->SetCoil(cell_.coil);
                const BLOCK_CMD& cmd = table->entries[n];
                if (cell_.lastArg == cell_.pcount && cell_.pcount == cmd.argCount) {
                    for (int i = 0; i < MaxBlockArguments; ++i)
                        if (cell_.args[i]) {
                            block->Args[i].kind = cell_.args[i]->kind;
                            block->Args[i].index = cell_.args[i]->index;
                        }
                } else {
                    problem = "invalid parameter count " +
                              (cell_.id.empty() ? std::string() : "in code block '" + cell_.id + "' ") + "(removed)";
                }
            }
            if (!problem.empty()) {
                Report(problem);
                lastPlaced_ = nullptr;
                if (coilColumn) {
                    ed_.DeleteControl(placed, -(placed->Row + 1), placed->Col, true, false);
                    --coils_;
                } else {
                    ed_.DeleteControl(placed, placed->Row, placed->Col, true, false);
                }
            }
            break;
        }
        case ctl::Jump:
            if (cell_.refRead) static_cast<FJumpLCtrl*>(placed)->Ref = cell_.ref;
            break;
        case ctl::Label: {
            auto* label = static_cast<FLabelLCtrl*>(placed);
            if (cell_.refRead) label->Ref = cell_.ref;
            label->Id = cell_.id;
            ed_.AddLabel(label->Ref.index, label->Id);
            break;
        }
        case ctl::Call: {
            // A call names its routine by the name under "Id="; its reference
            // is always a routine's (a stray kind there never turns the call
            // into an operand of a define table).
            auto* call = static_cast<FCallLCtrl*>(placed);
            if (cell_.refRead && cell_.ref.kind == defkind::Routine) call->Ref.index = cell_.ref.index;
            call->Id = cell_.id;
            break;
        }
        default: break;
    }
}

void LadderFileReader::RemoveBottomRow(LadderLine& l) {
    for (LControl*& cell : l.Rows.back()) {
        if (cell == lastPlaced_) lastPlaced_ = nullptr;
        ed_.FreeControl(cell, true, true);
        cell = nullptr;
    }
    l.Rows.pop_back();
    // What hung from the row now hangs from nothing.
    if (!l.Rows.empty())
        for (LControl* above : l.Rows.back())
            if (above && (above->Down & cflag::WireDown)) above->Down = 0;
}

bool LadderFileReader::DropIdleRows(LadderLine& l) {
    if (l.RowCount() <= 1 || l.RowCount() <= l.CoilCount()) return false;
    // Rows below the coils that serve nothing go; row 0 stays.
    bool dropped = false;
    const int first = l.CoilCount() > 1 ? l.CoilCount() : 1;
    for (int r = l.RowCount() - 1; r >= first; --r) {
        std::vector<LControl*>& cells = l.Rows[r];
        if (cells.empty()) continue;
        bool empty = !cells[0] || cells[0]->Type != ctl::Margin || l.IsIdleRow(r);
        if (!empty) continue;
        if (r + 1 == l.RowCount()) {
            RemoveBottomRow(l);
        } else {
            for (LControl*& cell : cells) {
                if (cell == lastPlaced_) lastPlaced_ = nullptr;
                ed_.FreeControl(cell, true, true);
                cell = nullptr;
            }
            l.Rows.erase(l.Rows.begin() + r);
        }
        dropped = true;
    }
    return dropped;
}

void LadderFileReader::FinishCutLine() {
    lineOpen_ = false;
    LadderLine& l = *Current();
    const std::string cut = "file ends without [END] inside this rung ";
    // The cell section the file broke off in is not placed; what was read
    // before it stays, made whole where the file left it unfinished.
    if (rows_ < 0 || cols_ < 0 || l.Rows.empty()) {
        Report(cut + "(line removed)");
        ForgetLastPlacedOn(curLine_);
        ed_.ReplaceLineByEmpty(curLine_);
        return;
    }
    bool wired = false;
    std::vector<LControl*>& top = l.Rows[0];
    for (int c = 1; c < static_cast<int>(top.size()); ++c) {
        if (top[c]) continue;
        if (ed_.InsertCtrl(ctl::HLine, curLine_, 0, c, place::Replace | place::NoNormalize | place::EmptyOk))
            wired = true;
    }
    // Nothing hangs below the bottom row; without a coil the rows may stop
    // in the middle of a branch, whose unfinished rows go from the bottom.
    bool cutRows = false;
    for (LControl* cell : l.Rows.back())
        if (cell && (cell->Down & cflag::WireDown)) cell->Down = 0;
    while (l.RowCount() > 1 && l.RowCount() > l.CoilCount() && !CheckLadderLine(ed_, curLine_, false).empty()) {
        RemoveBottomRow(l);
        cutRows = true;
    }
    cutRows = DropIdleRows(l) || cutRows;
    if (!CheckLadderLine(ed_, curLine_, false).empty()) {
        Report(cut + "(line removed)");
        ForgetLastPlacedOn(curLine_);
        ed_.ReplaceLineByEmpty(curLine_);
        return;
    }
    Report(cut + (cutRows ? "(its unfinished rows removed)" : wired ? "(completed with wires)" : "(kept as read)"));
}

void LadderFileReader::FinishLine() {
    if (!lineOpen_) return;
    lineOpen_ = false;
    LadderLine& l = *Current();
    if (rows_ < 0 || cols_ < 0) {
        Report("invalid line definition (removed)");
        ed_.ReplaceLineByEmpty(curLine_);
        displayRows_ += 1;
        return;
    }
    if (l.CoilCount() != coils_) {
        Report("invalid coil count (line removed)");
        ed_.ReplaceLineByEmpty(curLine_);
        displayRows_ += 1;
        return;
    }
    if (DropIdleRows(l)) changed_ = true;
    // A line whose structure cannot be trusted is not kept.
    if (!CheckLadderLine(ed_, curLine_, false).empty()) {
        Report("invalid line definition (removed)");
        ForgetLastPlacedOn(curLine_);
        ed_.ReplaceLineByEmpty(curLine_);
        displayRows_ += 1;
        return;
    }
    displayRows_ += l.DisplayRows();
}

bool LadderFileReader::Run() {
    ed_.Loading = true;
    std::string bytes, error;
    if (!platform::text::readFile(platform::path::toNative(file_), bytes, error)) {
        ed_.Host().Messages().Show("Error opening file " + file_);
        EmptyDiagram();
        ed_.Loading = false;
        ed_.Repaired = true;
        return true;
    }
    std::vector<std::string> lines = platform::text::splitLines(bytes);
    size_t next = 0;
    if (lines.empty()) {
        EmptyDiagram();
        ed_.Loading = false;
        return true;
    }
    ++fileLine_;
    if (!StartsWith(lines[next++], "[BEGIN]")) {
        ed_.Host().Messages().Show("Invalid format in file " + file_);
        EmptyDiagram();
        ed_.Loading = false;
        ed_.Repaired = true;
        return true;
    }
    ed_.LabelSeq = 0;
    while (next < lines.size() && !StartsWith(lines[next], "[")) {
        ++fileLine_;
        if (StartsWith(lines[next], "labelseq=")) ed_.LabelSeq = LeadingNumber(std::string_view(lines[next]).substr(9));
        if (!IsOneOf(lines[next], HeaderKeys) && !StartsWith(lines[next], "#")) Unknown(lines[next]);
        ++next;
    }
    bool ended = false;
    for (; next < lines.size() && !ended; ++next) {
        const std::string& line = lines[next];
        ++fileLine_;
        if (skipping_) {
            if (!StartsWith(line, "[LINE_")) continue;
            skipping_ = false;
        }
        if (StartsWith(line, "#")) continue;
        if (StartsWith(line, "[")) {
            Section(line);
            ended = line == "[END]";
            continue;
        }
        if (inCell_) {
            if (!IsOneOf(line, CellKeys) && !StartsWith(line, "Def:") &&
                !(line.size() >= 4 && line[0] == 'P' && line[3] == ':'))
                Unknown(line);
            CellKey(line);
        } else if (lineOpen_) {
            if (!IsOneOf(line, LineKeys)) Unknown(line);
            if (StartsWith(line, "rows=")) {
                const int rows = LeadingNumber(std::string_view(line).substr(5));
                if (rows > MaxLineRows) {
                    Fail("invalid row count rows=" + std::to_string(rows) + ", a rung has 1 to " +
                         std::to_string(MaxLineRows) + " (line removed)");
                    continue;
                }
                rows_ = rows;
            }
            if (StartsWith(line, "cols=")) {
                const int cols = LeadingNumber(std::string_view(line).substr(5));
                // A rung holds its margin and at least one cell, and no more
                // columns than the editor makes.
                if (cols < 2 || cols > MaxLineColumns) {
                    Fail("invalid column count cols=" + std::to_string(cols) + ", a rung has 2 to " +
                         std::to_string(MaxLineColumns) + " (line removed)");
                    continue;
                }
                cols_ = cols;
            }
            if (StartsWith(line, "coils=")) coils_ = LeadingNumber(std::string_view(line).substr(6));
        } else {
            Unknown(line);
        }
    }
    // A file without "[END]" keeps what it read, and says where it ends.
    if (!ended) {
        inCell_ = false;
        if (lineOpen_) FinishCutLine();
    }
    for (const LADDER_LABEL& label : ed_.Labels)
        if (label.id > ed_.LabelSeq) ed_.LabelSeq = label.id;
    if (ed_.LineCount() > 0)
        ed_.RelayoutLines(0);
    else
        EmptyDiagram();
    if (lastPlaced_ && ed_.IsLive(lastPlaced_))
        ed_.Host().EnsureScrollRange(lastPlaced_, lastPlaced_->Line, lastPlaced_->Row, lastPlaced_->Col);
    ReportUnknownLines();
    ed_.Loading = false;
    ed_.Repaired = !report_.empty();
    if (!report_.empty()) ed_.Host().ReportReadErrors(report_);
    return changed_;
}

}  // namespace qelmo

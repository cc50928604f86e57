// The rung code generator: the QV text of one line, made of the condition of
// its contact area (series joined by " and ", parallel branches by " or ")
// and the actions of its coil column, with the sections that code blocks add.
// A problem never stops the generation: it becomes a ladder error mark
// ("?" line "," row "-" column "?" message) in place of the text it was for.
#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/laddermachine.h"

#include <cstdio>

namespace qelmo {

namespace {

// One step is one cell looked at by GenerateRungCondition, counted over the whole walk of a line.
constexpr long MaxRungWalkSteps = 5000000;

// Looks at the first character alone, so the bare "?" of an undefined operand counts as a mark
// too.
bool IsMark(const std::string& text) { return !text.empty() && text[0] == '?'; }

// Cuts blanks and control characters from both ends. The casts matter where char is signed: bytes
// above 127 would compare as negative and be cut as well.
std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

// A plain text test that also finds words already inside parentheses. The worst result is a
// redundant pair, as in "((a and b))".
bool HasAndOr(const std::string& text) {
    return text.find(" and ") != std::string::npos || text.find(" or ") != std::string::npos;
}

std::string ErrorPrefix(int line, int row, int col) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "?%d,%d-%d?", line + 1, row + 1, col);
    return buffer;
}

// Null for a number without a name, such as 4 or 7, which ExpandTemplate turns into an error mark.
const char* KindTypeName(int kind) {
    switch (kind) {
        case 0: return "DIGIN";
        case 1: return "DIGOUT";
        case 2: return "ANAIN";
        case 3: return "ANAOUT";
        case 5: return "VAR";
        case 6: return "CONST";
        case 8: return "TEST_FUNCT";
        case 9: return "ACTION_FUNCT";
        case 10: return "LABEL";
        case 11: return "ROUTINE";
        case 12: return "SELECT";
        case 14: return "RANGE";
        case 15: return "NUMBER";
        case 16: return "GLOBAL";
        default: return nullptr;
    }
}

}  // namespace

// The working state of one line's generation.
class RungGenerator {
public:
    // depth_ gets one counter for each row the line has now, so no row may be added while the
    // generator is working.
    RungGenerator(LadderEditor& editor, LadderLine& line, int index, RungTexts& texts)
        : ed_(editor), line_(line), index_(index), t_(texts), depth_(line.Rows.size(), 0) {}

    void Run();

private:
    std::string ExpandTemplate(FFunctionLCtrl* cell, int kind, int row, int col, int block);
    void ExpandSections(FFunctionLCtrl* cell, int row, int col, int block);
    void GenerateRungActions();
    std::string GenerateRungCondition(int row, int& col, bool inBranch);
    std::string GenerateBranchCondition(int row, int& col);

    LadderEditor& ed_;
    LadderLine& line_;
    int index_;
    RungTexts& t_;
    // For each row, how many branches opened from it are being walked at the moment.
    // GenerateRungCondition uses it to decide whether to go on after an inner branch or hand back
    // to the outer one.
    std::vector<int> depth_;
    // The number of the last code block met in this line. Blocks in the coil column are numbered
    // first, because Run generates the actions before the condition.
    int block_ = 0;
    // Walking steps left for this line: a rung of many nested branches
    // could otherwise take time without end (each branch is walked again by
    // the branches around it).
    long budget_ = MaxRungWalkSteps;
    bool exhausted_ = false;
    std::string trueActions_;
    // Stays empty when nothing is to happen on a false condition; Run then writes no else part.
    std::string falseActions_;
};

// Joins code but lets error marks win. "a" and "b" with " and " give "a and b"; a null separator
// means a line break. An empty source changes nothing, so callers can pass on expansions that came
// out empty.
void LadderEditor::AppendCode(std::string& destination, const std::string& source, const char* separator) {
    if (source.empty()) return;
    // Once the destination is a mark, further code is dropped and only more marks are collected,
    // one to a line whatever the separator.
    if (IsMark(destination)) {
        if (IsMark(source)) destination += "\n" + source;
        return;
    }
    // The first mark discards the code gathered so far, so that incomplete code is not passed on
    // beside it.
    if (IsMark(source)) {
        destination = source;
        return;
    }
    if (destination.empty()) {
        destination = source;
        return;
    }
    // The line break is already there and would otherwise be doubled.
    if (!separator && destination.back() == '\n') {
        destination += source;
        return;
    }
    destination += separator ? separator : "\n";
    destination += source;
}

// Code has three states during a walk: absent means not visited, empty means visited and used up,
// and a text is a condition waiting to be picked up. This puts the cells back to the first state.
// The coil column must hold no null, unlike the rows.
void LadderEditor::FreeRungCode(LadderLine& line) {
    for (auto& row : line.Rows)
        for (LControl* cell : row)
            if (cell) cell->Code.reset();
    for (LControl* coil : line.Coils) coil->Code.reset();
}

// The source of the name depends on the type: contacts, coils and blocks take it from their
// operand's definition, a jump from the diagram's label list by index, and a call from its own Id.
// The raise flag matters only to the first group. Other types, and null, give an empty name and
// kind None.
std::string LadderEditor::GetControlName(LControl* cell, bool raise, int& kind) {
    kind = defkind::None;
    if (!cell) return {};
    switch (cell->Type) {
        case ctl::Contact:
        case ctl::Coil:
        case ctl::Function: {
            const OperandRef& ref = *CellRef(cell);
            kind = ref.kind;
            return DefineName(ref, raise);
        }
        case ctl::Jump: {
            const OperandRef& ref = static_cast<FJumpLCtrl*>(cell)->Ref;
            kind = ref.kind;
            return GetLabelName(ref.index);
        }
        case ctl::Call:
            kind = static_cast<FCallLCtrl*>(cell)->Ref.kind;
            return static_cast<FCallLCtrl*>(cell)->Id;
        default: return {};
    }
}

// A fresh generator for each call makes block numbers and the step budget start over with the
// line. An index without a line gives empty texts.
RungTexts LadderEditor::GenerateLineCode(int index) {
    RungTexts texts;
    LadderLine* line = GetLine(index);
    if (!line) return texts;
    RungGenerator(*this, *line, index, texts).Run();
    return texts;
}

// Builds the actions first and the condition second, then joins them into one if statement.
// Without true actions the contact area is not walked at all, so its blocks add no sections
// either. Error marks from either half take the place of the statement.
void RungGenerator::Run() {
    // Texts left by an earlier run would make cells look visited and drop them from the condition.
    ed_.FreeRungCode(line_);
    // The closing line break lets AppendCode add the blocks' post-rung code directly below,
    // without an empty line.
    t_.poscode = "\t#INLINE\tI_RUNG ACTION\n";
    if (line_.IsLabelLine()) {
        const auto* label = static_cast<const FLabelLCtrl*>(line_.Rows[0][1]);
        t_.code = std::string(LabelLineCode) + ed_.GetLabelName(label->Ref.index) + ":\n";
        return;
    }
    GenerateRungActions();
    if (trueActions_.empty() || line_.Rows.empty()) return;
    std::fill(depth_.begin(), depth_.end(), 0);
    int col = 0;
    std::string condition = GenerateRungCondition(0, col, false);
    // The walk was cut short, so what it returned is incomplete and must not be used as a
    // condition.
    if (exhausted_) condition = ErrorPrefix(index_, 0, 0) + "Rung is too complex";
    // Both halves are checked before leaving, so that one generation reports the errors of the
    // condition and of the actions together.
    if (IsMark(condition)) LadderEditor::AppendCode(t_.code, condition, nullptr);
    if (IsMark(trueActions_)) LadderEditor::AppendCode(t_.code, trueActions_, nullptr);
    if (!t_.code.empty()) return;
    // With no condition there is no false case, so the false actions are left out.
    if (condition.empty()) {
        t_.code = std::string(RungWithoutCondition) + trueActions_;
        return;
    }
    // For the condition "a and b" the statement opens with "if (a and b) then begin"; the else
    // part follows only when a coil or block supplied false actions.
    t_.code = "\tif (" + condition + ") then begin\n\t#INLINE\tI_RUNG ACTION\n" + trueActions_ + "\n\tend\n";
    if (!falseActions_.empty()) t_.code += "\telse begin\n\t#INLINE\tI_RUNG ACTION\n" + falseActions_ + "\n\tend\n";
}

// Fills in one section of a block's command template. A missing command, a kind out of range or a
// section the command lacks gives an empty text. A faulty tag or undefined argument returns an
// error mark at once and drops the lines expanded so far.
std::string RungGenerator::ExpandTemplate(FFunctionLCtrl* cell, int kind, int row, int col, int block) {
    const BLOCK_CMD* cmd = cell->Command();
    if (!cmd || kind < 0 || kind >= codetype::Count || !cmd->code[kind]) return {};
    const std::string prefix = ErrorPrefix(index_, row, col);
    // The count is held to three limits, the cell's own, the command's and the length of the
    // argument array, so that neither cmd->args nor cell->Args is read past its end.
    int args = cell->Pcount < 0 ? 0 : cell->Pcount;
    if (args > cmd->argCount) args = cmd->argCount;
    if (args > MaxBlockArguments) args = MaxBlockArguments;
    std::string result;
    for (const BlockCodeLine& codeLine : *cmd->code[kind]) {
        const std::string& text = codeLine.text;
        if (text.empty()) continue;
        if (!result.empty()) result += "\n";
        // Expanded code thus starts with a blank or a tab, whereas an error starts with "?". That
        // difference is what lets IsMark tell the two apart.
        if (text[0] != ' ' && text[0] != '\t') result += ' ';
        size_t pos = 0;
        // Copies the text up to a tag, replaces the tag and goes on after its closing brace.
        // Inserted values are not scanned again, so a brace inside a value does no harm to the tag
        // search.
        for (;;) {
            size_t open = text.find('{', pos);
            if (open == std::string::npos) {
                result.append(text, pos, std::string::npos);
                break;
            }
            result.append(text, pos, open - pos);
            size_t close = text.find('}', open + 1);
            if (close == std::string::npos) return prefix + "Code Block template is invalid - bad tag";
            const std::string tag = text.substr(open + 1, close - open - 1);
            pos = close + 1;
            bool done = false;
            // Arguments are tried before the built-in tags, so an argument that bears the name of
            // one takes its place. Among equal names the first argument wins.
            for (int j = 0; j < args && !done; ++j) {
                const std::string& name = cmd->args[j].name;
                const BlockArgValue& arg = cell->Args[j];
                if (tag == name || tag == name + ".Value" || tag == name + ".AsLabel") {
                    std::string value;
                    if (arg.kind == defkind::Select || arg.kind == defkind::Range) {
                        // Arguments are counted from 1 in this call but from 0 in the array.
                        value = GetArgumentChoiceText(cell, j + 1, arg.kind, arg.index, true);
                    } else if (arg.kind == defkind::Number) {
                        value = std::to_string(arg.index);
                    } else if (arg.kind == defkind::Constant) {
                        value = ed_.DefineName(arg, true);
                        // The constant goes into the code by name, but its value is looked up too:
                        // a name whose value is empty or "?" is treated as undefined.
                        if (!value.empty() && value[0] != '?') {
                            std::string constant = ed_.Host().GetConstantValueText(arg.kind, arg.index);
                            if (constant.empty() || constant == "?") value = "?";
                        }
                    } else {
                        value = ed_.DefineName(arg, true);
                    }
                    if (value == "?")
                        return prefix + (arg.kind == defkind::Label ? "Label don't defined"
                                                                    : "Code Block argument don't defined");
                    // Turns the value into something usable within a label name: "$T:1" becomes
                    // "_ID_T_1".
                    if (tag.size() > name.size() && tag.compare(name.size(), std::string::npos, ".AsLabel") == 0) {
                        std::string converted;
                        for (char ch : value) {
                            if (ch == '$')
                                converted += "_ID_";
                            else
                                converted += ch;
                        }
                        for (char& ch : converted)
                            if (ch == ':') ch = '_';
                        value = converted;
                    }
                    result += value;
                    done = true;
                } else if (tag == name + ".Type") {
                    const char* typeName = KindTypeName(arg.kind);
                    if (!typeName) return prefix + "Code Block template is invalid - unknown tag type";
                    result += typeName;
                    done = true;
                }
            }
            if (done) continue;
            // No value is put in here. The name itself goes into the code, enclosed by the bytes
            // 0xAB and 0xBB.
            if (tag == "LABEL_CICLEEND") {
                result += "\xAB" "LABEL_CICLEEND" "\xBB";
            } else if (tag == "_RUNG_NO") {
                result += std::to_string(index_ + 1);
            } else if (tag == "_RUNG_ROW") {
                result += std::to_string(row + 1);
            } else if (tag == "_RUNG_COL") {
                result += std::to_string(col);
            } else if (tag == "_RUNG_BLOCK") {
                result += std::to_string(block);
            } else {
                return prefix + "Code Block template is invalid - unknown tag";
            }
        }
    }
    return result;
}

// The same block number goes to each section, so names a template builds with {_RUNG_BLOCK} match
// between them. The Rung section is left to the callers, as it belongs in the actions for a coil
// column block and in the condition for a contact area block. An error replaces the text of its
// own section and leaves the others.
void RungGenerator::ExpandSections(FFunctionLCtrl* cell, int row, int col, int block) {
    LadderEditor::AppendCode(t_.precode, ExpandTemplate(cell, codetype::PreRung, row, col, block), nullptr);
    LadderEditor::AppendCode(t_.poscode, ExpandTemplate(cell, codetype::PostRung, row, col, block), nullptr);
    LadderEditor::AppendCode(t_.cicleini, ExpandTemplate(cell, codetype::CicleIni, row, col, block), nullptr);
    LadderEditor::AppendCode(t_.cicleend, ExpandTemplate(cell, codetype::CicleEnd, row, col, block), nullptr);
    LadderEditor::AppendCode(t_.firstrun, ExpandTemplate(cell, codetype::FirstRun, row, col, block), nullptr);
    LadderEditor::AppendCode(t_.declare, ExpandTemplate(cell, codetype::Declare, row, col, block), nullptr);
}

// Works down the coil column and fills the true and false actions side by side. An undefined or
// unsuitable operand replaces everything gathered so far with one mark and ends the walk, so the
// coils below it are not examined. Error marks use the line's width as the column of the coils.
void RungGenerator::GenerateRungActions() {
    const int width = line_.Width();
    for (int k = 0; k < line_.CoilCount(); ++k) {
        LControl* cell = line_.Coils[k];
        if (!trueActions_.empty()) trueActions_ += "\n";
        int kind = defkind::None;
        switch (cell->Type) {
            case ctl::Coil: {
                std::string name = ed_.GetControlName(cell, true, kind);
                // Only outputs, protocol registers and variables take a value:
                // qvladder refuses to set an input or a constant, so such a
                // coil is reported at its rung instead.
                if (!CoilDrives(kind)) {
                    trueActions_ = ErrorPrefix(index_, k, width) + laddermsg::CoilCannotDrive;
                    falseActions_.clear();
                    return;
                }
                // A digital output is switched by command, as in "SET Q1" and "RESET Q1"; other
                // operands are assigned, as in "V1:=1" and "V1:=0".
                bool digital = kind == defkind::DigitalOutput;
                std::string on = digital ? "\tSET " + name : "\t" + name + ":=1";
                std::string off = digital ? "\tRESET " + name : "\t" + name + ":=0";
                // Modes 0 and 1 write in both cases, following the condition or its opposite.
                // Modes 2 and 3 write only when the condition is true, so the operand keeps its
                // value afterwards.
                switch (static_cast<FCoilLCtrl*>(cell)->Assign) {
                    case 0:
                        LadderEditor::AppendCode(trueActions_, on, nullptr);
                        LadderEditor::AppendCode(falseActions_, off, nullptr);
                        break;
                    case 1:
                        LadderEditor::AppendCode(trueActions_, off, nullptr);
                        LadderEditor::AppendCode(falseActions_, on, nullptr);
                        break;
                    case 2: LadderEditor::AppendCode(trueActions_, on, nullptr); break;
                    case 3: LadderEditor::AppendCode(trueActions_, off, nullptr); break;
                    default: break;
                }
                break;
            }
            case ctl::Jump: {
                std::string name = ed_.GetControlName(cell, true, kind);
                if (name == "?") {
                    trueActions_ = ErrorPrefix(index_, k, width) + "Label don't defined";
                    falseActions_.clear();
                    return;
                }
                trueActions_ += std::string(JumpAction) + name + "\n\tend";
                break;
            }
            case ctl::Call: {
                std::string name = ed_.GetControlName(cell, true, kind);
                if (name.empty() || name == "?") {
                    trueActions_ = ErrorPrefix(index_, k, width) + "Subroutine don't defined";
                    falseActions_.clear();
                    return;
                }
                // The called diagram's machine carries the name its file gives it.
                trueActions_ += "begin\n\t\t$" + MakeLadderMachineName(name) + "()\n\tend";
                break;
            }
            case ctl::Function: {
                auto* block = static_cast<FFunctionLCtrl*>(cell);
                // Counted up even if the block's templates turn out empty, so the number depends
                // on the block's place in the walk alone.
                int number = ++block_;
                LadderEditor::AppendCode(trueActions_, ExpandTemplate(block, codetype::Rung, k, width, number),
                                         nullptr);
                LadderEditor::AppendCode(falseActions_,
                                         ExpandTemplate(block, codetype::RungFalse, k, width, number), nullptr);
                ExpandSections(block, k, width, number);
                break;
            }
            case ctl::Return:
                // The scan of this diagram ends here: on to its cycle-end
                // state, as after its last rung (for a subroutine, that state
                // returns to the caller). The build names the state.
                LadderEditor::AppendCode(trueActions_, std::string(ReturnAction), nullptr);
                break;
            default: break;
        }
    }
}

// Walks one row from col to the right and joins what it meets with " and ". It stops at the cell
// that closes a branch, at an empty place or at the end of the row, and hands the stopping column
// back in col. An inner branch is passed to GenerateBranchCondition, which calls this method again
// for its rows. With inBranch set, a branch opening at the first cell is entered too.
std::string RungGenerator::GenerateRungCondition(int row, int& col, bool inBranch) {
    std::string acc;
    if (row < 0 || row >= line_.RowCount()) return acc;
    std::vector<LControl*>& r = line_.Rows[row];
    const int n = static_cast<int>(r.size());
    const int start = col;
    int& c = col;
    for (;;) {
        if (c < 0 || c >= n || !r[c]) break;
        // Once the budget is used up, later calls stop at their first cell as well, so the
        // recursion unwinds quickly and Run reports the rung.
        if (--budget_ < 0) {
            exhausted_ = true;
            break;
        }
        LControl* cell = r[c];
        if (cell->Down & cflag::LeftEdge) {
            // The caller is already working on the branch that opens at this cell; entering it
            // again would recurse without end. A vertical wire here means that the row merely
            // passes the branch on downward, which "!" tells GenerateBranchCondition.
            if (c == start && !inBranch) {
                if (cell->Type == ctl::VLine) return "!";
            } else {
                LControl* opener = cell;
                // Raised only while the branch is walked, so that a walk of this same row inside
                // it knows that it is nested.
                ++depth_[row];
                int end = c;
                std::string branch = Trim(GenerateBranchCondition(row, end));
                --depth_[row];
                // The parentheses keep the alternatives together: "x" followed by a branch of a
                // and b gives "x and (a or b)". A mark is left bare, since a leading parenthesis
                // would hide its "?".
                if (!branch.empty() && !IsMark(branch)) branch = "(" + branch + ")";
                LadderEditor::AppendCode(acc, branch, " and ");
                c = end + 1;
                LControl* next = c < n ? r[c] : nullptr;
                if (next && next->Type != ctl::VLine &&
                    ((next->Up & cflag::WireUp) || (next->Down & cflag::WireDown))) {
                    // The next cell only closes an outer branch. Stepping back leaves col on the
                    // last column of the inner branch, and the outer walk takes over from there.
                    if (next->Down == (cflag::RightEdge | cflag::WireDown) && next->Up == 0) {
                        --c;
                        break;
                    }
                    continue;
                }
                // Past the end of the row the cell that opened the branch is examined instead. The
                // walk goes on only outside other branches of this row and where no vertical wire
                // runs through; otherwise the enclosing branch continues it.
                LControl* look = c < n ? r[c] : opener;
                if (look && !((look->Up & cflag::WireUp) && (look->Down & cflag::WireDown)) && depth_[row] == 0)
                    continue;
                if (!inBranch) --c;
                break;
            }
        }
        // An ordinary cell.
        if (cell->Code && !cell->Code->empty()) {
            LadderEditor::AppendCode(acc, *cell->Code, " and ");
            cell->Code = std::string();
        } else if (cell->Type == ctl::HLine || cell->Type == ctl::VLine || cell->Type == ctl::Margin ||
                   cell->Code) {
            // Wires and visited cells add nothing.
        } else if (cell->Type == ctl::Function) {
            auto* block = static_cast<FFunctionLCtrl*>(cell);
            int number = ++block_;
            LadderEditor::AppendCode(acc, ExpandTemplate(block, codetype::Rung, row, c, number), " and ");
            ExpandSections(block, row, c, number);
            // Marks the block as visited. Branches are walked repeatedly, and without this the
            // block would be expanded again under a new number.
            cell->Code = std::string();
        } else {
            int kind = defkind::None;
            std::string name = ed_.GetControlName(cell, true, kind);
            // A negated contact on "M1" reads "M1=0"; a plain one is just the name.
            if (cell->Type == ctl::Contact && static_cast<FContactLCtrl*>(cell)->Negated) name += "=0";
            LadderEditor::AppendCode(acc, name, " and ");
            cell->Code = std::string();
        }
        // Leaves col on the closing cell instead of after it, because GenerateBranchCondition
        // compares these columns to see which row ends first.
        if ((cell->Down | cell->Up) & cflag::RightEdge) break;
        ++c;
    }
    return acc;
}

// Joins the parallel rows that start at column col with " or ", from the given row down. The rows
// need not close at the same column: e holds the end reached so far, and the shorter side is
// extended before the two are joined. On return col is the last column of the branch.
std::string RungGenerator::GenerateBranchCondition(int row, int& col) {
    const int s = col;
    if (exhausted_) return {};
    std::string acc;
    int e = -1;
    int topRow = row;
    int lastEnd = s;
    for (int rr = row; rr < line_.RowCount(); ++rr) {
        LControl* f = line_.At(rr, s);
        int c = s;
        std::string t = GenerateRungCondition(rr, c, false);
        lastEnd = c;
        if (t == "!") continue;
        // The first row with a path of its own sets the end to compare with, and it is the row
        // extended when a lower one reaches further.
        if (e < 0) {
            e = c;
            topRow = rr;
        }
        if (c < e) {
            // This row closes earlier: its first segment waits in its first
            // cell while the rest of the row up to the branch end is walked.
            if (f) f->Code = t;
            t.clear();
            int at = s - 1;
            do {
                ++at;
                LadderEditor::AppendCode(t, Trim(GenerateRungCondition(rr, at, true)), " and ");
            } while (at < e);
        } else if (c > e) {
            // This row reaches further right: the top row goes on to there.
            int at = e;
            do {
                ++at;
                std::string u = Trim(GenerateRungCondition(topRow, at, true));
                if (acc.empty()) {
                    acc = u;
                } else if (!u.empty()) {
                    if (IsMark(acc) || IsMark(u)) {
                        LadderEditor::AppendCode(acc, u, nullptr);
                    } else {
                        // The continuation applies to the rows joined so far as a whole: "a or b"
                        // followed by "c" becomes "((a or b) and c)".
                        if (HasAndOr(acc)) acc = "(" + acc + ")";
                        acc = "(" + acc + " and " + u + ")";
                    }
                }
            } while (at < c);
            e = c;
        }
        if (!t.empty()) {
            t = Trim(t);
            // Parentheses make the result independent of operator precedence: "a" joined with "b
            // and c" gives "a or (b and c)".
            if (!IsMark(t) && HasAndOr(t)) t = "(" + t + ")";
            LadderEditor::AppendCode(acc, t, " or ");
        }
        // The left edge in Down says that the branch has a further row below; the first row
        // without it is the last.
        if (!(f && (f->Down & cflag::LeftEdge))) break;
    }
    // The caller goes on at the column after this one, so the furthest end counts, not simply that
    // of the last row.
    col = lastEnd > e ? lastEnd : e;
    return acc;
}

}  // namespace qelmo

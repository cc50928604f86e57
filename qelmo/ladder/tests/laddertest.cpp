/*
 * Builds what the ladder tests share: a small table of code blocks, the fixture that ties project,
 * lookups, host and editor together, a sample diagram, and text forms of diagrams. Cells are
 * inserted through the editor's own commands: the fixture selects a place, leaves the operand with
 * the host, runs the command and looks at the new selection. The layout functions turn a diagram
 * into text that can be compared or printed. The ladder file text at the end is written directly,
 * without an editor, so a line's shape can be chosen freely.
 */
#include "laddertest.h"

#include "platform/text.h"

#include <cstdio>
#include <cstdlib>

namespace qelmo::laddertest {

BLOCK_ARG Argument(const std::string& name, std::vector<std::uint8_t> kinds, std::vector<BlockItem> items) {
    BLOCK_ARG arg;
    arg.name = name;
    // Kinds beyond the size of types are dropped; slots without a kind keep their initial value.
    for (size_t i = 0; i < kinds.size() && i < arg.types.size(); ++i) arg.types[i] = kinds[i];
    arg.caption = name;
    arg.items = std::move(items);
    return arg;
}

BLOCK_CMD Command(const std::string& name, std::uint8_t type, int key, std::vector<BLOCK_ARG> args,
                  std::vector<std::pair<int, std::vector<std::string>>> code) {
    BLOCK_CMD cmd;
    cmd.name = name;
    cmd.type = type;
    cmd.key = key;
    cmd.argCount = static_cast<int>(args.size());
    // Nothing limits the count here, so a caller must stay within what args holds; the sample
    // blocks pass two at most.
    for (size_t i = 0; i < args.size(); ++i) cmd.args[i] = args[i];
    for (auto& [kind, lines] : code) {
        std::vector<BlockCodeLine> section;
        for (auto& text : lines) section.push_back({text, 1});
        // A section is assigned, not appended, so a kind listed twice keeps only its last lines.
        cmd.code[kind] = section;
    }
    return cmd;
}

// The three default entries have no name and are told apart by their key; the named blocks follow
// in alphabetical order.
CodeBlockTable SampleBlocks() {
    CodeBlockTable table;
    table.entries.push_back(Command("", BlockTypeDefault, DefaultGlobal, {}, {{codetype::Declare, {"// global"}}}));
    table.entries.push_back(Command("", BlockTypeDefault, DefaultMain, {},
                                    {{codetype::Declare, {"// main"}},
                                     {codetype::CicleIni, {"// scan start"}},
                                     {codetype::CicleEnd, {"// scan end"}}}));
    table.entries.push_back(Command("", BlockTypeDefault, DefaultSubroutine, {}, {{codetype::CicleEnd, {"// sub end"}}}));
    const std::vector<std::uint8_t> values = {2, 3, 5, 6, 15};
    table.entries.push_back(Command("EQ", BlockTypeTest, 100, {Argument("A", values), Argument("B", values)},
                                    {{codetype::Rung, {"({A} = {B})"}}}));
    // The variable's name is spelled alike in all three sections and must stay so. PostRung stores
    // In after the condition was evaluated, so the next scan compares with the previous value:
    // stored 1 and In 0 makes it true, and one scan later the stored 0 makes it false.
    table.entries.push_back(Command(
        "F_TRIG", BlockTypeTest, 2400, {Argument("In", {0, 1, 5})},
        {{codetype::Declare, {"\tGLOBAL WORD _FT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND}"}},
         {codetype::Rung, {"({In} = 0 AND _FT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND} # 0)"}},
         {codetype::PostRung, {"\t_FT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND} := {In}"}}}));
    table.entries.push_back(Command(
        "MODE", BlockTypeTest, 300,
        {Argument("Sel", {12}, {{"10", "Ten"}, {"20", ""}}), Argument("Rng", {14}, {{"2", "5"}})},
        {{codetype::Rung, {"(MODE = {Sel} AND STEP = {Rng})"}}}));
    // OUT_DOWN and OUT_UP mirror each other, and both write the output whether the rung is true or
    // false.
    table.entries.push_back(Command("OUT_DOWN", BlockTypeAction, 4200, {Argument("Out", {1, 5})},
                                    {{codetype::Rung, {"\t{Out} := 0"}}, {codetype::RungFalse, {"\t{Out} := 1"}}}));
    table.entries.push_back(Command("OUT_UP", BlockTypeAction, 4100, {Argument("Out", {1, 5})},
                                    {{codetype::Rung, {"\t{Out} := 1"}}, {codetype::RungFalse, {"\t{Out} := 0"}}}));
    table.entries.push_back(Command("R_TRIG", BlockTypeTest, 2300, {Argument("In", {0, 1, 5})},
                                    {{codetype::Rung, {"({In} # 0)"}}}));
    // The block with dotted placeholders such as {Timer.AsLabel} and {Timer.Type}, spread over
    // five code sections.
    table.entries.push_back(Command(
        "TON", BlockTypeAction, 200, {Argument("Timer", {5}), Argument("Preset", {6, 15})},
        {{codetype::FirstRun, {"\t{Timer} := 0"}},
         {codetype::PreRung, {"\t// timer {Timer.AsLabel} of rung {_RUNG_NO}"}},
         {codetype::Rung, {"\tTIMER({Timer}, {Preset})"}},
         {codetype::RungFalse, {"\t{Timer} := 0"}},
         {codetype::CicleEnd, {"\t// {Timer.Type} {Preset.Type}"}}}));
    return table;
}

// Members are initialised in the order the class declares them, not in the order of this list, so
// the declarations must keep blocks, lookups, host and editor in this sequence.
LadderTest::LadderTest() : blocks(SampleBlocks()), lookups(project, &blocks), host(lookups, &blocks), editor(host) {
    project.ClearDefines();
}

void LadderTest::Define(int kind, int index, const std::string& text) {
    // Define indexes count from 1, as in operand references: index 1 is entries[0], and 0 is not
    // valid.
    project.Defines[kind].entries[index - 1] = text;
}

LControl* LadderTest::Insert(int kind, int flags, int line, int row, int col, OperandRef ref) {
    editor.SelectPosition(line, row, col, false);
    host.nextRef = ref;
    // Read after the selection is made, so that a refused insertion, which leaves the same cell
    // selected, is told from a successful one and returns null.
    const LControl* before = editor.SelectedCell();
    if (kind == ctl::Label) {
        editor.InsertLabelLine();
    } else {
        editor.InsertFromMain(kind, flags);
    }
    LControl* now = editor.SelectedCell();
    return now && now != before && now->Type == kind ? now : nullptr;
}

void BuildConveyor(LadderTest& t) {
    t.Define(defkind::DigitalInput, 1, "START");
    t.Define(defkind::DigitalInput, 2, "STOP");
    t.Define(defkind::DigitalInput, 3, "SENSOR");
    t.Define(defkind::DigitalOutput, 1, "MOTOR");
    t.Define(defkind::DigitalOutput, 2, "LAMP");
    t.Define(defkind::DigitalOutput, 3, "ALARM");
    LadderEditor& ed = t.editor;
    ed.InsertLine(false, 0, false);
    t.Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    // The branch goes in while START stands alone. STOP, inserted with the cursor on START, then
    // lands in column 2, and the branch gets a wire below it.
    t.Insert(ctl::Contact, Below, 0, 0, 1, {1, 1});
    static_cast<FContactLCtrl*>(t.Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2}))->Negated = 1;
    t.Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    ed.InsertLine(false, 1, false);
    t.Insert(ctl::Contact, AtCursor, 1, 0, 1, {0, 3});
    static_cast<FCoilLCtrl*>(t.Insert(ctl::Coil, CoilColumn, 1, 0, 1, {1, 2}))->Assign = 2;
    static_cast<FCoilLCtrl*>(t.Insert(ctl::Coil, CoilColumn, 1, 0, 1, {1, 3}))->Assign = 3;
    ed.InsertLine(false, 2, false);
    t.Insert(ctl::Contact, AtCursor, 2, 0, 1, {0, 3});
    t.Insert(ctl::Jump, CoilColumn, 2, 0, 1, {defkind::Label, 1});
    ed.SelectPosition(2, 0, 1, false);
    ed.InsertLabelLine();
    ed.RenameLabel(1, "LOOP");
    static_cast<FLabelLCtrl*>(ed.GetLine(3)->At(0, 1))->Id = "LOOP";
    ed.InsertLine(false, 4, false);
    static_cast<FContactLCtrl*>(t.Insert(ctl::Contact, AtCursor, 4, 0, 1, {0, 1}))->Negated = 1;
    static_cast<FCoilLCtrl*>(t.Insert(ctl::Coil, CoilColumn, 4, 0, 1, {1, 1}))->Assign = 1;
    // Tests start from an unmodified diagram, although it was just built by edits.
    ed.Modified = false;
}

std::string LadderTest::Layout(int index) const { return LineLayout(editor, index); }

std::string DiagramLayout(const LadderEditor& editor) {
    std::string out;
    for (int i = 0; i < editor.LineCount(); ++i) out += "line " + std::to_string(i) + ":\n" + LineLayout(editor, i) + "\n";
    return out;
}

std::string LineLayout(const LadderEditor& editor, int index) {
    static const char letters[] = "?-|CYFJMLKR";
    const LadderLine* l = editor.GetLine(index);
    if (!l) return "(none)";
    std::string out;
    for (int r = 0; r < l->RowCount(); ++r) {
        if (r) out += "\n";
        for (const LControl* cell : l->Rows[r]) {
            if (!cell) {
                out += " .";
                continue;
            }
            out += ' ';
            // The type indexes the letters, so 3 prints C; types above 10 print a question mark.
            out += letters[cell->Type <= 10 ? cell->Type : 0];
            // Links are printed only if one is set, in hexadecimal as Down/Up: Down 10 and Up 0 on
            // a contact give CA/0. Two 32-bit values need 18 characters with the end mark, so 24
            // are enough.
            if (cell->Down || cell->Up) {
                char flags[24];
                std::snprintf(flags, sizeof flags, "%X/%X", cell->Down, cell->Up);
                out += flags;
            }
        }
        if (r < l->CoilCount()) {
            out += " |";
            out += letters[l->Coils[r]->Type];
        }
    }
    return out;
}

// The columns include the margin, and wires are counted from the right. With 4 columns and 1 wire,
// row 0 has the margin, contacts in columns 1 and 2 and a wire in column 3. Lower rows are all
// wires unless lowerContacts is set.
std::string OneLineFile(const LineShape& shape) {
    std::string text = "[BEGIN]\r\nlabelseq=0\r\n[LINE_0]\r\nrows=" + std::to_string(shape.rows) +
                       "\r\ncoils=" + std::to_string(shape.coils) + "\r\ncols=" + std::to_string(shape.columns) + "\r\n";
    auto cell = [&](int r, int c, int type) {
        text += "[L0R" + std::to_string(r) + "C" + std::to_string(c) + "F1_1]\r\nType=" + std::to_string(type) +
                "\r\nDown=0\r\nUp=0\r\n";
        if (type == ctl::Contact) text += "Def:Name=0,1\r\nCoil=false\r\n";
        if (type == ctl::Coil) text += "Def:Name=1,1\r\nAssign=0\r\nCoil=true\r\n";
    };
    for (int r = 0; r < shape.rows; ++r) {
        text += "[ROW_" + std::to_string(r) + "]\r\n";
        cell(r, 0, ctl::Margin);
        const bool contacts = r == 0 || shape.lowerContacts;
        for (int c = 1; c < shape.columns; ++c)
            cell(r, c, contacts && c < shape.columns - shape.wires ? ctl::Contact : ctl::HLine);
    }
    // Coils stand one column past the last, after all rows, and their number does not depend on
    // the row count.
    for (int k = 0; k < shape.coils; ++k) cell(k, shape.columns, ctl::Coil);
    return text + "[END]\r\n";
}

}  // namespace qelmo::laddertest

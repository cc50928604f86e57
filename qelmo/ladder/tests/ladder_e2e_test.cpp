// A diagram with contacts, coils, a branch, a code block, a label and a jump,
// saved and turned into its machine text, builds with qvladder into the
// program image.
#include "laddertest.h"

#include "qelmo/ladder/laddermachine.h"
#include "platform/path.h"
#include "platform/text.h"

namespace qelmo::laddertest {
namespace {

const std::string DataDir = std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/";

// Runs qvladder -q on a source in its folder; the exit code and output.
int Compile(const std::string& folder, const std::string& source, std::string& output) {
    testsupport::ProgramRun run = testsupport::run_program({std::string(QELMO_BIN_DIR) + "/qvladder", "-q", source}, folder);
    output = run.output;
    return run.exit;
}

class LadderCompiles : public LadderTest {};

TEST_F(LadderCompiles, ADiagramCompilesWithQvladder) {
    std::string error, output;
    CodeBlockTable table;
    ASSERT_FALSE(ParseCodeBlocksFile(DataDir + "e2e-blocks.sml", table));
    blocks = table;
    Define(defkind::DigitalInput, 1, "START");
    Define(defkind::DigitalInput, 2, "STOP");
    Define(defkind::DigitalOutput, 1, "MOTOR");
    Define(defkind::DigitalOutput, 2, "LAMP");
    Define(defkind::Variable, 1, "COUNT");
    editor.InsertLine(false, 0, false);
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 0, 0, 1, {1, 1});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2});
    static_cast<FContactLCtrl*>(Cell(0, 0, 2))->Negated = 1;
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    editor.InsertLine(false, 1, false);
    host.nextBlock = Index("NE");
    auto* ne = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 1, 0, 1));
    ne->Args[0].index = 1;
    ne->Args[1].kind = defkind::Number;
    ne->Args[1].index = 10;
    host.nextBlock = Index("INC");
    auto* inc = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, CoilColumn, 1, 0, 1));
    inc->Args[0].index = 1;
    editor.InsertLine(false, 2, false);
    Insert(ctl::Contact, AtCursor, 2, 0, 1, {1, 1});
    Insert(ctl::Jump, CoilColumn, 2, 0, 1, {10, 1});
    editor.InsertLabelLine();
    editor.RenameLabel(1, "DONE");
    static_cast<FLabelLCtrl*>(Cell(3, 0, 1))->Id = "DONE";
    editor.InsertLine(false, 4, false);
    Insert(ctl::Contact, AtCursor, 4, 0, 1, {1, 1});
    Insert(ctl::Coil, CoilColumn, 4, 0, 1, {1, 2});
    // STOP ends the scan before the last rung.
    editor.InsertLine(false, 4, false);
    Insert(ctl::Contact, AtCursor, 4, 0, 1, {0, 2});
    Insert(ctl::Return, CoilColumn, 4, 0, 1);
    ExpectSound();

    std::string diagram = TempFile("Ladder1.qld");
    int entry = project.AddFile(diagram, true);
    ASSERT_TRUE(editor.WriteLadderFile(project, diagram));
    std::vector<std::string> build, declares, firstRuns;
    std::string messages;
    ASSERT_TRUE(GenerateLadderCode(project, host, build, declares, firstRuns, entry, messages));
    ASSERT_EQ(messages, "");

    // The project build file around it: the defines, the variable words, the
    // global declarations and the machine.
    std::string text =
        "DEFINE DISPLAY LCD:\n\t0\tMODEL\n\n"
        "DEFINE DIGITAL INPUT:\n\t1\tSTART\n\t2\tSTOP\n\n"
        "DEFINE DIGITAL OUTPUT:\n\t1\tMOTOR\n\t2\tLAMP\n\n"
        "word\tCOUNT\n" +
        table.GetCodeBlockSection(DefaultGlobal, codetype::Declare) + "\n";
    for (const std::string& item : build) {
        if (item == "[DECLARE]") {
            for (const std::string& d : declares) text += d;
        } else if (item == "[FIRSTRUN]") {
            text += "\nSTATE 0:\n";
            for (const std::string& f : firstRuns) text += f;
        } else {
            text += item;
        }
    }
    std::string source = TempFile("Project1.qps");
    ASSERT_TRUE(platform::text::writeFileAtomic(source, platform::text::toCrLf(text), error));
    EXPECT_NE(text.find("\tif (STOP) then begin\n\t#INLINE\tI_RUNG ACTION\n\tGOTO CicleEnd_Ladder1\n\tend\n"),
              std::string::npos)
        << text;
    int code = Compile(temp.path(), source, output);
    EXPECT_NE(output.find("-- No errors --"), std::string::npos) << output << "\n" << text;
    EXPECT_EQ(output.find("[Error]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[Ladder]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[Fatal"), std::string::npos) << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(platform::path::isRegularFile(temp.file("EPROM.HEX"))) << output;
}

// Every operand kind a contact or a coil can hold: one rung each, built into
// one machine and compiled. A coil on what cannot take a value (an input, a
// constant) is said at its rung by the build, never refused by qvladder.
TEST_F(LadderCompiles, EveryOperandKindOfContactsAndCoilsCompiles) {
    struct Operand {
        DefKind kind;
        const char* name;
        bool coilDrives;
    };
    const Operand operands[] = {
        {defkind::DigitalInput, "DIN", false},  {defkind::DigitalOutput, "DOUT", true},
        {defkind::AnalogInput, "AIN", false},   {defkind::AnalogOutput, "AOUT", true},
        {defkind::ProtocolRegister, "PREG", true}, {defkind::Variable, "COUNT", true},
        {defkind::Constant, "LIMIT", false},
    };
    Define(defkind::DigitalInput, 2, "START");
    for (const Operand& o : operands) Define(o.kind, 1, o.kind == defkind::Constant ? "[5]LIMIT" : o.name);
    // Line 2k: a contact on the operand drives a coil on START's output;
    // line 2k + 1: START drives a coil on the operand.
    int line = 0;
    for (const Operand& o : operands) {
        editor.InsertLine(false, line, false);
        Insert(ctl::Contact, AtCursor, line, 0, 1, {o.kind, 1});
        Insert(ctl::Coil, CoilColumn, line, 0, 1, {defkind::DigitalOutput, 1});
        ++line;
        editor.InsertLine(false, line, false);
        Insert(ctl::Contact, AtCursor, line, 0, 1, {defkind::DigitalInput, 2});
        Insert(ctl::Coil, CoilColumn, line, 0, 1, {o.kind, 1});
        ++line;
    }
    ExpectSound();

    std::string diagram = TempFile("Kinds.qld");
    int entry = project.AddFile(diagram, true);
    ASSERT_TRUE(editor.WriteLadderFile(project, diagram));
    std::vector<std::string> build, declares, firstRuns;
    std::string messages;
    ASSERT_TRUE(GenerateLadderCode(project, host, build, declares, firstRuns, entry, messages));
    std::string expected;
    for (size_t k = 0; k < std::size(operands); ++k) {
        if (operands[k].coilDrives) continue;
        // Rung 2k + 2, the coil in row 1 of the coil column (column 6).
        expected += "[LADDER] " + diagram + "(" + std::to_string(2 * k + 2) +
                    ",1-6): Coil can't drive an input or a constant\n";
    }
    EXPECT_EQ(messages, expected);

    std::string text =
        "DEFINE DISPLAY LCD:\n\t0\tMODEL\n\n"
        "DEFINE DIGITAL INPUT:\n\t1\tDIN\n\t2\tSTART\n\n"
        "DEFINE DIGITAL OUTPUT:\n\t1\tDOUT\n\n"
        "DEFINE ANALOGIC INPUT:\n\t1\tAIN\n\n"
        "DEFINE ANALOGIC OUTPUT:\n\t1\tAOUT\n\n"
        "DEFINE PROTOCOL REGISTERS:\n\t1\tPREG\n\n"
        "DEFINE CONSTANTS:\n\t5\tLIMIT\n\n"
        "word\tCOUNT\n";
    for (const std::string& item : build) {
        if (item == "[DECLARE]") {
            for (const std::string& d : declares) text += d;
        } else if (item == "[FIRSTRUN]") {
            text += "\nSTATE 0:\n";
            for (const std::string& f : firstRuns) text += f;
        } else {
            text += item;
        }
    }
    for (const Operand& o : operands) {
        const bool seen = text.find(o.coilDrives && o.kind == defkind::DigitalOutput ? "SET DOUT"
                                    : o.coilDrives ? std::string(o.name) + ":=1" : std::string("if (") + o.name + ")") !=
                          std::string::npos;
        EXPECT_TRUE(seen) << o.name << "\n" << text;
    }
    std::string source = TempFile("Project1.qps"), error, output;
    ASSERT_TRUE(platform::text::writeFileAtomic(source, platform::text::toCrLf(text), error));
    int code = Compile(temp.path(), source, output);
    EXPECT_EQ(output.find("[Error]"), std::string::npos) << output << "\n" << text;
    EXPECT_EQ(output.find("[Fatal"), std::string::npos) << output;
    EXPECT_EQ(code, 0) << output;
}

}  // namespace
}  // namespace qelmo::laddertest

// Diagram-to-machine text: machine names, the decoding and check of stored
// code, the machine of a main diagram and of a subroutine, and the sample
// diagram's whole text.
#include "laddertest.h"

#include "qelmo/ladder/laddermachine.h"
#include "qelmo/project/texthelpers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace qelmo::laddertest {
namespace {

const std::string DataDir = std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/";

class Machine : public LadderTest {
protected:
    Machine() {
        Define(defkind::DigitalInput, 1, "START");
        Define(defkind::DigitalInput, 2, "STOP");
        Define(defkind::DigitalOutput, 1, "MOTOR");
        Define(defkind::Variable, 1, "T1");
    }
    // Writes `text` as a diagram file of the project; returns its entry.
    int Entry(const std::string& name, const std::string& text, char category = ' ') {
        std::string file = TempFile(name), error;
        platform::text::writeFileAtomic(file, text, error);
        int entry = project.AddFile(file, true);
        project.SetFileCategory(entry, category);
        return entry;
    }
    std::string Generate(int entry, bool expectOk = true) {
        build.clear();
        bool ok = GenerateLadderCode(project, host, build, declares, firstRuns, entry, messages);
        EXPECT_EQ(ok, expectOk);
        std::string text;
        for (const std::string& item : build) text += item;
        return text;
    }

    std::vector<std::string> build, declares, firstRuns;
    std::string messages;
};

TEST_F(Machine, MachineNames) {
    struct Case {
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Projects\\Mixer 1.qld", "Mixer_1"},
        {"/home/u/2tank.qld", "_2tank"},
        {"Press\xE3o.qld", "Pressao"},
        {"\xC7" "a\xE9-\xFC~x.qld", "Cae_u_x"},
        {"b.c.qld", "b"},
        {".qld", "unknown_subroutine"},
        {"", "unknown_subroutine"},
        {"Sub", "Sub"},
        {"a\xDF" "b", "a_b"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeLadderMachineName(c.file), c.name) << c.file;
    for (const char* key : {"declare=", "firstrun=x", "cicleini=", "cicleend=", "code=", "precode=", "poscode="})
        EXPECT_TRUE(IsLadderCodeKey(key)) << key;
    for (const char* key : {"coils=1", "Code=", "code", " code=", "postcode="}) EXPECT_FALSE(IsLadderCodeKey(key)) << key;
}

TEST_F(Machine, DecodingResolvesTheCycleEndTag) {
    project.LadderMachineName = "Mix";
    struct Case {
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {"%09GOTO \xAB" "LABEL_CICLEEND\xBB%0A", "\tGOTO CicleEnd_Mix\n"},
        {"a{LABEL_CICLEEND}b{LABEL_CICLEEND}", "aCicleEnd_MixbCicleEnd_Mix"},
        {"%25 50%", "% 50%"},
        {"{X}", "#error Internal template for build is invalid - bad tag\n"},
        {"x{LABEL_CICLEEND", "#error Internal template for build is invalid - badly formatted tag\n"},
        {"\xAB" "LABEL_CICLEEND}", "#error Internal template for build is invalid - badly formatted tag\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeLadderCode(project, c.value), c.text) << c.value;
}

TEST_F(Machine, TheCheckReportsEveryErrorMark) {
    project.LadderFileName = "C:\\A\\X.qld";
    std::string out;
    EXPECT_FALSE(CheckLadderCode(project, 3, " \n\t", out));
    EXPECT_TRUE(CheckLadderCode(project, 3, "\tSET X \n", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(CheckLadderCode(project, 3, "?3,2-4?Label don't defined \n", out));
    EXPECT_EQ(out, "[LADDER] C:\\A\\X.qld(3,2-4): Label don't defined\n");
    out.clear();
    EXPECT_FALSE(CheckLadderCode(project, 5, "?1,1-6?one\n?1,2-6?two\n?no position \n", out));
    EXPECT_EQ(out,
              "[LADDER] C:\\A\\X.qld(1,1-6): one\n[LADDER] C:\\A\\X.qld(1,2-6): two\n"
              "[LADDER] C:\\A\\X.qld(5): no position\n");
}

// A diagram file with the given items in the body of line 0.
std::string Diagram(const std::string& fileLevel, const std::vector<std::string>& lines) {
    std::string text = "[BEGIN]\r\nlabelseq=0\r\nlines=" + std::to_string(lines.size()) + "\r\n" + fileLevel;
    for (size_t i = 0; i < lines.size(); ++i)
        text += "[LINE_" + std::to_string(i) + "]\r\nrows=1\r\nrowsum=" + std::to_string(i) + "\r\n" + lines[i] +
                "[ROW_0]\r\n[L" + std::to_string(i) + "R0C0F1_1]\r\nType=7\r\n";
    return text + "[END]\r\n";
}

TEST_F(Machine, AMainDiagram) {
    int entry = Entry("Main 1.qld",
                      Diagram("declare=%09WORD A\xA8\r\nfirstrun=%09A := 0\xA8\r\ncicleini=%09A := A + 1\xA8\r\n"
                              "cicleend=%09// end\xA8\r\n",
                              {"coils=1\r\ncols=6\r\ncode=%09if (X) then begin%0A\xA8\r\n"
                               "poscode=%09#INLINE%09I_RUNG ACTION%0A\xA8\r\ncicleend=%09// line 1\xA8\r\n",
                               "coils=1\r\ncols=6\r\nprecode=%09// pre\xA8\r\ncode=\xA8\r\nposcode=\xA8\r\n",
                               "coils=0\r\ncols=6\r\ncode=\xA8\r\nposcode=\xA8\r\n",
                               "coils=0\r\ncols=2\r\ncode=%09#INLINE _LBL_L:%0A\xA8\r\nposcode=\xA8\r\n"}));
    std::string file = project.GetFileName(entry);
    EXPECT_EQ(Generate(entry),
              "\n#RUNGFILE \"" + file + "\"\n\n"
              "MACHINE(Main_1) : LADDER\n\n"
              "[DECLARE]"
              "\n"
              "[FIRSTRUN]\tGOTO CicleIni_Main_1\n\n"
              "STATE CicleIni_Main_1:\n#RUNGLINE 0\n\tA := A + 1 \n"
              "\tGOTO Rung_Main_1\n\n"
              "STATE Rung_Main_1:\n"
              "#RUNGLINE 1\n\t#INLINE \tI_RUNG 1\n\t#INLINE \tI_RUNG TEST\n\tif (X) then begin\n \n"
              "\t#INLINE\tI_RUNG ACTION\n \n"
              "#RUNGLINE 2\n\t#INLINE \tI_RUNG 2\n\t// pre \n"
              "#RUNGLINE 3\n#error [FATAL ERROR] Coil Column cannot be empty! Line: 3\n\t#INLINE \tI_RUNG 3\n"
              "#RUNGLINE 4\n\t#INLINE \tI_RUNG 4\n\t#INLINE \tI_RUNG TEST\n\t#INLINE _LBL_L:\n \n"
              "\tGOTO CicleEnd_Main_1\n\n"
              "STATE CicleEnd_Main_1:\n#RUNGLINE 1\n\t// line 1 \n#RUNGLINE 0\n\t// end \n"
              "\tGOTO CicleIni_Main_1\n\n"
              "ENDMACHINE\n");
    EXPECT_EQ(declares, (std::vector<std::string>{"#RUNGLINE 0\n", "\tWORD A \n"}));
    EXPECT_EQ(firstRuns, std::vector<std::string>{"#RUNGLINE 0\n\tA := 0 \n"});
    EXPECT_TRUE(project.LadderDeclareWritten);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(project.LadderMachineName, "Main_1");
    EXPECT_EQ(project.GetFileState(entry), '0');

    // A second main diagram adds its declarations but no second "[DECLARE]".
    int second = Entry("Second.qld", Diagram("declare=%09WORD B\xA8\r\n", {}));
    std::string text = Generate(second);
    EXPECT_EQ(text.find("[DECLARE]"), std::string::npos);
    EXPECT_EQ(declares.size(), 4u);
    EXPECT_EQ(declares[3], "\tWORD B \n");
    EXPECT_EQ(firstRuns.size(), 2u);
    EXPECT_EQ(firstRuns[1], "");
}

// Rungs behind one that returns or jumps on every scan never run, up to the
// next label (a jump may lead there): one warning per stretch, at its first
// rung. A Return or jump under a condition skips nothing for certain.
TEST_F(Machine, RungsThatCanNeverRunAreWarnedAbout) {
    const std::string always = "code=%09#INLINE %09I_RUNG ACTION%0A%09%09GOTO \xAB" "LABEL_CICLEEND\xBB\xA8\r\n";
    const std::string ifReturn =
        "code=%09if (START) then begin%0A%09#INLINE%09I_RUNG ACTION%0A%09GOTO \xAB" "LABEL_CICLEEND\xBB%0A%09end%0A\xA8\r\n";
    const std::string jump = "code=%09#INLINE %09I_RUNG ACTION%0A%09begin%0A%09%09#INLINE %09I_JUMP _LBL_L%0A%09end\xA8\r\n";
    const std::string label = "code=%09#INLINE _LBL_L:%0A\xA8\r\n";
    const std::string coil = "code=%09#INLINE %09I_RUNG ACTION%0A%09SET MOTOR\xA8\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> rungs;
        const char* warnings;  // after the file name
    };
    const Case cases[] = {
        {"return last", {coil, always}, ""},
        {"return first", {always, coil, coil}, "(2): Rungs 2 to 3 can never be reached: rung 1 always returns\n"},
        {"one rung behind", {coil, always, coil}, "(3): Rung 3 can never be reached: rung 2 always returns\n"},
        {"under a condition", {ifReturn, coil}, ""},
        {"a label ends it", {always, coil, label, coil, jump, coil, label},
         "(2): Rung 2 can never be reached: rung 1 always returns\n"
         "(6): Rung 6 can never be reached: rung 5 always jumps\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (const std::string& rung : c.rungs) lines.push_back("coils=1\r\ncols=6\r\n" + rung);
        const int entry = Entry("Sub.qld", Diagram("", lines), 'S');
        std::string warnings;
        EXPECT_TRUE(GenerateLadderCode(project, host, build, declares, firstRuns, entry, messages, &warnings));
        std::string expected;
        for (std::string_view rest = c.warnings; !rest.empty();) {
            const size_t end = rest.find('\n') + 1;
            expected += "[Warning] " + project.GetFileName(entry) + std::string(rest.substr(0, end));
            rest.remove_prefix(end);
        }
        EXPECT_EQ(warnings, expected) << c.what;
        EXPECT_EQ(messages, "") << c.what;
        project.RemoveFileTree(entry);
    }
}

// A call names the diagram it runs; one that is no subroutine of the project
// stops the build at the call's cell, before the compiler runs.
TEST_F(Machine, ACallOfADiagramThatIsNoSubroutineOfTheProjectIsAnError) {
    Entry("Fill.qld", Diagram("", {}), 'S');
    Entry("Other.qld", Diagram("", {}), ' ');
    const std::string call = "coils=1\r\ncols=6\r\ncode=\xA8\r\n[ROW_0]\r\n[L0R0C6F1_7]\r\nType=9\r\nDown=32\r\nUp=32\r\nId=";
    struct Case {
        const char* called;
        bool known;
    };
    const Case cases[] = {{"Fill.qld", true}, {"fill.qld", true}, {"Reject.qld", false}, {"Other.qld", false}};
    for (const Case& c : cases) {
        messages.clear();
        const int entry = Entry("Main.qld", Diagram("", {call + c.called + "\r\nDef:Routine=11,1\r\n"}));
        Generate(entry);
        EXPECT_EQ(messages, c.known ? "" : "[LADDER] " + project.GetFileName(entry) + "(1,1-6): Called diagram " +
                                               platform::path::baseName(c.called) +
                                               " is not a subroutine of the project\n")
            << c.called;
        project.RemoveFileTree(entry);
    }
}

TEST_F(Machine, ASubroutine) {
    int entry = Entry("Sub.qld", Diagram("declare=%09WORD S\xA8\r\ncicleend=%09// sub end\xA8\r\n",
                                         {"coils=1\r\ncols=6\r\ncode=%09RETURN 1%0A\xA8\r\nposcode=\xA8\r\n"}),
                      'S');
    std::string file = project.GetFileName(entry);
    EXPECT_EQ(Generate(entry),
              "\n#RUNGFILE \"" + file + "\"\n\n"
              "MACHINE $Sub() : LADDER\n\n"
              "\n"
              "STATE 0:\n\tGOTO CicleIni_Sub\n\n"
              "STATE CicleIni_Sub:\n\tGOTO Rung_Sub\n\n"
              "STATE Rung_Sub:\n"
              "#RUNGLINE 1\n\t#INLINE \tI_RUNG 1\n\t#INLINE \tI_RUNG TEST\n\tRETURN 1\n \n"
              "\tGOTO CicleEnd_Sub\n\n"
              "STATE CicleEnd_Sub:\n#RUNGLINE 0\n\t// sub end \n"
              "\tRETURN 0\n\n"
              "ENDMACHINE\n");
    EXPECT_FALSE(project.LadderDeclareWritten);  // a subroutine never places the declarations
    EXPECT_EQ(declares.size(), 2u);
    EXPECT_EQ(firstRuns, std::vector<std::string>{""});
}

TEST_F(Machine, FaultsOfTheFile) {
    project.LadderFileName = "";
    std::string out = Generate(99, false);
    EXPECT_EQ(out, "");
    // A file that cannot be opened: the "#RUNGFILE" item stays.
    int entry = project.AddFile(TempFile("gone.qld"), true);
    out = Generate(entry, false);
    EXPECT_EQ(out, "\n#RUNGFILE \"" + TempFile("gone.qld") + "\"\n\n");
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Error opening file " + TempFile("gone.qld")});
    // A code line without its end mark never fits in the read buffer.
    host.boxes.Clear();
    int bad = Entry("Bad.qld", Diagram("", {"coils=1\r\ncols=6\r\ncode=%09X\r\n"}));
    Generate(bad, false);
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{
                                      "Rung is too big!|Not enough memory!\nClear some elements of the biggest rung of diagram"});
    // Error marks and bad tags.
    int marks = Entry("Marks.qld",
                      Diagram("", {"coils=1\r\ncols=6\r\ncode=?1,1-6?Label don't defined\xA8\r\nposcode=\xA8\r\n",
                                   "coils=1\r\ncols=6\r\ncode={BAD}\xA8\r\nposcode=\xA8\r\n"}));
    messages.clear();
    out = Generate(marks);
    EXPECT_EQ(messages, "[LADDER] " + project.GetFileName(marks) + "(1,1-6): Label don't defined\n");
    EXPECT_NE(out.find("#RUNGLINE 1\n\t#INLINE \tI_RUNG 1\n#RUNGLINE 2"), std::string::npos) << out;
    EXPECT_NE(out.find("\t#INLINE \tI_RUNG TEST\n#error Internal template for build is invalid - bad tag\n"),
              std::string::npos);
}

// A coil on an input or a constant, in a file whose stored code still sets
// it (written before the rule, or by hand): the build says so at the coil's
// cell and leaves the rung's code out; a rung whose code already is the mark
// says it once.
TEST_F(Machine, ACoilThatCannotDriveItsOperandIsSaidAtItsCell) {
    const std::string coil = "[L0R0C6F1_2]\r\nType=4\r\nDown=32\r\nUp=32\r\nDef:Name=";
    int entry = Entry("Inputs.qld",
                      Diagram("", {"coils=1\r\ncols=6\r\ncode=%09if (STOP) then SET START\xA8\r\n"
                                   "poscode=\xA8\r\n" + coil + "0,1\r\n",
                                   "coils=2\r\ncols=6\r\ncode=%09SET MOTOR%0A%09T1:=1\xA8\r\n"
                                   "poscode=\xA8\r\n" + coil + "1,1\r\n[L1R1C6F1_3]\r\nType=4\r\n"
                                   "Def:Name=6,2\r\n",
                                   "coils=1\r\ncols=6\r\ncode=?3,1-6?Coil can't drive an input or a constant"
                                   "\xA8\r\nposcode=\xA8\r\n" + coil + "2,1\r\n",
                                   "coils=1\r\ncols=6\r\ncode=%09SET MOTOR\xA8\r\nposcode=\xA8\r\n" +
                                       coil + "1,1\r\n"}));
    messages.clear();
    const std::string out = Generate(entry);
    const std::string file = project.GetFileName(entry);
    EXPECT_EQ(messages, "[LADDER] " + file + "(1,1-6): Coil can't drive an input or a constant\n"
                        "[LADDER] " + file + "(2,2-6): Coil can't drive an input or a constant\n"
                        "[LADDER] " + file + "(3,1-6): Coil can't drive an input or a constant\n");
    EXPECT_EQ(out.find("SET START"), std::string::npos) << out;
    EXPECT_EQ(out.find("T1:=1"), std::string::npos) << out;
    // The rung whose coil drives an output keeps its code.
    EXPECT_NE(out.find("#RUNGLINE 4\n\t#INLINE \tI_RUNG 4\n\t#INLINE \tI_RUNG TEST\n\tSET MOTOR"), std::string::npos)
        << out;
}

TEST_F(Machine, LongCodeLinesFitInAGrowingBuffer) {
    std::string code(30000, 'x');
    int entry = Entry("Long.qld", Diagram("", {"coils=1\r\ncols=6\r\ncode=" + code + "\xA8\r\nposcode=\xA8\r\n"}));
    std::string out = Generate(entry);
    EXPECT_NE(out.find(code + " \n"), std::string::npos);
}

// The sample diagram of the Mixer project as the editor builds it: START in
// series with not STOP, that pair in parallel with MOTOR (inserted behind
// START, STOP takes over the branch's right edge), a timer block, a label
// and a jump. Saves it and returns its generated machine text.
class Mixer : public Machine {
protected:
    std::string BuildAndGenerate() {
        Define(defkind::DigitalInput, 3, "LEVEL_HIGH");
        Define(defkind::DigitalOutput, 2, "VALVE");
        Define(defkind::Constant, 1, "[50]MIX_TIME");
        editor.InsertLine(false, 0, false);
        Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});                // START
        Insert(ctl::Contact, Below, 0, 0, 1, {1, 1});                   // or MOTOR
        Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 2});                // START and not STOP
        EXPECT_EQ(Cell(0, 0, 2)->Type, ctl::Contact);
        static_cast<FContactLCtrl*>(Cell(0, 0, 2))->Negated = 1;
        Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});                 // MOTOR
        editor.InsertLine(false, 1, false);
        Insert(ctl::Contact, AtCursor, 1, 0, 1, {1, 1});                // MOTOR
        host.nextBlock = Index("TON");
        auto* timer = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, CoilColumn, 1, 0, 1));
        timer->Args[0].index = 1;
        timer->Args[1].kind = defkind::Constant;
        timer->Args[1].index = 1;
        editor.InsertLine(false, 2, false);
        Insert(ctl::Contact, AtCursor, 2, 0, 1, {0, 3});                // LEVEL_HIGH
        Insert(ctl::Jump, CoilColumn, 2, 0, 1, {10, 1});
        editor.InsertLabelLine();
        editor.RenameLabel(1, "FILLED");
        static_cast<FLabelLCtrl*>(Cell(3, 0, 1))->Id = "FILLED";
        editor.InsertLine(false, 4, false);
        Insert(ctl::Contact, AtCursor, 4, 0, 1, {1, 1});
        Insert(ctl::Coil, CoilColumn, 4, 0, 1, {1, 2});                 // VALVE
        static_cast<FCoilLCtrl*>(Coil(4, 0))->Assign = 3;
        ExpectSound();

        file = TempFile("Mixer 1.qld");
        int entry = project.AddFile(file, true);
        EXPECT_TRUE(editor.WriteLadderFile(project, file));
        return Generate(entry);
    }
    std::string file;
};

TEST_F(Mixer, TheSampleGivesTheGoldenText) {
    std::string out = BuildAndGenerate();
    std::string expected = testsupport::read_file(DataDir + "mixer-machine.txt");
    expected = ReplaceAll(expected, "@FILE@", file);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(declares, std::vector<std::string>({"#RUNGLINE 0\n", "// main \n"}));
    EXPECT_EQ(firstRuns, std::vector<std::string>{"#RUNGLINE 2\n\tT1 := 0 \n"});
}

// The same text worked out by hand from the cells below (the premise) and the
// code blocks of SampleBlocks, so that the golden file is checked by
// something other than the generator that wrote it.
TEST_F(Mixer, TheSampleWorkedOutByHand) {
    std::string out = BuildAndGenerate();
    // Line 0, row 0: margin, START (opens a branch: Down 0x40, and 0x08 down),
    // not STOP (closes it: Down 0x80), wires; row 1: MOTOR (Up 0x40 | 0x10)
    // and a wire that closes the branch (Up 0x80 | 0x10).
    ASSERT_EQ(Layout(0), " M C48/0 C88/0 - - - |Y\n M C0/50 -0/90 . . .");
    ASSERT_EQ(Layout(1), " M C - - - - |F");
    ASSERT_EQ(Layout(2), " M C - - - - |J");
    ASSERT_EQ(Layout(3), " M L");
    ASSERT_EQ(Layout(4), " M C - - - - |Y");

    // Rung 1. The series walk of row 0 meets START's left edge at column 1
    // and walks the branch: row 0 gives "START and STOP=0" up to STOP's right
    // edge (column 2), bracketed since it holds " and "; row 1 gives MOTOR,
    // ending at the same column; joined with " or ". The branch is bracketed
    // once more in the series, whose wires add nothing; the "if" frame adds a
    // third pair. The coil on output MOTOR with Assign 0 sets it, else resets.
    const std::string rung1 =
        "#RUNGLINE 1\n"
        "\t#INLINE \tI_RUNG 1\n"
        "\t#INLINE \tI_RUNG TEST\n"
        "\tif (((START and STOP=0) or MOTOR)) then begin\n"
        "\t#INLINE\tI_RUNG ACTION\n\tSET MOTOR\n\tend\n"
        "\telse begin\n\t#INLINE\tI_RUNG ACTION\n\tRESET MOTOR\n\tend\n"
        " \n"                                      // the end mark of the stored value
        "\t#INLINE\tI_RUNG ACTION\n \n";            // the initial post-rung text
    // Rung 2: TON with Timer T1 and Preset MIX_TIME. Its PreRung text makes
    // the rung's start marker come first and no second marker before the
    // code; Rung and RungFalse are the two actions; FirstRun and CicleEnd go
    // to the collected texts under the marker of rung 2.
    const std::string rung2 =
        "#RUNGLINE 2\n"
        "\t#INLINE \tI_RUNG 2\n"
        "\t// timer T1 of rung 2 \n"
        "\t#INLINE \tI_RUNG TEST\n"
        "\tif (MOTOR) then begin\n"
        "\t#INLINE\tI_RUNG ACTION\n\tTIMER(T1, MIX_TIME)\n\tend\n"
        "\telse begin\n\t#INLINE\tI_RUNG ACTION\n\tT1 := 0\n\tend\n"
        " \n"
        "\t#INLINE\tI_RUNG ACTION\n \n";
    // Rung 3: a jump has no false action, so no "else" part.
    const std::string rung3 =
        "#RUNGLINE 3\n"
        "\t#INLINE \tI_RUNG 3\n"
        "\t#INLINE \tI_RUNG TEST\n"
        "\tif (LEVEL_HIGH) then begin\n"
        "\t#INLINE\tI_RUNG ACTION\nbegin\n\t\t#INLINE \tI_JUMP _LBL_FILLED\n\tend\n\tend\n"
        " \n"
        "\t#INLINE\tI_RUNG ACTION\n \n";
    // Rung 4: a label line's code is its label (its empty coil column is
    // not reported: label lines are exempt from that check).
    const std::string rung4 =
        "#RUNGLINE 4\n"
        "\t#INLINE \tI_RUNG 4\n"
        "\t#INLINE \tI_RUNG TEST\n"
        "\t#INLINE _LBL_FILLED:\n"
        " \n"
        "\t#INLINE\tI_RUNG ACTION\n \n";
    // Rung 5: Assign 3 resets VALVE and has no false action.
    const std::string rung5 =
        "#RUNGLINE 5\n"
        "\t#INLINE \tI_RUNG 5\n"
        "\t#INLINE \tI_RUNG TEST\n"
        "\tif (MOTOR) then begin\n"
        "\t#INLINE\tI_RUNG ACTION\n\tRESET VALVE\n\tend\n"
        " \n"
        "\t#INLINE\tI_RUNG ACTION\n \n";
    // The frame of a main diagram named Mixer_1: the file-level texts of the
    // main default block (declare, scan start, scan end) carry rung 0; the
    // declarations and first-run texts wait in "[DECLARE]" and "[FIRSTRUN]",
    // and a line feed follows "[DECLARE]" because the file has such keys.
    // The cycle end holds the line-level text (rung 2) before the file-level.
    EXPECT_EQ(out, "\n#RUNGFILE \"" + file + "\"\n\n"
                   "MACHINE(Mixer_1) : LADDER\n\n"
                   "[DECLARE]\n"
                   "[FIRSTRUN]\tGOTO CicleIni_Mixer_1\n\n"
                   "STATE CicleIni_Mixer_1:\n#RUNGLINE 0\n// scan start \n\tGOTO Rung_Mixer_1\n\n"
                   "STATE Rung_Mixer_1:\n" +
                       rung1 + rung2 + rung3 + rung4 + rung5 +
                       "\tGOTO CicleEnd_Mixer_1\n\n"
                       "STATE CicleEnd_Mixer_1:\n#RUNGLINE 2\n\t// VAR CONST \n#RUNGLINE 0\n// scan end \n"
                       "\tGOTO CicleIni_Mixer_1\n\n"
                       "ENDMACHINE\n");
    EXPECT_EQ(declares, std::vector<std::string>({"#RUNGLINE 0\n", "// main \n"}));
    EXPECT_EQ(firstRuns, std::vector<std::string>{"#RUNGLINE 2\n\tT1 := 0 \n"});
}

}  // namespace
}  // namespace qelmo::laddertest

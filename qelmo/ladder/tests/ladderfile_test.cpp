// The ladder file: the written layout, escapes and end marks, the backup,
// the category of the diagram, round trips, and every repair of the reader
// on a fixture of its own.
#include "laddertest.h"

#include "qelmo/ladder/laddermessages.h"
#include "qelmo/project/texthelpers.h"
#include "platform/path.h"
#include "platform/text.h"

#include <random>
#include <regex>
#include <sys/stat.h>

namespace qelmo::laddertest {
namespace {

const std::string DataDir = std::string(QELMO_SOURCE_DIR) + "/qelmo/ladder/tests/data/";

// Files are written by the fixture's own editor and read back into editors made in the test, so
// nothing left in the writing editor can pass for something read. All of them share one host,
// which collects the report and the message boxes.
class LadderFile : public LadderTest {
protected:
    // Operand {0, 1} resolves to START and {1, 1} to MOTOR; these names appear in the generated
    // code and the Id lines the tests expect.
    LadderFile() {
        Define(defkind::DigitalInput, 1, "START");
        Define(defkind::DigitalOutput, 1, "MOTOR");
    }
    // Reads a file into a fresh editor; the report lines without the file name.
    std::vector<std::string> Read(LadderEditor& ed, const std::string& file, bool& changed) {
        // The host is shared by several editors, so the report of an earlier read is dropped
        // first.
        host.report.clear();
        // The reader returns true when the diagram in memory is not what the file held, after a
        // repair or when no diagram could be read.
        changed = ed.ReadLadderFile(project, file);
        std::vector<std::string> lines;
        for (const std::string& line : platform::text::splitLines(host.report))
            lines.push_back(ReplaceAll(line, file, "F"));
        return lines;
    }
};

TEST_F(LadderFile, TheWrittenLayout) {
    editor.InsertLine(false, 0, false);
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    std::string file = TempFile("one.qld");
    ASSERT_TRUE(editor.WriteLadderFile(project, file));
    // The contact is the condition and the coil fills both branches: set when START is on, reset
    // otherwise. EscapeCode brings the tabs and line ends of this text into one line of the file,
    // as the poscode line below shows with %09 for a tab and %0A for a line feed.
    std::string code = EscapeCode(
        "\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\n\tSET MOTOR\n\tend\n"
        "\telse begin\n\t#INLINE\tI_RUNG ACTION\n\tRESET MOTOR\n\tend\n");
    // Line ends are CRLF, and the code and comment texts close with the byte A8. cols=6 counts the
    // margin and the wires but not the coil, whose heading still takes the next column, C6. The
    // number behind the underscore belongs to the cell's picture and does not follow the columns:
    // the contact has 7 and the coil, placed last, has 2. A change in how these numbers are given
    // out shows here.
    const std::string expected =
        "[BEGIN]\r\nlabelseq=0\r\nlines=1\r\n"
        "declare=// main\xA8\r\ncicleini=// scan start\xA8\r\ncicleend=// scan end\xA8\r\n"
        "[LINE_0]\r\nrows=1\r\nrowsum=0\r\ncoils=1\r\ncols=6\r\n"
        "code=" + code + "\xA8\r\n"
        "poscode=%09#INLINE%09I_RUNG ACTION%0A\xA8\r\n"
        "[ROW_0]\r\n"
        "[L0R0C0F1_1]\r\nType=7\r\nDown=0\r\nUp=0\r\n"
        "[L0R0C1F1_7]\r\nType=3\r\nDown=0\r\nUp=0\r\nId=START\r\nDef:Name=0,1\r\nNegated=false\r\nCoil=false\r\n"
        "[L0R0C2F1_3]\r\nType=1\r\nDown=0\r\nUp=0\r\n"
        "[L0R0C3F1_4]\r\nType=1\r\nDown=0\r\nUp=0\r\n"
        "[L0R0C4F1_5]\r\nType=1\r\nDown=0\r\nUp=0\r\n"
        "[L0R0C5F1_6]\r\nType=1\r\nDown=0\r\nUp=0\r\n"
        "[L0R0C6F1_2]\r\nType=4\r\nDown=32\r\nUp=32\r\nId=MOTOR\r\nDef:Name=1,1\r\nAssign=0\r\nCoil=true\r\n"
        "[END]\r\n";
    EXPECT_EQ(testsupport::read_file(file), expected);
    EXPECT_FALSE(platform::path::exists(file + ".tmp"));
    EXPECT_FALSE(editor.Modified);
}

TEST_F(LadderFile, CodeIsEscapedAndEndsWithItsMark) {
    // The rung text holds a percent sign, the character that starts an escape, and the pre-rung
    // text has two lines.
    blocks.entries.push_back(Command("MOD", BlockTypeTest, 600, {Argument("X", {5})},
                                     {{codetype::Rung, {"({X} % 2 = 0)"}}, {codetype::PreRung, {"\ta", "\tb"}}}));
    Define(defkind::Variable, 1, "N");
    editor.InsertLine(false, 0, false);
    host.nextBlock = Index("MOD");
    auto* block = static_cast<FFunctionLCtrl*>(Insert(ctl::Function, AtCursor, 0, 0, 1));
    // Index 1 of kind 5 is the variable N, so {X} becomes N in the code and the argument is saved
    // as X=5,1.
    block->Args[0].index = 1;
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    std::string file = TempFile("mod.qld");
    ASSERT_TRUE(editor.WriteLadderFile(project, file));
    std::string text = testsupport::read_file(file);
    // The percent sign itself is written as %25. Left bare, it could not be told from the start of
    // an escape.
    EXPECT_NE(text.find("code=%09if ( (N %25 2 = 0)) then begin%0A"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nprecode=%09a%0A%09b\xA8\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nP01:X=5,1\r\n"), std::string::npos);
}

TEST_F(LadderFile, SavingKeepsThePreviousVersionAndAFailureKeepsTheFile) {
    editor.InsertLine(false, 0, false);
    // The first save of a new diagram: no file, or the empty file the new
    // diagram was given, has no previous version.
    std::string file = TempFile("twice.qld");
    std::string placed = TempFile("placed.qld");
    std::string error;
    ASSERT_TRUE(platform::text::createEmptyFile(placed, error)) << error;
    // One name does not exist yet, the other is a file of zero bytes; neither may leave a .bak
    // behind.
    for (const std::string& name : {file, placed}) {
        ASSERT_TRUE(editor.WriteLadderFile(project, name));
        EXPECT_FALSE(platform::path::exists(name + ".bak")) << name;
    }
    std::string first = testsupport::read_file(file);
    ::chmod(file.c_str(), 0640);
    Insert(ctl::Coil, CoilColumn, 0, 0, 1);
    ASSERT_TRUE(editor.WriteLadderFile(project, file));
    EXPECT_EQ(testsupport::read_file(file + ".bak"), first);
    EXPECT_NE(testsupport::read_file(file), first);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the saved file keeps its permissions

    std::string second = testsupport::read_file(file);
    std::string nowhere = TempFile("missing-folder/x.qld");
    host.boxes.Clear();
    // The save returns false and shows one box with the path and the reason. The file saved
    // earlier keeps its bytes.
    EXPECT_FALSE(editor.WriteLadderFile(project, nowhere));
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Error saving to file " + nowhere + "\n\nCannot write '" +
                                                           nowhere + "': the folder it goes into is not there (No such file or directory)."});
    EXPECT_EQ(testsupport::read_file(file), second);
}

TEST_F(LadderFile, TheCategoryComesFromTheDiagramWritten) {
    std::string sub = TempFile("Sub.qld");
    std::string main = TempFile("Main.qld");
    project.AddFile(sub, false);
    project.AddFile(main, false);
    project.SetFileCategory(project.FindFile(sub), 'S');
    editor.InsertLine(false, 0, false);
    ASSERT_TRUE(editor.WriteLadderFile(project, sub));
    ASSERT_TRUE(editor.WriteLadderFile(project, main));
    std::string subText = testsupport::read_file(sub), mainText = testsupport::read_file(main);
    // The search text runs from lines=1 straight to cicleend, so it also proves that a sub diagram
    // gets no declare and no cicleini entry there.
    EXPECT_NE(subText.find("lines=1\r\ncicleend=// sub end\xA8\r\n[LINE_0]"), std::string::npos) << subText;
    EXPECT_NE(mainText.find("lines=1\r\ndeclare=// main\xA8"), std::string::npos) << mainText;

    // Save As: the new name has no entry yet; the diagram stays what its
    // entry says. A name the project does not know leaves the file's own.
    std::string copy = TempFile("SubCopy.qld");
    ASSERT_TRUE(editor.WriteLadderFile(project, copy, sub));
    EXPECT_EQ(testsupport::read_file(copy), subText);
    ASSERT_TRUE(editor.WriteLadderFile(project, sub, TempFile("Gone.qld")));
    EXPECT_EQ(testsupport::read_file(sub), subText);
}

TEST_F(LadderFile, WritingCountsTheDefinesTheCodeUses) {
    // Stale counts above anything the diagram uses: a writer that only raised the maximum would
    // leave 50 in place. Input 3 and variable 7 must replace it, and the tables without a use must
    // drop to 0.
    for (DefineTable& table : project.Defines) table.maxUsed = 50;
    editor.InsertLine(false, 0, false);
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 3});
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {5, 7});
    ASSERT_TRUE(editor.WriteLadderFile(project, TempFile("count.qld")));
    EXPECT_EQ(project.Defines[defkind::DigitalInput].maxUsed, 3);
    EXPECT_EQ(project.Defines[defkind::Variable].maxUsed, 7);
    EXPECT_EQ(project.Defines[defkind::DigitalOutput].maxUsed, 0);
    EXPECT_EQ(project.Defines[defkind::Constant].maxUsed, 0);
}

TEST_F(LadderFile, WriteReadWriteGivesTheSameBytes) {
    // A diagram of every kind: branches, code blocks, a label and a jump.
    editor.InsertLine(false, 0, false);
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {0, 1});
    Insert(ctl::Contact, Below, 0, 0, 1, {0, 2});
    Insert(ctl::Contact, AtCursor, 0, 0, 1, {5, 3});
    host.nextBlock = Index("EQ");
    Insert(ctl::Function, Below, 0, 0, 2);
    Insert(ctl::Coil, CoilColumn, 0, 0, 1, {1, 1});
    host.nextBlock = Index("TON");
    Insert(ctl::Function, CoilColumn, 0, 0, 1);
    editor.InsertLabelLine();
    editor.RenameLabel(1, "LOOP");
    // The name lives in the editor's label list and in the cell's Id; both must say LOOP before
    // the file is written.
    static_cast<FLabelLCtrl*>(Cell(1, 0, 1))->Id = "LOOP";
    editor.InsertLine(false, 2, false);
    Insert(ctl::Jump, CoilColumn, 2, 0, 1, {10, 1});
    ExpectSound();

    // The first file carries the picture numbers of the editing session and the second those the
    // reader gave out, so these two are compared without them. From the second on the numbers
    // repeat, and the third file must match it byte for byte.
    std::string first = TempFile("a.qld"), second = TempFile("b.qld"), third = TempFile("c.qld");
    ASSERT_TRUE(editor.WriteLadderFile(project, first));
    LadderEditor b(host);
    bool changed = true;
    EXPECT_TRUE(Read(b, first, changed).empty());
    EXPECT_FALSE(changed);
    EXPECT_EQ(CheckLadderDiagram(b), "");
    ASSERT_TRUE(b.WriteLadderFile(project, second));
    // Cell headings carry picture numbers that the reader hands out anew.
    static const std::regex id("_[0-9A-F]+\\]");
    EXPECT_EQ(std::regex_replace(testsupport::read_file(second), id, "]"), std::regex_replace(testsupport::read_file(first), id, "]"));
    LadderEditor c(host);
    Read(c, second, changed);
    ASSERT_TRUE(c.WriteLadderFile(project, third));
    EXPECT_EQ(testsupport::read_file(third), testsupport::read_file(second));
    EXPECT_EQ(b.GetLabelName(1), "LOOP");
    EXPECT_EQ(b.LabelSeq, 1);
}

TEST_F(LadderFile, AFileWrittenWithLineFeedsReadsTheSame) {
    LadderEditor a(host), b(host);
    bool changed = true;
    EXPECT_TRUE(Read(a, DataDir + "good.qld", changed).empty());
    EXPECT_FALSE(changed);
    std::string crlf = TempFile("crlf.qld");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(crlf, platform::text::toCrLf(testsupport::read_file(DataDir + "good.qld")), error));
    Read(b, crlf, changed);
    EXPECT_FALSE(changed);
    ASSERT_EQ(a.LineCount(), 2);
    ASSERT_EQ(b.LineCount(), 2);
    EXPECT_EQ(LineLayout(a, 0), " M C - |Y");
    EXPECT_EQ(LineLayout(b, 1), " M C - |Y");
    EXPECT_EQ(b.GetLine(1)->RowBase, 1);
    EXPECT_EQ(*CellRef(b.GetLine(0)->Coils[0]), (OperandRef{1, 1}));
}

TEST_F(LadderFile, RepairsOfTheReader) {
    struct Case {
        const char* file;
        // Line and row count from one, the column from zero. In F(1,0--2) the second dash is a
        // sign: row 0 and column -2, the place given when a rung is refused at its heading, as
        // with cols=5000.
        std::vector<const char*> report;  // "[LADDER] F(line,row-col): message"
        std::vector<const char*> layouts;
        // Every repair marks the diagram as changed; the two files with an empty report leave this
        // false.
        bool changed;
    };
    // The six-column line of a new diagram. It stands in for a rung that had to be dropped, so the
    // rungs behind it keep their places: cols-5000.qld gives this line and then the good one.
    const char* empty = " M - - - - -";
    const char* good = " M C - |Y";
    // The repair depends on the damage. A bad cell in the contact area becomes a wire, leaving M -
    // - |Y; a missing coil leaves the contacts; a fault in the row or cell sequence costs the
    // whole rung. A gap in the line numbers is filled with empty lines, as in line-gap.qld, but
    // with more than 10000 lines missing the rung simply becomes the next one, which keeps a huge
    // number from making a huge diagram.
    const Case cases[] = {
        {"line-gap.qld", {"[LADDER] F(1,1-3): invalid line sequence (empty line(s) included)"}, {good, empty, good}, true},
        // A line numbered behind the lines read is read in its place.
        {"line-back.qld", {"[LADDER] F(3,0--2): [LINE_1] follows [LINE_1]: out of sequence (read as rung 3)"},
         {good, good, good}, true},
        {"row-sequence.qld", {"[LADDER] F(1,0--2): inv row sequence"}, {empty}, true},
        {"row-count.qld", {"[LADDER] F(1,1-2): inv row count"}, {empty}, true},
        {"cell-line.qld", {"[LADDER] F(1,1--1): inv line in cell"}, {empty}, true},
        {"missing-row.qld", {"[LADDER] F(1,1--1): missing row in cell"}, {empty}, true},
        {"missing-col.qld", {"[LADDER] F(1,1--1): missing col in cell"}, {empty}, true},
        {"row-in-cell.qld", {"[LADDER] F(1,1-0): inv row in cell"}, {empty}, true},
        {"col-sequence.qld", {"[LADDER] F(1,1-0): inv col sequence in cell"}, {empty}, true},
        {"row-sequence-in-cell.qld", {"[LADDER] F(1,2-0): inv row sequence in cell"}, {empty}, true},
        {"coil-def.qld", {"[LADDER] F(1,1-2): inv coil def"}, {empty}, true},
        {"unrecognized.qld", {"[LADDER] F(1,1-0): unrecognized def"}, {empty}, true},
        {"no-cols.qld", {"[LADDER] F(1,0--2): invalid line definition (removed)"}, {empty}, true},
        {"coil-count.qld", {"[LADDER] F(1,1-3): invalid coil count (line removed)"}, {empty}, true},
        {"coil-in-contact.qld", {"[LADDER] F(1,1-1): coil in contact area (removed)"}, {" M - - |Y"}, true},
        {"no-coil.qld", {"[LADDER] F(1,1-3): no coil in coil area"}, {" M C -"}, true},
        {"invalid-block.qld", {"[LADDER] F(1,1-1): invalid code block 'GONE' (removed)"}, {" M - - |Y"}, true},
        {"parameter-count.qld",
         {"[LADDER] F(1,1-1): invalid parameter count in code block 'EQ' (removed)"}, {" M - - |Y"}, true},
        {"coil-block.qld", {"[LADDER] F(1,2-3): invalid code block 'GONE' (removed)"}, {" M C - |F"}, true},
        // A file cut short keeps what it read and says where it ends.
        {"no-end.qld", {"[LADDER] F(2,1-3): file ends without [END] inside this rung (kept as read)"},
         {good, " M C -"}, true},
        {"cut-in-row.qld", {"[LADDER] F(2,1-2): file ends without [END] inside this rung (completed with wires)"},
         {good, " M C -"}, true},
        {"cut-in-branch.qld",
         {"[LADDER] F(2,2-2): file ends without [END] inside this rung (its unfinished rows removed)"},
         {good, " M C C -"}, true},
        {"cut-before-cells.qld", {"[LADDER] F(2,0--2): file ends without [END] inside this rung (line removed)"},
         {good, empty}, true},
        {"cols-5000.qld",
         {"[LADDER] F(1,0--2): invalid column count cols=5000, a rung has 2 to 4096 (line removed)"}, {empty, good},
         true},
        {"unknown-type.qld", {"[LADDER] F(1,1-3): invalid line definition (removed)"}, {empty}, true},
        // A jump too far to fill: the line is read as the next one, and the lines after it follow.
        {"far-line.qld",
         {"[LADDER] F(2,0--2): [LINE_999999999] follows [LINE_0]: more than 10000 lines missing (read as rung 2)"},
         {good, good}, true},
        {"line-jump.qld",
         {"[LADDER] F(2,0--2): [LINE_50001] follows [LINE_0]: more than 10000 lines missing (read as rung 2)"},
         {good, good, good}, true},
        // One heading renumbered alone (its cells name the line by its place):
        // every rung stays, and it is said once.
        {"heading-alone.qld",
         {"[LADDER] F(2,0--2): [LINE_50000] follows [LINE_0]: more than 10000 lines missing (read as rung 2)"},
         {good, good, good, good}, true},
        {"row-before-line.qld", {"[LADDER] F(0,0--2): inv row sequence"}, {good}, true},
        {"rows-300.qld",
         {"[LADDER] F(1,0--2): invalid row count rows=300, a rung has 1 to 256 (line removed)"}, {empty, good},
         true},
        {"assign-7.qld", {"[LADDER] F(1,1-3): invalid assignment Assign=7, a coil has 0 to 3 (set to 0)"}, {good},
         true},
        // Lines that are no ladder text are said once, where the first stands.
        {"header-noise.qld", {"[LADDER] F(0,0--2): 2 line(s) are no ladder text (ignored)"}, {good}, true},
        {"begin-only.qld", {}, {empty}, false},
        {"label-line.qld", {}, {" M L", " M C - |J"}, false},
    };
    for (const Case& c : cases) {
        LadderEditor ed(host);
        host.boxes.Clear();
        bool changed = false;
        std::vector<std::string> report = Read(ed, DataDir + c.file, changed);
        EXPECT_EQ(report, std::vector<std::string>(c.report.begin(), c.report.end())) << c.file;
        EXPECT_EQ(changed, c.changed) << c.file;
        std::vector<std::string> layouts;
        for (int i = 0; i < ed.LineCount(); ++i) layouts.push_back(LineLayout(ed, i));
        EXPECT_EQ(layouts, std::vector<std::string>(c.layouts.begin(), c.layouts.end())) << c.file;
        // A repaired diagram must pass the same check as one built by editing, since editing goes
        // on from it.
        EXPECT_EQ(CheckLadderDiagram(ed), "") << c.file;
        EXPECT_FALSE(ed.Loading);
        // Each reported repair shows its box, naming the rung and the file line.
        size_t boxes = 0;
        // rfind with position 0 tests only the start of the text, and the comparison adds one for
        // each box that begins this way.
        for (const std::string& m : host.boxes.Lines()) boxes += m.rfind("Invalid rung ", 0) == 0;
        EXPECT_EQ(boxes, c.report.size()) << c.file;
    }
}

TEST_F(LadderFile, RepairsNameTheirPlace) {
    LadderEditor ed(host);
    bool changed = false;
    Read(ed, DataDir + "coil-count.qld", changed);
    ASSERT_FALSE(host.boxes.Lines().empty());
    // The 34 in brackets is the line of the file at which the reader reports the fault; the rung
    // is counted from one.
    EXPECT_EQ(host.boxes.Lines()[0],
              "Invalid rung 1 in file " + DataDir + "coil-count.qld(34): invalid coil count (line removed)");

    // This local editor hides the fixture's command list of the same name until the end of the
    // test.
    LadderEditor blocks(host);
    Read(blocks, DataDir + "coil-block.qld", changed);
    // The unknown block in the second row is dropped, and the timer above it must keep its
    // arguments: the first at index 3, the second the number 250.
    auto* timer = static_cast<FFunctionLCtrl*>(blocks.GetLine(0)->Coils[0]);
    EXPECT_EQ(timer->Id, "TON");
    EXPECT_EQ(timer->Args[0].index, 3);
    EXPECT_EQ(timer->Args[1].kind, defkind::Number);
    EXPECT_EQ(timer->Args[1].index, 250);

    // A coil's assignment that no coil has works as a new coil's.
    LadderEditor assign(host);
    Read(assign, DataDir + "assign-7.qld", changed);
    EXPECT_EQ(static_cast<FCoilLCtrl*>(assign.GetLine(0)->Coils[0])->Assign, 0);

    LadderEditor labels(host);
    Read(labels, DataDir + "label-line.qld", changed);
    EXPECT_EQ(labels.LabelSeq, 3);
    EXPECT_EQ(labels.GetLabelName(3), "LOOP");
}

TEST_F(LadderFile, FilesThatAreNoDiagram) {
    struct Case {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {DataDir + "not-ladder.qld", "Invalid format in file "},
        {DataDir + "empty.qld", nullptr},
        {DataDir + "does-not-exist.qld", "Error opening file "},
    };
    for (const Case& c : cases) {
        LadderEditor ed(host);
        host.boxes.Clear();
        bool changed = false;
        EXPECT_TRUE(Read(ed, c.file, changed).empty());
        // Even the empty file counts as changed, unlike begin-only.qld above, which gives the same
        // single empty line but is taken as read in full.
        EXPECT_TRUE(changed) << c.file;
        EXPECT_EQ(ed.LineCount(), 1);
        EXPECT_EQ(LineLayout(ed, 0), " M - - - - -");
        if (c.message)
            EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{c.message + c.file});
        else
            EXPECT_TRUE(host.boxes.Lines().empty());
    }
}

// "[BEGIN]" and then bytes of no diagram: an empty diagram, but one that
// says the file held something else, so that it is not taken as a diagram
// read whole.
TEST_F(LadderFile, NoiseAfterTheBeginningIsReported) {
    // mt19937 gives the same sequence for a given seed on every platform, so a failure can be
    // repeated.
    std::mt19937 random(66);
    std::string text = "[BEGIN]\r\n";
    for (int i = 0; i < 5000; ++i) text += static_cast<char>(random() & 0xFF);
    std::string file = TempFile("noise.qld");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(file, text, error));
    LadderEditor ed(host);
    bool changed = false;
    const std::vector<std::string> report = Read(ed, file, changed);
    EXPECT_TRUE(changed);
    ASSERT_FALSE(report.empty());
    // The ignored lines are summed up in one entry, which comes last; the test leaves open what
    // else the noise brings up.
    EXPECT_NE(report.back().find("line(s) are no ladder text (ignored)"), std::string::npos) << report.back();
    EXPECT_EQ(host.boxes.Lines().size(), report.size());
    EXPECT_EQ(ed.LineCount(), 1);
    EXPECT_EQ(CheckLadderDiagram(ed), "");
}

TEST_F(LadderFile, LongCodeLinesAndBadBytesReadWithoutHarm) {
    std::string text = testsupport::read_file(DataDir + "good.qld");
    std::string longCode = "code=" + std::string(200000, 'x') + "\xA8";
    // The first [ROW_0] belongs to the first rung. Both inserts count on the fixture having these
    // headings: with find returning npos, insert would throw.
    text.insert(text.find("[ROW_0]"), longCode + "\n");
    // Noise no reader expects: stray bytes, huge numbers, control characters.
    text.insert(text.find("[END]"), "Type=\xFF\xFE\n\x01\x02\nrows=99999999999999999999\n");
    std::string file = TempFile("long.qld");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(file, text, error));
    LadderEditor ed(host);
    bool changed = false;
    // The report is not compared: what matters is that both rungs survive and the diagram passes
    // its check.
    Read(ed, file, changed);
    EXPECT_EQ(ed.LineCount(), 2);
    EXPECT_EQ(CheckLadderDiagram(ed), "");
}

}  // namespace
}  // namespace qelmo::laddertest

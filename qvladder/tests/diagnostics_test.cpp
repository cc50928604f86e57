// Every form of the compiler message line, as the IDE's classifier reads it.
#include <gtest/gtest.h>

#include "qvladder/diagnostics.h"
#include "support.h"

namespace {

using namespace qvladder;

// Runs a report and returns what it printed and how it left.
enum class Left { Returned, Recovered, Exited };
// The result of one report. Left starts as Returned, and just the two catch branches of Report
// change it, so a report that throws nothing needs no handling.
struct Printed {
    std::string text;
    Left left = Left::Returned;
};

// Turns the way a report ends into a value that can be compared: RecoverableError becomes
// Recovered, ExitRequest becomes Exited. It is a template so that it takes function pointers from
// the table as well as lambdas with captures. Another exception type is not caught and fails the
// test.
template <class F>
Printed Report(qvtest::Captured& cap, F&& report) {
    Printed p;
    try {
        report(cap.c);
    } catch (const RecoverableError&) {
        p.left = Left::Recovered;
    } catch (const ExitRequest& e) {
        EXPECT_EQ(e.code, 1);
        p.left = Left::Exited;
    }
    // The text is copied after the catch blocks, so it includes what was printed before a throw.
    // It is everything captured so far, not just this report's share; a test that reports twice
    // and looks at the text clears cap.out in between.
    p.text = cap.out;
    return p;
}

// Main file PUMP.QV at line 12, or LIB.QV included from PUMP.QV line 3 and
// SUB.QV included from LIB.QV line 5, at line 2.
void InMainFile(Compiler& c) {
    SetSourceFile(c, "PUMP.QV");
    c.diag.currentLine = 12;
}
void InNestedInclude(Compiler& c) {
    SetSourceFile(c, "PUMP.QV");
    c.diag.currentLine = 3;
    PushSourceFile(c, "LIB.QV");
    c.diag.currentLine = 5;
    PushSourceFile(c, "SUB.QV");
    c.diag.currentLine = 2;
}
// Ladder mode starts on top of the nested includes to show that its messages name the diagram and
// print no include chain. The rung line, 4, and the build-file line, 388, differ so that a mix-up
// of the two would show.
void InLadder(Compiler& c) {
    InNestedInclude(c);
    EnterLadderMode(c, "C:\\JOBS\\MIXER.QLD");
    c.diag.rungLine = 4;
    c.diag.currentLine = 388;
}

// One message form: setup puts the compiler at a position, report issues the message, and the
// other members are the exact output and the expected way out. Both steps are plain function
// pointers, so the lambdas in the table cannot capture anything.
struct LineCase {
    const char* name;
    void (*setup)(Compiler&);
    void (*report)(Compiler&);
    const char* printed;
    Left left;
};

// Some strings are split in two, as in "\xAB" "12", because a hex escape takes in every hex digit
// that follows it. Written in one piece, the 12 would become part of the escape.
const LineCase kLineCases[] = {
    {"error in the main file", InMainFile,
     [](Compiler& c) { ReportError(c, kMsgMissing, "parenthesis - found comma"); },
     "[Error] PUMP.QV(12): Missing parenthesis - found comma\n", Left::Recovered},
    {"error in an include prints the chain", InNestedInclude,
     [](Compiler& c) { ReportError(c, kMsgNotDeclared, "X"); },
     "In file included from LIB.QV(5),\n                 from PUMP.QV(3):\n"
     "[Error] SUB.QV(2): Identifier not declared - X\n",
     Left::Recovered},
    {"error names the line of its IF", InMainFile,
     [](Compiler& c) {
         c.diag.statementLine = 10;
         ReportError(c, kMsgSyntax, "x");
     },
     "[Error] PUMP.QV(10): Syntax error - x\n", Left::Recovered},
    {"ladder error names diagram, rung and build-file line", InLadder,
     [](Compiler& c) { ReportError(c, kMsgNotDeclared, "VALVE2"); },
     "[Ladder] C:\\JOBS\\MIXER.QLD(4): Identifier not declared - VALVE2 (388)\n", Left::Recovered},
    {"message 0 has no separator", InMainFile, [](Compiler& c) { ReportError(c, kMsgNone, "plain text"); },
     "[Error] PUMP.QV(12): plain text\n", Left::Recovered},
    {"message 20 keeps its own blank and the separator", InMainFile,
     [](Compiler& c) { ReportFatal(c, kMsgNoMemory, "VARIABLES (try XMATRIX)"); },
     "\n[Fatal Error] PUMP.QV(12): No more space on CLP memory -  VARIABLES (try XMATRIX)\n", Left::Exited},
    {"fatal at line 0 shows line 1", [](Compiler& c) { SetSourceFile(c, "PUMP.QV"); },
     [](Compiler& c) { ReportFatal(c, kMsgFileNotFound, "LIB.QV"); },
     "\n[Fatal Error] PUMP.QV(1): File not found or cannot be opened - LIB.QV\n", Left::Exited},
    {"fatal prints the chain", InNestedInclude, [](Compiler& c) { ReportFatal(c, kMsgTableFull, "globals"); },
     "In file included from LIB.QV(5),\n                 from PUMP.QV(3):\n"
     "\n[Fatal Error] SUB.QV(2): Symbol Table Full globals\n",
     Left::Exited},
    {"fatal at next line: one more, no chain", InNestedInclude,
     [](Compiler& c) { ReportFatalAtNextLine(c, kMsgDirective, " stop"); },
     "\n[Fatal Error] SUB.QV(3): Directive error -  stop\n", Left::Exited},
    {"fatal in ladder mode", InLadder, [](Compiler& c) { ReportFatalAtNextLine(c, kMsgMissing, "ENDMACHINE"); },
     "\n[Fatal Ladder] C:\\JOBS\\MIXER.QLD(4): Missing ENDMACHINE (388)\n", Left::Exited},
    {"error without unwinding, next line", InNestedInclude,
     [](Compiler& c) { ReportErrorNoUnwind(c, kMsgSyntax, "invalid #DEFINE directive", true); },
     "In file included from LIB.QV(5),\n                 from PUMP.QV(3):\n"
     "[Error] SUB.QV(3): Syntax error - invalid #DEFINE directive\n",
     Left::Returned},
    {"error without unwinding, this line", InMainFile,
     [](Compiler& c) { ReportErrorNoUnwind(c, kMsgSyntax, "x", false); }, "[Error] PUMP.QV(12): Syntax error - x\n",
     Left::Returned},
    {"warning ends in a blank", InLadder,
     [](Compiler& c) { ReportWarning(c, "MAIN.QV", 7, kMsgNotDeclared, "COUNT"); },
     "[Warning] MAIN.QV(7): Identifier not declared - COUNT \n", Left::Returned},
    {"argument from the token buffer shows the token's text up to its line end", InMainFile,
     [](Compiler& c) { ReportError(c, kMsgNotRecognized, std::string_view("\xCDVALVE\xAB" "12", 9)); },
     "[Error] PUMP.QV(12): Not recognized VALVE\n", Left::Recovered},
    {"argument is cut at a statement separator", InMainFile,
     [](Compiler& c) { ReportError(c, kMsgSyntax, "A = 1\xA1" "2"); }, "[Error] PUMP.QV(12): Syntax error - A = 1\n",
     Left::Recovered},
    {"without unwinding the separator stays and no code is skipped", InMainFile,
     [](Compiler& c) { ReportErrorNoUnwind(c, kMsgSyntax, "\xCD" "A\xA1" "B\xAB" "C", false); },
     "[Error] PUMP.QV(12): Syntax error - \xCD" "A\xA1" "B\n", Left::Returned},
};

TEST(MessageLines, EveryForm) {
    for (const LineCase& t : kLineCases) {
        SCOPED_TRACE(t.name);
        // Each case gets a fresh compiler and output, since the source chain, ladder mode,
        // statement line and captured text would otherwise carry over into the next case.
        qvtest::Captured cap;
        t.setup(cap.c);
        Printed p = Report(cap, t.report);
        EXPECT_EQ(p.text, t.printed);
        EXPECT_EQ(p.left, t.left);
    }
}

// Both kinds of error report raise the same counter, whether or not they unwind, which gives 2.
// The warning is counted on its own, and the fatal error in neither counter.
TEST(MessageLines, ErrorsAndWarningsAreCounted) {
    qvtest::Captured cap;
    InMainFile(cap.c);
    Report(cap, [](Compiler& c) { ReportError(c, kMsgSyntax, "a"); });
    Report(cap, [](Compiler& c) { ReportErrorNoUnwind(c, kMsgSyntax, "b", true); });
    Report(cap, [](Compiler& c) { ReportWarning(c, "F", 1, kMsgNone, "w"); });
    Report(cap, [](Compiler& c) { ReportFatal(c, kMsgSyntax, "f"); });
    EXPECT_EQ(cap.c.diag.errors, 2);
    EXPECT_EQ(cap.c.diag.warnings, 1);
}

// The limit covers the line without its final newline: an argument of 2000 characters leaves 1023
// plus the newline, 1024 in all. A fatal message has one more newline in front, outside the limit,
// so it comes to 1025.
TEST(MessageLines, LongLinesAreCutAt1023) {
    qvtest::Captured cap;
    InMainFile(cap.c);
    std::string arg(2000, 'x');
    Printed p = Report(cap, [&](Compiler& c) { ReportError(c, kMsgSyntax, arg); });
    EXPECT_EQ(p.text.size(), 1024u);  // 1023 and the newline
    // Without this the second text would still hold the first message, and its size would be
    // wrong.
    cap.out.clear();
    p = Report(cap, [&](Compiler& c) { ReportFatal(c, kMsgSyntax, arg); });
    EXPECT_EQ(p.text.size(), 1025u);  // the empty line before it too
}

TEST(MessageLines, TheLineIsCopiedIntoTheOpenModule) {
    qvtest::Captured cap;
    InMainFile(cap.c);
    // An open module is what makes the report write its copy, so a temporary file stands in for
    // one. The module owns the file; f below is borrowed and is not closed here.
    cap.c.asmOut.module.reset(std::tmpfile());
    Report(cap, [](Compiler& c) { ReportError(c, kMsgSyntax, "bad"); });
    // Module output is buffered, so it has to be flushed before the file is read back from the
    // start. The copy is an assembler comment, with a semicolon in front and a carriage return
    // before the newline.
    FlushAsmModule(cap.c);
    std::FILE* f = cap.c.asmOut.module.get();
    std::rewind(f);
    char buf[200] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    EXPECT_EQ(std::string(buf, n), ";[Error] PUMP.QV(12): Syntax error - bad\r\n");
}

TEST(SourceChain, PushAndPop) {
    qvtest::Captured cap;
    Compiler& c = cap.c;
    InNestedInclude(c);
    // The current file is at the front and has no line number; each file behind it carries the
    // line of its include.
    EXPECT_EQ(c.diag.sourceChain, (std::vector<std::string>{"SUB.QV", "LIB.QV(5)", "PUMP.QV(3)"}));
    // Names are compared without regard to case, so sub.qv counts as SUB.QV.
    PushSourceFile(c, "sub.qv");  // the current file again: nothing changes
    EXPECT_EQ(c.diag.sourceChain.size(), 3u);
    PopSourceFile(c);
    // Popping also takes the line number off the file that becomes current again: LIB.QV(5) turns
    // back into LIB.QV.
    EXPECT_EQ(c.diag.sourceChain, (std::vector<std::string>{"LIB.QV", "PUMP.QV(3)"}));
    PopSourceFile(c);
    PopSourceFile(c);
    EXPECT_TRUE(c.diag.sourceChain.empty());
    // The chain is empty by now, and one pop more than there were pushes is a fatal internal
    // error, not a silent return.
    Printed p = Report(cap, [](Compiler& cc) { PopSourceFile(cc); });
    EXPECT_EQ(p.left, Left::Exited);
    EXPECT_NE(p.text.find("Internal error -> inv endsource"), std::string::npos);
    cap.out.clear();
    p = Report(cap, [](Compiler& cc) { PushSourceFile(cc, "\x83" "X.QV"); });
    EXPECT_NE(p.text.find("Internal error -> inv addsource"), std::string::npos);
}

TEST(Summary, CountsAndPlurals) {
    // Zero is worded in three ways: "No errors" when both counts are zero, "No error" beside
    // warnings, and "no warning" after errors. A count of 1 takes the singular and higher counts
    // the plural.
    const struct {
        int errors, warnings;
        const char* line;
    } cases[] = {
        {0, 0, "  -- No errors --\n"},
        {1, 2, "  -- 1 error and 2 warnings --\n"},
        {2, 1, "  -- 2 errors and 1 warning --\n"},
        {0, 1, "  -- No error and 1 warning --\n"},
        {3, 0, "  -- 3 errors and no warning --\n"},
    };
    for (const auto& t : cases) EXPECT_EQ(SummaryLine(t.errors, t.warnings), t.line);
}

}  // namespace

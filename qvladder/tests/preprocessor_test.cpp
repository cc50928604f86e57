// The preprocessor and lexer: source texts against the token buffer they
// give, and bad input against the message that ends or marks the run.
#include <gtest/gtest.h>

#include "qvladder/preprocessor.h"
#include "support.h"

namespace {

using namespace qvladder;

// What one run leaves behind, for a test to compare. It is filled in after a run cut short by a
// fatal error too, so tokens and output then hold what came before the end.
struct Result {
    std::string tokens;   // Render() of the buffer
    std::string printed;  // standard output
    std::string echo;     // standard error
    // Set when LoadSourceFile threw ExitRequest. An error that is merely counted leaves it false,
    // which is how the tests tell the two kinds apart.
    bool exited = false;
    int errors = 0;
};

// The constructor's defaults let a table row give the main source alone, as in {"#else\n"}. An
// empty text means that the file is not written at all, so an include file that exists but is
// empty cannot be set up this way.
struct Files {
    Files(std::string d, std::string l = {}, std::string s = {})
        : demo(std::move(d)), lib(std::move(l)), samples(std::move(s)) {}
    std::string demo;
    std::string lib;      // LIB.QV beside the source, when not empty
    std::string samples;  // Samples/lib.qv in the program folder, when not empty
};

// Runs the preprocessor once in a scratch folder and a state of its own, so that no definition or
// error count passes from one case to the next. `lines` goes to Render and makes it show the
// recorded source lines (SRC:); `echo` turns on the listing that ends up in Result::echo.
Result Tokenize(const Files& files, bool lines = false, bool echo = false) {
    qvtest::ScratchFolder dir;
    dir.write("DEMO.QV", files.demo);
    if (!files.lib.empty()) dir.write("LIB.QV", files.lib);
    if (!files.samples.empty()) {
        ::mkdir(dir.file("prog").c_str(), 0700);
        ::mkdir(dir.file("prog/samples").c_str(), 0700);
        // On disk the name is in small letters while the test asks for "LIB.QV", so on a file
        // system that heeds case the file is found only if the lookup bridges the difference.
        dir.write("prog/samples/lib.qv", files.samples);
    }
    qvtest::Captured cap;
    cap.c.paths.sourceFolder = dir.path() + "/";
    // Set even when no samples text was given. The folder then does not exist, and an include has
    // to be found beside the source.
    cap.c.paths.programFolder = dir.path() + "/prog/";
    cap.c.settings.echoSource = echo;
    Result r;
    try {
        // Asked for in small letters though the file is DEMO.QV; the messages and the F: tokens
        // are expected to name it in capitals.
        LoadSourceFile(cap.c, "demo.qv");
    } catch (const ExitRequest& e) {
        // Each fatal error met through this helper must ask for exit code 1, so the tables need no
        // column for it.
        EXPECT_EQ(e.code, 1);
        r.exited = true;
    }
    r.tokens = qvtest::Render(cap.c.tokens.buffer, lines);
    r.printed = cap.out;
    r.echo = cap.err;
    r.errors = cap.c.diag.errors;
    return r;
}

// The tokens of a one-file program between its header and its trailer.
std::string Body(const std::string& source) {
    // Names just the main source, so a case run through here has no file to include. A fatal error
    // fails the test here but does not stop it; the comparison of the tokens still follows and
    // shows how far the run got.
    Result r = Tokenize({source});
    EXPECT_FALSE(r.exited) << r.printed;
    const std::string head = "F:DEMO.QV L1 ";
    std::string t = r.tokens;
    // A buffer that does not begin with the expected header is left whole, so that the caller's
    // comparison shows the odd beginning instead of hiding it.
    if (t.compare(0, head.size(), head) == 0) t = t.substr(head.size());
    size_t tail = t.rfind(" EOI");
    // The trailer is the last line mark and EOI. Searching back from tail - 1 steps over the blank
    // before EOI and finds the one before that mark: "# C:5 L1 L1 EOI" becomes "# C:5 L1", keeping
    // the mark of the line itself.
    if (tail != std::string::npos) t = t.substr(0, t.rfind(' ', tail - 1));
    return t;
}

struct TokenCase {
    const char* name;
    const char* source;
    const char* tokens;
};

// I:, C: and S: are names, numbers and strings, and Ln closes source line n; skipped lines leave
// no mark. The number after ; and THEN is the column just past the token, counted from 1: THEN
// ends in column 9 and gives 10. #if takes AND and OR strictly in order, so 1 OR 0 AND 0 is (1 OR
// 0) AND 0, which is false, and "left" is dropped.
const TokenCase kTokenCases[] = {
    {"keywords, columns of ; and THEN, assignment", "IF A THEN GOTO 1 ; Y := 2\n",
     "IF I:A THEN:10 GOTO C:1 ;19 I:Y ? C:2 L1"},
    {"two-character operators", "a <= b >= c != d # e ++ f-- : g\n",
     "I:A g I:B l I:C # I:D # I:E ++ I:F -- : I:G L1"},
    {"names are capitalised, keywords in any case", "machine(1) state Pump_2\n",
     "MACHINE ( C:1 ) STATE I:PUMP_2 L1"},
    {"a substitution inside a name pastes", "#define N 3\nPUMP$(N) = $(N)\n", "L1 I:PUMP3 = C:3 L2"},
    {"an undefined macro name stands for itself", "X$(Y)Z\n", "I:XYZ L1"},
    {"a value defined through a name is kept", "#define A 5\n#define B A\nB\n", "L1 L2 C:5 L3"},
    {"a name defined as an undefined name", "#define B A\nB\n", "L1 I:A L2"},
    {"a later definition is followed through the chain", "#define B A\n#define A \"s\"\nB\n", "L1 L2 S:s L3"},
    {"redefine and undef", "#define A 1\n#redefine A 2\nA\n#undef A\nA\n#undef NOTHING\n",
     "L1 L2 C:2 L3 L4 I:A L5 L6"},
    {"hexadecimal up to six characters", "0xFFFF 0x1f 123456\n", "C:65535 C:31 C:123456 L1"},
    {"character constants", "'A' '\\n' '\\x41' '\\65'\n", "C:65 C:10 C:65 C:65 L1"},
    {"string escapes", "\"\\x4G\"\n\"a\\tb\"\n\"\\\\\\\"\"\n", "S:x4G L1 S:a\tb L2 S:\\\" L3"},
    {"adjacent strings on one line form one", "\"ab\" \"cd\"\n\"x\"\n\"y\"\n", "S:abcd L1 S:x L2 S:y L3"},
    {"a NUL escape ends the string", "\"ab\\0cd\" X\n", "S:ab I:X L1"},
    {"direct operand forms", "$I:5 $IW:255 $K:512 $v:0x10 $(X)\n", "I:$I:5 I:$IW:255 I:$K:512 I:$V:16 I:X L1"},
    {"a direct form out of range is a plain $", "$O:256\n", "FUNCTIONS I:O : C:256 L1"},
    {"comments, and the lines of a block comment are counted", "A // x\nB /* 1\n2\n*/ C\nD\n",
     "I:A L1 I:B I:C L4 I:D L5"},
    {"a # that is no directive stays a token", "#5\n", "# C:5 L1"},
    {"the predefined names are ordinary definitions", "#define QV520 1\n#ifdef QV520\nY\n#endif\n",
     "L1 L2 I:Y L3 L4"},
    {"a nested conditional in a skipped branch keeps both branches skipped",
     "#if 0\n#ifdef X\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\n", "L1 L8 I:D L9 L10"},
    {"ifndef and else", "#ifndef X\na\n#else\nb\n#endif\n", "L1 I:A L2 L3 L5"},
    {"if: strings, numbers, parentheses, and/or from left to right",
     "#if \"ab\" < \"b\" AND (1 = 2 OR 3 >= 3) AND 7\nyes\n#endif\n#if 1 OR 0 AND 0\nleft\n#endif\n",
     "L1 I:YES L2 L3 L4 L6"},
    {"an #if on a defined name", "#define LEVEL 2\n#if LEVEL # 2\nno\n#else\nyes\n#endif\n", "L1 L2 L4 I:YES L5 L6"},
    {"asm lines are taken raw", "#asm\n  ld a,(hl) ; \"x\n  #endasm\nX\n", "L1 ASM:  ld a,(hl) ; \"x L2 L3 I:X L4"},
    {"asm in a skipped branch is dropped", "#if 0\n#asm\n#endif\n#endasm\n#endif\nX\n", "L1 L5 I:X L6"},
    {"inline text", "#inline  LD A,1\n", "INL:  LD A,1 L1"},
    {"rung markers", "#RUNGFILE \"c:\\\\jobs\\\\mixer.qld\"\n#RUNGLINE 4\n", "RF:C:\\JOBS\\MIXER.QLD L1 RL:4 L2"},
    {"msg prints and leaves no token", "#MSG hello\tworld\n", "L1"},
};

TEST(Preprocessor, TokenBuffer) {
    for (const TokenCase& t : kTokenCases) {
        // Puts the row's name into a failure's message; without it a failing row could be told
        // just by its texts.
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Body(t.source), t.tokens);
    }
}

TEST(Preprocessor, OrderOfAFilesTokens) {
    Result r = Tokenize({"A\n\n#include \"lib.qv\"\nB", "X\nY\n"}, true);
    EXPECT_FALSE(r.exited) << r.printed;
    EXPECT_EQ(r.tokens,
              "F:DEMO.QV L1 SRC:1 A I:A L1 L2 SRC:3 #include \"lib.qv\" L3 "
              "F:LIB.QV L3 SRC:1 X I:X L1 SRC:2 Y I:Y L2 L2 E F:DEMO.QV SRC:4 B I:B L4 L4 EOI");
}

TEST(Preprocessor, IncludeIsLookedUpInSamplesFirst) {
    // Both files exist here, so the result shows which place wins; the second run, without the
    // samples folder, shows the fallback to the source's folder.
    Result r = Tokenize({"#include \"LIB.QV\"\n", "BESIDE\n", "FROMSAMPLES\n"});
    EXPECT_NE(r.tokens.find("I:FROMSAMPLES"), std::string::npos) << r.tokens;
    r = Tokenize({"#include \"LIB.QV\"\n", "BESIDE\n"});
    EXPECT_NE(r.tokens.find("I:BESIDE"), std::string::npos) << r.tokens;
}

TEST(Preprocessor, MsgPrintsItsText) {
    Result r = Tokenize({"#MSG hello\tworld\x01!\n"});
    // The tab and the control character each come out as one blank, and the line ends in \r\n,
    // unlike the error messages, which end in \n alone.
    EXPECT_EQ(r.printed, "Message: hello world !\r\n");
}

TEST(Preprocessor, EchoOfTheSource) {
    Result r = Tokenize({"#define N 2\nX$(N)\n#include \"lib.qv\"\n", "Y\n"}, false, true);
    EXPECT_EQ(r.echo,
              "FILE DEMO.QV\r\n1: #define N 2\r\n2: X$(N)=>(2)\r\n3: #include \"lib.qv\"\r\n4: "
              "FILE LIB.QV\r\n1: Y\r\n2: END FILE\r\nEND FILE\r\nEOF\n");
}

struct FailCase {
    const char* name;
    Files files;
    // Compared whole, so an additional message before or after the expected one fails the case as
    // well.
    const char* printed;  // the whole output
};

const FailCase kFatalCases[] = {
    {"a seven-character number", {"X\n1000000\n"}, "\n[Fatal Error] DEMO.QV(2): Not recognized 1000000\n"},
    {"a seven-character hexadecimal number", {"0X10000\n"}, "\n[Fatal Error] DEMO.QV(1): Not recognized 0X10000\n"},
    {"an unknown character", {"a.b\n"}, "\n[Fatal Error] DEMO.QV(1): Not recognized .\n"},
    {"a name defined without value used as a token", {"#define A\nA\n"},
     "\n[Fatal Error] DEMO.QV(2): Not recognized A\n"},
    {"a definition loop", {"#define A B\n#define B A\n"},
     "\n[Fatal Error] DEMO.QV(2): Syntax error - 'B' redefined to itself own\n"},
    {"a definition of itself", {"#define A A\n"},
     "\n[Fatal Error] DEMO.QV(1): Syntax error - invalid redefinition of 'A' to itself\n"},
    {"a macro that expands into itself", {"#define A \"$(A)\"\n$(A)\n"},
     "\n[Fatal Error] DEMO.QV(2): Syntax error - invalid macro expansion\n"},
    {"an include loop", {"#include \"lib.qv\"\n", "\n#include \"demo.qv\"\n"},
     "\n[Fatal Error] LIB.QV(2): Internal error -> loop in include \"DEMO.QV\"\n"},
    {"a missing include", {"#include \"none.qv\"\n"},
     "\n[Fatal Error] DEMO.QV(1): File not found or cannot be opened - NONE.QV\n"},
    {"an include without a string", {"#include lib\n"},
     "\n[Fatal Error] DEMO.QV(1): Syntax error - invalid #include directive\n"},
    {"an asm block that reaches the end", {"#asm\nld a,1\n"},
     "\n[Fatal Error] DEMO.QV(3): Directive error - missing #ENDASM\n"},
    {"an argument after #asm", {"#asm x\n#endasm\n"}, "\n[Fatal Error] DEMO.QV(1): Directive error - #ASM has no argument\n"},
    {"an argument after #endasm", {"#asm\n#endasm x\n"},
     "\n[Fatal Error] DEMO.QV(2): Syntax error - #ENDASM has no argument\n"},
    {"#endasm outside a block", {"#endasm\n"}, "\n[Fatal Error] DEMO.QV(1): Syntax error - #ENDASM mismatch\n"},
    {"#else without #if", {"#else\n"}, "\n[Fatal Error] DEMO.QV(1): Syntax error - #ELSE mismatch\n"},
    {"a second #else", {"#if 1\n#else\n#else\n#endif\n"},
     "\n[Fatal Error] DEMO.QV(3): Syntax error - #ELSE mismatch\n"},
    {"#endif without #if", {"#endif\n"}, "\n[Fatal Error] DEMO.QV(1): Syntax error - #ENDIF mismatch\n"},
    {"an unterminated #if", {"X\n#ifdef A\nY\n"},
     "\n[Fatal Error] DEMO.QV(4): End of file not expected because directive at line 2 isn't terminated\n"},
    {"an unterminated conditional in an included file", {"#include \"lib.qv\"\n#endif\n", "#if 1\n"},
     "\n[Fatal Error] LIB.QV(2): End of file not expected because directive at line 1 isn't terminated\n"},
    {"text after a directive", {"#define A 1 2\n"},
     "\n[Fatal Error] DEMO.QV(1): Syntax error - invalid content after directive\n"},
    {"#inline without text", {"#inline   \n"}, "\n[Fatal Error] DEMO.QV(1): Directive error - #INLINE has invalid argument\n"},
    {"#inline without a blank", {"#inline\n"}, "\n[Fatal Error] DEMO.QV(1): Directive error - #INLINE has invalid argument\n"},
    {"#rungfile without string", {"#rungfile x\n"},
     "\n[Fatal Error] DEMO.QV(1): Syntax error - invalid #rungfile directive\n"},
    {"#rungline without number", {"#rungline x\n"},
     "\n[Fatal Error] DEMO.QV(1): Syntax error - invalid #rungline directive\n"},
    {"a string across a line end", {"\"abc\nd\"\n"}, "\n[Fatal Error] DEMO.QV(1): Missing \"\n"},
    {"the end of the file in a string", {"\"abc"}, "\n[Fatal Error] DEMO.QV(1): Missing \"\n"},
    {"the end of the file in a comment", {"/* x\n"}, "\n[Fatal Error] DEMO.QV(2): End of file not expected \n"},
    {"a character constant of two characters", {"'ab'\n"}, "\n[Fatal Error] DEMO.QV(1): Missing '\n"},
    {"a string of 2048 characters", {"\"" + std::string(2048, 'x') + "\"\n"},
     "\n[Fatal Error] DEMO.QV(1): String area overflow \n"},
    {"an error directive", {"#error stop\there\n"}, "\n[Fatal Error] DEMO.QV(1): Directive error -  stop here\n"},
    {"a fatal in ladder text names the rung", {"#rungfile \"m.qld\"\n#rungline 3\nA.\n"},
     "\n[Fatal Ladder] M.QLD(3): Not recognized . (2)\n"},
};

TEST(Preprocessor, FatalErrors) {
    for (const FailCase& t : kFatalCases) {
        SCOPED_TRACE(t.name);
        Result r = Tokenize(t.files);
        // Checked apart from the text, since a message alone would not show that tokenising really
        // stopped.
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.printed, t.printed);
    }
}

TEST(Preprocessor, ErrorDirectiveShowsAtMost254Characters) {
    Result r = Tokenize({"#error " + std::string(300, 'e') + "\n"});
    // The blank after #error belongs to the text and counts: one blank and 253 letters make the
    // 254, hence the two blanks after the dash.
    EXPECT_EQ(r.printed, "\n[Fatal Error] DEMO.QV(1): Directive error -  " + std::string(253, 'e') + "\n");
}

// An error that is reported and counted while the run goes on, so a row needs the tokens as well
// as the message.
struct CountedCase {
    const char* name;
    const char* source;
    const char* printed;
    const char* tokens;  // the body, as Body() gives it
};

const CountedCase kCountedCases[] = {
    {"#define without a name", "#define 5 x\nA\n", "[Error] DEMO.QV(1): Syntax error - invalid #DEFINE directive\n",
     "L1 I:A L2"},
    {"#define twice", "#define A 1\n#define A 2\nA\n",
     "[Error] DEMO.QV(2): Syntax error - already defined (you must use #UNDEF before)\n", "L1 L2 C:1 L3"},
    {"#define with a keyword as value", "#define A END\nA\n",
     "[Error] DEMO.QV(1): Syntax error - invalid value in #DEFINE directive\n", "L1 I:A L2"},
    {"#undef without a name", "#undef \"x\"\n", "[Error] DEMO.QV(1): Syntax error - invalid #UNDEF directive\n", "L1"},
    {"#ifdef without a name skips both branches", "#ifdef 1\na\n#else\nb\n#endif\nc\n",
     "[Error] DEMO.QV(1): Syntax error - invalid #IFDEF directive\n", "L1 L5 I:C L6"},
    {"#if with an undefined name", "#if X\na\n#else\nb\n#endif\n",
     "[Error] DEMO.QV(1): Syntax error - unknown or invalid value of 'X' in #IF expression\n", "L1 L5"},
    {"#if comparing a string and a number", "#if \"a\" = 1\na\n#endif\n",
     "[Error] DEMO.QV(1): Syntax error - '\"a\"' has diferent type than '1' in expression of #IF directive\n", "L1 L3"},
    {"#if on a string alone", "#if \"a\"\na\n#endif\n",
     "[Error] DEMO.QV(1): Syntax error - '\"a\"' not numeric in expression of #IF directive\n", "L1 L3"},
    {"#if with an unclosed parenthesis", "#if (1 = 1\na\n#endif\n",
     "[Error] DEMO.QV(1): Syntax error - unbalanced parenthesis in expression of #IF directive\n", "L1 L3"},
    {"#if with text left over", "#if 1 2\na\n#endif\n",
     "[Error] DEMO.QV(1): Syntax error - unbalanced parenthesis in expression of #IF directive\n", "L1 L3"},
};

TEST(Preprocessor, DirectiveErrorsAreCountedAndTokenisingGoesOn) {
    for (const CountedCase& t : kCountedCases) {
        SCOPED_TRACE(t.name);
        Result r = Tokenize({t.source});
        EXPECT_FALSE(r.exited) << r.printed;
        EXPECT_EQ(r.errors, 1);
        EXPECT_EQ(r.printed, t.printed);
        // Body runs the source a second time from a fresh state, so the count of 1 above belongs
        // to the first run alone.
        EXPECT_EQ(Body(t.source), t.tokens);
    }
}

TEST(Preprocessor, AMacroOfAValuelessNameAtTheStartOfAToken) {
    // Reported, then "$" stands for itself and the name is read again.
    Result r = Tokenize({"#define V\nA $(V)\n"});
    EXPECT_EQ(r.printed,
              "[Error] DEMO.QV(2): Syntax error - invalid identificator \"V\" in macro expansion\n"
              "\n[Fatal Error] DEMO.QV(2): Not recognized V\n");
    r = Tokenize({"#define V\nA$(V)B\n"});  // inside a name: the name just ends
    // For this form the count and the exit are compared, not the wording.
    EXPECT_EQ(r.errors, 1);
    EXPECT_TRUE(r.exited);
}

TEST(Preprocessor, ErrorsInIncludedFilesPrintTheChain) {
    Result r = Tokenize({"\n#include \"lib.qv\"\n", "#undef 1\n"});
    EXPECT_EQ(r.printed,
              "In file included from DEMO.QV(2):\n"
              "[Error] LIB.QV(1): Syntax error - invalid #UNDEF directive\n");
}

TEST(Preprocessor, OverlongLinesKeepTheirFirst1023Characters) {
    // 3002 characters, with Y far beyond the cut.
    std::string line = "X" + std::string(3000, ' ') + "Y";
    Result r = Tokenize({line + "\n"}, true);
    EXPECT_FALSE(r.exited);
    // Only the recorded source text is cut, to X and 1022 blanks. The tokens are still read from
    // the whole line: Y is there, and under the same line number.
    EXPECT_EQ(r.tokens, "F:DEMO.QV L1 SRC:1 " + line.substr(0, 1023) + " I:X I:Y L1 L1 EOI");
}

TEST(Preprocessor, CarriageReturnsAndMissingFinalNewline) {
    Result r = Tokenize({"A\r\nB;\r\nC"}, true);
    // The \r is in neither the recorded lines nor the tokens, and the last line gets its mark L3
    // without a newline. The ; stands in column 2 and so gives 3.
    EXPECT_EQ(r.tokens, "F:DEMO.QV L1 SRC:1 A I:A L1 SRC:2 B; I:B ;3 L2 SRC:3 C I:C L3 L3 EOI");
}

}  // namespace

/*
 * Exercises the parser of the code-block file from the outside: small files are written to a
 * temporary directory, parsed into a table, and checked either for the error (message, line, file,
 * text) or for the entries and the table's lookups. Tests with one file per read go through a
 * helper that starts from an empty table; those that need one table across several reads call the
 * parser themselves. The shared sample lines form a valid command when put in order, so a failing
 * case usually differs from it in one place. The last test runs the substitution tag scan alone,
 * on strings instead of a file.
 */
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/templatevalues.h"

#include "fixtures.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using testing_support::TempDir;

// Puts `end` after each line, the last one included, so a line's place in the vector plus one is
// its line number in the file, as long as it is short enough to be read in one piece.
std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}

// A file made of `lines`, read into a fresh table.
struct Read {
    // Empty after a successful read, so tests assert that it is false before they look at the
    // table.
    std::optional<TemplateError> error;
    CodeBlockTable table;
    // Kept because errors quote the path; the tests compare against it after the read is over.
    std::string path;
};
// `end` lets a test write the same lines with CR LF. The table is new for each call, so any entry
// in it comes from this read alone.
Read ReadLines(const std::vector<std::string>& lines, const char* end = "\n") {
    TempDir dir;
    Read r;
    r.path = dir.write("CodeBlocks.sml", Join(lines, end));
    r.error = ParseCodeBlocksFile(r.path, r.table);
    return r;
}

// Key 12 and the name matter beyond this line: the duplicate-key cases and the repeated read
// expect 'AND' and '12' in their messages.
const std::string kHead = R"(<Command name="And" type="TEST_FUNCT" key="12">)";
const std::string kArg = R"(  <Argument name="In" type="DIGIN" caption="Input"></Argument>)";
// A condition's rung is one line in parentheses. It names {In}, so `kArg` has to come before it:
// tags are checked against the arguments read so far.
const std::string kRung = R"(  <Code type="Rung">({In})</Code>)";
const std::string kEnd = "</Command>";

std::vector<std::string> ManyArguments(int n) {
    std::vector<std::string> lines = {kHead};
    for (int i = 0; i < n; ++i)
        lines.push_back("<Argument name=\"A" + std::to_string(i) + "\" type=\"NUMBER\" caption=\"c\"></Argument>");
    lines.push_back(kRung);
    lines.push_back(kEnd);
    return lines;
}

std::vector<std::string> BigRung() {
    std::vector<std::string> lines = {R"(<Command name="Set" type="ACTION_FUNCT" key="3">)", kArg, R"(<Code type="Rung">)"};
    for (int i = 0; i < 1200; ++i) lines.push_back("x");  // 1200 x (1 + 6) escaped characters
    lines.push_back("</Code>");
    lines.push_back(kEnd);
    return lines;
}

// One file that must fail, with the exact error expected from it.
struct MessageCase {
    const char* name;
    // May stop right after the faulty line: the read ends at the first fault, so the rest of the
    // command is needed only where the fault shows at its end tag, as with a missing argument.
    std::vector<std::string> lines;
    // Command names and code types appear here in upper case, as the reader keeps them ('And'
    // gives 'AND'), while argument names keep their case ('In').
    std::string message;
    int line;
};

TEST(CodeBlocksFile, EveryMessageWithItsLine) {
    const MessageCase cases[] = {
        {"top level text", {"", "hello"}, "Command unrecognized!", 2},
        {"indented top-level comment", {"  <!-- note -->"}, "Command unrecognized!", 1},
        {"unknown element in a command", {kHead, "  <Body>", kEnd}, "Command unrecognized!", 2},
        {"unknown element in an argument",
         {kHead, R"(<Argument name="In" type="DIGIN" caption="c">)", "<Value>", "</Argument>", kRung, kEnd},
         "Command unrecognized!", 3},
        {"endless comment", {kHead, kArg, "<!-- no end", "", "text"}, "Endless comment!", 3},
        {"name without quotes", {R"(<Command name=And type="TEST_FUNCT" key="12">)"}, "Missing or bad format: 'name'", 1},
        {"missing key", {R"(<Command name="And" type="TEST_FUNCT">)"}, "Missing or bad format: 'key'", 1},
        {"open quote", {R"(<Command type="TEST_FUNCT" key="1" name="And>)"}, "Bad format: 'name'", 1},
        {"two command types", {R"(<Command name="A" type="TEST_FUNCT,ACTION_FUNCT" key="1">)"}, "Too much types!", 1},
        {"select not alone",
         {kHead, R"(<Argument name="In" type="SELECT,DIGIN" caption="c">)"}, "Invalid use of 'SELECT'!", 2},
        {"range not first",
         {kHead, R"(<Argument name="In" type="DIGIN,RANGE" caption="c">)"}, "Invalid use of 'RANGE'!", 2},
        {"blank in a type list", {kHead, R"(<Argument name="In" type="DIGIN, DIGOUT" caption="c">)"}, "Unknown type!", 2},
        {"empty type list", {kHead, R"(<Argument name="In" type="" caption="c">)"}, "Unknown type!", 2},
        {"command type for an argument",
         {kHead, R"(<Argument name="In" type="TEST_FUNCT" caption="c">)"}, "Invalid argument type 'TEST_FUNCT'!", 2},
        {"command type for a default", {R"(<Default type="ACTION_FUNCT">)"}, "Invalid argument type 'ACTION_FUNCT'!", 1},
        {"argument type for a command", {R"(<Command name="A" type="DIGIN" key="1">)"}, "Invalid command type 'DIGIN'!", 1},
        {"visible value", {"", R"(<Command name="A" visible="maybe" type="TEST_FUNCT" key="1">)"},
         "Invalid visible value: 'maybe'", 2},
        {"key zero", {R"(<Command name="A" type="TEST_FUNCT" key="0">)"}, "Key must be positive number!", 1},
        {"key not a number", {R"(<Command name="A" type="TEST_FUNCT" key="1x">)"}, "Key must be positive number!", 1},
        {"key of a default",
         {R"(<Default type="MAIN">)", "</Default>", R"(<Command name="A" type="TEST_FUNCT" key="1">)"},
         "Key '1' must be unique! Already used in ''.", 3},
        {"key used twice",
         {kHead, kArg, kRung, kEnd, R"(<Command name="Or" type="TEST_FUNCT" key="12">)"},
         "Key '12' must be unique! Already used in 'AND'.", 5},
        {"command without '>'", {R"(<Command name="A" type="TEST_FUNCT" key="1")"}, "Missing '>' in <Command> tag!", 1},
        {"two visible commands",
         {kHead, kArg, kRung, kEnd, R"(<Command name="AND" type="TEST_FUNCT" key="13">)"},
         "Code Block 'AND' must be only visible once!", 5},
        {"no argument", {kHead, R"(<Code type="Rung">(x)</Code>)", kEnd}, "Missing argument in this command!", 1},
        {"no rung code", {kHead, kArg, R"(<Code type="PreRung">x</Code>)", kEnd}, "Missing rung code in this command!", 1},
        {"command to the end", {kHead, kArg, kRung}, "Missing </Command>!", 1},
        {"default without '>'", {R"(<Default type="GLOBAL")"}, "Missing '>' in <Default> tag!", 1},
        {"default twice", {R"(<Default type="GLOBAL"></Default>)", R"(<Default type="global">)"},
         "Default definition must be unique!", 2},
        {"argument in a default", {R"(<Default type="MAIN">)", kArg}, "Default definition don't accept Argument!", 2},
        {"default to the end", {R"(<Default type="SUBROUTINE">)", R"(<Code type="Declare">x</Code>)"},
         "Missing </Default>!", 1},
        {"a 21st argument", ManyArguments(21), "Argument list overflow!", 22},
        {"argument name with a digit",
         {kHead, R"(<Argument name="1x" type="DIGIN" caption="c">)"},
         "Argument name must initiate with a alphabetical character: 1x", 2},
        {"empty argument name",
         {kHead, R"(<Argument name="" type="DIGIN" caption="c">)"},
         "Argument name must initiate with a alphabetical character: ", 2},
        {"argument name twice", {kHead, kArg, kArg}, "Argument name must be unique: In", 3},
        {"argument without '>'", {kHead, R"(<Argument name="In" type="DIGIN" caption="c")"},
         "Missing '>' in <Argument> tag!", 2},
        {"argument to the end", {kHead, R"(<Argument name="In" type="DIGIN" caption="c">)", ""}, "Missing </Argument>!", 2},
        {"range for a number",
         {kHead, R"(<Argument name="In" type="NUMBER" caption="c">)", R"(<Range low="1" high="9">)"},
         "Invalid use of <Range>!", 3},
        {"second range",
         {kHead, R"(<Argument name="In" type="RANGE" caption="c">)", R"(<Range low="1" high="9">)",
          R"(<Range low="1" high="9">)"},
         "Invalid use of <Range>!", 4},
        {"range without '>'",
         {kHead, R"(<Argument name="In" type="RANGE" caption="c">)", R"(<Range low="1" high="9")"},
         "Missing '>' in <Range> tag!", 3},
        {"option for a range",
         {kHead, R"(<Argument name="In" type="RANGE" caption="c">)", R"(<Option value="1">)"},
         "Invalid use of <Option>!", 3},
        {"option without '>'",
         {kHead, R"(<Argument name="In" type="SELECT" caption="c">)", R"(<Option value="1" show="One")"},
         "Missing '>' in <Option> tag!", 3},
        {"description up to the command's end", {kHead, "<Description>", "text", kEnd}, "Missing </Description>!", 2},
        {"description to the end", {kHead, "", "<Description>text"}, "Missing </Description>!", 3},
        {"code type", {kHead, kArg, R"(<Code type="Body">x</Code>)"}, "Invalid code type: 'BODY'", 3},
        {"code type twice", {kHead, kArg, kRung, R"(<Code type="rung">(x)</Code>)"}, "Repeated code type: 'RUNG'", 4},
        {"rung-false in a condition", {kHead, kArg, R"(<Code type="RungFalse">x</Code>)"},
         "'RUNGFALSE' isn't a valid type for DEF_TEST_FUNCTION", 3},
        {"rung in a default", {R"(<Default type="GLOBAL">)", R"(<Code type="Rung">x</Code>)"},
         "'RUNG' isn't a valid type for Default", 2},
        {"code without '>'", {kHead, kArg, R"(<Code type="Rung")"}, "Missing '>' in <Code> tag!", 3},
        {"code up to the command's end", {kHead, kArg, R"(<Code type="Rung">)", "(x)", kEnd}, "Missing </Code>!", 3},
        {"code tag in a code body",
         {kHead, kArg, R"(<Code type="Rung">)", "(x)", R"(<Code type="PreRung">)"}, "Missing </Code>!", 3},
        {"code to the end", {kHead, kArg, "", R"(<Code type="Rung">)", "(x)"}, "Missing </Code>!", 4},
        {"empty code", {kHead, kArg, R"(<Code type="Rung">)", "  ", "</Code>"}, "Haven't code for 'RUNG' type?", 3},
        {"two-line condition",
         {kHead, kArg, R"(<Code type="Rung">)", "(a", " and b)", "</Code>"}, "Invalid code for 'RUNG' type", 4},
        {"condition without ')'", {kHead, kArg, R"(<Code type="Rung">({In}</Code>)"}, "Invalid code for 'RUNG' type", 3},
        {"action beginning with '('",
         {R"(<Command name="Set" type="ACTION_FUNCT" key="3">)", kArg, R"(<Code type="Rung">)", "(x) = 1;", "</Code>"},
         "Invalid code for 'RUNG' type", 4},
        {"very big code", BigRung(), "Very big code 'RUNG'", 4},
        {"closing brace first", {kHead, kArg, R"(<Code type="PreRung">a }b{ c</Code>)"}, "Bad substitution format: }b{ c", 3},
        {"no closing brace", {kHead, kArg, R"(<Code type="PreRung">a {In</Code>)"}, "Bad substitution format: ", 3},
        {"argument declared after the code",
         {kHead, kArg, R"(<Code type="PreRung">{Out.Value}</Code>)",
          R"(<Argument name="Out" type="DIGOUT" caption="c"></Argument>)"},
         "Invalid substitution tag: {Out.Value}", 3},
        {"unknown suffix", {kHead, kArg, R"(<Code type="PreRung">{In.Name}</Code>)"}, "Invalid substitution tag: {In.Name}", 3},
        {"second of two tags", {kHead, kArg, R"(<Code type="PreRung">{In}{Nope}</Code>)"}, "Invalid substitution tag: {Nope}", 3},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = ReadLines(c.lines);
        // Must be an ASSERT: the lines below dereference the error, so a case that unexpectedly
        // passes has to end the test here.
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->message, c.message);
        // The error carries its line as text, so the expected number is converted.
        EXPECT_EQ(r.error->line, std::to_string(c.line));
        EXPECT_EQ(r.error->file, r.path);
        // A failed read must leave nothing behind, not even the commands completed before the
        // fault: in "key used twice" the first command was read whole.
        EXPECT_TRUE(r.table.entries.empty());
    }
}

TEST(CodeBlocksFile, MessageTextsAndBox) {
    Read missing;
    missing.error = ParseCodeBlocksFile("/no/such/CodeBlocks.sml", missing.table);
    ASSERT_TRUE(missing.error);
    // Without a text the box ends at the line number, with no line break after it.
    EXPECT_EQ(FormatTemplateError(*missing.error), "File not found: /no/such/CodeBlocks.sml\n\nFile: /no/such/CodeBlocks.sml\nLine: 0");

    // The raw line with its line end, also when the file has CR LF ends.
    Read raw = ReadLines({"  <Oops>"}, "\r\n");
    ASSERT_TRUE(raw.error);
    // The indentation stays and CR LF arrives as a single line feed, so this expectation holds for
    // both kinds of file.
    EXPECT_EQ(raw.error->text, "  <Oops>\n");
    EXPECT_EQ(FormatTemplateError(*raw.error),
              "Command unrecognized!\n\nFile: " + raw.path + "\nLine: 1\n  <Oops>\n");

    // Tag-line messages show the element's first line.
    Read tag = ReadLines({kHead, "", kArg, kRung});
    ASSERT_TRUE(tag.error);
    EXPECT_EQ(tag.error->text, kHead + "\n");

    // Code messages show the code line trimmed; the size message has no text.
    Read code = ReadLines({kHead, kArg, R"(<Code type="PreRung">)", "   x = {Bad};  ", "</Code>"});
    ASSERT_TRUE(code.error);
    EXPECT_EQ(code.error->text, "x = {Bad};");
    Read big = ReadLines(BigRung());
    ASSERT_TRUE(big.error);
    EXPECT_FALSE(big.error->text.has_value());
}

TEST(CodeBlocksFile, ReadsCommandsArgumentsAndCode) {
    Read r = ReadLines({
        "<!-- a comment",
        "     over two lines -->",
        R"(   <Command   key="12"  visible="YES"   type="TEST_FUNCT" name="And">)",
        "  <!-- indented comments are fine inside -->",
        "  <Description>Both inputs",
        "     are on</Description>",
        R"(  <Argument name="In" type="DIGIN,DIGOUT" caption="Input"></Argument>)",
        R"(  <Argument name="Mode" type="SELECT" caption="Mode">)",
        R"(    <Option value="0" show="Off"> <Option value="1">)",
        "  </Argument>",
        R"(  <Argument name="Time" type="RANGE" caption="Time in ms">)",
        R"(    <Range high="9999" low="1">)",
        "  </Argument>",
        R"(  <Code type="PreRung">)",
        "    if {In} then",
        "<!-- a code comment in the first column -->",
        "      x = {Mode.Value}; {_RUNG_NO}",
        "    endif </Code>",
        R"(  <Code type="Rung">  ( {In} and {Time} )  </Code>)",
        "</Command>",
    });
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_EQ(r.table.Count(), 1);
    const BLOCK_CMD& b = r.table.entries[0];
    EXPECT_EQ(b.name, "AND");
    EXPECT_EQ(b.type, BlockTypeTest);
    EXPECT_EQ(b.key, 12);
    // The value is matched without regard to case: "YES" counts as visible.
    EXPECT_EQ(b.visible, 1);
    // Each description line is trimmed, unlike the PreRung lines below, and the text may begin and
    // end on the lines of its tags.
    EXPECT_EQ(*b.description, (std::vector<std::string>{"Both inputs", "are on"}));
    ASSERT_EQ(b.argCount, 3);
    EXPECT_EQ(b.args[0].name, "In");
    EXPECT_EQ(b.args[0].types[0], 0);
    EXPECT_EQ(b.args[0].types[1], 1);
    // The first place after the two listed types. Unused places hold 19 and not 0, because 0 is
    // the code of DIGIN and would read as a third type.
    EXPECT_EQ(b.args[0].types[2], 19);
    EXPECT_EQ(b.args[0].caption, "Input");
    EXPECT_EQ(b.args[1].types[0], 12);
    // Two options may share a line, and one without `show` is kept with an empty text instead of
    // being refused.
    EXPECT_EQ(b.args[1].items, (std::vector<BlockItem>{{"0", "Off"}, {"1", ""}}));
    // A range is stored as one item, low before high, whatever the order of the attributes; the
    // tag above gives high first.
    EXPECT_EQ(b.args[2].items, (std::vector<BlockItem>{{"1", "9999"}}));
    ASSERT_TRUE(b.code[codetype::PreRung]);
    EXPECT_EQ(*b.code[codetype::PreRung], (std::vector<BlockCodeLine>{{"    if {In} then", 15},
                                                                       {"      x = {Mode.Value}; {_RUNG_NO}", 17},
                                                                       {"    endif ", 18}}));
    // A condition's rung, in contrast, is trimmed at both ends; the blanks inside the parentheses
    // remain.
    EXPECT_EQ(*b.code[codetype::Rung], (std::vector<BlockCodeLine>{{"( {In} and {Time} )", 19}}));
    EXPECT_FALSE(b.code[codetype::RungFalse]);
}

TEST(CodeBlocksFile, OnlyCommentsGiveAnEmptyTable) {
    // The text after the closing --> is dropped with the rest of its line; "trailing text" on a
    // line of its own would be an unrecognized command.
    Read r = ReadLines({"", "<!-- one -->", "   ", "<!--", "two", "-->trailing text is ignored"});
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.table.entries.empty());
}

TEST(CodeBlocksFile, EndTagsShareALine) {
    // What follows an end tag on the same line is still read, so the code and </Command> after
    // </Argument> count. Only after the end tag of a top-level element is the rest of the line
    // dropped, as "ignored" shows.
    Read r = ReadLines({kHead, R"(<Argument name="In" type="DIGIN" caption="c">)", "</Argument>" + kRung + "</Command>",
                        R"(<Default type="GLOBAL"><Code type="Declare">INT x;</Code></Default> ignored)"});
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.table.Count(), 2);
}

TEST(CodeBlocksFile, SortsByNameThenLargerKeyAndFindsByKey) {
    // Two commands named And are accepted because the one with key 5 is not visible. Or may have
    // key 1 because it comes before the MAIN default; the key is tested when a command is read,
    // not when a default is, and the reverse order is an error.
    Read r = ReadLines({
        R"(<Command name="Or" type="TEST_FUNCT" key="1">)", kArg, kRung, kEnd,  // before the MAIN default: accepted
        R"(<Default type="MAIN"><Code type="FirstRun">m</Code></Default>)",
        R"(<Command name="And" visible="no" type="TEST_FUNCT" key="5">)", kArg, kRung, kEnd,
        R"(<Command name="And" type="TEST_FUNCT" key="7">)", kArg, kRung, kEnd,
        R"(<Command name="Nop" type="ACTION_FUNCT" key="2">)", kArg, R"(<Code type="Rung">x;</Code>)", kEnd,
        R"(<Default type="GLOBAL">)",
        R"(<Code type="Declare">)", "", "INT a;", "", "INT b;", "</Code>",
        "</Default>",
    });
    ASSERT_FALSE(r.error) << r.error->message;
    std::vector<std::pair<std::string, int>> order;
    for (const BLOCK_CMD& b : r.table.entries) order.emplace_back(b.name, b.key);
    // Defaults have an empty name and so come first, and among equal names the larger key leads:
    // MAIN (1) before GLOBAL (0), then AND 7 before AND 5.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"", 1}, {"", 0}, {"AND", 7}, {"AND", 5}, {"NOP", 2}, {"OR", 1}}));
    // Key 1 belongs both to the MAIN default at index 0 and to OR at index 5. This lookup passes
    // over defaults, so it must give 5, and key 0, held by GLOBAL alone, gives -1.
    EXPECT_EQ(r.table.FindCodeBlockByKey(1), 5);
    EXPECT_EQ(r.table.FindCodeBlockByKey(0), -1);
    // The argument is the default's key and the result its index: GLOBAL has key 0 but sorts
    // second.
    EXPECT_EQ(r.table.FindDefaultBlock(0), 1);
    // The first argument is again a default's key, not an index; index 0 is MAIN, which has no
    // Declare code.
    EXPECT_EQ(r.table.GetCodeBlockSection(0, codetype::Declare), "INT a;\nINT b;");  // blank lines are not code
    EXPECT_EQ(r.table.GetCodeBlockSection(1, codetype::FirstRun), "m");
    EXPECT_EQ(r.table.GetCodeBlockSection(1, codetype::Declare), "");
    // Key 2 belongs to NOP, a command, so there is no default to take the section from and the
    // result is empty, not an error.
    EXPECT_EQ(r.table.GetCodeBlockSection(2, codetype::Declare), "");
    EXPECT_EQ(r.table.GetCodeBlockSection(0, 9), "");
}

TEST(CodeBlocksFile, LongLinesCountAsSeveral) {
    // A 600-character line is read as two lines: the error below is on line 4.
    Read r = ReadLines({"<!-- " + std::string(590, 'c') + " -->", "", "<Nope>"});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->line, "4");
    // The same count with CR LF line ends.
    Read crlf = ReadLines({"<!-- " + std::string(590, 'c') + " -->", "", "<Nope>"}, "\r\n");
    ASSERT_TRUE(crlf.error);
    EXPECT_EQ(crlf.error->line, "4");
}

TEST(CodeBlocksFile, AFailedReadKeepsTheTableAsItWas) {
    TempDir dir;
    CodeBlockTable table;
    std::string good = dir.write("good.sml", Join({kHead, kArg, kRung, kEnd}));
    // False means no error: the parser returns an empty optional on success.
    ASSERT_FALSE(ParseCodeBlocksFile(good, table));
    // Key 13 and the name are free, so the missing </Command> is the only reason to fail, and the
    // count below shows that the half-read command was not added.
    std::string bad = dir.write("bad.sml", Join({R"(<Command name="Or" type="TEST_FUNCT" key="13">)", kArg, kRung}));
    ASSERT_TRUE(ParseCodeBlocksFile(bad, table));
    ASSERT_EQ(table.Count(), 1);
    // A second read appends; its keys meet the first read's.
    std::string again = dir.write("again.sml", Join({R"(<Command name="Or" type="TEST_FUNCT" key="12">)", kArg, kRung, kEnd}));
    std::optional<TemplateError> e = ParseCodeBlocksFile(again, table);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, "Key '12' must be unique! Already used in 'AND'.");
}

TEST(CodeBlocksFile, BinaryGarbageIsAnErrorNotACrash) {
    std::string bytes;
    // 37 is odd, so the sequence passes through all 256 byte values before it repeats (11, 48, 85,
    // ...), and 5000 bytes hold each value at least 19 times, including NUL, line feeds and bytes
    // above 127.
    for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) % 256));
    TempDir dir;
    CodeBlockTable table;
    std::optional<TemplateError> e = ParseCodeBlocksFile(dir.write("x.sml", bytes), table);
    EXPECT_TRUE(e.has_value());
    // The length 12 is given because a string built from the literal alone would stop at the NUL.
    // The reader does not find the --> behind the NUL, so the comment stays open to the end of the
    // file.
    std::optional<TemplateError> nul = ParseCodeBlocksFile(dir.write("nul.sml", std::string("<!-- a\0 -->\n", 12)), table);
    ASSERT_TRUE(nul.has_value());
    EXPECT_EQ(nul->message, "Endless comment!");
}

}  // namespace
}  // namespace qelmo

namespace qelmo {
namespace {

// Every type name of the two template files: an argument takes the names its
// file knows, as their codes, and refuses the others.
TEST(CodeBlocksFile, ArgumentTypesAreTheNamesThisFileKnows) {
    // Runs over the shared name table, so a type added there is covered without a change here.
    // Each list holds one name, which also satisfies the types that must stand alone.
    for (const TemplateTypeName& type : TemplateTypeNames()) {
        SCOPED_TRACE(type.name);
        Read r = ReadLines({kHead, std::string(R"(<Argument name="In" type=")") + type.name + R"(" caption="c">)",
                            "</Argument>", kRung, kEnd});
        // A name known only to the form file is unknown here, the same as a misspelled one.
        if (!(type.files & kCodeBlocksFile)) {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->message, "Unknown type!");
        } else if (type.kind == BlockTypeTest || type.kind == BlockTypeAction) {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->message, std::string("Invalid argument type '") + type.name + "'!");
        } else {
            ASSERT_FALSE(r.error) << r.error->message;
            ASSERT_EQ(r.table.Count(), 1);
            EXPECT_EQ(r.table.entries[0].args[0].types[0], type.kind);
        }
    }
}

// The one tag scan both template readers use: the code-block reader looks
// for a tag's '}' within 512 characters after its '{', the screen template
// reader anywhere after it. (A file line comes in pieces of 511 bytes, so
// neither reader meets a tag that long in a file: the scan is tried alone.)
TEST(TemplateReaderTags, ATagsClosingBraceIsLookedForWithinItsReach) {
    // After the '{', 511 characters put the '}' at place 512, just within the reach, and 512 put
    // it at 513, just outside.
    const std::string tag511(511, 'a'), tag512(512, 'a');
    struct Case {
        const char* name;
        std::string item;
        // How many characters after '{' may be searched for the '}'.
        std::size_t reach;
        std::vector<std::string> tags;  // given to the caller, in order
        std::string message;            // "" when the line passes
    };
    const std::size_t any = detail::TemplateReader::kTagsAnyLength;
    // When the '}' lies past the reach, the message quotes the '{' and the 512 characters after
    // it; with no '}' in the line at all it quotes nothing. A '}' before a '{' is an error, but
    // one after the last tag passes, since the scan ends when no further '{' follows.
    const Case cases[] = {
        {"'}' the 512th character after '{'", "{" + tag511 + "}", 512, {tag511}, ""},
        {"'}' the 513th character after '{'", "{" + tag512 + "} x", 512, {}, "Bad substitution format: {" + tag512},
        {"no reach", "{" + tag512 + "}{b}", any, {tag512, "b"}, ""},
        {"a second tag past the reach", "{a} {" + tag512 + "}", 512, {"a"}, "Bad substitution format: {" + tag512},
        {"'}' first", "x}{a}", any, {}, "Bad substitution format: }{a}"},
        {"no '}'", "{a", 512, {}, "Bad substitution format: "},
        {"'}' after the last tag", "{a} }", any, {"a"}, ""},
        {"empty tag, then none", "{}x", 512, {""}, ""},
    };
    // The scan gets the text and its line number as arguments, so no line is read through this
    // reader.
    const detail::TemplateReader reader("/t/Blocks.sml", detail::TemplateReader::CommentStyle::FirstColumn, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        std::string message;
        try {
            // The tags are copied into strings, so that the comparison below does not depend on
            // how long the views stay valid. The "7" is only passed through to the failure.
            reader.ScanSubstitutionTags(c.item, "7", c.reach, [&](std::string_view t) { seen.emplace_back(t); });
        } catch (const detail::TemplateFailure& f) {
            message = f.error.message;
            EXPECT_EQ(f.error.line, "7");
            // The failure carries the whole line, while its message quotes just the part from the
            // fault on.
            EXPECT_EQ(f.error.text, c.item);
        }
        // Checked for failing lines too: tags before the fault have already been handed over, as
        // {a} is in "a second tag past the reach". A caller must not take a call as proof that the
        // whole line is good.
        EXPECT_EQ(seen, c.tags);
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace
}  // namespace qelmo

/*
 * Feeds small template files to ParseIHMBlocksFile and checks both what it refuses and the tables
 * it fills. A test gives its input as a list of lines, usually with the common default block in
 * front; ReadLines writes the list to a temporary file, parses it and returns the error and the
 * templates together. Since a string's place in the list is its line number, expected error lines
 * and code locations can be counted from the fixtures. The last tests compare the parser with the
 * field kind and type name tables.
 */
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/screenfieldkinds.h"
#include "qelmo/project/templatevalues.h"

#include "fixtures.h"

#include <gtest/gtest.h>

#include <cctype>

namespace qelmo {
namespace {

using testing_support::TempDir;
using Lines = std::vector<std::string>;

struct Read {
    std::optional<TemplateError> error;
    IHMTemplates t;
    std::string path;
};
Read ReadLines(const Lines& lines) {
    TempDir dir;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    Read r;
    r.path = dir.write("IHMBlocks.sml", text);
    r.error = ParseIHMBlocksFile(r.path, r.t);
    return r;
}

// The default of every fixture: lines 1 to 11; code types DECLARE (0) and BODY (1).
const Lines kDefault = {
    R"(<Default type="IHM">)",
    R"(  <Attribute name="IHM_HARDWARE" type="SELECT" caption="Hardware">)",
    R"(    <Option value="QV520" show="QV520">)",
    "  </Attribute>",
    R"(  <Attribute name="IHM_MODEL" type="SELECT" caption="Model">)",
    R"(    <Option value="A" show="Model A">)",
    R"(    <Option value="B">)",
    "  </Attribute>",
    R"(  <Code type="DECLARE">INT ihm;</Code>)",
    R"(  <Code type="BODY">ihm = 1;</Code>)",
    "</Default>",
};
// Must equal the number of strings in kDefault, since expected lines are written as D + n: the
// first line after the default is D + 1 = 12.
constexpr int D = 11;  // lines of kDefault

Lines WithDefault(const Lines& more) {
    Lines out = kDefault;
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

const std::string kText = R"(<Form class="FIELD" name="TEXT" key="1">)";
// Gives a FIELD form the attribute it must have, as one without any is refused. Its name is what
// {Text} refers to in code bodies.
const std::string kAttr = R"(  <Attribute name="Text" type="STRING" caption="Text"></Attribute>)";

// The names A0, A1 and so on differ, so only their number can be at fault. With 41 of them the
// last is string 42, after the form tag, which WithDefault moves to line D + 42 = 53.
Lines Attributes(int n) {
    Lines lines = {kText};
    for (int i = 0; i < n; ++i)
        lines.push_back("<Attribute name=\"A" + std::to_string(i) + "\" type=\"NUMBER\" caption=\"c\"></Attribute>");
    return lines;
}

Lines Macros(int n) {
    Lines lines;
    for (int i = 0; i < n; ++i) {
        lines.push_back("<Macro name=\"M" + std::to_string(i) + "\">");
        lines.push_back("x;");
        lines.push_back("</Macro>");
    }
    return lines;
}

Lines CodeTypes(int n) {
    Lines lines = {R"(<Default type="IHM">)", kAttr};
    for (int i = 0; i < n; ++i) lines.push_back("<Code type=\"T" + std::to_string(i) + "\">x</Code>");
    return lines;
}

// The form, attribute and code tags take lines D + 1 to D + 3; the size error is expected at the
// first body line, D + 4, and not where the limit is passed.
Lines Big() {
    Lines lines = {kText, kAttr, R"(<Code type="BODY">)"};
    for (int i = 0; i < 1200; ++i) lines.push_back("y");
    lines.push_back("</Code>");
    return WithDefault(lines);
}

struct MessageCase {
    const char* name;
    Lines lines;
    std::string message;
    std::string line;
};

// Checks the place blamed as well as the wording. What is left open is reported at an opening tag,
// not at the end of the file: a form whose code never ends gives the missing form end at the code
// tag, D + 3. Names that differ only in case count as duplicates, as with the macros m and M.
TEST(IHMBlocksFile, EveryMessageWithItsLine) {
    const MessageCase cases[] = {
        {"top-level text", {"", "<Screen>"}, "Command unrecognized!", "2"},
        {"form before the default", {kText}, "Missing IHM_OPTIONS default!", "1"},
        {"default without attributes", {R"(<Default type="IHM"></Default>)", kText}, "Missing IHM_OPTIONS default!", "2"},
        {"default type", {R"(<Default type="IHM_OPTIONS">)"}, "Invalid Default type!", "1"},
        {"default without '>'", {R"(<Default type="IHM")"}, "Missing '>' in <Default> tag!", "1"},
        {"default twice", WithDefault({"", R"(<Default type="ihm">)"}), "Default duplicated!", std::to_string(D + 2)},
        {"default content", {R"(<Default type="IHM">)", "<Form>"}, "Default unrecognized!", "2"},
        {"default to the end", {R"(<Default type="IHM">)", kAttr}, "Missing </Default>!", "1"},
        {"macro without '>'", {R"(<Macro name="M")"}, "Missing '>' in <Macro> tag!", "1"},
        {"code after a macro tag", {R"(<Macro name="M"> x;)"}, "Invalid code after <Macro>!", "1"},
        {"macro name twice", {R"(<Macro name="m">)", "x", "</Macro>", R"(<Macro name="M">)"}, "Duplicated macro name!", "4"},
        {"an eleventh macro", Macros(11), "Too much macro definitions!", "31"},
        {"macro to the end", {"", R"(<Macro name="M">)", "x;"}, "Missing </Macro>!", "2"},
        {"form class", WithDefault({R"(<Form class="PANEL">)"}), "Unknown form class!", std::to_string(D + 1)},
        {"screen twice",
         WithDefault({R"(<Form class="SCREEN" name="S">)", kAttr, "</Form>", R"(<Form class="screen" name="T">)"}),
         "Form class 'SCREEN' must exists once!", std::to_string(D + 4)},
        {"field name", WithDefault({R"(<Form class="FIELD" name="Label" key="1">)"}), "Invalid field name 'LABEL'!",
         std::to_string(D + 1)},
        {"visible value", WithDefault({R"(<Form class="FIELD" name="TEXT" visible="x" key="1">)"}),
         "Invalid visible value: 'x'", std::to_string(D + 1)},
        {"key", WithDefault({R"(<Form class="FIELD" name="TEXT" key="-4">)"}), "Key must be positive number!",
         std::to_string(D + 1)},
        {"key twice", WithDefault({kText, kAttr, "</Form>", R"(<Form class="FIELD" name="NOTICE" key="1">)"}),
         "Key '1' must be unique! Already used in 'TEXT'.", std::to_string(D + 4)},
        {"visible twice", WithDefault({kText, kAttr, "</Form>", R"(<Form class="FIELD" name="TEXT" key="2">)"}),
         "Form 'TEXT' must be only visible once!", std::to_string(D + 4)},
        {"undeclared model", WithDefault({R"(<Form class="FIELD" name="TEXT" key="1" model="A,C">)"}),
         "Unknown attribute model!", std::to_string(D + 1)},
        {"form without '>'", WithDefault({R"(<Form class="LAST_FIELD")"}), "Missing '>' in <Form> tag!",
         std::to_string(D + 1)},
        {"form without attributes", WithDefault({kText, "</Form>"}), "Missing attribute in this form!",
         std::to_string(D + 1)},
        {"form content", WithDefault({kText, "<Field>"}), "Form unrecognized!", std::to_string(D + 2)},
        {"attribute content",
         WithDefault({kText, R"(<Attribute name="Text" type="STRING" caption="c">)", "<Value>"}), "Form unrecognized!",
         std::to_string(D + 3)},
        {"form to the end", WithDefault({kText, kAttr}), "Missing </Form>!", std::to_string(D + 1)},
        {"code to the end", WithDefault({kText, kAttr, R"(<Code type="BODY">)", "x;"}), "Missing </Form>!",
         std::to_string(D + 3)},
        {"a 41st attribute", WithDefault(Attributes(41)), "Attribute list overflow!", std::to_string(D + 42)},
        {"attribute name", WithDefault({kText, R"(<Attribute name="_x" type="STRING" caption="c">)"}),
         "Attribute name must initiate with a alphabetical character: _x", std::to_string(D + 2)},
        {"attribute name twice", WithDefault({kText, kAttr, kAttr}), "Attribute name must be unique: Text",
         std::to_string(D + 3)},
        {"fourteen types",
         WithDefault({kText, R"(<Attribute name="V" type="DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN,DIGIN" caption="c">)"}),
         "Too much attribute types!", std::to_string(D + 2)},
        {"attribute type", WithDefault({kText, R"(<Attribute name="V" type="LABEL" caption="c">)"}),
         "Unknown attribute type!", std::to_string(D + 2)},
        {"switch not alone", WithDefault({kText, R"(<Attribute name="V" type="VAR,SWITCH" caption="c">)"}),
         "Invalid use of 'SWITCH'!", std::to_string(D + 2)},
        {"optional value", WithDefault({kText, R"(<Attribute name="V" type="VAR" caption="c" optional="maybe">)"}),
         "Invalid optional value: 'maybe'", std::to_string(D + 2)},
        {"attribute without '>'", WithDefault({kText, R"(<Attribute name="V" type="VAR" caption="c")"}),
         "Missing '>' in <Attribute> tag!", std::to_string(D + 2)},
        {"attribute to the end", WithDefault({kText, R"(<Attribute name="V" type="VAR" caption="c">)"}),
         "Missing </Attribute>!", std::to_string(D + 2)},
        {"range for a string",
         WithDefault({kText, R"(<Attribute name="V" type="STRING" caption="c">)", R"(<Range low="0" high="9">)"}),
         "Invalid use of <Range>!", std::to_string(D + 3)},
        {"range without '>'",
         WithDefault({kText, R"(<Attribute name="V" type="RANGE" caption="c">)", R"(<Range low="0" high="9")"}),
         "Missing '>' in <Range> tag!", std::to_string(D + 3)},
        {"option for a number",
         WithDefault({kText, R"(<Attribute name="V" type="NUMBER" caption="c">)", R"(<Option value="1">)"}),
         "Invalid use of <Option>!", std::to_string(D + 3)},
        {"option without '>'",
         WithDefault({kText, R"(<Attribute name="V" type="SWITCH">)", R"(<Option value="1" case="On")"}),
         "Missing '>' in <Option> tag!", std::to_string(D + 3)},
        {"switch option without case",
         WithDefault({kText, R"(<Attribute name="V" type="SWITCH">)", R"(<Option value="1">)"}),
         "Missing or bad format: 'case'", std::to_string(D + 3)},
        {"description up to the form's end", WithDefault({kText, kAttr, "<Description>", "text", "</Form>"}),
         "Missing </Description>!", std::to_string(D + 3)},
        {"description to the end", {R"(<Default type="IHM">)", "<Description>text"}, "Missing </Description>!", "2"},
        {"a 21st code type", CodeTypes(21), "Exceeded code type limit: 'T20'", "23"},
        {"code type declared twice", {R"(<Default type="IHM">)", kAttr, R"(<Code type="a">x</Code>)",
                                      R"(<Code type="A">y</Code>)"},
         "Repeated code type: 'A'", "4"},
        {"undeclared code type", WithDefault({kText, kAttr, R"(<Code type="Paint">x</Code>)"}),
         "Undefinded code type: 'PAINT'", std::to_string(D + 3)},
        {"code without '>'", WithDefault({kText, kAttr, R"(<Code type="BODY")"}), "Missing '>' in <Code> tag!",
         std::to_string(D + 3)},
        {"form end in a code body", WithDefault({kText, kAttr, R"(<Code type="BODY">)", "x;", "</Form>"}),
         "Missing </Code>!", std::to_string(D + 3)},
        {"code tag in a code body",
         WithDefault({kText, kAttr, R"(<Code type="BODY">)", "x;", R"(<Code type="DECLARE">)"}), "Missing </Code>!",
         std::to_string(D + 3)},
        {"empty code", WithDefault({kText, kAttr, R"(<Code type="BODY">)", "  ", "</Code>"}),
         "Haven't code for 'BODY' type?", std::to_string(D + 3)},
        {"code of an empty macro",
         WithDefault({R"(<Macro name="E">)", "</Macro>", kText, kAttr, R"(<Code type="BODY">{{E}}</Code>)"}),
         "Haven't code for 'BODY' type?", std::to_string(D + 5)},
        {"very big code", Big(), "Very big code 'BODY'", std::to_string(D + 4)},
        {"brace order", WithDefault({kText, kAttr, R"(<Code type="BODY">a } {Text}</Code>)"}),
         "Bad substitution format: } {Text}", std::to_string(D + 3)},
        {"no closing brace", WithDefault({kText, kAttr, R"(<Code type="BODY">a {Text</Code>)"}),
         "Bad substitution format: ", std::to_string(D + 3)},
        {"no closing double brace", WithDefault({kText, kAttr, R"(<Code type="BODY">a {{M</Code>)"}),
         "Bad substitution format: ", std::to_string(D + 3)},
        {"unknown macro", WithDefault({kText, kAttr, R"(<Code type="BODY">{{Nope}}</Code>)"}),
         "Unknown macro substitution: {{Nope}}", std::to_string(D + 3)},
        {"macro defined after its use",
         WithDefault({kText, kAttr, R"(<Code type="BODY">{{Late}}</Code>)", "</Form>", R"(<Macro name="Late">)", "x",
                      "</Macro>"}),
         "Unknown macro substitution: {{Late}}", std::to_string(D + 3)},
        {"suffix", WithDefault({kText, kAttr, R"(<Code type="BODY">{Text.Name}</Code>)"}), "Bad substitution tag: Text.Name",
         std::to_string(D + 3)},
        {"tag", WithDefault({kText, kAttr, R"(<Code type="BODY">{Nope.Value}</Code>)"}), "Invalid substitution tag: {Nope}",
         std::to_string(D + 3)},
        {"second of two adjacent tags", WithDefault({kText, kAttr, R"(<Code type="BODY">{Text}{Nope}</Code>)"}),
         "Invalid substitution tag: {Nope}", std::to_string(D + 3)},
        {"endless comment", {"", "  <!-- open", "still open"}, "Endless comment!", "2"},
        {"name without quotes", {R"(<Macro name=M>)"}, "Missing or bad format: 'name'", "1"},
        {"open quote", WithDefault({R"(<Form class="FIELD>)"}), "Bad format: 'class'", std::to_string(D + 1)},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = ReadLines(c.lines);
        // Must be the fatal form, because the next checks read through the optional. An input
        // accepted by mistake therefore ends the test, and the later cases do not run.
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->message, c.message);
        EXPECT_EQ(r.error->line, c.line);
        // A refusal must leave nothing behind, even when the default and a complete form were read
        // before the fault, as in the case with a key used twice.
        EXPECT_TRUE(r.t.IHMTypeTable.empty());
        EXPECT_TRUE(r.t.IHMGlobalAttributes().empty());
    }
}

// The quoted line turns each tab into one blank and keeps its newline.
TEST(IHMBlocksFile, ErrorTextsHaveBlanksForTabs) {
    Read r = ReadLines({"\t<Nope>\tx"});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text, " <Nope> x\n");
    Read missing;
    missing.error = ParseIHMBlocksFile("/no/IHMBlocks.sml", missing.t);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->message, "File not found: /no/IHMBlocks.sml");
    EXPECT_EQ(missing.error->line, "0");
    EXPECT_FALSE(missing.error->text);
}

TEST(IHMBlocksFile, ReadsTheDefaultFormsAndModels) {
    Read r = ReadLines(WithDefault({
        "  <!-- indented comments are fine everywhere -->",
        R"(<Form class="FIELD" name="readvar" key="7" model="A">)",
        "  <Description>Shows a value</Description>",
        R"(  <Attribute name="Source" type="ANAIN,VAR,CONST" model="B" caption="Source"></Attribute>)",
        R"(  <Attribute name="Mode" type="SWITCH" dependsOn="Source">)",
        R"(    <Option value="0" case="Off"><Option value="1" case="On">)",
        "  </Attribute>",
        R"(  <Attribute name="Size" type="RANGE" caption="Size" optional="yes"><Range low="1" high="16"></Attribute>)",
        R"(  <Code type="BODY">show({Source.Value}, {Size}, {COL});</Code>)",
        "</Form>",
        R"(<Form class="FIELD" name="TEXT" visible="no" key="2">)", kAttr, "</Form>",
        R"(<Form class="FIELD" name="TEXT" key="3">)", kAttr, "</Form>",
        R"(<Form class="LAST_FIELD"></Form>)",
    }));
    ASSERT_FALSE(r.error) << r.error->message << " at " << r.error->line;
    const IHMTemplates& t = r.t;
    EXPECT_EQ(t.IHMOptionsForm.name, "IHM_OPTIONS");
    EXPECT_EQ(t.IHMOptionsForm.formClass, IHMClassOptions);
    EXPECT_EQ(t.IHMOptionsForm.kind, 2);
    // The options of IHM_HARDWARE and IHM_MODEL supply these lists by their value, not their show
    // text: the model shown as Model A is stored as A, and B has no show text at all.
    EXPECT_EQ(t.HardwareNames(), (std::vector<std::string>{"QV520"}));
    EXPECT_EQ(t.IHMOptionsForm.models, (std::vector<std::string>{"A", "B"}));
    // Code types are numbered in the order the default declares them and looked up without regard
    // to case. The same positions index the code of a form.
    EXPECT_EQ(t.IHMOptionsForm.codeCount, 2);
    EXPECT_EQ(t.CodeTypePosition("body"), 1);

    // Sorted: "" (LAST_FIELD), READVAR, TEXT key 3, TEXT key 2.
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.IHMTypeTable[0].formClass, IHMClassLastField);
    EXPECT_EQ(t.IHMTypeTable[0].kind, 17);
    // Two forms may share the name TEXT because only one is visible. The visible one, key 3, sorts
    // first although the file gives it last, so the lookup by name below returns it at position 2.
    EXPECT_EQ(t.IHMTypeTable[2].key, 3);
    EXPECT_EQ(t.IHMTypeTable[3].key, 2);
    EXPECT_EQ(t.IHMTypeTable[3].visible, 0);
    EXPECT_EQ(t.FindForm("text"), 2);
    EXPECT_EQ(t.FindFormClass(IHMClassLastField), 0);

    const FORM_IHM& rv = t.IHMTypeTable[1];
    EXPECT_EQ(rv.name, "READVAR");
    // This 7 is the code of the READVAR kind, not the key, which happens to be 7 in this fixture
    // too.
    EXPECT_EQ(rv.kind, 7);
    EXPECT_EQ(rv.visible, 1);
    EXPECT_EQ(rv.models, (std::vector<std::string>{"A"}));
    EXPECT_EQ(rv.description, (std::vector<std::string>{"Shows a value"}));
    ASSERT_EQ(rv.attributes.size(), 3u);
    EXPECT_EQ(rv.attributes[0].TypeCount(), 3);
    EXPECT_EQ(rv.attributes[0].types[2], 6);
    // An attribute has its own model list: B is accepted although the form itself is for A.
    EXPECT_EQ(rv.attributes[0].models, (std::vector<std::string>{"B"}));
    EXPECT_EQ(rv.attributes[1].dependsOn, "Source");
    EXPECT_EQ(rv.attributes[1].caption, "");
    // BlockItem serves two kinds of content: the value and case of an option here, and the low and
    // high of a range below, where the pair is 1 and 16.
    EXPECT_EQ(rv.attributes[1].items, (std::vector<BlockItem>{{"0", "Off"}, {"1", "On"}}));
    EXPECT_EQ(rv.attributes[2].optional, 1);
    EXPECT_EQ(rv.attributes[2].items, (std::vector<BlockItem>{{"1", "16"}}));
    // A code type the form does not give has no lines at all, so the member must be tested before
    // it is read, as is done for BODY next.
    EXPECT_FALSE(rv.code[0].lines);
    ASSERT_TRUE(rv.code[1].lines);
    // {COL} is accepted although neither the form nor the default declares an attribute of that
    // name.
    EXPECT_EQ(*rv.code[1].lines, (std::vector<IHMCodeLine>{{"show({Source.Value}, {Size}, {COL});", "20"}}));
}

TEST(IHMBlocksFile, MacrosSpliceTheirLinesWithLocationChains) {
    Read r = ReadLines(WithDefault({
        R"(<Macro name="Three">)",  // 12
        "  a;",                     // 13
        "  {{Inner}}",              // 14: refers to a macro defined later: fine, used later
        "  c;",                     // 15
        "</Macro>",                 // 16
        R"(<Macro name="Inner"> <!-- a comment may follow the tag -->)",  // 17
        "b1; b2 {Text}",            // 18
        "</Macro>",                 // 19
        kText, kAttr,               // 20, 21
        R"(<Code type="BODY">)",    // 22
        "  before {{three}} after",  // 23
        "{{Inner}}",                // 24
        "</Code>",
        "</Form>",
    }));
    ASSERT_FALSE(r.error) << r.error->message << " at " << r.error->line;
    const std::vector<IHMCodeLine>& code = *r.t.IHMTypeTable[0].code[1].lines;
    EXPECT_EQ(code, (std::vector<IHMCodeLine>{
                        {"before", "23"},
                        {"a;", "13 <-- 23"},
                        {"b1; b2 {Text}", "18 <-- 14 <-- 23"},
                        {"c;", "15 <-- 23"},
                        {"after", "23"},
                        {"b1; b2 {Text}", "18 <-- 24"},
                    }));
}

// The message lists the macros in the order they are entered, in upper case, each followed by a
// carriage return and a newline.
TEST(IHMBlocksFile, MacroRecursionNamesTheChain) {
    Read direct = ReadLines(WithDefault({R"(<Macro name="Loop">)", "{{loop}}", "</Macro>", kText, kAttr,
                                         R"(<Code type="BODY">{{Loop}}</Code>)"}));
    ASSERT_TRUE(direct.error);
    EXPECT_EQ(direct.error->message, "Invalid macro recursion:\nLOOP\r\n");
    EXPECT_EQ(direct.error->line, "13");  // the line in the macro that refers to itself

    // A refers to B and B back to A, so the chain names both. The quoted text is the line in B
    // that closes the cycle, without the newline a line quoted straight from the file keeps.
    Read indirect = ReadLines(WithDefault({R"(<Macro name="A">)", "{{B}}", "</Macro>", R"(<Macro name="B">)", "x {{A}}",
                                           "</Macro>", kText, kAttr, R"(<Code type="BODY">{{A}}</Code>)"}));
    ASSERT_TRUE(indirect.error);
    EXPECT_EQ(indirect.error->message, "Invalid macro recursion:\nA\r\nB\r\n");
    EXPECT_EQ(indirect.error->text, "x {{A}}");
}

TEST(IHMBlocksFile, NestedMacrosStayBounded) {
    // Ten macros, each referring to the next many times: the expansion is
    // refused by its size instead of growing without end.
    Lines lines;
    // Ten is the most macros a file may define; one more would be refused for that reason before
    // the size is tested.
    for (int i = 0; i < 10; ++i) {
        lines.push_back("<Macro name=\"M" + std::to_string(i) + "\">");
        std::string body;
        // M0 to M8 each refer forty times to the next macro, so a full expansion would copy the
        // line of M9 40 to the power of 9 times, about 2.6 * 10^14. The limit must therefore act
        // during the expansion, not on the finished text.
        for (int k = 0; k < 40; ++k) body += i < 9 ? "{{M" + std::to_string(i + 1) + "}}" : "x;";
        lines.push_back(body);
        lines.push_back("</Macro>");
    }
    lines.insert(lines.end(), {kText, kAttr, R"(<Code type="BODY">{{M0}}</Code>)", "</Form>"});
    Read r = ReadLines(WithDefault(lines));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Very big code 'BODY'");
}

// The two inputs differ only in the CUSTOM_SCREEN form between the screen and the field. Without
// it the field's code cannot use the screen's attribute, so the order of forms in the file
// matters.
TEST(IHMBlocksFile, ScreenAttributesCountOnceTheScreenIsNoted) {
    const Lines screen = {R"(<Form class="SCREEN" name="Main">)",
                          R"(<Attribute name="Title" type="STRING" caption="Title"></Attribute>)", "</Form>"};
    // The tags have four origins: Title from the screen, Text from the form itself, IHM_MODEL from
    // the default, and WIDTH, which no attribute here declares. Title comes first, so the first
    // input is refused for it.
    const Lines uses = {kText, kAttr, R"(<Code type="BODY">{Title} {Text} {IHM_MODEL.Number} {WIDTH}</Code>)", "</Form>"};
    Lines before = screen;
    before.insert(before.end(), uses.begin(), uses.end());
    Read notYet = ReadLines(WithDefault(before));
    ASSERT_TRUE(notYet.error);
    EXPECT_EQ(notYet.error->message, "Invalid substitution tag: {Title}");

    Lines after = screen;
    after.insert(after.end(), {R"(<Form class="CUSTOM_SCREEN">)", kAttr, "</Form>"});
    after.insert(after.end(), uses.begin(), uses.end());
    Read noted = ReadLines(WithDefault(after));
    ASSERT_FALSE(noted.error) << noted.error->message;
    // The CUSTOM_SCREEN form has no name and sorts to position 0, which puts MAIN at 1.
    EXPECT_EQ(noted.t.FindForm("MAIN"), 1);
}

TEST(IHMBlocksFile, OptionsCode) {
    Read r = ReadLines({
        R"(<Default type="IHM">)",
        kAttr,
        R"(<Code type="Start">)",
        "  A",
        "",
        "  B",
        "</Code>",
        R"(<Code type="Stop">x</Code>)",
        "</Default>",
    });
    ASSERT_FALSE(r.error) << r.error->message;
    // Lines are trimmed, the blank one is dropped and the rest are joined by newlines. The single
    // blank goes in front of the whole text, not of each line.
    EXPECT_EQ(r.t.GetIHMOptionsCode(0), " A\nB");
    EXPECT_EQ(r.t.GetIHMOptionsCode(1), " x");
    // Positions outside the declared types give an empty string: 2 is the first not declared here,
    // and 20 the first past the twenty types a file may have.
    EXPECT_EQ(r.t.GetIHMOptionsCode(2), "");
    EXPECT_EQ(r.t.GetIHMOptionsCode(-1), "");
    EXPECT_EQ(r.t.GetIHMOptionsCode(20), "");
}

}  // namespace
}  // namespace qelmo

namespace qelmo {
namespace {

// The template reader takes a FIELD form of every kind the field kind table
// names, in any case, with the kind code of its row; a palette kind without a
// type names no form.
TEST(IHMBlocksFile, FieldFormsAreTheKindsOfTheFieldKindTable) {
    // All named kinds go into a single file, so a type listed twice in the table would be refused
    // as visible twice.
    Lines forms;
    int key = 1;
    for (const ScreenFieldKind& kind : ScreenFieldKinds()) {
        if (!*kind.type) continue;
        std::string name = kind.type;
        // Lowering only the second letter gives a mixed-case name, such as TeXT for TEXT. The cast
        // to unsigned char is needed because tolower is undefined for negative values other than
        // EOF.
        name[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[1])));
        // key advances only for kinds that get a form, so after the loop it is one more than their
        // number, which the count below relies on.
        forms.push_back("<Form class=\"FIELD\" name=\"" + name + "\" key=\"" + std::to_string(key++) + "\">");
        forms.push_back(kAttr);
        forms.push_back("</Form>");
    }
    Read r = ReadLines(WithDefault(forms));
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_EQ(r.t.Count(), key - 1);
    for (const ScreenFieldKind& kind : ScreenFieldKinds()) {
        if (!*kind.type) {
            EXPECT_EQ(FindScreenFieldKind(kind.type), nullptr) << kind.button;
            continue;
        }
        const int at = r.t.FindForm(kind.type);
        ASSERT_GE(at, 0) << kind.type;
        EXPECT_EQ(r.t.IHMTypeTable[static_cast<size_t>(at)].name, kind.type);
        EXPECT_EQ(r.t.IHMTypeTable[static_cast<size_t>(at)].kind, kind.code) << kind.type;
        // Compares addresses: the button must lead back to this very row, so no two rows with a
        // type may share a button.
        EXPECT_EQ(FindScreenFieldButton(kind.button), &kind);
    }
    // SCREEN is a form class but not a field name. The opening tag is enough, since the name is
    // refused before the missing attribute or form end is reported.
    for (const char* other : {"SLIDER", "SCREEN", "PIC"}) {
        Read refused = ReadLines(WithDefault({"<Form class=\"FIELD\" name=\"" + std::string(other) + "\" key=\"1\">"}));
        ASSERT_TRUE(refused.error) << other;
        EXPECT_EQ(refused.error->message, "Invalid field name '" + std::string(other) + "'!");
    }
}

// Every type name of the two template files: an attribute takes the names
// its file knows, as their codes, and refuses the others.
TEST(IHMBlocksFile, AttributeTypesAreTheNamesThisFileKnows) {
    for (const TemplateTypeName& type : TemplateTypeNames()) {
        SCOPED_TRACE(type.name);
        // Closes the quote of the type value and ends the tag. A SWITCH gets dependsOn in place of
        // a caption; x names no attribute of the form, and the reader is expected to accept that.
        const char* label = type.kind == defkind::Switch ? R"(" dependsOn="x">)" : R"(" caption="c">)";
        Read r = ReadLines(WithDefault(
            {kText, std::string(R"(<Attribute name="V" type=")") + type.name + label, "</Attribute>", "</Form>"}));
        // files is a set of bits. A name without this file's bit must be refused like an unknown
        // one, even though the table lists it.
        if (!(type.files & kIHMBlocksFile)) {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->message, "Unknown attribute type!");
        } else {
            ASSERT_FALSE(r.error) << r.error->message;
            const int form = r.t.FindForm("TEXT");
            ASSERT_GE(form, 0);
            EXPECT_EQ(r.t.IHMTypeTable[size_t(form)].attributes.at(0).types[0], type.kind);
        }
    }
}

}  // namespace
}  // namespace qelmo

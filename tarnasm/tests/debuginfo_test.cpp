// The debugging directives: the records of a small C-like module as an
// independent reader (tcoff_reader.py, written from the format tables)
// decodes them from the object, the messages of their rules, the line
// numbers of .line and what .file turns off, and a pass 2 that meets other
// directives than pass 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "platform/clock.h"
#include "platform/path.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/driver.h"

namespace tarnasm::test {
namespace {

std::string readObject(const std::string& path) {
    testsupport::ProgramRun run = testsupport::run_program(
        {"/usr/bin/python3", std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", path});
    if (run.exit != 0) run.output += "(reader exit " + std::to_string(run.exit) + ")";
    return run.output;
}

class DebuggingDirectives : public ::testing::Test {
protected:
    void SetUp() override { platform::clock::setFixed(1000); }
    void TearDown() override { platform::clock::setFixed(std::nullopt); }
};

// A structure tag, a type definition, a function with a local of the tag's
// type and a block with a local of its own, and a static variable.
const char* const kModule =
    "        .file   \"prog.c\"\n"
    "        .stag   _pt, 4\n"
    "        .member _x, 0, 4, 8, 2\n"
    "        .member _y, 2, 4, 8, 2\n"
    "        .eos\n"
    "        .sym    _uint, 0, 14, 13, 2\n"
    "        .sym    _main, _main, 36, 2, 0\n"
    "        .def    _main\n"
    "        .func   10\n"
    "_main:  ld a,1\n"
    "        .sym    _p, 2, 8, 1, 4, _pt\n"
    "        .block  12\n"
    "        .sym    _i, 4, 4, 1, 2\n"
    "        .line   13\n"
    "        ld b,2\n"
    "        .endblock 14\n"
    "        .line   15\n"
    "        ret\n"
    "        .endfunc 16\n"
    "        .sym    _count, _count, 4, 3, 2\n"
    "_count: .word 0\n";

// Worked by hand from the module:
// - .text holds 3E 01 (ld a,1), 06 02 (ld b,2), C9 (ret) and the word of
//   _count at 5. Its line numbers: the function's group (line 0 with the
//   index of _main, 16), then .line 13 before ld b,2 at 2 and .line 15
//   before ret at 4; .line turned the automatic numbers of -g off. They lie
//   after the header (20), one section header (40) and the 7 data bytes: 67.
// - .file and the tag _pt with its members and .eos come first (0 to 9; the
//   tag's group ends before 10, .eos names the tag at 2), then the type
//   definition, which no symbol of a section carries (10).
// - .text's symbol (12), the static _count (14) before the public _main
//   (16), whose function group runs to .ef at 28: it ends before 30, and
//   .bf's first line is 10. The function is 5 units long.
// - _p's tag is _pt (2); the block starts at 2 (line 12), ends at 4 (line
//   14), and its group ends before 28. _main ends at 5 (line 16).
TEST_F(DebuggingDirectives, RecordsAsAnIndependentReaderDecodesThem) {
    std::string dump;
    RunResult r = assemble(kModule, {"-pZ180", "-g", "-o"}, [&](Assembler&) { dump = readObject("t.o"); });
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(dump,
              "header magic=8180(Z180) sections=1 time=1000 symbols@85 count=30 opthdr=0 flags=0080\n"
              "section 1 .text dataoffset=0 address=0000 size=7 space=8\n"
              "  data 3E 01 06 02 C9 00 00\n"
              "  line 0010 0\n"
              "  line 0002 13\n"
              "  line 0004 15\n"
              "symbol 0 .file value=0000 section=-2 type=0 class=103 aux=1\n"
              "  aux file prog.c\n"
              "symbol 2 _pt value=0000 section=-2 type=7 class=10 aux=1\n"
              "  aux tag size=4 end=10\n"
              "symbol 4 _x value=0000 section=-1 type=4 class=8 aux=1\n"
              "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
              "symbol 6 _y value=0002 section=-1 type=4 class=8 aux=1\n"
              "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
              "symbol 8 .eos value=0004 section=-1 type=7 class=102 aux=1\n"
              "  aux eos tag=2 size=4\n"
              "symbol 10 _uint value=0000 section=-2 type=14 class=13 aux=1\n"
              "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
              "symbol 12 .text value=0000 section=1 type=0 class=3 aux=1\n"
              "  aux section size=7 relocs=0 lines=3 pads=0 first=0\n"
              "symbol 14 _count value=0005 section=1 type=4 class=3 aux=1\n"
              "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
              "symbol 16 _main value=0000 section=1 type=36 class=2 aux=1\n"
              "  aux function tag=0 size=5 lines@67 end=30\n"
              "symbol 18 .bf value=0000 section=1 type=0 class=101 aux=1\n"
              "  aux bf line=10 end=30\n"
              "symbol 20 _p value=0002 section=-1 type=8 class=1 aux=1\n"
              "  aux debug tag=2 size=4 dims=0,0,0,0 typehigh=0\n"
              "symbol 22 .bb value=0002 section=1 type=0 class=100 aux=1\n"
              "  aux bb line=12 end=28\n"
              "symbol 24 _i value=0004 section=-1 type=4 class=1 aux=1\n"
              "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
              "symbol 26 .eb value=0004 section=1 type=0 class=100 aux=1\n"
              "  aux eb line=14\n"
              "symbol 28 .ef value=0005 section=1 type=0 class=101 aux=1\n"
              "  aux ef line=16\n"
              "strings length=4\n");
}

// Nested blocks, a tag local to a function, a section-relative local value
// and one of four characters, the dimensions, and a function in the second
// section of the object with a type word of more than 16 bits.
TEST_F(DebuggingDirectives, NestedBlocksLocalTagsAndSectionRelativeValues) {
    const char* source =
        " .sect first\n nop\n nop\n"
        " .sect second\n"
        " .sym fn, fn, 20024h, 3\n"
        " .func 1\n"
        "fn: nop\n"
        " .utag u, 2\n"
        " .member mu, 0, 4, 11, 2\n"
        " .eos\n"
        " .sym st, here, 0, 3, 2, u, 3, 2\n"
        " .sym tx, \"ABCDE\", 0, 1\n"
        " .block 2\n"
        " .block 3\n"
        "here: nop\n"
        " .endblock 4\n"
        " .endblock 5\n"
        " .endfunc 6\n";
    std::string dump;
    RunResult r = assemble(source, {"-pZ180", "-o"}, [&](Assembler&) { dump = readObject("t.o"); });
    ASSERT_EQ(r.exit, 0) << r.output;
    // The layout numbers "second" 1. fn (0) and here (1) are offsets in it;
    // the function's line group is its only line entry, after the 20 + 2 *
    // 40 bytes of headers and the 4 data bytes (104). Its group: .bf, the tag
    // u with its member and .eos (ending before 14), the locals st (tag u
    // at 8) and tx ("ABCD", the first character in the low byte), the outer
    // block (ending before 26) around the inner one (before 24), and .ef.
    // The function keeps the low half of its type word.
    EXPECT_EQ(dump,
              "header magic=8180(Z180) sections=2 time=1000 symbols@110 count=30 opthdr=0 flags=0080\n"
              "section 1 second dataoffset=0 address=0000 size=2 space=64\n"
              "  data 00 00\n"
              "  line 0004 0\n"
              "section 2 first dataoffset=2 address=0002 size=2 space=64\n"
              "  data 00 00\n"
              "symbol 0 .file value=0000 section=-2 type=0 class=103 aux=1\n"
              "  aux file t.asm\n"
              "symbol 2 second value=0000 section=1 type=0 class=3 aux=1\n"
              "  aux section size=2 relocs=0 lines=1 pads=0 first=0\n"
              "symbol 4 fn value=0000 section=1 type=36 class=3 aux=1\n"
              "  aux function tag=0 size=2 lines@104 end=28\n"
              "symbol 6 .bf value=0000 section=1 type=0 class=101 aux=1\n"
              "  aux bf line=1 end=28\n"
              "symbol 8 u value=0000 section=-2 type=8 class=12 aux=1\n"
              "  aux tag size=2 end=14\n"
              "symbol 10 mu value=0000 section=-1 type=4 class=11 aux=1\n"
              "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
              "symbol 12 .eos value=0002 section=-1 type=8 class=102 aux=1\n"
              "  aux eos tag=8 size=2\n"
              "symbol 14 st value=0001 section=1 type=0 class=3 aux=1\n"
              "  aux debug tag=8 size=2 dims=3,2,0,0 typehigh=0\n"
              "symbol 16 tx value=44434241 section=-1 type=0 class=1 aux=1\n"
              "  aux debug tag=0 size=0 dims=0,0,0,0 typehigh=0\n"
              "symbol 18 .bb value=0001 section=1 type=0 class=100 aux=1\n"
              "  aux bb line=2 end=26\n"
              "symbol 20 .bb value=0001 section=1 type=0 class=100 aux=1\n"
              "  aux bb line=3 end=24\n"
              "symbol 22 .eb value=0002 section=1 type=0 class=100 aux=1\n"
              "  aux eb line=4\n"
              "symbol 24 .eb value=0002 section=1 type=0 class=100 aux=1\n"
              "  aux eb line=5\n"
              "symbol 26 .ef value=0002 section=1 type=0 class=101 aux=1\n"
              "  aux ef line=6\n"
              "symbol 28 first value=0000 section=2 type=0 class=3 aux=1\n"
              "  aux section size=2 relocs=0 lines=0 pads=0 first=0\n"
              "strings length=4\n");
}

struct MessageCase {
    const char* name;
    std::string source;
    std::vector<std::string> messages;
};

TEST_F(DebuggingDirectives, MessagesOfTheirRules) {
    const MessageCase cases[] = {
        {"a function without its .sym, a trailer outside a function",
         " .func\n .sym fn, 1\n .endfunc\n",
         {at(1, "TARNASM-E0018 Error: Instruction requires preceding function definition"),
          at(3, "TARNASM-E0028 Error: Unbalanced function definition trailer")}},
        {"nested functions; a second function on the same .sym",
         " .sym fn, 1\n .func\n .func\n .endfunc\n .func\n",
         {at(3, "TARNASM-E0019 Error: Function definitions cannot be nested"),
          at(5, "TARNASM-E0018 Error: Instruction requires preceding function definition")}},
        {"nested tags, .eos outside a tag, a member outside a tag, a tag defined twice",
         " .stag t\n .utag u\n .eos\n .eos\n .member mem, 1\n .etag t\n .eos\n",
         {at(2, "TARNASM-E0020 Error: Tag definitions cannot be nested"),
          at(4, "TARNASM-E0032 Error: Unbalanced tag definition trailer"),
          at(5, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(6, "TARNASM-E0011 Error: Label 't' is already defined")}},
        {"blocks outside a function, a trailer without a block, a block left open",
         " .block\n .endblock\n .sym fn, 1\n .func\n .endblock\n .block\n .endfunc\n",
         {at(1, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(2, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(5, "TARNASM-E0030 Error: Unbalanced block definition trailer"),
          at(7, "TARNASM-E0029 Error: Unbalanced block definition header")}},
        {"line numbers outside 1 to 65535, and a file name that is no string",
         " .line 0\n .line 65536\n .line 1, 2.5\n .file prog\n",
         {at(1, "TARNASM-E0073 Error: Operand out of range"), at(2, "TARNASM-E0073 Error: Operand out of range"),
          at(3, "TARNASM-E0058 Error: Invalid operand"), at(4, "TARNASM-E0058 Error: Invalid operand")}},
        {"operands of .sym: a float value, a class above 255, an unknown tag, a name that is no name",
         " .sym xx, 1.5\n .sym yy,,,300\n .sym zz,,,,,notag, 2\n .sym 5\n",
         {at(1, "TARNASM-E0058 Error: Invalid operand"), at(2, "TARNASM-E0073 Error: Operand out of range"),
          at(3, "TARNASM-E0058 Error: Invalid operand"), at(4, "TARNASM-E0058 Error: Invalid operand")}},
        {"a function and a tag left open at the end", " .stag t\n .eos\n .sym fn, 1\n .func\n .stag u\n",
         {at(5, "TARNASM-E0027 Error: Unbalanced function definition header"),
          at(5, "TARNASM-E0031 Error: Unbalanced tag definition header")}},
    };
    for (const MessageCase& c : cases) {
        RunResult r = assemble(c.source, {"-pZ180", "-o"});
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name << "\n" << r.output;
        EXPECT_EQ(r.exit, 1) << c.name;
    }
}

TEST_F(DebuggingDirectives, LineTakesOverTheLineNumbersOfMinusG) {
    // Without .line -g numbers every instruction's line; .line anywhere in
    // the source leaves only its own entries, at the location or at the
    // address it names.
    AssemblyImage automatic = assemble_image(" nop\n nop\n", {"-pZ180", "-g"});
    AssemblyImage given = assemble_image(" nop\n .line 20\n nop\n .line 30, 0\n nop\n", {"-pZ180", "-g"});
    ASSERT_NE(automatic.section(".text"), nullptr);
    ASSERT_NE(given.section(".text"), nullptr);
    using Lines = std::vector<std::pair<uint32_t, int32_t>>;
    EXPECT_EQ(automatic.section(".text")->lines, (Lines{{0, 0}, {0, 1}, {1, 2}}));
    EXPECT_EQ(given.section(".text")->lines, (Lines{{0, 0}, {0, 30}, {1, 20}}));
}

TEST_F(DebuggingDirectives, FileNamesTheObjectAndEndsTheSymbolFileOfMinusG) {
    TempDir dir;
    dir.write("a.asm", " .def go\ngo: nop\n");
    dir.write("b.asm", " .file \"a_rather_long_name.c\"\n .def go\ngo: nop\n");
    ASSERT_EQ(run_assembler({"-q", "-pZ180", "-a", "-o", "-g", "a.asm"}).exit, 0);
    ASSERT_EQ(run_assembler({"-q", "-pZ180", "-a", "-o", "-g", "b.asm"}).exit, 0);
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.asm", "a.hex", "a.sym", "b.asm", "b.hex"}));
    ASSERT_EQ(run_assembler({"-q", "-pZ180", "-g", "-o", "b.asm"}).exit, 0);
    std::string dump = readObject(dir.path() + "/b.o");
    EXPECT_NE(dump.find("  aux file a_rather_long_name.c @4\n"), std::string::npos) << dump;
}

// Conditional assembly decides both passes alike, so pass 2 cannot meet
// other debugging directives than pass 1 through a source; here pass 2
// passes over a statement as a false branch would. The records are not
// matched to the wrong directives: the difference is an error, once.
TEST(DebuggingRecords, APassTwoThatMeetsOtherDirectivesIsAnError) {
    std::string out;
    ScanSession session(0, "Z180");
    Assembler& a = session.a;
    a.console_capture = &out;
    a.streams.current->display_name = "t.asm";
    const char* statements[] = {" .sym first, 1", " .sym second, 2", " .sym third, 3"};
    definitions_pass_begin(a);
    for (const char* s : statements) {
        session.start_statement(s, SCAN_LINE_START);
        assemble_statement(a);
    }
    session.begin_pass_two();
    definitions_pass_begin(a);
    for (const char* s : statements) {
        session.start_statement(s, SCAN_LINE_START);
        if (s == statements[0]) skip_to_statement_end(a);
        else assemble_statement(a);
    }
    definitions_pass_end(a);
    const std::string difference =
        "TARNASM-E0001 Error: The debugging directives of pass 2 differ from those of pass 1 (conditional "
        "assembly on a symbol defined later?): their records cannot be matched";
    EXPECT_EQ(diagnostics(out), std::vector<std::string>{at(0, difference)});
    EXPECT_TRUE(a.debug.mismatch);
}

}  // namespace
}  // namespace tarnasm::test

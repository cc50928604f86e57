// Object modules as an independent reader (tcoff_reader.py, written from the
// format tables) decodes them: every header, section, relocation, line
// number, symbol and string-table entry, with the clock fixed so that the
// time stamp is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "platform/clock.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tarnasm::test {
namespace {

// The reader's dump of an object file, or its complaint.
std::string readObject(const std::string& path) {
    // The command is passed as separate arguments, with the script taken from the source tree,
    // while `path` is resolved against the current folder, so a bare "t.o" works only while the
    // run's folder is still current.
    testsupport::ProgramRun run = testsupport::run_program(
        {"/usr/bin/python3", std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", path});
    // A negative exit means that the reader never ran. It returns a message instead of a dump, so
    // the comparison in the test fails and shows the reason.
    if (run.exit < 0) return "cannot run the reader: " + run.output;
    // A reader that stops on a malformed object still hands back what it had printed. The suffix
    // keeps such a partial dump from matching an expected text.
    if (run.exit != 0) run.output += "(reader exit " + std::to_string(run.exit) + ")";
    return run.output;
}

// One source and the whole dump expected for it. Since the full text is compared, a field that
// changes anywhere in the module shows up, even one the case was not written for.
struct ObjectCase {
    const char* name;
    std::string source;
    // Passed on after the "-o" that dump() puts in front, so a case must not name that option
    // again.
    std::vector<std::string> options;
    // Symbol numbers count auxiliary entries too: .file with its aux takes 0 and 1, so .text is 2.
    // Labels that are neither public nor external are relocated through their section's symbol: in
    // the first case `ld hl,counter` refers to symbol 6, bank1_data.
    std::string dump;
};

// Fixes the clock around each test, because the object header carries the time of the run and a
// full dump could not be compared otherwise.
class ObjectModule : public ::testing::Test {
protected:
    void SetUp() override { platform::clock::setFixed(1000); }
    // Clears the fixed time even after a failed test, so that tests run later in the same process
    // don't inherit it.
    void TearDown() override { platform::clock::setFixed(std::nullopt); }

    // Assembles `source` as t.asm with -q -o and the options and returns the
    // reader's dump of t.o.
    std::string dump(const std::string& source, std::vector<std::string> options, RunResult* run = nullptr) {
        // A bare "-o" takes the object's name from the source, which is why the reader is given
        // t.o for t.asm.
        options.insert(options.begin(), "-o");
        std::string text;
        // The object is read inside the callback, while the run and its files still exist; the
        // text is copied out because it has to outlive them.
        RunResult r = assemble(source, options, [&](Assembler&) { text = readObject("t.o"); });
        if (run) *run = r;
        // An EXPECT rather than an ASSERT, since a fatal assertion cannot be used in a function
        // that returns a value. After a failed run the caller still gets whatever text was read.
        EXPECT_EQ(r.exit, 0) << r.output;
        return text;
    }
};

// The offsets can be added up by hand. In the first case symbols@291 is 20 bytes of file header, 4
// section headers of 40, 41 data bytes and 7 relocations of 10. In the third, 215 is 20 + 3 * 40,
// 39 data bytes and 6 line entries of 6. An instruction added to a source therefore moves later
// numbers as well.
TEST_F(ObjectModule, EveryRecordAsTheReaderDecodesIt) {
    // $Pad holds pairs of little-endian 32-bit words, the address and byte count of a run of
    // stored data. Reserved bytes are not stored but still count in addresses: in bank1_data two
    // bytes, a gap of two and a word give 0+2, 4+0 and 4+2, and the word relocates at 0004
    // although the section stores only four bytes. A section without a gap, such as .text in the
    // first case, has pads=0. `first` is the index of a section's first pair, so rom2 starts at 3,
    // after the three of .text.
    const ObjectCase cases[] = {
        {"sections, reserved space, externals, publics, long names and HIGH/LOW fields",
         " .extern far_away_routine, ext\n"
         " .def start, a_long_public_name\n"
         " .sect bank1_data\n"
         "counter: .byte 1,2\n"
         " .space 16\n"
         "tail: .word start\n"
         " .text\n"
         "start: ld hl,counter\n"
         " call far_away_routine\n"
         " ld a,HIGH tail\n"
         " ld a,LOW ext\n"
         "a_long_public_name: ret\n"
         " .end start\n",
         {"-pZ180"},
         "header magic=8180(Z180) sections=4 time=1000 symbols@291 count=14 opthdr=0 flags=0080\n"
         "section 1 .text dataoffset=0 address=0000 size=11 space=8\n"
         "  data 21 00 00 CD 00 00 3E 00 3E 00 C9\n"
         "  reloc 0001 op=2 width=16 symbol=6\n"
         "  reloc 0004 op=2 width=16 symbol=13\n"
         "  reloc 0007 op=5 addend=4\n"
         "  reloc 0007 op=6 width=8 symbol=6\n"
         "  reloc 0009 op=7 width=8 symbol=12\n"
         "section 2 bank1_data @23 dataoffset=11 address=0000 size=4 space=64\n"
         "  data 01 02 00 00\n"
         "  reloc 0004 op=2 width=16 symbol=2\n"
         "section 3 $Entry dataoffset=15 address=0000 size=2 space=128\n"
         "  data 00 00\n"
         "  reloc 0000 op=2 width=16 symbol=2\n"
         "section 4 $Pad dataoffset=16 address=0000 size=24 space=128\n"
         "  data 00 00 00 00 02 00 00 00 04 00 00 00 00 00 00 00 04 00 00 00 02 00 00 00\n"
         "symbol 0 .file value=0000 section=-2 type=0 class=103 aux=1\n"
         "  aux file t.asm\n"
         "symbol 2 .text value=0000 section=1 type=0 class=3 aux=1\n"
         "  aux section size=11 relocs=5 lines=0 pads=0 first=0\n"
         "symbol 4 start value=0000 section=1 type=0 class=2 aux=0\n"
         "symbol 5 a_long_public_name @4 value=000A section=1 type=0 class=2 aux=0\n"
         "symbol 6 bank1_data @23 value=0000 section=2 type=0 class=3 aux=1\n"
         "  aux section size=4 relocs=1 lines=0 pads=3 first=0\n"
         "symbol 8 $Entry value=0000 section=3 type=0 class=3 aux=1\n"
         "  aux section size=1 relocs=1 lines=0 pads=0 first=0\n"
         "symbol 10 $Pad value=0000 section=4 type=0 class=3 aux=1\n"
         "  aux section size=12 relocs=0 lines=0 pads=0 first=0\n"
         "symbol 12 ext value=0000 section=0 type=0 class=2 aux=0\n"
         "symbol 13 far_away_routine @34 value=0000 section=0 type=0 class=2 aux=0\n"
         "strings length=51\n"
         "pad 0+2 4+0 4+2\n"},
        {"no labels: .file, the used sections, a string table of 4; reserved space only",
         " nop\n .sect bss1\n ds 4\n", {"-pZ180"},
         "header magic=8180(Z180) sections=3 time=1000 symbols@149 count=8 opthdr=0 flags=0080\n"
         "section 1 .text dataoffset=0 address=0000 size=1 space=8\n"
         "  data 00\n"
         "section 2 bss1 dataoffset=1 address=0000 size=0 space=64\n"
         "section 3 $Pad dataoffset=1 address=0000 size=8 space=128\n"
         "  data 04 00 00 00 00 00 00 00\n"
         "symbol 0 .file value=0000 section=-2 type=0 class=103 aux=1\n"
         "  aux file t.asm\n"
         "symbol 2 .text value=0000 section=1 type=0 class=3 aux=1\n"
         "  aux section size=1 relocs=0 lines=0 pads=0 first=0\n"
         "symbol 4 bss1 value=0000 section=2 type=0 class=3 aux=1\n"
         "  aux section size=0 relocs=0 lines=0 pads=1 first=0\n"
         "symbol 6 $Pad value=0000 section=3 type=0 class=3 aux=1\n"
         "  aux section size=4 relocs=0 lines=0 pads=0 first=0\n"
         "strings length=4\n"
         "pad 4+0\n"},
        {"line numbers and a typed array label with -g; absolute sections and public equates",
         " nop\n\nbuf ds 10\nx: ld a,1\n nop\n .sect rom2\n .org 100h\nhere: jp here\n .def here, k\nk .equ 1234h\n",
         {"-pZ180", "-g"},
         "header magic=8180(Z180) sections=3 time=1000 symbols@215 count=12 opthdr=0 flags=0080\n"
         "section 1 .text dataoffset=0 address=0000 size=4 space=8\n"
         "  data 00 3E 01 00\n"
         "  line 0000 0\n"
         "  line 0000 1\n"
         "  line 000B 4\n"
         "  line 000D 5\n"
         "section 2 rom2 dataoffset=4 address=0000 size=3 space=64 absolute\n"
         "  data C3 00 01\n"
         "  line 0000 0\n"
         "  line 0100 8\n"
         "section 3 $Pad dataoffset=7 address=0000 size=32 space=128\n"
         "  data 00 00 00 00 01 00 00 00 0B 00 00 00 00 00 00 00 0B 00 00 00 03 00 00 00 00 01 00 00 03 00 00 00\n"
         "symbol 0 .file value=0000 section=-2 type=0 class=103 aux=1\n"
         "  aux file t.asm\n"
         "symbol 2 .text value=0000 section=1 type=0 class=3 aux=1\n"
         "  aux section size=4 relocs=0 lines=4 pads=3 first=0\n"
         "symbol 4 buf value=0001 section=1 type=60 class=3 aux=1\n"
         "  aux debug tag=0 size=10 dims=10,0,0,0 typehigh=0\n"
         "symbol 6 rom2 value=0000 section=2 type=0 class=3 aux=1\n"
         "  aux section size=3 relocs=0 lines=2 pads=1 first=3\n"
         "symbol 8 here value=0100 section=2 type=0 class=2 aux=0\n"
         "symbol 9 $Pad value=0000 section=3 type=0 class=3 aux=1\n"
         "  aux section size=16 relocs=0 lines=0 pads=0 first=0\n"
         "symbol 11 k value=1234 section=-1 type=0 class=2 aux=0\n"
         "strings length=4\n"
         "pad 0+1 B+0 B+3 100+3\n"},
    };
    // The string table's length includes its own four bytes, so 4 means an empty table. In the
    // first case a_long_public_name starts at 4 and takes 18 characters and a terminator, which
    // puts bank1_data at 23, far_away_routine at 34 and the end at 51.
    for (const ObjectCase& c : cases) EXPECT_EQ(dump(c.source, c.options), c.dump) << c.name;
}

// The source emits the field at 11h before those at 1 and 3, so the order of recording differs
// from the order expected in the file.
TEST_F(ObjectModule, RelocationsComeInAddressOrder) {
    // Fields recorded at falling addresses, and a HIGH pair.
    std::string text = dump(" .extern ee\n .org 10h\n ld hl,ee\n .org 0\n ld a,HIGH ee\n ld de,ee\n", {"-pZ180"});
    // Both records of the HIGH pair share address 0001, so ordering by address must also keep op 5
    // ahead of op 6.
    EXPECT_NE(text.find("  reloc 0001 op=5 addend=0\n"
                        "  reloc 0001 op=6 width=8 symbol=6\n"
                        "  reloc 0003 op=2 width=16 symbol=6\n"
                        "  reloc 0011 op=2 width=16 symbol=6\n"),
              std::string::npos)
        << text;
}

TEST_F(ObjectModule, TheClockGivesTheTimeStampOfThePassOne) {
    // Replaces the 1000 set by SetUp. 0x12345678 is 305419896 in decimal, the form in which the
    // reader prints it.
    platform::clock::setFixed(0x12345678);
    std::string text = dump(" nop\n", {"-pZ180"});
    // The first 50 characters end just after the time stamp, which leaves the offsets and counts
    // behind it out of this test.
    EXPECT_EQ(text.substr(0, 50), "header magic=8180(Z180) sections=1 time=305419896 ");
}

TEST_F(ObjectModule, NoObjectAfterErrorsAndAFatalErrorWhenItCannotBeWritten) {
    TempDir dir;
    // 300 does not fit in a byte, so the run ends with an ordinary error and exit code 1, unlike
    // the fatal 15 below.
    dir.write("bad.asm", " nop\n .byte 300\n");
    RunResult bad = run_assembler({"-q", "-o", "-pZ180", "bad.asm"});
    EXPECT_EQ(bad.exit, 1);
    EXPECT_FALSE(platform::path::exists(dir.path() + "/bad.o"));

    dir.write("good.asm", " nop\n");
    RunResult blocked = run_assembler({"-q", "-o" + dir.path() + "/no/such/folder/x.o", "-pZ180", "good.asm"});
    EXPECT_EQ(blocked.exit, 15);
    EXPECT_EQ(diagnostics(blocked.output),
              std::vector<std::string>{"TARNASM-F0009 Fatal: Error opening object file '" + dir.path() +
                                       "/no/such/folder/x.o': No such file or directory"});
    // An object file that exists is replaced whole.
    RunResult ok = run_assembler({"-q", "-o", "-pZ180", "good.asm"});
    EXPECT_EQ(ok.exit, 0);
    std::string bytes, error;
    ASSERT_TRUE(platform::text::readFile(dir.path() + "/good.o", bytes, error));
    // File header, one section header, the single byte of `nop`, four symbol entries (.file and
    // .text, each with its aux) and the length word of an empty string table: 137 bytes.
    EXPECT_EQ(bytes.size(), 20u + 40 + 1 + 4 * 18 + 4);
}

}  // namespace
}  // namespace tarnasm::test

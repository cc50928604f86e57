// Absolute output (-a): the HEX image files by processor, their records,
// the relocations resolved against the layout, and the symbol file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tarnasm::test {
namespace {

struct HexCase {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> files;  // name, exact text
    const BackendTable* backends = &kBackends;
};

void check(const HexCase& c) {
    std::vector<std::string> options = c.options;
    options.insert(options.begin(), {"-a", "-o"});
    std::vector<std::string> texts;
    std::vector<std::string> present;
    RunResult r = assemble(
        c.source, options,
        [&](Assembler&) {
            for (const auto& f : c.files) texts.push_back(readText(f.first));
            for (const char* ext : {".hex", ".dat", ".ihx", ".pgm", ".sym", ".o"}) {
                if (platform::path::exists(std::string("t") + ext)) present.push_back(std::string("t") + ext);
            }
        },
        *c.backends);
    EXPECT_EQ(r.exit, 0) << c.name << "\n" << r.output;
    std::vector<std::string> expectedNames;
    for (size_t i = 0; i < c.files.size(); ++i) {
        EXPECT_EQ(texts[i], c.files[i].second) << c.name << ": " << c.files[i].first;
        expectedNames.push_back(c.files[i].first);
    }
    EXPECT_EQ(present, expectedNames) << c.name;
}

TEST(HexImage, RecordsFilesAndSymbols) {
    const HexCase cases[] = {
        {"a run across a 64K boundary, relocations resolved, the entry and the symbol file",
         " .define one\n .sect one\n .space 200h*8\n .text\n .def main\n ds 10h\nmain: call main\n"
         " .sect high\n .org 1FFF8h\n .byte 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n .end main\n",
         {"-pZ180", "-g"},
         {{"t.hex",
           ":03021000CD10020C\r\n"
           ":020000040001F9\r\n"
           ":08FFF8000102030405060708DD\r\n"
           ":020000040002F8\r\n"
           ":0C000000090A0B0C0D0E0F101112131446\r\n"
           ":00021003EB\r\n"
           ":00021001ED\r\n"},
          {"t.sym", "main     X 00000210\r\n"}}},
        {"without an entry; records of 16 bytes; without -g no symbol file", " .byte 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n",
         {"-pZ180"},
         {{"t.hex",
           ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
           ":0100100010DF\r\n"
           ":00000003FD\r\n"
           ":00000001FF\r\n"}}},
        {"the symbol file lists externals and publics with long names",
         " .extern ext_routine\n .def a_long_public_name, k\n nop\na_long_public_name: call ext_routine\nk .equ 5\n",
         {"-pZ180", "-g"},
         {{"t.hex", ":0400000000CD00002F\r\n:00000003FD\r\n:00000001FF\r\n"},
          {"t.sym", "a_long_public_name X 00000001\r\nk        X 00000005\r\next_routine X 00000000\r\n"}}},
        // Every space starts at its own 0: .text (rom) at 0, then "far" and
        // "first", newest first, in the space that section names take.
        {"HIGH and LOW of a label and a section-relative field of another section",
         " .sect first\n .byte 0\n .text\nhere: .byte HIGH there, LOW there\n .word there\n .sect far\n .space 800h\nthere: nop\n",
         {"-pZ180"},
         {{"t.hex", ":0400000001000001FA\r\n:0101000000FE\r\n:0101010000FD\r\n:00000003FD\r\n:00000001FF\r\n"}}},
        // In instruction fields too: HIGH and LOW a byte of a 16-bit field,
        // HIGH16 bits 16 to 31 of the address into a 24-bit one.
        {"parts of a label in instruction fields", " .blkb 1234h\nla: ld hl,HIGH la\n ld de,LOW la\n", {"-pZ180"},
         {{"t.hex", ":061234002112001134003C\r\n:00000003FD\r\n:00000001FF\r\n"}}},
        {"parts of a label in 24-bit instruction fields",
         " .assume adl=1\n .blkb 123456h\nla: ld hl,HIGH16 la\n ld hl,LOW16 la\n ld hl,HIGH la\n", {"-peZ80"},
         {{"t.hex", ":020000040012E8\r\n:0C34560021120000215634002134000037\r\n:00000003FD\r\n:00000001FF\r\n"}}},
        // A part narrower than its item fills the item's low bytes: HIGH
        // and LOW a byte each, HIGH16 and LOW16 16 bits; the rest is 0.
        {"parts of a label in words and longs", " .word HIGH there, LOW there, HIGH16 there\n .long LOW16 there, HIGH there\n"
                                                " .sect far\n .blkb 1234h\nthere: nop\n",
         {"-pZ180"},
         {{"t.hex", ":0E000000120034000000341200001200000054\r\n:0112340000B9\r\n:00000003FD\r\n:00000001FF\r\n"}}},
        // In 16-bit units the image's addresses are final: the parts are
        // written as they are, each in the item's low unit.
        {"parts of a label in 16-bit units", " .word HIGH there, LOW there, HIGH16 there, LOW16 there\n"
                                             " .long HIGH16 there, LOW16 there\n .sect far\n .space 1234h*16\nthere: nop\n",
         {},
         {{"t.ihx", ":10000000001200340000123400000000000012341E\r\n:021234000000B8\r\n:00000003FD\r\n:00000001FF\r\n"}}},
        {"16-bit units: records of 16 units, no extended addresses", " .org 100h\n .word 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n",
         {},
         {{"t.ihx",
           ":20010000000100020003000400050006000700080009000A000B000C000D000E000F001057\r\n"
           ":0801100000110012001300149D\r\n"
           ":00000003FD\r\n"
           ":00000001FF\r\n"}}},
        {"two files: rom code and the other byte spaces", " .byte 1\n .data\n .byte 2\n", {"-pZ8"},
         {{"t.hex", ":0100000001FE\r\n:00000003FD\r\n:00000001FF\r\n"},
          {"t.dat", ":0100000002FD\r\n:00000003FD\r\n:00000001FF\r\n"}}},
    };
    for (const HexCase& c : cases) check(c);
}

// The files of an image are written together at the end: when the second
// cannot be made, the first is not left behind either.
TEST(HexImage, ASecondFileThatCannotBeMadeLeavesNoneOfTheSet) {
    TempDir dir;
    dir.write("t.asm", " .byte 1\n .data\n .byte 2\n");
    std::filesystem::create_directory("t.dat");
    RunResult r = run_assembler({"-q", "-a", "-o", "-pZ8", "t.asm"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.output, "TARNASM-F0009 Fatal: Error opening object file 't.dat': Is a directory\n");
    EXPECT_FALSE(platform::path::exists("t.hex"));
}

TEST(HexImage, TheOutputNameOfMinusO) {
    TempDir dir;
    dir.write("p.asm", " nop\n");
    RunResult r = run_assembler({"-q", "-a", "-oimage.hex", "-pZ180", "p.asm"});
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_TRUE(platform::path::exists("image.hex"));
    EXPECT_FALSE(platform::path::exists("p.hex"));
    RunResult bad = run_assembler({"-q", "-a", "-o/nonexistent/folder/x.hex", "-pZ180", "p.asm"});
    EXPECT_EQ(bad.exit, 15);
    EXPECT_NE(bad.output.find("TARNASM-F0009 Fatal: Error opening object file '/nonexistent/folder/x.hex': No such file or directory"), std::string::npos)
        << bad.output;
}

TEST(HexImage, TheEndToEndProgramGivesTheOracleImage) {
    // program_gnu.hex is the image binutils-z80 makes of the same program
    // (fixtures/e2e/regenerate.sh); the interop tests make it afresh.
    const std::string fixtures = std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/fixtures/e2e/";
    TempDir dir;
    dir.write("program.asm", readText(fixtures + "program.asm"));
    RunResult r = run_assembler({"-q", "-a", "-o", "-pZ180", "program.asm"});
    ASSERT_EQ(r.exit, 0) << r.output;
    std::map<uint32_t, uint8_t> ours = hex_data_bytes(readText("program.hex"));
    EXPECT_EQ(ours.size(), 51u);
    EXPECT_EQ(ours, hex_data_bytes(readText(fixtures + "program_gnu.hex")));
}

}  // namespace
}  // namespace tarnasm::test

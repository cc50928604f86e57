// The link road of qvladder, run as qvladder runs the linker: two Z180
// modules that call each other, the command file EPROM.LK written with CR
// LF, and "-a -q -g -m<map> -o <hex> EPROM.LK". The HEX image is read back
// with srec_cat and disassembled with binutils-z80; the start record, which
// neither tool takes without an address, is checked as exact text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"
#include "roadfixture.h"
#include "tests/support/testsupport.h"

namespace tarnlink::test {
namespace {

using Outcome = testsupport::ProgramRun;

class LinkRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The map's dates come from the one clock, in a fixed zone.
        ::setenv("QELMO_FIXED_TIME", "1700000000", 1);
        ::setenv("TZ", "UTC", 1);
    }
    void TearDown() override { ::unsetenv("QELMO_FIXED_TIME"); }
    void write(const std::string& name, const std::string& bytes) { dir_.write(name, bytes); }
    std::string read(const std::string& name) const { return dir_.read(name); }
    std::vector<std::string> files() const { return dir_.files(); }
    Outcome run(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        return testsupport::run_program(args, dir_.path());
    }
    Outcome link() {
        return run(std::string(QELMO_BIN_DIR) + "/tarnlink", {"-a", "-q", "-g", "-mx.map", "-o", "x.hex", "EPROM.LK"});
    }
    // The HEX image without its start record, which is checked apart.
    std::string withoutStartRecord(const std::string& hex) {
        std::string out;
        size_t pos = 0;
        while (pos < hex.size()) {
            size_t end = hex.find('\n', pos);
            std::string line = hex.substr(pos, end == std::string::npos ? std::string::npos : end - pos + 1);
            if (line.substr(7, 2) != "03") out += line;
            pos = end == std::string::npos ? hex.size() : end + 1;
        }
        return out;
    }
    testsupport::TempDir dir_{"tarnlink-road"};
};

TEST_F(LinkRoad, TwoModulesCallingEachOther) {
    write("a.o", roadModuleA());
    write("b.o", roadModuleB());
    write("EPROM.LK", roadCommands());
    Outcome r = link();
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(files(), (std::vector<std::string>{"EPROM.LK", "a.o", "b.o", "x.hex", "x.map", "x.sym"}));

    std::string hex = read("x.hex");
    ASSERT_GE(hex.size(), 26u);
    EXPECT_EQ(hex.substr(hex.size() - 26), ":00000003FD\r\n:00000001FF\r\n")
        << "the start record without an entry point, then the end record";
    write("y.hex", withoutStartRecord(hex));
    Outcome cat = run("srec_cat", {"y.hex", "-intel", "-fill", "0xFF", "0x4800", "0x800D", "-crop", "0x4800", "0x800D",
                                   "-offset", "-0x4800", "-o", "y.bin", "-binary"});
    ASSERT_EQ(cat.exit, 0) << cat.output;
    std::string image = read("y.bin");
    ASSERT_EQ(image.size(), 0x800Du - 0x4800u);
    EXPECT_EQ(image[0], '\0') << "b's variable at 4800";
    EXPECT_EQ(image.substr(1, 0x37FF), std::string(0x37FF, '\xFF'));
    EXPECT_EQ(image.substr(0x3800), std::string("\xCD\x06\x80\xC3\x06\x80"    // a: CALL sub_b, JP sub_b
                                                "\x3A\x00\x48\xCD\x00\x80\xC9",  // b: LD A,(vb), CALL main, RET
                                                13));

    EXPECT_EQ(read("x.sym"), "sub_b    X 00008006\r\nmain     X 00008000\r\n") << "newest symbol first";
    EXPECT_EQ(read("x.map"), readFile(std::string(QELMO_SOURCE_DIR) + "/tarnlink/tests/fixtures/road.map"));
}

// The map of the link road against figures worked out by hand from the
// placement rules, the objects as the tests' own object reader decodes them,
// and the image as binutils disassembles it (nothing here comes from the
// linker's own view of its work):
// - cseg has the range 8000-FFFF: range placement puts a's 6 bytes at
//   8000-8005 and b's 7 bytes after them at 8006-800C; a ranged section spans
//   its whole range: base 8000, last FFFF, length 10000 - 8000 = 8000h.
// - dseg has the range 4800-7FFF: b's byte at 4800; base 4800, last 7FFF,
//   length 8000 - 4800 = 3800h.
// - ROM is used from the lowest base, 4800, to the highest end, FFFF: span
//   FFFF - 4800 + 1 = B800h. INTIO and EXTIO hold no section and are no
//   real space, so they have no line.
// - main is a's cseg + 0 = 8000, sub_b is b's cseg + 0 = 8006; by address
//   and by name both lists read main, sub_b.
// - The fixed clock, 1700000000 seconds, is Tue 14 Nov 2023 22:13:20 in UTC.
TEST_F(LinkRoad, TheMapAgreesWithTheObjectsTheImageAndTheFiguresWorkedByHand) {
    write("a.o", roadModuleA());
    write("b.o", roadModuleB());
    write("EPROM.LK", roadCommands());
    ASSERT_EQ(link().exit, 0);
    std::vector<std::string> map = testsupport::output_lines(read("x.map"));
    for (std::string& line : map) {
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "CR LF ends every line: " << line;
        line.pop_back();
    }
    auto has = [&](const std::string& line) { return std::find(map.begin(), map.end(), line) != map.end(); };

    // The objects: magic, module name, time stamp and section sizes.
    const std::string reader = std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py";
    Outcome a = run("/usr/bin/python3", {reader, "a.o"});
    Outcome b = run("/usr/bin/python3", {reader, "b.o"});
    ASSERT_EQ(a.exit, 0) << a.output;
    ASSERT_EQ(b.exit, 0) << b.output;
    for (const std::string& dump : {a.output, b.output}) {
        // 1593835520 seconds is Sat Jul 4 04:05:20 2020 in UTC.
        EXPECT_NE(dump.find("header magic=8180(Z180) sections="), std::string::npos) << dump;
        EXPECT_NE(dump.find(" time=1593835520 "), std::string::npos) << dump;
    }
    EXPECT_NE(a.output.find("aux file a.asm"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("section 1 cseg dataoffset=0 address=0000 size=6 space=8\n"), std::string::npos) << a.output;
    EXPECT_NE(b.output.find("aux file b.asm"), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("section 1 cseg dataoffset=0 address=0000 size=7 space=8\n"), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("section 2 dseg dataoffset=0 address=0000 size=1 space=8\n"), std::string::npos) << b.output;

    // The image: the calls reach the addresses the map gives the symbols, and
    // b's load reads dseg's base.
    write("y.hex", withoutStartRecord(read("x.hex")));
    Outcome dump = run("z80-unknown-coff-objdump", {"-b", "ihex", "-m", "z180", "-D", "y.hex"});
    ASSERT_EQ(dump.exit, 0) << dump.output;
    for (const char* line : {"8000:\tcd 06 80    \tcall 0x8006", "8006:\t3a 00 48    \tld a,(0x4800)",
                             "8009:\tcd 00 80    \tcall 0x8000"}) {
        EXPECT_NE(dump.output.find(line), std::string::npos) << line << "\n" << dump.output;
    }

    for (const char* line : {
             "Tarn Linkage Editor.  Version C2.12    14-Nov-23    22:13:20   Page:    1",
             "Date:      Tue Nov 14 22:13:20 2023",
             "Processor: Z180",
             "ROM                              00004800 0000FFFF     B800h",
             "cseg                             relocatable 00008000 0000FFFF     8000h",
             "dseg                             relocatable 00004800 00007FFF     3800h",
             "Module: a.asm (File: a.o) Sat Jul  4 04:05:20 2020",
             "Segment: cseg                             00008000 00008005        6",
             "Module: b.asm (File: b.o) Sat Jul  4 04:05:20 2020",
             "Segment: cseg                             00008006 0000800C        7",
             "Segment: dseg                             00004800 00004800        1",
             "main                             00008000 a.asm        cseg",
             "sub_b                            00008006 b.asm        cseg",
             "    2 External symbols.",
             // Each symbol: its definition, then the module that refers to it.
             "main                             a.asm        Definition",
             "                                 b.asm        Reference",
             "sub_b                            b.asm        Definition",
             "                                 a.asm        Reference",
         }) {
        EXPECT_TRUE(has(line)) << line;
    }
    // ROM is the only space with a line: an empty line follows it.
    auto rom = std::find(map.begin(), map.end(), "ROM                              00004800 0000FFFF     B800h");
    ASSERT_NE(rom, map.end());
    EXPECT_EQ(*(rom - 1), "-------------------------------- -------- -------- --------");
    EXPECT_EQ(*(rom + 1), "");
}

struct Variant {
    const char* name;
    std::vector<std::pair<std::string, std::string>> modules;
    std::string commands;
    std::string output;
    int exit;
};
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class LinkRoadErrors : public LinkRoad, public testing::WithParamInterface<Variant> {};

TEST_P(LinkRoadErrors, GiveTheirMessagesAndNoImage) {
    const Variant& v = GetParam();
    std::vector<std::string> expected{"EPROM.LK"};
    for (const auto& [name, bytes] : v.modules) {
        write(name, bytes);
        expected.push_back(name);
    }
    write("EPROM.LK", v.commands);
    Outcome r = link();
    EXPECT_EQ(r.output, v.output);
    EXPECT_EQ(r.exit, v.exit);
    if (v.exit == 1) expected.push_back("x.map");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkRoadErrors,
    testing::Values(
        Variant{"RangeTooSmall",
                {{"a.o", roadModuleA()}, {"b.o", roadModuleB()}},
                "Range ROM %0,%10000\r\nRANGE cseg %8000 : %8009\r\n\"a.o\"\r\n\"b.o\"\r\n",
                // b's code goes behind the space, where a's calls cannot reach it.
                "TARNLINK-E0006 Error: Not enough space for 'cseg' from module 'b.asm'\n"
                "TARNLINK-E0007 Error: Address range error in 'a.asm' at 00000001 using 'sub_b'\n"
                "TARNLINK-E0007 Error: Address range error in 'a.asm' at 00000004 using 'sub_b'\n",
                1},
        Variant{"MissingModule",
                {{"a.o", roadModuleA()}},
                roadCommands("\"a.o\"\r\n"),
                "TARNLINK-E0029 Error: 'dseg' is neither an address space nor a control section name\n"
                "TARNLINK-E0004 Error: Symbol 'sub_b' is undefined\n",
                1},
        Variant{"RelativeBranchOutOfRange",
                {{"a.o", roadModuleFarA()}, {"b.o", roadModuleB()}},
                roadCommands(),
                "TARNLINK-E0007 Error: Address range error in 'a.asm' at 00000001 using 'sub_b'\n",
                1},
        Variant{"BankVector12",
                {{"a.o", roadModuleA()}, {"b.o", roadModuleB()}},
                roadCommands() + "bankvector 12\r\n",
                "TARNLINK-E0041 Error: Invalid bank vector address\n",
                1},
        Variant{"BackQuote",
                {{"a.o", roadModuleA()}, {"b.o", roadModuleB()}},
                roadCommands() + "Range INTIO %0,%100 `\r\n",
                "TARNLINK-F0007 Fatal: File 'EPROM.LK' contains non-ASCII characters\n",
                15}),
    [](const auto& info) { return std::string(info.param.name); });

// From Z180 assembly through tarnasm and tarnlink to a HEX image whose
// disassembly shows the calls and jumps at their linked addresses.
TEST_F(LinkRoad, FromAssemblySourcesToTheImage) {
    write("a.asm",
          "\tdefine cseg\n\tsegment cseg\n\tPUBLIC main\n\tEXTERN sub_b\n"
          "main:\n\tCALL sub_b\n\tJP sub_b\n\tEND\n");
    write("b.asm",
          "\tdefine cseg\n\tdefine dseg\n\tsegment dseg\nvb:\tDS 1\n\tsegment cseg\n\tPUBLIC sub_b\n\tEXTERN main\n"
          "sub_b:\n\tLD A,(vb)\n\tCALL main\n\tRET\n\tEND\n");
    const std::string tarnasm = std::string(QELMO_BIN_DIR) + "/tarnasm";
    for (const char* m : {"a", "b"}) {
        Outcome as = run(tarnasm, {"-q", "-pZ180", "-o" + std::string(m) + ".o", std::string(m) + ".asm"});
        ASSERT_EQ(as.exit, 0) << as.output;
    }
    write("EPROM.LK", roadCommands());
    Outcome r = link();
    ASSERT_EQ(r.exit, 0) << r.output;
    write("y.hex", withoutStartRecord(read("x.hex")));
    Outcome dump = run("z80-unknown-coff-objdump", {"-b", "ihex", "-m", "z180", "-D", "y.hex"});
    ASSERT_EQ(dump.exit, 0) << dump.output;
    for (const char* line : {"8000:\tcd 06 80    \tcall 0x8006", "8003:\tc3 06 80    \tjp 0x8006",
                             "8006:\t3a 00 48    \tld a,(0x4800)", "8009:\tcd 00 80    \tcall 0x8000"}) {
        EXPECT_NE(dump.output.find(line), std::string::npos) << line << "\n" << dump.output;
    }
}

// eZ80 objects in the map: the eZ80 has no magic of its own. The object
// format's magic 0x8180 (TCOFF_MAGIC_Z180) covers the Z180, Z80180, eZ80 and
// Zi80 (flag 0x80), and tarnlink names 0x8180 "Z180". So an object that
// tarnasm wrote for the eZ80 carries magic 8180, and the map of its link says
// "Processor: Z180" (as intended); its eZ80 code links as written.
TEST_F(LinkRoad, AnEz80ObjectIsOfTheZ180FamilyInTheMap) {
    write("a.asm",
          "\tdefine cseg\n\tsegment cseg\n\tPUBLIC main\n\tEXTERN sub_b\n"
          "main:\n\tLEA IX,IY+5\n\tCALL sub_b\n\tEND\n");
    write("b.asm", "\tdefine cseg\n\tdefine dseg\n\tsegment cseg\n\tPUBLIC sub_b\nsub_b:\n\tMLT BC\n\tRET\n\tEND\n");
    const std::string tarnasm = std::string(QELMO_BIN_DIR) + "/tarnasm";
    for (const char* m : {"a", "b"}) {
        Outcome as = run(tarnasm, {"-q", "-peZ80", "-o" + std::string(m) + ".o", std::string(m) + ".asm"});
        ASSERT_EQ(as.exit, 0) << as.output;
        Outcome dump = run("/usr/bin/python3",
                           {std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", std::string(m) + ".o"});
        ASSERT_EQ(dump.exit, 0) << dump.output;
        EXPECT_NE(dump.output.find("header magic=8180(Z180) "), std::string::npos) << dump.output;
    }
    write("EPROM.LK", roadCommands());
    ASSERT_EQ(link().exit, 0);
    std::vector<std::string> map = testsupport::output_lines(read("x.map"));
    EXPECT_NE(std::find(map.begin(), map.end(), "Processor: Z180\r"), map.end());
    // LEA IX,IY+5 = ED 54 05 (binutils-z80, fixtures/z180/ez80.expected), CALL 8006, MLT BC = ED 4C, RET.
    write("y.hex", withoutStartRecord(read("x.hex")));
    Outcome cat = run("srec_cat",
                      {"y.hex", "-intel", "-crop", "0x8000", "0x800A", "-offset", "-0x8000", "-o", "y.bin", "-binary"});
    ASSERT_EQ(cat.exit, 0) << cat.output;
    EXPECT_EQ(read("y.bin"), std::string("\xED\x54\x05\xCD\x06\x80\xED\x4C\xC9", 9));
}

// A module with debugging records on the road: a tag, a function with a
// local and a block, .line numbers, and a static label whose record has no
// type word and dimensions 1 and 2 in the bytes where a section's auxiliary
// entry counts its data runs. The image is the code alone; the linked object
// carries the records with their indices renumbered to its own table and
// their addresses moved to the section's base, as the tests' own object
// reader decodes it.
// - cseg at 8000: 3E 01 (ld a,1), 06 02 (ld b,2), C9 (ret), 00 (nop), two
//   reserved bytes, cnt: 00 (nop) at 8008, C3 08 80 (jp cnt).
// - The linked table: .file (0), the tag _pt with its members and .eos (2 to
//   9), then the module's symbols in their order: the static cnt (10), the
//   public _main (12) with .bf, _p, .bb, .eb, .ef (14 to 23); the group ends
//   before 24, the block before 22. The section symbols follow (dseg, which
//   the command file names, is section 1 and cseg section 2).
TEST_F(LinkRoad, AModuleWithDebuggingRecordsLinks) {
    write("d.asm",
          "\tdefine cseg\n\tdefine dseg\n\tsegment cseg\n"
          "\t.stag\t_pt, 4\n\t.member\t_x, 0, 4, 8, 2\n\t.member\t_y, 2, 4, 8, 2\n\t.eos\n"
          "\t.sym\t_main, _main, 36, 2\n\tPUBLIC\t_main\n\t.func\t10\n"
          "_main:\tld a,1\n\t.sym\t_p, 2, 8, 1, 4, _pt\n\t.block\t12\n\t.line\t13\n\tld b,2\n"
          "\t.endblock\t14\n\t.line\t15\n\tret\n\t.endfunc\t16\n"
          "\t.sym\tcnt,,,,,,1,2\n\tnop\n\tds 2\ncnt:\tnop\n\tjp cnt\n\tEND\n");
    Outcome as = run(std::string(QELMO_BIN_DIR) + "/tarnasm", {"-q", "-pZ180", "-g", "-o", "d.asm"});
    ASSERT_EQ(as.exit, 0) << as.output;
    write("EPROM.LK", roadCommands("\"d.o\"\r\n"));
    Outcome image = link();
    ASSERT_EQ(image.exit, 0) << image.output;
    EXPECT_EQ(read("x.hex"), ":068000003E010602C9006A\r\n:0480080000C3088029\r\n:00000003FD\r\n:00000001FF\r\n");
    EXPECT_EQ(read("x.sym"), "_main    X 00008000\r\n");

    Outcome linked = run(std::string(QELMO_BIN_DIR) + "/tarnlink", {"-q", "-o", "y", "EPROM.LK"});
    ASSERT_EQ(linked.exit, 0) << linked.output;
    Outcome dump = run("/usr/bin/python3", {std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", "y.ld"});
    ASSERT_EQ(dump.exit, 0) << dump.output;
    for (const char* part : {
             "  line 000C 0\n  line 8002 13\n  line 8004 15\n",
             "symbol 0 .file value=0000 section=-2 type=0 class=103 aux=1\n"
             "  aux file d.asm\n"
             "symbol 2 _pt value=0000 section=-2 type=7 class=10 aux=1\n"
             "  aux tag size=4 end=10\n"
             "symbol 4 _x value=0000 section=-1 type=4 class=8 aux=1\n"
             "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
             "symbol 6 _y value=0002 section=-1 type=4 class=8 aux=1\n"
             "  aux debug tag=0 size=2 dims=0,0,0,0 typehigh=0\n"
             "symbol 8 .eos value=0004 section=-1 type=7 class=102 aux=1\n"
             "  aux eos tag=2 size=4\n"
             "symbol 10 cnt value=8008 section=2 type=0 class=3 aux=1\n"
             "  aux debug tag=0 size=0 dims=1,2,0,0 typehigh=0\n"
             "symbol 12 _main value=8000 section=2 type=36 class=2 aux=1\n"
             "  aux function tag=0 size=5 lines@0 end=24\n"
             "symbol 14 .bf value=8000 section=2 type=0 class=101 aux=1\n"
             "  aux bf line=10 end=24\n"
             "symbol 16 _p value=0002 section=-1 type=8 class=1 aux=1\n"
             "  aux debug tag=2 size=4 dims=0,0,0,0 typehigh=0\n"
             "symbol 18 .bb value=8002 section=2 type=0 class=100 aux=1\n"
             "  aux bb line=12 end=22\n"
             "symbol 20 .eb value=8004 section=2 type=0 class=100 aux=1\n"
             "  aux eb line=14\n"
             "symbol 22 .ef value=8005 section=2 type=0 class=101 aux=1\n"
             "  aux ef line=16\n"
             "symbol 24 dseg value=4800 section=1 type=0 class=3 aux=1\n"}) {
        EXPECT_NE(dump.output.find(part), std::string::npos) << part << "\n" << dump.output;
    }
}

}  // namespace
}  // namespace tarnlink::test

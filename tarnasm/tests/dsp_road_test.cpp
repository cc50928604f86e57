// The road of a Z89C25, Z89C50 and ZCEP program through the tarnasm and
// tarnlink programs: a module of several sections with forward references
// assembled to an object, a listing and a HEX image, and linked with a
// second module that it calls and that calls it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using Outcome = testsupport::ProgramRun;

struct Road {
    const char* processor;
    const char* a;  // the main module: start, calling helper
    const char* b;  // helper, jumping back to start
    // The object of a, as tcoff_reader.py prints its sections, data and
    // relocations (units low byte first).
    std::vector<std::string> object;
    // The HEX image of a alone (-a), both files: the object's units, high
    // byte first, with the relocations resolved at the provisional addresses.
    std::string hexDat, hexPgm;
    std::vector<std::string> listing;  // lines the listing of a holds
    std::string linkedPgm, linkedDat, processorLine;
};

const std::string kEnd = ":00000003FD\n:00000001FF\n";

const Road kRoads[] = {
    {"Z89C50",
     "\t.global start\n\t.extern helper\n\t.text\nstart:\tLACC #count\n\tCALL helper\n\tBD done\n\tADD table\n\tNOP\n"
     "\tB start\ndone:\tRET\n\t.data\ntable:\t.word 1, 2, 3\ncount\t.equ 3\n\t.vector reset = start\n"
     "\t.vector int0 = done\n\t.end\n",
     "\t.global helper\n\t.extern start\n\t.text\nhelper:\tLACC #5\n\tB start\n\t.end\n",
     // BD done goes after the ADD and the NOP that follow it.
     {"section 1 .text dataoffset=0 address=0000 size=22 space=1",
      "  data 07 C0 03 00 80 B2 00 00 00 60 80 78 80 B1 0A 00 80 B1 00 00 0E D6",
      "  reloc 0003 op=2 width=16 symbol=11", "  reloc 0004 op=7 width=7 symbol=7",
      "  reloc 0007 op=2 width=16 symbol=2", "  reloc 0009 op=2 width=16 symbol=2",
      "section 2 .vector dataoffset=11 address=0000 size=8 space=1 absolute",
      "  data 80 B1 00 00 80 B1 0A 00", "  reloc 0001 op=2 width=16 symbol=2",
      "  reloc 0003 op=2 width=16 symbol=2", "section 3 .data dataoffset=15 address=0000 size=6 space=8",
      "  data 01 00 02 00 03 00", "section 4 $Pad dataoffset=18 address=0000 size=8 space=128",
      "  data 00 00 00 00 04 00 00 00"},
     ":16000000C0070003B280000060007880B180000AB1800000D60E46\n:08000000B1800000B180000A8C\n" + kEnd,
     ":06000000000100020003F4\n" + kEnd,
     {"00000006 B180 000A           A        6 \tBD done", "00000004 6000                A        7 \tADD table",
      "00000002 B180 000A           A       15 \t.vector int0 = done"},
     ":16000400C0070003B280000F60007880B180000EB1800004D60E2B\n:06000F00D205B1800004DF\n"
     ":08000000B1800004B180000E84\n" + kEnd,
     ":06000000000100020003F4\n" + kEnd, "Processor: Z89C50"},
    {"Z89C25",
     "\t.global start\n\t.extern helper\n\t.text\nstart:\tLACK count\n\tCALL helper\n\tBZ done\n\tADD table\n"
     "\tLARK AR1,5\n\tB start\ndone:\tRET\n\t.data\ntable:\t.word 1, 2, 3\ncount\t.equ 3\n\t.vector reset = start\n"
     "\t.end\n",
     "\t.global helper\n\t.extern start\n\t.text\nhelper:\tLACK 5\n\tB start\n\t.end\n",
     {"section 1 .text dataoffset=0 address=0000 size=20 space=1",
      "  data 03 D2 80 B2 00 00 80 BC 09 00 00 60 05 E2 80 BB 00 00 0E D6",
      "  reloc 0002 op=2 width=16 symbol=11", "  reloc 0004 op=2 width=16 symbol=2",
      "  reloc 0005 op=7 width=7 symbol=7", "  reloc 0008 op=2 width=16 symbol=2",
      "section 2 .vector dataoffset=10 address=0000 size=2 space=1 absolute", "  data 00 00",
      "  reloc 0000 op=2 width=16 symbol=2", "section 3 .data dataoffset=11 address=0000 size=6 space=8",
      "  data 01 00 02 00 03 00", "section 4 $Pad dataoffset=14 address=0000 size=8 space=128",
      "  data 00 00 00 00 01 00 00 00"},
     ":14000000D203B2800000BC8000096000E205BB800000D60E3A\n:020000000000FE\n" + kEnd,
     ":06000000000100020003F4\n" + kEnd,
     {"00000000 D203                A        4 start:\tLACK count", "00000003 BC80 0009           A        6 \tBZ done"},
     ":14000100D203B280000BBC80000A6000E205BB800001D60E2C\n:06000B00D205BB800001DC\n:020000000001FD\n" + kEnd,
     ":06000000000100020003F4\n" + kEnd, "Processor: Z89C25"},
    // One 32-bit word per instruction, in sections of 32-bit units: b's
    // data comes after a's two words.
    {"ZCEP",
     "\t.global start\n\t.extern helper\n\t.text\nstart:\tLD R1,(w)\n\tJP nz,later\n\tCALL helper\n\tADD R1,count\n"
     "later:\tRET\n\t.data\nv:\t.long 12345678h\nw:\t.long 9ABCDEF0h\ncount\t.equ 5\n\t.end\n",
     "\t.global helper\n\t.extern start\n\t.text\nhelper:\tLD R2,(x)\n\tJP start\n\t.data\nx:\t.long 1\n\t.end\n",
     {"section 1 .data dataoffset=0 address=0000 size=8 space=2", "  data 78 56 34 12 F0 DE BC 9A",
      "section 2 .text dataoffset=2 address=0100 size=20 space=4",
      "  data 01 00 10 C0 04 C0 04 3D 00 00 00 0C 05 00 1F E4 00 00 00 0E", "  reloc 0000 op=2 width=20 symbol=2",
      "  reloc 0001 op=2 width=13 symbol=4", "  reloc 0002 op=2 width=13 symbol=7"},
     kEnd, ":08000000123456789ABCDEF0C0\n:14010000C01000013D04C1040C000000E41F00050E000000F2\n" + kEnd,
     {"00000001 3D04C004            A        5 \tJP nz,later", "00000001 9ABCDEF0            A       11 w:\t.long 9ABCDEF0h"},
     ":14000000C01000013D04C0040C000005E41F00050E000000EF\n:08000500C02000023C000000D5\n" + kEnd,
     ":08000000123456789ABCDEF0C0\n:0400020000000001F9\n" + kEnd, "Processor: CEP"},
};

class DspRoad : public ::testing::TestWithParam<Road> {
protected:
    Outcome run(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        return testsupport::run_program(args, dir_.path());
    }
    Outcome assemble(std::vector<std::string> args) { return run(std::string(QELMO_BIN_DIR) + "/tarnasm", args); }
    // The object's section lines, as the independent reader prints them.
    std::vector<std::string> objectSections(const std::string& name) {
        Outcome dump =
            run("/usr/bin/python3", {std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", name});
        EXPECT_EQ(dump.exit, 0) << dump.output;
        std::vector<std::string> out;
        for (const std::string& line : testsupport::output_lines(dump.output)) {
            if (line.rfind("section ", 0) == 0 || line.rfind("  data ", 0) == 0 || line.rfind("  reloc ", 0) == 0)
                out.push_back(line);
        }
        return out;
    }
    std::string text(const std::string& name) {
        std::string s = dir_.read(name);
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
        return s;
    }
    testsupport::TempDir dir_{"tarnasm-dsp-road"};
};

TEST_P(DspRoad, AssembledToObjectListingAndHexThenLinked) {
    const Road& r = GetParam();
    const std::string p = std::string("-p") + r.processor;
    dir_.write("a.asm", r.a);
    dir_.write("b.asm", r.b);
    // The processor's back-end is built: no refusal, nothing printed.
    Outcome as = assemble({"-q", p, "-la.lst", "-oa.o", "a.asm"});
    ASSERT_EQ(as.exit, 0) << as.output;
    EXPECT_EQ(as.output, "");
    EXPECT_EQ(objectSections("a.o"), r.object);
    std::vector<std::string> listing = testsupport::output_lines(text("a.lst"));
    for (const std::string& line : r.listing) {
        EXPECT_NE(std::find(listing.begin(), listing.end(), line), listing.end()) << line << "\n" << text("a.lst");
    }

    ASSERT_EQ(assemble({"-q", "-a", p, "-o", "a.asm"}).exit, 0);
    EXPECT_EQ(text("a.dat"), r.hexDat);
    EXPECT_EQ(text("a.pgm"), r.hexPgm);

    ASSERT_EQ(assemble({"-q", p, "-ob.o", "b.asm"}).exit, 0);
    dir_.write("x.lk", "a.o\r\nb.o\r\n");
    Outcome link = run(std::string(QELMO_BIN_DIR) + "/tarnlink", {"-a", "-q", "-mx.map", "-o", "x", "x.lk"});
    ASSERT_EQ(link.exit, 0) << link.output;
    EXPECT_EQ(link.output, "");
    EXPECT_EQ(text("x.pgm"), r.linkedPgm);
    EXPECT_EQ(text("x.dat"), r.linkedDat);
    std::vector<std::string> map = testsupport::output_lines(text("x.map"));
    EXPECT_NE(std::find(map.begin(), map.end(), r.processorLine), map.end());
}

INSTANTIATE_TEST_SUITE_P(Processors, DspRoad, testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.processor); });

}  // namespace

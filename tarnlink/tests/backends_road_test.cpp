// A program of each processor of the Z380 and the Z8 families from its
// sources to the linked image: tarnasm writes the object, the HEX image and
// the listing of a program of several sections with forward references
// (the object and the image hold the same bytes), and tarnlink links two
// modules that call each other across their sections, relocating each
// address in the processor's byte order; data fields of parts of addresses
// link to their values in both byte orders.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "partsoracle.h"
#include "tests/support/testsupport.h"

namespace {

using Outcome = testsupport::ProgramRun;

class BackendRoad : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { dir_.write(name, text); }
    std::string read(const std::string& name) const { return dir_.read(name); }
    Outcome run(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), std::string(QELMO_BIN_DIR) + "/" + program);
        return testsupport::run_program(args, dir_.path());
    }
    testsupport::TempDir dir_{"backend-road"};
};

// The data bytes of an Intel HEX file by address.
std::map<uint32_t, uint8_t> hexBytes(const std::string& text) {
    std::map<uint32_t, uint8_t> out;
    for (const auto& [address, byte] : partsoracle::imageUnits(text, 1)) out[address] = uint8_t(byte);
    return out;
}

std::string hexOf(const std::map<uint32_t, uint8_t>& bytes, uint32_t from, uint32_t count) {
    std::string out;
    char buf[4];
    for (uint32_t a = from; a < from + count; ++a) {
        auto it = bytes.find(a);
        if (it == bytes.end()) return out + " (missing " + std::to_string(a) + ")";
        std::snprintf(buf, sizeof buf, "%02X", it->second);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

struct Program {
    const char* processor;
    const char* magic;        // as the object reader names it
    std::string absolute;     // a program in two absolute sections, with forward references
    const char* firstBytes;   // of its section "first", at 100h
    std::string main, sub;    // two modules that call each other
    const char* linked;       // the linked image from 0
    const char* image = "x.hex";  // the linker's file of the code
};

const std::string kTwoSections = " .define first,org=100h\n .define second,org=200h\n .sect first\n";

std::vector<Program> programs() {
    // Z380: little-endian addresses, a decoder prefix, a relative branch.
    const std::string z380First = kTwoSections +
                                  "start: CALL sub\n JR done\n LD HL,(value)\n LD.IW HL,12345678h\n"
                                  "done: RET\n .sect second\nsub: RET\nvalue: .word start\n";
    const std::string z380Main = " .extern sub\n .def main\nmain: CALL sub\n JR later\n LD HL,table\n"
                                 "later: RET\n .data\ntable: .word later\n";
    const std::string z380Sub = " .def sub\n .extern main\nsub: LD A,5\n JP main\n";
    // The Z8 family: big-endian addresses, working registers.
    const std::string z8First = kTwoSections +
                                "start: CALL sub\n JR done\n LD r2, #5\n LD 20h, r4\n JP done\ndone: RET\n"
                                " .sect second\nsub: LDC r1, @rr2\n RET\nvalue: .word start\n";
    const std::string z8Main = " .extern sub\n .def main\nmain: CALL sub\n JR later\n LD r2, #5\n"
                               "later: RET\ntable: .word later\n .define other\n .sect other\n .byte 1, 2\n";
    const std::string z8Sub = " .def sub\n .extern main\nsub: LD r1, #5\n JP main\n";
    // CALL 0200h, JR +7, LD r2,#5, LD 20h,r4, JP 010Ch, RET.
    const char* z8Bytes = "D6 02 00 8B 07 2C 05 49 20 8D 01 0C AF";
    // "other" comes first in the code space, then the two modules' code.
    const char* z8Linked = "01 02 D6 00 0C 8B 02 2C 05 AF 00 09 1C 05 8D 00 02";
    return {
        {"Z380", "8380(Z380)", z380First, "CD 00 02 18 0A 2A 01 02 FD C3 21 78 56 34 12 C9", z380Main, z380Sub,
         "CD 09 00 18 03 21 0E 00 C9 3E 05 C3 00 00 08 00"},
        {"Z382", "8380(Z380)", z380First, "CD 00 02 18 0A 2A 01 02 FD C3 21 78 56 34 12 C9",
         " .extern sub\n .def main\nmain: CALL sub\n JR later\n LD HL,table\nlater: RET\ntable: .word later\n", z380Sub,
         "CD 0B 00 18 03 21 09 00 C9 08 00 3E 05 C3 00 00"},
        {"Z8", "8000(Z8)", z8First, z8Bytes, z8Main, z8Sub, z8Linked},
        {"Z86C91", "8000(Z8)", z8First, z8Bytes, z8Main, z8Sub, z8Linked},
        {"Z86C95", "8001(Z8/DSP)", z8First + " .target DSP\n BRA start\n", z8Bytes, z8Main, z8Sub, z8Linked},
        {"Z89C65", "808C(Z8/Z89C00)", z8First, z8Bytes, z8Main, z8Sub, z8Linked, "x.ihx"},
        {"Z8+", "8E00(Z8+Plus)", z8First, z8Bytes, z8Main, z8Sub, z8Linked},
        {"Z8E001", "8E00(Z8+Plus)", z8First, z8Bytes, z8Main, z8Sub, z8Linked},
    };
}

TEST_F(BackendRoad, ObjectHexAndListingOfEachProcessor) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.processor);
        write("p.asm", p.absolute);
        const std::string option = std::string("-p") + p.processor;
        Outcome object = run("tarnasm", {"-q", option, "-l", "-op.o", "p.asm"});
        ASSERT_EQ(object.exit, 0) << object.output;
        Outcome image = run("tarnasm", {"-q", option, "-a", "-op.hex", "p.asm"});
        ASSERT_EQ(image.exit, 0) << image.output;
        Outcome reader = testsupport::run_program(
            {"/usr/bin/python3", std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", "p.o"}, dir_.path());
        ASSERT_EQ(reader.exit, 0) << reader.output;
        EXPECT_NE(reader.output.find("header magic=" + std::string(p.magic) + " "), std::string::npos) << reader.output;
        // The object's data of "first" is the image's at 100h.
        size_t at = reader.output.find(" first ");
        ASSERT_NE(at, std::string::npos) << reader.output;
        size_t data = reader.output.find("  data ", at);
        ASSERT_NE(data, std::string::npos);
        size_t end = reader.output.find('\n', data);
        std::string objectBytes = reader.output.substr(data + 7, end - data - 7);
        EXPECT_EQ(objectBytes.substr(0, std::string(p.firstBytes).size()), p.firstBytes);
        std::map<uint32_t, uint8_t> hex = hexBytes(read("p.hex"));
        EXPECT_EQ(hexOf(hex, 0x100, uint32_t((objectBytes.size() + 1) / 3)), objectBytes);
        std::string listing = read("p.lst");
        EXPECT_NE(listing.find("    0 Errors"), std::string::npos) << listing;
    }
}

TEST_F(BackendRoad, TwoModulesOfEachProcessorLinked) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.processor);
        write("a.asm", p.main);
        write("b.asm", p.sub);
        const std::string option = std::string("-p") + p.processor;
        for (const char* m : {"a", "b"}) {
            Outcome as = run("tarnasm", {"-q", option, "-o" + std::string(m) + ".o", std::string(m) + ".asm"});
            ASSERT_EQ(as.exit, 0) << as.output;
        }
        write("L.LK", "\"a.o\"\r\n\"b.o\"\r\n");
        Outcome link = run("tarnlink", {"-a", "-q", "-o", "x.hex", "L.LK"});
        ASSERT_EQ(link.exit, 0) << link.output;
        std::string linked = p.linked;
        EXPECT_EQ(hexOf(hexBytes(read(p.image)), 0, uint32_t((linked.size() + 1) / 3)), linked);
    }
}

// Data items that take a part of an address (HIGH16, HIGH, LOW16, LOW) or
// subtract a symbol twice, linked against a label of a located section and
// two externals that define commands give: each field holds the value
// written, in the processor's byte order and by its units.
TEST_F(BackendRoad, PartsAndTwiceSubtractedSymbolsInDataLinkToTheirValues) {
    const std::string bytes =
        " .extern ext, near\n .text\n .byte 0\nla: .byte 0\n"
        " .word HIGH16 la, HIGH16 ext\n .long HIGH16 ext, LOW16 ext\n .word HIGH la, LOW la\n"
        " .word 10-(10-la), 10-(10-near), 10-(la-near)\n";
    // 16-bit units take no high part of a moving address (error 70 at the
    // assembler); the low ones fill the item's low unit.
    const std::string words = " .extern ext, near\n .word LOW16 ext, LOW ext\n .long LOW16 ext, LOW ext\n"
                              " .word 10-(10-near)\n";
    struct Case {
        const char* processor;
        const std::string& source;
        const char* locate;  // of the section
        const char* image;
        const char* bytes;  // from 1230h (bytes: la is 1231h), 0 (words)
    };
    const Case cases[] = {
        {"Z180", bytes, "locate .text 1230h\r\n", "x.hex",
         "00 00 00 00 12 00 12 00 00 00 56 34 00 00 12 00 31 00 31 12 34 12 0D 00"},
        {"Z8", bytes, "locate .text 1230h\r\n", "x.hex",
         "00 00 00 00 00 12 00 00 00 12 00 00 34 56 00 12 00 31 12 31 12 34 00 0D"},
        {"Z89C00", words, "", "x.hex", "34 56 00 56 00 00 34 56 00 00 00 56 12 34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processor);
        write("a.asm", c.source);
        Outcome as = run("tarnasm", {"-q", std::string("-p") + c.processor, "-oa.o", "a.asm"});
        ASSERT_EQ(as.exit, 0) << as.output;
        write("L.LK", std::string("\"a.o\"\r\n") + c.locate + "define ext = 123456h\r\ndefine near = 1234h\r\n");
        Outcome link = run("tarnlink", {"-a", "-q", "-o", "x.hex", "L.LK"});
        ASSERT_EQ(link.exit, 0) << link.output;
        std::string expected = c.bytes;
        uint32_t from = *c.locate ? 0x1230 : 0;
        EXPECT_EQ(hexOf(hexBytes(read(c.image)), from, uint32_t((expected.size() + 1) / 3)), expected);
    }
}

}  // namespace

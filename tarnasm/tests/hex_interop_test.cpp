// HEX images read by other programs: srec_cat and python3-intelhex take the
// data records of tarnasm's image as the same bytes, and a program assembled
// by tarnasm gives the bytes of the same program through binutils-z80.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/text.h"

namespace tarnasm::test {
namespace {

using ByteMap = std::map<uint32_t, uint8_t>;

using Tool = testsupport::ProgramRun;

Tool runTool(const std::vector<std::string>& argv) { return testsupport::run_program(argv); }

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this function: the
// calling test goes on and fails later on the missing file.
void writeText(const std::string& path, const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(path, text, error)) << error;
}

// The image as python3-intelhex reads it.
ByteMap byIntelHex(const std::string& file) {
    Tool t = runTool({"/usr/bin/python3", "-c",
                      "import sys, intelhex\n"
                      "h = intelhex.IntelHex(sys.argv[1])\n"
                      "for a in sorted(h.addresses()): print('%X %02X' % (a, h[a]))\n",
                      file});
    // An exception in the script, such as intelhex refusing a record, ends Python with a non-zero
    // code. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(t.exit, 0) << t.output;
    ByteMap m;
    unsigned a = 0, b = 0;
    for (size_t pos = 0; pos < t.output.size();) {
        size_t end = t.output.find('\n', pos);
        // Each printed line is an address and a byte, such as "210 CD". When the last line has no
        // newline, the length computed from npos is too long and substr cuts it to the rest.
        if (std::sscanf(t.output.substr(pos, end - pos).c_str(), "%X %X", &a, &b) == 2) m[a] = uint8_t(b);
        pos = end == std::string::npos ? t.output.size() : end + 1;
    }
    return m;
}

// The image as srec_cat reads it, written back as S3 records of one byte.
ByteMap bySrecCat(const std::string& file) {
    // Four address bytes give S3 records, and the output block size of 1 puts one data byte in
    // each, so the loop below needs no inner loop over data.
    Tool t = runTool({"srec_cat", file, "-intel", "-o", "-", "-motorola", "-address-length=4", "-obs=1"});
    EXPECT_EQ(t.exit, 0) << t.output;
    ByteMap m;
    for (size_t pos = 0; pos < t.output.size();) {
        size_t end = t.output.find('\n', pos);
        std::string line = t.output.substr(pos, end - pos);
        unsigned count = 0, address = 0, byte = 0;
        // The count covers 4 address bytes, 1 data byte and the checksum, hence 6.
        // "S30600000210CD1A" stores CD at 210h; header and end records fail the prefix test.
        if (line.rfind("S3", 0) == 0 && std::sscanf(line.c_str() + 2, "%2X%8X%2X", &count, &address, &byte) == 3 &&
            count == 6) {
            m[address] = uint8_t(byte);
        }
        pos = end == std::string::npos ? t.output.size() : end + 1;
    }
    return m;
}

// Drops the zero-length start record (type 03), which other readers take
// for a malformed one, after checking its text.
std::string withoutStartRecord(const std::string& hex, const std::string& expected) {
    std::string out;
    int seen = 0;
    for (size_t pos = 0; pos < hex.size();) {
        size_t end = hex.find('\n', pos);
        // The line keeps its newline, so `expected` must end in "\r\n" and the kept records are
        // passed on byte for byte.
        std::string line = hex.substr(pos, end == std::string::npos ? std::string::npos : end + 1 - pos);
        // The type stands at index 7, after the colon, two count digits and four address digits.
        if (line.size() > 8 && line.compare(7, 2, "03") == 0) {
            EXPECT_EQ(line, expected);
            ++seen;
        } else {
            out += line;
        }
        pos = end == std::string::npos ? hex.size() : end + 1;
    }
    // A start record that is missing or repeated fails the test, even though the remaining text is
    // still returned.
    EXPECT_EQ(seen, 1);
    return out;
}

// The reserved 200h bytes and `ds 10h` put main at 210h, so its call is CD 10 02. Both long runs
// cross a 64K boundary: 1FFF8h after 8 of its 20 bytes, 0FFF0h after 16 of its 40, so the readers
// must follow the extended address records. Whole maps are compared, so a stray byte in the
// reserved space fails too.
TEST(HexInterop, SrecCatAndIntelHexReadTheDataRecordsAsTheSameBytes) {
    TempDir dir;
    dir.write("t.asm",
              " .define one\n .sect one\n .space 200h*8\n .text\n .def main\n ds 10h\nmain: call main\n"
              " .sect high\n .org 1FFF8h\n .byte 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n"
              " .sect low\n .org 0FFF0h\n .blkb 40, 0A5h\n .end main\n");
    RunResult r = run_assembler({"-q", "-a", "-o", "-pZ180", "t.asm"});
    ASSERT_EQ(r.exit, 0) << r.output;
    writeText("d.hex", withoutStartRecord(readText("t.hex"), ":00021003EB\r\n"));
    ByteMap expected = {{0x210, 0xCD}, {0x211, 0x10}, {0x212, 0x02}};
    for (uint32_t i = 0; i < 20; ++i) expected[0x1FFF8 + i] = uint8_t(i + 1);
    for (uint32_t i = 0; i < 40; ++i) expected[0xFFF0 + i] = 0xA5;
    EXPECT_EQ(byIntelHex(dir.path() + "/d.hex"), expected);
    EXPECT_EQ(bySrecCat(dir.path() + "/d.hex"), expected);
}

TEST(HexInterop, AProgramGivesTheBytesOfTheGnuAssembler) {
    const std::string fixtures = std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/fixtures/e2e/";
    TempDir dir;
    dir.write("program.asm", readText(fixtures + "program.asm"));
    RunResult r = run_assembler({"-q", "-a", "-o", "-pZ180", "program.asm"});
    ASSERT_EQ(r.exit, 0) << r.output;
    writeText("ours.hex", withoutStartRecord(readText("program.hex"), ":00000D03F0\r\n"));

    Tool as = runTool({"z80-unknown-coff-as", "-march=z180", "-o", dir.path() + "/g.o", fixtures + "program_gnu.s"});
    // Each tool reads the file the one before it wrote, so a failure stops the test here with that
    // tool's own output.
    ASSERT_EQ(as.exit, 0) << as.output;
    // The text is linked at 0 so that its addresses can be compared directly with those of the
    // absolute image.
    Tool ld = runTool({"z80-unknown-coff-ld", "-Ttext", "0", "-o", dir.path() + "/g.out", dir.path() + "/g.o"});
    ASSERT_EQ(ld.exit, 0) << ld.output;
    Tool copy = runTool({"z80-unknown-coff-objcopy", "-O", "ihex", dir.path() + "/g.out", dir.path() + "/g.hex"});
    ASSERT_EQ(copy.exit, 0) << copy.output;

    ByteMap ours = byIntelHex(dir.path() + "/ours.hex");
    // The fixed count keeps two empty maps, as from a reader that failed on both files, from
    // passing as equal.
    EXPECT_EQ(ours.size(), 51u);
    EXPECT_EQ(ours, byIntelHex(dir.path() + "/g.hex"));
    // Compared with the fresh image first, so a failure here alone points to the stored file and
    // not to the assembler.
    EXPECT_EQ(ours, byIntelHex(fixtures + "program_gnu.hex")) << "the checked-in oracle image is out of date";
}

}  // namespace
}  // namespace tarnasm::test

// Intel HEX records and symbol-file lines. Expected records are written out
// in full (checksums included) so that a fault in the writer's arithmetic
// cannot hide behind the same arithmetic in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnrt/hexrec.h"

namespace {

using tarnrt::HexRecordWriter;
using tarnrt::HexWriterOptions;

// Collects what a writer emits, one string per record with its line end. The callback holds this
// object's address, so a Capture must stay in place and outlive the writers it makes.
struct Capture {
    std::vector<std::string> lines;
    HexRecordWriter writer(HexWriterOptions options = {}) {
        return HexRecordWriter([this](std::string_view line) { lines.emplace_back(line); }, options);
    }
};

std::vector<std::string> crlf(std::vector<std::string> lines) {
    for (auto& l : lines) l += "\r\n";
    return lines;
}

// Values wrap after 255; in short runs from 0 each byte equals its index, so a record's data shows
// which part of the run it holds.
std::vector<uint8_t> counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(first + i);
    return v;
}

TEST(HexRecords, SingleRecords) {
    const uint8_t data[] = {0x01, 0x02, 0x03};
    // The last byte makes the record's sum zero modulo 256: 03+01+00+00+01+02+03 is 0x0A, and
    // 0x100 - 0x0A is 0xF6.
    EXPECT_EQ(tarnrt::hex_data_record(0x12340100, data, 3), ":03010000010203F6\r\n") << "low 16 address bits only";
    EXPECT_EQ(tarnrt::hex_extended_address(0x0001), ":020000040001F9\r\n");
    EXPECT_EQ(tarnrt::hex_start_record(0), ":00000003FD\r\n");
    EXPECT_EQ(tarnrt::hex_end_record(0), ":00000001FF\r\n");
    EXPECT_EQ(tarnrt::hex_start_record(0x51234), ":00123403B7\r\n");
}

TEST(HexRecords, ByteRunCrossingA64KBoundary) {
    Capture c;
    auto w = c.writer();
    auto data = counting(20);
    // Eight bytes fit below 0x20000 and the other twelve (0x0C) start at offset 0 under new upper
    // bits, so both 64K areas get an extended address record.
    w.bytes(0x1FFF8, data.data(), data.size());
    EXPECT_EQ(c.lines, crlf({":020000040001F9", ":08FFF8000001020304050607E5", ":020000040002F8",
                             ":0C00000008090A0B0C0D0E0F1011121352"}));
    EXPECT_EQ(w.upperBits(), 2);
}

TEST(HexRecords, ByteRunsAreCutIntoRecordsOf16) {
    Capture c;
    auto w = c.writer();
    // 33 bytes make 16 + 16 + 1, which leaves a last record of one byte, 0x20, at 0x0120.
    auto data = counting(33);
    w.bytes(0x0100, data.data(), data.size());
    ASSERT_EQ(c.lines.size(), 3u) << "no extended address record below 64K";
    EXPECT_EQ(c.lines[0].substr(0, 9), ":10010000");
    EXPECT_EQ(c.lines[1].substr(0, 9), ":10011000");
    EXPECT_EQ(c.lines[2], ":0101200020BE\r\n");
}

TEST(HexRecords, WordRunsWithoutExtendedAddresses) {
    Capture c;
    auto w = c.writer();
    auto data = counting(40);
    // Addresses and the count are in 16-bit units, low byte first in memory: 16 units fill a
    // record of 32 bytes, and the other 4 units (8 bytes) follow at 0x0110, not 0x0120.
    w.words(0x0100, data.data(), 20);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].substr(0, 17), ":2001000001000302") << "byte count 0x20, each unit high byte first";
    EXPECT_EQ(c.lines[1].substr(0, 9), ":08011000");

    c.lines.clear();
    // Only the low 16 bits, FFFF, reach the record, and the second unit stays in it although its
    // address is 0x20000.
    w.words(0x1FFFF, data.data(), 2);
    EXPECT_EQ(c.lines, crlf({":04FFFF0001000302F8"})) << "no extended record, no cut at 64K";
}

TEST(HexRecords, WordRunsWithExtendedAddresses) {
    Capture c;
    auto w = c.writer(HexWriterOptions{true});
    const uint8_t units[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05};
    w.words(0x1234, units, 3);
    EXPECT_EQ(c.lines, crlf({":061234000102030405069F"}));

    c.lines.clear();
    // The first call stayed below 64K and emitted no extended record. Here the units lie at
    // 0x1FFFF and 0x20000, so each needs its own upper bits and its own record.
    w.words(0x1FFFF, units, 2);
    EXPECT_EQ(c.lines, crlf({":020000040001F9", ":02FFFF000102FD", ":020000040002F8", ":020000000304F7"}))
        << "cut at the 64K boundary of the unit address";
}

TEST(HexRecords, LongRuns) {
    Capture c;
    auto w = c.writer();
    std::vector<uint8_t> data;
    for (uint8_t i = 0; i < 9; ++i) {
        // Each unit is four bytes, low byte first, and comes out high byte first: 44 33 22 11 is
        // written as 11223344. Only the low byte differs between units.
        for (uint8_t b : {uint8_t(0x44 + i), uint8_t(0x33), uint8_t(0x22), uint8_t(0x11)}) data.push_back(b);
    }
    // Two units, at 0xFFFE and 0xFFFF, fit before the boundary; the third opens the next 64K at
    // offset 0.
    w.longs(0xFFFE, data.data(), 3);
    EXPECT_EQ(c.lines, crlf({":08FFFE001122334411223345A6", ":020000040001F9", ":040000001122334650"}));

    c.lines.clear();
    // Relies on the upper bits of 1 that the previous call left in the same writer; a new writer
    // would emit an extended address record first. Nine units make 8 (32 bytes, 0x20) and 1 at
    // unit offset 8.
    w.longs(0x10000, data.data(), 9);
    ASSERT_EQ(c.lines.size(), 2u) << "8 units per record; the upper bits are unchanged";
    EXPECT_EQ(c.lines[0].substr(0, 9), ":20000000");
    EXPECT_EQ(c.lines[1].substr(0, 9), ":04000800");
}

TEST(HexRecords, EachWriterKeepsItsOwnUpperBits) {
    Capture first, second;
    // Both writers are alive at once and write to the same address, so upper bits shared between
    // them would leave the second capture without its extended address record.
    auto a = first.writer();
    auto b = second.writer();
    const uint8_t byte = 0xAA;
    a.bytes(0x10000, &byte, 1);
    b.bytes(0x10000, &byte, 1);
    EXPECT_EQ(first.lines, second.lines) << "the second file gets its own extended address record";
    EXPECT_EQ(second.lines.front(), ":020000040001F9\r\n");
}

TEST(SymbolFile, LineFormat) {
    // The name is padded to 8 columns and cut after 30 characters, as the last case shows; the
    // address has eight upper-case hex digits.
    EXPECT_EQ(tarnrt::sym_file_line("main", 0x210), "main     X 00000210\r\n");
    EXPECT_EQ(tarnrt::sym_file_line("exactly8", 1), "exactly8 X 00000001\r\n");
    EXPECT_EQ(tarnrt::sym_file_line("a_rather_long_name_of_more_than_thirty", 0xFFFFFFFF),
              "a_rather_long_name_of_more_tha X FFFFFFFF\r\n");
}

}  // namespace

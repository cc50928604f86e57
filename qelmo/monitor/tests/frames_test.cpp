/*
 * Checks the text side of the monitor's Modbus ASCII traffic with no port involved: requests are
 * built from numbers and compared as whole frames, and replies given as literal bytes are checked,
 * classified and decoded. Two tables drive the building and the classification, one row per case,
 * and the row's name becomes part of the test's name. The remaining tests carry a parsed reply's
 * text further, into register words, data bytes and single bits. No state passes from one test to
 * another.
 */
#include "qelmo/monitor/frames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using qelmo::ReplyOutcome;

namespace {

struct RequestCase {
    const char* name;
    int kind, slave, first, value, last;
    const char* frame;
};

class Request : public testing::TestWithParam<RequestCase> {};

TEST_P(Request, IsTheModbusAsciiText) {
    const auto& c = GetParam();
    EXPECT_EQ(qelmo::BuildMonitorFrame(c.kind, c.slave, c.first, c.value, c.last), c.frame);
}

// For registers 1 to 16 the address goes out as first - 1 = 0 and the count as last - first + 1 =
// 16 (0x10). The bytes 01, 03 and 10 add up to 0x14, and the LRC is the two's complement of that,
// 0xEC. The memory kinds 5 and 6 send the value as a further field.
INSTANTIATE_TEST_SUITE_P(
    Frames, Request,
    testing::Values(
        RequestCase{"registers_1_to_16", 4, 1, 1, 0, 16, ":010300000010EC\r\n"},
        RequestCase{"program_name", 5, 1, 1, 2, 16, ":0141000000100002AC\r\n"},
        RequestCase{"inputs_1_to_8", 0, 1, 1, 0, 8, ":010200000008F5\r\n"},
        RequestCase{"memory_value_18", 5, 1, 257, 18, 258, ":0141010000020012A9\r\n"},
        // The slave address counts in the sum as its byte value (0x0C).
        RequestCase{"slave_12", 4, 12, 1, 0, 16, ":0C0300000010E1\r\n"},
        RequestCase{"coils_1_to_20", 1, 1, 1, 0, 20, ":010100000014EA\r\n"},
        RequestCase{"temperatures_3_to_5", 2, 1, 3, 0, 5, ":010400020003F6\r\n"},
        RequestCase{"second_memory_read", 6, 1, 1, 2, 16, ":0142000000100002AB\r\n"},
        RequestCase{"unused_kind", 3, 1, 1, 0, 8, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    std::string bytes;
    ReplyOutcome outcome;
    const char* status;  // nullptr: nothing shown
    int kind;
};

class Reply : public testing::TestWithParam<ReplyCase> {};

TEST_P(Reply, IsCheckedAndClassified) {
    const auto& c = GetParam();
    auto r = qelmo::HandleMonitorReply(static_cast<int>(c.bytes.size()), c.bytes.data());
    EXPECT_EQ(r.outcome, c.outcome);
    // Presence and text are checked apart: exception_9 has a status that is there but empty, while
    // an empty input has none.
    EXPECT_EQ(r.hasStatus, c.status != nullptr);
    if (c.status) {
        EXPECT_EQ(r.status, c.status);
    }
    EXPECT_EQ(r.kind, c.kind);
}

// A good frame's bytes, LRC included, add up to 0 modulo 256: 01+02+01+25+D7 = 0x100. So a lone 00
// passes the sum and is ignored, not failed. An exception carries the function code plus 0x80,
// which makes C1 the refusal of function 41.
INSTANTIATE_TEST_SUITE_P(
    Frames, Reply,
    testing::Values(
        ReplyCase{"one_register", ":0103021234B4\r\n", ReplyOutcome::Decoded, " ", 4},
        ReplyCase{"lower_case_lrc", ":0103021234b4\r\n", ReplyOutcome::Decoded, " ", 4},
        ReplyCase{"without_line_end", ":0103021234B4", ReplyOutcome::Decoded, " ", 4},
        ReplyCase{"only_line_feed", ":0103021234B4\n", ReplyOutcome::Decoded, " ", 4},
        ReplyCase{"garbage_before_colon", std::string("\x05\xfez:0103021234B4\r\n"), ReplyOutcome::Decoded,
                  " ", 4},
        ReplyCase{"bits", ":01020125D7\r\n", ReplyOutcome::Decoded, " ", 0},
        ReplyCase{"coils", ":01010125D8\r\n", ReplyOutcome::Decoded, " ", 1},
        ReplyCase{"input_registers", ":0104021234B3\r\n", ReplyOutcome::Decoded, " ", 2},
        ReplyCase{"second_memory_read", ":014202ABCD43\r\n", ReplyOutcome::Decoded, " ", 6},
        ReplyCase{"wrong_lrc", ":0103021234B5\r\n", ReplyOutcome::CrcFailed, "CRC failed!", -1},
        ReplyCase{"not_hex_in_data", ":01030212G4B4\r\n", ReplyOutcome::CrcFailed, "CRC failed!", -1},
        ReplyCase{"odd_digit_count", ":0103021234B\r\n", ReplyOutcome::CrcFailed, "CRC failed!", -1},
        ReplyCase{"empty_frame", ":\r\n", ReplyOutcome::CrcFailed, "CRC failed!", -1},
        ReplyCase{"exception_2", ":0183027A\r\n", ReplyOutcome::Exception,
                  "Sensor ou registrador invalido ou n\xE3o declarado", -1},
        ReplyCase{"exception_8", ":01830874\r\n", ReplyOutcome::Exception,
                  "Erro de paridade da mem\xF3ria do escravo", -1},
        ReplyCase{"exception_9", ":01830973\r\n", ReplyOutcome::Exception, "", -1},
        ReplyCase{"memory_read_exception", ":01C1013D\r\n", ReplyOutcome::Exception,
                  "Funcao invalida. Implementadas de 1 a 6", -1},
        ReplyCase{"other_function", ":01050000FF00FB\r\n", ReplyOutcome::Ignored, " ", -1},
        ReplyCase{"too_short_for_a_function", ":00\r\n", ReplyOutcome::Ignored, " ", -1},
        ReplyCase{"no_colon", "garbage\r\n", ReplyOutcome::NoFrame, "CRC failed!", -1},
        ReplyCase{"nothing", "", ReplyOutcome::NoFrame, nullptr, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The length counts the colon and the line end, 1 + 12 + 2 = 15. The text drops both but keeps the
// LRC.
TEST(ReplyFields, RegisterWordDecodesHighByteFirst) {
    auto r = qelmo::ParseMonitorReply(":0103021234B4\r\n", 15);
    ASSERT_EQ(r.outcome, ReplyOutcome::Decoded);
    EXPECT_EQ(r.text, "0103021234B4");
    EXPECT_EQ(qelmo::ReplyWords(r.text), std::vector<int>{4660});
}

TEST(ReplyFields, ByteCountAboveTheDataTakesOnlyWhatIsThere) {
    // Claims four bytes, carries two.
    auto r = qelmo::ParseMonitorReply(":0103041234B2\r\n", 15);
    ASSERT_EQ(r.outcome, ReplyOutcome::Decoded);
    EXPECT_EQ(qelmo::ReplyWords(r.text), std::vector<int>{0x1234});
    // A byte count below the data bounds it.
    auto n = qelmo::ParseMonitorReply(":014110544553542E515600000000000000000099\r\n", 43);
    ASSERT_EQ(n.outcome, ReplyOutcome::Decoded);
    auto bytes = qelmo::ReplyDataBytes(n.text);
    // Asserted first because the range below needs seven bytes. The 16 are the name's seven and
    // nine zeros; the closing 99 is the LRC and stays out.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), "TEST.QV");
}

TEST(ReplyFields, BitsArePackedLowBitFirst) {
    auto r = qelmo::ParseMonitorReply(":01020125D7\r\n", 13);
    auto data = qelmo::ReplyDataBytes(r.text);
    ASSERT_EQ(data, std::vector<uint8_t>{0x25});
    std::vector<int> bits;
    // 0x25 is 00100101, so bits 0, 2 and 5 are set. Bit 8 lies past the single data byte and gives
    // -1.
    for (int k = 0; k < 9; ++k) bits.push_back(qelmo::ReplyBit(data, k));
    EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 0, -1}));
}

// The first four characters are read, so 0010EC gives 0x0010 = 16. A character that is no hex
// digit, or too few of them, gives -1.
TEST(ReplyFields, HexToIntReadsFourDigits) {
    EXPECT_EQ(qelmo::HexToInt("0010EC"), 16);
    EXPECT_EQ(qelmo::HexToInt("ffFF"), 65535);
    EXPECT_EQ(qelmo::HexToInt("01G0"), -1);
    EXPECT_EQ(qelmo::HexToInt("010"), -1);
}

}  // namespace

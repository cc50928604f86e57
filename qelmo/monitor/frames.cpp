/*
 * Builds Modbus ASCII requests and takes the replies apart, with free functions that keep no
 * state. A reply goes through HandleMonitorReply to ParseMonitorReply, which finds the colon,
 * checks the LRC, looks for an exception and then maps the function digits to a kind.
 * ReplyDataBytes and ReplyWords are meant for the text that has passed this check. Positions in it
 * count from after the colon: slave at 0, function at 2, byte count at 4, data from 6.
 */
#include "qelmo/monitor/frames.h"

#include <cstring>

#include "platform/text.h"
#include "qelmo/monitor/monitortexts.h"

namespace qelmo {

namespace {

// The digits must spell the function in hexadecimal: requests use the number, replies are matched
// by the text.
struct KindFunction {
    int kind;
    int function;
    const char* digits;  // as the reply carries it
};

constexpr KindFunction kFunctions[] = {
    {kKindDigitalInputs, 0x02, "02"}, {kKindDigitalOutputs, 0x01, "01"},
    {kKindTemperatures, 0x04, "04"},  {kKindRegisters, 0x03, "03"},
    {kKindMemory, 0x41, "41"},        {kKindMemory2, 0x42, "42"},
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The byte written by two hexadecimal digits at `at`; -1 when they are not.
int hexByte(const std::string& text, size_t at) {
    // Both characters must exist: in a text of four, position 3 is refused.
    if (at + 1 >= text.size()) return -1;
    int hi = platform::text::hexDigitValue(text[at]);
    int lo = platform::text::hexDigitValue(text[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Writes the high digit first and pads with zeros: 0x1F in 4 digits gives "001F". Higher digits
// that do not fit are dropped.
void putHex(std::string& out, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) out += kHexDigits[(value >> (4 * i)) & 0xF];
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int MonitorFunctionCode(int kind) {
    for (const auto& f : kFunctions) {
        if (f.kind == kind) return f.function;
    }
    return -1;
}

// Kind 1, slave 1, numbers 1 to 8 give start 0 and quantity 8; the bytes add up to 0x0A, the LRC
// is 0xF6 and the frame ":010100000008F6" with CR LF.
std::string BuildMonitorFrame(int kind, int slave, int first, int value, int last) {
    int function = MonitorFunctionCode(kind);
    if (function < 0) return {};
    // Callers count from 1, the frame from 0: 5 to 8 becomes start 4, quantity 4.
    unsigned start = static_cast<unsigned>(first - 1) & 0xFFFF;
    unsigned quantity = static_cast<unsigned>(last - (first - 1)) & 0xFFFF;
    unsigned addr = static_cast<unsigned>(slave) & 0xFF;
    bool memory = kind == kKindMemory || kind == kKindMemory2;
    unsigned extra = static_cast<unsigned>(value) & 0xFF;

    // The sum runs over byte values, not over the characters sent, so 16-bit fields go in as two
    // halves.
    unsigned sum = addr + static_cast<unsigned>(function) + (start >> 8) + (start & 0xFF) +
                   (quantity >> 8) + (quantity & 0xFF);
    if (memory) sum += extra;  // the high byte of the value is 0
    // The outer mask turns 0x100 into 0 when the sum's low byte is 0.
    unsigned lrc = (0x100 - (sum & 0xFF)) & 0xFF;

    std::string frame = ":";
    putHex(frame, addr, 2);
    putHex(frame, static_cast<unsigned>(function), 2);
    putHex(frame, start, 4);
    putHex(frame, quantity, 4);
    if (memory) {
        frame += "00";
        putHex(frame, extra, 2);
    }
    putHex(frame, lrc, 2);
    frame += "\r\n";
    return frame;
}

int HexToInt(std::string_view text) {
    if (text.size() < 4) return -1;
    int value = 0;
    for (size_t i = 0; i < 4; ++i) {
        int d = platform::text::hexDigitValue(text[i]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

// For "01010105F8" and CR LF the pairs before F8 add up to 8, and 0x100 - 8 is 0xF8, so the result
// is 1 and the line end is cut off.
int CheckMonitorLrc(std::string& text) {
    size_t n = text.size();
    size_t lrcAt = std::string::npos;
    size_t cut = std::string::npos;
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) {
        // Looks one pair ahead, so that the LRC itself stays out of the sum.
        if (i + 2 < n && isLineEnd(text[i + 2])) {
            lrcAt = i;
            cut = i + 2;
            break;
        }
        if (i + 2 == n) {
            lrcAt = i;
            break;
        }
        int b = hexByte(text, i);
        if (b < 0) return -1;
        sum += static_cast<unsigned>(b);
    }
    // Reached by a text under two characters, or one of odd length without a line end in its
    // place.
    if (lrcAt == std::string::npos) return -1;
    int received = hexByte(text, lrcAt);
    // The text now ends with the LRC digits, which ReplyDataBytes counts on.
    if (cut != std::string::npos) text.resize(cut);
    if (received < 0) return -1;
    return received == static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF) ? 1 : -1;
}

std::string ExceptionTextFor(char codeDigit) {
    for (const auto& e : kMonitorExceptionTexts) {
        if (e.digit == codeDigit) return e.text;
    }
    return {};
}

int MonitorExceptionText(const std::string& text, std::string& shown) {
    // The function's high bit marks an exception: 0x81 to 0x84 for the
    // standard reads, 0xC1 and 0xC2 for the memory reads.
    int high = text.size() > 2 ? platform::text::hexDigitValue(text[2]) : -1;
    if (high >= 8) {
        // In an exception reply the code follows the function directly, at 4 and 5: "018302" gives
        // '2'.
        shown = text.size() > 5 ? ExceptionTextFor(text[5]) : std::string();
        return 0;
    }
    return 1;
}

// Needs a non-null pointer and a count that is not negative; HandleMonitorReply sees to both.
MonitorReply ParseMonitorReply(const char* bytes, int count) {
    MonitorReply reply;
    const char* colon = static_cast<const char*>(std::memchr(bytes, ':', static_cast<size_t>(count)));
    if (!colon) {
        // Bytes but no frame in them (line noise): the check fails.
        reply.hasStatus = count > 0;
        if (reply.hasStatus) reply.status = kTextCrcFailed;
        return reply;
    }
    // Bytes before the first colon are dropped.
    reply.text.assign(colon + 1, static_cast<size_t>(bytes + count - (colon + 1)));

    reply.hasStatus = true;
    if (CheckMonitorLrc(reply.text) != 1) {
        reply.outcome = ReplyOutcome::CrcFailed;
        reply.status = kTextCrcFailed;
        return reply;
    }
    reply.status = " ";
    std::string shown;
    if (MonitorExceptionText(reply.text, shown) == 0) {
        reply.outcome = ReplyOutcome::Exception;
        reply.status = shown;
        return reply;
    }
    // Stays so when no function matches; the monitor then counts the reply as a bad one.
    reply.outcome = ReplyOutcome::Ignored;
    // Slave, function and the LRC at least.
    if (reply.text.size() < 6) return reply;
    for (const auto& f : kFunctions) {
        if (reply.text.compare(2, 2, f.digits) == 0) {
            reply.outcome = ReplyOutcome::Decoded;
            reply.kind = f.kind;
            break;
        }
    }
    return reply;
}

MonitorReply HandleMonitorReply(int count, const char* bytes) {
    // The empty result has no status, so the status panel keeps its text.
    if (count < 1 || !bytes) return {};
    return ParseMonitorReply(bytes, count);
}

std::vector<uint8_t> ReplyDataBytes(const std::string& text) {
    std::vector<uint8_t> data;
    int declared = hexByte(text, 4);
    if (declared < 0 || text.size() < 8) return data;
    size_t available = (text.size() - 8) / 2;  // after slave, function, count; before the LRC
    // The declared count is not relied on alone: if it says 5 and the text holds 1 byte, 1 is
    // read.
    size_t n = std::min(static_cast<size_t>(declared), available);
    for (size_t i = 0; i < n; ++i) {
        int b = hexByte(text, 6 + 2 * i);
        if (b < 0) break;
        data.push_back(static_cast<uint8_t>(b));
    }
    return data;
}

std::vector<int> ReplyWords(const std::string& text) {
    std::vector<uint8_t> data = ReplyDataBytes(text);
    std::vector<int> words;
    // Bytes 0x01 and 0x2C make 300; an odd last byte is left out.
    for (size_t i = 0; i + 1 < data.size(); i += 2) words.push_back(data[i] * 256 + data[i + 1]);
    return words;
}

// Bit 10 is bit 2 of byte 1; with a single data byte, k = 8 already gives -1.
int ReplyBit(const std::vector<uint8_t>& data, int k) {
    if (k < 0 || static_cast<size_t>(k / 8) >= data.size()) return -1;
    return (data[static_cast<size_t>(k / 8)] >> (k % 8)) & 1;
}

}  // namespace qelmo

// Monitor frames: the Modbus ASCII requests the monitor sends, the check of
// the replies (LRC, exceptions) and the fields taken out of them.
//
// Request kinds are numbered by the grid that shows their values:
//   0 digital inputs (function 02), 1 digital outputs (01), 2 temperature
//   inputs (04), 3 unused, 4 protocol registers (03), 5 controller memory and
//   the program name (0x41), 6 second memory read (0x42, never queued).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

enum MonitorKind : int {
    kKindDigitalInputs = 0,
    kKindDigitalOutputs = 1,
    kKindTemperatures = 2,
    kKindUnused = 3,
    kKindRegisters = 4,
    kKindMemory = 5,
    kKindMemory2 = 6,
};

// The function code of a kind; -1 for a kind without one.
int MonitorFunctionCode(int kind);

// The request text for a kind, first and last number (both counting from 1)
// and, for kinds 5 and 6, the value (memory selector), ended by CR LF:
// 17 characters, or 21 for kinds 5 and 6. Empty for a kind without function.
// The caller keeps the fields in range (slave and value 0 to 255, addresses
// and quantity 16 bits).
std::string BuildMonitorFrame(int kind, int slave, int first, int value, int last);

// The first four characters read as hexadecimal digits (either case); -1 when
// there are fewer or one is not a digit.
int HexToInt(std::string_view text);

// Checks the LRC of a reply text (the characters after ":"). The pair of
// digits followed by CR or LF is the received LRC and the text is cut after
// it; without CR or LF the last two characters are. 1 when right, -1 when not
// (also when a pair is not two hexadecimal digits).
int CheckMonitorLrc(std::string& text);

// The text shown for an exception reply, chosen by the second digit of the
// exception code (Windows-1252 text); empty for other digits.
std::string ExceptionTextFor(char codeDigit);

// 0 for an exception reply (function with its high bit set: 0x81 to 0x84,
// 0xC1, 0xC2), with its text in `shown`; 1 for any other reply.
int MonitorExceptionText(const std::string& text, std::string& shown);

enum class ReplyOutcome {
    NoFrame,    // nothing received, or no ":" among the bytes ("CRC failed!")
    CrcFailed,  // wrong LRC
    Exception,  // an exception reply
    Ignored,    // a function the monitor does not show, or too short to hold one
    Decoded,    // a reply to show: `kind` and `text`
};

struct MonitorReply {
    ReplyOutcome outcome = ReplyOutcome::NoFrame;
    // What status panel 1 shows: " " after a right LRC, "CRC failed!" after a
    // wrong one, the exception text after an exception reply.
    std::string status;
    bool hasStatus = false;
    int kind = -1;
    // The checked text after ":", ending with the LRC digits.
    std::string text;
};

// Checks and takes apart one reply of `count` received bytes.
MonitorReply ParseMonitorReply(const char* bytes, int count);
// ParseMonitorReply when there is at least one byte; NoFrame otherwise.
MonitorReply HandleMonitorReply(int count, const char* bytes);

// The data bytes of a checked reply text: the byte count from characters 4
// and 5, the bytes from character 6, never more than the text holds before
// its LRC.
std::vector<uint8_t> ReplyDataBytes(const std::string& text);
// The 16-bit words of a register reply (high byte first).
std::vector<int> ReplyWords(const std::string& text);
// Bit k of a bit reply: bit k mod 8 of data byte k div 8. -1 when the reply
// holds no such bit.
int ReplyBit(const std::vector<uint8_t>& data, int k);

}  // namespace qelmo

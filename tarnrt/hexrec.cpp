/*
 * Turns memory contents into checksummed hexadecimal text records, hands them to a sink, and
 * formats symbol file lines. bytes, words and longs share run(), differing in unit width, units
 * per record and the use of extended addresses. The writer keeps the last upper address half in
 * upper_ and emits an extended address record only when it changes, so the records depend on the
 * order of calls.
 */
#include "tarnrt/hexrec.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tarnrt {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Writes a byte as two hexadecimal digits at `p`, adding it to the checksum.
char* putByte(char* p, uint8_t b, uint8_t& sum) {
    p[0] = kDigits[b >> 4];
    p[1] = kDigits[b & 0xF];
    sum = uint8_t(sum + b);
    return p + 2;
}

// ":", count, address, type, the data already in wire order, checksum, CR LF.
std::string record(uint8_t type, uint16_t address, const uint8_t* data, size_t count) {
    // Five bytes surround the data: count, two of address, type and checksum. With 16 data bytes
    // the record is 1 + 42 + 2 = 45 characters.
    std::string out(1 + 2 * (count + 5) + 2, '\0');
    char* p = out.data();
    *p++ = ':';
    uint8_t sum = 0;
    p = putByte(p, uint8_t(count), sum);
    p = putByte(p, uint8_t(address >> 8), sum);
    p = putByte(p, uint8_t(address), sum);
    p = putByte(p, type, sum);
    for (size_t i = 0; i < count; ++i) p = putByte(p, data[i], sum);
    // Makes all the bytes add up to 0 modulo 256. An end record for entry 0 sums to 1, so its
    // checksum is FF.
    uint8_t check = uint8_t(0x100 - sum);
    p = putByte(p, check, sum);
    p[0] = '\r';
    p[1] = '\n';
    return out;
}

}  // namespace

std::string hex_data_record(uint32_t address, const uint8_t* bytes, size_t count) {
    // The count field is one byte, so a caller must split data longer than 255 bytes.
    return record(0x00, uint16_t(address), bytes, std::min<size_t>(count, 255));
}

std::string hex_extended_address(uint16_t upper) {
    const uint8_t data[2] = {uint8_t(upper >> 8), uint8_t(upper)};
    return record(0x04, 0, data, 2);
}

std::string hex_start_record(uint32_t entry) { return record(0x03, uint16_t(entry), nullptr, 0); }
std::string hex_end_record(uint32_t entry) { return record(0x01, uint16_t(entry), nullptr, 0); }

HexRecordWriter::HexRecordWriter(Sink sink, HexWriterOptions options) : sink_(std::move(sink)), options_(options) {}

void HexRecordWriter::run(uint32_t address, const uint8_t* data, size_t units, size_t width, size_t perRecord,
                          bool extended) {
    uint8_t wire[16 * 4];
    uint64_t at = address;
    while (units > 0) {
        size_t n = std::min(units, perRecord);
        if (extended) {
            // A record ends at the 64K boundary; the rest starts the next one.
            uint64_t room = 0x10000 - (at & 0xFFFF);
            // With 16 units at 0x1FFF8, room is 8: eight go out at FFF8, then the upper half
            // becomes 2 and the rest start at 0000.
            if (n > room) n = size_t(room);
            uint16_t upper = uint16_t(at >> 16);
            if (upper != upper_) {
                sink_(hex_extended_address(upper));
                upper_ = upper;
            }
        }
        // Units are stored low byte first and written most significant first.
        for (size_t u = 0; u < n; ++u) {
            for (size_t b = 0; b < width; ++b) wire[u * width + b] = data[u * width + (width - 1 - b)];
        }
        sink_(record(0x00, uint16_t(at), wire, n * width));
        data += n * width;
        units -= n;
        // Addresses count units while data advances in bytes.
        at += n;
    }
}

void HexRecordWriter::bytes(uint32_t address, const uint8_t* data, size_t count) {
    run(address, data, count, 1, 16, true);
}

void HexRecordWriter::words(uint32_t unitAddress, const uint8_t* data, size_t count) {
    run(unitAddress, data, count, 2, 16, options_.wordExtendedAddresses);
}

void HexRecordWriter::longs(uint32_t unitAddress, const uint8_t* data, size_t count) {
    run(unitAddress, data, count, 4, 8, true);
}

void HexRecordWriter::start(uint32_t entry) { sink_(hex_start_record(entry)); }
void HexRecordWriter::end(uint32_t entry) { sink_(hex_end_record(entry)); }

std::string sym_file_line(std::string_view name, uint32_t value) {
    // Cuts the name to 30 characters and pads it to at least 8, so short names line up their
    // values.
    std::string out(name.substr(0, 30));
    if (out.size() < 8) out.resize(8, ' ');
    char tail[16];
    std::snprintf(tail, sizeof tail, " X %08lX", static_cast<unsigned long>(value));
    out += tail;
    out += "\r\n";
    return out;
}

}  // namespace tarnrt

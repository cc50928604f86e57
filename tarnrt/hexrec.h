// Intel HEX records and symbol-file lines, shared by tarnasm (-a) and
// tarnlink (-a, -A). Records are text lines in upper-case hexadecimal, each
// ending in its checksum and CR LF; the checksum is the two's complement of
// the sum of every byte before it.
//
// One HexRecordWriter writes the records of one file: it splits a run of
// units into data records, and writes an extended linear address record
// before a record whose upper 16 address bits differ from the last ones
// written to that file (the remembered value starts at 0). Keeping that value
// per file matters for the processors with two HEX files: sharing it would
// drop the extended address record from the second file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarnrt {

// ":LLAAAA00<data>CC": a data record of `count` bytes (at most 255) with
// the low 16 bits of `address` in its address field.
std::string hex_data_record(uint32_t address, const uint8_t* bytes, size_t count);
// ":02000004UUUUCC": the upper 16 bits of the addresses that follow.
std::string hex_extended_address(uint16_t upper);
// ":00AAAA03CC" and ":00AAAA01CC": no data; `entry` (low 16 bits) in the
// address field.
std::string hex_start_record(uint32_t entry);
std::string hex_end_record(uint32_t entry);

struct HexWriterOptions {
    // Runs of 16-bit units also get extended linear address records and end
    // a record at each 64K boundary of the unit address. Without it a 16-bit
    // run is only cut into records of 16 units.
    bool wordExtendedAddresses = false;
};

class HexRecordWriter {
public:
    // `sink` receives every record line (CR LF included), in order.
    using Sink = std::function<void(std::string_view line)>;
    explicit HexRecordWriter(Sink sink, HexWriterOptions options = {});

    // A run of bytes at a byte address: records of up to 16 bytes, never
    // crossing a 64K boundary.
    void bytes(uint32_t address, const uint8_t* data, size_t count);
    // A run of 16-bit units at a unit address, each unit stored low byte
    // first in `data` and written high byte first: records of up to 16
    // units, the count field holding the byte count.
    void words(uint32_t unitAddress, const uint8_t* data, size_t count);
    // A run of 32-bit units (stored low byte first, written most significant
    // byte first): records of up to 8 units, never crossing a 64K boundary
    // of the unit address.
    void longs(uint32_t unitAddress, const uint8_t* data, size_t count);
    void start(uint32_t entry);
    void end(uint32_t entry);

    // The upper 16 address bits last written (0 before any).
    uint16_t upperBits() const { return upper_; }

private:
    // Writes `units` units of `width` bytes at `address`, with extended
    // records and 64K cuts when `extended`, `perRecord` units per record.
    void run(uint32_t address, const uint8_t* data, size_t units, size_t width, size_t perRecord, bool extended);
    Sink sink_;
    HexWriterOptions options_;
    uint16_t upper_ = 0;
};

// One line of a symbol file: the name padded to 8 characters and cut at 30
// ("%-8.30s"), " X ", the value as "%08lX", and CR LF.
std::string sym_file_line(std::string_view name, uint32_t value);

}  // namespace tarnrt

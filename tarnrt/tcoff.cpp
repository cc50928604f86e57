/*
 * Turns TCOFF records between their bytes in a file and plain structs, with a reader and a writer
 * that use the same offsets. Multi-byte integers are put together and taken apart byte by byte, so
 * p needs no alignment, but it must point at a whole record, as no length is passed. Name fields
 * travel as raw bytes; tcoff_name_is_long tells whether tcoff_inline_name or tcoff_name_offset
 * applies to them.
 */
#include "tarnrt/tcoff.h"

#include <cstring>

namespace tarnrt {

TcoffFileHeader tcoff_read_file_header(const uint8_t* p) {
    TcoffFileHeader h;
    h.magic = tcoff_get_u16(p);
    h.sectionCount = tcoff_get_u16(p + 2);
    h.timeStamp = tcoff_get_u32(p + 4);
    h.symbolTableOffset = tcoff_get_u32(p + 8);
    h.symbolCount = tcoff_get_u32(p + 12);
    h.optionalHeaderSize = tcoff_get_u16(p + 16);
    h.flags = tcoff_get_u16(p + 18);
    return h;
}

void tcoff_write_file_header(const TcoffFileHeader& h, uint8_t* p) {
    tcoff_put_u16(p, h.magic);
    tcoff_put_u16(p + 2, h.sectionCount);
    tcoff_put_u32(p + 4, h.timeStamp);
    tcoff_put_u32(p + 8, h.symbolTableOffset);
    tcoff_put_u32(p + 12, h.symbolCount);
    tcoff_put_u16(p + 16, h.optionalHeaderSize);
    tcoff_put_u16(p + 18, h.flags);
}

TcoffOptionalHeader tcoff_read_optional_header(const uint8_t* p) {
    TcoffOptionalHeader h;
    h.entryPoint = tcoff_get_u32(p + 16);
    return h;
}

void tcoff_write_optional_header(const TcoffOptionalHeader& h, uint8_t* p) {
    // Bytes other than the entry point are not kept by the reader, so a header read and written
    // again has them zeroed.
    std::memset(p, 0, kTcoffOptionalHeaderSize);
    tcoff_put_u32(p + 16, h.entryPoint);
}

TcoffSectionHeader tcoff_read_section_header(const uint8_t* p) {
    TcoffSectionHeader h;
    // The field may hold a zero word and a string offset, so all 8 bytes are copied; a string copy
    // would stop at the first zero.
    std::memcpy(h.name, p, 8);
    h.dataOffset = tcoff_get_u32(p + 8);
    h.address = tcoff_get_u32(p + 12);
    h.size = tcoff_get_u32(p + 16);
    h.rawDataPointer = tcoff_get_u32(p + 20);
    h.relocPointer = tcoff_get_u32(p + 24);
    h.linenoPointer = tcoff_get_u32(p + 28);
    h.relocCount = tcoff_get_u16(p + 32);
    h.linenoCount = tcoff_get_u16(p + 34);
    h.flags = tcoff_get_u32(p + 36);
    return h;
}

void tcoff_write_section_header(const TcoffSectionHeader& h, uint8_t* p) {
    std::memcpy(p, h.name, 8);
    tcoff_put_u32(p + 8, h.dataOffset);
    tcoff_put_u32(p + 12, h.address);
    tcoff_put_u32(p + 16, h.size);
    tcoff_put_u32(p + 20, h.rawDataPointer);
    tcoff_put_u32(p + 24, h.relocPointer);
    tcoff_put_u32(p + 28, h.linenoPointer);
    tcoff_put_u16(p + 32, h.relocCount);
    tcoff_put_u16(p + 34, h.linenoCount);
    tcoff_put_u32(p + 36, h.flags);
}

TcoffReloc tcoff_read_reloc(const uint8_t* p) {
    TcoffReloc r;
    r.address = tcoff_get_u32(p);
    r.symbolIndex = tcoff_get_u32(p + 4);
    r.op = p[8];
    // The width less one fits in five bits: a 32-bit field is stored as 31 (0x1F). The upper three
    // bits are dropped here and written as zero.
    r.widthMinus1 = uint8_t(p[9] & 0x1F);
    return r;
}

void tcoff_write_reloc(const TcoffReloc& r, uint8_t* p) {
    tcoff_put_u32(p, r.address);
    tcoff_put_u32(p + 4, r.symbolIndex);
    p[8] = r.op;
    p[9] = uint8_t(r.widthMinus1 & 0x1F);
}

TcoffLineno tcoff_read_lineno(const uint8_t* p) {
    TcoffLineno l;
    l.addressOrIndex = tcoff_get_u32(p);
    l.line = tcoff_get_u16(p + 4);
    return l;
}

void tcoff_write_lineno(const TcoffLineno& l, uint8_t* p) {
    tcoff_put_u32(p, l.addressOrIndex);
    tcoff_put_u16(p + 4, l.line);
}

TcoffSymbol tcoff_read_symbol(const uint8_t* p) {
    TcoffSymbol s;
    std::memcpy(s.name, p, 8);
    s.value = tcoff_get_u32(p + 8);
    // The signed cast brings 0xFFFF back as -1 (TCOFF_N_ABS) and 0xFFFE as -2 (TCOFF_N_DEBUG).
    s.section = int16_t(tcoff_get_u16(p + 12));
    s.type = tcoff_get_u16(p + 14);
    s.storageClass = p[16];
    s.auxCount = p[17];
    return s;
}

void tcoff_write_symbol(const TcoffSymbol& s, uint8_t* p) {
    std::memcpy(p, s.name, 8);
    tcoff_put_u32(p + 8, s.value);
    tcoff_put_u16(p + 12, uint16_t(s.section));
    tcoff_put_u16(p + 14, s.type);
    p[16] = s.storageClass;
    p[17] = s.auxCount;
}

// The view points into field and is valid only as long as that buffer. A name of 8 characters has
// no zero after it, hence the bound besides the byte test.
std::string_view tcoff_inline_name(const uint8_t* field) {
    size_t n = 0;
    while (n < 8 && field[n] >= 32 && field[n] < 127) ++n;
    return std::string_view(reinterpret_cast<const char*>(field), n);
}

void tcoff_set_inline_name(uint8_t* field, std::string_view name) {
    // Clearing first pads short names; characters past the eighth are dropped, so a longer name
    // needs tcoff_set_long_name.
    std::memset(field, 0, 8);
    std::memcpy(field, name.data(), name.size() < 8 ? name.size() : 8);
}

void tcoff_set_long_name(uint8_t* field, uint32_t stringOffset) {
    // The zero word is what marks the name as long: offset 4 is stored as 00 00 00 00 04 00 00 00.
    tcoff_put_u32(field, 0);
    tcoff_put_u32(field + 4, stringOffset);
}

TcoffSectionAux tcoff_read_section_aux(const uint8_t* p) {
    TcoffSectionAux a;
    a.size = tcoff_get_u32(p);
    a.relocCount = tcoff_get_u16(p + 4);
    a.linenoCount = tcoff_get_u16(p + 6);
    a.padCount = tcoff_get_u16(p + 8);
    a.firstPad = tcoff_get_u32(p + 10);
    return a;
}

void tcoff_write_section_aux(const TcoffSectionAux& a, uint8_t* p) {
    // The fields end at byte 14 of 18, so clearing keeps old buffer contents out of the last four.
    std::memset(p, 0, kTcoffAuxSize);
    tcoff_put_u32(p, a.size);
    tcoff_put_u16(p + 4, a.relocCount);
    tcoff_put_u16(p + 6, a.linenoCount);
    tcoff_put_u16(p + 8, a.padCount);
    tcoff_put_u32(p + 10, a.firstPad);
}

}  // namespace tarnrt

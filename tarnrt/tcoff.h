// The TCOFF object module layout shared by tarnasm (which writes objects) and
// tarnlink (which reads objects and library members and writes linked
// objects): record sizes, magic numbers, flags, storage classes, relocation
// operations, and the encoders and decoders of every record. All records are
// little-endian, whatever the processor.
//
// A file holds, in this order: the file header, the optional header (only in
// linked files), one section header per section, the raw data of the
// sections, their relocation entries, their line-number entries, the symbol
// table (each symbol followed by its auxiliary entries) and the string table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnrt {

// ---- record sizes -------------------------------------------------------
constexpr size_t kTcoffFileHeaderSize = 20;
constexpr size_t kTcoffOptionalHeaderSize = 28;  // linked objects only
constexpr size_t kTcoffSectionHeaderSize = 40;
constexpr size_t kTcoffRelocSize = 10;
constexpr size_t kTcoffLinenoSize = 6;
constexpr size_t kTcoffSymbolSize = 18;
constexpr size_t kTcoffAuxSize = 18;
// The string table starts with its total length (this word included), so
// the first name lies at offset 4 and an empty table holds just 4.
constexpr uint32_t kTcoffStringTableHeader = 4;

// ---- magic numbers ------------------------------------------------------
enum TcoffMagic : uint16_t {
    TCOFF_MAGIC_Z8 = 0x8000,
    TCOFF_MAGIC_Z8DSP = 0x8001,
    TCOFF_MAGIC_Z8_Z89C00 = 0x808C,
    TCOFF_MAGIC_Z180 = 0x8180,
    TCOFF_MAGIC_Z188 = 0x8188,
    TCOFF_MAGIC_Z380 = 0x8380,
    TCOFF_MAGIC_Z89462 = 0x8462,
    TCOFF_MAGIC_Z89C00 = 0x8C00,
    TCOFF_MAGIC_Z89C25 = 0x8C25,
    TCOFF_MAGIC_Z89C50 = 0x8C50,
    TCOFF_MAGIC_ZCEP = 0x8CE0,
    TCOFF_MAGIC_Z8PLUS = 0x8E00,
};

// What each magic number means to the linker: tarnrt/objectkinds.h.

// ---- file header flags --------------------------------------------------
constexpr uint16_t TCOFF_F_LITTLE = 0x80;

// ---- section header flags -----------------------------------------------
constexpr uint32_t TCOFF_S_NOLOAD = 0x02;       // linked objects: noload, or has copies
constexpr uint32_t TCOFF_S_FRAME = 0x04;        // static frame section (.frame)
constexpr uint32_t TCOFF_S_COPY = 0x10;         // linked objects: a copy section
constexpr uint32_t TCOFF_S_SPACE_MASK = 0xFF00; // space code in bits 8-15
constexpr uint32_t TCOFF_S_ABSOLUTE = 0x10000;
constexpr uint32_t TCOFF_S_ALIGNED = 0x20000;   // alignment exponent in bits 24-31

inline uint8_t tcoff_space_code(uint32_t flags) { return uint8_t((flags & TCOFF_S_SPACE_MASK) >> 8); }
inline uint32_t tcoff_space_flags(uint8_t code) { return uint32_t(code) << 8; }
inline unsigned tcoff_align_exponent(uint32_t flags) { return unsigned(flags >> 24); }

// Space codes carried in the section flags: six real spaces, "assigned by
// the link command file", and the pseudo sections.
enum TcoffSpaceCode : uint8_t {
    TCOFF_SPACE_NONE = 0,
    TCOFF_SPACE_1 = 1,
    TCOFF_SPACE_2 = 2,
    TCOFF_SPACE_4 = 4,
    TCOFF_SPACE_8 = 8,
    TCOFF_SPACE_16 = 16,
    TCOFF_SPACE_32 = 32,
    TCOFF_SPACE_ASSIGNED = 64,
    TCOFF_SPACE_PSEUDO = 128,
};
inline bool tcoff_is_real_space(uint8_t code) {
    return code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
}

// The pseudo sections (space code 128, unit width 2).
constexpr const char* kTcoffPadSection = "$Pad";      // (start, length) of every data run
constexpr const char* kTcoffEntrySection = "$Entry";  // the entry address, one 16-bit unit
constexpr const char* kTcoffXrefSection = "$XRef";    // (caller frame, callee) symbol indices

// ---- symbols ------------------------------------------------------------
// Section numbers of a symbol besides 1 and up.
constexpr int16_t TCOFF_N_UNDEF = 0;
constexpr int16_t TCOFF_N_ABS = -1;
constexpr int16_t TCOFF_N_DEBUG = -2;

enum TcoffStorageClass : uint8_t {
    TCOFF_C_AUTO = 1,
    TCOFF_C_EXT = 2,
    TCOFF_C_STAT = 3,
    TCOFF_C_REG = 4,
    TCOFF_C_MOS = 8,       // structure member
    TCOFF_C_ARG = 9,
    TCOFF_C_STRTAG = 10,
    TCOFF_C_MOU = 11,      // union member
    TCOFF_C_UNTAG = 12,
    TCOFF_C_TPDEF = 13,
    TCOFF_C_ENTAG = 15,
    TCOFF_C_MOE = 16,      // enumeration member
    TCOFF_C_FIELD = 18,
    TCOFF_C_BLOCK = 100,   // ".bb", ".eb"
    TCOFF_C_FCN = 101,     // ".bf", ".ef"
    TCOFF_C_EOS = 102,
    TCOFF_C_FILE = 103,
};

// Derived type of a symbol's type word (bits 4-5): 2 is a function.
inline unsigned tcoff_derived_type(uint16_t type) { return (type >> 4) & 3u; }
constexpr unsigned TCOFF_DT_FCN = 2;

// ---- relocation operations ----------------------------------------------
enum TcoffRelocOp : uint8_t {
    TCOFF_R_ADD = 0,          // F + A, no check
    TCOFF_R_SUB = 1,          // F - A, no check
    TCOFF_R_ADD_RANGE = 2,    // F + A, unsigned range checked for 9-24 bit fields
    TCOFF_R_RELATIVE = 3,     // F + A - S, signed range checked
    TCOFF_R_PAGE = 4,         // page field in the second byte of a 9-16 bit field
    TCOFF_R_ADDEND = 5,       // carries an addend for the operation 6 entry after it
    TCOFF_R_HIGH = 6,         // high part
    TCOFF_R_LOW = 7,          // low part
    TCOFF_R_EVEN = 8,         // F + A, must be even
    TCOFF_R_NIBBLE_PAGE = 9,  // upper nibble, paged
    TCOFF_R_NIBBLE = 10,      // upper nibble + A
    TCOFF_R_NIBBLE_EVEN = 11, // upper nibble + A, must be even
};
constexpr uint8_t kTcoffRelocOpCount = 12;

// ---- byte access --------------------------------------------------------
inline uint16_t tcoff_get_u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t tcoff_get_u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void tcoff_put_u16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void tcoff_put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// ---- records ------------------------------------------------------------
struct TcoffFileHeader {
    uint16_t magic = 0;
    uint16_t sectionCount = 0;
    uint32_t timeStamp = 0;        // seconds since 1970-01-01 00:00 UTC
    uint32_t symbolTableOffset = 0;
    uint32_t symbolCount = 0;      // auxiliary entries included
    uint16_t optionalHeaderSize = 0;
    uint16_t flags = 0;            // TCOFF_F_LITTLE or 0
};

// Linked objects only: the entry point at offset 16, all else zero.
struct TcoffOptionalHeader {
    uint32_t entryPoint = 0;
};

struct TcoffSectionHeader {
    uint8_t name[8] = {};          // inline name, or u32 0 and the u32 string offset
    uint32_t dataOffset = 0;       // units of the sections with data before this one
    uint32_t address = 0;
    uint32_t size = 0;             // bytes of stored data
    uint32_t rawDataPointer = 0;   // file offset, 0 when size is 0
    uint32_t relocPointer = 0;     // file offset, 0 when none
    uint32_t linenoPointer = 0;    // file offset, 0 when none
    uint16_t relocCount = 0;
    uint16_t linenoCount = 0;
    uint32_t flags = 0;            // TCOFF_S_* with the space code and alignment
};

struct TcoffReloc {
    uint32_t address = 0;          // in address units
    uint32_t symbolIndex = 0;      // for TCOFF_R_ADDEND the addend itself
    uint8_t op = 0;                // TcoffRelocOp
    uint8_t widthMinus1 = 0;       // bits 0-4
};
inline unsigned tcoff_reloc_width(const TcoffReloc& r) { return unsigned(r.widthMinus1 & 0x1F) + 1; }

struct TcoffLineno {
    uint32_t addressOrIndex = 0;   // with line 0: the function's symbol index
    uint16_t line = 0;
};

struct TcoffSymbol {
    uint8_t name[8] = {};          // inline name, or u32 0 and the u32 string offset
    uint32_t value = 0;
    int16_t section = 0;
    uint16_t type = 0;
    uint8_t storageClass = 0;
    uint8_t auxCount = 0;
};

// Decoders read exactly the record's size from `p`; encoders write it.
TcoffFileHeader tcoff_read_file_header(const uint8_t* p);
void tcoff_write_file_header(const TcoffFileHeader& h, uint8_t* p);
TcoffOptionalHeader tcoff_read_optional_header(const uint8_t* p);
void tcoff_write_optional_header(const TcoffOptionalHeader& h, uint8_t* p);
TcoffSectionHeader tcoff_read_section_header(const uint8_t* p);
void tcoff_write_section_header(const TcoffSectionHeader& h, uint8_t* p);
TcoffReloc tcoff_read_reloc(const uint8_t* p);
void tcoff_write_reloc(const TcoffReloc& r, uint8_t* p);
TcoffLineno tcoff_read_lineno(const uint8_t* p);
void tcoff_write_lineno(const TcoffLineno& l, uint8_t* p);
TcoffSymbol tcoff_read_symbol(const uint8_t* p);
void tcoff_write_symbol(const TcoffSymbol& s, uint8_t* p);

// ---- names --------------------------------------------------------------
// A name field of 8 bytes is long when its first four bytes are zero; the
// string-table offset (counted from the table's start) is then at byte 4.
inline bool tcoff_name_is_long(const uint8_t* field) {
    return field[0] == 0 && field[1] == 0 && field[2] == 0 && field[3] == 0;
}
inline uint32_t tcoff_name_offset(const uint8_t* field) { return tcoff_get_u32(field + 4); }
// An inline name: the bytes up to the first one below 32 or of 127 and above,
// at most 8.
std::string_view tcoff_inline_name(const uint8_t* field);
// Stores a name of at most 8 characters inline (zero-padded), or a long
// name's string-table offset.
void tcoff_set_inline_name(uint8_t* field, std::string_view name);
void tcoff_set_long_name(uint8_t* field, uint32_t stringOffset);

// ---- auxiliary entries --------------------------------------------------
// A section symbol's auxiliary entry.
struct TcoffSectionAux {
    uint32_t size = 0;             // in units
    uint16_t relocCount = 0;
    uint16_t linenoCount = 0;
    uint16_t padCount = 0;         // its "$Pad" pairs
    uint32_t firstPad = 0;         // index of its first pair among all pairs
};
TcoffSectionAux tcoff_read_section_aux(const uint8_t* p);
void tcoff_write_section_aux(const TcoffSectionAux& a, uint8_t* p);

// The ".file" auxiliary entry: bytes 0-13 hold a name of at most 14
// characters; a longer name has u32 0 at 0 and its string offset at 4.
constexpr size_t kTcoffFileAuxNameMax = 14;
inline bool tcoff_file_aux_is_long(const uint8_t* aux) { return tcoff_name_is_long(aux); }
inline uint32_t tcoff_file_aux_offset(const uint8_t* aux) { return tcoff_get_u32(aux + 4); }

// One "$Pad" pair and one "$XRef" pair, 8 bytes each.
constexpr size_t kTcoffPairSize = 8;

}  // namespace tarnrt

// The shared object-module layout: every record's encoder and decoder
// against bytes written out from the format tables, and the rows of the
// object kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "fixture.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/tcoff.h"

namespace tarnlink::test {
namespace {

using namespace tarnrt;

// Takes an explicit length, so zero bytes inside a record stay in the string and count in
// comparisons.
std::string raw(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(LinkTcoffLayout, FileHeader) {
    std::string expected = u16(0x8180) + u16(3) + u32(0x12345678) + u32(0x200) + u32(17) + u16(0) + u16(0x80);
    TcoffFileHeader h = tcoff_read_file_header(bytesOf(expected));
    EXPECT_EQ(h.magic, 0x8180);
    EXPECT_EQ(h.sectionCount, 3);
    EXPECT_EQ(h.timeStamp, 0x12345678u);
    EXPECT_EQ(h.symbolTableOffset, 0x200u);
    EXPECT_EQ(h.symbolCount, 17u);
    EXPECT_EQ(h.optionalHeaderSize, 0);
    EXPECT_EQ(h.flags, TCOFF_F_LITTLE);
    uint8_t out[kTcoffFileHeaderSize];
    tcoff_write_file_header(h, out);
    // String equality compares lengths too, so this also ties kTcoffFileHeaderSize to the field
    // widths: 2+2+4+4+4+2+2 = 20 bytes.
    EXPECT_EQ(raw(out, sizeof out), expected);
}

TEST(LinkTcoffLayout, OptionalHeaderHoldsTheEntryPointAt16) {
    uint8_t out[kTcoffOptionalHeaderSize];
    // The nonzero fill gives the expected zeros their force: a byte the writer skipped would stay
    // 0xAA and fail the comparison.
    std::memset(out, 0xAA, sizeof out);
    tcoff_write_optional_header(TcoffOptionalHeader{0xBEEF}, out);
    EXPECT_EQ(raw(out, sizeof out), std::string(16, '\0') + u32(0xBEEF) + std::string(8, '\0'));
    EXPECT_EQ(tcoff_read_optional_header(out).entryPoint, 0xBEEFu);
}

TEST(LinkTcoffLayout, SectionHeader) {
    // The explicit length 8 keeps the padding zeros, where a plain C-string constructor would
    // stop. The file pointers fit together: 12 bytes of data at 0x64 end at 0x70, and one 10-byte
    // relocation there ends at 0x7A, where the line numbers begin.
    std::string expected = std::string("cseg\0\0\0\0", 8) + u32(4) + u32(0x8000) + u32(12) + u32(0x64) + u32(0x70) +
                           u32(0x7A) + u16(1) + u16(2) + u32(0x20000 | (3u << 24) | (8u << 8) | 0x10000);
    TcoffSectionHeader h = tcoff_read_section_header(bytesOf(expected));
    EXPECT_EQ(tcoff_inline_name(h.name), "cseg");
    EXPECT_EQ(h.dataOffset, 4u);
    EXPECT_EQ(h.address, 0x8000u);
    EXPECT_EQ(h.size, 12u);
    EXPECT_EQ(h.rawDataPointer, 0x64u);
    EXPECT_EQ(h.relocPointer, 0x70u);
    EXPECT_EQ(h.linenoPointer, 0x7Au);
    EXPECT_EQ(h.relocCount, 1);
    EXPECT_EQ(h.linenoCount, 2);
    // The flags word is 0x03030800: space code 8 sits from bit 8 up, alignment exponent 3 from bit
    // 24 up.
    EXPECT_EQ(tcoff_space_code(h.flags), 8);
    EXPECT_EQ(tcoff_align_exponent(h.flags), 3u);
    EXPECT_TRUE(h.flags & TCOFF_S_ABSOLUTE);
    uint8_t out[kTcoffSectionHeaderSize];
    tcoff_write_section_header(h, out);
    EXPECT_EQ(raw(out, sizeof out), expected);
}

TEST(LinkTcoffLayout, RelocationLinenoAndSymbol) {
    std::string reloc = u32(0x1234) + u32(7) + std::string("\x03\x0F", 2);
    TcoffReloc r = tcoff_read_reloc(bytesOf(reloc));
    EXPECT_EQ(r.address, 0x1234u);
    EXPECT_EQ(r.symbolIndex, 7u);
    EXPECT_EQ(r.op, TCOFF_R_RELATIVE);
    EXPECT_EQ(tcoff_reloc_width(r), 16u);
    // One buffer serves all three records because a symbol, at 18 bytes, is the longest; the
    // comparisons therefore pass each record's own size, not sizeof out.
    uint8_t out[kTcoffSymbolSize];
    tcoff_write_reloc(r, out);
    EXPECT_EQ(raw(out, kTcoffRelocSize), reloc);

    std::string line = u32(0x40) + u16(12);
    TcoffLineno l = tcoff_read_lineno(bytesOf(line));
    EXPECT_EQ(l.addressOrIndex, 0x40u);
    EXPECT_EQ(l.line, 12);
    tcoff_write_lineno(l, out);
    EXPECT_EQ(raw(out, kTcoffLinenoSize), line);

    // Four zero bytes where an inline name would begin mark a long name, and the next word, 4, is
    // its offset.
    std::string symbol = u32(0) + u32(4) + u32(0x10) + u16(0xFFFF) + u16(0x20) + std::string("\x02\x01", 2);
    TcoffSymbol s = tcoff_read_symbol(bytesOf(symbol));
    EXPECT_TRUE(tcoff_name_is_long(s.name));
    EXPECT_EQ(tcoff_name_offset(s.name), 4u);
    EXPECT_EQ(s.value, 0x10u);
    EXPECT_EQ(s.section, TCOFF_N_ABS);
    EXPECT_EQ(tcoff_derived_type(s.type), TCOFF_DT_FCN);
    EXPECT_EQ(s.storageClass, TCOFF_C_EXT);
    EXPECT_EQ(s.auxCount, 1);
    tcoff_write_symbol(s, out);
    EXPECT_EQ(raw(out, kTcoffSymbolSize), symbol);
}

TEST(LinkTcoffLayout, NamesAndSectionAuxiliaryEntry) {
    uint8_t field[8];
    tcoff_set_inline_name(field, "$Entry");
    EXPECT_EQ(raw(field, 8), std::string("$Entry\0\0", 8));
    EXPECT_FALSE(tcoff_name_is_long(field));
    tcoff_set_long_name(field, 0x22);
    EXPECT_EQ(raw(field, 8), u32(0) + u32(0x22));
    // 0x7F ends a name just as a zero would, so the c after it is dropped.
    const uint8_t stops[8] = {'a', 'b', 0x7F, 'c', 0, 0, 0, 0};
    EXPECT_EQ(tcoff_inline_name(stops), "ab");
    // Eight characters leave no room for a terminator, so the reader must stop at the field's end.
    const uint8_t full[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    EXPECT_EQ(tcoff_inline_name(full), "abcdefgh");

    std::string aux = auxSection(0x100, 2, 3, 4, 5);
    TcoffSectionAux a = tcoff_read_section_aux(bytesOf(aux));
    EXPECT_EQ(a.size, 0x100u);
    EXPECT_EQ(a.relocCount, 2);
    EXPECT_EQ(a.linenoCount, 3);
    EXPECT_EQ(a.padCount, 4);
    EXPECT_EQ(a.firstPad, 5u);
    uint8_t out[kTcoffAuxSize];
    tcoff_write_section_aux(a, out);
    EXPECT_EQ(raw(out, sizeof out), aux);
}

// Each row of the object kinds is found by its own magic number alone, lays
// out every real space, and names with each space name the space its code
// makes.
TEST(LinkObjectKinds, EachRowIsWholeAndFoundByItsMagic) {
    size_t defaults = 0;
    for (size_t i = 0; i < kObjectKindCount; ++i) {
        const ObjectKind& kind = kObjectKinds[i];
        SCOPED_TRACE(kind.name ? kind.name : "(no name)");
        // Compares addresses, not contents: if two rows shared a magic number, the lookup could
        // return just one of them and the other would fail here.
        EXPECT_EQ(object_kind(kind.magic), &kind) << std::hex << kind.magic;
        EXPECT_NE(kind.name, nullptr);
        // Asserted, not expected, because the loop below indexes the array.
        ASSERT_NE(kind.spaces, nullptr);
        for (size_t s = 0; s < kSpaceCodeCount; ++s) {
            const SpaceForm& form = kind.spaces[s];
            EXPECT_NE(form.name, nullptr);
            EXPECT_TRUE(form.unitWidth == 1 || form.unitWidth == 2 || form.unitWidth == 4) << form.name;
            // The sum is taken in 64 bits so that a space may end exactly at 0x100000000; in 32
            // bits that end would wrap to 0.
            EXPECT_LE(uint64_t(form.low) + form.size, 0x100000000u) << form.name;
        }
        ASSERT_GT(kind.spaceNames.count, 0u);
        for (size_t n = 0; n < kind.spaceNames.count; ++n) {
            const SpaceName& name = kind.spaceNames.rows[n];
            // kSpaceCodes and kind.spaces run in parallel, so a code's position in the first is
            // the index of its form in the second. The assertion keeps an unknown code from
            // indexing past the end.
            const uint8_t* code = std::find(std::begin(kSpaceCodes), std::end(kSpaceCodes), name.code);
            ASSERT_NE(code, std::end(kSpaceCodes)) << name.name;
            EXPECT_STREQ(kind.spaces[code - kSpaceCodes].name, name.name);
        }
        EXPECT_TRUE(kind.images[0].extension || kind.images[1].extension);
        EXPECT_LE(kind.otherImage, 1);
        // Zero means that no first space is set; another value must be one of the known codes.
        if (kind.firstImageSpace) {
            EXPECT_NE(std::find(std::begin(kSpaceCodes), std::end(kSpaceCodes), kind.firstImageSpace),
                      std::end(kSpaceCodes));
        }
        // Adds 0 or 1 for each row; the total must come to exactly one default.
        defaults += kind.isDefault;
    }
    // A link that has read no object yet is of one kind, the assembler's
    // processor of a run without -p.
    EXPECT_EQ(defaults, 1u);
    EXPECT_STREQ(default_object_kind().name, "Z89C00");
    // An unknown magic number gets null, not the default kind.
    EXPECT_EQ(object_kind(0x8181), nullptr);
    EXPECT_EQ(object_kind(0x0000), nullptr);
}

}  // namespace
}  // namespace tarnlink::test

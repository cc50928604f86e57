// Absolute output (-a): the relocations against the module's own sections
// are resolved with the provisional addresses of the layout, and the
// sections are written as one or two Intel HEX files (as the target kind
// lays them out), with -g also a symbol file.
#include <cstring>
#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/output.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"
#include "tarnrt/hexrec.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// The buffer index of a location: the buffer holds only the data runs of
// the section, packed one after the other.
bool bufferIndex(const AsmSection* s, uint32_t location, uint32_t& index) {
    // The subtraction is done in 64 bits so that a location below the run's origin gives a
    // negative index to refuse, not a huge wrapped one.
    int64_t i = int64_t(location) - int64_t(buffer_origin_of(s, location));
    if (i < 0 || i >= int64_t(s->size)) return false;
    index = uint32_t(i);
    return true;
}

// A shift by 32 would be undefined, so full widths are answered apart; width 12 gives 0xFFF.
uint32_t fieldMask(int width) { return width >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << width) - 1; }

// A field of one to four bytes of a byte section, in the data byte order;
// bytes past the end of the buffer are left out.
struct ByteField {
    uint8_t* data;
    uint32_t available;
    int bytes;
    bool lowFirst;

    // `k` counts from the least significant byte: in a two-byte field with the high byte first, k
    // = 0 is data + 1.
    uint8_t* at(int k) const { return lowFirst ? data + k : data + (bytes - 1 - k); }
    bool has(int k) const { return uint32_t(lowFirst ? k : bytes - 1 - k) < available; }
    uint32_t read() const {
        uint32_t v = 0;
        for (int k = 0; k < bytes; ++k) {
            if (has(k)) v |= uint32_t(*at(k)) << (8 * k);
        }
        return v;
    }
    // Skips the same bytes as read(), so a field cut off by the end of the buffer changes only in
    // the part that is there.
    void write(uint32_t v) const {
        for (int k = 0; k < bytes; ++k) {
            if (has(k)) *at(k) = uint8_t(v >> (8 * k));
        }
    }
};

// Patches the field in place. `addend` belongs to the caller's walk over the relocations; only
// operation 6 uses it.
void patchBytes(Assembler& a, AsmSection* s, uint32_t index, const AsmRelocation* r, uint32_t address, uint32_t sAddr,
                int32_t& addend) {
    int width = r->width_minus_1 + 1;
    // The field is read in whole bytes: 12 bits take two, and the mask at the end puts back the
    // four bits that are not the field's.
    int bytes = width <= 8 ? 1 : width <= 16 ? 2 : width <= 24 ? 3 : 4;
    ByteField field{s->data + index, s->size - index, bytes, data_low_byte_first(a)};
    uint32_t mask = fieldMask(width);
    uint32_t f = field.read();
    uint32_t result;
    switch (r->operation) {
    case 0:
    case 2: result = f + address; break;
    case 1: result = f - address; break;
    case 3:
        if (width > 24) return;
        // Relative to the base of the section being patched: field 0x10, target section at 0x200
        // and own section at 0x180 give 0x90.
        result = f + address - sAddr;
        break;
    case 6:
        // Keeps the top `width` bits of a 16-bit sum, or of a 32-bit one for wider fields. With
        // width 8, addend 0x1234 and address 0x100 make 0x1334, and 0x13 is stored. The narrow
        // form ignores what the field held.
        result = width <= 8 ? (uint32_t(addend) + address) >> (16 - width)
                            : (uint32_t(addend) + address + (f & mask)) >> (32 - width);
        // Used up, so that a later operation 6 without an addend record of its own starts from 0.
        addend = 0;
        break;
    case 7: result = f + address; break;
    default: return;
    }
    field.write((f & ~mask) | (result & mask));
}

// For sections with units wider than a byte: `index` counts units, hence the scaling to a byte
// offset.
void patchUnit(AsmSection* s, uint32_t index, const AsmRelocation* r, uint32_t address) {
    int width = r->width_minus_1 + 1;
    uint8_t* p = s->data + size_t(index) * s->unit_width;
    uint32_t f = s->unit_width == 2 ? tcoff_get_u16(p) : tcoff_get_u32(p);
    uint32_t mask = fieldMask(width);
    uint32_t result;
    int shift = 16 - width;
    switch (r->operation) {
    case 0:
    case 2: result = f + address; break;
    case 1: result = f - address; break;
    case 4:
        // Fields wider than 16 bits would make the shift count negative; they are left as they
        // are.
        if (shift < 0) return;
        // The field holds the upper bits of a 16-bit value: with width 8, field 0x12 and address
        // 0x180, 0x1200 + 0x180 is 0x1380, and 0x13 is stored.
        result = (address + (f << shift)) >> shift;
        break;
    default: return;
    }
    uint32_t v = (f & ~mask) | (result & mask);
    if (s->unit_width == 2) tcoff_put_u16(p, uint16_t(v));
    else tcoff_put_u32(p, v);
}

// The file names of the HEX image, as the target kind gives them.
struct HexNames {
    // An empty name means that the layout has no such file.
    std::string first, second;
};

HexNames hexNames(const HexLayout& hex, const std::string& source, const std::string& objectName) {
    auto name = [&](const HexFile& f) {
        if (!f.extension) return std::string();
        return asm_output_name(source, f.beside_object ? objectName : "", f.extension);
    };
    return {name(hex.files[0]), name(hex.files[1])};
}

// 0 the first file, 1 the second.
int fileOf(const HexLayout& hex, const AsmSection* s) {
    const HexSplit& split = hex.by_width[s->unit_width == 1 ? 0 : s->unit_width == 2 ? 1 : 2];
    // With SPACE_ANY the split ignores the section's space, and every section of that unit width
    // goes to file_in_space.
    return split.space == SPACE_ANY || s->space == split.space ? split.file_in_space : split.file_otherwise;
}

void writeRun(HexRecordWriter& w, uint16_t width, uint32_t address, const uint8_t* data, uint32_t units) {
    if (!units) return;
    if (width == 1) w.bytes(address, data, units);
    else if (width == 2) w.words(address, data, units);
    else w.longs(address, data, units);
}

}  // namespace

// Only the base of the symbol's section is applied, so the field must already hold the offset
// within it. The data changes in place: a second run would apply the bases again, and
// asm_write_hex writes whatever the buffers then hold.
void resolve_relocations(Assembler& a) {
    for (AsmSection* s = section_list(a); s; s = s->next) {
        if (!s->data || !s->relocations_head) continue;
        int32_t addend = 0;
        for (AsmRelocation* r = s->relocations_head; r; r = r->next) {
            // An addend record patches nothing itself; its value waits for a following operation 6
            // in the same section.
            if (r->operation == TCOFF_R_ADDEND) {
                addend = r->addend;
                continue;
            }
            const AsmSymbol* sym = r->symbol;
            // Only the module's own sections are known here; external
            // references stay as they are.
            if (!sym || sym->storage != STORAGE_STATIC || !sym->section) continue;
            // Outside absolute sections the relocation's address counts from s->start, which is
            // taken off to get a location within the section.
            uint32_t location = s->kind == SECTION_ABSOLUTE ? r->address : r->address - s->start;
            uint32_t index = 0;
            if (!bufferIndex(s, location, index)) continue;
            uint32_t address = sym->section->provisional;
            if (s->unit_width == 1) patchBytes(a, s, index, r, address, s->provisional, addend);
            else patchUnit(s, index, r, address);
        }
    }
}

std::pair<std::string, std::string> asm_hex_names(Assembler& a, const std::string& source,
                                                  const std::string& objectName) {
    HexNames names = hexNames(installed_kind(a).hex, source, objectName);
    return {names.first, names.second};
}

void asm_write_hex(Assembler& a, const std::string& source, const std::string& objectName) {
    const HexLayout& hex = installed_kind(a).hex;
    HexNames names = hexNames(hex, source, objectName);
    // Sections of both files can alternate in the list, so the records gather in memory and the
    // files are then written one after the other.
    std::string text[2];
    HexRecordWriter writers[2] = {
        HexRecordWriter([&text](std::string_view line) { text[0].append(line); }),
        HexRecordWriter([&text](std::string_view line) { text[1].append(line); }),
    };
    bool open[2] = {!names.first.empty(), !names.second.empty()};
    uint32_t entry = 0;
    for (AsmSection* s = section_list(a); s; s = s->next) {
        if (s->space == SPACE_PSEUDO) {
            // The entry address is the first 16-bit word of this section's data and stays 0
            // without it. Pseudo sections themselves never reach the image.
            if (a.directives.entry_given && std::strcmp(s->symbol->name, kTcoffEntrySection) == 0 && s->data &&
                s->size) {
                entry = tcoff_get_u16(s->data);
            }
            continue;
        }
        int file = fileOf(hex, s);
        if (!open[file] || !s->data) continue;
        HexRecordWriter& w = writers[file];
        if (!s->pieces) {
            writeRun(w, s->unit_width, s->provisional, s->data, s->size);
            continue;
        }
        // Counts units in the packed buffer, while the addresses jump over the gaps. In a
        // relocatable section at 0x100, pieces of 4 units at 0 and 2 units at 16 put units 0 to 3
        // at 0x100 and units 4 and 5 at 0x110.
        uint32_t position = 0;
        for (const SectionPiece* p = s->pieces; p; p = p->next) {
            if (!p->length) continue;
            uint32_t address = p->start + (s->kind == SECTION_ABSOLUTE ? 0 : s->provisional);
            // Summed in 64 bits so that the check cannot wrap; a piece reaching past the buffer
            // ends the section's output.
            if (uint64_t(position) + p->length > s->size) break;
            writeRun(w, s->unit_width, address, s->data + size_t(position) * s->unit_width, p->length);
            position += p->length;
        }
    }
    const std::string* paths[2] = {&names.first, &names.second};
    for (int i = 0; i < 2; ++i) {
        if (!open[i]) continue;
        // Comes after all data records, and also in a file that received no section.
        writers[i].start(entry);
        writers[i].end(entry);
        asm_open_output(a, *paths[i]);
        asm_out_write(a, text[i].data(), text[i].size());
        asm_close_output(a);
    }
}

void asm_write_sym_file(Assembler& a, const std::string& source) {
    std::string text;
    for (const ObjectSymbol& e : object_symbols(a)) {
        if (!e.symbol || e.section || e.storage != TCOFF_C_EXT) continue;
        uint32_t value = e.value;
        for (AsmSection* s = section_list(a); s; s = s->next) {
            // Values count from their section's base: 0x20 in a section at 0x100 is listed as
            // 0x120. Section numbers of 0 or below name no section, and the value stays as it is.
            if (e.section_number > 0 && s->number == uint32_t(e.section_number)) {
                value += s->provisional;
                break;
            }
        }
        text += sym_file_line(e.symbol->name, value);
    }
    asm_open_output(a, asm_output_name(source, "", ".sym"));
    asm_out_write(a, text.data(), text.size());
    asm_close_output(a);
}

}  // namespace tarnasm

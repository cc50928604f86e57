// The TCOFF object writer: the symbol order (fixed at the start of pass 2,
// so that line numbers and call pairs can name symbol-table indices), the
// file offsets, and the records in the order of the format.
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/output.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// A public symbol that the object can hold: one of another type (an equate
// made public by .globals, or one that .def named, which is error 17) stays out.
bool isPublic(const AsmSymbol* s) { return s->kind == SYMKIND_PUBLIC && object_symbol_type(s->type); }
// Both the kind and the class must say external. A symbol of external kind with another class
// fails this test, and placeSymbol then places it by its class and section.
bool isExternal(const AsmSymbol* s) { return s->kind == SYMKIND_EXTERNAL && s->cls == CLASS_EXTERNAL; }

// The symbol's value and section number in the object.
void placeSymbol(const AsmSymbol* s, ObjectSymbol& e) {
    const AsmSection* sec = s->section;
    // The tests run from the most special case down: an external or undefined symbol has no
    // address yet, so it gets value 0 even if a section is attached.
    if (isExternal(s) || s->cls == CLASS_UNDEFINED) {
        e.section_number = TCOFF_N_UNDEF;
        e.value = 0;
    } else if (s->cls == CLASS_ABSOLUTE && !(s->flags & SYM_LABEL)) {
        // An absolute symbol that is no label keeps its value as it is. An absolute label goes on
        // to the next test, so that its section number is kept.
        e.section_number = TCOFF_N_ABS;
        e.value = s->value.u;
    } else if (sec) {
        e.section_number = int16_t(sec->number);
        // In an absolute section the value is already the address; elsewhere it counts from the
        // section's start. With start 0x100 and value 0x20 the object gets 0x120.
        e.value = sec->kind == SECTION_ABSOLUTE ? s->value.u : sec->start + s->value.u;
    } else {
        e.section_number = TCOFF_N_ABS;
        e.value = s->value.u;
    }
}

// Appends the entry without its index, since object_pass_begin numbers the entries when the order
// is complete. A type the object cannot hold is an internal error, not a user's.
void addSymbol(Assembler& a, AsmSymbol* s, uint8_t storage) {
    // Only integer values have a place in the symbol table.
    if (!object_symbol_type(s->type)) asm_internal_error(a, "tarnasmomf", __LINE__);
    ObjectSymbol& e = a.object.order.emplace_back();
    e.symbol = s;
    e.storage = storage;
    // The count decides how many records the entry takes up, so it must be set before the indices
    // are given out.
    e.aux_count = s->debug_flag ? 1 : 0;
    placeSymbol(s, e);
}

// Appends a name and its zero byte to the string table; its offset.
uint32_t addString(Assembler& a, std::string_view name) {
    std::vector<uint8_t>& t = a.object.prepared.strings;
    // The table begins with four bytes kept for its size, so the first name lies at 4. An
    // 11-letter name there takes 12 bytes with its zero, and the next lies at 16. Equal names are
    // not merged.
    uint32_t offset = uint32_t(t.size());
    t.insert(t.end(), name.begin(), name.end());
    t.push_back(0);
    return offset;
}

// A name of exactly 8 bytes still fits the field; one of 9 goes to the string table and the field
// refers to it.
void putName(Assembler& a, uint8_t* field, std::string_view name) {
    if (name.size() <= 8) tcoff_set_inline_name(field, name);
    else tcoff_set_long_name(field, addString(a, name));
}

// A symbol's name is interned: its length is known without a walk.
std::string_view symbolName(const AsmSymbol* s) { return {s->name, interned_length(s->name)}; }

void append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) { out.insert(out.end(), bytes, bytes + count); }

uint32_t sectionFlags(const AsmSection* s) {
    uint32_t flags = tcoff_space_flags(s->space);
    if (s->kind == SECTION_ABSOLUTE) flags |= TCOFF_S_ABSOLUTE;
    // The alignment exponent goes into the bits from 24 up: exponent 3 adds 0x03000000 to the
    // flags.
    if (s->flags & SECFLAG_ALIGNED) flags |= TCOFF_S_ALIGNED | (uint32_t(s->align_exponent) << 24);
    if (s->flags & SECFLAG_FRAME) flags |= TCOFF_S_FRAME;
    return flags;
}

// Section sizes count addressable units, but file offsets count bytes: 10 units of width 2 give
// 20.
uint32_t dataBytes(const AsmSection* s) { return s->size * s->unit_width; }

}  // namespace

// Pass 1 clears what the last run left. The later call needs the finished layout, because it
// copies section numbers and starts into the entries.
void object_pass_begin(Assembler& a, int pass) {
    if (pass == 1) {
        a.object.header = TcoffFileHeader{};
        a.object.header.timeStamp = uint32_t(platform::clock::now());
        a.object.order.clear();
        a.object.file_name.clear();
        a.object.file_directive_given = false;
        return;
    }
    // After the layout: the order of the symbol table.
    // Room for every symbol at once: with many public labels the order's
    // growth (copies into fresh memory) was a good part of the run.
    a.object.order.clear();
    // Starts at 1 for the ".file" entry. The same walk sets each index to 0, so a symbol that gets
    // no entry holds no index from before.
    size_t room = 1;
    for (AsmSymbol* s = symbol_table_list(a, NS_ORDINARY); s; s = s->next, ++room) s->object_index = 0;
    for (AsmSection* sec = section_list(a); sec; sec = sec->next) ++room;
    a.object.order.reserve(room);
    // This entry has neither symbol nor section, and asm_prepare_coff recognises it by the null
    // symbol. It must stay first.
    ObjectSymbol file{};
    file.storage = TCOFF_C_FILE;
    file.section_number = TCOFF_N_DEBUG;
    file.aux_count = 1;
    a.object.order.push_back(file);
    std::vector<AsmSymbol*> publics;
    for (AsmSection* sec = section_list(a); sec; sec = sec->next) {
        ObjectSymbol e{};
        e.symbol = sec->symbol;
        e.section = sec;
        e.storage = TCOFF_C_STAT;
        e.section_number = int16_t(sec->number);
        e.value = sec->start;
        e.aux_count = 1;
        a.object.order.push_back(e);
        // The section's static labels, then its public ones, from one walk
        // of its labels (a long list, spread over memory).
        for (AsmSymbol* l = sec->labels; l; l = l->next_label) {
            // A label that is not public gets an entry only when it has debug information; public
            // ones wait in the list, so that static labels come first within the section.
            if (l->kind != SYMKIND_PUBLIC && l->debug_flag && object_symbol_type(l->type)) addSymbol(a, l, TCOFF_C_STAT);
            else if (isPublic(l)) publics.push_back(l);
        }
        for (AsmSymbol* l : publics) addSymbol(a, l, TCOFF_C_EXT);
        publics.clear();
    }
    for (AsmSymbol* s = symbol_table_list(a, NS_ORDINARY); s; s = s->next) {
        // Public labels with a section were added in the section walk above. Without this test
        // they would stand in the table twice.
        bool inLabelList = (s->flags & SYM_LABEL) && s->section;
        if (isExternal(s) || (isPublic(s) && !inLabelList)) addSymbol(a, s, TCOFF_C_EXT);
    }
    // Runs before the numbering, so that the indices fit the order it leaves; debug_index_entries
    // follows when the indices are known.
    const bool debugEntries = debug_order_entries(a);
    int32_t index = 0;
    for (ObjectSymbol& e : a.object.order) {
        e.index = index;
        if (e.symbol) e.symbol->object_index = index;
        // An index counts records, not entries: ".file" is 0 and has one auxiliary record, so the
        // first section is 2 and, with its own record, the next entry is 4.
        index += 1 + e.aux_count;
    }
    if (debugEntries) debug_index_entries(a);
}

const std::vector<ObjectSymbol>& object_symbols(Assembler& a) { return a.object.order; }

// Builds the parts of the object in memory, while asm_write_coff writes them. It needs the order
// and indices from the second object_pass_begin, and offsets must be given out in the order in
// which the parts are written.
void asm_prepare_coff(Assembler& a) {
    a.object.prepared = PreparedObject{};
    // Four bytes for the table's own size, filled in when the last name has been added.
    a.object.prepared.strings.assign(4, 0);
    for (AsmSection* s = section_list(a); s; s = s->next) a.object.prepared.sections.push_back(s);

    // File offsets.
    uint32_t count = uint32_t(a.object.prepared.sections.size());
    uint32_t offset = uint32_t(kTcoffFileHeaderSize + kTcoffSectionHeaderSize * count);
    // Three loops, not one, because the file holds the data of all sections, then all relocations,
    // then all line records. A section without bytes gets offset 0 and takes no room.
    for (AsmSection* s : a.object.prepared.sections) {
        s->raw_offset = 0;
        if (dataBytes(s)) {
            s->raw_offset = offset;
            offset += dataBytes(s);
        }
    }
    for (AsmSection* s : a.object.prepared.sections) {
        s->relocation_offset = 0;
        if (s->relocation_count) {
            s->relocation_offset = offset;
            offset += uint32_t(kTcoffRelocSize) * s->relocation_count;
        }
    }
    for (AsmSection* s : a.object.prepared.sections) {
        s->line_offset = 0;
        if (s->line_count) {
            s->line_offset = offset;
            offset += uint32_t(kTcoffLinenoSize) * s->line_count;
        }
    }
    a.object.header.magic = installed_kind(a).magic;
    a.object.header.sectionCount = uint16_t(count);
    // The offset now stands just past the line records, where the symbol table begins; the string
    // table follows it.
    a.object.header.symbolTableOffset = offset;
    a.object.header.optionalHeaderSize = 0;
    a.object.header.flags = data_low_byte_first(a) ? TCOFF_F_LITTLE : 0;

    // Line numbers.
    for (AsmSection* s : a.object.prepared.sections) {
        uint32_t lineOffset = s->line_offset;
        for (LineNumberEntry* l = s->lines_head; l; l = l->next, lineOffset += kTcoffLinenoSize) {
            l->file_offset = lineOffset;
            uint8_t rec[kTcoffLinenoSize];
            TcoffLineno line;
            line.addressOrIndex = l->line == 0 && l->function ? uint32_t(l->function->object_index) : l->address;
            line.line = uint16_t(l->line);
            tcoff_write_lineno(line, rec);
            append(a.object.prepared.lines, rec, sizeof rec);
        }
    }

    // Symbols, with the "$Pad" pairs of each section.
    AsmSymbol* padSymbol = nullptr;
    // The pad section is found by name. Its data is filled in below, in place, and so must be
    // complete before the sections are written.
    for (AsmSection* s : a.object.prepared.sections) {
        if (s->symbol && std::strcmp(s->symbol->name, kTcoffPadSection) == 0) padSymbol = s->symbol;
    }
    AsmSection* pad = padSymbol ? padSymbol->section : nullptr;
    uint32_t pairIndex = 0;
    // Keeps each section's 8-byte name field for its header, so that a long name enters the string
    // table once and both places refer to it.
    std::vector<uint8_t> sectionNames(8 * count, 0);
    // The table is sized once and each entry written in place: an append
    // per entry was a good part of this for a source of many public labels.
    static_assert(kTcoffAuxSize == kTcoffSymbolSize);
    size_t entries = 0;
    for (const ObjectSymbol& e : a.object.order) entries += 1 + e.aux_count;
    a.object.prepared.symbols.assign(entries * kTcoffSymbolSize, 0);
    uint8_t* out = a.object.prepared.symbols.data();
    for (const ObjectSymbol& e : a.object.order) {
        uint8_t aux[kTcoffAuxSize] = {};
        TcoffSymbol sym;
        sym.value = e.value;
        sym.section = e.section_number;
        sym.storageClass = e.storage;
        sym.auxCount = e.aux_count;
        // The order of these tests matters: debug entries are told by their role, ".file" by its
        // null symbol, and a section before ordinary symbols, since its entry has a symbol too.
        if (e.role != ENTRY_SYMBOL) {
            putName(a, sym.name, debug_entry(e, sym, aux));
        } else if (!e.symbol) {
            // ".file" and its name.
            tcoff_set_inline_name(sym.name, ".file");
            std::string name = a.object.file_name.empty() ? a.streams.stack[0].display_name : a.object.file_name;
            // A name too long for the record goes to the string table: the first four bytes stay
            // zero and the offset follows them.
            if (name.size() <= kTcoffFileAuxNameMax) std::memcpy(aux, name.data(), name.size());
            else tcoff_put_u32(aux + 4, addString(a, name));
        } else if (e.section) {
            AsmSection* s = e.section;
            putName(a, sym.name, symbolName(s->symbol));
            // Section numbers start at 1, hence the minus 1.
            std::memcpy(&sectionNames[8 * (s->number - 1)], sym.name, 8);
            // From here to the end of the branch this name hides the assembler, so putName has to
            // be called before it.
            TcoffSectionAux a;
            a.size = s->size;
            a.relocCount = uint16_t(s->relocation_count);
            a.linenoCount = uint16_t(s->line_count);
            uint32_t pieces = 0;
            for (SectionPiece* p = s->pieces; p; p = p->next) {
                // A pair is written only if all its 8 bytes fit in the pad section. With pairIndex
                // 2 and one piece done, pair 3 starts at byte 24 and needs 32 bytes.
                if (pad && pad->data && uint64_t(pairIndex + pieces + 1) * 8 <= uint64_t(pad->size) * pad->unit_width) {
                    uint8_t* pair = pad->data + size_t(pairIndex + pieces) * 8;
                    tcoff_put_u32(pair, p->start);
                    tcoff_put_u32(pair + 4, p->length);
                }
                ++pieces;
            }
            a.padCount = uint16_t(pieces);
            // Pairs run on across sections: after a section with 2 pieces, the next one's first
            // pair is 2. A section without pieces names 0.
            a.firstPad = pieces ? pairIndex : 0;
            pairIndex += pieces;
            tcoff_write_section_aux(a, aux);
        } else {
            putName(a, sym.name, symbolName(e.symbol));
            sym.type = e.symbol->debug_type;
            if (const DebugRecord* d = symbol_extras(e.symbol).debug) debug_symbol_aux(d, aux);
        }
        tcoff_write_symbol(sym, out);
        out += kTcoffSymbolSize;
        if (e.aux_count) {
            std::memcpy(out, aux, sizeof aux);
            out += sizeof aux;
        }
    }
    // Counts records, auxiliary ones included, as the indices do.
    a.object.header.symbolCount = uint32_t(a.object.prepared.symbols.size() / kTcoffSymbolSize);
    // The size includes these four bytes. Names added later would not be counted.
    tcoff_put_u32(a.object.prepared.strings.data(), uint32_t(a.object.prepared.strings.size()));

    // Section headers.
    uint32_t dataOffset = 0;
    for (AsmSection* s : a.object.prepared.sections) {
        TcoffSectionHeader h;
        std::memcpy(h.name, &sectionNames[8 * (s->number - 1)], 8);
        // A section without bytes takes the end of the last section before it that has some, or 0
        // when there is none.
        h.dataOffset = dataBytes(s) ? s->data_offset : dataOffset;
        h.address = s->kind == SECTION_ABSOLUTE ? s->start : s->provisional;
        h.size = dataBytes(s);
        h.rawDataPointer = s->raw_offset;
        h.relocPointer = s->relocation_offset;
        h.linenoPointer = s->line_offset;
        h.relocCount = uint16_t(s->relocation_count);
        h.linenoCount = uint16_t(s->line_count);
        h.flags = sectionFlags(s);
        if (dataBytes(s)) dataOffset = s->data_offset + s->size;
        uint8_t rec[kTcoffSectionHeaderSize];
        tcoff_write_section_header(h, rec);
        append(a.object.prepared.sectionHeaders, rec, sizeof rec);
    }

    // Relocations.
    for (AsmSection* s : a.object.prepared.sections) {
        if (s->space == SPACE_NONE) continue;
        for (AsmRelocation* r = s->relocations_head; r; r = r->next) {
            TcoffReloc rel;
            rel.address = r->address;
            // An addend operation carries its number in the symbol index field, so -4 is stored as
            // 0xFFFFFFFC. With no symbol the field is 0.
            rel.symbolIndex = r->operation == TCOFF_R_ADDEND ? uint32_t(r->addend)
                              : r->symbol                   ? uint32_t(r->symbol->object_index)
                                                            : 0;
            rel.op = r->operation;
            // Five bits hold the width less one: 16 bits are stored as 15, and 32 is the widest.
            rel.widthMinus1 = r->width_minus_1 & 0x1F;
            uint8_t rec[kTcoffRelocSize];
            tcoff_write_reloc(rel, rec);
            append(a.object.prepared.relocations, rec, sizeof rec);
        }
    }
}

// The order of the writes is that of the offsets from asm_prepare_coff; moving one part would make
// the header's offsets point at the wrong bytes.
void asm_write_coff(Assembler& a) {
    const PreparedObject& p = a.object.prepared;
    uint8_t header[kTcoffFileHeaderSize];
    tcoff_write_file_header(a.object.header, header);
    asm_out_write(a, header, sizeof header);
    asm_out_write(a, p.sectionHeaders.data(), p.sectionHeaders.size());
    for (AsmSection* s : p.sections) {
        if (dataBytes(s) && s->data) asm_out_write(a, s->data, dataBytes(s));
    }
    asm_out_write(a, p.relocations.data(), p.relocations.size());
    asm_out_write(a, p.lines.data(), p.lines.size());
    asm_out_write(a, p.symbols.data(), p.symbols.size());
    asm_out_write(a, p.strings.data(), p.strings.size());
}

}  // namespace tarnasm

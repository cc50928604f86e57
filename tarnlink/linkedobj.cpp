// The linked TCOFF object: every section with its final base and data, the
// line numbers with their final addresses, the modules' symbols with final
// values, and a 28-byte optional header holding the entry point. It has no
// relocation entries: it is fully linked.
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "tarnlink/driver.h"
#include "tarnlink/linker.h"
#include "tarnlink/output.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnrt/intern.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

using Entry = std::vector<uint8_t>;  // one symbol entry with its auxiliary entries

// The numbering pass and the building pass both filter modules with this test. If they differed,
// the indexes given out would not match the entries written.
bool kept(const LnkModule* m) { return m->state == MODULE_OBJECT || m->state == MODULE_MEMBER; }

// A name of at most `inlineMax` characters stands in its field; a longer one
// goes into the string table.
void nameField(Linker& lk, uint8_t* field, const char* name, size_t inlineMax) {
    size_t n = std::strlen(name);
    if (n <= inlineMax) {
        // A name of exactly `inlineMax` characters fills the field and has no terminating zero.
        std::memset(field, 0, inlineMax);
        std::memcpy(field, name, n);
        return;
    }
    // Four zero bytes followed by an offset mark a name held in the string table. The offset is
    // taken before the append, so it points at the name's first character, and it counts the
    // table's length field.
    std::memset(field, 0, 8);
    tcoff_put_u32(field + 4, uint32_t(kTcoffStringTableHeader + lk.coff.strings.size()));
    lk.coff.strings.append(name, n + 1);
}

// Puts the module's fragment list in a vector so that a 1-based section number n finds its
// fragment at element n - 1.
std::vector<LnkFragment*> fragmentsOf(const LnkModule* m) {
    std::vector<LnkFragment*> list;
    for (LnkFragment* f = m->fragments; f; f = f->nextInModule) list.push_back(f);
    return list;
}

// An index of the module's symbol table in the linked object: that of the
// first entry at or after it that is written, else the module's end.
uint32_t renumber(const LnkModule* m, uint32_t index) {
    // Index 0 means no reference and stays 0. With a symbolBase of 10 and a symbolCount of 6, an
    // index with no written entry at or after it gives 18, where the next module's entries begin.
    if (index == 0) return 0;
    for (uint32_t i = index; i < m->entryCount; ++i) {
        if (m->linkedIndex[i] != kNoIndex) return m->linkedIndex[i];
    }
    return m->symbolBase + 2 + m->symbolCount;
}

// A function type alone is not enough: an entry without a linked symbol takes one of the other
// branches in auxEntry.
bool isFunction(const LnkDebugSymbol* d) { return d->symbol && tcoff_derived_type(d->type) == TCOFF_DT_FCN; }

// Rewrites the words that hold symbol indexes from the module's numbering to the linked object's;
// which words those are depends on the type and storage class. It works on a copy, so the module's
// own entry stays as read. linkedIndex must already be filled by lnk_number_linked_symbols.
void auxEntry(const LnkModule* m, const LnkDebugSymbol* d, uint8_t* aux) {
    uint32_t words[4] = {d->aux[0], d->aux[1], d->aux[2], d->aux[3]};
    const bool opener = d->storageClass == TCOFF_C_FCN || d->storageClass == TCOFF_C_BLOCK;
    const bool tag = d->storageClass == TCOFF_C_STRTAG || d->storageClass == TCOFF_C_UNTAG ||
                     d->storageClass == TCOFF_C_ENTAG;
    if (isFunction(d)) {
        words[0] = renumber(m, words[0]);
        words[2] = 0;  // the module's line-number offset means nothing here
        words[3] = renumber(m, words[3]);
    } else if (opener) {
        if (d->name[1] == 'b') words[3] = renumber(m, words[3]);  // ".bf", ".bb"
    } else if (tag) {
        words[3] = renumber(m, words[3]);
    } else {
        words[0] = renumber(m, words[0]);
    }
    for (int k = 0; k < 4; ++k) tcoff_put_u32(aux + 4 * k, words[k]);
    tcoff_put_u16(aux + 16, d->auxHalf);
}

void symbolEntry(Linker& lk, const LnkModule* m, const std::vector<LnkFragment*>& fragments, const LnkDebugSymbol* d) {
    TcoffSymbol s;
    s.value = d->value;
    s.section = d->section;
    s.type = d->type;
    s.storageClass = d->storageClass;
    s.auxCount = d->auxCount;
    // A linked symbol already has its final value, so no address is added to it. Without a
    // fragment, an external one becomes absolute, while other classes keep the section number they
    // came with.
    if (d->symbol) {
        s.value = d->symbol->value;
        if (d->symbol->fragment) s.section = d->symbol->fragment->section->number;
        else if (d->storageClass == TCOFF_C_EXT) s.section = TCOFF_N_ABS;
    } else if (d->section > 0 && size_t(d->section) <= fragments.size()) {
        const LnkFragment* f = fragments[size_t(d->section) - 1];
        // A value in a relocatable fragment is an offset: 0x10 in a fragment at 0x2000 becomes
        // 0x2010. Zero or negative section numbers never get here and keep their value.
        if (!fragment_absolute(f)) s.value += f->address;
        s.section = f->section ? f->section->number : 0;
    }
    // Zero-filled, because auxEntry fills just the first auxiliary entry and nameField clears no
    // more than the name. The name goes in after tcoff_write_symbol, into the first bytes of the
    // same entry.
    Entry e(kTcoffSymbolSize * (1u + s.auxCount), 0);
    tcoff_write_symbol(s, e.data());
    nameField(lk, e.data(), d->name, 8);
    if (s.auxCount) auxEntry(m, d, e.data() + kTcoffSymbolSize);
    lk.coff.symbolCount += 1u + s.auxCount;
    lk.coff.symbols.push_back(std::move(e));
}

uint32_t sectionFlags(const LnkSection* s) {
    uint32_t flags = tcoff_space_flags(s->space ? s->space->code : 0);
    if (s->flags & (SECT_NOLOAD | SECT_COPIED)) flags |= TCOFF_S_NOLOAD;
    if (s->flags & SECT_COPY) flags |= TCOFF_S_COPY;
    if (s->flags & SECT_LOCATED) flags |= TCOFF_S_ABSOLUTE;
    return flags;
}

uint32_t lineCount(const LnkSection* s) {
    uint32_t n = 0;
    for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        // lnk_write_coff skips fragments without a module too; the two tests must agree, or every
        // offset after the line numbers would be off.
        if (f->module) n += f->linenoCount;
    }
    return n;
}

}  // namespace

// Gives each entry its index before any is built, since an auxiliary entry may refer forward to a
// later symbol. The walk must match lnk_prepare_coff: same modules, `debug` before `kept`. If the
// first module has three symbols and the second of them has one auxiliary entry, they get 2, 3 and
// 5, symbolCount is 4 and the next module starts at 6.
void lnk_number_linked_symbols(Linker& lk) {
    uint32_t index = 0;
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (!kept(m)) continue;
        m->symbolBase = index;
        index += 2;  // ".file" and its auxiliary entry
        for (LnkDebugSymbol* list : {m->debug, m->kept}) {
            for (LnkDebugSymbol* d = list; d; d = d->next) {
                d->linkedIndex = index;
                if (d->entryIndex < m->entryCount) m->linkedIndex[d->entryIndex] = index;
                index += 1u + d->auxCount;
            }
        }
        m->symbolCount = index - m->symbolBase - 2;
    }
    lk.run.symbolTotal = index;
}

void lnk_prepare_coff(Linker& lk) {
    lk.coff = CoffLayout{};
    uint16_t number = 0;
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            s->number = 0;
            // These two sections keep number 0 and get no header, data or symbol in the object.
            if (s->name == lk.special.entry || s->name == lk.special.xref) continue;
            // Numbers start at 1 and follow the order of `coff.sections`. They must be set before
            // the module loop below, where symbolEntry reads them.
            s->number = ++number;
            lk.coff.sections.push_back(s);
        }
    }

    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (!kept(m)) continue;
        std::vector<LnkFragment*> fragments = fragmentsOf(m);
        Entry file(2 * kTcoffSymbolSize, 0);
        TcoffSymbol s;
        s.section = TCOFF_N_DEBUG;
        s.storageClass = TCOFF_C_FILE;
        s.auxCount = 1;
        tcoff_write_symbol(s, file.data());
        nameField(lk, file.data(), ".file", 8);
        nameField(lk, file.data() + kTcoffSymbolSize, m->name, kTcoffFileAuxNameMax);
        lk.coff.symbols.push_back(std::move(file));
        lk.coff.symbolCount += 2;
        for (const LnkDebugSymbol* list : {m->debug, m->kept}) {
            for (const LnkDebugSymbol* d = list; d; d = d->next) symbolEntry(lk, m, fragments, d);
        }
    }
    // Section symbols follow those of all modules, so they shift no index already given out and
    // are not part of `run.symbolTotal`.
    for (LnkSection* sec : lk.coff.sections) {
        Entry e(2 * kTcoffSymbolSize, 0);
        TcoffSymbol s;
        s.value = sec->base;
        s.section = int16_t(sec->number);
        s.storageClass = TCOFF_C_STAT;
        s.auxCount = 1;
        tcoff_write_symbol(s, e.data());
        nameField(lk, e.data(), sec->name, 8);
        // The finished name field is kept for the section header, so a long name enters the string
        // table once and both places share its offset.
        std::array<uint8_t, 8> field;
        std::memcpy(field.data(), e.data(), 8);
        lk.coff.sectionNames.push_back(field);
        TcoffSectionAux a;
        a.size = sec->length;
        a.padCount = uint16_t(sec->padCount);
        a.firstPad = sec->padFirst;
        tcoff_write_section_aux(a, e.data() + kTcoffSymbolSize);
        lk.coff.symbols.push_back(std::move(e));
        lk.coff.symbolCount += 2;
    }

    // Offsets: headers, then the data, the line numbers and the symbols.
    uint64_t offset =
        kTcoffFileHeaderSize + kTcoffOptionalHeaderSize + uint64_t(lk.coff.sections.size()) * kTcoffSectionHeaderSize;
    // The order and the conditions here must be those of the write loops in lnk_write_coff, which
    // writes straight through and never seeks. A section without data gets offset 0.
    for (LnkSection* s : lk.coff.sections) {
        uint64_t size = 0;
        for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) size += f->data ? f->dataSize : 0;
        s->dataSize = uint32_t(size);
        s->rawDataOffset = size ? uint32_t(offset) : 0;
        offset += size;
    }
    for (LnkSection* s : lk.coff.sections) {
        s->linenoCount = lineCount(s);
        s->linenoOffset = s->linenoCount ? uint32_t(offset) : 0;
        offset += uint64_t(s->linenoCount) * kTcoffLinenoSize;
    }
    // The sum is kept in 64 bits, so one test after both loops catches any offset that was cut to
    // 32 bits above.
    if (offset > 0xFFFFFFFFu)
        lnk_report_fatal(lk, LFATAL_OBJECT_WRITE, lnk_linked_object_name(lk, lk.run.outputName).c_str(), std::strerror(EFBIG));
    lk.coff.symbolTableOffset = uint32_t(offset);
}

// Writes what lnk_prepare_coff laid out, in the order its offsets assume: headers, data, line
// numbers, symbols, strings.
void lnk_write_coff(Linker& lk) {
    TcoffFileHeader h;
    h.magic = lk.run.magic;
    h.sectionCount = uint16_t(lk.coff.sections.size());
    h.timeStamp = lk.run.timeStamp;
    h.symbolTableOffset = lk.coff.symbolTableOffset;
    h.symbolCount = lk.coff.symbolCount;
    h.optionalHeaderSize = kTcoffOptionalHeaderSize;
    h.flags = lk.run.lowByteFirst ? TCOFF_F_LITTLE : 0;
    uint8_t head[kTcoffFileHeaderSize];
    tcoff_write_file_header(h, head);
    lnk_out_write(lk, head, sizeof head);
    uint8_t optional[kTcoffOptionalHeaderSize];
    tcoff_write_optional_header(TcoffOptionalHeader{lk.run.entryPoint}, optional);
    lnk_out_write(lk, optional, sizeof optional);

    for (size_t i = 0; i < lk.coff.sections.size(); ++i) {
        const LnkSection* s = lk.coff.sections[i];
        TcoffSectionHeader sh;
        std::memcpy(sh.name, lk.coff.sectionNames[i].data(), 8);
        sh.address = s->base;
        // A copy section's header gives the size and file offset of the data of the section it
        // copies, but keeps its own address and line numbers.
        const LnkSection* data = (s->flags & SECT_COPY) && s->copy ? s->copy : s;
        sh.size = data->dataSize;
        sh.rawDataPointer = data->rawDataOffset;
        sh.linenoPointer = s->linenoOffset;
        sh.linenoCount = uint16_t(s->linenoCount);
        sh.flags = sectionFlags(s);
        uint8_t bytes[kTcoffSectionHeaderSize];
        tcoff_write_section_header(sh, bytes);
        lnk_out_write(lk, bytes, sizeof bytes);
    }
    for (const LnkSection* s : lk.coff.sections) {
        for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) {
            if (f->data && f->dataSize) lnk_out_write(lk, f->data, f->dataSize);
        }
    }
    for (const LnkSection* s : lk.coff.sections) {
        for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) {
            if (!f->module || f->linenoCount == 0) continue;
            size_t length = size_t(f->linenoCount) * kTcoffLinenoSize;
            // Subtracting instead of adding keeps the test from wrapping. With 60 bytes held and a
            // pointer of 48, a length of 12 passes and 13 fails.
            if (f->linenoPointer > lk.lineNumbers.size() || length > lk.lineNumbers.size() - f->linenoPointer) {
                lnk_internal_error(lk, "tarnlinkomf", __LINE__);
            }
            lnk_out_write(lk, lk.lineNumbers.data() + f->linenoPointer, length);
        }
    }
    for (const Entry& e : lk.coff.symbols) lnk_out_write(lk, e.data(), e.size());
    // The string table is left out when every name fitted its field. Its length counts the length
    // field itself.
    if (!lk.coff.strings.empty()) {
        uint8_t length[4];
        tcoff_put_u32(length, uint32_t(kTcoffStringTableHeader + lk.coff.strings.size()));
        lnk_out_write(lk, length, sizeof length);
        lnk_out_write(lk, lk.coff.strings.data(), lk.coff.strings.size());
    }
    // Releases the built entries and strings; lnk_prepare_coff must run again before another
    // write.
    lk.coff = CoffLayout{};
}

}  // namespace tarnlink

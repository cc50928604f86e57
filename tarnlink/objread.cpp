// Reading one TCOFF module into the linker's records.
#include "tarnlink/objread.h"

#include <cstring>
#include <vector>

#include "platform/path.h"
#include "tarnlink/driver.h"
#include "tarnlink/linker.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

// Turns the bytes of one TCOFF module into the linker's records. lnk_read_module drives the work
// in a fixed order: string table, section headers, symbols, then relocation names and call pairs,
// where later steps look up what earlier ones stored in the module. The file's bytes and other
// short-lived data sit in POOL_FILE, which is released at the end, so whatever must outlast the
// read is copied to POOL_MODULE or interned. An inconsistency found on the way ends in
// lnk_module_corrupt, which does not return. The file, string-table and name helpers are also
// declared for other phases.
struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// The subtraction comes after the first test, so it cannot wrap, and no sum is formed that could
// overflow. With a size of 120 and an offset of 100, a length of 20 fits and 21 does not.
bool fits(const LnkFileBytes& file, uint64_t offset, uint64_t length) {
    return offset <= file.size && length <= file.size - offset;
}

const char* blanksym() { return intern_name("blanksym"); }

// A kept record for the linked object, appended to `list`.
LnkDebugSymbol* keptNew(LnkDebugSymbol** first, LnkDebugSymbol** last, const char* name, const TcoffSymbol& s,
                        const uint8_t* aux, uint32_t entryIndex) {
    auto* d = pool_new<LnkDebugSymbol>(POOL_MODULE);
    d->name = name;
    d->storageClass = s.storageClass;
    d->type = s.type;
    d->section = s.section;
    d->value = s.value;
    d->auxCount = s.auxCount;
    d->entryIndex = entryIndex;
    // No place in the linked object's symbol table yet; the numbering comes once the modules are
    // known.
    d->linkedIndex = kNoIndex;
    // Only the first auxiliary entry is stored, as four 32-bit words and the 16-bit half at byte
    // 16, although auxCount keeps the full number.
    if (aux) {
        for (int k = 0; k < 4; ++k) d->aux[k] = tcoff_get_u32(aux + 4 * k);
        d->auxHalf = tcoff_get_u16(aux + 16);
    }
    if (*last) (*last)->next = d;
    else *first = d;
    *last = d;
    return d;
}

// The pieces of a section from the module's "$Pad" pairs, and the section
// size they give.
void takePieces(Linker& lk, LnkModule* m, LnkFragment* f, const TcoffSectionAux& a) {
    // Without pairs the fragment keeps pieceCount 0 and the size it had, and hexFragment then
    // writes it as one run.
    if (a.padCount == 0) return;
    LnkFragment* pad = lnk_module_symbol_find(m, lk.special.pad);
    // The pairs are read from the data of the pad section, so the section headers must have been
    // processed before the symbol that leads here.
    if (!pad || !pad->data) lnk_module_corrupt(lk, m);
    uint64_t pairs = pad->dataSize / kTcoffPairSize;
    // The sum is made in 64 bits so that a large firstPad cannot wrap round to a small number and
    // pass.
    if (uint64_t(a.firstPad) + a.padCount > pairs) lnk_module_corrupt(lk, m);
    f->pieces = pool_new_array<LnkPiece>(a.padCount, POOL_MODULE);
    f->pieceCount = a.padCount;
    uint64_t stored = 0;
    uint64_t end = 0;
    for (uint32_t k = 0; k < a.padCount; ++k) {
        const uint8_t* p = pad->data + (uint64_t(a.firstPad) + k) * kTcoffPairSize;
        LnkPiece& piece = f->pieces[k];
        piece.start = tcoff_get_u32(p);
        piece.length = tcoff_get_u32(p + 4);
        piece.flags = fragment_absolute(f) ? PIECE_RELATIVE : 0;
        // Lengths count units while dataSize counts bytes, hence the factor. Pairs (0, 4) and (8,
        // 2) at width 1 store 6 bytes but end at 10: the gap belongs to the size and not to the
        // data.
        stored += uint64_t(piece.length) * f->unitWidth;
        end = uint64_t(piece.start) + piece.length;
    }
    // The runs lie one after another in the section's data.
    if (stored > f->dataSize) lnk_module_corrupt(lk, m);
    if (fragment_absolute(f)) {
        // Absolute pieces carry full addresses, so the fragment's own address is taken off to
        // leave a size. With address 0x100 and a last piece of 2 units at 0x108, end is 0x10A and
        // the size 0xA. An end below the address would wrap in the subtraction.
        if (end < f->address) lnk_module_corrupt(lk, m);
        end -= f->address;
    }
    // A start of 0xFFFFFFFF with length 1 ends at 0x100000000, which the 32-bit size cannot hold.
    if (end > 0xFFFFFFFFu) lnk_module_corrupt(lk, m);
    f->size = uint32_t(end);
}

// A frame name with "0" or "1" after its leading point names the same frame
// as the name without the digit.
const char* frameName(const char* name) {
    // ".1main" becomes ".main": the point is put back and the copy starts after the digit. The
    // result is interned like other names, so both spellings give the same pointer.
    if (name[0] == '.' && (name[1] == '0' || name[1] == '1')) {
        std::string shortened = std::string(".") + (name + 2);
        return intern_name(shortened);
    }
    return name;
}

// Turns the index pairs of the cross-reference section into pairs of frame names. It needs the
// section's data, so it must run before lnk_read_module clears that data; a module without the
// section simply has no pairs.
void readXrefPairs(Linker& lk, LnkModule* m, const uint8_t* symbols, uint32_t count) {
    LnkFragment* x = lnk_module_symbol_find(m, lk.special.xref);
    if (!x || !x->data) return;
    uint32_t pairs = x->dataSize / uint32_t(kTcoffPairSize);
    for (uint32_t k = 0; k < pairs; ++k) {
        const uint8_t* p = x->data + uint64_t(k) * kTcoffPairSize;
        uint32_t caller = tcoff_get_u32(p), callee = tcoff_get_u32(p + 4);
        // Both indexes are checked here because lnk_entry_name trusts its index when it has to
        // read the symbol table.
        if (caller >= count || callee >= count) lnk_module_corrupt(lk, m);
        auto* pair = pool_new<LnkXrefPair>(POOL_MODULE);
        pair->caller = frameName(lnk_entry_name(lk, m, symbols, caller));
        pair->callee = frameName(lnk_entry_name(lk, m, symbols, callee));
        // Pairs are put in front, so the list runs in the reverse of their order in the section.
        pair->next = m->xrefPairs;
        m->xrefPairs = pair;
    }
}

// Notes the names that the module's relocations use and the module itself does not hold. It runs
// after the symbol loop, since lnk_module_symbol_find must already see the module's own
// definitions.
void prescanRelocations(Linker& lk, LnkModule* m, const LnkFileBytes& file, const uint8_t* symbols, uint32_t count) {
    // Each entry is noted once, however many fields name it.
    std::vector<bool> noted(count);
    for (LnkFragment* f = m->fragments; f; f = f->nextInModule) {
        for (uint32_t k = 0; k < f->relocCount; ++k) {
            const uint8_t* p = file.data + f->relocPointer + uint64_t(k) * kTcoffRelocSize;
            TcoffReloc r = tcoff_read_reloc(p);
            // Skipped before the index test, so the symbol field of an addend entry is not judged
            // as an index.
            if (r.op == TCOFF_R_ADDEND) continue;
            if (r.symbolIndex >= count) lnk_module_corrupt(lk, m);
            if (noted[r.symbolIndex]) continue;
            noted[r.symbolIndex] = true;
            const char* name = lnk_entry_name(lk, m, symbols, r.symbolIndex);
            if (!lnk_module_symbol_find(m, name)) lnk_note_reference(lk, name);
        }
    }
}

const char* fileAuxName(Linker& lk, const LnkModule* m, const uint8_t* aux) {
    if (tcoff_file_aux_is_long(aux)) {
        // A missing string table gives the substitute name, whereas an offset outside an existing
        // table makes the module corrupt.
        if (!m->stringTable) return blanksym();
        const char* name = nullptr;
        LnkStringTable table{m->stringTable, m->stringTableLength};
        if (!lnk_string_at(table, tcoff_file_aux_offset(aux), SIZE_MAX, &name)) lnk_module_corrupt(lk, m);
        return name;
    }
    // A short name may fill its whole field without a closing zero, so the count stops at the
    // field's limit as well.
    size_t n = 0;
    while (n < kTcoffFileAuxNameMax && aux[n]) ++n;
    return intern_name_len(reinterpret_cast<const char*>(aux), n);
}

}  // namespace

// Neither path returns, so callers use a value straight after its check without an else branch.
void lnk_module_corrupt(Linker& lk, const LnkModule* m) {
    if (m->state == MODULE_MEMBER && m->member) lnk_report_fatal(lk, LFATAL_LIBRARY_CORRUPT, m->member->library->path);
    lnk_report_fatal(lk, LFATAL_READ, m->path);
}

LnkFileBytes lnk_read_file(Linker& lk, const char* path, int pool, tarnrt::Fatal<const char*, const char*> fatalOpen,
                           tarnrt::Fatal<const char*> fatalRead, tarnrt::Fatal<const char*> fatalSeek) {
    // The closer holds the file while the read runs, so returning the bytes also closes it.
    FileCloser in{lnk_fopen(path, "rb")};
    if (!in.f) lnk_report_fatal(lk, fatalOpen, path, std::strerror(errno));
    return lnk_read_open_file(lk, in.f, path, pool, fatalRead, fatalSeek);
}

LnkFileBytes lnk_module_bytes(Linker& lk, const LnkModule* m) {
    if (m->fileBytes) return LnkFileBytes{m->fileBytes, m->fileSize};
    // These bytes last until POOL_FILE is released, which lnk_read_module does at its end.
    // Pointers into them must not be kept in the module.
    return lnk_read_file(lk, m->path, POOL_FILE, LFATAL_OPEN, LFATAL_READ, LFATAL_SEEK);
}

LnkFileBytes lnk_read_open_file(Linker& lk, std::FILE* in, const char* path, int pool,
                                tarnrt::Fatal<const char*> fatalRead, tarnrt::Fatal<const char*> fatalSeek) {
    if (std::fseek(in, 0, SEEK_END) != 0) lnk_report_fatal(lk, fatalSeek, path);
    long size = std::ftell(in);
    // The position was moved to the end to learn the size, so it must go back to the start before
    // the read.
    if (size < 0 || std::fseek(in, 0, SEEK_SET) != 0) lnk_report_fatal(lk, fatalSeek, path);
    // The extra byte keeps the request above zero for an empty file; it is not set and not counted
    // in the size returned.
    auto* data = static_cast<uint8_t*>(pool_alloc(size_t(size) + 1, pool));
    if (std::fread(data, 1, size_t(size), in) != size_t(size)) lnk_report_fatal(lk, fatalRead, path);
    return LnkFileBytes{data, uint64_t(size)};
}

// Finds the names that follow the symbol entries. True with null bytes means there are no long
// names; false means the entries or the table run past the file. Since it checks the symbol
// table's extent too, lnk_read_module can walk the entries after it succeeds.
bool lnk_string_table(const LnkFileBytes& file, uint32_t offset, uint32_t count, LnkStringTable& out) {
    out = LnkStringTable{};
    uint64_t end = uint64_t(offset) + uint64_t(count) * kTcoffSymbolSize;
    if (end > file.size) return false;
    if (end == file.size) return true;
    // Anything after the symbols must hold at least a whole length word, so one to three stray
    // bytes are refused.
    if (!fits(file, end, 4)) return false;
    uint32_t length = tcoff_get_u32(file.data + end);
    if (length <= kTcoffStringTableHeader) return true;
    if (!fits(file, end, length)) return false;
    out.bytes = file.data + end + 4;
    // The stored length includes its own word: a value of 10 leaves 6 bytes of names.
    out.length = length - 4;
    return true;
}

bool lnk_string_at(const LnkStringTable& table, uint32_t offset, size_t max, const char** name) {
    // Offsets count from the length word, while bytes begins after it. With 6 bytes of names,
    // offset 4 is the first byte, 9 the last, and 10 is refused.
    if (!table.bytes || offset < kTcoffStringTableHeader || offset - 4 >= table.length) return false;
    const uint8_t* p = table.bytes + (offset - 4);
    // The scan is bounded by what is left of the table, so a last name without a closing zero ends
    // with the table.
    size_t room = table.length - (offset - 4);
    size_t n = 0;
    while (n < room && n < max && p[n]) ++n;
    *name = intern_name_len(reinterpret_cast<const char*>(p), n);
    return true;
}

// Long names are looked up in the module's own copy of the string table, so stringTable must be
// set before the first call. The names returned are interned, which lets callers compare them by
// pointer.
const char* lnk_coff_name(Linker& lk, const LnkModule* m, const uint8_t* field) {
    if (!tcoff_name_is_long(field)) return intern_name(tcoff_inline_name(field));
    if (!m->stringTable) return blanksym();
    const char* name = nullptr;
    LnkStringTable table{m->stringTable, m->stringTableLength};
    if (!lnk_string_at(table, tcoff_name_offset(field), SIZE_MAX, &name)) lnk_module_corrupt(lk, m);
    return name;
}

const char* lnk_entry_name(Linker& lk, const LnkModule* m, const uint8_t* symbols, uint32_t index) {
    // Names are stored for primary entries during the symbol loop. An index without a stored name,
    // such as one that points at an auxiliary entry, is read from the table instead, and there the
    // caller must have checked it.
    if (m->entryNames && index < m->entryCount && m->entryNames[index]) return m->entryNames[index];
    return lnk_coff_name(lk, m, symbols + uint64_t(index) * kTcoffSymbolSize);
}

void lnk_read_module(Linker& lk, LnkModule* m) {
    LnkFileBytes file = lnk_module_bytes(lk, m);
    const TcoffFileHeader& h = m->header;

    // String table, kept for the names the later phases read again.
    LnkStringTable strings;
    if (!lnk_string_table(file, h.symbolTableOffset, h.symbolCount, strings)) lnk_module_corrupt(lk, m);
    if (strings.bytes) {
        // Copied because the file's bytes go with POOL_FILE at the end of this function.
        auto* copy = static_cast<uint8_t*>(pool_alloc(strings.length, POOL_MODULE));
        std::memcpy(copy, strings.bytes, strings.length);
        m->stringTable = copy;
        m->stringTableLength = strings.length;
    }

    // Section headers become fragments; the data of each is read here.
    uint64_t headers = kTcoffFileHeaderSize + uint64_t(h.optionalHeaderSize);
    // The whole header table is checked once, so the loop can read each header without a test of
    // its own.
    if (!fits(file, headers, uint64_t(h.sectionCount) * kTcoffSectionHeaderSize)) lnk_module_corrupt(lk, m);
    auto** bySection = pool_new_array<LnkFragment*>(h.sectionCount, POOL_FILE);
    for (uint32_t i = 0; i < h.sectionCount; ++i) {
        TcoffSectionHeader sh = tcoff_read_section_header(file.data + headers + uint64_t(i) * kTcoffSectionHeaderSize);
        // An exponent above 31 would not give an alignment that fits in 32 bits.
        if ((sh.flags & TCOFF_S_ALIGNED) && tcoff_align_exponent(sh.flags) > 31) lnk_module_corrupt(lk, m);
        // A section of size zero has no data to find, so its data pointer is not examined.
        if (sh.size && !fits(file, sh.rawDataPointer, sh.size)) lnk_module_corrupt(lk, m);
        if (sh.relocCount && !fits(file, sh.relocPointer, uint64_t(sh.relocCount) * kTcoffRelocSize)) {
            lnk_module_corrupt(lk, m);
        }
        if (sh.linenoCount && !fits(file, sh.linenoPointer, uint64_t(sh.linenoCount) * kTcoffLinenoSize)) {
            lnk_module_corrupt(lk, m);
        }
        const char* name = lnk_coff_name(lk, m, sh.name);
        LnkFragment* f = lnk_fragment_from_header(lk, m, sh, name, 0);
        // A null fragment is stored too, so that section numbers in symbols still match their
        // places in the array.
        bySection[i] = f;
        if (!f || sh.size == 0) continue;
        int pool = (name == lk.special.pad || name == lk.special.xref) ? POOL_FILE : POOL_MODULE;
        f->data = static_cast<uint8_t*>(pool_alloc(sh.size, pool));
        std::memcpy(f->data, file.data + sh.rawDataPointer, sh.size);
        f->dataSize = sh.size;
    }

    // Symbols, each followed by its auxiliary entries.
    const uint32_t count = h.symbolCount;
    const uint8_t* symbols = file.data + h.symbolTableOffset;
    m->entryCount = count;
    // The records kept for the linked object's symbol table, and their
    // places in it, are made only when a linked object is written: a HEX
    // image alone needs the global symbols only.
    const bool linked = lnk_opt(lk, LNK_OPT_LINKED);
    if (linked) {
        m->linkedIndex = pool_new_array<uint32_t>(count, POOL_MODULE);
        for (uint32_t i = 0; i < count; ++i) m->linkedIndex[i] = kNoIndex;
    }
    m->entryNames = pool_new_array<const char*>(count, POOL_MODULE);
    // Gives null when no linked object is written, so the callers below test the result before
    // using it.
    auto keep = [&](LnkDebugSymbol** first, LnkDebugSymbol** last, const char* name, const TcoffSymbol& s,
                    const uint8_t* aux, uint32_t entryIndex) {
        return linked ? keptNew(first, last, name, s, aux, entryIndex) : nullptr;
    };
    auto sectionFragment = [&](int16_t section) -> LnkFragment* {
        // Section numbers start at 1, so section 1 is bySection[0]. Zero and negative numbers name
        // no section and give null.
        if (section <= 0) return nullptr;
        if (uint32_t(section) > h.sectionCount) lnk_module_corrupt(lk, m);
        return bySection[section - 1];
    };
    // The linked object's numbering of the kept records is made when every
    // module is known (before relocation, which needs it for line numbers).
    LnkDebugSymbol* function = nullptr;
    // Tracked even when no records are kept, because it decides whether an absolute external
    // symbol is defined.
    bool inFunction = false;
    bool named = false;
    for (uint32_t i = 0; i < count;) {
        const uint8_t* p = symbols + uint64_t(i) * kTcoffSymbolSize;
        TcoffSymbol s = tcoff_read_symbol(p);
        // The last auxiliary entry must lie in the table too. With 10 entries, entry 8 may have
        // one auxiliary entry, but two would reach entry 10, which does not exist.
        if (uint64_t(i) + s.auxCount >= count) lnk_module_corrupt(lk, m);
        const uint8_t* aux = s.auxCount ? p + kTcoffSymbolSize : nullptr;
        const char* name = lnk_coff_name(lk, m, s.name);
        m->entryNames[i] = name;
        switch (s.storageClass) {
        case TCOFF_C_EXT: {
            bool absolute = s.section == TCOFF_N_ABS;
            // An undefined external is no definition; its name is picked up by prescanRelocations
            // if a relocation uses it.
            if (s.section <= 0 && !absolute) break;
            if (absolute && inFunction) break;
            LnkFragment* f = sectionFragment(s.section);
            LnkSymbol* sym = lnk_symbol_define(lk, m, name, f, s.value);
            LnkDebugSymbol* d = keep(&m->kept, &m->keptLast, name, s, aux, i);
            if (d) d->symbol = sym;
            // Remembered so that the ".bf" and ".ef" entries that follow can fill in its lines and
            // values, and the locals between them can point to it.
            if (d && tcoff_derived_type(s.type) == TCOFF_DT_FCN) function = d;
            break;
        }
        case TCOFF_C_STAT: {
            // A section's symbol has no type, an auxiliary entry and the
            // section's name. A static symbol that carries a debugging
            // record may have no type either: its auxiliary entry holds no
            // "$Pad" pairs, and taking it for the section's would misplace
            // the section's data.
            LnkFragment* f = sectionFragment(s.section);
            if (s.type == 0 && aux && f && f->symbol && f->symbol->name == name) {
                f->symbolIndex = i;
                takePieces(lk, m, f, tcoff_read_section_aux(aux));
            } else if (s.type != 0 || aux) {
                // Made whether or not records are kept. A static with neither a type nor an
                // auxiliary entry gets no symbol at all.
                LnkSymbol* sym = lnk_local_symbol_new(lk, m, name, f);
                sym->value = s.value;
                sym->coffType = s.type;
                sym->coffSection = s.section;
                if (LnkDebugSymbol* d = keep(&m->kept, &m->keptLast, name, s, aux, i)) d->symbol = sym;
            }
            break;
        }
        case TCOFF_C_FCN: {
            if (LnkDebugSymbol* d = keep(&m->kept, &m->keptLast, name, s, aux, i)) d->function = function;
            uint16_t line = aux ? tcoff_get_u16(aux + 4) : 0;
            if (std::strcmp(name, ".bf") == 0) {
                inFunction = true;
                if (function) {
                    function->beginLine = line;
                    function->beginValue = s.value;
                }
            } else if (std::strcmp(name, ".ef") == 0) {
                inFunction = false;
                if (function) {
                    function->endLine = line;
                    function->endValue = s.value;
                }
                // Cleared so that later records are not attached to a function that has ended.
                function = nullptr;
            }
            break;
        }
        case TCOFF_C_FILE:
            if (aux) {
                // A later file entry replaces the name given by an earlier one.
                m->name = fileAuxName(lk, m, aux);
                named = true;
            }
            break;
        case TCOFF_C_AUTO:
        case TCOFF_C_REG:
        case TCOFF_C_ARG:
        case TCOFF_C_BLOCK:
            // Locals outside a ".bf" and ".ef" pair have no function to belong to and are dropped.
            if (!inFunction) break;
            if (LnkDebugSymbol* d = keep(&m->kept, &m->keptLast, name, s, aux, i)) d->function = function;
            break;
        case TCOFF_C_MOS:
        case TCOFF_C_STRTAG:
        case TCOFF_C_MOU:
        case TCOFF_C_UNTAG:
        case TCOFF_C_TPDEF:
        case TCOFF_C_ENTAG:
        case TCOFF_C_MOE:
        case TCOFF_C_FIELD:
        case TCOFF_C_EOS:
            // Type records outside functions go to the module's debug list; those inside stay
            // among the kept symbols, in order with the function's other records.
            if (!inFunction) keep(&m->debug, &m->debugLast, name, s, aux, i);
            else if (LnkDebugSymbol* d = keep(&m->kept, &m->keptLast, name, s, aux, i)) d->function = function;
            break;
        default: break;
        }
        // Steps over the auxiliary entries, which would otherwise be decoded as symbols. The check
        // at the top of the loop keeps i from passing count.
        i += 1u + s.auxCount;
    }
    if (!named) {
        m->name = (m->state == MODULE_MEMBER && m->member) ? m->member->name
                                                           : intern_name(platform::path::fileName(m->path));
    }

    prescanRelocations(lk, m, file, symbols, count);
    readXrefPairs(lk, m, symbols, count);

    // The "$Pad" and "$XRef" data were needed only while the module was read.
    for (LnkFragment* f = m->fragments; f; f = f->nextInModule) {
        if (f->symbol->name == lk.special.pad || f->symbol->name == lk.special.xref) {
            // This data lies in POOL_FILE, so the pointers must be cleared before the release
            // below leaves them dangling.
            f->data = nullptr;
            f->dataSize = 0;
        }
    }
    pool_release(POOL_FILE);
}

}  // namespace tarnlink

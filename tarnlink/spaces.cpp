// Address spaces per processor family, fragments and sections, groups,
// copies and free blocks.
#include "tarnlink/spaces.h"

#include <cstring>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "tarnlink/linker.h"
#include "tarnlink/objread.h"
#include "tarnlink/report.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

// ---- the space tables ------------------------------------------------------
// Which column of the tables a magic uses.
enum Family { FAM_Z8_Z89C00, FAM_Z180, FAM_Z89462, FAM_Z89C00, FAM_Z89C25, FAM_CEP, FAM_OTHER };

Family familyOf(uint16_t magic) {
    switch (magic) {
    case TCOFF_MAGIC_Z8_Z89C00: return FAM_Z8_Z89C00;
    case TCOFF_MAGIC_Z180:
    case TCOFF_MAGIC_Z188:
    case TCOFF_MAGIC_Z380: return FAM_Z180;
    case TCOFF_MAGIC_Z89462: return FAM_Z89462;
    case TCOFF_MAGIC_Z89C00: return FAM_Z89C00;
    case TCOFF_MAGIC_Z89C25:
    case TCOFF_MAGIC_Z89C50: return FAM_Z89C25;
    case TCOFF_MAGIC_ZCEP: return FAM_CEP;
    default: return FAM_OTHER;
    }
}

// The names the link commands know, per family.
constexpr LnkSpaceName kNamesZ8Z89C00[] = {{"Z8ROM", 8}, {"XDATA", 16}, {"RFILE", 32},
                                           {"DSPROM", 1}, {"RAM0", 2},   {"RAM1", 4}};
constexpr LnkSpaceName kNamesZ180[] = {{"ROM", 8}, {"INTIO", 2}, {"EXTIO", 4}};
constexpr LnkSpaceName kNamesZ89462[] = {{"PROG", 1}, {"DATA", 8}, {"RAM0", 2}, {"RAM1", 4}};
constexpr LnkSpaceName kNamesZ89C00[] = {{"ROM", 1}, {"RAM0", 2}, {"RAM1", 4}};
constexpr LnkSpaceName kNamesZ89C25[] = {{"PROG", 1}, {"DATA", 8}};
constexpr LnkSpaceName kNamesCep[] = {{"DATA", 2}, {"PROG", 4}};
constexpr LnkSpaceName kNamesOther[] = {{"ROM", 8}, {"XDATA", 16}, {"RFILE", 32}};

struct NameList {
    const LnkSpaceName* rows;
    size_t count;
};
template <size_t N>
constexpr NameList names(const LnkSpaceName (&rows)[N]) {
    return NameList{rows, N};
}

NameList namesOf(uint16_t magic) {
    switch (familyOf(magic)) {
    case FAM_Z8_Z89C00: return names(kNamesZ8Z89C00);
    case FAM_Z180: return names(kNamesZ180);
    case FAM_Z89462: return names(kNamesZ89462);
    case FAM_Z89C00: return names(kNamesZ89C00);
    case FAM_Z89C25: return names(kNamesZ89C25);
    case FAM_CEP: return names(kNamesCep);
    case FAM_OTHER: break;
    }
    return names(kNamesOther);
}

// The space made for a code: name, lowest address, size in units.
struct SpaceRow {
    const char* name;
    uint32_t low;
    uint32_t size;
};
// Rows for codes 1, 2, 4, 8, 16, 32, by table column (Z89C00 uses the
// column of the other families).
constexpr SpaceRow kSpaceRows[][6] = {
    /* Z8/Z89C00 */ {{"DSPROM", 0, 4096}, {"RAM0", 0, 256}, {"RAM1", 256, 256}, {"Z8ROM", 0, 0x8000},
                     {"XDATA", 0x8000, 4096}, {"RFILE", 16, 236}},
    /* Z180 */ {{"ROM", 0, 4096}, {"INTIO", 0, 256}, {"EXTIO", 0, 0x10000}, {"ROM", 0, 0x10000},
                {"XDATA", 0x8000, 4096}, {"RFILE", 16, 236}},
    /* Z89462 */ {{"PROG", 0, 0x10000}, {"RAM0", 0, 512}, {"RAM1", 512, 512}, {"DATA", 1024, 0xF800},
                  {"XDATA", 0x8000, 4096}, {"RFILE", 16, 236}},
    /* Z89C25 */ {{"PROG", 0, 0x10000}, {"RAM0", 0, 256}, {"RAM1", 256, 256}, {"DATA", 0, 4096},
                  {"XDATA", 0x8000, 4096}, {"RFILE", 16, 236}},
    /* CEP */ {{"ROM", 0, 4096}, {"DATA", 0, 0x10000}, {"PROG", 0, 0x10000}, {"ROM", 0, 0x8000},
               {"XDATA", 0x8000, 4096}, {"RFILE", 16, 236}},
    /* others */ {{"ROM", 0, 4096}, {"RAM0", 0, 256}, {"RAM1", 256, 256}, {"ROM", 0, 0x8000},
                  {"XDATA", 0x8000, 4096}, {"RFILE", 16, 236}},
};
constexpr SpaceRow kPseudoRow{"$Debug", 0, 0};

int columnOf(uint16_t magic) {
    switch (familyOf(magic)) {
    case FAM_Z8_Z89C00: return 0;
    case FAM_Z180: return 1;
    case FAM_Z89462: return 2;
    case FAM_Z89C25: return 3;
    case FAM_CEP: return 4;
    case FAM_Z89C00:
    case FAM_OTHER: break;
    }
    return 5;
}

SpaceRow spaceRow(uint8_t code, uint16_t magic) {
    int index = -1;
    for (int i = 0, c = 1; i < 6; ++i, c <<= 1) {
        if (code == c) index = i;
    }
    if (index < 0) return kPseudoRow;
    if (code == 32 && magic == TCOFF_MAGIC_Z8PLUS) return SpaceRow{"RFILE", 0, 128};
    return kSpaceRows[columnOf(magic)][index];
}

LnkSection* sectionInSpace(LnkSpace* space, const char* name) {
    for (LnkSection* s = space->sections; s; s = s->nextByName) {
        if (s->name == name) return s;
    }
    return nullptr;
}

// A new section in `space`: by name (byte order) and at the end of the
// placement list.
LnkSection* sectionNew(LnkSpace* space, const char* name) {
    auto* s = pool_new<LnkSection>(POOL_MODULE);
    s->name = name;
    s->space = space;
    LnkSection** link = &space->sections;
    while (*link && compare_bytes((*link)->name, name) <= 0) link = &(*link)->nextByName;
    s->nextByName = *link;
    *link = s;
    LnkSection** tail = &space->placed;
    while (*tail) tail = &(*tail)->nextPlaced;
    *tail = s;
    return s;
}

void appendSpace(Linker& lk, LnkSpace* space) {
    LnkSpace** tail = &lk.spaces;
    while (*tail) tail = &(*tail)->next;
    *tail = space;
}

LnkSymbol* sectionSymbol(Linker& lk, const char* name, LnkModule* module, LnkFragment* fragment) {
    LnkSymbol* s = lnk_symbol_lookup_or_create(lk, name);
    if (s->kind == SYMKIND_NEW || s->kind == SYMKIND_SECTION) {
        s->kind = SYMKIND_SECTION;
        s->symClass = SYMCLASS_SECTION;
        s->module = module;
        s->fragment = fragment;
    }
    return s;
}

LnkBlock* blockNew(uint32_t start, uint64_t length, int pool) {
    auto* b = pool_new<LnkBlock>(pool);
    b->start = start;
    b->length = length;
    return b;
}

}  // namespace

void lnk_sections_reset(Linker& lk) {
    if (lk.run.magic == 0) lk.run.magic = TCOFF_MAGIC_Z89C00;
    lk.run.timeStamp = uint32_t(platform::clock::now());
    lk.special.pad = intern_name(kTcoffPadSection);
    lk.special.entry = intern_name(kTcoffEntrySection);
    lk.special.xref = intern_name(kTcoffXrefSection);
    NameList list = namesOf(lk.run.magic);
    for (size_t i = 0; i < list.count; ++i) intern_name(list.rows[i].name);
}

const LnkSpaceName* lnk_space_name_find(Linker& lk, const char* name) {
    NameList list = namesOf(lk.run.magic);
    for (size_t i = 0; i < list.count; ++i) {
        if (equal_nocase(list.rows[i].name, name)) return &list.rows[i];
    }
    return nullptr;
}

uint8_t lnk_unit_width(uint8_t code, uint16_t magic) {
    Family fam = familyOf(magic);
    bool z180 = fam == FAM_Z180;
    switch (code) {
    case 1: return 2;
    // Both spaces of the CEP, data and program, have 32-bit units, as the
    // assembler lays them out: a data section of bytes would place the
    // sections after it at byte distances within a space of words.
    case 2: return z180 ? 1 : magic == TCOFF_MAGIC_ZCEP ? 4 : 2;
    case 4: return z180 ? 1 : magic == TCOFF_MAGIC_ZCEP ? 4 : 2;
    case 8:
        return (magic == TCOFF_MAGIC_Z89462 || magic == TCOFF_MAGIC_Z89C25 || magic == TCOFF_MAGIC_Z89C50 ||
                magic == TCOFF_MAGIC_ZCEP)
                   ? 2
                   : 1;
    case 16:
    case 32: return 1;
    default: return 2;
    }
}

LnkSpace* lnk_space_new(Linker& lk, uint8_t code) {
    SpaceRow row = spaceRow(code, lk.run.magic);
    auto* s = pool_new<LnkSpace>(POOL_MODULE);
    s->name = intern_name(row.name);
    s->code = tcoff_is_real_space(code) ? code : uint8_t(TCOFF_SPACE_PSEUDO);
    s->low = row.low;
    s->high = row.size ? row.low + row.size - 1 : row.low;
    if (row.size) s->freeBlocks = blockNew(row.low, row.size, POOL_MODULE);
    return s;
}

LnkSpace* lnk_space_for_code(Linker& lk, uint8_t code) {
    uint8_t key = tcoff_is_real_space(code) ? code : uint8_t(TCOFF_SPACE_PSEUDO);
    LnkSpace** link = &lk.spaces;
    for (; *link; link = &(*link)->next) {
        if (!(*link)->isGroup && (*link)->code == key) return *link;
        if ((*link)->isGroup || (*link)->code > key) break;
    }
    LnkSpace* s = lnk_space_new(lk, key);
    s->next = *link;
    *link = s;
    return s;
}

LnkSpace* lnk_space_find(Linker& lk, const char* name) {
    for (LnkSpace* s = lk.spaces; s; s = s->next) {
        if (equal_nocase(s->name, name)) return s;
    }
    return nullptr;
}

LnkSection* lnk_section_find(Linker& lk, const char* name) {
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            if (equal_nocase(s->name, name)) return s;
        }
    }
    return nullptr;
}

LnkGroup* lnk_group_find(Linker& lk, const char* name) {
    for (LnkGroup* g = lk.groups; g; g = g->next) {
        if (equal_nocase(g->name, name)) return g;
    }
    return nullptr;
}

LnkGroup* lnk_group_new(Linker& lk, const char* name) {
    auto* g = pool_new<LnkGroup>(POOL_MODULE);
    g->name = name;
    LnkGroup** tail = &lk.groups;
    while (*tail) tail = &(*tail)->next;
    *tail = g;
    return g;
}

LnkBankArea* lnk_bank_area_find(Linker& lk, const char* name) {
    for (LnkBankArea* a = lk.bank_areas; a; a = a->next) {
        if (equal_nocase(a->name, name)) return a;
    }
    return nullptr;
}

LnkAssign* lnk_assign_find(Linker& lk, const char* section) {
    for (LnkAssign* a = lk.assigns; a; a = a->next) {
        if (equal_nocase(a->section, section)) return a;
    }
    return nullptr;
}

LnkFragment* lnk_fragment_new(const TcoffSectionHeader& header, uint8_t unitWidth, uint8_t spaceCode, uint8_t kind,
                              LnkModule* module) {
    auto* f = pool_new<LnkFragment>(POOL_MODULE);
    f->module = module;
    f->address = header.address;
    f->flags = header.flags;
    f->rawDataPointer = header.rawDataPointer;
    f->relocPointer = header.relocPointer;
    f->relocCount = header.relocCount;
    f->linenoPointer = header.linenoPointer;
    f->linenoCount = header.linenoCount;
    f->unitWidth = unitWidth;
    f->spaceCode = spaceCode;
    f->kind = kind;
    f->size = header.size / unitWidth;
    if (header.flags & TCOFF_S_ALIGNED) {
        unsigned exponent = tcoff_align_exponent(header.flags);
        f->alignment = exponent == 0 ? 128u : exponent < 32 ? (1u << exponent) : 0x80000000u;
    }
    return f;
}

LnkFragment* lnk_fragment_from_header(Linker& lk, LnkModule* module, const TcoffSectionHeader& header, const char* name,
                                      uint32_t index) {
    uint8_t code = tcoff_space_code(header.flags);
    if (code == TCOFF_SPACE_ASSIGNED) {
        LnkAssign* a = lnk_assign_find(lk, name);
        if (!a) {
            lnk_report_error(lk, LERR_NOT_ASSIGNED, name);
            return nullptr;
        }
        a->used = true;
        code = a->code;
    }
    bool real = tcoff_is_real_space(code);
    if (!real) {
        // Only the special sections live outside the real spaces: any other
        // section flagged so comes from a corrupt object.
        if (name != lk.special.entry && name != lk.special.pad && name != lk.special.xref) lnk_module_corrupt(lk, module);
        if (name == lk.special.entry) {
            if (lnk_opt(lk, LNK_OPT_ENTRY)) {
                lnk_report_warning(lk, LWARN_ENTRY_IGNORED, module->displayName);
            } else {
                lk.run.entryModule = module;
                lk.run.options |= LNK_OPT_ENTRY;
            }
        }
    }
    LnkFragment* f =
        lnk_fragment_new(header, real ? lnk_unit_width(code, lk.run.magic) : 2,
                         real ? code : uint8_t(TCOFF_SPACE_PSEUDO), real ? FRAG_ORDINARY : FRAG_SPECIAL, module);
    f->symbol = sectionSymbol(lk, name, module, f);
    f->symbolIndex = index;
    if (module->lastFragment) module->lastFragment->nextInModule = f;
    else module->fragments = f;
    module->lastFragment = f;
    lnk_fragment_attach(lk, f, lnk_space_for_code(lk, f->spaceCode));
    return f;
}

void lnk_fragment_attach(Linker& lk, LnkFragment* f, LnkSpace* space) {
    const char* name = f->symbol->name;
    LnkSection* s = sectionInSpace(space, name);
    if (s) {
        s->lastFragment->nextInSection = f;
        s->lastFragment = f;
        if (fragment_absolute(f) != fragment_absolute(s->fragments)) {
            s->flags |= SECT_MIXED;
            lnk_report_error(lk, LERR_MIXED, name);
        }
    } else {
        s = sectionNew(space, name);
        s->fragments = s->lastFragment = f;
    }
    f->section = s;
}

void lnk_pad_section_ensure(Linker& lk) {
    LnkSpace* pseudo = lnk_space_for_code(lk, TCOFF_SPACE_PSEUDO);
    if (sectionInSpace(pseudo, lk.special.pad)) return;
    TcoffSectionHeader header;
    header.flags = tcoff_space_flags(TCOFF_SPACE_PSEUDO);
    LnkFragment* f = lnk_fragment_new(header, 2, TCOFF_SPACE_PSEUDO, FRAG_SPECIAL, nullptr);
    f->symbol = sectionSymbol(lk, lk.special.pad, nullptr, f);
    lnk_fragment_attach(lk, f, pseudo);
}

void lnk_groups_create(Linker& lk) {
    for (LnkGroup* g = lk.groups; g; g = g->next) {
        LnkSection* first = nullptr;
        for (uint32_t i = 0; i < g->memberCount && !first; ++i) first = lnk_section_find(lk, g->members[i]);
        if (!first) continue;
        if (lnk_space_find(lk, g->name)) {
            lnk_report_error(lk, LERR_GROUPING, g->name);
            continue;
        }
        LnkSpace* c = lnk_space_new(lk, first->space->code);
        c->name = g->name;
        c->code = TCOFF_SPACE_PSEUDO;
        c->isGroup = true;
        appendSpace(lk, c);
        g->container = c;
    }
}

LnkCopyRequest* lnk_copy_request_add(LnkSpace* space, LnkSection* section, uint32_t address, bool located,
                                     bool bankAligned) {
    auto* r = pool_new<LnkCopyRequest>(POOL_MODULE);
    r->section = section;
    r->address = address;
    r->located = located;
    r->bankAligned = bankAligned;
    LnkCopyRequest** tail = &space->copies;
    while (*tail) tail = &(*tail)->next;
    *tail = r;
    return r;
}

LnkSection* lnk_copy_section_new(Linker& lk, LnkSpace* space, const LnkCopyRequest& request) {
    LnkSection* source = request.section;
    uint32_t number = ++source->copyCount;
    std::string prefix = "$Copy" + std::to_string(number) + ".";
    const char* name = lnk_intern_concat(prefix.c_str(), source->name);

    TcoffSectionHeader header;
    header.flags = tcoff_space_flags(space->code);
    if (request.located) {
        header.flags |= TCOFF_S_ABSOLUTE;
        header.address = request.address;
    }
    uint8_t width = source->lastFragment ? source->lastFragment->unitWidth : 1;
    LnkFragment* f = lnk_fragment_new(header, width, space->code, FRAG_ORDINARY, nullptr);
    for (LnkFragment* s = source->fragments; s; s = s->nextInSection) f->size += s->size;
    if (request.bankAligned && lk.run.bankSize) {
        f->flags |= TCOFF_S_ALIGNED;
        f->alignment = lk.run.bankSize;
    }
    f->symbol = sectionSymbol(lk, name, nullptr, f);
    LnkSection* copy = sectionNew(space, name);
    copy->fragments = copy->lastFragment = f;
    f->section = copy;
    copy->flags |= SECT_COPY;
    copy->copy = source;
    source->flags |= SECT_COPIED;
    if (!source->copy) source->copy = copy;
    return copy;
}

bool lnk_block_reserve(LnkBlock** list, uint32_t start, uint64_t length) {
    uint64_t end = uint64_t(start) + length;
    for (LnkBlock** link = list; *link; link = &(*link)->next) {
        LnkBlock* b = *link;
        if (b->start > start || block_end(b) < end) continue;
        uint64_t after = block_end(b) - end;
        if (b->start < start) {
            uint64_t before = start - b->start;
            if (after) {
                LnkBlock* rest = blockNew(uint32_t(end), after, POOL_MODULE);
                rest->next = b->next;
                b->next = rest;
            }
            b->length = before;
        } else if (after) {
            b->start = uint32_t(end);
            b->length = after;
        } else {
            *link = b->next;
        }
        return true;
    }
    return false;
}

void lnk_block_cut(LnkBlock** list, uint32_t start, uint64_t length) {
    uint64_t end = uint64_t(start) + length;
    for (LnkBlock** link = list; *link;) {
        LnkBlock* b = *link;
        if (b->start >= start && b->start < end) {
            if (block_end(b) <= end) {
                *link = b->next;
                continue;
            }
            b->length = block_end(b) - end;
            b->start = uint32_t(end);
        }
        link = &b->next;
    }
}

void lnk_block_subtract(LnkBlock** list, uint32_t start, uint64_t length, int pool) {
    uint64_t end = uint64_t(start) + length;
    for (LnkBlock** link = list; *link;) {
        LnkBlock* b = *link;
        uint64_t bEnd = block_end(b);
        if (bEnd <= start || b->start >= end || length == 0) {
            link = &b->next;
            continue;
        }
        if (b->start < start && bEnd > end) {
            LnkBlock* rest = blockNew(uint32_t(end), bEnd - end, pool);
            rest->next = b->next;
            b->next = rest;
            b->length = start - b->start;
            return;
        }
        if (b->start < start) {
            b->length = start - b->start;
            link = &b->next;
        } else if (bEnd > end) {
            b->length = bEnd - end;
            b->start = uint32_t(end);
            link = &b->next;
        } else {
            *link = b->next;
        }
    }
}

int lnk_range_insert(LnkBlock** list, uint32_t start, uint32_t end, int pool) {
    uint64_t length = uint64_t(end) - start + 1;
    LnkBlock* prev = nullptr;
    LnkBlock** link = list;
    while (*link && (*link)->start < start) {
        prev = *link;
        link = &(*link)->next;
    }
    LnkBlock* next = *link;
    if (prev && block_end(prev) > start) return LERR_RANGES_OVERLAP.number;
    if (next && next->start <= end) return LERR_RANGES_OVERLAP.number;
    LnkBlock* merged;
    if (prev && block_end(prev) == start) {
        prev->length += length;
        merged = prev;
    } else {
        merged = blockNew(start, length, pool);
        merged->next = next;
        *link = merged;
    }
    if (next && block_end(merged) == next->start) {
        merged->length += next->length;
        merged->next = next->next;
    }
    return 0;
}

}  // namespace tarnlink

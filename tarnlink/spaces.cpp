// Address spaces as the objects' kind lays them out, fragments and sections,
// groups, copies and free blocks.
#include "tarnlink/spaces.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "tarnlink/linker.h"
#include "tarnlink/objread.h"
#include "tarnlink/report.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

// The row of the run's kind (of a magic of none, the layout most kinds share).
const ObjectKind& kindOf(uint16_t magic) {
    const ObjectKind* kind = object_kind(magic);
    return kind ? *kind : kUnknownObjectKind;
}

// The space made for a code: its form, or the pseudo space's.
SpaceForm spaceForm(uint8_t code, uint16_t magic) {
    // The position in kSpaceCodes is also the index into the kind's spaces, so both tables must
    // keep the same order. A code that is not listed falls through to the pseudo space's form.
    for (size_t i = 0; i < kSpaceCodeCount; ++i) {
        if (kSpaceCodes[i] == code) return kindOf(magic).spaces[i];
    }
    return SpaceForm{"$Debug", 0, 0, 2};
}

// Names are compared by pointer, not by text, so the caller must pass an interned name. An equal
// string held elsewhere would not be found.
LnkSection* sectionInSpace(LnkSpace* space, const char* name) {
    for (LnkSection* s = space->sections; s; s = s->nextByName) {
        if (s->name == name) return s;
    }
    return nullptr;
}

// A new section in `space`: by name (byte order) and at the end of the
// placement list.
LnkSection* sectionNew(LnkSpace* space, const char* name) {
    // Does not look for an existing section of that name. The caller must give the new section its
    // first fragment at once, since lnk_fragment_attach follows lastFragment of any section it
    // finds.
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

// A symbol that already has another kind is returned unchanged, so only its name serves the
// fragment. For a section symbol the latest fragment replaces the earlier one, as when several
// modules contribute to one section.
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
    // Must come before the lookup of the space names below, which depends on the kind; a magic
    // that is already set is kept.
    if (lk.run.magic == 0) lk.run.magic = tarnrt::default_object_kind().magic;
    lk.run.timeStamp = uint32_t(platform::clock::now());
    // The special names are interned once here so that lnk_fragment_from_header can recognise them
    // by comparing pointers.
    lk.special.pad = intern_name(kTcoffPadSection);
    lk.special.entry = intern_name(kTcoffEntrySection);
    lk.special.xref = intern_name(kTcoffXrefSection);
    SpaceNames list = kindOf(lk.run.magic).spaceNames;
    for (size_t i = 0; i < list.count; ++i) intern_name(list.rows[i].name);
}

const LnkSpaceName* lnk_space_name_find(Linker& lk, const char* name) {
    SpaceNames list = kindOf(lk.run.magic).spaceNames;
    for (size_t i = 0; i < list.count; ++i) {
        if (equal_nocase(list.rows[i].name, name)) return &list.rows[i];
    }
    return nullptr;
}

uint8_t lnk_unit_width(uint8_t code, uint16_t magic) { return spaceForm(code, magic).unitWidth; }

LnkSpace* lnk_space_new(Linker& lk, uint8_t code) {
    SpaceForm row = spaceForm(code, lk.run.magic);
    auto* s = pool_new<LnkSpace>(POOL_MODULE);
    s->name = intern_name(row.name);
    s->code = tcoff_is_real_space(code) ? code : uint8_t(TCOFF_SPACE_PSEUDO);
    s->low = row.low;
    // The upper bound is inclusive: low 0x100 and size 0x200 give high 0x2FF. A space of size zero
    // has high equal to low and gets no free block below.
    s->high = row.size ? row.low + row.size - 1 : row.low;
    if (row.size) s->freeBlocks = blockNew(row.low, row.size, POOL_MODULE);
    return s;
}

// Finds or creates the space of a code. Ordinary spaces stay in ascending order of code, with the
// group containers behind them. With codes 1 and 4 present, a request for 3 stops at 4 and links
// the new space between them.
LnkSpace* lnk_space_for_code(Linker& lk, uint8_t code) {
    uint8_t key = tcoff_is_real_space(code) ? code : uint8_t(TCOFF_SPACE_PSEUDO);
    LnkSpace** link = &lk.spaces;
    for (; *link; link = &(*link)->next) {
        // Group containers also carry the pseudo code, so without the isGroup test a request for
        // the pseudo space could return a group.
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
    // A section name may occur in several spaces. The first match wins, by the order of the spaces
    // and then by the order of placement within a space.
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
    // The header's size is divided into units of the space: 10 bytes at a width of 2 make a size
    // of 5. The width must therefore not be zero.
    f->size = header.size / unitWidth;
    if (header.flags & TCOFF_S_ALIGNED) {
        unsigned exponent = tcoff_align_exponent(header.flags);
        // Exponent 5 gives an alignment of 32, and exponent 0 stands for 128. From 32 on the shift
        // would exceed the 32-bit value, so the result is held at 0x80000000.
        f->alignment = exponent == 0 ? 128u : exponent < 32 ? (1u << exponent) : 0x80000000u;
    }
    return f;
}

// Builds the fragment of one section header, links it to the end of its module's list and attaches
// it to a section. The name must be interned, because it is compared by pointer here and in
// sectionInSpace. A null result means the error has been reported and the module has no fragment
// for this header.
LnkFragment* lnk_fragment_from_header(Linker& lk, LnkModule* module, const TcoffSectionHeader& header, const char* name,
                                      uint32_t index) {
    uint8_t code = tcoff_space_code(header.flags);
    // The object leaves the choice of space to the link: the assignment for this section name
    // supplies the real code, and everything below works with that one.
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
            // The option doubles as the mark that an entry is already known. The first module with
            // an entry section sets it, and later ones only get the warning.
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
    // The symbol must be set before lnk_fragment_attach, which takes the section's name from it.
    f->symbol = sectionSymbol(lk, name, module, f);
    f->symbolIndex = index;
    if (module->lastFragment) module->lastFragment->nextInModule = f;
    else module->fragments = f;
    module->lastFragment = f;
    lnk_fragment_attach(lk, f, lnk_space_for_code(lk, f->spaceCode));
    return f;
}

// Adds the fragment at the end of the section of its name in this space, creating the section if
// needed. Sections of the same name in different spaces stay separate.
void lnk_fragment_attach(Linker& lk, LnkFragment* f, LnkSpace* space) {
    const char* name = f->symbol->name;
    LnkSection* s = sectionInSpace(space, name);
    if (s) {
        s->lastFragment->nextInSection = f;
        s->lastFragment = f;
        // Each newcomer is compared with the section's first fragment. If an absolute one is
        // followed by two that are not, the error is reported twice; the fragments stay attached
        // all the same.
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
    // Makes repeated calls harmless: the pad section is created once, with a fragment that belongs
    // to no module.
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
        // Stops at the first member that exists as a section. A group with no such member gets no
        // container, and its container pointer is left alone.
        for (uint32_t i = 0; i < g->memberCount && !first; ++i) first = lnk_section_find(lk, g->members[i]);
        if (!first) continue;
        // Containers join the same list as the spaces, so this catches a clash with a space as
        // well as with a group handled earlier, ignoring case.
        if (lnk_space_find(lk, g->name)) {
            lnk_report_error(lk, LERR_GROUPING, g->name);
            continue;
        }
        // The container takes its address range and free block from the form of the first member's
        // space. The code must be the member's at this call; only afterwards is it replaced by the
        // pseudo code.
        LnkSpace* c = lnk_space_new(lk, first->space->code);
        c->name = g->name;
        c->code = TCOFF_SPACE_PSEUDO;
        c->isGroup = true;
        // Containers go to the end because lnk_space_for_code stops searching at the first group
        // it meets.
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
    // Requests are kept in the order in which they were added.
    LnkCopyRequest** tail = &space->copies;
    while (*tail) tail = &(*tail)->next;
    *tail = r;
    return r;
}

LnkSection* lnk_copy_section_new(Linker& lk, LnkSpace* space, const LnkCopyRequest& request) {
    LnkSection* source = request.section;
    // Each source section numbers its own copies from 1, so the first copy of a section named x is
    // called $Copy1.x.
    uint32_t number = ++source->copyCount;
    std::string prefix = "$Copy" + std::to_string(number) + ".";
    const char* name = lnk_intern_concat(prefix.c_str(), source->name);

    TcoffSectionHeader header;
    header.flags = tcoff_space_flags(space->code);
    if (request.located) {
        header.flags |= TCOFF_S_ABSOLUTE;
        header.address = request.address;
    }
    // Sizes are counted in units, so the copy takes the source's unit width along with the sum of
    // its fragment sizes; sizes 10 and 6 add 16. A source without fragments gives width 1.
    uint8_t width = source->lastFragment ? source->lastFragment->unitWidth : 1;
    LnkFragment* f = lnk_fragment_new(header, width, space->code, FRAG_ORDINARY, nullptr);
    for (LnkFragment* s = source->fragments; s; s = s->nextInSection) f->size += s->size;
    // The alignment is set directly, after lnk_fragment_new has run, so it need not be a power of
    // two that the flags can express. Without a bank size the request for bank alignment has no
    // effect.
    if (request.bankAligned && lk.run.bankSize) {
        f->flags |= TCOFF_S_ALIGNED;
        f->alignment = lk.run.bankSize;
    }
    f->symbol = sectionSymbol(lk, name, nullptr, f);
    LnkSection* copy = sectionNew(space, name);
    copy->fragments = copy->lastFragment = f;
    f->section = copy;
    copy->flags |= SECT_COPY;
    // The copy points back to its source, while the source points to its first copy only.
    // SECT_COPY and SECT_COPIED tell which way the pointer leads.
    copy->copy = source;
    source->flags |= SECT_COPIED;
    if (!source->copy) source->copy = copy;
    return copy;
}

// Takes the range out of a single free block that holds all of it, or returns false with the list
// unchanged. Reserving 0x20 at 0x140 from a block at 0x100 of length 0x100 leaves 0x40 at 0x100
// and 0xA0 at 0x160.
bool lnk_block_reserve(LnkBlock** list, uint32_t start, uint64_t length) {
    // The end is exclusive and held in 64 bits, so a range reaching the top of the 32-bit space
    // does not wrap to zero.
    uint64_t end = uint64_t(start) + length;
    for (LnkBlock** link = list; *link; link = &(*link)->next) {
        LnkBlock* b = *link;
        if (b->start > start || block_end(b) < end) continue;
        uint64_t after = block_end(b) - end;
        if (b->start < start) {
            uint64_t before = start - b->start;
            if (after) {
                // The rest is linked in behind the block before the block is shortened, which
                // keeps the list in address order.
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
                // The link already holds the following block, so it must not advance; doing so
                // would skip that block unchecked.
                continue;
            }
            // The length is computed first because the block's end depends on its start, which the
            // next line moves.
            b->length = block_end(b) - end;
            b->start = uint32_t(end);
        }
        link = &b->next;
    }
}

// Removes the range from every block it touches, even where parts of it are not free. Taking 0x180
// to 0x27F from blocks 0x100 to 0x1FF and 0x200 to 0x2FF leaves 0x100 to 0x17F and 0x280 to 0x2FF.
void lnk_block_subtract(LnkBlock** list, uint32_t start, uint64_t length, int pool) {
    uint64_t end = uint64_t(start) + length;
    for (LnkBlock** link = list; *link;) {
        LnkBlock* b = *link;
        uint64_t bEnd = block_end(b);
        // The test for length zero matters: an empty range inside a block would otherwise pass the
        // other two tests and split the block in two.
        if (bEnd <= start || b->start >= end || length == 0) {
            link = &b->next;
            continue;
        }
        // The range lies strictly inside this block, so what remains on both sides needs a second
        // block. Returning here relies on the blocks not overlapping one another.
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

LnkBlock* lnk_blocks_copy(const LnkBlock* from, int pool) {
    LnkBlock* first = nullptr;
    // The tail pointer starts at the head variable, so an empty source yields null and the copy
    // keeps the order of the source.
    LnkBlock** tail = &first;
    for (; from; from = from->next) {
        LnkBlock* b = blockNew(from->start, from->length, pool);
        *tail = b;
        tail = &b->next;
    }
    return first;
}

// Inserts a range whose end is inclusive, so end must not be below start. The list stays sorted
// and free of overlaps, and touching ranges become one. Returns 0, or the number of the overlap
// error for the caller to report, with the list unchanged.
int lnk_range_insert(LnkBlock** list, uint32_t start, uint32_t end, int pool) {
    // Widened before the addition so that 0 to 0xFFFFFFFF gives 0x100000000 instead of zero.
    uint64_t length = uint64_t(end) - start + 1;
    LnkBlock* prev = nullptr;
    LnkBlock** link = list;
    while (*link && (*link)->start < start) {
        prev = *link;
        link = &(*link)->next;
    }
    LnkBlock* next = *link;
    if (prev && block_end(prev) > start) return LERR_RANGES_OVERLAP.number();
    if (next && next->start <= end) return LERR_RANGES_OVERLAP.number();
    LnkBlock* merged;
    // The block's end is exclusive, so equality means the ranges touch: 0x10 to 0x1F followed by
    // 0x20 to 0x2F grows to length 0x20.
    if (prev && block_end(prev) == start) {
        prev->length += length;
        merged = prev;
    } else {
        merged = blockNew(start, length, pool);
        merged->next = next;
        *link = merged;
    }
    // The new range may have closed the gap to its successor, whether it extended the previous
    // block or made a new one. The successor is then absorbed and leaves the list.
    if (next && block_end(merged) == next->start) {
        merged->length += next->length;
        merged->next = next->next;
    }
    return 0;
}

}  // namespace tarnlink

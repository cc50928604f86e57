// Allocation: placement of every space, groups and copies, the final symbol
// values, the define commands and the "$Pad" table.
#include "tarnlink/allocate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tarnlink/cmdexpr.h"
#include "tarnlink/cmdscan.h"
#include "tarnlink/commands.h"
#include "tarnlink/linker.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

// Gives every section, fragment and symbol its final address, working on free-memory block lists
// that shrink as memory is handed out. lnk_allocate drives it: command-placed groups go first,
// then each space takes out its fixed memory, fits its free groups and places the remaining
// sections by first fit. Sections with ranges are filled fragment by fragment from those ranges
// instead of from the free list. Symbol values are added last, because they need final fragment
// addresses. The pad table also reads final addresses, so the space that holds it has to come
// after the real spaces in the list.
uint32_t alignmentOf(const LnkFragment* f) { return f->alignment ? f->alignment : 1; }

// Works for alignments that are not powers of two, and 0 or 1 leaves the value alone: 5 rounded to
// 4 gives 8. The 64-bit type keeps an address near the top of a 32-bit space from wrapping.
uint64_t roundUp(uint64_t v, uint64_t a) { return a > 1 ? (v + a - 1) / a * a : v; }


// Leaves `next` as pool_new set it. lnk_section_place links the block itself, while placeMembers
// uses it as a complete one-block range list and so relies on a null `next`.
LnkBlock* blockNew(uint32_t start, uint64_t length) {
    auto* b = pool_new<LnkBlock>(POOL_MODULE);
    b->start = start;
    b->length = length;
    return b;
}

// ---- packing ----------------------------------------------------------------
struct PackEntry {
    LnkFragment* fragment;
    int64_t gap;  // the room left behind it (may be negative)
};

// Each small fragment goes right after the first entry whose gap holds it;
// the ones that fit nowhere stay in `small`.
void fillGaps(std::vector<PackEntry>& list, std::vector<LnkFragment*>& small) {
    std::vector<LnkFragment*> left;
    for (LnkFragment* f : small) {
        bool placed = false;
        for (size_t i = 0; i < list.size(); ++i) {
            // The comparison is signed because a gap may be negative; such an entry takes nothing.
            if (list[i].gap >= int64_t(f->size)) {
                list[i].gap -= f->size;
                // The newcomer goes directly behind the entry, ahead of those inserted earlier.
                // With a gap of 20 and small sizes 12, 10 and 5, the 12 leaves 8, the 10 stays in
                // `left`, and the 5 leaves 3; the order becomes entry, 5, 12.
                list.insert(list.begin() + long(i) + 1, PackEntry{f, 0});
                placed = true;
                break;
            }
        }
        if (!placed) left.push_back(f);
    }
    small.swap(left);
}

// A relocatable fragment's piece start from its fragment's start becomes one
// from its section's base.
void piecesRelative(LnkFragment* f) {
    if (fragment_absolute(f) || !f->section) return;
    for (uint32_t k = 0; k < f->pieceCount; ++k) {
        LnkPiece& p = f->pieces[k];
        // The flag makes a second call harmless: lnk_range_place may already have converted the
        // pieces that lnk_pad_table visits again. With a base of 0x100 and a fragment at 0x140, a
        // piece start of 4 becomes 0x44, once only.
        if (p.flags & PIECE_RELATIVE) continue;
        p.start += f->address - f->section->base;
        p.flags |= PIECE_RELATIVE;
    }
}

// Replaces the piece list with a single piece covering the whole fragment, so callers use it only
// when pieceCount is 0.
void addPiece(LnkFragment* f, uint32_t start) {
    f->pieces = pool_new_array<LnkPiece>(1, POOL_MODULE);
    f->pieces[0] = LnkPiece{start, f->size, uint8_t(PIECE_RELATIVE | PIECE_LINKER)};
    f->pieceCount = 1;
}

// An absolute fragment's memory taken out of the space's free blocks; a
// collision is recorded for the map.
void takeAbsolute(Linker& lk, LnkSpace* space, LnkSection* s, LnkFragment* f) {
    // An empty fragment occupies nothing, and the computation of `last` below needs a size of at
    // least 1.
    if (f->size == 0) return;
    if (lnk_block_reserve(&space->freeBlocks, f->address, f->size)) return;
    uint64_t last = uint64_t(f->address) + f->size - 1;
    // Decides only which warning is given; in both cases linking goes on and the fragment keeps
    // its address.
    bool outside = f->address < space->low || last > space->high;
    lnk_report_warning(lk, outside ? LWARN_ABSOLUTE_OUTSIDE : LWARN_ABSOLUTE_OVERLAPS, s->name, space->name);
    lk.run.options |= LNK_OPT_OVERLAP;
    lnk_block_cut(&space->freeBlocks, f->address, f->size);
    // The overlap list stays sorted by address; a fragment with an equal address goes behind those
    // already there.
    LnkFragment** link = &space->overlaps;
    while (*link && (*link)->address <= f->address) link = &(*link)->nextOverlap;
    f->nextOverlap = *link;
    *link = f;
}

// Fragment addresses of a freely placed section from its base, in placement
// order; absolute fragments keep theirs.
void fragmentAddresses(LnkSection* s) {
    uint64_t at = s->base;
    for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        if (fragment_absolute(f)) continue;
        if (f->size == 0) {
            f->address = uint32_t(at);
            continue;
        }
        // The section's length was computed by the same rounding starting from 0, so the two agree
        // only if the base is itself a multiple of the alignment. Section placement sees to that
        // through SECT_ALIGNED. After 0x30 units from base 0x100, a fragment aligned to 0x40
        // starts at 0x140.
        if (f->aligned) at = roundUp(at, alignmentOf(f));
        f->address = uint32_t(at);
        at += f->size;
    }
}

void usedExtent(LnkSpace* space) {
    uint64_t low = UINT64_MAX, high = 0;
    for (LnkSection* s = space->placed; s; s = s->nextPlaced) {
        // An empty section can have base 0 merely for lack of a place, which would pull the extent
        // down to 0.
        if (s->length == 0) continue;
        low = std::min<uint64_t>(low, s->base);
        high = std::max<uint64_t>(high, uint64_t(s->base) + s->length - 1);
    }
    if (low == UINT64_MAX) {
        space->usedLow = space->usedHigh = space->span = 0;
        return;
    }
    space->usedLow = uint32_t(low);
    space->usedHigh = uint32_t(high);
    // Both bounds are inclusive, hence the 1. Sections at 0x10 with length 0x20 and at 0x40 with
    // length 0x10 give 0x10, 0x4F and a span of 0x40.
    space->span = uint32_t(high - low + 1);
}

LnkSection* sectionByName(LnkSpace* space, const char* name) {
    for (LnkSection* s = space->placed; s; s = s->nextPlaced) {
        // Compares pointers, not characters, so the caller must pass the same interned string that
        // the section holds.
        if (s->name == name) return s;
    }
    return nullptr;
}

// ---- symbol values ------------------------------------------------------------------
void defineValue(Linker& lk, const LnkDefine* d) {
    LnkSymbol* s = d->symbol;
    lnk_read_statement(lk, d->expression ? d->expression : "", FirstToken::Expression);
    LnkValue v;
    // On failure the symbol keeps its old value and stays marked as pending.
    if (lnk_get_address(lk, v) != 0) return;
    s->value = v.i;
    s->flags &= ~uint8_t(SYM_DEFINE_PENDING);
}

// Must run exactly once and only after placement: values are offsets in their fragment until the
// address is added, and a second run would add it again. Symbols of absolute fragments are left as
// they are.
void symbolValues(Linker& lk) {
    for (LnkSymbol* s = lk.globals.all; s; s = s->nextAll) {
        if (s->kind != SYMKIND_GLOBAL || !(s->flags & SYM_DEFINED)) continue;
        if (s->fragment && !fragment_absolute(s->fragment)) s->value += s->fragment->address;
    }
    // Define expressions are evaluated after the loop above, so a global they refer to already has
    // its final address.
    for (const LnkDefine* d = lk.defines; d; d = d->next) defineValue(lk, d);
    for (LnkSymbol* s = lk.statics; s; s = s->nextStatic) {
        if (s->fragment && !fragment_absolute(s->fragment)) s->value += s->fragment->address;
    }
}

}  // namespace

void lnk_pack_fragments(LnkSection* s) {
    // A group member can come here twice, from placeMembers and from lnk_space_place. The flag
    // keeps the order chosen the first time.
    if (s->flags & SECT_PACKED) return;
    s->flags |= SECT_PACKED;
    bool any = false;
    uint32_t alignment = 1;
    for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        if (f->flags & TCOFF_S_ALIGNED) any = true;
        alignment = std::max(alignment, alignmentOf(f));
    }
    // Without an aligned fragment the input order is kept and the section gets no alignment of its
    // own.
    if (!any) return;
    s->alignment = alignment;
    s->flags |= SECT_ALIGNED;

    std::vector<PackEntry> list;
    std::vector<LnkFragment*> small;
    for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        // A fragment smaller than its alignment is held back to fill gaps. If it lands in one,
        // `aligned` is not set here, so it follows its predecessor without rounding.
        if (f->size < alignmentOf(f)) {
            small.push_back(f);
        } else {
            f->aligned = true;
            list.push_back(PackEntry{f, int64_t(alignmentOf(f)) - int64_t(f->size % 128)});
        }
    }
    // The most needing aligned fragments first, the largest small ones first.
    auto need = [](const LnkFragment* f) { return int64_t(alignmentOf(f)) - int64_t(f->size % alignmentOf(f)); };
    // The comparison returns 1 when `a` belongs after `b`, which gives descending order. With
    // alignment 128, size 200 needs 56 more units to reach a boundary; an exact multiple such as
    // 256 counts as needing the full 128 and so comes first.
    shell_sort(list.data(), list.size(), [&](const PackEntry& a, const PackEntry& b) {
        int64_t x = need(a.fragment), y = need(b.fragment);
        return x < y ? 1 : 0;
    });
    shell_sort(small.data(), small.size(),
               [](const LnkFragment* a, const LnkFragment* b) { return a->size < b->size ? 1 : 0; });
    fillGaps(list, small);
    for (PackEntry& e : list) e.gap = 0;
    // Each round starts a new aligned fragment with the largest one left and fills the room behind
    // it. With section alignment 128 and sizes 50, 40, 30 and 20, the 50 leaves 78, the 40 leaves
    // 38 and the 30 leaves 8; the 20 then starts its own round. Each round removes at least one
    // fragment, so the loop ends.
    while (!small.empty()) {
        LnkFragment* f = small.front();
        small.erase(small.begin());
        f->aligned = true;
        list.push_back(PackEntry{f, int64_t(alignment) - int64_t(f->size)});
        fillGaps(list, small);
    }

    // The same fragments are linked again in list order. The null written at the end matters: the
    // fragment now last may still point to its old successor, which would close a loop.
    s->fragments = nullptr;
    LnkFragment** tail = &s->fragments;
    for (PackEntry& e : list) {
        *tail = e.fragment;
        tail = &e.fragment->nextInSection;
        s->lastFragment = e.fragment;
    }
    *tail = nullptr;
}

// Takes the section's fixed memory, meaning its ranges and its absolute fragments, out of the
// space before anything is placed freely, and computes the length that free placement needs.
void lnk_place_absolute_fragments(Linker& lk, LnkSpace* space, LnkSection* s) {
    for (LnkBlock* r = s->ranges; r; r = r->next) {
        if (lnk_block_reserve(&space->freeBlocks, r->start, r->length)) continue;
        if (!(s->flags & SECT_BANKED)) lnk_report_warning(lk, LWARN_OUTSIDE_RANGE, s->name, space->name);
        lnk_block_cut(&space->freeBlocks, r->start, r->length);
    }
    // Packing comes before the length is summed, because both the order and the `aligned` marks
    // change the padding counted below.
    lnk_pack_fragments(s);
    bool absolute = s->fragments != nullptr;
    uint64_t length = 0, low = UINT64_MAX, high = 0;
    for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        if (!fragment_absolute(f)) {
            absolute = false;
            if (f->aligned) length = roundUp(length, alignmentOf(f));
            length += f->size;
            continue;
        }
        low = std::min<uint64_t>(low, f->address);
        high = std::max<uint64_t>(high, uint64_t(f->address) + f->size);
        takeAbsolute(lk, space, s, f);
    }
    // True only when there are fragments and all of them are absolute. Two at 0x100 and 0x200 with
    // sizes 0x10 and 0x20 give base 0x100 and length 0x120, gap included. In a mixed section only
    // the relocatable ones count towards the length.
    if (absolute) {
        s->flags |= SECT_LOCATED;
        s->base = uint32_t(low);
        s->length = uint32_t(high - low);
    } else {
        // Clamped instead of truncated, so that an oversized section does not wrap to a small
        // length that seems to fit.
        s->length = uint32_t(std::min<uint64_t>(length, 0xFFFFFFFFu));
    }
}

void lnk_section_place(Linker& lk, const char* spaceName, LnkBlock** blocks, LnkSection* s,
                       const LnkSection* previous) {
    // These sections take nothing from the free blocks. An overlay copies its target's base, so
    // the target must have been placed already.
    if ((s->flags & SECT_LOCATED) || s->length == 0 || s->overlayTarget) {
        if (s->overlayTarget) s->base = s->overlayTarget->base;
        else if (!(s->flags & SECT_LOCATED)) s->base = 0;
        fragmentAddresses(s);
        return;
    }
    uint64_t lower = 0;
    // An ordered section may not start before the end of its predecessor; blocks that start lower
    // are passed over whole.
    if ((s->flags & SECT_ORDERED) && previous) lower = uint64_t(previous->base) + previous->length;
    uint64_t alignment = (s->flags & SECT_ALIGNED) ? s->alignment : 1;
    for (LnkBlock** link = blocks; *link; link = &(*link)->next) {
        LnkBlock* b = *link;
        if (b->start < lower) continue;
        uint64_t start = roundUp(b->start, alignment);
        uint64_t skip = start - b->start;
        // The first test protects the second: the lengths are unsigned, so subtracting a larger
        // `skip` would wrap to a huge value.
        if (skip > b->length || b->length - skip < s->length) continue;
        uint64_t after = b->length - skip - s->length;
        if (skip) {
            // The part skipped for the alignment stays free.
            b->length = skip;
            if (after) {
                // Splits the block in two and keeps the list in address order. A block at 0x105 of
                // length 0x100, with alignment 0x10 and a section of 0x20, puts the section at
                // 0x110; 0x105 to 0x10F stays free, and the rest starts at 0x130 with length 0xD5.
                LnkBlock* rest = blockNew(uint32_t(start + s->length), after);
                rest->next = b->next;
                b->next = rest;
            }
        } else if (after) {
            b->start = uint32_t(start + s->length);
            b->length = after;
        } else {
            *link = b->next;
        }
        s->base = uint32_t(start);
        fragmentAddresses(s);
        return;
    }
    lnk_report_error(lk, LERR_NO_SPACE_IN, spaceName, s->name);
    // After the error the section still gets a base and fragment addresses, so the later steps
    // have definite values to work with.
    s->base = 0;
    fragmentAddresses(s);
}

// Places fragments one by one in the section's own ranges, which lnk_place_absolute_fragments has
// already taken out of the space. The ranges are used up on the way, so this can run only once per
// section.
void lnk_range_place(Linker& lk, LnkSpace* space, LnkSection* s) {
    uint64_t beyond = uint64_t(space->high) + 1;
    uint64_t low = UINT64_MAX, high = 0;
    for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        if (!fragment_absolute(f)) {
            if (f->size == 0) {
                f->address = s->lower;
            } else {
                // First fit, and a fragment is not split: it goes to the front of the first range
                // with enough left, which then shrinks from its start.
                LnkBlock* r = s->ranges;
                while (r && r->length < f->size) r = r->next;
                if (r) {
                    f->address = r->start;
                    r->start += f->size;
                    r->length -= f->size;
                } else {
                    lnk_report_error(lk, LERR_NO_SPACE_FOR, s->name, f->module ? f->module->name : "(unknown)");
                    // Fragments that fit nowhere are lined up past the end of the space, so that
                    // they do not cover placed ones.
                    f->address = uint32_t(beyond);
                    beyond += f->size;
                }
            }
        }
        low = std::min<uint64_t>(low, f->address);
        high = std::max<uint64_t>(high, uint64_t(f->address) + f->size);
    }
    // The section covers its whole bounds, not just what was filled, and grows if a fragment lies
    // outside. Bounds 0x100 to 0x1FF give length 0x100; an absolute fragment at 0x80 makes that
    // base 0x80 and length 0x180.
    uint64_t base = std::min<uint64_t>(s->lower, low);
    uint64_t end = std::max<uint64_t>(uint64_t(s->upper) + 1, high);
    s->base = uint32_t(base);
    s->length = uint32_t(std::min<uint64_t>(end - base, 0xFFFFFFFFu));
    // A second pass is needed because piece starts are relative to the base, which is known only
    // once all the fragments have addresses.
    for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
        if (fragment_absolute(f) || f->size == 0) continue;
        if (f->pieceCount == 0) addPiece(f, f->address - s->base);
        else piecesRelative(f);
    }
}

namespace {

// A group that no locate or range command placed: it is placed with its
// space, as one block.
bool placedWithItsSpace(const LnkGroup* g) {
    return g->container && !g->container->memoryGiven && g->space && lnk_is_real_space(g->space);
}

// Places a group's members one after another in its container's free
// memory, each then limited to the range it got there; the container's used
// extent becomes theirs.
void placeMembers(Linker& lk, LnkGroup* g) {
    LnkSpace* c = g->container;
    const LnkSection* previous = nullptr;
    uint64_t low = UINT64_MAX, high = 0;
    for (uint32_t i = 0; i < g->memberCount; ++i) {
        LnkSection* s = lnk_section_find(lk, g->members[i]);
        if (!s) {
            lnk_report_error(lk, LERR_GROUPING, g->name);
            continue;
        }
        lnk_place_absolute_fragments(lk, c, s);
        lnk_section_place(lk, g->name, &c->freeBlocks, s, previous);
        previous = s;
        if (s->length == 0) continue;
        // From here on the member is limited to what it got in the group.
        s->ranges = blockNew(s->base, s->length);
        // With ranges set, lnk_space_place later hands the member to lnk_range_place, which gives
        // its fragments their final addresses inside this block.
        s->lower = s->base;
        s->upper = s->base + s->length - 1;
        s->flags |= SECT_BOUNDS;
        low = std::min<uint64_t>(low, s->base);
        high = std::max<uint64_t>(high, uint64_t(s->base) + s->length - 1);
    }
    if (low != UINT64_MAX) {
        c->usedLow = uint32_t(low);
        c->usedHigh = uint32_t(high);
        c->span = uint32_t(high - low + 1);
    }
}

// Moves a placed group's members, and its extent, by `delta` units.
void moveMembers(Linker& lk, LnkGroup* g, uint32_t delta) {
    for (uint32_t i = 0; i < g->memberCount; ++i) {
        LnkSection* s = lnk_section_find(lk, g->members[i]);
        // An empty member was given no range by placeMembers, so `ranges` may be null here.
        if (!s || s->length == 0) continue;
        s->base += delta;
        s->lower += delta;
        s->upper += delta;
        s->ranges->start += delta;
    }
    g->container->usedLow += delta;
    g->container->usedHigh += delta;
}

// The groups of `space` that no command placed, before its sections are
// placed freely. Such a group is one block of its members' extent: laid
// out from the space's lowest address, the block goes into the first free
// memory that holds it (its start keeping the largest alignment of its
// members) and is taken out of the space's free memory, so that the
// sections placed after it follow it. Its members are then placed by range
// placement inside it.
void placeFreeGroups(Linker& lk, LnkSpace* space) {
    for (LnkGroup* g = lk.groups; g; g = g->next) {
        if (!placedWithItsSpace(g) || g->space != space) continue;
        placeMembers(lk, g);
        LnkSpace* c = g->container;
        if (c->span == 0) continue;
        uint64_t alignment = 1;
        for (uint32_t i = 0; i < g->memberCount; ++i) {
            const LnkSection* s = lnk_section_find(lk, g->members[i]);
            if (s) alignment = std::max<uint64_t>(alignment, s->alignment);
        }
        const LnkBlock* fit = nullptr;
        uint64_t start = 0;
        for (const LnkBlock* b = space->freeBlocks; b && !fit; b = b->next) {
            // Keeps the unsigned subtraction below from wrapping, and means that a group is only
            // ever moved upwards.
            if (b->start < c->usedLow) continue;
            // The distance moved is rounded, not the start, so that members keep the alignment
            // they had. With usedLow 0x10, a free block at 0x25 and alignment 8, the distance 0x15
            // becomes 0x18 and the group starts at 0x28.
            start = c->usedLow + roundUp(b->start - c->usedLow, alignment);
            if (start + c->span <= block_end(b)) fit = b;
        }
        if (!fit) {
            lnk_report_error(lk, LERR_NO_SPACE_IN, space->name, g->name);
            continue;
        }
        moveMembers(lk, g, uint32_t(start - c->usedLow));
        // moveMembers has already shifted usedLow, so this is the new position.
        lnk_block_subtract(&space->freeBlocks, c->usedLow, c->span, POOL_MODULE);
    }
}

}  // namespace

// Must run before the spaces are placed: it gives the members the ranges that lnk_space_place then
// reserves in their space.
void lnk_groups_place(Linker& lk) {
    for (LnkGroup* g = lk.groups; g; g = g->next) {
        LnkSpace* c = g->container;
        if (!c || placedWithItsSpace(g)) continue;
        placeMembers(lk, g);
        // What the members left of the group's memory stays the group's.
        if (g->space && c->freeBlocks) {
            LnkBlock* rest = c->freeBlocks;
            if (!lnk_block_reserve(&g->space->freeBlocks, rest->start, rest->length)) {
                lnk_report_warning(lk, LWARN_OUTSIDE_RANGE, g->name, g->space->name);
                lnk_block_subtract(&g->space->freeBlocks, rest->start, rest->length, POOL_MODULE);
            }
        }
    }
}

void lnk_space_place(Linker& lk, LnkSpace* space) {
    // A group's container is only a work area; its members get their final addresses through their
    // own space.
    if (space->isGroup) return;
    if (!lnk_is_real_space(space)) {
        if (LnkSection* pad = sectionByName(space, lk.special.pad)) lnk_pad_table(lk, pad);
        return;
    }
    // Fixed memory goes first for the whole space, so that no freely placed section can land on
    // it.
    for (LnkSection* s = space->placed; s; s = s->nextPlaced) lnk_place_absolute_fragments(lk, space, s);
    for (LnkCopyRequest* r = space->copies; r; r = r->next) {
        lnk_place_absolute_fragments(lk, space, lnk_copy_section_new(lk, space, *r));
    }
    placeFreeGroups(lk, space);
    // Sections that share another's base come last, when that base is known.
    for (bool overlaid : {false, true}) {
        const LnkSection* previous = nullptr;
        for (LnkSection* s = space->placed; s; previous = s, s = s->nextPlaced) {
            if ((s->overlayTarget != nullptr) != overlaid) continue;
            // Group members and sections limited by a command have ranges; the others draw on the
            // space's free blocks.
            if (s->ranges) lnk_range_place(lk, space, s);
            else lnk_section_place(lk, space->name, &space->freeBlocks, s, previous);
        }
    }
    usedExtent(space);
}

void lnk_pad_table(Linker& lk, LnkSection* pad) {
    // Every placed fragment with data gets a piece; pieces become relative to
    // their section's base.
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            // Copies wait for the next loop, since they need the finished pieces of their source,
            // which may be in a later space.
            if (s->flags & SECT_COPY) continue;
            for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
                if (f->size != 0 && f->pieceCount == 0) {
                    // An absolute fragment's piece holds its full address, although addPiece marks
                    // it relative; the copy loop below allows for this.
                    addPiece(f, fragment_absolute(f) ? f->address : f->address - s->base);
                } else {
                    piecesRelative(f);
                }
            }
        }
    }
    // A copy repeats its source's pieces from its own base.
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            if (!(s->flags & SECT_COPY) || !s->copy || !s->fragments) continue;
            LnkFragment* c = s->fragments;
            uint32_t count = 0;
            for (LnkFragment* f = s->copy->fragments; f; f = f->nextInSection) count += f->pieceCount;
            if (count == 0) continue;
            c->pieces = pool_new_array<LnkPiece>(count, POOL_MODULE);
            c->pieceCount = count;
            uint32_t k = 0;
            for (LnkFragment* f = s->copy->fragments; f; f = f->nextInSection) {
                for (uint32_t i = 0; i < f->pieceCount; ++i) {
                    LnkPiece p = f->pieces[i];
                    // Goes through an offset from the source's base. An absolute source piece at
                    // 0x120 in a section based at 0x100 becomes 0x20, and in an absolute copy
                    // based at 0x800 it becomes 0x820.
                    if (fragment_absolute(f)) p.start -= s->copy->base;
                    if (fragment_absolute(c)) p.start += s->base;
                    p.flags = PIECE_RELATIVE | PIECE_LINKER;
                    c->pieces[k++] = p;
                }
            }
        }
    }
    // One (start, length) pair per piece, in space, placement, fragment and
    // piece order.
    std::vector<uint8_t> table;
    uint32_t pairs = 0;
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            s->padFirst = 0;
            s->padCount = 0;
            for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
                for (uint32_t i = 0; i < f->pieceCount; ++i) {
                    // padFirst is an index counted in pairs over the whole table, not a byte
                    // offset; a section without pieces keeps 0 for both fields.
                    if (s->padCount++ == 0) s->padFirst = pairs;
                    ++pairs;
                    uint8_t pair[kTcoffPairSize];
                    tcoff_put_u32(pair, f->pieces[i].start);
                    tcoff_put_u32(pair + 4, f->pieces[i].length);
                    table.insert(table.end(), pair, pair + sizeof pair);
                }
            }
        }
    }
    LnkFragment* first = pad->fragments;
    if (!first) return;
    // The whole table goes into the first fragment, so the others are dropped from the section.
    first->nextInSection = nullptr;
    pad->lastFragment = first;
    first->dataSize = uint32_t(table.size());
    // The extra byte keeps the request above zero when there are no pairs.
    first->data = static_cast<uint8_t*>(pool_alloc(table.size() + 1, POOL_MODULE));
    if (!table.empty()) std::memcpy(first->data, table.data(), table.size());
    // Sizes count address units, not bytes: with a unitWidth of 2, 48 bytes give a size of 24.
    first->size = first->dataSize / first->unitWidth;
    pad->length = first->size;
    first->pieces = nullptr;
    first->pieceCount = 0;
}

// The order matters: groups must exist before the commands that may place them, and command-placed
// groups must claim their memory before sections are placed freely.
void lnk_allocate(Linker& lk) {
    lnk_groups_create(lk);
    lnk_frame_overlay(lk);
    lnk_placement_commands(lk);
    if (lk.commands_done) lk.commands_done(lk);
    lnk_groups_place(lk);
    // After this loop no section base or fragment address changes.
    for (LnkSpace* s = lk.spaces; s; s = s->next) lnk_space_place(lk, s);
    symbolValues(lk);
    // The blocks, pieces and table data allocated in this code come from POOL_MODULE, so they
    // outlive this release.
    pool_release(POOL_ALLOC);
}

}  // namespace tarnlink

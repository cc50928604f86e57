// Address spaces, sections and fragments: the spaces of the objects' kind
// (tarnrt/objectkinds.h), how a module's section headers become fragments of sections, and
// the records the link commands fill in (ranges, copies, bank areas, groups).
// Spaces, groups, bank areas and sections are found by name without regard
// to case; fragments merge into sections by their exact interned names.
#pragma once

#include "tarnlink/link.h"
#include "tarnrt/objectkinds.h"

namespace tarnlink {

struct Linker;

// Interned special names.
struct LnkSpecialNames {
    const char* pad;
    const char* entry;
    const char* xref;
};

// At the start of linking: default magic, link time stamp, special names and
// space names interned.
void lnk_sections_reset(Linker& lk);

// One name of a processor's address space (its kind's row has them).
using LnkSpaceName = tarnrt::SpaceName;
// The processor's space name (without regard to case), or null.
const LnkSpaceName* lnk_space_name_find(Linker& lk, const char* name);
// Bytes per address unit of a fragment in the space of `code`.
uint8_t lnk_unit_width(uint8_t code, uint16_t magic);

// The space of a code, made (and inserted in code order) when missing.
LnkSpace* lnk_space_for_code(Linker& lk, uint8_t code);
// A space made from the tables for `code` with its one free block.
LnkSpace* lnk_space_new(Linker& lk, uint8_t code);
LnkSpace* lnk_space_find(Linker& lk, const char* name);      // spaces and group containers
LnkSection* lnk_section_find(Linker& lk, const char* name);  // every space, placement order
LnkGroup* lnk_group_find(Linker& lk, const char* name);
LnkGroup* lnk_group_new(Linker& lk, const char* name);  // appended to the group list
LnkBankArea* lnk_bank_area_find(Linker& lk, const char* name);
LnkAssign* lnk_assign_find(Linker& lk, const char* section);

// A fragment record from a section header (no space or section yet).
LnkFragment* lnk_fragment_new(const tarnrt::TcoffSectionHeader& header, uint8_t unitWidth, uint8_t spaceCode,
                              uint8_t kind, LnkModule* module);
// A section header of `module` named `name` becomes a fragment in its
// section and space; null when it takes no part in the link (error 31).
// The fragment's data are not read here.
LnkFragment* lnk_fragment_from_header(Linker& lk, LnkModule* module, const tarnrt::TcoffSectionHeader& header,
                                      const char* name, uint32_t index);
// Puts a fragment into the section of its name in `space`.
void lnk_fragment_attach(Linker& lk, LnkFragment* fragment, LnkSpace* space);

// An empty "$Pad" section in the pseudo space when no module has one.
void lnk_pad_section_ensure(Linker& lk);

// Group containers (start of allocation).
void lnk_groups_create(Linker& lk);

// A copy or bank command's request in the copy list of `space`.
LnkCopyRequest* lnk_copy_request_add(LnkSpace* space, LnkSection* section, uint32_t address, bool located,
                                     bool bankAligned);
// The copy section made for a request when its space is placed.
LnkSection* lnk_copy_section_new(Linker& lk, LnkSpace* space, const LnkCopyRequest& request);

// ---- free blocks and ranges ----------------------------------------------------
// Takes [start, start + length) out of the list when it lies wholly inside
// one free block; false (and nothing taken) otherwise.
bool lnk_block_reserve(LnkBlock** list, uint32_t start, uint64_t length);
// Every block that begins inside the range loses its part inside it; a block
// that begins before the range stays whole.
void lnk_block_cut(LnkBlock** list, uint32_t start, uint64_t length);
// Takes the range out of every block it touches, splitting where needed.
void lnk_block_subtract(LnkBlock** list, uint32_t start, uint64_t length, int pool);
// A copy of a list of blocks, from `pool`.
LnkBlock* lnk_blocks_copy(const LnkBlock* from, int pool);
// Inserts [start, end] into a list held by ascending start; a range that
// touches the one before or after it is merged with it. Returns 0, or error
// 9 (LERR_RANGES_OVERLAP, for the caller to report with the range) when it
// overlaps one already listed.
int lnk_range_insert(LnkBlock** list, uint32_t start, uint32_t end, int pool);
inline uint64_t block_end(const LnkBlock* b) { return uint64_t(b->start) + b->length; }  // one past
// A space that holds memory of its own: not a group, and of a real kind.
inline bool lnk_is_real_space(const LnkSpace* s) { return !s->isGroup && tarnrt::tcoff_is_real_space(s->code); }

}  // namespace tarnlink

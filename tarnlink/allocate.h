// Allocation: every section gets a base address and every fragment an
// address inside the memory of its space, under the ranges, order, locate,
// copy, bank and group commands; static frame sections are overlaid by call
// depth first; afterwards the symbols get their final values and the "$Pad"
// table of placed pieces is built. All sizes and addresses are in address
// units of their space.
#pragma once

#include "tarnlink/link.h"

namespace tarnlink {

struct Linker;

// The frame overlay: sections of frames at the same call depth share one
// base (errors 37 and 38 leave every frame on its own).
void lnk_frame_overlay(Linker& lk);

// Places one space: its sections' absolute fragments, its copies, then every
// section by range or free placement; the pseudo space builds the "$Pad"
// table.
void lnk_space_place(Linker& lk, LnkSpace* space);
// Takes a section's ranges and absolute fragments out of the space's free
// memory, packs its fragments and gives it its length.
void lnk_place_absolute_fragments(Linker& lk, LnkSpace* space, LnkSection* section);
// Orders a section's fragments for placement (once): aligned fragments by
// decreasing need, small ones filling the gaps behind them.
void lnk_pack_fragments(LnkSection* section);
// Free placement: first fit in `blocks` (error 5 naming `spaceName` when no
// block holds the section), then the fragment addresses.
void lnk_section_place(Linker& lk, const char* spaceName, LnkBlock** blocks, LnkSection* section,
                       const LnkSection* previous);
// Range placement: each relocatable fragment whole into the first range
// that still holds it (error 6 when none does).
void lnk_range_place(Linker& lk, LnkSpace* space, LnkSection* section);
// Group members placed one after another in their container, each then
// limited to the range it got there.
void lnk_groups_place(Linker& lk);
// The table of placed pieces, written as the data of "$Pad".
void lnk_pad_table(Linker& lk, LnkSection* pad);

}  // namespace tarnlink

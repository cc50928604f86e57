// Relocation and the entry point. Afterwards the fragments' data are final
// and the line-number file holds every line entry with its final address.
#pragma once

#include "tarnlink/link.h"

namespace tarnlink {

struct Linker;

// Applies the relocations of one module's fragments to their data and
// copies their line numbers into the line-number file.
void lnk_relocate_module(Linker& lk, LnkModule* module);
// The entry point: from the -e expression, else the entry module's "$Entry".
void lnk_entry_point(Linker& lk);

}  // namespace tarnlink

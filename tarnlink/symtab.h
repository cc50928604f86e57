// The linker's two symbol tables: the global table (global symbols and
// section names) and the table of referenced names (every name a relocation
// uses, and every name a define command gives). Names are interned, and
// each table keeps its record for a name in a word of the name's own entry
// (LnkSymbolTable), so a look-up is one read beside the name.
#pragma once

#include "tarnlink/link.h"

namespace tarnlink {

struct Linker;

// The record of an interned name in a table, or null.
LnkSymbol* lnk_symbol_lookup(const char* name, const LnkSymbolTable& table);
// The record of an interned name in the global table, made (kind new) when
// missing.
LnkSymbol* lnk_symbol_lookup_or_create(Linker& lk, const char* name);

// Defines a global symbol of `module` (null for a define command) in
// `fragment` (null: absolute) with `value`. A name already defined is error
// 3 and changes nothing; `defined` tells whether this call defined it.
LnkSymbol* lnk_symbol_define(Linker& lk, LnkModule* module, const char* name, LnkFragment* fragment, uint32_t value,
                             bool* defined = nullptr);
// A use of a global symbol: error 4 for an undefined name and error 40 for
// a define whose expression is still pending, each once per name; with a
// module, a reference entry in its cross reference.
LnkSymbol* lnk_symbol_reference(Linker& lk, LnkModule* module, const char* name);
// The record of a name in the referenced-name table, made when missing.
LnkSymbol* lnk_note_reference(Linker& lk, const char* name);
// A static symbol (kept for the linked object, found by no lookup).
LnkSymbol* lnk_local_symbol_new(Linker& lk, LnkModule* module, const char* name, LnkFragment* fragment);

// The module's fragment of the section with that interned name, or null.
LnkFragment* lnk_module_symbol_find(const LnkModule* module, const char* name);
// The same over all modules in input order; the first match.
LnkFragment* lnk_symbol_find_any_module(Linker& lk, const char* name);

// The interned concatenation of two texts (built in pool 2).
const char* lnk_intern_concat(const char* a, const char* b);

}  // namespace tarnlink

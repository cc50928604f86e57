// The object module reader: one TCOFF module (an object file, or a library
// member read in its library's bytes) becomes fragments, global definitions,
// kept symbols for the linked object, section pieces, call pairs and the
// names its relocations refer to. Every offset, index and count read from
// the file is checked against the file before it is used.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tarnlink/link.h"
#include "tarnrt/diag.h"

namespace tarnlink {

struct Linker;

// A whole file in pool memory.
struct LnkFileBytes {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};
// Reads `path` whole into `pool`; the fatal numbers are those for a file
// that cannot be opened (given the path and the system's reason), read or
// positioned (each given the path).
LnkFileBytes lnk_read_file(Linker& lk, const char* path, int pool, tarnrt::Fatal<const char*, const char*> fatalOpen,
                           tarnrt::Fatal<const char*> fatalRead, tarnrt::Fatal<const char*> fatalSeek);
// The same for a file open already (read from its start).
// A module's bytes: a library member's view into its library's bytes, an
// object file's read again into pool 1 (the load and the relocation pass
// each read it once, into memory the module before it gave back).
LnkFileBytes lnk_module_bytes(Linker& lk, const LnkModule* m);
LnkFileBytes lnk_read_open_file(Linker& lk, std::FILE* in, const char* path, int pool,
                                tarnrt::Fatal<const char*> fatalRead, tarnrt::Fatal<const char*> fatalSeek);

// Reads one object module (its header copy is filled already).
void lnk_read_module(Linker& lk, LnkModule* module);

// The name held in an 8-byte name field of `module`: the inline name, the
// string-table name, or "blanksym" when the module has no string table.
const char* lnk_coff_name(Linker& lk, const LnkModule* module, const uint8_t* field);
// The name of the module's symbol entry `index` (below its entry count) in
// the symbol table `symbols`: read once, when the module is read, and
// kept, since relocations name the same entries many times.
const char* lnk_entry_name(Linker& lk, const LnkModule* module, const uint8_t* symbols, uint32_t index);

// The string table after a symbol table of `count` entries at `offset` of
// `file`: none when the file ends there. False when it does not fit.
struct LnkStringTable {
    const uint8_t* bytes = nullptr;  // after the length word; null when none
    uint32_t length = 0;             // bytes after the length word
};
bool lnk_string_table(const LnkFileBytes& file, uint32_t offset, uint32_t count, LnkStringTable& out);
// A long name at `offset` (counted from the table's start) of at most `max`
// characters; false when the offset lies outside the table.
bool lnk_string_at(const LnkStringTable& table, uint32_t offset, size_t max, const char** name);

// A module whose contents are inconsistent: fatal 10 naming an object file,
// fatal 22 naming the library of an extracted member.
[[noreturn]] void lnk_module_corrupt(Linker& lk, const LnkModule* module);

}  // namespace tarnlink

// Assembler directives: the table of their names, searched by the scanner,
// and the dispatcher that runs a directive statement.
#pragma once

#include <bitset>
#include <cstdint>

#include "tarnasm/rowname.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

struct Assembler;

constexpr size_t kDirectiveNameSize = 16;

struct DirectiveEntry {
    char name[kDirectiveNameSize];  // lower case
    int32_t id;                      // a DirectiveId
};

// Directive ids: one per directive, whatever the names it is written with
// (".equ", "equ"), one per line of directives.def and numbered in its order.
// The structured-assembly directives (".$if" ...) are SA_.
enum DirectiveId : int32_t {
    DIR_NONE,  // not an id: the ids are from 1
#define DIRECTIVE(id, handler, label, ...) DIR_##id,
#include "tarnasm/directives.def"
#undef DIRECTIVE
    DIR_ID_COUNT,  // not an id: one past the last
    DIR_IF_LAST = DIR_IFNEQI,  // the conditional tests run from DIR_IF to here
};
constexpr int kDirectiveIdCount = DIR_ID_COUNT;  // ids from 1

// State of the directives across the statements of a run.
struct DirectiveState {
    std::bitset<kDirectiveIdCount> disabled;  // ids the installed target disables
    int romsize_pass = 0;                     // the pass of the last .romsize (0: none)
    int32_t romsize_value = 0;                // its size in KB
    int vector_pass = 0;                      // the pass of the last .vector (0: none)
    bool mmregs_done = false;                 // .mmregs ran in this pass
    bool entry_given = false;                 // .end named an entry address
    // The rows of the interned names last looked up in the instruction
    // position (directive_find_interned), by the name's address: the same
    // few directives come back on most lines. Emptied with the names.
    struct Found {
        const char* name = nullptr;
        const DirectiveEntry* entry = nullptr;
    };
    static constexpr size_t kFoundSlots = 16;
    Found found[kFoundSlots];
};

// The row of a directive name (letters compare as lower case), or null.
const DirectiveEntry* directive_find(const char* name);
// The same for an interned name, remembered with the name's address.
const DirectiveEntry* directive_find_interned(Assembler& a, const char* interned);
// Forgets the remembered names (the names are interned afresh).
void directive_forget_names(Assembler& a);
// Enables every directive, then disables every one named (`names` ends with null;
// null disables nothing).
void target_disable_directives(Assembler& a, const char* const* names);
// A directive's handler: 0, an error number, or -1 when reported.
using DirectiveHandlerFunction = int(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry);
using DirectiveHandler = DirectiveHandlerFunction*;
// Runs a directive statement.
void directive_dispatch(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry);
// Resets the definition state of the directives at a pass start.
void reset_definition_state(Assembler& a);

}  // namespace tarnasm

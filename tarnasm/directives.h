// Assembler directives: the table of 195 names for 116 ids, searched by the
// scanner, and the dispatcher that runs a directive statement.
#pragma once

#include <cstdint>

#include "tarnasm/symbols.h"

namespace tarnasm {

struct DirectiveEntry {
    const char* name;  // lower case
    int32_t id;        // 1 to 116
    uint32_t flags;    // bit 0: disabled for the installed target
};
constexpr uint32_t DIRECTIVE_DISABLED = 1;

constexpr int kDirectiveCount = 195;
extern DirectiveEntry g_directives[kDirectiveCount];

// Directive ids that the core names.
enum DirectiveId : int32_t {
    DIR_ALIGN = 1,
    DIR_ASCII = 3,
    DIR_BLOCK = 10,
    DIR_BSS = 14,
    DIR_CPU = 15,
    DIR_DATA = 18,
    DIR_BYTE = 19,
    DIR_LONG = 21,
    DIR_WORD = 24,
    DIR_ELSE = 25,
    DIR_ELSEIF = 26,
    DIR_END = 27,
    DIR_ENDIF = 30,
    DIR_EQU = 32,
    DIR_FIELD = 43,
    DIR_FLOAT = 44,
    DIR_IF = 50,
    DIR_IF_LAST = 59,
    DIR_ENDM = 68,
    DIR_MACRO = 72,
    DIR_VAR = 73,
    DIR_MMREGS = 76,
    DIR_ROMSIZE = 86,
    DIR_SBLOCK = 92,
    DIR_SET = 97,
    DIR_ENDSTRUCT = 103,
    DIR_TAG = 104,
    DIR_TARGET = 110,
    DIR_TEXT = 111,
    DIR_USECT = 113,
    DIR_VECTOR = 115,
};

// The row of a directive name (letters compare as lower case), or null.
DirectiveEntry* directive_find(const char* name);
// Clears every disabled flag, then disables every row whose id is listed
// (`ids` ends with 0; null disables nothing).
void target_disable_directives(const int32_t* ids);
// A directive's handler: 0, an error number, or -1 when reported.
using DirectiveHandler = int (*)(const StatementLabel& label, DirectiveEntry* entry);
// Runs a directive statement.
void directive_dispatch(const StatementLabel& label, DirectiveEntry* entry);
// Resets the definition state of the directives at a pass start.
void reset_definition_state();

}  // namespace tarnasm

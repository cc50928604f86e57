// Assembler directives: the table of their names, searched by the scanner,
// and the dispatcher that runs a directive statement.
#pragma once

#include <bitset>
#include <cstdint>

#include "tarnasm/symbols.h"

namespace tarnasm {

struct Assembler;

struct DirectiveEntry {
    const char* name;  // lower case
    int32_t id;        // a DirectiveId
};

// Directive ids: one per directive, whatever the names it is written with
// (".equ", "equ"). The structured-assembly directives (".$if" ...) are SA_.
enum DirectiveId : int32_t {
    DIR_ALIGN = 1,
    DIR_ASCIC = 2,
    DIR_ASCII = 3,
    DIR_ASCIL = 4,
    DIR_ASCIZ = 5,
    DIR_ASG = 6,
    DIR_BLONG = 7,
    DIR_BES = 8,
    DIR_BFIXED = 9,
    DIR_BLOCK = 10,
    DIR_BLKB = 11,
    DIR_BLKL = 12,
    DIR_BLKW = 13,
    DIR_BSS = 14,
    DIR_CPU = 15,
    DIR_COMMENT = 16,
    DIR_CLIST = 17,
    DIR_DATA = 18,
    DIR_BYTE = 19,
    DIR_DEFINE = 20,
    DIR_LONG = 21,
    DIR_DS = 22,
    DIR_TRIO = 23,
    DIR_WORD = 24,
    DIR_ELSE = 25,
    DIR_ELSEIF = 26,
    DIR_END = 27,
    DIR_ENDBLOCK = 28,
    DIR_ENDFUNC = 29,
    DIR_ENDIF = 30,
    DIR_EOS = 31,
    DIR_EQU = 32,
    DIR_EMSG = 33,
    DIR_ETAG = 34,
    DIR_EVAL = 35,
    DIR_EVEN = 36,
    DIR_EXIT = 37,
    DIR_EXTERN = 38,
    DIR_FCALL = 39,
    DIR_FCLIST = 40,
    DIR_FCNOLIST = 41,
    DIR_FILE = 42,
    DIR_FIELD = 43,
    DIR_FLOAT = 44,
    DIR_FIXED = 45,
    DIR_FRAME = 46,
    DIR_FUNC = 47,
    DIR_GLOBAL = 48,
    DIR_GLOBALS = 49,
    DIR_IF = 50,
    DIR_IFB = 51,
    DIR_IFDEF = 52,
    DIR_IFEQ = 53,
    DIR_IFEQI = 54,
    DIR_IFMA = 55,
    DIR_IFNB = 56,
    DIR_IFNDEF = 57,
    DIR_IFNEQ = 58,
    DIR_IFNEQI = 59,
    DIR_INCLUDE = 60,
    DIR_REPT = 61,
    DIR_IRP = 62,
    DIR_IRPC = 63,
    DIR_LFIXED = 64,
    DIR_LINE = 65,
    DIR_LIST = 66,
    DIR_MACCNTR = 67,
    DIR_ENDM = 68,
    DIR_MEXIT = 69,
    DIR_MACLIST = 70,
    DIR_MMSG = 71,
    DIR_MACRO = 72,
    DIR_VAR = 73,
    DIR_MEMBER = 74,
    DIR_MLIST = 75,
    DIR_MMREGS = 76,
    DIR_MNOLIST = 77,
    DIR_PAGE = 78,
    DIR_NOLIST = 79,
    DIR_ORG = 80,
    DIR_LENGTH = 81,
    DIR_PRINT = 82,
    DIR_TAB = 83,
    DIR_DEF = 84,
    DIR_WIDTH = 85,
    DIR_ROMSIZE = 86,
    DIR_SA_BREAK = 87,
    DIR_NEWBLOCK = 88,
    DIR_SA_CONTINUE = 89,
    DIR_ASECT = 90,
    DIR_SECT = 91,
    DIR_SBLOCK = 92,
    DIR_SECTION = 93,
    DIR_SA_ELSE = 94,
    DIR_SA_ELSEIF = 95,
    DIR_SA_ENDIF = 96,
    DIR_SET = 97,
    DIR_SA_IF = 98,
    DIR_SPACE = 99,
    DIR_SA_REPEAT = 100,
    DIR_STAG = 101,
    DIR_STRUCT = 102,
    DIR_ENDSTRUCT = 103,
    DIR_TAG = 104,
    DIR_SA_UNTIL = 105,
    DIR_SA_WEND = 106,
    DIR_SA_WHILE = 107,
    DIR_SUBTTL = 108,
    DIR_SYM = 109,
    DIR_TARGET = 110,
    DIR_TEXT = 111,
    DIR_TITLE = 112,
    DIR_USECT = 113,
    DIR_UTAG = 114,
    DIR_VECTOR = 115,
    DIR_WMSG = 116,
    DIR_ID_COUNT,  // not an id: one past the last, whatever is appended before it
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
using DirectiveHandler = int (*)(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry);
// Runs a directive statement.
void directive_dispatch(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry);
// Resets the definition state of the directives at a pass start.
void reset_definition_state(Assembler& a);

}  // namespace tarnasm

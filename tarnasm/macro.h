// Macros, repeat blocks, conditional and structured assembly: the entry
// points that the statement loop, the statement reader and the scanner use.
#pragma once

#include <cstdint>

#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

// Kinds of a formal entry's value.
enum MacroValueKind : uint8_t {
    MACRO_VALUE_NONE = 0,
    MACRO_VALUE_TEXT = 1,
    MACRO_VALUE_NUMBER = 2,
};
constexpr uint8_t MACRO_FORMAL_BLANK = 1;
constexpr uint8_t MACRO_FORMAL_LOCAL = 2;

// A formal name of the innermost expansion: a parameter or a local name.
struct MacroFormal {
    const char* name;  // interned
    uint8_t kind;
    uint8_t flags;
    const char* text;  // for MACRO_VALUE_TEXT
    int32_t number;    // for MACRO_VALUE_NUMBER
};

// The formal entry `name` of the innermost open expansion, or null.
const MacroFormal* macro_find_formal(const char* name);
// The macro-local copy of a local name among the open expansions, searched
// from the innermost outward; with `define`, the innermost expansion's copy
// is made when missing. Null when no expansion has the name.
AsmSymbol* macro_local_symbol(const char* name, bool define);

// The statement reader's sources other than files: the next generated
// structured-assembly line, and the next line of the active expansion.
// Each returns the line length, or -1 when it has none (for an expansion:
// its body ended, which ends the expansion).
int structured_next_line(char* buf);
int macro_next_line(char* buf);
// The stream of the active expansion (for messages and the listing).
AsmStream* macro_stream();

// Statement-loop entries.
void macro_capture_line();
void macro_expand(const StatementLabel& label, AsmSymbol* macro);

// Pass start and end.
void macro_pass_begin();
// Clears the conditional and structured state left at the end of a pass.
void macro_pass_end();

}  // namespace tarnasm

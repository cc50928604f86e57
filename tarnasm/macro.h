// Macros, repeat blocks, conditional and structured assembly: the entry
// points that the statement loop, the statement reader, the scanner and the
// directives use.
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
constexpr uint8_t MACRO_FORMAL_BLANK = 1;  // no argument was given for it
constexpr uint8_t MACRO_FORMAL_LOCAL = 2;  // a name local to the macro
constexpr uint8_t MACRO_FORMAL_GIVEN = 4;  // a non-empty argument was given

// A formal name of an expansion: a parameter or a local name.
struct MacroFormal {
    const char* name;  // interned
    uint8_t kind;
    uint8_t flags;
    const char* text;  // for MACRO_VALUE_TEXT
    int32_t number;    // for MACRO_VALUE_NUMBER
};

// The formal entry `name` among the open expansions, the innermost first
// (parameters and local names), or null.
const MacroFormal* macro_find_formal(const char* name);
// Gives the parameter `name` of the innermost expansion a text or a number
// (.asg, .eval); false when it is no parameter there.
bool macro_set_formal(const char* name, const char* text, bool is_text, int32_t number);
// The macro-local copy of a local name among the open expansions, searched
// from the innermost outward and made when missing. Null when no open
// expansion has the name among its local names.
AsmSymbol* macro_local_symbol(const char* name, bool define);
// The innermost expansion: whether it got any argument, and whether its
// n-th parameter (from 1) got a non-empty one.
bool macro_any_argument();
bool macro_argument_given(int32_t n);

// The statement reader's sources other than files: the next generated
// structured-assembly line, and the next line of the active expansion.
// Each writes the line into `buf` (kLineMax characters and a line feed at
// most) and returns its length, or -1 when it has none (for an expansion:
// every open expansion ended).
int structured_next_line(char* buf);
int macro_next_line(char* buf);
// The stream of the active expansions (for messages and the listing).
AsmStream* macro_stream();

// Statement-loop entries.
void macro_capture_line();
void macro_expand(const StatementLabel& label, AsmSymbol* macro);

// Pass start and end.
void macro_pass_begin();
// Clears the macro, conditional and structured state left at the end of a
// pass (after the end-of-source checks have reported it).
void macro_pass_end();

// The conditional state that an expansion saves at its start and .mexit
// restores.
struct ConditionalFrame;
struct ConditionalSnapshot {
    ConditionalFrame* frames = nullptr;
    int depth = 0;
    int lexical_depth = 0;
};
ConditionalSnapshot conditional_save();
void conditional_restore(const ConditionalSnapshot& snapshot);
void conditional_pass_reset();
void structured_pass_reset();

}  // namespace tarnasm

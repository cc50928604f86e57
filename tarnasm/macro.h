// Macros, repeat blocks, conditional and structured assembly: the entry
// points that the statement loop, the statement reader, the scanner and the
// directives use.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

struct Assembler;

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
const MacroFormal* macro_find_formal(Assembler& a, const char* name);
// Gives the parameter `name` of the innermost expansion a text or a number
// (.asg, .eval); false when it is no parameter there.
bool macro_set_formal(Assembler& a, const char* name, const char* text, bool is_text, int32_t number);
// The macro-local copy of a local name among the open expansions, searched
// from the innermost outward and made when missing. Null when no open
// expansion has the name among its local names.
AsmSymbol* macro_local_symbol(Assembler& a, const char* name, bool define);
// The innermost expansion: whether it got any argument, and whether its
// n-th parameter (from 1) got a non-empty one.
bool macro_any_argument(Assembler& a);
bool macro_argument_given(Assembler& a, int32_t n);

// The statement reader's sources other than files: the next generated
// structured-assembly line, and the next line of the active expansion.
// Each writes the line into `buf` (kLineMax characters and a line feed at
// most) and returns its length, or -1 when it has none (for an expansion:
// every open expansion ended).
int structured_next_line(Assembler& a, char* buf);
int macro_next_line(Assembler& a, char* buf);
// The stream of the active expansions (for messages and the listing).
AsmStream* macro_stream(Assembler& a);

// Statement-loop entries.
void macro_capture_line(Assembler& a);
void macro_expand(Assembler& a, const StatementLabel& label, AsmSymbol* macro);
// Every open repeat block ends after its current round (the location counter
// ran past the end of the address space: more rounds can only fail again).
void macro_stop_repeats(Assembler& a);

// Pass start and end.
void macro_pass_begin(Assembler& a);
// Clears the macro, conditional and structured state left at the end of a
// pass (after the end-of-source checks have reported it).
void macro_pass_end(Assembler& a);

// The conditional state that an expansion saves at its start and .mexit
// restores.
struct ConditionalFrame;
struct ConditionalSnapshot {
    ConditionalFrame* frames = nullptr;
    int depth = 0;
    int lexical_depth = 0;
};
ConditionalSnapshot conditional_save(Assembler& a);
void conditional_restore(Assembler& a, const ConditionalSnapshot& snapshot);
void conditional_pass_reset(Assembler& a);
void structured_pass_reset(Assembler& a);

// Macros and repeat blocks of a run.
enum MacroKind : uint8_t { MACRO_KIND_MACRO = 0, MACRO_KIND_IRPC = 1, MACRO_KIND_IRP = 2, MACRO_KIND_REPT = 3 };

// A formal name of a macro (pool 0): parameters first, then local names,
// each local name with its copies per expansion.
struct FormalNode {
    FormalNode* next;
    const char* name;
    bool local;
    // A local name's copies: one more than its list's index in
    // `MacroState::copies`, 0 before its first copy.
    uint32_t copies;
};

struct AsmMacro {
    long body;  // position of the body in the macro body file
    uint8_t kind;
    FormalNode* formals;
    const char* items;  // the list of an .irp, the text of an .irpc
    int32_t open;       // open expansions
    int32_t limit;      // recursion limit (macros), repeat count (.rept)
    int32_t expansions[2];
    const char* name;
};

// One open expansion (pool 2).
struct MacroExpansion {
    AsmMacro* macro;
    MacroExpansion* outer;
    long position;  // where the next body line is read
    uint8_t kind;
    int32_t limit;         // the repeats left
    const char* items;     // the items left (null: none)
    int32_t number;        // for the macro-local copies
    MacroFormal* formals;  // bound entries
    int formal_count;
    bool any_argument;
    ConditionalSnapshot conditional;
};

// A definition being captured.
struct MacroCapture {
    bool open = false;
    int nesting = 0;
    AsmMacro* macro = nullptr;  // null when the definition is not kept
    bool writing = false;       // pass 1: lines go to the body file
    bool too_deep = false;      // nested past the limit: the block is not expanded
};

struct MacroState {
    MacroCapture capture;
    MacroExpansion* top = nullptr;  // the innermost open expansion
    // The macro-local copies of each local name by expansion number (a
    // macro's expansions are numbered from 1 in each pass), so that pass 2
    // finds the copies of pass 1 at once.
    std::vector<std::vector<AsmSymbol*>> copies;
    AsmStream stream;   // the stream of the active expansions
    long body_end = 0;  // the end of the macro body file
    // The body file's bytes: expansions read them back from here, so that a
    // repeat's next round costs no seek and no read of the file.
    std::string body;
    // Lines read since the outermost open expansion started, against the limit.
    int64_t expanded_lines = 0;
};

// Conditional assembly: each test opens a frame that tells whether its
// current branch is assembled.
struct ConditionalFrame {
    ConditionalFrame* outer;
    uint8_t test;  // 0 .if, 1 .ifdef/.ifndef, 2 ifb/.ifnb/.ifma, 3 string comparisons
    uint8_t flags;
};

// Structured assembly: the open constructs and the lines generated for the
// statement reader.
struct StructuredConstruct {
    StructuredConstruct* outer;
    uint8_t kind;
    bool else_seen;
    long top;       // loop top
    long next_alt;  // next alternative (false) label
    long cont;      // continue label
    long end;       // end (exit) label
};
struct StructuredState {
    StructuredConstruct* constructs = nullptr;
    std::deque<std::string> pending;
};

}  // namespace tarnasm

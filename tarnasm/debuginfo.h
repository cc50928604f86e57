// Definitions that describe data without emitting it: the structure being
// laid out by .struct, and the symbolic debugging records of .sym, .func,
// .block, the tags and their members. Records are made in pass 1 and reused
// in pass 2; the object writer turns them into symbol-table entries.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnasm/symbols.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

struct AsmSection;
struct LineNumberEntry;

// What a debugging record stands for in the symbol table.
enum DebugKind : uint8_t {
    DEBUG_SYMBOL = 0,  // .sym (a function once .func names it), or a typed label
    DEBUG_TAG = 1,     // .stag, .utag, .etag
    DEBUG_MEMBER = 2,  // .member
    DEBUG_EOS = 3,     // the end of a tag
    DEBUG_BLOCK = 4,   // .block ... .endblock (".bb" and ".eb")
};

struct DebugRecord {
    const char* name = nullptr;  // interned
    // The symbol described: the symbol of a section-relative value, else
    // the symbol of the name.
    AsmSymbol* symbol = nullptr;
    DebugRecord* next = nullptr;    // in the list of its owner
    DebugRecord* parent = nullptr;  // the function, block or tag it belongs to
    // Lists, each in the order pass 1 made them (tails for appending).
    DebugRecord* members = nullptr;  // a tag's members, its ".eos" last
    DebugRecord* members_tail = nullptr;
    DebugRecord* locals = nullptr;  // a function's or block's .sym records
    DebugRecord* locals_tail = nullptr;
    DebugRecord* tags = nullptr;  // tags defined inside a function or block
    DebugRecord* tags_tail = nullptr;
    DebugRecord* blocks = nullptr;  // blocks directly inside a function or block
    DebugRecord* blocks_tail = nullptr;
    AsmValueBits value{};                  // a number, or up to 4 characters
    AsmSection* value_section = nullptr;  // a section-relative value's section
    uint32_t type = 0;                     // the upper half goes to the auxiliary entry
    uint8_t storage = 0;
    uint8_t kind = DEBUG_SYMBOL;
    int8_t function_pass = 0;  // the last pass whose .func made it a function (0: none)
    bool listed = false;       // in the list of records outside functions
    int32_t size = 0;
    DebugRecord* tag = nullptr;
    uint16_t dimensions[4] = {0, 0, 0, 0};
    // Functions and blocks: where they start and end (pass 2).
    AsmSection* section = nullptr;
    uint32_t start_address = 0, end_address = 0;
    int32_t start_line = 0, end_line = 0;
    LineNumberEntry* first_line = nullptr;  // a function's line-number group
    // Symbol-table indices given by the object writer: the record's entry
    // and the entry after its group (after the ".eos" of a tag, the ".ef" of
    // a function, the ".eb" of a block).
    int32_t index = 0;
    int32_t end_index = 0;
};

// One debugging directive of pass 1, which pass 2 must meet again in the
// same order for the records to stay matched.
struct DebugEvent {
    int32_t id;            // the directive
    const char* name;      // its name operand (.sym, .member, the tags)
    DebugRecord* record;   // the record it made or found
};

// The debugging state of a run (the pass state's function_open and tag_open
// flags say what is open); cleared at each pass start but for the records.
struct DebugState {
    DebugRecord* current = nullptr;   // the record .func refers to, or the open function or block
    DebugRecord* function = nullptr;  // the open function
    DebugRecord* tag = nullptr;       // the open tag
    int32_t block_depth = 0;
    // Pass 1 records every debugging directive; pass 2 walks the list.
    std::vector<DebugEvent> events;
    size_t replay = 0;
    bool mismatch = false;  // pass 2 met a different sequence (reported once)
    // Records made outside functions, in the order pass 1 made them.
    std::vector<DebugRecord*> top_level;    // .sym
    std::vector<DebugRecord*> global_tags;  // tags
};

// The structure being defined (one at a time: structures do not nest; the
// pass state's struct_definition flag says whether one is open).
struct StructureState {
    AsmSymbol* symbol = nullptr;  // null in an anonymous structure
    StructInfo* info = nullptr;   // its layout (a scratch one for a name defined twice)
    uint64_t bit_offset = 0;
    std::vector<const char*> seen;  // the member names of this definition
};

// The object's symbol table (objwriter.cpp calls these): at the start of
// pass 2, the debugging entries take their places around the symbols of the
// order (.file, the tags and the records of no written symbol first; each
// function's group after its symbol) and then their indices; when the
// object is written, the fields of each entry.
struct ObjectSymbol;
// debug_order_entries is false when the order holds no debugging record
// (it stays as it was, and there is nothing to index).
bool debug_order_entries(Assembler& a);
void debug_index_entries(Assembler& a);
// The entry of a debugging record, ".bf", ".ef", ".bb" or ".eb": its fields
// and its auxiliary entry; returns its name.
const char* debug_entry(const ObjectSymbol& e, tarnrt::TcoffSymbol& sym, uint8_t* aux);
// The auxiliary entry of a symbol that carries a debugging record.
void debug_symbol_aux(const DebugRecord* d, uint8_t* aux);

// Clears the structure and debugging state at a pass start.
void definitions_pass_begin(Assembler& a);
// Reports what the pass left open: a structure, a function or a tag, and a
// pass 2 that did not meet every debugging directive of pass 1.
void definitions_pass_end(Assembler& a);

}  // namespace tarnasm

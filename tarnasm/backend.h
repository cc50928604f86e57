// The processor back-end protocol: the one descriptor g_processor that the
// current back-end fills with its tables and routines, the row layouts of
// those tables, and the core-side lookups and statement entry.
#pragma once

#include <cstdint>

#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

struct AsmExprValue;
struct DeferredBranch;

struct MnemonicEntry {
    const char* name;  // upper case; rows sorted by it
    uint16_t opcode;
    uint16_t form;
    uint16_t operands;
    uint16_t variant;
    uint32_t flags;  // 0x40: excluded for the target; low six bits: suffix bits
    uint32_t use_count;
};
constexpr uint32_t MNEMONIC_EXCLUDED = 0x40;

struct RegisterEntry {
    const char* name;  // upper case
    uint16_t cls;
    uint16_t code;
};

struct ConditionEntry {
    const char* name;  // lower case
    const char* inverse;
    uint16_t code;
};

struct VectorEntry {
    const char* name;
    const char* section;  // null: the processor's default vector section
    uint32_t slot;
};

struct KeywordEntry {
    const char* name;  // upper case
    uint16_t token;
};

struct SuffixEntry {
    const char* name;  // lower case, beginning with '.'
    uint8_t mask;
    uint8_t value;
};

struct OpcodePage {
    int32_t prefix_count;
    uint16_t prefix[4];
    uint32_t counts[256];
};

enum SelectMode : int32_t {
    SELECT_INSTALL = 0,
    SELECT_TARGET = 1,
    SELECT_PASS_START = 2,
};

using SelectRoutine = void (*)(SelectMode mode, void* context);
using EncodeRoutine = int (*)(const StatementLabel& label, MnemonicEntry* entry);
using SuffixRoutine = MnemonicEntry* (*)(MnemonicEntry* entry, const char* suffix);
using RelaxRoutine = int32_t (*)(DeferredBranch* branch, const AsmExprValue& target, int32_t* settled);

struct ProcessorDesc {
    int32_t kind = 0;
    int32_t type = 0;
    const VectorEntry* vectors = nullptr;
    int32_t vector_count = 0;
    const char* vector_section = nullptr;
    const SpaceEntry* spaces = nullptr;
    int32_t space_count = 0;
    const char* const* branch_table = nullptr;  // 7 texts
    SuffixRoutine suffix_fn = nullptr;
    RelaxRoutine relax_fn = nullptr;
    MnemonicEntry* mnemonics = nullptr;
    int32_t mnemonic_count = 0;
    OpcodePage* opcode_pages = nullptr;
    int32_t opcode_page_count = 0;
    const RegisterEntry* registers = nullptr;
    int32_t register_count = 0;
    const ConditionEntry* conditions = nullptr;
    int32_t condition_count = 0;
    const KeywordEntry* keywords = nullptr;
    int32_t keyword_count = 0;
    EncodeRoutine encode_fn = nullptr;
    TargetEntry* target = nullptr;
    uint16_t fill_unit = 0;
};

extern ProcessorDesc g_processor;
extern uint32_t g_decoder_flags;

// The back-end table: the select routines of the nine back-end modules, in
// the slot order Z180, Z380, Z8, Z89462, Z89C00, MOSquito, Z89C25, Z89C50,
// ZCEP; a slot is null while its back-end is not built. The program hands
// the table to the driver; the core knows the back-ends only through it.
enum BackendSlot : int {
    SLOT_Z180 = 0,
    SLOT_Z380 = 1,
    SLOT_Z8 = 2,
    SLOT_Z89462 = 3,
    SLOT_Z89C00 = 4,
    SLOT_MOSQUITO = 5,
    SLOT_Z89C25 = 6,
    SLOT_Z89C50 = 7,
    SLOT_ZCEP = 8,
};
constexpr int kBackendSlots = 9;
struct BackendTable {
    SelectRoutine select[kBackendSlots];
};
// The table of the run (set by the driver).
void backend_table_install(const BackendTable& table);
// The select routine of a slot, or null when that back-end is not built.
SelectRoutine backend_select_routine(BackendSlot slot);
// Whether the back-end of a back-end type is built. Selecting one that is
// not ends the run with an error naming the processor, for there is no
// instruction set to assemble with.
bool backend_built(int32_t type);
[[noreturn]] void backend_not_built(const char* processor);

void select_backend(int32_t type);
void backend_reset();

// Table searches over the installed tables.
MnemonicEntry* mnemonic_find(const char* name);
const RegisterEntry* register_find(const char* name);
const ConditionEntry* condition_find(const char* name);
const VectorEntry* vector_find(const char* name);
const SpaceEntry* processor_space_find(const char* name);
int processor_keyword_find(const char* name);
const SuffixEntry* table_search(const char* name, const SuffixEntry* table, int count);
void apply_exclude_list(const ExcludedMnemonic* list);

// Runs a machine-instruction statement through the current back-end.
void assemble_instruction(const StatementLabel& label, MnemonicEntry* entry);
void decoder_reset();
void decoder_check();

}  // namespace tarnasm

// Targets, sections and emission: the target table, the address spaces and
// predefined sections of each target kind, the section list with its
// location counters, and the emission of units in both passes.
#pragma once

#include <cstdint>

#include "tarnasm/symbols.h"

namespace tarnasm {

enum TargetKind : int32_t {
    KIND_Z8 = 0,
    KIND_Z8PLUS = 1,
    KIND_Z8DSP = 2,
    KIND_Z8_Z89C00 = 3,
    KIND_Z180 = 4,
    KIND_Z188 = 5,
    KIND_EZ80 = 6,
    KIND_Z380 = 7,
    KIND_Z382 = 8,
    KIND_Z89462 = 9,
    KIND_Z89C00 = 10,
    KIND_MOSQUITO = 11,
    KIND_Z89C25 = 12,
    KIND_Z89C50 = 13,
    KIND_ZCEP = 14,
};
constexpr int kTargetKindCount = 15;

enum BackendType : int32_t {
    BACKEND_NONE = 0,
    BACKEND_Z8 = 1,
    BACKEND_Z8PLUS = 2,
    BACKEND_Z8DSP = 3,
    BACKEND_Z180 = 4,
    BACKEND_EZ80 = 5,
    BACKEND_Z380 = 6,
    BACKEND_Z382 = 7,
    BACKEND_Z89462 = 8,
    BACKEND_Z89C00 = 9,
    BACKEND_MOSQUITO = 10,
    BACKEND_Z89C25 = 11,
    BACKEND_Z89C50 = 12,
    BACKEND_ZCEP = 13,
};

// An excluded mnemonic name of a target (a linked list).
struct ExcludedMnemonic {
    ExcludedMnemonic* next;
    const char* name;  // interned
};

struct TargetEntry {
    TargetKind kind = KIND_Z8;
    BackendType backend = BACKEND_Z8;
    const char* name = "";
    const int32_t* disabled = nullptr;  // directive ids ending with 0
    ExcludedMnemonic* excluded = nullptr;
    uint32_t rom_limit = 0;  // 0: keep the default
};

constexpr int kTargetCount = 24;
// Row 0 is the device-file target; rows 1 to 23 are built in.
extern TargetEntry g_targets[kTargetCount];
// The name buffer of row 0 (filled from the device description file).
extern char g_device_target_name[33];

// Address-space codes.
constexpr uint8_t SPACE_NONE = 0;
constexpr uint8_t SPACE_ANY = 64;
constexpr uint8_t SPACE_PSEUDO = 128;

struct SpaceEntry {
    const char* name;  // lower case
    uint16_t unit_width;
    uint16_t backend;
    uint16_t zero;
    uint16_t code;
};

// Section kinds.
constexpr uint8_t SECTION_RELOCATABLE = 1;
constexpr uint8_t SECTION_ABSOLUTE = 5;
constexpr uint8_t SECTION_PSEUDO = 7;

struct PredefinedSection {
    const char* name;
    uint16_t unit_width;
    uint32_t start;
    int32_t backend;
    uint8_t space;
    uint8_t kind;
    uint8_t align_exponent;
    uint8_t pad;
};

// The address spaces of a target kind (sorted by name), and the table used
// for RANGE lines of the device description file (none for KIND_Z8PLUS).
struct SpaceTable {
    const SpaceEntry* rows;
    int count;
};
SpaceTable target_space_table(TargetKind kind);
SpaceTable device_range_space_table(TargetKind kind);
const SpaceEntry* space_table_find(const SpaceTable& table, const char* name);

// Section flags.
constexpr uint32_t SECFLAG_PREDEFINED = 1;
constexpr uint32_t SECFLAG_USED = 2;
constexpr uint32_t SECFLAG_ALIGNED = 4;
constexpr uint32_t SECFLAG_FRAME = 8;

struct SectionPiece {
    SectionPiece* next;
    uint32_t start;
    uint32_t length;
    uint32_t alignment;
    int32_t shift;
    uint32_t flags;  // 1 closed, 2 reserved space, 4 fixed by .org, 8 moving
};

struct AsmRelocation;
struct LineNumberEntry;

struct AsmSection {
    uint32_t location;
    AsmSection* next;
    AsmSymbol* symbol;
    uint8_t space;
    uint8_t kind;
    uint16_t unit_width;
    AsmSymbol* labels;       // labels defined here, sorted by value
    AsmSymbol* labels_tail;  // the last of them (appending fast path)
    uint32_t highest;
    uint32_t start;
    uint32_t size;
    uint32_t buffer_origin;
    uint32_t relocation_count;
    uint32_t xref_pairs;
    uint32_t line_count;
    uint32_t data_offset;
    uint32_t provisional;
    uint32_t raw_offset, relocation_offset, line_offset;
    LineNumberEntry* lines_head;
    LineNumberEntry* lines_tail;
    AsmRelocation* relocations_head;
    AsmRelocation* relocations_tail;
    SectionPiece* piece;
    SectionPiece* pieces;
    uint32_t flags;
    int32_t backend;
    uint8_t align_exponent;
    uint8_t* data;  // pass 2 only
};

// The current section.
extern AsmSection* g_section;
// The target installed for the run (null before the first set-up), and the
// row chosen by -p (null: the default target).
extern TargetEntry* g_installed_target;
extern TargetEntry* g_chosen_target;
// Units emitted by the current statement (reset by the statement reader).
extern uint32_t g_statement_units;

void asm_sections_reset();
void pass_begin(int pass);
TargetEntry* target_find(const char* name);
TargetEntry* builtin_target_find(const char* name);
int target_setup(TargetEntry* row);
AsmSection* section_create(uint8_t space, uint8_t kind, AsmSymbol* symbol, uint32_t start, uint32_t align_exponent);
// The section-name symbol of the section called `name` (without regard to
// case), or null; marks the section used when asked.
AsmSymbol* asm_section_find(const char* name, bool mark_used);
void create_predefined_sections();

void emit_byte(uint32_t value);
void emit_bytes(uint32_t count, const uint8_t* bytes);
void emit_word(uint32_t value);
void emit_words(uint32_t count, const uint16_t* units);
void emit_long(uint32_t value);
void location_set(uint32_t location, uint32_t alignment);
void location_advance(uint32_t units);
void location_org_absolute(uint32_t location);
void location_align(uint32_t units);

// The location of the current statement's first unit.
uint32_t statement_location();

// The relocations made for the operand fields of the instruction being
// encoded (cleared before each instruction).
extern AsmRelocation* g_pending_relocations[2];
void relocations_clear_pending();
// Records the current statement's source line at `location` (-g).
void line_number_add(uint32_t location);

// What a target kind installs: object magic, data byte order, address
// spaces and predefined sections.
struct TargetKindInfo {
    uint16_t magic;
    bool low_byte_first;
    SpaceTable spaces;
    PredefinedSection* sections;
    int section_count;
};
const TargetKindInfo& target_kind_info(TargetKind kind);
// The category names of the device description file.
struct DeviceCategory {
    const char* name;
    TargetKind kind;
    BackendType backend;
    const char* list_from;  // the built-in target whose disabled directives apply
};
const DeviceCategory* device_category_find(const char* name);
// Rebuilds the target table (row 0 a copy of the "eZ80" row with an empty
// name) and the start addresses of the vector sections.
void targets_reset();

}  // namespace tarnasm

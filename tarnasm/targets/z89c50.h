// The Z89C25 and Z89C50 back-end: two 16-bit signal processors with an
// accumulator, a product register and eight auxiliary registers for
// indirect addressing. One encoder and one set of operand readers serve
// both; they differ in their mnemonic tables, in the bit-reversed indirect
// modes and a few encodings (the Z89C50's), and in the delayed instructions
// that only the Z89C50 table marks. An instruction is one to three 16-bit
// words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/expr.h"

namespace tarnasm {

void z89c25_select(BackendContext& ctx, SelectMode mode);
void z89c50_select(BackendContext& ctx, SelectMode mode);
// The descriptors of the two back-ends: the Z89C25 (and Z02200) and the
// Z89C50, each with its target and tables.
extern const BackendDesc kZ89C25Backend;
extern const BackendDesc kZ89C50Backend;
int z89c50_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);

namespace z89c50 {

// The instruction sets (ProcessorDesc::type).
constexpr int32_t TYPE_Z89C25 = 1;
constexpr int32_t TYPE_Z89C50 = 2;

// Table sizes.
constexpr size_t kZ89C50MnemonicCount = 171;
constexpr size_t kZ89C25MnemonicCount = 114;
constexpr size_t kAuxiliaryRegisterCount = 8;
constexpr size_t kMmregsRegisterCount = 37;
constexpr size_t kConditionCount = 13;
constexpr size_t kVectorCount = 10;

const MnemonicEntry* mnemonics_z89c50();
const MnemonicEntry* mnemonics_z89c25();
// The registers: the auxiliary ones first (all that is installed without
// .mmregs), then the memory-mapped ones, all sorted by name.
const RegisterEntry* registers();
const ConditionEntry* conditions();
const VectorEntry* vectors();
const char* const* branch_table();

// The encoding forms of the mnemonic rows, numbered as the rows give them;
// `run_form` holds one encoder for each.
enum Form : uint16_t {
    FORM_PLAIN = 1,               // the opcode alone (CALA, CALAD: and a NOP word)
    FORM_BRANCH = 2,              // a program address with its modifiers (B, BCND, MAC, ...)
    FORM_CONDITIONAL_BRANCH = 3,  // BZ, BNZ, ... of the Z89C50, with an optional leading MAR word
    FORM_CONSTANT = 4,            // a constant field (ADLK, RPTK, LARP, ...)
    FORM_MEMORY = 5,              // a memory operand (LT, SACL, BIT, RPTB, ...)
    FORM_NORMALIZE = 6,           // NORM
    FORM_PAIR = 7,                // LAR SAR, APL CPL OPL XPL SPLK, LST SST, LMMR SMMR
    FORM_AUXILIARY_CONSTANT = 8,  // an auxiliary register and a constant (LRLK; LARK on the Z89C25)
    FORM_ACCUMULATOR = 9,         // an immediate or a memory operand (ADD, LACC, RPT, ...)
    FORM_TABLE_READ = 10,         // TBLR and SPM of the Z89C25
    FORM_SPECIAL = 11,            // the opcode selects (ADDK, BSAR, CLRC, BLDD, XC, ...)
    FORM_COUNT
};

// The bits of a row's A-options (`operands`).
constexpr uint16_t A_DIRECT = 0x0001;           // a direct data address
constexpr uint16_t A_INDIRECT = 0x0002;         // an indirect "*" operand
constexpr uint16_t A_NEXT_AUXILIARY = 0x0004;   // the next auxiliary register after an indirect operand
constexpr uint16_t A_IMMEDIATE = 0x0018;        // "#" operands (either bit)
constexpr uint16_t A_LONG_IMMEDIATE = 0x0010;   // APL CPL OPL XPL SPLK; BLKD
constexpr uint16_t A_STATUS = 0x0020;           // LST and SST
constexpr uint16_t A_CONDITIONS = 0x0040;       // a condition list (BCND)
constexpr uint16_t A_SHIFT = 0x0080;            // a shift count
constexpr uint16_t A_SHIFT_16 = 0x0100;         // a shift of 16 changes the opcode
constexpr uint16_t A_BIT_NUMBER = 0x0200;       // a bit number (BIT, BRBNZ, BRBZ)
constexpr uint16_t A_AUXILIARY = 0x0400;        // LAR, SAR: an auxiliary register first
constexpr uint16_t A_ALWAYS_IMMEDIATE = 0x0800; // SPLK: the constant needs no "#"
constexpr uint16_t A_NOP_WORD = 0x1000;         // a NOP word follows
constexpr uint16_t A_PAGE_ADDRESS = 0x2000;     // RB, RBNZ, RBZ: an address in the current page
constexpr uint16_t A_DELAYED = 0x4000;          // a delayed instruction (Z89C50)
// The B-options (`variant`): a field's width in the low byte, its shift in
// the high one; for LMMR and SMMR this bit marks the address word.
constexpr uint16_t B_ADDRESS_WORD = 0x0010;
inline int field_width(const MnemonicEntry* e) { return e->variant & 0xFF; }
inline int field_shift(const MnemonicEntry* e) { return e->variant >> 8; }
// The third word: the low six bits of `flags` (BANZ, BANZD).
inline uint16_t third_word(const MnemonicEntry* e) { return uint16_t(e->flags & 0x3F); }

// Register classes.
constexpr uint16_t AUXILIARY = 32;      // AR0 to AR7: index, data address in the high byte
constexpr uint16_t MEMORY_MAPPED = 33;  // the .mmregs names: data address in the high byte
inline uint16_t data_address(const RegisterEntry* r) { return r->code >> 8; }

constexpr uint16_t NOP_WORD = 0x7880;

// The immediate forms of the form-9 rows: short opcode (the value in its
// low bits), long opcode (the value in a second word), by processor.
struct ImmediateRow {
    const char* name;
    uint16_t short_z89c50, long_z89c50;  // 0: none
    uint16_t short_z89c25, long_z89c25;
    bool shift;          // a shift count may follow
    uint16_t sixteen;    // the long opcode that a shift of 16 turns it into (0: none)
    bool page;           // the short field is a data page (LDP)
};
const ImmediateRow* immediate_row(const char* name);
// The opcode that a shift of 16 makes of a long-immediate opcode, or 0.
uint16_t sixteen_for_long(uint16_t long_opcode);

// The status names of CLRC and SETC with the opcode of each.
struct StatusRow {
    const char* name;
    uint16_t clear, set;
};
const StatusRow* status_find(const char* name);

// The words of one instruction, built by a form and emitted by the encoder.
struct Words {
    uint16_t w[3] = {};
    int n = 1;
};

// One record per delayed instruction, made in pass 1 and walked in pass 2.
enum DelayState : uint8_t {
    DELAY_IDLE,       // nothing to move
    DELAY_FOLLOWING,  // pass 1: counting the words of the instructions after it
    DELAY_MOVES,      // two words follow it: it goes after them
};
struct DelayRecord {
    DelayRecord* next;
    AsmSection* section;
    uint32_t location;  // where it starts in pass 1
    uint32_t delta;     // its words
    uint32_t words;     // pass 1: words of the instructions after it
    DelayState state;
};

// The back-end's state of a run (ctx.data of its slot, made in pool 0 by
// the first select): the installed mnemonic table, whose use counts and
// exclusion bits change while assembling, and the delayed instructions.
struct State {
    MnemonicEntry mnemonics[kZ89C50MnemonicCount];
    int32_t mnemonic_type = 0;  // the back-end type the table was copied for
    DelayRecord* head = nullptr;
    DelayRecord* tail = nullptr;     // pass 1: the newest record
    DelayRecord* current = nullptr;  // pass 2: the record of the last delayed instruction
    DelayRecord* group = nullptr;    // pass 2: the moved instruction whose followers are being placed
};
State& state(BackendContext& ctx);

inline bool is_z89c25(const BackendContext& ctx) { return ctx.processor.type == TYPE_Z89C25; }

// Operand readers. Each returns 0, an error number, or -1 when it has
// reported the error itself; the current token is the operand's first and
// afterwards the token after it. Fields go into `words` at the word index
// given; relocatable values are encoded in pass 2 as fields of that word.

// The register row named by the current token (a register or a symbol
// equated to one), without consuming it; null otherwise.
const RegisterEntry* token_register(BackendContext& ctx);
// "*" and its mode (0 plain, 1 -, 2 +, 4 BR0-, 5 0-, 6 0+, 7 BR0+).
int parse_indirect(BackendContext& ctx, int& mode);
// An auxiliary register by name or number 0..7.
int parse_ar(BackendContext& ctx, int& n);
// A direct data address into bits 6-0 of word 0.
int parse_direct(BackendContext& ctx, Words& words);
// A field of `width` bits at `shift` of word `index`.
int parse_field(BackendContext& ctx, Words& words, int width, int shift, int index);
// A count 1 .. 2^width.
int parse_count(BackendContext& ctx, int width, int& count);
// A shift count 0 .. 2^width - 1, or 16 when `sixteen` allows it.
int parse_shift(BackendContext& ctx, int width, bool sixteen, int& shift);
// A program address of `width` bits into word `index`; the value may have
// been read already (`address_field`).
int parse_address(BackendContext& ctx, Words& words, int width, int index);
int address_field(BackendContext& ctx, AsmExprValue& v, Words& words, int width, int index);
// The low 8 bits of a program address in the current 256-word page.
int parse_page_address(BackendContext& ctx, Words& words);
// A 9-bit data page into word 0.
int parse_page(BackendContext& ctx, Words& words);
// An immediate value, short in word 0 or long in word 1.
struct Immediate {
    uint16_t short_opcode;
    uint16_t long_opcode;
    bool has_short, has_long;
    int width;   // of the short field
    bool shift;  // a shift count may follow (a comma then forbids the short form)
};
int parse_immediate(BackendContext& ctx, const Immediate& form, Words& words);
// One or more condition names separated by commas; with `operandFollows`
// the list ends with a comma and the operand after it, which is left
// current.
int parse_conditions(BackendContext& ctx, Words& words, bool operandFollows = false);
// Whether the current token names BMAR (a register, a symbol or a new name).
bool token_is_bmar(BackendContext& ctx);

// The memory operand of `options` (a row's A-options, or what the form
// allows): what it reads and the parts after it that the form asks for.
enum MemoryParts : unsigned {
    MEMORY_ONLY = 0,          // the direct or indirect operand
    MEMORY_SHIFT = 1,         // then a shift count or bit number
    MEMORY_NEXT_AUXILIARY = 2,  // then, after an indirect operand, the next auxiliary register
    MEMORY_ALL = 3,
};
struct Memory {
    bool read = true;  // false: the operand could not be read (the error is returned)
    bool indirect = false;
    int mode = 0;
};
int parse_memory(BackendContext& ctx, const MnemonicEntry* e, uint16_t options, Words& words, unsigned parts,
                 Memory* out = nullptr);
// ", ARn" after an indirect operand: the next auxiliary register into
// bits 3-0 (optional: nothing happens without the comma).
int parse_next_auxiliary(BackendContext& ctx, Words& words);

// Runs the form of `entry` (the current token is still the mnemonic).
int run_form(BackendContext& ctx, MnemonicEntry* entry, Words& words);

}  // namespace z89c50
}  // namespace tarnasm

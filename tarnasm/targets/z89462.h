// The Z89462 back-end: a 16-bit signal processor whose instructions are one
// or two words, with mnemonic suffixes that set decoder modifier bits. What
// its tables, forms and routines share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/targets/dsp16.h"

namespace tarnasm {

void z89462_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the Z89462 target and its tables.
extern const BackendDesc kZ89462Backend;
int z89462_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);
MnemonicEntry* z89462_suffix(BackendContext& ctx, MnemonicEntry* entry, const char* suffix);
// The encoder of the instructions without operands (the Z89C00 and the
// MOSquito use it too): the opcode word unchanged; it never fails.
int emit_opcode_word(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);

namespace z89462 {

constexpr size_t kMnemonicCount = 76;
constexpr size_t kRegisterCount = 30;
constexpr size_t kConditionCount = 22;
constexpr size_t kVectorCount = 5;
constexpr size_t kSuffixCount = 66;

const MnemonicEntry* mnemonics();
const RegisterEntry* registers();
const ConditionEntry* conditions();
const VectorEntry* vectors();
const SuffixEntry* suffixes();
const char* const* branch_table();

// The encoding forms, numbered as the mnemonic rows name them.
enum Form : uint16_t {
    FORM_NO_OPERAND = 1,      // CCF, NOP, RET, ...
    FORM_CONDITION = 2,       // HLTSW, TRAP: an optional condition
    FORM_ACCUMULATOR = 3,     // ABS, INC, ...: condition and accumulator
    FORM_BRANCH = 4,          // CALL, DBC, JP, PBMV
    FORM_FIELD = 5,           // DREG, IMSK, REP: an immediate field
    FORM_LOAD = 6,            // LD, LDD
    FORM_ARITHMETIC = 7,      // ADD, AND, CP, ...
    FORM_CLEAR = 8,           // CLR, EXP
    FORM_CONDITIONAL = 9,     // LDCC, LDUCC
    FORM_LOAD_ADDRESS = 10,   // LEA
    FORM_COPROCESSOR = 11,    // LDAE, LDCR, ...
    FORM_ROTATE = 12,         // RLIMRG, RLIMSK, RLMRG, RLMSK, SLLI, SRLI
    FORM_SHIFT = 13,          // SLL, SRA, SRAI, SRL
    FORM_MULTIPLY = 14,       // MLD, MPYA, MPYS, MUL
    FORM_INDEXED = 15,        // LDXI, LDXS, STXI, STXS
    FORM_LAST = FORM_INDEXED,
};

// The bits of the option words: A-options (a row's `operands`) for the
// first operand, B-options (its `variant`) for the second; a form reads
// those it names.
constexpr uint16_t OPT_POINTER = 0x0001;        // @P:b
constexpr uint16_t OPT_GENERAL = 0x0002;        // a general register
constexpr uint16_t OPT_BANKED = 0x0004;         // a class-36 register, D:b, P:b
constexpr uint16_t OPT_DIRECT = 0x0008;         // a 9-bit direct address
constexpr uint16_t OPT_CONDITION = 0x0010;      // branches: an optional condition
constexpr uint16_t OPT_IMMEDIATE_8 = 0x0020;    // an 8-bit immediate (LDCR: and word bit 8)
constexpr uint16_t OPT_IMMEDIATE_16 = 0x0040;   // a 16-bit immediate second word
constexpr uint16_t OPT_IMMEDIATE_4 = 0x0080;    // a 4-bit immediate or count
constexpr uint16_t OPT_HIGH_OR_AFTER_A = 0x0100;  // A: AH first; B: a register after A
constexpr uint16_t OPT_A_OR_P = 0x0200;         // A or P
constexpr uint16_t OPT_COMPARE = 0x0400;        // CP: A first, A or P after it
constexpr uint16_t OPT_COMPARE_GENERAL = 0x0800;  // CP: AH with a general register
constexpr uint16_t OPT_COMPARE_POINTER = 0x1000;  // CP: AH with @P:b
constexpr uint16_t OPT_COMPARE_BANKED = 0x2000;   // CP: AH with D:b or P:b
// Form 12: the immediates of word 1.
constexpr uint16_t ROTATE_SHIFT_LEFT = 0x0020;   // SLLI #n
constexpr uint16_t ROTATE_SHIFT_RIGHT = 0x0040;  // SRLI #n
constexpr uint16_t ROTATE_FIELDS = 0x0080;       // RLIMRG, RLIMSK #a, #b, #c
// Form 13: SRAI's count.
constexpr uint16_t SHIFT_COUNT = 0x0080;
// Form 15: A-options for stores, B-options for loads.
constexpr uint16_t INDEXED_LONG = 0x0040;   // LDXI, STXI: the address in word 1
constexpr uint16_t INDEXED_SHORT = 0x0080;  // LDXS, STXS: a 5-bit offset

// Register classes.
constexpr uint16_t GENERAL = 34;       // FP X Y AH SR STACK PC PH MDR MAR SP AL PDR PAR BFR PL
constexpr uint16_t ACCUMULATOR = 35;   // A P
constexpr uint16_t SPECIAL = 36;       // PS PS0 PT0 PS1 PT1
constexpr uint16_t DATA_POINTER = 37;  // D0 to D3
constexpr uint16_t POINTER = 38;       // P0 to P2

// Register numbers that the forms name.
enum RegisterNumber : uint16_t {
    R_FP = 0, R_X = 1, R_Y = 2, R_AH = 3, R_SR = 4, R_STACK = 5, R_PC = 6, R_PH = 7,
    R_MDR = 8, R_MAR = 9, R_SP = 10, R_AL = 11, R_PDR = 12, R_PL = 15,
    R_A = 3, R_P = 7,
    R_PS = 0, R_PT0 = 5, R_PT1 = 0x105,
};

// Decoder modifier bits, the letters of the suffixes.
constexpr uint32_t MOD_W = 0x01;
constexpr uint32_t MOD_P = 0x02;
constexpr uint32_t MOD_C = 0x04;
constexpr uint32_t MOD_Z = 0x08;
constexpr uint32_t MOD_N = 0x10;
constexpr uint32_t MOD_S = 0x20;
constexpr uint32_t MOD_WPCZ = MOD_W | MOD_P | MOD_C | MOD_Z;

// The condition code used when a condition may be left out (t).
constexpr uint16_t kAlways = 0x10;

// One operand as written.
enum OperandKind {
    OPERAND_NONE,       // the end of the statement
    OPERAND_REGISTER,   // a register (D:b and P:b with their bank)
    OPERAND_POINTER,    // @P:b, with a step where the form takes one
    OPERAND_IMMEDIATE,  // # (stepped over; the value is read by the form)
    OPERAND_ADDRESS,    // an expression (not yet read)
};

struct Operand {
    OperandKind kind = OPERAND_NONE;
    const RegisterEntry* reg = nullptr;  // REGISTER; POINTER: the pointer register
    uint16_t bank = 0;
    uint16_t step = 0;  // @P:b+ 3, @P:b- 2 (bits 3-2)
    int error = 0;      // reading failed: the error (or -1), already in the operand's shape

    bool is(uint16_t cls) const { return kind == OPERAND_REGISTER && reg->cls == cls; }
    bool is(uint16_t cls, uint16_t code) const { return is(cls) && reg->code == code; }
    uint16_t number() const { return reg ? reg->code : 0; }
    // The pointer bits of @P:b: P in bits 1-0, the step in 3-2, the bank in 8.
    uint16_t pointer() const { return uint16_t(number() | step << 2 | bank << 8); }
};

// Reads the operand at the current token; `step`: @P:b may take + or -.
Operand read_operand(BackendContext& ctx, bool step = false);

// The expression of an ADDRESS or IMMEDIATE operand (evaluated here).
int evaluate(BackendContext& ctx, const Operand& op, uint32_t space_mask, AsmExprValue& v);

// Moves the modifier bits that both the instruction and `bits` name into
// bits 7-4 of the word (W to bit 4 ... Z to bit 7) and clears them.
void fold(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
// Takes the modifier bits of `bits` that are set: true when any was.
bool take(BackendContext& ctx, uint32_t bits);

// The forms (z89462_forms.cpp, z89462_alu.cpp), by form number.
using FormEncoder = int (*)(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int encode_load(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int encode_arithmetic(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int encode_rotate(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int encode_shift(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int run_form(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);

}  // namespace z89462

// The operand readers of the forms. Each returns 0, an error number, or -1
// when reported; the field bits go to `out`.
// An optional condition: its code, else t (nothing consumed); with
// `comma` a comma must follow a condition.
int z89462_parse_condition(BackendContext& ctx, bool comma, uint16_t& code);
// The register A or AH (error 95); `isA` tells which.
int z89462_expect_a(BackendContext& ctx, bool& isA);
// @P:b after '@': a pointer register (error 96), its bank (errors 98, 66)
// and, with `step`, an optional + or -.
void z89462_parse_pointer(BackendContext& ctx, z89462::Operand& op, bool step);
// A 16-bit address as word 1: in the program space, in the data spaces.
int z89462_parse_address(BackendContext& ctx, const z89462::Operand& op, uint32_t& out);
int z89462_parse_data_address(BackendContext& ctx, const z89462::Operand& op, uint32_t& out);
// A 9-bit direct address in the data banks, into bits 8-0.
int z89462_parse_direct(BackendContext& ctx, const z89462::Operand& op, uint32_t& out);
// An immediate field of `width` bits shifted by `shift` in word `word`.
int z89462_parse_field(BackendContext& ctx, const z89462::Operand& op, int width, int shift, int word, uint32_t& out);
int z89462_parse_signed_field(BackendContext& ctx, const z89462::Operand& op, int width, uint32_t& out);
int z89462_parse_imm16(BackendContext& ctx, const z89462::Operand& op, uint32_t& out);
// A count 1..16 into bits 3-0 (16 as 0).
int z89462_parse_count16(BackendContext& ctx, const z89462::Operand& op, uint32_t& out);
// A 4- or 8-bit short immediate, or the long form's word 1.
int z89462_parse_short_imm(BackendContext& ctx, const z89462::Operand& op, int width, dsp16::Immediate& out);

}  // namespace tarnasm

// The MOSquito back-end: a 16-bit signal processor whose instructions are
// one, two or three words, indirect operands through a data pointer, the
// accumulator or a double indirection taking a prefix word. What its
// tables, forms and routines share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/messages.h"
#include "tarnasm/targets/dsp16.h"

namespace tarnasm {

void mosquito_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the MOSquito target and its tables.
extern const BackendDesc kMosquitoBackend;
int mosquito_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);

namespace mosquito {

constexpr size_t kMnemonicCount = 46;
constexpr size_t kRegisterCount = 29;
constexpr size_t kConditionCount = 21;

const MnemonicEntry* mnemonics();
const RegisterEntry* registers();
const ConditionEntry* conditions();

// The encoding forms, numbered as the mnemonic rows name them (no row has
// form 3).
enum Form : uint16_t {
    FORM_NO_OPERAND = 1,   // CCF, NOP, NOP1, ...
    FORM_ACCUMULATOR = 2,  // ABS, INC, SLL, ...: a condition, A, a count
    FORM_ARITHMETIC = 4,   // ADD, CP, TEST, ...
    FORM_MULTIPLY = 5,     // MLD, MPYA, MPYS
    FORM_LOAD = 6,         // LD
    FORM_CONTROL = 7,      // BRANCH, CLR, CLRF, CPI, REP, SETF
    FORM_RETURN = 8,       // CLAMP, RESET, RET, RETI: an optional condition
    FORM_JUMP = 9,         // CALL, JP, LOOP
    FORM_MOVE = 10,        // MOVE
    FORM_STACK = 11,       // POP, PUSH
    FORM_LAST = FORM_STACK,
};

// The bits of the A-options (a row's `operands`).
constexpr uint16_t OPT_CONDITION = 0x0080;     // an optional condition first
constexpr uint16_t OPT_ACCUMULATOR_A = 0x0100; // ALU: A as first operand
constexpr uint16_t OPT_ACCUMULATOR_AL = 0x0200;  // ALU: AL as first operand
constexpr uint16_t OPT_SHIFT_COUNT = 0x0400;   // form 2: a count 1 or 4
constexpr uint16_t CONTROL_REGISTER = 0x0004;  // form 7: R and D:b
constexpr uint16_t CONTROL_ADDRESS = 0x0010;   // form 7: a program address
constexpr uint16_t CONTROL_INDIRECT = 0x0020;  // form 7: @P:b, @IOP, @PAR
constexpr uint16_t CONTROL_PREFIXED = 0x0040;  // form 7: @D:b, @@P:b
// An immediate's option word: the short width in bits 15-12, and whether
// a long form is allowed.
constexpr int IMMEDIATE_WIDTH_SHIFT = 12;
constexpr uint16_t IMMEDIATE_LONG = 0x0400;
// The options left when a condition leads: the long form only.
constexpr uint16_t IMMEDIATE_SHORT_BITS = 0x8000 | 0x1000;

// Register classes.
constexpr uint16_t GENERAL = 0;       // AH A AL AG BUS PC X Y SP LC MLR SR ASR PH P PL NCR
constexpr uint16_t DATA_POINTER = 1;  // D0 to D3
constexpr uint16_t POINTER = 2;       // P0 to P3
constexpr uint16_t FRAME = 3;         // FP
constexpr uint16_t PORT = 4;          // IOP
constexpr uint16_t PARAMETER = 5;     // PAR0, PAR1

enum RegisterNumber : uint16_t { R_A = 0, R_AL = 1, R_X = 5, R_Y = 6, R_PAR1 = 14, R_P = 24 };
// The number that P takes as a stored source.
constexpr uint16_t kPStored = 10;

// One operand as written.
enum OperandKind {
    OPERAND_NONE,
    OPERAND_REGISTER,   // R, D:b, P:b
    OPERAND_POINTER,    // @P:b mod
    OPERAND_FRAME,      // @FP off
    OPERAND_PORT,       // @IOP n
    OPERAND_PARAMETER,  // @PAR0+, @PAR1+
    OPERAND_AT_A,       // @A (prefix CD80)
    OPERAND_AT_DATA,    // @D:b (prefix CD48)
    OPERAND_DOUBLE,     // @@P:b mod (prefix CD00)
    OPERAND_IMMEDIATE,  // # (stepped over)
    OPERAND_ADDRESS,    // an expression (not yet read)
};

// How the modifier of a double indirection is read: the MOSquito's three
// bits, or (REP's @@P:b) the Z89C00's two.
enum ModifierStyle { MOSQUITO_MODIFIER, Z89C00_MODIFIER };

struct Operand {
    OperandKind kind = OPERAND_NONE;
    const RegisterEntry* reg = nullptr;
    uint16_t bank = 0;
    uint32_t mod = 0;    // the pointer's modifier, unshifted
    uint32_t field = 0;  // @FP's offset (6 bits), @IOP's port (3 bits)
    int error = 0;

    bool is(uint16_t cls) const { return kind == OPERAND_REGISTER && reg->cls == cls; }
    // R: a register of class 0, 3, 4 or 5.
    bool isR() const { return is(GENERAL) || is(FRAME) || is(PORT) || is(PARAMETER); }
    uint16_t number() const { return reg ? reg->code : 0; }
    // D or P with its bank: the 3-bit field (number & 7) | bank.
    uint32_t low3() const { return (number() & 7u) | bank; }
    // The mode byte of an indirect operand.
    uint32_t mode() const;
    // The prefix word of @A, @D:b and @@P:b; 0 for the others.
    uint32_t prefix() const;
    bool indirect() const { return kind >= OPERAND_POINTER && kind <= OPERAND_DOUBLE; }
};

Operand read_operand(BackendContext& ctx, ModifierStyle doubled = MOSQUITO_MODIFIER);
// The prefix word of an operand, when it has one.
void add_prefix(const Operand& op, dsp16::Encoding& e);

using FormEncoder = int (*)(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int encode_load(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int run_form(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);

}  // namespace mosquito

// The modifier after a pointer: nothing 0, "+" 4, "+LOOP" 2, "+R" 6, "-"
// 5, "-LOOP" 3; three bits into `word` at `shift`.
int mosquito_parse_modifier(BackendContext& ctx, int shift, uint32_t& word);
// An immediate by its option word (short width in bits 15-12, long form
// 0400): short, the value in the word plus 20<<shift (not for the widths
// 5, 8 and 9 without a long form); long, 40<<shift and the second word.
int mosquito_parse_immediate(BackendContext& ctx, uint16_t options, int shift, dsp16::Encoding& e);
// A program-space target as a distance from the instruction's end (word 1).
int mosquito_parse_relative(BackendContext& ctx, const mosquito::Operand& op, uint32_t& out);
// A 16-bit address of a space as word `word`.
int mosquito_parse_address(BackendContext& ctx, const mosquito::Operand& op, uint32_t space_mask, int word,
                           uint32_t& out);
// The ALU's first operand: A (number 0) or AL (number 1) as the row allows.
int mosquito_parse_first_accumulator(BackendContext& ctx, const MnemonicEntry* entry, uint16_t& number);
// A multiply operand (D:b or @P:b mod) at shift `shift` in a required bank.
int mosquito_parse_mult(const mosquito::Operand& op, int shift, uint16_t bank, uint32_t& word);
// A MOVE operand (D:b, @P:b mod, @PAR0+ or @PAR1+) at `shift`; the bank of
// an @P:b operand goes to `pointer_bank` (-1 for the others).
int mosquito_parse_move_operand(BackendContext& ctx, int shift, uint32_t& word, int& pointer_bank);

}  // namespace tarnasm

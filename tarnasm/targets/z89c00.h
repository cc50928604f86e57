// The Z89C00 back-end: a 16-bit signal processor with one- and two-word
// instructions, the target in force when no processor is chosen. What its
// tables, forms and routines share, and the readers the MOSquito back-end
// uses too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/messages.h"
#include "tarnasm/targets/dsp16.h"

namespace tarnasm {

void z89c00_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the Z89C00 target and its tables.
extern const BackendDesc kZ89C00Backend;
int z89c00_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);

// A class-0 register of the given number: 0; 95 for another register; 87
// when the operand is no register; -1 after an error reported at once.
int z89c00_expect_register(BackendContext& ctx, uint16_t number);
// The post-modifier after a pointer operand: nothing 0, "+" 01, "+LOOP" 11,
// "-LOOP" 10 ("-" alone is error 106); its two bits go to `word` at bits
// 3-2 moved left by `shift`.
int z89c00_parse_modifier(BackendContext& ctx, int shift, uint32_t& word);
// The optional bank switch after a comma: ON sets `bit` of `word`, OFF
// clears it; another token is error 107. Nothing when no comma follows.
int z89c00_parse_bank_switch(BackendContext& ctx, uint32_t bit, uint32_t& word);

namespace z89c00 {

constexpr size_t kMnemonicCount = 30;
constexpr size_t kRegisterCount = 23;
constexpr size_t kConditionCount = 18;
constexpr size_t kVectorCount = 4;

const MnemonicEntry* mnemonics();
const RegisterEntry* registers();
const ConditionEntry* conditions();
// The vectors and branch table, which the MOSquito shares.
const VectorEntry* vectors();
const char* const* branch_table();

enum Form : uint16_t {
    FORM_NO_OPERAND = 1,   // CCF, NOP, RET, ...
    FORM_ACCUMULATOR = 2,  // ABS, INC, ...: a condition and A
    FORM_BRANCH = 3,       // CALL, JP
    FORM_ARITHMETIC = 4,   // ADD, AND, CP, OR, SUB, XOR
    FORM_MULTIPLY = 5,     // MLD, MPYA, MPYS
    FORM_LOAD = 6,         // LD
    FORM_STACK = 7,        // POP, PUSH
    FORM_LAST = FORM_STACK,
};

// The bits of the option words (A-options in `operands`, B-options in
// `variant`).
constexpr uint16_t OPT_SHORT_IMMEDIATE = 0x8000;  // an 8-bit immediate in the word
constexpr uint16_t OPT_LONG_IMMEDIATE = 0x0400;   // a 16-bit immediate second word
// Form 5: the first operands refused.
constexpr uint16_t MULTIPLY_NOT_X = 0x0002;
constexpr uint16_t MULTIPLY_NOT_Y = 0x0004;
constexpr uint16_t MULTIPLY_NOT_A = 0x0008;
// Form 7: the operand shapes (the union of the row's two words).
constexpr uint16_t STACK_REGISTER = 0x0001;         // R
constexpr uint16_t STACK_DATA_POINTER = 0x0002;     // D:b
constexpr uint16_t STACK_POINTER = 0x0004;          // P:b
constexpr uint16_t STACK_INDIRECT_DATA = 0x0008;    // @D:b and @@P:b
constexpr uint16_t STACK_INDIRECT_POINTER = 0x0020; // @P:b
constexpr uint16_t STACK_INDIRECT_A = 0x0040;       // @A

// Register classes.
constexpr uint16_t GENERAL = 0;       // BUS X Y A SR STACK PC P EXT0 to EXT7
constexpr uint16_t DATA_POINTER = 1;  // D0 to D3
constexpr uint16_t POINTER = 2;       // P0 to P2

enum RegisterNumber : uint16_t { R_X = 1, R_Y = 2, R_A = 3, R_SR = 4, R_P = 7, R_EXT0 = 8 };

// One operand as written.
enum OperandKind {
    OPERAND_NONE,
    OPERAND_REGISTER,  // R, D:b, P:b
    OPERAND_INDIRECT,  // @D:b, @P:b mod, @A
    OPERAND_DOUBLE,    // @@P:b mod
    OPERAND_IMMEDIATE, // # (stepped over)
    OPERAND_ADDRESS,   // an expression (not yet read)
};

struct Operand {
    OperandKind kind = OPERAND_NONE;
    const RegisterEntry* reg = nullptr;
    bool has_bank = false;
    uint16_t bank = 0;
    uint32_t mod = 0;  // the post-modifier of a pointer, at bits 3-2
    int error = 0;

    bool is(uint16_t cls) const { return kind == OPERAND_REGISTER && reg->cls == cls; }
    bool indirect(uint16_t cls) const { return kind == OPERAND_INDIRECT && reg && reg->cls == cls; }
    uint16_t number() const { return reg ? reg->code : 0; }
    // The operand's error, or 98 when the bank is required and missing.
    int banked(bool required) const { return error ? error : (required && !has_bank ? ERR_EXPECTED_COLON : 0); }
    // D or P with its bank in bit 8 and, for a pointer, the modifier.
    uint32_t bits() const { return number() | uint32_t(bank) << 8 | mod; }
};

Operand read_operand(BackendContext& ctx);
// The mode bits of a register or memory source that the ALU and the loads
// share, ORed into `word`: R; D:b (bank optional) 0200; P:b 1200; @D:b
// 0A00; @P:b mod 0200; @@P:b mod 0A00; each with the register, its bank
// and modifier. 0, or the operand's error (98 for a required bank left
// out, 96 after '@' without a pointer).
int source_mode(const Operand& src, uint32_t& word);

using FormEncoder = int (*)(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int encode_load(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);
int run_form(BackendContext& ctx, const MnemonicEntry* entry, dsp16::Encoding& e);

}  // namespace z89c00

// The immediate after '#' with the row's options (8000 short, 0400 long):
// short, an 8-bit value without a forward reference; long, a second word.
int z89c00_parse_immediate(BackendContext& ctx, uint16_t options, dsp16::Immediate& out);
// A 9-bit direct address in the data banks.
int z89c00_parse_direct(BackendContext& ctx, const z89c00::Operand& op, uint32_t& out);

}  // namespace tarnasm

// The ZCEP back-end: a processor with sixteen 16-bit registers R0 to R15
// (each also addressable as its high byte RnH and low byte RnL) and one
// 32-bit instruction word per instruction, in sections of 32-bit units. The
// mnemonic's 16-bit opcode is the word's high half; operand fields are
// added into it: a first register in bits 23-20, a second in bits 19-16,
// immediates and addresses in the low bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/expr.h"

namespace tarnasm {

void zcep_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the ZCEP target and its tables.
extern const BackendDesc kZcepBackend;
int zcep_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);

namespace zcep {

// Table sizes.
constexpr size_t kMnemonicCount = 44;
constexpr size_t kRegisterCount = 48;
constexpr size_t kConditionCount = 14;

const MnemonicEntry* mnemonics();
const RegisterEntry* registers();
const ConditionEntry* conditions();
const char* const* branch_table();

// The encoding forms of the mnemonic rows, numbered as the rows give them;
// `run_form` holds one encoder for each.
enum Form : uint16_t {
    FORM_PLAIN = 1,        // no operands: the opcode and the row's low half
    FORM_REGISTER = 2,     // one word register
    FORM_ARITHMETIC = 3,   // arithmetic and logic on two registers or a register and a constant
    FORM_COMPARE = 4,      // compare and tag
    FORM_BIT_RANGE = 5,    // two registers and a 16-bit constant
    FORM_LOAD_STORE = 6,   // memory loads and stores, LD's register and constant loads
    FORM_TRANSFER = 7,     // DMA
    FORM_JUMP = 8,         // jumps, calls and returns, on a condition or a register bit
    FORM_SPECIAL = 9,      // the opcode selects (shifts, BREAK, EN, DIS, REENABLE)
    FORM_COUNT
};

// The bits of a row's `operands`, by form.
constexpr uint16_t OPS_WORD_IMMEDIATE = 0x04;  // form 3: a word register may take a constant
constexpr uint16_t OPS_BYTES = 0x08;           // form 4: byte registers (CP)
constexpr uint16_t OPS_REGISTER_LOADS = 0x01;  // form 6: register and constant loads (LD)
constexpr uint16_t OPS_TEST = 0x01;            // form 8: a condition or a register-bit test
constexpr uint16_t OPS_TARGET = 0x02;          // form 8: a target address
// The bits of a row's `variant` (form 1: the word's low half).
constexpr uint16_t VARIANT_TAG_IMMEDIATE = 0x04;  // form 4: a word register may take a 5-bit constant (STAG)
constexpr uint16_t VARIANT_LOADS = 0x01;          // form 6: the register-first (load) forms

// The NOP instruction word, also the fill of alignment.
constexpr uint32_t NOP_WORD = 0x30000000;

// Register classes.
constexpr uint16_t WORD = 6;  // R0 to R15
constexpr uint16_t HIGH = 7;  // R0H to R15H
constexpr uint16_t LOW = 8;   // R0L to R15L

// The back-end's state of a run (ctx.data of its slot): the installed
// mnemonic table, whose use counts and exclusion bits change.
struct State {
    MnemonicEntry mnemonics[kMnemonicCount];
    bool copied = false;
};

// Runs the form of `entry` (the current token is still the mnemonic) into
// the instruction word.
int run_form(BackendContext& ctx, MnemonicEntry* entry, uint32_t& word);

}  // namespace zcep
}  // namespace tarnasm

// The Z8 family back-end (Z8, Z86C91, Z86C95, Z89C65; Z8+ and Z8E001) and
// the DSP extension that ".target DSP" selects inside a Z8 program: what
// their tables, operand readers, forms and routines share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/expr.h"

namespace tarnasm {

void z8_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the Z8, Z8+ and Z8 with DSP targets and their tables.
extern const BackendDesc kZ8Backend;
// The device-file category of a name no back-end knows: a Z8.
extern const DeviceCategory kZ8UnknownCategory;
int z8_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);
int z8dsp_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);
int32_t z8_relax(BackendContext& ctx, DeferredBranch* branch, const AsmExprValue& target, int32_t* settled);

namespace z8 {

// The instruction sets (ProcessorDesc::type).
constexpr int32_t TYPE_Z8 = 1;
constexpr int32_t TYPE_Z8PLUS = 2;
constexpr int32_t TYPE_DSP = 3;

// Table sizes.
constexpr size_t kMnemonicCount = 54;
constexpr size_t kRegisterCountZ8 = 44;
constexpr size_t kRegisterCountZ8Plus = 27;
constexpr size_t kRegisterCountZ8PlusMmregs = 56;
constexpr size_t kConditionCount = 20;
constexpr size_t kKeywordCount = 4;
constexpr size_t kVectorCountZ8 = 7;
constexpr size_t kVectorCountZ8Plus = 14;
constexpr size_t kDspMnemonicCount = 11;
constexpr size_t kDspRegisterCount = 7;
constexpr size_t kDspConditionCount = 5;
constexpr size_t kDspOperationCount = 8;

const MnemonicEntry* mnemonics();
const RegisterEntry* registers_z8();
const RegisterEntry* registers_z8plus();
const RegisterEntry* registers_z8plus_mmregs();
const ConditionEntry* conditions();
const KeywordEntry* keywords();
const VectorEntry* vectors_z8();
const VectorEntry* vectors_z8plus();
const char* const* branch_table();
const MnemonicEntry* dsp_mnemonics();
const RegisterEntry* dsp_registers();
const ConditionEntry* dsp_conditions();
const char* const* dsp_branch_table();
// The operations of MOD: name (upper case) and its code.
struct DspOperation {
    const char* name;
    uint8_t code;
};
const DspOperation* dsp_operations();

// The encoding forms of the Z8 mnemonic rows; `run_form` holds one encoder
// for each.
enum Form : uint16_t {
    FORM_NO_OPERANDS,     // CCF DI EI HALT IRET NOP RCF RET SCF STOP WDH WDT
    FORM_JUMP_CALL,       // CALL JP: an address or an indirect pair
    FORM_RELATIVE_JUMP,   // JR
    FORM_DECREMENT_JUMP,  // DJNZ
    FORM_BIT_TEST_JUMP,   // BTJ BTJNZ BTJZ
    FORM_REGISTER,        // CLR COM DA DEC POP PUSH RL RLC RR RRC SRA SWAP
    FORM_BY_OPTION,       // DECW INC INCW SRP: the option byte says which operands
    FORM_TWO_OPERANDS,    // ADC ADD AND CP OR SBC SUB TCM TM XOR
    FORM_LOAD,            // LD
    FORM_LOAD_MEMORY,     // LDC LDE
    FORM_LOAD_INCREMENT,  // LDCI LDEI
    FORM_LOAD_EXTENDED,   // LDX (Z8+)
    FORM_BIT_IMMEDIATE,   // BCLR BCOM BSET
    FORM_COUNT
};

// The encoding forms of the DSP mnemonic rows.
enum DspForm : uint16_t {
    DSP_FORM_STOP,        // DSP STOP
    DSP_FORM_POINTER,     // ADD SUB
    DSP_FORM_IMMEDIATE,   // LDI
    DSP_FORM_MULTIPLY,    // MLD MPYA MPYS
    DSP_FORM_MODIFY,      // MOD
    DSP_FORM_LOAD_STORE,  // LD ST
    DSP_FORM_BRANCH,      // BRA
    DSP_FORM_COUNT
};

// The option byte of the by-option form (the row's `operands`).
constexpr uint16_t OPTION_IMMEDIATE = 0x80;  // #IM (SRP)
constexpr uint16_t OPTION_INDIRECT = 0x40;   // @R, opcode + 1
constexpr uint16_t OPTION_PAIR = 0x20;       // RR
constexpr uint16_t OPTION_REGISTER = 0x10;   // R
constexpr uint16_t OPTION_WORKING = 0x01;    // r in one byte: the alternate opcode with r in the high nibble
// The option byte of the bit-test jumps: the first operand is the polarity.
constexpr uint16_t OPTION_POLARITY = 0x80;

// Register classes.
constexpr uint16_t WORKING = 9;       // R0-R15
constexpr uint16_t WORKING_PAIR = 10; // RR0-RR14
constexpr uint16_t FILE_REGISTER = 11; // named register-file addresses
constexpr uint16_t DSP_POINTER = 12;  // R0-R3 of the DSP
constexpr uint16_t DSP_SPECIAL = 13;  // ADC DAC ADCC0

// The processor keywords: token codes.
constexpr int TOK_DOT_R = 328;
constexpr int TOK_DOT_RR = 329;
constexpr int TOK_DOT_WRG = 330;
constexpr int TOK_DOT_ER = 331;

// Address-space masks of the operands.
constexpr uint32_t SPACE_REGISTER_FILE = 32;
constexpr uint32_t SPACE_PROGRAM = 8;

// The back-end's state of a run (ctx.data(), made in pool 0 by the
// first select of the run): the two mnemonic tables, whose use counts and
// exclusion bits change while assembling, and the opcodes of the last
// instruction and of the last LDX, which IRET looks at. Both stay from one
// statement to the next and from pass 1 into pass 2.
struct Z8State {
    MnemonicEntry mnemonics[kMnemonicCount];
    MnemonicEntry dsp_mnemonics[kDspMnemonicCount];
    uint8_t prev_opcode = 0;
    uint8_t prev_ldx_opcode = 0;
};
Z8State& state(BackendContext& ctx);

// The opcode byte of a row and its alternate.
inline uint8_t opcode_of(const MnemonicEntry* e) { return uint8_t(e->opcode); }
inline uint8_t alternate_of(const MnemonicEntry* e) { return uint8_t(e->opcode >> 8); }
constexpr uint8_t OPCODE_LDX = 0x94;
constexpr uint8_t OPCODE_IRET = 0xBF;

// ---- operands (z8_operands.cpp) --------------------------------------------

// What a register-like operand is.
constexpr uint16_t KIND_WORKING = 1;     // r: held as the register address 0xE0 + n
constexpr uint16_t KIND_PAIR = 2;        // rr or RR
constexpr uint16_t KIND_REGISTER = 16;   // R: an 8-bit register-file address
constexpr uint16_t KIND_EXTENDED = 32;   // .ER
constexpr uint16_t KIND_RELOCATABLE = 0x100;  // its field is encoded in pass 2

// How a relocatable operand's field is encoded in pass 2.
enum Field : uint8_t {
    FIELD_BYTE,           // an 8-bit register byte
    FIELD_WORKING,        // a working register: its low four bits (width code 4)
    FIELD_PAIR,           // a working register pair (width code 3)
    FIELD_REGISTER_BYTE,  // a register byte of LDX (width code 8)
    FIELD_WRG,            // the high four bits of a register address (width code -4)
};

struct Reg {
    uint8_t byte = 0;  // the register address, or the immediate
    uint16_t kinds = 0;
    Field field = FIELD_BYTE;
    AsmExprValue value;  // the expression of a relocatable operand
    bool working() const { return (kinds & KIND_WORKING) != 0; }
    bool relocatable() const { return (kinds & KIND_RELOCATABLE) != 0; }
};

// The readers, each at the current token; they return 0, an error number,
// or -1 when they have reported. `out` holds a usable value either way.
int read_register(BackendContext& ctx, Reg& out);            // R
int read_working(BackendContext& ctx, Reg& out);             // r
int read_working_pair(BackendContext& ctx, Reg& out);        // rr
int read_register_pair(BackendContext& ctx, Reg& out);       // RR
int read_immediate(BackendContext& ctx, Reg& out);           // #IM
// An N-bit field: the value's low N bits.
int read_field(BackendContext& ctx, int bits, Reg& out);
// A 12-bit address of LDX: a working register (then the operand is r), a
// named register, or an address.
int read_address12(BackendContext& ctx, Reg& out, uint16_t& address);
// The operand after "@" in LDX: a working register or pair, a register
// name, or a register-file expression.
int read_ldx_indirect(BackendContext& ctx, Reg& out);
// The operand after the first "@" of LDCI and LDEI: a working register
// (".R" or a register of class 9) or pair (".RR", ".ER" or class 10);
// `pair` tells which. Anything else is error 90.
int read_indirect_working(BackendContext& ctx, Reg& out, bool& pair);
// The register name or register equate at the current token, of class
// `cls`, consumed; null (nothing consumed) for anything else.
const RegisterEntry* token_register(BackendContext& ctx, uint16_t cls);

// Places a relocatable operand's field into `bytes` at `offset` in pass 2
// (`high_nibble`: the field is bits 7-4 of its byte). Returns 0 or -1.
int place(BackendContext& ctx, uint8_t* bytes, const Reg& op, int offset, bool high_nibble = false);

// A relative target (`size`: the instruction's length) or an address DA;
// each returns 0, an error number, or -1.
int read_relative(BackendContext& ctx, int size, uint8_t& displacement);
// A DA takes type-1 values from -32768 to 65535 (BRA to `high` 32767).
int read_address(BackendContext& ctx, AsmExprValue& value, uint16_t& address, int32_t high = 65535);
// The pass-2 field of a relocatable DA at `offset` (16 bits, high byte first).
int place_address(BackendContext& ctx, AsmExprValue& value, uint16_t& address, int offset);

// ---- forms ------------------------------------------------------------------

// An instruction's bytes.
struct Bytes {
    uint8_t b[4] = {};
    int n = 0;
    Bytes& add(uint32_t v) {
        if (n < 4) b[n++] = uint8_t(v);
        return *this;
    }
};
// Emits `b` and passes the result on.
int done(BackendContext& ctx, const Bytes& b, int result);

int run_form(BackendContext& ctx, MnemonicEntry* entry);
int run_dsp_form(BackendContext& ctx, MnemonicEntry* entry);
// The relative jump (z8.cpp), with its relaxation.
int encode_relative_jump(BackendContext& ctx, MnemonicEntry* entry);

}  // namespace z8
}  // namespace tarnasm

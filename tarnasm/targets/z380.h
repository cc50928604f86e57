// The Z380 back-end (Z380, Z80380, Z382, Z80382): what its tables, forms and
// routines share. It reads its operands with the Z180 back-end's readers
// (the same notation and range rules), under its own register classes, and
// widens the immediate, displacement or address of an instruction by the
// decoder's I bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/expr.h"
#include "tarnasm/targets/z180.h"

namespace tarnasm {

void z380_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the Z380 and Z382 targets and their tables.
extern const BackendDesc kZ380Backend;
int z380_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);
int32_t z380_relax(BackendContext& ctx, DeferredBranch* branch, const AsmExprValue& target, int32_t* settled);
MnemonicEntry* z380_suffix(BackendContext& ctx, MnemonicEntry* entry, const char* suffix);

namespace z380 {

using z180::Bytes;
using z180::Operand;

// Table sizes.
constexpr size_t kMnemonicCount = 134;
constexpr size_t kRegisterCount = 41;
constexpr size_t kVectorCount = 6;
constexpr size_t kSuffixCount = 21;
constexpr size_t kDecoderKeywordCount = 4;

const MnemonicEntry* mnemonics();
const RegisterEntry* registers();
const VectorEntry* vectors();
const SuffixEntry* suffixes();
// The keywords of DDIR: name, the group they speak for, the bits they set.
const SuffixEntry* decoder_keywords();
const char* const* branch_table();

// The encoding forms of the mnemonic rows, named for what they encode;
// `run_form` holds one encoder for each.
enum Form : uint16_t {
    FORM_SPECIAL,            // DDIR EX IM IN IN0 INA INAW INW LDCTL OUT OUT0 OUTA OUTAW OUTW RESC RST SETC TST TSTIO
    FORM_NO_OPERANDS,        // CCF, LDIR, EXALL, ...
    FORM_OPTIONAL_A,         // CPL EXTS NEG
    FORM_OPTIONAL_HL,        // CPLW EXTSW NEGW
    FORM_ARITHMETIC,         // ADC ADD SBC SUB
    FORM_LOAD,               // LD LDW
    FORM_LOGIC,              // AND CP OR XOR
    FORM_WORD_ARITHMETIC,    // ADCW ADDW ANDW CPW DIVUW MULTUW MULTW ORW SBCW SUBW XORW
    FORM_BIT,                // BIT RES SET
    FORM_ONE_OPERAND,        // INC DEC INCW DECW MLT SWAP and the byte and word shifts and rotates
    FORM_INTERRUPT_MASK,     // DI EI
    FORM_RETURN,             // RET
    FORM_JUMP_CALL,          // CALL JP
    FORM_RELATIVE_CALL,      // CALR
    FORM_RELATIVE_JUMP,      // DJNZ JR
    FORM_STACK,              // POP PUSH
    FORM_EFFECTIVE_ADDRESS,  // LEA PEA
    FORM_COUNT
};

// The special form's selectors (the opcode's low byte).
enum Selector : uint8_t {
    SEL_OUT0 = 0x01,
    SEL_TEST = 0x04,
    SEL_EXCHANGE = 0x08,
    SEL_IN0 = 0x30,
    SEL_IN = 0x40,
    SEL_OUT = 0x41,
    SEL_INTERRUPT_MODE = 0x46,
    SEL_TEST_IO = 0x74,
    SEL_OUT_WORD = 0x79,
    SEL_DECODER = 0xC0,  // DDIR
    SEL_RESTART = 0xC7,
    SEL_CONTROL = 0xC8,  // LDCTL
    SEL_OUT_A = 0xD3,    // OUTA, OUTAW
    SEL_IN_A = 0xDB,     // INA, INAW
    SEL_IN_WORD = 0xDD,
    SEL_SET_CONTROL = 0xF7,
    SEL_RESET_CONTROL = 0xFF,
};

// The bits of a mnemonic row's `operands` word: the operand shapes its form
// accepts. The one-operand form reads them as the Z180's do.
using z180::OPS_AF;
using z180::OPS_CONDITION;
using z180::OPS_EIGHT;
using z180::OPS_HL_SP;
using z180::OPS_INDEX;
using z180::OPS_IND_HL;
using z180::OPS_INDEXED;
using z180::OPS_PAIR;
constexpr uint16_t OPS_BYTE_PORT = 0x40;    // INA, OUTA: the byte forms through A
constexpr uint16_t OPS_WORD_PORT = 0x80;    // INAW, OUTAW: the word forms through HL
constexpr uint16_t OPS_HL_MEMORY = 0x20;    // arithmetic: HL,(A) (ADD, SUB)
constexpr uint16_t OPS_DESTINATION = 0x80;  // LEA: a destination register
// The bits of a mnemonic row's `variant` word (arithmetic).
constexpr uint16_t VARIANT_HL_PAIR = 0x80;  // HL,rr
constexpr uint16_t VARIANT_SP_WORD = 0x04;  // SP,N (ADD, SUB)

// The decoder bits: the token's modifier word (from a suffix) and the
// decoder flags (from a suffix or a pending DDIR).
constexpr uint32_t MOD_IB = 0x01;  // the immediate, displacement or address grows by one byte
constexpr uint32_t MOD_IW = 0x02;  // ... by two bytes
constexpr uint32_t MOD_W = 0x04;   // word mode
constexpr uint32_t MOD_LW = 0x08;  // long-word mode
constexpr uint32_t MOD_N = 0x10;   // a relative branch in its fixed 16-bit form
constexpr uint32_t GROUP_I = 0x03;
constexpr uint32_t GROUP_DATA = 0x0C;
constexpr uint32_t GROUP_DISTANCE = 0x30;
constexpr uint32_t PREFIX_BITS = 0x0F;  // the bits that make decoder prefix bytes
// The groups a mnemonic row accepts (its `flags`).
constexpr uint32_t ACCEPTS_I = 0x01;
constexpr uint32_t ACCEPTS_DATA = 0x02;
constexpr uint32_t ACCEPTS_DISTANCE = 0x04;

// Register classes.
constexpr uint16_t REG8 = 23;       // B C D E H L A
constexpr uint16_t PAIR = 24;       // BC DE HL SP
constexpr uint16_t SPECIAL = 25;    // AF XSR DSR YSR PC SR I R F
constexpr uint16_t HALF = 26;       // IXH IXU IXL IYH IYU IYL
constexpr uint16_t INDEX = 27;      // IX IY
constexpr uint16_t ALTERNATE = 28;  // A' ... L'
constexpr uint16_t ALT_PAIR = 29;   // BC' DE' HL'
constexpr uint16_t ALT_AF = 30;     // AF'
constexpr uint16_t ALT_INDEX = 31;  // IX' IY'
constexpr z180::OperandClasses kClasses{INDEX, PAIR, true};

// Register codes that the forms name.
constexpr uint16_t CODE_C = 1, CODE_A = 7;
constexpr uint16_t CODE_BC = 0, CODE_DE = 1, CODE_HL = 2, CODE_SP = 3;
constexpr uint16_t CODE_AF = 0, CODE_XSR = 1, CODE_DSR = 2, CODE_YSR = 3, CODE_SR = 5, CODE_I = 6, CODE_R = 7,
                   CODE_F = 8;

// The back-end's state of a run (ctx.data(), made in pool 0 by the
// first select of the run): the mnemonic table, whose use counts and
// exclusion bits change while assembling.
struct Z380State {
    MnemonicEntry mnemonics[kMnemonicCount];
};

// The two decoder prefix bytes of a set of decoder bits.
void decoder_prefix(uint32_t bits, Bytes& out);

// Emits an instruction's bytes.
void emit(BackendContext& ctx, const Bytes& bytes);
// Reads the operand at the current token / takes the next token first.
Operand read_operand(BackendContext& ctx);
Operand read_first_operand(BackendContext& ctx, bool conditions_first = false);

// The fields that the I bits widen, appended to `b` at its end: D a
// displacement (1 byte, 2 after IB, 3 after IW; 0 when the operand has
// none), N a word immediate and A an address (2 bytes, 3 after IB, 4 after
// IW). Reading one uses the I bits. Each returns 0 or -1 (reported).
int add_displacement(BackendContext& ctx, Bytes& b, const Operand& op);
int add_word(BackendContext& ctx, Bytes& b, const Operand& op);
// A byte n and a 16-bit word nn that no decoder bit widens.
int add_byte(BackendContext& ctx, Bytes& b, const Operand& op, z180::ByteReader reader = z180::READ_BYTE);
int add_short_word(BackendContext& ctx, Bytes& b, const Operand& op);

// Runs the form of `entry` (the current token is still the mnemonic).
int run_form(BackendContext& ctx, MnemonicEntry* entry);
// The load form (z380_load.cpp), the special form (z380_special.cpp) and
// the relative branches (z380.cpp).
int encode_load(BackendContext& ctx, MnemonicEntry* entry);
int encode_special(BackendContext& ctx, MnemonicEntry* entry);
int encode_relative(BackendContext& ctx, MnemonicEntry* entry);

// Small helpers of the forms.
inline uint8_t low(uint16_t opcode) { return uint8_t(opcode); }
inline uint8_t prefix_of(uint16_t opcode) { return uint8_t(opcode >> 8); }
// The prefix byte (DD or FD) and low code (0 IX or high half, 1 IY or low
// half) of an index register or half.
inline uint8_t index_prefix(const RegisterEntry* r) { return uint8_t(r->code >> 8); }
inline uint8_t index_code(const RegisterEntry* r) { return uint8_t(r->code & 0xFF); }
// The code of a pair in the word forms, which number HL 3.
inline uint8_t word_code(const RegisterEntry* r) { return r->code == CODE_HL ? 3 : uint8_t(r->code); }
// The opcode with its prefix byte when it has one.
Bytes opcode_bytes(const MnemonicEntry* e);
// Emits `b` and passes the result on.
int done(BackendContext& ctx, const Bytes& b, int result);
// An operand shape the form does not take: error 58 unless reading an
// operand has failed already (then -1).
int invalid(const Operand& a, const Operand& b = Operand{});

}  // namespace z380
}  // namespace tarnasm

// The Z180 and eZ80 back-end: what its tables, forms and routines share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/expr.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

void z180_select(BackendContext& ctx, SelectMode mode);
// The back-end's descriptor: the Z180, Z188 and eZ80 targets and their tables.
extern const BackendDesc kZ180Backend;
int z180_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry);
int32_t z180_relax(BackendContext& ctx, DeferredBranch* branch, const AsmExprValue& target, int32_t* settled);
MnemonicEntry* ez80_suffix(BackendContext& ctx, MnemonicEntry* entry, const char* suffix);

namespace z180 {

// The instruction sets (ProcessorDesc::type).
constexpr int32_t TYPE_Z180 = 1;
constexpr int32_t TYPE_EZ80 = 2;

// What the targets of the Z80 family switch off, and their predefined
// sections (after "$Pad" and "$Entry") for the instruction set `set`.
inline constexpr const char* kZ80Disabled[] = {".mmregs", ".romsize", ".target", ".vector", nullptr};
#define TARNASM_Z80_SECTIONS(set)                                                                                 \
    {"INTIO", 1, 0, nullptr, 2, SECTION_RELOCATABLE, 0}, {"EXTIO", 1, 0, nullptr, 4, SECTION_RELOCATABLE, 0},   \
        {"data", 1, 0, set, 8, SECTION_RELOCATABLE, 0}, {"text", 1, 0, set, 8, SECTION_RELOCATABLE, 0},         \
        {"code", 1, 0, set, 8, SECTION_RELOCATABLE, 0}, {".bss", 1, 0, set, 8, SECTION_RELOCATABLE, 0},         \
        {".data", 1, 0, set, 8, SECTION_RELOCATABLE, 0}, {".text", 1, 0, set, 8, SECTION_RELOCATABLE, 0}
// The 8-bit loads of a register that the Z180's and the Z380's LD tables
// share, in their order: ROW(dest, src, lead, opcode, add, tail, data). The
// names are each table's own shapes, leads, adds and tails (the Z380 reads
// (HL) as (HL) without a displacement); `address_src` is the tail of the
// source address, `data` whether an eZ80 suffix uses its data group.
#define TARNASM_Z80_REGISTER_LOADS(ROW, address_src)                       \
    ROW(SH_R8, SH_R8, NO_LEAD, 0x40, ADD_8D_S, NO_TAIL, false)             \
    ROW(SH_R8, SH_IMM, NO_LEAD, 0x06, ADD_8D, BYTE_SRC, false)             \
    ROW(SH_R8, SH_IND_HL, NO_LEAD, 0x46, ADD_8D, NO_TAIL, true)            \
    ROW(SH_R8, SH_INDEXED, LEAD_SRC_PREFIX, 0x46, ADD_8D, DISP_SRC, true)  \
    ROW(SH_R8_INDEXABLE, SH_HALF, LEAD_SRC_PREFIX, 0x44, ADD_8D_SL, NO_TAIL, false) \
    ROW(SH_A, SH_IND_BC, NO_LEAD, 0x0A, ADD_NONE, NO_TAIL, true)           \
    ROW(SH_A, SH_IND_DE, NO_LEAD, 0x1A, ADD_NONE, NO_TAIL, true)           \
    ROW(SH_A, SH_ADDR, NO_LEAD, 0x3A, ADD_NONE, address_src, false)        \
    ROW(SH_A, SH_I, LEAD_ED, 0x57, ADD_NONE, NO_TAIL, false)               \
    ROW(SH_A, SH_R, LEAD_ED, 0x5F, ADD_NONE, NO_TAIL, false)
// The 8-bit stores through an index register, alike in both tables.
#define TARNASM_Z80_INDEXED_STORES(ROW)                                                \
    ROW(SH_INDEXED, SH_R8, LEAD_DEST_PREFIX, 0x70, ADD_S, DISP_DEST, true)             \
    ROW(SH_INDEXED, SH_IMM, LEAD_DEST_PREFIX, 0x36, ADD_NONE, DISP_DEST_BYTE_SRC, true)

// The address spaces of the Z80 family for the instruction set `set`.
#define TARNASM_Z80_SPACES(set) {"extio", 1, 4, set}, {"intio", 1, 2, set}, {"rom", 1, 8, set}

// Table sizes.
constexpr size_t kZ180MnemonicCount = 77;
constexpr size_t kEz80MnemonicCount = 94;
constexpr size_t kZ180RegisterCount = 28;
constexpr size_t kEz80RegisterCount = 35;
constexpr size_t kConditionCount = 12;
constexpr size_t kSuffixCount = 20;
constexpr int kOpcodePageCount = 7;

const MnemonicEntry* mnemonics_z180();
const MnemonicEntry* mnemonics_ez80();
const RegisterEntry* registers_z180();
const RegisterEntry* registers_ez80();
const ConditionEntry* conditions();
const SuffixEntry* suffixes();
const char* const* branch_table();

// The encoding forms of the mnemonic rows, named for what
// they encode; `run_form` holds one encoder for each.
enum Form : uint16_t {
    FORM_SPECIAL,            // EX IM IN IN0 OUT OUT0 RST TST TSTIO .ASSUME (the opcode's low byte selects)
    FORM_NO_OPERANDS,        // CCF, LDIR, ...
    FORM_OPTIONAL_A,         // CPL, NEG
    FORM_ARITHMETIC,         // ADC ADD SBC SUB
    FORM_LOGIC,              // AND CP OR XOR
    FORM_LOAD,               // LD
    FORM_ONE_OPERAND,        // INC DEC MLT and the shifts and rotates
    FORM_RETURN,             // RET
    FORM_BIT,                // BIT RES SET
    FORM_JUMP_CALL,          // CALL JP
    FORM_DECREMENT_JUMP,     // DJNZ
    FORM_RELATIVE_JUMP,      // JR
    FORM_STACK,              // POP PUSH
    FORM_EFFECTIVE_ADDRESS,  // LEA PEA (eZ80)
    FORM_COUNT
};

// The bits of a mnemonic row's `operands` word: the operand shapes its
// form accepts.
constexpr uint16_t OPS_INDEX = 0x01;  // arithmetic: ADD ii,rr; one operand: ii (with OPS_PAIR), halves (with OPS_EIGHT)
constexpr uint16_t OPS_AF = 0x02;     // stack: PUSH's row (no form tests it)
constexpr uint16_t OPS_IND_HL = 0x08;       // (HL); JP (HL) and JP (ii); load: the eZ80 loads of a pair
constexpr uint16_t OPS_INDEXED = 0x10;      // (ii+d); load: the eZ80 loads of a pair
constexpr uint16_t OPS_HL_SP = 0x20;        // one operand: HL and SP as pairs
constexpr uint16_t OPS_EIGHT = 0x40;        // an 8-bit register; load: the 8-bit forms
constexpr uint16_t OPS_PAIR = 0x80;         // a register pair; load: the eZ80 stores of a pair; LEA's destination
constexpr uint16_t OPS_CONDITION = 0x0100;  // relative jump: takes a condition (JR's row; no form tests it)
// The bit of a mnemonic row's `variant` word: the 16-bit arithmetic HL,rr.
constexpr uint16_t VARIANT_HL_PAIR = 0x80;

// Register classes.
constexpr uint16_t REG8 = 14;       // B C D E H L A
constexpr uint16_t PAIR = 15;       // BC DE HL SP
constexpr uint16_t SPECIAL = 16;    // AF I R F MB
constexpr uint16_t ALTERNATE = 17;  // A' ... L'
constexpr uint16_t ALT_DE = 18;     // DE'
constexpr uint16_t HALF = 19;       // IXH IXL IXU IYH IYL IYU (eZ80)
constexpr uint16_t INDEX = 20;      // IX IY
constexpr uint16_t ALT_AF = 21;     // AF'
constexpr uint16_t ALT_INDEX = 22;  // IX' IY'

// Register codes that the forms name.
constexpr uint16_t CODE_A = 7;
constexpr uint16_t CODE_BC = 0, CODE_DE = 1, CODE_HL = 2, CODE_SP = 3;
constexpr uint16_t CODE_AF = 0, CODE_I = 6, CODE_R = 7, CODE_F = 8, CODE_MB = 9;

// The eZ80 mode: Z80 mode (16-bit addresses) or ADL mode (24-bit).
constexpr int MODE_Z80 = 1;
constexpr int MODE_ADL = 2;

// The back-end's state of a run (ctx.data(), made in pool 0 by the first
// select of the run): the eZ80 mode, the opcode statistics of pass 2, and
// the installed mnemonic table, whose use counts and exclusion bits change
// while assembling.
struct Z180State {
    int mode = MODE_Z80;
    OpcodePage* pages = nullptr;  // null until pass 2 makes them
    MnemonicEntry mnemonics[kEz80MnemonicCount];
    int32_t mnemonic_type = 0;  // the back-end type the table was copied for
};
inline Z180State& state(BackendContext& ctx) { return *static_cast<Z180State*>(ctx.data()); }

// Modifier bits of an eZ80 suffix.
constexpr uint32_t MOD_IS = 0x01;
constexpr uint32_t MOD_IL = 0x02;
constexpr uint32_t MOD_S = 0x04;
constexpr uint32_t MOD_L = 0x08;
constexpr uint32_t GROUP_I = 0x03;
constexpr uint32_t GROUP_DATA = 0x0C;

// The bytes of one instruction.
struct Bytes {
    uint8_t b[8] = {};
    int n = 0;
    Bytes& add(uint32_t v) {
        if (n < 8) b[n++] = uint8_t(v);
        return *this;
    }
};

// Emits an instruction's bytes, counting them in the opcode pages first.
void emit_counted(BackendContext& ctx, const Bytes& bytes);
// The bytes of a W operand: 3 in the long instruction size, else 2.
int word_bytes(BackendContext& ctx);
// Clears a group of modifier bits that the instruction's form has used.
inline void consume(BackendContext& ctx, uint32_t group) { ctx.decoder_flags &= ~group; }

// One operand as written.
enum OperandKind {
    OPERAND_NONE,    // nothing (end of statement or a comma)
    OPERAND_REG,     // a register
    OPERAND_COND,    // a condition code
    OPERAND_IND,     // (register)
    OPERAND_INDEX,   // (IX+d), (IY+d), (IX), (IY)
    OPERAND_IMM,     // an expression
    OPERAND_ADDR,    // an expression in parentheses
};

struct Operand {
    OperandKind kind = OPERAND_NONE;
    const RegisterEntry* reg = nullptr;
    const ConditionEntry* cond = nullptr;
    AsmExprValue value;  // OPERAND_IMM, OPERAND_ADDR; the displacement of OPERAND_INDEX
    bool disp = false;   // OPERAND_INDEX: a displacement was written
    bool bad = false;    // reading failed; the error is reported

    bool isReg(uint16_t cls) const { return kind == OPERAND_REG && reg->cls == cls; }
    bool isReg(uint16_t cls, uint16_t code) const { return isReg(cls) && reg->code == code; }
    bool isInd(uint16_t cls, uint16_t code) const {
        return kind == OPERAND_IND && reg->cls == cls && reg->code == code;
    }
    bool isExpr() const { return kind == OPERAND_IMM || kind == OPERAND_ADDR; }
};

// The register classes the operand reader tells apart, for the back-ends
// that share it (the Z380 has classes of its own): the index registers,
// whose "(IX+d)" takes a displacement, and the register pairs, of which SP
// takes one too in "(SP+d)" where `stack_displacement` is set.
struct OperandClasses {
    uint16_t index;
    uint16_t pair;
    bool stack_displacement;
};
constexpr OperandClasses kZ180Classes{INDEX, PAIR, false};

// An operand that does not start with a register token (read_operand),
// into `op` as it is made.
void read_other_operand(BackendContext& ctx, const OperandClasses& classes, Operand& op);
// Reads the operand that starts at the current token; the token after it
// becomes current. (Inline: a register, the operand written most, takes a
// test and the next token; one operand object is returned, so that it is
// built in the caller's place.)
inline Operand read_operand(BackendContext& ctx, const OperandClasses& classes = kZ180Classes) {
    Operand op;
    if (ctx.token.code == TOK_REGISTER) {
        op.kind = OPERAND_REG;
        op.reg = static_cast<const RegisterEntry*>(ctx.token.ptr);
        next_token(ctx.core);
    } else {
        read_other_operand(ctx, classes, op);
    }
    return op;
}
// The first operand: takes the next token first, trying condition codes
// before registers when `conditions_first` is set.
inline Operand read_first_operand(BackendContext& ctx, bool conditions_first = false,
                                  const OperandClasses& classes = kZ180Classes) {
    if (conditions_first) next_token_conditions_first(ctx.core);
    else next_token(ctx.core);
    return read_operand(ctx, classes);
}
// A displacement expression at the current token ("+5" after IX).
void read_displacement(BackendContext& ctx, Operand& op);
// The comma after a statement's first operand: 0 or its error, or -1 when
// the operand's own error is reported already (one error a statement).
int comma_after(BackendContext& ctx, const Operand& first);

// The field readers. Each returns 0 or -1 (error reported at once, field 0);
// relocatable values are fields of the instruction at `offset` bytes.
// (Inline, as are word fields: a field is mostly a number that fits, which
// is the first case the readers test; the other values take the full reader.)
enum ByteReader { READ_BYTE, READ_DISPLACEMENT, READ_PORT };
int any_byte_field(BackendContext& ctx, const AsmExprValue& value, int offset, ByteReader reader, uint32_t& out);
inline int byte_field(BackendContext& ctx, const AsmExprValue& value, int offset, ByteReader reader, uint32_t& out) {
    if (value.cls == CLASS_ABSOLUTE && value.type == TYPE_INT && value.value.i >= -128 && value.value.i <= 255) {
        out = value.value.u & 0xFF;
        return 0;
    }
    return any_byte_field(ctx, value, offset, reader, out);
}
// A word of `bytes` bytes (2, or 3 in the eZ80's long instruction size).
int any_word_field(BackendContext& ctx, const AsmExprValue& value, int offset, int bytes, uint32_t& out);
inline int word_field(BackendContext& ctx, const AsmExprValue& value, int offset, int bytes, uint32_t& out) {
    const int64_t high = (int64_t(1) << (bytes * 8)) - 1;
    if (value.cls == CLASS_ABSOLUTE && value.type == TYPE_INT && value.value.i >= -(high + 1) / 2 &&
        value.value.i <= high) {
        out = value.value.u & uint32_t(high);
        return 0;
    }
    return any_word_field(ctx, value, offset, bytes, out);
}
// Appends a word field's bytes, low byte first.
void add_word(Bytes& b, uint32_t value, int bytes);

// The bit number of BIT, RES and SET at the current token: an absolute
// integer 0 to 7. 0, or -1 with the error reported and the bit 0.
int read_bit_number(BackendContext& ctx, int32_t& bit);

// Runs the form of `entry` (the current token is still the mnemonic).
int run_form(BackendContext& ctx, MnemonicEntry* entry);
// The load form (z180_load.cpp).
int encode_load(BackendContext& ctx, MnemonicEntry* entry);

}  // namespace z180
}  // namespace tarnasm

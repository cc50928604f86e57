// The thirteen encoding forms of the Z8 instructions (`Form`). Each form
// takes its size from the operand forms it reads (a working register, a
// register, an indirect one, an immediate), never from their values, and
// emits its whole length also when it reports an error. Operands that the
// linker fills are placed in pass 2; the first error ends the placing.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z8.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z8 {
namespace {

// The instruction being built: its bytes and its first error.
struct Out {
    explicit Out(BackendContext& c) : ctx(c) {}
    BackendContext& ctx;
    Bytes b;
    int result = 0;
    void note(int r) {
        if (r && !result) result = r;
    }
    // A register operand's pass-2 field at byte `offset`.
    void field(const Reg& op, int offset, bool highNibble = false) {
        if (!result) note(place(ctx, b.b, op, offset, highNibble));
    }
    int finish() { return done(ctx, b, result); }
};

// The four bits of a working register in a nibble.
uint8_t nibble(const Reg& r) { return uint8_t(r.byte & 15); }
// r1 << 4 | r2.
uint8_t nibbles(const Reg& high, const Reg& low) { return uint8_t(nibble(high) << 4 | nibble(low)); }

bool takeAt(BackendContext& ctx) {
    if (ctx.token.code != TOK_AT) return false;
    next_token(ctx.core);
    return true;
}

// A bit number 0 to 7 (or 0 to `top`).
int bitNumber(BackendContext& ctx, int32_t& bit, int32_t top = 7) {
    int r = get_absolute_int(ctx.core, bit);
    if (!r && (bit < 0 || bit > top)) r = ERR_OUT_OF_RANGE;
    if (r) bit = 0;
    return r;
}

// A DA at byte 1 of `o`, high byte first.
void addAddress(Out& o) {
    AsmExprValue v;
    uint16_t address = 0;
    o.note(read_address(o.ctx, v, address));
    if (!o.result) o.note(place_address(o.ctx, v, address, 1));
    o.b.add(address >> 8).add(address & 0xFF);
}

// ---- forms ------------------------------------------------------------------

int encodeNoOperands(BackendContext& ctx, MnemonicEntry* e) {
    Z8State& s = state(ctx);
    if (opcode_of(e) == OPCODE_IRET && s.prev_opcode == OPCODE_LDX) {
        if (s.prev_ldx_opcode == 0x87) asm_report_warning(ctx.core, WARN_IRET_AFTER_LDX_IR_IRR);
        else if (s.prev_ldx_opcode == 0x97) asm_report_warning(ctx.core, WARN_IRET_AFTER_LDX_IRR_IR);
    }
    return done(ctx, Bytes{}.add(opcode_of(e)), 0);
}

// JP [cc,] DA, CALL DA; JP @RR, CALL @RR. Only JP (an opcode with a zero
// high nibble) takes a condition.
int encodeJumpCall(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    uint8_t opcode = opcode_of(e);
    if (takeAt(ctx)) {
        Reg rr;
        o.note(read_register_pair(ctx, rr));
        o.b.add(alternate_of(e)).add(rr.byte);
        o.field(rr, 1);
        return o.finish();
    }
    bool takesCondition = (opcode & 0xF0) == 0;
    if (takesCondition) {
        uint8_t cc = 0x8;  // always
        if (ctx.token.code == TOK_CONDITION) {
            cc = uint8_t(static_cast<const ConditionEntry*>(ctx.token.ptr)->code);
            next_token(ctx.core);
            o.note(expect_comma(ctx.core));
        }
        opcode = uint8_t(cc << 4 | opcode);
    }
    o.b.add(opcode);
    if (o.result) return done(ctx, o.b.add(0).add(0), o.result);
    addAddress(o);
    return o.finish();
}

// DJNZ r, dst.
int encodeDecrementJump(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    Reg r;
    o.note(read_working(ctx, r));
    o.note(expect_comma(ctx.core));
    uint8_t d = 0;
    if (!o.result) o.note(read_relative(ctx, 2, d));
    o.b.add(nibble(r) << 4 | opcode_of(e)).add(d);
    o.field(r, 0, true);
    return o.finish();
}

// BTJ p, b, [@]r, dst; BTJNZ and BTJZ take p from their alternate byte.
int encodeBitTestJump(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    int32_t polarity = alternate_of(e) >> 7, bit = 0;
    if (e->operands & OPTION_POLARITY) {
        o.note(bitNumber(ctx, polarity, 1));
        o.note(expect_comma(ctx.core));
    }
    if (!o.result) o.note(bitNumber(ctx, bit));
    if (!o.result) o.note(expect_comma(ctx.core));
    bool indirect = takeAt(ctx);
    Reg r;
    uint8_t d = 0;
    if (!o.result) o.note(read_working(ctx, r));
    if (!o.result) o.note(expect_comma(ctx.core));
    if (!o.result) o.note(read_relative(ctx, 3, d));
    o.b.add(opcode_of(e) + (indirect ? 1 : 0)).add(polarity << 7 | bit << 4 | nibble(r)).add(d);
    o.field(r, 1);
    return o.finish();
}

// op R, op @R.
int encodeRegister(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    bool indirect = takeAt(ctx);
    Reg r;
    o.note(read_register(ctx, r));
    o.b.add(opcode_of(e) + (indirect ? 1 : 0)).add(r.byte);
    o.field(r, 1);
    return o.finish();
}

// DECW, INC, INCW, SRP: the option byte says which operands they take.
int encodeByOption(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    uint16_t option = e->operands;
    uint8_t opcode = opcode_of(e);
    Reg r;
    if (ctx.token.code == TOK_HASH) {
        if (!(option & OPTION_IMMEDIATE)) o.note(ERR_ADDRESSING_MODE);
        o.note(read_immediate(ctx, r));
    } else if (takeAt(ctx)) {
        if (!(option & OPTION_INDIRECT)) o.note(ERR_ADDRESSING_MODE);
        o.note(read_register(ctx, r));
        opcode = uint8_t(opcode + 1);
    } else if (option & OPTION_PAIR) {
        o.note(read_register_pair(ctx, r));
    } else if (option & (OPTION_REGISTER | OPTION_WORKING)) {
        o.note(read_register(ctx, r));
        if ((option & OPTION_WORKING) && r.working()) {
            // INC r: one byte, r in the high nibble of the alternate opcode.
            o.b.add(nibble(r) << 4 | alternate_of(e));
            o.field(r, 0, true);
            return o.finish();
        }
    } else {
        o.note(ERR_ADDRESSING_MODE);
        o.note(read_register(ctx, r));
    }
    o.b.add(opcode).add(r.byte);
    o.field(r, 1);
    return o.finish();
}

// The two-operand arithmetic and logic: r1,r2; r1,@r2; R1,R2; R1,@R2;
// R,#IM; @R,#IM. The two-byte forms need two working registers.
int encodeTwoOperands(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    uint8_t op = opcode_of(e);
    bool destIndirect = takeAt(ctx);
    Reg dest, src;
    o.note(read_register(ctx, dest));
    o.note(expect_comma(ctx.core));
    if (destIndirect || ctx.token.code == TOK_HASH) {
        // After a leading @ only the immediate form.
        o.note(read_immediate(ctx, src));
        o.b.add(op + (destIndirect ? 5 : 4)).add(dest.byte).add(src.byte);
        o.field(dest, 1);
        o.field(src, 2);
        return o.finish();
    }
    bool srcIndirect = takeAt(ctx);
    o.note(read_register(ctx, src));
    if (dest.working() && src.working()) {
        o.b.add(op + (srcIndirect ? 1 : 0)).add(nibbles(dest, src));
        o.field(dest, 1, true);
        o.field(src, 1);
        return o.finish();
    }
    o.b.add(op + (srcIndirect ? 3 : 2)).add(src.byte).add(dest.byte);
    o.field(src, 1);
    o.field(dest, 2);
    return o.finish();
}

// An indexed operand's "(r)" after its X.
int indexRegister(BackendContext& ctx, Reg& index) {
    next_token(ctx.core);
    int r = read_working(ctx, index);
    if (ctx.token.code != TOK_RPAREN) return r ? r : ERR_EXPECTED_RPAREN;
    next_token(ctx.core);
    return r;
}

// ---- LD ----------------------------------------------------------------------

// The shape of an LD operand as written: @R, R (r when working), #IM, or an
// indexed X(r) (its X is the operand's register, r the index).
enum LoadShape : uint8_t { SHAPE_INDIRECT, SHAPE_REGISTER, SHAPE_IMMEDIATE, SHAPE_INDEXED };
// What a row asks of the operands' registers beyond their shapes.
enum LoadWorking : uint8_t { WORKING_ANY, WORKING_DEST, WORKING_SRC, WORKING_BOTH };
// How a row lays out its bytes (the fields follow in the order shown):
// op dst src; op src dst; op dst<<4|src; dst<<4|op src; src<<4|op dst;
// op r<<4|index X, where the indexed operand is the destination (X(r2),r1)
// or the source (r1,X(r2)).
enum LoadLayout : uint8_t {
    LOAD_DEST_SRC,
    LOAD_SRC_DEST,
    LOAD_NIBBLES,
    LOAD_DEST_IN_OPCODE,
    LOAD_SRC_IN_OPCODE,
    LOAD_INDEXED_DEST,
    LOAD_INDEXED_SRC,
};
struct LoadRow {
    LoadShape dest, src;
    LoadWorking working;
    uint8_t opcode;  // the low nibble where a working register takes the high one
    LoadLayout layout;
};
// The first row whose shapes and register kinds match is taken; the last
// row of each pair of shapes takes any registers.
constexpr LoadRow kLoads[] = {
    {SHAPE_INDIRECT, SHAPE_IMMEDIATE, WORKING_ANY, 0xE7, LOAD_DEST_SRC},     // @R,#IM
    {SHAPE_INDIRECT, SHAPE_REGISTER, WORKING_BOTH, 0xF3, LOAD_NIBBLES},      // @r1,r2
    {SHAPE_INDIRECT, SHAPE_REGISTER, WORKING_ANY, 0xF5, LOAD_SRC_DEST},      // @R1,R2
    {SHAPE_INDEXED, SHAPE_REGISTER, WORKING_ANY, 0xD7, LOAD_INDEXED_DEST},   // X(r2),r1
    {SHAPE_REGISTER, SHAPE_IMMEDIATE, WORKING_DEST, 0x0C, LOAD_DEST_IN_OPCODE},  // r,#IM
    {SHAPE_REGISTER, SHAPE_IMMEDIATE, WORKING_ANY, 0xE6, LOAD_DEST_SRC},     // R,#IM
    {SHAPE_REGISTER, SHAPE_INDIRECT, WORKING_BOTH, 0xE3, LOAD_NIBBLES},      // r1,@r2
    {SHAPE_REGISTER, SHAPE_INDIRECT, WORKING_ANY, 0xE5, LOAD_SRC_DEST},      // R1,@R2
    {SHAPE_REGISTER, SHAPE_INDEXED, WORKING_ANY, 0xC7, LOAD_INDEXED_SRC},    // r1,X(r2)
    {SHAPE_REGISTER, SHAPE_REGISTER, WORKING_DEST, 0x08, LOAD_DEST_IN_OPCODE},  // r,R
    {SHAPE_REGISTER, SHAPE_REGISTER, WORKING_SRC, 0x09, LOAD_SRC_IN_OPCODE},    // R,r
    {SHAPE_REGISTER, SHAPE_REGISTER, WORKING_ANY, 0xE4, LOAD_SRC_DEST},      // R1,R2
};

// The operands of an LD as read.
struct LoadOperands {
    LoadShape destShape = SHAPE_REGISTER, srcShape = SHAPE_REGISTER;
    Reg dest, src, index;
};

// Reads the operands: "@" is taken before the destination, or before the
// source of a destination without one; an X(r) is indexed; the register
// after X(r2) is r1, a working register.
void readLoad(BackendContext& ctx, Out& o, LoadOperands& ops) {
    if (takeAt(ctx)) {
        ops.destShape = SHAPE_INDIRECT;
        o.note(read_register(ctx, ops.dest));
        o.note(expect_comma(ctx.core));
        if (ctx.token.code == TOK_HASH) {
            ops.srcShape = SHAPE_IMMEDIATE;
            o.note(read_immediate(ctx, ops.src));
        } else {
            o.note(read_register(ctx, ops.src));
        }
        return;
    }
    o.note(read_register(ctx, ops.dest));
    if (ctx.token.code == TOK_LPAREN) {
        ops.destShape = SHAPE_INDEXED;
        o.note(indexRegister(ctx, ops.index));
        o.note(expect_comma(ctx.core));
        o.note(read_working(ctx, ops.src));
        return;
    }
    o.note(expect_comma(ctx.core));
    if (ctx.token.code == TOK_HASH) {
        ops.srcShape = SHAPE_IMMEDIATE;
        o.note(read_immediate(ctx, ops.src));
    } else if (takeAt(ctx)) {
        ops.srcShape = SHAPE_INDIRECT;
        o.note(read_register(ctx, ops.src));
    } else {
        o.note(read_register(ctx, ops.src));
        if (ctx.token.code == TOK_LPAREN) {
            ops.srcShape = SHAPE_INDEXED;
            o.note(indexRegister(ctx, ops.index));
        }
    }
}

bool workingMatches(LoadWorking w, const Reg& dest, const Reg& src) {
    switch (w) {
    case WORKING_DEST: return dest.working();
    case WORKING_SRC: return src.working();
    case WORKING_BOTH: return dest.working() && src.working();
    default: return true;
    }
}

// LD: the row of the operands' shapes gives the opcode and the layout.
int encodeLoad(BackendContext& ctx, MnemonicEntry*) {
    Out o{ctx};
    LoadOperands ops;
    readLoad(ctx, o, ops);
    const Reg& dest = ops.dest;
    const Reg& src = ops.src;
    const LoadRow* row = nullptr;
    for (const LoadRow& r : kLoads) {
        if (r.dest == ops.destShape && r.src == ops.srcShape && workingMatches(r.working, dest, src)) {
            row = &r;
            break;
        }
    }
    if (!row) asm_internal_error(ctx.core, "tarnasmz8", __LINE__);
    switch (row->layout) {
    case LOAD_DEST_SRC:
        o.b.add(row->opcode).add(dest.byte).add(src.byte);
        o.field(dest, 1);
        o.field(src, 2);
        break;
    case LOAD_SRC_DEST:
        o.b.add(row->opcode).add(src.byte).add(dest.byte);
        o.field(src, 1);
        o.field(dest, 2);
        break;
    case LOAD_NIBBLES:
        o.b.add(row->opcode).add(nibbles(dest, src));
        o.field(dest, 1, true);
        o.field(src, 1);
        break;
    case LOAD_DEST_IN_OPCODE:
        o.b.add(nibble(dest) << 4 | row->opcode).add(src.byte);
        o.field(dest, 0, true);
        o.field(src, 1);
        break;
    case LOAD_SRC_IN_OPCODE:
        o.b.add(nibble(src) << 4 | row->opcode).add(dest.byte);
        o.field(src, 0, true);
        o.field(dest, 1);
        break;
    case LOAD_INDEXED_DEST:
        o.b.add(row->opcode).add(nibbles(src, ops.index)).add(dest.byte);
        o.field(src, 1, true);
        o.field(ops.index, 1);
        o.field(dest, 2);
        break;
    case LOAD_INDEXED_SRC:
        // r1,X(r2): the destination must be a working register.
        if (!dest.working()) o.note(ERR_EXPECTED_WORKING_REGISTER);
        o.b.add(row->opcode).add(nibbles(dest, ops.index)).add(src.byte);
        o.field(dest, 1, true);
        o.field(ops.index, 1);
        o.field(src, 2);
        break;
    }
    return o.finish();
}

// LDC, LDE: r,@rr or @rr,r.
int encodeLoadMemory(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    Reg r, rr;
    uint8_t opcode = opcode_of(e);
    if (takeAt(ctx)) {
        o.note(read_working_pair(ctx, rr));
        o.note(expect_comma(ctx.core));
        o.note(read_working(ctx, r));
        opcode = alternate_of(e);
    } else {
        o.note(read_working(ctx, r));
        o.note(expect_comma(ctx.core));
        if (!takeAt(ctx)) o.note(ERR_INVALID_OPERAND);
        else o.note(read_working_pair(ctx, rr));
    }
    o.b.add(opcode).add(nibbles(r, rr));
    o.field(r, 1, true);
    o.field(rr, 1);
    return o.finish();
}

// LDCI, LDEI: @r,@rr or @rr,@r.
int encodeLoadIncrement(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    Reg first, second;
    bool pairFirst = false;
    if (!takeAt(ctx)) o.note(ERR_INVALID_OPERAND);
    else o.note(read_indirect_working(ctx, first, pairFirst));
    o.note(expect_comma(ctx.core));
    if (!takeAt(ctx)) o.note(pairFirst ? ERR_EXPECTED_INDIRECT_WORKING_REGISTER : ERR_EXPECTED_INDIRECT_WORKING_PAIR);
    else if (pairFirst) o.note(read_working(ctx, second));
    else o.note(read_working_pair(ctx, second));
    const Reg& r = pairFirst ? second : first;
    const Reg& rr = pairFirst ? first : second;
    o.b.add(pairFirst ? alternate_of(e) : opcode_of(e)).add(nibbles(r, rr));
    o.field(r, 1, true);
    o.field(rr, 1);
    return o.finish();
}

// BCLR, BCOM, BSET b, [@]R: the immediate logic with the bit's mask.
int encodeBitImmediate(BackendContext& ctx, MnemonicEntry* e) {
    Out o{ctx};
    int32_t bit = 0;
    o.note(bitNumber(ctx, bit));
    o.note(expect_comma(ctx.core));
    bool indirect = takeAt(ctx);
    Reg r;
    o.note(read_register(ctx, r));
    uint8_t mask = uint8_t((1u << bit) ^ alternate_of(e));
    o.b.add(opcode_of(e) + (indirect ? 5 : 4)).add(r.byte).add(mask);
    o.field(r, 1);
    return o.finish();
}

// ---- LDX (Z8+) ---------------------------------------------------------------

// One LDX operand: written with "@" or not, and what it is.
struct LdxOperand {
    Reg reg;
    bool indirect = false;
    uint16_t address = 0;  // of a 12-bit address (no "@")
    bool pair() const { return (reg.kinds & KIND_PAIR) != 0; }
};

int readLdx(BackendContext& ctx, LdxOperand& out) {
    out.indirect = takeAt(ctx);
    if (out.indirect) return read_ldx_indirect(ctx, out.reg);
    return read_address12(ctx, out.reg, out.address);
}

// A register byte of LDX (the register-file address; a working register as
// 0xE0 + n): an address beyond the register file is error 73.
int registerByte(const LdxOperand& op, uint8_t& byte) {
    byte = op.reg.byte;
    if (!op.indirect && !op.reg.working() && !op.reg.relocatable() && op.address > 0xFF) return ERR_OUT_OF_RANGE;
    return 0;
}
Reg ldxByteField(Reg r) {
    if (r.field == FIELD_BYTE && (r.kinds & KIND_REGISTER)) r.field = FIELD_REGISTER_BYTE;
    return r;
}

// What an LDX operand is: a working register r, a 12-bit address or named
// register XA, @ a single register, @ a pair.
enum LdxKind { LDX_WORKING, LDX_ADDRESS, LDX_INDIRECT, LDX_INDIRECT_PAIR };
LdxKind kindOf(const LdxOperand& op) {
    if (op.indirect) return op.pair() ? LDX_INDIRECT_PAIR : LDX_INDIRECT;
    return op.reg.working() ? LDX_WORKING : LDX_ADDRESS;
}

// The forms: r<<4 | XA (84, 85, 94, 95), or a pair byte and a register
// byte (86, 87, 96, 97).
enum LdxLayout { LAYOUT_NIBBLE_ADDRESS, LAYOUT_PAIR_REGISTER };
struct LdxRow {
    LdxKind first, second;
    uint8_t opcode;
    LdxLayout layout;
    bool addressFirst;  // the XA (or the pair) is the first operand
    bool workingIndirect;  // the "@r" must be a working register
};
constexpr LdxRow kLdx[] = {
    {LDX_WORKING, LDX_ADDRESS, 0x84, LAYOUT_NIBBLE_ADDRESS, false, false},
    {LDX_INDIRECT, LDX_ADDRESS, 0x85, LAYOUT_NIBBLE_ADDRESS, false, true},
    {LDX_ADDRESS, LDX_WORKING, 0x94, LAYOUT_NIBBLE_ADDRESS, true, false},
    {LDX_ADDRESS, LDX_INDIRECT, 0x95, LAYOUT_NIBBLE_ADDRESS, true, true},
    // LDX r1,@rr2; a named register or an address as r1 is taken as the
    // register it names (a register-file address).
    {LDX_WORKING, LDX_INDIRECT_PAIR, 0x86, LAYOUT_PAIR_REGISTER, false, false},
    {LDX_ADDRESS, LDX_INDIRECT_PAIR, 0x86, LAYOUT_PAIR_REGISTER, false, false},
    {LDX_INDIRECT_PAIR, LDX_WORKING, 0x96, LAYOUT_PAIR_REGISTER, true, false},
    {LDX_INDIRECT_PAIR, LDX_ADDRESS, 0x96, LAYOUT_PAIR_REGISTER, true, false},
    {LDX_INDIRECT, LDX_INDIRECT_PAIR, 0x87, LAYOUT_PAIR_REGISTER, false, false},
    {LDX_INDIRECT_PAIR, LDX_INDIRECT, 0x97, LAYOUT_PAIR_REGISTER, true, false},
};

int encodeLoadExtended(BackendContext& ctx, MnemonicEntry*) {
    Out o{ctx};
    LdxOperand first, second;
    o.note(readLdx(ctx, first));
    o.note(expect_comma(ctx.core));
    if (!o.result) o.note(readLdx(ctx, second));
    const LdxRow* row = nullptr;
    for (const LdxRow& r : kLdx) {
        if (kindOf(first) == r.first && kindOf(second) == r.second) row = &r;
    }
    if (row && row->workingIndirect && !(row->addressFirst ? second : first).reg.working()) row = nullptr;
    if (!row) {
        bool workingAsAddress = kindOf(first) == LDX_WORKING && kindOf(second) == LDX_WORKING;
        o.note(workingAsAddress ? ERR_EXPECTED_REGISTER_SPEC : ERR_INVALID_OPERAND);
        o.b.add(OPCODE_LDX).add(0).add(0);
        state(ctx).prev_ldx_opcode = OPCODE_LDX;
        return o.finish();
    }
    const LdxOperand& a = row->addressFirst ? first : second;  // the XA or the pair
    const LdxOperand& r = row->addressFirst ? second : first;  // the register
    if (row->layout == LAYOUT_NIBBLE_ADDRESS) {
        uint16_t address = a.address;
        if (a.reg.relocatable() && ctx.pass == 2 && !o.result) {
            AsmExprValue v = a.reg.value;
            o.note(operand_field(ctx.core, v, 12, 1));
            address = uint16_t(v.value.u & 0xFFF);
        }
        o.b.add(row->opcode).add(nibble(r.reg) << 4 | (address >> 8 & 15)).add(address & 0xFF);
        o.field(r.reg, 1, true);
    } else {
        uint8_t byte = 0;
        o.note(registerByte(r, byte));
        o.b.add(row->opcode).add(a.reg.byte).add(byte);
        o.field(a.reg, 1);
        o.field(ldxByteField(r.reg), 2);
    }
    state(ctx).prev_ldx_opcode = row->opcode;
    return o.finish();
}

// The encoder of each form, in the order of `Form`.
struct FormRow {
    Form form;
    int (*encode)(BackendContext&, MnemonicEntry*);
};
constexpr FormRow kForms[] = {
    {FORM_NO_OPERANDS, encodeNoOperands},
    {FORM_JUMP_CALL, encodeJumpCall},
    {FORM_RELATIVE_JUMP, encode_relative_jump},
    {FORM_DECREMENT_JUMP, encodeDecrementJump},
    {FORM_BIT_TEST_JUMP, encodeBitTestJump},
    {FORM_REGISTER, encodeRegister},
    {FORM_BY_OPTION, encodeByOption},
    {FORM_TWO_OPERANDS, encodeTwoOperands},
    {FORM_LOAD, encodeLoad},
    {FORM_LOAD_MEMORY, encodeLoadMemory},
    {FORM_LOAD_INCREMENT, encodeLoadIncrement},
    {FORM_LOAD_EXTENDED, encodeLoadExtended},
    {FORM_BIT_IMMEDIATE, encodeBitImmediate},
};
static_assert(std::size(kForms) == FORM_COUNT);
static_assert(rows_in_form_order(kForms, FORM_NO_OPERANDS), "kForms must list the forms in their order");

}  // namespace

int done(BackendContext& ctx, const Bytes& b, int result) {
    emit_bytes(ctx.core, uint32_t(b.n), b.b);
    return result;
}

int run_form(BackendContext& ctx, MnemonicEntry* e) {
    if (e->form >= FORM_COUNT) asm_internal_error(ctx.core, "tarnasmz8", __LINE__);
    return kForms[e->form].encode(ctx, e);
}

}  // namespace tarnasm::z8

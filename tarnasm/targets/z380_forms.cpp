// The encoding forms of the Z380 instructions (`Form`) apart from the
// special form, the loads and the relative branches, which have files of
// their own. Each form recognises the shapes of its operands, takes its size
// from them and from the decoder's I bits alone, and emits the bytes it has
// assembled even when a value is in error, so that both passes agree.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z380.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z380 {
namespace {

using z180::OPERAND_ADDR;
using z180::OPERAND_COND;
using z180::OPERAND_IMM;
using z180::OPERAND_IND;
using z180::OPERAND_INDEX;
using z180::OPERAND_NONE;
using z180::OPERAND_REG;

bool isReg(const Operand& op, uint16_t cls, int code = -1) {
    return op.kind == OPERAND_REG && op.reg->cls == cls && (code < 0 || op.reg->code == code);
}
// BC, DE or HL.
bool isWordPair(const Operand& op) { return isReg(op, PAIR) && op.reg->code <= CODE_HL; }

// The source of the 8-bit arithmetic and logic: r, h, (HL), (ii+D), n.
int aluSource(BackendContext& ctx, uint8_t base, const Operand& src) {
    Bytes b;
    switch (src.kind) {
    case OPERAND_REG:
        if (isReg(src, REG8)) return done(ctx, b.add(base + src.reg->code), 0);
        if (isReg(src, HALF)) return done(ctx, b.add(index_prefix(src.reg)).add(base + 4 + index_code(src.reg)), 0);
        break;
    case OPERAND_IND:
        if (src.isInd(PAIR, CODE_HL)) return done(ctx, b.add(base + 6), 0);
        break;
    case OPERAND_INDEX: {
        b.add(index_prefix(src.reg)).add(base + 6);
        int r = add_displacement(ctx, b, src);
        return done(ctx, b, r);
    }
    case OPERAND_IMM:
    case OPERAND_ADDR: {
        b.add(base + 0x46);
        int r = add_byte(ctx, b, src);
        return done(ctx, b, r);
    }
    default: break;
    }
    return done(ctx, b.add(base), invalid(src));
}

int encodeNoOperands(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    return done(ctx, opcode_bytes(e), 0);
}

// CPL, EXTS, NEG with no operand or A; CPLW, EXTSW, NEGW with none or HL.
int optionalRegister(BackendContext& ctx, MnemonicEntry* e, uint16_t cls, uint16_t code) {
    Operand op = read_first_operand(ctx);
    bool ok = op.kind == OPERAND_NONE || isReg(op, cls, code);
    return done(ctx, opcode_bytes(e), ok ? 0 : invalid(op));
}
int encodeOptionalA(BackendContext& ctx, MnemonicEntry* e) { return optionalRegister(ctx, e, REG8, CODE_A); }
int encodeOptionalHl(BackendContext& ctx, MnemonicEntry* e) { return optionalRegister(ctx, e, PAIR, CODE_HL); }

// ADC, ADD, SBC, SUB.
int encodeArithmetic(BackendContext& ctx, MnemonicEntry* e) {
    uint8_t base = low(e->opcode);
    Operand first = read_first_operand(ctx);
    if (first.kind != OPERAND_REG) return aluSource(ctx, base, first);
    Bytes b;
    if (isReg(first, HALF) && ctx.token.code != TOK_COMMA) return aluSource(ctx, base, first);
    if (isReg(first, REG8)) {
        if (ctx.token.code != TOK_COMMA) return done(ctx, b.add(base + first.reg->code), 0);
        if (first.reg->code != CODE_A) return done(ctx, b.add(base), ERR_EXPECTED_REGISTER);
        next_token(ctx.core);
        return aluSource(ctx, base, read_operand(ctx));
    }
    bool hl = isReg(first, PAIR, CODE_HL), sp = isReg(first, PAIR, CODE_SP), index = isReg(first, INDEX);
    if (!hl && !sp && !index) return done(ctx, b.add(base), ERR_EXPECTED_REGISTER);
    if (int r = expect_comma(ctx.core)) return done(ctx, b.add(base), r);
    Operand src = read_operand(ctx);
    bool add = base == 0x80;
    if (hl && (e->variant & VARIANT_HL_PAIR) && isReg(src, PAIR)) {
        uint8_t rr = uint8_t(16 * src.reg->code);
        if (add) return done(ctx, b.add(0x09 + rr), 0);
        return done(ctx, b.add(0xED).add((base == 0x88 ? 0x4A : 0x42) + rr), 0);
    }
    if (hl && (e->operands & OPS_HL_MEMORY) && src.kind == OPERAND_ADDR) {
        b.add(0xED).add(add ? 0xC6 : 0xD6);
        int r = add_word(ctx, b, src);
        return done(ctx, b, r);
    }
    if (sp && (e->variant & VARIANT_SP_WORD) && src.kind == OPERAND_IMM) {
        b.add(0xED).add(add ? 0x82 : 0x92);
        int r = add_word(ctx, b, src);
        return done(ctx, b, r);
    }
    if (index && (e->operands & OPS_INDEX)) {
        int rr = -1;
        if (isReg(src, PAIR) && src.reg->code != CODE_HL) rr = src.reg->code;
        else if (isReg(src, INDEX, first.reg->code)) rr = CODE_HL;
        if (rr >= 0) return done(ctx, b.add(index_prefix(first.reg)).add(0x09 + 16 * rr), 0);
    }
    return done(ctx, b.add(base), invalid(src));
}

// AND, CP, OR, XOR.
int encodeLogic(BackendContext& ctx, MnemonicEntry* e) {
    Operand first = read_first_operand(ctx);
    if (isReg(first, REG8, CODE_A) && ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        return aluSource(ctx, low(e->opcode), read_operand(ctx));
    }
    return aluSource(ctx, low(e->opcode), first);
}

// The word arithmetic: [HL,] rr, ii, N or (ii+D). The rows with the CB
// prefix (DIVUW, MULTUW, MULTW) take ED CB before their operation byte.
int encodeWordArithmetic(BackendContext& ctx, MnemonicEntry* e) {
    uint8_t o = low(e->opcode);
    bool cb = prefix_of(e->opcode) == 0xCB;
    Operand op = read_first_operand(ctx);
    if (isReg(op, PAIR, CODE_HL) && ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        op = read_operand(ctx);
    }
    Bytes b;
    auto lead = [&]() -> Bytes& { return cb ? b.add(0xED).add(0xCB) : b.add(0xED); };
    if (isWordPair(op)) return done(ctx, lead().add(o + word_code(op.reg)), 0);
    if (isReg(op, INDEX)) {
        if (cb) return done(ctx, lead().add(o + 4 + index_code(op.reg)), 0);
        return done(ctx, b.add(index_prefix(op.reg)).add(o + 3), 0);
    }
    if (op.kind == OPERAND_IMM) {
        // Always a two-byte word, whatever the I bits.
        lead().add(o + (cb ? 7 : 2));
        ctx.decoder_flags &= ~GROUP_I;
        int r = add_short_word(ctx, b, op);
        return done(ctx, b, r);
    }
    if (op.kind == OPERAND_INDEX) {
        b.add(index_prefix(op.reg));
        if (cb) {
            b.add(0xCB);
            int r = add_displacement(ctx, b, op);
            return done(ctx, b.add(o + 2), r);
        }
        b.add(o + 0x42);
        int r = add_displacement(ctx, b, op);
        return done(ctx, b, r);
    }
    return done(ctx, opcode_bytes(e), invalid(op));
}

// BIT, RES, SET.
int encodeBit(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    int32_t bit = 0;
    int r = z180::read_bit_number(ctx, bit);
    uint8_t code = uint8_t(low(e->opcode) + 8 * bit);
    if (int c = expect_comma(ctx.core)) return done(ctx, opcode_bytes(e), r ? r : c);
    Operand op = read_operand(ctx);
    Bytes b;
    if (isReg(op, REG8)) return done(ctx, b.add(0xCB).add(code + op.reg->code), r);
    if (op.isInd(PAIR, CODE_HL)) return done(ctx, b.add(0xCB).add(code + 6), r);
    if (op.kind == OPERAND_INDEX) {
        b.add(index_prefix(op.reg)).add(0xCB);
        int d = add_displacement(ctx, b, op);
        return done(ctx, b.add(code + 6), r ? r : d);
    }
    return done(ctx, opcode_bytes(e), r ? r : invalid(op));
}

// INC, DEC, MLT, INCW, DECW, SWAP and the byte and word shifts and rotates.
// The row's operand bits say which shapes it takes; its opcode and bits
// tell the byte rows (INC, DEC, the CB shifts), the word shifts (CB rows
// taking pairs) and the word rows apart.
int encodeOneOperand(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    uint8_t o = low(e->opcode), p = prefix_of(e->opcode);
    uint16_t ops = e->operands;
    bool cb = p == 0xCB, wordShift = cb && (ops & OPS_PAIR), incDec = p == 0 && (o == 0x04 || o == 0x05);
    bool incW = p == 0 && o == 0x03, swap = p == 0xED && o == 0x0E;
    bool inc = o == 0x04 || incW;
    Bytes b;
    if (isReg(op, REG8) && (ops & OPS_EIGHT)) {
        if (cb) return done(ctx, b.add(0xCB).add(o + op.reg->code), 0);
        return done(ctx, b.add(o + 8 * op.reg->code), 0);
    }
    if (isReg(op, HALF) && (ops & OPS_EIGHT) && (ops & OPS_INDEX))
        return done(ctx, b.add(index_prefix(op.reg)).add((inc ? 0x24 : 0x25) + 8 * index_code(op.reg)), 0);
    if (isReg(op, PAIR) && (ops & OPS_PAIR)) {
        if (wordShift && op.reg->code != CODE_SP) return done(ctx, b.add(0xED).add(0xCB).add(o + word_code(op.reg)), 0);
        if (swap && op.reg->code != CODE_SP) return done(ctx, b.add(0xED).add(0x0E + 16 * word_code(op.reg)), 0);
        if (ops & OPS_HL_SP) {
            uint8_t rr = uint8_t(16 * op.reg->code);
            if (p == 0xED) return done(ctx, b.add(0xED).add(0x4C + rr), 0);
            return done(ctx, b.add((inc ? 0x03 : 0x0B) + rr), 0);
        }
    }
    if (isReg(op, INDEX) && (ops & OPS_PAIR) && (ops & OPS_INDEX)) {
        if (wordShift) return done(ctx, b.add(0xED).add(0xCB).add(o + 4 + index_code(op.reg)), 0);
        if (swap) return done(ctx, b.add(index_prefix(op.reg)).add(0x3E), 0);
        return done(ctx, b.add(index_prefix(op.reg)).add(inc ? 0x23 : 0x2B), 0);
    }
    if (op.isInd(PAIR, CODE_HL) && !op.disp && (ops & OPS_IND_HL)) {
        if (wordShift) return done(ctx, b.add(0xED).add(0xCB).add(o + 2), 0);
        if (cb) return done(ctx, b.add(0xCB).add(o + 6), 0);
        return done(ctx, b.add(inc ? 0x34 : 0x35), 0);
    }
    if (op.kind == OPERAND_INDEX && (ops & OPS_INDEXED)) {
        b.add(index_prefix(op.reg));
        if (incDec) {
            b.add(o + 0x30);
            int r = add_displacement(ctx, b, op);
            return done(ctx, b, r);
        }
        b.add(0xCB);
        int r = add_displacement(ctx, b, op);
        return done(ctx, b.add(o + (wordShift ? 2 : 6)), r);
    }
    return done(ctx, opcode_bytes(e), invalid(op));
}

// DI, EI: alone, or with an interrupt mask.
int encodeInterruptMask(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    Bytes b;
    if (ctx.token.code == TOK_EOL) return done(ctx, b.add(low(e->opcode)), 0);
    int32_t mask = 0;
    int r = get_absolute_int(ctx.core, mask);
    return done(ctx, b.add(prefix_of(e->opcode)).add(low(e->opcode)).add(r ? 0 : uint32_t(mask)), r);
}

// RET [condition].
int encodeReturn(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx, true);
    Bytes b;
    if (op.kind == OPERAND_NONE) return done(ctx, b.add(0xC9), 0);
    if (op.kind == OPERAND_COND) return done(ctx, b.add(low(e->opcode) + 8 * op.cond->code), 0);
    return done(ctx, b.add(0xC9), invalid(op));
}

// CALL, JP: the target is an A field.
int encodeJumpCall(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx, true);
    uint8_t o = low(e->opcode);
    bool jp = (e->operands & OPS_IND_HL) != 0;
    Bytes b;
    if (jp && op.isInd(PAIR, CODE_HL) && !op.disp) return done(ctx, b.add(0xE9), 0);
    if (jp && op.kind == OPERAND_INDEX && !op.disp) return done(ctx, b.add(index_prefix(op.reg)).add(0xE9), 0);
    if (op.kind == OPERAND_COND) {
        if (int r = expect_comma(ctx.core)) return done(ctx, b.add(o), r);
        Operand target = read_operand(ctx);
        if (!target.isExpr()) return done(ctx, b.add(o), invalid(target));
        b.add(o + 8 * op.cond->code);
        int r = add_word(ctx, b, target);
        return done(ctx, b, r);
    }
    if (op.isExpr()) {
        b.add(o == 0xC4 ? 0xCD : 0xC3);
        int r = add_word(ctx, b, op);
        return done(ctx, b, r);
    }
    return done(ctx, b.add(o), invalid(op));
}

// POP, PUSH: BC DE HL, AF, SR, IX IY; PUSH also a word immediate.
int encodeStack(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    uint8_t o = low(e->opcode);
    bool push = (e->operands & OPS_AF) != 0;
    Bytes b;
    if (isWordPair(op)) return done(ctx, b.add(o + 16 * op.reg->code), 0);
    if (isReg(op, SPECIAL, CODE_AF)) return done(ctx, b.add(o + 0x30), 0);
    if (isReg(op, SPECIAL, CODE_SR)) return done(ctx, b.add(0xED).add(o), 0);
    if (isReg(op, INDEX)) return done(ctx, b.add(index_prefix(op.reg)).add(o + 0x20), 0);
    if (push && op.kind == OPERAND_IMM) {
        b.add(0xFD).add(0xF5);
        int r = add_word(ctx, b, op);
        return done(ctx, b, r);
    }
    return done(ctx, b.add(o), invalid(op));
}

// LEA rr,ii+D and PEA ii+D: P CB D opcode, the destination pair adding 16rr.
int encodeEffectiveAddress(BackendContext& ctx, MnemonicEntry* e) {
    uint8_t opcode = low(e->opcode);
    Operand dest;
    if (e->operands & OPS_DESTINATION) {
        dest = read_first_operand(ctx);
        if (dest.kind != OPERAND_REG) return done(ctx, opcode_bytes(e), invalid(dest));
        if (isReg(dest, PAIR)) opcode = uint8_t(opcode + 16 * dest.reg->code);
        if (int r = expect_comma(ctx.core)) return done(ctx, opcode_bytes(e), r);
    } else {
        next_token(ctx.core);
    }
    Operand src = read_operand(ctx);
    if (!isReg(src, INDEX)) return done(ctx, opcode_bytes(e), invalid(dest, src));
    // Without "+" the displacement is 0 (and a "-" is left over).
    if (ctx.token.code == TOK_PLUS) z180::read_displacement(ctx, src);
    Bytes b;
    b.add(index_prefix(src.reg)).add(0xCB);
    int r = add_displacement(ctx, b, src);
    return done(ctx, b.add(opcode), r);
}

// The encoder of each form, in the order of `Form`.
struct FormRow {
    Form form;
    int (*encode)(BackendContext&, MnemonicEntry*);
};
constexpr FormRow kForms[] = {
    {FORM_SPECIAL, encode_special},
    {FORM_NO_OPERANDS, encodeNoOperands},
    {FORM_OPTIONAL_A, encodeOptionalA},
    {FORM_OPTIONAL_HL, encodeOptionalHl},
    {FORM_ARITHMETIC, encodeArithmetic},
    {FORM_LOAD, encode_load},
    {FORM_LOGIC, encodeLogic},
    {FORM_WORD_ARITHMETIC, encodeWordArithmetic},
    {FORM_BIT, encodeBit},
    {FORM_ONE_OPERAND, encodeOneOperand},
    {FORM_INTERRUPT_MASK, encodeInterruptMask},
    {FORM_RETURN, encodeReturn},
    {FORM_JUMP_CALL, encodeJumpCall},
    {FORM_RELATIVE_CALL, encode_relative},
    {FORM_RELATIVE_JUMP, encode_relative},
    {FORM_STACK, encodeStack},
    {FORM_EFFECTIVE_ADDRESS, encodeEffectiveAddress},
};
static_assert(std::size(kForms) == FORM_COUNT);
static_assert(rows_in_form_order(kForms, FORM_SPECIAL), "kForms must list the forms in their order");

}  // namespace

int run_form(BackendContext& ctx, MnemonicEntry* e) {
    if (e->form >= FORM_COUNT) asm_internal_error(ctx.core, "tarnasmz380", __LINE__);
    return kForms[e->form].encode(ctx, e);
}

}  // namespace tarnasm::z380

// The Z89462 forms of one word or a word and an address: no operand,
// conditions, branches, immediate fields, CLR and EXP, conditional loads,
// LEA, coprocessor transfers, multiplies and indexed transfers; and the
// table that dispatches every form. Each form builds its words from the
// shapes of its operands alone, and its words are emitted also when it
// reports an error, so that both passes agree on every location.
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z89462.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z89462 {

using namespace dsp16;

namespace {

bool atEnd(const BackendContext& ctx) { return ctx.token.code == TOK_EOL || ctx.token.code == TOK_END; }

// An operand that must be there for the form: its error, or `error` when
// it is not of the kind.
int expectKind(const Operand& op, OperandKind kind, int error) {
    if (op.error) return op.error;
    return op.kind == kind ? 0 : error;
}

int encodeCondition(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    uint16_t cc;
    int r = z89462_parse_condition(ctx, false, cc);
    e.word |= cc << 4;
    return r;
}

int encodeAccumulator(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    uint16_t cc;
    int r = z89462_parse_condition(ctx, true, cc);
    e.word |= cc << 4;
    bool isA = false;
    keep_first(r, z89462_expect_a(ctx, isA));
    if (isA) e.word |= 0x8;
    return r;
}

int encodeBranch(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    int r = 0;
    if (take(ctx, MOD_N)) e.word |= 0x8;
    if (entry->operands & OPT_CONDITION) {
        uint16_t cc;
        r = z89462_parse_condition(ctx, true, cc);
        e.word |= cc << 4;
    }
    Operand target = read_operand(ctx);
    uint32_t address = 0;
    keep_first(r, z89462_parse_address(ctx, target, address));
    e.set_second(address);
    return r;
}

// DREG, IMSK, REP: the B-options hold the field's width (low byte) and
// shift (high byte); REP alone is its A-options word.
int encodeField(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    if (atEnd(ctx) && entry->operands) {
        e.word = entry->operands;
        return 0;
    }
    Operand op = read_operand(ctx);
    if (int r = expectKind(op, OPERAND_IMMEDIATE, ERR_EXPECTED_IMMEDIATE)) return r;
    uint32_t field = 0;
    int r = z89462_parse_field(ctx, op, entry->variant & 0xFF, entry->variant >> 8, 0, field);
    e.word |= field;
    return r;
}

int encodeClear(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    fold(ctx, entry, e);
    if (atEnd(ctx)) return 0;
    const uint16_t a = entry->operands;
    Operand op = read_operand(ctx);
    if (op.error) return op.error;
    auto needs = [&](uint16_t bit) { return (a & bit) ? 0 : ERR_ADDRESSING_MODE; };
    if (op.kind == OPERAND_POINTER) {
        e.word |= 0x40 | op.pointer() | 0x200;
        return needs(OPT_POINTER);
    }
    if (op.kind != OPERAND_REGISTER) return ERR_INVALID_OPERAND;
    switch (op.reg->cls) {
    case GENERAL:
        if (op.number() == R_PDR) return ERR_INVALID_OPERAND;
        e.word |= op.number();
        return needs(OPT_GENERAL);
    case ACCUMULATOR:
        if (op.number() == R_P) return ERR_INVALID_OPERAND;
        return needs(OPT_A_OR_P);
    case SPECIAL:
        if (op.number() == R_PS) return ERR_INVALID_OPERAND;
        e.word |= op.number() | 0x1200;
        return needs(OPT_BANKED);
    case DATA_POINTER:
        e.word |= op.number() | 0x40 | op.bank << 8;
        return needs(OPT_BANKED);
    default: return ERR_INVALID_OPERAND;
    }
}

int encodeConditional(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    uint16_t cc;
    int r = z89462_parse_condition(ctx, true, cc);
    e.word |= cc << 4;
    Operand op = read_operand(ctx);
    keep_first(r, expectKind(op, OPERAND_REGISTER, ERR_INVALID_OPERAND));
    if (r) return r;
    const uint16_t n = op.number();
    bool refused = op.reg->cls == GENERAL ? (n == R_AH || n == R_STACK || n == R_PH || n == R_AL || n == R_PL)
                                          : op.reg->cls != ACCUMULATOR;
    e.word |= n;
    return refused ? ERR_ADDRESSING_MODE : 0;
}

int encodeLoadAddress(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    Operand reg = read_operand(ctx);
    int r = expectKind(reg, OPERAND_REGISTER, ERR_INVALID_OPERAND);
    if (!r) {
        if (reg.is(GENERAL, R_MAR)) e.word |= 0x2100;
        else if (reg.is(GENERAL, R_SP)) e.word |= 0x2000;
        else if (reg.is(SPECIAL, R_PT0)) e.word |= 0xE000;
        else if (reg.is(SPECIAL, R_PT1)) e.word |= 0xE100;
        else if (reg.is(POINTER)) e.word |= 0x8000 | reg.number() << 13 | reg.bank << 8;
        else r = ERR_ADDRESSING_MODE;
    }
    keep_first(r, expect_comma(ctx.core));
    Operand imm = read_operand(ctx);
    int ri = expectKind(imm, OPERAND_IMMEDIATE, ERR_EXPECTED_IMMEDIATE);
    uint32_t field = 0;
    if (!ri) ri = z89462_parse_signed_field(ctx, imm, 8, field);
    e.word |= field;
    keep_first(r, ri);
    return r;
}

int encodeCoprocessor(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t a = entry->operands;
    Operand op = read_operand(ctx);
    if (op.error) return op.error;
    switch (op.kind) {
    case OPERAND_REGISTER: {
        const uint16_t n = op.number();
        e.word |= n | ((a & OPT_IMMEDIATE_8) ? 0x100 : 0) | 0x20;
        if (op.reg->cls == GENERAL) {
            if (n == R_STACK || n == R_MDR || n == R_PDR) return 0;
            if (n == R_PC || !(a & OPT_GENERAL)) return ERR_ADDRESSING_MODE;
            return 0;
        }
        if (op.reg->cls == DATA_POINTER) {
            e.word |= op.bank << 8 | 0x40;
            return (a & OPT_POINTER) ? 0 : ERR_ADDRESSING_MODE;
        }
        return ERR_ADDRESSING_MODE;
    }
    case OPERAND_IMMEDIATE: {
        if (!(a & OPT_IMMEDIATE_8)) return ERR_ADDRESSING_MODE;
        uint32_t field = 0;
        int r = z89462_parse_field(ctx, op, 8, 0, 0, field);
        e.word |= field;
        return r;
    }
    case OPERAND_POINTER:
        e.word |= op.pointer() | 0x40;
        return (a & OPT_POINTER) ? 0 : ERR_ADDRESSING_MODE;
    default: return ERR_INVALID_OPERAND;
    }
}

// The bits of a multiply operand: D's number, or @P's pointer and step
// (its bank is checked, not encoded). The bank must be `bank`.
int multiplyOperand(const Operand& op, uint16_t bank, uint16_t& bits) {
    bits = 0;
    if (op.error) return op.error;
    if (op.is(DATA_POINTER)) bits = op.number();
    else if (op.kind == OPERAND_POINTER) bits = uint16_t(op.number() | op.step << 2);
    else return ERR_INVALID_OPERAND;
    return op.bank == bank ? 0 : ERR_BANK;
}

int encodeMultiply(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    Operand first = read_operand(ctx, true);
    int r = 0;
    uint16_t bits = 0;
    if (first.is(GENERAL)) {
        if (first.number() == R_X) r = ERR_INVALID_OPERAND;
        e.word |= first.number() << 4 | 0x400;
    } else {
        keep_first(r, multiplyOperand(first, 1, bits));
        e.word |= bits << 4 | 0x1600;
    }
    keep_first(r, expect_comma(ctx.core));
    Operand second = read_operand(ctx, true);
    keep_first(r, multiplyOperand(second, 0, bits));
    e.word |= bits;
    if (!take(ctx, MOD_S)) e.word |= 0x100;
    return r;
}

// The index of an indexed transfer in parentheses: for the short forms FP
// (word bit 8) or MAR; for the long forms a general register other than
// SR, STACK, PC, MDR and PDR, whose number goes to `shift`.
int indexRegister(BackendContext& ctx, bool longForm, int shift, Encoding& e) {
    if (int r = expect_lparen(ctx.core)) return r;
    Operand index = read_operand(ctx);
    int r = expectKind(index, OPERAND_REGISTER, ERR_INVALID_OPERAND);
    if (!r) {
        const uint16_t n = index.number();
        if (!index.is(GENERAL)) r = ERR_INVALID_OPERAND;
        else if (!longForm) r = n == R_FP ? (e.word |= 0x100, 0) : n == R_MAR ? 0 : ERR_INVALID_OPERAND;
        else if (n == R_SR || n == R_STACK || n == R_PC || n == R_MDR || n == R_PDR) r = ERR_INVALID_OPERAND;
        else e.word |= n << shift;
    }
    keep_first(r, expect_rparen(ctx.core));
    return r;
}

// The address part of an indexed transfer: "#offset(index)", or for the
// long forms a plain address (word bit 8).
int indexedAddress(BackendContext& ctx, bool longForm, int indexShift, Encoding& e) {
    Operand op = read_operand(ctx);
    if (longForm) e.set_second(0);
    if (op.kind != OPERAND_IMMEDIATE) {
        if (!longForm) return op.error ? op.error : ERR_EXPECTED_IMMEDIATE;
        uint32_t address = 0;
        int r = z89462_parse_data_address(ctx, op, address);
        e.set_second(address);
        e.word |= 0x100;
        return r;
    }
    int r = 0;
    uint32_t field = 0;
    if (longForm) {
        r = z89462_parse_data_address(ctx, op, field);
        e.set_second(field);
    } else {
        r = z89462_parse_signed_field(ctx, op, 5, field);
        e.word |= (field & 0xF) | ((field & 0x10) ? 0x200 : 0);
    }
    keep_first(r, indexRegister(ctx, longForm, indexShift, e));
    return r;
}

// A general register of the transfer, refused when it is one of `refused`.
int transferRegister(BackendContext& ctx, int shift, bool refusePc, Encoding& e) {
    Operand reg = read_operand(ctx);
    if (int r = expectKind(reg, OPERAND_REGISTER, ERR_INVALID_OPERAND)) return r;
    const uint16_t n = reg.number();
    if (!reg.is(GENERAL) || n == R_PDR || (refusePc && n == R_PC)) return ERR_INVALID_OPERAND;
    e.word |= n << shift;
    return 0;
}

// LDXI, LDXS (loads: B-options) and STXI, STXS (stores: A-options). The
// stored register of STXS shares bits 3-0 with the offset.
int encodeIndexed(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const bool load = entry->variant != 0;
    const bool longForm = ((load ? entry->variant : entry->operands) & INDEXED_LONG) != 0;
    int r = 0;
    if (load) {
        r = transferRegister(ctx, 4, true, e);
        keep_first(r, expect_comma(ctx.core));
        keep_first(r, indexedAddress(ctx, longForm, 0, e));
    } else {
        r = indexedAddress(ctx, longForm, 4, e);
        keep_first(r, expect_comma(ctx.core));
        keep_first(r, transferRegister(ctx, 0, false, e));
    }
    return r;
}

constexpr FormEncoder kForms[FORM_LAST + 1] = {
    nullptr,
    emit_opcode_word,   // 1
    encodeCondition,    // 2
    encodeAccumulator,  // 3
    encodeBranch,       // 4
    encodeField,        // 5
    encode_load,        // 6
    encode_arithmetic,  // 7
    encodeClear,        // 8
    encodeConditional,  // 9
    encodeLoadAddress,  // 10
    encodeCoprocessor,  // 11
    encode_rotate,      // 12
    encode_shift,       // 13
    encodeMultiply,     // 14
    encodeIndexed,      // 15
};
static_assert(std::size(kForms) == FORM_LAST + 1);

}  // namespace

int run_form(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    if (entry->form > FORM_LAST || !kForms[entry->form]) asm_internal_error(ctx.core, "tarnasm89462", __LINE__);
    return kForms[entry->form](ctx, entry, e);
}

}  // namespace tarnasm::z89462

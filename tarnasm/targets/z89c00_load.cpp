// The Z89C00 load (LD), by its destination: a register, a data pointer or
// pointer register, a pointer indirection, or a direct address.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z89c00.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z89c00 {

using namespace dsp16;

namespace {

int invalid(const Operand& op, int error = ERR_INVALID_OPERAND) { return op.error ? op.error : error; }

// A 16-bit immediate as the second word (the loads take no short form).
int longImmediate(BackendContext& ctx, Encoding& e) {
    Immediate imm;
    int r = z89c00_parse_immediate(ctx, OPT_LONG_IMMEDIATE, imm);
    e.set_second(imm.bits);
    return r;
}

// LD P:b, #n: a short immediate only, up to 255 in bank 0 and 511 in bank
// 1 (error 74), of which the low 8 bits are stored; the other integer
// types must fit 8 bits and be known (error 73).
int pointerImmediate(BackendContext& ctx, uint16_t bank, uint32_t& out) {
    out = 0;
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    if (relocatable(v)) {
        if (ctx.pass != 2) return 0;
        if (operand_field(ctx.core, v, 8, 0)) return -1;
        out = v.value.u & 0xFF;
        return 0;
    }
    if (!absolute_integer(v)) return ERR_INVALID_OPERAND;
    if (v.type == TYPE_INT) {
        if (!in_range(v, 0, bank ? 511 : 255)) return ERR_EA_OUT_OF_RANGE;
    } else if (!in_range(v, 0, 255) || v.forward) {
        return ERR_OUT_OF_RANGE;
    }
    out = v.value.u & 0xFF;
    return 0;
}

// LD G, source.
int loadRegister(BackendContext& ctx, const Operand& g, Encoding& e) {
    const uint16_t n = g.number();
    int r = n == R_P ? ERR_DEST_P : 0;
    keep_first(r, expect_comma(ctx.core));
    e.word = uint32_t(n) << 4;
    Operand src = read_operand(ctx);
    switch (src.kind) {
    case OPERAND_REGISTER:
        if (src.is(GENERAL)) {
            const uint16_t m = src.number();
            e.word |= m;
            if (n >= R_EXT0 && m >= R_EXT0) keep_first(r, ERR_BOTH_EXT);
            else if (n == R_SR && m == R_SR) keep_first(r, ERR_BOTH_SR);
            else if (n == R_X && m == R_X) keep_first(r, ERR_BOTH_X);
        } else {
            keep_first(r, source_mode(src, e.word));
        }
        return r;
    case OPERAND_IMMEDIATE:
        e.word |= 0x0800;
        keep_first(r, longImmediate(ctx, e));
        return r;
    case OPERAND_INDIRECT:
        if (src.indirect(GENERAL)) {
            if (n == R_A) keep_first(r, ERR_DEST_A);
            e.word |= 0x4A00;
            return r;
        }
        [[fallthrough]];
    case OPERAND_DOUBLE: keep_first(r, source_mode(src, e.word)); return r;
    case OPERAND_ADDRESS:
        if (n != R_A) break;
        {
            uint32_t address = 0;
            keep_first(r, z89c00_parse_direct(ctx, src, address));
            e.word = 0x0600 | address;
        }
        return r;
    case OPERAND_NONE: break;
    }
    keep_first(r, invalid(src));
    return r;
}

// LD D:b or P:b (the bank required), then a register or an immediate.
int loadPointerRegister(BackendContext& ctx, const Operand& d, Encoding& e) {
    const bool data = d.is(DATA_POINTER);
    int r = d.banked(true);
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    const uint32_t base = uint32_t(d.bank) << 8 | d.number();
    if (src.is(GENERAL)) {
        e.word = (data ? 0x0400 : 0x1400) | base | src.number() << 4;
    } else if (src.kind == OPERAND_IMMEDIATE && data) {
        e.word = 0x0C00 | base;
        keep_first(r, longImmediate(ctx, e));
    } else if (src.kind == OPERAND_IMMEDIATE) {
        uint32_t imm = 0;
        keep_first(r, pointerImmediate(ctx, d.bank, imm));
        e.word = 0x1800 | uint32_t(d.bank) << 10 | d.number() << 8 | imm;
    } else {
        keep_first(r, invalid(src, ERR_EXPECTED_REGISTER));
    }
    return r;
}

// LD @P:b mod, then a register or an immediate.
int loadIndirect(BackendContext& ctx, const Operand& p, Encoding& e) {
    int r = p.banked(true);
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    e.word = p.bits();
    if (src.is(GENERAL)) {
        e.word |= 0x0400 | src.number() << 4;
    } else if (src.kind == OPERAND_REGISTER) {
        keep_first(r, invalid(src));
    } else if (src.kind == OPERAND_IMMEDIATE) {
        e.word |= 0x0C00;
        keep_first(r, longImmediate(ctx, e));
    } else {
        keep_first(r, invalid(src, ERR_EXPECTED_REGISTER));
    }
    return r;
}

}  // namespace

int encode_load(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    Operand dst = read_operand(ctx);
    switch (dst.kind) {
    case OPERAND_REGISTER:
        if (dst.is(GENERAL)) return loadRegister(ctx, dst, e);
        return loadPointerRegister(ctx, dst, e);
    case OPERAND_INDIRECT:
        if (dst.indirect(POINTER)) return loadIndirect(ctx, dst, e);
        return invalid(dst, ERR_EXPECTED_POINTER);
    case OPERAND_ADDRESS: {
        uint32_t address = 0;
        int r = z89c00_parse_direct(ctx, dst, address);
        keep_first(r, expect_comma(ctx.core));
        keep_first(r, z89c00_expect_register(ctx, R_A));
        e.word = 0x0E00 | address;
        return r;
    }
    default: break;
    }
    return invalid(dst);
}

}  // namespace tarnasm::z89c00

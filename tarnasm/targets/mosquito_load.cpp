// The MOSquito load (LD), by its destination: a register, a data pointer or
// pointer register, an indirect operand (@D:b with its prefix word first),
// the frame, a port, a parameter register, or a direct address.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/targets/mosquito.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm::mosquito {

using namespace dsp16;

namespace {

int invalid(const Operand& op) { return op.error ? op.error : ERR_INVALID_OPERAND; }

// A 16-bit immediate as the second word (the loads take no short form).
int longImmediate(BackendContext& ctx, Encoding& e) {
    Immediate imm;
    int r = read_immediate(ctx, ImmediateRule{0, 0, 0, true}, e.second_offset(), imm);
    e.set_second(imm.bits);
    return r;
}

// A data address as the second word.
int dataAddress(BackendContext& ctx, const Operand& op, Encoding& e) {
    uint32_t address = 0;
    int r = mosquito_parse_address(ctx, op, 6, e.second_offset(), address);
    e.set_second(address);
    return r;
}

// A register whose number does not fit the form: error 133, reported at once.
int registerRefused(BackendContext& ctx, const Operand& op) {
    asm_report_error(ctx.core, ERR_REGISTER_CONTEXT, op.reg->name);
    return -1;
}

// The source of a store (after a comma): R (P counts as 10), an immediate
// or an address.
int storeSource(BackendContext& ctx, Encoding& e) {
    int r = expect_comma(ctx.core);
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    if (src.isR()) {
        uint16_t n = src.number();
        if (src.is(GENERAL) && tarnrt::equal_nocase(src.reg->name, "P")) n = kPStored;
        else if (src.is(GENERAL) && n >= 16) keep_first(r, registerRefused(ctx, src));
        e.word |= 0x2000 | uint32_t(n) << 8;
    } else if (src.kind == OPERAND_IMMEDIATE) {
        e.word |= 0x2080;
        keep_first(r, longImmediate(ctx, e));
    } else if (src.kind == OPERAND_ADDRESS) {
        e.word |= 0x2880;
        keep_first(r, dataAddress(ctx, src, e));
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

// LD R, source: the source in bits 7-0.
int loadRegister(BackendContext& ctx, const Operand& dst, Encoding& e) {
    if (dst.number() >= 16) return registerRefused(ctx, dst);
    e.word = 0xC000 | uint32_t(dst.number()) << 8;
    int r = expect_comma(ctx.core);
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    if (src.isR()) {
        e.word |= 0x80 | src.number();
    } else if (src.is(DATA_POINTER)) {
        e.word |= 0x08 | src.low3();
    } else if (src.is(POINTER)) {
        e.word |= 0x80 | src.number() | src.bank;
    } else if (src.kind == OPERAND_IMMEDIATE) {
        e.word |= 0xA0;
        keep_first(r, longImmediate(ctx, e));
    } else if (src.kind == OPERAND_ADDRESS) {
        e.word |= 0xB0;
        keep_first(r, dataAddress(ctx, src, e));
    } else if (src.indirect()) {
        add_prefix(src, e);
        e.word |= src.mode();
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

// LD P:b, source.
int loadPointerRegister(BackendContext& ctx, const Operand& p, Encoding& e) {
    e.word = 0xC800 | p.low3() << 8;
    int r = expect_comma(ctx.core);
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    if (src.isR()) {
        e.word |= 0x2000 | uint32_t(src.number()) << 2;
    } else if (src.is(POINTER)) {
        e.word |= 0x2040 | src.low3() << 2;
    } else if (src.kind == OPERAND_IMMEDIATE) {
        e.word |= 0x2880;
        keep_first(r, longImmediate(ctx, e));
    } else if (src.kind == OPERAND_ADDRESS) {
        e.word |= 0x20C0;
        keep_first(r, dataAddress(ctx, src, e));
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

// LD @FP off, source.
int loadFrame(BackendContext& ctx, const Operand& fp, Encoding& e) {
    e.word = 0xD000 | fp.field;
    int r = expect_comma(ctx.core);
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    if (src.isR()) {
        e.word |= 0x0800 | uint32_t(src.number()) << 6;
    } else if (src.is(POINTER)) {
        e.word |= 0x0C00 | src.low3() << 6;
    } else if (src.kind == OPERAND_IMMEDIATE) {
        keep_first(r, longImmediate(ctx, e));
    } else if (src.kind == OPERAND_ADDRESS) {
        e.word |= 0x0400;
        keep_first(r, dataAddress(ctx, src, e));
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

// LD address, source: the address is the second word, or the third when
// the source takes a prefix word (its relocation then moves one word on).
int loadToAddress(BackendContext& ctx, const Operand& dst, Encoding& e) {
    int r = dataAddress(ctx, dst, e);
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    if (src.isR()) {
        e.word |= 0x2000 | uint32_t(src.number()) << 4;
    } else if (src.is(POINTER)) {
        e.word |= 0x2100 | src.low3() << 4;
    } else if (src.is(DATA_POINTER)) {
        e.word |= 0x2608 | src.low3();
    } else if (src.kind == OPERAND_FRAME) {
        e.word |= 0x2400 | src.field;
    } else if (src.kind == OPERAND_AT_DATA) {
        add_prefix(src, e);
        e.word |= 0x2600 | src.mode();
        if (ctx.pass == 2) relocation_shift(ctx.core, 1);
    } else if (src.kind == OPERAND_POINTER || src.kind == OPERAND_PORT || src.kind == OPERAND_PARAMETER) {
        e.word |= 0x2600 | src.mode();
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

}  // namespace

int encode_load(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    Operand dst = read_operand(ctx);
    int r = dst.error;
    switch (dst.kind) {
    case OPERAND_REGISTER:
        if (dst.isR()) keep_first(r, loadRegister(ctx, dst, e));
        else if (dst.is(DATA_POINTER)) {
            e.word = 0xD008 | dst.low3();
            keep_first(r, storeSource(ctx, e));
        } else {
            keep_first(r, loadPointerRegister(ctx, dst, e));
        }
        return r;
    case OPERAND_AT_DATA:
        add_prefix(dst, e);
        e.word = 0xD038;
        keep_first(r, storeSource(ctx, e));
        return r;
    case OPERAND_POINTER:
    case OPERAND_PORT:
    case OPERAND_PARAMETER:
        e.word = 0xD000 | dst.mode();
        keep_first(r, storeSource(ctx, e));
        return r;
    case OPERAND_FRAME: keep_first(r, loadFrame(ctx, dst, e)); return r;
    case OPERAND_ADDRESS: keep_first(r, loadToAddress(ctx, dst, e)); return r;
    case OPERAND_AT_A:
    case OPERAND_DOUBLE: keep_first(r, ERR_EXPECTED_POINTER); return r;
    default: break;
    }
    return invalid(dst);
}

}  // namespace tarnasm::mosquito

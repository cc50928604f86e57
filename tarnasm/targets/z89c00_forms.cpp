// The seven Z89C00 encoding forms and the table that dispatches them. Each
// form builds its words from the shapes of its operands alone; the words
// are emitted also when it reports an error, so that both passes agree on
// every location.
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z89462.h"
#include "tarnasm/targets/z89c00.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z89c00 {

using namespace dsp16;

namespace {

int invalid(const Operand& op, int error = ERR_INVALID_OPERAND) { return op.error ? op.error : error; }

// An optional condition and its comma: the code into bits 7-4.
int optionalCondition(BackendContext& ctx, Encoding& e) {
    if (ctx.token.code != TOK_CONDITION) return 0;
    e.word |= uint32_t(static_cast<const ConditionEntry*>(ctx.token.ptr)->code) << 4;
    next_token(ctx.core);
    return expect_comma(ctx.core);
}

int encodeAccumulator(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    int r = optionalCondition(ctx, e);
    keep_first(r, z89c00_expect_register(ctx, R_A));
    return r;
}

int encodeBranch(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    int r = optionalCondition(ctx, e);
    e.set_second(0);
    Operand target = read_operand(ctx);
    if (target.kind != OPERAND_ADDRESS || target.error) {
        keep_first(r, invalid(target));
        return r;
    }
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, 1)) {
        keep_first(r, -1);
        return r;
    }
    uint32_t address = 0;
    keep_first(r, read_field(ctx, v, kAddress16LowBits, 1, address));
    e.set_second(address);
    return r;
}

// The immediate of a form: short into the word with 1800, long as the
// second word with 0800.
int immediate(BackendContext& ctx, uint16_t options, Encoding& e) {
    Immediate imm;
    int r = z89c00_parse_immediate(ctx, options, imm);
    if (imm.is_long) {
        e.word |= 0x0800;
        e.set_second(imm.bits);
    } else {
        e.word |= 0x1800 | imm.bits;
    }
    return r;
}

int encodeArithmetic(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    int r = z89c00_expect_register(ctx, R_A);
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    switch (src.kind) {
    case OPERAND_REGISTER:
    case OPERAND_INDIRECT:
    case OPERAND_DOUBLE: keep_first(r, source_mode(src, e.word)); return r;
    case OPERAND_IMMEDIATE: keep_first(r, immediate(ctx, entry->variant, e)); return r;
    case OPERAND_ADDRESS: {
        uint32_t address = 0;
        keep_first(r, z89c00_parse_direct(ctx, src, address));
        e.word |= 0x0600 | address;
        return r;
    }
    case OPERAND_NONE: break;
    }
    keep_first(r, invalid(src));
    return r;
}

// @P:b mod of a multiply, whose bank must be `bank`: P and its modifier.
int multiplyPointer(const Operand& op, uint16_t bank, uint32_t& bits) {
    bits = 0;
    if (op.kind != OPERAND_INDIRECT) return invalid(op);
    if (op.error) return op.error;
    if (!op.indirect(POINTER)) return ERR_EXPECTED_POINTER;
    bits = op.number() | op.mod;
    if (int r = op.banked(true)) return r;
    if (op.bank != bank) return bank ? ERR_FIRST_BANK1 : ERR_SECOND_BANK0;
    return 0;
}

// MLD, MPYA, MPYS: G with @P:b, or @P:b with @P:b; a first operand that is
// D or P without '@', or @D, is refused and the instruction takes no word
// (the shape of the token decides, so both passes agree).
int encodeMultiply(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t a = entry->operands;
    Operand first = read_operand(ctx);
    e.none = first.is(DATA_POINTER) || first.is(POINTER) || first.indirect(DATA_POINTER);
    if (first.is(DATA_POINTER) || first.is(POINTER)) return ERR_EXPECTED_REGISTER;
    if (first.indirect(DATA_POINTER)) return ERR_EXPECTED_POINTER;
    int r = 0;
    uint32_t bits = 0;
    if (first.is(GENERAL)) {
        const uint16_t n = first.number();
        if (n == R_A && (a & MULTIPLY_NOT_A)) r = ERR_FIRST_A;
        else if (n == R_X && (a & MULTIPLY_NOT_X)) r = ERR_FIRST_X;
        else if (n == R_Y && (a & MULTIPLY_NOT_Y)) r = ERR_FIRST_Y;
        keep_first(r, expect_comma(ctx.core));
        keep_first(r, multiplyPointer(read_operand(ctx), 0, bits));
        e.word |= n << 4 | 0x0400 | bits;
    } else {
        keep_first(r, multiplyPointer(first, 1, bits));
        e.word |= bits << 4 | 0x1700;
        if (ctx.token.code == TOK_COMMA) next_token(ctx.core);
        else keep_first(r, ERR_EXPECTED_COMMA);
        keep_first(r, multiplyPointer(read_operand(ctx), 0, bits));
        e.word |= bits;
    }
    keep_first(r, z89c00_parse_bank_switch(ctx, 0x100, e.word));
    return r;
}

// PUSH and POP: the shapes of the union of the row's two option words.
int encodeStack(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t options = entry->operands | entry->variant;
    const bool push = entry->variant != 0;
    Operand op = read_operand(ctx);
    auto shape = [&](uint16_t bit, uint32_t word, int bankRule) -> int {
        e.word = word;
        if (!(options & bit)) return ERR_ADDRESSING_MODE;
        return bankRule < 0 ? op.error : op.banked(bankRule == 1);
    };
    const uint32_t moved = push ? 0x0250 : 0x0450;  // D:b, @P:b
    switch (op.kind) {
    case OPERAND_REGISTER:
        if (op.is(GENERAL)) return shape(STACK_REGISTER, push ? 0x0050 | op.number() : op.number() << 4 | 0x0005, -1);
        if (op.is(DATA_POINTER)) return shape(STACK_DATA_POINTER, moved | op.bits(), 0);
        return shape(STACK_POINTER, (push ? 0x1250 : 0x1450) | op.bits(), 1);
    case OPERAND_IMMEDIATE: {
        if (!(options & OPT_LONG_IMMEDIATE)) return ERR_ADDRESSING_MODE;
        e.word = 0x0850;
        Immediate imm;
        int r = z89c00_parse_immediate(ctx, options, imm);
        e.set_second(imm.bits);
        return r;
    }
    case OPERAND_INDIRECT:
        if (op.indirect(POINTER)) return shape(STACK_INDIRECT_POINTER, moved | op.bits(), 1);
        if (op.indirect(DATA_POINTER)) return shape(STACK_INDIRECT_DATA, 0x0A50 | op.bits(), 1);
        if (op.indirect(GENERAL)) return shape(STACK_INDIRECT_A, 0x4A50, -1);
        return invalid(op);
    case OPERAND_DOUBLE: return shape(STACK_INDIRECT_DATA, 0x0A50 | op.bits(), 1);
    default: break;
    }
    return op.error ? op.error : ERR_ADDRESSING_MODE;
}

constexpr FormEncoder kForms[FORM_LAST + 1] = {
    nullptr,
    emit_opcode_word,   // 1
    encodeAccumulator,  // 2
    encodeBranch,       // 3
    encodeArithmetic,   // 4
    encodeMultiply,     // 5
    encode_load,        // 6
    encodeStack,        // 7
};
static_assert(std::size(kForms) == FORM_LAST + 1);

}  // namespace

int run_form(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    if (entry->form > FORM_LAST || !kForms[entry->form]) asm_internal_error(ctx.core, "tarnasm89c00", __LINE__);
    return kForms[entry->form](ctx, entry, e);
}

}  // namespace tarnasm::z89c00

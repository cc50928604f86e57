// The Z89C00 back-end: selection, the statement steps around the forms,
// and the operand readers (registers and pointers with their banks and
// post-modifiers, immediates, direct addresses, the bank switch).
#include "tarnasm/targets/z89c00.h"

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/symbols.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace dsp16;

namespace z89c00 {

namespace {

// The pointer after '@' or '@@': a pointer register with its bank and
// post-modifier; after a single '@' also a data pointer with its bank, or
// the register A.
void readIndirect(BackendContext& ctx, Operand& op) {
    // Taken before next_token(), which replaces the token that tells '@' from '@@'.
    const bool twice = ctx.token.code == TOK_ATAT;
    op.kind = twice ? OPERAND_DOUBLE : OPERAND_INDIRECT;
    next_token(ctx.core);
    const RegisterEntry* reg = nullptr;
    RegisterRead read = read_register(ctx, reg);
    if (read != REGISTER) {
        op.error = read == REGISTER_NOT_YET ? -1 : ERR_EXPECTED_POINTER;
        return;
    }
    const bool pointer = reg->cls == POINTER;
    const bool single = !twice && (reg->cls == DATA_POINTER || (reg->cls == GENERAL && reg->code == R_A));
    if (!pointer && !single) {
        op.error = ERR_EXPECTED_POINTER;
        return;
    }
    // Set only once the register is accepted. After a refusal op.reg stays null, which
    // Operand::indirect() tests before it looks at the class.
    op.reg = reg;
    if (reg->cls == GENERAL) return;
    // A missing bank is no error yet: has_bank stays false, and the form decides through banked()
    // whether it had to be written.
    if (ctx.token.code == TOK_COLON) {
        op.has_bank = true;
        op.error = read_bank(ctx, op.bank);
    }
    // Shift 0 leaves the modifier at bits 3-2, where bits() expects it. For pointer number 1 in
    // bank 1 with +LOOP, bits() gives 1 | 0x100 | 0x0C, which is 0x10D.
    if (pointer) keep_first(op.error, z89c00_parse_modifier(ctx, 0, op.mod));
}

}  // namespace

// The Z89C00's own parts: "@" and "@@" both read by readIndirect; a
// register other than a general one takes a bank only when ":" follows.
Operand read_operand(BackendContext& ctx) {
    return dsp16::read_operand_with<Operand>(
        ctx, {OPERAND_IMMEDIATE, OPERAND_REGISTER, OPERAND_ADDRESS},
        [&](Operand& op) {
            readIndirect(ctx, op);
            return true;
        },
        [&](Operand& op) {
            if (op.reg->cls != GENERAL && ctx.token.code == TOK_COLON) {
                op.has_bank = true;
                op.error = read_bank(ctx, op.bank);
            }
        });
}

// The mode is ORed into `word` and nothing is cleared, so the bits it uses must be zero on entry.
int source_mode(const Operand& src, uint32_t& word) {
    switch (src.kind) {
    case OPERAND_REGISTER:
        if (src.is(GENERAL)) {
            word |= src.number();
            return src.error;
        }
        if (src.is(DATA_POINTER)) {
            word |= 0x0200 | src.bits();
            return src.banked(false);
        }
        word |= 0x1200 | src.bits();
        return src.banked(true);
    case OPERAND_INDIRECT:
        // Catches @A, which has no mode here, and an operand whose register was refused and is
        // still null.
        if (!src.indirect(DATA_POINTER) && !src.indirect(POINTER)) return src.error ? src.error : ERR_EXPECTED_POINTER;
        word |= (src.indirect(DATA_POINTER) ? 0x0A00 : 0x0200) | src.bits();
        return src.banked(true);
    case OPERAND_DOUBLE:
        word |= 0x0A00 | src.bits();
        return src.banked(true);
    default: return src.error ? src.error : ERR_INVALID_OPERAND;
    }
}

}  // namespace z89c00

using namespace z89c00;

int z89c00_parse_immediate(BackendContext& ctx, uint16_t options, Immediate& out) {
    ImmediateRule rule{uint8_t((options & OPT_SHORT_IMMEDIATE) ? 8 : 0), 0, 255, (options & OPT_LONG_IMMEDIATE) != 0};
    return read_immediate(ctx, rule, 1, out);
}

int z89c00_parse_direct(BackendContext& ctx, const Operand& op, uint32_t& out) {
    // Zeroed first, so that after an early return a caller such as encodeArithmetic, which ORs the
    // result into its word regardless, adds no stray bits.
    out = 0;
    if (op.error) return op.error;
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, 6)) return -1;
    return read_field(ctx, v, kDirect9, 0, out);
}

int z89c00_expect_register(BackendContext& ctx, uint16_t number) {
    const RegisterEntry* reg = nullptr;
    switch (read_register(ctx, reg)) {
    case REGISTER: return reg->cls == GENERAL && reg->code == number ? 0 : refuse_register(ctx, ERR_EXPECTED_A);
    case REGISTER_NOT_YET: return -1;
    case NOT_REGISTER: break;
    }
    return ERR_EXPECTED_REGISTER;
}

int z89c00_parse_modifier(BackendContext& ctx, int shift, uint32_t& word) {
    uint32_t mod = 0;
    int r = 0;
    if (ctx.token.code == TOK_PLUS || ctx.token.code == TOK_MINUS) {
        const bool plus = ctx.token.code == TOK_PLUS;
        next_token_no_lookup(ctx.core);
        if (token_is_word(ctx, "LOOP")) {
            mod = plus ? 3 : 2;
            next_token(ctx.core);
        } else if (plus) {
            mod = 1;
        } else {
            r = ERR_EXPECTED_LOOP;
        }
    }
    // +LOOP gives 3, which lands at bits 3-2 as 0x0C with shift 0 and at bits 7-6 as 0xC0 with
    // shift 4. A lone minus leaves `word` unchanged.
    word |= mod << (2 + shift);
    return r;
}

// OFF has to clear the bit because a form may have set it already: encodeMultiply ORs in 0x1700
// for two pointers and passes 0x100 here, so OFF turns that part into 0x1600, while leaving the
// switch out keeps 0x1700.
int z89c00_parse_bank_switch(BackendContext& ctx, uint32_t bit, uint32_t& word) {
    if (ctx.token.code != TOK_COMMA) return 0;
    next_token_no_lookup(ctx.core);
    if (token_is_word(ctx, "ON")) word |= bit;
    else if (token_is_word(ctx, "OFF")) word &= ~bit;
    else return ERR_EXPECTED_ON_OFF;
    next_token(ctx.core);
    return 0;
}

void z89c00_select(BackendContext& ctx, SelectMode mode) {
    MnemonicEntry* rows = run_mnemonics(ctx, mnemonics(), kMnemonicCount);
    // The other modes end after run_mnemonics(); only SELECT_INSTALL puts the tables in force.
    if (mode != SELECT_INSTALL) return;
    install(ctx, Tables{rows, kMnemonicCount, registers(), kRegisterCount, conditions(), kConditionCount, vectors(),
                        kVectorCount, "$VectorC", branch_table(), z89c00_encode});
    // Cleared after install(), so that no suffix function set earlier stays in force for this
    // processor.
    ctx.processor.suffix_fn = nullptr;
}

int z89c00_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    // Defined before the form's words are emitted, so that the label stands for the location of
    // the first of them.
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    next_token(ctx.core);
    Encoding e;
    e.word = entry->opcode;
    int result = run_form(ctx, entry, e);
    // Called whatever run_form() returned, because the words are emitted on an error too;
    // otherwise later locations would differ between the passes.
    finish(ctx, e, result);
    return result;
}

}  // namespace tarnasm

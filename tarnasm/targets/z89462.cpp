// The Z89462 back-end: selection, the statement steps around the forms
// (suffix bits in, leftover modifiers out), the suffix routine, and the
// operand readers that the forms share.
#include "tarnasm/targets/z89462.h"

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/symbols.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace dsp16;

namespace z89462 {

namespace {

// The letters of the modifier bits, in the order their warnings come.
constexpr struct {
    uint32_t bit;
    char letter;
} kModifierLetters[] = {{MOD_S, 'S'}, {MOD_N, 'N'}, {MOD_Z, 'Z'}, {MOD_C, 'C'}, {MOD_P, 'P'}, {MOD_W, 'W'}};

}  // namespace

// The Z89462's own parts: "@" a pointer (with a step where the form takes
// one; "@@" is no operand of its own); a data pointer or pointer register
// takes its bank.
Operand read_operand(BackendContext& ctx, bool step) {
    return dsp16::read_operand_with<Operand>(
        ctx, {OPERAND_IMMEDIATE, OPERAND_REGISTER, OPERAND_ADDRESS},
        [&](Operand& op) {
            // Anything but "@" is declined with no token consumed, which leaves it to the shared
            // reader.
            if (ctx.token.code != TOK_AT) return false;
            z89462_parse_pointer(ctx, op, step);
            return true;
        },
        [&](Operand& op) {
            // Registers of other classes keep bank 0, so `pointer()` and the forms see no bank
            // bits from them.
            if (op.reg->cls == DATA_POINTER || op.reg->cls == POINTER) op.error = read_bank(ctx, op.bank);
        });
}

// An error from reading the operand comes first, so it is not masked by a complaint about its
// kind. A `spaceMask` of 0 evaluates the expression without tying it to an address space.
int evaluate(BackendContext& ctx, const Operand& op, uint32_t spaceMask, AsmExprValue& v) {
    if (op.error) return op.error;
    if (op.kind != OPERAND_ADDRESS && op.kind != OPERAND_IMMEDIATE) return ERR_INVALID_OPERAND;
    int r = spaceMask ? expr_evaluate_in_space(ctx.core, v, spaceMask) : asm_expr_evaluate(ctx.core, v);
    return r ? -1 : 0;
}

// W and Z together are 0x09 and go into the word as 0x90. S and N lie outside MOD_WPCZ and stay
// set, as does a letter the row's flags lack; unless a form takes them, `z89462_encode` warns
// about them.
void fold(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    uint32_t bits = ctx.decoder_flags & entry->flags & MOD_WPCZ;
    e.word |= bits << 4;
    ctx.decoder_flags &= ~bits;
}

// One set bit is enough for true, and all of `bits` are cleared, so a form that accepts
// alternative letters leaves none of them to be warned about.
bool take(BackendContext& ctx, uint32_t bits) {
    bool any = (ctx.decoder_flags & bits) != 0;
    ctx.decoder_flags &= ~bits;
    return any;
}

}  // namespace z89462

using namespace z89462;

namespace {

int fail(BackendContext& ctx, int error) {
    asm_report_error(ctx.core, error);
    return -1;
}

// A 16-bit address of a space as word 1.
int address16(BackendContext& ctx, const Operand& op, uint32_t spaceMask, uint32_t& out) {
    out = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, op, spaceMask, v)) return r;
    return read_field(ctx, v, kAddress16, 1, out);
}

}  // namespace

// The current token must be the "@", which is stepped over unchecked. The kind is set before the
// register is read, so a failed operand still has the shape of a pointer.
void z89462_parse_pointer(BackendContext& ctx, Operand& op, bool step) {
    op.kind = OPERAND_POINTER;
    next_token(ctx.core);
    op.error = read_pointer(ctx, POINTER, op.reg, op.bank);
    // Where no step is allowed, a "+" or "-" stays the current token for the caller to deal with.
    if (!step || op.error) return;
    if (ctx.token.code == TOK_PLUS) {
        // In `pointer()` a step of 3 becomes 0x0C and a step of 2 becomes 0x08; register code 1 in
        // bank 1 with "+" gives 0x10D.
        op.step = 3;
        next_token(ctx.core);
    } else if (ctx.token.code == TOK_MINUS) {
        op.step = 2;
        next_token(ctx.core);
    }
}

int z89462_parse_condition(BackendContext& ctx, bool comma, uint16_t& code) {
    code = kAlways;
    if (ctx.token.code != TOK_CONDITION) return 0;
    code = static_cast<const ConditionEntry*>(ctx.token.ptr)->code;
    next_token(ctx.core);
    return comma ? expect_comma(ctx.core) : 0;
}

// A and AH both have register number 3, so only the class tells them apart. AH succeeds with `isA`
// false.
int z89462_expect_a(BackendContext& ctx, bool& isA) {
    Operand op = read_operand(ctx);
    isA = op.is(ACCUMULATOR, R_A);
    if (isA || op.is(GENERAL, R_AH)) return op.error;
    return op.error ? op.error : ERR_EXPECTED_A;
}

int z89462_parse_address(BackendContext& ctx, const Operand& op, uint32_t& out) {
    return address16(ctx, op, 1, out);
}

// The mask 14 has bits 1 to 3; direct addresses use 6, which leaves out bit 3.
int z89462_parse_data_address(BackendContext& ctx, const Operand& op, uint32_t& out) {
    return address16(ctx, op, 14, out);
}

int z89462_parse_direct(BackendContext& ctx, const Operand& op, uint32_t& out) {
    out = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, op, 6, v)) return r;
    return read_field(ctx, v, kDirect9, 0, out);
}

int z89462_parse_field(BackendContext& ctx, const Operand& op, int width, int shift, int word, uint32_t& out) {
    out = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, op, 0, v)) return r;
    // `read_field` is told the word but not the shift, so a relocatable value is accepted only
    // when its field starts at bit 0.
    if (relocatable(v) && shift) return fail(ctx, ERR_INVALID_OPERAND);
    int r = read_field(ctx, v, field_rule(width), word, out);
    // A field of 5 with a shift of 4 goes out as 0x50.
    out <<= shift;
    return r;
}

int z89462_parse_signed_field(BackendContext& ctx, const Operand& op, int width, uint32_t& out) {
    out = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, op, 0, v)) return r;
    return read_field(ctx, v, signed_field_rule(width), 0, out);
}

int z89462_parse_imm16(BackendContext& ctx, const Operand& op, uint32_t& out) {
    // The range covers signed and unsigned spellings: -1 and 65535 both give 0xFFFF.
    static constexpr FieldRule kImmediate16 = {16, -32768, 65535, AS_UNSIGNED, AS_UNSIGNED, LOW_BITS};
    out = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, op, 0, v)) return r;
    return read_field(ctx, v, kImmediate16, 1, out);
}

int z89462_parse_count16(BackendContext& ctx, const Operand& op, uint32_t& out) {
    // Zero is out of range because its four bits would be the same as those of 16.
    static constexpr FieldRule kCount16 = {4, 1, 16, AS_SIGNED, AS_SIGNED, AS_SIGNED};
    out = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, op, 0, v)) return r;
    return read_field(ctx, v, kCount16, 0, out);
}

int z89462_parse_short_imm(BackendContext& ctx, const Operand& op, int width, Immediate& out) {
    out = Immediate{true, 0};
    if (op.error) return op.error;
    // Width 4 takes 1 to 16; any other width gets the 8-bit rule, 0 to 255.
    ImmediateRule rule = width == 4 ? ImmediateRule{4, 1, 16, true} : ImmediateRule{8, 0, 255, true};
    return read_immediate(ctx, rule, 1, out);
}


int emit_opcode_word(BackendContext&, const MnemonicEntry* entry, Encoding& e) {
    e.word = entry->opcode;
    return 0;
}

void z89462_select(BackendContext& ctx, SelectMode mode) {
    // This runs in every mode, while the tables are installed only for SELECT_INSTALL.
    MnemonicEntry* rows = run_mnemonics(ctx, mnemonics(), kMnemonicCount);
    if (mode != SELECT_INSTALL) return;
    install(ctx, Tables{rows, kMnemonicCount, registers(), kRegisterCount, conditions(), kConditionCount, vectors(),
                        kVectorCount, "$VectorR", branch_table(), z89462_encode});
    ctx.processor.suffix_fn = z89462_suffix;
    ctx.processor.relax_fn = nullptr;
}

MnemonicEntry* z89462_suffix(BackendContext& ctx, MnemonicEntry* entry, const char* suffix) {
    // 0x3F covers the six modifier bits, MOD_W to MOD_S. A row with none of them takes no suffix
    // at all; which letters it accepts is not checked here but shows in what the forms leave over.
    if (!(entry->flags & 0x3F)) return nullptr;
    const SuffixEntry* row = table_search(suffix, suffixes(), int(kSuffixCount));
    if (!row) return nullptr;
    ctx.token.modifier = row->value;
    return entry;
}

int z89462_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    // The suffix routine left its bits in the token, so they are moved before `next_token` goes on
    // to the operands.
    if (ctx.token.modifier) ctx.decoder_flags = uint32_t(int32_t(int16_t(ctx.token.modifier)));
    next_token(ctx.core);
    Encoding e;
    e.word = entry->opcode;
    int result = run_form(ctx, entry, e);
    finish(ctx, e, result);
    // `fold` and `take` clear the bits they use, so whatever is still set had no effect on the
    // instruction.
    for (const auto& m : kModifierLetters) {
        if (ctx.decoder_flags & m.bit) asm_report_warning(ctx.core, WARN_DECODER_MODIFIER, m.letter);
    }
    // Without this, a suffix would carry over into the next statement, since one without a suffix
    // does not set the flags.
    ctx.decoder_flags = 0;
    return result;
}

}  // namespace tarnasm

// The helpers of the 16-bit word back-ends: emission of one instruction's
// words, the per-run mnemonic table, register and bank operands, fields,
// immediates and fixed-point constants.
#include "tarnasm/targets/dsp16.h"

#include <algorithm>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm::dsp16 {

using namespace tarnrt;

namespace {

// The -1 it returns means the error is already reported, so a caller can keep it as the
// instruction's result without choosing another code.
int fail(BackendContext& ctx, int error) {
    asm_report_error(ctx.core, error);
    return -1;
}

// A 32-bit value shifted by 32 is undefined in C++, so widths from 32 up get the full mask
// directly. mask(6) is 0x3F and mask(0) is 0.
uint32_t mask(int width) { return width >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << width) - 1; }

}  // namespace

// The comparison is done in 64 bits, so a type 6 value of 0xFFFFFFFF counts as 4294967295 and does
// not turn into -1. Other types, floats among them, are in no range.
bool in_range(const AsmExprValue& v, int64_t low, int64_t high) {
    int64_t x;
    switch (v.type) {
    case TYPE_INT:
    case TYPE_INT_NOT: x = v.value.i; break;
    case TYPE_INT6: x = v.value.u; break;
    case TYPE_SHORT: x = v.value.u & 0xFFFF; break;
    default: return false;
    }
    return x >= low && x <= high;
}

bool absolute_integer(const AsmExprValue& v) {
    return v.cls == CLASS_ABSOLUTE && (is_integer_type(v.type) || v.type == TYPE_SHORT);
}

void finish(BackendContext& ctx, const Encoding& e, int result) {
    uint16_t words[3];
    uint32_t n = 0;
    // This order must agree with Encoding::second_offset(): a prefix moves the second word from
    // index 1 to index 2, and relocations are placed by that index.
    if (e.has_prefix) words[n++] = uint16_t(e.prefix);
    words[n++] = uint16_t(e.word);
    if (e.has_second) words[n++] = uint16_t(e.second);
    if (!e.none) emit_words(ctx.core, n, words);
    // Left-over operands are looked for only after a form that succeeded. A form that failed may
    // have stopped in the middle of an operand, and its unread tokens would draw a second error.
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
}

MnemonicEntry* run_mnemonics(BackendContext& ctx, const MnemonicEntry* rows, size_t count) {
    // Only the first call in a run copies the rows. Later calls return the same copy and ignore
    // `rows` and `count`, so counts and bits changed meanwhile survive a new selection.
    if (!ctx.data()) {
        auto* copy = static_cast<MnemonicEntry*>(pool_alloc_array(count, sizeof(MnemonicEntry), POOL_RUN));
        std::copy_n(rows, count, copy);
        ctx.data() = copy;
    }
    return static_cast<MnemonicEntry*>(ctx.data());
}

// The tables are stored as pointers, not copied, so they must live as long as the descriptor is in
// use.
void install(BackendContext& ctx, const Tables& t) {
    ProcessorDesc& p = ctx.processor;
    p.keywords = nullptr;
    p.keyword_count = 0;
    p.conditions = t.conditions;
    p.condition_count = int32_t(t.condition_count);
    p.registers = t.registers;
    p.register_count = int32_t(t.register_count);
    p.mnemonics = t.mnemonics;
    p.mnemonic_count = int32_t(t.mnemonic_count);
    p.vectors = t.vectors;
    p.vector_count = int32_t(t.vector_count);
    p.vector_section = t.vector_section;
    p.branch_table = t.branch_table;
    p.encode_fn = t.encode;
    p.fill_unit = 0;
}

// `out` is to be used only when the result is REGISTER.
RegisterRead read_register(BackendContext& ctx, const RegisterEntry*& out) {
    switch (parse_register_operand(ctx.core, out)) {
    case 0: return REGISTER;
    case -1: return REGISTER_NOT_YET;
    default: return NOT_REGISTER;
    }
}

int refuse_register(BackendContext& ctx, int error) {
    uint16_t bank = 0;
    // The bank's own error is dropped on purpose: the refusal of the register is the one error to
    // keep.
    if (ctx.token.code == TOK_COLON) read_bank(ctx, bank);
    return error;
}

bool token_is_word(const BackendContext& ctx, const char* word) {
    switch (ctx.token.code) {
    case TOK_IDENT:
    case TOK_LOCAL_IDENT:
    case TOK_IDENT_PUBLIC: return equal_nocase(ctx.token.text(), word);
    default: return false;
    }
}

int read_bank(BackendContext& ctx, uint16_t& bank) {
    bank = 0;
    if (ctx.token.code != TOK_COLON) return ERR_EXPECTED_COLON;
    next_token(ctx.core);
    if (ctx.token.code != TOK_INTEGER) return ERR_BANK;
    // The number is saved before the token is stepped over, and stepped over before it is checked.
    // After "D1:2" the caller gets ERR_BANK with bank 0, and reading goes on behind the 2.
    uint32_t b = ctx.token.value;
    next_token(ctx.core);
    if (b > 1) return ERR_BANK;
    bank = uint16_t(b);
    return 0;
}

int read_pointer(BackendContext& ctx, uint16_t cls, const RegisterEntry*& reg, uint16_t& bank) {
    reg = nullptr;
    bank = 0;
    const RegisterEntry* found = nullptr;
    RegisterRead read = read_register(ctx, found);
    if (read == REGISTER_NOT_YET) return -1;
    if (read != REGISTER || found->cls != cls) return ERR_EXPECTED_POINTER;
    // Set before the bank is read, so a caller can tell a bad bank (`reg` set) from a missing
    // pointer (`reg` null) and still read the modifier.
    reg = found;
    return read_bank(ctx, bank);
}

int read_field(BackendContext& ctx, const AsmExprValue& value, const FieldRule& rule, int offset, uint32_t& out) {
    out = 0;
    AsmExprValue v = value;
    if (relocatable(v)) {
        // Pass 1 leaves the field 0. The number of words does not depend on it, so the addresses
        // of both passes still agree.
        if (ctx.pass != 2) return 0;
        if (operand_field(ctx.core, v, rule.width, offset)) return -1;
        out = v.value.u & mask(rule.width);
        return 0;
    }
    if (!absolute_integer(v)) return ERR_INVALID_OPERAND;
    TypeRule how = v.type == TYPE_INT6 ? rule.int6 : v.type == TYPE_INT_NOT ? rule.int_not
                   : v.type == TYPE_SHORT ? rule.short_int : AS_SIGNED;
    uint32_t bits = v.type == TYPE_SHORT ? v.value.u & 0xFFFF : v.value.u;
    switch (how) {
    case AS_SIGNED:
        if (!in_range(v, rule.low, rule.high)) return ERR_OUT_OF_RANGE;
        break;
    case AS_UNSIGNED:
        if (!in_range(v, 0, rule.high)) return ERR_OUT_OF_RANGE;
        break;
    case LOW_BITS: break;
    }
    // A negative value keeps its two's complement low bits: -32 in a six-bit field is 0xFFFFFFE0 &
    // 0x3F = 0x20.
    out = bits & mask(rule.width);
    return 0;
}

int fixed_point(BackendContext& ctx, double value, uint32_t& out) {
    out = 0;
    // Written as a negated test so that a NaN, which fails both comparisons, is refused too. 1.0
    // must stay out because it would give 0x8000, the word of -1.0; 0.5 gives 0x4000.
    if (!(value >= -1.0 && value < 1.0)) {
        asm_report_error(ctx.core, ERR_FIXED_RANGE, value);
        return -1;
    }
    out = uint32_t(int32_t(value * 32768.0)) & 0xFFFF;
    return 0;
}

int read_immediate(BackendContext& ctx, const ImmediateRule& rule, int second_offset, Immediate& out) {
    out = Immediate{};
    const bool shortAllowed = rule.short_width != 0;
    if (!shortAllowed && !rule.long_allowed) return ERR_ADDRESSING_MODE;
    // Set before anything can fail, so that an operand in error still takes the long form's second
    // word wherever that form is allowed.
    out.is_long = rule.long_allowed;
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    if (absolute_integer(v)) {
        bool fitsShort = shortAllowed && in_range(v, rule.short_low, rule.short_high);
        // With only a short form a forward reference does no harm, since the size cannot change
        // between the passes.
        if (fitsShort && !(rule.long_allowed && v.forward)) {
            out.is_long = false;
            out.bits = v.value.u & mask(rule.short_width);
            return 0;
        }
        if (!rule.long_allowed) return ERR_OUT_OF_RANGE;
        // Signed and unsigned spellings of a word are both taken: -1 and 65535 as type 1 each give
        // 0xFFFF.
        bool fitsLong = v.type == TYPE_SHORT || (v.type == TYPE_INT6 ? in_range(v, 0, 65535) : in_range(v, -32768, 65535));
        if (!fitsLong) return ERR_OUT_OF_RANGE;
        out.bits = v.value.u & 0xFFFF;
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_FLOAT) {
        if (!rule.long_allowed) return ERR_OUT_OF_RANGE;
        return fixed_point(ctx, v.value.d, out.bits);
    }
    if (relocatable(v)) {
        if (ctx.pass != 2) return 0;
        // The relocation goes where the bits go: 16 bits in the second word, or the short field in
        // word 0.
        int width = rule.long_allowed ? 16 : rule.short_width;
        if (operand_field(ctx.core, v, width, rule.long_allowed ? second_offset : 0)) return -1;
        out.bits = v.value.u & mask(width);
        return 0;
    }
    if (v.cls == CLASS_UNDEFINED) return fail(ctx, ERR_INVALID_OPERAND);
    return ERR_INVALID_OPERAND;
}

}  // namespace tarnasm::dsp16

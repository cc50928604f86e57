// The DSP extension of the Z8 (".target DSP"): its encoder frame and its
// seven forms, one byte each but for LDI (two) and BRA (three). Pointer
// operands are "(Rn)" with an optional post-modifier; the conditions pack a
// BRA field and a MOD field into one code.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z8.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm::z8 {
namespace {

using tarnrt::equal_nocase;

// Post-modifiers of a pointer: none, "+", "-!", "+!".
enum Modifier : uint8_t { MOD_NONE = 0, MOD_PLUS = 1, MOD_MINUS_BANG = 2, MOD_PLUS_BANG = 3 };

struct Pointer {
    uint8_t n = 0;  // the pointer register's number
    uint8_t modifier = MOD_NONE;
};

// (Rn [modifier]) at the current token.
int readPointer(BackendContext& ctx, Pointer& p) {
    if (int r = expect_lparen(ctx.core)) return r;
    const RegisterEntry* reg = token_register(ctx, DSP_POINTER);
    if (!reg) return ERR_EXPECTED_POINTER;
    p.n = uint8_t(reg->code);
    if (ctx.token.code == TOK_PLUS || ctx.token.code == TOK_MINUS) {
        bool plus = ctx.token.code == TOK_PLUS;
        next_token(ctx.core);
        bool bang = ctx.token.code == TOK_BANG;
        if (bang) next_token(ctx.core);
        if (!plus && !bang) return ERR_ADDRESSING_MODE;
        p.modifier = plus ? (bang ? MOD_PLUS_BANG : MOD_PLUS) : MOD_MINUS_BANG;
    }
    return expect_rparen(ctx.core);
}

// Rn without parentheses.
int readPointerRegister(BackendContext& ctx, uint8_t& n) {
    const RegisterEntry* reg = token_register(ctx, DSP_POINTER);
    if (!reg) return ERR_EXPECTED_REGISTER;
    n = uint8_t(reg->code);
    return 0;
}

// The condition named by the current token of a keyword-mode read (a name),
// or null.
const ConditionEntry* keywordCondition(BackendContext& ctx) {
    if (ctx.token.code != TOK_IDENT && ctx.token.code != TOK_LOCAL_IDENT) return nullptr;
    return condition_find(ctx.core, ctx.token.text());
}

// DSP STOP: [87] whatever follows.
int encodeStop(BackendContext& ctx, MnemonicEntry* e) {
    static const char* const kStop[] = {"STOP"};
    next_token_no_lookup(ctx.core);
    int32_t index = 0;
    int r = parse_keyword(ctx.core, kStop, 1, index);
    return done(ctx, Bytes{}.add(opcode_of(e)), r);
}

// ADD, SUB (Rn mod).
int encodePointer(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    Pointer p;
    int r = readPointer(ctx, p);
    return done(ctx, Bytes{}.add(opcode_of(e) | p.n << 2 | p.modifier), r);
}

// LDI Rn, IM: the byte's field is filled in pass 2 when it is relocatable.
int encodeImmediate(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    uint8_t n = 0;
    int r = readPointerRegister(ctx, n);
    if (!r) r = expect_comma(ctx.core);
    Bytes b;
    b.add(opcode_of(e) | n);
    Reg value;
    if (!r) r = read_field(ctx, 8, value);
    b.add(value.byte);
    if (!r) r = place(ctx, b.b, value, 1);
    return done(ctx, b, r);
}

// MLD, MPYA, MPYS (Ri mi), (Rj mj): MLD takes i from bank 0 and j from bank
// 1 (registers 0-1 and 2-3), MPYA and MPYS the other way round; MLD packs
// the modifier pair into a code.
int encodeMultiply(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    Pointer i, j;
    int r = readPointer(ctx, i);
    if (!r) r = expect_comma(ctx.core);
    if (!r) r = readPointer(ctx, j);
    uint8_t op = opcode_of(e);
    bool mld = op == 0xC0;
    bool firstLow = i.n <= 1, secondLow = j.n <= 1;
    if (!r && (mld ? !(firstLow && !secondLow) : !(!firstLow && secondLow))) r = ERR_BANK;
    if (!mld) return done(ctx, Bytes{}.add(op | (i.n & 1) << 5 | i.modifier << 3 | (j.n & 1) << 2 | j.modifier), r);
    // (mi, mj) -> code; -1: not allowed.
    static constexpr int8_t kCodes[4][4] = {
        // mj: none, +, -!, +!
        {-1, 0, 1, -1},   // mi none
        {2, 3, 4, -1},    // mi +
        {5, 6, 7, -1},    // mi -!
        {-1, -1, -1, -1}, // mi +!
    };
    int code = kCodes[i.modifier][j.modifier];
    if (!r && code < 0) r = ERR_ADDRESSING_MODE;
    return done(ctx, Bytes{}.add(op | (i.n & 1) << 4 | (j.n & 1) << 3 | (code < 0 ? 0 : code)), r);
}

// MOD [cc,] operation: the operation a name of the table, "<<" or ">>".
int encodeModify(BackendContext& ctx, MnemonicEntry* e) {
    next_token_no_lookup(ctx.core);
    uint8_t cond = 1;  // no condition
    if (const ConditionEntry* c = keywordCondition(ctx)) {
        cond = (c->code & 0x8000) ? uint8_t((c->code >> 8) & 3) : 0;
        next_token(ctx.core);
        if (ctx.token.code != TOK_COMMA) return done(ctx, Bytes{}.add(opcode_of(e) | cond << 3), ERR_EXPECTED_COMMA);
        next_token_no_lookup(ctx.core);  // the operation is again read as a name
    }
    int operation = -1;
    if (ctx.token.code == TOK_SHL) operation = 3;
    else if (ctx.token.code == TOK_SHR) operation = 2;
    else if (ctx.token.code == TOK_IDENT || ctx.token.code == TOK_LOCAL_IDENT) {
        for (size_t k = 0; k < kDspOperationCount; ++k) {
            if (equal_nocase(dsp_operations()[k].name, ctx.token.text())) operation = dsp_operations()[k].code;
        }
    }
    if (operation < 0) return done(ctx, Bytes{}.add(opcode_of(e) | cond << 3), ERR_INVALID_OPERAND);
    next_token(ctx.core);
    return done(ctx, Bytes{}.add(opcode_of(e) | cond << 3 | operation), 0);
}

// LD, ST (Rn mod) without "+!"; LD (Rn),ADC|DAC; LD ADCC0; ST ADC|DAC.
int encodeLoadStore(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    Bytes b;
    if (ctx.token.code != TOK_LPAREN) {
        // The register whose number is the row's operand word.
        const RegisterEntry* reg = token_register(ctx, DSP_SPECIAL);
        int r = !reg ? ERR_EXPECTED_REGISTER : reg->code != e->operands ? ERR_ADDRESSING_MODE : 0;
        return done(ctx, b.add(0x80 | e->operands), r);
    }
    Pointer p;
    int r = readPointer(ctx, p);
    if (!r && p.modifier == MOD_PLUS_BANG) r = ERR_ADDRESSING_MODE;
    if (ctx.token.code != TOK_COMMA || e->variant == 0 || r) return done(ctx, b.add(opcode_of(e) | p.n << 2 | p.modifier), r);
    // LD (Rn),reg: an ADC or DAC register (class 13, number 3), no modifier.
    next_token(ctx.core);
    const RegisterEntry* reg = token_register(ctx, DSP_SPECIAL);
    if (!reg) r = ERR_EXPECTED_REGISTER;
    else if (reg->code != e->variant || p.modifier != MOD_NONE) r = ERR_ADDRESSING_MODE;
    return done(ctx, b.add(alternate_of(e) | p.n << 2 | e->variant), r);
}

// BRA [cc,] DA: a condition whose BRA field is valid, or 2 for always.
int encodeBranch(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    uint8_t cond = 2;
    int r = 0;
    if (ctx.token.code == TOK_CONDITION) {
        uint16_t code = static_cast<const ConditionEntry*>(ctx.token.ptr)->code;
        if (code & 0x80) cond = uint8_t(code & 3);
        else r = ERR_INVALID_OPERAND;
        next_token(ctx.core);
        if (!r) r = expect_comma(ctx.core);
    }
    Bytes b;
    b.add(opcode_of(e) | cond);
    AsmExprValue v;
    uint16_t address = 0;
    if (!r) r = read_address(ctx, v, address, 32767);
    if (!r) r = place_address(ctx, v, address, 1);
    return done(ctx, b.add(address >> 8).add(address & 0xFF), r);
}

struct DspFormRow {
    DspForm form;
    int (*encode)(BackendContext&, MnemonicEntry*);
};
constexpr DspFormRow kDspForms[] = {
    {DSP_FORM_STOP, encodeStop},         {DSP_FORM_POINTER, encodePointer},   {DSP_FORM_IMMEDIATE, encodeImmediate},
    {DSP_FORM_MULTIPLY, encodeMultiply}, {DSP_FORM_MODIFY, encodeModify},     {DSP_FORM_LOAD_STORE, encodeLoadStore},
    {DSP_FORM_BRANCH, encodeBranch},
};
static_assert(std::size(kDspForms) == DSP_FORM_COUNT);
static_assert(rows_in_form_order(kDspForms, DSP_FORM_STOP), "kDspForms must list the forms in their order");

}  // namespace

int run_dsp_form(BackendContext& ctx, MnemonicEntry* e) {
    if (e->form >= DSP_FORM_COUNT) asm_internal_error(ctx.core, "tarnasmz8dsp", __LINE__);
    return kDspForms[e->form].encode(ctx, e);
}

}  // namespace tarnasm::z8

namespace tarnasm {

// The frame of z8_encode; each form takes its first operand token itself,
// as some read it as a plain name.
int z8dsp_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    int result = z8::run_dsp_form(ctx, entry);
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
    return result;
}

}  // namespace tarnasm

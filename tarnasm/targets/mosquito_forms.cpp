// The MOSquito encoding forms other than the load, and the table that
// dispatches them with the way each takes its first token. Each form builds
// its words from the shapes of its operands alone; the words are emitted
// also when it reports an error, so that both passes agree on every
// location.
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/mosquito.h"
#include "tarnasm/targets/z89462.h"
#include "tarnasm/targets/z89c00.h"
#include "tarnasm/tokens.h"

namespace tarnasm::mosquito {

using namespace dsp16;

namespace {

int invalid(const Operand& op, int error = ERR_INVALID_OPERAND) { return op.error ? op.error : error; }

// An optional condition and the comma it requires: the condition to
// `taken` (none when absent).
int takeCondition(BackendContext& ctx, const ConditionEntry*& taken) {
    taken = nullptr;
    if (ctx.token.code != TOK_CONDITION) return 0;
    taken = static_cast<const ConditionEntry*>(ctx.token.ptr);
    next_token(ctx.core);
    return expect_comma(ctx.core);
}

// An optional condition: its code into bits 3-0.
int optionalCondition(BackendContext& ctx, Encoding& e) {
    const ConditionEntry* cc = nullptr;
    int r = takeCondition(ctx, cc);
    if (cc) e.word |= cc->code;
    return r;
}

int encodeAccumulator(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    int r = (entry->operands & OPT_CONDITION) ? optionalCondition(ctx, e) : 0;
    keep_first(r, z89c00_expect_register(ctx, R_A));
    if ((entry->operands & OPT_SHIFT_COUNT) && ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        int32_t count = 0;
        int rc = get_absolute_int(ctx.core, count);
        if (!rc && count == 4) e.word |= 0x10;
        else if (!rc && count != 1) rc = ERR_OUT_OF_RANGE;
        keep_first(r, rc);
    }
    if (entry->variant) e.set_second(entry->variant);
    return r;
}

int encodeArithmetic(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const bool conditional = (entry->operands & OPT_CONDITION) != 0;
    const ConditionEntry* cc = nullptr;
    int r = conditional ? takeCondition(ctx, cc) : 0;
    uint16_t acc = 0;
    keep_first(r, mosquito_parse_first_accumulator(ctx, entry, acc));
    e.word |= uint32_t(acc) << 11;
    keep_first(r, expect_comma(ctx.core));
    const int s = conditional ? 4 : 2;
    const uint32_t memory = uint32_t(0x60) << s;
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    bool moved = false;  // a D:b or indirect source moves the condition
    switch (src.kind) {
    case OPERAND_REGISTER:
        if (src.is(DATA_POINTER)) {
            e.word |= memory | 0x8 | src.low3();
            moved = true;
        } else if (src.is(POINTER)) {
            e.word |= uint32_t(src.number() | src.bank) << s;
        } else {
            e.word |= uint32_t(src.number()) << s;
        }
        break;
    case OPERAND_IMMEDIATE: {
        uint16_t options = entry->variant;
        if (cc) options &= ~IMMEDIATE_SHORT_BITS;
        keep_first(r, mosquito_parse_immediate(ctx, options, s, e));
        break;
    }
    case OPERAND_ADDRESS: {
        e.word |= uint32_t(0x50) << s;
        uint32_t address = 0;
        keep_first(r, mosquito_parse_address(ctx, src, 6, 1, address));
        e.set_second(address);
        break;
    }
    case OPERAND_POINTER:
    case OPERAND_PORT:
    case OPERAND_PARAMETER:
    case OPERAND_AT_DATA:
    case OPERAND_DOUBLE:
        add_prefix(src, e);
        e.word |= memory | src.mode();
        moved = true;
        break;
    case OPERAND_FRAME:
    case OPERAND_AT_A: keep_first(r, ERR_EXPECTED_POINTER); break;
    default: keep_first(r, invalid(src)); break;
    }
    // The condition's code stands in bits 3-0, unless the source's mode
    // bits take them: then it moves to bit 7 upward, where only the codes
    // up to 3 fit.
    if (cc && !moved) e.word |= cc->code;
    if (cc && moved) {
        e.word |= uint32_t(cc->code) << 7;
        if (cc->code > 3) {
            asm_report_error(ctx.core, ERR_CONDITION_CONTEXT, cc->name);
            keep_first(r, -1);
        }
    }
    return r;
}

int encodeMultiply(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    Operand first = read_operand(ctx);
    int r = first.error;
    if (first.isR()) {
        if (first.is(GENERAL) && first.number() == R_X) keep_first(r, ERR_FIRST_X);
        else if (first.is(GENERAL) && first.number() == R_Y) keep_first(r, ERR_FIRST_Y);
        e.word |= 0x0800 | uint32_t(first.number()) << 6;
    } else if (first.is(POINTER)) {
        e.word |= 0x0800 | uint32_t(first.number() | first.bank) << 6;
    } else if (first.is(DATA_POINTER) || first.kind == OPERAND_POINTER) {
        keep_first(r, mosquito_parse_mult(first, 6, 1, e.word));
        e.word |= 0x1;
    } else {
        keep_first(r, ERR_EXPECTED_REGISTER);
    }
    keep_first(r, expect_comma(ctx.core));
    keep_first(r, mosquito_parse_mult(read_operand(ctx), 1, 0, e.word));
    keep_first(r, z89c00_parse_bank_switch(ctx, 0x1, e.word));
    return r;
}

// BRANCH, CLR, CLRF, CPI, REP, SETF: the A-options name the shapes.
int encodeControl(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t a = entry->operands;
    const int s = (a & OPT_CONDITION) ? 4 : 2;
    int r = (a & OPT_CONDITION) ? optionalCondition(ctx, e) : 0;
    Operand op = read_operand(ctx, Z89C00_MODIFIER);
    keep_first(r, op.error);
    auto allowed = [&](uint16_t bit) { keep_first(r, (a & bit) ? 0 : ERR_ADDRESSING_MODE); };
    switch (op.kind) {
    case OPERAND_REGISTER:
        if (op.is(DATA_POINTER)) {
            allowed(CONTROL_REGISTER);
            e.word |= 0x188 | op.low3();
        } else if (op.is(POINTER)) {
            e.word |= uint32_t(op.number() | op.bank) << s;
        } else {
            allowed(CONTROL_REGISTER);
            e.word |= uint32_t(op.number()) << s;
        }
        break;
    case OPERAND_IMMEDIATE: keep_first(r, mosquito_parse_immediate(ctx, a, 2, e)); break;
    case OPERAND_AT_DATA:
        allowed(CONTROL_PREFIXED);
        add_prefix(op, e);
        e.word |= 0x180 | op.mode();
        break;
    case OPERAND_POINTER:
    case OPERAND_PORT:
    case OPERAND_PARAMETER:
        allowed(CONTROL_INDIRECT);
        e.word |= 0x180 | op.mode();
        break;
    case OPERAND_DOUBLE:
        // The Z89C00's encoding: the pointer's number, its bank in bit 8
        // and the two-bit modifier at bits 3-2, overlapping as they fall.
        allowed(CONTROL_PREFIXED);
        e.word |= 0x0A00 | op.number() | uint32_t(op.bank) << 8 | op.mod << 2;
        break;
    case OPERAND_FRAME:
    case OPERAND_AT_A: keep_first(r, ERR_EXPECTED_POINTER); break;
    case OPERAND_ADDRESS: {
        allowed(CONTROL_ADDRESS);
        uint32_t address = 0;
        if (!r) keep_first(r, mosquito_parse_address(ctx, op, 1, 1, address));
        e.set_second(address);
        break;
    }
    case OPERAND_NONE: keep_first(r, ERR_ADDRESSING_MODE); break;
    }
    return r;
}

int encodeReturn(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    if (ctx.token.code == TOK_CONDITION) {
        e.word |= static_cast<const ConditionEntry*>(ctx.token.ptr)->code;
        next_token(ctx.core);
    }
    return 0;
}

int encodeJump(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    int r = 0;
    if ((entry->operands & OPT_CONDITION) && ctx.token.code == TOK_CONDITION) {
        e.word |= static_cast<const ConditionEntry*>(ctx.token.ptr)->code;
        next_token(ctx.core);
        if (ctx.token.code == TOK_COMMA) next_token(ctx.core);
        else r = ERR_EXPECTED_COMMA;
    }
    uint32_t distance = 0;
    keep_first(r, mosquito_parse_relative(ctx, read_operand(ctx), distance));
    e.set_second(distance);
    return r;
}

int encodeMove(BackendContext& ctx, const MnemonicEntry*, Encoding& e) {
    int firstBank = -1, secondBank = -1;
    int r = mosquito_parse_move_operand(ctx, 6, e.word, firstBank);
    keep_first(r, expect_comma(ctx.core));
    keep_first(r, mosquito_parse_move_operand(ctx, 0, e.word, secondBank));
    if (firstBank >= 0 && firstBank == secondBank) keep_first(r, ERR_SAME_BANK);
    return r;
}

int encodeStack(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const bool push = entry->operands != 0;
    Operand op = read_operand(ctx);
    int r = op.error;
    switch (op.kind) {
    case OPERAND_REGISTER:
        if (op.is(DATA_POINTER)) e.word |= 0x188 | op.low3();
        else if (op.is(POINTER)) e.word |= uint32_t(op.number() | op.bank) << 2;
        else e.word |= uint32_t(op.number()) << 2;
        break;
    case OPERAND_IMMEDIATE: {
        if (!push) {
            keep_first(r, ERR_ADDRESSING_MODE);
            break;
        }
        // The mode flags of the immediate fall outside the word; the
        // stack forms set their own.
        keep_first(r, mosquito_parse_immediate(ctx, entry->operands, 16, e));
        e.word = uint16_t(e.word) | (e.has_second ? 0x100 : 0x140);
        break;
    }
    case OPERAND_FRAME: e.word |= 0x80 | op.field; break;
    case OPERAND_POINTER:
    case OPERAND_PORT:
    case OPERAND_PARAMETER:
    case OPERAND_AT_A:
    case OPERAND_AT_DATA:
    case OPERAND_DOUBLE:
        add_prefix(op, e);
        e.word |= 0x180 | op.mode();
        break;
    case OPERAND_ADDRESS: {
        e.word |= push ? 0x120 : 0x140;
        uint32_t address = 0;
        keep_first(r, mosquito_parse_address(ctx, op, 6, 1, address));
        e.set_second(address);
        break;
    }
    case OPERAND_NONE: keep_first(r, ERR_INVALID_OPERAND); break;
    }
    return r;
}

// How a form takes the token after the mnemonic: where a condition may
// lead, condition names come before register names (pl is the condition,
// not the register PL); a form with a register operand that a condition
// may precede (CLR) keeps registers first.
enum FirstToken { REGISTERS_FIRST, CONDITIONS_FIRST_WITH_OPTION, CONDITIONS_FIRST };

struct FormRow {
    FormEncoder encode;
    FirstToken first;
};

constexpr FormRow kForms[FORM_LAST + 1] = {
    {nullptr, REGISTERS_FIRST},
    {emit_opcode_word, REGISTERS_FIRST},                // 1
    {encodeAccumulator, CONDITIONS_FIRST_WITH_OPTION},  // 2
    {nullptr, REGISTERS_FIRST},                         // 3: no row
    {encodeArithmetic, CONDITIONS_FIRST_WITH_OPTION},   // 4
    {encodeMultiply, REGISTERS_FIRST},                  // 5
    {encode_load, REGISTERS_FIRST},                     // 6
    {encodeControl, REGISTERS_FIRST},                   // 7
    {encodeReturn, CONDITIONS_FIRST},                   // 8
    {encodeJump, CONDITIONS_FIRST_WITH_OPTION},         // 9
    {encodeMove, REGISTERS_FIRST},                      // 10
    {encodeStack, REGISTERS_FIRST},                     // 11
};
static_assert(std::size(kForms) == FORM_LAST + 1);

}  // namespace

int run_form(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    if (entry->form > FORM_LAST || !kForms[entry->form].encode) asm_internal_error(ctx.core, "tarnasm89c00", __LINE__);
    const FormRow& row = kForms[entry->form];
    bool conditionsFirst = row.first == CONDITIONS_FIRST ||
                           (row.first == CONDITIONS_FIRST_WITH_OPTION && (entry->operands & OPT_CONDITION));
    if (conditionsFirst) next_token_conditions_first(ctx.core);
    else next_token(ctx.core);
    return row.encode(ctx, entry, e);
}

}  // namespace tarnasm::mosquito

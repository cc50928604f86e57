// Operands of the Z180 and eZ80 instructions: their shapes, and the readers
// that turn expression values into the byte and word fields.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z180.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z180 {
namespace {

enum RegisterRead { NO_REGISTER, REGISTER, REGISTER_NOT_YET };

// A register named by the current token: a register, or a symbol equated to
// one (consumed either way). A register symbol that this pass has not
// defined yet reports error 13; pass 1 read it as an expression, so the
// caller does too, to keep the instruction's size.
// (Inline: it is asked first for nearly every operand.)
[[gnu::always_inline]] inline RegisterRead tokenRegister(BackendContext& ctx, const RegisterEntry*& out) {
    if (ctx.token.code == TOK_REGISTER) {
        out = static_cast<const RegisterEntry*>(ctx.token.ptr);
        next_token(ctx.core);
        return REGISTER;
    }
    if (ctx.token.code != TOK_SYMBOL) return NO_REGISTER;
    AsmSymbol* sym = ctx.token.symbol();
    if (sym->type != TYPE_REGISTER || !sym->value.reg) return NO_REGISTER;
    if (!symbol_defined_this_pass(ctx.core, sym)) {
        asm_report_error(ctx.core, ERR_FORWARD, sym->name);
        next_token(ctx.core);
        return REGISTER_NOT_YET;
    }
    out = sym->value.reg;
    next_token(ctx.core);
    return REGISTER;
}

AsmExprValue absoluteZero() {
    AsmExprValue v;
    v.cls = CLASS_ABSOLUTE;
    v.type = TYPE_INT;
    return v;
}

int fail(BackendContext& ctx, int error) {
    asm_report_error(ctx.core, error);
    return -1;
}

// Into the caller's operand (so that read_operand returns one object, which
// is then built in its caller's place instead of copied there).
void readParenthesized(BackendContext& ctx, const OperandClasses& classes, Operand& op) {
    next_token(ctx.core);
    const RegisterEntry* reg = nullptr;
    switch (tokenRegister(ctx, reg)) {
    case REGISTER:
        op.reg = reg;
        op.kind = reg->cls == classes.index ? OPERAND_INDEX : OPERAND_IND;
        if (ctx.token.code == TOK_PLUS || ctx.token.code == TOK_MINUS) {
            read_displacement(ctx, op);
            bool stack = classes.stack_displacement && reg->cls == classes.pair && reg->code == CODE_SP;
            if (op.kind != OPERAND_INDEX && !stack) {
                asm_report_error(ctx.core, ERR_INVALID_OPERAND);
                op.bad = true;
            }
        }
        break;
    case REGISTER_NOT_YET:
        op.kind = OPERAND_ADDR;
        op.value = absoluteZero();
        op.bad = true;
        break;
    case NO_REGISTER:
        // An expression in parentheses: read it whole, parentheses and all.
        push_back_token(ctx.core, TOK_LPAREN);
        op.kind = OPERAND_ADDR;
        if (asm_expr_evaluate(ctx.core, op.value)) op.bad = true;
        return;
    }
    if (ctx.token.code == TOK_RPAREN) {
        next_token(ctx.core);
    } else if (!op.bad) {
        asm_report_error(ctx.core, ERR_EXPECTED_RPAREN);
        op.bad = true;
    }
}

// A field of `bits` with a relocation (pass 2): its value within the field.
// The value is copied only here, where the relocation writes into it.
int relocatedField(BackendContext& ctx, const AsmExprValue& value, int bits, int offset, uint32_t& out) {
    AsmExprValue field = value;
    if (operand_field(ctx.core, field, bits, offset)) return -1;
    out = field.value.u & uint32_t((uint64_t(1) << bits) - 1);
    return 0;
}

}  // namespace

void read_displacement(BackendContext& ctx, Operand& op) {
    op.disp = true;
    // "+d" is read as d, so that a register value stays one.
    if (ctx.token.code == TOK_PLUS) next_token(ctx.core);
    if (asm_expr_evaluate(ctx.core, op.value)) op.bad = true;
}

void read_other_operand(BackendContext& ctx, const OperandClasses& classes, Operand& op) {
    switch (ctx.token.code) {
    case TOK_EOL:
    case TOK_END:
    case TOK_COMMA: return;
    case TOK_CONDITION:
        op.kind = OPERAND_COND;
        op.cond = static_cast<const ConditionEntry*>(ctx.token.ptr);
        next_token(ctx.core);
        return;
    case TOK_LPAREN: readParenthesized(ctx, classes, op); return;
    default: break;
    }
    const RegisterEntry* reg = nullptr;
    switch (tokenRegister(ctx, reg)) {
    case REGISTER:
        op.kind = OPERAND_REG;
        op.reg = reg;
        return;
    case REGISTER_NOT_YET:
        op.kind = OPERAND_IMM;
        op.value = absoluteZero();
        op.bad = true;
        return;
    case NO_REGISTER: break;
    }
    op.kind = OPERAND_IMM;
    if (asm_expr_evaluate(ctx.core, op.value)) op.bad = true;
}

int comma_after(BackendContext& ctx, const Operand& first) {
    int r = expect_comma(ctx.core);
    return r && first.bad ? -1 : r;
}

int any_byte_field(BackendContext& ctx, const AsmExprValue& v, int offset, ByteReader reader, uint32_t& out) {
    out = 0;
    switch (v.cls) {
    case CLASS_ABSOLUTE:
        switch (v.type) {
        case TYPE_INT:
            if (v.value.i < -128 || v.value.i > 255) return fail(ctx, ERR_OUT_OF_RANGE);
            out = v.value.u & 0xFF;
            return 0;
        case TYPE_INT6:
            if (v.value.u > 255) return fail(ctx, ERR_OUT_OF_RANGE);
            out = v.value.u;
            return 0;
        case TYPE_INT_NOT: out = v.value.u & 0xFF; return 0;
        case TYPE_SHORT:
            if ((v.value.u & 0xFFFF) > 255) return fail(ctx, ERR_OUT_OF_RANGE);
            out = v.value.u & 0xFF;
            return 0;
        case TYPE_STRING:
            if (reader == READ_BYTE && v.value.text && v.value.text[0] && !v.value.text[1]) {
                out = static_cast<unsigned char>(v.value.text[0]);
                return 0;
            }
            return fail(ctx, ERR_INVALID_OPERAND);
        case TYPE_REGISTER:
            if (reader == READ_DISPLACEMENT && v.value.reg) {
                out = v.value.reg->code & 0xFF;
                return 0;
            }
            return fail(ctx, ERR_INVALID_OPERAND);
        default: return fail(ctx, ERR_INVALID_OPERAND);
        }
    case CLASS_RELOCATABLE:
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED:
        if (ctx.pass != 2) return 0;
        return relocatedField(ctx, v, 8, offset, out);
    default: return fail(ctx, ERR_INVALID_OPERAND);
    }
}

int any_word_field(BackendContext& ctx, const AsmExprValue& v, int offset, int bytes, uint32_t& out) {
    out = 0;
    const int bits = bytes * 8;
    const int64_t low = -(int64_t(1) << (bits - 1));
    const int64_t high = (int64_t(1) << bits) - 1;
    const uint32_t mask = uint32_t(high);
    switch (v.cls) {
    case CLASS_ABSOLUTE:
        switch (v.type) {
        case TYPE_INT:
            if (v.value.i < low || v.value.i > high) return fail(ctx, ERR_OUT_OF_RANGE);
            out = v.value.u & mask;
            return 0;
        case TYPE_INT6:
            if (v.value.u > uint64_t(high)) return fail(ctx, ERR_OUT_OF_RANGE);
            out = v.value.u;
            return 0;
        case TYPE_INT_NOT: out = v.value.u & mask; return 0;
        case TYPE_SHORT: out = v.value.u & 0xFFFF; return 0;
        default: return fail(ctx, ERR_INVALID_OPERAND);
        }
    case CLASS_RELOCATABLE:
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED:
        if (ctx.pass != 2) return 0;
        return relocatedField(ctx, v, bits, offset, out);
    default: return fail(ctx, ERR_INVALID_OPERAND);
    }
}

void add_word(Bytes& b, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b.add(value >> (8 * i));
}

}  // namespace tarnasm::z180

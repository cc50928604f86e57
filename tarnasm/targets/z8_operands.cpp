// The operand readers of the Z8 family: registers of the register file
// (working registers held as 0xE0 + n), pairs, ".R", ".RR" and ".ER"
// operands, immediates with ".WRG", bit fields, relative targets and
// addresses, and the pass-2 fields of the operands that the linker fills.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z8.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z8 {
namespace {

// The low nibble is zero, so adding n & 15 cannot carry into the high one: register 5 is held as
// 0xE5.
constexpr uint8_t WORKING_BASE = 0xE0;

// The -1 tells the callers that the error is already reported; an ERR_ code that a reader returns
// has not been reported yet.
int failed(BackendContext& ctx, int error) {
    asm_report_error(ctx.core, error);
    return -1;
}

// Evaluates the expression at the current token in the address space
// `mask`: 0, or -1 (reported). A value that is not defined (class 0) is
// error 58, reported at once; the operand then reads as 0. An operand
// missing at the end of the statement is a syntax error returned, not
// reported: the form reports its first error only, which may be the
// missing comma before it.
int evaluate(BackendContext& ctx, uint32_t mask, AsmExprValue& v) {
    if (ctx.token.code == TOK_EOL) return ERR_SYNTAX;
    if (expr_evaluate_in_space(ctx.core, v, mask)) return -1;
    if (v.cls == CLASS_UNDEFINED) return failed(ctx, ERR_INVALID_OPERAND);
    return 0;
}

// An absolute integer held to the range of a field of `bits` bits: type 1
// from -2^(bits-1) (or `low`) to 2^bits - 1 (or `high`), types 6 and 8 from
// 0, type 7 unchecked; `out` gets the low bits. 0 or error 73; error 58 for
// a value that is not an integer.
int integerField(const AsmExprValue& v, int bits, uint32_t& out, int64_t low, int64_t high) {
    // A shift by 32 would be undefined for a 32-bit value, hence the separate case. For 4 bits the
    // mask is 15.
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
    const int64_t top = int64_t(mask);
    switch (v.type) {
    case TYPE_INT:
        // `low` and `high` bind this type only. The unsigned cases below are held to the mask,
        // whatever limits the caller passes.
        if (v.value.i < low || v.value.i > high) return ERR_OUT_OF_RANGE;
        break;
    case TYPE_INT6:
        if (v.value.u > uint64_t(top)) return ERR_OUT_OF_RANGE;
        break;
    case TYPE_SHORT:
        // Only the low 16 bits count and they are taken as unsigned, so 0xFFFF does not fit a
        // field of 8 bits.
        if ((v.value.u & 0xFFFF) > uint64_t(top)) return ERR_OUT_OF_RANGE;
        out = v.value.u & 0xFFFF & mask;
        return 0;
    case TYPE_INT_NOT: break;
    default: return ERR_INVALID_OPERAND;
    }
    // Negative values are cut to their two's complement form: -1 in 8 bits gives 0xFF and -128
    // gives 0x80.
    out = v.value.u & mask;
    return 0;
}
int byteValue(const AsmExprValue& v, uint32_t& out) { return integerField(v, 8, out, -128, 255); }

// Registers carry CLASS_ABSOLUTE as plain numbers do, so the readers ask this first and treat what
// is left of that class as a number.
const RegisterEntry* registerOf(const AsmExprValue& v) {
    return v.cls == CLASS_ABSOLUTE && v.type == TYPE_REGISTER ? v.value.reg : nullptr;
}
// Relies on the numeric order of the classes: whatever lies between these two counts as
// relocatable.
bool relocatable(const AsmExprValue& v) { return v.cls >= CLASS_RELOCATABLE && v.cls <= CLASS_NEGATED; }
// Section-relative or external: the classes a register operand may have.
bool registerRelocatable(const AsmExprValue& v) { return v.cls == CLASS_RELOCATABLE || v.cls == CLASS_EXTERNAL; }

// The kind is ORed in, so the one the caller set survives. The whole value is kept because `place`
// needs it in pass 2; `byte` is provisional until then.
void makeRelocatable(Reg& out, const AsmExprValue& v, Field field, uint8_t byte) {
    out.kinds |= KIND_RELOCATABLE;
    out.field = field;
    out.value = v;
    out.byte = byte;
}

// The operand of ".R", ".RR" or ".ER" (the keyword is current).
enum DotKind { DOT_R, DOT_RR, DOT_ER };
// Kind and byte are set before the expression is read, so they hold even if `evaluate` fails. The
// first token is skipped unchecked: callers must have tested that it is the dot keyword.
int readDot(BackendContext& ctx, DotKind kind, Reg& out) {
    next_token(ctx.core);
    out.kinds = kind == DOT_R ? KIND_WORKING : kind == DOT_RR ? KIND_PAIR : KIND_EXTENDED;
    out.byte = kind == DOT_ER ? 0 : WORKING_BASE;
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_REGISTER_FILE, v)) return r;
    const int wrongRegister = kind == DOT_RR ? ERR_EXPECTED_PAIR : ERR_EXPECTED_REGISTER_SPEC;
    if (const RegisterEntry* reg = registerOf(v)) {
        switch (kind) {
        case DOT_R:
            if (reg->cls == WORKING) out.byte = uint8_t(WORKING_BASE + reg->code);
            else if (reg->cls == FILE_REGISTER) out.byte = uint8_t(WORKING_BASE + (reg->code & 15));
            else return wrongRegister;
            return 0;
        case DOT_RR:
            if (reg->cls != WORKING_PAIR) return wrongRegister;
            out.byte = uint8_t(WORKING_BASE + reg->code);
            return 0;
        case DOT_ER:
            // A working pair is translated to its 0xE0 form, while a file register keeps the low
            // eight bits of its own code. A single working register is refused.
            if (reg->cls == WORKING_PAIR) out.byte = uint8_t(WORKING_BASE + reg->code);
            else if (reg->cls == FILE_REGISTER) out.byte = uint8_t(reg->code);
            else return wrongRegister;
            return 0;
        }
    }
    if (v.cls == CLASS_ABSOLUTE) {
        uint32_t n = 0;
        // Only the "not an integer" error is replaced by the one that fits this operand; a range
        // error passes through as it is.
        if (int r = byteValue(v, n)) return r == ERR_INVALID_OPERAND ? wrongRegister : r;
        if (kind == DOT_ER) {
            out.byte = uint8_t(n);
            return 0;
        }
        out.byte = uint8_t(WORKING_BASE + (n & 15));
        // The byte is stored before the parity test, so .RR with 0x13 leaves 0xE3 and returns the
        // odd pair error. For .R the same number is fine.
        return kind == DOT_RR && (n & 1) ? ERR_ODD_PAIR : 0;
    }
    if (relocatable(v)) {
        if (kind == DOT_ER) makeRelocatable(out, v, FIELD_BYTE, uint8_t(v.value.u));
        else makeRelocatable(out, v, kind == DOT_R ? FIELD_WORKING : FIELD_PAIR, uint8_t(WORKING_BASE + (v.value.u & 15)));
        return 0;
    }
    return wrongRegister;
}

}  // namespace

// Matches a bare register, or a symbol standing for one, without evaluating an expression. The
// token is consumed only on a match; after nullptr it is still current, so a caller can try
// another class or fall back to an expression reader.
const RegisterEntry* token_register(BackendContext& ctx, uint16_t cls) {
    const RegisterEntry* reg = nullptr;
    if (ctx.token.code == TOK_REGISTER) {
        reg = static_cast<const RegisterEntry*>(ctx.token.ptr);
    } else if (ctx.token.code == TOK_SYMBOL) {
        AsmSymbol* sym = ctx.token.symbol();
        // The symbol must be defined in the current pass; a register value it holds otherwise is
        // not used.
        if (sym->type == TYPE_REGISTER && symbol_defined_this_pass(ctx.core, sym)) reg = sym->value.reg;
    }
    if (!reg || reg->cls != cls) return nullptr;
    next_token(ctx.core);
    return reg;
}

// The kind depends on how the operand is written, not only on its byte: working register 5 gives
// KIND_WORKING with 0xE5, while the plain number 0xE5 gives the same byte but stays KIND_REGISTER.
int read_register(BackendContext& ctx, Reg& out) {
    out = Reg{};
    out.kinds = KIND_REGISTER;
    if (ctx.token.code == TOK_DOT_R) return readDot(ctx, DOT_R, out);
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_REGISTER_FILE, v)) return r;
    if (const RegisterEntry* reg = registerOf(v)) {
        if (reg->cls == WORKING) {
            out.kinds = KIND_WORKING;
            out.byte = uint8_t(WORKING_BASE + reg->code);
            return 0;
        }
        if (reg->cls != FILE_REGISTER) return ERR_EXPECTED_REGISTER_SPEC;
        out.byte = uint8_t(reg->code);
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE) {
        uint32_t n = 0;
        int r = byteValue(v, n);
        out.byte = uint8_t(n);
        return r == ERR_INVALID_OPERAND ? ERR_EXPECTED_REGISTER_SPEC : r;
    }
    if (registerRelocatable(v)) {
        makeRelocatable(out, v, FIELD_BYTE, uint8_t(v.value.u));
        return 0;
    }
    return ERR_EXPECTED_REGISTER_SPEC;
}

namespace {

// What a working register and a working pair differ in: the kind they mark,
// their dot form, the register class they accept and the error without it.
struct WorkingForm {
    uint16_t kinds;
    int dotToken;
    // Must be the kind that `dotToken` introduces, since `readDot` does not check the token it
    // skips.
    DotKind dot;
    uint16_t cls;
    int error;
};

// Without the dot form only a register of the wanted class passes. Numbers and relocatable values
// end in `form.error`; they need .R or .RR in front.
int readWorkingForm(BackendContext& ctx, const WorkingForm& form, Reg& out) {
    out = Reg{};
    out.kinds = form.kinds;
    out.byte = WORKING_BASE;
    if (ctx.token.code == form.dotToken) return readDot(ctx, form.dot, out);
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_REGISTER_FILE, v)) return r;
    const RegisterEntry* reg = registerOf(v);
    if (!reg || reg->cls != form.cls) return form.error;
    out.byte = uint8_t(WORKING_BASE + reg->code);
    return 0;
}

}  // namespace

int read_working(BackendContext& ctx, Reg& out) {
    return readWorkingForm(ctx, {KIND_WORKING, TOK_DOT_R, DOT_R, WORKING, ERR_EXPECTED_WORKING_REGISTER}, out);
}

int read_working_pair(BackendContext& ctx, Reg& out) {
    return readWorkingForm(ctx, {KIND_PAIR, TOK_DOT_RR, DOT_RR, WORKING_PAIR, ERR_EXPECTED_WORKING_PAIR}, out);
}

// Accepts a working pair, or an even address as a file register or number: 0x20 passes, 0x21
// returns the odd pair error with the byte already set.
int read_register_pair(BackendContext& ctx, Reg& out) {
    out = Reg{};
    out.kinds = KIND_PAIR;
    if (ctx.token.code == TOK_DOT_RR) return readDot(ctx, DOT_RR, out);
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_REGISTER_FILE, v)) return r;
    uint32_t n = 0;
    if (const RegisterEntry* reg = registerOf(v)) {
        if (reg->cls == WORKING_PAIR) {
            out.byte = uint8_t(WORKING_BASE + reg->code);
            return 0;
        }
        if (reg->cls != FILE_REGISTER) return ERR_EXPECTED_PAIR;
        n = reg->code;
    } else if (v.cls == CLASS_ABSOLUTE) {
        if (int r = byteValue(v, n)) return r == ERR_INVALID_OPERAND ? ERR_EXPECTED_PAIR : r;
    } else if (relocatable(v)) {
        // Returns before the parity test, because the final address is not known yet.
        makeRelocatable(out, v, FIELD_BYTE, uint8_t(v.value.u));
        return 0;
    } else {
        return ERR_EXPECTED_PAIR;
    }
    out.byte = uint8_t(n);
    return (n & 1) ? ERR_ODD_PAIR : 0;
}

// Reads a value for a field of `bits` bits, which must be at least 1 because the lower limit
// shifts by bits - 1. A relocatable value is marked as a whole byte whatever the width, so a
// caller with a narrower field has to deal with that itself.
int read_field(BackendContext& ctx, int bits, Reg& out) {
    out = Reg{};
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_ANY, v)) return r;
    if (relocatable(v)) {
        makeRelocatable(out, v, FIELD_BYTE, 0);
        return 0;
    }
    if (v.cls != CLASS_ABSOLUTE) return ERR_INVALID_OPERAND;
    uint32_t n = 0;
    // A register stands for its number, cut to the field without a range check: code 0x25 in 4
    // bits gives 5. A number is checked instead, in 4 bits from -8 to 15.
    if (const RegisterEntry* reg = registerOf(v)) n = reg->code & ((1u << bits) - 1);
    else if (int r = integerField(v, bits, n, -(int64_t(1) << (bits - 1)), (int64_t(1) << bits) - 1)) return r;
    out.byte = uint8_t(n);
    return 0;
}

int read_immediate(BackendContext& ctx, Reg& out) {
    out = Reg{};
    if (int r = expect_immediate(ctx.core)) return r;
    if (ctx.token.code != TOK_DOT_WRG) return read_field(ctx, 8, out);
    // #.WRG R [low nibble]: the register's high four bits, and optionally
    // the low four bits from the expression that follows.
    next_token(ctx.core);
    // The parentheses are consumed here, so that the expression ends at the closing one and the
    // low nibble can follow it.
    bool parenthesized = ctx.token.code == TOK_LPAREN;
    if (parenthesized) next_token(ctx.core);
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_REGISTER_FILE, v)) return r;
    if (parenthesized) {
        if (ctx.token.code != TOK_RPAREN) return ERR_EXPECTED_RPAREN;
        next_token(ctx.core);
    }
    uint8_t high = 0;
    if (const RegisterEntry* reg = registerOf(v)) {
        // Every working register lies in 0xE0 to 0xEF, so its number does not matter here. A file
        // register with code 0x37 gives 0x30.
        if (reg->cls == WORKING) high = WORKING_BASE;
        else if (reg->cls == FILE_REGISTER) high = uint8_t(reg->code & 0xF0);
        else return ERR_EXPECTED_REGISTER_SPEC;
    } else if (v.cls == CLASS_ABSOLUTE) {
        uint32_t n = 0;
        int r = byteValue(v, n);
        if (r) return r == ERR_INVALID_OPERAND ? ERR_EXPECTED_REGISTER_SPEC : r;
        high = uint8_t(n & 0xF0);
    } else if (registerRelocatable(v)) {
        // `high` stays 0; in pass 2 `place` fills the high nibble and keeps the low one read
        // below.
        makeRelocatable(out, v, FIELD_WRG, 0);
    } else {
        return ERR_EXPECTED_REGISTER_SPEC;
    }
    if (ctx.token.code == TOK_EOL || ctx.token.code == TOK_COMMA) {
        out.byte = high;
        return 0;
    }
    // Read into a separate operand because `read_field` clears its output, which would lose the
    // relocation just stored in `out`. With high 0x30 and a low value of 5 the byte becomes 0x35.
    Reg lowNibble;
    int r = read_field(ctx, 4, lowNibble);
    if (!r && lowNibble.relocatable()) r = ERR_INVALID_OPERAND;  // one field per byte
    out.byte = uint8_t(high | (lowNibble.byte & 15));
    return r;
}

// Fills both forms of the operand: `address` with up to 12 bits and `out.byte` with the low eight.
// 0x123 gives 0x123 and 0x23, and -1 gives 0xFFF and 0xFF. For a working register `address` stays
// 0.
int read_address12(BackendContext& ctx, Reg& out, uint16_t& address) {
    out = Reg{};
    address = 0;
    out.kinds = KIND_REGISTER;
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_REGISTER_FILE, v)) return r;
    if (const RegisterEntry* reg = registerOf(v)) {
        if (reg->cls == WORKING) {
            out.kinds = KIND_WORKING;
            out.byte = uint8_t(WORKING_BASE + reg->code);
            return 0;
        }
        if (reg->cls != FILE_REGISTER) return ERR_INVALID_OPERAND;
        out.byte = uint8_t(reg->code);
        address = reg->code;
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE) {
        uint32_t n = 0;
        int r = integerField(v, 12, n, -2048, 4095);
        address = uint16_t(n);
        out.byte = uint8_t(n);
        return r;
    }
    if (relocatable(v)) {
        makeRelocatable(out, v, FIELD_BYTE, uint8_t(v.value.u));
        address = uint16_t(v.value.u & 0xFFF);
        return 0;
    }
    return ERR_INVALID_OPERAND;
}

int read_ldx_indirect(BackendContext& ctx, Reg& out) {
    out = Reg{};
    switch (ctx.token.code) {
    case TOK_DOT_R: return readDot(ctx, DOT_R, out);
    case TOK_DOT_RR: return readDot(ctx, DOT_RR, out);
    case TOK_DOT_ER: {
        // .ER counts as a pair.
        int r = readDot(ctx, DOT_ER, out);
        // Replaces KIND_EXTENDED but keeps the relocatable bit, without which `place` would skip
        // the operand.
        out.kinds = (out.kinds & KIND_RELOCATABLE) | KIND_PAIR;
        return r;
    }
    default: break;
    }
    // Tried before `read_register`, which refuses a working pair.
    if (const RegisterEntry* reg = token_register(ctx, WORKING_PAIR)) {
        out.kinds = KIND_PAIR;
        out.byte = uint8_t(WORKING_BASE + reg->code);
        return 0;
    }
    return read_register(ctx, out);
}

// Takes dot forms and bare registers only, no general expression. `pair` is set before the operand
// is read, so it tells the form even when reading fails.
int read_indirect_working(BackendContext& ctx, Reg& out, bool& pair) {
    out = Reg{};
    pair = false;
    switch (ctx.token.code) {
    case TOK_DOT_R: return readDot(ctx, DOT_R, out);
    case TOK_DOT_RR:
    case TOK_DOT_ER:  // read as .RR
        pair = true;
        return readDot(ctx, DOT_RR, out);
    default: break;
    }
    // A miss leaves the token in place, so the pair test below looks at the same one.
    if (const RegisterEntry* reg = token_register(ctx, WORKING)) {
        out.kinds = KIND_WORKING;
        out.byte = uint8_t(WORKING_BASE + reg->code);
        return 0;
    }
    if (const RegisterEntry* reg = token_register(ctx, WORKING_PAIR)) {
        pair = true;
        out.kinds = KIND_PAIR;
        out.byte = uint8_t(WORKING_BASE + reg->code);
        return 0;
    }
    return ERR_EXPECTED_WORKING_PAIR;
}

// Does nothing outside pass 2 or for an operand that is already final. The instruction bytes must
// be in `bytes` beforehand, since the nibble fields merge into what is there.
int place(BackendContext& ctx, uint8_t* bytes, const Reg& op, int offset, bool highNibble) {
    if (!op.relocatable() || ctx.pass != 2) return 0;
    AsmExprValue v = op.value;
    uint8_t& byte = bytes[offset];
    // `v` is captured by reference and the argument is evaluated before the body runs, so the
    // nibble is taken from `v` after the field call. With n = 3 and `highNibble` set, 0x05 becomes
    // 0x35.
    auto nibble = [&](int result) {
        uint8_t n = uint8_t(v.value.u & 15);
        byte = highNibble ? uint8_t((byte & 0x0F) | n << 4) : uint8_t((byte & 0xF0) | n);
        return result;
    };
    switch (op.field) {
    case FIELD_BYTE: {
        int r = operand_field(ctx.core, v, 8, offset);
        byte = uint8_t(v.value.u);
        return r;
    }
    case FIELD_WORKING: return nibble(operand_field_by_width(ctx.core, v, 4, offset, highNibble ? 4 : 0));
    case FIELD_PAIR: return nibble(operand_field_by_width(ctx.core, v, 3, offset, highNibble ? 4 : 0));
    case FIELD_REGISTER_BYTE: {
        int r = operand_field_by_width(ctx.core, v, 8, offset, 0);
        byte = uint8_t(v.value.u);
        return r;
    }
    // Goes into the high nibble whatever `highNibble` says, leaving the low nibble that
    // `read_immediate` set.
    case FIELD_WRG: {
        int r = operand_field_by_width(ctx.core, v, -4, offset, 4);
        byte = uint8_t((byte & 0x0F) | (v.value.u & 15) << 4);
        return r;
    }
    }
    return 0;
}

// The distance counts from the current location plus `size`: at 0x100 with size 2, target 0x110
// gives 0x0E. On any error the displacement stays 0.
int read_relative(BackendContext& ctx, int size, uint8_t& displacement) {
    displacement = 0;
    AsmExprValue v;
    if (int r = evaluate(ctx, SPACE_PROGRAM, v)) return r;
    AsmSection* s = ctx.section;
    uint32_t here = s ? s->location : 0;
    int32_t d;
    // An absolute target is accepted only where the current location is absolute too. The
    // difference wraps at 16 bits: from 0xFFFE with size 2, target 0x0002 gives 2.
    if (v.cls == CLASS_ABSOLUTE && is_integer_type(v.type) && (!s || s->kind == SECTION_ABSOLUTE)) {
        d = int16_t(uint16_t(v.value.u - (here + uint32_t(size))));
    } else if (v.cls == CLASS_RELOCATABLE && v.section == s) {
        d = int32_t(v.value.u - here - uint32_t(size));
    } else {
        return ERR_INVALID_OPERAND;
    }
    if (d < -128 || d > 127) return ERR_EA_OUT_OF_RANGE;
    displacement = uint8_t(d);
    return 0;
}

// `high` is the upper limit for a TYPE_INT value; negative ones down to -32768 wrap, so -1 becomes
// 0xFFFF. `v` is handed back because `place_address` needs it for a relocatable target.
int read_address(BackendContext& ctx, AsmExprValue& v, uint16_t& address, int32_t high) {
    address = 0;
    if (int r = evaluate(ctx, SPACE_PROGRAM, v)) return r;
    if (relocatable(v)) {
        address = uint16_t(v.value.u);
        return 0;
    }
    if (v.cls != CLASS_ABSOLUTE) return ERR_INVALID_OPERAND;
    uint32_t n = 0;
    if (v.type == TYPE_SHORT) n = v.value.u & 0xFFFF;
    else if (int r = integerField(v, 16, n, -32768, high)) return r;
    address = uint16_t(n);
    return 0;
}

// Expects the `v` that `read_address` filled. In pass 2 it replaces the provisional `address`, so
// the caller must store the address bytes after this call.
int place_address(BackendContext& ctx, AsmExprValue& v, uint16_t& address, int offset) {
    if (!relocatable(v) || ctx.pass != 2) return 0;
    int r = operand_field(ctx.core, v, 16, offset);
    address = uint16_t(v.value.u);
    return r;
}

}  // namespace tarnasm::z8

// Operands of the Z89C25 and Z89C50: auxiliary registers, indirect modes,
// direct data addresses, program addresses, constant fields, counts and
// shifts, immediates, condition lists and the memory operand that most
// instructions share. A reader consumes its operand also when its value is
// refused, so that a form can read on and derive the same number of words
// in both passes.
#include <cmath>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z89c50.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm::z89c50 {
namespace {

// The address spaces of the operand expressions.
constexpr uint32_t SPACE_PROGRAM = 1;
constexpr uint32_t SPACE_DATA = 8;

bool isNumber(const AsmExprValue& v) {
    return v.cls == CLASS_ABSOLUTE && (is_integer_type(v.type) || v.type == TYPE_SHORT);
}

bool isRelocatable(const AsmExprValue& v) {
    return v.cls == CLASS_RELOCATABLE || v.cls == CLASS_EXTERNAL || v.cls == CLASS_DIFFERENCE ||
           v.cls == CLASS_NEGATED;
}

const RegisterEntry* registerOf(const AsmExprValue& v) {
    return v.cls == CLASS_ABSOLUTE && v.type == TYPE_REGISTER ? v.value.reg : nullptr;
}

// Whether an absolute number fits a field of `width` bits: a plain integer
// in the field's signed or unsigned range, the other integer types in the
// unsigned range.
bool fits(const AsmExprValue& v, int width) {
    int64_t value = v.type == TYPE_INT ? int64_t(v.value.i) : int64_t(v.value.u);
    int64_t low = v.type == TYPE_INT ? -(int64_t(1) << (width - 1)) : 0;
    return value >= low && value < (int64_t(1) << width);
}

uint32_t mask(int width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// What a value that is no number gives: nothing yet in pass 1 for a name
// not yet defined, else error 58.
int notANumber(BackendContext& ctx, const AsmExprValue& v) {
    if (v.cls == CLASS_UNDEFINED && ctx.pass != 2) return 0;
    return ERR_INVALID_OPERAND;
}

// Reports an error at once (the reader goes on with a zero field).
int reportNow(BackendContext& ctx, int error) {
    asm_report_error(ctx.core, error);
    return -1;
}

// A relocatable field of `width` bits at word `index`, encoded in pass 2.
int relocatableField(BackendContext& ctx, AsmExprValue& v, int width, int index, uint32_t& bits) {
    bits = 0;
    if (ctx.pass != 2) return 0;
    if (operand_field(ctx.core, v, width, index)) return -1;
    bits = v.value.u & mask(width);
    return 0;
}

bool isName(int code) { return code == TOK_IDENT || code == TOK_LOCAL_IDENT || code == TOK_IDENT_PUBLIC; }

// The bits of a condition: a low byte of 10, 20 or 30 goes to bits 9-8,
// any other to the low byte with the high byte's bits beside it.
uint16_t conditionBits(uint16_t code) {
    uint16_t low = code & 0xFF, high = code >> 8;
    if (low == 0x10 || low == 0x20 || low == 0x30) return uint16_t(low << 4);
    return uint16_t(low | high << 4);
}

// A shift of 16 turns LAC and LACC into ZALH, ADD into ADDH and SUB into
// SUBH: the opcode bits are replaced, the operand bits kept.
struct SixteenRow {
    uint16_t opcode;
    uint16_t becomes;
    uint16_t keep;
};
constexpr SixteenRow kSixteenRows[] = {
    {0x4000, 0x9C00, 0x01FF},  // LAC, LACC -> ZALH
    {0x6000, 0x9200, 0x00FF},  // ADD -> ADDH
    {0xA000, 0x9900, 0x00FF},  // SUB -> SUBH
};

int shiftOf16(const MnemonicEntry* e, Words& words) {
    const SixteenRow* r = row_for_opcode(kSixteenRows, e->opcode);
    if (!r) return ERR_OUT_OF_RANGE;
    words.w[0] = uint16_t((words.w[0] & r->keep) | r->becomes);
    return 0;
}

}  // namespace

const RegisterEntry* token_register(BackendContext& ctx) {
    if (ctx.token.code == TOK_REGISTER) return static_cast<const RegisterEntry*>(ctx.token.ptr);
    if (ctx.token.code == TOK_SYMBOL) {
        const AsmSymbol* s = ctx.token.symbol();
        if (s->type == TYPE_REGISTER && s->value.reg && symbol_defined_this_pass(ctx.core, s)) return s->value.reg;
    }
    return nullptr;
}

int parse_indirect(BackendContext& ctx, int& mode) {
    mode = 0;
    // The mode is read as it is written: no register or symbol lookup.
    next_token_no_lookup(ctx.core);
    switch (ctx.token.code) {
    case TOK_EOL:
    case TOK_END:
    case TOK_COMMA: return 0;
    case TOK_PLUS: mode = 2; break;
    case TOK_MINUS: mode = 1; break;
    case TOK_INTEGER: {
        if (ctx.token.value != 0) return ERR_INVALID_OPERAND;
        next_token_no_lookup(ctx.core);
        if (ctx.token.code == TOK_PLUS) mode = 6;
        else if (ctx.token.code == TOK_MINUS) mode = 5;
        else return ERR_SYNTAX;
        break;
    }
    default: {
        if (!isName(ctx.token.code) || !tarnrt::equal_nocase(ctx.token.text(), "BR0")) return ERR_INVALID_OPERAND;
        next_token_no_lookup(ctx.core);
        if (ctx.token.code == TOK_PLUS) mode = 7;
        else if (ctx.token.code == TOK_MINUS) mode = 4;
        else return ERR_SYNTAX;
        // Bit-reversed addressing is the Z89C50's.
        if (is_z89c25(ctx)) {
            next_token(ctx.core);
            return ERR_ADDRESSING_MODE;
        }
        break;
    }
    }
    next_token(ctx.core);
    return 0;
}

int parse_ar(BackendContext& ctx, int& n) {
    n = 0;
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    if (const RegisterEntry* r = registerOf(v)) {
        if (r->cls != AUXILIARY) return ERR_INVALID_OPERAND;
        n = r->code & 0xFF;
        return 0;
    }
    if (v.cls == CLASS_UNDEFINED) return reportNow(ctx, ERR_INVALID_OPERAND);
    if (!isNumber(v)) return ERR_INVALID_OPERAND;
    if (v.value.i < 0 || v.value.i > 7) return ERR_OUT_OF_RANGE;
    n = v.value.i;
    return 0;
}

int parse_direct(BackendContext& ctx, Words& words) {
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, SPACE_DATA)) return -1;
    uint32_t bits = 0;
    int result = 0;
    if (const RegisterEntry* r = registerOf(v)) {
        if (r->cls == AUXILIARY || r->cls == MEMORY_MAPPED) bits = data_address(r);
        else result = ERR_INVALID_OPERAND;
    } else if (isNumber(v)) {
        bits = v.value.u;
    } else if (isRelocatable(v)) {
        // The field holds the low seven bits of the address, which is
        // taken as its low byte rather than checked against seven bits.
        if (v.cls == CLASS_RELOCATABLE && v.type == TYPE_INT) v.type = TYPE_LOW;
        result = relocatableField(ctx, v, 7, 0, bits);
    } else {
        result = notANumber(ctx, v);
    }
    words.w[0] |= uint16_t(bits & 0x7F);
    return result;
}

int parse_field(BackendContext& ctx, Words& words, int width, int shift, int index) {
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    uint32_t bits = 0;
    int result = 0;
    if (const RegisterEntry* r = registerOf(v)) {
        if (r->cls == AUXILIARY) bits = data_address(r);
        else result = ERR_INVALID_OPERAND;
    } else if (isNumber(v)) {
        if (fits(v, width)) bits = v.value.u;
        else result = ERR_OUT_OF_RANGE;
    } else if (isRelocatable(v)) {
        // The linker patches fields that start at bit 0 only.
        if (shift) result = reportNow(ctx, ERR_INVALID_OPERAND);
        else result = relocatableField(ctx, v, width, index, bits);
    } else {
        result = notANumber(ctx, v);
    }
    words.w[index] |= uint16_t((bits & mask(width)) << shift);
    return result;
}

int parse_count(BackendContext& ctx, int width, int& count) {
    count = 1;
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    if (v.cls == CLASS_UNDEFINED) return reportNow(ctx, ERR_INVALID_OPERAND);
    if (!isNumber(v)) return ERR_INVALID_OPERAND;
    int64_t n = v.type == TYPE_INT ? int64_t(v.value.i) : int64_t(v.value.u);
    if (n < 1 || n > (int64_t(1) << width)) return ERR_OUT_OF_RANGE;
    count = int(n);
    return 0;
}

int parse_shift(BackendContext& ctx, int width, bool sixteen, int& shift) {
    shift = 0;
    int32_t n = 0;
    if (int e = get_absolute_int(ctx.core, n)) return e;
    if (sixteen && n == 16) {
        shift = 16;
        return 0;
    }
    if (n < 0 || n >= (1 << width)) return ERR_OUT_OF_RANGE;
    shift = n;
    return 0;
}

int address_field(BackendContext& ctx, AsmExprValue& v, Words& words, int width, int index) {
    uint32_t bits = 0;
    int result = 0;
    if (isNumber(v)) {
        if (fits(v, width)) bits = v.value.u;
        else result = ERR_OUT_OF_RANGE;
    } else if (isRelocatable(v)) {
        result = relocatableField(ctx, v, width, index, bits);
    } else {
        result = notANumber(ctx, v);
    }
    words.w[index] |= uint16_t(bits & mask(width));
    return result;
}

int parse_address(BackendContext& ctx, Words& words, int width, int index) {
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, SPACE_PROGRAM)) return -1;
    return address_field(ctx, v, words, width, index);
}

int parse_page_address(BackendContext& ctx, Words& words) {
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, SPACE_PROGRAM)) return -1;
    uint32_t bits = 0;
    int result = 0;
    if (isNumber(v)) {
        if (fits(v, 16)) bits = v.value.u;
        else result = ERR_OUT_OF_RANGE;
    } else if (isRelocatable(v)) {
        // The target must lie in the page of the instruction.
        if (ctx.pass == 2) {
            if (operand_field_paged(ctx.core, v, 8, 0)) result = -1;
            else bits = v.value.u;
        }
    } else {
        result = notANumber(ctx, v);
    }
    words.w[0] |= uint16_t(bits & 0xFF);
    return result;
}

int parse_page(BackendContext& ctx, Words& words) {
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    uint32_t bits = 0;
    int result = 0;
    if (isNumber(v)) {
        if (fits(v, 9)) bits = v.value.u;
        else result = ERR_OUT_OF_RANGE;
    } else if (isRelocatable(v)) {
        // An address gives its page: the top nine bits of the 16 bits.
        if (ctx.pass == 2) {
            if (operand_field_paged(ctx.core, v, -9, 0)) result = -1;
            else bits = v.value.u;
        }
    } else {
        result = notANumber(ctx, v);
    }
    words.w[0] |= uint16_t(bits & 0x1FF);
    return result;
}

int parse_immediate(BackendContext& ctx, const Immediate& form, Words& words) {
    auto useShort = [&](uint32_t bits) {
        words.w[0] = uint16_t(form.short_opcode | (bits & mask(form.width)));
        words.n = 1;
    };
    auto useLong = [&](uint32_t bits) {
        words.w[0] = form.long_opcode;
        words.w[1] = uint16_t(bits);
        words.n = 2;
    };
    // Until the value is known, the form the value cannot change: the long
    // one where there is one.
    if (form.has_long) useLong(0);
    else useShort(0);
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    bool shiftFollows = form.shift && ctx.token.code == TOK_COMMA;
    const RegisterEntry* reg = registerOf(v);
    if (reg && reg->cls != AUXILIARY && reg->cls != MEMORY_MAPPED) return ERR_INVALID_OPERAND;
    if (reg || isNumber(v)) {
        uint32_t value = reg ? data_address(reg) : v.value.u;
        bool shortFits = value < (1u << form.width) && !(v.type == TYPE_INT && v.value.i < 0);
        // A shift needs the long form; so does a value defined later in the
        // source where there is one, so that both passes take the same form.
        if (form.has_short && shortFits && !shiftFollows && (!form.has_long || !v.forward)) {
            useShort(value);
            return 0;
        }
        if (!form.has_long) return ERR_OUT_OF_RANGE;
        if (!reg && v.type == TYPE_INT && (v.value.i < -32768 || v.value.i > 65535)) return ERR_OUT_OF_RANGE;
        if (!reg && v.type == TYPE_INT6 && v.value.u > 65535) return ERR_OUT_OF_RANGE;
        useLong(value);
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_FLOAT) {
        // A fixed-point constant: value times 32768 in the long form.
        if (!form.has_long) return ERR_OUT_OF_RANGE;
        double d = v.value.d;
        if (!(d >= -1.0 && d < 1.0)) {
            asm_report_error(ctx.core, ERR_FIXED_RANGE, d);
            return -1;
        }
        useLong(uint32_t(int64_t(d * 32768.0)));
        return 0;
    }
    if (isRelocatable(v)) {
        uint32_t bits = 0;
        int result = form.has_long ? relocatableField(ctx, v, 16, 1, bits) : relocatableField(ctx, v, form.width, 0, bits);
        if (form.has_long) useLong(bits);
        else useShort(bits);
        return result;
    }
    if (v.cls == CLASS_UNDEFINED) return reportNow(ctx, ERR_INVALID_OPERAND);
    return ERR_INVALID_OPERAND;
}

int parse_conditions(BackendContext& ctx, Words& words, bool operandFollows) {
    for (;;) {
        if (ctx.token.code != TOK_CONDITION) return ERR_INVALID_OPERAND;
        words.w[0] |= conditionBits(static_cast<const ConditionEntry*>(ctx.token.ptr)->code);
        next_token(ctx.core);
        if (ctx.token.code != TOK_COMMA) return operandFollows ? int(ERR_EXPECTED_COMMA) : 0;
        next_token(ctx.core);
        if (operandFollows && ctx.token.code != TOK_CONDITION) return 0;
    }
}

bool token_is_bmar(BackendContext& ctx) {
    const char* name = nullptr;
    if (ctx.token.code == TOK_REGISTER) name = static_cast<const RegisterEntry*>(ctx.token.ptr)->name;
    else if (ctx.token.code == TOK_SYMBOL) name = ctx.token.symbol()->name;
    else if (isName(ctx.token.code)) name = ctx.token.text();
    return name && tarnrt::equal_nocase(name, "BMAR");
}

int parse_next_auxiliary(BackendContext& ctx, Words& words) {
    if (ctx.token.code != TOK_COMMA) return 0;
    next_token(ctx.core);
    int n = 0;
    int result = parse_ar(ctx, n);
    words.w[0] |= uint16_t(n | 8);
    return result;
}

int parse_memory(BackendContext& ctx, const MnemonicEntry* e, uint16_t options, Words& words, unsigned parts,
                 Memory* out) {
    Memory local;
    Memory& m = out ? *out : local;
    m = Memory{};
    int first = 0;
    auto keep = [&](int error) {
        if (error && !first) first = error;
    };
    auto unread = [&](int error) {
        m.read = false;
        return error;
    };
    if (options & A_NOP_WORD) {
        words.w[1] = NOP_WORD;
        words.n = 2;
    }
    if (ctx.token.code == TOK_STAR) {
        if (!(options & A_INDIRECT)) return unread(ERR_ADDRESSING_MODE);
        m.indirect = true;
        if (int r = parse_indirect(ctx, m.mode)) return unread(r);
        words.w[0] |= uint16_t((m.mode | 8) << 4);
    } else if (options & (A_DIRECT | A_AUXILIARY)) {
        keep(parse_direct(ctx, words));
    } else if (options & A_INDIRECT) {
        return unread(ERR_ADDRESSING_MODE);
    } else {
        // RPTB: a program address in a second word.
        words.n = 2;
        keep(parse_address(ctx, words, 16, 1));
    }
    bool commaTaken = false;
    if ((parts & MEMORY_SHIFT) && (options & (A_SHIFT | A_BIT_NUMBER))) {
        if (ctx.token.code == TOK_COMMA) {
            next_token(ctx.core);
            const RegisterEntry* r = token_register(ctx);
            if (m.indirect && r && r->cls == AUXILIARY) {
                // An auxiliary register after an indirect operand: no count.
                commaTaken = true;
            } else {
                int width = e->form == FORM_MEMORY && (e->operands & A_SHIFT) ? field_width(e) : 4;
                bool sixteen = options & A_SHIFT_16;
                int shift = 0;
                int r16 = parse_shift(ctx, width, sixteen, shift);
                keep(r16);
                if (!r16 && shift == 16) keep(shiftOf16(e, words));
                else words.w[0] |= uint16_t(shift << 8);
            }
        } else if (options & A_BIT_NUMBER) {
            return first ? first : ERR_SYNTAX;
        }
    }
    if ((parts & MEMORY_NEXT_AUXILIARY) && m.indirect &&
        (options & (A_SHIFT | A_BIT_NUMBER | A_NEXT_AUXILIARY))) {
        if (commaTaken) {
            int n = 0;
            keep(parse_ar(ctx, n));
            words.w[0] |= uint16_t(n | 8);
        } else {
            keep(parse_next_auxiliary(ctx, words));
        }
    }
    return first;
}

}  // namespace tarnasm::z89c50

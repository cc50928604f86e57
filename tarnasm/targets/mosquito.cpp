// The MOSquito back-end: selection, the statement steps around the forms,
// and the operand readers: registers with banks, the indirect modes with
// their mode bits and prefix words, modifiers, immediates, addresses and
// relative targets.
#include "tarnasm/targets/mosquito.h"

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"
#include "tarnasm/targets/z89c00.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace dsp16;

namespace mosquito {

namespace {

// @FP's offset: -32 to 31 in six bits.
constexpr FieldRule kFrameOffset = signed_field_rule(6);
// @IOP's port: 0 to 7.
constexpr FieldRule kPort = {3, 0, 7, AS_UNSIGNED, AS_UNSIGNED, AS_UNSIGNED};

// The small expression of @FP off and @IOP n, in the instruction word.
int smallField(BackendContext& ctx, const FieldRule& rule, uint32_t& out) {
    // Cleared first, so a failed expression leaves a zero field to be combined into the mode bits.
    out = 0;
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    return read_field(ctx, v, rule, 0, out);
}

// What follows '@': a pointer register with bank and modifier, FP with an
// offset, IOP with a port, PAR0+ or PAR1+, A, or a data pointer with bank.
void readIndirect(BackendContext& ctx, Operand& op) {
    next_token(ctx.core);
    const RegisterEntry* reg = nullptr;
    RegisterRead read = read_register(ctx, reg);
    // The kind is set before the register is checked, so an operand in error still counts as
    // indirect. With no register, number() gives 0 and mode() and prefix() can still be called.
    op.kind = OPERAND_POINTER;
    if (read != REGISTER) {
        op.error = read == REGISTER_NOT_YET ? -1 : ERR_EXPECTED_POINTER;
        return;
    }
    op.reg = reg;
    switch (reg->cls) {
    case POINTER:
        op.error = read_bank(ctx, op.bank);
        // The modifier is read even after a bad bank, so that its tokens are consumed; keep_first
        // holds on to the bank's error.
        keep_first(op.error, mosquito_parse_modifier(ctx, 0, op.mod));
        return;
    case FRAME:
        op.kind = OPERAND_FRAME;
        op.error = smallField(ctx, kFrameOffset, op.field);
        return;
    case PORT:
        op.kind = OPERAND_PORT;
        op.error = smallField(ctx, kPort, op.field);
        return;
    case PARAMETER:
        op.kind = OPERAND_PARAMETER;
        // The plus is part of the operand and must be there. It leaves no trace in `mod`, because
        // mode() has a fixed value for this kind.
        if (ctx.token.code == TOK_PLUS) next_token(ctx.core);
        else op.error = ERR_SYNTAX;
        return;
    case DATA_POINTER:
        op.kind = OPERAND_AT_DATA;
        op.error = read_bank(ctx, op.bank);
        return;
    case GENERAL:
        // A is the only general register that can be used indirectly. Another one leaves the
        // switch and ends in the pointer error below.
        if (reg->code == R_A) {
            op.kind = OPERAND_AT_A;
            return;
        }
        break;
    default: break;
    }
    op.reg = nullptr;
    op.error = ERR_EXPECTED_POINTER;
}

void readDouble(BackendContext& ctx, Operand& op, ModifierStyle style) {
    // Set first, so that prefix() is nonzero even when the pointer is bad (0xCD00 without a
    // register) and the instruction keeps its prefix word.
    op.kind = OPERAND_DOUBLE;
    next_token(ctx.core);
    op.error = read_pointer(ctx, POINTER, op.reg, op.bank);
    // Without a pointer register there is nothing for a modifier to belong to, so none is read.
    if (!op.reg) return;
    // The Z89C00's modifier lands at bits 3-2; keep it unshifted here.
    uint32_t mod = 0;
    if (style == Z89C00_MODIFIER) {
        keep_first(op.error, z89c00_parse_modifier(ctx, 0, mod));
        op.mod = mod >> 2;
    } else {
        keep_first(op.error, mosquito_parse_modifier(ctx, 0, op.mod));
    }
}

}  // namespace

uint32_t Operand::mode() const {
    // A pointer puts its modifier above the three register and bank bits: low3 3 with "+LOOP" (2)
    // gives 0x13. The value 0x38 is modifier 7, which mosquito_parse_modifier never yields, so the
    // parameter and prefixed kinds can use it; the prefix word tells those apart. @FP with offset
    // -1 has field 0x3F and gives 0xFF, and @IOP with port 5 gives 0x45.
    switch (kind) {
    case OPERAND_POINTER: return low3() | mod << 3;
    case OPERAND_FRAME: return 0xC0 | field;
    case OPERAND_PORT: return 0x40 | field;
    case OPERAND_PARAMETER: return 0x38 | (number() == R_PAR1 ? 1 : 0);
    case OPERAND_AT_A:
    case OPERAND_AT_DATA:
    case OPERAND_DOUBLE: return 0x38;
    default: return 0;
    }
}

uint32_t Operand::prefix() const {
    // Zero stands for no prefix, which works because each real prefix has nonzero fixed bits. A
    // double indirection with low3 3 and modifier 4 gives 0xCD00 | 3 | 0x20 = 0xCD23.
    switch (kind) {
    case OPERAND_AT_A: return 0xCD80;
    case OPERAND_AT_DATA: return 0xCD48 | low3();
    case OPERAND_DOUBLE: return 0xCD00 | low3() | mod << 3;
    default: return 0;
    }
}

void add_prefix(const Operand& op, Encoding& e) {
    // Must run before e.second_offset() is asked for, as mosquito_parse_immediate does, because
    // the prefix moves the second word from 1 to 2.
    if (op.prefix()) e.set_prefix(op.prefix());
}

// The MOSquito's own parts: "@" its indirect operands (pointer, frame,
// port, parameter, @A, @D), "@@" a doubled pointer with the modifier style
// the form asks for; a data pointer or pointer register takes its bank.
Operand read_operand(BackendContext& ctx, ModifierStyle doubled) {
    return dsp16::read_operand_with<Operand>(
        ctx, {OPERAND_IMMEDIATE, OPERAND_REGISTER, OPERAND_ADDRESS},
        [&](Operand& op) {
            // Both readers take the operand to its end and record failures in op.error, so the
            // result is true in either case and "@" is never tried again as a register or an
            // address.
            if (ctx.token.code == TOK_AT) readIndirect(ctx, op);
            else readDouble(ctx, op, doubled);
            return true;
        },
        [&](Operand& op) {
            // The bank is required here: a data pointer or pointer register without ":" keeps its
            // kind and register but carries ERR_EXPECTED_COLON.
            if (op.reg->cls == DATA_POINTER || op.reg->cls == POINTER) op.error = read_bank(ctx, op.bank);
        });
}

}  // namespace mosquito

using namespace mosquito;

int mosquito_parse_modifier(BackendContext& ctx, int shift, uint32_t& word) {
    uint32_t mod = 0;
    if (ctx.token.code == TOK_PLUS) {
        // Symbol lookup is off for this token so that LOOP and R arrive as plain names, which
        // token_is_word can compare.
        next_token_no_lookup(ctx.core);
        mod = 4;
        if (token_is_word(ctx, "LOOP")) mod = 2;
        else if (token_is_word(ctx, "R")) mod = 6;
        // A plain "+" leaves the token after it alone, since that token belongs to what follows
        // the operand.
        if (mod != 4) next_token(ctx.core);
    } else if (ctx.token.code == TOK_MINUS) {
        next_token_no_lookup(ctx.core);
        mod = 5;
        if (token_is_word(ctx, "LOOP")) {
            mod = 3;
            next_token(ctx.core);
        }
    }
    // The bits are ORed in, so the caller's three bits at `shift` must still be zero. "+LOOP" at
    // shift 3 adds 0x10.
    word |= mod << shift;
    return 0;
}

int mosquito_parse_immediate(BackendContext& ctx, uint16_t options, int shift, Encoding& e) {
    const int n = options >> IMMEDIATE_WIDTH_SHIFT;
    const bool longAllowed = (options & IMMEDIATE_LONG) != 0;
    // These widths use the whole field as an unsigned number, so 8 bits hold 0 to 255. The other
    // widths stop at half of that: 6 bits hold 0 to 31.
    const bool byteWidth = n == 5 || n == 8 || n == 9;
    if (!n && !longAllowed) return ERR_ADDRESSING_MODE;
    // Width 0 is handled apart because n - 1 would be a negative shift count. The lower limit is 0
    // for each width, so a negative value needs the long form.
    const int32_t high = n == 0 ? 0 : byteWidth ? (1 << n) - 1 : n == 7 ? 63 : (1 << (n - 1)) - 1;
    Immediate imm;
    // The result is held back until the word is built, so an immediate in error still has the size
    // that `imm.is_long` gives it.
    int r = read_immediate(ctx, ImmediateRule{uint8_t(n), 0, high, longAllowed}, e.second_offset(), imm);
    if (imm.is_long) {
        e.word |= uint32_t(0x40) << shift;
        e.set_second(imm.bits);
    } else {
        e.word |= imm.bits;
        // The mark tells the short form from the others. At shift 8 it is 0x2000, against 0x4000
        // for the long form.
        if (!(byteWidth && !longAllowed)) e.word |= uint32_t(0x20) << shift;
    }
    return r;
}

// The expression is still unread when read_operand returns an address, so this has to be called
// before another token is consumed.
int mosquito_parse_relative(BackendContext& ctx, const Operand& op, uint32_t& out) {
    out = 0;
    if (op.error) return op.error;
    if (op.kind != OPERAND_ADDRESS) return ERR_INVALID_OPERAND;
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, 1)) return -1;
    const AsmSection* here = ctx.section;
    const uint32_t location = here ? here->location : 0;
    // The distance can be worked out here only if target and instruction share a base: an absolute
    // target in an absolute section, or a relocatable one in the current section. Other targets go
    // to operand_relative.
    const bool direct = absolute_integer(v) ? here && here->kind == SECTION_ABSOLUTE
                                            : v.cls == CLASS_RELOCATABLE && v.section == here;
    if (direct) {
        if (v.cls == CLASS_ABSOLUTE && !is_integer_type(v.type)) return ERR_INVALID_OPERAND;
        // The distance counts from behind the two words of the instruction. At location 0x100, a
        // jump to 0x100 itself gives -2, stored as 0xFFFE.
        int64_t d = int64_t(v.value.i) - int64_t(location + 2);
        // A section address is unsigned, so it is widened as such before the subtraction.
        if (v.cls == CLASS_RELOCATABLE) d = int64_t(v.value.u) - int64_t(location + 2);
        if (d < -32768 || d > 32767) return ERR_EA_OUT_OF_RANGE;
        out = uint32_t(d) & 0xFFFF;
        return 0;
    }
    if (v.cls == CLASS_UNDEFINED || (v.cls == CLASS_ABSOLUTE && !absolute_integer(v))) return ERR_INVALID_OPERAND;
    // Bad operands have been refused above in both passes; the relocation itself waits for pass 2,
    // and pass 1 leaves the word 0.
    if (ctx.pass != 2) return 0;
    if (operand_relative(ctx.core, v, 16, 1, 1)) return -1;
    out = v.value.u & 0xFFFF;
    return 0;
}

int mosquito_parse_address(BackendContext& ctx, const Operand& op, uint32_t spaceMask, int word, uint32_t& out) {
    out = 0;
    if (op.error) return op.error;
    if (op.kind != OPERAND_ADDRESS) return ERR_INVALID_OPERAND;
    AsmExprValue v;
    if (expr_evaluate_in_space(ctx.core, v, spaceMask)) return -1;
    // `word` is the index at which a relocation is placed, so it has to count a prefix word if the
    // instruction has one.
    return read_field(ctx, v, kAddress16LowBits, word, out);
}

int mosquito_parse_first_accumulator(BackendContext& ctx, const MnemonicEntry* entry, uint16_t& number) {
    number = 0;
    const RegisterEntry* reg = nullptr;
    switch (read_register(ctx, reg)) {
    case REGISTER: break;
    case REGISTER_NOT_YET: return -1;
    case NOT_REGISTER: return ERR_EXPECTED_A;
    }
    // A register of another class may have a bank behind it, which refuse_register steps over. A
    // general register has none, so one the row does not allow is refused without that step.
    if (reg->cls != GENERAL) return refuse_register(ctx, ERR_EXPECTED_A);
    if ((reg->code == R_A && (entry->operands & OPT_ACCUMULATOR_A)) ||
        (reg->code == R_AL && (entry->operands & OPT_ACCUMULATOR_AL))) {
        number = reg->code;
        return 0;
    }
    return ERR_INVALID_OPERAND;
}

// The bank is not encoded, since each operand position requires a fixed one. That frees the low
// register bit: number & 6 moves down one place, which needs a shift of at least 1.
int mosquito_parse_mult(const Operand& op, int shift, uint16_t bank, uint32_t& word) {
    if (op.error) return op.error;
    if (op.is(DATA_POINTER)) {
        // The data pointer mark is a 1 where a pointer has its modifier, a value
        // mosquito_parse_modifier never gives. At shift 4, a register with number & 6 equal to 4
        // gives 0x40 | 0x20 = 0x60.
        word |= uint32_t(1) << (shift + 2) | uint32_t(op.number() & 6) << (shift - 1);
    } else if (op.kind == OPERAND_POINTER) {
        word |= uint32_t(op.number() & 6) << (shift - 1) | op.mod << (shift + 2);
    } else {
        return op.kind == OPERAND_REGISTER ? ERR_EXPECTED_REGISTER : ERR_EXPECTED_POINTER;
    }
    // Checked last, so the word is complete even when the bank is wrong.
    if (op.bank == bank) return 0;
    return bank ? ERR_FIRST_BANK1 : ERR_SECOND_BANK0;
}

// The three bits above the register field tell the operands apart: 1 for a data pointer, 7 for a
// parameter, else the pointer's modifier. At shift 0, a data pointer with low3 5 gives 0x0D and
// PAR1 gives 0x39.
int mosquito_parse_move_operand(BackendContext& ctx, int shift, uint32_t& word, int& pointerBank) {
    pointerBank = -1;
    Operand op = read_operand(ctx);
    if (op.error) return op.error;
    switch (op.kind) {
    case OPERAND_REGISTER:
        if (!op.is(DATA_POINTER)) return ERR_INVALID_OPERAND;
        word |= uint32_t(1) << (shift + 3) | op.low3() << shift;
        return 0;
    case OPERAND_POINTER:
        word |= op.low3() << shift | op.mod << (shift + 3);
        pointerBank = op.bank;
        return 0;
    case OPERAND_PARAMETER:
        word |= uint32_t(7) << (shift + 3) | (op.number() == R_PAR1 ? uint32_t(1) << shift : 0);
        return 0;
    case OPERAND_FRAME:
    case OPERAND_PORT:
    case OPERAND_AT_A:
    case OPERAND_AT_DATA:
    case OPERAND_DOUBLE: return ERR_EXPECTED_POINTER;
    default: return ERR_SYNTAX;
    }
}

void mosquito_select(BackendContext& ctx, SelectMode mode) {
    // Done in every mode, so the run's copy exists even when nothing is installed.
    MnemonicEntry* rows = run_mnemonics(ctx, mnemonics(), kMnemonicCount);
    if (mode != SELECT_INSTALL) return;
    // The installed mnemonics are the run's copy, not the constant rows. Vectors and branch table
    // are the Z89C00's own.
    install(ctx, Tables{rows, kMnemonicCount, registers(), kRegisterCount, conditions(), kConditionCount,
                        z89c00::vectors(), z89c00::kVectorCount, "$VectorC", z89c00::branch_table(),
                        mosquito_encode});
    // install() does not touch this field, so it has to be cleared here.
    ctx.processor.suffix_fn = nullptr;
}

int mosquito_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    // The label is defined before the operands are read and before any word is emitted, so it
    // stands for the start of the instruction and its own operands can refer to it.
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    Encoding e;
    // The forms OR their fields into the opcode, so it has to be in place before run_form.
    e.word = entry->opcode;
    int result = run_form(ctx, entry, e);
    // Called whatever the result, because the words must be emitted even for an instruction in
    // error.
    finish(ctx, e, result);
    return result;
}

}  // namespace tarnasm

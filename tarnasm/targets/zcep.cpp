// The ZCEP back-end: selection, the operand fields and the nine encoding
// forms. Every instruction is one 32-bit word, emitted also when an
// operand is refused, so that later locations never move between passes.
#include "tarnasm/targets/zcep.h"

#include <algorithm>
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/targets/rows.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

namespace zcep {
namespace {

// The field widths of the operands.
constexpr int IMM5 = 5, IMM6 = 6, IMM10 = 10, IMM16 = 16, ADDR13 = 13, ADDR20 = 20;
// The highest bit number of a register-bit test.
constexpr int32_t kHighestBit = 36;

State& state(BackendContext& ctx) {
    if (!ctx.data()) ctx.data() = pool_new<State>(POOL_RUN);
    return *static_cast<State*>(ctx.data());
}

constexpr uint32_t high(uint32_t half) { return half << 16; }

// A value into a field of `width` bits at bit 0: a plain integer in the
// field's signed or unsigned range, types 6 and 8 in the unsigned range, a
// complement masked; relocatable values become a field the linker patches.
int field(BackendContext& ctx, int width, uint32_t& bits) {
    bits = 0;
    AsmExprValue v;
    if (asm_expr_evaluate(ctx.core, v)) return -1;
    const uint32_t mask = (1u << width) - 1;
    switch (v.cls) {
    case CLASS_ABSOLUTE:
        switch (v.type) {
        case TYPE_INT:
            if (v.value.i < -(int32_t(1) << (width - 1)) || v.value.i > int32_t(mask)) return ERR_OUT_OF_RANGE;
            break;
        case TYPE_INT6:
        case TYPE_SHORT:
            if (v.value.u > mask) return ERR_OUT_OF_RANGE;
            break;
        case TYPE_INT_NOT: break;
        default: return ERR_INVALID_OPERAND;
        }
        bits = v.value.u & mask;
        return 0;
    case CLASS_RELOCATABLE:
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED:
        if (ctx.pass != 2) return 0;
        if (operand_field(ctx.core, v, width, 0)) return -1;
        bits = v.value.u & mask;
        return 0;
    case CLASS_UNDEFINED:
        // A name defined later: known in pass 2.
        return ctx.pass == 2 ? int(ERR_INVALID_OPERAND) : 0;
    default: return ERR_INVALID_OPERAND;
    }
}

// Adds a field to the word.
int addField(BackendContext& ctx, int width, uint32_t& word, int shift = 0) {
    uint32_t bits = 0;
    int r = field(ctx, width, bits);
    word += bits << shift;
    return r;
}

// A register at the current token (a register or a symbol equated to one)
// of class `cls`, or of any class when `cls` is 0.
int readRegister(BackendContext& ctx, uint16_t cls, const RegisterEntry*& r) {
    r = nullptr;
    if (int e = parse_register_operand(ctx.core, r)) return e;
    return cls && r->cls != cls ? int(ERR_EXPECTED_REGISTER) : 0;
}

// Whether the current token names a register (the operand is one).
bool atRegister(BackendContext& ctx) {
    if (ctx.token.code == TOK_REGISTER) return true;
    if (ctx.token.code != TOK_SYMBOL) return false;
    const AsmSymbol* s = ctx.token.symbol();
    return s->type == TYPE_REGISTER && s->value.reg;
}

int encodePlain(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    next_token(ctx.core);
    word = high(e->opcode) + e->variant;
    return 0;
}

int encodeRegister(BackendContext& ctx, MnemonicEntry*, uint32_t& word) {
    next_token(ctx.core);
    const RegisterEntry* r = nullptr;
    if (int e = readRegister(ctx, WORD, r)) return e;
    word += r->code << 20;
    return 0;
}

// What a destination register's class puts into the word of an arithmetic
// or compare instruction (high halves, added to the opcode): with a second
// register (plus d<<4 + s), and with a constant (plus d<<4; the constant in
// the low half).
struct ClassRow {
    uint16_t cls;
    uint16_t with_register;
    uint16_t with_constant;
    int constant_width;
};
constexpr ClassRow kArithmeticRows[] = {
    {WORD, 0xC000, 0xC40F, IMM16},
    {HIGH, 0x8000, 0x800F, IMM16},
    {LOW, 0x4000, 0x400F, IMM16},
};
constexpr ClassRow kCompareRows[] = {
    {WORD, 0x0000, 0x000F, IMM5},
    {HIGH, 0x0200, 0x020F, IMM16},
    {LOW, 0x0400, 0x040F, IMM16},
};

const ClassRow& rowOf(const ClassRow (&rows)[3], uint16_t cls) {
    for (const ClassRow& r : rows) {
        if (r.cls == cls) return r;
    }
    return rows[0];
}

// Rd, Rs or Rd, constant, by the rows of the destination's class.
int registerAndOperand(BackendContext& ctx, const ClassRow& row, const RegisterEntry* d, bool constantAllowed,
                       uint32_t& word) {
    if (int e = expect_comma(ctx.core)) return e;
    if (atRegister(ctx)) {
        const RegisterEntry* s = nullptr;
        if (int e = readRegister(ctx, d->cls, s)) return e;
        word += high(row.with_register + (d->code << 4) + s->code);
        return 0;
    }
    if (!constantAllowed) return ERR_ADDRESSING_MODE;
    word += high(row.with_constant) + (d->code << 20);
    return addField(ctx, row.constant_width, word);
}

int encodeArithmetic(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    next_token(ctx.core);
    const RegisterEntry* d = nullptr;
    if (int r = readRegister(ctx, 0, d)) return r;
    if (d->cls != WORD && d->cls != HIGH && d->cls != LOW) return ERR_EXPECTED_REGISTER;
    bool constantAllowed = d->cls != WORD || (e->operands & OPS_WORD_IMMEDIATE);
    return registerAndOperand(ctx, rowOf(kArithmeticRows, d->cls), d, constantAllowed, word);
}

int encodeCompare(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    next_token(ctx.core);
    const RegisterEntry* d = nullptr;
    if (int r = readRegister(ctx, 0, d)) return r;
    bool bytes = d->cls == HIGH || d->cls == LOW;
    if (d->cls != WORD && !(bytes && (e->operands & OPS_BYTES))) return ERR_EXPECTED_REGISTER;
    bool constantAllowed = bytes || (e->variant & VARIANT_TAG_IMMEDIATE);
    return registerAndOperand(ctx, rowOf(kCompareRows, d->cls), d, constantAllowed, word);
}

int encodeBitRange(BackendContext& ctx, MnemonicEntry*, uint32_t& word) {
    next_token(ctx.core);
    const RegisterEntry *d = nullptr, *s = nullptr;
    if (int r = readRegister(ctx, WORD, d)) return r;
    if (int r = expect_comma(ctx.core)) return r;
    if (int r = readRegister(ctx, WORD, s)) return r;
    word += high((d->code << 4) + s->code);
    if (int r = expect_comma(ctx.core)) return r;
    return addField(ctx, IMM16, word);
}

// Memory addresses: "(Rb)" or "(Rb+imm10)" with a base register R0 to R7,
// or "(addr20)". The current token is the "(".
constexpr uint32_t BASE_REGISTER = 0x1000000;
constexpr uint16_t kHighestBase = 7;

int addressPart(BackendContext& ctx, uint32_t& part) {
    part = 0;
    next_token(ctx.core);
    if (atRegister(ctx)) {
        const RegisterEntry* b = nullptr;
        if (int e = readRegister(ctx, WORD, b)) return e;
        if (b->code > kHighestBase) return ERR_INVALID_OPERAND;
        part = BASE_REGISTER + (b->code << 16);
        if (ctx.token.code == TOK_PLUS) {
            next_token(ctx.core);
            if (int e = addField(ctx, IMM10, part)) return e;
        }
    } else if (int e = addField(ctx, ADDR20, part)) {
        return e;
    }
    return expect_rparen(ctx.core);
}

// The size bits of a load's destination: from memory, and from a register
// or constant (LD); a word register's constant load has one more bit.
struct LoadRow {
    uint16_t cls;
    uint32_t from_memory;
    uint32_t from_register;
    uint32_t word_constant;
};
constexpr LoadRow kLoadRows[] = {
    {WORD, 0xC0000000, 0xD0000000, 0x4000000},
    {HIGH, 0x80000000, 0x90000000, 0},
    {LOW, 0x40000000, 0x50000000, 0},
};
constexpr uint32_t LOAD_CLEARS_FROM_MEMORY = 0x08000000;     // bit 27 of the opcode
constexpr uint32_t LOAD_CLEARS_FROM_REGISTER = 0x0F000000;   // bits 27-24
constexpr uint32_t CONSTANT_SOURCE = 0xF0000;                // the source field of a constant

int load(BackendContext& ctx, MnemonicEntry* e, const RegisterEntry* d, uint32_t& word) {
    const LoadRow* row = nullptr;
    for (const LoadRow& r : kLoadRows) {
        if (r.cls == d->cls) row = &r;
    }
    if (!row) return ERR_EXPECTED_REGISTER;
    if (int r = expect_comma(ctx.core)) return r;
    if (ctx.token.code == TOK_LPAREN) {
        word = (word & ~LOAD_CLEARS_FROM_MEMORY) | row->from_memory | (d->code << 20);
        uint32_t part = 0;
        int r = addressPart(ctx, part);
        word += part;
        return r;
    }
    if (!(e->operands & OPS_REGISTER_LOADS)) return ERR_EXPECTED_LPAREN;
    word = (word & ~LOAD_CLEARS_FROM_REGISTER) | row->from_register | (d->code << 20);
    if (atRegister(ctx)) {
        const RegisterEntry* s = nullptr;
        if (int r = readRegister(ctx, d->cls, s)) return r;
        word += s->code << 16;
        return 0;
    }
    word += CONSTANT_SOURCE + row->word_constant;
    return addField(ctx, IMM16, word);
}

int encodeLoadStore(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    next_token(ctx.core);
    if (ctx.token.code != TOK_LPAREN) {
        const RegisterEntry* d = nullptr;
        if (int r = readRegister(ctx, 0, d)) return r == ERR_EXPECTED_REGISTER ? int(ERR_EXPECTED_LPAREN) : r;
        // Without load forms the rest is left unread (and reported as extra).
        if (!(e->variant & VARIANT_LOADS)) return 0;
        return load(ctx, e, d, word);
    }
    uint32_t part = 0;
    if (int r = addressPart(ctx, part)) return r;
    word += part;
    if (int r = expect_comma(ctx.core)) return r;
    const RegisterEntry* s = nullptr;
    if (int r = readRegister(ctx, WORD, s)) return r;
    word += s->code << 20;
    return 0;
}

// DMA: memory to a register, or a register to memory.
constexpr uint32_t DMA_TO_MEMORY = 0x100;       // with the register, in bits 31-20
constexpr uint32_t DMA_TO_REGISTER = 0xC0000000;

int encodeTransfer(BackendContext& ctx, MnemonicEntry*, uint32_t& word) {
    next_token(ctx.core);
    uint32_t part = 0;
    if (ctx.token.code == TOK_LPAREN) {
        if (int r = addressPart(ctx, part)) return r;
        word += part;
        if (int r = expect_comma(ctx.core)) return r;
        const RegisterEntry* s = nullptr;
        if (int r = readRegister(ctx, WORD, s)) return r;
        word += (DMA_TO_MEMORY + s->code) << 20;
        return 0;
    }
    const RegisterEntry* d = nullptr;
    if (int r = readRegister(ctx, WORD, d)) return r == ERR_EXPECTED_REGISTER ? int(ERR_EXPECTED_LPAREN) : r;
    word += DMA_TO_REGISTER + (d->code << 20);
    if (int r = expect_comma(ctx.core)) return r;
    if (ctx.token.code != TOK_LPAREN) return ERR_EXPECTED_LPAREN;
    int r = addressPart(ctx, part);
    word += part;
    return r;
}


// Jumps, calls and returns: on a condition, on a bit of a register being
// clear (RST) or set (SET), or always; then the target where the row has one.
constexpr uint32_t TEST_MARK = 0x800;  // with the condition, in bits 24-13
constexpr uint16_t kBitBase = 16;      // a register-bit test: register + 16 beside the condition's mark

int encodeJump(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    next_token(ctx.core);
    const bool test = e->operands & OPS_TEST, target = e->operands & OPS_TARGET;
    bool tested = false;
    if (ctx.token.code == TOK_CONDITION) {
        if (!test) return ERR_ADDRESSING_MODE;
        word += (TEST_MARK + static_cast<const ConditionEntry*>(ctx.token.ptr)->code) << 13;
        next_token(ctx.core);
        tested = true;
    } else if (atRegister(ctx)) {
        if (!test) return ERR_ADDRESSING_MODE;
        const RegisterEntry* r = nullptr;
        if (int err = readRegister(ctx, WORD, r)) return err;
        if (ctx.token.code == TOK_COMMA) next_token(ctx.core);
        static const char* const kSense[] = {"RST", "SET"};
        int32_t sense = 0;
        if (int err = parse_keyword(ctx.core, kSense, 2, sense)) return err;
        if (int err = expect_comma(ctx.core)) return err;
        int32_t bit = 0;
        if (int err = get_absolute_int(ctx.core, bit)) return err;
        if (bit < 0 || bit > kHighestBit) return ERR_OUT_OF_RANGE;
        word += ((((r->code + kBitBase) << 1) + uint32_t(sense)) << 6 | uint32_t(bit)) << 13;
        tested = true;
    } else if (!target) {
        // RET, TEND and TENDE take no address.
        return ctx.token.code == TOK_EOL ? 0 : int(ERR_ADDRESSING_MODE);
    }
    if (!target) return 0;
    if (tested) {
        if (int err = expect_comma(ctx.core)) return err;
    }
    return addField(ctx, ADDR13, word);
}

// Form 9: the opcode selects.
int shiftOrRotate(BackendContext& ctx, MnemonicEntry*, uint32_t& word) {
    const RegisterEntry* d = nullptr;
    if (int r = readRegister(ctx, WORD, d)) return r;
    word += d->code << 20;
    if (int r = expect_comma(ctx.core)) return r;
    if (atRegister(ctx)) {
        const RegisterEntry* s = nullptr;
        if (int r = readRegister(ctx, WORD, s)) return r;
        word += s->code << 16;
        return 0;
    }
    word += CONSTANT_SOURCE;
    return addField(ctx, IMM5, word);
}

int breakpoint(BackendContext& ctx, MnemonicEntry*, uint32_t& word) {
    static const char* const kAll[] = {"ALL", ""};
    int32_t which = 1;
    if (int r = parse_keyword(ctx.core, kAll, 2, which)) return r;
    if (which == 0) word += 1;
    return 0;
}

int interruptMask(BackendContext& ctx, MnemonicEntry*, uint32_t& word) { return addField(ctx, IMM6, word); }

int opcodeAlone(BackendContext&, MnemonicEntry*, uint32_t&) { return 0; }

struct SpecialRow {
    uint16_t opcode;
    int (*encode)(BackendContext&, MnemonicEntry*, uint32_t&);
};
constexpr SpecialRow kSpecialRows[] = {
    {0xF000, shiftOrRotate},  // ROTL
    {0xF100, shiftOrRotate},  // SHL
    {0xF200, shiftOrRotate},  // SHR
    {0x2F00, breakpoint},     // BREAK
    {0x3400, interruptMask},  // EN
    {0x3500, interruptMask},  // DIS
    {0x3700, opcodeAlone},    // REENABLE
};

int encodeSpecial(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    next_token(ctx.core);
    if (const SpecialRow* r = row_for_opcode(kSpecialRows, e->opcode)) return r->encode(ctx, e, word);
    asm_internal_error(ctx.core, "tarnasmzcep", __LINE__);
}

// The encoder of each form, in the order of `Form`.
struct FormRow {
    Form form;
    int (*encode)(BackendContext&, MnemonicEntry*, uint32_t&);
};
constexpr FormRow kForms[] = {
    {FORM_PLAIN, encodePlain},         {FORM_REGISTER, encodeRegister},     {FORM_ARITHMETIC, encodeArithmetic},
    {FORM_COMPARE, encodeCompare},     {FORM_BIT_RANGE, encodeBitRange},    {FORM_LOAD_STORE, encodeLoadStore},
    {FORM_TRANSFER, encodeTransfer},   {FORM_JUMP, encodeJump},             {FORM_SPECIAL, encodeSpecial},
};
static_assert(std::size(kForms) == FORM_COUNT - FORM_PLAIN);
static_assert(rows_in_form_order(kForms, FORM_PLAIN), "kForms must list the forms in the order of Form");

}  // namespace

int run_form(BackendContext& ctx, MnemonicEntry* e, uint32_t& word) {
    if (e->form < FORM_PLAIN || e->form >= FORM_COUNT) asm_internal_error(ctx.core, "tarnasmzcep", __LINE__);
    word = high(e->opcode);
    return kForms[e->form - FORM_PLAIN].encode(ctx, e, word);
}

}  // namespace zcep

using namespace zcep;

void zcep_select(BackendContext& ctx, SelectMode mode) {
    State& s = state(ctx);
    if (mode != SELECT_INSTALL) return;
    if (!s.copied) {
        std::copy_n(mnemonics(), kMnemonicCount, s.mnemonics);
        s.copied = true;
    }
    ProcessorDesc& p = ctx.processor;
    p.keywords = nullptr;
    p.keyword_count = 0;
    p.conditions = conditions();
    p.condition_count = int32_t(kConditionCount);
    p.registers = registers();
    p.register_count = int32_t(kRegisterCount);
    p.mnemonics = s.mnemonics;
    p.mnemonic_count = int32_t(kMnemonicCount);
    p.vectors = nullptr;
    p.vector_count = 0;
    p.vector_section = nullptr;
    p.branch_table = branch_table();
    p.encode_fn = zcep_encode;
    p.suffix_fn = nullptr;
    // Alignment fills code with the NOP instruction word.
    p.fill_unit = NOP_WORD;
}

int zcep_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    uint32_t word = 0;
    int result = run_form(ctx, entry, word);
    emit_long(ctx.core, word);
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
    return result;
}

}  // namespace tarnasm

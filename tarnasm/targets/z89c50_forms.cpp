// The encoding forms of the Z89C25 and Z89C50, one encoder per form. Each
// derives the number of words from what is written, never from a value, and
// reads on past a refused value so that both passes emit the same words; the
// first error is the instruction's.
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z89c50.h"
#include "tarnasm/targets/rows.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z89c50 {
namespace {

// The first error of an instruction; later ones are not reported.
struct FirstError {
    int error = 0;
    void operator()(int e) {
        if (e && !error) error = e;
    }
    // Ends the form on a failure that leaves the operands unread.
    int stop(int e) const { return error ? error : e; }
};

void takeHash(BackendContext& ctx) {
    if (ctx.token.code == TOK_HASH) next_token(ctx.core);
}

// A constant field with the row's width and shift (an optional "#" first);
// a width of 16 puts the value in a second word.
void constantField(BackendContext& ctx, const MnemonicEntry* e, Words& words, FirstError& keep) {
    takeHash(ctx);
    int width = field_width(e);
    if (width == 16) {
        words.n = 2;
        keep(parse_field(ctx, words, 16, 0, 1));
    } else {
        keep(parse_field(ctx, words, width, field_shift(e), 0));
    }
}

// A shift count in bits 11-8 after a comma; a shift of 16 turns the opcode
// into the one given (0: none, a shift of 16 is out of range).
void shiftAfterComma(BackendContext& ctx, Words& words, uint16_t sixteen, FirstError& keep) {
    if (ctx.token.code != TOK_COMMA) return;
    next_token(ctx.core);
    int shift = 0;
    int r = parse_shift(ctx, 4, sixteen != 0, shift);
    keep(r);
    if (r) return;
    if (shift == 16) words.w[0] = sixteen;
    else words.w[0] |= uint16_t(shift << 8);
}

int encodePlain(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    if (e->operands & A_NOP_WORD) {
        words.w[1] = NOP_WORD;
        words.n = 2;
    }
    return 0;
}

// BRBNZ, BRBZ: a memory operand, a bit number and a program address.
int branchOnBit(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    FirstError keep;
    words.n = 2;
    Memory m;
    keep(parse_memory(ctx, e, A_DIRECT | A_INDIRECT, words, MEMORY_ONLY, &m));
    if (!m.read) return keep.error;
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    int bit = 0;
    keep(parse_shift(ctx, 4, false, bit));
    words.w[0] |= uint16_t(bit << 8);
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    keep(parse_address(ctx, words, 16, 1));
    if (m.indirect) keep(parse_next_auxiliary(ctx, words));
    return keep.error;
}

// BCND written with its conditions first, "BCND EQ, target": the order in
// which structured assembly writes a conditional branch. The same words as
// "BCND target, EQ".
int conditionsFirst(BackendContext& ctx, Words& words) {
    words.n = 2;
    if (int r = parse_conditions(ctx, words, true)) return r;
    return parse_address(ctx, words, 16, 1);
}

int encodeBranch(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    const uint16_t options = e->operands;
    if (options & A_BIT_NUMBER) return branchOnBit(ctx, e, words);
    if (options & A_PAGE_ADDRESS) return parse_page_address(ctx, words);
    FirstError keep;
    if ((options & A_CONDITIONS) && ctx.token.code == TOK_CONDITION) return conditionsFirst(ctx, words);
    int width = field_width(e);
    if (width == 16) {
        words.n = 2;
        keep(parse_address(ctx, words, 16, 1));
    } else {
        keep(parse_address(ctx, words, width, 0));
    }
    if (ctx.token.code != TOK_COMMA) {
        if (options & A_INDIRECT) return keep.stop(ERR_SYNTAX);
        if ((e->opcode & 0x80) && !(options & A_CONDITIONS)) words.w[0] |= uint16_t(third_word(e) << 4);
        return keep.error;
    }
    next_token(ctx.core);
    if (ctx.token.code == TOK_STAR) {
        if (options & A_CONDITIONS) return keep.stop(ERR_SYNTAX);
        int mode = 0;
        if (int r = parse_indirect(ctx, mode)) return keep.stop(r);
        words.w[0] |= uint16_t((mode | 8) << 4);
        keep(parse_next_auxiliary(ctx, words));
    } else if (options & A_DIRECT) {
        keep(parse_direct(ctx, words));
    } else if (options & A_CONDITIONS) {
        keep(parse_conditions(ctx, words));
    } else {
        int n = 0;
        keep(parse_ar(ctx, n));
        words.w[0] |= uint16_t(n | 0x88 | third_word(e) << 4);
    }
    return keep.error;
}

// The leading word of a conditional branch: a MAR that sets the auxiliary
// registers before the branch.
constexpr uint16_t MAR = 0x7800;

int encodeConditionalBranch(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    AsmExprValue target;
    bool haveTarget = expr_evaluate_in_space(ctx.core, target, 1) == 0;
    if (!haveTarget) keep(-1);
    int lead = 0;
    Words leading;
    if (ctx.token.code == TOK_COMMA) {
        lead = 1;
        next_token(ctx.core);
        if (ctx.token.code == TOK_STAR) {
            int mode = 0;
            int r = parse_indirect(ctx, mode);
            keep(r);
            leading.w[0] = uint16_t(MAR | (mode | 8) << 4);
            if (!r) keep(parse_next_auxiliary(ctx, leading));
        } else if (e->operands & A_DIRECT) {
            leading.w[0] = MAR | 0x80;
            keep(parse_direct(ctx, leading));
        } else {
            int n = 0;
            keep(parse_ar(ctx, n));
            leading.w[0] = uint16_t(MAR | 0x88 | n);
        }
    } else if (e->operands & A_INDIRECT) {
        keep(ERR_SYNTAX);
    }
    words.n = 2 + lead;
    words.w[0] = leading.w[0];
    words.w[lead] = e->opcode;
    // The address is the last word, after the leading one when there is one.
    if (haveTarget) keep(address_field(ctx, target, words, 16, lead + 1));
    return keep.error;
}

int encodeConstant(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    words.w[0] = e->opcode;
    constantField(ctx, e, words, keep);
    if (e->operands & A_SHIFT) {
        uint16_t sixteen = (e->operands & A_SHIFT_16) ? sixteen_for_long(e->opcode) : 0;
        shiftAfterComma(ctx, words, sixteen, keep);
    }
    return keep.error;
}

int encodeMemory(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    return parse_memory(ctx, e, e->operands, words, MEMORY_ALL);
}

int encodeNormalize(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    // Without an operand: *+.
    if (ctx.token.code == TOK_EOL) {
        words.w[0] |= (2 | 8) << 4;
        return 0;
    }
    if (ctx.token.code != TOK_STAR) return ERR_ADDRESSING_MODE;
    // Its indirect operand takes the next auxiliary register after a comma,
    // as every memory operand does.
    return parse_memory(ctx, e, e->operands | A_NEXT_AUXILIARY, words, MEMORY_ALL);
}

// LAR, SAR: an auxiliary register, then an immediate (LAR) or a memory
// operand.
int auxiliaryPair(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    FirstError keep;
    int n = 0;
    keep(parse_ar(ctx, n));
    words.w[0] |= uint16_t(n << 9);
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    if (ctx.token.code != TOK_HASH) {
        keep(parse_memory(ctx, e, e->operands, words, MEMORY_ALL));
        return keep.error;
    }
    if (!(e->operands & A_IMMEDIATE)) return keep.stop(ERR_ADDRESSING_MODE);
    next_token(ctx.core);
    Immediate form{uint16_t(0xD100 | n << 9), uint16_t(0xC030 | n << 9), true, true, 8, false};
    keep(parse_immediate(ctx, form, words));
    return keep.error;
}

// LST, SST: "#" and a status register number, then the memory operand;
// number 1 is the opcode of LST1 or SST1.
struct StatusPair {
    uint16_t opcode;
    uint16_t second;
};
constexpr StatusPair kStatusPairs[] = {{0x8100, 0x8F00}, {0x9600, 0xBC00}};

int statusPair(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    FirstError keep;
    if (int r = expect_immediate(ctx.core)) return r;
    Words number;
    keep(parse_field(ctx, number, field_width(e), 0, 0));
    const StatusPair* pair = row_for_opcode(kStatusPairs, e->opcode);
    if ((number.w[0] & 1) && pair) words.w[0] = pair->second;
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    keep(parse_memory(ctx, e, e->operands, words, MEMORY_ALL));
    return keep.error;
}

// A 16-bit constant in a second word (the opcode given).
int longConstant(BackendContext& ctx, uint16_t opcode, Words& words) {
    Immediate form{0, opcode, false, true, 16, false};
    return parse_immediate(ctx, form, words);
}

// APL, CPL, OPL, XPL, SPLK: a long constant then a memory operand; the
// constant forms of APL, CPL, OPL and XPL are the opcode + 100.
int longConstantPair(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    bool always = e->operands & A_ALWAYS_IMMEDIATE;
    if (ctx.token.code != TOK_HASH && !always) return parse_memory(ctx, e, e->operands, words, MEMORY_ALL);
    FirstError keep;
    takeHash(ctx);
    words.n = 2;
    keep(longConstant(ctx, uint16_t(always ? e->opcode : e->opcode + 0x100), words));
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    keep(parse_memory(ctx, e, e->operands, words, MEMORY_ALL));
    return keep.error;
}

// LMMR, SMMR: a memory operand, then a 16-bit address in a second word.
int memoryMappedPair(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    FirstError keep;
    words.n = 2;
    Memory m;
    keep(parse_memory(ctx, e, A_DIRECT | A_INDIRECT, words, MEMORY_ONLY, &m));
    if (!m.read) return keep.error;
    if (int c = expect_comma(ctx.core)) return keep.stop(c);
    takeHash(ctx);
    keep(longConstant(ctx, words.w[0], words));
    if (m.indirect) keep(parse_next_auxiliary(ctx, words));
    return keep.error;
}

int encodePair(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    if (e->operands & A_AUXILIARY) return auxiliaryPair(ctx, e, words);
    if (e->operands & A_STATUS) return statusPair(ctx, e, words);
    if (e->operands & A_LONG_IMMEDIATE) return longConstantPair(ctx, e, words);
    if (e->variant & B_ADDRESS_WORD) return memoryMappedPair(ctx, e, words);
    return parse_memory(ctx, e, e->operands, words, MEMORY_ALL);
}

// LRLK (and LARK, LRLK on the Z89C25): an auxiliary register at the shift
// that the A-options hold, then a constant as in form 4.
int encodeAuxiliaryConstant(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    int n = 0;
    keep(parse_ar(ctx, n));
    words.w[0] = uint16_t(e->opcode | n << e->operands);
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    constantField(ctx, e, words, keep);
    return keep.error;
}

int encodeAccumulator(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    if (ctx.token.code != TOK_HASH) return parse_memory(ctx, e, e->operands, words, MEMORY_ALL);
    if (!(e->operands & A_IMMEDIATE)) return ERR_ADDRESSING_MODE;
    next_token(ctx.core);
    const ImmediateRow* row = immediate_row(e->name);
    if (!row) asm_internal_error(ctx.core, "tarnasm89c50", __LINE__);
    if (row->page) {
        words.w[0] = row->short_z89c50;
        return parse_page(ctx, words);
    }
    bool z89c25 = is_z89c25(ctx);
    uint16_t shortOpcode = z89c25 ? row->short_z89c25 : row->short_z89c50;
    uint16_t longOpcode = z89c25 ? row->long_z89c25 : row->long_z89c50;
    Immediate form{shortOpcode, longOpcode, shortOpcode != 0, longOpcode != 0, field_width(e), row->shift};
    FirstError keep;
    keep(parse_immediate(ctx, form, words));
    // A shift goes with the long form, which the comma has chosen.
    if (row->shift && words.n == 2) shiftAfterComma(ctx, words, row->sixteen, keep);
    return keep.error;
}

// TBLR: "*+" or a direct address, then a NOP word.
int tableRead(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    Memory m;
    int r = parse_memory(ctx, e, e->operands, words, MEMORY_ALL, &m);
    if (!r && m.indirect && m.mode != 2) return ERR_ADDRESSING_MODE;
    return r;
}

// SPM of the Z89C25: a product shift mode of 0 or 3.
int productShiftMode(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    takeHash(ctx);
    Words mode;
    int r = parse_field(ctx, mode, field_width(e), 0, 0);
    if (r) return r;
    if (mode.w[0] != 0 && mode.w[0] != 3) return ERR_OUT_OF_RANGE;
    words.w[0] |= mode.w[0];
    return 0;
}

int encodeTableRead(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    words.w[0] = e->opcode;
    return e->operands & A_NOP_WORD ? tableRead(ctx, e, words) : productShiftMode(ctx, e, words);
}

// ---- form 11: the opcode selects ---------------------------------------

// ADDK, LACK, SUBK: an 8-bit constant, or a long one in the form of ADLK,
// LALK, SBLK.
struct ShortLong {
    uint16_t opcode;
    uint16_t long_opcode;
};
constexpr ShortLong kShortLongRows[] = {{0xD000, 0xC005}, {0xD200, 0xC007}, {0xDC00, 0xC006}};

int shortOrLongConstant(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    takeHash(ctx);
    const ShortLong* row = row_for_opcode(kShortLongRows, e->opcode);
    uint16_t longOpcode = row ? row->long_opcode : 0;
    Immediate form{e->opcode, longOpcode, true, longOpcode != 0, 8, false};
    return parse_immediate(ctx, form, words);
}

int loadAuxiliaryConstant(BackendContext& ctx, MnemonicEntry*, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    int n = 0;
    keep(parse_ar(ctx, n));
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    takeHash(ctx);
    Immediate form{uint16_t(0xD100 | n << 9), uint16_t(0xC030 | n << 9), true, true, 8, false};
    keep(parse_immediate(ctx, form, words));
    return keep.error;
}

int loadPage(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    takeHash(ctx);
    words.w[0] = e->opcode;
    return parse_page(ctx, words);
}

// BSAR: a shift of 1 to 16 (16 has an opcode of its own).
int barrelShift(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    takeHash(ctx);
    int count = 1;
    int r = parse_count(ctx, field_width(e), count);
    words.w[0] = count == 16 ? 0xD62A : uint16_t(e->opcode | count << field_shift(e));
    return r;
}

// XC: one or two words executed on the conditions that follow.
int executeConditionally(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    int count = 1;
    keep(parse_count(ctx, 1, count));
    words.w[0] = uint16_t(e->opcode | (count - 1) << 10);
    if (ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        keep(parse_conditions(ctx, words));
    }
    return keep.error;
}

// CLRC, SETC: a status bit by name.
constexpr uint16_t SETC = 0xC000;

int statusBit(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    // The name is read as written, not as a register or symbol.
    next_token_no_lookup(ctx.core);
    words.w[0] = e->opcode;
    const char* name = nullptr;
    if (ctx.token.code == TOK_CONDITION) name = static_cast<const ConditionEntry*>(ctx.token.ptr)->name;
    else if (ctx.token.code == TOK_IDENT || ctx.token.code == TOK_LOCAL_IDENT) name = ctx.token.text();
    const StatusRow* row = name ? status_find(name) : nullptr;
    if (!row) return ERR_INVALID_OPERAND;
    words.w[0] = e->opcode == SETC ? row->set : row->clear;
    next_token(ctx.core);
    return 0;
}

// BLPD: a program address ("#") or BMAR as the source.
constexpr uint16_t BLPD_FROM_BMAR = 0x0400;

int blockFromProgram(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    words.w[0] = e->opcode;
    if (ctx.token.code == TOK_HASH) {
        next_token(ctx.core);
        words.n = 2;
        keep(parse_address(ctx, words, 16, 1));
    } else if (token_is_bmar(ctx)) {
        next_token(ctx.core);
        words.w[0] |= BLPD_FROM_BMAR;
    } else {
        return ERR_INVALID_OPERAND;
    }
    if (int r = expect_comma(ctx.core)) return keep.stop(r);
    keep(parse_memory(ctx, e, e->operands, words, MEMORY_ALL));
    return keep.error;
}

// BLDD, BLKD: a data block move between an address ("#"), BMAR and a
// memory operand; the opcode tells which is the source.
constexpr uint16_t BLOCK_TO_ADDRESS = 0x0100;  // memory operand to "#" address
constexpr uint16_t BLOCK_FROM_BMAR = 0x0200;   // BMAR to memory operand
constexpr uint16_t BLOCK_TO_BMAR = 0x0300;     // memory operand to BMAR

int blockMove(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    next_token(ctx.core);
    FirstError keep;
    words.w[0] = e->opcode;
    auto address = [&](int index) {
        AsmExprValue v;
        if (asm_expr_evaluate(ctx.core, v)) keep(-1);
        else keep(address_field(ctx, v, words, 16, index));
    };
    // BLKD always takes the address first, with or without "#".
    if (ctx.token.code == TOK_HASH || (e->operands & A_LONG_IMMEDIATE)) {
        takeHash(ctx);
        words.n = 2;
        address(1);
        if (int r = expect_comma(ctx.core)) return keep.stop(r);
        keep(parse_memory(ctx, e, e->operands, words, MEMORY_ALL));
        return keep.error;
    }
    if (token_is_bmar(ctx)) {
        next_token(ctx.core);
        words.w[0] |= BLOCK_FROM_BMAR;
        if (int r = expect_comma(ctx.core)) return keep.stop(r);
        keep(parse_memory(ctx, e, e->operands, words, MEMORY_ALL));
        return keep.error;
    }
    Memory m;
    keep(parse_memory(ctx, e, e->operands, words, MEMORY_ONLY, &m));
    if (!m.read) return keep.error;
    if (int c = expect_comma(ctx.core)) return keep.stop(c);
    if (token_is_bmar(ctx)) {
        next_token(ctx.core);
        words.w[0] |= BLOCK_TO_BMAR;
    } else {
        if (int h = expect_immediate(ctx.core)) return keep.stop(h);
        words.n = 2;
        words.w[0] |= BLOCK_TO_ADDRESS;
        address(1);
    }
    if (m.indirect) keep(parse_next_auxiliary(ctx, words));
    return keep.error;
}

struct SpecialRow {
    uint16_t opcode;
    int (*encode)(BackendContext&, MnemonicEntry*, Words&);
};
constexpr SpecialRow kSpecialRows[] = {
    {0xD000, shortOrLongConstant},    // ADDK
    {0xD200, shortOrLongConstant},    // LACK
    {0xDC00, shortOrLongConstant},    // SUBK
    {0xD100, loadAuxiliaryConstant},  // LARK
    {0xE000, loadPage},               // LDPK
    {0xC040, barrelShift},            // BSAR
    {0xE800, executeConditionally},   // XC
    {0xB000, statusBit},              // CLRC
    {0xC000, statusBit},              // SETC
    {0x0B00, blockFromProgram},       // BLPD
    {0xB400, blockMove},              // BLDD, BLKD
};

int encodeSpecial(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    if (const SpecialRow* r = row_for_opcode(kSpecialRows, e->opcode)) return r->encode(ctx, e, words);
    return encodePlain(ctx, e, words);
}

// The encoder of each form, in the order of `Form`.
struct FormRow {
    Form form;
    int (*encode)(BackendContext&, MnemonicEntry*, Words&);
};
constexpr FormRow kForms[] = {
    {FORM_PLAIN, encodePlain},
    {FORM_BRANCH, encodeBranch},
    {FORM_CONDITIONAL_BRANCH, encodeConditionalBranch},
    {FORM_CONSTANT, encodeConstant},
    {FORM_MEMORY, encodeMemory},
    {FORM_NORMALIZE, encodeNormalize},
    {FORM_PAIR, encodePair},
    {FORM_AUXILIARY_CONSTANT, encodeAuxiliaryConstant},
    {FORM_ACCUMULATOR, encodeAccumulator},
    {FORM_TABLE_READ, encodeTableRead},
    {FORM_SPECIAL, encodeSpecial},
};
static_assert(std::size(kForms) == FORM_COUNT - FORM_PLAIN);
static_assert(rows_in_form_order(kForms, FORM_PLAIN), "kForms must list the forms in the order of Form");

}  // namespace

int run_form(BackendContext& ctx, MnemonicEntry* e, Words& words) {
    if (e->form < FORM_PLAIN || e->form >= FORM_COUNT) asm_internal_error(ctx.core, "tarnasm89c50", __LINE__);
    return kForms[e->form - FORM_PLAIN].encode(ctx, e, words);
}

}  // namespace tarnasm::z89c50

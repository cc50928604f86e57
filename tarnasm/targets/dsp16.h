// What the back-ends of the 16-bit word processors (Z89462, Z89C00,
// MOSquito) share: the words of one instruction, the per-run copy of a
// mnemonic table, register operands, and the readers that turn an
// expression value into an instruction field, a short or long immediate or
// a fixed-point constant.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"
#include "tarnasm/expr.h"

// The predefined sections (after "$Pad" and "$Entry") of the Z89C00 and the
// MOSquito, for the instruction set `set`.
#define TARNASM_Z89C00_SECTIONS(set)                                                                           \
    {"$XRef", 2, 0, nullptr, SPACE_PSEUDO, SECTION_PSEUDO, 0}, {"bank1_data", 2, 0, set, 4, SECTION_RELOCATABLE, 0}, \
        {"bank0_data", 2, 0, set, 2, SECTION_RELOCATABLE, 0}, {"bank1_bss", 2, 0, set, 4, SECTION_RELOCATABLE, 0},   \
        {"bank0_bss", 2, 0, set, 2, SECTION_RELOCATABLE, 0}, {"$VectorC", 2, 0xFFC, set, 1, SECTION_RELOCATABLE, 0}, \
        {".text", 2, 0, set, 1, SECTION_RELOCATABLE, 0}, {"text", 2, 0, set, 1, SECTION_RELOCATABLE, 0},            \
        {"code", 2, 0, set, 1, SECTION_RELOCATABLE, 0}
// Their address spaces.
#define TARNASM_Z89C00_SPACES(set) \
    {"bank0", 2, 2, set}, {"bank1", 2, 4, set}, {"ram0", 2, 2, set}, {"ram1", 2, 4, set}, {"rom", 2, 1, set}

namespace tarnasm::dsp16 {

// The words of one instruction: an optional prefix word, the instruction
// word, an optional second word. The form builds them whatever its errors,
// and the back-end emits them in one piece, so that both passes emit the
// same number of words and the listing shows them on one line.
struct Encoding {
    uint32_t word = 0;
    uint32_t prefix = 0;
    uint32_t second = 0;
    bool has_prefix = false;
    bool has_second = false;
    // The instruction takes no word at all (the Z89C00 multiply that refuses
    // its first operand).
    bool none = false;

    // The word offset of the second word, where its relocations go.
    int second_offset() const { return has_prefix ? 2 : 1; }
    void set_prefix(uint32_t w) {
        prefix = w;
        has_prefix = true;
    }
    void set_second(uint32_t w) {
        second = w;
        has_second = true;
    }
};
// Ends an instruction: emits its words, then reports the form's error, or,
// without one, the operands left over (report_extra_operands).
void finish(BackendContext& ctx, const Encoding& e, int result);

// Keeps the first error of an instruction: one error is reported per
// instruction, and -1 (reported already) counts as one.
inline void keep_first(int& result, int error) {
    if (!result) result = error;
}

// The mnemonic table of a run: a copy of the constant rows, since the use
// counts and exclusion bits of the installed table change while assembling.
// Made in pool 0, as the back-end's own state, the first time the back-end is
// selected in a run.
MnemonicEntry* run_mnemonics(BackendContext& ctx, const MnemonicEntry* rows, size_t count);

// Installs the descriptor fields that the three back-ends store alike.
struct Tables {
    MnemonicEntry* mnemonics;
    size_t mnemonic_count;
    const RegisterEntry* registers;
    size_t register_count;
    const ConditionEntry* conditions;
    size_t condition_count;
    const VectorEntry* vectors;
    size_t vector_count;
    const char* vector_section;
    const char* const* branch_table;
    EncodeRoutine encode;
};
void install(BackendContext& ctx, const Tables& t);

// A register operand at the current token: a register, or a symbol equated
// to one (consumed either way). A register symbol that this pass has not
// defined yet has error 13 reported; pass 1 read it as an expression, so the
// caller reads it as an expression too (already in error), which keeps the
// instruction's size.
enum RegisterRead { NOT_REGISTER, REGISTER, REGISTER_NOT_YET };
RegisterRead read_register(BackendContext& ctx, const RegisterEntry*& out);
// A register read where another one belongs (D1:0 where A belongs): the bank
// that may follow it is stepped over with it, so that the rest of the
// statement is read where it stands and draws no echo of the refusal.
// Returns the error, for the caller to keep.
int refuse_register(BackendContext& ctx, int error);

// A bank after a data pointer or pointer register: ":" (error 98 when it is
// missing) and the number 0 or 1 (error 66 for any other). 0, or the error.
int read_bank(BackendContext& ctx, uint16_t& bank);

// The pointer register after '@' or '@@' (stepped over by the caller): a
// register of class `cls`, or a symbol equated to one, with its bank.
// `reg` is set once the register is of the class. 0; 96 for another
// operand; -1 after error 13; the bank's error.
int read_pointer(BackendContext& ctx, uint16_t cls, const RegisterEntry*& reg, uint16_t& bank);

// The operand kinds that the readers of the three back-ends name alike.
template <class Kind>
struct OperandKinds {
    Kind immediate, reg, address;
};

// What the three back-ends' operand readers share: nothing at the end of
// the statement; "#", an immediate (stepped over, its value read by the
// form); a register (then `after_register(op)` reads what the back-end takes
// after it, such as a bank); else an address (not yet read; a register this
// pass has not defined has error -1, as read_register says). At "@" or "@@"
// `indirect(op)` reads the back-end's indirect operand and returns true, or
// returns false where the back-end has none of that kind, and the token is
// read as a register or an address.
template <class Operand, class Indirect, class AfterRegister>
Operand read_operand_with(BackendContext& ctx, const OperandKinds<decltype(Operand::kind)>& kinds, Indirect indirect,
                          AfterRegister after_register) {
    Operand op;
    switch (ctx.token.code) {
    case TOK_EOL:
    case TOK_END: return op;
    case TOK_HASH:
        op.kind = kinds.immediate;
        next_token(ctx.core);
        return op;
    case TOK_AT:
    case TOK_ATAT:
        if (indirect(op)) return op;
        break;
    default: break;
    }
    const RegisterEntry* reg = nullptr;
    switch (read_register(ctx, reg)) {
    case REGISTER:
        op.kind = kinds.reg;
        op.reg = reg;
        after_register(op);
        return op;
    case REGISTER_NOT_YET: op.error = -1; break;
    case NOT_REGISTER: break;
    }
    op.kind = kinds.address;
    return op;
}

// Whether the current token is the name `word` (a keyword read with symbol
// lookup off, such as LOOP, ON or OFF), without regard to case.
bool token_is_word(const BackendContext& ctx, const char* word);

// Whether a value is relocatable (the linker supplies its address).
inline bool relocatable(const AsmExprValue& v) { return v.cls >= CLASS_RELOCATABLE && v.cls <= CLASS_NEGATED; }

// An absolute integer: class 1 with type 1, 6, 7 or 8.
bool absolute_integer(const AsmExprValue& v);
// Whether an absolute integer lies in [low, high]: types 1 and 7 as signed
// values, type 6 as unsigned, type 8 by its low 16 bits.
bool in_range(const AsmExprValue& v, int64_t low, int64_t high);

// How a field takes the absolute integers of each type: type 1 must lie in
// [low, high]; types 6, 7 and 8 (8 by its low 16 bits) as their rule says.
enum TypeRule : uint8_t {
    AS_UNSIGNED,  // in [0, high]
    AS_SIGNED,    // in [low, high], as type 1
    LOW_BITS,     // cut to the width, any value
};
struct FieldRule {
    uint8_t width;  // bits of the field (and of its relocation)
    int32_t low, high;
    TypeRule int6, int_not, short_int;
};
// An N-bit field: type 1 from -2^(N-1), the other types from 0, up to 2^N-1.
constexpr FieldRule field_rule(int n) {
    return FieldRule{uint8_t(n), -(int32_t(1) << (n - 1)), (int32_t(1) << n) - 1, AS_UNSIGNED, AS_UNSIGNED, AS_UNSIGNED};
}
// An N-bit signed field: every type within -2^(N-1) .. 2^(N-1)-1.
constexpr FieldRule signed_field_rule(int n) {
    return FieldRule{uint8_t(n), -(int32_t(1) << (n - 1)), (int32_t(1) << (n - 1)) - 1, AS_SIGNED, AS_SIGNED, AS_SIGNED};
}
// A 16-bit address: type 1 from -32768, the other types from 0, up to 65535.
constexpr FieldRule kAddress16 = field_rule(16);
// An address whose types 7 and 8 give their low 16 bits.
constexpr FieldRule kAddress16LowBits = {16, -32768, 65535, AS_UNSIGNED, LOW_BITS, LOW_BITS};
// A 9-bit direct address: 0 to 511 whatever the type.
constexpr FieldRule kDirect9 = {9, 0, 511, AS_UNSIGNED, AS_UNSIGNED, AS_UNSIGNED};

// The field bits of a value by a rule, cut to the width. Relocatable
// values are fields of the instruction at word `offset`, with their
// relocation in pass 2 (0 in pass 1). Returns 0; 73 out of range; 58 for a
// type or class the field does not take (an undefined value among them);
// -1 after an error reported at once.
int read_field(BackendContext& ctx, const AsmExprValue& v, const FieldRule& rule, int offset, uint32_t& out);

// A fixed-point constant in [-1.0, 1.0) as a 16-bit word (the value times
// 32768, truncated). Outside: error 83 reported at once, -1, word 0.
int fixed_point(BackendContext& ctx, double value, uint32_t& out);

// The short and long forms of an immediate. The short form holds the value
// in a field of the instruction word, the long form in the second word.
struct ImmediateRule {
    uint8_t short_width;  // 0: no short form
    int32_t short_low, short_high;
    bool long_allowed;
};
struct Immediate {
    bool is_long = false;
    uint32_t bits = 0;  // the short field, or the second word
};
// Reads the immediate at the current token. Short: an absolute integer in
// the short range, without a forward reference when the long form is
// allowed (so that both passes choose alike). Long: type 1 and 7 within
// -32768..65535, type 6 within 0..65535, type 8 by its low 16 bits; a
// fixed-point constant; a relocatable value (16 bits at the second word).
// Without a long form a relocatable value fills the short field. An
// undefined value is error 58, reported at once. A value that fits no
// allowed form is error 73. `second_offset`: the word of the long form.
int read_immediate(BackendContext& ctx, const ImmediateRule& rule, int second_offset, Immediate& out);

}  // namespace tarnasm::dsp16

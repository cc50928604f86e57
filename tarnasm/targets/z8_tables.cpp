// The tables of the Z8 family back-end and of its DSP extension: mnemonics,
// registers (the Z8's, the Z8+'s with and without ".mmregs"), condition
// codes, processor keywords, vectors and the structured-assembly branch
// tables.
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z8.h"

namespace tarnasm::z8 {
namespace {

// Whether a built table is in strictly ascending order of its names.
template <class Row, size_t N>
constexpr bool sorted(const std::array<Row, N>& rows) {
    // Counting from 1 leaves a table of one row or none with nothing to compare, so it passes.
    for (size_t i = 1; i < N; ++i) {
        // Testing for >= 0 instead of > 0 makes two equal names fail as well as two in the wrong
        // order, so the register assertions below also prove that names are unique.
        if (row_name_compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

// The opcode word of a row: the alternate opcode byte high, the opcode low.
constexpr uint16_t op(uint8_t opcode, uint8_t alternate = 0) { return uint16_t(alternate << 8 | opcode); }

// Name, opcode (alternate and opcode byte), form, option byte. Sorted by
// name; shared by the Z8 and the Z8+, which differ in the mnemonics their
// targets exclude.
constexpr MnemonicEntry kRows[] = {
    {"ADC", op(0x12), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"ADD", op(0x02), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"AND", op(0x52), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"BCLR", op(0x52, 0xFF), FORM_BIT_IMMEDIATE, 0, 0, 0, 0},
    {"BCOM", op(0xB2), FORM_BIT_IMMEDIATE, 0, 0, 0, 0},
    {"BSET", op(0x42), FORM_BIT_IMMEDIATE, 0, 0, 0, 0},
    {"BTJ", op(0xF6), FORM_BIT_TEST_JUMP, OPTION_POLARITY, 0, 0, 0},
    {"BTJNZ", op(0xF6, 0x80), FORM_BIT_TEST_JUMP, 0, 0, 0, 0},
    {"BTJZ", op(0xF6, 0x00), FORM_BIT_TEST_JUMP, 0, 0, 0, 0},
    {"CALL", op(0xD6, 0xD4), FORM_JUMP_CALL, 0, 0, 0, 0},
    {"CCF", op(0xEF), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CLR", op(0xB0), FORM_REGISTER, 0, 0, 0, 0},
    {"COM", op(0x60), FORM_REGISTER, 0, 0, 0, 0},
    {"CP", op(0xA2), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"DA", op(0x40), FORM_REGISTER, 0, 0, 0, 0},
    {"DEC", op(0x00), FORM_REGISTER, 0, 0, 0, 0},
    {"DECW", op(0x80), FORM_BY_OPTION, OPTION_INDIRECT | OPTION_PAIR, 0, 0, 0},
    {"DI", op(0x8F), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"DJNZ", op(0x0A), FORM_DECREMENT_JUMP, 0, 0, 0, 0},
    {"EI", op(0x9F), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"HALT", op(0x7F), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INC", op(0x20, 0x0E), FORM_BY_OPTION, OPTION_INDIRECT | OPTION_REGISTER | OPTION_WORKING, 0, 0, 0},
    {"INCW", op(0xA0), FORM_BY_OPTION, OPTION_INDIRECT | OPTION_PAIR, 0, 0, 0},
    {"IRET", op(0xBF), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"JP", op(0x0D, 0x30), FORM_JUMP_CALL, 0, 0, 0, 0},
    {"JR", op(0x0B), FORM_RELATIVE_JUMP, 0, 0, 0, 0},
    {"LD", op(0x08), FORM_LOAD, 0, 0, 0, 0},
    {"LDC", op(0xC2, 0xD2), FORM_LOAD_MEMORY, 0, 0, 0, 0},
    {"LDCI", op(0xC3, 0xD3), FORM_LOAD_INCREMENT, 0, 0, 0, 0},
    {"LDE", op(0x82, 0x92), FORM_LOAD_MEMORY, 0, 0, 0, 0},
    {"LDEI", op(0x83, 0x93), FORM_LOAD_INCREMENT, 0, 0, 0, 0},
    {"LDX", op(0x94), FORM_LOAD_EXTENDED, 0, 0, 0, 0},
    {"NOP", op(0xFF), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OR", op(0x42), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"POP", op(0x50), FORM_REGISTER, 0, 0, 0, 0},
    {"PUSH", op(0x70), FORM_REGISTER, 0, 0, 0, 0},
    {"RCF", op(0xCF), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RET", op(0xAF), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RL", op(0x90), FORM_REGISTER, 0, 0, 0, 0},
    {"RLC", op(0x10), FORM_REGISTER, 0, 0, 0, 0},
    {"RR", op(0xE0), FORM_REGISTER, 0, 0, 0, 0},
    {"RRC", op(0xC0), FORM_REGISTER, 0, 0, 0, 0},
    {"SBC", op(0x32), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"SCF", op(0xDF), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"SRA", op(0xD0), FORM_REGISTER, 0, 0, 0, 0},
    {"SRP", op(0x31), FORM_BY_OPTION, OPTION_IMMEDIATE, 0, 0, 0},
    {"STOP", op(0x6F), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"SUB", op(0x22), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"SWAP", op(0xF0), FORM_REGISTER, 0, 0, 0, 0},
    {"TCM", op(0x62), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"TM", op(0x72), FORM_TWO_OPERANDS, 0, 0, 0, 0},
    {"WDH", op(0x4F), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"WDT", op(0x5F), FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"XOR", op(0xB2), FORM_TWO_OPERANDS, 0, 0, 0, 0},
};
// A new mnemonic has to be entered at its place in the name order, with a shorter name before a
// longer one that starts with it, as BTJ before BTJNZ. A row in the wrong place stops the build.
static_assert(rows_sorted_by_name(kRows), "mnemonic rows must be sorted by name");
// mnemonics() hands out a bare pointer, so the length reaches its users only through
// kMnemonicCount. Adding or removing a row means changing that constant too.
static_assert(std::size(kRows) == kMnemonicCount);
// Pins the option bits as numbers: DECW and INCW carry 0x60, INC carries 0x51. The two values
// share only 0x40, so that is the one bit OPTION_INDIRECT can hold. Renumbering the flags stops
// the build here.
static_assert(uint16_t(OPTION_INDIRECT | OPTION_PAIR) == 0x60 &&
              uint16_t(OPTION_INDIRECT | OPTION_REGISTER | OPTION_WORKING) == 0x51);

// ---- registers -------------------------------------------------------------

// The working registers and pairs that every Z8 table has.
constexpr RegisterEntry kWorking[] = {
    {"R0", WORKING, 0},      {"R1", WORKING, 1},      {"R2", WORKING, 2},       {"R3", WORKING, 3},
    {"R4", WORKING, 4},      {"R5", WORKING, 5},      {"R6", WORKING, 6},       {"R7", WORKING, 7},
    {"R8", WORKING, 8},      {"R9", WORKING, 9},      {"R10", WORKING, 10},     {"R11", WORKING, 11},
    {"R12", WORKING, 12},    {"R13", WORKING, 13},    {"R14", WORKING, 14},     {"R15", WORKING, 15},
    {"RR0", WORKING_PAIR, 0}, {"RR2", WORKING_PAIR, 2}, {"RR4", WORKING_PAIR, 4},   {"RR6", WORKING_PAIR, 6},
    {"RR8", WORKING_PAIR, 8}, {"RR10", WORKING_PAIR, 10}, {"RR12", WORKING_PAIR, 12}, {"RR14", WORKING_PAIR, 14},
};

// The named register-file addresses of each table.
constexpr RegisterEntry kFileZ8[] = {
    {"P0", FILE_REGISTER, 0x00},   {"P1", FILE_REGISTER, 0x01},   {"P2", FILE_REGISTER, 0x02},
    {"P3", FILE_REGISTER, 0x03},   {"SIO", FILE_REGISTER, 0xF0},  {"TMR", FILE_REGISTER, 0xF1},
    {"T1", FILE_REGISTER, 0xF2},   {"PRE1", FILE_REGISTER, 0xF3}, {"T0", FILE_REGISTER, 0xF4},
    {"PRE0", FILE_REGISTER, 0xF5}, {"P2M", FILE_REGISTER, 0xF6},  {"P3M", FILE_REGISTER, 0xF7},
    {"P01M", FILE_REGISTER, 0xF8}, {"IPR", FILE_REGISTER, 0xF9},  {"IRQ", FILE_REGISTER, 0xFA},
    {"IMR", FILE_REGISTER, 0xFB},  {"FLAGS", FILE_REGISTER, 0xFC}, {"RP", FILE_REGISTER, 0xFD},
    {"SPH", FILE_REGISTER, 0xFE},  {"SPL", FILE_REGISTER, 0xFF},
};
// Names may share an address, as SP and SPL do at 0xFF; only the names themselves have to differ.
// Unlike the Z8, this list has no SPH.
constexpr RegisterEntry kFileZ8Plus[] = {
    {"RP", FILE_REGISTER, 0xFD},
    {"SP", FILE_REGISTER, 0xFF},
    {"SPL", FILE_REGISTER, 0xFF},
};
// Repeats RP, SP and SPL because each list is joined with the working registers alone, not with
// another list. Several addresses have two or three names: 0xFA is IREQ and IRQ, 0xFF is SP, SPL
// and STKPTR. The rows stand in address order, which is harmless since withWorking sorts them.
constexpr RegisterEntry kFileZ8PlusMmregs[] = {
    {"TCTLLO", FILE_REGISTER, 0xC0}, {"TCTLHI", FILE_REGISTER, 0xC1}, {"WDTLO", FILE_REGISTER, 0xC2},
    {"WDTHI", FILE_REGISTER, 0xC3},  {"T0ARLO", FILE_REGISTER, 0xC4}, {"T1ARLO", FILE_REGISTER, 0xC5},
    {"T0ARHI", FILE_REGISTER, 0xC6}, {"T1ARHI", FILE_REGISTER, 0xC7}, {"T2AUTO", FILE_REGISTER, 0xC8},
    {"T3AUTO", FILE_REGISTER, 0xC9}, {"T2VAL", FILE_REGISTER, 0xCA},  {"T3VAL", FILE_REGISTER, 0xCB},
    {"T0VAL", FILE_REGISTER, 0xCC},  {"T1VAL", FILE_REGISTER, 0xCD},  {"PTAIN", FILE_REGISTER, 0xD0},
    {"PTAOUT", FILE_REGISTER, 0xD1}, {"PTACTL", FILE_REGISTER, 0xD2}, {"PTASFR", FILE_REGISTER, 0xD3},
    {"PTBIN", FILE_REGISTER, 0xD4},  {"PTBOUT", FILE_REGISTER, 0xD5}, {"PTBCTL", FILE_REGISTER, 0xD6},
    {"PTBSFR", FILE_REGISTER, 0xD7}, {"IREQ", FILE_REGISTER, 0xFA},   {"IRQ", FILE_REGISTER, 0xFA},
    {"IMASK", FILE_REGISTER, 0xFB},  {"IMR", FILE_REGISTER, 0xFB},    {"FLAG", FILE_REGISTER, 0xFC},
    {"REGPTR", FILE_REGISTER, 0xFD}, {"RP", FILE_REGISTER, 0xFD},     {"SP", FILE_REGISTER, 0xFF},
    {"SPL", FILE_REGISTER, 0xFF},    {"STKPTR", FILE_REGISTER, 0xFF},
};

// The working registers and a table's named registers, sorted by name.
template <size_t N, size_t M>
constexpr std::array<RegisterEntry, N + M> withWorking(const RegisterEntry (&named)[M]) {
    // N cannot be deduced from the argument, so the caller has to spell it out. A larger N would
    // leave empty rows in the result and a smaller one would make the loops below overrun it.
    static_assert(N == std::size(kWorking));
    std::array<RegisterEntry, N + M> out{};
    // The index runs on through both loops. With kFileZ8Plus the 24 working rows fill places 0 to
    // 23 and the three named ones 24 to 26, so no element keeps its initial value.
    size_t i = 0;
    for (const RegisterEntry& r : kWorking) out[i++] = r;
    for (const RegisterEntry& r : named) out[i++] = r;
    // Sorting here frees the source lists from name order and lets them stay grouped by address.
    // The order goes by name and not by number, so R10 falls between R1 and R2. Equal names are
    // not removed; they end up side by side, where sorted() finds them.
    std::sort(out.begin(), out.end(),
              [](const RegisterEntry& a, const RegisterEntry& b) { return row_name_compare(a.name, b.name) < 0; });
    return out;
}

// The explicit template argument for the three calls below; M is deduced from each list.
constexpr size_t kWorkingCount = std::size(kWorking);
// As constexpr variables the three tables are built by the compiler, so they need no start-up code
// and can be checked by static_assert.
constexpr auto kRegistersZ8 = withWorking<kWorkingCount>(kFileZ8);
constexpr auto kRegistersZ8Plus = withWorking<kWorkingCount>(kFileZ8Plus);
constexpr auto kRegistersZ8PlusMmregs = withWorking<kWorkingCount>(kFileZ8PlusMmregs);
// The table has just been sorted, so the second half can fail only on a duplicate, such as a name
// in kFileZ8 that kWorking also has. The size is 24 working rows plus 20 named ones, 44 in all.
static_assert(kRegistersZ8.size() == kRegisterCountZ8 && sorted(kRegistersZ8), "names are unique");
// 24 working rows and 3 named ones give 27.
static_assert(kRegistersZ8Plus.size() == kRegisterCountZ8Plus && sorted(kRegistersZ8Plus), "names are unique");
// 24 working rows and 32 named ones give 56. Aliases of one address count as separate rows.
static_assert(kRegistersZ8PlusMmregs.size() == kRegisterCountZ8PlusMmregs && sorted(kRegistersZ8PlusMmregs),
              "names are unique");

// ---- conditions, keywords, vectors ---------------------------------------

// Name, inverse, the condition nibble. Sorted by name.
constexpr ConditionEntry kConditionRows[] = {
    {"c", "nc", 0x7},   {"eq", "ne", 0x6},  {"f", "t", 0x0},    {"ge", "lt", 0x9},   {"gt", "le", 0xA},
    {"le", "gt", 0x2},  {"lt", "ge", 0x1},  {"mi", "PL", 0x5},  {"nc", "c", 0xF},    {"ne", "eq", 0xE},
    {"nov", "ov", 0xC}, {"nz", "z", 0xE},   {"ov", "nov", 0x4}, {"pl", "mi", 0xD},   {"t", "f", 0x8},
    {"uge", "ult", 0xF}, {"ugt", "ule", 0xB}, {"ule", "ugt", 0x3}, {"ult", "uge", 0x7}, {"z", "nz", 0x6},
};
// In each row the code and its inverse's code differ in bit 3 alone: c is 0x7 and nc 0xF, gt is
// 0xA and le 0x2. A new pair has to keep this. Synonyms share a code, as eq and z (0x6) or c and
// ult (0x7), so a code does not lead back to a single name.
static_assert(rows_sorted_by_name(kConditionRows) && std::size(kConditionRows) == kConditionCount);

// The leading dot is part of the name, so it takes part in the sort order.
constexpr KeywordEntry kKeywordRows[] = {
    {".ER", TOK_DOT_ER},
    {".R", TOK_DOT_R},
    {".RR", TOK_DOT_RR},
    {".WRG", TOK_DOT_WRG},
};
static_assert(rows_sorted_by_name(kKeywordRows) && std::size(kKeywordRows) == kKeywordCount);

// Each name leads to a section that the Z8 targets predefine, two bytes apart from address 0: irq0
// goes to $Vector80 at 0, irq5 to $Vector85 at 10 and reset to $Vector86 at 12. The section names
// have to match those in the target tables.
constexpr VectorEntry kVectorsZ8[] = {
    {"irq0", "$Vector80", 0}, {"irq1", "$Vector81", 0}, {"irq2", "$Vector82", 0}, {"irq3", "$Vector83", 0},
    {"irq4", "$Vector84", 0}, {"irq5", "$Vector85", 0}, {"reset", "$Vector86", 0},
};
static_assert(rows_sorted_by_name(kVectorsZ8) && std::size(kVectorsZ8) == kVectorCountZ8);

// Fourteen names cover eight sections. The six irq names are second names of the timer and
// interrupt ones: t0 is irq0, int0 irq1, t1 irq2, int1 irq3, int2 irq4 and t2 irq5. Only reset and
// wrap have a section to themselves.
constexpr VectorEntry kVectorsZ8Plus[] = {
    {"int0", "$Vector81", 0}, {"int1", "$Vector83", 0}, {"int2", "$Vector84", 0}, {"irq0", "$Vector80", 0},
    {"irq1", "$Vector81", 0}, {"irq2", "$Vector82", 0}, {"irq3", "$Vector83", 0}, {"irq4", "$Vector84", 0},
    {"irq5", "$Vector85", 0}, {"reset", "$Vector86", 0}, {"t0", "$Vector80", 0},  {"t1", "$Vector82", 0},
    {"t2", "$Vector85", 0},   {"wrap", "$Vector87", 0},
};
static_assert(rows_sorted_by_name(kVectorsZ8Plus) && std::size(kVectorsZ8Plus) == kVectorCountZ8Plus);

// The first element is the jump mnemonic, the other six are conditions from kConditionRows. The
// orderings are the unsigned ones, ult and not lt, so 0x80 compares as greater than 0x7F. The
// place of an element is its meaning, so the order must stay.
constexpr const char* kBranchRow[7] = {"jr", "eq", "ne", "ult", "ugt", "ule", "uge"};

// ---- the DSP extension -----------------------------------------------------

// Name, opcode (alternate and opcode byte), form, operand words.
constexpr MnemonicEntry kDspRows[] = {
    {"ADD", op(0xA0), DSP_FORM_POINTER, 0, 0, 0, 0},
    {"BRA", op(0xE4), DSP_FORM_BRANCH, 0, 0, 0, 0},
    {"DSP", op(0x87), DSP_FORM_STOP, 0, 0, 0, 0},
    {"LD", op(0x80, 0x90), DSP_FORM_LOAD_STORE, 0x0B, 0x03, 0, 0},
    {"LDI", op(0xE0), DSP_FORM_IMMEDIATE, 0, 0, 0, 0},
    {"MLD", op(0xC0), DSP_FORM_MULTIPLY, 0, 0, 0, 0},
    {"MOD", op(0xE0), DSP_FORM_MODIFY, 0, 0, 0, 0},
    {"MPYA", op(0x00), DSP_FORM_MULTIPLY, 0, 0, 0, 0},
    {"MPYS", op(0x40), DSP_FORM_MULTIPLY, 0, 0, 0, 0},
    {"ST", op(0x90), DSP_FORM_LOAD_STORE, 0x03, 0x00, 0, 0},
    {"SUB", op(0xB0), DSP_FORM_POINTER, 0, 0, 0, 0},
};
// LD and ST alone use the operand words. The first is the number of the register that may stand
// alone, the second that of the register after "(Rn),"; ST's 0 there tells encodeLoadStore that it
// has no such form. LDI, BRA and MOD share the upper opcodes: LDI fills 0xE0 to 0xE3, BRA 0xE4 to
// 0xE7, and MOD without a condition starts at 0xE8. encodeMultiply recognises MLD by its opcode
// 0xC0, so that value cannot change here alone.
static_assert(rows_sorted_by_name(kDspRows) && std::size(kDspRows) == kDspMnemonicCount);

// ADC and DAC share number 3, and encodeLoadStore compares numbers only, so either name is
// accepted where the other is. ST ADC becomes 0x80 | 0x03 = 0x83 and LD ADCC0 becomes 0x8B. These
// are the bytes LD (R0+!) and LD (R2+!) would give, which is why that modifier is refused there.
constexpr RegisterEntry kDspRegisterRows[] = {
    {"ADC", DSP_SPECIAL, 0x03}, {"ADCC0", DSP_SPECIAL, 0x0B}, {"DAC", DSP_SPECIAL, 0x03}, {"R0", DSP_POINTER, 0},
    {"R1", DSP_POINTER, 1},     {"R2", DSP_POINTER, 2},       {"R3", DSP_POINTER, 3},
};
static_assert(rows_sorted_by_name(kDspRegisterRows) && std::size(kDspRegisterRows) == kDspRegisterCount);

// The code packs a BRA field in its low byte (valid when bit 7 is set) and
// a MOD field in bits 9-8 (valid when bit 15 is set). No inverse names.
constexpr ConditionEntry kDspConditionRows[] = {
    {"l", "", 0x0083}, {"n", "", 0x8300}, {"nz", "", 0x0080}, {"ov", "", 0x8281}, {"t", "", 0x8182},
};
// For ov, 0x8281 gives BRA the field 1 (0x81 & 3) and MOD the field 2 (0x82 & 3). A condition may
// serve one instruction only: n has bit 7 clear, so BRA rejects it. The fields of t, 2 for BRA and
// 1 for MOD, equal what the encoders use when no condition is written.
static_assert(rows_sorted_by_name(kDspConditionRows) && std::size(kDspConditionRows) == kDspConditionCount);

// In code order, not name order, as encodeModify scans the whole list. The code goes into the low
// three bits of the MOD byte, below the condition, so it cannot exceed 7. encodeModify also has 2
// and 3 written out for ">>" and "<<", which must stay equal to SHR and SHL.
constexpr DspOperation kDspOperationRows[] = {
    {"ROR", 0}, {"ROL", 1}, {"SHR", 2}, {"SHL", 3}, {"INC", 4}, {"DEC", 5}, {"NEG", 6}, {"ABS", 7},
};
// The count bounds the scan in encodeModify; if it were larger than the table, the loop would read
// past the end.
static_assert(std::size(kDspOperationRows) == kDspOperationCount);

// Keeps the seven places of kBranchRow but fills only the mnemonic, since none of those six
// comparisons is among the DSP's conditions.
constexpr const char* kDspBranchRow[7] = {"bra", "", "", "", "", "", ""};

}  // namespace

// The accessors below return pointers into constants of static lifetime, so nothing has to be
// freed and the pointers stay valid. None carries a length: a caller pairs each with its count
// constant, as encodeModify does with kDspOperationCount.
const MnemonicEntry* mnemonics() { return kRows; }
// The three register accessors return whole tables, working registers included, so one is used in
// place of another and not on top of it.
const RegisterEntry* registers_z8() { return kRegistersZ8.data(); }
const RegisterEntry* registers_z8plus() { return kRegistersZ8Plus.data(); }
const RegisterEntry* registers_z8plus_mmregs() { return kRegistersZ8PlusMmregs.data(); }
const ConditionEntry* conditions() { return kConditionRows; }
const KeywordEntry* keywords() { return kKeywordRows; }
const VectorEntry* vectors_z8() { return kVectorsZ8; }
const VectorEntry* vectors_z8plus() { return kVectorsZ8Plus; }
const char* const* branch_table() { return kBranchRow; }
const MnemonicEntry* dsp_mnemonics() { return kDspRows; }
const RegisterEntry* dsp_registers() { return kDspRegisterRows; }
const ConditionEntry* dsp_conditions() { return kDspConditionRows; }
const char* const* dsp_branch_table() { return kDspBranchRow; }
const DspOperation* dsp_operations() { return kDspOperationRows; }

}  // namespace tarnasm::z8

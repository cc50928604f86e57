// The tables of the Z180 and eZ80 back-end: mnemonics, registers, condition
// codes, instruction suffixes and the structured-assembly branch table.
#include <array>
#include <cstddef>

#include "tarnasm/targets/z180.h"

namespace tarnasm::z180 {
namespace {

// One row of the common mnemonic list. The Z180 table takes the rows that
// are not eZ80-only; the eZ80 table takes all of them with their suffix bits
// (bit 0x01 the instruction-size group, 0x02 the data group) and, where it
// differs, their eZ80 operand word.
struct SourceRow {
    // Names are stored in upper case. Both finished tables keep the order of these rows, so a new
    // row goes in at its sorted place.
    const char* name;
    // The high byte is the prefix and the low byte the opcode, so MLT's 0xED4C is ED 4C, while
    // DAA's 0x0027 has no prefix.
    uint16_t opcode;  // prefix byte (00: none) and opcode byte
    Form form;
    uint16_t operands;
    uint16_t variant;
    // These bits become the entry's flags in the eZ80 table; the Z180 table gets 0 there whatever
    // the row says.
    uint8_t ez80_suffix_bits;
    bool ez80_only;
    // Because 0 means "no override", an eZ80 operand word of 0 cannot be asked for here when
    // `operands` is not 0.
    uint16_t ez80_operands;  // 0: as `operands`
};

// A one-letter name keeps the flag column of the rows narrow.
constexpr bool I = true;  // eZ80 only

// The operand words of the rows that take several shapes.
constexpr uint16_t INC_DEC = OPS_PAIR | OPS_EIGHT | OPS_HL_SP | OPS_INDEXED | OPS_IND_HL | OPS_INDEX;
constexpr uint16_t MULTIPLY = OPS_PAIR | OPS_HL_SP;
constexpr uint16_t SHIFT = OPS_EIGHT | OPS_INDEXED | OPS_IND_HL;
constexpr uint16_t LOAD_EZ80 = OPS_PAIR | OPS_EIGHT | OPS_IND_HL;
// The values are pinned so that a change to an OPS_ bit in the header stops the build. INC_DEC,
// for example, is MULTIPLY's 0xA0 with SHIFT's 0x58, which makes 0xF8, and 0x01 from OPS_INDEX.
static_assert(INC_DEC == 0xF9 && MULTIPLY == 0xA0 && SHIFT == 0x58 && LOAD_EZ80 == 0xC8, "the operand words of the mnemonic rows");

// One list feeds both processors, so a shared instruction is edited once. A new row must keep
// strict byte order, where the dot of .ASSUME comes before letters and digits come before letters
// (IND2, IND2R, INDM). It also raises kEz80MnemonicCount by one, and kZ180MnemonicCount too unless
// it is eZ80-only. Rows whose opcode depends on a condition, register or bit number hold the form
// with that field zero: CALL's 0xC4 is the nz call.
constexpr SourceRow kRows[] = {
    {".ASSUME", 0x00FF, FORM_SPECIAL, 0, 0, 0, I, 0},
    {"ADC", 0x0088, FORM_ARITHMETIC, 0, VARIANT_HL_PAIR, 2, false, 0},
    {"ADD", 0x0080, FORM_ARITHMETIC, OPS_INDEX, VARIANT_HL_PAIR, 2, false, 0},
    {"AND", 0x00A0, FORM_LOGIC, 0, 0, 2, false, 0},
    {"BIT", 0xCB40, FORM_BIT, 0, 0, 2, false, 0},
    {"CALL", 0x00C4, FORM_JUMP_CALL, 0, 0, 1, false, 0},
    {"CCF", 0x003F, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"CP", 0x00B8, FORM_LOGIC, 0, 0, 2, false, 0},
    {"CPD", 0xEDA9, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"CPDR", 0xEDB9, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"CPI", 0xEDA1, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"CPIR", 0xEDB1, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"CPL", 0x002F, FORM_OPTIONAL_A, 0, 0, 0, false, 0},
    {"DAA", 0x0027, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"DEC", 0x0005, FORM_ONE_OPERAND, INC_DEC, 0, 2, false, 0},
    {"DI", 0x00F3, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"DJNZ", 0x0010, FORM_DECREMENT_JUMP, 0, 0, 2, false, 0},
    {"EI", 0x00FB, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"EX", 0x0008, FORM_SPECIAL, 0, 0, 2, false, 0},
    {"EXX", 0x00D9, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"HALT", 0x0076, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"IM", 0xED46, FORM_SPECIAL, 0, 0, 0, false, 0},
    {"IN", 0x0040, FORM_SPECIAL, 0, 0, 0, false, 0},
    {"IN0", 0xED30, FORM_SPECIAL, 0, 0, 0, false, 0},
    {"INC", 0x0004, FORM_ONE_OPERAND, INC_DEC, 0, 2, false, 0},
    {"IND", 0xEDAA, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"IND2", 0xED8C, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"IND2R", 0xED9C, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INDM", 0xED8A, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INDMR", 0xED9A, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INDR", 0xEDBA, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"INI", 0xEDA2, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"INI2", 0xED84, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INI2R", 0xED94, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INIM", 0xED82, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INIMR", 0xED92, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"INIR", 0xEDB2, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"JP", 0x00C2, FORM_JUMP_CALL, OPS_IND_HL, 0, 3, false, 0},
    {"JR", 0x0000, FORM_RELATIVE_JUMP, OPS_CONDITION, 0, 0, false, 0},
    {"LD", 0x0000, FORM_LOAD, OPS_EIGHT, 0, 3, false, LOAD_EZ80},
    {"LDD", 0xEDA8, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"LDDR", 0xEDB8, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"LDI", 0xEDA0, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"LDIR", 0xEDB0, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"LEA", 0x0002, FORM_EFFECTIVE_ADDRESS, OPS_PAIR, 0, 2, I, 0},
    {"MLT", 0xED4C, FORM_ONE_OPERAND, MULTIPLY, 0, 0, false, 0},
    {"NEG", 0xED44, FORM_OPTIONAL_A, 0, 0, 0, false, 0},
    {"NOP", 0x0000, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"OR", 0x00B0, FORM_LOGIC, 0, 0, 2, false, 0},
    {"OTD2R", 0xEDBC, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"OTDM", 0xED8B, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"OTDMR", 0xED9B, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"OTDR", 0xEDBB, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"OTI2R", 0xEDB4, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"OTIM", 0xED83, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"OTIMR", 0xED93, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"OTIR", 0xEDB3, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"OUT", 0xED41, FORM_SPECIAL, 0, 0, 0, false, 0},
    {"OUT0", 0xED01, FORM_SPECIAL, 0, 0, 0, false, 0},
    {"OUTD", 0xEDAB, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"OUTD2", 0xEDAC, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"OUTI", 0xEDA3, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"OUTI2", 0xEDA4, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"PEA", 0x0065, FORM_EFFECTIVE_ADDRESS, 0, 0, 2, I, 0},
    {"POP", 0x00C1, FORM_STACK, 0, 0, 2, false, 0},
    {"PUSH", 0x00C5, FORM_STACK, OPS_AF, 0, 2, false, 0},
    {"RES", 0xCB80, FORM_BIT, 0, 0, 2, false, 0},
    {"RET", 0x00C0, FORM_RETURN, 0, 0, 2, false, 0},
    {"RETI", 0xED4D, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"RETN", 0xED45, FORM_NO_OPERANDS, 0, 0, 2, false, 0},
    {"RL", 0xCB10, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"RLA", 0x0017, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"RLC", 0xCB00, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"RLCA", 0x0007, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"RLD", 0xED6F, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"RR", 0xCB18, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"RRA", 0x001F, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"RRC", 0xCB08, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"RRCA", 0x000F, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"RRD", 0xED67, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"RSMIX", 0xED7E, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"RST", 0x00C7, FORM_SPECIAL, 0, 0, 2, false, 0},
    {"SBC", 0x0098, FORM_ARITHMETIC, 0, VARIANT_HL_PAIR, 2, false, 0},
    {"SCF", 0x0037, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"SET", 0xCBC0, FORM_BIT, 0, 0, 2, false, 0},
    {"SLA", 0xCB20, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"SLP", 0xED76, FORM_NO_OPERANDS, 0, 0, 0, false, 0},
    {"SRA", 0xCB28, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"SRL", 0xCB38, FORM_ONE_OPERAND, SHIFT, 0, 2, false, 0},
    {"STMIX", 0xED7D, FORM_NO_OPERANDS, 0, 0, 0, I, 0},
    {"SUB", 0x0090, FORM_ARITHMETIC, 0, 0, 2, false, 0},
    {"TST", 0xED04, FORM_SPECIAL, 0, 0, 2, false, 0},
    {"TSTIO", 0xED74, FORM_SPECIAL, 0, 0, 0, false, 0},
    {"XOR", 0x00A8, FORM_LOGIC, 0, 0, 2, false, 0},
};

// Works like strcmp, which cannot be relied on in a constant expression. It compares the bytes as
// they stand and folds no case, so the rows themselves must be in upper case for the result to be
// upper-case order.
constexpr int upperCompare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The casts make the order independent of whether plain char is signed. A name that is a
        // prefix of another sorts first: IN against IN0 compares the ending zero with '0' and
        // gives -1.
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        // The bytes are equal here, so a zero in one name means both have ended.
        if (!*a) return 0;
    }
}

// The byte order is the same for lower-case tables; the separate name shows at the call which case
// the rows are kept in.
constexpr int lowerCompare(const char* a, const char* b) { return upperCompare(a, b); }

// Takes the table by reference so that N comes from the array itself. It runs at compile time in
// the static_asserts below and works for any row type with a `name`.
template <class Row, size_t N, class Compare>
constexpr bool sortedBy(const Row (&rows)[N], Compare compare) {
    for (size_t i = 1; i < N; ++i) {
        // Equal names fail as well as misplaced ones, so a passing table has no duplicates.
        if (compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

// Counts the rows that buildTable(false) keeps, by the same test, so that the Z180 array size can
// be checked against it.
constexpr size_t z180RowCount() {
    size_t n = 0;
    for (const SourceRow& r : kRows) n += r.ez80_only ? 0 : 1;
    return n;
}

// N must equal the number of rows kept. With a smaller N the write past the array would stop the
// constant evaluation, but a larger N would compile and leave zeroed entries at the end; the count
// asserts below rule that out.
template <size_t N>
constexpr std::array<MnemonicEntry, N> buildTable(bool ez80) {
    std::array<MnemonicEntry, N> out{};
    size_t i = 0;
    for (const SourceRow& r : kRows) {
        // Skipping rows leaves the rest in order, so the single sort check on kRows holds for both
        // tables.
        if (r.ez80_only && !ez80) continue;
        // Only LD has an override: it takes LOAD_EZ80 (0xC8) for the eZ80 and OPS_EIGHT for the
        // Z180. ADD, with 0 in that column, keeps OPS_INDEX on both.
        uint16_t operands = ez80 && r.ez80_operands ? r.ez80_operands : r.operands;
        // The output index moves only for kept rows, so the entries stay contiguous.
        MnemonicEntry& e = out[i++];
        copy_row_name(e.name, r.name);
        e.opcode = r.opcode;
        e.form = r.form;
        e.operands = operands;
        e.variant = r.variant;
        // JP, for example, gets 3 (both suffix groups) for the eZ80 and 0 for the Z180.
        e.flags = ez80 ? r.ez80_suffix_bits : 0u;
    }
    return out;
}

static_assert(sortedBy(kRows, upperCompare), "mnemonic rows must be sorted by their upper-case names");
// The counts are constants of the header, so adding or removing a row means changing them with it.
static_assert(z180RowCount() == kZ180MnemonicCount);
static_assert(std::size(kRows) == kEz80MnemonicCount);

// Registers: name, class, code. Sorted by the upper-case name.
constexpr RegisterEntry kRegistersEz80[] = {
    {"A", REG8, 7},
    {"A'", ALTERNATE, 7},
    {"AF", SPECIAL, 0},
    {"AF'", ALT_AF, 0},
    {"B", REG8, 0},
    {"B'", ALTERNATE, 0},
    {"BC", PAIR, 0},
    {"C", REG8, 1},
    {"C'", ALTERNATE, 1},
    {"D", REG8, 2},
    {"D'", ALTERNATE, 2},
    {"DE", PAIR, 1},
    {"DE'", ALT_DE, 1},
    {"E", REG8, 3},
    {"E'", ALTERNATE, 3},
    {"F", SPECIAL, 8},
    {"H", REG8, 4},
    {"H'", ALTERNATE, 4},
    {"HL", PAIR, 2},
    {"I", SPECIAL, 6},
    {"IX", INDEX, 0xDD00},
    {"IX'", ALT_INDEX, 0xDD00},
    {"IXH", HALF, 0xDD00},
    {"IXL", HALF, 0xDD01},
    {"IXU", HALF, 0xDD00},
    {"IY", INDEX, 0xFD01},
    {"IY'", ALT_INDEX, 0xFD01},
    {"IYH", HALF, 0xFD00},
    {"IYL", HALF, 0xFD01},
    {"IYU", HALF, 0xFD00},
    {"L", REG8, 5},
    {"L'", ALTERNATE, 5},
    {"MB", SPECIAL, 9},
    {"R", SPECIAL, 7},
    {"SP", PAIR, 3},
};
// The apostrophe sorts before the letters, so A' stands between A and AF, while AF' follows AF.
static_assert(sortedBy(kRegistersEz80, upperCompare), "register rows must be sorted by name");
static_assert(std::size(kRegistersEz80) == kEz80RegisterCount);

constexpr bool ez80OnlyRegister(const RegisterEntry& r) { return r.cls == HALF || upperCompare(r.name, "MB") == 0; }

// Filters the eZ80 rows in order, so the Z180 registers stay sorted without a check of their own:
// 35 rows less the six halves and MB leave 28.
constexpr std::array<RegisterEntry, kZ180RegisterCount> buildRegisters() {
    std::array<RegisterEntry, kZ180RegisterCount> out{};
    size_t i = 0;
    for (const RegisterEntry& r : kRegistersEz80) {
        if (!ez80OnlyRegister(r)) out[i++] = r;
    }
    return out;
}

constexpr size_t z180RegisterRows() {
    size_t n = 0;
    for (const RegisterEntry& r : kRegistersEz80) n += ez80OnlyRegister(r) ? 0 : 1;
    return n;
}
// Guards buildRegisters as the mnemonic counts guard buildTable: too large a constant would
// otherwise leave blank registers at the end.
static_assert(z180RegisterRows() == kZ180RegisterCount);

// Condition codes: name, inverse, code. Sorted by name without regard to
// case (all lower case here).
constexpr ConditionEntry kConditionRows[] = {
    {"c", "nc", 3}, {"m", "p", 7},  {"nc", "c", 2}, {"ns", "s", 6},  {"nv", "v", 4},  {"nz", "z", 0},
    {"p", "m", 6},  {"pe", "po", 5}, {"po", "pe", 4}, {"s", "ns", 7}, {"v", "nv", 5}, {"z", "nz", 1},
};
static_assert(sortedBy(kConditionRows, lowerCompare), "condition rows must be sorted by name");
// Twelve names cover eight codes: m and s are both 7, p and ns 6, pe and v 5, po and nv 4. A
// condition and its inverse differ only in the lowest bit, as with z (1) and nz (0).
static_assert(std::size(kConditionRows) == kConditionCount);

// Instruction suffixes of the eZ80: name, mask, modifier bits.
constexpr SuffixEntry kSuffixRows[] = {
    {".il", 0x03, 0x02},   {".il.l", 0x0F, 0x0A}, {".il.s", 0x0F, 0x06}, {".ill", 0x0F, 0x0A},
    {".ils", 0x0F, 0x06},  {".is", 0x03, 0x01},   {".is.l", 0x0F, 0x09}, {".is.s", 0x0F, 0x05},
    {".isl", 0x0F, 0x09},  {".iss", 0x0F, 0x05},  {".l", 0x0C, 0x08},    {".l.il", 0x0F, 0x0A},
    {".l.is", 0x0F, 0x09}, {".lil", 0x0F, 0x0A},  {".lis", 0x0F, 0x09},  {".s", 0x0C, 0x04},
    {".s.il", 0x0F, 0x06}, {".s.is", 0x0F, 0x05}, {".sil", 0x0F, 0x06},  {".sis", 0x0F, 0x05},
};
// The dot sorts before the letters, so .il.s comes before .ill.
static_assert(sortedBy(kSuffixRows, lowerCompare), "suffix rows must be sorted by name");
// A two-part suffix is the union of its parts: .sil has mask 0x0C | 0x03 = 0x0F and bits 0x04 |
// 0x02 = 0x06, from .s and .il. Several spellings share one value, such as .lil, .ill, .il.l and
// .l.il with 0x0A.
static_assert(std::size(kSuffixRows) == kSuffixCount);

constexpr std::array<RegisterEntry, kZ180RegisterCount> kRegistersZ180 = buildRegisters();

constexpr std::array<MnemonicEntry, kZ180MnemonicCount> kMnemonicsZ180 = buildTable<kZ180MnemonicCount>(false);
constexpr std::array<MnemonicEntry, kEz80MnemonicCount> kMnemonicsEz80 = buildTable<kEz80MnemonicCount>(true);

// The conditions named here are all names from kConditionRows. The row is handed out as a bare
// pointer, without its length of seven.
constexpr const char* kBranchRow[7] = {"jp", "z", "nz", "c", "", "", "nc"};

}  // namespace

// These accessors return pointers to constant tables that live for the whole run. None passes a
// length, so a caller pairs each with its count constant from the header and must not write
// through the pointer.
const MnemonicEntry* mnemonics_z180() { return kMnemonicsZ180.data(); }
const MnemonicEntry* mnemonics_ez80() { return kMnemonicsEz80.data(); }
const RegisterEntry* registers_z180() { return kRegistersZ180.data(); }
const RegisterEntry* registers_ez80() { return kRegistersEz80; }
const ConditionEntry* conditions() { return kConditionRows; }
const SuffixEntry* suffixes() { return kSuffixRows; }
const char* const* branch_table() { return kBranchRow; }

}  // namespace tarnasm::z180

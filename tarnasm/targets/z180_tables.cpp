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
    const char* name;
    uint16_t opcode;  // prefix byte (00: none) and opcode byte
    uint16_t form;
    uint16_t operands;
    uint16_t variant;
    uint8_t ez80_suffix_bits;
    bool ez80_only;
    uint16_t ez80_operands;  // 0: as `operands`
};

constexpr bool I = true;  // eZ80 only

constexpr SourceRow kRows[] = {
    {".ASSUME", 0x00FF, 0, 0, 0, 0, I, 0},
    {"ADC", 0x0088, 3, 0, 0x80, 2, false, 0},
    {"ADD", 0x0080, 3, 0x01, 0x80, 2, false, 0},
    {"AND", 0x00A0, 4, 0, 0, 2, false, 0},
    {"BIT", 0xCB40, 8, 0, 0, 2, false, 0},
    {"CALL", 0x00C4, 9, 0, 0, 1, false, 0},
    {"CCF", 0x003F, 1, 0, 0, 0, false, 0},
    {"CP", 0x00B8, 4, 0, 0, 2, false, 0},
    {"CPD", 0xEDA9, 1, 0, 0, 2, false, 0},
    {"CPDR", 0xEDB9, 1, 0, 0, 2, false, 0},
    {"CPI", 0xEDA1, 1, 0, 0, 2, false, 0},
    {"CPIR", 0xEDB1, 1, 0, 0, 2, false, 0},
    {"CPL", 0x002F, 2, 0, 0, 0, false, 0},
    {"DAA", 0x0027, 1, 0, 0, 0, false, 0},
    {"DEC", 0x0005, 6, 0xF9, 0, 2, false, 0},
    {"DI", 0x00F3, 1, 0, 0, 0, false, 0},
    {"DJNZ", 0x0010, 10, 0, 0, 2, false, 0},
    {"EI", 0x00FB, 1, 0, 0, 0, false, 0},
    {"EX", 0x0008, 0, 0, 0, 2, false, 0},
    {"EXX", 0x00D9, 1, 0, 0, 0, false, 0},
    {"HALT", 0x0076, 1, 0, 0, 0, false, 0},
    {"IM", 0xED46, 0, 0, 0, 0, false, 0},
    {"IN", 0x0040, 0, 0, 0, 0, false, 0},
    {"IN0", 0xED30, 0, 0, 0, 0, false, 0},
    {"INC", 0x0004, 6, 0xF9, 0, 2, false, 0},
    {"IND", 0xEDAA, 1, 0, 0, 2, false, 0},
    {"IND2", 0xED8C, 1, 0, 0, 0, I, 0},
    {"IND2R", 0xED9C, 1, 0, 0, 0, I, 0},
    {"INDM", 0xED8A, 1, 0, 0, 0, I, 0},
    {"INDMR", 0xED9A, 1, 0, 0, 0, I, 0},
    {"INDR", 0xEDBA, 1, 0, 0, 2, false, 0},
    {"INI", 0xEDA2, 1, 0, 0, 2, false, 0},
    {"INI2", 0xED84, 1, 0, 0, 0, I, 0},
    {"INI2R", 0xED94, 1, 0, 0, 0, I, 0},
    {"INIM", 0xED82, 1, 0, 0, 0, I, 0},
    {"INIMR", 0xED92, 1, 0, 0, 0, I, 0},
    {"INIR", 0xEDB2, 1, 0, 0, 2, false, 0},
    {"JP", 0x00C2, 9, 0x08, 0, 3, false, 0},
    {"JR", 0x0000, 11, 0x0100, 0, 0, false, 0},
    {"LD", 0x0000, 5, 0x40, 0, 3, false, 0xC8},
    {"LDD", 0xEDA8, 1, 0, 0, 2, false, 0},
    {"LDDR", 0xEDB8, 1, 0, 0, 2, false, 0},
    {"LDI", 0xEDA0, 1, 0, 0, 2, false, 0},
    {"LDIR", 0xEDB0, 1, 0, 0, 2, false, 0},
    {"LEA", 0x0002, 13, 0x80, 0, 2, I, 0},
    {"MLT", 0xED4C, 6, 0xA0, 0, 0, false, 0},
    {"NEG", 0xED44, 2, 0, 0, 0, false, 0},
    {"NOP", 0x0000, 1, 0, 0, 0, false, 0},
    {"OR", 0x00B0, 4, 0, 0, 2, false, 0},
    {"OTD2R", 0xEDBC, 1, 0, 0, 0, I, 0},
    {"OTDM", 0xED8B, 1, 0, 0, 0, false, 0},
    {"OTDMR", 0xED9B, 1, 0, 0, 0, false, 0},
    {"OTDR", 0xEDBB, 1, 0, 0, 2, false, 0},
    {"OTI2R", 0xEDB4, 1, 0, 0, 0, I, 0},
    {"OTIM", 0xED83, 1, 0, 0, 0, false, 0},
    {"OTIMR", 0xED93, 1, 0, 0, 0, false, 0},
    {"OTIR", 0xEDB3, 1, 0, 0, 2, false, 0},
    {"OUT", 0xED41, 0, 0, 0, 0, false, 0},
    {"OUT0", 0xED01, 0, 0, 0, 0, false, 0},
    {"OUTD", 0xEDAB, 1, 0, 0, 2, false, 0},
    {"OUTD2", 0xEDAC, 1, 0, 0, 0, I, 0},
    {"OUTI", 0xEDA3, 1, 0, 0, 2, false, 0},
    {"OUTI2", 0xEDA4, 1, 0, 0, 0, I, 0},
    {"PEA", 0x0065, 13, 0, 0, 2, I, 0},
    {"POP", 0x00C1, 12, 0, 0, 2, false, 0},
    {"PUSH", 0x00C5, 12, 0x02, 0, 2, false, 0},
    {"RES", 0xCB80, 8, 0, 0, 2, false, 0},
    {"RET", 0x00C0, 7, 0, 0, 2, false, 0},
    {"RETI", 0xED4D, 1, 0, 0, 2, false, 0},
    {"RETN", 0xED45, 1, 0, 0, 2, false, 0},
    {"RL", 0xCB10, 6, 0x58, 0, 2, false, 0},
    {"RLA", 0x0017, 1, 0, 0, 0, false, 0},
    {"RLC", 0xCB00, 6, 0x58, 0, 2, false, 0},
    {"RLCA", 0x0007, 1, 0, 0, 0, false, 0},
    {"RLD", 0xED6F, 1, 0, 0, 0, false, 0},
    {"RR", 0xCB18, 6, 0x58, 0, 2, false, 0},
    {"RRA", 0x001F, 1, 0, 0, 0, false, 0},
    {"RRC", 0xCB08, 6, 0x58, 0, 2, false, 0},
    {"RRCA", 0x000F, 1, 0, 0, 0, false, 0},
    {"RRD", 0xED67, 1, 0, 0, 0, false, 0},
    {"RSMIX", 0xED7E, 1, 0, 0, 0, I, 0},
    {"RST", 0x00C7, 0, 0, 0, 2, false, 0},
    {"SBC", 0x0098, 3, 0, 0x80, 2, false, 0},
    {"SCF", 0x0037, 1, 0, 0, 0, false, 0},
    {"SET", 0xCBC0, 8, 0, 0, 2, false, 0},
    {"SLA", 0xCB20, 6, 0x58, 0, 2, false, 0},
    {"SLP", 0xED76, 1, 0, 0, 0, false, 0},
    {"SRA", 0xCB28, 6, 0x58, 0, 2, false, 0},
    {"SRL", 0xCB38, 6, 0x58, 0, 2, false, 0},
    {"STMIX", 0xED7D, 1, 0, 0, 0, I, 0},
    {"SUB", 0x0090, 3, 0, 0, 2, false, 0},
    {"TST", 0xED04, 0, 0, 0, 2, false, 0},
    {"TSTIO", 0xED74, 0, 0, 0, 0, false, 0},
    {"XOR", 0x00A8, 4, 0, 0, 2, false, 0},
};

constexpr int upperCompare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        if (!*a) return 0;
    }
}

constexpr int lowerCompare(const char* a, const char* b) { return upperCompare(a, b); }

template <class Row, size_t N, class Compare>
constexpr bool sortedBy(const Row (&rows)[N], Compare compare) {
    for (size_t i = 1; i < N; ++i) {
        if (compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

constexpr size_t z180RowCount() {
    size_t n = 0;
    for (const SourceRow& r : kRows) n += r.ez80_only ? 0 : 1;
    return n;
}

template <size_t N>
constexpr std::array<MnemonicEntry, N> buildTable(bool ez80) {
    std::array<MnemonicEntry, N> out{};
    size_t i = 0;
    for (const SourceRow& r : kRows) {
        if (r.ez80_only && !ez80) continue;
        uint16_t operands = ez80 && r.ez80_operands ? r.ez80_operands : r.operands;
        out[i++] = MnemonicEntry{r.name, r.opcode, r.form, operands, r.variant, ez80 ? r.ez80_suffix_bits : 0u, 0};
    }
    return out;
}

static_assert(sortedBy(kRows, upperCompare), "mnemonic rows must be sorted by their upper-case names");
static_assert(z180RowCount() == kZ180MnemonicCount);
static_assert(std::size(kRows) == kEz80MnemonicCount);

// Registers: name, class, code. Sorted by the upper-case name.
constexpr RegisterEntry kRegistersEz80[] = {
    {"A", 14, 7},         {"A'", 17, 7},       {"AF", 16, 0},       {"AF'", 21, 0},      {"B", 14, 0},
    {"B'", 17, 0},        {"BC", 15, 0},       {"C", 14, 1},        {"C'", 17, 1},       {"D", 14, 2},
    {"D'", 17, 2},        {"DE", 15, 1},       {"DE'", 18, 1},      {"E", 14, 3},        {"E'", 17, 3},
    {"F", 16, 8},         {"H", 14, 4},        {"H'", 17, 4},       {"HL", 15, 2},       {"I", 16, 6},
    {"IX", 20, 0xDD00},   {"IX'", 22, 0xDD00}, {"IXH", 19, 0xDD00}, {"IXL", 19, 0xDD01}, {"IXU", 19, 0xDD00},
    {"IY", 20, 0xFD01},   {"IY'", 22, 0xFD01}, {"IYH", 19, 0xFD00}, {"IYL", 19, 0xFD01}, {"IYU", 19, 0xFD00},
    {"L", 14, 5},         {"L'", 17, 5},       {"MB", 16, 9},       {"R", 16, 7},        {"SP", 15, 3},
};
static_assert(sortedBy(kRegistersEz80, upperCompare), "register rows must be sorted by name");
static_assert(std::size(kRegistersEz80) == kEz80RegisterCount);

constexpr bool ez80OnlyRegister(const RegisterEntry& r) { return r.cls == 19 || upperCompare(r.name, "MB") == 0; }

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
static_assert(z180RegisterRows() == kZ180RegisterCount);

// Condition codes: name, inverse, code. Sorted by name without regard to
// case (all lower case here).
constexpr ConditionEntry kConditionRows[] = {
    {"c", "nc", 3}, {"m", "p", 7},  {"nc", "c", 2}, {"ns", "s", 6},  {"nv", "v", 4},  {"nz", "z", 0},
    {"p", "m", 6},  {"pe", "po", 5}, {"po", "pe", 4}, {"s", "ns", 7}, {"v", "nv", 5}, {"z", "nz", 1},
};
static_assert(sortedBy(kConditionRows, lowerCompare), "condition rows must be sorted by name");
static_assert(std::size(kConditionRows) == kConditionCount);

// Instruction suffixes of the eZ80: name, mask, modifier bits.
constexpr SuffixEntry kSuffixRows[] = {
    {".il", 0x03, 0x02},   {".il.l", 0x0F, 0x0A}, {".il.s", 0x0F, 0x06}, {".ill", 0x0F, 0x0A},
    {".ils", 0x0F, 0x06},  {".is", 0x03, 0x01},   {".is.l", 0x0F, 0x09}, {".is.s", 0x0F, 0x05},
    {".isl", 0x0F, 0x09},  {".iss", 0x0F, 0x05},  {".l", 0x0C, 0x08},    {".l.il", 0x0F, 0x0A},
    {".l.is", 0x0F, 0x09}, {".lil", 0x0F, 0x0A},  {".lis", 0x0F, 0x09},  {".s", 0x0C, 0x04},
    {".s.il", 0x0F, 0x06}, {".s.is", 0x0F, 0x05}, {".sil", 0x0F, 0x06},  {".sis", 0x0F, 0x05},
};
static_assert(sortedBy(kSuffixRows, lowerCompare), "suffix rows must be sorted by name");
static_assert(std::size(kSuffixRows) == kSuffixCount);

constexpr std::array<RegisterEntry, kZ180RegisterCount> kRegistersZ180 = buildRegisters();

constexpr std::array<MnemonicEntry, kZ180MnemonicCount> kMnemonicsZ180 = buildTable<kZ180MnemonicCount>(false);
constexpr std::array<MnemonicEntry, kEz80MnemonicCount> kMnemonicsEz80 = buildTable<kEz80MnemonicCount>(true);

constexpr const char* kBranchRow[7] = {"jp", "z", "nz", "c", "", "", "nc"};

}  // namespace

const MnemonicEntry* mnemonics_z180() { return kMnemonicsZ180.data(); }
const MnemonicEntry* mnemonics_ez80() { return kMnemonicsEz80.data(); }
const RegisterEntry* registers_z180() { return kRegistersZ180.data(); }
const RegisterEntry* registers_ez80() { return kRegistersEz80; }
const ConditionEntry* conditions() { return kConditionRows; }
const SuffixEntry* suffixes() { return kSuffixRows; }
const char* const* branch_table() { return kBranchRow; }

}  // namespace tarnasm::z180

// The tables of the ZCEP back-end: the mnemonics, the registers, the
// condition codes and the structured-assembly branch table.
#include <iterator>

#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/zcep.h"

namespace tarnasm::zcep {
namespace {

// Mnemonic rows: name, opcode (the word's high half), form, operands,
// variant, flags, use count. Sorted by name.
constexpr MnemonicEntry kRows[] = {
    {"ADC", 0x2200, FORM_ARITHMETIC, 0x04, 0x00, 0, 0},
    {"ADD", 0x2000, FORM_ARITHMETIC, 0x04, 0x00, 0, 0},
    {"AND", 0x1300, FORM_ARITHMETIC, 0x00, 0x00, 0, 0},
    {"BITRH", 0xB700, FORM_BIT_RANGE, 0x00, 0x00, 0, 0},
    {"BITRL", 0x7700, FORM_BIT_RANGE, 0x00, 0x00, 0, 0},
    {"BITSWAP", 0xFD00, FORM_REGISTER, 0x00, 0x00, 0, 0},
    {"BREAK", 0x2F00, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"CALL", 0x0C00, FORM_JUMP, 0x03, 0x00, 0, 0},
    {"CLR", 0xD40F, FORM_REGISTER, 0x00, 0x00, 0, 0},
    {"CP", 0x2100, FORM_COMPARE, 0x08, 0x00, 0, 0},
    {"DIS", 0x3500, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"DISREQ", 0x3500, FORM_PLAIN, 0x00, 0x40, 0, 0},
    {"DMA", 0x0400, FORM_TRANSFER, 0x00, 0x00, 0, 0},
    {"EDSWAP", 0xFC00, FORM_REGISTER, 0x00, 0x00, 0, 0},
    {"EN", 0x3400, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"ENREQ", 0x3400, FORM_PLAIN, 0x00, 0x40, 0, 0},
    {"GTAG", 0xF500, FORM_COMPARE, 0x00, 0x00, 0, 0},
    {"JP", 0x3C00, FORM_JUMP, 0x03, 0x00, 0, 0},
    {"LD", 0x0800, FORM_LOAD_STORE, 0x01, 0x01, 0, 0},
    {"LDB", 0x0000, FORM_LOAD_STORE, 0x00, 0x00, 0, 0},
    {"LDBT", 0x0200, FORM_LOAD_STORE, 0x00, 0x00, 0, 0},
    {"LDH", 0x0400, FORM_LOAD_STORE, 0x00, 0x00, 0, 0},
    {"LDHT", 0x0600, FORM_LOAD_STORE, 0x00, 0x00, 0, 0},
    {"LDT", 0x0A00, FORM_LOAD_STORE, 0x00, 0x01, 0, 0},
    {"MSB", 0xF600, FORM_COMPARE, 0x00, 0x00, 0, 0},
    {"NOP", 0x3000, FORM_PLAIN, 0x00, 0x00, 0, 0},
    {"OR", 0x1200, FORM_ARITHMETIC, 0x00, 0x00, 0, 0},
    {"POP", 0xCE00, FORM_REGISTER, 0x00, 0x00, 0, 0},
    {"PUSH", 0x1C00, FORM_REGISTER, 0x00, 0x00, 0, 0},
    {"REENABLE", 0x3700, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"RET", 0x0E00, FORM_JUMP, 0x01, 0x00, 0, 0},
    {"ROTL", 0xF000, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"SAMPREQ", 0x3600, FORM_PLAIN, 0x00, 0x00, 0, 0},
    {"SBC", 0x2300, FORM_ARITHMETIC, 0x04, 0x00, 0, 0},
    {"SHL", 0xF100, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"SHR", 0xF200, FORM_SPECIAL, 0x00, 0x00, 0, 0},
    {"STAG", 0xF400, FORM_COMPARE, 0x00, 0x04, 0, 0},
    {"SUB", 0x2100, FORM_ARITHMETIC, 0x04, 0x00, 0, 0},
    {"TEND", 0x3A00, FORM_JUMP, 0x01, 0x00, 0, 0},
    {"TENDE", 0x3800, FORM_JUMP, 0x01, 0x00, 0, 0},
    {"TID", 0x3200, FORM_PLAIN, 0x00, 0x00, 0, 0},
    {"TIE", 0x3300, FORM_PLAIN, 0x00, 0x00, 0, 0},
    {"WORDSWAP", 0xFE00, FORM_REGISTER, 0x00, 0x00, 0, 0},
    {"XOR", 0x1100, FORM_ARITHMETIC, 0x04, 0x00, 0, 0},
};

// The count has to match exactly: zcep_select copies kMnemonicCount rows into an array of that
// size in State, so a shorter table would be read past its end and a longer one would lose its
// last rows.
static_assert(std::size(kRows) == kMnemonicCount);
// Two names may share an opcode when the form tells them apart. SUB and CP both give 0x2100, but
// SUB R1,R2 adds 0xC012 and becomes 0xE1120000, while CP R1,R2 adds 0x0012 and becomes 0x21120000.
// ENREQ is EN's opcode with 0x40 in the low half, the bit just above EN's 6-bit mask, so its word
// is 0x34000040.
static_assert(rows_sorted_by_name(kRows), "mnemonic rows must be sorted by name, one row per name");

// Registers: name, class, code. Sorted by name.
constexpr RegisterEntry kRegisterRows[] = {
    {"R0", WORD, 0}, {"R0H", HIGH, 0}, {"R0L", LOW, 0}, {"R1", WORD, 1},
    {"R10", WORD, 10}, {"R10H", HIGH, 10}, {"R10L", LOW, 10}, {"R11", WORD, 11},
    {"R11H", HIGH, 11}, {"R11L", LOW, 11}, {"R12", WORD, 12}, {"R12H", HIGH, 12},
    {"R12L", LOW, 12}, {"R13", WORD, 13}, {"R13H", HIGH, 13}, {"R13L", LOW, 13},
    {"R14", WORD, 14}, {"R14H", HIGH, 14}, {"R14L", LOW, 14}, {"R15", WORD, 15},
    {"R15H", HIGH, 15}, {"R15L", LOW, 15}, {"R1H", HIGH, 1}, {"R1L", LOW, 1},
    {"R2", WORD, 2}, {"R2H", HIGH, 2}, {"R2L", LOW, 2}, {"R3", WORD, 3},
    {"R3H", HIGH, 3}, {"R3L", LOW, 3}, {"R4", WORD, 4}, {"R4H", HIGH, 4},
    {"R4L", LOW, 4}, {"R5", WORD, 5}, {"R5H", HIGH, 5}, {"R5L", LOW, 5},
    {"R6", WORD, 6}, {"R6H", HIGH, 6}, {"R6L", LOW, 6}, {"R7", WORD, 7},
    {"R7H", HIGH, 7}, {"R7L", LOW, 7}, {"R8", WORD, 8}, {"R8H", HIGH, 8},
    {"R8L", LOW, 8}, {"R9", WORD, 9}, {"R9H", HIGH, 9}, {"R9L", LOW, 9},
};
// Sixteen registers in three classes make the 48 rows; registers() hands out a bare pointer, so
// the length reaches zcep_select through this constant alone.
static_assert(std::size(kRegisterRows) == kRegisterCount);
// The order is that of text, not of numbers: R10 comes before R1H because digits sort before
// letters. The three names of a register share one code and the class picks the size bits. Codes
// must stay within 0 to 15, since the encoders shift and add them without a mask and a larger one
// would carry into the next field.
static_assert(rows_sorted_by_name(kRegisterRows), "register rows must be sorted by name");

// Condition codes: name, inverse, code (decimal: each pair differs by 64).
constexpr ConditionEntry kConditionRows[] = {
    {"c", "nc", 101}, {"eq", "ne", 102}, {"ge", "lt", 37},  {"gt", "le", 40},  {"le", "gt", 104},
    {"lt", "ge", 101}, {"m", "p", 103},  {"nc", "c", 37},   {"ne", "eq", 38},  {"ns", "s", 39},
    {"nz", "z", 38},  {"p", "m", 39},   {"s", "ns", 103},  {"z", "nz", 102},
};
static_assert(std::size(kConditionRows) == kConditionCount);
// Synonyms share a code: eq and z are 102, c and lt are 101. An inverse differs in bit 6, which
// encodeJump moves to bit 19, so JP gives 0x3D0CC000 for eq and 0x3D04C000 for ne before the
// target is added. The codes also share their range with the bit tests of R0, which take 0 to 36
// for RST and 64 to 100 for SET. Conditions therefore fit from 37 and from 101, and a new code
// must not fall among the tests.
static_assert(rows_sorted_by_name(kConditionRows), "condition rows must be sorted by name");

// The first three entries repeat, in lower case, names from the mnemonic and condition tables
// above.
constexpr const char* kBranchRow[7] = {"jp", "z", "nz", "", "", "", ""};

}  // namespace

// These rows are constant; zcep_select installs a copy of them, made once per State, so that
// changes during a run never reach this table.
const MnemonicEntry* mnemonics() { return kRows; }
// Unlike the mnemonics, the registers and conditions are installed directly, without a copy.
const RegisterEntry* registers() { return kRegisterRows; }
const ConditionEntry* conditions() { return kConditionRows; }
const char* const* branch_table() { return kBranchRow; }

}  // namespace tarnasm::zcep

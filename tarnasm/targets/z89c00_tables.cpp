// The tables of the Z89C00 back-end: mnemonics, registers, condition codes,
// and the interrupt vectors and structured-assembly branches that the
// MOSquito shares.
#include <iterator>

#include "tarnasm/targets/z89c00.h"

namespace tarnasm::z89c00 {
namespace {

// Rows: name, opcode, form, A-options, B-options.
constexpr MnemonicEntry kMnemonics[] = {
    {"ABS", 0x9007, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"ADD", 0x8000, FORM_ARITHMETIC, 0, 0x8400, 0, 0},
    {"AND", 0xA000, FORM_ARITHMETIC, 0, 0x8400, 0, 0},
    {"CALL", 0x4800, FORM_BRANCH, 0, 0, 0, 0},
    {"CCF", 0x9402, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CIEF", 0x9404, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"COPF", 0x9408, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CP", 0x6000, FORM_ARITHMETIC, 0, 0x8400, 0, 0},
    {"DEC", 0x9005, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"INC", 0x9004, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"JP", 0x4C00, FORM_BRANCH, 0, 0, 0, 0},
    {"LD", 0x0000, FORM_LOAD, 0, 0, 0, 0},
    {"MLD", 0xA000, FORM_MULTIPLY, 0x0002, 0, 0, 0},
    {"MPYA", 0x8000, FORM_MULTIPLY, 0x000A, 0, 0, 0},
    {"MPYS", 0x2000, FORM_MULTIPLY, 0x000A, 0, 0, 0},
    {"NEG", 0x9006, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"NOP", 0x0000, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"OR", 0xC000, FORM_ARITHMETIC, 0, 0x8400, 0, 0},
    {"POP", 0x0050, FORM_STACK, 0x0027, 0, 0, 0},
    {"PUSH", 0x0050, FORM_STACK, 0, 0x046F, 0, 0},
    {"RET", 0x0065, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"RL", 0x9001, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"RR", 0x9000, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"SCF", 0x9403, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SIEF", 0x9405, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SLL", 0x9003, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"SOPF", 0x9409, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SRA", 0x9002, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"SUB", 0x2000, FORM_ARITHMETIC, 0, 0x8400, 0, 0},
    {"XOR", 0xE000, FORM_ARITHMETIC, 0, 0x8400, 0, 0},
};
// The accessors below return bare pointers, so kMnemonicCount is the length a reader has to go by.
// A row added or removed without changing it stops the build here instead of leaving a row unread
// or reading past the end.
static_assert(std::size(kMnemonics) == kMnemonicCount);

// The general registers use each code from 0 to 15 once. The load puts the destination in bits 7-4
// and the source in bits 3-0: LD X, Y gives 1 << 4 | 2 = 0x0012. Data pointer Dn has code 4n + 3,
// so D2 is 11. Rows stand in name order.
constexpr RegisterEntry kRegisters[] = {
    {"A", GENERAL, 3},     {"BUS", GENERAL, 0},   {"D0", DATA_POINTER, 3}, {"D1", DATA_POINTER, 7},
    {"D2", DATA_POINTER, 11}, {"D3", DATA_POINTER, 15}, {"EXT0", GENERAL, 8}, {"EXT1", GENERAL, 9},
    {"EXT2", GENERAL, 10}, {"EXT3", GENERAL, 11}, {"EXT4", GENERAL, 12},   {"EXT5", GENERAL, 13},
    {"EXT6", GENERAL, 14}, {"EXT7", GENERAL, 15}, {"P", GENERAL, 7},       {"P0", POINTER, 0},
    {"P1", POINTER, 1},    {"P2", POINTER, 2},    {"PC", GENERAL, 6},      {"SR", GENERAL, 4},
    {"STACK", GENERAL, 5}, {"X", GENERAL, 1},     {"Y", GENERAL, 2},
};
static_assert(std::size(kRegisters) == kRegisterCount);

// Rows: name, opposite condition, code. A condition and its opposite differ only in bit 0x10, as
// "c" 0x14 and "nc" 0x04 do, and each opposite has a row of its own. "z", "nz", "uge" and "ult"
// repeat the codes of "eq", "ne", "c" and "nc".
constexpr ConditionEntry kConditions[] = {
    {"c", "nc", 0x14},   {"eq", "ne", 0x15},  {"ie", "nie", 0x11},  {"mi", "pl", 0x17},  {"nc", "c", 0x04},
    {"ne", "eq", 0x05},  {"nie", "ie", 0x01}, {"nov", "ov", 0x06},  {"nu0", "u0", 0x02}, {"nu1", "u1", 0x03},
    {"nz", "z", 0x05},   {"ov", "nov", 0x16}, {"pl", "mi", 0x07},   {"u0", "nu0", 0x12}, {"u1", "nu1", 0x13},
    {"uge", "ult", 0x14}, {"ult", "uge", 0x04}, {"z", "nz", 0x15},
};
static_assert(std::size(kConditions) == kConditionCount);

// For intN the number is 3 - N, and reset takes the 0 that is left, so the four numbers are
// distinct within the section.
constexpr VectorEntry kVectors[] = {
    {"int0", "$VectorC", 3}, {"int1", "$VectorC", 2}, {"int2", "$VectorC", 1}, {"reset", "$VectorC", 0}};
static_assert(std::size(kVectors) == kVectorCount);

// No single condition for ">" and "<=": structured assembly composes them.
constexpr const char* kBranchTable[7] = {"jp", "eq", "ne", "ult", "", "", "uge"};

}  // namespace

// The rows are constant; code that has to change one needs its own copy, as install makes in the
// Z89C50 back-end.
const MnemonicEntry* mnemonics() { return kMnemonics; }
const RegisterEntry* registers() { return kRegisters; }
const ConditionEntry* conditions() { return kConditions; }
const VectorEntry* vectors() { return kVectors; }
// Position is the only key to a name here. The array type fixes the length at seven: an eighth
// name would not compile, but a missing one would leave a null pointer at the end.
const char* const* branch_table() { return kBranchTable; }

}  // namespace tarnasm::z89c00

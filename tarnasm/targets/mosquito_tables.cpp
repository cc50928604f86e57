// The tables of the MOSquito back-end: mnemonics, registers and condition
// codes (its vectors and branch table are the Z89C00's).
#include <iterator>

#include "tarnasm/targets/mosquito.h"

namespace tarnasm::mosquito {
namespace {

// Rows: name, opcode, form, A-options, B-options.
constexpr MnemonicEntry kMnemonics[] = {
    {"ABS", 0x2C00, FORM_ACCUMULATOR, 0x0080, 0, 0, 0},
    {"ADD", 0x4000, FORM_ARITHMETIC, 0x0380, 0x9400, 0, 0},
    {"AND", 0x6000, FORM_ARITHMETIC, 0x0380, 0x9400, 0, 0},
    {"BRANCH", 0xC4A0, FORM_CONTROL, 0x0010, 0, 0, 0},
    {"CALL", 0x0A00, FORM_JUMP, 0x0080, 0, 0, 0},
    {"CCF", 0x1001, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CIEF", 0x1008, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CLAMP", 0x2A00, FORM_RETURN, 0, 0, 0, 0},
    {"CLR", 0x1200, FORM_CONTROL, 0x0087, 0, 0, 0},
    {"CLRF", 0x1000, FORM_CONTROL, 0x8000, 0, 0, 0},
    {"COPF", 0x1002, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CP", 0x1C00, FORM_ARITHMETIC, 0x0100, 0x7400, 0, 0},
    {"CPI", 0x0200, FORM_CONTROL, 0x8000, 0, 0, 0},
    {"DEC", 0x5C00, FORM_ACCUMULATOR, 0x0080, 0x0100, 0, 0},
    {"INC", 0x4C00, FORM_ACCUMULATOR, 0x0080, 0x0100, 0, 0},
    {"JP", 0x0800, FORM_JUMP, 0x0080, 0, 0, 0},
    {"LD", 0xC000, FORM_LOAD, 0, 0, 0, 0},
    {"LOOP", 0x1400, FORM_JUMP, 0, 0, 0, 0},
    {"MLD", 0x9000, FORM_MULTIPLY, 0x0002, 0, 0, 0},
    {"MOVE", 0x3000, FORM_MOVE, 0, 0, 0, 0},
    {"MPYA", 0xA000, FORM_MULTIPLY, 0x000A, 0, 0, 0},
    {"MPYS", 0xB000, FORM_MULTIPLY, 0x000A, 0, 0, 0},
    {"NEG", 0x2E00, FORM_ACCUMULATOR, 0x0080, 0, 0, 0},
    {"NOP", 0x0000, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"NOP0", 0x0000, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"NOP1", 0xFFFF, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"NORM", 0x1600, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"OR", 0x7000, FORM_ARITHMETIC, 0x0380, 0x9400, 0, 0},
    {"POP", 0x1A00, FORM_STACK, 0, 0, 0, 0},
    {"PUSH", 0x1800, FORM_STACK, 0x5400, 0, 0, 0},
    {"REP", 0x0400, FORM_CONTROL, 0x7067, 0, 0, 0},
    {"RESET", 0x0600, FORM_RETURN, 0, 0, 0, 0},
    {"RET", 0x0C00, FORM_RETURN, 0, 0, 0, 0},
    {"RETI", 0x0D00, FORM_RETURN, 0, 0, 0, 0},
    {"RL", 0x2200, FORM_ACCUMULATOR, 0x0080, 0, 0, 0},
    {"RR", 0x2400, FORM_ACCUMULATOR, 0x0080, 0, 0, 0},
    {"SCF", 0x0E01, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SETF", 0x0E00, FORM_CONTROL, 0x8000, 0, 0, 0},
    {"SIEF", 0x0E08, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SLL", 0x2000, FORM_ACCUMULATOR, 0x0480, 0, 0, 0},
    {"SOPF", 0x0E02, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SRA", 0x2600, FORM_ACCUMULATOR, 0x0480, 0, 0, 0},
    {"SRL", 0x2800, FORM_ACCUMULATOR, 0x0480, 0, 0, 0},
    {"SUB", 0x5000, FORM_ARITHMETIC, 0x0380, 0x9400, 0, 0},
    {"TEST", 0x1E00, FORM_ARITHMETIC, 0x0100, 0x7400, 0, 0},
    {"XOR", 0x8000, FORM_ARITHMETIC, 0x0380, 0x9400, 0, 0},
};
// The table leaves this file as a bare pointer, so its length travels apart as kMnemonicCount. A
// row added or removed without changing that constant stops the build here instead of letting a
// search run short or past the end. The count says nothing of order: new rows must also keep the
// byte order of the names, as CLR, CLRF, COPF do.
static_assert(std::size(kMnemonics) == kMnemonicCount);

// Name, class, number. Pointer numbers are even because the forms OR the bank into bit 0: P1 with
// bank 1 gives 18 | 1 = 19. A and AH share 0, P and PH share 24, so a number alone does not
// identify a name; the store form compares the name to tell P from PH. Numbers from 16 up do not
// fit the four-bit register field of LD, which refuses P, PH, PL and NCR as destinations.
constexpr RegisterEntry kRegisters[] = {
    {"A", GENERAL, 0},       {"AG", GENERAL, 2},      {"AH", GENERAL, 0},      {"AL", GENERAL, 1},
    {"ASR", GENERAL, 15},    {"BUS", GENERAL, 3},     {"D0", DATA_POINTER, 0}, {"D1", DATA_POINTER, 2},
    {"D2", DATA_POINTER, 4}, {"D3", DATA_POINTER, 6}, {"FP", FRAME, 8},        {"IOP", PORT, 12},
    {"LC", GENERAL, 9},      {"MLR", GENERAL, 10},    {"NCR", GENERAL, 26},    {"P", GENERAL, 24},
    {"P0", POINTER, 16},     {"P1", POINTER, 18},     {"P2", POINTER, 20},     {"P3", POINTER, 22},
    {"PAR0", PARAMETER, 13}, {"PAR1", PARAMETER, 14}, {"PC", GENERAL, 4},      {"PH", GENERAL, 24},
    {"PL", GENERAL, 25},     {"SP", GENERAL, 7},      {"SR", GENERAL, 11},     {"X", GENERAL, 5},
    {"Y", GENERAL, 6},
};
static_assert(std::size(kRegisters) == kRegisterCount);

// Name, name of the opposite condition, code. Opposites are listed because no bit flip derives
// them: c is 4 and nc 3, but ie is 5 and nie 7. Synonyms such as eq and z must keep equal codes.
// As t is 0, writing it gives the same condition bits as leaving the condition out. Only t, eq, z,
// ne, nz, nc and uge have codes up to 3, the ones arithmetic accepts with an indirect source.
constexpr ConditionEntry kConditions[] = {
    {"c", "nc", 0x4},    {"eq", "ne", 0x1},   {"f", "t", 0xF},    {"ie", "nie", 0x5},  {"mi", "plus", 0x6},
    {"nc", "c", 0x3},    {"ne", "eq", 0x2},   {"nie", "ie", 0x7}, {"nov", "ov", 0x8},  {"nu0", "u0", 0x9},
    {"nu1", "u1", 0xA},  {"nz", "z", 0x2},    {"ov", "nov", 0xB}, {"pl", "mi", 0xC},   {"plus", "mi", 0xC},
    {"t", "f", 0x0},     {"u0", "nu0", 0xD},  {"u1", "nu1", 0xE}, {"uge", "ult", 0x3}, {"ult", "uge", 0x4},
    {"z", "nz", 0x1},
};
static_assert(std::size(kConditions) == kConditionCount);

}  // namespace

// The tables are local to this file and have static storage, so the pointers returned here stay
// valid for the whole run; a caller must pair each with its matching count constant.
const MnemonicEntry* mnemonics() { return kMnemonics; }
const RegisterEntry* registers() { return kRegisters; }
const ConditionEntry* conditions() { return kConditions; }

}  // namespace tarnasm::mosquito

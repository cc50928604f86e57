// The tables of the Z380 back-end: mnemonics, registers, vectors, the
// instruction suffixes and DDIR's keywords, and the structured-assembly
// branch table. The condition codes are the Z180's.
#include <cstddef>
#include <iterator>

#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z380.h"

namespace tarnasm::z380 {
namespace {

// The groups a row accepts.
constexpr uint32_t I = ACCEPTS_I, DATA = ACCEPTS_DATA, DIST = ACCEPTS_DISTANCE;

// The operand words of the rows that take several shapes (the one-operand
// form reads them as the Z180's one-operand form does).
constexpr uint16_t INC_DEC = OPS_PAIR | OPS_EIGHT | OPS_HL_SP | OPS_INDEXED | OPS_IND_HL | OPS_INDEX;
// This is INC_DEC without its 8-bit register, indexed and (HL) shapes. INCW and DECW use it, and
// they accept no modifier group.
constexpr uint16_t WORD_INC_DEC = OPS_PAIR | OPS_HL_SP | OPS_INDEX;
// MLT takes register pairs, HL and SP included, but neither index registers nor memory.
constexpr uint16_t MULTIPLY = OPS_PAIR | OPS_HL_SP;
constexpr uint16_t SHIFT = OPS_EIGHT | OPS_INDEXED | OPS_IND_HL;
// The word shifts replace the 8-bit register by the pairs and index registers and keep the memory
// shapes. RLC and RLCW have the same opcode, CB00, and the same form; this operand word is what
// sets their rows apart.
constexpr uint16_t WORD_SHIFT = OPS_PAIR | OPS_INDEXED | OPS_IND_HL | OPS_INDEX;
// SWAP works on registers alone, so both memory shapes are absent and its row accepts no modifier
// group.
constexpr uint16_t SWAP_WORD = OPS_PAIR | OPS_INDEX;
// The sums are pinned because the one-operand form reads these words as bit patterns. Moving a
// flag in the header stops the build here instead of changing which operands a mnemonic takes.
static_assert(INC_DEC == 0xF9 && WORD_INC_DEC == 0xA1 && MULTIPLY == 0xA0 && SHIFT == 0x58 && WORD_SHIFT == 0x99 &&
              SWAP_WORD == 0x81);
// ADD's flags are read by the arithmetic form. SUB has OPS_HL_MEMORY without OPS_INDEX, and ADC
// and SBC have neither.
constexpr uint16_t ADD_OPERANDS = OPS_INDEX | OPS_HL_MEMORY;
// Bit 0x20 is OPS_HL_MEMORY here but OPS_HL_SP in the words above, as their sums show. The meaning
// of a bit thus depends on the row's form, and a flag of one form must not be put in a row of
// another.
static_assert(ADD_OPERANDS == 0x21);

// Name, opcode (prefix byte, 00 for none, and opcode byte), form, operands,
// variant, the groups accepted. Sorted by name.
constexpr MnemonicEntry kRows[] = {
    {"ADC", 0x0088, FORM_ARITHMETIC, 0, VARIANT_HL_PAIR, I, 0},
    {"ADCW", 0x008C, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"ADD", 0x0080, FORM_ARITHMETIC, ADD_OPERANDS, VARIANT_HL_PAIR | VARIANT_SP_WORD, I, 0},
    {"ADDW", 0x0084, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"AND", 0x00A0, FORM_LOGIC, 0, 0, I, 0},
    {"ANDW", 0x00A4, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"BIT", 0xCB40, FORM_BIT, 0, 0, I, 0},
    {"BTEST", 0xEDCF, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CALL", 0x00C4, FORM_JUMP_CALL, 0, 0, I, 0},
    {"CALR", 0x00C4, FORM_RELATIVE_CALL, 0, 0, DIST, 0},
    {"CCF", 0x003F, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CP", 0x00B8, FORM_LOGIC, 0, 0, I, 0},
    {"CPD", 0xEDA9, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CPDR", 0xEDB9, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CPI", 0xEDA1, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CPIR", 0xEDB1, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"CPL", 0x002F, FORM_OPTIONAL_A, 0, 0, 0, 0},
    {"CPLW", 0xDD2F, FORM_OPTIONAL_HL, 0, 0, 0, 0},
    {"CPW", 0x00BC, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"DAA", 0x0027, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"DDIR", 0xDDC0, FORM_SPECIAL, 0, 0, 0, 0},
    {"DEC", 0x0005, FORM_ONE_OPERAND, INC_DEC, 0, I, 0},
    {"DECW", 0x000B, FORM_ONE_OPERAND, WORD_INC_DEC, 0, 0, 0},
    {"DI", 0xDDF3, FORM_INTERRUPT_MASK, 0, 0, 0, 0},
    {"DIVUW", 0xCBB8, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"DJNZ", 0x0010, FORM_RELATIVE_JUMP, 0, 0, DIST, 0},
    {"EI", 0xDDFB, FORM_INTERRUPT_MASK, 0, 0, 0, 0},
    {"EX", 0x0008, FORM_SPECIAL, 0, 0, DATA, 0},
    {"EXALL", 0xEDD9, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"EXTS", 0xED65, FORM_OPTIONAL_A, 0, 0, DATA, 0},
    {"EXTSW", 0xED75, FORM_OPTIONAL_HL, 0, 0, 0, 0},
    {"EXX", 0x00D9, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"EXXX", 0xDDD9, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"EXXY", 0xFDD9, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"HALT", 0x0076, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"IM", 0xED46, FORM_SPECIAL, 0, 0, 0, 0},
    {"IN", 0x0040, FORM_SPECIAL, 0, 0, 0, 0},
    {"IN0", 0xED30, FORM_SPECIAL, 0, 0, 0, 0},
    {"INA", 0xEDDB, FORM_SPECIAL, OPS_BYTE_PORT, 0, I, 0},
    {"INAW", 0xFDDB, FORM_SPECIAL, OPS_WORD_PORT, 0, I, 0},
    {"INC", 0x0004, FORM_ONE_OPERAND, INC_DEC, 0, I, 0},
    {"INCW", 0x0003, FORM_ONE_OPERAND, WORD_INC_DEC, 0, 0, 0},
    {"IND", 0xEDAA, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INDR", 0xEDBA, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INDRW", 0xEDFA, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INDW", 0xEDEA, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INI", 0xEDA2, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INIR", 0xEDB2, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INIRW", 0xEDF2, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INIW", 0xEDE2, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"INW", 0x00DD, FORM_SPECIAL, 0, 0, 0, 0},
    {"JP", 0x00C2, FORM_JUMP_CALL, OPS_IND_HL, 0, I, 0},
    {"JR", 0x0000, FORM_RELATIVE_JUMP, OPS_CONDITION, 0, DIST, 0},
    {"LD", 0x0000, FORM_LOAD, OPS_EIGHT, 0, I | DATA, 0},
    {"LDCTL", 0x00C8, FORM_SPECIAL, 0, 0, DATA, 0},
    {"LDD", 0xEDA8, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"LDDR", 0xEDB8, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"LDDRW", 0xEDF8, FORM_NO_OPERANDS, 0, 0, DATA, 0},
    {"LDDW", 0xEDE8, FORM_NO_OPERANDS, 0, 0, DATA, 0},
    {"LDI", 0xEDA0, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"LDIR", 0xEDB0, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"LDIRW", 0xEDF0, FORM_NO_OPERANDS, 0, 0, DATA, 0},
    {"LDIW", 0xEDE0, FORM_NO_OPERANDS, 0, 0, DATA, 0},
    {"LDW", 0x0000, FORM_LOAD, 0, 0, I | DATA, 0},
    {"LEA", 0x0080, FORM_EFFECTIVE_ADDRESS, OPS_DESTINATION, 0, I, 0},
    {"MLT", 0xED4C, FORM_ONE_OPERAND, MULTIPLY, 0, 0, 0},
    {"MTEST", 0xDDCF, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"MULTUW", 0xCB98, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"MULTW", 0xCB90, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"NEG", 0xED44, FORM_OPTIONAL_A, 0, 0, 0, 0},
    {"NEGW", 0xED54, FORM_OPTIONAL_HL, 0, 0, 0, 0},
    {"NOP", 0x0000, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OR", 0x00B0, FORM_LOGIC, 0, 0, I, 0},
    {"ORW", 0x00B4, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"OTDM", 0xED8B, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTDMR", 0xED9B, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTDR", 0xEDBB, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTDRW", 0xEDFB, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTIM", 0xED83, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTIMR", 0xED93, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTIR", 0xEDB3, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OTIRW", 0xEDF3, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OUT", 0xED41, FORM_SPECIAL, 0, 0, 0, 0},
    {"OUT0", 0xED01, FORM_SPECIAL, 0, 0, 0, 0},
    {"OUTA", 0xEDD3, FORM_SPECIAL, OPS_BYTE_PORT, 0, I, 0},
    {"OUTAW", 0xFDD3, FORM_SPECIAL, OPS_WORD_PORT, 0, I, 0},
    {"OUTD", 0xEDAB, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OUTDW", 0xEDEB, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OUTI", 0xEDA3, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OUTIW", 0xEDE3, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"OUTW", 0xFD79, FORM_SPECIAL, 0, 0, 0, 0},
    {"PEA", 0x00E5, FORM_EFFECTIVE_ADDRESS, 0, 0, I, 0},
    {"POP", 0x00C1, FORM_STACK, 0, 0, DATA, 0},
    {"PUSH", 0x00C5, FORM_STACK, OPS_AF, 0, I | DATA, 0},
    {"RES", 0xCB80, FORM_BIT, 0, 0, I, 0},
    {"RESC", 0xCDFF, FORM_SPECIAL, 0, 0, 0, 0},
    {"RET", 0x00C0, FORM_RETURN, 0, 0, 0, 0},
    {"RETB", 0xED55, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RETI", 0xED4D, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RETN", 0xED45, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RL", 0xCB10, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"RLA", 0x0017, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RLC", 0xCB00, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"RLCA", 0x0007, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RLCW", 0xCB00, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"RLD", 0xED6F, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RLW", 0xCB10, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"RR", 0xCB18, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"RRA", 0x001F, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RRC", 0xCB08, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"RRCA", 0x000F, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RRCW", 0xCB08, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"RRD", 0xED67, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"RRW", 0xCB18, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"RST", 0x00C7, FORM_SPECIAL, 0, 0, 0, 0},
    {"SBC", 0x0098, FORM_ARITHMETIC, 0, VARIANT_HL_PAIR, I, 0},
    {"SBCW", 0x009C, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"SCF", 0x0037, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"SET", 0xCBC0, FORM_BIT, 0, 0, I, 0},
    {"SETC", 0xCDF7, FORM_SPECIAL, 0, 0, 0, 0},
    {"SLA", 0xCB20, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"SLAW", 0xCB20, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"SLP", 0xED76, FORM_NO_OPERANDS, 0, 0, 0, 0},
    {"SRA", 0xCB28, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"SRAW", 0xCB28, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"SRL", 0xCB38, FORM_ONE_OPERAND, SHIFT, 0, I, 0},
    {"SRLW", 0xCB38, FORM_ONE_OPERAND, WORD_SHIFT, 0, I, 0},
    {"SUB", 0x0090, FORM_ARITHMETIC, OPS_HL_MEMORY, VARIANT_SP_WORD, I, 0},
    {"SUBW", 0x0094, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
    {"SWAP", 0xED0E, FORM_ONE_OPERAND, SWAP_WORD, 0, 0, 0},
    {"TST", 0xED04, FORM_SPECIAL, 0, 0, 0, 0},
    {"TSTIO", 0xED74, FORM_SPECIAL, 0, 0, 0, 0},
    {"XOR", 0x00A8, FORM_LOGIC, 0, 0, I, 0},
    {"XORW", 0x00AC, FORM_WORD_ARITHMETIC, 0, 0, I, 0},
};

// A new row goes where its name sorts, as ADD, ADDW, AND. For a FORM_SPECIAL row the low opcode
// byte also selects the encoder in encode_special, so it must be one that kSpecials lists. EX with
// 0008 and IN with 0040 show that such an opcode need not be the bytes emitted: EX (SP),HL comes
// out as E3. The same field is what the special encoders pass on with an error.
static_assert(rows_sorted_by_name(kRows), "mnemonic rows must be sorted by their upper-case names");
// Callers get a bare pointer from mnemonics() and have to take the length from kMnemonicCount, so
// adding or removing a row means changing that constant too.
static_assert(std::size(kRows) == kMnemonicCount);

// Registers: name, class, code (the prefix byte and low code of the index
// registers and halves). Sorted by name.
constexpr RegisterEntry kRegisterRows[] = {
    {"A", REG8, 7},          {"A'", ALTERNATE, 7},     {"AF", SPECIAL, CODE_AF}, {"AF'", ALT_AF, 0},
    {"B", REG8, 0},          {"B'", ALTERNATE, 0},     {"BC", PAIR, CODE_BC},    {"BC'", ALT_PAIR, CODE_BC},
    {"C", REG8, 1},          {"C'", ALTERNATE, 1},     {"D", REG8, 2},           {"D'", ALTERNATE, 2},
    {"DE", PAIR, CODE_DE},   {"DE'", ALT_PAIR, CODE_DE}, {"DSR", SPECIAL, CODE_DSR}, {"E", REG8, 3},
    {"E'", ALTERNATE, 3},    {"F", SPECIAL, CODE_F},   {"H", REG8, 4},           {"H'", ALTERNATE, 4},
    {"HL", PAIR, CODE_HL},   {"HL'", ALT_PAIR, CODE_HL}, {"I", SPECIAL, CODE_I},   {"IX", INDEX, 0xDD00},
    {"IX'", ALT_INDEX, 0xDD00}, {"IXH", HALF, 0xDD00}, {"IXL", HALF, 0xDD01},     {"IXU", HALF, 0xDD00},
    {"IY", INDEX, 0xFD01},   {"IY'", ALT_INDEX, 0xFD01}, {"IYH", HALF, 0xFD00},   {"IYL", HALF, 0xFD01},
    {"IYU", HALF, 0xFD00},   {"L", REG8, 5},           {"L'", ALTERNATE, 5},     {"PC", SPECIAL, 4},
    {"R", SPECIAL, CODE_R},  {"SP", PAIR, CODE_SP},    {"SR", SPECIAL, CODE_SR}, {"XSR", SPECIAL, CODE_XSR},
    {"YSR", SPECIAL, CODE_YSR},
};
// The apostrophe sorts before the letters, which puts B' ahead of BC, while AF' follows AF as the
// longer name. Codes carry meaning beyond the name: each alternate has its plain register's code,
// which EX compares, and code 6 is left out of the 8-bit registers because the encoders use its
// slot for other operands.
static_assert(rows_sorted_by_name(kRegisterRows), "register rows must be sorted by name");
// For index registers the high byte is the prefix and the low byte the code: IY is FD and 1. In
// the halves the low byte tells high from low instead, so IYH is FD00 and IYL is FD01. IXU and IYU
// are second names for IXH and IYH, with equal values, and count as rows of their own.
static_assert(std::size(kRegisterRows) == kRegisterCount);

// Interrupt vectors: name, section (none: the processor's default, which
// the Z380 has not: its targets disable .vector), slot.
constexpr VectorEntry kVectorRows[] = {
    {"int0", nullptr, 0}, {"int1", nullptr, 0}, {"int2", nullptr, 4},
    {"int3", nullptr, 8}, {"nmi", nullptr, 0},  {"reset", nullptr, 0},
};
// Several names share slot 0, so the slot does not identify a vector; the name does. The section
// is null in each row.
static_assert(rows_sorted_by_name(kVectorRows), "vector rows must be sorted by name");
// A vector added above must be counted in kVectorCount, the length that goes with the pointer from
// vectors().
static_assert(std::size(kVectorRows) == kVectorCount);

// Instruction suffixes: name, the groups it speaks for, the bits it sets.
constexpr SuffixEntry kSuffixRows[] = {
    {".ib", 0x03, 0x01},    {".ib.lw", 0x0F, 0x09}, {".ib.w", 0x0F, 0x05}, {".iblw", 0x0F, 0x09},
    {".ibw", 0x0F, 0x05},   {".iw", 0x03, 0x02},    {".iw.lw", 0x0F, 0x0A}, {".iw.w", 0x0F, 0x06},
    {".iwlw", 0x0F, 0x0A},  {".iww", 0x0F, 0x06},   {".lw", 0x0C, 0x08},   {".lw.ib", 0x0F, 0x09},
    {".lw.iw", 0x0F, 0x0A}, {".lwib", 0x0F, 0x09},  {".lwiw", 0x0F, 0x0A}, {".n", 0x30, 0x10},
    {".w", 0x0C, 0x04},     {".w.ib", 0x0F, 0x05},  {".w.iw", 0x0F, 0x06}, {".wib", 0x0F, 0x05},
    {".wiw", 0x0F, 0x06},
};
// The first number masks the groups a suffix decides and the second holds its choice, always
// inside that mask. Bits 0 and 1 are ib and iw, bits 2 and 3 are w and lw, so .ib.lw has mask 03 |
// 0C = 0F and value 01 | 08 = 09. Each combination is spelt four ways with equal numbers: either
// order, with or without the inner dot. The dot sorts before the letters, so .ib.w precedes .iblw.
static_assert(rows_sorted_by_name(kSuffixRows), "suffix rows must be sorted by name");
// A new combination needs its four spellings added together, and kSuffixCount raised by the same
// number, for the build to pass and the spellings to stay equivalent.
static_assert(std::size(kSuffixRows) == kSuffixCount);

// DDIR's keywords use the suffix type but have no leading dot, and each speaks for a single group.
// Combinations are made by encodeDecoder, which joins the values and uses the mask to refuse a
// second keyword of a group: ib,lw yields MOD_IB | MOD_LW, while w,lw is an error.
constexpr SuffixEntry kDecoderKeywordRows[] = {
    {"ib", GROUP_I, MOD_IB},
    {"iw", GROUP_I, MOD_IW},
    {"lw", GROUP_DATA, MOD_LW},
    {"w", GROUP_DATA, MOD_W},
};
// encodeDecoder looks its keywords up here through table_search(), so the names must stay in the
// order that the search and the other tables share.
static_assert(rows_sorted_by_name(kDecoderKeywordRows), "DDIR keywords must be sorted by name");
// The same constant is the length encodeDecoder passes to table_search(); too large a value would
// let the search run past the last row.
static_assert(std::size(kDecoderKeywordRows) == kDecoderKeywordCount);

// The branch mnemonic comes first and condition names follow. Entries are told apart by position
// alone, so they must not be reordered or closed up.
constexpr const char* kBranchRow[7] = {"jr", "z", "nz", "c", "", "", "nc"};

}  // namespace

// This and the functions below return pointers to constant tables that last for the whole run.
// Callers neither free nor change them, and take the lengths from the counts asserted above.
const MnemonicEntry* mnemonics() { return kRows; }
const RegisterEntry* registers() { return kRegisterRows; }
const VectorEntry* vectors() { return kVectorRows; }
const SuffixEntry* suffixes() { return kSuffixRows; }
// The keywords are kept apart from suffixes(), so a dotted suffix is not accepted after DDIR, nor
// a bare ib as an instruction suffix.
const SuffixEntry* decoder_keywords() { return kDecoderKeywordRows; }
// The result points to the first of seven strings; no count is asserted for this table, so its
// reader has to know the fixed layout.
const char* const* branch_table() { return kBranchRow; }

}  // namespace tarnasm::z380

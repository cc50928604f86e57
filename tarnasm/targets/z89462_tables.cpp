// The tables of the Z89462 back-end: mnemonics, registers, condition codes,
// interrupt vectors, the suffix table and the structured-assembly branches.
#include <array>
#include <iterator>

#include "tarnasm/targets/z89462.h"

namespace tarnasm::z89462 {
namespace {

// Rows: name, opcode, form, A-options, B-options, modifier mask.
constexpr MnemonicEntry kMnemonics[] = {
    {"ABS", 0x9007, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"ADC", 0x8040, FORM_ARITHMETIC, 0x0300, 0x0247, 0x00, 0},
    {"ADD", 0x8000, FORM_ARITHMETIC, 0x0302, 0x02CF, 0x0F, 0},
    {"AND", 0xA000, FORM_ARITHMETIC, 0x0302, 0x02CF, 0x0F, 0},
    {"ANDN", 0xA040, FORM_ARITHMETIC, 0x0300, 0x0247, 0x00, 0},
    {"CALL", 0x4800, FORM_BRANCH, 0x0010, 0x0000, 0x10, 0},
    {"CCF", 0x9402, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CGIEF", 0x9404, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CLR", 0xA187, FORM_CLEAR, 0x0200, 0x0000, 0x00, 0},
    {"COPF", 0x9408, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"CP", 0x6000, FORM_ARITHMETIC, 0x0502, 0x3868, 0x00, 0},
    {"CSM", 0x940C, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"DBC", 0x4C01, FORM_BRANCH, 0x0010, 0x0000, 0x10, 0},
    {"DEC", 0x9005, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"DIV", 0x2E00, FORM_ARITHMETIC, 0x0202, 0x0107, 0x02, 0},
    {"DREG", 0x9508, FORM_FIELD, 0x0000, 0x0002, 0, 0},
    {"EXP", 0x6E00, FORM_CLEAR, 0x0007, 0x0000, 0x03, 0},
    {"HLTSW", 0x4E00, FORM_CONDITION, 0, 0, 0, 0},
    {"IMSK", 0x9500, FORM_FIELD, 0x0000, 0x0003, 0, 0},
    {"INC", 0x9004, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"JP", 0x4C00, FORM_BRANCH, 0x0010, 0x0000, 0x10, 0},
    {"LD", 0x0000, FORM_LOAD, 0x0307, 0x0045, 0x00, 0},
    {"LDAE", 0x9A20, FORM_COPROCESSOR, 0x0003, 0, 0, 0},
    {"LDCC", 0xD400, FORM_CONDITIONAL, 0, 0, 0, 0},
    {"LDCR", 0x5A00, FORM_COPROCESSOR, 0x0022, 0, 0, 0},
    {"LDD", 0x0100, FORM_LOAD, 0x0000, 0x0000, 0x00, 0},
    {"LDRC", 0xDA20, FORM_COPROCESSOR, 0x0003, 0, 0, 0},
    {"LDUCC", 0xD600, FORM_CONDITIONAL, 0, 0, 0, 0},
    {"LDXI", 0x1600, FORM_INDEXED, 0x0000, 0x0040, 0, 0},
    {"LDXS", 0xDC00, FORM_INDEXED, 0x0000, 0x0080, 0, 0},
    {"LEA", 0x0C00, FORM_LOAD_ADDRESS, 0, 0, 0, 0},
    {"MLD", 0xA000, FORM_MULTIPLY, 0, 0, 0x20, 0},
    {"MPY", 0x5600, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"MPYA", 0x8000, FORM_MULTIPLY, 0, 0, 0x20, 0},
    {"MPYS", 0x2000, FORM_MULTIPLY, 0, 0, 0x20, 0},
    {"MUL", 0xE000, FORM_MULTIPLY, 0, 0, 0x20, 0},
    {"NEG", 0x2080, FORM_ARITHMETIC, 0x0300, 0x02C7, 0x00, 0},
    {"NOP", 0x0000, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"NOT", 0xC0C0, FORM_ARITHMETIC, 0x0300, 0x0207, 0x00, 0},
    {"OR", 0xC000, FORM_ARITHMETIC, 0x0302, 0x02CF, 0x0F, 0},
    {"ORN", 0xC040, FORM_ARITHMETIC, 0x0300, 0x0247, 0x00, 0},
    {"PBMV", 0x4801, FORM_BRANCH, 0x0000, 0x0000, 0x00, 0},
    {"RDAE", 0xBA20, FORM_COPROCESSOR, 0x0003, 0, 0, 0},
    {"RDCR", 0x7A20, FORM_COPROCESSOR, 0x0003, 0, 0, 0},
    {"RDRC", 0xFA20, FORM_COPROCESSOR, 0x0003, 0, 0, 0},
    {"REP", 0x5800, FORM_FIELD, 0x5900, 0x0008, 0, 0},
    {"RET", 0x0065, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"RETD", 0x0165, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"RETT", 0x4065, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"RLCC", 0x9001, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"RLIMRG", 0x7400, FORM_ROTATE, 0x0002, 0x0080, 0x00, 0},
    {"RLIMSK", 0x6800, FORM_ROTATE, 0x0000, 0x0080, 0x03, 0},
    {"RLMRG", 0x7000, FORM_ROTATE, 0x0002, 0x0000, 0x00, 0},
    {"RLMSK", 0x6000, FORM_ROTATE, 0x0000, 0x0000, 0x03, 0},
    {"RND", 0x9006, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"RRCC", 0x9000, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"SBC", 0x2040, FORM_ARITHMETIC, 0x0300, 0x0247, 0x00, 0},
    {"SCF", 0x9403, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SGIEF", 0x9405, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SLL", 0x6040, FORM_SHIFT, 0, 0, 0x03, 0},
    {"SLLCC", 0x9003, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"SLLI", 0x6800, FORM_ROTATE, 0x0000, 0x0020, 0x03, 0},
    {"SOPF", 0x9409, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"SRA", 0x6080, FORM_SHIFT, 0, 0, 0x03, 0},
    {"SRACC", 0x9002, FORM_ACCUMULATOR, 0, 0, 0, 0},
    {"SRAI", 0x6880, FORM_SHIFT, 0, 0x0080, 0x03, 0},
    {"SRL", 0x60C0, FORM_SHIFT, 0, 0, 0x03, 0},
    {"SRLI", 0x6800, FORM_ROTATE, 0x0000, 0x0040, 0x03, 0},
    {"SSM", 0x940D, FORM_NO_OPERAND, 0, 0, 0, 0},
    {"STXI", 0x1000, FORM_INDEXED, 0x0040, 0x0000, 0, 0},
    {"STXS", 0xFC00, FORM_INDEXED, 0x0080, 0x0000, 0, 0},
    {"SUB", 0x2000, FORM_ARITHMETIC, 0x0302, 0x02CF, 0x0F, 0},
    {"TRAP", 0x4E01, FORM_CONDITION, 0, 0, 0, 0},
    {"TST", 0xC090, FORM_ARITHMETIC, 0x0300, 0x0207, 0x00, 0},
    {"XNOR", 0xE040, FORM_ARITHMETIC, 0x0300, 0x0247, 0x00, 0},
    {"XOR", 0xE000, FORM_ARITHMETIC, 0x0302, 0x02CF, 0x0F, 0},
};
// mnemonics() hands out a bare pointer, so its length has to come from kMnemonicCount. A row added
// or removed without changing that constant stops the build here; the register, condition and
// vector tables are held to their counts in the same way.
static_assert(std::size(kMnemonics) == kMnemonicCount);

// A number alone does not name a register: A, AH and D0 all carry 3 and differ only in class, so
// class and code have to be compared together. PS1 and PT1 are PS0 and PT0 with bit 8 set, 4
// becoming 0x104 and 5 becoming 0x105.
constexpr RegisterEntry kRegisters[] = {
    {"A", ACCUMULATOR, 3},  {"AH", GENERAL, 3},   {"AL", GENERAL, 11},    {"BFR", GENERAL, 14},
    {"D0", DATA_POINTER, 3}, {"D1", DATA_POINTER, 7}, {"D2", DATA_POINTER, 11}, {"D3", DATA_POINTER, 15},
    {"FP", GENERAL, 0},     {"MAR", GENERAL, 9},  {"MDR", GENERAL, 8},    {"P", ACCUMULATOR, 7},
    {"P0", POINTER, 0},     {"P1", POINTER, 1},   {"P2", POINTER, 2},     {"PAR", GENERAL, 13},
    {"PC", GENERAL, 6},     {"PDR", GENERAL, 12}, {"PH", GENERAL, 7},     {"PL", GENERAL, 15},
    {"PS", SPECIAL, 0},     {"PS0", SPECIAL, 4},  {"PS1", SPECIAL, 0x104}, {"PT0", SPECIAL, 5},
    {"PT1", SPECIAL, 0x105}, {"SP", GENERAL, 10}, {"SR", GENERAL, 4},     {"STACK", GENERAL, 5},
    {"X", GENERAL, 1},      {"Y", GENERAL, 2},
};
static_assert(std::size(kRegisters) == kRegisterCount);

// Each row gives a condition, its opposite and its code. The two codes of a pair differ only in
// bit 4, as c is 0x14 and nc is 0x04, and each opposite has a row of its own, so a new condition
// needs both rows. eq and z share 0x15, ne and nz share 0x05.
constexpr ConditionEntry kConditions[] = {
    {"c", "nc", 0x14},   {"eq", "ne", 0x15},  {"f", "t", 0x00},     {"ge", "lt", 0x08},  {"gt", "le", 0x09},
    {"le", "gt", 0x19},  {"lt", "ge", 0x18},  {"mi", "plus", 0x17}, {"nc", "c", 0x04},   {"ne", "eq", 0x05},
    {"nov", "ov", 0x06}, {"nu0", "u0", 0x02}, {"nu1", "u1", 0x03},  {"nz", "z", 0x05},   {"ov", "nov", 0x16},
    {"plus", "mi", 0x07}, {"t", "f", 0x10},   {"u0", "nu0", 0x12},  {"u1", "nu1", 0x13}, {"ug", "ule", 0x0A},
    {"ule", "ug", 0x1A}, {"z", "nz", 0x15},
};
static_assert(std::size(kConditions) == kConditionCount);

constexpr VectorEntry kVectors[] = {
    {"break", "$VectorA", 0}, {"int0", "$VectorR", 4}, {"int1", "$VectorR", 3},
    {"int2", "$VectorR", 2},  {"reset", "$VectorR", 1},
};
static_assert(std::size(kVectors) == kVectorCount);

// The relations "<" and ">=" have no single condition on this processor
// (slots 3 and 6 stay empty): structured assembly refuses them at the test
// instead of branching on the register PL or an undefined "uge".
constexpr const char* kBranchTable[7] = {"jp", "eq", "ne", "", "c", "nc", ""};

// The suffix table, generated: every written form of one to four distinct
// letters out of c, p, w and z in any order, and the single letters n and
// s, each with the OR of its letters' modifier bits, sorted by name.
constexpr uint8_t letterBit(char c) {
    switch (c) {
    case 'w': return MOD_W;
    case 'p': return MOD_P;
    case 'c': return MOD_C;
    case 'z': return MOD_Z;
    case 'n': return MOD_N;
    case 's': return MOD_S;
    // A letter without a case adds no bits and raises no error, so a letter added to
    // makeSuffixNames() needs its own case here as well.
    default: return 0;
    }
}

// A built-in array cannot be returned from a function, so the struct wraps it for
// makeSuffixNames(). Six bytes hold the dot, up to four letters and the closing zero, which the
// zero initialisation supplies.
struct SuffixNames {
    char text[kSuffixCount][6] = {};
};

// A name that is the start of another sorts before it: for .c and .cp the loop stops at the
// closing zero of .c, and zero is less than 'p'.
constexpr bool lessBytes(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// Counts through base-4 numbers whose digits pick the letters, drops those that repeat a letter,
// adds n and s, then sorts in place. It is evaluated during the build, where a kSuffixCount that
// is too small turns the write past the array into a compile error.
constexpr SuffixNames makeSuffixNames() {
    constexpr char kLetters[] = {'c', 'p', 'w', 'z'};
    SuffixNames names;
    size_t count = 0;
    auto add = [&](const char* letters, int n) {
        names.text[count][0] = '.';
        for (int i = 0; i < n; ++i) names.text[count][i + 1] = letters[i];
        ++count;
    };
    for (int length = 1; length <= 4; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i) total *= 4;
        // The lowest digit gives the first letter. With length 2, code 6 has the digits 2 and 1
        // and yields .wp, code 9 yields .pw, and code 5 has the digit 1 twice and is dropped.
        for (int code = 0; code < total; ++code) {
            char letters[4] = {};
            uint8_t seen = 0;
            bool distinct = true;
            for (int i = 0, c = code; i < length; ++i, c /= 4) {
                letters[i] = kLetters[c % 4];
                // The test has to come before the bit is set, or each letter would count as its
                // own repeat.
                distinct = distinct && !(seen & (1u << (c % 4)));
                seen = uint8_t(seen | 1u << (c % 4));
            }
            // Lengths 1 to 4 leave 4, 12, 24 and 24 names, 64 together; with n and s the table
            // needs 66 rows.
            if (distinct) add(letters, length);
        }
    }
    // Added outside the loop, n and s never combine with another letter. Putting them into
    // kLetters would also change the base 4 used above.
    add("n", 1);
    add("s", 1);
    // Insertion sort: the rows before i are already in order, and row i moves down until its
    // neighbour is not greater. The first two-letter name, .pc, passes .z and .w and stops after
    // .p.
    for (size_t i = 1; i < count; ++i) {
        for (size_t j = i; j > 0 && lessBytes(names.text[j], names.text[j - 1]); --j) {
            for (int k = 0; k < 6; ++k) {
                char t = names.text[j][k];
                names.text[j][k] = names.text[j - 1][k];
                names.text[j - 1][k] = t;
            }
        }
    }
    // A kSuffixCount that is too large would leave blank rows; the empty set returned instead has
    // no leading dot and fails the assertion below.
    return count == kSuffixCount ? names : SuffixNames{};
}

constexpr SuffixNames kSuffixNames = makeSuffixNames();
static_assert(kSuffixNames.text[0][0] == '.', "the generated suffixes number as many as the table holds");

constexpr std::array<SuffixEntry, kSuffixCount> makeSuffixes() {
    std::array<SuffixEntry, kSuffixCount> rows{};
    for (size_t i = 0; i < kSuffixCount; ++i) {
        uint8_t value = 0;
        // Starts past the dot. OR ignores order, so .cp and .pc get the same value although each
        // spelling has its own row.
        for (const char* c = kSuffixNames.text[i] + 1; *c; ++c) value = uint8_t(value | letterBit(*c));
        copy_row_name(rows[i].name, kSuffixNames.text[i]);
        rows[i].mask = rows[i].value = value;
    }
    return rows;
}

constexpr std::array<SuffixEntry, kSuffixCount> kSuffixes = makeSuffixes();

}  // namespace

// The tables are local to this file and leave it only through these functions; they have static
// storage, so the pointers stay valid for the whole run.
const MnemonicEntry* mnemonics() { return kMnemonics; }
const RegisterEntry* registers() { return kRegisters; }
const ConditionEntry* conditions() { return kConditions; }
const VectorEntry* vectors() { return kVectors; }
const SuffixEntry* suffixes() { return kSuffixes.data(); }
// Seven slots without an end marker, so an index has to stay within 0 to 6. A slot without a
// condition holds an empty string, not a null pointer.
const char* const* branch_table() { return kBranchTable; }

}  // namespace tarnasm::z89462

// The tables of the Z89C25 and Z89C50 back-end: the two mnemonic tables
// written out in full, the registers (the auxiliary registers, and with
// .mmregs the memory-mapped ones), the condition codes, the interrupt
// vectors, the immediate forms of the form-9 rows and the status names of
// CLRC and SETC.
#include <cstring>
#include <iterator>

#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z89c50.h"
#include "tarnrt/search.h"

namespace tarnasm::z89c50 {
namespace {

// Mnemonic rows: name, opcode, form, A-options, B-options (field width in
// the low byte, its shift in the high one), third word (the low six bits of
// the flags), use count. Sorted by the upper-case name.
constexpr MnemonicEntry kZ89C50Rows[] = {
    {"ABS", 0xD619, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ADD", 0x6000, FORM_ACCUMULATOR, 0x019B, 0x0808, 0, 0},
    {"ADDB", 0xC008, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ADDC", 0x8500, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ADDH", 0x9200, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ADDK", 0xD000, FORM_SPECIAL, 0x0000, 0x0008, 0, 0},
    {"ADDS", 0x0800, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ADDT", 0xB900, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ADLK", 0xC005, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"ADRK", 0xD800, FORM_CONSTANT, 0x0000, 0x0009, 0, 0},
    {"AND", 0x9300, FORM_ACCUMULATOR, 0x0017, 0x0810, 0, 0},
    {"ANDB", 0xC022, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ANDH", 0xC050, FORM_CONSTANT, 0x0000, 0x0010, 0, 0},
    {"ANDK", 0xC002, FORM_CONSTANT, 0x0180, 0x0010, 0, 0},
    {"APAC", 0xD618, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"APL", 0xFE00, FORM_PAIR, 0x0017, 0x0000, 0, 0},
    {"ASR", 0xD60F, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"B", 0xB180, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BACC", 0xB000, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"BANZ", 0xBF80, FORM_BRANCH, 0x0000, 0x0010, 1, 0},
    {"BANZD", 0xBF80, FORM_BRANCH, 0x4000, 0x0010, 1, 0},
    {"BBNZ", 0xE700, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BBZ", 0xE500, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BC", 0xE411, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BCND", 0xE400, FORM_BRANCH, 0x0040, 0x0010, 0, 0},
    {"BD", 0xB180, FORM_BRANCH, 0x4000, 0x0010, 0, 0},
    {"BGEZ", 0xE404, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BGZ", 0xE40C, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BIT", 0x2000, FORM_MEMORY, 0x0203, 0x0800, 0, 0},
    {"BKPT", 0xD61F, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"BLDD", 0xB400, FORM_SPECIAL, 0x0007, 0x0000, 0, 0},
    {"BLDP", 0x7D00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"BLEZ", 0xE4CC, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BLKD", 0xB400, FORM_SPECIAL, 0x0017, 0x0000, 0, 0},
    {"BLPD", 0x0B00, FORM_SPECIAL, 0x0007, 0x0000, 0, 0},
    {"BLZ", 0xE444, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BNC", 0xE401, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BNV", 0xE402, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BNZ", 0xE408, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BSAR", 0xC040, FORM_SPECIAL, 0x0000, 0x0804, 0, 0},
    {"BV", 0xE422, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"BZ", 0xE488, FORM_CONDITIONAL_BRANCH, 0x0000, 0x0000, 0, 0},
    {"CALA", 0xB001, FORM_PLAIN, 0x1000, 0x0000, 0, 0},
    {"CALAD", 0xB001, FORM_PLAIN, 0x5000, 0x0000, 0, 0},
    {"CALL", 0xB280, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"CALLD", 0xB280, FORM_BRANCH, 0x4000, 0x0010, 0, 0},
    {"CLRC", 0xB000, FORM_SPECIAL, 0x0000, 0x0000, 0, 0},
    {"CMPL", 0xD615, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"CMPR", 0xD604, FORM_CONSTANT, 0x0000, 0x0002, 0, 0},
    {"CNFD", 0xC012, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"CNFP", 0xC013, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"CPL", 0x0900, FORM_PAIR, 0x0017, 0x0000, 0, 0},
    {"CRGT", 0xD61A, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"CRLT", 0xD621, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"DINT", 0xC016, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"DMOV", 0x8C00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"EINT", 0xC017, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"EXAR", 0xC009, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"IDLE", 0xD61B, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"IDLE2", 0xD61C, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"LAC", 0x4000, FORM_MEMORY, 0x0083, 0x0004, 0, 0},
    {"LACB", 0xC00A, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"LACC", 0x4000, FORM_ACCUMULATOR, 0x0193, 0x0808, 0, 0},
    {"LACK", 0xD200, FORM_SPECIAL, 0x0000, 0x0008, 0, 0},
    {"LACL", 0xB300, FORM_ACCUMULATOR, 0x000F, 0x0008, 0, 0},
    {"LACT", 0xBA00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LALK", 0xC007, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"LAMM", 0x0D00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LAR", 0x3000, FORM_PAIR, 0x040F, 0x0000, 0, 0},
    {"LARK", 0xD100, FORM_SPECIAL, 0x0009, 0x0008, 0, 0},
    {"LARP", 0x7888, FORM_CONSTANT, 0x0000, 0x0003, 0, 0},
    {"LDP", 0x7900, FORM_ACCUMULATOR, 0x000F, 0x0000, 0, 0},
    {"LDPK", 0xE000, FORM_SPECIAL, 0x0000, 0x0009, 0, 0},
    {"LMMR", 0x0E00, FORM_PAIR, 0x0000, 0x0010, 0, 0},
    {"LPH", 0xBB00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LRLK", 0xC030, FORM_AUXILIARY_CONSTANT, 0x0009, 0x0010, 0, 0},
    {"LST", 0x8100, FORM_PAIR, 0x0027, 0x0901, 0, 0},
    {"LST0", 0x8100, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LST1", 0x8F00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LT", 0x8200, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTA", 0x8400, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTD", 0x9100, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTP", 0x8600, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTS", 0x8700, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MAC", 0x8800, FORM_BRANCH, 0x0003, 0x0010, 0, 0},
    {"MACD", 0x8900, FORM_BRANCH, 0x0003, 0x0010, 0, 0},
    {"MADD", 0x7A00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MADS", 0x7B00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MAR", 0x7800, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MPY", 0x8A00, FORM_ACCUMULATOR, 0x0017, 0x0010, 0, 0},
    {"MPYA", 0x8B00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MPYK", 0xC00B, FORM_CONSTANT, 0x0000, 0x0010, 0, 0},
    {"MPYS", 0x8300, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"NEG", 0xD60D, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"NOP", 0x7880, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"NORM", 0x7C00, FORM_NORMALIZE, 0x0002, 0x0000, 0, 0},
    {"OPL", 0xF000, FORM_PAIR, 0x0017, 0x0000, 0, 0},
    {"OR", 0x9B00, FORM_ACCUMULATOR, 0x0017, 0x0808, 0, 0},
    {"ORB", 0xC023, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ORH", 0xC060, FORM_CONSTANT, 0x0000, 0x0010, 0, 0},
    {"ORK", 0xC003, FORM_CONSTANT, 0x0180, 0x0010, 0, 0},
    {"PAC", 0xD612, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"POP", 0xD627, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"POPD", 0xF200, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"PSHD", 0xF300, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"PUSH", 0xD629, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RC", 0xC010, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RCE", 0xC01E, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RCKS", 0xC014, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RET", 0xD60E, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RETD", 0xD60E, FORM_PLAIN, 0x4000, 0x0000, 0, 0},
    {"RETE", 0xD61D, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RETI", 0xC00C, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RETT", 0xD620, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ROVM", 0xC018, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RPT", 0x9800, FORM_ACCUMULATOR, 0x000F, 0x0008, 0, 0},
    {"RPTB", 0xC020, FORM_MEMORY, 0x0000, 0x0000, 0, 0},
    {"RPTK", 0xD400, FORM_CONSTANT, 0x0000, 0x0008, 0, 0},
    {"RSXM", 0xC01C, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RTC", 0xC01A, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SACB", 0xC00D, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SACH", 0x0000, FORM_MEMORY, 0x0083, 0x0003, 0, 0},
    {"SACL", 0x7000, FORM_MEMORY, 0x0083, 0x0003, 0, 0},
    {"SAMM", 0xF400, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SAR", 0x3100, FORM_PAIR, 0x0406, 0x0000, 0, 0},
    {"SATH", 0xC025, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SATL", 0xC00E, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SBB", 0xC00F, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SBLK", 0xC006, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"SBRK", 0xDA00, FORM_CONSTANT, 0x0000, 0x0009, 0, 0},
    {"SBZ", 0xBD00, FORM_BRANCH, 0x0003, 0x0010, 0, 0},
    {"SC", 0xC011, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SCE", 0xC01F, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SCKS", 0xC015, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SETC", 0xC000, FORM_SPECIAL, 0x0000, 0x0000, 0, 0},
    {"SFL", 0xD610, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SFR", 0xD613, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SMMR", 0xF500, FORM_PAIR, 0x0000, 0x0010, 0, 0},
    {"SOVM", 0xC019, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SPAC", 0xD611, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SPH", 0xF600, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SPL", 0xF700, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SPLK", 0xF800, FORM_PAIR, 0x0817, 0x0000, 0, 0},
    {"SPM", 0xD608, FORM_CONSTANT, 0x0000, 0x0002, 0, 0},
    {"SQRA", 0x9A00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SST", 0x9600, FORM_PAIR, 0x0027, 0x0B01, 0, 0},
    {"SST0", 0x9600, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SST1", 0xBC00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SSXM", 0xC01D, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"STC", 0xC01B, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SUB", 0xA000, FORM_ACCUMULATOR, 0x018B, 0x0808, 0, 0},
    {"SUBB", 0xF900, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SUBC", 0xFA00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SUBH", 0x9900, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SUBK", 0xDC00, FORM_SPECIAL, 0x0000, 0x0008, 0, 0},
    {"SUBS", 0x0C00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SUBT", 0x9E00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"TBLR", 0x9500, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"TBLW", 0xFB00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"TRAP", 0xD61F, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"XC", 0xE800, FORM_SPECIAL, 0x0000, 0x0000, 0, 0},
    {"XOR", 0x9D00, FORM_ACCUMULATOR, 0x0017, 0x0810, 0, 0},
    {"XORB", 0xC024, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"XORH", 0xC070, FORM_CONSTANT, 0x0000, 0x0010, 0, 0},
    {"XORK", 0xC001, FORM_CONSTANT, 0x0180, 0x0010, 0, 0},
    {"XPL", 0xFC00, FORM_PAIR, 0x0017, 0x0000, 0, 0},
    {"ZAC", 0xD200, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ZALH", 0x9C00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ZALR", 0x9F00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ZALS", 0xB300, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ZAP", 0xC000, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
};

// The Z89C25 keeps most of the Z89C50's rows, drops the Z89C50's own ones
// (the delayed instructions among them), has rows of its own (LARR, INH,
// BRBNZ, ...) and encodes some shared names differently: its conditional
// branches are form-2 rows, LARK and LRLK take a 9-bit constant in one word.
constexpr MnemonicEntry kZ89C25Rows[] = {
    {"ABS", 0xD619, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ABSH", 0x8000, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ABSL", 0x7F00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ADD", 0x6000, FORM_ACCUMULATOR, 0x009B, 0x0808, 0, 0},
    {"ADDH", 0x9200, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ADDK", 0xD000, FORM_CONSTANT, 0x0000, 0x0008, 0, 0},
    {"ADLK", 0xC005, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"ADRK", 0xD800, FORM_CONSTANT, 0x0000, 0x0009, 0, 0},
    {"AND", 0x9300, FORM_ACCUMULATOR, 0x0017, 0x0810, 0, 0},
    {"ANDH", 0x9000, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ANDK", 0xC002, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"APAC", 0xD618, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ASR", 0xD60F, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"B", 0xBB80, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BACC", 0xB000, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"BANZ", 0xBF80, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BBNZ", 0xBA80, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BBZ", 0xB480, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BGEZ", 0xB180, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BGZ", 0xB880, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BIT", 0x2000, FORM_MEMORY, 0x0203, 0x0800, 0, 0},
    {"BLEZ", 0xB980, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BLZ", 0xB380, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BNZ", 0xB680, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"BRBNZ", 0x5000, FORM_BRANCH, 0x0203, 0x0010, 0, 0},
    {"BRBZ", 0x1000, FORM_BRANCH, 0x0203, 0x0010, 0, 0},
    {"BZ", 0xBC80, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"CALA", 0xB001, FORM_PLAIN, 0x1000, 0x0000, 0, 0},
    {"CALL", 0xB280, FORM_BRANCH, 0x0000, 0x0010, 0, 0},
    {"CMPL", 0xD615, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"CMPR", 0xD604, FORM_CONSTANT, 0x0000, 0x0002, 0, 0},
    {"CNFD", 0xD68C, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"CNFP", 0xD68D, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"DMOV", 0x8C00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"INH", 0xDC01, FORM_CONSTANT, 0x0000, 0x0404, 0, 0},
    {"INL", 0xC008, FORM_CONSTANT, 0x0000, 0x0404, 0, 0},
    {"LAAR", 0xC004, FORM_CONSTANT, 0x0000, 0x0903, 0, 0},
    {"LAC", 0x4000, FORM_MEMORY, 0x0083, 0x0004, 0, 0},
    {"LACK", 0xD200, FORM_CONSTANT, 0x0000, 0x0008, 0, 0},
    {"LAL", 0x8D00, FORM_MEMORY, 0x0006, 0x0000, 0, 0},
    {"LALK", 0xC007, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"LAR", 0x3000, FORM_PAIR, 0x0400, 0x0000, 0, 0},
    {"LARK", 0xE000, FORM_AUXILIARY_CONSTANT, 0x0009, 0x0009, 0, 0},
    {"LARP", 0x7888, FORM_CONSTANT, 0x0000, 0x0003, 0, 0},
    {"LARR", 0xD616, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"LDPK", 0xD600, FORM_CONSTANT, 0x0000, 0x0008, 0, 0},
    {"LRLK", 0xE000, FORM_AUXILIARY_CONSTANT, 0x0009, 0x0009, 0, 0},
    {"LSR", 0xD613, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"LST", 0x8100, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LT", 0x8200, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTA", 0x8400, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTP", 0x8600, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"LTS", 0x8700, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MAC", 0x8800, FORM_BRANCH, 0x0003, 0x0010, 0, 0},
    {"MACD", 0x8900, FORM_BRANCH, 0x0002, 0x0010, 0, 0},
    {"MAR", 0x7800, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MPAC", 0x9400, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MPY", 0x8A00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MPYA", 0x8B00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"MPYK", 0xF000, FORM_CONSTANT, 0x0000, 0x000C, 0, 0},
    {"MPYS", 0x8300, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"NEG", 0xD60D, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"NOP", 0x7880, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"OR", 0x9B00, FORM_ACCUMULATOR, 0x0017, 0x0808, 0, 0},
    {"ORH", 0x9100, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ORK", 0xC003, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"OUTH", 0xC009, FORM_CONSTANT, 0x0000, 0x0404, 0, 0},
    {"OUTL", 0xDC00, FORM_CONSTANT, 0x0000, 0x0404, 0, 0},
    {"PAC", 0xD612, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"PACM", 0x7E00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"POP", 0xD61A, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"PUSH", 0xD61B, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RB", 0xDD00, FORM_BRANCH, 0x2000, 0x0000, 0, 0},
    {"RBNZ", 0xD100, FORM_BRANCH, 0x2000, 0x0000, 0, 0},
    {"RBZ", 0xDE00, FORM_BRANCH, 0x2000, 0x0000, 0, 0},
    {"RET", 0xD60E, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RETT", 0xD614, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ROVM", 0xD684, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RPT", 0x9800, FORM_ACCUMULATOR, 0x000F, 0x0008, 0, 0},
    {"RPTK", 0xD300, FORM_CONSTANT, 0x0000, 0x0008, 0, 0},
    {"RSXM", 0xD686, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"RTC", 0xD694, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SAAR", 0xC104, FORM_CONSTANT, 0x0000, 0x0904, 0, 0},
    {"SACH", 0x0000, FORM_MEMORY, 0x0083, 0x0002, 0, 0},
    {"SACL", 0x7000, FORM_MEMORY, 0x0083, 0x0002, 0, 0},
    {"SAL", 0x8E00, FORM_MEMORY, 0x0006, 0x0000, 0, 0},
    {"SALB", 0xBE00, FORM_BRANCH, 0x0003, 0x0010, 0, 0},
    {"SAR", 0x3100, FORM_PAIR, 0x0400, 0x0000, 0, 0},
    {"SARR", 0xD617, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SBLK", 0xC006, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"SBRK", 0xDA00, FORM_CONSTANT, 0x0000, 0x0009, 0, 0},
    {"SBZ", 0xBD00, FORM_BRANCH, 0x0003, 0x0010, 0, 0},
    {"SFL", 0xD610, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SOVM", 0xD685, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SPAC", 0xD611, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SPM", 0xD608, FORM_TABLE_READ, 0x0000, 0x0002, 0, 0},
    {"SQR", 0x9A00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SST", 0x9600, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SSXM", 0xD687, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"STC", 0xD695, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"SUB", 0xA000, FORM_ACCUMULATOR, 0x008B, 0x0808, 0, 0},
    {"SUBH", 0x9900, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"SUBK", 0xD500, FORM_CONSTANT, 0x0000, 0x0008, 0, 0},
    {"SUMQ", 0x9700, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"TBLR", 0x9500, FORM_TABLE_READ, 0x1003, 0x0000, 0, 0},
    {"TBLW", 0x7900, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"XOR", 0x9D00, FORM_ACCUMULATOR, 0x0017, 0x0810, 0, 0},
    {"XORH", 0x9E00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"XORK", 0xC001, FORM_CONSTANT, 0x0080, 0x0010, 0, 0},
    {"ZAC", 0xD200, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
    {"ZALH", 0x9C00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ZALR", 0x9F00, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ZALS", 0xB500, FORM_MEMORY, 0x0007, 0x0000, 0, 0},
    {"ZAP", 0xC000, FORM_PLAIN, 0x0000, 0x0000, 0, 0},
};

// The accessor mnemonics_z89c50 hands out a bare pointer and the table has no end row, so a caller
// must take the length from kZ89C50MnemonicCount. If a row were added or removed without changing
// that constant, a reader would miss the last row or run past the table; the build stops here
// instead.
static_assert(std::size(kZ89C50Rows) == kZ89C50MnemonicCount);
// The two processors have separate counts because each has rows that the other lacks: ABSH and
// LARR are in this table, while CLRC and SETC are only in the Z89C50's. A mnemonic added to both
// tables needs both constants raised.
static_assert(std::size(kZ89C25Rows) == kZ89C25MnemonicCount);
// A new row goes at its alphabetical place, where a shorter name comes before a longer one that
// starts with it and digits come before letters: LST, LST0, LST1, LT. Since a name has one row,
// further encodings of it go elsewhere; the "#" opcodes of ADD, for example, are in
// kImmediateRows.
static_assert(rows_sorted_by_name(kZ89C50Rows), "mnemonic rows must be sorted by name, one row per name");
// The rule covers names, not opcodes. LARK and LRLK both have 0xE000 here, and BKPT and TRAP both
// have 0xD61F in the Z89C50 table, so an opcode does not lead back to a single row.
static_assert(rows_sorted_by_name(kZ89C25Rows), "mnemonic rows must be sorted by name, one row per name");

// Registers: name, class, code. An auxiliary register's code holds its
// data-memory address in the high byte and its index in the low byte; a
// memory-mapped register's its address in the high byte.
constexpr RegisterEntry kAllRegisters[] = {
    {"AR0", AUXILIARY, 0x1000},       {"AR1", AUXILIARY, 0x1101},       {"AR2", AUXILIARY, 0x1202},
    {"AR3", AUXILIARY, 0x1303},       {"AR4", AUXILIARY, 0x1404},       {"AR5", AUXILIARY, 0x1505},
    {"AR6", AUXILIARY, 0x1606},       {"AR7", AUXILIARY, 0x1707},       {"ARCR", MEMORY_MAPPED, 0x1900},
    {"BKAR0", MEMORY_MAPPED, 0x2200}, {"BKAR1", MEMORY_MAPPED, 0x2300}, {"BMAR", MEMORY_MAPPED, 0x1F00},
    {"BRCR", MEMORY_MAPPED, 0x0900},  {"CBCR", MEMORY_MAPPED, 0x1E00},  {"CBER1", MEMORY_MAPPED, 0x1B00},
    {"CBER2", MEMORY_MAPPED, 0x1D00}, {"CBSR1", MEMORY_MAPPED, 0x1A00}, {"CBSR2", MEMORY_MAPPED, 0x1C00},
    {"DBMR", MEMORY_MAPPED, 0x0F00},  {"DBRR", MEMORY_MAPPED, 0x0000},  {"DWCR", MEMORY_MAPPED, 0x2500},
    {"IFR", MEMORY_MAPPED, 0x0600},   {"IMR", MEMORY_MAPPED, 0x0400},   {"INDX", MEMORY_MAPPED, 0x1800},
    {"PAER", MEMORY_MAPPED, 0x0B00},  {"PASR", MEMORY_MAPPED, 0x0A00},  {"PMST", MEMORY_MAPPED, 0x0700},
    {"PWCR", MEMORY_MAPPED, 0x2400},  {"R0", MEMORY_MAPPED, 0x2000},    {"R1", MEMORY_MAPPED, 0x2100},
    {"RPTC", MEMORY_MAPPED, 0x0800},  {"SPRX", MEMORY_MAPPED, 0x2000},  {"SPTX", MEMORY_MAPPED, 0x2000},
    {"ST0", MEMORY_MAPPED, 0x0100},   {"ST1", MEMORY_MAPPED, 0x0200},   {"TREG0", MEMORY_MAPPED, 0x0C00},
    {"TREG1", MEMORY_MAPPED, 0x0D00},
};
// This count covers the whole table, the eight auxiliary registers and the 29 memory-mapped ones,
// not the memory-mapped ones alone. It is the length to use with .mmregs; without it the length is
// kAuxiliaryRegisterCount.
static_assert(std::size(kAllRegisters) == kMmregsRegisterCount);
// Names must be in order, but codes may repeat: R0, SPRX and SPTX all have 0x2000, the data-memory
// address 0x20. A search by code would therefore find just one of several names.
static_assert(rows_sorted_by_name(kAllRegisters), "register rows must be sorted by name");

// Without .mmregs only the auxiliary registers, which sort first.
constexpr bool auxiliaryFirst() {
    // The loop visits the whole table, not just its start, because an auxiliary register placed
    // too late is as wrong as a memory-mapped one placed too early.
    for (size_t i = 0; i < std::size(kAllRegisters); ++i) {
        // The two sides must agree for each row: the row is auxiliary exactly when its index is
        // below the count. With eight auxiliary registers, AR7 at index 7 gives true and true,
        // ARCR at index 8 gives false and false, and both pass. A memory-mapped row at index 3
        // would give false and true and fail.
        if ((kAllRegisters[i].cls == AUXILIARY) != (i < kAuxiliaryRegisterCount)) return false;
    }
    // Reaching this point proves both facts at once: the auxiliary rows are together at the start,
    // and their number is exactly kAuxiliaryRegisterCount.
    return true;
}
// Sorting by name does not ensure this. A memory-mapped register whose name sorts before AR0 would
// pass the order check and still shift the auxiliary rows. An added AR8 would sort correctly
// before ARCR, but fails here until kAuxiliaryRegisterCount is raised. The check lets one pointer
// serve both settings, with a shorter length when .mmregs is absent.
static_assert(auxiliaryFirst(), "the auxiliary registers must be the first rows");

// Condition codes: name, inverse, code (a low byte L and a high byte H that
// `parse_conditions` turns into the instruction's bits).
constexpr ConditionEntry kConditionRows[] = {
    {"c", "nc", 0x0101},  {"eq", "neq", 0x0808}, {"geq", "lt", 0x0004}, {"gt", "leq", 0x000C},
    {"leq", "gt", 0x0C0C}, {"lt", "geq", 0x0404}, {"nc", "c", 0x0001},   {"neq", "eq", 0x0008},
    {"nov", "ov", 0x0002}, {"ntc", "tc", 0x0010}, {"ov", "nov", 0x0202}, {"tc", "ntc", 0x0030},
    {"unc", "", 0x0000},
};
// These codes agree with the conditional branch rows of the Z89C50. With H as the high nibble and
// L as the low one over BCND's 0xE400, lt (0x0404) gives 0xE444, the opcode of BLZ, and geq
// (0x0004) gives 0xE404, that of BGEZ. For tc and ntc the low byte moves up four bits instead:
// 0x30 gives 0xE700 (BBNZ) and 0x10 gives 0xE500 (BBZ). A change on one side needs the same change
// on the other.
static_assert(std::size(kConditionRows) == kConditionCount);
// Except for unc, the rows form pairs that name each other as inverse, such as eq with neq, lt
// with geq and gt with leq. A renamed condition must therefore be changed in its partner's row
// too, and both rows moved to their new alphabetical places.
static_assert(rows_sorted_by_name(kConditionRows), "condition rows must be sorted by name");

// Interrupt vectors: name, section (the default ".vector"), slot in words.
constexpr VectorEntry kVectorRows[] = {
    {"bkint", nullptr, 0x26}, {"cdcint", nullptr, 0x0E}, {"hpint", nullptr, 0x10}, {"int0", nullptr, 0x02},
    {"int1", nullptr, 0x04},  {"int2", nullptr, 0x06},   {"reset", nullptr, 0x00}, {"tint0", nullptr, 0x08},
    {"tint1", nullptr, 0x0A}, {"tsint", nullptr, 0x0C},
};
// The rows are found through a bare pointer from vectors(), so kVectorCount must follow each added
// or removed interrupt. All ten rows leave the section null and so use the default one.
static_assert(std::size(kVectorRows) == kVectorCount);
// The order is by name and not by slot: int0 is the fourth row but has slot 0x02, and reset, at
// slot 0x00, is the seventh. A slot must be read from its row, not worked out from the index.
// Slots from 0x00 to 0x10 are two words apart, which leaves room for a jump word and its address;
// bkint stands apart at 0x26.
static_assert(rows_sorted_by_name(kVectorRows), "vector rows must be sorted by name");

// The first string is the branch mnemonic and the other six are condition names, each of which has
// a row in kConditionRows. They are not in alphabetical order, so this array is not one for a
// sorted search. With the bound fixed at 7, an extra string fails to compile, but a removed one
// would leave a null pointer at the end.
constexpr const char* kBranchRow[7] = {"bcnd", "eq", "neq", "lt", "gt", "leq", "geq"};

// The immediate forms of the form-9 rows ("#" operands). Sorted by name.
constexpr ImmediateRow kImmediateRows[] = {
    // name     Z89C50 short, long   Z89C25 short, long   shift  ", 16"   page
    {"ADD", 0xD000, 0xC005, 0xD000, 0xC005, true, 0, false},
    {"AND", 0, 0xC002, 0, 0xC002, true, 0xC050, false},
    {"LACC", 0xD200, 0xC007, 0xD200, 0xC007, true, 0, false},
    {"LACL", 0xD200, 0, 0xD200, 0, false, 0, false},
    {"LDP", 0xE000, 0, 0xE000, 0, false, 0, true},
    {"MPY", 0, 0xC00B, 0, 0xC00B, false, 0, false},
    {"OR", 0, 0xC003, 0, 0xC003, true, 0xC060, false},
    {"RPT", 0xD400, 0xC021, 0xD300, 0, false, 0, false},
    {"SUB", 0xDC00, 0xC006, 0xD500, 0, true, 0, false},
    {"XOR", 0, 0xC001, 0, 0xC001, true, 0xC070, false},
};
// The ten names are exactly the FORM_ACCUMULATOR rows of the Z89C50 table; the Z89C25 uses that
// form for six of them. A new row of that form needs a row here as well, or immediate_row returns
// null for it. Many opcodes repeat those of separate mnemonics: on the Z89C50, ADD's 0xD000 and
// 0xC005 are ADDK and ADLK.
static_assert(rows_sorted_by_name(kImmediateRows), "immediate rows must be sorted by name");

// CLRC and SETC: the status bit named, and the opcode that clears or sets it.
constexpr StatusRow kStatusRows[] = {
    {"C", 0xC010, 0xC011},   {"CE", 0xC01E, 0xC01F},  {"CKSTOP", 0xC014, 0xC015}, {"CNF", 0xC012, 0xC013},
    {"GIE", 0xC016, 0xC017}, {"INTM", 0xC016, 0xC017}, {"OVM", 0xC018, 0xC019},    {"SXM", 0xC01C, 0xC01D},
    {"TC", 0xC01A, 0xC01B},
};
// In each row the setting opcode is the clearing one plus 1, as with SXM's 0xC01C and 0xC01D,
// which are also RSXM and SSXM in the Z89C50 table. The opcodes do not suit the Z89C25, where RSXM
// is 0xD686, and its table has neither CLRC nor SETC.
static_assert(rows_sorted_by_name(kStatusRows), "status rows must be sorted by name");

// A linear search that serves both kImmediateRows and kStatusRows: it needs a row type with a
// `name` member and takes the array by reference, so that N is deduced and no separate count can
// go out of step. A plain pointer to rows will not compile here. The result points into the table
// itself, stays valid for the whole run and must not be freed.
template <class Row, size_t N>
const Row* findNoCase(const Row (&rows)[N], const char* name) {
    // The loop variable has to be a reference, because its address is returned; with a copy, the
    // caller would get a pointer to a local that is gone.
    for (const Row& r : rows) {
        // Letter case is ignored, so "lacc" in the source text finds the LACC row. The search ends
        // at the first match, and the order checks on the tables keep that match the sole one.
        if (tarnrt::equal_nocase(r.name, name)) return &r;
    }
    // A name without a row gives null and reports nothing, so the caller has to test the result
    // before reading an opcode from it.
    return nullptr;
}

}  // namespace

// Points to the first row, to be used with kZ89C50MnemonicCount. The rows are constant, so the use
// count column stays at 0 in this table; code that counts uses has to work on a writable copy.
const MnemonicEntry* mnemonics_z89c50() { return kZ89C50Rows; }
// The rows must go with the chosen processor, since shared names can differ in opcode. B is 0xBB80
// here and 0xB180 on the Z89C50, while 0xB180 in this table is BGEZ. The length is
// kZ89C25MnemonicCount.
const MnemonicEntry* mnemonics_z89c25() { return kZ89C25Rows; }
// The caller picks the length: kAuxiliaryRegisterCount rows or all kMmregsRegisterCount. The class
// must be checked before the code is split: AR5's 0x1505 is address 0x15 and index 5, whereas
// ARCR's 0x1900 is address 0x19 and its low byte is no index.
const RegisterEntry* registers() { return kAllRegisters; }
// Used with kConditionCount. The inverse is given as a name, not as a row index, so reaching its
// code takes a second search of this same table.
const ConditionEntry* conditions() { return kConditionRows; }
// Used with kVectorCount. A null section in a row stands for the default and has to be replaced
// before it is used as a name.
const VectorEntry* vectors() { return kVectorRows; }
// The seven strings have no null after them, so a caller must know the length and must not read on
// until a null.
const char* const* branch_table() { return kBranchRow; }

// Returns null for a mnemonic without a "#" row. In the row found, an opcode of 0 means that the
// form does not exist: AND has no short form, and RPT has a long one (0xC021) on the Z89C50 but
// none on the Z89C25. The caller must choose the processor's columns and test for 0 before
// emitting.
const ImmediateRow* immediate_row(const char* name) { return findNoCase(kImmediateRows, name); }

// Gives the opcode of the ", 16" form for a long immediate opcode: 0xC002 (AND) gives 0xC050,
// 0xC003 (OR) gives 0xC060 and 0xC001 (XOR) gives 0xC070. The match is exact, so the opcode must
// be passed before shift bits are merged into it; 0xC012 would find nothing.
uint16_t sixteen_for_long(uint16_t longOpcode) {
    // The search goes by opcode, for which the table is not sorted, so it looks at the rows in
    // turn.
    for (const ImmediateRow& r : kImmediateRows) {
        // The first test skips rows without a ", 16" form. It also covers an argument of 0, which
        // equals the empty long column of LACL and LDP. Comparing the Z89C50 column alone is
        // enough, because the three rows that have such a form hold the same long opcode in both
        // columns.
        if (r.sixteen && r.long_z89c50 == longOpcode) return r.sixteen;
    }
    // Zero means that there is no ", 16" form, as for ADD's 0xC005. It is not an opcode to emit,
    // although SACH in the mnemonic tables does have the opcode 0x0000.
    return 0;
}

// Returns null when the operand of CLRC or SETC names no known bit. The row holds both opcodes, so
// the caller takes the one for its instruction: for OVM, 0xC018 to clear and 0xC019 to set.
const StatusRow* status_find(const char* name) { return findNoCase(kStatusRows, name); }

}  // namespace tarnasm::z89c50

// The Z89C25 and Z89C50 back-end: encoding examples, the forms
// beyond them, the two tables, the placement of delayed instructions over
// both passes, the memory-mapped register names, relocations and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "wordcheck.h"
#include "tarnasm/backend.h"
#include "tarnasm/sections.h"
#include "tarnasm/targets/z89c50.h"

namespace tarnasm::test {
namespace {

// One program with its expected result. When a source holds several statements, their words follow
// one another in a single string.
struct Golden {
    const char* source;  // one or more statements
    const char* processor;
    const char* words;  // of .text
    // Message codes in the order they are printed. An empty list demands that there be no message,
    // because the whole list is compared.
    std::vector<std::string> messages;
};

// Each case is a separate run, so a label, a .mmregs or an error in one row cannot affect the
// next. The processor and source are printed with a failure because the rows have no names.
void check(const std::vector<Golden>& cases) {
    for (const Golden& c : cases) {
        AssemblyImage image = assemble_image(c.source, {std::string("-p") + c.processor});
        EXPECT_EQ(words(image.text()), c.words) << c.processor << ": " << c.source;
        EXPECT_EQ(message_codes(image.run.output), c.messages) << c.processor << ": " << c.source << "\n" << image.run.output;
    }
}

// Short and long forms are chosen by value and by shift: LACC #5 is D205, #300 needs C007 012C,
// and #5 with a shift of 2 also goes long as C207 0005. On the Z89C25, RPT has no long form to
// fall back on, so #300 is an error there.
TEST(Z89C50, EncodingExamples) {
    // A shift sits in the second digit, so ADD 20h, 4 is 6420, but 16 does not fit there and has
    // an opcode of its own, 9220. BSAR stores the count less one: 3 gives C140 + 0200h = C340, and
    // 16 again has its own word. BZ with a modifier puts a separate word before the branch, 78A0
    // for *+, which makes it three words long.
    check({
        {" NOP\n CALA\n", "Z89C50", "7880 B001 7880", {}},
        {" ADD 20h\n ADD 20h, 4\n ADD 20h, 16\n", "Z89C50", "6020 6420 9220", {}},
        {" ADD 20h, 16\n", "Z89C25", "6020", {"E0073"}},
        {" ADD *+\n ADD *+, 0, AR3\n", "Z89C50", "60A0 60AB", {}},
        {" ADD *BR0+\n", "Z89C50", "60F0", {}},
        {" ADD *BR0+\n", "Z89C25", "6000", {"E0067"}},
        {" LACC #5\n LACC #300\n LACC #5, 2\n AND #0FFh, 16\n", "Z89C50", "D205 C007 012C C207 0005 C050 00FF", {}},
        {" RPT #10\n RPT #300\n", "Z89C50", "D40A C021 012C", {}},
        {" RPT #10\n", "Z89C25", "D30A", {}},
        {" RPT #300\n", "Z89C25", "D300", {"E0073"}},
        {" BSAR 16\n BSAR 3\n", "Z89C50", "D62A C340", {}},
        {" BSAR 17\n", "Z89C50", "C140", {"E0073"}},
        {" CLRC OVM\n SETC INTM\n CLRC TC\n", "Z89C50", "C018 C017 C01A", {}},
        {" BZ 1234h\n BZ 1234h, *+\n BZ 1234h, AR2\n", "Z89C50", "E488 1234 78A0 E488 1234 788A E488 1234", {}},
        {" B 100h\n BANZ 100h\n BCND 100h, EQ, NC\n XC 2, EQ\n", "Z89C50", "B180 0100 BF90 0100 E489 0100 EC88", {}},
        {" LAR AR1, #5\n LAR AR1, #300\n", "Z89C50", "D305 C230 012C", {}},
    });
}

// An indirect operand that names the next auxiliary register adds 8 and the register number to its
// low byte: *+ is A0, so *+ with AR1 is A9 and with AR2 is AA. The same rule gives 13A9 for BRBZ,
// 77A9 for SACL and 7CA9 for NORM.
TEST(Z89C50, FormsBeyondTheExamples) {
    // On the Z89C25, LARK and LRLK share one encoding with the register above a nine-bit constant:
    // AR1 and 100h give E000 + 0200h + 0100h = E300. ADDK on the Z89C50 chooses by value instead,
    // D005 for 5 and C005 012C for 300. A negative fraction is stored in two's complement, so -0.5
    // becomes C000h.
    check({
        // Form 2: modifiers after the program address.
        {" B 100h,*+,AR2\n BANZ 100h,AR3\n MAC 100h,20h\n BCND 100h,UNC\n", "Z89C50",
         "B1AA 0100 BF9B 0100 8820 0100 E400 0100", {}},
        // BCND also takes its conditions first, as structured assembly writes it.
        {" BCND EQ,NC,100h\n BCND TC,100h\n", "Z89C50", "E489 0100 E700 0100", {}},
        {" BRBZ 20h,3,100h\n BRBZ *+,3,100h,AR1\n RB 10h\n BZ 1234h\n BANZ 100h\n", "Z89C25",
         "1320 0100 13A9 0100 DD10 BC80 1234 BF80 0100", {}},
        // Form 4: constant fields, a shift, and 16 for the logic constants.
        {" ADRK 5\n LARP 3\n RPTK #7\n ANDK 0FFh,16\n ANDK 0FFh,4\n", "Z89C50", "D805 788B D407 C050 00FF C402 00FF", {}},
        {" MPYK 0FFFh\n INH 3\n ADDK 5\n LDPK 5\n", "Z89C25", "FFFF DC31 D005 D605", {}},
        // Form 5: the shift's width is the row's; BIT takes a bit number.
        {" LT *-\n SACL *+,7,AR1\n BIT 20h,5\n RPTB 100h\n LAC 20h,15\n", "Z89C50", "8290 77A9 2520 C020 0100 4F20", {}},
        {" SACL 20h,3\n LAL *+\n", "Z89C25", "7320 8DA0", {}},
        // Form 6: NORM without an operand is *+; its indirect operand takes
        // the next auxiliary register, as every memory operand does.
        {" NORM\n NORM *-\n", "Z89C50", "7CA0 7C90", {}},
        {" NORM *+,AR1\n NORM *BR0-,AR2\n NORM *0+,7\n", "Z89C50", "7CA9 7CCA 7CEF", {}},
        {" NORM *+,8\n", "Z89C50", "7CA8", {"E0073"}},
        // Form 7.
        {" LAR AR2,20h\n SAR AR1,*+\n APL #0FFh,20h\n APL 20h\n", "Z89C50", "3420 33A0 FF20 00FF FE20", {}},
        {" SPLK 1234h,*+\n SPLK #1234h,20h\n LST #1,20h\n LST #0,*+\n SST #1,20h\n", "Z89C50",
         "F8A0 1234 F820 1234 8F20 81A0 BC20", {}},
        {" LMMR 20h,#1234h\n SMMR *+,#1234h,AR2\n", "Z89C50", "0E20 1234 F5AA 1234", {}},
        // Form 8.
        {" LRLK AR1,1234h\n", "Z89C50", "C230 1234", {}},
        {" LARK AR1,0FFh\n LRLK AR1,100h\n", "Z89C25", "E2FF E300", {}},
        // Form 9: the immediate table, and 16 on the memory forms.
        {" LACL #5\n LDP #5\n LDP #511\n MPY #5\n SUB #5\n OR #1,16\n", "Z89C50",
         "D205 E005 E1FF C00B 0005 DC05 C060 0001", {}},
        {" XOR *+\n LACC 20h,16\n SUB *+,16\n", "Z89C50", "9DA0 9C20 99A0", {}},
        {" SUB #5\n", "Z89C25", "D505", {}},
        // Form 10 (Z89C25).
        {" TBLR *+\n TBLR 20h\n SPM 3\n", "Z89C25", "95A0 7880 9520 7880 D60B", {}},
        // Form 11.
        {" ADDK 5\n ADDK 300\n LARK AR2,#5\n LDPK 5\n XC 1\n XC 2,NEQ\n SETC C\n CLRC SXM\n", "Z89C50",
         "D005 C005 012C D505 E005 E800 EC08 C011 C01C", {}},
        {" BLPD #100h,20h\n BLPD BMAR,*+\n BLDD #100h,20h\n BLDD 20h,#100h\n", "Z89C50",
         "0B20 0100 0FA0 B420 0100 B520 0100", {}},
        {" BLDD BMAR,20h\n BLDD *+,BMAR\n BLKD 100h,20h\n", "Z89C50", "B620 B7A0 B420 0100", {}},
        // Fixed-point constants take the long form.
        {" LACC #0.5\n LACC #-0.5\n", "Z89C50", "C007 4000 C007 C000", {}},
    });
}

// A refused operand keeps the instruction's words, so later locations do
// not move between the passes.
TEST(Z89C50, RefusedOperandsKeepTheirWords) {
    // The parts that were accepted stay in the words and a refused field is left at zero: LACL
    // #300 gives D200, and BZ with a bad modifier still has its three words. LACC #five draws no
    // message, but its long form must hold in both passes because the value is not yet known in
    // the first.
    check({
        {" MAC 100h\n", "Z89C50", "8800 0100", {"E0005"}},
        {" BZ 1234h,20h\n", "Z89C50", "7888 E488 1234", {"E0073"}},
        {" ADLK 1,16\n SACL 20h,8\n BIT 20h\n", "Z89C50", "C005 0001 7020 2020", {"E0073", "E0073", "E0005"}},
        {" NORM 20h\n SAR AR1,#5\n", "Z89C50", "7C00 3300", {"E0067", "E0067"}},
        {" LACL #300\n LDP #512\n SETC FOO\n", "Z89C50", "D200 E000 C000", {"E0073", "E0073", "E0058"}},
        {" TBLR *-\n SPM 1\n", "Z89C25", "9590 7880 D608", {"E0067", "E0073"}},
        {" SUB #5, 2\n", "Z89C25", "D500", {"E0073"}},
        {" LAR AR9, 20h\n", "Z89C50", "3020", {"E0012"}},
        // A value defined later takes the long form in both passes.
        {" LACC #five\nfive .equ 5\n", "Z89C50", "C007 0005", {}},
        {" LACC #1.5\n", "Z89C50", "C007 0000", {"E0083"}},
        {" NOP 5\n", "Z89C50", "7880", {"W0004"}},
        {" BCND EQ 100h\n BCND EQ,\n", "Z89C50", "E488 0000 E488 0000", {"E0099", "E0005"}},
    });
}

TEST(Z89C50, MessagesNameTheirLines) {
    AssemblyImage image = assemble_image(" NOP\n ADD *BR0+\n ADD #1.5\n\n RPT #300\n NOP 1\n", {"-pZ89C25"});
    EXPECT_EQ(image.run.exit, 1);
    EXPECT_EQ(diagnostics(image.run.output),
              (std::vector<std::string>{
                  at(2, "TARNASM-E0067 Error: Invalid addressing mode"),
                  at(3, "TARNASM-E0083 Error: Fixed-point number '1.500000' is out of range [-1.0,1.0)"),
                  at(5, "TARNASM-E0073 Error: Operand out of range"),
                  at(6, "TARNASM-W0004 Warning: Extra characters on source statement"),
              }));
}

// Structured assembly branches with BCND, a condition first: on the
// opposite condition over the body, unconditionally over the else part.
TEST(Z89C50, StructuredAssemblyBranchesWithBcnd) {
    // In the first case the branch fills words 0 and 1, the NOP is word 2, the jump over the else
    // part fills 3 and 4, and ZAC is word 5. The first branch therefore goes to 5, the start of
    // the else part, and the second to 6, the end.
    check({
        {" .$if eq\n NOP\n .$else\n ZAC\n .$endif\n", "Z89C50", "E408 0005 7880 E400 0006 D200", {}},
        {" .$if !ov\n NOP\n .$endif\n", "Z89C50", "E422 0003 7880", {}},
    });
}

// The names of the memory-mapped registers come with .mmregs; the
// auxiliary registers are always there.
TEST(Z89C50, MemoryMappedRegistersComeWithMmregs) {
    // A register name stands for its address, so AR1 is 11h both as a direct operand (4011) and as
    // a constant (D211). Without .mmregs, BMAR is an undefined symbol and its field stays zero.
    check({
        {" LACC AR1\n LACC #AR1\n", "Z89C50", "4011 D211", {}},
        {" .mmregs\n LACC BMAR\n LACC #ST1\n SACL IMR\n", "Z89C50", "401F D202 7004", {}},
        {" LACC BMAR\n", "Z89C50", "4000", {"E0012"}},
        {" .mmregs\n SACL PMST\n", "Z89C25", "7007", {}},
    });
}

// ---- the tables -----------------------------------------------------------

struct Installed {
    // Copied rows, because the tables live in the run's memory and the tests read them after it
    // has ended.
    std::vector<MnemonicEntry> mnemonics;
    // The two register counts come from different runs, one without and one with .mmregs.
    int registers = 0, registers_mmregs = 0, conditions = 0, vectors = 0;
    uint32_t fill = 0;
    std::string vector_section;
};

// Two runs are needed because .mmregs changes the register table that is installed. The first run
// supplies everything except the plain register count, which the second takes from an empty
// source.
Installed installed(const char* processor) {
    Installed out;
    assemble(" .mmregs\n", {std::string("-p") + processor}, [&](Assembler& a) {
        const ProcessorDesc& p = a.processor;
        out.mnemonics.assign(p.mnemonics, p.mnemonics + p.mnemonic_count);
        out.registers_mmregs = p.register_count;
        out.conditions = p.condition_count;
        out.vectors = p.vector_count;
        out.fill = p.fill_unit;
        // A null section name becomes an empty string, since a std::string must not be built from
        // a null pointer.
        out.vector_section = p.vector_section ? p.vector_section : "";
    });
    assemble("", {std::string("-p") + processor},
             [&](Assembler& a) { out.registers = a.processor.register_count; });
    return out;
}

// Finds a row by its text and returns null when there is none. The pointer goes into the caller's
// vector, so it is valid only while that vector exists unchanged.
const MnemonicEntry* row(const std::vector<MnemonicEntry>& rows, const std::string& name) {
    for (const MnemonicEntry& r : rows) {
        if (name == r.name) return &r;
    }
    return nullptr;
}

TEST(Z89C50, TheInstalledTablesHaveTheirCountsAndOneRowPerName) {
    struct Count {
        const char* processor;
        size_t mnemonics;
    };
    // The Z02200 is expected to have the same counts as the Z89C25.
    for (const Count& c : {Count{"Z89C50", 171}, Count{"Z89C25", 114}, Count{"Z02200", 114}}) {
        Installed t = installed(c.processor);
        EXPECT_EQ(t.mnemonics.size(), c.mnemonics) << c.processor;
        EXPECT_EQ(t.registers, 8) << c.processor;
        EXPECT_EQ(t.registers_mmregs, 37) << c.processor;
        EXPECT_EQ(t.conditions, 13) << c.processor;
        EXPECT_EQ(t.vectors, 10) << c.processor;
        EXPECT_EQ(t.fill, 0x7880u) << c.processor;
        EXPECT_EQ(t.vector_section, ".vector") << c.processor;
        // A strict comparison of neighbours proves both properties at once: a wrong order and a
        // repeated name each fail it. Starting at 1 keeps i - 1 in range.
        for (size_t i = 1; i < t.mnemonics.size(); ++i) {
            EXPECT_LT(std::string(t.mnemonics[i - 1].name), std::string(t.mnemonics[i].name))
                << c.processor << ": sorted, no name twice";
        }
    }
}

// The Z89C25 table is written out in full; here it is checked against the
// way its differences from the Z89C50 are stated: rows dropped, rows of its
// own, rows changed.
TEST(Z89C50, TheZ89C25TableIsTheZ89C50TableWithItsDifferences) {
    using z89c50::Form;
    // The expected table starts as the Z89C50's, loses the dropped rows, gains the Z89C25's own
    // and has the changed ones replaced. The numbers must agree: 171 - 80 + 23 = 114.
    std::vector<MnemonicEntry> z50 = installed("Z89C50").mnemonics, z25 = installed("Z89C25").mnemonics;
    const std::vector<std::string> dropped = {
        "ADDB", "ADDC", "ADDS", "ADDT", "ANDB", "APL",  "BANZD", "BC",   "BCND", "BD",    "BKPT", "BLDD", "BLDP",  "BLKD",
        "BLPD", "BNC",  "BNV",  "BSAR", "BV",   "CALAD", "CALLD", "CLRC", "CPL",  "CRGT",  "CRLT", "DINT", "EINT",  "EXAR",
        "IDLE", "IDLE2", "LACB", "LACC", "LACL", "LACT", "LAMM", "LDP",  "LMMR", "LPH",   "LST0", "LST1", "LTD",   "MADD",
        "MADS", "NORM", "OPL",  "ORB",  "POPD", "PSHD",  "RC",   "RCE",  "RCKS", "RETD",  "RETE", "RETI", "RPTB",  "SACB",
        "SAMM", "SATH", "SATL", "SBB",  "SC",   "SCE",   "SCKS", "SETC", "SFR",  "SMMR",  "SPH",  "SPL",  "SPLK",  "SQRA",
        "SST0", "SST1", "SUBB", "SUBC", "SUBS", "SUBT",  "TRAP", "XC",   "XORB", "XPL"};
    // A name dropped by mistake, or one lost from the list, is caught here before it turns into a
    // less obvious mismatch further down.
    ASSERT_EQ(dropped.size(), 80u);
    // A compact row for the lists below; rowOf carries a over to operands, b to variant and third
    // to flags.
    struct Row {
        const char* name;
        uint16_t opcode, form, a, b;
        uint32_t third;
    };
    auto rowOf = [](const Row& r) {
        // Zeroing the entry first leaves no field undefined that the list does not give.
        MnemonicEntry e{};
        copy_row_name(e.name, r.name);
        e.opcode = r.opcode;
        e.form = r.form;
        e.operands = r.a;
        e.variant = r.b;
        e.flags = r.third;
        return e;
    };
    // Rows whose names do not occur in the Z89C50 table.
    const Row own[] = {
        {"LARR", 0xD616, 1, 0, 0, 0},        {"LSR", 0xD613, 1, 0, 0, 0},         {"SARR", 0xD617, 1, 0, 0, 0},
        {"BRBNZ", 0x5000, 2, 0x203, 0x10, 0}, {"BRBZ", 0x1000, 2, 0x203, 0x10, 0}, {"RB", 0xDD00, 2, 0x2000, 0, 0},
        {"RBNZ", 0xD100, 2, 0x2000, 0, 0},   {"RBZ", 0xDE00, 2, 0x2000, 0, 0},    {"SALB", 0xBE00, 2, 3, 0x10, 0},
        {"INH", 0xDC01, 4, 0, 0x404, 0},     {"INL", 0xC008, 4, 0, 0x404, 0},     {"LAAR", 0xC004, 4, 0, 0x903, 0},
        {"OUTH", 0xC009, 4, 0, 0x404, 0},    {"OUTL", 0xDC00, 4, 0, 0x404, 0},    {"SAAR", 0xC104, 4, 0, 0x904, 0},
        {"ABSH", 0x8000, 5, 7, 0, 0},        {"ABSL", 0x7F00, 5, 7, 0, 0},        {"LAL", 0x8D00, 5, 6, 0, 0},
        {"MPAC", 0x9400, 5, 7, 0, 0},        {"PACM", 0x7E00, 5, 7, 0, 0},        {"SAL", 0x8E00, 5, 6, 0, 0},
        {"SQR", 0x9A00, 5, 7, 0, 0},         {"SUMQ", 0x9700, 5, 7, 0, 0},
    };
    // These rows replace the Z89C50's completely, so each gives every value and not just the one
    // that differs. RPTK, for example, has opcode D300 here, while the Z89C50 encodes RPTK #7 as
    // D407.
    const Row changed[] = {
        {"ADD", 0x6000, 9, 0x9B, 0x808, 0},  {"ADDK", 0xD000, 4, 0, 8, 0},        {"ANDH", 0x9000, 5, 7, 0, 0},
        {"ANDK", 0xC002, 4, 0x80, 0x10, 0},  {"B", 0xBB80, 2, 0, 0x10, 0},        {"BANZ", 0xBF80, 2, 0, 0x10, 0},
        {"BBNZ", 0xBA80, 2, 0, 0x10, 0},     {"BBZ", 0xB480, 2, 0, 0x10, 0},      {"BGEZ", 0xB180, 2, 0, 0x10, 0},
        {"BGZ", 0xB880, 2, 0, 0x10, 0},      {"BLEZ", 0xB980, 2, 0, 0x10, 0},     {"BLZ", 0xB380, 2, 0, 0x10, 0},
        {"BNZ", 0xB680, 2, 0, 0x10, 0},      {"BZ", 0xBC80, 2, 0, 0x10, 0},       {"CNFD", 0xD68C, 1, 0, 0, 0},
        {"CNFP", 0xD68D, 1, 0, 0, 0},        {"LACK", 0xD200, 4, 0, 8, 0},        {"LAR", 0x3000, 7, 0x400, 0, 0},
        {"LARK", 0xE000, 8, 9, 9, 0},        {"LDPK", 0xD600, 4, 0, 8, 0},        {"LRLK", 0xE000, 8, 9, 9, 0},
        {"LST", 0x8100, 5, 7, 0, 0},         {"MACD", 0x8900, 2, 2, 0x10, 0},     {"MPY", 0x8A00, 5, 7, 0, 0},
        {"MPYK", 0xF000, 4, 0, 0xC, 0},      {"ORH", 0x9100, 5, 7, 0, 0},         {"ORK", 0xC003, 4, 0x80, 0x10, 0},
        {"POP", 0xD61A, 1, 0, 0, 0},         {"PUSH", 0xD61B, 1, 0, 0, 0},        {"RETT", 0xD614, 1, 0, 0, 0},
        {"ROVM", 0xD684, 1, 0, 0, 0},        {"RPTK", 0xD300, 4, 0, 8, 0},        {"RSXM", 0xD686, 1, 0, 0, 0},
        {"RTC", 0xD694, 1, 0, 0, 0},         {"SACH", 0x0000, 5, 0x83, 2, 0},     {"SACL", 0x7000, 5, 0x83, 2, 0},
        {"SAR", 0x3100, 7, 0x400, 0, 0},     {"SOVM", 0xD685, 1, 0, 0, 0},        {"SPM", 0xD608, 10, 0, 2, 0},
        {"SST", 0x9600, 5, 7, 0, 0},         {"SSXM", 0xD687, 1, 0, 0, 0},        {"STC", 0xD695, 1, 0, 0, 0},
        {"SUB", 0xA000, 9, 0x8B, 0x808, 0},  {"SUBK", 0xD500, 4, 0, 8, 0},        {"TBLR", 0x9500, 10, 0x1003, 0, 0},
        {"TBLW", 0x7900, 1, 0, 0, 0},        {"XORH", 0x9E00, 5, 7, 0, 0},        {"XORK", 0xC001, 4, 0x80, 0x10, 0},
        {"ZALS", 0xB500, 5, 7, 0, 0},
    };
    // Keyed by name, so a later assignment replaces a row instead of adding a second one.
    std::map<std::string, MnemonicEntry> expected;
    for (const MnemonicEntry& r : z50) {
        if (std::find(dropped.begin(), dropped.end(), r.name) == dropped.end()) expected[r.name] = r;
    }
    for (const Row& r : own) {
        // If the name were in the Z89C50 table, the row would belong in the changed list.
        EXPECT_EQ(row(z50, r.name), nullptr) << r.name << " is the Z89C25's own";
        expected[r.name] = rowOf(r);
    }
    for (const Row& r : changed) {
        // The name must have survived the dropping, so one that stands in both the dropped and the
        // changed list fails here instead of being put back unnoticed.
        ASSERT_TRUE(expected.count(r.name)) << r.name << " is a shared row";
        expected[r.name] = rowOf(r);
    }
    // The loop below walks only the Z89C25 rows and would not notice an expected row that is
    // absent from them; equal sizes close that gap.
    ASSERT_EQ(expected.size(), z25.size());
    for (const MnemonicEntry& r : z25) {
        // For a name that is not expected, the map makes an empty row, and the comparison then
        // reports that name.
        const MnemonicEntry& e = expected[r.name];
        EXPECT_TRUE(e.opcode == r.opcode && e.form == r.form && e.operands == r.operands && e.variant == r.variant &&
                    e.flags == r.flags)
            << r.name;
    }
}

// Every form has rows, and the rows that a form looks up further have
// their entry: the form-9 immediates and the form-11 encoders.
TEST(Z89C50, EveryFormIsReachedAndEveryRowEncodes) {
    std::vector<MnemonicEntry> z50 = installed("Z89C50").mnemonics, z25 = installed("Z89C25").mnemonics;
    // The tables are searched together because a form may be used by only one of them, as form 10
    // is by the Z89C25.
    for (int form = z89c50::FORM_PLAIN; form < z89c50::FORM_COUNT; ++form) {
        bool used = false;
        for (const auto* table : {&z50, &z25}) {
            for (const MnemonicEntry& r : *table) used |= r.form == form;
        }
        EXPECT_TRUE(used) << "form " << form;
    }
    for (const auto* table : {&z50, &z25}) {
        for (const MnemonicEntry& r : *table) {
            // Accumulator rows have a memory opcode in the main table, and their immediate
            // encodings are looked up by name in another one. A row added here without its partner
            // there fails this check.
            if (r.form == z89c50::FORM_ACCUMULATOR) {
                EXPECT_NE(z89c50::immediate_row(r.name), nullptr) << r.name;
            }
        }
    }
    // Each row, written with no operand, is encoded by its form without an
    // internal error (messages about the missing operand are expected).
    for (const char* processor : {"Z89C50", "Z89C25"}) {
        std::string source;
        // One statement per row in a single program, so a new row is covered without any change
        // here. The leading space puts the name where an instruction stands.
        for (const MnemonicEntry& r : installed(processor).mnemonics) source += std::string(" ") + r.name + "\n";
        RunResult run = assemble(source, {std::string("-p") + processor});
        // Only the internal error code counts; the exit code is not checked, since the missing
        // operands make errors of their own.
        EXPECT_EQ(run.output.find("F0003"), std::string::npos) << processor << "\n" << run.output;
    }
}

TEST(Z89C50, AlignmentFillsWithTheNopWord) {
    for (const char* processor : {"Z89C50", "Z89C25"}) {
        AssemblyImage image = assemble_image(" ZAC\n .align\n", {std::string("-p") + processor});
        std::vector<uint8_t> text = image.text();
        // ZAC takes one word and .align fills up to 128 words, at two bytes each. The lines below
        // look at the first fill word and the last one.
        ASSERT_EQ(text.size(), 128u * 2) << processor;
        EXPECT_EQ(words({text.begin(), text.begin() + 4}), "D200 7880") << processor;
        EXPECT_EQ(words({text.end() - 2, text.end()}), "7880") << processor;
    }
}

// ---- delayed instructions --------------------------------------------------

struct DelayCase {
    const char* name;
    const char* source;
    // The words in their final order, after any move.
    const char* words;
    // Expected word addresses after the move. Labels that are not listed are not checked.
    std::map<std::string, uint32_t> labels;
};

TEST(Z89C50, ADelayedInstructionGoesAfterTheTwoWordsThatFollowIt) {
    // In the first case BD would stand at 0 and LACC at 2. LACC takes words 0 and 1 instead, BD
    // follows at 2 and 3, and target remains at 4 because the total length is unchanged. The label
    // lab stays at 0, the start of the pair, and does not follow BD. In the second case x and y do
    // move with their instructions, to 0 and 1.
    const DelayCase cases[] = {
        {"a two-word instruction", "lab: BD target\n LACC #300\ntarget: NOP\n", "C007 012C B180 0004 7880",
         {{"lab", 0}, {"target", 4}}},
        {"two one-word instructions, with their labels", " BD target\nx: NOP\ny: ZAC\ntarget: NOP\n",
         "7880 D200 B180 0004 7880", {{"x", 0}, {"y", 1}, {"target", 4}}},
        {"a label alone between", " BD target\nhere:\n NOP\n ZAC\ntarget: NOP\n", "7880 D200 B180 0004 7880",
         {{"here", 0}, {"target", 4}}},
        {"a three-word instruction: in place", " BD target\n BZ target,*+\ntarget: NOP\n",
         "B180 0005 78A0 E488 0005 7880", {{"target", 5}}},
        {"one word and the end: in place", " BD target\ntarget: NOP\n", "B180 0002 7880", {{"target", 2}}},
        {"data between: in place", " BD target\n .word 5\n NOP\ntarget: NOP\n", "B180 0004 0005 7880 7880",
         {{"target", 4}}},
        {"a delayed instruction after it moves, not it",
         " BD 10h\n CALLD 20h\n NOP\n NOP\n", "B180 0010 7880 7880 B280 0020", {}},
        {"CALAD is two words", "c: CALAD\n LACC #300\n", "C007 012C B001 7880", {{"c", 0}}},
        {"a reference from before to a label that moves", " B x\n BD t\nx: NOP\n NOP\nt: NOP\n",
         "B180 0002 7880 7880 B180 0006 7880", {{"x", 2}, {"t", 6}}},
        // One word delayed, then one two-word instruction: the delayed word
        // goes after both of its words.
        {"RETD and a two-word instruction", "r: RETD\n LACC #300\nafter: NOP\n", "C007 012C D60E 7880",
         {{"r", 0}, {"after", 3}}},
        {"RETD and two one-word instructions", " RETD\n NOP\nz: ZAC\n", "7880 D200 D60E", {{"z", 1}}},
        {"an instruction in another section between: in place", " BD 10h\n .data\n NOP\n .text\n NOP\n NOP\n",
         "B180 0010 7880 7880", {}},
    };
    for (const DelayCase& c : cases) {
        std::map<std::string, uint32_t> labels;
        AssemblyImage image = assemble_image(c.source, {"-pZ89C50"}, [&](Assembler& a) {
            // The values are read inside the callback, while the Assembler is still there to be
            // asked.
            for (const auto& l : c.labels) labels[l.first] = label_value(a, l.first.c_str());
        });
        EXPECT_EQ(words(image.text()), c.words) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
        // Leaving a delayed instruction in place is not an error, so those cases must exit with 0
        // too.
        EXPECT_EQ(image.run.exit, 0) << c.name << "\n" << image.run.output;
    }
}

TEST(Z89C50, TheZ89C25HasNoDelayedInstructions) {
    // BD is among the rows that the Z89C25 table drops, so the name itself is refused.
    AssemblyImage image = assemble_image(" BD 10h\n", {"-pZ89C25"});
    EXPECT_EQ(message_codes(image.run.output), (std::vector<std::string>{"E0057"}));
}

// In a relocatable section the address of a moved instruction is patched
// where it lies after the move.
TEST(Z89C50, TheRelocationsOfAMovedInstructionGoWithIt) {
    // BD is written first but ends up at words 2 and 3, after the two words of LACC, so its
    // address field is word 3 and not word 1. BZ with AR1 puts the modifier word 7889 before its
    // branch, which places the second field at word 6.
    AssemblyImage image = assemble_image(" .extern far\n BD far\n LACC #300\n BZ far, AR1\n", {"-pZ89C50"});
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(words(text->bytes), "C007 012C B180 0000 7889 E488 0000");
    // The count is asserted because the next lines index the list.
    ASSERT_EQ(text->relocations.size(), 2u);
    EXPECT_EQ(text->relocations[0], (RelocationImage{3, 2, 16, "far", 0}));
    EXPECT_EQ(text->relocations[1], (RelocationImage{6, 2, 16, "far", 0}));
}

TEST(Z89C50, DirectAddressesOfDataLabelsAreTheirLowSevenBits) {
    // The reserved block puts v at 85h. The direct form keeps 85h modulo 80h, which is 5, and
    // gives 4005, while the immediate form holds the full 0085.
    AssemblyImage image = assemble_image(" .data\n .blkw 85h\nv: .word 0\n .text\n LACC v\n LACC #v\n", {"-pZ89C50"});
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(words(text->bytes), "4005 C007 0085");
    ASSERT_EQ(text->relocations.size(), 2u);
    // The relocations name the section .data and not v, with the offset of v already in the words.
    // The field is 7 bits wide for the direct address and 16 for the constant in word 2.
    EXPECT_EQ(text->relocations[0], (RelocationImage{0, 7, 7, ".data", 0}));
    EXPECT_EQ(text->relocations[1], (RelocationImage{2, 2, 16, ".data", 0}));
}

}  // namespace
}  // namespace tarnasm::test

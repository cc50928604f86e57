// The Z380 back-end: the examples of its instruction set, its tables, the
// decoder directives and suffixes with their warnings, and the relative
// branches in their three sizes, with the relaxation that may also shrink
// them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/backend.h"
#include "tarnasm/targets/z380.h"

namespace tarnasm::test {
namespace {

std::string nops(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += " NOP\n";
    return s;
}

TEST(Z380, EncodingExamples) {
    check_encodings({
        {" DDIR IW\n LD HL,12345678h\n", "Z380", "FD C3 21 78 56 34 12", {}},
        {" LD.IW HL,12345678h\n", "Z380", "FD C3 21 78 56 34 12", {}},
        {" ld.iw hl,12345678h\n", "Z80380", "FD C3 21 78 56 34 12", {}},
        {" IM 3\n EX A,A'\n LDCTL SR,5\n", "Z380", "ED 4E CB 37 DD CA 05", {}},
        {" IM 4\n", "Z380", "ED 46", {"E0073"}},
        // JR.N and DJNZ.N to 10 bytes after the 4-byte instruction.
        {" JR.N $+14\n DJNZ.N $+14\n", "Z380", "DD 18 0A 00 DD 10 0A 00", {}},
        // The I bits widen a displacement and an address.
        {" LD.IB A,(IX+1234h)\n LD.IW (123456h),A\n", "Z380", "DD C3 DD 7E 34 12 FD C3 32 56 34 12 00", {}},
        // An absolute word immediate ignores the I bits: always two bytes.
        {" DDIR IB\n ADDW 1234h\n", "Z380", "DD C3 ED 86 34 12", {}},
        // LD R,HL assembles as LD I,HL would (kept as the encoding tables have it).
        {" LD R,HL\n LD I,HL\n", "Z380", "DD 47 DD 47", {}},
    });
}

TEST(Z380, FormsOfTheWideInstructionSet) {
    check_encodings({
        {" EX (HL),A\n EX DE,HL\n EX BC,IX\n EX IY,HL\n EX IX,IY\n", "Z380", "ED 37 EB ED 03 ED 3B ED 2B", {}},
        {" EX BC,BC'\n EX HL,HL'\n EX IY,IY'\n EX AF,AF'\n", "Z380", "ED CB 30 ED CB 33 ED CB 35 08", {}},
        {" LDCTL A,DSR\n LDCTL HL,SR\n LDCTL YSR,7\n", "Z380", "ED D0 ED C0 FD DA 07", {}},
        {" IN0 B,(12h)\n OUT (C),5\n OUTW (C),1234h\n INW DE,(C)\n", "Z380", "ED 00 12 ED 71 05 FD 79 34 12 DD 50", {}},
        {" INA A,(12h)\n INAW HL,(1234h)\n OUTA (12h),A\n", "Z380", "ED DB 12 00 FD DB 34 12 ED D3 12 00", {}},
        {" SETC LW\n SETC lck\n RESC XM\n", "Z380", "DD F7 ED F7 FD FF", {}},
        {" LD BC,DE\n LD DE,BC\n LD HL,BC\n LD BC,(DE)\n", "Z380", "DD 02 ED 12 ED 32 DD 0D", {}},
        {" LD (SP+4),BC\n LD IX,(SP+2)\n LD (SP),1234h\n", "Z380", "DD CB 04 09 DD CB 02 21 ED 26 34 12", {}},
        {" LDW (HL),1234h\n LD IX,IY\n", "Z380", "ED 36 34 12 DD 27", {}},
        {" ADD SP,1234h\n ADD HL,(12h)\n PUSH 1234h\n POP SR\n", "Z380", "ED 82 34 12 ED C6 12 00 FD F5 34 12 ED C1", {}},
        {" MULTW HL,BC\n DIVUW (IX+5)\n SWAP HL\n RLCW (HL)\n", "Z380", "ED CB 90 DD CB 05 BA ED 3E ED CB 02", {}},
        {" DI\n DI 5\n EI 0Fh\n", "Z380", "F3 DD F3 05 DD FB 0F", {}},
        {" LEA HL,IX+5\n LEA IX,IY+5\n PEA IX+5\n", "Z380", "DD CB 05 A0 FD CB 05 80 DD CB 05 E5", {}},
        {" CPLW\n NEGW HL\n EXTS A\n BTEST\n", "Z380", "DD 2F ED 54 ED 65 ED CF", {}},
        {" CALL 1234h\n JP (IY)\n CALR NZ,$\n", "Z380", "CD 34 12 FD E9 ED C4 FD", {}},
    });
}

// One instruction of each LD and LDW form the load table must hold, in the
// order of the list the forms are given in: a form no row holds is refused
// with error 58 (as (ii+D),ii' once was).
TEST(Z380, EveryLoadFormHasItsRow) {
    check_encodings({
        {" LD B,C\n", "Z380", "41", {}},
        {" LD C,5\n", "Z380", "0E 05", {}},
        {" LD D,(HL)\n", "Z380", "56", {}},
        {" LD E,(IX+3)\n", "Z380", "DD 5E 03", {}},
        {" LD A,(IY)\n", "Z380", "FD 7E 00", {}},
        {" LD A,(BC)\n", "Z380", "0A", {}},
        {" LD A,(DE)\n", "Z380", "1A", {}},
        {" LD A,(1234h)\n", "Z380", "3A 34 12", {}},
        {" LD A,I\n", "Z380", "ED 57", {}},
        {" LD A,R\n", "Z380", "ED 5F", {}},
        {" LD (HL),B\n", "Z380", "70", {}},
        {" LD (HL),5\n", "Z380", "36 05", {}},
        {" LD (BC),A\n", "Z380", "02", {}},
        {" LD (DE),A\n", "Z380", "12", {}},
        {" LD (IX+2),C\n", "Z380", "DD 71 02", {}},
        {" LD (IY+2),7\n", "Z380", "FD 36 02 07", {}},
        {" LD (1234h),A\n", "Z380", "32 34 12", {}},
        {" LD (1234h),HL\n", "Z380", "22 34 12", {}},
        {" LD (1234h),BC\n", "Z380", "ED 43 34 12", {}},
        {" LD (1234h),DE\n", "Z380", "ED 53 34 12", {}},
        {" LD (1234h),SP\n", "Z380", "ED 73 34 12", {}},
        {" LD (1234h),IY\n", "Z380", "FD 22 34 12", {}},
        {" LD HL,(1234h)\n", "Z380", "2A 34 12", {}},
        {" LD BC,(1234h)\n", "Z380", "ED 4B 34 12", {}},
        {" LD DE,(1234h)\n", "Z380", "ED 5B 34 12", {}},
        {" LD SP,(1234h)\n", "Z380", "ED 7B 34 12", {}},
        {" LD IX,(1234h)\n", "Z380", "DD 2A 34 12", {}},
        {" LD SP,HL\n", "Z380", "F9", {}},
        {" LD SP,IY\n", "Z380", "FD F9", {}},
        {" LD I,A\n", "Z380", "ED 47", {}},
        {" LD R,A\n", "Z380", "ED 4F", {}},
        {" LD B,IXL\n", "Z380", "DD 45", {}},
        {" LD A,IYH\n", "Z380", "FD 7C", {}},
        {" LD A,IXL\n", "Z380", "DD 7D", {}},
        {" LD IXH,5\n", "Z380", "DD 26 05", {}},
        {" LD IYL,5\n", "Z380", "FD 2E 05", {}},
        {" LD IXL,B\n", "Z380", "DD 68", {}},
        {" LD IXH,IXL\n", "Z380", "DD 65", {}},
        {" LD BC,1234h\n", "Z380", "01 34 12", {}},
        {" LD DE,1234h\n", "Z380", "11 34 12", {}},
        {" LD HL,1234h\n", "Z380", "21 34 12", {}},
        {" LD SP,1234h\n", "Z380", "31 34 12", {}},
        {" LD IY,1234h\n", "Z380", "FD 21 34 12", {}},
        {" LD BC,DE\n", "Z380", "DD 02", {}},
        {" LD DE,BC\n", "Z380", "ED 12", {}},
        {" LD HL,BC\n", "Z380", "ED 32", {}},
        {" LD BC,HL\n", "Z380", "FD 02", {}},
        {" LD HL,DE\n", "Z380", "DD 32", {}},
        {" LD BC,(DE)\n", "Z380", "DD 0D", {}},
        {" LD HL,(BC)\n", "Z380", "DD 3C", {}},
        {" LD DE,(HL)\n", "Z380", "DD 1F", {}},
        {" LD HL,I\n", "Z380", "DD 57", {}},
        {" LD BC,IX\n", "Z380", "DD 0B", {}},
        {" LD HL,IY\n", "Z380", "FD 3B", {}},
        {" LD I,HL\n", "Z380", "DD 47", {}},
        {" LD (BC),DE\n", "Z380", "FD 1C", {}},
        {" LD (DE),BC\n", "Z380", "FD 0D", {}},
        {" LD (DE),HL\n", "Z380", "FD 3D", {}},
        {" LD (BC),HL\n", "Z380", "FD 3C", {}},
        {" LD (DE),IY\n", "Z380", "FD 11", {}},
        {" LD (BC),IX\n", "Z380", "DD 01", {}},
        {" LD (HL),DE\n", "Z380", "FD 1F", {}},
        {" LD (HL),HL\n", "Z380", "FD 3F", {}},
        {" LD (HL),IX\n", "Z380", "DD 31", {}},
        {" LDW (DE),1234h\n", "Z380", "ED 16 34 12", {}},
        {" LDW (BC),1234h\n", "Z380", "ED 06 34 12", {}},
        {" LDW (HL),1234h\n", "Z380", "ED 36 34 12", {}},
        {" LD (IX+5),DE\n", "Z380", "DD CB 05 1B", {}},
        {" LD (IY+5),HL\n", "Z380", "FD CB 05 3B", {}},
        {" LD (IX+5),IY\n", "Z380", "DD CB 05 2B", {}},
        {" LD (IY+5),IX\n", "Z380", "FD CB 05 2B", {}},
        {" LD (IX),IY\n", "Z380", "DD CB 00 2B", {}},
        {" LD BC,(IX+5)\n", "Z380", "DD CB 05 03", {}},
        {" LD HL,(IY+5)\n", "Z380", "FD CB 05 33", {}},
        {" LD IY,(IX+5)\n", "Z380", "DD CB 05 23", {}},
        {" LD IX,(IY+5)\n", "Z380", "FD CB 05 23", {}},
        {" LD DE,(SP+5)\n", "Z380", "DD CB 05 11", {}},
        {" LD HL,(SP+5)\n", "Z380", "DD CB 05 31", {}},
        {" LD (SP+4),BC\n", "Z380", "DD CB 04 09", {}},
        {" LD (SP+4),HL\n", "Z380", "DD CB 04 39", {}},
        {" LD (SP+3),IY\n", "Z380", "FD CB 03 29", {}},
        {" LD (SP+3),IX\n", "Z380", "DD CB 03 29", {}},
        {" LD (SP),DE\n", "Z380", "DD CB 00 19", {}},
        {" LD (SP),1234h\n", "Z380", "ED 26 34 12", {}},
        {" LD IX,IY\n", "Z380", "DD 27", {}},
        {" LD IY,IX\n", "Z380", "FD 27", {}},
        {" LD IX,BC\n", "Z380", "DD 07", {}},
        {" LD IY,HL\n", "Z380", "FD 37", {}},
        {" LD IX,(DE)\n", "Z380", "DD 13", {}},
        {" LD IY,(HL)\n", "Z380", "FD 33", {}},
        {" LD IX,(SP+2)\n", "Z380", "DD CB 02 21", {}},
        {" LDW BC,DE\n", "Z380", "DD 02", {}},
        {" LDW IX,(SP+2)\n", "Z380", "DD CB 02 21", {}},
        // The same index register on both sides is no form.
        {" LD (IX+5),IX\n", "Z380", "00", {"E0058"}},
    });
}

TEST(Z380, BadOperandsAreReportedAndKeepTheirSize) {
    check_encodings({
        {" EX A,B'\n", "Z380", "08", {"E0058"}},
        {" LD (HL),(BC)\n", "Z380", "00", {"E0058"}},
        {" LDW A,5\n", "Z380", "00", {"E0058"}},
        {" PUSH I\n", "Z380", "C5", {"E0058"}},
        {" SETC XY\n", "Z380", "DD F7", {"E0058"}},
        {" JR PE,$\n", "Z380", "18 FE", {"E0058"}},
        {" CPL B\n", "Z380", "2F", {"E0058"}},
        {" NOP 5\n", "Z380", "00", {"W0004"}},
        {" .text\n NOP\n", "Z380", "00", {}},
    });
    // The Z382 has no .bss, .data or .text section to switch to: the
    // directive is refused and the code stays in "code".
    check_encodings(
        {
            {" .text\n NOP\n", "Z382", "00", {"E0007"}},
            {" .data\n NOP\n", "Z382", "00", {"E0007"}},
            {" .bss\n NOP\n", "Z382", "00", {"E0007"}},
        },
        "code");
}

// The decoder directive and the suffixes: prefix bytes and warnings 9 to
// 14, each at its line.
TEST(Z380, DecoderDirectivesAndTheirWarnings) {
    struct Case {
        const char* name;
        const char* source;
        const char* bytes;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a suffix after a pending DDIR", " DDIR W\n LD.LW BC,0\n", "DD C0 FD C0 01 00 00",
         {at(2, "TARNASM-W0014 Warning: Multiple decoder directives")}},
        {"DDIR W before RET", " DDIR W\n RET\n", "DD C0 C9",
         {at(2, "TARNASM-W0010 Warning: Decoder L directive has no effect on this instruction")}},
        {"DDIR IB before RET", " DDIR IB\n RET\n", "DD C3 C9",
         {at(2, "TARNASM-W0009 Warning: Decoder I directive has no effect on this instruction")}},
        {"a distance modifier on a jump that has none", " JP.N 0\n", "C3 00 00",
         {at(1, "TARNASM-W0011 Warning: Distance modifier has no effect on this instruction")}},
        {"I bits on an instruction without a widened field", " DDIR IB\n LD A,B\n", "DD C3 78",
         {at(2, "TARNASM-W0009 Warning: Decoder I directive has no effect on this instruction")}},
        {"a DDIR that no instruction follows", " DDIR W,IB\n .byte 1\n", "DD C1 01",
         {"TARNASM-W0013 Warning: Decoder directive should precede an instruction"}},
        {"two keywords of one group", " DDIR IB,IW\n NOP\n", "DD C3 00", {at(1, "TARNASM-E0058 Error: Invalid operand")}},
        {"a word that is no keyword", " DDIR XX\n NOP\n", "DD C3 00", {at(1, "TARNASM-E0058 Error: Invalid operand")}},
        {"a suffix that is not in the table", " LD.XX A,B\n", "",
         {at(1, "TARNASM-E0057 Error: Unrecognized instruction mnemonic")}},
    };
    for (const Case& c : cases) {
        AssemblyImage image = assemble_image(c.source, {"-pZ380"});
        EXPECT_EQ(hex(image.text()), c.bytes) << c.name;
        std::vector<std::string> got = diagnostics(image.run.output);
        for (std::string& line : got) {
            // The end-of-pass warning has no line of its own to compare.
            size_t p = line.find("TARNASM-");
            if (line.find("W0013") != std::string::npos) line = line.substr(p);
        }
        EXPECT_EQ(got, c.messages) << c.name << "\n" << image.run.output;
    }
}

// The listing shows a suffix's prefix bytes on the instruction's line and
// the instruction on a continuation line, whatever "data" says.
TEST(Z380, TheListingShowsThePrefixOnALineOfItsOwn) {
    TempDir dir;
    dir.write("t.asm", " .print nodata\n LD.IW HL,12345678h\n");
    RunResult r = run_assembler({"-q", "-pZ380", "-l", "t.asm"});
    ASSERT_EQ(r.exit, 0) << r.output;
    std::string listing = readText("t.lst");
    EXPECT_NE(listing.find("00000000 FD C3               A        2  LD.IW HL,12345678h\r\n"
                           "00000002 21 78 56 34 12      A        2\r\n"),
              std::string::npos)
        << listing;
}

// Tables as the select routine installs them: the counts the processor
// has, sorted rows without duplicates, and every form used by a row.
TEST(Z380, TheInstalledTables) {
    for (const char* processor : {"-pZ380", "-pZ382"}) {
        // The tables live in the run's memory: they are looked at while it lives.
        RunResult r = assemble(" nop\n", {processor}, [&](Assembler& a) {
            const ProcessorDesc& p = a.processor;
            EXPECT_EQ(p.mnemonic_count, 134);
            EXPECT_EQ(p.register_count, 41);
            EXPECT_EQ(p.condition_count, 12);
            EXPECT_EQ(p.vector_count, 6);
            EXPECT_EQ(p.vector_section, nullptr);
            EXPECT_EQ(p.keyword_count, 0);
            EXPECT_EQ(p.fill_unit, 0u);
            EXPECT_NE(p.suffix_fn, nullptr);
            EXPECT_NE(p.relax_fn, nullptr);
            ASSERT_NE(p.branch_table, nullptr);
            const std::vector<std::string> branch(p.branch_table, p.branch_table + 7);
            EXPECT_EQ(branch, (std::vector<std::string>{"jr", "z", "nz", "c", "", "", "nc"}));
            std::set<int> forms;
            for (int i = 0; i < p.mnemonic_count; ++i) forms.insert(p.mnemonics[i].form);
            EXPECT_TRUE(names_ascending(p.mnemonics, p.mnemonic_count));
            EXPECT_TRUE(names_ascending(p.registers, p.register_count));
            EXPECT_EQ(forms.size(), size_t(z380::FORM_COUNT));
            EXPECT_EQ(*forms.rbegin(), z380::FORM_COUNT - 1);
        });
        EXPECT_EQ(r.exit, 0) << r.output;
    }
    EXPECT_TRUE(names_ascending(z380::suffixes(), int(z380::kSuffixCount)));
    EXPECT_TRUE(names_ascending(z380::decoder_keywords(), int(z380::kDecoderKeywordCount)));
}

// The three sizes of a relative branch across their limits, forward and
// backward; pass 2 encodes the size the relaxation settled on.
TEST(Z380, RelativeBranchesTakeTheSmallestSizeThatReaches) {
    struct Case {
        const char* name;
        std::string source;
        size_t at;           // where the branch stands in .text
        const char* branch;  // its bytes
        size_t size;         // of .text
    };
    const Case cases[] = {
        {"127 ahead", " JR far\n" + nops(127) + "far: NOP\n", 0, "18 7F", 130},
        {"128 ahead", " JR far\n" + nops(128) + "far: NOP\n", 0, "DD 18 80 00", 133},
        {"128 behind", "back:\n" + nops(126) + " JR back\n", 126, "18 80", 128},
        {"129 behind", "back:\n" + nops(127) + " JR NC,back\n", 127, "DD 30 7D FF", 131},
        {"DJNZ 128 ahead", " DJNZ far\n" + nops(128) + "far: NOP\n", 0, "DD 10 80 00", 133},
        {"CALR 127 ahead", " CALR far\n" + nops(127) + "far: NOP\n", 0, "ED CD 7F", 131},
        {"CALR 128 ahead", " CALR Z,far\n" + nops(128) + "far: NOP\n", 0, "DD CC 80 00", 133},
        {"32767 ahead", " JR far\n .blkb 32767\nfar: NOP\n", 0, "DD 18 FF 7F", 5},
        {"32768 ahead", " JR far\n .blkb 32768\nfar: NOP\n", 0, "FD 18 00 80 00", 6},
        {"an external", " .extern ext\n JR ext\n", 0, "FD 18 FB FF FF", 5},
        {"another section", " .sect other\n NOP\nfar: NOP\n .text\n JR far\n", 0, "FD 18 FC FF FF", 5},
    };
    for (const Case& c : cases) {
        AssemblyImage image = assemble_image(c.source, {"-pZ380"});
        EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{}) << c.name;
        std::vector<uint8_t> text = image.text();
        ASSERT_EQ(text.size(), c.size) << c.name;
        std::string bytes = hex({text.begin() + long(c.at), text.end()});
        EXPECT_EQ(bytes.substr(0, std::string(c.branch).size()), c.branch) << c.name;
    }
}

TEST(Z380, BranchesThatLeaveTheSectionGetARelocation) {
    AssemblyImage image = assemble_image(" .extern ext\n JR ext\n CALR 1234h\n", {"-pZ380"});
    EXPECT_EQ(image.run.exit, 0) << image.run.output;
    // The fields hold the distance from the end of the instruction, which
    // the linker completes with the symbol's and the section's address.
    EXPECT_EQ(hex(image.text()), "FD 18 FB FF FF FD CD 2A 12 00");
    ASSERT_NE(image.section(".text"), nullptr);
    const std::vector<RelocationImage>& relocations = image.section(".text")->relocations;
    ASSERT_EQ(relocations.size(), 2u);
    EXPECT_EQ(relocations[0].address, 2u);
    EXPECT_EQ(relocations[0].width, 24);
    EXPECT_EQ(relocations[0].symbol, "ext");
    EXPECT_EQ(relocations[1].address, 7u);
    EXPECT_EQ(relocations[1].width, 24);
}

// In an absolute section a branch to a fixed address may grow in one round
// and shrink back in a later one, when a branch before it grew and brought
// it closer.
TEST(Z380, ABranchShrinksBackWhenItComesWithinReach) {
    // B reaches bt until A and C grow; A's target lies 128 bytes after its
    // short form until B grows.
    std::string source = " .define abs,org=0\n .sect abs\n JR bt\n" + nops(10) + " JR 8Eh\n" + nops(50) +
                         " JR ct\n" + nops(62) + "bt: NOP\n" + nops(200) + "ct: NOP\n";
    uint32_t bt = 0;
    AssemblyImage image = assemble_image(source, {"-pZ380"}, [&](Assembler& a) { bt = label_value(a, "bt"); });
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{}) << image.run.output;
    const SectionImage* abs = image.section("abs");
    ASSERT_NE(abs, nullptr);
    ASSERT_GE(abs->bytes.size(), 20u);
    EXPECT_EQ(hex({abs->bytes.begin(), abs->bytes.begin() + 4}), "DD 18 80 00");  // B: 16 bits
    EXPECT_EQ(hex({abs->bytes.begin() + 14, abs->bytes.begin() + 16}), "18 7E");  // A: short again
    EXPECT_EQ(bt, 4u + 10 + 2 + 50 + 4 + 62);
}

}  // namespace
}  // namespace tarnasm::test

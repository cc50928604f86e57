// The Z180 and eZ80 back-end: encoding examples and lenient operand forms,
// operands the oracle corpus cannot hold, bad input, relocations, the eZ80
// modes and suffixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/backend.h"

namespace tarnasm::test {
namespace {

// The message codes of an output ("E0073", "W0010"), in order.
std::vector<std::string> codes(const std::string& output) {
    std::vector<std::string> out;
    for (const std::string& line : diagnostics(output)) {
        size_t at = line.find("TARNASM-");
        if (at != std::string::npos) out.push_back(line.substr(at + 8, 5));
    }
    return out;
}

struct Golden {
    const char* source;  // one or more statements
    const char* processor;
    const char* bytes;  // of .text
    std::vector<std::string> messages;
    std::vector<std::string> options = {};
};

void check(const std::vector<Golden>& cases) {
    for (const Golden& c : cases) {
        std::vector<std::string> options = {std::string("-p") + c.processor};
        options.insert(options.end(), c.options.begin(), c.options.end());
        AssemblyImage image = assemble_image(c.source, options);
        EXPECT_EQ(hex(image.text()), c.bytes) << c.processor << ": " << c.source;
        EXPECT_EQ(codes(image.run.output), c.messages) << c.processor << ": " << c.source << "\n" << image.run.output;
    }
}

TEST(Z180, EncodingExamples) {
    check({
        {" LD A,(5)\n", "Z180", "3A 05 00", {}},
        {" LD (IX),A\n", "Z180", "DD 77 00", {}},
        {" BIT 3,(IX+5)\n", "Z180", "DD CB 05 5E", {}},
        {" JP C,1234h\n JR C,$\n CALL C,0\n RET C\n LD A,C\n", "Z180", "DA 34 12 38 FE DC 00 00 D8 79", {}},
        {" EX AF,AF'\n EX AF',AF\n EX DE,HL\n EX HL,DE\n", "Z180", "08 08 EB EB", {}},
        {" ex af,af'\n ex (sp),hl\n ex hl,(sp)\n ex (sp),iy\n ex ix,(sp)\n", "Z180", "08 E3 E3 FD E3 DD E3", {}},
        {" IN A,(C)\n IN A,(20h)\n IN (C)\n IN F,(C)\n", "Z180", "ED 78 DB 20 ED 70 ED 70", {}},
        {" IM 1\n", "Z180", "ED 56", {}},
        {" IM 3\n", "Z180", "ED 46", {"E0073"}},
        {" RST 38h\n", "Z180", "FF", {}},
        {" RST 7\n", "Z180", "C7", {"E0073"}},
        {" ld a,b\n Ld a,b\n LD A,B\n", "Z180", "78 78 78", {}},
    });
}

TEST(Z180, LenientOperandFormsKeepTheirEncodings) {
    check({
        // An ALU operand in parentheses is an immediate, a load's an address.
        {" ADD A,(5)\n AND (7)\n", "Z180", "C6 05 E6 07", {}},
        // Any register of code 0 or 1 stands for the port (C).
        {" IN A,(B)\n IN D,(BC)\n", "Z180", "ED 78 ED 50", {}},
        // Displacements take the byte range, -128 to 255.
        {" LD A,(IX+255)\n LD A,(IY-128)\n", "Z180", "DD 7E FF FD 7E 80", {}},
        {" LD A,(IX+256)\n", "Z180", "DD 7E 00", {"E0073"}},
        {" LD A,(IX-129)\n", "Z180", "DD 7E 00", {"E0073"}},
        // Another condition on JR is reported; the jump is unconditional.
        {" JR P,$\n", "Z180", "18 FE", {"E0058"}},
        {" JR PE,$\n JR NZ,$\n", "Z180", "18 FE 20 FE", {"E0058"}},
    });
}

TEST(Z180, FormsBeyondTheOracleCorpus) {
    check({
        // Condition names the oracle does not know.
        {" JP NV,0\n JP V,0\n RET NS\n RET S\n", "Z180", "E2 00 00 EA 00 00 F0 F8", {}},
        // TST and IN0 with the written A or F.
        {" TST A\n TST A,B\n TST A,(HL)\n TST A,5\n", "Z180", "ED 3C ED 04 ED 34 ED 64 05", {}},
        {" IN0 F,(12h)\n", "Z180", "ED 30 12", {}},
        {" CPL A\n NEG A\n", "Z180", "2F ED 44", {}},
        // Arithmetic on a register alone.
        {" ADD B\n ADC A\n SUB (HL)\n SBC (IX+1)\n", "Z180", "80 8F 96 DD 9E 01", {}},
        // Strings of one character and the complement are byte values.
        {" LD A,\"A\"\n LD A,~0\n LD HL,~0\n", "Z180", "3E 41 3E FF 21 FF FF", {}},
        // Upper halves have two names on the eZ80.
        {" LD A,IXU\n LD IYU,B\n", "eZ80", "DD 7C FD 60", {}},
        {" LD A,MB\n LD MB,A\n", "eZ80", "ED 6E ED 6D", {}},
    });
}

TEST(Z180, BadOperandsAreReportedAndKeepTheirSize) {
    check({
        {" LD 5,A\n", "Z180", "00", {"E0087"}},
        {" LD A B\n", "Z180", "00", {"E0099"}},
        {" LD A,B'\n", "Z180", "00", {"E0058"}},
        {" LD (HL),BC\n LD BC,(HL)\n", "Z180", "00 00", {"E0058", "E0058"}},
        // Two halves of one index register load each other; of two, not.
        {" LD IXH,IYL\n LD IYL,IXH\n LD IXH,IXL\n", "eZ80", "00 00 DD 65", {"E0058", "E0058"}},
        {" LD A,256\n LD A,-129\n LD A,\"AB\"\n", "Z180", "3E 00 3E 00 3E 00", {"E0073", "E0073", "E0058"}},
        {" LD HL,65536\n LD HL,-32769\n", "Z180", "21 00 00 21 00 00", {"E0073", "E0073"}},
        {" LD A,undefined\n", "Z180", "3E 00", {"E0012"}},
        {" ADD BC,DE\n ADD B,C\n", "Z180", "80 80", {"E0087", "E0087"}},
        {" SUB HL,BC\n ADC IX,BC\n ADD IX,IY\n", "Z180", "90 88 80", {"E0058", "E0058", "E0058"}},
        {" PUSH SP\n POP I\n", "Z180", "C5 C1", {"E0058", "E0058"}},
        {" JP (IX+1)\n CALL (HL)\n", "Z180", "C2 C4", {"E0058", "E0058"}},
        {" OUT (12h),B\n", "Z180", "D3 12", {"E0058"}},
        {" EX BC,DE\n", "Z180", "00 08", {"E0058"}},
        {" BIT 8,B\n SET 1,5\n", "Z180", "CB 40 CB C0", {"E0073", "E0058"}},
        {" MLT (HL)\n INC IXH\n", "Z180", "ED 4C 04", {"E0058", "E0012"}},
        {" LD HL,(IX+1\n", "Z180", "00", {"E0104"}},
        // A first operand in error and no comma after it: one error.
        {" EX @\n", "Z180", "00 08", {"E0005"}},
        {" IN (HL\n", "Z180", "00 40", {"E0104"}},
        {" IN0 (IX+\n", "Z180", "ED 30", {"E0005"}},
        {" OUT0 (\n", "Z180", "ED 01", {"E0005"}},
        {" LEA (\n", "eZ80", "02", {"E0005"}},
        {" NOP 5\n", "Z180", "00", {"W0004"}},
        // Relocatable values where absolute ones are needed.
        {"lab: IM lab\n RST lab\n BIT lab,B\n", "Z180", "ED 46 C7 CB 40", {"E0110", "E0110", "E0110"}},
        {" DJNZ ext##\n DJNZ 5\n", "Z180", "10 00 10 00", {"E0058", "E0058"}, {"-P"}},
        {" FOO A\n", "Z180", "", {"E0057"}},
    });
}

TEST(Z180, TheEz80LoadsOfPairsNeedTheirDisplacement) {
    check({
        {" LD BC,(IX)\n", "eZ80", "DD 07 00", {"E0005"}},
        {" LD IX,(IY)\n", "eZ80", "FD 31 00", {"E0005"}},
        {" LD (IX),BC\n", "eZ80", "DD 0F 00", {}},
        // The same register loaded from itself would read as a suffix prefix.
        {" LD B,B\n LD A,A\n", "eZ80", "00 00", {"W0016", "W0016"}},
        {" LD B,B\n", "Z180", "40", {}},
    });
}

TEST(Z180, RegisterSymbols) {
    check({
        {"R1 .equ B\n LD A,R1\n LD (IX+R1),A\n", "Z180", "78 DD 77 00", {}},
        // Used before it is defined: error 13, and both passes read an
        // immediate, so the size holds.
        {" LD A,R2\nR2 .equ C\n", "Z180", "3E 00", {"E0013"}},
    });
}

TEST(Ez80, ModesAndSuffixes) {
    check({
        {" LD.LIL HL,123456h\n LD HL,1234h\n", "eZ80", "5B 21 56 34 12 21 34 12", {}},
        {" .ASSUME ADL=1\n LD HL,123456h\n CALL.IS 1234h\n", "eZ80", "21 56 34 12 49 CD 34 12", {}},
        {" CALL.IL 123456h\n", "eZ80", "52 CD 56 34 12", {}},
        {" ADD.L A,B\n", "eZ80", "49 80", {"W0010"}},
        {" CALL.S 1234h\n", "eZ80", "40 CD 34 12", {"W0010"}},
        {" LDIR.IS\n", "eZ80", "40 ED B0", {"W0009"}},
        {" .ASSUME ADL 1\n LD HL,0\n .assume 1\n LD HL,0\n .Assume adl = 0\n LD HL,0\n", "eZ80",
         "21 00 00 00 21 00 00 00 21 00 00", {}},
        {" .ASSUME ADL=2\n LD HL,0\n", "eZ80", "21 00 00", {"E0073"}},
        {" .ASSUME MODE=1\n", "eZ80", "", {"E0058"}},
        // Long suffix spellings, in either case.
        {" LD.IS.L HL,5\n ld.S.iL hl,5\n LD.ILS HL,5\n", "eZ80", "49 21 05 00 52 21 05 00 00 52 21 05 00 00", {}},
        // In ADL mode the short suffixes choose by the mode.
        {" .ASSUME ADL=1\n LD.S HL,5\n LD.L HL,5\n LD.IS HL,5\n", "eZ80",
         "52 21 05 00 00 5B 21 05 00 00 49 21 05 00", {}},
        {" JR.S $\n", "eZ80", "", {"E0057"}},
        {" NOP.L\n", "eZ80", "", {"E0057"}},
        {" LD.XYZ A,B\n", "eZ80", "", {"E0057"}},
        {" LD.SIS HL,5\n", "Z180", "", {"E0057"}},
        {" .ASSUME ADL=1\n", "Z180", "", {"E0057"}},
        // The long form of JR follows the mode.
        {" .ASSUME ADL=1\n JR 123456h\n", "eZ80", "C3 56 34 12", {}, {"-J"}},
    });
}

TEST(Z180, RelocatableOperandsMakeRelocations) {
    AssemblyImage image = assemble_image(
        " NOP\nhere: LD HL,here\n LD A,HIGH here\n LD BC,(ext##)\n JP ext##+2\n LD (IX+LOW here),A\n",
        {"-pZ180", "-P"});
    ASSERT_EQ(image.run.exit, 0) << image.run.output;
    EXPECT_EQ(hex(image.text()), "00 21 01 00 3E 00 ED 4B 00 00 C3 02 00 DD 77 01");
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->relocations, (std::vector<RelocationImage>{
                                     {2, 2, 16, ".text", 0},
                                     {5, 5, 16, "", 1},
                                     {5, 6, 8, ".text", 0},
                                     {8, 2, 16, "ext", 0},
                                     {11, 2, 16, "ext", 0},
                                     {15, 7, 8, ".text", 0},
                                 }));
}

TEST(Z180, RelativeJumpsToOtherSectionsAndSymbols) {
    // Without -J: the short form with a relocated distance; with -J the
    // long form, chosen alike by the relaxation and by pass 2.
    AssemblyImage shortForm = assemble_image(" JR ext##\n JR NZ,ext##\n", {"-pZ180", "-P"});
    EXPECT_EQ(hex(shortForm.text()), "18 FE 20 FC");
    ASSERT_NE(shortForm.section(".text"), nullptr);
    EXPECT_EQ(shortForm.section(".text")->relocations,
              (std::vector<RelocationImage>{{1, 3, 8, "ext", 0}, {3, 3, 8, "ext", 0}}));
    AssemblyImage longForm = assemble_image(" JR ext##\n JR NZ,ext##\nafter:\n", {"-pZ180", "-P", "-J"});
    EXPECT_EQ(hex(longForm.text()), "C3 00 00 C2 00 00");
    EXPECT_EQ(codes(longForm.run.output), std::vector<std::string>{});
}

// Under -J only a JR of a relocatable section grows into JP: in an absolute
// section (also one that a later .org makes absolute) a JR keeps its short
// form, and one that does not reach is error 73, on every target of the
// back-end and in both eZ80 modes.
TEST(Z180, UnderJAJrInAnAbsoluteSectionKeepsItsShortForm) {
    struct Row {
        const char* source;
        const char* bytes;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {" .org 0\n JR far\n .blkb 200\nfar: NOP\n", "18 00 00", {"E0073"}},
        {" .org 0\n JR nz,far\n .blkb 200\nfar: NOP\n", "20 00 00", {"E0073"}},
        {" .org 0\nback: NOP\n .blkb 200\n JR back\n", "00 18 00", {"E0073"}},
        {" .org 0\n JR near\n NOP\nnear: NOP\n", "18 01 00 00", {}},
        {" .org 0\n JR 1234h\n", "18 00", {"E0073"}},
        {" JR 1234h\n .org 100h\n NOP\n", "18 00 00", {"E0073"}},
        // In a relocatable section it grows.
        {" JR far\n .blkb 200\nfar: NOP\n", "C3 CB 00 00", {}},
    };
    std::vector<Golden> cases;
    for (const char* processor : {"Z180", "Z188", "eZ80"}) {
        for (const Row& r : rows) cases.push_back({r.source, processor, r.bytes, r.messages, {"-J"}});
    }
    cases.push_back({" .assume adl=1\n .org 0\n JR far\n .blkb 200\nfar: NOP\n", "eZ80", "18 00 00", {"E0073"}, {"-J"}});
    cases.push_back({" .assume adl=1\n JR far\n .blkb 200\nfar: NOP\n", "eZ80", "C3 CC 00 00 00", {}, {"-J"}});
    check(cases);
}

TEST(Z180, TheStatisticsCountEveryOpcodeByPage) {
    uint32_t dd = 0, cbInDd = 0, op5e = 0, ed = 0, ed56 = 0, prefix49 = 0, ld80 = 0;
    // Kept for the listing's reference counts: -r with -l.
    assemble(" BIT 3,(IX+5)\n IM 1\n ADD.L A,B\n", {"-peZ80", "-r", "-l"}, [&](Assembler& a) {
        OpcodePage* pages = a.processor.opcode_pages;
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(a.processor.opcode_page_count, 7);
        dd = pages[0].counts[0xDD];
        cbInDd = pages[3].counts[0xCB];
        op5e = pages[5].counts[0x5E];
        ed = pages[0].counts[0xED];
        ed56 = pages[2].counts[0x56];
        prefix49 = pages[0].counts[0x49];
        ld80 = pages[0].counts[0x80];
        EXPECT_EQ(pages[5].prefix_count, 2);
        EXPECT_EQ(pages[5].prefix[0], 0xDD);
        EXPECT_EQ(pages[5].prefix[1], 0xCB);
    });
    EXPECT_EQ(dd, 1u);
    EXPECT_EQ(cbInDd, 1u);
    EXPECT_EQ(op5e, 1u);
    EXPECT_EQ(ed, 1u);
    EXPECT_EQ(ed56, 1u);
    EXPECT_EQ(prefix49, 1u);
    EXPECT_EQ(ld80, 1u);
}

}  // namespace
}  // namespace tarnasm::test

// The Z8 family back-end (Z8, Z8+) and its DSP extension: encoding
// examples, the tables each processor installs, the operand kinds and
// their errors, the IRET-after-LDX warnings, and JR with its growth into
// JP cc,DA under -J.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/backend.h"
#include "tarnasm/targets/z8.h"

namespace tarnasm::test {
namespace {

std::string nops(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += " NOP\n";
    return s;
}

// The Z8's code goes to "code", the section current at the start.
void check(const std::vector<EncodingCase>& cases) { check_encodings(cases, "code"); }

// An absolute section at 0 for the relative targets written as addresses.
const std::string kAbsolute = " .define abs,org=0\n .sect abs\n";

TEST(Z8, EncodingExamples) {
    check({
        {" ADD r1, r2\n ADD r1, 20h\n", "Z8", "02 12 04 20 E1", {}},
        {" LD r3, r4\n LD 20h, r4\n LD 20h, 30h\n", "Z8", "38 E4 49 20 E4 30 20", {}},
        {" INC r7\n INC 20h\n INC @r7\n", "Z8", "7E 20 20 21 E7", {}},
        {" SRP #.WRG(30h)\n SRP #30h\n", "Z8", "31 30 31 30", {}},
        {" JP @RR2\n CALL 1234h\n JP nz, 1234h\n JP 1234h\n", "Z8", "30 E2 D6 12 34 ED 12 34 8D 12 34", {}},
        {" JP @21h\n", "Z8", "30 21", {"E0075"}},
        {" BSET 3, 20h\n BCLR 3, 20h\n BCOM 0, @30h\n", "Z8", "46 20 08 56 20 F7 B7 30 01", {}},
        {" LDX r1, 123h\n", "Z8+", "84 11 23", {}},
        {" LDX r1, 123h\n", "Z8", "", {"E0007"}},
        {" WDH\n", "Z8+", "", {"E0007"}},
        {" WDH\n", "Z8", "4F", {}},
    });
    check_encodings({
        {(kAbsolute + " JR t, $\n BTJNZ 2, r5, $\n").c_str(), "Z8+", "8B FE F6 A5 FD", {}},
    }, "abs");
}

TEST(Z8, EveryForm) {
    check({
        {" CCF\n RET\n IRET\n", "Z8", "EF AF BF", {}},
        {" CALL @RR4\n CALL @30h\n", "Z8", "D4 E4 D4 30", {}},
        {" CLR 20h\n COM @r3\n PUSH FLAGS\n POP r1\n", "Z8", "B0 20 61 E3 70 FC 50 E1", {}},
        {" DECW RR4\n INCW @20h\n DECW 20h\n", "Z8", "80 E4 A1 20 80 20", {}},
        {" AND r1, @r2\n OR 20h, @30h\n CP 20h, #5\n TM @20h, #80h\n", "Z8", "53 12 45 30 20 A6 20 05 77 20 80", {}},
        {" LD r1, #5\n LD 20h, #5\n LD @r1, r2\n LD @20h, 30h\n LD @20h, #7\n", "Z8",
         "1C 05 E6 20 05 F3 12 F5 30 20 E7 20 07", {}},
        {" LD r1, @r2\n LD 20h, @30h\n LD r1, 10h(r2)\n LD 10h(r2), r1\n", "Z8", "E3 12 E5 30 20 C7 12 10 D7 12 10", {}},
        {" LDC r1, @rr2\n LDC @rr2, r1\n LDE r4, @rr6\n", "Z8", "C2 12 D2 12 82 46", {}},
        {" LDCI @r1, @rr2\n LDEI @rr2, @r1\n", "Z8", "C3 12 93 12", {}},
        {" LD .R 3, .R(5)\n INCW .RR 4\n", "Z8", "38 E5 A0 E4", {}},
        {" LDX @r1, 123h\n LDX 123h, r1\n LDX 123h, @r1\n", "Z8+", "85 11 23 94 11 23 95 11 23", {}},
        {" LDX r1, @rr2\n LDX @rr2, r1\n LDX @rr2, @r1\n", "Z8+", "86 E2 E1 96 E2 E1 97 E2 E1", {}},
        // A named register or an address as the first operand of LDX r,@rr
        // is the register it names.
        {" LDX 20h, @rr2\n LDX SP, @rr2\n", "Z8+", "86 E2 20 86 E2 FF", {}},
        {" LD r1, #.WRG(30h) 5\n", "Z8", "1C 35", {}},
    });
    check_encodings({
        {(kAbsolute + " DJNZ r3, $\n BTJ 1, 7, @r2, $\n BTJZ 0, r0, $+10\n").c_str(), "Z8+", "3A FE F7 F2 FD F6 00 07", {}},
    }, "abs");
}

TEST(Z8, BadOperandsAreReportedAndKeepTheirSize) {
    check({
        {" ADD r1, #256\n", "Z8", "06 E1 00", {"E0073"}},
        {" LD r1, RR2\n", "Z8", "18 00", {"E0092"}},
        {" DJNZ 20h, 0\n", "Z8", "0A 00", {"E0093"}},
        {" LDC r1, @r2\n", "Z8", "C2 10", {"E0090"}},
        {" LDC r1, rr2\n", "Z8", "C2 10", {"E0058"}},
        {" LDCI r1, @rr2\n", "Z8", "C3 00", {"E0058"}},
        {" LDCI @rr2, r1\n", "Z8", "D3 02", {"E0094"}},
        {" LDCI @r1, rr2\n", "Z8", "C3 10", {"E0091"}},
        {" LD 20h, 10h(r2)\n", "Z8", "C7 02 10", {"E0093"}},
        {" SRP 30h\n", "Z8", "31 30", {"E0067"}},
        {" INC #5\n", "Z8", "20 05", {"E0067"}},
        {" ADD 20h, 5\n", "Z8", "04 05 20", {}},  // 5 is a register address
        {" ADD 20h 5\n", "Z8", "04 05 20", {"E0099"}},
        {" BSET 8, 20h\n", "Z8", "46 20 01", {"E0073"}},
        {" LD r1, undefined\n", "Z8", "18 00", {"E0012"}},
        {" INCW 21h\n", "Z8", "A0 21", {"E0075"}},
        {" JR 1234h\n", "Z8", "8B 00", {"E0073"}},
        {" LDX r1, r2\n", "Z8+", "94 00 00", {"E0092"}},
        {" LDX r1, 1000h\n", "Z8+", "84 10 00", {"E0073"}},
        {" NOP 5\n", "Z8", "FF", {"W0004"}},
    });
}

// An operand missing at the end of the statement draws one error: the
// missing comma before it, or the syntax error where the statement ends.
TEST(Z8, AStatementThatEndsTooSoonHasOneError) {
    check({
        {" LD r1\n", "Z8", "18 00", {"E0099"}},
        {" LD @r1\n", "Z8", "F5 00 E1", {"E0099"}},
        {" LD r1,\n", "Z8", "18 00", {"E0005"}},
        {" ADD\n", "Z8", "04 00 00", {"E0005"}},
        {" ADD 20h\n", "Z8", "04 00 20", {"E0099"}},
        {" DJNZ r1\n", "Z8", "1A 00", {"E0099"}},
        {" LDC r1\n", "Z8", "C2 10", {"E0099"}},
        {" BSET 3\n", "Z8", "46 00 08", {"E0099"}},
        {" LDX r1\n", "Z8+", "84 10 00", {"E0099"}},
        {" BTJNZ 2, r5\n", "Z8+", "F6 A5 00", {"E0099"}},
    });
}

// IRET right after LDX @R,@rr or LDX @rr,@R draws its warning, in pass 2,
// at the IRET's line; anything between them ends the danger.
TEST(Z8, IretRightAfterAnIndirectLdxIsWarned) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"after LDX @R,@rr", " LDX @r1, @rr2\n IRET\n", {at(2, "TARNASM-W0017 Warning: iret can not follow ldx IR,IRR immediately")}},
        {"after LDX @rr,@R", " LDX @rr2, @r1\n IRET\n", {at(2, "TARNASM-W0018 Warning: iret can not follow ldx IRR,IR immediately")}},
        {"another instruction between", " LDX @r1, @rr2\n NOP\n IRET\n", {}},
        {"another LDX", " LDX r1, @rr2\n IRET\n", {}},
        {"a label and data between do not count", " LDX @rr2, @r1\nx: .byte 1\n IRET\n",
         {at(3, "TARNASM-W0018 Warning: iret can not follow ldx IRR,IR immediately")}},
    };
    for (const Case& c : cases) {
        RunResult r = assemble(c.source, {"-pZ8+"});
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name;
    }
}

// Each processor's tables as the select routine installs them.
TEST(Z8, TheInstalledTables) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string source;
        int mnemonics, registers, conditions, keywords, vectors, forms;
        std::vector<std::string> branch;
    };
    const std::vector<std::string> z8Branch = {"jr", "eq", "ne", "ult", "ugt", "ule", "uge"};
    const Case cases[] = {
        {"Z8", {"-pZ8"}, "", 54, 44, 20, 4, 7, z8::FORM_COUNT, z8Branch},
        {"Z8+", {"-pZ8+"}, "", 54, 27, 20, 4, 14, z8::FORM_COUNT, z8Branch},
        {"Z8+ after .mmregs", {"-pZ8E001"}, " .mmregs\n", 54, 56, 20, 4, 14, z8::FORM_COUNT, z8Branch},
        {"the DSP", {"-pZ86C95"}, " .target DSP\n", 11, 7, 5, 0, 7, z8::DSP_FORM_COUNT, {"bra", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The tables live in the run's memory: they are looked at while it lives.
        RunResult r = assemble(c.source, c.options, [&](Assembler& a) {
            const ProcessorDesc& p = a.processor;
            EXPECT_EQ(p.mnemonic_count, c.mnemonics) << c.name;
            EXPECT_EQ(p.register_count, c.registers) << c.name;
            EXPECT_EQ(p.condition_count, c.conditions) << c.name;
            EXPECT_EQ(p.keyword_count, c.keywords) << c.name;
            EXPECT_EQ(p.vector_count, c.vectors) << c.name;
            EXPECT_STREQ(p.vector_section, "$Vector8") << c.name;
            EXPECT_EQ(p.fill_unit, 0xFFu) << c.name;
            EXPECT_NE(p.relax_fn, nullptr) << c.name;
            EXPECT_EQ(std::vector<std::string>(p.branch_table, p.branch_table + 7), c.branch) << c.name;
            std::set<int> forms;
            for (int i = 0; i < p.mnemonic_count; ++i) forms.insert(p.mnemonics[i].form);
            EXPECT_EQ(int(forms.size()), c.forms) << c.name;
            EXPECT_TRUE(names_ascending(p.mnemonics, p.mnemonic_count)) << c.name;
            EXPECT_TRUE(names_ascending(p.registers, p.register_count)) << c.name;
            EXPECT_TRUE(names_ascending(p.vectors, p.vector_count)) << c.name;
        });
        EXPECT_EQ(r.exit, 0) << c.name << "\n" << r.output;
    }
}

TEST(Z8, RegisterNamesOfEachTable) {
    check({
        // SP is FF on both Z8+ tables; the Z8 has SPL and SPH but no SP.
        {" LD SP, #5\n", "Z8+", "E6 FF 05", {}},
        {" .mmregs\n LD SP, #5\n LD FLAG, #1\n", "Z8+", "E6 FF 05 E6 FC 01", {}},
        {" LD FLAG, #1\n", "Z8+", "E6 00 01", {"E0012"}},
        {" LD SPH, #5\n LD SPL, #5\n", "Z8", "E6 FE 05 E6 FF 05", {}},
        {" LD SP, #5\n", "Z8", "E6 00 05", {"E0012"}},
    });
}

TEST(Z8Dsp, EncodingExamplesAndErrors) {
    const std::string dsp = " .target DSP\n";
    const std::string cases[][3] = {
        {" MLD (R0+), (R2)\n", "C2", ""},
        {" MLD (R0), (R2)\n", "C0", "E0067"},
        {" MLD (R2), (R0)\n", "C0", "E0066"},
        {" MPYA (R3+!), (R1-!)\n", "3E", ""},
        {" DSP STOP\n DSP\n", "87 87", "E0058"},
        {" BRA n, 1234h\n", "E6 00 00", "E0058"},
        {" BRA 1234h\n BRA nz, 1234h\n BRA l, 1234h\n", "E6 12 34 E4 12 34 E7 12 34", ""},
        {" MOD <<\n MOD n, >>\n MOD nz, inc\n MOD ov, neg\n", "EB FA E4 F6", ""},
        {" ADD (R1+)\n SUB (R2-!)\n", "A5 BA", ""},
        {" LDI R2, 7Fh\n", "E2 7F", ""},
        {" LD (R1+)\n LD (R2), ADC\n LD ADCC0\n ST (R3)\n ST DAC\n", "85 9B 8B 9C 83", ""},
        {" LD (R1+!)\n", "87", "E0067"},
        {" ADD R1\n", "A0", "E0103"},
        {" ADD (ADC)\n", "A0", "E0096"},
        {" ADD (R1-)\n", "A4", "E0067"},
        {" LDI (R1), 5\n", "E0 00", "E0087"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> messages;
        if (!c[2].empty()) messages.push_back(c[2]);
        check({{(dsp + c[0]).c_str(), "Z86C95", c[1].c_str(), messages}});
    }
}

// JR under -J in a relocatable section: it stays short while its target
// reaches, grows into JP cc,DA otherwise; pass 2 agrees with the layout.
TEST(Z8, JrGrowsIntoAJumpUnderRelaxation) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> options;
        size_t at;           // where the jump stands
        const char* branch;  // its bytes
        size_t size;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"127 ahead", " JR far\n" + nops(127) + "far: NOP\n", {"-J"}, 0, "8B 7F", 130, {}},
        {"128 ahead", " JR nz, far\n" + nops(128) + "far: NOP\n", {"-J"}, 0, "ED 00 83", 132, {}},
        {"128 behind", "back:\n" + nops(126) + " JR c, back\n", {"-J"}, 126, "7B 80", 128, {}},
        {"129 behind", "back:\n" + nops(127) + " JR back\n", {"-J"}, 127, "8D 00 00", 130, {}},
        {"an external", " .extern ext\n JR ext\n", {"-J"}, 0, "8D 00 00", 3, {}},
        {"an absolute address", " JR 1234h\n", {"-J"}, 0, "8D 12 34", 3, {}},
        // .org makes the whole section absolute: there a JR keeps its short form.
        {"an absolute address, in a section that .org makes absolute", " JR 1234h\n .org 100h\n NOP\n", {"-J"}, 0,
         "8B 00", 3, {"E0073"}},
        {"a far label in an absolute section", " .org 0\n JR far\n .blkb 200\nfar: NOP\n", {"-J"}, 0, "8B 00", 3,
         {"E0073"}},
        {"128 ahead without -J", " JR far\n" + nops(128) + "far: NOP\n", {}, 0, "8B 00", 131, {"E0073"}},
        {"an external without -J", " .extern ext\n JR ext\n", {}, 0, "8B FE", 2, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = {"-pZ8"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        AssemblyImage image = assemble_image(c.source, options);
        EXPECT_EQ(message_codes(image.run.output), c.messages) << c.name << "\n" << image.run.output;
        const SectionImage* code = image.section("code");
        ASSERT_NE(code, nullptr) << c.name;
        EXPECT_EQ(code->bytes.size(), c.size) << c.name;
        ASSERT_LE(c.at, code->bytes.size()) << c.name;
        std::string bytes = hex({code->bytes.begin() + long(c.at), code->bytes.end()});
        EXPECT_EQ(bytes.substr(0, std::string(c.branch).size()), c.branch) << c.name;
    }
    // A grown jump's address and a short one's distance to an external are
    // filled by the linker: big-endian 16 bits, and a PC-relative byte.
    AssemblyImage grown = assemble_image(" .extern ext\n JR ext\n", {"-pZ8", "-J"});
    ASSERT_NE(grown.section("code"), nullptr);
    ASSERT_EQ(grown.section("code")->relocations.size(), 1u);
    EXPECT_EQ(grown.section("code")->relocations[0].width, 16);
    EXPECT_EQ(grown.section("code")->relocations[0].symbol, "ext");
    AssemblyImage near = assemble_image(" .extern ext\n JR ext\n", {"-pZ8"});
    ASSERT_NE(near.section("code"), nullptr);
    ASSERT_EQ(near.section("code")->relocations.size(), 1u);
    EXPECT_EQ(near.section("code")->relocations[0].width, 8);
}

}  // namespace
}  // namespace tarnasm::test

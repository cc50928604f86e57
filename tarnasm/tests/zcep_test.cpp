// The ZCEP back-end: encoding examples, every form, the tables, the
// alignment fill, relocations of the address fields and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "wordcheck.h"
#include "tarnasm/backend.h"
#include "tarnasm/targets/zcep.h"

namespace tarnasm::test {
namespace {

// The 32-bit units of a section's bytes (stored low byte first).
std::string longs(const std::vector<uint8_t>& bytes) {
    // Bytes 01 02 03 04 become "04030201". The bound is i + 3 < size and not i < size - 3, since
    // the unsigned subtraction would wrap for a section of fewer than three bytes. One to three
    // bytes left over at the end are not shown.
    std::string out;
    char buf[12];
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        // Only the top byte is cast: shifted by 24 as an int, a byte from 80h on would reach the
        // sign bit.
        std::snprintf(buf, sizeof buf, "%08X",
                      unsigned(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24));
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// One source assembled by itself, so its addresses start at 0. The words are compared as text:
// eight upper-case digits each, one space between them.
struct Golden {
    const char* source;
    const char* words;  // of .text
    // Codes in the order they are expected, errors (E) and warnings (W) alike; an empty list
    // demands a run without messages.
    std::vector<std::string> messages;
};

// EXPECT and not ASSERT: a wrong case prints its source and the cases after it still run. Words
// are compared even where messages are expected.
void check(const std::vector<Golden>& cases) {
    for (const Golden& c : cases) {
        AssemblyImage image = assemble_image(c.source, {"-pZCEP"});
        EXPECT_EQ(longs(image.text()), c.words) << c.source;
        EXPECT_EQ(message_codes(image.run.output), c.messages) << c.source << "\n" << image.run.output;
    }
}

// ADD R1,R2 shows the layout: the first register in bits 20 to 23, the second in bits 16 to 19. A
// constant puts F in the second field and its value in the low bits, so ADD R1,5 ends in 1F0005.
// ADD R1H,R2H differs from the word form only in the top two bits, 10 for 11.
TEST(Zcep, EncodingExamples) {
    check({
        {" PUSH R3\n NOP\n ENREQ\n", "1C300000 30000000 34000040", {}},
        {" ADD R1,R2\n ADD R1,5\n ADD R1H,R2H\n", "E0120000 E41F0005 A0120000", {}},
        {" AND R1,5\n", "13000000", {"E0067"}},
        {" AND R1H,5\n", "931F0005", {}},
        {" LDB (R8),R1\n", "00000000", {"E0058"}},
        {" LDB (R7+1023),R1\n", "011703FF", {}},
        {" LDB (R7+1024),R1\n", "00000000", {"E0073"}},
        // nz is 38: (0x800 + 38) << 13; bit 36 of R2 set.
        {"label: JP nz,label\n JP R2,SET,36,label\n", "3D04C000 3D2C8000", {}},
        {"label: JP R2,SET,37,label\n", "3C000000", {"E0073"}},
    });
}

// Loads and stores both keep the data register in bits 20 to 23 and the base register in bits 16
// to 19, whichever is written first. A bit test puts the bit number from bit 13 up, plus 64 for
// SET: CALL R15 SET,1 holds 65, and 65 << 13 is 82000h.
TEST(Zcep, EveryForm) {
    check({
        // 1 and 2.
        {" DISREQ\n SAMPREQ\n TID\n TIE\n CLR R4\n POP R15\n", "35000040 36000000 32000000 33000000 D44F0000 CEF00000", {}},
        // 3: the low bytes and the immediates of each class.
        {" SUB R1L,R2L\n XOR R3L,7\n OR R2H,1\n SBC R0,0FFFFh\n", "61120000 513F0007 922F0001 E70FFFFF", {}},
        // 4: compare and tag.
        {" MSB R1,R2\n STAG R1,3\n CP R1H,R2H\n CP R1L,5\n", "F6120000 F41F0003 23120000 251F0005", {}},
        // 5.
        {" BITRH R1,R2,7\n BITRL R15,R0,0FFFFh\n", "B7120007 77F0FFFF", {}},
        // 6: stores, loads from memory, register and constant loads.
        {" LDH (R2),R3\n LDB (-1),R1\n LDHT (1234h),R0\n", "05320000 001FFFFF 06001234", {}},
        {" LD R1L,(R3+4)\n LD R1,(1234h)\n LDT R2H,(R0)\n", "41130004 C0101234 83200000", {}},
        {" LD R1,R2\n LD R1,-1\n LD R1H,R2H\n LD R1L,5\n", "D0120000 D41FFFFF 90120000 501F0005", {}},
        // 7.
        {" DMA (R2+5),R3\n DMA R3,(R2+5)\n DMA R1,(100h)\n", "15320005 C5320005 C4100100", {}},
        // 8: conditions (decimal codes), bit tests, plain targets.
        {"t: JP c,t\n CALL t\n RET\n RET z\n TEND\n TENDE nz\n", "3D0CA000 0C000000 0E000000 0F0CC000 3A000000 3904C000",
         {}},
        {"t: JP R0,RST,0,t\n CALL R15 SET,1,t\n", "3D000000 0DF82000", {}},
        // 9.
        {" SHL R1,3\n SHR R1,R2\n ROTL R0,31\n BREAK ALL\n BREAK\n EN 5\n DIS 63\n REENABLE\n",
         "F11F0003 F2120000 F00F001F 2F000001 2F000000 34000005 3500003F 37000000", {}},
    });
}

// A refused instruction still yields one word, so the labels after it keep their addresses. What
// was accepted before the fault may stay in the word: LD R1,R2H keeps R1 (D0100000), and BITRH
// keeps both registers but drops 70000h.
TEST(Zcep, RefusedOperandsKeepTheirWord) {
    check({
        {" PUSH R3H\n PUSH 5\n ADD R1,R2H\n CP R1H,R2\n", "1C000000 1C000000 20000000 21000000",
         {"E0087", "E0087", "E0087", "E0087"}},
        {" GTAG R1H,R2H\n GTAG R1,5\n LD R1,R2H\n", "F5000000 F5000000 D0100000", {"E0087", "E0067", "E0087"}},
        {" RET there\n JP R2,FOO,3,there\n JP R2,SET\nthere: EN 64\n", "0E000000 3C000000 3C000000 34000000",
         {"E0067", "E0058", "E0099", "E0073"}},
        {" LDB R1,(R2)\n LDT R1,R2\n LDB 5\n NOP 5\n", "00000000 0A000000 00000000 30000000",
         {"W0004", "E0103", "E0103", "W0004"}},
        {" BITRH R1,R2,70000h\n SHR R1,32\n BREAK FOO\n LD R1,(R1\n", "B7120000 F21F0000 2F000000 C1110000",
         {"E0073", "E0073", "E0058", "E0104"}},
        {" JP nowhere\n", "3C000000", {"E0012"}},
    });
}

// Structured assembly compares with CP and branches with JP on z and nz;
// CP takes no constant with a word register, so such a test is refused.
TEST(Zcep, StructuredAssemblyComparesAndBranches) {
    // The branch takes the opposite condition to skip the body. In the first case CP is word 0, JP
    // nz at word 1 goes to the .$else part at 4, and the plain JP at word 3 goes past it to 5.
    // Targets count words, not bytes. A refused CP is still followed by its branch.
    check({
        {" .$if R1 == R2\n NOP\n .$else\n TIE\n .$endif\n .$if z\n NOP\n .$endif\n",
         "21120000 3D04C004 30000000 3C000005 33000000 3D04C007 30000000", {}},
        {" .$if R1 == 5\n NOP\n .$endif\n", "21000000 3D04C003 30000000", {"E0067"}},
    });
}

TEST(Zcep, MessagesNameTheirLines) {
    AssemblyImage image = assemble_image(" NOP\n AND R1,5\n\n PUSH 5\n", {"-pZCEP"});
    EXPECT_EQ(image.run.exit, 1);
    EXPECT_EQ(diagnostics(image.run.output),
              (std::vector<std::string>{at(2, "TARNASM-E0067 Error: Invalid addressing mode"),
                                        at(4, "TARNASM-E0087 Error: Expected a hardware register operand")}));
}

TEST(Zcep, TheInstalledTables) {
    // Starting at -1, vectors can only compare equal to 0 below if the callback has set it.
    int mnemonics = 0, registers = 0, conditions = 0, vectors = -1;
    uint32_t fill = 0;
    std::vector<std::string> names;
    assemble("", {"-pZCEP"}, [&](Assembler& a) {
        const ProcessorDesc& p = a.processor;
        mnemonics = p.mnemonic_count;
        registers = p.register_count;
        conditions = p.condition_count;
        vectors = p.vector_count;
        fill = p.fill_unit;
        // Mnemonics go first and registers after them; the sorting below relies on this split at
        // the mnemonic count.
        for (int i = 0; i < p.mnemonic_count; ++i) names.push_back(p.mnemonics[i].name);
        for (int i = 0; i < p.register_count; ++i) names.push_back(p.registers[i].name);
        // Each pair of opposite conditions differs by exactly 64.
        for (int i = 0; i < p.condition_count; ++i) {
            const ConditionEntry& c = p.conditions[i];
            const ConditionEntry* inverse = condition_find(a, c.inverse);
            // A failed ASSERT leaves only the lambda, before the null pointer is used; the checks
            // below it still run.
            ASSERT_NE(inverse, nullptr) << c.name;
            // The smaller code is taken from the larger, so the check works from either side of a
            // pair: nz is 38 and z is 102.
            EXPECT_EQ(c.code > inverse->code ? c.code - inverse->code : inverse->code - c.code, 64) << c.name;
        }
    });
    EXPECT_EQ(mnemonics, 44);
    EXPECT_EQ(registers, 48);
    EXPECT_EQ(conditions, 14);
    EXPECT_EQ(vectors, 0);
    EXPECT_EQ(fill, 0x30000000u) << "alignment fills with the NOP word";
    // The two tables are sorted apart, since each has its own order. Equal names within one table
    // then stand side by side for adjacent_find; a name that both tables hold would generally go
    // unnoticed.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.begin() + mnemonics);
    std::sort(sorted.begin() + mnemonics, sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "one row per name";
}

TEST(Zcep, AlignmentFillsWithTheNopWord) {
    AssemblyImage image = assemble_image(" TIE\n .align\n", {"-pZCEP"});
    std::vector<uint8_t> text = image.text();
    // One TIE and 127 words of fill, four bytes each. The size must hold before the iterators
    // below reach eight bytes in and four bytes back.
    ASSERT_EQ(text.size(), 128u * 4);
    EXPECT_EQ(longs({text.begin(), text.begin() + 8}), "33000000 30000000");
    EXPECT_EQ(longs({text.end() - 4, text.end()}), "30000000");
}

TEST(Zcep, AddressFieldsOfLabelsAreLeftToTheLinker) {
    // The label w is word 1 of .data, so its three uses hold 1 in their address fields and their
    // relocations name the section, not the label. The external ext leaves 0 in the field and is
    // named itself.
    AssemblyImage image = assemble_image(
        " .extern ext\n .data\nv: .long 1\nw: .long 2\n .text\n CALL ext\n LD R1,(w)\n LDB (R2+w),R3\n ADD R1,w\n",
        {"-pZCEP"});
    const SectionImage* text = image.section(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(longs(text->bytes), "0C000000 C0100001 01320001 E41F0001");
    // The first number of each relocation is the position of its word in .text, counted in words:
    // 0 to 3 for the four instructions.
    EXPECT_EQ(text->relocations, (std::vector<RelocationImage>{{0, 2, 13, "ext", 0},
                                                              {1, 2, 20, ".data", 0},
                                                              {2, 2, 10, ".data", 0},
                                                              {3, 2, 16, ".data", 0}}));
}

}  // namespace
}  // namespace tarnasm::test

// The pure pieces of the second pass: the page layout, the bank values, the
// link command file, the symbol file read back, the merged HEX image and the
// binary image.
#include <gtest/gtest.h>

#include "qvladder/programimage.h"

namespace {

using namespace qvladder;

// Only the size is given; offset, gap and page start at zero and are for LayOutPages to fill in.
std::vector<ModuleSlot> Sizes(std::initializer_list<int32_t> sizes) {
    std::vector<ModuleSlot> v;
    for (int32_t s : sizes) v.push_back(ModuleSlot{s, 0, 0, 0});
    return v;
}

// The layout fields of one slot in a form EXPECT_EQ can compare as a whole, so one mismatch shows
// the entire layout.
struct Placed {
    int32_t size, offset, gap, page;
    bool operator==(const Placed&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Placed;
// without it a failure would show raw bytes.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << std::hex << "{size " << p.size << ", offset " << p.offset << ", gap " << p.gap << ", page " << p.page
        << "}";
}

std::vector<Placed> Of(const std::vector<ModuleSlot>& v) {
    std::vector<Placed> out;
    for (const ModuleSlot& m : v) out.push_back(Placed{m.size, m.offset, m.gap, m.page});
    return out;
}

TEST(PageLayout, ModulesFollowEachOtherWithinTheirCodeWindow) {
    struct Case {
        const char* name;
        std::vector<ModuleSlot> modules;
        std::vector<Placed> placed;
        int64_t flash;
    };
    // The flash total is the last module's page * 0x1000 + offset + size. First case: 0x1000 bytes
    // from offset 0 would end on the boundary, so the size becomes 0x1001 and the next module
    // starts at page 1, offset 1; the end is 0x1000 + 0xFF1 + 0x20 = 0x2011. Second: the gap 0xFF0
    // fills page 0 after the first 0x10 bytes. Third: the ninth module ends at 0x38000 + 1 +
    // 0x7000 = 0x3F001, and the gap 0xFFF reaches 0x40000. The last module ends on a boundary
    // there and does not grow.
    const Case cases[] = {
        {"a module may not start on a page boundary: the one before grows by a byte",
         Sizes({0x1000, 0xFF0, 0x20}),
         {{0x1001, 0, 0, 0}, {0xFF0, 1, 0, 1}, {0x20, 0xFF1, 0, 1}},
         0x2011},
        {"a module that would leave its 32 KB window starts on the next page, after a gap",
         Sizes({0x10, 0x7FF0, 0x100}),
         {{0x10, 0, 0xFF0, 0}, {0x7FF0, 0, 0, 1}, {0x100, 0xFF0, 0, 8}},
         0x90F0},
        {"a module that would cross 256 KB starts exactly there",
         Sizes({0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x7000, 0x1000}),
         {{0x7001, 0, 0, 0},
          {0x7000, 1, 0, 0x07},
          {0x7000, 1, 0, 0x0E},
          {0x7000, 1, 0, 0x15},
          {0x7000, 1, 0, 0x1C},
          {0x7000, 1, 0, 0x23},
          {0x7000, 1, 0, 0x2A},
          {0x7000, 1, 0, 0x31},
          {0x7000, 1, 0xFFF, 0x38},
          {0x1000, 0, 0, 0x40}},
         0x41000},
    };
    for (const Case& k : cases) {
        // LayOutPages changes the slots in place, sizes included, so it works on a copy of the
        // constant case.
        std::vector<ModuleSlot> m = k.modules;
        EXPECT_EQ(LayOutPages(m), k.flash) << k.name;
        EXPECT_EQ(Of(m), k.placed) << k.name;
    }
}

TEST(PageLayout, OneMegabyteIsBeyondThePages) {
    // 40 modules of 28 KB make 1120 KB, past 1 MB even before gaps are counted.
    std::vector<ModuleSlot> m(40, ModuleSlot{0x7000, 0, 0, 0});
    EXPECT_GE(LayOutPages(m), kFlashLimit);
}

TEST(PageLayout, BankValuesOfTheTwoMapsAndTheHexFile) {
    // The flash value is B8H + page up to page 63; from page 64 on it is C0H lower, so 64 gives
    // F8H - C0H = 38H, which is 56. The HEX bank byte starts from B1H and makes the same drop: F1H
    // - C0H = 31H.
    EXPECT_EQ(FlashBankEquate(0), 0xB8);
    EXPECT_EQ(FlashBankEquate(63), 0xF7);
    EXPECT_EQ(FlashBankEquate(64), 56);
    EXPECT_EQ(EpromBankEquate(5), 13);
    EXPECT_EQ(HexBankByte(1), 0xB2);
    EXPECT_EQ(HexBankByte(64), 0x31);
}

TEST(LinkCommands, RangesAndQuotedObjectsWithCrLf) {
    // Both start addresses are written in hex after a percent sign, and the objects keep the order
    // they are passed in.
    EXPECT_EQ(LinkCommandText(0x8FF1, 0x4800, {"/kit/QvCompV.O", "/work/DEMO.O", "/kit/QvCompJp.o"}),
              "Range EXTIO %0,%10000\r\n"
              "Range INTIO %0,%100\r\n"
              "Range ROM %0,%10000\r\n"
              "RANGE cseg %8FF1 : %ffff\r\n"
              "RANGE dseg %4800 : %7fff\r\n"
              "\"/kit/QvCompV.O\"\r\n"
              "\"/work/DEMO.O\"\r\n"
              "\"/kit/QvCompJp.o\"\r\n");
}

TEST(SymbolFile, SizesRamAndTheOtherSymbols) {
    // The end marker stands before its start marker, one name is in lower case and one line uses
    // tabs: the reader has to cope with each of these.
    LinkSymbols s = ParseSymbolFile(
        "_s0001   X 00008012\r\n"
        "_BANKEND X 00008345\r\n"
        "_ramend\tX\t00004830\r\n"
        "_BANKINI X 00008010\r\n"
        "_RAMINI  X 00004800\r\n"
        "F_BEEP   X 00000123\r\n");
    EXPECT_TRUE(s.marked);
    EXPECT_FALSE(s.cutShort);
    // 0x8345 - 0x8010 for the code and, below, 0x4830 - 0x4800 for the RAM. The four marker
    // symbols stay out of the others, which keep their file order.
    EXPECT_EQ(s.size, 0x335);
    EXPECT_EQ(s.ramUse, 0x30);
    EXPECT_EQ(s.others, (std::vector<std::pair<std::string, uint32_t>>{{"_s0001", 0x8012}, {"F_BEEP", 0x123}}));

    LinkSymbols cut = ParseSymbolFile("_BANKINI X 00008000\r\ngarbage\r\n_BANKEND X 00008100\r\n");
    EXPECT_TRUE(cut.cutShort);
    // The end marker after the bad line is not read and counts as 0, so the size is 0 - 0x8000. A
    // caller has to look at cutShort before using the size.
    EXPECT_EQ(cut.size, -0x8000) << "reading stops at the short line";
    EXPECT_FALSE(ParseSymbolFile("X1 X 00000001\r\n").marked);
}

// Module HEX texts as tarnlink writes them.
const std::string kModule0 = ":02800000AABB19\r\n:018FF000116F\r\n:00000003FD\r\n:00000001FF\r\n";
const std::string kModule1 =
    ":02800100CCDDD4\r\n"  // page 1, offset 1: the address falls back, a bank record first
    ":00000003FD\r\n:00000001FF\r\n";
const std::string kModule2 = ":018FF100EE91\r\n:00000003FD\r\n:00000001FF\r\n";  // same page, after module 1

TEST(HexImage, BankRecordsWhereTheAddressFallsBackOneStartAndOneEnd) {
    // The same layout that the first PageLayout case expects.
    std::vector<ModuleSlot> layout = {{0x1001, 0, 0, 0}, {0xFF0, 1, 0, 1}, {0x20, 0xFF1, 0, 1}};
    // The address falls from 8FF0H to 8001H between modules 0 and 1, so a bank record with B2H in
    // its address field comes between them. Module 2 goes up to 8FF1H on the same page and needs
    // none. The start and end records of the single modules are dropped for one pair at the end,
    // whose start record has address 0080H.
    EXPECT_EQ(MergeHexFiles({kModule0, kModule1, kModule2}, layout),
              ":02800000AABB19\r\n"
              ":018FF000116F\r\n"
              ":0000B2024C\r\n"
              ":02800100CCDDD4\r\n"
              ":018FF100EE91\r\n"
              ":008000037D\r\n"
              ":00000001FF\r\n");
    // Pages from 64 on take their bank byte from below.
    layout[1].page = 64;
    std::string merged = MergeHexFiles({kModule0, kModule1}, layout);
    EXPECT_NE(merged.find("\r\n:00003102CD\r\n"), std::string::npos) << merged;
}

TEST(BinaryImage, KernelFillAndModulesAtTheirFlashPositions) {
    // Module 0: 3 bytes of code in a module of 5 (two bytes FFH fill); a
    // gap of 2 bytes; module 1 at offset 5 with a hole between its records.
    std::vector<ModuleSlot> layout = {{5, 0, 2, 0}, {6, 7, 0, 0}};
    // Record addresses count from 8000H, the start of the code window, so this one fills the first
    // three bytes of the module.
    const std::string m0 = ":0380000001020377\r\n:00000001FF\r\n";
    // 8007H is offset 7, the 5 bytes of module 0 plus the gap of 2. The second record at 800BH
    // leaves 8009H and 800AH unwritten.
    const std::string m1 = ":02800700A1A234\r\n:01800B00B3C1\r\n:00000001FF\r\n";
    std::string image, error;
    ASSERT_TRUE(AssembleBinary(std::string("KERNEL"), {m0, m1}, layout, image, error)) << error;
    ASSERT_EQ(image.size(), 0x10000u + 5 + 2 + 6);
    EXPECT_EQ(image.substr(0, 6), "KERNEL");
    EXPECT_EQ(image.substr(6, 0x10000 - 6), std::string(0x10000 - 6, '\xFF'));
    EXPECT_EQ(image.substr(0x10000), std::string("\x01\x02\x03\xFF\xFF"  // module 0 and its fill
                                                 "\xFF\xFF"              // the gap
                                                 "\xA1\xA2\xFF\xFF\xB3\xFF",  // module 1: hole, fill
                                                 13));
}

TEST(BinaryImage, AKernelOfExactly64KbAndAModuleThatRunsPastItsSize) {
    std::string kernel(0x10000, '\x11');
    // The slot claims one byte while the record carries two, so the image ends at 0x10000 + 2
    // rather than + 1. The full-size kernel leaves no room for FFH fill.
    std::vector<ModuleSlot> layout = {{1, 0, 0, 0}};
    std::string image, error;
    ASSERT_TRUE(AssembleBinary(kernel, {":02800000ABCD06\r\n"}, layout, image, error));
    EXPECT_EQ(image.size(), 0x10002u) << "what was written stays";
    EXPECT_EQ(image.substr(0x10000), "\xAB\xCD");
}

TEST(BinaryImage, ARecordThatIsNoRecordIsRefused) {
    std::vector<ModuleSlot> layout = {{4, 0, 0, 0}};
    std::string image, error;
    // In turn: a length byte of 4 with too few bytes behind it, a length that is not hex, and data
    // that is not hex.
    for (const char* bad : {":04800000AABB\r\n", ":0G800000AA00\r\n", ":02800000AAZZ00\r\n"}) {
        EXPECT_FALSE(AssembleBinary("", {bad}, layout, image, error)) << bad;
        // The error is the refused record itself without its line end.
        EXPECT_EQ(error + "\r\n", bad);
    }
}

}  // namespace

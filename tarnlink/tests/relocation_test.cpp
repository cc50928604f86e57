// Relocation by unit width, field width, operation, magic and byte order;
// the range and even-address checks, the carried addend and -r; bank-call
// patching; relocations outside their fragment; the entry point.
#include <gtest/gtest.h>

#include <random>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/link.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"

namespace tarnlink::test {
namespace {

// Formats n bytes as two-digit upper-case hex joined by single spaces, so the bytes 0x35 and 0x12
// become "35 12"; n of 0 gives an empty string.
std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        // Four chars hold the longest piece exactly: a space, two digits and the terminating zero.
        std::snprintf(b, sizeof b, "%s%02X", i ? " " : "", p[i]);
        s += b;
    }
    return s;
}

// The data of the first fragment of a section after the link.
std::string sectionData(Linker& lk, const char* name) {
    // A section that is missing, has no fragment or has no data yields "(none)", which no expected
    // byte string equals, so the test fails with a readable difference and not on a null pointer.
    LnkSection* s = lnk_section_find(lk, name);
    if (!s || !s->fragments || !s->fragments->data) return "(none)";
    return hex(s->fragments->data, s->fragments->dataSize);
}

// One relocation record to write into r.o, with the width in bits. Order within a case matters for
// operation 5: its addend goes to the record that follows it at the same place.
struct Field {
    uint32_t offset;  // units from the section's start
    uint8_t op;
    uint8_t width;
    uint32_t addend = 0;  // operation 5: the addend in place of a symbol
};

// One link and its expected outcome. The tables fill it by position, so a new member belongs at
// the end with a default, as options and targetInSpace4 have; elsewhere it would shift the
// existing rows.
struct RelocCase {
    const char* name;
    uint16_t magic;
    uint16_t flags;   // file header flags (0x80: low byte first)
    uint8_t code;     // space of the patched section
    std::string data;
    std::vector<Field> fields;
    uint32_t value;   // of the symbol "target"
    std::string expected;
    std::vector<std::string> diagnostics;
    std::vector<std::string> options = {};
    bool targetInSpace4 = false;  // "target" lies in a section of space 4
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of a raw byte dump of the struct.
void PrintTo(const RelocCase& c, std::ostream* os) { *os << c.name; }

// The patched section "sec" is absolute at unit address 0x100, so that the
// fragment address of relative fields is known.
constexpr uint32_t kAt = 0x100;

class LinkRelocation : public testing::TestWithParam<RelocCase> {};

// Links two modules: r.o refers to "target" and v.o defines it, so the value reaches the field
// through symbol resolution between files. Bytes, messages and exit code are all compared, because
// a field that fails its check may still be stored: Relative8At128 expects both 80 and an error.
TEST_P(LinkRelocation, StoresTheFieldAndChecksItsRange) {
    const RelocCase& c = GetParam();
    TempDir dir;
    ObjectWriter r(c.magic, c.flags);
    int sec = r.section("sec", c.code, c.data, 0x10000, kAt);
    uint32_t target = r.external("target");
    for (const Field& f : c.fields) {
        // The second member is a symbol number except for operation 5, where the slot carries a
        // plain number. With addend 0x1234 and target 0x0100, the operation 6 record after it
        // works on 0x1334 and stores the high byte 13.
        r.reloc(sec, {kAt + f.offset, f.op == 5 ? f.addend : target, f.op, f.width});
    }
    dir.write("r.o", r.bytes());
    ObjectWriter v(c.magic, c.flags);
    if (c.targetInSpace4) {
        // 5 units into a section of space 4 placed at its lowest address.
        int vars = v.section("vars", 4, std::string(20, '\0'));
        // The case's value is not used on this path; the address follows from where the linker
        // places vars.
        v.global("target", vars, 5);
    } else {
        // An absolute symbol does not depend on placement, so the tables can hit exact limits such
        // as kAt + 127 and kAt + 128.
        v.absolute("target", c.value);
    }
    dir.write("v.o", v.bytes());
    std::vector<std::string> args = c.options;
    for (const char* a : {"-q", "r.o", "v.o"}) args.push_back(a);
    std::string data;
    // The bytes are copied into a string inside the callback, where the Linker is at hand.
    RunResult run = run_linker(args, [&](Linker& lk) { data = sectionData(lk, "sec"); });
    EXPECT_EQ(data, c.expected);
    EXPECT_EQ(run.diagnostics(), c.diagnostics);
    // Exit code 1 is tied to the presence of a diagnostic, which holds because the ones listed in
    // both tables are errors.
    EXPECT_EQ(run.exit, c.diagnostics.empty() ? 0 : 1);
}

// The address is that of the field in eight hex digits, so kAt prints as 00000100. The finished
// line has 77 characters and fits the buffer; longer file or symbol names would use up the spare
// room.
std::string rangeError(uint32_t at) {
    char text[96];
    std::snprintf(text, sizeof text, "TARNLINK-E0007 Error: Address range error in 'r.o' at %08X using 'target'", at);
    return text;
}
// Cases that expect this message also expect a stored field: Even8Odd stores 33 for the value
// 0x33.
std::string evenError(uint32_t at) {
    char text[96];
    std::snprintf(text, sizeof text, "TARNLINK-E0036 Error: Even address error in 'r.o' at %08X using 'target'", at);
    return text;
}

constexpr uint16_t Z180 = 0x8180, Z8 = 0x8000, Z89C00 = 0x8C00, Z89C25 = 0x8C25, CEP = 0x8CE0;

// Units of one byte. The field's old content is an addend: 0001 plus 0x1234 gives 1235, stored as
// 35 12. Relative fields subtract the fragment's address: FFFE + 0x1100 - 0x100 gives 0FFE.
// Subtract16 takes the symbol from the content: 0x1000 - 0x0234 = 0x0DCC. Bits outside the field
// stay: in FieldBitsOnly FF0 + 123 leaves 113 in the low 12 bits and the top F remains. Nibble
// fields use the upper half of the byte: 15 plus 3 gives 45. Page12 adds 0x23 of 0x0230 to the
// second byte, 05, giving 28.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LinkRelocation,
    testing::Values(
        RelocCase{"Address16", Z180, 0x80, 8, bytes({0x01, 0x00}), {{0, 2, 16}}, 0x1234, "35 12", {}},
        RelocCase{"Address16HighByteFirstForZ8", Z8, 0, 8, bytes({0x00, 0x01}), {{0, 2, 16}}, 0x1234, "12 35", {}},
        RelocCase{"Address16Overflow", Z180, 0x80, 8, bytes({0, 0}), {{0, 2, 16}}, 0x10000, "00 00", {rangeError(kAt)}},
        RelocCase{"Address16OverflowWithR", Z180, 0x80, 8, bytes({0, 0}), {{0, 2, 16}}, 0x10000, "00 00", {}, {"-r"}},
        // An address minus a constant below 0 fits as a signed number
        // (ext-5 with ext 3 is FFFE); from -2^W on, as from 2^W, it fits none.
        RelocCase{"Address16BelowZero", Z180, 0x80, 8, bytes({0xFB, 0xFF}), {{0, 2, 16}}, 3, "FE FF", {}},
        RelocCase{"Address16BelowAllSixteenBits", Z180, 0x80, 8, bytes({0x00, 0x00}), {{0, 2, 16}}, 0xFFFEFFFF,
                  "FF FF", {rangeError(kAt)}},
        RelocCase{"Address24BelowZeroHighByteFirst", Z8, 0, 8, bytes({0xFF, 0xFF, 0xFB}), {{0, 2, 24}}, 3,
                  "FF FF FE", {}},
        RelocCase{"Relative8AtMinus128", Z180, 0x80, 8, bytes({0}), {{0, 3, 8}}, kAt - 128, "80", {}},
        RelocCase{"Relative8AtMinus129", Z180, 0x80, 8, bytes({0}), {{0, 3, 8}}, kAt - 129, "7F", {rangeError(kAt)}},
        RelocCase{"Relative8At127", Z180, 0x80, 8, bytes({0}), {{0, 3, 8}}, kAt + 127, "7F", {}},
        RelocCase{"Relative8At128", Z180, 0x80, 8, bytes({0}), {{0, 3, 8}}, kAt + 128, "80", {rangeError(kAt)}},
        RelocCase{"Relative16", Z180, 0x80, 8, bytes({0xFE, 0xFF}), {{0, 3, 16}}, kAt + 0x1000, "FE 0F", {}},
        RelocCase{"HighByteWithCarriedAddend", Z180, 0x80, 8, bytes({0x77}), {{0, 5, 16, 0x1234}, {0, 6, 8}}, 0x0100,
                  "13", {}},
        RelocCase{"High16WithCarriedAddend", Z180, 0x80, 8, bytes({0, 0}), {{0, 5, 16, 0x8000}, {0, 6, 16}},
                  0x00028000, "03 00", {}},
        RelocCase{"Low8", Z180, 0x80, 8, bytes({0x01}), {{0, 7, 8}}, 0x12FF, "00", {}},
        RelocCase{"Byte8WithoutCheck", Z180, 0x80, 8, bytes({0x01}), {{0, 2, 8}}, 0x1234, "35", {}},
        RelocCase{"Plain8IsNotApplied", Z180, 0x80, 8, bytes({0x05}), {{0, 0, 8}}, 1, "05", {}},
        RelocCase{"Even8", Z180, 0x80, 8, bytes({0}), {{0, 8, 8}}, 0x32, "32", {}},
        RelocCase{"Even8Odd", Z180, 0x80, 8, bytes({0}), {{0, 8, 8}}, 0x33, "33", {evenError(kAt)}},
        RelocCase{"NibblePlus", Z180, 0x80, 8, bytes({0x15}), {{0, 10, 4}}, 3, "45", {}},
        RelocCase{"NibbleEvenOdd", Z180, 0x80, 8, bytes({0x10}), {{0, 11, 4}}, 2, "30", {evenError(kAt)}},
        RelocCase{"NibblePage", Z180, 0x80, 8, bytes({0x2A}), {{0, 9, 4}}, 0x30, "5A", {}},
        RelocCase{"Page12", Z180, 0x80, 8, bytes({0x00, 0x05}), {{0, 4, 12}}, 0x0230, "00 28", {}},
        RelocCase{"Page12Odd", Z180, 0x80, 8, bytes({0x00, 0x05}), {{0, 4, 12}}, 0x0231, "00 28", {evenError(kAt)}},
        RelocCase{"Page12TooFar", Z180, 0x80, 8, bytes({0x00, 0x00}), {{0, 4, 12}}, 0x1000, "00 00",
                  {rangeError(kAt)}},
        RelocCase{"Subtract16", Z180, 0x80, 8, bytes({0x00, 0x10}), {{0, 1, 16}}, 0x0234, "CC 0D", {}},
        RelocCase{"Plain24", Z180, 0x80, 8, bytes({0x01, 0, 0}), {{0, 0, 24}}, 0x123456, "57 34 12", {}},
        RelocCase{"Address24Overflow", Z180, 0x80, 8, bytes({0, 0, 0}), {{0, 2, 24}}, 0x1000000, "00 00 00",
                  {rangeError(kAt)}},
        RelocCase{"Address32WithoutCheck", Z180, 0x80, 8, bytes({1, 0, 0, 0}), {{0, 2, 32}}, 0xFFFFFFFF,
                  "00 00 00 00", {}},
        RelocCase{"FieldBitsOnly", Z180, 0x80, 8, bytes({0xF0, 0xFF}), {{0, 2, 12}}, 0x0123, "13 F1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Units of two bytes in space 1 and four in space 4. A narrow field fills the low bits and the
// rest of the unit stays: F0 + 34 gives 24 in WordLow8 while AB is kept. A 32-bit field over two
// words takes the high half first: 00010002 + 00030004 = 00040006, shown as 04 00 06 00. With
// Z89C25 and flag 0x80 the low half comes first, so the same data reads 00020001 and gives
// 00050005. WordPageWithLowPart splits 0x1234 plus the low part 2 over two words as 12 and 36.
INSTANTIATE_TEST_SUITE_P(
    Units, LinkRelocation,
    testing::Values(
        RelocCase{"WordPlain16", Z89C00, 0, 1, bytes({0x01, 0x00}), {{0, 0, 16}}, 0x1234, "35 12", {}},
        RelocCase{"WordAddress8", Z89C00, 0, 1, bytes({0x00, 0xAB}), {{0, 2, 8}}, 0x100, "00 AB", {rangeError(kAt)}},
        RelocCase{"WordAddress8InSpace4IsCutTo8Bits", Z89C00, 0, 1, bytes({0x00, 0xAB}), {{0, 2, 8}}, 0, "05 AB",
                  {}, {}, true},
        RelocCase{"WordLow8", Z89C00, 0, 1, bytes({0xF0, 0xAB}), {{0, 7, 8}}, 0x1234, "24 AB", {}},
        RelocCase{"WordPageWithLowPart", Z89C00, 0, 1, bytes({0x00, 0x00, 0x02, 0x00}), {{0, 4, 8}, {1, 7, 8}},
                  0x1234, "12 00 36 00", {}},
        RelocCase{"WordRelative", Z89C00, 0, 1, bytes({0x00, 0x00}), {{0, 3, 8}}, kAt - 5, "FB 00", {}},
        RelocCase{"WordAddress16BelowZero", Z89C00, 0, 1, bytes({0xFB, 0xFF}), {{0, 2, 16}}, 3, "FE FF", {}},
        RelocCase{"WordAddress16AtTwoToTheSixteen", Z89C00, 0, 1, bytes({0x00, 0x00}), {{0, 2, 16}}, 0x10000,
                  "00 00", {rangeError(kAt)}},
        RelocCase{"Word32HighHalfFirst", Z89C00, 0, 1, bytes({1, 0, 2, 0}), {{0, 0, 32}}, 0x00030004, "04 00 06 00",
                  {}},
        RelocCase{"Word32Address", Z89C00, 0, 1, bytes({1, 0, 2, 0}), {{0, 2, 32}}, 0x00030004, "04 00 06 00", {}},
        RelocCase{"Word32AddressLowHalfFirst", Z89C25, 0x80, 1, bytes({1, 0, 2, 0}), {{0, 2, 32}}, 0x00030004,
                  "05 00 05 00", {}},
        RelocCase{"Long32", CEP, 0, 4, bytes({1, 0, 0, 0}), {{0, 0, 32}}, 0x10000, "01 00 01 00", {}},
        RelocCase{"LongSubtract16", CEP, 0, 4, bytes({0, 0x10, 0x55, 0x66}), {{0, 1, 16}}, 0x0001, "FF 0F 55 66",
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- relocation records --------------------------------------------------------------
TEST(LinkRelocationRecords, UndefinedNamesAndOtherModulesSectionsAreReportedOnce) {
    TempDir dir;
    ObjectWriter a;
    int code = a.section("cseg", 8, std::string(6, '\0'));
    uint32_t missing = a.external("missing");
    uint32_t other = a.external("dseg");  // a section of another module is no symbol
    // Two fields name the same missing symbol, yet one message is expected for it.
    for (uint32_t at : {0u, 2u}) a.reloc(code, {at, missing, 2, 16});
    a.reloc(code, {4, other, 2, 16});
    dir.write("a.o", a.bytes());
    ObjectWriter b;
    b.section("dseg", 8, std::string(2, '\0'));
    dir.write("b.o", b.bytes());
    RunResult r = run_linker({"-q", "-a", "a.o", "b.o"});
    // The comparison covers the whole list, so it checks the order of the messages as well as
    // their number.
    EXPECT_EQ(r.diagnostics(), (std::vector<std::string>{"TARNLINK-E0004 Error: Symbol 'missing' is undefined",
                                                         "TARNLINK-E0004 Error: Symbol 'dseg' is undefined"}));
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.o", "b.o"})) << "no output after errors";
}

TEST(LinkRelocationRecords, FieldsOfLaterFragmentsUseTheirOwnAddress) {
    TempDir dir;
    // Two modules fill cseg. The second one's call to its own label lands at
    // its fragment's address; its relative field's error gives the field's
    // address counted from the section's base.
    ObjectWriter a;
    // This fragment takes the first four bytes of cseg, which puts the one from b.o at F004.
    a.section("cseg", 8, std::string(4, '\0'));
    // Address 0 is far beyond the reach of an 8-bit relative field in the F000 range, which forces
    // the range error.
    a.absolute("far", 0);
    dir.write("a.o", a.bytes());
    ObjectWriter b;
    int code = b.section("cseg", 8, bytes({0xCD, 0x02, 0x00, 0x00}));
    uint32_t self = b.sectionSymbol(code, 4);
    uint32_t far = b.external("far");
    // The content 0002 plus the fragment's address F004 gives F006, stored as 06 F0.
    b.reloc(code, {1, self, 2, 16});
    // The relative field subtracts its fragment's address, not its own: 0 - F004 has the low byte
    // FC. The message counts from the section's base instead, 4 for the fragment plus 3 for the
    // field, hence 00000007.
    b.reloc(code, {3, far, 3, 8});
    dir.write("b.o", b.bytes());
    dir.write("x.lk", "a.o\nb.o\nrange cseg 0F000H:0FFFFH\n");
    std::string data;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) {
        // a.o is named first in x.lk, so the second fragment in the chain is the one from b.o.
        data = hex(lnk_section_find(lk, "cseg")->fragments->nextInSection->data, 4);
    });
    EXPECT_EQ(data, "CD 06 F0 FC") << "b's fragment at F004: the call goes to F006";
    EXPECT_EQ(r.diagnostics(),
              std::vector<std::string>{"TARNLINK-E0007 Error: Address range error in 'b.o' at 00000007 using 'far'"});
}

TEST(LinkRelocationRecords, AnyOperationWidthAndPlaceEndsWithAMessageOrAField) {
    // Entries of every operation and width at places in and beyond the data,
    // in sections of 1-, 2- and 4-byte units: each link ends with its exit
    // code and no field is written outside its fragment (one that lies
    // outside is a corrupt object, never an internal error).
    std::mt19937 random(77);
    // The same eight data bytes make 8, 4 or 2 units in these three spaces, so the share of places
    // beyond the end grows with the unit size. The generator's fixed seed makes each run build the
    // same modules.
    for (auto [magic, code] : {std::pair{Z180, uint8_t(8)}, std::pair{Z89C00, uint8_t(1)}, std::pair{CEP, uint8_t(4)}}) {
        for (int round = 0; round < 40; ++round) {
            TempDir dir;
            ObjectWriter o(magic, magic == Z180 ? 0x80 : 0);
            int sec = o.section("sec", code, std::string(8, '\x5A'));
            uint32_t self = o.sectionSymbol(sec, 8);
            uint32_t target = o.absolute("target", uint32_t(random()));
            for (int k = 0; k < 6; ++k) {
                uint8_t op = uint8_t(random() % 12);
                // Operation 5 takes a random number in the symbol slot; the others need a symbol
                // the module has, so that a failure comes from the field and not from a bad symbol
                // number.
                uint32_t symbol = op == 5 ? uint32_t(random()) : (random() % 2 ? self : target);
                // Places run from 0 to 9 and widths from 1 to 32 bits. Places 8 and 9 lie past the
                // data in every unit size, and a wide field can also start inside and run over the
                // end.
                o.reloc(sec, {uint32_t(random() % 10), symbol, op, uint8_t(1 + random() % 32)});
            }
            dir.write("m.o", o.bytes());
            RunResult r = run_linker({"-q", "-a", "m.o"});
            bool corrupt = !r.diagnostics().empty() &&
                           r.diagnostics().back() == "TARNLINK-F0010 Fatal: Error reading from file 'm.o'";
            // Exit code 15 passes only when the last message is the fatal read error for m.o;
            // another fatal end fails the test and prints the output.
            EXPECT_TRUE(r.exit == 0 || r.exit == 1 || (r.exit == 15 && corrupt)) << r.output;
        }
    }
}

// ---- bank calls -------------------------------------------------------------------
struct BankCase {
    const char* name;
    uint16_t magic;
    std::string call;       // the bytes before the address field, then the field
    // Appended to x.lk after the ROM range, so each command needs its own line end; empty means no
    // banking at all.
    std::string commands;
    std::string expected;
};
void PrintTo(const BankCase& c, std::ostream* os) { *os << c.name; }

class LinkBankCalls : public testing::TestWithParam<BankCase> {};

// The caller's cseg holds one 16-bit reference to far_fn, which lies 10H into bsec. The commands
// decide whether bsec is banked and where the caller sits, and the bytes of cseg show whether the
// linker rewrote the call or only filled in the address.
TEST_P(LinkBankCalls, CallsIntoAnotherBankGoThroughTheRestart) {
    const BankCase& c = GetParam();
    TempDir dir;
    ObjectWriter caller(c.magic);
    int code = caller.section("cseg", 8, c.call);
    uint32_t far = caller.external("far_fn");
    // The address field is the last two bytes: offset 2 in the four-byte sequences and 3 in the
    // five-byte one.
    caller.reloc(code, {uint32_t(c.call.size() - 2), far, 2, 16});
    dir.write("k.o", caller.bytes());
    ObjectWriter callee(c.magic);
    int banked = callee.section("bsec", 8, std::string(0x20, '\0'));
    callee.global("far_fn", banked, 0x10);
    dir.write("b.o", callee.bytes());
    dir.write("x.lk", "k.o\nb.o\nrange ROM 0:3FFFFH\n" + c.commands);
    std::string data;
    RunResult r = run_linker({"-q", "-v", "x.lk"}, [&](Linker& lk) { data = sectionData(lk, "cseg"); });
    EXPECT_EQ(data, c.expected);
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
}

// far_fn runs at 1000H + 10H, hence the final 10 10. For the Z180, 23000H - 1000H is 22000H,
// giving bank value 22; it replaces the CD, and the 00 before it becomes a restart, FF for 38H or
// D7 for 10H. A caller at 23800H shares the bank and keeps its CD, and a C3 jump is not rewritten.
// Without banking bsec follows the four bytes of cseg, so far_fn is at 14H. For the Z188, 8CH -
// 04H is 88H; times 4 that is 220H, stored as 20 02.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkBankCalls,
    testing::Values(
        // bsec runs at 1000H in the bank area; its copy lies at 23000H.
        BankCase{"Z180OtherBank", 0x8180, bytes({0x00, 0xCD, 0x00, 0x00}),
                 "bankarea b1, ROM, 1000H:1FFFH\nbank bsec, b1, 23000H\n", "FF 22 10 10"},
        BankCase{"Z180VectorRoundedDown", 0x8180, bytes({0x00, 0xCD, 0x00, 0x00}),
                 "bankarea b1, ROM, 1000H:1FFFH\nbank bsec, b1, 23000H\nbankvector 16\n", "D7 22 10 10"},
        BankCase{"Z180SameBank", 0x8180, bytes({0x00, 0xCD, 0x00, 0x00}),
                 "bankarea b1, ROM, 1000H:1FFFH\nbank bsec, b1, 23000H\nlocate cseg 23800H\n", "00 CD 10 10"},
        BankCase{"Z180NotACall", 0x8180, bytes({0x00, 0xC3, 0x00, 0x00}),
                 "bankarea b1, ROM, 1000H:1FFFH\nbank bsec, b1, 23000H\n", "00 C3 10 10"},
        BankCase{"Z180NotBanked", 0x8180, bytes({0x00, 0xCD, 0x00, 0x00}), "", "00 CD 14 00"},
        // 1K banks: D = 8CH - 04H; the two zeros take the restart and D's halves.
        BankCase{"Z188OtherBank", 0x8188, bytes({0x00, 0x00, 0xCD, 0x00, 0x00}),
                 "bankarea b1, ROM, 1000H:13FFH\nbank bsec, b1, 23000H\n", "FF 20 02 10 10"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- entry point --------------------------------------------------------------------
TEST(LinkEntryPoint, FromTheOptionOrTheFirstEntrySection) {
    TempDir dir;
    ObjectWriter a;
    int code = a.section("cseg", 8, std::string(8, '\0'));
    a.global("start", code, 3);
    int entry = a.section("$Entry", 128, u16(0));
    uint32_t codeSymbol = a.sectionSymbol(code, 8);
    a.sectionSymbol(entry, 1);
    // The entry section holds a reference to the start of cseg, which the range command puts at
    // 4000H; that is the entry point when no option is given.
    a.reloc(entry, {0, codeSymbol, 0, 16});
    dir.write("a.o", a.bytes());
    dir.write("x.lk", "a.o\nrange cseg 4000H:4FFFH\n");
    struct Case {
        std::vector<std::string> options;
        uint32_t entry;
        std::vector<std::string> diagnostics;
    };
    // "start + 2" is 4000H + 3 + 2 = 4005H. With -e the entry from a.o is ignored with a warning
    // even when the expression fails, and the result is then 0, not a return to 4000H.
    for (const Case& c :
         {Case{{}, 0x4000, {}}, Case{{"-e", "start + 2"}, 0x4005, {"TARNLINK-W0002 Warning: Entry point from file 'a.o' ignored"}},
          Case{{"-e", "nowhere"}, 0,
               {"TARNLINK-W0002 Warning: Entry point from file 'a.o' ignored",
                "TARNLINK-E0004 Error: Symbol 'nowhere' is undefined",
                "TARNLINK-E0011 Error: Cannot evaluate entry point expression"}},
          Case{{"-e", "1.5"}, 0,
               {"TARNLINK-W0002 Warning: Entry point from file 'a.o' ignored",
                "TARNLINK-E0011 Error: Cannot evaluate entry point expression",
                "TARNLINK-E0020 Error: Expected an address expression"}}}) {
        std::vector<std::string> args = c.options;
        for (const char* a : {"-q", "x.lk"}) args.push_back(a);
        // No case expects 99, so a callback that never ran or a value left unread cannot pass, not
        // even where 0 is expected.
        uint32_t entryPoint = 99;
        RunResult r = run_linker(args, [&](Linker& lk) { entryPoint = lk.run.entryPoint; });
        EXPECT_EQ(entryPoint, c.entry) << r.output;
        EXPECT_EQ(r.diagnostics(), c.diagnostics);
    }
}

}  // namespace
}  // namespace tarnlink::test

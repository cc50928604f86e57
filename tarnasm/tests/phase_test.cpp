// Pass 1 and pass 2 lay out the same sizes: sources that once made them
// disagree (and ended in the internal error of the emission into the
// section buffer) end in a plain error on their line, on every processor;
// a statement whose size still differs gets a phase error on its own line,
// and what follows it stays where pass 1 laid it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"
#include "tarnasm/targets/backends.h"
#include "tarnrt/intern.h"

namespace tarnasm::test {
namespace {

// One target of each kind, and the two that relax JR under -J.
std::vector<std::vector<std::string>> processorOptions() {
    std::vector<std::vector<std::string>> options;
    for (const TargetDesc* t : first_target_of_each_kind()) options.push_back({std::string("-p") + t->name});
    options.push_back({"-pZ8", "-J"});
    options.push_back({"-pZ180", "-J"});
    return options;
}

// Writes `source` as "t.asm" in `dir` and assembles it into a HEX image
// ("t.hex") with -q and `options` before the source name.
RunResult assembleHex(TempDir& dir, const std::string& source, const std::vector<std::string>& options,
                      const Inspect& inspect = {}) {
    dir.write("t.asm", source);
    std::vector<std::string> args{"-q", "-a", "-o"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("t.asm");
    return run_assembler(args, inspect);
}

TEST(PassAgreement, EachSourceEndsInAPlainErrorOnItsLineOnEveryProcessor) {
    struct Case {
        const char* name;
        const char* source;
        int line;  // where the error stands
    };
    const Case cases[] = {
        {"a branch, then .org back onto it", " JR 1234h\n .org 0\n nop\n", 1},
        {"DJNZ, then .org back onto it", " DJNZ 1234h\n .org 0\n nop\n", 1},
        {"CALR, then .org back onto it", " CALR 1234h\n .org 0\n nop\n", 1},
        {"a .struct offset that is a label further down", " .struct fwd\n nop\n .endstruct\nfwd:\n", 1},
        {"a structure further down, in a list of bytes", " .byte STA.my,1\nSTA .struct\nmy .word\n .endstruct\n", 1},
        {"a structure further down, in a list of words", " .word STA.my,1\nSTA .struct\nmy .word\n .endstruct\n", 1},
        {"an origin further down", " .org X\n .byte 1\nX .equ 100h\n", 1},
        {"reserved space further down", " .space X\n .byte 1\nX .equ 100h\n", 1},
        {"a repeat count further down", " .byte [X] 1\n .byte 2\nX .equ 10h\n", 1},
        {"a repeat block's count further down", " .rept X\n .byte 1\n .endm\nX .equ 10h\n", 1},
        {"an equate of a symbol further down as a count", "N .equ X\n .rept N\n .byte 1\n .endm\nX .equ 3\n", 2},
        {"an equate of a symbol further down as an origin", "N .equ X\n .org N\n .byte 1\nX .equ 3\n", 2},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& options : processorOptions()) {
            RunResult r = assemble(c.source, options);
            std::string where = std::string(c.name) + " on " + options[0] + (options.size() > 1 ? " -J" : "");
            EXPECT_EQ(r.exit, 1) << where << "\n" << r.output;
            bool onItsLine = false;
            for (const std::string& line : diagnostics(r.output)) {
                EXPECT_EQ(line.find("TARNASM-F"), std::string::npos) << where << ": " << line;
                if (line.rfind(at(c.line, "TARNASM-E"), 0) == 0) onItsLine = true;
            }
            EXPECT_TRUE(onItsLine) << where << "\n" << r.output;
        }
    }
}

const std::string kIntoOrg =
    "TARNASM-E0001 Error: The branch does not reach its target, and its longer form would run into the code "
    "that .org places after it";

// The messages in full, and what still assembles.
TEST(PassAgreement, TheErrorsThatTakeThePlaceOfTheInternalError) {
    // A branch 203 bytes after its target, with code placed by .org right
    // after its short form.
    static const char* const kBackOverOrg = "x: NOP\n .blkb 200\n JR x\n .org 203\n NOP\n";
    static const char* const kAlignAfterOrgBack =
        " .blkb 2\n JR L1\n .blkb 34\n .org 300\nL1:\n .org 1\n .align 32\nL5: NOP\n";
    static const char* const kUnderCodeThatFollows = " .extern ext\n .org 4\n JR ext\n .org 0\n .blkb 6\n .byte 1\n";
    static const char* const kDjnzUnderCodeThatFollows =
        " .extern ext\n .org 4\n DJNZ ext\n .org 0\n .blkb 7\n .byte 1\n";
    static const char* const kOverCodeBefore = " .extern ext\n .org 0\n .blkb 4\n .byte 1\n .org 0\n JR ext\n";
    static const char* const kAlignsAfterOrg =
        "L1:\n .data\n .org 200\n .blkb 3\n .byte 1,2,3,4\n JR L1\n .align 4\n .byte 1,2,3,4,5,6,7,8\n JR L1\n"
        " .align 4\n .align 32\n .byte 82,91\n";
    static const char* const kGrowsPastOrgBack =
        "x: NOP\n .blkb 200\n JR x\n .blkb 60\n .org 400\n .org 1\n .align 256\nL5: NOP\n";
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> options;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // The branch would grow over the code that .org placed: it keeps its
        // short form, which does not reach, and the error says why.
        {"a branch, then .org back onto it", " JR 1234h\n .org 0\n nop\n", {"-pZ380"}, {at(1, kIntoOrg)}},
        {"a branch, then .org just past it", " JR 1234h\n .org 2\n nop\n", {"-pZ380"}, {at(1, kIntoOrg)}},
        {"DJNZ, then .org just past it", " DJNZ 1234h\n .org 2\n nop\n", {"-pZ380"}, {at(1, kIntoOrg)}},
        {"CALR, then .org just past it", " CALR 1234h\n .org 3\n nop\n", {"-pZ382"}, {at(1, kIntoOrg)}},
        {"a branch with room to grow before .org", " JR 1234h\n .org 100h\n nop\n", {"-pZ380"}, {}},
        {"a label far behind, then .org just past the branch", kBackOverOrg, {"-pZ180", "-J"}, {at(3, kIntoOrg)}},
        {"a label far behind on the Z188", kBackOverOrg, {"-pZ188", "-J"}, {at(3, kIntoOrg)}},
        {"a label far behind on the eZ80", kBackOverOrg, {"-peZ80", "-J"}, {at(3, kIntoOrg)}},
        {"a label far behind on the Z8", kBackOverOrg, {"-pZ8", "-J"}, {at(3, kIntoOrg)}},
        {"a label far behind on the Z380", kBackOverOrg, {"-pZ380"}, {at(3, kIntoOrg)}},
        // A run opened after .org went back moves with what the source put
        // before it, not with a growing branch that lies before it in the
        // section: here .align 32 after .org 1 stays at 32, and .align 256
        // at 256, not pushed over the code that .org 400 places.
        {"an .align after .org went back, behind a growing branch", kAlignAfterOrgBack, {"-pZ380"}, {}},
        {"the same under -J, where the JR keeps its short form", kAlignAfterOrgBack, {"-pZ180", "-J"},
         {at(2, "TARNASM-E0073 Error: Operand out of range")}},
        {"a growing branch that no longer runs into .org", kGrowsPastOrgBack, {"-pZ180", "-J"}, {}},
        {"a growing branch that no longer runs into .org on the Z8", kGrowsPastOrgBack, {"-pZ8", "-J"}, {}},
        {"a growing branch that no longer runs into .org on the Z380", kGrowsPastOrgBack, {"-pZ380"}, {}},
        // Nor over code that the source places later where .org going back
        // put it, also with a target in another section; code placed earlier
        // is overwritten as by any statement that .org puts over it.
        {"a branch to an external, then code after .org went back", kUnderCodeThatFollows, {"-pZ380"},
         {at(3, kIntoOrg)}},
        {"DJNZ to an external, then code after .org went back", kDjnzUnderCodeThatFollows, {"-pZ380"},
         {at(3, kIntoOrg)}},
        {"a branch to an external over code placed before", kOverCodeBefore, {"-pZ380"}, {}},
        {"a branch to an external, then .org just past it", " .extern ext\n JR ext\n .org 2\n nop\n", {"-pZ380"},
         {at(2, kIntoOrg)}},
        // An .align that finds the location aligned already, right after
        // another opened the run, still holds when a branch before it grows.
        {"a larger .align right after another, behind a growing branch",
         " .blkb 29\n JR far\n .align 4\n .align 32\nL: .byte 1\n .blkb 300\nfar: nop\n", {"-pZ380"}, {}},
        {"the same after .org", kAlignsAfterOrg, {"-pZ380"}, {}},
        // .org makes the whole section absolute, and there a JR to an
        // absolute address keeps its short form under -J.
        {"a Z8 branch under -J, then .org back onto it", " JR 1234h\n .org 0\n nop\n", {"-pZ8", "-J"},
         {at(1, "TARNASM-E0073 Error: Operand out of range")}},
        {"a Z180 branch under -J, then .org back onto it", " JR 1234h\n .org 0\n nop\n", {"-pZ180", "-J"},
         {at(1, "TARNASM-E0073 Error: Operand out of range")}},
        // Both passes open the structure: nop stays in its body.
        {"a .struct offset further down", " .struct fwd\n nop\n .endstruct\nfwd:\n", {"-pZ380"},
         {at(1, "TARNASM-E0013 Error: Symbol 'fwd' is not defined or is forward referenced"),
          at(2, "TARNASM-E0056 Error: Instruction illegal in structure definition")}},
        {"a .struct offset that is no absolute integer", "lab: nop\n .struct lab\nm .byte\n .endstruct\nsz .equ m\n",
         {"-pZ380"}, {at(2, "TARNASM-E0110 Error: Expected an absolute integer expression")}},
        // Pass 1 did not know the structure: '.' ended the operand, in both passes.
        {"a structure further down", " .byte STA.my,1\nSTA .struct\nmy .word\n .endstruct\n", {"-pZ380"},
         {at(1, "TARNASM-E0013 Error: Symbol 'STA' is not defined or is forward referenced")}},
        {"a .tag of a structure further down", "var .tag SS\nSS .struct\nm .byte\n .endstruct\n", {"-pZ380"},
         {at(1, "TARNASM-E0013 Error: Symbol 'SS' is not defined or is forward referenced")}},
        {"a structure and a .tag before their use",
         "SS .struct\nm .byte\nn .word\n .endstruct\nvar .tag SS\nvar: .byte SS.n, var.n, 1\n", {"-pZ380"}, {}},
        {"an origin further down", " .org X\n .byte 1\nX .equ 100h\n", {"-pZ380"},
         {at(1, "TARNASM-E0013 Error: Symbol 'X' is not defined or is forward referenced")}},
        {"a condition on an equate of a symbol further down", "N .equ X+1\n .if N==4\n .byte 1\n .endif\nX .equ 3\n",
         {"-pZ380"}, {at(2, "TARNASM-E0013 Error: Symbol 'N' is not defined or is forward referenced")}},
        {"a count from equates of symbols before it", "X .equ 3\nN .equ X+1\n .rept N\n .byte 1\n .endm\n", {"-pZ380"},
         {}},
        {"the eZ80 mode further down", " .ASSUME ADL=X\n LD HL,0\nX .equ 1\n", {"-peZ80"},
         {at(1, "TARNASM-E0013 Error: Symbol 'X' is not defined or is forward referenced")}},
    };
    for (const Case& c : cases) {
        RunResult r = assemble(c.source, c.options);
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name;
        EXPECT_EQ(r.exit, c.messages.empty() ? 0 : 1) << c.name;
    }
}

// A size that depends on a location which the relaxation moved: the
// statement gets the phase error, and the labels after it stay where the
// layout has them (no error of their own).
TEST(PassAgreement, AStatementWhoseSizeDiffersGetsThePhaseError) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a repeat count from two labels around a growing branch",
         "x: JR far\ny: .byte [y-x] 1\nz: .blkb 200\nfar: nop\n",
         {at(2, "TARNASM-E0004 Error: Phase error between passes (00000006!=00000008)")}},
        {"reserved space from two labels around a growing branch",
         "x: JR far\ny:\n .blkb y-x\nz: .blkb 200\nfar: nop\n",
         {at(3, "TARNASM-E0004 Error: Phase error between passes (00000006!=00000008)")}},
    };
    for (const Case& c : cases) {
        RunResult r = assemble(c.source, {"-pZ380"});
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name;
        EXPECT_EQ(r.exit, 1) << c.name;
    }
}

// An alignment that pass 1 found met already, and a fill to the next 128,
// still hold when a branch before them grows: what follows moves on to the
// next multiple in the image, on every processor that relaxes its branches,
// also in an absolute section.
TEST(PassAgreement, AnAlignmentHoldsWhenABranchBeforeItGrows) {
    static const char* const kAlign4 = "\tnop\n\tnop\n\tjr lx\n\t.align 4\n\tnop\n\t.blkb 300\nlx:\tnop\n";
    static const char* const kAlign4Absolute = "\t.org 0\n\tnop\n\tnop\n\tjr lx\n\t.align 4\n\tnop\n\t.blkb 300\nlx:\tnop\n";
    static const char* const kAlign2 = "\tJR far\n\t.align 2\n\t.blkb 200\nfar:\tnop\n";
    static const char* const kEven = "\tJR far\n\t.even\n\t.blkb 200\nfar:\tnop\n";
    static const char* const kFill = "\tjr lx\n\t.align\n\tnop\n\t.blkb 300\nlx:\tnop\n";
    // Met in pass 1 right after reserved space, the fill waits in an empty
    // run of its own, which what follows must not take over.
    static const char* const kFillThenAlign = "\tjr lx\n\t.blkb 126\n\t.align\n\t.align 8\n\t.blkb 200\nlx:\tnop\n";
    static const char* const kFillThenReserved = "\tjr lx\n\t.blkb 126\n\t.align\n\t.blkb 200\nlx:\tnop\n";
    const std::vector<std::vector<std::string>> z380 = {{"-pZ380"}, {"-pZ382"}};
    const std::vector<std::vector<std::string>> z180 = {{"-pZ180", "-J"}, {"-pZ188", "-J"}, {"-peZ80", "-J"}};
    const std::vector<std::vector<std::string>> z8 = {
        {"-pZ8", "-J"}, {"-pZ8+", "-J"}, {"-pZ86C95", "-J"}, {"-pZ89C65", "-J"}};
    auto units = [](const char* unit, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += std::string(out.empty() ? "" : " ") + unit;
        return out;
    };
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::vector<std::string>> processors;
        std::vector<std::pair<uint32_t, std::string>> image;  // address, bytes
    };
    const Case cases[] = {
        {".align 4 met in pass 1", kAlign4, z380, {{0, "00 00 DD 18 2F 01"}, {8, "00"}, {0x135, "00"}}},
        {".align 4 met in pass 1", kAlign4, z180, {{0, "00 00 C3 35 01"}, {8, "00"}, {0x135, "00"}}},
        {".align 4 met in pass 1", kAlign4, z8, {{0, "FF FF 8D 01 35"}, {8, "FF"}, {0x135, "FF"}}},
        {".align 4 met in pass 1 in an absolute section", kAlign4Absolute, z380,
         {{0, "00 00 DD 18 2F 01"}, {8, "00"}, {0x135, "00"}}},
        {".align 2 met in pass 1", kAlign2, z380, {{0, "DD 18 C8 00"}, {0xCC, "00"}}},
        {".align 2 met in pass 1", kAlign2, z180, {{0, "C3 CC 00"}, {0xCC, "00"}}},
        {".align 2 met in pass 1", kAlign2, z8, {{0, "8D 00 CC"}, {0xCC, "FF"}}},
        {".even met in pass 1", kEven, z380, {{0, "DD 18 C8 00"}, {0xCC, "00"}}},
        {".even met in pass 1", kEven, z180, {{0, "C3 CC 00"}, {0xCC, "00"}}},
        {".even met in pass 1", kEven, z8, {{0, "8D 00 CC"}, {0xCC, "FF"}}},
        // The fill shrinks by what the branch grew.
        {"a fill to the next 128", kFill, z380, {{0, "DD 18 A9 01 " + units("00", 124)}, {0x80, "00"}, {0x1AD, "00"}}},
        {"a fill to the next 128", kFill, z180, {{0, "C3 AD 01 " + units("00", 125)}, {0x80, "00"}, {0x1AD, "00"}}},
        {"a fill to the next 128", kFill, z8, {{0, "8D 01 AD " + units("FF", 125)}, {0x80, "FF"}, {0x1AD, "FF"}}},
        // The jump grows past the first 128 bytes: the fill runs from its end
        // to the next 128, and nothing more is filled.
        {"a fill then .align 8 after reserved space", kFillThenAlign, z380,
         {{0, "DD 18 C4 01"}, {0x82, units("00", 126)}, {0x1C8, "00"}}},
        {"a fill then .align 8 after reserved space", kFillThenAlign, z180,
         {{0, "C3 C8 01"}, {0x81, units("00", 127)}, {0x1C8, "00"}}},
        {"a fill then .align 8 after reserved space", kFillThenAlign, z8,
         {{0, "8D 01 C8"}, {0x81, units("FF", 127)}, {0x1C8, "FF"}}},
        {"a fill then reserved space", kFillThenReserved, z380,
         {{0, "DD 18 C4 01"}, {0x82, units("00", 126)}, {0x1C8, "00"}}},
        {"a fill then reserved space", kFillThenReserved, z180,
         {{0, "C3 C8 01"}, {0x81, units("00", 127)}, {0x1C8, "00"}}},
        {"a fill then reserved space", kFillThenReserved, z8,
         {{0, "8D 01 C8"}, {0x81, units("FF", 127)}, {0x1C8, "FF"}}},
    };
    for (const Case& c : cases) {
        std::map<uint32_t, uint8_t> expected;
        for (const auto& [address, bytes] : c.image) {
            for (size_t i = 0; i * 3 < bytes.size(); ++i)
                expected[address + uint32_t(i)] = uint8_t(std::stoul(bytes.substr(3 * i, 2), nullptr, 16));
        }
        for (const std::vector<std::string>& options : c.processors) {
            TempDir dir;
            RunResult r = assembleHex(dir, c.source, options);
            std::string where = std::string(c.name) + " on " + options[0];
            EXPECT_EQ(r.exit, 0) << where << "\n" << r.output;
            EXPECT_EQ(diagnostics(r.output), std::vector<std::string>{}) << where;
            EXPECT_EQ(hex_data_bytes(dir.read("t.hex")), expected) << where;
        }
    }
}

// A frame section defined again is error 11 alone: both passes go on in
// that frame.
TEST(PassAgreement, AFrameDefinedTwiceIsError11Alone) {
    AssemblyImage image =
        assemble_image("\t.frame fa,fr1,rom\n\t.text\n\t.frame fa,fr1,rom\n\tnop\n", {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output),
              std::vector<std::string>{at(3, "TARNASM-E0011 Error: Label 'fr1' is already defined")});
    EXPECT_EQ(image.run.exit, 1);
    ASSERT_NE(image.section("fr1"), nullptr);
    EXPECT_EQ(hex(image.section("fr1")->bytes), "00");
}

}  // namespace
}  // namespace tarnasm::test

namespace tarnasm::test {
namespace {

// The target a branch's bytes give, and the form's size; none when the
// bytes are no branch of that processor.
struct Decoded {
    uint32_t target;
    int size;
};
using Image = std::map<uint32_t, uint8_t>;
using Decoder = std::function<std::optional<Decoded>(const Image&, uint32_t)>;

int byteAt(const Image& image, uint32_t address) {
    auto it = image.find(address);
    return it == image.end() ? -1 : int(it->second);
}

uint32_t littleEndian(const Image& image, uint32_t address, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = v << 8 | uint32_t(byteAt(image, address + k));
    return v;
}

bool fitsSigned(int64_t e, int bits) {
    return e >= -(int64_t(1) << (bits - 1)) && e < (int64_t(1) << (bits - 1));
}

// JR and JR cc (NZ, Z, NC, C), short or grown into JP (-J).
std::optional<Decoded> decodeZ180(const Image& image, uint32_t at) {
    int first = byteAt(image, at);
    if (first == 0x18 || (first & 0xE7) == 0x20) return Decoded{at + 2 + uint32_t(int8_t(byteAt(image, at + 1))), 2};
    if (first == 0xC3 || (first & 0xE7) == 0xC2) return Decoded{littleEndian(image, at + 1, 2), 3};
    return std::nullopt;
}

// JR and JR cc with an 8-, 16- (DD) or 24-bit (FD) displacement.
std::optional<Decoded> decodeZ380(const Image& image, uint32_t at) {
    int first = byteAt(image, at);
    if (first == 0x18 || (first & 0xE7) == 0x20) return Decoded{at + 2 + uint32_t(int8_t(byteAt(image, at + 1))), 2};
    int op = byteAt(image, at + 1);
    if (op != 0x18 && (op & 0xE7) != 0x20) return std::nullopt;
    if (first == 0xDD) return Decoded{at + 4 + uint32_t(int16_t(littleEndian(image, at + 2, 2))), 4};
    if (first == 0xFD) {
        uint32_t e = littleEndian(image, at + 2, 3);
        return Decoded{at + 5 + (e ^ 0x800000u) - 0x800000u, 5};
    }
    return std::nullopt;
}

// Many branches that grow, over reserved space and in two sections that
// take turns, with targets before and after them, some in the other
// section and some past 32K: every branch in the image lands on its label,
// in the form its distance needs.
TEST(PassAgreement, ManyGrowingBranchesLandOnTheirLabels) {
    const int n = 400;
    std::string source;
    for (int i = 0; i < n; ++i) {
        if (i % 100 == 0) source += "\t.sect s" + std::to_string(i / 100 % 2) + "\n";
        source += "L" + std::to_string(i) + ":\tjr L" + std::to_string((i * 37 + 11) % n) + "\n";
        if (i % 7) source += "\t.blkb " + std::to_string(i % 7 * 10) + "\n";
        if (i == 150) source += "\t.blkb 33000\n";
    }
    struct Case {
        std::vector<std::string> options;
        Decoder decode;
        std::map<int, int> sizes;  // how many branches take each size
    };
    const Case cases[] = {
        {{"-pZ180", "-J"}, decodeZ180, {{2, 8}, {3, 392}}},
        {{"-pZ380"}, decodeZ380, {{2, 7}, {4, 165}, {5, 228}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<uint32_t> addresses;
        RunResult r = assembleHex(dir, source, c.options, [&](Assembler& a) {
            for (int i = 0; i < n; ++i) {
                AsmSymbol* s = asm_symbol_lookup(a, NS_ORDINARY, intern_name(("L" + std::to_string(i)).c_str()));
                addresses.push_back(s && s->section ? s->section->provisional + s->value.u : 0xFFFFFFFFu);
            }
        });
        ASSERT_EQ(r.exit, 0) << c.options[0] << "\n" << r.output;
        std::map<uint32_t, uint8_t> image = hex_data_bytes(dir.read("t.hex"));
        std::map<int, int> sizes;
        for (int i = 0; i < n; ++i) {
            std::optional<Decoded> d = c.decode(image, addresses[size_t(i)]);
            ASSERT_TRUE(d) << c.options[0] << ": no branch at L" << i;
            EXPECT_EQ(d->target, addresses[size_t((i * 37 + 11) % n)]) << c.options[0] << ": the branch at L" << i;
            ++sizes[d->size];
        }
        EXPECT_EQ(sizes, c.sizes) << c.options[0];
    }
}


// A fill that is empty in pass 1 and grows when a jump before it does
// takes along the label and the jump that follow it, which pass 2 places
// after the fill; the label defined before the fill stays in front of it.
TEST(PassAgreement, AnEmptyFillThatGrowsTakesWhatFollowsIt) {
    const std::string source = "\tjr T\n\t.blkb 126\nX:\n\t.align\nY:\tjr T\n\t.blkb 200\nT:\tnop\n";
    TempDir dir;
    std::map<std::string, uint32_t> labels;
    RunResult r = assembleHex(dir, source, {"-pZ180", "-J"}, [&](Assembler& a) {
        for (const char* name : {"X", "Y", "T"}) labels[name] = label_value(a, name);
    });
    ASSERT_EQ(r.exit, 0) << r.output;
    // JP T (3 bytes), 126 reserved, a fill to 256, JP T, 200 reserved.
    EXPECT_EQ(labels, (std::map<std::string, uint32_t>{{"X", 129}, {"Y", 256}, {"T", 459}}));
    Image image = hex_data_bytes(dir.read("t.hex"));
    EXPECT_EQ(decodeZ180(image, 0)->target, 459u);
    EXPECT_EQ(decodeZ180(image, 256)->target, 459u);
    EXPECT_EQ(byteAt(image, 255), 0);
}

// Random programs of relative jumps, data and reserved space, many of their
// jumps at the edge of their reach so that growths push others out in
// chains, forward and back: the layout is that of a plain model that starts
// every jump short and answers the jumps in rounds in the order of the
// source, each made as long as its distance needs where everything stands
// at that moment, until a round changes none; the image has the model's
// bytes, every label stands where the model puts it, and every jump decoded
// from the HEX lands on its label. In a third of the programs half the
// jumps go to equates of their labels (some plus a constant equate of zero),
// in another third to their labels plus an equate of zero that depends on a
// label itself. The second half of the programs also aligns among the
// jumps (".align n", which leaves a gap, and in every other program
// ".align" alone, which fills with zeros to the next 128). A third of the
// programs places code with ".org", in an order of addresses other than
// that of the source too (back into room left before code placed
// earlier), each with room for every jump before it at its longest, or
// only a few bytes past where that code ends with its jumps short: a jump
// whose longer form would run into the code placed after it keeps its
// size, and where that cannot reach, its line has the error that says so;
// half of those programs begin with a jump that grows and shrinks again.
TEST(PassAgreement, RandomBranchProgramsTakeTheLayoutOfAPlainRelaxation) {
    struct Statement {
        int kind;  // 0 a jump, 1 data, 2 reserved space, 3 .align n, 4 .align (a fill), 5 .org
        int target = 0;  // a jump's statement (the last one's label is past the end)
        uint8_t op = 0x18;  // JR, or JR cc
        std::vector<uint8_t> bytes;  // data
        int reserved = 0;  // reserved space; the multiple of .align n; where .org places
    };
    static const std::pair<const char*, uint8_t> conditions[] = {
        {"", 0x18}, {"nz,", 0x20}, {"z,", 0x28}, {"nc,", 0x30}, {"c,", 0x38}};
    // Each processor's sizes for a jump whose distance from its place is d,
    // and its encoding at a place (the longer forms only).
    struct Processor {
        std::vector<std::string> options;
        Decoder decode;
        int (*needs)(int64_t d);
        void (*encode)(Image& image, uint32_t at, int size, uint8_t op, uint32_t target);
        // Relaxes in a section that .org made absolute, where a jump to a
        // label defined after the .org takes the size its distance needs,
        // shorter again too (the Z180 keeps JR there).
        bool absolute;
    };
    const Processor processors[] = {
        {{"-pZ180", "-J"}, decodeZ180, [](int64_t d) { return fitsSigned(d - 2, 8) ? 2 : 3; },
         [](Image& image, uint32_t at, int size, uint8_t op, uint32_t target) {
             if (size == 2) {
                 image[at] = op;
                 image[at + 1] = uint8_t(target - (at + 2));
                 return;
             }
             image[at] = op == 0x18 ? 0xC3 : uint8_t(op + 0xA2);
             image[at + 1] = uint8_t(target);
             image[at + 2] = uint8_t(target >> 8);
         },
         false},
        {{"-pZ380"}, decodeZ380,
         [](int64_t d) { return fitsSigned(d - 2, 8) ? 2 : fitsSigned(d - 4, 16) ? 4 : 5; },
         [](Image& image, uint32_t at, int size, uint8_t op, uint32_t target) {
             uint32_t e = target - (at + uint32_t(size));
             if (size == 2) {
                 image[at] = op;
                 image[at + 1] = uint8_t(e);
                 return;
             }
             image[at] = size == 4 ? 0xDD : 0xFD;
             image[at + 1] = op;
             for (int k = 0; k < size - 2; ++k) image[at + 2 + uint32_t(k)] = uint8_t(e >> (8 * k));
         },
         true},
    };
    std::mt19937 random(74);
    auto below = [&](int n) { return int(random() % uint32_t(n)); };
    const int programs = 160;
    for (int program = 0; program < programs; ++program) {
        // The program, its jumps' targets chosen at the edge of the short
        // reach in the layout with every jump short, or anywhere.
        bool aligning = program >= programs / 2;
        int count = 20 + below(280);
        std::vector<Statement> statements(static_cast<size_t>(count));
        for (Statement& st : statements) {
            int k = below(aligning ? 24 : 20);
            st.kind = k < 9 ? 0 : k < 19 ? 1 : k < 20 ? 2 : k < 23 ? 3 : 4;
            st.op = conditions[below(5)].second;
            if (st.kind == 1) {
                st.bytes.resize(size_t(1 + below(k < 14 ? 8 : 130)));
                for (uint8_t& b : st.bytes) b = uint8_t(below(256));
            }
            if (st.kind == 2) st.reserved = 1 + below(200);
            if (st.kind == 3) st.reserved = 2 << below(4);
        }
        // Some jumps over nearly 32K, which growths push past the Z380's
        // 16 bits.
        if (program % 4 == 3) statements[size_t(below(count))] = Statement{2, 0, 0x18, {}, 32400 + below(400)};
        // Fills in every other program only: the others align alone.
        if (program % 2) {
            for (Statement& st : statements) {
                if (st.kind == 4) st = Statement{3, 0, 0x18, {}, 4};
            }
        }
        // Where each statement starts with the jumps of these sizes.
        auto layout = [&](const std::vector<int>& sizes) {
            std::vector<uint32_t> at(size_t(count) + 1, 0);
            for (int i = 0; i < count; ++i) {
                const Statement& st = statements[size_t(i)];
                uint32_t here = at[size_t(i)];
                uint32_t next = here;
                switch (st.kind) {
                case 0: next = here + uint32_t(sizes[size_t(i)]); break;
                case 1: next = here + uint32_t(st.bytes.size()); break;
                case 2: next = here + uint32_t(st.reserved); break;
                case 3: {
                    auto multiple = uint32_t(st.reserved);
                    next = (here + multiple - 1) / multiple * multiple;
                    break;
                }
                case 4: next = (here + 127) / 128 * 128; break;
                default: next = uint32_t(st.reserved); break;
                }
                at[size_t(i) + 1] = next;
            }
            return at;
        };
        // A few .org: the code before the first, and after each, is a zone;
        // the zones lie in an order of addresses that begins with the first
        // (at 0), each past where the one before it ends with every jump at
        // its longest (5 bytes), or with every jump short and a few bytes
        // more.
        bool placed = program % 3 == 0;
        std::vector<int> zoneOf(size_t(count) + 1, 0);
        std::vector<int> zoneEnds{count};  // the statement after each zone (its .org, or the end)
        std::vector<int64_t> limits;       // where the zone next in address order begins (-1: none)
        bool shrinking = false;  // the program begins with K and J
        // The end of a zone: its last statement's, the byte after the
        // program's end in the last one.
        auto zoneEnd = [&](const std::vector<uint32_t>& at, int z) {
            int after = zoneEnds[size_t(z)];
            return int64_t(at[size_t(after)]) + (after == count);
        };
        if (placed) {
            for (int k = below(3); k >= 0; --k) statements[size_t(below(count))] = Statement{5, 0, 0x18, {}, 0};
            // Half of them begin with a zone of a jump K to the label after
            // a jump J, at the edge of K's short reach, and data that ends a
            // few bytes short of the zone placed next; J goes to the start
            // of that zone, one or two bytes out of its short reach. J
            // grows, which pushes K out of reach; K grows, and J shrinks
            // again.
            shrinking = count > 5 && below(2);
            if (shrinking) {
                statements[0] = Statement{0, 3, conditions[below(5)].second, {}, 0};
                statements[1] = Statement{1, 0, 0x18, std::vector<uint8_t>(125, 0x76), 0};
                statements[2] = Statement{0, 5, conditions[below(5)].second, {}, 0};
                statements[3] = Statement{1, 0, 0x18, std::vector<uint8_t>(size_t(110 + below(12)), 0x76), 0};
                statements[4] = Statement{5, 0, 0x18, {}, 0};
            }
            zoneEnds.clear();
            for (int i = 0; i < count; ++i) {
                zoneOf[size_t(i) + 1] = zoneOf[size_t(i)] + (statements[size_t(i)].kind == 5);
                if (statements[size_t(i)].kind == 5) zoneEnds.push_back(i);
            }
            zoneEnds.push_back(count);
            std::vector<int> order(zoneEnds.size());
            for (size_t z = 0; z < order.size(); ++z) order[z] = int(z);
            std::shuffle(order.begin() + 1, order.end(), random);
            if (shrinking) std::iter_swap(order.begin() + 1, std::find(order.begin(), order.end(), 1));
            // (Fills only in the zone that is last in address order: a
            // growth before a fill that would run into code placed after it
            // is refused before the fill would take it.)
            for (int i = 0; i < count; ++i) {
                if (statements[size_t(i)].kind == 4 && zoneOf[size_t(i)] != order.back())
                    statements[size_t(i)] = Statement{3, 0, 0x18, {}, 8};
            }
            for (size_t k = 1; k < order.size(); ++k) {
                bool roomy = below(2) == 0;
                int o = zoneEnds[size_t(order[k]) - 1];
                int64_t end = zoneEnd(layout(std::vector<int>(size_t(count), roomy ? 5 : 2)), order[k - 1]);
                statements[size_t(o)].reserved = int(end + below(roomy ? 4 : 12));
                if (shrinking && k == 1)
                    statements[4].reserved = int(layout(std::vector<int>(size_t(count), 2))[3]) + 128 + below(2);
            }
            limits.assign(order.size(), -1);
            for (size_t k = 1; k < order.size(); ++k)
                limits[size_t(order[k - 1])] = statements[size_t(zoneEnds[size_t(order[k]) - 1])].reserved;
        }
        // Whether the zone of the i-th statement, laid out at `at`, runs into
        // the code placed after it.
        auto runsInto = [&](const std::vector<uint32_t>& at, int i) {
            int z = zoneOf[size_t(i)];
            return placed && limits[size_t(z)] >= 0 && zoneEnd(at, z) > limits[size_t(z)];
        };
        std::vector<int> sizes(size_t(count), 2);
        std::vector<uint32_t> shortAt = layout(sizes);
        for (int i = 0; i < count; ++i) {
            if (statements[size_t(i)].kind != 0) continue;
            std::vector<int> edge;
            for (int j = 0; j <= count; ++j) {
                int64_t d = int64_t(shortAt[size_t(j)]) - int64_t(shortAt[size_t(i)]) - 2;
                if ((d >= 118 && d <= 136) || (d >= -140 && d <= -122)) edge.push_back(j);
                if ((d >= 32600 && d <= 32770) || (d >= -32775 && d <= -32600)) edge.push_back(j);
            }
            statements[size_t(i)].target = !edge.empty() && below(4) ? edge[size_t(below(int(edge.size())))] : below(count + 1);
        }
        if (shrinking) {
            statements[0].target = 3;
            statements[2].target = 5;
        }
        std::string source = "K .equ 0\n";
        std::string equates;
        std::vector<int> lines(static_cast<size_t>(count));  // the line of each statement's label
        int line = 1;
        for (int i = 0, counted = 0; i < count; ++i) {
            const Statement& st = statements[size_t(i)];
            line += int(std::count(source.begin() + counted, source.end(), '\n'));
            counted = int(source.size());
            lines[size_t(i)] = line;
            source += "S" + std::to_string(i) + ":";
            if (st.kind == 0) {
                const char* condition = "";
                for (const auto& [text, op] : conditions)
                    if (op == st.op) condition = text;
                std::string target = "S" + std::to_string(st.target);
                if (program % 3 && below(2)) {
                    const char* plus = program % 3 == 2 ? "+NIL" : below(2) ? "+K" : "";
                    equates += "E" + std::to_string(i) + " .equ " + target + plus + "\n";
                    target = "E" + std::to_string(i);
                }
                source += "\tjr " + std::string(condition) + target + "\n";
            } else if (st.kind == 1) {
                source += "\t.byte ";
                for (size_t k = 0; k < st.bytes.size(); ++k) source += (k ? "," : "") + std::to_string(st.bytes[k]);
                source += "\n";
            } else if (st.kind == 2) {
                source += "\t.blkb " + std::to_string(st.reserved) + "\n";
            } else if (st.kind == 3) {  // which takes no label
                source += "\n\t.align " + std::to_string(st.reserved) + "\n";
            } else if (st.kind == 4) {
                source += "\n\t.align\n";
            } else {
                source += "\n\t.org " + std::to_string(st.reserved) + "\n";
            }
        }
        source += "S" + std::to_string(count) + ":\t.byte 0\nNIL .equ S1-S1\n" + equates;
        for (const Processor& p : processors) {
            if (placed && !p.absolute) continue;
            std::string where = p.options[0] + ", program " + std::to_string(program);
            // The model: in rounds over the jumps in the order of the
            // source, every jump as long as its distance needs where
            // everything stands then, never shorter than it was (but in a
            // section placed by .org, towards a label defined after the
            // first .org, which is absolute), until no size changes; a jump
            // that would grow into code placed after it keeps its size from
            // then on.
            std::vector<int> model(size_t(count), 2);
            std::vector<bool> refused(size_t(count), false);
            std::vector<uint32_t> at = layout(model);
            for (bool changed = true; changed;) {
                changed = false;
                for (int i = 0; i < count; ++i) {
                    const Statement& st = statements[size_t(i)];
                    if (st.kind != 0 || refused[size_t(i)]) continue;
                    int need = p.needs(int64_t(at[size_t(st.target)]) - int64_t(at[size_t(i)]));
                    int was = model[size_t(i)];
                    if (need > was || (zoneOf[size_t(st.target)] > 0 && need != was)) {
                        model[size_t(i)] = need;
                        std::vector<uint32_t> moved = layout(model);
                        if (need > was && runsInto(moved, i)) {
                            model[size_t(i)] = was;
                            refused[size_t(i)] = true;
                            continue;
                        }
                        at = std::move(moved);
                        changed = true;
                    }
                }
            }
            // Each refused jump that does not reach its target has the error.
            std::vector<std::string> errors;
            for (int i = 0; i < count; ++i) {
                const Statement& st = statements[size_t(i)];
                int64_t d = int64_t(at[size_t(st.target)]) - int64_t(at[size_t(i)]);
                if (refused[size_t(i)] && p.needs(d) > model[size_t(i)])
                    errors.push_back(test::at(lines[size_t(i)], kIntoOrg));
            }
            Image expected;
            for (int i = 0; i < count; ++i) {
                const Statement& st = statements[size_t(i)];
                uint32_t place = at[size_t(i)];
                if (st.kind == 0) p.encode(expected, place, model[size_t(i)], st.op, at[size_t(st.target)]);
                for (size_t k = 0; k < st.bytes.size(); ++k) expected[place + uint32_t(k)] = st.bytes[k];
                if (st.kind == 4) {
                    for (uint32_t k = place; k < at[size_t(i) + 1]; ++k) expected[k] = 0;
                }
            }
            expected[at[size_t(count)]] = 0;

            TempDir dir;
            std::vector<uint32_t> labels;
            RunResult r = assembleHex(dir, source, p.options, [&](Assembler& a) {
                for (int i = 0; i <= count; ++i) labels.push_back(label_value(a, ("S" + std::to_string(i)).c_str()));
            });
            ASSERT_EQ(diagnostics(r.output), errors) << where << "\n" << source;
            ASSERT_EQ(r.exit, errors.empty() ? 0 : 1) << where << "\n" << r.output << source;
            size_t differs = 0;
            while (differs < at.size() && differs < labels.size() && labels[differs] == at[differs]) ++differs;
            ASSERT_EQ(labels, at) << where << ": S" << differs << " first\n" << source;
            if (!errors.empty()) continue;  // (no image then)
            Image image = hex_data_bytes(dir.read("t.hex"));
            ASSERT_EQ(image, expected) << where << "\n" << source;
            for (int i = 0; i < count; ++i) {
                const Statement& st = statements[size_t(i)];
                if (st.kind != 0) continue;
                std::optional<Decoded> d = p.decode(image, labels[size_t(i)]);
                ASSERT_TRUE(d) << where << ": no jump at S" << i;
                EXPECT_EQ(d->target, labels[size_t(st.target)]) << where << ": the jump at S" << i;
                EXPECT_EQ(d->size, model[size_t(i)]) << where << ": the jump at S" << i;
            }
        }
    }
}

}  // namespace
}  // namespace tarnasm::test

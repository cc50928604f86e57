// The directives: the units they emit into their sections and the messages
// they give, case by case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/output.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// Messages and bytes are compared together, so a case with an error also fixes what is emitted in
// place of the bad item and whether the rest of the line is still read.
struct DataCase {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    std::string section;  // whose bytes are compared
    std::string bytes;    // its buffer, units low byte first
    std::vector<std::string> messages;
};

// The messages are compared first because ASSERT_NE returns from this function when the section
// does not exist. The caller's loop then goes on with the next case.
void check(const DataCase& c) {
    AssemblyImage image = assemble_image(c.source, c.options);
    EXPECT_EQ(diagnostics(image.run.output), c.messages) << c.name;
    const SectionImage* s = image.section(c.section);
    ASSERT_NE(s, nullptr) << c.name << "\n" << image.run.output;
    EXPECT_EQ(hex(s->bytes), c.bytes) << c.name;
}

const std::string E73 = "TARNASM-E0073 Error: Operand out of range";

// A value out of range is reported and emitted as zero, and the items after it are still read: "db
// -129, 1" gives 00 01. Fixed-point numbers are scaled by their width, so 0.5 is 4000h in .fixed,
// 40000000h in .lfixed and 40h in .bfixed, and -1.0 is 8000h.
TEST(DataDirectives, UnitsByDirectiveAndSectionWidth) {
    const std::vector<std::string> z180{"-pZ180"};
    // The string directives differ in how they mark the end: .ascic sets the top bit of the last
    // character (42h becomes C2h), .ascil puts the length in front, and .asciz adds a zero after
    // each item, numbers too. They cut a large number down with a warning, so 300 becomes 2Ch. In
    // a 16-bit section "ABC" packs into the units 4142h and 4300h, which the buffer holds as 42 41
    // 00 43.
    const DataCase cases[] = {
        {"byte range edges", " .byte 255,-128,0\n", z180, ".text", "FF 80 00", {}},
        {"byte above the range", " .byte 256\n", z180, ".text", "00", {at(1, E73)}},
        {"byte below the range: the item goes on as zero", " db -129, 1\n", z180, ".text", "00 01", {at(1, E73)}},
        {"strings and repeat counts", " .byte \"AB\",[3]7\n", z180, ".text", "41 42 07 07 07", {}},
        {"word of a string, low byte first", " .word \"AB\"\n", z180, ".text", "41 00 42 00", {}},
        {"word range", " dw 65535,-32768\n .word 65536\n", z180, ".text", "FF FF 00 80 00 00", {at(2, E73)}},
        {"trio and long", " .trio 123456h\n .long 12345678h\n", z180, ".text", "56 34 12 78 56 34 12", {}},
        {"float", " .float 1.5, 2\n", z180, ".text", "00 00 C0 3F 00 00 00 40", {}},
        {"fixed point", " .fixed 0.5, -1.0\n .lfixed 0.5\n .bfixed 0.5\n", z180, ".text",
         "00 40 00 80 00 00 00 40 40", {}},
        {"fixed point out of range", " .fixed 1.0\n", z180, ".text", "00 00",
         {at(1, "TARNASM-E0083 Error: Fixed-point number '1.000000' is out of range [-1.0,1.0)")}},
        {"string directives", " .ascii \"AB\"\n .ascic \"AB\"\n .ascil \"AB\"\n .asciz \"AB\",65\n", z180, ".text",
         "41 42 41 C2 02 41 42 41 42 00 41 00", {}},
        {"empty string and a byte out of range", " .ascii \"\", 300\n", z180, ".text", "2C",
         {at(1, "TARNASM-W0007 Warning: Zero-length string in data declaration"),
          at(1, "TARNASM-W0008 Warning: Operand out of range")}},
        {"block fill", " .blkb 3,0FFh\n .blkw 1,1234h\n .blkl 1,1\n", z180, ".text", "FF FF FF 34 12 01 00 00 00", {}},
        {"16-bit section: characters packed high byte first", " .asciz \"AB\"\n .ascii \"ABC\"\n", {}, "code",
         "42 41 00 00 42 41 00 43", {}},
        {"16-bit section: one unit per byte and word, two per long", " .byte 1\n .word 2\n .long 10002h\n", {},
         "code", "01 00 02 00 01 00 02 00", {}},
        {"a value of another type", " .byte 1.5\n", z180, ".text", "00",
         {at(1, "TARNASM-E0058 Error: Invalid operand")}},
    };
    for (const DataCase& c : cases) check(c);
}

// Items are separated by commas: a missing one is error 99 and nothing
// after it is emitted; under -P the comma is optional and the next item is
// read.
TEST(DataDirectives, AMissingCommaIsError99ExceptUnderMinusP) {
    const std::vector<std::string> z180{"-pZ180"}, compat{"-pZ180", "-P"};
    const std::string E99 = "TARNASM-E0099 Error: Expected a comma (,)";
    // The item before the missing comma is still emitted, so ".byte 1 2" gives 01 alone. Block
    // fills and reservations are dropped as a whole, which leaves only the 09 of the first line.
    // Under -P the same ".blkb 2 3" reads 3 as the fill value and gives 03 03.
    const DataCase cases[] = {
        {"byte and word", " .byte 1 2\n .word 1 2\n", z180, ".text", "01 01 00", {at(1, E99), at(2, E99)}},
        {"long", " .long 1 2\n", z180, ".text", "01 00 00 00", {at(1, E99)}},
        {"string", " .ascii \"a\" \"b\"\n", z180, ".text", "61", {at(1, E99)}},
        {"fixed point", " .fixed 0.5 0.25\n", z180, ".text", "00 40", {at(1, E99)}},
        {"after a repeat count", " .byte [2]1 2\n", z180, ".text", "01 01", {at(1, E99)}},
        {"-P: byte and word", " .byte 1 2\n .word 1 2\n", compat, ".text", "01 02 01 00 02 00", {}},
        {"-P: long, string and fixed point", " .long 1 2\n .ascii \"a\" \"b\"\n .fixed 0.5 0.25\n", compat, ".text",
         "01 00 00 00 02 00 00 00 61 62 00 40 00 20", {}},
        {"commas as ever", " .byte 1,2\n .ascii \"a\",\"b\"\n", z180, ".text", "01 02 61 62", {}},
        // An optional operand after its comma: without the comma it is not
        // left out silently.
        {"block fill and blocking", " .byte 9\n .blkb 2 3\n .blkw 1 5\n .bss b,2 1\nu .usect \"s\",2 1\n", z180, ".text", "09",
         {at(2, E99), at(3, E99), at(4, E99), at(5, E99)}},
        {"-P: block fill", " .blkb 2 3\n .blkw 1 5\n", compat, ".text", "03 03 05 00", {}},
    };
    for (const DataCase& c : cases) check(c);
}

// Plain numbers and character constants, the bulk of a data table, next
// to every other kind of item: each gives its value, in its place, with the
// messages it gives alone.
TEST(DataDirectives, PlainNumbersAmongOtherItems) {
    const std::vector<std::string> z180{"-pZ180"};
    const std::string E5 = "TARNASM-E0005 Error: Syntax error";
    const std::string E58 = "TARNASM-E0058 Error: Invalid operand";
    const std::string E99 = "TARNASM-E0099 Error: Expected a comma (,)";
    const std::string E85 = "TARNASM-E0085 Error: Integral constant overflow";
    // The directive with its blanks takes 7 characters, 328 items with their commas take 656, and
    // the last digit makes 664. The assertion holds that length, so a change to the text cannot
    // quietly turn this into a shorter line.
    std::string longest = " .byte ";
    for (int i = 0; i < 328; ++i) longest += "1,";
    longest += "2";
    ASSERT_EQ(longest.size(), size_t(664));
    // The last item is 2 where the others are 1, so a line cut short at its end would show in the
    // bytes.
    std::string longestBytes;
    for (int i = 0; i < 328; ++i) longestBytes += "01 ";
    longestBytes += "02";
    // Errors differ in how much of the line they cost. An item out of range or of the wrong type
    // becomes zero and the next one is read. A constant that overflows 32 bits, such as
    // 4294967296, emits nothing and drops the rest of its line, so the 2 after it does not appear.
    // Leading zeros do not count towards an overflow.
    const DataCase cases[] = {
        {"numbers of every radix and character constants", " .byte 0, 255, 0ffh, 377o, 11111111b, 1f, 'A', '\\n'\n",
         z180, ".text", "00 FF FF FF FF 1F 41 0A", {}},
        {"character constants of the bytes that end an item", " .byte ',', ';', ' ', 0dh, '\\'', 2\n", z180, ".text",
         "2C 3B 20 0D 27 02", {}},
        {"an expression, a later name and a repeat count between them",
         " .byte 1, 2 *3, x, [2]4, 5 ; five\nx .equ 7\n", z180, ".text", "01 06 07 04 04 05", {}},
        {"a string and a negative number", " .byte \"AB\", 1, -1, 2\n", z180, ".text", "41 42 01 FF 02", {}},
        {"the largest of each width", " .word 65535, 1\n .trio 0FFFFFFh, 1\n .long 0FFFFFFFFh, 1\n", z180, ".text",
         "FF FF 01 00 FF FF FF 01 00 00 FF FF FF FF 01 00 00 00", {}},
        {"out of range between plain numbers", " .byte 1, 256, 2\n .word 3, 65536\n", z180, ".text",
         "01 00 02 03 00 00 00", {at(1, E73), at(2, E73)}},
        {"out of range right before a comma", " .byte 1,256,2,999,\t3\n", z180, ".text", "01 00 02 00 03",
         {at(1, E73), at(1, E73)}},
        {"a float between them", " .byte 1, 2.5, 3\n", z180, ".text", "01 00 03", {at(1, E58)}},
        {"a comma and nothing after it", " .byte 1, 2,\n", z180, ".text", "01 02", {at(1, E5)}},
        {"a missing comma after them", " .byte 1, 2 3\n", z180, ".text", "01 02", {at(1, E99)}},
        {"in a macro's expansion", "m .macro x1\n .byte 1,x1,3, 4\n .endm\n m 2\n", z180, ".text", "01 02 03 04", {}},
        {"16-bit units", " .byte 1, 2\n .word 3\n", {}, "code", "01 00 02 00 03 00", {}},
        {"the longest line", longest + "\n", z180, ".text", longestBytes, {}},
        {"ten digits and more, leading zeros", " .long 1, 4294967295, 4294967296, 2\n .long 12345678901\n .byte 0000000001, 2\n",
         z180, ".text", "01 00 00 00 FF FF FF FF 01 02", {at(1, E85), at(2, E85)}},
    };
    for (const DataCase& c : cases) check(c);
}

// Random data lines: numbers of every radix, width and length, character
// constants and expressions among them, blanks and a comment here and there;
// the bytes are those of the values drawn, whatever way each was written.
TEST(DataDirectives, RandomDataLinesGiveTheValuesWritten) {
    // The fixed seed draws the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(2026);
    // The bound is 64 bits wide because the largest one asked for is 0xFFFFFFFF + 1, which would
    // be zero in 32 bits.
    auto below = [&random](uint64_t n) { return uint64_t(random() % n); };
    struct Kind {
        const char* directive;
        int width;
    };
    const Kind kinds[] = {{".byte", 1}, {".word", 2}, {".long", 4}};
    // Half of the choices are empty, so items that touch their commas stay common.
    auto blanks = [&] {
        static const char* const choices[] = {"", "", "", " ", "\t", "  "};
        return std::string(choices[below(6)]);
    };
    // Digits come out lowest first and are inserted at the front. The loop runs its body before
    // the test so that zero gives "0" and not an empty string.
    auto digitsOf = [](uint64_t v, int radix) {
        std::string out;
        do {
            out.insert(out.begin(), "0123456789ABCDEF"[v % radix]);
            v /= radix;
        } while (v);
        return out;
    };
    std::string source;
    std::vector<uint8_t> expected;
    for (int line = 0; line < 400; ++line) {
        const Kind& kind = kinds[below(3)];
        // The largest value that fits the directive: 255 for .byte, 65535 for .word.
        uint64_t largest = kind.width == 4 ? 0xFFFFFFFFull : (uint64_t(1) << (8 * kind.width)) - 1;
        // Lines up to some 600 characters, the longest a line may be.
        std::string text = " " + std::string(kind.directive) + " ";
        // Each fifth line may have up to 160 items and the others up to 12, so both long tables
        // and short lines occur.
        int count = 1 + int(below(line % 5 == 0 ? 160 : 12));
        // The length is tested before an item is added, so the last one may run past 560. The
        // longest item is 32 binary digits and a "b", and with blanks, comma and closing comment
        // the line stays under the 664 characters tested above.
        for (int i = 0; i < count && text.size() < 560; ++i) {
            // Mostly the small numbers of a table, now and then the largest.
            uint64_t value = below(4) ? below(128) : below(2) ? largest : below(largest + 1);
            std::string item;
            switch (below(8)) {
            // Up to two leading zeros, which must not change the value or its radix.
            case 0: item = std::string(below(3), '0') + digitsOf(value, 10); break;
            case 1: {
                std::string h = digitsOf(value, 16);
                // A hexadecimal number has to begin with a digit or it would read as a name, so
                // 255 is written 0FFh. The comparison works because letters come after '9' in
                // ASCII.
                item = (h[0] > '9' ? "0" : "") + h + (below(2) ? "h" : "H");
                break;
            }
            case 2: item = digitsOf(value, 8) + "o"; break;
            case 3: item = digitsOf(value, 2) + "b"; break;
            case 4:
                // The bound comes before isalnum, which is defined only for values an unsigned
                // char can hold. Letters and digits alone are used, since a quote or a backslash
                // would need an escape.
                if (value < 0x80 && std::isalnum(int(value))) {
                    item = "'" + std::string(1, char(value)) + "'";
                } else {
                    item = digitsOf(value, 10);
                }
                break;
            // The brackets and the "+0" make the item an expression with the same value. Values
            // from 7FFFFFFFh up are written as plain decimals instead.
            case 5: item = value < 0x7FFFFFFF ? "(" + digitsOf(value, 10) + ")+0" : digitsOf(value, 10); break;
            default: item = digitsOf(value, 10); break;
            }
            text += (i ? blanks() + "," + blanks() : "") + item;
            // The expected bytes come from the value drawn and not from its text, low byte first:
            // 1234h in a .word gives 34 12.
            for (int b = 0; b < kind.width; ++b) expected.push_back(uint8_t(value >> (8 * b)));
        }
        // One line in four ends in a comment. Its commas and numbers must not be taken for further
        // items.
        source += text + blanks() + (below(4) ? "" : "; the end of a line, 1,2,3") + "\n";
    }
    AssemblyImage image = assemble_image(source, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    const SectionImage* s = image.section(".text");
    ASSERT_NE(s, nullptr) << image.run.output;
    // Equal sizes are required first so that the loop cannot read past the end of the shorter
    // buffer. The loop then stops at the first byte that differs and names its position.
    ASSERT_EQ(s->bytes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(s->bytes[i], expected[i]) << "byte " << i;
}

TEST(DataDirectives, ReservedSpaceAndTheLabelsItNames) {
    // .space counts bits: 12 bits are one 16-bit unit, 17 bits two.
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    // The labels are read while the assembler of the run still exists. Each run overwrites the
    // same five variables, so its expectation has to come before the next run.
    auto values = [&](Assembler& run) {
        a = label_value(run, "a");
        b = label_value(run, "b");
        c = label_value(run, "c");
        d = label_value(run, "d");
        e = label_value(run, "e");
    };
    AssemblyImage wide = assemble_image("a .space 12\nb .space 17\nc .bes 32\nd ds 2\ne:\n", {}, values);
    EXPECT_EQ(diagnostics(wide.run.output), std::vector<std::string>{});
    // A label on .bes names the last unit reserved, not the first: 32 bits take units 3 and 4, so
    // c is 4 and d follows at 5. The operand of ds counts units.
    EXPECT_EQ(std::vector<uint32_t>({a, b, c, d, e}), std::vector<uint32_t>({0, 1, 4, 5, 7}));
    AssemblyImage bytes = assemble_image("a .blkw 2\nb .blkl 1\nc ds 3\nd .bes 8\ne:\n", {"-pZ180"}, values);
    EXPECT_EQ(diagnostics(bytes.run.output), std::vector<std::string>{});
    // Here a unit is a byte: two words take 4, one long takes 4 and ds 3 takes 3. The 8 bits of
    // .bes are the single byte 11, so its first and last unit are the same.
    EXPECT_EQ(std::vector<uint32_t>({a, b, c, d, e}), std::vector<uint32_t>({0, 4, 8, 11, 12}));
    // Under -P .block reserves space, aligned first by its second operand,
    // whose comma may be left out.
    AssemblyImage blocks = assemble_image("a .byte 1\nb .block 2,4\nc .block 1 8\nd .byte 2\ne:\n", {"-pZ180", "-P"}, values);
    EXPECT_EQ(diagnostics(blocks.run.output), std::vector<std::string>{});
    // The label gets the address after alignment. The first byte ends at 1, so b moves up to 4;
    // its two bytes end at 6, so c moves up to 8.
    EXPECT_EQ(std::vector<uint32_t>({a, b, c, d, e}), std::vector<uint32_t>({0, 4, 8, 9, 10}));
    AssemblyImage negative = assemble_image(" ds -1\n .blkb -2\n .space -8\n", {"-pZ180"});
    EXPECT_EQ(diagnostics(negative.run.output), std::vector<std::string>({at(1, E73), at(2, E73), at(3, E73)}));
}

struct MessageCase {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    std::vector<std::string> messages;
};

// For sources where the messages alone matter. The whole output is printed on a mismatch, since it
// shows the lines around the message.
void checkMessages(const MessageCase& c) {
    RunResult r = assemble(c.source, c.options);
    EXPECT_EQ(diagnostics(r.output), c.messages) << c.name << "\n" << r.output;
}

// Most sources hold several faulty lines and expect a message for each, in line order, so an error
// must not stop the lines after it from being checked. The number given to at() is the source line
// the message belongs to.
TEST(Directives, MessagesOfTheirRules) {
    const std::vector<std::string> z180{"-pZ180"};
    // Lines that give no message are part of the expectation. A second .romsize with the same
    // value is accepted and only a different one is error 76; .set may give a name a new value;
    // .mmsg without a number is neither an error nor a warning; and the text after .end is not
    // read, so "nothing here" is not reported.
    const MessageCase cases[] = {
        {"label on .text", "lab .text\n nop\n .byte lab\n", z180,
         {at(1, "TARNASM-W0005 Warning: Extraneous label discarded"),
          at(3, "TARNASM-E0012 Error: Symbol 'lab' is not defined")}},
        {"align by a power of two", " .align 4\n .align 3\n .align 0\n", z180,
         {at(2, "TARNASM-E0131 Error: Alignment operand must be a power of two"),
          at(3, "TARNASM-E0131 Error: Alignment operand must be a power of two")}},
        {"romsize once per pass", " .romsize 16\n .romsize 16\n .romsize=32\n .romsize 5\n", {},
         {at(3, "TARNASM-E0076 Error: This instruction may be used once only"), at(4, E73)}},
        {"processor names", " .cpu Z80180\n .cpu Z188\n cpu = nothing\n", z180,
         {at(2, "TARNASM-E0008 Error: Processor type conflicts with current processor"),
          at(3, "TARNASM-E0064 Error: 'nothing' is not a known processor name")}},
        {"disabled directive", " .vector x=1\n .target DSP\n .mmregs\n", z180,
         {at(1, "TARNASM-E0007 Error: Instruction unsupported by current processor"),
          at(2, "TARNASM-E0007 Error: Instruction unsupported by current processor"),
          at(3, "TARNASM-E0007 Error: Instruction unsupported by current processor")}},
        {"section names", "lab: nop\n .sect lab\n .section nowhere\n .section later\n .define later\n", z180,
         {at(2, "TARNASM-E0011 Error: Label 'lab' is already defined"),
          at(3, "TARNASM-E0117 Error: Symbol 'nowhere' is not a control section name"),
          at(4, "TARNASM-E0013 Error: Symbol 'later' is not defined or is forward referenced")}},
        {"section definitions",
         " .define one, align=4, space=rom\n .define two, align=3\n .define three, size=1\n .define $four\n"
         " .define one\n .define five, space=nowhere\n",
         z180,
         {at(2, "TARNASM-E0131 Error: Alignment operand must be a power of two"),
          at(3, "TARNASM-E0058 Error: Invalid operand"),
          at(4, "TARNASM-E0022 Error: Local symbol '$four' can't be made public"),
          at(5, "TARNASM-E0011 Error: Label 'one' is already defined"), at(6, "TARNASM-E0058 Error: Invalid operand")}},
        {"uninitialised blocks", " .usect \"data\", 4\nv .usect \"data\", 4, 1\n .bss $bb, 2\n .bss 5, 2\n", z180,
         {at(1, "TARNASM-E0009 Error: This instruction requires a label"),
          at(3, "TARNASM-E0022 Error: Local symbol '$bb' can't be made public"),
          at(4, "TARNASM-E0058 Error: Invalid operand")}},
        {"public and external names: an external defined here is defined twice",
         " .def lab, nothing, ext\n .extern ext, lab\n .global A\nlab: nop\n .extern $loc\n", z180,
         {at(1, "TARNASM-E0021 Error: Symbol 'lab' already declared external"),
          at(1, "TARNASM-E0012 Error: Symbol 'nothing' is not defined"),
          at(1, "TARNASM-E0021 Error: Symbol 'ext' already declared external"),
          at(3, "TARNASM-E0017 Error: Illegal use of symbol 'A'"),
          at(4, "TARNASM-E0011 Error: Label 'lab' is already defined"),
          at(5, "TARNASM-E0022 Error: Local symbol '$loc' can't be made public")}},
        {"public names the object cannot hold (a float, a string)",
         " .def half, txt\n .global half\nhalf .equ 1.5\ntxt .equ \"text\"\n", z180,
         {at(1, "TARNASM-E0017 Error: Illegal use of symbol 'half'"),
          at(1, "TARNASM-E0017 Error: Illegal use of symbol 'txt'"),
          at(2, "TARNASM-E0017 Error: Illegal use of symbol 'half'")}},
        {"a label defined before it is declared external", "lab: nop\n .extern lab\n", z180,
         {at(2, "TARNASM-E0011 Error: Label 'lab' is already defined")}},
        {"equates", " .equ 5\nX .equ ext\nY .set 1\nY .set 2\n .extern ext\n", z180,
         {at(1, "TARNASM-E0009 Error: This instruction requires a label"),
          at(2, "TARNASM-E0015 Error: Illegal use of external symbol")}},
        {"user messages", " .emsg \"stop\"\n .wmsg \"look\"\n .mmsg 1, \"from mmsg\"\n .mmsg \"note only\"\n", z180,
         {at(1, "TARNASM-E0001 Error: stop"), at(2, "TARNASM-W0001 Warning: look"),
          at(3, "TARNASM-E0001 Error: from mmsg")}},
        {"listing operands", " .print on, nodata, struct\n .print sideways\n .page 0\n .tab 33\n .width 0\n"
                             " .title 5\n .list maybe\n .page\n .length 60\n",
         z180,
         {at(2, "TARNASM-E0058 Error: Invalid operand"), at(3, E73), at(4, E73), at(5, E73),
          at(6, "TARNASM-E0058 Error: Invalid operand"), at(7, "TARNASM-E0058 Error: Invalid operand")}},
        {"call pairs need a known symbol", " .fcall nowhere\n", {}, {at(1, "TARNASM-E0012 Error: Symbol 'nowhere' is not defined")}},
        {"end with an entry out of range", " .end 10000h\n nothing here\n", z180, {at(1, E73)}},
        {"bits 16 and up of an address in one byte", " .extern ext\n .byte HIGH16 ext, HIGH ext, LOW16 ext\n", z180,
         {at(2, "TARNASM-E0070 Error: Illegal relocatable expression operation")}},
        // An absolute section's label is where it will be; the others move.
        {"a high part of a moving address in 16-bit units",
         " .extern ext\n .word HIGH ext\n .long HIGH16 la\n .word LOW ext, LOW16 ext\nla: nop\n"
         " .define abs,org=100h\n .sect abs\nlb: .word HIGH lb, HIGH16 lb\n",
         {"-pZ89C00"},
         {at(2, "TARNASM-E0070 Error: Illegal relocatable expression operation"),
          at(3, "TARNASM-E0070 Error: Illegal relocatable expression operation")}},
    };
    for (const MessageCase& c : cases) checkMessages(c);
}

// The name lists take their commas as the data lists do: without one the
// rest of the list is not read (error 99); under -P every name is.
TEST(Directives, NameListsNeedTheirCommasExceptUnderMinusP) {
    const std::vector<std::string> z180{"-pZ180"}, compat{"-pZ180", "-P"};
    const std::string E99 = "TARNASM-E0099 Error: Expected a comma (,)";
    const std::string names = " .extern xa xb\n .word xb\n .global ga gb\nga: nop\ngb: nop\n .def ga gb\n"
                              " .data\n nop\n .text\n .sblock .text .data\n .print on off\n"
                              "m .macro\n .var la lb\n .endm\n";
    const MessageCase cases[] = {
        {"without -P", names, z180,
         {at(1, E99), at(2, "TARNASM-E0012 Error: Symbol 'xb' is not defined"), at(3, E99), at(6, E99), at(10, E99),
          at(11, E99), at(13, E99)}},
        {"under -P", names, compat, {}},
    };
    for (const MessageCase& c : cases) checkMessages(c);
    // No messages under -P would not prove that the second names were taken, so the symbols
    // themselves are looked at: gb has to be public and xb external.
    uint8_t kind = 0, cls = 0;
    assemble(names, compat, [&](Assembler& a) {
        kind = asm_symbol_lookup(a, NS_ORDINARY, intern_name("gb"))->kind;
        cls = asm_symbol_lookup(a, NS_ORDINARY, intern_name("xb"))->cls;
    });
    EXPECT_EQ(kind, SYMKIND_PUBLIC);
    EXPECT_EQ(cls, CLASS_EXTERNAL);
}

// A section that .define makes without a space keeps the program's own
// instruction set: the code processors get a byte section of the code
// space, the word processors a section of their program space in their
// units. Only the Z8 with DSP falls back to the Z8 (its DSP code has no
// sections of its own).
TEST(Directives, ADefinedSectionKeepsTheProgramsInstructionSet) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* source;
        const char* set;  // the instruction set of the section and the one in force after .sect
        uint16_t width;
        uint8_t space;
    };
    // The width is in bytes per unit: 1 for the code processors, 2 for most word processors and 4
    // for ZCEP. The Z8 with DSP switches to its DSP code before the section is defined, which is
    // what makes the fallback to the Z8 visible.
    const Case cases[] = {
        {"Z180", {"-pZ180"}, "", "Z180", 1, 8},
        {"eZ80", {"-peZ80"}, "", "eZ80", 1, 8},
        {"Z380", {"-pZ380"}, "", "Z380", 1, 8},
        {"Z8", {"-pZ8"}, "", "Z8", 1, 8},
        {"Z8 with DSP", {"-pZ86C95"}, " .target DSP\n", "Z8", 1, 8},
        {"Z8+", {"-pZ8+"}, "", "Z8+", 1, 8},
        {"Z89462", {"-pZ89462"}, "", "Z89462", 2, 1},
        {"Z89C00", {"-pZ89C00"}, "", "Z89C00", 2, 1},
        {"MOSquito", {"-pMOSquito"}, "", "MOSquito", 2, 1},
        {"Z89C25", {"-pZ89C25"}, "", "Z89C25", 2, 1},
        {"ZCEP", {"-pZCEP"}, "", "ZCEP", 4, 1},
    };
    for (const Case& c : cases) {
        // The expected set starts at -1 and the others at 0, so the comparison fails if the
        // callback never runs.
        int32_t backend = 0, installed = 0, expected = -1;
        uint16_t width = 0;
        uint8_t space = 0;
        // .define makes the section and .sect then enters it, so the set stored with the section
        // and the set in force afterwards can both be compared.
        RunResult r = assemble(std::string(c.source) + " .define x\n .sect x\n", c.options, [&](Assembler& a) {
            AsmSection* s = asm_section_find(a, "x", false)->section;
            backend = s->backend;
            width = s->unit_width;
            space = s->space;
            installed = a.targets.set;
            expected = instruction_set_find(a, c.set);
        });
        EXPECT_EQ(r.exit, 0) << c.name << "\n" << r.output;
        EXPECT_EQ(backend, expected) << c.name;
        EXPECT_EQ(installed, expected) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(space, c.space) << c.name;
    }
}

TEST(Directives, ExitEndsTheRunInPassTwo) {
    RunResult r = assemble(" nop\n .exit \"enough\"\n .byte 1\n", {"-pZ180"});
    EXPECT_EQ(r.exit, 15);
    // The text of .exit is carried by a single fatal message, and the run ends with status 15.
    EXPECT_EQ(diagnostics(r.output), std::vector<std::string>{at(2, "TARNASM-F0002 Fatal: enough")});
}

TEST(Directives, SubstitutionSymbolsAndBlocks) {
    // .asg gives a text that stands for the name; .eval an integer.
    std::string source =
        " .asg \"3+4\", seven\n .eval 2*3, six\n .byte seven, six\n"
        "x? .equ 1\n .byte x?\n .newblock\nx? .equ 2\n .byte x?\n";
    // "seven" is replaced by the text 3+4, which .byte then works out as 7, while "six" already
    // holds the result 6. After .newblock the name x? is free again, so its second .equ is a new
    // symbol and not a second definition.
    AssemblyImage image = assemble_image(source, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    EXPECT_EQ(hex(image.text()), "07 06 01 02");
}

TEST(Directives, EquatesTakeBuiltInFunctionsAndByteSelectors) {
    // The kept expression takes what instruction operands take.
    std::string source = "len .equ $SYMLEN(\"abcd\")+1\nlo .equ <1234h\nhi .equ >(1234h+100h)\nfar .equ >there\n"
                         " .byte len, lo, hi\n ld a,far\nthere: nop\n";
    AssemblyImage image = assemble_image(source, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    // The length 4 plus 1 gives 05, the low byte of 1234h is 34 and the high byte of 1334h is 13.
    // The operand of ld at offset 4 stays 00 and is left to relocation, because the address of
    // "there" moves with its section.
    EXPECT_EQ(hex(image.text()), "05 34 13 3E 00 00");
    // The section pointer is used without a further test in the next statement, so a null one has
    // to end the test here.
    ASSERT_NE(image.section(".text"), nullptr);
    EXPECT_EQ(image.section(".text")->relocations,
              (std::vector<RelocationImage>{{4, 5, 16, "", 5}, {4, 6, 8, ".text", 0}}));
}

// Pass 2 takes again the tree of an equate that pass 1 read from its tokens
// alone and reads the others anew ('$', a built-in function): among many of
// both kinds, each equate finds its own statement's tree and has its value.
TEST(Directives, EquatesKeepTheirOwnValuesInPassTwo) {
    std::string source = "A0 .equ 1\n";
    std::vector<uint8_t> words;
    // Appends a word as the section buffer holds it, low byte first.
    auto word = [&](uint32_t v) {
        words.push_back(uint8_t(v));
        words.push_back(uint8_t(v >> 8));
    };
    // Follows the chain of A equates outside the assembler, starting from the value of A0.
    uint32_t a = 1;
    for (uint32_t i = 1; i <= 300; ++i) {
        const std::string n = std::to_string(i), before = std::to_string(i - 1);
        // Each round emits three words, so '$' in round i is 6 * (i - 1). Round 2 gives A2 = (4 *
        // 3 + 2) = 14, D2 = 6 + 2 = 8 and B2 = 3 + 2 = 5. Kept trees (A) and equates read anew (D
        // and B) alternate, so taking the tree of a neighbouring statement would give a wrong
        // word.
        source += "A" + n + " .equ (A" + before + "*3+" + n + ")&32767\nD" + n + " .equ $+" + n + "\nB" + n +
                  " .equ $SYMLEN(\"abc\")+" + n + "\n .word A" + n + ", D" + n + ", B" + n + "\n";
        // The mask keeps the value within a word and has to match the one in the source text
        // above.
        a = (a * 3 + i) & 32767;
        word(a);
        word(6 * (i - 1) + i);
        word(3 + i);
    }
    AssemblyImage image = assemble_image(source, {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    EXPECT_EQ(hex(image.text()), hex(words));

    // The symbols of a kept tree are reported as reading them reports them:
    // the first undefined one, then none after it on the line.
    AssemblyImage undefined = assemble_image(" .byte U\nX .equ (U+1)*V\nY .equ X+U\nZ .equ U+X\n", {"-pZ180"});
    EXPECT_EQ(diagnostics(undefined.run.output),
              (std::vector<std::string>{at(1, "TARNASM-E0012 Error: Symbol 'U' is not defined"),
                                        at(2, "TARNASM-E0012 Error: Symbol 'U' is not defined"),
                                        at(3, "TARNASM-E0012 Error: Symbol 'X' is not defined"),
                                        at(4, "TARNASM-E0012 Error: Symbol 'U' is not defined")}));
}

TEST(Directives, GlobalsMakesNewLabelsAndEquatesPublic) {
    // The variable "local" holds the kind of "last", which is defined after .globals off. The name
    // loc? has no variable: it is covered by the empty list of messages, since a local symbol that
    // was made public would give an error.
    uint8_t before = 0, after = 0, equate = 0, local = 0;
    AssemblyImage image =
        assemble_image("first: nop\n .globals\nsecond: nop\nthird .equ 3\nloc?: nop\n .globals off\nlast: nop\n",
                       {"-pZ180"}, [&](Assembler& a) {
                           before = asm_symbol_lookup(a, NS_ORDINARY, intern_name("first"))->kind;
                           after = asm_symbol_lookup(a, NS_ORDINARY, intern_name("second"))->kind;
                           equate = asm_symbol_lookup(a, NS_ORDINARY, intern_name("third"))->kind;
                           local = asm_symbol_lookup(a, NS_ORDINARY, intern_name("last"))->kind;
                       });
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    // Only the names defined between .globals and .globals off become public. "first" stands
    // before the directive and stays as it was.
    EXPECT_EQ(std::vector<int>({before, after, equate, local}),
              std::vector<int>({SYMKIND_NEW, SYMKIND_PUBLIC, SYMKIND_PUBLIC, SYMKIND_NEW}));
    // An equate the object cannot hold (a float) stays out of it.
    std::vector<std::string> names;
    AssemblyImage floats = assemble_image(" .globals\nhalf .equ 0.5\nwhole .equ 1\n", {"-pZ180", "-o"}, [&](Assembler& a) {
        // An entry of the object's list may have no symbol behind it, so the pointer is tested
        // before the name is taken.
        for (const ObjectSymbol& e : object_symbols(a)) {
            if (e.symbol) names.push_back(e.symbol->name);
        }
    });
    // An explicit .global of a float is error 17, but under .globals the float is left out and the
    // run still ends with 0.
    EXPECT_EQ(floats.run.exit, 0) << floats.run.output;
    EXPECT_EQ(std::count(names.begin(), names.end(), "half"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "whole"), 1);
}

TEST(Directives, UninitialisedBlocksStayInsideAPage) {
    uint32_t v = 0, w = 0, b = 0, after = 0;
    AssemblyImage image = assemble_image("v .usect \"data\", 120\nw .usect \"data\", 16, 1\n .bss b, 2\nafter: nop\n",
                                         {"-pZ180"}, [&](Assembler& a) {
                                             v = label_value(a, "v");
                                             w = label_value(a, "w");
                                             b = label_value(a, "b");
                                             after = label_value(a, "after");
                                         });
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    // The block v takes 0 to 119. With the third operand set, w may not cross a page of 128: 120 +
    // 16 would end at 136, so it starts at 128. The .bss block begins at 0 in its own section and
    // takes no room in .text, so "after" is 0 too.
    EXPECT_EQ(std::vector<uint32_t>({v, w, b, after}), std::vector<uint32_t>({0, 128, 0, 0}));
    const SectionImage* data = image.section("data");
    ASSERT_NE(data, nullptr);
    // The section exists in the image, but its reserved space adds nothing to the size there.
    EXPECT_EQ(data->size, 0u);
    ASSERT_NE(image.section(".bss"), nullptr);
}

TEST(Directives, IncludeFilesAndTheirErrors) {
    TempDir dir;
    dir.write("one.inc", " .byte 1\n .include \"two.inc\"\n .byte 3\n");
    dir.write("two.inc", " .byte 2\n");
    dir.write("self.inc", " .include \"self.inc\"\n");
    // A chain of 16 nested files is one too many.
    for (int i = 1; i <= 16; ++i) {
        // Files n1 to n15 each include the next one and n16 holds a plain nop. The limit is met
        // when n15 asks for n16, so the message names n15.inc.
        dir.write("n" + std::to_string(i) + ".inc", i < 16 ? " .include \"n" + std::to_string(i + 1) + ".inc\"\n" : " nop\n");
    }
    dir.write("t.asm",
              " .include \"one.inc\"\n .include \"missing.inc\"\n .include \"self.inc\"\n .include one.inc\n"
              " .include \"n1.inc\"\n .byte 4\n .include \"dir.inc\"\n");
    // A folder of that name is no file to include: the message says so.
    ::mkdir("dir.inc", 0755);
    // The source is given by a relative name, as is the folder made above, so both depend on the
    // current directory being the temporary one.
    RunResult r = run_assembler({"-q", "-pZ180", "t.asm"});
    EXPECT_EQ(diagnostics(r.output),
              std::vector<std::string>(
                  {at(2, "TARNASM-E0063 Error: Cannot open file 'missing.inc': No such file or directory"),
                   "self.inc: line 0001: TARNASM-E0061 Error: Recursive inclusion of file 'self.inc'",
                   at(4, "TARNASM-E0058 Error: Invalid operand"),
                   "n15.inc: line 0001: TARNASM-E0060 Error: Include nesting limit exceeded",
                   at(7, "TARNASM-E0063 Error: Cannot open file 'dir.inc': it is not a regular file")}));
}

TEST(Directives, IncludeSearchesTheSourceFolderAndTheIncludePaths) {
    TempDir dir;
    // The two folders keep the searches apart: near.inc lies only beside the source and far.inc
    // only in lib, so neither can be found by way of the other.
    std::filesystem::create_directories(dir.path() + "/src");
    std::filesystem::create_directories(dir.path() + "/lib");
    // The third include spells near.inc in capitals and has to find the same file.
    dir.write("src/t.asm", " .include \"near.inc\"\n .include \"far.inc\"\n .include \"NEAR.INC\"\n");
    dir.write("src/near.inc", " .byte 1\n");
    dir.write("lib/far.inc", " .byte 2\n");
    // One -I operand holds several paths separated by semicolons. The first names no existing
    // folder, and the search has to pass over it and go on to lib.
    RunResult r = run_assembler({"-q", "-pZ180", "-I", "nothing;" + dir.path() + "/lib", "src/t.asm"});
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(diagnostics(r.output), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarnasm::test

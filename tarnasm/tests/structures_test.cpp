// Structures: the offsets the member directives lay out, the size on
// .endstruct, members reached through a structure's name or a label of its
// type, the messages of their rules, and the listing of a definition.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace tarnasm::test {
namespace {

// These tests check how structure definitions are laid out, by reading label values back after a
// run rather than by inspecting the definitions themselves. A layout case assembles a source,
// looks up the labels it names through a callback, and requires both a silent run and the exact
// offsets. Member offsets inside a named structure are not plain labels, so those sources copy
// them into equates such as "rx .equ rec.x" first. Separate tests cover the emitted bytes, the
// rule messages and the listing text.
struct LayoutCase {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    std::vector<std::pair<const char*, uint32_t>> values;  // labels of name space 4 after the run
};

TEST(Structures, MembersAtTheirOffsetsAndTheSizeOnTheTrailer) {
    const std::vector<std::string> z180{"-pZ180"};
    // The label on .endstruct holds the size without the start offset: ".struct 4" with a byte at
    // 4 and a word at 6 ends at 8 and gives 4. Floats align to 2 bytes: the 5-byte string at 8
    // ends at 13, and d goes to 14. For the nested pt, x and y lie at 2 and 4 and the size is 6 -
    // 1 = 5. p stands at 1, so seg.p.y is 1 + (4 - 1) = 4, yet the next member is at 1 + 1 + 5 =
    // 7. An empty option list selects the default processor, with 16-bit units.
    const LayoutCase cases[] = {
        {"a word after a byte is aligned to 16 bits", " .struct\na .byte\nb .word\nlen .endstruct\n", z180,
         {{"a", 0}, {"b", 2}, {"len", 4}}},
        {"bit fields pack into one byte; a byte starts the next",
         " .struct\nf .field 3\ng .field 5\nc .byte\nn .endstruct\n",
         z180, {{"f", 0}, {"g", 0}, {"c", 1}, {"n", 2}}},
        {"counts, longs, floats and strings", " .struct\na .byte 3\nb .long\nc .string 5\nd .float 2\nn .endstruct\n",
         z180, {{"a", 0}, {"b", 4}, {"c", 8}, {"d", 14}, {"n", 22}}},
        {"a start offset", " .struct 4\na .byte\nb .word\nn .endstruct\n", z180, {{"a", 4}, {"b", 6}, {"n", 4}}},
        {"a field rounds the size up to a unit", " .struct\nf .field 9\nn .endstruct\n", z180, {{"f", 0}, {"n", 2}}},
        {"16-bit units: a byte is a unit, a long two",
         " .struct\na .byte\nb .word\nc .long\nf .field 4\nn .endstruct\n",
         {}, {{"a", 0}, {"b", 1}, {"c", 2}, {"f", 4}, {"n", 5}}},
        {"named: members through the name, the same member name in two structures",
         "rec .struct\nx .byte\ny .word\nn .endstruct\nitem .struct 2\ny .long\n .endstruct\n"
         "rx .equ rec.x\nry .equ rec.y\niy .equ item.y\n",
         z180, {{"rec", 0}, {"rx", 0}, {"ry", 2}, {"n", 4}, {"item", 2}, {"iy", 4}}},
        {"a member of a structure type advances by its start plus size",
         "pt .struct 1\nx .word\ny .word\n .endstruct\nseg .struct\nk .byte\np .tag pt\nz .byte\nn .endstruct\n"
         "spy .equ seg.p.y\nsz .equ seg.z\n",
         z180, {{"spy", 4}, {"sz", 7}, {"n", 8}}},
        // The structure names itself: its size is unknown, so the offset
        // doubles (kept as the assembler has always laid it out).
        {"a structure of its own type doubles the offset",
         "node .struct\nh .word\nnext .tag node\nz .byte\nn .endstruct\nnz .equ node.z\n", z180,
         {{"nz", 4}, {"n", 5}}},
        {"a label of a structure type reaches its members",
         "rec .struct 10\nlo .byte\nhi .word\n .endstruct\nval .tag rec\n .org 100h\nval: .blkb 4\nvh .equ val.hi\n",
         z180,
         {{"vh", 0x102}}},
        {"anonymous members of a structure type",
         "pair .struct\nx .byte\ny .byte\n .endstruct\n .struct\nq .byte\ncur .tag pair\n .endstruct\ncy .equ cur.y\n",
         z180,
         {{"cur", 1}, {"cy", 2}}},
    };
    for (const LayoutCase& c : cases) {
        std::vector<std::pair<const char*, uint32_t>> got;
        AssemblyImage image = assemble_image(c.source, c.options, [&](Assembler& a) {
            // Names are taken from the expected list in its own order, so the two lists can be
            // compared directly and a failure shows the names beside the values.
            for (const auto& [name, value] : c.values) got.emplace_back(name, label_value(a, name));
        });
        // Checked apart from the values, since a source could draw a warning and still lay out its
        // members correctly.
        EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(got, c.values) << c.name;
    }
}

TEST(Structures, DefinitionsEmitNothingAroundTheCode) {
    // Inside a structure the operand of a member directive is its count.
    AssemblyImage image = assemble_image(" nop\n .struct\nx .byte 7\ny .word 9\n .endstruct\n ld a,y\n", {"-pZ180"});
    EXPECT_EQ(diagnostics(image.run.output), std::vector<std::string>{});
    // 00 is the nop and 3E 08 is "ld a,y", with nothing between them for the definition. The 8
    // comes from x taking 7 bytes, 0 to 6, after which the word y is aligned from 7 up to 8.
    EXPECT_EQ(hex(image.text()), "00 3E 08");
}

// Has no exit field, unlike the statement cases: each source here contains an error, so the loop
// expects 1 throughout.
struct MessageCase {
    const char* name;
    std::string source;
    std::vector<std::string> messages;
};

TEST(Structures, MessagesOfTheirRules) {
    const MessageCase cases[] = {
        {"a local name for a structure or a member: reported, the definition goes on",
         "s? .struct\nx .byte\n .endstruct\n .struct\nm? .byte\n .endstruct\n",
         {at(1, "TARNASM-E0017 Error: Illegal use of symbol 's?'"),
          at(5, "TARNASM-E0017 Error: Illegal use of symbol 'm?'")}},
        {"a structure or an anonymous member defined twice",
         "rec .struct\n .endstruct\nrec .struct\n .endstruct\n .struct\nm .byte\nm .word\n .endstruct\n",
         {at(3, "TARNASM-E0011 Error: Label 'rec' is already defined"),
          at(7, "TARNASM-E0011 Error: Label 'm' is already defined")}},
        {"a member of a named structure given twice", "rec .struct\nm .byte\nm .word\n .endstruct\n",
         {at(3, "TARNASM-E0025 Error: Member 'm' is multiply defined")}},
        {"tags of what is no structure, and without a label",
         "x .equ 1\n .struct\nm .tag x\n .endstruct\nrec .struct\n .endstruct\n .tag rec\n",
         {at(3, "TARNASM-E0116 Error: Expected a structure name"),
          at(7, "TARNASM-E0009 Error: This instruction requires a label")}},
        {"a structure's name declared with a structure type", "rec .struct\n .endstruct\nrec .tag rec\n",
         {at(3, "TARNASM-E0017 Error: Illegal use of symbol 'rec'")}},
        {"trailer, field and instruction out of place; a definition left open",
         " .endstruct\n .field 3\n .struct\n nop\n .struct\n",
         {at(1, "TARNASM-E0034 Error: Unbalanced structure definition trailer"),
          at(2, "TARNASM-E0055 Error: Instruction illegal in open code"),
          at(4, "TARNASM-E0056 Error: Instruction illegal in structure definition"),
          at(5, "TARNASM-E0056 Error: Instruction illegal in structure definition"),
          at(5, "TARNASM-E0033 Error: Unbalanced structure definition header")}},
        {"a member that is not there", "rec .struct\nm .byte\n .endstruct\n .byte rec.q\n",
         {at(4, "TARNASM-E0026 Error: 'q' is not a recognized structure member")}},
        {"a count that is no absolute integer", " .struct\nm .byte -1\n .endstruct\n",
         {at(2, "TARNASM-E0073 Error: Operand out of range")}},
    };
    for (const MessageCase& c : cases) {
        RunResult r = assemble(c.source, {"-pZ180"});
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name << "\n" << r.output;
        EXPECT_EQ(r.exit, 1) << c.name;
    }
}

TEST(Structures, TheListingShowsEachMembersOffset) {
    TempDir dir;
    dir.write("t.asm", "pt .struct 2\nx .byte\ny .word\nn .endstruct\n .struct\nf .field 3\ng .tag pt\n .endstruct\n");
    RunResult r = run_assembler({"-q", "-pZ180", "-l", "t.asm"});
    // Stops the test on failure, because the listing read next may not exist after a failed run.
    ASSERT_EQ(r.exit, 0) << r.output;
    // -l writes the listing beside the source, under the source's name with the extension .lst.
    std::string listing = readText(dir.path() + "/t.lst");
    // The second column is the offset of a member, but the size on .endstruct: pt runs from 2 to
    // 6, so its trailer shows 4. In the anonymous structure g stands at 1 and advances by the
    // start plus the size of pt, 1 + 2 + 4 = 7, which is what the last line shows. Spacing and the
    // CR LF are part of the expected text.
    for (const char* line : {"                   00000002  A        1 pt .struct 2\r\n",
                             "                   00000002  A        2 x .byte\r\n",
                             "                   00000004  A        3 y .word\r\n",
                             "                   00000004  A        4 n .endstruct\r\n",
                             "                   00000000  A        5  .struct\r\n",
                             "                   00000000  A        6 f .field 3\r\n",
                             "                   00000001  A        7 g .tag pt\r\n",
                             "                   00000007  A        8  .endstruct\r\n"}) {
        // Each line is searched for on its own, so page headings or other text around them do not
        // matter, and their order is not tested.
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    }
}

}  // namespace
}  // namespace tarnasm::test

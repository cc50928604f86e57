// The listing file against golden files (date masked) and against listings
// of small sources worked out by hand: page layout, object columns,
// continuation lines, messages, macro and structured lines, and the end
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace tarnasm::test {
namespace {

const std::string kFixtures = std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/fixtures/listing/";

// CR LF line ends become line feeds and the date and time of the page
// headers a fixed text.
std::string masked(const std::string& listing) {
    std::string lf;
    for (size_t i = 0; i < listing.size(); ++i) {
        if (listing[i] == '\r' && i + 1 < listing.size() && listing[i + 1] == '\n') continue;
        lf.push_back(listing[i]);
    }
    static const std::regex date("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{2}    [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(lf, date, "DD-MMM-YY    HH:MM:SS");
}

// Assembles a fixture in a fresh folder with -l and the options; the
// listing as written.
std::string listingOf(const std::string& fixture, std::vector<std::string> options, const std::vector<std::string>& extra = {}) {
    TempDir dir;
    dir.write(fixture + ".asm", readText(kFixtures + fixture + ".asm"));
    for (const std::string& f : extra) dir.write(f, readText(kFixtures + f));
    options.insert(options.begin(), {"-q", "-l"});
    options.push_back(fixture + ".asm");
    run_assembler(options);
    return readText(fixture + ".lst");
}

TEST(Listing, PagesColumnsAndMessagesMatchTheGoldenFile) {
    std::string listing = listingOf("pages", {"-pZ180"}, {"part.inc"});
    EXPECT_EQ(masked(listing), readText(kFixtures + "pages.lst"));
    // Written with CR LF line ends; pages after the first begin with a form feed.
    EXPECT_EQ(listing.find("\n"), listing.find("\r\n") + 1);
    EXPECT_NE(listing.find("\r\n\fTarn Macro Assembler.  Version K2.14    "), std::string::npos);
}

TEST(Listing, EndTablesMatchTheGoldenFile) {
    EXPECT_EQ(masked(listingOf("tables", {"-pZ180", "-t", "-x", "-r"})), readText(kFixtures + "tables.lst"));
}

// hand.asm worked out by hand from the listing rules, with nothing taken
// from the assembler's own output:
// - A body line is the object column (29 characters), the type column (5:
//   two stream characters, the generated-line mark, a blank, 't' for a cut
//   line), the line number as "%5d", a blank and the source.
// - .length 9 lets a page hold 10 body lines: lines 1 to 9 and the
//   continuation of line 9 fill page 1; page 2 ends with line 16.
// - Locations (the opcodes as binutils gives them in fixtures/z180/
//   z180.expected): ld a,3 is 2 bytes at 0, ld l,(ix+3) 3 bytes at 2, the eight
//   bytes at 5 (six, then 07 08 at 0B on a 'd' line), the bad byte at 0D,
//   the macro's two bytes at 0E, jp nz 3 bytes at 10, nop at 13, ret at 14.
// - Line 8 with tab stops of 4 and width 40: the tabs reach columns 4, 8 and
//   20, so 20 characters of the comment fit and the line is cut ('t').
// - The title comes from pass 1, so it stands on page 1; no subtitle gives
//   an empty line.
// - .$if z branches on the inverse condition past its true label: labels 1
//   (true) and 2 (false) are the first of the pass.
// - Macro lines keep the body's text and the call's line number and carry
//   '+'; the include file's lines carry 'B' and their own numbers.
// - .end start writes the entry as one 16-bit unit of $Entry at 0.
// - The last page has an empty column heading and the totals.
const char* const kHandHeader = "Tarn Macro Assembler.  Version K2.14    DD-MMM-YY    HH:MM:SS   Page:    ";
const std::vector<std::string> kHandListing = {
    std::string(kHandHeader) + "1",
    "Hand",
    "",
    "hand.asm",
    "",
    "Location Object              Type  Line Source",
    "                             A        1 ; hand-worked listing",
    "                             A        2         .title  \"Hand\"",
    "                             A        3         .length 9",
    "                             A        4         .width  40",
    "                   00000003  A        5 N       .equ    3",
    "                        0.5  A        6 R       .equ    0.5",
    "00000000 3E 03               A        7 start:  ld      a,N",
    "00000002 DD 6E 03            A   t    8 \tld\tl,(ix+N)\t; cut here: tab stop",
    "00000005 01 02 03 04 05 06   A        9         .byte   1,2,3,4,5,6,7,8",
    "0000000B 07 08               A  d     9",
    "\f" + std::string(kHandHeader) + "2",
    "Hand",
    "",
    "hand.asm",
    "",
    "Location Object              Type  Line Source",
    "0000000D 00                  A       10         .byte   300",
    "hand.asm: line 0010: TARNASM-E0073 Error: Operand out of range",
    "                             A       11         .mmsg   \"look\"",
    "                             A n     11 look",
    "                             A       12 pair    macro   val",
    "                             A       13         .byte   val,val",
    "                             A       14         .endm",
    "                             A       15         pair    9",
    "0000000E 09 09               A+      15         .byte   val,val",
    "                             A       16         .$if    z",
    "\f" + std::string(kHandHeader) + "3",
    "Hand",
    "",
    "hand.asm",
    "",
    "Location Object              Type  Line Source",
    "00000010 C2 14 00            A *     16 \tjp\tnz,$L000002",
    "00000013                     A *     16 $L000001:",
    "00000013 00                  A       17         nop",
    "                             A       18         .$endif",
    "00000014                     A *     18 $L000002:",
    "                             A       19         .include \"hand.inc\"",
    "                             B        1 ; included",
    "00000014 C9                  B        2         ret",
    "00000000 0000                A       20         .end    start",
    "\f" + std::string(kHandHeader) + "4",
    "Hand",
    "",
    "hand.asm",
    "",
    "",
    "    0 Warnings",
    "    1 Errors",
};

TEST(Listing, ASmallSourceGivesTheListingWorkedOutByHand) {
    std::string listing = masked(listingOf("hand", {"-pZ180"}, {"hand.inc"}));
    std::string expected;
    for (const std::string& line : kHandListing) expected += line + "\n";
    EXPECT_EQ(listing, expected);
}

// The end tables of a small source worked out by hand:
// - Symbols sort by name without regard to case: .text, far, go, K; a used
//   section shows "Section " and its name, an external "External", an
//   equate without a section its value and nothing after it.
// - K is defined on line 2 and used on lines 3 to 13: twelve records of six
//   characters; a text over 40 characters is printed, so seven go on the
//   first line and five on the second, which has no name.
// - Counts: LD 11, BIT, CALL and JP 1 (BIT 3,(IX+5) is DD CB 05 5E in the
//   binutils corpus). Page 0 counts 3E 11 times, C3, CD and
//   the prefix DD once; its largest count, 11, is above 10, so its columns
//   are 3 wide. Of DD CB 05 5E, CB counts on page 3 (DD) and 5E on page 5
//   (DD CB); those pages keep columns of 2.
TEST(Listing, EndTablesOfASmallSourceAsWorkedOutByHand) {
    std::string source = "        .extern far\nK       .equ    7\ngo:     ld      a,K\n";
    for (int i = 0; i < 10; ++i) source += "        ld      a,K\n";
    source += "        bit     3,(ix+5)\n        call    far\n        jp      go\n        .end\n";
    std::string listing;
    RunResult r =
        assemble(source, {"-l", "-t", "-x", "-r", "-pZ180"}, [&](Assembler&) { listing = masked(readText("t.lst")); });
    ASSERT_EQ(r.exit, 0) << r.output;
    std::vector<std::string> lines = platform::text::splitLines(listing);
    // Whether `block` stands in the listing as consecutive lines.
    auto hasBlock = [&](const std::vector<std::string>& block) {
        for (size_t i = 0; i + block.size() <= lines.size(); ++i)
            if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<long>(i))) return true;
        return false;
    };
    EXPECT_TRUE(hasBlock({"Symbol Name                      Value\t  Section",
                          ".text                            Section  .text",
                          "far                              External ",
                          "go                               00000000 .text",
                          "K                                00000007 ",
                          "",
                          "    4 Symbols."}))
        << listing;
    EXPECT_TRUE(hasBlock({"Symbol Name                      References",
                          "far                                  1    15 ",
                          "go                                   3*   16 ",
                          "K                                    2*    3     4     5     6     7     8 ",
                          "                                     9    10    11    12    13 "}))
        << listing;
    for (const char* line : {"                 LD 11", "                BIT 1", "               CALL 1", "                 JP 1"})
        EXPECT_TRUE(hasBlock({line})) << line;
    EXPECT_TRUE(hasBlock({"Machine Instruction Page 0 Reference Counts. ",
                          "   0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F",
                          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0"}))
        << listing;
    for (const char* line : {"3  0  0  0  0  0  0  0  0  0  0  0  0  0  0 11  0",
                             "C  0  0  0  1  0  0  0  0  0  0  0  0  0  1  0  0",
                             "D  0  0  0  0  0  0  0  0  0  0  0  0  0  1  0  0"})
        EXPECT_TRUE(hasBlock({line})) << line;
    EXPECT_TRUE(hasBlock({"Machine Instruction Page 3 Reference Counts. DD ", "  0 1 2 3 4 5 6 7 8 9 A B C D E F"}));
    EXPECT_TRUE(hasBlock({"C 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0"}));
    EXPECT_TRUE(hasBlock({"Machine Instruction Page 5 Reference Counts. DD CB "}));
    EXPECT_TRUE(hasBlock({"5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0"}));
    EXPECT_TRUE(hasBlock({"", "    0 Warnings", "    0 Errors"}));
}

TEST(Listing, APageHoldsItsLengthAndOneLine) {
    // Page length 57: the 59th body line starts page 2.
    std::string source;
    for (int i = 1; i <= 60; ++i) source += " nop\n";
    std::string listing;
    RunResult r = assemble(source, {"-l", "-pZ180"}, [&](Assembler&) { listing = masked(readText("t.lst")); });
    ASSERT_EQ(r.exit, 0) << r.output;
    size_t second = listing.find("\fTarn");
    ASSERT_NE(second, std::string::npos);
    // The last line of page 1, and the first of page 2 after its header.
    EXPECT_EQ(listing.substr(second - 45, 45), "00000039 00                  A       58  nop\n");
    EXPECT_NE(listing.find("Source\n0000003A 00                  A       59  nop\n", second), std::string::npos) << listing;
}

TEST(Listing, TheHeaderCarriesTheDateOfTheClock) {
    platform::clock::setFixed(1000000000);
    std::string listing;
    assemble(" nop\n", {"-l", "-pZ180"}, [&](Assembler&) { listing = readText("t.lst"); });
    platform::clock::setFixed(std::nullopt);
    std::tm t = platform::clock::localTime(1000000000);
    char date[64];
    std::strftime(date, sizeof date, "%d-%b-%y    %H:%M:%S", &t);
    std::string header = std::string("Tarn Macro Assembler.  Version K2.14    ") + date + "   Page:    1\r\n";
    EXPECT_EQ(listing.substr(0, header.size()), header);
}

// An equate of a register or a condition code shows the name, in the value
// column and in the symbol table (its value is where its row lies in memory).
TEST(Listing, EquatesOfRegistersAndConditionsShowTheirNames) {
    std::string listing;
    RunResult r = assemble("r .equ hl\nc .equ nz\n", {"-l", "-t", "-pZ180"},
                           [&](Assembler&) { listing = masked(readText("t.lst")); });
    ASSERT_EQ(r.exit, 0) << r.output;
    for (const char* line : {"                   HL        A        1 r .equ hl\n",
                             "                   nz        A        2 c .equ nz\n",
                             "\nc                                nz \n", "\nr                                HL \n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
}

TEST(Listing, TheNameOfMinusLAndAFolderThatTakesNoFile) {
    TempDir dir;
    dir.write("p.asm", " nop\n");
    RunResult named = run_assembler({"-q", "-lout.txt", "-pZ180", "p.asm"});
    EXPECT_EQ(named.exit, 0);
    EXPECT_NE(readText("out.txt").find("00000000 00"), std::string::npos);
    RunResult bad = run_assembler({"-q", "-l/nonexistent/folder/p.lst", "-pZ180", "p.asm"});
    EXPECT_EQ(bad.exit, 15);
    EXPECT_NE(bad.output.find("TARNASM-F0011 Fatal: Error opening listing file '/nonexistent/folder/p.lst': No such file or directory"),
              std::string::npos)
        << bad.output;
}

}  // namespace
}  // namespace tarnasm::test

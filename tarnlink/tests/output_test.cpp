// The outputs: HEX image files per processor, their records, the symbol
// file, copies and noload sections, and the linked object.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <thread>
#include <unistd.h>

#include "fixture.h"
#include "harness.h"
#include "platform/outputset.h"
#include "roadfixture.h"

namespace tarnlink::test {
namespace {

// HEX records and symbol file lines both end in CR LF, so expected contents are built here and
// compared byte for byte.
std::string lines(std::initializer_list<std::string> list) {
    std::string s;
    for (const std::string& l : list) s += l + "\r\n";
    return s;
}
// The records that close a HEX file when no entry point is given: a type 03 start record whose
// address field is 0, then the end record. The last byte makes the sum of a record's bytes 0
// modulo 256: 03 + FD = 100H.
const std::string kTail = lines({":00000003FD", ":00000001FF"});

struct Sect {
    std::string name;
    uint8_t code;
    std::string data;
};
struct ImageCase {
    const char* name;
    uint16_t magic;
    uint16_t flags;
    std::vector<Sect> sections;
    std::string output;                          // the -o name
    std::map<std::string, std::string> files;    // written files and their contents
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's bytes.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class LinkImageFiles : public testing::TestWithParam<ImageCase> {};

TEST_P(LinkImageFiles, SectionsGoToTheFilesOfTheirSpace) {
    const ImageCase& c = GetParam();
    TempDir dir;
    ObjectWriter o(c.magic, c.flags);
    for (const Sect& s : c.sections) {
        int n = o.section(s.name, s.code, s.data);
        // Compares addresses, so exactly one section, the first, gets the global g at offset 1;
        // that gives the symbol file its single line.
        if (&s == &c.sections.front()) o.global("g", n, 1);
    }
    dir.write("m.o", o.bytes());
    RunResult r = run_linker({"-q", "-a", "-g", "-o", c.output, "m.o"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    std::vector<std::string> expected{"m.o"};
    for (const auto& [name, contents] : c.files) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.files(), expected);
    for (const auto& [name, contents] : c.files) EXPECT_EQ(readFile(name), contents) << name;
}

const std::string kSym = lines({"g        X 00000001"});

// Where a unit is wider than a byte, it is written high byte first: the word 1234H, stored as 34
// 12, appears as 1234, and a 32-bit unit is turned round as a whole. With one image the -o name is
// kept, or gets an extension if it has none; with two, prog.out gives way to prog.hex and
// prog.dat. An image file can be written without data, holding just the closing records, as
// prog.hex beside prog.ihx shows.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkImageFiles,
    testing::Values(
        ImageCase{"Z180NameWithHexExtension", 0x8180, 0x80, {{"cseg", 8, bytes({1, 2})}}, "x.hex",
                  {{"x.hex", lines({":020000000102FB"}) + kTail}, {"x.sym", kSym}}},
        ImageCase{"Z180NameWithoutExtension", 0x8180, 0x80, {{"cseg", 8, bytes({1, 2})}}, "x",
                  {{"x.hex", lines({":020000000102FB"}) + kTail}, {"x.sym", kSym}}},
        ImageCase{"Z180OtherExtension", 0x8180, 0x80, {{"cseg", 8, bytes({1, 2})}}, "x.abc",
                  {{"x.abc", lines({":020000000102FB"}) + kTail}, {"x.sym", kSym}}},
        ImageCase{"Z89C00OnlyTheSecondFile", 0x8C00, 0, {{"code", 1, bytes({0x34, 0x12})}, {"vars", 2, bytes({0x78, 0x56})}},
                  "prog", {{"prog.ihx", lines({":020000001234B8", ":02000000567830"}) + kTail}, {"prog.sym", kSym}}},
        ImageCase{"Z89C50ProgramAndData", 0x8C50, 0x80, {{"code", 1, bytes({0x34, 0x12})}, {"tab", 8, bytes({0x78, 0x56})}},
                  "prog",
                  {{"prog.pgm", lines({":020000001234B8"}) + kTail},
                   {"prog.dat", lines({":02000000567830"}) + kTail},
                   {"prog.sym", kSym}}},
        ImageCase{"Z8RomAndData", 0x8000, 0, {{"code", 8, bytes({0xAA})}, {"xd", 16, bytes({0xBB})}}, "prog.out",
                  {{"prog.hex", lines({":01000000AA55"}) + kTail},
                   {"prog.dat", lines({":01800000BBC4"}) + kTail},
                   {"prog.sym", kSym}}},
        ImageCase{"Z8WithZ89C00AllInTheSecondFile", 0x808C, 0, {{"code", 8, bytes({0xAA, 0xBB})}}, "prog",
                  {{"prog.hex", kTail}, {"prog.ihx", lines({":02000000AABB99"}) + kTail}, {"prog.sym", kSym}}},
        ImageCase{"CepDataAndLongProgram", 0x8CE0, 0,
                  {{"data", 2, bytes({0xDD, 0xCC, 0xBB, 0xAA})}, {"code", 4, bytes({0x78, 0x56, 0x34, 0x12})}}, "prog",
                  {{"prog.dat", lines({":04000000AABBCCDDEE"}) + kTail},
                   {"prog.pgm", lines({":0400000012345678E8"}) + kTail},
                   {"prog.sym", kSym}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkImage, EachFileWritesItsOwnExtendedAddressRecords) {
    TempDir dir;
    ObjectWriter o(0x8000, 0);
    o.section("code", 8, bytes({0xAA}));
    o.section("xd", 16, bytes({0xBB}));
    dir.write("m.o", o.bytes());
    // Both sections lie above FFFFH, where a record's 16-bit address no longer suffices. 10000H
    // becomes upper half 0001 and address 0000, 18000H the same upper half and address 8000, so
    // each file needs its own type 04 record.
    dir.write("x.lk", "m.o\nrange ROM 0:1FFFFH\nrange XDATA 0:1FFFFH\nlocate code 10000H\nlocate xd 18000H\n");
    RunResult r = run_linker({"-q", "-a", "-o", "prog", "x.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(readFile("prog.hex"), lines({":020000040001F9", ":01000000AA55"}) + kTail);
    EXPECT_EQ(readFile("prog.dat"), lines({":020000040001F9", ":01800000BBC4"}) + kTail)
        << "the second file does not inherit the first one's upper address bits";
}

TEST(LinkImage, CopiesStandAtTheirAddressAndNoloadSectionsAreLeftOut) {
    TempDir dir;
    ObjectWriter a;
    int c = a.section("c", 8, bytes({0xC1, 0xC2}));
    a.section("n", 8, bytes({0xEE}));
    a.section("d", 8, bytes({0xD1}));
    a.global("g", c, 0);
    dir.write("a.o", a.bytes());
    ObjectWriter b;
    b.section("c", 8, bytes({0xC3}));
    dir.write("b.o", b.bytes());
    // noload keeps n's byte out of the image but not its place in memory: d still lands at 4, not
    // at 3. The two fragments of c give two records, at 2000H and at 2000H + 2.
    dir.write("x.lk", "a.o\nb.o\ncopy c ROM at 2000H\nnoload n\n");
    RunResult r = run_linker({"-q", "-a", "-o", "x", "x.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    // c (3 units) at 0, n at 3, d at 4: only d and the copy are written, the
    // copy with the bytes of both fragments of c, one piece after the other.
    EXPECT_EQ(readFile("x.hex"), lines({":01000400D12A", ":02200000C1C25B", ":01200200C31A"}) + kTail);
}

TEST(LinkImage, WordRecordsCountBytesAndAddressUnits) {
    TempDir dir;
    ObjectWriter o(0x8C00, 0);
    // Six bytes make three 16-bit words at 1234H. The record's length field counts bytes (06)
    // while its address field counts words (1234), and each word is turned high byte first: 01 00
    // becomes 0001.
    o.section("tab", 1, bytes({0x01, 0x00, 0x02, 0x00, 0x03, 0x00}), 0x10000, 0x1234);
    dir.write("m.o", o.bytes());
    dir.write("x.lk", "m.o\nrange ROM 0:0FFFFH\n");
    RunResult r = run_linker({"-q", "-a", "-o", "w", "x.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(readFile("w.ihx"), lines({":06123400000100020003AE"}) + kTail);
}

TEST(LinkImage, TheStartRecordCarriesTheEntryPoint) {
    TempDir dir;
    ObjectWriter o;
    int code = o.section("cseg", 8, bytes({0xC9}));
    o.global("start", code, 0);
    dir.write("m.o", o.bytes());
    dir.write("x.lk", "m.o\nrange cseg 4000H:4FFFH\n");
    // cseg is placed at 4000H, so start+3 is 4003H and goes into the address field of the type 03
    // record: 40 + 03 + 03 = 46H, checksum BA. The address may lie beyond the section's single
    // byte; no diagnostic is given for it.
    RunResult r = run_linker({"-q", "-a", "-e", "start+3", "-o", "e", "x.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(readFile("e.hex"), lines({":01400000C9F6", ":00400303BA", ":00000001FF"}));
}

// ---- the linked object ---------------------------------------------------------------
uint32_t u16At(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
// Low half first. The halves arrive as uint32_t, so the shift by 16 cannot run into a sign bit.
// Neither function checks bounds, so the caller must know that the bytes exist.
uint32_t u32At(const std::string& b, size_t at) { return u16At(b, at) | u16At(b, at + 2) << 16; }

// One entry of the symbol table. section is the 1-based section number and signed, since COFF uses
// zero and negative numbers for symbols of no section; aux holds the 18 raw bytes of the first
// auxiliary entry, or nothing.
struct CoffSymbol {
    std::string name;
    uint32_t value;
    int16_t section;
    uint8_t storageClass;
    std::string aux;
};

// Reads a linked object with the layout of the format tables.
struct CoffFile {
    // Keeps its own copy of the bytes, so it may be built from a temporary such as the result of
    // readFile.
    explicit CoffFile(const std::string& b) : bytes(b) {
        sections = u16At(b, 2);
        symbolOffset = u32At(b, 8);
        symbolCount = u32At(b, 12);
        size_t strings = symbolOffset + 18 * symbolCount;
        // symbolCount includes auxiliary entries, so the step is 1 + aux and the symbols vector
        // can end up shorter than symbolCount. Indexes stored in the file, such as a line entry's
        // function, count the auxiliary entries too.
        for (uint32_t i = 0; i < symbolCount;) {
            size_t at = symbolOffset + 18 * i;
            CoffSymbol s;
            s.name = name(at, strings);
            s.value = u32At(b, at + 8);
            s.section = int16_t(u16At(b, at + 12));
            s.storageClass = uint8_t(b[at + 16]);
            uint8_t aux = uint8_t(b[at + 17]);
            if (aux) s.aux = b.substr(at + 18, 18);
            symbols.push_back(s);
            i += 1 + aux;
        }
    }
    std::string name(size_t field, size_t strings) const {
        // A name of up to 8 characters stands in the field itself, and one of exactly 8, such as
        // entry_fn, has no terminating zero, hence strnlen. If the first four bytes are zero, the
        // next four are an offset into the string table; the 18 characters of a_long_global_name
        // go that way.
        if (u32At(bytes, field) != 0) return std::string(bytes.c_str() + field, strnlen(bytes.c_str() + field, 8));
        return std::string(bytes.c_str() + strings + u32At(bytes, field + 4));
    }
    // Offset of section header i, counted from 0: a 20-byte file header, the 28-byte optional
    // header, then 40 bytes for each section. header(2) is 20 + 28 + 80 = 128.
    size_t header(int i) const { return 20 + 28 + 40 * size_t(i); }
    std::string bytes;
    uint32_t sections, symbolOffset, symbolCount;
    std::vector<CoffSymbol> symbols;
};

std::string linkedModule() {
    ObjectWriter o;
    o.file("mod.asm");
    int code = o.section("cseg", 8, bytes({0x21, 0x01, 0x00, 0xC9}));
    int data = o.section("dseg", 8, bytes({0, 0}));
    int entry = o.section("$Entry", 128, u16(0));
    // The symbol indexes are kept because relocations and line entries refer to symbols by index,
    // so the symbols must be added first.
    uint32_t codeSymbol = o.sectionSymbol(code, 4);
    uint32_t dataSymbol = o.sectionSymbol(data, 2);
    o.sectionSymbol(entry, 1);
    uint32_t fn = o.symbol("entry_fn", 1, int16_t(code), 0x20, 2, {std::string(18, '\0')});
    o.global("a_long_global_name", code, 2);
    // Relocates the two bytes at offset 1, which hold 0001 and so become dseg's address + 1. The
    // next relocation turns the entry section's word into the address of cseg.
    o.reloc(code, {1, dataSymbol, 2, 16});
    o.reloc(entry, {0, codeSymbol, 0, 16});
    // A line number of 0 marks the start of a function, and the first field is then a symbol
    // index; in the next entry that field is an offset in the section.
    o.lineno(code, fn, 0);
    o.lineno(code, 2, 10);
    return o.bytes();
}

TEST(LinkedObject, IsWrittenWhenNoImageIsAskedFor) {
    TempDir dir;
    dir.write("m.o", linkedModule());
    dir.write("x.lk", "m.o\nrange cseg 100H:1FFH\nrange dseg 300H:30FH\n");
    RunResult r = run_linker({"-q", "-o", "x", "x.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"m.o", "x.ld", "x.lk"}));
    const CoffFile f(readFile("x.ld"));
    const std::string& b = f.bytes;
    ASSERT_GT(b.size(), 200u);
    EXPECT_EQ(u16At(b, 0), 0x8180u);
    EXPECT_EQ(f.sections, 3u) << "cseg, dseg and $Pad; $Entry is left out";
    EXPECT_EQ(u16At(b, 16), 28u);
    EXPECT_EQ(u16At(b, 18), 0x80u);
    EXPECT_EQ(u32At(b, 20 + 16), 0x100u) << "the entry point in the optional header";

    struct Header {
        std::string name;
        uint32_t address, size, relocs, lines, flags;
    };
    std::vector<Header> headers;
    for (int i = 0; i < 3; ++i) {
        size_t h = f.header(i);
        // relocs adds the file offset of the relocation table to the entry count, so a sum of 0
        // shows that both are 0. The name may fill its 8 bytes without a terminating zero.
        headers.push_back(Header{std::string(b.c_str() + h, strnlen(b.c_str() + h, 8)), u32At(b, h + 12),
                                 u32At(b, h + 16), u32At(b, h + 24) + u16At(b, h + 32), u16At(b, h + 34),
                                 u32At(b, h + 36)});
    }
    EXPECT_EQ(headers[0].name, "cseg");
    EXPECT_EQ(headers[0].address, 0x100u);
    EXPECT_EQ(headers[0].size, 4u);
    EXPECT_EQ(headers[0].relocs, 0u) << "no relocation entries";
    EXPECT_EQ(headers[0].lines, 2u);
    EXPECT_EQ(headers[0].flags, 0x800u);
    EXPECT_EQ(headers[1].name, "dseg");
    EXPECT_EQ(headers[1].address, 0x300u);
    EXPECT_EQ(headers[2].name, "$Pad");
    EXPECT_EQ(headers[2].size, 16u) << "one pair for each fragment";
    EXPECT_EQ(headers[2].flags, 0x8000u);

    // dseg lies at 300H and the field held 0001, so it becomes 0301H, stored as 01 03.
    size_t raw = u32At(b, f.header(0) + 20);
    EXPECT_EQ(b.substr(raw, 4), bytes({0x21, 0x01, 0x03, 0xC9})) << "relocated data";
    // Each pair is two 32-bit numbers, of which the second is the fragment's length: 4 bytes of
    // cseg, then 2 of dseg.
    size_t pad = u32At(b, f.header(2) + 20);
    EXPECT_EQ(b.substr(pad, 16), u32(0) + u32(4) + u32(0) + u32(2));
    // Each entry takes six bytes. entry_fn has index 2, since .file takes index 0 and its
    // auxiliary entry index 1; the second entry's offset 2 has become 100H + 2.
    size_t lineAt = u32At(b, f.header(0) + 28);
    EXPECT_EQ(b.substr(lineAt, 12), u32(2) + u16(0) + u32(0x102) + u16(10))
        << "the function's index in the linked object, then the final address";

    // ASSERT, because symbols up to index 5 are read below. .file stays first, then come the
    // function and the global, then the sections, with $Pad last.
    ASSERT_EQ(f.symbols.size(), 6u);
    EXPECT_EQ(f.symbols[0].name, ".file");
    EXPECT_EQ(f.symbols[0].storageClass, 103);
    // The length is given because the literal's zero byte would otherwise end the string after
    // seven characters.
    EXPECT_EQ(f.symbols[0].aux.substr(0, 8), std::string("mod.asm\0", 8));
    EXPECT_EQ(f.symbols[1].name, "entry_fn");
    EXPECT_EQ(f.symbols[1].value, 0x101u);
    EXPECT_EQ(f.symbols[1].section, 1);
    EXPECT_EQ(f.symbols[2].name, "a_long_global_name");
    EXPECT_EQ(f.symbols[2].value, 0x102u);
    EXPECT_EQ(f.symbols[3].name, "cseg");
    EXPECT_EQ(f.symbols[3].storageClass, 3);
    EXPECT_EQ(f.symbols[3].aux.substr(0, 14), u32(0x100) + u16(0) + u16(0) + u16(1) + u32(0))
        << "length in units, pad pair count and first pair";
    EXPECT_EQ(f.symbols[4].aux.substr(8, 6), u16(1) + u32(1));
    EXPECT_EQ(f.symbols[5].name, "$Pad");
    EXPECT_EQ(u32At(f.symbols[5].aux, 0), 8u) << "two pairs of four 16-bit units each";
    // Five of the six symbols carry an auxiliary entry, a_long_global_name none: 6 + 5 = 11.
    EXPECT_EQ(f.symbolCount, 11u);
}

TEST(LinkedObject, WithTheImageItNeverTakesTheImageName) {
    TempDir dir;
    dir.write("m.o", linkedModule());
    RunResult r = run_linker({"-q", "-A", "-o", "x.hex", "m.o"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"m.o", "x.hex", "x.ld"}));
    EXPECT_EQ(readFile("x.hex").substr(0, 1), ":");
    EXPECT_EQ(readFile("x.ld").substr(0, 2), "\x80\x81");
}

TEST(LinkOutputs, AnOutputThatCannotBeWrittenIsFatal14) {
    TempDir dir;
    dir.write("m.o", linkedModule());
    RunResult r = run_linker({"-q", "-a", "-o", "missing/x.hex", "m.o"});
    // The exit code does not follow the number of the message, here 14; the fatal errors tested
    // below end with 15 as well.
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.diagnostics(),
              std::vector<std::string>{"TARNLINK-F0014 Fatal: Error opening output file 'missing/x.hex': No such file or directory"});
    EXPECT_EQ(dir.files(), std::vector<std::string>{"m.o"});
}

// A link's outputs (HEX image, symbol file, linked object, map) are all or
// nothing: a link that fails on a full disk, or that a signal stops before
// its outputs take their places, leaves the outputs of the link before byte
// for byte as they were and no staging file beside them; a signal that comes
// while they take their places waits until all have.
struct OutputLink {
    // name only labels failures, args is the complete command line on m.o, and outputs lists the
    // files the link leaves, those with derived names included.
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> outputs;
};
const OutputLink kImageSymbolsMap{"-a -g -m", {"-q", "-a", "-g", "-m", "out.map", "-o", "out.hex", "m.o"},
                                  {"out.hex", "out.map", "out.sym"}};
const OutputLink kLinkedObject{"-o", {"-q", "-o", "out", "m.o"}, {"out.ld"}};
const OutputLink kImageMap{"-a -m", {"-q", "-a", "-m", "out.map", "-o", "out.hex", "m.o"}, {"out.hex", "out.map"}};
const OutputLink kEveryOutput{"-A -g -m", {"-q", "-A", "-g", "-m", "out.map", "-o", "out", "m.o"},
                              {"out.hex", "out.ld", "out.map", "out.sym"}};

// 150 symbols of 40 characters: a symbol file and a map of some KB beside
// an image of a few bytes.
void previousOutputs(const TempDir& dir, const OutputLink& link) {
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) names.push_back("a_public_routine_of_a_long_name_number_" + std::to_string(i));
    dir.write("m.o", simpleModule(names, {}));
    // The old contents name their file, so a missing, changed or swapped output shows up in the
    // comparison.
    for (const std::string& name : link.outputs) dir.write(name, "previous " + name);
}

void expectPreviousOutputs(const TempDir& dir, const OutputLink& link, const std::string& label) {
    std::vector<std::string> expected = link.outputs;
    expected.push_back("m.o");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.files(), expected) << label << ": no staging file is left";
    for (const std::string& name : link.outputs) EXPECT_EQ(dir.read(name), "previous " + name) << label;
}

// Two outputs of one link that are one file are refused before anything is
// written, naming both: by the name they have, or by the file they stand
// for (a link).
TEST(LinkOutputs, TwoOutputsOfOneFileAreRefusedNamingBoth) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"-a", "-o", "y.hex", "-m", "y.hex"}, "HEX file 'y.hex' and the map file 'y.hex'"},
        {{"-a", "-g", "-o", "z.hex", "-m", "z.sym"}, "symbol file 'z.sym' and the map file 'z.sym'"},
        {{"-A", "-o", "w.hex", "-m", "w.ld"}, "linked object 'w.ld' and the map file 'w.ld'"},
        {{"-a", "-o", "v.hex", "-m", "link.map"}, "HEX file 'v.hex' and the map file 'link.map'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("m.o", simpleModule({"start"}, {}));
        // link.map points to v.hex, which does not exist yet, so the linker has to recognise the
        // two as one file before either has been created. The link is there in each case, but only
        // the last one uses it.
        ASSERT_EQ(::symlink("v.hex", "link.map"), 0);
        const std::vector<std::string> files = dir.files();
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("m.o");
        RunResult r = run_linker(args);
        EXPECT_EQ(r.exit, 15) << c.message;
        EXPECT_EQ(r.diagnostics(), std::vector<std::string>{std::string("TARNLINK-F0024 Fatal: The ") + c.message +
                                                            " are one file: nothing is written"});
        EXPECT_EQ(dir.files(), files) << c.message << ": no file is added";
    }
}

// A link whose outputs another living run is writing waits for it, and
// says so: the outputs are then all of the later link.
TEST(LinkOutputs, ALinkWaitsForAnotherThatWritesTheSameOutputs) {
    TempDir dir;
    dir.write("m.o", simpleModule({"start"}, {}));
    testsupport::OtherRunHolding other({"out.map", "out.hex"}, "the other run's");
    ASSERT_NE(other.record(), 0u) << "the other run's record";
    // Arranged before the link starts: run_linker returns only when the link is done, and the link
    // waits until the other run lets go.
    other.letGoOnceWaitedFor();
    RunResult r = run_linker({"-q", "-a", "-m", "out.map", "-o", "out.hex", "m.o"});
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(r.exit, 0) << r.output;
    // The waiting line appears in spite of -q, and nothing else is printed.
    EXPECT_EQ(r.output, "Waiting: another build of this project is running in .\n");
    EXPECT_NE(dir.read("out.map").find("LINK MAP:"), std::string::npos) << "the map of this link";
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"m.o", "out.hex", "out.map"}));
}

TEST(LinkOutputs, AFullDiskLeavesThePreviousOutputsAsTheyWere) {
    struct Case {
        const OutputLink& link;
        std::string message;
    };
    const Case cases[] = {
        // The image fits; the symbol file after it does not.
        {kImageSymbolsMap, "TARNLINK-F0025 Fatal: Error writing to symbol file 'out.sym': File too large"},
        {kEveryOutput, "TARNLINK-F0025 Fatal: Error writing to symbol file 'out.sym': File too large"},
        {kLinkedObject, "TARNLINK-F0015 Fatal: Error writing to object file 'out.ld': File too large"},
        // The map is finished after the image.
        {kImageMap, "TARNLINK-F0013 Fatal: Error writing to map file 'out.map': File too large"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        previousOutputs(dir, c.link);
        RunResult r;
        {
            // The limit is meant for the link alone: the inner scope ends it before the checks
            // below read files and print. 2048 bytes hold the small image but not 150 names of 40
            // or more characters, at least 6000 bytes.
            testsupport::FullDisk full(2048);
            r = run_linker(c.link.args);
        }
        EXPECT_EQ(r.exit, 15) << c.link.name;
        EXPECT_EQ(r.diagnostics(), std::vector<std::string>{c.message}) << c.link.name << "\n" << r.output;
        expectPreviousOutputs(dir, c.link, c.link.name);
    }
}

TEST(LinkOutputs, AStoppedLinkLeavesThePreviousOutputsAsTheyWere) {
    using platform::OutputStep;
    struct Case {
        const OutputLink& link;
        // A fault gives the step, the end of the output's name and the signal to raise; signal 0
        // stands for a full disk instead.
        testsupport::OutputFault fault;
    };
    const Case cases[] = {
        {kImageSymbolsMap, {OutputStep::Staged, "out.hex", SIGINT}},
        {kImageSymbolsMap, {OutputStep::Staged, "out.sym", SIGTERM}},
        {kImageSymbolsMap, {OutputStep::Staged, "out.map", SIGINT}},
        {kImageSymbolsMap, {OutputStep::Staged, "out.hex", 0}},  // the disk is full from the image on
        {kEveryOutput, {OutputStep::Staged, "out.ld", SIGTERM}},
        {kEveryOutput, {OutputStep::Staged, "out.sym", 0}},
    };
    for (const Case& c : cases) {
        const std::string label =
            std::string(c.link.name) + " at " + c.fault.suffix + " signal " + std::to_string(c.fault.signal);
        TempDir dir;
        previousOutputs(dir, c.link);
        const int exit = testsupport::run_with_output_fault(c.fault, [&] { return run_linker(c.link.args).exit; });
        EXPECT_EQ(exit, 15) << label;
        expectPreviousOutputs(dir, c.link, label);
    }
}

TEST(LinkOutputs, AnInterruptWhileTheOutputsTakeTheirPlacesWaitsForAll) {
    for (const OutputLink* link : {&kImageSymbolsMap, &kEveryOutput}) {
        TempDir dir;
        previousOutputs(dir, *link);
        // The signal comes once out.hex has its new name while other outputs may still wait for
        // theirs, the point where stopping would leave new and old files mixed.
        const testsupport::OutputFault fault{platform::OutputStep::Renamed, "out.hex", SIGTERM};
        const int exit = testsupport::run_with_output_fault(fault, [&] { return run_linker(link->args).exit; });
        // Done once every output has taken its place: the link's own end.
        EXPECT_EQ(exit, 0) << link->name;
        std::vector<std::string> expected = link->outputs;
        expected.push_back("m.o");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected) << link->name;
        for (const std::string& name : link->outputs) {
            EXPECT_NE(dir.read(name), "previous " + name) << link->name << ": every output is the new one";
            EXPECT_FALSE(dir.read(name).empty()) << link->name << " " << name;
        }
    }
}

// An output that is one of the link's inputs (a command file, an object,
// under its own name or a hard link) ends the link before anything is
// written: every input and every other output (the map too) stay as they
// were.
TEST(LinkOutputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"the map named as the command file", {"-a", "-m", "ok.lk", "-o", "x.hex", "ok.lk"},
         "'ok.lk' is the input file 'ok.lk'"},
        {"the image named as an object", {"-a", "-m", "out.map", "-o", "m.o", "ok.lk"}, "'m.o' is the input file 'm.o'"},
        {"the linked object named as an object", {"-m", "out.map", "-o", "m.o", "m.o"}, "'m.o' is the input file 'm.o'"},
        {"the symbol file named as an object", {"-a", "-g", "-m", "out.map", "-o", "s.hex", "s.sym"},
         "'s.sym' is the input file 's.sym'"},
        {"the image on a hard link of an object", {"-a", "-m", "out.map", "-o", "hard.hex", "m.o"},
         "'hard.hex' is the input file 'm.o'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // s.sym holds a proper object, so the link can take it as input while -g with -o s.hex
        // names its symbol file s.sym as well. In the second case m.o is named only inside ok.lk,
        // so inputs from a command file count too.
        const std::map<std::string, std::string> before = {
            {"m.o", linkedModule()}, {"s.sym", linkedModule()}, {"ok.lk", "m.o\n"}, {"out.map", "previous map"}};
        for (const auto& [name, bytes] : before) dir.write(name, bytes);
        // A second name for the same file: comparing names would miss it, so the files themselves
        // have to be compared. The message still gives the input under the name on the command
        // line, m.o.
        ASSERT_EQ(::link("m.o", "hard.hex"), 0);
        std::vector<std::string> files = dir.files();
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_linker(args);
        EXPECT_EQ(r.exit, 15) << c.name;
        EXPECT_EQ(r.diagnostics(), std::vector<std::string>{std::string("TARNLINK-F0023 Fatal: Output file ") +
                                                            c.message + ": nothing is written"})
            << c.name;
        EXPECT_EQ(dir.files(), files) << c.name << ": no file is added";
        // The contents are compared too, since the list of names would not show an input
        // overwritten in place. hard.hex shares the bytes of m.o and needs no check of its own.
        for (const auto& [name, bytes] : before) EXPECT_EQ(dir.read(name), bytes) << c.name << ": " << name;
    }
}

}  // namespace
}  // namespace tarnlink::test

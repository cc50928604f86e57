// Link command files: classification of inputs, pass 1 (inputs, option
// lines, groups), and the commands of passes 2 and 3 with their messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/commands.h"
#include "tarnlink/link.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"

namespace tarnlink::test {
namespace {

// Renders a block list in list order as hex ranges with inclusive ends, so that a test can compare
// it with one string: a block at 0x100 of length 8 becomes "100-107", and two blocks are separated
// by a space. A null list gives an empty string, which is how a section or space without blocks
// shows up.
std::string blocks(const LnkBlock* b) {
    std::string s;
    for (; b; b = b->next) {
        char text[48];
        // The end is computed in 64 bits, so a block that runs past the 32-bit address range
        // prints a larger number instead of wrapping to a small one. The longest text, a space, 8
        // digits, a dash, 16 digits and the terminator, is 27 characters and fits the buffer.
        std::snprintf(text, sizeof text, "%s%X-%llX", s.empty() ? "" : " ", b->start,
                      static_cast<unsigned long long>(uint64_t(b->start) + b->length - 1));
        s += text;
    }
    return s;
}

// A Z180 module: cseg (16 bytes) and data (8 bytes) in ROM, ports (4) in
// INTIO, an absolute section abs at 0x40 (2 bytes) in ROM.
std::string z180Module() {
    // The expected values further down depend on these sizes and addresses: data located at 100H
    // is "100-107" because it has 8 bytes, a group of ports at 20H is "20-23" because it has 4,
    // and abs takes 40H and 41H. A change here must be carried through to those strings.
    ObjectWriter o;
    o.section("cseg", 8, std::string(16, '\x01'));
    o.section("data", 8, std::string(8, '\x02'));
    o.section("ports", 2, std::string(4, '\x03'));
    o.section("abs", 8, "\x04\x05", 0x10000, 0x40);
    return o.bytes();
}

// Links m.o (the module above) with the command file `commands`.
RunResult linkWith(TempDir& dir, const std::string& commands, const Look& inspect = {}, Inspect when = Inspect::AtEnd) {
    dir.write("m.o", z180Module());
    dir.write("x.lk", "m.o\n" + commands);
    return run_linker({"-q", "x.lk"}, inspect, when);
}

// ---- classification ----------------------------------------------------------------
TEST(LinkInputs, ClassifiedByTheirFirstBytes) {
    // The test reads the outcome from each module's state: 3 for the object, 2 for the library, 1
    // for the command file. The modules are listed in the order of the command line. File names
    // play no part, as "cmds" has no extension at all.
    TempDir dir;
    dir.write("a.o", z180Module());
    // Bytes 80 81 are the magic 0x8180 with the low byte first, and 18 zeros bring the file to 20
    // bytes. That is enough to be taken for an object, so the failure is a read error. The
    // two-byte file "short" has the same magic but is read as text, where 0x80 is refused.
    dir.write("fake.o", "\x80\x81" + std::string(18, '\0'));  // a known magic: an object, even if not valid
    dir.write("lib.a", archive({}));
    dir.write("cmds", "; comment\n");
    dir.write("short", "\x80\x81");
    std::vector<std::string> states;
    RunResult r = run_linker({"-q", "a.o", "lib.a", "cmds"}, [&](Linker& lk) {
        for (LnkModule* m = lk.run.modules; m; m = m->next) states.push_back(std::to_string(m->state));
    });
    EXPECT_EQ(states, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(run_linker({"-q", "fake.o"}).diagnostics(),
              std::vector<std::string>{"TARNLINK-F0010 Fatal: Error reading from file 'fake.o'"});
    EXPECT_EQ(run_linker({"-q", "short"}).diagnostics(),
              std::vector<std::string>{"TARNLINK-F0007 Fatal: File 'short' contains non-ASCII characters"})
        << "too short for an object: read as a command file";
}

// The first object, a.o, fixes the processor, and b.o with another magic ends the link. The
// message is the same whether b.o is named on the command line or in x.lk: it carries no command
// file name and line number.
TEST(LinkInputs, ObjectsOfAnotherProcessorAreRefused) {
    TempDir dir;
    dir.write("a.o", z180Module());
    // The second argument carries the byte order flag: 0 here, for an object with the high byte
    // first, and 0x80 for one with the low byte first, as in MagicSetsByteOrderAndBankDefaults.
    ObjectWriter z8(0x8000, 0);
    z8.section("code", 8, "\x01");
    dir.write("b.o", z8.bytes());
    dir.write("x.lk", "b.o\n");
    EXPECT_EQ(run_linker({"-q", "a.o", "b.o"}).diagnostics(),
              std::vector<std::string>{"TARNLINK-F0006 Fatal: File 'b.o': incompatible type"});
    EXPECT_EQ(run_linker({"-q", "a.o", "x.lk"}).diagnostics(),
              std::vector<std::string>{"TARNLINK-F0006 Fatal: File 'b.o': incompatible type"});
}

// Each case links a single object that has the magic under test and reads back what the linker
// derived from it. No bank command is given, so the vector and size are the defaults for that
// magic.
TEST(LinkInputs, MagicSetsByteOrderAndBankDefaults) {
    struct Case {
        uint16_t magic;
        bool little;
        uint32_t vector;
        uint32_t size;
    };
    // The first two magics share the default vector 56 but differ in bank size, 4096 against 1024.
    // The third has a bank size without a vector, and the last two have neither, so one value
    // cannot be derived from the other.
    for (const Case& c : {Case{0x8180, true, 56, 4096}, Case{0x8188, true, 56, 1024}, Case{0x8C00, false, 0, 0x4000},
                          Case{0x8C50, true, 0, 0}, Case{0x8000, false, 0, 0}}) {
        TempDir dir;
        ObjectWriter o(c.magic, c.little ? 0x80 : 0);
        o.section("code", 8, "\x01");
        dir.write("a.o", o.bytes());
        bool little = false;
        // Starting at 99 makes the cases that expect 0 meaningful: if the inspection did not run,
        // the values would stay 99 and the comparison would fail.
        uint32_t vector = 99, size = 99;
        uint16_t magic = 0;
        run_linker({"-q", "a.o"}, [&](Linker& lk) {
            little = lk.run.lowByteFirst;
            vector = lk.run.bankVector;
            size = lk.run.bankSize;
            magic = lk.run.magic;
        });
        EXPECT_EQ(magic, c.magic);
        EXPECT_EQ(little, c.little) << std::hex << c.magic;
        EXPECT_EQ(vector, c.vector) << std::hex << c.magic;
        EXPECT_EQ(size, c.size) << std::hex << c.magic;
    }
}

// Inputs named in a command file are inserted right after that file, not appended at the end. So
// c.o from y.lk comes before b.o, the next line of x.lk, and d.o from the command line comes after
// all that x.lk brought in.
TEST(LinkInputs, NestedCommandFilesFollowTheirParent) {
    TempDir dir;
    for (const char* f : {"a.o", "b.o", "c.o", "d.o"}) {
        ObjectWriter o;
        // The first letter of the file name makes the section name, so a.o holds s_a and b.o holds
        // s_b, and no two objects share a section.
        o.section(std::string("s_") + f[0], 8, "\x01");
        dir.write(f, o.bytes());
    }
    dir.write("x.lk", "a.o\ny.lk\nb.o\n");
    dir.write("y.lk", "c.o\n");
    std::vector<std::string> names;
    run_linker({"-q", "x.lk", "d.o"}, [&](Linker& lk) { names = inputNames(lk); });
    EXPECT_EQ(names, (std::vector<std::string>{"x.lk", "a.o", "y.lk", "c.o", "b.o", "d.o"}));
}

// Refusing a command file that was already named is what keeps self.lk from reading itself without
// end. The check also covers two names in the same command file, and the message quotes the second
// name as it was written.
TEST(LinkInputs, ACommandFileNamedTwiceEndsTheLink) {
    TempDir dir;
    ::mkdir("sub", 0755);
    dir.write("self.lk", "self.lk\n");
    // The names differ in case, in the separator and by a detour through sub. On a case-sensitive
    // file system y.lk and Y.LK are two files, both present, so the refusal has to come from
    // comparing the normalized names and not from the files themselves.
    dir.write("x.lk", "y.lk\nsub\\..\\Y.LK\n");
    dir.write("y.lk", "\n");
    dir.write("Y.LK", "\n");
    EXPECT_EQ(run_linker({"-q", "self.lk"}).diagnostics(),
              std::vector<std::string>{"TARNLINK-F0008 Fatal: File 'self.lk' already specified"});
    EXPECT_EQ(run_linker({"-q", "x.lk"}).diagnostics(),
              std::vector<std::string>{"TARNLINK-F0008 Fatal: File 'sub\\..\\Y.LK' already specified"});
}

TEST(LinkInputs, LongPathsAreShownByTheirLast28Characters) {
    TempDir dir;
    ::mkdir("a_folder_with_a_long_name", 0755);
    dir.write("a_folder_with_a_long_name/commands.lk", "range ROM 0,10\nnosuch.o\n");
    RunResult r = run_linker({"-q", "a_folder_with_a_long_name/commands.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{"TARNLINK-F0002 Fatal: file ...with_a_long_name/commands.lk: "
                                                        "line 0002: Cannot open filename 'nosuch.o': No such file or directory"});
}

// What is not a regular file (here a folder; a FIFO in the program's own
// tests) is refused by name, on the command line and in a command file.
TEST(LinkInputs, WhatIsNotARegularFileIsRefused) {
    TempDir dir;
    ::mkdir("f.o", 0755);
    dir.write("m.o", z180Module());
    dir.write("x.lk", "m.o\nf.o\n");
    RunResult r = run_linker({"-q", "f.o"});
    // A bad input on the command line ends with exit code 2, and the message is searched for
    // within the whole output. The same folder named in x.lk gives an ordinary F0002 diagnostic
    // with file and line instead.
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.output.find("Cannot open filename 'f.o': it is not a regular file\n"), std::string::npos) << r.output;
    r = run_linker({"-q", "x.lk"});
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{"TARNLINK-F0002 Fatal: file x.lk: line 0002: Cannot open "
                                                        "filename 'f.o': it is not a regular file"});
}

// ---- pass 1 -------------------------------------------------------------------------
struct Pass1Case {
    const char* name;
    std::string text;
    std::string fatal;  // the message after "file x.lk: line NNNN: ", or a whole diagnostic
};
// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the raw bytes of the struct when a case fails.
void PrintTo(const Pass1Case& c, std::ostream* os) { *os << c.name; }

class LinkPass1Error : public testing::TestWithParam<Pass1Case> {};

TEST_P(LinkPass1Error, IsFatalWithFileAndLine) {
    TempDir dir;
    dir.write("m.o", z180Module());
    dir.write("x.lk", "m.o\n; comment\n" + GetParam().text + "\n");
    RunResult r = run_linker({"-q", "x.lk"});
    EXPECT_EQ(r.exit, 15);
    // rfind with position 0 is a test for a prefix. Messages without file and line, such as F0007,
    // are given whole in the table and must not get the F0002 prefix added.
    std::string want = GetParam().fatal.rfind("TARNLINK", 0) == 0
                           ? GetParam().fatal
                           : "TARNLINK-F0002 Fatal: file x.lk: line 0003: " + GetParam().fatal;
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{want});
}

// Some cases depend on their surroundings. "-q" counts as repeated because run_linker already
// passes it on the command line. The overlong comment has 2 + 661 + 4 = 667 characters, above the
// limit of 664. An unknown command word is tried as a file, so "rnage" is reported as a name that
// cannot be opened. The case names become test names and must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkPass1Error,
    testing::Values(
        Pass1Case{"UnknownCommandIsAFileName", "rnage ROM 0,10", "Cannot open filename 'rnage': No such file or directory"},
        Pass1Case{"MissingFile", "nosuch.o", "Cannot open filename 'nosuch.o': No such file or directory"},
        Pass1Case{"DriveLetterPathIsOneName", "C:\\kit\\rt.o", "Cannot open filename 'C:\\kit\\rt.o': No such file or directory"},
        Pass1Case{"NameStartingWithADigit", "1abc.o", "Extra characters on line"},
        Pass1Case{"TwoFilesOnALine", "m.o m.o", "Extra characters on line"},
        Pass1Case{"GroupWithoutEquals", "group g cseg", "Syntax error."},
        Pass1Case{"GroupWithoutMembers", "group g =", "Syntax error."},
        Pass1Case{"GroupWithExtraText", "group g = a, b c", "Extra characters on line"},
        Pass1Case{"InvalidOption", "-x", "Invalid option 'x'"},
        Pass1Case{"QuestionMarkIsInvalidHere", "-?", "Invalid option '?'"},
        Pass1Case{"OptionRepeated", "-q", "Option 'q' repeated."},
        Pass1Case{"OneOptionPerLine", "-g -r", "Extra characters on line"},
        Pass1Case{"MapNameMissing", "-m", "Missing map file name."},
        Pass1Case{"MapNameInvalid", "-m 12", "Invalid map file name."},
        Pass1Case{"ObjectNameMissing", "-o ; comment", "Missing object file name."},
        Pass1Case{"ObjectNameInvalid", "-o ,x", "Invalid object file name."},
        Pass1Case{"EntryMissing", "-e", "Option 'e' requires a parameter."},
        Pass1Case{"RefusedCharacter", "range ROM 0,\x01", "TARNLINK-F0007 Fatal: File 'x.lk' contains non-ASCII characters"},
        // Read in pieces, the end of the comment would name an input.
        Pass1Case{"ALineTooLongIsRefusedWhole", "; " + std::string(661, 'x') + " m.o", "Line longer than 664 characters."},
        Pass1Case{"RefusedInString", "\"caf\xe9.o\"", "TARNLINK-F0007 Fatal: File 'x.lk' contains non-ASCII characters"}),
    [](const auto& info) { return std::string(info.param.name); });

// The inspection runs after the commands, when the options have been read but the entry expression
// has not been evaluated. So the stored text can be checked here, while the two errors about
// `start` appear later in the same link.
TEST(LinkPass1, OptionLinesQuotedPathsAndCrLf) {
    TempDir dir;
    ::mkdir("my dir", 0755);
    dir.write("my dir/a b.o", z180Module());
    dir.write("x.lk",
              "; options and a quoted path, written with CR LF\r\n"
              "-o \"out file.hex\"\r\n"
              "-mlink.map\r\n"
              "-e start + 2 ; entry\r\n"
              "-a\r\n-A\r\n-g\r\n-w\r\n\r\n"
              "\"my dir/a b.o\"\r\n"
              "range cseg %8000:%ffff\r\n");
    std::string output, map, entry, range;
    uint32_t flags = 0;
    RunResult r = run_linker(
        {"-q", "x.lk"},
        [&](Linker& lk) {
            output = lk.run.outputName;
            map = lk.run.mapName;
            entry = lk.run.entryText;
            flags = lk.run.options;
            range = blocks(lnk_section_find(lk, "cseg")->ranges);
        },
        Inspect::AfterCommands);
    EXPECT_EQ(r.diagnostics(), (std::vector<std::string>{"TARNLINK-E0004 Error: Symbol 'start' is undefined",
                                                         "TARNLINK-E0011 Error: Cannot evaluate entry point expression"}))
        << "the entry expression is evaluated after relocation";
    EXPECT_EQ(output, "out file.hex");
    EXPECT_EQ(map, "link.map");
    // The rest of the line is kept as it stands, comment included, and without the CR of the line
    // end.
    EXPECT_EQ(entry, "start + 2 ; entry");
    // The mask leaves out bits set by other options, such as -q from the command line. The options
    // -a and -A stand on separate lines and bring no "repeated" error, so the case of an option
    // letter matters.
    EXPECT_EQ(flags & (LNK_OPT_ABSOLUTE | LNK_OPT_LINKED | LNK_OPT_SYMBOLS | LNK_OPT_NO_WARNINGS),
              uint32_t(LNK_OPT_ABSOLUTE | LNK_OPT_LINKED | LNK_OPT_SYMBOLS | LNK_OPT_NO_WARNINGS));
    EXPECT_EQ(range, "8000-FFFF");
}

TEST(LinkPass1, DefineNamesAndGroups) {
    TempDir dir;
    std::vector<std::string> groups;
    bool commandDefined = false;
    linkWith(dir, "define limit = 10\ngroup g1 = cseg,data\nGROUP g2 = ports\n", [&](Linker& lk) {
        // Each group is written as its name and members, for example "g1=cseg,data", so the test
        // checks the order of the groups and of their members together. The command word itself is
        // accepted in either case.
        for (LnkGroup* g = lk.groups; g; g = g->next) {
            std::string text = g->name;
            for (uint32_t i = 0; i < g->memberCount; ++i) text += std::string(i ? "," : "=") + g->members[i];
            groups.push_back(text);
        }
        // The name is interned before the lookup. The null test keeps a missing symbol an ordinary
        // test failure instead of a crash inside the callback.
        LnkSymbol* s = lnk_symbol_lookup(tarnrt::intern_name("limit"), lk.referenced);
        commandDefined = s && (s->flags & SYM_COMMAND_DEFINED);
    });
    EXPECT_EQ(groups, (std::vector<std::string>{"g1=cseg,data", "g2=ports"}));
    EXPECT_TRUE(commandDefined);
}

// ---- passes 2 and 3 ------------------------------------------------------------------
struct CommandCase {
    const char* name;
    std::string commands;
    std::vector<std::string> diagnostics;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class LinkCommandMessages : public testing::TestWithParam<CommandCase> {};

// The expected exit code is derived from the expected messages: 1 if at least one is an error, 0
// if there are only warnings or none. Unlike the faults of pass 1, several messages can come from
// one link, and their order is checked too.
TEST_P(LinkCommandMessages, AreReportedAndTheLinkGoesOn) {
    TempDir dir;
    RunResult r = linkWith(dir, GetParam().commands);
    EXPECT_EQ(r.diagnostics(), GetParam().diagnostics);
    bool errors = false;
    for (const std::string& d : GetParam().diagnostics) errors = errors || d.rfind("TARNLINK-E", 0) == 0;
    EXPECT_EQ(r.exit, errors ? 1 : 0) << "errors of these passes do not end the link";
}

// The helpers add the program name and the severity letter, so e("0029 Error: ...") becomes
// "TARNLINK-E0029 Error: ...". The letter E is also what the exit code check above looks for.
std::string e(const std::string& text) { return "TARNLINK-E" + text; }
std::string w(const std::string& text) { return "TARNLINK-W" + text; }

// Range ends written with a colon are inclusive, so 0:10H and 10H:20H overlap at the one address
// 10H, also when they come from two commands. For this module a bank vector has to be a multiple
// of 8 and below 64: 16 is accepted, 12 and 64 are not. Bank addresses must fit the bank size of
// 1000H, so 1001H and 2001H are refused. When range and order meet on one section, the later
// command wins with a warning.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkCommandMessages,
    testing::Values(
        CommandCase{"Accepted",
                    "Range ROM %0,%10000\nrange cseg %8000:%ffff ; comment\nrange INTIO 0,10H\nbankvector 16\n"
                    "noload data, cseg\nlocate data 100H\ncopy cseg ROM at 0C000H\ndefine x = base ROM\n"
                    "order cseg, data\n",
                    {w("0007 Warning: Ordering of 'cseg' overrides range specification"),
                     w("0007 Warning: Ordering of 'data' overrides range specification")}},
        CommandCase{"RangeOfNothing", "range nothing 0,10", {e("0029 Error: 'nothing' is neither an address space nor a control section name")}},
        CommandCase{"RangeWithoutName", "range 0,10", {e("0024 Error: Expected an address space or control section name")}},
        CommandCase{"RangesOverlap", "range cseg 0:10H, 8:20H", {e("0009 Error: Address ranges overlap in 'cseg'")}},
        CommandCase{"RangesOverlapAcrossCommands", "range cseg 0:10H\nrange CSEG 10H:20H", {e("0009 Error: Address ranges overlap in 'cseg'")}},
        CommandCase{"RangeEndBelowStart", "range ROM 100:50", {e("0010 Error: End address is less that start address")}},
        CommandCase{"RangeNeedsAnEnd", "range ROM 100", {e("0002 Error: Syntax error")}},
        CommandCase{"RangeFromAnUndefinedName", "range ROM start:100H", {e("0004 Error: Symbol 'start' is undefined")}},
        CommandCase{"SixtyFiveParentheses", "range ROM " + std::string(65, '(') + "0" + std::string(65, ')') + ",1",
                    {e("0012 Error: Expression stack overflow")}},
        CommandCase{"BankVectorNotAMultipleOf8", "bankvector 12", {e("0041 Error: Invalid bank vector address")}},
        CommandCase{"BankVectorTooHigh", "bankvector 64", {e("0041 Error: Invalid bank vector address")}},
        CommandCase{"BankVectorNotAbsolute", "bankvector 1.5", {e("0021 Error: Expected an absolute integer expression")}},
        CommandCase{"ExtraCharacters", "bankvector 16 17\nnoload cseg data", {w("0001 Warning: Extra characters on command line"), w("0001 Warning: Extra characters on command line")}},
        CommandCase{"AssignToNoSpace", "assign cseg NOPE", {e("0027 Error: 'NOPE' is not an address space name")}},
        CommandCase{"AssignWithoutSpace", "assign cseg", {e("0025 Error: Expected a symbol name")}},
        CommandCase{"AssignTwice", "assign v INTIO\nassign V ROM\nassign v intio", {e("0032 Error: 'V' cannot be assigned to multiple address spaces")}},
        CommandCase{"OrderNothing", "order", {e("0023 Error: Expected a control section name")}},
        CommandCase{"OrderUnknown", "order cseg, nosuch", {e("0028 Error: 'nosuch' is not a control section name")}},
        CommandCase{"OrderAcrossSpaces", "order cseg, ports", {e("0033 Error: Ordered sections must be in the same address space")}},
        CommandCase{"OrderTwice", "order cseg\norder data, CSEG, data", {w("0008 Warning: Duplicate specification of 'cseg' ignored"), w("0008 Warning: Duplicate specification of 'data' ignored")}},
        CommandCase{"RangeAfterOrder", "order cseg\nrange cseg 0:100H",
                    {w("0006 Warning: Range specification for 'cseg' overrides ordering"),
                     w("0003 Warning: Absolute section 'abs' overlaps allocation in 'ROM'")}},
        CommandCase{"LocateAbsolute", "locate abs 100H", {e("0039 Error: Locate illegal with absolute section 'abs'")}},
        CommandCase{"LocateNothing", "locate 100H", {e("0023 Error: Expected a control section name")}},
        CommandCase{"LocateUnknown", "locate nosuch 100H", {e("0028 Error: 'nosuch' is not a control section name")}},
        CommandCase{"NoloadUnknown", "noload cseg, nosuch", {e("0028 Error: 'nosuch' is not a control section name")}},
        CommandCase{"CopyUnknownSection", "copy nosuch ROM", {e("0028 Error: 'nosuch' is not a control section name")}},
        CommandCase{"CopyToUnusedSpace", "copy cseg EXTIO", {e("0027 Error: 'EXTIO' is not an address space name")}},
        CommandCase{"DefineWithoutEquals", "define x 5", {e("0026 Error: Expected an assignment operator (=)")}},
        CommandCase{"DefineTwice", "define x = 5\ndefine x = 6", {e("0003 Error: Symbol 'x' is already defined")}},
        CommandCase{"BankAreaMisaligned", "bankarea b1 ROM 1001H,100H", {e("0042 Error: Invalid bank address alignment")}},
        CommandCase{"BankAreaInUnusedSpace", "bankarea b1 EXTIO 0,1000H", {e("0027 Error: 'EXTIO' is not an address space name")}},
        CommandCase{"BankAreaNotFree", "range ROM 0:7FFFH\nbankarea b1 ROM 7000H:8FFFH", {w("0005 Warning: Allocation for 'b1' is outside range of 'ROM'")}},
        CommandCase{"BankUnknownArea", "bank cseg b9", {e("0035 Error: 'b9' is not a bank area name")}},
        CommandCase{"BankMisaligned", "bankarea b1 ROM 1000H:1FFFH\nbank cseg, b1, 2001H", {e("0042 Error: Invalid bank address alignment")}},
        // Each group line checks every group; a group without locate or
        // range is one block of its members and leaves the rest of its
        // space to the other sections.
        CommandCase{"GroupAcrossSpaces", "group g = cseg, ports\ngroup h = data",
                    {e("0043 Error: Invalid section grouping for 'g'"), e("0043 Error: Invalid section grouping for 'g'")}},
        CommandCase{"FunctionOfCopy", "range ROM 0, copy base cseg", {e("0030 Error: 'cseg' is not a copied control section")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two range forms differ: a comma gives start and length, a colon gives start and end. So
// %0,%10000 is 0-FFFF, and 10H,10H is 10-1F. A range for EXTIO, where the module has no section,
// brings no message.
TEST(LinkCommands, RangesOfSpacesAndSections) {
    TempDir dir;
    std::string rom, io, cseg, data;
    // romLow and lower are expected to be 0, but romLow starts at 9, so for it a callback that did
    // not run cannot pass as a correct result.
    uint32_t romLow = 9, romHigh = 0, lower = 0, upper = 0;
    RunResult r = linkWith(
        dir,
        "Range ROM %0,%10000\nrange INTIO 10H,10H,30H:3FH\nrange cseg %8000:%ffff\n"
        "range data 0:0FH, 10H:1FH\nrange data 40H:4FH\nrange abs 0:7FH\nrange EXTIO 0,1\n",
        [&](Linker& lk) {
            // The lower-case name finds the space ROM: names of spaces are matched without regard
            // to case.
            LnkSpace* s = lnk_space_find(lk, "rom");
            rom = blocks(s->freeBlocks);
            romLow = s->low;
            romHigh = s->high;
            io = blocks(lnk_space_find(lk, "INTIO")->freeBlocks);
            cseg = blocks(lnk_section_find(lk, "cseg")->ranges);
            LnkSection* d = lnk_section_find(lk, "data");
            data = blocks(d->ranges);
            // lower and upper span all ranges of the section, gaps included: for 0-1F and 40-4F
            // they are 0 and 4F, although 20-3F is not allowed.
            lower = d->lower;
            upper = d->upper;
        },
        Inspect::AfterCommands);
    // The command effects as placement finds them; the ranges given to data
    // and abs take the same memory.
    EXPECT_EQ(r.diagnostics(), (std::vector<std::string>{
                                   "TARNLINK-W0005 Warning: Allocation for 'abs' is outside range of 'ROM'",
                                   "TARNLINK-W0005 Warning: Allocation for 'abs' is outside range of 'ROM'",
                                   "TARNLINK-W0003 Warning: Absolute section 'abs' overlaps allocation in 'ROM'"}));
    EXPECT_EQ(rom, "0-FFFF");
    EXPECT_EQ(romLow, 0u);
    EXPECT_EQ(romHigh, 0xFFFFu);
    EXPECT_EQ(io, "10-1F 30-3F");
    EXPECT_EQ(cseg, "8000-FFFF");
    EXPECT_EQ(data, "0-1F 40-4F") << "touching ranges merge; later commands add";
    EXPECT_EQ(lower, 0u);
    EXPECT_EQ(upper, 0x4Fu);
}

// The absolute section holds 40H and 41H, so the range 0-7F is split around those two bytes into
// 0-3F and 42-7F.
TEST(LinkCommands, AbsoluteFragmentsAreTakenOutOfTheSectionRanges) {
    TempDir dir;
    std::string ranges;
    linkWith(dir, "range abs 0:7FH\n", [&](Linker& lk) { ranges = blocks(lnk_section_find(lk, "abs")->ranges); });
    EXPECT_EQ(ranges, "0-3F 42-7F");
}

// A section with code 64 takes its space from an assign command. Both names are matched without
// regard to case, and the space keeps its own spelling, EXTIO. The used flag on the assign entry
// shows that the command found its section.
TEST(LinkCommands, AssignGivesTheSpaceOfCode64Sections) {
    TempDir dir;
    ObjectWriter o;
    o.section("vars", 64, std::string(4, '\0'));
    dir.write("v.o", o.bytes());
    std::string space;
    bool used = false;
    linkWith(dir, "v.o\nassign Vars ExtIO\n", [&](Linker& lk) {
        space = lnk_section_find(lk, "vars")->space->name;
        used = lk.assigns && lk.assigns->used;
    });
    EXPECT_EQ(space, "EXTIO");
    EXPECT_TRUE(used);
}

// Each order command puts its whole list at the front, so a later command goes ahead of an earlier
// one. After "order abs" the section abs leads; "order data, cseg" then goes before it and keeps
// its own sequence, giving data, cseg, abs. The section ports is in INTIO and does not appear.
TEST(LinkCommands, OrderMovesSectionsToTheFrontOfTheirSpace) {
    TempDir dir;
    std::vector<std::string> placed;
    bool ordered = false;
    linkWith(dir, "order abs\norder data, cseg\n", [&](Linker& lk) {
        for (LnkSection* s = lnk_space_find(lk, "ROM")->placed; s; s = s->nextPlaced) placed.push_back(s->name);
        ordered = lnk_section_find(lk, "abs")->flags & SECT_ORDERED;
    });
    EXPECT_EQ(placed, (std::vector<std::string>{"data", "cseg", "abs"}));
    EXPECT_TRUE(ordered);
}

// Everything is read after the commands and before placement, when the commands have left ranges,
// requests and pending definitions behind but no expression of a define has been evaluated.
TEST(LinkCommands, LocateNoloadCopyDefineAndBanks) {
    TempDir dir;
    std::string dataRange, copies, free, bankRange, define, group;
    uint32_t dataBase = 0, vector = 0;
    uint32_t dataFlags = 0, csegFlags = 0, portsFlags = 0;
    std::string areas;
    RunResult r = linkWith(
        dir,
        "group g = ports\n"
        "locate data 100H\nnoload g\ncopy data ROM at 0C000H\ncopy data ROM\n"
        "define limit = top of ROM - 1\nbankvector 30H\n"
        "bankarea b1, ROM, 1000H:1FFFH\nbank cseg, b1\nlocate g 20H\n",
        [&](Linker& lk) {
            LnkSection* data = lnk_section_find(lk, "data");
            dataRange = blocks(data->ranges);
            dataBase = data->base;
            dataFlags = data->flags;
            LnkSpace* rom = lnk_space_find(lk, "ROM");
            for (LnkCopyRequest* c = rom->copies; c; c = c->next) {
                char t[64];
                // The fields are section, address, whether an address was given, and whether the
                // copy is bank aligned. Thus "data:C000:1:0" comes from the copy with "at",
                // "data:0:0:0" from the copy without it, and "cseg:0:0:1" from the bank command,
                // which makes a copy request too.
                std::snprintf(t, sizeof t, "%s:%X:%d:%d ", c->section->name, c->address, c->located, c->bankAligned);
                copies += t;
            }
            free = blocks(rom->freeBlocks);
            LnkSection* cseg = lnk_section_find(lk, "cseg");
            bankRange = blocks(cseg->ranges);
            csegFlags = cseg->flags;
            portsFlags = lnk_section_find(lk, "ports")->flags;
            LnkSymbol* s = lnk_symbol_lookup(tarnrt::intern_name("limit"), lk.globals);
            // The definition is found through its symbol and holds the expression as text. The
            // symbol's flags are compared exactly, so it must be both defined and pending, with no
            // other bit set.
            for (const LnkDefine* d = lk.defines; d; d = d->next) {
                if (d->symbol == s) define = std::string(d->expression) + "|" + std::to_string(s->flags);
            }
            vector = lk.run.bankVector;
            for (LnkBankArea* a = lk.bank_areas; a; a = a->next) {
                areas += std::string(a->name) + ":" + a->spaceName;
            }
            // A located group can be looked up like a space, under its own name. Its block starts
            // at the address from locate and is as long as its members: 20H plus the 4 bytes of
            // ports.
            group = blocks(lnk_space_find(lk, "g")->freeBlocks);
        },
        Inspect::AfterCommands);
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    // Locating narrows the section's range to its own 8 bytes, but ROM's free list below still
    // contains 100-107, since at this stage only the bank area has been taken out.
    EXPECT_EQ(dataRange, "100-107");
    EXPECT_EQ(dataBase, 0x100u);
    EXPECT_TRUE(dataFlags & SECT_LOCATED);
    EXPECT_TRUE(portsFlags & SECT_NOLOAD) << "noload of a group reaches its members";
    EXPECT_EQ(copies, "data:C000:1:0 data:0:0:0 cseg:0:0:1 ");
    EXPECT_EQ(free, "0-FFF 2000-FFFF") << "the bank area is taken out of ROM";
    // A banked section gets the whole bank area as its range, not just the 16 bytes it needs.
    EXPECT_EQ(bankRange, "1000-1FFF");
    EXPECT_TRUE(csegFlags & SECT_BANKED);
    EXPECT_EQ(define, "top of ROM - 1|" + std::to_string(SYM_DEFINED | SYM_DEFINE_PENDING));
    EXPECT_EQ(vector, 0x30u);
    EXPECT_EQ(areas, "b1:ROM");
    EXPECT_EQ(group, "20-23");
}

// The value 12 is refused with E0041 for the Z180 module but is stored unchanged for magic 0x8000.
// The default vector for that magic is 0, so the 12 can only come from the command.
TEST(LinkCommands, BankVectorOfOtherProcessorsTakesAnyValue) {
    TempDir dir;
    ObjectWriter o(0x8000, 0);
    o.section("code", 8, "\x01");
    dir.write("z8.o", o.bytes());
    dir.write("x.lk", "z8.o\nbankvector 12\n");
    uint32_t vector = 0;
    RunResult r = run_linker({"-q", "x.lk"}, [&](Linker& lk) { vector = lk.run.bankVector; });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(vector, 12u);
}

}  // namespace
}  // namespace tarnlink::test

// Whole sources through both passes: labels and statements, line splitting,
// the messages of pass 2, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// These tests feed complete small sources to the assembler and compare what a user would see: exit
// status, diagnostics with their line numbers, and in some cases the finished symbols, the emitted
// bytes or the files left on disk. Most of them are tables of cases run through assemble(), whose
// output diagnostics() or message_codes() reduces to a list compared as a whole, so an extra
// message fails a case as surely as a missing one. Where the symbol table matters, a callback
// receives the Assembler and copies values out into locals, which are checked after the run. The
// tests about leftover files go through run_assembler() in a TempDir instead.
struct SourceCase {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    // Independent of the message list: a case with only warnings still expects 0, unless -W turns
    // the warning into an error.
    int exit;
    // Expected in the order of reporting; an empty list means the run must be silent, not that
    // messages are ignored.
    std::vector<std::string> messages;
};

TEST(Statements, SourcesGiveTheirMessagesInPassTwo) {
    const std::string e86 = "TARNASM-E0086 Error: Expected a machine, assembler, or macro call instruction";
    const std::string e57 = "TARNASM-E0057 Error: Unrecognized instruction mnemonic";
    const SourceCase cases[] = {
        {"empty source", "", {}, 0, {}},
        {"labels alone", "first\nsecond:\n third:\n$$:\nlocal?\n", {}, 0, {}},
        {"label and unknown word", "lab: foo\n", {}, 1, {at(1, e57)}},
        {"column-1 word with operands", "LD A,B\n", {}, 1, {at(1, e57)}},
        {"two labels", "a: b: \n", {}, 1, {at(1, "TARNASM-E0010 Error: Multiple labels are not permitted")}},
        {"label twice", "x:\nx:\n", {}, 1, {at(2, "TARNASM-E0011 Error: Label 'x' is already defined")}},
        {"operand where a statement belongs", " 5\n", {}, 1, {at(1, e86)}},
        {"unterminated string", "X .equ \"abc\n", {}, 1,
         {at(1, "TARNASM-E0102 Error: Expected a double quote (\")")}},
        {"equate without label", " .equ 5\n", {}, 1, {at(1, "TARNASM-E0009 Error: This instruction requires a label")}},
        {"equate redefined", "X .equ 1\nX .equ 2\nX .equ 1\n", {}, 1, {at(2, "TARNASM-E0011 Error: Label 'X' is already defined")}},
        {"set redefined", "X .set 1\nX .set 2\n", {}, 0, {}},
        {"extra characters", "X .equ 1 2\n", {}, 0, {at(1, "TARNASM-W0004 Warning: Extra characters on source statement")}},
        {"label on a directive without labels", "L .list\n", {}, 0,
         {at(1, "TARNASM-W0005 Warning: Extraneous label discarded")}},
        {"warnings off", "L .list\n", {"-w"}, 0, {}},
        {"warning as error", "L .list\nM .list\n", {"-W"}, 1,
         {at(1, "TARNASM-W0005 Warning: Extraneous label discarded"),
          at(1, "TARNASM-E0003 Error: Warning treated as an error: no object file generated"),
          at(2, "TARNASM-W0005 Warning: Extraneous label discarded")}},
        {"comment lines", "; one\n* two\n\t; three\n", {}, 0, {}},
        {"CR LF lines", "X .equ 1\r\nY .equ \"a\"\r\n", {}, 0, {}},
        {"end skips the rest", " .end\n\x80\xFF garbage \"\n", {}, 0, {}},
        {"block comment", " .comment /\n  not assembled \x80\n still / \n bad\n", {}, 1, {at(4, e57)}},
        {"comment closed on its line", " .comment # text # \n bad\n", {}, 1, {at(2, e57)}},
        {"compatibility equate", "X = 5\nY: = 6\n", {"-P"}, 0, {}},
        {"member directive in open code", "f .field 3\n", {}, 1, {at(1, "TARNASM-E0055 Error: Instruction illegal in open code")}},
        {"disabled directive", " .vector 1\n", {"-pZ180"}, 1, {at(1, "TARNASM-E0007 Error: Instruction unsupported by current processor")}},
    };
    for (const auto& c : cases) {
        RunResult r = assemble(c.source, c.options);
        // The output is attached to the failure text because a wrong exit status alone does not
        // tell which message caused it.
        EXPECT_EQ(r.exit, c.exit) << c.name << "\n" << r.output;
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name;
    }
}

// Once an error has lost the place in a statement's operands, what the rest
// of the statement would say is its echo: one error a statement, on every
// back-end, and the next statement reports its own again.
TEST(Statements, AStatementInErrorDrawsOneError) {
    struct Case {
        const char* processor;
        const char* source;
        // One code for each faulty statement, in source order: the row with two bad ld statements
        // expects E0104 and then E0102, which shows that silence after an error ends with its
        // statement.
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"Z180", " ld (ix+\n", {"E0005"}},
        {"eZ80", " ld (ix+\n", {"E0005"}},
        {"Z380", " ld (ix+\n", {"E0005"}},
        {"Z180", " ld hl,(ix+1\n ld a,\"b\n", {"E0104", "E0102"}},
        {"Z8", " adc *\n", {"E0005"}},
        {"Z8+", " adc *\n", {"E0005"}},
        {"Z89462", " adc \"\n", {"E0102"}},
        {"Z89C00", " add (\n", {"E0005"}},
        {"MOSquito", " add (\n", {"E0005"}},
        {"Z89C25", " add #,\n", {"E0005"}},
        {"Z89C50", " add #,\n", {"E0005"}},
        {"ZCEP", " adc \"\n", {"E0102"}},
    };
    for (const Case& c : cases) {
        RunResult r = assemble(c.source, {std::string("-p") + c.processor});
        // Equality of the lists, not a search for the code, is what catches an echo: a second
        // error from the same statement makes the list longer.
        EXPECT_EQ(message_codes(r.output), c.codes) << c.processor << ":" << c.source << r.output;
    }
    // An unknown word where the instruction belongs, on every back-end.
    for (const char* processor : {"Z180", "eZ80", "Z380", "Z8", "Z8+", "Z89462", "Z89C00", "MOSquito", "Z89C25",
                                  "Z89C50", "ZCEP"}) {
        // The first foo has a label and an undefined operand, the second has neither. Both must
        // give just E0057, so the operand a must not add an undefined-symbol error.
        RunResult r = assemble("lab: foo a\n foo\n", {std::string("-p") + processor});
        EXPECT_EQ(message_codes(r.output), (std::vector<std::string>{"E0057", "E0057"}))
            << processor;
    }
}

// The one error a statement draws is the first its rules give: a register
// refused with its bank (a data pointer where A belongs), an illegal
// relocatable combination, an undefined symbol, a missing comma before a
// refused register; what the statement's readers would say after it is not
// reported.
TEST(Statements, TheErrorKeptIsTheFirstTheRulesGive) {
    struct Case {
        const char* processor;
        const char* source;
        std::string message;
    };
    const std::string e95 = "TARNASM-E0095 Error: Expected hardware register A operand";
    const std::string e70 = "TARNASM-E0070 Error: Illegal relocatable expression operation";
    const Case cases[] = {
        {"MOSquito", " ADD D1:0,Y\n", at(1, e95)},
        {"MOSquito", " SUB P1:1,X\n", at(1, e95)},
        {"Z89C00", " ADD D1:0,Y\n", at(1, e95)},
        {"Z89C00", " INC P0:1\n", at(1, e95)},
        {"MOSquito", " INC eq X\n", at(1, "TARNASM-E0099 Error: Expected a comma (,)")},
        {"Z180", " .extern ext\n .word 2*ext\n", at(2, e70)},
        {"Z180", " .extern ext\n ld hl,2*ext\n", at(2, e70)},
        {"Z180", " .extern ext\n jp ext+ext\n", at(2, e70)},
        {"eZ80", " .extern ext\n ld hl,ext*ext\n", at(2, e70)},
        {"Z380", " .extern ext\n ld hl,2*ext\n", at(2, e70)},
        {"ZCEP", " .extern ext\n .long 2*ext\n", at(2, e70)},
        {"Z8", " .extern ext\n ld r1,#ext*2\n", at(2, e70)},
        {"Z89C50", " .extern ext\n .word ext|1\n", at(2, e70)},
        {"Z8", " ld a,(\n", at(1, "TARNASM-E0012 Error: Symbol 'a' is not defined")},
        {"Z8", " ld hl,(1+2\n", at(1, "TARNASM-E0012 Error: Symbol 'hl' is not defined")},
        {"Z180", " ld a,nowhere+1\n", at(1, "TARNASM-E0012 Error: Symbol 'nowhere' is not defined")},
    };
    for (const Case& c : cases) {
        RunResult r = assemble(c.source, {std::string("-p") + c.processor});
        // The expected list has exactly one element, so both a different first error and any
        // follow-up error fail the case.
        EXPECT_EQ(diagnostics(r.output), std::vector<std::string>{c.message}) << c.processor << ":" << c.source;
        EXPECT_EQ(r.exit, 1) << c.processor << ":" << c.source;
    }
    // The next statement reports its own error again.
    RunResult r = assemble(" .extern ext\n .word 2*ext\n .byte 256\n", {"-pZ180"});
    // 2*ext gives E0070 on its own statement; 256, one more than a byte can hold, then gives
    // E0073. The first error therefore does not silence the second statement.
    EXPECT_EQ(message_codes(r.output), (std::vector<std::string>{"E0070", "E0073"})) << r.output;
}

// A line longer than 664 characters is refused whole with one error on its
// own line number: neither its start nor its rest is assembled (a comment
// never becomes code), and the lines after it keep their numbers.
TEST(Statements, ALineLongerThan664CharactersIsRefusedWhole) {
    const std::string e138 = "TARNASM-E0138 Error: Line longer than 664 characters: it is not assembled";
    const std::string e57 = "TARNASM-E0057 Error: Unrecognized instruction mnemonic";
    // Starts at 8 characters and grows by 2, so it stops at exactly 700: a valid .byte with 347
    // values, refused for its length alone.
    std::string bytes = " .byte 1";
    while (bytes.size() < 700) bytes += ",1";
    const SourceCase cases[] = {
        {"a comment whose end reads as code", "; " + std::string(700, 'a') + " ld a,5\n bogus\n", {}, 1,
         {at(1, e138), at(2, e57)}},
        {"a data line", bytes + "\n nop\n", {}, 1, {at(1, e138)}},
        {"a string", " .ascii \"" + std::string(700, 'x') + "\"\n", {}, 1, {at(1, e138)}},
        {"longer than a read of the file", "; " + std::string(200000, 'b') + " nop\n bogus\n", {}, 1,
         {at(1, e138), at(2, e57)}},
        {"the last line, without a line feed", " nop\n;" + std::string(700, 'c'), {}, 1, {at(2, e138)}},
        {"665 characters", ";" + std::string(664, 'd') + "\r\n", {}, 1, {at(1, e138)}},
        {"664 characters and CR LF", ";" + std::string(663, 'e') + "\r\n nop\n", {}, 0, {}},
        {"in a false conditional branch too", " .if 0\n;" + std::string(700, 'f') + "\n .endif\n", {}, 1,
         {at(2, e138)}},
        {"a macro line that its value makes too long",
         "m .macro v\n .byte &v,&v\n .endm\n m " + std::string(400, '1') + "\n", {}, 1, {at(4, e138)}},
    };
    for (const auto& c : cases) {
        RunResult r = assemble(c.source, {"-pZ180", "-o"});
        EXPECT_EQ(r.exit, c.exit) << c.name << "\n" << r.output;
        EXPECT_EQ(diagnostics(r.output), c.messages) << c.name;
    }
    // Nothing of the refused line is assembled: the code after it stands at
    // the start of its section.
    AssemblyImage image = assemble_image("; " + std::string(700, 'a') + " ld a,5\n ld a,6\n", {"-pZ180"});
    // These are the bytes of "ld a,6" alone. Had the tail of the long comment been taken as code,
    // 3E 05 would stand before them.
    EXPECT_EQ(hex(image.text()), "3E 06");
}

// A source larger than what is read from the file at a time: every line
// whole, whatever the read it falls across, in both passes; the last line
// needs no line feed.
TEST(Statements, EveryLineOfALargeSourceIsReadWhole) {
    std::string source;
    // Line lengths run from 11 to 19 characters and the source totals about 206,000, so boundaries
    // between reads fall at varying places within a line, including around the CR LF.
    for (int i = 0; i < 12000; ++i) source += "N" + std::to_string(i) + " .equ " + std::to_string(i) + "\r\n";
    source += "LAST .equ 7";
    int right = 0;
    int32_t last = 0;
    // The symbols are examined inside the callback, where the Assembler is available; only plain
    // numbers leave it.
    RunResult r = assemble(source, {}, [&](Assembler& a) {
        for (int i = 0; i < 12000; ++i) {
            AsmSymbol* s = asm_symbol_lookup(a, NS_ORDINARY, intern_name("N" + std::to_string(i)));
            // The value exposes a name or number cut in two by a read, and SYM_DEFINED2 shows that
            // the second pass met the definition as well. Counting the matches keeps a failure to
            // one line instead of thousands.
            if (s && s->value.i == i && (s->flags & SYM_DEFINED2)) ++right;
        }
        last = asm_symbol_lookup(a, NS_ORDINARY, intern_name("LAST"))->value.i;
    });
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(right, 12000);
    EXPECT_EQ(last, 7);
}

TEST(Statements, LabelsOfBothPassesAgree) {
    // Starts at -1 so that the expected 0 can only come from the symbol: la and lb have no code
    // between them, which makes lb-la zero.
    int32_t value = -1;
    uint32_t flags = 0;
    RunResult r = assemble("la:\nlb:\nX .equ lb-la\n", {}, [&](Assembler& a) {
        AsmSymbol* x = asm_symbol_lookup(a, NS_ORDINARY, intern_name("X"));
        value = x->value.i;
        flags = asm_symbol_lookup(a, NS_ORDINARY, intern_name("lb"))->flags;
    });
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(value, 0);
    // The mask leaves other flags out of the comparison; the three named ones must all be set.
    EXPECT_EQ(flags & (SYM_DEFINED1 | SYM_DEFINED2 | SYM_LABEL), SYM_DEFINED1 | SYM_DEFINED2 | SYM_LABEL);
}

TEST(Statements, RefusedBytesEndTheRunWithFatal14AndNoTemporaryFiles) {
    const char* sources[] = {"\x0c\n", "X .equ 1 ; fine \xE9\nY .equ \xE9\n", nullptr, "\x7f"};
    const int lines[] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        TempDir dir;
        // The source with a NUL byte needs its length of 5 spelled out, because a string built
        // from a bare pointer would end at the NUL and hold only "A:".
        std::string src = i == 2 ? std::string("A:\0B\n", 5) : std::string(sources[i]);
        dir.write("t.asm", src);
        RunResult r = run_assembler({"-q", "t.asm"});
        EXPECT_EQ(r.exit, 15) << i;
        // The whole output is compared, so the fatal message must be the only thing printed.
        EXPECT_EQ(r.output, at(lines[i], "TARNASM-F0014 Fatal: Source file contains non-ASCII characters\n")) << i;
        // Checked while the directory still exists, and after an aborted run: only the source may
        // remain, so cleanup cannot depend on reaching the normal end.
        EXPECT_EQ(dir.files(), std::vector<std::string>{"t.asm"}) << i;
    }
}

// The counterpart for a successful run: with no output file requested, the directory must again
// hold nothing but the source.
TEST(Statements, TemporaryFilesAreRemovedAfterARun) {
    TempDir dir;
    dir.write("t.asm", "x:\n");
    RunResult r = run_assembler({"-q", "t.asm"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(dir.files(), std::vector<std::string>{"t.asm"});
}

TEST(Statements, LargeSourcesOfManyLabelsAssemble) {
    std::string src;
    // Each round adds a label and an equate that refers to it, 40,000 symbols in all. No code is
    // emitted, so the labels stay at 0 and each equate is 0 + 1 = 1.
    for (int i = 0; i < 20000; ++i) src += "L" + std::to_string(i) + ": \nE" + std::to_string(i) + " .equ L" + std::to_string(i) + "+1\n";
    int32_t last = -1;
    RunResult r = assemble(
        src, {}, [&](Assembler& a) { last = asm_symbol_lookup(a, NS_ORDINARY, intern_name("E19999"))->value.i; });
    // The output is cut to 500 characters because a failure here could print thousands of
    // messages.
    EXPECT_EQ(r.exit, 0) << r.output.substr(0, 500);
    EXPECT_EQ(last, 1);
}

}  // namespace
}  // namespace tarnasm::test

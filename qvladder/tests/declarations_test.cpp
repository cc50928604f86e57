// DEFINE sections, EXTERNAL lists, declarations and parameter lists: what
// they enter, their limits and their messages.
#include <gtest/gtest.h>

#include "compile_support.h"
#include "qvladder/symbols.h"

namespace {

using namespace qvladder;
using qvtest::kDisplay;

// A machine that uses nothing, so that a source compiles as a program.
const std::string kMachine = "MACHINE(1)\nSTATE 0:\nENDMACHINE\n";

// A source text and the whole message output it has to give. The source is a std::string because
// the cases join it at run time from kDisplay and their own lines; the other two members point at
// string literals.
struct MessageCase {
    const char* name;
    std::string source;
    // The complete output is compared, so one message too many, one too few or two in another
    // order fail the case just as a wrong word does.
    const char* messages;
};

TEST(Declarations, MessagesOfBadDefinitions) {
    const MessageCase cases[] = {
        {"inputs out of order", kDisplay + "DEFINE DIGITAL INPUT:\n 1 A, 3 B, 2 C\n 4 D\n",
         "[Error] DEMO.QV(4): Syntax error - NOT ORDERED\n"},
        {"input beyond 256", kDisplay + "DEFINE DIGITAL INPUT:\n 1 A, 2 B, 300 C\n",
         "[Error] DEMO.QV(4): Number out of range = 300\n"},
        {"output 0", kDisplay + "DEFINE DIGITAL OUTPUT:\n 0 A\n", "[Error] DEMO.QV(4): Number out of range = 0\n"},
        {"analog output beyond 128", kDisplay + "DEFINE ANALOGIC OUTPUT:\n 129 A\n",
         "[Error] DEMO.QV(4): Number out of range = 129\n"},
        {"registers with a gap", kDisplay + "DEFINE PROTOCOL REGISTERS:\n 1 A\n 2 B\n 4 C\n",
         "[Error] DEMO.QV(6): Syntax error - ADDRESS NOT SEQUENTIAL\n"
         "[Warning] DEMO.QV(4): Identifier not declared - Protocol Register 'A' \n"
         "[Warning] DEMO.QV(5): Identifier not declared - Protocol Register 'B' \n"},
        {"an entry without a name", kDisplay + "DEFINE DIGITAL INPUT:\n 1 \"A\"\n",
         "[Error] DEMO.QV(4): Missing identifier\n"},
        {"a second section of a kind",
         kDisplay + "DEFINE DIGITAL INPUT:\n 1 A\nDEFINE DIGITAL INPUT:\n 1 B\nWORD X\nDEFINE DIGITAL INPUT:\n 1 C\n",
         "[Error] DEMO.QV(5): Redeclared definition DIGITAL INPUT - earlier declaration at DEMO.QV(3)\n"
         "[Error] DEMO.QV(8): Redeclared definition DIGITAL INPUT - earlier declaration at DEMO.QV(3)\n"},
        {"an unknown section", kDisplay + "DEFINE SOMETHING:\n", "[Error] DEMO.QV(3): Syntax error - INVALID DEFINITION\n"},
        {"DEFINE alone", kDisplay + "DEFINE\n", "[Error] DEMO.QV(3): Not recognized DEFINE argument\n"},
        {"DISPLAY without LCD", "DEFINE DISPLAY:\n 0 MODEL\n",
         "[Error] DEMO.QV(1): Missing LCD\n[Error] DEMO.QV(2): Command not recognized or out of context - constant\n"
         "[Error] DEMO.QV(3): Missing Display definition\n"},
        {"DIGITAL without a direction", kDisplay + "DEFINE DIGITAL:\n", "[Error] DEMO.QV(3): Missing INPUT or OUTPUT\n"},
        // The section is there, so its display is not missing as well.
        {"a display model without its geometry", "DEFINE DISPLAY LCD:\n 2160 MODEL, 4 ROWS, 20 COLS\n",
         "[Error] DEMO.QV(2): Syntax error - INVALID DISPLAY DEFINITION\n"},
        {"a display word twice", "DEFINE DISPLAY LCD:\n 0 MODEL, 4 MODEL\n",
         "[Error] DEMO.QV(2): Syntax error - INVALID DISPLAY DEFINITION - MODEL\n"},
        {"no display at all", "WORD X\n", "[Error] DEMO.QV(2): Missing Display definition\n"},
        {"primary keyboard first", kDisplay + "DEFINE PRIMARY KEYBOARD:\n 2 ROWS\n",
         "[Error] DEMO.QV(3): Syntax error - PHISICAL KEYBOARD UNDEFINED\n"},
        {"a keyboard of seven rows", kDisplay + "DEFINE KEYBOARD:\n 7 ROWS\n",
         "[Error] DEMO.QV(4): Syntax error - INVALID PHISICAL KEYBOARD DEFINITION\n"},
        {"a primary keyboard wider than the keyboard", kDisplay + "DEFINE KEYBOARD:\n 4 ROWS, 3 COLS\nDEFINE PRIMARY KEYBOARD:\n 2 ROWS, 4 COLS\n",
         "[Error] DEMO.QV(6): Syntax error - INVALID PRIMARY KEYBOARD DEFINITION\n"},
        {"a constant beyond a word", kDisplay + "DEFINE CONSTANTS:\n 70000 BIG\n",
         "[Error] DEMO.QV(4): Number out of range = 70000\n"},
        {"a constant declared twice", kDisplay + "DEFINE CONSTANTS:\n 1 K\n 2 K\n",
         "[Error] DEMO.QV(5): Redeclared identifier - K\n"},
        {"matrix sizes", kDisplay + "MATRIX M(7169)\nBMATRIX B(0)\nXMATRIX OK(16383)\n",
         "[Error] DEMO.QV(3): Invalid index = 7169\n[Error] DEMO.QV(4): Invalid index = 0\n"},
        {"a constant matrix with one value too many", kDisplay + "CBMATRIX T(4) = (1, 2,\n 3, 4, 5)\n",
         "[Error] DEMO.QV(4): Invalid initialization defined T(4) but init list has 5 elements\n"},
        {"a string named VERSION", kDisplay + "STRING VERSION = \"X\"\n",
         "[Error] DEMO.QV(3): Redeclared identifier - VERSION\n"},
        {"a variable declared twice", kDisplay + "WORD A, B\nWORD A\n", "[Error] DEMO.QV(4): Redeclared identifier - A\n"},
        {"a statement in the definition area", kDisplay + "GOTO 1\nX := 1\n",
         "[Error] DEMO.QV(3): Command not recognized or out of context - GOTO\n"
         "[Error] DEMO.QV(4): Command not recognized or out of context - keyword\n"},
        {"eleven parameters",
         kDisplay + "MACHINE $F(WORD A, WORD B, WORD C, WORD D, WORD E, WORD F1, WORD G, WORD H, WORD I,\n WORD J, WORD K)\n"
                    "STATE 0:\n RETURN 0\nENDMACHINE\n",
         "[Error] DEMO.QV(4): Syntax error - Too much parameter declaration\n"},
        {"a parameter of another kind", kDisplay + "MACHINE $F(XMATRIX A)\nSTATE 0:\n RETURN 0\nENDMACHINE\n",
         "[Error] DEMO.QV(3): Syntax error - Invalid parameter declaration\n"},
        {"a local declaration keyword that starts none", kDisplay + "MACHINE(2)\n LOCAL GOTO 1\nSTATE 0:\nENDMACHINE\n",
         "[Error] DEMO.QV(4): Command not recognized or out of context - GOTO\n"},
    };
    for (const MessageCase& k : cases) EXPECT_EQ(qvtest::Messages(k.source + kMachine), k.messages) << k.name;
}

// A name declared again is refused however large the object. Extended
// matrices are seen from every machine, so a second entry would never be
// found: the second machine's "local" matrix would be the first one's.
TEST(Declarations, ARedeclarationIsRefusedWhateverTheSize) {
    auto twoMachines = [](const std::string& declaration) {
        return kDisplay + "MACHINE(1)\n LOCAL " + declaration + "\nSTATE 0:\nENDMACHINE\n" +
               "MACHINE(2)\n LOCAL " + declaration + "\nSTATE 0:\nENDMACHINE\n";
    };
    // The byte matrices lie on both sides of 16384, with 100 and 20000 elements, and the third
    // case covers words. All three expect the same message, so a size that takes another path
    // through the compiler must not lose the check.
    const MessageCase cases[] = {
        {"small extended byte matrices", twoMachines("XBMATRIX BUF(100)"),
         "[Error] DEMO.QV(8): Redeclared identifier - BUF\n"},
        {"extended byte matrices above 16384 bytes", twoMachines("XBMATRIX BUF(20000)"),
         "[Error] DEMO.QV(8): Redeclared identifier - BUF\n"},
        {"extended word matrices", twoMachines("XMATRIX BUF(16000)"), "[Error] DEMO.QV(8): Redeclared identifier - BUF\n"},
    };
    // These sources already hold their machines, so kMachine is not added; it would bring in a
    // second MACHINE(1).
    for (const MessageCase& k : cases) EXPECT_EQ(qvtest::Messages(k.source), k.messages) << k.name;
}

TEST(Declarations, SectionsFillTheTables) {
    const std::string source = "DEFINE DIGITAL INPUT:\n 1 START, 9 STOP\n"
                               "DEFINE ANALOGIC INPUT:\n 2 TEMP\n"
                               "DEFINE CONSTANTS:\n 7 LAST\n 0x10 SIXTEEN\n"
                               "DEFINE PROTOCOL REGISTERS:\n 1 SPEED\n 2 TABLE (3)\n 3 LIMIT(LAST)\n"
                               "DEFINE DISPLAY LCD:\n 2160 MODEL, 10 ROWS,\n 25 COLS\n"
                               "DEFINE KEYBOARD:\n 2 ROWS, 3 COLS\n"
                               "DEFINE PRIMARY KEYBOARD:\n 1 ROWS, 2 COLS\n"
                               "DEFINE VERSION: \"2.1\"\n"
                               "EXTERNAL FUNCTIONS \"lib/extra\": $FIRST,\n $SECOND\n"
                               "WORD SPEED\nXMATRIX BIG(100)\nSTRING HELLO \"HI\"\n" +
                               kMachine;
    // The checks sit in a callback, which would pass unnoticed if it were not called. The flag is
    // set as its first step and tested after the compile.
    bool ran = false;
    qvtest::Compiled r = qvtest::CompileSource(source, true, {"-c", "-l", "-q"}, [&](Compiler& c) {
        ran = true;
        const ProgramSettings& p = c.program;
        EXPECT_EQ(p.displayModel, 2160);
        EXPECT_EQ(p.displayRows, 10);
        EXPECT_EQ(p.displayColumns, 25);
        EXPECT_EQ(p.displayCode, 26);
        EXPECT_EQ(p.keyboardRows, 2);
        EXPECT_EQ(p.keyboardColumns, 3);
        EXPECT_EQ(p.primaryRows, 1);
        EXPECT_EQ(p.primaryColumns, 2);
        // FindSymbol depends on the current scope, so it is set before the lookups; whatever scope
        // the compile ended in does not decide what they find.
        c.currentScope = kGlobalScope;
        SymbolEntry* stop = FindSymbol(c, c.symbols.main, "STOP");
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->kind, kind::DigitalInput);
        EXPECT_EQ(stop->address, 9);
        EXPECT_EQ(FindSymbol(c, c.symbols.main, "TEMP")->kind, kind::AnalogInput);
        // The registers are declared as SPEED, TABLE, LIMIT but expected by name, not by address:
        // LIMIT is at index 0, SPEED at 1 and TABLE at 2. The size in parentheses is kept in
        // extra, as a plain number for TABLE (3) and as the value of the constant, 7, for
        // LIMIT(LAST).
        ASSERT_EQ(c.symbols.protocolRegisters.size(), 3u);
        EXPECT_EQ(c.symbols.protocolRegisters[1].name, "SPEED");
        EXPECT_EQ(c.symbols.protocolRegisters[2].extra, 3);  // TABLE (3)
        EXPECT_EQ(c.symbols.protocolRegisters[0].extra, 7);  // LIMIT(LAST)
        // A constant's value is kept as decimal text, so the source's 0x10 is found as "16".
        EXPECT_EQ(c.symbols.constantTexts.back(), "16");
        SymbolEntry* first = FindSymbol(c, c.symbols.main, "FIRST");
        ASSERT_TRUE(first);
        // For an external function the address holds a fixed marker rather than a place in memory,
        // and size holds the index of its entry in externalObjects.
        EXPECT_EQ(first->address, kind::ExternalFunctionValue);
        // The path is the source folder, the name as written in the EXTERNAL line with its case
        // unchanged, and ".O".
        EXPECT_EQ(c.symbols.externalObjects[first->size].path, c.paths.sourceFolder + "lib/extra.O");
        // Both functions come from one EXTERNAL list, so they share one object entry and hold the
        // same index.
        EXPECT_EQ(FindSymbol(c, c.symbols.main, "SECOND")->size, first->size);
        EXPECT_EQ(FindSymbol(c, c.symbols.main, "BIG")->bank, kExtendedBankBase);
        EXPECT_EQ(StringConstantText(c, "VERSION"), "2.1");
        EXPECT_EQ(StringConstantText(c, "HELLO"), "HI");
        EXPECT_EQ(FindSymbol(c, c.symbols.main, "SPEED")->scope, -kGlobalScope);  // declared, never used
    });
    // A failed ASSERT in the callback leaves just the callback, so control still reaches this
    // check and the message comparison after it.
    EXPECT_TRUE(ran);
    // The registers TABLE and LIMIT name no variable: the tables declare them
    // as words, which cannot stand for an element.
    EXPECT_EQ(r.messages,
              "[Warning] DEMO.QV(10): Identifier not declared - Protocol Register 'TABLE' \n"
              "[Warning] DEMO.QV(11): Identifier not declared - Protocol Register 'LIMIT' \n"
              "[Error] DEMO.QV(10): Protocol identifier with invalid type: TABLE\n"
              "[Error] DEMO.QV(11): Protocol identifier with invalid type: LIMIT\n"
              "[Warning] DEMO.QV(22): Identifier defined but not used - SPEED \n"
              "  -- 2 errors and 3 warnings --\n");
}

// Machine 2 has a local COUNT and a global SHARED, and machine 3 uses both names without declaring
// either. SHARED must lead to the same global variable, while COUNT must not reach the local one
// of machine 2.
TEST(Declarations, LocalAndGlobalDeclarationsOfAMachine) {
    const std::string source = kDisplay +
                               "MACHINE(2)\n LOCAL WORD COUNT\n GLOBAL WORD SHARED\n DEFINE CONSTANT:\n 5 FIVE\n"
                               " BMATRIX BUF(FIVE)\nSTATE 0:\n COUNT := FIVE\nENDMACHINE\n"
                               "MACHINE(3)\nSTATE 0:\n SHARED := 1\n COUNT := 2\nENDMACHINE\n";
    qvtest::CompileSource(source, true, {"-c", "-l", "-q"}, [](Compiler& c) {
        // The scope of a local name is the number of its machine, so setting 2 here and 3 below
        // makes the same lookup of COUNT give two different entries.
        c.currentScope = 2;
        SymbolEntry* local = FindSymbol(c, c.symbols.main, "COUNT");
        ASSERT_TRUE(local);
        // The absolute value is taken because the sign carries the used mark and is not what this
        // check is about.
        EXPECT_EQ(std::abs(local->scope), 2);
        // The matrix size is given by a constant that the same machine defines just before:
        // BUF(FIVE) becomes 5.
        EXPECT_EQ(FindSymbol(c, c.symbols.main, "BUF")->size, 5);
        c.currentScope = 3;
        SymbolEntry* other = FindSymbol(c, c.symbols.main, "COUNT");
        ASSERT_TRUE(other);
        EXPECT_NE(other, local);  // machine 3 declared its own global COUNT
        // An entry that came from a use alone, with no declaration, is recognised by its negative
        // address.
        EXPECT_EQ(other->address < 0, true);
        // The lookup still runs in scope 3, so it also shows that a GLOBAL declaration inside
        // machine 2 is visible from another machine. Its scope is positive because machine 3
        // assigns to it.
        EXPECT_EQ(FindSymbol(c, c.symbols.main, "SHARED")->scope, kGlobalScope);
    });
}

TEST(Declarations, UndeclaredNamesWarnOnlyWithW) {
    const std::string source = kDisplay + "MACHINE(1)\nSTATE 0:\n X := Y + 1\nENDMACHINE\n";
    // Either way the symbol listing finds them used but never declared.
    EXPECT_EQ(qvtest::CompileSource(source).messages,
              "[Error] DEMO.QV(5): Identifier used but not defined - X\n"
              "[Error] DEMO.QV(5): Identifier used but not defined - Y\n"
              "  -- 2 errors and no warning --\n");
    // With -w each name gives a warning as well. The warnings precede the errors because they
    // arise while the line is compiled, and the errors arise from the listing made afterwards.
    EXPECT_EQ(qvtest::CompileSource(source, true, {"-c", "-l", "-q", "-w"}).messages,
              "[Warning] DEMO.QV(5): Identifier not declared - X \n"
              "[Warning] DEMO.QV(5): Identifier not declared - Y \n"
              "[Error] DEMO.QV(5): Identifier used but not defined - X\n"
              "[Error] DEMO.QV(5): Identifier used but not defined - Y\n"
              "  -- 2 errors and 2 warnings --\n");
    // Ladder text never warns.
    const std::string ladder = kDisplay + "#RUNGFILE \"C:\\\\P\\\\A.QLD\"\nMACHINE(A) : LADDER\nSTATE 0:\n#RUNGLINE 1\n X := Y\nENDMACHINE\n";
    EXPECT_EQ(qvtest::CompileSource(ladder, true, {"-c", "-l", "-q", "-w"}).messages,
              "[Error] DEMO.QV(7): Identifier used but not defined - X\n"
              "[Error] DEMO.QV(7): Identifier used but not defined - Y\n"
              "  -- 2 errors and no warning --\n");
}

}  // namespace

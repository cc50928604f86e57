// Symbol tables: scope rules, allocation of the memory areas, the limits of
// every table with their messages, and work variables.
#include <gtest/gtest.h>

#include "qvladder/predefined.h"
#include "qvladder/symbols.h"
#include "qvladder/workvars.h"
#include "support.h"

namespace {

using namespace qvladder;

// A compiler with its symbol tables allocated and its output captured, built afresh by each test.
// Don't copy one: `c` is a reference, so the copy's `c` would still refer to the first object's
// compiler, and the captured console pointers would still lead to the first object's strings.
struct Tables {
    qvtest::Captured cap;
    // Must stay below `cap`: members are initialised in declaration order, and this reference
    // binds to the compiler inside it.
    Compiler& c = cap.c;
    Tables() {
        SetSourceFile(c, "DEMO.QV");
        // File name and line are set by hand because no source is read here; together they give
        // the "DEMO.QV(4)" found in the expected messages.
        c.diag.currentLine = 4;
        AllocateTables(c);
    }
    // Runs `f`; the text printed, and how it ended ("ok", "error" or "fatal").
    template <class F>
    std::pair<std::string, std::string> Try(F&& f) {
        // Output left from earlier calls is dropped, so the returned text belongs to `f` alone.
        // Tables and counters are not reset, and whatever `f` changed before it threw stays in
        // place for the next check.
        cap.out.clear();
        std::string how = "ok";
        try {
            f();
        } catch (const RecoverableError&) {
            // The error can be recovered from, so a test may go on using the same tables
            // afterwards. Exceptions of other types pass through and fail the test.
            how = "error";
        } catch (const ExitRequest&) {
            how = "fatal";
        }
        return {cap.out, how};
    }
};

// A white bitmap of one bit per pixel of the given size.
std::string BmpHeader(int width, int height) {
    // BMP rows are padded to 4 bytes: 100 pixels give (100 + 31) / 32 * 4 = 16 bytes, though 13
    // would hold them. The compiler's image sizes leave the padding out, so they differ from the
    // file's.
    const int row = (width + 31) / 32 * 4;
    // 62 bytes come before the pixels: a 14-byte file header, a 40-byte info header and two
    // palette entries of 4 bytes. The rest stays zero.
    std::string h(62 + static_cast<size_t>(row) * static_cast<size_t>(height), '\0');
    h[0] = 'B';
    h[1] = 'M';
    // Writes a 32-bit value low byte first, as BMP stores its numbers, whatever the byte order of
    // the host.
    auto put = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(10, 62);
    put(14, 40);
    put(18, width);
    put(22, height);
    h[28] = 1;
    // Both palette entries are white, so the zero pixel bits show white whichever entry they
    // select.
    put(54, 0xFFFFFF);
    put(58, 0xFFFFFF);
    return h;
}

TEST(SymbolScope, LocalsHideGlobalsAndIoIsVisibleEverywhere) {
    Tables t;
    Compiler& c = t.c;
    SymbolEntry* global = AddSymbol(c, "count", kind::Word, 1, kGlobalScope);
    SymbolEntry* local = AddSymbol(c, "COUNT", kind::Word, 1, 5);
    // An output is entered under machine 5 to show that its kind, not its scope, makes it visible
    // from other machines.
    AddSymbol(c, "VALVE", kind::DigitalOutput, 3, 5);
    AddSymbol(c, "LIMIT", kind::ConstantText, 9, 5);
    // FindSymbol takes the scope from here rather than as an argument, so each group of lookups
    // below depends on the last value set.
    c.currentScope = 5;
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "Count"), local);
    c.currentScope = 7;
    // Machine 7 has no COUNT of its own, so the lookup falls back to the global one and passes
    // over machine 5's.
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "COUNT"), global);
    EXPECT_NE(FindSymbol(c, c.symbols.main, "VALVE"), nullptr);  // declared in machine 5, seen from 7
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "LIMIT"), nullptr);  // constants keep their machine
    c.currentScope = kGlobalScope;
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "COUNT"), global);
    // A declaration looks in its own scope only: a global does not stop a local.
    EXPECT_FALSE(LookupInTable(c, c.symbols.main, "LIMIT", 6, LookupMode::Declaration).found);
    // The same name and scope give opposite answers by mode: Use reaches the global COUNT, while
    // Declaration finds nothing in scope 7, so machine 7 may still declare its own.
    EXPECT_TRUE(LookupInTable(c, c.symbols.main, "COUNT", 7, LookupMode::Use).found);
    EXPECT_FALSE(LookupInTable(c, c.symbols.main, "COUNT", 7, LookupMode::Declaration).found);
    auto [printed, how] = t.Try([&] { AddSymbol(c, "COUNT", kind::Word, 1, 5); });
    EXPECT_EQ(how, "error");
    EXPECT_EQ(printed, "[Error] DEMO.QV(4): Redeclared identifier - COUNT\n");
    // Same name and same scope as the local word, yet accepted: a function does not clash with a
    // variable, so the redeclaration check depends on the kind as well.
    EXPECT_EQ(t.Try([&] { AddSymbol(c, "COUNT", kind::Function, 1, 5); }).second, "ok");
    EXPECT_EQ(local->file, "DEMO.QV");
    EXPECT_EQ(local->line, 4);
    // The two were entered one after the other, so their indexes are consecutive even though their
    // scopes differ.
    EXPECT_EQ(global->index + 1, local->index);
}

TEST(SymbolScope, SymbolNames) {
    // The cases sit on the edges of the rules. An I/O number of 255 passes while 0 and 256 fail,
    // $K accepts 512 and refuses 513, letter case is ignored, and a plain name may precede the $
    // part, but a $ with nothing after it is refused.
    const std::pair<const char*, bool> cases[] = {
        {"A", true},       {"_x1", true},      {"$I:5", true},     {"$iw:255", true}, {"$K:512B", true},
        {"PUMP$O:3", true}, {"1X", false},     {"A-B", false},     {"$I:0", false},   {"$I:256", false},
        {"$K:513", false}, {"$X:1", false},    {"", false},        {"A$", false},
    };
    for (auto [name, valid] : cases) EXPECT_EQ(IsValidSymbolName(name), valid) << name;
    Tables t;
    auto [printed, how] = t.Try([&] { AddSymbol(t.c, "1X", kind::Word, 1, kGlobalScope); });
    // The two blanks before the name belong to the expected message.
    EXPECT_EQ(printed, "[Error] DEMO.QV(4): Invalid symbol name -  1X\n");
}

TEST(SymbolAllocation, MemoryAreas) {
    Tables t;
    Compiler& c = t.c;
    // The count has a second meaning: -1 enters one item as undeclared, as U shows below.
    auto add = [&](const char* name, uint16_t k, int32_t n) { return AddSymbol(c, name, k, n, kGlobalScope); };
    SymbolEntry* w = add("W", kind::Word, 1);
    SymbolEntry* m = add("M", kind::WordMatrix, 10);
    SymbolEntry* b = add("B", kind::ByteMatrix, 3);
    SymbolEntry* u = add("U", kind::Word, -1);
    SymbolEntry* p = add("P", 0x642, 1);
    SymbolEntry* wp = add("WP", 0x240, 1);
    EXPECT_EQ(std::make_tuple(w->address, w->bank, w->size), std::make_tuple(0, kVariablesBank, 1));
    // Offsets follow the order of entry. W takes bytes 0-1, M takes 10 words at 2-21, B takes 3
    // bytes at 22-24 and U a word at 25-26, which puts P at 27.
    EXPECT_EQ(m->address, 2);
    EXPECT_EQ(b->address, 22);
    EXPECT_EQ(u->address, -25);  // undeclared: negated
    EXPECT_EQ(u->size, 1);
    // P takes 4 bytes, twice a plain word, so WP lands at 31. WP takes 2, giving the total of 33.
    EXPECT_EQ(std::make_tuple(p->address, p->size), std::make_tuple(27, 2));
    EXPECT_EQ(wp->address, 31);
    EXPECT_EQ(VariablesSize(c), 33);

    SymbolEntry* v1 = add("V1", kind::CheckedByteMatrix, 10);
    SymbolEntry* v2 = add("V2", kind::CheckedWordMatrix, 10);
    EXPECT_EQ(std::make_tuple(v1->address, v1->bank), std::make_tuple(0, kCheckedBank));
    // A checked matrix takes one element more than asked for: 10 bytes become 11, and 10 words
    // become 11 words, or 22 bytes.
    EXPECT_EQ(v2->address, 11);
    EXPECT_EQ(c.symbols.checkedTotal, 11 + 22);

    // Set by hand so that the next matrix meets the window's edge: 0x7000 + 6000 = 34672, past
    // 32768. X therefore starts at 0x8000, and the bytes skipped still count in the total.
    c.symbols.extendedTotal = 0x7000;
    SymbolEntry* x = add("X", kind::ExtWordMatrix, 3000);  // would cross the 32 KB window
    EXPECT_EQ(std::make_tuple(x->address, x->bank), std::make_tuple(0, 0x80));
    SymbolEntry* xb = add("XB", kind::ExtByteMatrix, 100);
    // XB follows X's 6000 bytes. Since 6000 = 4096 + 1904, its address is 1904 and its bank is one
    // above X's: the address counts within a 4 KB page and the bank selects the page.
    EXPECT_EQ(std::make_tuple(xb->address, xb->bank), std::make_tuple(6000 % 4096, 0x80 + 1));
    EXPECT_EQ(ExtendedSize(c), 0x8000 + 6100);

    SymbolEntry* f = add("FN", kind::Function, 0x26);
    // For a function the number passed in is kept as its address, and no memory is taken.
    EXPECT_EQ(std::make_tuple(f->address, f->size), std::make_tuple(0x26, 0));

    add("AI1", kind::AnalogInput, 3);
    add("AO1", kind::AnalogOutput, 2);
    // The tables take two bytes per unit of the number passed: 3 gives 6 bytes and 2 gives 4.
    EXPECT_EQ(AnaInTableSize(c), 6);
    EXPECT_EQ(AnaOutTableSize(c), 4);
    // Kinds may also be given as raw codes. 0x45 and 0x111 show that a code need not be one of the
    // named kinds used in this test to get a name.
    EXPECT_STREQ(OperandTypeName(0x642), "T_PTRWORD");
    EXPECT_STREQ(OperandTypeName(0x688), "T_PTRSTR");
    EXPECT_STREQ(OperandTypeName(0x111), "T_FUN1");
    EXPECT_STREQ(OperandTypeName(kind::Function), "T_FUN2");
    EXPECT_STREQ(OperandTypeName(kind::ExtByteMatrix), "T_XBMATRIZ");
    EXPECT_STREQ(OperandTypeName(0x45), "T_VSIMPLES");
}

TEST(SymbolAllocation, ImagesFillBanksAndShareFiles) {
    qvtest::ScratchFolder dir;
    dir.write("a.bmp", BmpHeader(800, 200));   // 100 x 200 + 5 = 20005 bytes
    dir.write("b.bmp", BmpHeader(100, 20));    // 13 x 20 + 5 = 265 bytes
    dir.write("c.bmp", "no bitmap");
    Tables t;
    Compiler& c = t.c;
    c.paths.sourceFolder = dir.path() + "/";
    SymbolEntry* a = AddImage(c, "A", "A.BMP");  // found without regard to case
    SymbolEntry* b = AddImage(c, "B", "b.bmp");
    // A different spelling of the path still leads to the image loaded for A, so A2 gets its
    // address, bank and size and no image memory is used twice.
    SymbolEntry* a2 = AddImage(c, "A2", "./a.bmp");
    SymbolEntry* a3 = AddImage(c, "A3", "b.bmp");
    EXPECT_EQ(std::make_tuple(a->address, a->bank, a->size), std::make_tuple(0, 0, 20005));
    EXPECT_EQ(std::make_tuple(b->address, b->bank, b->size), std::make_tuple(20005, 0, 265));
    EXPECT_EQ(std::make_tuple(a2->address, a2->bank, a2->size), std::make_tuple(0, 0, 20005));
    EXPECT_EQ(a3->address, 20005);
    // Moves the fill point close to the end of the 32 KB bank. D needs 1 x 1 + 5 = 6 bytes and
    // still fits, ending at 0x7F06.
    c.symbols.imageOffset = 0x7F00;
    dir.write("d.bmp", BmpHeader(8, 1));
    SymbolEntry* d = AddImage(c, "D", "d.bmp");
    EXPECT_EQ(std::make_tuple(d->address, d->bank), std::make_tuple(0x7F00, 0));
    dir.write("e.bmp", BmpHeader(8, 0x100));
    // E needs 1 x 256 + 5 = 261 bytes, and 32518 + 261 = 32779 exceeds 32768. An image is not
    // split over two banks, so E starts the next one at 0.
    SymbolEntry* e = AddImage(c, "E", "e.bmp");  // does not fit: the next bank
    EXPECT_EQ(std::make_tuple(e->address, e->bank), std::make_tuple(0, 1));

    EXPECT_EQ(t.Try([&] { AddImage(c, "A", "b.bmp"); }).first, "[Error] DEMO.QV(4): Redeclared identifier - A\n");
    auto [printed, how] = t.Try([&] { AddImage(c, "C", "c.bmp"); });
    // A file that exists but is no bitmap gets the same message as a missing one, with a reason
    // added after the path. The path is printed in capitals.
    EXPECT_EQ(printed, "[Error] DEMO.QV(4): File not found or cannot be opened - " + Upper(dir.file("c.bmp")) +
                           " isn't a .BMP file\n");
    EXPECT_EQ(t.Try([&] { AddImage(c, "N", "none.bmp"); }).first,
              "[Error] DEMO.QV(4): File not found or cannot be opened - " + Upper(dir.file("none.bmp")) + "\n");
    // 256 x 128 + 5 = 32773 bytes is more than a whole bank, so moving to the next one cannot help
    // and the run ends.
    dir.write("big.bmp", BmpHeader(2048, 128));
    EXPECT_EQ(t.Try([&] { AddImage(c, "BIG", "big.bmp"); }).first,
              "\n[Fatal Error] DEMO.QV(4): No more space on CLP memory -  IMAGE\n");
}

TEST(SymbolLimits, FullTablesEndTheRun) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything; whatever they
        // use comes from the compiler passed in or from literals.
        void (*fill)(Compiler&);
        const char* printed;
        const char* how;
    };
    const Case cases[] = {
        {"the 16385th symbol",
         [](Compiler& c) {
             for (int i = 0; i <= 16384; ++i) AddSymbol(c, "S" + std::to_string(i), kind::MachineName, i, kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(5): Symbol Table Full globals\n", "fatal"},
        {"the 256th machine",
         [](Compiler& c) {
             // The numbers run from 2 to 257, inside the range accepted for such machines, so the
             // table limit is met and not a range error.
             for (int i = 1; i <= 256; ++i) AddMachine(c, std::to_string(i % 999 + 1), i % 999 + 1, false);
         },
         "\n[Fatal Error] DEMO.QV(4): Symbol Table Full machines\n", "fatal"},
        {"the 257th image",
         [](Compiler& c) {
             // The images share one small file, so the table of entries fills up while image
             // memory stays almost empty.
             for (int i = 0; i <= 256; ++i) AddImage(c, "I" + std::to_string(i), "one.bmp");
         },
         "\n[Fatal Error] DEMO.QV(4): Symbol Table Full images\n", "fatal"},
        {"the 8193rd state",
         [](Compiler& c) {
             for (int i = 0; i <= 8192; ++i) AddState(c, std::to_string(i), 1, i);
         },
         "\n[Fatal Error] DEMO.QV(4): Symbol Table Full states\n", "fatal"},
        {"the 256th protocol register",
         [](Compiler& c) {
             for (int i = 1; i <= 256; ++i) AddProtocolRegister(c, "R" + std::to_string(i), i, 0);
         },
         "\n[Fatal Error] DEMO.QV(4): Symbol Table Full protocol registers\n", "fatal"},
        {"the 4097th constant",
         [](Compiler& c) {
             for (int i = 0; i <= 4096; ++i)
                 AddStateOrConstant(c, "K" + std::to_string(i), kind::ConstantText, 0, "1", kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(5): Symbol Table Full constants\n", "fatal"},
        {"the 144th external call",
         [](Compiler& c) {
             for (int i = 0; i <= 143; ++i) AddExternalCall(c, "F_" + std::to_string(i));
         },
         "\n[Fatal Error] DEMO.QV(4): Symbol Table Full ExtCallsTable\n", "fatal"},
        {"an external call name of 32 characters", [](Compiler& c) { AddExternalCall(c, std::string(32, 'F')); },
         "\n[Fatal Error] DEMO.QV(4): Internal error -> name too large in ExtCallsTable\n", "fatal"},
        {"the 9th external object",
         [](Compiler& c) {
             // The one limit in this list that is a recoverable error and not the end of the run.
             for (int i = 0; i <= 8; ++i) AddExternalObject(c, "OBJ" + std::to_string(i), "/tmp/");
         },
         "[Error] DEMO.QV(4): Symbol Table Full externals\n", "error"},
        {"the 8192nd string",
         [](Compiler& c) {
             // The texts differ because equal ones would be shared. The loop makes 8192 entries
             // and the last one fails, so 8191 fit.
             for (int i = 0; i < 8192; ++i)
                 AddStringConstant(c, kind::String, "", std::to_string(i), 1, kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(4): Internal string table full - \n", "fatal"},
        {"the string area",
         [](Compiler& c) {
             // The two need 0x7000 + 2 x 0x601 = 31746 bytes together. The message names T2, the
             // entry that did not fit.
             AddStringConstant(c, kind::ConstByteMatrix, "T1", "", 0x7000, kGlobalScope);
             AddStringConstant(c, kind::ConstWordMatrix, "T2", "", 0x601, kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(4): String area overflow T2\n", "fatal"},
        {"the variables area",
         [](Compiler& c) {
             // 14000 bytes are accepted; the 322 bytes of M2 are what overflow the area.
             AddSymbol(c, "M1", kind::WordMatrix, 7000, kGlobalScope);
             AddSymbol(c, "M2", kind::WordMatrix, 161, kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(4): No more space on CLP memory -  VARIABLES (try XMATRIX)\n", "fatal"},
        {"the extended area",
         [](Compiler& c) {
             // Fourteen matrices of 16 KB, two to a 32 KB window, ask for 224 KB in all.
             for (int i = 0; i < 14; ++i) AddSymbol(c, "X" + std::to_string(i), kind::ExtByteMatrix, 0x4000, kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(4): No more space on CLP memory -  EXTENDED\n", "fatal"},
        {"one extended object of 32 KB", [](Compiler& c) { AddSymbol(c, "X", kind::ExtWordMatrix, 0x4000, kGlobalScope); },
         "\n[Fatal Error] DEMO.QV(4): No more space on CLP memory -  EXTENDED\n", "fatal"},
        {"the checked area",
         [](Compiler& c) {
             // With the extra element, V1 takes 8191 x 2 = 16382 bytes and V2 takes 3, which makes
             // 16385: one byte more than 16 KB.
             AddSymbol(c, "V1", kind::CheckedWordMatrix, 8190, kGlobalScope);
             AddSymbol(c, "V2", kind::CheckedByteMatrix, 2, kGlobalScope);
         },
         "\n[Fatal Error] DEMO.QV(4): No more space on CLP memory -  CHECKED\n", "fatal"},
    };
    qvtest::ScratchFolder dir;
    dir.write("one.bmp", BmpHeader(8, 8));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Fresh tables for each case, since a fatal error leaves the previous ones full.
        Tables t;
        t.c.paths.sourceFolder = dir.path() + "/";
        auto [printed, how] = t.Try([&] { k.fill(t.c); });
        // Compares the whole output, so the entries made before the limit must have printed
        // nothing.
        EXPECT_EQ(printed, k.printed);
        EXPECT_EQ(how, k.how);
    }
}

TEST(Machines, AddSortAndFind) {
    Tables t;
    Compiler& c = t.c;
    AddMachine(c, "2", 2, false);
    AddState(c, "0", 2, 1);
    AddMachine(c, "PUMP", 1001, true);
    AddMachine(c, "1", 1, false);
    // With one state entered, the next would be number 2, and both later machines record that. The
    // minus sign marks the one added with `true`.
    EXPECT_EQ(c.symbols.machines[1].firstState, -2);
    EXPECT_EQ(c.symbols.machines[2].firstState, 2);
    SortMachines(c);
    // The order is not by number: 2 stays ahead of 1, which was entered later, and PUMP moves from
    // the middle to the end.
    EXPECT_EQ(c.symbols.machines[0].name, "2");
    EXPECT_EQ(c.symbols.machines[1].name, "1");
    EXPECT_EQ(c.symbols.machines[2].name, "PUMP");
    EXPECT_EQ(MachineByNumber(c, 1001)->name, "PUMP");
    EXPECT_EQ(MachineByNumber(c, 3), nullptr);
    // Indexes start at 0, so with three machines 3 is the first one outside the table.
    EXPECT_EQ(t.Try([&] { MachineByIndex(c, 3); }).first, "[Error] DEMO.QV(4): Internal error -> machine table corrupted\n");
    EXPECT_EQ(t.Try([&] { AddMachine(c, "0", 0, false); }).first,
              "[Error] DEMO.QV(4): Syntax error - invalid machine number\n");
    // 1000 is refused here while 1001 was accepted above with the last argument `true`; the
    // permitted range depends on that flag.
    EXPECT_EQ(t.Try([&] { AddMachine(c, "1000", 1000, false); }).first,
              "[Error] DEMO.QV(4): Number out of range = 1000\n");
}

TEST(States, NumbersDuplicatesAndOrder) {
    Tables t;
    Compiler& c = t.c;
    AddState(c, "007", 1, 10);
    AddState(c, "10", 1, 11);
    AddState(c, "2", 1, -2);  // a placeholder
    AddState(c, "1", 2, 13);
    // Leading zeros are dropped on entry, so "007" is stored as "7" and a later "7" in the same
    // machine is a duplicate.
    EXPECT_EQ(StateByNumber(c, 1, 7)->name, "7");
    EXPECT_EQ(StateByNumber(c, 2, 7), nullptr);
    EXPECT_EQ(t.Try([&] { AddState(c, "7", 1, 14); }).first, "[Error] DEMO.QV(4): Redeclared state - 7\n");
    // The negative address marked state 2 as a placeholder, so entering it again fills in address
    // 15 instead of reporting a duplicate.
    EXPECT_EQ(t.Try([&] { AddState(c, "2", 1, 15); }).second, "ok");
    EXPECT_EQ(StateByNumber(c, 1, 2)->address, 15);
    EXPECT_EQ(t.Try([&] { AddState(c, "65536", 1, 16); }).first, "[Error] DEMO.QV(4): Number out of range = 65536\n");
    SortStates(c);
    std::vector<std::string> names;
    for (const SymbolEntry& s : c.symbols.states) names.push_back(std::to_string(s.scope) + ":" + s.name);
    // Sorted by machine, then by name as text and not as a number, which puts "10" before "2".
    // State 2 appears once, so the placeholder was replaced and not doubled.
    EXPECT_EQ(names, (std::vector<std::string>{"1:10", "1:2", "1:7", "2:1"}));
}

TEST(Constants, EnteredAndEvaluated) {
    Tables t;
    Compiler& c = t.c;
    AddStateOrConstant(c, "LIMIT", kind::ConstantText, 0, "300", kGlobalScope);
    // A constant's text is not range-checked on entry; 70000 is refused below when it is
    // evaluated.
    AddStateOrConstant(c, "BIG", kind::ConstantText, 0, "70000", kGlobalScope);
    AddStateOrConstant(c, "PUMP", kind::MachineName, 1001, "", kGlobalScope);
    AddStateOrConstant(c, "IDLE", kind::State, 0, "", 3);
    // A repeated state name returns null without an error, so callers must allow for null. A
    // repeated constant is an error, as the next check shows.
    EXPECT_EQ(AddStateOrConstant(c, "IDLE", kind::State, 0, "", 3), nullptr);  // ignored
    EXPECT_EQ(t.Try([&] { AddStateOrConstant(c, "LIMIT", kind::ConstantText, 0, "1", kGlobalScope); }).first,
              "[Error] DEMO.QV(4): Redeclared identifier - LIMIT\n");
    EXPECT_EQ(EvalConstantToken(c, "12"), 12);
    EXPECT_EQ(EvalConstantToken(c, "limit"), 300);
    EXPECT_EQ(EvalConstantToken(c, "PUMP"), 1001);
    // IDLE belongs to machine 3 and is found from that scope. It yields -1 here, which
    // EvalConstantToken reports below as out of range.
    c.currentScope = 3;
    EXPECT_EQ(StateNumberByName(c, "IDLE"), -1);
    const std::pair<const char*, const char*> errors[] = {
        {"70000", "[Error] DEMO.QV(4): Number out of range = 70000\n"},
        {"BIG", "[Error] DEMO.QV(4): Number out of range = BIG\n"},
        {"12AB", "[Error] DEMO.QV(4): Not recognized 12AB\n"},
        {"NONE", "[Error] DEMO.QV(4): Identifier not declared - constant NONE\n"},
        {"IDLE", "[Error] DEMO.QV(4): Number out of range = IDLE\n"},
    };
    // `text = text` makes a real variable for the lambda, because before C++20 a structured
    // binding cannot be captured directly.
    for (auto [text, printed] : errors) EXPECT_EQ(t.Try([&, text = text] { EvalConstantToken(c, text); }).first, printed) << text;
}

TEST(Strings, SharedTextAndOffsets) {
    Tables t;
    Compiler& c = t.c;
    SymbolEntry* a = AddStringConstant(c, kind::String, "A", "hello", 6, kGlobalScope);
    SymbolEntry* b = AddStringConstant(c, kind::String, "B", "hello", 6, kGlobalScope);
    SymbolEntry* n = AddStringConstant(c, kind::NamedString, "VERSION", "v1", 3, kGlobalScope);
    SymbolEntry* w = AddStringConstant(c, kind::ConstWordMatrix, "W", "", 4, kGlobalScope, 123);
    SymbolEntry* x = AddStringConstant(c, kind::String, "", "x", 2, kGlobalScope);
    // Equal texts share one entry in the string table, so B uses no space: the next string stands
    // at 6, not 12.
    EXPECT_EQ(a->extra, b->extra);
    EXPECT_EQ(std::make_tuple(a->address, a->size), std::make_tuple(0, 6));
    // NamedString is stored as a plain String with its offset negated. It still takes its 3 bytes,
    // so W starts at 6 + 3 = 9.
    EXPECT_EQ(std::make_tuple(n->kind, n->address), std::make_tuple(kind::String, -6));
    EXPECT_EQ(w->address, 9);
    EXPECT_EQ(c.symbols.strings[w->extra].tokenPos, 123u);
    EXPECT_EQ(x->address, 17);  // the word matrix took 8 bytes
    EXPECT_EQ(c.symbols.main.byName.front(), x);  // nameless strings stand first
    EXPECT_EQ(StringConstantText(c, "b"), "hello");
    EXPECT_EQ(t.Try([&] { StringConstantText(c, "W"); }).first, "[Error] DEMO.QV(4): Internal error -> wrong string type\n");
}

TEST(Variables, UndeclaredNamesAndUse) {
    Tables t;
    Compiler& c = t.c;
    AddSymbol(c, "ZERO", kind::Word, 1, kGlobalScope);
    // A negated scope marks a variable that is declared but not yet used. The first lookup through
    // FindOrDeclareVariable turns it positive.
    SymbolEntry* declared = AddSymbol(c, "LEVEL", kind::Word, 1, -kGlobalScope);
    EXPECT_EQ(FindOrDeclareVariable(c, "LEVEL"), declared);
    EXPECT_EQ(declared->scope, kGlobalScope);  // used now
    SymbolEntry* u = FindOrDeclareVariable(c, "X");
    // ZERO and LEVEL take bytes 0-3, so X goes to 4, negated because it was not declared. No
    // warning appears, as warnUndeclared is still off.
    EXPECT_EQ(u->address, -4);
    EXPECT_EQ(t.cap.out, "");
    c.warnUndeclared = true;
    FindOrDeclareVariable(c, "Y");
    EXPECT_EQ(t.cap.out, "[Warning] DEMO.QV(4): Identifier not declared - Y \n");
    EXPECT_EQ(c.diag.warnings, 1);
    // X now has an entry, so using it again returns that entry and does not create a second one.
    EXPECT_EQ(FindOrDeclareVariable(c, "X"), u);
}

TEST(WorkVariables, ReusedWithinAMachineAndRenumberedInTheNext) {
    Tables t;
    Compiler& c = t.c;
    auto expression = [&](int32_t machine, int count) {
        std::vector<std::string> names;
        // Closes when the lambda returns, which frees the names: the next expression in the same
        // machine starts again at _WORKVAR1.
        WorkVarScope scope(c, machine);
        for (int i = 0; i < count; ++i) names.push_back(NewWorkVar(c));
        return names;
    };
    EXPECT_EQ(expression(3, 2), (std::vector<std::string>{"_WORKVAR1_3", "_WORKVAR2_3"}));
    EXPECT_EQ(expression(3, 3), (std::vector<std::string>{"_WORKVAR1_3", "_WORKVAR2_3", "_WORKVAR3_3"}));
    EXPECT_EQ(expression(4, 1), (std::vector<std::string>{"_WORKVAR1_4"}));
    c.currentMachineLadder = true;
    // Ladder machines get names without a machine suffix, so machines 1001 and 1002 share a single
    // variable.
    EXPECT_EQ(expression(1001, 1), (std::vector<std::string>{"_WORKVAR1"}));
    EXPECT_EQ(expression(1002, 1), (std::vector<std::string>{"_WORKVAR1"}));
    int count = 0;
    for (auto& e : c.symbols.main.owned) count += e->kind == kind::WorkVar;
    // Three for machine 3, one for machine 4 and one shared by the ladder machines; reuse added no
    // entries.
    EXPECT_EQ(count, 5);

    qvtest::ScratchFolder dir;
    c.paths.sourceFolder = dir.path() + "/";
    c.paths.baseName = "DEMO";
    // Takes bytes 2-3, so the work variables placed at the end start at 4 and go up by 2 to 0AH.
    AddSymbol(c, "W", kind::Word, 1, kGlobalScope);
    OpenEquateFile(c, 1);
    EmitWorkVarEquates(c);
    // Close before reading, so that the text is completely written to the file.
    CloseEquateFile(c);
    std::string text = dir.read("DEMO.I1");
    // The ladder work variable met again in a second machine took its place
    // then (0, before W at 2); the others take theirs at the end.
    EXPECT_EQ(text,
              "_WORKVAR1_3 EQU 00004H\r\n_WORKVAR2_3 EQU 00006H\r\n_WORKVAR3_3 EQU 00008H\r\n"
              "_WORKVAR1_4 EQU 0000AH\r\n_WORKVAR1 EQU 00000H\r\n");
}

TEST(WorkVariables, ScopeErrors) {
    Tables t;
    Compiler& c = t.c;
    EXPECT_EQ(t.Try([&] { NewWorkVar(c); }).first, "\n[Fatal Error] DEMO.QV(4): Internal error -> missing work var ini\n");
    EXPECT_EQ(t.Try([&] { EndWorkVars(c); }).first, "\n[Fatal Error] DEMO.QV(4): Internal error -> work var nest\n");
    BeginWorkVars(c, 1);
    // A scope for another machine cannot open while machine 1's is open. The failed call leaves
    // the depth at 1, which the last check relies on.
    EXPECT_EQ(t.Try([&] { BeginWorkVars(c, 2); }).first,
              "\n[Fatal Error] DEMO.QV(4): Internal error -> missing work var end\n");
    EXPECT_EQ(t.Try([&] { EmitWorkVarEquates(c); }).first,
              "\n[Fatal Error] DEMO.QV(4): Internal error -> missing work var end\n");
    {
        // An error unwinding through a scope closes it.
        EXPECT_FALSE(WithRecovery([&] {
            // Uses the machine of the scope already open; another machine would end in the fatal
            // error above.
            WorkVarScope inner(c, 1);
            ReportError(c, kMsgSyntax, "x");
        }));
    }
    // The outer scope from BeginWorkVars is still open, so 1 shows that the inner one was closed
    // and the outer one left alone.
    EXPECT_EQ(c.workVars.depth, 1);
}

TEST(WorkVariables, ScratchBuffersAreClearedAndReused) {
    Tables t;
    Compiler& c = t.c;
    WorkVarScope scope(c, 1);
    std::string* a = GetScratchBuffer(c, 10);
    // Sizes are rounded up: 10 gives 256 and 300 gives 512. Callers get at least what they ask
    // for.
    EXPECT_EQ(a->size(), 256u);
    (*a)[0] = 'x';
    std::string* b = GetScratchBuffer(c, 300);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->size(), 512u);
    ReleaseScratchBuffer(c, a);
    std::string* again = GetScratchBuffer(c, 1);
    // A released buffer is handed out again, so a pointer kept after its release may refer to
    // someone else's text. The 'x' written earlier must be gone by then.
    EXPECT_EQ(again, a);
    EXPECT_EQ((*again)[0], '\0');
}

TEST(Predefined, NamesOfEveryProgram) {
    Tables t;
    Compiler& c = t.c;
    // Both paths must be set before the names are entered: PRGNAME is made from the base name, and
    // the path of the XGENERIC object from the program folder.
    c.paths.baseName = "PUMP";
    c.paths.programFolder = "/opt/qelmo/";
    EnterPredefinedNames(c);
    SymbolEntry* dsec = FindSymbol(c, c.symbols.main, "DSEC");
    SymbolEntry* timer00 = FindSymbol(c, c.symbols.main, "TIMER00");
    EXPECT_EQ(std::make_tuple(dsec->kind, dsec->address), std::make_tuple(0x43, 0));
    EXPECT_EQ(std::make_tuple(timer00->kind, timer00->address), std::make_tuple(0x57, 40));
    EXPECT_EQ(StringConstantText(c, "PRGNAME"), "PUMP.QV");
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "PRGNAME")->address, 0);
    EXPECT_EQ(EvalConstantToken(c, "SCALE_LEN"), 10);
    EXPECT_EQ(EvalConstantToken(c, "ASC_CHKOFF"), 256);
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "PID1")->address, 0x39);
    // The 64 PID functions have consecutive numbers: 0x39 + 63 = 0x78.
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "PID64")->address, 0x78);
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "DIGOUT")->kind, 0x112);
    EXPECT_EQ(FindSymbol(c, c.symbols.main, "NET_STOP")->address, 0x8F);
    SymbolEntry* x = FindSymbol(c, c.symbols.main, "XGENERIC");
    EXPECT_EQ(std::make_tuple(x->address, x->size), std::make_tuple(0x4000, 0));
    ASSERT_EQ(c.symbols.externalObjects.size(), 1u);
    EXPECT_EQ(c.symbols.externalObjects[0].path, "/opt/qelmo/XGENERIC.O");
    // Entering the predefined external object does not count as using an external function.
    EXPECT_FALSE(c.symbols.externalFunctionsUsed);
    // The totals are written as sums of groups, the 64 being PID1 to PID64. Adding or removing a
    // predefined name means changing the matching term.
    EXPECT_EQ(c.symbols.main.owned.size(), 21u + 1 + 51 + 7 + 1 + 64 + 21 + 6);
    EXPECT_EQ(c.symbols.statesAndConstants.owned.size(), 49u + 28);
    EXPECT_EQ(t.cap.out, "");
}

}  // namespace

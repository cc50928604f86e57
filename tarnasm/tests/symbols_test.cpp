// Symbols: label definition in both passes, phase and duplicate errors,
// temporary labels, scopes, macro-local copies, public and external names,
// cross references and the sorted list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// Each test gets its own session and calls the symbol functions directly, without scanning source
// text. Messages collect in out_, so a test can also check that nothing was reported.
class Symbols : public ::testing::Test {
protected:
    void SetUp() override { a.console_capture = &out_; }
    // out_ is declared last and so destroyed first, while the session still lives; without this
    // reset the session would hold a dangling pointer.
    void TearDown() override { a.console_capture = nullptr; }
    // A label takes its value from the current section's location, so setting that first lets a
    // test place labels in any order, even backwards.
    AsmSymbol* define(const char* name, uint32_t location, uint32_t ns = NS_ORDINARY) {
        a.sections.current->location = location;
        return define_label(a, ns, intern_name(name));
    }
    // Starts pass 2 on the symbols pass 1 left behind. The display name supplies the "t.asm" in
    // expected messages; their line stays 0000 because no line is read.
    void pass2() {
        a.pass = 2;
        symtab_pass_begin(a);
        a.streams.current->display_name = "t.asm";
    }
    ScanSession session_;
    Assembler& a = session_.a;
    std::string out_;
};

TEST_F(Symbols, ALabelDefinedTwiceKeepsItsFirstValueAndIsReportedInPassTwo) {
    AsmSymbol* s = define("twice", 4);
    // In pass 1 the duplicate returns the same symbol silently: out_ is still empty at the first
    // check after pass2().
    EXPECT_EQ(define("twice", 9), s);
    EXPECT_EQ(s->value.u, 4u);
    EXPECT_EQ(s->cls, CLASS_RELOCATABLE);  // the default target's code section is relocatable
    EXPECT_EQ(s->type, TYPE_INT);
    EXPECT_EQ(s->section, a.sections.current);
    EXPECT_TRUE(s->flags & SYM_LABEL);
    pass2();
    // The first definition in pass 2 matches the pass 1 value, so it is accepted. The second, at
    // 9, is a duplicate within the pass and gives E0011, not a phase error.
    define("twice", 4);
    EXPECT_EQ(out_, "");
    define("twice", 9);
    EXPECT_EQ(out_, "t.asm: line 0000: TARNASM-E0011 Error: Label 'twice' is already defined\n");
    EXPECT_EQ(s->value.u, 4u);
}

TEST_F(Symbols, ALabelThatMovedBetweenThePassesIsAPhaseError) {
    define("moved", 5);
    pass2();
    // The message shows the pass 1 value first, then the new location, both as eight hex digits.
    define("moved", 0x1007);
    EXPECT_EQ(out_, "t.asm: line 0000: TARNASM-E0004 Error: Phase error between passes (00000005!=00001007)\n");
}

TEST_F(Symbols, LabelsInAnAbsoluteSectionAreAbsolute) {
    // The kind must change before the label is defined, since the class is chosen at definition.
    a.sections.current->kind = SECTION_ABSOLUTE;
    EXPECT_EQ(define("abs", 0x100)->cls, CLASS_ABSOLUTE);
}

TEST_F(Symbols, TemporaryLabelsAreNumberedPerPass) {
    // A forward reference made before any "$$" already yields the symbol that the next "$$" will
    // define; "$F" and "$f" work alike, and "$b" finds the latest one defined.
    AsmSymbol* forward = asm_symbol_reference(a, NS_TEMPORARY, intern_name("$F"));
    AsmSymbol* first = define("$$", 1, NS_TEMPORARY);
    EXPECT_STREQ(first->name, "$$0001");
    EXPECT_EQ(forward, first);
    EXPECT_EQ(asm_symbol_reference(a, NS_TEMPORARY, intern_name("$b")), first);
    AsmSymbol* ahead = asm_symbol_reference(a, NS_TEMPORARY, intern_name("$f"));
    AsmSymbol* second = define("$$", 2, NS_TEMPORARY);
    EXPECT_STREQ(second->name, "$$0002");
    EXPECT_EQ(ahead, second);
    // Pass 2 numbers them again from 1, so they are the same symbols.
    pass2();
    // The locations repeat those of pass 1, so no phase error disturbs the check that out_ is
    // empty.
    EXPECT_EQ(define("$$", 1, NS_TEMPORARY), first);
    EXPECT_EQ(define("$$", 2, NS_TEMPORARY), second);
    EXPECT_EQ(out_, "");
}

TEST_F(Symbols, GeneratedLabelsAreNamedByTheirCounter) {
    AsmSymbol* first = new_generated_label(a);
    AsmSymbol* second = new_generated_label(a);
    EXPECT_STREQ(first->name, "$L000001");
    EXPECT_STREQ(second->name, "$L000002");
}

TEST_F(Symbols, BlocksSeparateLocalNamesAndPassTwoFindsTheSameOnes) {
    const char* name = intern_name("x?");
    AsmSymbol* first = asm_symbol_lookup_or_create(a, NS_LOCAL, name);
    EXPECT_EQ(asm_symbol_lookup_or_create(a, NS_LOCAL, name), first);
    // No scope_enter comes before this: the session starts inside a block, and the first "x?"
    // belongs to it.
    scope_leave(a);
    scope_enter(a);
    AsmSymbol* second = asm_symbol_lookup_or_create(a, NS_LOCAL, name);
    EXPECT_NE(second, first);
    scope_leave(a);  // the end of pass 1
    EXPECT_EQ(scope_level(a), 3);

    a.pass = 2;
    // Blocks are matched by order of entry: the first scope_enter of pass 2 brings back pass 1's
    // first block, the next its second. Plain lookup is used so that a missing name would show as
    // null instead of being created.
    scope_enter(a);
    EXPECT_EQ(asm_symbol_lookup(a, NS_LOCAL, name), first);
    scope_leave(a);
    scope_enter(a);
    EXPECT_EQ(asm_symbol_lookup(a, NS_LOCAL, name), second);
    // The ordinary table does not see local names.
    EXPECT_EQ(asm_symbol_lookup(a, NS_ORDINARY, name), nullptr);
}

TEST_F(Symbols, MacroLocalCopiesAreKeptPerExpansion) {
    AsmSymbol* copies = nullptr;
    const char* name = intern_name("loop?");
    // The last argument says whether to create a missing copy, so this search of the empty list
    // gives null. The number before it identifies the expansion and is kept in the copy's level.
    EXPECT_EQ(macro_local_copy(&copies, name, 1, false), nullptr);
    AsmSymbol* one = macro_local_copy(&copies, name, 1, true);
    AsmSymbol* two = macro_local_copy(&copies, name, 2, true);
    EXPECT_NE(one, two);
    EXPECT_EQ(macro_local_copy(&copies, name, 1, true), one);
    EXPECT_EQ(one->level, 1);
    EXPECT_EQ(one->kind, SYMKIND_NEW);
    EXPECT_EQ(one->cls, CLASS_UNDEFINED);
}

TEST_F(Symbols, PublicLabelsAndExternalReferences) {
    AsmSymbol* ext = asm_symbol_reference(a, NS_PUBLIC, intern_name("ext"));
    EXPECT_EQ(ext->cls, CLASS_EXTERNAL);
    EXPECT_EQ(ext->kind, SYMKIND_EXTERNAL);
    EXPECT_EQ(ext->storage, STORAGE_EXTERNAL);
    EXPECT_TRUE(ext->flags & SYM_DEFINED1);
    AsmSymbol* pub = define("pub", 3, NS_PUBLIC);
    EXPECT_EQ(pub->kind, SYMKIND_PUBLIC);
    EXPECT_EQ(pub->storage, STORAGE_EXTERNAL);
    // A label declared external before becomes public when defined.
    AsmSymbol* declared = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("declared"));
    // Only the class is changed by hand, so it alone makes the later definition public.
    declared->cls = CLASS_EXTERNAL;
    EXPECT_EQ(define("declared", 1)->kind, SYMKIND_PUBLIC);
    // The setting is read when a label is defined: it reaches ordinary names but not local ones,
    // and "plain", defined after it is cleared, stays non-public.
    a.symbols.all_labels_public = true;
    EXPECT_EQ(define("everyone", 1)->kind, SYMKIND_PUBLIC);
    EXPECT_EQ(define("local?", 1, NS_LOCAL)->kind, SYMKIND_NEW);
    a.symbols.all_labels_public = false;
    EXPECT_EQ(define("plain", 1)->kind, SYMKIND_NEW);
}

TEST_F(Symbols, SectionLabelListsAreSortedByValue) {
    // The values cover insertion at the head (z), in the middle (b) and at the tail (e); c and d
    // share 30 and must keep their order of definition.
    define("c", 30);
    define("a", 10);
    define("d", 30);
    define("b", 20);
    define("e", 40);
    define("z", 0);
    std::vector<std::string> order;
    for (AsmSymbol* s = a.sections.current->labels; s; s = s->next_label) order.push_back(s->name);
    EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "b", "c", "d", "e"}));
    EXPECT_STREQ(a.sections.current->labels_tail->name, "e");
}

TEST_F(Symbols, CrossReferencesKeepOneRecordPerLineAndKey) {
    a.options |= OPT_XREF;
    AsmSymbol* s = nullptr;
    // The second 3 repeats the last record, but the 3 after 5 does not, so the search must look
    // further back than the last record.
    for (int line : {3, 3, 5, 3, 7}) {
        a.streams.current->line = line;
        s = asm_symbol_reference(a, NS_ORDINARY, intern_name("r"));
    }
    a.streams.current->line = 5;
    define("r", 0);
    std::vector<std::pair<int, int>> records;
    for (XrefRecord* x = symbol_extras(s).xref->first; x; x = x->next) records.push_back({x->line, x->key});
    EXPECT_EQ(records, (std::vector<std::pair<int, int>>{{3, 1}, {5, 1}, {7, 1}, {5, 0}}));
    a.options &= ~OPT_XREF;
}

TEST_F(Symbols, SortedListIgnoresCaseOrBySpaceAndValue) {
    for (const char* n : {"beta", "Alpha", "ALPHA2", "gamma", "alpha1"})
        asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name(n));
    SymbolList list = symbol_list_build(a);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.count; ++i) {
        // Leaves out other symbols the table may hold; the names made above were never defined and
        // have no section.
        if (list.items[i]->name[0] != '$' && list.items[i]->name[0] != '.' && list.items[i]->section == nullptr)
            names.push_back(list.items[i]->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha1", "ALPHA2", "beta", "gamma"}));

    AsmSection code{}, io{};
    code.space = 8;
    io.space = 2;
    // From here a is a symbol that hides the fixture's assembler.
    AsmSymbol a{}, b{}, c{}, d{};
    a.section = &code;
    a.value.u = 0x10;
    b.section = &io;
    // Larger than a's value although it must sort first, which proves that space is compared
    // before value.
    b.value.u = 0xFFFF0000;
    c.section = &code;
    c.value.u = 0x80000000;
    d.value.u = 0;
    EXPECT_LT(symbol_compare(1, &b, &a), 0);  // space 2 before space 8
    EXPECT_LT(symbol_compare(1, &a, &c), 0);  // values unsigned
    EXPECT_GT(symbol_compare(1, &d, &c), 0);  // no section after all others
    EXPECT_EQ(symbol_compare(1, &a, &a), 0);
}

TEST_F(Symbols, TypedLabelsCarryDebugInformationOnlyWithG) {
    StatementLabel plain{NS_ORDINARY, intern_name("plain")};
    AsmSymbol* s = define_label_typed(a, plain, 4, 3);
    EXPECT_EQ(s->debug_type, 0);
    EXPECT_EQ(symbol_extras(s).debug, nullptr);
    a.options |= OPT_DEBUG;
    AsmSymbol* one = define_label_typed(a, StatementLabel{NS_ORDINARY, intern_name("one")}, 4, 1);
    EXPECT_EQ(one->debug_type, 4);
    EXPECT_EQ(symbol_extras(one).debug, nullptr);
    // Three elements give 4 | 0x30 = 0x34 and a debug record; the single element above keeps plain
    // 4 and has none.
    AsmSymbol* array = define_label_typed(a, StatementLabel{NS_ORDINARY, intern_name("array")}, 4, 3);
    EXPECT_EQ(array->debug_type, 4 | 0x30);
    ASSERT_NE(symbol_extras(array).debug, nullptr);
    EXPECT_EQ(array->debug_flag, 1);
    // An empty label yields no symbol.
    EXPECT_EQ(define_label_typed(a, StatementLabel{}, 4, 3), nullptr);
    a.options &= ~OPT_DEBUG;
}

TEST_F(Symbols, PredefinedSymbolsAreDefinedInBothPasses) {
    auto* p = new (pool_calloc(sizeof(PredefinedSymbol), POOL_RUN)) PredefinedSymbol{};
    p->name = intern_name("OPT1");
    p->type = TYPE_INT;
    p->value.i = 3;
    a.symbols.predefined = p;
    // Defines the listed symbols, so the list must be filled first; pass2() runs it again, which
    // marks them defined in the new pass too.
    symtab_pass_begin(a);
    AsmSymbol* s = asm_symbol_lookup(a, NS_ORDINARY, p->name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value.i, 3);
    EXPECT_EQ(s->cls, CLASS_ABSOLUTE);
    EXPECT_TRUE(symbol_defined_this_pass(a, s));
    pass2();
    EXPECT_TRUE(symbol_defined_this_pass(a, s));
}

}  // namespace
}  // namespace tarnasm::test

// The tables of the 16-bit word back-ends (Z89462, Z89C00, MOSquito) as
// their select routines install them: sizes, order under each table's
// search rule (which also rules out duplicate keys), the forms the rows
// reach, the generated suffix table, and what each routine leaves to the
// back-end before it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "wordcheck.h"
#include "tarnasm/backend.h"
#include "tarnasm/driver.h"
#include "tarnasm/sections.h"
#include "tarnasm/targets/z89462.h"
#include "tarnrt/search.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// Comparing neighbours is enough, because the order is transitive. The >= 0 test rejects equal
// neighbours as well as swapped ones, so two rows that the search rule cannot tell apart fail
// here. A table of no rows or one row passes.
template <class Row, class Compare>
bool strictlyOrdered(const Row* rows, int count, Compare compare) {
    for (int i = 1; i < count; ++i) {
        if (compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

int byteOrder(const char* a, const char* b) { return compare_bytes(a, b); }

// Only the address of this function matters to the test: it marks relax_fn, so that a select
// routine that leaves the field alone can be told from one that stores null.
int32_t sentinelRelax(BackendContext&, DeferredBranch*, const AsmExprValue&, int32_t*) { return 0; }

struct Inventory {
    const char* target;
    const char* set;
    int mnemonics, registers, conditions, vectors;
    const char* vector_section;
    bool suffixes;
    bool stores_relax;  // stores none; else leaves what was there
    // Compared as a whole set, so a listed form without a row fails just as a row with an unlisted
    // form does.
    std::set<int> forms;
    // Slot 0 is the jump mnemonic and slots 1 to 6 are condition names; an empty string marks a
    // slot without a condition.
    std::vector<std::string> branches;
};

TEST(WordBackEnds, InstalledTablesFollowTheirSearchRulesAndSizes) {
    const Inventory inventories[] = {
        {"Z89462", "Z89462", 76, 30, 22, 5, "$VectorR", true, true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {"jp", "eq", "ne", "", "c", "nc", ""}},
        {"Z89C00", "Z89C00", 30, 23, 18, 4, "$VectorC", false, false, {1, 2, 3, 4, 5, 6, 7},
         {"jp", "eq", "ne", "ult", "", "", "uge"}},
        {"MOSquito", "MOSquito", 46, 29, 21, 4, "$VectorC", false, false, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11},
         {"jp", "eq", "ne", "ult", "", "", "uge"}},
    };
    for (const Inventory& inv : inventories) {
        SCOPED_TRACE(inv.target);
        TestAssembler a;
        asm_run_start(a);
        a.targets.chosen = builtin_target_find(a, inv.target);
        // This has to come before pass_begin, whose result is checked below; set afterwards, it
        // would overwrite what the select routine stored.
        a.processor.relax_fn = sentinelRelax;
        pass_begin(a, 1);
        const ProcessorDesc& p = a.processor;
        EXPECT_EQ(a.targets.set, instruction_set_find(a, inv.set));
        EXPECT_EQ(p.mnemonic_count, inv.mnemonics);
        EXPECT_EQ(p.register_count, inv.registers);
        EXPECT_EQ(p.condition_count, inv.conditions);
        EXPECT_EQ(p.vector_count, inv.vectors);
        EXPECT_EQ(p.keyword_count, 0);
        EXPECT_STREQ(p.vector_section, inv.vector_section);
        EXPECT_EQ(p.suffix_fn != nullptr, inv.suffixes);
        EXPECT_EQ(p.relax_fn, inv.stores_relax ? nullptr : sentinelRelax);
        EXPECT_EQ(p.fill_unit, 0);
        EXPECT_EQ(p.opcode_pages, nullptr);
        // Mnemonics and registers are ordered by their bytes, conditions and vectors without
        // regard to case, so two conditions that differ only in case count as duplicates.
        EXPECT_TRUE(strictlyOrdered(p.mnemonics, p.mnemonic_count, byteOrder));
        EXPECT_TRUE(strictlyOrdered(p.registers, p.register_count, byteOrder));
        EXPECT_TRUE(strictlyOrdered(p.conditions, p.condition_count, compare_nocase));
        EXPECT_TRUE(strictlyOrdered(p.vectors, p.vector_count, compare_nocase));
        std::set<int> forms;
        for (int i = 0; i < p.mnemonic_count; ++i) {
            forms.insert(p.mnemonics[i].form);
            EXPECT_EQ(p.mnemonics[i].use_count, 0u);
        }
        EXPECT_EQ(forms, inv.forms) << "every form has rows, and no row names a form the back-end lacks";
        // Every condition's inverse is a condition of the table.
        for (int i = 0; i < p.condition_count; ++i) {
            EXPECT_NE(condition_find(a, p.conditions[i].inverse), nullptr) << p.conditions[i].name;
        }
        // Each of the seven pointers becomes a std::string, so an unused slot must hold an empty
        // string and not null.
        EXPECT_EQ(std::vector<std::string>(p.branch_table, p.branch_table + 7), inv.branches);
        // Starts at 1 because slot 0 holds "jp", which is not looked up as a condition.
        for (int slot = 1; slot < 7; ++slot) {
            if (*p.branch_table[slot]) {
                EXPECT_NE(condition_find(a, p.branch_table[slot]), nullptr) << slot;
            }
        }
    }
}

TEST(WordBackEnds, TheZ89462SuffixTableHoldsEveryWrittenForm) {
    const SuffixEntry* rows = z89462::suffixes();
    const int count = int(z89462::kSuffixCount);
    EXPECT_EQ(count, 66);
    EXPECT_TRUE(strictlyOrdered(rows, count, byteOrder));
    // One bit for each letter, so a suffix's value is the OR of its letters whatever their order:
    // .pwc and .cwp both give 02h | 01h | 04h = 07h.
    const std::map<char, uint8_t> bits = {{'w', 0x01}, {'p', 0x02}, {'c', 0x04}, {'z', 0x08}, {'n', 0x10}, {'s', 0x20}};
    std::map<size_t, int> byLength;
    for (int i = 0; i < count; ++i) {
        std::string name = rows[i].name;
        SCOPED_TRACE(name);
        ASSERT_GE(name.size(), 2u);
        EXPECT_EQ(name[0], '.');
        uint8_t value = 0;
        std::set<char> letters;
        for (char c : name.substr(1)) {
            // Must stop the test on an unknown letter, since bits.at would throw for it.
            ASSERT_EQ(bits.count(c), 1u);
            letters.insert(c);
            value |= bits.at(c);
        }
        // A repeated letter enters the set once, which leaves the set smaller than the letter
        // count.
        EXPECT_EQ(letters.size(), name.size() - 1) << "distinct letters";
        if (letters.count('n') || letters.count('s')) {
            EXPECT_EQ(name.size(), 2u) << "n and s stand alone";
        }
        EXPECT_EQ(rows[i].value, value);
        EXPECT_EQ(rows[i].mask, value);
        ++byLength[name.size() - 1];
    }
    // Six single letters, then the arrangements of w, p, c and z: 4*3 = 12 pairs, 4*3*2 = 24
    // triples and 4*3*2*1 = 24 of all four, 66 together. As the names are distinct and repeat no
    // letter, these counts mean that no arrangement is missing.
    EXPECT_EQ(byLength, (std::map<size_t, int>{{1, 6}, {2, 12}, {3, 24}, {4, 24}}));
    // The search lower-cases the suffix as written.
    EXPECT_EQ(table_search(".PWC", rows, count)->value, 0x07);
    EXPECT_EQ(table_search(".pp", rows, count), nullptr);
}

// The Z8's sections and the Z89C00's of one target kind: a section switch
// installs the Z89C00 instructions for its section.
TEST(WordBackEnds, TheZ89C00SectionsOfTheZ8TargetKind) {
    std::string text;
    RunResult r = assemble(
        " .sect text\n inc a\n jp 1234h\n", {"-pZ89C65"},
        [&](Assembler& a) {
            for (AsmSection* s = section_list(a); s; s = s->next) {
                // A section may lack a symbol or data, so both are tested before use. The size
                // counts units, hence the multiplication by unit_width to get bytes. If no section
                // matches, text stays empty and the last check fails.
                if (s->symbol && std::string(s->symbol->name) == "text" && s->data)
                    text = words(std::vector<uint8_t>(s->data, s->data + size_t(s->size) * s->unit_width));
            }
        });
    EXPECT_EQ(r.exit, 0) << r.output;
    // The first word is the inc; the jp takes two, its opcode and then the address 1234h.
    EXPECT_EQ(text, "9004 4C00 1234");
}

}  // namespace
}  // namespace tarnasm::test

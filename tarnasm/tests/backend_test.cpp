// The back-end protocol: the tables a back-end installs (their order under
// each table's search rule and their sizes), the lookups with their suffix,
// quote and conditions-first rules, exclusion and use counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/driver.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/targets/backends.h"
#include "tarnasm/targets/z180.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

class Protocol : public ::testing::Test {
protected:
    void SetUp() override { asm_run_start(a); }
    void install(const char* target) {
        a.targets.chosen = builtin_target_find(a, target);
        pass_begin(a, 1);
    }
    TestAssembler a;
    std::string& output_ = a.output;
};

int byteOrder(const char* a, const char* b) { return compare_bytes(a, b); }

template <class Row, class Compare>
bool strictlyOrdered(const Row* rows, int count, Compare compare) {
    for (int i = 1; i < count; ++i) {
        if (compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

TEST_F(Protocol, InstalledTablesFollowTheirSearchRulesAndSizes) {
    struct Inventory {
        const char* target;
        const char* set;
        int32_t mnemonics, registers, conditions, vectors;
        bool suffixes;
    };
    for (const Inventory& inv : {Inventory{"Z180", "Z180", 77, 28, 12, 0, false},
                                 Inventory{"Z188", "Z180", 77, 28, 12, 0, false},
                                 Inventory{"eZ80", "eZ80", 94, 35, 12, 0, true}}) {
        SCOPED_TRACE(inv.target);
        restart(a);
        install(inv.target);
        const ProcessorDesc& p = a.processor;
        EXPECT_EQ(a.targets.set, instruction_set_find(a, inv.set));
        EXPECT_EQ(p.mnemonic_count, inv.mnemonics);
        EXPECT_EQ(p.register_count, inv.registers);
        EXPECT_EQ(p.condition_count, inv.conditions);
        EXPECT_EQ(p.vector_count, inv.vectors);
        EXPECT_EQ(p.keyword_count, 0);
        EXPECT_EQ(p.vector_section, nullptr);
        EXPECT_EQ(p.suffix_fn != nullptr, inv.suffixes);
        EXPECT_NE(p.relax_fn, nullptr);
        EXPECT_EQ(p.fill_unit, 0u);
        EXPECT_EQ(p.opcode_page_count, 7);
        EXPECT_EQ(p.opcode_pages, nullptr) << "pages are kept in pass 2 only";
        // Mnemonics and registers: upper-case names in byte order;
        // conditions: without regard to case.
        EXPECT_TRUE(strictlyOrdered(p.mnemonics, p.mnemonic_count, byteOrder));
        EXPECT_TRUE(strictlyOrdered(p.registers, p.register_count, byteOrder));
        EXPECT_TRUE(strictlyOrdered(p.conditions, p.condition_count, compare_nocase));
        for (int i = 0; i < p.mnemonic_count; ++i) {
            for (const char* c = p.mnemonics[i].name; *c; ++c) EXPECT_FALSE(*c >= 'a' && *c <= 'z') << p.mnemonics[i].name;
            EXPECT_LE(p.mnemonics[i].form, 13) << p.mnemonics[i].name;
        }
        std::vector<std::string> branch(p.branch_table, p.branch_table + 7);
        EXPECT_EQ(branch, (std::vector<std::string>{"jp", "z", "nz", "c", "", "", "nc"}));
    }
    // Suffixes: lower-case names in byte order.
    const SuffixEntry* suffixes = z180::suffixes();
    EXPECT_TRUE(strictlyOrdered(suffixes, int(z180::kSuffixCount), byteOrder));
    EXPECT_EQ(z180::kSuffixCount, 20u);
    for (size_t i = 0; i < z180::kSuffixCount; ++i) EXPECT_EQ(suffixes[i].name[0], '.');
}

TEST_F(Protocol, EveryEz80OnlyRowIsAbsentFromTheZ180Table) {
    install("Z180");
    std::vector<std::string> z180;
    for (int i = 0; i < a.processor.mnemonic_count; ++i) z180.push_back(a.processor.mnemonics[i].name);
    restart(a);
    install("eZ80");
    std::vector<std::string> extra;
    for (int i = 0; i < a.processor.mnemonic_count; ++i) {
        const char* name = a.processor.mnemonics[i].name;
        if (std::find(z180.begin(), z180.end(), name) == z180.end()) extra.push_back(name);
    }
    EXPECT_EQ(extra, (std::vector<std::string>{".ASSUME", "IND2", "IND2R", "INDM", "INDMR", "INI2", "INI2R", "INIM",
                                               "INIMR", "LEA", "OTD2R", "OTI2R", "OUTD2", "OUTI2", "PEA", "RSMIX",
                                               "STMIX"}));
}

// What the tables hold for a name is noted with the interned name; a select
// routine installs other tables (the eZ80's rows fill the same storage as
// the Z180's), and the notes must follow them.
TEST_F(Protocol, NotesKeptWithANameFollowTheInstalledTables) {
    install("Z180");
    const char* lea = intern_name("lea");
    const char* ld = intern_name("ld");
    const char* mb = intern_name("mb");
    const char* nz = intern_name("nz");
    const char* ldSis = intern_name("ld.sis");
    struct Expect {
        const char* lea;  // the row's name, or null
        const char* mb;
        uint32_t ldSisModifier;
        bool ldSis;
    };
    auto check = [&](const Expect& e, const char* processor) {
        for (int round = 0; round < 2; ++round) {  // the first takes the notes, the second reads them
            MnemonicEntry* row = mnemonic_find_interned(a, lea);
            EXPECT_STREQ(row ? row->name : nullptr, e.lea) << processor;
            row = mnemonic_find_interned(a, ld);
            EXPECT_EQ(row, mnemonic_find(a, "LD")) << processor;
            const RegisterEntry* reg = operand_word_find_interned(a, mb).reg;
            EXPECT_STREQ(reg ? reg->name : nullptr, e.mb) << processor;
            OperandWordRows words = operand_word_find_interned(a, nz);
            EXPECT_EQ(words.reg, nullptr) << processor;
            EXPECT_EQ(words.condition, condition_find(a, "NZ")) << processor;
            a.token.modifier = 0xFFFF;
            row = mnemonic_find_interned(a, ldSis);
            EXPECT_EQ(row != nullptr, e.ldSis) << processor;
            EXPECT_EQ(a.token.modifier, e.ldSisModifier) << processor;
        }
    };
    check({nullptr, nullptr, 0, false}, "Z180");
    select_backend(a, instruction_set_find(a, "eZ80"));
    check({"LEA", "MB", 0x05, true}, "eZ80");
    select_backend(a, instruction_set_find(a, "Z180"));
    check({nullptr, nullptr, 0, false}, "Z180 again");
}

// The longest name of the installed tables, and the shapes of their names
// (length, first and last letter), spare other names the searches; they
// are taken only after a generation has looked up a number of names, and
// again for each new generation. Once they are taken, every row of the
// tables installed is still found through its noted name, in every
// instruction set: the Z380's too, which hold longer names than the Z180's
// taken before them.
TEST_F(Protocol, EveryRowIsFoundOnceTheLongestNameIsTaken) {
    install("Z180");
    auto lower = [](const char* name) {
        std::string s(name);
        for (char& c : s) c = ascii_lower(c);
        return intern_name(s);
    };
    std::vector<const char*> sets = {"Z180", "Z380", "eZ80", "Z180"};
    for (const BackendDesc* d : a.backends->rows)
        for (int i = 0; i < d->set_count; ++i) sets.push_back(d->sets[i].name);
    for (const char* set : sets) {
        SCOPED_TRACE(set);
        if (!backend_built(a, instruction_set_find(a, set))) continue;
        select_backend(a, instruction_set_find(a, set));
        // Names longer than any row, so that the bound is taken and used.
        for (int i = 0; i < 64; ++i) {
            const char* name = intern_name("a_name_longer_than_any_row_" + std::to_string(i));
            EXPECT_EQ(mnemonic_find_interned(a, name), nullptr);
            OperandWordRows words = operand_word_find_interned(a, name);
            EXPECT_EQ(words.reg, nullptr);
            EXPECT_EQ(words.condition, nullptr);
        }
        const ProcessorDesc& p = a.processor;
        for (int i = 0; i < p.mnemonic_count; ++i)
            EXPECT_EQ(mnemonic_find_interned(a, lower(p.mnemonics[i].name)), &p.mnemonics[i]) << p.mnemonics[i].name;
        for (int i = 0; i < p.register_count; ++i)
            EXPECT_EQ(operand_word_find_interned(a, lower(p.registers[i].name)).reg, &p.registers[i]) << p.registers[i].name;
        for (int i = 0; i < p.condition_count; ++i) {
            EXPECT_EQ(operand_word_find_interned(a, lower(p.conditions[i].name)).condition, &p.conditions[i])
                << p.conditions[i].name;
        }
    }
}

TEST_F(Protocol, MnemonicLookupWithSuffixes) {
    install("Z180");
    MnemonicEntry* ld = mnemonic_find(a, "LD");
    ASSERT_NE(ld, nullptr);
    EXPECT_EQ(mnemonic_find(a, "ld"), ld);
    EXPECT_EQ(mnemonic_find(a, "Ld"), ld);
    EXPECT_EQ(mnemonic_find(a, "LD.SIS"), nullptr) << "no suffixes without a suffix routine";
    EXPECT_EQ(mnemonic_find(a, "LDX"), nullptr);
    restart(a);
    install("eZ80");
    struct Case {
        const char* word;
        const char* row;  // null: no mnemonic
        uint32_t modifier;
    };
    for (const Case& c : {Case{"LD.SIS", "LD", 0x05}, Case{"ld.Lil", "LD", 0x0A}, Case{"LDIR.L", "LDIR", 0x08},
                          Case{"CALL.IL", "CALL", 0x02}, Case{"LD.IS.L", "LD", 0x09}, Case{"LD", "LD", 0},
                          Case{"NOP.S", nullptr, 0}, Case{"LD.X", nullptr, 0}, Case{"LD.", nullptr, 0},
                          Case{"LDD.S", "LDD", 0x04}}) {
        a.token.modifier = 0xFFFF;
        MnemonicEntry* e = mnemonic_find(a, c.word);
        if (!c.row) {
            EXPECT_EQ(e, nullptr) << c.word;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.word;
        EXPECT_STREQ(e->name, c.row) << c.word;
        EXPECT_EQ(a.token.modifier, c.modifier) << c.word;
    }
}

TEST_F(Protocol, RegisterAndConditionLookups) {
    install("Z180");
    const RegisterEntry* afAlt = register_find(a, "af'");
    ASSERT_NE(afAlt, nullptr);
    EXPECT_STREQ(afAlt->name, "AF'");
    EXPECT_EQ(register_find(a, "Ix"), register_find(a, "IX"));
    EXPECT_EQ(register_find(a, "IXH"), nullptr) << "an eZ80 register";
    const ConditionEntry* nc = condition_find(a, "NC");
    ASSERT_NE(nc, nullptr);
    EXPECT_STREQ(nc->inverse, "c");
    EXPECT_EQ(condition_find(a, "pe")->code, 5);
    EXPECT_EQ(processor_keyword_find(a, "X"), 256);
}

TEST_F(Protocol, TheScannerReadsQuotesAndConditionsFirst) {
    ScanSession session;
    Assembler& a = session.a;
    select_backend(a, instruction_set_find(a, "Z180"));
    std::vector<AsmToken> tokens = session.scan("af',c");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].code, TOK_REGISTER);
    EXPECT_STREQ(static_cast<const RegisterEntry*>(tokens[0].ptr)->name, "AF'");
    EXPECT_EQ(tokens[1].code, TOK_COMMA);
    EXPECT_EQ(tokens[2].code, TOK_REGISTER);
    a.options |= OPT_CONDITIONS_FIRST;
    EXPECT_EQ(session.first("c").code, TOK_CONDITION);
    a.options &= ~OPT_CONDITIONS_FIRST;
}

TEST_F(Protocol, ExcludedMnemonicsAreRefusedAndStillCounted) {
    install("Z180");
    ExcludedMnemonic slp{nullptr, "slp"};
    apply_exclude_list(a, &slp);
    MnemonicEntry* e = mnemonic_find(a, "SLP");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->flags & MNEMONIC_EXCLUDED, 0u);
    a.pass = 2;
    uint32_t before = a.sections.current->location;
    assemble_instruction(a, StatementLabel{}, e);
    EXPECT_EQ(a.sections.current->location, before);
    EXPECT_EQ(e->use_count, 1u);
    EXPECT_NE(output_.find("TARNASM-E0007 Error: Instruction unsupported by current processor"), std::string::npos);
    // A later set-up clears the exclusions first.
    apply_exclude_list(a, nullptr);
    EXPECT_EQ(e->flags & MNEMONIC_EXCLUDED, 0u);
}

TEST_F(Protocol, UseCountsAreClearedInPassOneAndCountedInPassTwo) {
    uint32_t ld = 0, nop = 0, jr = 0;
    RunResult r = assemble(" LD A,B\n LD A,(HL)\n NOP\n LD B,C\n", {"-pZ180", "-r"}, [&](Assembler& a) {
        ld = mnemonic_find(a, "LD")->use_count;
        nop = mnemonic_find(a, "NOP")->use_count;
        jr = mnemonic_find(a, "JR")->use_count;
    });
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(ld, 3u);
    EXPECT_EQ(nop, 1u);
    EXPECT_EQ(jr, 0u);
    // A second run starts from zero again.
    assemble(" NOP\n", {"-pZ180"}, [&](Assembler& a) { nop = mnemonic_find(a, "NOP")->use_count; });
    EXPECT_EQ(nop, 1u);
}

TEST_F(Protocol, RegisterOperandReader) {
    ScanSession session;
    Assembler& a = session.a;
    select_backend(a, instruction_set_find(a, "Z180"));
    const RegisterEntry* reg = nullptr;
    session.start_statement("HL,5");
    EXPECT_EQ(parse_register_operand(a, reg), 0);
    EXPECT_STREQ(reg->name, "HL");
    EXPECT_EQ(a.token.code, TOK_COMMA);
    session.start_statement("5");
    EXPECT_EQ(parse_register_operand(a, reg), 87);
    EXPECT_EQ(a.token.code, TOK_INTEGER) << "nothing consumed";
    session.start_statement("nothing");
    EXPECT_EQ(parse_register_operand(a, reg), 87);
    // Symbols equated to registers: defined, and not yet defined in the pass.
    const RegisterEntry* b = register_find(a, "B");
    for (const char* name : {"ready", "later"}) {
        AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name(name));
        sym->cls = CLASS_ABSOLUTE;
        sym->type = TYPE_REGISTER;
        sym->value.reg = b;
        if (std::strcmp(name, "ready") == 0) sym->flags |= SYM_DEFINED1;
    }
    session.start_statement("ready,1");
    reg = nullptr;
    EXPECT_EQ(parse_register_operand(a, reg), 0);
    EXPECT_EQ(reg, b);
    EXPECT_EQ(a.token.code, TOK_COMMA);
    session.start_statement("later,1");
    EXPECT_EQ(parse_register_operand(a, reg), -1);
    EXPECT_EQ(a.token.code, TOK_COMMA) << "the symbol is consumed";
}


// What the core does alike for every back-end, seen through one that records
// what it is given: .mmregs installs the tables again with the memory-mapped
// register names on (once per pass; each pass starts without them), and the
// alignment fill takes as much of the fill unit as the section's units hold.
std::vector<std::pair<int, bool>> g_installs;  // the pass and the .mmregs state of each install
void recordingSelect(BackendContext& ctx, SelectMode mode) {
    if (mode != SELECT_INSTALL) return;
    g_installs.emplace_back(ctx.pass, mmregs_in_force(ctx.core));
    ctx.processor.fill_unit = 0x12345678;
}

TEST_F(Protocol, MmregsInstallsTheTablesAgainAndTheFillTakesTheUnitWidth) {
    std::vector<BackendDesc> recording;
    BackendTable table = backends_with_select(
        kBackends,
        [](const BackendDesc& d) { return std::string(d.name) == "Z89C50" || std::string(d.name) == "ZCEP"; },
        recordingSelect, recording);
    struct Case {
        const char* processor;
        const char* source;
        std::vector<std::pair<int, bool>> installs;
        std::string fill;  // the last unit of .text
    };
    const Case cases[] = {
        {"Z89C50", " .mmregs\n .mmregs\n .word 1\n .align\n", {{1, false}, {1, true}, {2, false}, {2, true}}, "78 56"},
        {"ZCEP", " .long 1\n .align\n", {{1, false}, {2, false}}, "78 56 34 12"},
    };
    for (const Case& c : cases) {
        g_installs.clear();
        std::string last;
        uint32_t units = 0;
        RunResult r = assemble(c.source, {std::string("-p") + c.processor}, [&](Assembler& a) {
            AsmSymbol* name = asm_section_find(a, ".text", false);
            AsmSection* text = name ? name->section : nullptr;
            if (!text || !text->data) return;
            units = text->size;
            const uint8_t* end = text->data + size_t(text->size) * text->unit_width;
            last = hex(std::vector<uint8_t>(end - text->unit_width, end));
        }, table);
        EXPECT_EQ(r.exit, 0) << c.processor << r.output;
        EXPECT_EQ(g_installs, c.installs) << c.processor;
        EXPECT_EQ(units, 128u) << c.processor;
        EXPECT_EQ(last, c.fill) << c.processor;
    }
}

// A back-end is its descriptor: a table with one more row brings a target
// of a kind of its own, with its predefined sections and spaces, its .define
// defaults, the directives it switches off, its instruction set's type, its
// object magic, byte order and HEX file, and nothing in the core names it.
namespace toy {
int32_t g_type = 0;
void select(BackendContext& ctx, SelectMode mode) {
    if (mode == SELECT_INSTALL) g_type = ctx.processor.type;
}
constexpr InstructionSet kSets[] = {{"Toy", 7, nullptr, 4, 2, nullptr}};
constexpr SpaceEntry kSpaces[] = {{"cells", 2, 4, "Toy"}, {"code", 2, 1, "Toy"}};
constexpr PredefinedSection kSections[] = {{".text", 2, 0x100, "Toy", 1, SECTION_RELOCATABLE, 0}};
constexpr const char* kDisabled[] = {".bss", nullptr};
constexpr TargetKind kKind = {.magic = 0x1234,
                              .low_byte_first = true,
                              .spaces = kSpaces,
                              .space_count = 2,
                              .sections = kSections,
                              .section_count = 1,
                              .hex = {{{".toy", false}, {nullptr, false}},
                                      {{SPACE_ANY, 0, 0}, {SPACE_ANY, 0, 0}, {SPACE_ANY, 0, 0}}}};
constexpr TargetDesc kTargets[] = {{"ToyChip", &kKind, "Toy", kDisabled, nullptr, 0}};
const BackendDesc kBackend = {"Toy", select, kSets, 1, kTargets, 1, nullptr, 0};
}  // namespace toy

TEST(Descriptors, ABackEndBringsItsTargetsThroughItsRowAlone) {
    BackendTable table = kBackends;
    table.rows.push_back(&toy::kBackend);
    std::string object, hex;
    bool textAt100 = false, definedInCells = false, setInForce = false;
    toy::g_type = 0;
    RunResult r = assemble(" .word 1234h\n .define d, space=cells\n .sect d\n .word 1\n .define e\n .sect e\n .bss x, 1\n",
                           {"-pToyChip", "-a", "-o"},
                           [&](Assembler& a) {
                               const AsmSection* text = asm_section_find(a, ".text", false)->section;
                               textAt100 = text->start == 0x100 && text->unit_width == 2 && text->space == 1;
                               const AsmSection* d = asm_section_find(a, "d", false)->section;
                               const AsmSection* e = asm_section_find(a, "e", false)->section;
                               definedInCells = d->space == 4 && d->unit_width == 2 && e->space == 4 &&
                                                e->backend == instruction_set_find(a, "Toy");
                               setInForce = a.targets.set == instruction_set_find(a, "Toy");
                               std::ifstream o("t.o", std::ios::binary), h("t.toy");
                               object.assign(std::istreambuf_iterator<char>(o), {});
                               hex.assign(std::istreambuf_iterator<char>(h), {});
                           },
                           table);
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_NE(r.output.find("line 0007"), std::string::npos) << ".bss is switched off:\n" << r.output;
    EXPECT_TRUE(textAt100);
    EXPECT_TRUE(definedInCells);
    EXPECT_TRUE(setInForce);
    EXPECT_EQ(toy::g_type, 7);
    // Errors write nothing; without the .bss line the object has the kind's
    // magic, and absolute output goes to the kind's HEX file.
    using Options = std::vector<std::string>;
    for (const Options& options : {Options{"-pToyChip", "-o"}, Options{"-pToyChip", "-a", "-o"}}) {
        r = assemble(" .word 1234h\n", options,
                     [&](Assembler&) {
                         std::ifstream o("t.o", std::ios::binary), h("t.toy");
                         if (o) object.assign(std::istreambuf_iterator<char>(o), {});
                         if (h) hex.assign(std::istreambuf_iterator<char>(h), {});
                     },
                     table);
        EXPECT_EQ(r.exit, 0) << r.output;
    }
    ASSERT_GE(object.size(), 2u);
    EXPECT_EQ(uint8_t(object[0]) | uint8_t(object[1]) << 8, 0x1234) << "the kind's magic";
    EXPECT_EQ(hex.rfind(':', 0), 0u) << "the kind's HEX file";
    EXPECT_NE(hex.find(":00000001FF"), std::string::npos) << hex;
}

// The objects of every target are of a kind the linker has a row for, in the
// same byte order, and every row is the kind of some target's objects: a
// back-end with objects of a kind of its own brings its row.
TEST(BackendTable, TheTargetsWriteExactlyTheObjectKindsTheLinkerKnows) {
    std::set<uint16_t> written;
    for (const TargetDesc* t : first_target_of_each_kind()) {
        const tarnrt::ObjectKind* kind = tarnrt::object_kind(t->kind->magic);
        ASSERT_NE(kind, nullptr) << t->name << " writes " << std::hex << t->kind->magic;
        EXPECT_EQ(kind->lowByteFirst, t->kind->low_byte_first) << t->name;
        written.insert(t->kind->magic);
    }
    for (size_t i = 0; i < tarnrt::kObjectKindCount; ++i)
        EXPECT_EQ(written.count(tarnrt::kObjectKinds[i].magic), 1u) << tarnrt::kObjectKinds[i].name;
}

}  // namespace
}  // namespace tarnasm::test

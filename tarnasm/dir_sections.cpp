// The directives that choose the processor, define and switch sections and
// move the location counter.
#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/listing.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/search.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

using namespace tarnrt;
namespace {


// These are the codes the callers accept after reading a name with next_token_no_lookup.
// TOK_SYMBOL and TOK_STRING are not among them, so a directive that takes either tests for it
// separately.
bool isPlainName(int code) { return code == TOK_IDENT || code == TOK_LOCAL_IDENT || code == TOK_IDENT_PUBLIC; }

// The name after the directive, with an optional "=" before it (.cpu,
// .target): the next token must be a name.
const char* nameAfterOptionalEquals(Assembler& a) {
    next_token_no_lookup(a);
    if (a.token.code == TOK_EQ) next_token_no_lookup(a);
    // The name is still the current token here. Callers take the pointer first and then step past
    // it themselves.
    return isPlainName(a.token.code) ? a.token.text() : nullptr;
}

// Subtracting one flips the lowest set bit and those below it: 8 & 7 is 0, but 12 & 11 is 8. The
// test for n >= 1 keeps out zero and negative values, while 1 counts as a power of two.
bool isPowerOfTwo(int32_t n) { return n >= 1 && (uint32_t(n) & uint32_t(n - 1)) == 0; }

// Counts how often 1 can be doubled without passing n: for 8 the values 2, 4 and 8 fit and 16 does
// not, giving 3. The result is exact only for a power of two, which dir_define checks first.
uint32_t log2Exact(uint32_t n) {
    uint32_t e = 0;
    while ((uint32_t(1) << (e + 1)) <= n && e < 31) ++e;
    return e;
}

// Gives null both for a null symbol and for a symbol of another kind, so callers need only one
// check after a lookup.
AsmSection* sectionOf(const AsmSymbol* s) { return (s && s->kind == SYMKIND_SECTION) ? s->section : nullptr; }

// The section that the operand of .sect, .asect and .usect names (error 117
// when the name is no section's); the token after it is current.
int sectionOperand(Assembler& a, AsmSection*& s) {
    AsmSymbol* sym = nullptr;
    if (int e = parse_section_operand(a, sym)) return e;
    next_token(a);
    s = sectionOf(sym);
    if (!s) {
        asm_report_error(a, ERR_NOT_SECTION, sym->name);
        // -1 means that the error has already been reported here with its name; an ERR_ code is
        // returned without a report.
        return -1;
    }
    return 0;
}

// Makes `section` current for a moment and goes back when the object ends.
class SectionVisit {
public:
    // The old section is saved in the initialiser list, before the body switches to the new one.
    // It may be null, and the destructor then hands null back.
    SectionVisit(Assembler& run, AsmSection* s) : a(run), saved_(a.sections.current) { section_make_current(a, s); }
    ~SectionVisit() { section_make_current(a, saved_); }
    // A copy would restore the saved section a second time, at a moment the visit does not
    // control.
    SectionVisit(const SectionVisit&) = delete;
    SectionVisit& operator=(const SectionVisit&) = delete;

private:
    // Must stay declared before saved_: members are initialised in the order of declaration, and
    // saved_ is read through this reference.
    Assembler& a;
    AsmSection* saved_;
};

// Reserves `size` units at the current location of the current section for
// a block of uninitialised data: a blocked block never crosses a page of
// 128 units. The names are defined at the block.
void reserveBlock(Assembler& a, int32_t size, int32_t blocking, AsmSymbol* symbol, const StatementLabel& label) {
    AsmSection* s = a.sections.current;
    if (!s) return;
    if (blocking && size > 0) {
        s->flags |= SECFLAG_ALIGNED;
        // Compares the pages of the first and last unit. At location 120 a block of 16 ends at
        // 135, pages 0 and 1, so it moves to 128; at 112 it ends at 127 and stays. The size > 0
        // test matters because an empty block at 128 would seem to end at 127, on another page. A
        // block longer than 128 units always spans pages, so it is made to start on a page
        // boundary.
        if (s->location / 128 != (s->location + uint32_t(size) - 1) / 128) location_align(a, 128);
    }
    if (symbol) {
        // The names are defined after the alignment and before the advance, so they stand for the
        // first unit of the block and not for the gap before it or the end.
        define_label(a, NS_ORDINARY, symbol->name);
    }
    if (label.name) define_label(a, label.name_space, label.name);
    listing_set_location(a, s->location);
    if (size > 0) location_advance(a, uint32_t(size));
}

// ", size [, blocking]" after a section or symbol operand.
int sizeAndBlocking(Assembler& a, int32_t& size, int32_t& blocking) {
    if (int e = expect_comma(a)) return e;
    if (int e = get_defined_int(a, size)) return e;
    blocking = 0;
    bool blocked = false;
    if (int e = list_separator(a, blocked, next_token)) return e;
    if (blocked) {
        if (int e = get_defined_int(a, blocking)) return e;
    }
    if (size < 0) {
        // A negative size is reported, but the function still succeeds with size 0, so the caller
        // goes on to define the names with nothing reserved.
        asm_report_error(a, ERR_OUT_OF_RANGE);
        size = 0;
    }
    return 0;
}

}  // namespace

// Also false while no processor is installed.
bool data_low_byte_first(Assembler& a) {
    return a.targets.installed && a.targets.installed->kind->low_byte_first;
}

// Falls back to 1 when no section is current or the section has no width set, so the result is
// never zero.
uint16_t current_unit_width(Assembler& a) {
    return a.sections.current && a.sections.current->unit_width ? a.sections.current->unit_width : 1;
}

int dir_cpu(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    const char* name = nameAfterOptionalEquals(a);
    if (!name) return ERR_INVALID_OPERAND;
    next_token(a);
    TargetEntry* row = target_find(a, name);
    if (!row) {
        asm_report_error(a, ERR_UNKNOWN_PROCESSOR, name);
        return -1;
    }
    if (!backend_built(a, row->backend)) backend_not_built(a, row->name);
    return target_setup(a, row);
}

int dir_target(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    const char* name = nameAfterOptionalEquals(a);
    if (!name) return ERR_INVALID_OPERAND;
    next_token(a);
    // Zero means that no instruction set matches. The sets are numbered from 1, which is also why
    // dir_define subtracts one to index the table.
    int32_t type = instruction_set_by_target_word(a, name);
    if (!type) {
        asm_report_error(a, ERR_UNKNOWN_TARGET, name);
        return -1;
    }
    if (!backend_built(a, type)) backend_not_built(a, name);
    select_backend(a, type);
    return 0;
}

int dir_text_data(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    next_token(a);
    const char* name = entry->id == DIR_TEXT ? a.sections.text_name : ".data";
    AsmSection* s = sectionOf(asm_section_find(a, name, true));
    // No operand of the user chose this name, so a missing section is an internal error and not a
    // mistake in the source.
    if (!s) asm_internal_error(a, "tarnasminst", __LINE__);
    section_make_current(a, s);
    return 0;
}

int dir_sect(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    AsmSection* s = nullptr;
    if (int e = sectionOperand(a, s)) return e;
    s->flags |= SECFLAG_USED;
    section_make_current(a, s);
    return 0;
}

int dir_section(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_no_lookup(a);
    const char* name = nullptr;
    if (isPlainName(a.token.code) || a.token.code == TOK_STRING) name = a.token.text();
    // An empty string is refused like a missing name.
    if (!name || !*name) return ERR_INVALID_OPERAND;
    next_token(a);
    AsmSymbol* sym = asm_section_find(a, name, false);
    if (!sym) sym = asm_symbol_reference(a, NS_ORDINARY, intern_name(name));
    AsmSection* s = sectionOf(sym);
    if (!s) {
        asm_report_error(a, ERR_NOT_SECTION, sym->name);
        return -1;
    }
    // Being a section is not enough: its definition must also have been met in the current pass,
    // otherwise the use counts as a forward reference.
    if (!symbol_defined_this_pass(a, sym)) {
        asm_report_error(a, ERR_FORWARD, sym->name);
        return -1;
    }
    s->flags |= SECFLAG_USED;
    section_make_current(a, s);
    return 0;
}

int dir_asect(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    AsmSection* s = nullptr;
    if (int e = sectionOperand(a, s)) return e;
    if (int e = expect_comma(a)) return e;
    int32_t address = 0;
    if (int e = get_defined_int(a, address)) return e;
    // The switch comes first because location_org_absolute is given no section and so depends on
    // the current one. The section stays current afterwards, unlike in the directives that use
    // SectionVisit.
    section_make_current(a, s);
    s->kind = SECTION_ABSOLUTE;
    s->start = uint32_t(address);
    location_org_absolute(a, uint32_t(address));
    return 0;
}

// All operands are read before the symbol is looked up or created, so a mistake in them leaves no
// half-defined section behind.
int dir_define(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_no_lookup(a);
    if (a.token.code == TOK_LOCAL_IDENT) {
        asm_report_error(a, ERR_LOCAL_PUBLIC, a.token.text());
        skip_to_statement_end(a);
        return -1;
    }
    if (a.token.code != TOK_IDENT && a.token.code != TOK_STRING) return ERR_INVALID_OPERAND;
    const char* name = a.token.text();
    next_token(a);
    // Defaults by the instruction set in force, as its back-end gives them: a
    // section a program defines keeps that set (or the one the set names),
    // never another processor's.
    const InstructionSet& set = *a.targets.sets[size_t(a.targets.set) - 1].set;
    uint8_t space = set.define_space;
    uint16_t width = set.define_width;
    int32_t backend = set.define_set ? instruction_set_find(a, set.define_set) : a.targets.set;
    bool aligned = false, absolute = false;
    uint32_t exponent = 0, origin = 0;
    static constexpr KeywordRow kKeywords[] = {{"align", 0}, {"org", 1}, {"space", 2}};
    // The keywords may come in any order, and a repeated one replaces the earlier value.
    while (a.token.code == TOK_COMMA) {
        next_token_no_lookup(a);
        const KeywordRow* key = isPlainName(a.token.code) ? keyword_search(a.token.text(), kKeywords, 3) : nullptr;
        if (!key) return ERR_INVALID_OPERAND;
        next_token(a);
        if (a.token.code != TOK_EQ) return ERR_EXPECTED_ASSIGNMENT;
        // A space is given by name, so it is read without symbol lookup, while align and org take
        // expressions. Its row replaces space code, unit width and instruction set together, so
        // that the three stay in agreement.
        if (key->value == 2) {
            next_token_no_lookup(a);
            const SpaceEntry* row = isPlainName(a.token.code) ? processor_space_find(a, a.token.text()) : nullptr;
            if (!row) return ERR_INVALID_OPERAND;
            next_token(a);
            space = uint8_t(row->code);
            width = row->unit_width;
            backend = instruction_set_find(a, row->set);
            continue;
        }
        next_token(a);
        int32_t n = 0;
        if (int e = get_defined_int(a, n)) return e;
        if (key->value == 0) {
            if (!isPowerOfTwo(n)) return ERR_POWER_OF_TWO;
            aligned = true;
            // For example, align=16 gives exponent 4. The separate flag is needed because align=1
            // gives exponent 0, the same as no align at all, yet still marks the section as
            // aligned.
            exponent = log2Exact(uint32_t(n));
        } else {
            absolute = true;
            origin = uint32_t(n);
        }
    }
    AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name(name));
    int result = 0;
    // When this is not a first definition to act on, no section is created and result holds what
    // the directive returns.
    if (!section_name_first_definition(a, sym, result)) return result;
    AsmSection* s = section_create(a, space, absolute ? SECTION_ABSOLUTE : SECTION_RELOCATABLE, sym, origin, exponent);
    s->unit_width = width;
    s->backend = backend;
    if (aligned) s->flags |= SECFLAG_ALIGNED;
    return 0;
}

int dir_usect(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    if (!label.name) {
        skip_to_statement_end(a);
        return ERR_LABEL_REQUIRED;
    }
    AsmSection* s = nullptr;
    if (int e = sectionOperand(a, s)) return e;
    int32_t size = 0, blocking = 0;
    if (int e = sizeAndBlocking(a, size, blocking)) return e;
    SectionVisit visit(a, s);
    // The statement's label is the block's only name here. dir_bss passes its operand symbol as
    // well, and a label there gets the same address.
    reserveBlock(a, size, blocking, nullptr, label);
    return 0;
}

int dir_bss(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    next_token_no_lookup(a);
    if (a.token.code == TOK_LOCAL_IDENT) {
        asm_report_error(a, ERR_LOCAL_PUBLIC, a.token.text());
        skip_to_statement_end(a);
        return -1;
    }
    if (a.token.code != TOK_IDENT) return ERR_INVALID_OPERAND;
    AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, a.token.text());
    next_token(a);
    int32_t size = 0, blocking = 0;
    if (int e = sizeAndBlocking(a, size, blocking)) return e;
    AsmSection* s = sectionOf(asm_section_find(a, ".bss", true));
    if (!s) asm_internal_error(a, "tarnasminst", __LINE__);
    SectionVisit visit(a, s);
    reserveBlock(a, size, blocking, sym, label);
    return 0;
}

int dir_sblock(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_no_lookup(a);
    for (bool more = true; more;) {
        if (!isPlainName(a.token.code) && a.token.code != TOK_STRING) return ERR_INVALID_OPERAND;
        const char* name = a.token.text();
        AsmSection* s = sectionOf(asm_section_find(a, name, false));
        // Steps on before the check, so that list_separator below finds the separator. Sections
        // handled earlier in the list keep their flag if a later name fails.
        next_token_no_lookup(a);
        if (!s) {
            asm_report_error(a, ERR_NOT_SECTION, name);
            return -1;
        }
        s->flags |= SECFLAG_ALIGNED;
        if (int e = list_separator(a, more, next_token_no_lookup)) return e;
    }
    return 0;
}

int dir_mmregs(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    // A repeated directive stops here, so the back-end is not installed again for it.
    if (a.directives.mmregs_done) return 0;
    a.directives.mmregs_done = true;
    AsmSection* s = sectionOf(asm_section_find(a, ".mmregs", true));
    if (!s) asm_internal_error(a, "tarnasminst", __LINE__);
    // The names come into force at once: the back-end installs its tables
    // again, now with them.
    select_backend(a, a.targets.set);
    return 0;
}

namespace {

// A name operand after a comma (a missing comma is accepted under -P).
const char* commaName(Assembler& a, int& error) {
    // Cleared on each call, so dir_frame can use one variable for both names. A null return always
    // comes with an error code set.
    error = 0;
    if (a.token.code == TOK_COMMA) next_token_no_lookup(a);
    else if (!opt(a, OPT_COMPAT)) error = ERR_EXPECTED_COMMA;
    if (error) return nullptr;
    if (!isPlainName(a.token.code)) error = ERR_INVALID_OPERAND;
    return error ? nullptr : a.token.text();
}

}  // namespace

int dir_frame(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_no_lookup(a);
    if (!isPlainName(a.token.code)) return ERR_INVALID_OPERAND;
    next_token_no_lookup(a);
    int error = 0;
    const char* name = commaName(a, error);
    if (!name) return error;
    next_token_no_lookup(a);
    const char* spaceName = commaName(a, error);
    if (!spaceName) return error;
    const SpaceEntry* space = processor_space_find(a, spaceName);
    next_token(a);
    if (!space) return ERR_INVALID_OPERAND;
    AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, name);
    int result = 0;
    // Creation happens only for the first definition; the switch further down finds the section
    // through the symbol and so works in either case.
    if (section_name_first_definition(a, sym, result)) {
        AsmSection* s = section_create(a, uint8_t(space->code), SECTION_RELOCATABLE, sym, 0, 0);
        s->flags |= SECFLAG_FRAME;
        s->unit_width = space->unit_width;
        s->backend = instruction_set_find(a, space->set);
    }
    // Defined twice (error 11 in pass 2), the frame is still made current,
    // as pass 1 does, so that both passes emit into the same section.
    if (AsmSection* s = sectionOf(sym)) {
        s->flags |= SECFLAG_USED;
        section_make_current(a, s);
    }
    return result;
}

int dir_fcall(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_no_lookup(a);
    if (!isPlainName(a.token.code) && a.token.code != TOK_SYMBOL) return ERR_INVALID_OPERAND;
    const char* name = a.token.code == TOK_SYMBOL ? a.token.symbol()->name : a.token.text();
    next_token(a);
    if (a.pass != 2) {
        // Pass 1 records the pair without a callee, since the called name may be defined further
        // on; pass 2 looks it up and records the symbol.
        xref_pair_add(a, a.sections.current, nullptr);
        return 0;
    }
    AsmSymbol* called = asm_symbol_lookup(a, NS_ORDINARY, name);
    // Tries the name with a digit after its first character: for "_main" first "_0main", then
    // "_1main". The loop ends at the first symbol found, and an empty name is left alone because
    // there is nothing after its first character.
    for (char inserted : {'0', '1'}) {
        if (called || !name[0]) break;
        std::string other = std::string(1, name[0]) + inserted + (name + 1);
        called = asm_symbol_lookup(a, NS_ORDINARY, intern_name(other));
    }
    // A symbol that exists but is still SYMKIND_NEW counts as undefined too.
    if (!called || called->kind == SYMKIND_NEW) {
        asm_report_error(a, ERR_UNDEFINED, name);
        return -1;
    }
    xref_pair_add(a, a.sections.current, called);
    return 0;
}

int dir_org(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    int32_t location = 0;
    if (int e = get_defined_int(a, location)) return e;
    location_org_absolute(a, uint32_t(location));
    return 0;
}

int dir_align(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    if (a.token.code == TOK_EOL) {
        location_fill(a, 128);
        // The fill only means something when the section starts on a page
        // too, so the section carries the page alignment.
        if (a.sections.current) {
            a.sections.current->flags |= SECFLAG_ALIGNED;
            // Exponent 7 stands for 128 units; a stricter alignment already set is kept.
            if (a.sections.current->align_exponent < 7) a.sections.current->align_exponent = 7;
        }
        return 0;
    }
    int32_t n = 0;
    if (int e = get_defined_int(a, n)) return e;
    if (!isPowerOfTwo(n)) return ERR_POWER_OF_TWO;
    if (n > 1) location_align(a, uint32_t(n));
    return 0;
}

int dir_even(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    // Only sections with units of width 1 are moved to a multiple of two; for wider units the
    // directive does nothing.
    if (current_unit_width(a) == 1) location_align(a, 2);
    return 0;
}

int dir_romsize(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    if (a.token.code == TOK_EQ) next_token(a);
    int32_t k = 0;
    if (int e = get_defined_int(a, k)) return e;
    if (k != 4 && k != 8 && k != 16 && k != 32 && k != 64) return ERR_OUT_OF_RANGE;
    DirectiveState& st = a.directives;
    // The size must come before the vectors, because dir_vector places them relative to the
    // section start that is moved here. Comparing pass numbers lets these checks begin afresh in
    // each pass, and repeating the same size is allowed.
    if (st.vector_pass == a.pass) return ERR_AFTER_VECTOR;
    if (st.romsize_pass == a.pass && st.romsize_value != k) return ERR_ONCE_ONLY;
    st.romsize_pass = a.pass;
    st.romsize_value = k;
    const char* name = a.processor.vector_section;
    if (AsmSection* s = name ? sectionOf(asm_section_find(a, name, false)) : nullptr) {
        // The section takes the last four units of the ROM: for 32 the start is 32 * 1024 - 4 =
        // 32764, or 0x7FFC.
        uint32_t start = uint32_t(k) * 1024 - 4;
        // Location and highest follow the start only if they still equal the old one, that is, if
        // nothing has moved them. Both comparisons must therefore come before start is
        // overwritten.
        if (s->location == s->start) s->location = start;
        if (s->highest == s->start) s->highest = start;
        s->start = start;
    }
    return 0;
}

int dir_vector(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_no_lookup(a);
    if (!isPlainName(a.token.code)) return ERR_INVALID_OPERAND;
    const VectorEntry* vector = vector_find(a, a.token.text());
    next_token(a);
    if (int e = expect_equals(a)) return e;
    AsmExprValue v;
    if (asm_expr_evaluate(a, v)) return -1;
    // An unknown vector name does not stop the directive at once: if the processor has a default
    // vector section, the value is still emitted there at slot 0 and the error is returned at the
    // end.
    int result = vector ? 0 : ERR_INVALID_OPERAND;
    const char* sectionName = vector && vector->section ? vector->section : a.processor.vector_section;
    AsmSection* s = sectionName ? sectionOf(asm_section_find(a, sectionName, true)) : nullptr;
    if (!s) return ERR_INVALID_OPERAND;
    a.directives.vector_pass = a.pass;
    if (v.cls == CLASS_ABSOLUTE && is_integer_type(v.type) && v.value.u > 0xFFFF) {
        asm_report_error(a, ERR_OUT_OF_RANGE);
    } else if (v.cls == CLASS_ABSOLUTE && !is_integer_type(v.type)) {
        result = ERR_INVALID_OPERAND;
    }
    SectionVisit visit(a, s);
    location_org_absolute(a, s->start + (vector ? vector->slot : 0));
    // The stub the kind's back-end puts at this vector section's start.
    const TargetKind& kind = installed_kind(a);
    VectorStub stub{-1, VECTOR_ADDRESS, 0};
    for (int i = 0; i < kind.vector_stub_count; ++i) {
        const VectorStub& row = kind.vector_stubs[i];
        // A row with a negative start fits any section and the first fit wins, so rows for a
        // particular start must stand before such a general row. Without a fit the plain address
        // form set above applies.
        if (row.start < 0 || uint32_t(row.start) == s->start) {
            stub = row;
            break;
        }
    }
    bool bytes = s->unit_width == 1;
    if (stub.form == VECTOR_RELATIVE) {
        // The distance counts from the end of the two-byte stub: at location 100 a target of 110
        // gives 110 - 102 = 8. It must fit a signed byte.
        int32_t distance = v.value.i - int32_t(s->location + 2);
        if (v.cls != CLASS_ABSOLUTE || distance < -128 || distance > 127) {
            result = ERR_INVALID_OPERAND;
            // Zero is used so that both bytes are still emitted and the locations do not depend on
            // the error.
            distance = 0;
        }
        emit_byte(a, stub.opcode);
        emit_byte(a, uint32_t(distance) & 0xFF);
        return result;
    }
    if (stub.form == VECTOR_JUMP) {
        if (bytes) emit_byte(a, stub.opcode);
        else emit_word(a, stub.opcode);
    }
    uint32_t address = v.value.u;
    // Relocation is done only in pass 2; an absolute value needs none, and an undefined one is
    // emitted as it stands.
    if (a.pass == 2 && v.cls != CLASS_ABSOLUTE && v.cls != CLASS_UNDEFINED) {
        if (bytes) {
            // The address is written high byte first whatever the data order:
            // the relocation covers both bytes as one field.
            AsmExprValue copy = v;
            operand_relocate_plain(a, copy, 16);
            address = copy.value.u;
        } else {
            operand_relocate_plain(a, v, 16);
            address = v.value.u;
        }
    }
    if (bytes) {
        // For example, 0x1234 is emitted as 0x12 and then 0x34.
        emit_byte(a, (address >> 8) & 0xFF);
        emit_byte(a, address & 0xFF);
    } else {
        emit_word(a, address & 0xFFFF);
    }
    return result;
}

}  // namespace tarnasm

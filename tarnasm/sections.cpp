// Targets and sections: target set-up, the section list and its location
// counters. Emission here only counts and advances: section data, runs,
// relocations, line numbers and the relaxation between the passes come with
// the object writer.
#include "tarnasm/sections.h"

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/directives.h"
#include "tarnasm/listing.h"
#include "tarnasm/report.h"
#include "tarnasm/shared/intern.h"
#include "tarnasm/shared/pool.h"
#include "tarnasm/shared/search.h"

namespace tarnasm {

AsmSection* g_section = nullptr;
TargetEntry* g_installed_target = nullptr;
TargetEntry* g_chosen_target = nullptr;
uint32_t g_statement_units = 0;
AsmRelocation* g_pending_relocations[2] = {nullptr, nullptr};

namespace {

AsmSection* g_sections = nullptr;  // newest first

void targetPassNotice(TargetEntry* row) {
    if (!row) return;
    if (row->kind == KIND_Z89C50 || row->kind == KIND_ZCEP) {
        if (SelectRoutine r = g_select_routines[row->kind == KIND_Z89C50 ? 7 : 8]) r(SELECT_PASS_START, nullptr);
    }
}

void emitUnits(uint32_t count) {
    if (!g_section || count == 0) return;
    if (g_pass != 2) {
        g_section->size += count;
        g_section->flags |= SECFLAG_USED;
    }
    g_section->location += count;
    if (g_section->location > g_section->highest) g_section->highest = g_section->location;
    g_statement_units += count;
}

}  // namespace

void asm_sections_reset() {
    g_section = nullptr;
    g_sections = nullptr;
    g_installed_target = nullptr;
    g_chosen_target = nullptr;
    g_statement_units = 0;
    relocations_clear_pending();
    targets_reset();
    backend_reset();
    g_processor.vector_section = "$VectorC";
    intern_init();
    asm_symtab_init();
}

TargetEntry* target_find(const char* name) {
    if (!name || !*name) return nullptr;
    for (int i = 0; i < kTargetCount; ++i) {
        if (g_targets[i].name[0] && equal_nocase(g_targets[i].name, name)) return &g_targets[i];
    }
    return nullptr;
}

TargetEntry* builtin_target_find(const char* name) {
    if (!name || !*name) return nullptr;
    for (int i = 1; i < kTargetCount; ++i) {
        if (equal_nocase(g_targets[i].name, name)) return &g_targets[i];
    }
    return nullptr;
}

int target_setup(TargetEntry* row) {
    if (g_installed_target && g_installed_target->kind != row->kind) return ERR_PROCESSOR_CONFLICT;
    g_processor.kind = row->kind;
    if (row->kind <= KIND_Z8_Z89C00) {
        if (SelectRoutine r = g_select_routines[2]) r(SELECT_TARGET, nullptr);
    } else if (row->kind == KIND_Z89C50 || row->kind == KIND_ZCEP) {
        if (SelectRoutine r = g_select_routines[row->kind == KIND_Z89C50 ? 7 : 8]) r(SELECT_TARGET, nullptr);
    }
    const TargetKindInfo& info = target_kind_info(row->kind);
    g_processor.spaces = info.spaces.rows;
    g_processor.space_count = info.spaces.count;
    if (row->rom_limit &&
        (row->kind == KIND_Z8_Z89C00 || row->kind == KIND_Z89C00 || row->kind == KIND_MOSQUITO)) {
        for (int i = 0; i < info.section_count; ++i) {
            if (equal_nocase(info.sections[i].name, "$VectorC")) info.sections[i].start = row->rom_limit;
        }
    }
    g_processor.target = row;
    select_backend(row->backend);
    target_disable_directives(row->disabled);
    apply_exclude_list(row->excluded);
    g_installed_target = row;
    return 0;
}

void pass_begin(int pass) {
    listing_reset();
    g_pass = pass;
    generated_label_reset();
    if (pass == 1) {
        if (!g_chosen_target) g_chosen_target = builtin_target_find("Z89C00");
        if (int e = target_setup(g_chosen_target)) asm_report_error(e);
        create_predefined_sections();
    } else {
        pool_release(POOL_PASS);
        for (AsmSection* s = g_sections; s; s = s->next) {
            s->location = s->start;
            s->data = nullptr;
        }
        g_section = nullptr;
        const TargetKindInfo& info = target_kind_info(g_chosen_target->kind);
        const char* last = info.sections[info.section_count - 1].name;
        if (AsmSymbol* sym = asm_section_find(last, false)) g_section = sym->section;
        if (!g_section) g_section = g_sections;
        select_backend(g_chosen_target->backend);
    }
    targetPassNotice(g_chosen_target);
}

AsmSection* section_create(uint8_t space, uint8_t kind, AsmSymbol* symbol, uint32_t start, uint32_t alignExponent) {
    auto* s = pool_new<AsmSection>(POOL_RUN);
    s->space = space;
    s->kind = kind;
    s->symbol = symbol;
    s->start = start;
    s->location = start;
    s->unit_width = 1;
    if (alignExponent >= 32) asm_report_error(ERR_INVALID_OPERAND);
    s->align_exponent = uint8_t(alignExponent);
    s->next = g_sections;
    g_sections = s;
    if (symbol) {
        if (symbol->storage != STORAGE_EXTERNAL) symbol->storage = STORAGE_STATIC;
        symbol->kind = SYMKIND_SECTION;
        symbol->section = s;
    }
    return s;
}

AsmSymbol* asm_section_find(const char* name, bool markUsed) {
    for (AsmSection* s = g_sections; s; s = s->next) {
        if (s->symbol && equal_nocase(s->symbol->name, name)) {
            if (markUsed) s->flags |= SECFLAG_USED;
            return s->symbol;
        }
    }
    return nullptr;
}

void create_predefined_sections() {
    const TargetKindInfo& info = target_kind_info(g_chosen_target->kind);
    AsmSection* last = nullptr;
    for (int i = 0; i < info.section_count; ++i) {
        const PredefinedSection& row = info.sections[i];
        AsmSymbol* sym = asm_symbol_lookup_or_create(NS_ORDINARY, intern_name(row.name));
        sym->flags |= SYM_DEFINED1 | SYM_DEFINED2;
        sym->cls = CLASS_EXTERNAL;
        sym->type = row.kind;
        sym->value.raw = 0;
        AsmSection* s = section_create(row.space, row.kind, sym, row.start, row.align_exponent);
        s->flags |= SECFLAG_PREDEFINED;
        s->unit_width = row.unit_width;
        s->backend = row.backend;
        if (row.align_exponent) s->flags |= SECFLAG_ALIGNED;
        last = s;
    }
    g_section = last;
}

void emit_byte(uint32_t) { emitUnits(1); }
void emit_bytes(uint32_t count, const uint8_t*) { emitUnits(count); }
void emit_word(uint32_t) { emitUnits(1); }
void emit_words(uint32_t count, const uint16_t*) { emitUnits(count); }
void emit_long(uint32_t) { emitUnits(1); }

void location_set(uint32_t location, uint32_t) {
    if (g_section) g_section->location = location;
}

void location_advance(uint32_t units) {
    if (g_section) g_section->location += units;
}

void location_org_absolute(uint32_t location) {
    if (!g_section) return;
    g_section->kind = SECTION_ABSOLUTE;
    g_section->location = location;
}

void location_align(uint32_t units) {
    if (!g_section || units == 0) return;
    uint32_t rem = g_section->location % units;
    if (rem) g_section->location += units - rem;
    g_section->flags |= SECFLAG_ALIGNED | SECFLAG_USED;
}

uint32_t statement_location() { return g_section ? g_section->location - g_statement_units : 0; }

void relocations_clear_pending() { g_pending_relocations[0] = g_pending_relocations[1] = nullptr; }

void line_number_add(uint32_t) {}

}  // namespace tarnasm

// Symbol tables, scopes, label definition and cross references.
#include "tarnasm/symbols.h"

#include <cstdio>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/ptrmap.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

PredefinedSymbol* g_predefined = nullptr;
AsmSymbol* g_equate_being_defined = nullptr;
bool g_all_labels_public = false;

// One level of local names. A new scope's list starts as its parent's, so
// the list of any scope runs through the symbols of its whole chain.
struct AsmScope {
    int32_t level;
    AsmScope* parent;
    PoolPtrMap<AsmSymbol> map;
    AsmSymbol* list;
};

namespace {

struct SymbolTable {
    PoolPtrMap<AsmSymbol> map;
    AsmSymbol* list;
};

SymbolTable* g_temporaries = nullptr;
SymbolTable* g_macros = nullptr;
SymbolTable* g_ordinary = nullptr;
AsmScope* g_scope = nullptr;  // the current scoped table
int32_t g_level = 3;          // the current scope level
// Tables current at the end of each block of pass 1, taken back in order by
// pass 2.
std::vector<AsmScope*> g_blocks;
size_t g_blockIndex = 0;
SymbolLink* g_dependentEquates = nullptr;
long g_temporaryCounter = 0;
long g_generatedCounter = 0;
std::vector<AsmSymbol*> g_sorted;
bool g_sortedBuilt = false;

SymbolTable* newTable() {
    auto* t = pool_new<SymbolTable>(POOL_RUN);
    t->map.init(POOL_RUN, 1024);
    return t;
}

AsmScope* newScope(int32_t level, AsmScope* parent) {
    auto* s = pool_new<AsmScope>(POOL_RUN);
    s->level = level;
    s->parent = parent;
    s->map.init(POOL_RUN, 16);
    s->list = parent ? parent->list : nullptr;
    return s;
}

SymbolTable* tableFor(uint32_t nameSpace) {
    switch (nameSpace) {
    case NS_TEMPORARY: return g_temporaries;
    case NS_MACRO: return g_macros;
    default: return g_ordinary;
    }
}

AsmSymbol* newSymbol(const char* name) {
    auto* s = pool_new<AsmSymbol>(POOL_RUN);
    s->name = name;
    return s;
}

// "$$", "$F" and "$B" become numbered names; other names stay.
const char* temporaryName(const char* name) {
    long number;
    if (name[0] == '$' && name[1] == '$' && name[2] == 0) {
        number = ++g_temporaryCounter;
    } else if (name[0] == '$' && (ascii_upper(name[1]) == 'B' || ascii_upper(name[1]) == 'F') && name[2] == 0) {
        number = g_temporaryCounter + (ascii_upper(name[1]) == 'F' ? 1 : 0);
    } else {
        return name;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "$$%04ld", number);
    return intern_name(buf);
}

AsmSymbol* scopedLookup(const char* name) {
    for (AsmScope* s = g_scope; s; s = s->parent) {
        if (AsmSymbol* sym = s->map.find(name)) return sym;
    }
    return nullptr;
}

AsmSymbol* scopedCreate(const char* name) {
    if (g_scope->level < g_level) g_scope = newScope(g_level, g_scope);
    AsmSymbol* sym = newSymbol(name);
    sym->level = g_level;
    sym->next = g_scope->list;
    g_scope->list = sym;
    g_scope->map.insert(name, sym);
    return sym;
}

AsmSymbol* tableLookupOrCreate(SymbolTable* t, const char* name) {
    if (AsmSymbol* s = t->map.find(name)) return s;
    AsmSymbol* s = newSymbol(name);
    s->next = t->list;
    t->list = s;
    t->map.insert(name, s);
    return s;
}

uint32_t currentLocation() { return g_section ? g_section->location : 0; }

}  // namespace

bool symbol_defined_this_pass(const AsmSymbol* s) {
    return (s->flags & (g_pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1)) != 0;
}

void asm_symtab_init() {
    g_temporaries = newTable();
    g_macros = newTable();
    g_ordinary = newTable();
    g_scope = newScope(3, nullptr);
    g_level = 3;
    g_blocks.clear();
    g_blockIndex = 0;
    g_predefined = nullptr;
    g_sorted.clear();
    g_sortedBuilt = false;
    g_temporaryCounter = 0;
    g_generatedCounter = 0;
    g_dependentEquates = nullptr;
    g_equate_being_defined = nullptr;
    g_all_labels_public = false;
}

void symtab_pass_begin() {
    g_temporaryCounter = 0;
    g_dependentEquates = nullptr;
    for (PredefinedSymbol* p = g_predefined; p; p = p->next) {
        AsmSymbol* s = asm_symbol_lookup_or_create(NS_ORDINARY, p->name);
        if (g_pass == 2) {
            s->flags |= SYM_DEFINED2;
            continue;
        }
        s->cls = CLASS_ABSOLUTE;
        s->type = p->type;
        s->value = p->value;
        s->flags |= SYM_DEFINED1;
    }
}

void scope_enter() {
    ++g_level;
    if (g_pass == 2 && g_blockIndex < g_blocks.size()) g_scope = g_blocks[g_blockIndex++];
}

void scope_leave() {
    if (g_pass != 2) g_blocks.push_back(g_scope);
    while (g_scope->parent && g_scope->level >= g_level) g_scope = g_scope->parent;
    if (g_level > 3) --g_level;
}

int scope_level() { return g_level; }

void scope_rewind() { g_blockIndex = 0; }

AsmSymbol* asm_symbol_lookup(uint32_t nameSpace, const char* name) {
    if (nameSpace == NS_LOCAL) return scopedLookup(name);
    return tableFor(nameSpace)->map.find(name);
}

AsmSymbol* asm_symbol_lookup_or_create(uint32_t nameSpace, const char* name) {
    if (nameSpace == NS_LOCAL) {
        if (AsmSymbol* s = scopedLookup(name)) return s;
        return scopedCreate(name);
    }
    return tableLookupOrCreate(tableFor(nameSpace), name);
}

AsmSymbol* asm_symbol_reference(uint32_t nameSpace, const char* name) {
    AsmSymbol* s = nullptr;
    if (nameSpace == NS_TEMPORARY) {
        s = asm_symbol_lookup_or_create(NS_TEMPORARY, temporaryName(name));
    } else if (nameSpace == NS_LOCAL && g_state.macro_expanding) {
        s = macro_local_symbol(name, false);
        if (!s) s = asm_symbol_lookup_or_create(NS_LOCAL, name);
    } else {
        s = asm_symbol_lookup_or_create(nameSpace, name);
    }
    if (opt(OPT_XREF)) xref_add(s, XREF_REFERENCE);
    if (g_pass != 2) {
        s->flags |= SYM_REFERENCED1;
        if (nameSpace == NS_PUBLIC) {
            s->cls = CLASS_EXTERNAL;
            s->type = TYPE_INT;
            s->flags |= SYM_DEFINED1;
            s->kind = SYMKIND_EXTERNAL;
            s->storage = STORAGE_EXTERNAL;
            s->value.raw = 0;
        }
    } else {
        if (nameSpace == NS_PUBLIC) s->flags |= SYM_DEFINED2;
        s->flags |= SYM_REFERENCED2;
    }
    return s;
}

AsmSymbol* define_label(uint32_t nameSpace, const char* name) {
    AsmSymbol* s = nullptr;
    if (nameSpace == NS_TEMPORARY) {
        s = asm_symbol_lookup_or_create(NS_TEMPORARY, temporaryName(name));
    } else if (nameSpace == NS_LOCAL && g_state.macro_expanding) {
        s = macro_local_symbol(name, true);
        if (!s) s = asm_symbol_lookup_or_create(NS_LOCAL, name);
    } else {
        s = asm_symbol_lookup_or_create(nameSpace, name);
    }
    uint32_t location = currentLocation();
    if (g_pass == 2) {
        if (s->flags & SYM_DEFINED2) {
            asm_report_error(ERR_LABEL_DEFINED, s->name);
        } else if (s->value.u != location) {
            asm_report_error(ERR_PHASE, (unsigned long)s->value.u, (unsigned long)location);
        }
        s->flags |= SYM_DEFINED2;
        return s;
    }
    if (s->flags & SYM_DEFINED1) return s;
    s->flags |= SYM_DEFINED1 | SYM_LABEL;
    if (s->cls == CLASS_EXTERNAL || nameSpace == NS_PUBLIC || (g_all_labels_public && nameSpace == NS_ORDINARY)) {
        s->kind = SYMKIND_PUBLIC;
        s->storage = STORAGE_EXTERNAL;
    }
    bool absolute = !g_section || g_section->kind == SECTION_ABSOLUTE;
    s->cls = absolute ? CLASS_ABSOLUTE : CLASS_RELOCATABLE;
    s->type = TYPE_INT;
    s->section = g_section;
    s->piece = g_section ? g_section->piece : nullptr;
    s->value.raw = 0;
    s->value.u = location;
    if (s->debug) s->debug_flag = 1;
    if (opt(OPT_XREF)) xref_add(s, XREF_DEFINITION);
    if (g_section) {
        g_section->flags |= SECFLAG_USED;
        section_link_label(g_section, s);
    }
    return s;
}

AsmSymbol* define_label_typed(const StatementLabel& label, uint16_t debugType, int32_t count) {
    if (!label.name) return nullptr;
    AsmSymbol* s = define_label(label.name_space, label.name);
    if (!opt(OPT_DEBUG) || !s) return s;
    s->debug_type = debugType;
    if (count > 1) {
        s->debug_type |= 0x30;
        if (!s->debug) {
            // The record of the array's auxiliary entry: its type and count.
            auto* d = pool_new<DebugRecord>(POOL_RUN);
            d->name = s->name;
            d->symbol = s;
            d->type = s->debug_type;
            d->dimensions[0] = uint16_t(count);
            s->debug = d;
            s->debug_flag = 1;
        }
    }
    return s;
}

const char* generated_label_name(long number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$L%06ld", number);
    return intern_name(buf);
}

AsmSymbol* new_generated_label() { return define_label(NS_TEMPORARY, generated_label_name(++g_generatedCounter)); }

long generated_label_counter() { return g_generatedCounter; }
long next_generated_label_number() { return ++g_generatedCounter; }
void generated_label_reset() { g_generatedCounter = 0; }

void list_add_unique(AsmSymbol* equate, AsmSymbol* label) {
    for (SymbolLink* l = equate->depends; l; l = l->next) {
        if (l->symbol == label) return;
    }
    if (!equate->depends) {
        auto* e = pool_new<SymbolLink>(POOL_PASS);
        e->symbol = equate;
        e->next = g_dependentEquates;
        g_dependentEquates = e;
    }
    auto* l = pool_new<SymbolLink>(POOL_PASS);
    l->symbol = label;
    l->next = equate->depends;
    equate->depends = l;
}

SymbolLink* dependent_equates() { return g_dependentEquates; }

void xref_add(AsmSymbol* s, uint8_t key) {
    int32_t line = g_stream ? g_stream->line : 0;
    // Lines mostly grow, so a line above every line recorded for the key
    // cannot be a duplicate; only the other cases walk the records.
    bool newer = !s->xref || line > s->xref_last_line[key & 1];
    if (!newer) {
        for (XrefRecord* r = s->xref; r; r = r->next) {
            if (r->key == key && r->line == line) return;
        }
    }
    auto* r = pool_new<XrefRecord>(POOL_RUN);
    r->line = line;
    r->key = key;
    if (s->xref_tail) s->xref_tail->next = r;
    else s->xref = r;
    s->xref_tail = r;
    if (line > s->xref_last_line[key & 1]) s->xref_last_line[key & 1] = line;
}

AsmSymbol* macro_local_copy(AsmSymbol** copies, const char* name, int32_t number, bool create) {
    for (AsmSymbol* c = *copies; c; c = c->next) {
        if (c->level == number) return c;
    }
    if (!create) return nullptr;
    AsmSymbol* c = newSymbol(name);
    c->level = number;
    c->next = *copies;
    *copies = c;
    return c;
}

void section_link_label(AsmSection* section, AsmSymbol* label) {
    label->next_label = nullptr;
    uint32_t v = label->value.u;
    if (!section->labels) {
        section->labels = section->labels_tail = label;
        return;
    }
    if (section->labels_tail && section->labels_tail->value.u <= v) {
        section->labels_tail->next_label = label;
        section->labels_tail = label;
        return;
    }
    AsmSymbol** link = &section->labels;
    while (*link && (*link)->value.u <= v) link = &(*link)->next_label;
    label->next_label = *link;
    *link = label;
    if (!label->next_label) section->labels_tail = label;
}

AsmSymbol* symbol_table_list(uint32_t nameSpace) {
    if (nameSpace == NS_LOCAL) return g_scope ? g_scope->list : nullptr;
    SymbolTable* t = tableFor(nameSpace);
    return t ? t->list : nullptr;
}

SymbolList symbol_list_build() {
    if (!g_sortedBuilt) {
        g_sortedBuilt = true;
        g_sorted.clear();
        for (AsmSymbol* s = g_ordinary->list; s; s = s->next) g_sorted.push_back(s);
        symbol_list_sort(0);
    }
    return SymbolList{g_sorted.data(), uint32_t(g_sorted.size())};
}

void symbol_list_sort(int order) {
    shell_sort(g_sorted.data(), g_sorted.size(),
               [order](const AsmSymbol* a, const AsmSymbol* b) { return symbol_compare(order, a, b); });
}

int symbol_compare(int order, const AsmSymbol* a, const AsmSymbol* b) {
    if (order == 0) return compare_nocase(a->name, b->name);
    // Symbols without a section sort after all others.
    unsigned sa = a->section ? a->section->space : 0x100u;
    unsigned sb = b->section ? b->section->space : 0x100u;
    if (sa != sb) return sa < sb ? -1 : 1;
    if (a->value.u != b->value.u) return a->value.u < b->value.u ? -1 : 1;
    return 0;
}

}  // namespace tarnasm

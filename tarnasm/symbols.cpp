// Symbol tables, scopes, label definition and cross references.
#include "tarnasm/symbols.h"

#include <cstdio>
#include <new>
#include <type_traits>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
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

// One level of local names. A new scope's list starts as its parent's, so
// the list of any scope runs through the symbols of its whole chain.
struct AsmScope {
    // The outermost scope has level 3. A block that creates no local name gets no scope of its
    // own, so a scope's level can exceed its parent's by more than one.
    int32_t level;
    AsmScope* parent;
    PoolPtrMap<AsmSymbol> map;
    AsmSymbol* list;
};

// The ordinary table, by far the largest, keeps each symbol with its name
// (interned_object) instead of in a map of its own (`by_name`): the
// scanner has just interned the name, so a look-up reads the name's entry
// again instead of a slot array that a large source grows to megabytes of
// fresh memory.
struct SymbolTable {
    // Set up only when `by_name` is false; a `by_name` table must not touch it.
    PoolPtrMap<AsmSymbol> map;
    AsmSymbol* list;
    bool by_name;
};

namespace {

// The tables start small and grow with their symbols: most runs fill one
// table of three, and a small source would otherwise zero 48 KiB of slots.
SymbolTable* newTable(bool byName) {
    auto* t = pool_new<SymbolTable>(POOL_RUN);
    t->by_name = byName;
    if (!byName) t->map.init(POOL_RUN);
    return t;
}

// `name` must be interned: in a `by_name` table the symbol hangs on the interned name itself. The
// result is null when the name has no symbol yet.
AsmSymbol* tableFind(const SymbolTable* t, const char* name) {
    return t->by_name ? static_cast<AsmSymbol*>(interned_object(name)) : t->map.find(name);
}

AsmScope* newScope(int32_t level, AsmScope* parent) {
    auto* s = pool_new<AsmScope>(POOL_RUN);
    s->level = level;
    s->parent = parent;
    s->map.init(POOL_RUN, 16);
    // The parent's head is copied once, at creation, so symbols the parent gains later do not show
    // up on this list.
    s->list = parent ? parent->list : nullptr;
    return s;
}

// NS_ORDINARY and NS_PUBLIC both take the default case, so a name written either way finds the
// same symbol. NS_LOCAL would land there too, so callers deal with it before they come here.
SymbolTable* tableFor(Assembler& a, uint32_t nameSpace) {
    switch (nameSpace) {
    case NS_TEMPORARY: return a.symbols.temporaries;
    case NS_MACRO: return a.symbols.macros;
    default: return a.symbols.ordinary;
    }
}

// Every field of a symbol has its initialiser, so the record is built in
// place without the pool's zero fill first (a source of many labels makes
// a symbol every few lines).
AsmSymbol* newSymbol(const char* name) {
    static_assert(std::is_trivially_destructible_v<AsmSymbol>, "pool objects are never destroyed");
    return new (pool_alloc(sizeof(AsmSymbol), POOL_RUN)) AsmSymbol{.name = name};
}

// "$$", "$F" and "$B" become numbered names; other names stay.
const char* temporaryName(Assembler& a, const char* name) {
    // With the counter at 2, "$$" raises it to 3 and gives "$$0003"; after that "$B" gives
    // "$$0003" again and "$F" gives "$$0004", the name the next "$$" will take. Only "$$" moves
    // the counter, so both passes must meet the same "$$" in the same order to agree on the names.
    long number;
    if (name[0] == '$' && name[1] == '$' && name[2] == 0) {
        number = ++a.symbols.temporary_counter;
    } else if (name[0] == '$' && (ascii_upper(name[1]) == 'B' || ascii_upper(name[1]) == 'F') && name[2] == 0) {
        number = a.symbols.temporary_counter + (ascii_upper(name[1]) == 'F' ? 1 : 0);
    } else {
        return name;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "$$%04ld", number);
    return intern_name(buf);
}

AsmSymbol* scopedLookup(Assembler& a, const char* name) {
    // The innermost scope is searched first, so its names hide equal names further out.
    for (AsmScope* s = a.symbols.scope; s; s = s->parent) {
        if (AsmSymbol* sym = s->map.find(name)) return sym;
    }
    return nullptr;
}

AsmSymbol* scopedCreate(Assembler& a, const char* name) {
    // Scopes are made lazily, at the first name created in a block. After scope_enter raises the
    // level from 3 to 4, the current scope still has level 3, so the first new name makes the
    // level 4 scope and later names reuse it.
    if (a.symbols.scope->level < a.symbols.level) a.symbols.scope = newScope(a.symbols.level, a.symbols.scope);
    AsmSymbol* sym = newSymbol(name);
    sym->level = a.symbols.level;
    // For the first symbol of a scope this links to the parent's head. The parent's own list stays
    // unchanged and is whole again once the scope is left.
    sym->next = a.symbols.scope->list;
    a.symbols.scope->list = sym;
    a.symbols.scope->map.insert(name, sym);
    return sym;
}

AsmSymbol* tableLookupOrCreate(SymbolTable* t, const char* name) {
    if (AsmSymbol* s = tableFind(t, name)) return s;
    AsmSymbol* s = newSymbol(name);
    s->next = t->list;
    t->list = s;
    // interned_object gives access to the slot beside the name, and this store is what tableFind
    // later reads back.
    if (t->by_name) interned_object(name) = s;
    else t->map.insert(name, s);
    return s;
}

}  // namespace

bool symbol_defined_this_pass(Assembler& a, const AsmSymbol* s) {
    // A symbol carries one defined flag per pass, so pass 2 can tell a symbol it has already
    // reached from one that only pass 1 has defined.
    return (s->flags & (a.pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1)) != 0;
}

bool structure_known_this_pass(Assembler& a, const AsmSymbol* s) {
    const AsmSymbolExtras& x = symbol_extras(s);
    // A structure tag counts from its own definition; another symbol counts from the point where
    // it was given its type, which has separate flags.
    if (x.structure) return symbol_defined_this_pass(a, s);
    return x.struct_type && (s->flags & (a.pass == 2 ? SYM_TYPED2 : SYM_TYPED1));
}

AsmSymbolExtras& symbol_extras_make(AsmSymbol* s) {
    if (!s->extras) s->extras = pool_new<AsmSymbolExtras>(POOL_RUN);
    return *s->extras;
}

void asm_symtab_init(Assembler& a) {
    // The names are new too (asm_sections_reset interns afresh first): the
    // ordinary symbols of a run before are not kept with them.
    a.symbols.temporaries = newTable(false);
    a.symbols.macros = newTable(false);
    a.symbols.ordinary = newTable(true);
    a.symbols.scope = newScope(3, nullptr);
    a.symbols.level = 3;
    a.symbols.blocks.clear();
    a.symbols.block_index = 0;
    // The predefined list is emptied here, so its entries have to be added after this call and
    // before symtab_pass_begin turns them into symbols.
    a.symbols.predefined = nullptr;
    a.symbols.sorted.clear();
    a.symbols.sorted_built = false;
    a.symbols.temporary_counter = 0;
    a.symbols.generated_counter = 0;
    a.symbols.dependent_equates = nullptr;
    a.symbols.equate_being_defined = nullptr;
    a.symbols.all_labels_public = false;
}

// Needs `a.pass` set beforehand. The temporary counter restarts so that "$$" labels get the same
// numbers in both passes; the generated-label counter is not touched here and has its own reset.
void symtab_pass_begin(Assembler& a) {
    a.symbols.temporary_counter = 0;
    a.symbols.dependent_equates = nullptr;
    for (PredefinedSymbol* p = a.symbols.predefined; p; p = p->next) {
        AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, p->name);
        // The symbol still holds its class, type and value from pass 1, so pass 2 only marks it
        // defined.
        if (a.pass == 2) {
            s->flags |= SYM_DEFINED2;
            continue;
        }
        s->cls = CLASS_ABSOLUTE;
        s->type = p->type;
        s->value = p->value;
        s->flags |= SYM_DEFINED1;
    }
}

void scope_enter(Assembler& a) {
    ++a.symbols.level;
    // Pass 2 creates no new scope for the names of pass 1 but takes back the recorded one, so
    // lookups find the symbols that already hold values.
    if (a.pass == 2 && a.symbols.block_index < a.symbols.blocks.size())
        a.symbols.scope = a.symbols.blocks[a.symbols.block_index++];
}

void scope_leave(Assembler& a) {
    // Recorded before the loop below drops the block's scope, since afterwards its local names
    // could no longer be reached. A block without local names records the enclosing scope.
    if (a.pass != 2) a.symbols.blocks.push_back(a.symbols.scope);
    // Leaving level 4 drops a scope of level 4 but keeps one of level 3, which is the current
    // scope when the block made none. The outermost scope has no parent and stays.
    while (a.symbols.scope->parent && a.symbols.scope->level >= a.symbols.level)
        a.symbols.scope = a.symbols.scope->parent;
    if (a.symbols.level > 3) --a.symbols.level;
}

int scope_level(Assembler& a) { return a.symbols.level; }

void scope_rewind(Assembler& a) { a.symbols.block_index = 0; }

AsmSymbol* asm_symbol_lookup(Assembler& a, uint32_t nameSpace, const char* name) {
    if (nameSpace == NS_LOCAL) return scopedLookup(a, name);
    return tableFind(tableFor(a, nameSpace), name);
}

AsmSymbol* asm_symbol_lookup_or_create(Assembler& a, uint32_t nameSpace, const char* name) {
    if (nameSpace == NS_LOCAL) {
        // The whole chain is searched before anything is created, so a name that an enclosing
        // scope already holds is reused, not hidden by a new one.
        if (AsmSymbol* s = scopedLookup(a, name)) return s;
        return scopedCreate(a, name);
    }
    return tableLookupOrCreate(tableFor(a, nameSpace), name);
}

// Creates the symbol when it is missing, so a forward reference returns an undefined symbol that a
// later definition fills in. Inside a macro expansion the expansion's own copy of a local name
// goes first, and a reference does not create such a copy.
AsmSymbol* asm_symbol_reference(Assembler& a, uint32_t nameSpace, const char* name) {
    AsmSymbol* s = nullptr;
    if (nameSpace == NS_TEMPORARY) {
        s = asm_symbol_lookup_or_create(a, NS_TEMPORARY, temporaryName(a, name));
    } else if (nameSpace == NS_LOCAL && a.state.macro_expanding) {
        s = macro_local_symbol(a, name, false);
        if (!s) s = asm_symbol_lookup_or_create(a, NS_LOCAL, name);
    } else {
        s = asm_symbol_lookup_or_create(a, nameSpace, name);
    }
    // Runs in both passes; xref_add drops the second record of the same line and key.
    if (opt(a, OPT_XREF)) xref_add(a, s, XREF_REFERENCE);
    if (a.pass != 2) {
        s->flags |= SYM_REFERENCED1;
        // A public reference serves as its own definition: the symbol becomes a defined external
        // of value 0. Pass 2 sets its defined flag as well, so symbol_defined_this_pass answers
        // alike in both passes.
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

// Pass 1 gives the label its value, class and section; pass 2 only checks that the label falls at
// the same location again. Inside a macro expansion, macro_local_symbol is asked to create the
// expansion's copy.
AsmSymbol* define_label(Assembler& a, uint32_t nameSpace, const char* name) {
    AsmSymbol* s = nullptr;
    if (nameSpace == NS_TEMPORARY) {
        s = asm_symbol_lookup_or_create(a, NS_TEMPORARY, temporaryName(a, name));
    } else if (nameSpace == NS_LOCAL && a.state.macro_expanding) {
        s = macro_local_symbol(a, name, true);
        if (!s) s = asm_symbol_lookup_or_create(a, NS_LOCAL, name);
    } else {
        s = asm_symbol_lookup_or_create(a, nameSpace, name);
    }
    // Read once: the stores into the symbol below could otherwise be the
    // section pointer's for all the compiler knows.
    AsmSection* const section = a.sections.current;
    uint32_t location = section ? section->location : 0;
    if (a.pass == 2) {
        if (s->flags & SYM_DEFINED2) {
            asm_report_error(a, ERR_LABEL_DEFINED, s->name);
        } else if (s->value.u != location) {
            // A label placed at 0x10 in pass 1 and met at 0x12 in pass 2 is a phase error, as code
            // already assembled may have used 0x10. The value of pass 1 is kept.
            asm_report_error(a, ERR_PHASE, s->value.u, location);
        }
        s->flags |= SYM_DEFINED2;
        return s;
    }
    // A repeated definition leaves the first one in force without a message here; pass 2 reports
    // it when it meets the label a second time.
    if (s->flags & SYM_DEFINED1) return s;
    s->flags |= SYM_DEFINED1 | SYM_LABEL;
    // The class must be tested before it is overwritten below: a symbol declared external and then
    // defined here becomes public.
    if (s->cls == CLASS_EXTERNAL || nameSpace == NS_PUBLIC ||
        (a.symbols.all_labels_public && nameSpace == NS_ORDINARY)) {
        s->kind = SYMKIND_PUBLIC;
        s->storage = STORAGE_EXTERNAL;
    }
    bool absolute = !section || section->kind == SECTION_ABSOLUTE;
    s->cls = absolute ? CLASS_ABSOLUTE : CLASS_RELOCATABLE;
    s->type = TYPE_INT;
    s->section = section;
    s->piece = section ? section->piece : nullptr;
    // Storing `u` writes only four of the eight bytes, so the whole value is cleared first.
    s->value.raw = 0;
    s->value.u = location;
    if (symbol_extras(s).debug) s->debug_flag = 1;
    if (opt(a, OPT_XREF)) xref_add(a, s, XREF_DEFINITION);
    if (section) {
        section->flags |= SECFLAG_USED;
        // Comes after the value is stored, because the list is ordered by it.
        section_link_label(section, s);
    }
    return s;
}

AsmSymbol* define_label_typed(Assembler& a, const StatementLabel& label, uint16_t debugType, int32_t count) {
    if (!label.name) return nullptr;
    AsmSymbol* s = define_label(a, label.name_space, label.name);
    if (!opt(a, OPT_DEBUG) || !s) return s;
    s->debug_type = debugType;
    if (count > 1) {
        s->debug_type |= 0x30;
        // The record is made once; pass 2 finds it on the symbol and keeps it.
        if (!symbol_extras(s).debug) {
            // The record of the array's auxiliary entry: its type and count.
            auto* d = pool_new<DebugRecord>(POOL_RUN);
            d->name = s->name;
            d->symbol = s;
            d->type = s->debug_type;
            d->dimensions[0] = uint16_t(count);
            symbol_extras_make(s).debug = d;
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

AsmSymbol* new_generated_label(Assembler& a) {
    // A name such as "$L000012" is neither "$$" nor "$F" or "$B", so temporaryName lets it through
    // unchanged. The passes must draw the same numbers in the same order, or the phase check would
    // compare different labels.
    return define_label(a, NS_TEMPORARY, generated_label_name(++a.symbols.generated_counter));
}

long generated_label_counter(Assembler& a) { return a.symbols.generated_counter; }
long next_generated_label_number(Assembler& a) { return ++a.symbols.generated_counter; }
void generated_label_reset(Assembler& a) { a.symbols.generated_counter = 0; }

void list_add_unique(Assembler& a, AsmSymbol* equate, AsmSymbol* label) {
    for (SymbolLink* l = equate->depends; l; l = l->next) {
        if (l->symbol == label) return;
    }
    // An empty list means this is the equate's first label, so the equate itself is entered among
    // the dependent ones. The test has to come before the new label is linked in.
    if (!equate->depends) {
        auto* e = pool_new<SymbolLink>(POOL_PASS);
        e->symbol = equate;
        e->next = a.symbols.dependent_equates;
        a.symbols.dependent_equates = e;
    }
    auto* l = pool_new<SymbolLink>(POOL_PASS);
    l->symbol = label;
    l->next = equate->depends;
    equate->depends = l;
}

SymbolLink* dependent_equates(Assembler& a) { return a.symbols.dependent_equates; }

void xref_add(Assembler& a, AsmSymbol* s, uint8_t key) {
    int32_t line = a.streams.current ? a.streams.current->line : 0;
    AsmSymbolExtras& x = symbol_extras_make(s);
    if (!x.xref) x.xref = pool_new<XrefList>(POOL_RUN);
    XrefList& list = *x.xref;
    // Lines mostly grow, so a line above every line recorded for the key
    // cannot be a duplicate; only the other cases walk the records.
    bool newer = !list.first || line > list.last_line[key & 1];
    if (!newer) {
        for (XrefRecord* r = list.first; r; r = r->next) {
            if (r->key == key && r->line == line) return;
        }
    }
    auto* r = pool_new<XrefRecord>(POOL_RUN);
    r->line = line;
    r->key = key;
    if (list.last) list.last->next = r;
    else list.first = r;
    list.last = r;
    if (line > list.last_line[key & 1]) list.last_line[key & 1] = line;
}

// Copies are told apart by expansion number alone, kept in `level`. The name is not compared, so
// each list must belong to a single name.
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

// The label's value must be final: changing it after linking would break the order the list relies
// on.
void section_link_label(AsmSection* section, AsmSymbol* label) {
    label->next_label = nullptr;
    uint32_t v = label->value.u;
    if (!section->labels) {
        section->labels = section->labels_tail = label;
        return;
    }
    // Labels mostly arrive in rising order, so the usual case is an append at the tail with no
    // walk.
    if (section->labels_tail && section->labels_tail->value.u <= v) {
        section->labels_tail->next_label = label;
        section->labels_tail = label;
        return;
    }
    // Walking the links themselves lets an insertion at the head work like any other. With labels
    // at 0, 4 and 8, a new one at 4 goes after the old 4 and before the 8.
    AsmSymbol** link = &section->labels;
    while (*link && (*link)->value.u <= v) link = &(*link)->next_label;
    label->next_label = *link;
    *link = label;
    if (!label->next_label) section->labels_tail = label;
}

AsmSymbol* symbol_table_list(Assembler& a, uint32_t nameSpace) {
    if (nameSpace == NS_LOCAL) return a.symbols.scope ? a.symbols.scope->list : nullptr;
    SymbolTable* t = tableFor(a, nameSpace);
    return t ? t->list : nullptr;
}

SymbolList symbol_list_build(Assembler& a) {
    // Later calls return the array as it stands: symbols created since are missing from it, and an
    // order set by symbol_list_sort remains.
    if (!a.symbols.sorted_built) {
        a.symbols.sorted_built = true;
        a.symbols.sorted.clear();
        for (AsmSymbol* s = a.symbols.ordinary->list; s; s = s->next) a.symbols.sorted.push_back(s);
        symbol_list_sort(a, 0);
    }
    return SymbolList{a.symbols.sorted.data(), uint32_t(a.symbols.sorted.size())};
}

void symbol_list_sort(Assembler& a, int order) {
    shell_sort(a.symbols.sorted.data(), a.symbols.sorted.size(),
               [order](const AsmSymbol* a, const AsmSymbol* b) { return symbol_compare(order, a, b); });
}

// Order 0 sorts by name without regard to case; any other order sorts by section space and then by
// value. Two symbols at the same place compare equal, so their relative order is not fixed.
int symbol_compare(int order, const AsmSymbol* a, const AsmSymbol* b) {
    if (order == 0) return compare_nocase(a->name, b->name);
    // Symbols without a section sort after all others.
    unsigned sa = a->section ? a->section->space : 0x100u;
    unsigned sb = b->section ? b->section->space : 0x100u;
    if (sa != sb) return sa < sb ? -1 : 1;
    // Compared, not subtracted: 0 minus 0xFFFFFFFF wraps to 1 and would put the smaller value
    // last.
    if (a->value.u != b->value.u) return a->value.u < b->value.u ? -1 : 1;
    return 0;
}

}  // namespace tarnasm

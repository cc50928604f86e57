/*
 * Finds and makes symbol records through the word an interned name's entry keeps for a table, so a
 * name must be interned before it is passed in. Definitions and references both go through the
 * same look-up-or-create step, so a global record can exist before its symbol is defined;
 * SYM_DEFINED tells the two states apart. Static symbols bypass the tables and go on their own
 * list. The records and their cross references come from POOL_MODULE and must not be used after
 * that pool is released.
 */
#include "tarnlink/symtab.h"

#include <cstring>

#include "tarnlink/linker.h"
#include "tarnlink/report.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"

namespace tarnlink {

namespace {

// The word of an interned name that holds a table's record for it.
void* recordOf(const char* name, const LnkSymbolTable& table) {
    if (table.in_tag) return reinterpret_cast<void*>(uintptr_t(tarnrt::interned_tag(name)));
    return tarnrt::interned_object(name);
}

// Overwrites the name's word without looking at it, so callers look the name up first; a second
// call for one name would hide the first record. The table's list runs newest first.
LnkSymbol* createIn(LnkSymbolTable& table, const char* name) {
    auto* s = tarnrt::pool_new<LnkSymbol>(POOL_MODULE);
    s->name = name;
    s->kind = SYMKIND_NEW;
    if (table.in_tag) tarnrt::interned_tag(name) = uint64_t(reinterpret_cast<uintptr_t>(s));
    else tarnrt::interned_object(name) = s;
    s->nextAll = table.all;
    table.all = s;
    ++table.count;
    return s;
}

void addReference(LnkSymbol* s, LnkModule* module) {
    // Walking to the tail finds a duplicate and the place to append in one pass, so a module is
    // listed once, in order of first use.
    LnkXref** tail = &s->xref;
    for (; *tail; tail = &(*tail)->next) {
        if ((*tail)->module == module) return;
    }
    auto* x = tarnrt::pool_new<LnkXref>(POOL_MODULE);
    x->module = module;
    *tail = x;
}

}  // namespace

LnkSymbol* lnk_symbol_lookup(const char* name, const LnkSymbolTable& table) {
    // The nearest table wins; a parent is asked when the inner table has no record.
    for (const LnkSymbolTable* t = &table; t; t = t->parent) {
        if (auto* s = static_cast<LnkSymbol*>(recordOf(name, *t))) return s;
    }
    return nullptr;
}

LnkSymbol* lnk_symbol_lookup_or_create(Linker& lk, const char* name) {
    LnkSymbol* s = lnk_symbol_lookup(name, lk.globals);
    return s ? s : createIn(lk.globals, name);
}

LnkSymbol* lnk_symbol_define(Linker& lk, LnkModule* module, const char* name, LnkFragment* fragment, uint32_t value,
                             bool* defined) {
    LnkSymbol* s = lnk_symbol_lookup_or_create(lk, name);
    if (defined) *defined = false;
    // Returning here keeps the first definition's module, fragment and value.
    if (s->flags & SYM_DEFINED) {
        lnk_report_error(lk, LERR_ALREADY_DEFINED, name);
        return s;
    }
    s->flags |= SYM_DEFINED;
    s->module = module;
    s->fragment = fragment;
    s->value = value;
    s->kind = SYMKIND_GLOBAL;
    s->symClass = fragment ? SYMCLASS_RELOCATABLE : SYMCLASS_ABSOLUTE;
    s->type = TYPE_INT;
    if (defined) *defined = true;
    return s;
}

LnkSymbol* lnk_symbol_reference(Linker& lk, LnkModule* module, const char* name) {
    LnkSymbol* s = lnk_symbol_lookup_or_create(lk, name);
    if (!(s->flags & SYM_DEFINED) && !(s->flags & SYM_REPORTED)) {
        lnk_report_error(lk, LERR_UNDEFINED, name);
        s->flags |= SYM_REPORTED;
    }
    // A pending define already has SYM_DEFINED, so it passes the check above and is caught here.
    // Both errors share SYM_REPORTED, so a name gets one message at most.
    if ((s->flags & SYM_DEFINE_PENDING) && !(s->flags & SYM_REPORTED)) {
        lnk_report_error(lk, LERR_FORWARD, name);
        s->flags |= SYM_REPORTED;
    }
    if (module) addReference(s, module);
    return s;
}

LnkSymbol* lnk_note_reference(Linker& lk, const char* name) {
    LnkSymbol* s = lnk_symbol_lookup(name, lk.referenced);
    return s ? s : createIn(lk.referenced, name);
}

LnkSymbol* lnk_local_symbol_new(Linker& lk, LnkModule* module, const char* name, LnkFragment* fragment) {
    auto* s = tarnrt::pool_new<LnkSymbol>(POOL_MODULE);
    s->name = name;
    s->module = module;
    s->fragment = fragment;
    s->flags = SYM_DEFINED;
    s->kind = SYMKIND_GLOBAL;
    s->symClass = fragment ? SYMCLASS_RELOCATABLE : SYMCLASS_ABSOLUTE;
    s->type = TYPE_INT;
    s->nextStatic = lk.statics;
    lk.statics = s;
    return s;
}

LnkFragment* lnk_module_symbol_find(const LnkModule* module, const char* name) {
    for (LnkFragment* f = module->fragments; f; f = f->nextInModule) {
        // Compares pointers, not text: equal names match because both are interned.
        if (f->symbol->name == name) return f;
    }
    return nullptr;
}

LnkFragment* lnk_symbol_find_any_module(Linker& lk, const char* name) {
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (LnkFragment* f = lnk_module_symbol_find(m, name)) return f;
    }
    return nullptr;
}

const char* lnk_intern_concat(const char* a, const char* b) {
    size_t la = std::strlen(a), lb = std::strlen(b);
    char* text = static_cast<char*>(tarnrt::pool_alloc(la + lb + 1, POOL_ALLOC));
    std::memcpy(text, a, la);
    // Copies the terminator too, while the length interned below leaves it out.
    std::memcpy(text + la, b, lb + 1);
    return tarnrt::intern_name_len(text, la + lb);
}

}  // namespace tarnlink

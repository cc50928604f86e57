// The debugging entries of the object's symbol table. After ".file" come
// the tags defined outside functions (each with its members and ".eos") and
// the records outside functions that no written symbol carries (type
// definitions, constants); a symbol that carries a function's record is
// followed by the function's group: ".bf", its tags, its locals, its blocks
// (each a ".bb" group with its own tags, locals and blocks, closed by
// ".eb"), and ".ef". Every debugging entry has one auxiliary entry.
#include <unordered_set>
#include <vector>

#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/output.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

ObjectSymbol entry(uint8_t role, DebugRecord* d, AsmSymbol* symbol = nullptr) {
    ObjectSymbol e{};
    e.role = role;
    e.debug = d;
    e.symbol = symbol;
    e.aux_count = 1;
    return e;
}

void addTag(std::vector<ObjectSymbol>& out, DebugRecord* tag) {
    out.push_back(entry(ENTRY_RECORD, tag));
    for (DebugRecord* m = tag->members; m; m = m->next) out.push_back(entry(ENTRY_RECORD, m));
}

// The tags, locals and blocks inside a function or a block.
void addInside(std::vector<ObjectSymbol>& out, DebugRecord* owner) {
    for (DebugRecord* t = owner->tags; t; t = t->next) addTag(out, t);
    for (DebugRecord* l = owner->locals; l; l = l->next) out.push_back(entry(ENTRY_RECORD, l));
    for (DebugRecord* b = owner->blocks; b; b = b->next) {
        out.push_back(entry(ENTRY_BLOCK_BEGIN, b));
        addInside(out, b);
        out.push_back(entry(ENTRY_BLOCK_END, b));
    }
}

void addFunction(std::vector<ObjectSymbol>& out, DebugRecord* f) {
    out.push_back(entry(ENTRY_FUNCTION_BEGIN, f));
    addInside(out, f);
    out.push_back(entry(ENTRY_FUNCTION_END, f));
}

bool isFunction(const DebugRecord* d) { return d->kind == DEBUG_SYMBOL && d->function_pass != 0; }

// The record that a symbol entry carries, or null.
DebugRecord* carried(const ObjectSymbol& e) {
    if (e.role != ENTRY_SYMBOL || !e.symbol || e.section || !e.aux_count) return nullptr;
    return symbol_extras(e.symbol).debug;
}

// An address in a section as the object gives it.
uint32_t address(const AsmSection* s, uint32_t location) {
    return s && s->kind != SECTION_ABSOLUTE ? s->start + location : location;
}

int16_t sectionNumber(const AsmSection* s, int16_t none) { return s && s->number ? int16_t(s->number) : none; }

bool isTypeClass(uint8_t storage) {
    return storage == TCOFF_C_STRTAG || storage == TCOFF_C_UNTAG || storage == TCOFF_C_TPDEF ||
           storage == TCOFF_C_ENTAG;
}

// A record's value: a number, or a place in a section.
void recordValue(const DebugRecord* d, TcoffSymbol& sym) {
    if (d->value_section) {
        sym.value = address(d->value_section, d->value.u);
        sym.section = sectionNumber(d->value_section, TCOFF_N_ABS);
    } else {
        sym.value = d->value.u;
        sym.section = isTypeClass(d->storage) ? TCOFF_N_DEBUG : TCOFF_N_ABS;
    }
}

}  // namespace

bool debug_order_entries(Assembler& a) {
    std::vector<ObjectSymbol>& order = a.object.order;
    if (order.empty()) return false;
    std::unordered_set<const DebugRecord*> placed;
    for (const ObjectSymbol& e : order) {
        if (DebugRecord* d = carried(e)) placed.insert(d);
    }
    // Without records the order stays as it is: a copy of it would cost a
    // source of many public labels more than all the rest of this.
    if (placed.empty() && a.debug.global_tags.empty() && a.debug.top_level.empty()) return false;
    std::vector<ObjectSymbol> out;
    out.push_back(order[0]);  // ".file"
    for (DebugRecord* t : a.debug.global_tags) addTag(out, t);
    for (DebugRecord* r : a.debug.top_level) {
        if (placed.count(r)) continue;
        out.push_back(entry(ENTRY_RECORD, r, r->symbol));
        if (isFunction(r)) addFunction(out, r);
    }
    std::unordered_set<const DebugRecord*> grouped;
    for (size_t i = 1; i < order.size(); ++i) {
        out.push_back(order[i]);
        DebugRecord* d = carried(order[i]);
        if (d && isFunction(d) && grouped.insert(d).second) addFunction(out, d);
    }
    order = std::move(out);
    return true;
}

void debug_index_entries(Assembler& a) {
    for (const ObjectSymbol& e : a.object.order) {
        int32_t next = e.index + 1 + e.aux_count;
        DebugRecord* d = e.role == ENTRY_SYMBOL ? carried(e) : e.debug;
        if (!d) continue;
        switch (e.role) {
        case ENTRY_SYMBOL:
            if (!d->index) d->index = e.index;
            break;
        case ENTRY_RECORD:
            d->index = e.index;
            if (d->kind == DEBUG_EOS && d->parent) d->parent->end_index = next;
            break;
        case ENTRY_BLOCK_BEGIN: d->index = e.index; break;
        case ENTRY_FUNCTION_END:
        case ENTRY_BLOCK_END: d->end_index = next; break;
        default: break;
        }
    }
}

void debug_symbol_aux(const DebugRecord* d, uint8_t* aux) {
    tcoff_put_u32(aux, d->tag ? uint32_t(d->tag->index) : 0);
    if (isFunction(d)) {
        tcoff_put_u32(aux + 4, d->end_address - d->start_address);
        tcoff_put_u32(aux + 8, d->first_line ? d->first_line->file_offset : 0);
        tcoff_put_u32(aux + 12, uint32_t(d->end_index));
        return;
    }
    tcoff_put_u32(aux + 4, uint32_t(d->size));
    for (int i = 0; i < 4; ++i) tcoff_put_u16(aux + 8 + 2 * i, d->dimensions[i]);
    tcoff_put_u16(aux + 16, uint16_t(d->type >> 16));
}

const char* debug_entry(const ObjectSymbol& e, TcoffSymbol& sym, uint8_t* aux) {
    const DebugRecord* d = e.debug;
    sym.auxCount = 1;
    sym.type = 0;
    switch (e.role) {
    case ENTRY_FUNCTION_BEGIN:
    case ENTRY_BLOCK_BEGIN:
    case ENTRY_FUNCTION_END:
    case ENTRY_BLOCK_END: {
        bool begin = e.role == ENTRY_FUNCTION_BEGIN || e.role == ENTRY_BLOCK_BEGIN;
        bool function = e.role == ENTRY_FUNCTION_BEGIN || e.role == ENTRY_FUNCTION_END;
        sym.storageClass = function ? TCOFF_C_FCN : TCOFF_C_BLOCK;
        sym.value = address(d->section, begin ? d->start_address : d->end_address);
        sym.section = sectionNumber(d->section, TCOFF_N_ABS);
        tcoff_put_u16(aux + 4, uint16_t(begin ? d->start_line : d->end_line));
        if (begin) tcoff_put_u32(aux + 12, uint32_t(d->end_index));
        return function ? (begin ? ".bf" : ".ef") : (begin ? ".bb" : ".eb");
    }
    default: break;
    }
    sym.storageClass = d->storage;
    sym.type = uint16_t(d->type);
    switch (d->kind) {
    case DEBUG_TAG:
        sym.value = 0;
        sym.section = TCOFF_N_DEBUG;
        tcoff_put_u32(aux + 4, uint32_t(d->size));
        tcoff_put_u32(aux + 12, uint32_t(d->end_index));
        break;
    case DEBUG_EOS:
        sym.value = uint32_t(d->size);
        sym.section = TCOFF_N_ABS;
        tcoff_put_u32(aux, d->parent ? uint32_t(d->parent->index) : 0);
        tcoff_put_u32(aux + 4, uint32_t(d->size));
        break;
    default:
        recordValue(d, sym);
        debug_symbol_aux(d, aux);
        break;
    }
    return d->name;
}

}  // namespace tarnasm

// The debugging directives: .sym and .member describe symbols, the tags
// (.stag, .utag, .etag ... .eos) describe structure types, .func/.endfunc
// and .block/.endblock describe the extent of functions and their blocks,
// .line gives line numbers and .file the object's source name.
//
// Records are made in pass 1 and reused in pass 2, where the object writer
// has fixed the symbol table from them. Pass 2 meets the directives in the
// order pass 1 did (every statement reads the same tokens) unless
// conditional assembly turned another way; then the records would describe
// the wrong things, and pass 2 reports the difference once instead.

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// The storage class and type word of each tag directive.
struct TagRule {
    int32_t id;
    uint8_t storage;
    uint32_t type;
};
constexpr TagRule kTagRules[] = {
    {DIR_STAG, TCOFF_C_STRTAG, 7},
    {DIR_UTAG, TCOFF_C_UNTAG, 8},
    {DIR_ETAG, TCOFF_C_ENTAG, 9},
};

bool atStatementEnd(Assembler& a) { return a.token.code == TOK_EOL || a.token.code == TOK_END; }

uint32_t location(Assembler& a) { return a.sections.current ? a.sections.current->location : 0; }

DebugRecord* newRecord(const char* name, uint8_t kind) {
    auto* r = pool_new<DebugRecord>(POOL_RUN);
    r->name = name;
    r->kind = kind;
    return r;
}

void append(DebugRecord*& head, DebugRecord*& tail, DebugRecord* r) {
    if (tail) tail->next = r;
    else head = r;
    tail = r;
}

// The event of a debugging directive: pass 1's record of it (none in pass 1
// until the directive keeps one) and its place in the list.
struct Event {
    DebugRecord* record = nullptr;
    size_t index = 0;
};

// Pass 1 records the event of the directive being run; pass 2 takes the
// next one, which must be of the same directive and name. Returns false
// when pass 2's sequence no longer matches (reported once, at the first
// difference).
bool takeEvent(Assembler& a, int32_t id, const char* name, Event& event) {
    DebugState& d = a.debug;
    if (a.pass != 2) {
        event.index = d.events.size();
        d.events.push_back(DebugEvent{id, name, nullptr});
        return true;
    }
    if (d.mismatch) return false;
    if (d.replay < d.events.size() && d.events[d.replay].id == id && d.events[d.replay].name == name) {
        event.index = d.replay++;
        event.record = d.events[event.index].record;
        return true;
    }
    d.mismatch = true;
    // A block that pass 1 did not make is an unbalanced header.
    bool noBlockLeft = id == DIR_BLOCK && d.replay >= d.events.size();
    if (noBlockLeft) asm_report_error(a, ERR_BLOCK_HEADER);
    else asm_report_error(a, ERR_TEXT, tarnrt::message_text(kAsmMessages, TEXT_DEBUG_SEQUENCE));
    return false;
}

void keepRecord(Assembler& a, const Event& event, DebugRecord* r) {
    if (a.pass != 2) a.debug.events[event.index].record = r;
}

using RecordList = DebugRecord* DebugRecord::*;

// A new record (pass 1) at the end of one of `owner`'s lists, kept with the
// event of its directive.
DebugRecord* madeIn(Assembler& a, const Event& event, DebugRecord* owner, RecordList head, RecordList tail,
                    const char* name, uint8_t kind, uint8_t storage = 0) {
    DebugRecord* r = newRecord(name, kind);
    r->storage = storage;
    r->parent = owner;
    append(owner->*head, owner->*tail, r);
    keepRecord(a, event, r);
    return r;
}

// A directive that ends early passes over the rest of its statement; after a
// difference between the passes it only reads its operands (`error` 0).
int refused(Assembler& a, int error) {
    skip_to_statement_end(a);
    return error;
}

// The name operand of .sym, .member and the tags: the symbol of the name
// (created when new), or null with `error` set.
AsmSymbol* nameOperand(Assembler& a, int& error) {
    error = 0;
    AsmSymbol* s = nullptr;
    switch (a.token.code) {
    case TOK_SYMBOL: s = a.token.symbol(); break;
    case TOK_IDENT:
    case TOK_IDENT_PUBLIC: s = asm_symbol_lookup_or_create(a, NS_ORDINARY, a.token.text()); break;
    case TOK_LOCAL_IDENT: s = asm_symbol_lookup_or_create(a, NS_LOCAL, a.token.text()); break;
    default: error = ERR_INVALID_OPERAND; return nullptr;
    }
    next_token(a);
    return s;
}

// The start of a debugging directive: the event of the directive, after
// its name operand for .sym, .member and the tags (`s`). False when the
// directive ends there, with its outcome in `result`.
bool startDirective(Assembler& a, const DirectiveEntry* entry, AsmSymbol** s, Event& event, int& result) {
    next_token(a);
    result = 0;
    const char* name = nullptr;
    if (s) {
        *s = nameOperand(a, result);
        if (!*s) return false;
        name = (*s)->name;
    }
    if (takeEvent(a, entry->id, name, event)) return true;
    result = refused(a, 0);
    return false;
}

// A tag by name: among the tags of the open function and its blocks, from
// the innermost, then among the tags outside functions.
DebugRecord* findTag(Assembler& a, const char* name) {
    if (a.state.function_open) {
        for (DebugRecord* owner = a.debug.current; owner; owner = owner->parent) {
            for (DebugRecord* t = owner->tags; t; t = t->next) {
                if (t->name == name) return t;
            }
        }
    }
    for (auto it = a.debug.global_tags.rbegin(); it != a.debug.global_tags.rend(); ++it) {
        if ((*it)->name == name) return *it;
    }
    return nullptr;
}

// The symbol that a record describes shows the record's type word.
void showType(DebugRecord* r, AsmSymbol* nameSymbol) {
    for (AsmSymbol* s : {nameSymbol, r->symbol}) {
        if (s && symbol_extras(s).debug == r) s->debug_type = uint16_t(r->type);
    }
}

// The value operand of .sym and .member.
int storeValue(Assembler& a, DebugRecord* r, bool topLevel) {
    AsmExprValue v;
    if (asm_expr_evaluate(a, v)) return -1;
    r->value_section = nullptr;
    if (v.cls == CLASS_ABSOLUTE && (is_integer_type(v.type) || v.type == TYPE_SHORT)) {
        r->value.raw = 0;
        r->value.u = v.value.u;
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING) {
        // Its first four characters, the first in the low byte.
        r->value.raw = 0;
        const char* text = v.value.text ? v.value.text : "";
        for (int i = 0; i < 4 && text[i]; ++i) r->value.u |= uint32_t(uint8_t(text[i])) << (8 * i);
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_REGISTER && v.value.reg) {
        r->value.raw = 0;
        r->value.u = v.value.reg->code;
        return 0;
    }
    // A section-relative value: its symbol, which takes the record when it
    // has none (decided in pass 1, when a label of later lines is still
    // undefined; the object's symbol order is fixed from pass 1).
    bool relative = v.cls == CLASS_RELOCATABLE && v.section;
    bool forward = a.pass != 2 && v.cls == CLASS_UNDEFINED && v.symbol;
    if (!relative && !forward) return ERR_INVALID_OPERAND;
    AsmSymbol* s = v.symbol;
    if (s && s->kind != SYMKIND_SECTION) {
        r->symbol = s;
        if (topLevel && a.pass != 2 && !symbol_extras(s).debug) {
            symbol_extras_make(s).debug = r;
            s->debug_flag = 1;
        }
    }
    if (relative) {
        r->value.raw = 0;
        r->value.u = v.value.u;
        r->value_section = v.section;
    }
    return 0;
}

// The operands after the name of .sym and .member, each of them optional:
// value, type, class, size, tag and four dimensions.
int symbolOperands(Assembler& a, DebugRecord* r, bool topLevel, AsmSymbol* nameSymbol) {
    int result = 0;
    for (int i = 0; i < 9 && a.token.code == TOK_COMMA; ++i) {
        next_token(a);
        if (a.token.code == TOK_COMMA || atStatementEnd(a)) continue;
        int e = 0;
        int32_t n = 0;
        if (i == 0) {
            e = storeValue(a, r, topLevel);
        } else if (i == 4) {
            const char* name = a.token.code == TOK_SYMBOL ? a.token.symbol()->name
                               : (a.token.code == TOK_IDENT || a.token.code == TOK_LOCAL_IDENT) ? a.token.text()
                                                                                                : nullptr;
            if (!name) return ERR_INVALID_OPERAND;
            next_token(a);
            r->tag = findTag(a, name);
            if (!r->tag) e = ERR_INVALID_OPERAND;
        } else if (!(e = get_absolute_int(a, n))) {
            switch (i) {
            case 1: r->type = uint32_t(n); break;
            case 2:
                if (n < 0 || n > 0xFF) e = ERR_OUT_OF_RANGE;
                else r->storage = uint8_t(n);
                break;
            case 3: r->size = n; break;
            default: r->dimensions[i - 5] = uint16_t(n); break;
            }
        }
        // An operand in error is reported; the others are still stored.
        if (e == -1 || (e && a.token.code != TOK_COMMA && !atStatementEnd(a))) return e;
        if (e && !result) {
            asm_report_error(a, e);
            result = -1;
        }
    }
    showType(r, nameSymbol);
    return result;
}

// A line operand: an absolute integer that fits the 16-bit field of the
// object's line entries.
int lineOperand(Assembler& a, int32_t& line, bool zeroAllowed) {
    line = 0;
    if (atStatementEnd(a)) return 0;
    if (int e = get_absolute_int(a, line)) return e;
    if (line < (zeroAllowed ? 0 : 1) || line > 0xFFFF) return ERR_OUT_OF_RANGE;
    return 0;
}

}  // namespace

void definitions_pass_begin(Assembler& a) {
    a.structures = StructureState{};
    DebugState& d = a.debug;
    d.current = nullptr;
    d.function = nullptr;
    d.tag = nullptr;
    d.block_depth = 0;
    d.replay = 0;
    d.mismatch = false;
    if (a.pass != 2) {
        d.events.clear();
        d.top_level.clear();
        d.global_tags.clear();
    }
}

void definitions_pass_end(Assembler& a) {
    DebugState& d = a.debug;
    if (a.pass == 2 && !d.mismatch && d.replay < d.events.size()) {
        d.mismatch = true;
        asm_report_error(a, ERR_TEXT, tarnrt::message_text(kAsmMessages, TEXT_DEBUG_SEQUENCE));
    }
}

int dir_sym(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    AsmSymbol* s = nullptr;
    Event event;
    int result = 0;
    if (!startDirective(a, entry, &s, event, result)) return result;
    DebugRecord* r = event.record;
    bool topLevel = !a.state.function_open;
    if (!r) {
        if (!topLevel) {
            // A local of the open function or block.
            r = madeIn(a, event, a.debug.current, &DebugRecord::locals, &DebugRecord::locals_tail, s->name,
                       DEBUG_SYMBOL);
            r->symbol = s;
        } else if (symbol_extras(s).debug && symbol_extras(s).debug->kind == DEBUG_SYMBOL) {
            r = symbol_extras(s).debug;  // a symbol has one record
        } else {
            r = newRecord(s->name, DEBUG_SYMBOL);
            r->symbol = s;
            symbol_extras_make(s).debug = r;
            s->debug_flag = 1;
        }
        if (topLevel && !r->listed) {
            r->listed = true;
            a.debug.top_level.push_back(r);
        }
        keepRecord(a, event, r);
    }
    if (topLevel) a.debug.current = r;
    return symbolOperands(a, r, topLevel, s);
}

int dir_member(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    AsmSymbol* s = nullptr;
    Event event;
    int result = 0;
    if (!startDirective(a, entry, &s, event, result)) return result;
    DebugRecord* r = event.record;
    if (!a.state.tag_open) return refused(a, ERR_OPEN_CODE);
    if (!r) {
        r = madeIn(a, event, a.debug.tag, &DebugRecord::members, &DebugRecord::members_tail, s->name,
                   DEBUG_MEMBER);
    }
    return symbolOperands(a, r, false, nullptr);
}

int dir_tag_begin(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    AsmSymbol* s = nullptr;
    Event event;
    int result = 0;
    if (!startDirective(a, entry, &s, event, result)) return result;
    DebugRecord* r = event.record;
    if (a.state.tag_open) return refused(a, ERR_NESTED_TAG);
    const TagRule* rule = kTagRules;
    while (rule->id != entry->id) ++rule;
    bool local = a.state.function_open;
    if (!r && local) {
        r = madeIn(a, event, a.debug.current, &DebugRecord::tags, &DebugRecord::tags_tail, s->name, DEBUG_TAG,
                   rule->storage);
        r->type = rule->type;
    } else if (!r) {
        r = newRecord(s->name, DEBUG_TAG);
        r->storage = rule->storage;
        r->type = rule->type;
        r->symbol = s;
        a.debug.global_tags.push_back(r);
        keepRecord(a, event, r);
    }
    a.state.tag_open = true;
    a.debug.tag = r;
    if (!local) {
        // A tag outside functions is a name of the module.
        if (a.pass == 2) {
            if (s->flags & SYM_DEFINED2) {
                asm_report_error(a, ERR_LABEL_DEFINED, s->name);
                result = -1;
            }
            s->flags |= SYM_DEFINED2;
        } else if (!(s->flags & SYM_DEFINED1)) {
            s->flags |= SYM_DEFINED1;
            s->cls = CLASS_ABSOLUTE;
            s->type = TYPE_INT;
            s->value.raw = 0;
            s->storage = STORAGE_STATIC;
        }
    }
    if (a.token.code == TOK_COMMA) {
        next_token(a);
        int32_t size = 0;
        if (int e = get_absolute_int(a, size)) return e;
        r->size = size;
    }
    return result;
}

int dir_eos(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    Event event;
    int result = 0;
    if (!startDirective(a, entry, nullptr, event, result)) return result;
    DebugRecord* r = event.record;
    if (!a.state.tag_open) return ERR_TAG_TRAILER;
    DebugRecord* tag = a.debug.tag;
    if (!r) {
        r = madeIn(a, event, tag, &DebugRecord::members, &DebugRecord::members_tail, ".eos", DEBUG_EOS,
                   TCOFF_C_EOS);
    }
    r->value.u = uint32_t(tag->size);
    r->size = tag->size;
    r->type = tag->type;
    a.state.tag_open = false;
    a.debug.tag = nullptr;
    return 0;
}

int dir_func(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    Event event;
    int result = 0;
    if (!startDirective(a, entry, nullptr, event, result)) return result;
    DebugRecord* f = a.debug.current;
    if (a.state.function_open) return ERR_NESTED_FUNCTION;
    // Each function needs a .sym of its own.
    if (!f || f->function_pass == a.pass) return ERR_NO_FUNCTION;
    int32_t line = 0;
    if (int e = lineOperand(a, line, true)) return e;
    keepRecord(a, event, f);
    f->function_pass = a.pass;
    f->section = a.sections.current;
    f->start_address = location(a);
    f->start_line = line;
    AsmSymbol* s = f->symbol;
    if (a.pass != 2 && s && s->kind == SYMKIND_NEW && !(s->flags & SYM_DEFINED1)) s->storage = STORAGE_STATIC;
    if (a.pass == 2 && s && a.sections.current) {
        line_number_function(a, s);
        f->first_line = a.sections.current->lines_tail;
    }
    a.state.function_open = true;
    a.debug.function = f;
    return 0;
}

int dir_endfunc(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    Event event;
    int result = 0;
    if (!startDirective(a, entry, nullptr, event, result)) return result;
    if (!a.debug.current) return ERR_NO_FUNCTION;
    if (!a.state.function_open) return ERR_FUNC_TRAILER;
    DebugRecord* f = a.debug.function;
    if (a.debug.block_depth) {
        // Blocks left open end with their function.
        asm_report_error(a, ERR_BLOCK_HEADER);
        result = -1;
        a.debug.block_depth = 0;
    }
    a.debug.current = f;
    a.state.function_open = false;
    a.debug.function = nullptr;
    f->end_address = location(a);
    int32_t line = 0;
    if (int e = lineOperand(a, line, true)) return e;
    f->end_line = line;
    // Two more operands are read and not used.
    for (int i = 0; i < 2 && a.token.code == TOK_COMMA; ++i) {
        next_token(a);
        AsmExprValue unused;
        if (!atStatementEnd(a) && a.token.code != TOK_COMMA && asm_expr_evaluate(a, unused)) return -1;
    }
    return result;
}

int dir_block(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    // Under -P .block reserves data.
    if (opt(a, OPT_COMPAT)) return dir_block_data(a, label, entry);
    Event event;
    int result = 0;
    if (!startDirective(a, entry, nullptr, event, result)) return result;
    if (!a.state.function_open) return refused(a, ERR_OPEN_CODE);
    DebugRecord* r = event.record;
    DebugRecord* owner = a.debug.current;
    if (!r) {
        r = madeIn(a, event, owner, &DebugRecord::blocks, &DebugRecord::blocks_tail, ".bb", DEBUG_BLOCK,
                   TCOFF_C_BLOCK);
    }
    r->section = a.sections.current;
    r->start_address = location(a);
    a.debug.current = r;
    ++a.debug.block_depth;
    int32_t line = 0;
    if (int e = lineOperand(a, line, true)) return e;
    r->start_line = line;
    return 0;
}

int dir_endblock(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    Event event;
    int result = 0;
    if (!startDirective(a, entry, nullptr, event, result)) return result;
    if (!a.state.function_open) return refused(a, ERR_OPEN_CODE);
    if (!a.debug.block_depth) return ERR_BLOCK_TRAILER;
    DebugRecord* b = a.debug.current;
    b->end_address = location(a);
    a.debug.current = b->parent;
    --a.debug.block_depth;
    int32_t line = 0;
    if (int e = lineOperand(a, line, true)) return e;
    b->end_line = line;
    return 0;
}

int dir_line(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    // The source gives its own line numbers from here on.
    a.options &= ~OPT_LINE_NUMBERS;
    int32_t line = 0;
    if (int e = get_absolute_int(a, line)) return e;
    if (line < 1 || line > 0xFFFF) return ERR_OUT_OF_RANGE;
    uint32_t address = location(a);
    if (a.token.code == TOK_COMMA) {
        next_token(a);
        AsmExprValue v;
        if (asm_expr_evaluate(a, v)) return -1;
        bool here = v.cls == CLASS_RELOCATABLE && v.section && v.section == a.sections.current;
        if (!(v.cls == CLASS_ABSOLUTE && is_integer_type(v.type)) && !here) return ERR_INVALID_OPERAND;
        address = v.value.u;
    }
    if (a.sections.current) a.sections.current->flags |= SECFLAG_USED;
    if (a.pass == 2) line_number_record(a, line, address);
    return 0;
}

int dir_file(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    if (a.token.code != TOK_STRING) return ERR_INVALID_OPERAND;
    a.object.file_name = a.token.text() ? a.token.text() : "";
    next_token(a);
    // Both effects of -g end: the automatic line numbers and, with -a, the
    // symbol file.
    a.object.file_directive_given = true;
    a.options &= ~OPT_LINE_NUMBERS;
    return 0;
}

}  // namespace tarnasm

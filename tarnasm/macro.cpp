// Macros and repeat blocks. A definition's body is captured line by line
// into the macro body file in pass 1 (the closing .endm becomes an end
// marker, a line holding one NUL character); every expansion, in both
// passes, reads the body back from that file by position and substitutes
// its parameters line by line. Pass 2 binds and expands every call exactly
// as pass 1 did, so both passes read the same tokens.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/driver.h"
#include "tarnasm/macro.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

AsmPassState g_state;

namespace {

constexpr int32_t kDefaultLimit = 2;
constexpr int32_t kUncountedRepeats = 1024;

enum MacroKind : uint8_t { KIND_MACRO = 0, KIND_IRPC = 1, KIND_IRP = 2, KIND_REPT = 3 };

// A formal name of a macro (pool 0): parameters first, then local names,
// each local name with its copies per expansion.
struct FormalNode {
    FormalNode* next;
    const char* name;
    bool local;
};

struct AsmMacro {
    long body;          // position of the body in the macro body file
    uint8_t kind;
    FormalNode* formals;
    const char* items;  // the list of an .irp, the text of an .irpc
    int32_t open;       // open expansions
    int32_t limit;      // recursion limit (macros), repeat count (.rept)
    int32_t expansions[2];
    const char* name;
};

// One open expansion (pool 2).
struct MacroExpansion {
    AsmMacro* macro;
    MacroExpansion* outer;
    long position;  // where the next body line is read
    uint8_t kind;
    int32_t limit;          // the repeats left
    const char* items;      // the items left (null: none)
    int32_t number;         // for the macro-local copies
    MacroFormal* formals;   // bound entries
    int formal_count;
    bool any_argument;
    ConditionalSnapshot conditional;
};

// A definition being captured.
struct Capture {
    bool open = false;
    int nesting = 0;
    AsmMacro* macro = nullptr;  // null when the definition is not kept
    bool writing = false;       // pass 1: lines go to the body file
};

Capture g_capture;
MacroExpansion* g_top = nullptr;
// The macro-local copies by local name and expansion number; pass 2 finds
// the copies of pass 1 here without walking long lists.
struct CopyKey {
    const FormalNode* node;
    int32_t number;
    bool operator==(const CopyKey& o) const { return node == o.node && number == o.number; }
};
struct CopyKeyHash {
    size_t operator()(const CopyKey& k) const {
        return std::hash<const void*>()(k.node) ^ (std::hash<int32_t>()(k.number) * 0x9E3779B97F4A7C15ull);
    }
};
std::unordered_map<CopyKey, AsmSymbol*, CopyKeyHash> g_copies;
AsmStream g_macroStream;
long g_bodyEnd = 0;

std::FILE* bodyFile() {
    if (!g_macro_file) asm_report_fatal(FATAL_WRITE_INTERMEDIATE);
    return g_macro_file;
}

// Where the body file stands after the last read (-1: unknown), so that
// lines read one after the other need no seek.
long g_readPosition = -1;

void writeBody(const char* bytes, size_t count) {
    std::FILE* f = bodyFile();
    g_readPosition = -1;
    if (std::fseek(f, g_bodyEnd, SEEK_SET) != 0 || std::fwrite(bytes, 1, count, f) != count) {
        asm_report_fatal(FATAL_WRITE_INTERMEDIATE);
    }
    g_bodyEnd += long(count);
}

// Reads the body line at `position` (at most kLineMax characters and its
// line feed) into `buf`; moves `position` behind it.
int readBody(long& position, char* buf) {
    std::FILE* f = bodyFile();
    if (position >= g_bodyEnd) asm_report_fatal(FATAL_READ_INTERMEDIATE);
    if (position != g_readPosition && std::fseek(f, position, SEEK_SET) != 0) asm_report_fatal(FATAL_READ_INTERMEDIATE);
    int n = 0;
    for (;;) {
        int c = getc_unlocked(f);
        if (c == EOF) asm_report_fatal(FATAL_READ_INTERMEDIATE);
        ++position;
        if (c == '\n') break;
        if (n < kLineMax) buf[n++] = char(c);
    }
    buf[n] = '\0';
    g_readPosition = position;
    return n;
}

AsmMacro* macroOf(AsmSymbol* s) { return s ? static_cast<AsmMacro*>(const_cast<void*>(s->value.ptr)) : nullptr; }

FormalNode* findNode(AsmMacro* m, const char* name) {
    for (FormalNode* f = m ? m->formals : nullptr; f; f = f->next) {
        if (f->name == name) return f;
    }
    return nullptr;
}

void appendNode(AsmMacro* m, const char* name, bool local) {
    FormalNode** link = &m->formals;
    while (*link) link = &(*link)->next;
    auto* node = pool_new<FormalNode>(POOL_RUN);
    node->name = name;
    node->local = local;
    *link = node;
}

void addLocal(const char* name) {
    if (g_capture.writing && !findNode(g_capture.macro, name)) appendNode(g_capture.macro, name, true);
}

bool isIdentifierStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '?';
}

bool isIdentifierChar(unsigned char c) {
    if (isIdentifierStart(c) || (c >= '0' && c <= '9') || c == '$') return true;
    return c == '#' && !opt(OPT_COMPAT);
}

MacroFormal* findFormal(MacroExpansion* e, const char* name) {
    for (int i = 0; e && i < e->formal_count; ++i) {
        if (e->formals[i].name == name) return &e->formals[i];
    }
    return nullptr;
}

// Line-level substitution of a body line: "&name", ":name" and "\name" of
// a parameter become its value; ";;" ends the line.
int substitute(MacroExpansion* e, const char* line, char* out) {
    std::string text;
    for (size_t i = 0; line[i] && line[i] != '\n';) {
        char c = line[i];
        if (c == ';' && line[i + 1] == ';') break;
        bool introducer = c == '&' || c == ':' || c == '\\';
        if (!introducer || !isIdentifierStart(static_cast<unsigned char>(line[i + 1]))) {
            text.push_back(c);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (isIdentifierChar(static_cast<unsigned char>(line[j]))) ++j;
        const char* name = intern_name(std::string_view(line + i + 1, j - i - 1));
        MacroFormal* f = findFormal(e, name);
        if (!f || (f->flags & MACRO_FORMAL_LOCAL)) {
            text.push_back(c);
            ++i;
            continue;
        }
        std::string value;
        if (f->kind == MACRO_VALUE_NUMBER) value = std::to_string(f->number);
        else if (f->kind == MACRO_VALUE_TEXT) value = f->text;
        else if (!(f->flags & MACRO_FORMAL_BLANK)) value = "\"\"";
        if (c == ':' && line[j] == '(') {
            text += '"' + value + '"';
            while (line[j] && line[j] != '\n') {
                text.push_back(line[j]);
                if (line[j++] == ')') break;
            }
        } else {
            text += value;
            if (line[j] == c) ++j;
        }
        i = j;
    }
    if (text.size() > size_t(kLineMax)) text.resize(kLineMax);
    text.push_back('\n');
    std::memcpy(out, text.c_str(), text.size() + 1);
    return int(text.size());
}

// Binds the next item of an .irp (text up to the next comma) or an .irpc
// (one character, as its code); false when none is left.
bool bindItem(MacroExpansion* e) {
    if (!e->items || e->formal_count == 0) return false;
    MacroFormal& f = e->formals[0];
    f.flags &= uint8_t(~MACRO_FORMAL_BLANK);
    if (e->kind == KIND_IRPC) {
        if (!*e->items) return false;
        f.kind = MACRO_VALUE_NUMBER;
        f.number = static_cast<unsigned char>(*e->items);
        ++e->items;
        if (!*e->items) e->items = nullptr;
        return true;
    }
    const char* comma = std::strchr(e->items, ',');
    f.kind = MACRO_VALUE_TEXT;
    if (comma) {
        f.text = intern_name(std::string_view(e->items, size_t(comma - e->items)));
        e->items = comma + 1;
    } else {
        f.text = intern_name(e->items);
        e->items = nullptr;
    }
    return true;
}

int32_t nextExpansionNumber(AsmMacro* m) { return ++m->expansions[g_pass == 2 ? 1 : 0]; }

MacroExpansion* newExpansion(AsmMacro* m) {
    auto* e = pool_new<MacroExpansion>(POOL_CONSTRUCT);
    e->macro = m;
    e->kind = m->kind;
    e->limit = m->limit;
    e->items = m->items;
    e->position = m->body;
    e->conditional = conditional_save();
    int count = 0;
    for (FormalNode* f = m->formals; f; f = f->next) ++count;
    e->formals = pool_new_array<MacroFormal>(size_t(count), POOL_CONSTRUCT);
    e->formal_count = count;
    int i = 0;
    for (FormalNode* f = m->formals; f; f = f->next, ++i) {
        e->formals[i].name = f->name;
        e->formals[i].kind = MACRO_VALUE_NONE;
        e->formals[i].flags = f->local ? MACRO_FORMAL_LOCAL : 0;
    }
    return e;
}

void push(MacroExpansion* e) {
    if (!g_top) {
        // The expansion's lines carry the name and line of the call.
        g_macroStream = *g_stream;
        g_macroStream.file = nullptr;
        g_macroStream.type[1] = '+';
        g_macroStream.type[2] = ' ';
    }
    e->outer = g_top;
    e->number = nextExpansionNumber(e->macro);
    ++e->macro->open;
    g_top = e;
    g_state.macro_expanding = true;
}

void pop() {
    MacroExpansion* e = g_top;
    if (!e) return;
    g_top = e->outer;
    if (--e->macro->open <= 0) {
        e->macro->open = 0;
        if (e->kind == KIND_MACRO) e->macro->limit = kDefaultLimit;
    }
    if (!g_top) g_state.macro_expanding = false;
}

// The end of the body, or .mexit (leaving): repeat blocks start their next
// round, everything else ends.
void endExpansion(bool leaving) {
    MacroExpansion* e = g_top;
    if (!e) return;
    bool again = false;
    if (e->kind == KIND_IRP || e->kind == KIND_IRPC) {
        again = bindItem(e);
    } else if (e->kind == KIND_REPT && !leaving && e->limit > 1) {
        --e->limit;
        again = true;
    }
    if (!again) {
        pop();
        return;
    }
    // Each round is an expansion of its own for the macro-local copies.
    e->position = e->macro->body;
    e->number = nextExpansionNumber(e->macro);
}

// Starts the capture of a definition; the body begins at the end of the
// body file.
// `write`: pass 1's first definition, whose lines go to the body file.
void openCapture(AsmMacro* macro, bool write) {
    g_capture = Capture{};
    g_capture.open = true;
    g_capture.nesting = 1;
    g_capture.macro = macro;
    g_capture.writing = macro && write && g_pass != 2;
    if (g_capture.writing) macro->body = g_bodyEnd;
    g_state.macro_capture = true;
}

// The record of a repeat block: an anonymous macro named with the next
// generated label, made in pass 1 and found again in pass 2.
AsmMacro* repeatBlock(uint8_t kind) {
    const char* name = generated_label_name(next_generated_label_number());
    AsmSymbol* s = asm_symbol_lookup_or_create(NS_MACRO, name);
    AsmMacro* m = macroOf(s);
    if (!m) {
        m = pool_new<AsmMacro>(POOL_RUN);
        m->kind = kind;
        m->name = name;
        s->value.ptr = m;
        s->flags |= SYM_DEFINED1;
    }
    s->flags |= g_pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1;
    return m;
}

bool isPlainName(int code) { return code == TOK_IDENT || code == TOK_LOCAL_IDENT; }

}  // namespace

const MacroFormal* macro_find_formal(const char* name) {
    for (MacroExpansion* e = g_top; e; e = e->outer) {
        if (const MacroFormal* f = findFormal(e, name)) return f;
    }
    return nullptr;
}

bool macro_set_formal(const char* name, const char* text, bool isText, int32_t number) {
    MacroFormal* f = findFormal(g_top, name);
    if (!f || (f->flags & MACRO_FORMAL_LOCAL)) return false;
    f->kind = isText ? MACRO_VALUE_TEXT : MACRO_VALUE_NUMBER;
    f->text = text;
    f->number = number;
    f->flags &= uint8_t(~MACRO_FORMAL_BLANK);
    return true;
}

AsmSymbol* macro_local_symbol(const char* name, bool) {
    for (MacroExpansion* e = g_top; e; e = e->outer) {
        FormalNode* node = findNode(e->macro, name);
        if (!node || !node->local) continue;
        AsmSymbol*& copy = g_copies[CopyKey{node, e->number}];
        if (!copy) {
            AsmSymbol* fresh = nullptr;
            copy = macro_local_copy(&fresh, name, e->number, true);
        }
        return copy;
    }
    return nullptr;
}

bool macro_any_argument() { return g_top && g_top->any_argument; }

bool macro_argument_given(int32_t n) {
    if (!g_top) return false;
    int32_t index = 0;
    for (int i = 0; i < g_top->formal_count; ++i) {
        const MacroFormal& f = g_top->formals[i];
        if (f.flags & MACRO_FORMAL_LOCAL) continue;
        if (++index == n) return (f.flags & MACRO_FORMAL_GIVEN) != 0;
    }
    return false;
}

AsmStream* macro_stream() { return &g_macroStream; }

int macro_next_line(char* buf) {
    char raw[kLineMax + 2];
    while (g_top) {
        long position = g_top->position;
        readBody(position, raw);
        if (raw[0] == '\0') {
            endExpansion(false);
            continue;
        }
        g_top->position = position;
        return substitute(g_top, raw, buf);
    }
    g_state.macro_expanding = false;
    return -1;
}

void macro_capture_line() {
    bool endsDefinition = false;
    StatementLabel label;
    for (;; next_token()) {
        int code = g_token.code;
        if (code == TOK_LOCAL_LABEL) addLocal(g_token.text());
        if (code != TOK_LABEL && code != TOK_LOCAL_LABEL && code != TOK_TEMP_LABEL && code != TOK_LABEL_PUBLIC) break;
        if (!label.name) {
            label.name = g_token.text();
            label.name_space = code == TOK_LOCAL_LABEL ? NS_LOCAL : NS_ORDINARY;
        }
    }
    if (g_token.code == TOK_DIRECTIVE) {
        auto* d = static_cast<DirectiveEntry*>(const_cast<void*>(g_token.ptr));
        switch (d->id) {
        case DIR_MACRO: case 61: case 62: case 63: ++g_capture.nesting; break;
        case DIR_ENDM:
            if (g_capture.nesting == 1) endsDefinition = true;
            else --g_capture.nesting;
            break;
        case DIR_VAR:
            if (g_capture.nesting == 1) directive_dispatch(label, d);
            break;
        default: break;
        }
    }
    if (endsDefinition) {
        directive_dispatch(label, static_cast<DirectiveEntry*>(const_cast<void*>(g_token.ptr)));
        return;
    }
    if (g_capture.writing) writeBody(g_line, size_t(g_line_length));
}

void macro_expand(const StatementLabel& label, AsmSymbol* symbol) {
    AsmMacro* m = macroOf(symbol);
    if (label.name) define_label(label.name_space, label.name);
    MacroExpansion* e = m ? newExpansion(m) : nullptr;
    // The arguments: texts and empty arguments (a comma with no text before
    // it), given to the parameters in order.
    int parameter = 0;
    bool separatorNext = false, sawComma = false, lastEmpty = false, tooMany = false;
    auto bind = [&](const char* text) {
        lastEmpty = text == nullptr;
        if (!e) return;
        while (parameter < e->formal_count && (e->formals[parameter].flags & MACRO_FORMAL_LOCAL)) ++parameter;
        if (parameter >= e->formal_count) {
            tooMany = true;
            return;
        }
        MacroFormal& f = e->formals[parameter++];
        f.flags = uint8_t(f.flags & ~MACRO_FORMAL_BLANK);
        if (text) {
            f.kind = MACRO_VALUE_TEXT;
            f.text = text;
            if (*text) f.flags |= MACRO_FORMAL_GIVEN;
            e->any_argument = true;
        }
    };
    for (;;) {
        next_token_in_mode(SCAN_MACRO_ARGUMENT);
        if (g_token.code == TOK_COMMA) {
            if (!separatorNext) bind(nullptr);
            separatorNext = false;
            sawComma = true;
        } else if (g_token.code == TOK_STRING) {
            bind(g_token.text());
            separatorNext = true;
        } else {
            if (sawComma && !separatorNext) bind(nullptr);
            break;
        }
    }
    while (g_token.code != TOK_EOL && g_token.code != TOK_END) next_token();
    if (!e) return;
    for (int i = parameter; i < e->formal_count; ++i) {
        MacroFormal& f = e->formals[i];
        if (f.flags & MACRO_FORMAL_LOCAL) continue;
        if (lastEmpty) continue;
        f.kind = MACRO_VALUE_TEXT;
        f.text = intern_name("");
        f.flags |= MACRO_FORMAL_BLANK;
    }
    if (tooMany) asm_report_error(ERR_TOO_MANY_ARGUMENTS);
    if (m->kind == KIND_MACRO && m->open >= m->limit) {
        asm_report_error(ERR_RECURSION);
        return;
    }
    push(e);
}

void macro_pass_begin() {
    g_state = AsmPassState{};
    g_capture = Capture{};
    g_top = nullptr;
    g_readPosition = -1;
    if (g_pass != 2) {
        g_bodyEnd = 0;
        g_copies.clear();
    }
    conditional_pass_reset();
    structured_pass_reset();
}

void macro_pass_end() {
    conditional_pass_reset();
    structured_pass_reset();
    g_capture = Capture{};
    while (g_top) pop();
    g_state.macro_capture = false;
    g_state.macro_expanding = false;
}

// label .macro [formal [, formal]...]
int dir_macro(const StatementLabel& label, DirectiveEntry*) {
    AsmMacro* keep = nullptr;
    AsmSymbol* symbol = label.name ? asm_symbol_lookup_or_create(NS_MACRO, label.name) : nullptr;
    if (symbol) {
        if (g_pass == 2) {
            if (symbol->flags & SYM_DEFINED2) asm_report_error(ERR_LABEL_DEFINED, symbol->name);
            else symbol->flags |= SYM_DEFINED2;
        } else if (!(symbol->flags & SYM_DEFINED1)) {
            symbol->flags |= SYM_DEFINED1;
            keep = pool_new<AsmMacro>(POOL_RUN);
            keep->kind = KIND_MACRO;
            keep->limit = kDefaultLimit;
            keep->name = symbol->name;
            symbol->value.ptr = keep;
        }
    }
    // The formal names.
    int result = label.name ? 0 : ERR_LABEL_REQUIRED;
    std::vector<const char*> seen;
    next_token_plain_name();
    while (g_token.code != TOK_EOL && g_token.code != TOK_END) {
        if (!isPlainName(g_token.code)) {
            if (!result) result = ERR_INVALID_OPERAND;
            skip_to_statement_end();
            break;
        }
        const char* name = g_token.text();
        if (keep) appendNode(keep, name, false);
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            if (g_pass == 2) asm_report_error(ERR_PARAMETER_TWICE, name);
        } else {
            seen.push_back(name);
        }
        next_token_plain_name();
        if (g_token.code == TOK_COMMA) next_token_plain_name();
        else if (!opt(OPT_COMPAT)) break;
    }
    openCapture(g_pass == 2 ? macroOf(symbol) : keep, true);
    return result;
}

// .endm [name]
int dir_endm(const StatementLabel&, DirectiveEntry*) {
    if (!g_capture.open) {
        skip_to_statement_end();
        return ERR_MACRO_TRAILER;
    }
    next_token_plain_name();
    int result = 0;
    AsmMacro* m = g_capture.macro;
    const char* header = m ? m->name : nullptr;
    if (isPlainName(g_token.code)) {
        const char* trailer = g_token.text();
        next_token();
        if (header && trailer != header) {
            asm_report_error(ERR_TRAILER_NAME, trailer, header);
            result = -1;
        }
    }
    if (g_capture.writing) writeBody("\0\n", 2);
    g_capture = Capture{};
    g_state.macro_capture = false;
    if (!m || m->kind == KIND_MACRO) return result;
    // A repeat block is expanded at once.
    MacroExpansion* e = newExpansion(m);
    if ((m->kind == KIND_IRP || m->kind == KIND_IRPC) && !bindItem(e)) return result;
    push(e);
    return result;
}

// .var name [, name]...: more local names of the macro being defined.
int dir_var(const StatementLabel&, DirectiveEntry*) {
    if (!g_state.macro_capture && !g_state.macro_expanding) {
        skip_to_statement_end();
        return ERR_OPEN_CODE;
    }
    for (;;) {
        next_token_plain_name();
        if (!isPlainName(g_token.code)) return ERR_INVALID_OPERAND;
        if (g_state.macro_capture) addLocal(g_token.text());
        next_token_plain_name();
        if (g_token.code != TOK_COMMA) return 0;
    }
}

int dir_maccntr(const StatementLabel&, DirectiveEntry*) {
    if (!g_top) {
        skip_to_statement_end();
        return ERR_OPEN_CODE;
    }
    next_token();
    int32_t n = 0;
    if (int e = get_absolute_int(n)) return e;
    g_top->macro->limit = n;
    return 0;
}

int dir_mexit(const StatementLabel&, DirectiveEntry*) {
    if (!g_top) {
        skip_to_statement_end();
        return ERR_OPEN_CODE;
    }
    next_token();
    int32_t leave = 1;
    if (g_token.code != TOK_EOL) {
        if (int e = get_logical(leave)) return e;
    }
    if (!leave) return 0;
    conditional_restore(g_top->conditional);
    endExpansion(true);
    return 0;
}

// .rept [count] and .loop [count]
int dir_rept(const StatementLabel&, DirectiveEntry*) {
    next_token();
    int32_t count = kUncountedRepeats;
    int result = 0;
    if (g_token.code != TOK_EOL) result = get_absolute_int(count);
    AsmMacro* m = repeatBlock(KIND_REPT);
    m->limit = count;
    if (result) skip_to_statement_end();
    openCapture(m, true);
    return result;
}

// .irp name, list and .irpc name, text
int repeatOverItems(uint8_t kind) {
    next_token_plain_name();
    AsmMacro* m = repeatBlock(kind);
    int result = 0;
    const char* name = nullptr;
    const char* items = "";
    if (!isPlainName(g_token.code)) {
        result = ERR_INVALID_OPERAND;
        skip_to_statement_end();
    } else {
        name = g_token.text();
        next_token();
        if (g_token.code != TOK_COMMA) {
            result = ERR_EXPECTED_COMMA;
            skip_to_statement_end();
        } else if (int e = get_string_or_symbol(items)) {
            result = e;
            items = "";
            skip_to_statement_end();
        }
    }
    if (g_pass != 2 && !m->formals) appendNode(m, name ? name : intern_name(""), false);
    m->items = items;
    openCapture(m, true);
    return result;
}

int dir_irp(const StatementLabel&, DirectiveEntry*) { return repeatOverItems(KIND_IRP); }
int dir_irpc(const StatementLabel&, DirectiveEntry*) { return repeatOverItems(KIND_IRPC); }

}  // namespace tarnasm

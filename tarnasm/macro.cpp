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
#include "tarnasm/context.h"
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

namespace {

constexpr int32_t kDefaultLimit = 2;
constexpr int32_t kUncountedRepeats = 1024;

// Made with the first body that a run captures: most sources define no
// macro, and a run's start-up is most of a small source's time.
std::FILE* bodyFile(Assembler& a) {
    if (!a.temps.macro_file) asm_create_temp_file(a, "tarnasmM", a.temps.macro_file);
    return a.temps.macro_file;
}

// Definitions and repeat blocks nested in a definition deeper than this are
// an error rather than a run whose time grows with the square of the depth
// (each level captures the levels inside it again).
constexpr int kMaxNesting = 64;
// Expansions open at once (macro calls within macros, recursion that
// .maccntr allows, repeat blocks).
constexpr int kMaxOpenExpansions = 1024;
// Lines that one expansion started in open code may give, with everything
// it expands in turn: beyond, every open expansion ends, whatever its counts
// (a repeat of a repeat of ... would otherwise run for hours on lines that
// produce nothing).
constexpr int64_t kMaxExpandedLines = 1 << 18;

// Appends to the body file; the file is only ever written at its end.
void writeBody(Assembler& a, const char* bytes, size_t count) {
    std::FILE* f = bodyFile(a);
    if (std::fwrite(bytes, 1, count, f) != count) asm_report_fatal(a, FATAL_WRITE_INTERMEDIATE);
    a.macros.body.append(bytes, count);
    a.macros.body_end += long(count);
}

// Reads the body line at `position` (at most kLineMax characters and its
// line feed) into `buf`; moves `position` behind it.
int readBody(Assembler& a, long& position, char* buf) {
    const std::string& body = a.macros.body;
    if (position < 0 || position >= a.macros.body_end) asm_report_fatal(a, FATAL_READ_INTERMEDIATE);
    size_t start = size_t(position);
    size_t end = body.find('\n', start);
    if (end == std::string::npos) asm_report_fatal(a, FATAL_READ_INTERMEDIATE);
    size_t n = std::min(end - start, size_t(kLineMax));
    std::memcpy(buf, body.data() + start, n);
    buf[n] = '\0';
    position = long(end + 1);
    return int(n);
}

// False when another expansion may not open: the most are open already.
bool roomToNest(Assembler& a) {
    int depth = 0;
    for (MacroExpansion* e = a.macros.top; e; e = e->outer)
        if (++depth >= kMaxOpenExpansions) return false;
    return true;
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

void addLocal(Assembler& a, const char* name) {
    if (a.macros.capture.writing && !findNode(a.macros.capture.macro, name))
        appendNode(a.macros.capture.macro, name, true);
}

bool isIdentifierStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '?';
}

bool isIdentifierChar(Assembler& a, unsigned char c) {
    if (isIdentifierStart(c) || (c >= '0' && c <= '9') || c == '$') return true;
    return c == '#' && !opt(a, OPT_COMPAT);
}

MacroFormal* findFormal(MacroExpansion* e, const char* name) {
    for (int i = 0; e && i < e->formal_count; ++i) {
        if (e->formals[i].name == name) return &e->formals[i];
    }
    return nullptr;
}

// Line-level substitution of a body line: "&name", ":name" and "\name" of
// a parameter become its value; ";;" ends the line.
int substitute(Assembler& a, MacroExpansion* e, const char* line, char* out) {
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
        while (isIdentifierChar(a, static_cast<unsigned char>(line[j]))) ++j;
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
    // A line that the values make too long is refused whole, as one read
    // from a file.
    if (text.size() > size_t(kLineMax)) {
        a.streams.line_too_long = true;
        text.clear();
    }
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
    if (e->kind == MACRO_KIND_IRPC) {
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

int32_t nextExpansionNumber(Assembler& a, AsmMacro* m) { return ++m->expansions[a.pass == 2 ? 1 : 0]; }

MacroExpansion* newExpansion(Assembler& a, AsmMacro* m) {
    auto* e = pool_new<MacroExpansion>(POOL_CONSTRUCT);
    e->macro = m;
    e->kind = m->kind;
    e->limit = m->limit;
    e->items = m->items;
    e->position = m->body;
    e->conditional = conditional_save(a);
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

void push(Assembler& a, MacroExpansion* e) {
    if (!a.macros.top) {
        a.macros.expanded_lines = 0;
        // The expansion's lines carry the name and line of the call (not
        // the read-ahead of the file, which the expansion never reads).
        AsmStream& stream = a.macros.stream;
        if (&stream != a.streams.current) {
            stream.line = a.streams.current->line;
            stream.display_name = a.streams.current->display_name;
            stream.path = a.streams.current->path;
            stream.type[0] = a.streams.current->type[0];
        }
        stream.file = nullptr;
        stream.type[1] = '+';
        stream.type[2] = ' ';
    }
    e->outer = a.macros.top;
    e->number = nextExpansionNumber(a, e->macro);
    ++e->macro->open;
    a.macros.top = e;
    a.state.macro_expanding = true;
}

void pop(Assembler& a) {
    MacroExpansion* e = a.macros.top;
    if (!e) return;
    a.macros.top = e->outer;
    if (--e->macro->open <= 0) {
        e->macro->open = 0;
        if (e->kind == MACRO_KIND_MACRO) e->macro->limit = kDefaultLimit;
    }
    if (!a.macros.top) a.state.macro_expanding = false;
}

// The end of the body, or .mexit (leaving): repeat blocks start their next
// round, everything else ends.
void endExpansion(Assembler& a, bool leaving) {
    MacroExpansion* e = a.macros.top;
    if (!e) return;
    bool again = false;
    if (e->kind == MACRO_KIND_IRP || e->kind == MACRO_KIND_IRPC) {
        again = bindItem(e);
    } else if (e->kind == MACRO_KIND_REPT && !leaving && e->limit > 1) {
        --e->limit;
        again = true;
    }
    if (!again) {
        pop(a);
        return;
    }
    // Each round is an expansion of its own for the macro-local copies.
    e->position = e->macro->body;
    e->number = nextExpansionNumber(a, e->macro);
}

// Starts the capture of a definition; the body begins at the end of the
// body file.
// `write`: pass 1's first definition, whose lines go to the body file.
void openCapture(Assembler& a, AsmMacro* macro, bool write) {
    a.macros.capture = MacroCapture{};
    a.macros.capture.open = true;
    a.macros.capture.nesting = 1;
    a.macros.capture.macro = macro;
    a.macros.capture.writing = macro && write && a.pass != 2;
    if (a.macros.capture.writing) macro->body = a.macros.body_end;
    a.state.macro_capture = true;
}

// The record of a repeat block: an anonymous macro named with the next
// generated label, made in pass 1 and found again in pass 2.
AsmMacro* repeatBlock(Assembler& a, uint8_t kind) {
    const char* name = generated_label_name(next_generated_label_number(a));
    AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_MACRO, name);
    AsmMacro* m = macroOf(s);
    if (!m) {
        m = pool_new<AsmMacro>(POOL_RUN);
        m->kind = kind;
        m->name = name;
        s->value.ptr = m;
        s->flags |= SYM_DEFINED1;
    }
    s->flags |= a.pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1;
    return m;
}

bool isPlainOrLocalName(int code) { return code == TOK_IDENT || code == TOK_LOCAL_IDENT; }

}  // namespace

const MacroFormal* macro_find_formal(Assembler& a, const char* name) {
    for (MacroExpansion* e = a.macros.top; e; e = e->outer) {
        if (const MacroFormal* f = findFormal(e, name)) return f;
    }
    return nullptr;
}

bool macro_set_formal(Assembler& a, const char* name, const char* text, bool isText, int32_t number) {
    MacroFormal* f = findFormal(a.macros.top, name);
    if (!f || (f->flags & MACRO_FORMAL_LOCAL)) return false;
    f->kind = isText ? MACRO_VALUE_TEXT : MACRO_VALUE_NUMBER;
    f->text = text;
    f->number = number;
    f->flags &= uint8_t(~MACRO_FORMAL_BLANK);
    return true;
}

AsmSymbol* macro_local_symbol(Assembler& a, const char* name, bool) {
    for (MacroExpansion* e = a.macros.top; e; e = e->outer) {
        FormalNode* node = findNode(e->macro, name);
        if (!node || !node->local) continue;
        if (!node->copies) {
            a.macros.copies.emplace_back();
            node->copies = uint32_t(a.macros.copies.size());
        }
        std::vector<AsmSymbol*>& list = a.macros.copies[node->copies - 1];
        if (size_t(e->number) >= list.size()) list.resize(size_t(e->number) + 1);
        AsmSymbol*& copy = list[size_t(e->number)];
        if (!copy) {
            AsmSymbol* fresh = nullptr;
            copy = macro_local_copy(&fresh, name, e->number, true);
        }
        return copy;
    }
    return nullptr;
}

bool macro_any_argument(Assembler& a) { return a.macros.top && a.macros.top->any_argument; }

bool macro_argument_given(Assembler& a, int32_t n) {
    if (!a.macros.top) return false;
    int32_t index = 0;
    for (int i = 0; i < a.macros.top->formal_count; ++i) {
        const MacroFormal& f = a.macros.top->formals[i];
        if (f.flags & MACRO_FORMAL_LOCAL) continue;
        if (++index == n) return (f.flags & MACRO_FORMAL_GIVEN) != 0;
    }
    return false;
}

AsmStream* macro_stream(Assembler& a) { return &a.macros.stream; }

int macro_next_line(Assembler& a, char* buf) {
    char raw[kLineMax + 2];
    if (a.macros.top && ++a.macros.expanded_lines > kMaxExpandedLines) {
        if (a.macros.expanded_lines == kMaxExpandedLines + 1) asm_report_error(a, ERR_EXPANSION_LIMIT);
        MacroExpansion* outermost = a.macros.top;
        while (outermost->outer) outermost = outermost->outer;
        conditional_restore(a, outermost->conditional);
        while (a.macros.top) pop(a);
        a.state.macro_expanding = false;
        return -1;
    }
    while (a.macros.top) {
        long position = a.macros.top->position;
        readBody(a, position, raw);
        if (raw[0] == '\0') {
            endExpansion(a, false);
            continue;
        }
        a.macros.top->position = position;
        return substitute(a, a.macros.top, raw, buf);
    }
    a.state.macro_expanding = false;
    return -1;
}

void macro_capture_line(Assembler& a) {
    bool endsDefinition = false;
    StatementLabel label;
    for (;; next_token(a)) {
        int code = a.token.code;
        if (code == TOK_LOCAL_LABEL) addLocal(a, a.token.text());
        if (code != TOK_LABEL && code != TOK_LOCAL_LABEL && code != TOK_TEMP_LABEL && code != TOK_LABEL_PUBLIC) break;
        if (!label.name) {
            label.name = a.token.text();
            label.name_space = code == TOK_LOCAL_LABEL ? NS_LOCAL : NS_ORDINARY;
        }
    }
    if (a.token.code == TOK_DIRECTIVE) {
        auto* d = static_cast<const DirectiveEntry*>(a.token.ptr);
        switch (d->id) {
        case DIR_MACRO:
        case DIR_REPT:
        case DIR_IRP:
        case DIR_IRPC:
            if (++a.macros.capture.nesting > kMaxNesting && !a.macros.capture.too_deep) {
                a.macros.capture.too_deep = true;
                asm_report_error(a, ERR_NESTING);
            }
            break;
        case DIR_ENDM:
            if (a.macros.capture.nesting == 1) endsDefinition = true;
            else --a.macros.capture.nesting;
            break;
        case DIR_VAR:
            if (a.macros.capture.nesting == 1) directive_dispatch(a, label, d);
            break;
        default: break;
        }
    }
    if (endsDefinition) {
        directive_dispatch(a, label, static_cast<const DirectiveEntry*>(a.token.ptr));
        return;
    }
    if (a.macros.capture.writing) writeBody(a, a.streams.line, size_t(a.streams.line_length));
}

void macro_expand(Assembler& a, const StatementLabel& label, AsmSymbol* symbol) {
    AsmMacro* m = macroOf(symbol);
    if (label.name) define_label(a, label.name_space, label.name);
    MacroExpansion* e = m ? newExpansion(a, m) : nullptr;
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
        next_token_in_mode(a, SCAN_MACRO_ARGUMENT);
        if (a.token.code == TOK_COMMA) {
            if (!separatorNext) bind(nullptr);
            separatorNext = false;
            sawComma = true;
        } else if (a.token.code == TOK_STRING) {
            bind(a.token.text());
            separatorNext = true;
        } else {
            if (sawComma && !separatorNext) bind(nullptr);
            break;
        }
    }
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) next_token(a);
    if (!e) return;
    for (int i = parameter; i < e->formal_count; ++i) {
        MacroFormal& f = e->formals[i];
        if (f.flags & MACRO_FORMAL_LOCAL) continue;
        if (lastEmpty) continue;
        f.kind = MACRO_VALUE_TEXT;
        f.text = intern_name("");
        f.flags |= MACRO_FORMAL_BLANK;
    }
    if (tooMany) asm_report_error(a, ERR_TOO_MANY_ARGUMENTS);
    if (m->kind == MACRO_KIND_MACRO && m->open >= m->limit) {
        asm_report_error(a, ERR_RECURSION);
        return;
    }
    if (!roomToNest(a)) {
        asm_report_error(a, ERR_NESTING);
        return;
    }
    push(a, e);
}

void macro_stop_repeats(Assembler& a) {
    for (MacroExpansion* e = a.macros.top; e; e = e->outer) {
        if (e->kind == MACRO_KIND_REPT) e->limit = 1;
        else if (e->kind == MACRO_KIND_IRP || e->kind == MACRO_KIND_IRPC) e->items = nullptr;
    }
}

void macro_pass_begin(Assembler& a) {
    a.state = AsmPassState{};
    a.macros.capture = MacroCapture{};
    a.macros.top = nullptr;
    if (a.pass != 2) {
        a.macros.body_end = 0;
        a.macros.body.clear();
        a.macros.copies.clear();
    }
    conditional_pass_reset(a);
    structured_pass_reset(a);
}

void macro_pass_end(Assembler& a) {
    conditional_pass_reset(a);
    structured_pass_reset(a);
    a.macros.capture = MacroCapture{};
    while (a.macros.top) pop(a);
    a.state.macro_capture = false;
    a.state.macro_expanding = false;
}

// label .macro [formal [, formal]...]
int dir_macro(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    AsmMacro* keep = nullptr;
    AsmSymbol* symbol = label.name ? asm_symbol_lookup_or_create(a, NS_MACRO, label.name) : nullptr;
    if (symbol) {
        if (a.pass == 2) {
            if (symbol->flags & SYM_DEFINED2) asm_report_error(a, ERR_LABEL_DEFINED, symbol->name);
            else symbol->flags |= SYM_DEFINED2;
        } else if (!(symbol->flags & SYM_DEFINED1)) {
            symbol->flags |= SYM_DEFINED1;
            keep = pool_new<AsmMacro>(POOL_RUN);
            keep->kind = MACRO_KIND_MACRO;
            keep->limit = kDefaultLimit;
            keep->name = symbol->name;
            symbol->value.ptr = keep;
        }
    }
    // The formal names.
    int result = label.name ? 0 : ERR_LABEL_REQUIRED;
    std::vector<const char*> seen;
    next_token_plain_name(a);
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) {
        if (!isPlainOrLocalName(a.token.code)) {
            if (!result) result = ERR_INVALID_OPERAND;
            skip_to_statement_end(a);
            break;
        }
        const char* name = a.token.text();
        if (keep) appendNode(keep, name, false);
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            if (a.pass == 2) asm_report_error(a, ERR_PARAMETER_TWICE, name);
        } else {
            seen.push_back(name);
        }
        next_token_plain_name(a);
        if (a.token.code == TOK_COMMA) next_token_plain_name(a);
        else if (!opt(a, OPT_COMPAT)) break;
    }
    openCapture(a, a.pass == 2 ? macroOf(symbol) : keep, true);
    return result;
}

// .endm [name]
int dir_endm(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    if (!a.macros.capture.open) {
        skip_to_statement_end(a);
        return ERR_MACRO_TRAILER;
    }
    next_token_plain_name(a);
    int result = 0;
    AsmMacro* m = a.macros.capture.macro;
    const char* header = m ? m->name : nullptr;
    if (isPlainOrLocalName(a.token.code)) {
        const char* trailer = a.token.text();
        next_token(a);
        if (header && trailer != header) {
            asm_report_error(a, ERR_TRAILER_NAME, trailer, header);
            result = -1;
        }
    }
    if (a.macros.capture.writing) writeBody(a, "\0\n", 2);
    const bool tooDeep = a.macros.capture.too_deep;
    a.macros.capture = MacroCapture{};
    a.state.macro_capture = false;
    if (!m || m->kind == MACRO_KIND_MACRO || tooDeep) return result;
    // A repeat block is expanded at once; one with an empty body produces
    // nothing in any number of rounds.
    if (m->kind == MACRO_KIND_REPT && size_t(m->body) + 2 <= a.macros.body.size() &&
        a.macros.body.compare(size_t(m->body), 2, std::string("\0\n", 2)) == 0)
        return result;
    if (!roomToNest(a)) return ERR_NESTING;
    MacroExpansion* e = newExpansion(a, m);
    if ((m->kind == MACRO_KIND_IRP || m->kind == MACRO_KIND_IRPC) && !bindItem(e)) return result;
    push(a, e);
    return result;
}

// .var name [, name]...: more local names of the macro being defined.
int dir_var(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    if (!a.state.macro_capture && !a.state.macro_expanding) {
        skip_to_statement_end(a);
        return ERR_OPEN_CODE;
    }
    next_token_plain_name(a);
    for (bool more = true; more;) {
        if (!isPlainOrLocalName(a.token.code)) return ERR_INVALID_OPERAND;
        if (a.state.macro_capture) addLocal(a, a.token.text());
        next_token_plain_name(a);
        if (int e = list_separator(a, more, next_token_plain_name)) return e;
    }
    return 0;
}

int dir_maccntr(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    if (!a.macros.top) {
        skip_to_statement_end(a);
        return ERR_OPEN_CODE;
    }
    next_token(a);
    int32_t n = 0;
    if (int e = get_defined_int(a, n)) return e;
    a.macros.top->macro->limit = n;
    return 0;
}

int dir_mexit(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    if (!a.macros.top) {
        skip_to_statement_end(a);
        return ERR_OPEN_CODE;
    }
    next_token(a);
    int32_t leave = 1;
    if (a.token.code != TOK_EOL) {
        if (int e = get_logical(a, leave)) return e;
    }
    if (!leave) return 0;
    conditional_restore(a, a.macros.top->conditional);
    endExpansion(a, true);
    return 0;
}

// .rept [count] and .loop [count]
int dir_rept(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    int32_t count = kUncountedRepeats;
    int result = 0;
    if (a.token.code != TOK_EOL) result = get_defined_int(a, count);
    AsmMacro* m = repeatBlock(a, MACRO_KIND_REPT);
    m->limit = count;
    if (result) skip_to_statement_end(a);
    openCapture(a, m, true);
    return result;
}

// .irp name, list and .irpc name, text
int repeatOverItems(Assembler& a, uint8_t kind) {
    next_token_plain_name(a);
    AsmMacro* m = repeatBlock(a, kind);
    int result = 0;
    const char* name = nullptr;
    const char* items = "";
    if (!isPlainOrLocalName(a.token.code)) {
        result = ERR_INVALID_OPERAND;
        skip_to_statement_end(a);
    } else {
        name = a.token.text();
        next_token(a);
        if (a.token.code != TOK_COMMA) {
            result = ERR_EXPECTED_COMMA;
            skip_to_statement_end(a);
        } else if (int e = get_string_or_symbol(a, items)) {
            result = e;
            items = "";
            skip_to_statement_end(a);
        }
    }
    if (a.pass != 2 && !m->formals) appendNode(m, name ? name : intern_name(""), false);
    m->items = items;
    openCapture(a, m, true);
    return result;
}

int dir_irp(Assembler& a, const StatementLabel&, const DirectiveEntry*) { return repeatOverItems(a, MACRO_KIND_IRP); }
int dir_irpc(Assembler& a, const StatementLabel&, const DirectiveEntry*) { return repeatOverItems(a, MACRO_KIND_IRPC); }

}  // namespace tarnasm

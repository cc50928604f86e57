// The symbol directives: substitution symbols, public and external names,
// the all-labels-public switch and local-label blocks. The equates live in
// equates.cpp.
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/macro.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace tarnrt;
namespace {


// The symbol that a substitution directive defines: a name after a comma.
// Returns the name, or null with `error` set.
const char* substitutionName(int& error) {
    error = 0;
    if (g_token.code != TOK_COMMA && !opt(OPT_COMPAT)) {
        error = ERR_EXPECTED_COMMA;
        return nullptr;
    }
    if (g_token.code == TOK_COMMA) next_token_plain_name();
    if (g_token.code != TOK_IDENT && g_token.code != TOK_LOCAL_IDENT) {
        error = ERR_INVALID_OPERAND;
        return nullptr;
    }
    const char* name = g_token.text();
    next_token();
    return name;
}

void defineSubstitution(const char* name, const char* text, bool isText, int32_t number) {
    if (macro_set_formal(name, text, isText, number)) return;
    AsmSymbol* s = asm_symbol_lookup_or_create(NS_ORDINARY, name);
    s->flags |= (g_pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1) | SYM_SUBSTITUTION;
    s->cls = CLASS_ABSOLUTE;
    s->value.raw = 0;
    if (isText) {
        s->type = TYPE_STRING;
        s->value.text = text;
    } else {
        s->type = TYPE_INT;
        s->value.i = number;
    }
    if (opt(OPT_XREF)) xref_add(s, XREF_DEFINITION);
}

// A list of names after the directive, each handed to `each` with its
// token; stops at the end of the statement.
template <class Each>
int forEachName(Each each) {
    for (;;) {
        next_token();
        if (int e = each()) return e;
        if (g_token.code == TOK_COMMA) continue;
        if (opt(OPT_COMPAT) && g_token.code != TOK_EOL && g_token.code != TOK_END) {
            push_back_token(TOK_COMMA);
            continue;
        }
        return 0;
    }
}

// The symbol named by the current token of a public-name list; the token
// after it becomes current. A register or condition name is reported and
// skipped (null); anything else is an invalid operand.
int listedSymbol(AsmSymbol*& s) {
    s = nullptr;
    if (g_token.code == TOK_SYMBOL) {
        s = g_token.symbol();
    } else if (g_token.code == TOK_IDENT || g_token.code == TOK_IDENT_PUBLIC || g_token.code == TOK_LOCAL_IDENT) {
        s = asm_symbol_reference(g_token.code == TOK_LOCAL_IDENT ? NS_LOCAL : NS_ORDINARY, g_token.text());
    } else if (g_token.code == TOK_REGISTER || g_token.code == TOK_CONDITION) {
        asm_report_error(ERR_ILLEGAL_SYMBOL, g_token.code == TOK_REGISTER
                                                 ? static_cast<const RegisterEntry*>(g_token.ptr)->name
                                                 : static_cast<const ConditionEntry*>(g_token.ptr)->name);
        next_token();
        return 0;
    } else {
        return ERR_INVALID_OPERAND;
    }
    next_token();
    return 0;
}

void makePublic(AsmSymbol* s) {
    if (g_pass == 2) return;
    if (s->kind == SYMKIND_EXTERNAL && s->cls == CLASS_EXTERNAL) return;
    if (s->kind == SYMKIND_SECTION) return;
    s->kind = SYMKIND_PUBLIC;
    s->storage = STORAGE_EXTERNAL;
}

}  // namespace

int dir_asg(const StatementLabel&, DirectiveEntry*) {
    const char* text = nullptr;
    if (int e = get_string_or_symbol(text)) return e;
    int error = 0;
    const char* name = substitutionName(error);
    if (!name) return error;
    defineSubstitution(name, text, true, 0);
    return 0;
}

int dir_eval(const StatementLabel&, DirectiveEntry*) {
    next_token();
    int32_t value = 0;
    if (int e = get_absolute_int(value)) return e;
    int error = 0;
    const char* name = substitutionName(error);
    if (!name) return error;
    defineSubstitution(name, nullptr, false, value);
    return 0;
}

int dir_global(const StatementLabel&, DirectiveEntry*) {
    return forEachName([] {
        AsmSymbol* s = nullptr;
        if (int e = listedSymbol(s)) return e;
        if (!s) return 0;
        if (g_pass == 2 && s->type == TYPE_REGISTER) asm_report_error(ERR_ILLEGAL_SYMBOL, s->name);
        makePublic(s);
        return 0;
    });
}

int dir_def(const StatementLabel&, DirectiveEntry*) {
    return forEachName([] {
        AsmSymbol* s = nullptr;
        if (int e = listedSymbol(s)) return e;
        if (!s) return 0;
        if (g_pass == 2) {
            if (s->kind == SYMKIND_EXTERNAL && s->cls == CLASS_EXTERNAL) {
                asm_report_error(ERR_ALREADY_EXTERNAL, s->name);
            } else if (!(s->flags & SYM_DEFINED1) || s->cls == CLASS_UNDEFINED) {
                asm_report_error(ERR_UNDEFINED, s->name);
            } else if (s->kind != SYMKIND_PUBLIC || s->type == TYPE_REGISTER || (s->flags & SYM_SUBSTITUTION)) {
                asm_report_error(ERR_ILLEGAL_SYMBOL, s->name);
            }
        }
        makePublic(s);
        return 0;
    });
}

int dir_extern(const StatementLabel&, DirectiveEntry*) {
    next_token_plain_name();
    for (;;) {
        if (g_token.code == TOK_LOCAL_IDENT) {
            asm_report_error(ERR_LOCAL_PUBLIC, g_token.text());
            skip_to_statement_end();
            return -1;
        }
        if (g_token.code != TOK_IDENT) return ERR_INVALID_OPERAND;
        AsmSymbol* s = asm_symbol_reference(NS_ORDINARY, g_token.text());
        next_token_plain_name();
        if (g_token.code == TOK_COLON) {
            next_token_plain_name();
            const SpaceEntry* space = g_token.code == TOK_IDENT ? processor_space_find(g_token.text()) : nullptr;
            if (!space) return ERR_INVALID_OPERAND;
            next_token_plain_name();
        }
        bool definedHere = s->cls != CLASS_UNDEFINED && s->cls != CLASS_EXTERNAL;
        if (g_pass == 2) {
            if (definedHere || s->kind == SYMKIND_SECTION) asm_report_error(ERR_LABEL_DEFINED, s->name);
            s->flags |= SYM_DEFINED2;
        } else if (!definedHere && !(s->flags & SYM_DEFINED1)) {
            s->flags |= SYM_DEFINED1;
            s->cls = CLASS_EXTERNAL;
            s->type = TYPE_INT;
            s->kind = SYMKIND_EXTERNAL;
            s->storage = STORAGE_EXTERNAL;
            s->value.raw = 0;
        }
        if (g_token.code == TOK_COMMA) {
            next_token_plain_name();
            continue;
        }
        if (opt(OPT_COMPAT) && (g_token.code == TOK_IDENT || g_token.code == TOK_LOCAL_IDENT)) continue;
        return 0;
    }
}

int dir_globals(const StatementLabel&, DirectiveEntry*) {
    int32_t on = 1;
    if (int e = parse_on_off(on)) return e;
    g_all_labels_public = on != 0;
    return 0;
}

int dir_newblock(const StatementLabel&, DirectiveEntry*) {
    next_token();
    scope_leave();
    scope_enter();
    return 0;
}

}  // namespace tarnasm

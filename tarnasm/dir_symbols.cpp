// The symbol directives: substitution symbols, public and external names,
// the all-labels-public switch and local-label blocks. The equates live in
// equates.cpp.
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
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
const char* substitutionName(Assembler& a, int& error) {
    // Under OPT_COMPAT the comma may be left out, and the current token is then taken as the name.
    // With a comma present the name is the token after it, read with next_token_plain_name.
    error = 0;
    if (a.token.code != TOK_COMMA && !opt(a, OPT_COMPAT)) {
        error = ERR_EXPECTED_COMMA;
        return nullptr;
    }
    if (a.token.code == TOK_COMMA) next_token_plain_name(a);
    if (a.token.code != TOK_IDENT && a.token.code != TOK_LOCAL_IDENT) {
        error = ERR_INVALID_OPERAND;
        return nullptr;
    }
    // The text is taken before next_token, which replaces the current token. On success the token
    // after the name is current, as the dispatcher's end-of-line test expects.
    const char* name = a.token.text();
    next_token(a);
    return name;
}

// Inside a macro the name may be a formal: when macro_set_formal takes the value, no symbol is
// made. Otherwise class, type and value are overwritten with no test for an earlier definition, so
// a later directive can turn a text symbol into a number or the reverse.
void defineSubstitution(Assembler& a, const char* name, const char* text, bool isText, int32_t number) {
    if (macro_set_formal(a, name, text, isText, number)) return;
    AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, name);
    s->flags |= (a.pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1) | SYM_SUBSTITUTION;
    s->cls = CLASS_ABSOLUTE;
    s->value.raw = 0;
    if (isText) {
        s->type = TYPE_STRING;
        s->value.text = text;
    } else {
        s->type = TYPE_INT;
        s->value.i = number;
    }
    if (opt(a, OPT_XREF)) xref_add(a, s, XREF_DEFINITION);
}

// A list of names after the directive, each handed to `each` with its
// token; stops at the end of the statement.
template <class Each>
int forEachName(Assembler& a, Each each) {
    // The body runs at least once, so an empty list reaches `each` with the end-of-statement
    // token, which listedSymbol rejects as an invalid operand. `each` must leave the token after
    // its name current, because list_separator looks there. A nonzero result ends the list, but
    // names handled before it stay changed.
    next_token(a);
    for (bool more = true; more;) {
        if (int e = each()) return e;
        if (int e = list_separator(a, more, next_token)) return e;
    }
    return 0;
}

// The symbol named by the current token of a public-name list; the token
// after it becomes current. A register or condition name is reported and
// skipped (null); anything else is an invalid operand.
int listedSymbol(Assembler& a, AsmSymbol*& s) {
    // A return of 0 does not promise a symbol: callers must test `s`, which stays null for a
    // skipped name.
    s = nullptr;
    if (a.token.code == TOK_SYMBOL) {
        s = a.token.symbol();
    } else if (a.token.code == TOK_IDENT || a.token.code == TOK_IDENT_PUBLIC || a.token.code == TOK_LOCAL_IDENT) {
        s = asm_symbol_reference(a, a.token.code == TOK_LOCAL_IDENT ? NS_LOCAL : NS_ORDINARY, a.token.text());
    } else if (a.token.code == TOK_REGISTER || a.token.code == TOK_CONDITION) {
        // Returning 0 after the report lets the names after this one still be processed. The
        // report comes before next_token because the name is reached through the current token.
        asm_report_error(a, ERR_ILLEGAL_SYMBOL,
                         a.token.code == TOK_REGISTER ? static_cast<const RegisterEntry*>(a.token.ptr)->name
                                                      : static_cast<const ConditionEntry*>(a.token.ptr)->name);
        next_token(a);
        return 0;
    } else {
        return ERR_INVALID_OPERAND;
    }
    next_token(a);
    return 0;
}

// Kind and storage are settled in pass 1, so pass 2 changes nothing here. An external stays
// external even when it is also listed as public, and a section keeps its kind, which dir_def
// relies on to reject it.
void makePublic(Assembler& a, AsmSymbol* s) {
    if (a.pass == 2) return;
    if (s->kind == SYMKIND_EXTERNAL && s->cls == CLASS_EXTERNAL) return;
    if (s->kind == SYMKIND_SECTION) return;
    s->kind = SYMKIND_PUBLIC;
    s->storage = STORAGE_EXTERNAL;
}

}  // namespace

int dir_asg(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    const char* text = nullptr;
    if (int e = get_string_or_symbol(a, text)) return e;
    int error = 0;
    const char* name = substitutionName(a, error);
    if (!name) return error;
    defineSubstitution(a, name, text, true, 0);
    return 0;
}

int dir_eval(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    int32_t value = 0;
    // The value may decide what follows (a count): no forward reference.
    if (int e = get_defined_int(a, value)) return e;
    int error = 0;
    const char* name = substitutionName(a, error);
    if (!name) return error;
    // The null text goes with isText false, so the symbol becomes TYPE_INT and holds the evaluated
    // number.
    defineSubstitution(a, name, nullptr, false, value);
    return 0;
}

int dir_global(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    return forEachName(a, [&] {
        AsmSymbol* s = nullptr;
        if (int e = listedSymbol(a, s)) return e;
        if (!s) return 0;
        // The type is judged in pass 2, when a name defined further down the source has already
        // been seen in pass 1. Being undefined is not tested for here, unlike in dir_def.
        if (a.pass == 2 && !object_symbol_type(s->type)) asm_report_error(a, ERR_ILLEGAL_SYMBOL, s->name);
        makePublic(a, s);
        return 0;
    });
}

int dir_def(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    return forEachName(a, [&] {
        AsmSymbol* s = nullptr;
        if (int e = listedSymbol(a, s)) return e;
        if (!s) return 0;
        // The tests wait for pass 2 because a listed name may be defined later in the source. They
        // form one chain, so a name gets at most one of these messages. Pass 1 has made the listed
        // names public except externals and sections; externals are caught by the first test,
        // sections by the kind test in the last.
        if (a.pass == 2) {
            if (s->kind == SYMKIND_EXTERNAL && s->cls == CLASS_EXTERNAL) {
                asm_report_error(a, ERR_ALREADY_EXTERNAL, s->name);
            } else if (!(s->flags & SYM_DEFINED1) || s->cls == CLASS_UNDEFINED) {
                asm_report_error(a, ERR_UNDEFINED, s->name);
            } else if (s->kind != SYMKIND_PUBLIC || !object_symbol_type(s->type) || (s->flags & SYM_SUBSTITUTION)) {
                asm_report_error(a, ERR_ILLEGAL_SYMBOL, s->name);
            }
        }
        makePublic(a, s);
        return 0;
    });
}

int dir_extern(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    // This list has its own loop instead of forEachName because its tokens are read with
    // next_token_plain_name, including the one after each separator.
    next_token_plain_name(a);
    for (;;) {
        if (a.token.code == TOK_LOCAL_IDENT) {
            asm_report_error(a, ERR_LOCAL_PUBLIC, a.token.text());
            skip_to_statement_end(a);
            // The message is already out, hence -1 instead of an error number. The rest of the
            // list is dropped, while names before the local one keep what was done to them.
            return -1;
        }
        if (a.token.code != TOK_IDENT) return ERR_INVALID_OPERAND;
        AsmSymbol* s = asm_symbol_reference(a, NS_ORDINARY, a.token.text());
        next_token_plain_name(a);
        if (a.token.code == TOK_COLON) {
            next_token_plain_name(a);
            // A name may be followed by a colon and a space name. The space must be one the
            // processor knows, but nothing of its entry is stored in the symbol.
            const SpaceEntry* space = a.token.code == TOK_IDENT ? processor_space_find(a, a.token.text()) : nullptr;
            if (!space) return ERR_INVALID_OPERAND;
            next_token_plain_name(a);
        }
        // A name with a class of its own is left untouched in pass 1 and reported in pass 2.
        // Listing the same external twice is harmless: the first time sets SYM_DEFINED1 and
        // CLASS_EXTERNAL, so the second changes nothing and pass 2 does not see it as defined
        // here.
        bool definedHere = s->cls != CLASS_UNDEFINED && s->cls != CLASS_EXTERNAL;
        if (a.pass == 2) {
            if (definedHere || s->kind == SYMKIND_SECTION) asm_report_error(a, ERR_LABEL_DEFINED, s->name);
            s->flags |= SYM_DEFINED2;
        } else if (!definedHere && !(s->flags & SYM_DEFINED1)) {
            s->flags |= SYM_DEFINED1;
            s->cls = CLASS_EXTERNAL;
            s->type = TYPE_INT;
            s->kind = SYMKIND_EXTERNAL;
            s->storage = STORAGE_EXTERNAL;
            s->value.raw = 0;
        }
        bool more = false;
        if (int e = list_separator(a, more, next_token_plain_name)) return e;
        if (!more) return 0;
    }
}

int dir_globals(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    int32_t on = 1;
    // When the operand is bad the switch keeps its previous setting.
    if (int e = parse_on_off(a, on)) return e;
    a.symbols.all_labels_public = on != 0;
    return 0;
}

int dir_newblock(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    // Leaving before entering replaces the current local scope and keeps the nesting depth. In the
    // other order the new scope would be closed at once and the old one would stay current.
    scope_leave(a);
    scope_enter(a);
    return 0;
}

}  // namespace tarnasm

// Equates: the expression is kept with the symbol as a tree, so that it can
// be evaluated again when the labels it depends on move.
#include "tarnasm/equates.h"

#include "tarnasm/asm.h"
#include "tarnasm/expr.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

AsmSymbol* equateSymbol(const StatementLabel& label) {
    if (label.name_space == NS_LOCAL && g_state.macro_expanding) {
        if (AsmSymbol* s = macro_local_symbol(label.name, true)) return s;
    }
    return asm_symbol_lookup_or_create(label.name_space == NS_PUBLIC ? NS_ORDINARY : label.name_space, label.name);
}

bool refersToExternal(const AsmExprValue& v) {
    if (v.cls != CLASS_EXTERNAL && v.cls != CLASS_DIFFERENCE && v.cls != CLASS_NEGATED) return false;
    auto external = [](const AsmSymbol* s) { return s && s->kind == SYMKIND_EXTERNAL; };
    return external(v.symbol) || external(v.symbol2);
}

bool sameDefinition(const AsmSymbol* s, const AsmExprValue& v) {
    if (s->cls != v.cls || s->type != v.type) return false;
    return v.cls != CLASS_ABSOLUTE || s->value.raw == v.value.raw;
}

void assign(AsmSymbol* s, const AsmExprValue& v, AsmExprNode* tree) {
    s->cls = v.cls;
    s->type = v.type;
    s->value = v.value;
    s->section = v.section;
    s->tree = tree;
}

int equate(const StatementLabel& label, bool redefinable) {
    if (!label.name) return ERR_LABEL_REQUIRED;
    AsmSymbol* s = equateSymbol(label);
    next_token();
    bool collecting = g_pass != 2 && !(s->flags & SYM_DEFINED1);
    g_equate_being_defined = collecting ? s : nullptr;
    if (collecting) s->depends = nullptr;
    long generatedBefore = generated_label_counter();
    AsmExprNode* tree = expr_build_tree(POOL_PASS);
    g_equate_being_defined = nullptr;
    // A '$' of pass 1 became a generated label; pass 2 takes the same
    // numbers, so that later generated names agree between the passes.
    if (collecting) {
        s->directive_words[0] = uint32_t(generated_label_counter() - generatedBefore);
    } else if (g_pass == 2 && !(s->flags & SYM_DEFINED2)) {
        for (uint32_t i = 0; i < s->directive_words[0]; ++i) next_generated_label_number();
    }
    if (!tree) return -1;
    AsmExprValue v;
    if (expr_evaluate_tree(v, tree)) return -1;
    if (g_pass == 2) {
        if ((s->flags & SYM_DEFINED2) && !redefinable && !sameDefinition(s, v)) {
            asm_report_error(ERR_LABEL_DEFINED, s->name);
            return -1;
        }
        if (!(s->flags & SYM_DEFINED2) || redefinable) assign(s, v, tree);
        s->flags |= SYM_DEFINED2;
    } else if (!(s->flags & SYM_DEFINED1) || redefinable) {
        assign(s, v, tree);
        s->flags |= SYM_DEFINED1;
        if (g_all_labels_public && label.name_space == NS_ORDINARY) {
            s->kind = SYMKIND_PUBLIC;
            s->storage = STORAGE_EXTERNAL;
        }
    }
    if (opt(OPT_XREF)) xref_add(s, XREF_DEFINITION);
    listing_set_value(s);
    if (refersToExternal(v)) return ERR_EXTERNAL_USE;
    return 0;
}

}  // namespace

int equ_directive(const StatementLabel& label, DirectiveEntry*) { return equate(label, false); }
int set_directive(const StatementLabel& label, DirectiveEntry*) { return equate(label, true); }

}  // namespace tarnasm

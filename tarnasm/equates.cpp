// Equates: the expression is kept with the symbol as a tree, so that it can
// be evaluated again when the labels it depends on move.
#include "tarnasm/equates.h"

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/expr.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

AsmSymbol* equateSymbol(Assembler& a, const StatementLabel& label) {
    if (label.name_space == NS_LOCAL && a.state.macro_expanding) {
        if (AsmSymbol* s = macro_local_symbol(a, label.name, true)) return s;
    }
    return asm_symbol_lookup_or_create(a, label.name_space == NS_PUBLIC ? NS_ORDINARY : label.name_space, label.name);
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
    if (v.forward) s->flags |= SYM_FORWARD_VALUE;
    else s->flags &= ~SYM_FORWARD_VALUE;
    s->cls = v.cls;
    s->type = v.type;
    s->value = v.value;
    s->section = v.section;
    s->tree = tree;
}

// Pass 1 keeps an equate's tree for pass 2 where pass 2 is sure to build the
// same one: read from the same records (found again by their place) and
// from nothing else. Pass 2 then only passes over the tokens, which was
// most of its work on the statement. The count bounds the memory they take
// (some 400 bytes a tree of a few operators).
constexpr size_t kKeptTreesMax = size_t(1) << 18;

// The tree of the equate's expression, whose first record ends at `place`
// (0: unknown), built or (pass 2) kept.
AsmExprNode* expressionTree(Assembler& a, uint64_t place) {
    ExprState& e = a.expr;
    if (a.pass == 2) {
        while (e.kept_next < e.kept.size() && e.kept[e.kept_next].place < place) ++e.kept_next;
        if (place && e.kept_next < e.kept.size() && e.kept[e.kept_next].place == place &&
            e.space_mask == SPACE_ANY && !a.scan.no_forward)
            return expr_replay_tree(a, e.kept[e.kept_next++].tree, POOL_STATEMENT);
        return expr_build_tree(a, POOL_STATEMENT);
    }
    if (!place || e.kept.size() >= kKeptTreesMax || (!e.kept.empty() && e.kept.back().place >= place))
        return expr_build_tree(a, POOL_STATEMENT);
    if (!e.kept_end.block) e.kept_end = pool_mark(POOL_KEPT);
    pool_rewind(POOL_KEPT, e.kept_end);
    bool replayable = false;
    AsmExprNode* tree = expr_build_tree(a, POOL_KEPT, &replayable);
    if (tree && replayable) {
        e.kept.push_back({place, tree});
        e.kept_end = pool_mark(POOL_KEPT);
    }
    return tree;
}

bool isKept(const Assembler& a, const AsmExprNode* tree) {
    return tree && !a.expr.kept.empty() && a.expr.kept.back().tree == tree;
}

int equate(Assembler& a, const StatementLabel& label, bool redefinable) {
    if (!label.name) return ERR_LABEL_REQUIRED;
    AsmSymbol* s = equateSymbol(a, label);
    // The place of the expression's first record (none for a token pushed
    // back, which no record holds there).
    bool pushed = a.scan.pushed;
    next_token(a);
    uint64_t place = pushed ? 0 : token_record_place(a);
    bool collecting = a.pass != 2 && !(s->flags & SYM_DEFINED1);
    a.symbols.equate_being_defined = collecting ? s : nullptr;
    if (collecting) s->depends = nullptr;
    long generatedBefore = generated_label_counter(a);
    // The tree lives as long as the statement unless pass 2 takes it again
    // or the relaxation between the passes must evaluate it again (an
    // equate of pass 1 that depends on labels): most other equates' trees
    // would otherwise fill the pass's memory for nothing.
    AsmExprNode* tree = expressionTree(a, place);
    a.symbols.equate_being_defined = nullptr;
    // A '$' of pass 1 became a generated label; pass 2 takes the same
    // numbers, so that later generated names agree between the passes.
    if (collecting) {
        s->generated_labels = uint32_t(generated_label_counter(a) - generatedBefore);
    } else if (a.pass == 2 && !(s->flags & SYM_DEFINED2)) {
        for (uint32_t i = 0; i < s->generated_labels; ++i) next_generated_label_number(a);
    }
    if (!tree) return -1;
    AsmExprValue v;
    if (expr_evaluate_tree(a, v, tree)) return -1;
    if (a.pass == 2 || !s->depends) tree = nullptr;
    else if (!isKept(a, tree)) tree = expr_copy_tree(tree, POOL_PASS);
    if (a.pass == 2) {
        if ((s->flags & SYM_DEFINED2) && !redefinable && !sameDefinition(s, v)) {
            asm_report_error(a, ERR_LABEL_DEFINED, s->name);
            return -1;
        }
        if (!(s->flags & SYM_DEFINED2) || redefinable) assign(s, v, tree);
        s->flags |= SYM_DEFINED2;
    } else if (!(s->flags & SYM_DEFINED1) || redefinable) {
        assign(s, v, tree);
        s->flags |= SYM_DEFINED1;
        if (a.symbols.all_labels_public && label.name_space == NS_ORDINARY) {
            s->kind = SYMKIND_PUBLIC;
            s->storage = STORAGE_EXTERNAL;
        }
    }
    if (opt(a, OPT_XREF)) xref_add(a, s, XREF_DEFINITION);
    listing_set_value(a, s);
    if (refersToExternal(v)) return ERR_EXTERNAL_USE;
    return 0;
}

}  // namespace

int equ_directive(Assembler& a, const StatementLabel& label, const DirectiveEntry*) { return equate(a, label, false); }
int set_directive(Assembler& a, const StatementLabel& label, const DirectiveEntry*) { return equate(a, label, true); }

}  // namespace tarnasm

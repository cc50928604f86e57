// Equates: the expression is kept with the symbol as a tree, so that it can
// be evaluated again when the labels it depends on move.
#include "tarnasm/equates.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/expr.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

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
// most of its work on the statement. The trees are kept flat (16 bytes a
// node), and their nodes are bounded in number, as is the memory they take.
constexpr size_t kKeptItemsMax = size_t(1) << 21;

// Pass 2: the tree pass 1 kept for the expression whose first record ends
// at `place` (0: unknown), if it may stand for reading the tokens now.
const KeptTree* keptTree(Assembler& a, uint64_t place) {
    ExprState& e = a.expr;
    while (e.kept_next && e.kept_next->place < place) e.kept_next = e.kept_next->next;
    if (!place || !e.kept_next || e.kept_next->place != place) return nullptr;
    if (e.space_mask != SPACE_ANY || a.scan.no_forward) return nullptr;
    const KeptTree* kept = e.kept_next;
    e.kept_next = kept->next;
    return kept;
}

// Pass 1: builds the tree of the expression whose first record ends at
// `place`, and keeps it where it may stand for reading the tokens again.
AsmExprNode* buildAndKeep(Assembler& a, uint64_t place) {
    ExprState& e = a.expr;
    if (!place || e.kept_items >= kKeptItemsMax || (e.kept_last && e.kept_last->place >= place))
        return expr_build_tree(a, POOL_STATEMENT);
    e.flat_items.clear();
    AsmExprNode* tree = expr_build_tree(a, POOL_STATEMENT, &e.flat_items);
    if (size_t count = e.flat_items.size()) {
        void* memory = pool_alloc(sizeof(KeptTree) + count * sizeof(FlatItem), POOL_RUN);
        auto* items = reinterpret_cast<FlatItem*>(static_cast<char*>(memory) + sizeof(KeptTree));
        static_assert(std::is_trivially_copyable_v<FlatItem>);
        std::memcpy(items, e.flat_items.data(), count * sizeof(FlatItem));
        auto* kept = new (memory) KeptTree{nullptr, place, items, uint32_t(count)};
        if (e.kept_last) e.kept_last->next = kept;
        else e.kept_next = kept;  // the first, where pass 2 starts
        e.kept_last = kept;
        e.kept_items += count;
    }
    return tree;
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
    // The tree lives as long as the statement unless the relaxation between
    // the passes must evaluate it again (an equate of pass 1 that depends
    // on labels): most equates' trees would otherwise fill the pass's
    // memory for nothing.
    AsmExprNode* tree = nullptr;
    const KeptTree* kept = a.pass == 2 ? keptTree(a, place) : nullptr;
    if (kept) {
        expr_replay_flat(a, kept->items, kept->count);
    } else {
        tree = a.pass == 2 ? expr_build_tree(a, POOL_STATEMENT) : buildAndKeep(a, place);
    }
    a.symbols.equate_being_defined = nullptr;
    // A '$' of pass 1 became a generated label; pass 2 takes the same
    // numbers, so that later generated names agree between the passes.
    if (collecting) {
        s->generated_labels = uint32_t(generated_label_counter(a) - generatedBefore);
    } else if (a.pass == 2 && !(s->flags & SYM_DEFINED2)) {
        for (uint32_t i = 0; i < s->generated_labels; ++i) next_generated_label_number(a);
    }
    if (!tree && !kept) return -1;
    AsmExprValue v;
    if (kept ? expr_evaluate_flat(a, v, kept->items, kept->count) : expr_evaluate_tree(a, v, tree)) return -1;
    tree = a.pass != 2 && s->depends ? expr_copy_tree(tree, POOL_PASS) : nullptr;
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

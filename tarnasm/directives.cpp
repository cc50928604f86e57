// The directive table and the dispatcher that routes each directive id to
// its handler.
#include "tarnasm/directives.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/equates.h"
#include "tarnasm/expr.h"
#include "tarnasm/nametable.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// The lines of directives.def, in id order.
constexpr DirectiveRow kRows[] = {
#define DIRECTIVE(id, handler, label, ...) DIRECTIVE_ROW(DIR_##id, handler, label, __VA_ARGS__)
#include "tarnasm/directives.def"
#undef DIRECTIVE
};
// Id 0 is DIR_NONE and has no row, hence the minus one: with three directives the ids are 1 to 3,
// kDirectiveIdCount is 4 and there are 3 rows.
static_assert(std::size(kRows) == kDirectiveIdCount - 1, "a directive id has no rule, or a rule no id");
static_assert(require_sound_rows(kRows));

// Every name of every directive id.
constexpr auto kNames = directive_names<directive_name_count(kRows)>(kRows);
static_assert(require_findable_names(kNames));

// The names sorted for the binary search, sorted while compiling: a run
// that sorted them at start-up spent more on it than on a short source.
constexpr bool nameBefore(const char* x, const char* y) { return compare_names(x, y) < 0; }

// directive_find halves this table by name, so the sort order must agree with its byte comparison,
// or names that exist would not be found.
constexpr auto kSortedNames = [] {
    auto t = kNames;
    std::sort(t.begin(), t.end(), [](const DirectiveEntry& x, const DirectiveEntry& y) { return nameBefore(x.name, y.name); });
    return t;
}();

struct DirectiveRule {
    Handler handler;
    LabelRule label;
};

// What the dispatcher reads of each row, by id from 1.
constexpr auto kRules = [] {
    std::array<DirectiveRule, std::size(kRows)> t{};
    // Index i holds the rule of id i + 1, which ruleOf undoes by subtracting one.
    for (size_t i = 0; i < t.size(); ++i) t[i] = DirectiveRule{kRows[i].handler, kRows[i].label};
    return t;
}();

// The id must lie from 1 to kDirectiveIdCount - 1; nothing is checked here, and directive_dispatch
// tests the range before it calls this.
const DirectiveRule& ruleOf(int32_t id) { return kRules[id - 1]; }

}  // namespace

// A binary search over the half-open range lo to hi. Just the searched name is lowered, since the
// table is already in lower case. Bytes compare as unsigned, and the ending zero is below any
// other byte, so a name sorts before its own extensions: "equ" before "equx".
const DirectiveEntry* directive_find(const char* name) {
    const auto& table = kSortedNames;
    int lo = 0, hi = int(table.size());
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const char* x = name;
        const char* y = table[size_t(mid)].name;
        int c = 0;
        for (;; ++x, ++y) {
            unsigned char cx = static_cast<unsigned char>(ascii_lower(*x));
            unsigned char cy = static_cast<unsigned char>(*y);
            if (cx != cy) {
                c = cx < cy ? -1 : 1;
                break;
            }
            if (!cx) break;
        }
        if (c == 0) return &table[size_t(mid)];
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

// Comparing addresses is enough because the name is interned. Address 0x1240 gives 0x248 ^ 0x9 =
// 0x241, which modulo 16 is slot 1. A name that falls in an occupied slot replaces its holder. A
// failed lookup is remembered too, as a null entry, so a name that is no directive is not searched
// for again while it holds the slot.
const DirectiveEntry* directive_find_interned(Assembler& a, const char* interned) {
    auto at = reinterpret_cast<uintptr_t>(interned);
    DirectiveState::Found& slot = a.directives.found[((at >> 3) ^ (at >> 9)) % DirectiveState::kFoundSlots];
    if (slot.name != interned) slot = {interned, directive_find(interned)};
    return slot.entry;
}

// Needed whenever names are interned afresh: a new name could get an old address and would then be
// given the old name's entry.
void directive_forget_names(Assembler& a) {
    std::fill(std::begin(a.directives.found), std::end(a.directives.found), DirectiveState::Found{});
}

void target_disable_directives(Assembler& a, const char* const* names) {
    // Clearing first keeps an earlier target's list from adding to this one. Disabling goes by id,
    // so naming one spelling of a directive disables its other spellings as well.
    a.directives.disabled.reset();
    for (const char* const* p = names; p && *p; ++p) {
        const DirectiveEntry* entry = directive_find(*p);
        if (!entry) asm_internal_error(a, "tarnasminst", __LINE__);
        a.directives.disabled.set(size_t(entry->id));
    }
}

void directive_dispatch(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    int result;
    // The order of the tests matters: a disabled directive is refused even inside a structure
    // definition, and a member directive there goes to dir_struct_member before its ordinary
    // handler can run.
    if (entry->id < 1 || entry->id >= kDirectiveIdCount) {
        asm_internal_error(a, "tarnasminst", __LINE__);
    } else if (a.directives.disabled[size_t(entry->id)]) {
        result = ERR_UNSUPPORTED;
    } else if (entry->id == DIR_FIELD && !a.state.struct_definition) {
        result = ERR_OPEN_CODE;  // a member directive in open code
    } else if (a.state.struct_definition && structure_member_directive(entry->id)) {
        result = dir_struct_member(a, label, entry);  // lays out a member, emits nothing
    } else {
        result = ruleOf(entry->id).handler(a, label, entry);
    }
    // A label the directive does not take draws a warning even if the handler failed. Leftover
    // tokens are looked at just when the result is 0, so a handler that succeeds must leave the
    // end-of-line token current.
    if (label.name && !directive_takes_label(a, entry->id)) asm_report_warning(a, WARN_EXTRA_LABEL);
    if (result) asm_report_error(a, result);
    else if (a.token.code != TOK_EOL) asm_report_warning(a, WARN_EXTRA_CHARACTERS);
}

void reset_definition_state(Assembler& a) {
    // The .romsize and .vector markers belong to the whole run's pass 1.
    if (a.pass != 2) {
        a.directives.romsize_pass = 0;
        a.directives.vector_pass = 0;
    }
    // Both passes run the statements again, so these two flags start false in each.
    a.directives.mmregs_done = false;
    a.directives.entry_given = false;
    definitions_pass_begin(a);
}

bool directive_takes_label(Assembler& a, int32_t id) {
    switch (ruleOf(id).label) {
    case LABEL_TAKEN: return true;
    case LABEL_UNDER_P: return opt(a, OPT_COMPAT);
    default: return false;
    }
}

// TOK_END is tested as well so that the loop stops at the end of the input. The ending token is
// left current, not consumed.
void skip_to_statement_end(Assembler& a) {
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) next_token(a);
}

}  // namespace tarnasm

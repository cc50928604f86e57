// The Z89C25 and Z89C50 back-end: selection, the statement steps around the
// forms, and the placement of the Z89C50's delayed instructions.
//
// A delayed instruction (BANZD, BD, CALAD, CALLD, RETD) that is followed in
// its section by instructions of exactly two words is placed after them,
// those instructions moving up to its place: "BD t / X / Y" is laid out as
// [X, Y, BD t]. Pass 1 keeps a record of each delayed instruction and counts
// the words that follow it; pass 2 walks the records and moves the location
// counter. Anything else after it (data, reserved space, a section change,
// another delayed instruction, more or fewer words) leaves it in place.
//
// Labels: a label on the delayed instruction names where the group starts,
// the first word of the instructions that moved up, which is where it was
// written; so control that reaches it runs the group as written. Labels
// between the delayed instruction and the end of its group move up with
// the instructions they stand on. Both are the same in the two passes.
#include "tarnasm/targets/z89c50.h"

#include <algorithm>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

namespace z89c50 {

namespace {

// The words that a delayed instruction waits for.
constexpr uint32_t kDelaySlots = 2;

// Each of the two back-ends keeps its own state in its own data slot.
State& stateOf(BackendContext& ctx) {
    if (!ctx.data()) ctx.data() = pool_new<State>(POOL_RUN);
    return *static_cast<State*>(ctx.data());
}

void install(BackendContext& ctx, const MnemonicEntry* rows, size_t count) {
    State& s = stateOf(ctx);
    if (s.mnemonic_type != ctx.processor.type) {
        std::copy_n(rows, count, s.mnemonics);
        s.mnemonic_type = ctx.processor.type;
    }
    ProcessorDesc& p = ctx.processor;
    p.mnemonics = s.mnemonics;
    p.mnemonic_count = int32_t(count);
    p.fill_unit = NOP_WORD;
    p.keywords = nullptr;
    p.keyword_count = 0;
    p.conditions = conditions();
    p.condition_count = int32_t(kConditionCount);
    p.registers = registers();
    p.register_count = int32_t(mmregs_in_force(ctx.core) ? kMmregsRegisterCount : kAuxiliaryRegisterCount);
    p.vectors = vectors();
    p.vector_count = int32_t(kVectorCount);
    p.vector_section = ".vector";
    p.branch_table = branch_table();
    p.encode_fn = z89c50_encode;
    p.suffix_fn = nullptr;
    p.relax_fn = nullptr;
}

// Pass 1: the instructions of a group moved up, and so do the labels
// defined among them.
void moveGroupLabels(const DelayRecord* r) {
    uint32_t from = r->location + r->delta, to = from + kDelaySlots;
    for (AsmSymbol* label = r->section->labels; label; label = label->next_label) {
        if (label->value.u >= from && label->value.u < to) label->value.u -= r->delta;
    }
}

// Before an instruction is encoded.
void delayBefore(BackendContext& ctx, State& s, bool delayed) {
    if (!delayed || !ctx.section) return;
    if (ctx.pass != 2) {
        auto* r = pool_new<DelayRecord>(POOL_RUN);
        *r = DelayRecord{nullptr, ctx.section, ctx.section->location, 0, 0, DELAY_IDLE};
        if (s.tail) s.tail->next = r;
        else s.head = r;
        s.tail = r;
        return;
    }
    s.current = s.current ? s.current->next : s.head;
    DelayRecord* r = s.current;
    // Pass 2 moves only what pass 1 decided at this very place.
    if (r && r->state == DELAY_MOVES && r->section == ctx.section && r->location == ctx.section->location) {
        location_set(ctx.core, r->location + kDelaySlots, 0);
        s.group = r;
    }
}

// After an instruction of `units` words.
void delayAfter(BackendContext& ctx, State& s, bool delayed, uint32_t units) {
    if (ctx.pass != 2) {
        DelayRecord* r = s.tail;
        if (!r) return;
        switch (r->state) {
        case DELAY_IDLE:
            if (delayed && (units == 1 || units == 2) && r->section == ctx.section) {
                r->state = DELAY_FOLLOWING;
                r->delta = units;
            }
            break;
        case DELAY_FOLLOWING: {
            r->words += units;
            // Only instructions may follow: data or a move of the location
            // counter between them leaves the delayed instruction in place.
            bool contiguous =
                ctx.section == r->section && ctx.section->location == r->location + r->delta + r->words;
            if (!contiguous || r->words > kDelaySlots) {
                r->state = DELAY_IDLE;
            } else if (r->words == kDelaySlots) {
                r->state = DELAY_MOVES;
                moveGroupLabels(r);
            }
            break;
        }
        case DELAY_MOVES: break;
        }
        return;
    }
    DelayRecord* g = s.group;
    if (!g || ctx.section != g->section) return;
    if (delayed && g == s.current && ctx.section->location == g->location + kDelaySlots + g->delta) {
        // The delayed instruction is in its place: now the ones after it.
        location_set(ctx.core, g->location, 0);
        return;
    }
    if (ctx.section->location >= g->location + kDelaySlots) {
        location_set(ctx.core, g->location + kDelaySlots + g->delta, 0);
        s.group = nullptr;
    }
}

}  // namespace

State& state(BackendContext& ctx) { return stateOf(ctx); }

}  // namespace z89c50

using namespace z89c50;

void z89c25_select(BackendContext& ctx, SelectMode mode) {
    stateOf(ctx);
    if (mode == SELECT_INSTALL) install(ctx, mnemonics_z89c25(), kZ89C25MnemonicCount);
}

void z89c50_select(BackendContext& ctx, SelectMode mode) {
    State& s = stateOf(ctx);
    switch (mode) {
    case SELECT_INSTALL: install(ctx, mnemonics_z89c50(), kZ89C50MnemonicCount); break;
    case SELECT_PASS_START:
        s.current = nullptr;
        s.group = nullptr;
        if (ctx.pass != 2) s.head = s.tail = nullptr;
        break;
    case SELECT_TARGET: break;
    }
}

int z89c50_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    State& s = state(ctx);
    bool delayed = entry->operands & A_DELAYED;
    if (delayed && label.name) define_label(ctx.core, label.name_space, label.name);
    delayBefore(ctx, s, delayed);
    if (!delayed && label.name) define_label(ctx.core, label.name_space, label.name);
    Words words;
    int result = run_form(ctx, entry, words);
    emit_words(ctx.core, uint32_t(words.n), words.w);
    delayAfter(ctx, s, delayed, uint32_t(words.n));
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
    return result;
}

}  // namespace tarnasm

// The Z180 and eZ80 back-end: selection, the statement steps around the
// forms (eZ80 prefix byte and suffix checks), the opcode statistics, the
// relaxation of relative jumps, and the register operand reader that other
// back-ends share.
#include "tarnasm/targets/z180.h"

#include <algorithm>

#include "tarnasm/asm.h"
#include "tarnasm/listing.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

namespace z180 {

namespace {

constexpr uint16_t kPagePrefixes[kOpcodePageCount][3] = {
    {0}, {1, 0xCB}, {1, 0xED}, {1, 0xDD}, {1, 0xFD}, {2, 0xDD, 0xCB}, {2, 0xFD, 0xCB},
};

void makePages(BackendContext& ctx) {
    state(ctx).pages = static_cast<OpcodePage*>(pool_calloc(sizeof(OpcodePage) * kOpcodePageCount, POOL_PASS));
    for (int i = 0; i < kOpcodePageCount; ++i) {
        state(ctx).pages[i].prefix_count = kPagePrefixes[i][0];
        state(ctx).pages[i].prefix[0] = kPagePrefixes[i][1];
        state(ctx).pages[i].prefix[1] = kPagePrefixes[i][2];
    }
}

void count(BackendContext& ctx, const Bytes& bytes) {
    if (bytes.n == 0) return;
    uint8_t first = bytes.b[0];
    int page;
    switch (first) {
    case 0xCB: page = 1; break;
    case 0xED: page = 2; break;
    case 0xDD: page = 3; break;
    case 0xFD: page = 4; break;
    default: ++state(ctx).pages[0].counts[first]; return;
    }
    ++state(ctx).pages[0].counts[first];
    if (bytes.n < 2) return;
    if (page >= 3 && bytes.b[1] == 0xCB) {
        ++state(ctx).pages[page].counts[0xCB];
        if (bytes.n >= 4) ++state(ctx).pages[page + 2].counts[bytes.b[3]];
        return;
    }
    ++state(ctx).pages[page].counts[bytes.b[1]];
}

// The prefix byte of a set of modifier bits in the current mode.
uint8_t prefixByte(BackendContext& ctx, uint32_t bits) {
    bool adl = state(ctx).mode == MODE_ADL;
    switch (bits & 0x0F) {
    case MOD_IS: return adl ? 0x49 : 0x40;
    case MOD_IL: return adl ? 0x5B : 0x52;
    case MOD_S: return adl ? 0x52 : 0x40;
    case MOD_L: return adl ? 0x5B : 0x49;
    case MOD_S | MOD_IS: return 0x40;
    case MOD_S | MOD_IL: return 0x52;
    case MOD_L | MOD_IS: return 0x49;
    case MOD_L | MOD_IL: return 0x5B;
    default: return adl ? 0x49 : 0x40;
    }
}

// Before the form: the prefix byte, and warnings for suffix groups the
// instruction does not take (the prefix stays).
void prefixStep(BackendContext& ctx, const MnemonicEntry* entry) {
    if (!(ctx.decoder_flags & 0x0F)) return;
    emit_counted(ctx, Bytes{}.add(prefixByte(ctx, ctx.decoder_flags)));
    if (!(entry->flags & 0x01) && (ctx.decoder_flags & GROUP_I)) {
        asm_report_warning(ctx.core, WARN_DECODER_I);
        consume(ctx, GROUP_I);
    }
    if (!(entry->flags & 0x02) && (ctx.decoder_flags & GROUP_DATA)) {
        asm_report_warning(ctx.core, WARN_DECODER_L);
        consume(ctx, GROUP_DATA);
    }
}

// After the form: suffix groups the chosen operand form did not use.
void closingCheck(BackendContext& ctx, const MnemonicEntry* entry) {
    if (!(ctx.decoder_flags & 0x0F)) return;
    if ((entry->flags & 0x01) && (ctx.decoder_flags & GROUP_I)) asm_report_warning(ctx.core, WARN_DECODER_I);
    if ((entry->flags & 0x02) && (ctx.decoder_flags & GROUP_DATA)) asm_report_warning(ctx.core, WARN_DECODER_L);
}

}  // namespace

void emit_counted(BackendContext& ctx, const Bytes& bytes) {
    // The statistics are kept in pass 2 only.
    if (state(ctx).pages) count(ctx, bytes);
    emit_bytes(ctx.core, uint32_t(bytes.n), bytes.b);
}

int word_bytes(BackendContext& ctx) {
    if (ctx.decoder_flags & MOD_IL) return 3;
    if (ctx.decoder_flags & MOD_IS) return 2;
    return state(ctx).mode == MODE_ADL ? 3 : 2;
}

}  // namespace z180

using namespace z180;

void z180_select(BackendContext& ctx, SelectMode mode) {
    if (!ctx.data()) ctx.data() = pool_new<Z180State>(POOL_RUN);
    state(ctx).mode = MODE_Z80;
    if (mode != SELECT_INSTALL) return;
    ctx.processor.keywords = nullptr;
    ctx.processor.keyword_count = 0;
    ctx.processor.conditions = conditions();
    ctx.processor.condition_count = int32_t(kConditionCount);
    ctx.processor.vectors = nullptr;
    ctx.processor.vector_count = 0;
    ctx.processor.vector_section = nullptr;
    ctx.processor.branch_table = branch_table();
    ctx.processor.encode_fn = z180_encode;
    ctx.processor.relax_fn = z180_relax;
    ctx.processor.fill_unit = 0;
    // The statistics are kept in pass 2 only, and only for the listing's
    // reference counts (-r with -l); a new pass 1 starts without.
    if (ctx.pass != 2) state(ctx).pages = nullptr;
    else if (!state(ctx).pages && opt(ctx, OPT_LISTING) && opt(ctx, OPT_REF_COUNTS)) makePages(ctx);
    ctx.processor.opcode_pages = state(ctx).pages;
    ctx.processor.opcode_page_count = kOpcodePageCount;
    bool ez80 = ctx.processor.type == TYPE_EZ80;
    size_t count = ez80 ? kEz80MnemonicCount : kZ180MnemonicCount;
    Z180State& s = state(ctx);
    if (s.mnemonic_type != ctx.processor.type) {
        std::copy_n(ez80 ? mnemonics_ez80() : mnemonics_z180(), count, s.mnemonics);
        s.mnemonic_type = ctx.processor.type;
    }
    ctx.processor.mnemonics = s.mnemonics;
    ctx.processor.mnemonic_count = int32_t(count);
    if (ez80) {
        ctx.processor.registers = registers_ez80();
        ctx.processor.register_count = int32_t(kEz80RegisterCount);
        ctx.processor.suffix_fn = ez80_suffix;
    } else {
        ctx.processor.registers = registers_z180();
        ctx.processor.register_count = int32_t(kZ180RegisterCount);
        ctx.processor.suffix_fn = nullptr;
    }
}

int z180_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    listing_capture_begin(ctx.core);
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    if (ctx.token.modifier) ctx.decoder_flags = ctx.token.modifier;
    prefixStep(ctx, entry);
    int result = run_form(ctx, entry);
    listing_capture_end(ctx.core);
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
    closingCheck(ctx, entry);
    ctx.decoder_flags = 0;
    return result;
}

int32_t z180_relax(BackendContext&, DeferredBranch* branch, const AsmExprValue& target, int32_t* settled) {
    const AsmSection* s = branch->section;
    auto fits = [&](uint32_t value) {
        int32_t e = int32_t(value - (branch->location + 2));
        return e >= -128 && e <= 127;
    };
    switch (target.cls) {
    case CLASS_ABSOLUTE:
        // In an absolute section a JR to an absolute target keeps its short
        // form: pass 2 reports the distance it cannot bridge.
        if (s->kind == SECTION_ABSOLUTE) return 0;
        break;
    case CLASS_RELOCATABLE:
        if (target.section == s && fits(target.value.u)) return 0;
        break;
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED: break;
    default: return 0;  // no value: the short form, whose error pass 2 reports
    }
    *settled = 1;
    return branch->size_change;
}

MnemonicEntry* ez80_suffix(BackendContext& ctx, MnemonicEntry* entry, const char* suffix) {
    if (!(entry->flags & 0x3F)) return nullptr;
    const SuffixEntry* row = table_search(suffix, suffixes(), int(kSuffixCount));
    if (!row) return nullptr;
    ctx.token.modifier = row->value;
    return entry;
}

}  // namespace tarnasm

// The Z380 back-end: selection, the statement steps around the forms (the
// decoder prefix bytes of a suffix and the decoder warnings), the fields
// that the I bits widen, and the relative branches with their three sizes
// and their relaxation.
#include "tarnasm/targets/z380.h"

#include <algorithm>

#include "tarnasm/asm.h"
#include "tarnasm/listing.h"
#include "tarnasm/messages.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

namespace z380 {

namespace {

Z380State& state(BackendContext& ctx) { return *static_cast<Z380State*>(ctx.data()); }

// The bytes the I bits add to a widened field.
int extraBytes(const BackendContext& ctx) {
    if (ctx.decoder_flags & MOD_IW) return 2;
    if (ctx.decoder_flags & MOD_IB) return 1;
    return 0;
}

void useI(BackendContext& ctx) { ctx.decoder_flags &= ~GROUP_I; }

// Before the form: groups the instruction does not accept are reported and
// dropped.
void checkGroups(BackendContext& ctx, const MnemonicEntry* e) {
    struct Group {
        uint32_t accepts;
        uint32_t bits;
        int warning;
    };
    static constexpr Group kGroups[] = {
        {ACCEPTS_I, GROUP_I, WARN_DECODER_I},
        {ACCEPTS_DATA, GROUP_DATA, WARN_DECODER_L},
        {ACCEPTS_DISTANCE, GROUP_DISTANCE, WARN_DISTANCE},
    };
    for (const Group& g : kGroups) {
        if (!(e->flags & g.accepts) && (ctx.decoder_flags & g.bits)) {
            asm_report_warning(ctx.core, g.warning);
            ctx.decoder_flags &= ~g.bits;
        }
    }
}

bool isDecoderDirective(const MnemonicEntry* e) { return e->form == FORM_SPECIAL && low(e->opcode) == SEL_DECODER; }

}  // namespace

void decoder_prefix(uint32_t bits, Bytes& out) {
    struct Row {
        uint32_t bits;
        uint8_t first, second;
    };
    static constexpr Row kPrefixes[] = {
        {MOD_W, 0xDD, 0xC0},          {MOD_W | MOD_IB, 0xDD, 0xC1}, {MOD_W | MOD_IW, 0xDD, 0xC2},
        {MOD_IB, 0xDD, 0xC3},         {MOD_LW, 0xFD, 0xC0},         {MOD_LW | MOD_IB, 0xFD, 0xC1},
        {MOD_LW | MOD_IW, 0xFD, 0xC2}, {MOD_IW, 0xFD, 0xC3},
    };
    for (const Row& r : kPrefixes) {
        if (r.bits == (bits & PREFIX_BITS)) {
            out.add(r.first).add(r.second);
            return;
        }
    }
    out.add(0xDD).add(0xC3);
}

void emit(BackendContext& ctx, const Bytes& bytes) { emit_bytes(ctx.core, uint32_t(bytes.n), bytes.b); }

Operand read_operand(BackendContext& ctx) { return z180::read_operand(ctx, kClasses); }

Operand read_first_operand(BackendContext& ctx, bool conditionsFirst) {
    return z180::read_first_operand(ctx, conditionsFirst, kClasses);
}

int add_displacement(BackendContext& ctx, Bytes& b, const Operand& op) {
    int n = 1 + extraBytes(ctx);
    useI(ctx);
    uint32_t d = 0;
    int r = 0;
    if (op.disp) {
        if (op.bad) r = -1;
        else if (n == 1) r = z180::byte_field(ctx, op.value, b.n, z180::READ_DISPLACEMENT, d);
        else r = z180::word_field(ctx, op.value, b.n, n, d);
    }
    z180::add_word(b, d, n);
    return r;
}

int add_word(BackendContext& ctx, Bytes& b, const Operand& op) {
    int n = 2 + extraBytes(ctx);
    useI(ctx);
    uint32_t w = 0;
    int r = op.bad ? -1 : z180::word_field(ctx, op.value, b.n, n, w);
    z180::add_word(b, w, n);
    return r;
}

int add_byte(BackendContext& ctx, Bytes& b, const Operand& op, z180::ByteReader reader) {
    uint32_t v = 0;
    int r = op.bad ? -1 : z180::byte_field(ctx, op.value, b.n, reader, v);
    b.add(v);
    return r;
}

int add_short_word(BackendContext& ctx, Bytes& b, const Operand& op) {
    uint32_t w = 0;
    int r = op.bad ? -1 : z180::word_field(ctx, op.value, b.n, 2, w);
    z180::add_word(b, w, 2);
    return r;
}

Bytes opcode_bytes(const MnemonicEntry* e) {
    Bytes b;
    if (prefix_of(e->opcode)) b.add(prefix_of(e->opcode));
    return b.add(low(e->opcode));
}

int done(BackendContext& ctx, const Bytes& b, int result) {
    emit(ctx, b);
    return result;
}

int invalid(const Operand& a, const Operand& b) { return a.bad || b.bad ? -1 : ERR_INVALID_OPERAND; }

// ---- relative branches -----------------------------------------------------

namespace {

// The three sizes of a relative branch and the displacement each holds.
struct BranchSize {
    int size;
    int bits;    // of the displacement
    uint8_t lead;  // the byte before the opcode (none for JR and DJNZ in their short form)
};

bool fits(int64_t value, int bits) { return value >= -(int64_t(1) << (bits - 1)) && value < (int64_t(1) << (bits - 1)); }

// The distance from the end of a branch of `size` bytes at `location`.
int64_t distance(uint32_t target, uint32_t location, int size) {
    return int64_t(int32_t(target - (location + uint32_t(size))));
}

// The branch of one mnemonic: its opcode after the condition, and its
// shortest size (JR and DJNZ 2, CALR 3 with its ED lead).
struct Branch {
    uint8_t opcode;
    int shortest;
};

BranchSize sizeOf(const Branch& br, int size) {
    switch (size) {
    case 4: return {4, 16, 0xDD};
    case 5: return {5, 24, 0xFD};
    default: return {br.shortest, 8, uint8_t(br.shortest == 3 ? 0xED : 0x00)};
    }
}

// The bytes of a branch of the given size with displacement `e`.
Bytes branchBytes(const Branch& br, const BranchSize& s, uint32_t e) {
    Bytes b;
    if (s.lead) b.add(s.lead);
    b.add(br.opcode);
    z180::add_word(b, e, s.bits / 8);
    return b;
}

// Reads the condition of JR (nz, z, nc, c) or CALR (any), or none.
Branch readCondition(BackendContext& ctx, const MnemonicEntry* e, int& result) {
    bool call = e->form == FORM_RELATIVE_CALL;
    bool takesCondition = call || (e->operands & OPS_CONDITION);
    Branch br{call ? uint8_t(0xCD) : uint8_t(takesCondition ? 0x18 : low(e->opcode)), call ? 3 : 2};
    if (takesCondition) next_token_conditions_first(ctx.core);
    else next_token(ctx.core);
    if (!takesCondition || ctx.token.code != TOK_CONDITION) return br;
    uint16_t c = static_cast<const ConditionEntry*>(ctx.token.ptr)->code;
    if (call) br.opcode = uint8_t(0xC4 + 8 * c);
    else if (c <= 3) br.opcode = uint8_t(0x20 + 8 * c);
    else asm_report_error(ctx.core, ERR_INVALID_OPERAND);  // the jump is made without condition
    next_token(ctx.core);
    result = expect_comma(ctx.core);
    return br;
}

// Encodes a branch of a known size. A target in the current section, and
// an absolute one in an absolute section, give the displacement at once;
// any other is filled in pass 2 with a relocation.
int encodeSized(BackendContext& ctx, const Branch& br, const BranchSize& s, const AsmExprValue& target) {
    AsmSection* sec = ctx.section;
    bool absoluteSection = !sec || sec->kind == SECTION_ABSOLUTE;
    const AsmExprValue& v = target;
    bool direct = (v.cls == CLASS_RELOCATABLE && v.section == sec) || (v.cls == CLASS_ABSOLUTE && absoluteSection);
    if (v.cls == CLASS_ABSOLUTE && !is_integer_type(v.type) && v.type != TYPE_SHORT)
        return done(ctx, branchBytes(br, s, 0), ERR_INVALID_OPERAND);
    if (direct) {
        uint32_t value = v.type == TYPE_SHORT ? (v.value.u & 0xFFFF) : v.value.u;
        int64_t e = distance(value, sec ? sec->location : 0, s.size);
        if (!fits(e, s.bits)) return done(ctx, branchBytes(br, s, 0), branch_reach_error(ctx.core, ERR_EA_OUT_OF_RANGE));
        return done(ctx, branchBytes(br, s, uint32_t(e)), 0);
    }
    switch (v.cls) {
    case CLASS_ABSOLUTE:
    case CLASS_RELOCATABLE:
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED: {
        if (ctx.pass != 2) return done(ctx, branchBytes(br, s, 0), 0);
        // Refused its longest form, a branch has not the size this target needs.
        if (int r = branch_reach_error(ctx.core, 0)) return done(ctx, branchBytes(br, s, 0), r);
        AsmExprValue field = v;
        int offset = s.size - s.bits / 8;
        int r = operand_relative(ctx.core, field, s.bits, offset, s.bits / 8);
        return done(ctx, branchBytes(br, s, field.value.u), r);
    }
    default: return done(ctx, branchBytes(br, s, 0), ERR_INVALID_OPERAND);
    }
}

}  // namespace

int encode_relative(BackendContext& ctx, MnemonicEntry* e) {
    int result = 0;
    Branch br = readCondition(ctx, e, result);
    BranchSize shortest = sizeOf(br, br.shortest);
    if (result) return done(ctx, branchBytes(br, shortest, 0), result);
    AsmSection* s = ctx.section;
    // .N: the 16-bit form at once.
    if (ctx.decoder_flags & MOD_N) {
        ctx.decoder_flags &= ~GROUP_DISTANCE;
        AsmExprValue target;
        if (asm_expr_evaluate(ctx.core, target)) return done(ctx, branchBytes(br, sizeOf(br, 4), 0), -1);
        return encodeSized(ctx, br, sizeOf(br, 4), target);
    }
    // Pass 1 defers every branch: it takes its shortest size, and the
    // relaxation decides.
    if (ctx.pass != 2) {
        AsmExprNode* tree = expr_build_tree(ctx.core, POOL_PASS);
        if (!tree) return done(ctx, branchBytes(br, shortest, 0), -1);
        DeferredBranch* branch = branch_defer(ctx.core, tree);
        branch->shortest = uint16_t(br.shortest);
        int r = done(ctx, branchBytes(br, shortest, 0), 0);
        // Emitting after reserved space opens a new run: the branch's.
        if (s) branch->piece = s->piece;
        return r;
    }
    // Pass 2 takes the size the relaxation settled.
    int32_t growth = 0;
    if (s) branch_outcome(ctx.core, s, s->location, nullptr, &growth);
    BranchSize size = sizeOf(br, br.shortest + growth);
    AsmExprValue target;
    if (asm_expr_evaluate(ctx.core, target)) return done(ctx, branchBytes(br, size, 0), -1);
    return encodeSized(ctx, br, size, target);
}

}  // namespace z380

using namespace z380;

void z380_select(BackendContext& ctx, SelectMode mode) {
    if (mode != SELECT_INSTALL) return;
    if (!ctx.data()) {
        auto* s = pool_new<Z380State>(POOL_RUN);
        std::copy_n(mnemonics(), kMnemonicCount, s->mnemonics);
        ctx.data() = s;
    }
    ProcessorDesc& p = ctx.processor;
    p.keywords = nullptr;
    p.keyword_count = 0;
    p.conditions = z180::conditions();
    p.condition_count = int32_t(z180::kConditionCount);
    p.registers = registers();
    p.register_count = int32_t(kRegisterCount);
    p.mnemonics = state(ctx).mnemonics;
    p.mnemonic_count = int32_t(kMnemonicCount);
    p.vectors = vectors();
    p.vector_count = int32_t(kVectorCount);
    p.vector_section = nullptr;
    p.branch_table = branch_table();
    p.encode_fn = z380_encode;
    p.suffix_fn = z380_suffix;
    p.relax_fn = z380_relax;
    p.opcode_pages = nullptr;
    p.opcode_page_count = 0;
    p.fill_unit = 0;
}

int z380_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    listing_capture_begin(ctx.core);
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    if (ctx.token.modifier) {
        if (ctx.decoder_flags) asm_report_warning(ctx.core, WARN_DECODER_MULTIPLE);
        ctx.decoder_flags = ctx.token.modifier;
        if (ctx.decoder_flags & PREFIX_BITS) {
            Bytes prefix;
            decoder_prefix(ctx.decoder_flags, prefix);
            emit(ctx, prefix);
            // The listing line shows the prefix; the instruction follows.
            listing_set_byte_count(ctx.core, prefix.n);
        }
    }
    if (ctx.decoder_flags) checkGroups(ctx, entry);
    int result = run_form(ctx, entry);
    listing_capture_end(ctx.core);
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
    // DDIR's bits wait for the next instruction.
    if (isDecoderDirective(entry)) return result;
    if ((ctx.decoder_flags & GROUP_I) && (entry->flags & ACCEPTS_I)) asm_report_warning(ctx.core, WARN_DECODER_I);
    ctx.decoder_flags = 0;
    return result;
}

MnemonicEntry* z380_suffix(BackendContext& ctx, MnemonicEntry* entry, const char* suffix) {
    if (!(entry->flags & 0x3F)) return nullptr;
    const SuffixEntry* row = table_search(suffix, suffixes(), int(kSuffixCount));
    if (!row) return nullptr;
    ctx.token.modifier = row->value;
    return entry;
}

// The size change of a deferred branch: the answer is always the new size
// minus the size it has now (its shortest size plus its growth). Pass 2
// encodes it in the size this settles on.
int32_t z380_relax(BackendContext&, DeferredBranch* branch, const AsmExprValue& target, int32_t* settled) {
    const AsmSection* s = branch->section;
    int shortest = branch->shortest ? branch->shortest : 2;
    int now = shortest + branch->grown;
    bool absoluteSection = s->kind == SECTION_ABSOLUTE;
    auto reach = [&](uint32_t value, int size, int bits) { return fits(distance(value, branch->location, size), bits); };
    switch (target.cls) {
    case CLASS_ABSOLUTE: {
        // It may also shrink back, and never settles.
        uint32_t value;
        switch (target.type) {
        case TYPE_INT:
        case TYPE_INT6:
        case TYPE_INT_NOT: value = target.value.u; break;
        case TYPE_SHORT: value = target.value.u & 0xFFFF; break;
        default: return 0;
        }
        if (absoluteSection && reach(value, shortest, 8)) return shortest - now;
        if (absoluteSection && reach(value, 4, 16)) return 4 - now;
        if (reach(value, 5, 24)) return 5 - now;
        return 0;
    }
    case CLASS_RELOCATABLE:
        if (target.section == s) {
            // It only grows: to 4 once, then to 5, where it settles.
            if (reach(target.value.u, shortest, 8)) return 0;
            if (reach(target.value.u, 4, 16)) return now < 4 ? 4 - now : 0;
            if (reach(target.value.u, 5, 24)) {
                *settled = 1;
                return 5 - now;
            }
            return 0;
        }
        [[fallthrough]];
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED: *settled = 1; return 5 - now;
    default: return 0;  // no value: the short form, whose error pass 2 reports
    }
}

}  // namespace tarnasm

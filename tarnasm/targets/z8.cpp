// The Z8 family back-end: selection of the Z8, Z8+ and DSP tables, the
// statement frame around the forms (with the state that IRET looks at), and
// the relative jump JR with its growth into JP cc,DA under -J.
#include "tarnasm/targets/z8.h"

#include <algorithm>

#include "tarnasm/asm.h"
#include "tarnasm/messages.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

namespace z8 {

Z8State& state(BackendContext& ctx) { return *static_cast<Z8State*>(ctx.data()); }

namespace {

bool fitsByte(int32_t d) { return d >= -128 && d <= 127; }

// JP cc,DA in place of JR cc,dst: three bytes, the DA high byte first.
int jumpForm(BackendContext& ctx, uint8_t opcode, const AsmExprValue& target) {
    Bytes b;
    b.add((opcode & 0xFD) | 0x0D);
    AsmExprValue v = target;
    uint32_t address = 0;
    int r = 0;
    switch (v.cls) {
    case CLASS_ABSOLUTE:
        switch (v.type) {
        case TYPE_INT:
            if (v.value.i < -32768 || v.value.i > 32767) r = ERR_OUT_OF_RANGE;
            else address = v.value.u & 0xFFFF;
            break;
        case TYPE_INT6:
        case TYPE_SHORT:
            if ((v.type == TYPE_SHORT ? v.value.u & 0xFFFF : v.value.u) > 0xFFFF) r = ERR_OUT_OF_RANGE;
            else address = v.value.u & 0xFFFF;
            break;
        case TYPE_INT_NOT: address = v.value.u & 0xFFFF; break;
        default: r = ERR_INVALID_OPERAND; break;
        }
        break;
    default:
        if (ctx.pass == 2) {
            r = operand_field(ctx.core, v, 16, 1);
            address = v.value.u & 0xFFFF;
        }
        break;
    }
    return done(ctx, b.add(address >> 8).add(address & 0xFF), r);
}

// The two-byte form. A target in the current section, or any absolute one,
// gives the distance at once (error 73 beyond a byte); any other is filled
// in pass 2 with a relocation.
int shortForm(BackendContext& ctx, uint8_t opcode, const AsmExprValue& target) {
    Bytes b;
    b.add(opcode);
    AsmSection* s = ctx.section;
    const AsmExprValue& v = target;
    if (v.cls == CLASS_ABSOLUTE || (v.cls == CLASS_RELOCATABLE && v.section == s)) {
        if (v.cls == CLASS_ABSOLUTE && !is_integer_type(v.type)) return done(ctx, b.add(0), ERR_INVALID_OPERAND);
        int32_t d = int32_t(v.value.u - ((s ? s->location : 0) + 2));
        if (!fitsByte(d)) return done(ctx, b.add(0), branch_reach_error(ctx.core, ERR_OUT_OF_RANGE));
        return done(ctx, b.add(uint32_t(d)), 0);
    }
    if (ctx.pass != 2) return done(ctx, b.add(0), 0);
    AsmExprValue field = v;
    int r = operand_relative(ctx.core, field, 8, 1, 1);
    return done(ctx, b.add(field.value.u), r);
}

}  // namespace

// JR [cc,] dst. Under -J in a relocatable section pass 1 defers it; the
// relaxation may grow it into JP cc,DA, and pass 2 takes the size that the
// relaxation settled.
int encode_relative_jump(BackendContext& ctx, MnemonicEntry* e) {
    uint8_t opcode = uint8_t(0x80 | opcode_of(e));  // "always"
    if (ctx.token.code == TOK_CONDITION) {
        opcode = uint8_t(static_cast<const ConditionEntry*>(ctx.token.ptr)->code << 4 | opcode_of(e));
        next_token(ctx.core);
        if (int r = expect_comma(ctx.core)) return done(ctx, Bytes{}.add(opcode).add(0), r);
    }
    AsmSection* s = ctx.section;
    bool absoluteSection = !s || s->kind == SECTION_ABSOLUTE;
    bool relax = opt(ctx, OPT_RELAX);
    if (ctx.pass != 2 && relax && !absoluteSection) {
        AsmExprNode* tree = expr_build_tree(ctx.core, POOL_PASS);
        if (!tree) return done(ctx, Bytes{}.add(opcode).add(0), -1);
        DeferredBranch* branch = branch_defer(ctx.core, tree);
        branch->size_change = 1;
        int r = done(ctx, Bytes{}.add(opcode).add(0), 0);
        branch->piece = s->piece;  // emitting after reserved space opens the branch's run
        return r;
    }
    AsmExprValue target;
    if (expr_evaluate_in_space(ctx.core, target, SPACE_PROGRAM)) return done(ctx, Bytes{}.add(opcode).add(0), -1);
    bool grown = false;
    if (ctx.pass == 2 && s && branch_outcome(ctx.core, s, s->location, &grown)) {
        if (grown) return jumpForm(ctx, opcode, target);
        // Refused the long form, a JR whose target needs it has none.
        if (int r = branch_reach_error(ctx.core, 0)) return done(ctx, Bytes{}.add(opcode).add(0), r);
        return shortForm(ctx, opcode, target);
    }
    switch (target.cls) {
    case CLASS_ABSOLUTE:
        if (absoluteSection || !relax) return shortForm(ctx, opcode, target);
        return jumpForm(ctx, opcode, target);
    case CLASS_RELOCATABLE:
        if (target.section == s) {
            int32_t d = int32_t(target.value.u - ((s ? s->location : 0) + 2));
            if (relax && !fitsByte(d)) return jumpForm(ctx, opcode, target);
        }
        return shortForm(ctx, opcode, target);
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED:
        if (relax) return jumpForm(ctx, opcode, target);
        return shortForm(ctx, opcode, target);
    default: return done(ctx, Bytes{}.add(opcode).add(0), ERR_INVALID_OPERAND);
    }
}

}  // namespace z8

using namespace z8;

void z8_select(BackendContext& ctx, SelectMode mode) {
    if (mode != SELECT_INSTALL) return;
    if (!ctx.data()) {
        auto* s = pool_new<Z8State>(POOL_RUN);
        std::copy_n(mnemonics(), kMnemonicCount, s->mnemonics);
        std::copy_n(dsp_mnemonics(), kDspMnemonicCount, s->dsp_mnemonics);
        ctx.data() = s;
    }
    ProcessorDesc& p = ctx.processor;
    if (p.type == TYPE_Z8PLUS) {
        bool mmregs = mmregs_in_force(ctx.core);
        p.registers = mmregs ? registers_z8plus_mmregs() : registers_z8plus();
        p.register_count = int32_t(mmregs ? kRegisterCountZ8PlusMmregs : kRegisterCountZ8Plus);
        p.vectors = vectors_z8plus();
        p.vector_count = int32_t(kVectorCountZ8Plus);
    } else {
        p.registers = registers_z8();
        p.register_count = int32_t(kRegisterCountZ8);
        p.vectors = vectors_z8();
        p.vector_count = int32_t(kVectorCountZ8);
    }
    p.mnemonics = state(ctx).mnemonics;
    p.mnemonic_count = int32_t(kMnemonicCount);
    p.keywords = keywords();
    p.keyword_count = int32_t(kKeywordCount);
    p.conditions = conditions();
    p.condition_count = int32_t(kConditionCount);
    p.vector_section = "$Vector8";
    p.branch_table = branch_table();
    p.encode_fn = z8_encode;
    p.suffix_fn = nullptr;
    p.relax_fn = z8_relax;
    p.opcode_pages = nullptr;
    p.opcode_page_count = 0;
    p.fill_unit = 0xFF;
    if (p.type != TYPE_DSP) return;
    // The DSP's own instruction set; vectors, relaxation and fill stay the Z8's.
    p.keywords = nullptr;
    p.keyword_count = 0;
    p.conditions = dsp_conditions();
    p.condition_count = int32_t(kDspConditionCount);
    p.registers = dsp_registers();
    p.register_count = int32_t(kDspRegisterCount);
    p.mnemonics = state(ctx).dsp_mnemonics;
    p.mnemonic_count = int32_t(kDspMnemonicCount);
    p.branch_table = dsp_branch_table();
    p.encode_fn = z8dsp_encode;
}

int z8_encode(BackendContext& ctx, const StatementLabel& label, MnemonicEntry* entry) {
    if (label.name) define_label(ctx.core, label.name_space, label.name);
    next_token(ctx.core);
    int result = run_form(ctx, entry);
    state(ctx).prev_opcode = opcode_of(entry);
    if (result) asm_report_error(ctx.core, result);
    else if (ctx.token.code != TOK_EOL) report_extra_operands(ctx.core);
    return result;
}

int32_t z8_relax(BackendContext&, DeferredBranch* branch, const AsmExprValue& target, int32_t* settled) {
    auto fits = [&](uint32_t value) { return fitsByte(int32_t(value - (branch->location + 2))); };
    switch (target.cls) {
    case CLASS_ABSOLUTE:
        // In an absolute section (one that `.org` made absolute after the
        // branch) a JR to an absolute target keeps its short form: pass 2
        // reports the distance it cannot bridge.
        if (branch->section->kind == SECTION_ABSOLUTE) return 0;
        break;
    case CLASS_RELOCATABLE:
        // A target in another section keeps the short form, unsettled.
        if (target.section != branch->section || fits(target.value.u)) return 0;
        break;
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED: break;
    default: return 0;
    }
    *settled = 1;
    return 1;
}

}  // namespace tarnasm

// Structure definitions: .struct opens one (structures do not nest), the
// member directives inside it lay members out at offsets counted in bits,
// .tag uses a structure as a member or gives a label a structure type, and
// .endstruct closes it with its size. Nothing is emitted.
//
// A member of a named structure is no symbol of its own: it is reached
// through the structure's name (S.member) or a label declared with it. In an
// anonymous structure each member label becomes an absolute symbol.
#include <algorithm>
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/listing.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// The alignment and the width per count of each member directive, in bits;
// 0 stands for 8 times the unit width of the section.
struct MemberRule {
    int32_t id;
    uint32_t align_bits;
    uint32_t width_bits;
};
constexpr MemberRule kMemberRules[] = {
    {DIR_BYTE, 0, 0},   {DIR_WORD, 16, 16}, {DIR_LONG, 32, 32},
    {DIR_FLOAT, 16, 32}, {DIR_ASCII, 8, 8},  {DIR_FIELD, 1, 1},
};

const MemberRule* memberRule(int32_t id) {
    auto it = std::find_if(std::begin(kMemberRules), std::end(kMemberRules),
                           [id](const MemberRule& r) { return r.id == id; });
    return it == std::end(kMemberRules) ? nullptr : it;
}

// Eight times the unit width of the current section. Pass 2 starts without
// one until a section is selected or emitted into again; a structure there
// takes the width of the section pass 1 started in (the target's last
// predefined section), so that both passes lay it out alike.
uint32_t unitBits(Assembler& a) {
    if (!a.sections.current && a.targets.chosen) {
        const TargetKind& kind = *a.targets.chosen->kind;
        if (kind.section_count && kind.sections[kind.section_count - 1].unit_width)
            return 8u * kind.sections[kind.section_count - 1].unit_width;
    }
    return 8u * current_unit_width(a);
}

uint64_t roundUp(uint64_t value, uint64_t step) { return step > 1 ? (value + step - 1) / step * step : value; }

// Offsets and sizes are kept in 32 bits.
constexpr uint64_t kMaxUnits = 0x7FFFFFFF;

// Shows a number in the listing's object column.
void showValue(Assembler& a, uint32_t value) {
    AsmSymbol shown;
    shown.cls = CLASS_ABSOLUTE;
    shown.type = TYPE_INT;
    shown.value.u = value;
    listing_set_value(a, &shown);
}

// A label that the structure directives define must be an ordinary name.
int checkOrdinary(Assembler& a, const StatementLabel& label) {
    if (!label.name || label.name_space == NS_ORDINARY) return 0;
    asm_report_error(a, ERR_ILLEGAL_SYMBOL, label.name);
    return -1;
}

// An absolute symbol of the label (a member of an anonymous structure, the
// size on .endstruct): defined once, error 11 for a second definition.
int defineAbsolute(Assembler& a, const char* name, uint32_t value, AsmSymbol* type) {
    AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, name);
    uint32_t defined = a.pass == 2 ? SYM_DEFINED2 : SYM_DEFINED1;
    if (s->flags & defined) {
        if (a.pass == 2) {
            asm_report_error(a, ERR_LABEL_DEFINED, s->name);
            return -1;
        }
        return 0;
    }
    s->flags |= defined;
    s->cls = CLASS_ABSOLUTE;
    s->type = TYPE_INT;
    s->value.raw = 0;
    s->value.u = value;
    if (type) {
        symbol_extras_make(s).struct_type = type;
        s->flags |= a.pass == 2 ? SYM_TYPED2 : SYM_TYPED1;
    }
    if (opt(a, OPT_XREF)) xref_add(a, s, XREF_DEFINITION);
    return 0;
}

// A member at `offset` units: a member of the named structure, or an
// absolute symbol in an anonymous one. `type` is the member's structure.
int addMember(Assembler& a, const StatementLabel& label, uint32_t offset, AsmSymbol* type) {
    showValue(a, offset);
    if (!label.name) return 0;
    StructureState& st = a.structures;
    if (!st.symbol) return defineAbsolute(a, label.name, offset, type);
    bool twice = std::find(st.seen.begin(), st.seen.end(), label.name) != st.seen.end();
    if (twice) {
        // The first definition stands.
        if (a.pass == 2) asm_report_error(a, ERR_MEMBER_TWICE, label.name);
        return a.pass == 2 ? -1 : 0;
    }
    st.seen.push_back(label.name);
    StructMember** link = &st.info->members;
    while (*link && (*link)->name != label.name) link = &(*link)->next;
    if (!*link) {
        *link = pool_new<StructMember>(POOL_RUN);
        (*link)->next = nullptr;
        (*link)->name = label.name;
    }
    // Pass 2 sees the offsets again: a layout that moved follows them.
    (*link)->offset = int32_t(offset);
    (*link)->structure = type;
    return 0;
}

// The member offset in units after aligning to `align` bits.
int alignedOffset(Assembler& a, uint64_t align, uint32_t& units) {
    StructureState& st = a.structures;
    st.bit_offset = roundUp(st.bit_offset, align);
    uint64_t u = st.bit_offset / unitBits(a);
    if (u > kMaxUnits) return ERR_OUT_OF_RANGE;
    units = uint32_t(u);
    return 0;
}

int advance(Assembler& a, uint64_t bits) {
    StructureState& st = a.structures;
    st.bit_offset += bits;
    return st.bit_offset / unitBits(a) > kMaxUnits ? ERR_OUT_OF_RANGE : 0;
}

// The optional count of a member directive: an absolute integer, 1 without.
int memberCount(Assembler& a, int32_t& count) {
    next_token(a);
    count = 1;
    if (a.token.code == TOK_EOL || a.token.code == TOK_END) return 0;
    if (int e = get_defined_int(a, count)) return e;
    return count < 0 ? ERR_OUT_OF_RANGE : 0;
}

// .tag inside a structure: a member of the named structure's type.
int tagMember(Assembler& a, const StatementLabel& label, AsmSymbol* type) {
    StructureState& st = a.structures;
    uint32_t offset = 0;
    if (int e = alignedOffset(a, unitBits(a), offset)) return e;
    int result = addMember(a, label, offset, type);
    if (type == st.symbol && st.symbol) {
        // The structure names itself: its size is not known yet, and the
        // offset doubles instead.
        if (int e = advance(a, st.bit_offset)) return e;
    } else {
        const StructInfo* t = symbol_extras(type).structure;
        if (int e = advance(a, (uint64_t(uint32_t(t->start)) + uint32_t(t->size)) * unitBits(a))) return e;
    }
    return result;
}

}  // namespace

bool structure_member_directive(int32_t id) { return memberRule(id) != nullptr; }

int dir_struct(Assembler& a, const StatementLabel& statementLabel, const DirectiveEntry*) {
    // A label of another kind is reported, and the structure is anonymous.
    StatementLabel label = statementLabel;
    int result = checkOrdinary(a, statementLabel);
    if (result) label.name = nullptr;
    next_token(a);
    int32_t start = 0;
    if (a.token.code != TOK_EOL && a.token.code != TOK_END) {
        // A bad offset is reported and the structure still opens (at 0), in
        // both passes alike: what follows up to .endstruct stays its body.
        int e = get_defined_int(a, start);
        if (!e && start < 0) e = ERR_OUT_OF_RANGE;
        if (e) {
            asm_report_error(a, e);
            skip_to_statement_end(a);
            start = 0;
            result = -1;
        }
    }
    StructureState& st = a.structures;
    st = StructureState{};
    st.bit_offset = uint64_t(uint32_t(start)) * unitBits(a);
    // The layout of an anonymous structure, of a second definition or of a
    // name that is no structure is a scratch one; pass 2 reports the name.
    st.info = pool_new<StructInfo>(POOL_RUN);
    *st.info = StructInfo{start, 0, nullptr};
    a.state.struct_definition = true;
    showValue(a, uint32_t(start));
    if (!label.name) return result;

    AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, label.name);
    st.symbol = s;
    bool first = a.pass == 2 ? !(s->flags & SYM_DEFINED2) : !(s->flags & SYM_DEFINED1);
    if (a.pass == 2) s->flags |= SYM_DEFINED2;
    if (first && a.pass != 2) {
        s->flags |= SYM_DEFINED1;
        s->cls = CLASS_ABSOLUTE;
        s->type = TYPE_INT;
        s->value.raw = 0;
        s->value.u = uint32_t(start);
        s->storage = STORAGE_STRUCT_TAG;
        StructInfo*& info = symbol_extras_make(s).structure;
        info = pool_new<StructInfo>(POOL_RUN);
        *info = StructInfo{start, 0, nullptr};
        if (opt(a, OPT_XREF)) xref_add(a, s, XREF_DEFINITION);
    }
    if (first && symbol_extras(s).structure) {
        st.info = symbol_extras(s).structure;
        st.info->start = start;
        s->value.u = uint32_t(start);
        return 0;
    }
    if (a.pass != 2) return 0;
    asm_report_error(a, ERR_LABEL_DEFINED, s->name);
    return -1;
}

int dir_struct_member(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    const MemberRule* rule = memberRule(entry->id);
    uint32_t unit = unitBits(a);
    // A label of another kind is reported; the member still takes its room.
    StatementLabel member = label;
    int result = checkOrdinary(a, label);
    if (result) member.name = nullptr;
    int32_t count = 1;
    if (int e = memberCount(a, count)) return e;
    uint32_t offset = 0;
    if (int e = alignedOffset(a, rule->align_bits ? rule->align_bits : unit, offset)) return e;
    if (int e = addMember(a, member, offset, nullptr)) result = e;
    if (int e = advance(a, uint64_t(uint32_t(count)) * (rule->width_bits ? rule->width_bits : unit))) return e;
    return result;
}

int dir_tag(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    next_token(a);
    AsmSymbol* type = nullptr;
    if (int e = parse_symbol_operand(a, type)) return e;
    // A .stag tag has the storage class of a structure but no layout.
    if (!symbol_extras(type).structure) return ERR_EXPECTED_STRUCTURE;
    // A structure defined further down was none yet in pass 1.
    if (!symbol_defined_this_pass(a, type)) {
        asm_report_error(a, ERR_FORWARD, type->name);
        return -1;
    }
    if (a.state.struct_definition) {
        if (int e = checkOrdinary(a, label)) return e;
        return tagMember(a, label, type);
    }
    // Outside a structure the label gets the structure as its type.
    if (!label.name) return ERR_LABEL_REQUIRED;
    if (int e = checkOrdinary(a, label)) return e;
    AsmSymbol* s = asm_symbol_lookup_or_create(a, NS_ORDINARY, label.name);
    if (symbol_extras(s).structure) {
        asm_report_error(a, ERR_ILLEGAL_SYMBOL, s->name);
        return -1;
    }
    symbol_extras_make(s).struct_type = type;
    s->flags |= a.pass == 2 ? SYM_TYPED2 : SYM_TYPED1;
    return 0;
}

int dir_endstruct(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    next_token(a);
    if (!a.state.struct_definition) return ERR_STRUCT_TRAILER;
    StructureState& st = a.structures;
    a.state.struct_definition = false;
    uint32_t units = 0;
    int error = alignedOffset(a, unitBits(a), units);
    int32_t size = error ? 0 : int32_t(units) - st.info->start;
    st.info->size = size;
    // The offset becomes the size, which a label on .endstruct receives.
    st.bit_offset = uint64_t(uint32_t(size)) * unitBits(a);
    showValue(a, uint32_t(size));
    if (error) return error;
    if (int e = checkOrdinary(a, label)) return e;
    if (label.name) return defineAbsolute(a, label.name, uint32_t(size), nullptr);
    return 0;
}

}  // namespace tarnasm

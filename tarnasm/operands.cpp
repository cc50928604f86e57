// Operand helpers: getters, punctuation, keywords, section and structure
// operands, and the field encoders with their relocations.
#include "tarnasm/operands.h"

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/listing.h"
#include "tarnasm/report.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// The symbol a relocation of `v` refers to.
AsmSymbol* relocationSymbol(const AsmExprValue& v) {
    if (v.symbol) return v.symbol;
    return v.section ? v.section->symbol : nullptr;
}

AsmSymbol* secondSymbol(const AsmExprValue& v) {
    if (v.symbol2) return v.symbol2;
    return v.section ? v.section->symbol : nullptr;
}

uint32_t sectionStart(const AsmSection* s) { return s ? s->start : 0; }

uint32_t cut(uint32_t value, int width) { return width >= 32 ? value : value & ((uint32_t(1) << width) - 1); }

// Below 2 to the power of the width, compared as signed numbers.
bool fitsSigned(uint32_t value, int width) { return width >= 32 || int64_t(int32_t(value)) < (int64_t(1) << width); }

// Error 69: the value does not fit its field, which is then 0.
void outOfRange(Assembler& a, uint32_t& bits, int& result) {
    asm_report_error(a, ERR_ADDRESS_RANGE);
    bits = 0;
    result = -1;
}

// Stores a field's bits in `v`: the byte that a HIGH or LOW operand selects,
// cut to the width.
void storeField(AsmExprValue& v, uint32_t bits, int width) {
    if (v.type == TYPE_HIGH) bits = (bits >> 8) & 0xFF;
    else if (v.type == TYPE_LOW) bits &= 0xFF;
    v.value.raw = 0;
    v.value.u = cut(bits, width);
}

// Moves the current location to the field for the relocations it records,
// and back afterwards.
struct FieldLocation {
    Assembler& a;
    uint32_t saved = 0;
    FieldLocation(Assembler& run, int offset) : a(run) {
        if (a.sections.current) {
            saved = a.sections.current->location;
            a.sections.current->location += uint32_t(offset);
        }
    }
    ~FieldLocation() {
        if (a.sections.current) a.sections.current->location = saved;
    }
    FieldLocation(const FieldLocation&) = delete;
    FieldLocation& operator=(const FieldLocation&) = delete;
};

// Records a relocation and keeps it as the instruction's pending one.
void pending(Assembler& a, int slot, AsmRelocation* r) {
    if (r && slot < 2) a.sections.pending_relocations[slot] = r;
}

// The width of the part of a value that HIGH, HIGH16, LOW or LOW16 takes; 0
// for a whole value.
int partBits(uint8_t type) {
    switch (type) {
    case TYPE_HIGH:
    case TYPE_LOW: return 8;
    case TYPE_HIGH16:
    case TYPE_LOW16: return 16;
    default: return 0;
    }
}

// The units of `unit` bytes that `bits` bits take.
int unitsOf(int bits, int unit) { return (bits + 8 * unit - 1) / (8 * unit); }

// With -a the module's sections are laid out before the second pass: a
// part of an address in one of them is taken of its final address, as of
// an absolute value, and needs no relocation.
void takeFinalPart(Assembler& a, AsmExprValue& v) {
    if (v.cls != CLASS_RELOCATABLE || !partBits(v.type) || !opt(a, OPT_ABSOLUTE) || !v.section) return;
    v.value.u += v.section->start + (v.section->kind == SECTION_ABSOLUTE ? 0 : v.section->provisional);
    v.cls = CLASS_ABSOLUTE;
    v.section = nullptr;
    v.symbol = nullptr;
}

// The relocations of a difference (class 4) or a negated address (class
// 5); any other class is error 68.
int differenceRelocations(Assembler& a, const AsmExprValue& v, int width) {
    switch (v.cls) {
    case CLASS_DIFFERENCE:
        pending(a, 0, relocation_add(a, v.reloc_op, width, secondSymbol(v)));
        pending(a, 1, relocation_add(a, 0, width, relocationSymbol(v)));
        return 0;
    case CLASS_NEGATED: pending(a, 0, relocation_add(a, 1, width, relocationSymbol(v))); return 0;
    default: asm_report_error(a, ERR_ADDRESS_TYPE); return -1;
    }
}

// The relocations of an address of class 2 (its section's start added) or
// 3 in a field of `width` bits at `offset` units; a whole address takes
// operation 2. A part of the address is relocated as a field of its own
// width on the field's low-order units, the others staying 0: the high-part
// operation (5 then 6) takes bits 8 to 15 into a field of 8 bits and bits
// 16 to 31 into one of 16 (over a wider field it would give that field's
// own high part), in byte sections only; the object can carry no other
// high part, which is error 70. `clear` tells that the field must hold 0,
// since the linker adds it to a 16-bit high part.
int addressRelocations(Assembler& a, AsmExprValue& v, int width, int offset, bool& clear) {
    clear = false;
    AsmSymbol* sym = relocationSymbol(v);
    const int part = partBits(v.type);
    if (!part) {
        FieldLocation at(a, offset);
        pending(a, 0, relocation_add(a, 2, width, sym));
        return 0;
    }
    const uint16_t unit = current_unit_width(a);
    const int bits = part < width ? part : width;
    if (part < width && !data_low_byte_first(a)) offset += unitsOf(width, unit) - unitsOf(part, unit);
    const bool high = v.type == TYPE_HIGH || v.type == TYPE_HIGH16;
    if (high && (unit != 1 || bits != part)) {
        asm_report_error(a, ERR_RELOC_OPERATION);
        return -1;
    }
    FieldLocation at(a, offset);
    if (high) {
        pending(a, 0, relocation_add(a, 5, 16, nullptr, v.value.i));
        pending(a, 1, relocation_add(a, 6, bits, sym));
        clear = bits > 8;
    } else if (unit == 1 || v.type == TYPE_LOW) {
        pending(a, 0, relocation_add(a, 7, bits, sym));
    } else {
        // Outside byte sections operation 7 adds a low byte only.
        pending(a, 0, relocation_add(a, 0, bits, sym));
    }
    return 0;
}

// The relocations of operand_field and of the data items, by the value's
// class; the section's start is added to a relocatable value. With -a a
// part of the module's own address is final.
int fieldRelocations(Assembler& a, AsmExprValue& v, int width, int offset, bool& clear) {
    takeFinalPart(a, v);
    clear = false;
    switch (v.cls) {
    case CLASS_ABSOLUTE: return 0;
    case CLASS_RELOCATABLE:
        v.value.u += sectionStart(v.section);
        [[fallthrough]];
    case CLASS_EXTERNAL: return addressRelocations(a, v, width, offset, clear);
    default: {
        FieldLocation at(a, offset);
        return differenceRelocations(a, v, width);
    }
    }
}

// The relocations of the page variant of operand_field for classes 2 to 5:
// `operation` for every type but HIGH (5 then 6).
int pageRelocations(Assembler& a, AsmExprValue& v, int width, uint8_t operation) {
    switch (v.cls) {
    case CLASS_ABSOLUTE: return 0;
    case CLASS_RELOCATABLE:
        v.value.u += sectionStart(v.section);
        [[fallthrough]];
    case CLASS_EXTERNAL: {
        AsmSymbol* sym = relocationSymbol(v);
        if (v.type == TYPE_HIGH) {
            pending(a, 0, relocation_add(a, 5, 16, nullptr, v.value.i));
            pending(a, 1, relocation_add(a, 6, width, sym));
        } else {
            pending(a, 0, relocation_add(a, operation, width, sym));
        }
        return 0;
    }
    default: return differenceRelocations(a, v, width);
    }
}

bool isName(int code) {
    return code == TOK_IDENT || code == TOK_LOCAL_IDENT || code == TOK_IDENT_PUBLIC || code == TOK_TEMP_REF;
}

// The text of a token that names something, or null.
const char* tokenName(const AsmToken& t) {
    if (isName(t.code)) return t.text();
    if (t.code == TOK_SYMBOL) return t.symbol()->name;
    if (t.code == TOK_REGISTER) return static_cast<const RegisterEntry*>(t.ptr)->name;
    if (t.code == TOK_CONDITION) return static_cast<const ConditionEntry*>(t.ptr)->name;
    return nullptr;
}

bool sectionNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '?' || c == '_' || c == '.';
}

int expectToken(Assembler& a, int code, int error) {
    if (a.token.code != code) return error;
    next_token(a);
    return 0;
}

}  // namespace

int get_absolute_int(Assembler& a, int32_t& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(a, v)) return -1;
    if (v.cls == CLASS_ABSOLUTE && is_integer_type(v.type)) {
        out = v.value.i;
        return 0;
    }
    if (v.cls == CLASS_UNDEFINED) {
        out = 0;
        asm_report_error(a, ERR_EXPECTED_ABSOLUTE);
        return 0;
    }
    return ERR_EXPECTED_ABSOLUTE;
}

int get_defined_int(Assembler& a, int32_t& out) {
    bool saved = a.scan.no_forward;
    a.scan.no_forward = true;
    int e = get_absolute_int(a, out);
    a.scan.no_forward = saved;
    return e;
}

int get_fixed(Assembler& a, double& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(a, v)) return -1;
    if (v.cls != CLASS_ABSOLUTE || v.type != TYPE_FLOAT) return ERR_EXPECTED_FIXED;
    out = v.value.d;
    return 0;
}

int get_float(Assembler& a, double& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(a, v)) return -1;
    if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_INT) {
        out = double(v.value.i);
        return 0;
    }
    if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_FLOAT) {
        out = v.value.d;
        return 0;
    }
    return ERR_EXPECTED_FLOAT;
}

int get_string(Assembler& a, const char*& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(a, v)) return -1;
    if (v.cls != CLASS_ABSOLUTE || v.type != TYPE_STRING) return ERR_EXPECTED_STRING;
    out = v.value.text ? v.value.text : "";
    return 0;
}

int get_logical(Assembler& a, int32_t& out) {
    bool saved = a.scan.no_forward;
    a.scan.no_forward = true;
    AsmExprValue v;
    int e = asm_expr_evaluate(a, v);
    a.scan.no_forward = saved;
    if (e) return -1;
    if (v.cls != CLASS_ABSOLUTE || (v.type != TYPE_INT && v.type != TYPE_LOGICAL)) return ERR_EXPECTED_LOGICAL;
    out = v.value.i != 0 ? 1 : 0;
    return 0;
}

int get_string_or_symbol(Assembler& a, const char*& out) {
    if (a.pass != 2 && peek_char_class(a) != TOK_DQUOTE) {
        next_token_in_mode(a, SCAN_RAW_STRING);
        if (a.token.code != TOK_STRING) return ERR_EXPECTED_STRING;
        out = a.token.text();
        next_token(a);
        return 0;
    }
    next_token(a);
    return get_string(a, out);
}

int expr_parse_condition(Assembler& a, AsmCondition& out) {
    a.options |= OPT_CONDITIONS_FIRST;
    next_token(a);
    out.tree = expr_build_tree(a, POOL_STATEMENT);
    out.second = 0;
    a.options &= ~OPT_CONDITIONS_FIRST;
    return out.tree ? 0 : -1;
}

int expect_comma(Assembler& a) {
    if (a.token.code == TOK_COMMA) {
        next_token(a);
        return 0;
    }
    return opt(a, OPT_COMPAT) ? 0 : ERR_EXPECTED_COMMA;
}

int list_separator(Assembler& a, bool& more, void (*step)(Assembler&)) {
    more = true;
    if (a.token.code == TOK_COMMA) {
        step(a);
        return 0;
    }
    if (a.token.code == TOK_EOL || a.token.code == TOK_END) {
        more = false;
        return 0;
    }
    if (opt(a, OPT_COMPAT)) return 0;
    more = false;
    return ERR_EXPECTED_COMMA;
}

int expect_colon(Assembler& a) { return expectToken(a, TOK_COLON, ERR_EXPECTED_COLON); }
int expect_immediate(Assembler& a) { return expectToken(a, TOK_HASH, ERR_EXPECTED_IMMEDIATE); }
int expect_equals(Assembler& a) { return expectToken(a, TOK_EQ, ERR_EXPECTED_ASSIGNMENT); }
int expect_rparen(Assembler& a) { return expectToken(a, TOK_RPAREN, ERR_EXPECTED_RPAREN); }
int expect_lparen(Assembler& a) { return expectToken(a, TOK_LPAREN, ERR_EXPECTED_LPAREN); }

void report_extra_operands(Assembler& a) {
    bool rendered = a.streams.current && a.streams.current->type[2] == '*';
    if (rendered) asm_report_error(a, ERR_INVALID_OPERAND);
    else asm_report_warning(a, WARN_EXTRA_CHARACTERS);
}

int parse_on_off(Assembler& a, int32_t& out) {
    next_token_no_lookup(a);
    if (!isName(a.token.code)) return 0;
    const char* name = a.token.text();
    if (equal_nocase(name, "on")) out = 1;
    else if (equal_nocase(name, "off")) out = 0;
    else return ERR_INVALID_OPERAND;
    next_token(a);
    return 0;
}

int parse_keyword(Assembler& a, const char* const* names, int count, int32_t& index) {
    const char* word = tokenName(a.token);
    if (!word) {
        for (int i = 0; i < count; ++i) {
            if (!names[i][0]) {
                index = i;
                return 0;
            }
        }
        return ERR_INVALID_OPERAND;
    }
    for (int i = 0; i < count; ++i) {
        if (names[i][0] && equal_nocase(names[i], word)) {
            index = i;
            next_token(a);
            return 0;
        }
    }
    return ERR_INVALID_OPERAND;
}

int parse_repeat_count(Assembler& a, int32_t& out) {
    out = 1;
    if (a.token.code != TOK_LBRACKET) return 0;
    next_token(a);
    if (int e = get_defined_int(a, out)) return e;
    return expectToken(a, TOK_RBRACKET, ERR_EXPECTED_RBRACKET);
}

int parse_section_operand(Assembler& a, AsmSymbol*& out) {
    out = nullptr;
    next_token_no_lookup(a);
    const char* name = nullptr;
    if (isName(a.token.code)) name = a.token.text();
    else if (a.token.code == TOK_STRING && sectionNameStart(a.token.text()[0])) name = a.token.text();
    if (!name) return ERR_INVALID_OPERAND;
    if (AsmSymbol* sym = asm_section_find(a, name, true)) {
        out = sym;
        return 0;
    }
    AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name(name));
    out = sym;
    int result = 0;
    if (!section_name_first_definition(a, sym, result)) return result;
    // Like the section .text stands for; a target without one (the Z8 with
    // the Z89C00 has "text" and "code") gives the section it starts in.
    AsmSymbol* text = asm_section_find(a, a.sections.text_name, false);
    AsmSection* like = text && text->section ? text->section : target_start_section(a);
    if (!like) asm_internal_error(a, "tarnasmmatch", __LINE__);
    AsmSection* s = section_create(a, SPACE_ANY, SECTION_RELOCATABLE, sym, 0, 0);
    s->unit_width = like->unit_width;
    s->backend = like->backend;
    return 0;
}

int parse_symbol_operand(Assembler& a, AsmSymbol*& out) {
    out = nullptr;
    AsmSymbol* sym = nullptr;
    if (a.token.code == TOK_SYMBOL) sym = a.token.symbol();
    else if (isName(a.token.code)) sym = asm_symbol_reference(a, NS_ORDINARY, a.token.text());
    if (!sym) return ERR_EXPECTED_STRUCTURE;
    next_token(a);
    if (sym->storage != STORAGE_STRUCT_TAG) return ERR_EXPECTED_STRUCTURE;
    out = sym;
    return 0;
}

int operand_field(Assembler& a, AsmExprValue& v, int width, int offset) {
    bool clear = false;
    int result = fieldRelocations(a, v, width, offset, clear);
    uint32_t bits = v.value.u;
    switch (v.type) {
    case TYPE_HIGH: bits = (bits >> 8) & 0xFF; break;
    case TYPE_HIGH16: bits = bits >> 16; break;
    case TYPE_LOW: bits &= 0xFF; break;
    case TYPE_LOW16: bits &= 0xFFFF; break;
    case TYPE_INT:
    case TYPE_INT6:
    case TYPE_INT_NOT:
        if (!fitsSigned(bits, width)) outOfRange(a, bits, result);
        break;
    default: break;
    }
    v.value.raw = 0;
    v.value.u = clear ? 0 : cut(bits, width);
    return result;
}

int operand_field_in_page(Assembler& a, AsmExprValue& v, int width, int offset, uint8_t operation) {
    int result = 0;
    {
        FieldLocation at(a, offset);
        result = pageRelocations(a, v, width, operation);
    }
    uint32_t bits = v.value.u;
    if (is_integer_type(v.type) && width > 4 && a.sections.current) {
        uint32_t here = a.sections.current->kind == SECTION_ABSOLUTE
                            ? a.sections.current->location
                            : a.sections.current->start + a.sections.current->location;
        if ((bits >> 8) != (here >> 8)) outOfRange(a, bits, result);
    }
    storeField(v, bits, width);
    return result;
}

int operand_field_high_bits(Assembler& a, AsmExprValue& v, int width, int offset, uint8_t operation) {
    int result = 0;
    {
        FieldLocation at(a, offset);
        switch (v.cls) {
        case CLASS_ABSOLUTE: break;
        case CLASS_RELOCATABLE:
            v.value.u += sectionStart(v.section);
            pending(a, 0, relocation_add(a, operation, width, relocationSymbol(v)));
            break;
        case CLASS_EXTERNAL: pending(a, 0, relocation_add(a, operation, width, relocationSymbol(v))); break;
        default:
            asm_report_error(a, ERR_ADDRESS_TYPE);
            result = -1;
            break;
        }
    }
    int shift = 16 - width;
    uint32_t bits = shift > 0 ? (v.value.u & 0xFFFF) >> shift : v.value.u;
    v.value.raw = 0;
    v.value.u = cut(bits, width);
    return result;
}

int operand_relative(Assembler& a, AsmExprValue& v, int width, int offset, int length) {
    int result = 0;
    {
        FieldLocation at(a, offset);
        AsmSection* cur = a.sections.current;
        uint32_t end = sectionStart(cur) + (cur ? cur->location : 0) + uint32_t(length);
        AsmSymbol* sym = relocationSymbol(v);
        auto sectionOperations = [&]() {
            if (v.type == TYPE_HIGH) {
                pending(a, 0, relocation_add(a, 5, 16, nullptr, v.value.i));
                pending(a, 1, relocation_add(a, 6, width, sym));
            } else if (v.type == TYPE_LOW) {
                pending(a, 0, relocation_add(a, 7, width, sym));
            } else {
                pending(a, 0, relocation_add(a, 3, width, sym));
            }
        };
        switch (v.cls) {
        case CLASS_ABSOLUTE:
            v.value.u -= end;
            pending(a, 0, relocation_add(a, 1, width, cur ? cur->symbol : nullptr));
            break;
        case CLASS_RELOCATABLE:
            v.value.u = v.value.u + sectionStart(v.section) - end;
            sectionOperations();
            break;
        case CLASS_EXTERNAL:
            v.value.u -= end;
            sectionOperations();
            break;
        case CLASS_DIFFERENCE:
            v.value.u -= end;
            pending(a, 0, relocation_add(a, v.reloc_op, width, secondSymbol(v)));
            break;
        case CLASS_NEGATED: pending(a, 0, relocation_add(a, 1, width, sym)); break;
        default:
            asm_report_error(a, ERR_ADDRESS_TYPE);
            result = -1;
            break;
        }
    }
    uint32_t bits = v.value.u;
    if (is_integer_type(v.type) && !fitsSigned(bits, width)) outOfRange(a, bits, result);
    storeField(v, bits, width);
    return result;
}

int operand_relocate_plain(Assembler& a, AsmExprValue& v, int width) {
    uint32_t before = v.value.u;
    bool clear = false;
    // An address the expression could not make (two externals added, say)
    // is error 68; the expression has reported why.
    if (fieldRelocations(a, v, width, 0, clear)) return -1;
    const bool part = partBits(v.type) != 0;
    if (width >= 32 && !part) return 0;
    int result = 0;
    if (width < 32 && is_integer_type(v.type) && !fitsSigned(before, width)) {
        asm_report_error(a, ERR_ADDRESS_RANGE);
        result = -1;
    }
    uint32_t bits = v.value.u;
    if (v.type == TYPE_HIGH16) bits >>= 16;
    else if (v.type == TYPE_LOW16) bits &= 0xFFFF;
    storeField(v, clear ? 0 : bits, width);
    return result;
}

int operand_field_by_width(Assembler& a, AsmExprValue& v, int code, int offset, int nibble) {
    bool upper = nibble == 4;
    if (code < 0) return operand_field_high_bits(a, v, -code, offset, upper ? 9 : 4);
    if (code == 3) return operand_field_in_page(a, v, 4, offset, upper ? 11 : 8);
    if (code == 8) return operand_field_in_page(a, v, 8, offset, 8);
    return operand_field_in_page(a, v, code, offset, upper ? 10 : 7);
}

int operand_field_paged(Assembler& a, AsmExprValue& v, int code, int offset) {
    if (code < 0) return operand_field_high_bits(a, v, -code, offset, 4);
    return operand_field_in_page(a, v, code, offset, 7);
}

int32_t branch_reevaluate(Assembler& a, DeferredBranch* branch, int32_t* settled) {
    *settled = 0;
    AsmSection* savedSection = a.sections.current;
    AsmSection* s = branch->section;
    uint32_t savedLocation = s->location;
    a.sections.current = s;
    s->location = branch->location;
    int32_t change = 0;
    AsmExprValue target;
    if (expr_evaluate_tree(a, target, branch->tree) == 0) {
        if (a.processor.relax_fn) change = a.processor.relax_fn(a.backend, branch, target, settled);
        else *settled = 1;
    }
    s->location = savedLocation;
    a.sections.current = savedSection;
    return change;
}

void fill_to_alignment(Assembler& a, uint32_t units) {
    listing_capture_begin(a);
    while (a.sections.current && a.sections.current->location % units != 0) {
        uint32_t unit = a.processor.fill_unit;
        uint32_t before = a.sections.current->location;
        switch (a.sections.current->unit_width) {
        case 1: emit_byte(a, unit & 0xFF); break;
        case 2: emit_word(a, unit & 0xFFFF); break;
        default: emit_long(a, unit); break;
        }
        // At the end of the address space nothing more goes in (error 135).
        if (a.sections.current->location == before) break;
    }
    listing_capture_end(a);
}

int parse_register_operand(Assembler& a, const RegisterEntry*& out) {
    if (a.token.code == TOK_REGISTER) {
        out = static_cast<const RegisterEntry*>(a.token.ptr);
        next_token(a);
        return 0;
    }
    AsmSymbol* sym = nullptr;
    switch (a.token.code) {
    case TOK_SYMBOL: sym = a.token.symbol(); break;
    case TOK_IDENT: sym = asm_symbol_reference(a, NS_ORDINARY, a.token.text()); break;
    case TOK_LOCAL_IDENT: sym = asm_symbol_reference(a, NS_LOCAL, a.token.text()); break;
    case TOK_IDENT_PUBLIC: sym = asm_symbol_reference(a, NS_PUBLIC, a.token.text()); break;
    case TOK_TEMP_REF: sym = asm_symbol_reference(a, NS_TEMPORARY, a.token.text()); break;
    default: break;
    }
    if (!sym || sym->type != TYPE_REGISTER) return ERR_EXPECTED_REGISTER;
    if (!symbol_defined_this_pass(a, sym)) {
        asm_report_error(a, ERR_FORWARD, sym->name);
        next_token(a);
        return -1;
    }
    out = sym->value.reg;
    next_token(a);
    return 0;
}

}  // namespace tarnasm

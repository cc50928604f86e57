// Operand helpers: getters, punctuation, keywords, section and structure
// operands, and the field encoders with their relocations.
#include "tarnasm/operands.h"

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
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
void outOfRange(uint32_t& bits, int& result) {
    asm_report_error(ERR_ADDRESS_RANGE);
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
    uint32_t saved = 0;
    explicit FieldLocation(int offset) {
        if (g_section) {
            saved = g_section->location;
            g_section->location += uint32_t(offset);
        }
    }
    ~FieldLocation() {
        if (g_section) g_section->location = saved;
    }
    FieldLocation(const FieldLocation&) = delete;
    FieldLocation& operator=(const FieldLocation&) = delete;
};

// Records a relocation and keeps it as the instruction's pending one.
void pending(int slot, AsmRelocation* r) {
    if (r && slot < 2) g_pending_relocations[slot] = r;
}

// The relocations of operand_field and its page variant for classes 2 to 5.
// `highOperation`: the operation used for types 2 and 3 (5 then 6) or 0 to
// use `plainOperation` for them too; `lowOperation`: for types 4 and 5.
int fieldRelocations(AsmExprValue& v, int width, bool pairForHigh16, uint8_t lowOperation, uint8_t plainOperation) {
    switch (v.cls) {
    case CLASS_ABSOLUTE: return 0;
    case CLASS_RELOCATABLE:
        v.value.u += sectionStart(v.section);
        [[fallthrough]];
    case CLASS_EXTERNAL: {
        AsmSymbol* sym = relocationSymbol(v);
        bool high = v.type == TYPE_HIGH || (pairForHigh16 && v.type == TYPE_HIGH16);
        if (high) {
            pending(0, relocation_add(5, 16, nullptr, v.value.i));
            pending(1, relocation_add(6, width, sym));
        } else if (v.type == TYPE_LOW || v.type == TYPE_LOW16) {
            pending(0, relocation_add(lowOperation, width, sym));
        } else {
            pending(0, relocation_add(plainOperation, width, sym));
        }
        return 0;
    }
    case CLASS_DIFFERENCE:
        pending(0, relocation_add(v.reloc_op, width, secondSymbol(v)));
        pending(1, relocation_add(0, width, relocationSymbol(v)));
        return 0;
    case CLASS_NEGATED: pending(0, relocation_add(1, width, relocationSymbol(v))); return 0;
    default: asm_report_error(ERR_ADDRESS_TYPE); return -1;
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

int expectToken(int code, int error) {
    if (g_token.code != code) return error;
    next_token();
    return 0;
}

}  // namespace

int get_absolute_int(int32_t& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(v)) return -1;
    if (v.cls == CLASS_ABSOLUTE && is_integer_type(v.type)) {
        out = v.value.i;
        return 0;
    }
    if (v.cls == CLASS_UNDEFINED) {
        out = 0;
        asm_report_error(ERR_EXPECTED_ABSOLUTE);
        return 0;
    }
    return ERR_EXPECTED_ABSOLUTE;
}

int get_fixed(double& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(v)) return -1;
    if (v.cls != CLASS_ABSOLUTE || v.type != TYPE_FLOAT) return ERR_EXPECTED_FIXED;
    out = v.value.d;
    return 0;
}

int get_float(double& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(v)) return -1;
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

int get_string(const char*& out) {
    AsmExprValue v;
    if (asm_expr_evaluate(v)) return -1;
    if (v.cls != CLASS_ABSOLUTE || v.type != TYPE_STRING) return ERR_EXPECTED_STRING;
    out = v.value.text ? v.value.text : "";
    return 0;
}

int get_logical(int32_t& out) {
    bool saved = g_scan.no_forward;
    g_scan.no_forward = true;
    AsmExprValue v;
    int e = asm_expr_evaluate(v);
    g_scan.no_forward = saved;
    if (e) return -1;
    if (v.cls != CLASS_ABSOLUTE || (v.type != TYPE_INT && v.type != TYPE_LOGICAL)) return ERR_EXPECTED_LOGICAL;
    out = v.value.i != 0 ? 1 : 0;
    return 0;
}

int get_string_or_symbol(const char*& out) {
    if (g_pass != 2 && peek_char_class() != TOK_DQUOTE) {
        next_token_in_mode(SCAN_RAW_STRING);
        if (g_token.code != TOK_STRING) return ERR_EXPECTED_STRING;
        out = g_token.text();
        next_token();
        return 0;
    }
    next_token();
    return get_string(out);
}

int expr_parse_condition(AsmCondition& out) {
    g_options |= OPT_CONDITIONS_FIRST;
    next_token();
    out.tree = expr_build_tree(POOL_STATEMENT);
    out.second = 0;
    g_options &= ~OPT_CONDITIONS_FIRST;
    return out.tree ? 0 : -1;
}

int expect_comma() {
    if (g_token.code == TOK_COMMA) {
        next_token();
        return 0;
    }
    return opt(OPT_COMPAT) ? 0 : ERR_EXPECTED_COMMA;
}

int expect_colon() { return expectToken(TOK_COLON, 98); }
int expect_immediate() { return expectToken(TOK_HASH, 97); }
int expect_equals() { return expectToken(TOK_EQ, 100); }
int expect_rparen() { return expectToken(TOK_RPAREN, ERR_EXPECTED_RPAREN); }
int expect_lparen() { return expectToken(TOK_LPAREN, ERR_EXPECTED_LPAREN); }

int parse_on_off(int32_t& out) {
    next_token_no_lookup();
    if (!isName(g_token.code)) return 0;
    const char* name = g_token.text();
    if (equal_nocase(name, "on")) out = 1;
    else if (equal_nocase(name, "off")) out = 0;
    else return ERR_INVALID_OPERAND;
    next_token();
    return 0;
}

int parse_keyword(const char* const* names, int count, int32_t& index) {
    const char* word = tokenName(g_token);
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
            next_token();
            return 0;
        }
    }
    return ERR_INVALID_OPERAND;
}

int parse_repeat_count(int32_t& out) {
    out = 1;
    if (g_token.code != TOK_LBRACKET) return 0;
    next_token();
    if (int e = get_absolute_int(out)) return e;
    return expectToken(TOK_RBRACKET, 105);
}

int parse_section_operand(AsmSymbol*& out) {
    out = nullptr;
    next_token_no_lookup();
    const char* name = nullptr;
    if (isName(g_token.code)) name = g_token.text();
    else if (g_token.code == TOK_STRING && sectionNameStart(g_token.text()[0])) name = g_token.text();
    if (!name) return ERR_INVALID_OPERAND;
    if (AsmSymbol* sym = asm_section_find(name, true)) {
        out = sym;
        return 0;
    }
    AsmSymbol* sym = asm_symbol_lookup_or_create(NS_ORDINARY, intern_name(name));
    out = sym;
    int result = 0;
    if (!section_name_first_definition(sym, result)) return result;
    AsmSymbol* text = asm_section_find(g_text_section_name, false);
    if (!text || !text->section) asm_internal_error("tarnasmmatch", __LINE__);
    AsmSection* s = section_create(SPACE_ANY, SECTION_RELOCATABLE, sym, 0, 0);
    s->unit_width = text->section->unit_width;
    s->backend = text->section->backend;
    return 0;
}

int parse_symbol_operand(AsmSymbol*& out) {
    out = nullptr;
    AsmSymbol* sym = nullptr;
    if (g_token.code == TOK_SYMBOL) sym = g_token.symbol();
    else if (isName(g_token.code)) sym = asm_symbol_reference(NS_ORDINARY, g_token.text());
    if (!sym) return ERR_EXPECTED_STRUCTURE;
    next_token();
    if (sym->storage != STORAGE_STRUCT_TAG) return ERR_EXPECTED_STRUCTURE;
    out = sym;
    return 0;
}

int operand_field(AsmExprValue& v, int width, int offset) {
    int result = 0;
    {
        FieldLocation at(offset);
        result = fieldRelocations(v, width, true, 7, 2);
    }
    uint32_t bits = v.value.u;
    switch (v.type) {
    case TYPE_HIGH: bits = (bits >> 8) & 0xFF; break;
    case TYPE_HIGH16: bits = bits >> 16; break;
    case TYPE_LOW: bits &= 0xFF; break;
    case TYPE_LOW16: bits &= 0xFFFF; break;
    case TYPE_INT:
    case TYPE_INT6:
    case TYPE_INT_NOT:
        if (!fitsSigned(bits, width)) outOfRange(bits, result);
        break;
    default: break;
    }
    v.value.raw = 0;
    v.value.u = cut(bits, width);
    return result;
}

int operand_field_in_page(AsmExprValue& v, int width, int offset, uint8_t operation) {
    int result = 0;
    {
        FieldLocation at(offset);
        result = fieldRelocations(v, width, false, operation, operation);
    }
    uint32_t bits = v.value.u;
    if (is_integer_type(v.type) && width > 4 && g_section) {
        uint32_t here = g_section->kind == SECTION_ABSOLUTE ? g_section->location : g_section->start + g_section->location;
        if ((bits >> 8) != (here >> 8)) outOfRange(bits, result);
    }
    storeField(v, bits, width);
    return result;
}

int operand_field_high_bits(AsmExprValue& v, int width, int offset, uint8_t operation) {
    int result = 0;
    {
        FieldLocation at(offset);
        switch (v.cls) {
        case CLASS_ABSOLUTE: break;
        case CLASS_RELOCATABLE:
            v.value.u += sectionStart(v.section);
            pending(0, relocation_add(operation, width, relocationSymbol(v)));
            break;
        case CLASS_EXTERNAL: pending(0, relocation_add(operation, width, relocationSymbol(v))); break;
        default:
            asm_report_error(ERR_ADDRESS_TYPE);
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

int operand_relative(AsmExprValue& v, int width, int offset, int length) {
    int result = 0;
    {
        FieldLocation at(offset);
        AsmSection* cur = g_section;
        uint32_t end = sectionStart(cur) + (cur ? cur->location : 0) + uint32_t(length);
        AsmSymbol* sym = relocationSymbol(v);
        auto sectionOperations = [&]() {
            if (v.type == TYPE_HIGH) {
                pending(0, relocation_add(5, 16, nullptr, v.value.i));
                pending(1, relocation_add(6, width, sym));
            } else if (v.type == TYPE_LOW) {
                pending(0, relocation_add(7, width, sym));
            } else {
                pending(0, relocation_add(3, width, sym));
            }
        };
        switch (v.cls) {
        case CLASS_ABSOLUTE:
            v.value.u -= end;
            pending(0, relocation_add(1, width, cur ? cur->symbol : nullptr));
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
            pending(0, relocation_add(v.reloc_op, width, secondSymbol(v)));
            break;
        case CLASS_NEGATED: pending(0, relocation_add(1, width, sym)); break;
        default:
            asm_report_error(ERR_ADDRESS_TYPE);
            result = -1;
            break;
        }
    }
    uint32_t bits = v.value.u;
    if (is_integer_type(v.type) && !fitsSigned(bits, width)) outOfRange(bits, result);
    storeField(v, bits, width);
    return result;
}

int operand_relocate_plain(AsmExprValue& v, int width) {
    uint32_t before = v.value.u;
    AsmSymbol* sym = relocationSymbol(v);
    switch (v.cls) {
    case CLASS_ABSOLUTE: break;
    case CLASS_RELOCATABLE:
        v.value.u += sectionStart(v.section);
        [[fallthrough]];
    case CLASS_EXTERNAL:
        if (v.type == TYPE_HIGH) {
            relocation_add(5, 16, nullptr, v.value.i);
            relocation_add(6, width, sym);
        } else if (v.type == TYPE_LOW) {
            relocation_add(7, width, sym);
        } else {
            relocation_add(2, width, sym);
        }
        break;
    case CLASS_DIFFERENCE:
        relocation_add(v.reloc_op, width, secondSymbol(v));
        relocation_add(0, width, sym);
        break;
    case CLASS_NEGATED: relocation_add(1, width, sym); break;
    default: asm_internal_error("tarnasmmatch", __LINE__);
    }
    if (width >= 32) return 0;
    int result = 0;
    if (is_integer_type(v.type) && !fitsSigned(before, width)) {
        asm_report_error(ERR_ADDRESS_RANGE);
        result = -1;
    }
    storeField(v, v.value.u, width);
    return result;
}

int operand_field_by_width(AsmExprValue& v, int code, int offset, int nibble) {
    bool upper = nibble == 4;
    if (code < 0) return operand_field_high_bits(v, -code, offset, upper ? 9 : 4);
    if (code == 3) return operand_field_in_page(v, 4, offset, upper ? 11 : 8);
    if (code == 8) return operand_field_in_page(v, 8, offset, 8);
    return operand_field_in_page(v, code, offset, upper ? 10 : 7);
}

int operand_field_paged(AsmExprValue& v, int code, int offset) {
    if (code < 0) return operand_field_high_bits(v, -code, offset, 4);
    return operand_field_in_page(v, code, offset, 7);
}

int32_t branch_reevaluate(DeferredBranch* branch, int32_t* settled) {
    *settled = 0;
    AsmSection* savedSection = g_section;
    AsmSection* s = branch->section;
    uint32_t savedLocation = s->location;
    g_section = s;
    s->location = branch->location;
    int32_t change = 0;
    AsmExprValue target;
    if (expr_evaluate_tree(target, branch->tree) == 0) {
        if (g_processor.relax_fn) change = g_processor.relax_fn(branch, target, settled);
        else *settled = 1;
    }
    s->location = savedLocation;
    g_section = savedSection;
    return change;
}

void fill_to_alignment() {
    listing_capture_begin();
    while (g_section && g_section->location % 128 != 0) {
        uint32_t unit = g_processor.fill_unit;
        if (g_section->unit_width == 1) unit &= 0xFF;
        emit_word(unit);
    }
    listing_capture_end();
}

int parse_register_operand(const RegisterEntry*& out) {
    if (g_token.code == TOK_REGISTER) {
        out = static_cast<const RegisterEntry*>(g_token.ptr);
        next_token();
        return 0;
    }
    AsmSymbol* sym = nullptr;
    switch (g_token.code) {
    case TOK_SYMBOL: sym = g_token.symbol(); break;
    case TOK_IDENT: sym = asm_symbol_reference(NS_ORDINARY, g_token.text()); break;
    case TOK_LOCAL_IDENT: sym = asm_symbol_reference(NS_LOCAL, g_token.text()); break;
    case TOK_IDENT_PUBLIC: sym = asm_symbol_reference(NS_PUBLIC, g_token.text()); break;
    case TOK_TEMP_REF: sym = asm_symbol_reference(NS_TEMPORARY, g_token.text()); break;
    default: break;
    }
    if (!sym || sym->type != TYPE_REGISTER) return ERR_EXPECTED_REGISTER;
    if (!symbol_defined_this_pass(sym)) {
        asm_report_error(ERR_FORWARD, sym->name);
        next_token();
        return -1;
    }
    out = sym->value.reg;
    next_token();
    return 0;
}

}  // namespace tarnasm

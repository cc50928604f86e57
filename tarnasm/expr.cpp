// The direct expression evaluator: the grammar from the logical level down
// to primaries, built-in functions, substrings and structure members.
#include "tarnasm/expr.h"

#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/expr_internal.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"

namespace tarnasm {

using namespace tarnrt;

uint32_t expr_binary_operator(int level, int code, bool tree) {
    switch (level) {
    case 0:
        if (code == TOK_ANDAND) return OP_LAND;
        if (code == TOK_OROR) return OP_LOR;
        if (code == TOK_XORXOR && !tree) return OP_LXOR;
        return 0;
    case 1:
        switch (code) {
        case TOK_EQEQ:
        case TOK_EQ: return OP_EQ;
        case TOK_NE: return OP_NE;
        case TOK_LT: return OP_LT;
        case TOK_GT: return OP_GT;
        case TOK_LE: return OP_LE;
        case TOK_GE: return OP_GE;
        default: return 0;
        }
    case 2:
        if (code == TOK_AMP) return OP_AND;
        if (code == TOK_CARET) return OP_XOR;
        if (code == TOK_BAR) return OP_OR;
        return 0;
    case 3:
        if (code == TOK_PLUS) return OP_ADD;
        if (code == TOK_MINUS) return OP_SUB;
        return 0;
    case 4:
        switch (code) {
        case TOK_STAR: return OP_MUL;
        case TOK_SLASH: return OP_DIV;
        case TOK_PERCENT: return OP_MOD;
        case TOK_SHR: return OP_SHR;
        case TOK_SHL: return OP_SHL;
        default: return 0;
        }
    case 5: return code == TOK_POWER ? uint32_t(OP_POWER) : 0u;
    default: return 0;
    }
}

bool is_unresolved_identifier(int code) {
    return code == TOK_IDENT || code == TOK_LOCAL_IDENT || code == TOK_TEMP_REF || code == TOK_IDENT_PUBLIC;
}

bool expr_formal_value(Assembler& a, const char* name, AsmExprValue& v) {
    if (!a.state.macro_expanding) return false;
    const MacroFormal* f = macro_find_formal(a, name);
    if (!f || (f->flags & MACRO_FORMAL_LOCAL)) return false;
    v = AsmExprValue{};
    v.cls = CLASS_ABSOLUTE;
    if (f->kind == MACRO_VALUE_NUMBER) {
        v.type = TYPE_INT;
        v.value.i = f->number;
    } else {
        v.type = TYPE_STRING;
        v.value.text = f->kind == MACRO_VALUE_TEXT ? f->text : intern_name("");
    }
    return true;
}

void expr_space_check(Assembler& a, const AsmSection* section, const char* name) {
    if (a.expr.space_mask == SPACE_ANY || !section) return;
    if (section->space == SPACE_ANY || (section->space & a.expr.space_mask)) return;
    asm_report_warning(a, WARN_ADDRESS_SPACE, name);
}

AsmExprValue expr_constant_value(const AsmToken& token) {
    AsmExprValue v;
    v.cls = CLASS_ABSOLUTE;
    switch (token.code) {
    case TOK_REGISTER:
        v.type = TYPE_REGISTER;
        v.value.ptr = token.ptr;
        break;
    case TOK_CONDITION:
        v.type = TYPE_CONDITION;
        v.value.ptr = token.ptr;
        break;
    case TOK_INTEGER:
        v.type = TYPE_INT;
        v.value.u = token.value;
        break;
    case TOK_FLOAT:
        v.type = TYPE_FLOAT;
        v.value.d = token.real();
        break;
    case TOK_STRING:
        v.type = TYPE_STRING;
        v.value.text = token.text();
        break;
    default: return AsmExprValue{};
    }
    return v;
}

AsmExprValue expr_location_value(Assembler& a) {
    AsmExprValue v;
    v.type = TYPE_INT;
    v.value.u = statement_location(a);
    if (!a.sections.current || a.sections.current->kind == SECTION_ABSOLUTE) {
        v.cls = CLASS_ABSOLUTE;
    } else {
        v.cls = CLASS_RELOCATABLE;
        v.section = a.sections.current;
        v.symbol = a.sections.current->symbol;
    }
    expr_space_check(a, a.sections.current, "$");
    return v;
}

int expr_radix_number(Assembler& a, uint32_t& value) {
    AsmToken number = peek_char(a);
    if (number.code == TOK_ERROR) {
        next_token(a);
        return -1;
    }
    if (number.code != TOK_INTEGER) return ERR_SYNTAX;
    value = number.value;
    next_token(a);
    return 0;
}

void expr_note_dependency(Assembler& a, AsmSymbol* s) {
    AsmSymbol* equate = a.symbols.equate_being_defined;
    if (equate && a.pass != 2 && !(equate->flags & SYM_DEFINED1) && (s->flags & SYM_LABEL))
        list_add_unique(a, equate, s);
}

int expr_member_chain(Assembler& a, AsmSymbol* s, int32_t& offset) {
    offset = 0;
    AsmSymbol* structure = s->structure ? s : s->struct_type;
    bool isTag = s->structure != nullptr;
    while (a.token.code == TOK_DOT && structure && structure->structure) {
        a.scan.member_access = true;
        a.scan.no_lookup = true;
        next_token(a);
        a.scan.no_lookup = false;
        if (a.token.code != TOK_IDENT && a.token.code != TOK_LOCAL_IDENT) {
            a.scan.member_access = false;
            return ERR_SYNTAX;
        }
        const char* name = a.token.text();
        const StructMember* m = structure->structure->members;
        while (m && m->name != name) m = m->next;
        if (!m) {
            a.scan.member_access = false;
            asm_report_error(a, ERR_NOT_MEMBER, name);
            return -1;
        }
        offset += isTag ? m->offset : m->offset - structure->structure->start;
        isTag = false;
        structure = m->structure;
        next_token(a);
        a.scan.member_access = false;
    }
    return 0;
}

std::string expr_substring(const char* text, int32_t start, int32_t length) {
    std::string s(text ? text : "");
    size_t size = s.size();
    size_t first = (start < 1 || size_t(start) > size) ? size : size_t(start - 1);
    size_t count = length < 1 ? 0 : size_t(length);
    return s.substr(first, count);
}

namespace {

int parseBinary(Assembler& a, int level, AsmExprValue& v);

// An absolute integer operand of a built-in function or substring: a full
// expression without forward references and without the space check.
int numberArgument(Assembler& a, int32_t& out) {
    bool savedForward = a.scan.no_forward;
    uint32_t savedMask = a.expr.space_mask;
    a.scan.no_forward = true;
    a.expr.space_mask = SPACE_ANY;
    AsmExprValue v;
    int e = parseBinary(a, 0, v);
    a.scan.no_forward = savedForward;
    a.expr.space_mask = savedMask;
    if (e) return e;
    if (v.cls == CLASS_UNDEFINED) {
        out = 0;
        return 0;
    }
    if (v.cls != CLASS_ABSOLUTE || !is_integer_type(v.type)) return ERR_EXPECTED_ABSOLUTE;
    out = v.value.i;
    return 0;
}

// "(" start [, length] ")" after a text; the current token is the '('.
int substringArguments(Assembler& a, const char* text, AsmExprValue& v) {
    next_token(a);
    int32_t start = 0, length = 1;
    if (int e = numberArgument(a, start)) return e;
    if (a.token.code == TOK_COMMA) {
        next_token(a);
        if (int e = numberArgument(a, length)) return e;
    }
    if (a.token.code != TOK_RPAREN) return ERR_EXPECTED_RPAREN;
    v = AsmExprValue{};
    v.cls = CLASS_ABSOLUTE;
    v.type = TYPE_STRING;
    v.value.text = intern_name(expr_substring(text, start, length));
    return 0;
}

// A name argument of a built-in function, read with lookup switched off.
struct NameArgument {
    const char* text = nullptr;
    uint32_t name_space = NS_ORDINARY;
};

int nameArgument(Assembler& a, NameArgument& out, bool plainIdentifierIsName) {
    int code = a.token.code;
    if (code == TOK_STRING) {
        out.text = a.token.text();
        return 0;
    }
    if (code == TOK_IDENT || code == TOK_LOCAL_IDENT || code == TOK_IDENT_PUBLIC) {
        const char* name = a.token.text();
        out.name_space = code == TOK_LOCAL_IDENT ? NS_LOCAL : NS_ORDINARY;
        if (a.state.macro_expanding) {
            const MacroFormal* f = macro_find_formal(a, name);
            if (f && !(f->flags & MACRO_FORMAL_LOCAL)) {
                out.text = f->kind == MACRO_VALUE_TEXT ? f->text : "";
                return 0;
            }
        }
        AsmSymbol* s = asm_symbol_lookup(a, out.name_space, name);
        if (s && (s->flags & SYM_SUBSTITUTION) && s->type == TYPE_STRING) {
            out.text = s->value.text ? s->value.text : "";
            return 0;
        }
        if (plainIdentifierIsName) {
            out.text = name;
            return 0;
        }
    }
    return ERR_EXPECTED_STRING_OR_SYMBOL;
}

int parseBuiltin(Assembler& a, AsmExprValue& v) {
    int function = a.token.code;
    bool savedLookup = a.scan.no_lookup;
    a.scan.no_lookup = true;
    auto finish = [&](int e) {
        a.scan.no_lookup = savedLookup;
        return e;
    };
    next_token(a);
    if (a.token.code != TOK_LPAREN) return finish(ERR_EXPECTED_LPAREN);
    next_token(a);
    NameArgument first;
    if (int e = nameArgument(a, first, function == TOK_ISDEFED)) return finish(e);
    next_token(a);
    v = AsmExprValue{};
    v.cls = CLASS_ABSOLUTE;
    v.type = TYPE_INT;
    switch (function) {
    case TOK_ISDEFED: {
        AsmSymbol* s = asm_symbol_lookup_or_create(a, first.name_space, intern_name(first.text));
        v.value.i = symbol_defined_this_pass(a, s) ? -1 : 0;
        break;
    }
    case TOK_SYMCMP: {
        if (a.token.code != TOK_COMMA) return finish(ERR_EXPECTED_COMMA);
        next_token(a);
        NameArgument second;
        if (int e = nameArgument(a, second, false)) return finish(e);
        next_token(a);
        std::string a = first.text ? first.text : "", b = second.text ? second.text : "";
        int c = 0;
        for (size_t i = 0;; ++i) {
            unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
            unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
            if (ca != cb) {
                c = ca < cb ? -1 : 1;
                break;
            }
            if (i >= a.size() && i >= b.size()) break;
        }
        v.value.i = c;
        break;
    }
    case TOK_SYMLEN: v.value.i = int32_t(std::string(first.text ? first.text : "").size()); break;
    case TOK_SYMSUB: {
        if (a.token.code != TOK_COMMA) return finish(ERR_EXPECTED_COMMA);
        a.scan.no_lookup = false;
        next_token(a);
        int32_t start = 0, length = 1;
        if (int e = numberArgument(a, start)) return finish(e);
        if (a.token.code == TOK_COMMA) {
            next_token(a);
            if (int e = numberArgument(a, length)) return finish(e);
        }
        a.scan.no_lookup = true;
        v.type = TYPE_STRING;
        v.value.text = intern_name(expr_substring(first.text, start, length));
        break;
    }
    default: return finish(ERR_SYNTAX);
    }
    if (a.token.code != TOK_RPAREN) return finish(ERR_EXPECTED_RPAREN);
    a.scan.no_lookup = savedLookup;
    next_token(a);
    return 0;
}

int symbolOperand(Assembler& a, AsmSymbol* s, AsmExprValue& v) {
    v = expr_value_of_symbol(a, s);
    if (a.pass == 2 && s->cls == CLASS_UNDEFINED) asm_report_error(a, ERR_UNDEFINED, s->name);
    expr_note_dependency(a, s);
    if (a.scan.no_forward && v.forward) {
        asm_report_error(a, ERR_FORWARD, s->name);
        v = AsmExprValue{};
        v.cls = CLASS_ABSOLUTE;
        v.type = TYPE_INT;
        next_token(a);
        return 0;
    }
    a.scan.after_symbol = true;
    next_token(a);
    a.scan.after_symbol = false;
    if (a.token.code == TOK_DOT && (s->structure || s->struct_type)) {
        int32_t offset = 0;
        if (int e = expr_member_chain(a, s, offset)) return e;
        v.value.u += uint32_t(offset);
    }
    expr_space_check(a, s->section, s->name);
    return 0;
}

int parsePrimary(Assembler& a, AsmExprValue& v) {
    v = AsmExprValue{};
    switch (a.token.code) {
    case TOK_REGISTER:
    case TOK_CONDITION:
    case TOK_INTEGER:
    case TOK_FLOAT:
        v = expr_constant_value(a.token);
        next_token(a);
        return 0;
    case TOK_STRING: {
        const char* text = a.token.text();
        v = expr_constant_value(a.token);
        next_token(a);
        if (a.token.code == TOK_LPAREN) {
            if (int e = substringArguments(a, text, v)) return e;
            next_token(a);
        }
        return 0;
    }
    case TOK_PERCENT:
        if (int e = expr_radix_number(a, v.value.u)) return e;
        v.cls = CLASS_ABSOLUTE;
        v.type = TYPE_INT;
        return 0;
    case TOK_DOLLAR:
        v = expr_location_value(a);
        next_token(a);
        return 0;
    case TOK_LPAREN: {
        if (++a.expr.parentheses > kMaxParentheses) return ERR_EXPR_OVERFLOW;
        next_token(a);
        if (int e = parseBinary(a, 0, v)) return e;
        if (a.token.code != TOK_RPAREN) return ERR_EXPECTED_RPAREN;
        next_token(a);
        return 0;
    }
    case TOK_SYMBOL: return symbolOperand(a, a.token.symbol(), v);
    case TOK_ERROR: return -1;
    default: break;
    }
    if (is_unresolved_identifier(a.token.code)) {
        const char* name = a.token.text();
        if (expr_formal_value(a, name, v)) {
            next_token(a);
            return 0;
        }
        return symbolOperand(a, asm_symbol_reference(a, identifier_name_space(a.token.code), name), v);
    }
    return ERR_SYNTAX;
}

uint32_t unaryOperator(int code) {
    switch (code) {
    case TOK_BANG: return OP_NOT;
    case TOK_MINUS: return OP_NEGATE;
    case TOK_PLUS: return OP_PLUS;
    case TOK_TILDE: return OP_COMPLEMENT;
    case TOK_LT:
    case TOK_LOW: return OP_LOW;
    case TOK_GT:
    case TOK_HIGH: return OP_HIGH;
    case TOK_HIGH16: return OP_HIGH16;
    case TOK_LOW16: return OP_LOW16;
    default: return 0;
    }
}

int parseUnary(Assembler& a, AsmExprValue& v) {
    if (uint32_t op = unaryOperator(a.token.code)) {
        next_token(a);
        if (int e = parseUnary(a, v)) return e;
        return expr_unary(op, v);
    }
    if (a.token.code >= TOK_ISDEFED && a.token.code <= TOK_SYMSUB) return parseBuiltin(a, v);
    return parsePrimary(a, v);
}

int parseBinary(Assembler& a, int level, AsmExprValue& v) {
    if (level > 5) return parseUnary(a, v);
    if (int e = parseBinary(a, level + 1, v)) return e;
    for (;;) {
        uint32_t op = expr_binary_operator(level, a.token.code, false);
        if (!op) return 0;
        next_token(a);
        AsmExprValue right;
        if (int e = parseBinary(a, level + 1, right)) return e;
        if (int e = expr_binary(a, op, v, right)) return e;
    }
}

}  // namespace

int expr_parse_builtin(Assembler& a, AsmExprValue& v) { return parseBuiltin(a, v); }

int asm_expr_evaluate(Assembler& a, AsmExprValue& out) {
    a.expr.parentheses = 0;
    out = AsmExprValue{};
    int e = parseBinary(a, 0, out);
    if (e) {
        asm_report_error(a, e);
        return -1;
    }
    return 0;
}

int expr_evaluate_in_space(Assembler& a, AsmExprValue& out, uint32_t mask) {
    a.expr.space_mask = mask;
    int r = asm_expr_evaluate(a, out);
    a.expr.space_mask = SPACE_ANY;
    return r;
}

}  // namespace tarnasm

// The grammar of expressions, from the logical level down to primaries,
// built-in functions, substrings and structure members: read once, by
// `Grammar`, for both forms. A sink makes the items: `ValueSink` computes
// each value at once (the direct evaluator), `TreeSink` makes the nodes of
// the tree form (evaluated later, expr_tree.cpp). Where the tree form has
// rules of its own, the sink's constants say so:
// - kLogicalXor: '^^' at the logical level (direct only);
// - kNotOverExpression: '!' takes the whole expression after it (tree);
//   else it is a unary operator like '-';
// - kOperandForms: "register : operand [+|- name]" and '#', '@', '@@'
//   before an operand (tree);
// - kSubstrings: "text"(start, length) (direct only);
// - kEndAfterPlus: '+' before the end of the line has no right operand (tree).
// The operator rules themselves are in expr_rules.cpp.
#include "tarnasm/expr.h"

#include <array>
#include <string>
#include <string_view>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

bool isUnresolvedIdentifier(int code) {
    return code == TOK_IDENT || code == TOK_LOCAL_IDENT || code == TOK_TEMP_REF || code == TOK_IDENT_PUBLIC;
}

// A macro parameter or local name of the innermost expansion as a value.
bool formalValue(Assembler& a, const char* name, AsmExprValue& v) {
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

// Warning 15 when `section` lies outside the operand's address spaces.
void spaceCheck(Assembler& a, const AsmSection* section, const char* name) {
    if (a.expr.space_mask == SPACE_ANY || !section) return;
    if (section->space == SPACE_ANY || (section->space & a.expr.space_mask)) return;
    asm_report_warning(a, WARN_ADDRESS_SPACE, name);
}

// The absolute value of a register, condition, integer, float or string
// token (any other token gives an undefined value). One return object, built
// in the caller's place: a copy of it, read whole right after its fields
// were stored one by one, stalled every constant of an expression.
AsmExprValue constantValue(const AsmToken& token) {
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
    default: v.cls = CLASS_UNDEFINED; break;
    }
    return v;
}

// The value of '$': the location of the statement, relocatable in a
// relocatable section; checked against the operand's address spaces.
AsmExprValue locationValue(Assembler& a) {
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
    spaceCheck(a, a.sections.current, "$");
    return v;
}

// The radix number after a '%' token, read and passed over. 0, an error
// number, or -1 when reported.
int radixNumber(Assembler& a, uint32_t& value) {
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

// Collects a label into the dependency list of the equate being defined
// (inline: outside an equate, where most names are read, it is one test).
inline void noteDependency(Assembler& a, AsmSymbol* s) {
    AsmSymbol* equate = a.symbols.equate_being_defined;
    if (equate && a.pass != 2 && !(equate->flags & SYM_DEFINED1) && (s->flags & SYM_LABEL))
        list_add_unique(a, equate, s);
}

// Reads ". member" pairs after a structure or a symbol declared with one;
// the offset they add. A member's offset counts from the structure's start
// offset, which is the value of the structure's name: S.m is m's offset,
// and x.m for x declared with S is x plus the distance of m from S's start.
// 0, an error number, or -1 when reported.
int memberChain(Assembler& a, AsmSymbol* s, int32_t& offset) {
    offset = 0;
    AsmSymbol* structure = symbol_extras(s).structure ? s : symbol_extras(s).struct_type;
    while (a.token.code == TOK_DOT && structure && symbol_extras(structure).structure) {
        a.scan.member_access = true;
        a.scan.no_lookup = true;
        next_token(a);
        a.scan.no_lookup = false;
        if (a.token.code != TOK_IDENT && a.token.code != TOK_LOCAL_IDENT) {
            a.scan.member_access = false;
            return ERR_SYNTAX;
        }
        const char* name = a.token.text();
        const StructInfo* info = symbol_extras(structure).structure;
        const StructMember* m = info->members;
        while (m && m->name != name) m = m->next;
        if (!m) {
            a.scan.member_access = false;
            asm_report_error(a, ERR_NOT_MEMBER, name);
            return -1;
        }
        offset += m->offset - info->start;
        structure = m->structure;
        next_token(a);
        a.scan.member_access = false;
    }
    return 0;
}

// `length` characters from character `start` (counted from 1); a start
// outside the text starts at its end, a length below 1 is 0.
std::string substring(const char* text, int32_t start, int32_t length) {
    std::string s(text ? text : "");
    size_t size = s.size();
    size_t first = (start < 1 || size_t(start) > size) ? size : size_t(start - 1);
    size_t count = length < 1 ? 0 : size_t(length);
    return s.substr(first, count);
}

AsmExprValue absoluteInt(uint32_t value) {
    AsmExprValue v;
    v.cls = CLASS_ABSOLUTE;
    v.type = TYPE_INT;
    v.value.u = value;
    return v;
}

// Reads a whole expression at the current token with the direct evaluator.
int readValue(Assembler& a, AsmExprValue& v);

// An absolute integer operand of a built-in function or substring: a full
// expression without forward references and without the space check.
int numberArgument(Assembler& a, int32_t& out) {
    bool savedForward = a.scan.no_forward;
    uint32_t savedMask = a.expr.space_mask;
    a.scan.no_forward = true;
    a.expr.space_mask = SPACE_ANY;
    AsmExprValue v;
    int e = readValue(a, v);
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
    v.value.text = intern_name(substring(text, start, length));
    return 0;
}

// A name argument of a built-in function, read with lookup switched off.
struct NameArgument {
    const char* text = nullptr;
    uint32_t name_space = NS_ORDINARY;
};

// The text of a substitution symbol of that name, or none.
const char* substitutionText(Assembler& a, uint32_t nameSpace, const char* name) {
    AsmSymbol* s = asm_symbol_lookup(a, nameSpace, name);
    if (s && (s->flags & SYM_SUBSTITUTION) && s->type == TYPE_STRING) return s->value.text ? s->value.text : "";
    return nullptr;
}

// A parameter's text as a name argument: a quoted argument loses its two
// quotes, as a raw string operand does, so that `m "abc"` and `m abc` name
// the same text; a text that names a substitution symbol stands for that
// symbol's text, as it does where the parameter is substituted.
const char* formalArgumentText(Assembler& a, const MacroFormal& f) {
    if (f.kind != MACRO_VALUE_TEXT) return "";
    std::string_view text = f.text;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return intern_name(text.substr(1, text.size() - 2));
    const char* symbolText = substitutionText(a, NS_ORDINARY, f.text);
    return symbolText ? symbolText : f.text;
}

// Takes the token of a name argument. A macro parameter is not substituted
// there: the argument names the parameter, whose text is then used whole.
void nextNameArgumentToken(Assembler& a) {
    bool savedSubstitution = a.scan.no_substitution;
    a.scan.no_substitution = true;
    next_token(a);
    a.scan.no_substitution = savedSubstitution;
}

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
            if (f && (f->kind == MACRO_VALUE_TEXT || !(f->flags & MACRO_FORMAL_LOCAL))) {
                out.text = formalArgumentText(a, *f);
                return 0;
            }
        }
        if (const char* symbolText = substitutionText(a, out.name_space, name)) {
            out.text = symbolText;
            return 0;
        }
        if (plainIdentifierIsName) {
            out.text = name;
            return 0;
        }
    }
    return ERR_EXPECTED_STRING_OR_SYMBOL;
}

// A built-in function call at the current token ($ISDEFED and its kin):
// its absolute value. 0, an error number, or -1 when reported.
int builtinCall(Assembler& a, AsmExprValue& v) {
    int function = a.token.code;
    bool savedLookup = a.scan.no_lookup;
    a.scan.no_lookup = true;
    auto finish = [&](int e) {
        a.scan.no_lookup = savedLookup;
        return e;
    };
    next_token(a);
    if (a.token.code != TOK_LPAREN) return finish(ERR_EXPECTED_LPAREN);
    nextNameArgumentToken(a);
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
        nextNameArgumentToken(a);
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
        v.value.text = intern_name(substring(first.text, start, length));
        break;
    }
    default: return finish(ERR_SYNTAX);
    }
    if (a.token.code != TOK_RPAREN) return finish(ERR_EXPECTED_RPAREN);
    a.scan.no_lookup = savedLookup;
    next_token(a);
    return 0;
}

// The direct form: each item is its value, computed at once.
struct ValueSink {
    using Item = AsmExprValue;
    static constexpr bool kLogicalXor = true;
    static constexpr bool kNotOverExpression = false;
    static constexpr bool kOperandForms = false;
    static constexpr bool kSubstrings = true;
    static constexpr bool kEndAfterPlus = false;

    Assembler& a;

    void constant(const AsmExprValue& v, Item& out) { out = v; }
    // (Stored field by field: a whole record built first and then copied
    // cost every number a second set of stores.)
    void integer(uint32_t value, Item& out) {
        out = AsmExprValue{};
        out.cls = CLASS_ABSOLUTE;
        out.type = TYPE_INT;
        out.value.u = value;
    }
    void location(Item& out) { out = locationValue(a); }
    void symbol(AsmSymbol* s, Item& out) { expr_set_symbol_value(a, s, out); }
    void member(uint32_t offset, Item& out) { out.value.u += offset; }
    void parens(Item&) {}
    int unary(uint32_t op, int, Item& operand) { return expr_unary(op, operand); }
    int binary(uint32_t op, int, Item& left, const Item& right) { return expr_binary(a, op, left, right); }
};

bool isOwnConstantToken(int code) {
    return code == TOK_INTEGER || code == TOK_FLOAT || code == TOK_REGISTER || code == TOK_CONDITION;
}

// A leaf and its value in one piece of a pool: one allocation instead of
// two, and the value next to the node that reads it.
struct LeafNode {
    AsmExprNode node;
    AsmExprValue value;
};

[[gnu::always_inline]] inline AsmExprNode* newLeaf(uint32_t op, const AsmExprValue& v, int pool) {
    auto* leaf = new (pool_alloc(sizeof(LeafNode), pool)) LeafNode{AsmExprNode{.op = op}, v};
    leaf->node.value = &leaf->value;
    return &leaf->node;
}

AsmExprNode* newInner(uint32_t op, int token, AsmExprNode* left, AsmExprNode* right, int pool) {
    return new (pool_alloc(sizeof(AsmExprNode), pool))
        AsmExprNode{.op = op, .token = uint16_t(token), .left = left, .right = right};
}

// The tree form: each item is a node in the tree's pool.
struct TreeSink {
    using Item = AsmExprNode*;
    static constexpr bool kLogicalXor = false;
    static constexpr bool kNotOverExpression = true;
    static constexpr bool kOperandForms = true;
    static constexpr bool kSubstrings = false;
    static constexpr bool kEndAfterPlus = true;

    Assembler& a;
    // Whether the tree is made from the tokens alone, so that reading them
    // again builds it again: false once an item draws on the state of the
    // pass (see expr_build_tree).
    bool replayable = true;
    // The tree's items, when it may be kept flat: the grammar gives the
    // items in postfix order, each after its operands.
    std::vector<FlatItem>* flat = nullptr;

    void flatItem(uint8_t op, uint8_t cls = CLASS_UNDEFINED, uint8_t type = TYPE_NONE, AsmValueBits value = {}) {
        if (flat) flat->push_back(FlatItem{op, cls, type, value});
    }

    AsmExprNode* leaf(uint32_t op, const AsmExprValue& v) { return newLeaf(op, v, a.expr.tree_pool); }
    AsmExprNode* join(uint32_t op, int token, AsmExprNode* left, AsmExprNode* right) {
        return newInner(op, token, left, right, a.expr.tree_pool);
    }

    [[gnu::always_inline]] void constant(const AsmExprValue& v, Item& out) {
        // A constant token is still the current one when its value is
        // given; other constants are read from several tokens (a built-in
        // function, whose answer depends on the pass, a radix number, a
        // string) or stand for a macro parameter.
        if (!isOwnConstantToken(a.token.code)) replayable = false;
        flatItem(OP_CONSTANT, v.cls, v.type, v.value);
        out = leaf(OP_CONSTANT, v);
    }
    void integer(uint32_t value, Item& out) { constant(absoluteInt(value), out); }
    void location(Item& out) {
        replayable = false;
        AsmSymbol* equate = a.symbols.equate_being_defined;
        if (equate && a.pass != 2 && !(equate->flags & SYM_DEFINED1)) {
            // The location of an equate's '$' must follow the code when
            // labels move, so it becomes a label of its own.
            AsmExprValue v;
            v.symbol = new_generated_label(a);
            out = leaf(OP_SYMBOL, v);
            return;
        }
        AsmExprValue v = locationValue(a);
        out = leaf(v.cls == CLASS_ABSOLUTE ? OP_CONSTANT : OP_LOCATION, v);
    }
    void symbol(AsmSymbol* s, Item& out) {
        // A name looked up while reading may find another symbol in
        // another pass; a symbol token carries its own.
        if (a.token.code != TOK_SYMBOL) replayable = false;
        AsmExprValue v;
        v.symbol = s;
        flatItem(OP_SYMBOL, CLASS_UNDEFINED, TYPE_NONE, AsmValueBits{.ptr = s});
        out = leaf(OP_SYMBOL, v);
    }
    void member(uint32_t offset, Item& out) {
        replayable = false;
        out = join(OP_ADD, 0, out, leaf(OP_CONSTANT, absoluteInt(offset)));
    }
    void parens(Item& out) { out = join(OP_PARENS, TOK_LPAREN, out, nullptr); }
    // An operand form is evaluated without its operands (an error): it has
    // no postfix form.
    int unary(uint32_t op, int token, Item& operand) {
        if (op == OP_OPERAND_FORM) replayable = false;
        flatItem(uint8_t(op));
        operand = join(op, token, operand, nullptr);
        return 0;
    }
    [[gnu::always_inline]] int binary(uint32_t op, int token, Item& left, const Item& right) {
        if (op == OP_OPERAND_FORM) replayable = false;
        if (!right) flatItem(kFlatMissing);
        flatItem(uint8_t(op));
        left = join(op, token, left, right);
        return 0;
    }
};

// The binary operators: token, level, operation.
struct BinaryRow {
    int16_t code;
    int8_t level;
    uint32_t op;
};
constexpr BinaryRow kBinaryRows[] = {
    {TOK_ANDAND, 0, OP_LAND}, {TOK_OROR, 0, OP_LOR},    {TOK_XORXOR, 0, OP_LXOR},  {TOK_EQEQ, 1, OP_EQ},
    {TOK_EQ, 1, OP_EQ},       {TOK_NE, 1, OP_NE},       {TOK_LT, 1, OP_LT},        {TOK_GT, 1, OP_GT},
    {TOK_LE, 1, OP_LE},       {TOK_GE, 1, OP_GE},       {TOK_AMP, 2, OP_AND},      {TOK_CARET, 2, OP_XOR},
    {TOK_BAR, 2, OP_OR},      {TOK_PLUS, 3, OP_ADD},    {TOK_MINUS, 3, OP_SUB},    {TOK_STAR, 4, OP_MUL},
    {TOK_SLASH, 4, OP_DIV},   {TOK_PERCENT, 4, OP_MOD}, {TOK_SHR, 4, OP_SHR},      {TOK_SHL, 4, OP_SHL},
    {TOK_POWER, 5, OP_POWER},
};
// The codes of the operator tokens lie between these two, so that most
// tokens after an operand (a comma, the line end) need no search.
constexpr int kFirstBinaryToken = TOK_LT;
constexpr int kLastBinaryToken = TOK_OROR;
static_assert([] {
    for (const BinaryRow& r : kBinaryRows)
        if (r.code < kFirstBinaryToken || r.code > kLastBinaryToken) return false;
    return true;
}());
// The operation and level of each token code from kFirstBinaryToken on, as
// a form reads it (op 0: no operator; '^^' is one only where the form has
// kLogicalXor): every operand is followed by a look-up, and most by two (the
// levels above give the operator back to the one it belongs to), so the
// rows are resolved here once rather than searched each time. Filled from
// the end, the first row of a code is the one it has, as in a search.
struct BinaryOperator {
    uint8_t op;
    int8_t level;
};
template <bool kLogicalXor>
constexpr auto kBinaryOperatorOf = [] {
    std::array<BinaryOperator, kLastBinaryToken - kFirstBinaryToken + 1> of{};
    for (size_t i = std::size(kBinaryRows); i-- > 0;) {
        const BinaryRow& r = kBinaryRows[i];
        bool taken = r.op != OP_LXOR || kLogicalXor;
        of[size_t(r.code - kFirstBinaryToken)] = taken ? BinaryOperator{uint8_t(r.op), r.level} : BinaryOperator{};
    }
    return of;
}();

template <class Sink>
class Grammar {
public:
    using Item = typename Sink::Item;

    Grammar(Assembler& run, Sink& items) : a(run), sink(items) {}

    // The binary levels: 0 logical, 1 relations, 2 bitwise, 3 additive,
    // 4 multiplicative, 5 power, each left-associative; then unary
    // operators. An operand, then every operator of `level` or above that
    // follows it, each with the operand that the operators of the levels
    // above it make.
    int binary(int level, Item& out) {
        if (int e = unary(out)) return e;
        return operators(level, out);
    }

private:
    Assembler& a;
    Sink& sink;

    int operators(int lowest, Item& out) {
        for (;;) {
            int level = 0;
            uint32_t op = binaryOperator(a.token.code, level);
            if (!op || level < lowest) return 0;
            int code = a.token.code;
            next_token(a);
            Item right{};
            if (!(Sink::kEndAfterPlus && op == OP_ADD && a.token.code == TOK_EOL)) {
                // binary(level + 1, right), with no call for the operators
                // after the operand unless one follows that binds tighter
                // (most operands end at a comma, the line's end or an
                // operator of this level or below).
                if (int e = unary(right)) return e;
                if (bindsTighter(a.token.code, level)) {
                    if (int e = operators(level + 1, right)) return e;
                }
            }
            if (int e = sink.binary(op, code, out, right)) return e;
        }
    }

    static bool bindsTighter(int code, int level) {
        int next = 0;
        return binaryOperator(code, next) && next > level;
    }

    // The operator of a token and its level, or 0.
    static uint32_t binaryOperator(int code, int& level) {
        constexpr auto& of = kBinaryOperatorOf<Sink::kLogicalXor>;
        size_t slot = size_t(unsigned(code - kFirstBinaryToken));
        if (slot >= of.size()) return 0;
        BinaryOperator found = of[slot];
        level = found.level;
        return found.op;
    }

    // '<' and '>' before an operand (where no relation can stand) take its
    // low and high byte.
    static uint32_t unaryOperator(int code) {
        switch (code) {
        case TOK_BANG: return Sink::kNotOverExpression ? 0u : uint32_t(OP_NOT);
        case TOK_MINUS: return OP_NEGATE;
        case TOK_PLUS: return OP_PLUS;
        case TOK_TILDE: return OP_COMPLEMENT;
        case TOK_LT:
        case TOK_LOW: return OP_LOW;
        case TOK_GT:
        case TOK_HIGH: return OP_HIGH;
        case TOK_HIGH16: return OP_HIGH16;
        case TOK_LOW16: return OP_LOW16;
        case TOK_HASH:
        case TOK_AT:
        case TOK_ATAT: return Sink::kOperandForms ? uint32_t(OP_OPERAND_FORM) : 0u;
        default: return 0;
        }
    }

    int unary(Item& out) {
        int code = a.token.code;
        // The commonest operands, numbers and known names, go straight to
        // their items (as primary would make them).
        if (code == TOK_INTEGER) {
            sink.integer(a.token.value, out);
            next_token(a);
            return 0;
        }
        if (code == TOK_SYMBOL) return symbol(a.token.symbol(), out);
        if (uint32_t op = unaryOperator(code)) {
            next_token(a);
            if (int e = unary(out)) return e;
            return sink.unary(op, code, out);
        }
        // A built-in function is a constant (what it has read when it fails).
        if (code >= TOK_ISDEFED && code <= TOK_SYMSUB) {
            AsmExprValue v;
            int e = builtinCall(a, v);
            sink.constant(v, out);
            return e;
        }
        return primary(out);
    }

    int primary(Item& out) {
        switch (a.token.code) {
        case TOK_BANG: {  // (reached only where '!' takes the whole expression)
            next_token(a);
            if (int e = binary(0, out)) return e;
            return sink.unary(OP_NOT, TOK_BANG, out);
        }
        case TOK_LPAREN: {
            if (++a.expr.parentheses > kMaxParentheses) return ERR_EXPR_OVERFLOW;
            next_token(a);
            if (int e = binary(0, out)) return e;
            if (a.token.code != TOK_RPAREN) return ERR_EXPECTED_RPAREN;
            next_token(a);
            sink.parens(out);
            return 0;
        }
        case TOK_REGISTER:
            sink.constant(constantValue(a.token), out);
            next_token(a);
            if (Sink::kOperandForms && a.token.code == TOK_COLON) return operandForm(out);
            return 0;
        case TOK_CONDITION:
        case TOK_INTEGER:
        case TOK_FLOAT:
            sink.constant(constantValue(a.token), out);
            next_token(a);
            return 0;
        case TOK_STRING: {
            const char* text = a.token.text();
            AsmExprValue v = constantValue(a.token);
            next_token(a);
            int e = 0;
            if (Sink::kSubstrings && a.token.code == TOK_LPAREN) {
                e = substringArguments(a, text, v);
                if (!e) next_token(a);
            }
            sink.constant(v, out);
            return e;
        }
        case TOK_PERCENT: {
            uint32_t number = 0;
            if (int e = radixNumber(a, number)) return e;
            sink.constant(absoluteInt(number), out);
            return 0;
        }
        case TOK_DOLLAR:
            sink.location(out);
            next_token(a);
            return 0;
        case TOK_SYMBOL: return symbol(a.token.symbol(), out);
        case TOK_ERROR: return -1;
        default: break;
        }
        if (isUnresolvedIdentifier(a.token.code)) {
            const char* name = a.token.text();
            AsmExprValue v;
            if (formalValue(a, name, v)) {
                sink.constant(v, out);
                next_token(a);
                return 0;
            }
            return symbol(asm_symbol_reference(a, identifier_name_space(a.token.code), name), out);
        }
        return ERR_SYNTAX;
    }

    // "register : operand [+|- name]" (the current token is the ':').
    int operandForm(Item& out) {
        Item reg = out;
        next_token(a);
        Item operand{};
        if (int e = primary(operand)) return e;
        if (a.token.code == TOK_PLUS || a.token.code == TOK_MINUS) {
            uint32_t op = a.token.code == TOK_PLUS ? OP_ADD : OP_SUB;
            next_token(a);
            if (a.token.code != TOK_SYMBOL && !isUnresolvedIdentifier(a.token.code)) return ERR_SYNTAX;
            Item name{};
            if (int e = primary(name)) return e;
            if (int e = sink.binary(op, 0, operand, name)) return e;
        }
        out = reg;
        return sink.binary(OP_OPERAND_FORM, TOK_COLON, out, operand);
    }

    int symbol(AsmSymbol* s, Item& out) {
        if (a.pass == 2 && s->cls == CLASS_UNDEFINED) asm_report_operand_error(a, ERR_UNDEFINED, s->name);
        noteDependency(a, s);
        if (a.scan.no_forward && (!symbol_defined_this_pass(a, s) || (s->flags & SYM_FORWARD_VALUE))) {
            asm_report_operand_error(a, ERR_FORWARD, s->name);
            sink.constant(absoluteInt(0), out);
            next_token(a);
            return 0;
        }
        sink.symbol(s, out);
        a.scan.after_symbol = true;
        next_token(a);
        a.scan.after_symbol = false;
        if (a.token.code == TOK_DOT && (symbol_extras(s).structure || symbol_extras(s).struct_type)) {
            if (structure_known_this_pass(a, s)) {
                int32_t offset = 0;
                if (int e = memberChain(a, s, offset)) return e;
                sink.member(uint32_t(offset), out);
            } else {
                // A structure further down: pass 1 did not know it, and its
                // '.' ended the operand there; so it does here.
                asm_report_operand_error(a, ERR_FORWARD, s->name);
            }
        }
        spaceCheck(a, s->section, s->name);
        return 0;
    }
};

int readValue(Assembler& a, AsmExprValue& v) {
    ValueSink sink{a};
    return Grammar<ValueSink>(a, sink).binary(0, v);
}

}  // namespace

int asm_expr_evaluate(Assembler& a, AsmExprValue& out) {
    a.expr.parentheses = 0;
    out = AsmExprValue{};
    if (int e = readValue(a, out)) {
        asm_report_operand_error(a, e);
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

AsmExprNode* expr_copy_tree(const AsmExprNode* tree, int pool) {
    if (!tree) return nullptr;
    AsmExprNode* n = tree->value ? newLeaf(tree->op, *tree->value, pool) : newInner(tree->op, 0, nullptr, nullptr, pool);
    n->token = tree->token;
    n->left = expr_copy_tree(tree->left, pool);
    n->right = expr_copy_tree(tree->right, pool);
    return n;
}

AsmExprNode* expr_build_tree(Assembler& a, int pool, std::vector<FlatItem>* flat) {
    a.expr.tree_pool = pool;
    a.expr.parentheses = 0;
    AsmExprNode* tree = nullptr;
    TreeSink sink{a};
    sink.flat = flat;
    size_t before = flat ? flat->size() : 0;
    int e = Grammar<TreeSink>(a, sink).binary(0, tree);
    // Read to the end of the line: no token the grammar stopped at (one it
    // may have reported) belongs to what is read again.
    if (flat && (e || !sink.replayable || a.token.code != TOK_EOL || flat->size() - before > kFlatLargest))
        flat->resize(before);
    if (e) {
        asm_report_operand_error(a, e);
        return nullptr;
    }
    return tree;
}

void expr_replay_flat(Assembler& a, const FlatItem* items, size_t count) {
    a.expr.parentheses = 0;
    // The grammar's one report on a replayable tree's tokens: a symbol still
    // undefined in pass 2. Postfix order keeps the symbols in the order they
    // stand.
    for (size_t i = 0; i < count; ++i) {
        if (items[i].op != OP_SYMBOL) continue;
        const AsmSymbol* s = static_cast<const AsmSymbol*>(items[i].value.ptr);
        if (a.pass == 2 && s->cls == CLASS_UNDEFINED) asm_report_operand_error(a, ERR_UNDEFINED, s->name);
    }
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) next_token(a);
}

}  // namespace tarnasm

// The fourteen encoding forms of the Z180 and eZ80 instructions. Each form
// recognises the shapes of its operands, takes its size from them alone, and
// emits the bytes it has assembled even when a value is in error, so that
// both passes agree on every location.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/targets/z180.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm::z180 {

using namespace tarnrt;
namespace {


uint8_t low(uint16_t opcode) { return uint8_t(opcode); }
uint8_t prefixOf(uint16_t opcode) { return uint8_t(opcode >> 8); }

// The prefix byte (DD or FD) and low code of an index register or half.
uint8_t indexPrefix(const RegisterEntry* r) { return uint8_t(r->code >> 8); }
uint8_t indexCode(const RegisterEntry* r) { return uint8_t(r->code & 0xFF); }

// The bytes of an instruction whose operands the form does not recognise:
// the opcode (with its prefix when it has one).
Bytes opcodeBytes(const MnemonicEntry* e) {
    Bytes b;
    if (prefixOf(e->opcode)) b.add(prefixOf(e->opcode));
    return b.add(low(e->opcode));
}

// Emits and passes the result on.
int done(const Bytes& b, int result) {
    emit_counted(b);
    return result;
}

// Combines field results: the first failure wins.
int firstError(int a, int b) { return a ? a : b; }

int badOperand(const Operand& op) { return op.bad ? -1 : 0; }

// An operand shape the form does not take: error 58 unless reading the
// operand has already failed.
int orInvalid(int error) { return error ? error : ERR_INVALID_OPERAND; }

// The displacement byte of an (ii+d) operand (0 when omitted).
int displacement(const Operand& op, int offset, uint32_t& d) {
    d = 0;
    if (!op.disp) return 0;
    if (op.bad) return -1;
    return byte_field(op.value, offset, READ_DISPLACEMENT, d);
}

// A register in parentheses that stands for the port (C): any register of
// code 0 or 1, whatever its class.
bool isPortC(const Operand& op) { return op.kind == OPERAND_IND && (op.reg->code == 0 || op.reg->code == 1); }

bool isPair(const Operand& op, bool hlAndSp) {
    return op.isReg(PAIR) && (hlAndSp || op.reg->code == CODE_BC || op.reg->code == CODE_DE);
}

// Appends a W field (address or word immediate) of the instruction's width
// at `offset`; both suffix groups are used by it.
int addWord(Bytes& b, const Operand& op, int offset) {
    int n = word_bytes();
    uint32_t w = 0;
    int r = op.bad ? -1 : word_field(op.value, offset, n, w);
    add_word(b, w, n);
    consume(GROUP_I | GROUP_DATA);
    return r;
}

// Appends a byte field at the next position.
int addByte(Bytes& b, const Operand& op, ByteReader reader) {
    uint32_t v = 0;
    int r = op.bad ? -1 : byte_field(op.value, b.n, reader, v);
    b.add(v);
    return r;
}

// The ALU source rule of forms 3 and 4.
int aluSource(uint8_t base, const Operand& src) {
    Bytes b;
    switch (src.kind) {
    case OPERAND_REG:
        if (src.isReg(REG8)) return done(b.add(base + src.reg->code), 0);
        if (src.isReg(HALF)) return done(b.add(indexPrefix(src.reg)).add(base + 4 + indexCode(src.reg)), 0);
        break;
    case OPERAND_IND:
        if (src.isInd(PAIR, CODE_HL)) {
            consume(GROUP_DATA);
            return done(b.add(base + 6), 0);
        }
        break;
    case OPERAND_INDEX: {
        consume(GROUP_DATA);
        b.add(indexPrefix(src.reg)).add(base + 6);
        uint32_t d = 0;
        int r = displacement(src, 2, d);
        return done(b.add(d), r);
    }
    case OPERAND_IMM:
    case OPERAND_ADDR: {
        b.add(base + 0x46);
        int r = addByte(b, src, READ_BYTE);
        return done(b, r);
    }
    default: break;
    }
    return done(b.add(base), src.bad ? -1 : ERR_INVALID_OPERAND);
}

// Form 0 selector 08.
int formEx() {
    Operand a = read_first_operand();
    Bytes b;
    if (int r = expect_comma()) return done(b.add(0x00).add(0x08), r);
    Operand c = read_operand();
    bool spFirst = a.isInd(PAIR, CODE_SP), spSecond = c.isInd(PAIR, CODE_SP);
    if ((spFirst && c.isReg(PAIR, CODE_HL)) || (a.isReg(PAIR, CODE_HL) && spSecond)) {
        consume(GROUP_DATA);
        return done(b.add(0xE3), 0);
    }
    if (spFirst && c.isReg(INDEX)) {
        consume(GROUP_DATA);
        return done(b.add(indexPrefix(c.reg)).add(0xE3), 0);
    }
    if (a.isReg(INDEX) && spSecond) return done(b.add(indexPrefix(a.reg)).add(0xE3), 0);
    if ((a.isReg(PAIR, CODE_DE) && c.isReg(PAIR, CODE_HL)) || (a.isReg(PAIR, CODE_HL) && c.isReg(PAIR, CODE_DE))) {
        consume(GROUP_DATA);
        return done(b.add(0xEB), 0);
    }
    if ((a.isReg(SPECIAL, CODE_AF) && c.isReg(ALT_AF)) || (a.isReg(ALT_AF) && c.isReg(SPECIAL, CODE_AF))) {
        return done(b.add(0x08), 0);
    }
    return done(b.add(0x00).add(0x08), orInvalid(firstError(badOperand(a), badOperand(c))));
}

// IM and RST: one absolute number from a set.
int formNumber(const MnemonicEntry* e, bool im) {
    next_token();
    int32_t v = 0;
    int r = get_absolute_int(v);
    Bytes b;
    if (im) {
        static constexpr uint8_t kModes[] = {0x46, 0x56, 0x5E};
        bool ok = r == 0 && v >= 0 && v <= 2;
        return done(b.add(0xED).add(ok ? kModes[v] : 0x46), r ? r : (ok ? 0 : ERR_OUT_OF_RANGE));
    }
    bool ok = r == 0 && v >= 0 && v <= 56 && v % 8 == 0;
    if (ok) consume(GROUP_DATA);
    return done(b.add(low(e->opcode) + (ok ? v : 0)), r ? r : (ok ? 0 : ERR_OUT_OF_RANGE));
}

int formIn(const MnemonicEntry* e) {
    Operand a = read_first_operand();
    Bytes b;
    if (isPortC(a) && g_token.code != TOK_COMMA) return done(b.add(0xED).add(0x70), 0);
    if (int r = expect_comma()) return done(b.add(0x00).add(low(e->opcode)), r);
    Operand c = read_operand();
    if (a.isReg(REG8) && isPortC(c)) return done(b.add(0xED).add(0x40 + 8 * a.reg->code), 0);
    if (a.isReg(SPECIAL, CODE_F) && isPortC(c)) return done(b.add(0xED).add(0x70), 0);
    if (a.isReg(REG8, CODE_A) && c.kind == OPERAND_ADDR) {
        b.add(0xDB);
        int r = addByte(b, c, READ_PORT);
        return done(b, r);
    }
    return done(b.add(0x00).add(low(e->opcode)), orInvalid(firstError(badOperand(a), badOperand(c))));
}

int formIn0(const MnemonicEntry* e) {
    Operand a = read_first_operand();
    if (int r = expect_comma()) return done(opcodeBytes(e), r);
    Operand c = read_operand();
    Bytes b;
    if (c.kind == OPERAND_ADDR && (a.isReg(REG8) || a.isReg(SPECIAL, CODE_F))) {
        b.add(0xED).add(a.isReg(REG8) ? 8 * a.reg->code : 0x30);
        int r = addByte(b, c, READ_PORT);
        return done(b, r);
    }
    return done(opcodeBytes(e), orInvalid(firstError(badOperand(a), badOperand(c))));
}

int formOut(const MnemonicEntry* e, bool out0) {
    Operand a = read_first_operand();
    if (int r = expect_comma()) return done(opcodeBytes(e), r);
    Operand c = read_operand();
    Bytes b;
    if (!out0 && isPortC(a) && c.isReg(REG8)) return done(b.add(0xED).add(0x41 + 8 * c.reg->code), 0);
    if (a.kind == OPERAND_ADDR && out0 && c.isReg(REG8)) {
        b.add(0xED).add(0x01 + 8 * c.reg->code);
        int r = addByte(b, a, READ_PORT);
        return done(b, r);
    }
    if (a.kind == OPERAND_ADDR && !out0) {
        // OUT (n),A: the port byte is written, whatever the source.
        b.add(0xD3);
        int r = addByte(b, a, READ_PORT);
        if (!c.isReg(REG8, CODE_A)) r = firstError(r, orInvalid(badOperand(c)));
        return done(b, r);
    }
    return done(opcodeBytes(e), orInvalid(firstError(badOperand(a), badOperand(c))));
}

int formTst(const MnemonicEntry* e) {
    Operand op = read_first_operand();
    if (op.isReg(REG8, CODE_A) && g_token.code == TOK_COMMA) {
        next_token();
        op = read_operand();
    }
    Bytes b;
    b.add(0xED);
    if (op.isReg(REG8)) return done(b.add(0x04 + 8 * op.reg->code), 0);
    if (op.isInd(PAIR, CODE_HL)) {
        consume(GROUP_DATA);
        return done(b.add(0x34), 0);
    }
    if (op.isExpr()) {
        b.add(0x64);
        int r = addByte(b, op, READ_BYTE);
        return done(b, r);
    }
    return done(opcodeBytes(e), orInvalid(badOperand(op)));
}

int formTstio(const MnemonicEntry* e) {
    Operand op = read_first_operand();
    if (!op.isExpr()) return done(opcodeBytes(e), orInvalid(badOperand(op)));
    Bytes b;
    b.add(0xED).add(0x74);
    int r = addByte(b, op, READ_PORT);
    return done(b, r);
}

// .ASSUME [ADL] [=] value: the eZ80 mode; emits nothing.
int formAssume() {
    bool saved = g_scan.no_lookup;
    g_scan.no_lookup = true;
    next_token();
    g_scan.no_lookup = saved;
    if (g_token.code == TOK_IDENT || g_token.code == TOK_LOCAL_IDENT) {
        if (!equal_nocase(g_token.text(), "ADL")) return ERR_INVALID_OPERAND;
        next_token();
    }
    if (g_token.code == TOK_EQ) next_token();
    int32_t v = 0;
    if (int r = get_absolute_int(v)) return r;
    if (v != 0 && v != 1) return ERR_OUT_OF_RANGE;
    g_mode = v ? MODE_ADL : MODE_Z80;
    return 0;
}

int form0(MnemonicEntry* e) {
    switch (low(e->opcode)) {
    case 0x08: return formEx();
    case 0x46: return formNumber(e, true);
    case 0x40: return formIn(e);
    case 0x30: return formIn0(e);
    case 0x41: return formOut(e, false);
    case 0x01: return formOut(e, true);
    case 0xC7: return formNumber(e, false);
    case 0x04: return formTst(e);
    case 0x74: return formTstio(e);
    case 0xFF: return formAssume();
    default: asm_internal_error("tarnasmz180", __LINE__);
    }
}

// Form 1: no operands.
int form1(MnemonicEntry* e) {
    next_token();
    consume(GROUP_DATA);
    return done(opcodeBytes(e), 0);
}

// Form 2: CPL, NEG with no operand or A.
int form2(MnemonicEntry* e) {
    Operand op = read_first_operand();
    bool ok = op.kind == OPERAND_NONE || op.isReg(REG8, CODE_A);
    return done(opcodeBytes(e), ok ? 0 : (orInvalid(badOperand(op))));
}

// Form 3: ADC, ADD, SBC, SUB.
int form3(MnemonicEntry* e) {
    uint8_t base = low(e->opcode);
    Operand first = read_first_operand();
    if (first.kind != OPERAND_REG) return aluSource(base, first);
    Bytes b;
    // An index half alone is the eZ80's counterpart of r alone.
    if (first.isReg(HALF) && g_token.code != TOK_COMMA) return aluSource(base, first);
    if (first.isReg(REG8)) {
        if (g_token.code != TOK_COMMA) return done(b.add(base + first.reg->code), 0);
        if (first.reg->code != CODE_A) return done(b.add(base), ERR_EXPECTED_REGISTER);
        next_token();
        return aluSource(base, read_operand());
    }
    bool hl = first.isReg(PAIR, CODE_HL), index = first.isReg(INDEX);
    if (!hl && !index) return done(b.add(base), ERR_EXPECTED_REGISTER);
    if (int r = expect_comma()) return done(b.add(base), r);
    Operand src = read_operand();
    if (hl && (e->variant & 0x80) && src.isReg(PAIR)) {
        consume(GROUP_DATA);
        uint8_t rr = uint8_t(16 * src.reg->code);
        if (base == 0x80) return done(b.add(0x09 + rr), 0);
        return done(b.add(0xED).add((base == 0x88 ? 0x4A : 0x42) + rr), 0);
    }
    if (index && (e->operands & 0x01)) {
        uint16_t rr = 0xFFFF;
        if (isPair(src, false) || src.isReg(PAIR, CODE_SP)) rr = src.reg->code;
        else if (src.isReg(INDEX) && src.reg->code == first.reg->code) rr = CODE_HL;
        if (rr != 0xFFFF) {
            consume(GROUP_DATA);
            return done(b.add(indexPrefix(first.reg)).add(0x09 + 16 * rr), 0);
        }
    }
    return done(b.add(base), orInvalid(badOperand(src)));
}

// Form 4: AND, CP, OR, XOR.
int form4(MnemonicEntry* e) {
    Operand first = read_first_operand();
    if (first.isReg(REG8, CODE_A) && g_token.code == TOK_COMMA) {
        next_token();
        return aluSource(low(e->opcode), read_operand());
    }
    return aluSource(low(e->opcode), first);
}

// Form 6: INC, DEC, MLT and the shifts and rotates.
int form6(MnemonicEntry* e) {
    Operand op = read_first_operand();
    uint8_t o = low(e->opcode), p = prefixOf(e->opcode);
    uint16_t ops = e->operands;
    bool cb = p == 0xCB, inc = p == 0 && o == 0x04;
    Bytes b;
    if (op.isReg(REG8) && (ops & 0x40)) {
        if (cb) return done(b.add(0xCB).add(o + op.reg->code), 0);
        return done(b.add(o + 8 * op.reg->code), 0);
    }
    if (op.isReg(PAIR) && (ops & 0x80) && (isPair(op, false) || (ops & 0x20))) {
        consume(GROUP_DATA);
        uint8_t rr = uint8_t(16 * op.reg->code);
        if (p == 0xED) return done(b.add(0xED).add(0x4C + rr), 0);
        return done(b.add((inc ? 0x03 : 0x0B) + rr), 0);
    }
    if (op.isReg(INDEX) && (ops & 0x80) && (ops & 0x01)) {
        consume(GROUP_DATA);
        return done(b.add(indexPrefix(op.reg)).add(inc ? 0x23 : 0x2B), 0);
    }
    if (op.isReg(HALF) && (ops & 0x40) && (ops & 0x01)) {
        return done(b.add(indexPrefix(op.reg)).add((inc ? 0x24 : 0x25) + 8 * indexCode(op.reg)), 0);
    }
    if (op.isInd(PAIR, CODE_HL) && (ops & 0x08)) {
        consume(GROUP_DATA);
        if (cb) return done(b.add(0xCB).add(o + 6), 0);
        return done(b.add(inc ? 0x34 : 0x35), 0);
    }
    if (op.kind == OPERAND_INDEX && (ops & 0x10)) {
        consume(GROUP_DATA);
        uint32_t d = 0;
        int r = displacement(op, 2, d);
        b.add(indexPrefix(op.reg));
        if (cb) return done(b.add(0xCB).add(d).add(o + 6), r);
        return done(b.add(inc ? 0x34 : 0x35).add(d), r);
    }
    return done(opcodeBytes(e), orInvalid(badOperand(op)));
}

// Form 7: RET [condition].
int form7(MnemonicEntry* e) {
    Operand op = read_first_operand(true);
    consume(GROUP_DATA);
    Bytes b;
    if (op.kind == OPERAND_NONE) return done(b.add(0xC9), 0);
    if (op.kind == OPERAND_COND) return done(b.add(low(e->opcode) + 8 * op.cond->code), 0);
    return done(b.add(0xC9), orInvalid(badOperand(op)));
}

// Form 8: BIT, RES, SET.
int form8(MnemonicEntry* e) {
    next_token();
    int32_t bit = 0;
    int r = get_absolute_int(bit);
    if (r == 0 && (bit < 0 || bit > 7)) r = ERR_OUT_OF_RANGE;
    if (r) {
        if (r > 0) asm_report_error(r);
        r = -1;
        bit = 0;
    }
    uint8_t code = uint8_t(low(e->opcode) + 8 * bit);
    if (int c = expect_comma()) return done(opcodeBytes(e), r ? r : c);
    Operand op = read_operand();
    Bytes b;
    if (op.isReg(REG8)) return done(b.add(0xCB).add(code + op.reg->code), r);
    if (op.isInd(PAIR, CODE_HL)) {
        consume(GROUP_DATA);
        return done(b.add(0xCB).add(code + 6), r);
    }
    if (op.kind == OPERAND_INDEX) {
        consume(GROUP_DATA);
        uint32_t d = 0;
        r = firstError(r, displacement(op, 2, d));
        return done(b.add(indexPrefix(op.reg)).add(0xCB).add(d).add(code + 6), r);
    }
    return done(opcodeBytes(e), r ? r : (orInvalid(badOperand(op))));
}

// Form 9: CALL, JP.
int form9(MnemonicEntry* e) {
    Operand op = read_first_operand(true);
    uint8_t o = low(e->opcode);
    bool jp = (e->operands & 0x08) != 0;
    Bytes b;
    if (jp && op.isInd(PAIR, CODE_HL)) {
        consume(GROUP_DATA);
        return done(b.add(0xE9), 0);
    }
    if (jp && op.kind == OPERAND_INDEX && !op.disp) {
        consume(GROUP_DATA);
        return done(b.add(indexPrefix(op.reg)).add(0xE9), 0);
    }
    if (op.kind == OPERAND_COND) {
        if (int r = expect_comma()) return done(b.add(o), r);
        Operand target = read_operand();
        if (!target.isExpr()) return done(b.add(o), orInvalid(badOperand(target)));
        b.add(o + 8 * op.cond->code);
        int r = addWord(b, target, 1);
        return done(b, r);
    }
    if (op.isExpr()) {
        b.add(o == 0xC4 ? 0xCD : 0xC3);
        int r = addWord(b, op, 1);
        return done(b, r);
    }
    return done(b.add(o), orInvalid(badOperand(op)));
}

// Form 10: DJNZ to a label of the current section.
int form10(MnemonicEntry* e) {
    Operand op = read_first_operand();
    consume(GROUP_DATA);
    Bytes b;
    b.add(low(e->opcode));
    AsmSection* s = g_section;
    uint32_t here = s ? s->location : 0;
    const AsmExprValue& v = op.value;
    bool sameSection = v.cls == CLASS_RELOCATABLE && v.section == s;
    bool absolute = v.cls == CLASS_ABSOLUTE && is_integer_type(v.type) && (!s || s->kind == SECTION_ABSOLUTE);
    if (op.kind != OPERAND_IMM || op.bad || !(sameSection || absolute)) {
        return done(b.add(0), orInvalid(badOperand(op)));
    }
    int32_t distance = int32_t(v.value.u - (here + 2));
    if (distance < -128 || distance > 127) return done(b.add(0), ERR_EA_OUT_OF_RANGE);
    return done(b.add(uint32_t(distance)), 0);
}

// The long form of JR: an absolute jump, with or without condition.
int jrLong(uint8_t opcode, const Operand& target) {
    Bytes b;
    b.add(opcode == 0x18 ? 0xC3 : 0xC2 + (opcode - 0x20));
    int n = g_mode == MODE_ADL ? 3 : 2;
    uint32_t w = 0;
    int r = target.bad ? -1 : word_field(target.value, 1, n, w);
    add_word(b, w, n);
    return done(b, r);
}

// The short form with the distance from the end of the instruction.
int jrShort(uint8_t opcode, const Operand& target, bool relocated) {
    Bytes b;
    b.add(opcode);
    if (target.bad) return done(b.add(0), -1);
    const AsmExprValue& v = target.value;
    if (relocated) {
        AsmExprValue field = v;
        int r = g_pass == 2 ? operand_relative(field, 8, 1, 1) : 0;
        return done(b.add(g_pass == 2 ? field.value.u : 0), r);
    }
    if (v.cls == CLASS_UNDEFINED || v.cls == CLASS_ILLEGAL) return done(b.add(0), ERR_INVALID_OPERAND);
    int32_t distance = int32_t(v.value.u - ((g_section ? g_section->location : 0) + 2));
    if (distance < -128 || distance > 127) return done(b.add(0), ERR_OUT_OF_RANGE);
    return done(b.add(uint32_t(distance)), 0);
}

// Form 11: JR [condition,] target; under -J the long form when the target
// is out of reach or in another section.
int form11(MnemonicEntry*) {
    g_options |= OPT_CONDITIONS_FIRST;
    next_token();
    g_options &= ~OPT_CONDITIONS_FIRST;
    uint8_t opcode = 0x18;
    if (g_token.code == TOK_CONDITION) {
        uint16_t c = static_cast<const ConditionEntry*>(g_token.ptr)->code;
        // Another condition is reported and the jump made unconditional.
        if (c <= 3) opcode = uint8_t(0x20 + 8 * c);
        else asm_report_error(ERR_INVALID_OPERAND);
        next_token();
        if (int r = expect_comma()) return done(Bytes{}.add(opcode).add(0), r);
    }
    AsmSection* s = g_section;
    bool absoluteSection = !s || s->kind == SECTION_ABSOLUTE;
    bool relax = opt(OPT_RELAX);
    Operand target;
    target.kind = OPERAND_IMM;
    if (g_pass != 2 && relax) {
        AsmExprNode* tree = expr_build_tree(POOL_PASS);
        if (!tree) return done(Bytes{}.add(opcode).add(0), -1);
        if (!absoluteSection || expr_evaluate_tree(target.value, tree) != 0 ||
            target.value.cls == CLASS_UNDEFINED) {
            // Decided between the passes. (In an absolute section only a
            // target not known yet waits for the relaxation.)
            DeferredBranch* branch = branch_defer(tree);
            branch->size_change = g_mode == MODE_ADL ? 2 : 1;
            int r = done(Bytes{}.add(opcode).add(0), 0);
            // Emitting after reserved space opens a new run: the branch's.
            if (s) branch->piece = s->piece;
            return r;
        }
    } else if (asm_expr_evaluate(target.value)) {
        return done(Bytes{}.add(opcode).add(0), -1);
    }
    if (g_pass == 2) {
        bool grown = false;
        if (s && branch_outcome(s, s->location, &grown)) {
            return grown ? jrLong(opcode, target) : jrShort(opcode, target, false);
        }
    }
    const AsmExprValue& v = target.value;
    switch (v.cls) {
    case CLASS_ABSOLUTE:
        if (absoluteSection || !relax) return jrShort(opcode, target, false);
        return jrLong(opcode, target);
    case CLASS_RELOCATABLE:
        if (v.section == s) {
            int32_t distance = int32_t(v.value.u - ((s ? s->location : 0) + 2));
            if (relax && (distance < -128 || distance > 127)) return jrLong(opcode, target);
            return jrShort(opcode, target, false);
        }
        [[fallthrough]];
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED:
        if (relax) return jrLong(opcode, target);
        return jrShort(opcode, target, true);
    default: return done(Bytes{}.add(opcode).add(0), target.bad ? -1 : ERR_INVALID_OPERAND);
    }
}

// Form 12: POP, PUSH.
int form12(MnemonicEntry* e) {
    Operand op = read_first_operand();
    uint8_t o = low(e->opcode);
    Bytes b;
    if (isPair(op, false) || op.isReg(PAIR, CODE_HL)) {
        consume(GROUP_DATA);
        return done(b.add(o + 16 * op.reg->code), 0);
    }
    if (op.isReg(SPECIAL, CODE_AF)) {
        consume(GROUP_DATA);
        return done(b.add(o + 0x30), 0);
    }
    if (op.isReg(INDEX)) {
        consume(GROUP_DATA);
        return done(b.add(indexPrefix(op.reg)).add(o + 0x20), 0);
    }
    return done(b.add(o), orInvalid(badOperand(op)));
}

// Form 13: LEA rr,ii+d and PEA ii+d (eZ80).
int form13(MnemonicEntry* e) {
    bool lea = (e->operands & 0x80) != 0;
    Operand dest;
    if (lea) {
        dest = read_first_operand();
        if (int r = expect_comma()) return done(opcodeBytes(e), r);
    } else {
        next_token();
    }
    Operand src = read_operand();
    bool destOk = !lea || isPair(dest, false) || dest.isReg(PAIR, CODE_HL) || dest.isReg(INDEX);
    if (!src.isReg(INDEX) || !destOk) {
        return done(opcodeBytes(e), orInvalid(firstError(badOperand(dest), badOperand(src))));
    }
    read_displacement(src);
    consume(GROUP_DATA);
    Bytes b;
    b.add(0xED);
    uint8_t i = indexCode(src.reg);
    if (!lea) {
        b.add(0x65 + i);
    } else if (dest.isReg(PAIR)) {
        b.add(0x02 + 16 * dest.reg->code + i);
    } else {
        static constexpr uint8_t kIndexToIndex[2][2] = {{0x32, 0x54}, {0x55, 0x33}};  // [dest][source]
        b.add(kIndexToIndex[indexCode(dest.reg) & 1][i & 1]);
    }
    uint32_t d = 0;
    int r = displacement(src, 2, d);
    return done(b.add(d), r);
}

}  // namespace

int form_load(MnemonicEntry* e);

int run_form(MnemonicEntry* e) {
    switch (e->form) {
    case 0: return form0(e);
    case 1: return form1(e);
    case 2: return form2(e);
    case 3: return form3(e);
    case 4: return form4(e);
    case 5: return form_load(e);
    case 6: return form6(e);
    case 7: return form7(e);
    case 8: return form8(e);
    case 9: return form9(e);
    case 10: return form10(e);
    case 11: return form11(e);
    case 12: return form12(e);
    case 13: return form13(e);
    default: asm_internal_error("tarnasmz180", __LINE__);
    }
}

}  // namespace tarnasm::z180

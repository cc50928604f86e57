// The fourteen encoding forms of the Z180 and eZ80 instructions (`Form`). Each form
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


// A row's opcode word packs two bytes: the opcode in the low one and its prefix in the high one,
// so 0xED44 splits into ED and 44. A high byte of 0 means that there is no prefix.
uint8_t low(uint16_t opcode) { return uint8_t(opcode); }
uint8_t prefixOf(uint16_t opcode) { return uint8_t(opcode >> 8); }

// The prefix byte (DD or FD) and low code of an index register or half.
uint8_t indexPrefix(const RegisterEntry* r) { return uint8_t(r->code >> 8); }
// For a half this is its place after H in the register order: aluSource adds it to base + 4, and
// encodeOneOperand adds eight times it to the INC or DEC opcode. For an index register it tells
// the two apart in the LEA and PEA opcodes.
uint8_t indexCode(const RegisterEntry* r) { return uint8_t(r->code & 0xFF); }

// The bytes of an instruction whose operands the form does not recognise:
// the opcode (with its prefix when it has one).
Bytes opcodeBytes(const MnemonicEntry* e) {
    // The length is one or two bytes and comes from the table row alone, so a statement that fails
    // here occupies the same space in both passes.
    Bytes b;
    if (prefixOf(e->opcode)) b.add(prefixOf(e->opcode));
    return b.add(low(e->opcode));
}

// Emits and passes the result on.
int done(BackendContext& ctx, const Bytes& b, int result) {
    // The bytes go out whatever `result` says. A positive result is an error code still to be
    // reported, and -1 stands for an error that has been reported already.
    emit_counted(ctx, b);
    return result;
}

// Combines field results: the first failure wins.
int firstError(int a, int b) { return a ? a : b; }

int badOperand(const Operand& op) { return op.bad ? -1 : 0; }

// An operand shape the form does not take: error 58 unless reading the
// operand has already failed.
int orInvalid(int error) { return error ? error : ERR_INVALID_OPERAND; }

// The displacement byte of an (ii+d) operand (0 when omitted).
int displacement(BackendContext& ctx, const Operand& op, int offset, uint32_t& d) {
    // Cleared before any return, because the callers append `d` even after a failure. An operand
    // written as (IX) therefore gets a displacement byte of 0, the same encoding as (IX+0).
    d = 0;
    if (!op.disp) return 0;
    if (op.bad) return -1;
    return byte_field(ctx, op.value, offset, READ_DISPLACEMENT, d);
}

// A register in parentheses that stands for the port (C): any register of
// code 0 or 1, whatever its class.
bool isPortC(const Operand& op) { return op.kind == OPERAND_IND && (op.reg->code == 0 || op.reg->code == 1); }

// BC and DE pass in either case, HL and SP only with `hlAndSp`. Forms that take just one of the
// latter two test it beside this call, as encodeStack does for HL and encodeArithmetic for SP.
bool isPair(const Operand& op, bool hlAndSp) {
    return op.isReg(PAIR) && (hlAndSp || op.reg->code == CODE_BC || op.reg->code == CODE_DE);
}

// Appends a W field (address or word immediate) of the instruction's width
// at `offset`; both suffix groups are used by it.
int addWord(BackendContext& ctx, Bytes& b, const Operand& op, int offset) {
    // The width is taken before consume clears the suffix bits below. With a bad operand `w` stays
    // 0 but its 2 or 3 bytes are still appended, so the length of the instruction does not depend
    // on the value.
    int n = word_bytes(ctx);
    uint32_t w = 0;
    int r = op.bad ? -1 : word_field(ctx, op.value, offset, n, w);
    add_word(b, w, n);
    consume(ctx, GROUP_I | GROUP_DATA);
    return r;
}

// Appends a byte field at the next position.
int addByte(BackendContext& ctx, Bytes& b, const Operand& op, ByteReader reader) {
    uint32_t v = 0;
    // `b.n` is the offset of the field, so the opcode and prefix bytes must have been added before
    // this call. After DB alone the field is at offset 1, after ED and an opcode at offset 2.
    int r = op.bad ? -1 : byte_field(ctx, op.value, b.n, reader, v);
    b.add(v);
    return r;
}

// The source operand of the arithmetic and logic forms.
int aluSource(BackendContext& ctx, uint8_t base, const Operand& src) {
    // `base` is the opcode for register B, and the other sources are reached by adding to it: the
    // register code for r, 6 for (HL), 0x46 for an immediate. For ADD, base 0x80 gives 87 for A,
    // 86 for (HL) and C6 for n.
    Bytes b;
    switch (src.kind) {
    case OPERAND_REG:
        if (src.isReg(REG8)) return done(ctx, b.add(base + src.reg->code), 0);
        // The halves take the opcodes of H and L behind the DD or FD prefix. With base 0x80, a DD
        // half of code 0 gives DD 84 and one of code 1 gives DD 85.
        if (src.isReg(HALF)) return done(ctx, b.add(indexPrefix(src.reg)).add(base + 4 + indexCode(src.reg)), 0);
        break;
    case OPERAND_IND:
        if (src.isInd(PAIR, CODE_HL)) {
            consume(ctx, GROUP_DATA);
            return done(ctx, b.add(base + 6), 0);
        }
        break;
    case OPERAND_INDEX: {
        consume(ctx, GROUP_DATA);
        b.add(indexPrefix(src.reg)).add(base + 6);
        uint32_t d = 0;
        // The displacement is the third byte, after the prefix and the opcode, hence offset 2. `d`
        // is appended even when this fails, which keeps the instruction at three bytes.
        int r = displacement(ctx, src, 2, d);
        return done(ctx, b.add(d), r);
    }
    // Parentheses make no difference to an expression here, since these instructions have no
    // direct address source: ADD A,(5) and ADD A,5 both give C6 05.
    case OPERAND_IMM:
    case OPERAND_ADDR: {
        b.add(base + 0x46);
        int r = addByte(ctx, b, src, READ_BYTE);
        return done(ctx, b, r);
    }
    default: break;
    }
    // Reached by shapes that no case took, such as (BC) or a register pair, and by an operand that
    // could not be read. One byte stands for the instruction.
    return done(ctx, b.add(base), src.bad ? -1 : ERR_INVALID_OPERAND);
}

// EX: the exchanges of DE and HL, AF and AF', (SP) and HL or an index register.
int encodeExchange(BackendContext& ctx, const MnemonicEntry*) {
    Operand a = read_first_operand(ctx);
    Bytes b;
    // Both failure paths of EX emit the two bytes 00 08, while the valid exchanges below take one
    // byte, or two with an index prefix.
    if (int r = comma_after(ctx, a)) return done(ctx, b.add(0x00).add(0x08), r);
    Operand c = read_operand(ctx);
    // The exchange is symmetric, so (SP) is looked for on both sides and either order of the
    // operands gives the same opcode.
    bool spFirst = a.isInd(PAIR, CODE_SP), spSecond = c.isInd(PAIR, CODE_SP);
    if ((spFirst && c.isReg(PAIR, CODE_HL)) || (a.isReg(PAIR, CODE_HL) && spSecond)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(0xE3), 0);
    }
    if (spFirst && c.isReg(INDEX)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(indexPrefix(c.reg)).add(0xE3), 0);
    }
    if (a.isReg(INDEX) && spSecond) return done(ctx, b.add(indexPrefix(a.reg)).add(0xE3), 0);
    if ((a.isReg(PAIR, CODE_DE) && c.isReg(PAIR, CODE_HL)) || (a.isReg(PAIR, CODE_HL) && c.isReg(PAIR, CODE_DE))) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(0xEB), 0);
    }
    if ((a.isReg(SPECIAL, CODE_AF) && c.isReg(ALT_AF)) || (a.isReg(ALT_AF) && c.isReg(SPECIAL, CODE_AF))) {
        return done(ctx, b.add(0x08), 0);
    }
    return done(ctx, b.add(0x00).add(0x08), orInvalid(firstError(badOperand(a), badOperand(c))));
}

// IM and RST: one absolute number from a set.
int numberOperand(BackendContext& ctx, const MnemonicEntry* e, bool im) {
    next_token(ctx.core);
    int32_t v = 0;
    // `v` is meaningful only when `r` is 0, so both range tests below check `r` first. A bad
    // number falls back to the encoding for 0, which has the same length as a valid one.
    int r = get_absolute_int(ctx.core, v);
    Bytes b;
    if (im) {
        // Indexed by the interrupt mode: IM 0, 1 and 2 become ED 46, ED 56 and ED 5E.
        static constexpr uint8_t kModes[] = {0x46, 0x56, 0x5E};
        bool ok = r == 0 && v >= 0 && v <= 2;
        return done(ctx, b.add(0xED).add(ok ? kModes[v] : 0x46), r ? r : (ok ? 0 : ERR_OUT_OF_RANGE));
    }
    bool ok = r == 0 && v >= 0 && v <= 56 && v % 8 == 0;
    if (ok) consume(ctx, GROUP_DATA);
    // The restart address is itself the addend, because multiples of 8 up to 56 fall exactly on
    // bits 3 to 5 of the opcode: RST 56 gives C7 + 38 = FF.
    return done(ctx, b.add(low(e->opcode) + (ok ? v : 0)), r ? r : (ok ? 0 : ERR_OUT_OF_RANGE));
}

int encodeInterruptMode(BackendContext& ctx, const MnemonicEntry* e) { return numberOperand(ctx, e, true); }
int encodeRestart(BackendContext& ctx, const MnemonicEntry* e) { return numberOperand(ctx, e, false); }

// IN r,(C), IN F,(C), IN (C) and IN A,(n).
int encodeIn(BackendContext& ctx, const MnemonicEntry* e) {
    Operand a = read_first_operand(ctx);
    Bytes b;
    // This must come before the comma test, since IN (C) has one operand and comma_after would
    // report it. It has the same bytes as IN F,(C).
    if (isPortC(a) && ctx.token.code != TOK_COMMA) return done(ctx, b.add(0xED).add(0x70), 0);
    if (int r = comma_after(ctx, a)) return done(ctx, b.add(0x00).add(low(e->opcode)), r);
    Operand c = read_operand(ctx);
    // The register code goes into bits 3 to 5: IN A,(C) is 40 + 8 * 7 = 78. Code 6 belongs to no
    // 8-bit register, and its opcode, 70, is the one used for F.
    if (a.isReg(REG8) && isPortC(c)) return done(ctx, b.add(0xED).add(0x40 + 8 * a.reg->code), 0);
    if (a.isReg(SPECIAL, CODE_F) && isPortC(c)) return done(ctx, b.add(0xED).add(0x70), 0);
    if (a.isReg(REG8, CODE_A) && c.kind == OPERAND_ADDR) {
        b.add(0xDB);
        int r = addByte(ctx, b, c, READ_PORT);
        return done(ctx, b, r);
    }
    return done(ctx, b.add(0x00).add(low(e->opcode)), orInvalid(firstError(badOperand(a), badOperand(c))));
}

// IN0 r,(n) and IN0 F,(n).
int encodeIn0(BackendContext& ctx, const MnemonicEntry* e) {
    Operand a = read_first_operand(ctx);
    if (int r = comma_after(ctx, a)) return done(ctx, opcodeBytes(e), r);
    Operand c = read_operand(ctx);
    Bytes b;
    if (c.kind == OPERAND_ADDR && (a.isReg(REG8) || a.isReg(SPECIAL, CODE_F))) {
        // 0x30 is 8 * 6, the slot that no 8-bit register uses, and it stands for F. IN0 A,(n)
        // gives ED 38 n.
        b.add(0xED).add(a.isReg(REG8) ? 8 * a.reg->code : 0x30);
        int r = addByte(ctx, b, c, READ_PORT);
        return done(ctx, b, r);
    }
    return done(ctx, opcodeBytes(e), orInvalid(firstError(badOperand(a), badOperand(c))));
}

// OUT (C),r and OUT (n),A; OUT0 (n),r.
int outOperands(BackendContext& ctx, const MnemonicEntry* e, bool out0) {
    Operand a = read_first_operand(ctx);
    if (int r = comma_after(ctx, a)) return done(ctx, opcodeBytes(e), r);
    Operand c = read_operand(ctx);
    Bytes b;
    // `out0` keeps the two mnemonics apart: the register port (C) belongs to OUT only, and the ED
    // form with a port byte to OUT0 only. OUT (C),A is ED 79 and OUT0 (n),A is ED 39 n.
    if (!out0 && isPortC(a) && c.isReg(REG8)) return done(ctx, b.add(0xED).add(0x41 + 8 * c.reg->code), 0);
    if (a.kind == OPERAND_ADDR && out0 && c.isReg(REG8)) {
        b.add(0xED).add(0x01 + 8 * c.reg->code);
        int r = addByte(ctx, b, a, READ_PORT);
        return done(ctx, b, r);
    }
    if (a.kind == OPERAND_ADDR && !out0) {
        // OUT (n),A: the port byte is written, whatever the source.
        b.add(0xD3);
        int r = addByte(ctx, b, a, READ_PORT);
        // A failure in the port value takes precedence over a wrong source register, so the
        // statement returns a single error. The two bytes are emitted in either case.
        if (!c.isReg(REG8, CODE_A)) r = firstError(r, orInvalid(badOperand(c)));
        return done(ctx, b, r);
    }
    return done(ctx, opcodeBytes(e), orInvalid(firstError(badOperand(a), badOperand(c))));
}

int encodeOut(BackendContext& ctx, const MnemonicEntry* e) { return outOperands(ctx, e, false); }
int encodeOut0(BackendContext& ctx, const MnemonicEntry* e) { return outOperands(ctx, e, true); }

// TST [A,] r, (HL) or n.
int encodeTest(BackendContext& ctx, const MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    // A is both a possible operand and the optional destination, and only the comma tells which.
    // TST A goes on with A as the operand and gives ED 3C, while TST A,B drops the A and gives ED
    // 04.
    if (op.isReg(REG8, CODE_A) && ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        op = read_operand(ctx);
    }
    Bytes b;
    b.add(0xED);
    if (op.isReg(REG8)) return done(ctx, b.add(0x04 + 8 * op.reg->code), 0);
    if (op.isInd(PAIR, CODE_HL)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(0x34), 0);
    }
    if (op.isExpr()) {
        b.add(0x64);
        int r = addByte(ctx, b, op, READ_BYTE);
        return done(ctx, b, r);
    }
    return done(ctx, opcodeBytes(e), orInvalid(badOperand(op)));
}

// TSTIO n.
int encodeTestIo(BackendContext& ctx, const MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    if (!op.isExpr()) return done(ctx, opcodeBytes(e), orInvalid(badOperand(op)));
    Bytes b;
    b.add(0xED).add(0x74);
    int r = addByte(ctx, b, op, READ_PORT);
    return done(ctx, b, r);
}

// .ASSUME [ADL] [=] value: the eZ80 mode; emits nothing.
int encodeAssume(BackendContext& ctx, const MnemonicEntry*) {
    // The word after the directive is fetched without a lookup, so that ADL arrives as a plain
    // identifier whose text can be compared. Tokens after it are read in the normal way.
    next_token_no_lookup(ctx.core);
    if (ctx.token.code == TOK_IDENT || ctx.token.code == TOK_LOCAL_IDENT) {
        if (!equal_nocase(ctx.token.text(), "ADL")) return ERR_INVALID_OPERAND;
        next_token(ctx.core);
    }
    if (ctx.token.code == TOK_EQ) next_token(ctx.core);
    int32_t v = 0;
    // The mode decides the sizes of what follows: no forward reference.
    if (int r = get_defined_int(ctx.core, v)) return r;
    if (v != 0 && v != 1) return ERR_OUT_OF_RANGE;
    // Set only once the value has passed its checks, so a faulty .ASSUME leaves the previous mode
    // in force. encodeRelativeJump and jrLong read it to size the long form of JR.
    state(ctx).mode = v ? MODE_ADL : MODE_Z80;
    return 0;
}

// The special form: the opcode's low byte selects the encoder.
using SpecialEncoder = int (*)(BackendContext&, const MnemonicEntry*);
// The selector is also real opcode data: RST adds its address to it, and several encoders emit it
// when their operands are wrong. Changing one here means changing the mnemonic row and the bytes
// that are emitted.
struct SpecialRow {
    uint8_t selector;
    SpecialEncoder encode;
};
// The search takes the first match on the low byte alone, so selectors must be distinct even
// between rows whose prefixes differ.
constexpr SpecialRow kSpecials[] = {
    {0x08, encodeExchange}, {0x46, encodeInterruptMode}, {0x40, encodeIn},   {0x30, encodeIn0},    {0x41, encodeOut},
    {0x01, encodeOut0},     {0xC7, encodeRestart},       {0x04, encodeTest}, {0x74, encodeTestIo}, {0xFF, encodeAssume},
};

int encodeSpecial(BackendContext& ctx, MnemonicEntry* e) {
    for (const SpecialRow& row : kSpecials) {
        if (row.selector == low(e->opcode)) return row.encode(ctx, e);
    }
    // Reached when a mnemonic row has this form but a low byte that no selector matches, which is
    // a mistake in the tables and not in the assembled source.
    asm_internal_error(ctx.core, "tarnasmz180", __LINE__);
}

// no operands.
int encodeNoOperands(BackendContext& ctx, MnemonicEntry* e) {
    // Only steps past the mnemonic. Anything written after it is left as the current token and
    // does not affect the bytes.
    next_token(ctx.core);
    consume(ctx, GROUP_DATA);
    return done(ctx, opcodeBytes(e), 0);
}

// CPL, NEG with no operand or A.
int encodeOptionalA(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    bool ok = op.kind == OPERAND_NONE || op.isReg(REG8, CODE_A);
    return done(ctx, opcodeBytes(e), ok ? 0 : (orInvalid(badOperand(op))));
}

// ADC, ADD, SBC, SUB.
int encodeArithmetic(BackendContext& ctx, MnemonicEntry* e) {
    uint8_t base = low(e->opcode);
    Operand first = read_first_operand(ctx);
    // A first operand that is not a register, such as (HL), (IX+d) or a number, is the source
    // itself, with A implied as the destination.
    if (first.kind != OPERAND_REG) return aluSource(ctx, base, first);
    Bytes b;
    // An index half alone is the eZ80's counterpart of r alone.
    if (first.isReg(HALF) && ctx.token.code != TOK_COMMA) return aluSource(ctx, base, first);
    if (first.isReg(REG8)) {
        // Without a comma the register is the source, so ADD B means ADD A,B. With a comma it is
        // the destination, and among the 8-bit registers only A can be that.
        if (ctx.token.code != TOK_COMMA) return done(ctx, b.add(base + first.reg->code), 0);
        if (first.reg->code != CODE_A) return done(ctx, b.add(base), ERR_EXPECTED_REGISTER);
        next_token(ctx.core);
        return aluSource(ctx, base, read_operand(ctx));
    }
    bool hl = first.isReg(PAIR, CODE_HL), index = first.isReg(INDEX);
    if (!hl && !index) return done(ctx, b.add(base), ERR_EXPECTED_REGISTER);
    if (int r = expect_comma(ctx.core)) return done(ctx, b.add(base), r);
    Operand src = read_operand(ctx);
    // The `variant` bit must be set only on rows for which this encoding exists, because any base
    // other than 0x80 and 0x88 is treated as SBC. Examples: ADD HL,SP gives 09 + 30 = 39, ADC
    // HL,BC gives ED 4A and SBC HL,DE gives ED 52.
    if (hl && (e->variant & VARIANT_HL_PAIR) && src.isReg(PAIR)) {
        consume(ctx, GROUP_DATA);
        uint8_t rr = uint8_t(16 * src.reg->code);
        if (base == 0x80) return done(ctx, b.add(0x09 + rr), 0);
        return done(ctx, b.add(0xED).add((base == 0x88 ? 0x4A : 0x42) + rr), 0);
    }
    if (index && (e->operands & OPS_INDEX)) {
        // 0xFFFF marks a source that cannot be added to an index register. The HL slot means the
        // index register itself once the prefix is there, so ADD IX,IX gives DD 29, while ADD
        // IX,HL and ADD IX,IY are refused.
        uint16_t rr = 0xFFFF;
        if (isPair(src, false) || src.isReg(PAIR, CODE_SP)) rr = src.reg->code;
        else if (src.isReg(INDEX) && src.reg->code == first.reg->code) rr = CODE_HL;
        if (rr != 0xFFFF) {
            consume(ctx, GROUP_DATA);
            return done(ctx, b.add(indexPrefix(first.reg)).add(0x09 + 16 * rr), 0);
        }
    }
    return done(ctx, b.add(base), orInvalid(badOperand(src)));
}

// AND, CP, OR, XOR.
int encodeLogic(BackendContext& ctx, MnemonicEntry* e) {
    Operand first = read_first_operand(ctx);
    // AND A,B drops the A and goes on with B. AND A alone has no comma and reaches aluSource with
    // A as its source.
    if (first.isReg(REG8, CODE_A) && ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        return aluSource(ctx, low(e->opcode), read_operand(ctx));
    }
    return aluSource(ctx, low(e->opcode), first);
}

// INC, DEC, MLT and the shifts and rotates.
int encodeOneOperand(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    uint8_t o = low(e->opcode), p = prefixOf(e->opcode);
    uint16_t ops = e->operands;
    // This form tells its rows apart by opcode: prefix CB for shifts and rotates, ED for MLT, and
    // no prefix for INC (low byte 04) and DEC. Where neither `cb` nor the ED prefix applies, a row
    // that is not `inc` is encoded as DEC.
    bool cb = p == 0xCB, inc = p == 0 && o == 0x04;
    Bytes b;
    if (op.isReg(REG8) && (ops & OPS_EIGHT)) {
        if (cb) return done(ctx, b.add(0xCB).add(o + op.reg->code), 0);
        return done(ctx, b.add(o + 8 * op.reg->code), 0);
    }
    // BC and DE need only OPS_PAIR, whereas HL and SP also need OPS_HL_SP. The pair code goes into
    // bits 4 and 5: INC SP is 03 + 30 = 33, DEC SP is 3B and MLT SP is ED 7C.
    if (op.isReg(PAIR) && (ops & OPS_PAIR) && (isPair(op, false) || (ops & OPS_HL_SP))) {
        consume(ctx, GROUP_DATA);
        uint8_t rr = uint8_t(16 * op.reg->code);
        if (p == 0xED) return done(ctx, b.add(0xED).add(0x4C + rr), 0);
        return done(ctx, b.add((inc ? 0x03 : 0x0B) + rr), 0);
    }
    if (op.isReg(INDEX) && (ops & OPS_PAIR) && (ops & OPS_INDEX)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(indexPrefix(op.reg)).add(inc ? 0x23 : 0x2B), 0);
    }
    if (op.isReg(HALF) && (ops & OPS_EIGHT) && (ops & OPS_INDEX)) {
        return done(ctx, b.add(indexPrefix(op.reg)).add((inc ? 0x24 : 0x25) + 8 * indexCode(op.reg)), 0);
    }
    if (op.isInd(PAIR, CODE_HL) && (ops & OPS_IND_HL)) {
        consume(ctx, GROUP_DATA);
        if (cb) return done(ctx, b.add(0xCB).add(o + 6), 0);
        return done(ctx, b.add(inc ? 0x34 : 0x35), 0);
    }
    if (op.kind == OPERAND_INDEX && (ops & OPS_INDEXED)) {
        consume(ctx, GROUP_DATA);
        uint32_t d = 0;
        // The displacement is the third byte in both layouts below: prefix, CB, d, opcode for
        // shifts, and prefix, opcode, d for INC and DEC. That is why offset 2 is right before the
        // branch on `cb`.
        int r = displacement(ctx, op, 2, d);
        b.add(indexPrefix(op.reg));
        if (cb) return done(ctx, b.add(0xCB).add(d).add(o + 6), r);
        return done(ctx, b.add(inc ? 0x34 : 0x35).add(d), r);
    }
    return done(ctx, opcodeBytes(e), orInvalid(badOperand(op)));
}

// RET [condition].
int encodeReturn(BackendContext& ctx, MnemonicEntry* e) {
    // Conditions are tried first because C names both a register and the carry condition, and
    // after RET it has to be the condition.
    Operand op = read_first_operand(ctx, true);
    consume(ctx, GROUP_DATA);
    Bytes b;
    if (op.kind == OPERAND_NONE) return done(ctx, b.add(0xC9), 0);
    if (op.kind == OPERAND_COND) return done(ctx, b.add(low(e->opcode) + 8 * op.cond->code), 0);
    return done(ctx, b.add(0xC9), orInvalid(badOperand(op)));
}

// BIT, RES, SET.
int encodeBit(BackendContext& ctx, MnemonicEntry* e) {
    next_token(ctx.core);
    int32_t bit = 0;
    int r = read_bit_number(ctx, bit);
    // The bit number goes into bits 3 to 5, leaving bits 0 to 2 for the register, with 6 for (HL)
    // and (ii+d). read_bit_number sets `bit` to 0 on failure, so the sum cannot run into the
    // opcodes of a neighbouring instruction.
    uint8_t code = uint8_t(low(e->opcode) + 8 * bit);
    // When the bit number has already failed, its -1 is returned in place of the comma error, so
    // that the statement reports one error.
    if (int c = expect_comma(ctx.core)) return done(ctx, opcodeBytes(e), r ? r : c);
    Operand op = read_operand(ctx);
    Bytes b;
    if (op.isReg(REG8)) return done(ctx, b.add(0xCB).add(code + op.reg->code), r);
    if (op.isInd(PAIR, CODE_HL)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(0xCB).add(code + 6), r);
    }
    if (op.kind == OPERAND_INDEX) {
        consume(ctx, GROUP_DATA);
        uint32_t d = 0;
        r = firstError(r, displacement(ctx, op, 2, d));
        // With an index prefix the displacement comes before the final opcode byte, not after it
        // as in instructions without CB.
        return done(ctx, b.add(indexPrefix(op.reg)).add(0xCB).add(d).add(code + 6), r);
    }
    return done(ctx, opcodeBytes(e), r ? r : (orInvalid(badOperand(op))));
}

// CALL, JP.
int encodeJumpCall(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx, true);
    uint8_t o = low(e->opcode);
    // The operand bit, not the opcode, tells JP from CALL here, since only the jump can go through
    // a register.
    bool jp = (e->operands & OPS_IND_HL) != 0;
    Bytes b;
    if (jp && op.isInd(PAIR, CODE_HL)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(0xE9), 0);
    }
    // JP (IX) jumps to the address in IX itself, so there is no place for a displacement. If one
    // is written, even +0, the operand falls through to the error at the end.
    if (jp && op.kind == OPERAND_INDEX && !op.disp) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(indexPrefix(op.reg)).add(0xE9), 0);
    }
    if (op.kind == OPERAND_COND) {
        if (int r = expect_comma(ctx.core)) return done(ctx, b.add(o), r);
        Operand target = read_operand(ctx);
        if (!target.isExpr()) return done(ctx, b.add(o), orInvalid(badOperand(target)));
        b.add(o + 8 * op.cond->code);
        int r = addWord(ctx, b, target, 1);
        return done(ctx, b, r);
    }
    if (op.isExpr()) {
        // The row holds the conditional opcode for condition 0, C4 for CALL and C2 for JP. The
        // unconditional opcodes are not at a fixed distance from these and are chosen separately.
        b.add(o == 0xC4 ? 0xCD : 0xC3);
        int r = addWord(ctx, b, op, 1);
        return done(ctx, b, r);
    }
    return done(ctx, b.add(o), orInvalid(badOperand(op)));
}

// DJNZ to a label of the current section.
int encodeDecrementJump(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    consume(ctx, GROUP_DATA);
    Bytes b;
    b.add(low(e->opcode));
    AsmSection* s = ctx.section;
    uint32_t here = s ? s->location : 0;
    const AsmExprValue& v = op.value;
    bool sameSection = v.cls == CLASS_RELOCATABLE && v.section == s;
    // A plain number is a usable target only when the location counter is itself an absolute
    // address. In a relocatable section the distance to it is not known yet.
    bool absolute = v.cls == CLASS_ABSOLUTE && is_integer_type(v.type) && (!s || s->kind == SECTION_ABSOLUTE);
    if (op.kind != OPERAND_IMM || op.bad || !(sameSection || absolute)) {
        return done(ctx, b.add(0), orInvalid(badOperand(op)));
    }
    // The CPU counts from the end of the two-byte instruction. At location 0x100, a target of 0xF0
    // gives 0xF0 - 0x102 = -18, stored as EE. The subtraction is unsigned and wraps, and the cast
    // turns it into a signed distance.
    int32_t distance = int32_t(v.value.u - (here + 2));
    if (distance < -128 || distance > 127) return done(ctx, b.add(0), ERR_EA_OUT_OF_RANGE);
    return done(ctx, b.add(uint32_t(distance)), 0);
}

// The long form of JR: an absolute jump, with or without condition.
int jrLong(BackendContext& ctx, uint8_t opcode, const Operand& target) {
    Bytes b;
    // The condition bits are in the same place in JR and JP, so the offset from 0x20 carries over:
    // 20, 28, 30 and 38 become C2, CA, D2 and DA.
    b.add(opcode == 0x18 ? 0xC3 : 0xC2 + (opcode - 0x20));
    // The width follows the mode alone and must agree with the `size_change` that
    // encodeRelativeJump gives the deferred branch: 3 or 4 bytes here against 2 for the short
    // form.
    int n = state(ctx).mode == MODE_ADL ? 3 : 2;
    uint32_t w = 0;
    int r = target.bad ? -1 : word_field(ctx, target.value, 1, n, w);
    add_word(b, w, n);
    return done(ctx, b, r);
}

// The short form with the distance from the end of the instruction.
int jrShort(BackendContext& ctx, uint8_t opcode, const Operand& target, bool relocated) {
    Bytes b;
    b.add(opcode);
    if (target.bad) return done(ctx, b.add(0), -1);
    const AsmExprValue& v = target.value;
    if (relocated) {
        // operand_relative works on a copy, as `target` is const and the byte emitted is read back
        // from the field afterwards. Pass 1 skips the call and emits a 0 of the same size.
        AsmExprValue field = v;
        int r = ctx.pass == 2 ? operand_relative(ctx.core, field, 8, 1, 1) : 0;
        return done(ctx, b.add(ctx.pass == 2 ? field.value.u : 0), r);
    }
    if (v.cls == CLASS_UNDEFINED || v.cls == CLASS_ILLEGAL) return done(ctx, b.add(0), ERR_INVALID_OPERAND);
    int32_t distance = int32_t(v.value.u - ((ctx.section ? ctx.section->location : 0) + 2));
    if (distance < -128 || distance > 127) return done(ctx, b.add(0), branch_reach_error(ctx.core, ERR_OUT_OF_RANGE));
    return done(ctx, b.add(uint32_t(distance)), 0);
}

// JR [condition,] target; under -J the long form when the target
// is out of reach or in another section.
int encodeRelativeJump(BackendContext& ctx, MnemonicEntry*) {
    next_token_conditions_first(ctx.core);
    uint8_t opcode = 0x18;
    if (ctx.token.code == TOK_CONDITION) {
        // The four conditions with a short form have codes 0 to 3 and give the opcodes 20, 28, 30
        // and 38.
        uint16_t c = static_cast<const ConditionEntry*>(ctx.token.ptr)->code;
        // Another condition is reported and the jump made unconditional.
        if (c <= 3) opcode = uint8_t(0x20 + 8 * c);
        else asm_report_error(ctx.core, ERR_INVALID_OPERAND);
        next_token(ctx.core);
        if (int r = expect_comma(ctx.core)) return done(ctx, Bytes{}.add(opcode).add(0), r);
    }
    AsmSection* s = ctx.section;
    bool absoluteSection = !s || s->kind == SECTION_ABSOLUTE;
    bool relax = opt(ctx, OPT_RELAX);
    Operand target;
    target.kind = OPERAND_IMM;
    if (ctx.pass != 2 && relax) {
        // The target is built as a tree and not evaluated at once, because a forward label has no
        // value yet and the deferred branch needs the expression later.
        AsmExprNode* tree = expr_build_tree(ctx.core, POOL_PASS);
        if (!tree) return done(ctx, Bytes{}.add(opcode).add(0), -1);
        if (!absoluteSection || expr_evaluate_tree(ctx.core, target.value, tree) != 0 ||
            target.value.cls == CLASS_UNDEFINED) {
            // Decided between the passes. (In an absolute section only a
            // target not known yet waits for the relaxation.)
            DeferredBranch* branch = branch_defer(ctx.core, tree);
            // The number of bytes the branch gains if it grows: from 2 to 4 in ADL mode, from 2 to
            // 3 in Z80 mode. The mode is taken now, since a later .ASSUME may change it.
            branch->size_change = state(ctx).mode == MODE_ADL ? 2 : 1;
            int r = done(ctx, Bytes{}.add(opcode).add(0), 0);
            // Emitting after reserved space opens a new run: the branch's.
            if (s) branch->piece = s->piece;
            return r;
        }
    } else if (asm_expr_evaluate(ctx.core, target.value)) {
        return done(ctx, Bytes{}.add(opcode).add(0), -1);
    }
    if (ctx.pass == 2) {
        bool grown = false;
        // The outcome is looked up by section and location, so pass 2 must arrive at the location
        // where the branch stands after relaxation. A jump without a recorded outcome is decided
        // by the class of its target below.
        if (s && branch_outcome(ctx.core, s, s->location, &grown)) {
            if (grown) return jrLong(ctx, opcode, target);
            // Refused the long form, a JR whose target needs it has none.
            if (int r = branch_reach_error(ctx.core, 0)) return done(ctx, Bytes{}.add(opcode).add(0), r);
            return jrShort(ctx, opcode, target, false);
        }
    }
    const AsmExprValue& v = target.value;
    switch (v.cls) {
    case CLASS_ABSOLUTE:
        // An absolute target is in reach of a plain distance only from an absolute section.
        // Elsewhere, relaxation chooses the long form, and without it the short form is computed
        // from the current location.
        if (absoluteSection || !relax) return jrShort(ctx, opcode, target, false);
        return jrLong(ctx, opcode, target);
    case CLASS_RELOCATABLE:
        if (v.section == s) {
            int32_t distance = int32_t(v.value.u - ((s ? s->location : 0) + 2));
            // Same range as in jrShort, -128 to 127 from the end of the short form. Without
            // relaxation jrShort is left to report a target out of reach.
            if (relax && (distance < -128 || distance > 127)) return jrLong(ctx, opcode, target);
            return jrShort(ctx, opcode, target, false);
        }
        // A label of another section is handled like an external one: the distance is unknown
        // here, so it takes the long form, or a short one whose byte is a relocated field.
        [[fallthrough]];
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED:
        if (relax) return jrLong(ctx, opcode, target);
        return jrShort(ctx, opcode, target, true);
    default: return done(ctx, Bytes{}.add(opcode).add(0), target.bad ? -1 : ERR_INVALID_OPERAND);
    }
}

// POP, PUSH.
int encodeStack(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    uint8_t o = low(e->opcode);
    Bytes b;
    if (isPair(op, false) || op.isReg(PAIR, CODE_HL)) {
        consume(ctx, GROUP_DATA);
        // The pair code selects the slot in bits 4 and 5. AF below takes slot 3, which is SP's in
        // other pair instructions, so SP is not accepted here. An index register uses HL's slot
        // behind its prefix.
        return done(ctx, b.add(o + 16 * op.reg->code), 0);
    }
    if (op.isReg(SPECIAL, CODE_AF)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(o + 0x30), 0);
    }
    if (op.isReg(INDEX)) {
        consume(ctx, GROUP_DATA);
        return done(ctx, b.add(indexPrefix(op.reg)).add(o + 0x20), 0);
    }
    return done(ctx, b.add(o), orInvalid(badOperand(op)));
}

// LEA rr,ii+d and PEA ii+d (eZ80).
int encodeEffectiveAddress(BackendContext& ctx, MnemonicEntry* e) {
    bool lea = (e->operands & OPS_PAIR) != 0;
    // For PEA this stays OPERAND_NONE with `bad` unset, so the shared error path below can test it
    // without a special case.
    Operand dest;
    if (lea) {
        dest = read_first_operand(ctx);
        if (int r = comma_after(ctx, dest)) return done(ctx, opcodeBytes(e), r);
    } else {
        next_token(ctx.core);
    }
    Operand src = read_operand(ctx);
    bool destOk = !lea || isPair(dest, false) || dest.isReg(PAIR, CODE_HL) || dest.isReg(INDEX);
    if (!src.isReg(INDEX) || !destOk) {
        return done(ctx, opcodeBytes(e), orInvalid(firstError(badOperand(dest), badOperand(src))));
    }
    // The source has no parentheses, so read_operand returns the bare index register and leaves
    // "+5" as the current token. The displacement has to be read separately, after the register
    // has been checked.
    read_displacement(ctx, src);
    consume(ctx, GROUP_DATA);
    Bytes b;
    b.add(0xED);
    uint8_t i = indexCode(src.reg);
    if (!lea) {
        b.add(0x65 + i);
    } else if (dest.isReg(PAIR)) {
        // The destination pair goes into bits 4 and 5 and the source index register is added: LEA
        // DE with source code 1 gives 02 + 10 + 1 = 13.
        b.add(0x02 + 16 * dest.reg->code + i);
    } else {
        static constexpr uint8_t kIndexToIndex[2][2] = {{0x32, 0x54}, {0x55, 0x33}};  // [dest][source]
        b.add(kIndexToIndex[indexCode(dest.reg) & 1][i & 1]);
    }
    uint32_t d = 0;
    int r = displacement(ctx, src, 2, d);
    return done(ctx, b.add(d), r);
}

// The encoder of each form, in the order of `Form`.
struct FormRow {
    // Not used to choose an encoder; it exists so that formsInOrder can compare each row's
    // position with its form.
    Form form;
    int (*encode)(BackendContext&, MnemonicEntry*);
};
constexpr FormRow kForms[] = {
    {FORM_SPECIAL, encodeSpecial},
    {FORM_NO_OPERANDS, encodeNoOperands},
    {FORM_OPTIONAL_A, encodeOptionalA},
    {FORM_ARITHMETIC, encodeArithmetic},
    {FORM_LOGIC, encodeLogic},
    {FORM_LOAD, encode_load},
    {FORM_ONE_OPERAND, encodeOneOperand},
    {FORM_RETURN, encodeReturn},
    {FORM_BIT, encodeBit},
    {FORM_JUMP_CALL, encodeJumpCall},
    {FORM_DECREMENT_JUMP, encodeDecrementJump},
    {FORM_RELATIVE_JUMP, encodeRelativeJump},
    {FORM_STACK, encodeStack},
    {FORM_EFFECTIVE_ADDRESS, encodeEffectiveAddress},
};
static_assert(std::size(kForms) == FORM_COUNT);
// Evaluated at compile time. run_form indexes kForms directly, so a row out of place would
// silently run the wrong encoder; with this check it stops the build.
constexpr bool formsInOrder() {
    for (size_t i = 0; i < std::size(kForms); ++i) {
        if (kForms[i].form != Form(i)) return false;
    }
    return true;
}
static_assert(formsInOrder(), "kForms must list the forms in the order of Form");

}  // namespace

int read_bit_number(BackendContext& ctx, int32_t& bit) {
    int r = get_absolute_int(ctx.core, bit);
    if (r == 0 && (bit < 0 || bit > 7)) r = ERR_OUT_OF_RANGE;
    if (!r) return 0;
    // A positive code has not been reported yet and is reported here, whereas a negative one has
    // been. Both then become -1, so that the caller does not report the error again.
    if (r > 0) asm_report_error(ctx.core, r);
    bit = 0;
    return -1;
}

int run_form(BackendContext& ctx, MnemonicEntry* e) {
    // Checked before indexing, because a form number outside the enumeration would read past the
    // end of kForms.
    if (e->form >= FORM_COUNT) asm_internal_error(ctx.core, "tarnasmz180", __LINE__);
    return kForms[e->form].encode(ctx, e);
}

}  // namespace tarnasm::z180

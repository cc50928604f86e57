// The special form of the Z380 (form 0): the instructions whose operands
// follow no common pattern, each its own encoder chosen by the opcode's low
// byte. The operand pairs of EX and LDCTL are tables.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z380.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z380 {
namespace {

// The register of `op` when it is one of `cls` (any code when `code` < 0).
bool isReg(const Operand& op, uint16_t cls, int code = -1) {
    // The kind is tested first because op.reg is used here as valid for register operands alone;
    // the short circuit keeps other kinds from reaching it. The negative default is free to mean
    // any code since the register codes are not negative.
    return op.kind == z180::OPERAND_REG && op.reg->cls == cls && (code < 0 || op.reg->code == code);
}
// An indirect operand that carries a displacement is refused, so (HL) passes where (HL+d) does
// not. The encoders below have no byte to put a displacement in.
bool isInd(const Operand& op, uint16_t cls, uint16_t code) { return op.isInd(cls, code) && !op.disp; }
bool isPort(const Operand& op) { return op.kind == z180::OPERAND_ADDR; }

// Two operands separated by a comma; `error` receives a missing comma.
struct Pair {
    // When error is nonzero, second was never read and is still in its initial state, so callers
    // must test error before looking at either operand.
    Operand first, second;
    int error = 0;
};
Pair readPair(BackendContext& ctx) {
    Pair p;
    p.first = read_first_operand(ctx);
    // Stopping here leaves the rest of the line unread; the caller passes the error on to done().
    if ((p.error = expect_comma(ctx.core)) != 0) return p;
    p.second = read_operand(ctx);
    return p;
}

// ---- EX ----------------------------------------------------------------
// The shapes of EX's operands.
enum ExShape : uint8_t {
    EX_IND_HL,    // (HL)
    EX_IND_SP,    // (SP)
    EX_A,
    EX_R8,        // B C D E H L
    EX_ALT_SAME,  // the alternate of the other operand's 8-bit register
    EX_BC,
    EX_DE,
    EX_HL,
    EX_PAIR_BC_DE,  // BC or DE
    EX_INDEX,
    EX_OTHER_INDEX,  // the index register the other operand is not
    EX_ALT_PAIR_SAME,
    EX_ALT_INDEX_SAME,
    EX_AF,
    EX_ALT_AF,
};

// The operand other matters for the shapes that are defined by their partner (the alternates and
// EX_OTHER_INDEX). These work because an alternate register has the same code as its plain one in
// the register table: B and B' are both 0, IX and IX' both 0xDD00.
bool exHas(const Operand& op, const Operand& other, ExShape s) {
    switch (s) {
    case EX_IND_HL: return isInd(op, PAIR, CODE_HL);
    case EX_IND_SP: return isInd(op, PAIR, CODE_SP);
    case EX_A: return isReg(op, REG8, CODE_A);
    case EX_R8: return isReg(op, REG8) && op.reg->code != CODE_A;
    case EX_ALT_SAME: return isReg(op, ALTERNATE) && isReg(other, REG8, op.reg->code);
    case EX_BC: return isReg(op, PAIR, CODE_BC);
    case EX_DE: return isReg(op, PAIR, CODE_DE);
    case EX_HL: return isReg(op, PAIR, CODE_HL);
    // This relies on the order of the pair codes, BC then DE then HL, so the comparison leaves out
    // both HL and SP.
    case EX_PAIR_BC_DE: return isReg(op, PAIR) && op.reg->code <= CODE_DE;
    case EX_INDEX: return isReg(op, INDEX);
    // The class test on both operands comes before the codes are compared, so EX IX,IX matches no
    // row and ends as an invalid operand pair.
    case EX_OTHER_INDEX: return isReg(op, INDEX) && isReg(other, INDEX) && op.reg->code != other.reg->code;
    case EX_ALT_PAIR_SAME: return isReg(op, ALT_PAIR) && isReg(other, PAIR, op.reg->code);
    case EX_ALT_INDEX_SAME: return isReg(op, ALT_INDEX) && isReg(other, INDEX, op.reg->code);
    case EX_AF: return isReg(op, SPECIAL, CODE_AF);
    case EX_ALT_AF: return isReg(op, ALT_AF);
    }
    return false;
}

// What the opcode adds of a register's code: "r" the 8-bit register's,
// "rr" 16 times a pair's (HL as 3 in the ED CB forms), "i" the index
// register's low code.
enum ExAdd : uint8_t { EXA_NONE, EXA_8R, EXA_R, EXA_16RR_8I, EXA_8I, EXA_WORD_RR, EXA_I };

// A row matches when one operand has shape a and the other shape b. With either_order set, the
// operands may also be written the other way round; without it, they must come as a, then b.
struct ExRow {
    ExShape a, b;
    bool either_order;
    uint8_t lead;  // 00 none, ED, CB; 0xFF: the index register's prefix
    bool cb;       // an ED CB form
    uint8_t opcode;
    ExAdd add;     // of the operand of shape `b`'s register, or `a`'s where marked
};
constexpr uint8_t LEAD_INDEX = 0xFF;

// EX A,r adds 8 times the code to 07: EX A,C is ED 0F and EX A,A is ED 3F. EX_R8 leaves out A,
// hence the separate row for A,A. The (HL) form's 37 falls at code 6, which no 8-bit register has.
// IX,IY needs no either_order, since its two shapes already accept both orders. The pair and index
// alternates want the plain register first, whereas EX B',B is accepted as well as EX B,B'.
constexpr ExRow kExchanges[] = {
    {EX_IND_HL, EX_A, true, 0xED, false, 0x37, EXA_NONE},
    {EX_IND_SP, EX_HL, true, 0x00, false, 0xE3, EXA_NONE},
    {EX_IND_SP, EX_INDEX, true, LEAD_INDEX, false, 0xE3, EXA_NONE},
    {EX_A, EX_R8, true, 0xED, false, 0x07, EXA_8R},
    {EX_A, EX_A, false, 0xED, false, 0x07, EXA_8R},
    {EX_R8, EX_ALT_SAME, true, 0xCB, false, 0x30, EXA_R},
    {EX_A, EX_ALT_SAME, true, 0xCB, false, 0x30, EXA_R},
    {EX_BC, EX_DE, true, 0xED, false, 0x05, EXA_NONE},
    {EX_BC, EX_HL, true, 0xED, false, 0x0D, EXA_NONE},
    {EX_DE, EX_HL, true, 0x00, false, 0xEB, EXA_NONE},
    {EX_PAIR_BC_DE, EX_INDEX, true, 0xED, false, 0x03, EXA_16RR_8I},
    {EX_HL, EX_INDEX, true, 0xED, false, 0x33, EXA_8I},
    {EX_INDEX, EX_OTHER_INDEX, false, 0xED, false, 0x2B, EXA_NONE},
    {EX_PAIR_BC_DE, EX_ALT_PAIR_SAME, false, 0xED, true, 0x30, EXA_WORD_RR},
    {EX_HL, EX_ALT_PAIR_SAME, false, 0xED, true, 0x30, EXA_WORD_RR},
    {EX_INDEX, EX_ALT_INDEX_SAME, false, 0xED, true, 0x34, EXA_I},
    {EX_AF, EX_ALT_AF, true, 0x00, false, 0x08, EXA_NONE},
};

// The bytes of an EX row for operands (x of shape a, y of shape b).
Bytes exBytes(const ExRow& row, const Operand& x, const Operand& y) {
    // The operands must arrive in the row's order, x for shape a and y for shape b, whatever order
    // the source line used; encodeExchange swaps them when needed.
    Bytes b;
    // The index register may be on either side, so both are looked at. The pointer stays null for
    // rows without one, and the rows that use it (LEAD_INDEX, EXA_16RR_8I and EXA_8I) each have an
    // EX_INDEX shape. A new row using any of these needs one too.
    const RegisterEntry* index = isReg(y, INDEX) ? y.reg : isReg(x, INDEX) ? x.reg : nullptr;
    // LEAD_INDEX is a marker, not a byte to emit, and must be tested first, as it would also pass
    // the nonzero test below. EX (SP),IY thus becomes FD E3.
    if (row.lead == LEAD_INDEX) b.add(index_prefix(index));
    else if (row.lead) b.add(row.lead);
    if (row.cb) b.add(0xCB);
    int add = 0;
    switch (row.add) {
    case EXA_NONE: break;
    case EXA_8R: add = 8 * y.reg->code; break;
    case EXA_R: add = x.reg->code; break;
    // For EX DE,IY the pair's code is 1 and the index register's low code is 1, so 16 + 8 is added
    // to 03, giving ED 1B.
    case EXA_16RR_8I: add = 16 * x.reg->code + 8 * index_code(index); break;
    case EXA_8I: add = 8 * index_code(index); break;
    // word_code() numbers HL as 3, not by its table code, so EX HL,HL' becomes ED CB 33.
    case EXA_WORD_RR: add = word_code(x.reg); break;
    case EXA_I: add = index_code(x.reg); break;
    }
    return b.add(uint8_t(row.opcode + add));
}

// When the comma is missing or no row fits, the mnemonic's own table bytes go to done() with the
// error code. The other encoders here do the same for an operand shape they cannot take.
int encodeExchange(BackendContext& ctx, MnemonicEntry* e) {
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    const Operand &x = p.first, &y = p.second;
    // The first matching row wins. Each row is tried with the operands as written, then swapped if
    // it allows that. EX HL,(SP) fails the direct test of the (SP),HL row, matches it swapped, and
    // gives E3.
    for (const ExRow& row : kExchanges) {
        if (exHas(x, y, row.a) && exHas(y, x, row.b)) return done(ctx, exBytes(row, x, y), 0);
        if (row.either_order && exHas(y, x, row.a) && exHas(x, y, row.b)) return done(ctx, exBytes(row, y, x), 0);
    }
    return done(ctx, opcode_bytes(e), invalid(x, y));
}

// ---- LDCTL ---------------------------------------------------------------
enum ControlShape : uint8_t { CTL_A, CTL_HL, CTL_SR, CTL_XSR, CTL_DSR, CTL_YSR, CTL_BYTE };

// Each shape names one register, except CTL_BYTE, which takes an immediate operand of whatever
// value; its range is left to add_byte().
bool controlHas(const Operand& op, ControlShape s) {
    switch (s) {
    case CTL_A: return isReg(op, REG8, CODE_A);
    case CTL_HL: return isReg(op, PAIR, CODE_HL);
    case CTL_SR: return isReg(op, SPECIAL, CODE_SR);
    case CTL_XSR: return isReg(op, SPECIAL, CODE_XSR);
    case CTL_DSR: return isReg(op, SPECIAL, CODE_DSR);
    case CTL_YSR: return isReg(op, SPECIAL, CODE_YSR);
    case CTL_BYTE: return op.kind == z180::OPERAND_IMM;
    }
    return false;
}

// The direction is fixed by which operand is dest, so there is no swapping as in EX: A,XSR and
// XSR,A are two rows with different opcodes.
struct ControlRow {
    ControlShape dest, src;
    uint8_t prefix, opcode;  // then n for a byte source
};
// For XSR, DSR and YSR the prefix picks the register (DD, ED, FD) and the opcode picks the
// transfer: D0 reads into A, D8 writes from A, DA writes a byte. SR has its own pattern and pairs
// with HL for reading; a combination without a row, such as A,SR, is an invalid operand pair.
constexpr ControlRow kControls[] = {
    {CTL_A, CTL_XSR, 0xDD, 0xD0},  {CTL_A, CTL_DSR, 0xED, 0xD0},  {CTL_A, CTL_YSR, 0xFD, 0xD0},
    {CTL_HL, CTL_SR, 0xED, 0xC0},  {CTL_SR, CTL_A, 0xDD, 0xC8},   {CTL_SR, CTL_HL, 0xED, 0xC8},
    {CTL_SR, CTL_BYTE, 0xDD, 0xCA}, {CTL_XSR, CTL_A, 0xDD, 0xD8}, {CTL_DSR, CTL_A, 0xED, 0xD8},
    {CTL_YSR, CTL_A, 0xFD, 0xD8},  {CTL_XSR, CTL_BYTE, 0xDD, 0xDA}, {CTL_DSR, CTL_BYTE, 0xED, 0xDA},
    {CTL_YSR, CTL_BYTE, 0xFD, 0xDA},
};

int encodeControl(BackendContext& ctx, MnemonicEntry* e) {
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    for (const ControlRow& row : kControls) {
        if (!controlHas(p.first, row.dest) || !controlHas(p.second, row.src)) continue;
        Bytes b;
        b.add(row.prefix).add(row.opcode);
        // A third byte exists for immediate sources alone, so LDCTL DSR,n is ED DA n while LDCTL
        // DSR,A stops after ED D8.
        int r = row.src == CTL_BYTE ? add_byte(ctx, b, p.second) : 0;
        return done(ctx, b, r);
    }
    return done(ctx, opcode_bytes(e), invalid(p.first, p.second));
}

// ---- ports -----------------------------------------------------------------

// IN r,(C), IN F,(C), IN (C) and IN A,(n). In (C) the register must be C.
int encodeIn(BackendContext& ctx, MnemonicEntry* e) {
    Operand a = read_first_operand(ctx);
    Bytes b;
    // Both IN (C) and a faulty line can start with (C), so the token after the operand decides:
    // without a comma this is the complete one-operand form. The test must come before
    // expect_comma(), which would report an error here.
    if (isInd(a, REG8, CODE_C) && ctx.token.code != TOK_COMMA) return done(ctx, b.add(0xED).add(0x70), 0);
    if (int r = expect_comma(ctx.core)) return done(ctx, opcode_bytes(e), r);
    Operand c = read_operand(ctx);
    bool portC = isInd(c, REG8, CODE_C);
    // The register code goes into bits 3 to 5: IN B,(C) is ED 40 and IN A,(C) is ED 78. Code 6
    // would give 70, which the F form and the one-operand form use.
    if (isReg(a, REG8) && portC) return done(ctx, b.add(0xED).add(0x40 + 8 * a.reg->code), 0);
    if (isReg(a, SPECIAL, CODE_F) && portC) return done(ctx, b.add(0xED).add(0x70), 0);
    // The form with a port number in the instruction exists here for A alone; other registers with
    // (n) end as invalid, and IN0 is the mnemonic that takes them.
    if (isReg(a, REG8, CODE_A) && isPort(c)) {
        b.add(0xDB);
        int r = add_byte(ctx, b, c, z180::READ_PORT);
        return done(ctx, b, r);
    }
    return done(ctx, opcode_bytes(e), invalid(a, c));
}

// IN0 r,(n), IN0 F,(n) and IN0 (n).
int encodeIn0(BackendContext& ctx, MnemonicEntry* e) {
    Operand a = read_first_operand(ctx);
    Bytes b;
    // As in encodeIn, a missing comma marks the one-operand form, so this check has to precede
    // expect_comma().
    if (isPort(a) && ctx.token.code != TOK_COMMA) {
        b.add(0xED).add(0x30);
        int r = add_byte(ctx, b, a, z180::READ_PORT);
        return done(ctx, b, r);
    }
    if (int r = expect_comma(ctx.core)) return done(ctx, opcode_bytes(e), r);
    Operand c = read_operand(ctx);
    if (isPort(c) && (isReg(a, REG8) || isReg(a, SPECIAL, CODE_F))) {
        // IN0 A,(n) gives ED 38 n, from 8 * 7. F is not an 8-bit register in the table, so it gets
        // 30, the slot of the unused code 6.
        b.add(0xED).add(isReg(a, REG8) ? 8 * a.reg->code : 0x30);
        int r = add_byte(ctx, b, c, z180::READ_PORT);
        return done(ctx, b, r);
    }
    return done(ctx, opcode_bytes(e), invalid(a, c));
}

// OUT (C),r, OUT (C),n and OUT (n),A.
int encodeOut(BackendContext& ctx, MnemonicEntry* e) {
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    const Operand &a = p.first, &c = p.second;
    Bytes b;
    // OUT (C),A is ED 79, from 41 + 8 * 7. The slot of code 6, 71, belongs to the immediate form
    // below, which adds its byte after it.
    if (isInd(a, REG8, CODE_C) && isReg(c, REG8)) return done(ctx, b.add(0xED).add(0x41 + 8 * c.reg->code), 0);
    if (isInd(a, REG8, CODE_C) && c.kind == z180::OPERAND_IMM) {
        b.add(0xED).add(0x71);
        int r = add_byte(ctx, b, c);
        return done(ctx, b, r);
    }
    if (isPort(a) && isReg(c, REG8, CODE_A)) {
        b.add(0xD3);
        // The port number is the first operand but the last byte, so it is a, not c, that is added
        // here.
        int r = add_byte(ctx, b, a, z180::READ_PORT);
        return done(ctx, b, r);
    }
    return done(ctx, opcode_bytes(e), invalid(a, c));
}

// OUT0 (n),r.
int encodeOut0(BackendContext& ctx, MnemonicEntry* e) {
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    if (!isPort(p.first) || !isReg(p.second, REG8)) return done(ctx, opcode_bytes(e), invalid(p.first, p.second));
    Bytes b;
    // Register codes step the opcode by 8, so OUT0 (n),A is ED 39 followed by the port number.
    b.add(0xED).add(0x01 + 8 * p.second.reg->code);
    int r = add_byte(ctx, b, p.first, z180::READ_PORT);
    return done(ctx, b, r);
}

// OUTW (C),BC|DE|HL and OUTW (C),nn.
int encodeOutWord(BackendContext& ctx, MnemonicEntry* e) {
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    Bytes b;
    if (isInd(p.first, REG8, CODE_C)) {
        // HL breaks the step of 16 between BC and DE (it would give 61, not 79), hence a table
        // indexed by the pair's code. The limit of CODE_HL below keeps SP from reading past its
        // three entries.
        static constexpr uint8_t kPairs[] = {0x41, 0x51, 0x79};  // BC, DE, HL
        if (isReg(p.second, PAIR) && p.second.reg->code <= CODE_HL)
            return done(ctx, b.add(0xDD).add(kPairs[p.second.reg->code]), 0);
        if (p.second.kind == z180::OPERAND_IMM) {
            b.add(0xFD).add(0x79);
            int r = add_short_word(ctx, b, p.second);
            return done(ctx, b, r);
        }
    }
    return done(ctx, opcode_bytes(e), invalid(p.first, p.second));
}

// INW BC|DE|HL,(C).
int encodeInWord(BackendContext& ctx, MnemonicEntry* e) {
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    // These are encodeOutWord's opcodes less one, with the same jump for HL and the same need to
    // bound the pair's code before indexing.
    static constexpr uint8_t kPairs[] = {0x40, 0x50, 0x78};  // BC, DE, HL
    if (isInd(p.second, REG8, CODE_C) && isReg(p.first, PAIR) && p.first.reg->code <= CODE_HL)
        return done(ctx, Bytes{}.add(0xDD).add(kPairs[p.first.reg->code]), 0);
    return done(ctx, opcode_bytes(e), invalid(p.first, p.second));
}

// INA A,(A) and INAW HL,(A); OUTA (A),A and OUTAW (A),HL: the port's
// address is an A field.
int encodePortAddress(BackendContext& ctx, MnemonicEntry* e) {
    // Four mnemonics share this encoder. The opcode's low byte tells the direction and the operand
    // word tells the width, since INA and INAW have the same low byte, DB, and differ in prefix.
    bool in = low(e->opcode) == SEL_IN_A;
    bool word = (e->operands & OPS_WORD_PORT) != 0;
    Pair p = readPair(ctx);
    if (p.error) return done(ctx, opcode_bytes(e), p.error);
    const Operand& reg = in ? p.first : p.second;
    const Operand& port = in ? p.second : p.first;
    bool regOk = word ? isReg(reg, PAIR, CODE_HL) : isReg(reg, REG8, CODE_A);
    if (!regOk || !isPort(port)) return done(ctx, opcode_bytes(e), invalid(p.first, p.second));
    // The table holds the complete prefix and opcode for these mnemonics, so only the address is
    // left to append.
    Bytes b = opcode_bytes(e);
    int r = add_word(ctx, b, port);
    return done(ctx, b, r);
}

// ---- numbers and keywords -----------------------------------------------

// IM 0 to 3, RST 0, 8, ... 56.
int encodeNumber(BackendContext& ctx, MnemonicEntry* e) {
    bool im = low(e->opcode) == SEL_INTERRUPT_MODE;
    next_token(ctx.core);
    int32_t v = 0;
    // The number becomes part of the opcode, so its value must be known at this point; an
    // expression that cannot be evaluated now returns an error in r.
    int r = get_absolute_int(ctx.core, v);
    Bytes b;
    if (im) {
        // The bytes are not in steady steps: mode 3 is 4E, below mode 1's 56, so they are looked
        // up by mode.
        static constexpr uint8_t kModes[] = {0x46, 0x56, 0x5E, 0x4E};
        bool ok = r == 0 && v >= 0 && v <= 3;
        // A bad mode still emits two bytes, those of IM 0, so the instruction keeps its length. An
        // evaluation error is reported in preference to the range error.
        return done(ctx, b.add(0xED).add(ok ? kModes[v] : 0x46), r ? r : (ok ? 0 : ERR_OUT_OF_RANGE));
    }
    // A multiple of 8 up to 56 fits bits 3 to 5 of the opcode and can be added as it is: RST 56 is
    // C7 + 38 hex, or FF. RST 12 is out of range and falls back to C7 with the error.
    bool ok = r == 0 && v >= 0 && v <= 56 && v % 8 == 0;
    return done(ctx, b.add(0xC7 + (ok ? v : 0)), r ? r : (ok ? 0 : ERR_OUT_OF_RANGE));
}

// TST [A,] r, (HL) or n.
int encodeTest(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    // The comma tells an optional leading A from A as the operand: TST A tests A itself and gives
    // ED 3C, while TST A,B skips the A, reads B and gives ED 04.
    if (isReg(op, REG8, CODE_A) && ctx.token.code == TOK_COMMA) {
        next_token(ctx.core);
        op = read_operand(ctx);
    }
    Bytes b;
    b.add(0xED);
    if (isReg(op, REG8)) return done(ctx, b.add(0x04 + 8 * op.reg->code), 0);
    if (isInd(op, PAIR, CODE_HL)) return done(ctx, b.add(0x34), 0);
    if (op.isExpr()) {
        b.add(0x64);
        int r = add_byte(ctx, b, op);
        return done(ctx, b, r);
    }
    return done(ctx, opcode_bytes(e), invalid(op));
}

// TSTIO n.
int encodeTestIo(BackendContext& ctx, MnemonicEntry* e) {
    Operand op = read_first_operand(ctx);
    if (!op.isExpr()) return done(ctx, opcode_bytes(e), invalid(op));
    Bytes b;
    b.add(0xED).add(0x74);
    int r = add_byte(ctx, b, op, z180::READ_PORT);
    return done(ctx, b, r);
}

// SETC and RESC with LW, LCK or XM.
int encodeControlBit(BackendContext& ctx, MnemonicEntry* e) {
    // The two arrays are parallel: the keyword's position selects the prefix, so LW, LCK and XM
    // must stay in step with DD, ED and FD.
    static const char* const kModes[] = {"LW", "LCK", "XM"};
    static constexpr uint8_t kPrefixes[] = {0xDD, 0xED, 0xFD};
    next_token_no_lookup(ctx.core);
    int32_t index = 0;
    int r = parse_keyword(ctx.core, kModes, 3, index);
    // Just the low byte of the table's opcode is emitted, after the keyword's prefix: SETC LCK is
    // ED F7 and RESC LCK is ED FF. With an error, index is not used and DD stands in.
    return done(ctx, Bytes{}.add(r ? 0xDD : kPrefixes[index]).add(low(e->opcode)), r);
}

// DDIR: decoder keywords, one of each group, separated by commas. The
// bits wait for the next instruction.
int encodeDecoder(BackendContext& ctx, MnemonicEntry*) {
    // The mask in groups records which groups have spoken. After ib, iw is refused because both
    // belong to GROUP_I, while w is accepted; repeating ib is refused as well.
    uint32_t bits = 0, groups = 0;
    int r = 0;
    for (;;) {
        next_token_no_lookup(ctx.core);
        const SuffixEntry* k = nullptr;
        if (ctx.token.code == TOK_IDENT || ctx.token.code == TOK_LOCAL_IDENT)
            k = table_search(ctx.token.text(), decoder_keywords(), int(kDecoderKeywordCount));
        // A null k covers tokens that are not identifiers, unknown words and the token after a
        // trailing comma; it is tested first because the mask is read through k.
        if (!k || (groups & k->mask)) {
            r = ERR_INVALID_OPERAND;
            break;
        }
        bits |= k->value;
        groups |= k->mask;
        next_token(ctx.core);
        if (ctx.token.code != TOK_COMMA) break;
    }
    Bytes b;
    decoder_prefix(bits, b);
    // The flags are stored on success alone, so a faulty DDIR leaves the earlier value as it was.
    // The prefix bytes above are still built, from the keywords accepted before the error.
    if (!r) ctx.decoder_flags = bits;
    return done(ctx, b, r);
}

using SpecialEncoder = int (*)(BackendContext&, MnemonicEntry*);
struct SpecialRow {
    Selector selector;
    SpecialEncoder encode;
};
// Rows are found by the low byte of the mnemonic's opcode, so mnemonics that share a low byte must
// share an encoder, as INA and INAW do. The order of the rows does not matter while the selectors
// differ.
constexpr SpecialRow kSpecials[] = {
    {SEL_OUT0, encodeOut0},         {SEL_TEST, encodeTest},          {SEL_EXCHANGE, encodeExchange},
    {SEL_IN0, encodeIn0},           {SEL_IN, encodeIn},              {SEL_OUT, encodeOut},
    {SEL_INTERRUPT_MODE, encodeNumber}, {SEL_TEST_IO, encodeTestIo}, {SEL_OUT_WORD, encodeOutWord},
    {SEL_DECODER, encodeDecoder},   {SEL_RESTART, encodeNumber},     {SEL_CONTROL, encodeControl},
    {SEL_OUT_A, encodePortAddress}, {SEL_IN_A, encodePortAddress},   {SEL_IN_WORD, encodeInWord},
    {SEL_SET_CONTROL, encodeControlBit}, {SEL_RESET_CONTROL, encodeControlBit},
};

}  // namespace

int encode_special(BackendContext& ctx, MnemonicEntry* e) {
    for (const SpecialRow& row : kSpecials) {
        if (row.selector == low(e->opcode)) return row.encode(ctx, e);
    }
    // A mnemonic of the special form whose low byte has no row above ends here, so a new one needs
    // its selector added to kSpecials. No value is returned after this call, which therefore must
    // not come back.
    asm_internal_error(ctx.core, "tarnasmz380", __LINE__);
}

}  // namespace tarnasm::z380

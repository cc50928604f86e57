// The load form of the Z380 (LD and LDW): a table of destination and
// source shapes and the bytes each pair gives. LD has the 8-bit forms, LDW
// the word immediates stored through (BC), (DE) and (HL); the other word
// forms are both mnemonics'. Displacements, word immediates and addresses
// are the fields that the decoder's I bits widen.
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z380.h"

namespace tarnasm::z380 {
namespace {

using z180::OPERAND_ADDR;
using z180::OPERAND_IMM;
using z180::OPERAND_IND;
using z180::OPERAND_INDEX;
using z180::OPERAND_REG;

enum Shape : uint8_t {
    SH_R8,            // B C D E H L A
    SH_R8_INDEXABLE,  // B C D E A: the 8-bit registers that combine with an index prefix
    SH_A,
    SH_IND_HL,         // (HL)
    SH_IND_BC,         // (BC)
    SH_IND_DE,         // (DE)
    SH_IND_BC_DE,      // (BC) or (DE)
    SH_IND_WORD_PAIR,  // (BC), (DE) or (HL)
    SH_INDEXED,        // (ii+D), (ii)
    SH_OTHER_INDEXED,  // (ii+D) of the index register the other operand is not
    SH_STACK,          // (SP+D), (SP)
    SH_IND_SP,         // (SP) without a displacement
    SH_ADDR,           // (A)
    SH_IMM,            // n, N
    SH_WORD_PAIR,      // BC DE HL
    SH_BC_DE,
    SH_BC,
    SH_DE,
    SH_HL,
    SH_SP,
    SH_BC_DE_SP,
    SH_INDEX,        // IX IY
    SH_OTHER_INDEX,  // the index register the other operand (ii or (ii+D)) is not
    SH_HALF,         // IXH IXL IXU IYH IYL IYU
    SH_SAME_HALF,    // a half of the index register of the other operand's half
    SH_I,
    SH_R,
};

bool reg(const Operand& op, uint16_t cls) { return op.kind == OPERAND_REG && op.reg->cls == cls; }
bool reg(const Operand& op, uint16_t cls, uint16_t code) { return reg(op, cls) && op.reg->code == code; }
bool ind(const Operand& op, uint16_t code) { return op.kind == OPERAND_IND && op.reg->cls == PAIR && op.reg->code == code && !op.disp; }

bool has(const Operand& op, const Operand& other, Shape shape) {
    switch (shape) {
    case SH_R8: return reg(op, REG8);
    case SH_R8_INDEXABLE: return reg(op, REG8) && op.reg->code != 4 && op.reg->code != 5;
    case SH_A: return reg(op, REG8, CODE_A);
    case SH_IND_HL: return ind(op, CODE_HL);
    case SH_IND_BC: return ind(op, CODE_BC);
    case SH_IND_DE: return ind(op, CODE_DE);
    case SH_IND_BC_DE: return ind(op, CODE_BC) || ind(op, CODE_DE);
    case SH_IND_WORD_PAIR: return ind(op, CODE_BC) || ind(op, CODE_DE) || ind(op, CODE_HL);
    case SH_INDEXED: return op.kind == OPERAND_INDEX;
    case SH_OTHER_INDEXED: return op.kind == OPERAND_INDEX && reg(other, INDEX) && other.reg->code != op.reg->code;
    case SH_STACK: return op.kind == OPERAND_IND && op.reg->cls == PAIR && op.reg->code == CODE_SP;
    case SH_IND_SP: return ind(op, CODE_SP);
    case SH_ADDR: return op.kind == OPERAND_ADDR;
    case SH_IMM: return op.kind == OPERAND_IMM;
    case SH_WORD_PAIR: return reg(op, PAIR) && op.reg->code <= CODE_HL;
    case SH_BC_DE: return reg(op, PAIR) && op.reg->code <= CODE_DE;
    case SH_BC: return reg(op, PAIR, CODE_BC);
    case SH_DE: return reg(op, PAIR, CODE_DE);
    case SH_HL: return reg(op, PAIR, CODE_HL);
    case SH_SP: return reg(op, PAIR, CODE_SP);
    case SH_BC_DE_SP: return reg(op, PAIR) && op.reg->code != CODE_HL;
    case SH_INDEX: return reg(op, INDEX);
    case SH_OTHER_INDEX:
        // The other operand is an index register or, in (ii+D),ii', indexed.
        return reg(op, INDEX) && (reg(other, INDEX) || other.kind == OPERAND_INDEX) && other.reg->code != op.reg->code;
    case SH_HALF: return reg(op, HALF);
    case SH_SAME_HALF: return reg(op, HALF) && reg(other, HALF) && index_prefix(op.reg) == index_prefix(other.reg);
    case SH_I: return reg(op, SPECIAL, CODE_I);
    case SH_R: return reg(op, SPECIAL, CODE_R);
    }
    return false;
}

// Which of the two mnemonics a row serves.
enum Need : uint8_t {
    BOTH,
    EIGHT,      // LD only: the row's `operands` has the 8-bit bit
    WORD_ONLY,  // LDW only
};

// The bytes in front of the opcode.
enum Lead : uint8_t {
    NO_LEAD,
    LEAD_ED,
    LEAD_DD,
    LEAD_FD,
    LEAD_DEST_PREFIX,  // the destination index register's DD or FD
    LEAD_SRC_PREFIX,   // the source's
    LEAD_BY_SOURCE,    // ED, DD or FD for a source BC, DE or HL
};

// What the opcode adds of the registers' codes: d the destination's, s the
// source's, "w" a pair's code with HL as 3, "l" an index half's low code,
// x 0 for (BC) and 1 for (DE).
enum Add : uint8_t {
    ADD_NONE,
    ADD_8D_S,
    ADD_8D,
    ADD_8D_SL,
    ADD_S,
    ADD_8DL,
    ADD_8DL_S,
    ADD_8DL_SL,
    ADD_16D,
    ADD_16S,
    ADD_16WD,
    ADD_16WS,
    ADD_16WD_WS,  // 16 wd + ws, the source in parentheses
    ADD_X_DEST,
    ADD_X_DEST_16S,
    ADD_16X_DEST,
};

// The fields after the opcode, or for a CB form the displacement between
// CB and the opcode.
enum Tail : uint8_t {
    NO_TAIL,
    BYTE_SRC,            // n
    ADDRESS_DEST,        // A of the destination
    ADDRESS_SRC,         // A of the source
    WORD_SRC,            // N
    DISP_DEST,           // D of the destination
    DISP_SRC,            // D of the source
    DISP_DEST_BYTE_SRC,  // D of the destination, then n
};

struct LoadRow {
    Shape dest;
    Shape src;
    Need need;
    Lead lead;
    bool cb;  // P CB D opcode: the displacement of the tail stands before the opcode
    uint8_t opcode;
    Add add;
    Tail tail;
};

// A row of the runs shared with the Z180 (z180.h): an 8-bit form of LD,
// none with CB.
#define EIGHT_BIT_ROW(dest, src, lead, opcode, add, tail, data) {dest, src, EIGHT, lead, false, opcode, add, tail},

// In order: the first row whose shapes and need the operands meet gives
// the bytes.
constexpr LoadRow kLoads[] = {
    // 8-bit destinations
    TARNASM_Z80_REGISTER_LOADS(EIGHT_BIT_ROW, ADDRESS_SRC)
    {SH_HALF, SH_IMM, EIGHT, LEAD_DEST_PREFIX, false, 0x26, ADD_8DL, BYTE_SRC},
    {SH_HALF, SH_R8_INDEXABLE, EIGHT, LEAD_DEST_PREFIX, false, 0x60, ADD_8DL_S, NO_TAIL},
    {SH_HALF, SH_SAME_HALF, EIGHT, LEAD_DEST_PREFIX, false, 0x64, ADD_8DL_SL, NO_TAIL},
    {SH_I, SH_A, EIGHT, LEAD_ED, false, 0x47, ADD_NONE, NO_TAIL},
    {SH_R, SH_A, EIGHT, LEAD_ED, false, 0x4F, ADD_NONE, NO_TAIL},
    // 8-bit stores
    {SH_IND_HL, SH_R8, EIGHT, NO_LEAD, false, 0x70, ADD_S, NO_TAIL},
    {SH_IND_HL, SH_IMM, EIGHT, NO_LEAD, false, 0x36, ADD_NONE, BYTE_SRC},
    {SH_IND_BC, SH_A, EIGHT, NO_LEAD, false, 0x02, ADD_NONE, NO_TAIL},
    {SH_IND_DE, SH_A, EIGHT, NO_LEAD, false, 0x12, ADD_NONE, NO_TAIL},
    TARNASM_Z80_INDEXED_STORES(EIGHT_BIT_ROW)
    {SH_ADDR, SH_A, EIGHT, NO_LEAD, false, 0x32, ADD_NONE, ADDRESS_DEST},
    // words to and from an address
    {SH_ADDR, SH_HL, BOTH, NO_LEAD, false, 0x22, ADD_NONE, ADDRESS_DEST},
    {SH_ADDR, SH_BC, BOTH, LEAD_ED, false, 0x43, ADD_NONE, ADDRESS_DEST},
    {SH_ADDR, SH_DE, BOTH, LEAD_ED, false, 0x53, ADD_NONE, ADDRESS_DEST},
    {SH_ADDR, SH_SP, BOTH, LEAD_ED, false, 0x73, ADD_NONE, ADDRESS_DEST},
    {SH_ADDR, SH_INDEX, BOTH, LEAD_SRC_PREFIX, false, 0x22, ADD_NONE, ADDRESS_DEST},
    {SH_HL, SH_ADDR, BOTH, NO_LEAD, false, 0x2A, ADD_NONE, ADDRESS_SRC},
    {SH_BC_DE_SP, SH_ADDR, BOTH, LEAD_ED, false, 0x4B, ADD_16D, ADDRESS_SRC},
    {SH_INDEX, SH_ADDR, BOTH, LEAD_DEST_PREFIX, false, 0x2A, ADD_NONE, ADDRESS_SRC},
    // word immediates
    {SH_WORD_PAIR, SH_IMM, BOTH, NO_LEAD, false, 0x01, ADD_16D, WORD_SRC},
    {SH_SP, SH_IMM, BOTH, NO_LEAD, false, 0x31, ADD_NONE, WORD_SRC},
    {SH_INDEX, SH_IMM, BOTH, LEAD_DEST_PREFIX, false, 0x21, ADD_NONE, WORD_SRC},
    // words between registers
    {SH_SP, SH_HL, BOTH, NO_LEAD, false, 0xF9, ADD_NONE, NO_TAIL},
    {SH_SP, SH_INDEX, BOTH, LEAD_SRC_PREFIX, false, 0xF9, ADD_NONE, NO_TAIL},
    {SH_WORD_PAIR, SH_WORD_PAIR, BOTH, LEAD_BY_SOURCE, false, 0x02, ADD_16WD, NO_TAIL},
    {SH_WORD_PAIR, SH_IND_WORD_PAIR, BOTH, LEAD_DD, false, 0x0C, ADD_16WD_WS, NO_TAIL},
    {SH_HL, SH_I, BOTH, LEAD_DD, false, 0x57, ADD_NONE, NO_TAIL},
    {SH_WORD_PAIR, SH_INDEX, BOTH, LEAD_SRC_PREFIX, false, 0x0B, ADD_16WD, NO_TAIL},
    {SH_I, SH_HL, BOTH, LEAD_DD, false, 0x47, ADD_NONE, NO_TAIL},
    // LD R,HL is taken as the bytes of LD I,HL.
    {SH_R, SH_HL, BOTH, LEAD_DD, false, 0x47, ADD_NONE, NO_TAIL},
    {SH_INDEX, SH_OTHER_INDEX, BOTH, LEAD_DEST_PREFIX, false, 0x27, ADD_NONE, NO_TAIL},
    {SH_INDEX, SH_WORD_PAIR, BOTH, LEAD_DEST_PREFIX, false, 0x07, ADD_16WS, NO_TAIL},
    // words through (BC), (DE) and (HL)
    {SH_IND_BC_DE, SH_BC_DE, BOTH, LEAD_FD, false, 0x0C, ADD_X_DEST_16S, NO_TAIL},
    {SH_IND_BC_DE, SH_HL, BOTH, LEAD_FD, false, 0x3C, ADD_X_DEST, NO_TAIL},
    {SH_IND_BC_DE, SH_INDEX, BOTH, LEAD_SRC_PREFIX, false, 0x01, ADD_16X_DEST, NO_TAIL},
    {SH_IND_HL, SH_BC_DE, BOTH, LEAD_FD, false, 0x0F, ADD_16S, NO_TAIL},
    {SH_IND_HL, SH_HL, BOTH, LEAD_FD, false, 0x3F, ADD_NONE, NO_TAIL},
    {SH_IND_HL, SH_INDEX, BOTH, LEAD_SRC_PREFIX, false, 0x31, ADD_NONE, NO_TAIL},
    {SH_IND_BC_DE, SH_IMM, WORD_ONLY, LEAD_ED, false, 0x06, ADD_16X_DEST, WORD_SRC},
    {SH_IND_HL, SH_IMM, WORD_ONLY, LEAD_ED, false, 0x36, ADD_NONE, WORD_SRC},
    {SH_INDEX, SH_IND_WORD_PAIR, BOTH, LEAD_DEST_PREFIX, false, 0x03, ADD_16WS, NO_TAIL},
    // words through (ii+D)
    {SH_INDEXED, SH_BC_DE, BOTH, LEAD_DEST_PREFIX, true, 0x0B, ADD_16S, DISP_DEST},
    {SH_INDEXED, SH_HL, BOTH, LEAD_DEST_PREFIX, true, 0x3B, ADD_NONE, DISP_DEST},
    {SH_INDEXED, SH_OTHER_INDEX, BOTH, LEAD_DEST_PREFIX, true, 0x2B, ADD_NONE, DISP_DEST},
    {SH_WORD_PAIR, SH_INDEXED, BOTH, LEAD_SRC_PREFIX, true, 0x03, ADD_16WD, DISP_SRC},
    {SH_INDEX, SH_OTHER_INDEXED, BOTH, LEAD_SRC_PREFIX, true, 0x23, ADD_NONE, DISP_SRC},
    // words through (SP+D)
    {SH_WORD_PAIR, SH_STACK, BOTH, LEAD_DD, true, 0x01, ADD_16WD, DISP_SRC},
    {SH_STACK, SH_BC_DE, BOTH, LEAD_DD, true, 0x09, ADD_16S, DISP_DEST},
    {SH_STACK, SH_HL, BOTH, LEAD_DD, true, 0x39, ADD_NONE, DISP_DEST},
    {SH_STACK, SH_INDEX, BOTH, LEAD_SRC_PREFIX, true, 0x29, ADD_NONE, DISP_DEST},
    {SH_INDEX, SH_STACK, BOTH, LEAD_DEST_PREFIX, true, 0x21, ADD_NONE, DISP_SRC},
    {SH_IND_SP, SH_IMM, BOTH, LEAD_ED, false, 0x26, ADD_NONE, WORD_SRC},
};
#undef EIGHT_BIT_ROW

const LoadRow* rowFor(const Operand& d, const Operand& s, uint16_t ops) {
    bool eight = (ops & OPS_EIGHT) != 0;
    for (const LoadRow& row : kLoads) {
        if ((row.need == EIGHT && !eight) || (row.need == WORD_ONLY && eight)) continue;
        if (has(d, s, row.dest) && has(s, d, row.src)) return &row;
    }
    return nullptr;
}

// The x of (BC) and (DE).
int x(const Operand& op) { return op.reg->code == CODE_DE ? 1 : 0; }

uint8_t opcodeOf(const LoadRow& row, const Operand& d, const Operand& s) {
    auto code = [](const Operand& op) { return int(op.reg->code); };
    auto low = [](const Operand& op) { return int(index_code(op.reg)); };
    auto word = [](const Operand& op) { return int(word_code(op.reg)); };
    int add = 0;
    switch (row.add) {
    case ADD_NONE: break;
    case ADD_8D_S: add = 8 * code(d) + code(s); break;
    case ADD_8D: add = 8 * code(d); break;
    case ADD_8D_SL: add = 8 * code(d) + low(s); break;
    case ADD_S: add = code(s); break;
    case ADD_8DL: add = 8 * low(d); break;
    case ADD_8DL_S: add = 8 * low(d) + code(s); break;
    case ADD_8DL_SL: add = 8 * low(d) + low(s); break;
    case ADD_16D: add = 16 * code(d); break;
    case ADD_16S: add = 16 * code(s); break;
    case ADD_16WD: add = 16 * word(d); break;
    case ADD_16WS: add = 16 * word(s); break;
    case ADD_16WD_WS: add = 16 * word(d) + word(s); break;
    case ADD_X_DEST: add = x(d); break;
    case ADD_X_DEST_16S: add = x(d) + 16 * code(s); break;
    case ADD_16X_DEST: add = 16 * x(d); break;
    }
    return uint8_t(row.opcode + add);
}

// The instruction being built, with its first error.
struct Load {
    BackendContext& ctx;
    Bytes b;
    int result = 0;
    void note(int r) {
        if (r && !result) result = r;
    }
};

void build(Load& ld, const LoadRow& row, const Operand& d, const Operand& s) {
    static constexpr uint8_t kBySource[] = {0xED, 0xDD, 0xFD};  // BC, DE, HL
    switch (row.lead) {
    case NO_LEAD: break;
    case LEAD_ED: ld.b.add(0xED); break;
    case LEAD_DD: ld.b.add(0xDD); break;
    case LEAD_FD: ld.b.add(0xFD); break;
    case LEAD_DEST_PREFIX: ld.b.add(index_prefix(d.reg)); break;
    case LEAD_SRC_PREFIX: ld.b.add(index_prefix(s.reg)); break;
    case LEAD_BY_SOURCE: ld.b.add(kBySource[s.reg->code]); break;
    }
    BackendContext& ctx = ld.ctx;
    if (row.cb) {
        ld.b.add(0xCB);
        ld.note(add_displacement(ctx, ld.b, row.tail == DISP_DEST ? d : s));
        ld.b.add(opcodeOf(row, d, s));
        return;
    }
    ld.b.add(opcodeOf(row, d, s));
    switch (row.tail) {
    case NO_TAIL: break;
    case BYTE_SRC: ld.note(add_byte(ctx, ld.b, s)); break;
    case ADDRESS_DEST: ld.note(add_word(ctx, ld.b, d)); break;
    case ADDRESS_SRC: ld.note(add_word(ctx, ld.b, s)); break;
    case WORD_SRC: ld.note(add_word(ctx, ld.b, s)); break;
    case DISP_DEST: ld.note(add_displacement(ctx, ld.b, d)); break;
    case DISP_SRC: ld.note(add_displacement(ctx, ld.b, s)); break;
    case DISP_DEST_BYTE_SRC:
        ld.note(add_displacement(ctx, ld.b, d));
        ld.note(add_byte(ctx, ld.b, s));
        break;
    }
}

}  // namespace

int encode_load(BackendContext& ctx, MnemonicEntry* e) {
    Operand d = read_first_operand(ctx);
    Bytes single;
    single.add(0x00);
    if (d.kind != OPERAND_REG && d.kind != OPERAND_IND && d.kind != OPERAND_INDEX && d.kind != OPERAND_ADDR)
        return done(ctx, single, d.bad ? -1 : ERR_EXPECTED_REGISTER);
    if (int r = expect_comma(ctx.core)) return done(ctx, single, r);
    Operand s = read_operand(ctx);
    const LoadRow* row = rowFor(d, s, e->operands);
    if (!row) return done(ctx, single, invalid(d, s));
    Load ld{ctx, Bytes{}, 0};
    build(ld, *row, d, s);
    emit(ctx, ld.b);
    if (!ld.result && (d.bad || s.bad)) return -1;
    return ld.result;
}

}  // namespace tarnasm::z380

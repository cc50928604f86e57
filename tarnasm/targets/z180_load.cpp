// The load form of the Z180 and eZ80 back-end: LD, a table of destination
// and source shapes and the bytes each pair gives. The eZ80 forms that move
// register pairs and index registers through (HL) and (ii+d) exist only where
// the mnemonic row's operand bits allow them.
#include <array>
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z180.h"

namespace tarnasm::z180 {
namespace {

// The shapes an operand of LD can have (an operand can have more than one:
// A is also an 8-bit register).
enum Shape : uint8_t {
    SH_R8,            // B C D E H L A
    SH_R8_INDEXABLE,  // B C D E A: the 8-bit registers that combine with an index prefix
    SH_A,
    SH_IND_HL,   // (HL)
    SH_IND_BC,   // (BC)
    SH_IND_DE,   // (DE)
    SH_INDEXED,  // (ii+d), (ii)
    SH_ADDR,     // (W)
    SH_IMM,      // n, W
    SH_PAIR,     // BC DE HL SP
    SH_BC_DE_HL,
    SH_BC,
    SH_DE,
    SH_HL,
    SH_SP,
    SH_INDEX,  // IX IY
    SH_HALF,   // IXH IXL IXU IYH IYL IYU (eZ80)
    SH_I,
    SH_R,
    SH_MB,  // (eZ80)
};

// The shapes an operand has, as a set of bits (1 << Shape).
static_assert(SH_MB < 32, "a shape set is 32 bits");
using Shapes = uint32_t;
constexpr Shapes bit(Shape shape) { return Shapes(1) << shape; }

// The operands LD tells apart, each with one set of shapes (kShapesOf).
enum Key : uint8_t {
    K_NONE,           // no shape
    K_A,              // A
    K_R8_INDEXABLE,   // B C D E
    K_R8,             // H L
    K_BC,             // the pairs in the order of their codes
    K_DE,
    K_HL,
    K_SP,
    K_PAIR,           // a pair of another code
    K_INDEX,
    K_HALF,
    K_I,
    K_R,
    K_MB,
    K_IND_HL,
    K_IND_BC,
    K_IND_DE,
    K_INDEXED,
    K_ADDR,
    K_IMM,
    K_COUNT
};
constexpr Shapes kShapesOf[K_COUNT] = {
    0,
    bit(SH_R8) | bit(SH_R8_INDEXABLE) | bit(SH_A),
    bit(SH_R8) | bit(SH_R8_INDEXABLE),
    bit(SH_R8),
    bit(SH_PAIR) | bit(SH_BC_DE_HL) | bit(SH_BC),
    bit(SH_PAIR) | bit(SH_BC_DE_HL) | bit(SH_DE),
    bit(SH_PAIR) | bit(SH_BC_DE_HL) | bit(SH_HL),
    bit(SH_PAIR) | bit(SH_SP),
    bit(SH_PAIR),
    bit(SH_INDEX),
    bit(SH_HALF),
    bit(SH_I),
    bit(SH_R),
    bit(SH_MB),
    bit(SH_IND_HL),
    bit(SH_IND_BC),
    bit(SH_IND_DE),
    bit(SH_INDEXED),
    bit(SH_ADDR),
    bit(SH_IMM),
};

// (Inline: two for every LD.)
[[gnu::always_inline]] inline Key keyOf(const Operand& op) {
    switch (op.kind) {
    case OPERAND_REG: {
        uint16_t code = op.reg->code;
        switch (op.reg->cls) {
        case REG8: return code == CODE_A ? K_A : code == 4 || code == 5 ? K_R8 : K_R8_INDEXABLE;
        case PAIR: return code <= CODE_SP ? Key(K_BC + code) : K_PAIR;
        case INDEX: return K_INDEX;
        case HALF: return K_HALF;
        case SPECIAL: return code == CODE_I ? K_I : code == CODE_R ? K_R : code == CODE_MB ? K_MB : K_NONE;
        default: return K_NONE;
        }
    }
    case OPERAND_IND:
        if (op.reg->cls != PAIR) return K_NONE;
        return op.reg->code == CODE_HL   ? K_IND_HL
               : op.reg->code == CODE_BC ? K_IND_BC
               : op.reg->code == CODE_DE ? K_IND_DE
                                         : K_NONE;
    case OPERAND_INDEX: return K_INDEXED;
    case OPERAND_ADDR: return K_ADDR;
    case OPERAND_IMM: return K_IMM;
    default: return K_NONE;
    }
}

// The `operands` bits of the LD row of which a form needs one.
enum Need : uint16_t {
    ANY = 0,
    EIGHT = OPS_EIGHT,                // the 8-bit forms
    STORE = OPS_PAIR,                 // the eZ80 stores of a pair or index register
    LOAD = OPS_IND_HL | OPS_INDEXED,  // the eZ80 loads of a pair or index register (either bit)
};

// The byte in front of the opcode.
enum Lead : uint8_t { NO_LEAD, LEAD_ED, LEAD_DEST_PREFIX, LEAD_SRC_PREFIX };

// What the opcode adds of the registers' codes: "d" the destination's code,
// "s" the source's, "dl" and "sl" the low code byte of an index register or
// half (0 for IX and the high halves, 1 for IY and the low ones).
enum Add : uint8_t {
    ADD_NONE,
    ADD_8D_S,           // 8d + s
    ADD_8D,             // 8d
    ADD_8D_SL,          // 8d + sl
    ADD_S,              // s
    ADD_16S,            // 16s
    ADD_16D,            // 16d
    ADD_8DL,            // 8dl
    ADD_8DL_S,          // 8dl + s
    ADD_8DL_SL,         // 8dl + sl
    SUB_SL,             // -sl
    SUB_6DL,            // -6dl
    OTHER_INDEX_SUB_1,  // -1 when the source is the other index register
    OTHER_INDEX_SUB_6,  // -6 when the source is the other index register
};

// The fields after the opcode.
enum Tail : uint8_t {
    NO_TAIL,
    BYTE_SRC,            // n
    WORD_DEST,           // (W) of the destination
    WORD_SRC,            // W or (W) of the source
    DISP_DEST,           // d of the destination
    DISP_SRC,            // d of the source (0 when omitted)
    DISP_SRC_REQUIRED,   // d of the source, which must be written
    DISP_DEST_BYTE_SRC,  // d of the destination, then n
};

struct LoadRow {
    Shape dest;
    Shape src;
    uint16_t need;
    Lead lead;
    uint8_t opcode;
    Add add;
    Tail tail;
    bool data;  // the form uses the data group of an eZ80 suffix
};

// A row of the runs shared with the Z380 (z180.h): an 8-bit form.
#define EIGHT_BIT_ROW(dest, src, lead, opcode, add, tail, data) {dest, src, EIGHT, lead, opcode, add, tail, data},

// In order: the first row whose shapes and needs the operands meet gives
// the bytes.
constexpr LoadRow kLoads[] = {
    // 8-bit destinations
    TARNASM_Z80_REGISTER_LOADS(EIGHT_BIT_ROW, WORD_SRC)
    {SH_A, SH_MB, EIGHT, LEAD_ED, 0x6E, ADD_NONE, NO_TAIL, false},
    // (HL), (BC), (DE)
    {SH_IND_HL, SH_R8, EIGHT, NO_LEAD, 0x70, ADD_S, NO_TAIL, true},
    {SH_IND_HL, SH_IMM, EIGHT, NO_LEAD, 0x36, ADD_NONE, BYTE_SRC, true},
    {SH_IND_HL, SH_BC_DE_HL, STORE, LEAD_ED, 0x0F, ADD_16S, NO_TAIL, true},
    {SH_IND_HL, SH_INDEX, STORE, LEAD_ED, 0x3F, SUB_SL, NO_TAIL, true},
    {SH_IND_BC, SH_A, ANY, NO_LEAD, 0x02, ADD_NONE, NO_TAIL, true},
    {SH_IND_DE, SH_A, ANY, NO_LEAD, 0x12, ADD_NONE, NO_TAIL, true},
    // (ii+d)
    TARNASM_Z80_INDEXED_STORES(EIGHT_BIT_ROW)
    {SH_INDEXED, SH_BC_DE_HL, STORE, LEAD_DEST_PREFIX, 0x0F, ADD_16S, DISP_DEST, true},
    {SH_INDEXED, SH_INDEX, STORE, LEAD_DEST_PREFIX, 0x3F, OTHER_INDEX_SUB_1, DISP_DEST, true},
    // (W)
    {SH_ADDR, SH_A, ANY, NO_LEAD, 0x32, ADD_NONE, WORD_DEST, false},
    {SH_ADDR, SH_HL, ANY, NO_LEAD, 0x22, ADD_NONE, WORD_DEST, false},
    {SH_ADDR, SH_BC, ANY, LEAD_ED, 0x43, ADD_NONE, WORD_DEST, false},
    {SH_ADDR, SH_DE, ANY, LEAD_ED, 0x53, ADD_NONE, WORD_DEST, false},
    {SH_ADDR, SH_SP, ANY, LEAD_ED, 0x73, ADD_NONE, WORD_DEST, false},
    {SH_ADDR, SH_INDEX, ANY, LEAD_SRC_PREFIX, 0x22, ADD_NONE, WORD_DEST, false},
    // register pairs
    {SH_PAIR, SH_IMM, ANY, NO_LEAD, 0x01, ADD_16D, WORD_SRC, false},
    {SH_HL, SH_ADDR, ANY, NO_LEAD, 0x2A, ADD_NONE, WORD_SRC, false},
    {SH_PAIR, SH_ADDR, ANY, LEAD_ED, 0x4B, ADD_16D, WORD_SRC, false},
    {SH_SP, SH_HL, ANY, NO_LEAD, 0xF9, ADD_NONE, NO_TAIL, true},
    {SH_SP, SH_INDEX, ANY, LEAD_SRC_PREFIX, 0xF9, ADD_NONE, NO_TAIL, true},
    {SH_BC_DE_HL, SH_IND_HL, LOAD, LEAD_ED, 0x07, ADD_16D, NO_TAIL, true},
    {SH_BC_DE_HL, SH_INDEXED, LOAD, LEAD_SRC_PREFIX, 0x07, ADD_16D, DISP_SRC_REQUIRED, true},
    // index registers
    {SH_INDEX, SH_IMM, ANY, LEAD_DEST_PREFIX, 0x21, ADD_NONE, WORD_SRC, false},
    {SH_INDEX, SH_ADDR, ANY, LEAD_DEST_PREFIX, 0x2A, ADD_NONE, WORD_SRC, false},
    {SH_INDEX, SH_IND_HL, LOAD, LEAD_ED, 0x37, SUB_6DL, NO_TAIL, true},
    {SH_INDEX, SH_INDEXED, LOAD, LEAD_SRC_PREFIX, 0x37, OTHER_INDEX_SUB_6, DISP_SRC_REQUIRED, true},
    // special registers
    {SH_I, SH_A, ANY, LEAD_ED, 0x47, ADD_NONE, NO_TAIL, false},
    {SH_R, SH_A, ANY, LEAD_ED, 0x4F, ADD_NONE, NO_TAIL, false},
    {SH_MB, SH_A, ANY, LEAD_ED, 0x6D, ADD_NONE, NO_TAIL, false},
    // index halves (eZ80); h,h' only of one index register
    {SH_HALF, SH_IMM, EIGHT, LEAD_DEST_PREFIX, 0x26, ADD_8DL, BYTE_SRC, false},
    {SH_HALF, SH_R8_INDEXABLE, EIGHT, LEAD_DEST_PREFIX, 0x60, ADD_8DL_S, NO_TAIL, false},
    {SH_HALF, SH_HALF, EIGHT, LEAD_DEST_PREFIX, 0x64, ADD_8DL_SL, NO_TAIL, false},
};
#undef EIGHT_BIT_ROW

uint8_t prefixOf(const RegisterEntry* r) { return uint8_t(r->code >> 8); }
uint8_t lowCode(const RegisterEntry* r) { return uint8_t(r->code & 0xFF); }

static_assert(std::size(kLoads) < 256);

// The first row from `from` on whose shapes and needs the operands meet
// (the table's size for none).
constexpr size_t firstRow(Shapes dest, Shapes src, uint16_t ops, size_t from) {
    for (size_t i = from; i < std::size(kLoads); ++i) {
        const LoadRow& row = kLoads[i];
        if ((row.need == ANY || (ops & row.need)) && (dest & bit(row.dest)) && (src & bit(row.src))) return i;
    }
    return std::size(kLoads);
}

// The first row of each pair of operand keys whose shapes the operands
// meet, so that an LD looks its row up instead of searching the table; a row
// whose needs the mnemonic row does not meet sends the search on.
constexpr auto kFirstRow = [] {
    std::array<std::array<uint8_t, K_COUNT>, K_COUNT> rows{};
    for (size_t d = 0; d < K_COUNT; ++d)
        for (size_t s = 0; s < K_COUNT; ++s) rows[d][s] = uint8_t(firstRow(kShapesOf[d], kShapesOf[s], 0xFFFF, 0));
    return rows;
}();

// h,h' names two halves of one index register.
bool halvesApart(const LoadRow& row, const Operand& d, const Operand& s) {
    return row.dest == SH_HALF && row.src == SH_HALF && prefixOf(s.reg) != prefixOf(d.reg);
}

// The search on after row `i`, which the operands do not meet.
[[gnu::noinline]] const LoadRow* laterRow(const Operand& d, const Operand& s, Key dest, Key src, uint16_t ops,
                                          size_t i) {
    do {
        i = firstRow(kShapesOf[dest], kShapesOf[src], ops, i + 1);
    } while (i < std::size(kLoads) && halvesApart(kLoads[i], d, s));
    return i < std::size(kLoads) ? &kLoads[i] : nullptr;
}

const LoadRow* rowFor(const Operand& d, const Operand& s, uint16_t ops) {
    Key dest = keyOf(d), src = keyOf(s);
    size_t i = kFirstRow[dest][src];
    if (i == std::size(kLoads)) return nullptr;
    const LoadRow* row = &kLoads[i];
    bool met = (row->need == ANY || (ops & row->need)) && !halvesApart(*row, d, s);
    return met ? row : laterRow(d, s, dest, src, ops, i);
}

uint8_t opcodeOf(const LoadRow& row, const Operand& d, const Operand& s) {
    auto code = [](const Operand& op) { return int(op.reg->code); };
    auto low = [](const Operand& op) { return int(lowCode(op.reg)); };
    auto other = [&] { return s.reg->code != d.reg->code; };
    int add = 0;
    switch (row.add) {
    case ADD_NONE: break;
    case ADD_8D_S: add = 8 * code(d) + code(s); break;
    case ADD_8D: add = 8 * code(d); break;
    case ADD_8D_SL: add = 8 * code(d) + low(s); break;
    case ADD_S: add = code(s); break;
    case ADD_16S: add = 16 * code(s); break;
    case ADD_16D: add = 16 * code(d); break;
    case ADD_8DL: add = 8 * low(d); break;
    case ADD_8DL_S: add = 8 * low(d) + code(s); break;
    case ADD_8DL_SL: add = 8 * low(d) + low(s); break;
    case SUB_SL: add = -low(s); break;
    case SUB_6DL: add = -6 * low(d); break;
    case OTHER_INDEX_SUB_1: add = other() ? -1 : 0; break;
    case OTHER_INDEX_SUB_6: add = other() ? -6 : 0; break;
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
    // A W field at the next position; both suffix groups are used by it.
    void word(const Operand& op) {
        int n = word_bytes(ctx);
        uint32_t w = 0;
        note(op.bad ? -1 : word_field(ctx, op.value, b.n, n, w));
        add_word(b, w, n);
        consume(ctx, GROUP_I | GROUP_DATA);
    }
    void byte(const Operand& op) {
        uint32_t v = 0;
        note(op.bad ? -1 : byte_field(ctx, op.value, b.n, READ_BYTE, v));
        b.add(v);
    }
    // The displacement of an (ii+d) operand; `required`: it must be written.
    void disp(const Operand& op, bool required) {
        uint32_t d = 0;
        if (op.disp) {
            note(op.bad ? -1 : byte_field(ctx, op.value, b.n, READ_DISPLACEMENT, d));
        } else if (required) {
            asm_report_error(ctx.core, ERR_SYNTAX);
            note(-1);
        }
        b.add(d);
    }
};

void build(Load& ld, const LoadRow& row, const Operand& d, const Operand& s) {
    switch (row.lead) {
    case NO_LEAD: break;
    case LEAD_ED: ld.b.add(0xED); break;
    case LEAD_DEST_PREFIX: ld.b.add(prefixOf(d.reg)); break;
    case LEAD_SRC_PREFIX: ld.b.add(prefixOf(s.reg)); break;
    }
    ld.b.add(opcodeOf(row, d, s));
    if (row.data) consume(ld.ctx, GROUP_DATA);
    switch (row.tail) {
    case NO_TAIL: break;
    case BYTE_SRC: ld.byte(s); break;
    case WORD_DEST: ld.word(d); break;
    case WORD_SRC: ld.word(s); break;
    case DISP_DEST: ld.disp(d, false); break;
    case DISP_SRC: ld.disp(s, false); break;
    case DISP_SRC_REQUIRED: ld.disp(s, true); break;
    case DISP_DEST_BYTE_SRC:
        ld.disp(d, false);
        ld.byte(s);
        break;
    }
}

}  // namespace

int encode_load(BackendContext& ctx, MnemonicEntry* e) {
    Operand d = read_first_operand(ctx);
    Bytes single;
    single.add(0x00);
    if (d.kind != OPERAND_REG && d.kind != OPERAND_IND && d.kind != OPERAND_INDEX && d.kind != OPERAND_ADDR) {
        emit_counted(ctx, single);
        return d.bad ? -1 : ERR_EXPECTED_REGISTER;
    }
    if (int r = expect_comma(ctx.core)) {
        emit_counted(ctx, single);
        return r;
    }
    Operand s = read_operand(ctx);
    const LoadRow* row = rowFor(d, s, e->operands);
    if (!row) {
        emit_counted(ctx, single);
        return d.bad || s.bad ? -1 : ERR_INVALID_OPERAND;
    }
    Load ld{ctx, Bytes{}, 0};
    if (row == &kLoads[0] && ctx.processor.type == TYPE_EZ80 && s.reg->code == d.reg->code) {
        // The eZ80 reads the bytes of LD r,r as suffix prefixes.
        asm_report_warning(ctx.core, WARN_UNSUPPORTED);
        ld.b.add(0x00);
    } else {
        build(ld, *row, d, s);
    }
    emit_counted(ctx, ld.b);
    if (!ld.result && (d.bad || s.bad)) return -1;
    return ld.result;
}

}  // namespace tarnasm::z180

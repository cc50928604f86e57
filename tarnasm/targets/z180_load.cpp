// Form 5 of the Z180 and eZ80 back-end: LD, by destination and source. The
// eZ80 forms that move register pairs and index registers through (HL) and
// (ii+d) exist only where the mnemonic row's operand bits allow them.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z180.h"

namespace tarnasm::z180 {
namespace {

constexpr uint16_t OPS_8BIT = 0x40;
constexpr uint16_t OPS_STORE_EZ80 = 0x80;
constexpr uint16_t OPS_LOAD_EZ80 = 0x18;


uint8_t prefixOf(const RegisterEntry* r) { return uint8_t(r->code >> 8); }
uint8_t lowCode(const RegisterEntry* r) { return uint8_t(r->code & 0xFF); }

// The instruction being built, with its first error.
struct Load {
    BackendContext& ctx;
    Bytes b;
    int result = 0;

    void note(int r) {
        if (r && !result) result = r;
    }
    Load& add(uint32_t v) {
        b.add(v);
        return *this;
    }
    // A W field at the next position.
    Load& word(const Operand& op) {
        int n = word_bytes(ctx);
        uint32_t w = 0;
        note(op.bad ? -1 : word_field(ctx, op.value, b.n, n, w));
        add_word(b, w, n);
        consume(ctx, GROUP_I | GROUP_DATA);
        return *this;
    }
    Load& byte(const Operand& op) {
        uint32_t v = 0;
        note(op.bad ? -1 : byte_field(ctx, op.value, b.n, READ_BYTE, v));
        b.add(v);
        return *this;
    }
    // The displacement of an (ii+d) operand; `required`: it must be written.
    Load& disp(const Operand& op, bool required = false) {
        uint32_t d = 0;
        if (op.disp) {
            note(op.bad ? -1 : byte_field(ctx, op.value, b.n, READ_DISPLACEMENT, d));
        } else if (required) {
            asm_report_error(ctx.core, ERR_SYNTAX);
            note(-1);
        }
        b.add(d);
        consume(ctx, GROUP_DATA);
        return *this;
    }
    Load& data() {
        consume(ctx, GROUP_DATA);
        return *this;
    }
};

bool isBcDeHl(const Operand& op) { return op.isReg(PAIR) && op.reg->code <= CODE_HL; }
// B, C, D, E or A: the 8-bit registers that combine with an index prefix.
bool combinesWithIndex(const Operand& op) { return op.isReg(REG8) && op.reg->code != 4 && op.reg->code != 5; }

// Fills `ld` and returns true when the pair of operands is a form of LD.
bool encode(BackendContext& ctx, Load& ld, const Operand& d, const Operand& s, uint16_t ops) {
    const bool eight = ops & OPS_8BIT, store = ops & OPS_STORE_EZ80, load = ops & OPS_LOAD_EZ80;
    if (d.isReg(REG8)) {
        uint8_t r = uint8_t(d.reg->code);
        if (!eight) return false;
        if (s.isReg(REG8)) {
            if (ctx.processor.type == BACKEND_EZ80 && s.reg->code == r) {
                // The eZ80 reads these bytes as suffix prefixes.
                asm_report_warning(ctx.core, WARN_UNSUPPORTED);
                ld.add(0x00);
            } else {
                ld.add(0x40 + 8 * r + s.reg->code);
            }
            return true;
        }
        if (s.kind == OPERAND_IMM) return ld.add(0x06 + 8 * r).byte(s), true;
        if (s.isInd(PAIR, CODE_HL)) return ld.add(0x46 + 8 * r).data(), true;
        if (s.kind == OPERAND_INDEX) return ld.add(prefixOf(s.reg)).add(0x46 + 8 * r).disp(s), true;
        if (s.isReg(HALF) && combinesWithIndex(d)) return ld.add(prefixOf(s.reg)).add(0x44 + 8 * r + lowCode(s.reg)), true;
        if (r != CODE_A) return false;
        if (s.isInd(PAIR, CODE_BC)) return ld.add(0x0A).data(), true;
        if (s.isInd(PAIR, CODE_DE)) return ld.add(0x1A).data(), true;
        if (s.kind == OPERAND_ADDR) return ld.add(0x3A).word(s), true;
        if (s.isReg(SPECIAL, CODE_I)) return ld.add(0xED).add(0x57), true;
        if (s.isReg(SPECIAL, CODE_R)) return ld.add(0xED).add(0x5F), true;
        if (s.isReg(SPECIAL, CODE_MB)) return ld.add(0xED).add(0x6E), true;
        return false;
    }
    if (d.isInd(PAIR, CODE_HL)) {
        if (eight && s.isReg(REG8)) return ld.add(0x70 + s.reg->code).data(), true;
        if (eight && s.kind == OPERAND_IMM) return ld.add(0x36).data().byte(s), true;
        if (store && isBcDeHl(s)) return ld.add(0xED).add(0x0F + 16 * s.reg->code).data(), true;
        if (store && s.isReg(INDEX)) return ld.add(0xED).add(0x3F - lowCode(s.reg)).data(), true;
        return false;
    }
    if (d.isInd(PAIR, CODE_BC) && s.isReg(REG8, CODE_A)) return ld.add(0x02).data(), true;
    if (d.isInd(PAIR, CODE_DE) && s.isReg(REG8, CODE_A)) return ld.add(0x12).data(), true;
    if (d.kind == OPERAND_INDEX) {
        uint8_t p = prefixOf(d.reg);
        if (eight && s.isReg(REG8)) return ld.add(p).add(0x70 + s.reg->code).disp(d), true;
        if (eight && s.kind == OPERAND_IMM) return ld.add(p).add(0x36).disp(d).byte(s), true;
        if (store && isBcDeHl(s)) return ld.add(p).add(0x0F + 16 * s.reg->code).disp(d), true;
        if (store && s.isReg(INDEX)) return ld.add(p).add(s.reg->code == d.reg->code ? 0x3F : 0x3E).disp(d), true;
        return false;
    }
    if (d.kind == OPERAND_ADDR) {
        if (s.isReg(REG8, CODE_A)) return ld.add(0x32).word(d), true;
        if (s.isReg(PAIR, CODE_HL)) return ld.add(0x22).word(d), true;
        if (s.isReg(PAIR, CODE_BC)) return ld.add(0xED).add(0x43).word(d), true;
        if (s.isReg(PAIR, CODE_DE)) return ld.add(0xED).add(0x53).word(d), true;
        if (s.isReg(PAIR, CODE_SP)) return ld.add(0xED).add(0x73).word(d), true;
        if (s.isReg(INDEX)) return ld.add(prefixOf(s.reg)).add(0x22).word(d), true;
        return false;
    }
    if (d.isReg(PAIR)) {
        uint8_t rr = uint8_t(d.reg->code);
        bool sp = rr == CODE_SP;
        if (s.kind == OPERAND_IMM) return ld.add(sp ? 0x31 : 0x01 + 16 * rr).word(s), true;
        if (s.kind == OPERAND_ADDR) {
            if (rr == CODE_HL) return ld.add(0x2A).word(s), true;
            return ld.add(0xED).add(0x4B + 16 * rr).word(s), true;
        }
        if (sp && s.isReg(PAIR, CODE_HL)) return ld.add(0xF9).data(), true;
        if (sp && s.isReg(INDEX)) return ld.add(prefixOf(s.reg)).add(0xF9).data(), true;
        if (sp || !load) return false;
        if (s.isInd(PAIR, CODE_HL)) return ld.add(0xED).add(0x07 + 16 * rr).data(), true;
        if (s.kind == OPERAND_INDEX) return ld.add(prefixOf(s.reg)).add(0x07 + 16 * rr).disp(s, true), true;
        return false;
    }
    if (d.isReg(INDEX)) {
        uint8_t p = prefixOf(d.reg);
        if (s.kind == OPERAND_IMM) return ld.add(p).add(0x21).word(s), true;
        if (s.kind == OPERAND_ADDR) return ld.add(p).add(0x2A).word(s), true;
        if (!load) return false;
        if (s.isInd(PAIR, CODE_HL)) return ld.add(0xED).add(lowCode(d.reg) ? 0x31 : 0x37).data(), true;
        if (s.kind == OPERAND_INDEX) {
            return ld.add(prefixOf(s.reg)).add(s.reg->code == d.reg->code ? 0x37 : 0x31).disp(s, true), true;
        }
        return false;
    }
    if (d.isReg(SPECIAL) && s.isReg(REG8, CODE_A)) {
        switch (d.reg->code) {
        case CODE_I: return ld.add(0xED).add(0x47), true;
        case CODE_R: return ld.add(0xED).add(0x4F), true;
        case CODE_MB: return ld.add(0xED).add(0x6D), true;
        default: return false;
        }
    }
    if (d.isReg(HALF) && eight) {
        uint8_t p = prefixOf(d.reg), h = lowCode(d.reg);
        if (s.kind == OPERAND_IMM) return ld.add(p).add(0x26 + 8 * h).byte(s), true;
        if (combinesWithIndex(s)) return ld.add(p).add(0x60 + 8 * h + s.reg->code), true;
        if (s.isReg(HALF) && prefixOf(s.reg) == p) return ld.add(p).add(0x64 + 8 * h + lowCode(s.reg)), true;
    }
    return false;
}

}  // namespace

int form_load(BackendContext& ctx, MnemonicEntry* e) {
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
    Load ld{ctx, Bytes{}, 0};
    if (!encode(ctx, ld, d, s, e->operands)) {
        emit_counted(ctx, single);
        return d.bad || s.bad ? -1 : ERR_INVALID_OPERAND;
    }
    emit_counted(ctx, ld.b);
    if (!ld.result && (d.bad || s.bad)) return -1;
    return ld.result;
}

}  // namespace tarnasm::z180

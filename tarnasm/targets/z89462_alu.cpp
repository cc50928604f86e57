// The Z89462 forms with many operand shapes: loads (LD, LDD), arithmetic
// and logic, rotates with masks, and shifts. The option words of the row
// say which shapes an instruction takes; a shape it does not take is error
// 67, a shape no instruction of the form takes error 58.
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/targets/z89462.h"
#include "tarnasm/tokens.h"

namespace tarnasm::z89462 {

using namespace dsp16;

namespace {

// Builds the first word of loads, arithmetic, rotates and shifts by OR-ing operand bits into
// e.word, and sets a second word where the shape has one. The encode_ functions read the first
// operand and, for loads and arithmetic, its class picks the helper that reads the rest. In those
// two forms entry->operands is the option word for the first operand and entry->variant the one
// for the source; rotates and shifts use variant to choose their trailing immediates. Operands
// come from the shared token stream in ctx, so they must be read in source order. Many steps go on
// after an error, with keep_first holding the earliest one.
int needs(uint16_t options, uint16_t bits) { return (options & bits) == bits ? 0 : ERR_ADDRESSING_MODE; }

// A source that is not among the shapes of the form.
int invalid(const Operand& op) { return op.error ? op.error : ERR_INVALID_OPERAND; }

// The 16-bit immediate of a second word, where the option allows one.
int immediate16(BackendContext& ctx, const Operand& op, uint16_t options, Encoding& e) {
    // The second word is set before the option check, so a refused immediate still leaves the
    // instruction at its two-word length.
    e.set_second(0);
    if (int r = needs(options, OPT_IMMEDIATE_16)) return r;
    uint32_t value = 0;
    int r = z89462_parse_imm16(ctx, op, value);
    e.set_second(value);
    return r;
}

// A comma and an immediate operand.
int commaImmediate(BackendContext& ctx, Operand& op) {
    // The operand is read even when the comma is missing, and the comma's error then wins. The
    // operand goes back through op, so the caller must test the result before it parses the value.
    int r = expect_comma(ctx.core);
    op = read_operand(ctx);
    if (op.kind != OPERAND_IMMEDIATE) keep_first(r, op.error ? op.error : ERR_EXPECTED_IMMEDIATE);
    return r;
}

// ---- LD and LDD ----------------------------------------------------------

// LD G, source (LDD only PC as G).
int loadToGeneral(BackendContext& ctx, const MnemonicEntry* entry, const Operand& g, Encoding& e) {
    const uint16_t b = entry->variant;
    // Without OPT_GENERAL in the first-operand options, PC is the one register accepted here. A
    // refusal does not stop the encoding: the source is still read and its bits are still set.
    int r = (entry->operands & OPT_GENERAL) || g.number() == R_PC ? 0 : ERR_ADDRESSING_MODE;
    keep_first(r, expect_comma(ctx.core));
    e.word |= g.number() << 4;
    Operand src = read_operand(ctx, true);
    switch (src.kind) {
    case OPERAND_REGISTER:
        keep_first(r, src.error);
        switch (src.reg->cls) {
        case GENERAL: e.word |= src.number(); return r;
        case SPECIAL:
            // PS cannot be a source: this break leaves both switches and ends at the invalid(src)
            // below.
            if (src.number() == R_PS) break;
            e.word |= src.number() | 0x1200;
            keep_first(r, needs(b, OPT_BANKED));
            return r;
        case DATA_POINTER:
            // The number sits in the low bits and the bank from bit 8 up. A D source adds 0x200
            // and a P source 0x1200, so bit 12 tells the two apart.
            e.word |= src.number() | src.bank << 8 | 0x200;
            keep_first(r, needs(b, OPT_BANKED));
            return r;
        case POINTER:
            e.word |= src.number() | src.bank << 8 | 0x1200;
            keep_first(r, needs(b, OPT_BANKED));
            return r;
        default: break;
        }
        break;
    case OPERAND_IMMEDIATE:
        e.word |= 0x800;
        keep_first(r, immediate16(ctx, src, b, e));
        return r;
    case OPERAND_POINTER:
        e.word |= src.pointer() | 0x200;
        keep_first(r, src.error ? src.error : needs(b, OPT_POINTER));
        return r;
    case OPERAND_ADDRESS:
        // A direct address loads into AH alone; with another register the break leads to the
        // invalid-operand error at the end.
        if (!g.is(GENERAL, R_AH)) break;
        {
            uint32_t address = 0;
            keep_first(r, z89462_parse_direct(ctx, src, address));
            // This assigns rather than ORs: the direct form has its own word, so the opcode and
            // the register number placed in bits 7-4 above are dropped.
            e.word = 0x600 | address;
        }
        return r;
    case OPERAND_NONE: break;
    }
    keep_first(r, invalid(src));
    return r;
}

// LD A, P and LD P, A.
int loadAccumulator(BackendContext& ctx, const MnemonicEntry* entry, const Operand& first, Encoding& e) {
    int r = needs(entry->operands, OPT_A_OR_P);
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    // Both sides must be accumulators and must differ, so LD A, A is refused as an invalid
    // operand. The destination number goes to bits 7-4 and the source to the low bits.
    if (src.is(ACCUMULATOR) && src.number() != first.number()) e.word |= first.number() << 4 | src.number() | 0x100;
    else keep_first(r, invalid(src));
    return r;
}

// LD with a class-36 register first (PS before PT0, PT1 or P:b marks the
// word), a general register or an immediate after it.
int loadFromSpecial(BackendContext& ctx, const MnemonicEntry* entry, const Operand& first, Encoding& e) {
    int r = needs(entry->operands, OPT_BANKED);
    bool psLed = false;
    uint16_t number = first.number();
    // After PS the marked register follows with no comma between them. Its number replaces that of
    // PS, and for a P register the bank is packed in at bit 8. With another operand the number of
    // PS stays and the error is kept.
    if (first.number() == R_PS) {
        Operand marked = read_operand(ctx);
        keep_first(r, marked.error);
        psLed = true;
        if (marked.is(SPECIAL, R_PT0) || marked.is(SPECIAL, R_PT1)) number = marked.number();
        else if (marked.is(POINTER)) number = uint16_t(marked.number() | marked.bank << 8);
        else keep_first(r, ERR_INVALID_OPERAND);
    }
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    if (src.is(GENERAL)) {
        // The register number stays in the low bits, the source goes to bits 7-4, and 0x140 << 4
        // supplies the fixed 0x1400. PS sets bit 3. For number 0x102, source 3 and PS, the added
        // bits are 0x153A.
        e.word |= number | (src.number() | 0x140) << 4 | (psLed ? 0x8 : 0);
    } else if (src.kind == OPERAND_IMMEDIATE) {
        // The number moves up to bits 7-4 here while the bank stays in bit 8, so the PS mark moves
        // with it from bit 3 to bit 7. Number 0x102 with PS adds 0x9A1.
        e.word |= (number & 0x100) | (number & 0xF) << 4 | 0x801 | (psLed ? 0x80 : 0);
        keep_first(r, immediate16(ctx, src, entry->variant, e));
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

// LD D:b or @P:b±, then a general register or a 16-bit immediate.
int loadToDataOrPointer(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    // The caller has already checked the destination's options and set its bits, including 0x400.
    // What is left is the source, whose immediate is checked against entry->variant.
    int r = expect_comma(ctx.core);
    Operand src = read_operand(ctx);
    if (src.is(GENERAL)) {
        e.word |= src.number() << 4;
    } else if (src.kind == OPERAND_IMMEDIATE) {
        // Bit 10 is already set by encode_load, so what this adds is bit 11, the mark of the
        // immediate source.
        e.word |= 0xC00;
        keep_first(r, immediate16(ctx, src, entry->variant, e));
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

// LD P:b, then a general register or a short or long immediate.
int loadToPointerRegister(BackendContext& ctx, const Operand& p, Encoding& e) {
    int r = expect_comma(ctx.core);
    Operand src = read_operand(ctx);
    const uint16_t n = p.number(), bank = p.bank;
    if (src.is(GENERAL)) {
        e.word |= n | bank << 8 | (src.number() | 0x140) << 4;
    } else if (src.kind == OPERAND_IMMEDIATE) {
        Immediate imm;
        // The parser decides between the short and the long form, and no option word is consulted
        // for either. The long branch alone sets a second word, so is_long also decides the length
        // of the instruction.
        keep_first(r, z89462_parse_short_imm(ctx, src, 8, imm));
        if (imm.is_long) {
            // Same layout as the immediate case of loadFromSpecial without PS: bank in bit 8,
            // number in bits 7-4.
            e.word |= bank << 8 | n << 4 | 0x801;
            e.set_second(imm.bits);
        } else {
            // The short form keeps the value in the low eight bits, so the register number moves
            // to bit 8 and the bank to bit 10. Number 2 in bank 1 gives 0x1E00 plus the value. A
            // number above 3 would run into the bank bit.
            e.word |= 0x1800 | n << 8 | bank << 10 | imm.bits;
        }
    } else {
        keep_first(r, invalid(src));
    }
    return r;
}

}  // namespace

// Dispatches on the kind and class of the destination. The destination's option check does not end
// the encoding, so the source is still parsed and a second word still set when the destination is
// refused.
int encode_load(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t a = entry->operands;
    Operand first = read_operand(ctx, true);
    int r = first.error;
    switch (first.kind) {
    case OPERAND_REGISTER:
        switch (first.reg->cls) {
        case GENERAL: keep_first(r, loadToGeneral(ctx, entry, first, e)); return r;
        case ACCUMULATOR: keep_first(r, loadAccumulator(ctx, entry, first, e)); return r;
        case SPECIAL: keep_first(r, loadFromSpecial(ctx, entry, first, e)); return r;
        case DATA_POINTER:
            keep_first(r, needs(a, OPT_BANKED));
            // Number and bank are placed here because loadToDataOrPointer is not given the
            // operand; the pointer case below does the same with pointer().
            e.word |= 0x400 | first.number() | first.bank << 8;
            keep_first(r, loadToDataOrPointer(ctx, entry, e));
            return r;
        case POINTER:
            keep_first(r, needs(a, OPT_BANKED));
            keep_first(r, loadToPointerRegister(ctx, first, e));
            return r;
        default: break;
        }
        break;
    case OPERAND_POINTER:
        keep_first(r, needs(a, OPT_POINTER));
        e.word |= first.pointer() | 0x400;
        keep_first(r, loadToDataOrPointer(ctx, entry, e));
        return r;
    default: break;
    }
    return invalid(first);
}

// ---- arithmetic and logic --------------------------------------------------

namespace {

// The compare forms take the word 2010 in place of the opcode's high bits.
uint32_t compareWord(uint32_t word) { return (word & 0x0FEF) | 0x2010; }

// ADD X, #n and the like: a general register with a 4-bit count.
int arithmeticGeneral(BackendContext& ctx, const MnemonicEntry* entry, const Operand& g, Encoding& e) {
    // The register and the P modifier are coded before the option check, so a refused instruction
    // still carries them. A refusal returns without reading the count.
    e.word |= 0x1800 | g.number() << 4;
    if (take(ctx, MOD_P)) e.word |= 0x100;
    if (!(entry->operands & OPT_GENERAL) || !(entry->variant & OPT_IMMEDIATE_4)) return ERR_ADDRESSING_MODE;
    Operand src = read_operand(ctx);
    if (src.kind != OPERAND_IMMEDIATE) return src.error ? src.error : ERR_EXPECTED_IMMEDIATE;
    uint32_t n = 0;
    int r = z89462_parse_count16(ctx, src, n);
    // Four bits are kept, so a count of 16 is stored as 0.
    e.word |= n & 0xF;
    return r;
}

// AH with a register: the four modifiers W, P, C, Z to bits 7-4.
int highWithRegister(BackendContext& ctx, const Operand& src, uint16_t b, Encoding& e) {
    // The modifier flags are copied into the word before take is called on them; the reverse order
    // could lose them.
    e.word |= (ctx.decoder_flags & MOD_WPCZ) << 4;
    take(ctx, MOD_WPCZ);
    e.word |= src.number();
    switch (src.reg->cls) {
    case GENERAL:
        // A compare option is enough by itself: the word is rewritten by compareWord and
        // OPT_GENERAL is not asked for.
        if (b & OPT_COMPARE_GENERAL) e.word = compareWord(e.word);
        else return needs(b, OPT_GENERAL);
        return 0;
    case SPECIAL:
        if (src.number() == R_PS) return ERR_INVALID_OPERAND;
        e.word |= 0x1200;
        return needs(b, OPT_BANKED);
    case DATA_POINTER:
        // These bits may be set before compareWord because its mask 0x0FEF keeps bits 8 and 9.
        e.word |= 0x200 | src.bank << 8;
        if (b & OPT_COMPARE_BANKED) e.word = compareWord(e.word);
        else return needs(b, OPT_BANKED);
        return 0;
    case POINTER: {
        int r = 0;
        if (b & OPT_COMPARE_BANKED) e.word = compareWord(e.word);
        else r = needs(b, OPT_BANKED);
        // This must follow compareWord, which clears bits 15-12 and would drop bit 12 of 0x1200. A
        // compare with P number 1 in bank 0 and no modifiers thus ends as 0x3211 when the opcode
        // adds no other low bits.
        e.word |= 0x1200 | src.bank << 8;
        return r;
    }
    default: return ERR_INVALID_OPERAND;
    }
}

// AH with an immediate: the short forms where the modifiers leave them,
// else the long form with the modifiers in bits 7-4.
int highWithImmediate(BackendContext& ctx, const MnemonicEntry* entry, const Operand& src, Encoding& e) {
    const uint16_t b = entry->variant;
    // P is left out on purpose of this test: the 4-bit short form can carry P in bit 8, whereas W,
    // C and Z have a place in the long form alone.
    const bool modified = (ctx.decoder_flags & (MOD_W | MOD_C | MOD_Z)) != 0;
    // An opcode with bit 7 or bit 6 set goes straight to the long form, even for a small value.
    const bool opcodeLong = (entry->opcode & 0xC0) != 0;
    auto longForm = [&](uint32_t value) {
        // The shift puts the modifiers in bits 7-4 and turns 0x80 into 0x800, the long-immediate
        // bit. The flags are read before take is called.
        e.word |= ((ctx.decoder_flags & MOD_WPCZ) | 0x80) << 4;
        take(ctx, MOD_WPCZ);
        e.set_second(value);
    };
    if (modified || opcodeLong) {
        // Called with 0 ahead of the option check, so the modifiers and a second word are in place
        // even if the form is refused. The parsed value then replaces the 0.
        longForm(0);
        if (int r = needs(b, OPT_IMMEDIATE_16)) return r;
        uint32_t value = 0;
        int r = z89462_parse_imm16(ctx, src, value);
        e.set_second(value);
        return r;
    }
    if (b & OPT_IMMEDIATE_8) {
        if (b & OPT_IMMEDIATE_16) {
            Immediate imm;
            int r = z89462_parse_short_imm(ctx, src, 8, imm);
            if (imm.is_long) {
                // The long form takes a different word: bits 10-0 survive except bit 4, and 0x2810
                // is set over them. The short form below keeps the opcode and adds 0x1800.
                e.word = (e.word & 0x07EF) | 0x2810;
                e.set_second(imm.bits);
            } else {
                e.word |= 0x1800 | imm.bits;
            }
            return r;
        }
        uint32_t field = 0;
        int r = z89462_parse_field(ctx, src, 8, 0, 0, field);
        e.word |= 0x1800 | field;
        return r;
    }
    if (b & OPT_IMMEDIATE_4) {
        Immediate imm;
        int r = z89462_parse_short_imm(ctx, src, 4, imm);
        if (imm.is_long) {
            // P has not been taken yet at this point, so longForm still finds it among the flags
            // and codes it in bits 7-4.
            longForm(imm.bits);
        } else {
            // Bits 7-4 hold 3 where arithmeticGeneral puts its register number. The value 5 with P
            // adds 0x1935: 0x1800, 0x30, 5, and 0x100 for P.
            e.word |= 0x1800 | 0x30 | (imm.bits & 0xF);
            if (take(ctx, MOD_P)) e.word |= 0x100;
        }
        return r;
    }
    return ERR_ADDRESSING_MODE;
}

// Handles the source after AH. The option check on the first operand comes before the read, so a
// refusal leaves the source unread. Immediates and registers code their modifiers in their
// helpers; a pointer source goes through fold.
int arithmeticHigh(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t b = entry->variant;
    if (int r = needs(entry->operands, OPT_HIGH_OR_AFTER_A)) return r;
    Operand src = read_operand(ctx, true);
    if (src.error) return src.error;
    switch (src.kind) {
    case OPERAND_REGISTER: return highWithRegister(ctx, src, b, e);
    case OPERAND_IMMEDIATE: return highWithImmediate(ctx, entry, src, e);
    case OPERAND_POINTER: {
        // fold runs before compareWord, which rewrites the high bits of the finished word. The
        // pointer bits are added last.
        fold(ctx, entry, e);
        int r = 0;
        if (b & OPT_COMPARE_POINTER) e.word = compareWord(e.word);
        else r = needs(b, OPT_POINTER);
        e.word |= src.pointer() | 0x200;
        return r;
    }
    case OPERAND_ADDRESS: {
        e.word |= 0x600;
        int r = needs(b, OPT_DIRECT);
        uint32_t address = 0;
        // The address is parsed only when the option allows it; otherwise the address bits stay 0.
        if (!r) r = z89462_parse_direct(ctx, src, address);
        e.word |= address;
        return r;
    }
    case OPERAND_NONE: break;
    }
    return ERR_INVALID_OPERAND;
}

// Handles the source after A. A D or pointer source sets 0x40, and a pointer adds 0x200 to differ
// from D; both need their own option together with OPT_HIGH_OR_AFTER_A.
int arithmeticA(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    const uint16_t a = entry->operands, b = entry->variant;
    fold(ctx, entry, e);
    // The compare replaces the whole word, including what fold left there, so the source bits must
    // be OR-ed in after this.
    if (a & OPT_COMPARE) e.word = 0x2010;
    else if (int r = needs(a, OPT_A_OR_P)) return r;
    Operand src = read_operand(ctx);
    if (src.error) return src.error;
    if (src.kind == OPERAND_POINTER) {
        e.word |= 0x40 | src.pointer() | 0x200;
        return needs(b, OPT_HIGH_OR_AFTER_A | OPT_POINTER);
    }
    if (src.kind != OPERAND_REGISTER) return ERR_INVALID_OPERAND;
    switch (src.reg->cls) {
    case GENERAL:
        if (src.number() == R_PDR) return ERR_INVALID_OPERAND;
        e.word |= src.number();
        return needs(b, OPT_HIGH_OR_AFTER_A);
    case ACCUMULATOR:
        e.word |= src.number() | 0x100;
        // A compare takes an accumulator source without OPT_A_OR_P in the source options; other
        // instructions need it.
        return (a & OPT_COMPARE) || (b & OPT_A_OR_P) ? 0 : ERR_ADDRESSING_MODE;
    case DATA_POINTER:
        e.word |= src.number() | 0x40 | src.bank << 8;
        return needs(b, OPT_HIGH_OR_AFTER_A | OPT_BANKED);
    default: return ERR_INVALID_OPERAND;
    }
}

}  // namespace

// Splits on the first operand: general registers take the 4-bit count path, while AH and A have
// paths of their own. A first operand that is not a register returns at once, before the comma is
// read.
int encode_arithmetic(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    Operand first = read_operand(ctx, true);
    if (first.kind != OPERAND_REGISTER) return invalid(first);
    int r = first.error;
    keep_first(r, expect_comma(ctx.core));
    const uint16_t n = first.number();
    // AH is left for the next branch. STACK, PC and PDR match no branch and end as invalid
    // operands, as does P.
    if (first.is(GENERAL) && n != R_AH && n != R_STACK && n != R_PC && n != R_PDR) {
        keep_first(r, arithmeticGeneral(ctx, entry, first, e));
    } else if (first.is(GENERAL, R_AH)) {
        keep_first(r, arithmeticHigh(ctx, entry, e));
    } else if (first.is(ACCUMULATOR, R_A)) {
        keep_first(r, arithmeticA(ctx, entry, e));
    } else {
        keep_first(r, ERR_INVALID_OPERAND);
    }
    return r;
}

// ---- rotates and shifts ----------------------------------------------------

namespace {

// The first operand of a rotate or shift, as the second operand's rules
// tell them apart.
enum Leading { LEAD_AH, LEAD_A_OR_P, LEAD_GENERAL, LEAD_NONE };

// These four registers are barred as a source after A or P. encode_rotate takes them after AH or a
// general register, encode_shift after AH alone.
bool isHalf(const Operand& op) {
    const uint16_t n = op.number();
    return op.is(GENERAL) && (n == R_AH || n == R_PH || n == R_AL || n == R_PL);
}

// Neither register may be a source in a rotate or shift, nor the first operand of a merging
// rotate.
bool isPcOrPdr(const Operand& op) { return op.is(GENERAL) && (op.number() == R_PC || op.number() == R_PDR); }

// A D:b or @P:b second operand of a rotate or shift: its number, with bit
// 8 cleared and the form's bit set.
void memorySource(const Operand& src, uint32_t bit, Encoding& e) {
    // Bit 8 was set for the A lead and must go before the form's bit is added. With 0x100 in the
    // word, number 2 and bit 0x200, the result is 0x202.
    e.word = (e.word | src.number()) & ~0x100u;
    e.word |= bit;
}

}  // namespace

// Encodes in three steps: the first operand sets lead, the source is checked against lead, and the
// variant flags decide which immediates follow. Both operands are read whatever errors occur, and
// LEAD_NONE makes a source fail the pairing check too, though the first operand's error is the one
// kept.
int encode_rotate(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    fold(ctx, entry, e);
    const bool merge = (entry->operands & OPT_GENERAL) != 0;  // RLIMRG, RLMRG
    Operand first = read_operand(ctx);
    int r = first.error;
    Leading lead = LEAD_NONE;
    if (first.is(GENERAL, R_AH)) {
        lead = LEAD_AH;
    } else if (first.is(ACCUMULATOR, R_A)) {
        lead = LEAD_A_OR_P;
        e.word |= 0x100;
    } else if (first.is(ACCUMULATOR, R_P) || first.is(GENERAL)) {
        // P or a general register other than AH can lead only a merging rotate. AH was caught
        // above and adds no register number.
        if (isPcOrPdr(first) || !merge) {
            keep_first(r, ERR_INVALID_OPERAND);
        } else {
            lead = first.is(ACCUMULATOR) ? LEAD_A_OR_P : LEAD_GENERAL;
            e.word |= first.number() << 4 | (first.is(ACCUMULATOR) ? 0x100 : 0);
        }
    } else {
        keep_first(r, first.kind == OPERAND_REGISTER ? ERR_ADDRESSING_MODE : invalid(first));
    }
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    bool ok = false;
    if (src.is(GENERAL) && !isPcOrPdr(src)) {
        // The four half registers pair with AH or a general lead; other general registers pair
        // with a valid lead of whatever kind.
        ok = isHalf(src) ? lead == LEAD_AH || lead == LEAD_GENERAL : lead != LEAD_NONE;
        e.word |= src.number();
    } else if (src.is(ACCUMULATOR)) {
        ok = lead == LEAD_A_OR_P;
        e.word |= src.number();
    } else if (src.is(DATA_POINTER) || src.kind == OPERAND_POINTER) {
        if (merge) {
            // A merging rotate reads memory only into a general register that is not a half; the
            // other rotates do so only into A.
            ok = lead == LEAD_GENERAL && !isHalf(first);
            e.word |= src.number() | 0x200;
        } else {
            ok = lead == LEAD_A_OR_P;
            memorySource(src, (entry->opcode & 0x0800) ? 0x400 : 0x200, e);
        }
    }
    if (!ok) keep_first(r, invalid(src));

    const uint16_t b = entry->variant;
    // Without one of these flags the instruction ends here as a single word.
    if (!(b & (ROTATE_FIELDS | ROTATE_SHIFT_LEFT | ROTATE_SHIFT_RIGHT))) return r;
    e.set_second(0);
    if (b & ROTATE_FIELDS) {
        uint32_t fields = 0;
        // The three operands fill bits 4-0, 9-5 and 14-10 in source order. The loop runs on after
        // an error so that the remaining operands are consumed; one with a missing comma or a
        // wrong kind contributes 0.
        for (int shift : {0, 5, 10}) {
            Operand imm;
            int ri = commaImmediate(ctx, imm);
            uint32_t field = 0;
            if (!ri) ri = z89462_parse_field(ctx, imm, 5, shift, 1, field);
            keep_first(r, ri);
            fields |= field;
        }
        e.set_second(fields);
        return r;
    }
    Operand imm;
    int ri = commaImmediate(ctx, imm);
    AsmExprValue v;
    if (!ri) ri = evaluate(ctx, imm, 0, v);
    uint32_t n = 0;
    // The count goes into several fields, partly as 31 - n and 32 - n, so its number must be known
    // here and a relocatable value is refused.
    if (!ri) ri = relocatable(v) ? ERR_INVALID_OPERAND : read_field(ctx, v, field_rule(5), 1, n);
    keep_first(r, ri);
    // A left count is stored twice below a top field of 31: 3 gives 0x7C63. A right count of 3
    // gives 28 and 29, or 0x701D. Right by 0 is a separate case because 32 - 0 needs a sixth bit
    // and would spill into the middle field.
    if (b & ROTATE_SHIFT_LEFT) e.set_second(n << 5 | n | 0x7C00);
    else e.set_second(n == 0 ? 0x7C00 : (31 - n) << 10 | (32 - n));
    return r;
}

// Follows the same steps as encode_rotate, but only AH and A can lead, and the one possible
// trailing immediate is the count selected by SHIFT_COUNT.
int encode_shift(BackendContext& ctx, const MnemonicEntry* entry, Encoding& e) {
    fold(ctx, entry, e);
    Operand first = read_operand(ctx);
    int r = first.error;
    Leading lead = LEAD_NONE;
    if (first.is(GENERAL, R_AH)) {
        lead = LEAD_AH;
    } else if (first.is(ACCUMULATOR, R_A)) {
        lead = LEAD_A_OR_P;
        e.word |= 0x100;
    } else {
        // General registers, P and operands that are not registers get the invalid-operand error
        // or their own; the remaining register classes get the addressing-mode error.
        bool other = first.is(GENERAL) || first.is(ACCUMULATOR, R_P) || first.kind != OPERAND_REGISTER;
        keep_first(r, other ? invalid(first) : ERR_ADDRESSING_MODE);
    }
    keep_first(r, expect_comma(ctx.core));
    Operand src = read_operand(ctx);
    keep_first(r, src.error);
    bool ok = false;
    const bool count = (entry->variant & SHIFT_COUNT) != 0;  // SRAI
    if (src.is(GENERAL) && !isPcOrPdr(src)) {
        ok = lead == LEAD_AH || (lead == LEAD_A_OR_P && !isHalf(src));
        e.word |= src.number();
    } else if (src.is(ACCUMULATOR)) {
        ok = lead == LEAD_A_OR_P;
        e.word |= src.number();
    } else if (src.is(DATA_POINTER) || src.kind == OPERAND_POINTER) {
        ok = lead == LEAD_A_OR_P;
        // The counted form marks a memory source with 0x400, the form without a count with 0x200.
        memorySource(src, count ? 0x400 : 0x200, e);
    }
    if (!ok) keep_first(r, invalid(src));
    if (!count) return r;
    // Set before the count is parsed; a missing comma or a wrong operand kind leaves n at 0, and
    // the second word is still there.
    e.set_second(0);
    Operand imm;
    int ri = commaImmediate(ctx, imm);
    uint32_t n = 0;
    if (!ri) ri = z89462_parse_field(ctx, imm, 5, 0, 1, n);
    keep_first(r, ri);
    e.set_second(n);
    return r;
}

}  // namespace tarnasm::z89462

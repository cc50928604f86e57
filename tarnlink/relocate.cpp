// Relocation: every module is read again and the relocation entries of its
// fragments are applied to the fragments' data in memory, calls into other
// banks are rewritten (-v), the line numbers are collected with their final
// addresses, and the entry point is determined.
#include "tarnlink/relocate.h"

#include <vector>

#include "tarnlink/cmdexpr.h"
#include "tarnlink/cmdscan.h"
#include "tarnlink/driver.h"
#include "tarnlink/library.h"
#include "tarnlink/linker.h"
#include "tarnlink/objread.h"
#include "tarnlink/output.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

// A width of 32 or more is answered apart, because shifting a 32-bit number by its full width is
// undefined in C++.
uint32_t maskOf(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// The low `width` bits of v as a signed number.
uint32_t signExtend(uint32_t v, unsigned width) {
    if (width >= 32) return v;
    // The width must be at least 1 here. Flipping the sign bit and subtracting it extends the sign
    // without a branch: FE at width 8 becomes 7E, and 7E - 80 is FFFFFFFE, that is -2.
    uint32_t sign = 1u << (width - 1);
    v &= maskOf(width);
    return (v ^ sign) - sign;
}

// Tells whether r, read as a signed 32-bit number, misses the signed range of the field; width 8
// takes -128 to 127. The limits are computed in 64 bits so that they cannot overflow at width 31.
bool outsideSigned(uint32_t r, unsigned width) {
    if (width >= 32) return false;
    int64_t v = int32_t(r);
    return v < -(int64_t(1) << (width - 1)) || v > (int64_t(1) << (width - 1)) - 1;
}

bool atLeastPowerOf2(uint32_t r, unsigned exponent) { return exponent < 32 && uint64_t(r) >= (uint64_t(1) << exponent); }

// An address field of `width` bits takes a sum that fits it as an unsigned
// or as a signed number: from -2^width to 2^width - 1, the sum read as a
// signed 32-bit number, so that an address minus a constant that goes below
// 0 (ext-5 with ext 3) is written as its two's complement, FFFE.
bool outsideField(uint32_t r, unsigned width) {
    if (width >= 32) return false;
    int64_t v = int32_t(r);
    return v >= (int64_t(1) << width) || v < -(int64_t(1) << width);
}

// A relocation's field in the fragment's data: `bytes` bytes at `offset`,
// multi-byte fields in the output's byte order.
struct Field {
    // The bytes are not checked here: p must come from fieldAt with the same count. A write
    // replaces whole bytes, so the caller merges in the bits that lie outside the relocated field.
    uint8_t* p;
    unsigned bytes;
    bool lowByteFirst;
    uint32_t read() const {
        uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            // i counts from the least significant byte. The bytes 12 34 read as 3412 with
            // lowByteFirst and as 1234 without.
            unsigned at = lowByteFirst ? i : bytes - 1 - i;
            v |= uint32_t(p[at]) << (8 * i);
        }
        return v;
    }
    void write(uint32_t v) const {
        for (unsigned i = 0; i < bytes; ++i) {
            unsigned at = lowByteFirst ? i : bytes - 1 - i;
            p[at] = uint8_t(v >> (8 * i));
        }
    }
};

// 16- and 32-bit units are stored low byte first whatever the processor.
uint32_t unitRead(const uint8_t* p, unsigned width) { return width == 2 ? tcoff_get_u16(p) : tcoff_get_u32(p); }
void unitWrite(uint8_t* p, unsigned width, uint32_t v) {
    if (width == 2) tcoff_put_u16(p, uint16_t(v));
    else tcoff_put_u32(p, v);
}

// The symbol a relocation entry refers to.
struct Target {
    // Stays 0 for a global symbol that is not defined, so its relocations are still applied, with
    // 0 as the symbol's value.
    uint32_t value = 0;
    const char* name = "";
    LnkFragment* fragment = nullptr;  // the symbol's fragment (null: absolute)
    bool global = false;              // a global symbol, not one of the module's sections
};

// Applies the relocations of one module. It keeps a reference to the file's bytes and a pointer
// into them, so both must outlive it. The code after each call of lnk_module_corrupt counts on
// that call not returning.
class ModuleRelocator {
public:
    ModuleRelocator(Linker& lk, LnkModule* m, const LnkFileBytes& file) : lk(lk), m_(m), file_(file) {
        const TcoffFileHeader& h = m->header;
        // Computed in 64 bits: offset and count come from the file, and a 32-bit sum could wrap to
        // a small number that passes the test.
        uint64_t end = uint64_t(h.symbolTableOffset) + uint64_t(h.symbolCount) * kTcoffSymbolSize;
        if (end > file.size) lnk_module_corrupt(lk, m);
        symbols_ = file.data + h.symbolTableOffset;
        count_ = h.symbolCount;
    }

    void fragment(LnkFragment* f) {
        if (f->relocCount == 0) return;
        if (f->symbol->name == lk.special.pad || f->symbol->name == lk.special.xref) return;
        uint64_t at = f->relocPointer, length = uint64_t(f->relocCount) * kTcoffRelocSize;
        // The start is tested first, so that file_.size - at cannot wrap below 0.
        if (at > file_.size || length > file_.size - at) lnk_module_corrupt(lk, m_);
        // All entries are decoded before the first is applied, because a page relocation of a unit
        // looks ahead at the entry after it.
        std::vector<TcoffReloc> entries(f->relocCount);
        for (uint32_t k = 0; k < f->relocCount; ++k) entries[k] = tcoff_read_reloc(file_.data + at + k * kTcoffRelocSize);
        uint32_t carried = 0;
        for (size_t k = 0; k < entries.size(); ++k) {
            const TcoffReloc& r = entries[k];
            // In an addend entry the symbolIndex field holds a number, not an index, so it must
            // not reach target(), which would test it against the symbol count. The number is kept
            // until a high-part relocation uses it up and clears it.
            if (r.op == TCOFF_R_ADDEND) {
                carried = r.symbolIndex;
                continue;
            }
            const TcoffReloc* next = k + 1 < entries.size() ? &entries[k + 1] : nullptr;
            apply(f, r, next, carried);
        }
    }

    // Appends the fragment's line entries to lk.lineNumbers, so their order there is the order in
    // which modules and fragments are visited.
    void lines(LnkFragment* f) {
        if (f->linenoCount == 0) return;
        uint64_t at = f->linenoPointer, length = uint64_t(f->linenoCount) * kTcoffLinenoSize;
        if (at > file_.size || length > file_.size - at) lnk_module_corrupt(lk, m_);
        std::vector<uint8_t>& out = lk.lineNumbers;
        size_t position = out.size();
        out.resize(position + length);
        for (uint32_t k = 0; k < f->linenoCount; ++k) {
            TcoffLineno l = tcoff_read_lineno(file_.data + at + k * kTcoffLinenoSize);
            if (l.line != 0) {
                if (!fragment_absolute(f)) l.addressOrIndex += f->address;
            } else {
                uint32_t index = l.addressOrIndex;
                bool known = index < m_->entryCount && m_->linkedIndex && m_->linkedIndex[index] != kNoIndex;
                // A symbol without a linked number falls back to the module's symbolBase.
                l.addressOrIndex = known ? m_->linkedIndex[index] : m_->symbolBase;
            }
            tcoff_write_lineno(l, out.data() + position + k * kTcoffLinenoSize);
        }
        // From here on the pointer is an offset into lk.lineNumbers and no longer one into the
        // module's file, so lines() must run only once for a fragment.
        f->linenoPointer = uint32_t(position);
    }

private:
    // Looks the name up among the module's own fragments first; only a name not found there is
    // taken as a global symbol. An own fragment therefore hides a global symbol of the same name.
    Target target(uint32_t index) {
        if (index >= count_) lnk_module_corrupt(lk, m_);
        Target t;
        t.name = lnk_entry_name(lk, m_, symbols_, index);
        if (LnkFragment* own = lnk_module_symbol_find(m_, t.name)) {
            t.value = own->address;
            t.fragment = own;
            return t;
        }
        LnkSymbol* s = lnk_symbol_reference(lk, m_, t.name);
        t.global = true;
        if (s->kind == SYMKIND_GLOBAL && (s->flags & SYM_DEFINED)) {
            t.value = s->value;
            t.fragment = s->fragment;
        }
        return t;
    }

    // The byte offset of a unit address in the fragment's data; `shown` is
    // the address as messages give it. A relocation outside its fragment
    // comes from a corrupt object.
    uint64_t dataOffset(const LnkFragment* f, uint32_t address, uint32_t& shown) {
        shown = address;
        bool absolute = fragment_absolute(f);
        if (f->pieceCount == 0) {
            if (absolute && address < f->address) lnk_module_corrupt(lk, m_);
            // An absolute fragment's entries give full addresses, so its start is taken off; other
            // entries already count from the fragment's start. Units become bytes through
            // unitWidth.
            return uint64_t(absolute ? address - f->address : address) * f->unitWidth;
        }
        uint32_t location = address;
        if (!absolute && f->section) {
            // Pieces are given by their place in the section, so the fragment's distance from the
            // section base is added before they are searched.
            location = address + (f->address - f->section->base);
            shown = location;
        }
        // The pieces lie one after another in the data, whatever gaps their addresses have. With
        // pieces of 10 hex units at 100 and 200, location 205 is unit 10 + 5 = 15, or byte 2A when
        // a unit has 2 bytes.
        uint64_t before = 0;
        for (uint32_t k = 0; k < f->pieceCount; ++k) {
            const LnkPiece& p = f->pieces[k];
            if (location >= p.start && uint64_t(location) < uint64_t(p.start) + p.length) {
                return (before + (location - p.start)) * f->unitWidth;
            }
            before += p.length;
        }
        lnk_module_corrupt(lk, m_);
    }

    // Gives a pointer only when all the bytes of the field lie inside the fragment's data; the
    // offset is tested first so that the subtraction cannot wrap.
    uint8_t* fieldAt(const LnkFragment* f, uint64_t offset, unsigned bytes) {
        if (!f->data || offset > f->dataSize || bytes > f->dataSize - offset) lnk_module_corrupt(lk, m_);
        return f->data + offset;
    }

    void rangeError(uint32_t shown, const char* name) {
        lnk_report_error(lk, LERR_RANGE, m_->name, static_cast<unsigned long>(shown), name);
    }
    void evenError(uint32_t shown, const char* name) {
        lnk_report_error(lk, LERR_EVEN_ADDRESS, m_->name, static_cast<unsigned long>(shown), name);
    }

    void apply(LnkFragment* f, const TcoffReloc& r, const TcoffReloc* next, uint32_t& carried) {
        Target t = target(r.symbolIndex);
        uint32_t shown;
        uint64_t offset = dataOffset(f, r.address, shown);
        unsigned width = tcoff_reloc_width(r);
        if (f->unitWidth == 1) {
            // The patch changes only bytes in front of the address field; bytes() then fills in
            // the address itself.
            if (lnk_opt(lk, LNK_OPT_BANK_CALLS) && t.global) bankCallPatch(f, t, offset);
            bytes(f, r, t, offset, shown, width, carried);
        } else {
            units(f, r, next, t, offset, shown, width);
        }
    }

    void bankCallPatch(LnkFragment* f, const Target& t, uint64_t offset);

    void bytes(LnkFragment* f, const TcoffReloc& r, const Target& t, uint64_t offset, uint32_t shown, unsigned w,
               uint32_t& carried) {
        const unsigned n = w <= 8 ? 1 : w <= 16 ? 2 : w <= 24 ? 3 : 4;
        Field field{fieldAt(f, offset, n), n, lk.run.lowByteFirst};
        const uint32_t M = maskOf(w);
        uint32_t raw = field.read();
        // The field's old content is the addend, read as signed. In the formulas below F is this
        // addend, V the symbol's value, A the fragment's address and R the result.
        const uint32_t F = signExtend(raw & M, w);
        const uint32_t V = t.value, A = f->address;
        // Only the low w bits change: with w 12, raw A005 and V 10, R is 15 and A015 is written.
        auto store = [&](uint32_t R) { field.write((raw & ~M) | (R & M)); };
        const bool noRange = lnk_opt(lk, LNK_OPT_NO_RANGE);
        if (w <= 8) {
            switch (r.op) {
            case TCOFF_R_ADD_RANGE:
            // The sum is cut to the field without a range check at these widths.
            case TCOFF_R_LOW: store(V + F); break;
            case TCOFF_R_EVEN:
                store(V + F);
                if ((V + F) & 1) evenError(shown, t.name);
                break;
            case TCOFF_R_RELATIVE: {
                // Only the fragment's address is subtracted, so the field's old content must
                // already allow for the place within the fragment.
                uint32_t R = V - A + F;
                store(R);
                if (outsideSigned(R, w)) rangeError(shown, t.name);
                break;
            }
            case TCOFF_R_HIGH:
                // The carried low part is added before the shift so that its carry reaches the
                // high part: with w 8, V 12F0 and carried 20, the sum 1310 stores 13. The field's
                // old content takes no part.
                store((V + carried) >> (16 - w));
                carried = 0;
                break;
            case TCOFF_R_NIBBLE_PAGE:
            case TCOFF_R_NIBBLE:
            case TCOFF_R_NIBBLE_EVEN: {
                // The field lies in bits 4 and up of the byte.
                const uint32_t shifted = M << 4;
                const uint32_t nibble = signExtend((raw >> 4) & M, w);
                // The page form scales the old nibble up, adds and scales down: with w 4, V 35 and
                // nibble 2, 35 + 20 = 55 gives 5. The other two forms add the nibble as it is.
                uint32_t R = r.op == TCOFF_R_NIBBLE_PAGE ? (V + (nibble << (8 - w))) >> (8 - w) : V + nibble;
                field.write((raw & ~shifted) | ((R & M) << 4));
                if (r.op == TCOFF_R_NIBBLE_EVEN && (R & 1)) evenError(shown, t.name);
                break;
            }
            default: break;
            }
            return;
        }
        switch (r.op) {
        case TCOFF_R_ADD: store(V + F); break;
        case TCOFF_R_LOW:
            if (w <= 16) store(V + F);
            break;
        case TCOFF_R_SUB: store(F - V); break;
        case TCOFF_R_ADD_RANGE:
            store(V + F);
            // LNK_OPT_NO_RANGE silences this check only; the relative and page forms below still
            // report.
            if (w <= 24 && !noRange && outsideField(V + F, w)) rangeError(shown, t.name);
            break;
        case TCOFF_R_RELATIVE: {
            uint32_t R = V - A + F;
            store(R);
            if (outsideSigned(R, w)) rangeError(shown, t.name);
            break;
        }
        case TCOFF_R_PAGE: {
            if (w > 16) break;
            // Only the field's second byte takes part.
            uint8_t* second = field.p + 1;
            // The old byte counts in steps of 2^(16-w). With w 12, V 350 and byte 02, R is 370 and
            // the byte becomes 37; R must stay below 1000 hex and its low 4 bits must be 0.
            uint32_t R = V + (uint32_t(*second) << (16 - w));
            *second = uint8_t((R >> (16 - w)) & M);
            if (atLeastPowerOf2(R, 24 - w)) rangeError(shown, t.name);
            if (R & maskOf(16 - w)) evenError(shown, t.name);
            break;
        }
        case TCOFF_R_HIGH:
            if (w > 16) break;
            // Takes the top w bits of the 32-bit sum: with w 16, V 12345678, carried F000 and F 0,
            // the sum 12354678 stores 1235.
            store((V + carried + F) >> (32 - w));
            carried = 0;
            break;
        default: break;
        }
    }

    // Relocates data whose unit has 2 or 4 bytes. No carried addend is used here: a page entry
    // finds its low part in the next unit.
    void units(LnkFragment* f, const TcoffReloc& r, const TcoffReloc* next, const Target& t, uint64_t offset,
               uint32_t shown, unsigned w) {
        const unsigned uw = f->unitWidth;
        const uint32_t V = t.value, A = f->address;
        if (w >= 32) {
            if (uw == 4) {
                uint8_t* p = fieldAt(f, offset, 4);
                uint32_t u = tcoff_get_u32(p);
                if (r.op == TCOFF_R_ADD || r.op == TCOFF_R_ADD_RANGE) tcoff_put_u32(p, u + V);
                else if (r.op == TCOFF_R_SUB) tcoff_put_u32(p, u - V);
                return;
            }
            uint8_t* p = fieldAt(f, offset, 4);
            uint32_t u0 = tcoff_get_u16(p), u1 = tcoff_get_u16(p + 2);
            if (r.op == TCOFF_R_ADD || r.op == TCOFF_R_SUB) {
                // A 32-bit value over two 16-bit units has its high half in the first: 00012345 is
                // stored as 0001, 2345. The ADD_RANGE form below orders the halves by the output's
                // byte order instead.
                uint32_t v = (u0 << 16) | u1;
                v = r.op == TCOFF_R_ADD ? v + V : v - V;
                tcoff_put_u16(p, uint16_t(v >> 16));
                tcoff_put_u16(p + 2, uint16_t(v));
            } else if (r.op == TCOFF_R_ADD_RANGE) {
                bool lowFirst = lk.run.lowByteFirst;
                uint32_t v = lowFirst ? (u0 | (u1 << 16)) : (u1 | (u0 << 16));
                v += V;
                tcoff_put_u16(p, uint16_t(lowFirst ? v : v >> 16));
                tcoff_put_u16(p + 2, uint16_t(lowFirst ? v >> 16 : v));
            }
            return;
        }
        uint8_t* p = fieldAt(f, offset, uw);
        const uint32_t M = maskOf(w);
        const uint32_t raw = unitRead(p, uw);
        const uint32_t F = signExtend(raw & M, w);
        auto store = [&](uint32_t R) { unitWrite(p, uw, (raw & ~M) | (R & M)); };
        switch (r.op) {
        case TCOFF_R_ADD: store(V + F); break;
        case TCOFF_R_SUB: store(F - V); break;
        case TCOFF_R_ADD_RANGE: {
            uint32_t R = V + F;
            store(R);
            bool outside = outsideField(R, w);
            // For a symbol in the space with code 4 the processor's kind can replace the usual
            // range test. The stored bits are the same in any case; only the error depends on it.
            if (t.fragment && t.fragment->spaceCode == 4) {
                const ObjectKind* kind = object_kind(lk.run.magic);
                Ram1Range range = kind ? kind->ram1Range : Ram1Range::Address;
                if (range == Ram1Range::LowByte && (w == 8 || w == 16)) outside = false;
                // With a space that starts at 100 and w 8, results from 100 to 1FF are in range.
                if (range == Ram1Range::FromSpaceStart && (w == 8 || w == 9)) {
                    // An offset into the space: below its start is out of range.
                    if (LnkSpace* sp = lnk_space_for_code(lk, 4)) outside = R < sp->low || atLeastPowerOf2(R - sp->low, w);
                }
            }
            if (outside) rangeError(shown, t.name);
            break;
        }
        case TCOFF_R_RELATIVE: {
            uint32_t R = V - A + F;
            store(R);
            if (outsideSigned(R, w)) rangeError(shown, t.name);
            break;
        }
        case TCOFF_R_PAGE: {
            uint32_t v = V;
            // A low part for the same symbol in the next unit completes the value.
            if (next && next->op == TCOFF_R_LOW && next->symbolIndex == r.symbolIndex && next->address == r.address + 1 &&
                offset + 2 * uw <= f->dataSize) {
                // The page entry is applied before the low one, so the next unit still holds its
                // old addend. With both fields 8 bits wide, V 12F0, low addend 20 and F 0, v is
                // 1310 and 13 is stored; the low entry then stores F0 + 20 cut to 10.
                unsigned nw = tcoff_reloc_width(*next);
                v += signExtend(unitRead(p + uw, uw) & maskOf(nw), nw);
            }
            if (w <= 16) store((v + (F << (16 - w))) >> (16 - w));
            break;
        }
        case TCOFF_R_LOW: store((F + (V & 0xFF)) & 0xFF); break;
        default: break;
        }
    }

    Linker& lk;
    LnkModule* m_;
    const LnkFileBytes& file_;
    const uint8_t* symbols_ = nullptr;
    uint32_t count_ = 0;
};

// Bits 12-19 (4K banks) or 10-17 (1K banks) of an address.
uint32_t bankOf(uint32_t address, unsigned shift) { return (address >> shift) & 0xFF; }

// Turns a call into another bank into a restart followed by the bank difference. The calling code
// must have zero bytes reserved in front of the CD; where the bytes do not match, the call is left
// as it is.
void ModuleRelocator::bankCallPatch(LnkFragment* f, const Target& t, uint64_t offset) {
    const ObjectKind* kind = object_kind(lk.run.magic);
    BankCall form = kind ? kind->bankCall : BankCall::None;
    if (form == BankCall::None) return;
    if (!t.fragment || !t.fragment->section) return;
    const LnkSection* S = t.fragment->section;  // the called section, at its address in the bank area
    if (!(S->flags & SECT_BANKED) || !S->copy) return;
    const LnkSection* C = S->copy;     // its first copy, at the physical address
    const LnkSection* K = f->section;  // the calling section
    if (!K || !f->data || offset > f->dataSize) return;
    uint8_t* d = f->data;
    // The vector's bits 3 to 5 select the restart: vector 30 gives F7.
    const uint8_t restart = uint8_t(0xC7 | (lk.run.bankVector & ~7u & 0xFF));
    if (form == BankCall::Restart) {
        // 00 CD lo hi: the zero becomes the restart, CD the bank difference.
        if (offset < 2 || d[offset - 1] != 0xCD || d[offset - 2] != 0) return;
        // Caller and callee in the same physical bank need no switch, so the plain call stays.
        if (bankOf(C->base, 12) == bankOf(K->base, 12)) return;
        d[offset - 2] = restart;
        // The difference leads from the bank-area address to the physical one: C at 12000 and S at
        // E000 give 12 - 0E = 04.
        d[offset - 1] = uint8_t(bankOf(C->base, 12) - bankOf(S->base, 12));
        return;
    }
    if (offset < 3 || d[offset - 1] != 0xCD || d[offset - 2] != 0 || d[offset - 3] != 0) return;
    if (bankOf(C->base, 10) == bankOf(K->base, 10)) return;
    // The difference is shifted left by 2 and split over two bytes, low byte first. C at 20000 and
    // S at E000 give 80 - 38 = 48, shifted 120, stored as 20 01.
    uint32_t D = bankOf(C->base, 10) - bankOf(S->base, 10);
    d[offset - 3] = restart;
    d[offset - 2] = uint8_t((D << 2) & 0xFC);
    d[offset - 1] = uint8_t((D >> 6) & 0x7F);
}

}  // namespace

// The inner block ends the relocator, which points into the file's bytes, before POOL_FILE is
// released.
void lnk_relocate_module(Linker& lk, LnkModule* m) {
    LnkFileBytes file = lnk_module_bytes(lk, m);
    {
        ModuleRelocator relocator(lk, m, file);
        for (LnkFragment* f = m->fragments; f; f = f->nextInModule) {
            relocator.fragment(f);
            relocator.lines(f);
        }
    }
    pool_release(POOL_FILE);
}

// An entry expression takes precedence over the entry module. When neither gives a usable value
// the entry point stays 0.
void lnk_entry_point(Linker& lk) {
    lk.run.entryPoint = 0;
    if (lk.run.entryText) {
        lnk_read_statement(lk, lk.run.entryText, FirstToken::Expression);
        LnkValue v;
        if (lnk_expr_evaluate(lk, v) != 0) {
            lnk_report_error(lk, LERR_ENTRY_EXPRESSION);
        } else if ((v.cls != SYMCLASS_ABSOLUTE && v.cls != SYMCLASS_RELOCATABLE) || v.type != TYPE_INT) {
            lnk_report_error(lk, LERR_ENTRY_EXPRESSION);
            lnk_report_error(lk, LERR_EXPECTED_ADDRESS);
        } else {
            lk.run.entryPoint = v.i;
        }
        return;
    }
    if (!lk.run.entryModule) return;
    LnkFragment* e = lnk_module_symbol_find(lk.run.entryModule, lk.special.entry);
    // Reads the address from the fragment's data, low byte first, so this must come after the
    // modules are relocated.
    if (e && e->data && e->dataSize >= 2) lk.run.entryPoint = tcoff_get_u16(e->data);
}

void lnk_relocate_modules(Linker& lk) {
    // Must come before the loop, since lines() reads the linked symbol numbers.
    lnk_number_linked_symbols(lk);
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (m->state == MODULE_OBJECT) {
            lnk_relocate_module(lk, m);
        } else if (m->state == MODULE_MEMBER && m->member) {
            lnk_relocate_module(lk, m);
        }
    }
    if (lnk_opt(lk, LNK_OPT_ENTRY)) lnk_entry_point(lk);
}

}  // namespace tarnlink

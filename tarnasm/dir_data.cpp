// The data directives: integers of one to four bytes, floating and
// fixed-point numbers, strings, and reserved space, each in byte, 16-bit or
// 32-bit sections. A statement emits the same number of units in both
// passes whatever its values: range errors are reported where they occur
// and the item is still emitted.
#include <cmath>
#include <cstring>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/listing.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace tarnrt;
namespace {


enum IntKind { BYTE, WORD, TRIO, LONG };

constexpr int kFieldBits[] = {8, 16, 24, 32};

// Emits `n` bytes of `v` in the data byte order (byte sections).
void emitOrdered(Assembler& a, uint32_t v, int n) {
    bool low = data_low_byte_first(a);
    for (int i = 0; i < n; ++i) {
        int shift = 8 * (low ? i : n - 1 - i);
        emit_byte(a, (v >> shift) & 0xFF);
    }
}

// Two 16-bit units of a 32-bit value, low half first or high half first.
void emitHalves(Assembler& a, uint32_t v, bool lowFirst) {
    if (lowFirst) {
        emit_word(a, v & 0xFFFF);
        emit_word(a, v >> 16);
    } else {
        emit_word(a, v >> 16);
        emit_word(a, v & 0xFFFF);
    }
}

// One integer item of a directive kind, by the unit width of the section.
void emitInteger(Assembler& a, IntKind kind, uint32_t v) {
    switch (current_unit_width(a)) {
    case 1: emitOrdered(a, v, kind == BYTE ? 1 : kind == WORD ? 2 : kind == TRIO ? 3 : 4); return;
    case 2:
        if (kind == BYTE || kind == WORD) emit_word(a, v & 0xFFFF);
        else emitHalves(a, v, data_low_byte_first(a));
        return;
    default: emit_long(a, v); return;
    }
}

// The range check of an absolute integer item.
bool inRange(IntKind kind, uint8_t type, uint32_t u) {
    int64_t v = int32_t(u);
    switch (kind) {
    case BYTE: return type == TYPE_INT ? (v >= -128 && v <= 255) : (v >= -32768 && v <= 0xFFFF);
    case WORD:
        if (type == TYPE_INT_NOT) return true;
        return v >= -32768 && v <= 0xFFFF;
    case TRIO:
        if (type == TYPE_INT_NOT || type == TYPE_SHORT) return true;
        return v >= -0x800000 && v <= 0xFFFFFF;
    default: return true;
    }
}

bool isIntegerItem(uint8_t type) { return is_integer_type(type) || type == TYPE_SHORT; }

// Reads the items of a data directive: [count] expression, separated by
// commas (optional under -P); `item` emits one evaluated item `count` times.
// readItemsHere starts at the current token, readItems after it (at the
// directive).
template <class Item>
int readItemsHere(Assembler& a, Item item) {
    for (bool more = true; more;) {
        int32_t count = 1;
        if (int e = parse_repeat_count(a, count)) return e;
        AsmExprValue v;
        if (asm_expr_evaluate(a, v)) return -1;
        if (count < 0) count = 0;
        if (int e = item(v, count)) return e;
        if (int e = list_separator(a, more, next_token)) return e;
    }
    return 0;
}
template <class Item>
int readItems(Assembler& a, Item item) {
    next_token(a);
    return readItemsHere(a, item);
}

void defineLabel(Assembler& a, const StatementLabel& label) {
    if (label.name) define_label(a, label.name_space, label.name);
}

// Emits one integer item; a relocatable value becomes a relocated field of
// the directive's width in pass 2.
int integerItem(Assembler& a, IntKind kind, const AsmExprValue& v, int32_t count) {
    const char* text = v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING ? v.value.text : nullptr;
    if (text) {
        for (int32_t r = 0; r < count; ++r) {
            for (const char* c = text; *c; ++c) emitInteger(a, kind, static_cast<unsigned char>(*c));
        }
        return 0;
    }
    bool relocatable = v.cls >= CLASS_RELOCATABLE && v.cls <= CLASS_NEGATED;
    int error = 0;
    bool zero = false;
    if (v.cls == CLASS_ABSOLUTE && !isIntegerItem(v.type)) {
        error = ERR_INVALID_OPERAND;
    } else if (v.cls == CLASS_ABSOLUTE && !inRange(kind, v.type, v.value.u)) {
        // Like an instruction's field, the item goes on with a zero value.
        asm_report_error(a, ERR_OUT_OF_RANGE);
        zero = true;
    } else if (v.cls == CLASS_ILLEGAL) {
        error = ERR_INVALID_OPERAND;
    }
    for (int32_t r = 0; r < count; ++r) {
        uint32_t bits = v.cls == CLASS_ABSOLUTE && !error && !zero ? v.value.u : 0;
        if (relocatable && a.pass == 2) {
            AsmExprValue field = v;
            operand_relocate_plain(a, field, kFieldBits[kind]);
            bits = field.value.u;
        }
        emitInteger(a, kind, bits);
    }
    if (error) asm_report_error(a, error);
    return 0;
}

// The largest constant each kind takes without a word (inRange).
constexpr uint32_t kLargestItem[] = {0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};

// The values of the items as bytes, emitted as one run.
[[gnu::noinline]] void itemsAsBytes(Assembler& a, const TokenStreamState& t, uint32_t count) {
    uint8_t bytes[TokenStreamState::kItemsMax];
    for (uint32_t i = 0; i < count; ++i) bytes[i] = uint8_t(t.items[i]);
    emit_bytes(a, count, bytes);
}

// A run of constant items, as integerItem would emit them one by one; bytes
// into a byte section go as one run when all of them have room, straight
// from the token record when it holds them as bytes.
void constantItems(Assembler& a, IntKind kind, const TokenStreamState& t, uint32_t count) {
    const AsmSection* s = a.sections.current;
    if (kind == BYTE && s && current_unit_width(a) == 1 && uint64_t(s->location) + count <= 0xFFFFFFFFu) {
        // (The copy has a frame of its own, which the common case does
        // without.)
        if (t.item_bytes) emit_bytes(a, count, t.item_bytes);
        else itemsAsBytes(a, t, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) emitInteger(a, kind, t.items[i]);
}

// Lines of plain numbers, the bulk of a data table, are scanned as one token
// of their values, which pass 2 emits without evaluating them again; any
// other item after them is read as an expression.
int integerDirective(Assembler& a, const StatementLabel& label, IntKind kind) {
    defineLabel(a, label);
    next_token_constant_items(a, kLargestItem[kind]);
    if (a.token.code == TOK_CONSTANT_ITEMS) {
        constantItems(a, kind, a.tokens, a.token.value);
        next_token(a);
        bool more = false;
        if (int e = list_separator(a, more, next_token)) return e;
        if (!more) return 0;
    }
    return readItemsHere(a, [&](const AsmExprValue& v, int32_t count) { return integerItem(a, kind, v, count); });
}

// A floating or integer value as a double; false for other values.
bool numberOf(const AsmExprValue& v, double& out) {
    if (v.cls != CLASS_ABSOLUTE) return false;
    if (is_integer_type(v.type)) {
        out = double(v.value.i);
        return true;
    }
    if (v.type == TYPE_FLOAT) {
        out = v.value.d;
        return true;
    }
    return false;
}

// A fixed-point value in [-1.0, 1.0) scaled by `scale`; error 83 outside.
int fixedValue(Assembler& a, const AsmExprValue& v, double scale, uint32_t& bits) {
    double d = 0;
    bits = 0;
    if (!numberOf(v, d)) return v.cls == CLASS_UNDEFINED ? 0 : int(ERR_EXPECTED_FIXED);
    if (!(d >= -1.0 && d < 1.0)) {
        asm_report_error(a, ERR_FIXED_RANGE, d);
        return 0;
    }
    bits = uint32_t(int64_t(std::floor(d * scale)));
    return 0;
}

// Packs characters into units: two per 16-bit unit (the first in the high
// byte), four per 32-bit unit (each new one shifted in at the low end).
class CharPacker {
public:
    explicit CharPacker(Assembler& run) : a(run) {}
    void put(uint32_t c) {
        c &= 0xFF;
        uint16_t width = current_unit_width(a);
        if (width == 1) {
            emit_byte(a, c);
            return;
        }
        unit_ = (unit_ << 8) | c;
        if (++filled_ == width) flush();
    }
    // A partly filled unit goes out as it stands: in a 16-bit unit the
    // character in the high byte, in a 32-bit unit the characters low.
    void finish() {
        if (!filled_) return;
        if (current_unit_width(a) == 2) unit_ <<= 8;
        flush();
    }

private:
    void flush() {
        if (current_unit_width(a) == 2) emit_word(a, unit_ & 0xFFFF);
        else emit_long(a, unit_);
        unit_ = 0;
        filled_ = 0;
    }
    Assembler& a;
    uint32_t unit_ = 0;
    int filled_ = 0;
};

}  // namespace

int dir_byte(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    return integerDirective(a, label, BYTE);
}
int dir_word(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    return integerDirective(a, label, WORD);
}
int dir_trio(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    return integerDirective(a, label, TRIO);
}
int dir_long(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    return integerDirective(a, label, LONG);
}

// .blong: every long stays inside one page of 128 units.
int dir_blong(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    if (a.sections.current) a.sections.current->flags |= SECFLAG_ALIGNED;
    bool labelled = false;
    int result = readItems(a, [&](const AsmExprValue& v, int32_t count) {
        uint32_t units = 4 / current_unit_width(a);
        int32_t items = v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING ? int32_t(std::strlen(v.value.text)) : 1;
        for (int32_t r = 0; r < count; ++r) {
            for (int32_t i = 0; i < items; ++i) {
                uint32_t at = a.sections.current ? a.sections.current->location : 0;
                if (at / 128 != (at + units - 1) / 128) location_align(a, 128);
                if (!labelled) {
                    defineLabel(a, label);
                    labelled = true;
                }
                if (items > 1 || v.type == TYPE_STRING) {
                    emitInteger(a, LONG, static_cast<unsigned char>(v.value.text[i]));
                } else if (int e = integerItem(a, LONG, v, 1)) {
                    return e;
                }
            }
        }
        return 0;
    });
    if (!labelled) defineLabel(a, label);
    return result;
}

int dir_float(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    defineLabel(a, label);
    return readItems(a, [&](const AsmExprValue& v, int32_t count) {
        double d = 0;
        int error = (numberOf(v, d) || v.cls == CLASS_UNDEFINED) ? 0 : int(ERR_EXPECTED_FLOAT);
        float f = float(d);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int32_t r = 0; r < count; ++r) {
            switch (current_unit_width(a)) {
            case 1: emitOrdered(a, bits, 4); break;
            case 2: emitHalves(a, bits, true); break;
            default: emit_long(a, bits); break;
            }
        }
        if (error) asm_report_error(a, error);
        return 0;
    });
}

int dir_fixed(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    defineLabel(a, label);
    return readItems(a, [&](const AsmExprValue& v, int32_t count) {
        uint32_t bits = 0;
        int error = fixedValue(a, v, 32768.0, bits);
        for (int32_t r = 0; r < count; ++r) {
            if (current_unit_width(a) == 1) emitOrdered(a, bits & 0xFFFF, 2);
            else if (current_unit_width(a) == 2) emit_word(a, bits & 0xFFFF);
            else emit_long(a, bits & 0xFFFF);
        }
        if (error) asm_report_error(a, error);
        return 0;
    });
}

int dir_bfixed(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    defineLabel(a, label);
    CharPacker packer(a);
    int result = readItems(a, [&](const AsmExprValue& v, int32_t count) {
        uint32_t bits = 0;
        int error = fixedValue(a, v, 32768.0, bits);
        for (int32_t r = 0; r < count; ++r) {
            if (current_unit_width(a) == 4) emit_long(a, bits & 0xFFFF);
            else packer.put((bits >> 8) & 0xFF);
        }
        if (error) asm_report_error(a, error);
        return 0;
    });
    packer.finish();
    return result;
}

int dir_lfixed(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    defineLabel(a, label);
    return readItems(a, [&](const AsmExprValue& v, int32_t count) {
        uint32_t bits = 0;
        int error = fixedValue(a, v, 2147483648.0, bits);
        for (int32_t r = 0; r < count; ++r) {
            switch (current_unit_width(a)) {
            case 1: emitOrdered(a, bits, 4); break;
            case 2: emitHalves(a, bits, false); break;
            default: emit_long(a, bits); break;
            }
        }
        if (error) asm_report_error(a, error);
        return 0;
    });
}

// .ascii (.string), .ascic, .ascil and .asciz.
int dir_string(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    defineLabel(a, label);
    int32_t id = entry->id;
    CharPacker packer(a);
    int result = readItems(a, [&](const AsmExprValue& v, int32_t count) {
        const char* text = nullptr;
        int32_t byte = 0;
        if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING) {
            text = v.value.text ? v.value.text : "";
            if (!*text) asm_report_warning(a, WARN_EMPTY_STRING);
        } else if (v.cls == CLASS_ABSOLUTE && is_integer_type(v.type)) {
            byte = v.value.i;
            if (byte < -128 || byte > 255) asm_report_warning(a, WARN_OUT_OF_RANGE);
        } else if (v.cls != CLASS_UNDEFINED) {
            asm_report_error(a, ERR_INVALID_OPERAND);
        }
        for (int32_t r = 0; r < count; ++r) {
            if (text) {
                size_t length = std::strlen(text);
                if (id == DIR_ASCIL) packer.put(uint32_t(length));
                for (size_t i = 0; i < length; ++i) {
                    uint32_t c = static_cast<unsigned char>(text[i]);
                    if (id == DIR_ASCIC) c = (i + 1 == length) ? (c | 0x80) : (c & 0x7F);
                    packer.put(c);
                }
            } else {
                packer.put(uint32_t(byte));
            }
            if (id == DIR_ASCIZ) packer.put(0);
        }
        return 0;
    });
    packer.finish();
    return result;
}

// ds N: the label names N units of reserved space.
int dir_ds(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    next_token(a);
    int32_t n = 0;
    if (int e = get_defined_int(a, n)) return e;
    uint16_t width = current_unit_width(a);
    // The label's debug type is the unsigned integer of the unit's width.
    uint16_t type = width == 1 ? 12 : width == 2 ? 13 : 15;
    AsmSymbol* s = define_label_typed(a, label, type, n);
    DebugRecord* d = s ? symbol_extras(s).debug : nullptr;
    if (d && n > 1 && !d->size) d->size = n * width;
    listing_set_location(a, a.sections.current ? a.sections.current->location : 0);
    if (n < 0) return ERR_OUT_OF_RANGE;
    location_advance(a, uint32_t(n));
    return 0;
}

// .blkb, .blkw, .blkl N [, fill]: N items of the fill value, or reserved
// space for them.
int dir_blk(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    defineLabel(a, label);
    next_token(a);
    int32_t n = 0;
    if (int e = get_defined_int(a, n)) return e;
    IntKind kind = entry->id == DIR_BLKB ? BYTE : entry->id == DIR_BLKW ? WORD : LONG;
    uint16_t width = current_unit_width(a);
    bool filled = false;
    if (int e = list_separator(a, filled, next_token)) return e;
    if (filled) {
        AsmExprValue v;
        if (asm_expr_evaluate(a, v)) return -1;
        if (n < 0) return ERR_OUT_OF_RANGE;
        return integerItem(a, kind, v, n);
    }
    listing_set_location(a, a.sections.current ? a.sections.current->location : 0);
    if (n < 0) return ERR_OUT_OF_RANGE;
    uint32_t units = uint32_t(n);
    if (kind == WORD && width == 1) units *= 2;
    if (kind == LONG) units *= width == 1 ? 4 : width == 2 ? 2 : 1;
    location_advance(a, units);
    return 0;
}

// .block N [, align] under -P: reserved space, aligned first.
int dir_block_data(Assembler& a, const StatementLabel& label, const DirectiveEntry*) {
    next_token(a);
    int32_t n = 0;
    if (int e = get_defined_int(a, n)) return e;
    bool aligned = false;
    if (int e = list_separator(a, aligned, next_token)) return e;
    if (aligned) {
        int32_t align = 0;
        if (int e = get_defined_int(a, align)) return e;
        if (align < 1 || (uint32_t(align) & uint32_t(align - 1))) return ERR_POWER_OF_TWO;
        if (align > 1) location_align(a, uint32_t(align));
    }
    defineLabel(a, label);
    listing_set_location(a, a.sections.current ? a.sections.current->location : 0);
    if (n < 0) return ERR_OUT_OF_RANGE;
    location_advance(a, uint32_t(n));
    return 0;
}

// .space B and .bes B: B bits of reserved space; .space names its first
// unit, .bes its last.
int dir_space(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    next_token(a);
    int32_t bits = 0;
    if (int e = get_defined_int(a, bits)) return e;
    if (bits < 0) {
        defineLabel(a, label);
        return ERR_OUT_OF_RANGE;
    }
    uint32_t unitBits = 8u * current_unit_width(a);
    uint32_t units = uint32_t((uint64_t(uint32_t(bits)) + unitBits - 1) / unitBits);
    listing_set_location(a, a.sections.current ? a.sections.current->location : 0);
    if (entry->id == DIR_SPACE || units == 0) {
        defineLabel(a, label);
        location_advance(a, units);
        return 0;
    }
    location_advance(a, units - 1);
    defineLabel(a, label);
    location_advance(a, 1);
    return 0;
}

}  // namespace tarnasm

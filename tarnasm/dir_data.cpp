// The data directives: integers of one to four bytes, floating and
// fixed-point numbers, strings, and reserved space, each in byte, 16-bit or
// 32-bit sections. A statement emits the same number of units in both
// passes whatever its values: range errors are reported where they occur
// and the item is still emitted.
#include <cmath>
#include <cstring>

#include "tarnasm/asm.h"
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
void emitOrdered(uint32_t v, int n) {
    bool low = data_low_byte_first();
    for (int i = 0; i < n; ++i) {
        int shift = 8 * (low ? i : n - 1 - i);
        emit_byte((v >> shift) & 0xFF);
    }
}

// Two 16-bit units of a 32-bit value, low half first or high half first.
void emitHalves(uint32_t v, bool lowFirst) {
    if (lowFirst) {
        emit_word(v & 0xFFFF);
        emit_word(v >> 16);
    } else {
        emit_word(v >> 16);
        emit_word(v & 0xFFFF);
    }
}

// One integer item of a directive kind, by the unit width of the section.
void emitInteger(IntKind kind, uint32_t v) {
    switch (current_unit_width()) {
    case 1: emitOrdered(v, kind == BYTE ? 1 : kind == WORD ? 2 : kind == TRIO ? 3 : 4); return;
    case 2:
        if (kind == BYTE || kind == WORD) emit_word(v & 0xFFFF);
        else emitHalves(v, data_low_byte_first());
        return;
    default: emit_long(v); return;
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
// The current token is the directive.
template <class Item>
int readItems(Item item) {
    next_token();
    for (;;) {
        int32_t count = 1;
        if (int e = parse_repeat_count(count)) return e;
        AsmExprValue v;
        if (asm_expr_evaluate(v)) return -1;
        if (count < 0) count = 0;
        if (int e = item(v, count)) return e;
        if (g_token.code == TOK_COMMA) {
            next_token();
        } else if (g_token.code == TOK_EOL || g_token.code == TOK_END || !opt(OPT_COMPAT)) {
            return 0;
        }
    }
}

void defineLabel(const StatementLabel& label) {
    if (label.name) define_label(label.name_space, label.name);
}

// Emits one integer item; a relocatable value becomes a relocated field of
// the directive's width in pass 2.
int integerItem(IntKind kind, const AsmExprValue& v, int32_t count) {
    const char* text = v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING ? v.value.text : nullptr;
    if (text) {
        for (int32_t r = 0; r < count; ++r) {
            for (const char* c = text; *c; ++c) emitInteger(kind, static_cast<unsigned char>(*c));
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
        asm_report_error(ERR_OUT_OF_RANGE);
        zero = true;
    } else if (v.cls == CLASS_ILLEGAL) {
        error = ERR_INVALID_OPERAND;
    }
    for (int32_t r = 0; r < count; ++r) {
        uint32_t bits = v.cls == CLASS_ABSOLUTE && !error && !zero ? v.value.u : 0;
        if (relocatable && g_pass == 2) {
            AsmExprValue field = v;
            operand_relocate_plain(field, kFieldBits[kind]);
            bits = field.value.u;
        }
        emitInteger(kind, bits);
    }
    if (error) asm_report_error(error);
    return 0;
}

int integerDirective(const StatementLabel& label, IntKind kind) {
    defineLabel(label);
    return readItems([kind](const AsmExprValue& v, int32_t count) { return integerItem(kind, v, count); });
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
int fixedValue(const AsmExprValue& v, double scale, uint32_t& bits) {
    double d = 0;
    bits = 0;
    if (!numberOf(v, d)) return v.cls == CLASS_UNDEFINED ? 0 : int(ERR_EXPECTED_FIXED);
    if (!(d >= -1.0 && d < 1.0)) {
        asm_report_error(ERR_FIXED_RANGE, d);
        return 0;
    }
    bits = uint32_t(int64_t(std::floor(d * scale)));
    return 0;
}

// Packs characters into units: two per 16-bit unit (the first in the high
// byte), four per 32-bit unit (each new one shifted in at the low end).
class CharPacker {
public:
    void put(uint32_t c) {
        c &= 0xFF;
        uint16_t width = current_unit_width();
        if (width == 1) {
            emit_byte(c);
            return;
        }
        unit_ = (unit_ << 8) | c;
        if (++filled_ == width) flush();
    }
    // A partly filled unit goes out as it stands: in a 16-bit unit the
    // character in the high byte, in a 32-bit unit the characters low.
    void finish() {
        if (!filled_) return;
        if (current_unit_width() == 2) unit_ <<= 8;
        flush();
    }

private:
    void flush() {
        if (current_unit_width() == 2) emit_word(unit_ & 0xFFFF);
        else emit_long(unit_);
        unit_ = 0;
        filled_ = 0;
    }
    uint32_t unit_ = 0;
    int filled_ = 0;
};

}  // namespace

int dir_byte(const StatementLabel& label, DirectiveEntry*) { return integerDirective(label, BYTE); }
int dir_word(const StatementLabel& label, DirectiveEntry*) { return integerDirective(label, WORD); }
int dir_trio(const StatementLabel& label, DirectiveEntry*) { return integerDirective(label, TRIO); }
int dir_long(const StatementLabel& label, DirectiveEntry*) { return integerDirective(label, LONG); }

// .blong: every long stays inside one page of 128 units.
int dir_blong(const StatementLabel& label, DirectiveEntry*) {
    if (g_section) g_section->flags |= SECFLAG_ALIGNED;
    bool labelled = false;
    int result = readItems([&](const AsmExprValue& v, int32_t count) {
        uint32_t units = 4 / current_unit_width();
        int32_t items = v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING ? int32_t(std::strlen(v.value.text)) : 1;
        for (int32_t r = 0; r < count; ++r) {
            for (int32_t i = 0; i < items; ++i) {
                uint32_t at = g_section ? g_section->location : 0;
                if (at / 128 != (at + units - 1) / 128) location_align(128);
                if (!labelled) {
                    defineLabel(label);
                    labelled = true;
                }
                if (items > 1 || v.type == TYPE_STRING) {
                    emitInteger(LONG, static_cast<unsigned char>(v.value.text[i]));
                } else if (int e = integerItem(LONG, v, 1)) {
                    return e;
                }
            }
        }
        return 0;
    });
    if (!labelled) defineLabel(label);
    return result;
}

int dir_float(const StatementLabel& label, DirectiveEntry*) {
    defineLabel(label);
    return readItems([](const AsmExprValue& v, int32_t count) {
        double d = 0;
        int error = (numberOf(v, d) || v.cls == CLASS_UNDEFINED) ? 0 : int(ERR_EXPECTED_FLOAT);
        float f = float(d);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int32_t r = 0; r < count; ++r) {
            switch (current_unit_width()) {
            case 1: emitOrdered(bits, 4); break;
            case 2: emitHalves(bits, true); break;
            default: emit_long(bits); break;
            }
        }
        if (error) asm_report_error(error);
        return 0;
    });
}

int dir_fixed(const StatementLabel& label, DirectiveEntry*) {
    defineLabel(label);
    return readItems([](const AsmExprValue& v, int32_t count) {
        uint32_t bits = 0;
        int error = fixedValue(v, 32768.0, bits);
        for (int32_t r = 0; r < count; ++r) {
            if (current_unit_width() == 1) emitOrdered(bits & 0xFFFF, 2);
            else if (current_unit_width() == 2) emit_word(bits & 0xFFFF);
            else emit_long(bits & 0xFFFF);
        }
        if (error) asm_report_error(error);
        return 0;
    });
}

int dir_bfixed(const StatementLabel& label, DirectiveEntry*) {
    defineLabel(label);
    CharPacker packer;
    int result = readItems([&](const AsmExprValue& v, int32_t count) {
        uint32_t bits = 0;
        int error = fixedValue(v, 32768.0, bits);
        for (int32_t r = 0; r < count; ++r) {
            if (current_unit_width() == 4) emit_long(bits & 0xFFFF);
            else packer.put((bits >> 8) & 0xFF);
        }
        if (error) asm_report_error(error);
        return 0;
    });
    packer.finish();
    return result;
}

int dir_lfixed(const StatementLabel& label, DirectiveEntry*) {
    defineLabel(label);
    return readItems([](const AsmExprValue& v, int32_t count) {
        uint32_t bits = 0;
        int error = fixedValue(v, 2147483648.0, bits);
        for (int32_t r = 0; r < count; ++r) {
            switch (current_unit_width()) {
            case 1: emitOrdered(bits, 4); break;
            case 2: emitHalves(bits, false); break;
            default: emit_long(bits); break;
            }
        }
        if (error) asm_report_error(error);
        return 0;
    });
}

// .ascii (.string), .ascic, .ascil and .asciz.
int dir_string(const StatementLabel& label, DirectiveEntry* entry) {
    defineLabel(label);
    int32_t id = entry->id;
    CharPacker packer;
    int result = readItems([&](const AsmExprValue& v, int32_t count) {
        const char* text = nullptr;
        int32_t byte = 0;
        if (v.cls == CLASS_ABSOLUTE && v.type == TYPE_STRING) {
            text = v.value.text ? v.value.text : "";
            if (!*text) asm_report_warning(WARN_EMPTY_STRING);
        } else if (v.cls == CLASS_ABSOLUTE && is_integer_type(v.type)) {
            byte = v.value.i;
            if (byte < -128 || byte > 255) asm_report_warning(WARN_OUT_OF_RANGE);
        } else if (v.cls != CLASS_UNDEFINED) {
            asm_report_error(ERR_INVALID_OPERAND);
        }
        for (int32_t r = 0; r < count; ++r) {
            if (text) {
                size_t length = std::strlen(text);
                if (id == 4) packer.put(uint32_t(length));
                for (size_t i = 0; i < length; ++i) {
                    uint32_t c = static_cast<unsigned char>(text[i]);
                    if (id == 2) c = (i + 1 == length) ? (c | 0x80) : (c & 0x7F);
                    packer.put(c);
                }
            } else {
                packer.put(uint32_t(byte));
            }
            if (id == 5) packer.put(0);
        }
        return 0;
    });
    packer.finish();
    return result;
}

// ds N: the label names N units of reserved space.
int dir_ds(const StatementLabel& label, DirectiveEntry*) {
    next_token();
    int32_t n = 0;
    if (int e = get_absolute_int(n)) return e;
    uint16_t width = current_unit_width();
    // The label's debug type is the unsigned integer of the unit's width.
    uint16_t type = width == 1 ? 12 : width == 2 ? 13 : 15;
    AsmSymbol* s = define_label_typed(label, type, n);
    if (s && s->debug && n > 1 && !s->debug->size) s->debug->size = n * width;
    listing_set_location(g_section ? g_section->location : 0);
    if (n < 0) return ERR_OUT_OF_RANGE;
    location_advance(uint32_t(n));
    return 0;
}

// .blkb, .blkw, .blkl N [, fill]: N items of the fill value, or reserved
// space for them.
int dir_blk(const StatementLabel& label, DirectiveEntry* entry) {
    defineLabel(label);
    next_token();
    int32_t n = 0;
    if (int e = get_absolute_int(n)) return e;
    IntKind kind = entry->id == 11 ? BYTE : entry->id == 13 ? WORD : LONG;
    uint16_t width = current_unit_width();
    if (g_token.code == TOK_COMMA) {
        next_token();
        AsmExprValue v;
        if (asm_expr_evaluate(v)) return -1;
        if (n < 0) return ERR_OUT_OF_RANGE;
        return integerItem(kind, v, n);
    }
    listing_set_location(g_section ? g_section->location : 0);
    if (n < 0) return ERR_OUT_OF_RANGE;
    uint32_t units = uint32_t(n);
    if (kind == WORD && width == 1) units *= 2;
    if (kind == LONG) units *= width == 1 ? 4 : width == 2 ? 2 : 1;
    location_advance(units);
    return 0;
}

// .block N [, align] under -P: reserved space, aligned first.
int dir_block_data(const StatementLabel& label, DirectiveEntry*) {
    next_token();
    int32_t n = 0;
    if (int e = get_absolute_int(n)) return e;
    if (g_token.code == TOK_COMMA) {
        next_token();
        int32_t align = 0;
        if (int e = get_absolute_int(align)) return e;
        if (align < 1 || (uint32_t(align) & uint32_t(align - 1))) return ERR_POWER_OF_TWO;
        if (align > 1) location_align(uint32_t(align));
    }
    defineLabel(label);
    listing_set_location(g_section ? g_section->location : 0);
    if (n < 0) return ERR_OUT_OF_RANGE;
    location_advance(uint32_t(n));
    return 0;
}

// .space B and .bes B: B bits of reserved space; .space names its first
// unit, .bes its last.
int dir_space(const StatementLabel& label, DirectiveEntry* entry) {
    next_token();
    int32_t bits = 0;
    if (int e = get_absolute_int(bits)) return e;
    if (bits < 0) {
        defineLabel(label);
        return ERR_OUT_OF_RANGE;
    }
    uint32_t unitBits = 8u * current_unit_width();
    uint32_t units = uint32_t((uint64_t(uint32_t(bits)) + unitBits - 1) / unitBits);
    listing_set_location(g_section ? g_section->location : 0);
    if (entry->id == 99 || units == 0) {
        defineLabel(label);
        location_advance(units);
        return 0;
    }
    location_advance(units - 1);
    defineLabel(label);
    location_advance(1);
    return 0;
}

}  // namespace tarnasm

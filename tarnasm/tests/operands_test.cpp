// Operand helpers: punctuation, keywords, typed getters, section operands,
// and the field encoders with the relocations they record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnrt/intern.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// Calls the operand helpers directly on statements fed through a ScanSession, without assembling a
// whole source. The tests on this class make their own session, start a statement and check both
// the returned code and the value left in the output argument. FieldEncoders builds on it with a
// prepared section, location and symbols, then checks the encoded bits together with the
// relocations recorded for them.
class Operands : public ::testing::Test {};

TEST_F(Operands, Punctuation) {
    ScanSession s(0, "Z180");
    Assembler& a = s.a;
    s.start_statement(", x");
    EXPECT_EQ(expect_comma(a), 0);
    // The comma has been consumed and the token after it is current, which lets callers go
    // straight on to the next operand.
    EXPECT_EQ(a.token.code, TOK_SYMBOL);
    s.start_statement("x");
    EXPECT_EQ(expect_comma(a), ERR_EXPECTED_COMMA);
    a.options |= OPT_COMPAT;
    // The same token is tested again: the failed call above did not consume it, and the option
    // alone changes the result.
    EXPECT_EQ(expect_comma(a), 0) << "a missing comma is accepted under -P";
    a.options &= ~OPT_COMPAT;
    // Both marks are taken in turn from one statement. The three checks that follow run at its
    // end, where nothing is left to match.
    s.start_statement("= :");
    EXPECT_EQ(expect_equals(a), 0);
    EXPECT_EQ(expect_colon(a), 0);
    EXPECT_EQ(expect_rparen(a), ERR_EXPECTED_RPAREN);
    EXPECT_EQ(expect_lparen(a), ERR_EXPECTED_LPAREN);
    EXPECT_EQ(expect_immediate(a), 97);
}

TEST_F(Operands, Keywords) {
    ScanSession s(0, "Z180");
    Assembler& a = s.a;
    // An empty string as the last name makes the operand optional: with no operand, its index 2 is
    // returned. The two-name list has no such entry, so the same empty statement is an error
    // there.
    const char* withDefault[] = {"ON", "OFF", ""};
    const char* withoutDefault[] = {"ON", "OFF"};
    struct Case {
        const char* text;
        const char* const* names;
        int count;
        int result;
        int32_t index;
    };
    // Case is ignored but the whole word must match, so OFFX is not taken as OFF. On an error
    // `index` keeps the caller's -1.
    for (const Case& c : {Case{"", withDefault, 3, 0, 2}, Case{"off", withDefault, 3, 0, 1},
                          Case{"On", withDefault, 3, 0, 0}, Case{"OFFX", withDefault, 3, ERR_INVALID_OPERAND, -1},
                          Case{"", withoutDefault, 2, ERR_INVALID_OPERAND, -1}}) {
        s.start_statement(c.text);
        int32_t index = -1;
        EXPECT_EQ(parse_keyword(a, c.names, c.count, index), c.result) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    struct OnOff {
        const char* text;
        int result;
        int32_t value;
    };
    // Unlike parse_keyword, parse_on_off is called with the directive's own word current and steps
    // past it itself. Without an operand it succeeds and leaves the caller's value, here 7, so the
    // caller must set the default first.
    for (const OnOff& c : {OnOff{"dir ON", 0, 1}, OnOff{"dir off", 0, 0}, OnOff{"dir", 0, 7},
                           OnOff{"dir maybe", ERR_INVALID_OPERAND, 7}}) {
        s.start_statement(c.text);
        int32_t value = 7;
        EXPECT_EQ(parse_on_off(a, value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int32_t count = 0;
    s.start_statement("[3] x");
    EXPECT_EQ(parse_repeat_count(a, count), 0);
    EXPECT_EQ(count, 3);
    // `count` still holds 3 from the statement before, so this shows that a missing repeat count
    // is written as 1 and not merely left alone.
    s.start_statement("x");
    EXPECT_EQ(parse_repeat_count(a, count), 0);
    EXPECT_EQ(count, 1);
    s.start_statement("[3 x");
    EXPECT_EQ(parse_repeat_count(a, count), 105);
}

TEST_F(Operands, TypedGetters) {
    ScanSession s(0, "Z180");
    Assembler& a = s.a;
    int32_t i = -1;
    s.start_statement("2*3");
    EXPECT_EQ(get_absolute_int(a, i), 0);
    EXPECT_EQ(i, 6);
    // A return of 0 does not prove that the symbol was defined. `i` held 6 before, so the 0 is
    // really stored.
    s.start_statement("later");
    EXPECT_EQ(get_absolute_int(a, i), 0) << "an undefined value reports 110 itself and reads as 0";
    EXPECT_EQ(i, 0);
    s.start_statement("1.5");
    EXPECT_EQ(get_absolute_int(a, i), 110);
    s.start_statement("1 < 2");
    EXPECT_EQ(get_logical(a, i), 0);
    EXPECT_EQ(i, 1);
    s.start_statement("\"text\"");
    EXPECT_EQ(get_logical(a, i), 112);
    double d = 0;
    // An integer is converted for get_float, but get_fixed below refuses the same operand with
    // 108.
    s.start_statement("3");
    EXPECT_EQ(get_float(a, d), 0);
    EXPECT_EQ(d, 3.0);
    s.start_statement("3");
    EXPECT_EQ(get_fixed(a, d), 108);
    const char* text = nullptr;
    s.start_statement("\"abc\"");
    EXPECT_EQ(get_string(a, text), 0);
    EXPECT_STREQ(text, "abc");
    // The word is taken as raw text up to the comma, so the dash stays in it instead of being read
    // as a minus. As with parse_on_off, the directive's word is current at the call.
    s.start_statement("dir raw-word,x");
    EXPECT_EQ(get_string_or_symbol(a, text), 0);
    EXPECT_STREQ(text, "raw-word");
    s.start_statement("dir \"quoted\"");
    EXPECT_EQ(get_string_or_symbol(a, text), 0);
    EXPECT_STREQ(text, "quoted");
}

TEST_F(Operands, SectionOperands) {
    ScanSession s(0, "Z180");
    Assembler& a = s.a;
    AsmSymbol* sym = nullptr;
    // Naming an unknown section creates it, with the defaults checked below and the back-end of
    // the session's processor.
    s.start_statement("dir fresh");
    EXPECT_EQ(parse_section_operand(a, sym), 0);
    ASSERT_NE(sym, nullptr);
    ASSERT_NE(sym->section, nullptr);
    EXPECT_EQ(sym->section->space, SPACE_ANY);
    EXPECT_EQ(sym->section->kind, SECTION_RELOCATABLE);
    EXPECT_EQ(sym->section->unit_width, 1);
    EXPECT_EQ(sym->section->backend, instruction_set_find(a, "Z180"));
    s.start_statement("dir \".text\"");
    EXPECT_EQ(parse_section_operand(a, sym), 0);
    EXPECT_STREQ(sym->name, ".text");
    s.start_statement("dir 5");
    EXPECT_EQ(parse_section_operand(a, sym), ERR_INVALID_OPERAND);
    // `sym` pointed to .text before this call, so a failed parse clears it and the caller cannot
    // go on with an old section.
    EXPECT_EQ(sym, nullptr);
    s.start_statement("notatag");
    EXPECT_EQ(parse_symbol_operand(a, sym), 116);
}

// The field encoders, in pass 2 at location 10h of ".text".
class FieldEncoders : public Operands {
protected:
    // The order matters: defineAt moves the section's location, so the instruction's location 10h
    // is set after both labels, and pass 2 begins only when the symbols exist.
    void SetUp() override {
        session_.restart(0, "Z180");
        label_ = defineAt("lab", 0x1234);
        near_ = defineAt("near", 0x20);
        external_ = asm_symbol_reference(a, NS_PUBLIC, intern_name("ext"));
        a.sections.current->location = 0x10;
        a.pass = 2;
    }
    // Leaves the section at `location`; whoever needs another address afterwards has to set it
    // again.
    AsmSymbol* defineAt(const char* name, uint32_t location) {
        a.sections.current->location = location;
        return define_label(a, NS_ORDINARY, intern_name(name));
    }
    static AsmExprValue absolute(int32_t v) {
        AsmExprValue out;
        out.cls = CLASS_ABSOLUTE;
        out.type = TYPE_INT;
        out.value.i = v;
        return out;
    }
    // Overwriting the type stands in for the HIGH and LOW operators, so the encoders can be tried
    // without parsing an expression.
    AsmExprValue of(AsmSymbol* s, uint8_t type = TYPE_INT) {
        AsmExprValue v = expr_value_of_symbol(a, s);
        v.type = type;
        return v;
    }
    // Copies the current section's list in its linked order. A record without a symbol gets an
    // empty name, and the stored width minus one is turned back into a width in bits.
    std::vector<RelocationImage> relocations() const {
        std::vector<RelocationImage> out;
        for (AsmRelocation* r = a.sections.current->relocations_head; r; r = r->next) {
            out.push_back({r->address, r->operation, r->width_minus_1 + 1, r->symbol ? r->symbol->name : "", r->addend});
        }
        return out;
    }
    // Must stay ahead of `a` and `output_`: members are initialized in declaration order, and both
    // references are bound into this session.
    ScanSession session_;
    Assembler& a = session_.a;
    std::string& output_ = session_.a.output;
    AsmSymbol* label_ = nullptr;
    AsmSymbol* near_ = nullptr;
    AsmSymbol* external_ = nullptr;
};

TEST_F(FieldEncoders, PlainFieldsCheckTheirWidth) {
    AsmExprValue v = absolute(256);
    EXPECT_EQ(operand_field(a, v, 8, 1), -1);
    // An absolute value that doesn't fit is reported and the field becomes 0, whereas
    // operand_relocate_plain further down keeps the low bits.
    EXPECT_EQ(v.value.u, 0u);
    EXPECT_NE(output_.find("TARNASM-E0069"), std::string::npos);
    v = absolute(-1);
    EXPECT_EQ(operand_field(a, v, 8, 1), 0) << "negative values pass";
    EXPECT_EQ(v.value.u, 0xFFu);
    // At 32 bits the field is as wide as the value, so no bit may be masked off.
    v = absolute(-1);
    EXPECT_EQ(operand_field(a, v, 32, 0), 0);
    EXPECT_EQ(v.value.u, 0xFFFFFFFFu);
    EXPECT_TRUE(relocations().empty());
}

// The high byte alone cannot be relocated, because a carry from the low byte may change it: 1234h
// moved by F0h is 1324h, with high byte 13h. The op 5 record therefore carries the full value in
// its addend, ahead of the op 6 record that names the section.
TEST_F(FieldEncoders, HighOfALabelCarriesTheWholeValue) {
    AsmExprValue v = of(label_, TYPE_HIGH);
    EXPECT_EQ(operand_field(a, v, 8, 1), 0);
    EXPECT_EQ(v.value.u, 0x12u);
    EXPECT_EQ(relocations(), (std::vector<RelocationImage>{{0x11, 5, 16, "", 0x1234}, {0x11, 6, 8, ".text", 0}}));
    ASSERT_NE(a.sections.pending_relocations[0], nullptr);
    EXPECT_EQ(a.sections.pending_relocations[0]->operation, 5);
    ASSERT_NE(a.sections.pending_relocations[1], nullptr);
    EXPECT_EQ(a.sections.pending_relocations[1]->operation, 6);
    // Both pending records move together from 11h to 12h. Shifting only one would separate the
    // pair, whose two halves must have the same address.
    relocation_shift(a, 1);
    EXPECT_EQ(relocations(), (std::vector<RelocationImage>{{0x12, 5, 16, "", 0x1234}, {0x12, 6, 8, ".text", 0}}));
}

TEST_F(FieldEncoders, PagedFieldsStayInTheInstructionsPage) {
    AsmExprValue far = absolute(0x1234);
    EXPECT_EQ(operand_field_in_page(a, far, 8, 1, 7), -1);
    AsmExprValue near = absolute(0x20);
    EXPECT_EQ(operand_field_in_page(a, near, 8, 1, 7), 0);
    EXPECT_EQ(near.value.u, 0x20u);
    AsmExprValue top = absolute(0xABCD);
    // Takes the top four of sixteen bits, so ABCDh gives Ah; the lower bits are dropped without an
    // error.
    EXPECT_EQ(operand_field_high_bits(a, top, 4, 1, 4), 0);
    EXPECT_EQ(top.value.u, 0xAu);
}

TEST_F(FieldEncoders, RelativeFieldsCountFromTheInstructionsEnd) {
    // The label is in the same section, yet a relocation against .text is still recorded beside
    // the finished distance.
    AsmExprValue v = of(near_);
    EXPECT_EQ(operand_relative(a, v, 8, 1, 1), 0);
    EXPECT_EQ(v.value.u, 0x0Eu);  // 20h - (10h + 2)
    // The external's value is unknown and counts as 0, so the field holds only the distance back
    // from the instruction's end, -12h, which is EEh in eight bits.
    AsmExprValue e = of(external_);
    EXPECT_EQ(operand_relative(a, e, 8, 1, 1), 0);
    EXPECT_EQ(e.value.u, 0xEEu);  // -(10h + 2)
    EXPECT_EQ(relocations(), (std::vector<RelocationImage>{{0x11, 3, 8, ".text", 0}, {0x11, 3, 8, "ext", 0}}));
}

TEST_F(FieldEncoders, DataFieldsReportButKeepTheirBits) {
    // 300 is 12Ch: the call reports the overflow but keeps the low byte 2Ch.
    AsmExprValue v = absolute(300);
    EXPECT_EQ(operand_relocate_plain(a, v, 8), -1);
    EXPECT_EQ(v.value.u, 0x2Cu);
    AsmExprValue wide = absolute(-2);
    EXPECT_EQ(operand_relocate_plain(a, wide, 32), 0);
    EXPECT_EQ(wide.value.u, 0xFFFFFFFEu);
    // One record is enough for LOW, since the low byte of a sum depends only on the low bytes. It
    // lies at 10h itself because this encoder takes no offset into the instruction.
    AsmExprValue low = of(label_, TYPE_LOW);
    EXPECT_EQ(operand_relocate_plain(a, low, 8), 0);
    EXPECT_EQ(low.value.u, 0x34u);
    EXPECT_EQ(relocations(), (std::vector<RelocationImage>{{0x10, 7, 8, ".text", 0}}));
}

// The sign of the code and the nibble argument together select the operation. With the nibble at
// 4, code -4 gives operation 9 and code 5 gives 10; with it at 0 they give 4 and 7. Code 8 gives
// operation 8 even with the nibble at 4.
TEST_F(FieldEncoders, WidthCodesChooseTheOperation) {
    struct Case {
        int code, nibble;
        uint8_t operation;
        // The width recorded, which is not always the size of the code: code 3 is recorded as 4
        // bits.
        int width;
    };
    for (const Case& c : {Case{-4, 4, 9, 4}, Case{-4, 0, 4, 4}, Case{3, 4, 11, 4}, Case{3, 0, 8, 4}, Case{8, 4, 8, 8},
                          Case{5, 4, 10, 5}, Case{5, 0, 7, 5}}) {
        // Each case expects exactly one record, so the list is emptied first, head and tail
        // together to keep the two consistent.
        a.sections.current->relocations_head = a.sections.current->relocations_tail = nullptr;
        // Built anew for every case, because the encoders write their result back into the value.
        AsmExprValue v = of(external_);
        operand_field_by_width(a, v, c.code, 1, c.nibble);
        EXPECT_EQ(relocations(), (std::vector<RelocationImage>{{0x11, c.operation, c.width, "ext", 0}}))
            << c.code << " " << c.nibble;
    }
    // operand_field_paged takes no nibble, so the sign alone decides here: -6 gives operation 4
    // and 6 gives operation 7, both six bits wide.
    for (const Case& c : {Case{-6, 0, 4, 6}, Case{6, 0, 7, 6}}) {
        a.sections.current->relocations_head = a.sections.current->relocations_tail = nullptr;
        AsmExprValue v = of(external_);
        operand_field_paged(a, v, c.code, 1);
        EXPECT_EQ(relocations(), (std::vector<RelocationImage>{{0x11, c.operation, c.width, "ext", 0}})) << c.code;
    }
}

}  // namespace
}  // namespace tarnasm::test

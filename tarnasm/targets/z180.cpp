// The Z180 and eZ80 back-end: selection, the statement steps around the
// forms (eZ80 prefix byte and suffix checks), the opcode statistics, the
// relaxation of relative jumps, and the register operand reader that other
// back-ends share.
#include "tarnasm/targets/z180.h"

#include "tarnasm/asm.h"
#include "tarnasm/listing.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

namespace z180 {

int g_mode = MODE_Z80;

namespace {

// The opcode statistics of pass 2 (null until the pages are made).
OpcodePage* g_pages = nullptr;

constexpr uint16_t kPagePrefixes[kOpcodePageCount][3] = {
    {0}, {1, 0xCB}, {1, 0xED}, {1, 0xDD}, {1, 0xFD}, {2, 0xDD, 0xCB}, {2, 0xFD, 0xCB},
};

void makePages() {
    g_pages = static_cast<OpcodePage*>(pool_calloc(sizeof(OpcodePage) * kOpcodePageCount, POOL_PASS));
    for (int i = 0; i < kOpcodePageCount; ++i) {
        g_pages[i].prefix_count = kPagePrefixes[i][0];
        g_pages[i].prefix[0] = kPagePrefixes[i][1];
        g_pages[i].prefix[1] = kPagePrefixes[i][2];
    }
}

void count(const Bytes& bytes) {
    if (!g_pages || bytes.n == 0) return;
    uint8_t first = bytes.b[0];
    int page;
    switch (first) {
    case 0xCB: page = 1; break;
    case 0xED: page = 2; break;
    case 0xDD: page = 3; break;
    case 0xFD: page = 4; break;
    default: ++g_pages[0].counts[first]; return;
    }
    ++g_pages[0].counts[first];
    if (bytes.n < 2) return;
    if (page >= 3 && bytes.b[1] == 0xCB) {
        ++g_pages[page].counts[0xCB];
        if (bytes.n >= 4) ++g_pages[page + 2].counts[bytes.b[3]];
        return;
    }
    ++g_pages[page].counts[bytes.b[1]];
}

// The prefix byte of a set of modifier bits in the current mode.
uint8_t prefixByte(uint32_t bits) {
    bool adl = g_mode == MODE_ADL;
    switch (bits & 0x0F) {
    case MOD_IS: return adl ? 0x49 : 0x40;
    case MOD_IL: return adl ? 0x5B : 0x52;
    case MOD_S: return adl ? 0x52 : 0x40;
    case MOD_L: return adl ? 0x5B : 0x49;
    case MOD_S | MOD_IS: return 0x40;
    case MOD_S | MOD_IL: return 0x52;
    case MOD_L | MOD_IS: return 0x49;
    case MOD_L | MOD_IL: return 0x5B;
    default: return adl ? 0x49 : 0x40;
    }
}

// Before the form: the prefix byte, and warnings for suffix groups the
// instruction does not take (the prefix stays).
void prefixStep(const MnemonicEntry* entry) {
    if (!(g_decoder_flags & 0x0F)) return;
    emit_counted(Bytes{}.add(prefixByte(g_decoder_flags)));
    if (!(entry->flags & 0x01) && (g_decoder_flags & GROUP_I)) {
        asm_report_warning(WARN_DECODER_I);
        consume(GROUP_I);
    }
    if (!(entry->flags & 0x02) && (g_decoder_flags & GROUP_DATA)) {
        asm_report_warning(WARN_DECODER_L);
        consume(GROUP_DATA);
    }
}

// After the form: suffix groups the chosen operand form did not use.
void closingCheck(const MnemonicEntry* entry) {
    if (!(g_decoder_flags & 0x0F)) return;
    if ((entry->flags & 0x01) && (g_decoder_flags & GROUP_I)) asm_report_warning(WARN_DECODER_I);
    if ((entry->flags & 0x02) && (g_decoder_flags & GROUP_DATA)) asm_report_warning(WARN_DECODER_L);
}

}  // namespace

void emit_counted(const Bytes& bytes) {
    count(bytes);
    emit_bytes(uint32_t(bytes.n), bytes.b);
}

int word_bytes() {
    if (g_decoder_flags & MOD_IL) return 3;
    if (g_decoder_flags & MOD_IS) return 2;
    return g_mode == MODE_ADL ? 3 : 2;
}

}  // namespace z180

using namespace z180;

void z180_select(SelectMode mode, void*) {
    g_mode = MODE_Z80;
    if (mode != SELECT_INSTALL) return;
    g_processor.keywords = nullptr;
    g_processor.keyword_count = 0;
    g_processor.conditions = conditions();
    g_processor.condition_count = int32_t(kConditionCount);
    g_processor.vectors = nullptr;
    g_processor.vector_count = 0;
    g_processor.vector_section = nullptr;
    g_processor.branch_table = branch_table();
    g_processor.encode_fn = z180_encode;
    g_processor.relax_fn = z180_relax;
    g_processor.fill_unit = 0;
    // The statistics are kept in pass 2 only; a new pass 1 starts without.
    if (g_pass != 2) g_pages = nullptr;
    else if (!g_pages) makePages();
    g_processor.opcode_pages = g_pages;
    g_processor.opcode_page_count = kOpcodePageCount;
    if (g_processor.type == BACKEND_EZ80) {
        g_processor.mnemonics = mnemonics_ez80();
        g_processor.mnemonic_count = int32_t(kEz80MnemonicCount);
        g_processor.registers = registers_ez80();
        g_processor.register_count = int32_t(kEz80RegisterCount);
        g_processor.suffix_fn = ez80_suffix;
    } else {
        g_processor.mnemonics = mnemonics_z180();
        g_processor.mnemonic_count = int32_t(kZ180MnemonicCount);
        g_processor.registers = registers_z180();
        g_processor.register_count = int32_t(kZ180RegisterCount);
        g_processor.suffix_fn = nullptr;
    }
}

int z180_encode(const StatementLabel& label, MnemonicEntry* entry) {
    listing_capture_begin();
    if (label.name) define_label(label.name_space, label.name);
    if (g_token.modifier) g_decoder_flags = g_token.modifier;
    prefixStep(entry);
    int result = run_form(entry);
    listing_capture_end();
    if (result) asm_report_error(result);
    else if (g_token.code != TOK_EOL) asm_report_warning(WARN_EXTRA_CHARACTERS);
    closingCheck(entry);
    g_decoder_flags = 0;
    return result;
}

int32_t z180_relax(DeferredBranch* branch, const AsmExprValue& target, int32_t* settled) {
    const AsmSection* s = branch->section;
    auto fits = [&](uint32_t value) {
        int32_t e = int32_t(value - (branch->location + 2));
        return e >= -128 && e <= 127;
    };
    switch (target.cls) {
    case CLASS_ABSOLUTE:
        if (s->kind == SECTION_ABSOLUTE && fits(target.value.u)) return 0;
        break;
    case CLASS_RELOCATABLE:
        if (target.section == s && fits(target.value.u)) return 0;
        break;
    case CLASS_EXTERNAL:
    case CLASS_DIFFERENCE:
    case CLASS_NEGATED: break;
    default: return 0;  // no value: the short form, whose error pass 2 reports
    }
    *settled = 1;
    return branch->size_change;
}

MnemonicEntry* ez80_suffix(MnemonicEntry* entry, const char* suffix) {
    if (!(entry->flags & 0x3F)) return nullptr;
    const SuffixEntry* row = table_search(suffix, suffixes(), int(kSuffixCount));
    if (!row) return nullptr;
    g_token.modifier = row->value;
    return entry;
}

}  // namespace tarnasm

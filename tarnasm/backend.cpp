// The core side of the back-end protocol: selecting a back-end, searching its
// tables, and running machine-instruction statements through it.
#include "tarnasm/backend.h"

#include "tarnasm/asm.h"
#include "tarnasm/report.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

ProcessorDesc g_processor;
uint32_t g_decoder_flags = 0;

namespace {

// Compares a word with a row name, the word's letters a to z upper-cased.
int compareUpper(const char* word, const char* row) {
    for (;; ++word, ++row) {
        unsigned char a = static_cast<unsigned char>(ascii_upper(*word));
        unsigned char b = static_cast<unsigned char>(*row);
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}

template <class Row, class Compare>
const Row* binarySearch(const Row* rows, int count, const char* name, Compare compare) {
    if (!rows) return nullptr;
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int c = compare(name, rows[mid].name);
        if (c == 0) return &rows[mid];
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

int selectSlot(int32_t type) {
    switch (type) {
    case BACKEND_Z180:
    case BACKEND_EZ80: return SLOT_Z180;
    case BACKEND_Z380:
    case BACKEND_Z382: return SLOT_Z380;
    case BACKEND_Z8:
    case BACKEND_Z8PLUS:
    case BACKEND_Z8DSP: return SLOT_Z8;
    case BACKEND_Z89462: return SLOT_Z89462;
    case BACKEND_Z89C00: return SLOT_Z89C00;
    case BACKEND_MOSQUITO: return SLOT_MOSQUITO;
    case BACKEND_Z89C25: return SLOT_Z89C25;
    case BACKEND_Z89C50: return SLOT_Z89C50;
    case BACKEND_ZCEP: return SLOT_ZCEP;
    default: return -1;
    }
}

int g_selectContext = 0;
const BackendTable* g_backends = nullptr;

}  // namespace

void backend_reset() {
    g_processor = ProcessorDesc{};
    g_decoder_flags = 0;
}

void backend_table_install(const BackendTable& table) { g_backends = &table; }

SelectRoutine backend_select_routine(BackendSlot slot) { return g_backends ? g_backends->select[slot] : nullptr; }

bool backend_built(int32_t type) {
    int slot = selectSlot(type);
    return slot >= 0 && backend_select_routine(BackendSlot(slot));
}

void backend_not_built(const char* processor) {
    asm_report_error_and_stop(ERR_TEXT, format_string(asm_message(MessageKind::Text, TEXT_PROCESSOR_NOT_BUILT), processor).c_str());
}

void select_backend(int32_t type) {
    int slot = selectSlot(type);
    if (slot < 0 || !g_backends) asm_internal_error("tarnasmomf", __LINE__);
    g_processor.type = type;
    if (SelectRoutine routine = g_backends->select[slot]) routine(SELECT_INSTALL, &g_selectContext);
    if (g_pass != 2 && g_processor.mnemonics) {
        for (int i = 0; i < g_processor.mnemonic_count; ++i) g_processor.mnemonics[i].use_count = 0;
    }
}

MnemonicEntry* mnemonic_find(const char* name) {
    g_token.modifier = 0;
    MnemonicEntry* rows = g_processor.mnemonics;
    if (!rows) return nullptr;
    int lo = 0, hi = g_processor.mnemonic_count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const char* w = name;
        const char* r = rows[mid].name;
        int c = 0;
        for (;; ++w, ++r) {
            if (*r == 0) {
                if (*w == 0) return &rows[mid];
                if (*w == '.' && g_processor.suffix_fn) return g_processor.suffix_fn(&rows[mid], w);
                c = 1;
                break;
            }
            if (*w == 0) {
                c = -1;
                break;
            }
            int d = int(static_cast<unsigned char>(ascii_upper(*w))) - int(static_cast<unsigned char>(*r));
            if (d) {
                c = d;
                break;
            }
        }
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

const RegisterEntry* register_find(const char* name) {
    return binarySearch(g_processor.registers, g_processor.register_count, name, compareUpper);
}

const ConditionEntry* condition_find(const char* name) {
    return binarySearch(g_processor.conditions, g_processor.condition_count, name, compare_nocase);
}

const VectorEntry* vector_find(const char* name) {
    return binarySearch(g_processor.vectors, g_processor.vector_count, name, compare_nocase);
}

const SpaceEntry* processor_space_find(const char* name) {
    return binarySearch(g_processor.spaces, g_processor.space_count, name, compare_nocase);
}

int processor_keyword_find(const char* name) {
    const KeywordEntry* k = binarySearch(g_processor.keywords, g_processor.keyword_count, name, compareUpper);
    return k ? k->token : 256;
}

const SuffixEntry* table_search(const char* name, const SuffixEntry* table, int count) {
    return binarySearch(table, count, name, [](const char* word, const char* row) {
        for (;; ++word, ++row) {
            unsigned char a = static_cast<unsigned char>(ascii_lower(*word));
            unsigned char b = static_cast<unsigned char>(*row);
            if (a != b) return a < b ? -1 : 1;
            if (a == 0) return 0;
        }
    });
}

void apply_exclude_list(const ExcludedMnemonic* list) {
    for (int i = 0; i < g_processor.mnemonic_count; ++i) {
        MnemonicEntry& row = g_processor.mnemonics[i];
        row.flags &= ~MNEMONIC_EXCLUDED;
        for (const ExcludedMnemonic* e = list; e; e = e->next) {
            if (equal_nocase(row.name, e->name)) row.flags |= MNEMONIC_EXCLUDED;
        }
    }
}

void assemble_instruction(const StatementLabel& label, MnemonicEntry* entry) {
    uint32_t location = g_section ? g_section->location : 0;
    if ((entry->flags & MNEMONIC_EXCLUDED) || !g_processor.encode_fn) {
        asm_report_error(ERR_UNSUPPORTED);
    } else {
        relocations_clear_pending();
        g_processor.encode_fn(label, entry);
    }
    if (g_pass == 2) {
        ++entry->use_count;
        if (opt(OPT_LINE_NUMBERS) && g_section && g_section->location != location) line_number_add(location);
    }
}

void decoder_reset() { g_decoder_flags = 0; }

void decoder_check() {
    if (g_decoder_flags) asm_report_warning(WARN_DECODER_PLACE);
}

}  // namespace tarnasm

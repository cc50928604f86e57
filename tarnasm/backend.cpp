// The core side of the back-end protocol: selecting a back-end, searching its
// tables, and running machine-instruction statements through it.
#include "tarnasm/backend.h"

#include <cstring>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/report.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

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

}  // namespace

SelectRoutine backend_select_routine(Assembler& a, BackendSlot slot) {
    // The caller runs the routine, which may install other tables.
    a.name_classes.generation = 0;
    return a.backends ? a.backends->select[slot] : nullptr;
}

bool backend_built(Assembler& a, int32_t type) {
    int slot = selectSlot(type);
    return slot >= 0 && backend_select_routine(a, BackendSlot(slot));
}

void backend_not_built(Assembler& a, const char* processor) {
    asm_report_error_and_stop(a, ERR_TEXT, message_string(kAsmMessages, TEXT_PROCESSOR_NOT_BUILT, processor).c_str());
}

void select_backend(Assembler& a, int32_t type) {
    int slot = selectSlot(type);
    if (slot < 0 || !a.backends) asm_internal_error(a, "tarnasmomf", __LINE__);
    a.processor.type = type;
    // The routine may install other tables.
    a.name_classes.generation = 0;
    if (SelectRoutine routine = a.backends->select[slot]) routine(a.backend, SELECT_INSTALL);
    if (a.pass != 2 && a.processor.mnemonics) {
        for (int i = 0; i < a.processor.mnemonic_count; ++i) a.processor.mnemonics[i].use_count = 0;
    }
}

bool mmregs_in_force(Assembler& a) { return a.directives.mmregs_done; }

namespace {

// The binary search of the mnemonic table; a name with a '.' after a
// mnemonic goes to the back-end's suffix routine.
MnemonicEntry* mnemonicSearch(Assembler& a, const char* name) {
    MnemonicEntry* rows = a.processor.mnemonics;
    if (!rows) return nullptr;
    int lo = 0, hi = a.processor.mnemonic_count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const char* w = name;
        const char* r = rows[mid].name;
        int c = 0;
        for (;; ++w, ++r) {
            if (*r == 0) {
                if (*w == 0) return &rows[mid];
                if (*w == '.' && a.processor.suffix_fn) return a.processor.suffix_fn(a.backend, &rows[mid], w);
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

}  // namespace

MnemonicEntry* mnemonic_find(Assembler& a, const char* name) {
    a.token.modifier = 0;
    return mnemonicSearch(a, name);
}

const RegisterEntry* register_find(Assembler& a, const char* name) {
    return binarySearch(a.processor.registers, a.processor.register_count, name, compareUpper);
}

const ConditionEntry* condition_find(Assembler& a, const char* name) {
    return binarySearch(a.processor.conditions, a.processor.condition_count, name, compare_nocase);
}

const VectorEntry* vector_find(Assembler& a, const char* name) {
    return binarySearch(a.processor.vectors, a.processor.vector_count, name, compare_nocase);
}

const SpaceEntry* processor_space_find(Assembler& a, const char* name) {
    return binarySearch(a.processor.spaces, a.processor.space_count, name, compare_nocase);
}

int processor_keyword_find(Assembler& a, const char* name) {
    const KeywordEntry* k = binarySearch(a.processor.keywords, a.processor.keyword_count, name, compareUpper);
    return k ? k->token : 256;
}

namespace {

// The notes kept with a name: the generation of the tables they were taken
// from, then the name's row in each table as its index + 1 (0: none), or
// kNotNoted where the table is too long to note or the answer depends on
// more than the name (a mnemonic with a suffix).
struct NameClass {
    uint32_t generation;
    uint16_t mnemonic;
    uint8_t reg;
    uint8_t condition;
};
static_assert(sizeof(NameClass) == sizeof(uint64_t), "the notes fill the name's tag");
constexpr uint16_t kNotNoted = 0xFFFF;
constexpr uint8_t kNotNoted8 = 0xFF;

// Process-wide, like the names the notes are kept with.
uint32_t g_lastGeneration = 0;

// The generation of the installed tables: a new one after every select
// routine (which may fill the same rows again with another table).
uint32_t tablesGeneration(Assembler& a) {
    if (a.name_classes.generation == 0) a.name_classes.generation = ++g_lastGeneration;
    return a.name_classes.generation;
}

template <class Note, class Row>
Note noteOf(const Row* row, const Row* rows, int32_t count, Note notNoted) {
    if (count >= int32_t(notNoted)) return notNoted;
    return row ? Note(row - rows + 1) : Note(0);
}

NameClass classOf(Assembler& a, const char* interned) {
    uint32_t generation = tablesGeneration(a);
    uint64_t& tag = interned_tag(interned);
    NameClass n;
    std::memcpy(&n, &tag, sizeof n);
    if (n.generation == generation) return n;
    const ProcessorDesc& p = a.processor;
    n.generation = generation;
    n.mnemonic = p.suffix_fn && std::strchr(interned, '.')
                     ? kNotNoted
                     : noteOf(mnemonicSearch(a, interned), p.mnemonics, p.mnemonic_count, kNotNoted);
    n.reg = noteOf(register_find(a, interned), p.registers, p.register_count, kNotNoted8);
    n.condition = noteOf(condition_find(a, interned), p.conditions, p.condition_count, kNotNoted8);
    std::memcpy(&tag, &n, sizeof n);
    return n;
}

}  // namespace

MnemonicEntry* mnemonic_find_interned(Assembler& a, const char* interned) {
    uint16_t note = classOf(a, interned).mnemonic;
    if (note == kNotNoted) return mnemonic_find(a, interned);
    a.token.modifier = 0;
    return note ? &a.processor.mnemonics[note - 1] : nullptr;
}

OperandWordRows operand_word_find_interned(Assembler& a, const char* interned) {
    NameClass n = classOf(a, interned);
    const ProcessorDesc& p = a.processor;
    OperandWordRows rows;
    if (n.reg == kNotNoted8) rows.reg = register_find(a, interned);
    else rows.reg = n.reg ? &p.registers[n.reg - 1] : nullptr;
    if (n.condition == kNotNoted8) rows.condition = condition_find(a, interned);
    else rows.condition = n.condition ? &p.conditions[n.condition - 1] : nullptr;
    return rows;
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

void apply_exclude_list(Assembler& a, const ExcludedMnemonic* list) {
    for (int i = 0; i < a.processor.mnemonic_count; ++i) {
        MnemonicEntry& row = a.processor.mnemonics[i];
        row.flags &= ~MNEMONIC_EXCLUDED;
        for (const ExcludedMnemonic* e = list; e; e = e->next) {
            if (equal_nocase(row.name, e->name)) row.flags |= MNEMONIC_EXCLUDED;
        }
    }
}

void assemble_instruction(Assembler& a, const StatementLabel& label, MnemonicEntry* entry) {
    uint32_t location = a.sections.current ? a.sections.current->location : 0;
    if ((entry->flags & MNEMONIC_EXCLUDED) || !a.processor.encode_fn) {
        asm_report_error(a, ERR_UNSUPPORTED);
    } else {
        relocations_clear_pending(a);
        a.processor.encode_fn(a.backend, label, entry);
    }
    if (a.pass == 2) {
        ++entry->use_count;
        if (opt(a, OPT_LINE_NUMBERS) && a.sections.current && a.sections.current->location != location)
            line_number_add(a, location);
    }
}

void decoder_reset(Assembler& a) { a.decoder_flags = 0; }

void decoder_check(Assembler& a) {
    if (a.decoder_flags) asm_report_warning(a, WARN_DECODER_PLACE);
}

}  // namespace tarnasm

// The core side of the back-end protocol: selecting a back-end, searching its
// tables, and running machine-instruction statements through it.
#include "tarnasm/backend.h"

#include <algorithm>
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

}  // namespace

namespace {

const InstructionSetRef* setRef(Assembler& a, int32_t set) {
    if (set < 1 || size_t(set) > a.targets.sets.size()) return nullptr;
    return &a.targets.sets[size_t(set) - 1];
}

// Runs a back-end's select routine with that back-end's own state.
void runSelect(Assembler& a, int32_t backendIndex, SelectRoutine routine, SelectMode mode) {
    // The routine may install other tables.
    a.name_classes.generation = 0;
    a.backend_slot = &a.backend_data[size_t(backendIndex)];
    routine(a.backend, mode);
}

}  // namespace

bool backend_built(Assembler& a, int32_t set) {
    const InstructionSetRef* ref = setRef(a, set);
    return ref && ref->backend->select;
}

void backend_not_built(Assembler& a, const char* processor) {
    asm_report_error_and_stop(a, ERR_TEXT, message_string(kAsmMessages, TEXT_PROCESSOR_NOT_BUILT, processor).c_str());
}

void backend_notice(Assembler& a, const TargetKind* kind, SelectMode mode) {
    if (!kind || !(kind->notices & (1u << mode))) return;
    // The kind belongs to the back-end whose targets name it.
    for (size_t b = 0; b < a.backends->rows.size(); ++b) {
        const BackendDesc* d = a.backends->rows[b];
        for (int i = 0; i < d->target_count; ++i) {
            if (d->targets[i].kind != kind) continue;
            if (d->select) {
                void** running = a.backend_slot;
                runSelect(a, int32_t(b), d->select, mode);
                a.backend_slot = running;
            }
            return;
        }
    }
}

void select_backend(Assembler& a, int32_t set) {
    const InstructionSetRef* ref = setRef(a, set);
    if (!ref) asm_internal_error(a, "tarnasmomf", __LINE__);
    a.targets.set = set;
    a.processor.type = ref->set->type;
    a.name_classes.generation = 0;
    if (ref->backend->select) runSelect(a, ref->backend_index, ref->backend->select, SELECT_INSTALL);
    else a.backend_slot = &a.backend_data[size_t(ref->backend_index)];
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

template <class Row>
uint32_t longestName(const Row* rows, int32_t count) {
    size_t longest = 0;
    for (int32_t i = 0; rows && i < count; ++i) longest = std::max(longest, std::strlen(rows[i].name));
    return uint32_t(longest);
}

// The names a generation looks up in full before it takes the longest name.
constexpr uint32_t kLookupsBeforeBound = 16;

// A name's bit in NameClassTables::seen: its length and its first and last
// letters, upper-cased as every table search compares them.
uint32_t nameShape(const char* name, size_t length) {
    const uint32_t first = static_cast<unsigned char>(ascii_upper(name[0]));
    const uint32_t last = static_cast<unsigned char>(ascii_upper(name[length - 1]));
    const uint32_t h = uint32_t(length) * 0x9E3779B1u ^ first * 0x85EBCA77u ^ last * 0xC2B2AE3Du;
    return (h ^ (h >> 15)) & 4095;
}

template <class Row>
void noteShapes(uint64_t (&seen)[64], const Row* rows, int32_t count) {
    for (int32_t i = 0; rows && i < count; ++i) {
        const size_t length = std::strlen(rows[i].name);
        if (length == 0) continue;
        const uint32_t bit = nameShape(rows[i].name, length);
        seen[bit >> 6] |= uint64_t(1) << (bit & 63);
    }
}

// Whether a name is in none of the installed tables by its length or its
// shape (false until the bound is taken).
bool inNoTable(Assembler& a, const char* interned) {
    NameClassTables& t = a.name_classes;
    if (!t.bounded) {
        if (++t.looked_up <= kLookupsBeforeBound) return false;
        const ProcessorDesc& p = a.processor;
        t.longest = std::max({longestName(p.mnemonics, p.mnemonic_count), longestName(p.registers, p.register_count),
                              longestName(p.conditions, p.condition_count)});
        std::fill(std::begin(t.seen), std::end(t.seen), 0);
        noteShapes(t.seen, p.mnemonics, p.mnemonic_count);
        noteShapes(t.seen, p.registers, p.register_count);
        noteShapes(t.seen, p.conditions, p.condition_count);
        t.bounded = true;
    }
    const size_t length = interned_length(interned);
    if (length > t.longest || length == 0) return length != 0;
    const uint32_t bit = nameShape(interned, length);
    return !(t.seen[bit >> 6] >> (bit & 63) & 1);
}

// The generation of the installed tables: a new one after every select
// routine (which may fill the same rows again with another table).
uint32_t tablesGeneration(Assembler& a) {
    NameClassTables& t = a.name_classes;
    if (t.generation == 0) {
        t.generation = ++t.last;
        t.bounded = false;
        t.looked_up = 0;
    }
    return t.generation;
}

template <class Note, class Row>
Note noteOf(const Row* row, const Row* rows, int32_t count, Note notNoted) {
    if (count >= int32_t(notNoted)) return notNoted;
    return row ? Note(row - rows + 1) : Note(0);
}

// The notes of a name not noted under the current tables: looked up and kept.
[[gnu::noinline]] NameClass noteName(Assembler& a, const char* interned, uint32_t generation) {
    uint64_t& tag = interned_tag(interned);
    NameClass n;
    const ProcessorDesc& p = a.processor;
    n.generation = generation;
    // A mnemonic with a suffix ("name.suffix") is longer than its row.
    bool suffixed = p.suffix_fn && std::strchr(interned, '.');
    bool longer = inNoTable(a, interned);
    if (suffixed) n.mnemonic = kNotNoted;
    else if (longer) n.mnemonic = 0;
    else n.mnemonic = noteOf(mnemonicSearch(a, interned), p.mnemonics, p.mnemonic_count, kNotNoted);
    n.reg = longer ? 0 : noteOf(register_find(a, interned), p.registers, p.register_count, kNotNoted8);
    n.condition = longer ? 0 : noteOf(condition_find(a, interned), p.conditions, p.condition_count, kNotNoted8);
    std::memcpy(&tag, &n, sizeof n);
    return n;
}

// Nearly every name is one met before: its notes are read, with no frame
// for the look-ups.
NameClass classOf(Assembler& a, const char* interned) {
    uint32_t generation = tablesGeneration(a);
    NameClass n;
    std::memcpy(&n, &interned_tag(interned), sizeof n);
    if (n.generation == generation) return n;
    return noteName(a, interned, generation);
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

// The run's target table, built from the rows of the back-ends the program
// hands over: the instruction sets, the targets and the device categories.
#include <cstring>

#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

SpaceTable target_space_table(const TargetKind* kind) {
    return kind ? SpaceTable{kind->spaces, kind->space_count} : SpaceTable{nullptr, 0};
}

// A kind without device ranges gets an empty table rather than an error, so a search in it finds
// no name.
SpaceTable device_range_space_table(const TargetKind* kind) {
    if (!kind || !kind->device_ranges) return SpaceTable{nullptr, 0};
    return target_space_table(kind);
}

const SpaceEntry* space_table_find(const SpaceTable& table, const char* name) {
    for (int i = 0; i < table.count; ++i) {
        if (equal_nocase(table.rows[i].name, name)) return &table.rows[i];
    }
    return nullptr;
}

// The back-ends are searched in their listed order, so the first wins if two share a category
// name. An unmatched name yields the list's unknown_category.
const DeviceCategory* device_category_find(Assembler& a, const char* name) {
    for (const BackendDesc* b : a.backends->rows) {
        for (int i = 0; i < b->category_count; ++i) {
            if (equal_nocase(b->categories[i].name, name)) return &b->categories[i];
        }
    }
    return a.backends->unknown_category;
}

// The result is the set's position plus one, which leaves 0 to mean that no set was named: the
// first set gives 1. The comparison is case-sensitive, and a name that matches nothing is an
// internal error, not 0.
int32_t instruction_set_find(Assembler& a, const char* name) {
    if (!name) return 0;
    const std::vector<InstructionSetRef>& sets = a.targets.sets;
    for (size_t i = 0; i < sets.size(); ++i) {
        if (std::strcmp(sets[i].set->name, name) == 0) return int32_t(i + 1);
    }
    asm_internal_error(a, "tarnasmomf", __LINE__);
}

// Numbers the sets as instruction_set_find does, but ignores case, skips sets without a target
// word and returns 0 when none matches.
int32_t instruction_set_by_target_word(Assembler& a, const char* word) {
    const std::vector<InstructionSetRef>& sets = a.targets.sets;
    for (size_t i = 0; i < sets.size(); ++i) {
        if (sets[i].set->target_word && equal_nocase(sets[i].set->target_word, word)) return int32_t(i + 1);
    }
    return 0;
}

// The installed target comes first, then the chosen one, then the default looked up by name, so a
// kind can be had before any target is installed.
const TargetKind& installed_kind(Assembler& a) {
    if (a.targets.installed) return *a.targets.installed->kind;
    TargetEntry* fallback = a.targets.chosen ? a.targets.chosen : builtin_target_find(a, a.backends->default_target);
    if (!fallback) asm_internal_error(a, "tarnasmomf", __LINE__);
    return *fallback->kind;
}

// All sets are gathered before the first target row is built, because instruction_set_find
// searches them for each row. Clearing the lists ends the life of earlier entries, so addresses
// taken from them must not be kept across a call.
void targets_reset(Assembler& a) {
    TargetState& t = a.targets;
    t.sets.clear();
    t.rows.clear();
    t.excluded.clear();
    // The target count starts at 1 to leave room for row 0, which belongs to no single TargetDesc.
    size_t excludedCount = 0, targetCount = 1;
    for (size_t b = 0; b < a.backends->rows.size(); ++b) {
        const BackendDesc* d = a.backends->rows[b];
        for (int i = 0; i < d->set_count; ++i) t.sets.push_back(InstructionSetRef{&d->sets[i], d, int32_t(b)});
        for (int i = 0; i < d->target_count; ++i) {
            for (const char* const* e = d->targets[i].excluded; e && *e; ++e) ++excludedCount;
        }
        targetCount += size_t(d->target_count);
    }
    // The rows and the lists are made at their full size so that nothing moves.
    t.excluded.reserve(excludedCount);
    t.rows.reserve(targetCount);
    t.rows.emplace_back();
    for (const BackendDesc* d : a.backends->rows) {
        for (int i = 0; i < d->target_count; ++i) {
            const TargetDesc& row = d->targets[i];
            TargetEntry entry;
            entry.kind = row.kind;
            entry.backend = instruction_set_find(a, row.set);
            entry.name = row.name;
            entry.disabled = row.disabled;
            for (const char* const* e = row.excluded; e && *e; ++e) {
                // Each new entry is linked in front of the previous one, so names listed as A, B
                // are chained B, A. The links are addresses inside t.excluded, and growth beyond
                // the reserved size would leave them dangling.
                t.excluded.push_back(ExcludedMnemonic{entry.excluded, *e});
                entry.excluded = &t.excluded.back();
            }
            entry.rom_limit = row.rom_limit;
            t.rows.push_back(entry);
        }
    }
    t.device_name[0] = '\0';
    // Row 0 takes its settings from the first real target; with no targets it keeps its default
    // values.
    if (t.rows.size() > 1) t.rows[0] = t.rows[1];
    // The name refers to the device_name buffer itself, so text written there later shows in row 0
    // without another update.
    t.rows[0].name = t.device_name;
    t.rows[0].excluded = nullptr;
}

}  // namespace tarnasm

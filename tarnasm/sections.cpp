// Targets and sections: target set-up, the section list with its location
// counters and runs, emission in both passes, relocations, line numbers and
// call pairs. The relaxation and the layout between the passes live in
// layout.cpp.
#include "tarnasm/sections.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/directives.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/operands.h"
#include "tarnasm/output.h"
#include "tarnasm/report.h"
#include "tarnasm/streams.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

// Shared with layout.cpp.
namespace detail {
void section_run_close(Assembler& a, AsmSection* s);
void buffer_origin_update(AsmSection* s, uint32_t location);
}  // namespace detail

using namespace detail;

namespace {

PieceOrder::Key keyOf(const SectionPiece* p) { return {p->start, p->listed}; }

// Lists a piece after every piece whose start is not greater.
void insertPiece(Assembler& a, AsmSection* s, SectionPiece* p) {
    PieceOrder& order = a.sections.piece_order[s];
    p->listed = order.next++;
    auto it = order.listed.emplace(keyOf(p), p).first;
    SectionPiece** link = it == order.listed.begin() ? &s->pieces : &std::prev(it)->second->next;
    p->next = *link;
    *link = p;
}

void unlinkPiece(Assembler& a, AsmSection* s, SectionPiece* p) {
    PieceOrder& order = a.sections.piece_order[s];
    auto it = order.listed.find(keyOf(p));
    if (it == order.listed.end() || it->second != p) return;
    SectionPiece** link = it == order.listed.begin() ? &s->pieces : &std::prev(it)->second->next;
    *link = p->next;
    p->next = nullptr;
    order.reusable.erase(it->first);
    order.listed.erase(it);
}

void raiseHighest(AsmSection* s) {
    if (s->location > s->highest) s->highest = s->location;
}

// The highest location a section may reach: the location counter holds 32
// bits, so the last address stays out of reach of a run's data.
constexpr uint64_t kLocationLimit = 0xFFFFFFFFu;

// False, with an error on the statement's line (once), when `units` more
// would carry the location past the end of the address space. Nothing is
// emitted then, in either pass (the passes stay alike), and open repeat
// blocks stop.
[[gnu::noinline, gnu::cold]] bool noRoom(Assembler& a) {
    if (!a.sections.statement_overflow) asm_report_error(a, ERR_LOCATION_OVERFLOW);
    a.sections.statement_overflow = true;
    macro_stop_repeats(a);
    return false;
}
bool roomFor(Assembler& a, const AsmSection* s, uint64_t units) {
    return uint64_t(s->location) + units <= kLocationLimit || noRoom(a);
}

// The units pass 1 emitted for the current statement, with its branch's
// growth.
int64_t expectedUnits(const StatementSizes& z) { return int64_t(z.expected_units) + z.growth; }

// Pass 2: how many of `count` more units are stored. Units beyond pass 1's
// count would land on data pass 1 placed after them: they only move the
// location (so that a fill up to an alignment ends), and the statement's
// phase error puts it back.
uint32_t unitsKept(Assembler& a, uint32_t count) {
    const StatementSizes& z = a.sections.sizes;
    if (!z.known) return count;
    int64_t room = expectedUnits(z) - int64_t(a.sections.statement_units);
    return room >= int64_t(count) ? count : room > 0 ? uint32_t(room) : 0;
}

// Pass 2: stores `count` units at the location of `s`, as many as are kept
// (unitsKept), and returns that number. (Apart from emitUnits, so that
// pass 1 takes a short path.)
template <class T>
[[gnu::noinline]] uint32_t storeUnits(Assembler& a, AsmSection* s, uint32_t count, const T* values) {
    uint32_t kept = unitsKept(a, count);
    if (kept == 0) return 0;
    if (s->reserving) {
        buffer_origin_update(s, s->location);
        s->reserving = false;
    }
    int64_t index = int64_t(s->location) - int64_t(s->buffer_origin);
    if (!s->data || index < 0 || index + kept > s->size) asm_internal_error(a, "tarnasmomf", __LINE__);
    uint8_t* out = s->data + size_t(index) * s->unit_width;
    if (s->unit_width == 1 && sizeof(T) == 1 && kept <= 8) {
        // An instruction's few bytes: cheaper one by one than by a call.
        for (uint32_t i = 0; i < kept; ++i) out[i] = uint8_t(values[i]);
    } else if (s->unit_width == 1 && sizeof(T) == 1) {
        std::memcpy(out, values, kept);
    } else if (s->unit_width == 1) {
        for (uint32_t i = 0; i < kept; ++i) out[i] = uint8_t(values[i]);
    } else {
        for (uint32_t i = 0; i < kept; ++i) {
            // Units wider than a byte are stored low byte first.
            uint32_t value = values[i];
            for (uint16_t b = 0; b < s->unit_width; ++b) *out++ = uint8_t(b < 4 ? value >> (8 * b) : 0);
        }
    }
    if (opt(a, OPT_LISTING) && !a.sections.capture.running) {
        listing_add_units(a, s->location, s->data + size_t(index) * s->unit_width, kept, s->unit_width);
    }
    return kept;
}

// Stores `count` units into the current section (each item one unit).
template <class T>
void emitUnits(Assembler& a, uint32_t count, const T* values) {
    AsmSection* s = a.sections.current;
    if (!s || count == 0 || !roomFor(a, s, count)) return;
    a.sections.sizes.emitted_in = s;
    uint32_t kept = count;
    if (a.pass != 2) {
        if (s->piece && (s->piece->flags & PIECE_RESERVED)) location_set(a, s->location, 0);
        s->size += count;
        s->flags |= SECFLAG_USED;
    } else {
        kept = storeUnits(a, s, count, values);
    }
    if (a.sections.capture.running && a.sections.capture.section == s) a.sections.capture.units += kept;
    s->location += count;
    raiseHighest(s);
    a.sections.statement_units += count;
}

// An array of units, 64 at a time (each run of 64 checked for room).
template <class T>
void emitArray(Assembler& a, uint32_t count, const T* items) {
    while (count) {
        uint32_t n = count < 64 ? count : 64;
        emitUnits(a, n, items);
        items += n;
        count -= n;
    }
}

}  // namespace

namespace detail {

void section_run_close(Assembler& a, AsmSection* s) {
    if (a.sections.pad) a.sections.pad->flags |= SECFLAG_USED;
    // Only the last piece that a run opened can be open: each opening
    // closes the one before.
    if (SectionPiece* open = s->open_piece) {
        if (!(open->flags & PIECE_RESERVED)) open->length = s->size;
        open->flags |= PIECE_CLOSED;
        s->open_piece = nullptr;
        // Closed, a piece no longer changes in pass 1; an empty one is taken
        // again by the next run opened, unless a fill waits in it to grow.
        if (open->length == 0 && open->alignment == 0 && !(open->flags & (PIECE_FIXED | PIECE_HOLDS_FILL)))
            a.sections.piece_order[s].reusable.insert(keyOf(open));
    } else if (!s->pieces && s->size > 0) {
        // The first run becomes a piece that starts where emission began;
        // the labels and branches defined in it so far belong to it (a later
        // piece may hold their locations too, after `.org`).
        auto* p = pool_new<SectionPiece>(POOL_RUN);
        p->start = s->location - s->size;
        p->length = s->size;
        p->flags = PIECE_CLOSED;
        insertPiece(a, s, p);
        for (AsmSymbol* l = s->labels; l; l = l->next_label) {
            if (!l->piece) l->piece = p;
        }
        for (DeferredBranch* b = a.relax.all; b; b = b->all_next) {
            if (b->section == s && !b->piece) b->piece = p;
        }
    }
    s->size = 0;
}

void buffer_origin_update(AsmSection* s, uint32_t location) { s->buffer_origin = buffer_origin_of(s, location); }

}  // namespace detail

uint32_t buffer_origin_of(const AsmSection* s, uint32_t location) {
    // The first data piece in list order that ends after the location: the
    // first whose running farthest end passes it.
    if (const PieceLookup* k = s->lookup) {
        const uint64_t* end = k->reach + k->count;
        const uint64_t* first = std::upper_bound(static_cast<const uint64_t*>(k->reach), end, uint64_t(location));
        return first == end ? k->past_all : k->origin[first - k->reach];
    }
    uint32_t before = 0;
    for (const SectionPiece* p = s->pieces; p; p = p->next) {
        if (p->flags & PIECE_RESERVED) continue;
        if (uint64_t(p->start) + p->length > location) return p->start - before;
        before += p->length;
    }
    return s->start + before;
}

void asm_sections_reset(Assembler& a) {
    targets_reset(a);
    intern_init();
    asm_symtab_init(a);
}

TargetEntry* target_find(Assembler& a, const char* name) {
    if (!name || !*name) return nullptr;
    for (TargetEntry& row : a.targets.rows) {
        if (row.name[0] && equal_nocase(row.name, name)) return &row;
    }
    return nullptr;
}

TargetEntry* builtin_target_find(Assembler& a, const char* name) {
    if (!name || !*name) return nullptr;
    for (size_t i = 1; i < a.targets.rows.size(); ++i) {
        if (equal_nocase(a.targets.rows[i].name, name)) return &a.targets.rows[i];
    }
    return nullptr;
}

void target_pass_notice(Assembler& a, TargetEntry* row) {
    if (!row) return;
    backend_notice(a, row->kind, SELECT_PASS_START);
}

int target_setup(Assembler& a, TargetEntry* row) {
    if (a.targets.installed && a.targets.installed->kind != row->kind) return ERR_PROCESSOR_CONFLICT;
    backend_notice(a, row->kind, SELECT_TARGET);
    a.processor.spaces = row->kind->spaces;
    a.processor.space_count = row->kind->space_count;
    // The ROM limit moves the start of the kind's vector section.
    if (row->rom_limit && row->kind->rom_limit_section) a.targets.rom_limit_start = row->rom_limit;
    a.processor.target = row;
    select_backend(a, row->backend);
    target_disable_directives(a, row->disabled);
    apply_exclude_list(a, row->excluded);
    a.targets.installed = row;
    return 0;
}

void pass_begin(Assembler& a, int pass) {
    listing_reset(a);
    generated_label_reset(a);
    scope_rewind(a);
    a.sections.capture = UnitCapture{};
    a.sections.sizes.at = 0;
    if (pass == 1) {
        a.pass = 1;
        a.sections.sizes.log.clear();
        a.sections.piece_order.clear();
        object_pass_begin(a, 1);
        if (!a.targets.chosen) a.targets.chosen = builtin_target_find(a, a.backends->default_target);
        if (!a.targets.chosen) asm_internal_error(a, "tarnasmomf", __LINE__);
        if (int e = target_setup(a, a.targets.chosen)) asm_report_error(a, e);
        create_predefined_sections(a);
        target_pass_notice(a, a.targets.chosen);
        return;
    }
    // Between the passes nothing is reported: the relaxation evaluates
    // targets whose errors pass 2 reports where they stand.
    pieces_close(a);
    // The relaxation moves pieces: their order of pass 1 is done with.
    a.sections.piece_order.clear();
    relax_until_stable(a);
    pieces_merge(a);
    pool_release(POOL_PASS);
    section_layout(a);
    section_buffers_allocate(a);
    object_pass_begin(a, 2);
    a.pass = 2;
    // The pass starts without the memory-mapped register names (.mmregs), so
    // the back-end installs its tables as at the start of pass 1.
    a.directives.mmregs_done = false;
    select_backend(a, a.targets.chosen->backend);
    target_pass_notice(a, a.targets.chosen);
}

AsmSection* section_create(Assembler& a, uint8_t space, uint8_t kind, AsmSymbol* symbol, uint32_t start,
                           uint32_t alignExponent) {
    auto* s = pool_new<AsmSection>(POOL_RUN);
    s->space = space;
    s->kind = kind;
    s->symbol = symbol;
    s->start = start;
    s->location = start;
    s->highest = start;
    s->buffer_origin = start;
    s->unit_width = 1;
    if (alignExponent >= 32) asm_report_error(a, ERR_INVALID_OPERAND);
    s->align_exponent = uint8_t(alignExponent);
    s->next = a.sections.list;
    a.sections.list = s;
    // The newest section of a name is the first of the list.
    if (symbol && a.sections.by_name_valid) a.sections.by_name.insert_or_assign(symbol->name, s);
    if (symbol) {
        if (symbol->storage != STORAGE_EXTERNAL) symbol->storage = STORAGE_STATIC;
        symbol->kind = SYMKIND_SECTION;
        symbol->section = s;
    }
    return s;
}

bool section_name_first_definition(Assembler& a, AsmSymbol* symbol, int& result) {
    result = 0;
    // Sections are found by name without regard to case: a name that
    // differs from a section's only in case is that section's name, defined
    // again. (A second section of that name would be found in pass 1 while
    // it is the newest, but in pass 2, after the layout reordered the
    // sections, the other might be found.)
    AsmSymbol* named = asm_section_find(a, symbol->name, false);
    bool taken = named && named != symbol;
    if (a.pass == 2) {
        if ((symbol->flags & SYM_DEFINED2) || taken) {
            asm_report_error(a, ERR_LABEL_DEFINED, symbol->name);
            result = -1;
            return false;
        }
        symbol->flags |= SYM_DEFINED2;
        return false;
    }
    if ((symbol->flags & SYM_DEFINED1) || taken) return false;
    symbol->flags |= SYM_DEFINED1;
    symbol->cls = CLASS_EXTERNAL;
    symbol->type = TYPE_INT;
    symbol->value.raw = 0;
    return true;
}

AsmSymbol* asm_section_find(Assembler& a, const char* name, bool markUsed) {
    SectionState& st = a.sections;
    if (!st.by_name_valid) {
        st.by_name.clear();
        for (AsmSection* s = st.list; s; s = s->next) {
            if (s->symbol) st.by_name.emplace(s->symbol->name, s);
        }
        st.by_name_valid = true;
    }
    auto it = st.by_name.find(name);
    if (it == st.by_name.end()) return nullptr;
    if (markUsed) it->second->flags |= SECFLAG_USED;
    return it->second->symbol;
}

AsmSection* section_list(Assembler& a) { return a.sections.list; }

AsmSection* target_start_section(Assembler& a) { return a.sections.start; }

void section_make_current(Assembler& a, AsmSection* section) {
    if (!section) return;
    a.sections.current = section;
    if (section->backend) select_backend(a, section->backend);
}

void create_predefined_sections(Assembler& a) {
    // Every kind starts with the pseudo sections of the alignment padding and
    // the entry point, then the kind's own rows.
    static constexpr PredefinedSection kFirst[] = {
        {"$Pad", 2, 0, nullptr, SPACE_PSEUDO, SECTION_PSEUDO, 0},
        {"$Entry", 2, 0, nullptr, SPACE_PSEUDO, SECTION_PSEUDO, 0},
    };
    const TargetKind& kind = *a.targets.chosen->kind;
    AsmSection* last = nullptr;
    for (int i = 0; i < 2 + kind.section_count; ++i) {
        const PredefinedSection& row = i < 2 ? kFirst[i] : kind.sections[i - 2];
        AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name(row.name));
        sym->flags |= SYM_DEFINED1 | SYM_DEFINED2;
        sym->cls = CLASS_EXTERNAL;
        sym->type = row.kind;
        sym->value.raw = 0;
        bool moved = a.targets.rom_limit_start && kind.rom_limit_section && equal_nocase(row.name, kind.rom_limit_section);
        uint32_t start = moved ? a.targets.rom_limit_start : row.start;
        AsmSection* s = section_create(a, row.space, row.kind, sym, start, row.align_exponent);
        s->flags |= SECFLAG_PREDEFINED;
        s->unit_width = row.unit_width;
        s->backend = row.set ? instruction_set_find(a, row.set) : 0;
        if (row.align_exponent) s->flags |= SECFLAG_ALIGNED;
        if (equal_nocase(row.name, "$Pad")) a.sections.pad = s;
        last = s;
    }
    a.sections.current = a.sections.start = last;
}

void emit_byte(Assembler& a, uint32_t value) { emitUnits(a, 1, &value); }
void emit_bytes(Assembler& a, uint32_t count, const uint8_t* bytes) {
    // An instruction's few bytes are one run: no loop around it.
    if (count <= 64) emitUnits(a, count, bytes);
    else emitArray(a, count, bytes);
}
void emit_word(Assembler& a, uint32_t value) { emitUnits(a, 1, &value); }
void emit_words(Assembler& a, uint32_t count, const uint16_t* units) { emitArray(a, count, units); }
void emit_long(Assembler& a, uint32_t value) { emitUnits(a, 1, &value); }

void location_set(Assembler& a, uint32_t location, uint32_t alignment) {
    AsmSection* s = a.sections.current;
    if (!s) return;
    if (a.pass == 2) {
        buffer_origin_update(s, location);
        s->reserving = false;
        s->location = location;
        raiseHighest(s);
        return;
    }
    section_run_close(a, s);
    // The run opened last: the current one, or the first run, which closing
    // made a piece just now.
    SectionPiece* last = s->piece ? s->piece : s->pieces;
    // The first piece that is closed, empty, unaligned, not fixed and holds
    // no fill is taken again; it leaves its place among the runs opened.
    PieceOrder& order = a.sections.piece_order[s];
    SectionPiece* p = nullptr;
    if (!order.reusable.empty()) {
        p = order.listed.at(*order.reusable.begin());
        unlinkPiece(a, s, p);
        if (p->opened_before) p->opened_before->opened_after = p->opened_after;
        if (p->opened_after) p->opened_after->opened_before = p->opened_before;
        if (last == p) last = p->opened_before;
    } else {
        p = pool_new<SectionPiece>(POOL_RUN);
    }
    *p = SectionPiece{};
    p->start = location;
    p->alignment = alignment;
    p->opened_before = last;
    if (last) last->opened_after = p;
    insertPiece(a, s, p);
    s->piece = p;
    s->open_piece = p;
    s->location = location;
    raiseHighest(s);
}

void location_advance(Assembler& a, uint32_t units) {
    AsmSection* s = a.sections.current;
    if (!s || !roomFor(a, s, units)) return;
    a.sections.sizes.reserved += units;
    a.sections.sizes.reserved_in = s;
    if (a.pass == 2) {
        if (!s->reserving) buffer_origin_update(s, s->location);
        s->reserving = true;
        s->location += units;
        raiseHighest(s);
        return;
    }
    if (!s->piece || !(s->piece->flags & PIECE_RESERVED)) location_set(a, s->location, 0);
    s->location += units;
    s->piece->flags |= PIECE_RESERVED;
    s->piece->length += units;
    raiseHighest(s);
}

void location_org_absolute(Assembler& a, uint32_t location) {
    AsmSection* s = a.sections.current;
    if (!s) return;
    s->kind = SECTION_ABSOLUTE;
    location_set(a, location, 0);
    if (a.pass != 2 && s->piece) s->piece->flags |= PIECE_FIXED;
}

void location_align(Assembler& a, uint32_t units) {
    AsmSection* s = a.sections.current;
    if (!s || units == 0) return;
    uint32_t rem = s->location % units;
    if (rem && !roomFor(a, s, units - rem)) return;
    if (rem) {
        location_set(a, s->location + (units - rem), units);
    } else if (a.pass != 2 && s->deferred_branches) {
        // Aligned already, but a branch before it may still grow: what
        // follows becomes an aligned run all the same, so that the growth
        // moves it on to the next multiple, where pass 2 aligns to (also
        // right after another alignment, whose run keeps the labels defined
        // between the two where pass 2 puts them).
        location_set(a, s->location, units);
    } else if (a.pass != 2 && s->piece && s->piece == s->open_piece && s->piece->alignment &&
               s->piece->start == s->location && s->size == 0) {
        // Aligned already, at the start of a run that an earlier alignment
        // opened: the run keeps the larger alignment.
        s->piece->alignment = std::max(s->piece->alignment, units);
    }
    uint8_t exponent = 0;
    while (exponent < 31 && (uint64_t(1) << (exponent + 1)) <= units) ++exponent;
    if (exponent > s->align_exponent) s->align_exponent = exponent;
    s->flags |= SECFLAG_ALIGNED | SECFLAG_USED;
}

void location_fill(Assembler& a, uint32_t units) {
    AsmSection* s = a.sections.current;
    if (!s || units == 0) return;
    // A fill that the end of the address space cuts short never changes,
    // and is not recorded.
    uint32_t needed = (units - s->location % units) % units;
    bool completes = uint64_t(s->location) + needed <= kLocationLimit;
    if (a.pass == 2) {
        // The statement's size is the fill's in pass 1 with what the
        // relaxation changed.
        if (completes) branch_outcome(a, s, s->location, nullptr);
        fill_to_alignment(a, units);
        return;
    }
    uint32_t start = s->location;
    fill_to_alignment(a, units);
    if (!completes) return;
    // A fill that emitted nothing after reserved space still has to grow
    // in a data run of its own.
    if (s->piece && (s->piece->flags & PIECE_RESERVED)) location_set(a, s->location, 0);
    // Every other fill is recorded, so that pass 2 meets the same records
    // at the same places; one before which nothing grows never changes.
    uint32_t count = s->deferred_branches;
    DeferredBranch* b = branch_defer(a, nullptr);
    s->deferred_branches = count;
    b->location = start;
    b->piece = s->piece;
    if (s->piece) s->piece->flags |= PIECE_HOLDS_FILL;
    b->fill = units;
    b->shortest = uint16_t(s->location - start);
    b->labels_before = s->labels_tail;
    ++s->fills;
}

uint32_t statement_location(Assembler& a) {
    return a.sections.current ? a.sections.current->location - a.sections.statement_units : 0;
}

namespace {

void putNumber(std::vector<uint8_t>& log, uint64_t v) {
    for (; v >= 0x80; v >>= 7) log.push_back(uint8_t(v | 0x80));
    log.push_back(uint8_t(v));
}

bool takeNumber(const std::vector<uint8_t>& log, size_t& at, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64 && at < log.size(); shift += 7) {
        uint8_t b = log[at++];
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Pass 2: moves the location of `s` by `units` (either way) as pass 1's
// layout has it; reserved space when `reserve`, else data.
void shiftLocation(Assembler& a, AsmSection* s, int64_t units, bool reserve) {
    if (!s || units == 0) return;
    AsmSection* saved = a.sections.current;
    a.sections.current = s;
    if (units > 0 && reserve) {
        location_advance(a, uint32_t(units));
    } else if (units > 0 && roomFor(a, s, uint64_t(units))) {
        s->location += uint32_t(units);
        raiseHighest(s);
    } else if (units < 0 && uint64_t(-units) <= s->location) {
        location_set(a, s->location - uint32_t(-units), 0);
    }
    a.sections.current = saved;
}

}  // namespace

void statement_sizes_begin(Assembler& a) {
    StatementSizes& z = a.sections.sizes;
    z.reserved = 0;
    z.emitted_in = z.reserved_in = nullptr;
    z.growth = 0;
    z.branch_refused = false;
    z.known = false;
    z.expected_units = z.expected_reserved = 0;
    if (a.pass != 2) return;
    uint64_t first = 0, reserved = 0;
    // Most statements' figures are one byte (putNumber's form of a number
    // below 0x80): fewer than 64 units, nothing reserved.
    if (z.at < z.log.size() && (z.log[z.at] & 0x81) == 0) {
        z.expected_units = uint32_t(z.log[z.at++] >> 1);
        z.known = true;
        return;
    }
    if (!takeNumber(z.log, z.at, first)) return;
    if ((first & 1) && !takeNumber(z.log, z.at, reserved)) return;
    z.expected_units = uint32_t(first >> 1);
    z.expected_reserved = uint32_t(reserved);
    z.known = true;
}

void statement_sizes_end(Assembler& a) {
    StatementSizes& z = a.sections.sizes;
    uint32_t units = a.sections.statement_units;
    if (a.pass != 2) {
        if (units < 0x40 && !z.reserved) {
            z.log.push_back(uint8_t(units << 1));  // putNumber's one byte, the figures of most statements
            return;
        }
        putNumber(z.log, uint64_t(units) << 1 | (z.reserved ? 1 : 0));
        if (z.reserved) putNumber(z.log, z.reserved);
        return;
    }
    if (!z.known) return;
    int64_t missing = expectedUnits(z) - int64_t(units);
    int64_t reserve = int64_t(z.expected_reserved) - int64_t(z.reserved);
    if (missing == 0 && reserve == 0) return;
    // Where the statement ends in pass 1 and where in pass 2.
    AsmSection* s = a.sections.current;
    int64_t end = s ? s->location : 0;
    asm_report_error(a, ERR_PHASE, (unsigned long)uint32_t(end + missing + reserve), (unsigned long)uint32_t(end));
    // What follows stays where pass 1 laid it out.
    shiftLocation(a, z.emitted_in ? z.emitted_in : s, missing, false);
    shiftLocation(a, z.reserved_in ? z.reserved_in : s, reserve, true);
}

// Only the listing of pass 2 shows a capture's units, so only it runs one;
// the capture is otherwise never running and stays as reset.
void listing_capture_begin(Assembler& a) {
    AsmSection* s = a.sections.current;
    if (s) s->flags |= SECFLAG_USED;
    if (a.pass != 2 || !opt(a, OPT_LISTING)) return;
    a.sections.capture = UnitCapture{};
    if (!s) return;
    a.sections.capture.running = true;
    a.sections.capture.section = s;
    a.sections.capture.location = s->location;
}

void listing_capture_end(Assembler& a) {
    if (!a.sections.capture.running) return;
    UnitCapture c = a.sections.capture;
    a.sections.capture = UnitCapture{};
    if (a.pass != 2 || !opt(a, OPT_LISTING) || c.units == 0) return;
    AsmSection* s = c.section;
    int64_t index = int64_t(c.location) - int64_t(s->buffer_origin);
    if (!s->data || index < 0 || index + c.units > s->size) return;
    listing_add_units(a, c.location, s->data + size_t(index) * s->unit_width, c.units, s->unit_width);
}

void relocations_clear_pending(Assembler& a) {
    a.sections.pending_relocations[0] = a.sections.pending_relocations[1] = nullptr;
}

AsmRelocation* relocation_add(Assembler& a, uint8_t operation, int width, AsmSymbol* symbol, int32_t addend) {
    AsmSection* s = a.sections.current;
    if (a.pass != 2 || !s || s->space == SPACE_NONE) return nullptr;
    auto* r = pool_new<AsmRelocation>(POOL_RUN);
    r->operation = operation;
    r->width_minus_1 = uint8_t((width - 1) & 0x1F);
    if (operation == 5) {
        r->addend = addend;
    } else {
        // Fields that refer to a place in a section are relocated against
        // the section, so that only section symbols need to be resolved.
        if (symbol && symbol->section && symbol->section->symbol) symbol = symbol->section->symbol;
        r->symbol = symbol;
    }
    r->address = s->kind == SECTION_ABSOLUTE ? s->location : s->start + s->location;
    if (!s->relocations_head) {
        s->relocations_head = s->relocations_tail = r;
    } else if (r->address >= s->relocations_tail->address) {
        s->relocations_tail->next = r;
        s->relocations_tail = r;
    } else {
        AsmRelocation** link = &s->relocations_head;
        while ((*link)->address <= r->address) link = &(*link)->next;
        r->next = *link;
        *link = r;
    }
    ++s->relocation_count;
    return r;
}

void relocation_shift(Assembler& a, uint32_t units) {
    AsmSection* s = a.sections.current;
    if (!s) return;
    bool unordered = false;
    for (AsmRelocation* r : a.sections.pending_relocations) {
        if (r) r->address += units;
    }
    for (AsmRelocation* r : a.sections.pending_relocations) {
        if (r && r->next && r->next->address < r->address) unordered = true;
    }
    if (!unordered) return;
    // Rare: a later entry now has a lower address. A stable sort keeps
    // entries of equal address in the order they were added.
    std::vector<AsmRelocation*> all;
    for (AsmRelocation* r = s->relocations_head; r; r = r->next) all.push_back(r);
    std::stable_sort(all.begin(), all.end(),
                     [](const AsmRelocation* a, const AsmRelocation* b) { return a->address < b->address; });
    for (size_t i = 0; i < all.size(); ++i) all[i]->next = i + 1 < all.size() ? all[i + 1] : nullptr;
    s->relocations_head = all.front();
    s->relocations_tail = all.back();
}

void line_number_function(Assembler& a, AsmSymbol* symbol) {
    AsmSection* s = a.sections.current;
    if (!s || !symbol) return;
    auto* e = pool_new<LineNumberEntry>(POOL_PASS);
    e->address = uint32_t(symbol->object_index);
    e->function = symbol;
    if (s->lines_tail) s->lines_tail->next = e;
    else s->lines_head = e;
    s->lines_tail = e;
    ++s->line_count;
}

void line_number_add(Assembler& a, uint32_t location) {
    line_number_record(a, a.streams.current ? a.streams.current->line : 0, location);
}

void line_number_record(Assembler& a, int32_t line, uint32_t location) {
    AsmSection* s = a.sections.current;
    if (!s) return;
    auto append = [s](LineNumberEntry* e) {
        if (s->lines_tail) s->lines_tail->next = e;
        else s->lines_head = e;
        s->lines_tail = e;
        ++s->line_count;
    };
    auto make = [](uint32_t address, int32_t l) {
        auto* e = pool_new<LineNumberEntry>(POOL_PASS);
        e->address = address;
        e->line = l;
        return e;
    };
    if (!s->lines_head) {
        append(make(0, 0));
        append(make(location, line));
        return;
    }
    LineNumberEntry* last = s->lines_tail;
    if (last->line && last->address > location) {
        LineNumberEntry* prev = s->lines_head;
        while (prev->next && prev->next->address <= location) prev = prev->next;
        LineNumberEntry* e = make(location, line);
        e->next = prev->next;
        prev->next = e;
        if (!e->next) s->lines_tail = e;
        ++s->line_count;
        return;
    }
    if (line != last->line) append(make(location, line));
}

void xref_pair_add(Assembler& a, AsmSection* frameSection, AsmSymbol* symbol) {
    AsmSymbol* xrefSymbol = asm_section_find(a, "$XRef", true);
    if (!xrefSymbol || !xrefSymbol->section) return;
    AsmSection* x = xrefSymbol->section;
    uint32_t unitsPerPair = 8 / (x->unit_width ? x->unit_width : 1);
    if (a.pass != 2) {
        x->size += unitsPerPair;
        return;
    }
    if (!x->data || uint64_t(x->xref_pairs + 1) * unitsPerPair > x->size) return;
    uint8_t* out = x->data + size_t(x->xref_pairs) * 8;
    uint32_t caller = frameSection && frameSection->symbol ? uint32_t(frameSection->symbol->object_index) : 0;
    uint32_t callee = symbol ? uint32_t(symbol->object_index) : 0;
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(caller >> (8 * i));
        out[4 + i] = uint8_t(callee >> (8 * i));
    }
    ++x->xref_pairs;
}

}  // namespace tarnasm

// Targets and sections: target set-up, the section list with its location
// counters and runs, emission in both passes, relocations, line numbers and
// call pairs. The relaxation and the layout between the passes live in
// layout.cpp.
#include "tarnasm/sections.h"

#include <algorithm>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/directives.h"
#include "tarnasm/listing.h"
#include "tarnasm/output.h"
#include "tarnasm/report.h"
#include "tarnasm/streams.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

AsmSection* g_section = nullptr;
TargetEntry* g_installed_target = nullptr;
TargetEntry* g_chosen_target = nullptr;
uint32_t g_statement_units = 0;
AsmRelocation* g_pending_relocations[2] = {nullptr, nullptr};
const char* g_text_section_name = ".text";

// Shared with layout.cpp.
namespace detail {
AsmSection* g_sections = nullptr;  // newest first until the layout
AsmSection* g_pad_section = nullptr;
void section_run_close(AsmSection* s);
void buffer_origin_update(AsmSection* s, uint32_t location);
void relax_reset();
}  // namespace detail

using namespace detail;

namespace {

// The listing capture: units emitted into one section since it began.
struct Capture {
    bool running = false;
    AsmSection* section = nullptr;
    uint32_t location = 0;
    uint32_t units = 0;
};
Capture g_capture;

SelectRoutine passNoticeRoutine(TargetKind kind) {
    if (kind == KIND_Z89C50) return backend_select_routine(SLOT_Z89C50);
    if (kind == KIND_ZCEP) return backend_select_routine(SLOT_ZCEP);
    return nullptr;
}

void insertPiece(AsmSection* s, SectionPiece* p) {
    SectionPiece** link = &s->pieces;
    while (*link && (*link)->start <= p->start) link = &(*link)->next;
    p->next = *link;
    *link = p;
}

void unlinkPiece(AsmSection* s, SectionPiece* p) {
    for (SectionPiece** link = &s->pieces; *link; link = &(*link)->next) {
        if (*link == p) {
            *link = p->next;
            p->next = nullptr;
            return;
        }
    }
}

void raiseHighest(AsmSection* s) {
    if (s->location > s->highest) s->highest = s->location;
}

// Stores `count` units given as 32-bit values into the current section.
void emitUnits(uint32_t count, const uint32_t* values) {
    AsmSection* s = g_section;
    if (!s || count == 0) return;
    if (g_pass != 2) {
        if (s->piece && (s->piece->flags & PIECE_RESERVED)) location_set(s->location, 0);
        s->size += count;
        s->flags |= SECFLAG_USED;
    } else {
        if (s->reserving) {
            buffer_origin_update(s, s->location);
            s->reserving = false;
        }
        int64_t index = int64_t(s->location) - int64_t(s->buffer_origin);
        if (!s->data || index < 0 || index + count > s->size) asm_internal_error("tarnasmomf", __LINE__);
        uint8_t* out = s->data + size_t(index) * s->unit_width;
        for (uint32_t i = 0; i < count; ++i) {
            // Units wider than a byte are stored low byte first.
            for (uint16_t b = 0; b < s->unit_width; ++b) *out++ = uint8_t(b < 4 ? values[i] >> (8 * b) : 0);
        }
        if (opt(OPT_LISTING) && !g_capture.running) {
            listing_add_units(s->location, s->data + size_t(index) * s->unit_width, count, s->unit_width);
        }
    }
    if (g_capture.running && g_capture.section == s) g_capture.units += count;
    s->location += count;
    raiseHighest(s);
    g_statement_units += count;
}

template <class T>
void emitArray(uint32_t count, const T* items) {
    uint32_t chunk[64];
    while (count) {
        uint32_t n = count < 64 ? count : 64;
        for (uint32_t i = 0; i < n; ++i) chunk[i] = items[i];
        emitUnits(n, chunk);
        items += n;
        count -= n;
    }
}

}  // namespace

namespace detail {

void section_run_close(AsmSection* s) {
    if (g_pad_section) g_pad_section->flags |= SECFLAG_USED;
    SectionPiece* open = s->pieces;
    while (open && (open->flags & PIECE_CLOSED)) open = open->next;
    if (open) {
        if (!(open->flags & PIECE_RESERVED)) open->length = s->size;
        open->flags |= PIECE_CLOSED;
    } else if (!s->pieces && s->size > 0) {
        // The first run becomes a piece that starts where emission began.
        auto* p = pool_new<SectionPiece>(POOL_RUN);
        p->start = s->location - s->size;
        p->length = s->size;
        p->flags = PIECE_CLOSED;
        insertPiece(s, p);
    }
    s->size = 0;
}

void buffer_origin_update(AsmSection* s, uint32_t location) {
    uint32_t before = 0;
    for (SectionPiece* p = s->pieces; p; p = p->next) {
        if (p->flags & PIECE_RESERVED) continue;
        uint64_t end = uint64_t(p->start) + p->length;
        if (end > location) {
            s->buffer_origin = p->start - before;
            return;
        }
        before += p->length;
    }
    s->buffer_origin = s->start + before;
}

}  // namespace detail

void asm_sections_reset() {
    g_section = nullptr;
    g_sections = nullptr;
    g_pad_section = nullptr;
    g_installed_target = nullptr;
    g_chosen_target = nullptr;
    g_statement_units = 0;
    g_text_section_name = ".text";
    g_capture = Capture{};
    relocations_clear_pending();
    relax_reset();
    targets_reset();
    backend_reset();
    g_processor.vector_section = "$VectorC";
    intern_init();
    asm_symtab_init();
}

TargetEntry* target_find(const char* name) {
    if (!name || !*name) return nullptr;
    for (int i = 0; i < kTargetCount; ++i) {
        if (g_targets[i].name[0] && equal_nocase(g_targets[i].name, name)) return &g_targets[i];
    }
    return nullptr;
}

TargetEntry* builtin_target_find(const char* name) {
    if (!name || !*name) return nullptr;
    for (int i = 1; i < kTargetCount; ++i) {
        if (equal_nocase(g_targets[i].name, name)) return &g_targets[i];
    }
    return nullptr;
}

int target_mode_find(const char* name) {
    static constexpr KeywordRow kModes[] = {{"DSP", BACKEND_Z8DSP}, {"Z8", BACKEND_Z8}};
    const KeywordRow* row = keyword_search(name, kModes, 2);
    return row ? row->value : 0;
}

void target_pass_notice(TargetEntry* row) {
    if (!row) return;
    if (SelectRoutine r = passNoticeRoutine(row->kind)) r(SELECT_PASS_START, nullptr);
}

int target_setup(TargetEntry* row) {
    if (g_installed_target && g_installed_target->kind != row->kind) return ERR_PROCESSOR_CONFLICT;
    g_processor.kind = row->kind;
    if (row->kind <= KIND_Z8_Z89C00) {
        if (SelectRoutine r = backend_select_routine(SLOT_Z8)) r(SELECT_TARGET, nullptr);
    } else if (SelectRoutine r = passNoticeRoutine(row->kind)) {
        r(SELECT_TARGET, nullptr);
    }
    const TargetKindInfo& info = target_kind_info(row->kind);
    g_processor.spaces = info.spaces.rows;
    g_processor.space_count = info.spaces.count;
    if (row->rom_limit &&
        (row->kind == KIND_Z8_Z89C00 || row->kind == KIND_Z89C00 || row->kind == KIND_MOSQUITO)) {
        for (int i = 0; i < info.section_count; ++i) {
            if (equal_nocase(info.sections[i].name, "$VectorC")) info.sections[i].start = row->rom_limit;
        }
    }
    g_processor.target = row;
    select_backend(row->backend);
    target_disable_directives(row->disabled);
    apply_exclude_list(row->excluded);
    g_installed_target = row;
    return 0;
}

void pass_begin(int pass) {
    listing_reset();
    generated_label_reset();
    scope_rewind();
    g_capture = Capture{};
    if (pass == 1) {
        g_pass = 1;
        object_pass_begin(1);
        if (!g_chosen_target) g_chosen_target = builtin_target_find("Z89C00");
        if (int e = target_setup(g_chosen_target)) asm_report_error(e);
        create_predefined_sections();
        target_pass_notice(g_chosen_target);
        return;
    }
    // Between the passes nothing is reported: the relaxation evaluates
    // targets whose errors pass 2 reports where they stand.
    pieces_close();
    relax_until_stable();
    pieces_merge();
    pool_release(POOL_PASS);
    section_layout();
    section_buffers_allocate();
    object_pass_begin(2);
    g_pass = 2;
    select_backend(g_chosen_target->backend);
    target_pass_notice(g_chosen_target);
}

AsmSection* section_create(uint8_t space, uint8_t kind, AsmSymbol* symbol, uint32_t start, uint32_t alignExponent) {
    auto* s = pool_new<AsmSection>(POOL_RUN);
    s->space = space;
    s->kind = kind;
    s->symbol = symbol;
    s->start = start;
    s->location = start;
    s->highest = start;
    s->buffer_origin = start;
    s->unit_width = 1;
    if (alignExponent >= 32) asm_report_error(ERR_INVALID_OPERAND);
    s->align_exponent = uint8_t(alignExponent);
    s->next = g_sections;
    g_sections = s;
    if (symbol) {
        if (symbol->storage != STORAGE_EXTERNAL) symbol->storage = STORAGE_STATIC;
        symbol->kind = SYMKIND_SECTION;
        symbol->section = s;
    }
    return s;
}

bool section_name_first_definition(AsmSymbol* symbol, int& result) {
    result = 0;
    if (g_pass == 2) {
        if (symbol->flags & SYM_DEFINED2) {
            asm_report_error(ERR_LABEL_DEFINED, symbol->name);
            result = -1;
            return false;
        }
        symbol->flags |= SYM_DEFINED2;
        return false;
    }
    if (symbol->flags & SYM_DEFINED1) return false;
    symbol->flags |= SYM_DEFINED1;
    symbol->cls = CLASS_EXTERNAL;
    symbol->type = TYPE_INT;
    symbol->value.raw = 0;
    return true;
}

AsmSymbol* asm_section_find(const char* name, bool markUsed) {
    for (AsmSection* s = g_sections; s; s = s->next) {
        if (s->symbol && equal_nocase(s->symbol->name, name)) {
            if (markUsed) s->flags |= SECFLAG_USED;
            return s->symbol;
        }
    }
    return nullptr;
}

AsmSection* section_list() { return g_sections; }

void section_make_current(AsmSection* section) {
    if (!section) return;
    g_section = section;
    if (section->backend) select_backend(section->backend);
}

void create_predefined_sections() {
    const TargetKindInfo& info = target_kind_info(g_chosen_target->kind);
    AsmSection* last = nullptr;
    for (int i = 0; i < info.section_count; ++i) {
        const PredefinedSection& row = info.sections[i];
        AsmSymbol* sym = asm_symbol_lookup_or_create(NS_ORDINARY, intern_name(row.name));
        sym->flags |= SYM_DEFINED1 | SYM_DEFINED2;
        sym->cls = CLASS_EXTERNAL;
        sym->type = row.kind;
        sym->value.raw = 0;
        AsmSection* s = section_create(row.space, row.kind, sym, row.start, row.align_exponent);
        s->flags |= SECFLAG_PREDEFINED;
        s->unit_width = row.unit_width;
        s->backend = row.backend;
        if (row.align_exponent) s->flags |= SECFLAG_ALIGNED;
        if (equal_nocase(row.name, "$Pad")) g_pad_section = s;
        last = s;
    }
    g_section = last;
}

void emit_byte(uint32_t value) { emitUnits(1, &value); }
void emit_bytes(uint32_t count, const uint8_t* bytes) { emitArray(count, bytes); }
void emit_word(uint32_t value) { emitUnits(1, &value); }
void emit_words(uint32_t count, const uint16_t* units) { emitArray(count, units); }
void emit_long(uint32_t value) { emitUnits(1, &value); }

void location_set(uint32_t location, uint32_t alignment) {
    AsmSection* s = g_section;
    if (!s) return;
    if (g_pass == 2) {
        buffer_origin_update(s, location);
        s->reserving = false;
        s->location = location;
        raiseHighest(s);
        return;
    }
    section_run_close(s);
    SectionPiece* p = s->pieces;
    while (p && !(p->length == 0 && p->alignment == 0 && !(p->flags & PIECE_FIXED))) p = p->next;
    if (p) unlinkPiece(s, p);
    else p = pool_new<SectionPiece>(POOL_RUN);
    *p = SectionPiece{};
    p->start = location;
    p->alignment = alignment;
    insertPiece(s, p);
    s->piece = p;
    s->location = location;
    raiseHighest(s);
}

void location_advance(uint32_t units) {
    AsmSection* s = g_section;
    if (!s) return;
    if (g_pass == 2) {
        if (!s->reserving) buffer_origin_update(s, s->location);
        s->reserving = true;
        s->location += units;
        raiseHighest(s);
        return;
    }
    if (!s->piece || !(s->piece->flags & PIECE_RESERVED)) location_set(s->location, 0);
    s->location += units;
    s->piece->flags |= PIECE_RESERVED;
    s->piece->length += units;
    raiseHighest(s);
}

void location_org_absolute(uint32_t location) {
    AsmSection* s = g_section;
    if (!s) return;
    s->kind = SECTION_ABSOLUTE;
    location_set(location, 0);
    if (g_pass != 2 && s->piece) s->piece->flags |= PIECE_FIXED;
}

void location_align(uint32_t units) {
    AsmSection* s = g_section;
    if (!s || units == 0) return;
    uint32_t rem = s->location % units;
    if (rem) location_set(s->location + (units - rem), units);
    uint8_t exponent = 0;
    while (exponent < 31 && (uint64_t(1) << (exponent + 1)) <= units) ++exponent;
    if (exponent > s->align_exponent) s->align_exponent = exponent;
    s->flags |= SECFLAG_ALIGNED | SECFLAG_USED;
}

uint32_t statement_location() { return g_section ? g_section->location - g_statement_units : 0; }

void listing_capture_begin() {
    g_capture = Capture{};
    if (!g_section) return;
    g_capture.running = true;
    g_capture.section = g_section;
    g_capture.location = g_section->location;
    g_section->flags |= SECFLAG_USED;
}

void listing_capture_end() {
    Capture c = g_capture;
    g_capture = Capture{};
    if (!c.running || g_pass != 2 || !opt(OPT_LISTING) || c.units == 0) return;
    AsmSection* s = c.section;
    int64_t index = int64_t(c.location) - int64_t(s->buffer_origin);
    if (!s->data || index < 0 || index + c.units > s->size) return;
    listing_add_units(c.location, s->data + size_t(index) * s->unit_width, c.units, s->unit_width);
}

void relocations_clear_pending() { g_pending_relocations[0] = g_pending_relocations[1] = nullptr; }

AsmRelocation* relocation_add(uint8_t operation, int width, AsmSymbol* symbol, int32_t addend) {
    AsmSection* s = g_section;
    if (g_pass != 2 || !s || s->space == SPACE_NONE) return nullptr;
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

void relocation_shift(uint32_t units) {
    AsmSection* s = g_section;
    if (!s) return;
    bool unordered = false;
    for (AsmRelocation* r : g_pending_relocations) {
        if (r) r->address += units;
    }
    for (AsmRelocation* r : g_pending_relocations) {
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

void line_number_function(AsmSymbol* symbol) {
    AsmSection* s = g_section;
    if (!s || !symbol) return;
    auto* e = pool_new<LineNumberEntry>(POOL_PASS);
    e->address = uint32_t(symbol->object_index);
    e->function = symbol;
    if (s->lines_tail) s->lines_tail->next = e;
    else s->lines_head = e;
    s->lines_tail = e;
    ++s->line_count;
}

void line_number_add(uint32_t location) { line_number_record(g_stream ? g_stream->line : 0, location); }

void line_number_record(int32_t line, uint32_t location) {
    AsmSection* s = g_section;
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

void xref_pair_add(AsmSection* frameSection, AsmSymbol* symbol) {
    AsmSymbol* xrefSymbol = asm_section_find("$XRef", true);
    if (!xrefSymbol || !xrefSymbol->section) return;
    AsmSection* x = xrefSymbol->section;
    uint32_t unitsPerPair = 8 / (x->unit_width ? x->unit_width : 1);
    if (g_pass != 2) {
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

// The three passes over link command files and the eleven commands.
#include "tarnlink/commands.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "tarnlink/cmdexpr.h"
#include "tarnlink/cmdscan.h"
#include "tarnlink/driver.h"
#include "tarnlink/linker.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnlink {

using tarnrt::MessageKind;

using tarnrt::equal_nocase;
using tarnrt::pool_new;

namespace {

// Closes the stream on every way out of lnk_parse_command_file, also when an exception such as the
// RunExit or bad_alloc that lnk_run_guarded catches passes through. A null stream, from a failed
// open, is left alone.
struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// Used in pass 1 only, where extra characters end the run. Passes 2 and 3 merely warn about them,
// in overCommandText.
void expectEnd(Linker& lk) {
    if (lk.token.kind != TOK_EOL) lnk_command_file_error(lk, LCMD_EXTRA_CHARACTERS);
}

// The current name, stepping over it; null after error `number`.
const char* takeName(Linker& lk, int number) {
    if (lk.token.kind != TOK_NAME) {
        lnk_report_error(lk, number);
        return nullptr;
    }
    // The pointer is taken before the next scan overwrites the token. The name is interned, so
    // callers may keep it in their structures without a copy.
    const char* name = lk.token.name;
    lnk_scan_token(lk);
    return name;
}

// Makes the comma optional: "bank s, a" and "bank s a" are read alike.
void skipComma(Linker& lk) {
    if (lnk_token_is(lk, ',')) lnk_scan_token(lk);
}

// ---- pass 1 -------------------------------------------------------------------
void groupDefinition(Linker& lk) {
    // No error is returned from here, because lnk_command_file_error does not come back. Members
    // are kept by name only, since no object has been loaded in pass 1; cmdGroupCheck and the
    // other commands look the sections up later.
    lnk_scan_token(lk);
    if (lk.token.kind != TOK_NAME) lnk_command_file_error(lk, LCMD_SYNTAX);
    const char* name = lk.token.name;
    lnk_scan_token(lk);
    if (!lnk_token_is(lk, '=')) lnk_command_file_error(lk, LCMD_SYNTAX);
    lnk_scan_token(lk);
    std::vector<const char*> members;
    for (;;) {
        if (lk.token.kind != TOK_NAME) lnk_command_file_error(lk, LCMD_SYNTAX);
        members.push_back(lk.token.name);
        lnk_scan_token(lk);
        if (!lnk_token_is(lk, ',')) break;
        lnk_scan_token(lk);
    }
    expectEnd(lk);
    // The group is made only after the whole line has parsed, and its members move from the local
    // vector to pool memory that lasts beyond this call.
    LnkGroup* g = lnk_group_new(lk, name);
    g->members = tarnrt::pool_new_array<const char*>(members.size(), POOL_MODULE);
    for (size_t i = 0; i < members.size(); ++i) g->members[i] = members[i];
    g->memberCount = uint32_t(members.size());
}

// ---- pass 2 -------------------------------------------------------------------
int cmdAssign(Linker& lk) {
    // Runs before the object files are read, so the section name is only recorded and never looked
    // up among existing sections.
    lnk_scan_token(lk);
    const char* section = takeName(lk, LERR_EXPECTED_NAME);
    if (!section) return -1;
    const char* spaceName = takeName(lk, LERR_EXPECTED_NAME);
    if (!spaceName) return -1;
    const LnkSpaceName* row = lnk_space_name_find(lk, spaceName);
    if (!row) return lnk_fail(lk, LERR_NOT_SPACE, spaceName);
    if (LnkAssign* old = lnk_assign_find(lk, section)) {
        // Spaces are compared by code, not by name. Repeating an assignment with the same code is
        // accepted and adds nothing; a different code is an error, and the first assignment stays.
        if (old->code != row->code) return lnk_fail(lk, LERR_MULTIPLE_SPACES, section);
        return 0;
    }
    auto* a = pool_new<LnkAssign>(POOL_MODULE);
    a->section = section;
    a->space = tarnrt::intern_name(row->name);
    a->code = row->code;
    // Appending at the tail keeps the assignments in command order.
    LnkAssign** tail = &lk.assigns;
    while (*tail) tail = &(*tail)->next;
    *tail = a;
    return 0;
}

// ---- pass 3 -------------------------------------------------------------------
int cmdBank(Linker& lk) {
    lnk_scan_token(lk);
    const char* name = takeName(lk, LERR_EXPECTED_NAME);
    if (!name) return -1;
    LnkSection* section = lnk_section_find(lk, name);
    if (!section) return lnk_fail(lk, LERR_NOT_SECTION, name);
    skipComma(lk);
    const char* areaName = takeName(lk, LERR_EXPECTED_NAME);
    if (!areaName) return -1;
    // The bankarea command must come before the bank commands that name its area, as pass 3 runs
    // the lines in order.
    LnkBankArea* area = lnk_bank_area_find(lk, areaName);
    if (!area) return lnk_fail(lk, LERR_NOT_BANK_AREA, areaName);
    skipComma(lk);
    uint32_t address = 0;
    bool located = false;
    // The address is optional. Without one, `located` stays false and the last argument of
    // lnk_copy_request_add becomes true, which cmdCopy never passes.
    if (lk.token.kind != TOK_EOL) {
        LnkValue v;
        if (lnk_get_absolute(lk, v) != 0) return -1;
        // A bank size of 0 turns the alignment check off, and also keeps the remainder from
        // dividing by zero.
        if (lk.run.bankSize && v.i % lk.run.bankSize != 0) return lnk_fail(lk, LERR_BANK_ALIGNMENT);
        address = v.i;
        located = true;
    }
    LnkSpace* space = lnk_space_find(lk, area->spaceName);
    if (!space || space->isGroup) return lnk_fail(lk, LERR_NOT_SPACE, area->spaceName);
    auto* range = pool_new<LnkBlock>(POOL_MODULE);
    range->start = area->start;
    // The end is inclusive, so 0x4000 to 0x7FFF gives 0x4000. The 64-bit sum is needed for an area
    // of 0 to 0xFFFFFFFF, whose length 0x100000000 does not fit in 32 bits.
    range->length = uint64_t(area->end) - area->start + 1;
    section->ranges = range;
    section->lower = area->start;
    section->upper = area->end;
    section->flags |= SECT_BANKED | SECT_BOUNDS;
    lnk_copy_request_add(space, section, address, located, !located);
    return 0;
}

// Records a named area for later bank commands and takes its addresses out of the free blocks of
// its space.
int cmdBankArea(Linker& lk) {
    lnk_scan_token(lk);
    const char* name = takeName(lk, LERR_EXPECTED_NAME);
    if (!name) return -1;
    skipComma(lk);
    const char* spaceName = takeName(lk, LERR_EXPECTED_NAME);
    if (!spaceName) return -1;
    const LnkSpaceName* row = lnk_space_name_find(lk, spaceName);
    if (!row) return lnk_fail(lk, LERR_NOT_SPACE, spaceName);
    skipComma(lk);
    uint32_t start, end;
    if (lnk_get_range(lk, start, end) != 0) return -1;
    if (lk.run.bankSize && start % lk.run.bankSize != 0) return lnk_fail(lk, LERR_BANK_ALIGNMENT);
    LnkSpace* space = lnk_space_find(lk, row->name);
    if (!space || space->isGroup) return lnk_fail(lk, LERR_NOT_SPACE, spaceName);
    auto* area = pool_new<LnkBankArea>(POOL_MODULE);
    area->name = name;
    // The name comes from the space table's row, not from the command's spelling, and cmdBank
    // finds the space again by it.
    area->spaceName = tarnrt::intern_name(row->name);
    area->start = start;
    area->end = end;
    LnkBankArea** tail = &lk.bank_areas;
    while (*tail) tail = &(*tail)->next;
    *tail = area;
    uint64_t length = uint64_t(end) - start + 1;
    // When the area cannot be reserved as one piece, the command still succeeds: a warning is
    // given, and the area is subtracted from the free blocks instead.
    if (!lnk_block_reserve(&space->freeBlocks, start, length)) {
        lnk_report_warning(lk, LWARN_OUTSIDE_RANGE, name, space->name);
        lnk_block_subtract(&space->freeBlocks, start, length, POOL_MODULE);
    }
    return 0;
}

int cmdBankVector(Linker& lk) {
    lnk_scan_token(lk);
    LnkValue v;
    if (lnk_get_absolute(lk, v) != 0) return -1;
    // A kind whose bank calls go through a restart takes a restart's vector.
    const tarnrt::ObjectKind* kind = tarnrt::object_kind(lk.run.magic);
    bool restart = kind && kind->bankCall != tarnrt::BankCall::None;
    // Accepts 0, 8, 16 and so on up to 56. For example, 12 fails because it leaves 4 over, and 64
    // fails because it is above 56. Other kinds, or no known kind, take any value.
    if (restart && (v.i > 56 || v.i % 8 != 0)) return lnk_fail(lk, LERR_BANK_VECTOR);
    lk.run.bankVector = v.i;
    return 0;
}

int cmdCopy(Linker& lk) {
    lnk_scan_token(lk);
    const char* name = takeName(lk, LERR_EXPECTED_NAME);
    if (!name) return -1;
    LnkSection* section = lnk_section_find(lk, name);
    if (!section) return lnk_fail(lk, LERR_NOT_SECTION, name);
    const char* spaceName = takeName(lk, LERR_EXPECTED_NAME);
    if (!spaceName) return -1;
    LnkSpace* space = lnk_space_find(lk, spaceName);
    if (!space || space->isGroup) return lnk_fail(lk, LERR_NOT_SPACE, spaceName);
    uint32_t address = 0;
    bool located = false;
    // "at" is no keyword but an ordinary name, compared without regard to case. Any other token
    // here is left in place, and overCommandText then warns about it.
    if (lk.token.kind == TOK_NAME && equal_nocase(lk.token.name, "at")) {
        lnk_scan_token(lk);
        LnkValue v;
        if (lnk_get_absolute(lk, v) != 0) return -1;
        address = v.i;
        located = true;
    }
    lnk_copy_request_add(space, section, address, located, false);
    return 0;
}

// Enters the symbol now but keeps its expression as text in lk.defines. SYM_DEFINE_PENDING marks
// that the 0 given to lnk_symbol_define is not yet its value.
int cmdDefine(Linker& lk) {
    lnk_scan_token(lk);
    const char* name = takeName(lk, LERR_EXPECTED_NAME);
    if (!name) return -1;
    if (!lnk_token_is(lk, '=')) return lnk_fail(lk, LERR_EXPECTED_ASSIGN);
    // The current token is "=", so the scan position is just behind it. Scanning another token
    // first would lose the start of the expression.
    std::string text = lnk_scan_rest_of_line(lk);
    bool defined = false;
    LnkSymbol* s = lnk_symbol_define(lk, nullptr, name, nullptr, 0, &defined);
    // Without this check a symbol that could not be defined here would still be marked pending and
    // get an expression.
    if (!defined) return -1;
    s->flags |= SYM_DEFINE_PENDING;
    auto* d = pool_new<LnkDefine>(POOL_MODULE);
    d->symbol = s;
    d->expression = tarnrt::intern_name(text);
    LnkDefine** tail = &lk.defines;
    while (*tail) tail = &(*tail)->next;
    *tail = d;
    return 0;
}

// Every group's space is that of its first member some module has; a
// member in another space does not belong in it.
int cmdGroupCheck(Linker& lk) {
    // groupDefinition already took this line in during pass 1. Dropping the rest also ends the
    // line, so overCommandText gives no warning about extra characters.
    lnk_scan_rest_of_line(lk);
    for (LnkGroup* g = lk.groups; g; g = g->next) {
        LnkSpace* space = nullptr;
        for (uint32_t i = 0; i < g->memberCount; ++i) {
            LnkSection* s = lnk_section_find(lk, g->members[i]);
            // A member that no module has is passed over and does not affect the group's space.
            if (!s) continue;
            if (!space) {
                space = s->space;
            } else if (s->space != space) {
                lnk_report_error(lk, LERR_GROUPING, g->name);
                break;
            }
        }
        // Also reached after a grouping error, with the space of the first member found. It is
        // null when none of the members exists.
        g->space = space;
    }
    return 0;
}

// Fixes a section or a whole group at an address. A group is looked up first, so it hides a
// section of the same name.
int cmdLocate(Linker& lk) {
    lnk_scan_token(lk);
    const char* name = takeName(lk, LERR_EXPECTED_SECTION);
    if (!name) return -1;
    LnkGroup* group = lnk_group_find(lk, name);
    LnkSection* section = group ? nullptr : lnk_section_find(lk, name);
    if (!group && !section) return lnk_fail(lk, LERR_NOT_SECTION, name);
    LnkValue v;
    if (lnk_get_absolute(lk, v) != 0) return -1;
    uint64_t size = 0;
    // Adds up the fragment sizes for one section, or for all members of a group in turn. A
    // fragment with an absolute address stops the command, because it cannot be moved to the new
    // place.
    auto addSizes = [&](LnkSection* s) {
        for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
            if (fragment_absolute(f)) return lnk_fail(lk, LERR_LOCATE_ABSOLUTE, s->name);
            size += f->size;
        }
        return 0;
    };
    if (section && addSizes(section) != 0) return -1;
    if (group) {
        for (uint32_t i = 0; i < group->memberCount; ++i) {
            LnkSection* s = lnk_section_find(lk, group->members[i]);
            if (s && addSizes(s) != 0) return -1;
        }
    }
    // An empty section still gets a block of one address, which keeps `length - 1` from wrapping
    // below zero.
    uint64_t length = size ? size : 1;
    // The last address must fit in 32 bits. At 0xFFFFFFF0 a size of 16 ends at 0xFFFFFFFF and is
    // accepted; 17 would end at 0x100000000 and is refused.
    if (uint64_t(v.i) + length - 1 > 0xFFFFFFFFu) return lnk_fail(lk, LERR_END_BELOW_START);
    auto* range = pool_new<LnkBlock>(POOL_MODULE);
    range->start = v.i;
    range->length = length;
    if (section) {
        section->ranges = range;
        section->lower = v.i;
        section->upper = uint32_t(v.i + length - 1);
        section->base = v.i;
        section->flags |= SECT_LOCATED | SECT_BOUNDS;
    } else if (group->container) {
        // The group's container gets this block as its only free memory, replacing any list it
        // had.
        group->container->freeBlocks = range;
        group->container->memoryGiven = true;
    }
    return 0;
}

// Marks each name as it is read, so names before a bad one keep their mark. Unlike in cmdLocate, a
// section is looked up before a group, and a group's name marks those of its members that exist.
int cmdNoload(Linker& lk) {
    lnk_scan_token(lk);
    if (lk.token.kind != TOK_NAME) return lnk_fail(lk, LERR_EXPECTED_SECTION);
    for (;;) {
        const char* name = takeName(lk, LERR_EXPECTED_SECTION);
        if (!name) return -1;
        if (LnkSection* s = lnk_section_find(lk, name)) {
            s->flags |= SECT_NOLOAD;
        } else if (LnkGroup* g = lnk_group_find(lk, name)) {
            for (uint32_t i = 0; i < g->memberCount; ++i) {
                if (LnkSection* m = lnk_section_find(lk, g->members[i])) m->flags |= SECT_NOLOAD;
            }
        } else {
            return lnk_fail(lk, LERR_NOT_SECTION, name);
        }
        if (!lnk_token_is(lk, ',')) return 0;
        lnk_scan_token(lk);
    }
}

// Works in two stages: the whole list is read and checked first, and only then are the sections
// changed and relinked. An error in the list therefore leaves the placed chain as it was.
int cmdOrder(Linker& lk) {
    lnk_scan_token(lk);
    if (lk.token.kind != TOK_NAME) return lnk_fail(lk, LERR_EXPECTED_SECTION);
    std::vector<LnkSection*> listed;
    LnkSpace* space = nullptr;
    for (;;) {
        const char* name = takeName(lk, LERR_EXPECTED_SECTION);
        if (!name) return -1;
        LnkSection* s = lnk_section_find(lk, name);
        if (!s) return lnk_fail(lk, LERR_NOT_SECTION, name);
        if (!space) space = s->space;
        if (s->space != space) return lnk_fail(lk, LERR_ORDER_SPACES);
        // The flag shows sections ordered by an earlier command. It is set only after the list is
        // read, so a repeat on this line, as in "order a, b, a", has to be found by searching
        // `listed`.
        bool again = (s->flags & SECT_ORDERED) != 0;
        for (LnkSection* l : listed) again = again || l == s;
        if (again) lnk_report_warning(lk, LWARN_DUPLICATE, s->name);
        else listed.push_back(s);
        if (!lnk_token_is(lk, ',')) break;
        lnk_scan_token(lk);
    }
    for (LnkSection* s : listed) {
        // An order takes the place of explicit ranges, so the bounds that came with them are
        // cleared too. cmdRange does the reverse, and the later command wins.
        if (s->ranges) {
            lnk_report_warning(lk, LWARN_ORDER_OVERRIDES_RANGE, s->name);
            s->ranges = nullptr;
            s->flags &= ~uint32_t(SECT_BOUNDS);
            s->lower = s->upper = 0;
        }
        // A section already in the chain is unlinked first. Linking it in again while it was still
        // there would overwrite its nextPlaced and break the chain.
        for (LnkSection** link = &space->placed; *link; link = &(*link)->nextPlaced) {
            if (*link == s) {
                *link = s->nextPlaced;
                break;
            }
        }
        s->flags |= SECT_ORDERED;
    }
    // Pushing to the front from last to first keeps the written order: a, b, c before an existing
    // x gives c x, then b c x, then a b c x. Sections of a later order command thus go ahead of
    // earlier ones.
    for (size_t i = listed.size(); i-- > 0;) {
        listed[i]->nextPlaced = space->placed;
        space->placed = listed[i];
    }
    return 0;
}

// Gives ranges to a space or a section; a space is looked up first. Ranges replace a space's free
// memory, but add to those a section already has.
int cmdRange(Linker& lk) {
    lnk_scan_token(lk);
    if (lk.token.kind != TOK_NAME) return lnk_fail(lk, LERR_EXPECTED_SPACE_OR_SECTION);
    const char* name = lk.token.name;
    lnk_scan_token(lk);
    LnkSpace* space = lnk_space_find(lk, name);
    LnkSection* section = space ? nullptr : lnk_section_find(lk, name);
    bool ignore = false;
    if (!space && !section) {
        if (!lnk_space_name_find(lk, name)) return lnk_fail(lk, LERR_NOT_SPACE_OR_SECTION, name);
        // The name is a known space that this link does not have. The ranges are still parsed, so
        // that errors in them are reported and the line is read to its end, but nothing is
        // changed.
        ignore = true;
    }
    const char* shown = space ? space->name : section ? section->name : name;
    // New ranges go into a copy, so an error halfway through the list leaves the section's own
    // ranges as they were.
    LnkBlock* list = section ? lnk_blocks_copy(section->ranges, POOL_MODULE) : nullptr;
    uint32_t lowest = 0xFFFFFFFFu, highest = 0;
    for (;;) {
        uint32_t start, end;
        if (lnk_get_range(lk, start, end) != 0) return -1;
        // For a section the list already holds the earlier ranges, so overlap with those is
        // refused as well as overlap within this command.
        if (lnk_range_insert(&list, start, end, POOL_MODULE) != 0) return lnk_fail(lk, LERR_RANGES_OVERLAP, shown);
        if (start < lowest) lowest = start;
        if (end > highest) highest = end;
        if (!lnk_token_is(lk, ',')) break;
        lnk_scan_token(lk);
    }
    if (ignore) return 0;
    if (space) {
        space->freeBlocks = list;
        space->low = lowest;
        space->high = highest;
        space->memoryGiven = space->isGroup;
        return 0;
    }
    // The bounds span all ranges given so far: 0x100 to 0x1FF followed by 0x400 to 0x4FF gives
    // 0x100 and 0x4FF, with the gap inside.
    if (section->flags & SECT_BOUNDS) {
        if (section->lower < lowest) lowest = section->lower;
        if (section->upper > highest) highest = section->upper;
    }
    section->ranges = list;
    section->lower = lowest;
    section->upper = highest;
    section->flags |= SECT_BOUNDS;
    if (section->flags & SECT_ORDERED) {
        section->flags &= ~uint32_t(SECT_ORDERED);
        lnk_report_warning(lk, LWARN_RANGE_OVERRIDES_ORDER, section->name);
    }
    // Absolute fragments already have their addresses, so these are cut out of the ranges. The
    // bounds set above are not narrowed by this.
    for (LnkFragment* f = section->fragments; f; f = f->nextInSection) {
        if (fragment_absolute(f)) lnk_block_subtract(&section->ranges, f->address, f->size, POOL_MODULE);
    }
    return 0;
}

// Goes over the commands from the start: the command line as a whole, then
// every command line pass 1 kept, each scanned afresh; `each` runs for the
// lines that begin with a keyword.
template <class Each>
void overCommandText(Linker& lk, bool echo, Each each) {
    if (echo) lnk_map_command_line(lk, lk.commands.commandLine);
    // The previous source is put back after the loop; the source set for each line points to a
    // counter that lives only for that line.
    LnkScanSource saved = lnk_scan_source(lk);
    for (const LnkCommandLine& command : lk.commands.lines) {
        uint32_t line = command.line;
        lnk_scan_set_source(lk, LnkScanSource{nullptr, &line, command.file});
        lnk_scan_load(lk, command.text, FirstToken::Command);
        if (echo) lnk_map_command_line(lk, lnk_scan_line(lk));
        if (lk.token.kind != TOK_KEYWORD) continue;
        int keyword = lk.token.keyword;
        // False means that the command failed or does not belong to this pass. What is left of the
        // line is then not reported as extra characters.
        if (!each(keyword)) continue;
        if (lk.token.kind != TOK_EOL) lnk_report_warning(lk, LWARN_EXTRA_CHARACTERS);
    }
    lnk_scan_set_source(lk, saved);
}

}  // namespace

void detail::command_file_fail(Linker& lk, const std::string& message) {
    const LnkScanSource& source = lnk_scan_source(lk);
    int line = source.lineCounter ? int(*source.lineCounter) : 0;
    std::string place = tarnrt::message_string(kLnkMessages, LCMD_PLACE, source.name, line);
    std::string text = place + message;
    lnk_report_fatal(lk, LFATAL_TEXT, text.c_str());
}

// Reads a file once, keeping every line for passes 2 and 3, and acts at once only on what must be
// known before loading: inputs, options, groups and defined names.
void lnk_parse_command_file(Linker& lk, LnkModule* module) {
    FileCloser in{lnk_fopen(module->path, "rt")};
    if (!in.f) lnk_report_fatal(lk, LFATAL_OPEN, module->path, std::strerror(errno));
    LnkLineReader reader(in.f);
    module->line = 0;
    LnkScanSource saved = lnk_scan_source(lk);
    // The module's own line field serves as the counter, so each line read advances it and errors
    // show the current number.
    lnk_scan_set_source(lk, LnkScanSource{&reader, &module->line, module->displayName});
    LnkModule* after = module;
    while (lnk_read_statement(lk, nullptr, FirstToken::Command)) {
        lk.commands.lines.push_back(LnkCommandLine{lnk_scan_line(lk), module->displayName, module->line});
        lnk_scan_check_line(lk);
        switch (lk.token.kind) {
        case TOK_EOL: break;
        case TOK_NAME:
            // `after` moves on to the module just inserted, which keeps inputs in file order: a
            // command file c naming a and b, followed by d, gives c, a, b, d.
            // lnk_read_command_files walks the same list and so reaches the new modules next.
            after = lnk_insert_input_file(lk, after, lk.token.name);
            lnk_scan_token(lk);
            expectEnd(lk);
            break;
        case TOK_KEYWORD:
            if (lk.token.keyword == KW_DEFINE) {
                lnk_scan_token(lk);
                // Only the name is noted here; the expression is left for cmdDefine in pass 3. A
                // missing name is passed over now, and cmdDefine reports it.
                if (lk.token.kind == TOK_NAME) lnk_note_reference(lk, lk.token.name)->flags |= SYM_COMMAND_DEFINED;
            } else if (lk.token.keyword == KW_GROUP) {
                groupDefinition(lk);
            }
            break;
        case TOK_CHAR:
            if (lk.token.ch == '-') {
                lnk_command_option(lk);
                expectEnd(lk);
                break;
            }
            [[fallthrough]];
        default:
            lnk_scan_token(lk);
            expectEnd(lk);
            break;
        }
    }
    // The loop ends the same way on a read error as at the end of the file, so only this check
    // tells a cut-off file from a complete one.
    if (reader.failed()) lnk_report_fatal(lk, LFATAL_READ, module->path);
    lnk_scan_set_source(lk, saved);
}

// On entry "-" is the current token and the scan position is at the letter. Every case must leave
// the token after the option current, because the caller checks for the end of the line next.
void lnk_command_option(Linker& lk) {
    char letter = lnk_scan_peek(lk);
    lnk_scan_skip_char(lk);
    const char* parameter = nullptr;
    switch (letter) {
    case 'e': {
        // An entry expression may hold blanks and operators, so the whole rest of the line is
        // taken as text. This also ends the line.
        std::string rest = lnk_scan_rest_of_line(lk);
        if (rest.empty()) lnk_command_file_error(lk, LUSAGE_NEEDS_PARAMETER, letter);
        parameter = tarnrt::intern_name(rest);
        break;
    }
    case 'm':
    case 'o': {
        bool map = letter == 'm';
        lnk_scan_file_name(lk);
        if (lk.token.kind == TOK_EOL) {
            lnk_command_file_error(lk, map ? LCMD_MISSING_MAP_NAME : LCMD_MISSING_OBJECT_NAME);
        }
        if (lk.token.kind != TOK_NAME) {
            lnk_command_file_error(lk, map ? LCMD_INVALID_MAP_NAME : LCMD_INVALID_OBJECT_NAME);
        }
        parameter = lk.token.name;
        lnk_scan_token(lk);
        break;
    }
    case 'A':
    case 'W':
    case 'a':
    case 'g':
    case 'q':
    case 'r':
    case 'v':
    case 'w': lnk_scan_token(lk); break;
    default: lnk_command_file_error(lk, LUSAGE_INVALID_OPTION, lnk_option_letter_shown(letter));
    }
    switch (lnk_option_apply(lk, letter, parameter)) {
    case OptionResult::Ok: break;
    // Neither this case nor the next needs a break, as lnk_command_file_error does not return.
    case OptionResult::Repeated: lnk_command_file_error(lk, LUSAGE_REPEATED, letter);
    case OptionResult::Invalid:
        lnk_command_file_error(lk, LUSAGE_INVALID_OPTION, lnk_option_letter_shown(letter));
    }
}

void lnk_assign_pass(Linker& lk) {
    // Only this pass lists the commands in the map. lnk_placement_commands passes false, or each
    // line would appear twice.
    overCommandText(lk, lnk_opt(lk, LNK_OPT_MAP), [&](int keyword) {
        if (keyword != KW_ASSIGN) return false;
        return cmdAssign(lk) == 0;
    });
}

void lnk_placement_commands(Linker& lk) {
    // Commands run in file order and build on each other: a bank needs its bankarea first, and of
    // an order and a range for one section the later takes effect.
    overCommandText(lk, false, [&](int keyword) {
        switch (keyword) {
        case KW_ASSIGN: return false;
        case KW_BANK: return cmdBank(lk) == 0;
        case KW_BANKAREA: return cmdBankArea(lk) == 0;
        case KW_BANKVECTOR: return cmdBankVector(lk) == 0;
        case KW_COPY: return cmdCopy(lk) == 0;
        case KW_DEFINE: return cmdDefine(lk) == 0;
        case KW_GROUP: return cmdGroupCheck(lk) == 0;
        case KW_LOCATE: return cmdLocate(lk) == 0;
        case KW_NOLOAD: return cmdNoload(lk) == 0;
        case KW_ORDER: return cmdOrder(lk) == 0;
        case KW_RANGE: return cmdRange(lk) == 0;
        default: return false;
        }
    });
}

}  // namespace tarnlink

// The three passes over link command files and the eleven commands.
#include "tarnlink/commands.h"

#include <cstdarg>
#include <vector>

#include "tarnlink/cmdexpr.h"
#include "tarnlink/cmdscan.h"
#include "tarnlink/driver.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnlink {

using tarnrt::MessageKind;

using tarnrt::equal_nocase;
using tarnrt::pool_new;

LnkDefine* g_defines = nullptr;

namespace {

struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

bool isChar(char c) { return g_token.kind == TOK_CHAR && g_token.ch == c; }

void expectEnd() {
    if (g_token.kind != TOK_EOL) lnk_command_file_error(MessageKind::CommandFile, LCMD_EXTRA_CHARACTERS);
}

// The current name, stepping over it; null after error `number`.
const char* takeName(int number) {
    if (g_token.kind != TOK_NAME) {
        lnk_report_error(number);
        return nullptr;
    }
    const char* name = g_token.name;
    lnk_scan_token();
    return name;
}

void skipComma() {
    if (isChar(',')) lnk_scan_token();
}

LnkBlock* copyBlocks(const LnkBlock* from) {
    LnkBlock* first = nullptr;
    LnkBlock** tail = &first;
    for (; from; from = from->next) {
        auto* b = pool_new<LnkBlock>(POOL_MODULE);
        b->start = from->start;
        b->length = from->length;
        *tail = b;
        tail = &b->next;
    }
    return first;
}

// ---- pass 1 -------------------------------------------------------------------
void groupDefinition() {
    lnk_scan_token();
    if (g_token.kind != TOK_NAME) lnk_command_file_error(MessageKind::CommandFile, LCMD_SYNTAX);
    const char* name = g_token.name;
    lnk_scan_token();
    if (!isChar('=')) lnk_command_file_error(MessageKind::CommandFile, LCMD_SYNTAX);
    lnk_scan_token();
    std::vector<const char*> members;
    for (;;) {
        if (g_token.kind != TOK_NAME) lnk_command_file_error(MessageKind::CommandFile, LCMD_SYNTAX);
        members.push_back(g_token.name);
        lnk_scan_token();
        if (!isChar(',')) break;
        lnk_scan_token();
    }
    expectEnd();
    LnkGroup* g = lnk_group_new(name);
    g->members = tarnrt::pool_new_array<const char*>(members.size(), POOL_MODULE);
    for (size_t i = 0; i < members.size(); ++i) g->members[i] = members[i];
    g->memberCount = uint32_t(members.size());
}

// ---- pass 2 -------------------------------------------------------------------
int cmdAssign() {
    lnk_scan_token();
    const char* section = takeName(LERR_EXPECTED_NAME);
    if (!section) return -1;
    const char* spaceName = takeName(LERR_EXPECTED_NAME);
    if (!spaceName) return -1;
    const LnkSpaceName* row = lnk_space_name_find(spaceName);
    if (!row) return lnk_fail(LERR_NOT_SPACE, spaceName);
    if (LnkAssign* old = lnk_assign_find(section)) {
        if (old->code != row->code) return lnk_fail(LERR_MULTIPLE_SPACES, section);
        return 0;
    }
    auto* a = pool_new<LnkAssign>(POOL_MODULE);
    a->section = section;
    a->space = tarnrt::intern_name(row->name);
    a->code = row->code;
    LnkAssign** tail = &g_assigns;
    while (*tail) tail = &(*tail)->next;
    *tail = a;
    return 0;
}

// ---- pass 3 -------------------------------------------------------------------
int cmdBank() {
    lnk_scan_token();
    const char* name = takeName(LERR_EXPECTED_NAME);
    if (!name) return -1;
    LnkSection* section = lnk_section_find(name);
    if (!section) return lnk_fail(LERR_NOT_SECTION, name);
    skipComma();
    const char* areaName = takeName(LERR_EXPECTED_NAME);
    if (!areaName) return -1;
    LnkBankArea* area = lnk_bank_area_find(areaName);
    if (!area) return lnk_fail(LERR_NOT_BANK_AREA, areaName);
    skipComma();
    uint32_t address = 0;
    bool located = false;
    if (g_token.kind != TOK_EOL) {
        LnkValue v;
        if (lnk_get_absolute(v) != 0) return -1;
        if (g_lnk.bankSize && v.i % g_lnk.bankSize != 0) return lnk_fail(LERR_BANK_ALIGNMENT);
        address = v.i;
        located = true;
    }
    LnkSpace* space = lnk_space_find(area->spaceName);
    if (!space || space->isGroup) return lnk_fail(LERR_NOT_SPACE, area->spaceName);
    auto* range = pool_new<LnkBlock>(POOL_MODULE);
    range->start = area->start;
    range->length = uint64_t(area->end) - area->start + 1;
    section->ranges = range;
    section->lower = area->start;
    section->upper = area->end;
    section->flags |= SECT_BANKED | SECT_BOUNDS;
    lnk_copy_request_add(space, section, address, located, !located);
    return 0;
}

int cmdBankArea() {
    lnk_scan_token();
    const char* name = takeName(LERR_EXPECTED_NAME);
    if (!name) return -1;
    skipComma();
    const char* spaceName = takeName(LERR_EXPECTED_NAME);
    if (!spaceName) return -1;
    const LnkSpaceName* row = lnk_space_name_find(spaceName);
    if (!row) return lnk_fail(LERR_NOT_SPACE, spaceName);
    skipComma();
    uint32_t start, end;
    if (lnk_get_range(start, end) != 0) return -1;
    if (g_lnk.bankSize && start % g_lnk.bankSize != 0) return lnk_fail(LERR_BANK_ALIGNMENT);
    LnkSpace* space = lnk_space_find(row->name);
    if (!space || space->isGroup) return lnk_fail(LERR_NOT_SPACE, spaceName);
    auto* area = pool_new<LnkBankArea>(POOL_MODULE);
    area->name = name;
    area->spaceName = tarnrt::intern_name(row->name);
    area->start = start;
    area->end = end;
    LnkBankArea** tail = &g_bank_areas;
    while (*tail) tail = &(*tail)->next;
    *tail = area;
    uint64_t length = uint64_t(end) - start + 1;
    if (!lnk_block_reserve(&space->freeBlocks, start, length)) {
        lnk_report_warning(LWARN_OUTSIDE_RANGE, name, space->name);
        lnk_block_subtract(&space->freeBlocks, start, length, POOL_MODULE);
    }
    return 0;
}

int cmdBankVector() {
    lnk_scan_token();
    LnkValue v;
    if (lnk_get_absolute(v) != 0) return -1;
    bool z180 = g_lnk.magic == tarnrt::TCOFF_MAGIC_Z180 || g_lnk.magic == tarnrt::TCOFF_MAGIC_Z188;
    if (z180 && (v.i > 56 || v.i % 8 != 0)) return lnk_fail(LERR_BANK_VECTOR);
    g_lnk.bankVector = v.i;
    return 0;
}

int cmdCopy() {
    lnk_scan_token();
    const char* name = takeName(LERR_EXPECTED_NAME);
    if (!name) return -1;
    LnkSection* section = lnk_section_find(name);
    if (!section) return lnk_fail(LERR_NOT_SECTION, name);
    const char* spaceName = takeName(LERR_EXPECTED_NAME);
    if (!spaceName) return -1;
    LnkSpace* space = lnk_space_find(spaceName);
    if (!space || space->isGroup) return lnk_fail(LERR_NOT_SPACE, spaceName);
    uint32_t address = 0;
    bool located = false;
    if (g_token.kind == TOK_NAME && equal_nocase(g_token.name, "at")) {
        lnk_scan_token();
        LnkValue v;
        if (lnk_get_absolute(v) != 0) return -1;
        address = v.i;
        located = true;
    }
    lnk_copy_request_add(space, section, address, located, false);
    return 0;
}

int cmdDefine() {
    lnk_scan_token();
    const char* name = takeName(LERR_EXPECTED_NAME);
    if (!name) return -1;
    if (!isChar('=')) return lnk_fail(LERR_EXPECTED_ASSIGN);
    std::string text = lnk_scan_rest_of_line();
    bool defined = false;
    LnkSymbol* s = lnk_symbol_define(nullptr, name, nullptr, 0, &defined);
    if (!defined) return -1;
    s->flags |= SYM_DEFINE_PENDING;
    s->expression = tarnrt::intern_name(text);
    auto* d = pool_new<LnkDefine>(POOL_MODULE);
    d->symbol = s;
    LnkDefine** tail = &g_defines;
    while (*tail) tail = &(*tail)->next;
    *tail = d;
    return 0;
}

// Every group's space is that of its first member some module has; a
// member in another space does not belong in it.
int cmdGroupCheck() {
    lnk_scan_rest_of_line();
    for (LnkGroup* g = g_groups; g; g = g->next) {
        LnkSpace* space = nullptr;
        for (uint32_t i = 0; i < g->memberCount; ++i) {
            LnkSection* s = lnk_section_find(g->members[i]);
            if (!s) continue;
            if (!space) {
                space = s->space;
            } else if (s->space != space) {
                lnk_report_error(LERR_GROUPING, g->name);
                break;
            }
        }
        g->space = space;
    }
    return 0;
}

int cmdLocate() {
    lnk_scan_token();
    const char* name = takeName(LERR_EXPECTED_SECTION);
    if (!name) return -1;
    LnkGroup* group = lnk_group_find(name);
    LnkSection* section = group ? nullptr : lnk_section_find(name);
    if (!group && !section) return lnk_fail(LERR_NOT_SECTION, name);
    LnkValue v;
    if (lnk_get_absolute(v) != 0) return -1;
    uint64_t size = 0;
    auto addSizes = [&](LnkSection* s) {
        for (LnkFragment* f = s->fragments; f; f = f->nextInSection) {
            if (fragment_absolute(f)) return lnk_fail(LERR_LOCATE_ABSOLUTE, s->name);
            size += f->size;
        }
        return 0;
    };
    if (section && addSizes(section) != 0) return -1;
    if (group) {
        for (uint32_t i = 0; i < group->memberCount; ++i) {
            LnkSection* s = lnk_section_find(group->members[i]);
            if (s && addSizes(s) != 0) return -1;
        }
    }
    uint64_t length = size ? size : 1;
    if (uint64_t(v.i) + length - 1 > 0xFFFFFFFFu) return lnk_fail(LERR_END_BELOW_START);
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
        group->container->freeBlocks = range;
    }
    return 0;
}

int cmdNoload() {
    lnk_scan_token();
    if (g_token.kind != TOK_NAME) return lnk_fail(LERR_EXPECTED_SECTION);
    for (;;) {
        const char* name = takeName(LERR_EXPECTED_SECTION);
        if (!name) return -1;
        if (LnkSection* s = lnk_section_find(name)) {
            s->flags |= SECT_NOLOAD;
        } else if (LnkGroup* g = lnk_group_find(name)) {
            for (uint32_t i = 0; i < g->memberCount; ++i) {
                if (LnkSection* m = lnk_section_find(g->members[i])) m->flags |= SECT_NOLOAD;
            }
        } else {
            return lnk_fail(LERR_NOT_SECTION, name);
        }
        if (!isChar(',')) return 0;
        lnk_scan_token();
    }
}

int cmdOrder() {
    lnk_scan_token();
    if (g_token.kind != TOK_NAME) return lnk_fail(LERR_EXPECTED_SECTION);
    std::vector<LnkSection*> listed;
    LnkSpace* space = nullptr;
    for (;;) {
        const char* name = takeName(LERR_EXPECTED_SECTION);
        if (!name) return -1;
        LnkSection* s = lnk_section_find(name);
        if (!s) return lnk_fail(LERR_NOT_SECTION, name);
        if (!space) space = s->space;
        if (s->space != space) return lnk_fail(LERR_ORDER_SPACES);
        bool again = (s->flags & SECT_ORDERED) != 0;
        for (LnkSection* l : listed) again = again || l == s;
        if (again) lnk_report_warning(LWARN_DUPLICATE, s->name);
        else listed.push_back(s);
        if (!isChar(',')) break;
        lnk_scan_token();
    }
    for (LnkSection* s : listed) {
        if (s->ranges) {
            lnk_report_warning(LWARN_ORDER_OVERRIDES_RANGE, s->name);
            s->ranges = nullptr;
            s->flags &= ~uint32_t(SECT_BOUNDS);
            s->lower = s->upper = 0;
        }
        for (LnkSection** link = &space->placed; *link; link = &(*link)->nextPlaced) {
            if (*link == s) {
                *link = s->nextPlaced;
                break;
            }
        }
        s->flags |= SECT_ORDERED;
    }
    for (size_t i = listed.size(); i-- > 0;) {
        listed[i]->nextPlaced = space->placed;
        space->placed = listed[i];
    }
    return 0;
}

int cmdRange() {
    lnk_scan_token();
    if (g_token.kind != TOK_NAME) return lnk_fail(LERR_EXPECTED_SPACE_OR_SECTION);
    const char* name = g_token.name;
    lnk_scan_token();
    LnkSpace* space = lnk_space_find(name);
    LnkSection* section = space ? nullptr : lnk_section_find(name);
    bool ignore = false;
    if (!space && !section) {
        if (!lnk_space_name_find(name)) return lnk_fail(LERR_NOT_SPACE_OR_SECTION, name);
        ignore = true;
    }
    const char* shown = space ? space->name : section ? section->name : name;
    LnkBlock* list = section ? copyBlocks(section->ranges) : nullptr;
    uint32_t lowest = 0xFFFFFFFFu, highest = 0;
    for (;;) {
        uint32_t start, end;
        if (lnk_get_range(start, end) != 0) return -1;
        if (lnk_range_insert(&list, start, end, POOL_MODULE) != 0) return lnk_fail(LERR_RANGES_OVERLAP, shown);
        if (start < lowest) lowest = start;
        if (end > highest) highest = end;
        if (!isChar(',')) break;
        lnk_scan_token();
    }
    if (ignore) return 0;
    if (space) {
        space->freeBlocks = list;
        space->low = lowest;
        space->high = highest;
        return 0;
    }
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
        lnk_report_warning(LWARN_RANGE_OVERRIDES_ORDER, section->name);
    }
    for (LnkFragment* f = section->fragments; f; f = f->nextInSection) {
        if (fragment_absolute(f)) lnk_block_subtract(&section->ranges, f->address, f->size, POOL_MODULE);
    }
    return 0;
}

// Reads the command text file from its start: line 1 (the command line) as
// a whole, then every command line; `each` runs for the lines that begin
// with a keyword.
template <class Each>
void overCommandText(bool echo, Each each) {
    std::FILE* f = lnk_command_text_file();
    const char* name = lnk_command_text_name().c_str();
    if (!f || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) lnk_report_fatal(LFATAL_TEMP_READ, name);
    std::string first(size_t(lnk_command_line_bytes()), '\0');
    if (std::fread(first.data(), 1, first.size(), f) != first.size()) lnk_report_fatal(LFATAL_TEMP_READ, name);
    if (echo) lnk_map_command_line(first);
    LnkLineReader reader(f);
    uint32_t line = 1;
    LnkScanSource saved = lnk_scan_source();
    lnk_scan_set_source(LnkScanSource{&reader, &line, name});
    while (lnk_read_statement(nullptr, FirstToken::Command)) {
        if (echo) lnk_map_command_line(lnk_scan_line());
        if (g_token.kind != TOK_KEYWORD) continue;
        int keyword = g_token.keyword;
        if (!each(keyword)) continue;
        if (g_token.kind != TOK_EOL) lnk_report_warning(LWARN_EXTRA_CHARACTERS);
    }
    if (reader.failed()) lnk_report_fatal(LFATAL_TEMP_READ, name);
    lnk_scan_set_source(saved);
}

}  // namespace

void lnk_commands_reset() {
    g_defines = nullptr;
    lnk_scan_reset();
}

void lnk_command_file_error(tarnrt::MessageKind kind, int number, ...) {
    va_list args;
    va_start(args, number);
    std::string message = tarnrt::format_string_v(lnk_message(kind, number), args);
    va_end(args);
    const LnkScanSource& source = lnk_scan_source();
    int line = source.lineCounter ? int(*source.lineCounter) : 0;
    std::string place = tarnrt::format_string(lnk_message(MessageKind::CommandFile, LCMD_PLACE), source.name, line);
    std::string text = place + message;
    lnk_report_fatal(LFATAL_TEXT, text.c_str());
}

void lnk_parse_command_file(LnkModule* module) {
    FileCloser in{lnk_fopen(module->path, "rt")};
    if (!in.f) lnk_report_fatal(LFATAL_OPEN, module->path);
    LnkLineReader reader(in.f);
    module->line = 0;
    LnkScanSource saved = lnk_scan_source();
    lnk_scan_set_source(LnkScanSource{&reader, &module->line, module->displayName});
    LnkModule* after = module;
    while (lnk_read_statement(nullptr, FirstToken::Command)) {
        lnk_command_text_write(lnk_scan_line());
        lnk_scan_check_line();
        switch (g_token.kind) {
        case TOK_EOL: break;
        case TOK_NAME:
            after = lnk_insert_input_file(after, g_token.name);
            lnk_scan_token();
            expectEnd();
            break;
        case TOK_KEYWORD:
            if (g_token.keyword == KW_DEFINE) {
                lnk_scan_token();
                if (g_token.kind == TOK_NAME) lnk_note_reference(g_token.name)->flags |= SYM_COMMAND_DEFINED;
            } else if (g_token.keyword == KW_GROUP) {
                groupDefinition();
            }
            break;
        case TOK_CHAR:
            if (g_token.ch == '-') {
                lnk_command_option();
                expectEnd();
                break;
            }
            [[fallthrough]];
        default:
            lnk_scan_token();
            expectEnd();
            break;
        }
    }
    if (reader.failed()) lnk_report_fatal(LFATAL_READ, module->path);
    lnk_scan_set_source(saved);
}

void lnk_command_option() {
    char letter = lnk_scan_peek();
    lnk_scan_skip_char();
    const char* parameter = nullptr;
    switch (letter) {
    case 'e': {
        std::string rest = lnk_scan_rest_of_line();
        if (rest.empty()) lnk_command_file_error(MessageKind::Usage, LUSAGE_NEEDS_PARAMETER, letter);
        parameter = tarnrt::intern_name(rest);
        break;
    }
    case 'm':
    case 'o': {
        bool map = letter == 'm';
        lnk_scan_file_name();
        if (g_token.kind == TOK_EOL) {
            lnk_command_file_error(MessageKind::CommandFile, map ? LCMD_MISSING_MAP_NAME : LCMD_MISSING_OBJECT_NAME);
        }
        if (g_token.kind != TOK_NAME) {
            lnk_command_file_error(MessageKind::CommandFile, map ? LCMD_INVALID_MAP_NAME : LCMD_INVALID_OBJECT_NAME);
        }
        parameter = g_token.name;
        lnk_scan_token();
        break;
    }
    case 'A':
    case 'W':
    case 'a':
    case 'g':
    case 'q':
    case 'r':
    case 'v':
    case 'w': lnk_scan_token(); break;
    default: lnk_command_file_error(MessageKind::Usage, LUSAGE_INVALID_OPTION, lnk_option_letter_shown(letter));
    }
    switch (lnk_option_apply(letter, parameter)) {
    case OptionResult::Ok: break;
    case OptionResult::Repeated: lnk_command_file_error(MessageKind::Usage, LUSAGE_REPEATED, letter);
    case OptionResult::Invalid:
        lnk_command_file_error(MessageKind::Usage, LUSAGE_INVALID_OPTION, lnk_option_letter_shown(letter));
    }
}

void lnk_assign_pass() {
    overCommandText(lnk_opt(LNK_OPT_MAP), [](int keyword) {
        if (keyword != KW_ASSIGN) return false;
        return cmdAssign() == 0;
    });
}

void lnk_placement_commands() {
    overCommandText(false, [](int keyword) {
        switch (keyword) {
        case KW_ASSIGN: return false;
        case KW_BANK: return cmdBank() == 0;
        case KW_BANKAREA: return cmdBankArea() == 0;
        case KW_BANKVECTOR: return cmdBankVector() == 0;
        case KW_COPY: return cmdCopy() == 0;
        case KW_DEFINE: return cmdDefine() == 0;
        case KW_GROUP: return cmdGroupCheck() == 0;
        case KW_LOCATE: return cmdLocate() == 0;
        case KW_NOLOAD: return cmdNoload() == 0;
        case KW_ORDER: return cmdOrder() == 0;
        case KW_RANGE: return cmdRange() == 0;
        default: return false;
        }
    });
}

}  // namespace tarnlink

// The directive table and the dispatcher that routes each directive id to
// its handler.
#include "tarnasm/directives.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "tarnasm/asm.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/equates.h"
#include "tarnasm/expr.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

DirectiveEntry g_directives[kDirectiveCount];
DirectiveState g_directive_state;

namespace {

struct NameRow {
    const char* name;
    int32_t id;
};

// Every name of every directive id.
constexpr NameRow kNames[] = {
    {".align", 1}, {"align", 1}, {".ascic", 2}, {".ascii", 3}, {".string", 3}, {".ascil", 4}, {".asciz", 5},
    {".asg", 6}, {".blong", 7}, {".bes", 8}, {".bfixed", 9}, {"bfract", 9}, {".block", 10}, {".blkb", 11},
    {"blkb", 11}, {".blkl", 12}, {"blkl", 12}, {".blkw", 13}, {"blkw", 13}, {".bss", 14}, {".cpu", 15},
    {"chip", 15}, {"cpu", 15}, {".comment", 16}, {"comment", 16}, {".clist", 17}, {"condlist", 17},
    {".data", 18}, {".byte", 19}, {".dd", 19}, {"db", 19}, {".define", 20}, {"define", 20}, {".long", 21},
    {"dl", 21}, {"ds", 22}, {".trio", 23}, {".int", 24}, {".word", 24}, {"dw", 24}, {".else", 25},
    {"else", 25}, {".elseif", 26}, {"elif", 26}, {"elseif", 26}, {".end", 27}, {"end", 27},
    {".endblock", 28}, {".endfunc", 29}, {".endif", 30}, {"endif", 30}, {".eos", 31}, {".equ", 32},
    {"equ", 32}, {".emsg", 33}, {".error", 33}, {"error", 33}, {".etag", 34}, {".eval", 35}, {".even", 36},
    {".exit", 37}, {"exit", 37}, {".extern", 38}, {".external", 38}, {".ref", 38}, {"extern", 38},
    {"xref", 38}, {".fcall", 39}, {".fclist", 40}, {".fcnolist", 41}, {".file", 42}, {"file", 42},
    {".field", 43}, {".float", 44}, {".fixed", 45}, {"df", 45}, {"fract", 45}, {".frame", 46}, {".func", 47},
    {".global", 48}, {".globl", 48}, {"global", 48}, {".globals", 49}, {"globals", 49}, {".if", 50},
    {"if", 50}, {"ifb", 51}, {".ifdef", 52}, {"ifdef", 52}, {".ifeq", 53}, {"ifeq", 53}, {".ifeqi", 54},
    {"ifeqi", 54}, {".ifma", 55}, {"ifma", 55}, {".ifnb", 56}, {"ifnb", 56}, {".ifndef", 57}, {"ifndef", 57},
    {".ifneq", 58}, {"ifneq", 58}, {".ifneqi", 59}, {"ifneqi", 59}, {".copy", 60}, {".include", 60},
    {"include", 60}, {".loop", 61}, {".rept", 61}, {".irp", 62}, {".irpc", 63}, {".lfixed", 64}, {"dd", 64},
    {"lfract", 64}, {".line", 65}, {".list", 66}, {"list", 66}, {".maccntr", 67}, {"maccntr", 67},
    {".endloop", 68}, {".endm", 68}, {"endmac", 68}, {"macend", 68}, {".break", 69}, {".exitm", 69},
    {".mexit", 69}, {"macexit", 69}, {"maclist", 70}, {".mmsg", 71}, {"macnote", 71}, {".macro", 72},
    {"macro", 72}, {".var", 73}, {".member", 74}, {".mlist", 75}, {".mmregs", 76}, {".mnolist", 77},
    {".page", 78}, {"newpage", 78}, {".nolist", 79}, {"nolist", 79}, {".org", 80}, {"org", 80},
    {".length", 81}, {"pl", 81}, {".print", 82}, {"print", 82}, {".tab", 83}, {"pt", 83}, {".def", 84},
    {"public", 84}, {"xdef", 84}, {".width", 85}, {"pw", 85}, {".romsize", 86}, {"romsize", 86},
    {".$break", 87}, {".newblock", 88}, {"scope", 88}, {".$continue", 89}, {".asect", 90}, {".sect", 91},
    {".sblock", 92}, {".section", 93}, {"segment", 93}, {".$else", 94}, {".$elseif", 95}, {".$endif", 96},
    {".set", 97}, {"set", 97}, {"var", 97}, {".$if", 98}, {".space", 99}, {".$repeat", 100}, {".stag", 101},
    {".struct", 102}, {".endstruct", 103}, {".tag", 104}, {".$until", 105}, {".$wend", 106},
    {".$while", 107}, {".subttl", 108}, {"subtitle", 108}, {".sym", 109}, {".target", 110}, {"target", 110},
    {".text", 111}, {".title", 112}, {"title", 112}, {".usect", 113}, {".utag", 114}, {".vector", 115},
    {"vector", 115}, {".warn", 116}, {".wmsg", 116}, {"warning", 116},
};
static_assert(std::size(kNames) == kDirectiveCount);

bool g_tableReady = false;

void buildTable() {
    for (int i = 0; i < kDirectiveCount; ++i) g_directives[i] = DirectiveEntry{kNames[i].name, kNames[i].id, 0};
    std::sort(std::begin(g_directives), std::end(g_directives),
              [](const DirectiveEntry& a, const DirectiveEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    g_tableReady = true;
}


// The structure and debugging directives are not built: each is an error
// (assembling the members of a structure as code would give wrong bytes),
// after reading its operands to the end of the statement so that both passes
// read the same tokens.
int notBuilt(const StatementLabel& label, DirectiveEntry* entry) {
    if (label.name && directive_takes_label(entry->id)) define_label(label.name_space, label.name);
    skip_to_statement_end();
    asm_report_error(ERR_TEXT, format_string(asm_message(MessageKind::Text, TEXT_DIRECTIVE_NOT_BUILT), entry->name).c_str());
    return -1;
}

int blockDirective(const StatementLabel& label, DirectiveEntry* entry) {
    if (opt(OPT_COMPAT)) return dir_block_data(label, entry);
    return notBuilt(label, entry);
}

Handler handlerFor(int32_t id) {
    switch (id) {
    case 1: return dir_align;
    case 2: case 3: case 4: case 5: return dir_string;
    case 6: return dir_asg;
    case 7: return dir_blong;
    case 8: case 99: return dir_space;
    case 9: return dir_bfixed;
    case 10: return blockDirective;
    case 11: case 12: case 13: return dir_blk;
    case 14: return dir_bss;
    case 15: return dir_cpu;
    case 16: return dir_comment;
    case 17: case 40: case 41: case 66: case 70: case 75: case 77: case 79: return dir_listing_switch;
    case 18: case 111: return dir_text_data;
    case 19: return dir_byte;
    case 20: return dir_define;
    case 21: return dir_long;
    case 22: return dir_ds;
    case 23: return dir_trio;
    case 24: return dir_word;
    case 25: return dir_else;
    case 26: return dir_elseif;
    case 27: return dir_end;
    case 30: return dir_endif;
    case 32: return equ_directive;
    case 33: return dir_emsg;
    case 35: return dir_eval;
    case 36: return dir_even;
    case 37: return dir_exit;
    case 38: return dir_extern;
    case 39: return dir_fcall;
    case 44: return dir_float;
    case 45: return dir_fixed;
    case 46: return dir_frame;
    case 48: return dir_global;
    case 49: return dir_globals;
    case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 59: return dir_if;
    case 60: return dir_include;
    case 61: return dir_rept;
    case 62: return dir_irp;
    case 63: return dir_irpc;
    case 64: return dir_lfixed;
    case 67: return dir_maccntr;
    case 68: return dir_endm;
    case 69: return dir_mexit;
    case 71: return dir_mmsg;
    case 72: return dir_macro;
    case 73: return dir_var;
    case 76: return dir_mmregs;
    case 78: return dir_page;
    case 80: return dir_org;
    case 81: return dir_length;
    case 82: return dir_print;
    case 83: return dir_tab;
    case 84: return dir_def;
    case 85: return dir_width;
    case 86: return dir_romsize;
    case 87: case 89: case 94: case 95: case 96: case 98: case 100: case 105: case 106: case 107:
        return dir_structured;
    case 88: return dir_newblock;
    case 90: return dir_asect;
    case 91: return dir_sect;
    case 92: return dir_sblock;
    case 93: return dir_section;
    case 97: return set_directive;
    case 108: case 112: return dir_title;
    case 110: return dir_target;
    case 113: return dir_usect;
    case 115: return dir_vector;
    case 116: return dir_wmsg;
    default: return notBuilt;
    }
}

}  // namespace

DirectiveEntry* directive_find(const char* name) {
    if (!g_tableReady) buildTable();
    int lo = 0, hi = kDirectiveCount;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const char* a = name;
        const char* b = g_directives[mid].name;
        int c = 0;
        for (;; ++a, ++b) {
            unsigned char ca = static_cast<unsigned char>(ascii_lower(*a));
            unsigned char cb = static_cast<unsigned char>(*b);
            if (ca != cb) {
                c = ca < cb ? -1 : 1;
                break;
            }
            if (!ca) break;
        }
        if (c == 0) return &g_directives[mid];
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

void target_disable_directives(const int32_t* ids) {
    if (!g_tableReady) buildTable();
    for (auto& d : g_directives) {
        d.flags &= ~DIRECTIVE_DISABLED;
        for (const int32_t* p = ids; p && *p; ++p) {
            if (*p == d.id) d.flags |= DIRECTIVE_DISABLED;
        }
    }
}

void directive_dispatch(const StatementLabel& label, DirectiveEntry* entry) {
    int result;
    if (entry->flags & DIRECTIVE_DISABLED) {
        result = ERR_UNSUPPORTED;
    } else if (entry->id < 1 || entry->id > 116) {
        asm_internal_error("tarnasminst", __LINE__);
    } else if (entry->id == DIR_FIELD && !g_state.struct_definition) {
        result = ERR_OPEN_CODE;  // a member directive in open code
    } else {
        result = handlerFor(entry->id)(label, entry);
    }
    if (label.name && !directive_takes_label(entry->id)) asm_report_warning(WARN_EXTRA_LABEL);
    if (result) asm_report_error(result);
    else if (g_token.code != TOK_EOL) asm_report_warning(WARN_EXTRA_CHARACTERS);
}

void reset_definition_state() {
    // The .romsize and .vector markers belong to the whole run's pass 1.
    if (g_pass != 2) {
        g_directive_state.romsize_pass = 0;
        g_directive_state.vector_pass = 0;
    }
    g_directive_state.mmregs_done = false;
    g_directive_state.entry_given = false;
}

bool directive_takes_label(int32_t id) {
    switch (id) {
    case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 11: case 12: case 13: case 14: case 19:
    case 21: case 22: case 23: case 24: case 32: case 43: case 44: case 45: case 64: case 72: case 97:
    case 99: case 102: case 103: case 104: case 113:
        return true;
    case 10: return opt(OPT_COMPAT);
    default: return false;
    }
}

void skip_to_statement_end() {
    while (g_token.code != TOK_EOL && g_token.code != TOK_END) next_token();
}

}  // namespace tarnasm

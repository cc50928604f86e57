// The directive table and the dispatcher that routes each directive id to
// its handler.
#include "tarnasm/directives.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/equates.h"
#include "tarnasm/expr.h"
#include "tarnasm/nametable.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

struct NameRow {
    const char* name;
    int32_t id;
};

// Every name of every directive id.
constexpr NameRow kNames[] = {
    {".align", DIR_ALIGN}, {"align", DIR_ALIGN},
    {".ascic", DIR_ASCIC},
    {".ascii", DIR_ASCII}, {".string", DIR_ASCII},
    {".ascil", DIR_ASCIL},
    {".asciz", DIR_ASCIZ},
    {".asg", DIR_ASG},
    {".blong", DIR_BLONG},
    {".bes", DIR_BES},
    {".bfixed", DIR_BFIXED}, {"bfract", DIR_BFIXED},
    {".block", DIR_BLOCK},
    {".blkb", DIR_BLKB}, {"blkb", DIR_BLKB},
    {".blkl", DIR_BLKL}, {"blkl", DIR_BLKL},
    {".blkw", DIR_BLKW}, {"blkw", DIR_BLKW},
    {".bss", DIR_BSS},
    {".cpu", DIR_CPU}, {"chip", DIR_CPU}, {"cpu", DIR_CPU},
    {".comment", DIR_COMMENT}, {"comment", DIR_COMMENT},
    {".clist", DIR_CLIST}, {"condlist", DIR_CLIST},
    {".data", DIR_DATA},
    {".byte", DIR_BYTE}, {".dd", DIR_BYTE}, {"db", DIR_BYTE},
    {".define", DIR_DEFINE}, {"define", DIR_DEFINE},
    {".long", DIR_LONG}, {"dl", DIR_LONG},
    {"ds", DIR_DS},
    {".trio", DIR_TRIO},
    {".int", DIR_WORD}, {".word", DIR_WORD}, {"dw", DIR_WORD},
    {".else", DIR_ELSE}, {"else", DIR_ELSE},
    {".elseif", DIR_ELSEIF}, {"elif", DIR_ELSEIF}, {"elseif", DIR_ELSEIF},
    {".end", DIR_END}, {"end", DIR_END},
    {".endblock", DIR_ENDBLOCK},
    {".endfunc", DIR_ENDFUNC},
    {".endif", DIR_ENDIF}, {"endif", DIR_ENDIF},
    {".eos", DIR_EOS},
    {".equ", DIR_EQU}, {"equ", DIR_EQU},
    {".emsg", DIR_EMSG}, {".error", DIR_EMSG}, {"error", DIR_EMSG},
    {".etag", DIR_ETAG},
    {".eval", DIR_EVAL},
    {".even", DIR_EVEN},
    {".exit", DIR_EXIT}, {"exit", DIR_EXIT},
    {".extern", DIR_EXTERN}, {".external", DIR_EXTERN}, {".ref", DIR_EXTERN}, {"extern", DIR_EXTERN}, {"xref", DIR_EXTERN},
    {".fcall", DIR_FCALL},
    {".fclist", DIR_FCLIST},
    {".fcnolist", DIR_FCNOLIST},
    {".file", DIR_FILE}, {"file", DIR_FILE},
    {".field", DIR_FIELD},
    {".float", DIR_FLOAT},
    {".fixed", DIR_FIXED}, {"df", DIR_FIXED}, {"fract", DIR_FIXED},
    {".frame", DIR_FRAME},
    {".func", DIR_FUNC},
    {".global", DIR_GLOBAL}, {".globl", DIR_GLOBAL}, {"global", DIR_GLOBAL},
    {".globals", DIR_GLOBALS}, {"globals", DIR_GLOBALS},
    {".if", DIR_IF}, {"if", DIR_IF},
    {"ifb", DIR_IFB},
    {".ifdef", DIR_IFDEF}, {"ifdef", DIR_IFDEF},
    {".ifeq", DIR_IFEQ}, {"ifeq", DIR_IFEQ},
    {".ifeqi", DIR_IFEQI}, {"ifeqi", DIR_IFEQI},
    {".ifma", DIR_IFMA}, {"ifma", DIR_IFMA},
    {".ifnb", DIR_IFNB}, {"ifnb", DIR_IFNB},
    {".ifndef", DIR_IFNDEF}, {"ifndef", DIR_IFNDEF},
    {".ifneq", DIR_IFNEQ}, {"ifneq", DIR_IFNEQ},
    {".ifneqi", DIR_IFNEQI}, {"ifneqi", DIR_IFNEQI},
    {".copy", DIR_INCLUDE}, {".include", DIR_INCLUDE}, {"include", DIR_INCLUDE},
    {".loop", DIR_REPT}, {".rept", DIR_REPT},
    {".irp", DIR_IRP},
    {".irpc", DIR_IRPC},
    {".lfixed", DIR_LFIXED}, {"dd", DIR_LFIXED}, {"lfract", DIR_LFIXED},
    {".line", DIR_LINE},
    {".list", DIR_LIST}, {"list", DIR_LIST},
    {".maccntr", DIR_MACCNTR}, {"maccntr", DIR_MACCNTR},
    {".endloop", DIR_ENDM}, {".endm", DIR_ENDM}, {"endmac", DIR_ENDM}, {"macend", DIR_ENDM},
    {".break", DIR_MEXIT}, {".exitm", DIR_MEXIT}, {".mexit", DIR_MEXIT}, {"macexit", DIR_MEXIT},
    {"maclist", DIR_MACLIST},
    {".mmsg", DIR_MMSG}, {"macnote", DIR_MMSG},
    {".macro", DIR_MACRO}, {"macro", DIR_MACRO},
    {".var", DIR_VAR},
    {".member", DIR_MEMBER},
    {".mlist", DIR_MLIST},
    {".mmregs", DIR_MMREGS},
    {".mnolist", DIR_MNOLIST},
    {".page", DIR_PAGE}, {"newpage", DIR_PAGE},
    {".nolist", DIR_NOLIST}, {"nolist", DIR_NOLIST},
    {".org", DIR_ORG}, {"org", DIR_ORG},
    {".length", DIR_LENGTH}, {"pl", DIR_LENGTH},
    {".print", DIR_PRINT}, {"print", DIR_PRINT},
    {".tab", DIR_TAB}, {"pt", DIR_TAB},
    {".def", DIR_DEF}, {"public", DIR_DEF}, {"xdef", DIR_DEF},
    {".width", DIR_WIDTH}, {"pw", DIR_WIDTH},
    {".romsize", DIR_ROMSIZE}, {"romsize", DIR_ROMSIZE},
    {".$break", DIR_SA_BREAK},
    {".newblock", DIR_NEWBLOCK}, {"scope", DIR_NEWBLOCK},
    {".$continue", DIR_SA_CONTINUE},
    {".asect", DIR_ASECT},
    {".sect", DIR_SECT},
    {".sblock", DIR_SBLOCK},
    {".section", DIR_SECTION}, {"segment", DIR_SECTION},
    {".$else", DIR_SA_ELSE},
    {".$elseif", DIR_SA_ELSEIF},
    {".$endif", DIR_SA_ENDIF},
    {".set", DIR_SET}, {"set", DIR_SET}, {"var", DIR_SET},
    {".$if", DIR_SA_IF},
    {".space", DIR_SPACE},
    {".$repeat", DIR_SA_REPEAT},
    {".stag", DIR_STAG},
    {".struct", DIR_STRUCT},
    {".endstruct", DIR_ENDSTRUCT},
    {".tag", DIR_TAG},
    {".$until", DIR_SA_UNTIL},
    {".$wend", DIR_SA_WEND},
    {".$while", DIR_SA_WHILE},
    {".subttl", DIR_SUBTTL}, {"subtitle", DIR_SUBTTL},
    {".sym", DIR_SYM},
    {".target", DIR_TARGET}, {"target", DIR_TARGET},
    {".text", DIR_TEXT},
    {".title", DIR_TITLE}, {"title", DIR_TITLE},
    {".usect", DIR_USECT},
    {".utag", DIR_UTAG},
    {".vector", DIR_VECTOR}, {"vector", DIR_VECTOR},
    {".warn", DIR_WMSG}, {".wmsg", DIR_WMSG}, {"warning", DIR_WMSG},
};
static_assert(require_findable_names(kNames));

// The names sorted for the binary search, sorted while compiling: a run
// that sorted them at start-up spent more on it than on a short source.
constexpr bool nameBefore(const char* x, const char* y) { return compare_names(x, y) < 0; }

constexpr auto kSortedNames = [] {
    std::array<DirectiveEntry, std::size(kNames)> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = DirectiveEntry{kNames[i].name, kNames[i].id};
    std::sort(t.begin(), t.end(), [](const DirectiveEntry& x, const DirectiveEntry& y) { return nameBefore(x.name, y.name); });
    return t;
}();

// Whether a directive defines the statement's label (else the label draws
// warning 5 and is discarded).
enum LabelRule : uint8_t { LABEL_DISCARDED, LABEL_TAKEN, LABEL_UNDER_P };

struct DirectiveRule {
    DirectiveId id;
    Handler handler;
    LabelRule label;
};

// One row per directive id, in id order.
constexpr DirectiveRule kRules[] = {
    {DIR_ALIGN, dir_align, LABEL_DISCARDED},
    {DIR_ASCIC, dir_string, LABEL_TAKEN},
    {DIR_ASCII, dir_string, LABEL_TAKEN},
    {DIR_ASCIL, dir_string, LABEL_TAKEN},
    {DIR_ASCIZ, dir_string, LABEL_TAKEN},
    {DIR_ASG, dir_asg, LABEL_DISCARDED},
    {DIR_BLONG, dir_blong, LABEL_TAKEN},
    {DIR_BES, dir_space, LABEL_TAKEN},
    {DIR_BFIXED, dir_bfixed, LABEL_TAKEN},
    {DIR_BLOCK, dir_block, LABEL_UNDER_P},
    {DIR_BLKB, dir_blk, LABEL_TAKEN},
    {DIR_BLKL, dir_blk, LABEL_TAKEN},
    {DIR_BLKW, dir_blk, LABEL_TAKEN},
    {DIR_BSS, dir_bss, LABEL_TAKEN},
    {DIR_CPU, dir_cpu, LABEL_DISCARDED},
    {DIR_COMMENT, dir_comment, LABEL_DISCARDED},
    {DIR_CLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_DATA, dir_text_data, LABEL_DISCARDED},
    {DIR_BYTE, dir_byte, LABEL_TAKEN},
    {DIR_DEFINE, dir_define, LABEL_DISCARDED},
    {DIR_LONG, dir_long, LABEL_TAKEN},
    {DIR_DS, dir_ds, LABEL_TAKEN},
    {DIR_TRIO, dir_trio, LABEL_TAKEN},
    {DIR_WORD, dir_word, LABEL_TAKEN},
    {DIR_ELSE, dir_else, LABEL_DISCARDED},
    {DIR_ELSEIF, dir_elseif, LABEL_DISCARDED},
    {DIR_END, dir_end, LABEL_DISCARDED},
    {DIR_ENDBLOCK, dir_endblock, LABEL_DISCARDED},
    {DIR_ENDFUNC, dir_endfunc, LABEL_DISCARDED},
    {DIR_ENDIF, dir_endif, LABEL_DISCARDED},
    {DIR_EOS, dir_eos, LABEL_DISCARDED},
    {DIR_EQU, equ_directive, LABEL_TAKEN},
    {DIR_EMSG, dir_emsg, LABEL_DISCARDED},
    {DIR_ETAG, dir_tag_begin, LABEL_DISCARDED},
    {DIR_EVAL, dir_eval, LABEL_DISCARDED},
    {DIR_EVEN, dir_even, LABEL_DISCARDED},
    {DIR_EXIT, dir_exit, LABEL_DISCARDED},
    {DIR_EXTERN, dir_extern, LABEL_DISCARDED},
    {DIR_FCALL, dir_fcall, LABEL_DISCARDED},
    {DIR_FCLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_FCNOLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_FILE, dir_file, LABEL_DISCARDED},
    {DIR_FIELD, dir_struct_member, LABEL_TAKEN},
    {DIR_FLOAT, dir_float, LABEL_TAKEN},
    {DIR_FIXED, dir_fixed, LABEL_TAKEN},
    {DIR_FRAME, dir_frame, LABEL_DISCARDED},
    {DIR_FUNC, dir_func, LABEL_DISCARDED},
    {DIR_GLOBAL, dir_global, LABEL_DISCARDED},
    {DIR_GLOBALS, dir_globals, LABEL_DISCARDED},
    {DIR_IF, dir_if, LABEL_DISCARDED},
    {DIR_IFB, dir_if, LABEL_DISCARDED},
    {DIR_IFDEF, dir_if, LABEL_DISCARDED},
    {DIR_IFEQ, dir_if, LABEL_DISCARDED},
    {DIR_IFEQI, dir_if, LABEL_DISCARDED},
    {DIR_IFMA, dir_if, LABEL_DISCARDED},
    {DIR_IFNB, dir_if, LABEL_DISCARDED},
    {DIR_IFNDEF, dir_if, LABEL_DISCARDED},
    {DIR_IFNEQ, dir_if, LABEL_DISCARDED},
    {DIR_IFNEQI, dir_if, LABEL_DISCARDED},
    {DIR_INCLUDE, dir_include, LABEL_DISCARDED},
    {DIR_REPT, dir_rept, LABEL_DISCARDED},
    {DIR_IRP, dir_irp, LABEL_DISCARDED},
    {DIR_IRPC, dir_irpc, LABEL_DISCARDED},
    {DIR_LFIXED, dir_lfixed, LABEL_TAKEN},
    {DIR_LINE, dir_line, LABEL_DISCARDED},
    {DIR_LIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_MACCNTR, dir_maccntr, LABEL_DISCARDED},
    {DIR_ENDM, dir_endm, LABEL_DISCARDED},
    {DIR_MEXIT, dir_mexit, LABEL_DISCARDED},
    {DIR_MACLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_MMSG, dir_mmsg, LABEL_DISCARDED},
    {DIR_MACRO, dir_macro, LABEL_TAKEN},
    {DIR_VAR, dir_var, LABEL_DISCARDED},
    {DIR_MEMBER, dir_member, LABEL_DISCARDED},
    {DIR_MLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_MMREGS, dir_mmregs, LABEL_DISCARDED},
    {DIR_MNOLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_PAGE, dir_page, LABEL_DISCARDED},
    {DIR_NOLIST, dir_listing_switch, LABEL_DISCARDED},
    {DIR_ORG, dir_org, LABEL_DISCARDED},
    {DIR_LENGTH, dir_length, LABEL_DISCARDED},
    {DIR_PRINT, dir_print, LABEL_DISCARDED},
    {DIR_TAB, dir_tab, LABEL_DISCARDED},
    {DIR_DEF, dir_def, LABEL_DISCARDED},
    {DIR_WIDTH, dir_width, LABEL_DISCARDED},
    {DIR_ROMSIZE, dir_romsize, LABEL_DISCARDED},
    {DIR_SA_BREAK, dir_structured, LABEL_DISCARDED},
    {DIR_NEWBLOCK, dir_newblock, LABEL_DISCARDED},
    {DIR_SA_CONTINUE, dir_structured, LABEL_DISCARDED},
    {DIR_ASECT, dir_asect, LABEL_DISCARDED},
    {DIR_SECT, dir_sect, LABEL_DISCARDED},
    {DIR_SBLOCK, dir_sblock, LABEL_DISCARDED},
    {DIR_SECTION, dir_section, LABEL_DISCARDED},
    {DIR_SA_ELSE, dir_structured, LABEL_DISCARDED},
    {DIR_SA_ELSEIF, dir_structured, LABEL_DISCARDED},
    {DIR_SA_ENDIF, dir_structured, LABEL_DISCARDED},
    {DIR_SET, set_directive, LABEL_TAKEN},
    {DIR_SA_IF, dir_structured, LABEL_DISCARDED},
    {DIR_SPACE, dir_space, LABEL_TAKEN},
    {DIR_SA_REPEAT, dir_structured, LABEL_DISCARDED},
    {DIR_STAG, dir_tag_begin, LABEL_DISCARDED},
    {DIR_STRUCT, dir_struct, LABEL_TAKEN},
    {DIR_ENDSTRUCT, dir_endstruct, LABEL_TAKEN},
    {DIR_TAG, dir_tag, LABEL_TAKEN},
    {DIR_SA_UNTIL, dir_structured, LABEL_DISCARDED},
    {DIR_SA_WEND, dir_structured, LABEL_DISCARDED},
    {DIR_SA_WHILE, dir_structured, LABEL_DISCARDED},
    {DIR_SUBTTL, dir_title, LABEL_DISCARDED},
    {DIR_SYM, dir_sym, LABEL_DISCARDED},
    {DIR_TARGET, dir_target, LABEL_DISCARDED},
    {DIR_TEXT, dir_text_data, LABEL_DISCARDED},
    {DIR_TITLE, dir_title, LABEL_DISCARDED},
    {DIR_USECT, dir_usect, LABEL_TAKEN},
    {DIR_UTAG, dir_tag_begin, LABEL_DISCARDED},
    {DIR_VECTOR, dir_vector, LABEL_DISCARDED},
    {DIR_WMSG, dir_wmsg, LABEL_DISCARDED},
};
static_assert(std::size(kRules) == kDirectiveIdCount - 1, "a directive id has no rule, or a rule no id");

constexpr bool rulesInIdOrder() {
    for (size_t i = 0; i < std::size(kRules); ++i) {
        if (kRules[i].id != int32_t(i + 1)) return false;
    }
    return true;
}
static_assert(rulesInIdOrder());

// Every name stands for an id that has its rule: one past the last (an id
// appended after the count) would index past the rules and the disabled set.
constexpr bool namesHaveRules() {
    for (const NameRow& row : kNames)
        if (row.id < 1 || row.id >= kDirectiveIdCount) return false;
    return true;
}
static_assert(namesHaveRules(), "a directive name stands for an id without a rule");

const DirectiveRule& ruleOf(int32_t id) { return kRules[id - 1]; }

}  // namespace

const DirectiveEntry* directive_find(const char* name) {
    const auto& table = kSortedNames;
    int lo = 0, hi = int(table.size());
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const char* x = name;
        const char* y = table[size_t(mid)].name;
        int c = 0;
        for (;; ++x, ++y) {
            unsigned char cx = static_cast<unsigned char>(ascii_lower(*x));
            unsigned char cy = static_cast<unsigned char>(*y);
            if (cx != cy) {
                c = cx < cy ? -1 : 1;
                break;
            }
            if (!cx) break;
        }
        if (c == 0) return &table[size_t(mid)];
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

const DirectiveEntry* directive_find_interned(Assembler& a, const char* interned) {
    auto at = reinterpret_cast<uintptr_t>(interned);
    DirectiveState::Found& slot = a.directives.found[((at >> 3) ^ (at >> 9)) % DirectiveState::kFoundSlots];
    if (slot.name != interned) slot = {interned, directive_find(interned)};
    return slot.entry;
}

void directive_forget_names(Assembler& a) {
    std::fill(std::begin(a.directives.found), std::end(a.directives.found), DirectiveState::Found{});
}

void target_disable_directives(Assembler& a, const char* const* names) {
    a.directives.disabled.reset();
    for (const char* const* p = names; p && *p; ++p) {
        const DirectiveEntry* entry = directive_find(*p);
        if (!entry) asm_internal_error(a, "tarnasminst", __LINE__);
        a.directives.disabled.set(size_t(entry->id));
    }
}

void directive_dispatch(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry) {
    int result;
    if (entry->id < 1 || entry->id >= kDirectiveIdCount) {
        asm_internal_error(a, "tarnasminst", __LINE__);
    } else if (a.directives.disabled[size_t(entry->id)]) {
        result = ERR_UNSUPPORTED;
    } else if (entry->id == DIR_FIELD && !a.state.struct_definition) {
        result = ERR_OPEN_CODE;  // a member directive in open code
    } else if (a.state.struct_definition && structure_member_directive(entry->id)) {
        result = dir_struct_member(a, label, entry);  // lays out a member, emits nothing
    } else {
        result = ruleOf(entry->id).handler(a, label, entry);
    }
    if (label.name && !directive_takes_label(a, entry->id)) asm_report_warning(a, WARN_EXTRA_LABEL);
    if (result) asm_report_error(a, result);
    else if (a.token.code != TOK_EOL) asm_report_warning(a, WARN_EXTRA_CHARACTERS);
}

void reset_definition_state(Assembler& a) {
    // The .romsize and .vector markers belong to the whole run's pass 1.
    if (a.pass != 2) {
        a.directives.romsize_pass = 0;
        a.directives.vector_pass = 0;
    }
    a.directives.mmregs_done = false;
    a.directives.entry_given = false;
    definitions_pass_begin(a);
}

bool directive_takes_label(Assembler& a, int32_t id) {
    switch (ruleOf(id).label) {
    case LABEL_TAKEN: return true;
    case LABEL_UNDER_P: return opt(a, OPT_COMPAT);
    default: return false;
    }
}

void skip_to_statement_end(Assembler& a) {
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) next_token(a);
}

}  // namespace tarnasm

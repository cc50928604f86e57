// The listing switches, page layout and message directives, and the two
// source directives: .include and .end.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/path.h"
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/driver.h"
#include "tarnasm/listing.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

void setSwitch(Assembler& a, uint32_t bit, bool on) {
    if (on) a.options |= bit;
    else a.options &= ~bit;
}

// A positive page-layout operand.
int positiveOperand(Assembler& a, int32_t& n, int32_t low, int32_t high) {
    next_token(a);
    if (int e = get_absolute_int(a, n)) return e;
    return (n < low || n > high) ? ERR_OUT_OF_RANGE : 0;
}

// The text operand of a message directive.
int messageText(Assembler& a, const char*& text) {
    next_token(a);
    return get_string(a, text);
}

// The full path of a file for comparing include chains.
std::string fullPath(const std::string& name) {
    return platform::path::normalize(platform::path::absolute(platform::path::toNative(name)));
}

// An existing file of the name, found without regard to case when needed.
// `notRegular` is set when something that is not a regular file stands at
// the name (a FIFO, a folder): the reason the search then gives.
bool findFile(const std::string& name, std::string& found, bool& notRegular) {
    std::string native = platform::path::toNative(name);
    if (platform::path::exists(native) && !platform::path::isRegularFile(native)) notRegular = true;
    if (platform::path::isRegularFile(native)) {
        found = native;
        return true;
    }
    if (auto other = platform::path::findFileNoCase(native); other && platform::path::isRegularFile(*other)) {
        found = *other;
        return true;
    }
    return false;
}

// Looks an include file up: the name as given; for a name without drive and
// folder the folder of the including source; then each include path.
bool searchInclude(Assembler& a, const std::string& name, std::string& found, bool& notRegular) {
    if (findFile(name, found, notRegular)) return true;
    bool bare = platform::path::lastSeparator(name) == std::string::npos;
    if (bare) {
        std::string dir = platform::path::directoryWithSeparator(a.streams.stack[a.streams.include_depth].path);
        if (!dir.empty() && findFile(dir + name, found, notRegular)) return true;
    }
    for (IncludePath* p = a.include_paths; p; p = p->next) {
        if (findFile(std::string(p->path) + name, found, notRegular)) return true;
    }
    return false;
}

// Why an include cannot be opened, for error 63.
std::string cannotOpenReason(bool notRegular, int error) {
    if (notRegular) return tarnrt::message_text(kAsmMessages, TEXT_NOT_REGULAR);
    return std::strerror(error);
}

}  // namespace

int dir_comment(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token_in_mode(a, SCAN_COMMENT);
    if (a.token.code == TOK_COMMENT_OPEN) {
        // The comment continues on the following lines: pass 1's scanner
        // skips them, pass 2 replays what pass 1 recorded.
        if (a.pass != 2) scanner_open_block_comment(a, scanner_comment_delimiter(a));
        a.token.code = TOK_EOL;
    }
    return 0;
}

// .list/.nolist, .clist/.fclist/.fcnolist, .mlist/.mnolist/maclist.
int dir_listing_switch(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    int32_t on = 1;
    switch (entry->id) {
    case DIR_NOLIST:
    case DIR_FCNOLIST:
    case DIR_MNOLIST:
        on = 0;
        next_token(a);
        break;
    case DIR_FCLIST:
    case DIR_MLIST: next_token(a); break;
    default:
        if (int e = parse_on_off(a, on)) return e;
        break;
    }
    uint32_t bit = OPT_LIST_ON;
    if (entry->id == DIR_CLIST || entry->id == DIR_FCLIST || entry->id == DIR_FCNOLIST) bit = OPT_LIST_LOGIC;
    if (entry->id == DIR_MACLIST || entry->id == DIR_MLIST || entry->id == DIR_MNOLIST) bit = OPT_LIST_MACRO;
    setSwitch(a, bit, on != 0);
    return 0;
}

int dir_print(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    // Each keyword sets (value > 0) or clears (value < 0) one switch.
    static constexpr KeywordRow kKeywords[] = {
        {"data", 20},     {"logic", 23},     {"macro", 22},    {"mdata", 21},    {"mlogic", 24},
        {"mstruct", 26},  {"nodata", -20},   {"nologic", -23}, {"nomacro", -22}, {"nomdata", -21},
        {"nomlogic", -24}, {"nomstruct", -26}, {"nostruct", -25}, {"off", -19},   {"on", 19},
        {"struct", 25},
    };
    next_token_no_lookup(a);
    for (bool more = true; more;) {
        if (a.token.code != TOK_IDENT) return ERR_INVALID_OPERAND;
        const KeywordRow* row = keyword_search(a.token.text(), kKeywords, std::size(kKeywords));
        if (!row) return ERR_INVALID_OPERAND;
        next_token_no_lookup(a);
        int bit = row->value < 0 ? -row->value : row->value;
        setSwitch(a, 1u << bit, row->value > 0);
        if (int e = list_separator(a, more, next_token_no_lookup)) return e;
    }
    return 0;
}

int dir_page(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    if (a.token.code == TOK_EOL) {
        listing_new_page(a);
        return 0;
    }
    int32_t n = 0;
    if (int e = get_absolute_int(a, n)) return e;
    if (n < 1) return ERR_OUT_OF_RANGE;
    listing_set_page_length(a, n);
    return 0;
}

int dir_length(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    int32_t n = 0;
    if (int e = positiveOperand(a, n, 1, INT32_MAX)) return e;
    listing_set_page_length(a, n);
    return 0;
}

int dir_width(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    int32_t n = 0;
    if (int e = positiveOperand(a, n, 1, INT32_MAX)) return e;
    listing_set_width(a, n);
    return 0;
}

int dir_tab(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    int32_t n = 0;
    if (int e = positiveOperand(a, n, 1, 32)) return e;
    listing_set_tab(a, n);
    return 0;
}

// .title "text" and .subttl "text".
int dir_title(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    next_token(a);
    if (a.token.code != TOK_STRING) return ERR_INVALID_OPERAND;
    std::string text = std::string(a.token.text()).substr(0, 100);
    next_token(a);
    if (entry->id == DIR_TITLE) a.names.title = text;
    else a.names.subtitle = text;
    return 0;
}

int dir_emsg(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    const char* text = nullptr;
    if (int e = messageText(a, text)) return e;
    asm_report_error(a, ERR_TEXT, text);
    return -1;
}

int dir_wmsg(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    const char* text = nullptr;
    if (int e = messageText(a, text)) return e;
    asm_report_warning(a, WARN_TEXT, text);
    return 0;
}

int dir_exit(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    const char* text = nullptr;
    if (int e = messageText(a, text)) return e;
    if (a.pass == 2) asm_report_fatal(a, FATAL_TEXT, text);
    return 0;
}

// .mmsg string: a note on the listing line; .mmsg value, string (the value
// may be left out): error 1 with the text.
int dir_mmsg(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    const char* text = nullptr;
    if (a.token.code != TOK_COMMA) {
        AsmExprValue v;
        if (asm_expr_evaluate(a, v)) return -1;
        if (a.token.code != TOK_COMMA) {
            if (v.cls != CLASS_ABSOLUTE || v.type != TYPE_STRING) return ERR_EXPECTED_STRING;
            if (a.pass == 2) listing_add_text(a, v.value.text ? v.value.text : "");
            return 0;
        }
    }
    if (int e = messageText(a, text)) return e;
    asm_report_error(a, ERR_TEXT, text);
    return -1;
}

int dir_include(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    // File names keep their backslashes: a path is no place for escapes.
    a.scan.no_escapes = true;
    const char* name = nullptr;
    if (opt(a, OPT_COMPAT)) {
        if (int e = get_string_or_symbol(a, name)) return e;
    } else {
        next_token(a);
        if (a.token.code != TOK_STRING) return ERR_INVALID_OPERAND;
        name = a.token.text();
        next_token(a);
    }
    a.scan.no_escapes = false;
    if (a.streams.include_depth + 1 >= kMaxStreams) return ERR_INCLUDE_DEPTH;
    std::string found;
    bool notRegular = false;
    if (!searchInclude(a, name, found, notRegular)) {
        asm_report_error(a, ERR_CANNOT_OPEN, name, cannotOpenReason(notRegular, ENOENT).c_str());
        return -1;
    }
    std::string full = fullPath(found);
    for (int i = 0; i <= a.streams.include_depth; ++i) {
        if (platform::path::equalNoCase(fullPath(a.streams.stack[i].path), full)) {
            asm_report_error(a, ERR_RECURSIVE_INCLUDE, name);
            return -1;
        }
    }
    // A FIFO or device would hold the run waiting: refused like a file that
    // cannot be opened.
    notRegular = false;
    std::FILE* f = platform::path::openRegularFile(found, notRegular);
    if (!f) {
        asm_report_error(a, ERR_CANNOT_OPEN, name, cannotOpenReason(notRegular, errno).c_str());
        return -1;
    }
    stream_push_include(a, f, found);
    return 0;
}

// .end [entry]: the entry address goes into "$Entry"; the rest of the
// source is skipped.
int dir_end(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    int result = 0;
    AsmExprValue v;
    bool operand = a.token.code != TOK_EOL;
    if (operand && asm_expr_evaluate(a, v)) {
        result = -1;
    } else if (operand) {
        AsmSymbol* entrySymbol = asm_section_find(a, "$Entry", true);
        AsmSection* entry = entrySymbol ? entrySymbol->section : nullptr;
        uint32_t address = 0;
        if (v.cls == CLASS_ABSOLUTE) {
            if (!is_integer_type(v.type)) result = ERR_EXPECTED_ABSOLUTE;
            else if (v.value.u > 0xFFFF) result = ERR_OUT_OF_RANGE;
            else address = v.value.u;
        } else if (v.cls == CLASS_ILLEGAL) {
            result = ERR_EXPECTED_ABSOLUTE;
        }
        if (entry) {
            AsmSection* saved = a.sections.current;
            a.sections.current = entry;
            if (entry->location == entry->start) {
                if (a.pass == 2 && v.cls >= CLASS_RELOCATABLE && v.cls <= CLASS_NEGATED) {
                    AsmExprValue field = v;
                    operand_relocate_plain(a, field, 16);
                    address = field.value.u & 0xFFFF;
                }
                emit_word(a, address);
            }
            a.sections.current = saved;
            a.directives.entry_given = true;
        }
    }
    if (a.pass != 2) scanner_open_block_comment(a, -1);
    return result;
}

}  // namespace tarnasm

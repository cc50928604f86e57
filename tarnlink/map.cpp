// The link map: a paged text report. Its front page lists the inputs; the
// command list and every error and warning follow as the link runs; at the
// end come the overlaps, the spaces, the sections by space and by module,
// the global symbols by address and by name, their cross reference, the
// entry point and the totals. Every page starts with the program's header
// line and the title of the current report part.
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/path.h"
#include "tarnlink/driver.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/diag.h"
#include "tarnrt/search.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

constexpr int kPageLength = 55;
constexpr int kCommandListRoom = 51;

struct MapState {
    std::FILE* file = nullptr;
    std::string header;  // with one "%4d" for the page number
    int page = 0;
    int lines = 9999;    // the first line opens page 1
    std::string title;
    std::string underline;
    int commandLines = 0;
};
MapState g_map;

// Text lines end with CR LF in the file.
void put(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    if (std::fwrite(out.data(), 1, out.size(), g_map.file) != out.size() || std::ferror(g_map.file)) {
        lnk_report_fatal(LFATAL_MAP_WRITE);
    }
}

void pageBreak() {
    g_map.lines = 0;
    if (g_map.page > 0) put("\f");
    ++g_map.page;
    put(format_string(g_map.header.c_str(), g_map.page));
    put("\n");
    if (!g_map.title.empty()) put(g_map.title + "\n");
    if (!g_map.underline.empty()) put(g_map.underline + "\n");
}

void pageLine(const std::string& text) {
    if (g_map.lines > kPageLength) pageBreak();
    ++g_map.lines;
    put(text);
}

void pagePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void pagePrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_string_v(format, args);
    va_end(args);
    pageLine(text);
}

void newPart(const char* title, const char* underline) {
    g_map.title = title;
    g_map.underline = underline;
    pageBreak();
}

// The time as the C library's ctime writes it, with its newline.
std::string ctimeText(std::time_t t) {
    std::tm tm = platform::clock::localTime(t);
    char text[64];
    if (std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &tm) == 0) return "\n";
    return text;
}

std::string headerFormat(std::time_t t) {
    std::string h = format_string("%s.  Version %s    ", kProductName, kProductVersion);
    std::tm tm = platform::clock::localTime(t);
    char date[64];
    if (std::strftime(date, sizeof date, "%d-%b-%y    %H:%M:%S", &tm) == 0) h += "DD-MMM-YY    HH:MM:SS ";
    else h += date;
    return h + "   Page: %4d\n";
}

bool realSpace(const LnkSpace* s) { return !s->isGroup && tcoff_is_real_space(s->code); }

uint32_t lastAddress(uint32_t base, uint32_t length) { return length ? base + length - 1 : base; }

const char* moduleName(const LnkModule* m) { return m ? m->name : "(unknown)"; }

// The global symbols of the map (section names are no symbols).
std::vector<LnkSymbol*> globalSymbols() {
    std::vector<LnkSymbol*> list;
    for (LnkSymbol* s = g_globals.all; s; s = s->nextAll) {
        if (s->kind == SYMKIND_GLOBAL && (s->flags & SYM_DEFINED)) list.push_back(s);
    }
    return list;
}

// By the space code of the symbol's section (symbols without one last), then
// by address; or by name without regard to case.
int byAddress(const LnkSymbol* a, const LnkSymbol* b) {
    unsigned ca = a->fragment ? a->fragment->spaceCode : 0x100;
    unsigned cb = b->fragment ? b->fragment->spaceCode : 0x100;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (a->value != b->value) return a->value < b->value ? -1 : 1;
    return 0;
}
int byName(const LnkSymbol* a, const LnkSymbol* b) { return compare_nocase(a->name, b->name); }

void definitions(const char* title, const char* underline, const std::vector<LnkSymbol*>& list) {
    newPart(title, underline);
    pagePrintf("\n");
    pagePrintf("Symbol                           Address  Module       Segment                         \n");
    pagePrintf("-------------------------------- -------- ------------ --------------------------------\n");
    for (const LnkSymbol* s : list) {
        const char* section = s->fragment && s->fragment->section ? s->fragment->section->name : "(unknown)";
        pagePrintf("%-32.32s %08lX %-12.12s %s\n", s->name, static_cast<unsigned long>(s->value),
                   moduleName(s->module), section);
    }
    pagePrintf("\n");
    pagePrintf("%5lu External symbols.\n", static_cast<unsigned long>(list.size()));
}

void overlaps() {
    newPart("SEGMENT OVERLAYS:", "=================");
    pagePrintf("\n");
    pagePrintf("         Name                             Base     Top      Length   \n");
    pagePrintf("         -------------------------------- -------- -------- -------- \n");
    for (const LnkSpace* sp = g_spaces; sp; sp = sp->next) {
        if (!realSpace(sp)) continue;
        for (const LnkFragment* f = sp->overlaps; f; f = f->nextOverlap) {
            pagePrintf("Section: %-32.32s %08lX %08lX %8lu\n", f->symbol->name, static_cast<unsigned long>(f->address),
                       static_cast<unsigned long>(lastAddress(f->address, f->size)),
                       static_cast<unsigned long>(f->size));
        }
    }
    pagePrintf("\n");
}

void spaces() {
    newPart("SPACE ALLOCATION:", "=================");
    pagePrintf("\n");
    pagePrintf("Space                            Base     Top      Span    \n");
    pagePrintf("-------------------------------- -------- -------- --------\n");
    for (const LnkSpace* sp = g_spaces; sp; sp = sp->next) {
        if (!realSpace(sp)) continue;
        pagePrintf("%-32.32s %08lX %08lX %8lXh\n", sp->name, static_cast<unsigned long>(sp->usedLow),
                   static_cast<unsigned long>(sp->usedHigh), static_cast<unsigned long>(sp->span));
    }
    pagePrintf("\n");

    pagePrintf("SEGMENTS WITHIN SPACE:\n");
    pagePrintf("======================\n");
    pagePrintf("\n");
    for (const LnkSpace* sp = g_spaces; sp; sp = sp->next) {
        if (!realSpace(sp)) continue;
        g_map.title = format_string("%-32.32s Type        Base     Top      Span     ", sp->name);
        g_map.underline = "-------------------------------- ----------- -------- -------- -------- ";
        pagePrintf("%s\n", g_map.title.c_str());
        pagePrintf("%s\n", g_map.underline.c_str());
        for (const LnkSection* s = sp->sections; s; s = s->nextByName) {
            const char* type = (s->flags & SECT_COPY) ? "* copy of *" : (s->flags & SECT_LOCATED) ? "absolute   "
                                                                                                : "relocatable";
            pagePrintf("%-32.32s %s %08lX %08lX %8lXh\n", s->name, type, static_cast<unsigned long>(s->base),
                       static_cast<unsigned long>(lastAddress(s->base, s->length)),
                       static_cast<unsigned long>(s->length));
        }
        pagePrintf("\n");
    }
}

void modules() {
    newPart("SEGMENTS WITHIN MODULES:", "========================");
    pagePrintf("\n");
    g_map.title = "         Name                             Base     Top      Size     ";
    g_map.underline = "         -------------------------------- -------- -------- -------- ";
    for (const LnkModule* m = g_lnk.modules; m; m = m->next) {
        if (m->state != MODULE_OBJECT && m->state != MODULE_MEMBER) continue;
        pagePrintf("Module: %s (File: %s) %s", m->name, m->path, ctimeText(std::time_t(m->header.timeStamp)).c_str());
        pagePrintf("%s\n", g_map.title.c_str());
        pagePrintf("%s\n", g_map.underline.c_str());
        for (const LnkSpace* sp = g_spaces; sp; sp = sp->next) {
            if (!realSpace(sp)) continue;
            for (const LnkSection* s = sp->placed; s; s = s->nextPlaced) {
                for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) {
                    if (f->module != m) continue;
                    pagePrintf("Segment: %-32.32s %08lX %08lX %8lu\n", s->name, static_cast<unsigned long>(f->address),
                               static_cast<unsigned long>(lastAddress(f->address, f->size)),
                               static_cast<unsigned long>(f->size));
                }
            }
        }
        pagePrintf("\n");
    }
}

void crossReference(const std::vector<LnkSymbol*>& list) {
    newPart("SYMBOL CROSS REFERENCE:", "=======================");
    pagePrintf("\n");
    pagePrintf("Symbol                           Module       Use        \n");
    pagePrintf("-------------------------------- ------------ ---------- \n");
    for (const LnkSymbol* s : list) {
        bool first = true;
        for (const LnkXref* x = s->xref; x; x = x->next) {
            pagePrintf("%-32.32s %-12.12s %s\n", first ? s->name : "", x->module ? x->module->name : "(command)",
                       x->reference ? "Reference" : "Definition");
            first = false;
        }
    }
    pagePrintf("\n");
}

void body() {
    if (lnk_opt(LNK_OPT_OVERLAP)) overlaps();
    spaces();
    modules();
    std::vector<LnkSymbol*> list = globalSymbols();
    shell_sort(list.data(), list.size(), byAddress);
    definitions("EXTERNAL DEFINITIONS BY ADDRESS:", "================================", list);
    shell_sort(list.data(), list.size(), byName);
    definitions("EXTERNAL DEFINITIONS BY NAME:", "=============================", list);
    crossReference(list);
    if (lnk_opt(LNK_OPT_ENTRY)) {
        pagePrintf("ENTRY POINT:\n");
        pagePrintf("============\n");
        if (g_lnk.entryText) {
            pagePrintf("%04lX Set from linker command.\n", static_cast<unsigned long>(g_lnk.entryPoint));
        } else {
            pagePrintf("%04lX Set from module '%s'.\n", static_cast<unsigned long>(g_lnk.entryPoint),
                       moduleName(g_lnk.entryModule));
        }
        pagePrintf("\n");
    }
    pagePrintf("End of link map:\n");
    pagePrintf("================\n");
    pagePrintf("%5u Warnings\n", unsigned(g_lnk.warnings));
    pagePrintf("%5u Errors\n", unsigned(g_lnk.errors));
}

}  // namespace

std::string lnk_map_file_name(const char* outputName) {
    if (g_lnk.mapName) {
        std::string name = g_lnk.mapName;
        return platform::path::extension(name).empty() ? name + ".map" : name;
    }
    return platform::path::changeExtension(outputName, ".map");
}

void lnk_map_open(const char* outputName) {
    lnk_map_abort();
    std::string name = lnk_map_file_name(outputName);
    g_map.file = std::fopen(platform::path::toNative(name).c_str(), "wb");
    if (!g_map.file) lnk_report_fatal(LFATAL_MAP_OPEN, name.c_str());
    g_map.header = headerFormat(std::time_t(g_lnk.timeStamp));

    pagePrintf("LINK MAP:\n");
    pagePrintf("\n");
    pagePrintf("Date:      %s", ctimeText(std::time_t(g_lnk.timeStamp)).c_str());
    if (const char* processor = lnk_processor_name(g_lnk.magic)) pagePrintf("Processor: %s\n", processor);
    bool first = true;
    for (const LnkModule* m = g_lnk.modules; m; m = m->next) {
        const char* kind = m->state == MODULE_COMMAND ? "Command" : m->state == MODULE_LIBRARY ? "Library" : "Object ";
        pagePrintf("%s[%s] %s\n", first ? "Files:     " : "           ", kind, m->path);
        first = false;
    }
}

void lnk_map_command_line(const std::string& text) {
    if (!g_map.file) return;
    if (g_map.commandLines == 0) {
        g_map.title = "COMMAND LIST:";
        g_map.underline = "=============";
        if (g_map.lines > kCommandListRoom) {
            pageBreak();
        } else {
            put("\n");
            put(g_map.title + "\n");
            put(g_map.underline + "\n");
        }
    }
    ++g_map.commandLines;
    pagePrintf("%6d: %s", g_map.commandLines, text.c_str());
}

void lnk_map_diagnostic(const std::string& line) {
    if (g_map.file) pageLine(line);
}

void lnk_map_close(bool aborted) {
    if (!g_map.file) return;
    if (!aborted) body();
    std::FILE* f = g_map.file;
    g_map.file = nullptr;
    bool failed = std::fclose(f) != 0;
    g_map = MapState{};
    if (failed && !aborted) lnk_report_fatal(LFATAL_MAP_WRITE);
}

void lnk_map_abort() {
    if (g_map.file) std::fclose(g_map.file);
    g_map = MapState{};
}

}  // namespace tarnlink

// The listing file (-l), written during pass 2: every listed statement with
// its location and object code, the messages of the statement, and at the
// end the symbol table (-t), the cross reference (-x), the instruction
// counts (-r) and the counts of warnings and errors, on pages of a fixed
// layout. The listing is built in memory and written whole when it closes.
#include "tarnasm/listing.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/path.h"
#include "platform/text.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

constexpr int kMessageEntries = 20;
constexpr size_t kMessageArea = 666;
constexpr const char* kStatementHeading = "Location Object              Type  Line Source";

struct QueuedMessage {
    bool user;
    std::string text;
};

// The object code of the statement being listed.
struct ObjectCapture {
    bool location_shown = false;
    uint32_t location = 0;
    uint16_t unit_width = 1;
    int32_t count = 0;  // units; -1 in value mode
    const uint8_t* units = nullptr;
    std::string value;
};

struct ListingState {
    bool open = false;
    std::string path;
    std::string text;
    int page = 0;
    int lines = 0;
    int32_t page_length = 57;
    int32_t page_width = 0;  // 0: no limit
    int32_t tab_width = 4;
    std::string header;  // holds one %4d for the page number
    std::string heading = kStatementHeading;
    ObjectCapture object;
    std::vector<QueuedMessage> messages;
    size_t message_bytes = 0;
};
ListingState g_listing;

void put(const std::string& s) { g_listing.text += s; }

void pageBreak() {
    ListingState& l = g_listing;
    l.lines = 0;
    if (l.page > 0) put("\f");
    ++l.page;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4d", l.page);
    std::string header = l.header;
    size_t at = header.find("%4d");
    if (at != std::string::npos) header.replace(at, 3, buf);
    put(header);
    put(g_names.title + "\n");
    put(g_names.subtitle + "\n");
    put((g_stream ? g_stream->path : std::string()) + "\n\n");
    put(l.heading + "\n");
}

// One body line: a new page first when the page is full.
void bodyLine(const std::string& line) {
    if (g_listing.lines > g_listing.page_length) pageBreak();
    put(line);
    ++g_listing.lines;
}

// The 20 characters after the location: units of the capture from `first`,
// at most `limit` of them.
std::string unitFields(const ObjectCapture& o, int32_t first, int32_t limit) {
    std::string s;
    for (int32_t i = 0; i < limit; ++i) {
        int32_t k = first + i;
        bool have = k < o.count;
        const uint8_t* p = have ? o.units + size_t(k) * o.unit_width : nullptr;
        switch (o.unit_width) {
        case 1:
            if (have) s += format_string("%02X ", p[0]);
            break;
        case 2:
            s += have ? format_string("%04X ", unsigned(p[0] | (p[1] << 8))) : "     ";
            break;
        default:
            s += have ? format_string("%08lX ", (unsigned long)(uint32_t(p[0]) | (uint32_t(p[1]) << 8) |
                                                      (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)))
                      : "         ";
            break;
        }
    }
    s.resize(20, ' ');
    return s;
}

int32_t unitsPerLine(uint16_t width) { return width == 1 ? 6 : width == 2 ? 4 : 2; }

// The source text cut at the page width (tabs advance to the next
// multiple of the tab width); true when it was cut.
bool cutSource(const char* line, std::string& out) {
    out.clear();
    int32_t width = g_listing.page_width;
    int32_t tab = g_listing.tab_width > 0 ? g_listing.tab_width : 1;
    int32_t column = 0;
    for (const char* p = line; *p && *p != '\n'; ++p) {
        int32_t next = *p == '\t' ? (column / tab + 1) * tab : column + 1;
        if (width > 0 && next > width) return true;
        out.push_back(*p);
        column = next;
    }
    return false;
}

void printStatement(bool continuation) {
    const ObjectCapture& o = g_listing.object;
    const AsmStream* s = g_stream;
    char t0 = s ? s->type[0] : 'A', t1 = s ? s->type[1] : ' ', mark = s ? s->type[2] : ' ';
    int line = s ? s->line : 0;
    std::string object;
    int32_t shown = 0;
    int32_t byteCount = int32_t(g_options & OPT_BYTE_COUNT);
    if (o.count < 0) {
        object = std::string(19, ' ') + format_string("%8.8s", o.value.c_str()) + "  ";
    } else if (o.count > 0) {
        int32_t limit = unitsPerLine(o.unit_width);
        if (byteCount && o.unit_width == 1) limit = std::min(limit, byteCount);
        shown = std::min(o.count, limit);
        object = format_string("%08lX ", (unsigned long)o.location) + unitFields(o, 0, shown);
    } else if (o.location_shown) {
        object = format_string("%08lX ", (unsigned long)o.location) + std::string(20, ' ');
    } else {
        object = std::string(29, ' ');
    }
    std::string source;
    bool cut = cutSource(g_line, source);
    bodyLine(object + t0 + t1 + mark + ' ' + (cut ? 't' : ' ') + format_string("%5d ", line) + source + "\n");
    // The units beyond the first line.
    bool forced = byteCount && o.unit_width == 1;
    if (o.count <= shown || (!continuation && !forced)) return;
    int32_t per = unitsPerLine(o.unit_width);
    for (int32_t k = shown; k < o.count; k += per) {
        int32_t n = std::min(per, o.count - k);
        uint32_t at = o.location + uint32_t(k);
        bodyLine(format_string("%08lX ", (unsigned long)at) + unitFields(o, k, n) + t0 + t1 + mark +
                 (forced ? ' ' : 'd') + ' ' + format_string("%5d", line) + "\n");
    }
}

void flushMessages() {
    const AsmStream* s = g_stream;
    for (const QueuedMessage& m : g_listing.messages) {
        if (m.user) {
            std::string type = std::string(1, s ? s->type[0] : 'A') + (s ? s->type[1] : ' ') + "n ";
            bodyLine(std::string(29, ' ') + format_string("%s %5d ", type.c_str(), s ? s->line : 0) + m.text);
        } else {
            bodyLine(m.text);
        }
    }
    g_listing.messages.clear();
    g_listing.message_bytes = 0;
}

void queue(bool user, const char* text) {
    ListingState& l = g_listing;
    if (g_pass != 2 || !opt(OPT_LISTING) || !l.open) return;
    std::string t = text ? text : "";
    if (user && (t.empty() || t.back() != '\n')) t += "\n";
    if (int(l.messages.size()) >= kMessageEntries || l.message_bytes + t.size() + 1 > kMessageArea) return;
    l.message_bytes += t.size() + 1;
    l.messages.push_back({user, t});
}

// A new page with its own column heading.
void tablePage(const std::string& heading) {
    g_listing.heading = heading;
    pageBreak();
}

void symbolTable() {
    tablePage("Symbol Name                      Value\t  Section");
    SymbolList list = symbol_list_build();
    unsigned long printed = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        const AsmSymbol* s = list.items[i];
        std::string value;
        if (s->cls == CLASS_EXTERNAL) {
            if (s->kind == SYMKIND_SECTION && s->section) {
                if (!(s->section->flags & SECFLAG_USED)) continue;
                value = "Section ";
            } else {
                value = "External";
            }
        } else if (s->cls == CLASS_ILLEGAL || s->kind == 7) {
            continue;
        } else if (s->cls == CLASS_UNDEFINED && s->debug && s->debug->symbol && s->debug->symbol != s) {
            value = s->debug->symbol->name;
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_FLOAT) {
            value = format_string("%lg", s->value.d);
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_STRING) {
            value = s->value.text ? s->value.text : "";
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_REGISTER && s->value.reg) {
            value = s->value.reg->name;
        } else {
            value = format_string("%08lX", (unsigned long)s->value.u);
        }
        const char* section = s->section && s->section->symbol ? s->section->symbol->name : "";
        bodyLine(format_string("%-32.32s %s %s\n", s->name, value.c_str(), section));
        ++printed;
    }
    bodyLine("\n");
    bodyLine(format_string("%5lu Symbols.\n", printed));
}

void crossReference() {
    tablePage("Symbol Name                      References");
    SymbolList list = symbol_list_build();
    for (uint32_t i = 0; i < list.count; ++i) {
        const AsmSymbol* s = list.items[i];
        if (!s->xref) continue;
        std::string text;
        bool first = true;
        auto print = [&] {
            bodyLine(format_string("%-32.32s %s\n", first ? s->name : "", text.c_str()));
            first = false;
            text.clear();
        };
        for (const XrefRecord* r = s->xref; r; r = r->next) {
            text += format_string(r->key == XREF_DEFINITION ? "%5ld*" : "%5ld ", long(r->line));
            if (text.size() > 40) print();
        }
        if (!text.empty()) print();
    }
}

void referenceCounts() {
    tablePage("Machine Instruction Reference Count");
    for (int32_t i = 0; i < g_processor.mnemonic_count; ++i) {
        const MnemonicEntry& m = g_processor.mnemonics[i];
        bodyLine(format_string("%19.19s %ld\n", m.name, long(m.use_count)));
    }
    for (int32_t p = 0; p < g_processor.opcode_page_count && g_processor.opcode_pages; ++p) {
        const OpcodePage& page = g_processor.opcode_pages[p];
        std::string heading = format_string("Machine Instruction Page %d Reference Counts. ", p);
        for (int32_t k = 0; k < page.prefix_count && k < 4; ++k) heading += format_string("%02X ", page.prefix[k]);
        tablePage(heading);
        uint32_t largest = 0;
        for (uint32_t c : page.counts) largest = std::max(largest, c);
        int width = 2;
        for (uint32_t m = largest; m > 10; m /= 10) ++width;
        std::string digits;
        for (int d = 0; d < 16; ++d) digits += format_string("%*X", width, d);
        bodyLine(" " + digits + "\n");
        for (int row = 0; row < 16; ++row) {
            std::string counts;
            for (int col = 0; col < 16; ++col)
                counts += format_string("%*ld", width, long(page.counts[row * 16 + col]));
            bodyLine(format_string("%X%s\n", row, counts.c_str()));
        }
    }
}

void writeEnd() {
    flushMessages();
    if (opt(OPT_SYMBOL_TABLE)) symbolTable();
    if (opt(OPT_XREF)) crossReference();
    if (opt(OPT_REF_COUNTS)) referenceCounts();
    tablePage("");
    bodyLine(format_string("%5u Warnings\n", unsigned(g_diag.warnings)));
    bodyLine(format_string("%5u Errors\n", unsigned(g_diag.errors)));
}

}  // namespace

void listing_init() {
    g_listing = ListingState{};
}

void listing_reset() {
    g_options |= OPT_LIST_SWITCHES;
    g_listing.page_length = 57;
    g_listing.page_width = 0;
    g_listing.object = ObjectCapture{};
    g_listing.messages.clear();
    g_listing.message_bytes = 0;
}

void listing_open(const std::string& source, const std::string& name) {
    ListingState& l = g_listing;
    std::string path = name.empty() ? platform::path::changeExtension(source, ".lst") : name;
    std::string native = platform::path::toNative(path);
    std::string folder = platform::path::directory(native);
    const std::string dir = folder.empty() ? std::string(".") : folder;
    if (native.empty() || platform::path::isDirectory(native) || !platform::path::isDirectory(dir) ||
        ::access(dir.c_str(), W_OK | X_OK) != 0) {
        asm_report_fatal(FATAL_OPEN_LISTING, path.c_str());
    }
    l.open = true;
    l.path = native;
    l.text.clear();
    l.page = 0;
    l.lines = 1 << 30;  // the first line starts a page
    l.heading = kStatementHeading;
    l.header = format_string("%s.  Version %s    ", kProductName, kProductVersion);
    std::tm now = platform::clock::localNow();
    char date[64];
    if (std::strftime(date, sizeof date, "%d-%b-%y    %H:%M:%S", &now) > 0) l.header += date;
    else l.header += "DD-MMM-YY    HH:MM:SS ";
    l.header += "   Page: %4d\n";
}

void listing_close(bool aborted) {
    ListingState& l = g_listing;
    if (!l.open) return;
    if (!aborted) writeEnd();
    l.open = false;
    std::string error;
    bool ok = platform::text::writeFileAtomic(l.path, platform::text::toCrLf(l.text), error);
    l.text.clear();
    if (!ok && !aborted) asm_report_fatal(FATAL_WRITE_LISTING);
}

void listing_write_line() {
    ListingState& l = g_listing;
    if (!l.open || g_pass != 2) return;
    bool inMacro = opt(OPT_STATE_MACRO);
    bool falseBranch = opt(OPT_STATE_FALSE);
    bool generated = opt(OPT_STATE_GENERATED);
    bool listed = opt(OPT_LIST_ON);
    if (falseBranch && !opt(OPT_LIST_LOGIC)) listed = false;
    if (generated && !opt(OPT_LIST_STRUCT)) listed = false;
    if (inMacro) {
        if (!opt(OPT_LIST_MACRO)) listed = false;
        if (falseBranch && !opt(OPT_LIST_MLOGIC)) listed = false;
        if (generated && !opt(OPT_LIST_MSTRUCT)) listed = false;
    }
    bool continuation = opt(OPT_LIST_DATA) && (!inMacro || opt(OPT_LIST_MDATA));
    if (listed) printStatement(continuation);
    flushMessages();
    l.object = ObjectCapture{};
}

void listing_add_message(const char* text) { queue(false, text); }
void listing_add_text(const char* text) { queue(true, text); }

void listing_set_location(uint32_t location) {
    if (g_pass != 2 || !opt(OPT_LISTING)) return;
    g_listing.object.location_shown = true;
    g_listing.object.location = location;
}

void listing_set_value(const AsmSymbol* s) {
    if (g_pass != 2 || !opt(OPT_LISTING) || !s) return;
    ObjectCapture& o = g_listing.object;
    o.count = -1;
    if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_FLOAT) o.value = format_string("%lg", s->value.d);
    else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_STRING) o.value = std::string(s->value.text ? s->value.text : "").substr(0, 31);
    else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_REGISTER && s->value.reg)
        o.value = format_string("%-8.8s", s->value.reg->name);
    else o.value = format_string("%08lX", (unsigned long)s->value.u);
}

void listing_add_units(uint32_t location, const uint8_t* data, uint32_t count, uint16_t width) {
    if (g_pass != 2 || !opt(OPT_LISTING) || !count) return;
    ObjectCapture& o = g_listing.object;
    if (o.count > 0) {
        // Units that follow the ones captured join them.
        if (o.unit_width == width && o.units + size_t(o.count) * width == data &&
            o.location + uint32_t(o.count) == location) {
            o.count += int32_t(count);
        }
        return;
    }
    o.location_shown = true;
    o.location = location;
    o.unit_width = width;
    o.units = data;
    o.count = int32_t(count);
    o.value.clear();
}

void listing_new_page() {
    if (g_pass == 2) g_listing.lines = 1 << 30;
}

void listing_set_page_length(int32_t lines) { g_listing.page_length = lines; }
void listing_set_width(int32_t columns) { g_listing.page_width = columns; }
void listing_set_tab(int32_t columns) { g_listing.tab_width = columns; }

}  // namespace tarnasm

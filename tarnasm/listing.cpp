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
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/output.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// Both limits hold for the messages waiting between two flushes, since flushMessages empties the
// queue and sets the byte count back to zero.
constexpr int kMessageEntries = 20;
constexpr size_t kMessageArea = 666;

void put(Assembler& a, const std::string& s) { a.listing.text += s; }

// Starts a page and sets the line count back to zero; the heading lines go out through put, so
// they don't count towards the page length. The form feed comes before each page but the first.
void pageBreak(Assembler& a) {
    ListingState& l = a.listing;
    l.lines = 0;
    if (l.page > 0) put(a, "\f");
    ++l.page;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4d", l.page);
    // Works on a copy, because the stored header must keep its "%4d" mark for the pages that
    // follow. The mark is three characters long, hence the 3 in the replace.
    std::string header = l.header;
    size_t at = header.find("%4d");
    if (at != std::string::npos) header.replace(at, 3, buf);
    put(a, header);
    put(a, a.names.title + "\n");
    put(a, a.names.subtitle + "\n");
    // Without a current stream the path is empty, but its line is still written, so the layout of
    // the heading stays the same.
    put(a, (a.streams.current ? a.streams.current->path : std::string()) + "\n\n");
    put(a, l.heading + "\n");
}

// One body line: a new page first when the page is full.
void bodyLine(Assembler& a, const std::string& line) {
    // The test comes before the line is written, so a page break asked for by a huge line count
    // takes effect only when there is a line to put on the new page.
    if (a.listing.lines > a.listing.page_length) pageBreak(a);
    put(a, line);
    ++a.listing.lines;
}

// The 20 characters after the location: units of the capture from `first`,
// at most `limit` of them.
std::string unitFields(const ObjectCapture& o, int32_t first, int32_t limit) {
    // Units are put together from their bytes with the lowest byte first, whatever the byte order
    // of the host: bytes 34 12 with a width of 2 print as 1234.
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
    // Pads to the fixed field, so that what follows lines up: six single bytes take 18 characters
    // and get two blanks, four words fill all 20.
    s.resize(20, ' ');
    return s;
}

// The largest number of units whose digits and blanks fit the 20 characters: 6 * 3, 4 * 5 and 2 *
// 9.
int32_t unitsPerLine(uint16_t width) { return width == 1 ? 6 : width == 2 ? 4 : 2; }

// The source text cut at the page width (tabs advance to the next
// multiple of the tab width); true when it was cut.
bool cutSource(Assembler& a, const char* line, std::string& out) {
    out.clear();
    int32_t width = a.listing.page_width;
    // A tab width of zero or less counts as 1, which keeps the division below from dividing by
    // zero.
    int32_t tab = a.listing.tab_width > 0 ? a.listing.tab_width : 1;
    int32_t column = 0;
    for (const char* p = line; *p && *p != '\n'; ++p) {
        // With a tab width of 8, a tab at column 3 moves to (3 / 8 + 1) * 8 = 8. Only the column
        // is computed this way; the tab itself is copied as it is.
        int32_t next = *p == '\t' ? (column / tab + 1) * tab : column + 1;
        // A page width of zero means no limit. A character that would end beyond the width is left
        // out together with the rest of the line.
        if (width > 0 && next > width) return true;
        out.push_back(*p);
        column = next;
    }
    return false;
}

// Prints the statement as 29 columns of object field, the type letters, a cut mark, the line
// number and the source. The sign of the capture's count picks the object field: negative for a
// value, positive for units, zero for a location alone or blanks.
void printStatement(Assembler& a, bool continuation) {
    const ObjectCapture& o = a.listing.object;
    const AsmStream* s = a.streams.current;
    char t0 = s ? s->type[0] : 'A', t1 = s ? s->type[1] : ' ', mark = s ? s->type[2] : ' ';
    int line = s ? s->line : 0;
    std::string object;
    int32_t shown = 0;
    // The masked option bits are used directly as a number, without a shift; zero means that no
    // byte count is set.
    int32_t byteCount = int32_t(a.options & OPT_BYTE_COUNT);
    if (o.count < 0) {
        // 19 blanks, 8 characters of value and 2 blanks make the same 29 columns as a location
        // with its units. A longer value is cut to 8 characters here.
        object = std::string(19, ' ') + format_string("%8.8s", o.value.c_str()) + "  ";
    } else if (o.count > 0) {
        int32_t limit = unitsPerLine(o.unit_width);
        // The byte count can only lower the number of bytes on the first line; above 6 the field
        // width still decides.
        if (byteCount && o.unit_width == 1) limit = std::min(limit, byteCount);
        shown = std::min(o.count, limit);
        object = format_string("%08lX ", (unsigned long)o.location) + unitFields(o, 0, shown);
    } else if (o.location_shown) {
        object = format_string("%08lX ", (unsigned long)o.location) + std::string(20, ' ');
    } else {
        object = std::string(29, ' ');
    }
    std::string source;
    bool cut = cutSource(a, a.streams.line, source);
    bodyLine(a, object + t0 + t1 + mark + ' ' + (cut ? 't' : ' ') + format_string("%5d ", line) + source + "\n");
    // The units beyond the first line.
    bool forced = byteCount && o.unit_width == 1;
    // Also leaves for a value or an empty capture, where the count is -1 or 0 and nothing was
    // shown. A byte count asks for the remaining bytes even when data continuation is switched
    // off.
    if (o.count <= shown || (!continuation && !forced)) return;
    int32_t per = unitsPerLine(o.unit_width);
    for (int32_t k = shown; k < o.count; k += per) {
        int32_t n = std::min(per, o.count - k);
        // Locations advance by units, not bytes. With a byte count of 4 and ten bytes at 100 hex,
        // the first line shows four and the next shows six at 104.
        uint32_t at = o.location + uint32_t(k);
        bodyLine(a, format_string("%08lX ", (unsigned long)at) + unitFields(o, k, n) + t0 + t1 + mark +
                        (forced ? ' ' : 'd') + ' ' + format_string("%5d", line) + "\n");
    }
}

// User text is moved under the statement columns and gets the type letters, an "n" and the line
// number; other messages are printed just as they were queued.
void flushMessages(Assembler& a) {
    const AsmStream* s = a.streams.current;
    for (const QueuedMessage& m : a.listing.messages) {
        if (m.user) {
            std::string type = std::string(1, s ? s->type[0] : 'A') + (s ? s->type[1] : ' ') + "n ";
            bodyLine(a, std::string(29, ' ') + format_string("%s %5d ", type.c_str(), s ? s->line : 0) + m.text);
        } else {
            bodyLine(a, m.text);
        }
    }
    a.listing.messages.clear();
    a.listing.message_bytes = 0;
}

// Takes a message only in pass 2 with the listing switched on and open; otherwise it is ignored
// here.
void queue(Assembler& a, bool user, const char* text) {
    ListingState& l = a.listing;
    if (a.pass != 2 || !opt(a, OPT_LISTING) || !l.open) return;
    std::string t = text ? text : "";
    // bodyLine adds no line end, so user text gets one if it lacks it. Other messages must bring
    // their own.
    if (user && (t.empty() || t.back() != '\n')) t += "\n";
    // A message that doesn't fit is dropped whole, not cut. With 600 bytes in use, 70 more plus
    // one make 671 and are refused, while a shorter one can still get in later.
    if (int(l.messages.size()) >= kMessageEntries || l.message_bytes + t.size() + 1 > kMessageArea) return;
    l.message_bytes += t.size() + 1;
    l.messages.push_back({user, t});
}

// A new page with its own column heading.
void tablePage(Assembler& a, const std::string& heading) {
    // The heading stays in the listing state, so a table that runs over onto further pages repeats
    // it there.
    a.listing.heading = heading;
    pageBreak(a);
}

void symbolTable(Assembler& a) {
    tablePage(a, "Symbol Name                      Value\t  Section");
    SymbolList list = symbol_list_build(a);
    unsigned long printed = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        const AsmSymbol* s = list.items[i];
        std::string value;
        if (s->cls == CLASS_EXTERNAL) {
            if (s->kind == SYMKIND_SECTION && s->section) {
                // Sections that were not used are left out of the table and of the count at its
                // end.
                if (!(s->section->flags & SECFLAG_USED)) continue;
                value = "Section ";
            } else {
                value = "External";
            }
        } else if (s->cls == CLASS_ILLEGAL || s->kind == 7) {
            continue;
        } else if (const DebugRecord* d = symbol_extras(s).debug;
                   s->cls == CLASS_UNDEFINED && d && d->symbol && d->symbol != s) {
            // An undefined symbol whose debug record points to a different symbol shows that
            // symbol's name in place of a value.
            value = d->symbol->name;
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_FLOAT) {
            value = format_string("%lg", s->value.d);
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_STRING) {
            value = s->value.text ? s->value.text : "";
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_REGISTER && s->value.reg) {
            value = s->value.reg->name;
        } else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_CONDITION && s->value.cond) {
            // Like a register, by its name: the value is where its row lies.
            value = s->value.cond->name;
        } else {
            // The fallback for the remaining cases, among them a register or condition symbol
            // whose pointer is null.
            value = format_string("%08lX", (unsigned long)s->value.u);
        }
        const char* section = s->section && s->section->symbol ? s->section->symbol->name : "";
        bodyLine(a, format_string("%-32.32s %s %s\n", s->name, value.c_str(), section));
        // Counts the rows printed rather than taking list.count, since the loop skips some
        // symbols.
        ++printed;
    }
    bodyLine(a, "\n");
    bodyLine(a, format_string("%5lu Symbols.\n", printed));
}

void crossReference(Assembler& a) {
    tablePage(a, "Symbol Name                      References");
    SymbolList list = symbol_list_build(a);
    for (uint32_t i = 0; i < list.count; ++i) {
        const AsmSymbol* s = list.items[i];
        const XrefList* xref = symbol_extras(s).xref;
        if (!xref) continue;
        std::string text;
        bool first = true;
        auto print = [&] {
            // Only the first row of a symbol carries its name; later rows leave that column blank.
            bodyLine(a, format_string("%-32.32s %s\n", first ? s->name : "", text.c_str()));
            first = false;
            text.clear();
        };
        for (const XrefRecord* r = xref->first; r; r = r->next) {
            text += format_string(r->key == XREF_DEFINITION ? "%5ld*" : "%5ld ", long(r->line));
            // An entry takes six characters for line numbers of up to five digits, so a row is
            // printed at the seventh, when the text reaches 42.
            if (text.size() > 40) print();
        }
        // Prints the last, partly filled row. A list without records prints nothing at all.
        if (!text.empty()) print();
    }
}

void referenceCounts(Assembler& a) {
    tablePage(a, "Machine Instruction Reference Count");
    for (int32_t i = 0; i < a.processor.mnemonic_count; ++i) {
        const MnemonicEntry& m = a.processor.mnemonics[i];
        bodyLine(a, format_string("%19.19s %ld\n", m.name, long(m.use_count)));
    }
    for (int32_t p = 0; p < a.processor.opcode_page_count && a.processor.opcode_pages; ++p) {
        const OpcodePage& page = a.processor.opcode_pages[p];
        std::string heading = format_string("Machine Instruction Page %d Reference Counts. ", p);
        for (int32_t k = 0; k < page.prefix_count && k < 4; ++k) heading += format_string("%02X ", page.prefix[k]);
        tablePage(a, heading);
        uint32_t largest = 0;
        for (uint32_t c : page.counts) largest = std::max(largest, c);
        int width = 2;
        // One width serves the whole page, taken from its largest count: 250 goes to 25 and then
        // 2, which raises the width from 2 to 4.
        for (uint32_t m = largest; m > 10; m /= 10) ++width;
        std::string digits;
        for (int d = 0; d < 16; ++d) digits += format_string("%*X", width, d);
        bodyLine(a, " " + digits + "\n");
        // The row is the high hex digit of the opcode and the column the low one, so the count of
        // 3A stands in row 3 under A.
        for (int row = 0; row < 16; ++row) {
            std::string counts;
            for (int col = 0; col < 16; ++col)
                counts += format_string("%*ld", width, long(page.counts[row * 16 + col]));
            bodyLine(a, format_string("%X%s\n", row, counts.c_str()));
        }
    }
}

// Messages still waiting are flushed first, so that they come before the tables. The page with the
// warning and error counts is written whatever the options say.
void writeEnd(Assembler& a) {
    flushMessages(a);
    if (opt(a, OPT_SYMBOL_TABLE)) symbolTable(a);
    if (opt(a, OPT_XREF)) crossReference(a);
    if (opt(a, OPT_REF_COUNTS)) referenceCounts(a);
    tablePage(a, "");
    bodyLine(a, format_string("%5u Warnings\n", unsigned(a.diag.warnings)));
    bodyLine(a, format_string("%5u Errors\n", unsigned(a.diag.errors)));
}

}  // namespace

void listing_reset(Assembler& a) {
    a.options |= OPT_LIST_SWITCHES;
    a.listing.page_length = 57;
    a.listing.page_width = 0;
    a.listing.object = ObjectCapture{};
    a.listing.messages.clear();
    a.listing.message_bytes = 0;
}

// A name that was given wins; otherwise the source path is used with its extension changed to
// .lst.
std::string listing_file_name(const std::string& source, const std::string& name) {
    return name.empty() ? platform::path::changeExtension(source, ".lst") : name;
}

void listing_open(Assembler& a, const std::string& source, const std::string& name) {
    ListingState& l = a.listing;
    std::string path = listing_file_name(source, name);
    std::string native = platform::path::toNative(path);
    l.open = true;
    l.path = native;
    l.text.clear();
    l.page = 0;
    l.lines = 1 << 30;  // the first line starts a page
    l.heading = kStatementHeading;
    l.header = format_string("%s.  Version %s    ", kProductName, kProductVersion);
    std::tm now = platform::clock::localNow();
    char date[64];
    // strftime returns 0 when the result doesn't fit the buffer, whose contents can't be used
    // then; a fixed text takes its place.
    if (std::strftime(date, sizeof date, "%d-%b-%y    %H:%M:%S", &now) > 0) l.header += date;
    else l.header += "DD-MMM-YY    HH:MM:SS ";
    // Added after the formatting above, so the "%4d" stays in the header as plain text until
    // pageBreak fills in the number.
    l.header += "   Page: %4d\n";
}

void listing_close(Assembler& a, bool aborted) {
    ListingState& l = a.listing;
    // A second close, or one without an open, does nothing.
    if (!l.open) return;
    if (!aborted) writeEnd(a);
    l.open = false;
    // An aborted run keeps the listing of the run before: its own is dropped.
    std::string text = aborted ? std::string() : platform::text::toCrLf(l.text);
    l.text.clear();
    if (!aborted) output_stage(a, l.path, text, true);
}

// Prints the captured object code with the current source line, then its messages, and clears the
// capture for the next statement.
void listing_write_line(Assembler& a) {
    ListingState& l = a.listing;
    if (!l.open || a.pass != 2) return;
    bool inMacro = opt(a, OPT_STATE_MACRO);
    bool falseBranch = opt(a, OPT_STATE_FALSE);
    bool generated = opt(a, OPT_STATE_GENERATED);
    bool listed = opt(a, OPT_LIST_ON);
    // Each state of the statement can only take the listing away. A false branch inside a macro is
    // listed only with the general, logic, macro and macro logic switches all on.
    if (falseBranch && !opt(a, OPT_LIST_LOGIC)) listed = false;
    if (generated && !opt(a, OPT_LIST_STRUCT)) listed = false;
    if (inMacro) {
        if (!opt(a, OPT_LIST_MACRO)) listed = false;
        if (falseBranch && !opt(a, OPT_LIST_MLOGIC)) listed = false;
        if (generated && !opt(a, OPT_LIST_MSTRUCT)) listed = false;
    }
    bool continuation = opt(a, OPT_LIST_DATA) && (!inMacro || opt(a, OPT_LIST_MDATA));
    if (listed) printStatement(a, continuation);
    // Outside the test of listed, so messages appear even when their statement is hidden.
    flushMessages(a);
    l.object = ObjectCapture{};
}

void listing_add_message(Assembler& a, const char* text) { queue(a, false, text); }
void listing_add_text(Assembler& a, const char* text) { queue(a, true, text); }

void listing_set_byte_count(Assembler& a, int bytes) {
    // Bits of the number outside the mask are dropped, so they can't change other options.
    a.options = (a.options & ~OPT_BYTE_COUNT) | (uint32_t(bytes) & OPT_BYTE_COUNT);
}

// Shows a location for a statement without object code. Called after units were captured, it would
// change the location they are printed with and the one that further units must follow.
void listing_set_location(Assembler& a, uint32_t location) {
    if (a.pass != 2 || !opt(a, OPT_LISTING)) return;
    a.listing.object.location_shown = true;
    a.listing.object.location = location;
}

void listing_set_value(Assembler& a, const AsmSymbol* s) {
    if (a.pass != 2 || !opt(a, OPT_LISTING) || !s) return;
    ObjectCapture& o = a.listing.object;
    // The -1 marks the capture as a value and takes the place of units captured before. Units
    // added later replace the value in turn.
    o.count = -1;
    if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_FLOAT) o.value = format_string("%lg", s->value.d);
    else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_STRING) o.value = std::string(s->value.text ? s->value.text : "").substr(0, 31);
    else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_REGISTER && s->value.reg)
        o.value = format_string("%-8.8s", s->value.reg->name);
    else if (s->cls == CLASS_ABSOLUTE && s->type == TYPE_CONDITION && s->value.cond)
        o.value = format_string("%-8.8s", s->value.cond->name);
    else o.value = format_string("%08lX", (unsigned long)s->value.u);
}

// Keeps the pointer and not a copy of the bytes, so the data must stay valid and unchanged until
// listing_write_line has printed the statement.
void listing_add_units(Assembler& a, uint32_t location, const uint8_t* data, uint32_t count, uint16_t width) {
    if (a.pass != 2 || !opt(a, OPT_LISTING) || !count) return;
    ObjectCapture& o = a.listing.object;
    if (o.count > 0) {
        // Units that follow the ones captured join them.
        if (o.unit_width == width && o.units + size_t(o.count) * width == data &&
            o.location + uint32_t(o.count) == location) {
            // Units join only if they have the same width and follow both in memory and in
            // location: after three words at 100 hex, the next must lie 6 bytes further on and
            // have location 103.
            o.count += int32_t(count);
        }
        // Units that don't follow on are left out of the listing; the first run stays.
        return;
    }
    o.location_shown = true;
    o.location = location;
    o.unit_width = width;
    o.units = data;
    o.count = int32_t(count);
    o.value.clear();
}

void listing_new_page(Assembler& a) {
    // Only marks the page as full; bodyLine makes the break, so several calls in a row give a
    // single new page.
    if (a.pass == 2) a.listing.lines = 1 << 30;
}

void listing_set_page_length(Assembler& a, int32_t lines) { a.listing.page_length = lines; }
void listing_set_width(Assembler& a, int32_t columns) { a.listing.page_width = columns; }
void listing_set_tab(Assembler& a, int32_t columns) { a.listing.tab_width = columns; }

}  // namespace tarnasm

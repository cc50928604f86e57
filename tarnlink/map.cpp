// The link map: a paged text report. Its front page lists the inputs; the
// command list and every error and warning follow as the link runs; at the
// end come the overlaps, the spaces, the sections by space and by module,
// the global symbols by address and by name, their cross reference, the
// entry point and the totals. Every page starts with the program's header
// line and the title of the current report part.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/path.h"
#include "platform/tempfile.h"
#include "tarnlink/driver.h"
#include "tarnlink/linker.h"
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

// Written text gathers in `lk.map.out` and goes to the file in pieces of
// this size, and when the map is closed or kept after a fatal error.
constexpr size_t kMapWriteSize = 64 * 1024;

bool writePending(MapState& map) {
    errno = 0;
    bool written = std::fwrite(map.out.data(), 1, map.out.size(), map.file) == map.out.size();
    map.out.clear();
    written = written && !std::ferror(map.file);
    if (!written && map.writeError == 0) map.writeError = errno ? errno : EIO;
    return written;
}

// Fatal 13 with the map's name and the system's reason for the failed write.
[[noreturn]] void mapWriteFailed(Linker& lk) {
    const std::string name = lnk_map_file_name(lk, lk.run.outputName);
    const int error = lk.map.writeError ? lk.map.writeError : EIO;
    lnk_report_fatal(lk, LFATAL_MAP_WRITE, name.c_str(), std::strerror(error));
}

// Text lines end with CR LF in the file.
void put(Linker& lk, std::string_view text) {
    std::string& out = lk.map.out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, end - at)).append("\r\n");
        at = end + 1;
    }
    if (out.size() >= kMapWriteSize && !writePending(lk.map)) mapWriteFailed(lk);
}

void pageBreak(Linker& lk) {
    lk.map.lines = 0;
    if (lk.map.page > 0) put(lk, "\f");
    ++lk.map.page;
    put(lk, format_string(lk.map.header.c_str(), lk.map.page));
    put(lk, "\n");
    if (!lk.map.title.empty()) put(lk, lk.map.title + "\n");
    if (!lk.map.underline.empty()) put(lk, lk.map.underline + "\n");
}

void pageLine(Linker& lk, std::string_view text) {
    if (lk.map.lines > kPageLength) pageBreak(lk);
    ++lk.map.lines;
    put(lk, text);
}

// A line formatted on the stack; only a longer one takes the heap.
void pagePrintf(Linker& lk, const char* format, ...) __attribute__((format(printf, 2, 3)));
void pagePrintf(Linker& lk, const char* format, ...) {
    char text[512];
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n >= 0 && size_t(n) < sizeof text) pageLine(lk, std::string_view(text, size_t(n)));
    else pageLine(lk, format_string_v(format, copy));
    va_end(copy);
}

// The fixed columns of the lines written once per symbol, reference or
// segment, made on the stack as printf would write them: "%-W.Ws",
// "%08lX", "%Wlu". Every such line's columns fit (at most 70 characters).
struct Columns {
    char text[96];
    size_t size = 0;

    Columns& field(const char* value, size_t width) {
        size_t n = strnlen(value, width);
        std::memcpy(text + size, value, n);
        std::memset(text + size + n, ' ', width - n);
        size += width;
        return *this;
    }
    Columns& literal(std::string_view value) {
        std::memcpy(text + size, value.data(), value.size());
        size += value.size();
        return *this;
    }
    Columns& hex8(uint32_t value) {
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = 7; i >= 0; --i, value >>= 4) text[size + i] = kDigits[value & 15];
        size += 8;
        return *this;
    }
    Columns& decimal(uint32_t value, size_t width) {
        char digits[16];
        size_t n = size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        if (n < width) {
            std::memset(text + size, ' ', width - n);
            size += width - n;
        }
        return literal(std::string_view(digits, n));
    }
    std::string_view view() const { return std::string_view(text, size); }
};

void newPart(Linker& lk, const char* title, const char* underline) {
    lk.map.title = title;
    lk.map.underline = underline;
    pageBreak(lk);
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


uint32_t lastAddress(uint32_t base, uint32_t length) { return length ? base + length - 1 : base; }

const char* moduleName(const LnkModule* m) { return m ? m->name : "(unknown)"; }

// The global symbols of the map (section names are no symbols), each with
// its sort key: first the space code of the symbol's section (symbols
// without one last) and the address; then, for the order by name without
// regard to case, the first eight bytes of the lower-case name read as one
// big-endian number (zeros after the name's end), which orders two names as
// comparing those bytes would.
struct Keyed {
    uint64_t key;
    LnkSymbol* symbol;
};

// The list is made at its full size at once (the names counted first), so
// that no part of it is copied while it grows.
std::vector<Keyed> globalSymbols(Linker& lk) {
    auto listed = [](const LnkSymbol* s) { return s->kind == SYMKIND_GLOBAL && (s->flags & SYM_DEFINED); };
    size_t count = 0;
    for (const LnkSymbol* s = lk.globals.all; s; s = s->nextAll) count += listed(s);
    std::vector<Keyed> list;
    list.reserve(count);
    for (LnkSymbol* s = lk.globals.all; s; s = s->nextAll) {
        if (!listed(s)) continue;
        uint64_t code = s->fragment ? s->fragment->spaceCode : 0x100;
        list.push_back(Keyed{code << 32 | s->value, s});
    }
    return list;
}

void nameKeys(std::vector<Keyed>& list) {
    for (Keyed& k : list) {
        const char* name = k.symbol->name;
        uint64_t key = 0;
        size_t i = 0;
        for (; i < 8 && name[i]; ++i) key = key << 8 | uint8_t(ascii_lower(name[i]));
        k.key = i == 0 ? 0 : key << (8 * (8 - i));  // an empty name: no shift by the whole word
    }
}

int byAddress(const Keyed& a, const Keyed& b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; }
// As compare_nocase: the lower-case bytes compared unsigned. Equal keys
// with a zero last byte are names that end within those bytes, and equal.
int byName(const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    if ((a.key & 0xFF) == 0) return 0;
    for (const char *x = a.symbol->name + 8, *y = b.symbol->name + 8;; ++x, ++y) {
        unsigned char cx = uint8_t(ascii_lower(*x)), cy = uint8_t(ascii_lower(*y));
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
    }
}

// Sorts as the map always has, with the shell sort, which places symbols
// that compare equal in an order of its own. When no two symbols compare
// equal there is only one order, and std::sort finds it sooner; otherwise
// `before` makes the list again as it was, for the shell sort.
template <class Compare, class Before>
void mapSort(std::vector<Keyed>& list, Compare compare, Before before) {
    std::sort(list.begin(), list.end(), [&](const Keyed& a, const Keyed& b) { return compare(a, b) < 0; });
    auto equal = [&](const Keyed& a, const Keyed& b) { return compare(a, b) == 0; };
    if (std::adjacent_find(list.begin(), list.end(), equal) == list.end()) return;
    before(list);
    shell_sort(list.data(), list.size(), compare);
}

void definitions(Linker& lk, const char* title, const char* underline, const std::vector<Keyed>& list) {
    newPart(lk, title, underline);
    pagePrintf(lk, "\n");
    pagePrintf(lk, "Symbol                           Address  Module       Segment                         \n");
    pagePrintf(lk, "-------------------------------- -------- ------------ --------------------------------\n");
    for (const Keyed& k : list) {
        const LnkSymbol* s = k.symbol;
        const char* section = s->fragment && s->fragment->section ? s->fragment->section->name : "(unknown)";
        Columns c;
        c.field(s->name, 32).literal(" ").hex8(s->value).literal(" ").field(moduleName(s->module), 12).literal(" ");
        std::string& line = lk.map.line;
        line.assign(c.view()).append(section).append("\n");
        pageLine(lk, line);
    }
    pagePrintf(lk, "\n");
    pagePrintf(lk, "%5lu External symbols.\n", static_cast<unsigned long>(list.size()));
}

void overlaps(Linker& lk) {
    newPart(lk, "SEGMENT OVERLAYS:", "=================");
    pagePrintf(lk, "\n");
    pagePrintf(lk, "         Name                             Base     Top      Length   \n");
    pagePrintf(lk, "         -------------------------------- -------- -------- -------- \n");
    for (const LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (const LnkFragment* f = sp->overlaps; f; f = f->nextOverlap) {
            pagePrintf(
                lk, "Section: %-32.32s %08lX %08lX %8lu\n", f->symbol->name, static_cast<unsigned long>(f->address),
                static_cast<unsigned long>(lastAddress(f->address, f->size)), static_cast<unsigned long>(f->size));
        }
    }
    pagePrintf(lk, "\n");
}

void spaces(Linker& lk) {
    newPart(lk, "SPACE ALLOCATION:", "=================");
    pagePrintf(lk, "\n");
    pagePrintf(lk, "Space                            Base     Top      Span    \n");
    pagePrintf(lk, "-------------------------------- -------- -------- --------\n");
    for (const LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        pagePrintf(lk, "%-32.32s %08lX %08lX %8lXh\n", sp->name, static_cast<unsigned long>(sp->usedLow),
                   static_cast<unsigned long>(sp->usedHigh), static_cast<unsigned long>(sp->span));
    }
    pagePrintf(lk, "\n");

    pagePrintf(lk, "SEGMENTS WITHIN SPACE:\n");
    pagePrintf(lk, "======================\n");
    pagePrintf(lk, "\n");
    for (const LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        lk.map.title = format_string("%-32.32s Type        Base     Top      Span     ", sp->name);
        lk.map.underline = "-------------------------------- ----------- -------- -------- -------- ";
        pagePrintf(lk, "%s\n", lk.map.title.c_str());
        pagePrintf(lk, "%s\n", lk.map.underline.c_str());
        for (const LnkSection* s = sp->sections; s; s = s->nextByName) {
            const char* type = (s->flags & SECT_COPY) ? "* copy of *" : (s->flags & SECT_LOCATED) ? "absolute   "
                                                                                                : "relocatable";
            pagePrintf(lk, "%-32.32s %s %08lX %08lX %8lXh\n", s->name, type, static_cast<unsigned long>(s->base),
                       static_cast<unsigned long>(lastAddress(s->base, s->length)),
                       static_cast<unsigned long>(s->length));
        }
        pagePrintf(lk, "\n");
    }
}

void modules(Linker& lk) {
    newPart(lk, "SEGMENTS WITHIN MODULES:", "========================");
    pagePrintf(lk, "\n");
    lk.map.title = "         Name                             Base     Top      Size     ";
    lk.map.underline = "         -------------------------------- -------- -------- -------- ";
    // Every module's fragments in the order of the spaces and their placement
    // lists, gathered in one walk over them.
    std::unordered_map<const LnkModule*, std::vector<std::pair<const LnkSection*, const LnkFragment*>>> placed;
    for (const LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (const LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) placed[f->module].emplace_back(s, f);
        }
    }
    // The modules of one link mostly share their time stamp: its text is
    // made once for each run of equal stamps.
    uint32_t shownStamp = 0;
    std::string shownTime;
    for (const LnkModule* m = lk.run.modules; m; m = m->next) {
        if (m->state != MODULE_OBJECT && m->state != MODULE_MEMBER) continue;
        if (shownTime.empty() || m->header.timeStamp != shownStamp) {
            shownStamp = m->header.timeStamp;
            shownTime = ctimeText(std::time_t(shownStamp));
        }
        std::string& line = lk.map.line;
        line.assign("Module: ").append(m->name).append(" (File: ").append(m->path).append(") ").append(shownTime);
        pageLine(lk, line);
        line.assign(lk.map.title).append("\n");
        pageLine(lk, line);
        line.assign(lk.map.underline).append("\n");
        pageLine(lk, line);
        for (const auto& [s, f] : placed[m]) {
            Columns c;
            c.literal("Segment: ").field(s->name, 32).literal(" ").hex8(f->address).literal(" ");
            c.hex8(lastAddress(f->address, f->size)).literal(" ").decimal(f->size, 8).literal("\n");
            pageLine(lk, c.view());
        }
        pagePrintf(lk, "\n");
    }
}

void crossReference(Linker& lk, const std::vector<Keyed>& list) {
    newPart(lk, "SYMBOL CROSS REFERENCE:", "=======================");
    pagePrintf(lk, "\n");
    pagePrintf(lk, "Symbol                           Module       Use        \n");
    pagePrintf(lk, "-------------------------------- ------------ ---------- \n");
    auto user = [](const LnkModule* m) { return m ? m->name : "(command)"; };
    for (const Keyed& k : list) {
        const LnkSymbol* s = k.symbol;
        // The definition first, with the name, then the references.
        Columns c;
        pageLine(lk, c.field(s->name, 32).literal(" ").field(user(s->module), 12).literal(" Definition\n").view());
        for (const LnkXref* x = s->xref; x; x = x->next) {
            Columns r;
            pageLine(lk, r.field("", 32).literal(" ").field(user(x->module), 12).literal(" Reference\n").view());
        }
    }
    pagePrintf(lk, "\n");
}

void body(Linker& lk) {
    if (lnk_opt(lk, LNK_OPT_OVERLAP)) overlaps(lk);
    spaces(lk);
    modules(lk);
    auto inTableOrder = [&](std::vector<Keyed>& list) { list = globalSymbols(lk); };
    auto byAddressOrder = [&](std::vector<Keyed>& list) {
        inTableOrder(list);
        mapSort(list, byAddress, inTableOrder);
    };
    std::vector<Keyed> list;
    byAddressOrder(list);
    definitions(lk, "EXTERNAL DEFINITIONS BY ADDRESS:", "================================", list);
    nameKeys(list);
    mapSort(list, byName, [&](std::vector<Keyed>& again) {
        byAddressOrder(again);
        nameKeys(again);
    });
    definitions(lk, "EXTERNAL DEFINITIONS BY NAME:", "=============================", list);
    crossReference(lk, list);
    if (lnk_opt(lk, LNK_OPT_ENTRY)) {
        pagePrintf(lk, "ENTRY POINT:\n");
        pagePrintf(lk, "============\n");
        if (lk.run.entryText) {
            pagePrintf(lk, "%04lX Set from linker command.\n", static_cast<unsigned long>(lk.run.entryPoint));
        } else {
            pagePrintf(lk, "%04lX Set from module '%s'.\n", static_cast<unsigned long>(lk.run.entryPoint),
                       moduleName(lk.run.entryModule));
        }
        pagePrintf(lk, "\n");
    }
    pagePrintf(lk, "End of link map:\n");
    pagePrintf(lk, "================\n");
    pagePrintf(lk, "%5u Warnings\n", unsigned(lk.run.warnings));
    pagePrintf(lk, "%5u Errors\n", unsigned(lk.run.errors));
}

}  // namespace

std::string lnk_map_file_name(Linker& lk, const char* outputName) {
    if (lk.run.mapName) {
        std::string name = lk.run.mapName;
        return platform::path::extension(name).empty() ? name + ".map" : name;
    }
    return platform::path::changeExtension(outputName, ".map");
}

void lnk_map_open(Linker& lk, const char* outputName) {
    lnk_map_abort(lk);
    std::string name = lnk_map_file_name(lk, outputName);
    lnk_refuse_input_as_output(lk, name);
    lk.map.path = name;
    // Written beside its name (or aside, for a device or FIFO) and put in
    // place with the link's other outputs; an interrupt removes it.
    const int fd = lk.outputs.set.begin(name);
    int error = lk.outputs.set.failedError();
    if (fd >= 0) {
        lk.map.file = ::fdopen(fd, "wb");
        error = errno;
        if (!lk.map.file) ::close(fd);
    }
    if (!lk.map.file) {
        lk.outputs.set.drop(name);
        lk.map = MapState{};
        lnk_report_fatal(lk, LFATAL_MAP_OPEN, name.c_str(), std::strerror(error));
    }
    lk.map.header = headerFormat(std::time_t(lk.run.timeStamp));

    pagePrintf(lk, "LINK MAP:\n");
    pagePrintf(lk, "\n");
    pagePrintf(lk, "Date:      %s", ctimeText(std::time_t(lk.run.timeStamp)).c_str());
    if (const char* processor = lnk_processor_name(lk.run.magic)) pagePrintf(lk, "Processor: %s\n", processor);
    bool first = true;
    for (const LnkModule* m = lk.run.modules; m; m = m->next) {
        const char* kind = m->state == MODULE_COMMAND ? "Command" : m->state == MODULE_LIBRARY ? "Library" : "Object ";
        pagePrintf(lk, "%s[%s] %s\n", first ? "Files:     " : "           ", kind, m->path);
        first = false;
    }
}

void lnk_map_command_line(Linker& lk, const std::string& text) {
    if (!lk.map.file) return;
    if (lk.map.commandLines == 0) {
        lk.map.title = "COMMAND LIST:";
        lk.map.underline = "=============";
        if (lk.map.lines > kCommandListRoom) {
            pageBreak(lk);
        } else {
            put(lk, "\n");
            put(lk, lk.map.title + "\n");
            put(lk, lk.map.underline + "\n");
        }
    }
    ++lk.map.commandLines;
    pagePrintf(lk, "%6d: %s", lk.map.commandLines, text.c_str());
}

void lnk_map_diagnostic(Linker& lk, const std::string& line) {
    if (lk.map.file) pageLine(lk, line);
}

void lnk_map_close(Linker& lk, bool aborted) {
    if (!lk.map.file) return;
    if (aborted) return lnk_map_abort(lk);
    body(lk);
    std::FILE* f = lk.map.file;
    bool failed = !writePending(lk.map);
    lk.map.file = nullptr;
    // Like the link's other outputs, the map is replaced whole but not forced
    // to the disk (a build product that the next link makes again); it takes
    // its place with them.
    failed = std::ferror(f) != 0 || failed;
    errno = 0;
    if (std::fflush(f) != 0 && !failed) {
        failed = true;
        lk.map.writeError = errno ? errno : EIO;
    }
    errno = 0;
    if (std::fclose(f) != 0 && !failed) {
        failed = true;
        lk.map.writeError = errno ? errno : EIO;
    }
    if (failed) {
        lk.outputs.set.drop(lk.map.path);
        mapWriteFailed(lk);
    }
    lk.outputs.set.done(lk.map.path);
    lk.map = MapState{};
}

void lnk_map_abort(Linker& lk, bool keepWritten) {
    if (lk.map.file) {
        bool written = (!keepWritten || writePending(lk.map)) && std::fflush(lk.map.file) == 0 &&
                       !std::ferror(lk.map.file);
        written = std::fclose(lk.map.file) == 0 && written;
        if (written) lk.outputs.set.done(lk.map.path);
        if (!keepWritten || !written || !lk.outputs.set.commitOne(lk.map.path)) lk.outputs.set.drop(lk.map.path);
    }
    lk.map = MapState{};
}

}  // namespace tarnlink

// Archive member directories and the library search.
#include "tarnlink/library.h"

#include <cstring>
#include <string>
#include <vector>

#include "tarnlink/linker.h"
#include "tarnlink/report.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

constexpr size_t kArHeaderSize = 60;
// A long name read for the directory is cut here.
constexpr size_t kMemberNameMax = 132;

[[noreturn]] void corrupt(Linker& lk, const LnkModule* library) {
    lnk_report_fatal(lk, LFATAL_LIBRARY_CORRUPT, library->path);
}

// A decimal number filling `width` bytes: digits, then blanks to the end.
bool digitsThenBlanks(const uint8_t* p, size_t width, uint32_t& value) {
    if (width == 0 || p[0] < '0' || p[0] > '9') return false;
    uint64_t v = 0;
    size_t i = 0;
    for (; i < width && p[i] >= '0' && p[i] <= '9'; ++i) {
        v = v * 10 + uint64_t(p[i] - '0');
        if (v > 0xFFFFFFFFu) return false;
    }
    for (; i < width; ++i) {
        if (p[i] != ' ') return false;
    }
    value = uint32_t(v);
    return true;
}

// The decimal size field of a member header: blanks, digits, blanks.
bool memberSize(const uint8_t* field, uint32_t& size) {
    size_t i = 0;
    while (i < 10 && field[i] == ' ') ++i;
    return digitsThenBlanks(field + i, 10 - i, size);
}

// The header at `pos`: present whole and ending in the back quote and line
// feed, with a valid size.
const uint8_t* memberHeader(Linker& lk, const LnkModule* library, const LnkFileBytes& bytes, uint64_t pos,
                            uint32_t& size) {
    if (pos > bytes.size || bytes.size - pos < kArHeaderSize) corrupt(lk, library);
    const uint8_t* h = bytes.data + pos;
    if (h[58] != 0x60 || h[59] != '\n' || !memberSize(h + 48, size)) corrupt(lk, library);
    return h;
}

// GNU ar keeps member names longer than 15 characters in a member named
// "//": each name followed by "/" and a line feed; the member's own name
// field then holds "/" and the name's offset in that table, in decimal.
struct LongNames {
    const uint8_t* bytes = nullptr;  // null: the archive has no table
    uint32_t size = 0;
};

bool isLongNameTable(const uint8_t* h) { return std::memcmp(h, "//              ", 16) == 0; }

// A name field "/" digits blanks: the offset of the name in the table.
bool longNameOffset(const uint8_t* field, uint32_t& offset) {
    return field[0] == '/' && digitsThenBlanks(field + 1, 15, offset);
}

// The member name of the header `h`: its name field without trailing blanks
// and one trailing "/", or the long name the field points at.
const char* memberName(Linker& lk, const LnkModule* library, const uint8_t* h, const LongNames& table) {
    uint32_t offset = 0;
    if (longNameOffset(h, offset)) {
        if (!table.bytes || offset >= table.size) corrupt(lk, library);
        const uint8_t* start = table.bytes + offset;
        const void* end = std::memchr(start, '\n', table.size - offset);
        if (!end) corrupt(lk, library);
        size_t n = size_t(static_cast<const uint8_t*>(end) - start);
        if (n > 0 && start[n - 1] == '/') --n;
        if (n == 0) corrupt(lk, library);
        return intern_name_len(reinterpret_cast<const char*>(start), n);
    }
    size_t n = 16;
    while (n > 0 && h[n - 1] == ' ') --n;
    if (n > 0 && h[n - 1] == '/') --n;
    return intern_name_len(reinterpret_cast<const char*>(h), n);
}

enum class SearchResult { NotFound, Found, Loaded };

// Every directory is built in pass 1, before the first search; members
// pulled in later are inputs of their own, not libraries.
void indexMembers(Linker& lk) {
    lk.memberOf.init(POOL_MODULE);
    for (LnkModule* lib = lk.run.modules; lib; lib = lib->next) {
        if (lib->state != MODULE_LIBRARY) continue;
        for (LnkMember* m = lib->members; m; m = m->next) {
            for (uint32_t k = 0; k < m->definedCount; ++k) {
                if (!lk.memberOf.find(m->defined[k])) lk.memberOf.insert(m->defined[k], m);
            }
        }
    }
    lk.memberIndexMade = true;
}

// The first member that defines the name, loaded when it is not yet.
SearchResult search(Linker& lk, const char* name) {
    if (!lk.memberIndexMade) indexMembers(lk);
    LnkMember* m = lk.memberOf.find(name);
    if (!m) return SearchResult::NotFound;
    if (m->loaded) return SearchResult::Found;
    m->loaded = true;
    lnk_library_extract(lk, m);
    return SearchResult::Loaded;
}

}  // namespace

void lnk_library_read(Linker& lk, LnkModule* library) {
    // The library's bytes stay for the run: the members pulled in are read
    // and relocated from them.
    LnkFileBytes bytes =
        lnk_read_file(lk, library->path, POOL_MODULE, LFATAL_LIBRARY_OPEN, LFATAL_LIBRARY_READ, LFATAL_LIBRARY_SEEK);
    library->fileBytes = bytes.data;
    library->fileSize = bytes.size;
    lnk_library_directory(lk, library, bytes);
}

void lnk_library_directory(Linker& lk, LnkModule* library, const LnkFileBytes& bytes) {
    if (bytes.size < 8 || std::memcmp(bytes.data, "!<arch>\n", 8) != 0) corrupt(lk, library);
    uint32_t size = 0;
    const uint8_t* first = memberHeader(lk, library, bytes, 8, size);
    if (std::memcmp(first, "/               ", 16) != 0) corrupt(lk, library);
    uint64_t pos = 8 + kArHeaderSize + uint64_t(size) + (size & 1u);
    LnkMember** tail = &library->members;
    LongNames longNames;
    while (pos < bytes.size) {
        const uint8_t* h = memberHeader(lk, library, bytes, pos, size);
        uint64_t data = pos + kArHeaderSize;
        if (bytes.size - data < size) corrupt(lk, library);
        if (isLongNameTable(h)) {
            // Not a member: the names of the members after it.
            longNames = LongNames{bytes.data + data, size};
            pos = data + size + (size & 1u);
            continue;
        }
        auto* m = pool_new<LnkMember>(POOL_MODULE);
        m->library = library;
        m->name = memberName(lk, library, h, longNames);
        m->size = size;
        m->offset = uint32_t(data);
        lnk_library_member_scan(lk, library, m, bytes);
        *tail = m;
        tail = &m->next;
        pos = data + size + (size & 1u);
    }
}

void lnk_library_member_scan(Linker& lk, LnkModule* library, LnkMember* member, const LnkFileBytes& bytes) {
    if (member->size < kTcoffFileHeaderSize) return;
    LnkFileBytes view{bytes.data + member->offset, member->size};
    TcoffFileHeader h = tcoff_read_file_header(view.data);
    if (!object_kind(h.magic)) return;
    LnkStringTable strings;
    if (!lnk_string_table(view, h.symbolTableOffset, h.symbolCount, strings)) corrupt(lk, library);
    const uint8_t* symbols = view.data + h.symbolTableOffset;
    // Two walks: count, then collect.
    uint32_t count = 0;
    for (int walk = 0; walk < 2; ++walk) {
        if (walk == 1) member->defined = pool_new_array<const char*>(count, POOL_MODULE);
        uint32_t n = 0;
        for (uint32_t i = 0; i < h.symbolCount;) {
            TcoffSymbol s = tcoff_read_symbol(symbols + uint64_t(i) * kTcoffSymbolSize);
            if (uint64_t(i) + s.auxCount >= h.symbolCount) corrupt(lk, library);
            if (s.storageClass == TCOFF_C_EXT && s.section > 0) {
                if (walk == 1) {
                    const char* name;
                    if (!tcoff_name_is_long(s.name)) {
                        name = intern_name(tcoff_inline_name(s.name));
                    } else if (!strings.bytes) {
                        name = intern_name("blanksym");
                    } else if (!lnk_string_at(strings, tcoff_name_offset(s.name), kMemberNameMax, &name)) {
                        corrupt(lk, library);
                    }
                    member->defined[n] = name;
                    member->definedLength += interned_length(name);
                }
                ++n;
            }
            i += 1u + s.auxCount;
        }
        count = n;
    }
    member->definedCount = count;
}

void lnk_resolve_from_libraries(Linker& lk) {
    // The walk over the referenced names (newest first) starts again from
    // the newest after each member it loads, until a walk loads nothing. A
    // name it passed by stays passed by: given by a define command, defined,
    // defined by no member, or defined by a member that is loaded. So,
    // after a load, only the names the member added in front are new; the
    // walk visits them and then goes on after the name that loaded it, in
    // the same order, without walking the passed names again.
    struct Stretch {
        LnkSymbol* next;  // the next name to visit
        LnkSymbol* end;   // where the stretch ends (the newest name before a load)
    };
    std::vector<Stretch> stretches{{lk.referenced.all, nullptr}};
    while (!stretches.empty()) {
        LnkSymbol* r = stretches.back().next;
        if (r == stretches.back().end) {
            stretches.pop_back();
            continue;
        }
        stretches.back().next = r->nextAll;
        if (r->flags & SYM_COMMAND_DEFINED) continue;
        if (lnk_symbol_lookup(r->name, lk.globals)) continue;
        LnkSymbol* newest = lk.referenced.all;
        if (search(lk, r->name) == SearchResult::Loaded && lk.referenced.all != newest)
            stretches.push_back({lk.referenced.all, newest});
    }
}

bool lnk_library_search(Linker& lk, const char* name) { return search(lk, name) != SearchResult::NotFound; }

LnkModule* lnk_library_extract(Linker& lk, LnkMember* member) {
    auto* m = pool_new<LnkModule>(POOL_MODULE);
    m->state = MODULE_MEMBER;
    m->member = member;
    // Nothing opens a member by its path (its bytes are its library's): the
    // path names the library and the member, as the link map shows it.
    m->path = intern_name(std::string(member->library->path) + "(" + member->name + ")");
    size_t n = std::strlen(member->name);
    if (n >= sizeof m->displayName) n = sizeof m->displayName - 1;
    std::memcpy(m->displayName, member->name, n);
    m->displayName[n] = '\0';
    if (lk.run.lastModule) lk.run.lastModule->next = m;
    else lk.run.modules = m;
    lk.run.lastModule = m;
    // The member is a view into its library's bytes (checked to lie within
    // them when the directory was built).
    m->fileBytes = member->library->fileBytes + member->offset;
    m->fileSize = member->size;
    uint8_t head[kTcoffFileHeaderSize] = {};
    if (member->size >= sizeof head) std::memcpy(head, m->fileBytes, sizeof head);
    m->header = tcoff_read_file_header(head);
    lnk_read_module(lk, m);
    return m;
}

}  // namespace tarnlink

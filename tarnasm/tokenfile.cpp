// The token stream: the current token, the push-back slot, and the token file
// that carries pass 1's tokens into pass 2.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// A record: the code in one byte, then the pointer and a mnemonic's suffix
// bits, or the value and a float's high half. The codes from 256 on take
// the byte of their distance from 256; with a value of zero (the line end,
// most punctuation and operators) the byte kNoValue above that, and no
// value follows; any other code is the byte kWideCode and two bytes.
// Values and suffix bits go seven bits to a byte, low bits first, the top
// bit set on every byte but the last, so that small numbers take one byte.
// A pointer goes the same way as its distance from the pointer of the
// record before with the same code (TokenStreamState::last_pointer), its
// sign in the lowest bit: the rows of one table and the symbols and names
// made one after the other lie close together, so most pointers take two
// or three bytes instead of eight. A large source's records then need less
// than half the memory, and fresh memory is slow to come by.
constexpr int kCodeBias = 256;
constexpr unsigned char kNoValue = 127;
constexpr unsigned char kWideCode = 255;
constexpr size_t kFirstBlockBytes = size_t(1) << 16;
// Small blocks of pages taken as they are written (no huge pages): a small
// source holds little more than its records, and pass 2 gives the records
// back about as fast as it makes the section data.
constexpr size_t kBlockBytes = size_t(256) << 10;
constexpr size_t kLargestNumber = 5;    // 32 bits, seven to a byte
constexpr size_t kLargestDistance = 10;  // 64 bits, seven to a byte
// The longest record: a run of constant items, their count and values.
constexpr size_t kLargestRecord = 3 + kLargestNumber * (1 + TokenStreamState::kItemsMax);
static_assert(kLargestRecord >= 3 + kLargestDistance + kLargestNumber);
// The longest record of a pointer (a mnemonic's: its suffix bits too) or a
// number.
constexpr size_t kLargestShortRecord = 1 + kLargestDistance + 3;

template <class T>
void put(unsigned char*& p, T v) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
}
template <class T>
bool take(const unsigned char*& p, const unsigned char* end, T& v) {
    if (size_t(end - p) < sizeof v) return false;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return true;
}
template <class T>
void putNumber(unsigned char*& p, T v) {
    for (; v >= 0x80; v >>= 7) *p++ = uint8_t(v | 0x80);
    *p++ = uint8_t(v);
}
template <class T>
bool takeNumber(const unsigned char*& p, const unsigned char* end, T& v) {
    v = 0;
    for (int shift = 0; shift < int(sizeof v * 8) && p != end; shift += 7) {
        unsigned char b = *p++;
        v |= T(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// A number of a short record read far enough from the end of its block
// that its longest form lies there whole: no end check, and the one- and
// two-byte numbers, the most frequent, without a loop. False where it runs
// on longer than its type allows.
template <class T>
[[gnu::always_inline]] inline bool takeNear(const unsigned char*& p, T& v) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        v = b0;
        p += 1;
        return true;
    }
    const unsigned char b1 = p[1];
    v = T((b0 & 0x7F) | T(b1 & 0x7F) << 7);
    if (b1 < 0x80) {
        p += 2;
        return true;
    }
    for (int shift = 14, i = 2; shift < int(sizeof v * 8); shift += 7, ++i) {
        const unsigned char b = p[i];
        v |= T(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            p += i + 1;
            return true;
        }
    }
    return false;
}

// The distance of a pointer from the one before, its sign in bit 0.
uint64_t pointerDistance(const void* p, const void* before) {
    auto d = int64_t(uint64_t(reinterpret_cast<uintptr_t>(p)) - uint64_t(reinterpret_cast<uintptr_t>(before)));
    return (uint64_t(d) << 1) ^ uint64_t(d >> 63);
}
const void* pointerAt(const void* before, uint64_t distance) {
    uint64_t d = (distance >> 1) ^ (0 - (distance & 1));
    return reinterpret_cast<const void*>(uintptr_t(uint64_t(reinterpret_cast<uintptr_t>(before)) + d));
}

// The pointer slot of a code that carries one.
const void*& lastPointer(TokenStreamState& t, int code) { return t.last_pointer[code - TOK_MNEMONIC]; }

using Block = TokenStreamState::Block;

Block newBlock(size_t size) {
    void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();  // the run's guard reports it
    using Bytes = std::unique_ptr<unsigned char[], TokenStreamState::FreeBytes>;
    return Block{Bytes(static_cast<unsigned char*>(bytes), TokenStreamState::FreeBytes{size}), size, 0};
}

bool writeBlock(std::FILE* f, Block& b) {
    if (b.used && std::fwrite(b.bytes.get(), 1, b.used, f) != b.used) return false;
    b.used = 0;
    return true;
}

// Pass 1: the block written to learns how much of it the short records
// filled.
void syncWriting(TokenStreamState& t) {
    if (t.writing) t.writing->used = size_t(t.write_at - t.writing->bytes.get());
}

// Room for one more record in pass 1: a new block while the records may
// stay in memory; else every block to the file, and the last one kept.
bool makeRoom(Assembler& a, TokenStreamState& t) {
    if (!t.in_file && t.held + kBlockBytes <= t.memory_limit) {
        t.blocks.push_back(newBlock(kBlockBytes));
        return true;
    }
    if (!t.file) {
        asm_create_temp_file(a, "tarnasmI", a.temps.token_file);
        t.file = a.temps.token_file;
    }
    for (Block& b : t.blocks) {
        if (!writeBlock(t.file, b)) return false;
    }
    if (!t.in_file) {
        t.blocks.erase(t.blocks.begin(), t.blocks.end() - 1);
        t.in_file = true;
    }
    return true;
}

// Pass 2 from the file: moves what is left of the block to its start and
// reads more after it.
bool refillBlock(TokenStreamState& t) {
    Block& b = t.blocks.front();
    std::memmove(b.bytes.get(), b.bytes.get() + t.at, b.used - t.at);
    b.used -= t.at;
    t.at = 0;
    b.used += std::fread(b.bytes.get() + b.used, 1, b.size - b.used, t.file);
    return !std::ferror(t.file);
}

void reportErrorToken(Assembler& a, AsmToken& t) {
    if (t.code == TOK_ERROR && !a.state.macro_capture) {
        asm_report_operand_error(a, t.number());
        t.value = uint32_t(-1);
    }
}

// Pass 1: writes a short record (a pointer, a number, or a code alone)
// when the block has room for the longest record; else false, and
// write_token_record writes it.
[[gnu::always_inline]] inline bool writeShortRecord(TokenStreamState& t, const AsmToken& tok) {
    unsigned char* p = t.write_at;
    if (p >= t.write_limit) return false;
    unsigned char* const start = p;
    const int code = tok.code;
    const unsigned distance = unsigned(code - kCodeBias);
    if (token_has_pointer(code)) {
        *p++ = uint8_t(distance);
        const void*& before = lastPointer(t, code);
        putNumber(p, pointerDistance(tok.ptr, before));
        before = tok.ptr;
        if (code == TOK_MNEMONIC) putNumber(p, uint16_t(tok.modifier));
    } else if (distance >= kNoValue || code == TOK_FLOAT || code == TOK_CONSTANT_ITEMS) {
        return false;
    } else if (tok.value == 0) {
        *p++ = uint8_t(kNoValue + distance);
    } else {
        *p++ = uint8_t(distance);
        putNumber(p, tok.value);
    }
    // Counted on once records went to the file too, where nothing reads it.
    t.held += size_t(p - start);
    t.write_at = p;
    return true;
}

// Pass 2: reads the next record when it is a short one (no float, no run
// of items, no wide code) that lies whole in the block; else false, and
// read_token_record reads it.
[[gnu::always_inline]] inline bool readShortRecord(TokenStreamState& t, AsmToken& tok) {
    const unsigned char* p = t.read_at;
    if (p >= t.read_limit) return false;
    const unsigned char first = *p++;
    if (first >= kNoValue) {
        if (first == kWideCode) return false;
        tok.code = int16_t(first - kNoValue + kCodeBias);
        tok.value = tok.modifier = 0;
        tok.ptr = nullptr;
        t.read_at = p;
        return true;
    }
    const int code = first + kCodeBias;
    if (token_has_pointer(code)) {
        uint64_t distance = 0;
        if (!takeNear(p, distance)) return false;
        uint16_t bits = 0;
        if (code == TOK_MNEMONIC && !takeNear(p, bits)) return false;
        const void*& before = lastPointer(t, code);
        tok.ptr = before = pointerAt(before, distance);
        tok.value = 0;
        tok.modifier = uint32_t(int32_t(int16_t(bits)));
    } else {
        if (code == TOK_FLOAT || code == TOK_CONSTANT_ITEMS) return false;
        uint32_t value = 0;
        if (!takeNear(p, value)) return false;
        tok.value = value;
        tok.modifier = 0;
        tok.ptr = nullptr;
    }
    tok.code = int16_t(code);
    t.read_at = p;
    return true;
}

// The records that writeShortRecord leaves: anything, where the block may
// be full.
[[gnu::noinline]] void writeFullRecord(Assembler& a, const AsmToken& tok) {
    TokenStreamState& t = a.tokens;
    if (!t.attached) asm_report_fatal(a, FATAL_WRITE_INTERMEDIATE);
    syncWriting(t);
    if (t.blocks.back().used + kLargestRecord > t.blocks.back().size && !makeRoom(a, t))
        asm_report_fatal(a, FATAL_WRITE_INTERMEDIATE);
    Block& b = t.blocks.back();
    t.writing = &b;
    t.write_at = b.bytes.get() + b.used;
    t.write_limit = b.bytes.get() + (b.size - kLargestRecord) + 1;
    if (writeShortRecord(t, tok)) return;
    // A float, a run of items, or a code beyond the byte's reach.
    unsigned char* const start = t.write_at;
    unsigned char* p = start;
    const unsigned distance = unsigned(tok.code - kCodeBias);
    if (distance < kNoValue) {
        *p++ = uint8_t(distance);
    } else {
        *p++ = kWideCode;
        put(p, tok.code);
    }
    if (tok.code == TOK_CONSTANT_ITEMS) {
        // Twice the count, plus one when every item is a byte: the items
        // then follow a byte each (those of a .byte line, whose values of
        // eight bits would take two bytes as numbers), else as numbers.
        // The loops go four items at a time: a step of a loop costs more
        // than an item's own work.
        uint32_t all = 0, i = 0;
        for (; i + 4 <= tok.value; i += 4) all |= t.items[i] | t.items[i + 1] | t.items[i + 2] | t.items[i + 3];
        for (; i < tok.value; ++i) all |= t.items[i];
        const bool bytes = all <= 0xFF;
        putNumber(p, (tok.value << 1) | uint32_t(bytes));
        t.item_bytes = bytes ? p : nullptr;
        if (bytes) {
            for (i = 0; i + 4 <= tok.value; i += 4) {
                p[i] = uint8_t(t.items[i]);
                p[i + 1] = uint8_t(t.items[i + 1]);
                p[i + 2] = uint8_t(t.items[i + 2]);
                p[i + 3] = uint8_t(t.items[i + 3]);
            }
            for (; i < tok.value; ++i) p[i] = uint8_t(t.items[i]);
            p += tok.value;
        } else {
            for (i = 0; i < tok.value; ++i) putNumber(p, t.items[i]);
        }
    } else {
        putNumber(p, tok.value);
        if (tok.code == TOK_FLOAT) put(p, tok.modifier);
    }
    t.held += size_t(p - start);
    t.write_at = p;
}

// Pass 1: scans one token into a.token and records it. Kept out of
// produce, so that pass 2's replay, which runs as often, does not save and
// restore the registers that the scanner's paths need at every token.
[[gnu::noinline]] void scanAndRecord(Assembler& a) {
    int mode = scanner_mode(a);
    if (a.streams.end_of_source) {
        a.token = AsmToken{};
        a.token.code = TOK_END;
    } else if (opt(a, OPT_BLOCK_COMMENT) || mode == SCAN_COMMENT) {
        scan_comment_token(a);
    } else if (mode == SCAN_MACRO_ARGUMENT || mode == SCAN_RAW_STRING) {
        scan_raw_token(a, mode);
    } else {
        asm_scan_token(a);
    }
    // Pass 2 reads a mnemonic's modifier back as a sign-extended 16-bit
    // word; pass 1 must see the same value.
    if (a.token.code == TOK_MNEMONIC) a.token.modifier = uint32_t(int32_t(int16_t(a.token.modifier)));
    if (!writeShortRecord(a.tokens, a.token)) writeFullRecord(a, a.token);
}

// The records that readShortRecord leaves: anything, at the end of a block
// too.
[[gnu::noinline]] bool readFullRecord(Assembler& a, AsmToken& tok) {
    TokenStreamState& t = a.tokens;
    if (t.read_at) t.at = size_t(t.read_at - t.blocks[t.current].bytes.get());
    t.read_at = t.read_limit = nullptr;
    if (!t.attached || t.current >= t.blocks.size()) return false;
    if (t.in_file) {
        if (t.blocks.front().used - t.at < kLargestRecord && !refillBlock(t)) return false;
    } else if (t.at == t.blocks[t.current].used && t.current + 1 < t.blocks.size()) {
        // Pass 2 reads the records once: a block read to its end goes back
        // to the system, which makes room for the section data pass 2 makes.
        t.blocks[t.current].bytes.reset();
        ++t.current;
        t.at = 0;
    }
    const Block& b = t.blocks[t.current];
    const unsigned char* const start = b.bytes.get() + t.at;
    const unsigned char* p = start;
    const unsigned char* end = b.bytes.get() + b.used;
    if (p == end) return false;
    AsmToken out;
    bool noValue = false;
    if (*p == kWideCode) {
        if (!take(++p, end, out.code)) return false;
    } else if (*p >= kNoValue) {
        out.code = int16_t(*p++ - kNoValue + kCodeBias);
        noValue = true;
    } else {
        out.code = int16_t(*p++ + kCodeBias);
    }
    if (token_has_pointer(out.code)) {
        uint64_t distance = 0;
        if (!takeNumber(p, end, distance)) return false;
        const void*& before = lastPointer(t, out.code);
        out.ptr = before = pointerAt(before, distance);
        uint32_t bits = 0;
        if (out.code == TOK_MNEMONIC && !takeNumber(p, end, bits)) return false;
        out.modifier = uint32_t(int32_t(int16_t(bits)));
    } else if (!noValue) {
        if (!takeNumber(p, end, out.value)) return false;
        if (out.code == TOK_FLOAT && !take(p, end, out.modifier)) return false;
        if (out.code == TOK_CONSTANT_ITEMS) {
            const bool bytes = out.value & 1;
            out.value >>= 1;
            if (out.value > uint32_t(TokenStreamState::kItemsMax)) return false;
            if (bytes && size_t(end - p) < out.value) return false;
            t.item_bytes = bytes ? p : nullptr;
            if (bytes) {
                // Four at a time, as they were written.
                uint32_t i = 0;
                for (; i + 4 <= out.value; i += 4) {
                    t.items[i] = p[i];
                    t.items[i + 1] = p[i + 1];
                    t.items[i + 2] = p[i + 2];
                    t.items[i + 3] = p[i + 3];
                }
                for (; i < out.value; ++i) t.items[i] = p[i];
                p += out.value;
            } else {
                for (uint32_t i = 0; i < out.value; ++i) {
                    if (!takeNumber(p, end, t.items[i])) return false;
                }
            }
        }
    }
    tok = out;
    t.at += size_t(p - start);
    // In memory each record lies whole in its block, begun at least
    // kLargestRecord bytes before the block's end, so every record up to
    // the last is short to read; a block read from the file may end in
    // part of a record.
    t.read_at = p;
    const size_t whole = b.used >= kLargestShortRecord ? b.used - kLargestShortRecord + 1 : 0;
    t.read_limit = b.bytes.get() + (t.in_file ? whole : b.used);
    return true;
}

// Scans (pass 1) or replays (pass 2) one token into a.token.
void produce(Assembler& a) {
    if (a.pass != 2) {
        scanAndRecord(a);
    } else if (!readShortRecord(a.tokens, a.token) && !readFullRecord(a, a.token)) {
        asm_report_fatal(a, FATAL_READ_INTERMEDIATE);
    }
}

}  // namespace

// A mapping, given back whole (unlike memory of the heap, which a free in
// its middle keeps).
void TokenStreamState::FreeBytes::operator()(unsigned char* bytes) const { ::munmap(bytes, size); }

namespace {

void attach(TokenStreamState& t, std::FILE* file, bool attached) {
    t.file = file;
    t.attached = attached;
    t.blocks.clear();
    if (t.attached) t.blocks.push_back(newBlock(kFirstBlockBytes));
    t.held = 0;
    t.in_file = false;
    t.current = t.at = 0;
    t.read_at = t.read_limit = nullptr;
    t.writing = nullptr;
    t.write_at = t.write_limit = nullptr;
    std::fill(std::begin(t.last_pointer), std::end(t.last_pointer), nullptr);
}

}  // namespace

void token_file_attach(Assembler& a, std::FILE* file) { attach(a.tokens, file, file != nullptr); }

void token_file_attach_spilling(Assembler& a) { attach(a.tokens, nullptr, true); }

void write_token_record(Assembler& a, const AsmToken& tok) {
    if (!writeShortRecord(a.tokens, tok)) writeFullRecord(a, tok);
}

bool read_token_record(Assembler& a, AsmToken& tok) { return readShortRecord(a.tokens, tok) || readFullRecord(a, tok); }

bool token_file_rewind(Assembler& a) {
    TokenStreamState& t = a.tokens;
    if (!t.attached || (!t.blocks.empty() && !t.blocks.front().bytes)) return false;
    syncWriting(t);
    t.current = t.at = 0;
    t.read_at = t.read_limit = nullptr;
    t.writing = nullptr;
    t.write_at = t.write_limit = nullptr;
    std::fill(std::begin(t.last_pointer), std::end(t.last_pointer), nullptr);
    if (!t.in_file) return true;
    if (!writeBlock(t.file, t.blocks.front()) || std::fflush(t.file) != 0 || std::ferror(t.file)) return false;
    std::rewind(t.file);
    return true;
}

uint64_t token_record_place(const Assembler& a) {
    const TokenStreamState& t = a.tokens;
    if (!t.attached || t.in_file || t.blocks.empty()) return 0;
    // Pass 1 writes at the end of the last block; pass 2 reads the blocks in
    // turn, moving to the next one only for a record it holds. The short
    // records go by the kept pointers alone, which `used` and `at` catch up
    // with only at a full record: the place is where those pointers are.
    if (a.pass == 2) {
        size_t at = t.read_at ? size_t(t.read_at - t.blocks[t.current].bytes.get()) : t.at;
        return (uint64_t(t.current + 1) << 32) | at;
    }
    const Block& last = t.blocks.back();
    size_t at = t.writing == &last && t.write_at ? size_t(t.write_at - last.bytes.get()) : last.used;
    return (uint64_t(t.blocks.size()) << 32) | at;
}

void next_token(Assembler& a) {
    if (a.scan.pushed) {
        a.token = a.tokens.pushed;
        a.scan.pushed = false;
        return;
    }
    // Pass 2's short records, the most frequent requests of all, without
    // a call.
    if (a.pass != 2 || !readShortRecord(a.tokens, a.token)) produce(a);
    reportErrorToken(a, a.token);
}

void next_token_conditions_first(Assembler& a) {
    a.options |= OPT_CONDITIONS_FIRST;
    next_token(a);
    a.options &= ~OPT_CONDITIONS_FIRST;
}

void next_token_no_lookup(Assembler& a) {
    bool saved = a.scan.no_lookup;
    a.scan.no_lookup = true;
    next_token(a);
    a.scan.no_lookup = saved;
}

void next_token_plain_name(Assembler& a) {
    bool lookup = a.scan.no_lookup, substitution = a.scan.no_substitution;
    a.scan.no_lookup = true;
    a.scan.no_substitution = true;
    next_token(a);
    a.scan.no_lookup = lookup;
    a.scan.no_substitution = substitution;
}

void skip_statement_tokens(Assembler& a) {
    bool lookup = a.scan.no_lookup, substitution = a.scan.no_substitution;
    a.scan.no_lookup = true;
    a.scan.no_substitution = true;
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) {
        if (a.scan.pushed) {
            a.token = a.tokens.pushed;
            a.scan.pushed = false;
        } else {
            produce(a);
        }
    }
    a.scan.no_lookup = lookup;
    a.scan.no_substitution = substitution;
}

void push_back_token(Assembler& a, int code) {
    a.tokens.pushed = a.token;
    a.scan.pushed = true;
    a.token.code = int16_t(code);
}

void next_token_constant_items(Assembler& a, uint32_t largest) {
    if (a.pass != 2 && !a.scan.pushed && !a.streams.end_of_source && !opt(a, OPT_BLOCK_COMMENT)) {
        TokenStreamState& t = a.tokens;
        if (int count = scan_constant_items(a, largest, t.items, TokenStreamState::kItemsMax)) {
            a.token = AsmToken{};
            a.token.code = TOK_CONSTANT_ITEMS;
            a.token.value = uint32_t(count);
            write_token_record(a, a.token);
            return;
        }
    }
    next_token(a);
}

void next_token_in_mode(Assembler& a, int mode) {
    int saved = scanner_mode(a);
    scanner_set_mode(a, mode);
    next_token(a);
    scanner_set_mode(a, saved);
}

int peek_char_class(Assembler& a) { return a.pass == 2 ? 256 : scanner_peek_class(a); }

AsmToken peek_char(Assembler& a) {
    AsmToken saved = a.token;
    AsmToken result;
    if (a.pass == 2) {
        if (!read_token_record(a, result)) asm_report_fatal(a, FATAL_READ_INTERMEDIATE);
    } else {
        scan_percent_number(a);
        result = a.token;
        write_token_record(a, result);
    }
    a.token = saved;
    reportErrorToken(a, result);
    return result;
}

int keyword_code_find(Assembler& a, const char* name) {
    static constexpr CodeRow kBuiltins[] = {
        {"$ISDEFED", TOK_ISDEFED}, {"$SYMCMP", TOK_SYMCMP}, {"$SYMLEN", TOK_SYMLEN}, {"$SYMSUB", TOK_SYMSUB},
        {"HIGH", TOK_HIGH},        {"HIGH16", TOK_HIGH16},  {"LOW", TOK_LOW},        {"LOW16", TOK_LOW16},
        {"SHL", TOK_SHL},          {"SHR", TOK_SHR},
    };
    // The first letters of the built-in names: most operand names begin
    // with another one and need no search.
    static constexpr auto kFirstLetters = [] {
        std::array<bool, 256> first{};
        for (const CodeRow& row : kBuiltins) first[static_cast<unsigned char>(row.name[0])] = true;
        return first;
    }();
    if (kFirstLetters[static_cast<unsigned char>(ascii_upper(name[0]))]) {
        int code = table_search_code(name, kBuiltins, std::size(kBuiltins));
        if (code != 256) return code;
    }
    return processor_keyword_find(a, name);
}

}  // namespace tarnasm

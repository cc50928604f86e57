#include "tarnrt/intern.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "tarnrt/pool.h"

namespace tarnrt {
namespace {

// The hash mixes a name's bytes a word at a time: most names are short, and
// a name of up to eight bytes is then one word (shortWord), which its
// lookup also compares against a stored name's instead of calling memcmp.
// hash_bucket spreads the hash over the table. The table is open
// addressing with linear probing: each slot holds the entry's address and,
// in its top 16 bits, 16 more bits of the hash (from another multiplier), so
// that a probe compares entries it will not match without reading them: a
// new name's lookup then reads one line of the table and no entry at all.
// The table starts at 1024 slots and doubles when five eighths are used:
// pass 1 looks names up while the table fills, and near three quarters the
// runs of used slots grow so long that a name looked up often can lie tens
// of slots from its home. Where a name lands never shows in any output.
// The table is the run's (RunMemory::names).
constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
constexpr size_t kShortName = 8;

template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The bytes of a name of at most kShortName bytes as one word, read by two
// loads that overlap where the name is shorter than both together: they
// hold every byte of the name and none after it, so that two names of one
// length are the same exactly when their words are.
uint64_t shortWord(const unsigned char* p, size_t n) {
    if (n >= 4) return load<uint32_t>(p) | uint64_t(load<uint32_t>(p + n - 4)) << 32;
    if (n >= 2) return load<uint16_t>(p) | uint64_t(load<uint16_t>(p + n - 2)) << 16;
    return n ? p[0] : 0;
}

uint32_t finish(uint64_t x) {
    x ^= x >> 32;
    x *= kMix;
    return uint32_t(x >> 32);
}

uint32_t shortHash(uint64_t word, size_t n) { return finish((word ^ n) * kMix); }

// A longer name: a word at a time, the last word read so that it ends
// with the name.
uint32_t longHash(const unsigned char* p, size_t n) {
    uint64_t x = n * kMix;
    for (size_t i = 0; i + 8 < n; i += 8) {
        x = (x ^ load<uint64_t>(p + i)) * kMix;
        x ^= x >> 29;
    }
    return finish((x ^ load<uint64_t>(p + n - 8)) * kMix);
}

constexpr uint32_t kInitialBits = 8;
constexpr int kTagShift = 48;
constexpr uint64_t kEntryBits = (uint64_t(1) << kTagShift) - 1;

// Each name is stored in one piece, 8-byte aligned: its entry, then its
// text and a zero byte. A lookup then reads the entry and the text it
// compares from the same cache lines, and interned_length and the others
// find the entry just before the text.
static_assert(sizeof(InternedName) % 8 == 0);

const char* textOf(const InternedName* e) { return reinterpret_cast<const char*>(e) + sizeof(InternedName); }

uint64_t tagOf(uint32_t hash) { return uint64_t((hash * 0x85EBCA6Bu) >> 16) << kTagShift; }
InternedName* entryAt(uint64_t slot) { return reinterpret_cast<InternedName*>(uintptr_t(slot & kEntryBits)); }

// Puts `slot` (of an entry with `hash`) in the first free slot from its home.
void place(uint64_t* slots, uint32_t bits, uint32_t hash, uint64_t slot) {
    uint32_t mask = (uint32_t(1) << bits) - 1;
    uint32_t i = hash_bucket(hash, bits);
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = slot;
}

[[noreturn]] void outOfMemory() {
    if (run_memory().onOutOfMemory) run_memory().onOutOfMemory();
    std::abort();
}

// The slots come from the system, not from a pool, so that a table given
// up when it grows goes back at once instead of staying in pool 0 for the
// run (as much again as the table in use).
uint64_t* newSlots(uint32_t bits) {
    auto* slots = static_cast<uint64_t*>(std::calloc(size_t(1) << bits, sizeof(uint64_t)));
    if (!slots) outOfMemory();
    return slots;
}

void grow(detail::InternTable& t) {
    uint32_t bits = t.slotBits + 1;
    uint64_t* slots = newSlots(bits);
    for (uint32_t i = 0, n = uint32_t(1) << t.slotBits; i < n; ++i) {
        if (uint64_t s = t.slots[i]) place(slots, bits, entryAt(s)->hash, s);
    }
    std::free(t.slots);
    t.slots = slots;
    t.slotBits = bits;
}

}  // namespace

void intern_init() {
    detail::InternTable& t = run_memory().names;
    std::free(t.slots);
    t.slots = nullptr;
    t.slotBits = kInitialBits;
    t.slots = newSlots(kInitialBits);
    t.count = 0;
}

const char* intern_name(const char* text) { return intern_name_len(text, std::strlen(text)); }

namespace {

// The stored copy of a name with hash `h` and `length` bytes whose entry
// `same` finds equal to it; else null, with `i` at the free slot where it
// goes.
template <class Same>
[[gnu::always_inline]] inline const char* find(const detail::InternTable& t, uint32_t h, size_t length, uint32_t& i,
                                               Same same) {
    const uint64_t tag = tagOf(h);
    const uint32_t mask = (uint32_t(1) << t.slotBits) - 1;
    i = hash_bucket(h, t.slotBits);
    for (uint64_t s; (s = t.slots[i]) != 0; i = (i + 1) & mask) {
        if ((s & ~kEntryBits) != tag) continue;
        const InternedName* e = entryAt(s);
        if (e->length == length && same(e)) return textOf(e);
    }
    return nullptr;
}

// A new name, into free slot `i`: kept out of the lookup, which most calls
// end in.
[[gnu::noinline]] const char* store(detail::InternTable& t, const char* text, size_t length, uint32_t h, uint32_t i) {
    // Each name is a piece of pool 0 of its own, cut where the pool's block
    // is: chunks of names would leave the end of a block unused whenever
    // the next chunk did not fit (a seventh of the pool on a large source).
    char* piece = static_cast<char*>(pool_alloc(sizeof(InternedName) + length + 1, 0));
    // The slot keeps the address in its low 48 bits, which hold every
    // address a process is given unless it asks for higher ones.
    if (reinterpret_cast<uintptr_t>(piece) & ~kEntryBits) outOfMemory();
    auto* e = new (piece) InternedName{};
    char* stored = piece + sizeof(InternedName);
    std::memcpy(stored, text, length);
    stored[length] = '\0';
    e->length = static_cast<uint32_t>(length);
    e->hash = h;
    t.slots[i] = tagOf(h) | uint64_t(reinterpret_cast<uintptr_t>(e));
    if (++t.count > (size_t(5) << t.slotBits) / 8) grow(t);
    return stored;
}

[[gnu::noinline]] const char* internLong(detail::InternTable& t, const char* text, size_t length) {
    if (length > UINT32_MAX - 64) length = UINT32_MAX - 64;
    const uint32_t h = longHash(reinterpret_cast<const unsigned char*>(text), length);
    uint32_t i;
    const char* found = find(t, h, length, i, [&](const InternedName* e) {
        return e->hash == h && std::memcmp(textOf(e), text, length) == 0;
    });
    return found ? found : store(t, text, length, h, i);
}

// intern_name_len before the run's table is made (or before the thread has
// a run memory): kept out of the lookup, which then reads the table through
// the thread's pointer without a call.
[[gnu::noinline]] const char* internFirst(const char* text, size_t length) {
    if (!run_memory().names.slots) intern_init();
    return intern_name_len(text, length);
}

}  // namespace

const char* intern_name_len(const char* text, size_t length) {
    RunMemory* m = detail::t_memory;
    if (__builtin_expect(!m || !m->names.slots, 0)) return internFirst(text, length);
    detail::InternTable& t = m->names;
    if (length > kShortName) return internLong(t, text, length);
    const uint64_t word = shortWord(reinterpret_cast<const unsigned char*>(text), length);
    const uint32_t h = shortHash(word, length);
    uint32_t i;
    // A short name's word is all of it: no hash to compare first.
    const char* found = find(t, h, length, i, [&](const InternedName* e) {
        return shortWord(reinterpret_cast<const unsigned char*>(textOf(e)), length) == word;
    });
    return found ? found : store(t, text, length, h, i);
}

namespace {
InternedName& entryOf(const char* interned) {
    return *reinterpret_cast<InternedName*>(const_cast<char*>(interned) - sizeof(InternedName));
}
}  // namespace

uint32_t interned_length(const char* interned) { return entryOf(interned).length; }

uint32_t interned_hash(const char* interned) { return entryOf(interned).hash; }

uint64_t& interned_tag(const char* interned) { return entryOf(interned).tag; }

void*& interned_object(const char* interned) { return entryOf(interned).object; }

size_t intern_count() { return run_memory().names.count; }

}  // namespace tarnrt

#include "tarnrt/intern.h"

#include <cstring>
#include <new>

#include "tarnrt/pool.h"

namespace tarnrt {
namespace {

// The hash is the one the object tools have always used: h = c[b] + 2h over
// the bytes; hash_bucket spreads it over the buckets. The bucket table
// starts at 1024 buckets and doubles as names are added, so lookups stay
// short on very large sources; which bucket a name lands in never shows in
// any output. The table is the run's (RunMemory::names).
struct Coefficients {
    uint32_t c[256];
};
constexpr Coefficients makeCoefficients() {
    Coefficients t{};
    t.c[0] = 31415;
    for (int k = 1; k < 256; ++k) t.c[k] = t.c[k - 1] * 1909u + 221571u;
    return t;
}
constexpr Coefficients kCoeff = makeCoefficients();

constexpr uint32_t kInitialBits = 10;

// Each name is stored in one piece, 8-byte aligned: its entry, then its
// text and a zero byte. A lookup then reads the entry and the text it
// compares from the same cache lines, and interned_length and the others
// find the entry just before the text.
static_assert(sizeof(InternedName) % 8 == 0);

const char* textOf(const InternedName* e) { return reinterpret_cast<const char*>(e) + sizeof(InternedName); }

uint32_t hashBytes(const unsigned char* p, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) h = kCoeff.c[p[i]] + 2 * h;
    return h;
}

void grow(detail::InternTable& t) {
    uint32_t n = t.bucketCount * 2;
    uint32_t bits = t.bucketBits + 1;
    auto** nb = static_cast<InternedName**>(pool_calloc(sizeof(InternedName*) * n, 0));
    for (uint32_t i = 0; i < t.bucketCount; ++i) {
        InternedName* e = t.buckets[i];
        while (e) {
            InternedName* next = e->next;
            uint32_t b = hash_bucket(e->hash, bits);
            e->next = nb[b];
            nb[b] = e;
            e = next;
        }
    }
    t.buckets = nb;
    t.bucketCount = n;
    t.bucketBits = bits;
}

}  // namespace

void intern_init() {
    detail::InternTable& t = run_memory().names;
    t.bucketBits = kInitialBits;
    t.bucketCount = uint32_t(1) << kInitialBits;
    t.buckets = static_cast<InternedName**>(pool_calloc(sizeof(InternedName*) * t.bucketCount, 0));
    t.count = 0;
}

const char* intern_name(const char* text) { return intern_name_len(text, std::strlen(text)); }

const char* intern_name_len(const char* text, size_t length) {
    detail::InternTable& t = run_memory().names;
    if (!t.buckets) intern_init();
    if (length > UINT32_MAX - 64) length = UINT32_MAX - 64;
    uint32_t h = hashBytes(reinterpret_cast<const unsigned char*>(text), length);
    for (InternedName* e = t.buckets[hash_bucket(h, t.bucketBits)]; e; e = e->next) {
        if (e->hash == h && e->length == length && std::memcmp(textOf(e), text, length) == 0) return textOf(e);
    }
    // Each name is a piece of pool 0 of its own, cut where the pool's block
    // is: chunks of names would leave the end of a block unused whenever
    // the next chunk did not fit (a seventh of the pool on a large source).
    char* piece = static_cast<char*>(pool_alloc(sizeof(InternedName) + length + 1, 0));
    auto* e = new (piece) InternedName{};
    char* stored = piece + sizeof(InternedName);
    std::memcpy(stored, text, length);
    stored[length] = '\0';
    e->length = static_cast<uint32_t>(length);
    e->hash = h;
    uint32_t b = hash_bucket(h, t.bucketBits);
    e->next = t.buckets[b];
    t.buckets[b] = e;
    if (++t.count > size_t(t.bucketCount)) grow(t);
    return stored;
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

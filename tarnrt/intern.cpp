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
// any output.
uint32_t g_coeff[256];
InternedName** g_buckets = nullptr;
uint32_t g_bucketCount = 0;
uint32_t g_bucketBits = 0;
size_t g_count = 0;
char* g_chunk = nullptr;
size_t g_chunkLeft = 0;

constexpr uint32_t kInitialBits = 10;

// Each name is stored in one piece, 8-byte aligned: its entry, then its
// text and a zero byte. A lookup then reads the entry and the text it
// compares from the same cache lines, and interned_length and the others
// find the entry just before the text.
static_assert(sizeof(InternedName) % 8 == 0);

uint32_t hashBytes(const unsigned char* p, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) h = g_coeff[p[i]] + 2 * h;
    return h;
}

void grow() {
    uint32_t n = g_bucketCount * 2;
    uint32_t bits = g_bucketBits + 1;
    auto** nb = static_cast<InternedName**>(pool_calloc(sizeof(InternedName*) * n, 0));
    for (uint32_t i = 0; i < g_bucketCount; ++i) {
        InternedName* e = g_buckets[i];
        while (e) {
            InternedName* next = e->next;
            uint32_t b = hash_bucket(e->hash, bits);
            e->next = nb[b];
            nb[b] = e;
            e = next;
        }
    }
    g_buckets = nb;
    g_bucketCount = n;
    g_bucketBits = bits;
}

}  // namespace

void intern_init() {
    g_coeff[0] = 31415;
    for (int k = 1; k < 256; ++k) g_coeff[k] = g_coeff[k - 1] * 1909u + 221571u;
    g_bucketBits = kInitialBits;
    g_bucketCount = uint32_t(1) << kInitialBits;
    g_buckets = static_cast<InternedName**>(pool_calloc(sizeof(InternedName*) * g_bucketCount, 0));
    g_count = 0;
    g_chunk = nullptr;
    g_chunkLeft = 0;
}

const char* intern_name(const char* text) { return intern_name_len(text, std::strlen(text)); }

const char* intern_name_len(const char* text, size_t length) {
    if (!g_buckets) intern_init();
    if (length > UINT32_MAX - 64) length = UINT32_MAX - 64;
    uint32_t h = hashBytes(reinterpret_cast<const unsigned char*>(text), length);
    for (InternedName* e = g_buckets[hash_bucket(h, g_bucketBits)]; e; e = e->next) {
        if (e->hash == h && e->length == length && std::memcmp(e->text, text, length) == 0) return e->text;
    }
    size_t need = (sizeof(InternedName) + length + 1 + 7) & ~size_t(7);
    if (g_chunkLeft < need) {
        size_t size = need + 4096;
        g_chunk = static_cast<char*>(pool_alloc(size, 0));
        g_chunkLeft = size;
    }
    auto* e = new (g_chunk) InternedName{};
    char* stored = g_chunk + sizeof(InternedName);
    std::memcpy(stored, text, length);
    stored[length] = '\0';
    g_chunk += need;
    g_chunkLeft -= need;
    e->text = stored;
    e->length = static_cast<uint32_t>(length);
    e->hash = h;
    uint32_t b = hash_bucket(h, g_bucketBits);
    e->next = g_buckets[b];
    g_buckets[b] = e;
    if (++g_count > size_t(g_bucketCount)) grow();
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

size_t intern_count() { return g_count; }

}  // namespace tarnrt

#include "tarnrt/pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace tarnrt {
namespace {

// A block begins with this header; its usable memory follows it.
struct Block {
    Block* next;
    uint32_t flags;  // bit 0: the pool's used mark, kept in its current block
    char* end;
    char* free;
};
constexpr size_t kHeader = (sizeof(Block) + 7) & ~size_t(7);
// Every block taken from the system holds the request plus this many bytes
// (header included), so one block serves many small requests.
constexpr size_t kBlockExtra = 10256;

struct Pool {
    Block root{};  // holds no memory of its own
    Block* current = &root;
    bool used = false;
};

Pool g_pools[kPoolCount];
Block* g_freeBlocks = nullptr;
size_t g_systemBytes = 0;
PoolOutOfMemoryHandler g_onOutOfMemory = nullptr;

[[noreturn]] void outOfMemory() {
    if (g_onOutOfMemory) g_onOutOfMemory();
    std::abort();
}

// Blocks are cut from regions taken from the system, each as large as all
// the regions before it together (from 256 KiB to 64 MiB), so that a large
// run takes few regions. Regions of 4 MiB and more are offered to the
// kernel for huge pages: a large link or assembly touches tens of
// megabytes, and with small pages much of its time went to page faults.
// When a region cannot be had, the block alone is asked for, as before.
constexpr size_t kFirstRegion = size_t(256) << 10;
constexpr size_t kLargestRegion = size_t(64) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeRegion = size_t(4) << 20;
char* g_region = nullptr;
size_t g_regionLeft = 0;
size_t g_regionBytes = 0;

void* takeRegion(size_t size) {
    if (size < kHugeRegion) return std::malloc(size);
    size = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* mem = std::aligned_alloc(kHugePage, size);
#ifdef MADV_HUGEPAGE
    if (mem) madvise(mem, size, MADV_HUGEPAGE);  // advice only: its failure changes nothing
#endif
    return mem;
}

// `total` bytes (a multiple of 8) for a new block; null when the system
// refuses them.
void* systemBlock(size_t total) {
    if (g_regionLeft < total) {
        size_t size = std::max(std::clamp(g_regionBytes, kFirstRegion, kLargestRegion), total);
        void* mem = total <= SIZE_MAX - kHugePage ? takeRegion(size) : nullptr;
        if (!mem) return std::malloc(total);
        g_region = static_cast<char*>(mem);
        g_regionLeft = size;
        g_regionBytes += size;
    }
    void* out = g_region;
    g_region += total;
    g_regionLeft -= total;
    return out;
}

Pool& poolAt(int pool) {
    if (pool < 0 || pool >= kPoolCount) outOfMemory();
    return g_pools[pool];
}

}  // namespace

void pool_set_out_of_memory_handler(PoolOutOfMemoryHandler handler) { g_onOutOfMemory = handler; }

void* pool_alloc(size_t size, int pool) {
    Pool& p = poolAt(pool);
    p.used = true;
    if (size > SIZE_MAX - kBlockExtra - 8) outOfMemory();
    size = (size + 7) & ~size_t(7);
    Block* b = p.current;
    while (size_t(b->end - b->free) < size) {
        Block* nb;
        if (g_freeBlocks) {
            nb = g_freeBlocks;
            g_freeBlocks = nb->next;
        } else {
            size_t total = size + kBlockExtra;
            void* mem = systemBlock(total);
            if (!mem) outOfMemory();
            g_systemBytes += total;
            nb = static_cast<Block*>(mem);
            nb->end = static_cast<char*>(mem) + total;
        }
        nb->next = nullptr;
        nb->flags = 0;
        nb->free = reinterpret_cast<char*>(nb) + kHeader;
        b->next = nb;
        b = nb;
        p.current = nb;
    }
    void* out = b->free;
    b->free += size;
    return out;
}

void* pool_calloc(size_t size, int pool) {
    void* p = pool_alloc(size, pool);
    std::memset(p, 0, size);
    return p;
}

void* pool_alloc_array(size_t count, size_t size, int pool) {
    if (size != 0 && count > SIZE_MAX / size) outOfMemory();
    return pool_alloc(count * size, pool);
}

void pool_release(int pool) {
    Pool& p = poolAt(pool);
    if (!p.used) return;
    p.used = false;
    if (p.current != &p.root) {
        Block* first = p.root.next;
        p.current->next = g_freeBlocks;
        g_freeBlocks = first;
    }
    p.current = &p.root;
    p.root.next = nullptr;
}

size_t pool_system_bytes() { return g_systemBytes; }

}  // namespace tarnrt

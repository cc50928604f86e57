#include "tarnrt/pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace tarnrt {
namespace {

using detail::Pool;
using Block = detail::PoolBlock;

constexpr size_t kHeader = (sizeof(Block) + 7) & ~size_t(7);
// Every block taken from the system holds the request plus this many bytes
// (header included), so one block serves many small requests.
constexpr size_t kBlockExtra = 10256;

using detail::t_memory;

RunMemory& threadOwn() {
    static thread_local RunMemory own;
    return own;
}

inline RunMemory& memory() {
    RunMemory* m = t_memory;
    if (__builtin_expect(m == nullptr, 0)) m = t_memory = &threadOwn();
    return *m;
}

[[noreturn]] void outOfMemory(RunMemory& m) {
    if (m.onOutOfMemory) m.onOutOfMemory();
    std::abort();
}

// Blocks are cut from regions taken from the system: a first one of 256 KiB,
// which is all a small run needs, then each as large as all the regions
// before it together, from 4 MiB to 64 MiB, so that a large run takes few
// regions. Regions of 4 MiB and more are offered to the kernel for huge
// pages: a run that outgrows the first region touches megabytes, and with
// small pages much of its time went to page faults (on the virtual machines
// measured, each fault of a 4 KiB page took some 12 us, a huge page's a few
// hundred).
// When a region cannot be had, the block alone is asked for, as before.
constexpr size_t kFirstRegion = size_t(256) << 10;
constexpr size_t kLargestRegion = size_t(64) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeRegion = size_t(4) << 20;

// Keeps what was taken from the system for the destructor; null stays null.
void* noteTaken(RunMemory& m, void* mem) {
    if (!mem) return nullptr;
    try {
        m.taken.push_back(mem);
    } catch (const std::bad_alloc&) {
        std::free(mem);
        return nullptr;
    }
    return mem;
}

// `total` bytes (a multiple of 8) for a new block; null when the system
// refuses them.
void* systemBlock(RunMemory& m, size_t total) {
    if (m.regionLeft < total) {
        size_t size = m.regionBytes ? std::clamp(m.regionBytes, kHugeRegion, kLargestRegion) : kFirstRegion;
        size = std::max(size, total);
        // A large region is whole huge pages (system_take rounds it so): its
        // last page is then used to its end, not cleared for a part.
        if (size >= kHugeRegion && size <= SIZE_MAX - kHugePage) size = (size + kHugePage - 1) & ~(kHugePage - 1);
        void* mem = total <= SIZE_MAX - kHugePage ? noteTaken(m, system_take(size)) : nullptr;
        if (!mem) return noteTaken(m, std::malloc(total));
        m.region = static_cast<char*>(mem);
        m.regionLeft = size;
        m.regionBytes += size;
    }
    void* out = m.region;
    m.region += total;
    m.regionLeft -= total;
    return out;
}

// A released block with room for `size` bytes, taken off the list; null
// when none of the first few has. Every released block holds at least
// kBlockExtra bytes less its header, so a request that fits there takes
// the first; a larger one looks further (a short way, as the list can be
// long) and never throws away the blocks it could not use.
Block* takeReleased(RunMemory& m, size_t size) {
    Block** link = &m.freeBlocks;
    for (int looked = 0; *link && looked < 64; ++looked) {
        Block* b = *link;
        if (size_t(b->end - reinterpret_cast<char*>(b)) - kHeader >= size) {
            *link = b->next;
            return b;
        }
        link = &b->next;
    }
    return nullptr;
}

Pool& poolAt(RunMemory& m, int pool) {
    if (pool < 0 || pool >= kPoolCount) outOfMemory(m);
    return m.pools[pool];
}

}  // namespace

namespace detail {
constinit thread_local RunMemory* t_memory = nullptr;
}  // namespace detail

void* system_take(size_t size) {
    if (size < kHugePage) return std::malloc(size);
    size = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* mem = std::aligned_alloc(kHugePage, size);
#ifdef MADV_HUGEPAGE
    if (mem) madvise(mem, size, MADV_HUGEPAGE);  // advice only: its failure changes nothing
#endif
    return mem;
}

RunMemory::~RunMemory() {
    if (t_memory == this) t_memory = nullptr;
    for (void* mem : taken) std::free(mem);
    std::free(names.slots);
}

RunMemoryScope::RunMemoryScope(RunMemory& memory) : previous_(t_memory) { t_memory = &memory; }

RunMemoryScope::~RunMemoryScope() { t_memory = previous_; }

RunMemory& run_memory() { return memory(); }

void pool_set_out_of_memory_handler(PoolOutOfMemoryHandler handler) { memory().onOutOfMemory = handler; }

void* detail::pool_alloc_block(size_t size, int pool) {
    RunMemory& m = memory();
    Pool& p = poolAt(m, pool);
    p.used = true;
    if (size > SIZE_MAX - kBlockExtra - 8) outOfMemory(m);
    size = (size + 7) & ~size_t(7);
    Block* b = p.current;
    while (size_t(b->end - b->free) < size) {
        Block* nb = takeReleased(m, size);
        if (!nb) {
            size_t total = size + kBlockExtra;
            void* mem = systemBlock(m, total);
            if (!mem) outOfMemory(m);
            m.systemBytes += total;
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

void* pool_alloc_array(size_t count, size_t size, int pool) {
    if (size != 0 && count > SIZE_MAX / size) outOfMemory(memory());
    return pool_alloc(count * size, pool);
}

void detail::pool_release_blocks(int pool) {
    RunMemory& m = memory();
    Pool& p = poolAt(m, pool);
    if (!p.used) return;
    p.used = false;
    if (p.current == &p.root) return;
    // A pool released after every statement would otherwise take its
    // first block back through the general path each time: a block of
    // the common size stays with it, emptied. Its requests then stay on
    // the inline path and leave the pool unmarked, so the releases after
    // them keep the block as it is until it is full, and the general path
    // marks the pool again. A larger block goes back for any request.
    Block* first = p.root.next;
    bool keep = size_t(first->end - reinterpret_cast<char*>(first)) <= 2 * kBlockExtra;
    if (Block* rest = keep ? first->next : first) {
        p.current->next = m.freeBlocks;
        m.freeBlocks = rest;
    }
    if (keep) {
        first->next = nullptr;
        first->free = reinterpret_cast<char*>(first) + kHeader;
        p.current = first;
    } else {
        p.current = &p.root;
        p.root.next = nullptr;
    }
}

size_t pool_system_bytes() { return memory().systemBytes; }

}  // namespace tarnrt

// Arena memory pools shared by tarnasm and tarnlink. Memory is handed out in
// multiples of 8 bytes from blocks chained behind a pool's root and is given
// back only wholesale, when the pool is released; released blocks go to one
// free-block list that every pool of the run draws from.
//
// The pools and the name table (intern.h) belong to a run: each run owns a
// RunMemory and makes it its thread's for the run's life (RunMemoryScope),
// and the pool and intern functions work on the calling thread's. Two runs
// in one process, one after the other or at once on two threads, share no
// memory and no names. A thread without a run of its own uses a memory of
// its own. Memory goes back to the system when its RunMemory goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace tarnrt {

constexpr int kPoolCount = 4;

// Called when the system refuses memory; must not return (it reports the
// program's fatal "Out of memory (allocate)" and unwinds).
using PoolOutOfMemoryHandler = void (*)();

struct InternedName;

namespace detail {

// A block begins with this header; its usable memory follows it.
struct PoolBlock {
    PoolBlock* next;
    uint32_t flags;
    char* end;
    char* free;
};

struct Pool {
    PoolBlock root{};  // holds no memory of its own
    PoolBlock* current = &root;
    bool used = false;
};

// The name table of a run (intern.cpp): open addressing, each slot a
// stored name's entry and sixteen bits of its hash, or zero. The slots are
// the run's own (std::calloc), freed when the table grows and with the run.
struct InternTable {
    uint64_t* slots = nullptr;
    uint32_t slotBits = 0;
    size_t count = 0;
};

}  // namespace detail

// The memory of one run: its pools and its interned names.
class RunMemory {
public:
    RunMemory() = default;
    ~RunMemory();  // gives everything taken from the system back
    RunMemory(const RunMemory&) = delete;
    RunMemory& operator=(const RunMemory&) = delete;

    detail::Pool pools[kPoolCount];
    detail::PoolBlock* freeBlocks = nullptr;
    size_t systemBytes = 0;
    PoolOutOfMemoryHandler onOutOfMemory = nullptr;
    // The region blocks are cut from, and everything taken from the system.
    char* region = nullptr;
    size_t regionLeft = 0;
    size_t regionBytes = 0;
    std::vector<void*> taken;
    detail::InternTable names;
};

// Makes `memory` the calling thread's for the scope's life; the one before
// comes back at its end. Scopes on one thread end in the reverse order of
// their start.
class RunMemoryScope {
public:
    explicit RunMemoryScope(RunMemory& memory);
    ~RunMemoryScope();
    RunMemoryScope(const RunMemoryScope&) = delete;
    RunMemoryScope& operator=(const RunMemoryScope&) = delete;

private:
    RunMemory* previous_;
};

// The calling thread's run memory.
RunMemory& run_memory();

// Sets the handler of the calling thread's run memory.
void pool_set_out_of_memory_handler(PoolOutOfMemoryHandler handler);

namespace detail {
// The run memory made the thread's by a RunMemoryScope (or its own, once
// asked for); null before the first use on a thread.
extern constinit thread_local RunMemory* t_memory;
// pool_alloc when the pool's current block has no room (or no memory is
// the thread's yet): a new block, the pool's first use, the size checks.
void* pool_alloc_block(size_t size, int pool);
// pool_release of a pool that took a block since its last release.
void pool_release_blocks(int pool);
}  // namespace detail

// `size` bytes rounded up to a multiple of 8 from `pool`; never null.
// Inline, as most requests are small ones that the current block serves
// (expression nodes, names): the call and the checks of the general path
// cost several times the few instructions they take from the block.
inline void* pool_alloc(size_t size, int pool) {
    RunMemory* m = detail::t_memory;
    if (__builtin_expect(m != nullptr && unsigned(pool) < unsigned(kPoolCount), 1)) {
        detail::PoolBlock* b = m->pools[pool].current;
        // Every block's room is a multiple of 8, so `size` fits when its
        // rounded size does; a pool's root (no room) always takes the
        // general path, which marks the pool used.
        if (size <= size_t(b->end - b->free)) {
            void* out = b->free;
            b->free += (size + 7) & ~size_t(7);
            return out;
        }
    }
    return detail::pool_alloc_block(size, pool);
}
// pool_alloc with the bytes set to zero.
inline void* pool_calloc(size_t size, int pool) {
    void* p = pool_alloc(size, pool);
    std::memset(p, 0, size);
    return p;
}
// pool_alloc of count * size bytes (an overflowing product is out of memory).
void* pool_alloc_array(size_t count, size_t size, int pool);
// Gives the pool's blocks back to the free-block list, but for a first one
// of the common size, which the pool keeps emptied.
// Inline, as a pool is released after every statement, mostly with nothing
// taken from it.
inline void pool_release(int pool) {
    RunMemory* m = detail::t_memory;
    if (m && unsigned(pool) < unsigned(kPoolCount) && !m->pools[pool].used) return;
    detail::pool_release_blocks(pool);
}

// A value-initialised object of a plain type from a pool. Objects are never
// destroyed, so the type must not need a destructor.
template <class T>
T* pool_new(int pool) {
    static_assert(std::is_trivially_destructible_v<T>, "pool objects are never destroyed");
    return new (pool_calloc(sizeof(T), pool)) T{};
}

template <class T>
T* pool_new_array(size_t count, int pool) {
    static_assert(std::is_trivially_destructible_v<T>, "pool objects are never destroyed");
    T* p = static_cast<T*>(pool_alloc_array(count ? count : 1, sizeof(T), pool));
    for (size_t i = 0; i < count; ++i) new (p + i) T{};
    return p;
}

// `size` bytes from the system for a buffer of the run's own, given back
// with std::free; null when the system refuses them. From 2 MiB on they are
// offered to the kernel for huge pages (the pools' large regions come from
// here too): on a virtual machine, 512 faults of small pages cost many
// times the one fault of a huge page.
void* system_take(size_t size);

// Bytes the calling thread's run memory took from the system so far
// (blocks, headers included); for tests and benchmarks.
size_t pool_system_bytes();

}  // namespace tarnrt

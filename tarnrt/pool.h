// Arena memory pools shared by tarnasm and tarnlink. Memory is handed out in
// multiples of 8 bytes from blocks chained behind a pool's root and is given
// back only wholesale, when the pool is released; released blocks go to one
// free-block list that every pool draws from. Nothing is returned to the
// system before the process ends.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace tarnrt {

constexpr int kPoolCount = 4;

// Called when the system refuses memory; must not return (it reports the
// program's fatal "Out of memory (allocate)" and unwinds).
using PoolOutOfMemoryHandler = void (*)();
void pool_set_out_of_memory_handler(PoolOutOfMemoryHandler handler);

// `size` bytes rounded up to a multiple of 8 from `pool`; never null.
void* pool_alloc(size_t size, int pool);
// pool_alloc with the bytes set to zero.
void* pool_calloc(size_t size, int pool);
// pool_alloc of count * size bytes (an overflowing product is out of memory).
void* pool_alloc_array(size_t count, size_t size, int pool);
// Gives every block of the pool except its root back to the free-block list.
void pool_release(int pool);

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

// Bytes handed out from the system so far (blocks, headers included); for
// tests and benchmarks.
size_t pool_system_bytes();

}  // namespace tarnrt

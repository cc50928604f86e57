// A hash map from pointers (interned names) to pool objects, with its slots in
// an arena pool. It never frees: growing takes a new slot array from the same
// pool, which is released wholesale with everything else.
#pragma once

#include <cstdint>

#include "tarnrt/pool.h"

namespace tarnrt {

template <class V>
struct PoolPtrMap {
    struct Slot {
        const void* key;
        V* value;
    };
    Slot* slots = nullptr;
    uint32_t capacity = 0;  // a power of two, or 0 before init
    uint32_t count = 0;
    int pool = 0;

    void init(int poolIndex, uint32_t initialCapacity = 64) {
        pool = poolIndex;
        capacity = 8;
        while (capacity < initialCapacity) capacity *= 2;
        count = 0;
        slots = static_cast<Slot*>(pool_calloc(sizeof(Slot) * capacity, pool));
    }

    static uint32_t hash(const void* key) {
        uint64_t k = reinterpret_cast<uintptr_t>(key);
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<uint32_t>(k);
    }

    V* find(const void* key) const {
        if (!capacity) return nullptr;
        uint32_t mask = capacity - 1;
        for (uint32_t i = hash(key) & mask;; i = (i + 1) & mask) {
            if (slots[i].key == key) return slots[i].value;
            if (!slots[i].key) return nullptr;
        }
    }

    // Adds or replaces the value of `key` (never null).
    void insert(const void* key, V* value) {
        if (!capacity) init(pool);
        if ((count + 1) * 4 > capacity * 3) grow();
        uint32_t mask = capacity - 1;
        for (uint32_t i = hash(key) & mask;; i = (i + 1) & mask) {
            if (slots[i].key == key) {
                slots[i].value = value;
                return;
            }
            if (!slots[i].key) {
                slots[i] = Slot{key, value};
                ++count;
                return;
            }
        }
    }

private:
    void grow() {
        Slot* old = slots;
        uint32_t oldCapacity = capacity;
        capacity *= 2;
        slots = static_cast<Slot*>(pool_calloc(sizeof(Slot) * capacity, pool));
        uint32_t mask = capacity - 1;
        for (uint32_t j = 0; j < oldCapacity; ++j) {
            if (!old[j].key) continue;
            uint32_t i = hash(old[j].key) & mask;
            while (slots[i].key) i = (i + 1) & mask;
            slots[i] = old[j];
        }
    }
};

}  // namespace tarnrt

// Name interning shared by tarnasm and tarnlink: every distinct byte sequence
// is stored once (in pool 0 of the calling thread's run memory, pool.h), so
// names are compared by pointer everywhere within a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnrt {

// The entry of a stored name; its text follows it.
struct InternedName {
    void* object;  // the user's own pointer for the name (interned_object)
    uint32_t length;
    uint32_t hash;
    uint64_t tag;  // the user's own word about the name (interned_tag)
};

// Forgets every stored name of the run. Pool 0 must be released (or fresh)
// when this runs again.
void intern_init();
// The one stored copy of `text` (zero-terminated).
const char* intern_name(const char* text);
// The one stored copy of the `length` bytes at `text`; the copy is followed
// by a zero byte.
const char* intern_name_len(const char* text, size_t length);
inline const char* intern_name(std::string_view text) { return intern_name_len(text.data(), text.size()); }
// The length of an interned text, without walking it.
uint32_t interned_length(const char* interned);
// The hash of an interned text's bytes, kept from its interning (the same
// bytes give the same hash in every run).
uint32_t interned_hash(const char* interned);
// The bucket of a hash in a table of 2 to the power `bits` buckets (1 to
// 32): the top bits of the hash times a large odd number, which every bit
// of the hash reaches.
inline uint32_t hash_bucket(uint32_t hash, uint32_t bits) { return (hash * 0x9E3779B1u) >> (32 - bits); }
// A word kept with an interned name for its user's own use, zero when the
// name is first stored: tarnasm notes there what its keyword tables say
// about the name, so that each name is looked up in them once.
uint64_t& interned_tag(const char* interned);
// A pointer kept with an interned name for its user's own use, null when
// the name is first stored: tarnasm keeps there the ordinary symbol of the
// name, so that finding it takes no table of its own.
void*& interned_object(const char* interned);
// Number of distinct names stored.
size_t intern_count();

}  // namespace tarnrt

// Small searches and the sort that tarnasm and tarnlink share: keyword tables
// searched without regard to case, code tables searched with the input
// upper-cased, name comparison without regard to case, and the Shell sort
// whose exact order shows in listings and link maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tarnrt {

// One row of a keyword table: sorted by name without regard to case.
struct KeywordRow {
    const char* name;
    int value;
};

// Binary search of a (name, value) table sorted by name without regard to
// case; the row or null.
const KeywordRow* keyword_search(const char* name, const KeywordRow* table, size_t count);

// One row of a code table: name in upper case, rows sorted by it.
struct CodeRow {
    const char* name;
    uint16_t code;
};

// Binary search of a code table with the input upper-cased letter by letter;
// the row's code, or 256 when absent.
int table_search_code(const char* name, const CodeRow* table, size_t count);

// Compares two names without regard to case (ASCII letters compare as lower
// case); negative, 0 or positive.
int compare_nocase(const char* a, const char* b);
// True when two names are equal without regard to case.
bool equal_nocase(const char* a, const char* b);
// Compares as unsigned bytes; negative, 0 or positive.
int compare_bytes(const char* a, const char* b);

// Hashing and equality of names without regard to case, as equal_nocase
// compares them, for hash tables keyed by such names.
struct NoCaseHash {
    size_t operator()(const char* name) const;
};
struct NoCaseEqual {
    bool operator()(const char* a, const char* b) const;
};

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Shell sort: the gap starts at half the count and is halved until 0; for
// each gap every element from position gap on moves down by swaps while the
// element gap places before it compares greater. `compare(a, b)` returns
// negative, 0 or positive.
template <class T, class Compare>
void shell_sort(T* items, size_t count, Compare compare) {
    for (size_t gap = count / 2; gap > 0; gap /= 2) {
        for (size_t i = gap; i < count; ++i) {
            for (size_t j = i; j >= gap && compare(items[j - gap], items[j]) > 0; j -= gap) {
                std::swap(items[j - gap], items[j]);
            }
        }
    }
}

}  // namespace tarnrt

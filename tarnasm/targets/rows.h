// Compile-time checks of the back-ends' table rows: the lookups are binary
// searches, so each table must stay sorted by name, one row per name.
#pragma once

#include <cstddef>

namespace tarnasm {

// Compares two names byte by byte, as the sorted tables are ordered.
constexpr int row_name_compare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        if (!*a) return 0;
    }
}

// Whether the rows are in strictly ascending order of their names.
template <class Row, size_t N>
constexpr bool rows_sorted_by_name(const Row (&rows)[N]) {
    for (size_t i = 1; i < N; ++i) {
        if (row_name_compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

}  // namespace tarnasm

// Names held in table rows themselves rather than pointed to: a table of
// rows without pointers is the program's as it is loaded, where one of
// pointers is rewritten, page by page, at every start.
#pragma once

#include <cstddef>

namespace tarnasm {

// Copies a name into a row's own (a longer one is refused as the table is
// compiled).
template <size_t N>
constexpr void copy_row_name(char (&out)[N], const char* name) {
    size_t i = 0;
    for (; name[i]; ++i) {
        if (i + 1 >= N) throw "a name too long for its row";
        out[i] = name[i];
    }
    for (; i < N; ++i) out[i] = 0;
}

}  // namespace tarnasm
